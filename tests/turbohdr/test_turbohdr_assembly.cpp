// Parameter assembly of both generations from one fixture set: a sensor with every tuning key and
// one with none, metadata with and without each entry, and the places where the generations differ.
#include <gtest/gtest.h>

#include <tuple>

#include <system/camera_metadata.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DIZErrorCode.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "OwnProcess.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrFaces.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace {

using namespace trtest;

// Each element tells its own index, so an expectation also proves which element was read: in
// ramp(256, 2.0f) entry 10 is 20 and entry 255 is 510.
std::vector<float> ramp(int n, float step) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = step * i;
    return v;
}

// Every key of the first and second generations' assembly under "imx766"; nothing under "s5k3m5".
void fullTuning() {
    // The JSON values are shared by the whole process, so the store is emptied first; otherwise
    // keys set by an earlier test would stand in for ones expected to be absent.
    DIZJsonParser::clearJsonValues();
    sensorJson("imx766",
               {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "2"},
                {"USE_ANDROID_SENSOR_COLOR_FILTER", "1"},
                {"NIGHT_SCENE_CAMERA_MODE_V7", "3"},
                {"IZOOM_CAMERA_MODE_V7", "4"},
                {"IZOOM_QBC_CAMERA_MODE_V7", "5"},
                {"TURBO_HDR_CROP_STATUS", "2"},
                {"NIGHT_AI_PURERAW_ENABLE_LSC", "1"},
                {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "0"},
                {"SENSOR_EV_BLACK_LEVEL_SUPPORT", "1"},
                {"SENSOR_PHYSICAL_ID", "7"},
                {"TURBO_RAW_SCENE_MODE_PARAMETERS", "[100.0, 500.0, 50.0]"},
                {"TURBO_RAW_TMC_PARAMETERS", "[1, 9, 9, 9]"},
                {"SHADING_TABLE_FIX_NUM_PARAM", "[1, 2, 3]"},
                {"TR_SUPPORT_SET_IPEGAMMA_PARAMS", "1"},
                {"TR_SUPPORT_SET_FACECCM_PARAMS", "1"},
                {"TR_SUPPORT_INPUT_MOTION_GLOBAL", "1"},
                {"TR_FORCE_DATTIME_MOTTON_INPUT_MODE_NUMBER", "4"},
                {"TURBO_RAW_IPE_GAMMAX", "[1.9, 2.9, 3.9]"},
                {"TURBO_RAW_IPE_GAMMAY", "[11.0, 12.0]"},
                {"TURBO_RAW_IPE_GAMMAY_PORTRAIT", "[21.0, 22.0]"},
                {"SUPER_NIGHT_CCM", "[1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]"},
                {"TURBO_RAW_FACE_1DLUT_X", "[65537, 3]"},
                {"TURBOFUSIONFAST_SUPORT_MODIFY_INPUTMODE", "1"},
                {"TURBO_HDR_RAW_BACKGROUND_INFO", "[7.0, 1.5, 100.0, 9.0, 2.0, 400.0]"},
                {"TURBO_HDR_TELE_SIZE_SELECT_ENABLE", "1"}});
    // Builds "[0.5, 1.5, ..., 99.5]", one hundred values. The count reaches gammaCount, and the
    // last value, 99.5, lands at index 99 of the gamma x axis.
    std::string hundred = "[";
    for (int i = 0; i < 100; ++i) hundred += std::to_string(i) + ".5" + (i < 99 ? ", " : "]");
    DIZJsonParser::setJsonValue("SUPER_NIGHT_GAMMA", hundred, "imx766");
    // Set without a sensor name, so it holds for every sensor. With all three switches at 0 the
    // scene comes from the lux index alone.
    DIZJsonParser::setJsonValue("com.tavro.scene.AIscenemode", "[0, 0, 0]");
    DIZJsonParser::setJsonValue("s5k3m5_placeholder", "1", "s5k3m5");
}

std::vector<Entry> fullMeta() {
    // Entry 0 is the enable switch and the 257 entries after it are the curve. Each carries a bit
    // above the low 16, so 0x10000 + 1 must come out as 1 and the last one as 257; a reader that
    // kept the full value would fail.
    std::vector<int32_t> lut(258);
    for (int i = 0; i < 258; ++i) lut[i] = i == 0 ? 1 : 0x10000 + i;
    return {text("com.tavro.SensorName", "imx766"),
            ints("com.tavro.ainight.snapshot.size", {64, 48}),
            floats("com.tavro.rawhdr.isp.luxindex", {250.7f}),
            floats("com.tavro.gamma.info", ramp(256, 2.0f)),
            bytes("com.tavro.PlatformFaceROIInfoDIZ", faceRoi(1, {{{10, 10, 5, 5}}}, 32, 24, 90)),
            ints("com.tavro.face.1D.LUT", lut),
            ints("com.qti.stats_control.is_flash_snapshot", {1}),
            ints("com.tavro.pf.colortemperature", {5000}),
            standard<int32_t>(ANDROID_JPEG_ORIENTATION, TYPE_INT32, {90}),
            floats("com.tavro.aec.faceLumaRatio", {-0.5f}),
            ints("com.tavro.face.RaceLabel", {4})};
}

// Arrangement 2 stands for the format 3347 when the sensor's colour filter switch is on; otherwise
// the bayer pattern decides.
std::vector<Entry> statics() { return {standard<uint8_t>(ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, TYPE_BYTE, {2})}; }

void requestParams(Request& r, int feature) {
    // The colon is part of the key. In this list the first negative EV is at index 2, so the last
    // zero-shutter-lag frame is 1; the composition 3 set below becomes a fixed EV of 3 / 6 = 0.5.
    r.params().setValue("input_ev_list:", "[0, 0, -6, -12]");
    r.params().setValue("capture_feature_type", std::to_string(feature));
    r.params().setValue("exposure_composition_from_app", "3");
}

}  // namespace

TEST(TurboHdrAssembly, FirstGenerationFromTheFullFixture) {
    using namespace android;
    fullTuning();
    DIZErrorCode::clearJournal();
    // Only the fourth frame carries the IPE gamma tag, which shows that it is read from the last
    // frame's metadata. Its ramp of 3 gives 6 at entry 2 and 768 at entry 256.
    Request r(4, 64, 48, fullMeta(), statics(), {{}, {}, {}, {floats("com.tavro.ipe.gamma.info", ramp(257, 3.0f))}});
    r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
    requestParams(r, 65);
    // The record is global and keeps the values of the last assembly, so it is reset before the
    // call.
    gTurboHdrParam = TurboHdrParam{};
    std::vector<LogLine> lines;
    {
        // The masks and the capture live only in this block: the lines are taken before the
        // capture ends and are examined afterwards from the copy.
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
        lines = log.take();
    }
    const TurboHdrParam& p = gTurboHdrParam;
    EXPECT_EQ(p.src_w, 64);
    EXPECT_EQ(p.src_h, 48);
    EXPECT_EQ(p.src_stride, 128);
    EXPECT_EQ(p.src_format, 3347 + 1044);  // arrangement 2, raised for feature type 65
    EXPECT_EQ(p.cameraMode, 5);              // the QBC mode for 65
    EXPECT_EQ(p.cropStatus, 2);
    EXPECT_EQ(p.cameraId, 7);
    EXPECT_EQ(gPureRawEnableLsc, 1);
    EXPECT_EQ(gDynamicObEnable, 0);
    EXPECT_EQ(gEvBlackLevelSupport, 1);
    EXPECT_EQ(p.frameNum, 4);
    EXPECT_EQ(p.zslLastFrameIndex, 1);
    // Lux 250 between the thresholds 100 and 500: scene 1; AI scene rules need a non-zero switch.
    EXPECT_EQ(p.scene_mode, 1);
    EXPECT_EQ(gTmcParam.turnONTMC, 1);
    EXPECT_EQ(gTmcParam.turnONTMCEV, 1);
    EXPECT_FLOAT_EQ(gTmcParam.eVFixAE, 0.5f);
    // The three values of the key are, in order, the enable switch, the number for EV 0 and the
    // one for negative EVs, so the 3 belongs here.
    EXPECT_EQ(p.shadingTableFixNumParam.evMinusFixNum, 3);
    // Tuning gamma of 100 values on x (zeros beyond), metadata on y with entry 255 = 1023.
    EXPECT_EQ(gTurboHdrProcParam.gammaCount, 100);
    EXPECT_FLOAT_EQ(p.gammaX[99], 99.5f);
    EXPECT_FLOAT_EQ(p.gammaX[100], 0.0f);
    EXPECT_FLOAT_EQ(p.gammaY[10], 20.0f);
    // The tag's ramp would give 510 here; the assembly puts 1023 over it. The tag has 256 values,
    // so entry 256 stays 0.
    EXPECT_FLOAT_EQ(p.gammaY[255], 1023.0f);
    EXPECT_FLOAT_EQ(p.gammaY[256], 0.0f);
    // IPE: x from tuning, y from the last frame's metadata then the portrait key (one face).
    EXPECT_EQ(gIPEGammaTable.x[0], 1);
    EXPECT_EQ(gIPEGammaTable.x[2], 3);
    EXPECT_EQ(gIPEGammaTable.y[0], 21);
    EXPECT_EQ(gIPEGammaTable.y[1], 22);
    // The portrait key has two values and replaces entries 0 and 1 only; from entry 2 on the tag's
    // ramp shows through, 2 * 3 = 6. The plain key's 11 and 12 do not appear because the metadata
    // holds a face.
    EXPECT_EQ(gIPEGammaTable.y[2], 6);
    EXPECT_EQ(gIPEGammaTable.y[256], 768);
    // Entries 64, 63, 62, 0, 1, 2 after each of the three sources: x, the tag, the portrait key.
    std::vector<std::string> ipeLines;
    for (const LogLine& l : lines) {
        const size_t body = l.text.find("()  prepareParaInfo gIPEGammaTable: ");
        // 36 is the length of the text searched for, so what remains is the bare value. Change the
        // two together.
        if (l.text.rfind("[DEBUG]", 0) == 0 && body != std::string::npos) ipeLines.push_back(l.text.substr(body + 36));
    }
    // Three groups of six. The x table has three values, so its entries 64, 63 and 62 are 0. The
    // tag gives 64 * 3 = 192 and so on down, then 0, 3, 6. The portrait key changes just the first
    // two entries, to 21 and 22.
    EXPECT_EQ(ipeLines, (std::vector<std::string>{"0", "0", "0", "1", "2", "3", "192", "189", "186", "0", "3", "6",
                                                  "192", "189", "186", "21", "22", "6"}));
    EXPECT_EQ(linesAt(lines, "DEBUG", "TAG TURBO_RAW_IPE_GAMMAY is null"), 0u);
    // The values read, as the tuning and the request give them.
    for (const char* line : {"sensor imx766 : use pure raw", "sensor imx766 : SENSOR_EV_BLACK_LEVEL_SUPPORT is 1",
                             "capture decision evlist zslLastFrameIndex: 1", "super night face_num _1",
                             "fill Face CCM: with global CCM", "get cct: 5000", "get device  orientation:90 ",
                             "outdoorLux:100.000000, indoorLux:500.000000, nightLux:50.000000",
                             "shadingTableFixNumParam fixNumEnable:1, ev0FixNum:2, evMinusFixNum:3",
                             "get gSupportTFFModifyInputMode is 1",
                             // x entries 64, 63, 62, 0, 1, 2 as the gamma tag gives them
                             "prepareParaInfo gamma value: 128.00, 126.00, 124.00, 0.00, 2.00, 4.00"}) {
        // A line counts only if everything after the "()  " that ends its prefix equals the wanted
        // text, so a longer line that merely contains it is not counted.
        size_t n = 0;
        for (const LogLine& l : lines) {
            const size_t body = l.text.find("()  ");
            n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, line) == 0;
        }
        EXPECT_EQ(n, 1u) << line;
    }
    EXPECT_EQ(linesAt(lines, "DEBUG", "facelabel:4"), 1u);
    // The tuning matrix is the identity; its diagonal sits at the indices 0, 4 and 8, those
    // divisible by 4.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(linesAt(lines, "INFO", "get CCM[" + std::to_string(i) + "]: " + (i % 4 == 0 ? "1.000000" : "0.000000") +
                                             " from json config"),
                  1u)
            << i;
    // CCM from tuning; the face matrix copies it.
    ASSERT_EQ(gTurboHdrProcParam.pCcm, p.ccm);
    EXPECT_FLOAT_EQ(p.faceCcm[4], 1.0f);
    EXPECT_TRUE(DIZErrorCode::journal().empty());
    // Face from the platform tag scaled by 2: (20, 20, 30, 30).
    ASSERT_EQ(gTurboHdrFaceParam.faceNum, 1);
    // The face (10, 10) of 5 by 5 was found in a 32 x 24 space and the image is 64 x 48. The far
    // edges are summed before scaling: (10 + 5) * 2 = 30.
    EXPECT_EQ(gTurboHdrFaceParam.pFaceRects[0].left, 20);
    EXPECT_EQ(gTurboHdrFaceParam.pFaceRects[0].bottom, 30);
    EXPECT_EQ(gTurboHdrFaceParam.orientation, 90);
    EXPECT_EQ(gFace1DLut.enable, 1);
    EXPECT_EQ(gFace1DLut.xCount, 2);
    // The tuning gives 65537, which is 65536 + 1; the table keeps the low 16 bits, hence 1.
    EXPECT_EQ(gFace1DLut.x[0], 1);
    EXPECT_EQ(gFace1DLut.y[0], 1);
    EXPECT_EQ(gFace1DLut.x[1], 3);
    EXPECT_EQ(gFace1DLut.yCount, 257);
    EXPECT_EQ(gFace1DLut.y[256], 257);
    EXPECT_EQ(p.cct, 5000);
    EXPECT_EQ(p.deviceOrientation, 90);
    // The tag holds -0.5, and a negative ratio from the tag is raised to 0. The value -1 is left
    // for a missing tag, so the two cases stay apart.
    EXPECT_FLOAT_EQ(p.faceLumaRatio, 0.0f);
    EXPECT_FLOAT_EQ(p.irratio, 0.0f);
    EXPECT_EQ(p.isFlashSnapshot, 1);
    EXPECT_TRUE(p.supportSetIpeGamma && p.supportSetFaceCcm && p.supportInputMotionGlobal);
    EXPECT_EQ(p.forceDaytimeMotionInputModeNumber, 4);
    EXPECT_TRUE(gSupportTFFModifyInputMode);
    // The background key is read in rows of three: the index, the fixed AE and an upper lux bound.
    // Lux 250 is past the first row's 100 and below the second's 400, so the row 9, 2.0 is taken.
    EXPECT_EQ(arcBackGroundParam.index, 9);
    EXPECT_FLOAT_EQ(arcBackGroundParam.fBackBroundFixAE, 2.0f);
    // Without the app's exposure composition (0): the TMC EV switch off and no fixed EV.
    r.params().removeValue("exposure_composition_from_app");
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    EXPECT_EQ(gTmcParam.turnONTMC, 1);
    EXPECT_EQ(gTmcParam.turnONTMCEV, 0);
    EXPECT_FLOAT_EQ(gTmcParam.eVFixAE, 0.0f);
    // The face rectangles are allocated by the assembly and held in a global record, so they have
    // to be released by hand once the checks are done.
    releaseTurboHdrFaces();
}

