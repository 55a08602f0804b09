// Merge HDR parameters from the request: faces, exposure, gain, lux and infrared values of the base
// frame, the EV list, the per-sensor JSON values, the HDR mode and camera-mode value, the debug
// type with its simulation overrides, and the pixel-format code.
#include <cutils/properties.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZSaturate.h"
#include "hdr/VimoHdrDebug.h"
#include "hdr/VimoHdrMeta.h"
#include "mergehdr/HybridHDR.h"
#include "mergehdr/MergeHdrFaces.h"

namespace android {

namespace {

// Second argument of hdrDebugInt for the EV properties and the value its result is compared with,
// so a property holding exactly 1000 changes no EV.
constexpr int kEvSentinel = 1000;
// The same scheme for the face property, with a value of its own.
constexpr int kSentinel = 10000;

// Up to n values of a per-sensor JSON key (32-bit words) into out; the count copied.
size_t jsonValues(const char* key, const char* sensor, void* out, size_t n) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor);
    if (value == nullptr || count == 0) return 0;
    // A list shorter than n fills only the front of out. Callers therefore load out with the
    // current values first, and the tail keeps them.
    const size_t take = count < n ? count : n;
    std::memcpy(out, value, take * 4);
    return take;
}

// Gives the fallback whenever the read fails, whatever the reader left in v. The optional found
// flag lets a caller tell a real value from an equal fallback.
float readFloat(const HdrMetaSource& src, const char* name, float fallback, bool* found = nullptr) {
    float v = fallback;
    const bool ok = hdrReadFirst(src, name, v);
    if (found != nullptr) *found = ok;
    return ok ? v : fallback;
}

}  // namespace

