// The second face-beauty generation's share of a capture run: four faces on a 4000 x 3000 frame
// through the process entry, with the stand-in library's pixel work switched off (our share) and
// on (our share and the stand-in's).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchFourFaces.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "facebeauty/v1/VimoFaceBeautyV1.h"

namespace {

std::string v1Root(bool pixels) {
    const std::string control = std::string("{\"pixels\": ") + (pixels ? "1" : "0") + ", \"journal\": false}";
    const std::string r = benchroot::make(pixels ? "fbv1-pixels" : "fbv1", {{"libTZAlgoCamRiveDezoduZur", control}},
                                          {"/odm/etc", "/odm/etc/camera"});
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/fb_default");
    std::ofstream(r + "/odm/etc/camera/fb_default") << in.rdbuf();
    return r;
}

void runFourFaces(benchmark::State& state, bool pixels) {
    static const std::string roots[2] = {v1Root(false), v1Root(true)};
    benchroot::use(roots[pixels ? 1 : 0]);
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

}  // namespace
