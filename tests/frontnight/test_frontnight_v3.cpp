// Front night, third generation on the stand-in portrait engine: the merge into a new output
// buffer, the records with levels and lens-shading tables, the EV0 ZSL rotation, the kept
// engine, the fallbacks and the offline hand-back of one frame.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "FrontNightRecordFault.h"
#include "LlhdrTestUtil.h"
#include "LogMasks.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "frontnight/v3/VimoFrontNightV3.h"
#include "standin_root.h"

using namespace android;
using namespace sntest;

namespace {

constexpr const char* kPsn = "libarcsoft_portrait_super_night_raw";

int gCallbacks = 0;
int gLastCode = 0;
void hostCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    ++gCallbacks;
    gLastCode = code;
    EXPECT_EQ(data.size(), 1u);
}

class FrontNightV3Test : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        tuning("");
        staticMeta();
        root.writeControl(kPsn, R"({"raw_bytes": 16568})");
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        frontNightUnregisterV3(nullptr);
        EXPECT_EQ(fnv3::state().lib, nullptr);
        EXPECT_EQ(fnv3::state().hHandle, nullptr);
        EXPECT_EQ(fnv3::state().faceInfo.pFaceRects, nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kPsn);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
    }
    static void tuning(const std::string& extra) {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 9,
                                          "NIGHT_SCENE_CAMERA_MODE": 5)" + extra + "}}}");
    }
    static BurstSpec spec(int frames, const std::string& evs = "[0, 0, 0, 0, 0, 0, 0, 0]") {
        BurstSpec s;
        s.frames.assign(static_cast<size_t>(frames), BurstFrame{});
        s.evList = evs;
        return s;
    }
    static void expectUnlocked(Burst& b) {
        for (int i = 0; i < b.pd().frameNum && i < 24; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    static std::vector<uint16_t> mean(const std::vector<std::vector<uint16_t>>& frames) {
        std::vector<uint16_t> out(frames[0].size());
        for (size_t p = 0; p < out.size(); ++p) {
            unsigned long sum = 0;
            for (const auto& f : frames) sum += f[p];
            out[p] = static_cast<uint16_t>(sum / frames.size());
        }
        return out;
    }
    static std::vector<std::vector<uint16_t>> all(Burst& b) {
        std::vector<std::vector<uint16_t>> out;
        for (int i = 0; i < b.pd().frameNum; ++i) out.push_back(b.samples(i));
        return out;
    }

    // Registers b and runs it with the engine's journal cleared: the run ends with its faces freed
    // and no more native blocks outstanding than before it.
    static void runFreeingFaces(Burst& b) {
        ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
        standin_journal_clear(kPsn);
        const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_EQ(fnv3::state().faceInfo.pFaceRects, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native) << DIZMemTrace::report();
    }

    LogMasksOn masks;
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

TEST_F(FrontNightV3Test, BurstMergedIntoANewFirstBuffer) {
    BurstSpec s = spec(8);
    std::vector<float> map(884);
    for (size_t i = 0; i < map.size(); ++i) map[i] = 1.0f + float(i % 4) + float(i / 4) * 0.001f;
    s.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, map});
    s.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {63.9f, 64.2f, 64.0f, 63.5f}});
    s.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {120.6f}});
    Burst b(s);
    const auto before = all(b);
    std::vector<void*> handles;
    for (int i = 0; i < 8; ++i) handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
    root.writeControl(kPsn, R"({"raw_bytes": 16568, "crop": [2, 4, 60, 44]})");
    ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
    standin_journal_clear(kPsn);
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
    EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, handles[0]);
    EXPECT_EQ(DizHostBuffers::lockCount(handles[0]), -1) << "the first frame's old buffer is released";
    for (int i = 1; i < 8; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, handles[size_t(i)]) << i;
    EXPECT_EQ(b.samples(0), mean(before));
    EXPECT_EQ(b.pd().frameNum, 8);
    const rect_info_t& crop = b.pd().cropRect;
    EXPECT_EQ(std::vector<int>({crop.left, crop.top, crop.right, crop.bottom}), std::vector<int>({2, 4, 60, 44}));
    expectUnlocked(b);
    // Pattern 9 is 3339 here; the dynamic black level truncated; 33,333,333 ns as whole
    // milliseconds; a 17 x 13 map gives 221 values per channel.
    EXPECT_EQ(journalCount("raw format=3339 ev=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 white=1023,1023,1023,1023 "
                           "black=63,64,64,63 wb=1.1,1.5,2,1 shutter=33 sensor=8 isp=1 lux=121 exp=100 adrc=1 lsc=0 "
                           "length=221,221,221,221",
                           kPsn),
              8u)
        << journalText(kPsn);
    // The record byte for byte: lux 121 at byte 144, exposure index 100 at 148, ADRC 1.0 at 152.
    const std::string journal = journalText(kPsn);
    const size_t bytes = journal.find("raw bytes ");
    ASSERT_NE(bytes, std::string::npos);
    EXPECT_EQ(journal.substr(bytes + 10 + 2 * 144, 24), "79000000" "64000000" "0000803f");
    EXPECT_TRUE(journalHas("output state=2 index=0 count=1 format=3339 size=64x48", kPsn));
    EXPECT_TRUE(journalHas("ARC_PSN_Uninit(", kPsn));
    EXPECT_TRUE(log.has("backup input 0 to output"));
    EXPECT_TRUE(log.has("gIsNeedDelete not config"));
    const std::vector<LogLine>& lines = log.lines();
    for (const char* l : {"sensor IMX_NIGHT : pureraw enable not config, use default set: disable",
                          "sensor IMX_NIGHT : SENSOR_BRIGHT_LEVEL not config !!!",
                          "sensor IMX_NIGHT : SENSOR_BLACK_LEVEL not config !!!"})
        EXPECT_EQ(linesAt(lines, "WARN", l), 1u) << l;
    for (const char* l : {"sensor IMX_NIGHT : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!",
                          "frontNight dynamicBlackLevel is 63.900002, 64.199997, 64.000000, 63.500000, count is 4, "
                          "gDynamicObEnable is 1",
                          "setGlobalInputParams, inputNum:8, srcWidth:64 srcHeight:48, cameraMode:5, camera_state:2 "
                          "sceneMode:3",
                          "ARC_PSN_GetVersion Version=ArcSoft portrait super night raw stand-in 7.0.0\n",
                          "PSN::ARC_PSN_Process end, return=0 \n",
                          "PSN::ARC_PSN_PostProcess::nRet = 0 \n", "crop rect: <2 4 60 44>"})
        EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << l;
    EXPECT_EQ(linesAt(lines, "INFO", "ANDROID_STATISTICS_LENS_SHADING_MAP count: 884"), 8u) << "one per frame handed over";
    EXPECT_EQ(linesAt(lines, "INFO", "end, process_time: ", false), 1u);
    // The engine calls under their labels.
    for (const char* call : {"ARC_PSN_getVersion", "ARC_PSN_preProcess", "ARC_PSN_postProcess",
                             "ARC_PSN::prepare rawInfo & add one input"}) {
        EXPECT_EQ(linesAt(lines, "INFO", std::string(call) + " start"), 1u) << call;
        EXPECT_EQ(linesAt(lines, "INFO", std::string(call) + " process_time ", false), 1u) << call;
    }
}

