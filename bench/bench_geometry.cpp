// Output rotation and mirror kernels beside memcpy of the same bytes and libyuv doing the same
// work. Every case first checks its output against libyuv's. GB/s counts bytes read plus
// written; on our cases vs_libyuv and vs_memcpy are speed ratios (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "NeonImageMirror.h"
#include "NeonImageRotate.h"

namespace {

enum class Op { Rotate90, Rotate180, Rotate270, MirrorLR, MirrorTB };
enum class Impl { Memcpy, Libyuv, Ours };

// A 4:2:0 semi-planar frame in plain memory: luma, then chroma after stride x scanline.
struct Frame {
    Frame(int w, int h, int stride, int scanline, int sample, uint32_t format)
        : w(w), h(h), stride(stride), scanline(scanline), sample(sample),
          bytes(size_t(stride) * scanline + size_t(stride) * (h / 2)) {
        view.format = format;
        view.width = uint32_t(w);
        view.height = uint32_t(h);
        view.size = view.allocSize = uint32_t(bytes.size());
        view.planes[0].data = bytes.data();
        view.planes[0].rowStride = uint32_t(stride);
        view.planes[0].scanline = uint32_t(scanline);
        view.planes[1].data = chroma();
        view.planes[1].rowStride = uint32_t(stride);
    }
    uint8_t* luma() { return bytes.data(); }
    uint8_t* chroma() { return bytes.data() + size_t(stride) * scanline; }
    int w, h, stride, scanline, sample;
    std::vector<uint8_t> bytes;
    DizBufferPlanes view;
};

libyuv::RotationMode mode(Op op) {
    return op == Op::Rotate90 ? libyuv::kRotate90 : op == Op::Rotate180 ? libyuv::kRotate180 : libyuv::kRotate270;
}
bool isTurn(Op op) { return op == Op::Rotate90 || op == Op::Rotate180 || op == Op::Rotate270; }
int codeOf(Op op) { return op == Op::Rotate90 ? 1 : op == Op::Rotate180 ? 2 : 3; }

// libyuv for the same work; mirrors write into dst (libyuv has no in-place mirror).
void runLibyuv(Op op, Frame& s, Frame& d) {
    const int cw = s.w / 2, ch = s.h / 2;
    if (isTurn(op)) {
        if (s.sample == 1) {
            libyuv::RotatePlane(s.luma(), s.stride, d.luma(), d.stride, s.w, s.h, mode(op));
            libyuv::RotatePlane_16(reinterpret_cast<uint16_t*>(s.chroma()), s.stride / 2,
                                   reinterpret_cast<uint16_t*>(d.chroma()), d.stride / 2, cw, ch, mode(op));
        } else {
            libyuv::RotatePlane_16(reinterpret_cast<uint16_t*>(s.luma()), s.stride / 2,
                                   reinterpret_cast<uint16_t*>(d.luma()), d.stride / 2, s.w, s.h, mode(op));
            libyuv::ARGBRotate(s.chroma(), s.stride, d.chroma(), d.stride, cw, ch, mode(op));
        }
    } else if (op == Op::MirrorLR) {
        if (s.sample == 1) {
            libyuv::MirrorPlane(s.luma(), s.stride, d.luma(), d.stride, s.w, s.h);
            libyuv::MirrorUVPlane(s.chroma(), s.stride, d.chroma(), d.stride, cw, ch);
        } else {
            libyuv::MirrorUVPlane(s.luma(), s.stride, d.luma(), d.stride, s.w, s.h);
            libyuv::ARGBMirror(s.chroma(), s.stride, d.chroma(), d.stride, cw, ch);
        }
    } else {
        libyuv::CopyPlane(s.luma(), s.stride, d.luma(), d.stride, s.w * s.sample, -s.h);
        libyuv::CopyPlane(s.chroma(), s.stride, d.chroma(), d.stride, cw * 2 * s.sample, -ch);
    }
}

// Ours: the turns between buffers, the mirrors in place on src.
void runOurs(Op op, Frame& s, Frame& d) {
    switch (op) {
        case Op::MirrorLR: s.sample == 1 ? horMirror_neon(s.view) : horMirror_neon_p010(s.view); break;
        case Op::MirrorTB: s.sample == 1 ? verMirror_neon(s.view) : verMirror_neon_p010(s.view); break;
        default: rotateProcess(s.view, d.view, codeOf(op)); break;
    }
}

size_t imageBytes(const Frame& f) { return size_t(f.w) * f.h * 3 / 2 * f.sample; }

// Seconds of one call, the median of five after a warm-up.
template <typename F>
double secondsOf(F&& f) {
    f();
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[2];
}

void BM_Geometry(benchmark::State& state, bool p010, int w, int h, int stride, int scanline, Op op, Impl impl) {
    const int sample = p010 ? 2 : 1;
    const uint32_t format = p010 ? 0x36 : 0x11;
    if (stride == 0) stride = w * sample;
    if (scanline == 0) scanline = h;
    Frame src(w, h, stride, scanline, sample, format);
    for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(i * 2654435761u >> 13);
    const bool quarter = op == Op::Rotate90 || op == Op::Rotate270;
    const int dw = quarter ? h : w, dh = quarter ? w : h;
    Frame dst(dw, dh, dw * sample, dh, sample, format);
    Frame ref(dw, dh, dw * sample, dh, sample, format);
    std::vector<uint8_t> flat(imageBytes(src)), flat2(flat.size());

    // Our output must be libyuv's, byte for byte, over the image rows.
    {
        Frame probe(w, h, stride, scanline, sample, format);
        probe.bytes = src.bytes;
        probe.view.planes[0].data = probe.luma();
        probe.view.planes[1].data = probe.chroma();
        runLibyuv(op, src, ref);
        runOurs(op, probe, dst);
        Frame& ours = isTurn(op) ? dst : probe;
        const Frame& theirs = ref;
        bool same = true;
        for (int y = 0; y < ours.h && same; ++y) {
            same = std::memcmp(ours.luma() + size_t(y) * ours.stride, theirs.bytes.data() + size_t(y) * theirs.stride,
                               size_t(ours.w) * sample) == 0;
        }
        const uint8_t* theirChroma = theirs.bytes.data() + size_t(theirs.stride) * theirs.scanline;
        for (int y = 0; y < ours.h / 2 && same; ++y) {
            same = std::memcmp(ours.chroma() + size_t(y) * ours.stride, theirChroma + size_t(y) * theirs.stride,
                               size_t(ours.w / 2) * 2 * sample) == 0;
        }
        if (!same) {
            state.SkipWithError("output differs from libyuv");
            return;
        }
    }
    auto memcpyRun = [&] { std::memcpy(flat2.data(), src.bytes.data(), flat.size()); };
    auto libyuvRun = [&] { runLibyuv(op, src, ref); };
    auto oursRun = [&] { runOurs(op, src, dst); };
    for (auto _ : state) {
        switch (impl) {
            case Impl::Memcpy: memcpyRun(); break;
            case Impl::Libyuv: libyuvRun(); break;
            case Impl::Ours: oursRun(); break;
        }
        benchmark::ClobberMemory();
    }
    const double bytes = 2.0 * double(imageBytes(src));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    if (impl == Impl::Ours) {
        const double ours = secondsOf(oursRun);
        state.counters["vs_libyuv"] = secondsOf(libyuvRun) / ours;
        state.counters["vs_memcpy"] = secondsOf(memcpyRun) / ours;
        state.counters["GBps"] = bytes / ours / 1e9;
    }
}

void registerAll() {
    struct Size {
        const char* name;
        int w, h, stride, scanline;  // stride in samples x sample bytes is set per format
    };
    const Size sizes[] = {{"1920x1080", 1920, 1080, 0, 0},
                          {"4000x3000", 4000, 3000, 0, 0},
                          {"4000x3000s4096", 4000, 3000, 4096, 3008},
                          {"3998x2998", 3998, 2998, 0, 0},
                          {"8000x6000", 8000, 6000, 0, 0}};
    const std::pair<Op, const char*> ops[] = {{Op::Rotate90, "rot90"},   {Op::Rotate180, "rot180"},
                                              {Op::Rotate270, "rot270"}, {Op::MirrorLR, "mirrorLR"},
                                              {Op::MirrorTB, "mirrorTB"}};
    const std::pair<Impl, const char*> impls[] = {{Impl::Memcpy, "memcpy"}, {Impl::Libyuv, "libyuv"}, {Impl::Ours, "ours"}};
    for (bool p010 : {false, true}) {
        for (const Size& s : sizes) {
            for (const auto& [op, opName] : ops) {
                for (const auto& [impl, implName] : impls) {
                    const std::string name = std::string("Geometry/") + (p010 ? "P010/" : "NV21/") + s.name + "/" +
                                             opName + "/" + implName;
                    const int stride = s.stride != 0 ? s.stride * (p010 ? 2 : 1) : 0;
                    benchmark::RegisterBenchmark(name.c_str(), BM_Geometry, p010, s.w, s.h, stride, s.scanline, op,
                                                 impl)
                        ->Unit(benchmark::kMillisecond)
                        ->MinTime(0.2)
                        ->UseRealTime();
                }
            }
        }
    }
}

const int kRegistered = (registerAll(), 0);

}  // namespace
