// Dark sight: our share of a 12 MP RAW16 run (the face overlay of five large faces beside a
// memcpy of the frame, and the denoise rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "darksight/VimoDarkSight.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

void BM_DarkSightFaceOverlay(benchmark::State& state) {
    std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 64);
    const int colour[3] = {255, 255, 255};
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) {
            const int left = 200 + 700 * k;
            android::drawRect(frame.data(), {left, 800, left + 600, 1600}, 2 * kWidth, kHeight, 8, colour);
        }
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_DarkSightFaceOverlay);

void BM_DarkSightFrameMemcpyYardstick(benchmark::State& state) {
    const size_t bytes = size_t(kWidth) * kHeight * 2;
    std::vector<uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_DarkSightFrameMemcpyYardstick);

void BM_DarkSightDenoiseRows(benchmark::State& state) {
    std::vector<float> values;
    for (int r = 0; r < 10; ++r) values.insert(values.end(), {1000.0f - 90.0f * float(r), 0.1f * float(r), 1, 0.9f});
    for (auto _ : state) benchmark::DoNotOptimize(android::darksight::chooseDenoise(values.data(), values.size(), true, 150));
}
BENCHMARK(BM_DarkSightDenoiseRows);

}  // namespace
