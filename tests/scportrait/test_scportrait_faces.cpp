// Super-clear portrait faces: the clarity judgement of one box, the smallest face, and the
// request record with the platform's faces mapped into input pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ScpTest.h"
#include "nothrow_arrays.h"

namespace {

using scptest::Face;
using scptest::Scene;

// A stride x rows luma plane from f(x, y) and the image record over it.
struct Plane {
    // Owns the pixels that img.data[0] points into. A copied Plane would still point into the
    // source's vector, so the tests pass it by reference.
    std::vector<uint8_t> bytes;
    SCP_img_info_t img{};
    // A plain function pointer is enough, as the lambdas given here capture nothing. The size is
    // multiplied as size_t, not as int.
    Plane(int stride, int rows, uint8_t (*f)(int, int)) : bytes(size_t(stride) * rows) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < stride; ++x) bytes[size_t(y) * stride + x] = f(x, y);
        img.data[0] = bytes.data();
        // Width equals stride and height equals scanline, so these planes have no padding at the
        // end of a row or below the last one.
        img.width = img.stride = stride;
        img.height = img.scanline = rows;
    }
};

struct Judged {
    float ratio = 0, per = 0, filt = 0, bright = 0;
    int flag = 0;
};
// Runs one judgement and gathers its outputs. The flag is both input and output, so the caller's
// value is put in first; the four figures start at 0.
Judged judge(Plane& p, SCP_rect_t r, int flag = 0) {
    Judged j;
    j.flag = flag;
    android::scpClarity_judge(&p.img, r, j.ratio, j.per, j.filt, j.bright, j.flag);
    return j;
}

TEST(ScpClarityJudge, BrightnessSharpnessAndTheFlag) {
    arcimagetest::TraceBaseline baseline;
    // Taken before the first judgement and compared at the end, so a face buffer kept by any
    // judgement in between shows as a higher count.
    const size_t arrays = facetest::liveNothrowArrays();
    Plane grey(64, 64, [](int, int) -> uint8_t { return 128; });
    Judged flat = judge(grey, {0, 0, 40, 40});
    EXPECT_FLOAT_EQ(flat.bright, 128.0f);
    EXPECT_EQ(flat.per, 0.0f);
    // A uniform box has no gradients, so both ratios are 0 / 0. NaN is unequal even to itself, so
    // isnan has to test it, and no threshold comparison with it can raise the flag.
    EXPECT_TRUE(std::isnan(flat.ratio) && std::isnan(flat.filt));
    EXPECT_EQ(flat.flag, 0);
    // Starting at 1 on a box that does not raise the flag shows that a judgement leaves an earlier
    // 1 in place and does not write 0.
    EXPECT_EQ(judge(grey, {0, 0, 40, 40}, 1).flag, 1) << "the flag is only ever raised";

    // Single-pixel columns of 0 and 255 give the strongest horizontal change possible, well past
    // both thresholds.
    Plane stripes(64, 64, [](int x, int) -> uint8_t { return x % 2 != 0 ? 255 : 0; });
    Judged sharp = judge(stripes, {0, 0, 48, 48});
    EXPECT_GT(sharp.ratio, 5.0f);
    EXPECT_GT(sharp.per, 3.0f);
    EXPECT_EQ(sharp.flag, 1);
    // Bands 16 pixels wide of 96 and 128: one mild step every 16 columns, which must not count as
    // too sharp.
    Plane soft(64, 64, [](int x, int) -> uint8_t { return uint8_t(96 + (x / 16 % 2) * 32); });
    EXPECT_EQ(judge(soft, {0, 0, 48, 48}).flag, 0);
    // Just past both thresholds (ratio above 5.0 but far below 50, per above 3.0) and just short
    // of the second (per below 3.0 with a large ratio).
    Plane wide(64, 64, [](int x, int) -> uint8_t { return x % 8 < 4 ? 255 : 0; });
    Judged past = judge(wide, {0, 0, 48, 48});
    // The window on ratio and per is asserted before the flag, so that the plane is known to lie
    // just past the limits. If the filter changed, this line would fail first and not leave a
    // check that proves little.
    ASSERT_TRUE(past.ratio > 5.0f && past.ratio < 10.0f && past.per > 3.0f) << past.ratio << " " << past.per;
    EXPECT_EQ(past.flag, 1);
    Plane narrow(64, 64, [](int x, int) -> uint8_t { return x % 4 < 2 ? 200 : 50; });
    Judged shortOf = judge(narrow, {0, 0, 48, 48});
    // The ratio passes its limit of 5.0 while per stays between 2.9 and 3.0, so a flag of 0 shows
    // that both limits have to be passed.
    ASSERT_TRUE(shortOf.ratio > 5.0f && shortOf.per > 2.9f && shortOf.per < 3.0f) << shortOf.ratio << " " << shortOf.per;
    EXPECT_EQ(shortOf.flag, 0);
    baseline.check();
    EXPECT_EQ(facetest::liveNothrowArrays(), arrays) << "every face buffer is given back";
}

