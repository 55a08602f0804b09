// The capture process: slogans blended where they are placed, the canvas and its frame, the
// first failure, refusals, and what stays with the request.
#include <cutils/properties.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>

#include "VimoWaterMark.h"
#include "WaterMarkProcess.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::ExpectedPicture;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

class Process : public WaterMarkTest {
protected:
    // Registration comes before the journal is cleared, so whatever it makes the library write
    // does not count in calls().
    void SetUp() override {
        WaterMarkTest::SetUp();
        ASSERT_EQ(0, watermarkRegister(request.get()));
        standin_journal_clear(wmtest::kWmLib);
    }
    // Returns the request to an empty state between table rows, with a new parameter holder
    // entered in the allocation trace by hand. Registration is not repeated, and the photo has to
    // be put again afterwards.
    void fresh() {
        request->reset();
        request->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
        standin_journal_clear(wmtest::kWmLib);
    }
    // bx counts from the left edge and by from the bottom edge, so a slogan 10 high with by = 4 on
    // a photo 48 high starts at row 48 - 10 - 4 = 34. The returned bitmap handle lets the caller
    // compute the expected blend from the same pixels.
    uint64_t addSlogan(uint32_t w, uint32_t h, int bx, int by, int seed = 0) {
        const uint64_t bmp = wmtest::makeBitmap(w, h, seed);
        request->sloganInfo.slogans.push_back(wmtest::makeSlogan(w, h, bx, by, bmp));
        return bmp;
    }
    std::vector<std::string> calls() { return journal(wmtest::kWmLib, "slogan "); }
};

// Runs the same four slogans over each format. Two must be drawn; the one without a size and the
// one without a bitmap are passed over, and the status stays 0. The picture is then compared with
// a blend computed apart from the library.
TEST_F(Process, SlogansAreBlendedAtTheirPlaceInEveryFormat) {
    struct Case {
        uint32_t format;
        int sloganFormat;
    } cases[] = {{17, 5}, {35, 6}, {54, 5}, {0x7FA30C0A, 9}};
    for (const Case& c : cases) {
        fresh();
        // The format 17 case has rows of 80 bytes for 64 pixels, so code that took the width for
        // the stride would be found out.
        void* input = putPhoto(c.format, 64, 48, 0, c.format == 17 ? 80 : 0);
        auto before = wmtest::snapshot(input);
        const uint64_t a = addSlogan(20, 10, 3, 4, 1);
        const uint64_t b = addSlogan(15, 12, 55, 40, 2);  // past the right edge and the top
        slogan_info_t sizeless;
        sizeless.refWidth = 1;
        request->sloganInfo.slogans.push_back(sizeless);
        request->sloganInfo.slogans.push_back(wmtest::makeSlogan(8, 8, 0, 0, 0));  // no pixels
        ASSERT_EQ(0, watermarkProcess(request.get())) << c.format;
        EXPECT_EQ(input, photo()) << "no canvas: the photo is drawn on";
        const auto lines = calls();
        ASSERT_EQ(2u, lines.size()) << c.format;
        const std::string fmt = "fmt=" + std::to_string(c.sloganFormat) +
                                " planes=3 border=(3,4) image=64x48 display=64x48";  // no display keys: the image's size
        EXPECT_NE(std::string::npos, lines[0].find(fmt)) << lines[0];
        for (const std::string& l : lines) {
            // Neither the slogan's planes nor the photo's carry descriptors.
            const std::string noFds = " slogan fds=(0,0,0) main fds=(0,0)";
            EXPECT_EQ(l.size() - noFds.size(), l.rfind(noFds)) << l;
        }
        EXPECT_EQ(64u, request->sloganInfo.bgWidth) << "the canvas size defaults to the photo's";
        ExpectedPicture want(*before);
        want.blend(wmtest::bitmapBytes(a), 20, 10, 3, 48 - 10 - 4);
        // 48 - 12 - 40 = -4, so the first four slogan rows lie above the picture, and 55 + 15 = 70
        // puts six columns past its right edge; the blend must clip both parts.
        want.blend(wmtest::bitmapBytes(b), 15, 12, 55, 48 - 12 - 40);
        Image after(photo(), false);
        want.check(after, "format " + std::to_string(c.format));
    }
}

