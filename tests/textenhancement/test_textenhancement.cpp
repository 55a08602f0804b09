// Text enhancement: the luma inverted in place by the stand-in wrapper, the size bounds, the
// engine's lifecycle and the binding failures.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "TraceCounters.h"
#include "StandinJournal.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "standin_root.h"
#include "standin_rt.h"
#include "textenhancement/VtextEnhanceTavro.h"

namespace {

using android::textenhance::allowedRange;
// The journal, the control file and the handle count all find the wrapper library under this name.
constexpr const char* kLib = "libwrapper_te";

// The sum wraps at 256: x = 40, y = 0 gives 280, stored as 24, whose inverse is 231. No byte
// equals its own inverse, because 255 is odd, so an inverted row can never pass for an untouched
// one.
uint8_t lumaOf(int x, int y) { return uint8_t(x * 7 + y * 3); }

// Declared first so that it sees the timing values a fresh process starts with (500 us, 500 ms).
TEST(TextEnhanceInfo, EstimateStartsAt500) {
    EXPECT_EQ(android::textenhance::lastProcessTimeUs(), 500);
    EXPECT_EQ(android::textenhance::processTimeEstimateMs(), 500);
    // A last run of 1 ms makes the odd sum show the starting estimate: (500 + 1) / 2.
    android::textenhance::lastProcessTimeUs() = 1000;
    android::AlgoInfoData info;
    EXPECT_EQ(android::textEnhanceGetInfo(&info), 0);
    // 1000 us count as 1 ms, so the integer mean is 501 / 2 = 250. The next call starts from that
    // result: (250 + 1) / 2 = 125.
    EXPECT_EQ(info.processTimeEstimate, 250);
    EXPECT_EQ(android::textEnhanceGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 125);
}

// Gives each test its own device root, known size bounds and a leak check. A test calls frame() to
// make the request, registers and processes it, then reads the result with rows(), while TearDown
// requires that engine, handles and counted memory are back where SetUp found them.
class TextEnhanceTest : public ::testing::Test {
protected:
    // The device root must be in place before a test registers, since the library and its model
    // are looked up below it. The memory counts are taken before frame() allocates, so the frame's
    // buffer has to be given back too.
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        // Sets the tag at levels 0 to 3, because the tests look for both INFO and ERROR lines.
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_TEXTENHANCE.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        DIZJsonParser::clearJsonValues();
        // The order is height minimum, height maximum, width minimum, width maximum. The bounds
        // outlive a test, and a JSON range may have replaced them.
        allowedRange() = {1568, 3136, 2112, 4224};
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    // The order matters: unregister still takes the request, and the request must be gone before
    // the hardware buffers are counted, as it holds the frame. Unregister also has to cope with a
    // second call and with a null request, because some tests have already cleaned up by the time
    // this runs.
    void TearDown() override {
        android::textEnhanceUnregister(request.get());
        request.reset();
        EXPECT_EQ(android::g_textEnhanceEngine, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLib), 0);
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        allowedRange() = {1568, 3136, 2112, 4224};
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // One NV21 frame in slot 0 (luma pattern, chroma 0x80).
    void frame(int w, int h) {
        // Assigning a new request destroys the previous one, so only one frame exists at a time.
        request = std::make_unique<android::AlgoProcessData>();
        request->frameNum = 1;
        void** buffer = &request->dizInputBuff[0].imageBuffer;
        // A failed assertion leaves only frame(), not the test that called it.
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(uint32_t(w), uint32_t(h), DIZ_FMT_NV21, buffer, 0x20003), 0);
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(*buffer, v, 51, -1), 0);
        for (int y = 0; y < h; ++y) {
            // Rows are found through the stride, which may be larger than the width. Bytes beyond
            // the width are not written, and rows() does not look at them.
            auto* row = static_cast<uint8_t*>(v.planes[0].data) + size_t(y) * v.planes[0].rowStride;
            for (int x = 0; x < w; ++x) row[x] = lumaOf(x, y);
        }
        // NV21 chroma has half as many rows as luma, each as many bytes wide as the picture
        // because the two components are interleaved.
        for (int y = 0; y < h / 2; ++y)
            std::memset(static_cast<uint8_t*>(v.planes[1].data) + size_t(y) * v.planes[1].rowStride, 0x80, size_t(w));
        camDizBufferUnlock(*buffer, 0);
        // rows() relies on these to know how much of the buffer to compare.
        width = w;
        height = h;
    }
    // Rows of the frame that differ from the pattern: inverted rows, other rows, chroma rows.
    struct Rows {
        // A luma row that still matches the pattern is counted nowhere. One that is only partly
        // inverted, or changed in another way, goes into other, so an untouched frame gives zero
        // in all three.
        int inverted = 0, other = 0, chroma = 0;
    };
    // Locks the buffer anew at each call, so it shows the frame as it is at that moment. The lock
    // is checked with EXPECT since this function returns a value.
    Rows rows() {
        Rows r;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const uint8_t*>(v.planes[0].data) + size_t(y) * v.planes[0].rowStride;
            bool same = true, inverted = true;
            for (int x = 0; x < width; ++x) {
                same = same && row[x] == lumaOf(x, y);
                inverted = inverted && row[x] == uint8_t(255 - lumaOf(x, y));
            }
            r.inverted += inverted && !same;
            r.other += !inverted && !same;
        }
        for (int y = 0; y < height / 2; ++y) {
            const auto* row = static_cast<const uint8_t*>(v.planes[1].data) + size_t(y) * v.planes[1].rowStride;
            for (int x = 0; x < width; ++x)
                if (row[x] != 0x80) {
                    // One wrong byte marks the whole row, and leaving the loop keeps it from being
                    // counted twice.
                    ++r.chroma;
                    break;
                }
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return r;
    }
    // Moves the newly captured lines into the lines member and searches everything gathered so
    // far. Checks can therefore come in any order, and a line found once can be found again. The
    // price is that a test with several cases must clear lines between them, or an earlier case's
    // message would satisfy a later check.
    bool saw(LogCapture& log, const std::string& text) {
        for (const LogLine& l : log.take()) lines.push_back(l.text);
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts journal lines that contain the text, over the whole journal of the wrapper since it
    // was last cleared.
    int journalCount(const std::string& text) {
        int n = 0;
        for (const std::string& l : standintest::journal(kLib)) n += l.find(text) != std::string::npos;
        return n;
    }

    // Log text gathered by saw(), kept because take() hands a line over only once.
    std::vector<std::string> lines;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    int width = 0, height = 0;
    size_t hwBefore = 0, nativeBefore = 0;
};

