// The preview face beauty node's own path: the library call, the republished face record, the
// 296-point records and overlays, lip colour, timestamps and the parameter file's choice.
#include "FaceBeautyNodeTest.h"
#include "fad/APSFADShared.h"

namespace {

TEST_F(FaceBeautyNode, OwnPathBeautifiesInPlaceAndRepublishesTheFaces) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->inited());
    EXPECT_EQ(calls("init 32x16").size(), 1u);
    EXPECT_EQ(calls("model /odm/etc/camera/fb_model/ flag 40").size(), 1u) << NodeTestRoot::journal(kPfb).back();
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 2; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        const auto r = stream.driver->runFrame(&frames.back()->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered) << i;
        EXPECT_EQ(r.deliveries, 1);
    }
    // Custom soften 60 and whiten 50 on identity curves and unit ratios; whiten lifts luma by 5.
    const auto processed = calls("process type 1 32x16 faces 1 soften 60 whiten 50 slim 0 small 0 sharp 0 lut 0 rect 0");
    ASSERT_EQ(processed.size(), 2u) << NodeTestRoot::journal(kPfb).back();
    EXPECT_EQ(luma(*frames[1], 3, 3), 85);
    // The republished record: the node's version, marker word, point model and the scene values.
    PreviewTestFrame& f = *frames[1];
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    ASSERT_EQ(count, 1717u);
    const auto* out = static_cast<const face_data_app_new_t*>(data);
    EXPECT_EQ(out->versionId, 12);
    EXPECT_EQ(out->fixedWord, -1);
    EXPECT_EQ(out->points_count, 137);
    EXPECT_EQ(out->face_num, 1);
    EXPECT_EQ(out->iso, 1200);
    EXPECT_EQ(out->gender[0], 100);
    EXPECT_EQ(out->ffd_data[0].x[9], 6 + 9 % 8);
    // Grey lips: hue 0, saturation 0, value 31 (luma 80 before the library ran).
    EXPECT_EQ(out->lip_HSV[0][0], 0);
    EXPECT_EQ(out->lip_HSV[0][1], 0);
    EXPECT_EQ(out->lip_HSV[0][2], 31);
    // Front camera: the second timestamp carries the previous frame's time, the identity stays.
    EXPECT_EQ(frames[0]->data.secondTimeStamp, 2000);
    EXPECT_EQ(frames[1]->data.secondTimeStamp, 2000);
    EXPECT_EQ(frames[1]->data.identity, 3000);
    EXPECT_EQ(DizHostBuffers::lockCount(f.data.inputImages[0].imageBuffer), 0);
    // The end of the stream releases the live instance, then closes the library.
    log.take();
    stream.stop();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "pfb_uninit finished"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "dlclose finished"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kPfb, "dlclose"), 1u);
    // The adapter's release ends with its own "X" once the table is gone.
    const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_PREFACEBEAUTY");
    const auto closed = std::find(infos.begin(), infos.end(), "dlclose finished");
    ASSERT_NE(closed, infos.end());
    ASSERT_NE(closed + 1, infos.end());
    EXPECT_EQ(*(closed + 1), "X");
    EXPECT_EQ(logged(lines, "INFO", "DIZPreFaceBeautyNode douninit"), 1u);
}

