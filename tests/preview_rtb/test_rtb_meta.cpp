// The generation-0 node's input metadata reader: roles, master entry, faces and their angles,
// the AF rectangle and focus, orientation, crop, blur level, and tags too short for their reads.
#include "RtbFixture.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace {

using android::APSRTBNode;

class RtbMeta : public RtbNodeTest {
protected:
    void SetUp() override {
        RtbNodeTest::SetUp();
        node = make();
    }
    // Reads one frame through a node whose streams are the frame's (64 x 48).
    void read(RtbFrame& frame) {
        node->getCameraStreamInfo(&frame.data, nullptr, nullptr, nullptr);
        auto meta = std::make_unique<android::BokehMetaData>();
        std::memset(meta.get(), 0, sizeof(*meta));
        ASSERT_EQ(node->getInputMetaData(&frame.data, meta.get()), 0);
        orientation = meta->orientation;
    }
    static void setFaces(RtbFrame& frame, uint32_t count, const std::vector<float>& angles) {
        auto faces = std::make_unique<android::PlatformFaceROIInfo>();
        faces->ROICount = count;
        faces->fdDimensionW = 64;
        faces->fdDimensionH = 48;
        for (uint32_t j = 0; j < android::PlatformFaceROIInfo::kMaxFaces; ++j) faces->faces[j] = {j, 0, j, 2 * j, 4, 5};
        for (size_t j = 0; j < angles.size(); ++j) faces->roll[j] = angles[j];
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    }
    APSRTBNode* node = nullptr;
    int32_t orientation = 0;
};

TEST_F(RtbMeta, FacesAnglesAndTheirLimit) {
    RtbFrame frame(1);
    setFaces(frame, 12, {45.0f, 45.5f, 315.0f, 315.5f, 180.0f});
    read(frame);
    EXPECT_EQ(node->m_params.master.face_num, 10);
    const int angles[] = {0, 90, 270, 0, 180};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(node->m_params.master.faceAngles[j], angles[j]) << j;
    EXPECT_EQ(node->m_params.master.faceROI[3][0], 3);
    EXPECT_EQ(node->m_params.master.faceROI[3][3], 5);
}

// A count of -1 (all bits set) is no face, on either camera: nothing is read for it and the
// blur table is not asked (intensity 0).
TEST_F(RtbMeta, NegativeFaceCountsAreNoFaces) {
    RtbFrame frame(1);
    const int32_t minusOne = -1;
    std::memcpy(frame.meta.cameraMetadata[1].reserved200 + (408 - 200), &minusOne, sizeof(minusOne));
    frame.writeMeta();
    setFaces(frame, 0xFFFFFFFFu, {});
    std::fill(&node->m_params.master.faceROI[0][0], &node->m_params.master.faceROI[0][0] + 40, 9);
    read(frame);
    EXPECT_EQ(node->m_params.master.face_num, -1);
    EXPECT_EQ(node->m_params.master.faceROI[0][2], 0);
    EXPECT_EQ(node->m_params.master.faceROI[9][3], 0);
    EXPECT_EQ(node->m_params.blurIntensity, 0);
    EXPECT_EQ(node->m_params.slave.face_num, -1);
}

TEST_F(RtbMeta, RolesEntriesAndExposure) {
    RtbFrame frame(1);
    // Master image second; entry 0 describes the slave camera.
    std::swap(frame.data.inputImages[0].role, frame.data.inputImages[1].role);
    frame.meta.cameraMetadata[0].cameraId = 2;
    frame.meta.cameraMetadata[0].masterCameraId = 0;
    frame.meta.cameraMetadata[1].isValid = 1;
    frame.meta.cameraMetadata[1].focusDistCm = 77.9f;
    frame.meta.cameraMetadata[1].isoSensitivity = 200;
    frame.meta.cameraMetadata[1].exposureTime = 20000000;
    frame.meta.cameraMetadata[1].fovRectIFE = {0, 0, 64, 48};
    frame.writeMeta();
    read(frame);
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 0u);
    EXPECT_EQ(node->m_params.master.object_distance, 77);
    EXPECT_FLOAT_EQ(node->m_params.master.freal_gain, 200.0f);
    EXPECT_FLOAT_EQ(node->m_params.master.fexp_time, 0.02f);
}

