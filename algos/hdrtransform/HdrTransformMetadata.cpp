// The exposure and tone summary of one frame for the HDR transform libraries and the preset gamma.
#include <cmath>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/VimoHdrTransform.h"
#include "hybridraw/HybridRawParams.h"
#include "turbohdr/TurboHdrAssembly.h"

namespace android {

namespace {

// Condenses a frame's metadata into one record of gains, exposure, light level, zoom and faces.
// Each value is looked up by tag, some with a second tag as fallback, and later values build on
// earlier ones: the gains give the ISO, and the zero EV and face count correct the DRC gain. The
// rules argument switches the few steps that differ between callers. Some absent tags get a
// default, while others leave the field as the caller passed it, so the record should arrive
// zeroed. Only a null argument or missing frame metadata makes the call fail.
constexpr size_t kFaceRoiBlockBytes = 12072;

// A QBC first frame (sensor mode 6) is never a zoom capture.
int zoomMode(AlgoProcessData* request) {
    if (request->dizInputBuff[0].qbcMode == 6) return 0;
    switch (glue::param<int>(request, "capture_feature_type", 0)) {
        case 52:
        case 56:
        case 62:
        case 64: return 1;
        case 63:
            // Type 63 counts as zoom only when both parameters agree. If either is absent its
            // default 0 makes the answer 0.
            return glue::param<int>(request, "previewdecision_sensor_mode", 0) == 1 &&
                           glue::param<int>(request, "livephoto_enable", 0) != 0
                       ? 1
                       : 0;
        default: return 0;
    }
}

// Turns an EV value into a linear factor, with six adjusted steps to one stop: an adjusted 6 gives
// 2.0, 12 gives 4.0 and -6 gives 0.5.
float evPower(float value) { return static_cast<float>(std::pow(2.0, adjustEvValue(value) / 6.0)); }

}  // namespace

// Gathers with the default rules; a caller that needs other choices calls gatherSummary itself.
int getHDRMetadata(AlgoProcessData* request, int frameIndex, HdrTransformMetadataHDR* record) {
    return hdrtrans::gatherSummary(request, frameIndex, record, hdrtrans::GatherRules{});
}

int hdrtrans::gatherSummary(AlgoProcessData* request, int frameIndex, HdrTransformMetadataHDR* record,
                            const GatherRules& rules) {
    if (request == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pParam :%p is nullptr, or mataData:%p is nullptr!", static_cast<void*>(request),
                 static_cast<void*>(record));
        return -1;
    }
    // The index is checked against the array size before it is used, so an index out of range ends
    // like absent metadata, with -1 and the record untouched.
    camera_metadata* meta = frameIndex >= 0 && frameIndex < AlgoProcessData::kMaxBuffers
                                ? request->logicMeta[frameIndex]
                                : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return -1;
    }
    HdrTransformMetadataHDR& r = *record;
    r.FrameIdx = frameIndex;
    r.HRCameraMode = getInitCameraMode(request);
    r.SceneMode = hybridraw::sceneCode(hybridraw::asdSceneOf(request), false);
    r.IsZoomMode = zoomMode(request);

    // The raw HDR gain is taken as it stands. The Android sensitivity is divided by 100, so 400
    // becomes a gain of 4.0. With neither tag the field keeps its incoming value.
    if (const float* v = turbohdr::metaValues<float>(request, meta, "com.tavro.rawhdr.sensor.gain")) {
        r.SensorGain = *v;
    } else if (const int32_t* iso = turbohdr::tagValues<int32_t>(meta, ANDROID_SENSOR_SENSITIVITY)) {
        r.SensorGain = static_cast<float>(*iso / 100.0);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "ANDROID_SENSOR_SENSITIVITY and com.tavro.rawhdr.sensor.gain is null");
    }
    // Works like the sensor gain, with the post-raw boost as fallback: a boost of 200 becomes 2.0.
    if (const float* v = turbohdr::metaValues<float>(request, meta, "com.tavro.rawhdr.isp.digital.gain")) {
        r.ISPGain = *v;
    } else if (const int32_t* boost = turbohdr::tagValues<int32_t>(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        r.ISPGain = static_cast<float>(*boost / 100.0);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM,
                 "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null");
    }
    r.ExpIndex = 100;
    // Needs both gains from above. A sensor gain of 4.0 and an ISP gain of 2.0 give ISO 800; a
    // gain left at 0 makes the ISO 0 as well.
    r.ISO = static_cast<float>(dizcommon::saturatedInt32(r.SensorGain * r.ISPGain * 100.0f));
    if (const int64_t* ns = turbohdr::tagValues<int64_t>(meta, ANDROID_SENSOR_EXPOSURE_TIME)) {
        // Nanoseconds become milliseconds, so an exposure of 10,000,000 ns is stored as 10.0.
        r.Shutter = static_cast<float>(static_cast<double>(*ns) / 1000000.0);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "ANDROID_SENSOR_EXPOSURE_TIME is null");
    }
    if (const int32_t* ev = turbohdr::tagValues<int32_t>(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION)) {
        const float adjusted = adjustEvValue(static_cast<float>(*ev));
        // By default the adjusted value is rounded to the nearest integer first, halves away from
        // zero, so 1.5 becomes 2; with truncateEv it goes to the conversion unrounded.
        r.EV = dizcommon::saturatedInt32(rules.truncateEv ? adjusted : std::round(adjusted));
    } else {
        r.EV = 0;
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null");
    }
    r.TotoalGain = r.ISPGain * r.SensorGain;

    // Stays 1.0 without the zero EV tag, which leaves the DRC gain below unchanged.
    float ratio = 1.0f;
    if (const float* v = turbohdr::metaValues<float>(request, meta, "com.qti.stats_control.hdr_EV_Zero")) {
        ratio = evPower(*v);
        // The request's local HDR record gets the adjusted EV, not the raw tag value or the linear
        // factor.
        if (rules.writeEvZero && request->pLocalHDRMeta != nullptr) request->pLocalHDRMeta->hdrEVZero = adjustEvValue(*v);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "localHDRMeta.hdrEVZero: %f, zslEvZeroAdjRatio:%f", static_cast<double>(*v),
                 static_cast<double>(ratio));
    } else {
        DIZ_LOGD(ALGO_HDR_TRANSFORM, "hdrEVZero is null");
    }
    // Read before the DRC gain because it decides that correction; it may also serve as the face
    // count at the end.
    int32_t faces = 0;
    if (const int32_t* n = turbohdr::metaValues<int32_t>(request, meta, "com.qti.stats_control.aec_face_num")) {
        faces = *n;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get faceNum: %d", faces);
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "faceNum is null");
    }
    if (const float* d = turbohdr::metaValues<float>(request, meta, "com.qti.stats_control.drc_gain")) {
        // The zero EV factor applies only when there are faces and the gain is not practically 1.
        // A gain of 2.0 with a factor of 1.5 gives 3.0 with faces and stays 2.0 without; a gain of
        // 1.0 stays as it is.
        r.AdrcGain = faces > 0 && std::fabs(static_cast<double>(*d) - 1.0) > 0.000001 ? *d * ratio : *d;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get aDrcGain: %f", static_cast<double>(r.AdrcGain));
    } else {
        r.AdrcGain = 1.0f;
    }
    if (const float* lux = turbohdr::metaValues<float>(request, meta, "com.tavro.rawhdr.isp.luxindex")) {
        r.LuxIndex = dizcommon::saturatedInt32(*lux);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get LuxIndex: %d", r.LuxIndex);
    } else {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (const float* aec = turbohdr::metaValues<float>(request, meta, "com.qti.chi.statsaec.AecLux")) {
            // Half is added before the conversion for this fallback only; the first source is
            // converted as it is.
            r.LuxIndex = dizcommon::saturatedInt32(static_cast<double>(*aec) + 0.5);
            DIZ_LOGI(ALGO_HDR_TRANSFORM, "get LuxIndex: %d", r.LuxIndex);
        } else {
            DIZ_LOGI(ALGO_HDR_TRANSFORM, "com.qti.chi.statsaec.AecLux is NULL");
        }
    }
    if (rules.masterLux && (request->capMode == DIZ_CAPMODE_MASTER || request->capMode == DIZ_CAPMODE_QPAN_PARALLEL)) {
        // Asks for at least 60 bytes because the last float read starts at byte 56. In the master
        // modes the result replaces the light level found above, so this step has to stay after
        // it.
        if (const uint8_t* fc = turbohdr::metaValues<uint8_t>(request, meta, "com.qti.stats_control.aec_frame_control", 60)) {
            float total = 0.0f, expRatio = 0.0f;
            // Copied byte by byte, since a float inside a byte block need not be aligned for a
            // direct read.
            std::memcpy(&total, fc + 56, sizeof(total));
            std::memcpy(&expRatio, fc + 52, sizeof(expRatio));
            r.LuxIndex = dizcommon::saturatedInt32(total / expRatio);
            DIZ_LOGI(ALGO_HDR_TRANSFORM, "master mode get totalDrcgain: %f, expRatioIn2DOL: %f, set luxIndex: %d",
                     static_cast<double>(total), static_cast<double>(expRatio), r.LuxIndex);
        }
    }
    if (const float* plus = turbohdr::metaValues<float>(request, meta, "com.qti.stats_control.hdr_EV_Plus")) {
        // The positive EV becomes a linear gain by the same six-step rule, and an absent tag gives
        // the neutral 1.0.
        r.DarkBoostGain = evPower(*plus);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get HDR EV_Plus: %f, DarkBoostGain: %f", static_cast<double>(*plus),
                 static_cast<double>(r.DarkBoostGain));
    } else {
        r.DarkBoostGain = 1.0f;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get 'com.qti.stats_control.hdr_EV_Plus' is null !");
    }
    r.ZoomFactor = static_cast<float>(glue::param<double>(request, "zoom_ratio", 1.0));
    if (const float* luma = turbohdr::metaValues<float>(request, meta, "com.tavro.aec.faceLumaRatio")) {
        // Negative ratios are raised to 0, which keeps -1 free to mean that the tag was absent.
        r.FaceLightRatio = *luma < 0.0f ? 0.0f : *luma;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get faceLumaRatio:%f ", static_cast<double>(r.FaceLightRatio));
    } else {
        r.FaceLightRatio = -1.0f;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get 'com.tavro.aec.faceLumaRatio' is null");
    }
    if (const float* ir = turbohdr::metaValues<float>(request, meta, "com.tavro.rawhdr.isp.irratio")) {
        r.IRRatio = *ir;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get irratio %f", static_cast<double>(r.IRRatio));
    } else {
        r.IRRatio = 0.0f;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get 'com.tavro.rawhdr.isp.irratio' is null");
    }
    if (const int32_t* cct = turbohdr::metaValues<int32_t>(request, meta, "com.tavro.pf.colortemperature")) {
        r.CCT = static_cast<float>(*cct);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "get cct: %f", static_cast<double>(r.CCT));
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "get com.tavro.pf.colortemperature is null");
    }
    // A face block shorter than its layout counts as absent.
    if (const uint8_t* block = turbohdr::metaValues<uint8_t>(request, meta, "com.tavro.PlatformFaceROIInfoDIZ", kFaceRoiBlockBytes)) {
        uint32_t n = 0;
        std::memcpy(&n, block + 8, sizeof(n));
        const uint32_t cap = static_cast<uint32_t>(rules.faceCap);
        // The count is compared as unsigned, so a corrupt, very large value is cut to the cap as
        // well: with a cap of 10, 12 becomes 10 and 3 stays 3.
        r.FaceInfos.faceNum = static_cast<int32_t>(n > cap ? cap : n);
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "face_num _%d", r.FaceInfos.faceNum);
    } else if (rules.faceFromAecCount) {
        // Falls back to the exposure statistics' count, which is 0 when that tag was absent too.
        // The cap is not applied here.
        r.FaceInfos.faceNum = faces;
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "com.tavro.PlatformFaceROIInfoDIZ is null");
    } else {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }
    return 0;
}

