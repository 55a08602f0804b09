// The preview face beauty node's outside-app path (rectangles or landmarks, load shedding, data
// space, reset requests) and its library adapter on its own.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "FaceBeautyNodeTest.h"

namespace {

TEST_F(FaceBeautyNode, OutsideAppFramesUseThePlatformRectangles) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {1});
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    DIZFaceBeautyNode* node = start(1, text);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->meta()->faceBeautyLevel, 103);
    // A host answer of false, then true: the first enabled frame resets the library.
    auto off = frame(4, 1, 0, 1);
    node->setEnable(false);
    EXPECT_FALSE(node->getEnable(&off->data));
    node->setEnable(true);
    auto f = frame(5, 1, 0, 1);
    f->setParam("diz_facebeauty_params", text);
    DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 142671872);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "Facebeauty Reset at 5 frame!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "com.tavro.fb.face.info is NULL!"), 1u);
    EXPECT_EQ(logged(lines, "INFO", "face info num : 1"), 1u);
    EXPECT_EQ(logged(lines, "ERROR", "getMetadataFaceInfo faceid[i] null"), 1u);
    const std::string scanline = std::to_string(scanlineOf(f->data.inputImages[0].imageBuffer));
    EXPECT_EQ(loggedAround(lines, "DEBUG", "imageType: 1, width: 32, height: 16,stride: 48, scanline: " + scanline +
                                               ", yBuffer: ",
                           ", m_isFirstReadFbParam:1"),
              1u);
    EXPECT_EQ(loggedAround(lines, "DEBUG", "imageData, bufferY: ",
                           ", image_width: 32, image_height: 16, image_stride: 48, image_scanline: " + scanline +
                               ", yuv_type: 1, SkinSoften: 48, SoftenSharp: 0, SkinWhiten: 12, SlimFace: 40, "
                               "SmallFace: 40\n"),
              1u);
    EXPECT_EQ(logged(lines, "DEBUG", "paramData, face_num: 1, skinLutType: 0"), 1u);
    // The adapter's pass ends with its "X" once the library ran (no dumps in between).
    const auto debug = NodeLogSwitch::messages(lines, "DEBUG", kTag);
    const auto paramData = std::find(debug.begin(), debug.end(), "paramData, face_num: 1, skinLutType: 0");
    ASSERT_TRUE(paramData != debug.end() && paramData + 1 != debug.end());
    EXPECT_EQ(*(paramData + 1), "X");
    EXPECT_EQ(loggedAround(lines, "INFO", "adjusr after fbParam: ", ""), 2u);  // both strength lines
    EXPECT_EQ(parserLines(lines, "pfb_wechat_debug"), 1u);
    EXPECT_EQ(parserLines(lines, "pfb_debug"), 0u);
    // Built-in outside-app set, a female face (no gender in the platform record): soften 48,
    // whiten 40 on its curve 12, slim face 40.
    EXPECT_EQ(calls("faces 1 soften 48 whiten 12 slim 40 small 40 sharp 0 lut 0 rect 1").size(), 1u)
        << NodeTestRoot::journal(kPfb).back();
    // The rectangle (8, 4, 16, 12) of a 64 x 32 detection space on the 32 x 16 image.
    EXPECT_EQ(calls("face 0 rect 4 2 8 6").size(), 1u);
    EXPECT_EQ(luma(*f, 5, 3), 81);
    EXPECT_EQ(luma(*f, 3, 3), 80);
    EXPECT_EQ(f->data.pParamsHolder->getValue("input_buffer_dataspace"), "142671872");
    DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 0);
    // The host still answers true: no reset is asked for again.
    auto again = frame(6, 1, 0, 1);
    EXPECT_TRUE(node->getEnable(&again->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(logged(log.take(), "INFO", "Facebeauty Reset at 6 frame!"), 0u);

    // Two frames already waiting: the frame is marked skipped and goes on untouched.
    auto queued = frame(2, 1, 0, 1);
    pipeline.forget(&queued->data);
    node->setQueueState(2, true);
    EXPECT_EQ(node->doProcess(&queued->data), 0);
    EXPECT_EQ(queued->data.faceBeautyFlag, 1);
    EXPECT_EQ(pipeline.deliveries(&queued->data), 1);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
    // Closed by the application: delivered untouched.
    node->setQueueState(0, true);
    auto closed = frame(3, 1, 0, 1);
    pipeline.forget(&closed->data);
    closed->setParam("diz_facebeauty_params", R"({"isOpen": 0})");
    EXPECT_EQ(node->doProcess(&closed->data), 0);
    EXPECT_EQ(closed->data.faceBeautyFlag, 0);
    EXPECT_EQ(pipeline.deliveries(&closed->data), 1);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
    // Opened again: the outside-app set was read on the first frame only.
    auto next = frame(7, 1, 0, 1);
    next->setParam("diz_facebeauty_params", text);
    log.take();
    EXPECT_EQ(node->doProcess(&next->data), 0);
    const std::vector<LogLine> later = log.take();
    EXPECT_EQ(calls("tz_pfb_process(").size(), 2u);
    EXPECT_EQ(parserLines(later, "pfb_wechat_debug"), 0u);
    EXPECT_EQ(loggedAround(later, "DEBUG", "imageType: 1, width: 32, height: 16,stride: 48, scanline: ",
                           ", m_isFirstReadFbParam:0"),
              1u);
}

// The outside-app set of the parameter file replaces the built-in one on the first frame: a
// soften scale of 0.5 halves what the soften curve gives.
TEST_F(FaceBeautyNode, OutsideAppSetIsReadFromTheParameterFile) {
    std::string defaults = defaultFile(1);
    defaults.insert(defaults.size() - 1, R"(, "wechat": {"wechat_platform": 1, "preview": )"
                                         R"({"SkinSoften": "30,0.5,30,40,100,70,1,1,0.5,1,1"}})");
    privateCameraFolder();
    std::ofstream(root->path() + "/odm/etc/camera/fb_default") << defaults;
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    ASSERT_NE(start(1, text), nullptr);
    auto f = frame(1, 1, 0, 1);
    f->setParam("diz_facebeauty_params", text);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    // 50 on the curve (0, 0), (30, 40), (100, 70) is 48.57; times 0.5: 24.
    EXPECT_EQ(calls("faces 1 soften 24 ").size(), 1u) << NodeTestRoot::journal(kPfb).back();
}

// A text without "isOpen" leaves the node open: its frames go to the library.
TEST_F(FaceBeautyNode, OutsideAppTextWithoutTheOpenFlagLeavesTheNodeOpen) {
    const std::string text = R"({"fbParam": "50,0,0,0,0,0,0,0,40"})";
    ASSERT_NE(start(1, text), nullptr);
    auto f = frame(1, 1, 0, 1);
    f->setParam("diz_facebeauty_params", text);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
    EXPECT_EQ(calls("faces 1 soften 48 ").size(), 1u) << NodeTestRoot::journal(kPfb).back();
}

// The buffer's data space is published for input entries of kind 0, 2 and 3, only with the
// switch on and only when it differs from the frame's parameter.
TEST_F(FaceBeautyNode, OutsideAppDataSpaceByEntryKindAndSwitch) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        int32_t flag, role;
        const char* before;  // "input_buffer_dataspace" of the frame (read as a number), nullptr: none
        const char* after;
        int32_t buffer = 142671872;  // the buffer's data space
    } const cases[] = {{1, 0, "5", "142671872"}, {1, 2, "5", "142671872"}, {1, 3, "5", "142671872"},
                       {1, 1, "5", "5"},         {0, 0, "5", "5"},         {1, 0, "0142671872", "0142671872"},
                       {1, 0, nullptr, "1", 1}};  // none counts 0
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {c.flag});
        ASSERT_NE(start(1, text), nullptr);
        auto f = frame(1, 1, 0, 1);
        f->setParam("diz_facebeauty_params", text);
        if (c.before != nullptr) f->setParam("input_buffer_dataspace", c.before);
        f->data.inputImages[0].role = c.role;
        DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, c.buffer);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(calls("tz_pfb_process(").size(), 1u);
        EXPECT_EQ(f->data.pParamsHolder->getValue("input_buffer_dataspace"), c.after);
        DizHostBuffers::setDataspace(f->data.inputImages[0].imageBuffer, 0);
        stream.stop();
        standin_journal_clear(kPfb);
    }
}

