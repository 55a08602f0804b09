// The YUV super resolution's parameter and crop rules: face angles, shading points, the OCR box,
// the widening for in-sensor zoom, the blocks filled from a frame's metadata, and the crop
// rectangle from the Qualcomm record, the scaler crop and the MediaTek record.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <vector>

#include "DIZHostUtils.h"
#include "FusionTestSupport.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "FusionRecords.h"
#include "yuvsr/VimoYuvsr.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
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

class YuvsrMeta : public fusiontest::EngineTest {
protected:
    YuvsrMeta() : EngineTest("libsdk_sr", fusiontest::kPaddedLayout) {}
    void SetUp() override {
        EngineTest::SetUp();
        ys::state() = ys::State{};
        android::setPlatform(1);
    }
    void TearDown() override {
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        ys::state() = ys::State{};
        android::setPlatform(1);
    }
    void unload() override {}
    AlgoProcessData& request(std::vector<Entry> meta, int frames = 1) {
        burst_.reset();
        AlgoProcessData& pd = burst(frames, meta);
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 128, 96})});
        pd.staticMetadata = static_;
        return pd;
    }
    android::vd_yuvsr_param_t crop(AlgoProcessData& pd) {
        android::vd_yuvsr_param_t c;
        std::memset(&c, 0, sizeof(c));
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(pd.dizInputBuff[0].imageBuffer, v, 0x33, -1), 0);
        android::getCropRect(&c, &pd, v);
        camDizBufferUnlock(pd.dizInputBuff[0].imageBuffer);
        return c;
    }
    camera_metadata* static_ = nullptr;
};

// The Qualcomm record (one valid entry on a 128 x 96 active array, 64 x 48 frames).
std::vector<uint8_t> qcomRecord(int32_t cam, int32_t master, std::vector<uint32_t> snapshot, std::vector<uint32_t> pipeline,
                                std::vector<uint32_t> user = {0, 0, 0, 0}) {
    std::vector<uint8_t> r(sizeof(android::fusion::InputMetadataOpticalZoom), 0);
    const int32_t valid = 1;
    std::memcpy(r.data() + 16, &valid, 4);
    std::memcpy(r.data() + 20, &cam, 4);
    std::memcpy(r.data() + 24, &master, 4);
    std::memcpy(r.data() + 28, user.data(), 16);
    std::memcpy(r.data() + 44, pipeline.data(), 16);
    const uint32_t active[2] = {128, 96};
    std::memcpy(r.data() + 184, active, 8);
    std::memcpy(r.data() + 396, snapshot.data(), 16);
    return r;
}

TEST_F(YuvsrMeta, CropFromTheQualcommRecord) {
    struct Case {
        const char* name;
        int32_t cam, master;
        std::vector<int32_t> crop;
        float zoom;
        int32_t cameraId;
    } cases[] = {
        {"tele on tele, clamped", 3, 3, {16, 12, 48, 36}, 2.0f, 4},
        {"wide on tele: zoom only", 2, 3, {0, 0, 0, 0}, 4.0f, 2},
        {"wide on wide", 2, 2, {16, 12, 32, 24}, 4.0f, 6},
        {"main", 0, 0, {16, 12, 48, 36}, 2.0f, 2},
        {"unknown pair", 1, 0, {0, 0, 0, 0}, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request({blurlesstest::vendorBytes(
            android::fusion::kOpticalZoomTag, qcomRecord(c.cam, c.master, {32, 24, 64, 48}, {0, 0, 32, 24}, {4, 6, 100, 80}))});
        log_.clear();
        const android::vd_yuvsr_param_t r = crop(pd);
        // Every run tells that the ISP 6s cut is not configured; each entry logs its three crops.
        EXPECT_EQ(log_.count("If the ISP version is greater than 6s, it is not required"), 1u);
        EXPECT_EQ(log_.count("userCropRegion(4, 6, 100, 80), pipelineCropRegion(0, 0, 32, 24), "
                             "snapshotCropRegion(32, 24, 64, 48)"),
                  1u);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), c.crop);
        EXPECT_FLOAT_EQ(r.zoomRatio, c.zoom);
        EXPECT_EQ(ys::state().params.cameraId, c.cameraId);
        // The entry that decides logs the rectangle and the ratio; with none there is no result line.
        const std::string result = "input: width_64, height_48. rectify snapshotCropRegion or pipelineCropRegion: left_" +
                                   std::to_string(c.crop[0]) + ", top_" + std::to_string(c.crop[1]) + ", right_" +
                                   std::to_string(c.crop[2]) + ", bottom_" + std::to_string(c.crop[3]) +
                                   ". zoomRation:" + std::to_string(c.zoom);
        EXPECT_EQ(log_.exact(result), c.cam == 1 ? 0u : 1u) << result;
        EXPECT_EQ(log_.count("rectify snapshotCropRegion or pipelineCropRegion"), c.cam == 1 ? 0u : 1u);
    }
}