// The tone-mapping record: the switch from tuning; the EV switch and the fixed AE from the
// composition, by the scene kind (2 for the scenes 2 and 3).
TEST(TurboHdrAssembly, ToneMappingRecordByScene) {
    // Outside the night scenes a composition turns the EV switch on and is divided by 6: 3 gives
    // 0.5 and 6 gives 1.0. In scene 3 it is passed on undivided, 3.0, with the switch off. A
    // composition of 0 gives 0 and an off switch in both kinds.
    struct Case {
        int scene, composition;
        int32_t evSwitch;
        float fixAe;
    } cases[] = {{0, 3, 1, 0.5f}, {3, 3, 0, 3.0f}, {2, 0, 0, 0.0f}, {1, 0, 0, 0.0f}, {4, 6, 1, 1.0f}};
    // The two sevens must not show up anywhere: the first value alone comes from tuning, and the
    // other two fields are worked out from the composition and the scene.
    DIZJsonParser::setJsonValue("TURBO_RAW_TMC_PARAMETERS", "[1, 7, 7]", "tmc_sensor");
    LogMasksOn masks;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + "/" + std::to_string(c.composition));
        const android::TRTmcParam t = android::turbohdr::tmcParam("tmc_sensor", c.composition, c.scene);
        EXPECT_EQ(t.turnONTMC, 1);
        EXPECT_EQ(t.turnONTMCEV, c.evSwitch);
        EXPECT_FLOAT_EQ(t.eVFixAE, c.fixAe);
        char line[96];
        std::snprintf(line, sizeof line, "turnONTMC:1, turnONTMCEV:%d, eVFixAE:%f", c.evSwitch, static_cast<double>(c.fixAe));
        // The cases with composition 0 print the same line, so a count of 1 for each relies on
        // take() handing out only what was logged since the last take.
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u);
    }
    // A sensor without the parameters: all 0.
    EXPECT_EQ(android::turbohdr::tmcParam("other_sensor", 3, 0).turnONTMC, 0);
    EXPECT_EQ(linesAt(log.take(), "WARN", "TURBO_RAW_TMC_PARAMETERS is null"), 1u);
    DIZJsonParser::clearJsonValues();
}

// The camera mode by feature type (49 and 66, or iZoom binning: the iZoom mode; 65, 74 and 76: the
// iZoom QBC mode), iZoom binning only on platform 1 for type 48 with 0x8030 and no bokeh binning.
TEST(TurboHdrAssembly, FirstGenerationCameraModeByFeature) {
    using namespace android;
    struct Case {
        int feature;
        int platform;
        const char* operation;  // null: not set
        const char* binning;  // null: no bokeh binning key
        int32_t expected;
    };
    // The platform is a setting of the whole process; it is remembered here and put back after the
    // loop so that later tests run on the one they expect.
    const int platform = getPlatform();
    // The modes 3, 4 and 5 tell which key was used. The operation 32816 is 0x8030. Of the four
    // rows for type 48, the first lacks the operation and the second has bokeh binning on, so both
    // keep the normal mode 3; the last two show that a binning key of 0 and a missing one both
    // allow iZoom.
    const Case cases[] = {
        {0, 2, nullptr, "[0]", 3},      {66, 2, nullptr, "[0]", 4},     {74, 2, nullptr, "[0]", 5},
        {76, 2, nullptr, "[0]", 5},     {48, 1, nullptr, "[0]", 3},     {48, 1, "32816", "[1]", 3},
        {48, 1, "32816", "[0]", 4},     {48, 1, "32816", nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.feature) + " on " + std::to_string(c.platform));
        DIZJsonParser::clearJsonValues();
        sensorJson("cm_sensor", {{"NIGHT_SCENE_CAMERA_MODE_V7", "3"}, {"IZOOM_CAMERA_MODE_V7", "4"},
                                 {"IZOOM_QBC_CAMERA_MODE_V7", "5"}});
        if (c.binning != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.support.bokeh2x.binning", c.binning);
        setPlatform(c.platform);
        Request r(4, 64, 48, {text("com.tavro.SensorName", "cm_sensor")}, statics());
        r.params().setValue("capture_feature_type", std::to_string(c.feature));
        if (c.operation != nullptr) r.params().setValue("operation_mode", c.operation);
        gTurboHdrParam = TurboHdrParam{};
        ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
        EXPECT_EQ(gTurboHdrParam.cameraMode, c.expected);
    }
    setPlatform(platform);
    DIZJsonParser::clearJsonValues();
}

