// The gamma tuning file reader and the preset interpolation, on files written into the device root.
#include <json-c/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "fbhdrconvert/gamma_config/GetPresetGamma.h"
#include "standin_root.h"

namespace {

using fbhdrconvert::FaceGammaParams;
using fbhdrconvert::GammaConfigParams;
using fbhdrconvert::GetPresetGammaFP32;
using fbhdrconvert::NofaceGammaParams;

// A table text: item 0 and 1 as given, item i = fill elsewhere; n items.
std::string table(int first, int second, int fill, int n = 257) {
    std::string t = "[";
    for (int i = 0; i < n; ++i) {
        if (i) t += ",";
        t += std::to_string(i == 0 ? first : i == 1 ? second : fill);
    }
    return t + "]";
}

std::string noface(int low, int high, const std::string& gamma) {
    return "{\"luxLow\": " + std::to_string(low) + ", \"luxHigh\": " + std::to_string(high) +
           ", \"zoomRatioLow\": 1.0, \"zoomRatioHigh\": 2.5, \"gammaTable\": " + gamma + "}";
}

std::string face(int low, int high, double rLow, double rHigh, const std::string& gamma) {
    return "{\"luxLow\": " + std::to_string(low) + ", \"luxHigh\": " + std::to_string(high) +
           ", \"faceLightRatioLow\": " + std::to_string(rLow) + ", \"faceLightRatioHigh\": " + std::to_string(rHigh) +
           ", \"gammaTable\": " + gamma + "}";
}

std::string set(const std::string& name, const std::vector<std::string>& nofaces,
                const std::vector<std::string>& faces) {
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
        return s;
    };
    return "\"" + name + "\": {\"NofaceGammaSet\": [" + join(nofaces) + "], \"FaceGammaSet\": [" + join(faces) + "]}";
}

class PresetGamma : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir((root.root() + "/odm/etc").c_str(), 0755);
        ::mkdir((root.root() + "/odm/etc/camera").c_str(), 0755);
        objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    }
    void TearDown() override {
        for (const char* f : {"gamma_photo_sdr_conf", "gamma_photo_hdr_conf", "gamma_masterMode_quick_hdr_conf"})
            ::remove((root.root() + "/odm/etc/camera/" + f + ".json").c_str());
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, objects);
    }
    void file(const char* name, const std::string& body) {
        std::ofstream(root.root() + "/odm/etc/camera/" + name + ".json") << "{" << body << "}";
    }
    // process() into a destination pre-filled with 77, with one item more that must stay 77.
    int run(int faceNum, int lux, float ratio, int camera = 1, int mode = 0) {
        dst.assign(258, 77);
        PresetGammaInputParams in{faceNum, lux, ratio, camera, mode};
        PresetGammaOutputParams out{nullptr, nullptr, dst.data()};
        GetPresetGammaFP32 g;
        return g.process(&out, &in);
    }
    const StandinRoot& root = hdrtest::hdrRoot();
    LogMasksOn masks;
    LogCapture logs;
    std::vector<int32_t> dst;
    size_t objects = 0;
};

struct Row {
    int faceNum, lux;
    float ratio;
    int result, item0, item1, item2;  // 77: left as it was
};