// Checks the canvas twice: directly at the frame and the photo's luma rows, then as a whole
// against a picture built here. The request must hold a new buffer in place of the photo it was
// given.
TEST_F(Process, CanvasWithPolaroidFrameReplacesThePhoto) {
    for (uint32_t format : {17u, 54u}) {
        fresh();
        void* input = putPhoto(format, 64, 48);
        auto before = wmtest::snapshot(input);
        params().setValue("watermark_makeup_enable", "1");
        params().setValue("watermark_color_use_black_background", "1");
        slogan_info_v& block = request->sloganInfo;
        // 4 + 64 = 68 fits in 72 and 2 + 48 = 50 fits in 60, so the photo lies wholly inside the
        // canvas and leaves a frame on each side.
        block.bgWidth = 72;
        block.bgHeight = 60;
        block.makeupX = 4;
        block.makeupY = 2;
        const uint64_t s = addSlogan(30, 8, 10, 1);
        ASSERT_EQ(0, watermarkProcess(request.get()));
        ASSERT_NE(input, photo());
        Image canvas(photo(), false);
        ASSERT_EQ(72u, canvas.width());
        ASSERT_EQ(60u, canvas.height());
        EXPECT_EQ(0, canvas.at(0, 0, 0)) << "a black frame";
        // Black means luma 0 with neutral chroma: 128 in 8 bits, 4 * 128 = 512 in 10.
        EXPECT_EQ(wmtest::isP010(format) ? 512 : 128, canvas.at(1, 0, 0));
        for (uint32_t r = 0; r < 48; ++r) ASSERT_EQ(before->rowBytes(0, r), canvas.rowBytes(0, r + 2, 4, 64)) << r;
        // The expected canvas: black frame, the photo at (4, 2), the slogan at (10, 60 - 8 - 1).
        Image frame(format, 72, 60);
        wmtest::fillFlat(frame, 0, wmtest::isP010(format) ? 512 : 128, wmtest::isP010(format) ? 512 : 128);
        for (uint32_t r = 0; r < 48; ++r) std::memcpy(frame.row(0, r + 2) + 4 * frame.bpp(), before->row(0, r), 64 * frame.bpp());
        // Chroma has half the rows, so a photo offset of 2 is chroma row 1. The column offset is
        // the same as for luma, because two interleaved samples cover two pixels.
        for (uint32_t r = 0; r < 24; ++r) std::memcpy(frame.row(1, r + 1) + 4 * frame.bpp(), before->row(1, r), 64 * frame.bpp());
        ExpectedPicture want(frame);
        want.blend(wmtest::bitmapBytes(s), 30, 8, 10, 51);
        want.check(canvas, "canvas " + std::to_string(format));
        const auto lines = calls();
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find("image=72x60")) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(" main fds=(0,0)")) << "the canvas planes carry no descriptors";
        const std::vector<std::string> logged = this->lines();
        for (const char* line : {"Watermark makeup params, makeupEnable: 1, makeupWdith: 72, makeupHeight: 60, makeupX: 4, "
                                 "makeupY: 2, callerType: 0",
                                 "doWatermarkProcess finished!, ret=0, callerType=0"})
            EXPECT_EQ(1, std::count(logged.begin(), logged.end(), line)) << line;
    }
}

