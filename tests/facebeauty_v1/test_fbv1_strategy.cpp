// The all-feature strategy: the no-face path, beauty switched off, colour-temperature whitening,
// the group-photo filter, the set choice, and the other-application soften and whiten mapping.
#include <cstring>

#include "LogCapture.h"
#include "LogMasks.h"
#include "facebeauty/v1/AiFaceBeauty/ParamStrategyV1.h"
#include "fb_fixture.h"
#include "fbv1_face.h"
#include "fbv1_fixture.h"

namespace {

using fbv1::FaceBeautyParam_t;
using fbv1::FaceInfoAnalyseV1;
using fbv1test::Face;
using fbv1test::gConfig;

// A container whose working records change nothing (scales and ratios 1, identity mapping) over
// the set's base levels.
struct StrategyBench : ::testing::Test {
    fbv1::FaceBeautyParamV1 param{&gConfig};
    fbv1::AllFeatureParamStrateryV1 strategy{&gConfig};
    // Value initialisation zeroes the configuration, so group photo, flash and video mode start
    // off and snapshot mode 0 takes the classic set. SetUp does not reset it: a flag set in a test
    // stays until that test changes it.
    fbv1::FaceBeautyConfigParam_t config{};
    FaceInfoAnalyseV1 faces[4];
    LogCapture log;

    void SetUp() override {
        param.beautyEnabled = 1;
        // The records past the analysed face count are filled too, with levels of 30, so an output
        // written for a face past the count would show up as non-zero.
        for (int i = 0; i < fbv1::kMaxFaces; ++i) {
            fbv1::FaceBeautyParamSubset_t& r = param.mSubsets[i];
            float* l = r.levels.levels();
            for (int k = 0; k < fbv1::kLevels; ++k) l[k] = 30;
            for (int k = 0; k < fbv1::kFileLevels; ++k)
                r.inputFbParamScale[k] = r.raceAdjustRatio[k] = r.ageGenderRegionAdjustRatio[k] =
                    r.countryRegionRatio[k] = 1;
            for (int k = 0; k < fbv1::kLevels; ++k) {
                // Entries 0 and 1 are the x and y of the first curve point, entries 2 and 3 those
                // of the second. With (30, 30) and (100, 100) the curve is the identity, and a
                // test bends it by moving one coordinate.
                r.inputMappingCurve[0].levels()[k] = r.inputMappingCurve[1].levels()[k] = 30;
                r.inputMappingCurve[2].levels()[k] = r.inputMappingCurve[3].levels()[k] = 100;
            }
            r.attrAdjustCurve[0] = {0.9f, 1.2f, 15, 25, 60, 70};
            r.attrAdjustCurve[1] = {0, 1, 65, 75, 75, 75};
            // The ratios are reached as consecutive floats counted from iso. The loop starts at 1
            // because iso itself is not a ratio, so the fields after it must stay floats in one
            // unbroken run.
            float* iso = &r.isoAdjustRatio.iso;
            for (int k = 1; k < 15; ++k) iso[k] = 1;
        }
        // The strategy also reads a ratio from the chosen set, not just from the face's record.
        // Row 2 of the classic set is made neutral here; the original set is left as constructed.
        for (int k = 0; k < fbv1::kFileLevels; ++k) param.mClassicSet->ageGenderRegionAdjustRatio[2][k] = 1;
    }
    // n faces of the given sizes and gender scores in a 4000 x 3000 picture.
    void analyse(int n, const int* sizes = nullptr, const int* genders = nullptr) {
        // All four analyses are rebuilt, so nothing carries over from an earlier call. The count
        // goes into the unused ones as well, which is how analyse(0) still gives faces[0] a count
        // of 0.
        for (int i = 0; i < 4; ++i) {
            faces[i] = FaceInfoAnalyseV1();
            faces[i].setFaceNum(n);
            if (i >= n) continue;
            // The default of 1000 x 1000 is about 0.083 of the picture, well above both
            // group-photo limits. Given sizes yield a face 20 higher than wide, so 300 means 300 x
            // 320.
            Face f(sizes != nullptr ? sizes[i] : 1000, sizes != nullptr ? sizes[i] + 20 : 1000);
            f.attr.gender = genders != nullptr ? genders[i] : 30;
            f.attr.skinType = 30;
            f.analyse(faces[i]);
        }
    }
    // This is a reference into the container, so the next update changes what it shows. A test
    // that compares two runs has to copy the value first.
    const FaceBeautyParam_t& out(int i) const { return param.mFaceParams[i]; }
};

TEST_F(StrategyBench, NoFaceAdjustsFourLevelsFromRecordZero) {
    analyse(0);
    // Halving the scale of the whole file range shows which levels the no-face path touches: four
    // fall from 30 to 15, while deblemish keeps its 30.
    for (int k = 0; k < fbv1::kFileLevels; ++k) param.mSubsets[0].inputFbParamScale[k] = 0.5f;
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinSoften, 15);
    EXPECT_EQ(out(0).skinWhiten, 15);
    EXPECT_EQ(out(0).softenSharpen, 15);
    EXPECT_EQ(out(0).unifyColor, 15);
    EXPECT_EQ(out(0).deblemish, 30);
    EXPECT_EQ(out(0).neckSoften, 30);
    EXPECT_EQ(out(1).skinSoften, 0);