// 2112x1568 is the smallest size the built-in bounds allow, so this run also covers both lower
// limits.
TEST_F(TextEnhanceTest, FrameEnhancedInPlaceWithOneEngine) {
    frame(2112, 1568);
    LogCapture log;
    {
        // The library is opened inside its own trace section.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        const int status = android::textEnhanceRegister(request.get());
        // Tracing goes off again before the assertion, which could leave the test here.
        g_dizInterfaceLogInfo.traceSwitch = 0;
        ASSERT_EQ(status, 0);
        EXPECT_NE(trace.sections().find("dlopen pLibPath,)"), std::string::npos) << trace.sections();
    }
    EXPECT_TRUE(saw(log, "QNNPath not config, load default libs"));
    EXPECT_TRUE(saw(log, "parse lib:/odm/lib64/libwrapper_te.so OK!"));
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);
    {
        const std::vector<LogLine> run = log.take();
        EXPECT_EQ(linesAt(run, "INFO", "textEnhanceProcess E "), 1u);
        // These lines were taken from the log directly in order to count them, so they are added
        // by hand for the saw() calls below.
        for (const LogLine& l : run) lines.push_back(l.text);
    }
    EXPECT_TRUE(standintest::journalHas(kLib, "tavro_te_init(ptr, \"/odm/etc/camera/text_enhance_yuv_v1.tflite\")"));
    EXPECT_TRUE(standintest::journalHas(kLib, "te run 2112x1568 scanline 1568 stride 2112 in place 1"));
    EXPECT_TRUE(saw(log, "tavro_te_init success! ret 0"));
    EXPECT_TRUE(saw(log, "run Textenhance Successfully"));
    Rows r = rows();
    // All 1568 luma rows are inverted, and neither a partly changed row nor a chroma row may
    // appear.
    EXPECT_EQ(r.inverted, 1568);
    EXPECT_EQ(r.other, 0);
    EXPECT_EQ(r.chroma, 0);

    // The engine is created once and reused; unregister releases it, destroys it, then closes the library.
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);
    EXPECT_EQ(journalCount("call_te_creat("), 1);
    // Inverting twice restores the pattern, 255 - (255 - v) = v. Zero inverted rows therefore
    // means that the second run did take place, on the engine created by the first.
    EXPECT_EQ(rows().inverted, 0);
    {
        // The engine is released inside the uninit section.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        const int status = android::textEnhanceUnregister(request.get());
        g_dizInterfaceLogInfo.traceSwitch = 0;
        EXPECT_EQ(status, 0);
        EXPECT_NE(trace.sections().find("textEnhanceUninit,"), std::string::npos) << trace.sections();
    }
    const std::vector<std::string> j = standintest::journal(kLib);
    // The indexes below count back from the end and would wrap around on a shorter journal.
    ASSERT_GE(j.size(), 3u);
    EXPECT_NE(j[j.size() - 3].find("tavro_te_release("), std::string::npos);
    EXPECT_NE(j[j.size() - 2].find("call_te_destroy("), std::string::npos);
    EXPECT_EQ(j.back(), "dlclose") << "the library is closed last";
    EXPECT_EQ(android::g_textEnhanceEngine, nullptr);
    // With the engine gone, processing is refused instead of creating a new one.
    EXPECT_EQ(android::textEnhanceProcess(request.get()), -1);
    EXPECT_TRUE(saw(log, "ERROR: tavro TextEnhancement Engine handle is NULL."));
}

