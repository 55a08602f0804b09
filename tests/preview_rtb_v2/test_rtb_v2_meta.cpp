// The generation-2 node's metadata reader: roles, the master's focus rectangle, faces and
// exposure, the bokeh picture size of the mode, the zoom crops, the skip-slave value, the
// multi-object record and the face-angle bucket.
#include <system/camera_metadata.h>

#include <cmath>
#include <memory>

#include "RtbV2Fixture.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace {

using android::APSRTBNodeV2;

class RtbV2Meta : public RtbV2Test {
protected:
    void SetUp() override {
        RtbV2Test::SetUp();
        using android::DIZVendorTags;
        for (const char* name : {"com.tavro.rtb.skip.slave.enable", "com.tavro.multiobjects.objectinfo",
                                 "com.tavro.PlatformFaceROIInfoDIZ"})
            DIZVendorTags::registerTag(name, TYPE_BYTE);
        for (const char* name : {"com.tavro.bokeh.picture.size.2x", "com.tavro.bokeh.picture.size.2xizoom",
                                 "com.tavro.bokeh.picture.size.6x", "com.tavro.bokeh.picture.size.1x"})
            DIZVendorTags::registerTag(name, TYPE_INT32);
        node = std::make_unique<APSRTBNodeV2>();
    }
    // Reads one frame through a node whose master stream is the frame's (64 x 48).
    int read(RtbFrame& frame) {
        node->m_streamInfo[0] = {64, 48, 64, 48};
        auto meta = std::make_unique<android::BokehMetaData>();
        std::memset(meta.get(), 0, sizeof(*meta));
        return node->getInputMetaData(&frame.data, meta.get());
    }
    std::unique_ptr<APSRTBNodeV2> node;
};

TEST_F(RtbV2Meta, RolesFocusFacesAndExposure) {
    RtbFrame frame(1);
    frame.addInput(DIZ_FMT_NV21, 64, 48, 5);
    frame.meta.cameraMetadata[0].fovRectIFE = {0, 0, 32, 24};  // AF space at half the stream
    frame.meta.cameraMetadata[0].isoSensitivity = 300;
    frame.meta.cameraMetadata[0].afState = 2;
    frame.meta.cameraMetadata[1].isoSensitivity = 200;
    frame.meta.cameraMetadata[1].exposureTime = 20000000;
    frame.meta.cameraMetadata[1].afState = 4;
    frame.writeMeta();
    auto faces = std::make_unique<android::PlatformFaceROIInfo>();
    faces->ROICount = 12;
    for (uint32_t j = 0; j < android::PlatformFaceROIInfo::kMaxFaces; ++j) faces->faces[j] = {j, 0, j, 0, 4, 6};
    faces->roll[0] = 300.0f;
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    EXPECT_EQ(read(frame), 0);
    const std::vector<std::string> lines = messages();
    EXPECT_TRUE(has(lines, "master fexp_time:0.010000, freal_gain:300.000000, af_state:2,object_distance:55"));
    EXPECT_TRUE(has(lines, "slave fexp_time:0.020000, fread_gain:200.000000, af_state:4, object_distance:66"));
    EXPECT_EQ(node->m_masterIndex, 0u);
    EXPECT_EQ(node->m_slaveIndex, 2u);
    const android::rtb::rtb_process_params_v2_t& p = node->m_paramsV2;
    // afFocusROI (16, 12)-(48, 36) in the 32 x 24 AF space, doubled into the stream.
    EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4), (std::vector<int32_t>{32, 24, 64, 48}));
    EXPECT_EQ(p.master.face_num, 10);
    EXPECT_EQ(p.master.faceAngles[0], 270);
    EXPECT_EQ(p.master.faceROI[3][0], 3);
    EXPECT_EQ(p.master.object_distance, 55);
    EXPECT_FLOAT_EQ(p.master.freal_gain, 300.0f);
    EXPECT_FLOAT_EQ(p.master.fexp_time, 0.01f);
    EXPECT_EQ(p.slave.object_distance, 66);
    EXPECT_EQ(p.master.rotation, 180);  // no orientation tag: 0 turns into 180
    // The roles are worked out afresh on each frame; a chosen face starts again at the first.
    const struct {
        std::vector<int32_t> roles;
        uint32_t master, slave;
    } roleCases[] = {{{2, 5, 5}, 0, 2}, {{0, 0, 0}, 2, 1}};
    for (const auto& c : roleCases) {
        for (size_t i = 0; i < 3; ++i) frame.data.inputImages[i].role = c.roles[i];
        node->m_masterIndex = node->m_slaveIndex = 7;
        node->m_faceIndex = 3;
        EXPECT_EQ(read(frame), 0);
        EXPECT_EQ(node->m_masterIndex, c.master);
        EXPECT_EQ(node->m_slaveIndex, c.slave);
        EXPECT_EQ(node->m_faceIndex, 0u);
    }
    // No metadata on the first input: nothing is read.
    frame.data.inputImages[0].metadata = nullptr;
    EXPECT_EQ(read(frame), -1);
    EXPECT_TRUE(has(messages(), "metaAddr is null"));
}

