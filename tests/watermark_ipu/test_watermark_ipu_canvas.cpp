// Gallery-edit frame canvas: when a canvas is made, its background kinds, the photo pasted
// byte-exact, the colour card, the gain map extended and handed back as a bitmap, the canvas
// replacing the output only when it was drawn whole, and nothing left allocated.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZAppBitmaps.h"
#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "StandinJournal.h"
#include "WaterMarkUtils.h"
#include "ipu/VimoWaterMarkIPU.h"
#include "jpeg_fixture.h"
#include "standin_root.h"

namespace {

constexpr const char* kPhotoLib = "libwatermark_photo";
constexpr const char* kColorLib = "libColorMark";
constexpr uint32_t kP010 = 54;

// Two format values count as P010; any other, such as 17 or 35, is handled as one byte per sample.
// Both helpers below depend on this choice.
bool isP010(uint32_t f) { return f == 54 || f == 0x7FA30C0A; }

// A sample of a plane: a byte, or a 16-bit value for P010.
int sample(void* buffer, uint32_t format, int plane, uint32_t x, uint32_t y) {
    // The row start comes from planeRow and not from a width times y, so rows with padding are
    // read at the right place.
    const uint8_t* row = DizHostBuffers::planeRow(buffer, plane, y);
    if (!isP010(format)) return row[x];
    uint16_t v;
    // x counts samples, so the byte offset doubles, and memcpy avoids reading a 16-bit value
    // through a byte pointer. The value is used as stored, without a shift, so the P010 levels
    // expected in the tests run up to 1023.
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

void setSample(void* buffer, uint32_t format, int plane, uint32_t x, uint32_t y, int v) {
    uint8_t* row = DizHostBuffers::planeRow(buffer, plane, y);
    if (!isP010(format)) {
        // The cast keeps the low eight bits, so a caller must stay within 0 to 255 for one-byte
        // formats; 256 would be stored as 0.
        row[x] = uint8_t(v);
        return;
    }
    const uint16_t s = uint16_t(v);
    std::memcpy(row + 2 * x, &s, 2);
}

class WatermarkIpuCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings are global to the process. They are saved before being changed and put
        // back at the end of TearDown, so later tests start from the same state.
        savedLog_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 2; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_WATERMARK.id | diztag::LOGIC.id;
        // The counter is not reset between tests, so TearDown compares with this starting value
        // and not with zero.
        memErrors_ = DIZMemTrace::errorCount();
        dizfs::setDeviceRoot(root_.root());
        DizAppBitmaps::clear();
        // Counted before the holder exists and before registration, so whatever those two allocate
        // must also be given back when TearDown compares.
        before_ = DIZMemTrace::outstanding().count;
        holder_ = std::make_shared<android::DIZParamsHolder>();
        set("jni_callback_env", "env:1");
        // A fatal failure here skips the test body but TearDown still runs, with in_ and out_
        // null, which is why it checks both.
        ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    }
    void TearDown() override {
        // Unregister works on the holder, so it has to come before the reset below.
        EXPECT_EQ(android::ipuWatermarkUnregister(holder_), 0);
        // A test that stopped at a failed ASSERT may have left an allocation fault armed; it is
        // cleared here so that it cannot reach the next test.
        DIZMemTrace::clearFaults();
        // The host's output, the canvas when it replaced it.
        if (out_ != nullptr) DIZMemTrace::HardwareBuff::release(output());
        // Tests that loop over cases release their buffers themselves and set both pointers to
        // null, so nothing is released twice here.
        if (in_ != nullptr) DIZMemTrace::HardwareBuff::release(in_);
        holder_.reset();
        DizAppBitmaps::clear();
        // Canvas, extended map, colour selector and its records: nothing outstanding.
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kColorLib), 0);
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors_) << "frees of unknown or freed blocks";
        g_dizInterfaceLogInfo = savedLog_;
    }

    static std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
    void set(const std::string& k, const std::string& v) { holder_->setValue(k, v); }
    // The address is read from the holder at every call, because processing may have put the
    // canvas there in place of out_. Cleanup releases this address alone, so the final count only
    // matches if the replaced output was given back during processing.
    void* output() const { return reinterpret_cast<void*>(holder_->get<long>("output_image_addr", 0)); }

    // Input and output of w x h (rows of stride bytes, 0 for the default); the input holds a
    // pattern that differs in every sample of a row.
    void photo(uint32_t format, uint32_t w, uint32_t h, uint32_t stride = 0) {
        // Format and size are remembered because flatPhoto and expectFramed rely on them; call
        // photo before either.
        format_ = format;
        pw_ = w;
        ph_ = h;
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = w;
        spec.height = h;
        spec.rowStride = stride;
        in_ = DizHostBuffers::create(spec, "test", 1);
        out_ = DizHostBuffers::create(spec, "test", 2);
        ASSERT_NE(in_, nullptr);
        ASSERT_NE(out_, nullptr);
        // The pattern wraps at the top of the sample range, so no stored value is cut off: 1024
        // levels for P010, 256 otherwise.
        const int top = isP010(format) ? 1024 : 256;
        // Neighbouring columns differ by 7 and rows by 13, so a paste that is off by one shows up.
        // Sample (3, 2) holds 21 + 26 + 1 = 48.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) setSample(in_, format, 0, x, y, int(x * 7 + y * 13 + 1) % top);
        // The chroma plane has half the rows but still w samples in a row, since the two chroma
        // values of a pair lie side by side.
        for (uint32_t y = 0; y < h / 2; ++y)
            for (uint32_t x = 0; x < w; ++x) setSample(in_, format, 1, x, y, int(x * 5 + y * 11 + 3) % top);
        set("input_image_data", address(in_));
        set("output_image_addr", address(out_));
    }
    // Overwrites the input's pattern with one level per plane. The chroma level goes to both
    // samples of a pair, so their order does not matter.
    void flatPhoto(int luma, int chroma) {
        for (uint32_t y = 0; y < ph_; ++y)
            for (uint32_t x = 0; x < pw_; ++x) setSample(in_, format_, 0, x, y, luma);
        for (uint32_t y = 0; y < ph_ / 2; ++y)
            for (uint32_t x = 0; x < pw_; ++x) setSample(in_, format_, 1, x, y, chroma);
    }
    // Also switches the canvas on. The keys stay in the holder from one case of a loop to the
    // next, so every case that wants another place or size has to set them again.
    void canvas(int w, int h, int x, int y) {
        set("watermark_makeup_enable", "1");
        set("watermark_makeup_width", std::to_string(w));
        set("watermark_makeup_height", std::to_string(h));
        set("watermark_makeup_x", std::to_string(x));
        set("watermark_makeup_y", std::to_string(y));
    }
    // After a replacement out_ may point to a released buffer; it is compared here as an address
    // and must not be read.
    bool replaced() const { return output() != out_; }
    // The photo's samples at (x, y) of the output and fill elsewhere (luma, then chroma pair).
    void expectFramed(uint32_t x, uint32_t y, int fillY, int fillC0, int fillC1) {
        void* c = output();
        DizBufferDesc d;
        // A fatal failure leaves this helper but not the test that called it.
        ASSERT_EQ(camDizBufferDesc(c, &d), 0);
        // Both planes share this count, and checking stops at five mismatches so that a misplaced
        // photo does not flood the report.
        int bad = 0;
        for (uint32_t r = 0; r < d.height && bad < 5; ++r)
            for (uint32_t k = 0; k < d.width && bad < 5; ++k) {
                // The photo's area excludes its right and bottom ends: a 16x12 photo at (6, 4)
                // covers columns 6 to 21 and rows 4 to 15.
                const bool in = k >= x && k < x + pw_ && r >= y && r < y + ph_;
                const int want = in ? sample(in_, format_, 0, k - x, r - y) : fillY;
                if (sample(c, format_, 0, k, r) != want) ++bad, ADD_FAILURE() << "luma " << k << "," << r;
            }
        for (uint32_t r = 0; r < d.height / 2 && bad < 5; ++r)
            for (uint32_t k = 0; k < d.width && bad < 5; ++k) {
                // Rows are halved but columns are not, as a chroma row holds w samples. An odd y
                // rounds down: with y = 5 and 12 photo rows, chroma rows 2 to 7 hold the photo. x
                // should be even so that pasted pairs line up with the fill's pairs.
                const bool in = k >= x && k < x + pw_ && r >= y / 2 && r < y / 2 + ph_ / 2;
                const int want = in ? sample(in_, format_, 1, k - x, r - y / 2) : (k % 2 == 0 ? fillC0 : fillC1);
                if (sample(c, format_, 1, k, r) != want) ++bad, ADD_FAILURE() << "chroma " << k << "," << r;
            }
    }
    // A gain map of w x h 4-byte pixels, each pixel's bytes from its place.
    void gainMap(int w, int h) {
        // The holder is given the address of this vector's storage, so the address is set after
        // the resize, and map_ must not be resized again until processing is over.
        map_.resize(size_t(w) * h * 4);
        // The i / 4000 part grows by one per row of a map 1000 pixels wide. For an 8x6 map of 192
        // bytes it stays 0.
        for (size_t i = 0; i < map_.size(); ++i) map_[i] = uint8_t(i * 7 + i / 4000);
        set("input_gainmap_data", address(map_.data()));
        set("input_gainmap_width", std::to_string(w));
        set("input_gainmap_height", std::to_string(h));
    }
    // A missing key reads as 0, which stands for no bitmap.
    long handedBack() { return holder_->get<long>("output_gainmap_obj", 0); }

    StandinRoot root_;
    standintest::KeptLog log_;
    std::shared_ptr<android::DIZParamsHolder> holder_;
    void* in_ = nullptr;
    void* out_ = nullptr;
    uint32_t format_ = 17, pw_ = 0, ph_ = 0;
    std::vector<uint8_t> map_;
    size_t before_ = 0, memErrors_ = 0;
    DIZInterfaceLogInfo savedLog_;
};

