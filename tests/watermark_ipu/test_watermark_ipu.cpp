// Gallery-edit watermark: the photo copied into the output, slogans drawn from application
// bitmaps one slot at a time, only this path's context used, everything released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DIZAppBitmaps.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "ipu/VimoWaterMarkIPU.h"
#include "standin_root.h"

namespace {

// Positions in the tests are worked out from this 32 x 24 frame. Its NV21 chroma plane has 12
// rows, each 32 bytes of interleaved pairs, so it is filled with kH / 2 rows of kW bytes.
constexpr uint32_t kW = 32, kH = 24;
// One name keys the library's call journal, its control file and its count of open handles; the
// file itself is this name plus ".so".
constexpr const char* kLib = "libwatermark_photo";

// Parameters reach the code under test as strings in holder_. Register leaves its context's
// address there under "watermark_struct", process looks it up on each call, and unregister frees
// it and writes "0" back. SetUp provides a photo, an output and a border; a test adds sizes,
// bitmaps or faults, and TearDown then checks that nothing is left, whichever way the test ended.
class WatermarkIpu : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        // The bitmap registry is static, so it is emptied before the counts below are read.
        // TearDown empties it again before comparing, which puts both readings on the same
        // footing.
        DizAppBitmaps::clear();
        // Baselines, not zeros: what the process already holds is not blamed on this test. They
        // must be read before the holder and the buffers are made, or a leak of those would go
        // unseen.
        native_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        buffers_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        objects_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
        holder_ = std::make_shared<android::DIZParamsHolder>();
        in_ = buffer(0);
        out_ = buffer(64);  // another row stride: the copy goes row by row
        // The photo's luma is a flat 50, so a 50 in the output shows the copy and a white slogan
        // stands out from it.
        for (uint32_t y = 0; y < kH; ++y) std::memset(DizHostBuffers::planeRow(in_, 0, y), 50, kW);
        // 128 is neutral chroma, so the photo is plain grey.
        for (uint32_t y = 0; y < kH / 2; ++y) std::memset(DizHostBuffers::planeRow(in_, 1, y), 128, kW);
        set("input_image_data", address(in_));
        set("output_image_addr", address(out_));
        set("jni_callback_env", "env:1");
        set("watermark_border_x", "2");
        set("watermark_border_y", "3");
        set("watermark_refwidth", "32");
    }
    void TearDown() override {
        // Also runs after tests that never registered, failed to register or unregistered
        // themselves; it has to return 0 there too.
        EXPECT_EQ(android::ipuWatermarkUnregister(holder_), 0);
        EXPECT_EQ(holder_->getValue("watermark_struct"), "0");
        EXPECT_EQ(standin_handle_count(kLib), 0);
        // The context's picture record holds plane addresses of the output, so the buffers are
        // released after the context is gone.
        for (void* b : {in_, out_}) DIZMemTrace::HardwareBuff::release(b);
        // The holder and the bitmaps go before the counts are compared; anything they still held
        // would read as a leak.
        holder_.reset();
        DizAppBitmaps::clear();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native_);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers_);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects_);
    }
    // Makes a kW x kH NV21 buffer; a 0 for a stride or the scanline leaves that value to the
    // buffer code. The caller owns the result and releases it through
    // DIZMemTrace::HardwareBuff::release.
    static void* buffer(uint32_t stride, uint32_t scanline = 0, uint32_t chromaStride = 0) {
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = kW;
        spec.height = kH;
        spec.rowStride = stride;
        spec.scanline = scanline;
        spec.chromaRowStride = chromaStride;
        void* b = DizHostBuffers::create(spec, "test", 1);
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        // A caller that needs the buffer checks it again.
        EXPECT_NE(b, nullptr);
        return b;
    }
    // Pointers travel through the string parameters as decimal integers.
    static std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }
    void set(const std::string& k, const std::string& v) { holder_->setValue(k, v); }
    // An opaque w x h slogan bitmap of one grey (white unless said) under the slot's key.
    void slogan(const char* slot, uint32_t w, uint32_t h, uint8_t grey = 255) {
        // Four bytes a pixel with no row padding, all preset to 255. The loop overwrites the first
        // three of each pixel, so the alpha byte stays opaque whatever the grey.
        std::vector<uint8_t> rgba(size_t(4) * w * h, 255);
        for (size_t i = 0; i < rgba.size(); i += 4) std::memset(&rgba[i], grey, 3);
        // The pixels are moved into the registry, and the id it returns is what the slot's key
        // carries. Calling again for the same slot points the key at the new bitmap.
        const long id = DizAppBitmaps::add(w, h, 1, 4 * w, std::move(rgba));
        set(std::string("watermark:process:") + slot + ":BITMAP_OBJECT", std::to_string(id));
    }
    // Reads the output through planeRow, so its 64-byte stride does not matter here; x and y are
    // not checked against the frame.
    uint8_t luma(uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(out_, 0, y)[x]; }
    // Counts journal lines that start with "processImage(". The journal keeps growing over the
    // calls of a test, so a test that wants one run's draws must subtract an earlier count.
    int draws() {
        int n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.rfind("processImage(", 0) == 0;
        return n;
    }

    // Declared first, so it is destroyed last: the log and the holder are gone before the device
    // root is.
    StandinRoot root_;
    standintest::KeptLog log_;
    std::shared_ptr<android::DIZParamsHolder> holder_;
    void* in_ = nullptr;
    void* out_ = nullptr;
    size_t native_ = 0, buffers_ = 0, objects_ = 0;
};