// The own path logs the face record it reads (or, without one, the platform record), the scene
// values, and the face record it writes back.
TEST_F(FaceBeautyNode, OwnPathLogsTheRecordsItReadsAndWrites) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    // One face; the record's entries past face 0 are set but not copied.
    auto first = frame(1, 1, 50, 1, true);
    auto d = std::make_unique<face_data_app_new_t>();
    d->face_num = 1;
    d->points_count = 137;
    d->age[0] = 31;
    d->gender[0] = 100;
    d->gender[2] = 100;
    d->feature[0] = 3;
    d->feature[1] = 5;
    d->feature[2] = 7;
    for (int k = 0; k < 137; ++k) {
        d->ffd_data[0].x[k] = 9 + k % 5;
        d->ffd_data[0].y[k] = 7 + k % 3;
    }
    std::vector<int32_t> words(sizeof(*d) / 4);
    std::memcpy(words.data(), d.get(), sizeof(*d));
    ASSERT_TRUE(first->setTag<int32_t>(0, "com.tavro.fb.face.info", words));
    first->setTag<float>(0, "com.tavro.aec.faceLumaRatio", {0.4567f});
    first->setTag<float>(0, "com.tavro.aec.faceLuma", {87.9f});
    log.take();
    stream.driver->runFrame(&first->data);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "DEBUG", "pfb doprocess"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 0u);
    EXPECT_EQ(logged(lines, "INFO", "fb_before, gender: [100 0 100], feature: [3 5 7]"), 1u);
    EXPECT_EQ(logged(lines, "INFO",
                     "com.tavro.fb.face.info, faceData, face number:1, age[0]:31, gender[0-3]: (100, 0, 0), "
                     "feature[0-3]: (3, 0, 0), fdDimension:(0, 0), ffd[0]:(9, 7)"),
              1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.custom = 60"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "sensitivity: 800, boost: 150, iso: 1200"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.scenehdr.state is NULL! isHDRSceneState: 9"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.level is NULL!"), 0u);
    EXPECT_EQ(logged(lines, "INFO", "faceBeautyLevel = 50"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "faceLumaRatio = 0.46"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "faceLuma = 87.90"), 1u);
    EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE INFO-------------"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "set com.tavro.fb.face.info"), 1u);

    // Without the face record the platform record is read.
    auto second = frame(2, 1, 50, 1);
    stream.driver->runFrame(&second->data);
    lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE BEAUTY-------------"), 1u);
    EXPECT_EQ(loggedAround(lines, "INFO", "fb_before", ""), 0u);

    // A frame without the level tag, with the scene state.
    auto third = frame(3, 1, -1, 1);
    third->setTag<int32_t>(0, "com.tavro.scenehdr.state", {2});
    EXPECT_EQ(node->doProcess(&third->data), 0);
    lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.facebeauty.level is NULL!"), 1u);
    EXPECT_EQ(loggedAround(lines, "INFO", "com.tavro.scenehdr.state is NULL!", ""), 0u);

    auto meta = std::make_unique<android::pre_face_beauty_meta_t>();
    EXPECT_EQ(node->getInputMetaData(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    EXPECT_EQ(node->updataInputMetaData(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    EXPECT_EQ(node->updataInputMetaData296(nullptr, meta.get()), -22);
    EXPECT_EQ(logged(log.take(), "ERROR", "input param invalid!"), 1u);
    // A frame without any tag: absent factors count 0; all three succeed.
    PreviewTestFrame bare(4);
    bare.addInput(DIZ_FMT_NV21, 32, 16, 0, [](int, int) { return uint8_t(80); });
    bare.setTag(0, "com.tavro.facebeauty.custom", std::vector<int32_t>{});  // no values: none
    android::FfdPreviewAppData ffd{};
    ffd.pointCount = 296;
    ffd.faces[0].x[0] = 9;
    ffd.faces[0].y[0] = 7;
    ffd.faces[1].x[0] = 4;  // the first point is face 0's
    meta->ffd296 = &ffd;
    EXPECT_EQ(node->getInputMetaData(&bare.data, meta.get()), 0);
    EXPECT_EQ(node->updataInputMetaData(&bare.data, meta.get()), 0);
    EXPECT_EQ(node->updataInputMetaData296(&bare.data, meta.get()), 0);
    lines = log.take();
    EXPECT_EQ(logged(lines, "DEBUG", "pointCount: 296, ffd[0]:(9, 7)"), 1u);
    {
        // The frame carries the landmark record whole, as 32-bit words.
        void* stored = nullptr;
        size_t count = 0, size = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(bare.data.inputImages[0].metadata, *bare.data.vendorTagMap,
                                                    "com.tavro.preview.ffd", &stored, &count, &size),
                  0);
        ASSERT_EQ(count * size, sizeof(ffd));
        EXPECT_EQ(std::memcmp(stored, &ffd, sizeof(ffd)), 0);
    }
    EXPECT_EQ(logged(lines, "INFO", "ANDROID_SENSOR_SENSITIVITY is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "sensitivity: 0, boost: 0, iso: 0"), 1u);
    for (const char* absent : {"com.tavro.aec.faceLumaRatio is NULL!", "com.tavro.aec.faceLuma is NULL!",
                               "com.tavro.facebeauty.level is NULL!", "com.tavro.facebeauty.custom is null"})
        EXPECT_EQ(logged(lines, "INFO", absent), 1u) << absent;
}

// With the face attribute node active, its result rewrites the frame's face record and the
// node reads the record again: the rewritten one is used, not the one the frame came with.
TEST_F(FaceBeautyNode, AnActiveFaceAttributeNodesRecordIsReadAgain) {
    ASSERT_NE(start(1), nullptr);
    auto f = frame(1, 1, 50, 1, true);  // gender [100 0 0], feature [0 0 0]
    auto fad = std::make_unique<android::FADResult>();
    fad->frameIndex = 0;
    fad->faces.face_num = 2;
    fad->faces.points_count = 137;
    fad->faces.gender[1] = 100;
    fad->faces.feature[0] = 4, fad->faces.feature[1] = 6, fad->faces.feature[2] = 8;
    android::FADShared& shared = android::fadShared();
    const int32_t cached = shared.cachedNum;
    {
        std::lock_guard<std::mutex> lock(shared.queueLock);
        shared.cachedNum = 1;
        shared.queue = {*fad, android::FADResult{}};
        shared.queue[1].frameIndex = 1;  // frame 1 takes the result one frame older
        shared.active.store(true);
    }
    log.take();
    stream.driver->runFrame(&f->data);
    const std::vector<LogLine> lines = log.take();
    {
        std::lock_guard<std::mutex> lock(shared.queueLock);
        shared.queue.clear();
        shared.lastResult = android::FADResult{};
        shared.cachedNum = cached;
        shared.active.store(false);
    }
    EXPECT_EQ(logged(lines, "INFO", "fb_before, gender: [0 100 0], feature: [4 6 8]"), 1u);
    EXPECT_EQ(loggedAround(lines, "INFO", "fb_before, gender: [100 0 0]", ""), 0u);
}

// The platform record is taken only at its exact size, and then rescaled to the locked image.
TEST_F(FaceBeautyNode, OwnPathTakesThePlatformRecordOfItsSizeOnly) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 1, 50, 1);
    log.take();
    stream.driver->runFrame(&f->data);
    // The rectangle (8, 4, 16, 12) of a 64 x 32 detection space on the 32 x 16 image.
    const android::FaceROIData& face = node->meta()->faceROI.faces[0];
    EXPECT_EQ(std::vector<uint32_t>({face.left, face.top, face.width, face.height}),
              std::vector<uint32_t>({4, 2, 8, 6}));
    std::vector<uint8_t> longer(sizeof(PlatformFaceROIInfo) + 4, 0);
    auto g = frame(2, 1, 50, -1);
    g->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", longer.data(), longer.size());
    log.take();
    stream.driver->runFrame(&g->data);
    EXPECT_EQ(logged(log.take(), "ERROR", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] entryCount:12076 fail"), 1u);
    EXPECT_EQ(node->meta()->faceROI.faces[0].width, 8u);  // the record read before stays
}

// The republished record is rebuilt whole: a face of an earlier frame leaves nothing behind.
TEST_F(FaceBeautyNode, RepublishedRecordKeepsNoFaceOfAnEarlierFrame) {
    ASSERT_NE(start(1), nullptr);
    auto two = frame(1, 1, 50, 1, true);
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(android::DIZMetadata::getMetadata(two->data.inputImages[0].metadata, two->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    auto d = std::make_unique<face_data_app_new_t>();
    std::memcpy(d.get(), data, sizeof(*d));
    d->face_num = 2;
    for (int k = 0; k < 137; ++k) d->ffd_data[1].x[k] = d->ffd_data[1].y[k] = 3;
    std::vector<int32_t> words(sizeof(*d) / 4);
    std::memcpy(words.data(), d.get(), sizeof(*d));
    two->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
    stream.driver->runFrame(&two->data);
    ASSERT_EQ(android::DIZMetadata::getMetadata(two->data.inputImages[0].metadata, two->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->ffd_data[1].x[0], 3);
    auto one = frame(2, 1, 50, 1);  // the platform record's single face
    stream.driver->runFrame(&one->data);
    ASSERT_EQ(android::DIZMetadata::getMetadata(one->data.inputImages[0].metadata, one->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    const auto* out = static_cast<const face_data_app_new_t*>(data);
    EXPECT_EQ(out->face_num, 1);
    EXPECT_EQ(out->ffd_data[1].x[0], 0);
    EXPECT_EQ(out->ffd_data[1].y[136], 0);
}

// More than four faces, in the face record or the platform record: four are republished.
TEST_F(FaceBeautyNode, OwnPathTakesAtMostFourFaces) {
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "face record" : "platform record");
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 5, record);
        if (record) {
            void* data = nullptr;
            size_t count = 0;
            ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(),
                                                        "com.tavro.fb.face.info", &data, &count),
                      0);
            std::vector<int32_t> words(count);
            std::memcpy(words.data(), data, count * 4);
            words[1] = 5;
            f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        }
        log.take();
        standin_journal_clear(kPfb);
        stream.driver->runFrame(&f->data);
        const std::vector<LogLine> lines = log.take();
        if (record) EXPECT_EQ(loggedAround(lines, "INFO", "com.tavro.fb.face.info, faceData, face number:4, ", ""), 1u);
        EXPECT_EQ(calls("32x16 faces 4 ").size(), 1u) << "the library is given four";
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->face_num, 4);
        stream.stop();
    }
}

// The 296-point queue holds one frame back: a frame's point model is read from the queue's front
// before the older record leaves it, so the model of the previous frame decides this frame.
TEST_F(FaceBeautyNode, PointModelOfTheHeldBack296PointRecord) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    // The queue holds 1, then 2 records when logged; frames 1 and 2 write the 296-point record back.
    const char* const sizes[3] = {"m_ffdDataQueue296.size():1", "m_ffdDataQueue296.size():2",
                                  "m_ffdDataQueue296.size():2"};
    const size_t writes[3] = {1, 1, 0};
    for (int i = 1; i <= 3; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = i == 1 ? 296 : 137;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(frames.back()->setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        log.take();
        stream.driver->runFrame(&frames.back()->data);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, "INFO", sizes[i - 1]), 1u) << i;
        EXPECT_EQ(logged(lines, "DEBUG", "--------PREVIEW FACE INFO  296-------------"), writes[i - 1]) << i;
        EXPECT_EQ(logged(lines, "INFO", "set com.tavro.preview.ffd"), writes[i - 1]) << i;
    }
    auto lipValue = [](PreviewTestFrame& f) {
        void* data = nullptr;
        size_t count = 0;
        EXPECT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        return data != nullptr ? static_cast<const face_data_app_new_t*>(data)->lip_HSV[0][2] : -1;
    };
    // Frames 1 and 2 go by the 296-point model of frame 1 (no lip colour); frame 3 by frame 2's 137.
    EXPECT_EQ(lipValue(*frames[0]), 0);
    EXPECT_EQ(lipValue(*frames[1]), 0);
    EXPECT_EQ(lipValue(*frames[2]), 31);
}

// The 296-point landmarks are drawn over the output only when property reads are allowed and the
// debug property is non-zero: visible points in luma 0, hidden ones in luma 255.
TEST_F(FaceBeautyNode, DebugPropertyDrawsThe296PointLandmarks) {
    struct Case {
        bool propSwitch;
        const char* draw;  // nullptr: unset
        bool drawn;
        int faces = 1;  // of the face attribute record
    } const cases[] = {
        {true, "1", true},
        {true, "0", false},
        {true, nullptr, false},
        {false, "1", false},
        {true, "1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propSwitch;
        if (c.draw != nullptr) dizandroid::setProperty("vendor.tavro.diz.preview.drawFFD", c.draw);
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1, true);
        if (c.faces != 1) {
            auto d = std::make_unique<face_data_app_new_t>();
            d->face_num = c.faces;
            d->points_count = 137;
            std::vector<int32_t> record(sizeof(*d) / 4);
            std::memcpy(record.data(), d.get(), sizeof(*d));
            ASSERT_TRUE(f->setTag<int32_t>(0, "com.tavro.fb.face.info", record));
        }
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = 296;
        // Point 0 visible, point 1 hidden; the rest sit in the corner, outside the drawable area.
        // The second face's point lies past the face count.
        ffd->faces[0].x[0] = 12;
        ffd->faces[0].y[0] = 9;
        ffd->faces[0].flag[0] = 1;
        ffd->faces[0].x[1] = 24;
        ffd->faces[0].y[1] = 6;
        ffd->faces[1].x[0] = 6;
        ffd->faces[1].y[0] = 8;
        ffd->faces[0].x[296] = 20;  // past the 296 points
        ffd->faces[0].y[296] = 8;
        ffd->faces[0].flag[296] = 1;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(f->setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const uint8_t plain = luma(*f, 3, 3);
        EXPECT_NE(plain, 0);
        EXPECT_NE(plain, 255);
        EXPECT_EQ(luma(*f, 12, 9), c.drawn ? 0 : plain);
        EXPECT_EQ(luma(*f, 24, 6), c.drawn ? 255 : plain);
        EXPECT_EQ(luma(*f, 3, 8), plain);
        EXPECT_EQ(luma(*f, 17, 10), plain);
        // Chroma pairs of the squares: (255, 255) visible, (0, 255) hidden.
        const auto chroma = [&](uint32_t x, uint32_t y) {
            const uint8_t* p = DizHostBuffers::planeRow(f->data.inputImages[0].imageBuffer, 1, y / 2) + x;
            return std::pair<int, int>{p[0], p[1]};
        };
        const std::pair<int, int> plainChroma = chroma(2, 14);
        const std::pair<int, int> visible{255, 255}, hidden{0, 255};
        EXPECT_EQ(chroma(12, 9), c.drawn ? visible : plainChroma);
        EXPECT_EQ(chroma(24, 6), c.drawn ? hidden : plainChroma);
        stream.stop();
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// Without an active face attribute node each frame's face record is queued: the first frame
// republishes its own faces, every later frame those of the frame before it.
TEST_F(FaceBeautyNode, InactiveFaceAttributesDelayTheFaceRecordByOneFrame) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 3; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        auto d = std::make_unique<face_data_app_new_t>();
        d->face_num = 1;
        d->points_count = 137;
        d->age[0] = 20 + i;
        d->gender[0] = 10 * i;
        for (int k = 0; k < 137; ++k) {
            d->ffd_data[0].x[k] = 6 + i + k % 8;
            d->ffd_data[0].y[k] = 4 + k % 6;
        }
        std::vector<int32_t> words(sizeof(*d) / 4);
        std::memcpy(words.data(), d.get(), sizeof(*d));
        ASSERT_TRUE(frames.back()->setTag<int32_t>(0, "com.tavro.fb.face.info", words));
        stream.driver->runFrame(&frames.back()->data);
    }
    const int expected[3] = {1, 1, 2};  // the frame whose faces each frame republishes
    for (int i = 0; i < 3; ++i) {
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(frames[i]->data.inputImages[0].metadata, frames[i]->tags(),
                                                    "com.tavro.fb.face.info", &data, &count),
                  0);
        const auto* out = static_cast<const face_data_app_new_t*>(data);
        EXPECT_EQ(out->gender[0], 10 * expected[i]) << i;
        EXPECT_EQ(out->age[0], 20 + expected[i]) << i;
        EXPECT_EQ(out->ffd_data[0].x[0], 6 + expected[i]) << i;
    }
}

// The republished face record carries the frame's scene values (face luma truncated, the ratio
// times 1000, colour temperature); a 296-point record goes back out as this frame received it.
TEST_F(FaceBeautyNode, RepublishedRecordsCarryTheSceneValuesAndThe296PointRecord) {
    ASSERT_NE(start(1), nullptr);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    for (int i = 1; i <= 2; ++i) {
        frames.push_back(frame(i, 1, 50, 1, true));
        PreviewTestFrame& f = *frames.back();
        const float ratio = 0.4567f;
        const float faceLuma = 87.9f;
        const int32_t cct = 5100 + i;
        f.setTag<float>(0, "com.tavro.aec.faceLumaRatio", {ratio});
        f.setTag<float>(0, "com.tavro.aec.faceLuma", {faceLuma});
        f.setTag<int32_t>(0, "com.tavro.pf.colortemperature", {cct});
        // The 296-point model measures no lip colour: the incoming record's colour goes on.
        void* info = nullptr;
        size_t infoCount = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &info, &infoCount),
                  0);
        std::vector<int32_t> record(infoCount);
        std::memcpy(record.data(), info, infoCount * 4);
        for (int k = 0; k < 3; ++k) record[6696 / 4 + k] = 10 * (k + 1);
        ASSERT_TRUE(f.setTag<int32_t>(0, "com.tavro.fb.face.info", record));
        auto ffd = std::make_unique<android::FfdPreviewAppData>();
        ffd->pointCount = 296;
        ffd->faces[0].x[0] = 300 + i;
        ffd->faces[4].flag[295] = 7 * i;
        std::vector<int32_t> words(sizeof(*ffd) / 4);
        std::memcpy(words.data(), ffd.get(), sizeof(*ffd));
        ASSERT_TRUE(f.setTag<int32_t>(0, "com.tavro.preview.ffd", words));
        stream.driver->runFrame(&f.data);
    }
    for (int i = 1; i <= 2; ++i) {
        PreviewTestFrame& f = *frames[size_t(i - 1)];
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        const auto* out = static_cast<const face_data_app_new_t*>(data);
        EXPECT_EQ(out->faceLuma[0], 87) << i;
        EXPECT_EQ(out->faceLumaRatio, 456) << i;
        EXPECT_EQ(out->colorTemperature, 5100 + i) << i;
        EXPECT_EQ(std::vector<int32_t>({out->lip_HSV[0][0], out->lip_HSV[0][1], out->lip_HSV[0][2]}),
                  std::vector<int32_t>({10, 20, 30}))
            << i;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.preview.ffd",
                                                    &data, &count),
                  0);
        ASSERT_EQ(count, 7681u);
        const auto* ffd = static_cast<const android::FfdPreviewAppData*>(data);
        EXPECT_EQ(ffd->pointCount, 296) << i;
        EXPECT_EQ(ffd->faces[0].x[0], 300 + i) << i;
        EXPECT_EQ(ffd->faces[4].flag[295], 7 * i) << i;
    }
}

