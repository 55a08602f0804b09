// The reference path's face analysis: its cover thresholds on both point models, the temporal
// rule, the fades of the mouth and mask effects, out-of-image points, small-face ratio, pose,
// race and the age-gender class.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "LogCapture.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facebeauty/ref/ParamAdjust/FaceInfoAnalyseRef.h"

namespace {

constexpr int kW = 1440, kH = 1080;

// A face whose points all lie inside the image, spread so no eye reads as closed.
struct Face {
    std::unique_ptr<FfdFace> rec = std::make_unique<FfdFace>();
    int attrs[kFaceAttrSlots];
    Face() {
        std::memset(rec.get(), 0, sizeof(FfdFace));
        for (int i = 0; i < kFfdPointSlots; ++i) rec->points[i] = {100 + (i * 7) % 900, 100 + (i * 13) % 800, 0, {}};
        for (int& a : attrs) a = -1;
        rec->left = 400, rec->top = 300, rec->right = 700, rec->bottom = 700;
    }
    // Occludes the first n points of the inclusive range.
    Face& cover(int first, int last, int n) {
        for (int i = first; i <= last && i < first + n; ++i) rec->points[i].flag = 1;
        return *this;
    }
    void clear() {
        for (auto& p : rec->points) p.flag = 0;
    }
};

void preview(FaceInfoAnalyseRef& a, Face& f, int points) {
    a.process(f.rec.get(), f.attrs, kW, kH, kRegion0, kStreamPreview, points);
}
void capture(FaceInfoAnalyseRef& a, Face& f) {
    a.process(f.rec.get(), f.attrs, kW, kH, kRegion0, kStreamCapture, kFaceLandmarkSlots);
}

// First-frame covers at and just past each threshold, per point model and stream.
TEST(FbRefAnalysis, CoverThresholds) {
    struct Row {
        const char* what;
        int stream, points, first, last, n;
        bool (FaceInfoAnalyseRef::*flag)() const;
        bool expect;
    };
    const Row rows[] = {
        {"eyes 11 (296)", 0, 296, 125, 172, 11, &FaceInfoAnalyseRef::isEyeCover, true},
        {"eyes 10 (296)", 0, 296, 125, 172, 10, &FaceInfoAnalyseRef::isEyeCover, false},
        {"contour 9 (296)", 0, 296, 0, 36, 9, &FaceInfoAnalyseRef::isFaceCover, true},
        {"contour 8 (296)", 0, 296, 0, 36, 8, &FaceInfoAnalyseRef::isFaceCover, false},
        {"mouth 6 (296)", 0, 296, 194, 253, 6, &FaceInfoAnalyseRef::isMouthCover, true},
        {"mouth 5 (296)", 0, 296, 194, 253, 5, &FaceInfoAnalyseRef::isMouthCover, false},
        {"mask 31 (296)", 0, 296, 194, 253, 31, &FaceInfoAnalyseRef::isWearMaskCover, true},
        {"mask 30 (296)", 0, 296, 194, 253, 30, &FaceInfoAnalyseRef::isWearMaskCover, false},
        {"mouth 6 (137)", 0, 137, 84, 103, 6, &FaceInfoAnalyseRef::isMouthCover, true},
        {"mask 21 (137)", 0, 137, 6, 26, 21, &FaceInfoAnalyseRef::isWearMaskCover, true},
        {"mask 20 (137)", 0, 137, 6, 26, 20, &FaceInfoAnalyseRef::isWearMaskCover, false},
        {"eye 6 (137)", 0, 137, 52, 62, 6, &FaceInfoAnalyseRef::isEyeCover, true},
        {"capture mouth 6", 1, 296, 194, 253, 6, &FaceInfoAnalyseRef::isMouthCover, true},
        {"capture mouth 5", 1, 296, 194, 253, 5, &FaceInfoAnalyseRef::isMouthCover, false},
        {"capture contour 9", 1, 296, 0, 36, 9, &FaceInfoAnalyseRef::isFaceCover, true},
        {"capture nose 8", 1, 296, 111, 124, 8, &FaceInfoAnalyseRef::isNoseCover, true},
        {"capture nose 7", 1, 296, 111, 124, 7, &FaceInfoAnalyseRef::isNoseCover, false},
    };
    for (const Row& r : rows) {
        Face f;
        f.cover(r.first, r.last, r.n);
        FaceInfoAnalyseRef a;
        if (r.stream == 0)
            preview(a, f, r.points);
        else
            capture(a, f);
        EXPECT_EQ((a.*r.flag)(), r.expect) << r.what;
    }
}

// Past the first frame a change is taken on its tenth frame in a row; a nine-frame flicker
// changes nothing. The mouth's fade then runs 0.8 .. 0 and back in fifteenths.
TEST(FbRefAnalysis, TemporalRuleAndMouthFade) {
    Face f;
    FaceInfoAnalyseRef a;
    preview(a, f, 296);
    EXPECT_FALSE(a.isMouthCover());
    EXPECT_FLOAT_EQ(a.getMouthGradientIntensityRatio(), 1.0f);
    f.cover(194, 253, 6);
    for (int i = 0; i < 9; ++i) preview(a, f, 296);
    EXPECT_FALSE(a.isMouthCover());
    f.clear();
    preview(a, f, 296);  // the flicker ends: the count starts again
    f.cover(194, 253, 6);
    for (int i = 0; i < 9; ++i) preview(a, f, 296);
    EXPECT_FALSE(a.isMouthCover());
    std::vector<float> fade;
    for (int i = 0; i < 6; ++i) {
        preview(a, f, 296);
        EXPECT_TRUE(a.isMouthCover());
        fade.push_back(a.getMouthGradientIntensityRatio());
    }
    const std::vector<float> out = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(fade[i], out[i], 1e-6) << i;
    f.clear();
    for (int i = 0; i < 9; ++i) preview(a, f, 296);
    std::vector<float> back;
    for (int i = 0; i < 16; ++i) {
        preview(a, f, 296);
        back.push_back(a.getMouthGradientIntensityRatio());
    }
    for (int i = 0; i < 14; ++i) EXPECT_NEAR(back[size_t(i)], (i + 1) / 15.0f, 1e-6) << i;
    EXPECT_FLOAT_EQ(back[14], 1.0f);
    EXPECT_FLOAT_EQ(back[15], 1.0f);
    // The wear mask follows the same rule, with its own fade.
    Face m;
    FaceInfoAnalyseRef w;
    preview(w, m, 296);
    EXPECT_FLOAT_EQ(w.getMaskGradientIntensityRatio(), 1.0f);
    m.cover(194, 253, 31);
    for (int i = 0; i < 9; ++i) {
        preview(w, m, 296);
        EXPECT_FALSE(w.isWearMaskCover()) << i;
    }
    preview(w, m, 296);
    EXPECT_TRUE(w.isWearMaskCover());
    EXPECT_NEAR(w.getMaskGradientIntensityRatio(), 0.8f, 1e-6);
}

// The mouth and wear-mask lines at debug level: the function of the point model, the stored flag,
// this frame's value, the temporal counter, the occluded points, the fade counts and the ratio.
TEST(FbRefAnalysis, MouthAndWearMaskLines) {
    const configParam_t debug{"fb_ref_analysis", 3, 0};
    struct Row {
        int points, first, last, n;
        bool clearSecond;  // a second frame without the cover
        const char* func;
        const char* text;
    };
    const Row rows[] = {
        {296, 194, 253, 6, false, "computePreviewJointCover",
         "mMouthCover: 1, mouthCover: 1, mMouthCover_count: 0, count: 6,mMouthExitOcclusionCount: 0, "
         "mMouthEnterOcclusionCount: 0, mMouthGradientIntensityRatio: 0.000000"},
        {296, 194, 253, 6, true, "computePreviewJointCover",
         "mMouthCover: 1, mouthCover: 0, mMouthCover_count: 1, count: 0,mMouthExitOcclusionCount: 0, "
         "mMouthEnterOcclusionCount: 0, mMouthGradientIntensityRatio: 0.000000"},
        {296, 6, 30, 25, false, "computePreviewJointCover",
         "mWearMaskCover: 0, wearMaskCover: 0, mWearMaskCover_count: 0, count: 25,mMaskExitOcclusionCount: 0, "
         "mMaskEnterOcclusionCount: 0, mMaskGradientIntensityRatio: 1.000000"},
        {137, 47, 51, 5, false, "computePreviewEyeCover",
         "mMouthCover: 0, mouthCover: 0, mMouthCover_count: 0, count: 5,mMouthExitOcclusionCount: 0, "
         "mMouthEnterOcclusionCount: 0, mMouthGradientIntensityRatio: 1.000000"},
        {137, 6, 26, 21, false, "computePreviewEyeCover",
         "mWearMaskCover: 1, wearMaskCover: 1, mWearMaskCover_count: 0, count: 21,mMaskExitOcclusionCount: 0, "
         "mMaskExitOcclusionCount: 0, mMaskGradientIntensityRatio: 0.000000"},
        {137, 6, 26, 21, true, "computePreviewEyeCover",
         "mWearMaskCover: 1, wearMaskCover: 0, mWearMaskCover_count: 1, count: 0,mMaskExitOcclusionCount: 0, "
         "mMaskExitOcclusionCount: 0, mMaskGradientIntensityRatio: 0.000000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Face f;
        f.cover(r.first, r.last, r.n);
        FaceInfoAnalyseRef a;
        a.setLogTraceInfo(&debug);
        preview(a, f, r.points);
        LogCapture log;
        if (r.clearSecond) f.clear();
        preview(a, f, r.points);
        int found = 0;
        for (const LogLine& l : log.take()) {
            const size_t at = l.text.find("]: ");
            if (at != std::string::npos && l.text.substr(at + 3) == r.text && l.tag == "fb_ref_analysis" &&
                l.text.rfind(std::string("[") + r.func + "][", 0) == 0)
                ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

// Eye close of either point model: a corner pair that meets, or an eyelid gap whose square is
// under 0.05 of the corners' square, closes; the 137-point rule first sets both pupil ratios to 1.
TEST(FbRefAnalysis, EyeCloseRows) {
    struct Eye {
        int c0, c1, l0, l1;
    };
    struct Row {
        const char* what;
        int points, eye;  // the eye changed
        int cornerDx, lidDx, lidDy;
        bool closed;
    };
    const Eye eyes296[2] = {{125, 137, 131, 143}, {149, 161, 155, 167}};
    const Eye eyes137[2] = {{52, 55, 72, 73}, {58, 61, 75, 76}};
    const Row rows[] = {
        {"open (296)", 296, 0, 100, 0, 30, false},  {"left lids 22 (296)", 296, 0, 100, 0, 22, true},
        {"left lids at 0.05 (296)", 296, 0, 100, 10, 20, false}, {"right lids 22 (296)", 296, 1, 100, 0, 22, true},
        {"left corners meet (296)", 296, 0, 0, 0, 30, true},  {"right corners meet (296)", 296, 1, 0, 0, 30, true},
        {"open (137)", 137, 0, 100, 0, 30, false},  {"left lids 22 (137)", 137, 0, 100, 0, 22, true},
        {"right lids 22 (137)", 137, 1, 100, 0, 22, true}, {"right corners meet (137)", 137, 1, 0, 0, 30, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Face f;
        const Eye* eyes = r.points == 296 ? eyes296 : eyes137;
        for (int e = 0; e < 2; ++e) {
            const int y = 400 + 200 * e;
            const bool changed = e == r.eye;
            auto* p = f.rec->points;
            p[eyes[e].c0].x = 500, p[eyes[e].c0].y = y;
            p[eyes[e].c1].x = 500 + (changed ? r.cornerDx : 100), p[eyes[e].c1].y = y;
            p[eyes[e].l0].x = 550, p[eyes[e].l0].y = y - 20;
            p[eyes[e].l1].x = 550 + (changed ? r.lidDx : 0), p[eyes[e].l1].y = y - 20 + (changed ? r.lidDy : 30);
        }
        FaceInfoAnalyseRef a;
        if (r.points == 296) {
            capture(a, f);
        } else {
            preview(a, f, 137);
            EXPECT_FLOAT_EQ(a.getRegionRatioInfo().leftPupilRatio, 1.0f);
            EXPECT_FLOAT_EQ(a.getRegionRatioInfo().rightPupilRatio, 1.0f);
        }
        EXPECT_EQ(a.isEyeClose(), r.closed);
        if (r.points == 296) {
            // Eye close leaves the pupils to the cover analysis: no occluded point, both visible.
            EXPECT_FLOAT_EQ(a.getRegionRatioInfo().leftPupilRatio, 1.0f);
            EXPECT_FLOAT_EQ(a.getRegionRatioInfo().rightPupilRatio, 1.0f);
        }
    }
}

TEST(FbRefAnalysis, GradientRatioRows) {
    FaceInfoAnalyseRef a;
    struct Row {
        int exit, enter;
        bool covered;
        float ratio;
        int exitAfter, enterAfter;
    };
    const Row rows[] = {
        {0, 0, true, 0.0f, 0, 0},       {0, 0, false, 1.0f, 0, 0},        {6, 0, false, 10 / 15.0f, 5, 0},
        {0, 3, true, 2 / 5.0f, 0, 2},   {4, 10, true, 4 / 5.0f, 0, 4},    {13, 2, false, 3 / 15.0f, 12, 0},
        {3, 3, false, 1.0f, 2, 2},      {-4, -1, true, 0.0f, 0, 0},
    };
    for (const Row& r : rows) {
        int exit = r.exit, enter = r.enter;
        EXPECT_NEAR(a.computeGradientIntensityRatio(&exit, &enter, r.covered), r.ratio, 1e-6) << r.exit << "/" << r.enter;
        EXPECT_EQ(exit, r.exitAfter) << r.exit << "/" << r.enter;
        EXPECT_EQ(enter, r.enterAfter) << r.exit << "/" << r.enter;
    }
    int one = 1;
    EXPECT_FLOAT_EQ(a.computeGradientIntensityRatio(nullptr, &one, true), 1.0f);
}

// Occluded points outside the image count as free: no cover, every first-frame ratio 1.
TEST(FbRefAnalysis, PointsOutsideTheImageAreNotOccluded) {
    Face f;
    for (auto& p : f.rec->points) p = {-5, 2000, 1, {}};
    FaceInfoAnalyseRef a;
    preview(a, f, 296);
    EXPECT_FALSE(a.isEyeCover() || a.isFaceCover() || a.isMouthCover() || a.isNoseCover() || a.isWearMaskCover());
    const RegionRatioInfo r = a.getRegionRatioInfo();
    for (float v : {r.fullFaceRatio, r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio, r.rightEyeRatio,
                    r.leftPupilRatio, r.rightPupilRatio, r.mouthRatio})
        EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(f.rec->points[0].flag, 0);  // cleared in the caller's record
    // The capture holds x to the width and y to the height: six occluded mouth points at
    // x 1200 are inside the 1440 x 1080 frame, at y 1200 below it.
    struct Spot {
        int x, y;
        bool covered;
    };
    for (const Spot& p : {Spot{1200, 500, true}, {500, 1200, false}}) {
        Face g;
        g.cover(194, 253, 6);
        for (int i = 194; i < 200; ++i) g.rec->points[i].x = p.x, g.rec->points[i].y = p.y;
        FaceInfoAnalyseRef c;
        capture(c, g);
        EXPECT_EQ(c.isMouthCover(), p.covered) << p.x << "," << p.y;
    }
}

TEST(FbRefAnalysis, SmallFaceRatioPoseRaceAndHumanType) {
    // Landmark spans: width / spanW with the height span short enough not to win.
    for (const auto& [span, ratio] : {std::pair{120, 0.5f}, {103, 0.0f}, {144, 1.0f}}) {
        Face f;
        f.rec->points[0] = {0, 0, 0, {}};
        f.rec->points[36] = {span, 0, 0, {}};
        f.rec->points[18] = {0, 0, 0, {}};
        f.rec->points[52] = {0, 500, 0, {}};
        FaceInfoAnalyseRef a;
        preview(a, f, 296);
        EXPECT_NEAR(a.getSmallFaceRatio(), ratio, 1e-5) << span;
        EXPECT_FALSE(a.isSmallFace());
    }
    // The capture's rectangle: width / (right - left) against height / (bottom - top).
    struct Rect {
        int left, top, right, bottom;
        float ratio;
    };
    for (const Rect& r : {Rect{400, 300, 520, 800, 0.5f}, {400, 300, 900, 390, 0.5f}}) {
        Face f;
        f.rec->left = r.left, f.rec->top = r.top, f.rec->right = r.right, f.rec->bottom = r.bottom;
        FaceInfoAnalyseRef a;
        capture(a, f);
        EXPECT_NEAR(a.getSmallFaceRatio(), r.ratio, 1e-5) << r.right - r.left << "x" << r.bottom - r.top;
        EXPECT_FALSE(a.isSmallFace());  // the size is told by the ratio only
    }
    struct Pose {
        float yaw, pitch;
        bool big;
    };
    for (const Pose& p : {Pose{-36, 0, true}, {0, -21, true}, {0, 23, false}, {0, 24, true}}) {
        Face f;
        f.rec->yaw = p.yaw;
        f.rec->pitch = p.pitch;
        FaceInfoAnalyseRef a;
        capture(a, f);
        EXPECT_EQ(a.isBigDegree(), p.big) << p.yaw << " " << p.pitch;
        EXPECT_FLOAT_EQ(a.getYaw(), std::fabs(p.yaw));
        EXPECT_FLOAT_EQ(a.getPitch(), 0.0f);  // the capture leaves the pitch field
        preview(a, f, 296);
        EXPECT_FALSE(a.isBigDegree());
        EXPECT_FLOAT_EQ(a.getPitch(), std::fabs(p.pitch - 5.0f));
    }
    struct Race {
        int s[4];
        int race;
        bool known;
    };
    for (const Race& r : {Race{{80, 80, 10, 10}, 0, true}, {{10, 20, 75, 75}, 2, true}, {{-1, -1, -1, -1}, 0, false},
                          {{10, 20, 60, 30}, 0, true}}) {
        Face f;
        for (int i = 0; i < 4; ++i) f.attrs[kAttrYellow + i] = r.s[i];
        FaceInfoAnalyseRef a;
        preview(a, f, 296);
        EXPECT_EQ(a.getRaceInfo(), r.race) << r.s[0];
        EXPECT_EQ(a.hasRaceInfo(), r.known) << r.s[0];
    }
    struct Human {
        int age, gender, region, race, type;
    };
    for (const Human& h : {Human{60, 70, 0, 0, 1}, {5, 70, 0, 0, 4}, {30, 30, 2, 2, 5}, {30, 70, 2, 2, 6},
                           {30, 70, 0, 0, 3}, {0, 70, 0, 0, 4}, {55, 40, 0, 0, 0}, {54, 70, 0, 0, 3},
                           {10, 40, 0, 0, 2}}) {
        Face f;
        f.attrs[kAttrAge] = h.age;
        f.attrs[kAttrGender] = h.gender;
        f.attrs[kAttrWhite] = h.race == 2 ? 90 : -1;
        FaceInfoAnalyseRef a;
        a.process(f.rec.get(), f.attrs, kW, kH, static_cast<CountryRegion_t>(h.region), kStreamCapture, 296);
        EXPECT_EQ(a.getHumanType(), h.type) << h.age << " " << h.gender;
    }
    // The preview class takes the gender and the age.
    Face f;
    f.attrs[kAttrAge] = 33;
    f.attrs[kAttrGender] = 51;
    FaceInfoAnalyseRef a;
    preview(a, f, 137);
    EXPECT_EQ(a.getHumanType(), 3);
    EXPECT_EQ(a.getAge(), 33);
    a.setFaceNum(7);
    EXPECT_EQ(a.getFaceNum(), 4);
    // A null record changes nothing, not even the frame count.
    a.process(nullptr, f.attrs, kW, kH, kRegion0, kStreamPreview, 137);
    EXPECT_EQ(a.getFrame_count(), 1u);
    a.process(f.rec.get(), f.attrs, kW, kH, kRegion0, static_cast<StreamType>(5), 137);
    EXPECT_EQ(a.getFrame_count(), 2u);
}

}  // namespace
