// The YUV super resolution's parameter rules: face angles, shading points, the OCR box, the
// widening for in-sensor zoom, and the blocks filled from a frame's metadata.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "YuvsrMetaFixture.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "yuvsr/VimoYuvsr.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using yuvsrtest::YuvsrMeta;
namespace ys = android::yuvsr;

TEST(YuvsrRules, FaceAngleByRoll) {
    const std::vector<std::pair<int, int>> rows = {{45, 0},    {46, 270}, {135, 270}, {136, 180}, {225, 180},
                                                   {226, 90},  {315, 90}, {316, 0},   {-30, 0}};
    for (const auto& [roll, angle] : rows) EXPECT_EQ(android::roll2faceOrientation(roll), angle) << roll;
}

TEST(YuvsrRules, ShadingPointsOcrBoxAndWidening) {
    auto blocks = std::make_unique<ys::YuvsrParamBlocks>();
    std::vector<float> map(10);
    for (size_t i = 0; i < map.size(); ++i) map[i] = float(i + 1);
    ys::lensShadingFrom(map.data(), map.size(), blocks.get());
    EXPECT_EQ(std::vector<float>({blocks->R_lscm[0], blocks->Gr_lscm[0], blocks->Gb_lscm[1], blocks->B_lscm[1],
                                  blocks->R_lscm[2]}),
              std::vector<float>({1, 2, 7, 8, 0}));
    auto none = std::make_unique<ys::YuvsrParamBlocks>();
    ys::lensShadingFrom(map.data(), 2, none.get());
    EXPECT_EQ(none->R_lscm[0], 0.0f);

    struct Case {
        const char* name;
        int32_t pairs[10];
        int32_t crop[4];
        int32_t camera;
        std::vector<int32_t> box;
    } cases[] = {
        // Factors 640 / 64 = 10, 480 / 48 = 10: A over 8..40, B over 4..20.
        {"inside the crop", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {0, 0, 640, 480}, 2, {40, 80, 160, 320}},
        {"camera 4 doubles the first", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {0, 0, 640, 480}, 4, {80, 80, 160, 320}},
        {"held by the crop", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {50, 90, 100, 200}, 2, {51, 91, 99, 199}},
        {"zero extent space", {8, 4, 40, 4, 40, 20, 8, 20, 0, 0}, {0, 0, 640, 480}, 2, {0, 0, 0, 0}},
        {"points before the space start at 0", {-8, -4, 40, 4, 40, 20, 8, 20, 64, 48}, {0, 0, 640, 480}, 2,
         {0, 0, 200, 400}},
    };
    for (const Case& c : cases) {
        int32_t out[4];
        ys::ocrBox(c.pairs, 640, 480, c.crop, c.camera, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), c.box) << c.name;
    }

    int32_t rect[4] = {100, 100, 300, 200};
    ys::widen(rect, 2.0f);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>({0, 50, 400, 250}));
}