TEST_F(PresetGamma, NofaceAndFaceSelectionRows) {
    file("gamma_photo_sdr_conf",
         set("MainGammaSet", {noface(0, 100, table(10, -3, 50)), noface(200, 300, table(11, -4, 60))},
             {face(0, 100, 0, 1, table(100, 100, 100)), face(0, 100, 2, 3, table(200, 200, 200)),
              face(200, 300, 0, 3, table(300, 301, 302))}));
    const Row rows[] = {
        {0, 150, 0, 0, 11, -4, 55},     // w 0.5, halves away from zero
        {0, 0, 0, 0, 10, -3, 50},       // the first range's low bound
        {0, 200, 0, 0, 11, -4, 60},     // the second range's low bound
        {0, 100, 0, 0, 10, -3, 50},     // lux 100 opens the gap: w = 1, the first entry exactly
        {0, 50, 0, 0, 10, -3, 50},      // inside the first range
        {0, 300, 0, 0, 77, 77, 77},     // beyond every range: untouched
        {0, 125, 0, 0, 10, -3, 53},     // w 0.75: 7.5 + 2.75 = 10.25, -2.25 - 1 = -3.25, 37.5 + 15
        {-1, 150, 0, 0, 77, 77, 77},    // no selection at all
        {1, 50, 1.5f, 0, 150, 150, 150},  // between the first two face entries, w 0.5
        {1, 250, 0.5f, 0, 300, 301, 302}, // the third entry's group
        {1, 150, 0.5f, 0, 200, 201, 201}, // entry 1 and entry 3 by lux, w 0.5: 200.5 rounds to 201
        {1, 100, 0.5f, 0, 100, 100, 100}, // lux 100 opens the gap between the groups: w = 1, group 1's pick
        {1, 0, 0.5f, 0, 100, 100, 100},   // the first group's low bound
        {1, 200, 0.5f, 0, 300, 301, 302}, // the second group's low bound
        {1, 300, 0.5f, 0, 77, 77, 77},    // beyond the last group: untouched
        {1, 50, -1.0f, 0, 77, 77, 77},    // a ratio below every range selects nothing
    };
    for (const Row& r : rows) {
        EXPECT_EQ(run(r.faceNum, r.lux, r.ratio), r.result) << r.faceNum << " " << r.lux;
        EXPECT_EQ(dst[0], r.item0) << r.faceNum << " " << r.lux << " " << r.ratio;
        EXPECT_EQ(dst[1], r.item1) << r.faceNum << " " << r.lux << " " << r.ratio;
        EXPECT_EQ(dst[2], r.item2) << r.faceNum << " " << r.lux << " " << r.ratio;
        EXPECT_EQ(dst[257], 77) << "nothing past the 257 items";
    }
    // Without the second scratch table the blend between the two groups writes nothing.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    EXPECT_EQ(run(1, 150, 0.5f), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(dst[0], 77);
}

TEST_F(PresetGamma, LoneEntriesAndEmptyLists) {
    file("gamma_photo_sdr_conf", set("MainGammaSet", {noface(500, 600, table(5, 6, 7))}, {}));
    logs.take();
    EXPECT_EQ(run(0, 0, 0), 0);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "[GetPresetGammaFP32] numNofaceGams=1, numFaceGams=0"), 1u);
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[256], 7);
    EXPECT_EQ(run(2, 550, 0), -1);
    EXPECT_EQ(dst[0], 77);
    bool seen = false;
    for (const LogLine& l : logs.take()) seen |= l.text.find("[GetPresetGammaFP32] No gamma exist in gamma.json!!!") != std::string::npos;
    EXPECT_TRUE(seen);
    EXPECT_EQ(run(0, 0, 0, 1, 7), -1) << "no file for mode 7";
    // A lone face entry is copied whatever the lux and ratio; no no-face entries: -1 for a scene
    // without faces.
    file("gamma_photo_sdr_conf", set("MainGammaSet", {}, {face(500, 600, 2, 3, table(8, 8, 9))}));
    logs.take();
    EXPECT_EQ(run(1, 0, -1.0f), 0);
    EXPECT_EQ(dst[0], 8);
    EXPECT_EQ(dst[256], 9);
    EXPECT_EQ(run(0, 550, 0), -1);
    EXPECT_EQ(dst[0], 77);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "[GetPresetGammaFP32] No gamma exist in gamma.json!!!"), 1u);
}

// An entry whose luxLow equals the one before it but whose luxHigh differs starts a group of its
// own: lux 50 then picks within the first two entries by the ratio, and a ratio beyond them picks
// nothing (the next group's entry is no neighbour).
TEST_F(PresetGamma, AnEntryDifferingOnlyInLuxHighStartsAGroup) {
    file("gamma_photo_sdr_conf",
         set("MainGammaSet", {},
             {face(0, 100, 0, 1, table(100, 100, 100)), face(0, 100, 2, 3, table(200, 200, 200)),
              face(0, 300, 5, 6, table(300, 300, 300))}));
    EXPECT_EQ(run(1, 50, 2.5f), 0);
    EXPECT_EQ(dst[0], 200);
    EXPECT_EQ(run(1, 50, 4.0f), 0);
    EXPECT_EQ(dst[0], 77);
}

