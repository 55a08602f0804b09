// The generation-0 node's input metadata reader: roles, master entry, faces and their angles,
// the AF rectangle and focus, orientation, crop, blur level, and tags too short for their reads.
#include <system/camera_metadata.h>

#include <limits>
#include <regex>

#include "RtbFixture.h"
#include "StandinJournal.h"
#include "dizandroid/PropertyTable.h"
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
    setFaces(frame, 12, {45.0f, 45.5f, 315.0f, 315.5f, 180.0f, 135.0f, 135.5f, 225.0f, 225.5f});
    read(frame);
    EXPECT_EQ(node->m_params.master.face_num, 10);
    const int angles[] = {0, 90, 270, 0, 180, 90, 180, 180, 270};
    for (int j = 0; j < 9; ++j) EXPECT_EQ(node->m_params.master.faceAngles[j], angles[j]) << j;
    EXPECT_EQ(node->m_params.master.faceROI[3][0], 3);
    EXPECT_EQ(node->m_params.master.faceROI[3][3], 5);
    EXPECT_TRUE(has(messages(), " getInputMetaData: faceId:3, master FaceROI = [3, 6, 4, 5]"));
}

// A count of -1 (all bits set) is no face, on either camera: nothing is read for it and the
// blur table is not asked (intensity 0).
// A face record of another size is no record: the caller's record is cleared.
TEST_F(RtbMeta, AFaceRecordOfAnotherSizeIsCleared) {
    for (size_t extra : {1u, 0u}) {
        SCOPED_TRACE(extra);
        RtbFrame frame(1);
        auto faces = std::make_unique<android::PlatformFaceROIInfo>();
        faces->ROICount = 2;
        std::vector<uint8_t> bytes(sizeof(*faces) + extra, 0);
        std::memcpy(bytes.data(), faces.get(), sizeof(*faces));
        if (extra != 0) frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
        auto meta = std::make_unique<android::BokehMetaData>();
        std::memset(meta.get(), 0x11, sizeof(*meta));
        node->getCameraStreamInfo(&frame.data, nullptr, nullptr, nullptr);
        ASSERT_EQ(node->getInputMetaData(&frame.data, meta.get()), 0);
        const auto* raw = reinterpret_cast<const uint8_t*>(&meta->faceInfo);
        EXPECT_EQ(std::count(raw, raw + sizeof(meta->faceInfo), 0), std::ptrdiff_t(sizeof(meta->faceInfo)));
        EXPECT_EQ(node->m_params.master.face_num, 0);
    }
}

