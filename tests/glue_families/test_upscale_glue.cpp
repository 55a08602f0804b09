// Upscale glue: the generation probed once per process, and the reference-frame crop and
// rescale with its gain map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "HostFaultCheck.h"
#include "LogCapture.h"
#include "upscale/VimoUpscaleInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

// Checks two things: which upscale generation the entries are routed to, and what the
// reference-frame step does to the image in slot 0 and its gain map. The routing rows vary the
// libraries and compare the functions reached. The reference tests use a fixture that builds a
// request from computed patterns, so that an output pixel tells which source pixel it came from.
// Each of them goes begin, reference, optional gain map and parameters, the call, checks, finish;
// finish destroys the request and compares the outstanding allocations with the count taken at
// begin.
constexpr const char* kUpScale = "libUpScale.so";
constexpr const char* kVDUpScale = "libVDUpScale.so";

TEST(UpscaleGlue, FormatQueryOfEachLibraryChoosesOncePerProcess) {
    // Register runs first because it makes the choice that the other three entries follow. The
    // rows show the order of preference: the format query of libUpScale.so gives V3, failing that
    // the query of libVDUpScale.so gives V2, and with neither it is V1.
    auto all = [](Session& s) {
        GLUE_CALL(s, upScaleRegister);
        GLUE_CALL(s, upScaleProcess);
        GLUE_INFO(s, upScaleGetInfoFunc);
        GLUE_CALL(s, upScaleUnregister);
    };
    runRows({
        {"in-house library wins even beside the Visidon one", {}, all,
         {"upScaleRegister: upScaleRegisterV3 = 0", "upScaleProcess: upScaleProcessV3 = 0",
          "upScaleGetInfoFunc: upScaleGetInfoFuncV3 = 0", "upScaleUnregister: upScaleUnregisterV3 = 0"}},
        {"in-house library without its format query: V2", {.variants = {{"upscale-noformat", kUpScale}}}, all,
         {"upScaleRegister: upScaleRegisterV2 = 0", "upScaleProcess: upScaleProcessV2 = 0",
          "upScaleGetInfoFunc: upScaleGetInfoFuncV2 = 0", "upScaleUnregister: upScaleUnregisterV2 = 0"}},
        {"no format query anywhere: V1",
         {.absent = {kUpScale}, .variants = {{"vdupscale-noformat", kVDUpScale}}},
         [&all](Session& s) {
             all(s);
             s.note("gUpscaleVersion " + std::to_string(gUpscaleVersion));
         },
         {"upScaleRegister: upScaleRegisterV1 = 0", "upScaleProcess: upScaleProcessV1 = 0",
          "upScaleGetInfoFunc: upScaleGetInfoFuncV1 = 0", "upScaleUnregister: upScaleUnregisterV1 = 0",
          "gUpscaleVersion 1"}},
        {"the first choice stays when a library appears later", {.absent = {kUpScale}},
         [](Session& s) {
             GLUE_CALL(s, upScaleRegister);
             // With this library back, a fresh probe would choose V3. The second register stays
             // with V2, and the choice is logged once for the two calls.
             s.restoreLibrary(kUpScale);
             GLUE_CALL(s, upScaleRegister);
             s.note("gUpscaleVersion " + std::to_string(gUpscaleVersion) + ", " +
                    std::to_string(s.logged("gUpscaleVersion: 2", ANDROID_LOG_INFO)) + " choice line");
         },
         {"upScaleRegister: upScaleRegisterV2 = 0", "upScaleRegister: upScaleRegisterV2 = 0",
          "gUpscaleVersion 2, 1 choice line"}},
        {"before any register: V1; the reference register and unregister do nothing", {},
         [](Session& s) {
             // The libraries present here would lead a register to V3, so V1 is the value held
             // before any probe and not a result of one.
             GLUE_CALL(s, upScaleProcess);
             GLUE_CALL(s, upScaleRefRegister);
             GLUE_CALL(s, upScaleRefUnregister);
         },
         {"upScaleProcess: upScaleProcessV1 = 0", "upScaleRefRegister: = 0", "upScaleRefUnregister: = 0"}},
    });
}

