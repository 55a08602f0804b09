// Front night, first generation on the stand-in portrait engine: the burst merged into the first
// frame, the records the engine is handed, refused requests, the fallback frame, the library
// binding, get-info, the raw dumps and the parameter text.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "LlhdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "frontnight/v1/VimoFrontNightV1.h"
#include "supernight/SuperNightFrames.h"
#include "standin_root.h"

using namespace android;
using namespace sntest;

namespace {

constexpr const char* kPsn = "libarcsoft_portrait_super_night_raw";
constexpr const char* kPsnFile = "libarcsoft_portrait_super_night_raw.so";

class FrontNightV1Test : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        // The expected texts below rest on these two values: pattern 1 becomes raw format 3340,
        // and camera mode 5 shows up in the journal and the log.
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1,
                                          "NIGHT_SCENE_CAMERA_MODE": 5}}})");
        staticMeta();
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        // Runs first, so that a test which ended early does not leave the library bound and its
        // memory counted as a leak.
        frontNightUnregisterV1(nullptr);
        EXPECT_EQ(g_diz_front_night_lib, nullptr);
        EXPECT_EQ(g_phHandle, nullptr);
        EXPECT_EQ(g_PFaceInfo.pFaceRects, nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kPsn);
        // rm -rf returns 0 for a folder that does not exist, so tests without dumps pass this as
        // well.
        EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
    }
    // A burst with neutral EVs and one empty face block per frame, so a test can replace
    // faceBlocks[i] by index. The EV list has eight entries however short the burst is.
    static BurstSpec spec(int frames) {
        BurstSpec s;
        s.frames.assign(static_cast<size_t>(frames), BurstFrame{});
        s.evList = "[0, 0, 0, 0, 0, 0, 0, 0]";
        for (int i = 0; i < frames; ++i) s.faceBlocks.push_back(hdrtest::faceBlock({}, 16, 12));
        return s;
    }
    static void expectUnlocked(Burst& b) {
        for (int i = 0; i < b.pd().frameNum && i < 24; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    // One full register, process and unregister cycle. It returns the process status, and a failed
    // register is reported without stopping the cycle.
    static int run(Burst& b) {
        EXPECT_EQ(frontNightRegisterV1(&b.pd()), 0);
        // Cleared after registering, so the journal holds just the calls made by the process and
        // unregister steps.
        standin_journal_clear(kPsn);
        const int status = frontNightProcessV1(&b.pd());
        EXPECT_EQ(frontNightUnregisterV1(&b.pd()), 0);
        return status;
    }
    // The enable flag has to go up together with the value. Both are global, so a loop that sets a
    // property has to clear both before its next case.
    static void property(const char* name, const char* value) {
        g_PropEnableFlag = true;
        dizandroid::setProperty(name, value);
    }
    std::string dumpFolder() const { return root.root() + "/data/vendor/camera_dump/rawhdr"; }
    // A missing folder gives an empty set. The set is sorted, so texts joined from these names
    // come out in name order.
    std::set<std::string> files() const {
        std::set<std::string> names;
        if (DIR* d = opendir(dumpFolder().c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            closedir(d);
        }
        return names;
    }
    // The sample-wise average the engine is expected to produce, truncated: 100 and 103 give 101.
    // It needs at least one frame, and frames of equal size.
    static std::vector<uint16_t> mean(const std::vector<std::vector<uint16_t>>& frames) {
        std::vector<uint16_t> out(frames[0].size());
        for (size_t p = 0; p < out.size(); ++p) {
            unsigned long sum = 0;
            for (const auto& f : frames) sum += f[p];
            out[p] = static_cast<uint16_t>(sum / frames.size());
        }
        return out;
    }

    LogMasksOn masks;
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

TEST_F(FrontNightV1Test, BurstMergedIntoTheFirstFrameInPlace) {
    BurstSpec s = spec(8);
    s.evList = "[-2, 0, 3, 3, 0, 0, 0, 0]";
    // Faces from frame 2 (the first with the largest EV), scaled by 4 from a 16 x 12 detection frame.
    s.faceBlocks[2] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12);
    // A decoy in frame 0. If the faces came from there, the scaled rectangle would start at 36,
    // 36.
    s.faceBlocks[0] = hdrtest::faceBlock({{9, 9, 9, 9, 0}}, 16, 12);
    s.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {120.6f}});
    s.extra.floats.push_back({"com.tavro.rawhdr.isp.digital.gain", {0.5f}});
    s.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {64, 48}});
    Burst b(s);
    // The samples are saved before the run because the merged result overwrites frame 0.
    std::vector<std::vector<uint16_t>> before;
    for (int i = 0; i < 8; ++i) before.push_back(b.samples(i));
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    root.writeControl(kPsn, R"({"crop": [2, 4, 60, 44]})");
    llhdrtest::Logged log;
    const auto wallMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // Wall time around the whole run, used at the end as the upper limit for each logged call
    // time.
    const long long began = wallMs();
    EXPECT_EQ(run(b), 0);
    const long long spent = wallMs() - began;
    // The handle must be unchanged: the result is written into frame 0's own buffer and no other
    // buffer is put in its place.
    EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(b.pd().frameNum, 8);
    EXPECT_EQ(b.samples(0), mean(before));
    // The last frame is input only, so its samples have to survive the run.
    EXPECT_EQ(b.samples(7), before[7]);
    EXPECT_EQ((std::vector<int>{b.pd().cropRect.left, b.pd().cropRect.top, b.pd().cropRect.right, b.pd().cropRect.bottom}),
              (std::vector<int>{2, 4, 60, 44}));
    expectUnlocked(b);
    const char* psn = kPsn;
    EXPECT_TRUE(journalHas("engine #", psn)) << journalText(psn);
    EXPECT_TRUE(journalHas("mode=5 size=64x48", psn));
    EXPECT_TRUE(journalHas("preprocess name=null", psn));
    // Pattern 1 (code 3340): B, Gb, Gr, R of the gains 2.0, 1.0, 1.1, 1.5; ISO 800; an ISP gain of
    // 0.5 raised to 1; 33,333,333 ns in milliseconds; the lux rounded.
    EXPECT_EQ(journalCount("raw format=3340 ev=-2,0,3,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 bright=1023 black=64 "
                           "wb=1.5,1.1,1,2 shutter=33.3333 sensor=8 isp=1 total=8 lux=121 exp=100 adrc=1",
                           psn),
              8u)
        << journalText(psn);
    // The pitch of 128 is 64 samples of two bytes. Frame 2 carries the largest EV, 3.
    EXPECT_TRUE(journalHas("input state=2 index=2 count=8 format=3340 size=64x48 planes=ptr,null pitch=128,0 ev=3 fd=ok",
                           psn));
    EXPECT_TRUE(journalHas("output state=2 index=0 count=1 format=3340 size=64x48 planes=ptr,null pitch=128,0 ev=0 fd=ok",
                           psn));
    EXPECT_TRUE(journalHas("scene=3 reserved=null,null,null,0,0", psn));
    // The block gives left, top, width and height. Times 4, {1, 2, 3, 4} becomes left 4, top 8,
    // right (1 + 3) * 4 = 16 and bottom (2 + 4) * 4 = 24.
    EXPECT_TRUE(journalHas("face 0 (4, 8, 16, 24)", psn));
    EXPECT_TRUE(journalHas("ARC_PSN_Uninit(", psn));
    EXPECT_TRUE(log.has("maxEvIndex: 2"));
    EXPECT_TRUE(log.has("crop rect: <2 4 60 44>"));
    EXPECT_TRUE(log.has("com.tavro.diz.params.sn.skelname not config"));
    const std::vector<LogLine>& lines = log.lines();
    for (const char* l : {"frontNightRegister  in", "frontNightRegister out", "frontNightUnregister in",
                          "frontNightUnregister out", "PSN_process in", "iWidth: 64, iHeight: 48",
                          "setGlobalInputParams, input_num:8, src_w:64 src_h:48, camera_mode:5, camera_state:2 "
                          "scene_mode:3",
                          "ARC_PSN_GetVersion Version=ArcSoft portrait super night raw stand-in 7.0.0\n",
                          "PSN::ARC_PSN_init::nRet = 0 \n", "PSN::ARC_PSN_Process end, return=0 \n",
                          "PSN::ARC_PSN_PostProcess::nRet = 0 \n"})
        EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << l;
    const int evs[8] = {-2, 0, 3, 3, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(linesAt(lines, "INFO", "get g_PSNRAWInfo.i32EV[" + std::to_string(i) + "]: " + std::to_string(evs[i])), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN_AddOneInputInfo index[" + std::to_string(i) + "] nRet:0"), 1u);
    }
    EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN_addOneInputInfo start"), 8u);
    // The milliseconds differ from run to run, so just the text before them is matched.
    EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN_addOneInputInfo process_time ", false), 8u);
    // The other engine calls under their labels.
    for (const char* call : {"ARC_PSN_getVersion", "ARC_PSN_preProcess", "ARC_PSN_postProcess",
                             "ARC_PSN::prepare rawInfo & add one input"}) {
        EXPECT_EQ(linesAt(lines, "INFO", std::string(call) + " start"), 1u) << call;
        EXPECT_EQ(linesAt(lines, "INFO", std::string(call) + " process_time ", false), 1u) << call;
    }
    // Each timing is the time the call took, within the run's.
    for (const LogLine& l : lines) {
        const size_t at = l.text.find(" process_time ");
        if (at == std::string::npos) continue;
        // 14 is the length of " process_time " with both spaces, so the conversion starts at the
        // first digit.
        const long long ms = std::atoll(l.text.c_str() + at + 14);
        // One millisecond of slack covers the rounding, since both clock readings are cut to whole
        // milliseconds.
        EXPECT_TRUE(ms >= 0 && ms <= spent + 1) << l.text;
    }
    EXPECT_TRUE(log.has("mem: frontNightV1 ")) << "register's memory scope";
}