TEST_F(RtbMeta, NegativeFaceCountsAreNoFaces) {
    RtbFrame frame(1);
    const int32_t minusOne = -1;
    std::memcpy(frame.meta.cameraMetadata[1].reserved200 + (408 - 200), &minusOne, sizeof(minusOne));
    frame.writeMeta();
    setFaces(frame, 0xFFFFFFFFu, {});
    std::fill(&node->m_params.master.faceROI[0][0], &node->m_params.master.faceROI[0][0] + 40, 9);
    std::fill(&node->m_params.slave.faceROI[0][0], &node->m_params.slave.faceROI[0][0] + 40, 9);
    read(frame);
    EXPECT_EQ(node->m_params.master.face_num, -1);
    EXPECT_EQ(node->m_params.master.faceROI[0][2], 0);
    EXPECT_EQ(node->m_params.master.faceROI[9][3], 0);
    EXPECT_EQ(node->m_params.blurIntensity, 0);
    EXPECT_EQ(node->m_params.slave.face_num, -1);
    EXPECT_EQ(node->m_params.slave.faceROI[0][2], 0);
    EXPECT_EQ(node->m_params.slave.faceROI[9][3], 0);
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
    frame.meta.cameraMetadata[0].afState = 2;
    frame.meta.cameraMetadata[1].afState = 4;
    frame.writeMeta();
    // A rear camera takes the focus type of the focus region.
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{2, 16, 12, 48, 36, 1});
    messages();
    read(frame);
    EXPECT_EQ(node->m_params.master.af_state, 4);
    EXPECT_EQ(node->m_params.master.focusType, 2);
    EXPECT_TRUE(has(messages(), "inputImages masterIndex: 1, slaveIndex: 0"));
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 0u);
    EXPECT_EQ(node->m_params.master.object_distance, 77);
    EXPECT_FLOAT_EQ(node->m_params.master.freal_gain, 200.0f);
    EXPECT_FLOAT_EQ(node->m_params.master.fexp_time, 0.02f);
    // A master entry not valid: the distance is the slave entry's.
    frame.meta.cameraMetadata[1].isValid = 0;
    frame.writeMeta();
    read(frame);
    EXPECT_EQ(node->m_params.master.object_distance, 55);

    // A front pair: master role 1, slave role 5.
    RtbFrame front(2);
    front.data.cameraId = 1;
    front.data.inputImages[0].role = 5;
    front.data.inputImages[1].role = 1;
    front.meta.cameraMetadata[1].isoSensitivity = 300;
    front.meta.cameraMetadata[1].afState = 6;
    front.meta.cameraMetadata[1].exposureTime = 30000000;
    front.writeMeta();
    setFaces(front, 1, {});
    messages();
    read(front);
    EXPECT_TRUE(has(messages(), "slave fexp_time:0.030000, fread_gain:300.000000, af_state:6, object_distance:66"));
    EXPECT_EQ(node->m_params.master.focusType, 1);  // a front face is the focus
    EXPECT_EQ(std::vector<int32_t>(node->m_params.rtFocus, node->m_params.rtFocus + 4),
              std::vector<int32_t>(node->m_params.master.faceROI[0], node->m_params.master.faceROI[0] + 4));
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 0u);
    EXPECT_EQ(node->m_params.slave.object_distance, 66);
    EXPECT_FLOAT_EQ(node->m_params.slave.freal_gain, 300.0f);
    EXPECT_EQ(node->m_params.slave.af_state, 6);
    EXPECT_FLOAT_EQ(node->m_params.slave.fexp_time, 0.03f);
    // A Y8 slave gets nothing more than its flag.
    RtbFrame mono(4, 64, 48, true);
    node->m_params.slave.object_distance = -3;
    read(mono);
    EXPECT_EQ(node->m_slaveIsY8, 1);
    EXPECT_EQ(node->m_params.slave.object_distance, -3);
    // A front pair without a face: focus type 0.
    RtbFrame bare(3);
    bare.data.cameraId = 1;
    bare.data.inputImages[0].role = 5;
    bare.data.inputImages[1].role = 1;
    read(bare);
    EXPECT_EQ(node->m_params.master.focusType, 0);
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
    // Without an IFE size the AF rectangle is the bokeh picture size, width first.
    node->m_pictureSize[0] = 80;
    node->m_pictureSize[1] = 60;
    RtbFrame frame(2);
    frame.meta.cameraMetadata[0].fovRectIFE = {0, 0, 0, 0};
    frame.writeMeta();
    messages();
    read(frame);
    EXPECT_EQ(std::vector<int32_t>(node->m_params.rtFocus, node->m_params.rtFocus + 4),
              (std::vector<int32_t>{12, 9, 25, 19}));
    bool seen = false;
    for (const std::string& m : messages()) seen = seen || m.rfind("afRect(80x60)", 0) == 0;
    EXPECT_TRUE(seen);
    node->m_pictureSize[0] = node->m_pictureSize[1] = 0;
}