// A request whose slot 0 holds an NV21 reference image with Y = x / 20 + y / 60 (clamped) and
// whose output Ultra HDR data may hold an RGB gain map with R = x / 10, G = y / 10.
class UpscaleRef : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole settings structure is copied because the log switch and masks are global;
        // TearDown puts it back so that other tests see their own settings.
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // Adds the upscale tag to the error and info masks and keeps the bits already set. Without
        // it the log checks in the tests would have no lines to look at.
        for (unsigned level : {DIZ_LOG_ERROR, DIZ_LOG_INFO}) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_UPSCALE.id;
    }
    void TearDown() override { g_dizInterfaceLogInfo = savedLog; }

    // A new request; finish() destroys it and checks that nothing it held is left.
    void begin() {
        // Taken before the request exists, so that everything made from here on must be gone again
        // at finish.
        baseline = DIZMemTrace::outstanding();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // A plain new is not seen by the trace, so the holder is entered by hand with its size.
        // The request's release of it then balances the count that finish compares.
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        // Empties the capture, so that a test sees just the lines written after its request was
        // made.
        log.take();
    }
    void finish() {
        // Drops faults that are still armed, so that neither the release of the request nor the
        // next case runs into them.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        request.reset();
        // Compares the number of allocations, not their bytes, and prints the trace's report when
        // one is left over.
        EXPECT_EQ(DIZMemTrace::outstanding().count, baseline.count) << DIZMemTrace::report();
    }

    // xStep > 0: Y = xStep * x + y instead.
    void* reference(uint32_t width, uint32_t height, uint32_t xStep = 0) {
        void* buffer = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(width, height, 17, &buffer, 0x20003, __FILE__, __LINE__), 0);
        // Fills the luma plane alone, because luma() reads nothing else. Rows are fetched one at a
        // time, so the code needs no assumption about the stride.
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
            // Both divisions are whole-number ones done before the sum: x = 1000 and y = 750 give
            // 50 + 12 = 62. A larger step makes neighbouring columns differ, and the cap at 255
            // stops the value from wrapping round in the byte.
            for (uint32_t x = 0; x < width; ++x)
                row[x] = static_cast<uint8_t>(std::min(255u, xStep > 0 ? xStep * x + y : x / 20 + y / 60));
        }
        request->dizInputBuff[0].imageBuffer = buffer;
        request->frameNum = 1;  // slot 0 is released with the request
        return buffer;
    }

    // R = x / unit, G = y / unit.
    buffer_info_t* gainMap(uint32_t width, uint32_t height, uint32_t unit = 10) {
        auto* info = new android::UltraHDRInfo();
        // The record, its gain map and the image structure are each entered in the trace like the
        // holder in begin(), since the request takes them over and releases them.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(*info), __FILE__, __LINE__));
        info->pGainMap = new android::UltraHDRGainMap();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info->pGainMap, sizeof(android::UltraHDRGainMap), __FILE__, __LINE__));
        auto* map = new buffer_info_t();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(map, sizeof(*map), __FILE__, __LINE__));
        map->format = 3;
        map->width = width;
        map->height = height;
        // Rows are packed with three bytes a pixel and no padding, which the pixel offsets below
        // rely on.
        map->stride = 3 * width;
        // The row count is widened before the multiplication, so the byte count isn't worked out
        // in 32 bits. For 2000 by 1500 it is 1500 * 6000 = 9000000.
        auto* px = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(height) * map->stride, __FILE__, __LINE__));
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = px + size_t(y) * map->stride + 3 * x;
                p[0] = static_cast<uint8_t>(std::min(255u, x / unit));
                p[1] = static_cast<uint8_t>(std::min(255u, y / unit));
                p[2] = 7;
            }
        map->data = px;
        info->pGainMap->pGainMapImage = map;
        request->pUltraHDRInfo = info;
        // The returned pointer stays the request's property. Callers may compare it later, but
        // must not read through it once the image may have been replaced.
        return map;
    }

    // Luma of the slot-0 image at (x, y).
    int luma(uint32_t x, uint32_t y) { return DizHostBuffers::planeRow(request->dizInputBuff[0].imageBuffer, 0, y)[x]; }

    // A failed lookup is recorded without stopping the test, so the size checks that follow may
    // fail along with it.
    DizHostBufferLayout layout() {
        DizHostBufferLayout l;
        EXPECT_TRUE(DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &l));
        return l;
    }

    // Refers into the current request, so it may be used only between begin() and finish().
    android::DIZParamsHolder& params() { return *request->pParamsHolder; }
    // Ratios of 0 are left out: the absent key reads as 0.
    void ratios(const char* prefix, float l, float t, float r, float b) {
        // The prefix picks the set of ratios: "composition_crop" with the left edge becomes the
        // key "composition_crop_left_ratio".
        const std::string p(prefix);
        const std::pair<const char*, float> keys[] = {{"_left_ratio", l}, {"_top_ratio", t}, {"_right_ratio", r},
                                                      {"_bottom_ratio", b}};
        for (const auto& [key, value] : keys)
            if (value != 0.0f) params().set<float>(p + key, value);
    }
    void output(uint32_t w, uint32_t h) {
        params().set<int32_t>("output_width", static_cast<int32_t>(w));
        params().set<int32_t>("output_height", static_cast<int32_t>(h));
    }
    // Taking the lines empties the capture, so a second call sees only what was logged in between.
    // Tests with several questions about one run take the lines once and search that copy.
    size_t logged(const std::string& text, int priority) {
        size_t n = 0;
        for (const LogLine& l : log.take())
            if (l.text.find(text) != std::string::npos && l.priority == priority) ++n;
        return n;
    }

    std::unique_ptr<android::AlgoProcessData> request;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage baseline;
};