// The library's image type: 0 for a buffer laid out as NV12 (format 35), 1 for NV21, on both paths.
TEST_F(FaceBeautyNode, ImageTypeFollowsTheBufferFormat) {
    const std::string outside = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        bool outsideApp;
        uint32_t format;
        int cameraId;
        const char* process;
        int imageType;
    } const cases[] = {
        {false, DIZ_FMT_NV21, 1, "process type 1 32x16", 1},
        {false, DIZ_FMT_YCBCR_420_888, 1, "process type 0 32x16", 0},
        {true, DIZ_FMT_NV21, 1, "process type 1 32x16", 1},
        {true, DIZ_FMT_YCBCR_420_888, 1, "process type 0 32x16", 0},
        {true, DIZ_FMT_NV21, 0, "process type 1 32x16 faces 0", 1},  // rear: no faces are read, rectangle mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outsideApp) + " " + std::to_string(c.format) + " " + std::to_string(c.cameraId));
        standin_journal_clear(kPfb);
        ASSERT_NE(start(c.cameraId, c.outsideApp ? outside : ""), nullptr);
        // Chroma rows wider than the luma rows: the image's stride is the luma plane's.
        auto f = frame(1, c.cameraId, 50, 1, true, c.format, 64);
        if (c.outsideApp) f->setParam("diz_facebeauty_params", outside);
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls(c.process).size(), 1u) << NodeTestRoot::journal(kPfb).back();
        EXPECT_EQ(calls(" fd yes").size(), 1u);  // the buffer's descriptor goes with the image
        const std::vector<LogLine> lines = log.take();
        const std::string scanline = std::to_string(scanlineOf(f->data.inputImages[0].imageBuffer));
        EXPECT_EQ(loggedAround(lines, "DEBUG",
                               "imageType: " + std::to_string(c.imageType) +
                                   ", width: 32, height: 16,stride: 48, scanline: " + scanline + ", yBuffer: ",
                               ""),
                  1u);
        EXPECT_EQ(logged(lines, "INFO", "back camera"), c.outsideApp && c.cameraId == 0 ? 1u : 0u);
        if (c.outsideApp && c.cameraId == 0) {
            const std::string last = calls(c.process).back();
            EXPECT_NE(last.find(" lut 0 rect 1 "), std::string::npos) << last;
        }
        stream.stop();
    }
}

