// This generation's face analysis (its pose and age thresholds, kept pitch, face percentage), its
// per-level rules over its own request record with their log lines, and its feature rules.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "facebeauty/v1/AiFaceBeauty/FeatureAdjustV1.h"
#include "facebeauty/v1/AiFaceBeauty/UpdateParamsDecratorV1.h"
#include "fb_fixture.h"
#include "fbv1_face.h"

namespace {

using fbv1::FaceInfoAnalyseV1;

using fbv1test::Face;
using fbv1test::gConfig;

// Rows sit on both sides of each limit, with a fresh analyser per row. Yaw -39 is a big pose and
// yaw 38 is not. Pitch is lopsided: the step lies between 25 and 26 one way, and between -20 and
// -21 the other. Age 11 gives the child type 4, 12 an adult type and 50 an elder type.
TEST(FbV1Analysis, PoseAndHumanTypeThresholds) {
    struct Row {
        const char* name;
        float yaw, pitch;
        int age, gender, white;
        CountryRegion_t region;
        bool big;
        int humanType;
    };
    // Gender is a score: 50 still counts as female (type 5 in the white row) while 70 counts as
    // male. The white types 5 and 6 need region 2 as well; the same white male in region 1 falls
    // back to the plain adult male type 3.
    const Row rows[] = {
        {"yaw -39", -39, 0, 30, 30, 0, kRegion0, true, 2},
        {"yaw 38", 38, 0, 30, 30, 0, kRegion0, false, 2},
        {"pitch 26", 0, 26, 30, 30, 0, kRegion0, true, 2},
        {"pitch 25", 0, 25, 30, 30, 0, kRegion0, false, 2},
        {"pitch -21", 0, -21, 30, 30, 0, kRegion0, true, 2},
        {"pitch -20", 0, -20, 30, 30, 0, kRegion0, false, 2},
        {"age 0 male", 0, 0, 0, 90, 0, kRegion0, false, 4},
        {"age 11 is a child", 0, 0, 11, 30, 0, kRegion0, false, 4},
        {"age 12", 0, 0, 12, 30, 0, kRegion0, false, 2},
        {"age 49 male", 0, 0, 49, 70, 0, kRegion0, false, 3},
        {"age 50 female is elder", 0, 0, 50, 30, 0, kRegion0, false, 0},
        {"age 60 male", 0, 0, 60, 70, 0, kRegion0, false, 1},
        {"region 2 white male", 0, 0, 30, 70, 90, kRegion2, false, 6},
        {"region 2 white female", 0, 0, 30, 50, 90, kRegion2, false, 5},
        {"region 1 white male", 0, 0, 30, 70, 90, kRegion1, false, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Face f;
        f.record.yaw = r.yaw;
        f.record.pitch = r.pitch;
        f.attr.age = r.age;
        f.attr.gender = r.gender;
        // Face starts with yellow at 90, the same score these rows give white, so yellow has to be
        // cleared or the two would tie.
        if (r.white != 0) {
            f.attr.yellow = 0;
            f.attr.white = r.white;
        }
        FaceInfoAnalyseV1 a;
        f.analyse(a, r.region);
        EXPECT_EQ(a.isBigDegree(), r.big);
        EXPECT_EQ(a.getHumanType(), r.humanType);
        // The kept pitch has no sign, -21 reads back as 21, so the lopsided big-pose limits cannot
        // be worked out again from this value.
        EXPECT_FLOAT_EQ(a.getPitch(), r.pitch < 0 ? -r.pitch : r.pitch);
        EXPECT_EQ(a.getFaceShape(), 2);
        EXPECT_EQ(a.getFrame_count(), 1u);
    }
}

// Smallness is not judged by area: 140 x 200 has 28,000 pixels and is small, 150 x 180 has 27,000
// and is not. The ratio is a separate measure, still 0 for a 300 face, 0.25 at 320 and 1 at 400,
// so a face can be past the small limit and still have ratio 0.
TEST(FbV1Analysis, FaceSizeAndShareOfThePicture) {
    struct Row {
        int width, height, picW, picH;
        bool small;
        float ratio, percentage;
    };
    // The share is box area over picture area, for example 300 x 300 / 12,000,000 = 0.0075. A zero
    // picture side must give a share of 0 instead of a division, while the small flag and the
    // ratio stay as in the full picture.
    const Row rows[] = {
        {140, 200, 4000, 3000, true, 0.0f, 140.0f * 200 / 12e6f},
        {150, 180, 4000, 3000, false, 0.0f, 150.0f * 180 / 12e6f},
        {300, 300, 4000, 3000, false, 0.0f, 0.0075f},
        {320, 320, 4000, 3000, false, 0.25f, 320.0f * 320 / 12e6f},
        {400, 400, 4000, 3000, false, 1.0f, 400.0f * 400 / 12e6f},
        {400, 400, 0, 3000, false, 1.0f, 0.0f},  // no picture width: no share
        {400, 400, 4000, 0, false, 1.0f, 0.0f},  // nor without its height
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " in " << r.picW);
        Face f(r.width, r.height);
        FaceInfoAnalyseV1 a;
        f.analyse(a, kRegion0, r.picW, r.picH);
        EXPECT_EQ(a.isSmallFace(), r.small);
        EXPECT_NEAR(a.getSmallFaceRatio(), r.ratio, 1e-5);
        EXPECT_NEAR(a.getFacePercentage(), r.percentage, 1e-7);
    }
}

TEST(FbV1Analysis, MissingBlocksLeaveTheObject) {
    LogCapture log;
    FaceInfoAnalyseV1 a;
    a.setLogTraceInfo(&gConfig);
    FaceAttrResult attr{};
    // A null record is refused as a whole: no frame is counted, the type stays at its starting 2
    // and the master index at -1, and one error line carries the name from the config set above.
    a.process(nullptr, reinterpret_cast<int*>(&attr), 4000, 3000, kRegion0, kStreamCapture, kFaceLandmarkSlots);
    EXPECT_EQ(a.getFrame_count(), 0u);
    EXPECT_EQ(a.getHumanType(), 2);
    EXPECT_EQ(a.getMasterFaceIndex(), -1);
    EXPECT_EQ(fbtest::countLogged(log.take(), "[ERROR][ facebeauty_debug ] "), 1);
    // The preview form keeps no share of the picture.
    Face f;
    // This is the object that refused the null record, so the count of 1 below also shows that the
    // refused call was not counted. On a capture this 1000 x 1000 face would have a share of 1/12.
    a.process(&f.record, reinterpret_cast<int*>(&f.attr), 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
    EXPECT_EQ(a.getFacePercentage(), 0.0f);
    EXPECT_EQ(a.getFrame_count(), 1u);
}

// ---- rules ---------------------------------------------------------------------------------

struct RuleBench : ::testing::Test {
    // Not analysed at the start. The ratio test uses it in that state, which is why the race rule
    // there finds no race; the curve and middle-aged tests assign a new analysis for each face.
    FaceInfoAnalyseV1 face;
    fbv1::FaceBeautyConfigParam_t config{};
    LogCapture log;
    // Taking the lines also empties the capture, so a second call counts what was logged after the
    // first. Two checks on the same lines need one saved copy.
    int logged(const std::string& text) { return fbtest::countLogged(log.take(), text); }
};

// The ratio passed is 0.5, so a rule that applies turns 40 into 20 and one that does not leaves
// 40. Flash halves at the rear but not with front logic, and make-up mode 3 halves where mode 2
// does not. Video with all features keeps 40 yet still logs its line.
TEST_F(RuleBench, RatioRulesReadThisGenerationsRequest) {
    using Setup = void (*)(fbv1::FaceBeautyConfigParam_t&);
    struct Row {
        const char* name;
        std::unique_ptr<fbv1::UpdateParamsDecratorV1> rule;
        Setup setup;
        float in, out;
        // Null means the log is not checked for this row; it does not mean that the rule is
        // silent.
        const char* text;
    };
    auto none = [](fbv1::FaceBeautyConfigParam_t&) {};
    Row rows[] = {
        {"default", std::make_unique<fbv1::UpdateParamsDecratorByDefaultAdjustV1>(&gConfig), none, 40, 20,
         "default ratio adjust: 20.00"},
        {"default 0 stays", std::make_unique<fbv1::UpdateParamsDecratorByDefaultAdjustV1>(&gConfig), none, 0, 0, nullptr},
        {"video", std::make_unique<fbv1::UpdateParamsDecratorByVideoModeV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.isVideoMode = 1; }, 40, 20, "video mode adjust: 20.00"},
        {"video all-feature", std::make_unique<fbv1::UpdateParamsDecratorByVideoModeV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.isVideoMode = 1; c.videoAllFeatureFlag = 1; }, 40, 40,
         "video mode adjust: 40.00"},
        {"flash rear", std::make_unique<fbv1::UpdateParamsDecratorByFlashOnV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.isFlashOn = 1; }, 40, 20, "flash on adjust: 20.00"},
        {"flash front logic", std::make_unique<fbv1::UpdateParamsDecratorByFlashOnV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.isFlashOn = 1; c.isFrontLogic = 1; }, 40, 40, nullptr},
        {"ai make-up 3", std::make_unique<fbv1::UpdateParamsDecratorByAiMakeUpModeV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.aiMakeUpMode = 3; }, 40, 20, "ai make up mode adjust: 20.00"},
        {"ai make-up 2", std::make_unique<fbv1::UpdateParamsDecratorByAiMakeUpModeV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.aiMakeUpMode = 2; }, 40, 40, nullptr},
        {"portrait at 0 logs", std::make_unique<fbv1::UpdateParamsDecratorByPortraitModeV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.isPortraitMode = 1; }, 0, 0, "portrait mode adjust: 0.00"},
        {"iso", std::make_unique<fbv1::UpdateParamsDecratorByIsoV1>(&gConfig),
         [](fbv1::FaceBeautyConfigParam_t& c) { c.iso = 800; }, 40, 20, "iso adjust: 20.00"},
        {"race unknown", std::make_unique<fbv1::UpdateParamsDecratorByRaceV1>(&gConfig), none, 40, 40,
         "no race info!"},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        config = {};
        r.setup(config);
        float v = r.in;
        log.take();
        r.rule->updateParamByRatio(&v, &face, &config, 0.5f);
        EXPECT_FLOAT_EQ(v, r.out);
        if (r.text != nullptr) EXPECT_EQ(logged(r.text), 1);
    }
    float v = 40;
    fbv1::UpdateParamsDecratorByDefaultAdjustV1(&gConfig).updateParamByRatio(&v, &face, nullptr, 0.5f);
    EXPECT_EQ(v, 40);
    EXPECT_EQ(logged("[ERROR][ facebeauty_debug ] "), 1);
    fbv1::UpdateParamsDecratorByDefaultAdjustV1(&gConfig).updateParamByRatio(nullptr, &face, &config, 0.5f);
    EXPECT_EQ(logged("  updateParamByRatio()  pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!"), 1);
}