// The sensor-mode list is indexed by the master pipeline's camera index; its -1 reads as 0.
// Frame 0 without metadata stops before any tag is read.
TEST_F(YuvsrMeta, SensorModeListByThePipelineIndex) {
    struct Case {
        int32_t pipeline;
        int32_t mode;
    } cases[] = {{1, 7}, {0, 0}, {2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipeline);
        AlgoProcessData& pd = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48}),
                                       blurlesstest::vendorInt("com.tavro.diz.sat.snapshot.master.pipeline", c.pipeline),
                                       rectifytest::vendorInts("com.tavro.sensor.mode.list", {7, 9, -1, 5})});
        log_.clear();
        crop(pd);
        EXPECT_EQ(log_.exact("izoom from sensormodelist " + std::to_string(c.mode)), 1u);
        EXPECT_EQ(log_.exact("superphoto: inSensorZoomEnable=" + std::to_string(c.mode)), 1u);
        EXPECT_EQ(log_.count("com.tavro.sensor.mode.list is null"), 0u);
    }
    AlgoProcessData& bare = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})});
    camera_metadata* meta = bare.logicMeta[0];
    bare.logicMeta[0] = nullptr;
    log_.clear();
    crop(bare);
    bare.logicMeta[0] = meta;
    EXPECT_EQ(log_.exact("meta is nullptr, return"), 1u);
    EXPECT_EQ(log_.count("superphoto"), 0u);
}

