// The reference path's per-feature adjusters and its parameter holder: skin soften with the
// face-dr state and the soften curve, skin whiten, the shadow and make-up pose and gender steps,
// lips, depouch and defolds, pupil smoothing, the skin look-up-table vote, and the holder's buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facebeauty/ref/ParamAdjust/FaceBeautyParamRef.h"
#include "facebeauty/ref/ParamAdjust/ParamAdjustRef.h"

namespace {

using fbref::FaceBeautyConfigParam_t;
using fbref::FaceBeautyParamSubset_t;

const configParam_t kAdjustConfig{"facebeauty_debug", 2, 0};
const configParam_t kVerboseConfig{"fb_ref_adjust", 4, 0};  // level-4 lines under their own tag

using Adjuster = void (ParamAdjustRef::*)(FaceBeautyParamSubset_t*, float*, int, FaceInfoAnalyseRef*,
                                          FaceBeautyConfigParam_t*);

// Four preview analyses (137 points: small-face ratio 1, no cover) of faces with the given attributes.
struct Frame {
    FaceInfoAnalyseRef faces[4];
    FaceBeautyParamSubset_t subsets[4];
    FaceBeautyConfigParam_t cfg;
    std::unique_ptr<FfdFace> rec = std::make_unique<FfdFace>();
    Frame() {
        std::memset(subsets, 0, sizeof subsets);
        std::memset(&cfg, 0, sizeof cfg);
        std::memset(rec.get(), 0, sizeof(FfdFace));
        for (int i = 0; i < kFfdPointSlots; ++i) rec->points[i] = {100 + (i * 7) % 900, 100 + (i * 13) % 800, 0, {}};
    }
    void analyse(int face, int gender = -1, int skinType = -1, float yaw = 0, float pitch = 5, int skinLuma = -1) {
        int attrs[kFaceAttrSlots];
        for (int& a : attrs) a = -1;
        attrs[kAttrGender] = gender;
        attrs[kAttrSkinType] = skinType;
        attrs[kAttrSkinLuma] = skinLuma;
        rec->yaw = yaw;
        rec->pitch = pitch;
        faces[face].process(rec.get(), attrs, 1440, 1080, kRegion0, kStreamPreview, 137);
    }
};

TEST(FbRefAdjust, SkinSoften) {
    struct Row {
        int dr;
        float lumaRatio;
        int iso, skinType;
        float expect;
        int drAfter;
    };
    const Row rows[] = {
        {1, 0.3f, 3000, -1, 15.0f, 1},   {1, 0.3f, 2000, -1, 19.8f, 1}, {1, 0.7f, 3000, -1, 30.0f, 0},
        {0, 0.3f, 3000, 10, 27.0f, 0},   {0, 0.3f, 3000, 40, 30.0f, 0}, {0, 0.3f, 3000, 65, 33.0f, 0},
        {0, 0.3f, 3000, 90, 36.0f, 0},
        // The face-dr cut: 0.66 below ISO 2501, 0.5 from there; a ratio above 0.47 below ISO 1800 lifts it.
        {1, 0.3f, 2500, -1, 19.8f, 1},  {1, 0.3f, 2501, -1, 15.0f, 1}, {1, 0.5f, 1799, -1, 30.0f, 0},
        {1, 0.5f, 1800, -1, 19.8f, 1},
    };
    for (const Row& r : rows) {
        Frame f;
        f.analyse(0, -1, r.skinType);
        f.subsets[0].attrAdjustCurve[0] = {0.9f, 1.2f, 15, 25, 60, 70};
        f.cfg.faceDrState = r.dr;
        f.cfg.faceLumaRatio = r.lumaRatio;
        f.cfg.iso = r.iso;
        ParamAdjustRef adjust(&kAdjustConfig);
        float v = 30;
        adjust.adjustSoften(f.subsets, &v, 0, f.faces, &f.cfg);
        EXPECT_NEAR(v, r.expect, 1e-4) << r.dr << " " << r.iso << " " << r.skinType;
        EXPECT_EQ(f.cfg.faceDrState, r.drAfter);
    }
    // An AI video state above 0 cuts by 0.35 from ISO 2501.
    Frame f;
    f.analyse(0, -1, -1);
    f.subsets[0].attrAdjustCurve[0] = {0.9f, 1.2f, 15, 25, 60, 70};
    f.cfg.faceDrState = 1;
    f.cfg.faceLumaRatio = 0.3f;
    f.cfg.iso = 2501;
    f.cfg.aiVideoState = 1;
    ParamAdjustRef adjust(&kAdjustConfig);
    float v = 30;
    adjust.adjustSoften(f.subsets, &v, 0, f.faces, &f.cfg);
    EXPECT_NEAR(v, 10.5f, 1e-4);
}

// Skin whiten: the maximum ratio up to T1 of the skin luma, the minimum from T2 on.
TEST(FbRefAdjust, SkinWhitenByTheSkinLuma) {
    for (const auto& [luma, expect] : {std::pair{10, 36.0f}, {20, 31.5f}, {50, 27.0f}, {-1, 30.0f}}) {
        Frame f;
        f.analyse(0, -1, -1, 0, 5, luma);
        f.subsets[0].attrAdjustCurve[1] = {0.9f, 1.2f, 15, 25, 60, 70};
        ParamAdjustRef adjust(&kAdjustConfig);
        float v = 30;
        adjust.adjustSkinWhiten(f.subsets, &v, 0, f.faces, &f.cfg);
        EXPECT_NEAR(v, expect, 1e-4) << luma;
    }
}

TEST(FbRefAdjust, PoseGenderLipsAndSoftenLevel) {
    ParamAdjustRef adjust(&kAdjustConfig);
    // Shadow over the truncated yaw: 1 - 17/35 at 17.5.
    {
        Frame f;
        f.analyse(0, -1, -1, 17.5f);
        float v = 70;
        adjust.adjustShadow(f.subsets, &v, 0, f.faces, &f.cfg);
        EXPECT_NEAR(v, 70 * (1 - 17.0f / 35.0f), 1e-4);
    }
    struct Gender {
        int g;
        float makeUp, aiMakeUp;
    };
    for (const Gender& r : {Gender{25, 40, 40}, {50, 20, 20}, {60, 12, 40}, {75, 0, 40}, {100, 0, 40}, {120, 40, 40}}) {
        Frame f;
        f.analyse(0, r.g);
        float m = 40, a = 40;
        adjust.adjustMakeUp(f.subsets, &m, 0, f.faces, &f.cfg);
        adjust.adjustAiMakeUp(f.subsets, &a, 0, f.faces, &f.cfg);
        EXPECT_NEAR(m, r.makeUp, 1e-4) << r.g;
        EXPECT_NEAR(a, r.aiMakeUp, 1e-4) << r.g;
    }
    struct Lip {
        int version, saturation;
        float expect;
    };
    for (const Lip& r : {Lip{12, 0, 50}, {12, 30, 55.5f}, {11, 30, 50}, {12, 80, 50}}) {
        Frame f;
        f.analyse(0);
        f.cfg.versionId = r.version;
        f.cfg.lipHSV[0][1] = r.saturation;
        float v = 50;
        adjust.adjustLipPink(f.subsets, &v, 0, f.faces, &f.cfg);
        EXPECT_NEAR(v, r.expect, 1e-3) << r.version << " " << r.saturation;
    }
    // Depouch from 0.6 and defolds from 0.4 at soften 0, both to 1 at 80; a video request without
    // all features switches both off; covered eyes (flags of points 52 to 57) or a covered nose
    // (43 to 45) switch depouch off and leave defolds alone.
    struct BySoften {
        void (ParamAdjustRef::*adjuster)(ParamAdjustRef::Subset*, float*, int, FaceInfoAnalyseRef*, ParamAdjustRef::Cfg*,
                                         float);
        float soften, ratio;
        int video = 0;
        int occludedFrom = 0, occludedTo = -1;
    };
    const auto depouch = &ParamAdjustRef::adjustDepouch, defolds = &ParamAdjustRef::adjustDefolds;
    for (const BySoften& r :
         {BySoften{depouch, 40, 0.8f}, {depouch, 0, 0.6f}, {depouch, 90, 1.0f}, {defolds, 40, 0.7f}, {defolds, 0, 0.4f},
          {defolds, 90, 1.0f}, {depouch, 40, 0.0f, 1}, {defolds, 40, 0.0f, 1}, {depouch, 40, 0.0f, 0, 43, 45},
          {defolds, 40, 0.7f, 0, 43, 45}, {depouch, 40, 0.0f, 0, 52, 57}, {defolds, 40, 0.7f, 0, 52, 57}}) {
        Frame f;
        for (int k = r.occludedFrom; k <= r.occludedTo; ++k) f.rec->points[k].flag = 1;
        f.analyse(0);
        f.cfg.videoMode = uint8_t(r.video);
        float v = 50;
        (adjust.*r.adjuster)(f.subsets, &v, 0, f.faces, &f.cfg, r.soften);
        EXPECT_NEAR(v, 50 * r.ratio, 1e-4) << r.soften << (r.adjuster == depouch ? " depouch" : " defolds") << r.video
                                           << " occluded from " << r.occludedFrom;
    }
    // Make-up and AI make-up fall off with the yaw from 30 to 55 and the analysed pitch |pitch - 5|
    // from 26 to 38.
    struct Pose {
        float yaw, pitch, expect;
    };
    for (const Pose& r : {Pose{42.5f, 5, 20.8f}, {30, 5, 40}, {55, 5, 0}, {0, 37, 20}, {0, 31, 40}, {0, 43, 0}}) {
        Frame f;
        f.analyse(0, 25, -1, r.yaw, r.pitch);
        float m = 40, a = 40;
        adjust.adjustMakeUp(f.subsets, &m, 0, f.faces, &f.cfg);
        adjust.adjustAiMakeUp(f.subsets, &a, 0, f.faces, &f.cfg);
        EXPECT_NEAR(m, r.expect, 1e-4) << r.yaw << " " << r.pitch;
        EXPECT_NEAR(a, r.expect, 1e-4) << r.yaw << " " << r.pitch;
    }
    // A level of 0 stays 0.
    Frame f;
    f.analyse(0, 10);
    float zero = 0;
    adjust.adjustMakeUp(f.subsets, &zero, 0, f.faces, &f.cfg);
    EXPECT_EQ(zero, 0.0f);
}

// At log level 4 a working adjuster opens and closes with its own start and end lines.
TEST(FbRefAdjust, AdjustersLogStartAndEnd) {
    struct Row {
        Adjuster adjuster;
        const char* name;
    };
    ParamAdjustRef adjust(&kVerboseConfig);
    for (const Row& r : {Row{&ParamAdjustRef::adjustSkinWhiten, "adjustSkinWhiten"},
                         Row{&ParamAdjustRef::adjustShadow, "adjustShaow"},
                         Row{&ParamAdjustRef::adjustMakeUp, "adjustMakeUp"},
                         Row{&ParamAdjustRef::adjustAiMakeUp, "adjustAiMakeUp"}}) {
        SCOPED_TRACE(r.name);
        Frame f;
        f.analyse(0, 10);
        float v = 40;
        LogCapture log;
        (adjust.*r.adjuster)(f.subsets, &v, 0, f.faces, &f.cfg);
        std::vector<std::string> said;
        for (const LogLine& l : log.withTag("fb_ref_adjust")) said.push_back(l.text.substr(l.text.find("]: ") + 3));
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said.front(), std::string(r.name) + " start");
        EXPECT_EQ(said.back(), std::string(r.name) + " end");
    }
}