// A curve's result replaces the value instead of scaling it: with luma 90 an input of 10 becomes
// 1.1. The default rule looks up the input level itself. The luma rule looks up the face's skin
// luma, and its input matters just as the value kept when no lookup is made.
TEST_F(RuleBench, Curves) {
    struct Row {
        const char* name;
        std::unique_ptr<fbv1::UpdateParamsDecratorV1> rule;
        std::vector<KeyPonit_t> points;
        int skinLuma;
        float in, out;
    };
    auto def = [] { return std::make_unique<fbv1::UpdateParamsDecratorByDefaultAdjustV1>(&gConfig); };
    auto luma = [] { return std::make_unique<fbv1::UpdateParamsDecratorBySkinLumaV1>(&gConfig); };
    // On the first segment 25 gives 25 x 80 / 50 = 40, while an untruncated 25.7 would give 41.12.
    // Past either end the default rule holds the end point's value.
    const std::vector<KeyPonit_t> curve{{0, 0}, {50, 80}, {100, 100}};
    // From 60 to 120 the result falls by 0.2, so luma 90 gives 1.1, and luma 30, extended along
    // the same slope, gives 1.3. The upper side is not extended: at 200 the input stays, as it
    // does for a negative luma.
    const std::vector<KeyPonit_t> lumaCurve{{60, 1.2f}, {120, 1.0f}};
    Row rows[] = {
        {"25.7 truncates to 25", def(), curve, 0, 25.7f, 40},
        {"50 interpolates 50..100", def(), curve, 0, 50, 80},
        {"120 clamps", def(), curve, 0, 120, 100},
        {"negative clamps", def(), curve, 0, -3, 0},
        {"one point clamps", def(), {{10, 7}}, 0, 50, 7},
        {"luma 90", luma(), lumaCurve, 90, 10, 1.1f},
        {"luma 30 extrapolates", luma(), lumaCurve, 30, 10, 1.3f},
        {"luma 200 unchanged", luma(), lumaCurve, 200, 10, 10},
        {"luma -1 unchanged", luma(), lumaCurve, -1, 10, 10},
        {"one point, no clamp", luma(), {{10, 7}}, 90, 10, 10},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        Face f;
        f.attr.skinLuma = r.skinLuma;
        face = FaceInfoAnalyseV1();
        f.analyse(face);
        float v = r.in;
        r.rule->updateParamByCurve(&v, &face, &config, r.points.data(), static_cast<int>(r.points.size()));
        EXPECT_NEAR(v, r.out, 1e-5);
    }
    float v = 10;
    def()->updateParamByCurve(&v, &face, &config, nullptr, 0);
    // This take covers the lines of the rows above too, so a count of 1 also shows that no row hit
    // the null check. It clears them before the next call, which fails on the number of points
    // instead.
    EXPECT_EQ(logged("pParamValue or faceInfoAnalyse or fbConfigParamPtr is NULL!!!"), 1);
    KeyPonit_t p{0, 0};
    def()->updateParamByCurve(&v, &face, &config, &p, 0);
    EXPECT_EQ(logged("curve need two points or more!"), 1);
    EXPECT_EQ(v, 10);
}

