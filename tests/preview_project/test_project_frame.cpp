// The project preview decisions as the host meets them: the class createClient picks by code,
// the computed-variable table each construction leaves, and the quick-shot sets of init.
#include <gtest/gtest.h>

#include "DIZJsonParser.h"
#include "DIZTimeCalculater.h"
#include "DizPreviewDecision51203.h"
#include "DizPreviewDecision51327.h"
#include "DizPreviewDecision51406.h"
#include "DizPreviewDecision51425.h"
#include "DizPreviewDecision51516.h"
#include "DizPreviewDecision53041.h"
#include "DizPreviewDecision52813.h"
#include "DizPreviewDecisionFactory.h"
#include "ProjectRig.h"

namespace {

class ProjectFrame : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
};

DizPreviewDecisionBase* clientFor(const char* code) {
    auto& table = android::DizPreviewDecisionFactory::sDecisionProjects;
    table = {};
    table.count = 1;
    std::snprintf(table.entries[0], sizeof table.entries[0], "%s", code);
    return static_cast<DizPreviewDecisionBase*>(createClient(android::DIZ_CAPMODE_REAR_NORMAL));
}

TEST_F(ProjectFrame, CreateClientPicksTheClassByItsExactCode) {
    struct Case {
        const char* code;
        int project;  // index into the four classes, -1 for none of them
    };
    const Case cases[] = {{"51203", 0}, {"51327", 1}, {"52813", 2}, {"51406", 3}, {"53041", 4}, {"51425", 5},
                          {"5120", -1}, {"51203 ", -1}, {"051327", -1}, {"5304", -1}, {"514250", -1}};
    for (const Case& c : cases) {
        DizPreviewDecisionBase* d = clientFor(c.code);
        const bool is[kProjects] = {dynamic_cast<DizPreviewDecision51203*>(d) != nullptr,
                                    dynamic_cast<DizPreviewDecision51327*>(d) != nullptr,
                                    dynamic_cast<DizPreviewDecision52813*>(d) != nullptr,
                                    dynamic_cast<DizPreviewDecision51406*>(d) != nullptr,
                                    dynamic_cast<DizPreviewDecision53041*>(d) != nullptr,
                                    dynamic_cast<DizPreviewDecision51425*>(d) != nullptr};
        for (int p = 0; p < kProjects; ++p) EXPECT_EQ(is[p], p == c.project) << c.code << " class " << p;
        delete d;
    }
}

void* otherCreator() { return nullptr; }

TEST_F(ProjectFrame, ASecondRegistrationKeepsTheFirstCreator) {
    auto& map = android::DizPreviewDecisionFactory::sConstructorMap;
    for (const char* code : kProjectCodes) {
        const auto first = map.at(code);
        android::DizPreviewDecisionFactory::registerCreator(code, &otherCreator);
        EXPECT_EQ(map.at(code), first) << code;
    }
}

// The registry rows of each project, transcribed: variable, computing function, and whether
// 51203, 51327, 52813, 51406, 53041 and 51425 register it.
struct RegistryRow {
    const char* variable;
    const char* function;
    bool in[kProjects];
};
const RegistryRow kRegistry[] = {
    {"isPfEnable", "isPfEnable", {true, true, true, true, true, true}},
    {"nightTotalExpTime", "nightParameters", {true, true, true, true, true, true}},
    {"nightTripodModeTotalExpTime", "nightParameters", {true, true, true, true, true, true}},
    {"nightModeTotalExpTime", "nightParameters", {true, true, true, true, true, true}},
    {"ROICount", "faceRectifyParameters", {true, true, true, true, true, true}},
    {"isNeedFaceRectify", "faceRectifyParameters", {true, true, true, true, true, true}},
    {"turboRawCntCounterReset", "turbohdrParameters", {true, true, true, true, true, true}},
    {"turboRawNightLimiter", "turbohdrParameters", {true, true, true, true, true, true}},
    {"qbc2xEnable", "turbohdrParameters", {false, true, false, false, false, false}},
    {"turbohdrthreshold", "turbohdrParameters", {true, true, true, true, true, true}},
    {"burstCaptureNums", "turbohdrParameters", {true, true, true, true, true, true}},
    {"turboRawBurstCaptureNums", "turbohdrParameters", {true, true, true, true, true, true}},
    {"isNightMotionLimiter", "turbohdrParameters", {true, false, false, true, true, true}},
    {"isHdrDetected", "hdrParameters", {true, true, true, true, true, true}},
    {"curSensorMode", "sensorModeParameters", {true, true, true, true, true, true}},
    {"sTurboRawSubLowExpEVThresh", "hdrParameters", {true, true, true, true, true, true}},
    {"hrDebugMode", "hrDebugModeParameters", {true, true, true, true, true, true}},
    {"hqRawIsoLimiter", "hqRawParameters", {true, true, true, true, true, true}},
    {"hqRawLuxLimiter", "hqRawParameters", {true, true, true, true, true, true}},
};
const int kRowCounts[kProjects] = {18, 18, 17, 18, 18, 18};

