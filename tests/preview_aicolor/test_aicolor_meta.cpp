// The colour-retention node's metadata: faces scaled to the master buffer into the library's
// blocks with orientation codes, the focus rectangle, no faces without a face record, the roles,
// the focus square and the camera sizes.
#include "AIColorFixture.h"

namespace {

using android::APSAIColorNode;

class AIColorMeta : public AIColorTest {
protected:
    std::vector<uint8_t> faceRecord(int count, std::vector<std::array<uint32_t, 4>> rects, int fdW,
                                    std::vector<float> angles = {}) {
        ::PlatformFaceROIInfo info{};
        info.faceNum = uint32_t(count);
        for (size_t i = 0; i < rects.size(); ++i) info.faces[i] = {rects[i][0], rects[i][1], rects[i][2], rects[i][3], {}};
        for (size_t i = 0; i < angles.size(); ++i) info.roll[i] = angles[i];
        info.fdDimensionW = fdW;
        std::vector<uint8_t> b(sizeof(info));
        std::memcpy(b.data(), &info, sizeof(info));
        return b;
    }
    void read(APSAIColorNode* node, RtbFrame& frame) {
        auto meta = std::make_unique<android::BokehMetaData>();
        std::memset(meta.get(), 0, sizeof(*meta));
        EXPECT_EQ(node->getInputMetaData(&frame.data, meta.get()), 0);
    }
};

TEST_F(AIColorMeta, FacesScaledIntoTheLibrarysBlocks) {
    APSAIColorNode* node = make();
    // Master buffer 64 wide, face space 32: ratio 2.
    RtbFrame frame(1);
    const auto rec = faceRecord(2, {{100, 200, 50, 60}, {1, 2, 3, 4}}, 32, {46.0f, 270.0f});
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", rec.data(), rec.size());
    messages();
    read(node, frame);
    const std::vector<LogLine> raw = log.take();
    std::vector<std::string> lines;
    for (const LogLine& l : raw) lines.push_back(NodeLogSwitch::message(l.text));
    // The reader opens with its info "E".
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(NodeLogSwitch::head(raw.front().text), "[INFO][ ALGO_AICOLOR ]");
    EXPECT_NE(raw.front().text.find("getInputMetaData()  E"), std::string::npos) << raw.front().text;
    EXPECT_EQ(lines.front(), "E");
    // Face 0: left, right, top, bottom; the others left, top, right, bottom.
    EXPECT_TRUE(has(lines, "facerect1 getInputMetaData: faceId:0, master FaceROI = [200, 300, 400, 520], faceAngle:2"));
    EXPECT_TRUE(has(lines, "FaceROI[1] = [2, 4, 8, 12], faceangle 3, faceRatio = 2.000000"));
    EXPECT_EQ(node->m_faceCount, 2);
    EXPECT_EQ(std::vector<int32_t>(node->m_faceRects[0], node->m_faceRects[0] + 4),
              (std::vector<int32_t>{200, 400, 300, 520}));
    EXPECT_EQ(std::vector<int32_t>(node->m_params.rtFocus, node->m_params.rtFocus + 4),
              (std::vector<int32_t>{200, 400, 100, 120}));
    EXPECT_EQ(node->m_faceOris[0], 2);
    EXPECT_EQ(node->m_faceOris[1], 3);
    EXPECT_EQ(node->m_params.master.faceROI[0][2], 50);
    EXPECT_EQ(node->m_prevFaceCount, 2);
    EXPECT_EQ(node->m_prevFaceOri, 2);
    EXPECT_EQ(node->m_prevFaceRects, &node->m_faceRects[0][0]);
    EXPECT_EQ(node->m_prevFaceOris, node->m_faceOris);
    // A record counting one face of the two it holds: only that face reaches the library.
    RtbFrame one(5);
    const auto single = faceRecord(1, {{100, 200, 50, 60}, {1, 2, 3, 4}}, 32, {46.0f, 270.0f});
    one.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", single.data(), single.size());
    read(node, one);
    EXPECT_EQ(node->m_params.master.face_num, 1);
    EXPECT_EQ(std::vector<int32_t>(node->m_params.master.faceROI[1], node->m_params.master.faceROI[1] + 4),
              (std::vector<int32_t>{0, 0, 0, 0}));
    read(node, frame);
    // No face record: count -1 with its error line, the remembered faces stay.
    RtbFrame bare(2);
    messages();
    read(node, bare);
    EXPECT_TRUE(has(messages(), "get meta data [com.tavro.PlatformFaceROIInfoDIZ] fail"));
    EXPECT_EQ(node->m_faceCount, -1);
    EXPECT_EQ(node->m_prevFaceCount, 2);
    // No face space and no AF width: no faces that frame.
    RtbFrame noSpace(3);
    noSpace.meta.cameraMetadata[0].fovRectIFE = {0, 0, 0, 0};
    noSpace.writeMeta();
    node->m_pictureSize[0] = 0;
    const auto rec0 = faceRecord(1, {{100, 200, 50, 60}}, 0);
    noSpace.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", rec0.data(), rec0.size());
    read(node, noSpace);
    EXPECT_EQ(node->m_params.master.face_num, 0);
}

// A face record whose count reads -1 (all bits set), or a face record without an input metadata
// record of the full size, reads nothing past the roles: the frame's face data and the remembered
// faces stay as the last frame with both records left them.
TEST_F(AIColorMeta, AFrameWithoutBothRecordsReadsNothing) {
    struct Case {
        const char* what;
        int count;
        size_t inputBytes;  // the size of the frame's input metadata record
        int faceCount;      // the frame's own count afterwards
    } const cases[] = {
        {"count -1", -1, sizeof(android::InputMetadataBokehDIZ), -1},
        {"input record short", 1, sizeof(android::InputMetadataBokehDIZ) - 2, 1},
        {"input record long", 1, sizeof(android::InputMetadataBokehDIZ) + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APSAIColorNode* node = make();
        RtbFrame frame(1);
        const auto rec = faceRecord(2, {{100, 200, 50, 60}, {1, 2, 3, 4}}, 32);
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", rec.data(), rec.size());
        read(node, frame);
        RtbFrame next(2);
        std::vector<uint8_t> input(c.inputBytes, 0);
        std::memcpy(input.data(), &next.meta, std::min(input.size(), sizeof(next.meta)));
        ASSERT_TRUE(next.setTagBytes(0, "com.tavro.InputMetadataBokehDIZ", input.data(), input.size()));
        const auto other = faceRecord(c.count, {{7, 7, 7, 7}}, 32);
        next.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", other.data(), other.size());
        messages();
        read(node, next);
        const std::string shortRecord = "get meta data [com.tavro.InputMetadataBokehDIZ] entryCount:" +
                                        std::to_string(c.inputBytes) +
                                        ", sizeof(InputMetadataBokehDIZ) / sizeof(int8): 111192 fail";
        EXPECT_EQ(has(messages(), shortRecord), c.inputBytes != 111192) << shortRecord;
        EXPECT_EQ(node->m_faceCount, c.faceCount);
        EXPECT_EQ(node->m_prevFaceCount, 2);
        EXPECT_EQ(node->m_params.master.face_num, 2);
        EXPECT_EQ(node->m_params.master.faceROI[0][0], 100);
        EXPECT_EQ(node->m_faceRects[0][0], 200);
        release();
    }
}

// Nine inputs: the record holds eight camera entries, and only those are examined. Entries 1 to 7
// are slaves, so the master entry is 0 and the slave entry 7.
TEST_F(AIColorMeta, OnlyTheRecordsEightEntriesAreExamined) {
    APSAIColorNode* node = make();
    RtbFrame frame(1);
    for (int i = 1; i < 8; ++i) frame.meta.cameraMetadata[i].cameraId = 2;
    frame.writeMeta();
    for (int i = 2; i < 9; ++i) frame.addInput(DIZ_FMT_NV21, 64, 48, 7);
    const auto rec = faceRecord(0, {}, 32);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", rec.data(), rec.size());
    messages();
    read(node, frame);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "InputMetadata masterIndex: 0, InputMetadata slaveIndex: 7"));
    EXPECT_TRUE(has(lines, "cameraMetadata[0].cameraId: 0"));
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(has(lines, "cameraMetadata[" + std::to_string(i) + "].cameraId: 2")) << i;
    EXPECT_FALSE(has(lines, "cameraMetadata[8].cameraId: 0"));
    EXPECT_EQ(node->m_params.master.freal_gain, 100.0f);
}

