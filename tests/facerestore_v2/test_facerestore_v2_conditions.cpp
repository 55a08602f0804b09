// Face restore, second generation: the library camera mode chosen from camera, zoom, lux,
// motion and thermal state; ISO, orientation, raw base mode and shutter brackets; the
// candid-photo record.
#include "FaceRestoreV2Test.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"

namespace {

using namespace frv2test;
using android::AlgoProcessData;
namespace fr = android::facerestorev2;

constexpr const char* kLux = "com.tavro.rawhdr.isp.luxindex";
constexpr const char* kMotion = "com.qti.stats_control.motion_detected";
constexpr const char* kMotionMtk = "com.mediatek.3afeature.aishutExistMotion";

class FaceRestoreV2Conditions : public FaceRestoreV2Test {};

TEST_F(FaceRestoreV2Conditions, CameraModeFromCameraZoomLuxMotionAndThermalState) {
    struct Row {
        const char* what;
        int cameraId;
        int capMode;
        double zoom;
        float lux;
        int motion;  // -1: no tag
        std::vector<int32_t> luxLimits;
        std::vector<int32_t> thermal;  // limit, switch
        int thermalLevel;
        const char* darkDebug;
        int32_t expected;
    };
    const std::vector<int32_t> limits = {100, 300, 50, 80};
    const Row rows[] = {
        {"front in its dark range", 1, 1, 1.0, 60, -1, limits, {}, -1, "", 5},
        {"front outside its range", 1, 1, 1.0, 90, -1, limits, {}, -1, "", 1},
        {"front, limits of two only", 1, 1, 1.0, 60, -1, {50, 80}, {}, -1, "", 1},
        {"front, dark debug", 1, 1, 1.0, 60, -1, limits, {}, -1, "1", 1},
        {"rear dark, zoom within the default limit", 0, 0, 9.0, 200, -1, limits, {}, -1, "", 4},
        {"rear dark at the limit itself", 0, 0, 10.0, 200, -1, limits, {}, -1, "", 4},
        {"rear dark, capture mode 2 limit 6", 0, 2, 8.0, 200, 1, limits, {}, -1, "", 2},
        {"rear dark, thermal too hot", 0, 0, 2.0, 200, 1, limits, {3, 1}, 5, "", 2},
        {"rear dark, thermal switch off", 0, 0, 2.0, 200, 1, limits, {3, 0}, 5, "", 4},
        {"rear dark, no thermal values: any level", 0, 0, 2.0, 200, 1, limits, {}, 1000000, "", 4},
        {"rear dark, dark debug", 0, 0, 2.0, 200, 1, limits, {}, -1, "1", 2},
        {"rear bright below the divide", 0, 0, 2.0, 400, 1, limits, {}, -1, "", 2},
        {"rear bright zoom 8 with motion", 0, 0, 8.0, 400, 1, limits, {}, -1, "", 2},
        {"rear bright zoom 8 without motion", 0, 0, 8.0, 400, 0, limits, {}, -1, "", 3},
        {"rear bright zoom 8 without the tag", 0, 0, 8.0, 400, -1, limits, {}, -1, "", 3},
        {"rear bright zoom 8 with motion, too hot", 0, 0, 8.0, 400, 1, limits, {3, 1}, 3, "", 3},
        {"rear bright zoom 12 with motion", 0, 0, 12.0, 400, 1, limits, {}, -1, "", 3},
        // Comparisons within 1e-6: 2e-6 below the divide 6 is below it, 1e-6 below is not.
        {"rear bright 2e-6 below the divide", 0, 0, 5.999998, 400, 0, limits, {}, -1, "", 2},
        {"rear bright 1e-6 below the divide", 0, 0, 5.999999, 400, 0, limits, {}, -1, "", 3},
    };
    g_PropEnableFlag = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.darkportrait.luxIndex.limits", row.luxLimits);
        if (!row.thermal.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", row.thermal);
        property_set("persist.camera.facerestore.darkportrait.debug", row.darkDebug);
        AlgoProcessData* r = another();
        r->cameraId = row.cameraId;
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        r->pParamsHolder->set<float>("zoom_ratio", static_cast<float>(row.zoom));
        r->pParamsHolder->set<int>("capture_thermal_level", row.thermalLevel);
        std::vector<Tag> tags = {vendorFloat(kLux, row.lux)};
        if (row.motion >= 0) tags.push_back(vendorInt(kMotion, row.motion));
        frameTags(r, 0, tags);
        EXPECT_EQ(fr::getFaceRestoreCapMode(r), row.expected);
    }
}

// The lines the choice logs: the values it read and the thermal test it needed.
TEST_F(FaceRestoreV2Conditions, CameraModeLines) {
    struct Row {
        const char* what;
        int cameraId;
        float zoom;
        float lux;
        int motion;  // -1: no tag
        std::vector<float> zoomLimits, divide;
        std::vector<int32_t> thermal;
        int thermalLevel;
        const char* darkDebug;
        int32_t expected;
        std::vector<std::string> lines;
        int platform = 1;  // 2: the motion comes from the AI-shutter tag
        std::vector<const char*> emptyKeys = {};  // given without elements
    };
    const std::vector<int32_t> limits = {100, 300, 50, 80};
    constexpr float kAbsentZoom = -1.0f;
    constexpr int kAbsentLevel = -1000;
    const Row rows[] = {
        {"front in its dark range", 1, 1.0f, 60, -1, {}, {}, {}, -1, "", 5,
         {"darkPortraitDebug: 0", "frLimits[2] = 50", "frLimits[3] = 80"}},
        {"rear, lists given, dark debug, thermal switch off", 0, 7.0f, 200, 1, {5.5f, 7.5f, 9.5f}, {4.0f}, {3, 0}, 5,
         "1", 2,
         {"darkPortraitDebug: 1", "frLimits[0] = 100", "frLimits[1] = 300", "frZoomLimits[1] = 7.500000",
          "frDivide[0] = 4.000000", "motionMode = 1", "frThermalData[1] = 0",
          "isThermalControlEnable: 0, thermalLevel: 5, thermalLimit: 3"}},
        {"rear bright without the motion tag", 0, 8.0f, 400, -1, {}, {}, {}, -1, "", 3, {"motion TAG is null"}},
        {"rear dark, too hot", 0, 2.0f, 200, 0, {}, {}, {3, 1}, 5, "", 2,
         {"motionMode = 0", "frThermalData[1] = 1", "isThermalControlEnable: 1, thermalLevel: 5, thermalLimit: 3"}},
        {"second platform, rear bright zoom 8 with AI-shutter motion", 0, 8.0f, 400, 1, {}, {}, {3, 0}, 5, "", 2,
         {"motionMode = 1"}, 2},
        // Neither parameter given: zoom 1 and thermal level -1, which passes a limit of 0.
        {"rear dark without zoom and thermal level", 0, kAbsentZoom, 200, 0, {}, {1.5f}, {0, 1}, kAbsentLevel, "", 4,
         {"isThermalControlEnable: 1, thermalLevel: -1, thermalLimit: 0", "zoomRatio: 1.000000, cameraMode: 4"}},
        // An empty divide list keeps the zoom divide at 6: zoom 5 is below it.
        {"rear bright zoom 5, a divide key without elements", 0, 5.0f, 400, -1, {}, {}, {}, -1, "", 2,
         {"get json data com.tavro.diz.params.facerestore.zoomratio.divide, count:0"}, 1,
         {"com.tavro.diz.params.facerestore.zoomratio.divide"}},
        // Capture mode 1 needs two zoom limits; with one the limit is 10.
        {"rear dark zoom 7, one zoom limit", 0, 7.0f, 200, 0, {5.5f}, {}, {}, 5, "", 4,
         {"get json data com.tavro.diz.params.facerestore.darkportrait.zoom.limits failed, count:1"}},
        {"rear dark zoom 2, a thermal key without elements", 0, 2.0f, 200, 0, {}, {}, {}, 5, "", 4,
         {"get json data com.tavro.diz.params.facerestore.thermalLimit, count:0",
          "isThermalControlEnable: 1, thermalLevel: 5, thermalLimit: 2147483647"},
         1, {"com.tavro.diz.params.facerestore.thermalLimit"}},
        {"rear dark zoom 2, a thermal limit without the switch, too hot", 0, 2.0f, 200, 0, {}, {}, {3}, 5, "", 2,
         {"frThermalLimit[0] = 3", "isThermalControlEnable: 1, thermalLevel: 5, thermalLimit: 3"}},
    };
    g_PropEnableFlag = true;
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.darkportrait.luxIndex.limits", limits);
        if (!row.zoomLimits.empty())
            DIZJsonParser::setJsonFloats("com.tavro.diz.params.facerestore.darkportrait.zoom.limits", row.zoomLimits);
        if (!row.divide.empty()) DIZJsonParser::setJsonFloats("com.tavro.diz.params.facerestore.zoomratio.divide", row.divide);
        for (const char* key : row.emptyKeys) DIZJsonParser::setJsonNoElements(key);
        if (!row.thermal.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", row.thermal);
        property_set("persist.camera.facerestore.darkportrait.debug", row.darkDebug);
        AlgoProcessData* r = another();
        r->cameraId = row.cameraId;
        r->capMode = static_cast<android::DIZCapMode>(1);
        if (row.zoom != kAbsentZoom) r->pParamsHolder->set<float>("zoom_ratio", row.zoom);
        if (row.thermalLevel != kAbsentLevel) r->pParamsHolder->set<int>("capture_thermal_level", row.thermalLevel);
        std::vector<Tag> tags = {vendorFloat(kLux, row.lux)};
        if (row.motion >= 0) tags.push_back(vendorInt(row.platform == 2 ? kMotionMtk : kMotion, row.motion));
        frameTags(r, 0, tags);
        android::setPlatform(row.platform);
        LogCapture log;
        EXPECT_EQ(fr::getFaceRestoreCapMode(r), row.expected);
        android::setPlatform(1);
        const std::vector<LogLine> all = log.take();
        for (const std::string& line : row.lines) EXPECT_EQ(countMessages(all, "", [&](const std::string& m) {
                                                                 return m == line;
                                                             }),
                                                             1u)
                                                       << line;
        // Mode 4 has passed the thermal test; the rows with a thermal list reach it.
        const bool thermalTested = !row.thermal.empty() || row.expected == 4;
        EXPECT_EQ(linesAt(all, "INFO", "isThermalControlEnable: ", false), thermalTested ? 1u : 0u);
    }
    // Without a parameter holder: the default mode, and no lux.
    AlgoProcessData* r = another();
    android::DIZParamsHolder* holder = r->pParamsHolder;
    r->pParamsHolder = nullptr;
    LogCapture log;
    EXPECT_EQ(fr::getFaceRestoreCapMode(r), 1);
    EXPECT_FLOAT_EQ(fr::getLuxIndex(r), 0);
    r->pParamsHolder = holder;
    const std::vector<LogLine> all = log.take();
    EXPECT_EQ(linesAt(all, "ERROR", "Input param is null, use default capMode!"), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "Input param is null, return!"), 1u);
}

