// The preview face beauty node's set-up and life: init options and defaults, the enable rules,
// CPU binding, the first front frame, parameter-file reads, frames that pass unprocessed, and the
// teardown.
#include "FaceBeautyNodeTest.h"

namespace {

// doInit and the adapter's init log the settings they start from.
// Init runs in its memory scope and trace section, a frame and the uninit in their sections;
// init and uninit each run the node base's part once.
TEST_F(FaceBeautyNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    log.take();
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    std::string sections;
    {
        TraceCounters trace;
        ASSERT_NE(start(1), nullptr);
        sections = trace.sections();
    }
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);
    EXPECT_NE(sections.find("DIZ PFB doInit,"), std::string::npos) << sections;
    size_t scopes = 0;
    for (const LogLine& l : log.take()) scopes += NodeLogSwitch::message(l.text).rfind("mem: faceBeautyNode ", 0) == 0;
    EXPECT_EQ(scopes, 1u);
    auto f = frame(1, 1, 50, 1, true);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        sections = trace.sections();
    }
    EXPECT_NE(sections.find("DIZ PFB doProcess,"), std::string::npos) << sections;
    {
        TraceCounters trace;
        EXPECT_EQ(stream.stop(), 0);
        sections = trace.sections();
    }
    EXPECT_EQ(sections.rfind("DIZ PFB doUninit,", 0), 0u) << sections;
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(FaceBeautyNode, InitLogsTheSettingsItStartsFrom) {
    writeDefaults(2, 13);  // a version other than the member's 12
    dizandroid::setProperty("persist.sys.locale", "en-US");
    dizandroid::setProperty("ro.ruvi.version", "V15.0.1");
    dizandroid::setProperty("persist.sys.tavro.region", "IN");  // region 1
    dizandroid::setProperty("vendor.tavro.diz.preview.drawmarks", "1");
    dizandroid::setProperty("vendor.tavro.diz.preview.lip.points", "2");
    dizandroid::setProperty("vendor.tavro.diz.enviro.param.debug", "3");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {4, 15});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.fb.thirdparty.dataspaceflag", {1});
    auto f = frame(0, 1, 50, 1);
    f->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {1});
    g_PropEnableFlag = true;
    log.take();
    auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
    g_PropEnableFlag = false;
    ASSERT_NE(node, nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::messages(lines, "INFO", "ALGO_FACEBEAUTY"),
              std::vector<std::string>{"DIZPreFaceBeauty doinit"});
    // The 32 x 16 preview gets the host's 64-aligned stride and scanline; the front camera outside
    // video, version 13 and the small preview's outside-app platform 1 choose the options.
    for (const char* line :
         {"lensFacing: 1, m_versionId: 13, m_platformId: 2, m_wechatPlatform: 1", "FaceBeautyPreview init E",
          "load library success",
          "m_width: 32, m_height: 16, m_stride: 64, m_country_region: 1, m_front_camera_flag: 1, m_isVideoMode: 0, "
          "m_versionId: 13",
          "initData, width: 32, height: 16, stride: 64, scanline: 64, region: 1, path: /odm/etc/camera/fb_model/, "
          "skinsoftenType: 3, skinsoftenType2: 0, skinwhitenType: 1, featureFlag:40, pfbPlatform:1, isCacheFrame:1",
          "m_drawFFD: 1, m_drawLipPoints: 2, m_printDebugInfo: 3", "maxNofaceFrameProcess: 4, bindCpuMask: 15",
          "dataspaceflag is 1"})
        EXPECT_EQ(logged(lines, "INFO", line), 1u) << line;
    // The adapter's init ends with its "X", right after the start-up record line.
    const auto adapter = NodeLogSwitch::messages(lines, "INFO", "ALGO_PREFACEBEAUTY");
    const auto initData = std::find_if(adapter.begin(), adapter.end(),
                                       [](const std::string& m) { return m.rfind("initData, ", 0) == 0; });
    ASSERT_TRUE(initData != adapter.end() && initData + 1 != adapter.end());
    EXPECT_EQ(*(initData + 1), "X");
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(logged(log.take(), "INFO", "DIZFaceBeautyNode docancel"), 1u);
}

