// The SDK's per-frame metadata record of both generations: white balance order, gains, lux,
// exposure, black levels (dynamic, static ISO table), DRC gain, the two-exposure split and the
// shading tables with their source frame.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>

#include "DIZErrorCode.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using android::TRMetaInfo;
using android::turbohdr::RawInfoSource;
using trtest::Entry;

namespace {

// The element type passed along must be the one the standard tag is defined with: sensitivity and
// EV compensation go in as 32-bit integers, while gains, black levels and shading maps are floats.
Entry stdFloats(uint32_t tag, const std::vector<float>& v) { return trtest::standard(tag, TYPE_FLOAT, v); }
Entry stdInts(uint32_t tag, const std::vector<int32_t>& v) { return trtest::standard(tag, TYPE_INT32, v); }

// A fresh heap record for each scenario. Where a test must tell "left alone" from "written", it
// first puts a marker value into the field, such as 3.0 for the sensor gain or 99 for a shading
// length.
std::unique_ptr<TRMetaInfo> record() { return std::make_unique<TRMetaInfo>(); }

// Lines whose whole message, after the logger's prefix, matches pattern.
int matching(const std::vector<LogLine>& lines, const std::string& pattern) {
    // The pattern has to cover the complete message, so literal brackets and dots in expected text
    // are escaped by the callers. An unescaped dot still matches itself, but any other character
    // too.
    const std::regex re(pattern);
    int n = 0;
    for (const LogLine& l : lines) {
        // The message starts four characters after the first "()  ", which closes the logger's
        // prefix. A line without that mark counts as no match instead of failing the test.
        const size_t at = l.text.find("()  ");
        n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
    }
    return n;
}

// Gives the six decimals that the logged messages carry, so 8.0f becomes "8.000000". The result is
// pasted into a regular expression unescaped, where its dot matches any character, which is enough
// for these comparisons.
std::string fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    return text;
}

// Both EV pointers are stored, not copied, so the caller's arrays must outlive the returned
// source. The sensor name has to equal the one under which the tests register their JSON tables,
// or the lookups would miss them.
RawInfoSource source(int generation, int32_t* ev, int32_t* metaEv) {
    RawInfoSource s;
    s.generation = generation;
    s.rawType = 3337;
    s.evList = ev;
    s.metaEv = metaEv;
    s.sensorName = "imx586";
    return s;
}

// The input gains are four different numbers, so any wrong position shows up. The function only
// moves values, which is why exact float comparison is right here.
TEST(TurboRawInfo, WhiteBalanceFollowsThePixelOrder) {
    const float g[4] = {2.0f, 1.0f, 1.1f, 1.8f};
    struct Case {
        int32_t code;
        float out[4];
    };
    // Seen as indices into g, 3337 gives 0 1 2 3, 3346 gives 1 0 3 2, 4375 gives 2 3 0 1 and 3340
    // gives 3 2 1 0. The unlisted code 77 is expected to come out in the same order as 3340.
    const Case cases[] = {{3337, {2.0f, 1.0f, 1.1f, 1.8f}}, {3346, {1.0f, 2.0f, 1.8f, 1.1f}},
                          {4375, {1.1f, 1.8f, 2.0f, 1.0f}}, {3340, {1.8f, 1.1f, 1.0f, 2.0f}},
                          {77, {1.8f, 1.1f, 1.0f, 2.0f}}};
    for (const Case& c : cases) {
        float out[4];
        android::turbohdr::wbInPixelOrder(c.code, g, out);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.out[k]) << c.code << " " << k;
    }
}