// Ratios of 0.25 and 0.75 on 4000 by 3000 give the left edge 1000, the top 750, and a size of 2000
// by 1500. The message lists the edges first, then width and height, not the right and bottom
// edges.
TEST_F(UpscaleRef, CompositionRatiosCropAndTheGainMapFollows) {
    begin();
    void* old = reference(4000, 3000);
    buffer_info_t* oldMap = gainMap(2000, 1500);
    output(1600, 1200);
    ratios("composition_crop", 0.25f, 0.25f, 0.75f, 0.75f);
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    const std::vector<LogLine> seen = log.take();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const LogLine& l) { return l.text.find("cropRect from app(1000, 750, 2000, 1500)") !=
                                                          std::string::npos; }),
              1);
    // The elapsed time differs from run to run, so any digits are accepted there while the rest of
    // the line must match in full.
    const std::regex timing("time: upScaleRefProcess [0-9]+ ms \\(0, 0\\)");
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [&](const LogLine& l) { return std::regex_match(l.text, timing); }),
              1);

    // The old buffer must be gone, and its replacement has the requested size but the old format
    // and usage.
    EXPECT_FALSE(DizHostBuffers::isBuffer(old));
    const DizHostBufferLayout out = layout();
    EXPECT_EQ(out.width, 1600u);
    EXPECT_EQ(out.height, 1200u);
    EXPECT_EQ(out.format, 17u);
    EXPECT_EQ(out.usage, 0x20003u);
    // Locked with usage 0x33 and unlocked, each with the one-entry attribute list.
    void* now = request->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(DizHostBuffers::lastLockUsage(now), 0x33u);
    EXPECT_EQ(DizHostBuffers::lastLockAttributes(now), 1);
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(now), 1);
    EXPECT_EQ(DizHostBuffers::lastLockFence(now), -1);
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(now), 0);
    // Locks and unlocks must balance, or the buffer would be handed on while still locked.
    EXPECT_EQ(DizHostBuffers::lockCount(now), 0);
    // Corners of the output come from the corners of the crop (1000, 750) .. (2999, 2249).
    EXPECT_NEAR(luma(0, 0), 1000 / 20 + 750 / 60, 2);
    // The right edge lies in column 2999, so 149 + 12 = 161 is expected, and the bottom edge in
    // row 2249 gives 50 + 37 = 87. The margin of 2 leaves room for the interpolation.
    EXPECT_NEAR(luma(1599, 0), 2999 / 20 + 750 / 60, 2);
    EXPECT_NEAR(luma(0, 1199), 1000 / 20 + 2249 / 60, 2);

    buffer_info_t* map = request->pUltraHDRInfo->pGainMap->pGainMapImage;
    // A new image has to be in place before its fields are checked, since the old one must have
    // been released.
    ASSERT_NE(map, oldMap);
    EXPECT_FALSE(DIZMemTrace::isAllocated(oldMap));
    EXPECT_EQ(map->format, 3u);
    // The gain map comes out at half the output size, 800 by 600 for 1600 by 1200, and its stride
    // is 3 * 800 = 2400 with no padding.
    EXPECT_EQ(map->width, 800u);
    EXPECT_EQ(map->height, 600u);
    EXPECT_EQ(map->stride, 2400u);
    EXPECT_EQ(DIZMemTrace::allocationSize(map->data), 600u * 2400u);
    // Its half crop is (500, 375) .. (1499, 1124) of the old gain map.
    const auto* px = static_cast<const uint8_t*>(map->data);
    EXPECT_NEAR(px[0], 50, 1);
    EXPECT_NEAR(px[1], 37, 1);
    // This is the last pixel of the last row. It comes from (1499, 1124) of the old map, so R is
    // 1499 / 10 = 149 and G is 1124 / 10 = 112.
    EXPECT_NEAR(px[599 * 2400 + 799 * 3], 149, 1);
    EXPECT_NEAR(px[599 * 2400 + 799 * 3 + 1], 112, 1);
    finish();
}