// Two runs on one registration show that process can be repeated and leaves no slogan behind for
// the next run.
TEST_F(WatermarkIpu, DrawsTheSloganOntoTheCopiedPhotoEveryProcess) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    // Stays in force to the end of the test, covering the register and process calls whose INFO
    // lines are counted below.
    LogMasksOn masks;
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    EXPECT_TRUE(log_.has("mem: ipuWatermarkRegister ")) << "register runs in a memory scope of its name";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
        // Left edge at x 2, bottom edge 3 rows above the bottom: rows 17..20.
        EXPECT_EQ(luma(2, 17), 235);
        // The far corner: x 2 + 8 - 1 = 9, y 17 + 4 - 1 = 20. The next two pixels lie just left of
        // and just below the slogan, and (31, 0) is far from it, so all three must show the
        // photo's 50.
        EXPECT_EQ(luma(9, 20), 235);
        EXPECT_EQ(luma(1, 17), 50);
        EXPECT_EQ(luma(2, 21), 50);
        EXPECT_EQ(luma(31, 0), 50);
    }
    EXPECT_EQ(draws(), 2);
    for (const char* line : {"ipuWatermarkRegister E", "ipuWatermarkRegister X"}) EXPECT_EQ(log_.at("INFO", line), 1u) << line;
    for (const char* line : {"ipuWatermarkProcess E", "ipuWatermarkProcess X"}) EXPECT_EQ(log_.at("INFO", line), 2u) << line;
    const android::WaterMarkIpuContext* c = android::wmipu::context(holder_.get());
    ASSERT_NE(c, nullptr);
    // Process has let go of its slogan buffers by the time it returns, not only at unregister.
    EXPECT_TRUE(c->sloganBuffers.empty());
    // 64 is the output's row stride as set in SetUp: the picture record describes the output.
    EXPECT_EQ(c->mainImage.planes[0].stride, 64);
}

// Without "input_image_data" nothing is copied: the slogan goes on the output as it stands, and
// no other buffer is asked of the host.
TEST_F(WatermarkIpu, WithoutAnInputTheSloganGoesOnTheOutputAsItStands) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    holder_->removeValue("input_image_data");
    // 90 differs from the photo's 50, so an unwanted copy would show at (31, 0).
    for (uint32_t y = 0; y < kH; ++y) std::memset(DizHostBuffers::planeRow(out_, 0, y), 90, kW);
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    // The missing input is logged as an error, yet process returned 0 and the slogan was drawn.
    EXPECT_EQ(log_.at("ERROR", "input or output image missing, nothing copied"), 1u);
    EXPECT_EQ(luma(2, 17), 235);
    EXPECT_EQ(luma(31, 0), 90);
    EXPECT_EQ(draws(), 1);
}

