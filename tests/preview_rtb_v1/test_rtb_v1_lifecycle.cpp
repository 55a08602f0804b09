// The generation-1 node's library binding, tuning, init steps and release: the node's own table
// and instance, the fixed-length tuning groups, each init step's failure and what uninit frees.
#include <cstdio>
#include <new>

#include "AllocFault.h"
#include "RtbV1Fixture.h"
#include "TraceCounters.h"

namespace {

using android::APSRTBNodeV1;

class RtbV1Lifecycle : public RtbV1Test {};

std::string hexOf(const std::vector<int32_t>& v) {
    std::string out;
    const auto* b = reinterpret_cast<const uint8_t*>(v.data());
    for (size_t i = 0; i < v.size() * 4; ++i) {
        char t[3];
        std::snprintf(t, sizeof(t), "%02x", b[i]);
        out += t;
    }
    return out;
}

TEST_F(RtbV1Lifecycle, InitBindsTheNodesOwnInstanceAndUninitReleasesIt) {
    APSRTBNodeV1* node = make();
    RtbFrame frame(0, 80, 48);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbInitialized, 1u);
    ASSERT_NE(node->m_funcTable, nullptr);
    EXPECT_NE(node->m_algoHandle, nullptr);
    // Nothing of the class statics generation 0 shares with the capture side.
    EXPECT_EQ(android::APSRTBNode::m_funcRTBHandle, nullptr);
    EXPECT_EQ(android::APSRTBNode::m_algoHandle, nullptr);
    EXPECT_EQ(standin_handle_count(kRtbLib), 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbInitialize(ptr, 1)"), 1u);
    EXPECT_EQ(journalWith("calibration type "), std::vector<std::string>{"calibration type 0"});
    // Headerless calibration: the camera sizes are tuning entries 16 to 19 of the group.
    EXPECT_EQ(journalWith("record camera_image_info"),
              std::vector<std::string>{"record camera_image_info 16 " + hexOf({0, 0, 0, 0})});
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetInputRotation(ptr, 0)"), 1u);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "DIZ RTB select: /odm/lib64/libarcsoft_dualcam_bokeh_api.so, m_bokehSelect:0"));
    EXPECT_TRUE(has(lines, "rtb init rc = 0"));
    // The set-up opens with "E" and closes with "X", just before the init result.
    const auto at = [&](const char* text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "E"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X"), 1);
    EXPECT_LT(at("E"), at("DIZ RTB select: /odm/lib64/libarcsoft_dualcam_bokeh_api.so, m_bokehSelect:0"));
    EXPECT_EQ(at("X") + 1, at("rtb init rc = 0"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("default pCalibdata, errY:", 0) == 0; }));
    // The host's preview pitch: 64-aligned rows and row counts.
    EXPECT_TRUE(has(lines, "DIZ RTB streamInfo width: 80, height: 48, stride: 128, scanline: 64"));
    // The library's version text lies at byte 512 of its record, the build date at byte 256.
    EXPECT_TRUE(has(lines, "RTB version:ArcSoft dual-camera bokeh stand-in 1.0.0 BuildDate:2026-12-29"));
    node->doUninit(&frame.data);
    EXPECT_EQ(messages(), (std::vector<std::string>{"DIZ RTB DeInit E", "DIZ RTB DeInit X"}));
    EXPECT_EQ(node->m_funcTable, nullptr);
    EXPECT_EQ(node->m_algoHandle, nullptr);
    EXPECT_EQ(standin_handle_count(kRtbLib), 0);
    // Uninit again without a record: nothing left to release, only the record is missed.
    EXPECT_EQ(node->doUninit(nullptr), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"input param is NULL"});
    EXPECT_EQ(APSRTBNodeV1::rtbQuickProcess(nullptr, nullptr, 0, nullptr), -1);
}