// Frames without a sensor name are tuned as the default front sensor.
TEST_F(FrontNightV1Test, WithoutASensorNameTheDefaultSensorIsTuned) {
    // Takes the fixture's sensor entry away. The remaining entry has camera mode 6 where the
    // fixture has 5, so the mode in the journal shows which entry was read.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"sensors": {"s5kgh1": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1,
                                      "NIGHT_SCENE_CAMERA_MODE": 6}}})");
    BurstSpec s = spec(8);
    s.sensor = "";
    Burst b(s);
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(log.has("getAiNightAlgoMetaData SensorName is null"));
    EXPECT_TRUE(log.has("setGlobalInputParams, input_num:8, src_w:64 src_h:48, camera_mode:6, camera_state:2 scene_mode:3"));
    EXPECT_TRUE(journalHas("mode=6 size=64x48", kPsn));
}

// An absent tag maps like pattern 0, to 3337. The values 6, 7 and -1 fall to 3339, while 9 has a
// code of its own, 3347.
TEST_F(FrontNightV1Test, BayerCodes) {
    struct Case {
        bool present;
        int32_t value;
        int32_t code;
    } cases[] = {{false, 0, 3337}, {true, 0, 3337}, {true, 1, 3340}, {true, 2, 3338}, {true, 3, 3345}, {true, 4, 3346},
                 {true, 5, 3348}, {true, 6, 3339}, {true, 7, 3339}, {true, 9, 3347}, {true, -1, 3339}};
    for (const Case& c : cases) EXPECT_EQ(fnv1::bayerCode(c.present, c.value), c.code) << c.value;
}

