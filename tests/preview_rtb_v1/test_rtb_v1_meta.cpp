// The generation-1 node's metadata reader and camera information: the focus square of a type-3
// frame, the AF rectangle without offsets (doubled in izoom), the roles of inputs 0 and 1, the
// blur level, bare ISO gains, and the camera sizes handed to the library.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "RtbV1Fixture.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace {

using android::APSRTBNodeV1;
using android::BokehMetaData;

class RtbV1Meta : public RtbV1Test {
protected:
    // The reader's record of one frame.
    std::unique_ptr<BokehMetaData> read(APSRTBNodeV1* node, RtbFrame& frame) {
        auto meta = std::make_unique<BokehMetaData>();
        std::memset(meta.get(), 0, sizeof(BokehMetaData));
        EXPECT_EQ(node->getInputMetaData(&frame.data, meta.get()), 0);
        return meta;
    }
};

TEST_F(RtbV1Meta, TypeThreeSquareIsCentredOnTheRoleOneBuffer) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1);
    frame.data.reserved4 = 3;
    frame.data.inputImages[1].role = 1;  // 64 x 48
    const auto meta = read(node, frame);
    const auto& r = meta->focusRoi.region;
    EXPECT_EQ(meta->focusRoi.roiType, 0);
    EXPECT_EQ((std::vector<int32_t>{r.xmin, r.ymin, r.xmax, r.ymax}), (std::vector<int32_t>{-68, -76, 132, 124}));
    // Without a role-1 input there is nothing to centre on: the region stays unset.
    RtbFrame plain(2);
    plain.data.reserved4 = 3;
    const auto none = read(node, plain);
    EXPECT_EQ(none->focusRoi.region.xmax, 0);
    EXPECT_TRUE(has(messages(), "get meta data [com.tavro.af.focus.roi] fail"));
}

TEST_F(RtbV1Meta, FocusRectangleFromTheAfRegionWithoutOffsets) {
    struct Case {
        bool izoom;
        const char* zoom;
        std::vector<int32_t> focus;
        int32_t fovW = 800, fovH = 600;  // a zero size takes the picture's (1600 x 1200)
    } const cases[] = {
        {false, nullptr, {32, 24, 32, 24}},
        {true, nullptr, {32, 24, 32, 24}},  // no zoom parameter is 1.0
        {true, "1.5", {32, 24, 32, 24}},
        {true, "2.0", {16, 12, 16, 12}},
        {false, nullptr, {16, 24, 16, 24}, 0, 600},
        {false, nullptr, {32, 12, 32, 12}, 800, 0},
        {false, nullptr, {32, 14400, 32, 14400}, 800, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.zoom != nullptr ? c.zoom : "-") << " " << c.fovW << "x" << c.fovH);
        if (c.izoom) DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.bokeh.izoom": [true]})");
        APSRTBNodeV1* node = started();
        RtbFrame frame(1);
        node->m_pictureSize[0] = 1600;
        node->m_pictureSize[1] = 1200;
        frame.meta.cameraMetadata[0].fovRectIFE = {100, 50, c.fovW, c.fovH};
        frame.meta.cameraMetadata[0].afFocusROI = {400, 300, 800, 600};
        frame.meta.cameraMetadata[0].isoSensitivity = 6400;
        frame.meta.cameraMetadata[1].isoSensitivity = 3200;
        frame.meta.cameraMetadata[1].exposureTime = 30000000;
        frame.writeMeta();
        frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{2, 0, 0, 0, 0, 1});
        if (c.zoom != nullptr) frame.setParam("zoom_ratio", c.zoom);
        messages();
        read(node, frame);
        EXPECT_EQ(node->m_focusType, 2u);  // the focus record's type
        EXPECT_EQ(has(messages(), "IZoom case, modify afWidth and afHeight"), c.izoom && c.zoom != nullptr &&
                                                                          std::string(c.zoom) == "2.0");
        const auto& p = node->m_paramsV1;
        EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4), c.focus);
        // Bare ISO values, no ISP gain.
        EXPECT_FLOAT_EQ(p.masterGain, 6400.0f);
        EXPECT_FLOAT_EQ(p.slaveGain, 3200.0f);
        EXPECT_EQ(p.masterDistance, 55);
        EXPECT_EQ(p.slaveDistance, 66);
        EXPECT_FLOAT_EQ(p.slaveExpTime, 0.03f);
        release();
        DIZJsonParser::clearJsonValues();
        loadRtbTuning();
    }
}

