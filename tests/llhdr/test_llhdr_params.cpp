// Low-light HDR: the tuning table from the JSON store and the capture values from the request.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "HdrTestUtil.h"
#include "LlhdrTestUtil.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "llhdr/LlhdrDebug.h"
#include "llhdr/LlhdrMeta.h"
#include "llhdr/LlhdrParams.h"
#include "system/camera_metadata_tags.h"

using namespace android;
using namespace hdrtest;
using llhdrtest::Logged;

namespace {

// Feeds tuning arrays, capture metadata and debug properties to the low-light HDR readers, then
// checks the records they fill and the log lines they write. The two tuning parsers, the row
// choice, the two metadata readers and the simulation are each called directly, with no engine
// loaded. The JSON store, the properties and g_PropEnableFlag outlive a test, so whatever a test
// sets there must be cleared again. A Logged object sees only lines written after it is built, so
// it is declared just before the call under test.
constexpr const char* kKey = "diz.params.snapshot.llhdr";

// Clears the JSON store on both sides of a test. The test of a missing key depends on an empty
// store, and the metadata tests outside this fixture must not find a tuning or switch key left
// behind.
class LlhdrTuning : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    LogMasksOn masks;
};

// The array starts with the declared row count, followed by seven values per row: ISO, then six
// intensities. The result is limited by the declared count and by the complete rows present, and a
// negative count gives 0. Sixteen values declaring 12 rows hold (16 - 1) / 7 = 2 complete rows,
// and the leftover value is dropped.
TEST_F(LlhdrTuning, RowsOfTheArrayWithinTheTableAndTheValuesRead) {
    struct Case {
        const char* name;
        // The raw array as stored, count first. The 71 values of 20 declare 20 rows but carry 70 /
        // 7 = 10.
        std::vector<float> values;
        int rows;
        // An empty vector means that row is not compared, which suits the cases yielding fewer
        // than two rows.
        std::vector<int32_t> row0, row1;
    } cases[] = {
        {"two rows", {2, 3200, 30, 0, 50, 50, 60, 40, 100, 8, 0, 60, 35, 50, 20}, 2, {3200, 30, 0, 50, 50, 60, 40},
         {100, 8, 0, 60, 35, 50, 20}},
        {"truncated toward zero", {1, 800.7f, 29.9f, -1.5f, 0, 0, 0, 0}, 1, {800, 29, -1, 0, 0, 0, 0}, {}},
        {"values past the declared rows", {1, 3200, 1, 2, 3, 4, 5, 6, 100, 7, 8, 9, 10, 11, 12}, 1, {3200, 1, 2, 3, 4, 5, 6},
         {}},
        {"declared past the values", {12, 3200, 1, 2, 3, 4, 5, 6, 100, 7, 8, 9, 10, 11, 12, 5}, 2, {3200, 1, 2, 3, 4, 5, 6},
         {100, 7, 8, 9, 10, 11, 12}},
        {"declared past the table", std::vector<float>(71, 20.0f), 10, {20, 20, 20, 20, 20, 20, 20}, {20, 20, 20, 20, 20, 20, 20}},
        {"negative count", {-3, 1, 2, 3, 4, 5, 6, 7}, 0, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Replaces the array of the previous case under the same key, so no clearing is needed
        // inside the loop.
        DIZJsonParser::setJsonFloats(kKey, k.values, kSensor);
        arcsoft_llhdr_param_t table;
        // Starts at -1 so that the 0 expected for a negative count must have been written by the
        // parser.
        int rows = -1;
        Logged log;
        ASSERT_EQ(parseJsonParamsLLHDR_v1(kKey, kSensor, &table, rows), 0);
        // Picks the "two rows" case, the only one whose second row starts with 100 and 8. The row
        // count is tested first because row1 is empty in other cases and must not be indexed
        // there.
        if (k.rows == 2 && k.row1[0] == 100 && k.row1[1] == 8)
            EXPECT_EQ(bodiesAt(log.lines(), "INFO", "final LLHDRParams["),
                      (std::vector<std::string>{
                          "final LLHDRParams[0/2]: iso: 3200 , Intensity:  30, LightIntensity:   0, Saturation:  50, "
                          "SharpenIntensity:  50, YReprocIntensity:  60, UVReprocIntensity:  40",
                          "final LLHDRParams[1/2]: iso: 100  , Intensity:   8, LightIntensity:   0, Saturation:  60, "
                          "SharpenIntensity:  35, YReprocIntensity:  50, UVReprocIntensity:  20"}));
        EXPECT_EQ(rows, k.rows);
        // A parsed row is read as seven consecutive 32-bit integers in the order of the array.
        // Fractions are cut, not rounded: 29.9 becomes 29 and -1.5 becomes -1.
        if (!k.row0.empty()) EXPECT_EQ(std::vector<int32_t>(table.rows[0], table.rows[0] + 7), k.row0);
        if (!k.row1.empty()) EXPECT_EQ(std::vector<int32_t>(table.rows[1], table.rows[1] + 7), k.row1);
        // The second version has to agree on the row count for the same array. Its row contents
        // are not compared here.
        int rowsV2 = -1;
        arcsoft_llhdr_param_t tableV2;
        ASSERT_EQ(parseJsonParamsLLHDR_v2(kKey, kSensor, &tableV2, rowsV2), 0);
        EXPECT_EQ(rowsV2, k.rows);
    }
}

// A key ending in ".face" is retried without that ending. When neither is stored the parser
// answers -1 and leaves both the table and the row count as they were, so a caller can go on with
// the values it had.
TEST_F(LlhdrTuning, FaceKeyFallsBackToTheKeyWithoutFacesAndAMissingKeyFails) {
    // Stores just the key without faces: one row for ISO 0, with intensities 1 to 6.
    DIZJsonParser::setJsonFloats(kKey, {1, 0, 1, 2, 3, 4, 5, 6}, kSensor);
    arcsoft_llhdr_param_t table;
    int rows = 0;
    Logged log;
    EXPECT_EQ(parseJsonParamsLLHDR_v1("diz.params.snapshot.llhdr.face", kSensor, &table, rows), 0);
    EXPECT_EQ(rows, 1);
    // The seventh and last value of the row, so a fallback that stopped early would show here.
    EXPECT_EQ(table.rows[0][6], 6);
    EXPECT_TRUE(log.has("get json param diz.params.snapshot.llhdr.face failed, try to get no face params"));

    arcsoft_llhdr_param_t untouched;
    // The 99 here and the 42 in rows are markers. A failing call that wrote to either output would
    // change them.
    untouched.rows[0][0] = 99;
    rows = 42;
    EXPECT_EQ(parseJsonParamsLLHDR_v1("diz.params.snapshot.bokehllhdr", kSensor, &untouched, rows), -1);
    EXPECT_EQ(parseJsonParamsLLHDR_v1("diz.params.snapshot.bokehllhdr.face", kSensor, &untouched, rows), -1);
    EXPECT_EQ(rows, 42);
    EXPECT_EQ(untouched.rows[0][0], 99);
    EXPECT_TRUE(log.has("get json param diz.params.snapshot.bokehllhdr failed, use default params"));

    // Without a key or a table nothing is read; without a sensor name the global key is.
    EXPECT_EQ(parseJsonParamsLLHDR_v1(nullptr, kSensor, &untouched, rows), -1);
    EXPECT_EQ(parseJsonParamsLLHDR_v2(kKey, kSensor, nullptr, rows), -1);
    DIZJsonParser::setJsonFloats(kKey, {1, 0, 11, 12, 13, 14, 15, 16}, "");
    EXPECT_EQ(parseJsonParamsLLHDR_v2(kKey, nullptr, &table, rows), 0);
    // 11 can come from the global row alone, since the row stored for the sensor has 1 in this
    // place.
    EXPECT_EQ(table.rows[0][1], 11);
    // The conversions always answer 0.
    JsonParamsLLHDR raw;
    EXPECT_EQ(populateJsonToDIZDataLLHDR_v1(raw, &table), 0);
    EXPECT_EQ(populateJsonToDIZDataLLHDR_v2(raw, &table), 0);
    // A null table is accepted as well and still gives 0, so the status does not tell a caller
    // that anything was converted.
    EXPECT_EQ(populateJsonToDIZDataLLHDR_v1(raw, nullptr), 0);
    EXPECT_EQ(populateJsonToDIZDataLLHDR_v2(raw, nullptr), 0);
}

// With rows ordered from high to low ISO, the choice is the first row whose ISO does not exceed
// the capture's. For rows 3200 and 100, ISO 1500 skips 3200 and takes row 1. ISO 50 is below both
// and falls back to row 0, as does a table of no rows.
TEST_F(LlhdrTuning, RowChoiceByIso) {
    arcsoft_llhdr_param_t t;
    t.rows[0][0] = 3200;
    t.rows[1][0] = 100;
    struct Case {
        const arcsoft_llhdr_param_t& table;
        // Here rows is the count of valid rows passed to the choice, iso is the capture's value
        // and row is the expected index.
        int rows, iso, row;
    } cases[] = {
        {t, 2, 1500, 1}, {t, 2, 50, 0}, {t, 2, 3200, 0}, {t, 0, 5000, 0},
        {llhdrBuiltInTuning(), 10, 1000, 3},  // the ISO-800 row
        {llhdrBuiltInTuning(), 10, 200, 5},
    };
    for (const Case& k : cases) EXPECT_EQ(llhdrChooseRow(k.table, k.rows, k.iso), k.row) << k.iso;
}

// Runs one version's reader on a fresh record that already carries the capture's size. The capture
// is taken by non-const reference because the second version can write need2IPE into the request.
llhdr_param_t read(Capture& c, bool v2 = false) {
    llhdr_param_t p;
    p.width = c.width();
    p.height = c.height();
    if (v2) {
        getLLHDRAlgoMetaDataV2(&p, &c.pd());
    } else {
        getLLHDRAlgoMetaData_v1(&p, &c.pd());
    }
    return p;
}

// Reads one capture with the full set of tags and one with hardly any. A missing gain or lux tag
// costs an ERROR line but does not stop the read: the later fields are still filled.
TEST(LlhdrMetadata, IsoGainsScopeLuxAndSensor) {
    Meta m = Meta::typical();
    m.floats.push_back({"com.qti.stats_control.drc_gain", {2.5f}});
    m.ints.push_back({"com.tavro.rawhdr.hdr.scope", {7}});
    m.bytes[0] = {"com.tavro.SensorName", std::vector<uint8_t>(40, 'S')};  // not terminated: cut to 31
    Capture c({0, 0, 0, 0, 0}, 64, 48, m);
    c.pd().logicCameraId = 3;  // no optical-zoom tag: the position is the logical camera
    LogMasksOn masks;
    Logged log;
    const llhdr_param_t p = read(c);
    for (const std::string& line : {std::string("yuvllhdr getHDRAlgoMetaData drc_gain __2.5000"),
                                    std::string("yuvllhdr getHDRAlgoMetaData position:3"),
                                    std::string("getHDRAlgoMetaData preview_lux_index 240.000000"),
                                    std::string("getHDRAlgoMetaData hdrscope:7"),
                                    "getHDRAlgoMetaData sensorName: " + std::string(31, 'S'),
                                    "getLLHDRAlgoMetaData, SensorName:" + std::string(31, 'S')})
        EXPECT_EQ(linesAt(log.lines(), "INFO", line), 1u) << line;
    // ISO, ISP gain and lux index come from Meta::typical(), while the DRC gain, the scope, the
    // position and the sensor name are set above.
    EXPECT_EQ(p.iso, 1200);
    EXPECT_FLOAT_EQ(p.ispGain, 1.5f);
    EXPECT_FLOAT_EQ(p.drcGain, 2.5f);
    EXPECT_EQ(p.hdrScope, 7);
    EXPECT_FLOAT_EQ(p.luxIndex, 240.0f);
    EXPECT_EQ(std::string(p.sensorName), std::string(31, 'S'));

    Meta bare;  // no boost, no lux index: the AEC lux instead
    bare.standard.push_back({ANDROID_SENSOR_SENSITIVITY, 640});
    bare.floats.push_back({"com.qti.chi.statsaec.AecLux", {55.0f}});
    Capture d({0, 0, 0, 0, 0}, 64, 48, bare);
    Logged bareLog;
    const llhdr_param_t q = read(d);
    for (const char* line : {"yuvllhdr getHDRAlgoMetaData drc_gain is null", "getHDRAlgoMetaData ISP digital gain is null",
                             "getHDRAlgoMetaData luxindex is null"})
        EXPECT_EQ(linesAt(bareLog.lines(), "ERROR", line), 1u) << line;
    EXPECT_EQ(linesAt(bareLog.lines(), "INFO", "get tavro LuxIndex: 55.000000"), 1u);
    // Without a boost tag the sensitivity is taken as it stands, so 640 stays 640.
    EXPECT_EQ(q.iso, 640);
    // The missing ISP gain ends as 0 rather than as a neutral 1, so code using this field must
    // expect a zero.
    EXPECT_FLOAT_EQ(q.ispGain, 0.0f);
    EXPECT_FLOAT_EQ(q.luxIndex, 55.0f);
}

// The first exposure value is kept in originEv0Value and subtracted from the whole list of eight.
// With a first value of -4, an entry of 0 becomes 0 - (-4) = 4. The three entries past the five
// frames shift too and also end as 4.
TEST(LlhdrMetadata, ExposureValuesRelativeToTheFirst) {
    struct Case {
        std::vector<double> evs;
        int32_t origin;
        std::vector<int32_t> ev;
    } cases[] = {
        {{-4, 0, -4, 0, -4}, -4, {0, 4, 0, 4, 0, 4, 4, 4}},
        {{0, 4, 0, 4, 0}, 0, {0, 4, 0, 4, 0, 0, 0, 0}},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        Capture c(k.evs);
        Logged log;
        // The helper has to be called before the local vector named read is declared, because that
        // name hides the function for the rest of the loop body.
        const llhdr_param_t p = read(c);
        // Each value read, before the first is taken off.
        std::vector<std::string> read;
        // One line is expected per given frame, five here, although the list itself has eight
        // entries.
        for (size_t i = 0; i < k.evs.size(); ++i)
            read.push_back("ptrParam->m_EV[" + std::to_string(i) + "]: " + std::to_string(int(k.evs[i])));
        EXPECT_EQ(bodiesAt(log.lines(), "INFO", "ptrParam->m_EV["), read);
        // The correction is logged only when the first value is not 0, since subtracting 0 changes
        // nothing.
        EXPECT_EQ(bodiesAt(log.lines(), "INFO", "LLHDR correct m_EV"),
                  k.origin != 0 ? std::vector<std::string>{"LLHDR correct m_EV, EVCompensation:" + std::to_string(k.origin)}
                                : std::vector<std::string>{});
        EXPECT_EQ(p.originEv0Value, k.origin);
        EXPECT_EQ(std::vector<int32_t>(p.m_EV, p.m_EV + 8), k.ev);
    }
}

// Face rectangles are scaled from the space they were detected in to the capture. For 64 over 32
// the scale is 2, so left 10, top 4, width 6 and height 8 become 20, 8, 12 and 16. A space of 0 by
// 0 gives scale 1. A claimed count of 40 is logged as read, but just 10 faces are kept.
TEST(LlhdrMetadata, FacesScaledAndBoundedToTen) {
    struct Case {
        int spaceW, spaceH;
        // The count written into the face block, which can differ from the number of faces really
        // supplied. The third case supplies two and claims 40.
        int32_t count;
        int faces;
        uint32_t left;
        const char* countLine;
        const char* faceLine;  // face 0 as read
    } cases[] = {
        {32, 24, kFacesGiven, 2, 20, "yuvllhdr yuv hdr face_num _2 scale:2.0000",
         "yuvllhdr getHDRAlgoMetaData faceInfo.resultROI[0].faceRect.left _20 ,top 8 width 12 height 16"},
        {0, 0, kFacesGiven, 2, 10, "yuvllhdr yuv hdr face_num _2 scale:1.0000",
         "yuvllhdr getHDRAlgoMetaData faceInfo.resultROI[0].faceRect.left _10 ,top 4 width 6 height 8"},
        {32, 24, 40, 10, 20, "yuvllhdr yuv hdr face_num _40 scale:2.0000",
         "yuvllhdr getHDRAlgoMetaData faceInfo.resultROI[0].faceRect.left _20 ,top 8 width 12 height 16"},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        Meta m = Meta::typical();
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ",
                           faceBlock({{10, 4, 6, 8, 100.0f}, {1, 1, 2, 2, 300.0f}}, k.spaceW, k.spaceH, k.count)});
        Capture c({0, 0, 0, 0, 0}, 64, 48, m);
        Logged log;
        const llhdr_param_t p = read(c);
        EXPECT_EQ(linesAt(log.lines(), "INFO", k.countLine), 1u) << k.countLine;
        EXPECT_EQ(linesAt(log.lines(), "INFO", k.faceLine), 1u) << k.faceLine;
        // This line contains an address that changes from run to run, so its beginning and end are
        // compared instead of the whole text.
        EXPECT_EQ(countMessages(log.lines(), "INFO",
                                [](const std::string& s) { return framedBy(s, "yuvllhdr getLLHDRAlgoMetaData 0x", " 12072"); }),
                  1u);
        EXPECT_EQ(p.face_data.num_faces, k.faces);
        EXPECT_EQ(p.face_data.faces[0].rect[0], k.left);
        // The record keeps the raw angle of 300. Rounding to quarter turns happens later, on the
        // way to the engine.
        EXPECT_EQ(p.face_data.faces[1].angle, 300);
    }
}