// Parameter keys found with too few elements are not read: the pair needs two, the data-space
// switch one.
TEST_F(FaceBeautyNode, ParameterKeysWithTooFewElementsAreNotRead) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {4});
    DIZJsonParser::setJsonNoElements("com.tavro.diz.params.fb.thirdparty.dataspaceflag");
    auto f = frame(0, 1, 50, 1);
    log.take();
    ASSERT_NE(stream.open("preview_fb", pipeline, &f->data), nullptr);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(loggedAround(lines, "INFO", "maxNofaceFrameProcess: ", ""), 0u);
    EXPECT_EQ(loggedAround(lines, "INFO", "dataspaceflag is ", ""), 0u);
}

// Null records are refused with their lines; a record that cannot be had fails the init; the
// lens facing counts 0 when absent or empty; the outside-app platform comes from the default file.
TEST_F(FaceBeautyNode, NullRecordsAFailedInitAndTheDefaultsOfInit) {
    std::string defaults = defaultFile(1);
    defaults.insert(defaults.size() - 1, R"(, "wechat": {"wechat_platform": 4})");
    privateCameraFolder();
    std::ofstream(root->path() + "/odm/etc/camera/fb_default") << defaults;
    auto f = frame(0, 1, 50, 1);
    auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data, false));
    ASSERT_NE(node, nullptr);
    log.take();
    EXPECT_FALSE(node->getEnable(nullptr));
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -1);
    std::vector<LogLine> lines = log.take();
    for (const char* line : {"pParams is nullptr", "input param is NULL!", "pParams is NULL!"})
        EXPECT_EQ(logged(lines, "ERROR", line), 1u) << line;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(node->doInit(&f->data), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(logged(log.take(), "ERROR", "new m_pFaceBeautyMetaData failed!"), 1u);
    EXPECT_FALSE(node->getEnable(&f->data)) << "no record to decide with";
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        auto g = frame(0, 1, 50, 1);
        if (empty) g->setAndroidTag<uint8_t>(-1, ANDROID_LENS_FACING, {});
        EXPECT_EQ(node->doInit(&g->data), 0);
        lines = log.take();
        EXPECT_EQ(logged(lines, "ERROR", "get meta data ANDROID_LENS_FACING fail!"), 1u);
        EXPECT_EQ(logged(lines, "INFO", "lensFacing: 0, m_versionId: 12, m_platformId: 1, m_wechatPlatform: 4"), 1u);
    }
    // A processed frame logs its time.
    auto p = frame(1, 1, 50, 1, true);
    EXPECT_EQ(stream.driver->runFrame(&p->data).fate, DIZFrameFate::Delivered);
    size_t timed = 0;
    for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", kTag)) timed += m.rfind("process_time: ", 0) == 0;
    EXPECT_EQ(timed, 1u);
}

// The library starts with the camera's facing and the video flag of the stream (mode word 9); the
// outside-app mode asks the host for a queue of 20 frames (the host holds it at its most, 8), the
// own mode leaves the length as it was.
TEST_F(FaceBeautyNode, InitOptionsAndTheOutsideAppQueueLimit) {
    struct Case {
        int cameraId, streamKind;
        bool outsideApp;
        const char* options;
        int queue;
    } const cases[] = {{1, 0, false, "m_front_camera_flag: 1, m_isVideoMode: 0,", 3},
                       {0, 9, false, "m_front_camera_flag: 0, m_isVideoMode: 1,", 3},
                       {1, 9, true, "m_front_camera_flag: 1, m_isVideoMode: 1,", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(0, c.cameraId, 50, 1);
        f->data.streamKind = c.streamKind;
        if (c.outsideApp) f->setParam("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})");
        auto* node = static_cast<DIZFaceBeautyNode*>(stream.open("preview_fb", pipeline, &f->data));
        ASSERT_NE(node, nullptr);
        node->setProcessQueueMaxLength(3);
        log.take();
        EXPECT_EQ(node->doInit(&f->data), 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.options), 1u);
        EXPECT_EQ(node->getProcessQueueMaxLength(), c.queue);
        // The outside-app text's numbers are in the record from the init on.
        EXPECT_EQ(node->meta()->fbParam[0], c.outsideApp ? 50 : 0);
        EXPECT_EQ(node->meta()->fbParam[8], c.outsideApp ? 40 : 0);
        stream.stop();
    }
}

