// The preview eye enhance node: the faces of the frame's records reach the library in place, at
// most four; frames without landmarks or faces pass delivered; a failed initialisation is tried
// again; the wrapper goes at doUninit, or with a node released without it.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBase.h"
#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "MallocFault.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DirFiles.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "eyeenhance/DIZEyeEnhanceNode.h"

namespace {

using android::DIZEyeEnhanceNode;
using android::DIZFrameFate;
using android::FfdPreviewAppData;

constexpr const char* kEe = "lib_tavro_eye_enhance_pre";
constexpr const char* kEeSo = "lib_tavro_eye_enhance_pre.so";
constexpr uint8_t kGrey = 50;

uint8_t greyFrame(int, int) { return kGrey; }

// Landmark 0 of face f at (4 + 6 f, 4 + 2 f); every other landmark off the frame.
std::vector<int32_t> landmarks(int faces) {
    std::vector<int32_t> words(sizeof(FfdPreviewAppData) / 4, -50);
    auto* ffd = reinterpret_cast<FfdPreviewAppData*>(words.data());
    for (int f = 0; f < faces && f < FfdPreviewAppData::kSlots; ++f) {
        ffd->faces[f].x[0] = 4 + 6 * f;
        ffd->faces[f].y[0] = 4 + 2 * f;
    }
    ffd->pointCount = 296;
    return words;
}

class EyeEnhanceNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kEe);
    }
    void TearDown() override {
        stream.stop();
        root->restore(kEeSo);
        root->clearControls();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kEe), 0);
    }
    // faceNum < 0: no face record; ffdFaces < 0: no landmark record.
    std::unique_ptr<PreviewTestFrame> frame(int index, int faceNum, int ffdFaces, uint32_t stride = 0,
                                            uint32_t scanline = 0, uint32_t chromaStride = 0,
                                            uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 32, 16, stride, scanline);
        spec.chromaRowStride = chromaStride;  // 0: the luma stride
        f->addInput(spec, 0, greyFrame);
        // Room for both face records (37592 bytes).
        camera_metadata_t*& meta = f->data.inputImages[0].metadata;
        metas.emplace_back(allocate_camera_metadata(64, 65536), free_camera_metadata);
        meta = metas.back().get();
        if (faceNum >= 0) {
            std::vector<int32_t> info(sizeof(android::face_data_app_new_t) / 4, 0);
            info[1] = faceNum;
            f->setTag<int32_t>(0, "com.tavro.fb.face.info", info);
        }
        if (ffdFaces >= 0) f->setTag<int32_t>(0, "com.tavro.preview.ffd", landmarks(ffdFaces));
        return f;
    }
    DIZEyeEnhanceNode* start() {
        auto f = frame(0, -1, -1);
        return static_cast<DIZEyeEnhanceNode*>(stream.open("preview_eye_enhance", pipeline, &f->data));
    }
    static int lumaAt(PreviewTestFrame& f, int x, int y) {
        return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, uint32_t(y))[x];
    }
    static size_t journalCount(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : NodeTestRoot::journal(kEe)) n += line.find(text) != std::string::npos;
        return n;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    std::vector<std::unique_ptr<camera_metadata_t, void (*)(camera_metadata_t*)>> metas;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZEyeEnhanceNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(EyeEnhanceNode, FacesOfTheRecordsAreEnhancedInPlaceAtMostFour) {
    ASSERT_NE(start(), nullptr);
    // The wrapper's adapter is a block of the memory trace while the node lives (TearDown: none left).
    size_t adapters = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        adapters += a.file == "EyeEnhancePreview.cpp" && a.size == sizeof(android::DIZAlgoBase);
    EXPECT_EQ(adapters, 1u);
    struct Case {
        int faceNum;
        int ffdFaces;
        int processed;  // faces the library saw; 0: not called
        uint32_t stride;
        const char* geometry;  // stride, scanline, chroma offset (width x height), size (stride x scanline x 3/2)
        uint32_t scanline = 0, chromaStride = 0, format = DIZ_FMT_NV21;
    } const cases[] = {
        {2, 2, 2, 32, "stride 32 scanline 16 nv21 1 faces 2 chroma +512 size 768"},
        {5, 5, 4, 32, "stride 32 scanline 16 nv21 1 faces 4 chroma +512 size 768"},
        {0, 3, 0, 32, nullptr},
        {-1, 3, 0, 32, nullptr},
        {2, 2, 2, 48, "stride 48 scanline 16 nv21 1 faces 2 chroma +512 size 1152"},
        // Stride and scanline are plane 0's, whatever the chroma plane has; NV12 is not NV21.
        {2, 2, 2, 48, "stride 48 scanline 20 nv21 1 faces 2 chroma +512 size 1440", 20, 64},
        {1, 1, 1, 40, "stride 40 scanline 18 nv21 0 faces 1 chroma +512 size 1080", 18, 0, DIZ_FMT_YCBCR_420_888},
    };
    size_t inits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        standin_journal_clear(kEe);
        auto f = frame(1, c.faceNum, c.ffdFaces, c.stride, c.scanline, c.chromaStride, c.format);
        // The landmark list handed to the library (296 points of three words a face) is freed.
        mallocfault::watchSize(size_t(c.processed) * 296 * 3 * sizeof(int32_t));
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(mallocfault::liveWatched(), 0u);
        mallocfault::watchSize(0);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.deliveries, 1);
        for (int face = 0; face < 5; ++face) {
            const int x = 4 + 6 * face, y = 4 + 2 * face;
            const int lit = face < c.processed ? kGrey + 40 : kGrey;
            EXPECT_EQ(lumaAt(*f, x, y), lit) << face;
            EXPECT_EQ(lumaAt(*f, x + 1, y + 1), lit) << face;
            EXPECT_EQ(lumaAt(*f, x + 2, y), kGrey) << face;
        }
        if (c.geometry != nullptr)
            EXPECT_EQ(journalCount(std::string("process 32x16 ") + c.geometry +
                                   " model /odm/etc/camera/fb_model/ pfb /odm/etc/camera/pfb_bin/"),
                      1u);
        else
            EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_processImage("), 0u);
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 0x33u);
        inits += NodeTestRoot::countCalls(kEe, "eyetune_algoInitHandle(");
    }
    EXPECT_EQ(inits, 1u);
}