// A width, height and place are not enough to get a canvas; an enable key is needed too. The
// canvas() helper is not used because it would set watermark_makeup_enable, while these cases test
// the AI master key alone.
TEST_F(WatermarkIpuCanvas, MadeOnlyWhenAskedAndFilledPlainWithoutABackgroundType) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        bool made;
        int fillY;
        bool placed = true;  // "watermark_makeup_x" and "_y" given; else the photo goes to (0, 0)
    };
    const Case cases[] = {
        {"nothing asked", {}, false, 0},
        {"AI master, no place", {{"ai_master_watermark_enable", "1"}}, true, 255, false},
        {"AI master, background -1", {{"ai_master_watermark_enable", "1"}, {"watermark_background_type", "-1"}}, false, 0},
        {"AI master, no background type", {{"ai_master_watermark_enable", "1"}}, true, 255},
        {"AI master, black",
         {{"ai_master_watermark_enable", "1"}, {"watermark_color_use_black_background", "true"}},
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        photo(17, 16, 12);
        set("watermark_makeup_width", "24");
        set("watermark_makeup_height", "20");
        // The holder is shared by all cases, so a place left by the case before must be removed,
        // or the photo would not land at (0, 0).
        if (c.placed) {
            set("watermark_makeup_x", "4");
            set("watermark_makeup_y", "6");
        } else {
            holder_->removeValue("watermark_makeup_x");
            holder_->removeValue("watermark_makeup_y");
        }
        for (const auto& [k, v] : c.keys) set(k, v);
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        EXPECT_EQ(replaced(), c.made);
        // getValue gives an empty string for a key that is absent, so this also checks that the
        // update key is not set when no canvas is made.
        EXPECT_EQ(holder_->getValue("output_image_update"), c.made ? "1" : "");
        if (c.made) {
            EXPECT_EQ(holder_->getValue("output_image_width"), "24");
            EXPECT_EQ(holder_->getValue("output_image_height"), "20");
            expectFramed(c.placed ? 4 : 0, c.placed ? 6 : 0, c.fillY, 128, 128);
        }
        // One release fits both outcomes, as output() is the canvas or the untouched output.
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
        // Without this the next case would inherit the enable and background keys, or find result
        // keys it did not produce.
        for (const char* k : {"output_image_update", "output_image_width", "output_image_height",
                              "ai_master_watermark_enable", "watermark_background_type",
                              "watermark_color_use_black_background"})
            holder_->removeValue(k);
    }
}