// The blend moves from the young ratio at 40 to the elder ratio at 50. At 49 it is 1.0 + (0.5 -
// 1.0) x 9 / 10 = 0.55, so 40 becomes 22. At 50 the rule no longer applies and the level stays 40.
TEST_F(RuleBench, MiddleAgedBlend) {
    fbv1::FaceBeautyParamSet_t set{};
    // The first index is the human type, 2 and 0 as in the analysis test. The male entries stay 0
    // from the initialiser, which is why a man of 45 ends at 0.
    set.ageGenderRegionAdjustRatio[2][fbv1::kAiFaceRetouchLevel] = 1.0f;  // young female
    set.ageGenderRegionAdjustRatio[0][fbv1::kAiFaceRetouchLevel] = 0.5f;  // elder female
    struct Row {
        int age, gender;
        float out;
    };
    // A level of 40 after the rule, for a face of the row's age and gender (and human type, when given).
    auto blended = [&](const Row& r, int humanType, float level = 40) {
        Face f;
        f.attr.age = r.age;
        f.attr.gender = r.gender;
        face = FaceInfoAnalyseV1();
        f.analyse(face);
        // Has to follow the analysis, which sets the type from the age. It gives a face of 50 the
        // adult type, so the age limit is tested apart from the type.
        if (humanType >= 0) face.setHumanType(static_cast<HumanType_t>(humanType));
        float v = level;
        // The ratio argument has no effect on this rule: 9 would turn 40 into 360, but the result
        // comes from the set alone.
        fbv1::UpdateParamsDecratorByMiddleAgedV1(&gConfig).updateParamByRatio(&v, &face, &config, 9.0f, &set);
        return v;
    };
    for (const Row& r : {Row{45, 30, 30}, Row{40, 30, 40}, Row{49, 30, 40 * 0.55f}, Row{50, 30, 40}, Row{45, 70, 0}}) {
        SCOPED_TRACE(r.age);
        EXPECT_NEAR(blended(r, -1), r.out, 1e-4);
    }
    float zero = 0;
    fbv1::UpdateParamsDecratorByMiddleAgedV1(&gConfig).updateParamByRatio(&zero, &face, &config, 9.0f, &set);
    EXPECT_EQ(zero, 0);
    EXPECT_NEAR(blended(Row{45, 30, 0}, -1, 1.0f), 0.75f, 1e-4);  // only a zero level is skipped
    // Only ages 41 to 49 blend, also for an adult type at 50.
    set.ageGenderRegionAdjustRatio[2][fbv1::kAiFaceRetouchLevel] = 0.8f;
    // With a young ratio of 0.8 the lower end becomes visible: a face of 40 would drop to 32 if it
    // were scaled, but keeps 40. At 41 the ratio is 0.8 + (0.5 - 0.8) x 1 / 10 = 0.77, giving
    // 30.8.
    for (const Row& r : {Row{40, 30, 40}, Row{41, 30, 40 * 0.77f}, Row{50, 30, 40}}) {
        SCOPED_TRACE(r.age);
        EXPECT_NEAR(blended(r, 2), r.out, 1e-4);
    }
}