// The picture record's format: 6 for an output buffer of format 35, 5 for any other; the slogan is 5.
TEST_F(WatermarkIpu, PictureFormatFollowsTheOutputBuffer) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_YCBCR_420_888;
    spec.width = kW;
    spec.height = kH;
    // Made by hand because buffer() is fixed to NV21. This test owns it and releases it at the
    // end.
    void* nv12 = DizHostBuffers::create(spec, "test", 2);
    ASSERT_NE(nv12, nullptr);
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    // Registered once, processed with two outputs: the format has to be worked out anew on each
    // process, not kept from register.
    for (void* out : {out_, nv12}) {
        set("output_image_addr", address(out));
        ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    }
    std::vector<std::string> lines;
    // The line is cut before " border=", so only the sizes, formats and plane counts of both
    // images are compared, in call order.
    for (const std::string& l : standintest::journal(kLib))
        if (l.rfind("slogan main=", 0) == 0) lines.push_back(l.substr(0, l.find(" border=")));
    EXPECT_EQ(lines, (std::vector<std::string>{"slogan main=32x24 fmt=5 planes=2 slogan=8x4 fmt=5 planes=3",
                                                "slogan main=32x24 fmt=6 planes=2 slogan=8x4 fmt=5 planes=3"}));
    set("output_image_addr", address(out_));
    // The output address was put back to out_ first, so the holder no longer names this buffer
    // when it goes.
    DIZMemTrace::HardwareBuff::release(nv12);
}

// The picture record follows the output's planes: a padded luma plane (64 x 28 rows) and a chroma
// plane of its own stride (48 x 14 rows); the buffer size is the sum of both planes' products.
TEST_F(WatermarkIpu, PictureRecordFollowsThePlanesOfAPaddedOutput) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    set("orientation", "90");
    void* padded = buffer(64, 28, 48);
    ASSERT_NE(padded, nullptr);
    DizBufferPlanes view;
    // The buffer manager's own view of the planes is the reference for the size and the data
    // addresses below.
    ASSERT_EQ(android::DIZBufferManager::getBufferPlanes(padded, &view), 0);
    // No chroma scanline was asked for; it follows from the luma one, 28 / 2 = 14. The expected
    // sizes below depend on it.
    ASSERT_EQ(view.planes[1].scanline, 14u);
    set("output_image_addr", address(padded));
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    const android::WaterMarkIpuContext* c = android::wmipu::context(holder_.get());
    ASSERT_NE(c, nullptr);
    const android::WaterMarkImage& m = c->mainImage;
    // Compared as one list so that a failure prints every field. The buffer size is 64 * 28 + 48 *
    // 14 = 1792 + 672 = 2464, and the 90 comes from the "orientation" key.
    EXPECT_EQ((std::vector<int32_t>{m.imageWidth, m.imageHeight, m.numPlane, m.imageSize, m.imageBufferSize, m.bufferType,
                                    m.orientation, m.format}),
              (std::vector<int32_t>{32, 24, 2, int32_t(view.size), 64 * 28 + 48 * 14, 1, 90, 5}));
    // Width, height, stride, scanline, plane size, fd. The size is stride times scanline, padding
    // included, not width times height.
    const int32_t planes[2][6] = {{32, 24, 64, 28, 64 * 28, 0}, {32, 12, 48, 14, 48 * 14, 0}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto& q = m.planes[p];
        EXPECT_EQ((std::vector<int32_t>{q.width, q.height, q.stride, q.scanline, q.plane_size, q.fd}),
                  std::vector<int32_t>(planes[p], planes[p] + 6));
        // The same address, not a copy: the library draws straight into the output buffer.
        EXPECT_EQ(q.data, view.planes[p].data);
    }
    EXPECT_EQ(draws(), 1);
    set("output_image_addr", address(out_));
    DIZMemTrace::HardwareBuff::release(padded);
}