// Metadata floats become integers by truncation; values past the int32 range (from a bad
// record) are held to its ends and NaN gives 0, instead of an undefined conversion.
TEST(RtbMetaRules, FloatsToIntegers) {
    struct Case {
        float v;
        int32_t want;
    } const cases[] = {{7.9f, 7},
                       {-7.9f, -7},
                       {2147483648.0f, std::numeric_limits<int32_t>::max()},
                       {3.0e9f, std::numeric_limits<int32_t>::max()},
                       {-2147483648.0f, std::numeric_limits<int32_t>::min()},
                       {-3.0e9f, std::numeric_limits<int32_t>::min()},
                       {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(android::rtbToInt(c.v), c.want) << c.v;
}

// The application's level through slope and intercept: 0 to 99 give 1 to 100; any other value
// leaves the intensity to the default routine (here the debug property's 42).
TEST_F(RtbMeta, BlurLevelEndsOfTheRange) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.bokeh.blur_preview", "42");
    struct Case {
        float level;
        int32_t slope, intercept, intensity;
    } const cases[] = {{1.0f, 100, 0, 100}, {0.45f, 0, 0, 1},    {0.45f, 100, 55, 100}, {1.0f, 100, 1, 42},
                       {0.5f, 100, 0, 50},  {0.0f, 100, 0, 1},   {0.0f, 100, -1, 42},
                       // (300 x 50 - 1) / 100 = 149; (-100 x 50 - 1) / 100 = -50, truncated towards zero.
                       {0.5f, 300, -100, 50}, {0.5f, -100, 60, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.slope << " " << c.intercept);
        RtbFrame frame(1);
        frame.writeMeta();
        frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{c.level});
        node->m_blurSlope = c.slope;
        node->m_blurIntercept = c.intercept;
        messages();
        read(frame);
        EXPECT_EQ(node->m_params.blurIntensity, c.intensity);
        EXPECT_EQ(has(messages(), "blurIntensity:42"), c.intensity == 42);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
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
    messages();
    read(crop);
    EXPECT_TRUE(has(messages(), "update Image cropInfo master: [0x0] -> [30x20], slave: [0x0] -> [32x22], "
                                "halZoomRatio: 2.000000"));
    EXPECT_EQ(node->m_params.master.rotation, 90);
    EXPECT_EQ(node->m_params.cameraImageInfo[0].sensorCropWidth, 30);
    EXPECT_EQ(node->m_params.cameraImageInfo[1].sensorCropHeight, 22);
    EXPECT_EQ(node->m_zoomChanged, 1);
    EXPECT_FLOAT_EQ(node->m_params.halZoomRatio, 2.0f);
    // The flag is the frame's own: a frame without the crop tag, or with a zoom of 0, clears it.
    RtbFrame plain(3);
    read(plain);
    EXPECT_EQ(node->m_zoomChanged, 0);
    node->m_zoomChanged = 1;
    RtbFrame noZoom(4);
    noZoom.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 32, 22, 0});
    read(noZoom);
    EXPECT_EQ(node->m_zoomChanged, 0);
}

// The crop sizes are taken when all four are given and one of them moves.
TEST_F(RtbMeta, CropUpdateNeedsFourSizesAndOneChange) {
    const struct {
        std::vector<int32_t> sizes;  // master width, height, slave width, height
        bool taken;
    } cases[] = {{{30, 20, 32, 0}, false},
                 {{30, 20, 32, 22}, false},
                 {{30, 20, 40, 22}, true},
                 {{30, 21, 32, 22}, true},
                 {{30, 20, 32, 23}, true}};
    float zoom = 1.5f;
    int32_t zoomWord = 0;
    std::memcpy(&zoomWord, &zoom, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sizes[2]) + "x" + std::to_string(c.sizes[3]));
        auto& mi = node->m_params.cameraImageInfo[0];
        auto& si = node->m_params.cameraImageInfo[1];
        mi.sensorCropWidth = 30, mi.sensorCropHeight = 20, si.sensorCropWidth = 32, si.sensorCropHeight = 22;
        RtbFrame crop(2);
        crop.setTag(0, "com.tavro.bokeh.crop.size",
                    std::vector<int32_t>{0, 0, c.sizes[0], c.sizes[1], 0, 0, c.sizes[2], c.sizes[3], zoomWord});
        messages();
        read(crop);
        size_t updates = 0;
        for (const std::string& l : messages()) updates += l.rfind("update Image cropInfo ", 0) == 0;
        EXPECT_EQ(updates, c.taken ? 1u : 0u);
        const std::vector<int32_t> now = {mi.sensorCropWidth, mi.sensorCropHeight, si.sensorCropWidth, si.sensorCropHeight};
        EXPECT_EQ(now, c.taken ? c.sizes : std::vector<int32_t>({30, 20, 32, 22}));
    }
}

// New crop sizes go to the library; its refusal is only logged.
TEST_F(RtbMeta, CropUpdatesGoToTheLibrary) {
    RtbFrame init(0);
    ASSERT_EQ(node->doInit(&init.data), 0);
    root->writeControl(kRtbLib, R"({"status": {"rtbSetCameraImageInfo": 5}})");
    RtbFrame crop(2);
    float zoom = 1.5f;
    int32_t zoomWord = 0;
    std::memcpy(&zoomWord, &zoom, 4);
    crop.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 30, 20, 0, 0, 32, 22, zoomWord});
    messages();
    read(crop);
    EXPECT_TRUE(has(messages(), "update Image crop failed, rc = 5\n"));
    EXPECT_EQ(node->m_params.cameraImageInfo[1].sensorCropWidth, 32);
    root->clearControls();
    // Accepted: the library holds both cameras' new crop sizes (words 2, 3 of each ten-word record).
    standin_journal_clear(kRtbLib);
    RtbFrame next(3);
    next.setTag(0, "com.tavro.bokeh.crop.size", std::vector<int32_t>{0, 0, 40, 24, 0, 0, 44, 26, zoomWord});
    read(next);
    const std::vector<uint8_t> bytes = standintest::journalRecord(kRtbLib, "camera_image_info");
    ASSERT_EQ(bytes.size(), 80u);
    int32_t words[20];
    std::memcpy(words, bytes.data(), sizeof(words));
    EXPECT_EQ((std::vector<int32_t>{words[2], words[3], words[12], words[13]}), (std::vector<int32_t>{40, 24, 44, 26}));
}