// ---- feature rules -------------------------------------------------------------------------

TEST(FbV1Features, FeatureRules) {
    using P = fbv1::ParamAdjustV1;
    using Op = void (*)(P&, P::Subset*, float*, FaceInfoAnalyseV1*, P::Cfg*);
    struct Row {
        const char* name;
        Op op;
        int age, gender;
        float yaw, pitch;
        int faceSize, picWidth;  // square face in a picWidth x 2000 picture
        void (*setup)(P::Cfg&);
        float in, out;
    };
    auto none = [](P::Cfg&) {};
    const Op whiten = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustSkinWhiten(r, v, 0, f, c); };
    const Op lip = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustLipPink(r, v, 0, f, c); };
    const Op shadow = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustShadow(r, v, 0, f, c); };
    const Op makeUp = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustMakeUp(r, v, 0, f, c); };
    const Op aiMakeUp = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustAiMakeUp(r, v, 0, f, c); };
    const Op retouch = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustEyeRetouch(r, v, 0, f, c); };
    // The extra argument is the soften level. At 40, a level of 50 comes out as 40 here and as 35
    // from defolds.
    const Op depouch = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustDepouch(r, v, 0, f, c, 40); };
    const Op defolds = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustDefolds(r, v, 0, f, c, 40); };
    const Op soften = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustSoften(r, v, 0, f, c); };
    const Op warp = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustAiFaceWarp(r, v, 0, f, c); };
    const Op enlarge = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustEyeEnlarge(r, v, 0, f, c); };
    const Op neck = [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustNeckSoften(r, v, 0, f, c); };
    // The shadow rows fit two factors. By gender it is (75 - gender) / 50, held within 0 to 1: 49
    // gives 0.52, 60 gives 0.3, so 12 from 40, and 80 gives 0. By yaw it is (35 - yaw) / 35 in
    // whole degrees: 14.9 counts as 14 and gives 0.6, so 24. A big pose takes another 0.6. The
    // halving at age 14 applies to the girl rows and not to the boy's.
    const Row rows[] = {
        {"whiten age 9", whiten, 9, 30, 0, 0, 1000, 4000, none, 40, 0},
        {"whiten age 14", whiten, 14, 30, 0, 0, 1000, 4000, none, 40, 20},
        {"lip pink age 9", lip, 9, 30, 0, 0, 1000, 4000, none, 40, 0},
        {"lip pink age 14", lip, 14, 70, 0, 0, 1000, 4000, none, 40, 20},
        {"shadow age 9", shadow, 9, 30, 0, 0, 1000, 4000, none, 40, 0},
        {"shadow girl 14", shadow, 14, 20, 0, 0, 1000, 4000, none, 40, 20},
        {"shadow girl 14 at gender 49", shadow, 14, 49, 0, 0, 1000, 4000, none, 40, 40 * 0.5f * 0.52f},
        {"shadow boy 14, gender factor only", shadow, 14, 60, 0, 0, 1000, 4000, none, 40, 12},
        {"shadow gender 50", shadow, 30, 50, 0, 0, 1000, 4000, none, 40, 20},
        {"shadow gender 80", shadow, 30, 80, 0, 0, 1000, 4000, none, 40, 0},
        {"shadow yaw 14.9", shadow, 30, 20, 14.9f, 0, 1000, 4000, none, 40, 24},
        {"shadow yaw 14 and a big pose", shadow, 30, 20, 14, 30, 1000, 4000, none, 40, 40 * 0.6f * 0.6f},
        {"shadow yaw 35", shadow, 30, 20, 35, 0, 1000, 4000, none, 40, 0},
        {"make-up gender 50", makeUp, 30, 50, 0, 0, 1000, 4000, none, 40, 20},
        {"make-up girl 14", makeUp, 14, 20, 0, 0, 1000, 4000, none, 40, 20},
        {"AI make-up gender 80", aiMakeUp, 30, 80, 0, 0, 1000, 4000, none, 40, 40},
        {"AI make-up gender 50", aiMakeUp, 30, 50, 0, 0, 1000, 4000, none, 40, 20},
        {"AI make-up age 9", aiMakeUp, 9, 80, 0, 0, 1000, 4000, none, 40, 0},
        {"eye retouch iso 3200", retouch, 30, 30, 0, 0, 1000, 4000, [](P::Cfg& c) { c.iso = 3200; }, 1, 1},
        {"eye retouch iso 3201", retouch, 30, 30, 0, 0, 1000, 4000, [](P::Cfg& c) { c.iso = 3201; }, 1, 0},
        {"eye retouch video", retouch, 30, 30, 0, 0, 1000, 4000, [](P::Cfg& c) { c.isVideoMode = 1; }, 1, 0},
        {"depouch at soften 40", depouch, 30, 30, 0, 0, 1000, 4000, none, 50, 40},
        {"defolds at soften 40", defolds, 30, 30, 0, 0, 1000, 4000, none, 50, 35},
        {"soften small-face ratio 0.4", soften, 30, 30, 0, 0, 250, 3050, none, 40, 10},
        {"soften small-face ratio 0.6", soften, 30, 30, 0, 0, 250, 2950, none, 40, 24},
        {"soften small-face ratio 0.5", soften, 30, 30, 0, 0, 250, 3000, none, 40, 20},
        {"AI face warp age 61", warp, 61, 30, 0, 0, 1000, 4000, none, 40, 0},
        {"AI face warp age 60", warp, 60, 30, 0, 0, 1000, 4000, none, 40, 40},
        {"AI face warp age 9", warp, 9, 30, 0, 0, 1000, 4000, none, 40, 0},
        {"AI face warp age 10", warp, 10, 30, 0, 0, 1000, 4000, none, 40, 40},
        {"enlarge eyes flash rear", enlarge, 30, 30, 0, 0, 1000, 4000, [](P::Cfg& c) { c.isFlashOn = 1; }, 40, 0},
        {"neck soften small face", neck, 30, 30, 0, 0, 140, 4000, none, 40, 0},
        {"neck soften in video", neck, 30, 30, 0, 0, 1000, 4000, [](P::Cfg& c) { c.isVideoMode = 1; }, 40, 40},
    };
    P adjust(&gConfig);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Face f(r.faceSize, r.faceSize);
        f.attr.age = r.age;
        f.attr.gender = r.gender;
        f.attr.skinType = 30;
        f.record.yaw = r.yaw;
        f.record.pitch = r.pitch;
        FaceInfoAnalyseV1 face;
        f.analyse(face, kRegion0, r.picWidth, 2000);
        P::Subset record{};
        record.attrAdjustCurve[0] = {0.9f, 1.2f, 15, 25, 60, 70};
        // The last three thresholds are equal, so whitening uses its four-point form. The faces
        // here have a skin luma of 0, below the first threshold of 65, which leaves the level
        // whole; the 20 at age 14 comes from the age alone.
        record.attrAdjustCurve[1] = {0, 1, 65, 75, 75, 75};
        P::Cfg config{};
        r.setup(config);
        float v = r.in;
        r.op(adjust, &record, &v, &face, &config);
        EXPECT_NEAR(v, r.out, 1e-4);
        float zero = 0;
        r.op(adjust, &record, &zero, &face, &config);
        EXPECT_EQ(zero, 0);
    }
    // The contour is off on a covered eye, mouth or face outline; the unified colour on a covered
    // mouth only.
    struct Cover {
        const char* name;
        int first, count;
        float out, unify;
    };
    for (const Cover& c : {Cover{"no cover", 0, 0, 40, 40}, Cover{"eye", 125, 11, 0, 40}, Cover{"mouth", 194, 8, 0, 0},
                           Cover{"face outline", 0, 9, 0, 40}}) {
        SCOPED_TRACE(c.name);
        Face f;
        // Gender 20 keeps the shadow's gender factor at 1, so an uncovered face gives exactly 40
        // and a lower value can come just from the cover.
        f.attr.gender = 20;
        for (int k = c.first; k < c.first + c.count; ++k) f.record.points[k].flag = 1;
        FaceInfoAnalyseV1 face;
        f.analyse(face);
        P::Cfg config{};
        float v = 40;
        adjust.adjustShadow(nullptr, &v, 0, &face, &config);
        EXPECT_EQ(v, c.out);
        float unify = 40;
        adjust.adjustUnifyColor(nullptr, &unify, 0, &face, &config);
        EXPECT_EQ(unify, c.unify);
    }
}

