// The engine's input record as the node fills it: the face block from the platform face record
// (scale, orientation, small faces cleared), the capture fields (Bayer table, black levels, gains,
// lens-shading channels held to the record) and the preview ISO and format.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FourPlaneView.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PreviewTestFrame.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "longexposure/LongExposureFill.h"

namespace {

using android::PtFaceBlock;

// Captured lines of the engine's tag at the level whose message is text.
size_t leLogged(const std::vector<LogLine>& lines, const std::string& level, const std::string& text) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_LONGEXPOSURE")) n += m == text;
    return n;
}

struct FaceIn {
    uint32_t x, y, w, h;
    float roll;
};

TEST(LongExposureRecords, FaceBlockFromThePlatformRecord) {
    struct Case {
        std::vector<FaceIn> faces;
        uint32_t fdW, fdH;
        std::vector<int32_t> rects;
        std::vector<int32_t> orientations;
        std::vector<std::string> logged;  // per face, before the small ones are cleared
    } const cases[] = {
        // Twice the coordinate space: rectangles doubled; 6000 is not below 10000 / 3, 900 is.
        {{{10, 20, 100, 100, 45.0f}, {5, 5, 60, 100, 135.0f}, {0, 0, 30, 30, 315.0f}},
         50, 40,
         {20, 40, 220, 240, 10, 10, 130, 210, 0, 0, 0, 0},
         {0, 1, 3},
         {"faceInfo.resultROI[0], orientation: 0, faceRect: [20 40 220 240]",
          "faceInfo.resultROI[1], orientation: 1, faceRect: [10 10 130 210]",
          "faceInfo.resultROI[2], orientation: 3, faceRect: [0 0 60 60]"}},
        // A 0 x 0 coordinate space keeps the rectangles unscaled; 316 degrees is upright.
        {{{10, 20, 30, 40, 316.0f}, {1, 1, 2, 2, 200.0f}}, 0, 0, {10, 20, 40, 60, 0, 0, 0, 0}, {0, 2}},
        // A 1 x 1 coordinate space scales to the image; 225 degrees is still orientation 2.
        {{{1, 1, 1, 1, 225.0f}}, 1, 1, {100, 80, 200, 160}, {2}, {"faceInfo.resultROI[0], orientation: 2, faceRect: [100 80 200 160]"}},
        // Fractions just past each lower bound fall in the next range.
        {{{10, 20, 30, 40, 135.5f}, {10, 20, 30, 40, 45.5f}, {10, 20, 30, 40, 225.5f}},
         0,
         0,
         {10, 20, 40, 60, 10, 20, 40, 60, 10, 20, 40, 60},
         {2, 1, 3}},
        // The largest face is the first whose width or height is greater; 9900 / 3 = 3300: an area of
        // 3300 or 3960 stays, 1000 is cleared.
        {{{0, 0, 100, 99, 0.0f}, {0, 0, 100, 33, 0.0f}, {0, 0, 40, 99, 0.0f}, {5, 5, 100, 10, 0.0f}},
         0,
         0,
         {0, 0, 100, 99, 0, 0, 100, 33, 0, 0, 40, 99, 0, 0, 0, 0},
         {0, 0, 0, 0}},
        // Face 1 is the largest: 3600 / 3 = 1200; faces 0 (900) and 2 (400) are cleared.
        {{{2, 3, 30, 30, 0.0f}, {4, 5, 60, 60, 0.0f}, {6, 7, 20, 20, 0.0f}},
         0,
         0,
         {0, 0, 0, 0, 4, 5, 64, 65, 0, 0, 0, 0},
         {0, 0, 0}},
        {{}, 50, 40, {}, {}},
    };
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        const size_t before = DIZMemTrace::outstanding().count;
        const size_t bytesBefore = DIZMemTrace::outstanding().bytes;
        android::PlatformFaceROIInfo info;
        info.ROICount = uint32_t(c.faces.size());
        info.fdDimensionW = c.fdW;
        info.fdDimensionH = c.fdH;
        for (size_t i = 0; i < c.faces.size(); ++i) {
            info.faces[i].left = c.faces[i].x;
            info.faces[i].top = c.faces[i].y;
            info.faces[i].width = c.faces[i].w;
            info.faces[i].height = c.faces[i].h;
            info.roll[i] = c.faces[i].roll;
        }
        log.take();
        PtFaceBlock* block = android::ptFacesFromRecord(&info, 100, 80);
        if (c.faces.empty()) {
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(leLogged(log.take(), "ERROR", "malloc fail!"), 0u);  // nothing is allocated
            continue;
        }
        ASSERT_NE(block, nullptr);
        const auto lines = log.take();
        for (const std::string& want : c.logged) EXPECT_EQ(leLogged(lines, "INFO", want), 1u) << want;
        ASSERT_EQ(block->count, int32_t(c.faces.size()));
        // The block, four rectangle words and one orientation per face.
        EXPECT_EQ(DIZMemTrace::outstanding().bytes - bytesBefore,
                  sizeof(PtFaceBlock) + (4 + 1) * sizeof(int32_t) * c.faces.size());
        EXPECT_EQ(std::vector<int32_t>(block->rects, block->rects + 4 * block->count), c.rects);
        EXPECT_EQ(std::vector<int32_t>(block->orientations, block->orientations + block->count), c.orientations);
        android::ptFreeFaces(block);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
    }
    // More than ten faces: ten are taken.
    android::PlatformFaceROIInfo many;
    many.ROICount = 40;
    PtFaceBlock* block = android::ptFacesFromRecord(&many, 100, 80);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->count, 10);
    android::ptFreeFaces(block);
}

