// The parameter adjustment: requested and simulated levels, the rear-portrait rule, the per-face
// pass with its ISO rows and adjusters, the skin table and the other-app mapping, each as a table
// of the cases that tell the rules apart.
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjust.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjustFactory.h"
#include "faceinfo/FaceShared.h"
#include "fb_fixture.h"

namespace {

// Drives the strength calculation for up to kFbMaxFaces faces from requested levels to final
// values. The fixture reads the sample parameter file into a parameter object, analyses hand-made
// faces, then lets the factory fill the working records and run the adjustment pass over them.
// Tests change the request, the faces or the loaded set between runs and compare the working
// record or the final strengths. Others call a single adjuster or the pass directly, on records an
// earlier run has filled, and check its log lines. Edits to the loaded set last until reset()
// builds a new object.
configParam_t gConfig{"facebeauty_debug", 4, 0};
// The handle's objects log errors and info only.
configParam_t gQuiet{"facebeauty_debug", 2, 0};

// A beauty handle's parameter object and factory over the sample file, and one request.
class FbAdjust : public ::testing::Test {
public:
    void SetUp() override {
        root_ = std::make_unique<fbtest::FbRoot>();
        root_->writeCamera("fb_default", fbtest::fixture("fb_default"));
        reset();
    }
    // A new handle and request over the same files.
    void reset() {
        // The factory was built on the address of cfg_, so it goes first, and both objects are
        // gone before cfg_ is blanked.
        factory_.reset();
        param_.reset();
        cfg_ = {};
        app_ = {};
        // Requested levels are 40 where the sample set holds 30 for soften, whiten and eye
        // enlarging, so a result shows which source it came from.
        std::fill(std::begin(levels_), std::end(levels_), 40);
        cfg_.isFrontCamera = true;
        cfg_.versionId = 12;
        // The log tag and level must be in cfg_ before the factory is built on it further down.
        cfg_.logTag = gQuiet.logTag;
        cfg_.logLevel = gQuiet.logLevel;
        cfg_.skinLutDecisionMode = 1;
        param_ = std::make_unique<FaceBeautyParam>(&gQuiet);
        factory_ = std::make_unique<ParamAdjustFactory>(&cfg_);
        fileParseInfo_t file{};
        std::snprintf(file.fb_param_xml_path, sizeof file.fb_param_xml_path, "/odm/etc/camera/");
        file.stream_type = 1;
        // The set is read once per parameter object. A test that edits paramSet therefore gets the
        // file's values back through a new object, not by reading again.
        factory_->getParamFromFile(param_.get(), &file);
        // Simulation and row overrides are off after this, so a test that wants them sets the
        // command again after each reset().
        std::memset(&command_, 0, sizeof command_);
        param_->fbCommand = &command_;
        // The request points at levels_, so writing into that array changes the next run without
        // touching app_.
        app_.appBeautyParam = levels_;
        app_.appBeautyParamCount = 8;
        app_.makeupValue = 30;
        // Puts back the plain face, so a yaw, a covered point or an attribute from the previous
        // case does not carry over.
        for (Face& f : faces_) f = Face();
    }
    void TearDown() override {
        factory_.reset();
        param_.reset();
    }
    struct Face {
        FaceFfdResult record{};
        int attrs[kFaceAttrSlots] = {};
        Face() {
            record = {};
            // A 1000 by 1000 box in the 4000 by 3000 frame that run() passes. Cases shrink one
            // side of it to get a small face.
            record.left = record.top = 1000;
            record.right = record.bottom = 2000;
            // Points lie one pixel apart on one row with flag 0, which the cases use as not
            // covered. Points 125 and 137 are thus 12 apart; the closed-eye case puts them on the
            // same spot.
            for (int k = 0; k < kFaceLandmarkSlots; ++k) record.points[k] = {1000 + k, 1500, 0, {}};
            attrs[kAttrAge] = 30;
            attrs[kAttrGender] = 20;
            attrs[kAttrSkinType] = 40;
            attrs[kAttrYellow] = 90;
        }
    };
    // Runs the request over n faces; the first face's final strengths.
    const FaceBeautyParam_t& run(int n = 1) {
        // Replaces the analyses of all slots, so a run with fewer faces than the last one does not
        // see old results.
        for (int i = 0; i < kFbMaxFaces; ++i) analyses_[i] = FaceInfoAnalyse();
        if (n == 0) {
            analyses_[0].setFaceNum(0);
            // The ISO must be set here too, because the ISO row is applied to record 0 even when
            // there is no face.
            analyses_[0].setIso(cfg_.iso);
        }
        for (int i = 0; i < n; ++i) {
            analyses_[i].setLogTraceInfo(&gQuiet);
            analyses_[i].setFaceNum(n);
            analyses_[i].setIso(cfg_.iso);
            analyses_[i].process(&faces_[i].record, faces_[i].attrs, 4000, 3000, kRegion0, kStreamCapture,
                                 kFaceLandmarkSlots);
        }
        // The first call writes the levels into the working records and the second computes
        // faceParams from them, so the order matters. The returned reference points into param_:
        // the next run overwrites it, and reset() leaves it dangling.
        factory_->updateOriginParam(param_.get(), &app_, analyses_, &cfg_);
        factory_->adjustParameters(param_.get(), analyses_, &cfg_);
        return param_->faceParams[0];
    }
    // Runs the whole request again on each call, so changes made to the request since the last run
    // count.
    float value(int slot) { return run().value[slot]; }

    std::unique_ptr<fbtest::FbRoot> root_;
    LogMasksOn masks_;
    FaceBeautyConfigParam_t cfg_{};
    std::unique_ptr<FaceBeautyParam> param_;
    std::unique_ptr<ParamAdjustFactory> factory_;
    FbCommand command_;
    int32_t levels_[8] = {40, 40, 40, 40, 40, 40, 40, 40};
    AppFaceBeautyParam_t app_{};
    Face faces_[kFbMaxFaces];
    FaceInfoAnalyse analyses_[kFbMaxFaces];
};

TEST_F(FbAdjust, RequestedLevelsAndTheZeroRequestRule) {
    const FaceBeautyParam_t& front = run();
    EXPECT_FLOAT_EQ(front.value[kFbEnlargeEyes], 40);
    // This reference stays on record 0 of the same parameter object, so it shows the newest run's
    // levels without being fetched again.
    const FaceBeautyParamSubset_t& rec = param_->faceSubsets[0];
    EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbLipsPink], 40);  // level 6
    // None of the eight requested levels goes to whitening here, so the set's 30 remains.
    EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbSkinWhiten], 30);
    // Each front level in its slots.
    const int32_t distinct[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    std::memcpy(levels_, distinct, sizeof levels_);
    run();
    // Different numbers make a swapped slot visible. Level 6, here 17, feeds make-up, lips and
    // eyebrows together, while AI make-up takes the separate makeupValue of 30.
    for (const auto& [slot, want] : std::vector<std::pair<int, float>>{
             {kFbSkinSoften, 11}, {kFbSlimFace, 12}, {kFbSmallFace, 13}, {kFbDragChin, 14}, {kFbEnlargeEyes, 15},
             {kFbNarrowNose, 16}, {kFbMakeUp, 17}, {kFbShadow, 18}, {kFbLipsPink, 17}, {kFbEyeBrown, 17},
             {kFbAiMakeUp, 30}})
        EXPECT_FLOAT_EQ(rec.originFbParam.value[slot], want) << "slot " << slot;
    std::fill(std::begin(levels_), std::end(levels_), 40);
    // On the rear camera the soften level is still taken, but the eye level is not.
    cfg_.isFrontCamera = false;
    run();
    EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbSkinSoften], 40);
    EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbEnlargeEyes], 30);  // rear keeps the set's value

    struct Row {
        int32_t levels[8];
        int supportMakeup;
        bool zeroed;
    };
    app_.makeupValue = 25;
    cfg_.isFrontCamera = true;
    // With make-up support the last two levels do not count for the rule, so 5 and 5 still mean a
    // zero request. Without support they do count, and the same levels keep the strengths. In the
    // last row a single 1 at level 3 is enough to prevent zeroing.
    for (const Row& r : {Row{{0, 0, 0, 0, 0, 0, 5, 5}, 1, true}, Row{{0, 0, 0, 0, 0, 0, 5, 5}, 0, false},
                         Row{{0, 0, 0, 0, 0, 0, 0, 0}, 0, true}, Row{{0, 0, 0, 1, 0, 0, 0, 0}, 1, false}}) {
        std::memcpy(levels_, r.levels, sizeof levels_);
        app_.supportMakeup = r.supportMakeup;
        run();
        SCOPED_TRACE(r.supportMakeup);
        // Whitening has no requested level of its own, so a zero here shows that the rule clears
        // strengths the request never named.
        EXPECT_EQ(rec.originFbParam.value[kFbSkinWhiten] == 0, r.zeroed);
        // Shadow is zero for two reasons: the rule cleared it although 5 was asked, as in the
        // first row, or the request itself was 0, as in the last.
        EXPECT_EQ(rec.originFbParam.value[kFbShadow] == 0, r.zeroed || r.levels[7] == 0);
        // AI make-up and deblemish keep 25 and 70 even in the zeroed rows, so the rule leaves
        // these two alone.
        EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbAiMakeUp], 25);
        EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbDeblemish], 70);
    }
    // Seven levels: none applied.
    app_.appBeautyParamCount = 7;
    // The count is checked before any level is used: 90 is ignored and soften falls back to the
    // set's 30, not to the 40 of earlier runs.
    levels_[0] = 90;
    run();
    EXPECT_FLOAT_EQ(rec.originFbParam.value[kFbSkinSoften], 30);
}

