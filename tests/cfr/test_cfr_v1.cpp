// CFR generation 1: register creates the instance, each pre-process step pre-runs its frame, the
// process step post-runs the burst (the stand-in writes the mean into the burst's first frame).
#include "cfr_fixture.h"

namespace {

using cfrtest::CfrTest;

TEST_F(CfrTest, BurstPreRunThenPostRunWritesTheMean) {
    burst({30, 60, 90});
    attach();
    request->pParamsHolder->setValue("package_name", "com.tavro.camera");
    ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[64x48]"), 1u);
    EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 64, 48, ptr)"), 1);
    EXPECT_TRUE(journalHas("alCFR_Instance_Set_Working_Path(\"/sdcard/Android/data/com.tavro.camera/cache\", 256)"));
    for (int i = 0; i < 3; ++i) {
        request->frameNum = i;
        EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
        EXPECT_TRUE(logged("usingIndex = " + std::to_string(i)));
    }
    EXPECT_TRUE(journalHas("prerun 3 format 0xf01"));
    EXPECT_EQ(loggedAt("", "cfrPreProcess E"), 3u);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[64x48]"), 1u);  // the instance of the register serves
    EXPECT_EQ(android::cfr1::lastImage().m_udFormat, 0xF01u);
    request->frameNum = 3;
    // The post-run works on slot 0's buffer locked for it (usage 0x33, fence -1), unlocked after.
    void* slot0 = request->dizInputBuff[0].imageBuffer;
    const int locks = DizHostBuffers::totalLocks(slot0), unlocks = DizHostBuffers::totalUnlocks(slot0);
    EXPECT_EQ(android::doCfrProcessV1(request.get()), 0);
    EXPECT_EQ(DizHostBuffers::totalLocks(slot0) - locks, 1);
    EXPECT_EQ(DizHostBuffers::totalUnlocks(slot0) - unlocks, 1);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0), 0x33u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(slot0), -1);
    EXPECT_EQ(loggedAt("", "cfr_process E"), 1u);
    EXPECT_TRUE(journalHas("postrun mean of 3, 64x48"));
    EXPECT_EQ(luma(0, 10, 10), 60);
    EXPECT_EQ(luma(2, 10, 10), 90);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 1);
    EXPECT_TRUE(logged("run Altek CFR Successfully"));

    // A second register replaces the first (its instance closed); a package name that would leave
    // the data folder gives no working folder.
    request->pParamsHolder->setValue("package_name", "../../data/x");
    standin_journal_clear(cfrtest::kLib);
    ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
    EXPECT_TRUE(journalHas("alCFR_Instance_Set_Working_Path(\"\", 256)"));
    EXPECT_TRUE(logged("package name ../../data/x refused for the working folder"));
    EXPECT_EQ(standin_handle_count(cfrtest::kLib), 1);
}

TEST_F(CfrTest, PreProcessSlotChoiceAndReinit) {
    burst({30, 60});
    attach();
    ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
    // Slot frameNum holds no buffer: slot 0 is pre-run.
    request->frameNum = 5;
    EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
    EXPECT_TRUE(logged("param->dizInputBuff[param->frameNum].imageBuffer is NULL, using default idx"));
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 1);
    // A frame of another size re-initialises the instance.
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(32, 16, DIZ_FMT_NV21, &request->dizInputBuff[1].imageBuffer, 0x20003), 0);
    // The new instance then pre-runs the frame that needed it (its first frame).
    auto preRunOf = [&](const std::string& size) {
        int n = 0;
        for (const std::string& l : journal())
            n += l.rfind("prerun 1 ", 0) == 0 && l.size() > size.size() &&
                 l.compare(l.size() - size.size() - 1, std::string::npos, " " + size) == 0;
        return n;
    };
    request->frameNum = 1;
    EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 32, 16, ptr)"), 1);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[32x16]"), 1u);
    EXPECT_EQ(preRunOf("32x16"), 1) << ::testing::PrintToString(journal());
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(32, 24, DIZ_FMT_NV21, &request->dizInputBuff[1].imageBuffer, 0x20003), 0);
    EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 32, 24, ptr)"), 1);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[32x24]"), 1u);
    EXPECT_EQ(preRunOf("32x24"), 1);
    EXPECT_EQ(standin_handle_count(cfrtest::kLib), 1);
    request->frameNum = 2;
}