// A failed allocation of the block or of either array gives no block, logs "malloc fail!" and
// gives back whatever was taken.
TEST(LongExposureRecords, FaceBlockAllocationFailureKeepsNothing) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    android::PlatformFaceROIInfo info;
    info.ROICount = 2;
    for (int nth : {1, 2, 3}) {
        SCOPED_TRACE(nth);
        const size_t before = DIZMemTrace::outstanding().count;
        const size_t bytesBefore = DIZMemTrace::outstanding().bytes;
        log.take();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        PtFaceBlock* block = android::ptFacesFromRecord(&info, 100, 80);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(leLogged(log.take(), "ERROR", "malloc fail!"), 1u);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before);
        EXPECT_EQ(DIZMemTrace::outstanding().bytes, bytesBefore);
    }
}

class CaptureFill : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    void fill(PreviewTestFrame& f) {
        std::memset(&in, 0, sizeof(in));
        std::memset(&image, 0, sizeof(image));
        in.image = &image;
        android::ptFillCapture(&f.data, "imx586", &in, &state);
    }
    android::PtInputInfo in{};
    android::PtImage image{};
    android::PtFillState state;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(CaptureFill, BayerPatternGivesFormatAndBlackLevelScale) {
    struct Case {
        int32_t pattern;  // -100: not configured
        uint32_t format;
        int32_t black0;   // dynamic black level 2.0 scaled by the OB coefficient
        int32_t obCoeff;  // the sensor's own coefficient; -100: not configured
    } const cases[] = {{-100, 3337, 32, -100}, {0, 3337, 32, -100}, {1, 3340, 32, -100}, {4, 3347, 8, -100},
                       {7, 3348, 8, -100},     {9, 3339, 2, -100},  {-1, 3339, 2, -100},  {4, 3347, 6, 3},
                       {-100, 3337, 10, 5},    {8, 3339, 2, -100},  // 8: the first value past the table
                       {2, 3338, 32, -100},    {3, 3339, 32, -100}, {5, 3346, 8, -100},   {6, 3345, 8, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pattern) + " " + std::to_string(c.obCoeff));
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonInts("LONG_EXPOSURE_PURE_RAW", {1}, "imx586");
        if (c.pattern != -100) DIZJsonParser::setJsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {c.pattern}, "imx586");
        if (c.obCoeff != -100) DIZJsonParser::setJsonInts("LONG_EXPOSURE_SENSOR_OBCOEFF", {c.obCoeff}, "imx586");
        PreviewTestFrame f(1);
        f.addInput(DIZ_FMT_NV21, 16, 8);
        f.setAndroidTag<float>(0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {2.0f, 2.0f, 2.0f, 2.0f});
        log.take();
        fill(f);
        EXPECT_EQ(image.format, c.format);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "sensorName: imx586, srcFormat: " + std::to_string(c.format)), 1u);
        EXPECT_EQ(linesAt(lines, "WARN", "sensor imx586: bayer pattern not config!"), c.pattern == -100 ? 1u : 0u);
        EXPECT_EQ(in.blackLevel[0], c.black0);
        const std::string b = std::to_string(c.black0);
        EXPECT_EQ(leLogged(lines, "INFO",
                           "longExposure BlackLevel is " + b + ", " + b + ", " + b + ", " + b +
                               ", count is 4, mIsPureRaw is 1, mIsDynamicOb is 1"),
                  1u);
        EXPECT_TRUE(state.isDynamicOb);
    }
}