TEST_F(FbAdjust, PortraitAndPerFaceLevels) {
    const FaceBeautyParamSubset_t& rec = param_->faceSubsets[0];
    int32_t portrait[5] = {11, 12, 13, 14, 15};
    // The leading 90 must not reach any slot; the seven values after it are small and distinct, so
    // each names its slot.
    int32_t perFace[8] = {90, 1, 2, 3, 4, 5, 6, 7};
    struct Row {
        const char* name;
        int portraitCount, perFaceCount, perFaceMode, perFaceIndex;
        bool portraitTaken, perFaceTaken;
    };
    // Portrait values need a count of at least four, so 4 passes and 3 does not. Per-face values
    // need all eight, a mode other than 0 and an index equal to the face being filled, which is
    // face 0 here. Each later row breaks one of these conditions at a time, and the two kinds of
    // levels are accepted or refused independently.
    for (const Row& r : {Row{"both", 5, 8, -1, 0, true, true}, Row{"no portrait count", 0, 8, -1, 0, false, true},
                         Row{"four portrait values", 4, 8, -1, 0, true, true},
                         Row{"three portrait values", 3, 8, -1, 0, false, true},
                         Row{"per-face mode 0", 5, 8, 0, 0, true, false},
                         Row{"another face's levels", 5, 8, -1, 1, true, false},
                         Row{"seven per-face values", 5, 7, -1, 0, true, false}}) {
        SCOPED_TRACE(r.name);
        app_.portraitParam = portrait;
        app_.portraitParamCount = r.portraitCount;
        app_.perFaceLevels = perFace;
        app_.perFaceCount = r.perFaceCount;
        app_.perFaceMode = r.perFaceMode;
        app_.perFaceIndex = r.perFaceIndex;
        run();
        const float* v = rec.originFbParam.value;
        // Portrait: Soften, White, Sharp, Modelling; otherwise the requested levels (40) and the set's white (30).
        EXPECT_FLOAT_EQ(v[kFbSkinSoften], r.portraitTaken ? 11 : 40);
        EXPECT_FLOAT_EQ(v[kFbSkinWhiten], r.portraitTaken ? 12 : 30);
        // The set has no soften sharpening, so this strength is 0 unless portrait values bring it.
        EXPECT_FLOAT_EQ(v[kFbSoftenSharp], r.portraitTaken ? 13 : 0);
        EXPECT_FLOAT_EQ(v[kFbShadow], r.portraitTaken ? 14 : 40);
        // Per-face values 1 to 7, index 0 not read.
        const int slots[7] = {kFbHigherNose, kFbNarrowNose, kFbEnlargeEyes, kFbSlimFace, kFbSmallFace, kFbCheekBone,
                              kFbDragChin};
        for (int k = 0; k < 7; ++k)
            if (r.perFaceTaken) EXPECT_FLOAT_EQ(v[slots[k]], k + 1) << k;
        // Both the request and the per-face values name the eyes. The result 3 instead of 40 shows
        // that the per-face value wins.
        EXPECT_FLOAT_EQ(v[kFbEnlargeEyes], r.perFaceTaken ? 3 : 40);
    }
}