// Element k of every array belongs to slot k. Note the capital Y in "watermark_border_Y_array",
// unlike "watermark_border_y" for the single slogan.
TEST_F(WatermarkIpu, AiMasterDrawsEverySlotWithASize) {
    set("ai_master_watermark_enable", "1");
    set("watermark_border_x_array", "[1,2,3,4,5,6]");
    set("watermark_border_Y_array", "[1,1,1,1,1,1]");
    set("watermark_refwidth_array", "[32,32,32,32,32,32]");
    set("watermark_width_array", "[4,0,4,4,4,4]");
    set("watermark_height_array", "[2,2,2,2,2,2]");
    // The order matters: it is the order in which the array elements are matched to the slots.
    const char* const slots[] = {"slogan_buff", "slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom",
                                 "slogan_buff_overlay", "slogan_buff_background"};
    // All six slots get a bitmap, so the second is left out for its width of 0 alone, which makes
    // five draws.
    for (const char* s : slots) slogan(s, 4, 2);
    LogMasksOn masks;
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_EQ(draws(), 5);
    EXPECT_FALSE(log_.has("exceeds vector size"));
    // Each slot's place is logged, the one without a width included; k from 1 to 6 matches the x
    // borders set above.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(log_.at("INFO", "waterparam " + std::to_string(k) + " 1 32"), 1u) << k;
}

// A parameter record that cannot be had ends the list: the single slogan draws nothing, the AI
// master keeps the slots listed before it.
TEST_F(WatermarkIpu, ParameterRecordNotHadEndsTheList) {
    struct Case {
        bool aiMaster;
        int nth;  // the run's native allocation that fails
        // The first allocation failing leaves the single slogan nothing to draw; the second
        // failing leaves the AI master its first slot, so one draw.
        int draws;
    } cases[] = {{false, 1, 0}, {true, 2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.aiMaster);
        set("ai_master_watermark_enable", k.aiMaster ? "1" : "0");
        set("watermark_width", "8");
        set("watermark_height", "4");
        slogan("slogan_buff", 8, 4);
        set("watermark_border_x_array", "[1,2,3,4,5,6]");
        set("watermark_border_Y_array", "[1,1,1,1,1,1]");
        set("watermark_refwidth_array", "[32,32,32,32,32,32]");
        set("watermark_width_array", "[4,4,4,4,4,4]");
        set("watermark_height_array", "[2,2,2,2,2,2]");
        for (const char* s : {"slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom", "slogan_buff_overlay",
                              "slogan_buff_background"})
            slogan(s, 4, 2);
        ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
        // The journal spans both cases, so each is judged by the difference.
        const int before = draws();
        // Armed after register, so the count covers process's own native allocations.
        DIZMemTrace::failNthAllocation(k.nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::ipuWatermarkProcess(holder_), 0);
        // Disarmed at once, so that no leftover fault reaches the unregister or the next case.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.at("ERROR", "watermarkParam_t mem alloc failed"), 1u);
        EXPECT_EQ(draws() - before, k.draws);
        // Each case starts from a fresh context, and the log is cleared so that the error count of
        // exactly 1 holds again.
        android::ipuWatermarkUnregister(holder_);
        log_.clear();
    }
}