// Count landmarks from First flagged as occluded.
template <int First, int Count>
void cover(Face& f) {
    // The range is given as template arguments so that cover<125, 11> is an ordinary function that
    // fits the table's function pointer; a lambda capturing the numbers would not convert.
    for (int k = First; k < First + Count; ++k) f.record.points[k].flag = 1;
}

// The features whose rules only switch off: each situation turns off exactly the features that
// list it (face shape is always 2 here, so the face-shape ratios never apply). A female face of
// 30 years, yaw 0 and a skin soften of 90 leave the age, gender, yaw and soften factors at 1.
TEST(FbV1Features, EachSituationSwitchesOffTheFeaturesThatListIt) {
    using P = fbv1::ParamAdjustV1;
    struct Situation {
        char key;
        const char* name;
        void (*face)(Face&);
        void (*config)(P::Cfg&);
        int size = 1000;
    };
    auto noFace = [](Face&) {};
    auto noConfig = [](P::Cfg&) {};
    // The key '-' is in no list, so its row demands 40 from every feature and proves that the base
    // face triggers nothing. The closed eye copies upper lid point 131 over lower lid point 143,
    // so the opening drops from 40 to 0 in that eye while the other stays open. The 140 face is
    // below the small limit in a 4000 wide picture.
    const Situation situations[] = {
        {'-', "nothing", noFace, noConfig},
        {'V', "video without all features", noFace, [](P::Cfg& c) { c.isVideoMode = 1; }},
        {'F', "rear flash", noFace, [](P::Cfg& c) { c.isFlashOn = 1; }},
        {'A', "small face", noFace, noConfig, 140},
        {'C', "closed eye", [](Face& f) { f.record.points[143] = f.record.points[131]; }, noConfig},
        {'P', "big pose", [](Face& f) { f.record.pitch = 30; }, noConfig},
        {'E', "covered eye", cover<125, 11>, noConfig},
        {'M', "covered mouth", cover<194, 8>, noConfig},
        {'O', "covered face outline", cover<0, 9>, noConfig},
        {'N', "covered nose", cover<111, 8>, noConfig},
        {'K', "AI make-up mode", noFace, [](P::Cfg& c) { c.aiMakeUpMode = 1; }},
    };
    using Op = void (*)(P&, P::Subset*, float*, FaceInfoAnalyseV1*, P::Cfg*);
// Fits the rules that share one signature, with face index 0. Depouch and defolds also take a
// soften level, so they are written out with 90, at which a level of 40 is not lowered.
#define FB_OP(name) [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.name(r, v, 0, f, c); }
    struct Feature {
        const char* name;
        Op op;
        const char* off;  // the situations that switch it off
    };
    // Similar features differ on purpose-sized details: a covered eye stops eye enlarging and
    // whitening but not the pupil and sharpening rules, AI make-up ignores the mode that stops
    // make-up and lips pink, and defolds reacts to video alone.
    const Feature features[] = {
        {"neck soften", FB_OP(adjustNeckSoften), "PA"},
        {"small face", FB_OP(adjustSmallFace), "VPA"},
        {"slim face", FB_OP(adjustSlimFace), "VPA"},
        {"drag chin", FB_OP(adjustDragChin), "VPA"},
        {"enlarge eyes", FB_OP(adjustEyeEnlarge), "VFACPE"},
        {"eye whiten", FB_OP(adjustEyeBright), "VFACPE"},
        {"pupil bright", FB_OP(adjustPupilBright), "VFACP"},
        {"pupil contrast", FB_OP(adjustPupilContrast), "VFACP"},
        {"eye sharpening", FB_OP(adjustEyeSharpen), "VFACP"},
        {"eye sharpen own", FB_OP(adjustEyeSharpenOwn), "VFACP"},
        {"shadow", FB_OP(adjustShadow), "VAEMO"},
        {"make-up", FB_OP(adjustMakeUp), "VKPAMOE"},
        {"lips pink", FB_OP(adjustLipPink), "VKPAM"},
        {"eye brown", FB_OP(adjustEyeBrown), "VPAE"},
        {"deblemish", FB_OP(adjustDeblemish), "VA"},
        {"eye retouch", FB_OP(adjustEyeRetouch), "VA"},
        {"depouch", [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustDepouch(r, v, 0, f, c, 90); },
         "VAPEN"},
        {"defolds", [](P& a, P::Subset* r, float* v, FaceInfoAnalyseV1* f, P::Cfg* c) { a.adjustDefolds(r, v, 0, f, c, 90); },
         "V"},
        {"AI make-up", FB_OP(adjustAiMakeUp), "VPA"},
        {"AI face warp", FB_OP(adjustAiFaceWarp), "VPA"},
        {"unify colour", FB_OP(adjustUnifyColor), "M"},
    };
#undef FB_OP
    P adjust(&gConfig);
    for (const Situation& s : situations) {
        Face f(s.size, s.size);
        f.attr.gender = 20;
        s.face(f);
        FaceInfoAnalyseV1 face;
        f.analyse(face);
        for (const Feature& feature : features) {
            SCOPED_TRACE(std::string(feature.name) + ", " + s.name);
            P::Subset record{};
            P::Cfg config{};
            s.config(config);
            float v = 40;
            feature.op(adjust, &record, &v, &face, &config);
            // A key of 0 would match every list, since strchr also finds the terminator, so keys
            // must be real characters. The compare is exact because a feature either keeps its 40
            // or is set to 0.
            EXPECT_EQ(v, std::strchr(feature.off, s.key) != nullptr ? 0.0f : 40.0f);
        }
    }
}