// The entry choice when every entry is a master or none is; the master's distance has no
// fall-back; a Y8 slave is not read; short focus and level tags change nothing.
TEST_F(AIColorMeta, EntryChoiceAndTagsThatChangeNothing) {
    APSAIColorNode* node = make();
    const auto none = faceRecord(0, {}, 32);
    struct Case {
        int secondCameraId;  // entry 1's; both entries name master camera 0
        int firstCameraId;  // entry 0's camera id
        const char* line;
    } const cases[] = {
        {0, 0, "InputMetadata masterIndex: 1, InputMetadata slaveIndex: 0"},
        {2, 3, "InputMetadata masterIndex: 0, InputMetadata slaveIndex: 1"},
    };
    for (const Case& c : cases) {
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].cameraId = c.firstCameraId;
        frame.meta.cameraMetadata[1].cameraId = c.secondCameraId;
        frame.writeMeta();
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
        messages();
        read(node, frame);
        EXPECT_TRUE(has(messages(), c.line)) << c.line;
    }

    // Master entry 0 marked not valid: its own distance still counts. A face-free frame clears the
    // master's rectangles.
    RtbFrame invalid(2);
    invalid.meta.cameraMetadata[1].cameraId = 2;
    invalid.meta.cameraMetadata[0].isValid = 0;
    invalid.writeMeta();
    invalid.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
    node->m_params.master.faceROI[0][2] = 9;
    read(node, invalid);
    EXPECT_EQ(node->m_params.master.object_distance, 55);
    EXPECT_EQ(node->m_params.master.faceROI[0][2], 0);

    // A Y8 slave gets no exposure.
    RtbFrame y8(3, 64, 48, true);
    y8.meta.cameraMetadata[1].cameraId = 2;
    y8.meta.cameraMetadata[1].isoSensitivity = 3200;
    y8.writeMeta();
    y8.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
    node->m_params.slave.freal_gain = 0.0f;
    read(node, y8);
    EXPECT_EQ(node->m_slaveIsY8, 1);
    EXPECT_FLOAT_EQ(node->m_params.slave.freal_gain, 0.0f);

    // A focus tag of 7 values and an empty level tag: the focus type stays 0, the level is kept.
    RtbFrame tags(4);
    tags.meta.cameraMetadata[1].cameraId = 2;
    tags.writeMeta();
    tags.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
    tags.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{1, 10, 10, 20, 20, 1, 1});
    tags.setTag(0, "com.tavro.bokeh.level", std::vector<float>{});
    node->m_params.blurIntensity = 42;
    messages();
    read(node, tags);
    EXPECT_EQ(node->m_params.master.focusType, 0);
    EXPECT_EQ(node->m_params.blurIntensity, 42);
    EXPECT_TRUE(has(messages(), "get meta data [com.tavro.bokeh.level] fail"));

    // A platform AF tag of five values has no region 2 to 5.
    RtbFrame mtk(5);
    mtk.setTag(0, "com.mediatek.3afeature.afroi", std::vector<int32_t>{0, 0, 1, 2, 3});
    messages();
    read(node, mtk);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "get meta data [com.tavro.af.focus.roi] fail"));
    for (const std::string& l : lines) EXPECT_EQ(l.find("MTK replace af roi info"), std::string::npos) << l;
}