// The second version copies ENABLE_LLHDR_2IPE into the request's need2IPE, and a missing key
// leaves the field alone. The first version must not touch the field even when the key is present.
TEST(LlhdrMetadata, SecondIpeSwitchOfTheSecondVersion) {
    LogMasksOn masks;
    // This test runs outside the tuning fixture, so it has to empty the store itself, here and
    // again at its end.
    DIZJsonParser::clearJsonValues();
    Capture c({0, 0, 0, 0, 0});
    // 5 is neither of the switch's usual values 0 and 1, so an unwanted write would be visible.
    c.pd().need2IPE = 5;
    c.pd().capMode = static_cast<DIZCapMode>(7);
    c.pd().logicCameraId = 3;
    // The switch's line, under the scheduler's tag, after each second-version read only.
    auto switchLines = [](Logged& l, const std::string& text) {
        // Tag and message are compared separately: the tag must open the line, and the message
        // must match completely. The log keeps growing over both reads, yet each text is found
        // once because the logged switch value differs, 5 and then 1.
        size_t n = 0;
        for (const LogLine& line : l.lines())
            n += line.text.rfind("[INFO][ ALGO_LAO ]", 0) == 0 && messageAt(line.text) == text;
        return n;
    };
    Logged log;
    read(c, true);
    EXPECT_EQ(c.pd().need2IPE, 5);  // no key: left as it is
    EXPECT_TRUE(log.has("ENABLE_LLHDR_2IPE not find, llhdr+2ipe is disabled"));
    EXPECT_EQ(switchLines(log, "2IPElldrEn:5 capMode=7 logicCameraId=3"), 1u);
    DIZJsonParser::setJsonInts("ENABLE_LLHDR_2IPE", {1}, kSensor);
    read(c, true);
    EXPECT_EQ(c.pd().need2IPE, 1);
    EXPECT_EQ(switchLines(log, "2IPElldrEn:1 capMode=7 logicCameraId=3"), 1u);
    // Set to 0 while the key still holds 1, so a reader that applied the switch would turn it back
    // to 1.
    c.pd().need2IPE = 0;
    Logged first;
    read(c, false);  // the first version has no switch
    EXPECT_EQ(c.pd().need2IPE, 0);
    EXPECT_EQ(countMessages(first.lines(), "", [](const std::string& m) { return m.rfind("2IPElldrEn:", 0) == 0; }), 0u);
    llhdrset2IPEenable_v2(nullptr, &c.pd());  // no record: nothing read
    EXPECT_EQ(c.pd().need2IPE, 0);
    DIZJsonParser::clearJsonValues();
}