// The faces of the brightest frame reach the engine and are freed when the run ends; a face count
// whose 16-byte rectangles make a negative 32-bit size runs without faces.
TEST_F(FrontNightV3Test, FacesReachTheRunAndAreFreedAfterIt) {
    struct Case {
        int32_t count;  // the block's face count; -1 is the refused one
        const char* journal;
        bool refusedLine;
    } cases[] = {{1, "faces count=1 ", false}, {-1, "faces count=0 ", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        BurstSpec s = spec(8);
        s.faceBlocks.assign(8, hdrtest::faceBlock({}, 16, 12));
        s.faceBlocks[0] = hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 16, 12, k.count);
        Burst b(s);
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        llhdrtest::Logged log;
        runFreeingFaces(b);
        EXPECT_EQ(log.has("pFaceRects is NULL"), k.refusedLine);
        EXPECT_TRUE(journalHas(k.journal, kPsn)) << journalText(kPsn);
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first) << "the merged output replaces the first frame";
        expectUnlocked(b);
        frontNightUnregisterV3(nullptr);
    }
}

TEST_F(FrontNightV3Test, LevelsFromThePureRawSwitchAndTheBayerTable) {
    tuning(R"(, "NIGHT_AI_PURERAW_ENABLE_LSC": 1, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)");
    Burst b(spec(8));
    ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
    standin_journal_clear(kPsn);
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
    EXPECT_TRUE(journalHas("white=4095,4095,4095,4095 black=256,256,256,256", kPsn)) << journalText(kPsn);
    EXPECT_TRUE(journalHas("lsc=1", kPsn));
    EXPECT_EQ(linesAt(log.lines(), "INFO", "frontNight BlackLevel is fixed from jason"), 1u);
    struct Case {
        bool present;
        int32_t value, code;
    } cases[] = {{false, 0, 3337}, {true, 1, 3340}, {true, 5, 3348}, {true, 6, 3347}, {true, 9, 3339}, {true, -1, 3339}};
    for (const Case& c : cases) EXPECT_EQ(fnv3::bayerCode(c.present, c.value), c.code) << c.value;
}