// A front pair (roles 1 and 5): the master's focus type and region, the level, the slave's own
// faces, gain and distance.
TEST_F(AIColorMeta, AFrontPairWithoutFaces) {
    APSAIColorNode* node = make();
    node->m_previewWidth = 64;
    node->m_previewHeight = 48;
    node->m_pictureSize[0] = 4000;
    node->m_pictureSize[1] = 96;
    RtbFrame frame(1);
    frame.data.cameraId = 1;
    frame.data.inputImages[0].role = 5;
    frame.data.inputImages[1].role = 1;
    auto& me = frame.meta.cameraMetadata[0];
    auto& se = frame.meta.cameraMetadata[1];
    me.fovRectIFE = {0, 0, 64, 0};  // no height: the picture's 96
    se.cameraId = 2;
    se.isoSensitivity = 3200;
    se.ifeAppliedCrop = {0, 0, 128, 96};  // twice the 64-wide preview
    me.exposureTime = 40000000;  // nanoseconds
    se.exposureTime = 25000000;
    se.afState = 4;
    const int32_t count = 1, face[4] = {10, 6, 20, 14};
    std::memcpy(se.reserved200 + (408 - 200), &count, sizeof(count));
    std::memcpy(se.reserved200 + (11868 - 200), face, sizeof(face));
    frame.writeMeta();
    const auto none = faceRecord(0, {}, 32);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{1, 10, 20, 30, 60, 1});
    frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.37f});
    messages();
    read(node, frame);
    const auto lines = messages();
    // Every line the master and the slave steps give, in their own values.
    for (const char* want : {"afRect(64x96), masterRatio(1.000000x0.500000), face_num(0)",
                             "get meta data [com.tavro.bokeh.level], bokehLevel: 37",
                             "master fexp_time:0.040000, freal_gain:100.000000, af_state:0,object_distance:55",
                             "add master FocusROI = [10, 10, 20, 20] origin = [16, 12, 48, 36]",
                             "slave fexp_time:0.025000, fread_gain:3200.000000, af_state:4, object_distance:66"})
        EXPECT_TRUE(has(lines, want)) << want;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("faceId:0, slave FaceROI = [20, 12, 40, 28]") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 0u);
    const auto& p = node->m_params;
    EXPECT_EQ(p.master.focusType, 1);
    // The region (10, 20)-(30, 60) by 64 / 64 and 48 / 96.
    EXPECT_EQ(std::vector<int32_t>(p.rtFocus, p.rtFocus + 4), (std::vector<int32_t>{10, 10, 20, 20}));
    EXPECT_EQ(p.blurIntensity, 37);
    EXPECT_EQ(std::vector<int32_t>(p.slave.faceROI[0], p.slave.faceROI[0] + 4), (std::vector<int32_t>{20, 12, 40, 28}));
    EXPECT_FLOAT_EQ(p.slave.freal_gain, 3200.0f);
    EXPECT_EQ(p.slave.object_distance, 66);
    // Exposure times in seconds, each from its own entry.
    EXPECT_FLOAT_EQ(p.master.fexp_time, 0.04f);
    EXPECT_FLOAT_EQ(p.slave.fexp_time, 0.025f);
    EXPECT_EQ(p.slave.af_state, 4);
    // The platform's AF tag gives the region from its values 2 to 5.
    RtbFrame mtk(2);
    mtk.setTag(0, "com.mediatek.3afeature.afroi", std::vector<int32_t>{7, 9, 10, 20, 30, 60});
    auto meta = std::make_unique<android::BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(*meta));
    node->getInputMetaData(&mtk.data, meta.get());
    const auto& r = meta->focusRoi.region;
    EXPECT_EQ((std::vector<int32_t>{meta->focusRoi.roiType, r.xmin, r.ymin, r.xmax, r.ymax}),
              (std::vector<int32_t>{0, 10, 20, 30, 60}));
}