TEST_F(FaceRestoreV2Conditions, LuxFallsBackToTheExposureLuxThenZeroAndReadsTheReferenceFrame) {
    AlgoProcessData* r = another();
    frameTags(r, 0, {vendorFloat(kLux, 11)});
    frameTags(r, 1, {vendorFloat("com.qti.chi.statsaec.AecLux", 40)});
    frameTags(r, 2, {});
    EXPECT_FLOAT_EQ(fr::getLuxIndex(r), 11);
    r->pParamsHolder->set<int>("ref_frame_index", 1);
    EXPECT_FLOAT_EQ(fr::getLuxIndex(r), 40.5f);
    r->pParamsHolder->set<int>("ref_frame_index", 9);  // past the inputs: the last frame
    EXPECT_FLOAT_EQ(fr::getLuxIndex(r), 0);
    r->pParamsHolder->set<int>("ref_frame_index", -3);
    EXPECT_FLOAT_EQ(fr::getLuxIndex(r), 11);
}

// The thermal limit: the first value of its JSON list, else the largest int, each said in the log.
TEST_F(FaceRestoreV2Conditions, ThermalLimitIsTheFirstListValueElseTheLargestInt) {
    struct Row {
        std::vector<int32_t> list;  // empty: no list
        int32_t limit;
        const char* line;
    };
    const Row rows[] = {
        {{7, 1}, 7, "frThermalLimit[0] = 7"},
        {{}, 2147483647, "get json data com.tavro.diz.params.facerestore.thermalLimit, count:0"},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        DIZJsonParser::clearJsonValues();
        if (!row.list.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", row.list);
        LogCapture log;
        EXPECT_EQ(fr::getThermalLimit(), row.limit);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", row.line), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "X, thermalLimit: " + std::to_string(row.limit)), 1u);
    }
}

TEST_F(FaceRestoreV2Conditions, IsoOrientationRawBaseModeAndShutterBrackets) {
    struct IsoRow {
        std::vector<Tag> tags;
        int32_t iso;
        int32_t orientation;
    };
    const IsoRow isoRows[] = {
        {{standardInt(ANDROID_SENSOR_SENSITIVITY, 800)}, 800, 0},
        {{standardInt(ANDROID_SENSOR_SENSITIVITY, 800), standardInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200),
          standardInt(ANDROID_JPEG_ORIENTATION, 270)},
         1600, 270},
        {{standardInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 150)}, 0, 0},
    };
    LogCapture isoLog;
    for (const IsoRow& row : isoRows) {
        AlgoProcessData* r = another();
        frameTags(r, 0, row.tags);
        EXPECT_EQ(fr::faceRestoreGetISO(r), row.iso);
        EXPECT_EQ(fr::faceRestoreGetOrientation(r), row.orientation);
    }
    EXPECT_EQ(linesAt(isoLog.take(), "", "metaAddr is NULL!"), 0u) << "frame metadata present";
    AlgoProcessData* bare = another();
    EXPECT_EQ(fr::faceRestoreGetISO(bare), 22) << "no frame metadata";
    EXPECT_EQ(fr::faceRestoreGetOrientation(bare), 22);
    EXPECT_EQ(linesAt(isoLog.take(), "", "metaAddr is NULL!"), 2u);

    struct RawRow {
        const char* what;
        int cameraId;
        std::vector<::AlgoType> enabled;
        bool fdcEffective;
        int32_t expected;
    };
    using T = ::AlgoType;
    const RawRow rawRows[] = {
        {"rear", 0, {T(69)}, true, 4},
        {"front turbo HDR before MFNR", 1, {T(74), T(65)}, false, 2},
        {"front hybrid raw", 1, {T(69)}, false, 1},
        {"front hybrid raw, face correction changed the image", 1, {T(69)}, true, 4},
        {"front MFLL", 1, {T(23)}, false, 3},
        {"front, none of them", 1, {T(7)}, false, 4},
    };
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.p010.fdc.rejection.enable", {0, 7});
    LogMasksOn masks;
    for (const RawRow& row : rawRows) {
        SCOPED_TRACE(row.what);
        AlgoProcessData* r = another();
        r->cameraId = row.cameraId;
        r->capMode = static_cast<android::DIZCapMode>(1);
        r->enabledAlgoList = row.enabled;
        r->pParamsHolder->set<bool>("facerectify_effective", row.fdcEffective);
        LogCapture log;
        EXPECT_EQ(fr::faceRestoreGetRawBaseMode(r), row.expected);
        const std::vector<LogLine> all = log.take();
        const bool rear = row.cameraId == 0;
        EXPECT_EQ(linesAt(all, "INFO", "no need rawBaseMode for rear, just return"), rear ? 1u : 0u);
        EXPECT_EQ(linesAt(all, "INFO", "dataArray[1] = 7"), rear ? 0u : 1u);
        EXPECT_EQ(linesAt(all, "INFO",
                          "retRawBaseMode: " + std::to_string(row.expected) + ", p010FdcRejection: 7, fdcEffective: " +
                              (row.fdcEffective ? "1" : "0")),
                  rear ? 0u : 1u);
    }
    // Capture mode 0 reads its entry (0); mode 2 is past the two entries: the error line, rejection 0.
    for (const auto& [mode, entryLine] : std::vector<std::pair<int, const char*>>{{0, "dataArray[0] = 0"}, {2, nullptr}}) {
        SCOPED_TRACE(mode);
        AlgoProcessData* r = another();
        r->cameraId = 1;
        r->capMode = static_cast<android::DIZCapMode>(mode);
        r->enabledAlgoList = {T(69)};
        r->pParamsHolder->set<bool>("facerectify_effective", true);
        LogCapture log;
        EXPECT_EQ(fr::faceRestoreGetRawBaseMode(r), 1);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", "retRawBaseMode: 1, p010FdcRejection: 0, fdcEffective: 1"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "dataArray[", false), entryLine != nullptr ? 1u : 0u);
        if (entryLine != nullptr) EXPECT_EQ(linesAt(all, "INFO", entryLine), 1u);
        EXPECT_EQ(linesAt(all, "ERROR",
                          "get json data com.tavro.diz.params.facerestore.p010.fdc.rejection.enable failed, count:2"),
                  entryLine != nullptr ? 0u : 1u);
    }

    constexpr int kAbsent = -1;  // no "decision_bracket_mode": 0
    for (const auto& [bracket, shutter] : std::vector<std::pair<int, bool>>{
             {26, true}, {27, true}, {28, false}, {29, true}, {36, true}, {0, false}, {kAbsent, false}}) {
        AlgoProcessData* r = another();
        if (bracket != kAbsent) r->pParamsHolder->set<int>("decision_bracket_mode", bracket);
        LogCapture log;
        EXPECT_EQ(fr::isShutter(r), shutter) << bracket;
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", "isShutter == true "), shutter ? 1u : 0u) << bracket;
        EXPECT_EQ(linesAt(all, "INFO", "isShutter == false bracketMode NO ice "), shutter ? 0u : 1u) << bracket;
        EXPECT_EQ(linesAt(all, "INFO",
                          "bracketMode : " + std::to_string(bracket == kAbsent ? 0 : bracket) +
                              ", isShutter :" + (shutter ? "1" : "0")),
                  1u)
            << bracket;
    }
}

