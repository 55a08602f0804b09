// HDR version 2 runs on the version-4 stand-in engine: the fusion delivered in a new first-slot
// buffer or by exchanging buffers, the records the engine is handed (exposure values, descriptors,
// tuning), the mixed-format order, the engine kept across runs, and the failures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "StandinJournal.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostFaults.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "ImageRecordCheck.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "hdr/VimoHdrInterface.h"
#include "hdr/VimoHdrSupport.h"
#include "hdr/v2/VimoHdrV2.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;
using namespace hdrtest;

namespace {

// Two forms of one name: this one keys the engine's journal, control file and handle count, while
// the form with .so is the file that a test removes, links or swaps for a variant in a device
// root.
constexpr const char* kV4Lib = "libarcsoft_hdr_denoise_api_v4";
constexpr const char* kV4File = "libarcsoft_hdr_denoise_api_v4.so";

// Each test starts with a three-row ISO table, a noise pack, buffer reuse off and an empty engine
// journal. The device root, JSON values and debug flags outlive a test, so whatever a test changes
// there must be put back in TearDown or by the test itself.
class HdrV2Test : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        DIZJsonParser::clearJsonValues();
        // ISO rows 1000, 900, 800 with contrast.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                     {1.0f, 3.0f, 1000, 11, 12, 13, 14, 15, 16, 17, 0, 19, 900, 21, 22, 23, 24, 25, 26, 27,
                                      0, 29, 800, 31, 32, 33, 34, 35, 36, 37, 0, 39},
                                     kSensor);
        reuse(0);
        StandinRoot::mkdirs(root.root() + "/odm/etc/camera/ashdr");
        // The captures here have ISO 1200, which lies between the second and third entries. The
        // first test expects the table of the 800 entry, so changing these ISO values also changes
        // the checksum it looks for.
        const auto pack = noisePack({{100, 64, 48}, {800, 64, 48}, {3200, 64, 48}});
        std::ofstream(root.root() + "/odm/etc/camera/ashdr/ncf_pack_IMX_TEST.ncf", std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        clearJournal(kV4Lib);
        // The counter is compared with its value at the start of the test, so blocks that were
        // already live before do not count against this one.
        mpbaseBlocks = standin_counter_get("libmpbase", "live_blocks");
    }
    void TearDown() override {
        // This comes before the counts below, which can only be back at their start once the
        // engine and its library are let go. It also runs after tests that have already
        // unregistered, so a second unregister, here with a null request, has to be harmless.
        hdrUnregister_v2(nullptr);
        // Every block of the engine's allocator that a run took is given back.
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), mpbaseBlocks);
        // JSON values, the dump switch, the property switch and the engine's control file are seen
        // by the whole process; left as they are, they would change how the next test runs.
        DIZJsonParser::clearJsonValues();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        root.removeControl(kV4Lib);
        EXPECT_EQ(standin_handle_count(kV4Lib), 0);
        // The root is shared by the tests, and some of them list these dump folders and count the
        // files, so leftovers of an earlier test would break their totals.
        EXPECT_EQ(std::system(("rm -rf '" + root.root() + "/sdcard' '" + root.root() + "/data/vendor/camera_dump'").c_str()), 0);
    }
    // Lines taken from the capture are kept in the member list, so a later call still finds text
    // that an earlier call took. A test that looks for the same message in several rounds must
    // clear that list first, or a line from an earlier round would satisfy a later one.
    bool logged(LogCapture& log, const std::string& text) {
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        for (const LogLine& l : lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // One full cycle of register, process and unregister, giving back only the status of process.
    // Register and unregister are expected to return 0 even when the run fails, so tests whose
    // register must fail call the functions directly. The checks do not stop the cycle, so
    // unregister is reached after a failed run too.
    int run(Capture& c) {
        EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
        const int status = hdrProcess_v2(&c.pd());
        EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
        return status;
    }
    // Frame 0 is the dark exposure (-2), frame 2 the bright one (+2), and frames 1 and 3 are
    // normal. The tests rely on this order when they take frame 0 as the source of crushed shadows
    // and frame 2 as the source of clipped highlights.
    static Capture capture(uint32_t format = 17) {
        Capture c({-2, 0, 2, 0}, 64, 48, Meta::typical(), format);
        c.pd().cameraId = 0;
        return c;
    }
    // The three values are the time estimate, the run-time memory size and the reuse flag.
    // Register reads them, so this has to be called before the run it is meant for. With flag 0
    // the result arrives in a new buffer; with 1 the first and last buffers change places.
    static void reuse(int flag) { DIZJsonParser::setJsonInts("com.tavro.diz.params.hdr.v2", {270, 160, flag}); }
    std::vector<LogLine> lines;
    long long mpbaseBlocks = 0;
    LogMasksOn masks;
    const StandinRoot& root = hdrRoot();
};

TEST_F(HdrV2Test, FourFramesFuseIntoANewFirstBufferForEachFormat) {
    // NV21 from camera 0 is delivered as YCBCR_420_888, while camera 2 keeps NV21 and P010 stays
    // P010. The engine is told 2050 for NV21 in both cases, so the camera changes only the format
    // of the delivered buffer, not what the engine works on.
    struct Case {
        uint32_t format;
        int cameraId;
        uint32_t outFormat;  // platform 1
        unsigned engineFormat;
    } cases[] = {{DIZ_FMT_NV21, 0, DIZ_FMT_YCBCR_420_888, 2050},
                 {DIZ_FMT_NV21, 2, DIZ_FMT_NV21, 2050},
                 {DIZ_FMT_P010, 0, DIZ_FMT_P010, 3842}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.format) + " camera " + std::to_string(k.cameraId));
        clearJournal(kV4Lib);
        Capture c = capture(k.format);
        c.pd().cameraId = k.cameraId;
        // The pointer, the luma copies and the descriptors are all taken before the run, because
        // the run releases this buffer and puts another one in slot 0.
        void* old = c.pd().dizInputBuff[0].imageBuffer;
        const auto under = c.luma(0), over = c.luma(2);
        int fds[4];
        for (int i = 0; i < 4; ++i) fds[i] = camDizBufferGetFd(c.pd().dizInputBuff[i].imageBuffer);
        LogCapture log;
        EXPECT_EQ(run(c), 0);
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {"i32SharpLevel        = 13", "i32RingNoiseLevel    = 14", "needNcf              = 1",
                                 "i32ToneLength        = 15", "i32Brightness        = 16", "i32Saturation        = 17"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "i32SceneType         = ", false), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "hdrApiGetVersion: ArcSoft HDR denoise v4 stand-in 4.0.0"), 1u);
        EXPECT_EQ(countMessages(lines, "INFO",
                                [](const std::string& m) { return m.rfind("get HDRParams hdr_handle 0x", 0) == 0; }),
                  1u);
        void* now = c.pd().dizInputBuff[0].imageBuffer;
        EXPECT_NE(now, old);
        // The run owns the exchange: it releases the input buffer it replaces, so the caller has
        // only the new one left to free.
        EXPECT_FALSE(DIZMemTrace::isAllocated(old));
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(now, &l));
        EXPECT_EQ(l.format, k.outFormat);
        EXPECT_EQ(l.usage, 0x20003u);
        // Slot 0 already holds the delivered buffer here, so this covers the lock of the output as
        // well as those of inputs 1 to 3.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(DizHostBuffers::lastLockUsage(c.pd().dizInputBuff[i].imageBuffer), 51u) << i;
        const auto fused = c.luma(0);
        // A real fusion has fewer near-white pixels than the bright frame and fewer near-black
        // ones than the dark frame. Returning any single input unchanged would fail at least one
        // of the comparisons if that input is the bright or the dark one.
        EXPECT_LT(countAtLeast(fused, 250), countAtLeast(over, 250));
        EXPECT_LT(countAtMost(fused, 5), countAtMost(under, 5));
        EXPECT_GT(countAtLeast(over, 250), 0);
        EXPECT_GT(countAtMost(under, 5), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0);

        // EVs relative to the last one, the fourth taking the first's; every descriptor names its frame.
        EXPECT_TRUE(journalHas("engine #", kV4Lib));
        EXPECT_TRUE(journalHas("cameraMode=0x0 denoise=1 inputMode=3", kV4Lib));
        EXPECT_TRUE(journalHas("frames=4 format=" + std::to_string(k.engineFormat) + " size=64x48", kV4Lib));
        // The request has -2, 0, 2, 0. Subtracting the last value, 0, leaves them unchanged, and
        // then the fourth is overwritten with the first, which gives -2 0 2 -2.
        EXPECT_TRUE(journalHas("ev -2 0 2 -2", kV4Lib));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(journalHas("fd[" + std::to_string(i) + "] " + std::to_string(fds[i]) + " ok", kV4Lib)) << i;
        }
        EXPECT_TRUE(journalHas("output fd " + std::to_string(camDizBufferGetFd(now)) + " ok", kV4Lib));
        // ISO 1200: the first row (1000), its threshold in front; label 61 gives scene type 1.
        EXPECT_TRUE(journalHas("tuning zero=0 iso=1000 tone=15 brightness=16 saturation=17 contrast=19 scene=1", kV4Lib));
        EXPECT_TRUE(journalHas("denoise lumin=11 color=12 sharp=13 ring=14 type=0 needNcf=1", kV4Lib));
        char ncf[64];
        // The argument counts the pack's entries from 1, so 2 is the middle one.
        snprintf(ncf, sizeof ncf, "ncf checksum=%08x", tableChecksum(2));  // the ISO-800 entry
        EXPECT_TRUE(journalHas(ncf, kV4Lib)) << ncf;
    }
}

