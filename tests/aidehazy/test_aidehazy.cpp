// AI dehaze: the capture and reference objects through the glue, the saved source copy and the
// request words, the gallery-edit path by buffer handles, dumps, and every registration and
// process failure.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZAlgoEntries.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "HostFaultCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "aidehazy/VimoAIDeHazyClasses.h"
#include "standin_root.h"

namespace {

using arcimagetest::chroma;
using arcimagetest::luma;

constexpr const char* kLib = "libarcsoft_dehaze";
constexpr const char* kFile = "libarcsoft_dehaze.so";
// The width sets the luma range of hazy(): the last column, 31, gives 60 + 62 = 122. Chroma has
// half the rows, 8.
constexpr uint32_t kW = 32, kH = 16;

// Luma 60..122 across the row: the stand-in stretches it to 0..255.
uint8_t hazy(uint32_t x, uint32_t) { return uint8_t(60 + 2 * x); }

// A folder that cannot be opened gives an empty list, so a check for no files passes whether the
// folder is empty or was not made. Names starting with a dot are skipped, and the order is
// whatever readdir gives.
std::vector<std::string> files(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class DehazeTest : public arcimagetest::StepTest {
protected:
    DehazeTest() : StepTest(kLib) {}
    // Runs after every test, whatever it registered; unregistering something absent is harmless
    // and returns 0. It has to come before the request is dropped and the baseline checked, since
    // a record or engine left behind would count as outstanding.
    void unregisterAll() override {
        android::aiDeHazyUnregister(nullptr);
        android::aiDeHazyRefUnregister(nullptr);
        android::ipuArcDeHazyUnregister(nullptr);
    }
    // Overwrites slot 0 without releasing what it held, so a test that changes the frame later
    // releases the old one first.
    void input(uint32_t format) {
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(format, kW, kH, hazy);
        request->frameNum = 1;
    }
    // The request takes the record over. It is entered in the memory trace by hand because the
    // baseline check compares the total of traced objects, and a plain new does not appear there.
    android::UltraHDRInfo* sourceRecord() {
        auto* info = new android::UltraHDRInfo();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(android::UltraHDRInfo), __FILE__, __LINE__));
        request->pSrcUltraHDRInfo = info;
        return info;
    }
};

TEST_F(DehazeTest, CaptureRunStretchesInPlaceAndWritesTheRequestWords) {
    input(DIZ_FMT_NV21);
    jpegOrientation(270);
    // Mode 36 sets dehazeSuperMode to 1; the second run below uses the normal rear mode and
    // expects 0.
    request->capMode = static_cast<android::DIZCapMode>(36);
    params().set<int>("ai_rectify_enable", 1);
    LogCapture log;
    ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
    {
        // Register, load and the engine made (its handle last).
        std::vector<std::string> steps = bodiesAt(log.take(), "INFO", "aideHaze");
        // The last line holds the engine's address, which changes between runs, so it is checked
        // by its beginning and removed before the exact comparison of the other three.
        ASSERT_EQ(steps.size(), 4u);
        EXPECT_EQ(steps[3].rfind("aideHazeRegister X, gHandle: 0x", 0), 0u) << steps[3];
        steps.pop_back();
        EXPECT_EQ(steps, (std::vector<std::string>{"aideHazeRegister E", "aideHazeLoadLib E", "aideHazeLoadLib X"}));
    }
    size_t objects = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        objects += a.file == "VimoAIDeHazyInterface.cpp";
    EXPECT_EQ(objects, 1u) << "the capture object, entered under the source file's base name";
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "deHazyProcess E "), 1u);
        // Logged at error level on a good run too: the zeros are the answers to the null tests, so
        // 0 means the pointer is there.
        EXPECT_EQ(linesAt(lines, "ERROR", "arc dehazy process gHandle is null:0, srcImg is null:0"), 1u);
        // The JPEG orientation of 270 set above does not reach the engine; as a device orientation
        // it would have given code 1.
        EXPECT_EQ(linesAt(lines, "INFO", "i32DeviceOri:0"), 1u) << "no orientation parameter";
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) { return framedBy(m, "AiDehazeProcess X, cost time ", " ms"); }),
                  1u);
    }
    // The darkest input, 60, maps to 0 and the brightest, 122, to 255. The result is read from
    // slot 0 itself, as this path has no second buffer.
    EXPECT_EQ(luma(slot0(), 0, 0), 0);
    EXPECT_EQ(luma(slot0(), kW - 1, kH - 1), 255);
    EXPECT_EQ(chroma(slot0(), 4, 3), 4) << "chroma untouched";
    const auto src = arcimagetest::lastRecord<arcdehaze::Offscreen>(kLib, "src");
    EXPECT_EQ(src.u32PixelArrayFormat, 0x802u);
    EXPECT_EQ(src.i32Width, int(kW));
    EXPECT_EQ(src.i32Height, int(kH));
    // NV21 has two planes, so the entries past them must be zero and not left over from something
    // else.
    EXPECT_EQ(src.ppu8Plane[2], nullptr);
    EXPECT_EQ(src.pi32Pitch[3], 0);
    EXPECT_EQ(request->dehazeSuperMode, 1);
    EXPECT_EQ(request->dehazeRectifyEnable, 1);
    EXPECT_EQ(request->dehazeJpegOrientation, 270);

    request->capMode = android::DIZ_CAPMODE_REAR_NORMAL;
    // Freed through the trace that counts it and then nulled, so that the request does not free it
    // a second time.
    DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
    request->logicMeta[0] = nullptr;
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    EXPECT_EQ(request->dehazeSuperMode, 0);
    // The words are written afresh on each run: without metadata the orientation falls back to 0
    // and does not keep the 270 of the run before.
    EXPECT_EQ(request->dehazeJpegOrientation, 0) << "no metadata";
    log.take();
    // From here the journal and the log hold the unregister alone, so the close and the two lines
    // can be matched exactly.
    standin_journal_clear(kLib);
    EXPECT_EQ(android::aiDeHazyUnregister(request.get()), 0);
    EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "aideHaze"),
              (std::vector<std::string>{"aideHazeUnregister E!", "aideHazeUnregister X!"}));
}

