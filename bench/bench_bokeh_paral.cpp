// Our share of the parallel bokeh's units 4 (setup), 3 (depth), 10 (hand-over) and 5 (effect) on a
// 4000 x 3000 capture of two master and two slave frames, the stand-in answering at once (flat
// depth, no journal); and of the denoise and in-bokeh HDR units (11, 12, 6, 13, 14, 15, 8, 16)
// on eight such frames, the stand-ins' merges included; and of the turbo-raw bokeh's units 40
// (request setup), 36 (depth) and 39 (effect) on one master and one slave frame. The counter "frame_copies" is the copies of a luma plane or more our code
// makes per capture: this executable links the product's objects with memcpy wrapped.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "BokehCaptureFixture.h"
#include "BokehFixtures.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"

namespace {

std::atomic<size_t> gCopyFloor{~size_t{0}};
std::atomic<long> gFrameCopies{0};

}  // namespace

extern "C" void* __real_memcpy(void* dst, const void* src, size_t n);
extern "C" void* __wrap_memcpy(void* dst, const void* src, size_t n) {
    if (n >= gCopyFloor.load(std::memory_order_relaxed)) gFrameCopies.fetch_add(1, std::memory_order_relaxed);
    return __real_memcpy(dst, src, n);
}

namespace {

constexpr int kW = 4000, kH = 3000;

void benchRoot() {
    static const std::string root = benchroot::make(
        "bokeh_paral", {{"libarcsoft_dualcam_bokeh_api", R"({"depth_fill": 0, "journal": false})"},
                        {"libarcsoft_turbo_raw", R"({"journal": false})"}});
    benchroot::use(root);
}

struct ParalCapture {
    bokehtest::StereoCapture capture;
    android::paral::BokehRearDepthInfo rear{};
    static bokehtest::StereoScene scene() {
        bokehtest::StereoScene s;
        s.width = kW;
        s.height = kH;
        s.subject[0] = 1200;
        s.subject[1] = 800;
        s.subject[2] = 1600;
        s.subject[3] = 1400;
        return s;
    }
    static std::vector<bokehtest::Tag> tags(std::vector<bokehtest::Tag> extra) {
        extra.push_back(bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", bokehtest::packet().data(),
                                            bokehtest::packet().size()));
        return extra;
    }
    explicit ParalCapture(int frames = 4, std::vector<bokehtest::Tag> extra = {})
        : capture(frames, scene(), tags(std::move(extra))) {
        capture.get()->rtBokehOutputMsg = 1;
        capture.get()->pRearDepthInfo = &rear;
    }
    ~ParalCapture() {
        android::paral::bokehFreeTracked(rear.rearDepth.pData);
        android::paral::bokehFreeTracked(rear.rearSpotlight.pData);
    }
};

void BM_BokehParalUnits4000x3000(benchmark::State& state) {
    benchRoot();
    benchtrace::Leftovers left(state);
    {
        ParalCapture cap;
        android::AlgoProcessData* r = cap.capture.get();
        if (android::dvAridoRegisterparal(r) != 0 || android::paral::g_pBokeh == nullptr) {
            state.SkipWithError("register failed");
            return;
        }
        gFrameCopies = 0;
        gCopyFloor = size_t(kW) * kH;
        for (auto _ : state) {
            if (android::initBokehProcessParam(r) != 0 || android::dvAridoCalDepthMap(r) != 0 ||
                android::bokehCopyOutputBuffer(r) != 0 || android::dvAridoDoeffect(r) != 0) {
                state.SkipWithError("unit failed");
                break;
            }
        }
        gCopyFloor = ~size_t{0};
        state.counters["frame_copies"] =
            benchmark::Counter(double(gFrameCopies.load()) / double(state.iterations() ? state.iterations() : 1));
        android::dvAridoUinit(nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BokehParalUnits4000x3000)->Unit(benchmark::kMillisecond);

void BM_BokehParalDenoiseHdrUnits4000x3000(benchmark::State& state) {
    benchRoot();
    benchtrace::Leftovers left(state);
    {
        ParalCapture cap(8);
        android::AlgoProcessData* r = cap.capture.get();
        r->enabledAlgoList.push_back(static_cast<AlgoType>(37));  // denoise and HDR
        if (android::dvAridoRegisterparal(r) != 0 || android::initBokehProcessParam(r) != 0) {
            state.SkipWithError("register failed");
            return;
        }
        gFrameCopies = 0;
        gCopyFloor = size_t(kW) * kH;
        for (auto _ : state) {
            android::doMdInit(r);
            android::doMdProcess(r);
            android::hdrCopyMdOutputBuffer(r);
            android::doMdUinit(r);
            android::dvAridoHdrInit(r);
            android::dvAridoHdrProcess(r);
            android::bokehcopyHdrOutputBuffer(r);
            android::dvAridoHdrUinit(r);
        }
        gCopyFloor = ~size_t{0};
        state.counters["frame_copies"] =
            benchmark::Counter(double(gFrameCopies.load()) / double(state.iterations() ? state.iterations() : 1));
        android::dvAridoUinit(nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BokehParalDenoiseHdrUnits4000x3000)->Unit(benchmark::kMillisecond);

void BM_TRBokehUnits4000x3000(benchmark::State& state) {
    benchRoot();
    benchtrace::Leftovers left(state);
    {
        ParalCapture cap(2, {bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)});
        android::AlgoProcessData* r = cap.capture.get();
        r->pParamsHolder->setValue("copied_base_frame_index", "0");
        if (android::doTRBokehRegister(r) != 0 || android::checkAndInitTRBokeh(r) != 0) {
            state.SkipWithError("register failed");
            return;
        }
        gFrameCopies = 0;
        gCopyFloor = size_t(kW) * kH;
        for (auto _ : state) {
            if (android::initTRBokehProcessParam(r) != 0 || android::calcTRBokehDepthMap(r) != 0 ||
                android::doTRBokehEffect(r) != 0) {
                state.SkipWithError("unit failed");
                break;
            }
        }
        gCopyFloor = ~size_t{0};
        state.counters["frame_copies"] =
            benchmark::Counter(double(gFrameCopies.load()) / double(state.iterations() ? state.iterations() : 1));
        android::doTRBokehUnregister(r);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_TRBokehUnits4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