TEST(ScpClarityJudge, OddBoxesGrowInsideThePlane) {
    // 200 on columns and rows 31 and 39, 0 elsewhere: the brightness shows what was copied.
    Plane p(40, 40, [](int x, int y) -> uint8_t { return uint8_t((x == 31 || y == 31 || x == 39 || y == 39) ? 200 : 0); });
    struct Case {
        // Given as left, top, right, bottom, with right and bottom exclusive: {0, 0, 31, 31} is 31
        // pixels wide and 31 tall.
        SCP_rect_t box;
        const char* judged;
    };
    // An odd side grows by one to an even one. 31 grows to the right to 32; from 9 to 40 there is
    // no room on the right of a plane of 40, so the left edge moves to 8; an even box stays as it
    // is.
    const Case cases[] = {
        {{0, 0, 31, 31}, "SCP_test:facerect.left 0,facerect.right 32 facerect.top 0,facerect.bottom 32"},
        {{9, 9, 40, 40}, "SCP_test:facerect.left 8,facerect.right 40 facerect.top 8,facerect.bottom 40"},
        {{0, 0, 40, 40}, "SCP_test:facerect.left 0,facerect.right 40 facerect.top 0,facerect.bottom 40"},
    };
    for (const Case& c : cases) {
        LogMasksOn masks;
        standintest::KeptLog log;
        judge(p, c.box);
        EXPECT_TRUE(log.has(c.judged)) << c.judged;
    }
    LogMasksOn masks;
    standintest::KeptLog log;
    const Judged j = judge(p, {0, 0, 31, 31});
    EXPECT_TRUE(log.has("SCP_test:facew 32,faceh 32"));
    // In the 32 x 32 box column 31 and row 31 are lit: 32 + 32 pixels less the shared corner is
    // 63, so the mean is 200 x 63 / 1024, about 12.3. A copy of only 31 x 31 would hold no lit
    // pixel and give 0.
    EXPECT_FLOAT_EQ(j.bright, 200.0f * 63 / 1024) << "the added column and row are read";
}

TEST(ScpClarityJudge, LogsEachStepOfAJudgement) {
    // Plane and box have four different sizes, 56, 44, 48 and 40, so a width logged in place of a
    // height, or the plane's in place of the box's, cannot go unnoticed.
    Plane stripes(56, 44, [](int x, int) -> uint8_t { return x % 2 != 0 ? 255 : 0; });
    LogMasksOn masks;
    LogCapture log;
    const Judged j = judge(stripes, {4, 2, 52, 42});
    char stats[160];
    // The 4 is only a minimum width; six decimals still follow. The text is made from the returned
    // figures, so the log must show exactly what the caller receives.
    std::snprintf(stats, sizeof(stats), "SCP_test:highGrad_ratio %4f,highGrad_per %4f,filtGrad_ratio %4f",
                  double(j.ratio), double(j.per), double(j.filt));
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "SCP"),
              (std::vector<std::string>{"SCP:Clarity_judge begin ", "SCP_test:width 56,height 44",
                                        "SCP:faceBuffer BEGIN ", "SCP:faceBuffer DONE ",
                                        "SCP_test:facerect.left 4,facerect.right 52 facerect.top 2,facerect.bottom 42",
                                        "SCP_test:facew 48,faceh 40", stats}));
}