// Whitening by skin luma: six points when the curve's last three thresholds are not all equal,
// four when they are.
TEST(FbV1Features, WhitenCurveByItsThresholds) {
    struct Row {
        FbAttrAdjustCurve curve;
        int luma;
        float out;
    };
    // With v = 40 the first row gives 40 x (85 - 80) / (85 - 75) = 20 and the third 40 x (75 - 70)
    // / (75 - 65) = 20. In the last, luma 90 is past the falling part, so the curve's minimum
    // holds: 0.5 x 40 = 20.
    const Row rows[] = {
        {{0, 1, 65, 75, 75, 85}, 80, 20},  // (75, v) to (85, 0)
        {{0, 1, 65, 75, 85, 85}, 80, 40},  // (75, v) to (85, v)
        {{0, 1, 65, 75, 75, 75}, 70, 20},  // (65, v) to (75, 0)
        {{0.5f, 1, 65, 75, 80, 85}, 90, 20},  // flat min v from T4 to 100
    };
    fbv1::ParamAdjustV1 adjust(&gConfig);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.curve.paramT4);
        Face f;
        f.attr.skinLuma = r.luma;
        FaceInfoAnalyseV1 face;
        f.analyse(face);
        // The expected values hold just if the analysis hands the luma through unchanged on a
        // first frame, so the row stops here otherwise.
        ASSERT_EQ(face.getFaceSkinLuma(), r.luma);
        fbv1::ParamAdjustV1::Subset record{};
        record.attrAdjustCurve[1] = r.curve;
        fbv1::ParamAdjustV1::Cfg config{};
        float v = 40;
        adjust.adjustSkinWhiten(&record, &v, 0, &face, &config);
        EXPECT_NEAR(v, r.out, 1e-4);
    }
}

