// Sensor tuning of versions 1 and 2: every key of a fully tuned sensor against a sensor with no
// tuning, the raw type from the pattern tables, the night condition and the colour filter
// override, the clamps, the tone-mapping words and the IPE gamma tables with their bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

using namespace android;

namespace {

using Json = std::vector<std::pair<std::string, std::string>>;

// A request of `frames` frames whose frame 0 names `sensor`, with static metadata.
class Capture {
public:
    // Builds a request that owns all it points to: the params holder, one metadata block per frame
    // and a static block. The holder is filled before any tuning read, and params stays empty for
    // tests that want each request key absent.
    Capture(const char* sensor, int frames, Json params = {}) {
        DIZVendorTags::registerTag("com.tavro.ipe.gamma.info", TYPE_FLOAT);
        DIZVendorTags::fillVendorTagMap(tags_);
        data_.vendorTagMap = &tags_;
        data_.frameNum = frames;
        data_.pParamsHolder = new DIZParamsHolder();
        for (const auto& [k, v] : params) data_.pParamsHolder->setValue(k, v);
        // Eight entries and 4096 data bytes a frame leave room for the sensor name and the longest
        // gamma tag used here: 300 floats take 1200 bytes.
        for (int i = 0; i < frames; ++i) data_.logicMeta[i] = allocate_camera_metadata(8, 4096);
        // The count includes the terminating zero, so the name can be read back from the tag as a
        // C string.
        DIZMetadata::setMetadata(data_.logicMeta[0], tags_, "com.tavro.SensorName", sensor,
                                 static_cast<int>(std::strlen(sensor) + 1));
        data_.staticMetadata = allocate_camera_metadata(4, 64);
    }
    ~Capture() {
        delete data_.pParamsHolder;
        data_.pParamsHolder = nullptr;
        // Walks the whole array rather than the frames asked for, so slots that were never filled
        // have to be null. A test may also have freed and nulled a slot itself, and the check
        // covers that case too.
        for (camera_metadata*& m : data_.logicMeta) {
            if (m != nullptr) free_camera_metadata(m);
            m = nullptr;
        }
        free_camera_metadata(data_.staticMetadata);
        data_.staticMetadata = nullptr;
    }
    // Adds the tag to the static metadata. It appends an entry and does not replace one, so call
    // it at most once per capture, before the tuning is read.
    void arrangement(uint8_t a) {
        add_camera_metadata_entry(data_.staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &a, 1);
    }
    void ipeGammaTag(int frame, size_t n) {
        std::vector<float> v(n);
        // The fraction shows how floats become 16-bit entries: 1000.7 must arrive as 1000 and
        // entry 256, 1256.7, as 1256. Rounding would give 1001 and 1257.
        for (size_t i = 0; i < n; ++i) v[i] = 1000.7f + static_cast<float>(i);
        DIZMetadata::setMetadata(data_.logicMeta[frame], tags_, "com.tavro.ipe.gamma.info", v.data(),
                                 static_cast<int>(n));
    }
    // Gives tests direct access to the request while ownership stays here. A test that swaps a
    // metadata pointer must free the old block and leave either null (frames only) or a block the
    // destructor can free.
    AlgoProcessData* operator->() { return &data_; }
    AlgoProcessData* get() { return &data_; }

private:
    DIZVendorTagMap tags_;
    AlgoProcessData data_;
};

// Each "LEVEL text" of want is logged exactly once.
void expectLogged(const std::vector<LogLine>& all, const std::vector<std::string>& want) {
    for (const std::string& w : want) {
        // Only the first space separates the level from the text, so the text may hold spaces of
        // its own.
        const size_t sp = w.find(' ');
        EXPECT_EQ(linesAt(all, w.substr(0, sp), w.substr(sp + 1)), 1u) << w;
    }
}

// Replaces the whole JSON store with these values, filed under sensor. Clearing first keeps a key
// of an earlier case from answering for one that this case leaves out. A failed ASSERT returns
// from this helper only; the calling test goes on.
void setJson(const Json& json, const char* sensor) {
    DIZJsonParser::clearJsonValues();
    for (const auto& [k, v] : json) ASSERT_EQ(DIZJsonParser::setJsonValue(k, v, sensor), 0) << k;
}

// Reads the tuning of sensor for version v and describes what it left.
std::string readV2(Capture& c) {
    // The reset comes before getSensorName because that call writes the name into this record. The
    // tone-mapping words and gamma tables are not reset here: the untuned sensor is read after the
    // tuned one and expects zeros, so the read itself has to clear them.
    hybridraw2::gSensorInfo = {};
    // The JSON look-ups go by the name this call stores, not by the request handed to the read, so
    // it must come first.
    EXPECT_EQ(getSensorName(c.get()), 0);
    EXPECT_EQ(hybridRawGetSensorJsonDataV2(c.get()), 0);
    const HybridRawSensorInfo& s = hybridraw2::gSensorInfo;
    char text[512];
    // One line of text for the whole result makes a mismatch show every field at once. Entries 0
    // and 256 are the first and last of each 257-entry gamma table.
    std::snprintf(text, sizeof(text),
                  "%s lsc %d modes %d/%d/%d dyn %d role %d ocr %d base %.2f/%.2f raw %d night %d tmc %d/%d/%.4f "
                  "ipe %u,%u/%u,%u",
                  s.sensorName, s.lscEnable, s.cameraMode, s.sensorIdMode, s.modelIdMode, s.blackLevelIsDynamic,
                  s.sensorInfo, s.ocrTextAreaRatio, static_cast<double>(s.baseRatio[0]),
                  static_cast<double>(s.baseRatio[1]), s.rawType, s.nightBayerPattern, hybridraw2::gTurnONTMC,
                  hybridraw2::gTurnONTMCEV, static_cast<double>(hybridraw2::gEVFixAE), hybridraw2::gIpeGamma[0][0],
                  hybridraw2::gIpeGamma[0][256], hybridraw2::gIpeGamma[1][0], hybridraw2::gIpeGamma[1][256]);
    return text;
}

// Values are picked to stand apart from what an untuned sensor reads, such as role 4 against 2,
// OCR ratio 45 against 30 and dynamic black level 0 against 1, so a key that is not read shows up
// as its default. The gamma values carry fractions, and 70000.9 also exceeds 16 bits.
const Json kFullTuning = {
    {"NIGHT_AI_PURERAW_ENABLE_LSC", "[1]"},
    {"HR_SUPPROT_CAMERA_MODE", "[3]"},
    {"HR_SUPPROT_SENSOR_ID_MODE", "[7]"},
    {"HR_SUPPROT_MODEL_ID_MODE", "[9]"},
    {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "[0]"},
    {"SENSOR_ROLE_TYPE", "[4]"},
    {"OCR_TEXT_AREA_RATIO", "[45]"},
    {"HYBRID_RAW_BASE_RATIO", "[3.0, 6.0]"},
    {"SENSOR_BAYER_PATTERN_TYPE", "[1]"},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[2]"},
    {"USE_ANDROID_SENSOR_COLOR_FILTER", "[0]"},
    {"TURBO_RAW_TMC_PARAMETERS", "[5, 9, 9]"},
    {"TURBO_RAW_IPE_GAMMAX", "[70000.9, 2.5]"},
    {"TURBO_RAW_IPE_GAMMAY", "[11.9]"},
    {"TURBO_RAW_IPE_GAMMAY_PORTRAIT", "[22.9]"},
};

TEST(HybridRawTuning, FullyTunedAndUntunedSensors) {
    setJson(kFullTuning, "imx989");
    LogMasksOn masks;
    {
        // Feature type 60 counts as night for version 2, which selects the night table. Exposure 4
        // becomes the tone-mapping value 4 / 6 = 0.6667 and sets the EV word to 1.
        Capture c("imx989", 4, {{"capture_feature_type", "60"}, {"exposure_composition_from_app", "4"}});
        c.ipeGammaTag(3, 257);
        // Night table 33 for index 2; the IPE output side from the last frame, then the JSON.
        LogCapture log;
        // The input side starts at 4464 because 70000.9 is cut to 70000 and wraps in 16 bits:
        // 70000 - 65536. On the output side the one JSON value 11.9 replaces entry 0 with 11,
        // while entry 256 keeps the tag's 1256. The portrait value 22 stays out, as no face is
        // set.
        EXPECT_EQ(readV2(c),
                  "imx989 lsc 1 modes 3/7/9 dyn 0 role 4 ocr 45 base 3.00/6.00 raw 33 night 1 tmc 5/1/0.6667 "
                  "ipe 4464,0/11,1256");
        expectLogged(log.take(), {"INFO sensor imx989 : use pure raw",
                                  "INFO sensor imx989 , HR_SUPPROT_CAMERA_MODE:3 use pure raw",
                                  "INFO rawType: 14 json:2", "INFO rawType: 33",
                                  "INFO turnONTMC:5, turnONTMCEV:1, eVFixAE:0.666667",
                                  "ERROR TAG TURBO_RAW_IPE_GAMMAX is OK jsonCount: 2"});
    }
    {
        // The tuned values are still in the store, but under imx989. This sensor finds none of
        // them, which also shows that keys are kept per sensor.
        Capture c("bare_sensor", 4);
        LogCapture log;
        EXPECT_EQ(readV2(c),
                  "bare_sensor lsc 0 modes 0/0/0 dyn 1 role 2 ocr 30 base 2.70/5.40 raw 14 night 0 tmc 0/0/0.0000 "
                  "ipe 0,0/0,0");
        expectLogged(log.take(),
                     {"INFO sensor bare_sensor : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!",
                      "INFO sensor bare_sensor : get SENSOR_ROLE_TYPE fail!!!",
                      "INFO sensor bare_sensor : get OCR_TEXT_AREA_RATIO fail!!!", "INFO TAG HYBRID_RAW_BASE_RATIO is null",
                      "WARN sensor bare_sensor : bayer pattern type not config !!!", "INFO rawType: 14",
                      "WARN TURBO_RAW_TMC_PARAMETERS is null", "ERROR TAG HYBRID_RAW_IPE_GAMMAY is null",
                      "ERROR TAG TURBO_RAW_IPE_GAMMAX is null"});
    }
    // The store is shared by the whole process, so it is emptied for the tests that follow.
    DIZJsonParser::clearJsonValues();
}

// The lens-shading switch and the three mode keys each log their own line, present or absent;
// the first version reads the switch only, the staged version all four (in a child process, so
// that its sensor name stays unset for the other tests).
TEST(HybridRawTuning, SwitchAndModeLinesByVersion) {
    struct Row {
        int version;
        bool tuned;
        // The first number is the status the read returned; the six line counts follow it in the
        // order listed.
        const char* counts;  // pure raw, camera mode, sensor id, model id, idle raw, bare name
    };
    // The lines of one reading, counted.
    auto counts = [](int version, bool tuned) {
        const std::string sensor = tuned ? "imx989" : "bare_sensor";
        // The untuned case still goes through setJson, with an empty list, so that values of the
        // previous row are cleared.
        setJson(tuned ? kFullTuning : Json{}, sensor.c_str());
        Capture c(sensor.c_str(), 1);
        LogMasksOn masks;
        LogCapture log;
        int status = 0;
        if (version == 1) {
            getSensorName(c.get());
            hybridraw1::gSensorInfo = {};
            status = hybridRawGetSensorJsonData(c.get());
        } else if (version == 2) {
            getSensorName(c.get());
            hybridraw2::gSensorInfo = {};
            status = hybridRawGetSensorJsonDataV2(c.get());
        } else {
            // The staged version has its own name call and its own record. Using getSensorName
            // here would leave its look-ups on the old name.
            getSensorNameV3(c.get());
            hybridraw3::staged().sensor = {};
            status = hybridRawGetSensorJsonDataV3(c.get());
        }
        const std::vector<LogLine> lines = log.take();
        DIZJsonParser::clearJsonValues();
        const std::string s = "sensor " + sensor;
        std::string out = std::to_string(status);
        // Texts are compared as whole lines. The bare "sensor name" entry therefore counts only
        // lines with nothing after the name, not the longer lines that begin the same way.
        for (const std::string& text : {s + " : use pure raw", s + " , HR_SUPPROT_CAMERA_MODE:3 use pure raw",
                                        s + " sensorID:7", s + " modelID:9", s + " : use idle raw", s})
            out += " " + std::to_string(linesAt(lines, "INFO", text));
        return out;
    };
    // With no tuning, versions 2 and 3 log four lines for the four absent keys: two "use idle raw"
    // and two with the bare name. Version 1 reads one key and logs one idle line.
    for (const Row& r : {Row{1, true, "0 1 0 0 0 0 0"}, Row{1, false, "0 0 0 0 0 1 0"}, Row{2, true, "0 1 1 1 1 0 0"},
                         Row{2, false, "0 0 0 0 0 2 2"}, Row{3, true, "0 1 1 1 1 0 0"}, Row{3, false, "0 0 0 0 0 2 2"}}) {
        SCOPED_TRACE(testing::Message() << r.version << (r.tuned ? " tuned" : " bare"));
        if (r.version != 3) {
            EXPECT_EQ(counts(r.version, r.tuned), r.counts);
            continue;
        }
        gluetest::Fixture f;
        // The child's counts come back as its single note, which is what the parent compares.
        const auto got = gluetest::runIsolated(f, [&](gluetest::Session& s) { s.note(counts(r.version, r.tuned)); });
        EXPECT_EQ(got, std::vector<std::string>{r.counts});
    }
}

// The staged version's current sensor name is its own, "none" until a staged frame names its
// sensor: in a fresh process, after version 2 took "imx_a", the staged look-ups still use "none";
// after the staged version took "imx_b", version 2's look-ups still use "imx_a".
TEST(HybridRawTuning, TheStagedVersionKeepsItsOwnSensorName) {
    gluetest::Fixture f;
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        DIZJsonParser::clearJsonValues();
        // Each name gets a different mode, so the mode that is read tells which name the look-up
        // used: 3 for imx_a, 5 for imx_b, 7 for none.
        for (const auto& [sensor, mode] : {std::pair{"imx_a", "[3]"}, {"imx_b", "[5]"}, {"none", "[7]"}})
            DIZJsonParser::setJsonValue("HR_SUPPROT_CAMERA_MODE", mode, sensor);
        Capture a("imx_a", 1), b("imx_b", 1);
        auto v2 = [&s](const char* what, AlgoProcessData* data) {
            hybridRawGetSensorJsonDataV2(data);
            s.note(std::string(what) + " v2 " + std::to_string(hybridraw2::gSensorInfo.cameraMode));
        };
        auto v3 = [&s](const char* what, AlgoProcessData* data) {
            hybridRawGetSensorJsonDataV3(data);
            s.note(std::string(what) + " v3 " + std::to_string(hybridraw3::staged().sensor.cameraMode));
        };
        getSensorName(a.get());
        v2("after v2 named imx_a:", a.get());
        // The request handed over names imx_a in frame 0, yet mode 7 is expected: the read uses
        // the stored staged name and does not take it from the request.
        v3("after v2 named imx_a:", a.get());
        getSensorNameV3(b.get());
        v3("after v3 named imx_b:", b.get());
        v2("after v3 named imx_b:", b.get());
        DIZJsonParser::clearJsonValues();
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"after v2 named imx_a: v2 3", "after v2 named imx_a: v3 7",
                                               "after v3 named imx_b: v3 5", "after v3 named imx_b: v2 3"}));
}