// Without the record or the request both versions read nothing and say which one was missing.
TEST(LlhdrMetadata, MissingRecordOrRequestIsRefusedWithOneLine) {
    LogMasksOn masks;
    Capture c({0, 0, 0, 0, 0});
    c.pd().need2IPE = 5;
    llhdr_param_t p;
    // A marker that must survive the refused calls, like the 5 in need2IPE.
    p.iso = 77;
    char record[32], request[32];
    // The expected lines contain the two addresses, so they are formatted here with %p to compare
    // the whole text. The null side prints as "(nil)".
    std::snprintf(record, sizeof(record), "%p", static_cast<void*>(&p));
    std::snprintf(request, sizeof(request), "%p", static_cast<void*>(&c.pd()));
    for (const bool v2 : {false, true}) {
        SCOPED_TRACE(v2);
        Logged log;
        (v2 ? getLLHDRAlgoMetaDataV2 : getLLHDRAlgoMetaData_v1)(nullptr, &c.pd());
        (v2 ? getLLHDRAlgoMetaDataV2 : getLLHDRAlgoMetaData_v1)(&p, nullptr);
        EXPECT_EQ(bodiesAt(log.lines(), "ERROR"),
                  (std::vector<std::string>{std::string("getLLHDRAlgoMetaData: record (nil), request ") + request,
                                            std::string("getLLHDRAlgoMetaData: record ") + record + ", request (nil)"}));
        EXPECT_EQ(bodiesAt(log.lines(), "").size(), 2u);
        EXPECT_EQ(p.iso, 77);
        EXPECT_EQ(c.pd().need2IPE, 5);
    }
}