// Entry 0 naming another camera as its master makes entry 1 the master entry.
TEST_F(RtbV1Meta, EntryOneIsTheMasterWhenEntryZeroIsNot) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1);
    frame.meta.cameraMetadata[0].cameraId = 2;
    frame.meta.cameraMetadata[0].masterCameraId = 0;
    frame.meta.cameraMetadata[0].isoSensitivity = 6400;
    frame.meta.cameraMetadata[1].isoSensitivity = 3200;
    frame.meta.cameraMetadata[1].isValid = 1;
    frame.writeMeta();
    messages();
    read(node, frame);
    EXPECT_TRUE(has(messages(), "InputMetadata masterIndex: 1, InputMetadata slaveIndex: 0"));
    const auto& p = node->m_paramsV1;
    EXPECT_FLOAT_EQ(p.masterGain, 3200.0f);
    EXPECT_FLOAT_EQ(p.slaveGain, 6400.0f);
    EXPECT_EQ(p.masterDistance, 66);
    EXPECT_EQ(p.slaveDistance, 55);
    release();
}

TEST_F(RtbV1Meta, RolesOfTheFirstTwoInputs) {
    struct Case {
        int camera;
        std::vector<int32_t> roles;
        uint32_t master, slave;
    } const cases[] = {
        {0, {0, 2}, 0, 1},
        {0, {2, 0}, 1, 0},
        {1, {5, 1}, 1, 0},
        // Neither is the master: the master index keeps its value; both are: the slave index does.
        {0, {2, 2}, 0, 1},
        {0, {0, 0}, 1, 1},
        // A third input is not looked at.
        {0, {0, 2, 2}, 0, 1},
        {0, {2, 2, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        APSRTBNodeV1* node = make();
        RtbFrame frame(1);
        frame.data.cameraId = c.camera;
        while (frame.data.inputImages.size() < c.roles.size()) frame.addInput(DIZ_FMT_NV21, 64, 48);
        for (size_t i = 0; i < c.roles.size(); ++i) frame.data.inputImages[i].role = c.roles[i];
        messages();
        read(node, frame);
        const auto lines = messages();
        const std::string line =
            "inputImages masterIndex: " + std::to_string(c.master) + ", slaveIndex: " + std::to_string(c.slave);
        EXPECT_TRUE(has(lines, line)) << line;
        // One role line for each of the first two inputs only.
        for (size_t i = 0; i < c.roles.size(); ++i) {
            const std::string role = "inputImages[" + std::to_string(i) + "].role: " + std::to_string(c.roles[i]);
            EXPECT_EQ(has(lines, role), i < 2) << role;
        }
        EXPECT_EQ(node->m_masterIndex, c.master) << c.roles[0] << "," << c.roles[1];
        EXPECT_EQ(node->m_slaveIndex, c.slave) << c.roles[0] << "," << c.roles[1];
    }
    // The faces are scaled to the master's buffer; a master index kept from an earlier frame
    // past this frame's inputs has no buffer, and the faces are left as read.
    APSRTBNodeV1* node = make();
    RtbFrame two(1);
    two.data.inputImages[0].role = 2;
    two.data.inputImages[1].role = 0;
    two.setFaceRecord(1, {0, 0, 8, 6, 20, 10});
    messages();
    read(node, two);
    EXPECT_TRUE(has(messages(), "ROICount             :1"));
    RtbFrame one(2);
    one.data.inputImages.pop_back();
    one.data.inputImages[0].role = 2;
    one.setFaceRecord(1, {0, 0, 8, 6, 20, 10});
    read(node, one);
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_FALSE(has(messages(), "ROICount             :1"));
}

TEST_F(RtbV1Meta, BlurLevelThroughSlopeAndIntercept) {
    std::vector<int32_t> t(326, 0);
    t[6] = 400;
    t[7] = 30;
    t[8] = 6000;
    t[9] = 5600;
    t[67] = 100;  // slope
    t[68] = 0;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
    struct Case {
        float level;  // NaN: no tag
        int intensity;
    } const cases[] = {
        {0.0f, 1},  // (0 - 1) / 100 truncates to 0, the lowest in range
        {0.5f, 50},
        {1.0f, 100},
        // Outside 1..100 after the slope, or unset: the no-face table (110 at 55 cm).
        {1.5f, 110},
        {-0.01f, 110},
        {__builtin_nanf(""), 110},
    };
    APSRTBNodeV1* node = started();
    for (const Case& c : cases) {
        RtbFrame frame(1);
        if (c.level == c.level) frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{c.level});
        read(node, frame);
        EXPECT_EQ(node->m_paramsV1.blurIntensity, c.intensity) << c.level;
    }
    EXPECT_TRUE(has(messages(), "get pBlurlevel NULL"));
    // The intercept is added after the slope: (100 x 50 - 1) / 100 + 10.
    release();
    t[68] = 10;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", t);
    node = started();
    RtbFrame half(2);
    half.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.5f});
    read(node, half);
    EXPECT_EQ(node->m_paramsV1.blurIntensity, 60);
}

