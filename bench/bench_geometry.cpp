// Output rotation and mirror kernels beside the fastest plain copy of the same bytes, memcpy and
// libyuv doing the same work. Our case ("ours") first checks its output against libyuv's, byte
// for byte. GB/s counts bytes read plus written. On our cases the counters are speed ratios
// (above 1: ours is faster), each from the fastest of five calls timed back to back after a
// warm-up, in the same run:
//   vs_floor   against the fastest plain copy of the same bytes: memcpy of the frame in one call,
//              or the rows the case writes (the destination's for a turn, the image's own for a
//              mirror) copied row by row from a buffer of the same shape, with memcpy, with
//              unrolled 64-byte moves, or with streaming stores where the target has them; the
//              label names the copy that was fastest;
//   vs_memcpy  against memcpy of the frame in one call;
//   vs_libyuv  against libyuv doing the same work.
// The cases "floor", "memcpy" and "libyuv" time those copies and libyuv on their own.
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "DIZCommon.h"
#include "NeonImageMirror.h"
#include "NeonImageRotate.h"
#include "NeonKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum class Op { Rotate90, Rotate180, Rotate270, MirrorLR, MirrorTB };
enum class Impl { Floor, Memcpy, Libyuv, Ours };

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
    const uint8_t* luma() const { return bytes.data(); }
    const uint8_t* chroma() const { return bytes.data() + size_t(stride) * scanline; }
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

// The copies the floor is the fastest of.
enum class Copy { Frame, Rows, RowsUnrolled, RowsStreamed };

const char* copyName(Copy c) {
    switch (c) {
        case Copy::Frame: return "frame memcpy";
        case Copy::Rows: return "rows memcpy";
        case Copy::RowsUnrolled: return "rows unrolled";
        case Copy::RowsStreamed: return "rows streamed";
    }
    return "";
}

// n bytes in 64-byte steps of four 16-byte loads, then four stores.
void copyUnrolled(uint8_t* d, const uint8_t* s, size_t n) {
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 64 <= n; k += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(s + k);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1), c = _mm_loadu_si128(p + 2),
                      e = _mm_loadu_si128(p + 3);
        auto* q = reinterpret_cast<__m128i*>(d + k);
        _mm_storeu_si128(q, a);
        _mm_storeu_si128(q + 1, b);
        _mm_storeu_si128(q + 2, c);
        _mm_storeu_si128(q + 3, e);
    }
#endif
    std::memcpy(d + k, s + k, n - k);
}

// The image rows of from (luma, then chroma) into the same rows of to; both have one shape.
template <typename RowCopy>
void copyRows(Frame& to, const Frame& from, RowCopy&& row) {
    const size_t lumaBytes = size_t(to.w) * to.sample, chromaBytes = size_t(to.w / 2) * 2 * to.sample;
    for (int y = 0; y < to.h; ++y) {
        row(to.luma() + size_t(y) * to.stride, from.luma() + size_t(y) * from.stride, lumaBytes);
    }
    for (int y = 0; y < to.h / 2; ++y) {
        row(to.chroma() + size_t(y) * to.stride, from.chroma() + size_t(y) * from.stride, chromaBytes);
    }
}

// One copy of the case's bytes: the frame into flat, or the rows of from into to.
void runCopy(Copy c, const Frame& src, std::vector<uint8_t>& flat, Frame& to, const Frame& from) {
    switch (c) {
        case Copy::Frame: std::memcpy(flat.data(), src.bytes.data(), flat.size()); break;
        case Copy::Rows:
            copyRows(to, from, [](uint8_t* d, const uint8_t* s, size_t n) { std::memcpy(d, s, n); });
            break;
        case Copy::RowsUnrolled: copyRows(to, from, copyUnrolled); break;
        case Copy::RowsStreamed:
            copyRows(to, from, [](uint8_t* d, const uint8_t* s, size_t n) { rmkernel::streamBytes(d, s, int(n)); });
            rmkernel::streamFence();
            break;
    }
}

// Seconds of one call: the fastest of five after a warm-up.
template <typename F>
double secondsOf(F&& f) {
    f();
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        if (i == 0 || t < best) best = t;
    }
    return best;
}

struct Floor {
    Copy copy;
    double seconds;
};

// The fastest of the copies the target has.
Floor fastestCopy(const Frame& src, std::vector<uint8_t>& flat, Frame& to, const Frame& from) {
    Floor best{Copy::Frame, secondsOf([&] { runCopy(Copy::Frame, src, flat, to, from); })};
    for (Copy c : {Copy::Rows, Copy::RowsUnrolled, Copy::RowsStreamed}) {
        if (c == Copy::RowsStreamed && !rmkernel::kHaveStreamStores) continue;
        const double t = secondsOf([&] { runCopy(c, src, flat, to, from); });
        if (t < best.seconds) best = {c, t};
    }
    return best;
}