    // Without a face, switching beauty off clears the adjusted levels but leaves deblemish at 30,
    // unlike the path with faces, where deblemish goes to 0.
    param.beautyEnabled = 0;
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinSoften, 0);
    EXPECT_EQ(out(0).unifyColor, 0);
    EXPECT_EQ(out(0).deblemish, 30);
    // The ISO ratio of a level and the ISO point factors of the soften curve.
    SetUp();
    analyse(0);
    param.mSubsets[0].isoAdjustRatio.skinWhitenRatio = 0.5f;
    // The factor moves the x of the curve's first point from 30 to 60 while y stays 30, so a
    // soften level of 30 maps to 30 x 30 / 60 = 15.
    param.mSubsets[0].isoAdjustRatio.softenPoint1X = 2;
    strategy.updateParameters(&param, faces, &config);
    EXPECT_FLOAT_EQ(out(0).skinWhiten, 15);
    EXPECT_FLOAT_EQ(out(0).skinSoften, 15);  // through (60, 30)
}

// Each entry of a face's working record reaches its output level: the ISO ratios, the soften
// curve's ISO point factors, and the chain of scale, mapping curve, region, race and age-gender.
TEST_F(StrategyBench, EachWorkingRecordEntryShapesItsLevel) {
    // These are positions in the array that levels() returns. Being constexpr, they can be used in
    // the lambdas below without a capture, which keeps those convertible to plain function
    // pointers.
    constexpr int kUnify = 26, kSoften = 7;
    struct Row {
        const char* what;
        void (*set)(fbv1::FaceBeautyParamSubset_t&);
        int level;
        float want;
    };
    // Each row disturbs one entry while the rest stay neutral, so a result of 15 from a base of 30
    // can come from that entry alone. An entry the strategy ignored would leave 30.
    const Row rows[] = {
        {"scale", [](fbv1::FaceBeautyParamSubset_t& r) { r.inputFbParamScale[kUnify] = 0.5f; }, kUnify, 15},
        {"mapping curve through (60, 30)",
         [](fbv1::FaceBeautyParamSubset_t& r) { r.inputMappingCurve[0].levels()[kUnify] = 60; }, kUnify, 15},
        {"region", [](fbv1::FaceBeautyParamSubset_t& r) { r.countryRegionRatio[kUnify] = 0.5f; }, kUnify, 15},
        {"race", [](fbv1::FaceBeautyParamSubset_t& r) { r.raceAdjustRatio[kUnify] = 0.5f; }, kUnify, 15},
        {"age and gender", [](fbv1::FaceBeautyParamSubset_t& r) { r.ageGenderRegionAdjustRatio[kUnify] = 0.5f; },
         kUnify, 15},
        {"ISO ratio", [](fbv1::FaceBeautyParamSubset_t& r) { r.isoAdjustRatio.skinWhitenRatio = 0.5f; }, 8, 15},
        {"ISO point factor of the soften curve",
         [](fbv1::FaceBeautyParamSubset_t& r) { r.isoAdjustRatio.softenPoint1X = 2; }, kSoften, 15},
    };
    for (const Row& r : rows) {
        // The previous row's change must be undone first, or two halvings on the same level would
        // multiply to 7.5.
        SetUp();
        analyse(1);
        r.set(param.mSubsets[0]);
        strategy.updateParameters(&param, faces, &config);
        EXPECT_FLOAT_EQ(out(0).levels()[r.level], r.want) << r.what;
        EXPECT_EQ(out(1).levels()[r.level], 0.0f) << "the face after the count is not written: " << r.what;
    }
}

