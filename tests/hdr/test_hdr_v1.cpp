// HDR version 1 runs on the stand-in engine: the fusion delivered into the first frame, what the
// engine is handed, the fallback frame, the failures, the library binding and the debug dumps.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include "StandinJournal.h"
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
#include "hdr/v1/VimoHdrV1.h"
#include "standin_root.h"

using namespace android;
using namespace hdrtest;

namespace {

// Fixture for runs of the version 1 HDR entry points against a device root that the tests share.
// SetUp installs the tuning values and a noise pack, and a test then registers, processes and
// unregisters a Capture and checks its frames, the engine's journal, the log or the dump files.
// Because root, the JSON values and the dump switches outlive a test, TearDown puts back what a
// test may have changed.
class HdrV1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is set first because the paths read below it are resolved on the device, and a
        // test may have pointed the file system at another root.
        dizfs::setDeviceRoot(root.root());
        tuning();
        StandinRoot::mkdirs(root.root() + "/odm/etc/camera/ashdr");
        // Three entries match the 64x48 frames and two are for 640x480. The runs use ISO 1200,
        // which lies between the 800 and 3200 entries, so a choice by size or by ISO that goes
        // wrong shows in the checksum the engine journals.
        const auto pack = noisePack({{100, 64, 48}, {800, 64, 48}, {3200, 64, 48}, {100, 640, 480}, {800, 640, 480}});
        std::ofstream(root.root() + "/odm/etc/camera/ashdr/ncf_pack_IMX_TEST.ncf", std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
        // Cleared last, so that journal checks see entries made by the test body and none from the
        // setup or an earlier test.
        clearJournal();
    }
    void TearDown() override {
        // Some tests end while still registered, and others have already unloaded the library. The
        // call takes no platform data and has to cope with both states, so that the next test
        // starts without a record.
        hdrUnregister_v1(nullptr);
        DIZJsonParser::clearJsonValues();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        // A control file left behind would carry its forced failure or delay into the next test,
        // since the root is shared.
        root.removeControl(kEngineLib);
        ::remove(root.lib64("libarcsoft_hdr_denoise_api.so").c_str());
        EXPECT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/libarcsoft_hdr_denoise_api.so").c_str(),
                             root.lib64("libarcsoft_hdr_denoise_api.so").c_str()));
        // Tests search and count dump files by name, so files from an earlier run would be counted
        // too. The quotes keep the root path one shell word.
        std::string rm = "rm -rf '" + root.root() + "/data/vendor/camera_dump'";
        EXPECT_EQ(std::system(rm.c_str()), 0);
    }
    // Only the base section's ISO rows 1000, 900, 800 with contrast.
    static void tuning() {
        // Clears every JSON value, not just this section. Loops over cases rely on that to drop
        // the keys set by the previous case, so call it before setting a case's own keys.
        DIZJsonParser::clearJsonValues();
        // Two header values, the second equal to the number of rows, then rows of ten. The first
        // row reads ISO 1000, luma denoise 11, colour denoise 12, sharpness 13, ring noise 14,
        // tone 15, brightness 16, saturation 17, then 0 and contrast 19. The other rows add 10 and
        // 20 to the nonzero levels, so a value seen at the engine tells which row it came from.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr",
                                     {1.0f, 3.0f, 1000, 11, 12, 13, 14, 15, 16, 17, 0, 19, 900, 21, 22, 23, 24, 25, 26, 27,
                                      0, 29, 800, 31, 32, 33, 34, 35, 36, 37, 0, 39},
                                     kSensor);
    }
    // Moves the newly captured lines into the fixture's list before searching it, so a text that
    // arrived with an earlier call is still found. Tests also count in that list afterwards, and
    // must clear it where old lines may not match.
    bool logged(LogCapture& log, const std::string& text) {
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        for (const LogLine& l : lines)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<LogLine> lines;
    // One full cycle on a capture. Register and unregister are expected to succeed even when
    // processing fails, and the processing status is returned for the test to judge. Frame 0 is
    // overwritten by a successful run, so take copies of the input luma before calling this.
    int run(Capture& c) {
        EXPECT_EQ(hdrRegister_v1(&c.pd()), 0);
        const int status = hdrProcess_v1(&c.pd());
        EXPECT_EQ(hdrUnregister_v1(&c.pd()), 0);
        return status;
    }
    // As a member it lives from before SetUp until after TearDown, covering the whole test.
    LogMasksOn masks;
    // A reference to the one shared root, not a root per test. Changes below it last until
    // something undoes them.
    const StandinRoot& root = hdrRoot();
};

// Two faces given as left, top, width, height and angle on a 32x24 reference. On a 64x48 frame the
// coordinates double and the size turns into edges: 10, 4, 6, 8 gives left 20, top 8, right
// (10+6)*2 = 32 and bottom (4+8)*2 = 24. The angles 100 and 350 come out as orientation codes 2
// and 1.
Meta withFaces() {
    Meta m = Meta::typical();
    m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 100.0f}, {1, 2, 3, 4, 350.0f}}, 32, 24)});
    return m;
}

TEST_F(HdrV1Test, FusedFrameHasFewerClippedAndCrushedPixelsAndTheEngineSawTheTuning) {
    Capture c({-2, 0, 2}, 64, 48, withFaces());
    // Copied before the run because the result is delivered into frame 0, which is the
    // under-exposed input here.
    const auto under = c.luma(0), over = c.luma(2);
    // The count equals the number of frames given, so it changes nothing in the merge but makes
    // the forced-count log line appear.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.hdrframenum", {3});
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    // The levels handed to the engine, from the ISO-1000 row.
    const std::vector<LogLine> lines = log.take();
    // Each line must appear exactly once. The numbers are the ISO 1000 row's, for example
    // sharpness 13 from its fourth column and contrast 19 from its tenth.
    for (const char* line : {"config HDR Denoise open", "force hdr input frame number is 3",
                             "inverse_input_order 0, featureType = 0", "hdrInput frame number is 3",
                             "i32SharpLevel        = 13", "i32RingNoiseLevel    = 14", "needNcf              = 1",
                             "i32ToneLength        = 15", "i32Contrast          = 19", "i32Brightness        = 16",
                             "i32Saturation        = 17"})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    // The handle's address differs from run to run, so just the start of the message is compared.
    EXPECT_EQ(countMessages(lines, "INFO", [](const std::string& m) { return m.rfind("get HDRParams hdr_handle 0x", 0) == 0; }),
              1u);
    const auto fused = c.luma(0);
    // Fusion has to recover both ends: fewer pixels at 250 or above than the over-exposed frame,
    // and fewer at 5 or below than the under-exposed one.
    EXPECT_LT(countAtLeast(fused, 250), countAtLeast(over, 250));
    EXPECT_LT(countAtMost(fused, 5), countAtMost(under, 5));
    EXPECT_GT(countAtLeast(over, 250), 0);
    EXPECT_GT(countAtMost(under, 5), 0);

    EXPECT_TRUE(journalHas("engine cameraMode=0x0 denoise=1"));
    // Shows what reached the engine itself: all three frames, the visible size, and a pitch equal
    // to the width because these frames have no row padding.
    EXPECT_TRUE(journalHas("process frames=3 format=2050 size=64x48 pitch=64"));
    // ISO 1200 takes the first row (1000); scene label 61 is confident: scene type 1.
    EXPECT_TRUE(journalHas("tuning tone=15 brightness=16 saturation=17 contrast=19 scene=1 sceneRatio=0 enableFD=0"));
    EXPECT_TRUE(journalHas("denoise lumin=11 color=12 sharp=13 ring=14 type=0 needNcf=1"));
    // The edges are those worked out from the 32x24 reference, with the orientation code after the
    // slash.
    EXPECT_TRUE(journalHas("faces n=2 [20,8,32,24/2] [2,4,8,12/1]"));
    char ncf[64];
    snprintf(ncf, sizeof ncf, "ncf checksum=%08x", tableChecksum(2));  // the ISO-800 entry of 64x48
    EXPECT_TRUE(journalHas(ncf)) << ncf;
}