// A sensor without its keys: the defaults of the switches, with their lines; no static metadata:
// the error line and -1.
TEST(TurboHdrAssembly, FirstGenerationSensorWithoutKeys) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    Request r(4, 64, 48, {text("com.tavro.SensorName", "bare_sensor")}, statics());
    gTurboHdrParam = TurboHdrParam{};
    // These five are given values that differ from the defaults, so the checks below prove that
    // the assembly writes a default for a missing key instead of leaving what the last capture
    // set.
    gTurboHdrParam.cameraId = 5;
    gTeleSizeSelectEnable = 1;
    gPureRawEnableLsc = 1;
    gEvBlackLevelSupport = 1;
    gSupportTFFModifyInputMode = true;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    EXPECT_EQ(gTurboHdrParam.cameraId, 0);
    EXPECT_EQ(gTeleSizeSelectEnable, 0);
    EXPECT_EQ(gPureRawEnableLsc, 0);
    EXPECT_EQ(gEvBlackLevelSupport, 0);
    EXPECT_FALSE(gSupportTFFModifyInputMode);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "sensor bare_sensor"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "sensor bare_sensor : use idle raw"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "sensor bare_sensor :   physical id not config !!!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "sensorname:bare_sensor"), 1u);
    // The static metadata does hold arrangement 2, but without the sensor's colour filter switch
    // it is ignored; with no bayer pattern either, the format is 3337.
    EXPECT_EQ(linesAt(lines, "INFO", "camera id : 0, camera mode : 0, src format : 3337"), 1u);
    for (const char* key : {"TR_SUPPORT_SET_IPEGAMMA_PARAMS", "TR_SUPPORT_SET_FACECCM_PARAMS", "TR_SUPPORT_INPUT_MOTION_GLOBAL",
                            "TR_FORCE_DATTIME_MOTTON_INPUT_MODE_NUMBER"})
        EXPECT_EQ(linesAt(lines, "WARN", std::string(key) + " is null"), 1u) << key;
    // No IPE gamma keys and no tag: each axis says so, and no table values are logged.
    EXPECT_EQ(linesAt(lines, "DEBUG", "TAG TURBO_RAW_IPE_GAMMAX is null"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "TAG TURBO_RAW_IPE_GAMMAY is null"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "prepareParaInfo gIPEGammaTable: ", false), 0u);
    // Without the sensor name tag both lookups say so and use "imx586".
    Request unnamed(4, 64, 48, {}, statics());
    ASSERT_EQ(parseTurboHdrInfo(unnamed.get(), nullptr, nullptr), 0);
    const std::vector<LogLine> noName = log.take();
    EXPECT_EQ(linesAt(noName, "INFO", "getAiNightAlgoMetaData SensorName is null"), 2u);
    EXPECT_EQ(linesAt(noName, "WARN", "sensor imx586 :   physical id not config !!!"), 1u);
    // The iZoom feature types name their missing camera-mode keys.
    r.params().setValue("capture_feature_type", "66");
    parseTurboHdrInfo(r.get(), nullptr, nullptr);
    r.params().setValue("capture_feature_type", "76");
    parseTurboHdrInfo(r.get(), nullptr, nullptr);
    const std::vector<LogLine> izoom = log.take();
    EXPECT_EQ(linesAt(izoom, "WARN", "sensor bare_sensor : izoom camera mode not config !!!"), 1u);
    EXPECT_EQ(linesAt(izoom, "WARN", "sensor bare_sensor : izoom qbc camera mode not config !!!"), 1u);
    // The pointer is removed for one call only and then put back. From here to the end of the test
    // this local hides the helper of the same name.
    camera_metadata* statics = r.get()->staticMetadata;
    r.get()->staticMetadata = nullptr;
    EXPECT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), -1);
    r.get()->staticMetadata = statics;
    const std::string tail = ", meta is NULL, return";
    size_t errors = 0;
    // The line holds addresses that differ from run to run, so only its start, its middle label
    // and its end are compared.
    for (const std::string& m : bodiesAt(log.take(), "ERROR"))
        errors += m.rfind("metaAddr _", 0) == 0 && m.find(" staticMetadata:") != std::string::npos &&
                  m.size() > tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    EXPECT_EQ(errors, 1u);
}

// The shading fix numbers in order (all 0 without the key), the dynamic black-level switch as given,
// the SDK switches on for any non-zero value.
TEST(TurboHdrAssembly, FirstGenerationShadingFixNumbersAndDynamicBlackLevel) {
    using namespace android;
    DIZJsonParser::clearJsonValues();
    // The fix numbers get a fourth value that must be ignored. The switches are given as 2 to
    // separate the two ways of reading: the boolean ones become true, while the dynamic black
    // level keeps the 2.
    sensorJson("fix_sensor", {{"SHADING_TABLE_FIX_NUM_PARAM", "[1, 2, 3, 4]"}, {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "[2]"},
                              {"TR_SUPPORT_SET_IPEGAMMA_PARAMS", "[2]"}, {"TR_SUPPORT_INPUT_MOTION_GLOBAL", "[2]"}});
    Request r(4, 64, 48, {text("com.tavro.SensorName", "fix_sensor")}, statics());
    gTurboHdrParam = TurboHdrParam{};
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "TR_SUPPORT_SET_IPEGAMMA_PARAMS:2"), 1u);
    }
    // Any non-zero value turns a switch on.
    EXPECT_TRUE(gTurboHdrParam.supportSetIpeGamma);
    EXPECT_TRUE(gTurboHdrParam.supportInputMotionGlobal);
    // This is a reference into the global record, so the checks after the second assembly see the
    // new values through it: all three go back to 0 once the key is gone.
    const auto& fix = gTurboHdrParam.shadingTableFixNumParam;
    EXPECT_EQ(std::vector<int32_t>({fix.fixNumEnable, fix.ev0FixNum, fix.evMinusFixNum}), std::vector<int32_t>({1, 2, 3}));
    EXPECT_EQ(gDynamicObEnable, 2);
    DIZJsonParser::clearJsonValues();
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    EXPECT_EQ(std::vector<int32_t>({fix.fixNumEnable, fix.ev0FixNum, fix.evMinusFixNum}), std::vector<int32_t>({0, 0, 0}));
    // The default for a missing key is 1, not 0, unlike the fix numbers above.
    EXPECT_EQ(gDynamicObEnable, 1);
}

// The raw pixel format code: the bayer table (7 the last entry, other values 3339, none 3337), the
// colour filter arrangement 0 to 3 only with the switch at 1, and the raise of feature types 76 and 65.
TEST(TurboHdrAssembly, RawFormatByBayerFilterAndFeature) {
    using namespace android;
    struct Case {
        const char* what;
        const char* bayer;   // NIGHT_SCENE_SENSOR_BAYER_PATTERN, null: absent
        const char* filter;  // USE_ANDROID_SENSOR_COLOR_FILTER, null: absent
        int arrangement;     // -1: no tag
        int feature;
        int32_t expected;
    };
    // The raise depends on the format it starts from: 3339 becomes 4375 and 3340 becomes 4376,
    // both 1036 higher, while 3348 becomes 4392, which is 1044 higher. Arrangement 4 is outside
    // the range 0 to 3, so the bayer code 3339 stands even with the filter switch at 1.
    const Case cases[] = {
        {"bayer 7", "[7]", nullptr, -1, 0, 3348},
        {"bayer 8", "[8]", nullptr, -1, 0, 3339},
        {"bayer -1", "[-1]", nullptr, -1, 0, 3339},
        {"no bayer pattern", nullptr, nullptr, -1, 0, 3337},
        {"filter 1, arrangement 3", "[0]", "[1]", 3, 0, 3348},
        {"filter 2, arrangement 3", "[0]", "[2]", 3, 0, 3337},
        {"filter 1, arrangement 4", "[3]", "[1]", 4, 0, 3339},
        {"feature 76 raises 3339", "[3]", nullptr, -1, 76, 4375},
        {"feature 65 raises 3340", "[1]", nullptr, -1, 65, 4376},
        {"feature 76 raises 3348", "[7]", nullptr, -1, 76, 4392},
        {"feature 74 keeps 3339", "[3]", nullptr, -1, 74, 3339},
    };
    // The rules of the first generation: it accepts a filter switch of exactly 1 and raises the
    // formats of types 76 and 65, which is why type 74 keeps 3339 in the table.
    const turbohdr::RawFormatRules first{false, false, 76, 65};
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        DIZJsonParser::clearJsonValues();
        if (c.bayer != nullptr) DIZJsonParser::setJsonValue("NIGHT_SCENE_SENSOR_BAYER_PATTERN", c.bayer, "fmt_sensor");
        if (c.filter != nullptr) DIZJsonParser::setJsonValue("USE_ANDROID_SENSOR_COLOR_FILTER", c.filter, "fmt_sensor");
        camera_metadata* meta = allocate_camera_metadata(4, 64);
        // A case with -1 leaves the metadata buffer allocated but empty, which differs from a null
        // pointer: the tag is looked up and not found.
        if (c.arrangement >= 0) {
            const uint8_t a = static_cast<uint8_t>(c.arrangement);
            add_camera_metadata_entry(meta, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &a, 1);
        }
        EXPECT_EQ(turbohdr::rawFormat("fmt_sensor", meta, c.feature, first), c.expected);
        EXPECT_EQ(linesAt(log.take(), "WARN", "sensor fmt_sensor : bayer pattern not config !!!"), c.bayer == nullptr ? 1u : 0u);
        free_camera_metadata(meta);
    }
    DIZJsonParser::clearJsonValues();
}

// The assembly's readers and what they log: the colour filter arrangement, the lux index, the EV
// list and the background row.
TEST(TurboHdrAssembly, ReadersLogWhatTheyFind) {
    using namespace android;
    LogMasksOn masks;
    LogCapture log;
    DIZJsonParser::setJsonValue("USE_ANDROID_SENSOR_COLOR_FILTER", "[1]", "cf_sensor");
    camera_metadata* arranged = allocate_camera_metadata(4, 64);
    const uint8_t arrangement = 2;
    add_camera_metadata_entry(arranged, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &arrangement, 1);
    camera_metadata* bare = allocate_camera_metadata(4, 64);
    // The two rule sets differ in the second flag alone. The format is 3337 under either one when
    // the tag is missing, but the first set logs that as an error and the second as information.
    const turbohdr::RawFormatRules first{false, false, 76, 65}, second{false, true, 76, 65};
    EXPECT_EQ(turbohdr::rawFormat("cf_sensor", arranged, 0, first), 3347);
    // The format is printed in hexadecimal: 0xd13 is 3347.
    EXPECT_EQ(linesAt(log.take(), "INFO", "color filter arrangement: 2, src_format: 0xd13"), 1u);
    EXPECT_EQ(turbohdr::rawFormat("cf_sensor", bare, 0, first), 3337);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"), 1u);
    EXPECT_EQ(turbohdr::rawFormat("cf_sensor", bare, 0, second), 3337);
    EXPECT_EQ(linesAt(log.take(), "INFO", "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"), 1u);
    free_camera_metadata(arranged);
    free_camera_metadata(bare);

    Request r(1, 8, 8, {}, {});
    // An impossible lux value set beforehand: when neither tag exists the reader returns false and
    // must leave the caller's variable as it was.
    int32_t lux = -7;
    EXPECT_FALSE(turbohdr::luxIndex(r.get(), r.get()->logicMeta[0], &lux));
    EXPECT_EQ(lux, -7);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.rawhdr.isp.luxindex is NULL"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "com.qti.chi.statsaec.AecLux is NULL"), 1u);

    // The positive 6 at index 1 is not a match; only a value below 0 is. The flag changes the log
    // level and not the result.
    const int32_t ev[4] = {0, 6, -6, -12};
    EXPECT_EQ(turbohdr::firstNegativeEv(ev, 4, true), 2);
    lines = log.take();
    EXPECT_EQ(turbohdr::firstNegativeEv(ev, 4, false), 2);
    std::vector<LogLine> debug = log.take();
    // All four entries are expected in the log, so the reader may not stop at the first negative
    // one: index 3 comes after the answer, 2.
    for (int i = 0; i < 4; ++i) {
        const std::string line = "capture decision evlist[" + std::to_string(i) + "]: " + std::to_string(ev[i]);
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << i;
        EXPECT_EQ(linesAt(debug, "DEBUG", line), 1u) << i;
    }

    // Lux 150 is past the first row's bound of 100, so the second row is taken. The log's index:1
    // is the position of that row, while the record's index 7 is the row's own first value.
    DIZJsonParser::setJsonValue("TURBO_HDR_RAW_BACKGROUND_INFO", "[4, 1.5, 100, 7, 2.5, 300]", "bg_sensor");
    TRBackGroundParam background{};
    EXPECT_TRUE(turbohdr::backgroundRow("bg_sensor", 150, &background));
    EXPECT_EQ(background.index, 7);
    EXPECT_EQ(linesAt(log.take(), "INFO", "arcBackGroundParam:previewLuxIndex:150, fBackBroundFixAE:2.500000, index:1"),
              1u);
    DIZJsonParser::clearJsonValues();
}