// Items past 2^24 show which rule a bound falls under: a blend rounds them to single precision
// (16777217 to 16777216, 16777219 to 16777220), a copy keeps them. A range's upper bound opens the
// gap (a blend with w = 1), the next range's lower bound is that range's (a copy).
TEST_F(PresetGamma, AtEachBoundTheRangeOrTheGapDecides) {
    const int a = 16777217, b = 16777219;
    file("gamma_photo_sdr_conf",
         set("MainGammaSet", {noface(0, 100, table(a, a, a)), noface(200, 300, table(b, b, b))},
             {face(0, 100, 0, 1, table(a, a, a)), face(0, 100, 2, 3, table(b, b, b)),
              face(200, 300, 0, 3, table(b, b, b))}));
    const struct {
        int faceNum, lux;
        float ratio;
        int want;
    } rows[] = {
        {0, 100, 0, 16777216}, {0, 200, 0, b},         // lux bounds without faces
        {1, 100, 0.5f, 16777216}, {1, 200, 0.5f, b},   // lux bounds between face groups
        {1, 50, 1.0f, 16777216}, {1, 50, 2.0f, b},     // ratio bounds within a group
    };
    for (const auto& r : rows) {
        EXPECT_EQ(run(r.faceNum, r.lux, r.ratio), 0);
        EXPECT_EQ(dst[0], r.want) << r.faceNum << " " << r.lux << " " << r.ratio;
    }
}

TEST_F(PresetGamma, FilesAndSetsByModeAndCamera) {
    file("gamma_photo_sdr_conf", set("FrontGammaSet", {noface(0, 10, table(16, 16, 16))}, {}));
    file("gamma_masterMode_quick_hdr_conf", set("MainGammaSet", {noface(0, 10, table(6, 6, 6))}, {}));
    EXPECT_EQ(run(0, 5, 0, 16, 0), 0);
    EXPECT_EQ(dst[0], 16);
    EXPECT_EQ(run(0, 5, 0, 1, 6), 0);
    EXPECT_EQ(dst[0], 6);
    // The preview and quick files by mode; the tele and ultra-tele sets by camera.
    const struct {
        const char* file;
        int mode;
    } modes[] = {{"gamma_preview_sdr_conf", 2}, {"gamma_preview_hdr_conf", 3}, {"gamma_quick_sdr_conf", 4},
                 {"gamma_quick_hdr_conf", 5}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.file);
        file(m.file, set("TeleGammaSet", {noface(0, 10, table(40 + m.mode, 1, 1))}, {}) + ", " +
                         set("UteleGammaSet", {noface(0, 10, table(80 + m.mode, 1, 1))}, {}));
        EXPECT_EQ(run(0, 5, 0, 4, m.mode), 0);
        EXPECT_EQ(dst[0], 40 + m.mode);
        EXPECT_EQ(run(0, 5, 0, 8, m.mode), 0);
        EXPECT_EQ(dst[0], 80 + m.mode);
        ::remove((root.root() + "/odm/etc/camera/" + m.file + ".json").c_str());
    }
    // A null set is refused by both parsers with its line; a mode past 6 (or negative) opens no file.
    logs.take();
    std::vector<NofaceGammaParams> n;
    std::vector<FaceGammaParams> f;
    EXPECT_EQ(GammaConfigParams::getInstance()->parse(7, 1, n, f), -1);
    EXPECT_EQ(GammaConfigParams::getInstance()->parse(-1, 1, n, f), -1);
    EXPECT_EQ(GammaConfigParams::getInstance()->parseNofaceGammaParams(nullptr, n), -1);
    EXPECT_EQ(GammaConfigParams::getInstance()->parseFaceGammaParams(nullptr, f), -1);
    GammaConfigParams::release();
    const std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(linesAt(lines, "INFO", "[GammaConfigParams] Failed to open and parse tuning json file!!!"), 0u);
    for (const char* text : {"[GammaConfigParams] json object is NULL in NofaceGamma params parser!!!",
                             "[GammaConfigParams] json object is NULL in FaceGamma params parser!!!"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }),
                  1)
            << text;
}

struct ReaderCase {
    const char* name;
    std::string body;
    int camera;
    int result;
    size_t nofaces, faces;
    const char* log;
};