TEST_F(HdrV1Test, EngineFailureDeliversTheFrameNearestEvZeroAndReturnsItsStatus) {
    root.writeControl(kEngineLib, R"({"status": {"hdrApiProcess": 24}})");
    Capture c({-2, 0, 2}, 64, 48, withFaces());
    // A value other than zero, so the error record's hdrscop line proves that it was taken from
    // the pipeline result.
    c.pd().processDataResult.asdPipelineResult.hdrScope = 3;
    const auto evZero = c.luma(1);
    // The error record is written through the dump facility, so this switch must be on before the
    // run. TearDown turns it off.
    DIZDump::mDumpEnable = true;
    EXPECT_EQ(run(c), 24);
    // The middle frame has EV 0, so its pixels must now be in frame 0, where the caller expects
    // the result.
    EXPECT_EQ(c.luma(0), evZero);
    // The error record went to the host's dump with its parameter text.
    DIR* d = opendir((root.root() + "/data/vendor/camera_dump/algoerror").c_str());
    // Fatal on purpose, since readdir must not be called with a null directory.
    ASSERT_NE(d, nullptr);
    std::string text;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // The length test keeps the offset in substr from wrapping below zero, and it also skips
        // the entries for the folder and its parent.
        if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") {
            std::ifstream in(root.root() + "/data/vendor/camera_dump/algoerror/" + n);
            // Reads the whole file. Should several text files exist, the last one listed would
            // win, but the dump tree is removed after each test, leaving this run's record.
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    closedir(d);
    // The text is matched as one block, so order and padding count as well as the values. Five EV
    // slots are printed for three frames, and the two unused ones read 0.
    EXPECT_NE(text.find("status: 24"), std::string::npos);
    // The version; each face's index, edges and orientation code; the engine values; the denoise values.
    EXPECT_NE(text.find("SDK VersionArcSoft_HDR_Denoise_Standin_1.0\n"
                        "========== Face Info Start ==========\n"
                        "face count   :0,\nrcFace.left  :20,\nrcFace.top   :8,\nrcFace.right :32,\nrcFace.bottom:24,\n"
                        "lFaceOrient  :2,\n"
                        "face count   :1,\nrcFace.left  :2,\nrcFace.top   :4,\nrcFace.right :8,\nrcFace.bottom:12,\n"
                        "lFaceOrient  :1,\n========== Face Info End ==========\n\n"
                        "========== LLHDR Parameters Start ==========\n"
                        "========== HDR Parameters Start ==========\n"
                        "i32ToneLength  :15,\ni32Contrast    :19,\ni32Brightness  :16,\ni32Saturation  :17,\n"
                        "i32EnableFD    :0,\ni32SceneType   :1,\ni32SceneRatio  :0,\ncameraMode     :0,\n"
                        "lux            :240,\nhdrscop        :3,\n"
                        "EV[0]          :-2,\nEV[1]          :0,\nEV[2]          :2,\nEV[3]          :0,\nEV[4]          :0,\n"
                        "========== HDR Parameters End ==========\n"
                        "========== Denoise Parameters Start ==========\n"
                        "iso                 :1200,\ni32RingNoiseLevel   :14,\ni32SharpLevel       :13,\n"
                        "i32ColorDenoiseLevel:12,\ni32LuminDenoiseLevel:11,\nDenoiserType        :0,\n"
                        "needNcf             :1,\n"
                        "========== Denoise Parameters End ==========\n\n"),
              std::string::npos)
        << text;
}

TEST_F(HdrV1Test, RefusedRunsLeaveTheFramesAndReportAFailure) {
    // One row per way a run can be turned down. A negative maxFrames leaves the frame limit key
    // unset, a null control leaves the engine without faults, and the last three members default
    // to no fault so that short rows stay readable.
    struct Case {
        const char* name;
        std::vector<double> evs;
        const char* control;
        int maxFrames;
        int status;
        const char* line;
        uint32_t scanline = 0;  // frame 0's view claims more rows than its buffer holds
        int noPixels = 0;       // the lock whose view has no pixel memory (0 none)
        const char* mpbase = nullptr;  // control of the memory library
    } cases[] = {
        {"engine init fails", {-2, 0, 2}, R"({"fail_init": -3})", -1, -3, "hdrApiInit error:-3"},
        {"too many frames", {-2, 0, 2, 2}, nullptr, 3, -1, "frameNum(should >= 3):4"},
        {"two frames", {-2, 2}, nullptr, -1, -1, "param is NULL !!!"},
        {"frame 0 smaller than its pitches", {-2, 0, 2}, nullptr, -1, 0, "buffer size mismatch!!", 4096},
        // Nothing merged: a failure, not the version query's 0.
        {"last frame without pixels", {-2, 0, 2}, nullptr, -1, -1, "resultOffscreen.ppu8Plane[0] malloc failed!", 0, 3},
        // The engine refuses the frame (its -2); the fallback copy has nowhere to go.
        {"frame 0 without pixels", {-2, 0, 2}, nullptr, -1, -2, "fatal p_platform->outputYBuffer.buffer is NULL!!!", 0, 1},
        // Allocations as large as the three 64-byte input records fail.
        {"no input records", {-2, 0, 2}, nullptr, -1, -1, "hdrInput.pInputImages malloc failed!", 0, 0,
         R"({"fail_alloc_min": 192})"},
    };
    // The root and the JSON store are shared by the iterations, so each pass sets or removes every
    // control itself instead of trusting what the previous case left.
    for (const Case& k : cases) {
        if (k.control != nullptr) root.writeControl(kEngineLib, k.control); else root.removeControl(kEngineLib);
        // Removed before the optional set, otherwise the limit of 3 from the four-frame case would
        // still hold for the cases after it.
        DIZJsonParser::removeJsonValue("com.tavro.diz.hdr.maxsupportedframe");
        if (k.maxFrames > 0) DIZJsonParser::setJsonInts("com.tavro.diz.hdr.maxsupportedframe", {k.maxFrames});
        Capture c(k.evs);
        const auto before = c.luma(0);
        LogCapture log;
        // The fixture's list grows with each call of logged, so without this a line from an
        // earlier case could satisfy the current one.
        lines.clear();
        // Locks are counted from one: lock 1 is frame 0 and lock 3 the last frame of a burst of
        // three. The faults are armed after the luma copy, immediately before the run.
        if (k.scanline != 0) dizhost_misreport_scanline_on_nth_lock(1, k.scanline);
        DizHostBuffers::nullPlanesOnNthLock(k.noPixels);
        if (k.mpbase != nullptr) {
            root.writeControl("libmpbase", k.mpbase);
            // The control file was just written, so the library is told to read it again. The same
            // is needed after its removal, or later allocations would go on failing.
            standin_control_reload("libmpbase");
        }
        EXPECT_EQ(run(c), k.status) << k.name;
        // Taken off right after the run so that no later lock meets a planned fault.
        DizHostBuffers::clearLockFaults();
        if (k.mpbase != nullptr) {
            root.removeControl("libmpbase");
            standin_control_reload("libmpbase");
        }
        // None of these runs may touch the delivered frame. For the case with the misreported
        // scanline the status is 0, so the unchanged frame and the log line are what show that it
        // was turned down.
        EXPECT_EQ(c.luma(0), before) << k.name;
        EXPECT_TRUE(logged(log, k.line)) << k.name;
        // Holds on each early exit as well: a buffer locked before the failure must have been
        // unlocked again.
        for (int i = 0; i < c.pd().frameNum; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0);
    }
}