TEST_F(ProjectFrame, EachConstructionLeavesItsOwnRegistryOverTheBase) {
    // Each class after another, so that no row of the one before may survive.
    const int order[] = {2, 3, 0, 4, 1, 5, 3, 4, 2};
    for (int p : order) {
        DizPreviewDecisionBase* d = clientFor(kProjectCodes[p]);
        const std::string cls = std::string("DizPreviewDecision") + kProjectCodes[p] + "::";
        int own = 0;
        for (const auto& kv : DizPreviewDecisionTree::mComplexParams) {
            const std::string& fn = kv.second.first.name;
            EXPECT_TRUE(fn.rfind(cls, 0) == 0 || fn.rfind("DizPreviewDecisionTree::", 0) == 0)
                << kProjectCodes[p] << ": " << kv.first << " -> " << fn;
            if (fn.rfind(cls, 0) == 0) ++own;
            EXPECT_EQ(kv.second.second, 0) << kv.first;
        }
        EXPECT_EQ(own, kRowCounts[p]) << kProjectCodes[p];
        for (const RegistryRow& r : kRegistry) {
            auto it = DizPreviewDecisionTree::mComplexParams.find(r.variable);
            ASSERT_EQ(it != DizPreviewDecisionTree::mComplexParams.end(), r.in[p]) << kProjectCodes[p] << " " << r.variable;
            if (r.in[p]) EXPECT_EQ(it->second.first.name, cls + r.function) << r.variable;
        }
        for (const char* base : {"currentIso", "fwkLuxIdx", "remosaicMFNRDrcIsoThresh"})
            EXPECT_EQ(DizPreviewDecisionTree::mComplexParams.at(base).first.name.rfind("DizPreviewDecisionTree::", 0), 0u)
                << base;
        delete d;
    }
}

struct Sets {
    QuickShotThresholdInfo active;
    QuickShotThresholdInfo normal;
    QuickShotThresholdInfo rearNight;
};

// The normal and rear-night sets of a class that keeps both under those names.
template <class P>
bool twoSets(ProjectRig& r, Sets& s) {
    auto* d = dynamic_cast<P*>(r.rig.decision);
    if (d == nullptr) return false;
    s.normal = d->mQuickShotThresholdNormal;
    s.rearNight = d->mQuickShotThresholdRearNight;
    return true;
}

// init's sets of a project for a capture mode and "raw_value".
Sets initSets(int project, int mode, const char* raw) {
    ProjectRig r(kProjectCodes[project]);
    std::map<std::string, std::string> params;
    if (raw != nullptr) params["raw_value"] = raw;
    r.init(mode, params);
    Sets s{r.rig.decision->mQuickShotInfo, {}, {}};
    if (auto* d = dynamic_cast<DizPreviewDecision51203*>(r.rig.decision)) {
        s.normal = d->mModeQuickShotInfo;
        s.rearNight = d->mRearNightQuickShotInfo;
    } else {
        twoSets<DizPreviewDecision52813>(r, s) || twoSets<DizPreviewDecision51406>(r, s) ||
            twoSets<DizPreviewDecision53041>(r, s) || twoSets<DizPreviewDecision51425>(r, s);
    }
    return s;
}