TEST(FbV1Features, LipSaturationAndMissingFaces) {
    fbv1::ParamAdjustV1 adjust(&gConfig);
    Face f;
    FaceInfoAnalyseV1 face;
    f.analyse(face);
    struct Row {
        int version, saturation;
        float out;
    };
    // The boost needs version 12 and a positive saturation. Both boosted cases fit 1.2 - 0.003 x
    // saturation: 50 gives 1.05, so 42, and the 10 below gives 1.17. At 70 that factor would be
    // 0.99, yet the level stays 40, so the rule does not lower it.
    for (const Row& r : {Row{11, 50, 40}, Row{12, 50, 42}, Row{12, 70, 40}, Row{12, 0, 40}, Row{12, -20, 40}}) {
        SCOPED_TRACE(testing::Message() << r.version << " " << r.saturation);
        fbv1::FaceBeautyConfigParam_t config{};
        config.fbVersionID = r.version;
        config.lip_HSV[0][1] = r.saturation;
        float v = 40;
        adjust.adjustLipPink(nullptr, &v, 0, &face, &config);
        EXPECT_NEAR(v, r.out, 1e-4);
    }
    {
        fbv1::FaceBeautyConfigParam_t config{};
        config.fbVersionID = 12;
        config.lip_HSV[0][1] = 10;
        float v = 100;  // 117 before the clamp
        adjust.adjustLipPink(nullptr, &v, 0, &face, &config);
        EXPECT_EQ(v, 100);
    }
    LogCapture log;
    fbv1::FaceBeautyConfigParam_t config{};
    fbv1::FaceBeautyParamSet_t set{};
    float v = 40;
    // With no analysis to read, both rules keep the level and log one line each, which makes the
    // two counted at the end.
    adjust.adjustAiFaceWarp(nullptr, &v, 0, nullptr, &config);
    adjust.adjustAiFaceRetouch(nullptr, &v, 0, nullptr, &config, &set);
    EXPECT_EQ(v, 40);
    EXPECT_EQ(fbtest::countLogged(log.take(), "faceInfoResult is NULL!!!"), 2);
}