// The lip colour is measured for the front camera with a beauty level only; otherwise the
// republished record's lip block stays 0.
// Before any face record the node goes by the 137-point model: the first front-camera frame
// with a level runs the lip colour step (its debug line "E"), a rear frame does not.
TEST_F(FaceBeautyNode, FirstFrameGoesByTheOneHundredThirtySevenPointModel) {
    for (const int cameraId : {1, 0}) {
        SCOPED_TRACE(cameraId);
        DIZFaceBeautyNode* node = start(cameraId);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->pointCount(), 137);
        auto f = frame(1, cameraId, 50, 1);
        log.take();
        EXPECT_EQ(node->doProcess(&f->data), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(node->pointCount(), 137);
        EXPECT_EQ(pfblog::logged(lines, "DEBUG", "E"), cameraId == 1 ? 1u : 0u);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, LipColourNeedsTheFrontCameraAndALevel) {
    struct Case {
        int cameraId, level, value;
    } const cases[] = {{1, 50, 31}, {1, 0, 0}, {0, 50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZFaceBeautyNode* node = start(c.cameraId);
        ASSERT_NE(node, nullptr);
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, c.cameraId, c.level, 1, true);
            EXPECT_EQ(node->doProcess(&f->data), 0);  // a level of 0 is taken too when asked
        }
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        EXPECT_EQ(static_cast<const face_data_app_new_t*>(data)->lip_HSV[0][2], c.value);
        stream.stop();
    }
}