std::vector<int> thresholds(const QuickShotThresholdInfo& q) {
    return {q.quickShotThreshold, q.quickShotThreshold + 5};
}

// Each key holds its own first threshold: the set read shows which key was chosen.
constexpr const char* kAllKeys = R"({"global": {
    "com.tavro.diz.params.quickshot.threshold": [1, 1, 1, 1, 1],
    "com.tavro.diz.params.quickshot.threshold.master": [2, 2, 2, 2, 2],
    "com.tavro.diz.params.quickshot.threshold.rearbokeh": [3, 3, 3, 3, 3],
    "com.tavro.diz.params.quickshot.threshold.rawmax": [4, 4, 4, 4, 4],
    "com.tavro.diz.params.quickshot.threshold.rearnight": [6, 6, 6, 6, 6],
    "com.tavro.diz.capture.remapThreshold.level": [4, 11],
    "com.tavro.diz.params.quickshot.supportQuickShotKey": 0}})";

TEST_F(ProjectFrame, InitReadsTheQuickShotKeyOfTheCaptureMode) {
    struct Case {
        int mode;
        const char* raw;
        int key[kProjects];  // first threshold read for 51203, 51327, 52813, 51406, 53041, 51425
    };
    const Case cases[] = {
        {0, nullptr, {1, 1, 1, 1, 1, 1}},  {1, nullptr, {1, 1, 1, 1, 1, 1}},  {4, nullptr, {1, 1, 1, 1, 1, 1}},
        {7, nullptr, {2, 1, 2, 2, 2, 2}},  {2, nullptr, {3, 3, 3, 3, 3, 3}},  {3, nullptr, {3, 1, 3, 3, 1, 3}},
        {28, nullptr, {1, 4, 1, 1, 1, 1}}, {34, nullptr, {1, 4, 1, 1, 1, 1}}, {33, nullptr, {1, 2, 1, 1, 1, 1}},
        {33, "jpg_max", {1, 4, 1, 1, 1, 1}}, {33, "hq_raw", {1, 4, 1, 1, 1, 1}}, {33, "none", {1, 2, 1, 1, 1, 1}},
        {33, "HQ_RAW", {1, 2, 1, 1, 1, 1}},  {33, " hq_raw", {1, 2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < kProjects; ++p) {
            DIZJsonParser::clearJsonValues();
            DIZJsonParser::loadJsonString(kAllKeys);
            const Sets s = initSets(p, c.mode, c.raw);
            const std::string at = std::string(kProjectCodes[p]) + " mode " + std::to_string(c.mode) + " raw " +
                                   (c.raw != nullptr ? c.raw : "(none)");
            EXPECT_EQ(thresholds(s.active), std::vector<int>(5, c.key[p])) << at;
            EXPECT_EQ(s.active.switchNewQuickShot, 1) << at;
            // init's own fields stay as the base read them.
            EXPECT_EQ(s.active.thresholdTempHigh, 11) << at;
            EXPECT_EQ(s.active.supportQuickShotKey, 0) << at;
            if (p == 1) continue;
            EXPECT_EQ(thresholds(s.normal), thresholds(s.active)) << at;
            EXPECT_EQ(s.normal.thresholdTempHigh, 11) << at;
            EXPECT_EQ(thresholds(s.rearNight), std::vector<int>(5, 6)) << at;
            EXPECT_EQ(s.rearNight.switchNewQuickShot, 1) << at;
            EXPECT_EQ(s.rearNight.thresholdTempHigh, 8) << at;
            EXPECT_EQ(s.rearNight.supportQuickShotKey, 1) << at;
        }
    }
}

TEST_F(ProjectFrame, AbsentAndShortQuickShotKeysKeepTheDefaults) {
    const std::vector<int> kDefaults = {5, 10, 2400, 3800, 3500};
    struct Case {
        const char* json;
        std::vector<int> active;
        int activeFound;
        std::vector<int> rearNight;
        int rearNightFound;
    };
    const Case cases[] = {
        {"{}", kDefaults, 0, kDefaults, 0},
        // The mode key without a rear-night key: the rear-night set takes the mode key's values.
        {R"({"com.tavro.diz.params.quickshot.threshold": [7, 8, 9, 10, 11]})", {7, 8, 9, 10, 11}, 1,
         {7, 8, 9, 10, 11}, 0},
        // Two values only: the rest keep their defaults.
        {R"({"com.tavro.diz.params.quickshot.threshold": [7, 8]})", {7, 8, 2400, 3800, 3500}, 1,
         {7, 8, 2400, 3800, 3500}, 0},
        {R"({"com.tavro.diz.params.quickshot.threshold.rearnight": [1, 2, 3]})", kDefaults, 0, {1, 2, 3, 3800, 3500},
         1},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < kProjects; ++p) {
            DIZJsonParser::clearJsonValues();
            DIZJsonParser::loadJsonString(c.json);
            const Sets s = initSets(p, 0, nullptr);
            EXPECT_EQ(thresholds(s.active), c.active) << kProjectCodes[p] << " " << c.json;
            EXPECT_EQ(s.active.switchNewQuickShot, c.activeFound) << kProjectCodes[p] << " " << c.json;
            if (p == 1) continue;
            EXPECT_EQ(thresholds(s.rearNight), c.rearNight) << kProjectCodes[p] << " " << c.json;
            EXPECT_EQ(s.rearNight.switchNewQuickShot, c.rearNightFound) << kProjectCodes[p] << " " << c.json;
        }
    }
}

