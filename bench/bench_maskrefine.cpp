// Our share of the local-HDR mask refinement of a 12 MP capture: the whole refinement of its
// 2000 x 1500 16-bit mask (tone tune, crop, quarter turn, copy to the output size) and the tone
// tune of the second generation alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "maskrefine/Tonetune.h"
#include "maskrefine/VimoMaskRefine.h"

namespace {

constexpr int kMaskW = 2000, kMaskH = 1500;

uint16_t gainAt(int x, int y) { return uint16_t((x * 7 + y * 13) % 4096); }

struct Capture {
    std::unique_ptr<android::AlgoProcessData> request = std::make_unique<android::AlgoProcessData>();
    Capture() {
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->pParamsHolder->set<int>("output_width", 4000);
        request->pParamsHolder->set<int>("output_height", 3000);
        auto* h = new android::LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(android::LocalHDRData)));
        request->pLocalHDRMeta = h;
        DIZMemTrace::HardwareBuff::allocate(kMaskW, kMaskH, DIZ_FMT_Y16, &h->linearMaskBuffer, 0x20003);
        h->ispCropRight = 2 * kMaskW;
        h->ispCropBottom = 2 * kMaskH;
    }
    // The HDR stage's mask and geometry again (the refinement works in place).
    void refill() {
        android::LocalHDRData& h = *request->pLocalHDRMeta;
        h.valid = 1;
        h.linearMaskWidth = kMaskW;
        h.linearMaskHeight = kMaskH;
        h.linearMaskBitDepth = 16;
        h.rotation = 90;
        DizBufferPlanes p;
        camDizBufferLockPlanes(h.linearMaskBuffer, p, 0x33, -1);
        for (int y = 0; y < kMaskH; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
            for (int x = 0; x < kMaskW; ++x) row[x] = gainAt(x, y);
        }
        camDizBufferUnlock(h.linearMaskBuffer, 0);
    }
};

void BM_WholeRefinementOfA12MpMask(benchmark::State& state) {
    android::setPlatform(2);
    android::refineRegister(nullptr);
    Capture c;
    for (auto _ : state) {
        state.PauseTiming();
        c.refill();
        state.ResumeTiming();
        benchmark::DoNotOptimize(android::refineProcess(c.request.get()));
    }
    android::refineUnregister(nullptr);
    android::setPlatform(1);
}
BENCHMARK(BM_WholeRefinementOfA12MpMask)->Unit(benchmark::kMillisecond);

void BM_SecondGenerationToneTune(benchmark::State& state) {
    std::vector<uint16_t> mask(size_t(kMaskW) * kMaskH);
    android::LocalHDRData data;
    data.luxindex = 300;
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < kMaskH; ++y)
            for (int x = 0; x < kMaskW; ++x) mask[size_t(y) * kMaskW + x] = gainAt(x, y);
        state.ResumeTiming();
        android::ToneTune t{kMaskW, kMaskH, kMaskW, 16, 16, 0.1f, 0.6f, false};
        android::MaskTune tune;
        benchmark::DoNotOptimize(android::toneTuneV2(mask.data(), &t, &data, &tune));
    }
}
BENCHMARK(BM_SecondGenerationToneTune)->Unit(benchmark::kMillisecond);

}  // namespace
