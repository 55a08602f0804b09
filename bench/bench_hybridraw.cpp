// Hybrid raw's work before a library run on a 10-frame request whose frames carry every tag the
// gathering reads (17 x 13 shading map, face block, gamma, BPS gamma, face curve, zoom record):
// the second version's gathering of all frames, its whole fill, and the first version's fill.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZInterfaceLog.h"
#include "HybridRawRequest.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

using namespace android;

constexpr int kFrames = 10;

std::unique_ptr<hrtest::Request> tenFrames() {
    g_dizInterfaceLogInfo.outputSwitch = 0;
    hrtest::sensorJson({{"NIGHT_AI_PURERAW_ENABLE_LSC", "[1]"},
                        {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[5]"},
                        {"TURBO_RAW_FACE_1DLUT_X", "[0, 4, 8, 16]"},
                        {"HYBRIDRAW_SR_GAMMA_X", "[0, 64, 128, 256]"}});
    auto r = std::make_unique<hrtest::Request>(kFrames, 1000, 750);
    r->params().setValue("input_ev_list:", "[0, 0, 0, 0, -6, -6, -12, 0, 0, 0]");
    r->params().setValue("ref_frame_index", "2");
    std::vector<float> lsc(884);
    for (size_t k = 0; k < lsc.size(); ++k) lsc[k] = 1.0f + 0.001f * static_cast<float>(k);
    std::vector<float> gamma(256);
    for (size_t k = 0; k < gamma.size(); ++k) gamma[k] = 4.0f * static_cast<float>(k);
    std::vector<int32_t> bps(256), lut(258);
    for (size_t k = 0; k < bps.size(); ++k) bps[k] = static_cast<int32_t>(12 * k);
    for (size_t k = 0; k < lut.size(); ++k) lut[k] = static_cast<int32_t>(k);
    PlatformFaceROIInfo faces{};
    faces.faceNum = 3;
    faces.fdDimensionW = 640;
    faces.fdDimensionH = 480;
    for (int i = 0; i < 3; ++i) faces.faces[i] = {uint32_t(100 * i), 50, 80, 80, {}};
    std::vector<uint8_t> zoom(13896, 0);
    const uint32_t active[2] = {4000, 3000};
    const uint32_t snapshot[4] = {500, 375, 3000, 2250};
    std::memcpy(zoom.data() + 184, active, sizeof(active));
    std::memcpy(zoom.data() + 396, snapshot, sizeof(snapshot));
    for (int i = 0; i < kFrames; ++i) {
        r->vendor<float>(i, "com.tavro.rawhdr.sensor.gain", {2.0f});
        r->vendor<float>(i, "com.tavro.rawhdr.isp.digital.gain", {1.0f});
        r->vendor<float>(i, "com.tavro.rawhdr.isp.luxindex", {300.0f});
        r->standard<int64_t>(i, ANDROID_SENSOR_EXPOSURE_TIME, {33000000});
        r->standard<float>(i, ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.0f, 1.6f});
        r->standard<float>(i, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 64, 64, 64});
        r->standard<float>(i, ANDROID_STATISTICS_LENS_SHADING_MAP, lsc);
        r->vendor(i, "com.tavro.gamma.info", gamma);
        r->vendor(i, "com.tavro.bps.gamma.info", bps);
        r->vendor(i, "com.tavro.face.1D.LUT", lut);
        r->block(i, "com.tavro.PlatformFaceROIInfoDIZ", faces);
        r->bytes(i, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
    }
    return r;
}

struct V2State {
    V2State() : records(kFrames) {
        hybridraw2::gProcessParams = {};
        hybridraw2::gProcessParams.frameNum = kFrames;
        hybridraw2::gProcessParams.width = 1000;
        hybridraw2::gProcessParams.height = 750;
        for (int i = 0; i < kFrames; ++i) hybridraw2::gProcessParams.metaDatas[i] = &records[i];
    }
    ~V2State() { hybridraw2::gProcessParams = {}; }
    std::vector<HybridRawMetadata> records;
};

void BM_HybridRawGatherV2(benchmark::State& state) {
    auto r = tenFrames();
    V2State v2;
    getSensorName(r->get());
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) benchmark::DoNotOptimize(hybridRawGetMetadataV2(r->get(), i, &v2.records[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HybridRawGatherV2)->Unit(benchmark::kMicrosecond);

void BM_HybridRawFillV2(benchmark::State& state) {
    auto r = tenFrames();
    V2State v2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hybridRawSetProcessParamV2(r->get()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HybridRawFillV2)->Unit(benchmark::kMicrosecond);

void BM_HybridRawFillV1(benchmark::State& state) {
    auto r = tenFrames();
    for (auto _ : state) {
        hybridraw1::gProcessParams = {};
        benchmark::DoNotOptimize(hybridRawSetProcessParam(r->get()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_HybridRawFillV1)->Unit(benchmark::kMicrosecond);

}  // namespace