// The output's times by camera, mode word and platform: the front camera, mode 2 and platform 3
// keep the frame's identity and carry the previous frame's time as the second stamp (platform 3's
// rear camera its own); any other frame carries the previous frame's time in both.
TEST_F(FaceBeautyNode, TimeHandOverByCameraModeAndPlatform) {
    struct Case {
        int platform, cameraId, streamKind;
        int64_t identity, second;  // of the second frame (own time 3000, previous 2000)
    } const cases[] = {{1, 0, 0, 2000, 2000}, {1, 1, 0, 3000, 2000}, {1, 0, 2, 3000, 2000},
                       {3, 0, 0, 3000, 3000}, {3, 1, 0, 3000, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        writeDefaults(c.platform);
        ASSERT_NE(start(c.cameraId), nullptr);
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, c.cameraId, 50, 1, true);
            f->data.streamKind = c.streamKind;
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        }
        EXPECT_EQ(f->data.identity, c.identity);
        EXPECT_EQ(f->data.secondTimeStamp, c.second);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, RearCameraOutputCarriesThePreviousFramesTime) {
    ASSERT_NE(start(0), nullptr);
    auto a = frame(1, 0, 50, 1);
    auto b = frame(2, 0, 50, 1);
    stream.driver->runFrame(&a->data);
    stream.driver->runFrame(&b->data);
    EXPECT_EQ(a->data.identity, 2000);
    EXPECT_EQ(b->data.identity, 2000);
    EXPECT_EQ(b->data.secondTimeStamp, 2000);
}