// A face count of -1 (all bits set) is no face: no rectangle, and the blur table is not asked.
TEST_F(RtbV1Meta, NegativeFaceCountIsNoFace) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1);
    frame.setFaceRecord(0xFFFFFFFFu, {0, 0, 5, 5, 40, 40});
    node->m_paramsV1.master.faceROI[0][2] = 9;
    read(node, frame);
    EXPECT_EQ(node->m_paramsV1.master.face_num, -1);
    EXPECT_EQ(node->m_paramsV1.master.faceROI[0][2], 0);
    EXPECT_EQ(node->m_paramsV1.blurIntensity, 0);
    // A face record one byte short is no record: an error, and no faces.
    RtbFrame shortRecord(2);
    const std::vector<uint8_t> bytes(12071, 0xFF);
    shortRecord.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
    log.take();
    read(node, shortRecord);
    EXPECT_EQ(node->m_paramsV1.master.face_num, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12071 fail"), 1u);
}

// Ten faces: each orientation is its roll bucketed to 0, 90, 180 or 270, none lost to a neighbour.
TEST_F(RtbV1Meta, EveryFaceGetsItsOrientation) {
    APSRTBNodeV1* node = started();
    auto faces = std::make_unique<android::PlatformFaceROIInfo>();
    faces->ROICount = 10;
    const float rolls[10] = {100, 0, 200, 300, 10, 135, 225, 315, 316, 46};
    for (int j = 0; j < 10; ++j) {
        faces->roll[j] = rolls[j];
        faces->faces[j] = {uint32_t(j), 0, uint32_t(4 + j), 6, 20, 10};
    }
    RtbFrame frame(1);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), sizeof(*faces));
    read(node, frame);
    const auto& m = node->m_paramsV1.master;
    EXPECT_EQ(m.face_num, 10);
    EXPECT_EQ(std::vector<int32_t>(m.faceAngles, m.faceAngles + 10),
              (std::vector<int32_t>{90, 0, 180, 270, 0, 90, 180, 270, 0, 90}));
}