// A refused or switched-off run still returns 0 and never starts the engine. What tells the cases
// apart is the log line and whether frames 0 and 6 changed places.
TEST_F(FrontNightV1Test, RefusedRequestsAndTheSwitchedOffPath) {
    struct Case {
        const char* name;
        int frames;
        uint32_t format;
        int oddFrame;          // a frame of format 17 (NV21), -1 none
        const char* enable;    // "vendor.tavro.dizSN.algo.enable"
        bool swapped;          // frames 0 and 6 exchanged
        const char* line;
        bool noFirstBuffer = false;  // frame 0 without a buffer: it cannot be locked
    } cases[] = {
        {"three frames", 3, 32, -1, nullptr, false, "inputRawNum: 3, p_buffer: "},
        {"frame 0 not locked", 7, 32, -1, nullptr, false, "format: 0, input params error! just Ignore it.", true},
        {"NV21", 4, 17, -1, nullptr, false, "format: 17, input params error! just Ignore it."},
        {"a later frame NV21", 5, 32, 3, nullptr, false, "format: 17, input params error! just Ignore it."},
        {"switched off, eight frames", 8, 32, -1, "0", true, "PSN_else copy input to output"},
        {"switched off, five frames", 5, 32, -1, "0", false, "no frame 6 in a burst of 5, frame 0 kept"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec s = spec(k.frames);
        s.format = k.format;
        Burst b(s);
        // The old buffer is released here because the burst forgets it once its slot names the new
        // one.
        if (k.oddFrame >= 0) {
            void* odd = nullptr;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &odd, 0x20003, "test", __LINE__), 0);
            DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[k.oddFrame].imageBuffer, "test", __LINE__);
            b.pd().dizInputBuff[k.oddFrame].imageBuffer = odd;
        }
        if (k.enable != nullptr) property("vendor.tavro.dizSN.algo.enable", k.enable);
        // Collected after the odd frame is in place and before frame 0 is cleared, so the list is
        // what the slots must hold at the end.
        std::vector<void*> handles;
        for (int i = 0; i < k.frames; ++i) handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
        // Samples are read as RAW16, so the NV21 burst has none to compare.
        const std::vector<uint16_t> first = k.format == 32 ? b.samples(0) : std::vector<uint16_t>();
        llhdrtest::Logged log;
        if (k.noFirstBuffer) b.pd().dizInputBuff[0].imageBuffer = nullptr;
        EXPECT_EQ(run(b), 0);
        // Put back right after the run, so the burst owns its buffer again and the handle
        // comparison below covers slot 0.
        if (k.noFirstBuffer) b.pd().dizInputBuff[0].imageBuffer = handles[0];
        EXPECT_TRUE(log.has(k.line)) << k.line;
        EXPECT_FALSE(journalHas("ARC_PSN_Init", kPsn)) << journalText(kPsn);
        // Applies the expected exchange to the saved list, so the loop below checks both that
        // frames 0 and 6 moved and that the others did not.
        if (k.swapped) std::swap(handles[0], handles[6]);
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, handles[size_t(i)]) << i;
        // After an exchange slot 0 shows frame 6's pixels, so this holds just for the runs that
        // keep frame 0.
        if (k.format == 32 && !k.swapped) EXPECT_EQ(b.samples(0), first);
        expectUnlocked(b);
        // Cases without an enable value set no property, so the "0" of one case would otherwise
        // switch the next ones off.
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
    // Four RAW16 frames are enough for a run.
    Burst four(spec(4));
    llhdrtest::Logged log;
    EXPECT_EQ(run(four), 0);
    // Four frames is the lower limit: the same burst with three is refused in the table above.
    EXPECT_FALSE(log.has("input params error! just Ignore it."));
    EXPECT_TRUE(journalHas("ARC_PSN_Init", kPsn)) << journalText(kPsn);
    EXPECT_TRUE(log.has("PSN::ARC_PSN_Process end, return=0 \n"));
    expectUnlocked(four);
}