// The node's life and one frame, step by step.
TEST_F(EyeEnhanceNode, StepsOfTheNodeAndOfAFrame) {
    const std::vector<std::string> known = {
        "eyeenhance doInit E", "new EyeEnhancePreview", "eyeenhance doInit X", "eyeenhance doProcess E",
        "getInputMetadata E", "get face meta data fail", "getInputMetadata X", "EyeEnhancePreview::process E",
        "EyeEnhancePreview::process X", "eyeenhance doProcess X, ret: 0", "eyeenhance doUninit E",
        "EyeEnhancePreview::uninit E", "EyeEnhancePreview::uninit X", "eyeenhance doUninit X"};
    const auto steps = [&] {
        std::vector<std::string> out;
        for (const LogLine& l : log.take()) {
            const std::string t = NodeLogSwitch::message(l.text);
            if (std::find(known.begin(), known.end(), t) != known.end()) out.push_back(t);
        }
        return out;
    };
    log.take();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(steps(), (std::vector<std::string>{"eyeenhance doInit E", "new EyeEnhancePreview", "eyeenhance doInit X"}));
    // Without the platform face record, then with one of its 12072 bytes.
    for (bool platformFaces : {false, true}) {
        SCOPED_TRACE(platformFaces);
        auto f = frame(1, 2, 2);
        if (platformFaces) {
            const std::vector<uint8_t> record(12072, 0);
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", record.data(), record.size());
        }
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        std::vector<std::string> want = {"eyeenhance doProcess E", "getInputMetadata E", "get face meta data fail",
                                         "getInputMetadata X", "EyeEnhancePreview::process E",
                                         "EyeEnhancePreview::process X", "eyeenhance doProcess X, ret: 0"};
        if (platformFaces) want.erase(want.begin() + 2);
        EXPECT_EQ(steps(), want);
    }
    // A cancel answers 0, with a frame or without, and leaves the node's library as it was.
    auto c = frame(2, 2, 2);
    for (android::AlgoPreviewProcessData* data : {&c->data, static_cast<android::AlgoPreviewProcessData*>(nullptr)})
        EXPECT_EQ(stream.driver->cancel(data), 0);
    EXPECT_EQ(steps(), std::vector<std::string>{});
    EXPECT_TRUE(stream.node->hasWrapper());
    stream.stop();
    EXPECT_EQ(steps(), (std::vector<std::string>{"eyeenhance doUninit E", "EyeEnhancePreview::uninit E",
                                                 "EyeEnhancePreview::uninit X", "eyeenhance doUninit X"}));
}