// Each case states the values wanted and which "missing tag" messages belong to them, so the order
// in which sources are tried is tested as well as the result.
TEST(TurboRawInfo, FrameValuesFromTagsWithTheirFallbacks) {
    struct Case {
        const char* what;
        std::vector<Entry> meta;
        float sensor, isp, shutter;
        int32_t lux;
        bool noSensitivity, noLux, noAecLux;
    };
    // Sensor gain is sensitivity over 100 (800 gives 8.0), ISP gain is the boost over 100, and
    // 33333333 ns becomes 33.333332 ms. The two lux sources convert differently: AecLux 12.5 is
    // rounded to 13, while luxindex 12.9 is cut to 12. With a luxindex present, a missing AecLux
    // is not reported.
    const Case cases[] = {
        {"standard tags", {stdInts(ANDROID_SENSOR_SENSITIVITY, {800}), stdInts(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {100}),
                           trtest::floats("com.qti.chi.statsaec.AecLux", {12.5f}),
                           trtest::standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {33333333})},
         8.0f, 1.0f, 33.333332f, 13, false, true, false},
        {"vendor tags first", {trtest::floats("com.tavro.rawhdr.sensor.gain", {2.5f}), stdInts(ANDROID_SENSOR_SENSITIVITY, {800}),
                               trtest::floats("com.tavro.rawhdr.isp.digital.gain", {1.5f}),
                               trtest::floats("com.tavro.rawhdr.isp.luxindex", {12.9f})},
         2.5f, 1.5f, 7.0f, 12, false, false, false},
        {"none", {}, 3.0f, 1.0f, 7.0f, 5, true, true, true},
    };
    LogMasksOn masks;
    LogCapture log;
    for (const Case& c : cases) {
        trtest::Request req(1, 8, 8, c.meta, {});
        int32_t ev[20] = {}, metaEv[20] = {};
        RawInfoSource s = source(2, ev, metaEv);
        auto r = record();
        // Markers for the fallback: with no tags the sensor gain, shutter and lux index must keep
        // these values, whereas the ISP gain is set to 1.0.
        r->fSensorGain = 3.0f;
        r->fShutter = 7.0f;
        r->i32LuxIndex = 5;
        // Empties the capture before the call, so lines from building the request or from the
        // previous case cannot be counted.
        log.take();
        android::turbohdr::fillFrame(s, req.get(), *r, 0, nullptr);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(matching(lines, "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null"), c.noSensitivity ? 1 : 0) << c.what;
        EXPECT_EQ(matching(lines, "com\\.tavro\\.rawhdr\\.isp\\.luxindex is NULL"), c.noLux ? 1 : 0) << c.what;
        EXPECT_EQ(matching(lines, "com\\.qti\\.chi\\.statsaec\\.AecLux is NULL"), c.noAecLux ? 1 : 0) << c.what;
        // No case supplies an exposure compensation or a DRC gain, so both messages are due
        // exactly once in each of them.
        EXPECT_EQ(matching(lines, "'ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION' is null"), 1) << c.what;
        EXPECT_EQ(matching(lines, "get 'com\\.qti\\.stats_control\\.drc_gain' is null !"), 1) << c.what;
        EXPECT_EQ(matching(lines, "index 0 fSensorGain " + fixed(c.sensor) + " fISPGain: " + fixed(c.isp) +
                                      ", fShutter: " + fixed(c.shutter) + ", fAdrcGain: 1\\.000000, i32EV\\[0\\]: 0"),
                  1)
            << c.what;
        EXPECT_FLOAT_EQ(r->fSensorGain, c.sensor) << c.what;
        EXPECT_FLOAT_EQ(r->fISPGain, c.isp) << c.what;
        EXPECT_FLOAT_EQ(r->fShutter, c.shutter) << c.what;
        EXPECT_EQ(r->i32LuxIndex, c.lux) << c.what;
    }
}