TEST(HybridRawTuning, RawTypeFromPatternNightAndColourFilter) {
    struct Case {
        const char* what;
        int version;
        const char* pattern;      // NIGHT_SCENE_SENSOR_BAYER_PATTERN, or null
        const char* patternType;  // SENSOR_BAYER_PATTERN_TYPE, or null
        const char* feature;
        int arrangement;  // -1: no colour filter override; -2: the override without the tag
        int raw, night;
        const char* line = nullptr;  // "LEVEL text" of the override
        const char* filter = "[1]";  // USE_ANDROID_SENSOR_COLOR_FILTER
        int before = 0;              // the record's night pattern before the read
    };
    // How the rows resolve: outside night, pattern indexes 0, 2 and 3 give 11, 13 and 12. Under
    // night, index 2 gives 33 and 7 gives 38, while 8 keeps the starting 14 but still marks night.
    // The override then replaces the result by arrangement: 12 with arrangement 0 becomes 27, and
    // 33 under night with arrangement 2 becomes 36. Arrangement 4 leaves 12 as it was.
    const Case cases[] = {
        {"absent pattern", 2, nullptr, "[1]", "56", -1, 14, 0},
        {"ordinary index 3", 2, "[3]", nullptr, "0", -1, 12, 0},
        {"index 8 under night", 2, "[8]", "[1]", "56", -1, 14, 1},
        {"index 2 feature 60 v1", 1, "[2]", "[1]", "60", -1, 13, 0},
        {"index 2 feature 60 v2", 2, "[2]", "[1]", "60", -1, 33, 1},
        {"index 2 feature 56 v1", 1, "[2]", "[1]", "56", -1, 33, 1},
        {"override RGGB over 12", 2, "[3]", nullptr, "0", 0, 27, 0, "INFO color filter arrangement: 0, rawType: 27"},
        {"override without the tag", 2, "[3]", nullptr, "0", -2, 12, 0,
         "ERROR can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT"},
        {"override RGGB keeps 11", 2, "[0]", nullptr, "0", 0, 11, 0},
        {"override under night", 2, "[2]", "[1]", "56", 2, 36, 1, "INFO color filter arrangement: 2, rawType: 36"},
        {"arrangement above 3", 2, "[3]", nullptr, "0", 4, 12, 0},
        {"override BGGR over 12", 2, "[3]", nullptr, "0", 3, 30, 0},
        {"override switch 2 is off", 2, "[3]", nullptr, "0", 0, 12, 0, nullptr, "[2]"},
        {"night index 7", 2, "[7]", "[1]", "56", -1, 38, 1},
        // No pattern leaves 14; the override under night still marks the night pattern.
        {"override under night without a pattern", 2, nullptr, "[1]", "56", 0, 35, 1},
        {"override GRBG over 12", 2, "[3]", nullptr, "0", 1, 29, 0},
        {"override GBRG over 11 v3", 3, "[0]", nullptr, "0", 2, 28, 0},
        // The staged version's night features: 56, 60, 64, 72 and 78.
        {"index 2 feature 72 v3", 3, "[2]", "[1]", "72", -1, 33, 1},
        {"index 2 feature 78 v3", 3, "[2]", "[1]", "78", -1, 33, 1},
        {"index 2 feature 78 v2", 2, "[2]", "[1]", "78", -1, 13, 0},
        // A read only ever sets the night pattern: one already set stays without the night condition.
        {"earlier night pattern v1", 1, "[3]", nullptr, "0", -1, 12, 1, nullptr, "[1]", 1},
        {"earlier night pattern v2", 2, "[3]", nullptr, "0", -1, 12, 1, nullptr, "[1]", 1},
        {"earlier night pattern v3", 3, "[3]", nullptr, "0", -1, 12, 1, nullptr, "[1]", 1},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json json;
        if (c.pattern != nullptr) json.push_back({"NIGHT_SCENE_SENSOR_BAYER_PATTERN", c.pattern});
        if (c.patternType != nullptr) json.push_back({"SENSOR_BAYER_PATTERN_TYPE", c.patternType});
        // Both override forms store the switch. For -2 the tag is left out further down, which
        // leads to the "can't find tag" line.
        if (c.arrangement != -1) json.push_back({"USE_ANDROID_SENSOR_COLOR_FILTER", c.filter});
        setJson(json, "imx989");
        Capture cap("imx989", 1, {{"capture_feature_type", c.feature}});
        if (c.arrangement >= 0) cap.arrangement(static_cast<uint8_t>(c.arrangement));
        LogCapture log;
        if (c.version == 3) {
            hybridraw3::staged().sensor = {};
            // Set after the reset, which would wipe it, and before the read, which has to leave an
            // earlier 1 in place when there is no night condition.
            hybridraw3::staged().sensor.nightBayerPattern = c.before;
            EXPECT_EQ(getSensorNameV3(cap.get()), 0);
            EXPECT_EQ(hybridRawGetSensorJsonDataV3(cap.get()), 0);
            EXPECT_EQ(hybridraw3::staged().sensor.rawType, c.raw);
            EXPECT_EQ(hybridraw3::staged().sensor.nightBayerPattern, c.night);
        } else if (c.version == 1) {
            getSensorName(cap.get());
            hybridraw1::gSensorInfo = {};
            // Version 1 leaves its raw type in the process parameters, not in the sensor record,
            // so both are reset and the result is checked there.
            hybridraw1::gProcessParams = {};
            hybridraw1::gSensorInfo.nightBayerPattern = c.before;
            EXPECT_EQ(hybridRawGetSensorJsonData(cap.get()), 0);
            EXPECT_EQ(hybridraw1::gProcessParams.raw_format, c.raw);
            EXPECT_EQ(hybridraw1::gSensorInfo.nightBayerPattern, c.night);
        } else {
            getSensorName(cap.get());
            hybridraw2::gSensorInfo = {};
            hybridraw2::gSensorInfo.nightBayerPattern = c.before;
            EXPECT_EQ(hybridRawGetSensorJsonDataV2(cap.get()), 0);
            EXPECT_EQ(hybridraw2::gSensorInfo.rawType, c.raw);
            EXPECT_EQ(hybridraw2::gSensorInfo.nightBayerPattern, c.night);
        }
        // The capture began after the JSON and the request were set up, so it holds the lines of
        // the name call and the read.
        if (c.line != nullptr) expectLogged(log.take(), {c.line});
    }
    DIZJsonParser::clearJsonValues();
}