TEST(TurboHdrAssembly, FirstGenerationDefaultsFromAnEmptySensor) {
    using namespace android;
    // The full tuning is loaded although this sensor has none of it. A lookup that fell through to
    // the values of the other sensor would show up here as a value that is not a default.
    fullTuning();
    DIZErrorCode::clearJournal();
    Request r(3, 64, 48, {text("com.tavro.SensorName", "s5k3m5")}, {});
    r.params().setValue("input_ev_list:", "[0, 0, 0]");
    gTurboHdrParam = TurboHdrParam{};
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    {
        // What the sensor and the request do not give is logged, each once.
        const std::vector<LogLine> lines = log.take();
        for (const char* line :
             {"getHDRAlgoMetaData ainight.snapshot.size is null, use the size of input image",
              "sensor s5k3m5 : TURBO_HDR_ENABLE use defalt.", "sensor s5k3m5 : camera mode not config !!!",
              "sensor s5k3m5 : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!",
              "capture decision evlist zslLastFrameIndex: 1", "face.RaceLabel is null",
              "getRawSRAlgoMetaData ccm is null", "get 'com.tavro.face.1D.LUT' is null",
              "get 'com.tavro.aec.faceLumaRatio' is null", "com.qti.stats_control.is_flash_snapshot is null",
              "TURBO_RAW_SCENE_MODE_PARAMETERS is null", "SHADING_TABLE_FIX_NUM_PARAM is null",
              "get 'TURBOFUSIONFAST_SUPORT_MODIFY_INPUTMODE' is null"}) {
            // Same exact match as in the full fixture: the text after the "()  " must equal the
            // line in full.
            size_t n = 0;
            for (const LogLine& l : lines) {
                const size_t body = l.text.find("()  ");
                n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, line) == 0;
            }
            EXPECT_EQ(n, 1u) << line;
        }
    }
    const TurboHdrParam& p = gTurboHdrParam;
    EXPECT_EQ(p.src_w, 64);
    EXPECT_EQ(p.src_format, 3337);
    EXPECT_EQ(p.cameraMode, 0);
    EXPECT_EQ(gDynamicObEnable, 1);
    // Three frames without a negative EV: the last zero-shutter-lag frame is the second-last one,
    // 3 - 2 = 1.
    EXPECT_EQ(p.zslLastFrameIndex, 1);
    EXPECT_EQ(p.scene_mode, 2);
    EXPECT_EQ(gTmcParam.turnONTMC, 0);
    EXPECT_EQ(gTurboHdrProcParam.gammaCount, 0);
    // With neither a tag nor a tuning matrix the pointer is null, which tells the two states
    // apart: a matrix pointer is set only when there is something to point at.
    EXPECT_EQ(gTurboHdrProcParam.pCcm, nullptr);
    EXPECT_EQ(DIZErrorCode::journal(), std::vector<std::string>{"setErrorCode(0, 65, 301, 1)"});
    EXPECT_EQ(gTurboHdrFaceParam.faceNum, 0);
    EXPECT_EQ(p.forceDaytimeMotionInputModeNumber, -1);
    EXPECT_FLOAT_EQ(p.faceLumaRatio, -1.0f);
    EXPECT_EQ(arcBackGroundParam.index, 0);
    // No metadata or no static metadata: -1.
    Request none(1, 64, 48, {}, {});
    none.get()->staticMetadata = nullptr;
    EXPECT_EQ(parseTurboHdrInfo(none.get(), nullptr, nullptr), -1);
}