TEST_F(CaptureFill, GainsBlackLevelsAndShadingMap) {
    struct Case {
        bool pureRaw;
        size_t mapRows;  // 0: no map
        int32_t black;
        int32_t lscHeight;
        float lastB;     // channel B of the last grid point the record holds
        float isp, sensor;
        const char* gains;  // the logged ISP and sensor gains
    } const cases[] = {
        {false, 0, 0, 13, 0.0f, 1.0f, 1.0f, "1.000000 1.000000"},
        {true, 0, 1024, 13, 0.0f, 1.0f, 1.0f, "1.000000 1.000000"},
        {true, 13, 1024, 13, 4.0f + 220, 1.5f, 8.0f, "1.500000 8.000000"},
        // A map taller than the record's 1024 points is cut to 60 rows.
        {true, 70, 1024, 60, 4.0f + 1019, 1.5f, 8.0f, "1.500000 8.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (c.pureRaw) DIZJsonParser::setJsonInts("LONG_EXPOSURE_PURE_RAW", {1}, "imx586");
        PreviewTestFrame f(1);
        f.addInput(DIZ_FMT_NV21, 16, 8);
        f.setAndroidTag<float>(0, ANDROID_COLOR_CORRECTION_GAINS, {1.5f, 1.0f, 1.0f, 2.25f});
        if (c.mapRows > 0) {
            std::vector<float> map(17 * 4 * c.mapRows);
            for (size_t k = 0; k < map.size() / 4; ++k)
                for (size_t j = 0; j < 4; ++j) map[4 * k + j] = float(j + 1) + float(k);
            f.setAndroidTag<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
            f.setAndroidTag<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
            f.setAndroidTag<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {800});
        }
        fill(f);
        EXPECT_EQ(in.blackLevel[3], c.black);
        EXPECT_EQ(in.lscWidth, 17);
        EXPECT_EQ(in.lscHeight, c.lscHeight);
        EXPECT_FLOAT_EQ(in.lsc[3][17 * c.lscHeight - 1], c.mapRows > 0 ? c.lastB : 0.0f);
        if (c.mapRows > 0) EXPECT_FLOAT_EQ(in.lsc[0][1], 2.0f);
        EXPECT_FLOAT_EQ(in.ispGain, c.isp);
        EXPECT_FLOAT_EQ(in.sensorGain, c.sensor);
        EXPECT_FLOAT_EQ(in.drcGain, 1.0f);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(leLogged(lines, "INFO", "input image WBGain: [1.500000 1.000000 1.000000 2.250000]"), 1u);
        // Pure raw without a dynamic black level: the error, then 1024 for every channel.
        EXPECT_EQ(leLogged(lines, "ERROR", "longExposure get android.sensor.dynamicBlackLevel error"),
                  c.pureRaw ? 1u : 0u);
        const std::string b = std::to_string(c.black);
        EXPECT_EQ(leLogged(lines, "INFO",
                           "longExposure BlackLevel is " + b + ", " + b + ", " + b + ", " + b +
                               ", count is 0, mIsPureRaw is " + (c.pureRaw ? "1" : "0") + ", mIsDynamicOb is 0"),
                  1u);
        const std::string gains = c.gains;
        EXPECT_EQ(leLogged(lines, "INFO", "input image ISP Gain: " + gains.substr(0, 8)), 1u);
        EXPECT_EQ(leLogged(lines, "INFO", "input image Sensor Gain: " + gains.substr(9)), 1u);
        EXPECT_EQ(leLogged(lines, "INFO", "get drc_gain 1.000000"), 1u);
        if (c.mapRows == 13)
            EXPECT_EQ(leLogged(lines, "INFO", "input image ANDROID_STATISTICS_LENS_SHADING_MAP: 17x13"), 1u);
        EXPECT_EQ(leLogged(lines, "ERROR", "input image is ideal raw or ANDROID_STATISTICS_LENS_SHADING_MAP is nullptr"),
                  c.mapRows == 0 ? 1u : 0u);
    }
}