// Each engine step is made to fail in turn. The run still returns 0, and with a seventh frame in
// the burst most failures put that frame in slot 0, so the caller gets an unmerged picture.
TEST_F(FrontNightV1Test, EngineFailuresFallBackToTheSeventhFrame) {
    struct Case {
        const char* name;
        const char* control;
        int frames;
        // What the case must leave behind: frames 0 and 6 exchanged, the engine shut down, and the
        // crop rectangle written. A failed init has no engine to shut down, and a post-process
        // failure comes after the crop was already stored.
        bool swapped, uninit, cropWritten;
        const char* line;
        int32_t faceCount = hdrtest::kFacesGiven;  // of the face frame's block
        std::vector<const char*> infos = {};       // further info lines, each exactly once
    } cases[] = {
        {"init fails", R"({"status": {"ARC_PSN_Init": -5}})", 8, true, false, false, "ARC_PSN_Init fail, return=-5"},
        {"init without a handle", R"({"null_handle": 1})", 8, false, false, false, "ARC_PSN_Init fail, return=0"},
        {"pre-process fails", R"({"status": {"ARC_PSN_PreProcess": -5}})", 8, true, true, false,
         "PSN::ARC_PSN_PreProcess::error::nRet = -5"},
        {"frame refused", R"({"status": {"ARC_PSN_AddOneInputInfo": -4}})", 8, true, true, false,
         "PSN::ARC_PSN_AddOneInputInfo::error::nRet = -4", hdrtest::kFacesGiven,
         {"ARC_PSN_AddOneInputInfo index[0] nRet:-4", "ARC_PSN_AddOneInputInfo error::index = 0, nRet = -4 \n"}},
        {"process fails", R"({"status": {"ARC_PSN_Process": -5}})", 8, true, true, false, "PSN::ARC_PSN_Process fail -5"},
        {"post-process fails", R"({"status": {"ARC_PSN_PostProcess": -5}})", 8, true, true, true,
         "PSN::ARC_PSN_PostProcess::error::nRet = -5"},
        {"a failure without a seventh frame", R"({"status": {"ARC_PSN_Process": -5}})", 6, false, true, false,
         "no frame 6 in a burst of 6, frame 0 kept"},
        // A count whose 16-byte rectangles make a negative 32-bit size fails the gathering.
        {"a negative face count", "{}", 8, true, false, false, "pFaceRects is NULL", -1},
        {"a face count of 2^27", "{}", 8, true, false, false, "prepareFrontParaInfo fail", 1 << 27},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec s = spec(k.frames);
        // The EVs are all 0, so faces are taken from frame 0 and that is the block to spoil. A
        // count of 2^27 times 16 bytes is 2^31, one more than a signed 32-bit size can hold.
        if (k.faceCount != hdrtest::kFacesGiven) s.faceBlocks[0] = hdrtest::faceBlock({}, 16, 12, k.faceCount);
        Burst b(s);
        root.writeControl(kPsn, k.control);
        std::vector<void*> handles;
        for (int i = 0; i < k.frames; ++i) handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
        // A marker no case here produces, so any other value afterwards means that the run wrote
        // the crop.
        b.pd().cropRect.left = -9;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(log.has(k.line)) << k.line;
        for (const char* l : k.infos) EXPECT_EQ(linesAt(log.lines(), "INFO", l), 1u) << l;
        // The line is logged even when the burst is too short for the exchange. An init that
        // reports success but gives no handle takes neither the line nor the exchange.
        EXPECT_EQ(log.has("PSN_EXIT copy input to output"), k.swapped || k.frames < 7);
        if (k.swapped) std::swap(handles[0], handles[6]);
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, handles[size_t(i)]) << i;
        // The engine must be shut down on each path where init gave a handle, and must not be
        // called without one.
        EXPECT_EQ(journalHas("ARC_PSN_Uninit(", kPsn), k.uninit);
        EXPECT_EQ(b.pd().cropRect.left != -9, k.cropWritten);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        expectUnlocked(b);
        // The shared root keeps the control file, so without this the failure would also hit the
        // next case.
        root.removeControl(kPsn);
    }
}

