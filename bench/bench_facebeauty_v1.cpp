// The second face-beauty generation's share of a capture run: four faces on a 4000 x 3000 frame
// through the process entry, with the stand-in library's pixel work switched off (our share) and
// on (our share and the stand-in's); the same for mode 18 with its AI stages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchFourFaces.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "facebeauty/v1/VimoFaceBeautyV1.h"

namespace {

// Mode 18 (AI deblemish, eye retouch, beauty) when aiStages, else the full-feature stage alone.
std::string v1Root(bool pixels, bool aiStages) {
    const std::string control = std::string("{\"pixels\": ") + (pixels ? "1" : "0") + ", \"journal\": false}";
    const std::string name = std::string(aiStages ? "fbv1-mode18" : "fbv1") + (pixels ? "-pixels" : "");
    const std::string r = benchroot::make(name.c_str(), {{"libTZAlgoCamRiveDezoduZur", control}},
                                          {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/fb_model"});
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/fb_default");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (aiStages) {
        const std::string from = "\"feature_flag\": {\n    \"enable\": 0,\n    \"value\": 0";
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), "\"feature_flag\": {\n    \"enable\": 1,\n    \"value\": 805306368");
        for (const char* m : {"face_retouch_chinese.bin", "eye_retouch_chinese.bin"})
            std::ofstream(r + "/odm/etc/camera/fb_model/" + m) << "model bytes";
    }
    std::ofstream(r + "/odm/etc/camera/fb_default") << text;
    return r;
}

void runFourFaces(benchmark::State& state, bool pixels, bool aiStages = false) {
    static const std::string roots[2][2] = {{v1Root(false, false), v1Root(true, false)},
                                            {v1Root(false, true), v1Root(true, true)}};
    benchroot::use(roots[aiStages ? 1 : 0][pixels ? 1 : 0]);
    void* buffer = benchfaces::frame(4000, 3000);
    SnapFaceInfo* block = benchfaces::fourFaces();
    android::DIZParamsHolder holder;
    benchfaces::galleryRequest(&holder);
    auto request = [&](android::AlgoProcessData& r) {
        r.cameraId = 1;
        r.capMode = static_cast<android::DIZCapMode>(1);
        r.frameNum = 1;
        r.dizInputBuff[0].imageBuffer = buffer;
        r.pParamsHolder = &holder;
        r.pSnapFaceInfo = block;
    };
    auto release = [](android::AlgoProcessData& r) {
        r.dizInputBuff[0].imageBuffer = nullptr;
        r.frameNum = 0;
        r.pParamsHolder = nullptr;
        r.pSnapFaceInfo = nullptr;
    };
    {
        android::AlgoProcessData r;
        request(r);
        android::faceBeautyRegisterV1(&r);
        release(r);
    }
    for (auto _ : state) {
        android::AlgoProcessData r;
        request(r);
        benchmark::DoNotOptimize(android::faceBeautyProcessV1(&r));
        release(r);
    }
    android::faceBeautyUnregisterV1(nullptr);
    delete block;
    DIZMemTrace::HardwareBuff::release(buffer);
}

void BM_FbV1FourFacesOurShare(benchmark::State& state) { runFourFaces(state, false); }
void BM_FbV1FourFacesWithStandin(benchmark::State& state) { runFourFaces(state, true); }
BENCHMARK(BM_FbV1FourFacesOurShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbV1FourFacesWithStandin)->Unit(benchmark::kMillisecond);
// Mode 18: the AI deblemish and eye-retouch stages before the beauty stage (their stand-ins always
// do their small box work; the beauty stand-in's pixel work off, then on).
void BM_FbV1Mode18OurShare(benchmark::State& state) { runFourFaces(state, false, true); }
void BM_FbV1Mode18WithStandins(benchmark::State& state) { runFourFaces(state, true, true); }
BENCHMARK(BM_FbV1Mode18OurShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbV1Mode18WithStandins)->Unit(benchmark::kMillisecond);

}  // namespace