// Register names the sensor from frame 0's metadata; without one it goes on with an empty name,
// so the default tuning file serves.
TEST_F(CfrTest, RegisterWithAndWithoutSensorName) {
    tuning("", 64, "CFR_Tavro_QK482_UW_snapshot.bin");
    for (const char* sensor : {"imx586", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(sensor != nullptr ? sensor : "none");
        lines.clear();
        burst({30}, 64, 48, sensor);
        attach();
        ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
        EXPECT_STREQ(android::cfr1::statics().engine->sensorName, sensor != nullptr ? sensor : "");
        EXPECT_EQ(loggedAt("INFO", "SensorName: imx586"), sensor != nullptr ? 1u : 0u);
        EXPECT_EQ(loggedAt("ERROR", "sensorName is null"), sensor != nullptr ? 0u : 1u);
        EXPECT_EQ(logged("CFR tuning file not found, use default. Path:"), sensor == nullptr);
        EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 64, 48, ptr)"), 1);
        android::doCfrUnregisterV1(nullptr);
        standin_journal_clear(cfrtest::kLib);
    }
}

// Pre-process refusals: no engine, a frame format the engine does not take, no sensor name; a
// new sensor name re-initialises the instance.
TEST_F(CfrTest, PreProcessRefusalsAndSensorChange) {
    burst({30, 60});
    attach();
    EXPECT_EQ(android::cfrPreProcess(request.get()), -1);
    EXPECT_EQ(android::doCfrProcessV1(request.get()), -1);
    EXPECT_EQ(loggedAt("ERROR", "ERROR: Altek CFR Engine handle is NULL."), 2u);
    ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
    auto sensor = [&](const char* name) {
        camera_metadata* m = allocate_camera_metadata(8, 512);
        if (name != nullptr) android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", name, int(std::strlen(name) + 1));
        DIZMemTrace::Native::free(request->logicMeta[0]);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    };
    request->frameNum = 0;
    ASSERT_EQ(android::cfrPreProcess(request.get()), 0);
    ASSERT_NE(android::cfr1::lastImage().m_pBuf_0, nullptr);
    // A RAW16 frame: refused, the description left cleared.
    void* nv21 = request->dizInputBuff[1].imageBuffer;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, DIZ_FMT_RAW16, &request->dizInputBuff[1].imageBuffer, 0x20003), 0);
    standin_journal_clear(cfrtest::kLib);
    request->frameNum = 1;
    EXPECT_EQ(android::cfrPreProcess(request.get()), -1);
    EXPECT_EQ(loggedAt("ERROR", "ERROR: Altek CFR Wrong Format: 32"), 1u);
    const android::CFRInImgInfo cleared{};
    EXPECT_EQ(std::memcmp(&android::cfr1::lastImage(), &cleared, sizeof(cleared)), 0);
    EXPECT_EQ(journalCount("prerun"), 0);
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
    request->dizInputBuff[1].imageBuffer = nv21;
    // No sensor name in frame 0's metadata.
    sensor(nullptr);
    EXPECT_EQ(android::cfrPreProcess(request.get()), -1);
    EXPECT_EQ(loggedAt("ERROR", "sensorName is null"), 1u);
    EXPECT_EQ(journalCount("prerun"), 0);
    // Another sensor: its tuning and a new instance, then the pre-run.
    tuning("imx766", 64);
    sensor("imx766");
    EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
    EXPECT_STREQ(android::cfr1::statics().engine->sensorName, "imx766");
    EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 64, 48, ptr)"), 1);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[64x48]"), 2u);
    EXPECT_EQ(journalCount("prerun"), 1);
    // Without tuning data the instance is closed and nothing is pre-run.
    android::VcfrEngine* e = android::cfr1::statics().engine;
    void* tuningData = e->pCFRTuningData;
    e->pCFRTuningData = nullptr;
    EXPECT_EQ(android::cfrPreProcess(request.get()), -1);
    e->pCFRTuningData = tuningData;
    EXPECT_EQ(e->hInstance, nullptr);
    EXPECT_EQ(journalCount("alCFR_Instance_Close("), 2);
    EXPECT_EQ(journalCount("prerun"), 1);
    EXPECT_TRUE(logged("Error: BuildFrame or alCFR_Run pointer:"));
    // The next frame finds no instance: a new one for the same size.
    EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init(ptr, 64, 48, ptr)"), 2);
    EXPECT_EQ(journalCount("prerun"), 2);
    request->frameNum = 2;  // both slots released with the request
}