// The outside-app node keeps the process-wide reset request to the host's answers: after a false
// answer it asks for a reset only when the host says true (and takes it at once); after a true
// answer it clears a request another node left.
TEST_F(FaceBeautyNode, OutsideAppResetRequestFollowsTheHostsAnswers) {
    // In a fresh process the previous answer is false: the first true answer resets the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DIZFaceBeautyNode* first = start(1, R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})");
            auto g = frame(1, 1, 0, 1);
            first->setEnable(true);
            const bool reset = first->getEnable(&g->data) && calls("tz_pfb_reset(").size() == 1u;
            std::exit(reset ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    DIZFaceBeautyNode* outside = start(1, R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})");
    ASSERT_NE(outside, nullptr);
    auto f = frame(1, 1, 0, 1);
    outside->setEnable(false);
    EXPECT_FALSE(outside->getEnable(&f->data));  // whatever the last answer was, now it is false
    EXPECT_FALSE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    outside->setEnable(true);
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // An own-mode node's disabled frame asks for a reset; the outside node's next answer clears it.
    NodeStream<DIZFaceBeautyNode> own;
    auto init = frame(0, 1, 50, 1);
    ASSERT_NE(own.open("preview_fb", pipeline, &init->data), nullptr);
    auto off = frame(2, 1, 0, 1);
    EXPECT_FALSE(own.node->getEnable(&off->data));
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    EXPECT_EQ(own.stop(), 0);
    // Without an adapter (after doUninit) the host's true answer stays asked for.
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    outside->setEnable(false);
    EXPECT_FALSE(outside->getEnable(&f->data));
    outside->setEnable(true);
    EXPECT_TRUE(outside->getEnable(&f->data));
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // Building a node clears the request.
    { DIZFaceBeautyNode built; }
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
}