TEST_F(RtbMeta, StreamInformationOfBothCameras) {
    // The host's preview pitch: rows and row counts aligned to 64.
    RtbFrame frame(1, 96, 40);
    frame.setParam("slave_preview_size_width", "80");
    frame.setParam("slave_preivew_size_height", "72");
    android::rtb::image_data_t records[3];
    std::memset(records, 0x5A, sizeof(records));
    node->getCameraStreamInfo(&frame.data, &records[0], &records[1], &records[2]);
    EXPECT_EQ(node->m_streamInfo[1].scanline, 128);
    EXPECT_TRUE(has(messages(), "rtb master size:[96.40,128,64], slave size:[80.72,128,128]"));
    // Format word 1, the stream's geometry (the output is the master's), no planes.
    const std::vector<int32_t> geometry[3] = {{96, 40, 128, 64}, {80, 72, 128, 128}, {96, 40, 128, 64}};
    for (int i = 0; i < 3; ++i) {
        const android::rtb::image_data_t& r = records[i];
        EXPECT_EQ(r.format, 1) << i;
        EXPECT_EQ((std::vector<int32_t>{int32_t(r.width), int32_t(r.height), int32_t(r.stride), int32_t(r.scanline)}),
                  geometry[i])
            << i;
        EXPECT_EQ(r.pY, nullptr) << i;
        EXPECT_EQ(r.plane2, nullptr) << i;
        EXPECT_EQ(r.pV, nullptr) << i;
    }
}

// The sensor's ISP-gain switch and frame cap, the ISP gain of the frame, and the lux tag.
TEST_F(RtbMeta, SensorTuningOfTheGain) {
    struct Case {
        const char* name;
        bool enable;
        bool boostTag;
        float gain;  // master real gain at ISO 100
        std::vector<std::string> lines;
    } const cases[] = {
        {"not configured", false, true, 100.0f, {"sensor imx800 : ispGainEnable not config !!!"}},
        {"on, boost 250", true, true, 250.0f, {"g_maxframenumber is 6 ", "ISPgain is 2.500000"}},
        {"on, no boost tag", true, false, 100.0f, {"g_maxframenumber is 6 ", "getMetadata ISP digital gain is null"}},
        {"not configured after on", false, true, 100.0f, {"sensor imx800 : ispGainEnable not config !!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.enable) {
            DIZJsonParser::setJsonInts("RTB_ISP_GAIN_ENABLE", {1});
            DIZJsonParser::setJsonInts("RTB_ABANDON_MAX_FRAME_NUMBER", {6});
        }
        RtbFrame frame(1);
        const char sensor[] = "imx800";
        frame.setTagBytes(0, "com.tavro.SensorName", sensor, sizeof(sensor));
        if (c.boostTag) frame.setAndroidTag(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, std::vector<int32_t>{250});
        frame.meta.cameraMetadata[1].isoSensitivity = 200;
        frame.writeMeta();
        messages();
        read(frame);
        EXPECT_FLOAT_EQ(node->m_params.master.freal_gain, c.gain);
        EXPECT_FLOAT_EQ(node->m_params.slave.freal_gain, 2 * c.gain);
        const auto lines = messages();
        for (const std::string& l : c.lines) EXPECT_TRUE(has(lines, l)) << l;
        EXPECT_EQ(has(lines, "g_maxframenumber is 6 "), c.enable);
        EXPECT_TRUE(has(lines, "com.qti.chi.statsaec.AecLux is NULL"));
        EXPECT_TRUE(has(lines, "sensor imx800 : enableDynamicblurIntensity not config !!!"));
    }
    android::g_maxframenumber = 0;
    // A longer sensor name keeps its first 31 characters.
    RtbFrame named(2);
    const std::string longName(40, 's');
    named.setTagBytes(0, "com.tavro.SensorName", longName.c_str(), longName.size() + 1);
    read(named);
    EXPECT_EQ(std::string(node->m_sensorName), std::string(31, 's'));
}

TEST_F(RtbMeta, OrientationToTheLibraryRotation) {
    struct Case {
        uint8_t deviceRotation;
        int32_t orientation, rotation;
    } const cases[] = {{0, 360, 180}, {0, 0, 180}, {0, 180, 0}, {0, 270, 270}, {1, 360, 360}, {1, 90, 90}};
    for (const Case& c : cases) {
        RtbFrame frame(1);
        frame.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{c.orientation});
        node->m_supportRTBDeviceRotation = c.deviceRotation;
        messages();
        read(frame);
        EXPECT_EQ(node->m_params.master.rotation, c.rotation) << c.orientation;
        EXPECT_EQ(has(messages(), "RTB Device oriention support RTB flip: " + std::to_string(c.orientation)),
                  c.deviceRotation == 1)
            << c.orientation;
    }
}