TEST(TurboHdrAssembly, EngineFromTheFullFixtureAndWhereTheGenerationsDiffer) {
    using namespace android;
    fullTuning();
    Request r(4, 64, 48, fullMeta(), statics(), {{}, {}, {}, {floats("com.tavro.ipe.gamma.info", ramp(257, 3.0f))}});
    r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
    requestParams(r, 65);
    // The engine is one object for the whole process, and its fields carry over from capture to
    // capture and from test to test. Checks of a default are therefore only worth something after
    // the field has held another value.
    TurboRaw* e = TurboRaw::getInstance();
    // The engine's assembly goes by the face count it already has, so the count is set by hand.
    // With one face the portrait key supplies the first IPE y entries, 21 and 22, and the
    // background row is chosen.
    e->faceCount = 1;
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(e->parseTurboHdrInfo(r.get()), 0);
        lines = log.take();
    }
    // Entries 64, 63, 62, 0, 1, 2 of the gamma tag's y, then of the IPE frame's tag as 16-bit values.
    EXPECT_EQ(bodiesAt(lines, "INFO", "prepareParaInfo gamma value: "),
              (std::vector<std::string>{"prepareParaInfo gamma value: 128.00", "prepareParaInfo gamma value: 126.00",
                                        "prepareParaInfo gamma value: 124.00", "prepareParaInfo gamma value: 0.00",
                                        "prepareParaInfo gamma value: 2.00", "prepareParaInfo gamma value: 4.00",
                                        "prepareParaInfo gamma value: 192", "prepareParaInfo gamma value: 189",
                                        "prepareParaInfo gamma value: 186", "prepareParaInfo gamma value: 0",
                                        "prepareParaInfo gamma value: 3", "prepareParaInfo gamma value: 6"}));
    EXPECT_EQ(linesAt(lines, "INFO", "TR_SUPPORT_SET_FACECCM_PARAMS:1"), 1u);
    EXPECT_STREQ(e->sensorName, "imx766");
    EXPECT_EQ(e->snapshotStride, 128);
    EXPECT_EQ(e->previewLuxIndex, 250);
    EXPECT_EQ(e->src_format, 4391);
    EXPECT_EQ(e->gammaCount, 100);
    EXPECT_FLOAT_EQ(e->gammaY[255], 1023.0f);
    EXPECT_EQ(e->ipeGammaCount, 257);
    EXPECT_EQ(e->ipeGammaY[0], 21);
    EXPECT_EQ(e->ipeGammaY[256], 768);
    EXPECT_EQ(e->isFlashSnapshot, 1);
    EXPECT_EQ(linesAt(lines, "DEBUG", "isFlashSnapshot:1"), 1u);
    EXPECT_TRUE(e->pureRawEnableLsc && !e->dynamicObEnable && e->evBlackLevelSupport);
    EXPECT_EQ(e->cropStatus, 2);
    EXPECT_EQ(e->arcBackGroundParam.index, 9);
    EXPECT_EQ(e->turnONTMC, 1);
    EXPECT_EQ(e->turnONTMCEV, 1);  // composition 3 outside the night scenes: 3 / 6
    EXPECT_FLOAT_EQ(e->eVFixAE, 0.5f);
    EXPECT_FLOAT_EQ(e->ccm[8], 1.0f);
    EXPECT_TRUE(e->supportSetFaceCcm);
    EXPECT_EQ(e->zslLastFrameIndex, 1);
    EXPECT_TRUE(e->daytimeTripodEnable);
    EXPECT_FALSE(e->deferCancelBypassCorrect);  // rear bokeh without the table
    EXPECT_FALSE(e->localHdrEnable);

    // Where the generations part: feature type 74 raises only in the engine; a colour filter
    // switch of 2 counts only in the engine; three streams spread by 3 and by 2.
    struct Case {
        const char* what;
        int feature;
        const char* filter;
        const char* streams;
        int v1Format;
        int v2Format;
        int32_t v1Ev2;
        int32_t v2Ev2;
    };
    // The formats follow from arrangement 2 and bayer pattern 2. For type 74 the engine raises
    // 3347 by 1044 to 4391. With a filter switch of 2 the first generation falls back to the bayer
    // code, 3338, while the engine still uses the arrangement, 3347.
    const Case cases[] = {
        {"feature 74", 74, "1", "1", 3347, 4391, -12, -12},
        {"colour filter switch 2", 0, "2", "1", 3338, 3347, -12, -12},
        {"three streams of a DOL capture", 66, "1", "3", 3347, 3347, 0, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::setJsonValue("USE_ANDROID_SENSOR_COLOR_FILTER", c.filter, "imx766");
        Request q(6, 64, 48, fullMeta(), statics());
        q.params().setValue("input_ev_list:", "[0, -6, -12, -18, -24, -30]");
        q.params().setValue("capture_feature_type", std::to_string(c.feature));
        q.params().setValue("captureStreamNumber", c.streams);
        gTurboHdrParam = TurboHdrParam{};
        // The first generation reads the two-exposure flag from its global record, so it has to be
        // filled in after the reset above and before the call; the engine is given none here.
        gTurboHdrParam.is2Dol = is2DolCapture(c.feature);
        ASSERT_EQ(parseTurboHdrInfo(q.get(), nullptr, nullptr), 0);
        ASSERT_EQ(e->parseTurboHdrInfo(q.get()), 0);
        EXPECT_EQ(gTurboHdrParam.src_format, c.v1Format);
        EXPECT_EQ(e->src_format, c.v2Format);
        EXPECT_EQ(gTurboHdrEvList[2], c.v1Ev2);
        EXPECT_EQ(e->mEvList[2], c.v2Ev2);
        // No composition in the request: 0 in both, the EV switch off.
        EXPECT_EQ(gTmcParam.turnONTMCEV, 0);
        EXPECT_FLOAT_EQ(gTmcParam.eVFixAE, 0.0f);
        EXPECT_EQ(e->turnONTMCEV, 0);
        EXPECT_FLOAT_EQ(e->eVFixAE, 0.0f);
        releaseTurboHdrFaces();
    }
    // Three streams: [0, -6, ...] spread by 3 is [0, 0, 0, -6, -6, -6]; by 2 [0, 0, -6, -6, -12, -12].
    EXPECT_EQ(gTurboHdrEvList[3], -6);
    EXPECT_EQ(e->mEvList[3], -6);
    EXPECT_EQ(e->mEvList[4], -12);
    releaseTurboHdrFaces();
    EXPECT_EQ(e->forceDaytimeMotionInputModeNumber, 4);
    EXPECT_TRUE(e->supportInputMotionGlobal && e->supportSetIpeGamma);

    // Switches of 0; the face matrix and flicker switches take the low byte (256 off, 257 on).
    // Without the colour filter arrangement the bayer code stays, raised for feature type 65. A
    // rear normal capture with a face leaves the background record; the IPE y table keeps the
    // entries its tuning does not give, and its count is 257.
    sensorJson("imx766", {{"TR_SUPPORT_INPUT_MOTION_GLOBAL", "0"},
                          {"TR_SUPPORT_SET_IPEGAMMA_PARAMS", "0"},
                          {"TR_SUPPORT_SET_FACECCM_PARAMS", "256"}});
    DIZJsonParser::setJsonValue("com.tavro.send.flickermode.arc.support", "257");
    e->arcBackGroundParam = {};
    e->ipeGammaCount = 0;
    {
        // No static metadata and no IPE gamma tag in this request. The portrait key writes 21 and
        // 22 again, and the 6 behind them is what the first capture of this test left in the
        // engine.
        Request q(2, 64, 48, fullMeta(), {});
        q.params().setValue("capture_feature_type", "65");
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(e->parseTurboHdrInfo(q.get()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"), 1u);
        releaseTurboHdrFaces();
    }
    // Removed before the bare request below, which expects the warning for the missing key and a
    // flicker mode of 0.
    DIZJsonParser::removeJsonValue("com.tavro.send.flickermode.arc.support");
    // Bayer pattern 2 gives 3338, and the raise for type 65 adds 1036.
    EXPECT_EQ(e->src_format, 4374);
    EXPECT_FALSE(e->supportInputMotionGlobal || e->supportSetIpeGamma || e->supportSetFaceCcm);
    EXPECT_EQ(e->flickerModeArcSupport, 1);
    // The record was emptied above and stays empty: the face count is still 1, but the capture is
    // not a rear bokeh one.
    EXPECT_EQ(e->arcBackGroundParam.index, 0);
    EXPECT_EQ(e->ipeGammaCount, 257);
    EXPECT_EQ(std::vector<int>(e->ipeGammaY, e->ipeGammaY + 3), (std::vector<int>{21, 22, 6}));

    // A bare request: the default sensor, which has no tuning, and the input image's size. Every
    // switch takes its value for an absent key over what the last capture left.
    Request bare(2, 64, 48, {}, statics());
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(e->parseTurboHdrInfo(bare.get()), 0);
    lines = log.take();
    EXPECT_STREQ(e->sensorName, "imx586");
    EXPECT_EQ(linesAt(lines, "INFO", "get MetaData SensorName is null"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "get MetaData ainight.snapshot.size is null, use the size of input image"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "TR_SUPPORT_SET_FACECCM_PARAMS is null"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "com.tavro.send.flickermode.arc.support is null"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "sensor imx586 : use idle raw"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "sensor imx586 : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "sensor imx586 : TURBO_HDR_ENABLE use defalt."), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "TURBO_RAW_TMC_PARAMETERS is null"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "TAG SUPER_NIGHT_CCM is null"), 1u);
    EXPECT_FALSE(e->supportSetFaceCcm);
    EXPECT_EQ(e->forceDaytimeMotionInputModeNumber, -1);
    EXPECT_FALSE(e->pureRawEnableLsc || e->evBlackLevelSupport);
    EXPECT_TRUE(e->dynamicObEnable);
    EXPECT_EQ(e->cropStatus, 0);
    EXPECT_EQ(e->turnONTMC, 0);
    EXPECT_EQ(e->flickerModeArcSupport, 0);
    EXPECT_FLOAT_EQ(e->ccm[8], 1.0f);  // the matrix of the last tuning stays
    releaseTurboHdrFaces();
}

// The engine takes the IPE gamma table from the IPE frame's metadata: frame 0 when no later frame
// has the reference frame's kind, even with another base frame.
TEST(TurboHdrAssembly, EngineIpeGammaFromTheIpeFrame) {
    using namespace android;
    struct Case {
        const char* what;
        int kinds[4];
        int gammaFrame;  // the frame holding the IPE gamma tag
        bool taken;
    };
    // The reference is frame 0, of kind 1. In 1, 2, 2, 2 no later frame matches, so frame 0 itself
    // supplies the table. In 1, 2, 1, 2 the last match is frame 2. The second row puts the tag on
    // the base frame only, where it must not be found.
    const Case cases[] = {
        {"no later frame of the reference's kind: frame 0, not the base frame", {1, 2, 2, 2}, 0, true},
        {"the base frame's tag is not the IPE frame's", {1, 2, 2, 2}, 2, false},
        {"the last frame of the reference's kind", {1, 2, 1, 2}, 2, true},
    };
    DIZJsonParser::clearJsonValues();
    TurboRaw* e = TurboRaw::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Entry>> perFrame(4);
        perFrame[static_cast<size_t>(c.gammaFrame)] = {floats("com.tavro.ipe.gamma.info", ramp(257, 3.0f))};
        Request r(4, 64, 48, {}, statics(), perFrame);
        for (int i = 0; i < 4; ++i) r.get()->dizInputBuff[i].qbcMode = c.kinds[i];
        // The base frame differs from the reference on purpose of the comparison: using its kind 2
        // would pick frame 3 in the first row and miss the tag.
        r.get()->baseFrameIndex = 2;
        r.params().setValue("ref_frame_index", "0");
        // A capture without the tag leaves the engine's table as it is, so the count and the
        // values are cleared for each case; otherwise the row that expects nothing would see the
        // last case's table.
        e->ipeGammaCount = 0;
        std::fill(std::begin(e->ipeGammaY), std::end(e->ipeGammaY), 0);
        ASSERT_EQ(e->parseTurboHdrInfo(r.get()), 0);
        EXPECT_EQ(e->ipeGammaCount, c.taken ? 257 : 0);
        // Entry 100 of the ramp is 100 * 3 = 300.
        EXPECT_EQ(e->ipeGammaY[100], c.taken ? 300 : 0);
    }
}

// The engine's first capture follows no face set-up: the plain IPE y table and no background
// selection, though the capture is a rear bokeh one.
TEST(TurboHdrAssembly, AFreshEngineHasSeenNoFaces) {
    // Earlier tests set the face count on the process's one engine, so a fresh engine exists only
    // in a process of its own. The outcome comes back as a single true or false.
    expectInOwnProcess([] {
        using namespace android;
        fullTuning();
        Request r(4, 64, 48, fullMeta(), statics());
        r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
        requestParams(r, 65);
        TurboRaw* e = TurboRaw::getInstance();
        // 11 and 12 are from the plain key; with a face they would be the portrait key's 21 and
        // 22.
        return e->parseTurboHdrInfo(r.get()) == 0 && e->ipeGammaY[0] == 11 && e->ipeGammaY[1] == 12 &&
               e->arcBackGroundParam.index == 0;
    });
}

TEST(TurboHdrAssembly, ShortEntriesCountAsAbsent) {
    using namespace android;
    fullTuning();
    // Snapshot size of one int32, 255 gamma floats, 8 CCM floats, a short face record, two gyro floats.
    Request r(2, 64, 48,
              {text("com.tavro.SensorName", "imx766"), ints("com.tavro.ainight.snapshot.size", {32}),
               floats("com.tavro.gamma.info", ramp(255, 1.0f)), floats("com.tavro.custom.ccm.sync.result", ramp(8, 1.0f)),
               bytes("com.tavro.diz.capture.HalInputFaceROI", std::vector<uint8_t>(12071, 1)),
               ints("com.tavro.face.1D.LUT", std::vector<int32_t>(257, 1))},
              statics());
    gTurboHdrParam = TurboHdrParam{};
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    // One value is not a width and a height, so the 32 is dropped as a whole and is not used for
    // the width alone.
    EXPECT_EQ(gTurboHdrParam.src_w, 64);  // the buffer's geometry
    EXPECT_FLOAT_EQ(gTurboHdrParam.gammaY[10], 0.0f);
    // The tag has eight floats where a matrix needs nine. It is skipped entirely, so the tuning's
    // identity is in place and none of the ramp's values is mixed in.
    EXPECT_EQ(gTurboHdrProcParam.pCcm, gTurboHdrParam.ccm);  // the tuning matrix, not the short tag
    EXPECT_FLOAT_EQ(gTurboHdrParam.ccm[0], 1.0f);
    EXPECT_EQ(gTurboHdrFaceParam.faceNum, 0);
    // The full fixture's table has 258 values and switches the curve on; with 257 it stays off,
    // although entry 0, the switch itself, is 1.
    EXPECT_EQ(gFace1DLut.enable, 0);

    // Nine values each: the request's matrices, told row by row.
    Request full(2, 64, 48,
                 {text("com.tavro.SensorName", "imx766"), floats("com.tavro.custom.ccm.sync.result", ramp(9, 0.5f)),
                  floats("com.tavro.custom.awb.face.ccm", ramp(9, 0.25f))},
                 statics());
    gTurboHdrParam = TurboHdrParam{};
    // A food scene (AI scene 6) with its switch on.
    full.get()->processDataResult.asdPipelineResult.sceneIcon = 6;
    // The first of the three switches belongs to the food scene. It turns AI scene 6 into scene
    // mode 9, over what the lux index would give.
    DIZJsonParser::setJsonValue("com.tavro.scene.AIscenemode", "[1, 0, 0]");
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(parseTurboHdrInfo(full.get(), nullptr, nullptr), 0);
    DIZJsonParser::removeJsonValue("com.tavro.scene.AIscenemode");
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(gTurboHdrParam.scene_mode, 9);
    EXPECT_EQ(linesAt(lines, "INFO", "gTurboHdrParam.scene_mode:9"), 1u);
    // The last element shows the source: 8 * 0.5 = 4 for the global matrix and, on the next line,
    // 8 * 0.25 = 2 for the face matrix.
    EXPECT_FLOAT_EQ(gTurboHdrParam.ccm[8], 4.0f);
    EXPECT_FLOAT_EQ(gTurboHdrParam.faceCcm[8], 2.0f);
    EXPECT_EQ(linesAt(lines, "INFO", "get CCM: [0.000000 0.500000 1.000000] [1.500000 2.000000 2.500000] "
                                     "[3.000000 3.500000 4.000000]"),
              1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get Face CCM: [0.000000 0.250000 0.500000] [0.750000 1.000000 1.250000] "
                                     "[1.500000 1.750000 2.000000]"),
              1u);
    // The global matrix is copied to the faces only when the request has no face matrix of its
    // own, so this line must be absent.
    EXPECT_EQ(linesAt(lines, "INFO", "fill Face CCM: with global CCM"), 0u);
}

// A snapshot size of 0 x 0 with the tele size selection on takes the size from the tuning of the
// sensor registered for the camera, not the request's, when it is configured and fits the 64 x 48 buffer;
// any size from 1 x 1 to the buffer's is taken as it is, with a stride of twice its width.
TEST(TurboHdrAssembly, ZeroSnapshotSizeFromTheRegisteredSensor) {
    using namespace android;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> tuning;  // under "imx709"
        std::vector<int32_t> tag;
        int width, height, stride;
        std::vector<std::pair<const char*, std::string>> lines;
    };
    // The tuning is consulted only for 0 x 0; a size with a single zero goes straight to the
    // buffer's 64 x 48. The upper bounds are inclusive on both axes: 64 x 30 and 40 x 48 are
    // taken, while 65 x 48 and 64 x 49 are not.
    const std::vector<Case> cases = {
        {"configured", {{"TURBO_HDR_RAW_WIDTH", "40"}, {"TURBO_HDR_RAW_HEIGHT", "30"}}, {0, 0}, 40, 30, 80,
         {{"INFO", "enter for choose size WIDTH!"}, {"INFO", "enter for choose size HEIGHT"},
          {"INFO", "iWidth = 40 iHeight = 30"}}},
        {"not configured", {}, {0, 0}, 64, 48, 128,
         {{"WARN", "sensor imx709 : TURBO_HDR_RAW_WIDTH not config,use default !!!"},
          {"WARN", "sensor imx709 : TURBO_HDR_RAW_HEIGHT not config,use default !!!"},
          {"ERROR", "do not get right size, use the size of input image"}}},
        {"one element zero", {{"TURBO_HDR_RAW_WIDTH", "40"}, {"TURBO_HDR_RAW_HEIGHT", "30"}}, {0, 30}, 64, 48, 128,
         {{"ERROR", "do not get right size, use the size of input image"}}},
        {"one by one", {}, {1, 1}, 1, 1, 2, {{"INFO", "iWidth = 1 iHeight = 1"}}},
        {"the buffer's width", {}, {64, 30}, 64, 30, 128, {{"INFO", "iWidth = 64 iHeight = 30"}}},
        {"the buffer's height", {}, {40, 48}, 40, 48, 80, {{"INFO", "iWidth = 40 iHeight = 48"}}},
        {"a column wider", {}, {65, 48}, 64, 48, 128, {{"ERROR", "do not get right size, use the size of input image"}}},
        {"a row taller", {}, {64, 49}, 64, 48, 128, {{"ERROR", "do not get right size, use the size of input image"}}},
    };
    // A reference to the library's own name slot for camera 2, the camera id given to the request
    // below, so writing to it registers the sensor.
    char (&registered)[turbohdr::SensorNameTable::kNameBytes] = turbohdr1::state().settings.sensorNames.names[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullTuning();
        // The sizes are stored under the registered sensor while the request names imx766, whose
        // tuning has no such keys. A size of 40 x 30 can therefore only come through the
        // registered name.
        sensorJson("imx709", c.tuning);
        std::strcpy(registered, "imx709");
        Request r(2, 64, 48, {text("com.tavro.SensorName", "imx766"), ints("com.tavro.ainight.snapshot.size", c.tag)},
                  statics());
        r.get()->cameraId = 2;
        gTurboHdrParam = TurboHdrParam{};
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
            lines = log.take();
        }
        // The slot is part of the library's state and outlives the test, so it is emptied after
        // each case.
        registered[0] = '\0';
        EXPECT_EQ(gTurboHdrParam.src_w, c.width);
        EXPECT_EQ(gTurboHdrParam.src_h, c.height);
        EXPECT_EQ(gTurboHdrParam.src_stride, c.stride);
        for (const auto& [level, line] : c.lines) EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        if (c.tag[0] != 0 || c.tag[1] != 0) EXPECT_EQ(linesAt(lines, "INFO", "enter for choose size WIDTH!"), 0u);
    }
    DIZJsonParser::clearJsonValues();
}

