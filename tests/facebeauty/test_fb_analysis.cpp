// Face analysis: cover flags and region ratios from occluded landmark points, closed eyes, small
// faces, pose, race and human type, and the preview hysteresis.
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "facebeauty/v0/AiFaceBeauty/FaceInfoAnalyse.h"
#include "facebeauty/v0/FaceBeautyFaces.h"
#include "fb_fixture.h"

namespace {

// A 1000 x 1000 face in a 4000 x 3000 image with open eyes, every point inside the image.
struct Face {
    // The analysis reads landmarks, rectangle and pose from here. A point counts as occluded when
    // its flag is 1, so tests change this record directly before they call analyse or process.
    FaceFfdResult record;
    int attrs[kFaceAttrSlots];
    // Level 4 is above the level 3 from which the debug lines appear; the log test lowers it
    // before calling analyse.
    int logLevel = 4;
    Face() {
        // Zeroing first leaves the pose at 0, all points unoccluded and the unused attributes at
        // 0, so each test states only what differs.
        std::memset(&record, 0, sizeof record);
        std::memset(attrs, 0, sizeof attrs);
        record.left = 1000;
        record.top = 1000;
        record.right = 2000;
        record.bottom = 2000;
        // All landmarks lie on one row, one pixel apart in x. Tests that depend on distances
        // between points, such as the preview's face size or its short eye layout, inherit this
        // spacing unless they move the points.
        for (int k = 0; k < kFaceLandmarkSlots; ++k) record.points[k] = {1000 + k, 1500, 0, {}};
        // Must follow the loop, which would overwrite these eight points. An opening of 40 over a
        // width of 100 gives 1600 / 10000 = 0.16, which counts as open.
        eye(125, 137, 131, 143, 100, 40);
        eye(149, 161, 155, 167, 100, 40);
        // With region 0 these scores give human type 2: age 30, gender not above 50, and 90 as the
        // leading race score.
        attrs[kAttrAge] = 30;
        attrs[kAttrGender] = 30;
        attrs[kAttrYellow] = 90;
    }
    // Corners a, b (width w apart) and lids c, d (opening h apart).
    void eye(int a, int b, int c, int d, int w, int h) {
        // Only x and y are written, so flags set by occlude survive and the two calls can come in
        // either order. A width of 0 puts both corners on the same spot, which is the zero-width
        // case.
        FfdPoint* p = record.points;
        p[a].x = 1300;
        p[b].x = 1300 + w;
        p[a].y = p[b].y = 1300;
        p[c].x = p[d].x = 1300 + w / 2;
        p[c].y = 1300;
        p[d].y = 1300 + h;
    }
    // Flags are only set, never cleared, so runs add up and overlapping runs count a point once. A
    // count of 0 marks nothing. The caller must keep first + count within the record's points.
    void occlude(int first, int count) {
        for (int k = first; k < first + count; ++k) record.points[k].flag = 1;
    }
    // Builds a new object for every call, so a preview stream here is always at its first frame.
    // Tests that need several frames, or the 137-point layout, keep their own object and call
    // process themselves.
    std::unique_ptr<FaceInfoAnalyse> analyse(int width = 4000, int height = 3000, CountryRegion_t region = kRegion0,
                                             StreamType stream = kStreamCapture) {
        auto a = std::make_unique<FaceInfoAnalyse>();
        configParam_t config{"facebeauty_debug", logLevel, 0};
        // Tag and level have to be in place before process runs, because process does the logging
        // that the log test reads.
        a->setLogTraceInfo(&config);
        a->process(&record, attrs, width, height, region, stream, kFaceLandmarkSlots);
        return a;
    }
};

TEST(FbAnalysis, CoverFlagsAndRegionRatios) {
    // Each row occludes one run of points and gives the four cover flags and the ratios that must
    // result. In the capture stream these ratios are either 1 or 0, with no steps between.
    struct Row {
        const char* name;
        int first, count;
        bool eye, face, mouth, nose;
        float leftBrow, leftEye, mouthRatio, full;
        // Only rows that touch the right brow, eye or pupil set these; the others rely on 1, which
        // also shows that occluding the left side leaves the right side alone.
        float rightBrow = 1, rightEye = 1;
    };
    // Flags and ratios have separate limits. Flags need 11 eye, 9 contour, 8 mouth or 8 nose
    // points; ratios drop at 4 brow, 6 eye or pupil, 4 mouth or 4 nose points. So ten points from
    // 125 clear the left eye ratio without setting the eye flag. The nose groups differ too: eight
    // points from 111 set the nose flag but leave fullFaceRatio at 1, while four from 181 clear
    // the ratio without the flag.
    const Row rows[] = {
        {"none", 0, 0, false, false, false, false, 1, 1, 1, 1},
        {"eleven eye points", 125, 11, true, false, false, false, 1, 0, 1, 1},
        {"ten eye points", 125, 10, false, false, false, false, 1, 0, 1, 1},
        {"nine contour points", 0, 9, false, true, false, false, 1, 1, 1, 1},
        {"eight contour points", 0, 8, false, false, false, false, 1, 1, 1, 1},
        {"four brow points", 71, 4, false, false, false, false, 0, 1, 1, 1},
        {"three brow points", 71, 3, false, false, false, false, 1, 1, 1, 1},
        {"eight mouth points", 194, 8, false, false, true, false, 1, 1, 0, 1},
        {"eight nose points", 186, 8, false, false, false, true, 1, 1, 1, 0},
        {"seven nose points", 186, 7, false, false, false, false, 1, 1, 1, 0},
        {"four nose points", 186, 4, false, false, false, false, 1, 1, 1, 0},
        {"three nose points", 186, 3, false, false, false, false, 1, 1, 1, 1},
        {"six left eye points", 125, 6, false, false, false, false, 1, 0, 1, 1},
        {"five left eye points", 125, 5, false, false, false, false, 1, 1, 1, 1},
        {"six right eye points", 149, 6, false, false, false, false, 1, 1, 1, 1, 1, 0},
        {"four mouth points", 194, 4, false, false, false, false, 1, 1, 0, 1},
        {"three mouth points", 194, 3, false, false, false, false, 1, 1, 1, 1},
        {"four right brow points", 91, 4, false, false, false, false, 1, 1, 1, 1, 0, 1},
        {"seven mouth points", 194, 7, false, false, false, false, 1, 1, 0, 1},
        // Both ends of every group count.
        {"nine contour points up to 36", 28, 9, false, true, false, false, 1, 1, 1, 1},
        {"eleven eye points up to 172", 162, 11, true, false, false, false, 1, 1, 1, 1, 1, 0},
        {"four brow points up to 90", 87, 4, false, false, false, false, 0, 1, 1, 1},
        {"four right brow points up to 110", 107, 4, false, false, false, false, 1, 1, 1, 1, 0, 1},
        {"six left eye points up to 148", 143, 6, false, false, false, false, 1, 0, 1, 1},
        {"six right eye points up to 172", 167, 6, false, false, false, false, 1, 1, 1, 1, 1, 0},
        {"six left pupil points from 256", 256, 6, false, false, false, false, 1, 0, 1, 1},
        {"six left pupil points up to 274", 269, 6, false, false, false, false, 1, 0, 1, 1},
        {"six right pupil points from 276", 276, 6, false, false, false, false, 1, 1, 1, 1, 1, 0},
        {"six right pupil points up to 294", 289, 6, false, false, false, false, 1, 1, 1, 1, 1, 0},
        {"eight mouth points up to 253", 246, 8, false, false, true, false, 1, 1, 0, 1},
        {"eight nose points from 111", 111, 8, false, false, false, true, 1, 1, 1, 1},
        {"eight nose points up to 124", 117, 8, false, false, false, true, 1, 1, 1, 1},
        {"four nose points from 181", 181, 4, false, false, false, false, 1, 1, 1, 0},
        // Points 255, 275 and 295 belong to no pupil.
        {"points 255 to 260", 255, 6, false, false, false, false, 1, 1, 1, 1},
        {"points 270 to 275", 270, 6, false, false, false, false, 1, 1, 1, 1},
        {"points 275 to 280", 275, 6, false, false, false, false, 1, 1, 1, 1},
        {"points 290 to 295", 290, 6, false, false, false, false, 1, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh face for every row, since occlusion from an earlier row could not be taken back.
        Face f;
        f.occlude(r.first, r.count);
        const auto a = f.analyse();
        EXPECT_EQ(a->isEyeCover(), r.eye);
        EXPECT_EQ(a->isFaceCover(), r.face);
        EXPECT_EQ(a->isMouthCover(), r.mouth);
        EXPECT_EQ(a->isNoseCover(), r.nose);
        const RegionRatioInfo ratios = a->getRegionRatioInfo();
        EXPECT_EQ(ratios.leftEyebrownRatio, r.leftBrow);
        EXPECT_EQ(ratios.leftEyeRatio, r.leftEye);
        // In the capture the pupil ratio is expected to equal the eye ratio: six occluded pupil
        // points clear both, and so do six occluded eye points.
        EXPECT_EQ(ratios.leftPupilRatio, r.leftEye);
        EXPECT_EQ(ratios.mouthRatio, r.mouthRatio);
        EXPECT_EQ(ratios.fullFaceRatio, r.full);
        EXPECT_EQ(ratios.rightEyebrownRatio, r.rightBrow);
        EXPECT_EQ(ratios.rightEyeRatio, r.rightEye);
        EXPECT_EQ(ratios.rightPupilRatio, r.rightEye);
        // Neither result depends on the flags: occlusion leaves the eye geometry as it was, so the
        // eyes stay open in every row.
        EXPECT_EQ(a->getFaceShape(), 2);
        EXPECT_FALSE(a->isEyeClose());
    }
    // Occluded points outside the image never count.
    Face outside;
    // Eleven is the exact limit of the eye flag, so a single point counted or dropped wrongly
    // would change the result.
    outside.occlude(125, 11);
    // In an image 4000 wide the columns run from 0 to 3999, so x = 4000 is the first position
    // outside.
    for (int k = 125; k < 136; ++k) outside.record.points[k].x = 4000;
    EXPECT_FALSE(outside.analyse()->isEyeCover());
    Face below;
    below.occlude(125, 11);
    // Likewise for rows: with a height of 3000, y = 3000 is one past the last row.
    for (int k = 125; k < 136; ++k) below.record.points[k].y = 3000;
    EXPECT_FALSE(below.analyse()->isEyeCover());
    // Those on the first column or row are inside; one left of it or above it is not.
    for (const auto& [x, y, covered] :
         {std::tuple{0, 1500, true}, {1000, 0, true}, {-1, 1500, false}, {1000, -1, false}}) {
        Face edge;
        edge.occlude(125, 11);
        // This replaces the whole point, flag included, so the 1 has to be given again; otherwise
        // the points would no longer be occluded and the inside cases would fail.
        for (int k = 125; k < 136; ++k) edge.record.points[k] = {x, y, 1, {}};
        EXPECT_EQ(edge.analyse()->isEyeCover(), covered) << x << "," << y;
    }
}

// The analysis's debug lines under the object's tag, each shown from level 3 on with the values
// of its step.
TEST(FbAnalysis, DebugLinesFromLevelThree) {
    LogMasksOn masks;
    // Both runs use the same face, so the texts show how the streams differ. Four occluded left
    // brow points give 0.00 in the capture but 1 - 0.1 x 1 = 0.90 in the preview. The race scores
    // are chosen to reach one message each: all low in the first run, all outside 0 to 100 in the
    // second.
    const struct {
        StreamType stream;
        int race[4];
        std::vector<const char*> lines;
    } runs[] = {
        {kStreamCapture,
         {60, 50, 40, 30},
         {"]: mEyeCover: 0, mFaceCover: 1, mMouthCover: 0, mNoseCover: 0,",
          "]: CapfullFaceRatio = 1.00, CapleftEyebrownRatio = 0.00, CaprightEyebrownRatio = 1.00, CapleftEyeRatio = "
          "1.00, CaprightEyeRatio = 1.00, CapleftPupilRatio = 1.00, CaprightPupilRatio = 1.00, CapmouthRatio = 1.00",
          "]: mSmallFace faceWidth:1000, faceHeight:900", "]: race detect not accurate!"}},
        {kStreamPreview,
         {-1, 200, 300, 101},
         {"]: PrefullFaceRatio = 1.00, PreleftEyebrownRatio = 0.90, PrerightEyebrownRatio = 1.00, PreleftEyeRatio = "
          "1.00, PrerightEyeRatio = 1.00, PreleftPupilRatio = 1.00, PrerightPupilRatio = 1.00, PremouthRatio = 1.00",
          "]: race detect result not reasonable, return"}},
    };
    for (const auto& run : runs) {
        // Each expected line must appear exactly once at level 3 and not at all at level 2, which
        // fixes the limit from both sides.
        for (const auto& [level, count] : {std::pair{3, 1}, {2, 0}}) {
            SCOPED_TRACE(testing::Message() << run.stream << " at level " << level);
            Face f;
            // A height of 900 against a width of 1000 would reveal the two values being swapped in
            // the logged face size.
            f.record.bottom = f.record.top + 900;
            f.occlude(0, 9);
            f.occlude(71, 4);
            // Copies four scores in one go, so this relies on the four race slots lying next to
            // each other from kAttrYellow on.
            std::memcpy(&f.attrs[kAttrYellow], run.race, sizeof run.race);
            f.logLevel = level;
            // Created before the analysis runs, so that its lines are there to be read afterwards.
            LogCapture log;
            f.analyse(4000, 3000, kRegion0, run.stream);
            const auto lines = log.withTag("facebeauty_debug");
            for (const char* line : run.lines)
                EXPECT_EQ(fbtest::countLogged(lines, line, ANDROID_LOG_DEBUG), count) << line;
        }
    }
}

// Each face's analysis gets the frame's ISO, the face count and the request's log tag and level;
// with no face the first object gets the ISO and the count 0 and is not run.
TEST(FbAnalysis, EveryFaceAnalysisGetsTheIsoAndTheCount) {
    for (const int faceNum : {3, 0}) {
        SCOPED_TRACE(faceNum);
        Face face;
        FaceFfdResult records[kFbMaxFaces];
        FaceAttrResult attrs[kFbMaxFaces];
        for (int i = 0; i < kFbMaxFaces; ++i) {
            records[i] = face.record;
            // The attributes are copied as raw bytes from a plain int array, so FaceAttrResult
            // must not be larger than kFaceAttrSlots ints.
            std::memcpy(&attrs[i], face.attrs, sizeof(FaceAttrResult));
        }
        FaceInfoAnalyse analyses[kFbMaxFaces];
        configParam_t config{"facebeauty_debug", 4, 0};
        LogCapture log;
        facebeauty::analyseFaces(analyses, faceNum, records, attrs, 4000, 3000, 800, kRegion0, &config);
        // Each run face logs its level-3 lines under the request's tag.
        EXPECT_EQ(fbtest::countLogged(log.withTag("facebeauty_debug"), "]: mSmallFace faceWidth:"), faceNum);
        // With 3 faces the objects 0 to 2 are given the values; with 0 faces object 0 still gets
        // them, so one object is always checked.
        const int given = faceNum > 0 ? faceNum : 1;
        for (int i = 0; i < kFbMaxFaces; ++i) {
            // Objects past the given ones must keep their initial ISO of 0, which shows that the
            // call does not write to the whole array.
            EXPECT_EQ(analyses[i].getIso(), i < given ? 800 : 0) << i;
            if (i < given) EXPECT_EQ(analyses[i].getFaceNum(), faceNum) << i;
        }
    }
}

// A face record rebuilt from the block keeps only the rectangle, the pose and the 296 landmarks;
// score, eye distance, id, orientation and the slots past 296 are 0 whatever the array held.
TEST(FbAnalysis, FaceRecordsFromTheBlockZeroTheRest) {
    auto block = std::make_unique<SnapFaceInfo>();
    std::memset(block.get(), 0, sizeof(SnapFaceInfo));
    SnapFaceFfdData& d = block->snapFaceFFdData;
    // Two faces are announced but only the second is filled in, so values read from the wrong
    // index would come out as zeros.
    d.faceNum = 2;
    d.rect[1] = {110, 220, 330, 440};
    d.yaw[1] = 5;
    d.pitch[1] = 6;
    d.roll[1] = 7;
    // Set to a nonzero value on purpose: the rebuilt record must still report a score of 0.
    d.score[1] = 0.9f;
    d.landmarks[1].x[0] = 150;
    d.landmarks[1].y[0] = 250;
    d.landmarks[1].flag[0] = 1;
    FaceFfdResult faces[kFbMaxFaces];
    // Nonzero bytes everywhere make a field that the rebuild forgets to write show up as a wrong
    // value instead of passing as 0.
    std::memset(faces, 0x5a, sizeof faces);
    FaceAttrResult attrs[kFbMaxFaces];
    EXPECT_EQ(facebeauty::facesFromBlock(block.get(), 4, faces, attrs), 2);
    const FaceFfdResult& f = faces[1];
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{110, 220, 330, 440}));
    EXPECT_EQ((std::vector<float>{f.yaw, f.pitch, f.roll, f.score}), (std::vector<float>{5, 6, 7, 0}));
    EXPECT_EQ((std::vector<int>{f.eye_dist, f.ID, f.veridOrien}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{f.points[0].x, f.points[0].y, f.points[0].flag, f.points[0].reserved[0]}),
              (std::vector<int>{150, 250, 1, 0}));
    // Checks both ends of the tail, the first slot after the landmarks and the last slot of the
    // record.
    for (int k : {kFaceLandmarkSlots, kFfdPointSlots - 1})
        EXPECT_EQ((std::vector<int>{f.points[k].x, f.points[k].y, f.points[k].flag}), (std::vector<int>{0, 0, 0})) << k;
}