// A face count of -1 (all bits set) is no face: no rectangle, and the blur table is not asked.
TEST_F(RtbV2Meta, NegativeFaceCountIsNoFace) {
    RtbFrame frame(1);
    frame.setFaceRecord(0xFFFFFFFFu, {0, 0, 5, 5, 40, 40});
    node->m_paramsV2.master.faceROI[0][2] = 9;
    EXPECT_EQ(read(frame), 0);
    EXPECT_EQ(node->m_paramsV2.master.face_num, -1);
    EXPECT_EQ(node->m_paramsV2.master.faceROI[0][2], 0);
    EXPECT_EQ(node->m_paramsV2.blurIntensity, 0);
    // No faces at all: the rectangles are cleared too.
    RtbFrame none(2);
    none.setFaceRecord(0, {0, 0, 5, 5, 40, 40});
    node->m_paramsV2.master.faceROI[9][3] = 9;
    EXPECT_EQ(read(none), 0);
    EXPECT_EQ(node->m_paramsV2.master.face_num, 0);
    EXPECT_EQ(node->m_paramsV2.master.faceROI[9][3], 0);
    // A face record one byte short is no record: an error, and no faces.
    RtbFrame shortRecord(3);
    const std::vector<uint8_t> bytes(12071, 0xFF);
    shortRecord.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
    node->m_paramsV2.master.face_num = 4;
    log.take();
    EXPECT_EQ(read(shortRecord), 0);
    EXPECT_EQ(node->m_paramsV2.master.face_num, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12071 fail"), 1u);
}

// Faces come in the face detector's space and go to the library in the master buffer's.
TEST_F(RtbV2Meta, FacesAreScaledToTheMasterBuffer) {
    RtbFrame frame(1, 96, 40);
    auto faces = std::make_unique<android::PlatformFaceROIInfo>();
    faces->ROICount = 1;
    faces->fdDimensionW = 32;  // the 96 x 40 buffer: 3 times across, 2 times down
    faces->fdDimensionH = 20;
    faces->faces[0] = {0, 0, 8, 4, 10, 6};
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    EXPECT_EQ(read(frame), 0);
    const int32_t* roi = node->m_paramsV2.master.faceROI[0];
    EXPECT_EQ(node->m_paramsV2.master.face_num, 1);
    EXPECT_EQ(std::vector<int32_t>(roi, roi + 4), (std::vector<int32_t>{24, 8, 30, 12}));
}

// The slave's faces come from the entry that is not the master's, scaled by its crop width over
// the slave stream width, which is 1440 while unset.
TEST_F(RtbV2Meta, SlaveFacesOfTheOtherEntry) {
    struct Case {
        const char* what;
        uint32_t masterCameraId;  // of entry 0, whose camera id is 0
        size_t slaveEntry;
    } const cases[] = {{"entry 0 is the master", 0, 1}, {"entry 1 is the master", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].masterCameraId = c.masterCameraId;
        auto& se = frame.meta.cameraMetadata[c.slaveEntry];
        se.ifeAppliedCrop = {0, 0, 2880, 1080};
        const int32_t count = 1, face[4] = {10, 6, 20, 14};
        std::memcpy(se.reserved200 + (408 - 200), &count, sizeof(count));
        std::memcpy(se.reserved200 + (11868 - 200), face, sizeof(face));
        frame.writeMeta();
        node = std::make_unique<APSRTBNodeV2>();
        EXPECT_EQ(read(frame), 0);
        const android::rtb::image_data_t& s = node->m_paramsV2.slave;
        EXPECT_EQ(node->m_streamInfo[1].width, 1440);
        EXPECT_EQ(s.face_num, 1);
        EXPECT_EQ(std::vector<int32_t>(s.faceROI[0], s.faceROI[0] + 4), (std::vector<int32_t>{20, 12, 40, 28}));
    }
}

TEST_F(RtbV2Meta, RotationOfTheOrientation) {
    const struct {
        int32_t orientation, rotation;
    } cases[] = {{0, 180}, {360, 180}, {180, 0}, {90, 90}, {270, 270}};
    for (const auto& c : cases) {
        RtbFrame frame(1);
        frame.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{c.orientation});
        read(frame);
        EXPECT_EQ(node->m_paramsV2.master.rotation, c.rotation) << c.orientation;
    }
}

