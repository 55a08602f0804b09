// AI moon: the bright disc found and stretched into a new frame 0, the orientation codes and the
// ten-bit format, the bypass, the estimate, and every registration and run failure keeping frame 0.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZAlgoEntries.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "OwnProcess.h"
#include "PointerText.h"
#include "aimoon/VimoAIMoon.h"
#include "standin_root.h"

namespace {

using arcimagetest::luma;

constexpr const char* kLib = "libarcsoft_ai_moon";
constexpr const char* kFile = "libarcsoft_ai_moon.so";
// A width of 48 is less than the 64-byte stride some tests set, so a pitch or dump size taken from
// the width by mistake shows up as 48 instead of 64.
constexpr uint32_t kW = 48, kH = 32;

// Sky of 40 with a disc of radius 5 around (30, 12), 220 at its centre falling to 200 at its rim.
uint8_t moon(uint32_t x, uint32_t y) {
    // The coordinates are made signed before subtracting, since left of or above the centre the
    // unsigned difference would wrap. The squared distance picks the shade: at the centre d2 is 0
    // and gives 220, at the rim d2 is 25 and gives 200, and at (26, 8) d2 is 32, which is already
    // sky.
    const int dx = int(x) - 30, dy = int(y) - 12, d2 = dx * dx + dy * dy;
    return d2 <= 25 ? uint8_t(220 - 20 * d2 / 25) : 40;
}

class AIMoonTest : public arcimagetest::StepTest {
protected:
    AIMoonTest() : StepTest(kLib) {}
    // The debug property is cleared along with the registration, because it is process-wide and a
    // dump or bypass type left in it would outlive the test that set it.
    void unregisterAll() override {
        android::aimoonUnregister(nullptr);
        property_set("persist.camera.AIMoon.debug", "");
    }
    // Overwrites the pointer in slot 0 without releasing what was there, so a test that calls this
    // a second time has to release the current frame first.
    void input(uint32_t format) {
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(format, kW, kH, moon);
        request->frameNum = 1;
    }
};

TEST_F(AIMoonTest, StretchesTheDiscIntoANewFrame) {
    // Rows padded to 64 bytes: the pitches are the strides, not the width.
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    // The default layout is shared by the whole process and applies when a buffer is allocated. It
    // is therefore set before input() makes the frame, stays in force while the run allocates its
    // output, and is put back afterwards.
    DizHostBuffers::setDefaultLayout({64, 1, 0});
    input(DIZ_FMT_NV21);
    // Kept for its address only: after a successful run the buffer behind it has been released, so
    // it may be compared or looked up but not read.
    void* before = slot0();
    LogCapture log;
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    ASSERT_EQ(android::aimoonProcess(request.get()), 0);
    DizHostBuffers::setDefaultLayout(layout);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "AIMoonApiGetVersion: ArcSoft AI moon stand-in 1.0.0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "AIMoonRegister in param=" + pointerText(request.get())), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "AIMoonRegister out"), 1u);
    // The box is the disc's centre plus and minus its radius: 30 - 5 and 12 - 5 give 25 and 7, 30
    // + 5 and 12 + 5 give 35 and 17. The line is compared exactly, spelling included.
    EXPECT_EQ(linesAt(lines, "INFO", "The reseut of detect: nNum = 1, position = [25, 7, 35, 17]."), 1u);
    // 2050 is the decimal form of the 0x802 checked in the recorded input below. Both planes have
    // the padded pitch of 64, though the image is 48 wide.
    EXPECT_EQ(linesAt(lines, "INFO",
                      "processImage.i32Width = 48, processImage.i32Height = 32, processImage.u32PixelArrayFormat = 2050, "
                      "processImage.pi32Pitch[0] = 64, processImage.pi32Pitch[1] = 64."),
              1u);
    ASSERT_NE(slot0(), before) << "the output buffer takes frame 0's place";
    EXPECT_FALSE(DizHostBuffers::isBuffer(before)) << "the input was released";
    // Inside the box the levels are spread over the full range: the disc's peak goes from 220 to
    // 255 and the sky from 40 to 0. Outside the box the sky keeps its 40.
    EXPECT_EQ(luma(slot0(), 30, 12), 255);
    EXPECT_EQ(luma(slot0(), 26, 8), 0) << "the sky inside the moon's box";
    EXPECT_EQ(luma(slot0(), 5, 5), 40) << "outside the box";
    EXPECT_EQ(arcimagetest::chroma(slot0(), 10, 3), 10);
    EXPECT_TRUE(standintest::journalHas(kLib, "detect nNum=1 [25, 7, 35, 17]"));
    EXPECT_EQ(arcimagetest::lastRecord<arcaim::Offscreen>(kLib, "input").u32PixelArrayFormat, 0x802u);
    EXPECT_TRUE(standintest::journalHas(kLib, "ARC_AIM_SetImgInfo(ptr, 0)")) << "no orientation tag";
    // Searching backwards from position 0 makes this a prefix test. Without an orientation tag the
    // code passed on is 0 and the orientation line is not logged at all.
    EXPECT_EQ(countMessages(lines, "", [](const std::string& m) { return m.rfind("get device orientation:", 0) == 0; }),
              0u);

    // Unregister twice: the second finds no engine record; a load needs one.
    EXPECT_EQ(android::aimoonUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    EXPECT_EQ(android::aimoonUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << "closed once";
    const std::vector<LogLine> gone = log.take();
    EXPECT_EQ(linesAt(gone, "INFO", "AIMoonUnregister in"), 2u);
    EXPECT_EQ(linesAt(gone, "INFO", "AIMoonUnregister out"), 2u);
    EXPECT_EQ(linesAt(gone, "WARN", "AIMoonEngine is null !!"), 1u);
    // loadLib() works on the engine record that registering creates and unregistering drops, so
    // calling it here gives -1 and an error line.
    EXPECT_EQ(android::AIMoon::getInstance().loadLib(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "mAIMoonEngine AIMoon not register."), 1u);
}

// Debug type 1 writes the input, the output and a text of the version and orientation into the
// dump folder, named by the picture title and the rows' stride and count.
TEST_F(AIMoonTest, DebugTypeOneDumpsTheFramesAndTheVersion) {
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout({64, 1, 0});
    input(DIZ_FMT_NV21);
    jpegOrientation(270);
    params().setValue("picture_title", "MOON1");
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "aimoondump");
    std::filesystem::create_directories(folder);
    g_PropEnableFlag = true;
    property_set("persist.camera.AIMoon.debug", "1");
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    ASSERT_EQ(android::aimoonProcess(request.get()), 0);
    DizHostBuffers::setDefaultLayout(layout);
    g_PropEnableFlag = false;
    // A file that is missing or cannot be opened reads as an empty string, so an absent dump fails
    // the size or text comparison that follows.
    auto read = [&](const std::string& name) {
        std::ifstream f(folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    };
    // 64-byte rows, 32 luma and 16 chroma rows.
    EXPECT_EQ(read("MOON1_64x32_input.yuv").size(), 64u * 48u);
    EXPECT_EQ(read("MOON1_64x32_output.yuv").size(), 64u * 48u);
    EXPECT_EQ(read("MOON1_64x32.txt"), "AlgoVersion: ArcSoft AI moon stand-in 1.0.0\norientation: 270");
    // Emptied between the two runs, because the listing below takes every file in the folder as
    // written by the second run.
    std::filesystem::remove_all(folder);

    // Without a title the host's time stamp names them.
    std::filesystem::create_directories(folder);
    params().setValue("picture_title", "");
    // The frame in slot 0 is now the first run's output and already has 64-byte rows; the layout
    // is set again for the new output buffer this run allocates. The step is still registered and
    // the property still holds 1, so only the flag has to be raised again.
    DizHostBuffers::setDefaultLayout({64, 1, 0});
    g_PropEnableFlag = true;
    // The stamp is taken inside the run and its exact value is unknown, so one is read before and
    // one after to bracket it. The comparison is by text and relies on stamps of one length that
    // sort in time order.
    char before[128] = {}, after[128] = {};
    android::getFormatTime(before, sizeof(before));
    ASSERT_EQ(android::aimoonProcess(request.get()), 0);
    android::getFormatTime(after, sizeof(after));
    DizHostBuffers::setDefaultLayout(layout);
    g_PropEnableFlag = false;
    std::set<std::string> tails;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string stem = name.substr(0, std::strlen(before));
        EXPECT_GE(stem, std::string(before)) << name;
        EXPECT_LE(stem, std::string(after)) << name;
        tails.insert(name.substr(stem.size()));
    }
    // What remains after cutting off the stamp must be exactly these three endings. As a set it
    // ignores the order of the listing, and the three files may carry different stamps if the
    // clock moves on between them.
    EXPECT_EQ(tails, std::set<std::string>({"_64x32_input.yuv", "_64x32_output.yuv", "_64x32.txt"}));
    std::filesystem::remove_all(folder);
}

TEST_F(AIMoonTest, OrientationCodesAndFormats) {
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    struct Case {
        int degrees, code;
    };
    // Quarter turns map to 1, 2 and 3, everything else to 0. An angle of 45 is still logged as 45
    // although its code is 0. Each run takes the previous run's output as its input, which is fine
    // here because only the code and the log are checked.
    for (const Case c : {Case{90, 1}, Case{180, 2}, Case{270, 3}, Case{0, 0}, Case{45, 0}}) {
        SCOPED_TRACE(c.degrees);
        jpegOrientation(c.degrees);
        // Without this a SetImgInfo entry of an earlier case could satisfy the check, as the cases
        // for 0 and 45 both expect code 0.
        standin_journal_clear(kLib);
        LogCapture log;
        ASSERT_EQ(android::aimoonProcess(request.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "get device orientation:" + std::to_string(c.degrees) + " "), 1u);
        EXPECT_TRUE(standintest::journalHas(kLib, "ARC_AIM_SetImgInfo(ptr, " + std::to_string(c.code) + ")"));
    }
    struct Format {
        uint32_t android, library;
    };
    for (const Format f : {Format{35, 0x801}, Format{DIZ_FMT_P010, 0xF02}, Format{DIZ_FMT_P010_QC, 0xF02}}) {
        SCOPED_TRACE(f.android);
        // The previous run left its output in slot 0 and input() overwrites that pointer, so the
        // buffer is released here or it would leak.
        DIZMemTrace::HardwareBuff::release(slot0());
        input(f.android);
        ASSERT_EQ(android::aimoonProcess(request.get()), 0);
        EXPECT_EQ(arcimagetest::lastRecord<arcaim::Offscreen>(kLib, "input").u32PixelArrayFormat, f.library);
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
        // The two ten-bit formats share the library code 0xF02, so the output's format cannot be
        // derived back from that code and has to come from the input buffer.
        EXPECT_EQ(l.format, f.android) << "the output has the input's format";
    }
    LogCapture log;
    // An unknown format is not refused: it gets 0x802, the code NV21 has, and a log line.
    EXPECT_EQ(android::AIMoon::getInstance().convertAIMoonFormat(1), 0x802u);
    EXPECT_TRUE(standintest::logged(log, "unknown format:1, set to default nv21"));
}

TEST_F(AIMoonTest, RunFailuresKeepFrameZero) {
    input(DIZ_FMT_NV21);
    void* before = slot0();
    EXPECT_EQ(android::aimoonProcess(request.get()), -1) << "not registered";
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    struct Case {
        const char* control;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {R"({"status": {"ARC_AIM_SetImgInfo": 4}})", 4, "AIMoon setImgInfo error 4"},
        {R"({"status": {"ARC_AIM_Detect": 5}})", 5, "AIMoon detect error 5"},
        {R"({"fail_process": 6})", 6, "AIMoon process error 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root->writeControl(kLib, c.control);
        standintest::KeptLog log;
        EXPECT_EQ(android::aimoonProcess(request.get()), c.status);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(slot0(), before);
        // Locked for reading and writing without a fence, and unlocked again.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(before), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(before), -1);
        // The lock must be given back on the error paths too; a count above 0 would mean a failed
        // run left the frame locked.
        EXPECT_EQ(DizHostBuffers::lockCount(before), 0);
        // Still the original 220, not the stretched 255, so the failed run did not write into the
        // input either.
        EXPECT_EQ(luma(slot0(), 30, 12), 220);
    }
    root->removeControl(kLib);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    standintest::KeptLog log;
    EXPECT_EQ(android::aimoonProcess(request.get()), -1);
    EXPECT_TRUE(log.has("outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"));
    EXPECT_EQ(slot0(), before);
}

TEST_F(AIMoonTest, RegistrationFailures) {
    struct Case {
        const char* variant;  // null: the library is missing
        const char* control;
        const char* line;
        size_t closes;  // by the register; a failed init keeps the library for the unregister
    };
    // Each of these six functions is required: when one is not found, the register itself closes
    // the library, hence 1. A missing file was never opened, hence 0. With an empty variant all
    // functions are found and only the init fails, so the close is left to the unregister.
    const Case cases[] = {
        {nullptr, nullptr, "loadLibrary: /odm/lib64/libarcsoft_ai_moon.so load failed reason = ", 0},
        {"aimoon-noinit", nullptr, "loadLibrary: find AIMoonApiInit failed!", 1},
        {"aimoon-noversion", nullptr, "loadLibrary: find AIMoonApiGetVersion failed!", 1},
        {"aimoon-nouninit", nullptr, "loadLibrary: find AIMoonApiUninit failed!", 1},
        {"aimoon-nodetect", nullptr, "loadLibrary: find AIMoonApiDetect failed!", 1},
        {"aimoon-noprocess", nullptr, "loadLibrary: find AIMoonApiProcess failed!", 1},
        {"aimoon-nocallback", nullptr, "loadLibrary: find AIMoonApiSetCallback failed!", 1},
        {"", R"({"fail_init": -8})", "AIMoonApiInit error: -8", 0},
    };
    input(DIZ_FMT_NV21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StandinRoot own;
        useRoot(own, kFile, c.variant, c.control);
        // The close counts below are per case, so the journal has to start empty each time.
        standin_journal_clear(kLib);
        standintest::KeptLog log;
        EXPECT_NE(android::aimoonRegister(request.get()), 0);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.closes);
        EXPECT_EQ(android::aimoonProcess(request.get()), -1) << "no run after a failed register";
        EXPECT_EQ(luma(slot0(), 30, 12), 220);
        android::aimoonUnregister(nullptr);
        // The total after unregistering is 1 for any library that was opened. For a missing
        // function the register has already closed it and the unregister must not do so again; for
        // the failed init the count goes from 0 to 1 here.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant == nullptr ? 0u : 1u);
    }
    restoreRoot();
    // The engine record cannot be had.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        LogCapture noMemory;
        EXPECT_EQ(android::aimoonRegister(request.get()), -1);
        // Disarms the fault so that it cannot strike the registration further down.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(noMemory.take(), "ERROR", "mAIMoonEngine memory allocation fail!"), 1u);
    }

    // The image info function is the optional one: its absence is logged with the same wording as
    // the required ones, yet the register succeeds and the run goes on without passing an
    // orientation.
    root->useVariant("aimoon-noimginfo", kFile);
    standintest::KeptLog log;
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    EXPECT_TRUE(log.has("loadLibrary: find AIMoonApiSetImgInfo failed!"));
    EXPECT_EQ(android::aimoonProcess(request.get()), 0) << "only the orientation is skipped";
}

// Debug type 2 is the bypass: register and process both report success, but the library is not
// initialised and frame 0 stays the same buffer. Clearing the property ends it, and the next
// register does the real work.
TEST_F(AIMoonTest, BypassRegistersAgainAndEstimate) {
    input(DIZ_FMT_NV21);
    void* before = slot0();
    g_PropEnableFlag = true;
    property_set("persist.camera.AIMoon.debug", "2");
    EXPECT_EQ(android::aimoonRegister(request.get()), 0);
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_AIM_Init"), 0u);
    EXPECT_EQ(android::aimoonProcess(request.get()), 0);
    EXPECT_EQ(slot0(), before);
    property_set("persist.camera.AIMoon.debug", "");

    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    ASSERT_EQ(android::aimoonRegister(request.get()), 0);
    // Init runs for both registers, yet one handle remains, so the first instance is given up
    // rather than leaked.
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_AIM_Init"), 2u);
    EXPECT_EQ(standin_handle_count(kLib), 1) << "the second register replaces the instance";

    android::AIMoon& moonStep = android::AIMoon::getInstance();
    // The step is one object for the whole process and carries its times over from earlier tests,
    // so both are set here. The last run of 30000 microseconds counts as 30 ms, and (470 + 30) / 2
    // gives 250.
    moonStep.mTimeEstimate = 470;
    moonStep.mLastRunMicros = 30000;
    android::AlgoInfoData info;
    EXPECT_EQ(android::aimoonGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 250);
    EXPECT_EQ(info.runTimeMemSize, 600);
    EXPECT_EQ(android::aimoonProcess(request.get()), 0);
    EXPECT_EQ(moonStep.mLastRunMicros % 1000, 0) << "the run stores its measured time";
    // A null info is accepted and still returns 0.
    EXPECT_EQ(android::aimoonGetInfoFunc(nullptr), 0);
}

// The step object reads its three tuning values once, when it is first used; each case runs in a
// fresh process so that the first use is the case's own.
TEST(AIMoonTuning, ReadOnceFromTheJsonOrKeptWithAnError) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the test program anew and runs only this test up to
    // the statement. A plain fork would inherit a step object that an earlier test had already
    // created, and its tuning would not be read again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::vector<int32_t> values;  // empty: absent
        const char* line;
        int estimate, memory, reuse;
    };
    // Values are taken by position. With two, the reuse flag keeps its 0; with four, the 9 at the
    // end is ignored. With none, the built-in 270, 160 and 0 stay and the error is logged instead
    // of the values.
    const Case cases[] = {
        {"absent", {}, nullptr, 270, 160, 0},
        {"two values", {300, 170}, "estimateTime: 300, runTimeMemSize: 170, bufferReuseFlag: 0", 300, 170, 0},
        {"four values", {300, 170, 1, 9}, "estimateTime: 300, runTimeMemSize: 170, bufferReuseFlag: 1", 300, 170, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order inside the statement matters: the tuning values, log masks and capture must
        // all be in place before getInstance(), which reads and logs once. The child can report
        // only through its exit code, 0 when the log line and all three fields match.
        EXPECT_EXIT(
            {
                DIZJsonParser::clearJsonValues();
                if (!c.values.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.aimoon", c.values);
                LogMasksOn masks;
                LogCapture log;
                const android::AIMoon& moon = android::AIMoon::getInstance();
                const std::vector<LogLine> lines = log.take();
                const bool missing = linesAt(lines, "ERROR", "com.tavro.diz.params.aimoon JsonMeta is null") == 1;
                const bool read = c.line != nullptr && linesAt(lines, "INFO", c.line) == 1;
                const bool ok = (c.line == nullptr ? missing : read && !missing) && moon.estimateTime == c.estimate &&
                                moon.runTimeMemSize == c.memory && moon.bufferReuseFlag == c.reuse;
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // The style is a global flag of the test program, so the saved value is put back for the tests
    // after this one.
    GTEST_FLAG_SET(death_test_style, style);
}

// The estimate the step is made with: a first run of 31 ms halves toward it.
TEST(AIMoonLoad, EstimateAtConstruction) {
    // Needs its own process because the 470 must be the value set at construction, and another
    // test may already have changed it on the shared object. The division is an integer one: 501 /
    // 2 gives 250.
    expectInOwnProcess([] {
        android::AIMoon::getInstance().mLastRunMicros = 31000;
        android::AlgoInfoData info;
        android::aimoonGetInfoFunc(&info);
        return info.processTimeEstimate == (470 + 31) / 2;
    });
}

}  // namespace