TEST_F(EyeEnhanceNode, FacesWithoutAWholeLandmarkRecordFailDelivered) {
    ASSERT_NE(start(), nullptr);
    for (bool shortRecord : {false, true}) {
        SCOPED_TRACE(shortRecord);
        auto f = frame(1, 3, -1);
        if (shortRecord) f->setTag<int32_t>(0, "com.tavro.preview.ffd", std::vector<int32_t>(1000, 4));
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.deliveries, 1);
        const auto lines = log.take();
        for (const char* line : {"get preview ffd fail", "ffdResult is NULL!!!", "EyeEnhancePreview Process failed!"})
            EXPECT_EQ(NodeLogSwitch::count(lines, line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "eyeenhance doProcess X, ret: -1"), 1u);
        EXPECT_EQ(lumaAt(*f, 4, 4), kGrey);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_processImage("), 0u);
}

// A frame whose buffer cannot be locked is delivered untouched, without a library call.
TEST_F(EyeEnhanceNode, AFrameThatCannotBeLockedIsDeliveredUntouched) {
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, 1, 1);
    log.take();
    DizHostBuffers::failNthLock(1);
    const auto r = stream.driver->runFrame(&f->data);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.deliveries, 1);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "lock of frame 1 failed, not processed"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "eyeenhance doProcess X, ret: 0"), 1u);
    EXPECT_EQ(lumaAt(*f, 4, 4), kGrey);
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_processImage("), 0u);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
}

// No memory for the landmark array (one face: 296 points of three int32): the frame fails
// delivered and untouched.
TEST_F(EyeEnhanceNode, NoMemoryForTheLandmarksFailsTheFrame) {
    if (!mallocfault::available()) GTEST_SKIP() << "the sanitizer's runtime owns the allocator";
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, 1, 1);
    log.take();
    mallocfault::failNextOfSize(296 * 3 * sizeof(int32_t));
    const auto r = stream.driver->runFrame(&f->data);
    mallocfault::failNextOfSize(0);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.deliveries, 1);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "ffdPoints malloc failed!!!"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "EyeEnhancePreview Process failed!"), 1u);
    EXPECT_EQ(lumaAt(*f, 4, 4), kGrey);
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_processImage("), 0u);
}

TEST_F(EyeEnhanceNode, FailedInitialisationIsTriedAgainOnTheNextFrame) {
    root->writeControl(kEe, "{\"fail_init\": -6}");
    ASSERT_NE(start(), nullptr);
    auto first = frame(1, 1, 1);
    log.take();
    const auto r = stream.driver->runFrame(&first->data);
    EXPECT_EQ(r.deliveries, 1);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "initAlgo failed! ret = "), 1u);
    root->clearControls();
    for (int i = 2; i <= 3; ++i) {
        auto f = frame(i, 1, 1);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(lumaAt(*f, 4, 4), kGrey + 40);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_algoInitHandle("), 2u);
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs too
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_releaseHandle("), 1u);
}

TEST_F(EyeEnhanceNode, AFailedProcessIsLoggedWithItsStatus) {
    root->writeControl(kEe, "{\"status\": {\"eyetune_processImage\": -4}}");
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, 1, 1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.deliveries, 1);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "processImage failed! ret = -4"), 1u);
    root->clearControls();
    auto next = frame(2, 1, 1);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&next->data).status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "processImage failed!"), 0u);
}

