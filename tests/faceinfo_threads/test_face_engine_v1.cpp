// The generation-1 engine: the strategies of masks 3, 7 and 11 over the stand-in Vega and
// body-detection libraries, their threads, the order of their calls, their joins and what they
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "face_fixture.h"
#include "face_request.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v1/FaceInfoFactoryV1.h"
#include "faceinfo/v1/skindetect/SkinDetectV3.h"

using namespace facetest;

namespace {

constexpr const char* kVega = "libvega_common";
constexpr const char* kSkin = "libTZAlgoCamAIBeautyBodyDetection";

class FaceEngineV1 : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* m : {"Vega_Detect_CommonFace_BGR_PZ.model", "Vega_Track_FaceRect20cls_snap.model",
                              "Vega_Align_occlusion_snap.model", "Vega_Attribute_Face_RGB.model"})
            root.write(root.camera(m), "VEGA");
        root.write(root.camera("fb_model/beauty_body.bin"), "MODEL");
        root.fbDefault(0, 0, 0, 0);
        frame.face(20, 20, 100, 100);
        frame.face(200, 60, 280, 140);
        frame.fill(0, 200, 320, 240, kBody);
        {
            FaceRequest request;
            ASSERT_EQ(android::faceInfoLoadlibV1(request.get()), 0);
        }
        before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    }
    void TearDown() override {
        android::faceInfoUnLoadlibV1();
        android::skinDetectUnregisterV3();
    }

    std::unique_ptr<FaceInfoFactoryV1> factory(uint32_t mask) {
        faceinfov1::FaceInfoParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.faceInfoMode = mask;
        p.debugLevel = 4;
        return std::make_unique<FaceInfoFactoryV1>(&p);
    }

    // setFlag false: the strategy's own flag stays as it is.
    void run(FaceInfoFactoryV1& f, Frame& image, bool hybrid = false, bool setFlag = true) {
        capture = {};
        capture.width = image.width;
        capture.height = image.height;
        capture.stride = image.stride;
        capture.scanline = image.scanline;
        capture.preFaceArray = preFaces;
        capture.preGender = preGender;
        capture.detectIndependent = -1;
        info = {};
        info.pixelFormat = 3;
        info.planeY = image.luma();
        info.planeUV = image.chroma();
        info.pitchY = info.pitchUV = image.stride;
        info.width = image.width;
        info.height = image.height;
        info.stride = image.stride;
        info.scanline = image.scanline;
        info.orientationPtr = &orientation;
        if (setFlag) f.setSkinMaskFlag(hybrid);
        f.doProcess(&info, &capture, &debug);
    }

    // Sequence numbers of the first journal line of each library holding the text (0: none).
    static unsigned long long seqOf(const char* lib, const std::string& text) {
        std::vector<char> buf(4096);
        for (size_t i = 0;; ++i) {
            if (standin_journal_line(lib, i, buf.data(), buf.size()) < 0) return 0;
            if (std::string(buf.data()).find(text) != std::string::npos) return standin_journal_seq(lib, i);
        }
    }

    FaceRoot root;
    Frame frame{320, 240};
    int32_t orientation = 0;
    faceinfov1::vega_face_t preFaces[10] = {};
    int32_t preGender[10] = {};
    faceinfov1::FaceInfoParam_t capture{};
    faceinfov1::img_info info{};
    faceinfov1::FaceInfoDebug_t debug{};
    size_t before = 0;
};