// The bounds a process starts with, before any JSON range: height 1568 to 3136, width 2112 to 4224.
TEST(TextEnhanceBounds, BuiltInRange) {
    const android::textenhance::AllowedRange& r = allowedRange();
    EXPECT_EQ((std::vector<uint32_t>{r.heightMin, r.heightMax, r.widthMin, r.widthMax}),
              (std::vector<uint32_t>{1568, 3136, 2112, 4224}));
}

// Each case sits on a limit or just past it: 4224 wide is accepted and 4225 is not, so the limits
// themselves belong to the range. The JSON range uses the same order as the bounds, heights first.
// With only three values it is ignored, and 3000x2000 passes under the built-in bounds although
// 2500 was the largest width in the case before.
TEST_F(TextEnhanceTest, FrameSizeBounds) {
    struct Case {
        const char* name;
        int w, h;
        // Empty means that no JSON key is set at all.
        std::vector<int32_t> range;
        bool processed;
    } cases[] = {
        {"largest", 4224, 3136, {}, true},
        {"one column too wide", 4225, 3136, {}, false},
        {"one column too narrow", 2111, 1568, {}, false},
        {"JSON range, largest width", 2500, 2000, {1000, 2000, 1500, 2500}, true},
        {"JSON range, too wide", 3000, 2000, {1000, 2000, 1500, 2500}, false},
        {"JSON range, smallest width and height", 1500, 1000, {1000, 2000, 1500, 2500}, true},
        {"JSON range, too narrow", 1499, 1000, {1000, 2000, 1500, 2500}, false},
        {"three values keep the bounds", 3000, 2000, {1000, 2000, 1500}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A range taken from JSON stays in the shared bounds. Without this reset the case with
        // three values would be judged by the range of the case before it and refused.
        allowedRange() = {1568, 3136, 2112, 4224};
        DIZJsonParser::clearJsonValues();
        if (!c.range.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.textEnhance.process.allowed.range", c.range);
        frame(c.w, c.h);
        ASSERT_EQ(android::textEnhanceRegister(request.get()), 0);
        LogCapture log;
        EXPECT_EQ(android::textEnhanceProcess(request.get()), c.processed ? 0 : -1);
        // Either the full height is inverted or nothing is. A refused frame must come back
        // untouched.
        EXPECT_EQ(rows().inverted, c.processed ? c.h : 0);
        // The message has to appear exactly when the size is refused, so an accepted frame that
        // logs it fails as well.
        EXPECT_EQ(saw(log, "input width or height is not within the allowable processing range"), !c.processed);
        // Otherwise a refusal logged here would still be found in the next case.
        lines.clear();
        android::textEnhanceUnregister(request.get());
        request.reset();
    }
}

// Runs the same frame first with bypass on and then with dump on. Bypass returns 0 without
// reaching the library, even before a register, while the dump run must enhance the frame and
// write one file before and one after.
TEST_F(TextEnhanceTest, BypassDumpAndEstimate) {
    frame(2112, 1568);
    // TearDown puts this flag back, but not the two properties, which the test empties itself.
    g_PropEnableFlag = true;
    property_set("persist.camera.textenhance.bypass", "1");
    LogCapture log;
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);  // not registered: bypass comes first
    ASSERT_EQ(android::textEnhanceRegister(request.get()), 0);
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);
    // One line for the call before the register and one for the call after it.
    EXPECT_EQ(linesAt(log.take(), "INFO", "Debug process bypass !"), 2u);
    EXPECT_EQ(journalCount("te run"), 0);
    EXPECT_EQ(rows().inverted, 0);
    property_set("persist.camera.textenhance.bypass", "0");
    property_set("persist.camera.textenhance.dump", "1");
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);
    // The properties are emptied before the first assertion that could end the test early, so they
    // do not reach other tests.
    property_set("persist.camera.textenhance.bypass", "");
    property_set("persist.camera.textenhance.dump", "");
    EXPECT_EQ(rows().inverted, 1568);
    int in = 0, out = 0;
    const std::string folder = root->root() + "/data/vendor/camera_dump/textenhancedump/";
    // The owning pointer closes the folder even when an assertion inside the loop returns.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    ASSERT_NE(dir, nullptr);
    while (dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        struct stat st {};
        ASSERT_EQ(::stat((folder + name).c_str(), &st), 0);
        if (name.find("_SrcImg_in_2112x1568.yuv") != std::string::npos) {
            ++in;
            // 2112 x 1568 x 3 / 2 = 4967424 bytes: luma and chroma without row padding.
            EXPECT_EQ(st.st_size, 2112 * 1568 * 3 / 2);
        }
        out += name.find("_SrcImg_out_2112x1568.yuv") != std::string::npos;
    }
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);

    // The estimate averages itself with the last run, at every call.
    android::textenhance::processTimeEstimateMs() = 500;
    // Set by hand, since the runs above leave a measured time here. 500 us is less than a
    // millisecond and counts as 0, giving (500 + 0) / 2 = 250. With 100000 us, or 100 ms, the next
    // call gives (250 + 100) / 2 = 175.
    android::textenhance::lastProcessTimeUs() = 500;
    android::AlgoInfoData info;
    EXPECT_EQ(android::textEnhanceGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 250);
    EXPECT_EQ(info.runTimeMemSize, 260);
    android::textenhance::lastProcessTimeUs() = 100000;
    EXPECT_EQ(android::textEnhanceGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 175);
    EXPECT_EQ(android::textEnhanceGetInfo(nullptr), 0);
}