TEST(TurboHdrAssembly, FaceRecordsReplaceAndFreeTheirRectangles) {
    using namespace android;
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        turbohdr::FaceLayout layout;
        int faces;
        TRFaceRect first;
        bool allocFails = false;  // the rectangles cannot be allocated
    };
    // Scaling to 4000 x 3000 from 1000 x 750 is by 4: left 100 * 4 = 400 and right (100 + 50) * 4
    // = 600. A detection space of 0 x 0 means no scaling, only the sums 10 + 30 and 20 + 40. A
    // count of 15 is cut to 10, and INT32_MAX + 10 stays at INT32_MAX instead of wrapping.
    const Case cases[] = {
        {"platform, scaled", faceRoi(1, {{{100, 100, 50, 50}}}, 1000, 750, 0), turbohdr::FaceLayout::Platform, 1,
         {400, 400, 600, 600}},
        {"platform without detection space", faceRoi(1, {{{10, 20, 30, 40}}}, 0, 0, 0), turbohdr::FaceLayout::Platform,
         1, {10, 20, 40, 60}},
        {"count 15 gives 10", faceRoi(15, {}, 1000, 750, 0), turbohdr::FaceLayout::Platform, 10, {0, 0, 0, 0}},
        {"hal, overflowing sums saturate", faceRoi(1, {}, 0, 0, 0, {{{INT32_MAX, 5, 10, 7}}}), turbohdr::FaceLayout::Hal,
         1, {INT32_MAX, 5, INT32_MAX, 12}},
        {"no face", faceRoi(0, {}, 0, 0, 0), turbohdr::FaceLayout::Hal, 0, {}},
        {"platform, no room for the rectangles", faceRoi(1, {{{100, 100, 50, 50}}}, 1000, 750, 0),
         turbohdr::FaceLayout::Platform, 0, {}, true},
    };
    // The number of native blocks before any record is read; the checks below measure ownership
    // against it.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    TRFaceParam set;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogMasksOn masks;
        LogCapture log;
        // Makes the next native allocation fail. The fault is cleared right after the call so that
        // it cannot hit anything later.
        if (c.allocFails) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        // A failed allocation still returns true: the record was readable, and the set is left
        // empty with a null pointer. False is kept for a record that is too short, as in the last
        // call.
        ASSERT_TRUE(turbohdr::facesFromRoiRecord(c.record.data(), c.record.size(), c.layout, 4000, 3000, set));
        DIZMemTrace::clearFaults();
        // No face, or no room for them: an empty set, told once.
        EXPECT_EQ(linesAt(log.take(), "INFO", "pFaceRects is NULL"), c.faces == 0 ? 1u : 0u);
        ASSERT_EQ(set.faceNum, c.faces);
        if (c.faces == 0) EXPECT_EQ(set.pFaceRects, nullptr);
        if (c.faces > 0) {
            EXPECT_EQ(set.pFaceRects[0].left, c.first.left);
            EXPECT_EQ(set.pFaceRects[0].top, c.first.top);
            EXPECT_EQ(set.pFaceRects[0].right, c.first.right);
            EXPECT_EQ(set.pFaceRects[0].bottom, c.first.bottom);
        }
        // The same set is reused by every case, so at most one block may be held at a time: each
        // new record has to free the rectangles of the one before.
        EXPECT_LE(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before + 1);
    }
    // Too short by its length although its content is good. The refusal also empties the set, and
    // the block count returns to where it began.
    EXPECT_FALSE(turbohdr::facesFromRoiRecord(cases[0].record.data(), 12071, turbohdr::FaceLayout::Hal, 1, 1, set));
    EXPECT_EQ(set.faceNum, 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
}

