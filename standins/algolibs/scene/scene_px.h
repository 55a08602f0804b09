// Luma statistics of the scene stand-ins: exposure shares in a region, 16 x 16 block means and
// the blocks that moved between two frames. 8-bit luma, or P010 samples (the high byte).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "standin_rt.h"

namespace scenepx {

constexpr int kFormatP010 = 17;  // the libraries' code of a 10-bit buffer
constexpr int kBlock = 16;

struct Luma {
    const uint8_t* base = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool p010 = false;

    bool valid() const { return base != nullptr && width > 0 && height > 0 && stride >= (p010 ? 2 * width : width); }
    uint8_t at(int x, int y) const { return p010 ? base[size_t(y) * stride + 2 * size_t(x) + 1] : base[size_t(y) * stride + x]; }
};

inline Luma lumaOf(int formatCode, const uint8_t* image, int width, int height, int stride) {
    Luma l;
    l.base = image;
    l.width = width;
    l.height = height;
    l.stride = stride;
    l.p010 = formatCode == kFormatP010;
    return l;
}

struct Exposure {
    double white = 0.0;  // share of luma >= 235
    double black = 0.0;  // share of luma <= 24
    double over = 0.0;   // share of luma >= 250
};

// Shares over the rectangle [left, right) x [top, bottom), every second pixel and row.
inline Exposure exposure(const Luma& l, int left, int top, int right, int bottom) {
    Exposure e;
    if (!l.valid()) return e;
    left = std::clamp(left, 0, l.width);
    right = std::clamp(right, left, l.width);
    top = std::clamp(top, 0, l.height);
    bottom = std::clamp(bottom, top, l.height);
    long n = 0, white = 0, black = 0, over = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) {
            const uint8_t v = l.at(x, y);
            white += v >= 235;
            black += v <= 24;
            over += v >= 250;
            ++n;
        }
    }
    if (n == 0) return e;
    e.white = double(white) / double(n);
    e.black = double(black) / double(n);
    e.over = double(over) / double(n);
    return e;
}

// The central region: an eighth of each side left out.
inline Exposure centreExposure(const Luma& l) {
    return exposure(l, l.width / 8, l.height / 8, l.width - l.width / 8, l.height - l.height / 8);
}

// Dynamic-range score 0..100: high when both near-white and near-black areas are large.
inline int hdrScope(const Exposure& e) { return int(std::lround(200.0 * std::min(e.white, e.black))); }

// Mean luma of each whole 16 x 16 block (16 samples per block), row by row.
inline std::vector<uint8_t> blockMeans(const Luma& l) {
    std::vector<uint8_t> means;
    if (!l.valid()) return means;
    const int bw = l.width / kBlock;
    const int bh = l.height / kBlock;
    means.reserve(size_t(bw) * size_t(bh));
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            int sum = 0;
            for (int y = 2; y < kBlock; y += 4)
                for (int x = 2; x < kBlock; x += 4) sum += l.at(bx * kBlock + x, by * kBlock + y);
            means.push_back(uint8_t(sum / 16));
        }
    }
    return means;
}

// Blocks whose mean changed by more than threshold; 0 when the two do not match.
inline int movedBlocks(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& current, int threshold) {
    if (previous.size() != current.size()) return 0;
    int n = 0;
    for (size_t i = 0; i < current.size(); ++i) n += std::abs(int(current[i]) - int(previous[i])) > threshold;
    return n;
}

// Mean absolute change of the block means, rounded; 0 when the two do not match.
inline int meanChange(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& current) {
    if (previous.size() != current.size() || current.empty()) return 0;
    long sum = 0;
    for (size_t i = 0; i < current.size(); ++i) sum += std::abs(int(current[i]) - int(previous[i]));
    return int((sum + long(current.size()) / 2) / long(current.size()));
}

// "idle" in the control file: the stand-in answers zeros without reading pixels.
inline bool idle() { return standin_control_int(standin_self(), "idle", 0) != 0; }

// Journal line of a frame descriptor: code, size, strides, chroma offsets from the image.
inline void journalFrame(const char* what, int code, int w, int h, int stride, int scanline, const uint8_t* image,
                         const uint8_t* c1, const uint8_t* c2) {
    auto off = [image](const uint8_t* p) { return p == nullptr || image == nullptr ? 0L : long(p - image); };
    standin_journal(standin_self(), "%s fmt=%d %dx%d stride=%d scanline=%d chroma=+%ld/+%ld", what, code, w, h, stride,
                    scanline, off(c1), off(c2));
}

// Journal line of the constant words and row strides of a posture or motion frame descriptor.
template <typename D>
void journalWords(const D& d) {
    standin_journal(standin_self(), "words one=%d two=%d,%d strides=%d,%d,%d", d.one, d.two16, d.two20, d.stride[0],
                    d.stride[1], d.stride[2]);
}

// A library handle whose user block holds a pointer to the detector state T.
template <typename T>
T* stateOf(void* handle) {
    return handle != nullptr ? *static_cast<T**>(handle) : nullptr;
}

// A new handle with a fresh T (its init member set); 0, or -2 when out of memory. The control
// key "init_status" makes it answer that status with the handle still handed back (an
// initialisation that fails late).
template <typename T, typename Init>
int makeHandle(const Init& init, void** handle) {
    void* h = standin_handle_new(standin_self(), sizeof(T*));
    if (h == nullptr) return -2;
    T* state = new (std::nothrow) T();
    if (state == nullptr) {
        standin_handle_free(standin_self(), h);
        return -2;
    }
    state->init = init;
    *static_cast<T**>(h) = state;
    standin_handle_on_release(standin_self(), h, [](void* p) { delete stateOf<T>(p); });
    *handle = h;
    return int(standin_control_int(standin_self(), "init_status", 0));
}

// Frees a handle made by makeHandle; -2 for an unknown handle.
template <typename T>
int freeHandle(void* handle) {
    T* state = stateOf<T>(handle);
    if (!standin_handle_free(standin_self(), handle)) return -2;
    delete state;
    return 0;
}

}  // namespace scenepx