TEST_F(RtbMeta, InSensorZoomDoublesTheAfRectangle) {
    struct Case {
        uint8_t izoom, blurTable;
        const char* zoom;  // nullptr: no "zoom_ratio", which reads as 1.0
        std::vector<int32_t> focus;
        int binning = -1;  // "com.tavro.diz.support.bokeh2x.binning" (-1: absent)
    } const cases[] = {
        {0, 0, "2.0", {16, 12, 32, 24}},
        {1, 0, "1.5", {16, 12, 32, 24}},
        {1, 0, nullptr, {16, 12, 32, 24}},
        {1, 0, "2.0", {8, 6, 16, 12}},
        {0, 1, "1.0", {8, 6, 16, 12}},
        {0, 1, "1.0", {8, 6, 16, 12}, 0},
        {0, 1, "1.0", {16, 12, 32, 24}, 1},  // binning: the blur table alone does not double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.izoom) << " " << int(c.blurTable) << " " << c.zoom << " " << c.binning);
        DIZJsonParser::removeJsonValue("com.tavro.diz.support.bokeh2x.binning");
        if (c.binning >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.support.bokeh2x.binning", {c.binning});
        RtbFrame frame(1);
        if (c.zoom != nullptr) frame.setParam("zoom_ratio", c.zoom);
        node->m_izoomSupport = c.izoom;
        node->m_izoomBlurTable = c.blurTable;
        messages();
        read(frame);
        const auto& rt = node->m_params.rtFocus;
        EXPECT_EQ(std::vector<int32_t>(rt, rt + 4), c.focus);
        EXPECT_EQ(has(messages(), "IZoom case, modify afWidth and afHeight"), c.focus[0] == 8);
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.support.bokeh2x.binning");
}

// A node not yet through its init has neither zoom flag: a 2x zoom leaves the rectangle as it is.
TEST_F(RtbMeta, AFreshNodeDoesNotDoubleTheAfRectangle) {
    RtbFrame frame(1);
    frame.setParam("zoom_ratio", "2.0");
    messages();
    read(frame);
    const auto& rt = node->m_params.rtFocus;
    EXPECT_EQ(std::vector<int32_t>(rt, rt + 4), (std::vector<int32_t>{16, 12, 32, 24}));
    EXPECT_FALSE(has(messages(), "IZoom case, modify afWidth and afHeight"));
}

TEST_F(RtbMeta, SlaveFacesScaledByTheCropAndDynamicBlur) {
    RtbFrame frame(1);
    auto& se = frame.meta.cameraMetadata[1];
    se.ifeAppliedCrop = {0, 0, 128, 96};  // twice the 64-wide slave stream
    const int32_t count = 1, face[4] = {10, 6, 20, 14};
    std::memcpy(se.reserved200 + (408 - 200), &count, sizeof(count));
    std::memcpy(se.reserved200 + (11868 - 200), face, sizeof(face));
    frame.writeMeta();
    frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.5f});
    DIZJsonParser::setJsonInts("com.diz.params.rtb.enableDynamicblurIntensity", {1});
    node->m_blurSlope = 100;
    node->m_blurIntercept = 0;
    messages();
    read(frame);
    EXPECT_EQ(std::vector<int32_t>(node->m_params.slave.faceROI[0], node->m_params.slave.faceROI[0] + 4),
              (std::vector<int32_t>{20, 12, 40, 28}));
    // No master face at 55 cm: the distance table gives 110; 0.5 x 110 + 1.
    EXPECT_EQ(node->m_params.blurIntensity, 56);
    // The face line names its function first.
    const std::regex slaveFace(R"(^ \w+: faceId:0, slave FaceROI = \[20, 12, 40, 28\]$)");
    const std::string dynamic = "tempbokehLevel:110, appBokehLevel:0.500000,m_blurSlope:100,m_blurIntercept:0,bokehLevel: ";
    size_t slaveLines = 0, dynamicLines = 0;
    for (const std::string& l : messages()) {
        slaveLines += std::regex_match(l, slaveFace);
        dynamicLines += l.rfind(dynamic, 0) == 0;
    }
    EXPECT_EQ(slaveLines, 1u);
    EXPECT_EQ(dynamicLines, 1u);

    // Without a slave stream width the slave faces are scaled to 1440.
    se.ifeAppliedCrop = {0, 0, 2880, 2160};
    const int32_t large[4] = {1000, 700, 400, 300};
    std::memcpy(se.reserved200 + (11868 - 200), large, sizeof(large));
    frame.writeMeta();
    node->m_streamInfo[1].width = 0;
    auto meta = std::make_unique<android::BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(*meta));
    ASSERT_EQ(node->getInputMetaData(&frame.data, meta.get()), 0);
    EXPECT_EQ(node->m_streamInfo[1].width, 1440);
    EXPECT_EQ(std::vector<int32_t>(node->m_params.slave.faceROI[0], node->m_params.slave.faceROI[0] + 4),
              (std::vector<int32_t>{2000, 1400, 800, 600}));
}