TEST(ScpClarityJudge, SmallestFaceBelowTheImage) {
    SCP_ffd_result_t faces{};
    faces.rect[0] = {0, 0, 20, 20};
    faces.rect[1] = {0, 0, 10, 10};
    faces.rect[2] = {5, 5, 15, 15};
    // A face has to be smaller than the image given: 20 x 20 is larger than 10 x 10, and the two
    // faces of exactly 10 x 10 do not count either, so none is left.
    EXPECT_EQ(android::scpMinFace(faces, 3, 10, 10), -1);
    // Now the 20 x 20 face equals the image and drops out. Faces 1 and 2 tie at 100 pixels and the
    // first of them wins.
    EXPECT_EQ(android::scpMinFace(faces, 3, 20, 20), 1);
    // With a count of 0 the rectangles still in the record are not looked at.
    EXPECT_EQ(android::scpMinFace(faces, 0, 20, 20), -1);
}

class ScpParams : public scptest::ScpTest {};

// The ISO is 100 times the product of the three gains, as in 100 x 2.0 x 1.5 x 1.0 = 300, with
// fixed results where a gain is out of range or the product is too large for an int32_t.
TEST_F(ScpParams, IsoFromTheThreeGains) {
    struct Case {
        float aec, adrc, dark;
        int32_t iso;
    };
    // An aec or dark gain of 0.9 gives 100, where the plain product would be 810. An adrc gain of
    // 0 is multiplied in and gives 0. Three gains of 1e30 go far beyond int32_t, so the result
    // stops at INT32_MAX.
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 100}, {2.0f, 1.5f, 1.0f, 300}, {0.9f, 3.0f, 3.0f, 100}, {3.0f, 3.0f, 0.9f, 100},
                          {1.0f, 0.0f, 2.0f, 0}, {1e30f, 1e30f, 1e30f, INT32_MAX}};
    for (const Case& c : cases) {
        Scene s;
        s.gains = true;
        s.aec = c.aec, s.adrc = c.adrc, s.dark = c.dark;
        scene(s, 640, 480);
        android::SCP_param_t p;
        ASSERT_EQ(params(p, 640, 480), 0);
        EXPECT_EQ(p.iso, c.iso) << c.aec << " " << c.adrc << " " << c.dark;
    }
    // A default scene carries no gains, and the checks below cover the values that then come from
    // defaults or from the scene itself.
    scene(Scene{}, 640, 480);
    android::SCP_param_t p;
    ASSERT_EQ(params(p, 640, 480), 0);
    EXPECT_EQ(p.iso, 100) << "no gains";
    EXPECT_FLOAT_EQ(p.gamma, 2.2f);
    EXPECT_EQ(p.expo, 33000000);
    EXPECT_EQ(p.orientation, 90);
    EXPECT_STREQ(p.sensorName, "sensor_wide");
}

