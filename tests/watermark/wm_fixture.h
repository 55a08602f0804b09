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
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZWatermarkApp.h"
#include "LogCapture.h"
#include "VimoWaterMark.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "system/camera_metadata.h"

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
    Image(uint32_t format, uint32_t width, uint32_t height, uint32_t stride = 0, uint32_t scanline = 0,
          int64_t planeGap = -1, uint32_t chromaStride = 0) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = width;
        spec.height = height;
        spec.rowStride = stride;
        spec.scanline = scanline;
        spec.planeGap = planeGap;
        spec.chromaRowStride = chromaStride;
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
    uint32_t bpp() const { return isP010(planes_.format) || planes_.format == 32 ? 2 : 1; }
    bool hasChroma() const { return planes_.planes[1].data != nullptr && planes_.format != 32; }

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
        for (uint32_t y = 0; hasChroma() && y < height() / 2; ++y)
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

// The slogan's YUV of an RGBA pixel as the host converts bitmaps (integer BT.601 limited range).
inline int sloganY(const uint8_t* p) { return ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16; }
inline int sloganU(const uint8_t* p) { return ((-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) >> 8) + 128; }
inline int sloganV(const uint8_t* p) { return ((112 * p[0] - 94 * p[1] - 18 * p[2] + 128) >> 8) + 128; }
inline int mixOf(int s, int d, int a) { return (a * s + (255 - a) * d + 127) / 255; }

// What a picture must hold after slogans (RGBA w x h, rows 4w) are blended into it, one after
// the other: per pixel luma, per 2x2 block chroma with the block's top-left alpha; everything
// else as it was. Samples are 8-bit, or 10-bit for P010 (slogan values x 4).
class ExpectedPicture {
public:
    explicit ExpectedPicture(Image& from)
        : w_(int(from.width())), h_(int(from.height())), p010_(isP010(from.planes().format)),
          uFirst_(from.planes().format != 17) {
        for (int r = 0; r < h_; ++r)
            for (int c = 0; c < w_; ++c) luma_.push_back(from.at(0, uint32_t(c), uint32_t(r)));
        for (int r = 0; r < h_ / 2; ++r)
            for (int c = 0; c < w_ / 2 * 2; ++c) chroma_.push_back(from.at(1, uint32_t(c), uint32_t(r)));
    }
    void blend(const uint8_t* rgba, int w, int h, int x, int y) {
        const int scale = p010_ ? 4 : 1;
        for (int r = std::max(y, 0); r < std::min(y + h, h_); ++r)
            for (int c = std::max(x, 0); c < std::min(x + w, w_); ++c) {
                const uint8_t* px = rgba + (size_t(r - y) * w + size_t(c - x)) * 4;
                int& d = luma_[size_t(r) * w_ + c];
                d = mixOf(sloganY(px) * scale, d, px[3]);
            }
        const int cw = w_ / 2 * 2;
        for (int r = 0; r < h_ / 2; ++r)
            for (int c = 0; c < w_ / 2; ++c) {
                const int sx = 2 * c - x, sy = 2 * r - y, pair = sx / 2 * 2;
                if (sx < 0 || sx >= w || sy < 0 || sy >= h || pair + 1 >= w) continue;
                const uint8_t* at = rgba + (size_t(sy) * w + size_t(sx)) * 4;
                const uint8_t* src = rgba + (size_t(sy / 2 * 2) * w + size_t(pair)) * 4;
                int& u = chroma_[size_t(r) * cw + 2 * c + (uFirst_ ? 0 : 1)];
                int& v = chroma_[size_t(r) * cw + 2 * c + (uFirst_ ? 1 : 0)];
                u = mixOf(sloganU(src) * scale, u, at[3]);
                v = mixOf(sloganV(src) * scale, v, at[3]);
            }
    }
    // Every image sample of after equals the expectation (stops at the first difference).
    void check(Image& after, const std::string& what) const {
        ASSERT_EQ(uint32_t(w_), after.width()) << what;
        ASSERT_EQ(uint32_t(h_), after.height()) << what;
        for (int r = 0; r < h_; ++r)
            for (int c = 0; c < w_; ++c)
                ASSERT_EQ(luma_[size_t(r) * w_ + c], after.at(0, uint32_t(c), uint32_t(r))) << what << " luma " << c << "," << r;
        const int cw = w_ / 2 * 2;
        for (int r = 0; r < h_ / 2; ++r)
            for (int c = 0; c < cw; ++c)
                ASSERT_EQ(chroma_[size_t(r) * cw + c], after.at(1, uint32_t(c), uint32_t(r))) << what << " chroma " << c << "," << r;
    }

private:
    int w_, h_;
    bool p010_, uFirst_;
    std::vector<int> luma_, chroma_;
};