// The lines of a factory's life: its objects in the order they are built, one capture with two
// faces and the release; the clock stands still, so every time is 0 ms.
TEST_F(FaceEngineV1, EveryStrategyLogsItsObjectsAndStages) {
    android::setPresentTimeClock([] { return int64_t{4000}; });
    for (uint32_t mask : {3u, 7u, 11u}) {
        SCOPED_TRACE(mask);
        LogCapture log;
        auto f = factory(mask);
        const FaceInfoStrateryV1* s = f->strategy();
        ASSERT_NE(s, nullptr);
        std::vector<std::string> built = {"mFaceInfo:" + pointerText(s->mFaceInfo),
                                          "mFaceInfoDecratorFDFA:" + pointerText(s->mFaceInfoDecratorFDFA)};
        if (mask == 7) built.push_back("mFaceInfoDecratorSd:" + pointerText(s->mFaceInfoDecratorSd));
        if (mask == 11) built.push_back("mFaceInfoDecratorSd_parallel:" + pointerText(s->mFaceInfoDecratorSd_parallel));
        std::vector<Said> lines = objectLines(log);
        std::vector<std::string> creations;
        for (const Said& l : lines)
            if (l.priority == ANDROID_LOG_ERROR && l.text.rfind("mFaceInfo", 0) == 0) creations.push_back(l.text);
        EXPECT_EQ(creations, built);
        const std::string fdfa = pointerText(s->mFaceInfoDecratorFDFA);
        // The hybrid-raw mask flag starts clear: skin detection runs.
        run(*f, frame, false, false);
        ASSERT_EQ(f->getFaceNum(), 2);
        // Each face's scale: the frame's size over the face's width and height.
        std::vector<std::string> scales;
        for (int i = 0; i < 2; ++i) {
            const FfdFace& r = f->getFfdResult()[i];
            scales.push_back("Face[" + std::to_string(i) + "]/[2] scale = [" +
                             std::to_string(frame.width / (r.right - r.left)) + " " +
                             std::to_string(frame.height / (r.bottom - r.top)) + "]");
        }
        f.reset();
        for (Said& l : objectLines(log)) lines.push_back(std::move(l));
        const size_t skin = mask != 3 ? 1 : 0;
        const std::pair<Said, size_t> expected[] = {
            {{ANDROID_LOG_DEBUG, "mFaceInfoDecratorFDFA process:" + fdfa}, mask == 3 ? 1u : 0u},
            {{ANDROID_LOG_DEBUG, "mUseHybridrawSkinMask 0"}, skin},
            {{ANDROID_LOG_DEBUG, "FFD version :vega_common 3.2.1"}, 1},
            {{ANDROID_LOG_DEBUG, "Face Detect process time = 0 ms"}, 1},
            {{ANDROID_LOG_ERROR, "skin detect init time = 0 ms"}, skin},
            {{ANDROID_LOG_DEBUG, "skin detect process time = 0 ms"}, skin},
        };
        for (const auto& e : expected) EXPECT_EQ(countSaid(lines, e.first), e.second) << e.first.text;
        for (const std::string& t : scales) EXPECT_EQ(countSaid(lines, {ANDROID_LOG_DEBUG, t}), 1u) << t;
    }
    // No library: the detector is not made, and the detection says so.
    android::faceInfoUnLoadlibV1();
    LogCapture log;
    auto f = factory(3);
    run(*f, frame);
    EXPECT_EQ(f->getFaceNum(), 0);
    f.reset();
    android::setPresentTimeClock(nullptr);
    const std::vector<Said> lines = objectLines(log);
    for (const char* text : {"failed to init VEGA_face_create_detector! ret: -10001, FaceDetectHandleV1: 0",
                             "failed to run VEGA_face_detect !!!"})
        EXPECT_EQ(countSaid(lines, {ANDROID_LOG_ERROR, text}), 1u) << text;
}