TEST_F(YuvsrMeta, BlocksFromTheFrameMetadata) {
    android::PlatformFaceROIInfo faces;
    faces.ROICount = 6;
    std::vector<uint8_t> bytes(sizeof(faces));
    std::memcpy(bytes.data(), &faces, sizeof(faces));
    for (int i = 0; i < 6; ++i) {
        const int32_t r[4] = {20 + i, 10 + 2 * i, 10, 20};
        std::memcpy(bytes.data() + 260 + 24 * i, r, 16);
        const float roll = 100.0f;
        std::memcpy(bytes.data() + 11952 + 4 * i, &roll, 4);
    }
    std::vector<float> gamma(40, 3.0f);
    DIZJsonParser::setJsonFloats("SUPER_NIGHT_GAMMA", gamma, fusiontest::kW == 64 ? "IMX_FUS" : "");
    AlgoProcessData& pd = request({blurlesstest::vendorBytes("com.tavro.diz.capture.HalInputFaceROI", bytes),
                                   blurlesstest::vendorFloat("com.qti.stats_control.drc_gain", 1.0f),
                                   blurlesstest::vendorFloat("com.tavro.rawhdr.sensor.gain", 2.0f),
                                   blurlesstest::vendorFloat("com.tavro.rawhdr.isp.digital.gain", 1.5f)});
    pd.aiSceneId = 4;
    log_.clear();
    android::getPreParams(&pd);
    android::fillProcessParams(&pd);
    for (const char* line : {"HIGHPIXEL_TELEPHOTO_CAMERAID vendorTAG is null", "SR_CAMERAID vendorTAG is null",
                             "prepareParaInfo get gamma fail", "get ISO: 300", "ocr text num : 1",
                             "com.tavro.gyro.data is NULL"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    EXPECT_EQ(log_.exact("get outputAngle: 270"), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log_.exact("[face " + std::to_string(i) + "], num: 5, left: " + std::to_string(20 + i) +
                             ", top: " + std::to_string(10 + 2 * i) + ", W: 10, H: 20"), 1u) << i;
    const ys::State& s = ys::state();
    EXPECT_EQ(s.params.blocks.face.faceNum, 5);
    EXPECT_EQ(s.params.blocks.face.faceAngle, 270);
    EXPECT_EQ(std::vector<int32_t>(s.faceRect[4], s.faceRect[4] + 4), std::vector<int32_t>({24, 18, 10, 20}));
    EXPECT_FLOAT_EQ(s.params.blocks.fAdrcGain, 1.0f);  // 1.0 is never boosted
    EXPECT_EQ(s.params.blocks.iso, 300);
    EXPECT_FLOAT_EQ(s.params.blocks.rgb_curve[39], 3.0f);
    EXPECT_FLOAT_EQ(s.params.blocks.b_curve[40], 0.0f);
    EXPECT_EQ(std::vector<int32_t>(s.params.blocks.blackLevel, s.params.blocks.blackLevel + 3),
              std::vector<int32_t>({64, 64, 64}));
    EXPECT_EQ(s.ocr.count, 1);  // AI scene 4 without detected text: an empty box
    EXPECT_EQ(s.ocr.rects[0][2], 0);
    EXPECT_STREQ(s.params.cameraName, "IMX_FUS");
    EXPECT_EQ(s.params.pixelFormat, 2);
}

// The parameter text lists each face by its left, top, width and height.
TEST_F(YuvsrMeta, ParameterTextListsTheFaces) {
    AlgoProcessData& pd = request({});
    ys::state() = ys::State{};
    ys::State& s = ys::state();
    std::snprintf(s.stamp, sizeof(s.stamp), "faces");
    s.params.inputWidth = fusiontest::kW;
    s.params.inputHeight = fusiontest::kH;
    s.params.visualZoomRatio = 1.0f;
    s.params.blocks.face.faceNum = 2;
    const int32_t rects[2][4] = {{3, 5, 7, 9}, {11, 13, 17, 19}};
    std::memcpy(s.faceRect, rects, sizeof(rects));
    const std::string path = dizfs::devicePath(android::DIZDump::getDumpPath() + "sr_dump/faces_sr_" +
                                               std::to_string(fusiontest::kW) + "x" + std::to_string(fusiontest::kH) +
                                               "_" + std::to_string(pd.frameIndex) + "_x1.0.txt");
    std::remove(path.c_str());
    android::saveParametes(&pd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_NE(text.str().find("faceNum:2\nfaceAngle:0\ng_faceRect[0]:x_y_w_h:3_5_7_9\n"
                              "g_faceRect[1]:x_y_w_h:11_13_17_19\n"),
              std::string::npos)
        << text.str();
}

// The colour matrix: the frame's own, else the sensor's tuned one, else the previous run's.
TEST_F(YuvsrMeta, ColourMatrixFromTheFrameOrTheSensorsTuning) {
    const std::vector<float> tuned = {1, 2, 3, 4, 5, 6, 7, 8, 9}, frame = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    DIZJsonParser::setJsonFloats("SUPER_RESOLUTION_CCM", tuned, "IMX_FUS");
    struct Case {
        const char* name;
        bool frameMatrix;
        std::vector<float> ccm;
    } cases[] = {
        {"tuned for the sensor", false, tuned},
        {"the frame's own", true, frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> meta;
        std::vector<uint8_t> bytes(sizeof(float) * frame.size());
        std::memcpy(bytes.data(), frame.data(), bytes.size());
        if (c.frameMatrix) meta.push_back(blurlesstest::vendorBytes("com.tavro.custom.ccm.sync.result", bytes));
        AlgoProcessData& pd = request(meta);
        log_.clear();
        android::getPreParams(&pd);
        android::fillProcessParams(&pd);
        EXPECT_EQ(log_.exact("get face from meta data fail"), 1u);
        EXPECT_EQ(log_.exact("ANDROID_STATISTICS_FACE_RECTANGLES is null"), 1u);
        const float* m = ys::state().params.blocks.ccm;
        EXPECT_EQ(std::vector<float>(m, m + 9), c.ccm);
    }
}

// Without the run's face record: the count of the platform record, the rectangles of the
// standard tag as corners, moved into the in-sensor-zoom frame when it is on, then held below
// the frame size; the angle of the last face.
TEST_F(YuvsrMeta, FacesFromTheStandardRectangles) {
    struct Case {
        const char* name;
        int32_t inSensor;
        std::vector<int32_t> face0, face1;
        std::vector<int32_t> corners = {10, 6, 30, 22, -4, 20, 70, 40};
    } cases[] = {
        // Corners (10, 6)-(30, 22) and (-4, 20)-(70, 40) on 64 x 48.
        {"as given, held to the frame", 0, {10, 6, 20, 16}, {0, 20, 63, 20}},
        // Ratio 2: x' = (x - 16) x 2, y' = (y - 12) x 2.
        {"in-sensor zoom", 1, {0, 0, 40, 32}, {0, 16, 63, 40}},
        {"in-sensor zoom, a face right of the centre", 1, {48, 0, 40, 32}, {0, 16, 63, 40},
         {40, 6, 60, 22, -4, 20, 70, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> record(12072, 0);
        const uint32_t count = 2;
        std::memcpy(record.data() + 8, &count, 4);
        const float rolls[2] = {200.0f, 300.0f};
        std::memcpy(record.data() + 11952, rolls, sizeof(rolls));
        AlgoProcessData& pd = request({blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", record),
                                       rectifytest::stdInts(ANDROID_STATISTICS_FACE_RECTANGLES, c.corners),
                                       blurlesstest::vendorFloat("com.qti.stats_control.drc_gain", 2.0f)});
        ys::state() = ys::State{};
        ys::state().params.inputWidth = fusiontest::kW;
        ys::state().params.inputHeight = fusiontest::kH;
        ys::state().params.inSensorZoomEnable = c.inSensor;
        log_.clear();
        android::fillProcessParams(&pd);
        auto face = [](int i, const std::vector<int32_t>& r) {
            return "[face " + std::to_string(i) + "], num: 2, left: " + std::to_string(r[0]) + ", top: " +
                   std::to_string(r[1]) + ", W: " + std::to_string(r[2]) + ", H: " + std::to_string(r[3]);
        };
        for (const std::string& line :
             {std::string("get new face tag com.tavro.diz.capture.HalInputFaceROI fail"), face(0, c.face0), face(1, c.face1),
              std::string("get outputAngle: 180"), std::string("get outputAngle: 90"),
              std::string("prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null"),
              std::string("prepareInputInfo ISP digital gain vendorTAG is null, use default value"),
              std::string("get ISO: 0"), std::string("ocr text num : 0")})
            EXPECT_EQ(log_.exact(line), 1u) << line;
        const ys::State& s = ys::state();
        EXPECT_EQ(s.params.blocks.face.faceNum, 2);
        EXPECT_EQ(s.params.blocks.face.faceAngle, 90);
        EXPECT_EQ(std::vector<int32_t>(s.faceRect[0], s.faceRect[0] + 4), c.face0);
        EXPECT_EQ(std::vector<int32_t>(s.faceRect[1], s.faceRect[1] + 4), c.face1);
        EXPECT_FLOAT_EQ(s.params.blocks.fAdrcGain, 2.0f);  // with faces, times the EV-zero ratio 1
    }
}

}  // namespace