// The command thread is bound to the node's mask for a frame of mode 2 only, and given back its
// cores after it; a mask of 255 binds nothing.
TEST_F(FaceBeautyNode, CpuBindingForModeTwoFrames) {
    struct Case {
        int32_t mask, streamKind;
        size_t binds;
    } const cases[] = {{3, 2, 2}, {3, 0, 0}, {255, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {0, c.mask});
        // The node's command thread starts with this thread's cores.
        char initial[32];
        std::snprintf(initial, sizeof(initial), "bindCpuCores(0x%x)", android::DIZCmdThread::getCpuCores());
        ASSERT_NE(start(1), nullptr);
        android::DIZCmdThread::clearJournal();
        auto f = frame(1, 1, 50, 1, true);
        f->data.streamKind = c.streamKind;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        std::vector<std::string> binds;
        for (const std::string& line : android::DIZCmdThread::journal())
            if (line.rfind("bindCpuCores(", 0) == 0) binds.push_back(line.substr(0, line.find(')') + 1));
        ASSERT_EQ(binds.size(), c.binds);
        if (c.binds != 0) {
            EXPECT_EQ(binds[0], "bindCpuCores(0x3)");
            EXPECT_EQ(binds[1], initial);  // the cores the thread had at doInit
        }
        stream.stop();
    }
}

// A second init replaces the working record and the adapter; the teardown leaves nothing behind.
TEST_F(FaceBeautyNode, ASecondInitLeavesNothingBehind) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    auto again = frame(0, 1, 50, 1);
    EXPECT_EQ(node->doInit(&again->data), 0);
    EXPECT_TRUE(node->inited());
    EXPECT_EQ(calls("init 32x16").size(), 2u);
}

// Without the node's JSON pair (or with half of it) no frame without a face is allowed and no
// core is bound.
TEST_F(FaceBeautyNode, WithoutTheNodeKeyNoFacelessFrameIsAllowed) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half);
        DIZJsonParser::clearJsonValues();
        if (half) DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {4});
        DIZFaceBeautyNode* node = start(1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->maxNofaceFrames(), 0);
        EXPECT_EQ(node->cpuMask(), 255);
        stream.stop();
    }
}

// The library's init record carries the country region of the locale and region properties; a
// property without text is logged and counts as empty.
TEST_F(FaceBeautyNode, InitRegionFollowsTheSystemProperties) {
    struct Case {
        const char* locale;
        const char* version;
        const char* region;
        int expected;  // -1: not looked at
        std::vector<std::string> failures;
    } const cases[] = {
        {"en-US", "V15.0.1", "IN", 1, {}},
        {"ru-RU", "V15.0.1", "CN", 2, {}},
        {"en-GB", "V15.0.1", "GB", 2, {}},
        {nullptr, nullptr, nullptr, 0, {"get language failed!!!", "get version failed!!!", "get region failed!!!"}},
        {"e", "V", "I", -1, {}},  // one character is a text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region != nullptr ? c.region : "(unset)");
        dizandroid::clearProperties();
        if (c.locale != nullptr) dizandroid::setProperty("persist.sys.locale", c.locale);
        if (c.version != nullptr) dizandroid::setProperty("ro.ruvi.version", c.version);
        if (c.region != nullptr) dizandroid::setProperty("persist.sys.tavro.region", c.region);
        standin_journal_clear(kPfb);
        log.take();
        ASSERT_NE(start(1), nullptr);
        const auto inits = calls("init 32x16");
        ASSERT_EQ(inits.size(), 1u);
        if (c.expected >= 0)
            EXPECT_NE(inits[0].find(" region " + std::to_string(c.expected) + " model "), std::string::npos) << inits[0];
        EXPECT_STREQ(stream.node->meta()->locale, c.locale != nullptr ? c.locale : "");
        EXPECT_STREQ(stream.node->meta()->versionText, c.version != nullptr ? c.version : "");
        EXPECT_STREQ(stream.node->meta()->regionText, c.region != nullptr ? c.region : "");
        std::vector<std::string> failures;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_PREFACEBEAUTY"))
            if (m.size() > 9 && m.compare(m.size() - 9, 9, "failed!!!") == 0) failures.push_back(m);
        EXPECT_EQ(failures, c.failures);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, PlatformZeroPassesEveryFrameUnprocessed) {
    writeDefaults(0);
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->inited());
    auto f = frame(1, 1, 50, 1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "Error Cannot Process [0]"), 1u);
    EXPECT_TRUE(NodeTestRoot::journal(kPfb).empty());
    EXPECT_EQ(luma(*f, 3, 3), 80);
    // After a stream's end the platform starts from 1 when the file does not give one.
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(DIZFaceBeautyNode::resetPending(), false);
    std::ofstream(root->path() + "/odm/etc/camera/fb_default") << "{\"facebeauty_version_id\": 12}";
    auto again = frame(2, 1, 50, 1);
    EXPECT_EQ(node->doInit(&again->data), 0);
    EXPECT_TRUE(node->inited());
    // An initialised node cannot process a frame without an input image either: it goes on.
    PreviewTestFrame inputless(3);
    log.take();
    EXPECT_EQ(node->doProcess(&inputless.data), 0);
    EXPECT_EQ(pipeline.deliveries(&inputless.data), 1);
    char address[32];
    std::snprintf(address, sizeof(address), "][%p]", static_cast<const void*>(node->meta()));
    size_t refused = 0;
    for (const std::string& m : NodeLogSwitch::messages(log.take(), "ERROR", kTag))
        refused += m.rfind("Error Cannot Process [1][", 0) == 0 && m.size() > std::strlen(address) &&
                   m.compare(m.size() - std::strlen(address), std::string::npos, address) == 0;
    EXPECT_EQ(refused, 1u);
    // doUninit ends the library there and then.
    standin_journal_clear(kPfb);
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_FALSE(node->inited());
    EXPECT_EQ(calls("tz_pfb_uninit(").size(), 1u);
}