TEST_F(RtbV2Meta, PictureSizeOfTheMode) {
    struct Case {
        const char* name;
        int mode;
        bool plainTag;
        int32_t width;
    };
    const Case cases[] = {
        {"plain tag first", 0x8031, true, 100}, {"6x", 0x8031, false, 600}, {"2x", 0x8010, false, 200},
        {"2x in-sensor zoom", 0x8030, false, 250}, {"1x", 0x8011, false, 111}, {"other mode reads none", 0x8012, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrame frame(1);
        frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.plainTag) frame.setTag(-1, "com.tavro.bokeh.picture.size", std::vector<int32_t>{100, 50});
        frame.setTag(-1, "com.tavro.bokeh.picture.size.6x", std::vector<int32_t>{600, 300});
        frame.setTag(-1, "com.tavro.bokeh.picture.size.2x", std::vector<int32_t>{200, 100});
        frame.setTag(-1, "com.tavro.bokeh.picture.size.2xizoom", std::vector<int32_t>{250, 125});
        frame.setTag(-1, "com.tavro.bokeh.picture.size.1x", std::vector<int32_t>{111, 55});
        node->m_pictureSize[0] = 7;
        read(frame);
        EXPECT_EQ(node->m_pictureSize[0], c.width);
    }
}

TEST_F(RtbV2Meta, ZoomCropsSkipSlaveAndObjects) {
    RtbFrame frame(1);
    frame.setParam("zoom_ratio", "1.5");
    node->m_paramsV2.zoom[1].width = 99;  // cleared by every frame
    node->m_paramsV2.reserved1444[127] = 9;  // the last of the 128 bytes after the skip value
    node->m_paramsV2.reserved1444[128] = 9;
    node->m_paramsV2.multiObjects.objectNum = 3;
    node->m_paramsV2.master.width = 64;
    node->m_paramsV2.master.height = 48;
    std::vector<uint8_t> objects(335, 0);
    frame.setTagBytes(0, "com.tavro.multiobjects.objectinfo", objects.data(), objects.size());
    read(frame);
    const android::rtb::rtb_process_params_v2_t& p = node->m_paramsV2;
    EXPECT_EQ(p.zoom[1].width, 0);
    EXPECT_EQ(p.zoom[0].ratio, 0.0f);
    EXPECT_FLOAT_EQ(p.zoomRatio, 1.5f);
    EXPECT_EQ(p.skipSlave, 0);
    EXPECT_EQ(p.reserved1444[127], 0);
    EXPECT_EQ(p.reserved1444[128], 9);
    EXPECT_EQ(p.multiObjects.objectNum, 0);  // a short record is zero-filled
    auto lines = messages();
    EXPECT_TRUE(has(lines, "get meta data [com.tavro.multiobjects.objectinfo] entryCount:335 fail"));
    EXPECT_TRUE(has(lines, "meta 'com.tavro.bokeh.crop.size' is null"));
    EXPECT_TRUE(has(lines, "meta 'com.tavro.rtb.skip.slave.enable' is null"));

    // Crops of both cameras with the zoom in the ninth value, a negative skip byte, two objects
    // converted to the master's size.
    RtbFrame tagged(2);
    std::vector<int32_t> crop = {1, 2, 30, 40, 5, 6, 70, 80, 0};
    const float zoom = 2.5f;
    std::memcpy(&crop[8], &zoom, sizeof(zoom));
    tagged.setTag(0, "com.tavro.bokeh.crop.size", crop);
    tagged.setTagBytes(0, "com.tavro.rtb.skip.slave.enable", std::vector<uint8_t>{0xFF}.data(), 1);
    objects.assign(336, 0);
    objects[8] = 2;
    const int32_t rect[4] = {500, 250, 100, 1000};  // per mille of the image
    std::memcpy(&objects[16 + 32 + 16], rect, sizeof(rect));
    tagged.setTagBytes(0, "com.tavro.multiobjects.objectinfo", objects.data(), objects.size());
    read(tagged);
    EXPECT_EQ(p.zoom[0].ratio, 2.5f);
    EXPECT_EQ(std::vector<int32_t>({p.zoom[0].left, p.zoom[0].top, p.zoom[0].width, p.zoom[0].height}),
              (std::vector<int32_t>{1, 2, 30, 40}));
    EXPECT_EQ(std::vector<int32_t>({p.zoom[1].left, p.zoom[1].top, p.zoom[1].width, p.zoom[1].height}),
              (std::vector<int32_t>{5, 6, 70, 80}));
    EXPECT_EQ(p.skipSlave, -1);
    EXPECT_EQ(p.multiObjects.objectNum, 2);
    const auto& o = p.multiObjects.objects[1];
    EXPECT_EQ(std::vector<int32_t>({o.left, o.top, o.width, o.height}), (std::vector<int32_t>{32, 12, 6, 48}));
    lines = messages();
    EXPECT_TRUE(has(lines, "zoomRatio :2.500000, cropRect : [5, 6, 70, 80]"));
    EXPECT_FALSE(has(lines, "meta 'com.tavro.rtb.skip.slave.enable' is null"));

    // Without a zoom parameter the stored zoom is 1.0; an empty skip tag has no first byte.
    RtbFrame plain(3);
    plain.setTagBytes(0, "com.tavro.rtb.skip.slave.enable", objects.data(), 0);
    read(plain);
    EXPECT_FLOAT_EQ(p.zoomRatio, 1.0f);
    EXPECT_EQ(p.skipSlave, 0);
    EXPECT_TRUE(has(messages(), "meta 'com.tavro.rtb.skip.slave.enable' is null"));
}

