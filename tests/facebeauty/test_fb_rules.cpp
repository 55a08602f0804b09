// The rule objects of the parameter adjustment: the ratio and curve mechanisms, each rule's
// condition, zero-strength step and line, and the ISO rows of the built-in set.
#include <functional>
#include <memory>

#include "LogCapture.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "facebeauty/v0/AiFaceBeauty/ParamAdjustFactory.h"
#include "facebeauty/v0/AiFaceBeauty/UpdateParamsRules.h"
#include "fb_fixture.h"

namespace {

// The second member is the log level: at 4 the rules write their level 4 lines, which the cases
// count, while a record of level 1 is used further down for the check of the error lines. Rules
// are handed its address, so it lives at namespace scope and outlasts them.
configParam_t gRuleLog{"facebeauty_debug", 4, 0};

// Runs in stages that share cfg and, from the ratio checks on, the strength v. A rule changes the
// strength through the pointer it is given, so the value left by one call is the input of the next
// unless it is set again.
TEST(FbRules, CurvesAndRatios) {
    FaceInfoAnalyse face;
    FaceBeautyConfigParam_t cfg{};
    struct Row {
        const char* name;
        std::unique_ptr<UpdateParamsDecrator> rule;
        std::vector<KeyPonit_t> points;
        float in, out;
    };
    auto def = [] { return std::make_unique<UpdateParamsDecratorByDefaultAdjust>(&gRuleLog); };
    auto pose = [] { return std::make_unique<UpdateParamsDecratorByFacePose>(&gRuleLog); };
    auto map = [] { return std::make_unique<UpdateParamsByInputMappingCurve>(&gRuleLog); };
    auto iso = [] { return std::make_unique<UpdateParamsDecratorByIso>(&gRuleLog); };
    // Worked on this curve: 40 lies halfway between the first two points and gives 0.6 + 0.4 * 40
    // / 80 = 0.8. The 79.9 row gives 0.995, not 0.9995, because x is cut to the whole number 79
    // first.
    const std::vector<KeyPonit_t> soften{{0, 0.6f}, {80, 1.0f}, {100, 1.0f}};
    // The curve falls by 1/35 a unit: 7 gives 1 - 7 / 35 = 0.8. An input of -10 takes the first
    // point's 1.0; it is not mirrored to 10, which would give about 0.71.
    const std::vector<KeyPonit_t> yaw{{0, 1.0f}, {35, 0.0f}};
    // The strength 20 becomes 20 * 40 / 30, about 26.67. Past the last point the input is kept, so
    // 120 stays 120 and is not held at 70.
    const std::vector<KeyPonit_t> mapping{{0, 0}, {30, 40}, {100, 70}};
    // With the second and third point on y = x the strength stays as it is. The row with 30 to 30
    // but 100 to 70 shows that one such point does not suffice: 55 becomes 30 + 25 * 40 / 70,
    // about 44.29.
    const std::vector<KeyPonit_t> identity{{0, 0}, {30, 30}, {100, 100}};
    // A step at x 50 (30 for the mapping): the strength curves search for the first point past x,
    // the mapping for the first point at or past it.
    const std::vector<KeyPonit_t> step{{0, 0.5f}, {50, 0.5f}, {50, 1.0f}, {100, 1.0f}};
    // At x 30 the search stops at the second point, so the result is 40, the lower side of the
    // step. In the step above, x 50 is passed until the point at 100, and the segment starts from
    // the upper side, 1.0.
    const std::vector<KeyPonit_t> mappingStep{{0, 0}, {30, 40}, {30, 60}, {100, 70}};
    Row rows[] = {
        {"default at a step", def(), step, 50, 1.0f},  {"map at a step", map(), mappingStep, 30, 40},
        {"default 0", def(), soften, 0, 0.6f},           {"default 40", def(), soften, 40, 0.8f},
        {"default 79.9", def(), soften, 79.9f, 0.995f},  {"default 80", def(), soften, 80, 1.0f},
        {"default 150", def(), soften, 150, 1.0f},       {"one point", def(), {{5, 0.3f}}, 50, 0.3f},
        {"pose -10", pose(), yaw, -10, 1.0f},            {"pose 7", pose(), yaw, 7, 0.8f},
        {"pose 14", pose(), yaw, 14, 0.6f},              {"pose 35", pose(), yaw, 35, 0.0f},
        {"map 20", map(), mapping, 20, 20.0f * 40 / 30}, {"map 30", map(), mapping, 30, 40},
        {"map 100", map(), mapping, 100, 70},            {"map 120", map(), mapping, 120, 120},
        {"map 0", map(), mapping, 0, 0},                 {"map identity", map(), identity, 55, 55},
        {"map 45.5 truncates", map(), mapping, 45.5f, 40 + 15 * (30.0f / 70)},
        // A vertical first segment: x at points[0].x still takes points[0].y.
        {"default at the first x", def(), {{50, 0.3f}, {50, 0.9f}, {100, 1.0f}}, 50, 0.3f},
        {"map, first point on the identity only", map(), {{0, 0}, {30, 30}, {100, 70}}, 55, 30 + 25 * (40.0f / 70)},
        {"map, second point at x 0", map(), {{0, 0}, {0, 40}, {100, 70}}, 20, 20},
        {"map, second point at y 0", map(), {{0, 0}, {30, 0}, {100, 70}}, 20, 20},
        // The ISO curve reads the request's ISO (50 here), not the strength, and clamps.
        {"iso 50", iso(), {{0, 1.0f}, {100, 0.5f}}, 7, 0.75f},
        {"iso 50 above the points", iso(), {{-100, 1.0f}, {0, 0.5f}}, 7, 0.5f},
        {"iso 50 below the points", iso(), {{60, 1.0f}, {160, 0.5f}}, 7, 1.0f},
    };
    // Read by the three ISO rows: between 1.0 at 0 and 0.5 at 100, ISO 50 gives 0.75 whatever the
    // strength, here 7, may be.
    cfg.iso = 50;
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        float v = r.in;
        r.rule->updateParamByCurve(&v, &face, &cfg, r.points.data(), static_cast<int>(r.points.size()));
        // An absolute tolerance, since results such as 40 + 15 * (30 / 70) have no exact float
        // value.
        EXPECT_NEAR(v, r.out, 1e-5);
    }
    // Back to 0, so that the ISO line checked further down carries the y of the first curve point,
    // 10.
    cfg.iso = 0;