TEST_F(DehazeTest, DeviceOrientationAndFormatCodes) {
    struct Case {
        int degrees;
        int code;
    };
    // The codes run against the angle: 90 gives 3, 180 gives 2, 270 gives 1. An angle between the
    // quarter turns, such as 45, is not rounded to a neighbour but gives 0.
    for (const Case c : {Case{90, 3}, Case{180, 2}, Case{270, 1}, Case{0, 0}, Case{45, 0}})
        EXPECT_EQ(android::dehaze::deviceOrientationCode(c.degrees), c.code) << c.degrees;
    EXPECT_EQ(android::getDehazeFormat(17), 0x802u);
    EXPECT_EQ(android::getDehazeFormat(35), 0x801u);
    LogCapture log;
    // The gallery's format lookup does not refuse an unknown format: it logs it and falls back to
    // the NV21 code.
    EXPECT_EQ(android::getIPUDehazeFormat(20), 0x802u);
    EXPECT_TRUE(standintest::logged(log, "unknown format:20, set to default nv21"));

    // The same two mappings seen from the library's side: format 35 arrives as 0x801 and the
    // orientation parameter 90 as code 3.
    input(35);
    params().set<int>("orientation", 90);
    ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
    log.take();
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "i32DeviceOri:3"), 1u);
    EXPECT_EQ(arcimagetest::lastRecord<arcdehaze::Offscreen>(kLib, "src").u32PixelArrayFormat, 0x801u);
    EXPECT_TRUE(standintest::journalHas(kLib, "orientation=3"));
}

TEST_F(DehazeTest, SourceCopyOnlyOnTheFirstCaptureRun) {
    input(DIZ_FMT_NV21);
    android::UltraHDRInfo* info = sourceRecord();
    ASSERT_EQ(android::aiDeHazyRefRegister(request.get()), 0);
    EXPECT_EQ(android::aiDeHazyRefProcess(request.get()), 0);
    // The reference run goes first on purpose: if it filled the record, the capture run below
    // would find a copy already there.
    EXPECT_EQ(info->hwBuffer8, nullptr) << "the reference run keeps no copy";

    // A marker set after the reference run has already stretched the image. Finding 90 in the copy
    // shows that it was taken during the capture run and not before.
    DizHostBuffers::planeRow(slot0(), 0, 0)[0] = 90;
    ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    void* copy = info->hwBuffer8;
    ASSERT_NE(copy, nullptr);
    DizHostBufferLayout copyLayout;
    ASSERT_TRUE(DizHostBuffers::layout(copy, &copyLayout));
    EXPECT_EQ(copyLayout.usage, 0x20003u);
    EXPECT_EQ(copyLayout.format, uint32_t(DIZ_FMT_NV21));
    EXPECT_EQ(luma(copy, 0, 0), 90) << "the image as it was before dehazing";
    // 255 and not the original 122, because the reference run had already changed the image this
    // copy was taken from.
    EXPECT_EQ(luma(copy, kW - 1, kH - 1), 255);
    EXPECT_EQ(chroma(copy, 6, kH / 2 - 1), 6);
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    // A second run would otherwise replace the saved source with an image that has been dehazed
    // already.
    EXPECT_EQ(info->hwBuffer8, copy) << "a second run keeps the first copy";
    EXPECT_EQ(standin_handle_count(kLib), 2) << "capture and reference engines are separate";
}

