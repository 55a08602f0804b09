/*
 * Gathers what local HDR needs to know about a capture, passes results on as frame metadata, and
 * requests and releases performance hints. fillLocalHdr builds the record in the request from
 * parameters, JSON settings and the base frame's tags, while metaInfoToHal writes the output
 * shift, reference index and sunset flag into a target frame. For the hints, innerHintGate decides
 * whether one is wanted, applyInnerHint returns a handle and releaseInnerHint takes that handle
 * back. No state is kept here: everything travels through AlgoProcessData and the arguments.
 */
#include "turbohdr/TurboHdrLocalHdr.h"

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTunelo.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

namespace {

// A float tag into field (through adjustEvValue for an EV tag); the DEBUG line of the field when
// absent.
void floatTag(AlgoProcessData* data, camera_metadata* meta, const char* tag, float& field, const char* present,
              const char* absent, bool info, bool ev = false) {
    // An absent tag leaves field untouched, so whatever the record held before stays in it.
    if (const float* v = metaValues<float>(data, meta, tag)) {
        field = ev ? adjustEvValue(*v) : *v;
        if (info) {
            DIZ_LOGI(ALGO_TURBO_HDR, "%s: %f", present, static_cast<double>(field));
        } else {
            DIZ_LOGD(ALGO_TURBO_HDR, "%s: %f", present, static_cast<double>(field));
        }
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "%s", absent);
    }
}

}  // namespace

uint8_t rearSelfMirror(AlgoProcessData* data) {
    const int rear = param<int>(data, "rearSelfMode", 0);
    int32_t self = 0;
    // Read only when a rear self mode is set; a failed read leaves self at 0, which means no
    // mirroring from this setting.
    if (rear != 0 && jsonInts("com.tavro.rear.self.mirror", &self, 1) == 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "get com.tavro.rear.self.mirror fail");
    }
    // mirror_enable is enough by itself. Otherwise the mode must be exactly 1 and the JSON value
    // 1: mode 2 reads the JSON value but never mirrors through it.
    return (param<int>(data, "mirror_enable", 0) != 0 || (rear == 1 && self == 1)) ? 1 : 0;
}