    // Attribute curves skip outside their inputs and have no end clamp.
    struct Attr {
        int skinType, luma;
        float out;
        // Most rows start at 7, a value none of them expects from the curve, so an expected 7
        // means the rule left it alone. The two rows that start at 0 expect 0, although their
        // inputs 50 and 25 lie on the curve: a zero strength is not raised.
        float in = 7;
    };
    // Between the points the input is interpolated: skin luma 25 gives 10 + 10 * 25 / 50 = 15. The
    // inputs 101, -5, -1 and 200 are refused rather than held at 10 or 30.
    KeyPonit_t attrCurve[3] = {{0, 10}, {50, 20}, {100, 30}};
    for (const Attr& a : {Attr{101, 0, 7}, Attr{-5, 0, 7}, Attr{50, 0, 20}, Attr{0, -1, 7}, Attr{0, 200, 7},
                          Attr{0, 25, 15}, Attr{100, 0, 30}, Attr{0, 0, 10}, Attr{50, 0, 0, 0}, Attr{0, 25, 0, 0}}) {
        int attrs[kFaceAttrSlots] = {};
        attrs[kAttrSkinType] = a.skinType;
        attrs[kAttrSkinLuma] = a.luma;
        FaceFfdResult record{};
        FaceInfoAnalyse f;
        // The rules are handed the analysis, not the array, so process() has to run before the
        // curve is applied.
        f.process(&record, attrs, 10, 10, kRegion0, kStreamCapture, kFaceLandmarkSlots);
        float v = a.in;
        // A luma of 0 marks a skin type row, so the rows with luma -1, 200 or 25 go to the luma
        // rule and the rest to the skin type rule.
        if (a.luma == 0)
            UpdateParamsDecratorBySkinType(&gRuleLog).updateParamByCurve(&v, &f, &cfg, attrCurve, 3);
        else
            UpdateParamsDecratorBySkinLuma(&gRuleLog).updateParamByCurve(&v, &f, &cfg, attrCurve, 3);
        EXPECT_FLOAT_EQ(v, a.out) << a.skinType << " " << a.luma;
    }