TEST_F(FrontNightV3Test, Ev0ZslRotationMovesSlotsAndTheirEvs) {
    struct Case {
        const char* evs;
        int frames;
        int feature;
        std::vector<int> order;  // old slot at each new position
        const char* list;        // the EV list after the rotation (nullptr: unchanged)
        bool process = false;    // through the process step, which then refuses the short burst
    } cases[] = {
        {"[-4, -4, -2, -2, 0, 0, 0, 0]", 8, 41, {4, 5, 6, 7, 0, 1, 2, 3}, "[0, 0, 0, 0, -4, -4, -2, -2]"},
        {"[-4, -2, 0, 0]", 4, 41, {2, 3, 0, 1}, "[0, 0, -4, -2]"},
        {"[-4, -2, 0]", 3, 41, {1, 2, 0}, "[-2, 0, -4]"},
        {"[0, 0, 0, 0]", 4, 41, {0, 1, 2, 3}, nullptr},
        {"[-4, -2, 0, 0]", 4, 40, {0, 1, 2, 3}, nullptr},
        {"[0, 0, 0, -2]", 4, 41, {0, 1, 2, 3}, nullptr},
        // Two frames are the fewest the process rotates.
        {"[-2, 0]", 2, 41, {1, 0}, "[0, -2]", true},
        {"[0]", 1, 41, {0}, nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.evs);
        BurstSpec s = spec(k.frames, k.evs);
        s.extra.ints.push_back({"com.tavro.diz.feature.type", {k.feature}});
        Burst b(s);
        std::vector<void*> handles;
        std::vector<camera_metadata*> metas;
        // Markers for the second per-frame blocks, which move with their frames too.
        char physical[8] = {};
        for (int i = 0; i < k.frames; ++i) {
            handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
            metas.push_back(b.pd().logicMeta[i]);
            if (!k.process) b.pd().physicMeta[i] = reinterpret_cast<camera_metadata*>(&physical[i]);
        }
        llhdrtest::Logged log;
        if (k.process) {
            ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
            EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
            EXPECT_TRUE(log.has("inputRawNum: " + std::to_string(k.frames) + ", p_buffer: "));
            frontNightUnregisterV3(nullptr);
        } else {
            fnv3::rotateEv0Zsl(&b.pd());
        }
        EXPECT_EQ(linesAt(log.lines(), "INFO", "swap buffers for ev0 zsl"), k.feature == 41 && k.frames >= 2 ? 1u : 0u);
        for (int i = 0; i < k.frames; ++i) {
            EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, handles[size_t(k.order[size_t(i)])]) << i;
            EXPECT_EQ(b.pd().logicMeta[i], metas[size_t(k.order[size_t(i)])]) << i;
            if (!k.process)
                EXPECT_EQ(b.pd().physicMeta[i], reinterpret_cast<camera_metadata*>(&physical[k.order[size_t(i)]])) << i;
        }
        for (int i = 0; i < k.frames; ++i) b.pd().physicMeta[i] = nullptr;
        EXPECT_EQ(b.pd().pParamsHolder->getValue("input_ev_list:"), k.list != nullptr ? k.list : k.evs);
    }
}