// The release step gives 0 whether the library takes its instance back or refuses it.
TEST_F(RtbV1Lifecycle, ReleaseStepGivesZeroEvenWhenRefused) {
    for (const bool refused : {false, true}) {
        APSRTBNodeV1* node = started();
        if (refused) root->writeControl(kRtbLib, R"({"status": {"rtbdeInitialize": 9}})");
        EXPECT_EQ(node->doRTBDeInit(), 0) << refused;
        EXPECT_EQ(node->m_algoHandle, nullptr) << refused;
        EXPECT_EQ(standin_handles_release(kRtbLib), refused ? 1 : 0) << refused;
        root->clearControls();
        release();
    }
}

TEST_F(RtbV1Lifecycle, RefusedReleaseIsLoggedAndTheLibraryStillCloses) {
    APSRTBNodeV1* node = started();
    root->writeControl(kRtbLib, R"({"status": {"rtbdeInitialize": 9}})");
    messages();
    RtbFrame frame(1);
    EXPECT_EQ(node->doUninit(&frame.data), 0);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"DIZ RTB DeInit E", "RTB algo init failed!! rc = 9", "DIZ RTB DeInit X"}));
    EXPECT_EQ(node->m_algoHandle, nullptr);
    EXPECT_EQ(node->m_funcTable, nullptr);
    EXPECT_EQ(node->m_rtbInitialized, 0u);
    EXPECT_EQ(standin_handles_release(kRtbLib), 1);
    root->clearControls();
}