TEST_F(WatermarkIpuCanvas, PhotoPastedByteExactAtItsRowStrides) {
    struct Case {
        const char* name;
        uint32_t format, stride, x, y;
        int fillY, fillC;
    };
    // Padded photo rows: a paste that steps rows by another stride lands elsewhere.
    const Case cases[] = {
        {"NV21", 17, 40, 6, 4, 255, 128},
        {"NV21 odd row", 17, 40, 6, 5, 255, 128},
        {"NV12", 35, 0, 2, 8, 255, 128},
        {"P010", kP010, 48, 6, 4, 1023, 512},
        {"P010 QC", 0x7FA30C0A, 0, 4, 2, 1023, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stride of 40 leaves 24 bytes of padding after 16 one-byte samples; 48 leaves 16 bytes
        // after the 32 bytes of a P010 row. Stride 0 covers the default layout.
        photo(c.format, 16, 12, c.stride);
        canvas(28, 22, int(c.x), int(c.y));
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        ASSERT_TRUE(replaced());
        expectFramed(c.x, c.y, c.fillY, c.fillC, c.fillC);
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
        holder_->removeValue("output_image_update");
    }
}

TEST_F(WatermarkIpuCanvas, ColourTextureAndBlurredBackgrounds) {
    const std::string dir = root_.root() + "/sdcard/Android/data/com.tavro.camera";
    StandinRoot::mkdirs(dir);
    const std::vector<uint8_t> jpeg = wmtest::encodeJpeg(64, 48, 2);
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before the library opens it.
    std::ofstream(dir + "/bg.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    struct Case {
        const char* name;
        uint32_t format;
        const char* type;
        const char* value;  // colour text or texture path
        // -1: not a single value; else the frame's luma, then the first and second chroma samples.
        int fillY, fillC0, fillC1;
    };
    // P010 luma is scaled with integer division, 58 * 1023 / 255 = 232, while chroma is multiplied
    // by 4, giving 596 and 436. Its pair keeps the NV12 order, 149 before 109.
    const Case cases[] = {
        // #204060 in full-range BT.601: (58, 149, 109); NV21 keeps V first.
        {"colour NV21", 17, "0", "#204060", 58, 109, 149},
        {"colour NV12", 35, "0", "#204060", 58, 149, 109},
        {"colour P010", kP010, "0", "#204060", 58 * 1023 / 255, 149 * 4, 109 * 4},
        // The new buffer's content stays around the photo.
        {"missing texture", 17, "1", "/sdcard/Android/data/com.tavro.camera/none.jpg", 0, 0, 0},
        {"texture", 17, "1", "/sdcard/Android/data/com.tavro.camera/bg.jpg", -1, -1, -1},
        {"blurred NV21", 17, "2", "", 100, 128, 128},
        {"blurred P010", kP010, "2", "", 400, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        photo(c.format, 32, 24);
        flatPhoto(isP010(c.format) ? 400 : 100, isP010(c.format) ? 512 : 128);
        // The three background keys that follow are set in every case, with an empty value where
        // one does not apply, so no colour or path is left from the case before.
        canvas(48, 40, 8, 10);
        set("watermark_background_type", c.type);
        set("watermark_background_color", c.type[0] == '0' ? c.value : "");
        set("watermark_background_path", c.type[0] == '1' ? c.value : "");
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        ASSERT_TRUE(replaced());
        const bool blurred = c.type[0] == '2';
        // Blurred cases also carry a level of 0 or more, but blurring may round, so they get a
        // tolerance below instead of this exact check.
        if (c.fillY >= 0 && !blurred) expectFramed(8, 10, c.fillY, c.fillC0, c.fillC1);
        // Every third row and fifth column is enough for a flat image; the odd column step visits
        // both samples of the chroma pairs. The P010 tolerance of 8 is four times the 8-bit one,
        // as are its levels.
        if (blurred) {
            // A flat photo blurs into the same level in its own sample range.
            for (uint32_t p : {0u, 1u})
                for (uint32_t r = 0; r < (p == 0 ? 40u : 20u); r += 3)
                    for (uint32_t k = 0; k < 48; k += 5)
                        EXPECT_NEAR(sample(output(), c.format, int(p), k, r), p == 0 ? c.fillY : c.fillC0,
                                    isP010(c.format) ? 8 : 2)
                            << p << ": " << k << "," << r;
        }
        // The photo covers columns 8 to 39 and rows 10 to 33, so both points compared, (1, 1) and
        // (40, 30), lie in the frame. The flat photo cannot make them differ.
        if (c.fillY < 0) {
            // The texture's pattern, not a plain fill, in the frame.
            EXPECT_NE(sample(output(), c.format, 0, 1, 1), sample(output(), c.format, 0, 40, 30));
            EXPECT_TRUE(log_.has("crop rect"));
        }
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
    }
}

// A canvas that cannot be made is not an error to the caller: processing still returns 0, leaves
// the three result keys unset and draws the slogan on the original output.
TEST_F(WatermarkIpuCanvas, TheOutputStaysWhenTheCanvasCannotBeMadeWhole) {
    struct Case {
        const char* name;
        int w, h, x, y;
        const char* failNamed;
        const char* line;
        const char* absent = nullptr;  // a size key left out: 0
    };
    // The log prints width, x, height, so "0x20" is 0 by 20 and not a hexadecimal number. In the
    // case that leaves the canvas, the 16-wide photo at column 10 would end at 26 on a canvas 24
    // wide.
    const Case cases[] = {
        {"allocation fails", 24, 20, 0, 0, "watermark_canvas", "cannot be allocated, the output is kept"},
        {"no width", 24, 20, 0, 0, "", "canvas 0x20 is more than 2 times the photo 16x12 or empty, refused",
         "watermark_makeup_width"},
        {"no height", 24, 20, 0, 0, "", "canvas 24x0 is more than 2 times the photo 16x12 or empty, refused",
         "watermark_makeup_height"},
        {"photo larger than the canvas", 12, 20, 0, 0, "",
         "Buffer Size err, inputBufferPlanes (16, 12), bgBufferPlanes (12, 20)"},
        {"photo leaves the canvas", 24, 20, 10, 0, "", "leaves the canvas"},
        {"canvas side refused", 24, -2, 0, 0, "", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        photo(17, 16, 12);
        canvas(c.w, c.h, c.x, c.y);
        // Removed after canvas() has set both sizes, so exactly one is absent.
        if (c.absent != nullptr) holder_->removeValue(c.absent);
        set("watermark_width", "4");
        set("watermark_height", "2");
        set("watermark_border_x", "1");
        set("watermark_border_y", "1");
        set("watermark_refwidth", "16");
        // Two rows of four white, opaque pixels, 16 bytes each. With a border of 1 on a 12-row
        // output the slogan covers rows 9 and 10, so (1, 9) is its top left sample, and white has
        // a luma of 235.
        const long id = DizAppBitmaps::add(4, 2, 1, 16, std::vector<uint8_t>(32, 255));
        set("watermark:process:slogan_buff:BITMAP_OBJECT", std::to_string(id));
        // Armed after the photo's buffers and the bitmap exist, and cleared straight after
        // processing, so the fault can strike nothing but the call under test.
        DIZMemTrace::failAllocationsNamed(c.failNamed);
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        DIZMemTrace::clearFaults();
        EXPECT_TRUE(log_.has(c.line));
        EXPECT_FALSE(replaced());
        for (const char* k : {"output_image_update", "output_image_width", "output_image_height"})
            EXPECT_FALSE(holder_->hasValue(k)) << k;
        // The slogan is drawn on the kept output.
        EXPECT_EQ(sample(out_, 17, 0, 1, 9), 235);
        DIZMemTrace::HardwareBuff::release(out_);
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
    }
}

TEST_F(WatermarkIpuCanvas, GainMapExtendedWithFilledRowsAndColumns) {
    // The photo at (0, 200) of a 4000 x 3400 canvas; its 1000 x 750 map gets 50 rows above and below.
    photo(17, 4000, 3000);
    // One map pixel stands for four photo pixels, so the offset of 200 becomes 50 rows and the
    // height of 3400 becomes 850.
    canvas(4000, 3400, 0, 200);
    gainMap(1000, 750);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    ASSERT_TRUE(replaced());
    const long id = handedBack();
    ASSERT_NE(id, 0);
    buffer_info_t info;
    ASSERT_TRUE(DIZDataUtils::getAppBitmap(id, info, "env:1"));
    EXPECT_EQ(info.width, 1000u);
    EXPECT_EQ(info.height, 850u);
    const std::vector<uint8_t> got = DizAppBitmaps::bytes(id);
    // Added pixels have 255 in the fourth byte, so memory that was merely zeroed does not pass.
    const uint8_t fill[4] = {0, 0, 0, 255};
    // Rows 49 and 800 border the map, which fills rows 50 to 799; rows 0 and 849 are the outer
    // edges.
    for (uint32_t r : {0u, 49u, 800u, 849u})
        for (uint32_t k : {0u, 999u}) EXPECT_EQ(std::memcmp(&got[(size_t(r) * 1000 + k) * 4], fill, 4), 0) << r;
    // Map and extended map are equally wide here, so the 750 rows form one block starting at byte
    // 50 * 4000 and can be compared in one go.
    EXPECT_EQ(std::memcmp(&got[size_t(50) * 4000], map_.data(), map_.size()), 0);
    EXPECT_EQ(DizAppBitmaps::envs().back(), "env:1");
}

TEST_F(WatermarkIpuCanvas, GainMapPlacedAtItsScaledColumnAndRow) {
    // Scale 1/4: the 8 x 6 map of a 32 x 24 photo at (8, 4) of 48 x 40 goes to (2, 1) of 12 x 10.
    photo(17, 32, 24);
    canvas(48, 40, 8, 4);
    gainMap(8, 6);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    const std::vector<uint8_t> got = DizAppBitmaps::bytes(handedBack());
    // Must be fatal, because the loop below indexes all 480 bytes.
    ASSERT_EQ(got.size(), size_t(12) * 10 * 4);
    for (uint32_t r = 0; r < 10; ++r)
        for (uint32_t k = 0; k < 12; ++k) {
            const bool in = k >= 2 && k < 10 && r >= 1 && r < 7;
            const uint8_t fill[4] = {0, 0, 0, 255};
            // The source steps by 8 pixels per row and the result by 12, so this catches a copy
            // that treats the map as one block, which the test above cannot.
            const uint8_t* want = in ? &map_[(size_t(r - 1) * 8 + (k - 2)) * 4] : fill;
            EXPECT_EQ(std::memcmp(&got[(size_t(r) * 12 + k) * 4], want, 4), 0) << k << "," << r;
        }
}

// A map without its address, width or height is not handed back.
TEST_F(WatermarkIpuCanvas, GainMapWithAKeyMissingIsNotHandedBack) {
    for (const char* key : {"input_gainmap_data", "input_gainmap_width", "input_gainmap_height"}) {
        SCOPED_TRACE(key);
        photo(17, 32, 24);
        canvas(48, 40, 8, 4);
        gainMap(8, 6);
        // gainMap sets all three keys anew in each round, so exactly one is missing here. The
        // canvas must still replace the output.
        holder_->removeValue(key);
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        ASSERT_TRUE(replaced());
        EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
    }
}

// An extended map that cannot be allocated: no map is handed back.
TEST_F(WatermarkIpuCanvas, ExtendedGainMapWithoutMemory) {
    photo(17, 32, 24);
    canvas(48, 40, 8, 4);
    gainMap(8, 6);
    // This hits the first Native allocation after this line. If processing made another one
    // earlier, that one would fail instead and the log line expected below would not appear.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);  // the extended map's block
    android::ipuWatermarkProcess(holder_);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.at("ERROR", "DIZ_MEM_MALLOC extended gainmap failed!"), 1u);
    EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
}

// Scale 512: the 48 x 40 canvas would need a map wider than any side taken.
TEST_F(WatermarkIpuCanvas, ExtendedGainMapTooLargeIsRefused) {
    photo(17, 32, 24);
    canvas(48, 40, 8, 4);
    // The scale follows from the widths alone, 16384 / 32 = 512, so one row is enough to reach the
    // limit without a huge map: 48 * 512 = 24576 and 40 * 512 = 20480.
    gainMap(16384, 1);
    android::ipuWatermarkProcess(holder_);
    EXPECT_EQ(log_.at("ERROR", "extended gain map 24576x20480 refused"), 1u);
    EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
}

// When canvas and photo have the same size there is nothing to add, so the bytes handed back must
// equal the map received.
TEST_F(WatermarkIpuCanvas, EqualCanvasHandsTheReceivedMapBackAndDumps) {
    photo(17, 32, 24);
    canvas(32, 24, 0, 0);
    gainMap(8, 6);
    set("dump_type", "3");
    set("dump_path", "/data/vendor/camera_dump/");
    // The directory is made up front; directory_iterator below throws if it does not exist.
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump");
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_TRUE(log_.has("No Need to DIZ_MEM_MALLOC a New Gainmap !"));
    EXPECT_EQ(DizAppBitmaps::bytes(handedBack()), map_);
    bool dumped = false;
    const std::string dir = root_.root() + "/data/vendor/camera_dump";
    // Only the start of the name is compared, as the rest is not fixed by this test. The file must
    // hold the bare map, 8 * 6 * 4 = 192 bytes.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        dumped |= e.path().filename().string().rfind("watermark_extend_gainmap_8x6_", 0) == 0 &&
                  std::filesystem::file_size(e.path()) == map_.size();
    EXPECT_TRUE(dumped);
}

TEST_F(WatermarkIpuCanvas, HandBackCopiesOnlyWhatTheMapHolds) {
    // The application makes a larger bitmap than asked: only the map's rows are copied.
    std::vector<uint8_t> map(size_t(3) * 2 * 4, 0x5A);
    // The block is freed before the bitmap is read, which shows that setOutputGaimMap copies the
    // pixels and leaves the caller to free them.
    auto* pixels = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(map.size()));
    std::memcpy(pixels, map.data(), map.size());
    DizAppBitmaps::createLarger(2);
    android::setOutputGaimMap(holder_, pixels, 3, 2);
    DIZMemTrace::Native::free(pixels);
    const std::vector<uint8_t> got = DizAppBitmaps::bytes(handedBack());
    // Asked for 3x2, the application makes 5x4, so a bitmap row is 20 bytes. The map's 12-byte
    // rows must land at bytes 0 and 20, with the rest left at 0.
    ASSERT_EQ(got.size(), size_t(5) * 4 * 4);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t b = 0; b < 20; ++b) EXPECT_EQ(got[r * 20 + b], r < 2 && b < 12 ? 0x5A : 0) << r << "," << b;
    // A bitmap that cannot be made leaves the key unset.
    holder_->removeValue("output_gainmap_obj");
    DizAppBitmaps::failCreate(true);
    android::setOutputGaimMap(holder_, map.data(), 3, 2);
    EXPECT_TRUE(log_.has("createAppBitmap failed!"));
    EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
    // One made but not to be had back.
    DizAppBitmaps::failCreate(false);
    // The bitmap is created but its details cannot be fetched, so no pixels can be copied and its
    // id must not be published.
    DizAppBitmaps::failNthGet(1);
    android::setOutputGaimMap(holder_, map.data(), 3, 2);
    DizAppBitmaps::failNthGet(0);
    EXPECT_EQ(log_.at("ERROR", "get result bitmap info failed!"), 1u);
    EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
}

