// The 4-frame RAW16 capture of the fill and dump tests (fewer frames when asked): every frame's
// gains, exposure, DRC gain, lux, colour gains, dynamic black level, a 17 x 2 shading map and
// the zoom record; the base frame's scene tag; a sensor tuned for lens shading, RAW12 and the
// Gr/Gb swap. V2Records stands for the second version's flow before its fill.
#pragma once

#include <memory>
#include <vector>

#include "GlueScenario.h"
#include "HybridRawExpected.h"
#include "HybridRawRequest.h"
#include "DIZAlgoEntries.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace hrtest {

using android::HybridRawMetadata;

inline const Json kTuning = {
    {"NIGHT_AI_PURERAW_ENABLE_LSC", "[1]"},     {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "[1]"},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[5]"}, {"HR_SUPPROT_CAMERA_MODE", "[3]"},
    {"HR_SUPPROT_SENSOR_ID_MODE", "[7]"},        {"HR_SUPPROT_MODEL_ID_MODE", "[9]"},
    {"HYBRID_RAW_BASE_RATIO", "[1.0, 2.0]"},     {"TURBO_RAW_TMC_PARAMETERS", "[5]"},
    {"TURBO_RAW_IPE_GAMMAX", "[100, 200]"},      {"com.tavro.diz.GrGb.switch", "[1]"},
};

// The second form of the zoom record: one master entry over a 4000 x 3000 array whose snapshot
// crop (500, 375, 3000, 2250) is (8, 6, 48, 36) in 64 x 48 buffers.
inline std::vector<uint8_t> zoomRecord() {
    std::vector<uint8_t> v(13896, 0);
    const uint32_t active[2] = {4000, 3000};
    const uint32_t snapshot[4] = {500, 375, 3000, 2250};
    std::memcpy(v.data() + 184, active, sizeof(active));
    std::memcpy(v.data() + 396, snapshot, sizeof(snapshot));
    return v;
}

// The 4-frame RAW16 capture both fills read.
inline std::unique_ptr<Request> fourFrames(int frames = kFrames) {
    sensorJson(kTuning);
    auto r = std::make_unique<Request>(frames);
    r->params().setValue("input_ev_list:", "[0, -6, 0, 6]");
    r->params().setValue("ref_frame_index", "1");
    r->params().setValue("zoom_ratio", "2.0");
    (*r)->processDataResult.asdPipelineResult.sceneIcon = 16;
    (*r)->processDataResult.asdPipelineResult.hdrScope = 3;
    (*r)->processDataResult.asdPipelineResult.sceneOut.clsOut[0] = {5, 0.75f};
    (*r)->processDataResult.asdPipelineResult.sceneOut.clsOut[1] = {9, 0.25f};
    std::vector<float> map(136);
    for (int k = 0; k < 136; ++k) map[k] = lsc(k);
    const std::vector<uint8_t> zoom = zoomRecord();
    for (int i = 0; i < frames; ++i) {
        r->vendor<float>(i, "com.tavro.rawhdr.sensor.gain", {kSensorGain[i]});
        r->vendor<float>(i, "com.tavro.rawhdr.isp.digital.gain", {1.0f});
        r->vendor<float>(i, "com.qti.stats_control.drc_gain", {kDrc[i]});
        r->vendor<float>(i, "com.tavro.rawhdr.isp.luxindex", {321.7f});
        if (kExposureNs[i] != 0) r->standard<int64_t>(i, ANDROID_SENSOR_EXPOSURE_TIME, {kExposureNs[i]});
        r->standard<float>(i, ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.0f, 1.5f});
        r->standard<float>(i, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 64, 64, 64});
        r->standard<float>(i, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
        r->bytes(i, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
    }
    r->vendor<int32_t>(frames > 1 ? 1 : 0, "com.tavro.asd.ui.value", {12});
    return r;
}

// The 4-frame capture for a session on the second version, registered, with a completion bound
// of two seconds.
inline std::unique_ptr<Request> fourFramesV2(gluetest::Session& s) {
    android::hybridraw::setPassTimeoutMs(2000);
    auto r = fourFrames();  // sets the sensor's JSON first
    s.setJson("com.tavro.diz.hybridraw.support.version", "2");
    s.params().setValue("total_memory", "10000000001");
    android::hybridRawRegisterItf(&s.request());
    return r;
}

// The second version's flow state before its fill: the record cleared and sized, one metadata
// record per frame, the bracket code stored.
struct V2Records {
    explicit V2Records(int frames) : records(frames) {
        android::hybridraw2::gProcessParams = {};
        android::hybridraw2::gSensorInfo = {};
        android::hybridraw2::gFaceBlock = {};
        android::hybridraw2::gProcessParams.frameNum = frames;
        android::hybridraw2::gProcessParams.width = 64;
        android::hybridraw2::gProcessParams.height = 48;
        for (int i = 0; i < frames; ++i) android::hybridraw2::gProcessParams.metaDatas[i] = &records[i];
        android::hybridraw2::gSensorInfo.inputMode = 3;
    }
    ~V2Records() { android::hybridraw2::gProcessParams = {}; }
    std::vector<HybridRawMetadata> records;
};

}  // namespace hrtest