// An outside-app frame whose face record gives both detection dimensions uses the record's
// landmarks; a record with a zero dimension falls back to the platform rectangles.
TEST_F(FaceBeautyNode, OutsideAppFaceRecordNeedsBothDimensions) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    struct Case {
        int32_t dimA, dimB;
        const char* mode;
        int32_t faceId;  // ANDROID_STATISTICS_FACE_IDS, none when 0
        std::vector<std::string> logs;  // "[ERROR]" marks an error line
        int32_t faces = 1;              // in the face record and the platform record
        uint32_t fdWidth = 64;          // the platform record's detection width (0: rectangles unscaled)
        const char* face0 = nullptr;    // the library's first rectangle
    } cases[] = {
        {64, 32, "rect 0 model", 42, {"face info faceNum : 1, X:6, Y:4"}},
        {64, 1, "rect 0 model", 42, {"face info faceNum : 1, X:6, Y:4"}},
        {64, 0, "rect 1 model", 42, {"face info num : 1", "face info[0] id : 42"}, 1, 64, "face 0 rect 4 2 8 6"},
        {0, 32, "rect 1 model", 0, {"[ERROR]getMetadataFaceInfo faceid[i] null", "face info num : 1"}},
        {0, 32, "rect 1 model", 0, {"[ERROR]getMetadataFaceInfo faceid[i] null", "face info num : 1"}, 1, 0,
         "face 0 rect 8 4 16 12"},
        {64, 32, "faces 4 ", 42, {"face info faceNum : 4, X:6, Y:4"}, 5},
        {64, 0, "faces 4 ", 42, {"face info num : 4", "face info[0] id : 42"}, 5},
    };
    for (const Case& c : cases) {
        standin_journal_clear(kPfb);
        DIZFaceBeautyNode* node = start(1, text);
        ASSERT_NE(node, nullptr);
        auto f = frame(1, 1, 0, c.faces, true);
        f->setParam("diz_facebeauty_params", text);
        if (c.fdWidth != 64) {
            void* platform = nullptr;
            size_t bytes = 0;
            ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(),
                                                        "com.tavro.PlatformFaceROIInfoDIZ", &platform, &bytes),
                      0);
            auto r = std::make_unique<PlatformFaceROIInfo>();
            std::memcpy(r.get(), platform, sizeof(*r));
            r->fdDimensionW = c.fdWidth;
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", r.get(), sizeof(*r));
        }
        if (c.faceId != 0) f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_IDS, {c.faceId});
        std::vector<int32_t> words(sizeof(face_data_app_new_t) / 4);
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        std::memcpy(words.data(), data, words.size() * 4);
        words[6844 / 4] = c.dimA;  // the record's two face-dimension words
        words[6848 / 4] = c.dimB;
        words[1] = c.faces;
        f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        log.take();
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(calls(c.mode).size(), 1u) << c.dimA << "x" << c.dimB << ": " << NodeTestRoot::journal(kPfb).back();
        if (c.face0 != nullptr) EXPECT_EQ(calls(c.face0).size(), 1u) << c.face0;
        const std::vector<LogLine> lines = log.take();
        std::vector<std::string> logs;
        for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", kTag))
            if (m.rfind("getMetadataFaceInfo", 0) == 0) logs.push_back("[ERROR]" + m);
        for (const std::string& m : NodeLogSwitch::messages(lines, "INFO", kTag))
            if (m.rfind("face info", 0) == 0 || m == "com.tavro.fb.face.info is NULL!") logs.push_back(m);
        EXPECT_EQ(logs, c.logs) << c.dimA << "x" << c.dimB;
        if (&c == cases) {
            // The face's 137 points fill its own slot only; the next slot stays empty.
            const auto& landmarks = node->thirdPartyFaces().landmarks;
            EXPECT_EQ(landmarks[0][136].x, 6 + 136 % 8);
            EXPECT_EQ(landmarks[0][136].y, 4 + 136 % 6);
            EXPECT_EQ(landmarks[1][0].x, 0);
            EXPECT_EQ(landmarks[1][0].y, 0);
        }
        stream.stop();
    }
}