// On the MediaTek platform the focus is face 0, else the platform's focus region (its values 2 to
// 5) scaled to the stream; the focus type is 0 either way.
TEST_F(RtbMeta, MediatekFocusFromTheFocusRegion) {
    android::setPlatform(2);
    for (uint32_t faces : {0u, 1u}) {
        SCOPED_TRACE(faces);
        RtbFrame frame(1, 128, 96);
        frame.meta.cameraMetadata[0].fovRectIFE = {0, 0, 64, 32};  // of the 128 x 96 stream: ratios 2 and 3
        frame.writeMeta();
        frame.setTag(0, "com.mediatek.3afeature.afroi", std::vector<int32_t>{7, 9, 10, 6, 40, 30});
        if (faces != 0) setFaces(frame, faces, {});
        read(frame);
        EXPECT_EQ(node->m_params.master.focusType, 0);
        const int32_t* rt = node->m_params.rtFocus;
        const std::vector<int32_t> expected =
            faces != 0 ? std::vector<int32_t>(node->m_params.master.faceROI[0], node->m_params.master.faceROI[0] + 4)
                       : std::vector<int32_t>{20, 18, 60, 72};
        EXPECT_EQ(std::vector<int32_t>(rt, rt + 4), expected);
    }
    android::setPlatform(1);
}

TEST_F(RtbMeta, InputMetadataOfTheWrongSizeSkipsTheCameraSteps) {
    RtbFrame frame(1);
    frame.setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", &frame.meta, sizeof(frame.meta) - 2);
    node->m_params.master.object_distance = -3;
    read(frame);
    EXPECT_EQ(node->m_params.master.object_distance, -3);
    EXPECT_TRUE(has(messages(), "get meta data [InputMetadataBokeh] entryCount:111190 fail"));
    // Neither tag: both are named, the platform's with the size it needs.
    RtbFrame bare(2);
    camera_metadata* empty = allocate_camera_metadata(8, 256);
    bare.data.inputImages[0].metadata = empty;
    messages();
    read(bare);
    const auto lines = messages();
    EXPECT_EQ(node->m_params.master.object_distance, -3);
    EXPECT_TRUE(has(lines, "get meta data [InputMetadataBokeh] entryCount:0 fail"));
    EXPECT_TRUE(has(lines, "get meta data [com.qti.chi.multicamerainputmetadata.InputMetadat] entryCount:0, "
                           "sizeof(InputMetadataBokehDIZ) / sizeof(int8): 111192 fail"));
    free_camera_metadata(empty);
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
    // Another type word reads the platform's region, whose type is 0.
    frame.data.reserved4 = 4;
    frame.setTag(0, "com.mediatek.3afeature.afroi", std::vector<int32_t>{7, 9, 10, 6, 40, 30});
    std::memset(meta.get(), 0, sizeof(*meta));
    meta->focusRoi.roiType = 5;
    node->getInputMetaData(&frame.data, meta.get());
    EXPECT_EQ(meta->focusRoi.roiType, 0);
    EXPECT_EQ(meta->focusRoi.region.xmin, 10);
    EXPECT_EQ(meta->focusRoi.region.ymax, 30);
}