TEST_F(RtbMeta, AfRectangleFocusAndBlurLevel) {
    struct Case {
        android::BokehRegion fov;
        int afW, afH;
        std::vector<int32_t> rt;  // expected rtFocus
    } const cases[] = {
        {{100, 50, 800, 600}, 1000, 700, {1, 0, 2, 1}},
        {{0, 0, 64, 48}, 64, 48, {16, 12, 32, 24}},
        {{0, 0, 0, 0}, 0, 0, {-7, -7, -7, -7}},  // zero AF size: the rectangle stays
    };
    for (const Case& c : cases) {
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].fovRectIFE = c.fov;
        frame.writeMeta();
        frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.5f});
        std::fill(std::begin(node->m_params.rtFocus), std::end(node->m_params.rtFocus), -7);
        node->m_blurSlope = 100;
        node->m_blurIntercept = 0;
        read(frame);
        EXPECT_EQ(std::vector<int32_t>(node->m_params.rtFocus, node->m_params.rtFocus + 4), c.rt) << c.afW;
        EXPECT_EQ(node->m_params.blurIntensity, 50);
        const std::string line = "afRect(" + std::to_string(c.afW) + "x" + std::to_string(c.afH) + ")";
        bool seen = false;
        for (const std::string& m : messages()) seen = seen || m.compare(0, line.size(), line) == 0;
        EXPECT_TRUE(seen) << line;
    }
}

// The application's level through slope and intercept: 0 to 99 give 1 to 100.
TEST_F(RtbMeta, BlurLevelEndsOfTheRange) {
    struct Case {
        float level;
        int32_t slope, intercept, intensity;
    } const cases[] = {{1.0f, 100, 0, 100}, {0.45f, 0, 0, 1}, {0.45f, 100, 55, 100}};
    for (const Case& c : cases) {
        RtbFrame frame(1);
        frame.writeMeta();
        frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{c.level});
        node->m_blurSlope = c.slope;
        node->m_blurIntercept = c.intercept;
        read(frame);
        EXPECT_EQ(node->m_params.blurIntensity, c.intensity) << c.level << " " << c.slope << " " << c.intercept;
    }
}

TEST_F(RtbMeta, ShortTagsCountAsAbsent) {
    RtbFrame frame(1);
    frame.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{360});
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{2, 1, 2, 3});  // fewer than 6: kept as passed in
    frame.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 30, 20});  // 8 of 9
    read(frame);
    EXPECT_EQ(orientation, 360);
    EXPECT_EQ(node->m_params.master.rotation, 180);
    EXPECT_EQ(node->m_params.cameraImageInfo[0].sensorCropWidth, 0);
    EXPECT_EQ(node->m_params.master.focusType, 0);

    RtbFrame crop(2);
    float zoom = 2.0f;
    int32_t zoomWord = 0;
    std::memcpy(&zoomWord, &zoom, 4);
    crop.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 32, 22, zoomWord});
    crop.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    read(crop);
    EXPECT_EQ(node->m_params.master.rotation, 90);
    EXPECT_EQ(node->m_params.cameraImageInfo[0].sensorCropWidth, 30);
    EXPECT_EQ(node->m_params.cameraImageInfo[1].sensorCropHeight, 22);
    EXPECT_EQ(node->m_zoomChanged, 1);
    EXPECT_FLOAT_EQ(node->m_params.halZoomRatio, 2.0f);
}

TEST_F(RtbMeta, InputMetadataOfTheWrongSizeSkipsTheCameraSteps) {
    RtbFrame frame(1);
    frame.setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", &frame.meta, sizeof(frame.meta) - 2);
    node->m_params.master.object_distance = -3;
    read(frame);
    EXPECT_EQ(node->m_params.master.object_distance, -3);
    EXPECT_TRUE(has(messages(), "get meta data [InputMetadataBokeh] entryCount:111190 fail"));
}