// Whether our output is libyuv's, byte for byte, over the image rows.
bool sameAsLibyuv(Op op, Frame& src, Frame& dst, Frame& ref) {
    Frame probe(src.w, src.h, src.stride, src.scanline, src.sample, src.view.format);
    probe.bytes = src.bytes;
    probe.view.planes[0].data = probe.luma();
    probe.view.planes[1].data = probe.chroma();
    runLibyuv(op, src, ref);
    runOurs(op, probe, dst);
    const Frame& ours = isTurn(op) ? dst : probe;
    const size_t lumaBytes = size_t(ours.w) * ours.sample, chromaBytes = size_t(ours.w / 2) * 2 * ours.sample;
    for (int y = 0; y < ours.h; ++y) {
        if (std::memcmp(ours.luma() + size_t(y) * ours.stride, ref.luma() + size_t(y) * ref.stride, lumaBytes) != 0) {
            return false;
        }
    }
    for (int y = 0; y < ours.h / 2; ++y) {
        if (std::memcmp(ours.chroma() + size_t(y) * ours.stride, ref.chroma() + size_t(y) * ref.stride,
                        chromaBytes) != 0) {
            return false;
        }
    }
    return true;
}

void BM_Geometry(benchmark::State& state, bool p010, int w, int h, int stride, int scanline, Op op, Impl impl) {
    const int sample = p010 ? 2 : 1;
    const uint32_t format = p010 ? 0x36 : 0x11;
    if (stride == 0) stride = w * sample;
    if (scanline == 0) scanline = h;
    Frame src(w, h, stride, scanline, sample, format);
    for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(i * 2654435761u >> 13);
    // A turn writes a tight destination of the turned size; a mirror writes the image's own rows
    // (in place), which libyuv and the floor's row copy write into a buffer of the same shape.
    const bool quarter = op == Op::Rotate90 || op == Op::Rotate270;
    const int dw = quarter ? h : w, dh = quarter ? w : h;
    const int ds = isTurn(op) ? dw * sample : stride, dl = isTurn(op) ? dh : scanline;
    Frame dst(dw, dh, ds, dl, sample, format);
    Frame ref(dw, dh, ds, dl, sample, format);
    if (impl == Impl::Ours && !sameAsLibyuv(op, src, dst, ref)) {
        state.SkipWithError("output differs from libyuv");
        return;
    }
    std::vector<uint8_t> flat(imageBytes(src));
    // The rows the case writes, and a buffer of the same shape to copy them from.
    Frame& written = isTurn(op) ? dst : src;
    const Frame& rowsFrom = isTurn(op) ? ref : dst;
    auto libyuvRun = [&] { runLibyuv(op, src, ref); };
    auto oursRun = [&] { runOurs(op, src, dst); };
    Copy copy = Copy::Frame;
    if (impl == Impl::Floor) {
        copy = fastestCopy(src, flat, written, rowsFrom).copy;
        state.SetLabel(copyName(copy));
    }
    for (auto _ : state) {
        switch (impl) {
            case Impl::Floor:
            case Impl::Memcpy: runCopy(copy, src, flat, written, rowsFrom); break;
            case Impl::Libyuv: libyuvRun(); break;
            case Impl::Ours: oursRun(); break;
        }
        benchmark::ClobberMemory();
    }
    const double bytes = 2.0 * double(imageBytes(src));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // The check run times nothing.
    if (impl == Impl::Ours && !benchcheck::checkRun()) {
        const double ours = secondsOf(oursRun);
        const Floor floor = fastestCopy(src, flat, written, rowsFrom);
        state.counters["vs_floor"] = floor.seconds / ours;
        state.counters["vs_memcpy"] = secondsOf([&] { runCopy(Copy::Frame, src, flat, written, rowsFrom); }) / ours;
        state.counters["vs_libyuv"] = secondsOf(libyuvRun) / ours;
        state.counters["GBps"] = bytes / ours / 1e9;
        state.SetLabel(std::string("floor: ") + copyName(floor.copy));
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
    const std::pair<Impl, const char*> impls[] = {
        {Impl::Floor, "floor"}, {Impl::Memcpy, "memcpy"}, {Impl::Libyuv, "libyuv"}, {Impl::Ours, "ours"}};
    for (bool p010 : {false, true}) {
        for (const Size& s : sizes) {
            for (const auto& [op, opName] : ops) {
                for (const auto& [impl, implName] : impls) {
                    // The check run needs only our cases: they check the output.
                    if (benchcheck::checkRun() && impl != Impl::Ours) continue;
                    const std::string name = std::string("Geometry/") + (p010 ? "P010/" : "NV21/") + s.name + "/" +
                                             opName + "/" + implName;
                    const int stride = s.stride != 0 ? s.stride * (p010 ? 2 : 1) : 0;
                    auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_Geometry, p010, s.w, s.h, stride,
                                                           s.scanline, op, impl);
                    b->Unit(benchmark::kMillisecond)->UseRealTime();
                    if (!benchcheck::checkRun()) b->MinTime(0.2);
                }
            }
        }
    }
}

const int kRegistered = (registerAll(), 0);

}  // namespace