// Runs one request per row to settle which rectangle wins. Composition ratios count for a preview
// frame, upscale ratios when auto composition is on, and the application rectangle remains when no
// valid ratio crop applies. With none of these and an output of the reference's own size, the
// buffer is left alone.
TEST_F(UpscaleRef, WhichCropRuns) {
    struct Case {
        const char* what;
        uint32_t outWidth, outHeight;
        rect_info_t app;
        bool autoComposition;
        float upscale[4];
        float composition[4];
        bool replaced;     // a new buffer took the reference's place
        int corner;        // expected luma at (0, 0) of the result
        const char* error; // an error line expected, or null
        bool fromPreview = true;  // "ref_frame_from_preview"
        const char* cropLine = nullptr;  // the ratio crop's line expected, or null
    };
    // The corner value follows from the crop's origin on the 64 by 48 image, where y / 60 is 0 in
    // all rows. A left ratio of 0.75 starts at column 48 and gives 48 / 20 = 2; a ratio of 0.5
    // starts at column 32 and gives 1; an application rectangle from column 40 gives 2.
    const Case cases[] = {
        {"same size, nothing asked: untouched", 64, 48, {}, false, {}, {}, false, 0, nullptr},
        {"same size, valid application rectangle", 64, 48, {40, 24, 60, 48}, false, {}, {}, true, 2, nullptr},
        {"upscale ratios without auto composition are ignored", 32, 24, {}, false, {0.75f, 0.5f, 1, 1}, {}, true, 0,
         nullptr},
        {"upscale ratios with auto composition", 32, 24, {}, true, {0.5f, 0.5f, 1, 1}, {}, true, 1, nullptr},
        {"ratio above 1: skipped, the application rectangle stays", 32, 24, {40, 0, 60, 24}, false, {},
         {0.5f, 0.0f, 1.5f, 1.0f}, true, 2, "out of range, ratio crop skipped"},
        {"far edge before the near one: skipped", 32, 24, {}, false, {}, {0.75f, 0.1f, 0.25f, 0.9f}, true, 0,
         "out of range, ratio crop skipped"},
        {"composition ratios of a preview frame", 32, 24, {}, false, {}, {0.75f, 0.5f, 1, 1}, true, 2, nullptr},
        {"composition ratios of a capture frame are ignored", 32, 24, {}, false, {}, {0.75f, 0.5f, 1, 1}, true, 0,
         nullptr, false},
        {"a capture frame with auto composition takes the upscale ratios", 32, 24, {}, true, {0.5f, 0.5f, 1, 1},
         {0.75f, 0.5f, 1, 1}, true, 1, nullptr, false},
        {"near ratios of 0 crop from the corner", 32, 24, {}, false, {}, {0, 0, 0.5f, 0.5f}, true, 0, nullptr, true,
         "cropRect from app(0, 0, 32, 24)"},
        {"a single left ratio asks for a crop that is skipped", 32, 24, {}, false, {}, {0.5f, 0, 0, 0}, true, 0,
         "out of range, ratio crop skipped"},
        {"a single top ratio likewise", 32, 24, {}, false, {}, {0, 0.5f, 0, 0}, true, 0,
         "out of range, ratio crop skipped"},
        {"a single right ratio likewise", 32, 24, {}, false, {}, {0, 0, 0.5f, 0}, true, 0,
         "out of range, ratio crop skipped"},
        {"no width between the ratios: skipped", 32, 24, {}, false, {}, {0.5f, 0.1f, 0.5f, 0.9f}, true, 0,
         "out of range, ratio crop skipped"},
        {"no height between the ratios: skipped", 32, 24, {}, false, {}, {0.1f, 0.5f, 0.9f, 0.5f}, true, 0,
         "out of range, ratio crop skipped"},
        {"application rectangle from the corner", 64, 48, {0, 0, 32, 24}, false, {}, {}, true, 0, nullptr},
        {"application rectangle without width: untouched", 64, 48, {10, 0, 10, 24}, false, {}, {}, false, 0, nullptr},
        {"application rectangle without height: untouched", 64, 48, {0, 10, 32, 10}, false, {}, {}, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own request, so parameters set for one can't leak into the next.
        begin();
        void* old = reference(64, 48);
        output(c.outWidth, c.outHeight);
        request->refCropRect.left = c.app.left;
        request->refCropRect.top = c.app.top;
        request->refCropRect.right = c.app.right;
        request->refCropRect.bottom = c.app.bottom;
        if (c.autoComposition) params().set<bool>("auto_composition_enable", true);
        // Written just for capture frames: the rows for preview frames leave the key out, which
        // shows that its absence counts as a preview frame.
        if (!c.fromPreview) params().set<bool>("ref_frame_from_preview", false);
        ratios("upscale_crop", c.upscale[0], c.upscale[1], c.upscale[2], c.upscale[3]);
        ratios("composition_crop", c.composition[0], c.composition[1], c.composition[2], c.composition[3]);
        EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
        // The old and new buffers exist side by side during the rescale, so a replacement can't
        // have the old one's address and comparing pointers is enough.
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer != old, c.replaced);
        if (!c.replaced) EXPECT_EQ(DizHostBuffers::lastDescAttributes(old), 1) << "one empty attribute";
        EXPECT_EQ(layout().width, c.outWidth);
        EXPECT_NEAR(luma(0, 0), c.corner, 1);
        const std::vector<LogLine> seen = log.take();
        // The end of the message is spelled out, including the rectangle as the application gave
        // it. The buffer address stands between the fixed start and this tail, and it is left open
        // because it changes with each run.
        const std::string tail = ", outputWidth: " + std::to_string(c.outWidth) + ", outputHeight: " +
                                 std::to_string(c.outHeight) + ", desc.width: 64, desc.height: 48, pParam->refCropRect: (" +
                                 std::to_string(c.app.left) + ", " + std::to_string(c.app.top) + ", " +
                                 std::to_string(c.app.right) + ", " + std::to_string(c.app.bottom) + ")";
        EXPECT_EQ(countMessages(seen, "INFO",
                                [&](const std::string& m) { return framedBy(m, "upScaleRefProcess, imageBuffer: 0x", tail); }),
                  1u)
            << tail;
        // Counts error lines of any wording, and the next check looks for the expected text.
        // Together they show that the expected error is the only one.
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const LogLine& l) { return l.priority == ANDROID_LOG_ERROR; }),
                  c.error != nullptr ? 1 : 0);
        if (c.error != nullptr) {
            EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                    [&](const LogLine& l) {
                                        return l.priority == ANDROID_LOG_ERROR && l.text.find(c.error) != std::string::npos;
                                    }),
                      1);
        }
        if (c.cropLine != nullptr) {
            EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                    [&](const LogLine& l) { return l.text.find(c.cropLine) != std::string::npos; }),
                      1);
        }
        finish();
    }
}