TEST_F(FrontNightV1Test, RegisterBindsEverySymbolOrFails) {
    {
        // Loading alone does not create the record. Register has to allocate it first, or the load
        // returns -1.
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightLoadlib(), -1) << "no record to bind into";
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "g_diz_front_night_lib front night not register."), 1u);
    }
    struct Case {
        const char* variant;  // nullptr: the library is absent
        const char* line;
    } cases[] = {
        {nullptr, "loadlibrary: /odm/lib64/libarcsoft_portrait_super_night_raw.so load failed reason = "},
        {"psn-noinit", "loadlibrary: find ARC_PSN_Init failed!"},
        {"psn-nouninit", "loadlibrary: find ARC_PSN_Uninit failed!"},
        {"psn-nopreprocess", "loadlibrary: find ARC_PSN_PreProcess failed!"},
        {"psn-noaddinput", "loadlibrary: find ARC_PSN_AddOneInputInfo failed!"},
        {"psn-noprocess", "loadlibrary: find ARC_PSN_Process failed!"},
        {"psn-nopostprocess", "loadlibrary: find ARC_PSN_PostProcess failed!"},
        {"psn-noversion", "loadlibrary: find ARC_PSN_GetVersion failed!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Each case gets its own root, so a swapped or deleted library never touches the one the
        // other tests share.
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant != nullptr)
            own.useVariant(k.variant, kPsnFile);
        else
            ::remove(own.lib64(kPsnFile).c_str());
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightRegisterV1(nullptr), -1);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("frontNightLoadlib fail"));
        // A failed load must also drop the record, otherwise the next register would find one with
        // symbols unbound.
        EXPECT_EQ(g_diz_front_night_lib, nullptr);
        Burst b(spec(8));
        const std::vector<uint16_t> before = b.samples(0);
        // Processing without a bound library is not an error for the caller: the status is 0 and
        // frame 0 keeps its samples.
        EXPECT_EQ(frontNightProcessV1(&b.pd()), 0);
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
    EXPECT_EQ(frontNightRegisterV1(nullptr), 0);
    FrontNightLib* lib = g_diz_front_night_lib;
    // A second register keeps the existing record and does not allocate another.
    EXPECT_EQ(frontNightRegisterV1(nullptr), 0);
    EXPECT_EQ(g_diz_front_night_lib, lib);
    EXPECT_EQ(frontNightUnregisterV1(nullptr), 0);
    // Unregistering again with nothing registered returns 0 as well.
    EXPECT_EQ(frontNightUnregisterV1(nullptr), 0);
    EXPECT_EQ(frontNightCancelV1(nullptr), 0);
    // The binding record cannot be had.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightRegisterV1(nullptr), -1);
        // Cleared as soon as the call returns, so the armed fault cannot reach a later allocation.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(log.lines(), "ERROR", "g_diz_front_night_lib malloc fail!"), 1u);
        EXPECT_EQ(g_diz_front_night_lib, nullptr);
    }
}

