// Shared pieces of the watermark tests: a private device root with the stand-in libraries,
// captured log lines, a request with its parameter holder, host buffers with pixel access, and
// the memory balance checked at the end of every test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "VimoWaterMark.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"

namespace wmtest {

constexpr const char* kWmLib = "libwatermark_photo";
constexpr const char* kColorLib = "libColorMark";

// Message texts of the library's lines (after the logger's "file:line func()  " prefix).
inline std::string messageOf(const LogLine& l) {
    const size_t p = l.text.find("()  ");
    return p == std::string::npos ? l.text : l.text.substr(p + 4);
}

inline bool isP010(uint32_t f) { return f == 54 || f == 0x7FA30C0A; }

// A host buffer locked for the test's pixel access; released at the end.
class Image {
public:
    Image(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0, uint32_t scanline = 0) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = width;
        spec.height = height;
        spec.rowStride = stride;
        spec.scanline = scanline;
        handle_ = DizHostBuffers::create(spec, __FILE__, __LINE__);
        if (handle_ == nullptr || camDizBufferLockPlanes(handle_, &planes_, 0x33, -1) != 0) ADD_FAILURE() << "image";
    }
    // Takes a buffer made elsewhere (a request's slot); released at the end unless given back.
    explicit Image(void* handle, bool owned = false) : handle_(handle), owned_(owned) {
        if (camDizBufferLockPlanes(handle_, &planes_, 0x33, -1) != 0) ADD_FAILURE() << "lock " << handle;
    }
    ~Image() {
        if (handle_ == nullptr) return;
        camDizBufferUnlock(handle_, nullptr);
        if (owned_) DIZMemTrace::HardwareBuff::release(handle_);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Unlocks and gives the buffer away (it is no longer released here).
    void* release() {
        void* h = handle_;
        camDizBufferUnlock(handle_, nullptr);
        handle_ = nullptr;
        return h;
    }
    DizBufferPlanes& planes() { return planes_; }
    void* handle() const { return handle_; }
    uint32_t width() const { return planes_.width; }
    uint32_t height() const { return planes_.height; }
    uint32_t bpp() const { return isP010(planes_.format) ? 2 : 1; }

    uint8_t* row(int plane, uint32_t y) {
        return static_cast<uint8_t*>(planes_.planes[plane].data) + uint64_t{y} * planes_.planes[plane].rowStride;
    }
    // Sample x of row y of a plane (16-bit for P010).
    int at(int plane, uint32_t x, uint32_t y) {
        const uint8_t* p = row(plane, y) + x * bpp();
        if (bpp() == 1) return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    void set(int plane, uint32_t x, uint32_t y, int v) {
        uint8_t* p = row(plane, y) + x * bpp();
        if (bpp() == 1) {
            *p = uint8_t(v);
        } else {
            const uint16_t x16 = uint16_t(v);
            std::memcpy(p, &x16, 2);
        }
    }
    // A deterministic pattern: luma (3x + 5y) mod range, chroma (x + 7y) mod range.
    void fillPattern(uint32_t seed = 0) {
        const uint32_t range = bpp() == 2 ? 1024 : 256;
        seed %= range;
        for (uint32_t y = 0; y < height(); ++y)
            for (uint32_t x = 0; x < width(); ++x) set(0, x, y, int((3 * x + 5 * y + seed) % range));
        for (uint32_t y = 0; y < height() / 2; ++y)
            for (uint32_t x = 0; x < width() / 2 * 2; ++x) set(1, x, y, int((x + 7 * y + 3 * seed) % range));
    }
    // Image bytes of one row (no padding).
    std::string rowBytes(int plane, uint32_t y, uint32_t x = 0, uint32_t n = ~0u) {
        const uint32_t w = plane == 0 ? width() : width() / 2 * 2;
        if (n == ~0u) n = w - x;
        return std::string(reinterpret_cast<const char*>(row(plane, y) + x * bpp()), n * bpp());
    }

private:
    void* handle_ = nullptr;
    bool owned_ = true;
    DizBufferPlanes planes_;
};

// One colour over the whole image (chroma pairs in the format's order).
inline void fillFlat(Image& img, int y, int u, int v) {
    const bool uFirst = img.planes().format != 17;
    for (uint32_t r = 0; r < img.height(); ++r)
        for (uint32_t x = 0; x < img.width(); ++x) img.set(0, x, r, y);
    for (uint32_t r = 0; r < img.height() / 2; ++r)
        for (uint32_t x = 0; x + 1 < img.width(); x += 2) {
            img.set(1, x, r, uFirst ? u : v);
            img.set(1, x + 1, r, uFirst ? v : u);
        }
}

// An RGBA slogan bitmap as the application hands it: a tracked native block, rows 4 x w bytes.
// A logo disc with a soft alpha edge over bars: alpha 255 inside radius r - 2, falling to 0 at r.
inline uint64_t makeBitmap(uint32_t w, uint32_t h, int seed = 0) {
    auto* p = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(w) * h * 4, __FILE__, __LINE__));
    const int r = int(std::min(w, h) / 2);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* px = p + (size_t(y) * w + x) * 4;
            const int bar = int(x * 4 / std::max(w, 1u));
            px[0] = uint8_t((bar * 80 + seed) & 0xFF);
            px[1] = uint8_t((255 - bar * 60 + seed) & 0xFF);
            px[2] = uint8_t((y * 255 / std::max(h, 1u)) & 0xFF);
            const int dx = int(x) - int(w / 2), dy = int(y) - int(h / 2);
            const double d = std::sqrt(double(dx * dx + dy * dy));
            px[3] = d <= r - 2 ? 255 : (d >= r ? (x < w / 4 ? 96 : 0) : uint8_t(255 * (r - d) / 2));
        }
    return reinterpret_cast<uintptr_t>(p);
}