// Makes each step fail in turn. The call answers 0 every time, so the log line and the state of
// the request are what tell a failure from a success.
TEST_F(UpscaleRef, FailuresKeepTheReferenceAndReleaseWhatWasMade) {
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* error;
    };
    // The fault is a function so that it can be armed late, and two of them change the output size
    // instead, which is why they capture the fixture. In the lock cases the numbers stand for
    // order: the reference is locked first, the output second.
    const Case cases[] = {
        {"output buffer allocation", [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); },
         "output buffer 32x24 allocation failed"},
        {"lock of the reference", [] { DizHostBuffers::failNthLock(1); }, "lock failed: reference -1, output 0"},
        {"lock of the output", [] { DizHostBuffers::failNthLock(2); }, "lock failed: reference 0, output -1"},
        {"no output width", [this] { output(0, 24); }, "output size 0x24 refused"},
        {"no output height", [this] { output(32, 0); }, "output size 32x0 refused"},
        {"gain map allocation", [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); },
         "gain map allocation of 16x12 failed, gain map kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        void* old = reference(64, 48);
        buffer_info_t* oldMap = gainMap(32, 24);
        output(32, 24);
        // Armed after the image, the gain map and the parameters are in place. Any earlier, the
        // first allocation to fail would be the test's own and not the one made by the call.
        c.fault();
        EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
        EXPECT_EQ(logged(c.error, ANDROID_LOG_ERROR), 1u);
        EXPECT_EQ(request->pUltraHDRInfo->pGainMap->pGainMapImage, oldMap);
        // The gain map case is the exception because the image has already been replaced when the
        // map's allocation fails; the request then holds the new image with the old map.
        if (std::string(c.what) != "gain map allocation") EXPECT_EQ(request->dizInputBuff[0].imageBuffer, old);
        // Holds for the half-done cases too: when the second lock fails, the first one has to be
        // undone.
        EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[0].imageBuffer), 0);
        if (std::string(c.what) == "lock of the output") {
            // The kept reference was locked with no fence and unlocked with none.
            EXPECT_EQ(DizHostBuffers::lastLockFence(old), -1);
            EXPECT_EQ(DizHostBuffers::lastUnlockFence(old), 0);
        }
        finish();
    }
    begin();
    // A null request and a request without an image are told apart neither by result nor by
    // message, hence the count of two.
    EXPECT_EQ(android::upScaleRefProcess(nullptr), 0);
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);  // no reference image
    EXPECT_EQ(logged("no reference image", ANDROID_LOG_ERROR), 2u);
    int notABuffer = 0;
    // An address that the buffer functions don't know. The call has to log it and leave the slot
    // as it was.
    request->dizInputBuff[0].imageBuffer = &notABuffer;
    {
        // The scope announces one buffer fault, so the deliberate misuse inside it isn't taken for
        // an unexpected one.
        quorvel_test::ExpectHostFaults unknown({.buffer = 1});
        EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    }
    EXPECT_EQ(logged("upScaleRefProcess: no description of ", ANDROID_LOG_ERROR), 1u);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, &notABuffer);
    // Emptied before finish() because the slot holds the address of a local variable, which the
    // request must not try to release.
    request->dizInputBuff[0].imageBuffer = nullptr;
    finish();
}