// The requested levels' lines at their levels: errors for a missing record or too few levels, the
// portrait, zero-request and summary lines at level 3 (debug), none of them above the factory's level.
TEST_F(FbAdjust, RequestedLevelsLogAtTheirLevels) {
    int32_t portrait[5] = {11, 12, 13, 14, 15};
    const std::string summary40 = "slimFace:40, smallFace:40, dragChin:40, enlargeEyes:40, narrowNose:40, makeUp:40, ";
    struct Row {
        const char* name;
        int level;  // the factory's
        bool nullApp, withPortrait, zeroLevels;
        int count;
        std::vector<std::pair<int, std::string>> lines;  // priority, whole message after the prefix
    };
    // The portrait row's summary prints soften 11 and shadow 14, so that line reports the levels
    // after the portrait values replaced the requested 40s. In the zero row AI make-up still
    // prints 30.
    const Row rows[] = {
        {"no app record", 1, true, false, false, 8, {{ANDROID_LOG_ERROR, "app param is NULL!!!"}}},
        {"seven levels", 1, false, false, false, 7, {{ANDROID_LOG_ERROR, "app param num is smaller than preset!"}}},
        {"portrait levels", 3, false, true, false, 8,
         {{ANDROID_LOG_DEBUG, "app input param (Pro Selfie mode), Soften:11, White:12, Sharp:13, Modelling:14"},
          {ANDROID_LOG_DEBUG,
           "app input param, skinSoften:11, " + summary40 + "shadow:14, aiMakeUp:30,aimakeup_support_ui is 0"}}},
        {"all levels zero", 3, false, false, true, 8,
         {{ANDROID_LOG_DEBUG, "aimakeup_support_ui is 1, app input param is 0!"},
          {ANDROID_LOG_DEBUG, "app input param, skinSoften:0, slimFace:0, smallFace:0, dragChin:0, enlargeEyes:0, "
                              "narrowNose:0, makeUp:0, shadow:0, aiMakeUp:30,aimakeup_support_ui is 1"}}},
        {"portrait levels above the factory's level", 2, false, true, false, 8, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The level is copied into a separate configuration and factory, so the fixture's own
        // factory stays quiet.
        FaceBeautyConfigParam_t cfg = cfg_;
        cfg.logLevel = r.level;
        ParamAdjustFactory factory(&cfg);
        app_.portraitParam = r.withPortrait ? portrait : nullptr;
        app_.portraitParamCount = r.withPortrait ? 5 : 0;
        app_.appBeautyParamCount = r.count;
        app_.supportMakeup = r.zeroLevels ? 1 : 0;
        std::fill(std::begin(levels_), std::end(levels_), r.zeroLevels ? 0 : 40);
        FaceBeautyParam_t target{};
        LogCapture log;
        factory.updateParamByAppParam(r.nullApp ? nullptr : &app_, &target, 0, &cfg);
        std::vector<std::pair<int, std::string>> got;
        for (const LogLine& l : log.withTag(cfg.logTag)) {
            // The number after the function name is a source line and may change, so the
            // comparison starts behind the first "]: ".
            const size_t at = l.text.find("]: ");
            if (l.text.rfind("[updateParamByAppParam][", 0) == 0 && at != std::string::npos)
                got.emplace_back(l.priority, l.text.substr(at + 3));
        }
        // Compares the complete list in order. An extra line fails as well, and the last row
        // passes only when nothing was logged.
        EXPECT_EQ(got, r.lines);
    }
}

TEST_F(FbAdjust, SimulationRecordAndRowOverrides) {
    command_.simulate = 1;
    // Level k carries 10 + k, so each strength tells which simulated entry it came from.
    for (int k = 0; k < 23; ++k) command_.simulatedLevel[k] = 10 + k;
    // With this flag set the rows come from the command's human type, race and region instead of
    // from the analysed face.
    command_.fbparamFileExisted = 1;
    command_.human_type = 6;
    command_.raceType = 3;
    command_.countryRegion = 7;  // out of range: the last row
    run();
    const FaceBeautyParamSubset_t& rec = param_->faceSubsets[0];
    // Maps a simulated entry to its strength slot; -1 marks an entry this test does not check. The
    // order is not the identity: entry 1 lands in slot 2 with 11, and entry 19 in slot 17 with 29.
    const int slotOf[23] = {0, 2, 1, 3, 4, 5, -1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 17, 19, 20, 21};
    for (int k = 0; k < 23; ++k)
        if (slotOf[k] >= 0) EXPECT_FLOAT_EQ(rec.originFbParam.value[slotOf[k]], 10.0f + k) << k;
    // Entries 8 and 9 are also stored as whole numbers in bp_params: 10 + 8 = 18 and 10 + 9 = 19.
    EXPECT_EQ(rec.bp_params.skinSoften, 18);
    EXPECT_EQ(rec.bp_params.skinWhiten, 19);
    const FaceBeautyParamSet_t& set = *param_->paramSet;
    // Whole rows of 28 floats are compared byte for byte, so the working record must hold an
    // unscaled copy of the chosen row.
    EXPECT_EQ(0, std::memcmp(rec.ageGenderRegionAdjustRatio, set.ageGenderRegionAdjustRatio[6], sizeof(float) * 28));
    EXPECT_EQ(0, std::memcmp(rec.raceAdjustRatio, set.raceAdjustRatio[3], sizeof(float) * 28));
    EXPECT_EQ(0, std::memcmp(rec.countryRegionRatio, set.countryRegionRatio[2], sizeof(float) * 28));
    EXPECT_EQ(analyses_[0].getHumanType(), 6);
    // The limited region is written back to the analysis too, so later readers see row 2 and not
    // 7.
    EXPECT_EQ(analyses_[0].getCountryRegion(), 2);  // the file said 7
}

// Every request starts from cleared records: the faces of the last request leave nothing behind,
// and without a face the race, age-gender and attribute rows of record 0 stay zero.
TEST_F(FbAdjust, EveryRequestStartsFromClearedRecords) {
    // Looks at raw bytes, so a leftover in a field the test does not name is found as well.
    auto cleared = [](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
    };
    // Two faces fill records 0 and 1 first. The assertions below prove they were not zero, as
    // otherwise the checks after run(0) would show nothing.
    run(2);
    const FaceBeautyParamSubset_t& rec0 = param_->faceSubsets[0];
    const FaceBeautyParamSubset_t& rec1 = param_->faceSubsets[1];
    ASSERT_FALSE(cleared(&rec1, sizeof rec1));
    ASSERT_FALSE(cleared(rec0.raceAdjustRatio, sizeof rec0.raceAdjustRatio));
    ASSERT_FALSE(cleared(param_->faceParams[1].value, sizeof param_->faceParams[1].value));
    run(0);
    EXPECT_TRUE(cleared(&rec1, sizeof rec1));
    EXPECT_TRUE(cleared(&param_->faceParams[1], sizeof param_->faceParams[1]));
    EXPECT_TRUE(cleared(rec0.raceAdjustRatio, sizeof rec0.raceAdjustRatio));
    EXPECT_TRUE(cleared(rec0.ageGenderRegionAdjustRatio, sizeof rec0.ageGenderRegionAdjustRatio));
    EXPECT_TRUE(cleared(rec0.attrAdjustCurve, sizeof rec0.attrAdjustCurve));
}

// The parse time logged is the microseconds the read took, for the set and for the other-app set.
TEST_F(FbAdjust, ParseTimeIsTheReadsElapsedMicroseconds) {
    FaceBeautyConfigParam_t cfg{};
    cfg.logTag = gQuiet.logTag;
    cfg.logLevel = 3;
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        // A new object for each pass, because a set that is already loaded would not be read again
        // and no parse would be timed.
        FaceBeautyParam param(&gQuiet);
        ParamAdjustFactory factory(&cfg);
        fileParseInfo_t file{};
        std::snprintf(file.fb_param_xml_path, sizeof file.fb_param_xml_path, "/odm/etc/camera/");
        file.camera_type = other ? 3 : 0;
        file.stream_type = 1;
        LogCapture log;
        // The clock is read outside the call on both sides, so the logged time must lie between 0
        // and took. A value in nanoseconds would normally break the upper limit.
        const uint64_t before = faceinfo::monotonicUs();
        if (other)
            factory.getParamFromFile3rd(&param, &file);
        else
            factory.getParamFromFile(&param, &file);
        const uint64_t took = faceinfo::monotonicUs() - before;
        const std::vector<long long> timed = fbtest::numbersAfter(log.take(), "]: json parse process time = ");
        // Exactly one timing line is required before its number is used.
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_GE(timed[0], 0);
        EXPECT_LE(static_cast<uint64_t>(timed[0]), took);
    }
}

TEST_F(FbAdjust, RearPortraitLevelZeroTakesOnlyTheIsoRow) {
    cfg_.isFrontCamera = false;
    cfg_.isPortraitMode = true;
    cfg_.ParamLevel = 0;
    // An ISO is set because the ISO row is what this case still applies. Soften survives, while
    // whitening, deblemish and the skin table come out as 0.
    cfg_.iso = 7000;
    const FaceBeautyParam_t& out = run();
    EXPECT_FLOAT_EQ(out.value[kFbSkinSoften], 30);
    EXPECT_FLOAT_EQ(out.value[kFbSkinWhiten], 0);
    EXPECT_FLOAT_EQ(out.value[kFbDeblemish], 0);
    EXPECT_EQ(out.skinLutType, 0);
    // Level 1 is the counter-check: the same rear portrait request then goes through the normal
    // pass and deblemish is back at 70.
    cfg_.ParamLevel = 1;
    EXPECT_FLOAT_EQ(value(kFbDeblemish), 70);
}

// The ISO row's soften-sharpen ratio multiplies the strength, with a face and without one.
TEST_F(FbAdjust, IsoRatioScalesTheSoftenSharpening) {
    int32_t portrait[5] = {11, 12, 13, 14, 15};  // SoftenSharp 13
    for (int faces : {0, 1}) {
        SCOPED_TRACE(faces);
        for (float ratio : {1.0f, 0.5f, 2.0f}) {
            // Each ratio edits the loaded set, so the handle is rebuilt first and ratios cannot
            // build up.
            reset();
            app_.portraitParam = portrait;
            app_.portraitParamCount = 5;
            // Writing the ratio into every row makes the result independent of which row the ISO
            // selects.
            for (FbIsoAdjustRatio& row : param_->paramSet->isoAdjustRatio) row.softenSharpenRatio = ratio;
            // The ratio acts in full in both directions: 13 gives 6.5 at 0.5 and 26 at 2.
            EXPECT_FLOAT_EQ(run(faces).value[kFbSoftenSharp], 13 * ratio) << ratio;
        }
    }
}