TEST_F(FrontNightV3Test, RefusedRequestsAreLeftAlone) {
    struct Case {
        const char* name;
        int frames;
        bool noMeta;
        const char* line;
        bool oversized = false;  // a snapshot size the frames do not hold, and a face to read
    } cases[] = {
        {"seven frames", 7, false, "inputRawNum: 7, p_buffer: "},
        {"no first-frame metadata", 8, true, "meta is NULL, return"},
        {"a run the frames do not hold", 8, false, "does not hold the run 128x96 pitch 256, no run", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec s = spec(k.frames);
        if (k.oversized) {
            s.faceBlocks.assign(8, hdrtest::faceBlock({{4, 3, 8, 6, 0}}, 16, 12));
            s.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {128, 96}});
        }
        Burst b(s);
        camera_metadata* meta0 = b.pd().logicMeta[0];
        if (k.noMeta) b.pd().logicMeta[0] = nullptr;
        const auto before = all(b);
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        llhdrtest::Logged log;
        runFreeingFaces(b);  // the faces read for a refused run too
        EXPECT_TRUE(log.has(k.line)) << k.line;
        EXPECT_FALSE(journalHas("ARC_PSN_Init", kPsn));
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
        EXPECT_EQ(all(b), before);
        expectUnlocked(b);
        b.pd().logicMeta[0] = meta0;
        frontNightUnregisterV3(nullptr);
    }
}

TEST_F(FrontNightV3Test, FailuresFallBackToTheBackupFrame) {
    struct Case {
        const char* name;
        const char* control;
        bool newBuffer;  // the output buffer exists and its content reaches frame 0
        const char* error;  // the failure's line, when it has one
        const char* level = "ERROR";
    } cases[] = {
        {"init fails: frame 2 exchanged", R"({"raw_bytes": 16568, "status": {"ARC_PSN_Init": -5}})", false, nullptr},
        {"preprocess fails: frame 2 exchanged", R"({"raw_bytes": 16568, "status": {"ARC_PSN_PreProcess": -5}})", false,
         "PSN::ARC_PSN_PreProcess::nRet = -5 \n"},
        {"add input fails: frame 2 exchanged", R"({"raw_bytes": 16568, "status": {"ARC_PSN_AddOneInputInfo": -5}})",
         false, "PSN::ARC_PSN_AddOneInputInfo::error::nRet = -5 \n", "INFO"},
        {"process fails: the backup copy", R"({"raw_bytes": 16568, "status": {"ARC_PSN_Process": -5}})", true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Burst b(spec(8, "[-2, -2, 0, 0, 0, 0, 0, 0]"));
        root.writeControl(kPsn, k.control);
        const auto before = all(b);
        std::vector<void*> handles;
        for (int i = 0; i < 8; ++i) handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
        ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        if (k.newBuffer) {
            EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, handles[0]);
            EXPECT_EQ(b.samples(0), before[2]);
        } else {
            EXPECT_TRUE(log.has("SN_EXIT copy input 2 to output"));
            EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, handles[2]);
            EXPECT_EQ(b.pd().dizInputBuff[2].imageBuffer, handles[0]);
        }
        EXPECT_EQ(fnv3::state().hHandle, nullptr);
        if (k.error != nullptr) EXPECT_EQ(linesAt(log.lines(), k.level, k.error), 1u);
        expectUnlocked(b);
        frontNightUnregisterV3(nullptr);
    }
    // No output buffer: its line, and the capture still succeeds.
    Burst b(spec(8, "[-2, -2, 0, 0, 0, 0, 0, 0]"));
    root.writeControl(kPsn, R"({"raw_bytes": 16568})");
    ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
    llhdrtest::Logged log;
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "outputBuffer error, camDizBufferAllocate failed"), 1u);
    expectUnlocked(b);
    frontNightUnregisterV3(nullptr);
}