// The parameter file is chosen by the sensor the frame names; a frame without the tag keeps the
// record's name empty.
TEST_F(FaceBeautyNode, ParameterFileFollowsTheFramesSensorName) {
    struct Case {
        const char* sensor;
        const char* expected;
    } cases[] = {{"imx766", "sensor_name: imx766,"}, {nullptr, "sensor_name: ,"}};
    for (const Case& c : cases) {
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1);
        if (c.sensor != nullptr) f->setTagBytes(0, "com.tavro.SensorName", c.sensor, std::strlen(c.sensor) + 1);
        log.take();
        stream.driver->runFrame(&f->data);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.expected), 1u) << (c.sensor != nullptr ? c.sensor : "(none)");
        // The own path's parser logs under its own tag, at info level and below.
        EXPECT_EQ(parserLines(lines, "pfb_debug"), 1u);
        EXPECT_EQ(parserDebugLines(lines, "pfb_debug"), 0u);
        EXPECT_EQ(parserLines(lines, "pfb_wechat_debug"), 0u);
        // Read once per init: a later frame keeps the set it read.
        auto next = frame(2, 1, 50, 1);
        stream.driver->runFrame(&next->data);
        EXPECT_EQ(parserLines(log.take(), "pfb_debug"), 0u);
        stream.stop();
    }
}

