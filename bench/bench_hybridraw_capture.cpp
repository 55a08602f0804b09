// A second-version hybrid raw capture of six 4000 x 3000 RAW16 frames with a stand-in library
// that answers at once (completion posted, no pixels written): the run's own cost from the
// records to the hand-over, the host's IPE pass and the second pass's set-up; and the raw-to-YUV
// fallback of the same burst (the host's conversion of the base frame included).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchDeviceRoot.h"
#include "DIZAlgoEntries.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

using namespace android;

constexpr int kFrames = 6, kWidth = 4000, kHeight = 3000;

std::unique_ptr<hrtest::Request> burst() {
    auto r = std::make_unique<hrtest::Request>(kFrames, kWidth, kHeight);
    r->trackMetadata();
    r->params().set<int>("crop_width", kWidth);
    r->params().set<int>("crop_height", kHeight);
    r->params().set<int>("ref_frame_index", 2);
    return r;
}

// Registers the second version once on a root whose library answers at once.
bool registered() {
    static const bool ok = [] {
        benchroot::make("hybridraw", {{"libTZAlgoCamHybridRaw", R"({"journal": false, "skip_pixels": 1})"}});
        DIZJsonParser::setJsonValue("com.tavro.diz.hybridraw.support.version", "[2]", "");
        hrtest::Request r(0);
        r.params().setValue("total_memory", "10000000001");
        return hybridRawRegisterItf(r.get()) == 0;
    }();
    return ok;
}

void BM_HybridRawV2CaptureOwnCost(benchmark::State& state) {
    if (!registered()) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        Quorvel host;
        (*r)->pAlgoInterface = &host;
        state.ResumeTiming();
        benchmark::DoNotOptimize(hybridRawProcessItf(r->get()));
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HybridRawV2CaptureOwnCost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HybridRawV2Fallback(benchmark::State& state) {
    if (!registered()) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    hybridraw2::gProcessParams.width = kWidth;
    hybridraw2::gProcessParams.height = kHeight;
    hybridraw2::gProcessParams.baseFrameIndex = 2;
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        state.ResumeTiming();
        benchmark::DoNotOptimize(hybridRawFailProcessV2(r->get()));
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HybridRawV2Fallback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