// The make-up adjusters' level-4 lines, in order: start, the gender factor with the neutral-female
// points 25 and 75, the yaw and the pitch fall-off points, end.
TEST(FbRefAdjust, MakeUpLinesGiveTheGenderFactorAndThePosePoints) {
    struct Row {
        Adjuster adjuster;
        const char* name;
        int gender;
        const char* value;  // the level after the factor
        const char* adj;
    };
    const Row rows[] = {
        {&ParamAdjustRef::adjustMakeUp, "adjustMakeUp", 60, "12.000000", "0.300000"},
        {&ParamAdjustRef::adjustMakeUp, "adjustMakeUp", 10, "40.000000", "1.000000"},
        {&ParamAdjustRef::adjustAiMakeUp, "adjustAiMakeUp", 40, "28.000000", "0.700000"},
        {&ParamAdjustRef::adjustAiMakeUp, "adjustAiMakeUp", 10, "40.000000", "1.000000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.gender));
        ParamAdjustRef adjust(&kVerboseConfig);
        Frame f;
        f.analyse(0, r.gender);
        float v = 40;
        LogCapture log;
        (adjust.*r.adjuster)(f.subsets, &v, 0, f.faces, &f.cfg);
        EXPECT_EQ(std::to_string(v), r.value);
        // The messages after "[function][line]: "; the rules' own lines come in between.
        std::vector<std::string> said, from;
        for (const LogLine& l : log.withTag("fb_ref_adjust")) {
            said.push_back(l.text.substr(l.text.find("]: ") + 3));
            from.push_back(l.text.substr(0, l.text.find(']') + 1));
        }
        const std::string name = r.name;
        const std::string gender = name + " preview after *paramValue:" + r.value + "; gender:" +
                                   std::to_string(r.gender) + "; adj: " + r.adj +
                                   ", neutral female x_1: 25.000000, x_2: 75.000000";
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.front(), name + " start");
        EXPECT_EQ(said.back(), name + " end");
        auto next = said.begin();
        for (const std::string& w : {gender, std::string("yaw_point0_x: 30, yaw_point1_x: 55"),
                                     std::string("pitch_point0_x: 26, pitch_point1_x: 38")}) {
            next = std::find(next, said.end(), w);
            ASSERT_NE(next, said.end()) << "missing, or out of order: " << w;
            ++next;
        }
        const auto at = std::find(said.begin(), said.end(), gender) - said.begin();
        EXPECT_EQ(from[static_cast<size_t>(at)], "[" + name + "]");
    }
}

