// Images for the rotation and mirror kernels, and the plain maps the kernels must produce.
//
// An image is one semi-planar 4:2:0 block (luma, then chroma after stride x scanline bytes)
// whose last chroma byte is the last byte before an inaccessible page, so a kernel that
// reads or writes past the image faults. Padding bytes and rows beyond the image carry the
// canary value; the reference maps are applied to a copy, and the whole block is compared.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"

namespace rmtest {

constexpr uint8_t kCanary = 0xA5;

// size bytes ending at a page boundary followed by an inaccessible page.
class GuardedBlock {
public:
    explicit GuardedBlock(size_t size) : mSize(size) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        mMapped = (size + page - 1) / page * page + page;
        void* m = mmap(nullptr, mMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            ADD_FAILURE() << "mmap of " << mMapped << " bytes failed";
            mBase = nullptr;
            mData = nullptr;
            return;
        }
        mBase = static_cast<uint8_t*>(m);
        mprotect(mBase + mMapped - page, page, PROT_NONE);
        mData = mBase + mMapped - page - size;
    }
    ~GuardedBlock() {
        if (mBase != nullptr) munmap(mBase, mMapped);
    }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    uint8_t* data() const { return mData; }
    size_t size() const { return mSize; }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(mData, mData + mSize); }

private:
    size_t mSize;
    size_t mMapped = 0;
    uint8_t* mBase;
    uint8_t* mData;
};

// Geometry of a semi-planar image: sample bytes 1 (8-bit) or 2 (P010).
struct Geometry {
    int width;
    int height;
    int stride = 0;    // bytes; 0 = width x sample
    int scanline = 0;  // rows; 0 = height
    int sample = 1;

    int rowBytes() const { return width * sample; }
    int s() const { return stride != 0 ? stride : rowBytes(); }
    int l() const { return scanline != 0 ? scanline : height; }
    int chromaRows() const { return height / 2; }
    int pairs() const { return width / 2; }
    int pairBytes() const { return 2 * sample; }
    // Luma block, then the chroma rows; the last chroma row ends the block.
    size_t blockBytes() const {
        const size_t chroma = chromaRows() > 0 ? size_t(s()) * (chromaRows() - 1) + size_t(pairs()) * pairBytes() : 0;
        return size_t(s()) * l() + chroma;
    }
    std::string name() const {
        return std::to_string(width) + "x" + std::to_string(height) + "_s" + std::to_string(s()) + "_l" +
               std::to_string(l()) + "_b" + std::to_string(sample);
    }
};

// An image in a guarded block, with a locked-view record over it.
class Image {
public:
    Image(const Geometry& g, uint32_t format) : geo(g), block(g.blockBytes()) {
        std::memset(block.data(), kCanary, block.size());
        view.format = format;
        view.width = uint32_t(g.width);
        view.height = uint32_t(g.height);
        view.size = uint32_t(block.size());
        view.allocSize = uint32_t(block.size());
        view.planeCount = 2;
        view.planes[0].data = block.data();
        view.planes[0].rowStride = uint32_t(g.s());
        view.planes[0].scanline = uint32_t(g.l());
        view.planes[0].colStride = uint32_t(g.sample);
        view.planes[1].data = chroma();
        view.planes[1].rowStride = uint32_t(g.s());
        view.planes[1].scanline = uint32_t((g.l() + 1) / 2);
        view.planes[1].colStride = uint32_t(2 * g.sample);
    }

    uint8_t* luma() const { return block.data(); }
    uint8_t* chroma() const { return block.data() + size_t(geo.s()) * geo.l(); }

    // Pseudo-random image bytes; padding keeps the canary.
    void fill(uint32_t seed) {
        uint32_t x = seed * 2654435761u + 1;
        std::vector<uint32_t> row(size_t(geo.s()) / 4 + 1);
        auto fillRow = [&](uint8_t* dst, int bytes) {
            for (uint32_t& v : row) {
                x = x * 1664525u + 1013904223u;
                v = x;
            }
            std::memcpy(dst, row.data(), size_t(bytes));
        };
        for (int r = 0; r < geo.height; ++r) fillRow(luma() + size_t(r) * geo.s(), geo.rowBytes());
        for (int r = 0; r < geo.chromaRows(); ++r) fillRow(chroma() + size_t(r) * geo.s(), geo.pairs() * geo.pairBytes());
    }

    Geometry geo;
    GuardedBlock block;
    DizBufferPlanes view;
};

// ---- Reference maps: one unit of u bytes at a time ----

inline uint8_t* unitAt(uint8_t* plane, int stride, int row, int unit, int u) {
    return plane + size_t(stride) * row + size_t(unit) * u;
}
inline const uint8_t* unitAt(const uint8_t* plane, int stride, int row, int unit, int u) {
    return plane + size_t(stride) * row + size_t(unit) * u;
}

enum class Turn { CW, Half, CCW };

// Unit (y, x) of a units x rows plane to its place: clockwise (x, extent-1-y), half
// (dstRows-1-y, dstUnits-1-x), counter-clockwise (extent-1-x, y).
inline void refTurn(Turn t, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int units, int rows,
                    int u, int dstUnits, int dstRows) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < units; ++x) {
            int dr = 0, dc = 0;
            if (t == Turn::CW) {
                dr = x;
                dc = dstUnits - 1 - y;
            } else if (t == Turn::Half) {
                dr = dstRows - 1 - y;
                dc = dstUnits - 1 - x;
            } else {
                dr = dstRows - 1 - x;
                dc = y;
            }
            std::memcpy(unitAt(dst, dstStride, dr, dc, u), unitAt(src, srcStride, y, x, u), size_t(u));
        }
    }
}

// Each row's first n units reversed.
inline void refMirrorRows(uint8_t* plane, int stride, int n, int rows, int u) {
    std::vector<uint8_t> row(size_t(n) * u);
    for (int r = 0; r < rows; ++r) {
        uint8_t* p = plane + size_t(stride) * r;
        for (int k = 0; k < n; ++k) std::memcpy(&row[size_t(k) * u], p + size_t(n - 1 - k) * u, size_t(u));
        std::memcpy(p, row.data(), row.size());
    }
}

// Rows r and rows-1-r exchanged, n bytes each.
inline void refFlipRows(uint8_t* plane, int stride, int n, int rows) {
    std::vector<uint8_t> t(static_cast<size_t>(n));
    for (int r = 0; r < rows / 2; ++r) {
        uint8_t* a = plane + size_t(stride) * r;
        uint8_t* b = plane + size_t(stride) * (rows - 1 - r);
        std::memcpy(t.data(), a, size_t(n));
        std::memcpy(a, b, size_t(n));
        std::memcpy(b, t.data(), size_t(n));
    }
}

inline Turn turnOf(int code) { return code == 1 ? Turn::CW : code == 2 ? Turn::Half : Turn::CCW; }

// Geometry of the turned image (canary-padded like the source when asked).
inline Geometry turned(const Geometry& g, int code, int extraStride = 0, int extraRows = 0) {
    Geometry t = g;
    if (code != 2) {
        t.width = g.height;
        t.height = g.width;
    }
    t.stride = t.rowBytes() + extraStride;
    t.scanline = t.height + extraRows;
    return t;
}

// Index of the first differing byte, or -1.
inline long firstDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 0;
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return long(i);
    }
    return -1;
}

// Logging of the rotate-mirror tag at every level, so tests can read the lines.
inline void enableRotateMirrorLogs() {
    g_dizInterfaceLogInfo.outputSwitch = 1;
    for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_ROTATEMIRROR.id;
}

}  // namespace rmtest