// Each case has a device root of its own: a library file once loaded stays loaded under its path.
TEST_F(HdrV1Test, MissingLibraryOrSymbolFailsRegisterAndTheNextRegisterLoadsAgain) {
    Capture c({-2, 0, 2});
    {
        // No record to load into, and none that can be made.
        LogCapture none;
        // The null record is the precondition of this part. An earlier test that ended registered
        // would break it, which is why TearDown unregisters.
        ASSERT_EQ(g_diz_hdr_lib, nullptr);
        // Loading needs a record to store the library and its entries in, and it does not make one
        // itself. Register allocates the record and then loads.
        EXPECT_EQ(hdrLoadlib_v1(), -1);
        // Makes the first native allocation of the register call fail, which is the record. The
        // fault is cleared before the checks so that it cannot hit anything else.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        const int status = hdrRegister_v1(&c.pd());
        DIZMemTrace::clearFaults();
        EXPECT_EQ(status, -1);
        EXPECT_EQ(g_diz_hdr_lib, nullptr);
        const std::vector<LogLine> l = none.take();
        // The two messages come from different calls, the first from the direct load and the
        // second from the register whose allocation failed. Each must appear once.
        EXPECT_EQ(linesAt(l, "ERROR", "g_diz_hdr_lib hdr not register."), 1u);
        EXPECT_EQ(linesAt(l, "ERROR", "g_diz_hdr_lib malloc fail!"), 1u);
    }
    LogCapture log;
    {
        // A separate root gives the library a path that has not been loaded yet. Under the shared
        // root it could still be loaded from an earlier test, and removing the file would then
        // prove nothing.
        StandinRoot absent;
        dizfs::setDeviceRoot(absent.root());
        const std::string lib = absent.lib64("libarcsoft_hdr_denoise_api.so");
        ::remove(lib.c_str());
        EXPECT_EQ(hdrRegister_v1(&c.pd()), -1);
        // This call also moves the captured lines into the fixture's list, which the two counts
        // below read.
        EXPECT_TRUE(logged(log, "loadlibrary: /odm/lib64/libarcsoft_hdr_denoise_api.so load fileed reason = "));
        EXPECT_EQ(linesAt(lines, "INFO", "hdr_v1_loadlib E"), 1u);
        // The closing message belongs to a completed load, so a failed one logs the entry without
        // the exit.
        EXPECT_EQ(linesAt(lines, "INFO", "hdr_v1_loadlib out"), 0u);
        EXPECT_EQ(hdrProcess_v1(&c.pd()), -1);  // nothing registered: no entry is called
        // Puts the library at the very path that just failed, so the next register shows that a
        // failure is not remembered.
        ASSERT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/libarcsoft_hdr_denoise_api.so").c_str(),
                             lib.c_str()));
        EXPECT_EQ(hdrRegister_v1(&c.pd()), 0);  // the failed load left no record behind
        // Called for its side effect of moving the new log lines into the list, so the result is
        // ignored.
        logged(log, "");
        // Both registers are in the list by now, and just the second one got to the end of its
        // load.
        EXPECT_EQ(linesAt(lines, "INFO", "hdr_v1_loadlib out"), 1u);
        // Cleared here so that the close counted below can only come from the unregister.
        clearJournal();
        EXPECT_EQ(hdrUnregister_v1(&c.pd()), 0);
        EXPECT_EQ(standintest::journalCount(kEngineLib, "dlclose"), 1u) << "unregister closes the library";
    }
    {
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        // Replaces the library with a variant that lacks hdrApiProcess. It opens normally and
        // fails at the symbol lookup, so the load has to close what it already opened.
        variant.useVariant("hdr-no-process", "libarcsoft_hdr_denoise_api.so");
        clearJournal();
        EXPECT_EQ(hdrRegister_v1(&c.pd()), -1);
        EXPECT_EQ(standintest::journalCount(kEngineLib, "dlclose"), 1u) << "a missing entry closes the library";
        EXPECT_TRUE(logged(log, "loadlibrary: find hdrApiProcess failed!"));
        EXPECT_TRUE(logged(log, "hdr_loadlib fail"));
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

// Camera mode from the sensor's key or the position, the tuning section, the scene-type rules and
// the merged frame count, as the engine is handed them.
TEST_F(HdrV1Test, CameraModeSectionAndSceneTypeFollowPositionFacesLabelsAndSettings) {
    // The first two entries of the classifier's label list with their confidences. A label counts
    // when its confidence is above 0.9: 43 at 0.95 gives scene 6, while 43 at exactly 0.9 is
    // passed over and 61 in second place then gives scene 1.
    struct Labels {
        int32_t id0;
        float level0;
        int32_t id1;
        float level1;
    };
    // The left members are the input and the last line the expected result. Tone names the section
    // used: 15 is the base, 45 the face section and 55 the five-frame section. Positions 1 and 4
    // give mode 0x200, face detection on and no scene rules, position 2 gives 0x500, and 0 and 3
    // give 0. A sensor key replaces the mode the position would give, and detection and scene
    // rules follow the resulting mode.
    struct Case {
        const char* name;
        int position;
        std::vector<double> evs;
        Labels labels;
        bool face;
        float lux;
        std::vector<std::pair<const char*, int32_t>> settings;  // global keys
        int32_t modeKey;                                        // the sensor's camera mode key, -1 none
        // Merged is the number of frames handed to the engine, which can be less than the burst:
        // eight front frames are cut to 5, and a forced count of 3 cuts four frames to 3.
        int mode, enableFD, scene, tone, merged;
    } cases[] = {
        {"rear, label 61", 0, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 1, 15, 3},
        {"front 1: no scene rules", 1, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x200, 1, 0, 15, 3},
        {"front 4", 4, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x200, 1, 0, 15, 3},
        {"position 2", 2, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x500, 0, 1, 15, 3},
        {"position 3", 3, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 1, 15, 3},
        {"sensor key over a rear position", 0, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, 0x200, 0x200, 1, 0, 15, 3},
        {"sensor key over a front position", 1, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, 0x500, 0x500, 0, 1, 15, 3},
        {"first and third EV equal, below 0", 0, {-2, 0, -2}, {61, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 5, 15, 3},
        {"label 43", 0, {-2, 0, 2}, {43, 0.95f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 6, 15, 3},
        {"label 43 beside 42", 0, {-2, 0, 2}, {42, 0.95f, 43, 0.95f}, false, 240, {}, -1, 0x0, 0, 0, 15, 3},
        {"second label 44", 0, {-2, 0, 2}, {3, 0.2f, 44, 0.95f}, false, 240, {}, -1, 0x0, 0, 2, 15, 3},
        {"confidence 0.9 does not count", 0, {-2, 0, 2}, {43, 0.9f, 61, 0.95f}, false, 240, {}, -1, 0x0, 0, 1, 15, 3},
        {"second confidence 0.9 does not count", 0, {-2, 0, 2}, {3, 0.2f, 43, 0.9f}, false, 240, {}, -1, 0x0, 0, 0, 15, 3},
        {"rules skipped", 0, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 240,
         {{"com.tavro.diz.hdr.skip.configscenetype", 1}}, -1, 0x0, 0, 0, 15, 3},
        {"scene type by lux", 0, {-2, 0, 2}, {61, 0.95f, 3, 0.2f}, false, 600,
         {{"com.tavro.diz.hdr.skip.configscenetype", 1}, {"com.tavro.diz.hdr.luxdecisionscenetype", 1}}, -1, 0x0, 0, 2, 15, 3},
        {"scene type by lux, no label rule", 0, {-2, 0, 2}, {3, 0.2f, 3, 0.2f}, false, 240,
         {{"com.tavro.diz.hdr.luxdecisionscenetype", 1}}, -1, 0x0, 0, 1, 15, 3},
        {"rear face: face section", 0, {-2, 0, 2}, {3, 0.2f, 3, 0.2f}, true, 240, {}, -1, 0x0, 0, 0, 45, 3},
        {"front face: no face section", 1, {-2, 0, 2}, {3, 0.2f, 3, 0.2f}, true, 240, {}, -1, 0x200, 1, 0, 15, 3},
        {"front five frames", 1, {-2, 0, 2, -2, 2}, {3, 0.2f, 3, 0.2f}, false, 240, {}, -1, 0x200, 1, 0, 55, 5},
        {"front 4 face: no face section", 4, {-2, 0, 2}, {3, 0.2f, 3, 0.2f}, true, 240, {}, -1, 0x200, 1, 0, 15, 3},
        {"front 4 five frames", 4, {-2, 0, 2, -2, 2}, {3, 0.2f, 3, 0.2f}, false, 240, {}, -1, 0x200, 1, 0, 55, 5},
        {"rear five frames", 0, {-2, 0, 2, -2, 2}, {3, 0.2f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 0, 15, 5},
        {"forced frame count", 0, {-2, 0, 2, 2}, {3, 0.2f, 3, 0.2f}, false, 240,
         {{"com.tavro.diz.params.hdrframenum", 3}}, -1, 0x0, 0, 0, 15, 3},
        {"first and third EV 0: not below 0", 0, {0, -2, 0}, {3, 0.2f, 3, 0.2f}, false, 240, {}, -1, 0x0, 0, 0, 15, 3},
        {"front eight frames", 1, {-2, 0, 2, -2, 2, 0, 0, 0}, {3, 0.2f, 3, 0.2f}, false, 240, {}, -1, 0x200, 1, 0, 55, 5},
        {"frame limit equal to the count", 0, {-2, 0, 2}, {3, 0.2f, 3, 0.2f}, false, 240,
         {{"com.tavro.diz.hdr.maxsupportedframe", 3}}, -1, 0x0, 0, 0, 15, 3},
    };
    // Pitch and width differ in these frames, so a mix-up of the two shows in the log, the journal
    // or the pixels. The object must stay in scope for the whole loop because the captures are
    // made under it.
    quorvel_test::PaddedHostFrames padded;  // 72x40 frames in rows of 256 bytes, 56 luma rows
    for (const Case& k : cases) {
        // Resets the JSON store to the base section, so a setting or mode key from the previous
        // case cannot leak into this one. It has to come before the sections and keys set below.
        tuning();
        // One-row sections: ISO 0, tone 45 (faces) and 55 (five frames).
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.face", {1, 1, 0, 41, 42, 43, 44, 45, 46, 47, 0, 49}, kSensor);
        // The single row starts at ISO 0, so ISO 1200 selects it. Having no other row, it gives
        // tone 55 whenever the five-frame section is chosen at all.
        DIZJsonParser::setJsonFloats("diz.params.snapshot.hdr.fiveframe", {1, 1, 0, 51, 52, 53, 54, 55, 56, 57, 0, 59},
                                     kSensor);
        for (const auto& s : k.settings) DIZJsonParser::setJsonInts(s.first, {s.second});
        if (k.modeKey >= 0) DIZJsonParser::setJsonInts("NORMAL_YUVHDR_CAMERAMODE", {k.modeKey}, kSensor);
        // Starts from an empty record and takes over just the byte tags and the standard part of
        // the typical one. The float and integer tags are left out because the case supplies its
        // own lux and labels, which would otherwise be present twice.
        Meta m;
        for (const auto& e : Meta::typical().bytes) m.bytes.push_back(e);
        m.standard = Meta::typical().standard;
        m.floats.push_back({"com.qti.stats_control.aec_long_gain", {7.0f}});
        m.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {k.lux}});
        // The list has three slots. The third is filled with label 0 at confidence 0, which is
        // below the threshold and so has no influence.
        m.ints.push_back({"com.tavro.sceneClassifyLabelID", {k.labels.id0, k.labels.id1, 0}});
        m.floats.push_back({"com.tavro.sceneClassifyConfidenceLevel", {k.labels.level0, k.labels.level1, 0.0f}});
        // The face's reference size equals the frame size, so no scaling takes place in this test.
        if (k.face) m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{20, 10, 12, 14, 0.0f}}, 72, 40)});
        Capture c(k.evs, 72, 40, m);
        // The position the rules work from is read from the logical camera id of the platform
        // data.
        c.pd().logicCameraId = k.position;
        clearJournal();
        LogCapture log;
        EXPECT_EQ(run(c), 0) << k.name;
        char frames[128];
        // The buffer size is computed from the padded layout with half as many chroma rows as luma
        // rows: 256 * 56 * 3 / 2 = 21504 bytes, not 72 * 40 * 3 / 2 = 4320.
        snprintf(frames, sizeof frames, "HDR imgNum:%d inputImg wxh{72x40} stride_scanline{256x56} inputBuffSize:%d", k.merged,
                 256 * 56 * 3 / 2);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", frames), 1u) << k.name << ": " << frames;
        char modeLine[64], sensorLine[128];
        // The position line carries the mode finally used. With a sensor key of 0x200 at position
        // 0 it therefore reads position 0, cameraMode:200.
        snprintf(modeLine, sizeof modeLine, "position %d, cameraMode:%x", k.position, k.mode);
        snprintf(sensorLine, sizeof sensorLine, "sensorname:%s, cameraMode:%x", kSensor, k.mode);
        EXPECT_EQ(linesAt(lines, "INFO", modeLine), 1u) << k.name << ": " << modeLine;
        // The sensor line is logged when the sensor has a mode key and must be absent otherwise,
        // which tells the two sources of the mode apart.
        EXPECT_EQ(linesAt(lines, "INFO", sensorLine), k.modeKey >= 0 ? 1u : 0u) << k.name << ": " << sensorLine;
        // ISO 1200 takes the first row (ISO 1000) of the base section, the only row of the others.
        char laoLine[160];
        // The lux index is the lux value cut to an integer. The cast to double matches what the
        // variadic call passes for a %f argument.
        snprintf(laoLine, sizeof laoLine, "sensor_name:%s, iso:1200, iso index:0, lux: %f, lux index: %d, nfc:1", kSensor,
                 static_cast<double>(k.lux), static_cast<int>(k.lux));
        EXPECT_EQ(linesAt(lines, "INFO", laoLine), 1u) << k.name << ": " << laoLine;
        char mode[64], tuningLine[128], process[64];
        snprintf(mode, sizeof mode, "engine cameraMode=0x%x denoise=1", k.mode);
        // The sections are built so that brightness, saturation and contrast are the tone plus 1,
        // 2 and 4, as in 45, 46, 47 and 49. One tone value thus identifies the whole row.
        snprintf(tuningLine, sizeof tuningLine, "tuning tone=%d brightness=%d saturation=%d contrast=%d scene=%d sceneRatio=0 enableFD=%d",
                 k.tone, k.tone + 1, k.tone + 2, k.tone + 4, k.scene, k.enableFD);
        snprintf(process, sizeof process, "process frames=%d format=2050 size=72x40 pitch=256", k.merged);
        EXPECT_TRUE(journalHas(mode)) << k.name << ": " << mode;
        EXPECT_TRUE(journalHas(tuningLine)) << k.name << ": " << tuningLine;
        EXPECT_TRUE(journalHas(process)) << k.name << ": " << process;
    }
}

