// The second version's codes for the library: capture mode, bracket codes (also of professional
// RAW), the supported raw format and the 10X QBC output size of the sensor.
#include <gtest/gtest.h>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "system/camera_metadata.h"

using namespace android;

namespace {

// A minimal request that owns its parameter holder and the metadata in slot 0. The destructor
// releases both, so one object must stay their sole owner.
struct Request {
    AlgoProcessData data;
    Request(int capMode, std::vector<std::pair<std::string, std::string>> params) {
        // The mode is taken as a plain int so that the rows can list numeric codes.
        data.capMode = static_cast<DIZCapMode>(capMode);
        data.pParamsHolder = new DIZParamsHolder();
        for (const auto& [k, v] : params) data.pParamsHolder->setValue(k, v);
    }
    ~Request() {
        // The pointers are nulled here because data itself is destroyed after this body.
        delete data.pParamsHolder;
        data.pParamsHolder = nullptr;
        // Slot 0 is filled in the 10X QBC test alone; elsewhere it is left unset.
        if (data.logicMeta[0] != nullptr) free_camera_metadata(data.logicMeta[0]);
        data.logicMeta[0] = nullptr;
    }
};

TEST(HybridRawModes, CaptureModeCodes) {
    struct Case {
        int capMode;
        bool master;
        std::vector<std::pair<std::string, std::string>> params;
        int code;
    };
    // Mode 33 shows the order of the rules: 2 by itself, 5 with the master-mode answer, 4 when
    // feature 60 joins it, and still 5 with feature 72. In mode 0 feature 72 gives 6. Live photo
    // gives 7 in both modes tried, for -1 as well as 1, so the value is not compared with 1 alone.
    const std::vector<Case> cases = {
        {0, false, {}, 1},   {4, false, {}, 1},   {23, false, {}, 1}, {35, false, {}, 1},
        {7, false, {}, 2},   {33, false, {}, 2},  {29, false, {}, 3}, {1, false, {}, 0},
        {0, false, {{"capture_feature_type", "72"}}, 6},
        {33, true, {}, 5},   {33, true, {{"capture_feature_type", "60"}}, 4},
        {33, true, {{"capture_feature_type", "72"}}, 5},
        {33, true, {{"livephoto_enable", "1"}}, 7},
        {0, false, {{"livephoto_enable", "-1"}}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capMode);
        // The answer outlives the case, so it is set for each row, false included; otherwise a
        // true would carry over.
        DizHostAnswers::setMasterModeHighResolution(c.master);
        Request r(c.capMode, c.params);
        EXPECT_EQ(hybridrawGetCaptureMode(&r.data), c.code);
    }
    DizHostAnswers::reset();
    LogMasksOn masks;
    LogCapture log;
    // A null request gives 0, the same code as mode 1 above, so the error line is what tells them
    // apart.
    EXPECT_EQ(hybridrawGetCaptureMode(nullptr), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pParam is nullptr"), 1u);
}

TEST(HybridRawModes, BracketAndFormatCodes) {
    // Modes 26 to 30 and 34 have codes of their own; the other modes tried, with -1 among them,
    // give 2.
    const std::vector<std::pair<int, int>> bracket = {{25, 2}, {26, 3}, {27, 3}, {28, 0}, {29, 1}, {30, 1},
                                                      {31, 2}, {32, 2}, {33, 2}, {34, 9}, {35, 2}, {-1, 2}};
    for (const auto& [mode, code] : bracket) EXPECT_EQ(hybridRawGetBracketMode(mode), code) << mode;
    // Formats 14, 27 and 38 come back unchanged and the others tried become 11. The neighbours 26
    // and 39 and a negative value guard against a range test.
    const std::vector<std::pair<int, int>> formats = {{10, 11}, {11, 11}, {14, 14}, {15, 11}, {26, 11},
                                                      {27, 27}, {38, 38}, {39, 11}, {-5, 11}};
    for (const auto& [raw, code] : formats) EXPECT_EQ(hybridRawGetImgFormat(raw), code) << raw;
    struct Prof {
        const char* feature;
        int bracket;
        int code;
    };
    LogMasksOn masks;
    // Features 51 and 52 give 14 at bracket mode 33, but 52 at mode 32 falls back to the plain
    // code 2. Features 61 and 62 give 10, even at bracket mode 5.
    for (const Prof& p : {Prof{"52", 33, 14}, Prof{"51", 33, 14}, Prof{"52", 32, 2}, Prof{"62", 5, 10},
                          Prof{"61", 33, 10}, Prof{"0", 33, 2}}) {
        Request r(7, {{"capture_feature_type", p.feature}});
        // A new capture for each row, so that the count of one holds for this call.
        LogCapture log;
        EXPECT_EQ(hybridRawGetBracketModeProf(&r.data, p.bracket), p.code) << p.feature << " " << p.bracket;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "bracketMode: " + std::to_string(p.bracket)), 1u) << p.feature;
        EXPECT_EQ(linesAt(lines, "INFO", std::string("captureFeatureType: ") + p.feature), 1u) << p.feature;
    }
    // Without a request there is no feature to read, and mode 33 gets its plain code 2.
    EXPECT_EQ(hybridRawGetBracketModeProf(nullptr, 33), 2);
}