// The enable switch, a missing init frame, the cleared record, the mode flag, the blur-table
// selector, the picture size and the base release.
TEST_F(RtbV1Lifecycle, EnableInitInputsAndTheBaseRelease) {
    APSRTBNodeV1* node = make();
    RtbFrame absent(1), two(2);
    two.setParam("rtb_enable", "2");
    EXPECT_TRUE(node->getEnable(nullptr));
    EXPECT_TRUE(node->getEnable(&absent.data));  // "rtb_enable" defaults to 1
    EXPECT_FALSE(node->getEnable(&two.data));
    messages();
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_TRUE(has(messages(), "input param is NULL"));

    // Tuning entry 20 at 1 turns the mode flag to 0; the record starts cleared.
    std::vector<int32_t> t(326, 0);
    t[20] = 1;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
    node->m_paramsV1.blurIntensity = 9;
    node->m_bokehSelect = 2;  // kept without the property
    RtbFrame init(0);
    init.setTag(-1, "com.tavro.bokeh.picture.size", std::vector<int32_t>{640});  // one value: no size
    std::vector<uint8_t> calib(3102);
    for (size_t i = 0; i < calib.size(); ++i) calib[i] = uint8_t(i);
    init.setTag(-1, "com.tavro.tele.calibration", calib);  // the calibration of that mode
    ASSERT_EQ(node->doInit(&init.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbInitialize(ptr, 0)"), 1u);
    EXPECT_EQ(node->m_paramsV1.blurIntensity, 0);
    EXPECT_EQ(node->m_bokehSelect, 2u);
    EXPECT_EQ(node->m_pictureSize[0], 0);
    const int uninits = android::DIZAlgoNode::baseUninits();
    node->doUninit(&init.data);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);

    loadRtbTuning();
    dizandroid::setProperty("persist.camera.bokeh.selectp", "0");
    RtbFrame sized(0);
    sized.setTag(-1, "com.tavro.bokeh.picture.size", std::vector<int32_t>{640, 480});
    ASSERT_EQ(node->doInit(&sized.data), 0);
    EXPECT_EQ(node->m_bokehSelect, 0u);
    EXPECT_EQ(node->m_pictureSize[0], 640);
    EXPECT_EQ(node->m_pictureSize[1], 480);
}

// A node the host releases without its uninit still releases its instance and library.
TEST_F(RtbV1Lifecycle, ReleaseWithoutUninitReleasesTheInstance) {
    APSRTBNodeV1* node = started();
    nodes.clear();
    android::releaseAlgoNode(node);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdeInitialize("), 1u);
    EXPECT_EQ(standin_handle_count(kRtbLib), 0);
}

TEST_F(RtbV1Lifecycle, TwoNodesHoldAnInstanceEach) {
    APSRTBNodeV1* first = started();
    APSRTBNodeV1* second = started();
    EXPECT_EQ(standin_handle_count(kRtbLib), 2);
    EXPECT_NE(first->m_algoHandle, second->m_algoHandle);
    RtbFrame frame(0);
    first->doUninit(&frame.data);
    EXPECT_EQ(standin_handle_count(kRtbLib), 1);
    EXPECT_NE(second->m_algoHandle, nullptr);
}

TEST_F(RtbV1Lifecycle, LibraryVariantsAndFailures) {
    struct Case {
        const char* variant;  // "" removed; "staged" the 27-entry edition
        int rc;
        const char* level;  // of the line
        const char* line;
    } const cases[] = {
        {"rtb-noinit", -22, "ERROR", "loadlibrary: find rtbInitialize error"},
        {"rtb-noversion", -22, "ERROR", "loadlibrary: find rtbGetVersion error"},
        {"rtb-nologlevel", -22, "ERROR", "loadlibrary: find rtbSetLogLevel error"},
        {"rtb-nocalib", -22, "ERROR", "loadlibrary: find rtbSetCalibData error"},
        {"rtb-noimageinfo", -22, "ERROR", "loadlibrary: find rtbSetCameraImageInfo error"},
        {"rtb-norotation", -22, "ERROR", "loadlibrary: find rtbSetInputRotation error"},
        {"rtb-tsonly", -22, "ERROR", "loadlibrary: find rtbdvAridoEffect error"},
        {"rtb-nodeinit", -22, "ERROR", "loadlibrary: find rtbdeInitialize error"},
        {"rtb-v1-noreset", -22, "ERROR", "loadlibrary: find rtbRest error"},
        {"staged", -22, "ERROR", "loadlibrary: find rtbRest error"},
        {"rtb-v1-nosat", 0, "ERROR", "loadlibrary: find rtbSetBackgroundSaturation error"},
        {"rtb-v1-nogetcalib", 0, "INFO", "loadlibrary:  can't find rtbGetCalibData"},
        {"", -22, "ERROR", "LoadLibrary failed, rc = -22"},
        {"no-table", -22, "ERROR", "LoadLibrary failed, rc = -22"},  // the entry table cannot be allocated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const std::string v = c.variant;
        if (v == "no-table" && !allocfault::available()) continue;
        if (v.empty())
            root->removeLibrary(kRtbFile);
        else if (v == "staged")
            root->restore(kRtbFile);
        else
            root->useVariant(v, kRtbFile);
        APSRTBNodeV1* node = make();
        RtbFrame frame(0);
        if (v == "no-table") allocfault::atSize(sizeof(android::RTBFuncTableV1), [] { throw std::bad_alloc(); });
        EXPECT_EQ(node->doInit(&frame.data), c.rc);
        allocfault::atSize(0, nullptr);
        const std::vector<LogLine> raw = log.take();
        std::vector<std::string> lines;
        for (const LogLine& l : raw) lines.push_back(NodeLogSwitch::message(l.text));
        EXPECT_TRUE(has(NodeLogSwitch::messages(raw, c.level, "ALGO_RTB"), c.line));
        if (v.empty()) {
            // The missing file is named, and the loader's own message follows.
            const std::string head = "dlopen /odm/lib64/libarcsoft_dualcam_bokeh_api.so failed!!! dlerror:";
            size_t named = 0;
            for (const std::string& l : NodeLogSwitch::messages(raw, "ERROR", "ALGO_RTB"))
                if (l.rfind(head, 0) == 0 && l.size() > head.size()) ++named;
            EXPECT_EQ(named, 1u);
        }
        if (c.rc != 0 && std::string(c.line).rfind("loadlibrary:", 0) == 0) {
            // A required entry ends the binding: nothing is looked up after it.
            std::string last;
            for (const std::string& l : lines)
                if (l.rfind("loadlibrary:", 0) == 0) last = l;
            EXPECT_EQ(last, c.line);
        }
        // A failed load keeps neither the library nor its table.
        EXPECT_EQ(node->m_funcTable != nullptr, c.rc == 0);
        EXPECT_EQ(standin_handle_count(kRtbLib), c.rc == 0 ? 1 : 0);
        RtbFrame next(1);
        EXPECT_EQ(node->doProcess(&next.data), 0);
        if (c.rc != 0) {
            EXPECT_EQ(next.luma(-1), next.luma(0));
        } else {
            // The effect runs; the saturation call only where its entry is bound.
            EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 1u);
            EXPECT_EQ(journalWith("saturation ").empty(), std::string(c.variant) == "rtb-v1-nosat");
        }
        release();
        root->useVariant("rtb-v1", kRtbFile);
        standin_journal_clear(kRtbLib);
    }
}

TEST_F(RtbV1Lifecycle, InitStepFailuresReturnTheirResultAndUninitReleasesTheInstance) {
    struct Case {
        const char* control;
        bool calibration;
        int rc;
        bool initialised;
        const char* line;
        bool hwDepth = false;  // the platform's depth tag: no calibration needed
    } const cases[] = {
        {R"({"fail_init": -3})", true, -3, false, "algo init failed, m_algoHandle: (nil), rc = -3"},
        // A library that answers 0 without an instance has failed all the same.
        {R"({"init_no_handle": 1})", true, -1, false, "algo init failed, m_algoHandle: (nil), rc = 0"},
        {R"({"status": {"rtbSetLogLevel": 5}})", true, 5, false, "bokehSetLogLevel failed, rc = 5"},
        {"{}", false, -1, false, "getCalibData failed, rc = -1"},
        {R"({"status": {"rtbSetCalibData": 4}})", true, -1, false, "algo set calibration failed, rc = 4"},
        // Refused camera information: returned, yet the node runs.
        {R"({"status": {"rtbSetCameraImageInfo": 6}})", true, 6, true, "rtbSetCameraImageInfo failed, rc = 6"},
        {R"({"status": {"rtbSetCameraImageInfo": 1}})", true, 1, true, "rtbSetCameraImageInfo failed, rc = 1"},
        {R"({"status": {"rtbSetInputRotation": 7}})", true, 0, true, "rtbSetInputRotation failed, rc = 7"},
        {"{}", false, 0, true, "MTK hw-depth support", true},
    };
    android::DIZVendorTags::registerTag("com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", TYPE_INT32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        standin_journal_clear(kRtbLib);
        root->writeControl(kRtbLib, c.control);
        APSRTBNodeV1* node = make();
        RtbFrame frame(0, 64, 48, false, c.calibration);
        if (c.hwDepth)
            frame.setTag(-1, "com.mediatek.vsdoffeature.vsdofFeatureSupportedDepthMapSizes", std::vector<int32_t>{240, 180});
        EXPECT_EQ(node->doInit(&frame.data), c.rc);
        EXPECT_EQ(node->m_rtbInitialized, c.initialised ? 1u : 0u);
        const std::vector<std::string> lines = messages();
        EXPECT_TRUE(has(lines, c.line));
        // Only a refused camera information logs its failure.
        const bool imageInfoRefused = std::string(c.line).rfind("rtbSetCameraImageInfo failed", 0) == 0;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("rtbSetCameraImageInfo failed", 0) == 0; }),
                  imageInfoRefused ? 1 : 0);
        // Uninit releases an instance the init made, and calls for none when there is none.
        const bool instance = node->m_algoHandle != nullptr;
        node->doUninit(&frame.data);
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdeInitialize("), instance ? 1u : 0u);
        EXPECT_EQ(standin_handle_count(kRtbLib), 0);
        EXPECT_EQ(node->m_funcTable, nullptr);
        release();
        root->clearControls();
    }
}