TEST_F(ProjectFrame, OtherCaptureModesOfTheQuickShotRule) {
    struct Case {
        int mode;  // -100: no captureMode variable
        bool other[kProjects];  // 51203, 51327, 52813, 51406, 53041, 51425
    };
    const Case cases[] = {
        {0, {false, false, false, false, false, false}}, {5, {false, false, false, false, false, false}},
        {7, {false, true, false, false, false, false}}, {13, {false, false, false, false, false, false}},
        {28, {false, false, false, false, false, false}}, {29, {false, true, false, true, false, true}},
        {6, {true, true, true, true, true, true}}, {27, {true, true, true, true, true, true}},
        {30, {true, true, true, true, true, true}}, {33, {true, false, true, true, true, true}},
        {34, {true, false, true, true, true, true}}, {35, {true, true, true, false, true, false}},
        {36, {true, true, true, true, true, true}}, {-1, {true, true, true, true, true, true}},
        {-100, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < kProjects; ++p) {
            const char* code = kProjectCodes[p];
            ProjectRig r(code);
            r.init(c.mode == -100 ? 0 : c.mode);
            if (c.mode == -100) DizPreviewDecisionTree::clearValueInKeyValuePairTableFlag(1);
            r.frame();
            decisionResult_info_t result;
            EXPECT_EQ(r.rig.decision->isOtherMode(r.rig.input, result, nullptr), c.other[p]) << code << " mode " << c.mode;
        }
    }
}