TEST_F(FaceEngineV1, MasksBuildTheirStrategiesOnly) {
    struct Row {
        uint32_t mask;
        bool strategy;
    } rows[] = {{3, true}, {7, true}, {11, true}, {0, false}, {1, false}, {2, false}, {18, false}, {26, false}};
    for (const Row& r : rows) {
        auto f = factory(r.mask);
        EXPECT_EQ(f->hasStrategy(), r.strategy) << r.mask;
        if (r.strategy) continue;
        run(*f, frame);
        EXPECT_EQ(f->getFaceNum(), 0);
        EXPECT_EQ(f->getFfdResult(), nullptr);
        EXPECT_EQ(f->getAttrResult(), nullptr);
        EXPECT_EQ(f->getSkinMask(), nullptr);
        EXPECT_EQ(f->getExifData(), nullptr);
        EXPECT_EQ(f->getFfdResultSize(), 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

struct OrderRow {
    uint32_t mask;
    bool hybrid;
    bool faces;
    bool skinRuns;
    bool skinFirst;  // skin process journalled before detection
};

class StrategyOrder : public FaceEngineV1, public ::testing::WithParamInterface<OrderRow> {};

TEST_P(StrategyOrder, ThreadsAndOrderOfTheCalls) {
    const OrderRow r = GetParam();
    auto f = factory(r.mask);
    ASSERT_TRUE(f->hasStrategy());
    Frame empty(320, 240);
    empty.fill(0, 200, 320, 240, kBody);
    Frame& image = r.faces ? frame : empty;
    // A slow detection: a skin thread started before it is journalled first.
    root.writeControl(kVega, R"({"sleep_ms": {"vega_common_detect": 200}})");
    standin_journal_clear(kVega);
    standin_journal_clear(kSkin);
    run(*f, image, r.hybrid);
    FaceInfoStrateryV1* s = f->strategy();
    // No thread that writes results runs when doProcess returns; a serial skin registration is
    // joined by the first skin detection (or destruction).
    EXPECT_FALSE(s->mFaceInfoDecratorFDFA->handle()->threadRunning());
    if (s->mFaceInfoDecratorSd_parallel != nullptr) EXPECT_FALSE(s->mFaceInfoDecratorSd_parallel->handle()->threadRunning());
    if (s->mFaceInfoDecratorSd != nullptr) EXPECT_EQ(s->mFaceInfoDecratorSd->handle()->threadRunning(), !r.skinRuns);
    EXPECT_EQ(f->getFaceNum(), r.faces ? 2 : 0);
    const unsigned long long detect = seqOf(kVega, "vega_common_detect: size 56");
    const unsigned long long skin = seqOf(kSkin, "processImage: input 320x240");
    ASSERT_NE(detect, 0u);
    EXPECT_EQ(skin != 0, r.skinRuns);
    if (skin != 0) {
        EXPECT_EQ(skin < detect, r.skinFirst);
        EXPECT_EQ(countContaining(journal(kSkin), "thread SdProcessThread"), r.mask == 11 ? 1 : 0);
        // The mask marks the faces (class 1) and the body (class 2).
        const SkinMaskData* mask = f->getSkinMask();
        EXPECT_EQ(mask->Y[100 * 640 + 100], r.faces ? 1 : 0);
        EXPECT_EQ(mask->Y[470 * 640 + 320], 2);
    }
    // A detection on the caller's thread.
    EXPECT_EQ(countContaining(journal(kVega), "vega_common_detect: size 56"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StrategyOrder,
    ::testing::Values(OrderRow{3, false, true, false, false}, OrderRow{3, true, true, false, false},
                      OrderRow{7, false, true, true, false}, OrderRow{7, true, true, false, false},
                      OrderRow{7, false, false, false, false}, OrderRow{11, false, true, true, true},
                      OrderRow{11, true, true, false, false}, OrderRow{11, false, false, true, true}));

TEST_F(FaceEngineV1, SerialSkinWithoutFacesPublishesNoStaleMask) {
    auto f = factory(7);
    run(*f, frame);
    const SkinMaskData* mask = f->getSkinMask();
    ASSERT_EQ(mask->Y[100 * 640 + 100], 1);
    Frame empty(320, 240);
    LogCapture log;
    run(*f, empty);
    EXPECT_EQ(f->getFaceNum(), 0);
    EXPECT_TRUE(std::all_of(mask->Y, mask->Y + 640 * 480, [](uint8_t v) { return v == 0; }));
    // The skipped detection says why, at information level.
    EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_INFO, "faceNum is 0, return"}), 1u);
}

TEST_F(FaceEngineV1, SlowSetUpIsJoinedByUseAndByDestruction) {
    root.writeControl(kVega, R"({"sleep_ms": {"vega_common_create_detector": 150}})");
    root.writeControl(kSkin, R"({"sleep_ms": {"algoInitHandleV2": 150}})");
    for (uint32_t mask : {3u, 7u, 11u}) {
        // Destroyed at once: the set-up threads are waited for, then everything is released.
        standin_journal_clear(kVega);
        LogCapture log;
        factory(mask).reset();
        EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_INFO, "pthread_join finish"}), mask != 3 ? 1u : 0u) << mask;
        EXPECT_EQ(countContaining(journal(kVega), "vega_common_destroy_detector("), 1) << mask;
        EXPECT_EQ(standin_handle_count(kVega), 0) << mask;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before) << mask;
    }
    // Mask 11 returns from its constructor with the detector made; the first use of 3 and 7 waits.
    for (uint32_t mask : {3u, 7u, 11u}) {
        standin_journal_clear(kVega);
        auto f = factory(mask);
        EXPECT_EQ(f->strategy()->mFaceInfoDecratorFDFA->handle()->threadRunning(), mask != 11) << mask;
        run(*f, frame);
        EXPECT_EQ(f->getFaceNum(), 2) << mask;
    }
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

