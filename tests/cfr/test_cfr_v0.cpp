// CFR generation 0 and what both generations share: binding, tuning file, register failures,
// the run on frame 0 with its faces and zoom window, the release flag, the dump and get-info.
#include <dirent.h>

#include <fstream>
#include <sstream>


#include "PointerText.h"
#include "TraceCounters.h"
#include "cfr_fixture.h"

namespace {

using cfrtest::CfrTest;

TEST_F(CfrTest, RegisterFailuresReleaseEverything) {
    struct Case {
        const char* name;
        const char* variant;  // nullptr: the staged library; "" : no library
        const char* control;
        int status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"version query fails", nullptr, R"({"status": {"alCFR_VersionInfo_Get": 5}})", 5,
         {"Failed to get Altek CFR Lib Version. Error:5 ", "failed to register!! ret:5"}},
        {"no library", "", nullptr, -1,
         {"/odm/lib64/libalCFR.so dlopen failed!! dlerror:", "CFRLoadLib fail", "failed to register!! ret:-1"}},
        {"no run entry", "cfr-norun", nullptr, -1,
         {"alCFR_Instance_Run failed!! dlerror:", "parse lib:/odm/lib64/libalCFR.so failed!!", "CFRLoadLib fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        newRoot();
        if (c.variant != nullptr && c.variant[0] == '\0') ::remove(root->lib64("libalCFR.so").c_str());
        if (c.variant != nullptr && c.variant[0] != '\0') root->useVariant(c.variant, "libalCFR.so");
        if (c.control != nullptr) root->writeControl(cfrtest::kLib, c.control);
        burst({50});
        attach();
        EXPECT_EQ(android::doCfrRegister(request.get()), c.status);
        EXPECT_EQ(android::cfr0::statics().engine, nullptr);
        for (const std::string& l : c.lines) EXPECT_TRUE(logged(l)) << l;
    }
    lines.clear();
    EXPECT_EQ(android::doCfrRegister(nullptr), -1);
    EXPECT_TRUE(logged("pParam is NULL!"));
}

// The version is asked into a zeroed 256-character buffer: a library that answers 0 without
// writing leaves an empty text, a longer text is cut to the buffer's 255 characters.
TEST_F(CfrTest, VersionTextComesFromA256CharacterBuffer) {
    const std::string longText(300, 'v');
    const struct {
        const char* name;
        std::string control;
        std::string text;
    } cases[] = {
        {"unwritten", R"({"status": {"alCFR_VersionInfo_Get": 0}})", ""},
        {"too long", R"({"version": ")" + longText + R"("})", std::string(255, 'v')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        newRoot();
        root->writeControl(cfrtest::kLib, c.control);
        burst({0});
        attach();
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        EXPECT_EQ(loggedAt("", "The CFR Lib Version: " + c.text), 1u);
        EXPECT_EQ(journalCount("alCFR_VersionInfo_Get(ptr, 256)"), 1);
        android::doCfrUnregister(nullptr);
    }
}

TEST_F(CfrTest, OptionalEntriesMayBeMissing) {
    for (const char* variant : {"cfr-noface", "cfr-nopath"}) {
        SCOPED_TRACE(variant);
        newRoot();
        tuning("imx586", 64);
        root->useVariant(variant, "libalCFR.so");
        burst({0});
        faces("com.tavro.PlatformFaceROIInfoDIZ", 2, 4, 4, 8, 8, 64, 48);
        attach();
        request->pParamsHolder->setValue("package_name", "com.tavro.camera");
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        EXPECT_EQ(android::doCfrProcess(request.get()), 0);
        const bool face = std::string(variant) != "cfr-noface";
        EXPECT_EQ(journalHas("alCFR_Instance_FaceInfo_Set("), face);
        EXPECT_EQ(journalHas("alCFR_Instance_Set_Working_Path(\"/sdcard/Android/data/com.tavro.camera/cache\", 256)"),
                  !face);
        EXPECT_TRUE(logged(face ? "alCFR_Instance_Set_Working_Path Invalid" : "alCFR_Instance_FaceInfo_Set Invalid"));
        android::doCfrUnregister(nullptr);
        request.reset();
    }
}

TEST_F(CfrTest, TuningFileChoiceAndSize) {
    struct Case {
        const char* sensor;
        size_t own;      // bytes of CFR_<sensor>.bin, 0: none
        size_t deflt;    // bytes of the default file, 0: none
        int status;
        const char* path;
        bool emptyOwn = false;  // CFR_<sensor>.bin present with no bytes
    };
    const Case cases[] = {
        {"imx766", 8128, 0, 0, "/odm/etc/camera/cfr_bin/CFR_imx766.bin"},
        {"imx766", 8129, 0, -2, "/odm/etc/camera/cfr_bin/CFR_imx766.bin"},
        {"imx766", 0, 100, 0, "/odm/etc/camera/cfr_bin/CFR_Tavro_QK482_UW_snapshot.bin"},
        {"", 0, 100, 0, "/odm/etc/camera/cfr_bin/CFR_Tavro_QK482_UW_snapshot.bin"},
        {"imx766", 0, 0, -1, "/odm/etc/camera/cfr_bin/CFR_Tavro_QK482_UW_snapshot.bin"},
        {"../../../data/x", 0, 100, 0, "/odm/etc/camera/cfr_bin/CFR_Tavro_QK482_UW_snapshot.bin"},
        {"imx766", 0, 100, -2, "/odm/etc/camera/cfr_bin/CFR_imx766.bin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensor) + " " + std::to_string(c.own));
        newRoot();
        if (c.own != 0 || c.emptyOwn) tuning(c.sensor, c.own);
        if (c.deflt != 0) tuning("", c.deflt, "CFR_Tavro_QK482_UW_snapshot.bin");
        std::string empty = root->root() + "/odm/etc/camera/cfr_bin/CFR_.bin";
        android::VcfrEngine engine{};
        android::cfr::selectLib(&engine);
        std::strncpy(engine.sensorName, c.sensor, sizeof(engine.sensorName) - 1);
        lines.clear();
        EXPECT_EQ(android::cfr::loadTuningFile(&engine), c.status);
        EXPECT_EQ(engine.pCFRTuningData != nullptr, c.status == 0);
        if (c.status == -2)
            EXPECT_TRUE(logged(std::string("Error: Altek CFR tuning file size ") + std::to_string(c.own) +
                               " is greater than allowed size 8128"));
        if (c.status == -1) EXPECT_TRUE(logged(std::string("Error: Altek CFR tuning file not found. Path:") + c.path));
        if (c.status == 0) EXPECT_TRUE(logged("Altek CFR tuning file loaded successfully."));
        if (c.sensor[0] == '\0') EXPECT_TRUE(logged("Altek CFR tuning file Path:/odm/etc/camera/cfr_bin/CFR_.bin"));
        if (c.sensor[0] == '.') EXPECT_TRUE(logged("sensor name ../../../data/x refused for the tuning path"));
        if (c.deflt != 0 && c.own == 0 && !c.emptyOwn) EXPECT_TRUE(logged(std::string("CFR tuning file not found, use default. Path:") + c.path));
        if (engine.pCFRTuningData != nullptr) DIZMemTrace::Native::free(engine.pCFRTuningData, "test", 0);
    }
}

TEST_F(CfrTest, LibraryRowIsAlwaysTheAltekOne) {
    struct Case {
        bool enabled;
        const char* select;
        bool mismatch;
    };
    const Case cases[] = {{true, "3", true}, {true, "0", false}, {false, "3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.select) + (c.enabled ? " enabled" : ""));
        g_PropEnableFlag = c.enabled;
        property_set("persist.camera.cfr.selectc", c.select);
        lines.clear();
        android::VcfrEngine engine{};
        android::cfr::selectLib(&engine);
        ASSERT_NE(engine.pLibInfo, nullptr);
        EXPECT_EQ(engine.pLibInfo->libId, 0);
        EXPECT_STREQ(engine.pLibInfo->pLibPath, "/odm/lib64/libalCFR.so");
        EXPECT_STREQ(engine.pLibInfo->pTuningDir, "/odm/etc/camera/cfr_bin/");
        EXPECT_EQ(loggedAt("ERROR", "lib id mismatch, id:3, CfrLibSelect:0 use default AlTek CFR"), c.mismatch ? 1u : 0u);
    }
    property_set("persist.camera.cfr.selectc", "");
    android::VcfrEngine none{};
    EXPECT_EQ(android::cfr::loadLib(&none, false), -1);
    EXPECT_EQ(loggedAt("ERROR", "invalid arguments, pLibPath is NULL"), 1u);
    DizBufferPlanes planes;
    planes.format = 32;
    android::CFRInImgInfo info{};
    EXPECT_FALSE(android::cfr::fillImage(planes, info));
    EXPECT_EQ(loggedAt("ERROR", "ERROR: Altek CFR Wrong Format: 32"), 1u);
}

TEST_F(CfrTest, InstanceLivesAcrossCapturesOfOneSizeAndSensor) {
    burst({0});
    attach();
    ASSERT_EQ(android::doCfrRegister(request.get()), 0);
    EXPECT_EQ(loggedAt("", "The CFR Lib Version: alCFR stand-in 1.0.0"), 1u);
    EXPECT_FALSE(journalHas("alCFR_Instance_Init("));
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(loggedAt("", "cfr_process E"), 1u);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[64x48]"), 1u);
    EXPECT_EQ(loggedAt("", "Load tuning data Successfully"), 1u);
    EXPECT_EQ(loggedAt("", "Initialized Altek CFR Successfully"), 1u);
    // Luma 0, 60, 120, 0, ...: the 3-tap mean inside the whole image.
    EXPECT_EQ(luma(0, 1, 5), 60);
    EXPECT_EQ(luma(0, 0, 5), 20);
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 1);
    EXPECT_EQ(journalCount("run format 0xf01"), 2);

    tuning("imx766", 64);
    request.reset();
    burst({0}, 64, 48, "imx766");
    attach();
    lines.clear();
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 2);
    EXPECT_TRUE(logged("Altek CFR tuning file Path:/odm/etc/camera/cfr_bin/CFR_imx766.bin"));
    EXPECT_TRUE(logged("The CFR Tuning Data Version:7"));

    // A new height alone, then a new width alone, re-initialises too.
    request.reset();
    burst({0}, 64, 32, "imx766");
    attach();
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 3);
    request.reset();
    burst({0}, 48, 32, "imx766");
    attach();
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 4);

    // A new size re-initialises; with the release flag every capture does.
    request.reset();
    burst({0}, 32, 16, "imx766");
    attach();
    android::cfr0::releaseInitResource() = true;
    lines.clear();
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(journalCount("alCFR_Instance_Init("), 6);
    EXPECT_EQ(loggedAt("", "Initializing Altek CFR for size[32x16]"), 2u);
    EXPECT_EQ(standin_handle_count(cfrtest::kLib), 0);
}

TEST_F(CfrTest, ProcessFailures) {
    struct Case {
        const char* name;
        bool sensor;
        const char* control;
        int status;
        const char* line;
        bool noTuning = false;
    };
    const Case cases[] = {
        {"no sensor name", false, nullptr, -1, "sensorName is null"},
        {"init fails", true, R"({"fail_init": -4})", -4, "Error: Failed to initialize Altek CFR. Error:-4 "},
        {"run fails", true, R"({"fail_process": -6})", -6, "Error: Failed to run Altek CFR. Error:-6 "},
        {"tuning version fails", true, R"({"status": {"alCFR_TuningData_VersionInfo_Get": 3}})", 3,
         "Error: Failed to get Tuning data version. Error:3 "},
        {"working path fails", true, R"({"status": {"alCFR_Instance_Set_Working_Path": 2}})", 0,
         "Error: Failed to set working path. Error: 2"},
        {"no tuning file", true, nullptr, -1, "Error: Failed to get Tuning data Error:-1 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        burst({50}, 64, 48, c.sensor ? "imx586" : nullptr);
        attach();
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        if (c.control != nullptr) root->writeControl(cfrtest::kLib, c.control);
        if (c.noTuning) ::remove((root->root() + "/odm/etc/camera/cfr_bin/CFR_imx586.bin").c_str());
        EXPECT_EQ(android::doCfrProcess(request.get()), c.status);
        EXPECT_EQ(loggedAt("", c.line), 1u) << c.line;
        EXPECT_EQ(loggedAt("ERROR", "Error: Failed to load tuning data. Error:-1 "), c.noTuning ? 1u : 0u);
        EXPECT_TRUE(logged("end! process_time:"));
        root->removeControl(cfrtest::kLib);
        android::doCfrUnregister(nullptr);
        request.reset();
    }
    // An instance without tuning data: closed, nothing runs, the step fails.
    tuning("imx586", 64);
    lines.clear();
    burst({50}, 64, 48, "imx586");
    attach();
    ASSERT_EQ(android::doCfrRegister(request.get()), 0);
    ASSERT_EQ(android::doCfrProcess(request.get()), 0);
    android::VcfrEngine* e = android::cfr0::statics().engine;
    void* tuningData = e->pCFRTuningData;
    e->pCFRTuningData = nullptr;
    const int runs = journalCount("run format"), closes = journalCount("alCFR_Instance_Close(");
    EXPECT_EQ(android::doCfrProcess(request.get()), -1);
    e->pCFRTuningData = tuningData;
    EXPECT_EQ(e->hInstance, nullptr);
    EXPECT_EQ(journalCount("alCFR_Instance_Close("), closes + 1);
    EXPECT_EQ(journalCount("run format"), runs);
    EXPECT_EQ(loggedAt("ERROR", "Error: BuildFrame or alCFR_Run pointer:" + pointerText(reinterpret_cast<void*>(e->alCFR_Instance_Run)) +
                                    " or pCFRTuningData:" + pointerText(nullptr) + " is failed/NULL"),
              1u);
    EXPECT_TRUE(logged(" err:-1"));
    android::doCfrUnregister(nullptr);
    request.reset();
    // A frame that does not lock: nothing runs, the step fails and still logs its end.
    lines.clear();
    burst({50}, 64, 48, "imx586");
    attach();
    ASSERT_EQ(android::doCfrRegister(request.get()), 0);
    void* frame = request->dizInputBuff[0].imageBuffer;
    request->dizInputBuff[0].imageBuffer = nullptr;
    EXPECT_EQ(android::doCfrProcess(request.get()), -1);
    request->dizInputBuff[0].imageBuffer = frame;
    EXPECT_TRUE(logged(" err:-1"));
    android::doCfrUnregister(nullptr);
    request.reset();
    lines.clear();
    burst({50});
    attach();
    EXPECT_EQ(android::doCfrProcess(request.get()), -1);
    EXPECT_TRUE(logged("ERROR: Altek CFR Engine handle is NULL."));
    EXPECT_EQ(android::cfrPreProcess(request.get()), -1);  // generation 1 has no engine
    EXPECT_EQ(luma(0, 0, 0), 50);
}

TEST_F(CfrTest, FacesHandedToTheEngine) {
    struct Case {
        const char* name;
        bool platform;
        bool capture;
        std::vector<std::string> journal;  // empty: no face call
        const char* control = nullptr;
        const char* line = nullptr;  // the line of the face call
        int fdW = 32, fdH = 24;      // face-detection frame of the platform faces
    };
    const Case cases[] = {
        {"twelve platform faces, scaled by 2", true, false, {"faces 10", "face 0 8,20,30,40", "face 9 26,20,30,40"},
         nullptr, "run Altek set faceinfo Successfully"},
        // Both directions take the larger of the two scales.
        {"width scale 2 over height scale 1", true, false, {"faces 10", "face 0 8,20,30,40", "face 9 26,20,30,40"},
         nullptr, "run Altek set faceinfo Successfully", 32, 48},
        {"height scale 4 over width scale 1", true, false, {"faces 10", "face 0 16,40,60,80", "face 9 52,40,60,80"},
         nullptr, "run Altek set faceinfo Successfully", 64, 12},
        {"capture faces replace them unscaled", true, true, {"faces 10", "face 0 104,10,15,20", "face 9 113,10,15,20"},
         nullptr, "run Altek set faceinfo Successfully"},
        {"no face tags", false, false, {}},
        {"face call fails", true, false, {"alCFR_Instance_FaceInfo_Set("}, R"({"status": {"alCFR_Instance_FaceInfo_Set": 4}})",
         "Error: set faceinfo return 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        burst({50}, 64, 48);
        if (c.platform) faces("com.tavro.PlatformFaceROIInfoDIZ", 12, 4, 10, 15, 20, c.fdW, c.fdH);
        if (c.capture) faces("com.tavro.diz.capture.HalInputFaceROI", 12, 4, 10, 15, 20, 32, 24);
        attach();
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        if (c.control != nullptr) root->writeControl(cfrtest::kLib, c.control);
        standin_journal_clear(cfrtest::kLib);
        lines.clear();
        EXPECT_EQ(android::doCfrProcess(request.get()), 0);
        EXPECT_EQ(journalHas("alCFR_Instance_FaceInfo_Set("), !c.journal.empty());
        for (const std::string& l : c.journal) EXPECT_TRUE(journalHas(l)) << l;
        EXPECT_EQ(loggedAt("INFO", "run Altek set faceinfo Successfully") + loggedAt("INFO", "Error: set faceinfo return 4"),
                  c.line != nullptr ? 1u : 0u);
        if (c.line != nullptr) EXPECT_EQ(loggedAt("INFO", c.line), 1u) << c.line;
        EXPECT_EQ(loggedAt("", "get tag, left: 104, top: 10, width: 15, height: 20"), c.capture ? 1u : 0u);
        root->removeControl(cfrtest::kLib);
        android::doCfrUnregister(nullptr);
        request.reset();
    }
}

// The platform faces come from a whole record only; without one the faces are left as they were
// and the caller is told so.
TEST_F(CfrTest, PlatformFacesOnlyFromAWholeRecord) {
    struct Case {
        const char* name;
        int bytes;  // -1: no tag; 0: the whole record
    };
    for (const Case& c : {Case{"no tag", -1}, Case{"short tag", 12}, Case{"whole record", 0}}) {
        SCOPED_TRACE(c.name);
        burst({50});
        faces("com.tavro.diz.capture.HalInputFaceROI", 3, 4, 10, 15, 20, 64, 48);
        if (c.bytes == 0) faces("com.tavro.PlatformFaceROIInfoDIZ", 3, 4, 10, 15, 20, 64, 48);
        const std::vector<uint8_t> part(size_t(c.bytes > 0 ? c.bytes : 0), 3);
        if (c.bytes > 0)
            android::DIZMetadata::setMetadata(meta, tags, "com.tavro.PlatformFaceROIInfoDIZ", part.data(), c.bytes);
        attach();
        android::VcfrEngine engine{};
        engine.imgWidth = 64;
        engine.imgHeight = 48;
        android::alCFR_FACE_T out{};
        out.m_dFaceInfoCount = 7;
        bool valid = false;
        const bool taken = c.bytes == 0;
        EXPECT_EQ(android::cfr::platformFaces(request.get(), &engine, out, &valid), taken);
        EXPECT_EQ(out.m_dFaceInfoCount, taken ? 3 : 7);
        EXPECT_EQ(valid, taken);
        request.reset();
    }
}

// The crop window of the capture, halved about the centre for in-sensor zoom modes.
TEST_F(CfrTest, ZoomWindowForInSensorZoom) {
    struct Case {
        int mode;
        const char* window;
        const char* control;
        const char* line;
    };
    const Case cases[] = {{4, "zoom 1500,1125,1000,750 of 4000x3000", nullptr, "run Altek set zoominfo Successfully"},
                          {2, "zoom 1000,750,2000,1500 of 4000x3000", nullptr, "run Altek set zoominfo Successfully"},
                          {4, nullptr, R"({"status": {"alCFR_Instance_ZoomInfo_Set": 9}})", "Error: set zoominfo return 9"}};
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx586": {"CFR_IZOOM_REGION_SET": 1}}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        burst({50}, 4000, 3000);
        cropRegion(2000, 1500, 4000, 3000);
        attach();
        request->staticMetadata = allocate_camera_metadata(4, 64);
        const int32_t active[4] = {0, 0, 8000, 6000};
        android::DIZMetadata::setMetadata(request->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
        request->pParamsHolder->setValue("previewdecision_sensor_mode", std::to_string(c.mode));
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        if (c.control != nullptr) root->writeControl(cfrtest::kLib, c.control);
        standin_journal_clear(cfrtest::kLib);
        lines.clear();
        EXPECT_EQ(android::doCfrProcess(request.get()), 0);
        if (c.window != nullptr) EXPECT_TRUE(journalHas(c.window));
        EXPECT_EQ(loggedAt("", c.line), 1u) << c.line;
        // The crop region scaled from the 8000x6000 array to the 4000x3000 image.
        EXPECT_EQ(loggedAt("", "set zoom info with crop region (1000, 750, 2000, 1500)"), 1u);
        EXPECT_EQ(loggedAt("", "reset zoominfo for izoom"), c.mode == 4 ? 1u : 0u);
        root->removeControl(cfrtest::kLib);
        free_camera_metadata(request->staticMetadata);
        request->staticMetadata = nullptr;
        android::doCfrUnregister(nullptr);
        request.reset();
    }
}

TEST_F(CfrTest, RegisterReadsTheJsonValues) {
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.superphoto": [1, 2, 3, 120, 130],
        "com.tavro.diz.OffIzoomCropRegion": 0, "com.tavro.diz.cfr.release.resource": 1}})");
    burst({50});
    attach();
    {
        // The library is bound inside its own trace section.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        const int status = android::doCfrRegister(request.get());
        g_dizInterfaceLogInfo.traceSwitch = 0;
        ASSERT_EQ(status, 0);
        EXPECT_NE(trace.sections().find("dlopen pLibPath,)"), std::string::npos) << trace.sections();
    }
    EXPECT_EQ(android::cfr0::superPhotoParams()[3], 120);
    EXPECT_EQ(android::cfr0::superPhotoParams()[4], 130);
    EXPECT_EQ(android::cfr0::superPhotoParams()[5], 150);
    EXPECT_FALSE(android::cfr0::izoomCropRegion());
    EXPECT_TRUE(android::cfr0::releaseInitResource());
    // Five values replace the first five; the others keep their defaults.
    for (const char* line : {"estimateTime:1, 2 3, gainThreshold:120 130", "Zoom Level Type0:150 300 600, Type1:150 250 350 600",
                             "AISR override: luminanceNoiseReduction:0, sharpen:0, movingObjectNoiseRemoval:2, "
                             "preSharpenStrength:0, effectiveFrames:6, baseFrame:-1, numberOfNLMNeighbors:25, "
                             "inputSharpnessThreshold:20, saveMotionFilteringMask:1, EstimateRuntimeMem:-1",
                             "superphoto diz IzoomCropRegion:0", "diz release cfr InitResource:1"})
        EXPECT_EQ(loggedAt("INFO", line, "ALGO_CFR"), 1u) << line;