TEST_F(StrategyBench, BeautyOffKeepsOnlyAiMakeUpAndEyeRetouch) {
    analyse(2);
    param.beautyEnabled = 0;
    strategy.updateParameters(&param, faces, &config);
    for (int i = 0; i < 2; ++i) {
        const float* l = out(i).levels();
        // Index 27 is skipped because that level survives. The other surviving level lies outside
        // this range, so it needs no exception here.
        for (int k = 0; k < fbv1::kFileLevels; ++k)
            if (k != 27) EXPECT_EQ(l[k], 0) << i << " level " << k;
        // This 27 is a level, 30 x 0.9, and has nothing to do with the index 27 skipped in the
        // loop.
        EXPECT_EQ(out(i).aiMakeup, 27);  // the gender factor at 30
        EXPECT_EQ(out(i).eyeRetouch, 30);
    }
}

TEST_F(StrategyBench, ColourTemperatureWhitening) {
    struct Row {
        int gender, colourTemperature;
        float whiten;
    };
    // The packed value is 20305000: reduce 2, high reduce 3, threshold 5000. The threshold takes
    // the low five digits, the high reduce the two above them, and the reduce what remains.
    config.skinwhiten_colortemperature_flag = {1, 2 * 10000000 + 3 * 100000 + 5000};
    // Below the threshold just the first reduce applies, 30 - 2 = 28. From 5000 on both do, 30 - 2
    // - 3 = 25. Gender 49 is still reduced, while 50 keeps the full 30.
    for (const Row& r : {Row{30, 4999, 28}, Row{30, 5000, 25}, Row{49, 6000, 25}, Row{50, 6000, 30}}) {
        SCOPED_TRACE(testing::Message() << r.gender << " " << r.colourTemperature);
        const int genders[1] = {r.gender};
        analyse(1, nullptr, genders);
        config.colorTemperature = r.colourTemperature;
        strategy.updateParameters(&param, faces, &config);
        EXPECT_EQ(out(0).skinWhiten, r.whiten);
    }
    // Every digit group of the packed value: reduce 1, high reduce 23, threshold 45678; a value of
    // exactly 10000000 is a reduce of 1 with no high reduce.
    config.skinwhiten_colortemperature_flag = {1, 12345678};
    // One degree below the threshold gives 30 - 1 = 29; at the threshold it is 30 - 1 - 23 = 6.
    for (const Row& r : {Row{30, 45677, 29}, Row{30, 45678, 6}}) {
        SCOPED_TRACE(r.colourTemperature);
        const int genders[1] = {r.gender};
        analyse(1, nullptr, genders);
        config.colorTemperature = r.colourTemperature;
        strategy.updateParameters(&param, faces, &config);
        EXPECT_EQ(out(0).skinWhiten, r.whiten);
    }
    // High reduce and threshold both decode to 0, so 5000 lies above the threshold but takes off
    // nothing more: 30 - 1 - 0 = 29.
    config.skinwhiten_colortemperature_flag = {1, 10000000};
    analyse(1);
    config.colorTemperature = 5000;
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinWhiten, 29);
}