// Debug level 1 logs each slogan's size, border and reference width, and the main image's
// display size, size, orientation, stride and scan lines.
TEST_F(Process, DebugLevelOneLogsTheImages) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.debug.watermark", "1");
    putPhoto(17, 64, 48, 0, 80);
    params().setValue("display_metrics_width", "1080");
    params().setValue("display_metrics_height", "2340");
    addSlogan(20, 10, 3, 4, 1);
    request->sloganInfo.slogans.push_back(wmtest::makeSlogan(12, 6, 30, 2, wmtest::makeBitmap(12, 6, 2), 3000));
    lines();
    const int status = watermarkProcess(request.get());
    // The switch is global, so it is turned off before the first assertion on the result; a fatal
    // one returns at once and would leave it on.
    g_PropEnableFlag = false;
    ASSERT_EQ(0, status);
    const std::vector<std::string> logged = lines();
    for (const char* line : {"(20 10 3 4) ref_width 4000", "(12 6 30 2) ref_width 3000",
                             "(1080 2340)(64 48 0) (80 48), callerType: 0"})
        EXPECT_EQ(1, std::count(logged.begin(), logged.end(), line)) << line;
    // Each slogan image as the library gets it: luma, half-height chroma and alpha laid out one
    // after another from the slogan's pixels, rows of the slogan's width, no plane sizes.
    auto endsWith = [&](const std::string& tail) {
        // The lines begin with text that is not fixed here, so they are matched by their end.
        return std::count_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    // The picture: two planes of rows of 80, 64 x 48 pixels, 80 x (48 + 24) bytes.
    EXPECT_EQ(1, endsWith(" numPlane 2 bt 1 o 0 image_info(64 48 3072 5760) format 5"));
    for (const slogan_info_t& s : request->sloganInfo.slogans) {
        // For the 20x10 slogan the luma takes 200 bytes, the half-height chroma 20 * 5 = 100 and
        // the alpha 200, together 500; for 12x6 the sum is 72 + 36 + 72 = 180. A chroma row holds
        // interleaved pairs, so it is as long as a luma row.
        const int w = int(s.sloganWidth), h = int(s.sloganHeight);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(s.sloganAddr));
        ASSERT_NE(nullptr, base);
        char text[160];
        std::snprintf(text, sizeof(text), " numPlane 3 bt 1 o 0 image_info(%d %d %d %d) format 5", w, h, w * h,
                      2 * w * h + w * (h / 2));
        EXPECT_EQ(1, endsWith(text)) << text;
        // The offsets follow from those sizes: for 20x10 the chroma starts at base + 200 and the
        // alpha at base + 300. Comparing the printed pointers shows that the logged planes lie in
        // the slogan's own memory.
        const struct {
            int h;
            uint8_t* data;
        } planes[] = {{h, base}, {h / 2, base + w * h}, {h, base + w * h + w * (h / 2)}};
        for (int k = 0; k < 3; ++k) {
            std::snprintf(text, sizeof(text), " planes.[%d](w:%d h:%d stride:%d scanline:%d data:%p plane_size:0)", k,
                          w, planes[k].h, w, planes[k].h, static_cast<void*>(planes[k].data));
            EXPECT_EQ(1, endsWith(text)) << text;
        }
    }
}

// Debug level 2 dumps each drawn slogan, numbered from 0 in drawing order.
TEST_F(Process, DebugLevelTwoDumpsTheSlogansInOrder) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.debug.watermark", "2");
    putPhoto(17, 64, 48);
    addSlogan(20, 10, 3, 4, 1);
    addSlogan(12, 6, 30, 2, 2);
    const int status = watermarkProcess(request.get());
    property_set("vendor.tavro.debug.watermark", "");
    g_PropEnableFlag = false;
    ASSERT_EQ(0, status);
    std::vector<std::string> names;
    if (DIR* d = ::opendir((root_.root() + "/data/vendor/camera_dump/watermark").c_str())) {
        while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
        ::closedir(d);
    }
    // A drawn slogan gives two files, the colour planes as .nv21 and the alpha as .gray. Size and
    // number are part of the name: the second slogan is 12x6 and has number 1.
    for (const char* tail : {"_20x10_0_capture.nv21", "_20x10_0_alpha_capture.gray", "_12x6_1_capture.nv21",
                             "_12x6_1_alpha_capture.gray"}) {
        const bool found = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return n.size() > std::strlen(tail) && n.compare(n.size() - std::strlen(tail), std::string::npos, tail) == 0;
        });
        EXPECT_TRUE(found) << tail;
    }
}

// A new canvas needs both a size that differs from the photo's and one of the two switches;
// otherwise the request keeps its photo buffer. A requested size stays in the request even when no
// canvas is made, and an unset one is filled in.
TEST_F(Process, CanvasDecisionAndOrientation) {
    struct Case {
        const char* makeup;
        const char* aiMaster;
        uint32_t bgW, bgH;
        int orientation;
        bool canvas;
        uint32_t wantW, wantH;
    } cases[] = {
        {"1", nullptr, 64, 48, 0, false, 64, 48},   // a canvas the size of the photo is no canvas
        {nullptr, nullptr, 80, 60, 0, false, 80, 60},  // larger, but neither makeup nor AI master
        {nullptr, "1", 80, 60, 0, true, 80, 60},
        {nullptr, nullptr, 0, 0, 90, false, 48, 64},   // unset: the photo's size turned
        {"1", nullptr, 128, 128, 0, true, 128, 128},   // twice the photo's longer side is allowed
    };
    for (const Case& c : cases) {
        fresh();
        // A turn of 90 degrees swaps the sides, so the unset size of a 64x48 photo becomes 48x64.
        void* input = putPhoto(17, 64, 48, c.orientation);
        if (c.makeup) params().setValue("watermark_makeup_enable", c.makeup);
        if (c.aiMaster) params().setValue("ai_master_watermark_enable", c.aiMaster);
        // The colour is set for each row, yet the makeup canvas is checked for plain white: its
        // frame does not take this colour.
        params().setValue("watermark_background_color", "#FF0080");
        request->sloganInfo.bgWidth = c.bgW;
        request->sloganInfo.bgHeight = c.bgH;
        request->sloganInfo.bgType = 0;
        ASSERT_EQ(0, watermarkProcess(request.get())) << c.bgW;
        EXPECT_EQ(c.canvas, photo() != input) << c.bgW;
        if (c.canvas && c.makeup) {
            // The far corner of the 128x128 canvas is outside the 64x48 photo, so it shows the
            // frame.
            Image canvas(photo(), false);
            EXPECT_EQ(255, canvas.at(0, c.bgW - 1, c.bgH - 1)) << "a white frame unless black is asked";
        }
        EXPECT_EQ(c.wantW, request->sloganInfo.bgWidth);
        EXPECT_EQ(c.wantH, request->sloganInfo.bgHeight);
    }
    EXPECT_TRUE(has(lines(), "slogan bgSize [48, 64], orientation: 90"));
}