// Covers the choice between the frame's own dynamic levels and the JSON tables, then the choice
// among the tables, and last the engine's direct entry. The JSON settings are shared state, so
// those set here are removed again before the test ends.
TEST(TurboRawInfo, BlackLevelsDynamicThenStaticTable) {
    // The list holds pairs of ISO threshold and black level, from the highest threshold down. ISO
    // 800 lies below 1600 and above 400, so it takes 1040.
    DIZJsonParser::setJsonValue("SUPER_NIGHT_OB_OFFSET", "[3200, 1100, 1600, 1080, 400, 1040, 0, 1024]", "imx586");
    // The ISO comes from the two gains: 4.0 x 2.0 x 100 = 800.
    const std::vector<Entry> iso800 = {trtest::floats("com.tavro.rawhdr.sensor.gain", {4.0f}),
                                       trtest::floats("com.tavro.rawhdr.isp.digital.gain", {2.0f})};
    // Takes its argument by value and appends the ISO 800 gains, so a case lists just its black
    // level tags and the table lookup still has an ISO to work with.
    auto with = [&](std::vector<Entry> extra) {
        extra.insert(extra.end(), iso800.begin(), iso800.end());
        return extra;
    };
    struct Case {
        const char* what;
        std::vector<Entry> meta;
        bool dynamic, evSupport;
        int32_t black;
        bool off;
    };
    LogMasksOn masks;
    LogCapture log;
    // The four outcomes to keep apart: four dynamic values are used directly; three are rejected,
    // which sets dynamicOff and falls back to the table; a negative EV with evBlackLevelSupport
    // reads the dynamic values (60 x 16 = 960) but lets the table's 1040 replace them; without
    // dynamicOb the table decides alone. At ISO 0 no pair applies and 1024 results.
    const Case cases[] = {
        // 64.04 x 16 = 1024.64, truncated.
        {"dynamic four values", with({stdFloats(ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64.04f, 64.04f, 64.04f, 64.04f})}), true,
         false, 1024, false},
        {"dynamic three values: off, table", with({stdFloats(ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 64, 64})}), true,
         false, 1040, true},
        {"dynamic, negative EV: table over it",
         with({stdFloats(ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {60, 60, 60, 60}),
               stdInts(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {-6})}),
         true, true, 1040, false},
        {"fixed: table at ISO 800", iso800, false, false, 1040, false},
        {"fixed, ISO 0: no pair", {trtest::floats("com.tavro.rawhdr.sensor.gain", {0.0f})}, false, false, 1024, false},
    };
    for (const Case& c : cases) {
        trtest::Request req(1, 8, 8, c.meta, {});
        int32_t ev[20] = {}, metaEv[20] = {};
        RawInfoSource s = source(2, ev, metaEv);
        // These two switches live in the source and not in the metadata; fillFrame in turn reports
        // a rejected dynamic level back through s.dynamicOff, which is why s must be a modifiable
        // object.
        s.dynamicOb = c.dynamic;
        s.evBlackLevelSupport = c.evSupport;
        auto r = record();
        log.take();
        android::turbohdr::fillFrame(s, req.get(), *r, 0, nullptr);
        const std::vector<LogLine> lines = log.take();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r->i32BlackLevel[k], c.black) << c.what;
        EXPECT_EQ(s.dynamicOff, c.off) << c.what;
        // The dynamic values read (times 16), then the table's at ISO 800 when it decides.
        const bool dynamicRead = c.dynamic && !c.off;
        // In this list 1040 can come from nowhere but the ISO 800 pair, so the expected level
        // itself tells whether the table messages are due.
        const bool table = c.black == 1040;
        for (int k = 0; k < 4; ++k) {
            const std::string at = "\\[" + std::to_string(k) + "\\]: ";
            EXPECT_EQ(matching(lines, "DynamicOb get blacklevel" + at + "[0-9]+"), dynamicRead ? 1 : 0) << c.what;
            EXPECT_EQ(matching(lines, "ev0iso: 800, staticOb get blacklevel" + at + "1040"), table ? 1 : 0) << c.what;
        }
        if (dynamicRead)
            EXPECT_EQ(matching(lines, "DynamicOb get blacklevel\\[3\\]: " +
                                          std::string(std::string(c.what) == "dynamic four values" ? "1024" : "960")),
                      1)
                << c.what;
    }
    // The sensor's binned-zoom switch with a zoom feature type of the generation chooses the zoom
    // table (1060); the first generation prefers its own table (1050) to the night one (1040).
    DIZJsonParser::setJsonValue("TURBO_EV_OB_BINING_IZOOM_ENABLE", "[1]", "imx586");
    DIZJsonParser::setJsonValue("SUPER_NIGHT_OB_OFFSET_IZOOM", "[400, 1060, 0, 1000]", "imx586");
    struct Feature {
        int generation, feature;
        bool ownTable;
        int32_t black;
    };
    // The zoom features differ by generation: 49 and 65 count for both, 66 and 74 for the second
    // alone, 76 for the first alone. The zoom table also beats the first generation's own table
    // (1, 49, true gives 1060), and the second generation ignores that own table (2, 30, true
    // stays at 1040).
    const Feature features[] = {{2, 49, false, 1060}, {2, 65, false, 1060}, {2, 66, false, 1060}, {2, 74, false, 1060},
                                {2, 76, false, 1040}, {2, 30, false, 1040}, {2, 30, true, 1040},  {1, 49, false, 1060},
                                {1, 65, false, 1060}, {1, 76, false, 1060}, {1, 66, false, 1040}, {1, 74, false, 1040},
                                {1, 30, true, 1050},  {1, 49, true, 1060}};
    for (const Feature& f : features) {
        SCOPED_TRACE(::testing::Message() << "generation " << f.generation << " feature " << f.feature
                                          << (f.ownTable ? " own table" : ""));
        // ISO 800 is not below the threshold 800.
        if (f.ownTable) DIZJsonParser::setJsonValue("TUBORHDR_OB_OFFSET", "[800, 1090, 400, 1050]", "imx586");
        std::vector<Entry> meta = iso800;
        meta.push_back(trtest::text("com.tavro.SensorName", "imx586"));  // the first generation's sensor
        trtest::Request req(1, 8, 8, meta, {});
        req.params().setValue("capture_feature_type", std::to_string(f.feature));
        int32_t ev[20] = {}, metaEv[20] = {};
        RawInfoSource s = source(f.generation, ev, metaEv);
        auto r = record();
        log.take();
        android::turbohdr::fillFrame(s, req.get(), *r, 0, nullptr);
        EXPECT_EQ(r->i32BlackLevel[0], f.black);
        EXPECT_EQ(matching(log.take(), "sensor imx586 : TURBO_EV_OB_BINING_IZOOM_ENABLE is 1"), 1);
        // Removed within the loop, also when this row set nothing, because a leftover own table
        // would change the result of the next first-generation row.
        DIZJsonParser::removeJsonValue("TUBORHDR_OB_OFFSET", "imx586");
    }
    DIZJsonParser::removeJsonValue("TURBO_EV_OB_BINING_IZOOM_ENABLE", "imx586");
    DIZJsonParser::removeJsonValue("SUPER_NIGHT_OB_OFFSET_IZOOM", "imx586");
    // The engine's static-table entry on its own: ISO 800 of the record's gains gives 1040.
    android::TurboRaw* e = android::TurboRaw::getInstance();
    std::snprintf(e->sensorName, sizeof(e->sensorName), "%s", "imx586");
    trtest::Request req(1, 8, 8, {}, {});
    auto r = record();
    r->fSensorGain = 4.0f;
    r->fISPGain = 2.0f;
    e->getTurboHdrOb(r.get(), req.get(), nullptr);
    EXPECT_EQ(std::vector<int32_t>(r->i32BlackLevel, r->i32BlackLevel + 4), std::vector<int32_t>(4, 1040));
    // A null record has no value to check; the call just has to return.
    e->getTurboHdrOb(nullptr, req.get(), nullptr);
    // Stays until here because the engine's direct entry above still reads this table.
    DIZJsonParser::removeJsonValue("SUPER_NIGHT_OB_OFFSET", "imx586");
}