    // Ratio 0 under a true condition zeroes; a 0 strength stays 0 without a line; a false
    // condition still writes its line.
    LogCapture logs;
    cfg.isVideoMode = true;
    float v = 40;
    UpdateParamsDecratorByVideoMode video(&gRuleLog);
    // Leaves v at 0, which is the input the first flash call below needs to show that a zero
    // strength writes no line.
    video.updateParamByRatio(&v, &face, &cfg, 0.0f);
    EXPECT_EQ(v, 0.0f);
    UpdateParamsDecratorByFlashOn flash(&gRuleLog);
    flash.updateParamByRatio(&v, &face, &cfg, 0.5f);
    EXPECT_EQ(fbtest::countLogged(logs.withTag(""), "flash on adjust"), 0);
    v = 40;
    flash.updateParamByRatio(&v, &face, &cfg, 0.5f);
    EXPECT_EQ(v, 40.0f);
    EXPECT_EQ(fbtest::countLogged(logs.withTag(""), "flash on adjust: 40.00"), 1);
    // The face has not been analysed, so the rule finds no race and leaves the 40 as it is, but
    // still writes a line that says so.
    UpdateParamsDecratorByRace race(&gRuleLog);
    race.updateParamByRatio(&v, &face, &cfg, 0.5f);
    EXPECT_EQ(v, 40.0f);
    EXPECT_EQ(fbtest::countLogged(logs.withTag(""), "no race info!"), 1);
    // A count of 0 is refused with an error line; a single point is accepted, as the one-point row
    // above shows, and gives its y.
    def()->updateParamByCurve(&v, &face, &cfg, attrCurve, 0);
    EXPECT_EQ(fbtest::countLogged(logs.withTag(""), "curve need two points or more!"), 1);

    // Each curve that does not skip writes its level 4 line; missing points are refused at level 1,
    // which a rule of log level 1 still writes.
    struct Line {
        std::unique_ptr<UpdateParamsDecrator> rule;
        float in;
        const char* line;  // null: skipped, no line
    };
    // The strength 40 on this curve gives 10 + 10 * 40 / 50 = 18. The default and pose lines print
    // it with two decimals, the mapping line with six.
    Line lines[] = {{def(), 40, "]: pParamValue: 18.00"},
                    {pose(), 40, "]: pParamValue: 18.00"},
                    {iso(), 40, "]: iso adjust: 10.00"},  // ISO 0, at the first point
                    {map(), 40, "]: mapping curve input adjust: 18.000000"},
                    {map(), 0, nullptr}};
    for (Line& l : lines) {
        SCOPED_TRACE(l.line != nullptr ? l.line : "skip");
        // Empties the capture, so the size check below counts this rule's lines alone.
        logs.take();
        v = l.in;
        l.rule->updateParamByCurve(&v, &face, &cfg, attrCurve, 3);
        const std::vector<LogLine> got = logs.withTag("");
        EXPECT_EQ(got.size(), l.line != nullptr ? 1u : 0u);
        if (l.line != nullptr) EXPECT_EQ(fbtest::countLogged(got, l.line), 1);
    }
    // Two points have no identity test: a third point past the count is not read.
    logs.take();
    KeyPonit_t twoOfThree[3] = {{0, 0}, {50, 50}, {100, 100}};
    // The value is 30 with or without the mapping, so it is the written line that tells the two
    // apart.
    v = 30;
    map()->updateParamByCurve(&v, &face, &cfg, twoOfThree, 2);
    EXPECT_EQ(fbtest::countLogged(logs.take(), "]: mapping curve input adjust: 30.000000"), 1);
    configParam_t errorsOnly{"facebeauty_debug", 1, 0};
    UpdateParamsDecratorByDefaultAdjust quiet(&errorsOnly);
    // Two refusals with different texts: a count of 0 is reported as too few points, missing
    // points as a null argument.
    quiet.updateParamByCurve(&v, &face, &cfg, attrCurve, 0);
    def()->updateParamByCurve(&v, &face, &cfg, nullptr, 3);
    const std::vector<LogLine> refused = logs.withTag("");
    EXPECT_EQ(fbtest::countLogged(refused, "]: curve need two points or more!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(fbtest::countLogged(refused, "]: pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!",
                                  ANDROID_LOG_ERROR),
              1);
}