TEST_F(FrontNightV1Test, GetInfoMovesHalfwayToTheLastRun) {
    AlgoInfoData info;
    // A null record is accepted and answered with 0.
    EXPECT_EQ(frontNightGetInfoV1(nullptr), 0);
    ASSERT_EQ(frontNightGetInfoV1(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 600);
    // Read and not assumed, because the estimate is kept between calls and an earlier run may have
    // moved it.
    const int32_t e1 = info.processTimeEstimate;
    Burst b(spec(8));
    LogCapture log;
    EXPECT_EQ(run(b), 0);
    long long last = -1;
    // The last matching line wins, and 13 is the length of "process_time:". If no line matches,
    // last stays -1 and the assertion below stops the test.
    for (const LogLine& l : log.take())
        if (l.text.find("process_time:") != std::string::npos)
            last = std::atoll(l.text.substr(l.text.find("process_time:") + 13).c_str());
    ASSERT_GE(last, 0);
    ASSERT_EQ(frontNightGetInfoV1(&info), 0);
    // The new estimate is the truncated average of the old one and the last run: with 1000 and 200
    // it would be 600.
    EXPECT_EQ(info.processTimeEstimate, static_cast<int32_t>((e1 + last) / 2));
}

TEST_F(FrontNightV1Test, DumpsAndTheParameterText) {
    // Level 1 writes the eight frames and the text, level 2 neither. The face picture of the
    // output is expected at both levels.
    struct Case {
        const char* level;
        size_t frameFiles;
        bool text;
    } cases[] = {{"1", 8, true}, {"2", 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        // The test makes the folder itself, because both the loop and TearDown remove it.
        ASSERT_EQ(std::system(("mkdir -p '" + dumpFolder() + "'").c_str()), 0);
        BurstSpec s = spec(8);
        // Frame 1 has the only positive EV, so the faces come from its block.
        s.evList = "[0, 2, 0, 0, 0, 0, 0, 0]";
        s.faceBlocks[1] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12);
        // This tag is cut to a whole number: 50.9 appears as luxIndex:50 in the text.
        s.extra.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {50.9f}});
        Burst b(s);
        property("vendor.tavro.rawhdr.dump", k.level);
        llhdrtest::Logged log;
        // Time texts from just before and just after the run bracket the ones in the file names.
        char before[128], after[128];
        getFormatTime(before, sizeof(before));
        EXPECT_EQ(run(b), 0);
        getFormatTime(after, sizeof(after));
        // Each raw dump's name starts with a time text of the host's taken during the run.
        const auto stamped = [&](const std::string& n) {
            const std::string t = n.substr(0, n.find("_rawhdr_dump_"));
            // The length is checked first because comparing as text gives time order only between
            // stamps of equal width. A name without the marker keeps its whole length and fails
            // here.
            return t.size() == std::string(before).size() && t >= before && t <= after;
        };
        const std::vector<LogLine>& lines = log.lines();
        EXPECT_EQ(linesAt(lines, "INFO", "begin dump"), k.frameFiles != 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "end dump"), k.frameFiles != 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "saveParametes to file:", false), k.text ? 8u : 0u);
        size_t frameFiles = 0, outFace = 0;
        std::string text;
        for (const std::string& n : files()) {
            if (n.find("_rawhdr_dump_w[64]_h[48]_[") != std::string::npos) {
                ++frameFiles;
                // 64 * 48 samples of two bytes, 6144 in all, so the file holds no row padding.
                EXPECT_EQ(readFile(dumpFolder() + "/" + n).size(), 64u * 48u * 2u) << n;
                EXPECT_TRUE(stamped(n)) << n;
            }
            if (n.find("_rawhdr_dump_w[64]_h[48]_out_face.raw") != std::string::npos) {
                ++outFace;
                EXPECT_TRUE(stamped(n)) << n;
            }
            // rfind with position 0 is a prefix test. The texts are joined, so it does not matter
            // whether the run wrote one file or several.
            if (n.rfind("PSN_args_", 0) == 0) text += readFile(dumpFolder() + "/" + n);
        }
        EXPECT_EQ(frameFiles, k.frameFiles);
        EXPECT_EQ(outFace, 1u);
        EXPECT_EQ(!text.empty(), k.text);
        if (k.text) {
            // Code 3340: red at the fourth gain (2.0), blue at the first (1.5).
            const std::string block1 =
                "\n[InputFrameIndex:1]\nredGain:2.000000\nblueGain:1.500000\nsensorGain:8.000000\nispGain:1.000000\n"
                "totalGain:8.000000\nEV[1]:2\nshutter:33.333332\nluxIndex:50\nexpIndex:100\nlumIntensity:0\n"
                "lDnIntensity:20\nlSharpenIntensity:0\nlCSInensity:0\nblackLevel[0]:64\nblackLevel[1]:64\n"
                "blackLevel[2]:64\nblackLevel[3]:64\nface_cnt:1\nleft:4\ntop:8\nright:16\nbottom:24\nrotation:0\n"
                "adrc_gain:1.000000\nscene_mode:3\ncamera_state:2\ncamera_mode:5\n";
            EXPECT_NE(text.find(block1), std::string::npos) << text;
            // The version header must stand at the very start, directly before the block of frame
            // 0.
            EXPECT_EQ(text.rfind("FrontSPNVersion:ArcSoft portrait super night raw stand-in 7.0.0\n"
                                 "ArcsoftArgs PortraitSuperNight Algorithm\n\n[InputFrameIndex:0]\n",
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find("[InputFrameIndex:7]"), std::string::npos);
        }
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // Removed between the levels, so the files of level 1 are not counted for level 2.
        EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
    }
    // A file where the dump folder should be: no frame's text or raw file opens, and the run goes on.
    ASSERT_EQ(std::system(("mkdir -p '" + root.root() + "/data/vendor/camera_dump' && touch '" + dumpFolder() + "'").c_str()),
              0);
    Burst b(spec(8));
    property("vendor.tavro.rawhdr.dump", "1");
    LogCapture log;
    EXPECT_EQ(run(b), 0);
    const std::vector<LogLine> refused = log.take();
    const std::string head = "open file fail: " + DIZDump::getDumpPath() + "rawhdr/PSN_args_";
    // The parameter file is tried again for each frame, so the refusal appears eight times.
    EXPECT_EQ(countMessages(refused, "INFO", [&](const std::string& m) { return framedBy(m, head, ".txt"); }), 8u);
    const std::string raw = "the filename = " + DIZDump::getDumpPath() + "rawhdr/";
    // Both kinds of raw file log the same start, so the ending tells them apart: frame names close
    // with "].raw", the face picture with its own suffix.
    const auto rawLine = [&](const char* tail) {
        return countMessages(refused, "ERROR", [&](const std::string& m) { return framedBy(m, raw, tail); });
    };
    EXPECT_EQ(rawLine("].raw is not exist"), 8u) << "the eight frames";
    EXPECT_EQ(rawLine("_rawhdr_dump_w[64]_h[48]_out_face.raw is not exist"), 1u);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    // Succeeds only if the plain file is still there, so the run did not remove it.
    EXPECT_EQ(std::remove(dumpFolder().c_str()), 0);
}