TEST_F(FaceRestoreV2Conditions, CandidPhotoRecordOnlyForEnabledModesInAThermallyFineCapture) {
    const std::vector<uint8_t> map = {3, 0, 0, 0, 2, 0, 0, 0, 9, 1, 2, 3, 4, 5};
    struct Row {
        const char* what;
        int capMode;
        int thermalLevel;
        const char* debug;
        int motion;
        int32_t motionMode;
        int32_t mapWidth;
    };
    const Row rows[] = {
        {"enabled mode, moving", 4, -1, "", 2, 2, 3},
        {"enabled mode, still: no map", 4, -1, "", 0, 0, 0},
        {"mode past the list", 5, -1, "1", 2, -1, 0},
        {"mode switched off", 3, -1, "", 2, -1, 0},
        {"too hot", 4, 9, "", 2, -1, 0},
        {"too hot, forced", 4, 9, "1", 2, 2, 3},
    };
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {0, 0, 0, 0, 1});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.thermalLimit", {5, 1});
    g_PropEnableFlag = true;
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        property_set("persist.camera.facerestore.candid.photo.debug", row.debug);
        AlgoProcessData* r = another();
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        r->pParamsHolder->set<int>("capture_thermal_level", row.thermalLevel);
        r->pParamsHolder->set<int>("capture_feature_type", 66);
        float gains[2] = {1.5f, 2.5f};
        r->pParamsHolder->setArray<float>("fr_total_gain", gains, 2);
        frameTags(r, 0, {});
        frameTags(r, 1, {vendorInt(kMotion, row.motion)}, map);
        r->pParamsHolder->set<int>("ref_frame_index", 7);  // past the two inputs: frame 1
        fr::sFaceRestoreCandidPhotoParam record{};
        LogCapture log;
        EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(r, &record), 0);
        EXPECT_EQ(record.motionMode, row.motionMode);
        EXPECT_EQ(record.motionMapWidth, row.mapWidth);
        const std::vector<LogLine> all = log.take();
        const bool filled = row.motionMode != -1;
        const bool listed = filled || row.capMode == 3;
        EXPECT_EQ(linesAt(all, "INFO", "capMode:[" + std::to_string(row.capMode) + "] = " + (filled ? "1" : "0")),
                  listed ? 1u : 0u);
        EXPECT_EQ(linesAt(all, "INFO", "motionMode = " + std::to_string(row.motion)), filled ? 1u : 0u);
        EXPECT_EQ(linesAt(all, "INFO", "get com.tavro.motionmap.buff, WxH (3x2), buff: " + pointerText(record.motionMap)),
                  row.mapWidth != 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(all, "ERROR", "get com.tavro.motionmap.buff is null, metaptr: " + pointerText(r->logicMeta[1])),
                  filled && row.mapWidth == 0 ? 1u : 0u);
        if (row.mapWidth != 0) {
            EXPECT_EQ(record.baseIndex, 1);
            EXPECT_EQ(record.is2Dol, 1);
            EXPECT_EQ(record.motionMapHeight, 2);
            ASSERT_NE(record.motionMap, nullptr);
            EXPECT_EQ(record.motionMap[0], 9);
            EXPECT_FLOAT_EQ(record.totalGain[1], 2.5f);
        }
    }
    // Each list from its own key, a missing one reported by name.
    struct Lists {
        bool total, drc, shutter;
    };
    for (const Lists& l : {Lists{false, true, true}, Lists{true, false, false}}) {
        AlgoProcessData* r = another();
        r->capMode = static_cast<android::DIZCapMode>(4);
        r->pParamsHolder->set<int>("capture_feature_type", 66);
        float total[2] = {1.5f, 2.5f}, drc[2] = {0.5f, 0.75f}, shutter[3] = {10.0f, 20.0f, 33.0f};
        if (l.total) r->pParamsHolder->setArray<float>("fr_total_gain", total, 2);
        if (l.drc) r->pParamsHolder->setArray<float>("fr_adrc_gain", drc, 2);
        if (l.shutter) r->pParamsHolder->setArray<float>("ft_shutter", shutter, 3);
        frameTags(r, 0, {vendorInt(kMotion, 2)}, map);
        fr::sFaceRestoreCandidPhotoParam record{};
        LogCapture log;
        EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(r, &record), 0);
        const std::vector<LogLine> all = log.take();
        EXPECT_FLOAT_EQ(record.totalGain[1], l.total ? 2.5f : 0.0f);
        EXPECT_FLOAT_EQ(record.drcGain[1], l.drc ? 0.75f : 0.0f);
        EXPECT_FLOAT_EQ(record.expTime[2], l.shutter ? 33.0f : 0.0f);
        EXPECT_EQ(linesAt(all, "ERROR", "get total gain null"), l.total ? 0u : 1u);
        EXPECT_EQ(linesAt(all, "ERROR", "get drc gain null"), l.drc ? 0u : 1u);
        EXPECT_EQ(linesAt(all, "ERROR", "get shutter null"), l.shutter ? 0u : 1u);
        EXPECT_EQ(linesAt(all, "INFO", "drcGain: ", false), l.drc ? 1u : 0u);
        EXPECT_EQ(linesAt(all, "INFO", "shutter: ", false), l.shutter ? 1u : 0u);
    }
    property_set("persist.camera.facerestore.candid.photo.debug", "");
    LogCapture log;
    EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(another(), nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "candidPhotoParam is null!"), 1u);
}