// The record must already exist, since nothing is allocated here. Each tag is optional and a
// missing one is logged and skipped, so the caller decides through the record's earlier contents
// what such a field holds.
void fillLocalHdr(AlgoProcessData* data, const DizBufferPlanes* mask, const LocalHdrRules& rules) {
    if (data == nullptr || data->pLocalHDRMeta == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "fillLocalHDRData: no local HDR record");
        return;
    }
    LocalHDRData& h = *data->pLocalHDRMeta;
    // Without copyCrop the crop already in the record stands, and the log line below shows that
    // one.
    if (rules.copyCrop) {
        h.maskcrop.left = data->cropRect.left;
        h.maskcrop.top = data->cropRect.top;
        h.maskcrop.right = data->cropRect.right;
        h.maskcrop.bottom = data->cropRect.bottom;
        h.cropList = data->cropList;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "localhdr cropRect, left: %d, top: %d, right: %d, bottom: %d", h.maskcrop.left,
             h.maskcrop.top, h.maskcrop.right, h.maskcrop.bottom);
    // All tags below come from the base frame, not from frame 0 as in the input mode rules.
    camera_metadata* meta = frameMeta(data, data->baseFrameIndex);
    if (const int32_t* o = tagValues<int32_t>(meta, ANDROID_JPEG_ORIENTATION)) {
        h.jpegOrientation = *o;
    } else {
        DIZ_LOGE(ALGO_TURBO_HDR, "get ANDROID_JPEG_ORIENTATION is null!");
    }
    h.mirror = rules.mirror;
    h.skipRotate = param<int>(data, "skip_rotate", 0);
    floatTag(data, meta, "com.qti.stats_control.drc_gain", h.drcGain, "localHDRMeta.drcGain", "drcGain is null", true);
    h.scene = static_cast<float>(param<int>(data, "asd_scene_value", -1));
    h.overExposureRatio = param<float>(data, "asd_over_exposure_ratio", 0.0f);
    DIZ_LOGI(ALGO_TURBO_HDR, "scene: %f, overexposureratio: %f", static_cast<double>(h.scene),
             static_cast<double>(h.overExposureRatio));
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.qti.stats_control.hdr_detected")) {
        // Reduces the count to a flag: 3 gives 1.0, 0 and -1 give 0.0.
        h.hdrDetected = *v >= 1 ? 1.0f : 0.0f;
        DIZ_LOGI(ALGO_TURBO_HDR, "localHDRMeta.hdrDetected: %f", static_cast<double>(h.hdrDetected));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "hdrDetected is null");
    }
    // The two trailing flags are info and ev, in that order. EV tags pass through adjustEvValue
    // before they are stored and logged, so the log shows the adjusted value.
    floatTag(data, meta, "com.qti.stats_control.hdr_EV_Minus", h.hdrEVMinus, "localHDRMeta.hdrEVMinus",
             "hdrEVMinus is null", true, true);
    floatTag(data, meta, "com.qti.stats_control.hdr_EV_Plus", h.hdrEVPlus, "localHDRMeta.hdrEVPlus", "hdrEVPlus is null",
             false, true);
    floatTag(data, meta, "com.qti.stats_control.hdr_EV_Zero", h.hdrEVZero, "localHDRMeta.hdrEVZero", "hdrEVZero is null",
             false, true);
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.diz.feature.type")) {
        h.featureType = static_cast<float>(*v);
        DIZ_LOGD(ALGO_TURBO_HDR, "localHDRMeta.featureType : %f", static_cast<double>(h.featureType));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "featureType is null");
    }
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.BracketMode")) {
        h.bracketMode = static_cast<float>(*v);
        DIZ_LOGD(ALGO_TURBO_HDR, "localHDRMeta.bracketMode : %f", static_cast<double>(h.bracketMode));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "bracketMode is null");
    }
    floatTag(data, meta, "com.tavro.gyroSqrCutom", h.gyroSqrt, "localHDRMeta.gyroSqrt", "gyroSqrt is null", false);
    // Asks for 3 values because g[2] is read below.
    if (const float* g = metaValues<float>(data, meta, "com.tavro.gyro.data", 3)) {
        h.gyroDataX = g[0];
        h.gyroDataY = g[1];
        h.gyroDataZ = g[2];
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "gyroData is null");
    }
    if (const int64_t* e = tagValues<int64_t>(meta, ANDROID_SENSOR_EXPOSURE_TIME)) {
        // Nanoseconds as a float keep about seven digits: 33333333 is stored as 33333332.
        h.exposureTime = static_cast<float>(*e);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "exposureTime is null");
    }
    float asd[3] = {};
    const size_t n = jsonFloats("com.tavro.asd.libv2.params", asd, 3);
    // All or nothing: with two values present both intervals still keep their earlier contents,
    // although the third value is not stored.
    if (n == 3) {
        h.motionInterval = asd[0];
        h.hdrInterval = asd[1];
        DIZ_LOGI(ALGO_TURBO_HDR, "get json data, motionInterval = %f, hdrInterval = %f",
                 static_cast<double>(h.motionInterval), static_cast<double>(h.hdrInterval));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "get asd motion param failed json count %d, use default param", static_cast<int>(n));
    }
    h.linearMaskBitDepth = 16;
    // Without a mask the size is 0 x 0, yet the record is still marked valid.
    h.linearMaskWidth = mask != nullptr ? static_cast<int32_t>(mask->width) : 0;
    h.linearMaskHeight = mask != nullptr ? static_cast<int32_t>(mask->height) : 0;
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.qti.stats_control.aec_face_num")) {
        h.faceNum = static_cast<float>(*v);
        DIZ_LOGI(ALGO_TURBO_HDR, "localHDRMeta.faceNum: %f", static_cast<double>(h.faceNum));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "faceNum is null");
    }
    if (const float* v = metaValues<float>(data, meta, "com.tavro.aec.faceLumaRatio")) {
        // Negative ratios are raised to 0, so -1.0 is stored as 0.0.
        h.faceLumaRatio = *v < 0.0f ? 0.0f : *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "localHDRMeta.faceLumaRatio: %f", static_cast<double>(h.faceLumaRatio));
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "faceLumaRatio is null");
    }
    floatTag(data, meta, "com.qti.chi.statsaec.AecLux", h.luxindex, "localHDRMeta.LuxIndex", "LuxIndex is null", true);
    if (const int32_t* v = metaValues<int32_t>(data, meta, "com.tavro.pf.colortemperature")) {
        h.CCT = *v;
        DIZ_LOGI(ALGO_TURBO_HDR, "localHDRMeta.cct: %d", h.CCT);
    } else {
        DIZ_LOGD(ALGO_TURBO_HDR, "CCT is null");
    }
    h.AIID = data->processDataResult.asdPipelineResult.sceneIcon;
    h.maxRatio = 0.0f;
    h.imForceScale = 0.0f;
    // Set whatever tags were missing; only the early return at the top leaves it as it was.
    h.valid = 1;
}