TEST_F(DehazeTest, ProcessFailuresLeaveTheImage) {
    LogCapture log;
    input(DIZ_FMT_NV21);
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), -1) << "no object";
    // Made directly and not through the register function, so it has no library record; this
    // reaches the check inside the object, behind the one for a missing object.
    android::VimoArcAIDeHaze bare;
    EXPECT_EQ(bare.aiDeHazyProcessArc(request.get(), 0), -1) << "no library record";
    EXPECT_EQ(bare.aiDeHazyGetInfoArc(nullptr), 0);
    EXPECT_EQ(bare.aiDeHazyUnregisterArc(nullptr), 0) << "unregister is always 0";
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gDIZDehazeLib is nullptr."), 1u);
    ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
    EXPECT_EQ(android::aiDeHazyProcess(nullptr), -1);
    // The text (nil) is how glibc prints a null pointer with %p.
    EXPECT_TRUE(standintest::logged(log, "param : (nil) is nullptr."));

    root->writeControl(kLib, R"({"fail_process": 7})");
    // The library's 7 appears in the log alone, and the caller gets -1. The deblur entry, by
    // contrast, hands the library's own code back.
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "arc dehazy process error 7"));
    EXPECT_EQ(luma(slot0(), 0, 0), 60);
    // Removed so that the next failure can come from the format alone.
    root->removeControl(kLib);

    DIZMemTrace::HardwareBuff::release(slot0());
    request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_P010, kW, kH, hazy);
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "format:54 not support"));
    // The one call is the run that failed with 7. The P010 frame was turned down before the
    // library was reached.
    EXPECT_EQ(arcimagetest::calls(kLib, "ARC_DEHAZE_Process"), 1u);
}

TEST_F(DehazeTest, RegistrationFailuresFreeTheRecord) {
    struct Case {
        const char* variant;  // null: the library is missing
        const char* control;  // control file, or null
        const char* line;
    };
    // One case for each step of loading, in order: opening the file, finding the four functions,
    // then init. The last case keeps the staged library and fails through its control file, so its
    // specific line and the general one are the same.
    const Case cases[] = {
        {nullptr, nullptr, "dlopen failed. error:"},
        {"dehaze-noversion", nullptr, "load ARC_DEHAZE_GetVersion failed, error:"},
        {"dehaze-noinit", nullptr, "load ARC_DEHAZE_Init failed, error:"},
        {"dehaze-nouninit", nullptr, "load ARC_DEHAZE_Uninit failed, error:"},
        {"dehaze-noprocess", nullptr, "load ARC_DEHAZE_Process failed, error:"},
        {"", R"({"fail_init": -1})", "load deHazy lib failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A root of its own for each case, because removing or replacing the library file changes
        // the root for good.
        StandinRoot own;
        useRoot(own, kFile, c.variant, c.control);
        standintest::KeptLog log;
        standin_journal_clear(kLib);
        EXPECT_EQ(android::aiDeHazyRegister(request.get()), -1);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_TRUE(log.has("load deHazy lib failed."));
        // Counted before the gallery registration below, which tries the same library. A missing
        // file was not opened, so there is nothing to close.
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), c.variant != nullptr ? 1u : 0u) << "an opened library is closed";
        EXPECT_EQ(android::ipuArcDeHazyRegister(nullptr), -1);
        EXPECT_EQ(android::gDIZDehazeIPULib, nullptr);
        // Unregistering after a failed register is allowed. Once it is done, the native
        // allocations must be back at the count taken in SetUp, which shows that the failed load
        // left no record behind.
        android::aiDeHazyUnregister(nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, baseline.native) << DIZMemTrace::report();
    }
    // Has to wait until the loop is over: each case's own root is gone by now, and the tests below
    // need the library of the fixture's root.
    restoreRoot();
    // Without a record the load is refused; a record that cannot be allocated fails the register;
    // register runs in its memory scope.
    {
        standintest::KeptLog log;
        android::VimoArcAIDeHaze capture;
        EXPECT_EQ(capture.aideHazyLoadLibV1(), -1);
        EXPECT_EQ(log.at("ERROR", "gDIZDehazeLib is null!"), 1u);
        EXPECT_EQ(android::ipuAiDeHazyLoadLib(), -1);
        EXPECT_EQ(log.at("ERROR", "gDIZDehazeIPULib is null!"), 1u);
    }
    {
        standintest::KeptLog log;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::aiDeHazyRegister(request.get()), -1);
        // Armed again for the gallery registration, since the first fault was meant for the
        // capture one. The faults are cleared before anything else allocates.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::ipuArcDeHazyRegister(nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log.at("ERROR", "gDIZDehazeLib is null."), 1u);
        EXPECT_EQ(log.at("ERROR", "gDIZDehazeIPULib is null."), 1u);
        EXPECT_EQ(android::gDIZDehazeIPULib, nullptr);
    }
    {
        standintest::KeptLog log;
        ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
        EXPECT_TRUE(log.has("mem: aiDehaze ")) << "register's memory scope";
        // Unregistered here so that the registration below starts anew and really runs init with
        // the changed control file.
        android::aiDeHazyUnregister(nullptr);
    }
    // Only an init result of -1 fails.
    root->writeControl(kLib, R"({"fail_init": 5})");
    // An init result of 5 counts as success on both paths.
    EXPECT_EQ(android::aiDeHazyRegister(request.get()), 0);
    EXPECT_EQ(android::ipuArcDeHazyRegister(nullptr), 0);
    EXPECT_NE(android::gDIZDehazeIPULib, nullptr);
    root->removeControl(kLib);
}