// With the reuse flag set, the engine writes into the last frame's buffer and the two pointers are
// then swapped. Nothing is allocated or freed, and the result is still found in slot 0.
TEST_F(HdrV2Test, BufferReuseExchangesTheFirstAndLastBuffers) {
    reuse(1);
    Capture c = capture();
    void* first = c.pd().dizInputBuff[0].imageBuffer;
    void* last = c.pd().dizInputBuff[3].imageBuffer;
    const auto over = c.luma(2);
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, last);
    EXPECT_EQ(c.pd().dizInputBuff[3].imageBuffer, first);
    EXPECT_LT(countAtLeast(c.luma(0), 250), countAtLeast(over, 250));
    EXPECT_TRUE(journalHas("output fd " + std::to_string(camDizBufferGetFd(last)) + " ok", kV4Lib));
    // Four is exactly the number of input frames, so no output buffer was allocated. The count
    // covers the whole process and holds only while this is the one capture alive.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 4u);

    // A view without pixels: the last frame's has nowhere to merge into (nothing exchanged);
    // frame 0's is refused by the engine (its -2) and is reported.
    const struct {
        // The lock number counts from the moment the fault is armed, with the inputs locked in
        // slot order: 1 is frame 0 and 4 is the last frame, which doubles as the output in reuse
        // mode. The status shows who refused: -1 comes from the run itself, -2 from the engine.
        int lock;
        int status;
        const char* line;
    } bare[] = {{4, -1, "resultOffscreen.ppu8Plane[0] malloc failed!"},
                {1, -2, "fatal p_platform->outputYBuffer.buffer is NULL!!!"}};
    for (const auto& k : bare) {
        SCOPED_TRACE(k.line);
        Capture b = capture();
        first = b.pd().dizInputBuff[0].imageBuffer;
        LogCapture log;
        // Armed only after the capture is built, so that the count starts with the run's own
        // locks.
        DizHostBuffers::nullPlanesOnNthLock(k.lock);
        EXPECT_EQ(run(b), k.status);
        DizHostBuffers::clearLockFaults();
        EXPECT_TRUE(logged(log, k.line));
        // Without pixels in the last frame there is no place for a result, so the swap must not
        // have happened. For the engine's refusal the test makes no claim about the slots.
        if (k.lock == 4) EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
    }
}