// Both strength lines name each of the eleven strengths the library gets: the built-in outside-app
// set on a female face, soften 50 and whiten 40 from the application.
TEST_F(FaceBeautyNode, OutsideAppStrengthLinesNameEachStrength) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    ASSERT_NE(start(1, text), nullptr);
    auto f = frame(5, 1, 0, 1);
    f->setParam("diz_facebeauty_params", text);
    log.take();
    stream.driver->runFrame(&f->data);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(logged(lines, "INFO", "adjusr after fbParam: depouch 50, soften 48, whiten 12, narrowNose 30, enlargeEyes 30"),
              1u);
    EXPECT_EQ(logged(lines, "INFO",
                     "adjusr after fbParam: slimFace 40, smallFace 40, cheekBone 0, dragChin 0, shadow 40, makeUp 50"),
              1u);
    stream.stop();
}

// A usable face record gives each point its flag, but only the first 106 points have one.
TEST_F(FaceBeautyNode, OutsideAppLandmarkFlagsStopAfterPoint106) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    DIZFaceBeautyNode* node = start(1, text);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 1, 0, 1, true);
    f->setParam("diz_facebeauty_params", text);
    auto d = std::make_unique<face_data_app_new_t>();
    void* data = nullptr;
    size_t count = 0;
    ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                &data, &count),
              0);
    std::memcpy(d.get(), data, sizeof(*d));
    for (int k = 0; k < face_data_app_new_t::kPoints; ++k) d->ffd_data[0].occlusion[k] = 1 + k % 3;
    std::vector<int32_t> words(sizeof(*d) / 4);
    std::memcpy(words.data(), d.get(), sizeof(*d));
    words[6844 / 4] = 64;  // both face-dimension words set
    words[6848 / 4] = 32;
    f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(calls("rect 0 model").size(), 1u);
    const auto& landmarks = node->thirdPartyFaces().landmarks;
    EXPECT_EQ(landmarks[0][0].flag, 1);
    EXPECT_EQ(landmarks[0][105].flag, 1 + 105 % 3);
    EXPECT_EQ(landmarks[0][106].flag, 0);
    EXPECT_EQ(landmarks[0][136].flag, 0);
    EXPECT_EQ(landmarks[0][106].x, 6 + 106 % 8);
    stream.stop();
}

// Neither a usable face record nor a platform record: the library gets no faces, in the
// rectangle mode.
TEST_F(FaceBeautyNode, OutsideAppFrameWithoutFacesGivesTheLibraryNone) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "record without its dimensions" : "no record");
        ASSERT_NE(start(1, text), nullptr);
        auto first = frame(1, 1, 0, 1);  // the first frame needs the platform record
        first->setParam("diz_facebeauty_params", text);
        stream.driver->runFrame(&first->data);
        standin_journal_clear(kPfb);
        auto f = frame(2, 1, 0, -1, record);  // no platform record
        f->setParam("diz_facebeauty_params", text);
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(calls("faces 0 ").size(), 1u) << NodeTestRoot::journal(kPfb).back();
        EXPECT_EQ(calls("rect 1 model").size(), 1u);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, FailedLibraryInitDeliversFramesUnprocessed) {
    root->writeControl(kPfb, "{\"fail_init\": -1}");
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->inited());
    auto f = frame(1, 1, 50, 1);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_GE(NodeLogSwitch::count(log.take(), "pfb_init failed!"), 1u);
    EXPECT_EQ(calls("tz_pfb_process(").size(), 0u);
    EXPECT_EQ(luma(*f, 3, 3), 80);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    log.take();
    EXPECT_FALSE(node->getEnable(nullptr));
    EXPECT_EQ(logged(log.take(), "ERROR", "pParams is nullptr"), 1u);
    // No instance to release; the library is still closed.
    log.take();
    stream.stop();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "pfb_uninit finished"), 0u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "dlclose finished"), 1u);
}