TEST_F(FaceRestoreV2Conditions, CandidPhotoRefusesAMapLargerThanItsBlockAndABaseFrameWithoutMetadata) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {1});
    AlgoProcessData* r = another();
    frameTags(r, 0, {vendorInt(kMotion, 1)}, {200, 0, 0, 0, 200, 0, 0, 0, 1, 2});
    fr::sFaceRestoreCandidPhotoParam record{};
    EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(r, &record), 0);
    EXPECT_EQ(record.motionMode, 1);
    EXPECT_EQ(record.motionMap, nullptr) << "200 x 200 bytes claimed by a 10-byte block";

    AlgoProcessData* blind = another();
    blind->frameNum = 1;
    record = {};
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(blind, &record), 22);
    EXPECT_EQ(record.motionMode, -1);
    std::vector<LogLine> all = log.take();
    EXPECT_EQ(linesAt(all, "ERROR", "pMetadata is nullptr!"), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "faceRestorePrepareCandidPhotoParam failed!"), 1u);
    // Metadata without the motion tag: motion unknown.
    AlgoProcessData* still = another();
    frameTags(still, 0, {vendorFloat(kLux, 10)});
    record = {};
    EXPECT_EQ(fr::faceRestoreSetCandidPhotoParam(still, &record), 0);
    EXPECT_EQ(record.motionMode, -1);
    all = log.take();
    EXPECT_EQ(linesAt(all, "ERROR", "motion TAG is null"), 1u);
    EXPECT_EQ(linesAt(all, "INFO", "motionMode = ", false), 0u);
}

}  // namespace