    // Without the keys the values stay and only the missing tuning is reported.
    android::doCfrUnregister(nullptr);
    DIZJsonParser::clearJsonValues();
    lines.clear();
    ASSERT_EQ(android::doCfrRegister(request.get()), 0);
    EXPECT_EQ(loggedAt("ERROR", "get com.tavro.diz.params.superphoto failed", "ALGO_SUPERPHOTO"), 1u);
    EXPECT_FALSE(logged("superphoto diz IzoomCropRegion:"));
    EXPECT_FALSE(logged("diz release cfr InitResource:"));
    EXPECT_EQ(android::cfr0::superPhotoParams()[3], 120);
    EXPECT_FALSE(android::cfr0::izoomCropRegion());
    EXPECT_TRUE(android::cfr0::releaseInitResource());
}

TEST_F(CfrTest, ParameterDumpOnlyAfterASuccessfulRun) {
    g_PropEnableFlag = true;
    property_set("persist.camera.cfr.debug", "1");
    auto dumps = [&] {
        int n = 0;
        if (DIR* d = ::opendir((root->root() + "/data/vendor/camera_dump").c_str())) {
            while (dirent* e = readdir(d)) n += std::string(e->d_name).find("_cfr_v0_para_output.txt") != std::string::npos;
            closedir(d);
        }
        return n;
    };
    mkdirs(root->root() + "/data/vendor/camera_dump");
    burst({50});
    faces("com.tavro.PlatformFaceROIInfoDIZ", 1, 4, 10, 15, 20, 64, 48);
    attach();
    ASSERT_EQ(android::doCfrRegister(request.get()), 0);
    root->writeControl(cfrtest::kLib, R"({"fail_process": -6})");
    EXPECT_EQ(android::doCfrProcess(request.get()), -6);
    EXPECT_EQ(dumps(), 0);
    root->removeControl(cfrtest::kLib);
    EXPECT_EQ(android::doCfrProcess(request.get()), 0);
    EXPECT_EQ(dumps(), 1);
    property_set("persist.camera.cfr.debug", "");
    // The face window the engine was handed, field by field.
    std::string text;
    if (DIR* d = ::opendir((root->root() + "/data/vendor/camera_dump").c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.find("_cfr_v0_para_output.txt") == std::string::npos) continue;
            std::ifstream f(root->root() + "/data/vendor/camera_dump/" + n);
            std::stringstream ss;
            ss << f.rdbuf();
            text = ss.str();
        }
        closedir(d);
    }
    EXPECT_NE(text.find("m_dFaceInfoCount:1,\nm_tFaceInfoWOI[0].m_wLeft:4,\nm_tFaceInfoWOI[0].m_wTop:10,\n"
                        "m_tFaceInfoWOI[0].m_wWidth:15,\nm_tFaceInfoWOI[0].m_wHeight:20,\n"),
              std::string::npos)
        << text;
    // Only the windows the count holds.
    EXPECT_EQ(text.find("m_tFaceInfoWOI[1]"), std::string::npos) << text;
}