// Each AI-master slot draws its own bitmap at its own place: greys 60, 95, .. 235 from column 5k.
TEST_F(WatermarkIpu, AiMasterSlotsKeepTheirBitmapsAndPlaces) {
    set("ai_master_watermark_enable", "1");
    set("watermark_border_x_array", "[0,5,10,15,20,25]");
    set("watermark_border_Y_array", "[1,1,1,1,1,1]");
    set("watermark_refwidth_array", "[32,32,32,32,32,32]");
    set("watermark_width_array", "[4,4,4,4,4,4]");
    set("watermark_height_array", "[2,2,2,2,2,2]");
    const char* const slots[] = {"slogan_buff", "slogan_buff_top", "slogan_buff_right", "slogan_buff_bottom",
                                 "slogan_buff_overlay", "slogan_buff_background"};
    // 60 + 35 * 5 = 235, so the brightest grey still fits a byte and every step is wide enough to
    // survive the conversion to luma.
    for (int k = 0; k < 6; ++k) slogan(slots[k], 4, 2, uint8_t(60 + 35 * k));
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_EQ(draws(), 6);
    // Rows 21 and 22: two high, one above the bottom.
    std::vector<int> drawn;
    // Slot k covers columns 5k to 5k + 3, so 5k + 1 lies inside it. The checks ask for rising
    // values, not exact ones, so rounding in the colour conversion does not matter; a swapped
    // bitmap or place breaks the order.
    for (uint32_t k = 0; k < 6; ++k) drawn.push_back(luma(5 * k + 1, 21));
    EXPECT_GT(drawn[0], 50);
    for (size_t k = 1; k < drawn.size(); ++k) EXPECT_GT(drawn[k], drawn[k - 1]) << "slot " << k;
    // Column 4 is the gap between slot 0 (0 to 3) and slot 1 (5 to 8).
    EXPECT_EQ(luma(4, 21), 50) << "between the slots";
}

// A library that is not there: no table, the loader's reason logged, and no process.
TEST_F(WatermarkIpu, MissingLibraryIsReportedAndNothingIsDrawn) {
    ::remove(root_.lib64("libwatermark_photo.so").c_str());
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    EXPECT_EQ(android::ipuWatermarkRegister(holder_), -1);
    // The loader's own reason follows this text and varies, so the line is matched by its
    // beginning.
    EXPECT_EQ(log_.at("ERROR", "loadlibrary:WATER_MARK_PHOTO_LIB_PATH failed reason = ", false), 1u);
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    EXPECT_EQ(draws(), 0);
}

// Sizes and places that read 0 are warned about, with what was read; the run goes on.
TEST_F(WatermarkIpu, ZeroSizesAndPlacesAreWarned) {
    // Without the border and width keys they are 0.
    for (const char* k : {"watermark_border_x", "watermark_border_y", "watermark_refwidth"}) holder_->removeValue(k);
    set("display_metrics_width", "1080");
    slogan("slogan_buff", 8, 4);
    // The warning prints the bitmap's id, which the registry chose, so the expected text is built
    // from the key.
    const std::string id = holder_->getValue("watermark:process:slogan_buff:BITMAP_OBJECT");
    LogMasksOn masks;
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    android::ipuWatermarkProcess(holder_);
    // The width comes from "display_metrics_width"; the height has no key here and reads as the
    // frame's 24.
    EXPECT_EQ(log_.at("WARN", "please check displayMetricsWidth: 1080, displayMetricsHeight: 24, watermarkBorderX: 0, "
                              "watermarkBorderY: 0, watermarkRefWidth: 0"),
              1u);
    EXPECT_EQ(log_.at("WARN", "please check watermarkWidth: 0, watermarkHeight: 0, sloganBuff: " + id +
                                  ", callbackEnvStrPair: env:1"),
              1u);
    // Without the slogan's bitmap key its id is 0.
    holder_->removeValue("watermark:process:slogan_buff:BITMAP_OBJECT");
    // No new register in between: the removed key must take effect on the next process.
    android::ipuWatermarkProcess(holder_);
    EXPECT_EQ(log_.at("WARN", "please check watermarkWidth: 0, watermarkHeight: 0, sloganBuff: 0, callbackEnvStrPair: env:1"),
              1u);
}

TEST_F(WatermarkIpu, ArraysThatAreNotSixIntegersDrawNothing) {
    // Among them a list of five and a list of six with one entry that is no number. The other
    // arrays stay valid, so one bad array is enough to stop the drawing.
    const char* const texts[] = {"[1,1,1,1,1]", "[1,1,x,1,1,1]", ""};
    set("ai_master_watermark_enable", "1");
    set("watermark_border_x_array", "[1,2,3,4,5,6]");
    set("watermark_refwidth_array", "[32,32,32,32,32,32]");
    set("watermark_width_array", "[4,4,4,4,4,4]");
    set("watermark_height_array", "[2,2,2,2,2,2]");
    slogan("slogan_buff", 4, 2);
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        set("watermark_border_Y_array", text);
        EXPECT_EQ(android::ipuWatermarkProcess(holder_), 0);
        EXPECT_TRUE(log_.has("x/y/refwidth array not expected!"));
        // Index 0 already being out of range means the values that did parse are not used: a bad
        // list counts as empty.
        EXPECT_TRUE(log_.has("index 0 exceeds vector size"));
    }
    EXPECT_EQ(draws(), 0);
}