TEST(LongExposureRecords, BothDescriptorsTakeEveryPlaneOfTheLockedImage) {
    // The output descriptor copies the input's format. Of the view's planes in use, at most four
    // are carried; slots past them keep what they held, even where the view has stale entries.
    for (const uint32_t count : {4u, 2u, 6u}) {
        SCOPED_TRACE(count);
        DizBufferPlanes planes;
        fourplane::fill(planes, DIZ_FMT_NV21);
        planes.planeCount = count;
        PreviewTestFrame f(3);
        f.addInput(DIZ_FMT_NV21, 16, 8);  // its metadata: exposure 33 ms, lux index 250.7, no gyro value
        f.setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {33000000});
        f.setTag<float>(0, "com.tavro.rawhdr.isp.luxindex", {250.7f});
        android::PtImage input{}, output{};
        input.format = 2050;
        android::PtInputInfo in{};
        in.image = &input;
        android::PtOutputInfo out{nullptr, &output};
        android::PtFillState state;
        NodeLogSwitch logSwitch;
        LogCapture log;
        android::ptFillCommon(&f.data, planes, &in, &out, &state);
        EXPECT_EQ(in.frameIndex, 3);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(leLogged(lines, "INFO", "input image Shutter: 33.000000 ms"), 1u);
        EXPECT_EQ(leLogged(lines, "INFO", "input image Lux Index: 250"), 1u);
        EXPECT_EQ(leLogged(lines, "ERROR", "com.tavro.gyroSqrCutom: fail get the gyrotag"), 1u);
        EXPECT_EQ(leLogged(lines, "INFO",
                           "input width: " + std::to_string(fourplane::kWidth) +
                               " | height: " + std::to_string(fourplane::kHeight) +
                               " | plane count: " + std::to_string(count)),
                  1u);
        for (const android::PtImage* d : {&input, &output}) {
            EXPECT_EQ(d->format, 2050u);
            EXPECT_EQ(uint32_t(d->width), fourplane::kWidth);
            EXPECT_EQ(uint32_t(d->height), fourplane::kHeight);
            for (uint32_t p = 0; p < 4; ++p) {
                const bool carried = p < count;
                EXPECT_EQ(d->planes[p], carried ? fourplane::pixels(int(p)) : nullptr) << p;
                EXPECT_EQ(uint32_t(d->pitches[p]), carried ? fourplane::stride(int(p)) : 0u) << p;
            }
        }
    }
}