TEST_F(HdrV2Test, MixedFormatRequestsReachTheEngineReordered) {
    // In the order array, entry i is the request frame that the engine gets in place i, so {0, 2,
    // 3, 1} puts request frame 2 second and frame 1 last. The cases show the condition: the
    // mixed-format key must be "true", and either the parallel key is "true" or the JSON enable is
    // 1. An absent key counts as off.
    struct Case {
        const char* name;
        const char* mixed;     // null: key absent
        const char* parallel;  // null: key absent
        int jsonEnable;        // -1: key absent
        int order[4];
    } cases[] = {
        {"mixed, parallel", "true", "true", -1, {0, 2, 3, 1}},
        {"mixed, enabled by JSON", "true", "false", 1, {0, 2, 3, 1}},
        {"mixed, JSON off", "true", "false", 0, {0, 1, 2, 3}},
        {"not mixed", "false", "true", 1, {0, 1, 2, 3}},
        {"mixed key absent", nullptr, "true", 1, {0, 1, 2, 3}},
        {"mixed, parallel key and JSON key absent", "true", nullptr, -1, {0, 1, 2, 3}},
    };
    reuse(1);  // the slots keep their buffers until delivery
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearJournal(kV4Lib);
        // Removed first in each round, so that a case with -1 really runs without the key and does
        // not inherit the value of the case before it.
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.hdrv4.enable");
        if (k.jsonEnable >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.params.hdrv4.enable", {k.jsonEnable});
        Capture c = capture();
        if (k.mixed != nullptr) c.param("previewdecision_request_mixed_format", k.mixed);
        if (k.parallel != nullptr) c.param("is_diz_parallel_mode", k.parallel);
        int fds[4];
        for (int i = 0; i < 4; ++i) fds[i] = camDizBufferGetFd(c.pd().dizInputBuff[i].imageBuffer);
        EXPECT_EQ(run(c), 0);
        for (int i = 0; i < 4; ++i) {
            // A descriptor identifies its buffer, so comparing descriptors shows which frame
            // landed in which engine place without looking at pixels.
            EXPECT_TRUE(journalHas("fd[" + std::to_string(i) + "] " + std::to_string(fds[k.order[i]]) + " ok", kV4Lib))
                << i;
        }
    }
}