// The configured skeleton name reaches the pre-process; without one (the marker "null") no name does.
TEST_F(FrontNightV3Test, PreProcessGetsTheSkeletonNameOrNone) {
    const std::pair<const char*, const char*> rows[] = {{nullptr, "preprocess name=null"},
                                                        {"QV-NIGHT", "preprocess name=\"QV-NIGHT\""}};
    for (const auto& [name, line] : rows) {
        SCOPED_TRACE(line);
        if (name != nullptr) DIZJsonParser::setJsonText("com.tavro.diz.params.sn.skelname", name);
        ASSERT_EQ(frontNightRegisterV3(nullptr), 0);
        standin_journal_clear(kPsn);
        Burst b(spec(8));
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_EQ(journalCount(line, kPsn), 1u) << journalText(kPsn);
        frontNightUnregisterV3(nullptr);
    }
}

TEST_F(FrontNightV3Test, KeptEngineServesTwoRequestsAndUnregisterEndsIt) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {1});
    ASSERT_EQ(frontNightRegisterV3(nullptr), 0);
    standin_journal_clear(kPsn);
    for (int r = 0; r < 2; ++r) {
        Burst b(spec(8));
        const auto before = all(b);
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_EQ(b.samples(0), mean(before)) << r;
    }
    EXPECT_EQ(journalCount("ARC_PSN_Init(", kPsn), 1u) << journalText(kPsn);
    EXPECT_EQ(journalCount("ARC_PSN_PreProcess(", kPsn), 1u);
    EXPECT_FALSE(journalHas("ARC_PSN_PostProcess(", kPsn));
    EXPECT_FALSE(journalHas("ARC_PSN_Uninit(", kPsn));
    EXPECT_TRUE(fnv3::state().engineKept);
    EXPECT_EQ(frontNightUnregisterV3(nullptr), 0);
    const std::string calls = journalText(kPsn);
    EXPECT_LT(calls.find("ARC_PSN_PostProcess("), calls.find("ARC_PSN_Uninit(")) << calls;
    EXPECT_FALSE(fnv3::state().engineKept);
}

TEST_F(FrontNightV3Test, OfflineRunLeavesOneFrameAndTellsTheApplication) {
    for (bool tenBits : {false, true}) {
        SCOPED_TRACE(tenBits);
        DIZJsonParser::setJsonInts("com.tavro.supernight.offline.support", {1});
        Burst b(spec(8));
        b.pd().enabledAlgoList.push_back(DIZ_ALGO_RAW2YUV);
        b.pd().metaIndex = 3;
        if (tenBits) b.param("10bits_enable", "true");
        b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        camera_metadata* reference = b.pd().logicMeta[3];
        gCallbacks = 0;
        ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "FrontNight offlineR2y"), 1u);
        EXPECT_EQ(b.pd().pParamsHolder->getValue("ipe_output_buffer_format"), tenBits ? "2141391882" : "17");
        EXPECT_EQ(b.pd().pParamsHolder->getValue("ipe_crop"), "1");
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_EQ(b.pd().metaIndex, 0);
        EXPECT_EQ(b.pd().logicMeta[0], reference);
        EXPECT_EQ(gCallbacks, 1);
        EXPECT_EQ(gLastCode, 6);
        for (int i = 1; i < 8; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
        frontNightUnregisterV3(nullptr);
    }
}