// The gallery path has no request: input, output and options travel in a shared parameter holder.
// Cleanup of its registration is inherited from DehazeTest.
class DehazeGalleryTest : public DehazeTest {
protected:
    // The buffer handles are stored as long, which holds a pointer on the 64-bit platforms used
    // here. The holder carries bare numbers and owns neither buffer.
    std::shared_ptr<android::DIZParamsHolder> holder(void* in, void* out) {
        auto h = std::make_shared<android::DIZParamsHolder>();
        h->set<long>("input_image_data", reinterpret_cast<long>(in));
        h->set<long>("output_image_addr", reinterpret_cast<long>(out));
        return h;
    }
    // Releases both buffers when the scope ends, also when an ASSERT leaves the test early. No
    // request owns them, and the baseline check would count them otherwise. Do not copy it: both
    // copies would release the same handles.
    struct Frames {
        void* in;
        void* out;
        ~Frames() {
            DIZMemTrace::HardwareBuff::release(in);
            DIZMemTrace::HardwareBuff::release(out);
        }
    };
};

TEST_F(DehazeGalleryTest, OutputImageTakesTheResultInItsOwnOrder) {
    // The output starts at luma 7 throughout, so 0 and 255 can only come from the run. Its format
    // differs from the input's, so the chroma order has to change on the way.
    Frames f{arcimagetest::frame(DIZ_FMT_NV21, kW, kH, hazy),
             arcimagetest::frame(35, kW, kH, [](uint32_t, uint32_t) { return uint8_t(7); })};
    auto h = holder(f.in, f.out);
    EXPECT_EQ(android::ipuArcDeHazyProcess(h), -1) << "not registered";
    ASSERT_EQ(android::ipuArcDeHazyRegister(h), 0);
    ASSERT_EQ(android::ipuArcDeHazyRegister(h), 0) << "a second register keeps the record";
    {
        LogCapture run;
        EXPECT_EQ(android::ipuArcDeHazyProcess(h), 0);
        const std::vector<LogLine> lines = run.take();
        EXPECT_EQ(linesAt(lines, "INFO", "deHazyProcess E "), 1u);
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) {
                                    return framedBy(m, "AiDehazeProcess X, cost time ", " ms,  process ret:0");
                                }),
                  1u);
    }
    EXPECT_EQ(luma(f.in, 0, 0), 60) << "the input stays";
    EXPECT_EQ(luma(f.out, 0, 0), 0);
    EXPECT_EQ(luma(f.out, kW - 1, 0), 255);
    EXPECT_EQ(chroma(f.out, 4, 0), 128);
    // The input pair at columns 4 and 5 is (4, 128); the output holds (128, 4).
    EXPECT_EQ(chroma(f.out, 5, 0), 4) << "NV21 pairs swapped into NV12";
    EXPECT_EQ(arcimagetest::lastRecord<arcdehaze::Offscreen>(kLib, "src").u32PixelArrayFormat, 0x802u);
    EXPECT_EQ(arcimagetest::lastRecord<arcdehaze::Offscreen>(kLib, "dst").u32PixelArrayFormat, 0x801u);
    EXPECT_TRUE(standintest::journalHas(kLib, "orientation=0"));

    LogCapture log;
    root->writeControl(kLib, R"({"fail_process": 9})");
    // Unlike the capture path, which returns -1 for a library failure, this one returns 0, and the
    // code 9 is found in the two log lines alone.
    EXPECT_EQ(android::ipuArcDeHazyProcess(h), 0) << "a library failure is only logged";
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "ipu dehaze ret:9"), 1u);
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) {
                                    return framedBy(m, "AiDehazeProcess X, cost time ", " ms,  process ret:9");
                                }),
                  1u);
    }
    // A number that belongs to no buffer. The run must stop with -1 when the lock is refused; the
    // scope below announces that one refusal to the host so that it is expected.
    h->set<long>("input_image_data", 12345);
    {
        quorvel_test::ExpectHostFaults unknown({.buffer = 1});  // the host refuses to lock the handle
        EXPECT_EQ(android::ipuArcDeHazyProcess(h), -1) << "unknown handle";
    }
    log.take();
    EXPECT_EQ(android::ipuArcDeHazyUnregister(h), 0);
    EXPECT_EQ(android::gDIZDehazeIPULib, nullptr);
    EXPECT_EQ(android::ipuArcDeHazyUnregister(h), 0) << "unregister without register";
    // Both calls log their pair of lines, so the second one runs through as well, with no record
    // to free.
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "aideHaze"),
              (std::vector<std::string>{"aideHazeUnregister E!", "aideHazeUnregister X!", "aideHazeUnregister E!",
                                        "aideHazeUnregister X!"}));
}