// AI shadow, retouch and de-shine scale the level of the indexed face by the middle-aged blend of
// the set: a female adult of 45 between a young ratio 1.0 and an elder ratio 0.5 keeps
// 1.0 + (0.5 - 1.0) x 5 / 10 = 0.75 of it; the face of 30 before her keeps all of it.
TEST(FbV1Features, AiShadowRetouchAndDeShineBlendTheMiddleAgedRatios) {
    using P = fbv1::ParamAdjustV1;
    using Op = void (*)(P&, float*, int, FaceInfoAnalyseV1*, P::Cfg*, fbv1::FaceBeautyParamSet_t*);
    struct Row {
        const char* name;
        Op op;
    };
    const Row rows[] = {
        {"shadow", [](P& a, float* v, int i, FaceInfoAnalyseV1* f, P::Cfg* c, fbv1::FaceBeautyParamSet_t* s) {
             a.adjustAiFaceShadow(nullptr, v, i, f, c, s);
         }},
        {"retouch", [](P& a, float* v, int i, FaceInfoAnalyseV1* f, P::Cfg* c, fbv1::FaceBeautyParamSet_t* s) {
             a.adjustAiFaceRetouch(nullptr, v, i, f, c, s);
         }},
        {"de-shine", [](P& a, float* v, int i, FaceInfoAnalyseV1* f, P::Cfg* c, fbv1::FaceBeautyParamSet_t* s) {
             a.adjustAiDeFacialShine(nullptr, v, i, f, c, s);
         }},
    };
    // Only the retouch entries are filled and the rest are 0, so the shadow and de-shine rows can
    // reach 40 and 30 just by reading those same entries.
    fbv1::FaceBeautyParamSet_t set{};
    set.ageGenderRegionAdjustRatio[2][fbv1::kAiFaceRetouchLevel] = 1.0f;  // young female
    set.ageGenderRegionAdjustRatio[0][fbv1::kAiFaceRetouchLevel] = 0.5f;  // elder female
    FaceInfoAnalyseV1 faces[2];
    for (int i = 0; i < 2; ++i) {
        Face f;
        f.attr.age = i == 0 ? 30 : 45;
        f.analyse(faces[i]);
    }
    P adjust(&gConfig);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        P::Cfg config{};
        float young = 40, middle = 40, zero = 0;
        // The whole array is passed with an index and the rule picks the face itself, so the
        // pointer must be to the first face: a pointer to the second with index 1 would read past
        // the array.
        r.op(adjust, &young, 0, faces, &config, &set);
        r.op(adjust, &middle, 1, faces, &config, &set);
        r.op(adjust, &zero, 1, faces, &config, &set);
        EXPECT_FLOAT_EQ(young, 40);
        EXPECT_FLOAT_EQ(middle, 30);
        EXPECT_EQ(zero, 0);
    }
}

TEST(FbV1Features, RulesAreTrackedAndReleased) {
    const int64_t before = DIZMemTrace::nativeMemTotal();
    {
        fbv1::ParamAdjustV1 adjust(&gConfig);
        // Without this check, rules that were not tracked at all would also pass the equality
        // after the scope.
        EXPECT_GT(DIZMemTrace::nativeMemTotal(), before);
    }
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), before);
}

}  // namespace