// Looks for the shift in two places: first the base frame's entry in the target's own list, then
// the single shift tag of frame baseIndex. All writes go to the target frame.
void metaInfoToHal(AlgoProcessData* data, int target, int baseIndex, int32_t refIndex, const uint8_t* sunset) {
    camera_metadata* meta = frameMeta(data, target);
    if (meta == nullptr || data->vendorTagMap == nullptr) {
        // A guard of ours against a request without metadata; its text is not one a log reader relies on.
        DIZ_LOGE(ALGO_TURBO_HDR, "updateMetaInfo2HAL: no metadata at frame %d", target);
        return;
    }
    int32_t shift[2] = {};
    // Tells a shift of 0, 0 that was found from no shift at all; in the second case the target's
    // tag is not overwritten.
    bool haveShift = false;
    // One entry of two int32 per frame: the base frame's entry must lie inside the list.
    const int base = data->baseFrameIndex;
    // Base frame 3 needs 8 values and uses entries 6 and 7. A negative base is ruled out first,
    // because -1 cast to size_t plus 1 wraps to 0 and would ask for no values while indexing
    // before the list.
    if (const int32_t* list = base >= 0 ? metaValues<int32_t>(data, meta, "com.tavro.snapshot.outputshift.list",
                                                              2 * (static_cast<size_t>(base) + 1))
                                        : nullptr) {
        shift[0] = list[2 * base];
        shift[1] = list[2 * base + 1];
        haveShift = true;
        DIZ_LOGI(ALGO_TURBO_HDR, "get snapshot outputshiftlist baseframe outputShifData %d, %d", shift[0], shift[1]);
    } else if (baseIndex != target) {
        // Skipped when both indices are the same, as the tag would only be copied onto itself.
        if (const int32_t* s = metaValues<int32_t>(data, frameMeta(data, baseIndex), "com.tavro.snapshot.outputshift", 2)) {
            shift[0] = s[0];
            shift[1] = s[1];
            haveShift = true;
            DIZ_LOGI(ALGO_TURBO_HDR, "get snapshot outputShift %d, %d", shift[0], shift[1]);
        }
    }
    if (haveShift) {
        // The values were copied into shift beforehand, so no pointer into the metadata is used
        // once it changes.
        DIZMetadata::setMetadata(meta, data->vendorTagMap, "com.tavro.snapshot.outputshift", shift, 2);
        DIZ_LOGI(ALGO_TURBO_HDR, "update snapshot outputShift %d, %d", shift[0], shift[1]);
    }
    // A failure is logged and the sunset step still runs.
    if (DIZMetadata::setMetadata(meta, data->vendorTagMap, "com.tavro.capture.ref.index", &refIndex, 1) != 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "failed to set metadata: com.tavro.capture.ref.index value");
    }
    // A null or zero flag writes nothing, so a tag already in the metadata is not reset to 0.
    if (sunset != nullptr && *sunset != 0) {
        DIZMetadata::setMetadata(meta, data->vendorTagMap, "com.tavro.snapshot.isSunset", sunset, 1);
        DIZ_LOGI(ALGO_TURBO_HDR, "set sunset metadata");
    }
}

// In each pair the first number is a switch and the second must be positive. Rear {1, 500} with
// front {0, 0} opens the gate; capMode plays no part until applyInnerHint.
bool innerHintGate(AlgoProcessData* data, const HintPairs& pairs, bool enableDefault) {
    if (!param<bool>(data, "algo_inner_vrms_enable", enableDefault)) return false;
    return (pairs.rear[0] != 0 && pairs.rear[1] > 0) || (pairs.front[0] != 0 && pairs.front[1] > 0);
}

namespace {

// The client travels as a number in the request; 0 or a missing parameter gives null without
// calling fromAddress. Both callers must handle null.
DIZTunelo* clientOf(AlgoProcessData* data) {
    const long long address = param<long long>(data, "vrms_ptr", 0LL);
    DIZTunelo* client = address != 0 ? DIZTunelo::fromAddress(address) : nullptr;
    if (client == nullptr) DIZ_LOGE(ALGO_TURBO_HDR, "no performance hint client (vrms_ptr %lld), hint skipped", address);
    return client;
}

}  // namespace

// Returns what applyTunelo gives, to be kept for releaseInnerHint, or -1 when there is no client
// or the capMode has no hint.
int64_t applyInnerHint(AlgoProcessData* data, const HintPairs& pairs, bool infoLog) {
    DIZTunelo* client = clientOf(data);
    if (client == nullptr) return -1;
    char action[PROPERTY_VALUE_MAX] = {};
    // A non-empty property overrides both the capMode choice and the pairs, and goes out with the
    // fixed value 8000.
    if (property_get("persist.camera.diz.vrms.action.beforeProcess", action, "") > 0 && action[0] != '\0') {
        if (infoLog) {
            DIZ_LOGI(ALGO_TURBO_HDR, "Apply VRMS action %s", action);
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "Apply VRMS action %s", action);
        }
        return client->applyTunelo(std::string(action), 8000);
    }
    switch (data->capMode) {
        // Only the second number of a pair is used here, as the switch was innerHintGate's
        // business. Rear bokeh shares the rear value but asks for action 11.
        case DIZ_CAPMODE_REAR_NORMAL: return client->applyTunelo(static_cast<TuneloAction>(10), pairs.rear[1]);
        case DIZ_CAPMODE_FRONT_NORMAL: return client->applyTunelo(static_cast<TuneloAction>(10), pairs.front[1]);
        case DIZ_CAPMODE_REAR_BOKEH: return client->applyTunelo(static_cast<TuneloAction>(11), pairs.rear[1]);
        default: return -1;
    }
}

// Finds the client anew, so vrms_ptr must still be in the request. The handle is passed on
// unchecked, -1 included.
void releaseInnerHint(AlgoProcessData* data, int64_t handle) {
    if (DIZTunelo* client = clientOf(data)) client->releaseTunelo(handle);
}

}  // namespace turbohdr
}  // namespace android