// Before its init the node has no preview size: both ratios are 0 and so is the focus rectangle.
TEST_F(AIColorMeta, WithoutInitTheFocusRatiosAreZero) {
    APSAIColorNode* node = make();
    RtbFrame frame(1);
    slaveEntry(frame);
    const auto none = faceRecord(0, {}, 32);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", none.data(), none.size());
    messages();
    read(node, frame);
    // The frame's focus region (16, 12)-(48, 36) of a 64 x 48 AF rectangle, scaled by 0.
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "afRect(64x48), masterRatio(0.000000x0.000000), face_num(0)"));
    EXPECT_TRUE(has(lines, "add master FocusROI = [0, 0, 0, 0] origin = [16, 12, 48, 36]"));
    EXPECT_EQ(std::vector<int32_t>(node->m_params.rtFocus, node->m_params.rtFocus + 4),
              (std::vector<int32_t>{0, 0, 0, 0}));
}

// The platform's AF tag is reported at INFO with its values 2 to 5.
TEST_F(AIColorMeta, ThePlatformAfRegionIsLoggedAtInfo) {
    APSAIColorNode* node = make();
    RtbFrame mtk(3);
    mtk.setTag(0, "com.mediatek.3afeature.afroi", std::vector<int32_t>{7, 9, 11, 22, 33, 44});
    auto meta = std::make_unique<android::BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(*meta));
    log.take();
    node->getInputMetaData(&mtk.data, meta.get());
    size_t info = 0;
    for (const LogLine& l : log.take())
        if (NodeLogSwitch::message(l.text) == "MTK replace af roi info: (11, 22, 33, 44)") {
            EXPECT_EQ(l.priority, ANDROID_LOG_INFO);
            ++info;
        }
    EXPECT_EQ(info, 1u);
}