TEST_F(StrategyBench, GroupPhotoDropsSmallFaces) {
    // Shares of 12e6: 300 x 320 = 0.008, 200 x 220 = 0.0037, 480 x 500 = 0.02.
    const int sizes[4] = {300, 300, 200, 480};
    const int genders[4] = {70, 30, 70, 70};
    analyse(4, sizes, genders);
    strategy.updateParameters(&param, faces, &config);
    // The run without the group-photo flag is the reference. It is copied because the second run
    // overwrites the same output records.
    FaceBeautyParam_t alone[4];
    for (int i = 0; i < 4; ++i) alone[i] = out(i);
    config.isGroupPhoto = 1;
    strategy.updateParameters(&param, faces, &config);
    // The limit depends on gender: 0.01 for male and 0.005 for female faces. The first two faces
    // have the same share of 0.008, yet the male one is dropped and the female one kept.
    const bool dropped[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < fbv1::kLevels; ++k) {
            // A dropped face is not cleared completely: levels 7 (skin soften), 35 (AI face
            // retouch) and 37 keep the values they had without the filter.
            const bool kept = !dropped[i] || k == 7 || k == 35 || k == 37;
            EXPECT_EQ(out(i).levels()[k], kept ? alone[i].levels()[k] : 0.0f) << "level " << k;
        }
    }
    EXPECT_EQ(fbtest::countLogged(log.take(), "3-th, isGroupPhoto 1, gender 70, facePercentage 0.0200"), 1);
    // A share of exactly 0.01 (300 x 400) still drops a male face.
    faces[0] = FaceInfoAnalyseV1();
    faces[0].setFaceNum(1);
    // 300 x 400 = 120000, and 120000 / 12000000 is exactly 0.01, so the limit itself counts as
    // small.
    Face edge(300, 400);
    edge.attr.gender = 70;
    edge.attr.skinType = 30;
    edge.analyse(faces[0]);
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinWhiten, 0.0f);
    EXPECT_NE(out(0).skinSoften, 0.0f);
    // A share of exactly 0.005 (200 x 300) drops a female face too.
    faces[0] = FaceInfoAnalyseV1();
    faces[0].setFaceNum(1);
    Face female(200, 300);
    female.attr.gender = 30;
    female.attr.skinType = 30;
    female.analyse(faces[0]);
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinWhiten, 0.0f);
    EXPECT_NE(out(0).skinSoften, 0.0f);
    // Gender 50 counts as male (0.008 dropped), 49 as female (0.0037 dropped, 0.008 kept).
    const int edgeSizes[3] = {300, 200, 300};
    const int edgeGenders[3] = {50, 49, 49};
    analyse(3, edgeSizes, edgeGenders);
    strategy.updateParameters(&param, faces, &config);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out(i).skinWhiten, 0.0f) << i;
        EXPECT_NE(out(i).skinSoften, 0.0f) << i;
    }
    EXPECT_NE(out(2).skinWhiten, 0.0f);
}

TEST_F(StrategyBench, NeckSoftenStartsFromTheFacesSkinSoften) {
    analyse(1);
    // The face count is the first analysis's; the one after it is not read.
    faces[1].setFaceNum(0);
    // The neck's own base is set apart from the skin soften's 30. A result of 30 then proves that
    // the 10 was replaced and not scaled.
    param.mSubsets[0].levels.neckSoften = 10;
    log.take();
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(fbtest::countLogged(log.take(), "]: faceNum:1"), 1);
    EXPECT_EQ(out(0).neckSoften, 30);
}