// Follows the DRC gain through the split of a frame into long or short exposure. The split may
// rewrite the gain, the frame's EV, the caller's EV list and the sensor gain, so all four are
// checked for each case.
TEST(TurboRawInfo, DrcGainAndTheTwoExposureSplit) {
    // Layout of the 48 bytes: long, middle and short sensor gain as floats at 0, 4 and 8, the ISP
    // gains at 12, 16 and 20, then 64-bit exposure times with the long one at 24 and the short one
    // at 40. The middle entries stay zero, which the log check further down expects.
    std::vector<uint8_t> dol(48, 0);
    auto put = [&](size_t off, float v) { std::memcpy(&dol[off], &v, 4); };
    put(0, 2.0f);   // long sensor gain
    put(8, 1.0f);   // short sensor gain
    put(12, 1.0f);  // long ISP gain
    put(20, 1.0f);  // short ISP gain
    // Long exposure is 2.0 x 1.0 x 40 ms and short is 1.0 x 1.0 x 10 ms, so their ratio is 8. That
    // is the divisor behind the cases expecting 16.0 to become 2.0.
    const uint64_t longT = 40000000, shortT = 10000000;
    std::memcpy(&dol[24], &longT, 8);
    std::memcpy(&dol[40], &shortT, 8);
    struct Case {
        const char* what;
        float drc;
        int faces;
        int frame;
        // The value 5 is a marker and not an EV: it means that no exposure record is attached and
        // the frame runs at EV 0.
        int32_t evIn;
        int32_t evOut, listOut;
        float drcOut, sensorOut;
        uint64_t shortTime = 10000000;
        int kind = -9;  // a motion capture: the frame's exposure kind decides (-9: no motion)
    };
    // On an odd zero-EV frame the DRC gain turns into EV at six steps per doubling: 4.0 gives -12,
    // and 256.0 would give -48 but is held to -42. The gain then becomes 1.0. On an even frame
    // with EV -6 the record's EV becomes 0 while the caller's list keeps -6. Without a short
    // exposure time there is no ratio, and the gain is 1.0.
    const Case cases[] = {
        {"tiny DRC change not scaled", 1.0000005f, 1, 0, 5, 0, 5, 1.0000005f, 7.0f},
        {"odd zero-EV frame", 4.0f, 0, 1, 0, -12, -12, 1.0f, 1.0f},
        {"EV held to -42", 256.0f, 0, 1, 0, -42, -42, 1.0f, 1.0f},
        {"even zero-EV frame: long, divided", 16.0f, 0, 2, 0, 0, 0, 2.0f, 2.0f},
        {"negative EV odd frame: short", 3.0f, 0, 3, -6, -6, -6, 1.0f, 1.0f},
        {"negative EV even frame: long", 3.0f, 0, 4, -6, 0, -6, 1.0f, 2.0f},
        {"no short exposure: long, gain 1.0", 16.0f, 0, 2, 0, 0, 0, 1.0f, 2.0f, 0},
        {"motion, short kind", 16.0f, 0, 2, 0, 0, 0, 16.0f, 1.0f, 10000000, 2},
        {"motion, long kind: divided", 16.0f, 0, 3, 0, 0, 0, 2.0f, 2.0f, 10000000, 0},
        {"motion, another kind: kept", 16.0f, 0, 2, 0, 0, 0, 16.0f, 7.0f, 10000000, 1},
    };
    for (const Case& c : cases) {
        std::vector<Entry> meta = {trtest::floats("com.qti.stats_control.drc_gain", {c.drc})};
        // The buffer is shared by the cases, so the short time is written on every pass; otherwise
        // the zero of one case would carry over into the next.
        std::memcpy(&dol[40], &c.shortTime, 8);
        if (c.evIn != 5) meta.push_back(trtest::bytes("com.tavro.DolExposureInfo", dol));
        // Six frames, as the cases use frame indices up to 4 and write to that frame's input
        // buffer.
        trtest::Request req(6, 8, 8, meta, {});
        if (c.kind != -9) {
            req.params().setValue("motion_capture_enable", "1");
            // In a motion capture this field replaces the odd and even rule: kind 0 takes the long
            // exposure even on odd frame 3, and kind 2 the short one on even frame 2. Kind 1
            // changes nothing.
            req.get()->dizInputBuff[c.frame].hdrType = c.kind;
        }
        int32_t ev[20] = {}, metaEv[20] = {};
        ev[c.frame] = c.evIn == 5 ? 0 : c.evIn;
        RawInfoSource s = source(2, ev, metaEv);
        s.is2Dol = true;
        s.faceCount = c.faces;
        auto r = record();
        // There is no gain tag in the metadata, so 7.0 survives unless the split overwrites it
        // with 2.0 (long) or 1.0 (short).
        r->fSensorGain = 7.0f;
        LogMasksOn masks;
        LogCapture log;
        android::turbohdr::fillFrame(s, req.get(), *r, c.frame, nullptr);
        const std::vector<LogLine> lines = log.take();
        // The record's long, middle and short gains as read, before the split.
        EXPECT_EQ(matching(lines, "EV " + std::to_string(c.evIn == 5 ? 0 : c.evIn) +
                                      " sensorGain: 2\\.000000, middleSensorGain: 0\\.000000, shortSensorGain: "
                                      "1\\.000000, ispGain: 1\\.000000, middleIspGain: 0\\.000000, shortIspGain: "
                                      "1\\.000000"),
                  c.evIn == 5 ? 0 : 1)
            << c.what;
        if (std::string(c.what) == "odd zero-EV frame")
            EXPECT_EQ(matching(lines, "fAdrcGain [0-9.]+, EVValue -1[12]\\.[0-9]+, rawInfo->i32EV\\[frameIndex\\] -12"), 1);
        EXPECT_NEAR(r->fAdrcGain, c.drcOut, 1e-6) << c.what;
        EXPECT_EQ(r->i32EV[c.frame], c.evOut) << c.what;
        EXPECT_EQ(ev[c.frame], c.evIn == 5 ? 0 : c.listOut) << c.what;
        EXPECT_FLOAT_EQ(r->fSensorGain, c.sensorOut) << c.what;
    }
    // DRC 2.0 with a face and an EV0 adjustment of 6: x 2.
    trtest::Request req(1, 8, 8,
                        {trtest::floats("com.qti.stats_control.drc_gain", {2.0f}),
                         trtest::floats("com.qti.stats_control.hdr_EV_Zero", {6.0f})},
                        {});
    // The adjustment works as a power of two over six: 2^(6 / 6) = 2, so 2.0 becomes 4.0.
    int32_t ev[20] = {}, metaEv[20] = {};
    RawInfoSource s = source(1, ev, metaEv);
    s.faceCount = 1;
    auto r = record();
    LogMasksOn masks;
    LogCapture log;
    android::turbohdr::fillFrame(s, req.get(), *r, 0, nullptr);
    EXPECT_FLOAT_EQ(r->fAdrcGain, 4.0f);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(matching(lines, "get HDR EV_Zero: -?[0-9.]+, zslEvZeroAdjRatio: 2\\.000000"), 1);
    EXPECT_EQ(matching(lines, "get aDrcGain: 4\\.000000"), 1);
    DIZErrorCode::clearJournal();
    // The same record is used again on purpose: it still holds 4.0, so reading 1.0 afterwards
    // proves that a missing DRC tag resets the gain, and the journal shows that it is recorded as
    // one error.
    trtest::Request bare(1, 8, 8, {}, {});
    android::turbohdr::fillFrame(s, bare.get(), *r, 0, nullptr);
    EXPECT_FLOAT_EQ(r->fAdrcGain, 1.0f);
    EXPECT_EQ(DIZErrorCode::journal(), std::vector<std::string>{"setErrorCode(0, 65, 303, 1)"});
}