// The face handle makes its detector once, on its init thread, and destroyHandle releases it; a
// second set-up with the detector in place makes none and says so with the result -1.
TEST_F(FaceEngineV1, FaceHandleMakesItsDetectorOnceAndReleasesIt) {
    faceinfov1::FaceHandleInfo_t info{nullptr, 4, 2, 0.8f, 0, 0};
    standin_journal_clear(kVega);
    FaceDetectHandleV1 handle(&info);
    EXPECT_EQ(handle.detectHandle(), 0u);
    ASSERT_EQ(handle.initHandle(), 0);
    EXPECT_TRUE(handle.joinThread());
    EXPECT_NE(handle.detectHandle(), 0u);
    LogCapture log;
    faceinfov1::FaceHandleInfo_t again = info;
    EXPECT_EQ(handle.initFaceHandleThread(&again), -1);
    EXPECT_EQ(countSaid(objectLines(log),
                        {ANDROID_LOG_ERROR, "failed to init VEGA_face_create_detector! ret: -1, FaceDetectHandleV1: 1"}),
              1u);
    EXPECT_EQ(countContaining(journal(kVega), "vega_common_create_detector("), 1);
    handle.destroyHandle();
    EXPECT_EQ(handle.detectHandle(), 0u);
    EXPECT_EQ(countContaining(journal(kVega), "vega_common_destroy_detector("), 1);
    EXPECT_EQ(standin_handle_count(kVega), 0);
}

TEST_F(FaceEngineV1, TwoRequestsWithDrawingInTheParallelStrategy) {
    auto f = factory(11);
    debug.drawRectFlag = 1;
    debug.drawAttrFlag = 1;
    for (int i = 0; i < 2; ++i) {
        Frame image = frame;
        LogCapture drawn;
        run(*f, image);
        EXPECT_EQ(f->getFaceNum(), 2);
        // One line before each face's outline.
        EXPECT_EQ(countSaid(objectLines(drawn), {ANDROID_LOG_ERROR, "drawRectFD  start!!!!"}), 2u);
        // The rectangle of face 0 is drawn in yellow's luma after the skin thread has ended.
        const FfdFace& face = f->getFfdResult()[0];
        EXPECT_EQ(image.luma()[(face.top & ~3) * image.stride + (face.left & ~3) + 2], 255);
    }
    // No face: nothing is drawn, neither texts nor outlines, and no face is logged.
    Frame empty(320, 240);
    const std::vector<uint8_t> untouched = empty.data;
    LogCapture log;
    run(*f, empty);
    EXPECT_EQ(f->getFaceNum(), 0);
    EXPECT_EQ(empty.data, untouched);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("Face[0]/[") != std::string::npos; }),
              0);
    EXPECT_GT(lines.size(), 0u);
    f.reset();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
}