TEST_F(HdrV1Test, AheadHdrMergesTheFirstFrameInPlaceOfTheThird) {
    Capture c({0, 0, 2});
    // Feature type 30 selects the ahead-HDR path. The EV list alone would let the third frame take
    // part in the merge.
    c.param("capture_feature_type", "30");
    const auto first = c.luma(0), third = c.luma(2);
    EXPECT_EQ(run(c), 0);
    // With the first frame standing in for the third, the inputs are frames 0, 1 and 0, all at EV
    // 0, and merging equal frames returns the same pixels.
    EXPECT_EQ(c.luma(0), first);  // three times the same frame
    EXPECT_EQ(c.luma(2), third);  // the third frame's buffer is not used
}

// The engine writes its merge over the last frame it is handed: which input buffer that is shows
// the frame substitutions of the feature types and the ahead-HDR exchange.
TEST_F(HdrV1Test, FeatureTypesChooseTheFramesMergedAndTheBufferWrittenOver) {
    // The two written flags say whose buffer ends up last in the list given to the engine. Both
    // false means the first frame took the third place, so its own buffer was written over. The
    // second is written when the exchange moves it to the end, and the third when the order is
    // unchanged.
    struct Case {
        const char* name;
        const char* featureType;
        std::vector<double> evs;
        bool aheadInverse;
        bool secondWritten, thirdWritten;
    } cases[] = {
        {"24, first and third EV equal: the first in place of the third", "24", {-2, 0, -2}, false, false, false},
        {"27, likewise", "27", {-2, 0, -2}, false, false, false},
        {"32, likewise", "32", {-2, 0, -2}, false, false, false},
        {"34, likewise", "34", {-2, 0, -2}, false, false, false},
        {"24, EVs apart: no substitution", "24", {-2, 0, 2}, false, false, true},
        {"31: no substitution", "31", {-2, 0, -2}, false, false, true},
        {"30, last EV 0 after the rotation, exchange on", "30", {2, 0, 0}, true, true, false},
        {"30, exchange off", "30", {2, 0, 0}, false, false, true},
    };
    quorvel_test::PaddedHostFrames padded;
    for (const Case& k : cases) {
        // Also removes the inverse key set by an earlier case, which the cases with the exchange
        // off depend on.
        tuning();
        if (k.aheadInverse) DIZJsonParser::setJsonInts("com.tavro.diz.aheadhdr.need.inverse", {1});
        Capture c(k.evs, 72, 40);
        c.param("capture_feature_type", k.featureType);
        // Both buffers are copied before the run, since a later difference is the sole evidence of
        // which one the engine wrote to.
        const auto second = c.luma(1), third = c.luma(2);
        EXPECT_EQ(run(c), 0) << k.name;
        EXPECT_EQ(c.luma(1) != second, k.secondWritten) << k.name;
        EXPECT_EQ(c.luma(2) != third, k.thirdWritten) << k.name;
    }
}