TEST(TurboRawInfo, ShadingTablesAndTheirSourceFrame) {
    // The map interleaves four channels per point, and each value equals its index, so channel c
    // at point p must read 4 x p + c. That makes any mix-up of channel or point visible.
    auto map = [](size_t values) {
        std::vector<float> m(values);
        for (size_t i = 0; i < values; ++i) m[i] = static_cast<float>(i);
        return stdFloats(ANDROID_STATISTICS_LENS_SHADING_MAP, m);
    };
    struct Case {
        const char* what;
        size_t values;
        int32_t length;
        int errors;
    };
    // Length counts points, which is the number of values divided by 4: 884 values give 221. The
    // 4400 values of the third case are held to 1024 points, and 3 values give 0 points without
    // counting as an error.
    for (const Case& c : {Case{"13 rows of 17", 4 * 221, 221, 0}, Case{"220 points", 4 * 220, 220, 0},
                          Case{"past 4096 values", 4 * 1100, 1024, 0},
                          Case{"a map of 3 values is found, with no whole point", 3, 0, 0}}) {
        trtest::Request req(1, 8, 8, {map(c.values)}, {});
        int32_t ev[20] = {}, metaEv[20] = {};
        RawInfoSource s = source(1, ev, metaEv);
        s.lsc = 1;
        auto r = record();
        // The marker 99 shows that the length is really written, above all in the case that
        // expects 0.
        for (int32_t& length : r->i32LSChannelLength) length = 99;
        DIZErrorCode::clearJournal();
        LogMasksOn masks;
        LogCapture log;
        android::turbohdr::fillShading(s, req.get(), *r, 0, nullptr, nullptr);
        EXPECT_EQ(matching(log.take(), "bEnableLSC:1, shadingTableFixNum: 0"), 1) << c.what;
        EXPECT_EQ(r->i32LSChannelLength[3], c.length) << c.what;
        EXPECT_EQ(r->bEnableLSC, 1) << c.what;
        // The last stored point is checked: for 221 points, channel 2 holds 4 x 220 + 2 = 882. The
        // guard is needed because length 0 would index before the table.
        if (c.length > 0) EXPECT_EQ(r->fLSCTable[2][c.length - 1], static_cast<float>(4 * (c.length - 1) + 2)) << c.what;
        EXPECT_EQ(static_cast<int>(DIZErrorCode::journal().size()), c.errors) << c.what;
    }
    using android::turbohdr::shadingSourceFrame;
    // The three members are the enable flag, the fix number at EV 0 and the fix number at any
    // other EV. With 8 frames, 16 selects the last frame (7) and 17 the one before it (6), 15
    // selects the sixth argument, and -1 keeps the current frame, the third argument. When
    // disabled, the fifth argument is returned.
    const android::TRShadingFixNum fix16{1, 16, 2};
    EXPECT_EQ(shadingSourceFrame(fix16, 1, 3, 0, 0, 5, 8), 7);
    EXPECT_EQ(shadingSourceFrame(fix16, 1, 3, -6, 0, 5, 8), 2);
    EXPECT_EQ(shadingSourceFrame(fix16, 1, 3, 6, 0, 5, 8), 2);  // any non-zero EV
    EXPECT_EQ(shadingSourceFrame({1, 17, 0}, 1, 3, 0, 0, 5, 8), 6);
    EXPECT_EQ(shadingSourceFrame({1, 15, 0}, 1, 3, 0, 0, 5, 8), 5);
    EXPECT_EQ(shadingSourceFrame({1, -1, 0}, 1, 3, 0, 0, 5, 8), 3);
    EXPECT_EQ(shadingSourceFrame({0, 9, 9}, 1, 3, 0, 4, 5, 8), 4);
    // An ordinary number past the burst differs by generation: the second holds 12 to the last
    // frame, 7, while the first returns 12 as it is. The request below relies on this to reach a
    // frame that does not exist.
    EXPECT_EQ(shadingSourceFrame({1, 12, 0}, 2, 3, 0, 0, 5, 8), 7);
    EXPECT_EQ(shadingSourceFrame({1, 12, 0}, 1, 3, 0, 0, 5, 8), 12);
    // The first generation's frame past the burst reads no map.
    trtest::Request req(2, 8, 8, {map(4 * 17)}, {});
    int32_t ev[20] = {}, metaEv[20] = {};
    RawInfoSource s = source(1, ev, metaEv);
    s.lsc = 1;
    s.fixNum = {1, 12, 12};
    auto r = record();
    DIZErrorCode::clearJournal();
    LogMasksOn masks;
    LogCapture log;
    android::turbohdr::fillShading(s, req.get(), *r, 0, nullptr, nullptr);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(matching(lines, "bEnableLSC:1, shadingTableFixNum: 12"), 1);
    EXPECT_EQ(matching(lines, "ANDROID_STATISTICS_LENS_SHADING_MAP get error"), 1);
    // Shading still counts as enabled in this failed read; the empty table is visible by its
    // length of 0 and by the journal entry.
    EXPECT_EQ(r->i32LSChannelLength[0], 0);
    EXPECT_EQ(DIZErrorCode::journal(), std::vector<std::string>{"setErrorCode(0, 65, 302, 1)"});
    s.lsc = 0;
    // A new record is needed, since the earlier one already has bEnableLSC set to 1.
    auto off = record();
    android::turbohdr::fillShading(s, req.get(), *off, 0, nullptr, nullptr);
    EXPECT_EQ(off->bEnableLSC, 0);
    // The second generation takes the fix numbers from the sensor's parameters.
    RawInfoSource second = source(2, ev, metaEv);
    second.lsc = 1;
    auto g2 = record();
    // Without the sensor's parameter the lookup is reported as null; with [1, 1, 0] the EV 0
    // number 1 picks the second of the two frames.
    android::turbohdr::fillShading(second, req.get(), *g2, 0, nullptr, nullptr);
    EXPECT_EQ(matching(log.take(), "SHADING_TABLE_FIX_NUM_PARAM is null"), 1);
    DIZJsonParser::setJsonValue("SHADING_TABLE_FIX_NUM_PARAM", "[1, 1, 0]", "imx586");
    android::turbohdr::fillShading(second, req.get(), *g2, 0, nullptr, nullptr);
    DIZJsonParser::removeJsonValue("SHADING_TABLE_FIX_NUM_PARAM", "imx586");
    lines = log.take();
    EXPECT_EQ(matching(lines, "shadingTableFixNumParam fixNumEnable:1, ev0FixNum:1, evMinusFixNum:0"), 1);
    EXPECT_EQ(matching(lines, "bEnableLSC:1, shadingTableFixNum: 1"), 1);
}