// The engine is made to return 135 in both delivery modes. The caller must get that status
// unchanged and still find a usable picture, the first frame, in slot 0.
TEST_F(HdrV2Test, EngineFailureDeliversTheFirstFrameAndItsStatus) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        reuse(flag);
        root.writeControl(kV4Lib, R"({"status": {"hdrApiProcess": 135}})");
        Meta m = Meta::typical();
        // The face is given as left 10, top 4, width 6, height 8. The record has edges instead, so
        // right is 10 + 6 = 16 and bottom is 4 + 8 = 12.
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 100.0f}}, 64, 48)});
        Capture c({-2, 0, 2, 0}, 64, 48, m);
        c.pd().cameraId = 0;
        c.pd().processDataResult.asdPipelineResult.hdrScope = 5;
        // Contents are compared and not the pointer, so the check holds whichever buffer a mode
        // delivers. The copies must be made before the run.
        const auto firstPixels = c.luma(0), firstChroma = c.chroma(0);
        LogCapture log;
        lines.clear();
        DIZDump::mDumpEnable = true;
        EXPECT_EQ(run(c), 135);
        DIZDump::mDumpEnable = false;
        EXPECT_EQ(c.luma(0), firstPixels);
        EXPECT_EQ(c.chroma(0), firstChroma);
        EXPECT_TRUE(logged(log, "hdr process error 135,"));
    }
    // The error record reached the host's dump with version 2's parameter text and every input
    // frame, named by its frame number (10 to 13 here).
    std::string text;
    // Both rounds write records. Cutting each name at the fixed part drops what comes before it,
    // and the set merges equal names, so two rounds still give four entries, one for each frame.
    std::set<std::string> frames;
    if (DIR* d = opendir((root.root() + "/data/vendor/camera_dump/algoerror").c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            const size_t at = n.find("_diz_algo_hdr_");
            if (at != std::string::npos && n.size() > 4 && n.substr(n.size() - 4) == ".yuv") frames.insert(n.substr(at));
            if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") {
                std::ifstream in(root.root() + "/data/vendor/camera_dump/algoerror/" + n);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
        }
        closedir(d);
    }
    EXPECT_EQ(frames, (std::set<std::string>{"_diz_algo_hdr_10_64x48.yuv", "_diz_algo_hdr_11_64x48.yuv",
                                             "_diz_algo_hdr_12_64x48.yuv", "_diz_algo_hdr_13_64x48.yuv"}));
    EXPECT_NE(text.find("status: 135"), std::string::npos);
    // The ISO in the record is the capture's 1200, not the 1000 of the tuning row that was used,
    // and hdrscop is the 5 set on the request above. The EV list has five places: the fourth
    // repeats the first, and the fifth, beyond the four frames, is 0.
    EXPECT_NE(text.find("SDK VersionArcSoft HDR denoise v4 stand-in 4.0.0\n"
                        "========== Face Info Start ==========\nrcFace       :0,\nrcFace.left  :10,\nrcFace.top   :4,\n"
                        "rcFace.right :16,\nrcFace.bottom:12,\nlFaceOrient  :2,\n========== Face Info End ==========\n\n"
                        "========== LLHDR Parameters Start ==========\n"
                        "========== HDR Parameters Start ==========\n"
                        "i32ToneLength:15,\nWidth         :64,\nHeight        :48,\nformat        :2050,\n"
                        "i32Brightness :16,\ni32Saturation :17,\ni32Contrast   :19,\ni32EnableFD   :0,\n"
                        "i32SceneType  :1,\ni32SceneRatio :0,\ncameraMode    :0,\ninputMode     :3,\n"
                        "lux           :240,\nhdrscop       :5,\n"
                        "EV[0]         :-2,\nEV[1]         :0,\nEV[2]         :2,\nEV[3]         :-2,\nEV[4]         :0,\n"
                        "========== HDR Parameters End ==========\n"
                        "========== Denoise Parameters Start ==========\n"
                        "bEnableDenoise      :1,\niso                 :1200,\ni32RingNoiseLevel   :14,\n"
                        "i32SharpLevel       :13,\ni32ColorDenoiseLevel:12,\ni32LuminDenoiseLevel:11,\n"
                        "DenoiserType        :0,\nneedNcf             :1,\n"
                        "========== Denoise Parameters End ==========\n\n"),
              std::string::npos)
        << text;
}

TEST_F(HdrV2Test, RefusedRunsLeaveTheRequestAndReportAFailure) {
    // The second and third cases differ only in the debug flag. The property value "0" turns the
    // run off when debug properties are allowed; otherwise it is ignored and the run succeeds.
    struct Case {
        const char* name;
        std::vector<double> evs;
        bool debugAllowed;
        const char* open;  // "vendor.tavro.hdr.open"
        int status;
        const char* line;
    } cases[] = {
        {"three frames", {-2, 0, 2}, false, "", -1, "frameNum:3, param:"},
        {"switched off", {-2, 0, 2, 0}, true, "0", -1, "tets no to hdrProcess"},
        {"switch ignored without debug", {-2, 0, 2, 0}, false, "0", 0, "hdr_v2_register out"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_PropEnableFlag = k.debugAllowed;
        // Set in each round, with an empty value for the first case, so no case sees the setting
        // of another. TearDown does not reset this property, which is why the test clears it after
        // the loop.
        dizandroid::setProperty("vendor.tavro.hdr.open", k.open);
        Capture c(k.evs);
        c.pd().cameraId = 0;
        void* first = c.pd().dizInputBuff[0].imageBuffer;
        LogCapture log;
        lines.clear();
        EXPECT_EQ(run(c), k.status);
        EXPECT_TRUE(logged(log, k.line));
        // A successful run with reuse off puts a new buffer in slot 0, so only the refused cases
        // can expect the old pointer.
        if (k.status != 0) EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);
    }
    dizandroid::setProperty("vendor.tavro.hdr.open", "");
}

TEST_F(HdrV2Test, MoreThanFourFramesMergeTheFirstFourAndUnlockAll) {
    Capture c({-2, 0, 2, 0, 1});
    c.pd().cameraId = 0;
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    EXPECT_TRUE(logged(log, "5 input frames, the first 4 are merged"));
    EXPECT_TRUE(journalHas("frames=4 ", kV4Lib));
    // The loop goes to slot 4 on purpose: the fifth frame never reaches the engine, yet it must
    // not be left locked either.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
}

// Four frames are all merged: nothing is left out, so no warning.
TEST_F(HdrV2Test, FourFramesAreMergedWithoutAWarning) {
    Capture c = capture();
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    EXPECT_FALSE(logged(log, "input frames, the first"));
    EXPECT_TRUE(journalHas("frames=4 ", kV4Lib));
}