TEST_F(DehazeGalleryTest, InputFormatsOtherThanNv21AndYuv420AreRefused) {
    struct Case {
        uint32_t format;
        int status;
        size_t calls;
    };
    // The order of the cases matters: the journal is not cleared between them, so the refused
    // format must come first for its count to be 0 and the next to be 1.
    for (const Case c : {Case{DIZ_FMT_P010, -1, 0}, Case{35, 0, 1}}) {
        SCOPED_TRACE(c.format);
        Frames f{arcimagetest::frame(c.format, kW, kH, hazy), arcimagetest::frame(35, kW, kH, hazy)};
        auto h = holder(f.in, f.out);
        ASSERT_EQ(android::ipuArcDeHazyRegister(h), 0);
        LogCapture log;
        EXPECT_EQ(android::ipuArcDeHazyProcess(h), c.status);
        EXPECT_EQ(standintest::logged(log, "format:" + std::to_string(c.format) + " not support"), c.status != 0);
        EXPECT_EQ(arcimagetest::calls(kLib, "ARC_DEHAZE_Process"), c.calls);
        android::ipuArcDeHazyUnregister(h);
    }
}

TEST_F(DehazeGalleryTest, DumpNamesOfBothPaths) {
    g_PropEnableFlag = true;
    // Each path has a property of its own, so both are set. TearDown resets the flag but not the
    // properties, which are cleared at the end of the test.
    property_set("persist.camera.arc.aidehazy.dump", "1");
    property_set("persist.camera.ipu.arc.aidehazy.dump", "1");
    input(DIZ_FMT_NV21);
    params().setValue("picture_title", "IMG001");
    ASSERT_EQ(android::aiDeHazyRegister(request.get()), 0);
    LogCapture log;
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(slot0(), &l));
    // Capture dumps are named by the row stride and row count of the luma plane, which may exceed
    // 32 x 16, so the text is taken from the buffer's layout. The gallery names below use the
    // image size itself.
    const std::string sizes = std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].rows);
    {
        const std::vector<LogLine> lines = log.take();
        const std::string folder = android::DIZDump::getDumpPath() + "processdump/IMG001_" + sizes;
        EXPECT_EQ(linesAt(lines, "INFO", "before arc dehaze, dump path:" + folder + "_input_before_arc_dehaze.yuv"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "after arc dehaze, dump path:" + folder + "_output_after_arc_dehaze.yuv"), 1u);
    }
    auto capture = files(root->root() + "/data/vendor/camera_dump/processdump");
    EXPECT_NE(std::find(capture.begin(), capture.end(), "IMG001_" + sizes + "_input_before_arc_dehaze.yuv"), capture.end());
    EXPECT_NE(std::find(capture.begin(), capture.end(), "IMG001_" + sizes + "_output_after_arc_dehaze.yuv"), capture.end());

    // A title containing a path is not used in the name. The run still succeeds, and its two files
    // go to the usual folder, taking it from 2 to 4.
    params().setValue("picture_title", "../up");
    EXPECT_EQ(android::aiDeHazyProcess(request.get()), 0);
    EXPECT_TRUE(files(root->root() + "/data/vendor/up").empty());
    EXPECT_EQ(files(root->root() + "/data/vendor/camera_dump/processdump").size(), 4u) << "time text instead";

    Frames f{arcimagetest::frame(DIZ_FMT_NV21, kW, kH, hazy), arcimagetest::frame(DIZ_FMT_NV21, kW, kH, hazy)};
    auto h = holder(f.in, f.out);
    const std::string gallery = root->root() + "/data/vendor/camera_dump/gallery/";
    // On this path the caller chooses the folder through the holder.
    h->setValue("dump_path", "/data/vendor/camera_dump/gallery/");
    ASSERT_EQ(android::ipuArcDeHazyRegister(h), 0);
    log.take();
    // The names hold a time the test cannot know beforehand, so it is taken just before and just
    // after the run, and the name must fall between the two.
    char earliest[128] = {}, latest[128] = {};
    android::getFormatTime(earliest, sizeof(earliest));
    EXPECT_EQ(android::ipuArcDeHazyProcess(h), 0);
    android::getFormatTime(latest, sizeof(latest));
    {
        const std::vector<LogLine> lines = log.take();
        for (const char* when : {"before", "after"}) {
            const std::string head = std::string(when) + " ipu arc dehaze, dump path:/data/vendor/camera_dump/gallery/" +
                                     when + "_ipu_arc_dehaze_32x16_";
            EXPECT_EQ(countMessages(lines, "INFO", [&](const std::string& m) { return framedBy(m, head, ".yuv"); }), 1u)
                << when;
        }
    }
    auto names = files(gallery);
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) {
        const std::string head = n[0] == 'b' ? "before_ipu_arc_dehaze_32x16_" : "after_ipu_arc_dehaze_32x16_";
        ASSERT_EQ(n.rfind(head, 0), 0u) << n;
        // Four characters for .yuv, and strictly more so that some time text is left; the lengths
        // in the substr calls below rely on it.
        ASSERT_GT(n.size(), head.size() + 4) << n;
        EXPECT_EQ(n.substr(n.size() - 4), ".yuv") << n;
        // The host's time text, fixed-width, so text order is time order: taken during the run.
        const std::string time = n.substr(head.size(), n.size() - head.size() - 4);
        EXPECT_TRUE(time.size() == std::strlen(earliest) && earliest <= time && time <= std::string(latest)) << n;
        // The input before the run, the output after it: luma 60 stretched to 0.
        std::FILE* file = std::fopen((gallery + n).c_str(), "rb");
        ASSERT_NE(file, nullptr) << n;
        // The first byte of the file is the luma at (0, 0), which also shows that the dump named
        // before was not written after the run, and the other way round.
        EXPECT_EQ(std::fgetc(file), n[0] == 'b' ? 60 : 0) << n;
        std::fclose(file);
    }

    // This path leads out of the dump folder. The run itself still returns 0, but no dump is
    // written: the gallery folder keeps its two files, and camera_dump stays the one entry in its
    // parent.
    h->setValue("dump_path", "/data/vendor/camera_dump/gallery/../../");
    EXPECT_EQ(android::ipuArcDeHazyProcess(h), 0);
    EXPECT_EQ(files(gallery).size(), 2u);
    EXPECT_TRUE(files(root->root() + "/data/vendor").size() == 1u) << "nothing written beside the dump folder";
    property_set("persist.camera.arc.aidehazy.dump", "");
    property_set("persist.camera.ipu.arc.aidehazy.dump", "");
}

}  // namespace