// Must run before getHdrMode, which reads the two version fields set here. The order inside
// matters as well: iso and lux are written more than once and the last source present wins, and
// the sensor name has to be known before the JSON lookups.
void HybridHDR::getHDRAlgoMetaData(MergeHdrParam* param, AlgoProcessData* request) {
    if (param == nullptr || request == nullptr) return;
    // The base frame is the record's baseFrameIndex (the base-frame step's choice), not the host's metaIndex.
    const HdrMetaSource src(request, request->baseFrameIndex);

    const void* hal = src.named("com.tavro.diz.capture.HalInputFaceROI", kMergeHdrFaceBlockBytes);
    if (hal != nullptr) {
        mergeHdrHalFaces(hal, *param);
    } else {
        DIZ_LOGE(ALGO_HDR, "get new face tag com.tavro.diz.capture.HalInputFaceROI fail");
    }
    const void* platform = src.named("com.tavro.PlatformFaceROIInfoDIZ", kMergeHdrFaceBlockBytes);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData %p %d ", platform, kMergeHdrFaceBlockBytes);
    // A platform record replaces the face count and the entries it covers, so the HAL faces
    // decoded above stand only when this record is absent.
    if (platform != nullptr) {
        const float scale = mergeHdrPlatformFaces(platform, *param);
        DIZ_LOGI(ALGO_HDR, "yuv hdr face_num _%d scale:%.4f", param->face_num, static_cast<double>(scale));
    } else {
        DIZ_LOGE(ALGO_HDR, "com.tavro.PlatformFaceROIInfoDIZ is null");
    }

    if (!hdrReadFirst(src, "com.qti.stats_control.aec_3hdr_ratio", param->aec_3hdr_ratio)) {
        DIZ_LOGW(ALGO_HDR, "getHDRAlgoMetaData aec_3hdr_ratio is null");
    }
    float gain = 0;
    if (hdrReadFirst(src, "com.qti.stats_control.aec_long_gain", gain)) {
        // The added half makes the truncation round to nearest: a gain of 1.236 gives 124.1 and so
        // 124. This iso is provisional, since the sensor sensitivity below replaces it when
        // present.
        param->iso = dizcommon::saturatedInt32(static_cast<double>(gain * 100.0f + 0.5f));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData preview_iso_%d", param->iso);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData aec_long_gain is null");
    }
    if (!hdrReadFirst(src, "com.tavro.rawhdr.isp.luxindex", param->lux)) {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData luxindex is null");
    }
    // Reads into the same field as the lux index above, so this value takes precedence when both
    // tags exist.
    if (hdrReadFirst(src, "com.qti.chi.statsaec.AecLux", param->lux)) {
        DIZ_LOGI(ALGO_HDR, "get tavro LuxIndex: %f", static_cast<double>(param->lux));
    } else {
        DIZ_LOGE(ALGO_HDR, "com.qti.chi.statsaec.AecLux is nullptr");
    }
    bool found = false;
    param->previewIrRatio = readFloat(src, "com.tavro.rawhdr.isp.irratio", 0.0f, &found);
    if (!found) DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData irratio is null");
    if (const void* p = src.standard(ANDROID_SENSOR_SENSITIVITY)) {
        std::memcpy(&param->iso, p, 4);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData previewIso is null");
    }
    if (!hdrReadFirst(src, "com.qti.stats_control.drcGain", param->drcGain)) {
        DIZ_LOGE(ALGO_HDR, "yuvllhdr getHDRAlgoMetaData drcGain is null");
    }
    // The boost is in hundredths, 100 meaning no change. It multiplies the iso settled so far,
    // which is why it follows the sensitivity: sensitivity 800 with boost 200 gives a factor of
    // 2.0 and an iso of 1600. Applied earlier, it would be overwritten.
    if (const void* p = src.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        int32_t boost = 0;
        std::memcpy(&boost, p, 4);
        param->previewIspDgain = static_cast<float>(boost) / 100.0f;
        param->iso = dizcommon::saturatedInt32(static_cast<double>(param->previewIspDgain * static_cast<float>(param->iso)));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData previewIspDgain:%f", static_cast<double>(param->previewIspDgain));
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData total iso:%d", param->iso);
    } else {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData previewIspDgain is null");
    }
    param->dataIR = readFloat(src, "com.tavro.awb.colorsensor.dataIR", 0.0f, &found);
    if (!found) DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData dataIR is null");
    param->hdrscop = request->processDataResult.asdPipelineResult.hdrScope;
    DIZ_LOGI(ALGO_LAO, "hdr.scope %d", param->hdrscop);

    // EVs relative to the last listed one; entries at or past the frame count stay as read.
    const int n = request->pParamsHolder != nullptr
                      ? request->pParamsHolder->getArray<int>("input_ev_list:", param->ev, kMergeHdrSlots)
                      : 0;
    if (n > 0) {
        // Saved before the loop because the last entry may itself become 0 in it. With three
        // frames, {-12, 0, 6} turns into {-18, -6, 0}. The subtraction is done in double, so two
        // distant integers cannot overflow before the result is held to the int range.
        const int32_t tempEV0 = param->ev[n - 1];
        for (int i = 0; i < n; ++i) {
            if (i < request->frameNum) {
                param->ev[i] = dizcommon::saturatedInt32(static_cast<double>(param->ev[i]) - tempEV0);
            }
            DIZ_LOGI(ALGO_HDR, "mParamPtr.ev[%d]: %d tempEV0: %d frameNum: %d", i, param->ev[i], tempEV0,
                     request->frameNum);
        }
    }
    param->position = hdrCameraPosition(src, request);
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData position:%d", param->position);
    // The name is the sensor argument of the JSON lookups below and in hdrset2IPEenable, so it has
    // to be read before them.
    if (!hdrReadText(src, "com.tavro.SensorName", param->SensorName, sizeof(param->SensorName))) {
        DIZ_LOGE(ALGO_HDR, "getHDRAlgoMetaData SensorName is null");
    }
    DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData, SensorName:%s", param->SensorName);

    // Preloaded with the current versions: a JSON list of one value changes hdrVersion and leaves
    // chdrVersion as it was.
    int32_t versions[2] = {param->hdrVersion, param->chdrVersion};
    if (jsonValues("MERGE_HDR_VERSION_SUPPORT", param->SensorName, versions, 2) != 0) {
        param->hdrVersion = versions[0];
        param->chdrVersion = versions[1];
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData, hdr ver:%d, chdr ver:%d", param->hdrVersion, param->chdrVersion);
    } else {
        DIZ_LOGW(ALGO_HDR, "MERGE_HDR_VERSION_SUPPORT is null");
    }
    // Preloaded for the same reason as the versions. The position in the JSON list decides the
    // field, so the order here, in the assignments below and in the JSON must agree.
    float effect[5] = {param->outdoorLux, param->indoorLux, param->nightLux, param->irRatio, param->effectValue5};
    if (jsonValues("MERGE_HDR_EFFECT_PARAMETERS", param->SensorName, effect, 5) != 0) {
        param->outdoorLux = effect[0];
        param->indoorLux = effect[1];
        param->nightLux = effect[2];
        param->irRatio = effect[3];
        param->effectValue5 = effect[4];
        DIZ_LOGI(ALGO_HDR, "getHDRAlgoMetaData, outdoorLux:%f, indoorLux:%f, nightLux:%f, irRatio:%f",
                 static_cast<double>(effect[0]), static_cast<double>(effect[1]), static_cast<double>(effect[2]),
                 static_cast<double>(effect[3]));
    } else {
        DIZ_LOGW(ALGO_HDR, "MERGE_HDR_EFFECT_PARAMETERS is null");
    }
    hdrset2IPEenable(param, request);
}