// Simulated capture values: each property replaces its field unless it is unset or at its
// sentinel; unset properties read as their default texts ("10000", ISP gain "0").
TEST(LlhdrSimulation, PropertiesReplaceTheCaptureValuesUnlessAtTheirSentinel) {
    // The sentinels are 100 for ISO, 1000 for exposure values and 0 for gains. With nothing set,
    // ISO, exposure values and DRC gain therefore turn into 10000, because that default text is
    // not their sentinel. The ISP gain's default of 0 is one, so 1.5 stays.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;
        int32_t iso;
        // ev0 fills entries 0, 2 and 4, ev1 fills entry 1 and ev2 fills entry 3. With -2, 1 and 3
        // the list becomes -2, 1, -2, 3, -2.
        std::vector<int32_t> ev;  // entries 0 to 4
        float drc, isp;
    } cases[] = {
        {"nothing set", {}, 10000, {10000, 10000, 10000, 10000, 10000}, 10000.0f, 1.5f},
        {"ISO 100 is not taken", {{"persist.camera.llhdr.iso", "100"}}, 1200, {10000, 10000, 10000, 10000, 10000}, 10000.0f, 1.5f},
        {"ISO 101 is", {{"persist.camera.llhdr.iso", "101"}}, 101, {10000, 10000, 10000, 10000, 10000}, 10000.0f, 1.5f},
        {"EV sentinels keep the list",
         {{"persist.camera.llhdr.ev0", "1000"}, {"persist.camera.llhdr.ev1", "1000"}, {"persist.camera.llhdr.ev2", "1000"}},
         10000, {0, 4, 0, 4, 0}, 10000.0f, 1.5f},
        {"EVs and gains",
         {{"persist.camera.llhdr.ev0", "-2"}, {"persist.camera.llhdr.ev1", "1"}, {"persist.camera.llhdr.ev2", "3"},
          {"persist.camera.llhdr.drc", "2.5"}, {"persist.camera.llhdr.ispgain", "1.25"}},
         10000, {-2, 1, -2, 3, -2}, 2.5f, 1.25f},
        {"gains of 0 are not taken", {{"persist.camera.llhdr.drc", "0"}, {"persist.camera.llhdr.ispgain", "0"}}, 10000,
         {10000, 10000, 10000, 10000, 10000}, 2.0f, 1.5f},
    };
    // Properties are honoured only while this global flag is set. It is put back to false near the
    // end of the test.
    g_PropEnableFlag = true;
    const char* names[] = {"persist.camera.llhdr.iso", "persist.camera.llhdr.ev0", "persist.camera.llhdr.ev1",
                           "persist.camera.llhdr.ev2", "persist.camera.llhdr.drc", "persist.camera.llhdr.ispgain"};
    for (const Case& k : cases) {
        // Properties outlive a case, so all six are blanked before the case sets its own.
        for (const char* n : names) dizandroid::setProperty(n, "");
        for (const auto& p : k.properties) dizandroid::setProperty(p.first, p.second);
        llhdr_param_t p;
        // Known starting values, so an expected 1200, 2.0 or 1.5 shows that a property was not
        // taken.
        p.iso = 1200;
        p.drcGain = 2.0f;
        p.ispGain = 1.5f;
        const int32_t evs[] = {0, 4, 0, 4, 0};
        std::memcpy(p.m_EV, evs, sizeof(evs));
        llhdrSimulateCapture(p);
        EXPECT_EQ(p.iso, k.iso) << k.name;
        EXPECT_EQ(std::vector<int32_t>(p.m_EV, p.m_EV + 5), k.ev) << k.name;
        EXPECT_FLOAT_EQ(p.drcGain, k.drc) << k.name;
        EXPECT_FLOAT_EQ(p.ispGain, k.isp) << k.name;
    }
    for (const char* n : names) dizandroid::setProperty(n, "");
    // The face record's faces are dropped; without a face property none is set.
    HdrFaceRect rects[kLlhdrMaxFaces] = {};
    int32_t orients[kLlhdrMaxFaces] = {};
    HdrFaceInfo faces;
    // The record points to the two local arrays, which have to live until the simulation call
    // returns.
    faces.nFace = 2;
    faces.rcFace = rects;
    faces.lFaceOrient = orients;
    int32_t orientation = 90;
    llhdrSimulateFaces(faces, orientation);
    EXPECT_EQ(faces.nFace, 0);
    EXPECT_EQ(orientation, 90);
    g_PropEnableFlag = false;
    // The debug level is read only while debug properties are allowed.
    dizandroid::setProperty("persist.camera.asllhdr.debug", "7");
    // The property holds 7, but with the flag off the level reads as 0.
    EXPECT_EQ(llhdrDebugLevel(), 0);
    dizandroid::setProperty("persist.camera.asllhdr.debug", "");
}

}  // namespace