TEST_F(Process, FirstFailingSloganIsReportedAndTheRestDrawn) {
    void* input = putPhoto(17, 64, 48);
    auto before = wmtest::snapshot(input);
    // The first library call fails with -7 and the second succeeds. The loop must go on past the
    // failure and still return the first status. The failed slogan leaves no pixels, and the
    // second starts at row 48 - 10 - 20 = 18.
    root_.writeControl(wmtest::kWmLib, R"({"fail_call": 1, "fail_call_status": -7})");
    addSlogan(20, 10, 3, 4);
    const uint64_t second = addSlogan(10, 10, 30, 20);
    EXPECT_EQ(-7, watermarkProcess(request.get()));
    const std::vector<std::string> logged = lines();
    EXPECT_TRUE(has(logged, "singleTwoProcessImage ret -7!"));
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), "doWatermarkProcess finished!, ret=-7, callerType=0"));
    ExpectedPicture want(*before);
    want.blend(wmtest::bitmapBytes(second), 10, 10, 30, 48 - 10 - 20);
    Image after(photo(), false);
    want.check(after, "only the second slogan");
}

TEST_F(Process, RefusalsKeepThePhoto) {
    // The limit is twice the photo's longer side, here 2 * 64 = 128, so a width of 129 is refused.
    // The 80x50 canvas is larger than the photo but too low for its offset, as 4 + 48 = 52 rows
    // are needed; that row alone gets as far as drawing on the canvas.
    struct Case {
        const char* what;
        uint32_t format, bgW, bgH;
        const char* failName;
        int status;
        const char* line;
        bool drawRefused = false;  // the canvas was drawn on and the drawing refused
    } cases[] = {
        {"canvas allocation", 17, 80, 60, "watermark_canvas", -1, "canvas 80x60 cannot be allocated, the photo is kept"},
        {"canvas above twice the photo", 17, 60000, 60000, nullptr, -1, "canvas 60000x60000 is more than 2 times"},
        {"canvas one past twice the photo", 17, 129, 60, nullptr, -1, "canvas 129x60 is more than 2 times"},
        {"photo outside the canvas", 17, 80, 50, nullptr, -1, "leaves the canvas", true},
        {"raw photo", 32, 80, 60, nullptr, -1, "format: 32 not support"},
    };
    for (const Case& c : cases) {
        fresh();
        void* input = putPhoto(c.format, 64, 48);
        // The snapshot is taken for format 17 alone; for the raw photo the pointer stays null and
        // the pixel comparison is skipped.
        auto before = c.format == 17 ? wmtest::snapshot(input) : nullptr;
        params().setValue("watermark_makeup_enable", "1");
        request->sloganInfo.bgWidth = c.bgW;
        request->sloganInfo.bgHeight = c.bgH;
        request->sloganInfo.makeupY = 4;
        addSlogan(10, 10, 0, 0);
        if (c.failName) DIZMemTrace::failAllocationsNamed(c.failName);
        EXPECT_EQ(c.status, watermarkProcess(request.get())) << c.what;
        DIZMemTrace::clearFaults();
        const std::vector<std::string> logged = lines();
        EXPECT_TRUE(has(logged, c.line)) << c.what;
        EXPECT_EQ(c.drawRefused ? 1 : 0, std::count(logged.begin(), logged.end(), "setProcesParameters ret -1!")) << c.what;
        EXPECT_EQ(input, photo()) << c.what;
        // A count of 0 shows that the refusal gave back its lock on the photo, and the empty call
        // list that no slogan reached the library.
        EXPECT_EQ(0, DizHostBuffers::lockCount(input)) << c.what;
        EXPECT_TRUE(calls().empty()) << c.what;
        if (before) {
            Image after(photo(), false);
            ExpectedPicture(*before).check(after, c.what);
        }
    }
    fresh();
    putPhoto(17, 64, 48);
    // Called directly with no watermark object, it must log and return -1. The reference process
    // refuses as well, because this test registers no reference adapter.
    EXPECT_EQ(-1, doWatermarkProcess(request.get(), 0, nullptr));
    EXPECT_TRUE(has(lines(), "err: camWaterMark is null, callerType: 0"));
    EXPECT_EQ(-1, watermarkRefProcess(request.get())) << "no reference adapter";
}