// Covers three states in a row: an engine kept over several runs, an unload while init had failed,
// and a failed init that a later run makes good. The order matters, since each part starts from
// the unregistered or unloaded state in which the one before it ended.
TEST_F(HdrV2Test, EngineLivesFromRegisterToUnregisterAndAFailedInitIsRetriedByTheRun) {
    Capture c = capture();
    EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
    EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);  // a second register keeps the engine
    EXPECT_EQ(hdrProcess_v2(&c.pd()), 0);
    EXPECT_EQ(hdrProcess_v2(&c.pd()), 0);
    int inits = 0;
    // The engine writes one such line for each init, and the comparison adds 1 for a line that
    // begins with it. Two registers and two runs must add up to 1.
    for (const std::string& l : journal(kV4Lib)) inits += l.rfind("engine #", 0) == 0;
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(standin_handle_count(kV4Lib), 1);
    EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
    EXPECT_EQ(standin_handle_count(kV4Lib), 0);
    // The silent unload frees the record without an engine to end.
    root.writeControl(kV4Lib, R"({"fail_init": -3})");
    // Register returns 0 although init fails, because the library did load. The state left behind
    // is a library record without an engine, which is what the unload has to cope with.
    EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
    EXPECT_EQ(hdrUnloadlib_v2(), 0);
    EXPECT_EQ(g_diz_hdr_lib_v2, nullptr);
    root.removeControl(kV4Lib);

    root.writeControl(kV4Lib, R"({"fail_init": -3})");
    LogCapture log;
    EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);  // register still succeeds
    EXPECT_TRUE(logged(log, "hdrApiInit error: -3"));
    void* first = c.pd().dizInputBuff[0].imageBuffer;
    EXPECT_EQ(hdrProcess_v2(&c.pd()), -1);  // no engine: nothing reaches hdrApiProcess
    EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);
    root.removeControl(kV4Lib);
    // Emptied so that the init line found after the next run can only come from that run. No
    // register is called in between, so it is process that tries init again.
    clearJournal(kV4Lib);
    EXPECT_EQ(hdrProcess_v2(&c.pd()), 0);
    EXPECT_TRUE(journalHas("engine #", kV4Lib));
    EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
}

TEST_F(HdrV2Test, OutputWithoutLumaEndsTheRunWithItsLockUndone) {
    // The reuse flag must be 0 here: only then is there a separate output buffer, and only then
    // does a fifth lock take place.
    reuse(0);
    Capture c = capture();
    EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
    // Both baselines are taken after register and before the fault, so the comparisons below
    // measure the failed run alone.
    const size_t errors = DizHostBuffers::errorCount();
    const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    LogCapture log;
    DizHostBuffers::dropLumaOnNthLock(5);  // the four inputs, then the output
    EXPECT_EQ(hdrProcess_v2(&c.pd()), -1);
    DizHostBuffers::clearLockFaults();
    EXPECT_TRUE(logged(log, "resultOffscreen.ppu8Plane[0] malloc failed!"));
    // The output has to be unlocked before it is released. The other order would raise the error
    // count even though the buffer count below came out right.
    EXPECT_EQ(DizHostBuffers::errorCount(), errors);  // no buffer released while locked
    EXPECT_EQ(dizhost_locks_outstanding(), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
    EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
}

TEST_F(HdrV2Test, AllocationFailuresFailTheRunAndKeepTheFirstBuffer) {
    struct Case {
        const char* name;
        int fault;  // 0: the image list, 1: the output buffer, 2: its lock
    } cases[] = {{"output buffer", 1}, {"image list", 0}, {"output buffer lock", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Capture c = capture();
        void* first = c.pd().dizInputBuff[0].imageBuffer;
        const auto pixels = c.luma(0);
        // Register comes before any fault is armed, so the failure strikes the run and not the
        // loading of the engine.
        EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
        LogCapture log;
        lines.clear();
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        if (k.fault == 1) {
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        } else if (k.fault == 2) {
            DizHostBuffers::failNthLock(5);  // the four inputs, then the output
        } else {
            root.writeControl("libmpbase", R"({"fail_alloc_min": 256})");
            // The allocator's library is already loaded at this point, so writing the control file
            // is followed by a reload; the same pair of steps after the run takes the limit away
            // again.
            standin_control_reload("libmpbase");
        }
        EXPECT_EQ(hdrProcess_v2(&c.pd()), -1);
        // All faults are lifted before the checks, which read the first frame's pixels and would
        // otherwise risk hitting a fault themselves.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        root.removeControl("libmpbase");
        standin_control_reload("libmpbase");
        EXPECT_TRUE(logged(log, k.fault == 1   ? "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed"
                                : k.fault == 2 ? "outputBuffer error, the output buffer cannot be locked"
                                               : "hdrInput.pInputImages malloc failed!"));
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);  // no output left behind
        EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);
        EXPECT_EQ(c.luma(0), pixels);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0);
        EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
    }
}