// Each ISO row ratio multiplies its own strength before the chain: over straight mapping lines the
// final strength scales by the ratio. The neck starts from the skin soften strength.
TEST_F(FbAdjust, IsoRatiosScaleTheirStrengths) {
    struct Row {
        const char* name;
        // A pointer to member lets one loop edit a different ratio of the ISO row in each case.
        float FbIsoAdjustRatio::*ratio;
        int slot;
        int faces;
    };
    const Row rows[] = {
        {"depouch", &FbIsoAdjustRatio::depouchRatio, kFbDepouch, 1},
        {"soften", &FbIsoAdjustRatio::softenRatio, kFbSkinSoften, 1},
        {"soften, no face", &FbIsoAdjustRatio::softenRatio, kFbSkinSoften, 0},
        {"neck", &FbIsoAdjustRatio::neckSoftenRatio, kFbNeckSoften, 1},
        {"whiten", &FbIsoAdjustRatio::skinWhitenRatio, kFbSkinWhiten, 1},
        {"whiten, no face", &FbIsoAdjustRatio::skinWhitenRatio, kFbSkinWhiten, 0},
        {"eye whiten", &FbIsoAdjustRatio::eyeWhiteningRatio, kFbEyeWhiten, 1},
        {"eye sharpen own", &FbIsoAdjustRatio::eyeSharpenOwnRatio, kFbEyeSharpenOwn, 1},
        {"shadow", &FbIsoAdjustRatio::shadowRatio, kFbShadow, 1},
        {"make-up", &FbIsoAdjustRatio::makeUpRatio, kFbMakeUp, 1},
        {"lips", &FbIsoAdjustRatio::lipsPinkRatio, kFbLipsPink, 1},
    };
    // The four entries are x1, y1, x2, y2. The points (50, 25) and (100, 50) both lie on y = x /
    // 2, so the mapping is proportional: 40 becomes 20 and a halved 20 becomes 10. With a bent
    // line, half the input would not give half the output.
    auto straight = [this] {
        for (int s = 0; s < kFbFeatures; ++s) {
            const float line[4] = {50, 25, 100, 50};
            for (int k = 0; k < 4; ++k) param_->paramSet->inputMappingCurve[k].value[s] = line[k];
        }
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        float got[2];
        for (int k = 0; k < 2; ++k) {
            reset();
            straight();
            // The first round uses ratio 1 as the reference, the second 0.5. Other ratios keep the
            // file's values, which cancel out in the comparison.
            for (FbIsoAdjustRatio& iso : param_->paramSet->isoAdjustRatio) iso.*r.ratio = k == 0 ? 1.0f : 0.5f;
            float& level = param_->paramSet->originFbParam.value[r.slot];
            if (level == 0) level = 40;  // the set leaves some features off
            got[k] = run(r.faces).value[r.slot];
        }
        // Without this check two zero results would satisfy the proportion and prove nothing.
        ASSERT_GT(got[0], 0.0f);
        EXPECT_NEAR(got[1], got[0] * 0.5f, 1e-3f);
    }
    // A lower skin soften level lowers the neck in proportion.
    float neck[2];
    for (int k = 0; k < 2; ++k) {
        reset();
        straight();
        // Changes just the requested soften level. The neck has no level in this request, so
        // halving its result shows where its strength starts.
        levels_[0] = k == 0 ? 40 : 20;
        neck[k] = run().value[kFbNeckSoften];
    }
    ASSERT_GT(neck[0], 0.0f);
    EXPECT_NEAR(neck[1], neck[0] * 0.5f, 1e-3f);
}

// The ISO row's soften point factors scale the SkinSoften mapping points of the working record,
// each point coordinate by its own factor.
TEST_F(FbAdjust, IsoRowScalesTheSoftenMappingPoints) {
    const float points[4] = {30, 40, 80, 70};
    // Four different factors reveal a mix-up of coordinates. The expected points are 60, 20, 120
    // and 17.5.
    const float factors[4] = {2.0f, 0.5f, 1.5f, 0.25f};
    for (int faces : {0, 1}) {
        SCOPED_TRACE(faces);
        reset();
        for (int k = 0; k < 4; ++k) param_->paramSet->inputMappingCurve[k].value[kFbSkinSoften] = points[k];
        // All rows get the same factors, so the test does not depend on the ISO or on the row it
        // selects.
        for (FbIsoAdjustRatio& row : param_->paramSet->isoAdjustRatio) {
            row.softenPoint1X = factors[0];
            row.softenPoint1Y = factors[1];
            row.softenPoint2X = factors[2];
            row.softenPoint2Y = factors[3];
        }
        run(faces);
        // The products are looked up in the working record, which is the copy the mapping of this
        // request uses.
        const FaceBeautyParamSubset_t& rec = param_->faceSubsets[0];
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(rec.inputMappingCurve[k].value[kFbSkinSoften], points[k] * factors[k]) << k;
    }
}