// Each eye feature goes through its own adjuster: a rear flash switches them off, face by face.
TEST_F(StrategyBench, RearFlashSwitchesTheEyeFeaturesOff) {
    analyse(2);
    // This run with the flash off shows that the three levels are 30 beforehand, so the zeros
    // further down come from the flash.
    strategy.updateParameters(&param, faces, &config);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out(i).enlargeEyes, 30) << i;
        EXPECT_EQ(out(i).eyeWhiten, 30) << i;
        EXPECT_EQ(out(i).pupilBright, 30) << i;
    }
    config.isFlashOn = 1;
    strategy.updateParameters(&param, faces, &config);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out(i).enlargeEyes, 0) << i;
        EXPECT_EQ(out(i).eyeWhiten, 0) << i;
        EXPECT_EQ(out(i).pupilBright, 0) << i;
    }
}

// In video mode the face-shape features, and every other feature with a video step, go to 0; the
// neck soften has no video step and keeps its level.
TEST_F(StrategyBench, VideoModeSwitchesTheFaceShapeOff) {
    analyse(2);
    config.isVideoMode = 1;
    strategy.updateParameters(&param, faces, &config);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out(i).smallFace, 0) << i;
        EXPECT_EQ(out(i).slimFace, 0) << i;
        EXPECT_EQ(out(i).neckSoften, 30) << i;
        // Every other feature with a video step.
        for (float FaceBeautyParam_t::*level :
             {&FaceBeautyParam_t::dragChin, &FaceBeautyParam_t::pupilContrast, &FaceBeautyParam_t::eyeSharpening,
              &FaceBeautyParam_t::eyeSharpenOwn, &FaceBeautyParam_t::shadow, &FaceBeautyParam_t::makeUp,
              &FaceBeautyParam_t::lipsPink, &FaceBeautyParam_t::eyeBrown, &FaceBeautyParam_t::deblemish,
              &FaceBeautyParam_t::eyeRetouch, &FaceBeautyParam_t::depouch, &FaceBeautyParam_t::defolds,
              &FaceBeautyParam_t::aiFaceWarp})
            EXPECT_EQ(out(i).*level, 0) << i;
    }
    // A nine-year-old face gets no skin whitening and no AI face warp.
    config.isVideoMode = 0;
    Face child;
    child.attr.age = 9;
    faces[0] = FaceInfoAnalyseV1();
    child.analyse(faces[0]);
    // The count has to be set again because the analysis was just rebuilt. With a count of 1 the
    // second face from the earlier call is left out of this update.
    faces[0].setFaceNum(1);
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(out(0).skinWhiten, 0);
    EXPECT_EQ(out(0).aiFaceWarp, 0);
    // A non-zero deblemish shows that the zeros above come from the age and that the effect of
    // video mode ended with its flag.
    EXPECT_NE(out(0).deblemish, 0);
}

TEST_F(StrategyBench, SetChoiceAndRefusals) {
    analyse(1);
    config.snapParamMode = 2;
    param.mOriginalSet->ageGenderRegionAdjustRatio[2][35] = 0.5f;  // young female's AI retouch
    Face f;
    f.attr.age = 45;
    f.analyse(faces[0]);
    faces[0].setFaceNum(1);
    strategy.updateParameters(&param, faces, &config);
    // Age 45 lies halfway in the blend from the young row's 0.5 down to 0, giving a ratio of 0.25
    // and a level of 7.5.
    EXPECT_NEAR(out(0).aiFaceRetouch, 30 * (0.5f + (0 - 0.5f) * 0.5f), 1e-4);
    config.snapParamMode = 1;
    strategy.updateParameters(&param, faces, &config);
    // Mode 1 reads the classic set, whose row 2 was set to 1 in SetUp. The same halfway blend
    // gives 0.5, so the level is 15; the differing results tell the two sets apart.
    EXPECT_NEAR(out(0).aiFaceRetouch, 30 * (1.0f - 0.5f), 1e-4);
    log.take();
    const FaceBeautyParam_t before = out(0);
    // The input is changed so that a recalculation would alter the output. Without this, equal
    // bytes after the refused mode would prove nothing.
    param.mSubsets[0].levels.skinSoften = 99;
    config.snapParamMode = 3;
    strategy.updateParameters(&param, faces, &config);
    EXPECT_EQ(std::memcmp(&before, &out(0), sizeof before), 0);
    strategy.updateParameters(nullptr, faces, &config);
    const auto lines = log.take();
    EXPECT_EQ(fbtest::countLogged(lines, "Double mode beauty snap Param error!!!"), 1);
    EXPECT_EQ(fbtest::countLogged(lines, "Param is NULL!!!"), 1);
}