TEST_F(RtbV1Lifecycle, TuningGroupsAndBuiltInValues) {
    struct Case {
        const char* name;
        size_t length;  // 0: no key
        int camera;
        const char* mode;
        int32_t rotation, distanceFar, distanceNear, isoHigh;
        float coveredLux;
        bool jsonFailed;
        const char* params;      // entries 0 to 5 and 10 to 20
        const char* thresholds;  // entries 6 to 9, slope and intercept
        const char* focus;
        int32_t flagB, valueA, valueB, calibType;  // flag A is 1 in every row
    } const cases[] = {
        {"no key, rear", 0, 0, nullptr, 0, 200, 10, 6000, 1.5f, true,
         "0, 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 2816, 2112, 0",
         "200, 10. rtbLowLightTriggerIso: 6000, 5600. m_blurSlope: 100. m_blurIntercept: 0",
         "76. focusDistanceThresholdRisingFace:80", 1, 2, 6, 1},
        {"325 values", 325, 0, nullptr, 0, 200, 10, 6000, 1.5f, true,
         "0, 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 2816, 2112, 0",
         "200, 10. rtbLowLightTriggerIso: 6000, 5600. m_blurSlope: 100. m_blurIntercept: 0",
         "76. focusDistanceThresholdRisingFace:80", 1, 2, 6, 1},
        {"327 values", 327, 0, nullptr, 0, 200, 10, 6000, 1.5f, true,
         "0, 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 2816, 2112, 0",
         "200, 10. rtbLowLightTriggerIso: 6000, 5600. m_blurSlope: 100. m_blurIntercept: 0",
         "76. focusDistanceThresholdRisingFace:80", 1, 2, 6, 1},
        {"no key, 2x", 0, 0, "32784", 0, 400, 30, 6000, 1.5f, true,
         "0, 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 4000, 3000, 0",
         "400, 30. rtbLowLightTriggerIso: 6000, 5600. m_blurSlope: 100. m_blurIntercept: 0",
         "76. focusDistanceThresholdRisingFace:80", 1, 2, 6, 1},
        {"326 rear", 326, 0, nullptr, 1, 7, 8, 9, 0.5f, false,
         "1, 2, 0, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0",
         "7, 8. rtbLowLightTriggerIso: 9, 10. m_blurSlope: 68. m_blurIntercept: 69",
         "66. focusDistanceThresholdRisingFace:67", 0, 4, 5, 0},
        {"326 2x", 326, 0, "32784", 43, 49, 50, 51, 0.5f, false,
         "43, 44, 45, 46, 47, 48, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0",
         "49, 50. rtbLowLightTriggerIso: 51, 52. m_blurSlope: 68. m_blurIntercept: 69",
         "66. focusDistanceThresholdRisingFace:67", 1, 46, 47, 0},
        {"no key, front", 0, 1, nullptr, 270, 200, 10, 6000, 1.5f, true,
         "270, 1, 1, 2, 6, 12, 1440, 1080, 0, 2, 0, 2, 3280, 2464, 2304, 1728, 0",
         "200, 10. rtbLowLightTriggerIso: 6000, 5600. m_blurSlope: 100. m_blurIntercept: 0",
         "76. focusDistanceThresholdRisingFace:80", 1, 2, 6, 1},
        {"326 front", 326, 1, nullptr, 22, 28, 29, 30, 0.5f, false,
         "22, 23, 24, 25, 26, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 0",
         "28, 29. rtbLowLightTriggerIso: 30, 31. m_blurSlope: 68. m_blurIntercept: 69",
         "66. focusDistanceThresholdRisingFace:67", 1, 25, 26, 0},
        // The 2x mode wins over the front camera.
        {"326 2x, front", 326, 1, "32784", 43, 49, 50, 51, 0.5f, false,
         "43, 44, 45, 46, 47, 48, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0",
         "49, 50. rtbLowLightTriggerIso: 51, 52. m_blurSlope: 68. m_blurIntercept: 69",
         "66. focusDistanceThresholdRisingFace:67", 1, 46, 47, 0},
    };
    // The front camera opens its own file: the same 14-entry edition stands in for it.
    const std::string front = "libarcsoft_dualcam_bokeh_frt_api.so";
    ::remove(root->lib64(front).c_str());
    ASSERT_EQ(::symlink((std::string(QUORVEL_BINARY_DIR) + "/standin-variants/rtb-v1/odm/lib64/" + kRtbFile).c_str(),
                        root->lib64(front).c_str()),
              0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.length != 0) {
            // Entry i holds i + 1; entry 64 (calibration type) 0 and entry 63 is 50.
            std::vector<int32_t> t(c.length);
            for (size_t i = 0; i < t.size(); ++i) t[i] = int32_t(i + 1);
            t[63] = 50;
            t[64] = 0;
            t[62] = 0;  // the 2x group's mode word
            t[41] = 0;  // the front group's
            t[20] = 0;
            t[2] = 0;  // the rear group's flag B
            DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
        }
        APSRTBNodeV1* node = make();
        RtbFrame frame(0);
        frame.data.cameraId = c.camera;
        if (c.mode != nullptr) frame.setParam("operation_mode", c.mode);
        standin_journal_clear(kRtbLib);
        node->doInit(&frame.data);
        EXPECT_EQ(android::g_rtbParamsV1[0], c.rotation);
        EXPECT_EQ(node->rtbDistanceThres[0], c.distanceFar);
        EXPECT_EQ(node->rtbDistanceThres[1], c.distanceNear);
        EXPECT_EQ(node->rtbLowLightTriggerIso[0], c.isoHigh);
        EXPECT_FLOAT_EQ(node->m_coveredLuxThresh, c.coveredLux);
        EXPECT_EQ(node->m_paramsV1.flagA, 1);
        EXPECT_EQ(node->m_paramsV1.flagB, c.flagB);
        EXPECT_EQ(node->m_paramsV1.valueA, c.valueA);
        EXPECT_EQ(node->m_paramsV1.valueB, c.valueB);
        EXPECT_EQ(journalWith("calibration type "),
                  std::vector<std::string>{"calibration type " + std::to_string(c.calibType)});
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbSetInputRotation(ptr, " + std::to_string(c.rotation) + ")"), 1u);
        const auto lines = messages();
        EXPECT_EQ(has(lines, "rtb json para get failed !!!"), c.jsonFailed);
        EXPECT_TRUE(has(lines, std::string("rtbParams: ") + c.params));
        EXPECT_TRUE(has(lines, std::string("rtbDistanceThres: ") + c.thresholds));
        EXPECT_TRUE(has(lines, std::string("focusDistanceThresholdFallingFace:") + c.focus));
        EXPECT_TRUE(has(lines, "DIZ RTB select: /odm/lib64/" + (c.camera == 1 ? front : std::string(kRtbFile)) +
                                   ", m_bokehSelect:0"));
        release();
    }
    root->restore(front);
}