inline std::string decimal(uint64_t v) { return std::to_string(v); }

// A slogan entry of the application: its bitmap and its place (left, and bottom distance).
inline slogan_info_t makeSlogan(uint32_t w, uint32_t h, int bx, int by, uint64_t bitmap, uint32_t refWidth = 4000) {
    slogan_info_t s;
    s.refWidth = refWidth;
    s.sloganWidth = w;
    s.sloganHeight = h;
    s.KV = {{"waterwarkbmpobj", decimal(bitmap)}, {"watermark_border_x", std::to_string(bx)},
            {"watermark_border_Y", std::to_string(by)}};
    return s;
}

class WaterMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 2; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_WATERMARK.id | diztag::ALGO_ALGO_BASE.id | diztag::LOGIC.id | diztag::ALGO_BLURLESS.id;
        for (int level = 0; level <= 2; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_LAO.id;
        savedRoot_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_.root());
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        android::waterMarkResetForTest();
        before_ = DIZMemTrace::outstanding();
        memErrors_ = DIZMemTrace::errorCount();
        bufferErrors_ = DizHostBuffers::errorCount();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        android::waterMarkResetForTest();
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors_) << "frees of unknown or freed blocks";
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        dizfs::setDeviceRoot(savedRoot_);
        g_dizInterfaceLogInfo = savedLog_;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Messages logged since the last call.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const LogLine& l : log_.take()) out.push_back(messageOf(l));
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Lines of a stand-in's journal that start with the symbol.
    static std::vector<std::string> journal(const char* lib, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : journalLines(lib))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    StandinRoot root_;
    std::unique_ptr<android::AlgoProcessData> request;

private:
    LogCapture log_;
    DIZInterfaceLogInfo savedLog_{};
    std::string savedRoot_;
    DIZMemTrace::Usage before_;
    size_t memErrors_ = 0;
    size_t bufferErrors_ = 0;
};

}  // namespace wmtest