// A blur-level tag without a value reads as absent: no level, the default routine.
TEST_F(RtbMeta, AnEmptyBlurLevelTagIsAbsent) {
    RtbFrame frame(1);
    frame.writeMeta();
    frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{});
    messages();
    read(frame);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "get meta data [com.tavro.bokeh.level] fail"));
    EXPECT_TRUE(has(lines, "get pBlurlevel NULL"));
    for (const std::string& m : lines)
        EXPECT_EQ(m.rfind("get meta data [com.tavro.bokeh.level], bokehLevel:", 0), std::string::npos) << m;
}

// A focus region of six values is logged field by field after it is read.
TEST_F(RtbMeta, TheFocusRegionReadIsLogged) {
    RtbFrame frame(1);
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{2, 16, 12, 48, 36, 1});
    messages();
    read(frame);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "roiType            :2"));
    EXPECT_TRUE(has(lines, "weightedRegion     :[16, 12, 48, 36], weight=1"));
}

// A frame without its tags: each missing one is named, and the lux index is the tag's when there.
TEST_F(RtbMeta, MissingTagsAreNamedAndTheLuxIndexRead) {
    RtbFrame bare(1);
    messages();
    read(bare);
    const auto lines = messages();
    for (const char* line : {"sensorName is null ", "get meta data [com.tavro.af.focus.roi] fail",
                             "get meta data [com.tavro.preview.orientation] fail", "get pBlurlevel NULL",
                             "get meta data [com.tavro.bokeh.level] fail"})
        EXPECT_TRUE(has(lines, line)) << line;
    RtbFrame lit(2);
    lit.setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{12.5f});
    messages();
    read(lit);
    EXPECT_FLOAT_EQ(node->m_params.previewLuxIndex, 12.5f);
    EXPECT_TRUE(has(messages(), "previewLuxIndex: 12.500000"));
    // An image of neither role is taken as the slave.
    RtbFrame other(3);
    other.data.inputImages[1].role = 3;
    read(other);
    EXPECT_EQ(node->m_masterIndex, 0u);
    EXPECT_EQ(node->m_slaveIndex, 1u);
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
        int override;      // entry 0 of the override block
        const char* json;  // a JSON switch set to 1
        std::vector<int32_t> master, slave;  // calibOut, sensorCrop, sensorOut, ispOut pairs, tail
        const char* line = nullptr;          // the switch's line
    } const cases[] = {
        {"no header", false, 0, "32785", false, nullptr,
         {16, 17, 16, 17, 16, 17, 10, 11, 12, 13}, {18, 19, 18, 19, 18, 19, 10, 11, 14, 15}},
        {"no header, override", false, 0, "32785", true, nullptr,
         {16, 17, 3, 4, 1, 2, 10, 11, 12, 13}, {18, 19, 7, 8, 5, 6, 9, 10, 14, 15}},
        {"no header, override entry 2 is off", false, 0, "32785", 2, nullptr,
         {16, 17, 16, 17, 16, 17, 10, 11, 12, 13}, {18, 19, 18, 19, 18, 19, 10, 11, 14, 15}},
        {"header", true, 1, "32784", false, nullptr,
         {4000, 3000, 4000, 3000, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 2000, 1500, 2000, 1500, 10, 11, 14, 15}},
        {"header, no mode: 0x8011", true, 0, nullptr, false, nullptr,
         {4000, 3000, 4000, 3000, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 2000, 1500, 2000, 1500, 10, 11, 14, 15}},
        {"header, 2x halves", true, 0, "32784", false, nullptr,
         {4000, 3000, 2000, 1500, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 1000, 750, 2000, 1500, 10, 11, 14, 15}},
        {"header, 2x, full slave", true, 0, "32784", false, "com.tavro.diz.params.rtb.use.full.slavesize",
         {4000, 3000, 2000, 1500, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 2000, 1500, 2000, 1500, 10, 11, 14, 15},
         "slave uses full crop size"},
        {"configured slave crop", true, 1, "32785", false, "com.tavro.diz.params.rtb.config.crop.slavesize",
         {4000, 3000, 4000, 3000, 4000, 3000, 10, 11, 12, 13}, {2000, 1500, 18, 19, 2000, 1500, 10, 11, 14, 15},
         "sensorCropWidth = 18 sensorCropWidth = 19"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 21; ++i) g_rtbParams[i] = i;
        g_rtbParams[20] = c.p20;
        for (int i = 0; i < 11; ++i) g_rtbImageOverride[i] = i;
        g_rtbImageOverride[0] = c.override;
        DIZJsonParser::clearJsonValues();
        if (c.json != nullptr) DIZJsonParser::setJsonInts(c.json, {1});
        node->m_packetHeaderValid = c.header ? 1 : 0;
        node->m_packetHeader.masterPictureSize = {4000, 3000};
        node->m_packetHeader.slavePictureSize = {2000, 1500};
        RtbFrame frame(0);
        if (c.mode != nullptr) frame.setParam("operation_mode", c.mode);
        messages();
        EXPECT_EQ(node->getCameraImageInfo(&frame.data), 0) << c.name;
        const auto lines = messages();
        for (const char* l : {"slave uses full crop size", "sensorCropWidth = 18 sensorCropWidth = 19"})
            EXPECT_EQ(has(lines, l), c.line != nullptr && std::string(c.line) == l) << c.name << ": " << l;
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

namespace {

// The stream information always answers 0, with the callers' records or without them.
TEST_F(RtbMeta, StreamInformationAnswersZero) {
    RtbFrame frame(1, 96, 40);
    android::rtb::image_data_t records[3];
    EXPECT_EQ(node->getCameraStreamInfo(&frame.data, &records[0], &records[1], &records[2]), 0);
    EXPECT_EQ(node->getCameraStreamInfo(&frame.data, nullptr, nullptr, nullptr), 0);
}

// A switch key without values is not configured, whatever word lies at its address.
TEST_F(RtbMeta, AnIspGainSwitchWithoutValuesIsNotConfigured) {
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonNoElements("RTB_ISP_GAIN_ENABLE", "", 1);
    RtbFrame frame(1);
    const char sensor[] = "imx800";
    frame.setTagBytes(0, "com.tavro.SensorName", sensor, sizeof(sensor));
    frame.setAndroidTag(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, std::vector<int32_t>{250});
    frame.writeMeta();
    messages();
    read(frame);
    EXPECT_EQ(node->m_ispGainEnable, 0);
    EXPECT_FLOAT_EQ(node->m_params.master.freal_gain, 100.0f);
    EXPECT_TRUE(has(messages(), "sensor imx800 : ispGainEnable not config !!!"));
    DIZJsonParser::clearJsonValues();
}

// The master's exposure and focus close the reading: both debug lines with the values set.
TEST_F(RtbMeta, MasterExposureAndFocusLines) {
    struct Case {
        android::BokehRegion fov;
        const char* focus;
    } const cases[] = {
        {{0, 0, 64, 48}, "master FocusROI = [16, 12, 32, 24]"},
        {{100, 50, 800, 600}, "master FocusROI = [1, 0, 2, 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].fovRectIFE = c.fov;
        frame.writeMeta();
        messages();
        read(frame);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, "master fexp_time:0.010000, freal_gain:100.000000, af_state:0,object_distance:55"));
        EXPECT_TRUE(has(lines, c.focus));
    }
}

}  // namespace