// On an engine failure the first frame at EV 0, else the first of the smallest |EV|, is delivered.
TEST_F(HdrV1Test, EngineFailureFallsBackToTheFrameNearestEvZero) {
    // Examples of the rule: 2, -1, 0, 1 delivers frame 2, the first at EV 0. For -2, 2, 3 there is
    // no zero, and the first two tie at a distance of 2, so frame 0 wins by coming first. For -3,
    // 2, 0, 0 the earlier of the two zeros is taken.
    struct Case {
        std::vector<double> evs;
        int delivered;
    } cases[] = {{{-2, 1, 2}, 1}, {{2, -1, 0, 1}, 2}, {{-3, 2, 0, 0}, 2}, {{-2, 2, 3}, 0}, {{0, -1, 1}, 0}, {{0, 0, 2}, 0}};
    quorvel_test::PaddedHostFrames padded;
    // Written once before the loop, because every case needs the same engine failure. The status
    // 23 must also come back unchanged from the run.
    root.writeControl(kEngineLib, R"({"status": {"hdrApiProcess": 23}})");
    for (const Case& k : cases) {
        Capture c(k.evs, 72, 40);
        // A chroma plane of its own per frame, so the whole chroma copy shows.
        for (int i = 0; i < c.pd().frameNum; ++i)
            for (uint32_t y = 0; y < 20; ++y)
                std::memset(DizHostBuffers::planeRow(c.pd().dizInputBuff[i].imageBuffer, 1, y), 60 + 20 * i, 72);
        // Both planes are copied before the run, as the fallback writes over frame 0. The chroma
        // rows of frame i were filled with 60 + 20 * i, so when frame 2 is delivered the filled
        // bytes must read 100.
        const auto expected = c.luma(k.delivered);
        const auto expectedChroma = c.chroma(k.delivered);
        EXPECT_EQ(run(c), 23) << k.delivered;
        EXPECT_EQ(c.luma(0), expected) << k.delivered;
        EXPECT_EQ(c.chroma(0), expectedChroma) << k.delivered;
    }
}