// Goes through the stages of a process call in turn: init fails, create fails, the run fails, and
// then everything works. One register serves all four calls, so a failure at any stage must leave
// the engine record usable for the next attempt.
TEST_F(TextEnhanceTest, EngineFailuresLeaveTheFrame) {
    frame(2112, 1568);
    ASSERT_EQ(android::textEnhanceRegister(request.get()), 0);
    LogCapture log;
    // A failed init releases the engine handle and is retried at the next process.
    root->writeControl(kLib, R"({"status": {"tavro_te_init": 3}})");
    EXPECT_EQ(android::textEnhanceProcess(request.get()), -1);
    EXPECT_TRUE(saw(log, "tavro_te_init fail! ret 3"));
    EXPECT_TRUE(saw(log, "Error: init Textenhance. Error:-1 "));
    EXPECT_TRUE(saw(log, "failed to textEnhancePreProcess!! ret:-1"));
    // No handle may remain after the failed init, or the next attempt would leak it by creating
    // another.
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(rows().inverted, 0);
    root->writeControl(kLib, R"({"fail_init": -2})");
    EXPECT_EQ(android::textEnhanceProcess(request.get()), -1);
    EXPECT_TRUE(saw(log, "tavro_te_creat fail!"));
    root->writeControl(kLib, R"({"fail_half_rows": 1})");
    EXPECT_EQ(android::textEnhanceProcess(request.get()), -4);
    EXPECT_TRUE(saw(log, "Error: Failed to run Textenhance. Error:-4 "));
    EXPECT_TRUE(saw(log, "err:-4"));
    // The library reports -4 here, and no row may be left partly inverted.
    EXPECT_EQ(rows().other, 0);
    root->writeControl(kLib, "{}");
    EXPECT_EQ(android::textEnhanceProcess(request.get()), 0);
    // The failed init, the failed create and the failed run each called create once. The last,
    // successful call adds none, because a failed run keeps its initialised engine.
    EXPECT_EQ(journalCount("call_te_creat("), 3);

    // A second register ends the first engine: its handle is destroyed and its record freed.
    ASSERT_EQ(android::textEnhanceRegister(request.get()), 0);
    // The new engine has no handle yet, since create is called by process and not by register.
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore + 1);
    // Without an engine record the register fails and leaves no engine.
    log.take();
    // The fault hits the register's first native allocation. The earlier lines were taken out of
    // the log just before, so the counts of one below belong to this register alone.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::textEnhanceRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    const std::vector<LogLine> refused = log.take();
    EXPECT_EQ(linesAt(refused, "ERROR", "DIZ_MEM_MALLOC fail!"), 1u);
    EXPECT_EQ(linesAt(refused, "ERROR", "failed to register!! ret:-1"), 1u);
    // The engine of the previous register is gone too: it is ended before the new record is asked
    // for.
    EXPECT_EQ(android::g_textEnhanceEngine, nullptr);
}