// Positions start at master 0, slave 1 on every read: a pair whose images both carry the master
// role keeps the default slave, whatever the frame before chose. A frame without a face record
// says so at info level with the count 0 and reads no faces.
TEST_F(RtbMeta, DefaultPositionsAndAMissingFaceRecord) {
    RtbFrame swapped(1);
    std::swap(swapped.data.inputImages[0].role, swapped.data.inputImages[1].role);
    setFaces(swapped, 1, {});
    read(swapped);
    ASSERT_EQ(node->m_slaveIndex, 0u);
    RtbFrame masters(2);
    masters.data.inputImages[1].role = masters.data.inputImages[0].role;
    messages();
    read(masters);
    const std::vector<LogLine> lines = log.take();
    std::vector<std::string> all;
    for (const LogLine& l : lines) all.push_back(NodeLogSwitch::message(l.text));
    EXPECT_TRUE(has(all, "inputImages masterIndex: 1, slaveIndex: 1"));
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 1u);
    EXPECT_TRUE(has(NodeLogSwitch::messages(lines, "INFO", "ALGO_RTB"),
                    "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:0 fail"));
    EXPECT_EQ(node->m_params.master.face_num, 0);
    // Without a tag map nothing is found: the count stays 0.
    RtbFrame untagged(3);
    untagged.data.vendorTagMap = nullptr;
    read(untagged);
    EXPECT_TRUE(has(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_RTB"),
                    "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:0 fail"));
}
