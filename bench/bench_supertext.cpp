// Document capture's copies beside memcpy: joinJpeg on 2 MB + 4 MB JPEG bytes, and the
// pass-through copy of a 12 MP NV21 frame into the output slot.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "dizcommon/AlgoProcessData.h"
#include "supertext/SuperTextJpegFile.h"
#include "supertext/VimoSuperText.h"

namespace {

constexpr size_t kResult = 2u << 20, kOrigin = 4u << 20;

void* blob(size_t bytes) {
    void* b = nullptr;
    DIZMemTrace::HardwareBuff::allocate(uint32_t(bytes), 1, DIZ_FMT_BLOB, &b, 0x20003);
    return b;
}

void BM_JoinJpeg(benchmark::State& state) {
    const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    void* out = blob(kResult + kOrigin + 94);
    for (auto _ : state) {
        state.PauseTiming();
        android::DIZJpegRecord origin{blob(kOrigin), int32_t(kOrigin)};
        android::DIZJpegRecord result{blob(kResult), int32_t(kResult)};
        state.ResumeTiming();
        benchmark::DoNotOptimize(joinJpeg(&origin, &result, corners, 1, out));
    }
    DIZMemTrace::HardwareBuff::release(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kResult + kOrigin));
}
BENCHMARK(BM_JoinJpeg)->Unit(benchmark::kMicrosecond);

void BM_JoinJpegMemcpyBaseline(benchmark::State& state) {
    std::vector<uint8_t> src(kResult + kOrigin, 7), dst(kResult + kOrigin + 94);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_JoinJpegMemcpyBaseline)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kFrameW = 4000, kFrameH = 3000;

void BM_PassThroughCopy(benchmark::State& state) {
    android::AlgoProcessData request;
    request.frameNum = 1;
    DIZMemTrace::HardwareBuff::allocate(kFrameW, kFrameH, DIZ_FMT_NV21, &request.dizInputBuff[0].imageBuffer, 0x20003);
    for (auto _ : state) {
        DizBufferPlanes in;
        camDizBufferLockPlanes(request.dizInputBuff[0].imageBuffer, in, 3, -1);
        benchmark::DoNotOptimize(android::copyImageBuffer(&request, &in));
    }
    DIZMemTrace::HardwareBuff::release(request.dizInputBuff[1].imageBuffer);
    request.dizInputBuff[1].imageBuffer = nullptr;
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameW * kFrameH * 3 / 2);
}
BENCHMARK(BM_PassThroughCopy)->Unit(benchmark::kMicrosecond);

void BM_PassThroughMemcpyBaseline(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kFrameW) * kFrameH * 3 / 2, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_PassThroughMemcpyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