TEST_F(HdrV1Test, TimeEstimateFollowsTheLastRun) {
    AlgoInfoData info;
    // A query without a result record is accepted and returns 0.
    EXPECT_EQ(hdrGetInfoFunc_v1(nullptr), 0);
    // The delay gives the run a known lower bound of 30 ms, which makes the measured time large
    // enough to compare in whole milliseconds.
    root.writeControl(kEngineLib, R"({"sleep_ms": {"hdrApiProcess": 30}})");
    Capture c({-2, 0, 2});
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    unsigned long long us = 0;
    for (const LogLine& l : log.take()) {
        const size_t at = l.text.find("process_time = ");
        // The offset 15 is the length of the searched text including its last space, so parsing
        // begins at the first digit. stoull stops at the first character that is not a digit.
        if (at != std::string::npos) us = std::stoull(l.text.substr(at + 15));
    }
    // Guards the parsing as well as the delay: if the log line was not found, the value is still 0
    // and the test ends here.
    ASSERT_GE(us, 30000u);
    const int32_t ms = static_cast<int32_t>(us / 1000);
    EXPECT_EQ(hdrGetInfoFunc_v1(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 160);
    // The first estimate depends on what earlier runs in this process left, so it is taken as the
    // starting point and not compared with a fixed number.
    const int32_t first = info.processTimeEstimate;
    // Each query halves the way from the last estimate to the last run's time.
    EXPECT_EQ(hdrGetInfoFunc_v1(&info), 0);
    // Whole-number division at each step, repeated exactly here. With a first estimate of 10 and a
    // run of 31 ms this gives (10 + 31) / 2 = 20, and the next query (20 + 31) / 2 = 25.
    EXPECT_EQ(info.processTimeEstimate, (first + ms) / 2);
    EXPECT_EQ(hdrGetInfoFunc_v1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, ((first + ms) / 2 + ms) / 2);
}

// Before the first register there is no frame limit (-1): a burst is refused only for the
// library that is not bound.
TEST_F(HdrV1Test, BeforeTheFirstRegisterNoFrameLimitHolds) {
    // The limit is process-wide state that a register sets, so any earlier test would spoil the
    // starting condition. The body reports through its return value, which is true when the run
    // was refused for the unbound library.
    expectInOwnProcess([] {
        Capture c({-2, 0, 2});
        LogCapture log;
        const bool refused = hdrProcess_v1(&c.pd()) == -1;
        const std::vector<LogLine> lines = log.take();
        std::filesystem::remove_all(hdrRoot().root());  // the child's own root
        return refused && linesAt(lines, "ERROR", "g_diz_hdr_lib hdr not register.") == 1;
    });
}

// A run ends its locks (taken for CPU read and write, usage 51), uninitialises the engine and
// clears its handle; the record stays until unregister, which the silent unload also does.
TEST_F(HdrV1Test, RunReleasesTheEngineAndTheLocks) {
    Capture c({-2, 0, 2});
    // Called directly instead of through run, whose unregister would release the record that is
    // inspected below.
    ASSERT_EQ(hdrRegister_v1(&c.pd()), 0);
    EXPECT_EQ(hdrProcess_v1(&c.pd()), 0);
    ASSERT_NE(g_diz_hdr_lib, nullptr);
    // The record is still there after the run while its engine handle is null, so another process
    // call would have to initialise the engine anew.
    EXPECT_EQ(g_diz_hdr_lib->engine, nullptr);
    EXPECT_TRUE(journalHas("hdrApiUninit"));
    for (int i = 0; i < 3; ++i) {
        void* buffer = c.pd().dizInputBuff[i].imageBuffer;
        EXPECT_EQ(DizHostBuffers::lastLockUsage(buffer), 51u) << i;
        EXPECT_EQ(DizHostBuffers::lockCount(buffer), 0) << i;
        // Together with the lock count of 0 this means that each buffer was locked once and
        // unlocked once.
        EXPECT_EQ(DizHostBuffers::totalUnlocks(buffer), 1) << i;
    }
    // Releases the record without the unregister call. TearDown's unregister then finds nothing
    // registered, which it has to accept.
    EXPECT_EQ(hdrUnloadlib_v1(), 0);
    EXPECT_EQ(g_diz_hdr_lib, nullptr);
}

TEST_F(HdrV1Test, DebugLevelDumpsTheFramesTheTextAndTheResult) {
    // Debug properties take effect only while this flag is set. TearDown clears the flag, but each
    // test has to empty the properties it sets.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    Meta m = withFaces();
    // The gains are picked so that the derived values in the text are easy to check: 1.5 * 2.0 *
    // 100 + 0.5 is cut to 300, 2.0 * 100 + 0.5 to 200, and 1.5 * 1.2 * 100 + 0.5 to 180. From the
    // integer tags, 30 * 100 / 40 gives 75.
    m.floats.push_back({"com.qti.stats_control.aec_3hdr_ratio", {3.25f}});
    m.floats.push_back({"com.tavro.aec.faceLumaRatio", {0.5f}});
    m.floats.push_back({"com.qti.stats_control.aec_short_gain", {2.0f}});
    m.floats.push_back({"com.qti.stats_control.drc_gain", {1.5f}});
    m.floats.push_back({"com.qti.stats_control.dark_boost_gain", {1.2f}});
    // Distinct values, so that a tag read into the wrong field changes the expected text.
    const std::pair<const char*, int32_t> ints[] = {
        {"com.tavro.control.bv", 7},  {"com.tavro.control.dr.oeratio", 8}, {"com.mediatek.3afeature.aishutExistMotion", 1},
        {"com.tavro.control.dr.b2d", 9}, {"com.tavro.control.dr.oeltm", 11}, {"com.tavro.control.bt.y", 30},
        {"com.tavro.control.algo.target", 40}};
    for (const auto& [tag, value] : ints) m.ints.push_back({tag, {value}});
    Capture c({-2, 0, 2}, 64, 48, m);
    c.pd().processDataResult.asdPipelineResult.hdrScope = 3;
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
    const std::vector<LogLine> got = log.take();
    EXPECT_EQ(linesAt(got, "INFO", "ratio: 3.250000, enable bit 0 frameNum 3"), 1u);
    EXPECT_EQ(linesAt(got, "INFO", "begin to dump txt to save debug info"), 1u);  // with frame 0 only
    std::set<std::string> names;
    // A missing folder is not fatal here: the set stays empty and the three counts below fail
    // instead. The entries for the folder itself and its parent are collected too but match none
    // of the name patterns.
    if (DIR* d = opendir((root.root() + "/data/vendor/camera_dump/hdrdump").c_str())) {
        while (dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    int frames = 0, texts = 0, outputs = 0;
    std::string text;
    for (const std::string& n : names) {
        // The comparison adds 1 for a match and 0 otherwise. The pattern has no closing
        // underscore, so it accepts each frame id that begins with 1.
        frames += n.find("_iso1200_idx1") != std::string::npos;
        if (n.rfind("hdr_parmas_dump_", 0) == 0) {
            ++texts;
            std::ifstream in(root.root() + "/data/vendor/camera_dump/hdrdump/" + n);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        outputs += n.find("_out_64x48_iso0") != std::string::npos;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(texts, 1);
    // One fused result next to three inputs and one text. The result is recognised by its _out_
    // part and carries ISO 0 in its name.
    EXPECT_EQ(outputs, 1);
    // fwkShortIsoFront = drc x short gain x 100 + 0.5, rear = short gain x 100 + 0.5, fwkDrc = drc x
    // dark boost x 100 + 0.5, newDrcGain = aeBTY x 100 / aeAlgoTarget.
    EXPECT_EQ(text,
              "========== Face Info Start ==========\n"
              "nFace               : 2\n"
              "rcFace[0].left      : 20\nrcFace[0].top       : 8\nrcFace[0].right     : 32\nrcFace[0].bottom    : 24\n"
              "lFaceOrient[0]      : 2\n"
              "rcFace[1].left      : 2\nrcFace[1].top       : 4\nrcFace[1].right     : 8\nrcFace[1].bottom    : 12\n"
              "lFaceOrient[1]      : 1\n"
              "========== Face Info End ==========\n\n"
              "========== HDR Parameters Start ==========\n"
              "i32ToneLength        : 15\ni32Contrast          : 19\ni32Brightness        : 16\ni32Saturation        : 17\n"
              "i32EnableFD          : 0\ni32SceneType         : 1\ni32SceneRatio        : 0\ncameraMode           : 0\n"
              "lux                  : 240.000000\nhdrscop              : 3\nfaceLumaRatio        : 0.500000\n"
              "fwkShortIsoFront     : 300\nfwkShortIsoRear      : 200\nfwkDrc               : 180\n"
              "currentBv            : 7\ncurrentOeRatio       : 8\naishutExistMotion    : 1\nb2d                  : 9\n"
              "currentOeLtm         : 11\naeBTY                : 30\naeAlgoTarget         : 40\nnewDrcGain           : 75\n"
              "EV[0]                : -2\nEV[1]                : 0\nEV[2]                : 2\nEV[3]                : 0\n"
              "EV[4]                : 0\n"
              "========== HDR Parameters End ==========\n\n"
              "========== Denoise Parameters Start ==========\n"
              "iso                  : 1200\ni32RingNoiseLevel    : 14\ni32SharpLevel        : 13\n"
              "i32ColorDenoiseLevel : 12\ni32LuminDenoiseLevel : 11\nDenoiserType         : 0\nneedNcf              : 1\n"
              "========== Denoise Parameters End ==========\n\n"
              "SDK Version : ArcSoft_HDR_Denoise_Standin_1.0");
}

// A dump folder that cannot be made is logged and the run goes on.
TEST_F(HdrV1Test, DumpFolderThatCannotBeMadeIsOnlyLogged) {
    const std::string line = "createDumpDirectory: " + DIZDump::getDumpPath() + "hdrdump/ failed !!";
    // The pass without the obstacle goes first. It lets the run create the dump tree that TearDown
    // removes after each test, so the parent folder exists when the second pass puts a file in it.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        if (blocked) {
            const std::string folder = root.root() + "/data/vendor/camera_dump/hdrdump";
            ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
            // A regular file under the folder's name makes creating the directory fail. The
            // temporary stream is closed at the end of the statement, so the file is in place
            // before the run.
            std::ofstream(folder) << "a file, not a folder";
        }
        Capture c({-2, 0, 2});
        const auto before = c.luma(0);
        LogCapture log;
        EXPECT_EQ(run(c), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), blocked ? 1u : 0u);
        EXPECT_NE(c.luma(0), before);  // merged and delivered
    }
}

// With the lux switch the scene type is the first table row at or below the lux index (240).
TEST_F(HdrV1Test, LuxSwitchTakesTheSceneTypeFromTheLuxTable) {
    DIZJsonParser::setJsonInts("com.tavro.diz.hdr.luxdecisionscenetype", {1});
    // Pairs of lux and scene type in falling order of lux. For 240 the rows from 900 down to 500
    // are all too high, and the row 200, 5 is the first that fits, so the type is 5.
    DIZJsonParser::setJsonInts("diz.params.snapshot.hdr.scenetype.lux.table", {900, 3, 800, 3, 700, 2, 600, 2, 500, 1, 200, 5},
                               kSensor);
    Capture c({-2, 0, 2});
    LogCapture log;
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "luxindex: 240.000000, use scenetype: 5"), 1u);
    // Without the lux tag the zeroed record's 0 is below every row.
    Meta m = Meta::typical();
    // Removes just the lux entry and keeps the other typical tags, so the missing tag is the one
    // difference that matters to the lookup.
    m.floats.erase(std::remove_if(m.floats.begin(), m.floats.end(),
                                  [](const auto& f) { return f.first == "com.tavro.rawhdr.isp.luxindex"; }),
                   m.floats.end());
    Capture dark({-2, 0, 2}, 72, 40, m);
    EXPECT_EQ(run(dark), 0);
    // The same capture object serves both runs, and each take hands over the lines since the
    // previous one. A lux of 0 reaches no row, not even the one at 200, and the type falls back to
    // 0.
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "luxindex: 0.000000, use scenetype: 0"), 1u);
}