// Sets just the first two EVs, from the gain in one frame's metadata. Any failed lookup leaves the
// gain at 1, whose logarithm is 0, so both EVs become 0.
void HybridHDR::getChdrAlgoMetaData(MergeHdrParam* param, AlgoProcessData* request, int copyIndex) {
    if (param == nullptr || request == nullptr) return;
    float gain = 1.0f;
    // The index is checked against the slot count before it reaches logicMeta, as && stops at the
    // first false term.
    if (copyIndex >= 0 && copyIndex < kMergeHdrSlots && request->logicMeta[copyIndex] != nullptr &&
        request->vendorTagMap != nullptr) {
        void* data = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(request->logicMeta[copyIndex], request->vendorTagMap,
                                     "com.qti.stats_control.drc_gain", &data, &count) == 0 &&
            data != nullptr && count >= 1) {
            std::memcpy(&gain, data, 4);
        }
    }
    // ln of a gain that is not positive has no value: such a gain counts as absent.
    if (!(gain > 0.0f)) gain = 1.0f;
    param->ev[0] = 0;
    const float product = -6.0f * std::log(gain);
    // Dividing by ln 2 turns the natural logarithm into base 2, so this is -6 times log2 of the
    // gain, six steps for each doubling. A gain of 2 gives -6, 4 gives -12, and 1.5 gives about
    // -3.51, truncated to -3.
    param->ev[1] = dizcommon::saturatedInt32(static_cast<double>(static_cast<float>(product / std::log(2.0))));
    DIZ_LOGD(ALGO_HDR, "copyframe drcgain:%f chdr ev:[%d %d]", static_cast<double>(gain), param->ev[0], param->ev[1]);
}

// Maps the capture scene to the mode that getCapMode and the library initialisation take. It needs
// hdrVersion and chdrVersion already filled; a missing holder, a missing key or an unlisted scene
// gives 0.
int HybridHDR::getHdrMode(MergeHdrParam* param, AlgoProcessData* request) {
    if (param == nullptr || request == nullptr) return 0;
    const int scene = request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("capture_scene", 0) : 0;
    DIZ_LOGD(ALGO_HDR, "sceneMode: %d", scene);
    switch (scene) {
        // All three conditions must hold: camera 0, exactly four frames and hdrVersion 1. A burst
        // of five on the same camera gets mode 0.
        case 1: return request->cameraId == 0 && request->frameNum == 4 && param->hdrVersion == 1 ? 1 : 0;
        case 11: return 5;
        case 12:
        case 27:
        case 30: return 3;
        case 13:
        case 28: return 6;
        case 22:
        case 24:
        case 42: return param->chdrVersion == 4 ? 4 : 2;
        case 33: return 7;
        default: return 0;
    }
}