// A host reference index outside the burst exchanges no metadata: the offline hand-back still
// leaves one frame, slot 0 keeping its own metadata.
TEST_F(FrontNightV3Test, OfflineReferenceOutsideTheFramesKeepsSlotZero) {
    DIZJsonParser::setJsonInts("com.tavro.supernight.offline.support", {1});
    for (int index : {30, -1}) {
        SCOPED_TRACE(index);
        Burst b(spec(8));
        b.pd().enabledAlgoList.push_back(DIZ_ALGO_RAW2YUV);
        b.pd().metaIndex = index;
        camera_metadata* first = b.pd().logicMeta[0];
        ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_TRUE(log.has("reference frame " + std::to_string(index) +
                            " outside the 8 frames: slot 0 keeps its metadata"));
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_EQ(b.pd().metaIndex, 0);
        EXPECT_EQ(b.pd().logicMeta[0], first);
        for (int i = 1; i < 8; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
        frontNightUnregisterV3(nullptr);
    }
}

TEST_F(FrontNightV3Test, RegisterRefusesAQnnPathAndBindsEverySymbol) {
    frontnighttest::registerWithoutRecord(frontNightRegisterV3, fnv3::state());
    {
        DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "../lib/libQnnHtp.so");
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightRegisterV3(nullptr), -1);
        EXPECT_TRUE(log.has("refused: not a library file name"));
        EXPECT_TRUE(log.has("frontNightLoadlib fail"));
        EXPECT_EQ(fnv3::state().lib, nullptr);
        DIZJsonParser::clearJsonValues();
    }
    StandinRoot own;
    dizfs::setDeviceRoot(own.root());
    own.useVariant("psn-noprocess", "libarcsoft_portrait_super_night_raw.so");
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightRegisterV3(nullptr), -1);
    EXPECT_TRUE(log.has("loadlibrary: find ARC_PSN_Process failed!"));
    EXPECT_EQ(fnv3::state().lib, nullptr);
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
    AlgoInfoData info;
    EXPECT_EQ(frontNightGetInfoV3(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 600);
    EXPECT_EQ(frontNightCancelV3(nullptr), 0);
}