// The request and face conditions of the ratio rules, and the two rules that also scale a 0.
TEST(FbRules, RatioConditions) {
    FaceInfoAnalyse fresh;  // face shape 0 until analysed
    struct Row {
        const char* name;
        std::function<std::unique_ptr<UpdateParamsDecrator>()> rule;
        int aiMakeupState, iso;
        bool portrait;
        float in, out;
        const char* line;  // the level 4 line, null when the rule returns at once
    };
    auto ai = [] { return std::make_unique<UpdateParamsDecratorByAiMakeUpMode>(&gRuleLog); };
    auto slim = [] { return std::make_unique<UpdateParamsDecratorBySlimFaceShape>(&gRuleLog); };
    auto small = [] { return std::make_unique<UpdateParamsDecratorBySmallFaceShape>(&gRuleLog); };
    auto portrait = [] { return std::make_unique<UpdateParamsDecratorByPortraitMode>(&gRuleLog); };
    auto iso = [] { return std::make_unique<UpdateParamsDecratorByIso>(&gRuleLog); };
    // The ratio is 0.5, so 40 becomes 20 where the condition holds and stays 40 where it does not;
    // both write the line. Make-up states 1 and 3 hold, state 2 does not. At strength 0 the
    // portrait and ISO rules still write 0.00, while the make-up rule returns at once.
    const Row rows[] = {
        {"ai make-up 1", ai, 1, 0, false, 40, 20, "ai make up mode adjust: 20.00"},
        {"ai make-up 3", ai, 3, 0, false, 40, 20, "ai make up mode adjust: 20.00"},
        {"ai make-up 2", ai, 2, 0, false, 40, 40, "ai make up mode adjust: 40.00"},
        {"slim shape 0", slim, 0, 0, false, 40, 20, "slim face shape adjust: 20.00"},
        {"small shape 0", small, 0, 0, false, 40, 40, "small face shape : 40.00"},
        {"portrait 0 strength", portrait, 0, 0, true, 0, 0, "portrait mode adjust: 0.00"},
        {"iso 1", iso, 0, 1, false, 40, 20, "iso adjust: 20.00"},
        {"iso 0, 0 strength", iso, 0, 0, false, 0, 0, "iso adjust: 0.00"},
        {"ai make-up, 0 strength", ai, 1, 0, false, 0, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FaceBeautyConfigParam_t cfg{};
        cfg.aiMakeupState = r.aiMakeupState;
        cfg.iso = r.iso;
        cfg.isPortraitMode = r.portrait;
        float v = r.in;
        // Made anew for each row, so no line of an earlier rule is counted.
        LogCapture logs;
        r.rule()->updateParamByRatio(&v, &fresh, &cfg, 0.5f);
        EXPECT_FLOAT_EQ(v, r.out);
        const auto lines = logs.withTag("");
        if (r.line != nullptr)
            EXPECT_EQ(fbtest::countLogged(lines, std::string("]: ") + r.line), 1);
        else
            EXPECT_EQ(lines.size(), 0u);
    }
    // A missing strength is refused; a face without race info writes no race line.
    LogCapture logs;
    FaceBeautyConfigParam_t cfg{};
    UpdateParamsDecratorByAiMakeUpMode(&gRuleLog).updateParamByRatio(nullptr, &fresh, &cfg, 0.5f);
    float v = 40;
    UpdateParamsDecratorByRace(&gRuleLog).updateParamByRatio(&v, &fresh, &cfg, 0.5f);
    std::vector<LogLine> lines = logs.withTag("");
    EXPECT_EQ(fbtest::countLogged(lines, "]: pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!",
                                  ANDROID_LOG_ERROR),
              1);
    EXPECT_EQ(fbtest::countLogged(lines, "race adjust"), 0);
    // The interpolator leaves a vertical segment alone and refuses a missing point.
    logs.take();
    // From (30, 10) to (60, 70), x 45 is halfway and gives 40. The vertical segment has a width of
    // 0 to divide by, so the 7 stays; the refused call leaves the 40 of the call before.
    ParamAdjustbyLinearCurve linear(&gRuleLog);
    const KeyPonit_t a{30, 10}, b{30, 50}, c{60, 70};
    float out = 7;
    linear.updateParam(&out, 30, &a, &b);
    EXPECT_EQ(out, 7.0f);
    linear.updateParam(&out, 45, &a, &c);
    EXPECT_FLOAT_EQ(out, 40.0f);
    linear.updateParam(&out, 45, &a, nullptr);
    EXPECT_FLOAT_EQ(out, 40.0f);
    EXPECT_EQ(fbtest::countLogged(logs.withTag(""), "]: afterParam is null, param not update, afterParam:"), 1);
}

// Gives each rule class a maker of one plain function type that returns the base pointer, so the
// table below can hold them side by side and build a rule when its row runs.
template <typename Rule>
std::unique_ptr<UpdateParamsDecrator> ruleOf() {
    return std::make_unique<Rule>(&gRuleLog);
}

// Every ratio rule with the zero-strength step: a 0 strength returns without a line; any other
// strength writes the rule's own level 4 line.
TEST(FbRules, ZeroStrengthReturnsWithoutALine) {
    FaceInfoAnalyse fresh;
    FaceBeautyConfigParam_t cfg{};
    struct Row {
        const char* line;
        std::unique_ptr<UpdateParamsDecrator> (*rule)();
    };
    const Row rows[] = {
        {"]: eye close adjust: ", ruleOf<UpdateParamsDecratorByEyeClose>},
        {"]: eye covered adjusted: ", ruleOf<UpdateParamsDecratorByEyeCovered>},
        {"]: face covered adjust: ", ruleOf<UpdateParamsDecratorByFaceCovered>},
        {"]: mouth covered adjust: ", ruleOf<UpdateParamsDecratorByMouthCovered>},
        {"]: nose covered adjust: ", ruleOf<UpdateParamsDecratorByNoseCovered>},
        {"]: face pose adjust : ", ruleOf<UpdateParamsDecratorByFacePose>},
        {"]: face area size adjust: ", ruleOf<UpdateParamsDecratorByFaceAreaSize>},
        {"]: slim face shape adjust: ", ruleOf<UpdateParamsDecratorBySlimFaceShape>},
        {"]: small face shape : ", ruleOf<UpdateParamsDecratorBySmallFaceShape>},
        {"]: no race info!", ruleOf<UpdateParamsDecratorByRace>},
        {"]: default ratio adjust: ", ruleOf<UpdateParamsDecratorByDefaultAdjust>},
        {"]: AgeGender adjust: ", ruleOf<UpdateParamsDecratorByAgeGender>},
        {"]: region adjust: ", ruleOf<UpdateParamsDecratorByRegion>},
        {"]: video mode adjust: ", ruleOf<UpdateParamsDecratorByVideoMode>},
        {"]: flash on adjust: ", ruleOf<UpdateParamsDecratorByFlashOn>},
        {"]: ai make up mode adjust: ", ruleOf<UpdateParamsDecratorByAiMakeUpMode>},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const std::unique_ptr<UpdateParamsDecrator> rule = r.rule();
        LogCapture logs;
        float v = 0;
        rule->updateParamByRatio(&v, &fresh, &cfg, 0.5f);
        EXPECT_EQ(v, 0.0f);
        // Counts the lines of the whole capture, not those of one tag, and empties it before the
        // run with 40.
        EXPECT_EQ(logs.take().size(), 0u);
        v = 40;
        rule->updateParamByRatio(&v, &fresh, &cfg, 0.5f);
        EXPECT_EQ(fbtest::countLogged(logs.take(), r.line), 1);
    }
}

// Both lookups must agree on the row of an ISO: 8000 still belongs to row 1, 8001 does not and
// gets row 0, as do 0 and -5; 100 and 200 share row 9.
TEST(FbRules, IsoRowsOfTheBuiltInSet) {
    FaceBeautyParamSet_t set;
    facebeauty::fillDefaultParamSet(&set);
    for (const auto& [iso, row] : {std::pair<int, int>{7000, 1}, {8000, 1}, {8001, 0}, {100, 9}, {200, 9}, {0, 0},
                                   {-5, 0}}) {
        EXPECT_EQ(facebeauty::bpRowForIso(set, iso), row) << iso;
        EXPECT_EQ(facebeauty::isoRowForIso(set, iso), row) << iso;
    }
}

}  // namespace