// The frame's sensor name: at most 63 characters, always terminated, whether or not the tag
// carries its terminator.
TEST_F(FaceBeautyNode, SensorNameIsCutAndTerminated) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    const std::string longName(70, 's');
    struct Case {
        std::string tag;  // without the terminator
        std::string kept;
    } const cases[] = {{"imx766", "imx766"}, {"s5k", "s5k"}, {longName, longName.substr(0, 63)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto f = frame(1, 1, 50, 1);
        f->setTagBytes(0, "com.tavro.SensorName", c.tag.data(), c.tag.size());
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(std::string(node->meta()->sensorName, strnlen(node->meta()->sensorName, 64)), c.kept);
    }
}

// With property reads allowed, "vendor.tavro.diz.preview.drawmarks" draws the republished
// record's landmarks over the output, "vendor.tavro.diz.preview.lip.points" the lip samples and
// landmarks (before the library lifts luma by 5), "vendor.tavro.diz.enviro.param.debug" the
// scene text (ink 0 on 255).
TEST_F(FaceBeautyNode, OverlaysDrawnOnRequest) {
    struct Pixel {
        uint32_t x, y;
        int value;
    };
    struct Case {
        const char* property;  // nullptr: none
        std::vector<Pixel> pixels;
        bool ink;
    } const cases[] = {
        {nullptr, {{8, 6, 85}, {9, 3, 85}, {24, 12, 85}}, false},  // beautified luma 85
        {"vendor.tavro.diz.preview.drawmarks", {{8, 6, 255}, {24, 12, 85}}, false},
        {"vendor.tavro.diz.preview.lip.points", {{9, 3, 133}, {11, 3, 255}, {24, 12, 85}}, false},
        {"vendor.tavro.diz.enviro.param.debug", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property != nullptr ? c.property : "none");
        g_PropEnableFlag = true;
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty(c.property, "1");
        ASSERT_NE(start(1), nullptr);
        g_PropEnableFlag = false;
        std::unique_ptr<PreviewTestFrame> f;
        for (int i = 1; i <= 2; ++i) {
            f = frame(i, 1, 50, 1, true);
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        }
        for (const Pixel& p : c.pixels) EXPECT_EQ(luma(*f, p.x, p.y), p.value) << p.x << "," << p.y;
        size_t ink = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 32; ++x) ink += luma(*f, x, y) == 0;
        EXPECT_EQ(ink > 0, c.ink);
        stream.stop();
    }
}