TEST(FbAnalysis, EyesAreaPoseRaceAndHumanType) {
    {
        Face f;
        f.eye(125, 137, 131, 143, 100, 20);  // ratio 0.04: this eye clears the right pupil
        const auto a = f.analyse();
        EXPECT_TRUE(a->isEyeClose());
        EXPECT_EQ(a->getRegionRatioInfo().rightPupilRatio, 0.0f);
        EXPECT_EQ(a->getRegionRatioInfo().leftPupilRatio, 1.0f);
        Face g;
        // The lids are 40 apart here, so the eye counts as closed because of its zero width alone.
        g.eye(149, 161, 155, 167, 0, 40);  // zero width: closed, both pupils 0
        const auto b = g.analyse();
        EXPECT_TRUE(b->isEyeClose());
        EXPECT_EQ(b->getRegionRatioInfo().leftPupilRatio, 0.0f);
    }
    struct Area {
        int w, h, imageW, imageH;
        bool small;
        float ratio;
    };
    // The ratio comes from the picture's size over the face's: 3600 / 300 = 12, then (12 - 13) x
    // -0.5 = 0.5, held between 0 and 1. Smallness is a separate test in pixels, below 150 wide or
    // 180 high. So 149 x 180 is small with ratio 1, while 200 x 200 in a 4000-wide image gives 20,
    // hence ratio 0, yet is not small. A width of 0 is small with ratio 0.
    for (const Area& r : {Area{1000, 1000, 4000, 3000, false, 1.0f}, Area{100, 200, 4000, 3000, true, 0.0f}, Area{1000, 400, 4000, 3000, false, 1.0f},
                          Area{300, 300, 3600, 2400, false, 0.5f}, Area{200, 200, 4000, 3000, false, 0.0f},
                          Area{0, 300, 3600, 2400, true, 0.0f}, Area{150, 180, 1500, 1000, false, 1.0f},
                          Area{149, 180, 1500, 1000, true, 1.0f}, Area{150, 179, 1500, 1000, true, 1.0f}}) {
        SCOPED_TRACE(r.w);
        Face f;
        f.record.right = f.record.left + r.w;
        f.record.bottom = f.record.top + r.h;
        const auto a = f.analyse(r.imageW, r.imageH);
        EXPECT_EQ(a->isSmallFace(), r.small);
        EXPECT_FLOAT_EQ(a->getSmallFaceRatio(), r.ratio);
    }
    {
        // r exactly 13 still takes (r - 13) x -0.5: a negative zero.
        Face f;
        // 3900 / 300 gives exactly 13, the point where the slope reaches zero.
        f.record.right = f.record.left + 300;
        f.record.bottom = f.record.top + 300;
        // The sign bit has to be tested directly, because a comparison treats -0.0 and 0.0 as
        // equal.
        EXPECT_TRUE(std::signbit(f.analyse(3900, 2400)->getSmallFaceRatio()));
    }
    struct Pose {
        float yaw, pitch;
        bool big;
    };
    // The capture accepts yaw up to 35 either way, but its pitch range is not symmetric: -20 and
    // 23 still pass, -21 and 24 are big.
    for (const Pose& r : {Pose{-40, 0, true}, Pose{35, 0, false}, Pose{36, 0, true}, Pose{0, 24, true},
                          Pose{0, 23, false}, Pose{0, -20, false},
                          Pose{0, -21, true}}) {
        Face f;
        f.record.yaw = r.yaw;
        f.record.pitch = r.pitch;
        const auto a = f.analyse();
        EXPECT_EQ(a->isBigDegree(), r.big) << r.yaw << " " << r.pitch;
        // The capture reports yaw without its sign: -40 is read back as 40.
        EXPECT_FLOAT_EQ(a->getYaw(), std::fabs(r.yaw));
    }
    struct Race {
        int s[4];
        bool known;
        int race;
    };
    // The result is known as soon as one score lies within 0 to 100, even if others do not: {100,
    // 200, 300, 101} is known, {-1, 200, 300, 101} is not. The highest score then names the race,
    // 300 at index 2 giving race 2, and the first of two equal scores wins. A low best score falls
    // back to race 0: 69 does, 75 does not.
    for (const Race& r : {Race{{10, 20, 80, 80}, true, 2}, Race{{60, 50, 40, 30}, true, 0},
                          Race{{-1, 200, 300, 101}, false, 0}, Race{{-5, 10, 75, 0}, true, 2},
                          Race{{100, 200, 300, 101}, true, 2}, Race{{0, 200, 300, 101}, true, 2},
                          Race{{0, 69, 0, 0}, true, 0}}) {
        Face f;
        std::memcpy(&f.attrs[kAttrYellow], r.s, sizeof r.s);
        const auto a = f.analyse();
        EXPECT_EQ(a->hasRaceInfo(), r.known) << r.s[0];
        EXPECT_EQ(a->getRaceInfo(), r.race) << r.s[0];
    }
    struct Human {
        int age, gender, race;
        CountryRegion_t region;
        int type;
    };
    // Age splits at 10 and 55, gender above 50. With gender 70, ages 0 to 9 give 4 and ages 10 to
    // 54 give 3; from 55 on the type is 1 above gender 50 and 0 otherwise, as 60 with 51 and 60
    // with 50 show.
    for (const Human& r : {Human{60, 51, 90, kRegion0, 1}, Human{60, 50, 90, kRegion0, 0}, Human{5, 70, 90, kRegion0, 4},
                           Human{0, 70, 90, kRegion0, 4}, Human{30, 70, 90, kRegion0, 3},
                           Human{30, 30, 90, kRegion0, 2}, Human{55, 51, 90, kRegion0, 1},
                           Human{54, 70, 90, kRegion0, 3}, Human{10, 70, 90, kRegion0, 3},
                           Human{9, 70, 90, kRegion0, 4}}) {
        Face f;
        f.attrs[kAttrAge] = r.age;
        f.attrs[kAttrGender] = r.gender;
        EXPECT_EQ(f.analyse(4000, 3000, r.region)->getHumanType(), r.type) << r.age << " " << r.gender;
    }
    // Region 2 with race 2 (white): 5 for gender 50 or less, 6 above; either alone keeps 2 and 3.
    struct White {
        CountryRegion_t region;
        int yellow, white, gender, type;
    };
    for (const White& r : {White{kRegion2, 0, 90, 30, 5}, White{kRegion2, 0, 90, 50, 5}, White{kRegion2, 0, 90, 51, 6},
                           White{kRegion2, 0, 90, 70, 6}, White{kRegion0, 0, 90, 30, 2}, White{kRegion2, 90, 0, 30, 2},
                           White{kRegion0, 0, 90, 70, 3}, White{kRegion2, 90, 0, 70, 3}}) {
        Face f;
        // The fixture starts with 90 in this slot, so it must be overwritten with 0 for the white
        // score to lead. The age stays at the fixture's 30.
        f.attrs[kAttrYellow] = r.yellow;
        f.attrs[kAttrWhite] = r.white;
        f.attrs[kAttrGender] = r.gender;
        EXPECT_EQ(f.analyse(4000, 3000, r.region)->getHumanType(), r.type) << r.region << " " << r.gender;
    }
    // Missing records change nothing; a new object logs errors at its own level 2.
    LogMasksOn masks;
    LogCapture log;
    FaceInfoAnalyse none;
    // Returns after logging the error, before the frame is counted, so the getters below show the
    // values a new object starts with.
    none.process(nullptr, nullptr, 10, 10, kRegion0, kStreamCapture, 296);
    EXPECT_EQ(fbtest::countLogged(log.take(), "ffdResult or faceAttr is NULL!!!", ANDROID_LOG_ERROR), 1);
    EXPECT_EQ(none.getFrame_count(), 0u);
    // The initial human type is 2, not 0, and the initial master face index is -1.
    EXPECT_EQ(none.getHumanType(), 2);
    EXPECT_FALSE(none.isEyeClose());
    EXPECT_EQ(none.getFaceShape(), 0);
    EXPECT_EQ(none.getMasterFaceIndex(), -1);
    EXPECT_EQ(none.getRaceInfo(), 0);
    EXPECT_EQ(none.getCountryRegion(), 0);
    EXPECT_FLOAT_EQ(none.getSmallFaceRatio(), 0.0f);
    // A count above the limit is held at 4 instead of being stored as given.
    none.setFaceNum(7);
    EXPECT_EQ(none.getFaceNum(), 4);
}