TEST_F(WatermarkIpu, RefusesWithoutItsOwnContextALibraryOrAnOutput) {
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    EXPECT_TRUE(log_.has("pWaterMark is nullptr"));
    // A live address that belongs to no context; process has to turn it down.
    int foreign = 0;
    set("watermark_struct", address(&foreign));
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    EXPECT_TRUE(log_.has("watermark_struct"));
    root_.writeControl(kLib, "{\"status\": {\"get_algo_api\": -9}}");
    // The dlclose counts below are running totals from here: 1, 2, then 3.
    standin_journal_clear(kLib);
    // "watermark_struct" still holds the foreign address, and register has to get past it. The
    // library's own code is returned unchanged.
    EXPECT_EQ(android::ipuWatermarkRegister(holder_), -9);
    EXPECT_TRUE(log_.has("watermark getAllApi failed! code: -9"));
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    // The failed register left a context without a library, so the refusal differs from the one
    // for no context at all.
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    EXPECT_TRUE(log_.has("watermark library not bound, process refused"));
    root_.writeControl(kLib, "{\"fail_init\": -4}");
    // Here the table was obtained but init failed; the code is passed on and the library is closed
    // again.
    EXPECT_EQ(android::ipuWatermarkRegister(holder_), -4);
    EXPECT_EQ(log_.at("ERROR", "waterMark init failed! code: -4"), 1u);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 2u);
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    root_.removeControl(kLib);
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);  // frees the failed context
    // Register closes its handle on success too, and later process calls go through the bound
    // table.
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 3u) << "the bound table outlives the handle";
    LogMasksOn masks;
    // Removed only once a library is bound, since process would otherwise refuse for that reason.
    holder_->removeValue("output_image_addr");
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -1);
    EXPECT_TRUE(log_.has("no output image, process refused"));
    EXPECT_EQ(log_.at("WARN", "please check data: 0"), 1u);
    EXPECT_EQ(draws(), 0);
    // The address of a context already freed is no context: a second unregister frees nothing.
    const std::string freed = holder_->getValue("watermark_struct");
    EXPECT_EQ(android::ipuWatermarkUnregister(holder_), 0);
    set("watermark_struct", freed);
    log_.clear();
    // Still returns 0: an address that is no context is logged and skipped, not treated as a
    // failure.
    EXPECT_EQ(android::ipuWatermarkUnregister(holder_), 0);
    EXPECT_EQ(log_.at("ERROR", "watermark_struct " + freed + " is not a context of this path: ignored"), 1u);
    set("watermark_struct", "0");
}