TEST(FbRefAdjust, PupilBrightnessSmoothsAfterTheFirstFrame) {
    Frame f;
    ParamAdjustRef adjust(&kAdjustConfig);
    f.analyse(1);
    float v = 60;
    adjust.adjustPupilBright(f.subsets, &v, 1, f.faces, &f.cfg);
    EXPECT_FLOAT_EQ(v, 60);
    f.analyse(1);
    v = 20;
    adjust.adjustPupilBright(f.subsets, &v, 1, f.faces, &f.cfg);
    EXPECT_NEAR(v, 20 * 0.15 + 60 * 0.85, 1e-4);
    for (int i = 0; i < 200; ++i) {
        f.analyse(1);
        v = 20;
        adjust.adjustPupilBright(f.subsets, &v, 1, f.faces, &f.cfg);
    }
    EXPECT_NEAR(v, 20, 1e-3);
}

// The vote: the first evaluation on the 22nd call, then every 21st; the first category with 11
// votes wins in the order 0..3; without a winner the votes stay.
TEST(FbRefAdjust, SkinLutVote) {
    auto call = [](ParamAdjustRef& a, Frame& f, float luma, int kelvin, int* lut) {
        f.cfg.faceLumaRatio = luma;
        f.cfg.colorTemperature = kelvin;
        a.adjustSkinLutType(f.subsets, lut, 0, f.faces, &f.cfg);
    };
    Frame f;
    f.cfg.versionId = 12;
    f.cfg.isFrontCamera = 1;
    {
        ParamAdjustRef a(&kAdjustConfig);
        int lut = 0;
        for (int i = 1; i <= 21; ++i) call(a, f, 0.3f, 5000, &lut);
        EXPECT_EQ(lut, 0);
        call(a, f, 0.3f, 5000, &lut);
        EXPECT_EQ(lut, 1);
    }
    {
        ParamAdjustRef a(&kAdjustConfig);
        int lut = 0;
        for (int i = 0; i < 10; ++i) call(a, f, 0.5f, 4000, &lut);  // category 0
        for (int i = 0; i < 10; ++i) call(a, f, 0.5f, 5000, &lut);  // 2
        for (int i = 0; i < 2; ++i) call(a, f, 0.3f, 4000, &lut);   // 1: the 22nd call, no winner
        EXPECT_EQ(lut, 0);
        for (int i = 0; i < 16; ++i) call(a, f, 0.5f, 5000, &lut);
        for (int i = 0; i < 5; ++i) call(a, f, 0.5f, 4000, &lut);   // evaluation: 0 has 15, 2 has 26
        EXPECT_EQ(lut, 0);
        // Immediate mode follows each frame; a rear frame keeps the last type.
        f.cfg.skinLutMode = 1;
        call(a, f, 0.5f, 3000, &lut);
        EXPECT_EQ(lut, 3);
        f.cfg.isFrontCamera = 0;
        call(a, f, 0.5f, 5000, &lut);
        EXPECT_EQ(lut, 3);
    }
    {
        // Eleven votes win: at the 22nd call categories 2 and 3 both hold 11, and 2 is examined first.
        ParamAdjustRef a(&kAdjustConfig);
        int lut = 0;
        f.cfg.skinLutMode = 0;
        f.cfg.isFrontCamera = 1;
        for (int i = 0; i < 11; ++i) call(a, f, 0.5f, 3000, &lut);
        for (int i = 0; i < 11; ++i) call(a, f, 0.5f, 5000, &lut);
        EXPECT_EQ(lut, 2);
    }
}