// An ahead-HDR capture whose list ends at 0 once turned, with the inverse switch: frames 1 and 2
// change places.
TEST_F(HdrV1Test, AheadHdrWithTheInverseSwitchExchangesTheLastTwoFrames) {
    // The order of the passes matters: the key is not removed inside the loop, so the pass without
    // it has to come first.
    for (bool inverse : {false, true}) {
        SCOPED_TRACE(inverse);
        if (inverse) DIZJsonParser::setJsonInts("com.tavro.diz.aheadhdr.need.inverse", {1});
        // Turning moves the last EV to the front and the others one place back. The list then ends
        // in 0, which is the condition for the exchange.
        Capture c({-4, 0, 0});  // turned to [0, -4, 0]
        c.param("capture_feature_type", "30");
        LogCapture log;
        EXPECT_EQ(run(c), 0);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "AHEAD_HDR change yuv list to [0 - 0]"), inverse ? 1u : 0u);
    }
}

// Slot 0 captured after slot 1: the frames go to the engine (and to the dumps) last first,
// except for the feature types 24 and 30.
TEST_F(HdrV1Test, LaterFirstSlotHandsTheFramesLastFirst) {
    // The frame id stands for the time of capture. With 12, 11, 10 slot 0 is the latest, so
    // feature type 0 reverses the list and dumps id 10 first, while 24 and 30 keep the order and
    // start with 12. With 10, 11, 12 nothing is reversed and 10 is first again, this time from
    // slot 0.
    struct Case {
        const char* featureType;
        std::vector<int64_t> frameIds;
        int64_t firstDumped;
    } cases[] = {{"0", {12, 11, 10}, 10}, {"24", {12, 11, 10}, 12}, {"30", {12, 11, 10}, 12}, {"0", {10, 11, 12}, 10}};
    quorvel_test::PaddedHostFrames padded;
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "1");
    const std::string folder = root.root() + "/data/vendor/camera_dump/hdrdump";
    for (const Case& k : cases) {
        // The dump folder is emptied for each case, because the names of an earlier case would
        // match the same pattern.
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        Capture c({-2, 0, 2}, 72, 40);
        c.param("capture_feature_type", k.featureType);
        for (int i = 0; i < 3; ++i) c.pd().dizInputBuff[i].frameId = k.frameIds[static_cast<size_t>(i)];
        EXPECT_EQ(run(c), 0);
        std::set<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) names.insert(e->d_name);
            closedir(d);
        }
        // The name contains the frame's place in the list, the padded layout, the ISO and the
        // frame id. The closing underscore keeps a shorter id from matching a longer one.
        const std::string first = "_0_256x56_iso1200_idx" + std::to_string(k.firstDumped) + "_";
        int found = 0;
        for (const std::string& n : names) found += n.find(first) != std::string::npos;
        EXPECT_EQ(found, 1) << k.featureType << " " << k.frameIds[0] << ": " << first;
    }
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
}

