// The generation-0 engine: SDK handles with their init threads, the strategies of every mask and
// the parallel skin thread, against the stand-in SDK and body-detection libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <thread>

#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "ThreadFault.h"
#include "face_fixture.h"
#include "frame_info.h"
#include "faceinfo/v0/FaceInfoFactory.h"
#include "faceinfo/v0/ffd/FaceHandles.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v1/ffd/FaceHandlesV1.h"

using namespace facetest;

namespace {

constexpr const char* kSdk = "libstface_fd_api";
constexpr const char* kSkin = "libTZAlgoCamAIBeautyBodyDetection";

class FaceEngine : public ::testing::Test {
protected:
    void SetUp() override {
        android::faceInfoUnLoadlib();
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        frame.face(20, 20, 100, 100);
        frame.face(200, 60, 280, 140);
        frame.fill(0, 200, 320, 240, kBody);
    }
    void TearDown() override { android::faceInfoUnLoadlib(); }

    void bind(int faceInfoVersion) {
        root.fbDefault(faceInfoVersion, 0, 0, 0);
        android::AlgoProcessData request;
        ASSERT_EQ(android::faceInfoLoadlib(&request), 0);
    }

    std::unique_ptr<FaceInfoFactory> factory(int mode, uint8_t group = 0, int32_t gallery = 0) {
        FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = mode;
        p.debugLevel = 4;
        p.isGroupPhoto = group;
        p.isGallery = gallery;
        return std::make_unique<FaceInfoFactory>(&p);
    }

    void run(FaceInfoFactory& f, int32_t detectExMode = -1, int32_t drawRectFlag = 0) {
        capture = {};
        capture.width = frame.width;
        capture.height = frame.height;
        capture.stride = frame.stride;
        capture.scanline = frame.scanline;
        capture.preFaceNum = 1;
        capture.preFaceArray = preFaces;
        capture.preGender = preGender;
        info = frameInfo(frame, &orientation);
        debug = {};
        debug.detectExMode = detectExMode;
        debug.drawRectFlag = drawRectFlag;
        f.doProcess(&info, &capture, &debug);
    }

