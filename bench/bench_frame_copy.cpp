#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZFrameCopy.h"

namespace {

// An NV21 view over plain memory with the given stride and scanline.
struct Nv21 {
    Nv21(uint32_t w, uint32_t h, uint32_t stride, uint32_t scanline)
        : bytes(size_t(stride) * scanline * 3 / 2) {
        planes.format = 17;
        planes.width = w;
        planes.height = h;
        planes.size = uint32_t(bytes.size());
        planes.allocSize = planes.size;
        planes.planeCount = 2;
        planes.planes[0].data = bytes.data();
        planes.planes[0].rowStride = stride;
        planes.planes[0].colStride = 1;
        planes.planes[0].scanline = scanline;
        planes.planes[1].data = bytes.data() + size_t(stride) * scanline;
        planes.planes[1].rowStride = stride;
        planes.planes[1].colStride = 2;
        planes.planes[1].scanline = scanline / 2;
    }
    std::vector<uint8_t> bytes;
    DizBufferPlanes planes;
};

void BM_CopyBufferPlanesPadded(benchmark::State& state) {
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    Nv21 src(w, h, w + 64, h + 16), dst(w, h, w + 128, h + 32);
    for (auto _ : state) {
        android::copyBufferPlanes(src.planes, dst.planes);
        benchmark::DoNotOptimize(dst.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3 / 2);
}
BENCHMARK(BM_CopyBufferPlanesPadded)->Args({1920, 1080})->Args({4000, 3000});

void BM_LibyuvCopyPlanesPadded(benchmark::State& state) {
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    Nv21 src(w, h, w + 64, h + 16), dst(w, h, w + 128, h + 32);
    for (auto _ : state) {
        libyuv::CopyPlane(static_cast<uint8_t*>(src.planes.planes[0].data), int(w + 64),
                          static_cast<uint8_t*>(dst.planes.planes[0].data), int(w + 128), int(w), int(h));
        libyuv::CopyPlane(static_cast<uint8_t*>(src.planes.planes[1].data), int(w + 64),
                          static_cast<uint8_t*>(dst.planes.planes[1].data), int(w + 128), int(w), int(h / 2));
        benchmark::DoNotOptimize(dst.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 3 / 2);
}
BENCHMARK(BM_LibyuvCopyPlanesPadded)->Args({1920, 1080})->Args({4000, 3000});

}  // namespace