TEST_F(HdrV1Test, SimulatedFramesAreReadNoFurtherThanTheFrame) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "2");
    // The simulated inputs must exist before the run, so the folder is made here and not left to
    // the dump code.
    StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump/hdrdump");
    // 64 * 48 * 4 = 12288 bytes, against 64 * 48 * 3 / 2 = 4608 for a frame with its chroma.
    // Reading the file to its end would therefore write past the frame.
    const std::string big(64 * 48 * 4, static_cast<char>(77));  // larger than a 64x48 frame
    for (int i = 0; i < 3; ++i) std::ofstream(root.root() + "/data/vendor/camera_dump/hdrdump/hdrin" + std::to_string(i) + ".yuv") << big;
    Capture c({-2, 0, 2});
    EXPECT_EQ(run(c), 0);
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
    const auto y = c.luma(0);
    // The difference of the two counts is the number of pixels equal to exactly 77, and it has to
    // cover the whole luma plane.
    EXPECT_EQ(countAtLeast(y, 77) - countAtLeast(y, 78), static_cast<int>(y.size()));  // three flat frames fuse flat
}

// The simulation's scene type is taken at frame 0, so a run merging one frame gets it too; 1000
// leaves the computed type.
TEST_F(HdrV1Test, SimulatedSceneTypeAppliesWhenOneFrameIsMerged) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ashdr.debug", "2");
    // Forces a merge of a single frame, the case in which a scene type taken at any later frame
    // would never be applied.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.hdrframenum", {1});
    for (const char* scene : {"7", "1000"}) {
        SCOPED_TRACE(scene);
        dizandroid::setProperty("persist.camera.hdr.scenetype", scene);
        Capture c({-2, 0, 2});
        LogCapture log;
        EXPECT_EQ(run(c), 0);
        // The value 7 is one that the scene rules do not produce in these tests, so seeing it
        // proves that the property was used. With 1000 the line must be missing.
        EXPECT_EQ(linesAt(log.take(), "INFO", "i32SceneType         = 7"), std::string(scene) == "7" ? 1u : 0u);
    }
    dizandroid::setProperty("persist.camera.hdr.scenetype", "");
    dizandroid::setProperty("persist.camera.ashdr.debug", "");
}


// The denoise switch is read at every register; without the key it keeps its last value.
TEST_F(HdrV1Test, DenoiseSwitchFromJsonKeepsItsValueWhenTheKeyIsGone) {
    // The steps build on one another and cannot be reordered: each absent key is checked against
    // the value set by the step before it. The value 7 shows that a number other than 0 and 1 is
    // passed on as 1.
    const struct {
        const char* json;  // nullptr: the key is absent
        const char* engine;
    } steps[] = {{"0", "denoise=0"}, {nullptr, "denoise=0"}, {"7", "denoise=1"}, {nullptr, "denoise=1"}};
    for (const auto& k : steps) {
        SCOPED_TRACE(k.json != nullptr ? k.json : "absent");
        // Clears the JSON store, so in the steps without a value the key is really gone and not
        // left over from the previous step.
        tuning();
        if (k.json != nullptr) DIZJsonParser::setJsonInts("com.tavro.diz.params.hdr.denoise", {std::atoi(k.json)});
        clearJournal();
        Capture c({-2, 0, 2});
        EXPECT_EQ(run(c), 0);
        EXPECT_TRUE(journalHas(k.engine));
    }
}

// Each module setting read logs its value or its miss (a key without elements is missing); a miss
// counts 0 also on a host that leaves the count alone.
TEST_F(HdrV1Test, EachSettingReadLogsItsValueOrItsMiss) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.hdr.denoise", {0});
    DIZJsonParser::setJsonInts("com.tavro.diz.hdr.maxsupportedframe", {3});
    DIZJsonParser::setJsonNoElements("com.tavro.diz.aheadhdr.need.inverse");  // no elements: missing
    // On a miss the host now leaves the output count as it was, so the logged count of 0 has to
    // come from the caller's own initial value.
    DIZJsonParser::setKeepOutputsOnMiss(true);
    Capture c({-2, 0, 2});
    LogCapture log;
    // Settings are read at register, so no frame is processed. The registration is left for
    // TearDown to end.
    EXPECT_EQ(hdrRegister_v1(&c.pd()), 0);
    DIZJsonParser::setKeepOutputsOnMiss(false);
    const std::vector<LogLine> got = log.take();
    // Two keys have a value and three are missed, one of them because it exists without elements.
    // Each key must be logged once, which also shows that it is read once per register.
    for (const char* line : {"get json param com.tavro.diz.params.hdr.denoise get value 0",
                             "get json param com.tavro.diz.aheadhdr.need.inverse failed json count 0",
                             "get json param com.tavro.diz.hdr.skip.configscenetype failed json count 0",
                             "get json param com.tavro.diz.hdr.luxdecisionscenetype failed json count 0",
                             "get json param com.tavro.diz.hdr.maxsupportedframe get value 3"})
        EXPECT_EQ(linesAt(got, "DEBUG", line), 1u) << line;
    EXPECT_EQ(linesAt(got, "INFO", "config HDR Denoise close"), 1u);
}

// Register and process each run in the version's trace section; the register under its memory scope.
TEST_F(HdrV1Test, RegisterAndProcessRunInTheVersionsTraceSections) {
    Capture c({-2, 0, 2});
    LogCapture log;
    const std::string sections = sectionsOf([&] { EXPECT_EQ(run(c), 0); });
    // The sections are listed in order, each followed by a comma. A match at position 0 means that
    // register's section opened before any other.
    EXPECT_EQ(sections.rfind("hdrRegisterV1,", 0), 0u) << sections;
    // The comma in front requires the whole section name and places it after another section,
    // which is register's.
    EXPECT_NE(sections.find(",hdrProcessV1,"), std::string::npos) << sections;
    EXPECT_TRUE(logged(log, "mem: hdrV1 "));
}

}  // namespace