TEST_F(ScpParams, SinglesLoggedOrReportedMissing) {
    struct Row {
        // -1 stands for an item the scene leaves out; a pipeline of -1 also switches off the
        // exposure time, the gains and the colour temperature further down.
        int32_t orientation, pipeline;
        std::vector<std::string> info, error;
    };
    // The first row has every single value, the second none.
    const Row rows[] = {
        {270, 2,
         {"com.tavro.SensorName sensorName sensor_wide", "get tavro iShutter[0]: 33000000", "SCPortrait:_0_pipeline:2",
          "inputWidth_640, inputHeight_480, inputStride_704, inputScanline_496 ",
          "SCPortrait: get com.tavro.PlatformFaceROIInfoDIZ", "colortemperature: 5100", "orientation: 270",
          "aec_short_gain _0_2.000000", "adrc_gain _0_1.50", "dark_boost_gain _0_1.25"},
         {}},
        {-1, -1, {"rawhdr.sensor.exposure.time is null"},
         {"get meta data com.tavro.preview.orientation fail", "SCPortrait state_pipeline vendorTAG is null",
          "aec_short_gain vendorTAG is null", "adrc_gain vendorTAG is null", "dark_boost_gain vendorTAG is null",
          "com.tavro.pf.colortemperature is null"}},
    };
    // The lines that must be absent unless a row lists them. The aec line with 1.5 and the adrc
    // line with 2.25 belong to neither row, so they must not appear in either run.
    const std::vector<std::string> all = {"SCPortrait:_0_pipeline:2", "get meta data com.tavro.preview.orientation fail",
                                          "SCPortrait state_pipeline vendorTAG is null", "get tavro iShutter[0]: 33000000",
                                          "rawhdr.sensor.exposure.time is null", "orientation: 270",
                                          "aec_short_gain _0_1.500000", "adrc_gain _0_2.25", "dark_boost_gain _0_1.25",
                                          "aec_short_gain vendorTAG is null", "adrc_gain vendorTAG is null",
                                          "dark_boost_gain vendorTAG is null"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pipeline);
        Scene s;
        s.orientation = row.orientation;
        s.pipeline = row.pipeline;
        s.hasExposure = row.pipeline >= 0;  // the second row misses the exposure time, gains and colour too
        s.gains = row.pipeline >= 0;
        s.aec = 2.0f, s.adrc = 1.5f, s.dark = 1.25f;
        s.colorTemperature = row.pipeline >= 0 ? 5100 : -1;
        scene(s, 640, 480);
        LogMasksOn masks;
        standintest::KeptLog log;
        android::SCP_param_t p;
        // The stride 704 and the scanline 496 differ from 640 and 480, so the inputStride and
        // inputScanline figures of the log cannot be taken from the image size by mistake.
        ASSERT_EQ(params(p, 640, 480, 704, 496), 0);
        // A missing pipeline reads as 0, so the record alone cannot tell it from a real pipeline
        // 0; only the error line does.
        EXPECT_EQ(p.pipeline, row.pipeline < 0 ? 0 : row.pipeline);
        EXPECT_EQ(p.expo, s.hasExposure ? 33000000 : 0);
        // Checked only when the scene sets an orientation; for a missing one the test expects the
        // error line and leaves the value open.
        if (row.orientation >= 0) EXPECT_EQ(p.orientation, row.orientation);
        EXPECT_EQ(p.color_temperature, row.pipeline >= 0 ? 5100 : 0);
        EXPECT_FLOAT_EQ(p.gamma, 2.2f);
        for (const std::string& l : row.info) EXPECT_EQ(log.at("INFO", l), 1u) << l;
        for (const std::string& l : row.error) EXPECT_EQ(log.at("ERROR", l), 1u) << l;
        // For the first row this rules out, for example, "aec_short_gain vendorTAG is null"; for
        // the second row "orientation: 270".
        for (const std::string& l : all)
            if (std::count(row.info.begin(), row.info.end(), l) + std::count(row.error.begin(), row.error.end(), l) == 0)
                EXPECT_EQ(log.at("", l), 0u) << l;
    }
}