// The adapter on its own: calls it cannot serve, a disabled adapter, a repeated init, a failing
// library call and dumps into a folder that does not exist.
TEST_F(FaceBeautyNode, AdapterRefusesWhatItCannotServe) {
    using android::FaceBeautyPreview;
    PreviewTestFrame f(0);
    f.addInput(DIZ_FMT_NV21, 64, 20, 0, [](int, int) { return uint8_t(90); }, 80, 24);
    android::NodeBufferLock lock(f.data.inputImages[0].imageBuffer, 0x33);
    ASSERT_TRUE(lock.ok());
    android::fb_image_data_t image{};
    image.imageType = 1;
    image.yBuffer = static_cast<uint8_t*>(lock.planes().planes[0].data);
    image.uvBuffer = static_cast<uint8_t*>(lock.planes().planes[1].data);
    image.width = 64;
    image.height = 20;
    image.stride = 80;
    image.scanline = 24;
    android::fb_process_param_t param{};
    param.strength[android::kPfbSkinWhiten] = 30;
    android::fb_init_param_t init{};
    init.width = 64;
    init.height = 20;
    init.stride = 80;
    init.scanline = 24;
    init.versionId = 12;
    init.modelPath = "/odm/etc/camera/fb_model/";
    init.dataPath = "/odm/etc/camera/pfb_bin/";
    init.wechatPlatform = 1;
    init.platformId = 1;
    auto errors = [this] { return NodeLogSwitch::messages(log.take(), "ERROR", kTag); };
    using Lines = std::vector<std::string>;
    const std::string unloaded = "m_facebeauty_lib is NULL or load library failed!";
    {
        FaceBeautyPreview p;
        log.take();
        p.loadLib();
        EXPECT_EQ(errors(), Lines{"m_facebeauty_lib is NULL!"});
        EXPECT_EQ(p.init(nullptr), -1);
        EXPECT_EQ(errors(), Lines{"fb_param is NULL!"});
        EXPECT_EQ(p.process(nullptr, &param), -1);
        EXPECT_EQ(errors(), Lines{"image_data is NULL!"});
        EXPECT_EQ(p.process(&image, nullptr), -1);
        EXPECT_EQ(errors(), Lines{"fb_param is NULL!"});
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(errors(), Lines{unloaded});
        p.reset();
        EXPECT_EQ(errors(), Lines{unloaded});
        p.uninit();
        EXPECT_EQ(errors(), Lines{unloaded});
    }
    g_PropEnableFlag = true;
    {
        dizandroid::setProperty("tavro.camera.vd.fbenable", "0");
        FaceBeautyPreview p;
        log.take();
        EXPECT_EQ(p.init(&init), -1);
        EXPECT_EQ(errors(), Lines{"m_fbenable is false!"});
    }
    {
        // No memory for the library record: refused, and nothing is loaded.
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        FaceBeautyPreview p;
        log.take();
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(p.init(&init), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(errors(), Lines{"malloc failed!"});
    }
    {
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        FaceBeautyPreview p;
        ASSERT_EQ(p.init(&init), 0);
        log.take();
        const size_t closes = NodeTestRoot::countCalls(kPfb, "dlclose");
        ASSERT_EQ(p.init(&init), 0);
        EXPECT_EQ(errors(), Lines{"m_facebeauty_lib failed!"});
        EXPECT_EQ(NodeTestRoot::countCalls(kPfb, "dlclose"), closes + 1) << "the dropped table's library is closed";
        root->writeControl(kPfb, "{\"fail_process\": -3}");
        dizandroid::setProperty("tavro.camera.diz3.pfbdump", "1");
        EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), (Lines{"open file error! file: /data/vendor/camera_dump/fbdump/0_80x24__pin.yuv",
                                   "pfb_process failed!",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/0_80x24_pout.yuv"}));
        // Disabled by a later init: the instance stays, process refuses at debug level.
        dizandroid::setProperty("tavro.camera.vd.fbenable", "0");
        EXPECT_EQ(p.init(&init), -1);
        log.take();
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(logged(log.take(), "DEBUG", "m_fbenable is false!"), 1u);
        p.uninit();
    }
    {
        // Every second frame dumped, counted from frame 0; without the setting none.
        root->clearControls();
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        dizandroid::setProperty("tavro.camera.diz3.pfbdump", "2");
        FaceBeautyPreview p;
        ASSERT_EQ(p.init(&init), 0);
        log.take();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), (Lines{"open file error! file: /data/vendor/camera_dump/fbdump/0_80x24__pin.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/0_80x24_pout.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/2_80x24__pin.yuv",
                                   "open file error! file: /data/vendor/camera_dump/fbdump/2_80x24_pout.yuv"}));
        dizandroid::clearProperties();
        EXPECT_EQ(p.process(&image, &param), 0);
        EXPECT_EQ(errors(), Lines{});
        // A reset of a live instance reaches the library and ends with "X".
        standin_journal_clear(kPfb);
        p.reset();
        EXPECT_EQ(calls("tz_pfb_reset").size(), 1u);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", kTag), Lines{"X"});
        // After uninit the next init opens a new instance; a second uninit finds nothing to release.
        standin_journal_clear(kPfb);
        p.uninit();
        ASSERT_EQ(p.init(&init), 0);
        EXPECT_EQ(calls("init 64x20 ").size(), 1u);
        p.uninit();
        log.take();
        p.uninit();
        EXPECT_EQ(errors(), Lines{unloaded});
    }
    {
        // A dumped frame: stride x scanline luma bytes, then half as many chroma bytes.
        root->clearControls();
        dizandroid::setProperty("tavro.camera.vd.fbenable", "1");
        dizandroid::setProperty("tavro.camera.diz3.pfbdump", "1");
        const std::string folder = root->path() + "/data/vendor/camera_dump/fbdump";
        ::mkdir(folder.c_str(), 0755);
        FaceBeautyPreview p;
        ASSERT_EQ(p.init(&init), 0);
        EXPECT_EQ(p.process(&image, &param), 0);
        for (const char* name : {"/0_80x24__pin.yuv", "/0_80x24_pout.yuv"}) {
            std::ifstream in(folder + name, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.size(), 80u * 24u * 3u / 2u) << name;
            EXPECT_EQ(bytes.compare(80 * 24, 80 * 12, reinterpret_cast<const char*>(image.uvBuffer), 80 * 12), 0) << name;
            ::remove((folder + name).c_str());
        }
        ::rmdir(folder.c_str());
        p.uninit();
        dizandroid::clearProperties();
    }
    {
        // A library instance that could not be made: the adapter stays loaded and refuses frames.
        root->writeControl(kPfb, "{\"fail_init\": -1}");
        FaceBeautyPreview p;
        log.take();
        EXPECT_EQ(p.init(&init), 0);
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        EXPECT_EQ(p.process(&image, &param), -1);
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        p.reset();
        EXPECT_EQ(errors(), Lines{"pfb_init failed!"});
        p.uninit();
        root->clearControls();
    }
    g_PropEnableFlag = false;
}