TEST(TurboHdrAssembly, IpeFrameAndTurboMoonQueries) {
    using namespace android;
    TurboRaw* e = TurboRaw::getInstance();
    struct Case {
        const char* what;
        std::vector<int> kinds;
        const char* ref;
        bool enhance;
        const char* bpc;
        int feature;
        int expected;
    };
    // The answer is the last frame of the reference's kind: reference 0 is of kind 1, last seen at
    // index 3. Resolution enhance looks for kind 6 instead and falls back to 0. A reference of 9
    // lies outside the burst, so the base frame's kind 1 is used: index 0 in 1, 2, 2 and index 2
    // in 1, 2, 1.
    const Case cases[] = {
        {"reference 0 of kind 1", {1, 1, 1, 1, 2, 2, 2, 2}, "0", false, "0", 0, 3},
        {"reference 7 of kind 2", {1, 1, 1, 1, 2, 2, 2, 2}, "7", false, "0", 0, 7},
        {"resolution enhance without a kind 6", {1, 1, 1, 1, 2, 2, 2, 2}, nullptr, true, "0", 0, 0},
        {"resolution enhance: the last frame of kind 6", {1, 6, 6, 1}, nullptr, true, "0", 0, 2},
        {"AIDL BPC on a DOL capture", {1, 1}, nullptr, false, "1", 66, -1},
        {"AIDL BPC off on a DOL capture", {1, 1}, nullptr, false, "0", 66, 1},
        {"AIDL BPC on, not a DOL capture", {1, 1}, nullptr, false, "1", 0, 1},
        {"reference outside the burst", {1, 2, 2}, "9", false, "0", 0, 0},
        {"reference outside the burst takes the base frame's kind", {1, 2, 1}, "9", false, "0", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r(static_cast<int>(c.kinds.size()), 8, 8, {}, {});
        for (size_t i = 0; i < c.kinds.size(); ++i) r.get()->dizInputBuff[i].qbcMode = c.kinds[i];
        if (c.ref) r.params().setValue("ref_frame_index", c.ref);
        if (c.enhance) r.params().setValue("turboraw_resolution_enhance", "true");
        // The -1 needs both this switch and a two-exposure feature type; the rows around it turn
        // off one of the two at a time and get an ordinary index.
        r.params().setValue("process_aidl_bpc", c.bpc);
        r.params().setValue("capture_feature_type", std::to_string(c.feature));
        EXPECT_EQ(e->getIpeMetaIdx(r.get()), c.expected);
    }
    Request m(1, 8, 8, {}, {});
    m.params().setValue("capture_feature_type", "48");
    // Scenes 42 and 43 sit on either side of the condition with the feature type unchanged, so the
    // scene alone decides between the two answers.
    m.params().setValue("capture_scene", "42");
    EXPECT_FALSE(e->isTurboMoonScene(m.get()));
    m.params().setValue("capture_scene", "43");
    EXPECT_TRUE(e->isTurboMoonScene(m.get()));
}

TEST(TurboHdrAssembly, EngineModeTablesAndCommonParameters) {
    using namespace android;
    fullTuning();
    TurboRaw* e = TurboRaw::getInstance();
    struct Case {
        const char* what;
        int capMode;
        std::vector<std::pair<std::string, std::string>> json;
        std::vector<std::pair<std::string, std::string>> params;
        bool tripod;
        bool nightSe;
        bool deferBypass;
        bool spotlight = false;       // both register-time spotlight switches are on
        bool singleSpotlight = false;
        int nightSeSwitch = 0;        // the engine's night-SE debug switch
    };
    // 65 values, the last mode of a table (63) on: the values past 64 are not taken.
    const std::string longTable = trtest::modeTable(65, 63);
    // Each table is indexed by the capture mode, so [1, 1, 0] turns the tripod off for mode 2.
    // Without a table the tripod is on and the bypass holds for mode 1 only. The night-SE flag
    // needs its table entry plus either scene 3 with night SE off or scene 2 with the debug
    // switch; scene 1 gets neither. Mode 70 lies past the last entry, and all three are off.
    const Case cases[] = {
        {"no tables, front", 1, {}, {}, true, false, true},
        {"tripod table [1, 1, 0] for rear bokeh", 2, {{"com.tavro.diz.daytime.tripod.enable", "[1, 1, 0]"}}, {}, false,
         false, false, true, false},
        {"front bokeh", 3, {}, {}, true, false, false, false, true},
        {"night-SE table with scene 3 and night SE off", 4,
         {{"com.tavro.diz.support.disableNightSeTrigger.inputMode", "[0, 0, 0, 0, 1]"}},
         {{"turbo_raw_sence", "3"}, {"night_se_enable", "0"}}, true, true, false},
        {"night-SE table with night SE on", 4,
         {{"com.tavro.diz.support.disableNightSeTrigger.inputMode", "[0, 0, 0, 0, 1]"}},
         {{"turbo_raw_sence", "3"}}, true, false, false},
        {"night-SE table with scene 2 and the debug switch", 4,
         {{"com.tavro.diz.support.disableNightSeTrigger.inputMode", "[0, 0, 0, 0, 1]"}},
         {{"turbo_raw_sence", "2"}}, true, true, false, false, false, 1},
        {"night-SE table with scene 1 and the debug switch", 4,
         {{"com.tavro.diz.support.disableNightSeTrigger.inputMode", "[0, 0, 0, 0, 1]"}},
         {{"turbo_raw_sence", "1"}, {"night_se_enable", "0"}}, true, false, false, false, false, 1},
        {"capture mode beyond 63", 70, {{"com.tavro.diz.daytime.tripod.enable", "[1, 1, 1]"}}, {}, false, false, false},
        {"tables of 65 values, mode 63", 63,
         {{"com.tavro.diz.daytime.tripod.enable", longTable},
          {"com.tavro.diz.support.disableNightSeTrigger.inputMode", longTable},
          {"com.tavro.diz.support.defer.cancel.bypass.correct", longTable}},
         {{"turbo_raw_sence", "3"}, {"night_se_enable", "0"}}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are common keys, so those of the case before are removed first; otherwise a
        // case without tables would read them.
        for (const char* k : {"com.tavro.diz.daytime.tripod.enable", "com.tavro.diz.support.disableNightSeTrigger.inputMode",
                              "com.tavro.diz.support.defer.cancel.bypass.correct"})
            DIZJsonParser::removeJsonValue(k);
        for (const auto& [k, v] : c.json) DIZJsonParser::setJsonValue(k, v);
        Request r(2, 8, 8, {}, {});
        r.get()->capMode = static_cast<DIZCapMode>(c.capMode);
        for (const auto& [k, v] : c.params) r.params().setValue(k, v);
        e->nightSeDisable = c.nightSeSwitch;
        // Both switches are on for every case, so the expected flags show the effect of the
        // capture mode alone: rear bokeh, 2, enables the one and front bokeh, 3, the other.
        e->spotlightSwitch = 1;
        e->singlePortraitSpotlightSwitch = 1;
        e->parseOtherCommonParams(r.get());
        EXPECT_EQ(e->daytimeTripodEnable, c.tripod);
        EXPECT_EQ(e->disableNightSeInputMode, c.nightSe);
        EXPECT_EQ(e->deferCancelBypassCorrect, c.deferBypass);
        EXPECT_EQ(e->spotlightEnable, c.spotlight);
        EXPECT_EQ(e->singlePortraitSpotlightEnable, c.singleSpotlight);
    }
    // The engine is shared, so the switches turned on by hand are set back to 0 for whatever runs
    // next.
    e->nightSeDisable = 0;
    e->spotlightSwitch = 0;
    e->singlePortraitSpotlightSwitch = 0;
    // Two exposures for feature types 50, 66, 73 and 74; the ADRC gain forced for brackets 7, 28, 29, 30.
    for (const auto& [feature, bracket, expected] : std::vector<std::tuple<int, int, bool>>{
             {50, 7, true}, {66, 29, true}, {73, 30, true}, {74, 28, true}, {65, 27, false}, {51, 31, false}}) {
        // The last two rows lie just outside: brackets 27 and 31 border on 28 to 30, and the types
        // 65 and 51 are not two-exposure ones.
        SCOPED_TRACE(feature);
        Request q(4, 8, 8, {}, {});
        q.params().setValue("capture_feature_type", std::to_string(feature));
        q.params().setValue("decision_bracket_mode", std::to_string(bracket));
        e->parseOtherCommonParams(q.get());
        EXPECT_EQ(e->is2Dol, expected);
        EXPECT_EQ(e->adrcForced, expected);
    }
    // The last zero-shutter-lag frame of four: before the first negative EV, else n - 2, or n - 1
    // for a two-exposure capture.
    const struct {
        int feature;
        const char* evs;
        int expected;
    } zsl[] = {{0, "[0, 0, 0, 0]", 2}, {0, "[0, 0, -6, 0]", 1}, {74, "[0, 0, 0, 0]", 3}, {74, "[0, -6, 0, 0]", 0}};
    // In [0, 0, -6, 0] the first negative EV is at 2, so the answer is 1; in [0, -6, 0, 0] it is
    // 0, also for two exposures. The first generation falls back differently for two exposures, to
    // the third-last frame, so the two expectations must not be merged.
    for (const auto& z : zsl) {
        SCOPED_TRACE(z.evs);
        Request q(4, 8, 8, {}, {});
        q.params().setValue("capture_feature_type", std::to_string(z.feature));
        q.params().setValue("input_ev_list:", z.evs);
        e->parseOtherCommonParams(q.get());
        EXPECT_EQ(e->zslLastFrameIndex, z.expected);
    }
    DIZJsonParser::setJsonValue("com.tavro.portrait.support.crop", "1");
    Request r(4, 8, 8, {}, {});
    r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
    r.params().setValue("capture_feature_type", "73");
    r.params().setValue("input_ev_list:", "[0, 0, 0, 0]");
    r.params().setValue("decision_bracket_mode", "28");
    e->parseOtherCommonParams(r.get());
    // The assembly also writes to the request: this parameter was not set above, and the crop
    // decision is handed on through it.
    EXPECT_EQ(r.params().getValue("bokeh_crop_by_upscale"), "1");
    EXPECT_TRUE(e->is2Dol && e->adrcForced);
    // Compared with the engine's own query instead of a number: in this capture the last
    // zero-shutter-lag frame has to be the one right before the IPE frame.
    EXPECT_EQ(e->zslLastFrameIndex, e->getIpeMetaIdx(r.get()) - 1);
}

// Scene code, lux index and the scalar values of the first generation for a sensor without tuning
// (default thresholds 200 and 300): the lux bounds, the AI scene rules and each absent entry's default.
TEST(TurboHdrAssembly, FirstGenerationSceneAndScalars) {
    using namespace android;
    struct Case {
        const char* what;
        std::vector<Entry> meta;  // besides the sensor name
        int32_t sceneIcon;
        const char* aiSceneMode;  // common key, nullptr for absent
        int scene;
        int orientation;
        float faceLuma, irratio;
        int flash, cct;  // cct 3000 is the value before the call
        std::vector<std::pair<const char*, std::string>> lines;
        const char* thresholds = nullptr;  // the sensor's lux thresholds
    };
    // The lux bounds belong to the lower side: 200 is still scene 2, 201 to 300 are scene 1 and
    // 301 is scene 3. The raw tag is cut, 200.9 to 200, while the AEC value is rounded, 299.5 to
    // 300 and 300.6 to 301. An AI scene whose switch is on wins over lux: 15 gives 10 although lux
    // 301 alone would give 3.
    const std::vector<Case> cases = {
        {"lux 200", {floats("com.tavro.rawhdr.isp.luxindex", {200.9f})}, 0, nullptr, 2, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "previewLuxIndex 200"}, {"INFO", "aiSceneValue:0"}, {"ERROR", "get com.tavro.pf.colortemperature is null"},
          {"ERROR", "get device  orientation is null!"}, {"WARN", "get 'com.tavro.rawhdr.isp.irratio' is null"},
          {"DEBUG", "com.qti.stats_control.is_flash_snapshot is null"}}},
        {"lux 201", {floats("com.tavro.rawhdr.isp.luxindex", {201.0f})}, 0, nullptr, 1, 0, -1.0f, 0.0f, 0, 3000, {}},
        {"lux 300 from the AEC", {floats("com.qti.chi.statsaec.AecLux", {299.5f})}, 0, nullptr, 1, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "com.tavro.rawhdr.isp.luxindex is NULL"}, {"INFO", "previewLuxIndex: 300"}}},
        {"lux 301", {floats("com.qti.chi.statsaec.AecLux", {300.6f})}, 0, nullptr, 3, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "previewLuxIndex: 301"}}},
        {"food, key absent", {floats("com.tavro.rawhdr.isp.luxindex", {301.0f})}, 6, nullptr, 3, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "aiSceneValue:6"}}},
        {"AI scene 15", {floats("com.tavro.rawhdr.isp.luxindex", {301.0f})}, 15, "[0, 1, 0]", 10, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "gTurboHdrParam.scene_mode:10"}}},
        {"AI scene 15, its switch off", {}, 15, "[1, 0, 1]", 2, 0, -1.0f, 0.0f, 0, 3000, {}},
        {"race label 4",
         {ints("com.tavro.face.RaceLabel", {4}), ints("com.tavro.pf.colortemperature", {4100}),
          standard<int32_t>(ANDROID_JPEG_ORIENTATION, TYPE_INT32, {270}), floats("com.tavro.aec.faceLumaRatio", {0.25f}),
          floats("com.tavro.rawhdr.isp.irratio", {1.5f}), ints("com.qti.stats_control.is_flash_snapshot", {1})},
         35, "[0, 0, 2]", 104, 270, 0.25f, 1.5f, 1, 4100,
         {{"INFO", "aiSceneValue:0"}, {"INFO", "gTurboHdrParam.scene_mode:104"}, {"INFO", "get cct: 4100"},
          {"INFO", "get device  orientation:270 "}, {"INFO", "get faceLumaRatio:0.250000 "},
          {"INFO", "get irratio 1.500000"}, {"DEBUG", "isFlashSnapshot:1"}}},
        {"race label 3", {ints("com.tavro.face.RaceLabel", {3})}, 34, "[1, 1, 1]", 2, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "aiSceneValue:34"}}},
        {"two thresholds", {floats("com.tavro.rawhdr.isp.luxindex", {251.0f})}, 0, nullptr, 3, 0, -1.0f, 0.0f, 0, 3000,
         {{"INFO", "outdoorLux:150.000000, indoorLux:250.000000, nightLux:280.000000"}}, "[150.0, 250.0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullTuning();
        // Only two thresholds are given in the one case that has them. The first two are replaced,
        // and the third keeps its default, 280, as the expected line shows.
        if (c.thresholds != nullptr) DIZJsonParser::setJsonValue("TURBO_RAW_SCENE_MODE_PARAMETERS", c.thresholds, "s5k3m5");
        if (c.aiSceneMode == nullptr) {
            DIZJsonParser::removeJsonValue("com.tavro.scene.AIscenemode");
        } else {
            DIZJsonParser::setJsonValue("com.tavro.scene.AIscenemode", c.aiSceneMode);
        }
        std::vector<Entry> meta = c.meta;
        meta.push_back(text("com.tavro.SensorName", "s5k3m5"));
        Request r(3, 64, 48, meta, {});
        r.get()->processDataResult.asdPipelineResult.sceneIcon = c.sceneIcon;
        r.params().setValue("input_ev_list:", "[0, 0, 0]");
        gTurboHdrParam = TurboHdrParam{};
        // The fields are filled with values other than their defaults. Orientation, IR ratio and
        // flash must fall back to 0 when their tags are missing, but the colour temperature has no
        // default: the 3000 survives.
        gTurboHdrParam.cct = 3000;
        gTurboHdrParam.deviceOrientation = 90;
        gTurboHdrParam.irratio = 2.0f;
        gTurboHdrParam.isFlashSnapshot = 1;
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
            lines = log.take();
        }
        const TurboHdrParam& p = gTurboHdrParam;
        EXPECT_EQ(p.scene_mode, c.scene);
        EXPECT_EQ(p.cct, c.cct);
        EXPECT_EQ(p.deviceOrientation, c.orientation);
        EXPECT_FLOAT_EQ(p.faceLumaRatio, c.faceLuma);
        EXPECT_FLOAT_EQ(p.irratio, c.irratio);
        EXPECT_EQ(p.isFlashSnapshot, c.flash);
        for (const auto& [level, line] : c.lines) EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
        releaseTurboHdrFaces();
    }
    // Neither lux tag: the background row is chosen for a lux index of 0.
    fullTuning();
    Request bokeh(2, 64, 48,
                  {text("com.tavro.SensorName", "imx766"),
                   bytes("com.tavro.PlatformFaceROIInfoDIZ", faceRoi(1, {{{10, 10, 5, 5}}}, 32, 24, 90))},
                  statics());
    bokeh.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(parseTurboHdrInfo(bokeh.get(), nullptr, nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "arcBackGroundParam:previewLuxIndex:0, fBackBroundFixAE:1.500000, index:0"),
                  1u);
    }
    // Lux 0 is below the first row's bound of 100, so its index 7 is taken.
    EXPECT_EQ(arcBackGroundParam.index, 7);
    releaseTurboHdrFaces();
    // A lux index equal to the first row's bound takes the next row; outside rear bokeh, none.
    for (const auto& [mode, index] : {std::pair{DIZ_CAPMODE_REAR_BOKEH, 9}, std::pair{static_cast<DIZCapMode>(0), 0}}) {
        Request lit(2, 64, 48,
                    {text("com.tavro.SensorName", "imx766"), floats("com.tavro.rawhdr.isp.luxindex", {100.0f}),
                     bytes("com.tavro.PlatformFaceROIInfoDIZ", faceRoi(1, {{{10, 10, 5, 5}}}, 32, 24, 90))},
                    statics());
        lit.get()->capMode = mode;
        ASSERT_EQ(parseTurboHdrInfo(lit.get(), nullptr, nullptr), 0);
        EXPECT_EQ(arcBackGroundParam.index, index) << static_cast<int>(mode);
        releaseTurboHdrFaces();
    }
    DIZJsonParser::clearJsonValues();
}