TEST(HybridRawModes, TenXQbcSizeComesFromTheSensorsTuning) {
    // The requests below keep a pointer to this map, so it must outlive them.
    DIZVendorTagMap tags;
    DIZVendorTags::fillVendorTagMap(tags);
    struct Case {
        const char* what;
        const char* sensor;  // null: no tag
        std::vector<int32_t> json;
        int result, width, height;
        const char* line;  // "LEVEL text" of the outcome
    };
    // A size is written only if the sensor's own list has both values. One value, or a list stored
    // under another sensor, still returns 0 and leaves 1 x 2 as it was; a missing sensor name
    // returns -1.
    const std::vector<Case> cases = {
        {"configured", "imx989", {4096, 3072}, 0, 4096, 3072, "INFO P010 outwidth:4096 height:3072"},
        {"one value", "imx989", {4096}, 0, 1, 2, "INFO P010 outwidth:1 height:2"},
        {"another sensor", "ov64b", {4096, 3072}, 0, 1, 2, "INFO P010 outwidth:1 height:2"},
        {"no sensor name", nullptr, {4096, 3072}, -1, 1, 2, "ERROR com.tavro.SensorName is NULL"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        // The list is stored under imx989 in each row; what varies is the sensor that the request
        // names.
        DIZJsonParser::setJsonInts("HYBRID_RAW_10X_QBC_DEFAULT_ASPECT_SIZE", c.json, "imx989");
        Request r(0, {});
        r.data.vendorTagMap = &tags;
        r.data.logicMeta[0] = allocate_camera_metadata(4, 256);
        // The length counts the terminating zero: 7 bytes for "imx989".
        if (c.sensor != nullptr)
            DIZMetadata::setMetadata(r.data.logicMeta[0], tags, "com.tavro.SensorName", c.sensor,
                                     static_cast<int>(std::strlen(c.sensor) + 1));
        // Start values that no configured size equals, so an untouched output is visible.
        int w = 1, h = 2;
        LogCapture log;
        EXPECT_EQ(hybridrawGet10XQBCConfig(&r.data, w, h), c.result);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // The level is the part before the first space, the text all that follows.
        const std::string line = c.line;
        EXPECT_EQ(linesAt(log.take(), line.substr(0, line.find(' ')), line.substr(line.find(' ') + 1)), 1u);
    }
    int w = 1, h = 2;
    EXPECT_EQ(hybridrawGet10XQBCConfig(nullptr, w, h), -1);
    // Leaves no tuning behind for later tests.
    DIZJsonParser::clearJsonValues();
}

}  // namespace
