// Turbo moon raw information record: each frame's gains, lux, exposure, EV and black level, the
// record kept between frames, the static black level by ISO, the shading tables and the EV0
// values of the burst.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include "TurboMoonFixture.h"
#include "turbomoon/TurboMoonInputs.h"

using namespace android;
using namespace moontest;

namespace {

using RawInfo_t = tmoon::RawInfo;

// A frame's own metadata: the given tags and the bursts' sensor name.
camera_metadata* frameMetadata(hdrtest::Meta m) {
    m.bytes.push_back({"com.tavro.SensorName", std::vector<uint8_t>(kSensor, kSensor + std::strlen(kSensor) + 1)});
    return hdrtest::buildMetadata(m);
}

class TurboMoonRawInfo : public TurboMoonTest {
protected:
    // A one-frame-kind burst whose frames carry the given tags (after the sensor name, ISO 800,
    // exposure 33.3 ms and the gains of the super night bursts).
    static std::unique_ptr<Burst> burst(const hdrtest::Meta& extra, int frames = 4, int iso = 800) {
        BurstSpec spec = eight(16, 8, frames);
        spec.extra = extra;
        spec.iso = iso;
        return std::make_unique<Burst>(spec);
    }
    static void assemble(Burst& b) {
        tmoon::state().param = tmoon::Params{};
        tmoon::prepareParaInfo(&b.pd());
        tmoon::releaseFaces();
    }
};

TEST_F(TurboMoonRawInfo, FrameValuesAndTheRecordKeptBetweenFrames) {
    hdrtest::Meta m;
    m.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 150});
    m.floats.push_back({"com.qti.chi.statsaec.AecLux", {7.5f}});
    auto b = burst(m, 4, 1600);
    b->pd().baseFrameIndex = 1;
    hdrtest::Meta vendor;
    vendor.floats.push_back({"com.tavro.rawhdr.sensor.gain", {2.5f}});
    vendor.floats.push_back({"com.tavro.rawhdr.isp.digital.gain", {1.25f}});
    vendor.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {7.9f}});
    vendor.standardInt64.push_back({ANDROID_SENSOR_EXPOSURE_TIME, 50000000});
    replaceMeta(*b, 2, frameMetadata(vendor));
    // Frame 3 lacks ISO, exposure, lux and boost: the record keeps frame 2's values.
    dropTag(*b, 3, ANDROID_SENSOR_SENSITIVITY);
    dropTag(*b, 3, ANDROID_SENSOR_EXPOSURE_TIME);
    dropTag(*b, 3, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST);
    assemble(*b);
    tmoon::State& s = tmoon::state();
    s.refPostRawBoost = 0;
    struct Row {
        int frame;
        float sensor, isp, shutter;
        int32_t lux, boost;
    } rows[] = {
        {0, 16.0f, 1.5f, 33.333332f, 8, 0},      // the boost of another frame: not kept
        {1, 16.0f, 1.5f, 33.333332f, 8, 150},    // the reference frame's boost is kept
        {2, 2.5f, 1.25f, 50.0f, 7, 150},          // vendor tags first
        {3, 2.5f, 1.0f, 50.0f, 8, 150},           // missing tags: the previous frame's, ISP gain 1.0
    };
    llhdrtest::Logged log;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        tmoon::getRawInfoMetaData(&b->pd(), &s.raw, r.frame);
        EXPECT_FLOAT_EQ(s.raw.fSensorGain, r.sensor);
        EXPECT_FLOAT_EQ(s.raw.fISPGain, r.isp);
        EXPECT_FLOAT_EQ(s.raw.fShutter, r.shutter);
        EXPECT_EQ(s.raw.i32LuxIndex, r.lux);
        EXPECT_EQ(s.refPostRawBoost, r.boost);
    }
    EXPECT_TRUE(log.has("ANDROID_SENSOR_SENSITIVITY null"));
    EXPECT_TRUE(log.has("rawhdr.sensor.exposure.time is null"));
    EXPECT_TRUE(log.has("prepareInputInfo ISP digital gain is null, use default value"));
    EXPECT_EQ(s.raw.fTotalGain, 0.0f);
    EXPECT_EQ(s.raw.fCCT, 0.0f);
}

TEST_F(TurboMoonRawInfo, ExposureCompensationByFrameBelowTwenty) {
    hdrtest::Meta m;
    m.standard.push_back({ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, -12});
    auto b = burst(m, 22);
    assemble(*b);
    tmoon::State& s = tmoon::state();
    debugLines();
    llhdrtest::Logged log;
    for (int i : {0, 19, 20, 21}) tmoon::getRawInfoMetaData(&b->pd(), &s.raw, i);
    EXPECT_EQ(bodiesAt(log.lines(), "DEBUG", "get meta EV["),
              (std::vector<std::string>{"get meta EV[0]: -12", "get meta EV[19]: -12", "get meta EV[20]: -12",
                                        "get meta EV[21]: -12"}));
    EXPECT_EQ(s.param.MetaEV[0], -12);
    EXPECT_EQ(s.param.MetaEV[19], -12);
    EXPECT_EQ(s.param.MetaEV[1], 0);
}

