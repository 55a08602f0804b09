// The reference path's rule classes: the ratio rules' conditions on the face and on the frame's
// configuration, the mouth and mask fades, eye close with the pupils, the three curve rules and
// their refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "LogCapture.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facebeauty/ref/ParamAdjust/UpdateParamsDecratorRef.h"

namespace {

// The points built in Analysed have x from 100 to 999 and y from 100 to 899, so this image size
// keeps each of them inside the frame. A smaller size would need new point formulas.
constexpr int kRuleW = 1440, kRuleH = 1080;
// Level 2 keeps the rules' level-4 value lines out of the log. Tests that check those lines use
// their own configuration at level 4.
const configParam_t kConfig{"facebeauty_debug", 2, 0};

// One preview analysis of a face whose points lie inside the image; cover(first, n) occludes
// the first n points from first, per frame.
struct Analysed {
    std::unique_ptr<FfdFace> rec = std::make_unique<FfdFace>();
    int attrs[kFaceAttrSlots];
    // This object carries its state from one frame to the next, which is how a test builds up a
    // fade: call frame() repeatedly on the same instance. Use a new instance when a face must have
    // no past.
    FaceInfoAnalyseRef a;
    // Construction fills the inputs but analyses nothing, so a test can still change attrs or rec
    // and must then call frame() or process() itself.
    Analysed() {
        std::memset(rec.get(), 0, sizeof(FfdFace));
        for (int i = 0; i < kFfdPointSlots; ++i) rec->points[i] = {100 + (i * 7) % 900, 100 + (i * 13) % 800, 0, {}};
        // An attribute left at -1 counts as not measured: the race rule logs "no race info!" on
        // such a face and leaves the level alone.
        for (int& v : attrs) v = -1;
    }
    // Flags are cleared before the new range is set, so coverage does not add up over calls;
    // frame(194, 6) followed by frame() ends with nothing covered. The range is not checked, so
    // first + n must stay within kFfdPointSlots.
    Analysed& frame(int first = 0, int n = 0) {
        for (auto& p : rec->points) p.flag = 0;
        for (int i = first; i < first + n; ++i) rec->points[i].flag = 1;
        a.process(rec.get(), attrs, kRuleW, kRuleH, kRegion0, kStreamPreview, kFaceLandmarkSlots);
        return *this;
    }
};

// Formats an address with %p so that an expected error line can hold addresses known only at run
// time.
std::string pointer(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// With each field zero, the video, flash, portrait, make-up and ISO conditions are off, and
// isFrontCamera 0 means a rear camera. A test then sets just the fields its case needs.
fbref::FaceBeautyConfigParam_t config() {
    fbref::FaceBeautyConfigParam_t c;
    std::memset(&c, 0, sizeof c);
    return c;
}

// Whether a rule class declares its own ratio or curve operation (an inherited one does not count).
template <class T, class = void>
struct OwnRatio : std::false_type {};
// Taking &T::updateParamByRatio of an inherited method yields a pointer to a member of the base,
// not of T, so is_same fails and the primary template answers false. A missing or overloaded name
// fails substitution and ends there too. The signature must match exactly, const included; a
// changed parameter turns the answer to false.
template <class T>
struct OwnRatio<T, std::enable_if_t<std::is_same_v<decltype(&T::updateParamByRatio),
                                                   void (T::*)(float*, FaceInfoAnalyseRef*,
                                                               fbref::FaceBeautyConfigParam_t*, float) const>>>
    : std::true_type {};
template <class T, class = void>
struct OwnCurve : std::false_type {};
// Works as OwnRatio does, with the key points and their count in place of the ratio.
template <class T>
struct OwnCurve<T, std::enable_if_t<std::is_same_v<decltype(&T::updateParamByCurve),
                                                   void (T::*)(float*, FaceInfoAnalyseRef*,
                                                               fbref::FaceBeautyConfigParam_t*, KeyPonit_t*, int) const>>>
    : std::true_type {};

// The curve operation on six classes, the ratio operation on all others but three of them.
TEST(FbRefRules, OperationsOfEachClass) {
    const std::set<std::string> curve = {"UpdateParamsDecratorByDefaultAdjustRef", "UpdateParamsDecratorByFacePoseRef",
                                         "UpdateParamsDecratorByIsoRef",           "UpdateParamsDecratorBySkinLumaRef",
                                         "UpdateParamsDecratorBySkinTypeRef",      "UpdateParamsByInputMappingCurveRef"};
    // These three also appear in the set above. The other three curve classes declare both
    // operations, which is why the ratio and curve counts add up to more than the number of
    // classes.
    const std::set<std::string> curveOnly = {"UpdateParamsDecratorBySkinLumaRef", "UpdateParamsDecratorBySkinTypeRef",
                                             "UpdateParamsByInputMappingCurveRef"};
    int classes = 0, ratios = 0, curves = 0;
// The .def file is a list of FB_REF_RULE entries, so including it here runs this body once per
// class. Kind, Ratio and Curve are ignored: the classes are checked against the two sets above,
// not against the list's own columns.
#define FB_REF_RULE(Name, Kind, Ratio, Curve)                                  \
    ++classes;                                                                  \
    ratios += OwnRatio<Name>::value;                                            \
    curves += OwnCurve<Name>::value;                                            \
    EXPECT_EQ(OwnCurve<Name>::value, curve.count(#Name) == 1) << #Name;        \
    EXPECT_EQ(OwnRatio<Name>::value, curveOnly.count(#Name) == 0) << #Name;
#include "facebeauty/ref/ParamAdjust/UpdateParamsDecratorRef.def"
#undef FB_REF_RULE
    // The totals catch an entry dropped from or added to the list, which the checks per class
    // would not notice. A new class changes them: 22 classes less the 3 with a curve alone give 19
    // ratios.
    EXPECT_EQ(classes, 22);
    EXPECT_EQ(ratios, 19);
    EXPECT_EQ(curves, 6);
}

TEST(FbRefRules, RatioRulesOnTheirConditions) {
    Analysed plain;
    plain.frame();
    Analysed mouth;
    mouth.frame(194, 6);  // covered on its first frame: no fade
    Analysed mask;
    // Points 194 to 224 are covered, which takes in the six mouth points of the face above.
    mask.frame(194, 31);
    fbref::FaceBeautyConfigParam_t c = config();
    struct Row {
        const char* what;
        float level;
        std::function<void(float*, FaceInfoAnalyseRef*, fbref::FaceBeautyConfigParam_t*)> rule;
        FaceInfoAnalyseRef* face;
        float expect;
    };
    UpdateParamsDecratorByMouthCoveredRef mouthRule(&kConfig);
    UpdateParamsDecratorByWearMaskCoveredRef maskRule(&kConfig);
    UpdateParamsDecratorByDefaultAdjustRef defaultRule(&kConfig);
    UpdateParamsDecratorByRaceRef raceRule(&kConfig);
    UpdateParamsDecratorByEyeCloseRef eyeRule(&kConfig);
    UpdateParamsDecratorByPortraitModeRef portraitRule(&kConfig);
    UpdateParamsDecratorByIsoRef isoRule(&kConfig);
    // The rule is captured by reference, so it must outlive the rows; the ratio is copied. The
    // std::function type lets rules of unrelated classes share one table.
    auto ratio = [](const auto& rule, float r) {
        return [&rule, r](float* v, FaceInfoAnalyseRef* f, fbref::FaceBeautyConfigParam_t* cfg) {
            rule.updateParamByRatio(v, f, cfg, r);
        };
    };
    // Where a condition must not hold, several rows pass ratio 0, so a rule applied by mistake
    // would turn 40 into 0. The mask row that applies gives 40 x 0.25 = 10.
    const Row rows[] = {
        {"mouth covered", 40, ratio(mouthRule, 0.5f), &mouth.a, 20},
        {"mouth free", 40, ratio(mouthRule, 0.5f), &plain.a, 40},
        {"mask covered", 40, ratio(maskRule, 0.25f), &mask.a, 10},
        {"mask free", 40, ratio(maskRule, 0.25f), &plain.a, 40},
        {"default", 40, ratio(defaultRule, 0.5f), &plain.a, 20},
        {"default of 0", 0, ratio(defaultRule, 0.5f), &plain.a, 0},
        {"no race info", 40, ratio(raceRule, 0.0f), &plain.a, 40},
        {"pupils free", 40, ratio(eyeRule, 1.0f), &plain.a, 40},
        {"portrait off", 40, ratio(portraitRule, 0.0f), &plain.a, 40},
        {"iso 0", 40, ratio(isoRule, 0.0f), &plain.a, 40},
    };
    for (const Row& r : rows) {
        float v = r.level;
        r.rule(&v, r.face, &c);
        EXPECT_FLOAT_EQ(v, r.expect) << r.what;
    }
    // Request conditions.
    c.isPortraitMode = 1;
    // Set after the loop, because the rows "portrait off" and "iso 0" share this configuration and
    // need it zeroed.
    c.iso = 800;
    float v = 40;
    portraitRule.updateParamByRatio(&v, &plain.a, &c, 0.5f);
    // Works on the level the portrait rule has just written: 40 x 0.5 = 20, then 20 x 0.5 = 10.
    // Any result but 10 means one of the two did not apply.
    isoRule.updateParamByRatio(&v, &plain.a, &c, 0.5f);
    EXPECT_FLOAT_EQ(v, 10);
    // Null pointers change nothing.
    v = 40;
    defaultRule.updateParamByRatio(&v, nullptr, &c, 0.5f);
    defaultRule.updateParamByRatio(&v, &plain.a, nullptr, 0.5f);
    EXPECT_FLOAT_EQ(v, 40);
}

// Each face rule on a face where its condition holds and where it does not, with its value line
// at level 4 (the level after the step).
TEST(FbRefRules, FaceRulesOnTheirConditionsWriteTheirLines) {
    const configParam_t verbose{"fb_ref_rules", 4, 0};
    Analysed plain, eyes, contour, nose, race;
    plain.frame();
    eyes.frame(125, 11);
    contour.frame(0, 9);
    nose.frame(111, 7);
    // The attributes must be in place before frame(), since that call hands them to the analysis.
    for (int i = 0; i < 4; ++i) race.attrs[kAttrYellow + i] = 80;
    race.frame();
    Analysed turned;
    turned.rec->yaw = 40;
    // Calls process() directly because frame() is fixed to the preview stream and this face is
    // analysed as a capture. The point flags are still zero from the constructor.
    turned.a.process(turned.rec.get(), turned.attrs, kRuleW, kRuleH, kRegion0, kStreamCapture, kFaceLandmarkSlots);
    FaceInfoAnalyseRef fresh;  // face shape 0 (slim) until analysed
    fbref::FaceBeautyConfigParam_t c = config();
    UpdateParamsDecratorByEyeCoveredRef eyeCovered(&verbose);
    UpdateParamsDecratorByFaceCoveredRef faceCovered(&verbose);
    UpdateParamsDecratorByNoseCoveredRef noseCovered(&verbose);
    UpdateParamsDecratorByFacePoseRef pose(&verbose);
    UpdateParamsDecratorBySlimFaceShapeRef slim(&verbose);
    UpdateParamsDecratorBySmallFaceShapeRef small(&verbose);
    UpdateParamsDecratorByFaceAreaSizeRef area(&verbose);
    UpdateParamsDecratorByRaceRef raceRule(&verbose);
    struct Row {
        const char* what;
        std::function<void(float*, FaceInfoAnalyseRef*)> rule;
        FaceInfoAnalyseRef* face;
        float expect;
        const char* line;
    };
    // The fixed ratio 0.5 makes the outcome easy to read: 20 when the condition holds, 40 when it
    // does not.
    auto half = [&c](const auto& rule) {
        return [&rule, &c](float* v, FaceInfoAnalyseRef* f) { rule.updateParamByRatio(v, f, &c, 0.5f); };
    };
    // Several "free" rows use a face with another part covered, such as the eye rule on the
    // covered contour, so a rule reacting to the wrong points fails. The value line is expected
    // even when the level is unchanged; the race rule without race info writes its own message
    // instead.
    const Row rows[] = {
        {"eye covered", half(eyeCovered), &eyes.a, 20, "eye covered adjusted: 20.00"},
        {"eye free", half(eyeCovered), &contour.a, 40, "eye covered adjusted: 40.00"},
        {"face covered", half(faceCovered), &contour.a, 20, "face covered adjust: 20.00"},
        {"face free", half(faceCovered), &eyes.a, 40, "face covered adjust: 40.00"},
        {"nose covered", half(noseCovered), &nose.a, 20, "nose covered adjust: 20.00"},
        {"nose free", half(noseCovered), &plain.a, 40, "nose covered adjust: 40.00"},
        {"big pose", half(pose), &turned.a, 20, "face pose adjust : 20.00"},
        {"small pose", half(pose), &plain.a, 40, "face pose adjust : 40.00"},
        {"slim shape", half(slim), &fresh, 20, "slim face shape adjust: 20.00"},
        {"shape 2 not slim", half(slim), &plain.a, 40, "slim face shape adjust: 40.00"},
        {"shape 2 not small", half(small), &plain.a, 40, "small face shape : 40.00"},
        {"no small face", half(area), &plain.a, 40, "face area size adjust: 40.00"},
        {"race known", half(raceRule), &race.a, 20, "race adjust : 20.00"},
        {"no race info", half(raceRule), &plain.a, 40, "no race info!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new capture for each row, opened before the rule runs, keeps one row's lines out of
        // the next row's count.
        LogCapture log;
        float v = 40;
        r.rule(&v, r.face);
        EXPECT_FLOAT_EQ(v, r.expect);
        std::vector<std::string> texts;
        for (const LogLine& l : log.take())
            if (l.tag == "fb_ref_rules") texts.push_back(l.text);
        // Stops the test here when the count is wrong, as the next checks read texts[0].
        ASSERT_EQ(texts.size(), 1u);
        // A search backwards from position 0 can match only at the start, so this is a prefix
        // test. The text between the second brackets is left unchecked, and the message is
        // compared from after "]: ".
        EXPECT_EQ(texts[0].rfind("[updateParamByRatio][", 0), 0u) << texts[0];
        EXPECT_EQ(texts[0].substr(texts[0].find("]: ") + 3), r.line);
    }
}

// The clamped curve of the pose rule on the level and of the ISO rule on the frame's ISO, with
// their lines.
TEST(FbRefRules, PoseAndIsoCurves) {
    const configParam_t verbose{"fb_ref_rules", 4, 0};
    Analysed plain;
    plain.frame();
    fbref::FaceBeautyConfigParam_t c = config();
    c.iso = 450;
    UpdateParamsDecratorByFacePoseRef pose(&verbose);
    UpdateParamsDecratorByIsoRef iso(&verbose);
    KeyPonit_t curve[] = {{100, 1.0f}, {800, 0.0f}};
    LogCapture log;
    // The input is cut to a whole number before the curve: 450 gives 1 - 350/700 = 0.5, while
    // 450.9 would give about 0.4987 and fail the comparison.
    float v = 450.9f;
    pose.updateParamByCurve(&v, &plain.a, &c, curve, 2);
    EXPECT_FLOAT_EQ(v, 0.5f);
    // Read as the input, 7 would lie below the first key point and give 1.0, so 0.5 proves that
    // the ISO of 450 was used.
    v = 7;  // the level is not the input
    iso.updateParamByCurve(&v, &plain.a, &c, curve, 2);
    EXPECT_FLOAT_EQ(v, 0.5f);
    std::vector<std::string> texts;
    for (const LogLine& l : log.take())
        if (l.tag == "fb_ref_rules") texts.push_back(l.text.substr(l.text.find("]: ") + 3));
    EXPECT_EQ(texts, (std::vector<std::string>{"pParamValue: 0.50", "iso adjust: 0.50"}));
}

// A rule or the segment interpolator made without a configuration logs at level 2: its errors
// show, its level-4 value lines do not.
TEST(FbRefRules, WithoutAConfigurationTheLevelIsTwo) {
    Analysed plain;
    plain.frame();
    fbref::FaceBeautyConfigParam_t c = config();
    UpdateParamsDecratorByDefaultAdjustRef rule(nullptr);
    ParamAdjustbyLinearCurveRef line(nullptr);
    LogCapture log;
    float v = 40;
    rule.updateParamByRatio(&v, &plain.a, &c, 0.5f);
    // The null face makes this call log an error and leave the level at 20, the result of the call
    // before it.
    rule.updateParamByRatio(&v, nullptr, &c, 0.5f);
    KeyPonit_t a{10, 1}, b{20, 3};
    line.updateParam(nullptr, 15, &a, &b);
    EXPECT_FLOAT_EQ(v, 20);
    std::vector<std::string> texts;
    for (const LogLine& l : log.take()) {
        // Lines are not filtered by tag here, so those without the "]: " separator are skipped
        // before the text is cut.
        const size_t at = l.text.find("]: ");
        if (at != std::string::npos) texts.push_back(l.text.substr(at + 3));
    }
    // The "(nil)" is how glibc prints a null pointer with %p, so this expected text depends on the
    // C library.
    const std::vector<std::string> expect = {
        "pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!",
        "afterParam is null, param not update, afterParam:(nil), inputPoint0:" + pointer(&a) + ", inputPoint1:" +
            pointer(&b)};
    EXPECT_EQ(texts, expect);
}

// The rules on the frame's configuration: video mode without the all-feature flag, flash on a rear
// camera, AI make-up enabled exactly 1; age-gender and region always.
TEST(FbRefRules, ConfigurationConditions) {
    Analysed plain;
    plain.frame();
    UpdateParamsDecratorByVideoModeRef video(&kConfig);
    UpdateParamsDecratorByFlashOnRef flash(&kConfig);
    UpdateParamsDecratorByAiMakeUpModeRef makeUp(&kConfig);
    UpdateParamsDecratorByAgeGenderRef ageGender(&kConfig);
    UpdateParamsDecratorByRegionRef region(&kConfig);
    using Config = fbref::FaceBeautyConfigParam_t;
    auto half = [&plain](const auto& rule) {
        return [&rule, &plain](float* v, Config* c) { rule.updateParamByRatio(v, &plain.a, c, 0.5f); };
    };
    struct Row {
        const char* what;
        std::function<void(float*, Config*)> rule;
        std::function<void(Config&)> set;
        float expect;
    };
    // The make-up row with value 2 shows that the rule compares with 1 and does not accept other
    // nonzero values. The last two rows change nothing in the configuration and still expect the
    // ratio to apply.
    const Row rows[] = {
        {"video", half(video), [](Config& c) { c.videoMode = 1; }, 20},
        {"video with all features", half(video), [](Config& c) { c.videoMode = 1, c.videoAllFeatureFlag = 1; }, 40},
        {"no video", half(video), [](Config&) {}, 40},
        {"flash on the rear camera", half(flash), [](Config& c) { c.isFlashOn = 1; }, 20},
        {"flash on the front camera", half(flash), [](Config& c) { c.isFlashOn = 1, c.isFrontCamera = 1; }, 40},
        {"AI make-up 1", half(makeUp), [](Config& c) { c.makeUpEnable = 1; }, 20},
        {"AI make-up 2", half(makeUp), [](Config& c) { c.makeUpEnable = 2; }, 40},
        {"age and gender", half(ageGender), [](Config&) {}, 20},
        {"region", half(region), [](Config&) {}, 20},
    };
    for (const Row& r : rows) {
        // A fresh configuration for each row, so flags set by one row cannot decide the next.
        Config c = config();
        r.set(c);
        float v = 40;
        r.rule(&v, &c);
        EXPECT_FLOAT_EQ(v, r.expect) << r.what;
    }
}

// While the mouth fades, its fade ratio replaces the rule's ratio, covered or not; a pupil
// hidden scales eye close's level by 0.
TEST(FbRefRules, FadesAndPupils) {
    Analysed f;
    // The uncovered first frame matters: a mouth covered on the very first frame is adopted at
    // once, without a fade.
    f.frame();
    for (int i = 0; i < 12; ++i) f.frame(194, 6);  // adopted on the tenth frame: fades 0.8, 0.6, 0.4
    ASSERT_NEAR(f.a.getMouthGradientIntensityRatio(), 0.4f, 1e-6);
    fbref::FaceBeautyConfigParam_t c = config();
    UpdateParamsDecratorByMouthCoveredRef mouthRule(&kConfig);
    float v = 50;
    // The ratio passed is 0, which would give 0 if it were used; the fade ratio gives 50 x 0.4 =
    // 20.
    mouthRule.updateParamByRatio(&v, &f.a, &c, 0.0f);
    EXPECT_NEAR(v, 20.0f, 1e-5);

    Analysed pupil;
    pupil.frame(256, 6);  // the left pupil's points
    ASSERT_FLOAT_EQ(pupil.a.getRegionRatioInfo().leftPupilRatio, 0.0f);
    // The right pupil stays visible, so the zero level below shows that one hidden pupil is
    // enough. The rule's own ratio is 1 there and cannot be the cause.
    ASSERT_FLOAT_EQ(pupil.a.getRegionRatioInfo().rightPupilRatio, 1.0f);
    UpdateParamsDecratorByEyeCloseRef eyeRule(&kConfig);
    v = 50;
    eyeRule.updateParamByRatio(&v, &pupil.a, &c, 1.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(FbRefRules, CurveRules) {
    Analysed f;
    f.attrs[kAttrSkinLuma] = 40;
    f.attrs[kAttrSkinType] = 120;
    f.frame();
    fbref::FaceBeautyConfigParam_t c = config();
    UpdateParamsDecratorByDefaultAdjustRef clamped(&kConfig);
    KeyPonit_t ramp[] = {{0, 1.0f}, {35, 0.0f}};
    struct Clamp {
        float x, y;
    };
    // The first row shows the cut to a whole number: 20.7 is read as 20, giving about 0.4286 where
    // 20.7 itself would give about 0.4086. Inputs before the first or past the last key point take
    // that point's value.
    for (const Clamp& r : {Clamp{20.7f, 1.0f - 20.0f / 35.0f}, {-12, 1.0f}, {40, 0.0f}, {35, 0.0f}}) {
        float v = r.x;
        clamped.updateParamByCurve(&v, &f.a, &c, ramp, 2);
        EXPECT_NEAR(v, r.y, 1e-6) << r.x;
    }
    KeyPonit_t plateau[] = {{0, 0.6f}, {80, 1.0f}, {100, 1.0f}};
    float v = 0;
    clamped.updateParamByCurve(&v, &f.a, &c, plateau, 3);
    EXPECT_FLOAT_EQ(v, 0.6f);

    // The attribute rule extends the first segment below it; a skin type past 100 leaves the level.
    UpdateParamsDecratorBySkinLumaRef luma(&kConfig);
    KeyPonit_t lumaCurve[] = {{50, 1.0f}, {100, 2.0f}};
    v = 10;
    // The luma of 40 lies 10 below the first point, and the slope is 1/50, so the result is 1 -
    // 10/50 = 0.8. It replaces the level of 10 and does not multiply it; a clamped curve would
    // give 1.
    luma.updateParamByCurve(&v, &f.a, &c, lumaCurve, 2);
    EXPECT_FLOAT_EQ(v, 0.8f);
    UpdateParamsDecratorBySkinTypeRef type(&kConfig);
    v = 10;
    type.updateParamByCurve(&v, &f.a, &c, lumaCurve, 2);
    EXPECT_FLOAT_EQ(v, 10);

    UpdateParamsByInputMappingCurveRef mapping(&kConfig);
    struct Map {
        float k1x, k1y, level, expect;
    };
    // With the middle point at (50, 70), 30 maps to 30 x 70/50 = 42 and 75 to 70 + 25 x 30/50 =
    // 85. A level past the last point is kept, not clamped to 100. In the last row the middle
    // point shares x = 0 with the first, and the level is kept as well.
    for (const Map& m : {Map{50, 50, 30, 30}, {50, 70, 30, 42}, {50, 70, 75, 85}, {50, 70, 120, 120}, {0, 70, 30, 30}}) {
        KeyPonit_t curve[] = {{0, 0}, {m.k1x, m.k1y}, {100, 100}};
        v = m.level;
        mapping.updateParamByCurve(&v, &f.a, &c, curve, 3);
        EXPECT_NEAR(v, m.expect, 1e-4) << m.k1x << "," << m.k1y << " " << m.level;
    }
    // One point refuses the curve.
    v = 20;
    // The array still holds two points; the count of 1 is what causes the refusal. With both
    // points, 20 would become about 0.43.
    clamped.updateParamByCurve(&v, &f.a, &c, ramp, 1);
    EXPECT_FLOAT_EQ(v, 20);

    ParamAdjustbyLinearCurveRef line(&kConfig);
    float out = 7;
    KeyPonit_t a{10, 1}, b{20, 3}, same{10, 9};
    // Halfway between the points: 1 + 5 x 2/10 = 2. Starting out at 7 proves that the value was
    // written.
    line.updateParam(&out, 15, &a, &b);
    EXPECT_FLOAT_EQ(out, 2);
    // Both points have x = 10, so the segment has no width to divide by. The call leaves out at
    // the 2 from the call before.
    line.updateParam(&out, 15, &a, &same);
    EXPECT_FLOAT_EQ(out, 2);
    // Nothing is left to compare with a null output; the check is that the call returns.
    line.updateParam(nullptr, 15, &a, &b);
}

}  // namespace