// A node released without doUninit still lets its library go.
TEST_F(EyeEnhanceNode, ReleasedWithoutUninitClosesTheLibrary) {
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, 1, 1);
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    EXPECT_EQ(standin_handle_count(kEe), 1);
    stream.driver.reset();
    android::releaseAlgoNode(stream.node);
    stream.node = nullptr;
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_releaseHandle("), 1u);
    EXPECT_EQ(standin_handle_count(kEe), 0);
}

// A second doInit replaces the first wrapper: one library handle, none left after the uninit.
TEST_F(EyeEnhanceNode, ASecondInitReplacesTheFirstWrapper) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 1, 1);
    EXPECT_EQ(node->doInit(&f->data), 0);
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    EXPECT_EQ(lumaAt(*f, 4, 4), kGrey + 40);
    EXPECT_EQ(standin_handle_count(kEe), 1);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(standin_handle_count(kEe), 0);
}

// The wrapper's uninit forgets the library's initialisation: after a new init the next frame
// initialises the library again.
TEST_F(EyeEnhanceNode, AWrapperInitialisesTheLibraryAgainAfterItsUninit) {
    android::EyeEnhancePreview wrapper;
    std::vector<uint8_t> image(48 * 20 * 3 / 2, kGrey);
    std::vector<android::EyeTuneFaceSlot> faces(android::eyeTunePreviewParams::kMaxFaces);
    android::eyeTunePreviewParams params{32, 16, 48, 20, 1, 1, 1, faces.data()};
    EXPECT_EQ(wrapper.process(image.data(), &params), 0);
    EXPECT_TRUE(wrapper.isInited());
    wrapper.uninit();
    EXPECT_FALSE(wrapper.isInited());
    EXPECT_EQ(wrapper.init(), 0);
    EXPECT_EQ(wrapper.process(image.data(), &params), 0);
    EXPECT_TRUE(wrapper.isInited());
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_algoInitHandle("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_releaseHandle("), 1u);
}

// A wrapper whose library is missing: its init logs the adapter's status and answers -1.
TEST_F(EyeEnhanceNode, AWrapperInitWithoutItsLibraryFails) {
    root->removeLibrary(kEeSo);
    android::EyeEnhancePreview wrapper;
    EXPECT_EQ(linesAt(log.take(), "ERROR", "loadAlgoAPI failed! ret = 1"), 1u);
    EXPECT_EQ(wrapper.init(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "loadAlgoAPI failed! ret = 1"), 1u);
}

// The library's log level: the property while property reads are allowed, else 4.
TEST_F(EyeEnhanceNode, LibraryLogLevelFromItsProperty) {
    struct Case {
        bool properties;
        const char* level;  // "vendor.camera.EyeTunePreviw.loglevel" (null: unset)
        const char* call;
    } const cases[] = {
        {false, "2", "eyetune_setLogStatus(4)"},
        {true, nullptr, "eyetune_setLogStatus(4)"},
        {true, "2", "eyetune_setLogStatus(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.properties ? "properties " : "no properties ") + (c.level ? c.level : "-"));
        dizandroid::clearProperties();
        if (c.level != nullptr) dizandroid::setProperty("vendor.camera.EyeTunePreviw.loglevel", c.level);
        g_PropEnableFlag = c.properties;
        ASSERT_NE(start(), nullptr);
        standin_journal_clear(kEe);
        auto f = frame(1, 1, 1);
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kEe, "eyetune_setLogStatus("), 1u);
        EXPECT_EQ(journalCount(c.call), 1u);
        EXPECT_EQ(stream.stop(), 0);
        g_PropEnableFlag = false;
    }
}