TEST_F(AIColorMeta, OrientationCodes) {
    const struct {
        float angle;
        int code;
    } cases[] = {{45.0f, 1}, {46.0f, 2}, {135.0f, 2}, {180.0f, 4}, {225.0f, 4},
                 {270.0f, 3}, {315.0f, 3}, {316.0f, 1}, {__builtin_nanf(""), 2}};
    for (const auto& c : cases) EXPECT_EQ(APSAIColorNode::getAIColorOri(c.angle), c.code) << c.angle;
}

TEST_F(AIColorMeta, RolesFocusSquareAndCameraSizes) {
    APSAIColorNode* node = make();
    RtbFrame frame(1);
    frame.addInput(DIZ_FMT_NV21, 64, 48, 7);
    frame.data.reserved4 = 3;
    auto meta = std::make_unique<android::BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(*meta));
    messages();
    node->getInputMetaData(&frame.data, meta.get());
    EXPECT_EQ(node->m_masterIndex, 0u);
    EXPECT_EQ(node->m_slaveIndex, 1u);
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "input role[1]: 2, m_masterIndex: 0, m_slaveIndex: 1"));
    EXPECT_TRUE(has(lines, "input role[2]: 7, m_masterIndex: 0, m_slaveIndex: 1"));
    const auto& r = meta->focusRoi.region;
    EXPECT_EQ((std::vector<int32_t>{r.xmin, r.ymin, r.xmax, r.ymax}), (std::vector<int32_t>{1900, 1400, 2100, 1600}));
    android::aicolor::CameraImageParam info{};
    EXPECT_EQ(node->getImageParam(&frame.data, &info), 0);
    EXPECT_EQ((std::vector<int32_t>{info.masterWidth, info.masterHeight, info.slaveWidth, info.slaveHeight, info.reserved}),
              (std::vector<int32_t>{4000, 3000, 2304, 1728, 0}));
    // A valid calibration header gives its two picture sizes.
    node->m_packetHeaderValid = 1;
    node->m_packetHeader.masterPictureSize = {4608, 3456};
    node->m_packetHeader.slavePictureSize = {2000, 1500};
    EXPECT_EQ(node->getImageParam(&frame.data, &info), 0);
    EXPECT_EQ((std::vector<int32_t>{info.masterWidth, info.masterHeight, info.slaveWidth, info.slaveHeight, info.reserved}),
              (std::vector<int32_t>{4608, 3456, 2000, 1500, 0}));
    node->m_packetHeaderValid = 0;

    // Odd sizes and sizes under the square's side: each division truncates towards zero.
    const struct {
        int32_t w, h;
        std::vector<int32_t> region;
    } sizes[] = {{3001, 2249, {1400, 1024, 1600, 1224}}, {101, 151, {-49, -24, 150, 175}}};
    for (const auto& c : sizes) {
        node->m_pictureSize[0] = c.w;
        node->m_pictureSize[1] = c.h;
        std::memset(meta.get(), 0, sizeof(*meta));
        node->getInputMetaData(&frame.data, meta.get());
        EXPECT_EQ((std::vector<int32_t>{r.xmin, r.ymin, r.xmax, r.ymax}), c.region) << c.w << "x" << c.h;
    }
}

}  // namespace
