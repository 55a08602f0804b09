// A second-version hybrid raw capture of six 4000 x 3000 RAW16 frames with a stand-in library
// that answers at once (completion posted, no pixels written): the run's own cost from the
// records to the hand-over, the host's IPE pass and the second pass's set-up; and the raw-to-YUV
// fallback of the same burst (the host's conversion of the base frame included).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "DIZAlgoEntries.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

using namespace android;

constexpr int kFrames = 6, kWidth = 4000, kHeight = 3000;

std::unique_ptr<hrtest::Request> burst() {
    auto r = std::make_unique<hrtest::Request>(kFrames, kWidth, kHeight);
    r->trackMetadata();
    r->get()->pLocalHDRMeta = new LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->get()->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
    r->params().set<int>("crop_width", kWidth);
    r->params().set<int>("crop_height", kHeight);
    r->params().set<int>("ref_frame_index", 2);
    r->params().set<int64_t>("capture_mem_size", 10000000000LL);
    return r;
}

// The second version registered for one benchmark on a root whose library answers at once.
class Registration {
public:
    Registration() {
        static const std::string root = [] {
            const std::string r =
                benchroot::make("hybridraw", {{"libTZAlgoCamHybridRaw", R"({"journal": false, "skip_pixels": 1})"}});
            DIZJsonParser::setJsonValue("com.tavro.diz.hybridraw.support.version", "[2]", "");
            return r;
        }();
        benchroot::use(root);
        holder_.params().setValue("total_memory", "10000000001");
        ok_ = hybridRawRegisterItf(holder_.get()) == 0;
    }
    ~Registration() { hybridRawUnregisterItf(holder_.get()); }
    explicit operator bool() const { return ok_; }

private:
    hrtest::Request holder_{0};
    bool ok_ = false;
};

void BM_HybridRawV2CaptureOwnCost(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    Registration reg;
    if (!reg) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        Quorvel host;
        (*r)->pAlgoInterface = &host;
        state.ResumeTiming();
        const int result = hybridRawProcessItf(r->get());
        state.PauseTiming();
        const int frames = (*r)->frameNum;
        r.reset();
        state.ResumeTiming();
        if (result != 0 || frames != 1) {
            state.SkipWithError("the capture did not hand over one frame");
            break;
        }
    }
}
BENCHMARK(BM_HybridRawV2CaptureOwnCost)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fallback on its own: the base frame's record as a fused pass leaves it, the base frame's
// Bayer copy, the host's conversion into slot 0 and the other frames released.
void BM_HybridRawV2Fallback(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    Registration reg;
    if (!reg) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    constexpr int kBase = 2;
    HybridRawMetadata meta{};
    meta.cropRegion[2] = kWidth;
    meta.cropRegion[3] = kHeight;
    hybridraw2::gProcessParams.width = kWidth;
    hybridraw2::gProcessParams.height = kHeight;
    hybridraw2::gProcessParams.baseFrameIndex = kBase;
    hybridraw2::gProcessParams.metaDatas[kBase] = &meta;
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        state.ResumeTiming();
        const int result = hybridRawFailProcessV2(r->get());
        state.PauseTiming();
        const bool converted = (*r)->dizInputBuff[0].imageBuffer != nullptr && (*r)->dizInputBuff[1].imageBuffer == nullptr;
        r.reset();
        state.ResumeTiming();
        if (result != 0 || !converted) {
            state.SkipWithError("the fallback did not convert the base frame");
            break;
        }
    }
    hybridraw2::gProcessParams.metaDatas[kBase] = nullptr;
}
BENCHMARK(BM_HybridRawV2Fallback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