// A front camera focuses on its first face and the face is the selected one; without faces the
// focus rectangle stays as it was.
TEST_F(RtbV1Meta, FrontCameraFocusesOnTheFirstFace) {
    APSRTBNodeV1* node = started();
    auto& p = node->m_paramsV1;
    RtbFrame face(1);
    face.data.cameraId = 1;
    face.data.inputImages[0].role = 1;
    face.data.inputImages[1].role = 5;
    face.setFaceRecord(1, {0, 0, 8, 6, 20, 10});
    face.meta.cameraMetadata[0].isValid = 0;  // the master's distance is the slave's
    face.meta.cameraMetadata[1].isoSensitivity = 800;
    face.writeMeta();
    node->m_faceIndex = 4;
    messages();
    read(node, face);
    EXPECT_TRUE(has(messages(), " getInputMetaData: faceId:0, master FaceROI = [8, 6, 20, 10]"));
    EXPECT_FLOAT_EQ(p.slaveGain, 800.0f);  // role 5 is the front slave
    EXPECT_EQ(p.masterDistance, 66);
    EXPECT_EQ(p.master.face_num, 1);
    EXPECT_EQ(node->m_focusType, 1u);
    EXPECT_EQ(node->m_faceIndex, 0u);
    EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4),
              std::vector<int32_t>(p.master.faceROI[0], p.master.faceROI[0] + 4));
    EXPECT_NE(p.rtFocus[2], 0);

    RtbFrame none(2);
    none.data.cameraId = 1;
    none.data.inputImages[0].role = 1;
    none.data.inputImages[1].role = 5;
    const int32_t kept[4] = {1, 2, 3, 4};
    std::memcpy(p.rtFocus, kept, sizeof(kept));
    read(node, none);
    EXPECT_EQ(node->m_focusType, 0u);
    EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

// A Y8 slave is a depth image: none of the slave's faces or exposure is read.
TEST_F(RtbV1Meta, AY8SlaveGetsNothingMore) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1, 64, 48, true);
    frame.meta.cameraMetadata[1].isoSensitivity = 3200;
    frame.meta.cameraMetadata[1].exposureTime = 20000000;
    frame.writeMeta();
    messages();
    read(node, frame);
    EXPECT_EQ(node->m_slaveIsY8, 1);
    EXPECT_FLOAT_EQ(node->m_paramsV1.slaveGain, 0.0f);
    EXPECT_FLOAT_EQ(node->m_paramsV1.slaveExpTime, 0.0f);
    std::vector<std::string> lines = messages();
    // The master's exposure of the fixture: 10 ms, ISO 100, distance 55.5 cm truncated.
    EXPECT_TRUE(has(lines, "master fexp_time:0.010000, freal_gain:100.000000, af_state:0,object_distance:55"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("slave fexp_time:", 0) == 0; }),
              0);
    // An NV21 slave is read, and its exposure logged.
    RtbFrame nv21(2);
    nv21.meta.cameraMetadata[1].isoSensitivity = 3200;
    nv21.meta.cameraMetadata[1].exposureTime = 20000000;
    nv21.meta.cameraMetadata[1].afState = 4;
    nv21.writeMeta();
    read(node, nv21);
    EXPECT_EQ(node->m_slaveIsY8, 0);
    EXPECT_FLOAT_EQ(node->m_paramsV1.slaveGain, 3200.0f);
    lines = messages();
    EXPECT_TRUE(has(lines, "slave fexp_time:0.020000, fread_gain:3200.000000, af_state:4, object_distance:66"));
}

// The bracket mode is the tag's first value; an empty tag is an error and keeps the last one.
TEST_F(RtbV1Meta, BracketModeAndAnEmptyTag) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1);
    frame.setTag(0, "com.tavro.BracketMode", std::vector<int32_t>{6});
    read(node, frame);
    EXPECT_EQ(node->m_bracketmode, 6);
    RtbFrame empty(2);
    empty.setTag(0, "com.tavro.BracketMode", std::vector<int32_t>{});
    messages();
    read(node, empty);
    EXPECT_EQ(node->m_bracketmode, 6);
    EXPECT_TRUE(has(messages(), "get meta data [com.tavro.BracketMode] entryCount:0 fail"));
}

// The preview orientation is taken as given; without the tag the record keeps what it held.
TEST_F(RtbV1Meta, PreviewOrientationFromItsTag) {
    APSRTBNodeV1* node = started();
    RtbFrame frame(1);
    frame.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{270});
    messages();
    EXPECT_EQ(read(node, frame)->orientation, 270);
    EXPECT_FALSE(has(messages(), "get meta data [com.tavro.preview.orientation] fail"));
    RtbFrame bare(2);
    auto meta = std::make_unique<BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(BokehMetaData));
    meta->orientation = 90;
    EXPECT_EQ(node->getInputMetaData(&bare.data, meta.get()), 0);
    EXPECT_EQ(meta->orientation, 90);
    EXPECT_TRUE(has(messages(), "get meta data [com.tavro.preview.orientation] fail"));
}