TEST(HybridRawTuning, ClampsCountsAndToneWords) {
    struct Case {
        Json json;
        Json params;
        std::string want;  // "role ocr base0/base1 tmc"
    };
    // An out-of-range role (-1 or 5) falls back to 2, whereas the OCR ratio is clamped to 0..100:
    // -5 gives 0 and 250 gives 100. A base ratio with one value instead of two is dropped for the
    // default pair. Exposure -3 gives -3 / 6 = -0.5, but the row with "turbo_raw_sence" 3 keeps
    // its exposure 4 undivided and its EV word 0.
    const std::vector<Case> cases = {
        {{{"SENSOR_ROLE_TYPE", "[-1]"}, {"OCR_TEXT_AREA_RATIO", "[-5]"}}, {}, "2 0 2.70/5.40 0/0/0.0000"},
        {{{"SENSOR_ROLE_TYPE", "[5]"}, {"OCR_TEXT_AREA_RATIO", "[250]"}}, {}, "2 100 2.70/5.40 0/0/0.0000"},
        {{{"OCR_TEXT_AREA_RATIO", "[101]"}}, {}, "2 100 2.70/5.40 0/0/0.0000"},
        {{{"OCR_TEXT_AREA_RATIO", "[100]"}}, {}, "2 100 2.70/5.40 0/0/0.0000"},
        {{{"HYBRID_RAW_BASE_RATIO", "[3.5]"}}, {}, "2 30 2.70/5.40 0/0/0.0000"},
        {{{"TURBO_RAW_TMC_PARAMETERS", "[1, 1, 1]"}},
         {{"turbo_raw_sence", "3"}, {"exposure_composition_from_app", "4"}},
         "2 30 2.70/5.40 1/0/4.0000"},
        {{{"TURBO_RAW_TMC_PARAMETERS", "[7]"}}, {{"exposure_composition_from_app", "-3"}}, "2 30 2.70/5.40 7/1/-0.5000"},
        {{{"TURBO_RAW_TMC_PARAMETERS", "[7]"}}, {}, "2 30 2.70/5.40 7/0/0.0000"},
    };
    for (const Case& c : cases) {
        setJson(c.json, "imx989");
        Capture cap("imx989", 1, c.params);
        getSensorName(cap.get());
        // The record is deliberately not reset between rows. The row after an OCR ratio of 100
        // expects 30 again, and the last row expects EV words of 0 after -0.5, so the read must
        // write defaults for absent keys.
        hybridRawGetSensorJsonDataV2(cap.get());
        const HybridRawSensorInfo& s = hybridraw2::gSensorInfo;
        char text[128];
        std::snprintf(text, sizeof(text), "%d %d %.2f/%.2f %d/%d/%.4f", s.sensorInfo, s.ocrTextAreaRatio,
                      static_cast<double>(s.baseRatio[0]), static_cast<double>(s.baseRatio[1]),
                      hybridraw2::gTurnONTMC, hybridraw2::gTurnONTMCEV, static_cast<double>(hybridraw2::gEVFixAE));
        EXPECT_EQ(text, c.want);
    }
    DIZJsonParser::clearJsonValues();
}