// The second generation: shading always on, the SN fix numbers below input mode 2, and the Gr and
// Gb tables exchanged by the switch except for the BGGR codes.
TEST(TurboRawInfo, SecondGenerationShadingSwitches) {
    std::vector<float> values(4 * 17);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    // Three frames, so that the SN frame number is not held to the last frame.
    trtest::Request req(3, 8, 8, {stdFloats(ANDROID_STATISTICS_LENS_SHADING_MAP, values)}, {});
    int32_t ev[20] = {}, metaEv[20] = {};
    DIZJsonParser::setJsonValue("com.tavro.diz.GrGb.switch", "[1]", "");
    DIZJsonParser::setJsonValue("SN_SHADING_TABLE_FIX_NUM_PARAM", "[2, 1, 0]", "imx586");
    // Point 3 holds 4 x 3 + 1 = 13 in channel 1 and 14 in channel 2, so an exchange shows as 14
    // and 13. Codes 3340 and 4392 keep their order. Input mode 1 uses the SN numbers and so reads
    // frame 1; mode 2 reads frame 0.
    struct Case {
        int32_t rawType, inputMode;
        bool swapped;
        int source;
    } cases[] = {{3337, 2, true, 0}, {3346, 2, true, 0}, {3340, 2, false, 0}, {4392, 2, false, 0}, {3337, 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rawType << " mode " << c.inputMode);
        RawInfoSource s = source(2, ev, metaEv);
        s.lsc = 2;
        s.inputMode = c.inputMode;
        auto r = record();
        // The exchange goes by the raw type in the record: the source says 3337 in all cases, yet
        // the tables stay unswapped for 3340 and 4392.
        r->i32RawType = c.rawType;
        LogMasksOn masks;
        LogCapture log;
        android::turbohdr::fillShading(s, req.get(), *r, 0, nullptr, nullptr);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(r->bEnableLSC, 1);
        EXPECT_EQ(matching(lines, "bEnableLSC:1, shadingTableFixNum: " + std::to_string(c.source)), 1);
        EXPECT_EQ(matching(lines, "SN shadingTableFixNumParam fixNumEnable:2, ev0FixNum:1, evMinusFixNum:0"),
                  c.inputMode < 2 ? 1 : 0);
        EXPECT_EQ(r->fLSCTable[1][3], static_cast<float>(c.swapped ? 14 : 13));
        EXPECT_EQ(r->fLSCTable[2][3], static_cast<float>(c.swapped ? 13 : 14));
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.GrGb.switch", "");
    DIZJsonParser::removeJsonValue("SN_SHADING_TABLE_FIX_NUM_PARAM", "imx586");
}

// The first generation reads the EV0 ratio of the base frame when no metadata is given, and keeps
// the post-RAW boost of the base frame only.
TEST(TurboRawInfo, FirstGenerationTakesTheBaseFrame) {
    trtest::Request req(2, 8, 8, {}, {},
                        {{trtest::floats("com.qti.stats_control.drc_gain", {2.0f}),
                          trtest::floats("com.qti.stats_control.hdr_EV_Zero", {0.0f}),
                          stdInts(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150})},
                         {trtest::floats("com.qti.stats_control.drc_gain", {2.0f}),
                          trtest::floats("com.qti.stats_control.hdr_EV_Zero", {6.0f}),
                          stdInts(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {200})}});
    req.get()->baseFrameIndex = 1;
    int32_t ev[20] = {}, metaEv[20] = {};
    // Frame 0 is filled while frame 1 is the base. The first generation takes the base frame's
    // adjustment (2.0 x 2 = 4.0), the second takes frame 0's own (2.0 x 1 = 2.0). The ISP gain is
    // frame 0's 150 / 100 in both.
    for (int gen : {1, 2}) {
        SCOPED_TRACE(gen);
        int32_t boost = 0;
        RawInfoSource s = source(gen, ev, metaEv);
        s.faceCount = 1;
        s.postRawBoost = &boost;
        auto r = record();
        android::turbohdr::fillFrame(s, req.get(), *r, 0, nullptr);
        EXPECT_FLOAT_EQ(r->fAdrcGain, gen == 1 ? 4.0f : 2.0f);  // 2 x the base frame's 2^(6 / 6)
        EXPECT_FLOAT_EQ(r->fISPGain, 1.5f);
        // Frame 0 is not the base, so the caller's boost is untouched; the next call with frame 1
        // stores 200. Both generations are held to this.
        EXPECT_EQ(boost, 0);
        android::turbohdr::fillFrame(s, req.get(), *r, 1, nullptr);
        EXPECT_EQ(boost, 200);
    }
}