TEST_F(PresetGamma, ReaderRows) {
    const std::string ok = noface(0, 10, table(1, 2, 3));
    const std::string okFace = face(0, 10, 0, 1, table(1, 2, 3));
    const ReaderCase cases[] = {
        {"unknown camera", set("MainGammaSet", {ok}, {okFace}), 3, -1, 0, 0, "[GammaConfigParams] Unsupport HRCameraMode!!!"},
        {"missing set", set("MainGammaSet", {ok}, {okFace}), 2, 0, 0, 0, "[ConfigParams] Has no UWGammaSet!!!"},
        {"missing main", set("UWGammaSet", {ok}, {okFace}), 1, 0, 0, 0, "[ConfigParams] Has no MainGammaSet!!!"},
        {"missing tele", set("MainGammaSet", {ok}, {okFace}), 4, 0, 0, 0, "[ConfigParams] Has no TeleGammaSet!!!"},
        {"missing ultra-tele", set("MainGammaSet", {ok}, {okFace}), 8, 0, 0, 0, "[ConfigParams] Has no UteleGammaSet!!!"},
        {"missing front", set("MainGammaSet", {ok}, {okFace}), 16, 0, 0, 0, "[ConfigParams] Has no FrontGammaSet!!!"},
        {"no noface array", "\"MainGammaSet\": {\"FaceGammaSet\": [" + okFace + "]}", 1, -1, 0, 0,
         "[GammaConfigParams] Json object is NULL or not array object!!!"},
        {"empty noface array", set("MainGammaSet", {}, {okFace}), 1, 0, 0, 1, ""},
        {"not json", "garbage", 1, -1, 0, 0, "[GammaConfigParams] Failed to open and parse tuning json file!!!"},
    };
    for (const ReaderCase& c : cases) {
        file("gamma_photo_sdr_conf", c.body);
        logs.take();
        std::vector<NofaceGammaParams> n;
        std::vector<FaceGammaParams> f;
        EXPECT_EQ(GammaConfigParams::getInstance()->parse(0, c.camera, n, f), c.result) << c.name;
        GammaConfigParams::release();
        EXPECT_EQ(n.size(), c.nofaces) << c.name;
        EXPECT_EQ(f.size(), c.faces) << c.name;
        bool seen = c.log[0] == '\0';
        for (const LogLine& l : logs.take()) seen |= l.text.find(c.log) != std::string::npos;
        EXPECT_TRUE(seen) << c.name;
    }
    EXPECT_EQ(GammaConfigParams::sInstance, nullptr);
}

TEST_F(PresetGamma, MalformedMembersGiveZeroAndEntriesAreKept) {
    file("gamma_photo_sdr_conf",
         set("MainGammaSet",
             {"{\"luxLow\": 3, \"luxHigh\": 9, \"zoomRatioLow\": 1.5, \"gammaTable\": " + table(1, 2, 3, 256) + "}",
              "{\"luxHigh\": 5}"},
             {"{\"luxHigh\": 4, \"faceLightRatioLow\": 0.5}"}));
    GammaConfigParams reader;
    std::vector<NofaceGammaParams> n;
    std::vector<FaceGammaParams> f;
    ASSERT_EQ(reader.parse(0, 1, n, f), 0);
    ASSERT_EQ(reader.parse(0, 1, n, f), 0);
    ASSERT_EQ(n.size(), 4u) << "a second parse appends";
    EXPECT_EQ(n[0].luxLow, 3);
    EXPECT_EQ(n[0].luxHigh, 9);
    EXPECT_FLOAT_EQ(n[0].zoomRatioLow, 1.5f);
    EXPECT_FLOAT_EQ(n[0].zoomRatioHigh, 0.0f);
    const int32_t zero[257] = {};
    EXPECT_EQ(std::memcmp(n[0].gammaTable, zero, sizeof(zero)), 0) << "a 256-item table stays zero";
    EXPECT_EQ(n[1].luxLow, 0);
    EXPECT_EQ(n[1].luxHigh, 5);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].luxLow, 0);
    EXPECT_EQ(f[0].luxHigh, 4);
    EXPECT_FLOAT_EQ(f[0].faceLightRatioLow, 0.5f);
}