// The IPE gamma output side: the metadata only at its full 257 values, the JSON sides at most
// 257 values, the portrait table when the face block holds a face.
TEST(HybridRawTuning, IpeGammaTablesKeepTheirBounds) {
    std::string longTable = "[";
    // Each value equals its index, so entry 256 reading 256 proves that the cut table kept its
    // positions.
    for (int i = 0; i < 400; ++i) longTable += std::to_string(i) + (i < 399 ? ", " : "]");
    struct Case {
        const char* what;
        size_t tagValues;
        Json json;
        uint32_t faces;
        std::vector<uint16_t> want;  // output side entries 0, 1, 256
    };
    // A JSON list overwrites only as many entries as it has: "[5]" over a full tag changes entry 0
    // and leaves 1001 and 1256. The rows with a short and a long tag follow a full one and expect
    // zeros, so nothing may remain from the read before.
    const std::vector<Case> cases = {
        {"full tag", 257, {}, 0, {1000, 1001, 1256}},
        {"short tag ignored", 100, {}, 0, {0, 0, 0}},
        {"long tag ignored", 300, {}, 0, {0, 0, 0}},
        {"JSON over the tag", 257, {{"TURBO_RAW_IPE_GAMMAY", "[5]"}}, 0, {5, 1001, 1256}},
        {"portrait with a face", 0, {{"TURBO_RAW_IPE_GAMMAY", "[5]"}, {"TURBO_RAW_IPE_GAMMAY_PORTRAIT", "[6]"}}, 1,
         {6, 0, 0}},
        {"400 values cut to 257", 0, {{"TURBO_RAW_IPE_GAMMAY", longTable}, {"TURBO_RAW_IPE_GAMMAX", longTable}}, 0,
         {0, 1, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setJson(c.json, "imx989");
        Capture cap("imx989", 2);
        // Frame 1 is the last of the two frames, the one whose gamma tag is read.
        if (c.tagValues > 0) cap.ipeGammaTag(1, c.tagValues);
        // Set directly in the global block that the read consults. With one face the portrait
        // list's 6 wins over the ordinary 5.
        hybridraw2::gFaceBlock.faceNum = c.faces;
        getSensorName(cap.get());
        hybridRawGetSensorJsonDataV2(cap.get());
        EXPECT_EQ((std::vector<uint16_t>{hybridraw2::gIpeGamma[1][0], hybridraw2::gIpeGamma[1][1],
                                         hybridraw2::gIpeGamma[1][256]}),
                  c.want);
    }
    // The face count is global too: left at 1, it would send later tests to the portrait table.
    hybridraw2::gFaceBlock.faceNum = 0;
    DIZJsonParser::clearJsonValues();
}

TEST(HybridRawTuning, TheSensorNameIsAnOwnedCopyAndRequestsWithoutMetadataAreRefused) {
    {
        // The inner scope destroys the request before the name is checked, so a stored pointer
        // into its metadata would no longer be valid.
        Capture c("a_sensor_name_longer_than_thirty_one_chars", 1);
        EXPECT_EQ(getSensorName(c.get()), 0);
    }
    // The request and its metadata are gone; the name is still whole.
    EXPECT_EQ(hybridraw::currentSensorName(), "a_sensor_name_longer_than_thirty_one_chars");
    // The record's copy is cut to 31 characters plus the terminator, while currentSensorName keeps
    // the full text.
    EXPECT_EQ(std::string(hybridraw2::gSensorInfo.sensorName), "a_sensor_name_longer_than_thirt");
    EXPECT_EQ(getSensorName(nullptr), -1);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(hybridRawGetSensorJsonDataV2(nullptr), -1);
    expectLogged(log.take(), {"ERROR pParam is NULL, return!"});
    {
        // A first frame that does not name its sensor.
        Capture unnamed("imx989", 1);
        free_camera_metadata(unnamed->logicMeta[0]);
        // An empty but valid block: the failure comes from the missing tag, not from a null
        // pointer. It also gives the destructor something to free in place of the block released
        // above.
        unnamed->logicMeta[0] = allocate_camera_metadata(1, 8);
        EXPECT_EQ(getSensorNameV3(unnamed.get()), -1);
        expectLogged(log.take(), {"ERROR com.tavro.SensorName is NULL"});
    }
    EXPECT_EQ(hybridRawGetSensorJsonData(nullptr), -1);
    Capture c("imx989", 1);
    free_camera_metadata(c->staticMetadata);
    // Nulled after the free so that both reads see static metadata as absent.
    c->staticMetadata = nullptr;
    EXPECT_EQ(hybridRawGetSensorJsonDataV2(c.get()), -1);
    EXPECT_EQ(hybridRawGetSensorJsonData(c.get()), -1);
    // Static metadata is put back, so the next refusal can only come from frame 0, and the
    // destructor again has a block to free.
    c->staticMetadata = allocate_camera_metadata(1, 8);
    // The first version also needs frame 0's metadata.
    free_camera_metadata(c->logicMeta[0]);
    // Null is what the read must refuse, and it also stops the destructor from freeing the block a
    // second time.
    c->logicMeta[0] = nullptr;
    EXPECT_EQ(hybridRawGetSensorJsonData(c.get()), -1);
}

}  // namespace