    FaceRoot root;
    Frame frame{320, 240};
    int32_t orientation = 0;
    cv_face_t preFaces[10] = {};
    int32_t preGender[10] = {};
    FaceInfoParam_t capture{};
    img_info info{};
    FaceInfoDebug_t debug{};
};

struct ModeRow {
    int mode;
    bool strategy;
    const char* detect;   // SDK detection entry journalled
    int skinCalls;        // body-detection process calls
    bool skinThread;      // on "SdProcessThread"
};

TEST_F(FaceEngine, EveryMaskRunsItsStagesAndJoinsItsThreads) {
    const ModeRow rows[] = {
        {1, true, "cv_face_detect: setting", 0, false},   {3, true, "cv_face_detect: setting", 0, false},
        {7, true, "cv_face_detect: setting", 1, false},   {18, true, "cv_face_detect_ex: setting", 0, false},
        {22, true, "cv_face_detect_ex: setting", 1, false}, {26, true, "cv_face_detect_ex: setting", 1, true},
        {0, false, nullptr, 0, false},              {2, false, nullptr, 0, false},
        {11, false, nullptr, 0, false},
    };
    bind(2);
    for (const ModeRow& r : rows) {
        SCOPED_TRACE(r.mode);
        standin_journal_clear(kSdk);
        standin_journal_clear(kSkin);
        {
            auto f = factory(r.mode);
            ASSERT_EQ(f->strategy() != nullptr, r.strategy);
            run(*f);
            if (!r.strategy) {
                EXPECT_EQ(f->getFaceNum(), 0);
                EXPECT_EQ(f->getFfdResult(), nullptr);
                continue;
            }
            ASSERT_EQ(f->getFaceNum(), 2);
            EXPECT_EQ(f->getFfdResult()[1].left, 196);
            const int32_t* attr = f->getAttrResult();
            EXPECT_EQ(attr[(r.mode & 2) ? kAttrSkinLuma : 0], (r.mode & 2) ? kMarker : 0);
            EXPECT_EQ(attr[kFaceAttrSlots + kAttrAge], (r.mode & 2) ? 25 : 0);
            EXPECT_EQ(f->getExifData()->faceNum, 2);
            const SkinMaskData* mask = f->getSkinMask();
            EXPECT_EQ(mask->Y[479 * 640], r.skinCalls ? 2 : 0);
            EXPECT_EQ(mask->Y[(60 * 480 / 240) * 640 + 40 * 640 / 320], r.skinCalls ? 1 : 0);
        }
        const auto sdk = journal(kSdk);
        EXPECT_EQ(countContaining(sdk, r.detect), 1);
        EXPECT_EQ(countContaining(sdk, "cv_face_create_detector: config 1028, model null, thread StSnapShotFaceD"), 1);
        EXPECT_EQ(countContaining(sdk, "thread StSnapShotFaceA"), (r.mode & 2) ? 1 : 0);
        EXPECT_EQ(countContaining(sdk, "cv_face_destroy_detector("), 1);
        const auto skin = journal(kSkin);
        EXPECT_EQ(countContaining(skin, "thread SdInitThread"), (r.mode & 12) ? 1 : 0);
        EXPECT_EQ(countContaining(skin, "processImage: input"), r.skinCalls);
        EXPECT_EQ(countContaining(skin, "thread SdProcessThread"), r.skinThread ? 1 : 0);
        EXPECT_EQ(countContaining(skin, "releaseHandle("), (r.mode & 12) ? 1 : 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, 0u);
}

// The lines of a factory's life: its objects in the order they are built, the init threads, one
// capture with two faces and the release; the clock stands still, so every time is 0 ms.
TEST_F(FaceEngine, EveryStrategyLogsItsObjectsAndStages) {
    bind(2);
    android::setPresentTimeClock([] { return int64_t{4000}; });
    for (int mode : {3, 7, 18, 22, 26}) {
        SCOPED_TRACE(mode);
        LogCapture log;
        auto f = factory(mode);
        const FaceInfoStratery* s = f->strategy();
        ASSERT_NE(s, nullptr);
        std::vector<std::string> built = {"mFaceInfo:" + pointerText(s->mFaceInfo)};
        if (mode & 16)
            built.push_back("mFaceInfoDecratorFFDNew:" + pointerText(s->mFaceInfoDecratorFFDNew));
        else
            built.push_back("mFaceInfoDecratorFFD:" + pointerText(s->mFaceInfoDecratorFFD));
        if (mode & 8) built.push_back("mFaceInfoDecratorSd_parallel:" + pointerText(s->mFaceInfoDecratorSd_parallel));
        built.push_back("mFaceInfoDecratorAttr:" + pointerText(s->mFaceInfoDecratorAttr));
        if (mode == 7 || mode == 22) built.push_back("mFaceInfoDecratorSd:" + pointerText(s->mFaceInfoDecratorSd));
        std::vector<Said> lines = objectLines(log);
        std::vector<std::string> creations;
        for (const Said& l : lines)
            if (l.priority == ANDROID_LOG_ERROR && l.text.rfind("mFaceInfo", 0) == 0) creations.push_back(l.text);
        EXPECT_EQ(creations, built);
        run(*f);
        ASSERT_EQ(f->getFaceNum(), 2);
        const std::string attr = pointerText(f->getAttrResult());
        f.reset();
        for (Said& l : objectLines(log)) lines.push_back(std::move(l));
        const size_t skin = (mode & 12) ? 1 : 0;
        const size_t newer = (mode & 16) ? 1 : 0;
        const std::pair<Said, size_t> expected[] = {
            {{ANDROID_LOG_DEBUG, "mModelPath:/odm/etc/camera/gasryuv_1.2_wp.model"}, 1},
            {{ANDROID_LOG_ERROR, "skin detect init time = 0 ms"}, skin},
            {{ANDROID_LOG_DEBUG, "mUseHybridrawSkinMask 0"}, skin},
            {{ANDROID_LOG_ERROR, "faceInfo->mFfdResultSize = 185640"}, newer},
            {{ANDROID_LOG_DEBUG, "Face Detect process time = 0 ms"}, 1},
            {{ANDROID_LOG_ERROR, "faceInfo->mARttrResultSize = 3840"}, 1},
            {{ANDROID_LOG_DEBUG, "faceAttrResult:" + attr}, 1},
            {{ANDROID_LOG_DEBUG, "Attribute detect process time = 0 ms"}, 1},
            {{ANDROID_LOG_DEBUG, "skin detect process time = 0 ms"}, skin},
        };
        for (const auto& e : expected) EXPECT_EQ(countSaid(lines, e.first), e.second) << e.first.text;
    }
    // No library: neither detector is made, and each stage says so when it runs.
    android::faceInfoUnLoadlib();
    LogCapture log;
    auto f = factory(3);
    ASSERT_NE(f->strategy(), nullptr);
    run(*f);
    EXPECT_EQ(f->getFaceNum(), 0);
    f.reset();
    android::setPresentTimeClock(nullptr);
    const std::vector<Said> lines = objectLines(log);
    for (const char* text : {"failed to init VERID_face_create_detector!!!, 65282, (nil)\n",
                             "failed to init VERID_face_create_attribute_detector!!!, -1, (nil)\n",
                             "failed to run VERID_face_detect !!!\n", "attr_handle create failed!!!"})
        EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, text}), 1u) << text;
}

