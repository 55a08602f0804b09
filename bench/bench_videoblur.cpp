// Video-bokeh capture, second generation, at 12 MP (4000 x 3000 NV21) with the stand-in library
// answering at once: our share of a capture on a packed frame (in place) and on a gapped one
// (row stride 4096: the packed copy and the copy back).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "videoblurcapture/v2/VimoVideoBlurCaptureV2.h"

namespace {

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = [] {
        std::string dir = benchroot::make(
            "videoblur", {{"libIxoHumanSegFigureFusion", R"({"journal": false, "status": {"fusion_process": 0, "fusion_set_param": 0}})"}},
            {"/odm/etc", "/odm/etc/camera", "/odm/etc/camera/ixo"});
        std::ofstream(dir + "/odm/etc/camera/ixo/fusion_model_post") << "fusion";
        return dir;
    }();
    return r;
}

void BM_VideoBlurV2Capture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder)));
    pd->pParamsHolder->setValue("video_blur_params", "[30, 1, 2, 3, 4, 5, 7]");
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.rowStride = uint32_t(state.range(0));
    pd->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
    pd->logicMeta[0] = benchhdr::frameMeta("IMX_BENCH");
    if (android::videoBlurCaptureRegisterV2(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::videoBlurCaptureProcessV2(pd.get()));
    android::videoBlurCaptureUnregisterV2(pd.get());
}
BENCHMARK(BM_VideoBlurV2Capture)->Arg(4000)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