// Each malformed member of an element logs its reader's line once: a missing number, a missing,
// non-array, short or null-holding table.
TEST_F(PresetGamma, MemberReaderLines) {
    std::string withNull = "[1,null";
    for (int i = 2; i < 257; ++i) withNull += ",3";
    withNull += "]";
    file("gamma_photo_sdr_conf",
         set("MainGammaSet",
             {"{\"luxLow\": 3, \"luxHigh\": 9, \"zoomRatioLow\": 1.5, \"gammaTable\": " + table(1, 2, 3, 256) + "}",
              "{\"luxLow\": 3, \"luxHigh\": 9, \"zoomRatioLow\": 1.5, \"zoomRatioHigh\": 2.0}",
              noface(0, 10, "5"), noface(0, 10, withNull)},
             {}));
    logs.take();
    std::vector<NofaceGammaParams> n;
    std::vector<FaceGammaParams> f;
    ASSERT_EQ(GammaConfigParams::getInstance()->parse(0, 1, n, f), 0);
    GammaConfigParams::release();
    EXPECT_EQ(n.size(), 4u);
    EXPECT_EQ(n[3].gammaTable[0], 1) << "items before the null are written";
    const std::vector<LogLine> lines = logs.take();
    for (const char* line : {"[GammaConfigParams] json_object 'zoomRatioHigh' is null",
                             "[GammaConfigParams] Error Length of Json Array object!!!",
                             "[GammaConfigParams] json_array_object is null",
                             "[GammaConfigParams] Json object is not array object!!!",
                             "[GammaConfigParams] json_array_object 'gammaTable' is null"})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
}

// The array readers answer 0 once the n items are written, -1 otherwise; a short array writes
// nothing, a null item stops after the items before it.
TEST_F(PresetGamma, ArrayReaderResults) {
    json_object* object = json_tokener_parse(
        R"({"full": [4, 5, 6], "short": [4, 5], "holed": [4, null, 6], "number": 4, "empty": [],
            "floats": [0.5, 1.5, 2.5]})");
    ASSERT_NE(object, nullptr);
    struct Case {
        const char* key;
        int n, result;
        std::vector<int> out;  // starts at 9 each
    };
    const Case cases[] = {{"full", 3, 0, {4, 5, 6}},      {"short", 3, -1, {9, 9, 9}}, {"holed", 3, -1, {4, 9, 9}},
                          {"number", 3, -1, {9, 9, 9}},   {"missing", 3, -1, {9, 9, 9}}, {"empty", 0, 0, {9, 9, 9}}};
    GammaConfigParams reader;
    for (const Case& c : cases) {
        std::vector<int> out(3, 9);
        EXPECT_EQ(reader.getConfigParams(object, c.key, out.data(), c.n), c.result) << c.key;
        EXPECT_EQ(out, c.out) << c.key;
    }
    float floats[3] = {};
    EXPECT_EQ(reader.getConfigParams(object, "floats", floats, 3), 0);
    EXPECT_FLOAT_EQ(floats[2], 2.5f);
    EXPECT_EQ(reader.getConfigParams(object, "short", floats, 3), -1);
    // The single-value readers: the member's value, or the default without an object, a key or
    // the member.
    logs.take();
    EXPECT_TRUE(reader.getConfigParams(object, "number", false));
    EXPECT_FALSE(reader.getConfigParams(object, "missing", false));
    EXPECT_FLOAT_EQ(reader.getConfigParams(object, "number", 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(reader.getConfigParams(object, "missing", 0.5f), 0.5f);
    EXPECT_EQ(reader.getConfigParams(nullptr, "number", 7), 7);
    EXPECT_EQ(reader.getConfigParams(object, nullptr, 7), 7);
    EXPECT_EQ(reader.getConfigParams(object, "full", static_cast<int*>(nullptr), 3), -1);
    const std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(linesAt(lines, "INFO", "[GammaConfigParams] json_object 'missing' is null"), 2u);
    size_t nulls = 0, arrays = 0;
    for (const LogLine& l : lines) {
        nulls += l.text.find("[GammaConfigParams] jsonObjectPtr or tag is NULL: ") != std::string::npos;
        arrays += l.text.find("[GammaConfigParams] jsonObjectPtr or tag or defaultValuePtr is NULL: ") != std::string::npos;
    }
    EXPECT_EQ(nulls, 2u);
    EXPECT_EQ(arrays, 1u);
    json_object_put(object);
}

// The two blend operations that process does not call: by a weight, and by a position between
// two bounds (a below the low bound, b from the high bound on).
// One instance, made on the first call and kept until released; release destroys it.
TEST(GammaConfigSingleton, MadeOnFirstCallAndDestroyedByRelease) {
    GammaConfigParams::release();
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count +
                          DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    GammaConfigParams* first = GammaConfigParams::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GammaConfigParams::getInstance(), first);
    EXPECT_EQ(GammaConfigParams::sInstance, first);
    GammaConfigParams::release();
    EXPECT_EQ(GammaConfigParams::sInstance, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count +
                  DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count,
              before);
    GammaConfigParams::release();  // nothing left to destroy
    EXPECT_EQ(GammaConfigParams::sInstance, nullptr);
}