// Allocations that fail by name anywhere on the way: the capture goes on or stops with a line,
// and nothing stays allocated or locked.
TEST_F(Process, FailedNamedAllocationsLeaveNothingBehind) {
    struct Case {
        const char* name;
        const char* setup;  // "blur", "uhdr", "mask", "app-uhdr", "app-mask"
        int status;
    } cases[] = {{"DOWNSCALE1", "blur", 0}, {"GAUSSIAN", "blur", 0}, {"RGB_DOWNSCALE", "blur", 0},
                 {"BgGainMap", "mask", 0},  {"gainmap", "app-uhdr", 0}, {"tempgainmap", "app-mask", 0},
                 {"WMOut", "app-uhdr", -1}};
    // The first six faults are tolerated and the capture ends with 0. WMOut is the one that stops
    // it with -1, and then the request must still hold its first photo.
    for (const Case& c : cases) {
        fresh();
        void* input = putPhoto(17, 64, 48);
        const std::string setup = c.setup;
        // 60 rows against the photo's 48, together with the AI master switch, ask for a canvas in
        // each row of the table.
        request->sloganInfo.bgWidth = 64;
        request->sloganInfo.bgHeight = 60;
        params().setValue("ai_master_watermark_enable", "1");
        if (setup == "blur") request->sloganInfo.bgType = 2;
        if (setup == "uhdr" || setup == "app-uhdr") putGainMap(16, 12);
        if (setup == "mask" || setup == "app-mask") putMask(16, 12, false, 20, 15);
        if (setup.rfind("app", 0) == 0) {
            params().setValue("ai_master_watermark_rebuild", "1");
            params().setValue("jni_custom_data_callback_ptr", "1");
            DizWatermarkApp::push(DizWatermarkApp::Answer());
            // The WMOut row runs with the layout check answering 0. The answer is set back to 1
            // after the call, because it would otherwise carry over to what runs next.
            if (c.status != 0) DizHostBuffers::setFormatSameAnswer(0);
        }
        addSlogan(10, 10, 0, 0);
        DIZMemTrace::failAllocationsNamed(c.name);
        EXPECT_EQ(c.status, watermarkProcess(request.get())) << c.name;
        DIZMemTrace::clearFaults();
        DizHostBuffers::setFormatSameAnswer(1);
        EXPECT_TRUE(has(lines(), std::string("allocate ") + c.name)) << c.name;
        EXPECT_EQ(0, DizHostBuffers::lockCount(photo())) << c.name;
        if (c.status != 0) EXPECT_EQ(input, photo()) << c.name;
    }
}

TEST_F(Process, ForgedBitmapIsRefusedByTheHost) {
    putPhoto(17, 64, 48);
    slogan_info_t forged = wmtest::makeSlogan(10, 10, 0, 0, 0);
    int local[4] = {};
    // The handle is the decimal address of a local array, a well-formed number that names no
    // bitmap. It counts as an error, unlike a slogan made with handle 0, which is passed over with
    // status 0. The good slogan after it is still drawn.
    forged.KV[0].value = wmtest::decimal(reinterpret_cast<uintptr_t>(local));
    request->sloganInfo.slogans = {forged};
    addSlogan(10, 10, 20, 0);
    EXPECT_EQ(-1, watermarkProcess(request.get()));
    const auto got = lines();
    EXPECT_TRUE(has(got, "slogan 0 has no pixels (its bitmap was not converted)"));
    EXPECT_EQ(1u, calls().size()) << "the good slogan is drawn";
    request->sloganInfo.slogans[0].KV[0].value = "0";  // not the request's to free
}

