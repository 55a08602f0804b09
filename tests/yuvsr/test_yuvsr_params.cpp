// The YUV super resolution's parameter rules: face angles, shading points, the OCR box, the
// widening for in-sensor zoom, the camera id, the blocks filled from a frame's metadata and the
// parameter dump.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <filesystem>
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

// The roll is cut into quarter-turn bands whose upper bound belongs to the band: 45 still gives 0
// and 46 gives 270, 135 gives 270 and 136 gives 180. The angle falls as the roll rises, and a
// negative roll such as -30 lands in the band around 0.
TEST(YuvsrRules, FaceAngleByRoll) {
    const std::vector<std::pair<int, int>> rows = {{45, 0},    {46, 270}, {135, 270}, {136, 180}, {225, 180},
                                                   {226, 90},  {315, 90}, {316, 0},   {-30, 0}};
    for (const auto& [roll, angle] : rows) EXPECT_EQ(android::roll2faceOrientation(roll), angle) << roll;
}

TEST(YuvsrRules, ShadingPointsOcrBoxAndWidening) {
    auto blocks = std::make_unique<ys::YuvsrParamBlocks>();
    // Ten values hold two whole points of four channels, R, Gr, Gb, B, and half of a third. Point
    // 1 is therefore 5, 6, 7, 8, and the left-over 9 and 10 must not reach R_lscm[2], which stays
    // 0.
    std::vector<float> map(10);
    for (size_t i = 0; i < map.size(); ++i) map[i] = float(i + 1);
    ys::lensShadingFrom(map.data(), map.size(), blocks.get());
    EXPECT_EQ(std::vector<float>({blocks->R_lscm[0], blocks->Gr_lscm[0], blocks->Gb_lscm[1], blocks->B_lscm[1],
                                  blocks->R_lscm[2]}),
              std::vector<float>({1, 2, 7, 8, 0}));
    // Two values are less than one point, so nothing is stored, not even the R value that is
    // present.
    auto none = std::make_unique<ys::YuvsrParamBlocks>();
    ys::lensShadingFrom(map.data(), 2, none.get());
    EXPECT_EQ(none->R_lscm[0], 0.0f);

    // `pairs` holds four (A, B) corners and then the extent of the space they lie in. `box` is in
    // the order B start, A start, B extent, A extent, so the axes swap: B 4..20 times 10 gives 40
    // and 160, A 8..40 times 10 gives 80 and 320. Camera 4 doubles the B start and leaves its
    // extent.
    struct Case {
        const char* name;
        int32_t pairs[10];
        // A start below the crop's first two values moves to one past them, and an extent above
        // the last two drops to one less: with {50, 90, 100, 200}, 40 becomes 51, 80 becomes 91,
        // 160 becomes 99 and 320 becomes 199. A start equal to the crop's, such as 0 on 0, stays.
        int32_t crop[4];
        int32_t camera;
        std::vector<int32_t> box;
    } cases[] = {
        // Factors 640 / 64 = 10, 480 / 48 = 10: A over 8..40, B over 4..20.
        {"inside the crop", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {0, 0, 640, 480}, 2, {40, 80, 160, 320}},
        {"camera 4 doubles the first", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {0, 0, 640, 480}, 4, {80, 80, 160, 320}},
        {"held by the crop", {8, 4, 40, 4, 40, 20, 8, 20, 64, 48}, {50, 90, 100, 200}, 2, {51, 91, 99, 199}},
        {"zero extent space", {8, 4, 40, 4, 40, 20, 8, 20, 0, 0}, {0, 0, 640, 480}, 2, {0, 0, 0, 0}},
        // A from -3 and B from -2 start at 0: A over 0..40, B over 0..20.
        {"corners before the space", {-3, 0, 40, 4, 40, 20, 8, -2, 64, 48}, {0, 0, 640, 480}, 2, {0, 0, 200, 400}},
    };
    for (const Case& c : cases) {
        int32_t out[4];
        ys::ocrBox(c.pairs, 640, 480, c.crop, c.camera, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4), c.box) << c.name;
    }

    // Edges left, top, right, bottom, not a width and height. The centre (200, 150) stays and the
    // half extents 100 and 50 double to 200 and 100, which gives 0..400 and 50..250.
    int32_t rect[4] = {100, 100, 300, 200};
    ys::widen(rect, 2.0f);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>({0, 50, 400, 250}));
}