// "dump_type" 3: the input, the slogan, its alpha plane and the output go to files under
// "dump_path", and the records are logged as their lines read (no caller label before them).
TEST_F(WatermarkIpu, DumpTypeThreeWritesTheImagesAndLogsTheRecords) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    set("dump_type", "3");
    set("dump_path", "/data/vendor/camera_dump/");
    StandinRoot::mkdirs(root_.root() + "/data/vendor/camera_dump");
    LogMasksOn masks;
    LogCapture capture;
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    // The slogan's byte sizes are not pinned, so its record is matched by its start and by its
    // last 10 characters, ") format 5".
    bool record = false;
    std::vector<std::string> messages;
    for (const LogLine& l : capture.take()) {
        // The message after the logger's "file:line func()  " prefix.
        const size_t at = l.text.find("()  ");
        const std::string message = at == std::string::npos ? l.text : l.text.substr(at + 4);
        // Picture: total size and both planes' stride x scanline (64 x 24 + 64 x 12).
        // Slogan: three planes, flags 1, 8 x 4 pixels.
        record |= message.rfind("input numPlane 2 bufferType 1 orientation 0 image_info(32 24 2304 2304) format 5, watermark "
                                "numPlane 3 bufferType 1 orientation 0 image_info(8 4 32 ",
                                0) == 0 &&
                  message.size() > 10 && message.compare(message.size() - 10, 10, ") format 5") == 0;
        messages.push_back(message);
    }
    EXPECT_TRUE(record);
    // Counts messages by how they begin, since the lines go on with values such as data addresses
    // that change from run to run.
    auto starting = [&](const std::string& head) {
        return std::count_if(messages.begin(), messages.end(), [&](const std::string& m) { return m.rfind(head, 0) == 0; });
    };
    // The output's planes (rows of 64), then the slogan's: luma, chroma, and alpha rows of its width.
    EXPECT_EQ(starting("input planes.[0](w:32 h:24 stride:64 scanline:24 data:0x"), 1);
    EXPECT_EQ(starting("input planes.[1](w:32 h:12 stride:64 "), 1);
    EXPECT_EQ(starting("watermark planes.[0](w:8 h:4 stride:"), 1);
    EXPECT_EQ(starting("watermark planes.[1](w:8 h:2 stride:"), 1);
    EXPECT_EQ(starting("watermark planes.[2](w:8 h:4 stride:8 scanline:4 data:0x"), 1);
    // No display metrics are set, so displayW and displayH read as the frame's 32 and 24.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "waterMark [w:8, h:4, displayW:32 displayH:24]inputImage [w:32, h:24, orientation:0, stride:64, "
                         "scanLine:24], ref_width:32"),
              1);
    // Listed before the second process below, so these are the first run's files.
    std::vector<std::pair<std::string, uintmax_t>> files;
    for (const auto& e : std::filesystem::directory_iterator(root_.root() + "/data/vendor/camera_dump"))
        files.emplace_back(e.path().filename().string(), std::filesystem::file_size(e.path()));
    // The middle of a file name varies, so a file is found by its two ends. -1 for none fails the
    // equality checks and the "greater than 0" check alike.
    auto sizeOf = [&](const std::string& prefix, const std::string& suffix) -> intmax_t {
        for (const auto& [name, size] : files)
            if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return intmax_t(size);
        return -1;
    };
    // Whole rows of 64 are written, padding included: 64 * 24 * 3 / 2 = 2304 bytes.
    EXPECT_EQ(sizeOf("watermark_input_64x24_", ".nv21"), 64 * 24 * 3 / 2);
    EXPECT_GT(sizeOf("watermark_0_", ".nv21"), 0);
    // The alpha plane has no padding, 8 * 4 = 32 bytes.
    EXPECT_EQ(sizeOf("watermarkalpha_0_8x4_", ".gray"), 8 * 4);
    EXPECT_EQ(sizeOf("watermark_output_64x24_", ".nv21"), 64 * 24 * 3 / 2);
    // A dump path that climbs out of its folder writes nothing.
    StandinRoot::mkdirs(root_.root() + "/data/vendor/up");
    set("dump_path", "/data/vendor/camera_dump/../up/");
    // A refused dump path does not fail the drawing: process still returns 0.
    ASSERT_EQ(android::ipuWatermarkProcess(holder_), 0);
    EXPECT_TRUE(std::filesystem::is_empty(root_.root() + "/data/vendor/up"));
}

TEST_F(WatermarkIpu, ALibraryFailureIsReturned) {
    set("watermark_width", "8");
    set("watermark_height", "4");
    slogan("slogan_buff", 8, 4);
    ASSERT_EQ(android::ipuWatermarkRegister(holder_), 0);
    // Set after register, so the library binds normally and fails at the draw. TearDown then
    // checks that the failed run released everything.
    root_.writeControl(kLib, "{\"status\": {\"processImage\": -5}}");
    EXPECT_EQ(android::ipuWatermarkProcess(holder_), -5);
    EXPECT_TRUE(log_.has("waterMark process failed! code: -5"));
}

}  // namespace
