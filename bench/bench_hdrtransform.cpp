// The HDR transform's own work: packing a 12 MP capture's gain mask (2000 x 1500 RGB rows out of a
// padded plane) beside one memcpy of the same bytes, the preset interpolation as a function of the
// tuning file's entry count (the file is read on every call), and a commit-to-result round trip
// on the reference path's pool.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "fbhdrconvert/gamma_config/GetPresetGamma.h"
#include "hdrtransform/DIZThreadPoolA.h"
#include "hdrtransform/HdrTransformGainMap.h"
#include "hdrtransform/HdrTransformRef.h"

namespace {

constexpr size_t kMaskWidth = 2000, kMaskHeight = 1500, kRowBytes = kMaskWidth * 3, kStride = 6016;

void BM_GainMaskPack(benchmark::State& state) {
    std::vector<uint8_t> plane(kStride * kMaskHeight, 7), packed(kRowBytes * kMaskHeight);
    for (auto _ : state) {
        android::hdrtrans::packRows(packed.data(), plane.data(), kRowBytes, kStride, kMaskHeight);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRowBytes * kMaskHeight));
}
BENCHMARK(BM_GainMaskPack)->Unit(benchmark::kMicrosecond);

void BM_GainMaskMemcpy(benchmark::State& state) {
    std::vector<uint8_t> plane(kStride * kMaskHeight, 7), packed(kRowBytes * kMaskHeight);
    for (auto _ : state) {
        std::memcpy(packed.data(), plane.data(), kRowBytes * kMaskHeight);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRowBytes * kMaskHeight));
}
BENCHMARK(BM_GainMaskMemcpy)->Unit(benchmark::kMicrosecond);

const std::string& gammaRoot() {
    static const std::string root = benchroot::make("bench_gamma", {}, {"/odm/etc", "/odm/etc/camera"});
    return root;
}

void writeEntries(int n) {
    std::string table = "[";
    for (int i = 0; i < 257; ++i) table += (i ? "," : "") + std::to_string(4 * i);
    table += "]";
    std::string body = "{\"MainGammaSet\": {\"NofaceGammaSet\": [";
    for (int i = 0; i < n; ++i)
        body += std::string(i ? "," : "") + "{\"luxLow\": " + std::to_string(200 * i) + ", \"luxHigh\": " +
                std::to_string(200 * i + 100) + ", \"gammaTable\": " + table + "}";
    body += "], \"FaceGammaSet\": []}}";
    std::ofstream(gammaRoot() + "/odm/etc/camera/gamma_photo_sdr_conf.json") << body;
}

void BM_PresetInterpolation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    writeEntries(n);
    std::vector<int32_t> table(257);
    // A lux in the gap before the last entry: the scan walks the whole list.
    PresetGammaInputParams in{0, 200 * (n - 1) - 50, 0.0f, 1, 0};
    PresetGammaOutputParams out{nullptr, nullptr, table.data()};
    for (auto _ : state) {
        fbhdrconvert::GetPresetGammaFP32 g;
        benchmark::DoNotOptimize(g.process(&out, &in));
    }
}
BENCHMARK(BM_PresetInterpolation)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_RefPoolRoundTrip(benchmark::State& state) {
    android::DIZThreadPoolA& pool = android::hdrtrans::referencePool();
    for (auto _ : state) benchmark::DoNotOptimize(pool.commit([] { return 1; }).get());
}
BENCHMARK(BM_RefPoolRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