// A face must be at least 30 pixels in each direction and have at least 0.8 of its area inside the
// image. Two of the five pass, and they are packed to the front of the record while the log keeps
// their original indices.
TEST_F(ScpParams, FacesEnterBySizeAndShareInsideTheImage) {
    Scene s;
    s.faces = {
        {600, 10, 80, 80, 5.0f},    // half outside: area ratio 0.5
        {10, 10, 30, 30, 6.0f},     // exactly 30: enters
        {100, 100, 29, 60, 7.0f},   // 29 wide: dropped
        {200, 100, 40, 50, 8.0f},   // 0.8 of it inside (bottom 150 of an image 140 tall): enters
        {300, 20, 60, 29, 9.0f},    // 29 tall: dropped
    };
    // The height of 140 makes two faces cross the bottom edge: 40 of 50 rows remain of the one at
    // index 3, a share of 0.80, and 40 of 60 rows of the one at index 2, a share of 0.67.
    scene(s, 640, 140);
    android::SCP_param_t p;
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(params(p, 640, 140), 0);
    std::vector<std::string> mapped;
    for (const std::string& l : bodiesAt(log.take(), "INFO"))
        for (const char* head : {"FDFaceROIInfo->unstabilizedROI", "FDFaceROIInfo->yaw", "rectify_rect", "area_ratio",
                                 "ptrParam->rect"})
            if (l.rfind(head, 0) == 0) mapped.push_back(l);
    // The unstabilizedROI lines are offset from the scene's faces by 1, 2, 3 and 4, so {600, 10,
    // 80, 80} is logged as 601, 12, 83, 84. The rectify_rect lines start from the unshifted 600
    // and 10, so using the wrong rectangle would show.
    EXPECT_EQ(mapped, (std::vector<std::string>{
                          "FDFaceROIInfo->unstabilizedROI[0]: left_601, top_12, width_83, height_84",
                          "FDFaceROIInfo->yaw[0]: 5.00",
                          "rectify_rect[0]: left_600, top_10, right_640, bottom_90",
                          "area_ratio: 0.50",
                          "FDFaceROIInfo->unstabilizedROI[1]: left_11, top_12, width_33, height_34",
                          "FDFaceROIInfo->yaw[1]: 6.00",
                          "rectify_rect[1]: left_10, top_10, right_40, bottom_40",
                          "area_ratio: 1.00",
                          "ptrParam->rect[0]: left_10, top_10, right_40, bottom_40",
                          "FDFaceROIInfo->unstabilizedROI[2]: left_101, top_102, width_32, height_64",
                          "FDFaceROIInfo->yaw[2]: 7.00",
                          "rectify_rect[2]: left_100, top_100, right_129, bottom_140",
                          "area_ratio: 0.67",
                          "FDFaceROIInfo->unstabilizedROI[3]: left_201, top_102, width_43, height_54",
                          "FDFaceROIInfo->yaw[3]: 8.00",
                          "rectify_rect[3]: left_200, top_100, right_240, bottom_140",
                          "area_ratio: 0.80",
                          "ptrParam->rect[1]: left_200, top_100, right_240, bottom_140",
                          "FDFaceROIInfo->unstabilizedROI[4]: left_301, top_22, width_63, height_33",
                          "FDFaceROIInfo->yaw[4]: 9.00",
                          "rectify_rect[4]: left_300, top_20, right_360, bottom_49",
                          "area_ratio: 1.00",
                      }));
    // Counts all five faces the platform reported; validFaceNum below counts only those that
    // entered.
    EXPECT_EQ(p.previewFaceNum, 5);
    ASSERT_EQ(p.validFaceNum, 2);
    EXPECT_EQ(p.rect[0].left, 10);
    EXPECT_EQ(p.rect[0].right, 40);
    // The angles move with their rectangle when the faces are packed: entry 0 is the scene's face
    // 1 with yaw 6, entry 1 its face 3 with yaw 8.
    EXPECT_EQ(p.yaw[0], 6.0f);
    EXPECT_EQ(p.roll[0], 2.0f);
    EXPECT_EQ(p.pitch[0], 3.0f);
    EXPECT_EQ(p.rect[1].bottom, 140);
    EXPECT_EQ(p.yaw[1], 8.0f);
    EXPECT_EQ((std::vector<int32_t>{p.cropRegion.left, p.cropRegion.top, p.cropRegion.right, p.cropRegion.bottom}),
              (std::vector<int32_t>{0, 0, 640, 140}));

    s.faces.assign(12, Face{0, 0, 40, 40});
    scene(s, 640, 140);
    ASSERT_EQ(params(p, 640, 140), 0);
    EXPECT_EQ(p.validFaceNum, 10) << "only ten faces are examined";

    s.faces.clear();
    scene(s, 640, 140);
    // The record still holds ten faces from the call before, so a count of 0 also shows that
    // nothing old is carried over.
    ASSERT_EQ(params(p, 640, 140), 0);
    EXPECT_EQ(p.validFaceNum, 0);
    EXPECT_EQ((std::vector<int32_t>{p.cropRegion.left, p.cropRegion.top, p.cropRegion.right, p.cropRegion.bottom}),
              (std::vector<int32_t>{0, 0, 640, 140}))
        << "no face: the whole image all the same";
}