// Checks the values taken once from the EV0 frame, and where the two generations part: the colour
// temperature comes from the source (4000) in the first and from the metadata tag (5100) in the
// second.
TEST(TurboRawInfo, Ev0ValuesOfBothGenerations) {
    trtest::Request req(1, 8, 8,
                        {stdFloats(ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.1f, 1.8f}),
                         trtest::floats("com.qti.stats_control.hdr_EV_Plus", {12.0f}),
                         trtest::ints("com.tavro.pf.colortemperature", {5100})},
                        {});
    int32_t ev[20] = {}, metaEv[20] = {};
    LogMasksOn masks;
    LogCapture log;
    for (int gen : {1, 2}) {
        RawInfoSource s = source(gen, ev, metaEv);
        s.rawType = 3346;
        s.cct = 4000;
        auto r = record();
        log.take();
        android::turbohdr::fillEv0(s, req.get(), *r, 0, nullptr, nullptr);
        const std::vector<LogLine> lines = log.take();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(matching(lines, "get i32BrightLevel\\[" + std::to_string(k) + "\\]: 4095"), 1) << gen;
        // Order 1, 0, 3, 2 for this pixel layout.
        EXPECT_EQ(matching(lines, "get EV 0 WBGain: \\[1\\.000000 2\\.000000 1\\.800000 1\\.100000\\]"), 1) << gen;
        EXPECT_EQ(matching(lines, "get HDR EV_Plus: 12\\.000000, darkBoostGain: 4\\.000000"), 1) << gen;
        EXPECT_EQ(r->i32RawType, 3346);
        EXPECT_EQ(r->fCCT, gen == 1 ? 4000.0f : 5100.0f);
        EXPECT_EQ(r->i32BrightLevel[2], 4095);
        EXPECT_EQ(r->fWBGain[1], 2.0f);
        EXPECT_EQ(r->i32ExpIndex, 100);
        // The dark boost follows the same power of two as the EV0 ratio: 2^(12 / 6) = 4.
        EXPECT_FLOAT_EQ(r->fDarkBoostGain, 4.0f);
    }
    trtest::Request bare(1, 8, 8, {}, {});
    auto r = record();
    // With no gains in any metadata the record's white balance must stay as it was, hence the
    // marker, while the dark boost falls back to 1.0.
    r->fWBGain[0] = 9.0f;
    log.take();
    android::turbohdr::fillEv0(source(2, ev, metaEv), bare.get(), *r, 0, nullptr, nullptr);
    const std::vector<LogLine> bareLines = log.take();
    EXPECT_EQ(matching(bareLines, "meta 'ANDROID_COLOR_CORRECTION_GAINS' is null"), 1);
    EXPECT_EQ(matching(bareLines, "get 'com\\.qti\\.stats_control\\.hdr_EV_Plus' is null !"), 1);
    EXPECT_EQ(r->fWBGain[0], 9.0f);
    EXPECT_EQ(r->fDarkBoostGain, 1.0f);
    // Without the gains in the logical metadata the physical metadata's are taken.
    camera_metadata* physic = trtest::buildMeta({stdFloats(ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.1f, 1.8f})});
    RawInfoSource s = source(2, ev, metaEv);
    s.rawType = 3346;
    android::turbohdr::fillEv0(s, bare.get(), *r, 0, nullptr, physic);
    const std::vector<LogLine> physicLines = log.take();
    EXPECT_EQ(matching(physicLines, "logicMeta lack the tags, use physicMeta"), 1);
    EXPECT_EQ(matching(physicLines, "get EV 0 WBGain: \\[1\\.000000 2\\.000000 1\\.800000 1\\.100000\\]"), 1);
    EXPECT_EQ(r->fWBGain[1], 2.0f);
    DIZMemTrace::Native::free(physic);
}

}  // namespace

#include "DIZHostUtils.h"
#include "turbohdr/VimoTurboHdrInterface.h"

namespace {

// The platform is a process-wide setting, so it is saved first and put back after the loop;
// otherwise later tests would run with the last case's platform.
TEST(TurboOutputFormat, RawToRawOrThePlatformsTenBitLayout) {
    const int before = android::getPlatform();
    struct Case {
        int platform;
        bool raw;
        int format;
    };
    // RAW output gives 32 on both platforms tried. For other output platform 2 has its own layout,
    // 54, and platform 3 gets the same value as platform 1.
    for (const Case& c : {Case{1, true, 32}, Case{2, true, 32}, Case{2, false, 54}, Case{1, false, 0x7FA30C0A},
                          Case{3, false, 0x7FA30C0A}}) {
        android::setPlatform(c.platform);
        EXPECT_EQ(android::getOutputFormat(c.raw), c.format) << c.platform << " " << c.raw;
    }
    android::setPlatform(before);
}

}  // namespace