TEST_F(Process, MicroscopeVignetteOnEightBitOnly) {
    for (uint32_t format : {17u, 54u}) {
        fresh();
        request->capMode = DIZCapMode(19);
        void* input = putPhoto(format, 64, 48);
        // This image is a view of the photo's memory, so reading it after the process shows the
        // new pixels; the old values have to be saved first.
        Image img(input, false);
        const int corner = img.at(0, 0, 0), centre = img.at(0, 32, 24);
        ASSERT_EQ(0, watermarkProcess(request.get()));
        // The corner goes to 0 on the 8-bit photo and keeps its value for format 54. The centre at
        // (32, 24) must be unchanged in both, as the vignette works from the edges.
        EXPECT_EQ(format == 17 ? 0 : corner, img.at(0, 0, 0)) << format;
        EXPECT_EQ(centre, img.at(0, 32, 24));
    }
    EXPECT_TRUE(has(lines(), "microscope vignette is for 8-bit photos, format 54 left as it is"));
    // The request's preview state switched off: no vignette.
    fresh();
    request->capMode = DIZCapMode(19);
    request->pParamsHolder->set<int>("microscope_capture_preview_state", 0);
    void* input = putPhoto(17, 64, 48);
    Image img(input, false);
    const int corner = img.at(0, 0, 0);
    ASSERT_EQ(0, watermarkProcess(request.get()));
    EXPECT_EQ(corner, img.at(0, 0, 0));
}

TEST_F(Process, EditInformationByCaller) {
    // Edit information is written when the switch or a blur-edit source asks for it, the caller is
    // the capture, and the mode is not 21. The rows that expect none miss one of these conditions.
    struct Case {
        const char* what;
        int callerType;
        int capMode;
        bool written;
        bool edit = true;     // "watermark_edit_enable"
        bool source = false;  // a blur-edit source copy in the request
    } cases[] = {
        {"capture", kWaterMarkCallerCapture, 0, true},
        {"capture mode 21", kWaterMarkCallerCapture, 21, false},
        {"bitmap reference", kWaterMarkCallerRefBitmap, 0, false},
        // Without the switch a blur-edit source copy asks for the edit information.
        {"capture without the switch", kWaterMarkCallerCapture, 0, false, false},
        {"capture without the switch, with a blur-edit source", kWaterMarkCallerCapture, 0, true, false, true},
        {"capture mode 21 with a blur-edit source", kWaterMarkCallerCapture, 21, false, false, true},
        {"bitmap reference with a blur-edit source", kWaterMarkCallerRefBitmap, 0, false, false, true},
    };
    for (const Case& c : cases) {
        fresh();
        if (c.edit) params().setValue("watermark_edit_enable", "1");
        if (c.source) {
            DizHostBufferSpec spec;
            spec.format = 17;
            spec.width = 64;
            spec.height = 48;
            request->blurEditSrcImg = DizHostBuffers::create(spec, __FILE__, __LINE__);
        }
        if (c.callerType == kWaterMarkCallerRefBitmap) {
            // The reference path needs a registration of its own, made after its parameters are on
            // the request, because fresh() has just emptied them.
            params().setValue("quick_jpeg_version", "2");
            params().setValue("quick_jpeg_watermark_process_in_diz", "1");
            ASSERT_EQ(0, watermarkRefRegister(request.get())) << c.what;
        }
        request->capMode = DIZCapMode(c.capMode);
        putPhoto(17, 64, 48);
        addSlogan(20, 20, 2, 2);
        ASSERT_EQ(0, c.callerType == kWaterMarkCallerCapture ? watermarkProcess(request.get())
                                                             : watermarkRefProcess(request.get()))
            << c.what;
        // The four fields go together: with edit information there is a PNG, a width of 20 from
        // the slogan, an overlap image and a scale of 1; without it they stay empty. The slogan is
        // drawn either way.
        EXPECT_EQ(c.written, request->watermarkSloganPng.engaged) << c.what;
        EXPECT_EQ(c.written ? 20u : 0u, request->watermarkSloganWidth) << c.what;
        EXPECT_EQ(c.written, request->watermarkOverlapImage != nullptr) << c.what;
        EXPECT_EQ(c.written ? 1.0f : 0.0f, request->watermarkBorderColorScale) << c.what;
        EXPECT_EQ(1u, calls().size()) << c.what << ": the slogan is drawn";
        // Each reference row undoes its own registration, so the next one starts from none.
        if (c.callerType == kWaterMarkCallerRefBitmap) EXPECT_EQ(0, watermarkRefUnregister(request.get())) << c.what;
    }
}

}  // namespace