TEST_F(RtbMeta, TypeThreeFramesFocusACentredSquare) {
    RtbFrame frame(1);
    frame.data.reserved4 = 3;
    node->m_pictureSize[0] = 4000;
    node->m_pictureSize[1] = 3000;
    node->getCameraStreamInfo(&frame.data, nullptr, nullptr, nullptr);
    auto meta = std::make_unique<android::BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(*meta));
    node->getInputMetaData(&frame.data, meta.get());
    EXPECT_EQ(meta->focusRoi.region.xmin, 1900);
    EXPECT_EQ(meta->focusRoi.region.ymin, 1400);
    EXPECT_EQ(meta->focusRoi.region.xmax, 2100);
    EXPECT_EQ(meta->focusRoi.region.ymax, 1600);
}

}  // namespace

namespace {

TEST_F(RtbMeta, CameraImageInformationRows) {
    using android::g_rtbImageOverride;
    using android::g_rtbParams;
    struct Case {
        const char* name;
        bool header;
        int p20;
        const char* mode;
        bool override;
        const char* json;  // a JSON switch set to 1
        std::vector<int32_t> master, slave;  // calibOut, sensorCrop, sensorOut, ispOut pairs, tail
    } const cases[] = {
        {"no header", false, 0, "32785", false, nullptr,
         {16, 17, 16, 17, 16, 17, 10, 11, 12, 13}, {18, 19, 18, 19, 18, 19, 10, 11, 14, 15}},
        {"no header, override", false, 0, "32785", true, nullptr,
         {16, 17, 3, 4, 1, 2, 10, 11, 12, 13}, {18, 19, 7, 8, 5, 6, 9, 10, 14, 15}},
        {"header", true, 1, "32784", false, nullptr,
         {4000, 3000, 4000, 3000, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 2000, 1500, 2000, 1500, 10, 11, 14, 15}},
        {"header, 2x halves", true, 0, "32784", false, nullptr,
         {4000, 3000, 2000, 1500, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 1000, 750, 2000, 1500, 10, 11, 14, 15}},
        {"header, 2x, full slave", true, 0, "32784", false, "com.tavro.diz.params.rtb.use.full.slavesize",
         {4000, 3000, 2000, 1500, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 2000, 1500, 2000, 1500, 10, 11, 14, 15}},
        {"configured slave crop", true, 1, "32785", false, "com.tavro.diz.params.rtb.config.crop.slavesize",
         {4000, 3000, 4000, 3000, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 18, 19, 2000, 1500, 10, 11, 14, 15}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 21; ++i) g_rtbParams[i] = i;
        g_rtbParams[20] = c.p20;
        for (int i = 0; i < 11; ++i) g_rtbImageOverride[i] = i;
        g_rtbImageOverride[0] = c.override ? 1 : 0;
        DIZJsonParser::clearJsonValues();
        if (c.json != nullptr) DIZJsonParser::setJsonInts(c.json, {1});
        node->m_packetHeaderValid = c.header ? 1 : 0;
        node->m_packetHeader.masterPictureSize = {4000, 3000};
        node->m_packetHeader.slavePictureSize = {2000, 1500};
        RtbFrame frame(0);
        frame.setParam("operation_mode", c.mode);
        node->getCameraImageInfo(&frame.data);
        const auto& m = node->m_params.cameraImageInfo[0];
        const auto& s = node->m_params.cameraImageInfo[1];
        auto flat = [](const android::rtb::rtb_camera_image_t& r) {
            return std::vector<int32_t>{r.calibOutWidth,  r.calibOutHeight, r.sensorCropWidth, r.sensorCropHeight,
                                        r.sensorOutWidth, r.sensorOutHeight, r.ispOutWidth,   r.ispOutHeight,
                                        r.tail[0],        r.tail[1]};
        };
        EXPECT_EQ(flat(m), c.master) << c.name;
        EXPECT_EQ(flat(s), c.slave) << c.name;
    }
    std::fill(std::begin(g_rtbParams), std::end(g_rtbParams), 0);
    std::fill(std::begin(g_rtbImageOverride), std::end(g_rtbImageOverride), 0);
}

}  // namespace