TEST_F(FaceEngineV1, ExifAndTheRecordsTheCallerReads) {
    root.writeControl(kVega, R"({"attr0_age": 52, "attr0_gender": 0.8})");
    auto f = factory(3);
    run(*f, frame);
    ASSERT_EQ(f->getFaceNum(), 2);
    EXPECT_EQ(f->getFfdResultSize(), 185640);
    EXPECT_EQ(f->getAttrResultSize(), 3840);
    EXPECT_EQ(f->getExifDataSize(), 964);
    const FaceExifData* exif = f->getExifData();
    EXPECT_EQ(exif->faceNum, 2);
    EXPECT_EQ(exif->faces[0].age, 52);
    EXPECT_EQ(exif->faces[0].gender, 80);
    EXPECT_EQ(capture.detectIndependent, 0);
}

}  // namespace

namespace {

// A result buffer that cannot be made leaves no strategy: nothing detects into a missing buffer.
TEST_F(FaceEngineV1, FailedResultBuffersBuildNoStrategy) {
    for (int n = 1; n <= 6; ++n) {
        LogCapture log;
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        auto f = factory(11);
        DIZMemTrace::clearFaults();
        EXPECT_FALSE(f->hasStrategy()) << n;
        EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_ERROR, "mFaceInfo Create failed!!!"}), 1u) << n;
        run(*f, frame);
        EXPECT_EQ(f->getFaceNum(), 0) << n;
        EXPECT_EQ(f->getFfdResult(), nullptr) << n;
        f.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before) << n;
    }
}

}  // namespace

namespace {

// The skin handle refuses an image object it cannot run on, serially or on its thread: the line
// says why, the status is not success, no thread is started, the library is not asked and the
// mask keeps its content.
TEST_F(FaceEngineV1, SkinHandleRefusesAMissingObjectOrFaceCount) {
    faceinfov1::FaceInfoParam_t param{};
    param.debugLevel = 4;
    DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);  // the face-count record
    TzFaceInfoV1 noCount(&param);
    DIZMemTrace::clearFaults();
    ASSERT_EQ(noCount.mFfdResultWithFaceNum, nullptr);
    ASSERT_TRUE(noCount.mSkinMask != nullptr && noCount.mSkinMask->Y != nullptr);
    std::memset(noCount.mSkinMask->Y, 7, 640 * 480);
    faceinfov1::FaceHandleInfo_t handleInfo{"/odm/etc/camera/", 4, 0, 0.0f, 0, 0};
    SkinDetectHandleV1 handle(&handleInfo);
    ASSERT_EQ(handle.initHandle(), 0);
    handle.joinThread();
    struct Row {
        bool parallel;
        TzFaceInfoV1* f;
        const char* line;
    } rows[] = {{false, nullptr, "faceInfo is NULL!"},
                {false, &noCount, "mFfdResultWithFaceNum is NULL!"},
                {true, nullptr, "faceInfo is NULL!"},
                {true, &noCount, "mFfdResultWithFaceNum is NULL!"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.parallel ? "parallel: " : "serial: ") + r.line);
        standin_journal_clear(kSkin);
        LogCapture log;
        // A refusal is not reported as a run.
        EXPECT_NE(r.parallel ? handle.detectParallel(r.f) : handle.detect(r.f), 0);
        EXPECT_FALSE(handle.threadRunning());
        EXPECT_EQ(countSaid(objectLines(log), {ANDROID_LOG_ERROR, r.line}), 1u);
        EXPECT_EQ(countContaining(journal(kSkin), "processImage"), 0);
    }
    EXPECT_TRUE(std::all_of(noCount.mSkinMask->Y, noCount.mSkinMask->Y + 640 * 480, [](uint8_t v) { return v == 7; }));
    handle.destroyHandle();
}

}  // namespace