// A thread entry given no handle, and an init given no record, say so and do nothing.
TEST_F(FaceEngine, EntriesRefuseANullHandleOrRecord) {
    LogCapture log;
    // On a thread of their own: the entries name the thread they run on.
    std::thread([] {
        FaceDetectHandle::initFdHandleThreadCallBack(nullptr);
        FaceAttrHandle::initAttrHandleThreadCallBack(nullptr);
        SkinDetectHandle::initSdHandleThreadCallBack(nullptr);
        SkinDetectHandle::processSdHandleThreadCallBack(nullptr);
        FaceDetectHandleV1::initFdHandleThreadCallBack(nullptr);
        SkinDetectHandleV1::initSdHandleThreadCallBack(nullptr);
        SkinDetectHandleV1::processSdHandleThreadCallBack(nullptr);
    }).join();
    FaceHandleInfo_t info{};
    info.debugLevel = 4;
    SkinDetectHandle skin(&info);
    EXPECT_EQ(skin.initFaceHandleThread(nullptr), -1);
    faceinfov1::FaceHandleInfo_t infoV1{};
    infoV1.logLevel = 4;
    FaceDetectHandleV1 detectV1(&infoV1);
    EXPECT_EQ(detectV1.initFaceHandleThread(nullptr), -1);
    SkinDetectHandleV1 skinV1(&infoV1);
    EXPECT_EQ(skinV1.initFaceHandleThread(nullptr), -1);
    EXPECT_FALSE(FaceDetectHandleV1(nullptr).valid());
    EXPECT_FALSE(SkinDetectHandleV1(nullptr).valid());
    const std::vector<Said> lines = objectLines(log);
    for (const char* text : {"faceHandleInfo is NULL, FaceDetectHandleV1 create failed!!!",
                             "faceHandleInfo is NULL, SkinDetectHandleV1 create failed!!!"})
        EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, text}), 1u) << text;
    EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, "face detect handle is null, data:" + pointerText(nullptr)}), 7u);
    EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, "faceHandleInfo is NULL!"}), 2u);
    EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, "faceHandleInfo handle is null"}), 1u);
    // The entries' level follows the face-detect handle built last, and is 3 again once it is gone.
    FaceHandleInfo_t quiet{};
    quiet.debugLevel = 1;
    faceinfov1::FaceHandleInfo_t quietV1{};
    quietV1.logLevel = 1;
    {
        FaceDetectHandle detector(&quiet);
        FaceDetectHandleV1 detectorV1(&quietV1);
        EXPECT_EQ(faceHandleCallbackLevel(), 1);
        EXPECT_EQ(faceInfoLogLevelV1(), 1);
    }
    EXPECT_EQ(faceHandleCallbackLevel(), 3);
    EXPECT_EQ(faceInfoLogLevelV1(), 3);
}