// The landmark intake puts the record's face count (at most 4) into the working record's
// ROICount; the rectangle intake leaves that word as it was.
TEST_F(FaceBeautyNode, OutsideAppLandmarkCountGoesIntoTheWorkingRecord) {
    const std::string text = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    DIZFaceBeautyNode* node = start(1, text);
    ASSERT_NE(node, nullptr);
    const struct {
        bool landmarks;  // both detection dimensions given
        int32_t faces;   // in the face record and the platform record
        uint32_t roiCount;
    } steps[] = {{true, 2, 2}, {false, 3, 2}, {true, 6, 4}, {false, 1, 4}};
    int index = 1;
    for (const auto& s : steps) {
        SCOPED_TRACE(index);
        auto f = frame(index++, 1, 0, s.faces, true);
        f->setParam("diz_facebeauty_params", text);
        void* data = nullptr;
        size_t count = 0;
        ASSERT_EQ(android::DIZMetadata::getMetadata(f->data.inputImages[0].metadata, f->tags(), "com.tavro.fb.face.info",
                                                    &data, &count),
                  0);
        std::vector<int32_t> words(sizeof(face_data_app_new_t) / 4);
        std::memcpy(words.data(), data, words.size() * 4);
        words[6844 / 4] = s.landmarks ? 64 : 0;
        words[6848 / 4] = s.landmarks ? 32 : 0;
        words[1] = s.faces;
        f->setTag<int32_t>(0, "com.tavro.fb.face.info", words);
        standin_journal_clear(kPfb);
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(calls(s.landmarks ? "rect 0 model" : "rect 1 model").size(), 1u);
        EXPECT_EQ(node->meta()->faceROI.ROICount, s.roiCount);
    }
}

}  // namespace
