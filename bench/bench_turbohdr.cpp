// Both turbo HDR parameter assemblies on a warm request: eight RAW16 frames with full metadata
// (gamma, IPE gamma, faces, look-up table) and a sensor with every tuning key.
#include <benchmark/benchmark.h>

#include <cstring>

#include "DIZJsonParser.h"
#include "DIZInterfaceLog.h"
#include "TurboRequest.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace {

using namespace trtest;

std::vector<float> ramp(int n) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = 2.0f * i;
    return v;
}

Request& request() {
    static Request* r = [] {
        DIZJsonParser::clearJsonValues();
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "2"}, {"NIGHT_SCENE_CAMERA_MODE_V7", "3"},
                 {"TURBO_RAW_TMC_PARAMETERS", "[1]"}, {"SUPER_NIGHT_CCM", "[1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]"},
                 {"TURBO_RAW_IPE_GAMMAX", "[1.0, 2.0, 3.0]"}, {"TURBO_RAW_IPE_GAMMAY", "[4.0, 5.0]"},
                 {"TURBO_HDR_RAW_BACKGROUND_INFO", "[7.0, 1.5, 100.0, 9.0, 2.0, 400.0]"}})
            DIZJsonParser::setJsonValue(k, v, "imx766");
        std::vector<uint8_t> roi(12072, 0);
        const int32_t one = 1;
        std::memcpy(&roi[8], &one, 4);
        std::vector<Entry> meta = {text("com.tavro.SensorName", "imx766"), ints("com.tavro.ainight.snapshot.size", {256, 192}),
                                   floats("com.tavro.gamma.info", ramp(256)), floats("com.tavro.ipe.gamma.info", ramp(257)),
                                   floats("com.tavro.rawhdr.isp.luxindex", {250.0f}),
                                   bytes("com.tavro.PlatformFaceROIInfoDIZ", roi),
                                   ints("com.tavro.face.1D.LUT", std::vector<int32_t>(258, 1))};
        auto* req = new Request(8, 256, 192, meta, {});
        req->params().setValue("input_ev_list:", "[0, 0, 0, 0, -6, -6, -12, -12]");
        req->get()->capMode = android::DIZCapMode::DIZ_CAPMODE_REAR_BOKEH;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& level : group) level = 0;
        return req;
    }();
    return *r;
}

void BM_FirstGenerationAssembly(benchmark::State& state) {
    Request& r = request();
    for (auto _ : state) {
        android::gTurboHdrParam = android::TurboHdrParam{};
        benchmark::DoNotOptimize(android::parseTurboHdrInfo(r.get(), nullptr, nullptr));
        android::releaseTurboHdrFaces();
    }
}
BENCHMARK(BM_FirstGenerationAssembly);

void BM_EngineAssembly(benchmark::State& state) {
    Request& r = request();
    android::TurboRaw* e = android::TurboRaw::getInstance();
    e->faceCount = 1;
    for (auto _ : state) benchmark::DoNotOptimize(e->parseTurboHdrInfo(r.get()));
}
BENCHMARK(BM_EngineAssembly);

}  // namespace