TEST_F(FrontNightV3Test, DumpsAndTheShadingText) {
    struct Case {
        size_t mapValues;
        int rows;
        bool rowError;
    } cases[] = {{884, 13, false}, {880, 12, true}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/rawhdr";
    const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout({80, 20, 0});  // rows of 128 bytes in 160, 48 rows in 60
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mapValues);
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        BurstSpec s = spec(8);
        s.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(k.mapValues, 1.5f)});
        Burst b(s);
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.rawhdr.dump", "1");
        ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
        standin_journal_clear(kPsn);
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
        EXPECT_EQ(log.has("the length of each row is not integral multiple of column!"), k.rowError);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "begin dump"), 1u);
        EXPECT_EQ(linesAt(log.lines(), "INFO", "end dump"), 1u);
        // The input dumps carry the logged time text and the frame's locked size.
        const std::vector<std::string> times = bodiesAt(log.lines(), "INFO", "time:");
        ASSERT_EQ(times.size(), 1u);
        DizBufferPlanes planes;
        ASSERT_EQ(camDizBufferLockPlanes(b.pd().dizInputBuff[1].imageBuffer, planes, 51, -1), 0);
        camDizBufferUnlock(b.pd().dizInputBuff[1].imageBuffer, 0);
        ASSERT_EQ(planes.size, 160u * 60u);
        for (int k = 0; k < 8; ++k) {
            char name[64];
            std::snprintf(name, sizeof(name), "_rawhdrdump_64x48_%02d.raw", k);
            const std::string dumped = readFile(folder + "/" + times[0].substr(5) + name);
            EXPECT_EQ(dumped.size(), size_t(planes.size)) << name;
            if (k == 0) continue;  // frame 0's buffer is the output now
            DizBufferPlanes frame;
            ASSERT_EQ(camDizBufferLockPlanes(b.pd().dizInputBuff[k].imageBuffer, frame, 51, -1), 0);
            EXPECT_TRUE(dumped == std::string(static_cast<const char*>(frame.planes[0].data), frame.size)) << name;
            camDizBufferUnlock(b.pd().dizInputBuff[k].imageBuffer, 0);
        }
        EXPECT_EQ(linesAt(log.lines(), "INFO", "saveParametes to file:", false), 8u) << "one per frame";
        const std::string length = std::to_string(k.mapValues / 4);
        EXPECT_TRUE(journalHas("length=" + length + "," + length, kPsn));
        size_t frames = 0, outFace = 0;
        std::string text;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.find("_rawhdrdump_64x48_0") != std::string::npos) ++frames;
                if (n.find("_rawhdrdump_64x48_out_face.raw") != std::string::npos) {
                    ++outFace;
                    // The merged picture's rows without their padding.
                    const std::vector<uint16_t> merged = b.samples(0);
                    EXPECT_TRUE(readFile(folder + "/" + n) ==
                                std::string(reinterpret_cast<const char*>(merged.data()), merged.size() * 2u));
                }
                if (n.find("_64x48_PSN.txt") != std::string::npos) text += readFile(folder + "/" + n);
            }
            closedir(d);
        }
        EXPECT_EQ(frames, 8u);
        EXPECT_EQ(outFace, 1u);
        std::string row;
        for (int c = 0; c < 17; ++c) row += "1.500000, ";
        row += "\n";
        const std::string head = "bEnableLSC:0\nnLscChannelLength:" + std::to_string(17 * k.rows) +
                                 "\nlsc_width:17\nlsc_height:" + std::to_string(k.rows) + "\n\n =======LSC Table R=======\n";
        std::string table;
        for (int r = 0; r < k.rows; ++r) table += row;
        EXPECT_NE(text.find(head + table + " =======LSC Table Gr=======\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n[InputFrameIndex:7]\nredGain:2.000000\nblueGain:1.500000\ntotalGain:8.000000\n"
                            "sensorGain:8.000000\nispGain:1.000000\nEV[7]:0\nISO:800\nbFlashUsed:0\nshutter:33.000000\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("raw_format:3339\nface_cnt:0\nbEnableLSC"), std::string::npos);
        frontNightUnregisterV3(nullptr);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }
    DizHostBuffers::setDefaultLayout(layout);
    // A file where the dump folder should be: no frame's text opens, and the run goes on.
    ASSERT_EQ(std::system(("mkdir -p '" + root.root() + "/data/vendor/camera_dump' && touch '" + folder + "'").c_str()), 0);
    Burst b(spec(8));
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.rawhdr.dump", "1");
    ASSERT_EQ(frontNightRegisterV3(&b.pd()), 0);
    LogCapture log;
    EXPECT_EQ(frontNightProcessV3(&b.pd()), 0);
    const std::string head = "open file fail: " + DIZDump::getDumpPath() + "rawhdr/";
    // The name carries the time text between the folder and the size.
    const std::string tail = "_64x48_PSN.txt";
    EXPECT_EQ(countMessages(log.take(), "INFO",
                            [&](const std::string& m) {
                                return framedBy(m, head, tail) && m.size() > head.size() + tail.size();
                            }),
              8u);
    frontNightUnregisterV3(nullptr);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    ASSERT_EQ(std::remove(folder.c_str()), 0);
}

}  // namespace