TEST(PresetGammaBlend, WeightedAndBetweenBounds) {
    GetPresetGammaFP32 g;
    EXPECT_EQ(g.init(), 0);
    EXPECT_EQ(g.destroy(), 0);
    int a[2] = {0, 100}, b[2] = {100, 301};
    int out[2] = {7, 7};
    EXPECT_EQ(g.calWeightedGam(a, b, out, 2, 0.75f), 0);
    EXPECT_EQ(std::vector<int>(out, out + 2), std::vector<int>({25, 150}));  // 150.25 to nearest
    const struct {
        float x;
        std::vector<int> want;
    } rows[] = {{-1.0f, {0, 100}}, {1.0f, {25, 150}}, {3.0f, {75, 251}}, {4.0f, {100, 301}}, {9.0f, {100, 301}}};
    for (const auto& r : rows) {
        int o[2] = {7, 7};
        EXPECT_EQ(g.interGam_L1(a, b, o, 2, r.x, 0.0f, 4.0f), 0);
        EXPECT_EQ(std::vector<int>(o, o + 2), r.want) << r.x;
    }
    // At the low bound the blend (w = 1) rounds a past 2^24 to single precision; at the high bound b
    // is copied.
    int bigA[1] = {16777217}, bigB[1] = {16777219}, o[1] = {7};
    g.interGam_L1(bigA, bigB, o, 1, 0.0f, 0.0f, 4.0f);
    EXPECT_EQ(o[0], 16777216);
    g.interGam_L1(bigA, bigB, o, 1, 4.0f, 0.0f, 4.0f);
    EXPECT_EQ(o[0], 16777219);
}

// The face-light selection within one group, called directly: each exit answers 0, and the
// destination holds the pick (77: left as it was).
TEST(PresetGammaBlend, FaceLightSelectionWithinAGroup) {
    auto entry = [](float low, float high, int value) {
        FaceGammaParams e{};
        e.faceLightRatioLow = low;
        e.faceLightRatioHigh = high;
        std::fill(std::begin(e.gammaTable), std::end(e.gammaTable), value);
        return e;
    };
    std::vector<FaceGammaParams> group = {entry(0, 1, 100), entry(2, 3, 200)};
    const struct {
        int count;
        float ratio;
        int length;  // of the blend
        int want, want256;
    } rows[] = {{1, 9.0f, 257, 100, 100}, {2, 0.5f, 257, 100, 100}, {2, 1.5f, 257, 150, 150},
                {2, 2.5f, 257, 200, 200}, {2, 3.0f, 257, 77, 77},   {2, 1.0f, 257, 100, 100},
                {2, 2.0f, 257, 200, 200}, {2, 1.5f, 1, 150, 77}};
    GetPresetGammaFP32 g;
    for (const auto& r : rows) {
        std::vector<int> dst(257, 77);
        EXPECT_EQ(g.getInterGamL1(group, dst.data(), 0, r.count, r.count, r.length, r.ratio, 1028), 0) << r.ratio;
        EXPECT_EQ(dst[0], r.want) << r.ratio;
        EXPECT_EQ(dst[256], r.want256) << r.ratio;
    }
}

}  // namespace
