// Hybrid raw, staged version: the pre-process record the stand-in library received, its camera
// mode from the sensor's "HR_SUPPROT_CAMERA_MODE" under the staged current sensor name.
#include <gtest/gtest.h>

#include <regex>

#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "HybridRawUnits.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v3/HybridRawV3PreKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"
#include "system/camera_metadata.h"

namespace {

using namespace android;

// Frame 0 names its sensor: that sensor's first mode (16). Without the name the staged current
// name stays what it held: "none" here (set first, as a fresh process has it), whose first mode is 3. The lux index: the ISP's,
// truncated; else the AEC's plus 0.5, truncated; else 0.
TEST(HybridRawV3PreProcess, CameraModeUnderTheStagedCurrentSensorName) {
    struct Case {
        const char* what;
        bool named;
        float ispLux, aecLux;  // negative: absent
        const char* expected;
        const char* lux;
        const char* cameraMode;
    };
    const Case cases[] = {{"frame 0 names imx_hr", true, 20.7f, 30.6f, "lux 20 camera mode 16 motion lines 1", "20", "16"},
                          {"the AEC's lux", true, -1.0f, 10.6f, "lux 11 camera mode 16 motion lines 1", "11", "16"},
                          {"frame 0 names no sensor", false, -1.0f, -1.0f, "lux 0 camera mode 3 motion lines 1", "0", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
            {
                // Earlier tests of this process may have left a staged name.
                hybridraw::StagedSensorName staged;
                hybridraw::setCurrentSensorName("none", 4);
            }
            DIZJsonParser::setJsonValue("HR_SUPPROT_CAMERA_MODE", "[16]", hrtest::kSensor);
            DIZJsonParser::setJsonValue("HR_SUPPROT_CAMERA_MODE", "[3]", "none");
            {
                hrtest::Request r(4, 60, 44);
                if (!c.named) {
                    free_camera_metadata(r->logicMeta[0]);
                    r->logicMeta[0] = allocate_camera_metadata(64, 1024);
                }
                if (c.ispLux >= 0.0f) r.vendor<float>(0, "com.tavro.rawhdr.isp.luxindex", {c.ispLux});
                if (c.aecLux >= 0.0f) r.vendor<float>(0, "com.qti.chi.statsaec.AecLux", {c.aecLux});
                r.params().setValue("total_memory", "12000000000");
                // The model's motion type, logged at error level.
                r.params().set<int>("hybridraw_ref_motion_type_model", 3);
                r.params().set<int>("capture_thermal_level", 2);
                r.params().set<int>("is_ref_frame_align_failed", 1);
                // The host's EV plan, taken as it is outside 2-DOL.
                r.params().setValue("input_ev_list:", "[0, -6, 12, 6]");
                LogMasksOn masks;
                LogCapture log;
                hrtest::unit(r.get(), 76);
                hrtest::unit(r.get(), 86);
                // Done once: a second pre-process leaves the library alone.
                hrtest::unit(r.get(), 86);
                const std::vector<LogLine> all = log.take();
                const size_t motionLines = linesAt(all, "ERROR", "preprocParam motionType: 3");
                struct Line {
                    const char* level;
                    const char* text;
                    size_t count;  // over both calls
                };
                const Line expected[] = {
                    {"INFO", "hybridRawPreProcessV3 E", 2},
                    {"INFO", "PreProcess thermal level:2 baseFrameIndex:-1 frameNum:4 processType: 0", 1},
                    {"INFO", "is ref frame align failed :1", 1},
                    {"INFO", "highTemp0: 0, hybridRawPreProcessV3 isPreprocess:1 ret:0", 1},
                    {"INFO", "hybridRawPreProcessV3 X", 1},
                    {"ERROR", "isPreprocess is OK no preoprocess!", 1},
                    {"ERROR", "hybridRawProcessStageOnePreprocess ret:0 isPreprocess:1 X", 2},
                };
                for (const Line& l : expected)
                    if (linesAt(all, l.level, l.text) != l.count) s.note(std::string("not as often as it runs: ") + l.text);
                // A lux index found is told once with its value; none found, none told.
                const bool luxTagged = c.ispLux >= 0.0f || c.aecLux >= 0.0f;
                if (linesAt(all, "INFO", "get LuxIndex: ", false) != (luxTagged ? 1u : 0u) ||
                    (luxTagged && linesAt(all, "INFO", std::string("get LuxIndex: ") + c.lux) != 1))
                    s.note("lux lines");
                // The record as told: no sensor gain or zoom given (0, -1), the motion type, a rear normal
                // capture (code 1) without burst type; one shutter-lag entry per frame (no PSL frame), -1 beyond.
                const size_t told =
                    countMessages(all, "INFO", [&](const std::string& m) {
                        return std::regex_match(
                            m, std::regex(std::string("prepross process luxIndex: ") + c.lux +
                                          ", inputMode:-?[0-9]+, sensorMode:-?[0-9]+, cameraMode:" + c.cameraMode +
                                          " sensorGain:0\\.000000,uiZoomFactor:-1\\.000000, motionType:3, captureMode:1, "
                                          "burstCaptureType:-1 featureType:0 captureFeatureType:0"));
                    }) +
                    countMessages(all, "INFO", [](const std::string& m) {
                        return std::regex_match(m, std::regex("prepross_process_evlist: \\[0, -6, 12, 6, (-1, ){5}-1\\]"
                                                              "shutterLag:\\[1, 1, 1, 1, -1, -1, -1, -1, -1, -1\\]"));
                    });
                if (told != 2) s.note("record lines " + std::to_string(told));
                const std::string pre = hrtest::readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.pre");
                // Both lists hold 20 words: the EV entries past the four frames and the shutter lags
                // past them are -1; the reserved tail stays zero.
                std::string words, want, unset;
                for (int i = 0; i < 16; ++i) unset += "-1 ";
                for (size_t at = 128; at < 288; at += 4) words += hrtest::recordWords(pre, {at}) + " ";
                want = "0 -6 12 6 " + unset + "1 1 1 1 " + unset;
                if (pre.size() != 416 || words != want || pre.substr(288) != std::string(128, '\0'))
                    s.note("lists or reserved bytes: " + words);
                s.note("lux " + hrtest::recordWords(pre, {0}) + " camera mode " + hrtest::recordWords(pre, {16}) +
                       " motion lines " + std::to_string(motionLines));
                // The uninit clears the flag: the next initialisation takes the pre-process again.
                hrtest::unit(r.get(), 77);
                hybridRawInitV3(r.get());
                hrtest::unit(r.get(), 86);
                const std::vector<LogLine> again = log.take();
                if (linesAt(again, "INFO", "hybridRawPreProcessV3 X") != 1 ||
                    linesAt(again, "ERROR", "isPreprocess is OK no preoprocess!") != 0)
                    s.note("pre-process skipped after the uninit");
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

// The pre-process record of a five-frame burst: the base frame index only for a reference inside
// the burst; the metadata (here its lux index, 40 + frame) of the reference, of frame 0 for a
// negative one, of the last frame for one past the burst; the thermal and job levels' and the
// motion type's defaults and the burst type a motion capture gives.
TEST(HybridRawV3PreProcess, ReferenceFrameChoosesTheBaseAndTheMetadata) {
    struct Case {
        const char* reference;  // null: absent
        bool motion;
        const char* record;  // frame count, base frame index, thermal level, job level
        const char* pre;     // lux index, motion type, burst type, face 0 left, face rotation and count, feature type
    };
    const Case cases[] = {{nullptr, false, "5,-1,-1,5", "40,-1,-1,100,0,1,10"},
                          {"2", false, "5,2,-1,5", "42,-1,-1,102,180,3,10"},
                          {"-3", false, "5,-1,-1,5", "40,-1,-1,100,0,1,10"},
                          {"5", false, "5,-1,-1,5", "44,-1,-1,104,0,5,10"},
                          {"7", true, "5,-1,-1,5", "44,-1,2,104,0,5,10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference != nullptr ? c.reference : "absent");
        const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
            hrtest::Request r(5, 60, 44);
            // Frame i: lux index 40 + i, i + 1 HAL faces turned by 90 x i degrees, the first at left 100 + i.
            for (int i = 0; i < 5; ++i) {
                r.vendor<float>(i, "com.tavro.rawhdr.isp.luxindex", {float(40 + i)});
                PlatformFaceROIInfo faces{};
                faces.faceNum = uint32_t(i + 1);
                faces.orientation = (90 * i) % 360;
                for (int k = 0; k <= i; ++k) faces.captureFaces[k] = {uint32_t(100 + i), 20, 30, 40, {}};
                r.block(i, "com.tavro.diz.capture.HalInputFaceROI", faces);
            }
            r.params().set<int>("capture_feature_type", 10);
            r.params().setValue("total_memory", "12000000000");
            if (c.reference != nullptr) r.params().setValue("ref_frame_index", c.reference);
            if (c.motion) {
                r.params().set<int>("motion_capture_enable", 1);
                r.params().set<int>("burst_capture_type", 3);
            }
            hrtest::unit(r.get(), 76);
            hrtest::unit(r.get(), 86);
            // Frame count, base frame index, thermal and job levels; what the pre-process record says.
            for (const std::string& rec : hrtest::receivedRecords(s.root()))
                if (hrtest::recordWords(rec, {12}) == "0")
                    s.note("record " + hrtest::recordWords(rec, {0, 16, 304, 544}));
            const std::string pre = hrtest::readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.pre");
            s.note("pre " + hrtest::recordWords(pre, {0, 116, 120, 24, 104, 108, 124}));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("record ") + c.record, std::string("pre ") + c.pre}));
    }
}

// Each request parameter stage-one init and the pre-process read and the value it takes while
// missing.
TEST(HybridRawV3PreProcess, KeyDefaultRows) {
    using hybridraw3::PreKey;
    testutil::expectRows(hybridraw3::preKey, &hybridraw::KeyRow::key, {
        {PreKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {PreKey::HybridrawPreprocessSensorgain, "hybridraw_preprocess_sensorgain", 0.0},
        {PreKey::ZoomDisplayRatio, "zoom_display_ratio", -1.0},
        {PreKey::HybridrawRefMotionTypeModel, "hybridraw_ref_motion_type_model", -1},
        {PreKey::MotionCaptureEnable, "motion_capture_enable", 0},
        {PreKey::BurstCaptureType, "burst_capture_type", -1},
        {PreKey::CaptureFeatureType, "capture_feature_type", 0},
        {PreKey::RefFrameIndex, "ref_frame_index", -1},
        {PreKey::CaptureThermalLevel, "capture_thermal_level", -1},
        {PreKey::JobLevel, "job_level", 5},
        {PreKey::IsRefFrameAlignFailed, "is_ref_frame_align_failed", 0},
        {PreKey::AlgoSnapshotHighTemp, "algo_snapshot_high_temp", -1},
        {PreKey::PreviewdecisionSensorMode, "previewdecision_sensor_mode", 0},
        {PreKey::LivephotoEnable, "livephoto_enable", 0},
    });
}

}  // namespace

// A library failure in the pre-process: the unit still answers 0, the flag stays clear and the
// next pre-process tells the library again.
TEST(HybridRawV3PreProcess, FailedPreProcessLeavesTheFlagClear) {
    const auto lines = hrtest::runV3Session(R"({"fail_preprocess": 5})", [](gluetest::Session& s) {
        hrtest::Request r(4, 60, 44);
        r.params().setValue("total_memory", "12000000000");
        LogMasksOn masks;
        LogCapture log;
        hrtest::unit(r.get(), 76);
        const int first = hrtest::unit(r.get(), 86);
        const bool flag = hybridraw3::gHybridRawObj != nullptr && hybridraw3::gHybridRawObj->isPreprocess;
        const int second = hrtest::unit(r.get(), 86);
        // A refused pre-process: the unit passes its -1 up.
        android::AlgoProcessData bare;
        bare.pParamsHolder = nullptr;
        s.note("bare " + std::to_string(android::hybridRawProcessStageOnePreprocess(&bare)));
        const std::vector<LogLine> all = log.take();
        s.note("results " + std::to_string(first) + " " + std::to_string(second) + " flag " + std::to_string(flag));
        s.note("told " + std::to_string(linesAt(all, "INFO", "highTemp0: 0, hybridRawPreProcessV3 isPreprocess:0 ret:5")) +
               " skipped " + std::to_string(linesAt(all, "ERROR", "isPreprocess is OK no preoprocess!")) + " units " +
               std::to_string(linesAt(all, "ERROR", "hybridRawProcessStageOnePreprocess ret:0 isPreprocess:0 X")));
        hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"bare -1", "results 0 0 flag 0", "told 2 skipped 0 units 2"}));
}

// Without a request, its parameter holder or the library object the pre-process refuses with the
// line of what is missing.
TEST(HybridRawV3PreProcess, MissingRequestHolderOrObjectIsRefused) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        hrtest::Request r(2, 60, 44);
        android::AlgoProcessData bare;
        bare.pParamsHolder = nullptr;
        LogMasksOn masks;
        LogCapture log;
        for (android::AlgoProcessData* data : {static_cast<android::AlgoProcessData*>(nullptr), &bare, r.get()})
            s.note(std::to_string(android::hybridRawPreProcessV3(data)));
        for (const std::string& m : bodiesAt(log.take(), "ERROR")) s.note(m);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"-1", "-1", "-1", "input param is nullptr!", "pParamsHolder is nullptr!",
                                               "gHybridRawObj is nullptr!"}));
}