// A copy of a buffer's image rows in an image of the same geometry.
inline std::unique_ptr<Image> snapshot(void* handle) {
    Image src(handle, false);
    auto copy = std::make_unique<Image>(src.planes().format, src.width(), src.height());
    for (uint32_t r = 0; r < src.height(); ++r) std::memcpy(copy->row(0, r), src.row(0, r), src.width() * src.bpp());
    for (uint32_t r = 0; r < src.height() / 2; ++r)
        std::memcpy(copy->row(1, r), src.row(1, r), src.width() / 2 * 2 * src.bpp());
    return copy;
}

// Bytes of an RGBA bitmap block.
inline const uint8_t* bitmapBytes(uint64_t bitmap) { return reinterpret_cast<const uint8_t*>(uintptr_t(bitmap)); }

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
        DizWatermarkApp::reset();
        before_ = DIZMemTrace::outstanding();
        memErrors_ = DIZMemTrace::errorCount();
        bufferErrors_ = DizHostBuffers::errorCount();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    }

    void TearDown() override {
        DizWatermarkApp::reset();
        request.reset();
        android::waterMarkResetForTest();
        DizHostBuffers::setFormatSameAnswer(1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors_) << "frees of unknown or freed blocks";
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        dizfs::setDeviceRoot(savedRoot_);
        g_dizInterfaceLogInfo = savedLog_;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // The photo in input slot 0 (owned by the request) with its metadata; a pattern fills it.
    void* putPhoto(uint32_t format, uint32_t w, uint32_t h, int32_t orientation = 0, uint32_t stride = 0) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = w;
        spec.height = h;
        spec.rowStride = stride;
        void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
        {
            Image img(b, false);
            img.fillPattern(7);
        }
        request->dizInputBuff[0].imageBuffer = b;
        request->frameNum = 1;
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        add_camera_metadata_entry(plain, ANDROID_JPEG_ORIENTATION, &orientation, 1);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        free_camera_metadata(plain);
        return b;
    }
    void* photo() const { return request->dizInputBuff[0].imageBuffer; }

    // An Ultra HDR gain map (RGB) on the request, its bytes a pattern.
    buffer_info_t* putGainMap(uint32_t w, uint32_t h, uint32_t stride = 0) {
        if (stride == 0) stride = w * 3;
        auto* info = new android::UltraHDRInfo();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(android::UltraHDRInfo), __FILE__, __LINE__));
        info->pGainMap = new android::UltraHDRGainMap();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info->pGainMap, sizeof(android::UltraHDRGainMap), __FILE__, __LINE__));
        auto* map = new buffer_info_t();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(buffer_info_t), __FILE__, __LINE__));
        map->width = w;
        map->height = h;
        map->stride = stride;
        map->format = 3;
        auto* px = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(stride) * h, __FILE__, __LINE__));
        for (size_t i = 0; i < size_t(stride) * h; ++i) px[i] = uint8_t(1 + i % 251);
        map->data = px;
        info->pGainMap->pGainMapImage = map;
        request->pUltraHDRInfo = info;
        params().setValue("ultra_hdr_enable", "true");
        return map;
    }
    buffer_info_t* gainMap() const { return request->pUltraHDRInfo->pGainMap->pGainMapImage; }

    // A local-HDR mask (Y8) in the first (or second) slot of the request's local-HDR record.
    void* putMask(uint32_t w, uint32_t h, bool secondSlot = false, uint32_t recordedW = 0, uint32_t recordedH = 0) {
        auto* hdr = new android::LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(hdr, sizeof(android::LocalHDRData), __FILE__, __LINE__));
        hdr->valid = 1;
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_Y8;
        spec.width = w;
        spec.height = h;
        void* b = DizHostBuffers::create(spec, __FILE__, __LINE__);
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c) DizHostBuffers::planeRow(b, 0, r)[c] = uint8_t(1 + (r * 3 + c) % 200);
        (secondSlot ? hdr->hwBuffer64 : hdr->hwBuffer56) = b;
        hdr->maskWidth = int32_t(recordedW ? recordedW : w);
        hdr->maskHeight = int32_t(recordedH ? recordedH : h);
        request->pLocalHDRMeta = hdr;
        return b;
    }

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