// First the library file is missing, then it is present but lacks one of its functions. Register
// must fail with -1 each time, and a failure must not be remembered: once the file is there, the
// next register succeeds.
TEST_F(HdrV2Test, MissingLibraryOrSymbolFailsRegisterAndTheNextRegisterLoadsAgain) {
    Capture c = capture();
    LogCapture log;
    {
        StandinRoot absent;
        dizfs::setDeviceRoot(absent.root());
        const std::string lib = absent.lib64(kV4File);
        ::remove(lib.c_str());
        EXPECT_EQ(hdrRegister_v2(&c.pd()), -1);
        EXPECT_TRUE(logged(log, "loadlibrary: /odm/lib64/libarcsoft_hdr_denoise_api_v4.so load fileed reason = "));
        // After a failed register there is no library to call, and process has to report -1 on its
        // own.
        EXPECT_EQ(hdrProcess_v2(&c.pd()), -1);
        ASSERT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kV4File).c_str(), lib.c_str()));
        EXPECT_EQ(hdrRegister_v2(&c.pd()), 0);
        // Emptied just before unregister, so the one close counted below belongs to it.
        clearJournal(kV4Lib);
        EXPECT_EQ(hdrUnregister_v2(&c.pd()), 0);
        EXPECT_EQ(standintest::journalCount(kV4Lib, "dlclose"), 1u) << "unregister closes the library";
    }
    // Each variant lacks exactly one of six functions, and all six are required. The library is
    // already open when the gap is found, so register must close it again, once, before it fails.
    const struct {
        const char* variant;
        const char* symbol;
    } variants[] = {{"hdr-v4-noinit", "hdrApiInit"},           {"hdr-v4-noversion", "hdrApiGetHDRVersion"},
                    {"hdr-v4-nodenoiseversion", "hdrApiGetDenoiseVersion"}, {"hdr-v4-nouninit", "hdrApiUninit"},
                    {"hdr-v4-noprocess", "hdrApiProcess"},     {"hdr-v4-nocallback", "hdrApiSetCallback"}};
    for (const auto& v : variants) {
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        variant.useVariant(v.variant, kV4File);
        // The last message looked for is the same for every variant, so without this the line of
        // the first variant would satisfy all the others.
        lines.clear();
        clearJournal(kV4Lib);
        EXPECT_EQ(hdrRegister_v2(&c.pd()), -1) << v.variant;
        EXPECT_EQ(standintest::journalCount(kV4Lib, "dlclose"), 1u) << v.variant;
        EXPECT_TRUE(logged(log, std::string("loadlibrary: find ") + v.symbol + " failed!")) << v.variant;
        EXPECT_TRUE(logged(log, "hdr_loadlib fail")) << v.variant;
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

TEST_F(HdrV2Test, ZoomCaptureWithFacesTakesTheZoomSectionWithoutFaces) {
    // This section has one row with ISO threshold 0, so it also fits the capture's ISO 1200. Its
    // numbers in the forties tell it apart from the fixture's table: a tone of 45 can only come
    // from here.
    DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.zoomhdr",
                                 {0.0f, 1.0f, 0, 41, 42, 43, 44, 45, 46, 47, 0, 49}, kSensor);
    Meta m = Meta::typical();
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 100.0f}}, 64, 48)});
    Capture c({-2, 0, 2, 0}, 64, 48, m);
    c.pd().cameraId = 0;
    c.param("capture_feature_type", "57");
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    // With a face present the ".face" section is tried first; it does not exist here, so the plain
    // zoom section is used. The fallback concerns the tuning only, and the face itself still
    // reaches the engine, as the journal line with its edges shows.
    EXPECT_TRUE(logged(log, "get json param diz.params.snapshot.hdr.zoomhdr.face failed, try to get no face params"));
    EXPECT_TRUE(journalHas("tuning zero=0 iso=0 tone=45 brightness=46 saturation=47 contrast=49", kV4Lib));
    EXPECT_TRUE(journalHas("faces n=1 [10,4,16,12/2]", kV4Lib));
    EXPECT_TRUE(journalHas("ncf none", kV4Lib));
}

// Camera mode from the request's logical camera and capture mode, the face section whatever the
// position, and the scene-type rules of the version-4 engine.
TEST_F(HdrV2Test, CameraModeFaceSectionAndSceneTypeOfTheRequest) {
    // Logical camera 2 gives mode 0x500; capture mode 1 gives 0x200, turns on face detection and
    // keeps the row's scene type 7. Elsewhere label 61 gives scene 1, 43 gives 0 and a second
    // label 44 gives 2, but 43 has no effect beside 42. A face with equal first and third EVs
    // below 0 gives 4, even with label 61. When no rule applies, the row's 7 remains.
    struct Case {
        const char* name;
        int logicCamera, capMode;
        bool face;
        std::vector<double> evs;
        int32_t label0, label1;
        int mode, enableFD, scene, tone;
    } cases[] = {
        {"rear, label 61", 0, 0, false, {-2, 0, 2, 0}, 61, 3, 0x0, 0, 1, 15},
        {"logical camera 2", 2, 0, false, {-2, 0, 2, 0}, 61, 3, 0x500, 0, 1, 15},
        {"front capture: no scene rules", 0, 1, false, {-2, 0, 2, 0}, 61, 3, 0x200, 1, 7, 15},
        {"front face: face section", 0, 1, true, {-2, 0, 2, 0}, 3, 3, 0x200, 1, 7, 45},
        {"face, first and third EV equal below 0", 0, 0, true, {-2, 0, -2, 0}, 61, 3, 0x0, 0, 4, 45},
        {"face, first and third EV 0: not below 0", 0, 0, true, {0, -2, 0, 0}, 3, 3, 0x0, 0, 7, 45},
        {"no face, first and third EV equal", 0, 0, false, {-2, 0, -2, 0}, 3, 3, 0x0, 0, 7, 15},
        {"label 43", 0, 0, false, {-2, 0, 2, 0}, 43, 3, 0x0, 0, 0, 15},
        {"label 43 beside 42", 0, 0, false, {-2, 0, 2, 0}, 42, 43, 0x0, 0, 7, 15},
        {"second label 44", 0, 0, false, {-2, 0, 2, 0}, 3, 44, 0x0, 0, 2, 15},
    };
    // While this object lives, host frames are created with padded rows. A 72-pixel line then has
    // a pitch of 256, so the last check of each round proves that the engine is given the row
    // stride and not the width.
    quorvel_test::PaddedHostFrames padded;
    for (const Case& k : cases) {
        // This drops the fixture's three-row table along with the settings array, so the reuse
        // flag has to be set again before the run.
        DIZJsonParser::clearJsonValues();
        reuse(0);
        // One row each (ISO 0, scene type 7): tone 15, and 45 with faces.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr", {1, 1, 0, 11, 12, 13, 14, 15, 16, 17, 7, 19}, kSensor);
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.face", {1, 1, 0, 41, 42, 43, 44, 45, 46, 47, 7, 49}, kSensor);
        Meta m = Meta::typical();
        for (auto& e : m.ints)
            if (e.first == "com.tavro.sceneClassifyLabelID") e.second = {k.label0, k.label1, 0};
        // Both labels get the same confidence, so the outcome depends on the label values and
        // their places alone.
        for (auto& e : m.floats)
            if (e.first == "com.tavro.sceneClassifyConfidenceLevel") e.second = {0.95f, 0.95f, 0.0f};
        if (k.face) m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{20, 10, 12, 14, 0.0f}}, 72, 40)});
        Capture c(k.evs, 72, 40, m);
        c.pd().cameraId = 0;
        c.pd().logicCameraId = k.logicCamera;
        c.pd().capMode = static_cast<decltype(c.pd().capMode)>(k.capMode);
        clearJournal(kV4Lib);
        EXPECT_EQ(run(c), 0) << k.name;
        char mode[64], tuning[160];
        snprintf(mode, sizeof mode, "cameraMode=0x%x denoise=1 inputMode=3", k.mode);
        // Tone, brightness and saturation are neighbours in a row, then comes the scene type, then
        // contrast. That is why contrast is tone + 4: a tone of 15 goes with 16, 17 and 19.
        snprintf(tuning, sizeof tuning,
                 "tuning zero=0 iso=0 tone=%d brightness=%d saturation=%d contrast=%d scene=%d sceneRatio=0 enableFD=%d",
                 k.tone, k.tone + 1, k.tone + 2, k.tone + 4, k.scene, k.enableFD);
        EXPECT_TRUE(journalHas(mode, kV4Lib)) << k.name << ": " << mode;
        EXPECT_TRUE(journalHas(tuning, kV4Lib)) << k.name << ": " << tuning;
        EXPECT_TRUE(journalHas("size=72x40 pitch=256,256", kV4Lib)) << k.name;
    }
}