// A handle whose thread cannot be created says so, once, at error level; one whose thread starts
// says nothing of it.
TEST_F(FaceEngine, AThreadThatCannotStartIsLogged) {
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    FaceHandleInfo_t info{};
    info.debugLevel = 4;
    FaceInfoParam_t param{};
    param.debugLevel = 4;
    TzFaceInfo face(&param);
    faceinfov1::FaceHandleInfo_t infoV1{};
    infoV1.logLevel = 4;
    faceinfov1::FaceInfoParam_t paramV1{};
    paramV1.debugLevel = 4;
    TzFaceInfoV1 faceV1(&paramV1);
    ASSERT_NE(face.mFfdResultWithFaceNum, nullptr);
    ASSERT_NE(faceV1.mFfdResultWithFaceNum, nullptr);
    // The second generation's starts also give the status up (-1 when refused). A thread that
    // started is joined, and what it registered released, before its handle goes.
    struct Row {
        const char* text;
        bool status;
        std::function<int()> run;
    };
    const auto ended = [](auto& handle, int status) {
        handle.destroyHandle();
        return status;
    };
    const std::vector<Row> rows = {
        {"St fd init thread create failed!!!", false,
         [&] { FaceDetectHandle h(&info); return ended(h, h.initHandle()); }},
        {"St attr init thread create failed!!!", false,
         [&] { FaceAttrHandle h(&info); return ended(h, h.initHandle()); }},
        {"skin detect init thread create failed!!!", false,
         [&] { SkinDetectHandle h(&info); return ended(h, h.initHandle()); }},
        {"skin detect process thread create failed!!!", false,
         [&] { SkinDetectHandle h(&info); return ended(h, h.detect_parallel(&face)); }},
        {"St fd init thread create failed!!!", true,
         [&] { FaceDetectHandleV1 h(&infoV1); return ended(h, h.initHandle()); }},
        {"skin detect init thread create failed!!!", true,
         [&] { SkinDetectHandleV1 h(&infoV1); return ended(h, h.initHandle()); }},
        {"skin detect process thread create failed!!!", true,
         [&] { SkinDetectHandleV1 h(&infoV1); return ended(h, h.detectParallel(&faceV1)); }},
    };
    for (const Row& r : rows) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(refused ? "refused" : "started");
            LogCapture log;
            if (refused) threadfault::refuseFrom(0);
            const int status = r.run();
            threadfault::clear();
            if (r.status) EXPECT_EQ(status, refused ? -1 : 0) << r.text;
            EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_ERROR, r.text}), refused ? 1u : 0u) << r.text;
        }
    }
    // A skin thread that started ends its start with the exit line.
    LogCapture started;
    SkinDetectHandleV1 h(&infoV1);
    EXPECT_EQ(h.detectParallel(&faceV1), 0);
    h.destroyHandle();
    const std::vector<Said> lines = objectLines(started);
    EXPECT_EQ(countSaid(lines, {ANDROID_LOG_DEBUG, "E"}), 1u);
    EXPECT_EQ(countSaid(lines, {ANDROID_LOG_DEBUG, "X"}), 1u);
}

TEST_F(FaceEngine, HybridMaskAndNoFaceSkipTheSerialSkinStage) {
    bind(2);
    for (int mode : {7, 22, 26}) {
        SCOPED_TRACE(mode);
        standin_journal_clear(kSkin);
        auto f = factory(mode);
        f->setSkinMaskFlag(true);
        run(*f);
        EXPECT_EQ(f->getFaceNum(), 2);
        EXPECT_EQ(countContaining(journal(kSkin), "processImage: input"), 0);
        EXPECT_EQ(f->getSkinMask()->Y[479 * 640], 0);
    }
    Frame empty(320, 240);
    std::swap(frame, empty);
    for (int mode : {7, 22, 26}) {
        SCOPED_TRACE(mode);
        standin_journal_clear(kSkin);
        auto f = factory(mode);
        run(*f);
        EXPECT_EQ(f->getFaceNum(), 0);
        EXPECT_EQ(f->getAttrResult()[kAttrAge], 0);
        EXPECT_EQ(countContaining(journal(kSkin), "processImage: input"), mode == 26 ? 1 : 0);
    }
}