TEST_F(ProjectFrame, Project51516RegistersItsEighteenRowsAndLeavesNoneBehind) {
    // 51516 registers the 18 variables of the shared form, in the same functions.
    DizPreviewDecisionBase* before = clientFor("51327");
    delete before;
    DizPreviewDecisionBase* d = clientFor("51516");
    ASSERT_NE(dynamic_cast<DizPreviewDecision51516*>(d), nullptr);
    int own = 0;
    for (const auto& kv : DizPreviewDecisionTree::mComplexParams) {
        const std::string& fn = kv.second.first.name;
        if (fn.rfind("DizPreviewDecision51516::", 0) == 0) ++own;
        else EXPECT_EQ(fn.rfind("DizPreviewDecisionTree::", 0), 0u) << kv.first << " -> " << fn;
    }
    EXPECT_EQ(own, 18);
    for (const RegistryRow& r : kRegistry) {
        // 51516 registers what 53041 does.
        auto it = DizPreviewDecisionTree::mComplexParams.find(r.variable);
        ASSERT_EQ(it != DizPreviewDecisionTree::mComplexParams.end(), r.in[4]) << r.variable;
        if (r.in[4]) EXPECT_EQ(it->second.first.name, std::string("DizPreviewDecision51516::") + r.function);
    }
    delete d;
    DizPreviewDecisionBase* after = clientFor("51203");
    for (const auto& kv : DizPreviewDecisionTree::mComplexParams)
        EXPECT_EQ(kv.second.first.name.rfind("DizPreviewDecision51516::", 0), std::string::npos) << kv.first;
    delete after;
}

TEST_F(ProjectFrame, Project51516QuickShotSetsAndOtherModes) {
    const std::vector<int> kDefaults = {5, 10, 2400, 3800, 3500};
    struct Case {
        const char* json;
        int mode;
        std::vector<int> normal;
        int normalFound;
        std::vector<int> rearNight;
        int rearNightFound;
    };
    const char* bokeh = R"({"com.tavro.diz.params.quickshot.threshold.rearbokeh": [3, 3, 3, 3, 3]})";
    const Case cases[] = {
        {"{}", 2, kDefaults, 0, kDefaults, 0},
        // Without ".rearnight" the rear-night set takes the mode key's values.
        {bokeh, 2, {3, 3, 3, 3, 3}, 1, {3, 3, 3, 3, 3}, 0},
        {bokeh, 0, kDefaults, 0, kDefaults, 0},
        {kAllKeys, 7, {2, 2, 2, 2, 2}, 1, {6, 6, 6, 6, 6}, 1},
        {kAllKeys, 3, {1, 1, 1, 1, 1}, 1, {6, 6, 6, 6, 6}, 1},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(c.json);
        ProjectRig r("51516");
        r.init(c.mode);
        auto* d = dynamic_cast<DizPreviewDecision51516*>(r.rig.decision);
        ASSERT_NE(d, nullptr);
        const std::string at = std::string(c.json) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(thresholds(r.rig.decision->mQuickShotInfo), c.normal) << at;
        EXPECT_EQ(thresholds(d->mQuickShotThresholdNormal), c.normal) << at;
        EXPECT_EQ(d->mQuickShotThresholdNormal.switchNewQuickShot, c.normalFound) << at;
        EXPECT_EQ(thresholds(d->mQuickShotThresholdRearNight), c.rearNight) << at;
        EXPECT_EQ(d->mQuickShotThresholdRearNight.switchNewQuickShot, c.rearNightFound) << at;
        EXPECT_EQ(d->mQuickShotThresholdRearNight.thresholdTempHigh, 8) << at;
    }
    const std::pair<int, bool> modes[] = {{7, false}, {29, false}, {0, false}, {28, false}, {13, false},
                                          {6, true},  {30, true},  {-1, true}, {35, true},  {33, true}};
    for (const auto& m : modes) {
        ProjectRig r("51516");
        r.init(m.first);
        r.frame();
        decisionResult_info_t result;
        EXPECT_EQ(r.rig.decision->isOtherMode(r.rig.input, result, nullptr), m.second) << m.first;
    }
}

TEST_F(ProjectFrame, InitRestartsThe25MegapixelCountAndClock) {
    ProjectRig r("51327");
    auto* d = dynamic_cast<DizPreviewDecision51327*>(r.rig.decision);
    ASSERT_NE(d, nullptr);
    d->mCaptureNumsOf25M.store(4);
    android::setPresentTimeClock([]() -> int64_t { return 987654; });
    r.init(33);
    android::setPresentTimeClock(nullptr);
    EXPECT_EQ(d->mCaptureNumsOf25M.load(), 0);
    EXPECT_EQ(d->mLastCaptureTimeMs.load(), 987654);
}

}  // namespace