TEST_F(HdrV2Test, SecondIpeSwitchAndTimeEstimate) {
    DIZJsonParser::setJsonInts("ENABLE_HDR_2IPE", {1}, kSensor);
    // The fixture has set this key, so it must be removed to see the message for missing settings.
    // The second part puts it back and expects that message to be gone.
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.hdr.v2");
    {
        Capture plain = capture();
        LogCapture log;
        EXPECT_EQ(run(plain), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "HDRV2 com.tavro.diz.params.hdr.v2 JsonMeta is null"), 1u);
    }
    DIZJsonParser::setJsonInts("com.tavro.diz.params.hdr.v2", {300, 222, 0});
    // A run of a second or more: whole milliseconds are the microseconds divided by 1000 exactly.
    root.writeControl(kV4Lib, R"({"sleep_ms": {"hdrApiProcess": 1000}})");
    Capture c = capture();
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    const std::vector<LogLine> lines = log.take();
    unsigned long long us = 0;
    for (const LogLine& l : lines) {
        // The search text is 15 characters long, so the number starts 15 places after the match,
        // and the conversion stops at the first character that is not a digit.
        const size_t at = l.text.find("process_time = ");
        if (at != std::string::npos) us = std::stoull(l.text.substr(at + 15));
    }
    // Stops the test here if the time was not found or the engine did not sleep, since the
    // estimate checks below would then compare against a meaningless value.
    ASSERT_GE(us, 1000000u);
    const int32_t ms = static_cast<int32_t>(us / 1000);
    EXPECT_EQ(linesAt(lines, "INFO", "HDRV2, estimateTime: 300, runTimeMemSize: 222, bufferReuseFlag: 0"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "HDRV2 com.tavro.diz.params.hdr.v2 JsonMeta is null"), 0u);
    EXPECT_EQ(c.pd().need2IPE, 1);
    AlgoInfoData info;
    EXPECT_EQ(hdrGetInfoFunc_v2(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 222);
    // Each query moves the estimate halfway towards the last run's time, even with no run in
    // between. An estimate of 650 and a run of 1000 ms give (650 + 1000) / 2 = 825, rounded down
    // by integer division. The first query only supplies the starting point for the second.
    const int32_t estimate = info.processTimeEstimate;
    EXPECT_EQ(hdrGetInfoFunc_v2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, (estimate + ms) / 2);  // halfway to the last run's time
    EXPECT_EQ(hdrGetInfoFunc_v2(nullptr), 0);
    EXPECT_EQ(isHDRSupportFormat(17), 0);
}

// Before the first register the settings hold 270, 160 and 0: an array of one value replaces
// only the estimate time.
TEST_F(HdrV2Test, ASettingsArrayOfOneValueKeepsTheLoadTimeMemoryAndReuse) {
    // The settings live as long as the process, and registers of earlier tests may have changed
    // them. Only a fresh process still has the load-time values that this test relies on. Its
    // outcome comes back as one bool, so both conditions are joined in the return value.
    expectInOwnProcess([this] {
        DIZJsonParser::setJsonInts("com.tavro.diz.params.hdr.v2", {300});
        Capture c = capture();
        LogCapture log;
        hdrRegister_v2(&c.pd());
        const size_t told = linesAt(log.take(), "INFO", "HDRV2, estimateTime: 300, runTimeMemSize: 160, bufferReuseFlag: 0");
        AlgoInfoData info;
        hdrGetInfoFunc_v2(&info);
        hdrUnregister_v2(&c.pd());
        std::filesystem::remove_all(hdrRoot().root());  // the child's own root
        return told == 1 && info.runTimeMemSize == 160;
    });
}