// Writes the whole record as one log line and changes nothing.
void printHdrTransformMetadataHDR(const HdrTransformMetadataHDR& r) {
    DIZ_LOGI(ALGO_HDR_TRANSFORM,
             "printHdrTransformMetadataHDR, FrameIdx: %d, EV: %d, LuxIndex: %d, ExpIndex: %d, HRCameraMode: "
             "%dSceneMode: %d, IsZoomMode: %d, TotoalGain: %f, SensorGain: %f, ISPGain: %f, ISO: %f, Shutter: %f, "
             "AdrcGain: %f, DarkBoostGain: %fZoomFactor: %f, FaceLightRatio: %f, IRRatio: %f, CCT: %f, faceNum: %d",
             r.FrameIdx, r.EV, r.LuxIndex, r.ExpIndex, r.HRCameraMode, r.SceneMode, r.IsZoomMode,
             static_cast<double>(r.TotoalGain), static_cast<double>(r.SensorGain), static_cast<double>(r.ISPGain),
             static_cast<double>(r.ISO), static_cast<double>(r.Shutter), static_cast<double>(r.AdrcGain),
             static_cast<double>(r.DarkBoostGain), static_cast<double>(r.ZoomFactor),
             static_cast<double>(r.FaceLightRatio), static_cast<double>(r.IRRatio), static_cast<double>(r.CCT),
             r.FaceInfos.faceNum);
}

}  // namespace android