TEST_F(FaceBeautyNode, EnableFollowsLevelFacesAndTheFacelessAllowance) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facebueatynode", {3, 255});
    ASSERT_NE(start(0), nullptr);
    EXPECT_EQ(stream.node->maxNofaceFrames(), 3);
    struct Step {
        int level, faces;
        bool enabled;
    } const steps[] = {
        {50, 0, true}, {50, 0, true}, {50, 0, false}, {50, 0, false}, {50, 1, true}, {0, 1, false}, {-1, 1, false},
        {50, -1, true}, {50, -1, true}, {50, -1, false},  // a missing platform record counts no face
        {50, -2, true},                                    // a record that ends after its count: one face
    };
    for (const Step& s : steps) {
        auto f = frame(int(&s - steps) + 1, 0, s.level, s.faces < 0 ? -1 : s.faces);
        if (s.faces == -2) {
            const uint32_t head[3] = {0, 0, 1};  // request id, then the count
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", head, sizeof(head));
        }
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).enabled, s.enabled) << (&s - steps);
        if (&s == steps)
            EXPECT_EQ(logged(log.take(), "DEBUG", "1, m_platformId: 1, fbLevel: 50, faceNum: 0, isFrontCamera: 0, fbEnable: 1"),
                      1u);
    }
    // A disabled own-path frame asks for a library reset; the next processed frame takes it.
    standin_journal_clear(kPfb);
    auto off = frame(20, 0, 0, 1);
    stream.driver->runFrame(&off->data);
    EXPECT_TRUE(DIZFaceBeautyNode::resetPending());
    auto on = frame(21, 0, 50, 1);
    const int64_t own = on->data.identity;
    stream.driver->runFrame(&on->data);
    EXPECT_FALSE(DIZFaceBeautyNode::resetPending());
    EXPECT_EQ(calls("tz_pfb_reset(").size(), 1u);
    // After the reset there is no previous frame: the rear frame keeps its own time.
    EXPECT_EQ(on->data.identity, own);
    EXPECT_EQ(on->data.secondTimeStamp, own);
}

TEST_F(FaceBeautyNode, FirstFrontFrameNeedsThePlatformFaces) {
    // A first front frame that is null, or has no input image, is refused too.
    for (const bool inputless : {false, true}) {
        SCOPED_TRACE(inputless);
        DIZFaceBeautyNode* node = start(1);
        ASSERT_NE(node, nullptr);
        PreviewTestFrame none(1);
        EXPECT_FALSE(node->tryProcess(inputless ? &none.data : nullptr));
        stream.stop();
    }
    ASSERT_NE(start(1), nullptr);
    auto first = frame(1, 1, 50, -1);
    EXPECT_EQ(stream.driver->runFrame(&first->data).fate, DIZFrameFate::Refused);
    auto second = frame(2, 1, 50, -1);
    EXPECT_NE(stream.driver->runFrame(&second->data).fate, DIZFrameFate::Refused);
    stream.stop();
    // The rear camera's first frame is taken without them.
    DIZFaceBeautyNode* rear = start(0);
    ASSERT_NE(rear, nullptr);
    auto rearFirst = frame(1, 0, 50, -1);
    EXPECT_TRUE(rear->tryProcess(&rearFirst->data));
}