// The set each snapshot mode takes, named at debug level.
TEST_F(StrategyBench, SnapSetByMode) {
    struct Row {
        int mode;
        const char* line;
        bool original;
    };
    const configParam_t debug{"fbtest", 3, 0};
    // Modes 0 and 1 return the same set and differ just in the line they log, so the text has to
    // be checked as well as the pointer.
    for (const Row& r : {Row{0, "Use default Snap Prarm", false}, Row{1, "Use classic Snap Prarm", false},
                         Row{2, "Use original Snap Prarm", true}}) {
        log.take();
        EXPECT_EQ(fbv1::chooseSnapSet(&param, r.mode, debug), r.original ? param.mOriginalSet : param.mClassicSet);
        size_t said = 0;
        for (const LogLine& l : log.take()) {
            const std::string tail = std::string("]: ") + r.line;
            // The comparison is anchored at the end of the line, so the prefix does not matter.
            // The size test must come first: the subtraction is unsigned and would wrap on a line
            // shorter than the tail.
            said += l.text.size() > tail.size() && l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
        }
        EXPECT_EQ(said, 1u) << r.line;
    }
}

TEST(FbV1Strategy, CurveAndOtherApplicationLevels) {
    LogMasksOn masks;
    LogCapture log;
    struct Row {
        float in, out;
        const char* line;  // null: the level is not mapped
    };
    KeyPonit_t curve[3] = {{0, 0}, {30, 40}, {100, 70}};
    // On the second piece 65 gives 40 + 35 x 30 / 70 = 55. An input of 65.9 gives the same 55, so
    // the fraction is cut off before mapping. Zero and values beyond the last point stay as they
    // are and log nothing.
    for (const Row& r : {Row{30, 40, "mapping curve input adjust: 40.000000"},
                         Row{65, 55, "mapping curve input adjust: 55.000000"},
                         Row{65.9f, 55, "mapping curve input adjust: 55.000000"},
                         Row{100, 70, "mapping curve input adjust: 70.000000"}, Row{120, 120, nullptr},
                         Row{0, 0, nullptr}}) {
        float v = r.in;
        log.take();
        fbv1::updateParamByCurveV1(&v, curve, 3);
        EXPECT_NEAR(v, r.out, 1e-4) << r.in;
        const std::vector<LogLine> lines = log.take();
        if (r.line != nullptr)
            EXPECT_EQ(fbv1test::exactLines(lines, r.line), 1u) << r.in;
        else
            EXPECT_EQ(fbtest::countLogged(lines, "mapping curve"), 0) << r.in;
    }
    // Two points are enough; a second point with y 0 maps nothing.
    KeyPonit_t two[2] = {{0, 0}, {50, 25}};
    float half = 20;
    fbv1::updateParamByCurveV1(&half, two, 2);
    EXPECT_NEAR(half, 10, 1e-4);
    // The 50 lies on the piece after the flat point, yet it is not mapped either: a second point
    // with y 0 turns the whole curve off.
    KeyPonit_t flat[3] = {{0, 0}, {30, 0}, {100, 70}};
    float kept = 50;
    fbv1::updateParamByCurveV1(&kept, flat, 3);
    EXPECT_EQ(kept, 50);
    KeyPonit_t identity[3] = {{0, 0}, {30, 30}, {100, 100}};
    float v = 50;
    log.take();
    fbv1::updateParamByCurveV1(&v, identity, 3);
    EXPECT_EQ(fbtest::countLogged(log.take(), "mapping curve"), 0) << "the identity is left alone";
    // The found point's x equal to the one before it leaves the level; the point after it is not read.
    KeyPonit_t step[3] = {{20, 0}, {20, 40}, {100, 70}};
    // The point found for 15 is (20, 40), and the one before it has the same x, so the piece has
    // no width to interpolate over. The level keeps its value.
    float below = 15;
    fbv1::updateParamByCurveV1(&below, step, 3);
    EXPECT_EQ(below, 15);
    // An input of 30 stops at the first point whose x reaches it, (30, 40). The next point shares
    // that x but is not used, so the result is 40 and not 70.
    KeyPonit_t steep[3] = {{0, 0}, {30, 40}, {30, 70}};
    float at = 30;
    fbv1::updateParamByCurveV1(&at, steep, 3);
    EXPECT_NEAR(at, 40, 1e-4);
    log.take();
    fbv1::updateParamByCurveV1(&v, curve, 1);
    EXPECT_EQ(fbv1test::matchingLines(log.take(), "\\[ERROR\\]\\[ .* \\] .+: [0-9]+  [A-Za-z0-9_]+\\(\\)  "
                                                  "curve need two points or more!"),
              1u);
    fbv1::updateParamByCurveV1(nullptr, curve, 3);
    EXPECT_EQ(v, 50);
    // A container without a configuration holds no blocks.
    {
        fbv1::FaceBeautyParamV1 bare(nullptr);
        EXPECT_EQ(bare.mClassicSet, nullptr);
        EXPECT_EQ(fbv1test::matchingLines(log.take(), "\\[ERROR\\]\\[ .* \\] .+: [0-9]+  [A-Za-z0-9_]+\\(\\)  "
                                                      "configParam is NULL!!!"),
                  1u);
    }

    fbv1::FaceBeautyParamV1 param(&gConfig);
    FaceBeautyParamSet3rd& s = *param.mSet3rd;
    for (int k : {kFb3rdSkinSoften, kFb3rdSkinWhiten}) {
        // The two stored points repeat the curve used above, (30, 40) and (100, 70), with the
        // origin implied as the start.
        s.inputMappingCurve[0][k] = 30;
        s.inputMappingCurve[1][k] = 40;
        s.inputMappingCurve[2][k] = 100;
        s.inputMappingCurve[3][k] = 70;
        s.inputFbParamScale[k] = 1;
        s.GenderAdjustRatio[0][k] = 0.5f;
        // Row 1 holds a deliberately large ratio. Reading it in place of row 0 would make the
        // results 18 times too big.
        s.GenderAdjustRatio[1][k] = 9;
        s.countryRegionRatio[0][k] = 1;
        s.countryRegionRatio[2][k] = 0.5f;
    }
    param.countryRegion = 2;
    FaceBeautyParam_t values{};
    values.skinSoften = 30;
    values.skinWhiten = 65;
    fbv1::updateParameters3rd(&param, &values);
    EXPECT_NEAR(values.skinSoften, 40 * 0.5f * 0.5f, 1e-4);
    // The curve turns 65 into 55, then the gender ratio and the ratio of region 2 halve it twice,
    // giving 13.75.
    EXPECT_NEAR(values.skinWhiten, 55 * 0.5f * 0.5f, 1e-4);
    // A region outside 0 to 2 takes row 0; 15 lies on the curve's first piece, from (0, 0).
    param.countryRegion = 7;
    // The update works in place, so the level is set anew before the second call. The curve gives
    // 15 x 40 / 30 = 20, and row 0 has a region ratio of 1, which leaves just the gender's 0.5.
    values.skinSoften = 15;
    fbv1::updateParameters3rd(&param, &values);
    EXPECT_NEAR(values.skinSoften, 20 * 0.5f, 1e-4);
}

}  // namespace