// Each case gives a crop in one of the coordinate systems the platform uses. The crop is first
// turned into input pixels, then the face is moved by its origin and enlarged by its zoom. With
// the crop 1000 to 3000 and zoom 2, a face from 1000 to 1100 becomes (1000 - 1000) x 2 = 0 to
// (1100 - 1000) x 2 = 200.
TEST_F(ScpParams, CropsOfTheScalerAndOfTheChosenCamera) {
    struct Case {
        const char* what;
        Scene s;
        float ratio;
        SCP_rect_t first;  // the mapped face {1000, 750, 100, 100} of the detector
        int valid;
        const char* crop;  // the crop line; the detector frame's lines follow
        const char* zoom;
        const char* detector;
    };
    Scene scaler;
    // The active array is twice the input of 4000 x 3000, so the crop is halved: left 2000 becomes
    // 1000, width 4000 becomes 2000, and the zoom is 4000 / 2000 = 2.
    scaler.activeArray[2] = 8000, scaler.activeArray[3] = 6000;
    scaler.crop[0] = 2000, scaler.crop[1] = 1500, scaler.crop[2] = 4000, scaler.crop[3] = 3000;
    Scene sat;
    sat.pipeline = 1;
    // Pipeline 1 takes the entry numbered 0, the second one here, and its last rectangle. The
    // entry numbered 2 comes first and has empty crops, so picking it by position would not give
    // the expected crop.
    sat.zoom = zoomRecord({{2, {0, 0, 0, 0}, 4000, 3000, {0, 0, 0, 0}}, {0, {0, 0, 0, 0}, 4000, 3000, {1000, 750, 2000, 1500}}});
    // The snapshot crop in the coordinates of an active array twice the input's size.
    Scene satLarge = sat;
    // Halving {2000, 1500, 4000, 3000} leads to the same crop as the case before, so both share
    // one expected line.
    satLarge.zoom = zoomRecord({{0, {0, 0, 0, 0}, 8000, 6000, {2000, 1500, 4000, 3000}}});
    Scene unmatched = sat;
    // Pipeline 2 finds no entry although the record has one numbered 2. Crop and zoom then fall
    // back to the whole image.
    unmatched.pipeline = 2;
    // A matching entry after the record's four is not examined.
    Scene fifth = sat;
    fifth.zoom = zoomRecord({{2, {0, 0, 0, 0}, 4000, 3000, {0, 0, 0, 0}}});
    const std::vector<uint8_t> extra = zoomRecord({{0, {0, 0, 0, 0}, 4000, 3000, {1000, 750, 2000, 1500}}});
    // Appends the 13896 bytes from offset 20 of a one-entry record, which puts a matching entry
    // directly behind the first record's end. Finding it would give zoom 2; the case expects 1.
    fifth.zoom.insert(fifth.zoom.end(), extra.begin() + 20, extra.begin() + 20 + 13896);
    Scene fourth = sat;
    const ZoomEntry other{2, {0, 0, 0, 0}, 4000, 3000, {0, 0, 0, 0}};
    // Three entries that do not match fill the places before it, so the search has to go on to the
    // last one.
    fourth.zoom = zoomRecord({other, other, other, {0, {0, 0, 0, 0}, 4000, 3000, {1000, 750, 2000, 1500}}});
    Scene shifted = sat;
    shifted.pipeline = 0;
    // Here the first rectangle supplies the crop, and the shift of 100 and 50 is added to its
    // origin: 900 and 700 become 1000 and 750, the crop of the other cases.
    shifted.zoom = zoomRecord({{2, {900, 700, 2000, 1500}, 4000, 3000, {0, 0, 0, 0}}}, 100, 50);
    Scene empty = scaler;
    // One active-array pixel is half an input pixel and is cut to a width of 0. Right then equals
    // left at 1000, the horizontal zoom is infinite, and no face may come out of the mapping.
    empty.crop[2] = 1;  // under one input pixel wide
    // A detector frame of another size at a scale of 1.0 takes the scaler crop's scale.
    Scene detector = scaler;
    // 2000 rows of the active array are 1000 input rows, so the crop ends at 1750 and the vertical
    // zoom is 3 while the horizontal one stays 2.
    detector.crop[3] = 2000;
    // The crop of 4000 x 2000 over this frame gives scales of 2 and 4. The face's left edge 510
    // becomes 1020 and then (1020 - 1000) x 2 = 40; its right edge 560 becomes 1120 and then 240.
    detector.fdW = 2000, detector.fdH = 500;
    detector.faces = {{510, 65, 50, 50}};
    const char* wholeDetector =
        "FDFaceROIInfo: fdDimensionW_4000, fdDimensionH_3000, previewScaleRatioW_1.000000,previewScaleRatioH_1.000000";
    const char* inputHead = "input: width_4000, height_3000. rectify snapshotCropRegion or pipelineCropRegion: ";
    const char* halfCrop = "left_1000, top_750, right_3000, bottom_2250. zoomRation:2.000000.";
    const char* wholeCrop = "left_0, top_0, right_4000, bottom_3000. zoomRation:1.000000.";
    const char* twice = "zoomRatioW: 2.00, zoomRatioH: 2.00";
    const char* once = "zoomRatioW: 1.00, zoomRatioH: 1.00";
    const Case cases[] = {
        {"scaler crop", scaler, 2.0f, {0, 0, 200, 200}, 1, "left_1000, top_750, right_3000, bottom_2250. zoomRation:2.000000",
         twice, wholeDetector},
        {"snapshot crop", sat, 2.0f, {0, 0, 200, 200}, 1, halfCrop, twice, wholeDetector},
        {"snapshot crop on a larger active array", satLarge, 2.0f, {0, 0, 200, 200}, 1, halfCrop, twice, wholeDetector},
        {"no camera entry matches", unmatched, 1.0f, {1000, 750, 1100, 850}, 1, wholeCrop, once, wholeDetector},
        {"the fourth entry", fourth, 2.0f, {0, 0, 200, 200}, 1, halfCrop, twice, wholeDetector},
        {"a fifth entry", fifth, 1.0f, {1000, 750, 1100, 850}, 1, wholeCrop, once, wholeDetector},
        {"pipeline crop moved by the shift", shifted, 2.0f, {0, 0, 200, 200}, 1, halfCrop, twice, wholeDetector},
        {"an empty crop maps nothing", empty, 0.0f, {0, 0, 0, 0}, 0,
         "left_1000, top_750, right_1000, bottom_2250. zoomRation:inf", "zoomRatioW: inf, zoomRatioH: 2.00",
         wholeDetector},
        {"detector frame rescaled", detector, 2.0f, {40, 30, 240, 630}, 1,
         "left_1000, top_750, right_3000, bottom_1750. zoomRation:2.000000", "zoomRatioW: 2.00, zoomRatioH: 3.00",
         "FDFaceROIInfo: fdDimensionW_2000, fdDimensionH_500, previewScaleRatioW_2.000000,previewScaleRatioH_4.000000"},
    };
    // Taken by copy because the line below fills in the face of the cases that do not bring one.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.s.faces.empty()) c.s.faces = {{1000, 750, 100, 100}};
        scene(c.s, 4000, 3000);
        android::SCP_param_t p;
        LogMasksOn masks;
        standintest::KeptLog log;
        ASSERT_EQ(params(p, 4000, 3000), 0);
        EXPECT_EQ(log.at("INFO", std::string(inputHead) + c.crop), 1u);
        EXPECT_EQ(log.at("INFO", c.zoom), 1u);
        EXPECT_EQ(log.at("INFO", "FDFaceROIInfo: faceNum_1"), 1u);
        EXPECT_EQ(log.at("INFO", c.detector), 1u);
        // The optical zoom record is read only where the scene has one, and the same condition
        // decides useSAT below.
        EXPECT_EQ(log.at("INFO", "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoom' success"), c.s.zoom.empty() ? 0u : 1u);
        EXPECT_EQ(log.at("INFO", "adjust scale for MTK"), c.s.fdW != 0 ? 1u : 0u);
        EXPECT_EQ(p.useSAT, c.s.zoom.empty() ? 0 : 1);
        // The empty crop has an infinite zoom, so its ratio of 0 in the table is a filler and is
        // not compared.
        if (c.valid > 0) EXPECT_FLOAT_EQ(p.ratio, c.ratio);
        ASSERT_EQ(p.validFaceNum, c.valid);
        if (c.valid == 0) continue;
        EXPECT_EQ(p.rect[0].left, c.first.left);
        EXPECT_EQ(p.rect[0].top, c.first.top);
        EXPECT_EQ(p.rect[0].right, c.first.right);
        EXPECT_EQ(p.rect[0].bottom, c.first.bottom);
        // Whatever crop was used for the mapping, the region in the record stays the whole input
        // image.
        EXPECT_EQ((std::vector<int32_t>{p.cropRegion.left, p.cropRegion.top, p.cropRegion.right, p.cropRegion.bottom}),
                  (std::vector<int32_t>{0, 0, 4000, 3000}));
    }
}