TEST_F(TurboMoonRawInfo, DynamicBlackLevelAndItsStaticReplacement) {
    hdrtest::Meta m;
    m.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {63.9f, 64.0f, 64.0f, 64.1f}});
    auto b = burst(m, 4, 400);
    hdrtest::Meta negative = m;
    negative.standard.push_back({ANDROID_SENSOR_SENSITIVITY, 400});
    negative.standard.push_back({ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, -12});
    replaceMeta(*b, 1, frameMetadata(negative));
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"SENSOR_EV_BLACK_LEVEL_SUPPORT": 1,
        "SUPER_NIGHT_OB_OFFSET": [3200, 80, 800, 64, 100, 60]}}})");
    assemble(*b);
    tmoon::State& s = tmoon::state();
    ASSERT_EQ(s.dynamicObEnable, 1);
    const std::vector<int32_t> dynamic{1022, 1024, 1024, 1025}, byIso{1084, 1084, 1084, 1084};
    llhdrtest::Logged log;
    for (int i = 0; i < 3; ++i) {
        tmoon::getRawInfoMetaData(&b->pd(), &s.raw, i);
        EXPECT_EQ(std::vector<int32_t>(s.raw.i32BlackLevel, s.raw.i32BlackLevel + 4), i == 1 ? byIso : dynamic) << i;
    }
    // A frame without four values turns dynamic levels off for the rest of the capture.
    dropTag(*b, 2, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL);
    tmoon::getRawInfoMetaData(&b->pd(), &s.raw, 2);
    EXPECT_EQ(s.dynamicObEnable, 0);
    tmoon::getRawInfoMetaData(&b->pd(), &s.raw, 3);
    EXPECT_EQ(std::vector<int32_t>(s.raw.i32BlackLevel, s.raw.i32BlackLevel + 4), byIso);
    // The dynamic levels are logged for the three frames that had them, the negative one too.
    EXPECT_EQ(linesAt(log.lines(), "INFO", "DynamicOb get blacklevel: [1022 1024 1024 1025]"), 3u);
    EXPECT_EQ(linesAt(log.lines(), "INFO",
                      "dynamicBlackLevel is 63.900002, 64.000000, 64.000000, 64.099998, count is 4, gDynamicObEnable is 1"),
              3u);
    // The frame without them says so; the next one enters with them off.
    EXPECT_EQ(linesAt(log.lines(), "INFO", "get android.sensor.dynamicBlackLevel error"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "ob is fixed by json"), 1u);
}

TEST_F(TurboMoonRawInfo, StaticBlackLevelByIso) {
    struct Case {
        const char* what;
        int32_t format;
        const char* list;  // "" for no key
        int normalisation;
        int iso;
        int32_t black;
        const char* section = kSensor;  // the sensor section holding the list
        bool named = true;              // the frame carries its sensor name
    } cases[] = {
        {"no table, narrow code", 3339, "", 0, 400, 1024},
        {"no table, wide code", 3346, "", 0, 400, 256},
        {"ISO 400", 3337, "[3200, 80, 800, 64, 100, 60]", 0, 400, 1084},
        {"ISO 50: the zero pair after the list", 3337, "[3200, 80, 800, 64, 100, 60]", 0, 50, 1024},
        {"normalised", 3337, "[3200, 80, 800, 64, 100, 60]", 1, 400, 60},
        {"odd list", 3337, "[3200, 80, 800, 64, 100, 60, 7]", 0, 1000, 1088},
        {"ISO 0: nothing below it", 3337, "[3200, 80]", 0, 0, 777},
        {"no sensor name: imx766's table", 3337, "[3200, 80, 800, 64, 100, 60]", 0, 400, 1084, "imx766", false},
        {"a named frame never reads imx766's table", 3337, "[3200, 80, 800, 64, 100, 60]", 0, 400, 1024, "imx766", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.diz.ob.offset.normalization": )") +
                                      std::to_string(k.normalisation) + R"(}, "sensors": {")" + k.section + R"(": {)" +
                                      (k.list[0] != '\0' ? std::string(R"("SUPER_NIGHT_OB_OFFSET": )") + k.list : "") +
                                      "}}}");
        hdrtest::Meta m;
        m.floats.push_back({"com.tavro.rawhdr.sensor.gain", {static_cast<float>(k.iso) / 100.0f}});
        auto b = burst(m);
        if (!k.named) dropTag(*b, 0, "com.tavro.SensorName");
        tmoon::state().param.srcFormat = k.format;
        RawInfo_t raw{};
        for (int32_t& v : raw.i32BlackLevel) v = 777;
        llhdrtest::Logged log;
        tmoon::getBlackLevelByIso(&b->pd(), &raw, 0);
        EXPECT_EQ(raw.i32BlackLevel[0], k.black);
        EXPECT_EQ(raw.i32BlackLevel[3], k.black);
        EXPECT_EQ(log.at(ANDROID_LOG_INFO, "get SensorName is null"), k.named ? 0u : 1u);
        EXPECT_EQ(log.has(std::string("sensorNameConst = ") + kSensor), k.named);
    }
}