TEST(FbAnalysis, PreviewAdoptsAChangedCoverOnTheTenthFrame) {
    Face f;
    FaceInfoAnalyse a;
    f.occlude(186, 2);  // 2 nose points: fullFaceRatio 1 on the first frame
    // The first preview frame takes its decisions at once, so it sets the uncovered state from
    // which the following frames are counted.
    a.process(&f.record, f.attrs, 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
    EXPECT_FLOAT_EQ(a.getRegionRatioInfo().fullFaceRatio, 1.0f);
    EXPECT_FALSE(a.isEyeCover());
    // Points 181 to 189 include the two already occluded, making nine nose points in all, far more
    // than the first frame had.
    f.occlude(181, 9);
    f.occlude(125, 11);
    for (int frame = 1; frame <= 10; ++frame) {
        a.process(&f.record, f.attrs, 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
        // Nine frames in a row keep the old flag; only the tenth that disagrees with it changes
        // the result.
        EXPECT_EQ(a.isEyeCover(), frame == 10) << frame;
        // The ratio does not wait for ten frames, but it moves gradually: the first changed frame
        // lowers it by one step of 0.15, not straight to the value for nine points.
        if (frame == 1) EXPECT_FLOAT_EQ(a.getRegionRatioInfo().fullFaceRatio, 0.85f);
    }
    EXPECT_EQ(a.getHumanType(), 2);
    EXPECT_EQ(a.getAge(), 0);
    // Points 0 and 36 are only 36 apart here, and 18 and 52 only 34, yet the preview still reports
    // no small face, where the capture would have judged the rectangle by its pixel limits.
    EXPECT_FALSE(a.isSmallFace());
    EXPECT_FALSE(a.isBigDegree());
    // First frames take the new decisions: seven nose points cover the nose, five left pupil points
    // leave its ratio 1.
    Face g;
    // Seven nose points are enough in the preview; the capture needs eight.
    g.occlude(181, 7);
    g.occlude(256, 5);
    FaceInfoAnalyse b;
    b.process(&g.record, g.attrs, 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
    EXPECT_TRUE(b.isNoseCover());
    EXPECT_FLOAT_EQ(b.getRegionRatioInfo().leftPupilRatio, 1.0f);
    // Each flag counts on its own: all four changing together are adopted on the tenth frame.
    struct Layout {
        int points;
        std::vector<std::pair<int, int>> runs;  // occluded: eyes, contour, mouth, nose
    };
    // The same regions have other point numbers in the 137-point layout, and lower limits for the
    // eyes (6) and the nose (3), so each layout brings its own runs, each reaching its limit.
    for (const Layout& l : {Layout{kFaceLandmarkSlots, {{125, 11}, {0, 9}, {194, 8}, {111, 7}}},
                            Layout{137, {{52, 6}, {0, 9}, {84, 8}, {80, 3}}}}) {
        SCOPED_TRACE(l.points);
        Face free, all;
        for (const auto& [first, count] : l.runs) all.occlude(first, count);
        FaceInfoAnalyse d;
        // The uncovered face must go first. If the covered one did, its flags would be adopted at
        // once and there would be no count to observe.
        d.process(&free.record, free.attrs, 4000, 3000, kRegion0, kStreamPreview, l.points);
        for (int frame = 1; frame <= 10; ++frame) {
            d.process(&all.record, all.attrs, 4000, 3000, kRegion0, kStreamPreview, l.points);
            const bool adopted = frame == 10;
            EXPECT_EQ(d.isEyeCover(), adopted) << frame;
            EXPECT_EQ(d.isFaceCover(), adopted) << frame;
            EXPECT_EQ(d.isMouthCover(), adopted) << frame;
            EXPECT_EQ(d.isNoseCover(), adopted) << frame;
        }
    }
    // A frame that agrees with the flag starts the count again, and so does an adoption.
    Face open, covered;
    covered.occlude(125, 11);
    FaceInfoAnalyse c;
    // Feeds n frames to the one shared object and returns the flag after the last, so each call
    // continues from the state that the previous one left.
    auto frames = [&](Face& face, int n) {
        for (int k = 0; k < n; ++k)
            c.process(&face.record, face.attrs, 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
        return c.isEyeCover();
    };
    frames(open, 1);
    // Five disagreeing frames, then one that agrees. Without the restart the nine that follow
    // would bring the count to 14 and the flag would already be set; with it they stop at 9 and
    // one more frame is needed.
    EXPECT_FALSE(frames(covered, 5));
    EXPECT_FALSE(frames(open, 1));
    EXPECT_FALSE(frames(covered, 9));
    EXPECT_TRUE(frames(covered, 1));
    // The adoption has set the count back to 0, so returning to uncovered takes ten frames again:
    // nine leave the flag set and the tenth clears it.
    EXPECT_TRUE(frames(open, 9));
    EXPECT_FALSE(frames(open, 1));
}

// Attributes 0, 1, 11 and 12 give age, gender, skin luma and skin type (the preview keeps no age);
// the capture keeps no pitch, the preview's pose is |yaw| and |pitch - 5| and never big; another
// stream only counts the frame.
TEST(FbAnalysis, AttributesPoseAndFrameCountOfEachStream) {
    struct Row {
        StreamType stream;
        int age, gender, luma, skin;
        float yaw, pitch;
        bool big;
    };
    // One input gives three outcomes. Yaw -40 becomes 40 in both known streams but is big only in
    // the capture. Pitch 2 reads as 0 in the capture and as |2 - 5| = 3 in the preview. The third
    // stream value matches neither, so all results keep their initial 0.
    for (const Row& r : {Row{kStreamCapture, 33, 44, 55, 66, 40, 0, true},
                         Row{kStreamPreview, 0, 44, 55, 66, 40, 3, false},
                         Row{static_cast<StreamType>(2), 0, 0, 0, 0, 0, 0, false}}) {
        SCOPED_TRACE(r.stream);
        Face f;
        // Literal slot numbers are used so that a change in the attribute layout is noticed here,
        // even if the named constants move with it.
        f.attrs[0] = 33;
        f.attrs[1] = 44;
        f.attrs[11] = 55;
        f.attrs[12] = 66;
        f.record.yaw = -40;
        f.record.pitch = 2;
        const auto a = f.analyse(4000, 3000, kRegion0, r.stream);
        EXPECT_EQ(a->getAge(), r.age);
        EXPECT_EQ(a->getGender(), r.gender);
        EXPECT_EQ(a->getFaceSkinLuma(), r.luma);
        EXPECT_EQ(a->getSkinType(), r.skin);
        EXPECT_FLOAT_EQ(a->getYaw(), r.yaw);
        EXPECT_FLOAT_EQ(a->getPitch(), r.pitch);
        EXPECT_EQ(a->isBigDegree(), r.big);
        EXPECT_EQ(a->getFrame_count(), 1u);
    }
}

// The preview's first frame takes its decisions and ratios at once: the cover thresholds of the
// preview, each ratio's own line of its occluded points, and the face size from the landmarks.
TEST(FbAnalysis, PreviewFirstFrame) {
    struct Row {
        const char* name;
        int first, count;
        bool eye, face, mouth, nose;
    };
    // Each pair sits on a limit and one below it. Only the nose differs from the capture, with 7
    // points instead of 8.
    for (const Row& r : {Row{"eleven eye points", 125, 11, true, false, false, false},
                         Row{"ten eye points", 125, 10, false, false, false, false},
                         Row{"nine contour points", 0, 9, false, true, false, false},
                         Row{"eight contour points", 0, 8, false, false, false, false},
                         Row{"eight mouth points", 194, 8, false, false, true, false},
                         Row{"seven mouth points", 194, 7, false, false, false, false},
                         Row{"seven nose points", 111, 7, false, false, false, true},
                         Row{"six nose points", 111, 6, false, false, false, false}}) {
        SCOPED_TRACE(r.name);
        Face f;
        f.occlude(r.first, r.count);
        // A new object for every row is essential: on a used one the row's flags would have to
        // wait for the tenth frame.
        FaceInfoAnalyse a;
        a.process(&f.record, f.attrs, 4000, 3000, kRegion0, kStreamPreview, kFaceLandmarkSlots);
        EXPECT_EQ(a.isEyeCover(), r.eye);
        EXPECT_EQ(a.isFaceCover(), r.face);
        EXPECT_EQ(a.isMouthCover(), r.mouth);
        EXPECT_EQ(a.isNoseCover(), r.nose);
    }
    Face f;
    // Each region tolerates some occluded points before its ratio falls: 2 for the nose, 3 for a
    // brow, 5 for an eye, 10 for the mouth. Five nose points therefore cost 3 steps, 1 - 0.15 x 3
    // = 0.55. The pupils have no steps, only 0 or 1, and are judged apart from the eyes here: the
    // left eye is at 0.72 while its pupil is at 0.
    f.occlude(181, 5);   // 1 - 0.15 x 3
    f.occlude(71, 6);    // 1 - 0.1 x 3
    f.occlude(91, 4);    // 1 - 0.1
    f.occlude(125, 7);   // 1 - 0.14 x 2
    f.occlude(149, 8);   // 1 - 0.14 x 3
    f.occlude(256, 6);   // more than 5: 0
    f.occlude(276, 5);   // 1
    f.occlude(194, 15);  // 1 - 0.06 x 5
    // Width from points 0 and 36 (their larger offset), height from 18 and 52: 300 and 240 in a
    // 3600 x 2400 picture give 12, a ratio of 0.5.
    FfdPoint* p = f.record.points;
    // The offsets from point 0 to point 36 are 100 and 300, so the width is 300; from 18 to 52
    // they are 240 and 100, so the height is 240. None of the four points lies in an occluded run,
    // so resetting their flags changes no ratio.
    p[0] = {1000, 1500, 0, {}};
    p[36] = {1100, 1800, 0, {}};
    p[18] = {1200, 1500, 0, {}};
    p[52] = {1440, 1400, 0, {}};
    FaceInfoAnalyse a;
    a.process(&f.record, f.attrs, 3600, 2400, kRegion0, kStreamPreview, kFaceLandmarkSlots);
    const RegionRatioInfo r = a.getRegionRatioInfo();
    // The order must match the expected values below, as the two lists are compared by index.
    const std::vector<float> got = {r.fullFaceRatio, r.leftEyebrownRatio, r.rightEyebrownRatio, r.leftEyeRatio,
                                    r.rightEyeRatio, r.leftPupilRatio, r.rightPupilRatio, r.mouthRatio};
    const std::vector<double> want = {0.55, 0.7, 0.9, 0.72, 0.58, 0, 1, 0.7};
    // A tolerance is needed because steps such as 0.15 and 0.14 have no exact float value.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
    EXPECT_FLOAT_EQ(a.getSmallFaceRatio(), 0.5f);
    EXPECT_FALSE(a.isSmallFace());
}

// The short preview layout: its own eye and cover points, no small face, open pupils.
TEST(FbAnalysis, PreviewShortLayout) {
    struct Row {
        const char* name;
        int first, count;
        bool eye, nose;
        // For groups split over two ranges of point numbers; the default count of 0 occludes
        // nothing.
        int first2 = 0, count2 = 0;  // a second run of occluded points
        bool face = false, mouth = false;
    };
    // The limits here are 6 eye, 3 nose, 9 contour and 8 mouth points. Nose and mouth each join
    // separate ranges into one count: 47 to 51 with 84 to 86 is 5 + 3 = 8 and covers the mouth,
    // while stopping at 85 gives 7 and does not.
    for (const Row& r : {Row{"none", 0, 0, false, false}, Row{"six eye points", 52, 6, true, false},
                         Row{"five eye points", 52, 5, false, false},
                         Row{"six eye points up to 62", 57, 6, true, false},
                         Row{"three nose points", 43, 3, false, true},
                         Row{"nose points 43, 80 and 81", 43, 1, false, true, 80, 2},
                         Row{"nose points 80 to 82", 80, 3, false, true}, Row{"two nose points", 44, 2, false, false},
                         Row{"nine contour points up to 32", 24, 9, false, false, 0, 0, true},
                         Row{"eight contour points", 0, 8, false, false},
                         Row{"mouth points 47 to 51 and 84 to 86", 47, 5, false, false, 84, 3, false, true},
                         Row{"mouth points 48 to 51 and 100 to 103", 48, 4, false, false, 100, 4, false, true},
                         Row{"seven mouth points", 47, 5, false, false, 84, 2}}) {
        SCOPED_TRACE(r.name);
        Face f;
        f.occlude(r.first, r.count);
        f.occlude(r.first2, r.count2);
        // Exactly 50 still belongs to the lower gender group, so type 2 is expected below.
        f.attrs[kAttrGender] = 50;
        FaceInfoAnalyse a;
        a.process(&f.record, f.attrs, 4000, 3000, kRegion0, kStreamPreview, 137);
        // The fixture's plain row of points is enough for open eyes: corners 55 and 52 are 3 apart
        // and lids 72 and 73 are 1 apart, so 1 / 9 = 0.11, above the limit of 0.05. The second eye
        // has the same distances.
        EXPECT_FALSE(a.isEyeClose());
        EXPECT_EQ(a.isEyeCover(), r.eye);
        EXPECT_EQ(a.isNoseCover(), r.nose);
        EXPECT_EQ(a.isFaceCover(), r.face);
        EXPECT_EQ(a.isMouthCover(), r.mouth);
        EXPECT_FALSE(a.isSmallFace());
        EXPECT_FALSE(a.isBigDegree());
        EXPECT_FLOAT_EQ(a.getSmallFaceRatio(), 1.0f);
        EXPECT_FLOAT_EQ(a.getRegionRatioInfo().leftPupilRatio, 1.0f);
        EXPECT_FLOAT_EQ(a.getRegionRatioInfo().rightPupilRatio, 1.0f);
        EXPECT_EQ(a.getHumanType(), 2);  // gender score 50
    }
    // Eyes: lids 72 and 73 over corners 55 and 52, lids 75 and 76 over corners 61 and 58; closed
    // below 0.05 of the squared width or at a zero width; the pupils stay open.
    struct Eye {
        const char* name;
        int eye;                 // 0: points 55, 52, 72, 73; 1: points 61, 58, 75, 76
        int width, lidX, lidY;   // corner to corner, lid to lid
        bool closed;
    };
    const int kPoints[2][4] = {{55, 52, 72, 73}, {61, 58, 75, 76}};
    // The lid distance counts in both directions. Offsets 0 and 2 give 4 / 100 = 0.04, closed; 1
    // and 2 give (1 + 4) / 100 = 0.05, which is not below the limit and stays open. The zero-width
    // rows have lids 100 apart, so only the missing width can close them.
    for (const Eye& e : {Eye{"first eye 4 / 100", 0, 10, 0, 2, true}, Eye{"first eye 5 / 100", 0, 10, 1, 2, false},
                         Eye{"second eye 4 / 100", 1, 10, 0, 2, true}, Eye{"second eye 5 / 100", 1, 10, 1, 2, false},
                         Eye{"first eye no width", 0, 0, 0, 100, true},
                         Eye{"second eye no width", 1, 0, 0, 100, true}}) {
        SCOPED_TRACE(e.name);
        Face f;
        FfdPoint* p = f.record.points;
        const int* k = kPoints[e.eye];
        // Only the eye under test is moved; the other keeps the fixture's open shape, so the
        // result depends on this one alone.
        p[k[0]] = {1000 + e.width, 1500, 0, {}};
        p[k[1]] = {1000, 1500, 0, {}};
        p[k[2]] = {1000, 1500, 0, {}};
        p[k[3]] = {1000 + e.lidX, 1500 + e.lidY, 0, {}};
        FaceInfoAnalyse a;
        a.process(&f.record, f.attrs, 4000, 3000, kRegion0, kStreamPreview, 137);
        EXPECT_EQ(a.isEyeClose(), e.closed);
        EXPECT_FLOAT_EQ(a.getRegionRatioInfo().leftPupilRatio, 1.0f);
        EXPECT_FLOAT_EQ(a.getRegionRatioInfo().rightPupilRatio, 1.0f);
    }
}

}  // namespace