// The first generation's EV list and last zero-shutter-lag frame: the list spread over the streams
// only for a DOL capture with more than one stream (one by default), and the frame before the first
// negative EV, else the third-last (DOL) or second-last frame.
TEST(TurboHdrAssembly, FirstGenerationZslFrameFromTheEvList) {
    using namespace android;
    struct Case {
        const char* what;
        int frames;
        const char* ev;
        bool dol;
        const char* streams;  // nullptr for absent
        int zsl;
        std::vector<int32_t> list;  // the first entries after the call
    };
    // Spread over two streams, 0, -6, -12 and on becomes 0, 0, -6, -6, -12, -12, so the first
    // negative EV moves from 1 to 2 and the answer from 0 to 1. A list that starts negative has no
    // such frame and gives -1. With no negative EV, three frames give 3 - 3 = 0 for a DOL capture
    // and 3 - 2 = 1 otherwise.
    const std::vector<Case> cases = {
        {"negative first", 3, "[-6, 0, 0]", false, nullptr, -1, {-6, 0, 0}},
        {"no negative, DOL", 3, "[0, 0, 0]", true, nullptr, 0, {0, 0, 0}},
        {"no negative", 3, "[0, 0, 0]", false, nullptr, 1, {0, 0, 0}},
        {"DOL, one stream by default", 6, "[0, -6, -12, -18, -24, -30]", true, nullptr, 0, {0, -6, -12, -18}},
        {"DOL, two streams", 6, "[0, -6, -12, -18, -24, -30]", true, "2", 1, {0, 0, -6, -6, -12, -12}},
        {"twenty frames, the last negative", 20,
         "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -6]", false, nullptr, 18, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fullTuning();
        Request r(c.frames, 64, 48, {text("com.tavro.SensorName", "s5k3m5")}, {});
        r.params().setValue("input_ev_list:", c.ev);
        if (c.streams != nullptr) r.params().setValue("captureStreamNumber", c.streams);
        gTurboHdrParam = TurboHdrParam{};
        gTurboHdrParam.is2Dol = c.dol;
        // A value that appears in none of the lists, so an entry that the call failed to write
        // would be seen.
        for (int32_t& e : gTurboHdrEvList) e = 5;
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
            lines = log.take();
        }
        EXPECT_EQ(gTurboHdrParam.zslLastFrameIndex, c.zsl);
        EXPECT_EQ(linesAt(lines, "INFO", "capture decision evlist zslLastFrameIndex: " + std::to_string(c.zsl)), 1u);
        for (size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(gTurboHdrEvList[i], c.list[i]) << i;
        // The long list is checked at its far end only, to show that entry 19 is both stored and
        // logged.
        if (c.frames == 20) {
            EXPECT_EQ(gTurboHdrEvList[19], -6);
            EXPECT_EQ(linesAt(lines, "DEBUG", "capture decision evlist[19]: -6"), 1u);
        }
        releaseTurboHdrFaces();
    }
    DIZJsonParser::clearJsonValues();
}

// A sensor without tuning and metadata with only the gamma curve: the records of the previous
// assembly are cleared, the curve has 256 entries, and each missing input is logged.
TEST(TurboHdrAssembly, FirstGenerationClearsItsRecordsWithoutInputs) {
    using namespace android;
    fullTuning();
    Request r(2, 64, 48, {text("com.tavro.SensorName", "s5k3m5"), floats("com.tavro.gamma.info", ramp(256, 2.0f))}, {});
    r.params().setValue("input_ev_list:", "[0, 0]");
    gTurboHdrParam = TurboHdrParam{};
    // Every byte of the table gets a pattern, and the face curve below gets counts and points.
    // Zeros after the call then prove that the records were cleared, not that they had been empty
    // all along.
    std::memset(&gIPEGammaTable, 0x11, sizeof(gIPEGammaTable));
    gFace1DLut.xCount = 3;
    gFace1DLut.yCount = 3;
    gFace1DLut.x[0] = 9;
    gFace1DLut.y[0] = 9;
    std::vector<LogLine> lines;
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
        lines = log.take();
    }
    EXPECT_EQ(gTurboHdrProcParam.gammaCount, 256);
    // There is no tuning gamma to put over the x axis, so the tag's own ramp stays there: 254 * 2
    // = 508. The count is then the tag's 256 entries and not the 100 of the full tuning.
    EXPECT_FLOAT_EQ(gTurboHdrParam.gammaX[254], 508.0f);
    EXPECT_FLOAT_EQ(gTurboHdrParam.gammaY[255], 1023.0f);
    EXPECT_EQ(gTurboHdrFaceParam.faceNum, 0);
    // The first entry and the last two, so that a clear which stops one entry short is noticed.
    for (int k : {0, 255, 256}) {
        EXPECT_EQ(gIPEGammaTable.x[k], 0) << k;
        EXPECT_EQ(gIPEGammaTable.y[k], 0) << k;
    }
    EXPECT_EQ(gFace1DLut.xCount, 0);
    EXPECT_EQ(gFace1DLut.yCount, 0);
    EXPECT_EQ(gFace1DLut.x[0], 0);
    EXPECT_EQ(gFace1DLut.y[0], 0);
    for (const auto& [level, line] :
         std::vector<std::pair<const char*, const char*>>{
             {"ERROR", "get new face tag com.tavro.diz.capture.HalInputFaceROI fail"},
             {"ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"},
             {"DEBUG", "get 'TURBO_RAW_FACE_1DLUT_X' is null"},
             {"ERROR", "TAG SUPER_NIGHT_GAMMA is null"},
             {"ERROR", "TAG SUPER_NIGHT_GAMMAY is null"}})
        EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
    releaseTurboHdrFaces();
    DIZJsonParser::clearJsonValues();
}

// The face curve's x axis: the count as the tuning gives it, at most 1024 values taken, each cut to
// its low 16 bits; the y axis (no LUT tag here) stays clear.
TEST(TurboHdrAssembly, FirstGenerationFaceCurveTakesAtMost1024Points) {
    using namespace android;
    fullTuning();
    std::string xs = "[";
    // 1025 values, one more than the table holds, each above 65535, so that both the limit and the
    // cut to 16 bits take effect.
    for (int k = 0; k < 1025; ++k) xs += (k == 0 ? "" : ", ") + std::to_string(70000 + k);
    DIZJsonParser::setJsonValue("TURBO_RAW_FACE_1DLUT_X", xs + "]", "s5k3m5");
    Request r(2, 64, 48, {text("com.tavro.SensorName", "s5k3m5"), floats("com.tavro.gamma.info", ramp(256, 2.0f))}, {});
    r.params().setValue("input_ev_list:", "[0, 0]");
    gTurboHdrParam = TurboHdrParam{};
    ASSERT_EQ(parseTurboHdrInfo(r.get(), nullptr, nullptr), 0);
    EXPECT_EQ(gFace1DLut.xCount, 1024);  // the curve's entries, all the SDK may read
    EXPECT_EQ(gFace1DLut.x[0], 4464);
    // 70000 + 1023 is 71023, and less 65536 that leaves 5487. It is the last value taken; the
    // 1025th is dropped.
    EXPECT_EQ(gFace1DLut.x[1023], 5487);
    EXPECT_EQ(gFace1DLut.yCount, 0);
    EXPECT_EQ(gFace1DLut.y[0], 0);
    releaseTurboHdrFaces();
    DIZJsonParser::clearJsonValues();
}