TEST_F(TurboMoonRawInfo, ShadingTablesHeldToTheirCapacity) {
    struct Case {
        size_t values;
        int32_t length, rows;
        bool rowError;
    } cases[] = {{4 * 204, 204, 12, false}, {4 * 200, 200, 11, true}, {4 * 1100, 1024, 60, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.values);
        DIZJsonParser::setJsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", {1}, kSensor);
        hdrtest::Meta m;
        std::vector<float> map(k.values);
        for (size_t v = 0; v < map.size(); ++v) map[v] = static_cast<float>(v % 4) + static_cast<float>(v / 4) / 1000.0f;
        m.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, map});
        auto b = burst(m);
        assemble(*b);
        tmoon::State& s = tmoon::state();
        llhdrtest::Logged log;
        tmoon::getRawInfoMetaData(&b->pd(), &s.raw, 0);
        EXPECT_EQ(s.raw.bEnableLSC, 1);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(s.raw.i32LSChannelLength[c], k.length);
        EXPECT_EQ(s.lscHeight, k.rows);
        EXPECT_FLOAT_EQ(s.raw.fLSCTable[2][k.length - 1], 2.0f + static_cast<float>(k.length - 1) / 1000.0f);
        EXPECT_EQ(log.has("the length of each row is not integral multiple of column!"), k.rowError);
    }
    // A sensor without the pure-raw switch after one with it.
    DIZJsonParser::clearJsonValues();
    auto b = burst(hdrtest::Meta{});
    assemble(*b);
    tmoon::getRawInfoMetaData(&b->pd(), &tmoon::state().raw, 0);
    EXPECT_EQ(tmoon::state().raw.bEnableLSC, 0);
}

TEST_F(TurboMoonRawInfo, EvZeroValuesOfTheLastFrame) {
    struct Case {
        const char* what;
        int bayer;
        std::vector<float> gains;  // R, G even, G odd, B; empty: no tag
        bool evPlus;
        float plus;
        std::vector<float> wb;
        int32_t bright;
        float boost;
    } cases[] = {
        {"RGGB", 0, {2.0f, 1.0f, 1.1f, 1.5f}, true, 6.0f, {2.0f, 1.0f, 1.1f, 1.5f}, 1023, 2.0f},
        {"GRBG", 2, {2.0f, 1.0f, 1.1f, 1.5f}, true, -6.0f, {1.0f, 2.0f, 1.5f, 1.1f}, 1023, 0.5f},
        {"GBRG wide", 4, {2.0f, 1.0f, 1.1f, 1.5f}, false, 0, {1.1f, 1.5f, 2.0f, 1.0f}, 4095, 1.0f},
        {"BGGR wide, no gains", 7, {}, false, 0, {1.1f, 1.5f, 2.0f, 1.0f}, 4095, 1.0f},
    };
    llhdrtest::Logged log;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DIZJsonParser::setJsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {k.bayer}, kSensor);
        BurstSpec spec = eight(16, 8, 4);
        spec.wbGains = {9, 9, 9, 9};
        Burst b(spec);
        hdrtest::Meta last;
        if (!k.gains.empty()) last.standardFloats.push_back({ANDROID_COLOR_CORRECTION_GAINS, k.gains});
        if (k.evPlus) last.floats.push_back({"com.qti.stats_control.hdr_EV_Plus", {k.plus}});
        replaceMeta(b, 3, frameMetadata(last));
        tmoon::state().param = tmoon::Params{};
        tmoon::prepareParaInfo(&b.pd());
        tmoon::getEv0RawInfoMetaData(&b.pd());
        const RawInfo_t& r = tmoon::state().raw;
        EXPECT_EQ(r.i32RawType, tmoon::state().param.srcFormat);
        EXPECT_EQ(r.i32BrightLevel[2], k.bright);
        EXPECT_EQ(std::vector<float>(r.fWBGain, r.fWBGain + 4), k.wb);
        EXPECT_FLOAT_EQ(r.fDarkBoostGain, k.boost);
        EXPECT_FLOAT_EQ(r.fADRCGain, 1.0f);
        EXPECT_EQ(r.i32ExpIndex, 100);
        tmoon::releaseFaces();
    }
    EXPECT_TRUE(log.has("get HDR EV_Plus: 6.000000, darkBoostGain: 2.000000"));
    EXPECT_TRUE(log.has("get 'com.qti.stats_control.hdr_EV_Plus' is null !"));
    EXPECT_TRUE(log.has("roiAdjustRatio is null"));
}

}  // namespace