TEST_F(ScpParams, MissingRequiredItemsFail) {
    Scene s;
    s.hasCrop = false;
    s.faces = {{10, 10, 40, 40}};
    scene(s, 640, 480);
    standintest::KeptLog log;
    android::SCP_param_t p;
    EXPECT_EQ(params(p, 640, 480), -1);
    EXPECT_TRUE(log.has("GetMetaData 'android.scaler.cropRegion' failed"));
    // A face that would have qualified is in the scene, so 0 shows that the failure came before
    // any face was taken.
    EXPECT_EQ(p.validFaceNum, 0);
    request->staticMetadata = nullptr;
    EXPECT_EQ(params(p, 640, 480), -1);
    EXPECT_TRUE(log.has("staticMetadata is NULL!!!"));
    // Put back before the next check, so that each call lacks exactly one item.
    request->staticMetadata = staticMeta;
    camera_metadata* frame = request->logicMeta[0];
    request->logicMeta[0] = nullptr;
    EXPECT_EQ(params(p, 640, 480), -1);
    request->logicMeta[0] = frame;
    // The log spans all three failed calls, so a count of 1 ties the line to the missing frame
    // metadata alone.
    EXPECT_EQ(log.at("ERROR", "metaAddr is NULL!!!"), 1u);
    // Static metadata without the active array size.
    camera_metadata_t* plain = allocate_camera_metadata(1, 8);
    // The request gets a copy made by the library's own function, while the original goes back
    // through free_camera_metadata. The copy is released further down through DIZMemTrace.
    camera_metadata* bare = android::DIZMetadata::copyMetadata(plain);
    free_camera_metadata(plain);
    request->staticMetadata = bare;
    {
        standintest::KeptLog arrayless;
        EXPECT_EQ(params(p, 640, 480), -1);
        EXPECT_EQ(arrayless.at("ERROR", "GetMetaData 'android.sensor.info.activeArraySize' failed"), 1u);
        // The input size line comes later than the active array lookup, so it must not have been
        // logged.
        EXPECT_EQ(arrayless.at("INFO", "inputWidth_640, inputHeight_480, inputStride_640, inputScanline_480 "), 0u);
    }
    // The request has to stop pointing at the bare metadata before that is released on the next
    // line.
    request->staticMetadata = staticMeta;
    DIZMemTrace::Native::free(bare, __FILE__, __LINE__);
    // Without the face record: the geometry read so far stays, no face is taken.
    s.hasCrop = true;
    s.hasFaceRecord = false;
    scene(s, 640, 480);
    standintest::KeptLog faceless;
    EXPECT_EQ(params(p, 640, 480, 704, 512), -1);
    EXPECT_EQ(faceless.at("ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    EXPECT_EQ(faceless.at("INFO", "SCPortrait: get com.tavro.PlatformFaceROIInfoDIZ"), 0u);
    // The stride and scanline were stored before the face record was looked up, so they hold the
    // new values although the call failed.
    EXPECT_EQ(p.inputStride, 704);
    EXPECT_EQ(p.inputScanline, 512);
    EXPECT_EQ(p.previewFaceNum, 0);
    EXPECT_EQ(p.validFaceNum, 0);
    std::vector<DizBufferPlanes> none;
    // A missing output record is refused with -1 as well.
    EXPECT_EQ(android::scpGetAlgoMetaData(nullptr, request.get(), none), -1);
}

}  // namespace
