// Face beauty's own share of a capture run: one request with four faces on a 4000 x 3000 frame
// through the process entry, the stand-ins' pixel work switched off, and the copies of the split
// portrait's depth-map pass (a 640 x 480 map in and out of its hardware buffer).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchFourFaces.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "facebeauty/v0/AiFaceBeauty/stages/DIZBeautyStages.h"
#include "facebeauty/v0/FaceBeautyDriver.h"
#include "facebeauty/v0/FaceBeautyEntries.h"

namespace {

// A private device root with the staged libraries, the tree's parameter file and control files
// that switch the stand-ins' pixel work and journals off; face beauty registered over it.
void beautyRoot() {
    static const std::string root = [] {
        const std::string r = benchroot::make(
            "fb",
            {{"libarcsoft_beautyshot", R"({"pixels": 0, "journal": false})"},
             {"libRiveDezoduZur", R"({"pixels": 0, "journal": false})"},
             {"libVDEyeEnhance", R"({"pixels": 0, "journal": false})"}},
            {"/odm/etc", "/odm/etc/camera"});
        std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/fb_default");
        std::ofstream(r + "/odm/etc/camera/fb_default") << in.rdbuf();
        return r;
    }();
    benchroot::use(root);
    static const bool registered = [] {
        android::AlgoProcessData r;
        return android::faceBeautyRegisterV0(&r) == 0;
    }();
    (void)registered;
}

using benchfaces::frame;

void BM_FbRequestFourFacesLibraryShare(benchmark::State& state) {
    beautyRoot();
    void* buffer = frame(4000, 3000);
    SnapFaceInfo* block = benchfaces::fourFaces();
    android::DIZParamsHolder holder;
    benchfaces::galleryRequest(&holder);
    for (auto _ : state) {
        android::AlgoProcessData request;
        request.cameraId = 1;
        request.capMode = static_cast<android::DIZCapMode>(1);
        request.frameNum = 1;
        request.dizInputBuff[0].imageBuffer = buffer;
        request.pParamsHolder = &holder;
        request.pSnapFaceInfo = block;
        benchmark::DoNotOptimize(android::faceBeautyProcessV0(&request));
        request.dizInputBuff[0].imageBuffer = nullptr;
        request.frameNum = 0;
        request.pParamsHolder = nullptr;
        request.pSnapFaceInfo = nullptr;
    }
    delete block;
    DIZMemTrace::HardwareBuff::release(buffer);
}
BENCHMARK(BM_FbRequestFourFacesLibraryShare)->Unit(benchmark::kMillisecond);

void BM_FbDepthPassCopies(benchmark::State& state) {
    beautyRoot();
    void* source = frame(640, 480);
    std::vector<uint8_t> depth(1000000, 9);
    FbRearDepthInfo rear{depth.data(), 1000000, 640, 480};
    configParam_t config{"facebeauty_debug", 0, 0};
    FbCommand command{};
    command.aiDIZFbEnable = 1;
    std::vector<uint8_t> nv21(640 * 480 * 3 / 2, 100);
    FaceBeautyImage image{};
    image.format = 3;
    image.planes[0] = nv21.data();
    image.planes[1] = nv21.data() + 640 * 480;
    image.pitches[0] = image.pitches[1] = 640;
    image.width = image.stride = 640;
    image.height = image.scanline = 480;
    FaceBeautyParam_t params[kFbMaxFaces] = {};
    FaceInfoAnalyse analyses[kFbMaxFaces];
    FaceBeautyConfigParam_t cfg{};
    FfdResultWithFaceNum faces{0, 0, nullptr};
    DIZBeautyParallelProcess stage(&config);
    snapshotInitParam_t init{};
    init.width = init.stride = 640;
    init.height = init.scanline = 480;
    init.versionId = 12;
    init.format = 5;
    stage.init(&init);
    for (auto _ : state) {
        snapshotProcessParam_t p{};
        p.pImgOut = &image;
        p.beautyParams = params;
        p.ffdResult = &faces;
        p.faceInfoAnalyse = analyses;
        p.fbCommand = &command;
        p.fbConfigParam = &cfg;
        p.parallelStrategy = 1;
        p.srcImg = source;
        p.rearDepthInfo = &rear;
        stage.process(&p);
        benchmark::DoNotOptimize(depth[999999]);
    }
    DIZMemTrace::HardwareBuff::release(source);
}
BENCHMARK(BM_FbDepthPassCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