// The dump switch: with property reads allowed, the property non-zero and a frame index divisible
// by 10, the processed frame is dumped twice, as input and as output, under the algorithm's name.
TEST_F(EyeEnhanceNode, DumpPropertyWritesTheTenthFrames) {
    struct Case {
        bool properties;
        const char* dump;
        int index;
        bool dumps;
    } const cases[] = {
        {true, "1", 10, true},
        {true, "1", 11, false},
        {true, "1", 5, false},
        {true, "0", 10, false},
        {true, nullptr, 30, false},  // unset: off
        {false, "1", 20, false},
    };
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "eedumpPre/");
    ::mkdir(dizfs::devicePath(android::DIZDump::getDumpPath()).c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
    const auto clean = [&folder] {
        for (const std::string& n : testutil::dirFiles(folder)) ::remove((folder + n).c_str());
    };
    clean();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        if (c.dump != nullptr) dizandroid::setProperty("vendor.camera.eyeenhance.dumpPre", c.dump);
        g_PropEnableFlag = c.properties;
        ASSERT_NE(start(), nullptr);
        auto f = frame(c.index, 1, 1, 48);  // padded rows
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        std::vector<std::string> dumps = testutil::dirFiles(folder);
        std::sort(dumps.begin(), dumps.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.rfind('_')) < b.substr(b.rfind('_'));
        });
        ASSERT_EQ(dumps.size(), c.dumps ? 2u : 0u);
        if (c.dumps) {
            // Width x height, then stride x scanline, then the frame index.
            const std::string name = "_EyeTunePreview_32x16_48x16_" + std::to_string(c.index);
            EXPECT_EQ(dumps[0].rfind("IMG", 0), 0u) << dumps[0];
            EXPECT_NE(dumps[0].find(name + "_in"), std::string::npos) << dumps[0];
            EXPECT_NE(dumps[1].find(name + "_out"), std::string::npos) << dumps[1];
        }
        clean();
        EXPECT_EQ(stream.stop(), 0);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    ::rmdir(folder.c_str());
}

// Init, a frame and the uninit run in their trace sections (the adapter's own ones inside them);
// init in its memory scope and the frame in its timing scope.
TEST_F(EyeEnhanceNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    log.take();
    {
        TraceCounters trace;
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(trace.sections(), "DIZ EyeEnhance doInit,)");
    }
    auto f = frame(1, 1, 1);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(trace.sections().rfind("DIZ eyeenhance doProcess,", 0), 0u) << trace.sections();
    }
    {
        TraceCounters trace;
        EXPECT_EQ(stream.stop(), 0);
        EXPECT_EQ(trace.sections().rfind("DIZ eyeenhance doUninit,", 0), 0u) << trace.sections();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "mem: eyeEnhanceNode "), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "time: eyeenhance::doProcess() "), 1u);
}

// The face records read by themselves: 0 with the landmark record, -1 without it or without
// memory for the face slots; a platform record of any size but 12072 bytes is logged and not used.
TEST_F(EyeEnhanceNode, FaceRecordsReadByThemselves) {
    DIZEyeEnhanceNode* node = start();
    ASSERT_NE(node, nullptr);
    const struct {
        int ffdFaces;        // < 0: no landmark record
        size_t platform;     // bytes of the platform record; 0: none
        int result;
        size_t sizeLines;    // "get face meta data fail"
        bool noSlots = false;  // the face slots cannot be allocated
    } cases[] = {{1, sizeof(PlatformFaceROIInfo), 0, 0}, {1, sizeof(PlatformFaceROIInfo) + 4, 0, 1}, {1, 0, 0, 1},
                 {-1, sizeof(PlatformFaceROIInfo), -1, 0}, {1, sizeof(PlatformFaceROIInfo), -1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(7, 2, c.ffdFaces);
        if (c.platform != 0) {
            std::vector<uint8_t> bytes(c.platform, 0);
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
        }
        android::eyeTunePreviewParams params{};
        log.take();
        if (c.noSlots) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
        EXPECT_EQ(node->getInputMetadata(&f->data, &params), c.result);
        DIZMemTrace::clearFaults();
        if (c.noSlots) {
            // Nothing handed back for the library to read.
            EXPECT_EQ(params.faces, nullptr);
            continue;
        }
        EXPECT_EQ(params.faceNum, 2);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "get face meta data fail"), c.sizeLines);
        if (params.faces != nullptr) {
            EXPECT_EQ(params.frameIndex, 7);
            DIZMemTrace::Native::free(params.faces, "DIZEyeEnhanceNode.cpp", __LINE__);
        }
    }
}

TEST_F(EyeEnhanceNode, NullRecords) {
    DIZEyeEnhanceNode* node = start();
    ASSERT_NE(node, nullptr);
    log.take();
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 2u);
    EXPECT_TRUE(node->hasWrapper());
}

}  // namespace