// Losing the gain map does not undo the canvas: processing succeeds, the output is replaced and
// the map key alone is missing.
TEST_F(WatermarkIpuCanvas, FailedBitmapKeepsTheCanvasWithoutAGainMapKey) {
    photo(17, 32, 24);
    canvas(48, 40, 8, 4);
    gainMap(8, 6);
    DizAppBitmaps::failCreate(true);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_TRUE(replaced());
    EXPECT_FALSE(holder_->hasValue("output_gainmap_obj"));
}

TEST_F(WatermarkIpuCanvas, ColourCardOnTheFramedPhoto) {
    struct Case {
        const char* name;
        uint32_t format;
        const char* colors;
        int fillY, fillC;
    };
    const Case cases[] = {
        {"NV21", 17, "255 0 128 200", 255, 128},
        {"P010", kP010, "1023 0 512 200", 1023, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.writeControl(kColorLib, std::string(R"({"colors": ")") + c.colors + "\"}");
        photo(c.format, 32, 24);
        canvas(64, 48, 4, 4);
        set("watermark_color_enable", "true");
        set("watermark_color_x", "36");
        set("watermark_color_y", "4");
        set("watermark_color_radius", "6");
        set("watermark_color_count", "1");
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        ASSERT_TRUE(replaced());
        EXPECT_TRUE(log_.has("colorParam: Enable:1, useBlackBackground:0, (x,y):(36,4), type:0"));
        EXPECT_EQ(log_.at("INFO", "bigPlanes.format " + std::to_string(c.format)), 1u);  // the canvas's, no caller
        float rgb[1][4] = {};
        int yuv[1][4] = {};
        // The expected colour is parsed from the text given to the library, so the two cannot
        // drift apart.
        ASSERT_EQ(std::sscanf(c.colors, "%f %f %f %f", &rgb[0][0], &rgb[0][1], &rgb[0][2], &rgb[0][3]), 4);
        isP010(c.format) ? android::rgbColor2P010yuv(rgb, yuv, 1) : android::rgbColor2yuv(rgb, yuv, 1);
        // Disc centre (42, 38): bottom row 48 - 4 = 44, radius 6.
        EXPECT_EQ(sample(output(), c.format, 0, 42, 38), yuv[0][0]);
        // Photo and card do not overlap: the photo ends at column 35 and the disc begins at 36.
        // The point (1, 1) lies outside both.
        EXPECT_EQ(sample(output(), c.format, 0, 1, 1), c.fillY) << "plain frame";
        EXPECT_EQ(sample(output(), c.format, 0, 4, 4), sample(in_, c.format, 0, 0, 0)) << "photo pasted";
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
    }
    // A library that does not start: nothing drawn, the output kept.
    root_.writeControl(kColorLib, R"({"fail_init": -2})");
    // The colour keys set in the loop are still in the holder, so the card is asked for again.
    // These buffers are left for TearDown to release.
    photo(17, 32, 24);
    canvas(64, 48, 4, 4);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_TRUE(log_.has("load or init fail, ret 1"));
    EXPECT_TRUE(log_.has("canvas not drawn (ret 1), the output is kept"));
    EXPECT_FALSE(replaced());
}

TEST_F(WatermarkIpuCanvas, OneAndSixSlotsDrawnOnTheCanvas) {
    struct Case {
        const char* name;
        bool aiMaster;
        int draws;
        const char* unnamed = nullptr;  // a slot without its bitmap key: bitmap 0, not drawn
    };
    const Case cases[] = {
        {"one slot", false, 1}, {"six slots", true, 6}, {"six slots, one unnamed", true, 5, "slogan_buff_right"}};
    const char* const slots[] = {"slogan_buff", "slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom",
                                 "slogan_buff_overlay", "slogan_buff_background"};
    // The journal keeps the lines of earlier cases, so a case's draws are the running total less
    // this value: the totals are 1, 7 and 12.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.writeControl(kColorLib, R"({"colors": "16 32 48 100"})");
        photo(17, 32, 24);
        canvas(48, 40, 8, 4);
        gainMap(8, 6);
        set("watermark_color_enable", "1");
        set("watermark_color_x", "30");
        set("watermark_color_radius", "2");
        set("watermark_color_count", "1");
        set("ai_master_watermark_enable", c.aiMaster ? "1" : "0");
        set("watermark_width", "4");
        set("watermark_height", "2");
        set("watermark_border_x", "1");
        set("watermark_border_y", "1");
        set("watermark_refwidth", "48");
        // The second key is spelled with a capital Y. Each array has six entries, matching the six
        // slots.
        for (const char* k : {"watermark_border_x_array", "watermark_border_Y_array"}) set(k, "[1,1,1,1,1,1]");
        set("watermark_refwidth_array", "[48,48,48,48,48,48]");
        set("watermark_width_array", "[4,4,4,4,4,4]");
        set("watermark_height_array", "[2,2,2,2,2,2]");
        // All six bitmaps are registered even for the one-slot case, so its single draw shows that
        // the other slots are ignored.
        for (const char* s : slots) {
            const long id = DizAppBitmaps::add(4, 2, 1, 16, std::vector<uint8_t>(32, 255));
            set(std::string("watermark:process:") + s + ":BITMAP_OBJECT", std::to_string(id));
        }
        if (c.unnamed != nullptr) holder_->removeValue(std::string("watermark:process:") + c.unnamed + ":BITMAP_OBJECT");
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        ASSERT_TRUE(replaced());
        if (c.unnamed != nullptr) EXPECT_TRUE(log_.has("rgba2Nv21WithAlphaInfo: bitmap 0 cannot give 4x2"));
        int draws = 0;
        // rfind with position 0 tests whether the line starts with the text; the result adds 0 or
        // 1.
        for (const std::string& l : standintest::journal(kPhotoLib)) draws += l.rfind("processImage(", 0) == 0;
        EXPECT_EQ(draws - before, c.draws);
        before = draws;
        // The slogan sits on the canvas: 1 column in, 1 row above the canvas's bottom.
        EXPECT_EQ(sample(output(), 17, 0, 1, 37), 235);
        // The gain map is still extended when slogans and the card are drawn: at scale 1/4 the
        // 48x40 canvas gives 12x10 pixels.
        EXPECT_EQ(DizAppBitmaps::bytes(handedBack()).size(), size_t(12) * 10 * 4);
        DIZMemTrace::HardwareBuff::release(output());
        DIZMemTrace::HardwareBuff::release(in_);
        in_ = out_ = nullptr;
    }
}

}  // namespace
