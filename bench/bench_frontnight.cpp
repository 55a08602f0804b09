// Front night, third generation: our share of a 12 MP RAW16 run, the backup copy into the output
// buffer row by row (both strides padded) beside one memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "frontnight/v3/VimoFrontNightV3.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kStride = 2 * 4032;

void BM_FrontNightBackupCopy(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(kStride) * kHeight, 7), dst(src.size());
    DizBufferPlanes from, to;
    from.planes[0].data = src.data();
    from.planes[0].rowStride = kStride;
    to.planes[0].data = dst.data();
    to.planes[0].rowStride = kStride;
    for (auto _ : state) {
        android::fnv3::copyRows(from, to, kWidth, kHeight);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * 2 * kHeight);
}
BENCHMARK(BM_FrontNightBackupCopy);

void BM_FrontNightFrameMemcpyYardstick(benchmark::State& state) {
    const size_t bytes = size_t(kStride) * kHeight;
    std::vector<uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FrontNightFrameMemcpyYardstick);

}  // namespace