// The run size comes from the snapshot tag, or from the first buffer when the tag's width is
// below 1 or the tag is absent (not from a second frame of another size); only the absent tag
// takes frame 0's camera id.
TEST_F(FrontNightV1Test, RunSizeFromTheSnapshotTagOrTheFirstBuffer) {
    struct Case {
        std::vector<int32_t> tag;  // empty: absent
        const char* level;
        const char* line;
        int32_t width, height, cameraId;
    } cases[] = {{{40, 30}, "INFO", "iWidth: 40, iHeight: 30", 40, 30, 0},
                 {{0, 30}, "ERROR", "do not get right size", 64, 48, 0},
                 {{}, "ERROR", "getHDRAlgoMetaData ainight.snapshot.size is null", 64, 48, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BurstSpec s = spec(8);
        if (!c.tag.empty()) s.extra.ints.push_back({"com.tavro.ainight.snapshot.size", c.tag});
        Burst b(s);
        // A role other than 0, so a camera id taken from frame 0 can be told from the default.
        b.pd().dizInputBuff[0].role = 3;
        // A second frame of another size: only the first one counts.
        void* other = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(32, 24, 32, &other, 0x20003, "test", __LINE__), 0);
        // After the exchange "other" holds the burst's own frame 1. The second exchange puts that
        // back, and the release then frees the small buffer.
        std::swap(other, b.pd().dizInputBuff[1].imageBuffer);
        llhdrtest::Logged log;
        // Called directly, without a registered library: gathering the parameters does not need
        // the engine.
        EXPECT_EQ(prepareFrontParaInfo(&b.pd()), 0);
        std::swap(other, b.pd().dizInputBuff[1].imageBuffer);
        DIZMemTrace::HardwareBuff::release(other, "test", __LINE__);
        // With a tag width of 0 the tag's height of 30 is dropped as well, and both sides come
        // from the 64 x 48 buffer.
        EXPECT_EQ(g_global_front_params.width, c.width);
        EXPECT_EQ(g_global_front_params.height, c.height);
        EXPECT_EQ(g_global_front_params.cameraId, c.cameraId);
        EXPECT_EQ(linesAt(log.lines(), c.level, c.line), 1u);
        EXPECT_EQ(linesAt(log.lines(), "INFO",
                          "camera id : " + std::to_string(c.cameraId) + ", camera mode : 5, src format : 3340"),
                  1u);
    }
}

