// A small capture for the mask refinement: an 8 x 4 16-bit linear mask whose ISP crop names mask
// (2, 1)-(6, 3), the request torn down through its own destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "StandinJournal.h"
#include "glue/DIZGlueCommon.h"

namespace maskcap {

using android::AlgoProcessData;
using android::LocalHDRData;

constexpr int kW = 8, kH = 4;
constexpr uint16_t kOn = 1023;

// Crop (2, 1)-(6, 3) of the mask: [1 1 0 0 / 1 0 0 0]; everything else off.
inline uint16_t maskSample(int x, int y) {
    return (x == 2 && y == 1) || (x == 3 && y == 1) || (x == 2 && y == 2) ? kOn : 0;
}

// A rear capture of the mask, turned and mirrored as given.
inline std::unique_ptr<AlgoProcessData> capture(int rotation = 0, int mirror = 0, int mode = 0) {
    auto owned = std::make_unique<AlgoProcessData>();
    AlgoProcessData* r = owned.get();
    r->capMode = static_cast<android::DIZCapMode>(mode);
    r->physicCameraId = 2;
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    auto* h = new LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
    r->pLocalHDRMeta = h;
    h->valid = 1;
    h->linearMaskWidth = kW;
    h->linearMaskHeight = kH;
    h->linearMaskBitDepth = 16;
    h->rotation = rotation;
    h->mirror = uint8_t(mirror);
    h->faceNum = 0.5f;
    h->faceLumaRatio = 0.7f;
    h->ispCropLeft = 4, h->ispCropTop = 2, h->ispCropRight = 12, h->ispCropBottom = 6;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_Y16, &h->linearMaskBuffer, 0x20003), 0);
    DizBufferPlanes p;
    EXPECT_EQ(camDizBufferLockPlanes(h->linearMaskBuffer, p, 0x33, -1), 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride)[x] =
                maskSample(x, y);
    camDizBufferUnlock(h->linearMaskBuffer, 0);
    android::DIZParamsHolder& ps = *r->pParamsHolder;
    ps.set<int>("output_width", 8);
    ps.set<int>("output_height", 4);
    ps.set<int>("crop_width", 8);
    ps.set<int>("crop_height", 4);
    return owned;
}

inline void setType(AlgoProcessData* r, int type) { r->pParamsHolder->set<int>(android::glue::processTypeKey(), type); }

// Packed 8-bit rows of a single-plane buffer, 0/1 for off/on.
inline std::vector<std::vector<int>> bits(void* buffer, int w, int h) {
    std::vector<std::vector<int>> out;
    DizBufferPlanes p;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, p, 0x33, -1) != 0) return out;
    for (int y = 0; y < h; ++y) {
        std::vector<int> row;
        for (int x = 0; x < w; ++x) row.push_back(static_cast<uint8_t*>(p.planes[0].data)[y * p.planes[0].rowStride + x] == 255);
        out.push_back(row);
    }
    camDizBufferUnlock(buffer, 0);
    return out;
}

// Packed 8-bit rows of a single-plane buffer as they are.
inline std::vector<std::vector<int>> bytes(void* buffer, int w, int h) {
    std::vector<std::vector<int>> out;
    DizBufferPlanes p;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, p, 0x33, -1) != 0) return out;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride;
        out.emplace_back(row, row + w);
    }
    camDizBufferUnlock(buffer, 0);
    return out;
}

// The int32 at byte offset of the last journalled record of that name; -1 when none.
inline int recordWord(const char* lib, const std::string& name, size_t offset) {
    const std::string head = "record " + name + " ";
    int value = -1;
    for (const std::string& line : standintest::journal(lib)) {
        const size_t at = line.find(head);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + head.size());
        const std::string hex = rest.substr(rest.find(' ') + 1);
        if (hex.size() < (offset + 4) * 2) continue;
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | uint32_t(std::stoul(hex.substr((offset + b) * 2, 2), nullptr, 16));
        value = int(v);
    }
    return value;
}

// What the memory trace holds when a test starts; its end must hold the same.
struct HeldMemory {
    size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    void expectSame() const {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hw) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native) << DIZMemTrace::report();
    }
};

}  // namespace maskcap
