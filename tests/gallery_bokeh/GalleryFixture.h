// One gallery edit: a holder with an NV21 40 x 30 input (luma ramp) and output, both with padded
// rows, a depth map whose left half is near, a private device root; teardown unregisters and
// checks that every block, buffer and library handle went back.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DIZAppBitmaps.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZLibUtils.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "bokeh/VimvAridoInterface.h"
#include "bokeh/ipu/VimvAridoGallery.h"
#include "standin_root.h"


namespace gallerytest {

// The gallery's side-data keys, as the host builds them from their four parts.
inline std::string galleryKey(const char* phase, const char* name, const char* type) {
    return android::buildParamKey("back_blur", phase, name, type);
}
inline std::string depthDataKey() { return galleryKey("init", "depth_image_data", "BYTE_BASIC_ARRAY"); }
inline std::string linearMaskKey() { return galleryKey("init", "linear_mask_image_data", "BITMAP_OBJECT"); }
inline std::string spotlightKey() { return galleryKey("init", "spotlight_image_data", "BYTE_BASIC_ARRAY"); }
inline std::string maskResultKey() { return galleryKey("process", "linear_mask_result", "BITMAP_OBJECT"); }

// Both sides are even, as NV21 chroma needs. Their product, 1200, is the depth length and mask
// size that the tests expect in log and journal lines.
constexpr int kW = 40, kH = 30;
constexpr const char* kVendorLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kDualLib = "libTZAlgoCamCaptureDualPortrait";

// The ramp wraps at 256: (28, 1) gives 257 and so 1. Neighbouring rows differ by 5, so a row read
// at a wrong stride shows up in a comparison.
inline uint8_t lumaAt(int x, int y) { return uint8_t((x * 9 + y * 5) & 0xff); }

// Captured lines at any level whose message is text.
inline size_t linesAnyLevel(const std::vector<LogLine>& lines, const std::string& text) {
    // A line has one level, so the sum counts it once; tests use this when the text matters and
    // the level does not.
    size_t n = 0;
    for (const char* level : {"ERROR", "WARN", "INFO", "DEBUG", "VERBOSE"}) n += linesAt(lines, level, text);
    return n;
}

// Captured lines whose message matches pattern as a whole (for lines with addresses).
inline size_t linesMatching(const std::vector<LogLine>& lines, const std::string& pattern) {
    // The whole message has to match, so brackets and other special characters in the pattern must
    // be escaped.
    const std::regex re(pattern);
    return countMessages(lines, "", [&](const std::string& m) { return std::regex_match(m, re); });
}

// SetUp takes its memory baselines before it makes the buffers, and TearDown gives everything back
// before it compares. Whatever a test allocates and leaves behind therefore fails that same test.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // The bit is added to the mask at levels 0 to 3, so other bits stay set. Tests that count
        // log lines depend on this module being enabled.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_BOKEH.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::nativeMemTotal();
        DizAppBitmaps::clear();
        holder = std::make_shared<android::DIZParamsHolder>();
        input = buffer(true);
        output = buffer(false);
        // The tightly packed map has no row padding: columns 0 to 19 hold 200 and columns 20 to 39
        // hold 20.
        depth.assign(size_t(kW) * kH, 20);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW / 2; ++x) depth[size_t(y) * kW + x] = 200;
        set("input_image_data", address(input));
        set("output_image_addr", address(output));
        set("depth_image_width", kW);
        set("depth_image_height", kH);
        set("depth_image_length", kW * kH);
        set(depthDataKey(), address(depth.data()));
        for (const char* k : {"input_image_width", "output_image_width"}) set(k, kW);
        for (const char* k : {"input_image_height", "output_image_height"}) set(k, kH);
    }
    void TearDown() override {
        // Runs while the holder still carries the context text and the buffer addresses. Tests
        // that have already unregistered cause a second call here, so unregister must accept a
        // holder whose context is gone.
        android::ipuBokehUnregister(holder);
        const std::string context = holder->getValue("vbokeh_struct");
        EXPECT_TRUE(context.empty() || context == "0") << context;
        EXPECT_EQ(standin_handle_count(kVendorLib), 0);
        // The holder, the bitmaps and both buffers have to go before the counts are compared
        // below, or they would be reported as leaks.
        holder.reset();
        DizAppBitmaps::clear();
        DIZMemTrace::HardwareBuff::release(input);
        DIZMemTrace::HardwareBuff::release(output);
        property_set("persist.camera.bokeh.selectc", "");
        g_PropEnableFlag = false;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), nativeBefore) << DIZMemTrace::report();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        // The log settings are a process-wide global; restoring them keeps this fixture's mask out
        // of later tests.
        g_dizInterfaceLogInfo = saved;
    }

    // Asks for rows of 48 bytes and 32 lines for a 40 x 30 image, so code that confuses width with
    // stride gives wrong pixels. Without the ramp the content stays as created. Checks are EXPECT,
    // because ASSERT can only be used in functions returning void.
    static void* buffer(bool ramp) {
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = kW;
        spec.height = kH;
        spec.rowStride = kW + 8;  // padded rows and rows past the height
        spec.scanline = kH + 2;
        void* b = DizHostBuffers::create(spec);
        EXPECT_NE(b, nullptr);
        if (!ramp || b == nullptr) return b;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(b, v, 51, -1), 0);
        for (int r = 0; r < kH; ++r)
            for (int x = 0; x < kW; ++x)
                static_cast<uint8_t*>(v.planes[0].data)[r * v.planes[0].rowStride + x] = lumaAt(x, r);
        camDizBufferUnlock(b, 0);
        return b;
    }
    // Packs the visible luma into kW * kH bytes and drops the row padding, so results compare
    // directly with planes computed at stride kW.
    static std::vector<uint8_t> luma(void* b) {
        std::vector<uint8_t> y;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(b, v, 51, -1), 0);
        for (int r = 0; r < kH; ++r) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride;
            y.insert(y.end(), row, row + kW);
        }
        camDizBufferUnlock(b, 0);
        return y;
    }
    static std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
    void set(const std::string& key, const std::string& value) { holder->setValue(key, value); }
    void set(const std::string& key, int value) { holder->setValue(key, std::to_string(value)); }
    // A gray linear-mask bitmap (rows of stride bytes, value x + y inside the width).
    long maskBitmap(int w, int h, int stride) {
        // Padding bytes are 0xee (238), while x + y reaches only 68 in a 40 x 30 mask, so padding
        // taken for pixels stands out.
        std::vector<uint8_t> bytes(size_t(stride) * h, 0xee);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bytes[size_t(y) * stride + x] = uint8_t(x + y);
        const long id = DizAppBitmaps::add(uint32_t(w), uint32_t(h), 1, uint32_t(stride), bytes);
        set(linearMaskKey(), std::to_string(id));
        // The id lets a test tell the result bitmap from the one it passed in.
        return id;
    }
    // Keeps the journal lines that start with prefix, in call order; an empty prefix keeps them
    // all.
    static std::vector<std::string> calls(const char* lib, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : standintest::journal(lib))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    DIZInterfaceLogInfo saved;
    std::unique_ptr<StandinRoot> root;
    std::shared_ptr<android::DIZParamsHolder> holder;
    void* input = nullptr;
    void* output = nullptr;
    // The holder knows this map only by its address as text, so the vector must not be resized or
    // reassigned after SetUp.
    std::vector<uint8_t> depth;
    decltype(DIZMemTrace::outstanding().count) hwBefore = 0;
    int64_t nativeBefore = 0;
};

}  // namespace gallerytest