TEST_F(YuvsrMeta, CropFromTheScalerAndTheMediatekRecord) {
    // No record: the scaler crop scaled to the frame, widened by 2 for in-sensor zoom.
    // The metadata of frame 1, named as the reference, is read.
    AlgoProcessData& pd = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48}),
                                   blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1)}, 2);
    pd.pParamsHolder->setValue("ref_frame_index", "1");
    log_.clear();
    android::vd_yuvsr_param_t r = crop(pd);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 64, 48}));
    EXPECT_FLOAT_EQ(r.zoomRatio, 1.0f);
    EXPECT_EQ(ys::state().params.inSensorZoomEnable, 1);
    for (const char* line : {"com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null",
                             "com.tavro.diz.sat.snapshot.master.pipeline is null",
                             "com.tavro.sensor.mode.list is null or cameraId is -1",
                             "superphoto: inSensorZoomEnable=1",
                             "state_izoom_snapshot vendorTAG is null, g_isSupportIzoom is 0",
                             "get ref Frame, Frame 1", "get metadata scalerCropRegion: fail",
                             "reset insensor zoom crop region", "get insensorzoombasicratio failed!",
                             "com.tavro.remosaic.type vendorTAG is null", "g_InSensorZoomBasicRatio 2.000000",
                             "rectify crop region(32, 24, 64, 48)", "com.tavro.display.eis.shift is NULL",
                             "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    EXPECT_EQ(log_.exact("get ref Frame fail"), 0u);
    EXPECT_EQ(log_.count("remosaicType="), 0u);
    // The remosaic type of the reference frame is logged when it is there.
    AlgoProcessData& typed = request({rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48}),
                                      blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1),
                                      blurlesstest::vendorInt("com.tavro.remosaic.type", 3)});
    log_.clear();
    crop(typed);
    EXPECT_EQ(log_.exact("remosaicType=3"), 1u);
    EXPECT_EQ(log_.exact("com.tavro.remosaic.type vendorTAG is null"), 0u);

    // No scaler crop at all: an empty rectangle; no static metadata: nothing is read.
    AlgoProcessData& bare = request({});
    log_.clear();
    r = crop(bare);
    EXPECT_EQ(log_.exact("get ref Frame fail"), 1u);
    EXPECT_EQ(log_.exact("GetMetaData ANDROID_SCALER_CROP_REGION failed"), 1u);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 0, 0}));
    bare.staticMetadata = nullptr;
    log_.clear();
    crop(bare);
    EXPECT_EQ(log_.exact("staticMetadata is nullptr!!!"), 1u);
    EXPECT_EQ(log_.count("superphoto"), 0u);

    // MediaTek, ISP 6s crop: the rectangle is cut at the image.
    android::setPlatform(2);
    DIZJsonParser::setJsonInts("com.tavro.diz.yuvsr.mtk.isp6s.crop", {1});
    // The master input's role names the SR camera: 3 is 4, 1 is 6, 2 is 2.
    std::vector<uint8_t> mtk(12 + 136, 0);
    mtk[4] = 1;
    const int32_t rect[4] = {40, 30, 64, 48};
    std::memcpy(mtk.data() + 40, rect, 16);
    const uint32_t full[2] = {64, 48};
    std::memcpy(mtk.data() + 100, full, 8);
    for (const auto [role, cameraId] : {std::pair{3, 4}, std::pair{1, 6}, std::pair{2, 2}}) {
        SCOPED_TRACE(role);
        const int32_t ids[3] = {5, role, 5};  // camera, role, master
        std::memcpy(mtk.data() + 12, ids, 12);
        AlgoProcessData& m = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk)});
        log_.clear();
        r = crop(m);
        EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({40, 30, 64, 48}));
        EXPECT_EQ(log_.exact("mtk cropRegion: left:40,top:30,width:24,height:18 pInputMetaOpticalzoom->numInputs: 1"),
                  1u);
        EXPECT_FLOAT_EQ(r.zoomRatio, 0.0f);
        EXPECT_EQ(ys::state().params.cameraId, cameraId);
    }

    // The master is the second input: its rectangle and its full size (128 x 96) make the crop;
    // each input's role sets the camera id on the way (role 1: 6, then role 3: 4).
    std::vector<uint8_t> two(12 + 2 * 136, 0);
    two[4] = 2;
    const int32_t first[3] = {5, 1, 7}, master[3] = {7, 3, 7};
    std::memcpy(two.data() + 12, first, 12);
    std::memcpy(two.data() + 12 + 136, master, 12);
    const int32_t firstRect[4] = {0, 0, 10, 10};
    std::memcpy(two.data() + 40, firstRect, 16);
    std::memcpy(two.data() + 40 + 136, rect, 16);
    std::memcpy(two.data() + 100, full, 8);
    const uint32_t masterFull[2] = {128, 96};
    std::memcpy(two.data() + 100 + 136, masterFull, 8);
    AlgoProcessData& m2 = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", two)});
    log_.clear();
    r = crop(m2);
    // (40 - (128 - 64) / 2, 30 - (96 - 48) / 2), then 64 + 8 and 48 + 6 cut at the image.
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({8, 6, 64, 48}));
    EXPECT_EQ(log_.exact("mtk cropRegion: left:8,top:6,width:56,height:42 pInputMetaOpticalzoom->numInputs: 2"), 1u);
    EXPECT_EQ(ys::state().params.cameraId, 4);

    // Re-centred on the full size when the centre crop is tuned on and the frame carries an EIS
    // shift: left = (128 - 64) / 2, top = (96 - 48) / 2 before the ISP 6s cut.
    DIZJsonParser::setJsonInts("com.tavro.yuvsr.center.crop", {1});
    AlgoProcessData& centred = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", two),
                                        rectifytest::vendorInts("com.tavro.display.eis.shift", {3, 2})});
    r = crop(centred);
    EXPECT_EQ(std::vector<int32_t>(r.crop, r.crop + 4), std::vector<int32_t>({0, 0, 64, 48}));
    EXPECT_EQ(ys::state().eisShiftValid, 1);

    // A record shorter than its inputs holds none of them.
    android::InputMetadataOpticalZoomMTK z;
    EXPECT_TRUE(android::readZoomRecordMTK(mtk.data(), 100, &z));
    EXPECT_EQ(z.count, 0);
    EXPECT_FALSE(android::readZoomRecordMTK(mtk.data(), 11, &z));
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