// A register must either bind the whole wrapper or undo everything: no engine, no record left
// over, the library closed once. The same request serves all cases, as a refused register leaves
// nothing behind in it that the next one would trip over.
TEST_F(TextEnhanceTest, BindingFailures) {
    frame(2112, 1568);
    struct Case {
        const char* name;
        const char* variant;  // null: the staged library
        const char* qnn;      // null: no JSON key
        // All of these must appear, in any order, since saw() keeps what it has read.
        std::vector<std::string> logged;
        bool registered;
    } cases[] = {
        {"no create", "te-nocreat", nullptr,
         {"can not find function call_te_creat", "call_te_creat failed!! dlerror:",
          "parse lib:/odm/lib64/libwrapper_te.so failed!!", "textEnhanceLoadLib fail", "failed to register!! ret:-1"},
         false},
        {"no destroy", "te-nodestroy", nullptr, {"can not find function call_te_destroy"}, false},
        {"no init", "te-noinit", nullptr, {"tavro_te_init failed!! dlerror:"}, false},
        {"no run", "te-norun", nullptr, {"tavro_te_run failed!! dlerror:"}, false},
        {"no release", "te-norelease", nullptr, {"tavro_te_release failed!! dlerror:"}, false},
        {"QNN runtime missing", nullptr, "libQnnNone.so",
         {"QNNPath /odm/lib64/libQnnNone.so ", "loadlibrary: /odm/lib64/libQnnNone.so load failed reason = "}, false},
        {"QNN name leaving the folder", nullptr, "../lib/libc.so", {"QNN library name ../lib/libc.so refused"}, false},
        {"QNN runtime present", nullptr, "libQnnTurboStub.so", {"QNNPath /odm/lib64/libQnnTurboStub.so "}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own device root, in which the variant takes the place of the wrapper
        // library under its usual file name.
        StandinRoot variant;
        if (c.variant != nullptr) variant.useVariant(c.variant, "libwrapper_te.so");
        dizfs::setDeviceRoot(variant.root());
        DIZJsonParser::clearJsonValues();
        if (c.qnn != nullptr) DIZJsonParser::setJsonText("com.tavro.diz.params.textEnhance.qnn.libpath", c.qnn);
        LogCapture log;
        // Cleared for each case, so the close counts below cover only this register and its
        // unregister.
        standin_journal_clear(kLib);
        standin_journal_clear("libQnnTurboStub");
        EXPECT_EQ(android::textEnhanceRegister(request.get()), c.registered ? 0 : -1);
        for (const std::string& line : c.logged) EXPECT_TRUE(saw(log, line)) << line;
        EXPECT_EQ(android::g_textEnhanceEngine != nullptr, c.registered);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore + (c.registered ? 1 : 0));
        // A refused register closes the wrapper; a QNN runtime is opened only to be closed.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.registered ? 0u : 1u);
        // Only the case with a QNN runtime present registers, so this flag also tells whether the
        // runtime was opened and closed.
        EXPECT_EQ(standintest::journalCount("libQnnTurboStub", "dlclose"), c.registered ? 1u : 0u);
        android::textEnhanceUnregister(request.get());
        // After a refused register the library is already closed and unregister must not close it
        // again. After a successful one this is the first close. Either way the count ends at one.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "closed once";
        lines.clear();
    }
    {
        // With the wrapper file removed, opening the library itself fails, before any function is
        // looked up.
        StandinRoot empty;
        ::remove(empty.lib64("libwrapper_te.so").c_str());
        dizfs::setDeviceRoot(empty.root());
        LogCapture log;
        EXPECT_EQ(android::textEnhanceRegister(request.get()), -1);
        EXPECT_TRUE(saw(log, "/odm/lib64/libwrapper_te.so dlopen failed!! dlerror:"));
        EXPECT_EQ(android::textEnhanceRegister(nullptr), -1);
        EXPECT_TRUE(saw(log, "pParam is NULL!"));
    }
    // The roots made in this test are gone by now. The environment, the runtime and the file
    // system layer are pointed back at the fixture's root, which is still there when TearDown
    // unregisters and counts handles.
    setenv("QUORVEL_DEVICE_ROOT", root->root().c_str(), 1);
    standin_rt_reset(root->root().c_str());
    dizfs::setDeviceRoot(root->root());
}

}  // namespace