TEST_F(FaceEngine, NewDetectorModesPreviewFacesAndGroupPhoto) {
    bind(2);
    preFaces[0].rect[0] = 21;
    struct Row {
        int32_t debugMode;
        int32_t mode;
    };
    const Row modes[] = {{-1, 1}, {3, 1}, {100, 1}, {0, 0}, {1, 1}, {2, 2}};
    auto f = factory(18);
    // The line as the detector logs it, after its "[function][line]" head.
    char text[128];
    std::snprintf(text, sizeof text, "]: mPreFaceNum: 1, mPreFaceArray:%p \n", static_cast<void*>(preFaces));
    const std::string preLine(text);
    auto isPreLine = [&preLine](const LogLine& l) {
        return l.text.size() > preLine.size() &&
               l.text.compare(l.text.size() - preLine.size(), preLine.size(), preLine) == 0;
    };
    for (const Row& m : modes) {
        standin_journal_clear(kSdk);
        LogCapture log;
        run(*f, m.debugMode);
        const auto lines = log.take();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isPreLine), 1);
        const auto sdk = journal(kSdk);
        EXPECT_EQ(countContaining(sdk, "cv_face_detect_ex_set_mode(ptr, " + std::to_string(m.mode) + ")"), 1)
            << m.debugMode;
        EXPECT_EQ(countContaining(sdk, "setting 3, min face 12,"), 1);
        EXPECT_EQ(countContaining(sdk, "preview 1"), 1);
        EXPECT_EQ(countContaining(sdk, "preview face 0 [21, 0, 0, 0]"), 1);
        EXPECT_EQ(countContaining(sdk, "cv_face_detect_set_mainface_config: enabled 1, score 0.1, area 0.8, centre 0.1"),
                  1);
    }
    // Group photo: the group setting pair, no preview faces, the group detector configuration.
    standin_journal_clear(kSdk);
    auto g = factory(18, 1);
    run(*g);
    const auto sdk = journal(kSdk);
    EXPECT_EQ(countContaining(sdk, "cv_face_create_detector: config 1152"), 1);
    EXPECT_EQ(countContaining(sdk, "setting 30, min face 2,"), 1);
    EXPECT_EQ(countContaining(sdk, "preview 0"), 1);
}

// The rectangle and point overlay belongs to the attribute stage: a strategy without one leaves
// the frame as it came.
TEST_F(FaceEngine, OverlaysOnlyWithTheAttributeStage) {
    bind(2);
    const std::vector<uint8_t> pristine = frame.data;
    for (const auto& r : {std::pair<int, bool>{1, false}, {3, true}, {26, true}}) {
        SCOPED_TRACE(r.first);
        frame.data = pristine;
        auto f = factory(r.first);
        run(*f, -1, 1);
        ASSERT_EQ(f->getFaceNum(), 2);
        EXPECT_EQ(frame.data != pristine, r.second);
    }
}

TEST_F(FaceEngine, GalleryInitIsSynchronousAndEarlyDestructionJoins) {
    bind(0);
    standin_journal_clear(kSdk);
    {
        LogCapture log;
        auto f = factory(3, 0, 1);
        // The gallery detector is made on the calling thread, before the factory returns.
        EXPECT_EQ(countContaining(journal(kSdk), "cv_face_create_detector: config 1028, model null, thread faceinfo_thr"),
                  1);
        const std::vector<LogLine> all = log.take();
        const std::vector<Said> lines = objectLines(all);
        const FaceHandle* detector = f->strategy()->mFaceInfoDecratorFFD->handle();
        // The face stages ask for a confidence of 0.8, which the detector takes as its threshold.
        const std::string confidence = "faceInfoParamPtr = " + pointerText(detector->handleInfo()) +
                                       ", faceInfoParamPtr->fdConfidence = 0.800000, threshold = 0.800000";
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const LogLine& l) { return l.text == confidence; }), 1);
        EXPECT_EQ(countSaid(lines, {ANDROID_LOG_DEBUG, "initFdHandleThreadCallBack E, data = " + pointerText(detector)}),
                  1u);
        EXPECT_EQ(countSaid(lines, {ANDROID_LOG_DEBUG, "initFdHandleThreadCallBack X"}), 1u);
    }
    // A factory destroyed right after construction, while its slow init threads still run.
    root.writeControl(kSdk, R"({"sleep_ms": {"cv_face_create_detector": 80, "cv_face_create_attribute_detector": 80}})");
    root.writeControl(kSkin, R"({"sleep_ms": {"algoInitHandle": 80}})");
    standin_journal_clear(kSdk);
    LogCapture log;
    for (int mode : {3, 7}) factory(mode).reset();
    // The skin handle joins its init thread and says so.
    EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_INFO, "pthread_join finish"}), 1u);
    const auto sdk = journal(kSdk);
    EXPECT_EQ(countContaining(sdk, "cv_face_destroy_detector("), 2);
    EXPECT_EQ(countContaining(sdk, "cv_face_destroy_attribute_detector("), 2);
    EXPECT_EQ(standin_handle_count(kSdk), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, 0u);
}

TEST_F(FaceEngine, IncompleteBuffersGiveNoStrategy) {
    bind(0);
    // The second tracked block of the image object (the face records) cannot be had.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    auto f = factory(3);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(f->strategy(), nullptr);
    run(*f);
    EXPECT_EQ(f->getFaceNum(), 0);
    EXPECT_EQ(f->getFfdResult(), nullptr);
}

}  // namespace
