// Single-portrait captures for the tests: NV21 frames of a bright square subject on a
// checkerboard, the face block and exposure tags, request parameters, a private device root, and
// the stand-in library's journal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "StandinJournal.h"
#include "hdr_fusion.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace sptest {

constexpr const char* kLib = "libTZAlgoCamSinglePortrait";
constexpr uint8_t kSubject = 230;

inline bool inSubject(int x, int y, int w, int h) { return x >= w / 4 && x < 3 * w / 4 && y >= h / 4 && y < 3 * h / 4; }
inline uint8_t background(int x, int y) { return ((x + y) & 1) != 0 ? 120 : 40; }

// Paints the scene into every input frame.
inline void paint(android::AlgoProcessData& pd, int w, int h) {
    for (int i = 0; i < pd.frameNum; ++i) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[i].imageBuffer, &v, 3, -1), 0);
        auto* y = static_cast<uint8_t*>(v.planes[0].data);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) y[r * v.planes[0].rowStride + x] = inSubject(x, r, w, h) ? kSubject : background(x, r);
        camDizBufferUnlock(pd.dizInputBuff[i].imageBuffer);
    }
}

// Brightens the luma of frame i by step x i (frame 0 unchanged) so that every frame differs.
inline void brighten(android::AlgoProcessData& pd, int step) {
    for (int i = 1; i < pd.frameNum; ++i) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[i].imageBuffer, &v, 3, -1), 0);
        auto* y = static_cast<uint8_t*>(v.planes[0].data);
        for (uint32_t k = 0; k < v.planes[0].rowStride * v.height; ++k) y[k] = uint8_t(std::min(255, y[k] + step * i));
        camDizBufferUnlock(pd.dizInputBuff[i].imageBuffer);
    }
}

// The journal lines of a stand-in library that start with prefix.
inline std::vector<std::string> libLines(const char* lib, const std::string& prefix) {
    std::vector<std::string> out;
    std::vector<char> buf(4096);
    for (size_t i = 0, n = standin_journal_count(lib); i < n; ++i) {
        standin_journal_line(lib, i, buf.data(), buf.size());
        if (std::string(buf.data()).rfind(prefix, 0) == 0) out.emplace_back(buf.data());
    }
    return out;
}

// Luma and chroma rows of a view.
inline std::vector<uint8_t> viewBytes(const DizBufferPlanes& v) {
    std::vector<uint8_t> out;
    for (int plane = 0; plane < 2; ++plane) {
        const uint32_t rows = plane == 0 ? v.height : v.height / 2;
        for (uint32_t r = 0; r < rows; ++r) {
            const auto* row = static_cast<uint8_t*>(v.planes[plane].data) + uint64_t{r} * v.planes[plane].rowStride;
            out.insert(out.end(), row, row + v.width);
        }
    }
    return out;
}

// Luma and chroma rows of a slot's frame.
inline std::vector<uint8_t> frameBytes(android::AlgoProcessData& pd, int slot) {
    DizBufferPlanes v;
    EXPECT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[slot].imageBuffer, &v, 3, -1), 0);
    std::vector<uint8_t> out = viewBytes(v);
    camDizBufferUnlock(pd.dizInputBuff[slot].imageBuffer);
    return out;
}

// The couple-HDR stand-in's fusion of two tightly packed frames of the given size.
inline std::vector<uint8_t> fused(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    const size_t luma = size_t(w) * h;
    StandinFusionFrame frames[2] = {{a.data(), a.data() + luma, w, w}, {b.data(), b.data() + luma, w, w}};
    std::vector<uint8_t> out(a.size());
    EXPECT_EQ(standin_fuse_420sp(frames, 2, out.data(), w, out.data() + luma, w, w, h, 1), 0);
    return out;
}

inline hdrtest::Meta portraitMeta(const std::vector<hdrtest::Face>& faces, int spaceW, int spaceH,
                                  int32_t count = hdrtest::kFacesGiven) {
    hdrtest::Meta m = hdrtest::Meta::typical();
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", hdrtest::faceBlock(faces, spaceW, spaceH, count)});
    m.floats.push_back({"com.qti.chi.statsaec.AecLux", {321.5f}});
    return m;
}

struct Scene {
    int frames = 2;
    int width = 64;
    int height = 48;
    // The frames' rows padded past the width and their luma planes past the height: the stride
    // and scanline are these multiples (80 and 56 for 64 x 48).
    uint32_t strideAlign = 80;
    uint32_t scanlineAlign = 56;
    std::vector<hdrtest::Face> faces = {{8, 6, 16, 12, 0.0f}};
    int spaceW = 32;
    int spaceH = 24;
    int32_t count = hdrtest::kFacesGiven;
    uint32_t format = 17;  // NV21; 54 for P010
    bool sensorName = true;  // false: frames without "com.tavro.SensorName"
    std::string sensor = hdrtest::kSensor;
};

inline std::unique_ptr<hdrtest::Capture> capture(const Scene& s = Scene()) {
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    DizHostLayoutConfig padded = layout;
    padded.strideAlign = s.strideAlign;
    padded.scanlineAlign = s.scanlineAlign;
    DizHostBuffers::setDefaultLayout(padded);
    hdrtest::Meta meta = portraitMeta(s.faces, s.spaceW, s.spaceH, s.count);
    if (!s.sensorName)
        meta.bytes.erase(std::remove_if(meta.bytes.begin(), meta.bytes.end(),
                                        [](const auto& e) { return e.first == "com.tavro.SensorName"; }),
                         meta.bytes.end());
    for (auto& e : meta.bytes)
        if (e.first == "com.tavro.SensorName") e.second.assign(s.sensor.c_str(), s.sensor.c_str() + s.sensor.size() + 1);
    auto c = std::make_unique<hdrtest::Capture>(std::vector<double>(static_cast<size_t>(s.frames), 0.0), s.width,
                                                s.height, meta, s.format);
    DizHostBuffers::setDefaultLayout(layout);
    paint(c->pd(), s.width, s.height);
    return c;
}

inline std::vector<std::string> journal() {
    std::vector<std::string> out;
    std::vector<char> buf(16384);
    for (size_t i = 0, n = standin_journal_count(kLib); i < n; ++i) {
        standin_journal_line(kLib, i, buf.data(), buf.size());
        out.emplace_back(buf.data());
    }
    return out;
}

// The stage lines of the journal ("stage procType=N ..." and "refused ...").
inline std::vector<std::string> stages() {
    std::vector<std::string> out;
    for (const std::string& l : journal())
        if (l.rfind("stage ", 0) == 0 || l.rfind("refused", 0) == 0) out.push_back(l.substr(0, l.find(" images")));
    return out;
}

// The i-th journalled "record <name> <bytes> <hex>" of that name, decoded.
inline std::vector<uint8_t> record(const std::string& name, size_t index = 0) {
    return standintest::journalRecord(kLib, name, index);
}

template <class T>
T at(const std::vector<uint8_t>& b, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= b.size()) std::memcpy(&v, &b[offset], sizeof(T));
    return v;
}

}  // namespace sptest