TEST_F(RtbV2Meta, InSensorZoomDoublesTheAfRectangle) {
    // The support switch is the first value of the JSON array that init reads.
    struct Case {
        const char* izoom;
        const char* zoom;
        std::vector<int32_t> focus;
        const char* afRect;
    } const cases[] = {
        {nullptr, "2.0", {16, 12, 32, 24}, "afRect(64x48), masterRatio(1.000000x1.000000)"},
        {"[0]", "2.0", {16, 12, 32, 24}, "afRect(64x48), masterRatio(1.000000x1.000000)"},
        {"[1]", nullptr, {16, 12, 32, 24}, "afRect(64x48), masterRatio(1.000000x1.000000)"},  // no zoom is 1.0
        {"[1]", "1.5", {16, 12, 32, 24}, "afRect(64x48), masterRatio(1.000000x1.000000)"},
        {"[1]", "2.0", {8, 6, 16, 12}, "afRect(128x96), masterRatio(0.500000x0.500000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.izoom != nullptr ? c.izoom : "-") + " " + (c.zoom != nullptr ? c.zoom : "-"));
        DIZJsonParser::clearJsonValues();
        if (c.izoom != nullptr)
            DIZJsonParser::loadJsonString(std::string(R"({"com.tavro.diz.params.bokeh.izoom": )") + c.izoom + "}");
        RtbFrame frame(1);
        if (c.zoom != nullptr) frame.setParam("zoom_ratio", c.zoom);
        node->doRTBInit(&frame.data);
        messages();
        read(frame);
        const auto& rt = node->m_paramsV2.rtFocus;
        EXPECT_EQ(std::vector<int32_t>(rt, rt + 4), c.focus);
        const std::vector<std::string> lines = messages();
        EXPECT_EQ(has(lines, "IZoom case, modify afWidth and afHeight"), c.focus[0] == 8);
        EXPECT_TRUE(has(lines, c.afRect));
    }
}

// The AF space falls back to the picture width when the entry gives none, and x and y scale by
// their own ratios; the focus type is the focus record's; both gains carry the ISP gain; a master
// entry that is not valid takes the slave's distance.
TEST_F(RtbV2Meta, AfSpaceFocusTypeGainsAndDistance) {
    DIZJsonParser::setJsonInts("RTB_ISP_GAIN_ENABLE", {1});
    RtbFrame frame(1);
    const char sensor[] = "imx800";
    frame.setTagBytes(0, "com.tavro.SensorName", sensor, sizeof(sensor));
    frame.meta.cameraMetadata[0].fovRectIFE = {0, 0, 0, 12};
    frame.meta.cameraMetadata[0].isValid = 0;
    frame.meta.cameraMetadata[0].isoSensitivity = 300;
    frame.meta.cameraMetadata[1].isoSensitivity = 200;
    frame.writeMeta();
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{2, 0, 0, 0, 0, 1});
    frame.setAndroidTag(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, std::vector<int32_t>{250});
    node->m_pictureSize[0] = 32;
    node->m_pictureSize[1] = 96;
    ASSERT_EQ(read(frame), 0);
    const android::rtb::rtb_process_params_v2_t& p = node->m_paramsV2;
    // afFocusROI (16, 12)-(48, 36): x by 64 / 32, y by 48 / 12.
    EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4), (std::vector<int32_t>{32, 48, 64, 96}));
    EXPECT_TRUE(has(messages(), "afRect(32x12), masterRatio(2.000000x4.000000)"));
    EXPECT_EQ(p.master.focusType, 2);
    EXPECT_FLOAT_EQ(p.master.freal_gain, 750.0f);
    EXPECT_FLOAT_EQ(p.slave.freal_gain, 500.0f);
    EXPECT_EQ(p.master.object_distance, 66);
    DIZJsonParser::clearJsonValues();
}

TEST_F(RtbV2Meta, FaceAngleBuckets) {
    const struct {
        float angle;
        int bucket;
    } cases[] = {{45.0f, 0}, {45.5f, 90}, {135.0f, 90}, {225.0f, 180}, {300.0f, 270}, {315.5f, 0}, {NAN, 90}};
    for (const auto& c : cases) EXPECT_EQ(node->getFaceOri(c.angle), c.bucket) << c.angle;
}

}  // namespace