TEST_F(UpscaleRef, ApplicationRectangleOfTheOutputSizeIsCopied) {
    begin();
    // A step of 3 makes neighbouring columns differ, and the largest value, 3 * 63 + 47 = 236,
    // stays below the cap.
    reference(64, 48, 3);
    output(32, 24);
    // The size is 40 - 8 = 32 by 30 - 6 = 24, the same as the output, so no scaling is needed and
    // the pixels can be compared exactly. The right and bottom edges are exclusive: the last pixel
    // comes from column 39 and row 29.
    request->refCropRect = {8, 6, 40, 30};
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    // (8, 6) .. (39, 29) of Y = 3x + y, unscaled.
    EXPECT_EQ(luma(0, 0), 3 * 8 + 6);
    EXPECT_EQ(luma(31, 0), 3 * 39 + 6);
    EXPECT_EQ(luma(31, 23), 3 * 39 + 29);
    finish();
}

TEST_F(UpscaleRef, RescaleInterpolatesBetweenSourcePixels) {
    begin();
    // With a step of 4 each whole column in row 0 is a multiple of 4, so a value in between can
    // only come from mixing columns. The largest value is 4 * 47 + 35 = 223, short of the cap.
    reference(48, 36, 4);
    output(32, 24);
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    // Output x 1 falls between source columns 1 and 2 (Y = 4x + y): bilinear, not nearest.
    EXPECT_NE(luma(1, 0) % 4, 0) << luma(1, 0);
    // Going from 48 to 32 columns makes one output pixel cover 1.5 source pixels, so the centre of
    // output column 1 falls at 1.5 * 1.5 - 0.5 = 1.75. That gives about 7, between the 4 of column
    // 1 and the 8 of column 2.
    EXPECT_GT(luma(1, 0), 4);
    EXPECT_LT(luma(1, 0), 9);
    finish();
}