// Picks one value per camera from the mode's pair. Modes 3 and 6 take the default branch, so they
// give 0 whatever the camera.
int HybridHDR::getCapMode(const AlgoProcessData* request, int hdrMode) {
    if (request == nullptr) return 0;
    int wide = 0, logical2 = 0, front = 0;
    switch (hdrMode) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 7:
        case 8:
            logical2 = 1280;
            front = 512;
            break;
        case 5:
            logical2 = 2;
            front = 1;
            break;
        default: break;
    }
    // The logical id is tested first, so it decides when both tests match. Mode 5 gives 2 for
    // logical camera 2 and 1 for camera 1; mode 1 gives 1280 and 512.
    if (request->logicCameraId == 2) return logical2;
    if (request->cameraId == 1) return front;
    return wide;
}

int HybridHDR::getDebugType() {
    const int type = hdrDebugLevel();
    DIZ_LOGI(ALGO_HDR, "debugType %d", type);
    return type;
}

int HybridHDR::overrideMergeHdrParam(MergeHdrParam* param, int debugType) {
    // Here debugType is compared as a level, while the simulation test below reads it as a bit
    // mask. A directory that cannot be made is logged and the run goes on.
    if (debugType >= 1 && DIZDump::createDumpDirectory(mDumpPath) == -1) {
        DIZ_LOGE(ALGO_HDR, "createDumpDirectory: %s failed !!", mDumpPath.c_str());
    }
    if ((debugType & kHdrDebugSimulate) == 0 || param == nullptr) return 0;
    const int iso = hdrDebugInt("persist.camera.hdr.iso", 0);
    // Values up to 100 are ignored, so the iso from the metadata stays.
    if (iso >= 101) param->iso = iso;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "persist.camera.hdr.ev" + std::to_string(i);
        const int ev = hdrDebugInt(name.c_str(), kEvSentinel);
        if (ev != kEvSentinel) param->ev[i] = ev;
    }
    // Simulation always sets the count: with the property at its default it becomes 0 and the
    // metadata faces no longer count. The rectangles are not touched.
    param->face_num = hdrDebugInt("persist.camera.hdr.faceorient", kSentinel) != kSentinel ? 1 : 0;
    if (g_PropEnableFlag) {
        char value[PROPERTY_VALUE_MAX] = {};
        property_get("persist.camera.hdr.lux", value, "0");
        // atof gives 0 for text that is not a number, so such a property fails the test below and
        // the measured lux stays.
        const float lux = static_cast<float>(std::atof(value));
        if (lux > 0) param->lux = lux;
    }
    DIZ_LOGI(ALGO_HDR, "hdr simulation input, ISO:%d, ev:[%d, %d, %d, %d], fLux:%f", param->iso, param->ev[0],
             param->ev[1], param->ev[2], param->ev[3], static_cast<double>(param->lux));
    return 0;
}

void HybridHDR::hdrset2IPEenable(MergeHdrParam* param, AlgoProcessData* request) {
    if (param == nullptr || request == nullptr) return;
    if (!hdrJsonFirstInt("ENABLE_HDR_2IPE", param->SensorName, request->need2IPE)) {
        DIZ_LOGI(ALGO_LAO, "ENABLE_HDR_2IPE not find, hdr+2ipe is disabled");
    }
    DIZ_LOGI(ALGO_LAO, "2IPEhdrEn:%d capMode=%d logicCameraId=%d", request->need2IPE, static_cast<int>(request->capMode),
             request->logicCameraId);
}

// An unlisted format is not an error for the caller: it is logged and treated as NV21, so the
// return value alone cannot show that the format was unknown.
int HybridHDR::convertHDRFormat(int format) {
    int out = MERGE_HDR_NV21;
    switch (format) {
        case 35: out = MERGE_HDR_NV12; break;
        case 54:
        case 2141391882: out = MERGE_HDR_P010; break;
        case 17: out = MERGE_HDR_NV21; break;
        default: DIZ_LOGE(ALGO_HDR, "unknown format:%d, set to default nv21", format); break;
    }
    DIZ_LOGI(ALGO_HDR, "inFormat:%d outFormat:%d", format, out);
    return out;
}

}  // namespace android