// Immediate mode: dark face below a luma ratio of 0.4, high colour temperature from 4501 K, low
// from 1 to 3199 K, neutral otherwise; a ratio and a temperature both 0 give neutral.
TEST(FbRefAdjust, SkinLutCategoriesAtTheirBounds) {
    struct Row {
        float luma;
        int kelvin, lut;
    };
    const Row rows[] = {{0.5f, 4501, 2}, {0.5f, 4500, 0}, {0.5f, 3199, 3}, {0.5f, 3200, 0},
                        {0.5f, 1, 3},    {0.5f, 0, 0},    {0.3f, 4000, 1}, {0.0f, 0, 0}};
    Frame f;
    f.cfg.versionId = 12;
    f.cfg.isFrontCamera = 1;
    f.cfg.skinLutMode = 1;
    ParamAdjustRef a(&kAdjustConfig);
    for (const Row& r : rows) {
        f.cfg.faceLumaRatio = r.luma;
        f.cfg.colorTemperature = r.kelvin;
        int lut = -1;
        a.adjustSkinLutType(f.subsets, &lut, 0, f.faces, &f.cfg);
        EXPECT_EQ(lut, r.lut) << r.luma << " " << r.kelvin;
    }
}

// Two parameter sets, four working records and four per-face records, zero-filled, freed with the
// holder; without a configuration none, and the one error line under the holder's own tag.
TEST(FbRefAdjust, ParamHolderBuffersGoWithIt) {
    const auto before = DIZMemTrace::outstanding();
    const configParam_t debug{"fb_ref_holder", 3, 0};
    LogCapture log;
    {
        FaceBeautyParamRef held(&debug);
        ASSERT_NE(held.getFaceBeautyPapram(), nullptr);
        EXPECT_EQ(held.getFaceBeautyPapram(), held.faceParams);
        EXPECT_EQ(held.needParse, 1);
        EXPECT_EQ(held.flag0, 0);
        EXPECT_EQ(held.logLevel, 3);
        EXPECT_EQ(held.faceParamSubsets[3].base.skinSoften, 0.0f);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before.count + 4);
        EXPECT_EQ(DIZMemTrace::outstanding().bytes,
                  before.bytes + 2 * sizeof(fbref::FaceBeautyParamSet_t) + 4 * sizeof(fbref::FaceBeautyParamSubset_t) +
                      4 * sizeof(fbref::FaceBeautyParam_t));
        FaceBeautyParamRef none(nullptr);
        EXPECT_EQ(none.paramSet, nullptr);
        EXPECT_EQ(none.getFaceBeautyPapram(), nullptr);
        EXPECT_EQ(none.logLevel, 2);
        EXPECT_EQ(none.needParse, 1);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
    std::vector<std::string> lines;
    for (const LogLine& l : log.take())
        if (l.tag == "fb_ref_holder" || l.tag == "facebeauty_debug")
            lines.push_back(l.tag + " " + l.text.substr(l.text.find("]: ") + 3));
    // Construction E, X; the second holder's error; its destructor (level 2) silent; the first's E, X.
    EXPECT_EQ(lines, (std::vector<std::string>{"fb_ref_holder E", "fb_ref_holder X", "facebeauty_debug configParam is NULL!!!",
                                               "fb_ref_holder E", "fb_ref_holder X"}));
}

}  // namespace