TEST_F(UpscaleRef, WithoutACropTheWholeGainMapIsRescaled) {
    begin();
    reference(64, 48);
    // The map is deliberately not half the size of the image, which would be 32 by 24. This shows
    // that the rectangle used on it is half the image's rectangle and not the map's own size. A
    // unit of 1 makes R and G equal to the column and row.
    gainMap(40, 30, 1);
    output(32, 24);
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    const buffer_info_t* map = request->pUltraHDRInfo->pGainMap->pGainMapImage;
    // The size must be right before the pixels are read, because the offsets below assume rows of
    // 3 * 16 = 48 bytes.
    ASSERT_EQ(map->width, 16u);
    ASSERT_EQ(map->height, 12u);
    // The half rectangle (0, 0, 32, 24) of the 40 x 30 gain map (R = x, G = y) at half size:
    // the last pixel comes from about (30.5, 22.5).
    const auto* px = static_cast<const uint8_t*>(map->data);
    EXPECT_NEAR(px[11 * 48 + 15 * 3], 30.5, 1);
    EXPECT_NEAR(px[11 * 48 + 15 * 3 + 1], 22.5, 1);
    finish();

    // A gain map record without its image is left as it is.
    begin();
    reference(64, 48);
    gainMap(40, 30);
    // Kept aside while the record goes without its image, and put back before finish(). Otherwise
    // the request couldn't release it and the allocation count would not match.
    buffer_info_t* image = request->pUltraHDRInfo->pGainMap->pGainMapImage;
    request->pUltraHDRInfo->pGainMap->pGainMapImage = nullptr;
    output(32, 24);
    EXPECT_EQ(android::upScaleRefProcess(request.get()), 0);
    EXPECT_EQ(request->pUltraHDRInfo->pGainMap->pGainMapImage, nullptr);
    request->pUltraHDRInfo->pGainMap->pGainMapImage = image;
    finish();
}

}  // namespace