TEST_F(YuvsrMeta, BlocksFromTheFrameMetadata) {
    android::PlatformFaceROIInfo faces;
    faces.ROICount = 6;
    // The record is built as raw bytes at fixed offsets: rectangles of 16 bytes every 24 bytes
    // from 260, rolls of 4 bytes from 11952. A change in the layout of PlatformFaceROIInfo has to
    // be followed here and in the tests below.
    std::vector<uint8_t> bytes(sizeof(faces));
    std::memcpy(bytes.data(), &faces, sizeof(faces));
    for (int i = 0; i < 6; ++i) {
        const int32_t r[4] = {20 + i, 10 + 2 * i, 10, 20};
        std::memcpy(bytes.data() + 260 + 24 * i, r, 16);
        const float roll = i == 4 ? 200.0f : 100.0f;  // the last face's angle stays
        std::memcpy(bytes.data() + 11952 + 4 * i, &roll, 4);
    }
    // Forty samples are fewer than the curve holds: index 39 must carry 3.0 and index 40 must stay
    // 0, which shows that the copy stops at the tuned length.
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
    // Faces 0 to 3 have roll 100, which gives 270, and face 4 has 200, which gives 180. The sixth
    // face also has roll 100 and would add a fifth line of 270 if the list were not cut at five.
    EXPECT_EQ(log_.exact("get outputAngle: 270"), 4u);
    EXPECT_EQ(log_.exact("get outputAngle: 180"), 1u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log_.exact("[face " + std::to_string(i) + "], num: 5, left: " + std::to_string(20 + i) +
                             ", top: " + std::to_string(10 + 2 * i) + ", W: 10, H: 20"), 1u) << i;
    const ys::State& s = ys::state();
    EXPECT_EQ(s.params.blocks.face.faceNum, 5);
    EXPECT_EQ(s.params.blocks.face.faceAngle, 180);
    EXPECT_EQ(std::vector<int32_t>(s.faceRect[4], s.faceRect[4] + 4), std::vector<int32_t>({24, 18, 10, 20}));
    EXPECT_FLOAT_EQ(s.params.blocks.fAdrcGain, 1.0f);  // 1.0 is never boosted
    // Sensor gain 2.0 times digital gain 1.5 times 100.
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

// The DRC gain times the EV ratio 2^(EV zero / 6), only for a gain other than 1 with faces.
TEST_F(YuvsrMeta, DrcGainBoostedByTheEvRatioWithFaces) {
    struct Case {
        const char* name;
        // 0 leaves the gain tag out of the metadata; the stored gain then has to be 1.0, without
        // the boost although a face is present.
        float gain;
        uint32_t faces;
        float adrc;
    } cases[] = {
        {"with a face", 2.0f, 1, 4.0f},
        {"without faces", 2.0f, 0, 2.0f},
        {"gain 1 with a face", 1.0f, 1, 1.0f},
        {"no gain", 0.0f, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> record(12072, 0);
        std::memcpy(record.data() + 8, &c.faces, 4);
        const int32_t rect[4] = {20, 10, 12, 16};
        std::memcpy(record.data() + 260, rect, 16);
        const int32_t rest[2] = {77, 88};  // the rest of face 0's entry, not part of its rectangle
        // The pair sits at bytes 16 to 23 of the 24-byte entry. A copy that walked the entries as
        // if they were packed 16-byte rectangles would put 77 and 88 into faceRect[1], which is
        // checked to stay zero.
        std::memcpy(record.data() + 276, rest, 8);
        std::vector<Entry> meta = {blurlesstest::vendorBytes("com.tavro.diz.capture.HalInputFaceROI", record),
                                   blurlesstest::vendorFloat("com.qti.stats_control.hdr_EV_Zero", 6.0f)};
        if (c.gain != 0.0f) meta.push_back(blurlesstest::vendorFloat("com.qti.stats_control.drc_gain", c.gain));
        AlgoProcessData& pd = request(meta);
        // The state outlives a case, so the one before could otherwise leave its rectangle and
        // gain behind. The "without faces" case follows one with a face and expects zeros.
        ys::state() = ys::State{};
        log_.clear();
        android::fillProcessParams(&pd);
        // An EV zero of 6.0 gives 2^(6 / 6) = 2, so gain 2.0 with a face becomes 4.0, while gain
        // 1.0 stays 1.0 and does not become 2.0.
        EXPECT_FLOAT_EQ(ys::state().params.blocks.fAdrcGain, c.adrc);
        const ys::State& s = ys::state();
        EXPECT_EQ(std::vector<int32_t>(s.faceRect[0], s.faceRect[0] + 4),
                  c.faces != 0 ? std::vector<int32_t>({20, 10, 12, 16}) : std::vector<int32_t>(4, 0));
        EXPECT_EQ(std::vector<int32_t>(s.faceRect[1], s.faceRect[1] + 4), std::vector<int32_t>(4, 0));
        EXPECT_EQ(log_.exact("get HDR EV_Zero: 6.000000, zslEvZeroAdjRatio: 2.000000"), 1u);
        EXPECT_EQ(log_.count("get aDrcGain: "), c.gain != 0.0f ? 1u : 0u);
    }
}

// The camera id: the sensor's high-pixel telephoto id for high-picture requests, then its SR id
// over it, one less under in-sensor zoom; unchanged when nothing applies.
TEST_F(YuvsrMeta, CameraIdFromTheSensorsTuning) {
    struct Case {
        const char* name;
        int high;  // -1: "high_pic_size_enable" absent (0)
        std::vector<int32_t> tele, sr;  // empty: absent
        int32_t inSensor;
        int32_t cameraId;
    } cases[] = {
        {"nothing applies", 0, {7}, {}, 0, 2},
        {"no high-picture switch", -1, {7}, {}, 0, 2},
        {"high-pixel telephoto", 1, {7}, {}, 0, 7},
        {"high picture without the entry", 1, {}, {}, 0, 2},
        {"SR id over the telephoto", 1, {7}, {5}, 0, 5},
        {"in-sensor zoom", 0, {}, {5}, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tuning values stay in the parser until removed, so an entry set for one case would still
        // apply in the next, such as the telephoto id 7 in the case that expects none.
        DIZJsonParser::removeJsonValue("HIGHPIXEL_TELEPHOTO_CAMERAID", "IMX_FUS");
        DIZJsonParser::removeJsonValue("SR_CAMERAID", "IMX_FUS");
        if (!c.tele.empty()) DIZJsonParser::setJsonInts("HIGHPIXEL_TELEPHOTO_CAMERAID", c.tele, "IMX_FUS");
        if (!c.sr.empty()) DIZJsonParser::setJsonInts("SR_CAMERAID", c.sr, "IMX_FUS");
        AlgoProcessData& pd = request({});
        if (c.high >= 0) burst_->param("high_pic_size_enable", std::to_string(c.high));
        ys::state() = ys::State{};
        ys::state().params.cameraId = 2;
        ys::state().params.inSensorZoomEnable = c.inSensor;
        log_.clear();
        android::getPreParams(&pd);
        // With SR id 5 under in-sensor zoom the result is 5 - 1 = 4. Without the zoom the same
        // entry gives 5, also over the telephoto id 7.
        EXPECT_EQ(ys::state().params.cameraId, c.cameraId);
        // The message is tied to the switch as well as to the entry: with "high_pic_size_enable" 0
        // or absent it is logged even though the sensor has a tuned id 7.
        EXPECT_EQ(log_.exact("HIGHPIXEL_TELEPHOTO_CAMERAID vendorTAG is null"), c.high == 1 && !c.tele.empty() ? 0u : 1u);
        EXPECT_EQ(log_.exact("SR_CAMERAID vendorTAG is null"), c.sr.empty() ? 1u : 0u);
    }
}

// White balance R, G-even and B of the standard gains; shading from the standard map; the gamma
// samples in all three curves; the ISO from the standard sensitivity and boost. A frame without
// them keeps the gains.
TEST_F(YuvsrMeta, GainsShadingGammaAndIsoFromTheStandardTags) {
    std::vector<int32_t> gamma(65);
    for (int i = 0; i < 65; ++i) gamma[size_t(i)] = 4 * i;
    AlgoProcessData& pd =
        request({blurlesstest::stdFloats(ANDROID_COLOR_CORRECTION_GAINS, {1.5f, 1.0f, 1.1f, 2.0f}),
                 blurlesstest::stdFloats(ANDROID_STATISTICS_LENS_SHADING_MAP, {1, 2, 3, 4, 5, 6, 7, 8}),
                 rectifytest::vendorInts("com.tavro.gamma.info", gamma),
                 blurlesstest::stdInt(ANDROID_SENSOR_SENSITIVITY, 250),
                 blurlesstest::stdInt(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 200)});
    log_.clear();
    android::fillProcessParams(&pd);
    const ys::YuvsrParamBlocks& b = ys::state().params.blocks;
    // The third standard gain, 1.1 for G-odd, is left out, so B moves from index 3 to index 2.
    EXPECT_EQ(std::vector<float>(b.awbGains, b.awbGains + 3), std::vector<float>({1.5f, 1.0f, 2.0f}));
    EXPECT_EQ(std::vector<float>({b.R_lscm[0], b.Gr_lscm[0], b.Gb_lscm[0], b.B_lscm[0], b.R_lscm[1], b.B_lscm[1]}),
              std::vector<float>({1, 2, 3, 4, 5, 8}));
    EXPECT_EQ(std::vector<float>({b.rgb_curve[1], b.g_curve[30], b.b_curve[64]}), std::vector<float>({4, 120, 256}));
    EXPECT_EQ(b.iso, 500);  // 2.5 x 2.0 x 100
    for (const char* line : {"get ISO: 500", "TAG SUPER_NIGHT_GAMMA is null"}) EXPECT_EQ(log_.exact(line), 1u) << line;
    EXPECT_EQ(log_.exact("roiAdjustRatio is null"), 0u);
    AlgoProcessData& bare = request({});
    log_.clear();
    android::fillProcessParams(&bare);
    EXPECT_EQ(std::vector<float>(b.awbGains, b.awbGains + 3), std::vector<float>({1.5f, 1.0f, 2.0f}));
    EXPECT_EQ(log_.exact("roiAdjustRatio is null"), 1u);
    EXPECT_EQ(log_.exact("prepareParaInfo get gamma fail"), 1u);
}

// Detected text: the count as given and the box from the request's five pairs on the record's
// input size, crop and camera (factors 640 / 64 = 10 and 240 / 48 = 5; camera 4 doubles the first).
TEST_F(YuvsrMeta, DetectedTextGivesTheOcrBox) {
    for (const int detected : {1, 2}) {
        SCOPED_TRACE(detected);
        AlgoProcessData& pd = request({});
        burst_->param("ocr_text_detected", std::to_string(detected));
        int32_t pairs[10] = {8, 4, 40, 4, 40, 20, 8, 20, 64, 48};
        pd.pParamsHolder->setArray<int>("ocr_text_rect", pairs, 10);
        ys::State& s = ys::state();
        // The box is worked out from the size, crop and camera id already in the state. They are
        // set after the reset, and getPreParams is not called here, so camera id 4 is the one that
        // is used.
        s = ys::State{};
        s.params.inputWidth = 640;
        s.params.inputHeight = 240;
        s.params.cameraId = 4;
        const int32_t crop[4] = {0, 0, 640, 480};
        std::memcpy(s.params.blocks.cropRect, crop, sizeof(crop));
        log_.clear();
        android::fillProcessParams(&pd);
        EXPECT_EQ(s.ocr.count, detected);
        // A runs over 8..40 with factor 10, giving start 80 and extent 320. B runs over 4..20 with
        // factor 5, giving start 20, doubled to 40 for camera 4, and extent 80, which is not
        // doubled.
        EXPECT_EQ(std::vector<int32_t>(s.ocr.rects[0], s.ocr.rects[0] + 4), std::vector<int32_t>({40, 80, 80, 320}));
        const std::string n = std::to_string(detected);
        // The last line is a prefix of the one with the border, so a match on whole lines is
        // needed to count them apart. The coordinates are logged as given, before the factors.
        for (const std::string& line : {std::string("ocr text coordinate: [(8, 4), (40, 4), (40, 20), (8, 20), (64, 48)]"),
                                        "ocr text num : " + n + ",border: (40, 80, 80, 320)", "ocr text num : " + n})
            EXPECT_EQ(log_.exact(line), 1u) << line;
    }
}

// Each frame's gyroscope sample from its own metadata; a frame without one keeps its sample.
TEST_F(YuvsrMeta, GyroSamplesFromEachFramesOwnMetadata) {
    auto gyro = [](std::vector<float> v) {
        std::vector<uint8_t> bytes(v.size() * sizeof(float));
        std::memcpy(bytes.data(), v.data(), bytes.size());
        return Entry{"com.tavro.gyro.data", 0, TYPE_FLOAT, bytes, v.size()};
    };
    // The frame in the middle has no sample, to show that slot i belongs to frame i: 7, 8, 9 must
    // land in slot 2 and not move up into slot 1.
    AlgoProcessData& pd = framesWith({{gyro({1, 2, 3})}, {}, {gyro({7, 8, 9})}});
    log_.clear();
    android::fillProcessParams(&pd);
    const ys::State& s = ys::state();
    EXPECT_EQ(std::vector<float>(s.imu.gyro[0], s.imu.gyro[0] + 3), std::vector<float>({1, 2, 3}));
    EXPECT_EQ(std::vector<float>(s.imu.gyro[1], s.imu.gyro[1] + 3), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(std::vector<float>(s.imu.gyro[2], s.imu.gyro[2] + 3), std::vector<float>({7, 8, 9}));
    EXPECT_EQ(log_.exact("com.tavro.gyro.data is NULL"), 1u);
}

// The parameter dump of a record: its head in order, then each face as left, top, width,
// height.
TEST_F(YuvsrMeta, ParameterDumpWritesTheHeadAndTheFaces) {
    AlgoProcessData& pd = request({});
    ys::State& s = ys::state();
    s = ys::State{};  // the reference index keeps its start value
    s.params.cameraId = 3;
    s.params.inputWidth = 64;
    s.params.inputHeight = 48;
    s.params.pixelFormat = 2;
    s.params.visualZoomRatio = 1.5f;
    const int32_t crop[4] = {4, 6, 56, 40};
    std::memcpy(s.params.blocks.cropRect, crop, sizeof(crop));
    s.params.blocks.face.faceNum = 1;  // the second rectangle is not the record's
    s.params.blocks.face.faceAngle = 90;
    // Two rectangles are stored with faceNum 1. The expected head goes from g_faceRect[0] straight
    // to the zoom ratio, so writing the second one would break the match.
    const int32_t faces[2][4] = {{10, 12, 20, 22}, {30, 5, 8, 9}};
    std::memcpy(s.faceRect, faces, sizeof(faces));
    s.params.realZoomRatio = 1.3f;
    s.params.blocks.iso = 300;
    s.params.blocks.fAdrcGain = 1.5f;
    const float gains[3] = {1.25f, 1.0f, 2.0f};
    std::memcpy(s.params.blocks.awbGains, gains, sizeof(gains));
    const int32_t black[3] = {64, 65, 66};
    std::memcpy(s.params.blocks.blackLevel, black, sizeof(black));
    const std::string dir = dizfs::devicePath(android::DIZDump::getDumpPath() + "sr_dump");
    const std::string file = dir + "/_sr_64x48_" + std::to_string(pd.frameIndex) + "_x1.5.txt";
    std::filesystem::remove(file);
    log_.clear();
    android::saveParametes(&pd);
    std::ifstream f(file);
    std::stringstream text;
    text << f.rdbuf();
    std::filesystem::remove(file);
    const std::string head = "\ncameraId:3\ncameraName:\nimageReferenceIndex:0\ninputWidth:64\ninputHeight:48\n"
                             "pixelFormat:2\ncropRect:x_y_w_h:4_6_56_40\nfaceNum:1\nfaceAngle:90\n"
                             "g_faceRect[0]:x_y_w_h:10_12_20_22\nvisualZoomRatio:1.5\n"
                             "realZoomRatio:1.3\niso:300\nfAdrcGain:1.500000\nawbGains[0]:1.250000\n"
                             "awbGains[1]:1.000000\nawbGains[2]:2.000000\nblackLevel[0]:64\nblackLevel[1]:65\n"
                             "blackLevel[2]:66\nccm:";
    EXPECT_EQ(log_.exact("saveParametes buf:" + android::DIZDump::getDumpPath() + "sr_dump/_sr_64x48_" +
                         std::to_string(pd.frameIndex) + "_x1.5.txt"), 1u);
    // The text is searched for the head rather than compared as a whole, so what stands before it
    // and the matrix values after "ccm:" are not pinned.
    EXPECT_NE(text.str().find(head), std::string::npos) << text.str().substr(0, 400);
}

// The colour matrix: the frame's own, else the sensor's tuned one, else the previous run's.
TEST_F(YuvsrMeta, ColourMatrixFromTheFrameOrTheSensorsTuning) {
    const std::vector<float> tuned = {1, 2, 3, 4, 5, 6, 7, 8, 9}, frame = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    DIZJsonParser::setJsonFloats("SUPER_RESOLUTION_CCM", tuned, "IMX_FUS");
    struct Case {
        const char* name;
        bool frameMatrix;
        std::vector<float> ccm;
        // False removes the tuned entry before the run. The removal lasts, so such a case has to
        // come last.
        bool tunedKey = true;
    } cases[] = {
        {"tuned for the sensor", false, tuned},
        {"the frame's own", true, frame},
        {"neither: the previous run's", false, frame, false},
    };
    // The order of the cases matters: the state is not reset between them, and the third expects
    // the matrix that the second left there, 9 down to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.tunedKey) DIZJsonParser::removeJsonValue("SUPER_RESOLUTION_CCM", "IMX_FUS");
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
        // The frame's matrix wins over the tuned one: in the second case both exist, and the log
        // line of the tuned one, whose 9.0 is its last value, must be absent.
        const bool tunedUsed = !c.frameMatrix && c.tunedKey;
        EXPECT_EQ(log_.exact("get CCM[8]: 9.000000 from json config"), tunedUsed ? 1u : 0u);
        EXPECT_EQ(log_.exact("getRawSRAlgoMetaData ccm is null"), !c.frameMatrix && !c.tunedKey ? 1u : 0u);
    }
}

// Without the run's face record: the count of the platform record, the rectangles of the
// standard tag as corners, moved into the in-sensor-zoom frame when it is on, then held below
// the frame size; the angle of the last face.
TEST_F(YuvsrMeta, FacesFromTheStandardRectangles) {
    const std::vector<int32_t> corners = {10, 6, 30, 22, -4, 20, 70, 40};
    struct Case {
        const char* name;
        // With zoom the extents double as well: (10, 6)-(30, 22) starts at (-12, -12), held to (0,
        // 0), and its 20 x 16 becomes 40 x 32.
        int32_t inSensor;
        // Expected rectangles are left, top, width, height. A start below 0 becomes 0, and a width
        // or height is held to the frame size less one, 63 or 47. The extent comes from the
        // corners as given: -4..70 is 74 wide and becomes 63, and -5..30 stays 35 high although
        // its top moves to 0.
        std::vector<int32_t> face0, face1;
        std::vector<int32_t> rects;
    } cases[] = {
        // Corners (10, 6)-(30, 22) and (-4, 20)-(70, 40) on 64 x 48.
        {"as given, held to the frame", 0, {10, 6, 20, 16}, {0, 20, 63, 20}, corners},
        // Ratio 2: x' = (x - 16) x 2, y' = (y - 12) x 2.
        {"in-sensor zoom", 1, {0, 0, 40, 32}, {0, 16, 63, 40}, corners},
        // Right of and below the centre: (30, 14)-(50, 30) and (24, 16)-(40, 36) move inside the frame.
        {"in-sensor zoom, inner faces", 1, {28, 4, 40, 32}, {16, 8, 32, 40}, {30, 14, 50, 30, 24, 16, 40, 36}},
        // A face as tall as the frame, one as wide and starting above it.
        {"frame-sized faces", 0, {10, 0, 10, 47}, {0, 0, 63, 35}, {10, 0, 20, 48, 0, -5, 64, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record gives the count and the rolls; its rectangles stay zero, so the positions
        // found in the state can come from the standard tag alone.
        std::vector<uint8_t> record(12072, 0);
        const uint32_t count = 2;
        std::memcpy(record.data() + 8, &count, 4);
        // 200 gives 180 and 300 gives 90. Both are logged, and the later one is the angle kept.
        const float rolls[2] = {200.0f, 300.0f};
        std::memcpy(record.data() + 11952, rolls, sizeof(rolls));
        AlgoProcessData& pd = request({blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", record),
                                       rectifytest::stdInts(ANDROID_STATISTICS_FACE_RECTANGLES, c.rects)});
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
    }
}

}  // namespace