TEST_F(FbAdjust, AdjustersByFaceAndRequest) {
    command_.fbparamFileExisted = 1;  // human type 2, race 0, region 0 for every row
    command_.human_type = 2;
    // Copied by value on purpose: the loop below calls reset(), which destroys the object run()
    // returned a reference into. Fixing the human type also keeps a row's age or gender from
    // switching the ratio row, so its factor comes from the adjusters.
    const FaceBeautyParam_t base = run();
    struct Row {
        const char* name;
        std::function<void(FbAdjust&)> change;
        // Expected results are relative to the base run, so the table does not depend on the
        // sample file's absolute strengths.
        std::vector<std::pair<int, float>> factors;  // slot, final / base
    };
    const int ageSlots[] = {kFbSkinWhiten, kFbLipsPink, kFbShadow, kFbMakeUp, kFbAiMakeUp};
    auto each = [&](float f) {
        std::vector<std::pair<int, float>> v;
        for (int s : ageSlots) v.push_back({s, f});
        return v;
    };
    // Conditions combine, which is why some appear alone and together. Yaw 14 alone scales shadow
    // by 0.6 and pitch 24 alone leaves it, but both together give 0.36, and make-up, untouched by
    // yaw alone, drops to 0. Video mode keeps soften and whitening and removes the other listed
    // strengths unless the all-features flag is set. A factor of 1 in a row states that the
    // adjuster must leave that strength alone.
    const Row rows[] = {
        {"age 9", [](FbAdjust& t) { t.faces_[0].attrs[kAttrAge] = 9; }, each(0)},
        {"age 14", [](FbAdjust& t) { t.faces_[0].attrs[kAttrAge] = 14; }, each(0.5f)},
        {"gender 60", [](FbAdjust& t) { t.faces_[0].attrs[kAttrGender] = 60; },
         {{kFbShadow, 0.3f}, {kFbMakeUp, 0.3f}, {kFbAiMakeUp, 1}, {kFbSkinWhiten, 1}}},
        {"yaw 14", [](FbAdjust& t) { t.faces_[0].record.yaw = 14; }, {{kFbShadow, 0.6f}, {kFbMakeUp, 1}}},
        {"yaw 14 and pitch 24", [](FbAdjust& t) { t.faces_[0].record.yaw = 14; t.faces_[0].record.pitch = 24; },
         {{kFbShadow, 0.36f}, {kFbMakeUp, 0}, {kFbEnlargeEyes, 0}, {kFbDeblemish, 1}}},
        {"rear flash", [](FbAdjust& t) { t.cfg_.flashStatus = true; t.cfg_.isFrontCamera = false; },
         {{kFbPupilContrast, 0}, {kFbPupilBright, 0}, {kFbEyeSharpening, 0}, {kFbDeblemish, 1}, {kFbEnlargeEyes, 0},
          {kFbEyeWhiten, 0}}},
        {"front flash", [](FbAdjust& t) { t.cfg_.flashStatus = true; }, {{kFbEnlargeEyes, 1}, {kFbEyeWhiten, 1}}},
        {"video", [](FbAdjust& t) { t.cfg_.isVideoMode = true; },
         {{kFbSkinSoften, 1}, {kFbSkinWhiten, 1}, {kFbEnlargeEyes, 0}, {kFbDeblemish, 0}, {kFbDepouch, 0},
          {kFbNeckSoften, 0}, {kFbSmallFace, 0}, {kFbSlimFace, 0}, {kFbDragChin, 0}, {kFbEyeWhiten, 0},
          {kFbPupilBright, 0}, {kFbPupilContrast, 0}, {kFbEyeSharpening, 0}, {kFbShadow, 0},
          {kFbMakeUp, 0}, {kFbLipsPink, 0}, {kFbAiMakeUp, 0}}},
        {"video, all features", [](FbAdjust& t) { t.cfg_.isVideoMode = true; t.cfg_.video_allfeature_flag = 1; },
         {{kFbEnlargeEyes, 1}, {kFbDeblemish, 1}}},
        {"eyes closed", [](FbAdjust& t) { t.faces_[0].record.points[137] = t.faces_[0].record.points[125]; },
         {{kFbEnlargeEyes, 0}, {kFbEyeWhiten, 0}, {kFbPupilContrast, 0}, {kFbShadow, 1}, {kFbPupilBright, 0},
          {kFbEyeSharpening, 0}}},
        {"eyes covered",
         [](FbAdjust& t) { for (int k = 125; k < 136; ++k) t.faces_[0].record.points[k].flag = 1; },
         {{kFbEnlargeEyes, 0}, {kFbEyeWhiten, 0}, {kFbPupilContrast, 1}, {kFbShadow, 0}, {kFbMakeUp, 0},
          {kFbDepouch, 0}, {kFbLipsPink, 1}}},
        {"mouth covered",
         [](FbAdjust& t) { for (int k = 194; k < 202; ++k) t.faces_[0].record.points[k].flag = 1; },
         {{kFbShadow, 0}, {kFbMakeUp, 0}, {kFbLipsPink, 0}, {kFbDepouch, 1}}},
        {"face covered", [](FbAdjust& t) { for (int k = 0; k < 9; ++k) t.faces_[0].record.points[k].flag = 1; },
         {{kFbShadow, 0}, {kFbMakeUp, 0}, {kFbLipsPink, 1}, {kFbDepouch, 1}}},
        {"nose covered", [](FbAdjust& t) { for (int k = 111; k < 119; ++k) t.faces_[0].record.points[k].flag = 1; },
         {{kFbDepouch, 0}, {kFbShadow, 1}, {kFbMakeUp, 1}}},
        {"pitch 24", [](FbAdjust& t) { t.faces_[0].record.pitch = 24; },
         {{kFbShadow, 1}, {kFbNeckSoften, 0}, {kFbSmallFace, 0}, {kFbSlimFace, 0}, {kFbDragChin, 0},
          {kFbEyeWhiten, 0}, {kFbPupilBright, 0}, {kFbPupilContrast, 0}, {kFbEyeSharpening, 0}, {kFbLipsPink, 0},
          {kFbDepouch, 0}, {kFbAiMakeUp, 0}, {kFbDeblemish, 1}}},
        {"small face", [](FbAdjust& t) { t.faces_[0].record.right = 1100; },
         {{kFbSkinSoften, 0.25f}, {kFbSkinWhiten, 1}, {kFbDeblemish, 0}, {kFbEnlargeEyes, 0}, {kFbNeckSoften, 0},
          {kFbSmallFace, 0}, {kFbSlimFace, 0}, {kFbDragChin, 0}, {kFbEyeWhiten, 0}, {kFbPupilBright, 0},
          {kFbPupilContrast, 0}, {kFbEyeSharpening, 0}, {kFbShadow, 0}, {kFbMakeUp, 0},
          {kFbLipsPink, 0}, {kFbDepouch, 0}, {kFbAiMakeUp, 0}}},
        {"small face ratio 0.5", [](FbAdjust& t) { t.faces_[0].record.bottom = 1250; },
         {{kFbSkinSoften, 0.5f}, {kFbSkinWhiten, 1}}},
        {"skin type 10", [](FbAdjust& t) { t.faces_[0].attrs[kAttrSkinType] = 10; }, {{kFbSkinSoften, 0.9f}}},
        {"skin luma 70", [](FbAdjust& t) { t.faces_[0].attrs[kAttrSkinLuma] = 70; }, {{kFbSkinWhiten, 0.5f}}},
        {"skin luma 120", [](FbAdjust& t) { t.faces_[0].attrs[kAttrSkinLuma] = 120; }, {{kFbSkinWhiten, 1}}},
        // Below T1 (65) the curve holds v x whitenMax.
        {"skin luma 30, whiten max 1.5",
         [](FbAdjust& t) {
             // The first index is the human type, fixed at 2 above, and the second selects the
             // whitening curve. Luma 30 lies under T1, so the strength is multiplied by the full
             // maximum, 1.5.
             t.faces_[0].attrs[kAttrSkinLuma] = 30;
             t.param_->paramSet->attrAdjustCurve[2][1].maxParamRatio = 1.5f;
         },
         {{kFbSkinWhiten, 1.5f}}},
        {"lip saturation 0.5", [](FbAdjust& t) { t.cfg_.lip_HSV[0][1] = 50; }, {{kFbLipsPink, 1.05f}}},
        {"lip saturation, version 11", [](FbAdjust& t) { t.cfg_.lip_HSV[0][1] = 50; t.cfg_.versionId = 11; },
         {{kFbLipsPink, 1}}},
        {"beauty off", [](FbAdjust& t) { t.param_->faceBeautyEnable = 0; t.app_.makeupValue = 30; },
         {{kFbSkinSoften, 0}, {kFbDeblemish, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows change the configuration, the faces or the loaded set, so each starts from a new
        // handle. This also clears the command, which has to be filled again before the change is
        // applied.
        reset();
        command_.fbparamFileExisted = 1;
        command_.human_type = 2;
        r.change(*this);
        const FaceBeautyParam_t out = run();
        for (const auto& [slot, factor] : r.factors) {
            SCOPED_TRACE(slot);
            // A base of 0 would let any factor pass.
            ASSERT_NE(base.value[slot], 0.0f);
            EXPECT_NEAR(out.value[slot], base.value[slot] * factor, 1e-3);
        }
    }
    // With beauty off AI make-up still passes the chain and its adjuster.
    reset();
    // The switch belongs to the parameter object and must be set after reset(), since a new object
    // starts with beauty enabled.
    param_->faceBeautyEnable = 0;
    app_.makeupValue = 30;
    EXPECT_FLOAT_EQ(value(kFbAiMakeUp), 30);
    // A strength of exactly 1 is switched off like any other.
    levels_[6] = 1;
    // The working record still holds the requested 1 while the final strength is 0, so the
    // switching off happens in the pass and not when the levels are taken.
    const float lips = run().value[kFbLipsPink];
    ASSERT_FLOAT_EQ(param_->faceSubsets[0].originFbParam.value[kFbLipsPink], 1);
    EXPECT_FLOAT_EQ(lips, 0);
}

TEST_F(FbAdjust, ColourTemperatureWhiteningAndTheSkinTable) {
    command_.fbparamFileExisted = 1;  // human type 2 whatever the gender
    command_.human_type = 2;
    struct Row {
        int gender, kelvin;
        float whiten;
        int32_t packed = 50304500;  // 5 off, 3 more from 4500 K
    };
    // From the set's 30, gender 20 at 4500 K loses 5 and 3 and ends at 22. At 4499 K it loses just
    // 5, which gives 25. Gender 49 is still reduced, gender 60 is not. In the last two rows the
    // limit is 3 K, so both parts apply: 30 - 2 - 5 = 23 and 30 - 9 - 0 = 21.
    for (const Row& r : {Row{20, 4500, 22}, Row{20, 4499, 25}, Row{49, 6000, 22}, Row{60, 6000, 30},
                         Row{20, 4000, 23, 20500003}, Row{20, 4000, 21, 90000003}}) {
        faces_[0].attrs[kAttrGender] = r.gender;
        cfg_.colorTemperature = r.kelvin;
        cfg_.skinwhiten_colortemperature_flag = {1, r.packed};
        EXPECT_FLOAT_EQ(value(kFbSkinWhiten), r.whiten) << r.gender << " " << r.kelvin;
    }
    // Switches the whitening reduction off again, so the rows below vary only what decides the
    // skin table.
    cfg_.skinwhiten_colortemperature_flag = {};
    struct Lut {
        float ratio;
        int kelvin;
        int version;
        bool front;
        FlagData_t whitenType;
        int lut;  // after the previous row
    };
    // A luma ratio under 0.4 selects table 1 whatever the colour temperature. Otherwise a value
    // above 4500 K gives 2, one below 3200 K gives 3, and the range between gives 0. Version 11,
    // the rear camera and an enabled whitening type of 2 force 0, while an enabled type of 1 does
    // not. A ratio and temperature of 0 also give 0, not table 1 or 3.
    const Lut rows[] = {{0.3f, 5000, 12, true, {0, 0}, 1}, {0.5f, 5000, 12, true, {0, 0}, 2},
                        {0.5f, 3000, 12, true, {0, 0}, 3}, {0.5f, 4000, 12, true, {0, 0}, 0},
                        {0.3f, 4000, 11, true, {0, 0}, 0}, {0.3f, 4000, 12, false, {0, 0}, 0},
                        {0.3f, 4000, 12, true, {1, 2}, 0}, {0.3f, 4000, 12, true, {1, 1}, 1},
                        {0.0f, 0, 12, true, {0, 0}, 0},
                        // The limits: 4501 K is warm light, 3200 K is not, a ratio of 0.4 is not dark.
                        {0.5f, 4501, 12, true, {0, 0}, 2}, {0.5f, 4500, 12, true, {0, 0}, 0},
                        {0.5f, 3199, 12, true, {0, 0}, 3}, {0.5f, 3200, 12, true, {0, 0}, 0},
                        {0.4f, 4000, 12, true, {0, 0}, 0}};
    for (const Lut& r : rows) {
        cfg_.faceLumaRatio = r.ratio;
        cfg_.colorTemperature = r.kelvin;
        cfg_.versionId = r.version;
        cfg_.isFrontCamera = r.front;
        cfg_.whitenType_flag = r.whitenType;
        EXPECT_EQ(run(2).skinLutType, r.lut) << r.ratio << " " << r.kelvin << " " << r.version;
        // The table is decided once per request, so the second face must carry the same one.
        EXPECT_EQ(param_->faceParams[1].skinLutType, r.lut);
    }
    // No face: only SkinSoften, SkinWhiten, SoftenSharp and UnifyColor pass, the last table stays.
    cfg_.faceLumaRatio = 0.3f;
    // The last row left version 12, the front camera and 4000 K in place, so a ratio of 0.3
    // selects table 1. The run without a face must then keep it.
    run(1);
    const FaceBeautyParam_t& none = run(0);
    EXPECT_EQ(none.skinLutType, 1);
    EXPECT_FLOAT_EQ(none.value[kFbSkinSoften], 40);
    EXPECT_FLOAT_EQ(none.value[kFbDeblemish], 70);
    // Without a face record 0 is still filled, but record 1 stays cleared.
    EXPECT_FLOAT_EQ(param_->faceParams[1].value[kFbSkinSoften], 0);
}

TEST_F(FbAdjust, DepouchDefoldsAndLipFactorsAtTheirLimits) {
    ParamAdjust adjust(&gQuiet);
    // The direct calls below read the working records and analyses, so a full run has to fill them
    // first.
    run();
    struct Row {
        const char* name;
        float in, soften, out;
    };
    // The soften strength steers both factors. Depouch is multiplied by 0.8 at soften 40 and by
    // 0.6 at 0; defolds by 0.7 at soften 40 and by 1 at 90, so 50 comes back unchanged.
    for (const Row& r : {Row{"depouch", 50, 40, 40}, Row{"defolds", 50, 40, 35}, Row{"depouch soften 0", 50, 0, 30},
                         Row{"defolds soften 90", 50, 90, 50}}) {
        float v = r.in;
        // Tells the two names apart by their third letter: "depouch" has a p there, "defolds" an
        // f.
        if (r.name[1] == 'e' && r.name[2] == 'p')
            adjust.adjustDepouch(param_->faceSubsets, &v, 0, analyses_, &cfg_, r.soften);
        else
            adjust.adjustDefolds(param_->faceSubsets, &v, 0, analyses_, &cfg_, r.soften);
        EXPECT_NEAR(v, r.out, 1e-4) << r.name;
    }
    cfg_.lip_HSV[0][1] = 50;
    // A saturation of 50 raises the lips by a factor of 1.05 in the table above. From 100 that
    // would be 105, but the result stays at 100.
    float lips = 100;
    adjust.adjustLipPink(param_->faceSubsets, &lips, 0, analyses_, &cfg_);
    EXPECT_FLOAT_EQ(lips, 100);
}

// The whitening's skin-luma curve: six points unless T2, T3 and T4 are all equal, then four
// (whiten max 1.5, min 0.5, T1 40).
TEST_F(FbAdjust, SkinLumaCurveOfSixOrFourPoints) {
    struct Row {
        const char* name;
        float t2, t3, t4;
        int luma;
        float out;  // of 40
    };
    // The factor is 1.5 at T1, 1 from T2 to T3 and 0.5 at T4. In the first row luma 70 is halfway
    // between 60 and 80, so 40 x 0.75 = 30; in the third, 40 x 0.625 = 25. With four points the
    // line drops from 1.5 at T1 straight to 0.5 at T2: luma 50 gives 1, hence 40. The last row is
    // treated as equal after truncation, yet the slope uses the full 60.2.
    const Row rows[] = {
        {"T2 = T3 < T4", 60, 60, 80, 70, 30},
        {"T2 < T3 = T4", 50, 70, 70, 60, 40},
        {"T2 < T3 < T4", 50, 60, 80, 75, 25},
        {"all equal", 60, 60, 60, 50, 40},
        {"all equal once truncated", 60.2f, 60.7f, 60.9f, 50, 60.0f - 400.0f / 20.2f},
    };
    ParamAdjust adjust(&gQuiet);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        faces_[0].attrs[kAttrSkinLuma] = r.luma;
        // The run passes the new luma to the analysis. It also rebuilds the working record, so the
        // curve may be replaced only after it.
        run();
        FaceBeautyParamSubset_t& subset = param_->faceSubsets[0];
        subset.attrAdjustCurve[1] = {0.5f, 1.5f, 40, r.t2, r.t3, r.t4};
        float v = 40;
        // Calls the adjuster alone with 40, which keeps ISO ratios and mapping lines out of the
        // expected value.
        adjust.adjustSkinWhiten(param_->faceSubsets, &v, 0, analyses_, &cfg_);
        EXPECT_NEAR(v, r.out, 1e-3);
    }
}

// The pass's level-3 lines: the strengths of each stage, the colour-temperature whitening, no face.
TEST_F(FbAdjust, PassLogsItsStagesAndTheWhitening) {
    auto count = [](const std::vector<LogLine>& lines, const std::string& pattern) {
        // The pattern is tied to the function prefix and to the end of the text, so a line with an
        // unexpected tail is not counted.
        const std::regex re("\\[updateParameters\\]\\[[0-9]+\\]: " + pattern + "$");
        int n = 0;
        for (const LogLine& l : lines) n += std::regex_search(l.text, re) ? 1 : 0;
        return n;
    };
    const std::string num = "-?[0-9]+";
    auto third = [&](const std::string& stage, const std::string& tail) {
        return stage + " fb_params\\[0\\], skinSoften:" + num + ", skinWhiten:" + num + ", neckSoften:" + num +
               ", .*, unifyColor:" + num + ", skinLutType:" + num + ", aiMakeup" + tail + "\n";
    };
    configParam_t three{"facebeauty_debug", 3, 0};
    // A pass object of its own logs at level 3, while the one inside the fixture's factory stays
    // at the quiet level.
    AllFeatureParamStratery pass(&three);
    cfg_.skinwhiten_colortemperature_flag = {1, 50304500};
    struct Row {
        int kelvin;
        const char* line;
    };
    for (const Row& r : {Row{4500, "colorTemperature: 4500 >= 4500, adjust skinWhiten:"},
                         Row{4499, "colorTemperature: 4499 < 4500, keep skinWhiten:"}}) {
        SCOPED_TRACE(r.kelvin);
        cfg_.colorTemperature = r.kelvin;
        // The run fills the records, and the capture starts after it, so the counted lines come
        // from the single direct call below.
        run();
        LogCapture log;
        pass.updateParameters(param_.get(), analyses_, &cfg_);
        const std::vector<LogLine> lines = log.take();
        for (const char* stage : {"before", "adjust", "after"}) {
            SCOPED_TRACE(stage);
            const std::string head = std::string(stage) + " fb_params\\[0\\], ";
            EXPECT_EQ(count(lines, head + "deblemish:" + num + ", protectTilak:" + num + ", depouch:" + num + "\n"), 1);
            EXPECT_EQ(count(lines, head + "pupilBright:" + num + ", eyeWhiten:" + num + ", pupilContrast:" + num +
                                       ", eyeSharpening:" + num + "\n"),
                      1);
        }
        // The last field is printed differently in each stage: six decimals before, a whole number
        // with a trailing space during, and a plain whole number after.
        EXPECT_EQ(count(lines, third("before", ": " + num + "\\.[0-9]{6}")), 1);
        EXPECT_EQ(count(lines, third("adjust", ": " + num + " ")), 1);
        EXPECT_EQ(count(lines, third("after", ":" + num)), 1);
        EXPECT_EQ(count(lines, "adjust by colorTemperature enable: 1\n"), 1);
        // The two reductions are logged on both sides of the limit; only the line that follows
        // tells whether the second one was applied.
        EXPECT_EQ(count(lines, "skinWhiten mGender: 20, femalereduce: 5, highreduce: 3, adjust skinWhiten:" + num + "\n"),
                  1);
        EXPECT_EQ(count(lines, std::string(r.line) + num + "\n"), 1);
    }
    // No face: the two short lines; missing arguments: an error and nothing else.
    run(0);
    LogCapture log;
    pass.updateParameters(param_.get(), analyses_, &cfg_);
    std::vector<LogLine> lines = log.take();
    for (const char* stage : {"before", "after"})
        EXPECT_EQ(count(lines, std::string("no face, ") + stage + ", skinSoften:" + num + ", skinWhiten:" + num +
                                   ", softenSharpen:" + num + ", unifyColor:" + num + ", skinLutType:" + num),
                  1)
            << stage;
    // Whitening by colour temperature is enabled in cfg_, yet without a face that step is not
    // reached.
    EXPECT_EQ(count(lines, "adjust by colorTemperature enable: 1\n"), 0);
    pass.updateParameters(param_.get(), nullptr, &cfg_);
    lines = log.take();
    // The earlier take() emptied the capture, so this list holds just what the call without
    // analyses wrote. The size is asserted before the first entry is read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("]: Param is NULL!!!"), std::string::npos);
}

// Each adjuster logs its start and end lines at level 4 and leaves a zero strength at once.
TEST_F(FbAdjust, AdjustersLogStartAndEndAndSkipAZeroStrength) {
    // Fills the working record and analysis of face 0, which the direct calls below receive.
    run();
    ParamAdjust adjust(&gConfig);
    using Call = void (ParamAdjust::*)(ParamAdjust::Subset*, float*, int, FaceInfoAnalyse*, ParamAdjust::Cfg*);
    using SoftenCall =
        void (ParamAdjust::*)(ParamAdjust::Subset*, float*, int, FaceInfoAnalyse*, ParamAdjust::Cfg*, float);
    // Two adjusters take an extra soften strength and so have another signature. A row sets one of
    // the two pointers, and a null call selects the other form.
    struct Row {
        const char* name;
        Call call;
        SoftenCall withSoften = nullptr;
    };
    // The names are the texts the adjusters log and do not always match the method: adjustShadow
    // logs "adjustShaow" and adjustAiMakeUp logs "adjustMakeUp". They must be kept as logged or
    // the count is 0.
    const Row rows[] = {{"adjustDepouch", nullptr, &ParamAdjust::adjustDepouch},
                        {"adjustDefolds", nullptr, &ParamAdjust::adjustDefolds},
                        {"adjustSkinWhiten", &ParamAdjust::adjustSkinWhiten},
                        {"adjustNeckSoften", &ParamAdjust::adjustNeckSoften},
                        {"adjustSmallFace", &ParamAdjust::adjustSmallFace},
                        {"adjustSlimFace", &ParamAdjust::adjustSlimFace},
                        {"adjustDragChin", &ParamAdjust::adjustDragChin},
                        {"adjustEyeEnlarge", &ParamAdjust::adjustEyeEnlarge},
                        {"adjustEyeBright", &ParamAdjust::adjustEyeBright},
                        {"adjustPupilContrast", &ParamAdjust::adjustPupilContrast},
                        {"adjustPupilBright", &ParamAdjust::adjustPupilBright},
                        {"adjustEyeSharpen", &ParamAdjust::adjustEyeSharpen},
                        {"adjustEyeSharpenOwn", &ParamAdjust::adjustEyeSharpenOwn},
                        {"adjustMakeUp", &ParamAdjust::adjustMakeUp},
                        {"adjustShaow", &ParamAdjust::adjustShadow},
                        {"adjustLipPink", &ParamAdjust::adjustLipPink},
                        {"adjustEyeBrown", &ParamAdjust::adjustEyeBrown},
                        {"adjustDeblemish", &ParamAdjust::adjustDeblemish},
                        {"adjustMakeUp", &ParamAdjust::adjustAiMakeUp},
                        {"adjustUnifyColor", &ParamAdjust::adjustUnifyColor}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (float in : {40.0f, 0.0f}) {
            LogCapture log;
            float v = in;
            if (r.call != nullptr)
                (adjust.*r.call)(param_->faceSubsets, &v, 0, analyses_, &cfg_);
            else
                (adjust.*r.withSoften)(param_->faceSubsets, &v, 0, analyses_, &cfg_, 50);
            const std::vector<LogLine> lines = log.take();
            // A zero strength must leave before the start line, so neither line may appear and the
            // value stays 0.
            const int want = in != 0 ? 1 : 0;
            EXPECT_EQ(fbtest::stageLines(lines, std::string(r.name) + " start"), want) << in;
            EXPECT_EQ(fbtest::stageLines(lines, std::string(r.name) + " end"), want) << in;
            if (in == 0) EXPECT_EQ(v, 0.0f);
        }
    }
}

// The adjusters' own lines: the face-size factor, the make-up ramps (shadow's at level 3), the
// lip saturation, and the verbose ramp lines through the interface log.
TEST_F(FbAdjust, AdjustersLogTheirFactors) {
    run();  // face 0: age 30, gender 20
    cfg_.lip_HSV[0][1] = 50;
    configParam_t three{"facebeauty_debug", 3, 0};
    // The same calls go through two objects that differ only in log level, which shows the level
    // each line belongs to.
    ParamAdjust four(&gConfig), atThree(&three);
    // Make-up and shadow share this ramp line, including its "adjustMakeUp" text. With age 30 and
    // gender 20 the strength is still 40 after the ramp.
    const std::string ramp =
        "adjustMakeUp  after \\*paramValue:40\\.000000 ;age:30; gender:20; adj: [0-9.]+, neutral female x_1: "
        "25\\.000000, x_2: 75\\.000000";
    using Call = void (ParamAdjust::*)(ParamAdjust::Subset*, float*, int, FaceInfoAnalyse*, ParamAdjust::Cfg*);
    struct Row {
        Call call;
        std::vector<std::string> lines;  // at level 4
        int atLevelThree;                // of those, written at level 3
    };
    // Only shadow's ramp line is expected at level 3. The lip line shows 40 x 1.05 = 42.
    const Row rows[] = {
        {&ParamAdjust::adjustSoften,
         {"before face area size adjust, paramValue: [0-9]+\\.[0-9]{2}",
          "adjustSoften end, after face area size adjust, smallFaceRatio: [0-9]+\\.[0-9]{2}, smallFaceRatio: "
          "[0-9]+\\.[0-9]{2}"},
         0},
        {&ParamAdjust::adjustShadow, {ramp}, 1},
        {&ParamAdjust::adjustMakeUp, {ramp}, 0},
        {&ParamAdjust::adjustAiMakeUp,
         {"  adjustAiMakeUp  before \\*pParamValue:40\\.000000 ;age:30",
          "adjustAiMakeUp preview after \\*paramValue:40\\.000000; gender:20; adj: [0-9.]+, neutral female x_1: "
          "25\\.000000, x_2: 75\\.000000"},
         0},
        {&ParamAdjust::adjustLipPink, {"lipHsv adjust: 42\\.00, saturation: 0\\.50"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines[0]);
        for (ParamAdjust* a : {&four, &atThree}) {
            LogCapture log;
            float v = 40;
            (a->*r.call)(param_->faceSubsets, &v, 0, analyses_, &cfg_);
            const std::vector<LogLine> lines = log.take();
            int n = 0;
            for (const std::string& l : r.lines) n += fbtest::stageLines(lines, l);
            // At level 4 each listed line must appear once; at level 3 just the number the row
            // names.
            EXPECT_EQ(n, a == &four ? int(r.lines.size()) : r.atLevelThree);
        }
    }
    for (const char* name : {"adjustSkinWhiten", "adjustLipPink"}) {
        LogCapture log;
        float v = 40;
        // The seventh letter is S for "adjustSkinWhiten" and L for "adjustLipPink".
        if (name[6] == 'S')
            four.adjustSkinWhiten(param_->faceSubsets, &v, 0, analyses_, &cfg_);
        else
            four.adjustLipPink(param_->faceSubsets, &v, 0, analyses_, &cfg_);
        const std::vector<LogLine> lines = log.take();
        for (const char* stage : {"before", "after"}) {
            // Both stages expect 40, so for the lips the "after" text does not include the
            // saturation factor that the other line reports as 42.
            const std::string text = std::string("()    ") + name + "  " + stage + " *pParamValue:40.000000 ;age:30";
            int n = 0;
            for (const LogLine& l : lines)
                n += l.text.find("[VERBOSE][ ALGO_FACEBEAUTY ]") != std::string::npos &&
                     l.text.find(text) != std::string::npos;
            EXPECT_EQ(n, 1) << text;
        }
    }
}

TEST_F(FbAdjust, OtherAppMapping) {
    fileParseInfo_t file{};
    std::snprintf(file.fb_param_xml_path, sizeof file.fb_param_xml_path, "/odm/etc/camera/");
    file.camera_type = 3;
    file.stream_type = 1;
    factory_->getParamFromFile3rd(param_.get(), &file);
    {
        // Both sets are read once per object: later calls keep them as they are.
        float& x1 = param_->paramSet3rd->inputMappingCurve[0][kFb3rdSkinSoften];
        float& soften = param_->paramSet->originFbParam.value[kFbSkinSoften];
        const float keptX1 = x1, keptSoften = soften;
        // Marks one value in each loaded set. A second read would replace the 5 with the file's
        // value, so finding it afterwards proves that the calls left the sets alone. The real
        // values are put back for the rows below.
        x1 = 5;
        soften = 5;
        factory_->getParamFromFile3rd(param_.get(), &file);
        factory_->getParamFromFile(param_.get(), &file);
        EXPECT_EQ(x1, 5);
        EXPECT_EQ(soften, 5);
        x1 = keptX1;
        soften = keptSoften;
    }
    struct Row {
        float soften, whiten, softenOut, whitenOut;
        int region;
        std::vector<std::string> mapped;  // the mapped values logged, before the ratios (float quotients)
    };
    const std::vector<std::string> low = {"26.666668", "6.666667"};
    param_->paramSet3rd->inputFbParamScale[0] = 0.5f;  // a column no slot maps to
    // A level of 20 lies on the first segment, which ends at (30, 40) for soften and (30, 10) for
    // whitening, so it maps to 26.67 and 6.67. Level 100 maps to 70 and 30, and 0 is skipped
    // without a log line. Region 2 halves the results, but the logged values stay the same because
    // they are written before that ratio.
    for (const Row& r : {Row{20, 20, 20.0f * 40 / 30, 20.0f * 10 / 30, 0, low},
                         Row{100, 100, 70, 30, 0, {"70.000000", "30.000000"}}, Row{0, 0, 0, 0, 0, {}},
                         Row{20, 20, 20.0f * 40 / 30 * 0.5f, 20.0f * 10 / 30 * 0.5f, 2, low}}) {
        FaceBeautyParam_t record{};
        // The filler 25 shows any write outside the two mapped slots.
        for (float& v : record.value) v = 25;
        record.value[kFbSkinSoften] = r.soften;
        record.value[kFbSkinWhiten] = r.whiten;
        // This mapping takes the region from the parameter object, so it is set there and not in a
        // face analysis.
        param_->countryRegion = r.region;
        LogCapture log;
        updateParameters3rd(param_.get(), &record);
        EXPECT_NEAR(record.value[kFbSkinSoften], r.softenOut, 1e-3) << r.soften;
        EXPECT_NEAR(record.value[kFbSkinWhiten], r.whitenOut, 1e-3) << r.whiten;
        for (int k = 0; k < static_cast<int>(std::size(record.value)); ++k)
            if (k != kFbSkinSoften && k != kFbSkinWhiten) EXPECT_EQ(record.value[k], 25) << k;
        std::vector<std::string> mapped;
        const std::string head = "]: mapping curve input adjust: ";
        for (const LogLine& l : log.withTag("snapshot_wechat_debug")) {
            const size_t at = l.text.find(head);
            if (at != std::string::npos && l.priority == ANDROID_LOG_INFO) mapped.push_back(l.text.substr(at + head.size()));
        }
        EXPECT_EQ(mapped, r.mapped) << r.soften;
    }
    // A level at x1 takes the first segment, also when the second one is a step at the same x.
    float (&curve)[4][kFb3rdFeatures] = param_->paramSet3rd->inputMappingCurve;
    // Both x values are 30, so the second segment has no width and rises from 40 to 60 at one
    // point. Level 30 must give 40; using the second segment would mean dividing by zero.
    curve[0][kFb3rdSkinSoften] = curve[2][kFb3rdSkinSoften] = 30;
    curve[1][kFb3rdSkinSoften] = 40;
    curve[3][kFb3rdSkinSoften] = 60;
    FaceBeautyParam_t record{};
    record.value[kFbSkinSoften] = 30;
    param_->countryRegion = 0;
    LogCapture log;
    updateParameters3rd(param_.get(), &record);
    EXPECT_EQ(fbtest::countLogged(log.withTag("snapshot_wechat_debug"), "]: mapping curve input adjust: 40.000000"), 1);
}

TEST(FbParamObject, OwnedRecordsAreTrackedAndReleased) {
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    {
        FaceBeautyParam param(&gConfig);
        FaceBeautyConfigParam_t cfg{};
        ParamAdjustFactory factory(&cfg);
        EXPECT_NE(factory.strategy(), nullptr);
        EXPECT_EQ(param.faceBeautyEnable, 1);
        // The parameter object and the factory together account for five tracked objects, and the
        // count must be back at its start when the block ends.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before + 5);
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before);
    LogCapture log;
    // Without a configuration the object is still constructed, but it owns no records, logs one
    // error and leaves the count unchanged.
    FaceBeautyParam none(nullptr);
    EXPECT_EQ(none.paramSet, nullptr);
    EXPECT_EQ(none.faceParams, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before);
    EXPECT_EQ(fbtest::countLogged(log.withTag("facebeauty_debug"), "]: configParam is NULL!!!", ANDROID_LOG_ERROR), 1);
    ParamAdjustFactory noFactory(nullptr);
    EXPECT_EQ(noFactory.strategy(), nullptr);
    // Without a configuration the factory has no log level: only the constructor's error prints.
    noFactory.adjustParameters(&none, nullptr, nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(fbtest::countLogged(lines, "]: fbConfigParamPtr is NULL!!!"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "]: Param is NULL!!!"), 0);
}

}  // namespace