// Faces come from the first frame of the largest positive EV, frame 0 when no EV is positive.
TEST_F(FrontNightV1Test, FacesFromTheFirstFrameOfTheLargestPositiveEv) {
    // In the last case frame 1 has the largest EV, -1, but it is not positive, so frame 0 is used.
    struct Case {
        const char* evs;
        int frame;
    } cases[] = {{"[-2, 0, 3, 3]", 2}, {"[0, 1, 0, 1]", 1}, {"[-4, 0, -1, 0]", 0}, {"[-3, -1, -2, -5]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.evs);
        BurstSpec s = spec(4);
        s.evList = c.evs;
        // Frame i holds i faces.
        for (uint32_t i = 0; i < 4; ++i)
            s.faceBlocks[i] = hdrtest::faceBlock(std::vector<hdrtest::Face>(i, hdrtest::Face{1, 2, 3, 4, 0}), 16, 12);
        Burst b(s);
        llhdrtest::Logged log;
        EXPECT_EQ(prepareFrontParaInfo(&b.pd()), 0);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "maxEvIndex: " + std::to_string(c.frame)), 1u);
        // Frame i holds i faces, so the count names the frame they came from.
        EXPECT_EQ(g_PFaceInfo.i32FaceNum, c.frame);
        // No unregister happens between the passes, so the rectangles are freed here before the
        // next pass gathers new ones.
        supernight::releaseFaceRects(&g_PFaceInfo);
    }
}

// The text's red and blue gains sit where the raw format puts them; codes 3345 to 3348 print
// black levels of 256 whatever is stored.
TEST_F(FrontNightV1Test, ParameterTextGainsAndBlackLevelsFollowTheRawFormat) {
    // The four gains are set to 1, 2, 3 and 4, so the expected red and blue values are also the
    // one-based positions they are read from. Codes 3344 and 3349 lie just outside the 3345 to
    // 3348 range and keep the stored black level.
    struct Case {
        uint32_t code;
        float red, blue;
        int black;
    } cases[] = {{3337, 1, 4, 70}, {3338, 2, 3, 70}, {3346, 2, 3, 256}, {3339, 3, 2, 70}, {3347, 3, 2, 256},
                 {3340, 4, 1, 70}, {3348, 4, 1, 256}, {3344, 1, 4, 70}, {3345, 1, 4, 256}, {3349, 1, 4, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(std::system(("mkdir -p '" + dumpFolder() + "'").c_str()), 0);
        _tag_ARC_PSN_RawInfo raw{};
        raw.u32RawFormat = c.code;
        const float gains[4] = {1, 2, 3, 4};
        std::copy(gains, gains + 4, raw.fWBGain);
        // 70 differs from 256, so the text shows whether the stored level or the fixed one was
        // printed.
        std::fill(raw.i32BlackLevel, raw.i32BlackLevel + 4, 70);
        // Called directly with index 1, which becomes the block heading. No engine or burst takes
        // part.
        EXPECT_EQ(saveParametes(1, raw), 0);
        std::string text;
        for (const std::string& n : files()) text += readFile(dumpFolder() + "/" + n);
        char gainLines[64];
        std::snprintf(gainLines, sizeof(gainLines), "redGain:%f\nblueGain:%f\n", double(c.red), double(c.blue));
        // The gains must follow the heading at once. For 3339 that is "redGain:3.000000" and then
        // "blueGain:2.000000".
        EXPECT_NE(text.find(std::string("[InputFrameIndex:1]\n") + gainLines), std::string::npos) << text;
        std::string levels;
        for (int k = 0; k < 4; ++k)
            levels += "blackLevel[" + std::to_string(k) + "]:" + std::to_string(c.black) + "\n";
        EXPECT_NE(text.find(levels), std::string::npos) << text;
        // The text above is read from whatever files the folder holds, so a leftover from one code
        // could satisfy the check for the next.
        EXPECT_EQ(std::system(("rm -rf '" + dumpFolder() + "'").c_str()), 0);
    }
}

}  // namespace