// Each image record gets format 1, the preview stream's sizes and no planes.
TEST_F(RtbV1Meta, StreamRecordsOfThePreviewSize) {
    APSRTBNodeV1* node = make();
    RtbFrame frame(1);
    android::rtb::image_data_t_v1 records[3];
    uint8_t byte = 0;
    for (auto& r : records) {
        r.format = 9;
        r.pY = r.pU = r.pV = &byte;
    }
    EXPECT_EQ(node->getCameraStreamInfo(&frame.data, &records[0], &records[1], &records[2]), 0);
    for (const auto& r : records) {
        EXPECT_EQ(r.format, 1);
        EXPECT_EQ(r.width, 64);
        EXPECT_EQ(r.height, 48);
        EXPECT_EQ(r.stride, node->m_streamInfo[0].stride);
        EXPECT_EQ(r.scanline, node->m_streamInfo[0].scanline);
        EXPECT_EQ(r.pY, nullptr);
        EXPECT_EQ(r.pU, nullptr);
        EXPECT_EQ(r.pV, nullptr);
    }
    // The slave's stream is the preview's too: its faces scale by the crop over 64.
    auto& se = frame.meta.cameraMetadata[1];
    se.ifeAppliedCrop = {0, 0, 128, 96};
    const int32_t count = 1, face[4] = {10, 6, 20, 14};
    std::memcpy(se.reserved200 + (408 - 200), &count, sizeof(count));
    std::memcpy(se.reserved200 + (11868 - 200), face, sizeof(face));
    frame.writeMeta();
    read(node, frame);
    EXPECT_EQ(std::vector<int32_t>(node->m_paramsV1.slave.faceROI[0], node->m_paramsV1.slave.faceROI[0] + 4),
              (std::vector<int32_t>{20, 12, 40, 28}));
}

TEST_F(RtbV1Meta, CameraImageInformationHandedToTheLibrary) {
    auto hexOf = [](std::vector<int32_t> v) {
        std::string out;
        for (size_t i = 0; i < v.size() * 4; ++i) {
            char t[3];
            std::snprintf(t, sizeof(t), "%02x", reinterpret_cast<const uint8_t*>(v.data())[i]);
            out += t;
        }
        return out;
    };
    struct Case {
        bool header;
        const char* mode;
        std::vector<int32_t> info;
    } const cases[] = {
        {true, nullptr, {4000, 3000, 2000, 1500}},
        {true, "32784", {2000, 1500, 1000, 750}},
        {false, nullptr, {4000, 3000, 2816, 2112}},
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();  // the built-in rear group (calibration type 1)
        standin_journal_clear(kRtbLib);
        APSRTBNodeV1* node = make();
        RtbFrame frame(0);
        if (c.mode != nullptr) frame.setParam("operation_mode", c.mode);
        // Type 1 without a header reads 3102 bytes.
        frame.setTag(-1, "com.tavro.bokeh.dual.calibration",
                     c.header ? calibBlob("tavro", 2048, 3) : std::vector<uint8_t>(3102, 5));
        ASSERT_EQ(node->doInit(&frame.data), 0);
        EXPECT_EQ(journalWith("record camera_image_info"),
                  std::vector<std::string>{"record camera_image_info 16 " + hexOf(c.info)})
            << (c.mode != nullptr ? c.mode : "-");
        // Asked again, the same sizes and the answer 0.
        EXPECT_EQ(node->getCameraImageInfo(&frame.data), 0);
        EXPECT_EQ(std::vector<int32_t>(node->m_paramsV1.cameraImageInfo, node->m_paramsV1.cameraImageInfo + 4), c.info);
        release();
    }
}

}  // namespace