// With debug properties on, the drawing switch outlines each face window in white on plane 0;
// unset, or with debug properties off, it is 0.
TEST_F(CfrTest, DrawingSwitchOutlinesTheFaces) {
    struct Case {
        bool enabled;
        const char* value;
        bool drawing;
    };
    for (const Case& c : {Case{true, "0", false}, Case{true, "1", true}, Case{true, "", false}, Case{false, "1", false}}) {
        SCOPED_TRACE(std::string(c.value) + (c.enabled ? " enabled" : ""));
        const bool drawing = c.drawing;
        g_PropEnableFlag = c.enabled;
        property_set("vendor.tavro.cfr.roi.drawing", c.value);
        burst({50}, 64, 48);
        faces("com.tavro.PlatformFaceROIInfoDIZ", 1, 4, 10, 15, 20, 64, 48);
        attach();
        ASSERT_EQ(android::doCfrRegister(request.get()), 0);
        EXPECT_EQ(android::doCfrProcess(request.get()), 0);
        // The outline is drawn before the engine runs, so the engine's output shows it: the top row
        // over columns 4 to 18, the bottom row 30, columns 4 and 19 between; far away the grey stays.
        for (const std::pair<int, int>& at : std::vector<std::pair<int, int>>{{4, 10}, {18, 10}, {10, 30}, {4, 20}, {19, 29}})
            EXPECT_EQ(luma(0, at.first, at.second) != 50, drawing) << at.first << "," << at.second;
        EXPECT_EQ(luma(0, 40, 40), 50);
        property_set("vendor.tavro.cfr.roi.drawing", "");
        g_PropEnableFlag = false;
        android::doCfrUnregister(nullptr);
        request.reset();
    }
}

TEST_F(CfrTest, GetInfoAndUnregisterWithoutRegister) {
    EXPECT_EQ(android::doCfrUnregister(nullptr), 0);
    EXPECT_EQ(android::doCfrUnregisterV1(nullptr), 0);
    EXPECT_EQ(loggedAt("INFO", "cfrUnregister end! param:" + pointerText(nullptr)), 2u);
    android::AlgoInfoData info;
    EXPECT_EQ(android::doCfrGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 125);
    EXPECT_EQ(info.runTimeMemSize, 160);
    android::cfr1::statics().lastProcessUs = 1'999'999;
    EXPECT_EQ(android::doCfrGetInfoV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, (250 + 1999) / 2);
    EXPECT_EQ(android::doCfrGetInfo(nullptr), 0);
}

}  // namespace
