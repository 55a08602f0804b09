// Super sensor: our share of a 12 MP run (the copy of the engine's output into the frame beside
// memcpy, the crop from the blob and the profile text).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "supersensor/VimoSupersensor.h"

namespace {

void BM_SupersensorCopyBack(benchmark::State& state) {
    const int stride = int(state.range(0)), scanline = int(state.range(1));
    std::vector<uint8_t> src(size_t(stride) * scanline * 3 / 2, 7), dst(src.size());
    for (auto _ : state) {
        android::supersensorCrop2padding(src.data(), dst.data(), stride, scanline, stride, scanline);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_SupersensorCopyBack)->Args({4000, 3000});

void BM_SupersensorMemcpyYardstick(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 3 / 2;
    std::vector<uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SupersensorMemcpyYardstick)->Args({4000, 3000});

void BM_SupersensorCropAndProfile(benchmark::State& state) {
    android::OpticalZoomInfo blob{};
    blob.entries[0] = {1, 3, 0, {0, 0, 0, 0}, {8000, 6000}, {2000, 1500, 4000, 3000}};
    blob.valid = true;
    android::JsonParamsupersensor json{};
    for (int i = 0; i < android::JsonParamsupersensor::kValues; ++i) json.values[i] = 0.5f * float(i % 5);
    std::vector<char> text(android::kSupersensorProfileBytes);
    for (auto _ : state) {
        android::vimo_supersensor_param_t p{};
        p.input_width = 4000;
        p.input_height = 3000;
        p.master_pipeline = 2;
        android::supersensor::selectCrop(blob, 0, p);
        int id = 0;
        android::populateJsonToDIZData(json, &id, text.data());
        benchmark::DoNotOptimize(p.crop_width);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SupersensorCropAndProfile);

}  // namespace