// The own path calls the library only when the set's feature flags hold bit 4 or bit 6.
TEST_F(FaceBeautyNode, OwnPathNeedsFeatureBitFourOrSix) {
    const std::pair<int, size_t> flags[] = {{0x50, 1}, {0x40, 1}, {0x10, 1}, {0x2F, 0}};
    for (const auto& [flag, processed] : flags) {
        SCOPED_TRACE(flag);
        writeDefaults(1, 12, flag);
        standin_journal_clear(kPfb);
        ASSERT_NE(start(1), nullptr);
        auto f = frame(1, 1, 50, 1, true);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls("tz_pfb_process(").size(), processed);
        stream.stop();
    }
}

}  // namespace

namespace {

// Both paths lock the input frame for software reading and writing, often (usage 0x33).
TEST_F(FaceBeautyNode, BothPathsLockTheFrameForSoftwareReadAndWrite) {
    const std::string outside = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    for (const std::string& text : {std::string(), outside}) {
        SCOPED_TRACE(text.empty() ? "own path" : "outside app");
        standin_journal_clear(kPfb);
        ASSERT_NE(start(1, text), nullptr);
        auto f = frame(1, 1, 50, 1, true);
        if (!text.empty()) f->setParam("diz_facebeauty_params", text);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls("process type ").size(), 1u);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 0x33u);
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        stream.stop();
    }
}

}  // namespace