// The parameter file is read for the capture mode of the frame's mode word and the camera (type
// 1 for the rear one).
TEST_F(FaceBeautyNode, ParameterFileModeFollowsTheModeWord) {
    struct Case {
        int word, cameraId;
        const char* choice;
    } const cases[] = {{0, 1, "capmode_type: 0, camera_type: 0,"}, {2, 1, "capmode_type: 2, camera_type: 0,"},
                       {3, 1, "capmode_type: 2, camera_type: 0,"}, {5, 1, "capmode_type: 3, camera_type: 0,"},
                       {8, 1, "capmode_type: 4, camera_type: 0,"}, {9, 1, "capmode_type: 1, camera_type: 0,"},
                       {7, 1, "capmode_type: 0, camera_type: 0,"}, {9, 0, "capmode_type: 1, camera_type: 1,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_NE(start(c.cameraId), nullptr);
        auto f = frame(1, c.cameraId, 50, 1, true);
        f->data.streamKind = c.word;
        log.take();
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.choice), 1u);
        stream.stop();
    }
}

// The end of a stream makes the next stream read the parameter file again.
TEST_F(FaceBeautyNode, EachStreamReadsTheParameterFileOnce) {
    DIZFaceBeautyNode* node = start(1);
    ASSERT_NE(node, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            android::AlgoPreviewProcessData empty;
            EXPECT_EQ(stream.driver->stopStream(&empty), 0);
            auto init = frame(0, 1, 50, 1);
            EXPECT_EQ(stream.driver->startStream(&init->data), 0);
        }
        log.take();
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, 1, 50, 1, true);
            stream.driver->runFrame(&f->data);
        }
        EXPECT_EQ(parserLines(log.take(), "pfb_debug"), 1u);
    }
}

// A node ended without doUninit still closes its library and frees what it held.
TEST_F(FaceBeautyNode, ANodeEndedWithoutUninitReleasesItsAdapter) {
    ASSERT_NE(start(1), nullptr);
    EXPECT_EQ(standin_handle_count(kPfb), 1);
    stream.abandon();
    EXPECT_EQ(standin_handle_count(kPfb), 0);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

// A frame whose buffer cannot be locked goes on untouched on either path, without a library call.
TEST_F(FaceBeautyNode, AFrameThatCannotBeLockedGoesOnUntouched) {
    const std::string outside = R"({"isOpen": 1, "fbParam": "50,0,0,0,0,0,0,0,40"})";
    for (const bool outsideApp : {false, true}) {
        SCOPED_TRACE(outsideApp);
        ASSERT_NE(start(1, outsideApp ? outside : ""), nullptr);
        standin_journal_clear(kPfb);
        auto f = frame(1, 1, 50, 1, true);
        if (outsideApp) f->setParam("diz_facebeauty_params", outside);
        DizHostBuffers::failNthLock(1);
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        DizHostBuffers::clearLockFaults();
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(logged(lines, "ERROR", "lock of frame 1 failed, not processed"), 1u);
        char delivered[96];  // the host's line: the frame goes on with flag 0
        std::snprintf(delivered, sizeof(delivered), "deliverBuffer: frame 1 node %p flag 0", static_cast<void*>(stream.node));
        EXPECT_EQ(NodeLogSwitch::count(lines, delivered), 1u) << delivered;
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.deliveries, 1);
        EXPECT_EQ(calls("tz_pfb_process(").size(), 0u);
        EXPECT_EQ(luma(*f, 3, 3), 80);
        stream.stop();
    }
}

TEST_F(FaceBeautyNode, TwoNodesRunAtOnceOverTheSharedState) {
    // Two streams on two command threads share the parameter sets, the skin table vote and the
    // reset request; each frame still reaches its own library instance.
    DIZFaceBeautyNode* first = start(1);
    ASSERT_NE(first, nullptr);
    NodeStream<DIZFaceBeautyNode> other;
    auto init = frame(0, 1, 50, 1);
    ASSERT_NE(other.open("preview_fb", pipeline, &init->data), nullptr);
    constexpr int kFrames = 12;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames[2];
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kFrames; ++i) frames[s].push_back(frame(100 * s + i, 1, i % 3 == 2 ? 0 : 50, 1, true));
    auto run = [](android::DIZNodeDriver* driver, std::vector<std::unique_ptr<PreviewTestFrame>>* list) {
        for (auto& f : *list) driver->runFrame(&f->data);
    };
    std::thread a(run, stream.driver.get(), &frames[0]);
    std::thread b(run, other.driver.get(), &frames[1]);
    a.join();
    b.join();
    EXPECT_EQ(calls("tz_pfb_process(").size(), size_t(2 * (kFrames - kFrames / 3)));
    EXPECT_EQ(other.stop(), 0);
}

}  // namespace