// The lux index from either tag (the statistics lux rounded), 0 without both; the face block
// cleared without a face record; the shake counter by the gyro magnitude.
TEST(LongExposureRecords, CommonLuxFacesAndShakeCounter) {
    DizBufferPlanes planes;
    fourplane::fill(planes, DIZ_FMT_NV21);
    struct Case {
        float aecLux;  // < 0: no tag
        float gyro;    // < 0: no tag
        int shakeBefore;
        int32_t lux;
        int shakeAfter;
    } const cases[] = {{250.5f, 0.2f, 0, 251, 1},
                       {250.4f, 0.15f, 3, 250, 4},  // the float 0.15 is above 0.15 in double precision
                       {-1.0f, 0.1f, 7, 0, 7},
                       {-1.0f, 0.1f, 6, 0, 0},
                       {-1.0f, -1.0f, 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.aecLux) + " " + std::to_string(c.gyro) + " " + std::to_string(c.shakeBefore));
        PreviewTestFrame f(3);
        f.addInput(DIZ_FMT_NV21, 16, 8);
        if (c.aecLux >= 0) f.setTag<float>(0, "com.qti.chi.statsaec.AecLux", {c.aecLux});
        if (c.gyro >= 0) f.setTag<float>(0, "com.tavro.gyroSqrCutom", {c.gyro});
        android::PtImage input{}, output{};
        android::PtInputInfo in{};
        in.image = &input;
        in.i32LuxIndex = 7;
        PtFaceBlock stale{};
        in.faces = &stale;
        android::PtOutputInfo out{nullptr, &output};
        android::PtFillState state;
        state.shakeFrames = c.shakeBefore;
        android::ptFillCommon(&f.data, planes, &in, &out, &state);
        EXPECT_EQ(in.i32LuxIndex, c.lux);
        EXPECT_EQ(in.faces, nullptr);
        EXPECT_EQ(state.shakeFrames, c.shakeAfter);
    }
}

TEST(LongExposureRecords, PreviewIsoAndFormat) {
    struct Case {
        float gain;  // < 0: no tag
        uint32_t format;
        float iso;
        uint32_t code;
        const char* formatLine;
    } const cases[] = {{1.234f, DIZ_FMT_NV21, 123.0f, 2050, "DIZ_Buffer_format: 0x11 | ASVL_PAF_NV21"},
                       {1.236f, DIZ_FMT_NV21, 124.0f, 2050, "DIZ_Buffer_format: 0x11 | ASVL_PAF_NV21"},  // rounded
                       {-1.0f, DIZ_FMT_YCBCR_420_888, 100.0f, 2049, "DIZ_Buffer_format: 0x23 | ASVL_PAF_NV12"}};
    NodeLogSwitch logSwitch;
    LogCapture log;
    for (const Case& c : cases) {
        PreviewTestFrame f(1);
        f.addInput(c.format, 16, 8);
        if (c.gain >= 0) f.setTag<float>(0, "com.qti.stats_control.aec_long_gain", {c.gain});
        DizBufferPlanes planes;
        planes.format = c.format;
        android::PtImage image{};
        android::PtInputInfo in{};
        in.image = &image;
        in.reserved16464 = &image;
        log.take();
        android::ptFillPreview(&f.data, planes, &in);
        EXPECT_EQ(in.reserved16464, nullptr);
        EXPECT_FLOAT_EQ(in.iso, c.iso);
        EXPECT_EQ(image.format, c.code);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(leLogged(lines, "INFO", "frame EV: 0.000000"), 1u);
        EXPECT_EQ(leLogged(lines, "INFO", "frame iso: " + std::to_string(c.iso)), 1u);
        EXPECT_EQ(leLogged(lines, "INFO", c.formatLine), 1u);
    }
}

// The sensor of the per-sensor JSON values: the text of the frame's sensor-name tag, "imx586" without it.
TEST(LongExposureRecords, SensorNameFromItsTagElseTheDefault) {
    struct Case {
        const char* tag;  // nullptr: absent
        const char* name;
    } const cases[] = {{"imx766", "imx766"}, {nullptr, "imx586"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewTestFrame f(1);
        f.addInput(DIZ_FMT_NV21, 16, 8);
        if (c.tag != nullptr) ASSERT_TRUE(f.setText(0, "com.tavro.SensorName", c.tag));
        EXPECT_EQ(android::ptSensorName(&f.data), c.name);
    }
}

}  // namespace