TEST_F(RtbV1Lifecycle, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    APSRTBNodeV1* node = make();
    RtbFrame init(0, 80, 48);
    {
        TraceCounters trace;
        ASSERT_EQ(node->doInit(&init.data), 0);
        // The load drops any earlier table first.
        EXPECT_EQ(trace.sections(), "DIZ RTBV1 doInit,doUnloadLibrary,),)");
    }
    std::vector<std::string> scopes;
    for (const std::string& l : messages())
        if (l.rfind("mem: ", 0) == 0) scopes.push_back(l.substr(0, l.find(' ', 5)));
    // The whole init runs in one memory scope.
    EXPECT_EQ(scopes, std::vector<std::string>{"mem: rtbV1Node"});
    node->m_lastBokehMsg = 1;
    node->m_filterMeteDataFrameNumber = 11;
    RtbFrame frame(7, 80, 48);
    pipeline.forget(&frame.data);
    {
        TraceCounters trace;
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
        EXPECT_EQ(trace.sections(), "DIZ RTBV1 doProcess,DIZ RTB configRTBMsg,),RTB doRTBProcess,),)");
    }
    {
        TraceCounters trace;
        EXPECT_EQ(node->doUninit(&frame.data), 0);
        EXPECT_EQ(trace.sections(), "DIZ RTBV1 doUninit,doUnloadLibrary,),)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

}  // namespace

namespace {

// Texts that fill their 256-byte fields are logged whole and no further: the build date stops
// where the version text begins.
TEST_F(RtbV1Lifecycle, VersionTextsAreBoundedToTheirFields) {
    root->writeControl(kRtbLib, R"({"version_unterminated": 1})");
    APSRTBNodeV1* node = make();
    RtbFrame frame(0, 80, 48);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    const std::string v(256, 'v');
    EXPECT_TRUE(has(messages(), "RTB version:" + v + " BuildDate:" + v));
}

}  // namespace