TEST_F(CfrTest, PreProcessFacesAndZoom) {
    struct Case {
        const char* name;
        int outside;      // face index given the left edge below, -1 none
        uint32_t left;
        const char* zoom;  // "com.tavro.diz.support.setzoominfo", nullptr absent
        bool faceCall;
        bool zoomCall;
        bool crop = true;  // android.scaler.cropRegion present
    };
    const Case cases[] = {
        {"all faces inside, zoom on", -1, 0, "1", true, true},
        {"one face outside, zoom off", 3, 5000, "0", false, false},
        {"zoom key absent", -1, 0, nullptr, true, false},
        {"a face starting on the right edge", 1, 64, "0", false, false},
        {"a face starting on the last column", 1, 63, "0", true, false},
        {"zoom on without a crop region", -1, 0, "1", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.zoom != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.diz.support.setzoominfo": )") + c.zoom + "}}");
        lines.clear();
        burst({30});
        faces("com.tavro.PlatformFaceROIInfoDIZ", 4, 2, 3, 5, 6, 64, 48, c.outside, c.left);
        if (c.crop) cropRegion(70000, 8, 30, 20);
        attach();
        ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
        standin_journal_clear(cfrtest::kLib);
        request->frameNum = 0;
        EXPECT_EQ(android::cfrPreProcess(request.get()), 0);
        EXPECT_EQ(journalHas("faces 4"), c.faceCall);
        EXPECT_TRUE(logged("get faceinfo count 4"));
        EXPECT_EQ(logged("Face coordinates exceed pic size,skip face"), !c.faceCall);
        // The crop region unscaled, each value cut to 16 bits.
        EXPECT_EQ(journalHas("zoom 4464,8,30,20 of 64x48"), c.zoomCall);
        EXPECT_EQ(loggedAt("", "set zoom info with crop region (70000, 8, 30, 20)"), c.zoomCall ? 1u : 0u);
        EXPECT_EQ(loggedAt("INFO", "getMetadata 'android.scaler.cropRegion' failed in zoominfo set"), c.crop ? 0u : 1u);
        request->frameNum = 1;
        android::doCfrUnregisterV1(nullptr);
        request.reset();
    }
}

TEST_F(CfrTest, GenerationOneFailures) {
    struct Case {
        const char* name;
        const char* variant;
        const char* control;
        int reg;
        const char* line;
        bool tuningFile;
    };
    const Case cases[] = {
        {"no post-run entry", "cfr-nopostrun", nullptr, -1, "alCFR_Instance_PostRun failed!! dlerror:", true},
        {"init fails", nullptr, R"({"fail_init": -4})", -4, "Error: Failed to initialize Altek CFR. Error:-4 ", true},
        {"no tuning file", nullptr, nullptr, -1, "Error: Altek CFR tuning file not found. Path:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newRoot();
        if (c.variant != nullptr) root->useVariant(c.variant, "libalCFR.so");
        if (c.tuningFile) tuning("imx586", 64);
        if (c.control != nullptr) root->writeControl(cfrtest::kLib, c.control);
        lines.clear();
        burst({30});
        attach();
        EXPECT_EQ(android::doCfrRegisterV1(request.get()), c.reg);
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(logged("failed to register!! ret:" + std::to_string(c.reg)));
        EXPECT_EQ(android::cfr1::statics().engine, nullptr);
    }
    // Post-run with nothing pre-run since load: an all-zero description, which the engine refuses.
    tuning("imx586", 64);
    burst({30});
    attach();
    ASSERT_EQ(android::doCfrRegisterV1(request.get()), 0);
    EXPECT_EQ(android::doCfrProcessV1(request.get()), -2);
    EXPECT_TRUE(journalHas("postrun refused"));
    EXPECT_TRUE(logged("Error: Failed to run Altek CFR. Error:-2 "));
    // Pre-run failure is the step's result; the process step takes no time of its own.
    root->writeControl(cfrtest::kLib, R"({"fail_process": -9})");
    EXPECT_EQ(android::cfrPreProcess(request.get()), -9);
    const int64_t last = android::cfr1::statics().lastProcessUs;
    EXPECT_EQ(android::doCfrProcessV1(request.get()), -9);
    EXPECT_EQ(android::cfr1::statics().lastProcessUs, last);
    // An engine without tuning data: the instance is closed and the step fails.
    android::VcfrEngine* e = android::cfr1::statics().engine;
    void* tuningData = e->pCFRTuningData;
    e->pCFRTuningData = nullptr;
    lines.clear();
    EXPECT_EQ(android::doCfrProcessV1(request.get()), -1);
    e->pCFRTuningData = tuningData;
    EXPECT_EQ(e->hInstance, nullptr);
    EXPECT_TRUE(logged("Error: BuildFrame or alCFR_Run pointer:"));
    EXPECT_TRUE(logged(" is failed/NULL"));
    EXPECT_TRUE(logged("end! process_time:" + std::to_string(last) + " err:-1"));
}

}  // namespace