TEST_F(HdrV2Test, DebugLevelDumpsFramesTextAndResultUnderTheApplicationFolder) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    Capture c = capture();
    c.pd().processDataResult.asdPipelineResult.hdrScope = 3;
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    // TearDown resets the property switch but not the property itself, so it is cleared here.
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
    EXPECT_EQ(linesAt(log.take(), "INFO", "ratio: 0.000000, enable bit 0"), 1u);  // no ratio tag, no second pass
    const std::string folder = root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump";
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    int frames = 0, outputs = 0;
    std::string text;
    for (const std::string& n : names) {
        // The frames carry the numbers 10 to 13, so the beginning "idx1" matches all four names.
        frames += n.find("_64x48_iso1200_idx1") != std::string::npos;
        outputs += n.find("_out_64x48_iso0_64x48.yuv") != std::string::npos;
        // The parameter text is kept whole, because the comparison below is for equality: one
        // extra or missing line in the dump fails the test.
        if (n.rfind("hdr_parmas_dump_", 0) == 0) {
            std::ifstream in(folder + "/" + n);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(outputs, 1);
    // EVs relative to the last listed, the fourth taking the first's.
    EXPECT_EQ(text,
              "========== Face Info Start ==========\nnFace               : 0\n========== Face Info End ==========\n\n"
              "========== HDR Parameters Start ==========\n"
              "i32ToneLength        : 15\nWidth                : 64\nHeight               : 48\nformat               : 2050\n"
              "i32Brightness        : 16\ni32Saturation        : 17\ni32Contrast        : 19\ni32EnableFD          : 0\n"
              "i32SceneType         : 1\ni32SceneRatio        : 0\ncameraMode        : 0\ninputMode            : 3\n"
              "lux                  : 240.000000\nhdrscop              : 3\n"
              "EV[0]                : -2\nEV[1]                : 0\nEV[2]                : 2\nEV[3]                : -2\n"
              "========== HDR Parameters End ==========\n\n"
              "========== Denoise Parameters Start ==========\n"
              "bEnableDenoise       : 1\niso                  : 1200\ni32RingNoiseLevel    : 14\ni32SharpLevel        : 13\n"
              "i32ColorDenoiseLevel : 12\ni32LuminDenoiseLevel : 11\nDenoiserType         : 0\nneedNcf              : 1\n"
              "========== Denoise Parameters End ==========\n\n"
              "SDK Version : ArcSoft HDR denoise v4 stand-in 4.0.0");
}

// Debug bit 1 replaces each merged frame from its file with stride x scanline x 3 / 2 bytes, also
// when the buffer holds more (here frame 0's chroma rows are wider than its luma rows).
TEST_F(HdrV2Test, SimulatedFramesReadOneFrameOfStrideTimesScanline) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "2");
    const std::string folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/hdrdump";
    StandinRoot::mkdirs(root.root() + folder);
    // This is 12288 bytes against the 4608 of one frame, so a read that takes the whole file would
    // show up in the logged length.
    const std::string big(64 * 48 * 4, static_cast<char>(77));  // larger than a frame
    for (int i = 0; i < 4; ++i) std::ofstream(root.root() + folder + "/hdrin" + std::to_string(i) + ".yuv") << big;
    Capture c = capture();
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = 64;
    spec.height = 48;
    // With 96-byte chroma rows the buffer needs 64 x 48 + 96 x 24 = 5376 bytes, more than the 4608
    // of stride x scanline x 3 / 2. A length worked out from the buffer's size would therefore
    // differ from the expected one.
    spec.chromaRowStride = 96;
    // A reference to the slot itself, so that releasing and creating through it replaces the
    // buffer inside the request.
    void*& first = c.pd().dizInputBuff[0].imageBuffer;
    DIZMemTrace::HardwareBuff::release(first);
    first = DizHostBuffers::create(spec, __FILE__, __LINE__);
    ASSERT_NE(first, nullptr);
    const size_t frame = size_t(64) * 48 * 3 / 2;
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
    // The logged path is the device path without the test root in front, which is why the folder
    // is kept apart from the root above.
    const std::string line = "read " + folder + "/hdrin0.yuv with length " + std::to_string(frame);
    EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u) << line;
}

// Register and process each run in the version's trace section; the register under its memory scope.
TEST_F(HdrV2Test, RegisterAndProcessRunInTheVersionsTraceSections) {
    Capture c = capture();
    LogCapture log;
    const std::string sections = sectionsOf([&] { EXPECT_EQ(run(c), 0); });
    // A search limited to position 0 tests for a prefix, so register's section must come first.
    // Process is looked for with a comma on both sides, which requires the whole name and some
    // section before it.
    EXPECT_EQ(sections.rfind("hdrRegisterV2,", 0), 0u) << sections;
    EXPECT_NE(sections.find(",hdrProcessV2,"), std::string::npos) << sections;
    EXPECT_TRUE(logged(log, "mem: hdrV2 "));
}

}  // namespace