// The in-sensor-zoom snapshot state: the frame's tag when present, else izoom support with the
// bracket mode 12.
TEST_F(YuvsrMeta, InSensorZoomSnapshotState) {
    struct Case {
        const char* name;
        int snapshot;  // -1: no tag
        bool support;
        const char* bracket;
        bool izoom;
    } cases[] = {
        {"support in bracket mode 12", -1, true, "12", true},
        {"support in bracket mode 11", -1, true, "11", false},
        {"bracket mode 12 without support", -1, false, "12", false},
        {"the frame's snapshot tag", 1, false, "0", true},
        {"the frame's snapshot tag at 0", 0, true, "12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.support) DIZJsonParser::setJsonInts("com.tavro.diz.yuvsr.izoom.support", {1});
        std::vector<Entry> meta = {rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {32, 24, 64, 48})};
        if (c.snapshot >= 0) meta.push_back(blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", c.snapshot));
        AlgoProcessData& pd = request(meta);
        pd.pParamsHolder->setValue("decision_bracket_mode", c.bracket);
        const android::vd_yuvsr_param_t r = crop(pd);
        EXPECT_EQ(ys::state().isSupportIzoom, c.izoom);
        EXPECT_EQ(r.izoomSnapshot, c.snapshot > 0 ? c.snapshot : 0);
    }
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

// In-sensor zoom on the MediaTek record with the doubled in-sensor zoom supported: the second
// threshold becomes the basic ratio once the zoom reaches it.
TEST_F(YuvsrMeta, SecondInSensorThresholdReplacesTheBasicRatioFromItsZoom) {
    struct Case {
        const char* zoom;
        bool twice;
        float ratio;
    } cases[] = {{"3.5", true, 2.0f}, {"4.0", true, 4.0f}, {"4.5", true, 4.0f}, {"4.0", false, 2.0f}};
    android::setPlatform(2);
    std::vector<uint8_t> mtk(12 + 136, 0);
    mtk[4] = 1;
    const int32_t ids[3] = {5, 3, 5};
    std::memcpy(mtk.data() + 12, ids, 12);
    const int32_t rect[4] = {16, 12, 48, 36};
    std::memcpy(mtk.data() + 40, rect, 16);
    const uint32_t full[2] = {64, 48};
    std::memcpy(mtk.data() + 100, full, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + (c.twice ? " twice" : ""));
        DIZJsonParser::setJsonFloats("com.tavro.yuvsr.insensorzoombasicratio", {2.0f}, "");
        DIZJsonParser::setJsonInts("com.tavro.double.insensorzoom.support", {c.twice ? 1 : 0});
        DIZJsonParser::setJsonFloats("com.tavro.secend.insensorzoom.threshold", {4.0f}, "");
        AlgoProcessData& m = request({blurlesstest::vendorBytes("com.tavro.diz.optical.zoom.param", mtk),
                                      blurlesstest::vendorInt("com.tavro.preview.inSensorZoom.en", 1)});
        m.pParamsHolder->setValue("zoom_ratio", c.zoom);
        log_.clear();
        crop(m);
        EXPECT_FLOAT_EQ(ys::state().inSensorZoomBasicRatio, c.ratio);
        EXPECT_EQ(log_.exact("reset insensor zoom crop region"), 1u);
        EXPECT_EQ(log_.exact("current zoom Ratio is " + std::to_string(std::stof(c.zoom))), 1u);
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
    } cases[] = {
        // Corners (10, 6)-(30, 22) and (-4, 20)-(70, 40) on 64 x 48.
        {"as given, held to the frame", 0, {10, 6, 20, 16}, {0, 20, 63, 20}},
        // Ratio 2: x' = (x - 16) x 2, y' = (y - 12) x 2.
        {"in-sensor zoom", 1, {0, 0, 40, 32}, {0, 16, 63, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> record(12072, 0);
        const uint32_t count = 2;
        std::memcpy(record.data() + 8, &count, 4);
        const float rolls[2] = {200.0f, 300.0f};
        std::memcpy(record.data() + 11952, rolls, sizeof(rolls));
        AlgoProcessData& pd = request({blurlesstest::vendorBytes("com.tavro.PlatformFaceROIInfoDIZ", record),
                                       rectifytest::stdInts(ANDROID_STATISTICS_FACE_RECTANGLES,
                                                            {10, 6, 30, 22, -4, 20, 70, 40})});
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
