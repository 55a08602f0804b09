// 3D photo and motion blur at 12 MP (4000 x 3000 NV21): our share of a capture with the
// segmentation and motion-blur stand-ins answering at once (the 3D photo stand-in still builds
// its grid model, whose mesh copy is ours).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "motionblur/MotionBlur.h"
#include "photo3d/ThreeDPhoto.h"

namespace {

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = benchroot::make(
        "photo3d_motionblur",
        {{"libIxoSegBaseSdk", R"({"journal": false, "status": {"segbase_segment": 0}})"},
         {"libmotionblur", R"({"journal": false, "status": {"mbDoMotionBlur": 0}})"},
         {"lib3d_photo", R"({"journal": false})"}},
        {"/sdcard", "/sdcard/Android", "/sdcard/Android/data", "/sdcard/Android/data/com.tavro.camera",
         "/sdcard/Android/data/com.tavro.camera/files"});
    return r;
}

std::unique_ptr<android::AlgoProcessData> request() {
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder)));
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = kWidth;
    spec.height = kHeight;
    pd->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
    return pd;
}

void BM_ThreeDPhotoCapture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = request();
    if (android::threeDPhotoRegister(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        if (android::threeDPhotoProcess(pd.get()) != 0) {
            state.SkipWithError("process failed");
            break;
        }
        android::photo3d::freeMesh(static_cast<android::V3DPHOTO_MODEL*>(
            reinterpret_cast<void*>(std::stoll(pd->pParamsHolder->getValue("photo_3d_mesh_ptr")))));
    }
    android::threeDPhotoUnregister(pd.get());
}
BENCHMARK(BM_ThreeDPhotoCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MotionBlurCapture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = request();
    if (android::motionBlurRegister(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::motionBlurProcess(pd.get()));
    android::motionBlurUnregister(pd.get());
}
BENCHMARK(BM_MotionBlurCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
