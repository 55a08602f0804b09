// The video colour-retention node: init and release of its own library, the faces scaled to the
// input buffer with the focus point on the first, the enable decision, the debug outlines, a
// buffer the library cannot take, and each failure with what it leaves.
#include <dlfcn.h>

#include <algorithm>
#include <functional>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HostFaultCheck.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"
#include "videoaicolor/DIZVideoAIColorNode.h"
#include "TraceCounters.h"

namespace {

using android::DIZVideoAIColorNode;

constexpr const char* kVacName = "libarcsoft_singlecam_aicolor_video";
constexpr const char* kVacFile = "libarcsoft_singlecam_aicolor_video.so";
constexpr int kW = 64;
constexpr int kH = 48;

// A video frame: one NV21 input with its face record (fd space = the buffer unless given), one output.
struct VideoFrame : PreviewTestFrame {
    explicit VideoFrame(std::vector<std::array<uint32_t, 4>> faces, int count = -1, int fdW = kW, int fdH = kH,
                        uint32_t outFormat = DIZ_FMT_NV21)
        : PreviewTestFrame(1) {
        addInput(DIZ_FMT_NV21, kW, kH, 0, [](int x, int y) { return uint8_t(40 + x + y); }, kW + 16);  // padded rows
        addOutput(outFormat, kW, kH);
        ::PlatformFaceROIInfo info{};
        info.faceNum = uint32_t(count >= 0 ? count : int(faces.size()));
        for (size_t i = 0; i < faces.size() && i < 11; ++i) info.faces[i] = {faces[i][0], faces[i][1], faces[i][2], faces[i][3], {}};
        info.fdDimensionW = fdW;
        info.fdDimensionH = fdH;
        setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &info, sizeof(info));
    }
    std::vector<uint8_t> luma(bool output) {
        void* b = output ? data.outputImages[0].imageBuffer : data.inputImages[0].imageBuffer;
        std::vector<uint8_t> out;
        DizBufferPlanes p;
        if (camDizBufferLockPlanes(b, &p, 51, -1) != 0) return out;
        for (uint32_t y = 0; y < p.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(p.planes[0].data) + size_t(y) * p.planes[0].rowStride;
            out.insert(out.end(), row, row + p.width);
        }
        camDizBufferUnlock(b, nullptr);
        return out;
    }
};

class VideoAIColor : public RtbLogTest {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        root->restore(kVacFile);
        dizandroid::clearProperties();
        standin_journal_clear(kVacName);
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        for (DIZVideoAIColorNode* n : nodes) {
            android::AlgoPreviewProcessData empty;
            n->doUninit(&empty);
            android::releaseAlgoNode(n);
        }
        dizandroid::clearProperties();
        root->restore(kVacFile);
        EXPECT_EQ(standin_handle_count(kVacName), 0);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    DIZVideoAIColorNode* make() {
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_video_aicolor";
        info.pipeline = &pipeline;
        info.streamKind = 2;
        auto* n = static_cast<DIZVideoAIColorNode*>(DIZVideoAIColorNode::create(&info));
        nodes.push_back(n);
        return n;
    }
    std::vector<DIZVideoAIColorNode*> nodes;
};

TEST_F(VideoAIColor, RendersWithTheFirstFaceAsFocusPoint) {
    DIZVideoAIColorNode* node = make();
    VideoFrame frame({{10, 5, 20, 30}, {40, 10, 8, 8}});
    messages();
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_state, 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kVacName, "ARC_SCPLV_Init(ptr, 0)"), 1u);
    std::vector<std::string> lines = messages();
    for (const char* line : {"videoaicolorRegister E", "videoaicolorRegister X", "videoaicolor init rc = 0",
                             "video aicolor version:aicolor stand-in 1.0.0 "})
        EXPECT_TRUE(has(lines, line)) << line;
    ASSERT_TRUE(node->getEnable(&frame.data));
    ASSERT_TRUE(node->tryProcess(&frame.data));
    EXPECT_TRUE(has(messages(), "m_aicolorSign:1"));
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    // Both buffers were locked for the frame with usage 51.
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame.data.inputImages[0].imageBuffer), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame.data.outputImages[0].imageBuffer), 51u);
    EXPECT_EQ(journalOf(kVacName, "effect "), std::vector<std::string>{"effect 37 100 focus 20 20 ori 1 faces 2"});
    EXPECT_EQ(journalOf(kVacName, "face "), (std::vector<std::string>{"face 10 5 30 35", "face 40 10 48 18"}));
    EXPECT_EQ(frame.luma(true), frame.luma(false));
    // The faces in the 64 x 48 buffer (their space), as corners; the frame's time and result.
    lines = messages();
    for (const char* line : {"bufferPlanes.width[64] height:48 ", "face[0] faceAngles:1 left:10 top:5 right:30 bottom:35",
                             "face[1] faceAngles:1 left:40 top:10 right:48 bottom:18", "m_facenumber:2"})
        EXPECT_TRUE(has(lines, line)) << line;
    size_t timed = 0;
    const std::string tail = "ms,frame number:1 ret=0";
    for (const std::string& l : lines)
        timed += l.rfind("process time:", 0) == 0 && l.size() > tail.size() &&
                 l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    EXPECT_EQ(timed, 1u);
    // A cancel leaves the node as it is.
    EXPECT_EQ(node->doCancel(&frame.data), 0);
    EXPECT_TRUE(has(messages(), "aicolor docancel"));
    // The release runs the base's; a missing init frame is refused.
    const int uninits = android::DIZAlgoNode::baseUninits();
    messages();
    EXPECT_EQ(node->doUninit(&frame.data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    lines = messages();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "E");
    EXPECT_EQ(lines.back(), "ret:0 X");
    // Back to state 0: a frame is refused and the library is not asked.
    ASSERT_EQ(node->m_state, 0u);
    messages();
    EXPECT_EQ(node->doProcess(&frame.data), -1);
    EXPECT_TRUE(has(messages(), "input param is NULL"));
    EXPECT_EQ(journalOf(kVacName, "effect ").size(), 1u);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_TRUE(has(messages(), "input param is NULL"));
}

TEST_F(VideoAIColor, FaceCountsAndSpaces) {
    struct Case {
        const char* name;
        int count, fdW, fdH;
        uint32_t used;
    } const cases[] = {
        {"twelve faces", 12, kW, kH, 10},
        {"half-size face space", 1, kW / 2, kH / 2, 1},
        // No face space to scale from: no faces that frame.
        {"no face space", 1, 0, kH, 0},
    };
    DIZVideoAIColorNode* node = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<uint32_t, 4>> faces(11, std::array<uint32_t, 4>{2, 2, 4, 4});
        VideoFrame frame(faces, c.count, c.fdW, c.fdH);
        node->getInputMetaData(&frame.data);
        EXPECT_EQ(node->m_facenumber, c.used);
        EXPECT_EQ(node->m_param.faceCount, int32_t(c.used));
        if (c.used == 0) {
            EXPECT_EQ(node->m_param.focusX, -1);
            EXPECT_EQ(node->m_param.focusY, -1);
            EXPECT_EQ(node->m_param.faceOri, 2);
            EXPECT_EQ(node->m_param.faceRects, nullptr);
            EXPECT_EQ(node->m_param.faceOris, nullptr);
        }
    }
    EXPECT_EQ(node->m_faceRects[0][2], 12);  // half-size space: (2 + 4) x 2
    // A frame without a face record after one with faces: the record read is empty.
    VideoFrame faces({{2, 2, 4, 4}});
    node->getInputMetaData(&faces.data);
    ASSERT_EQ(node->m_facenumber, 1u);
    PreviewTestFrame noRecord(2);
    noRecord.addInput(DIZ_FMT_NV21, kW, kH, 0);
    ASSERT_NE(noRecord.data.inputImages[0].metadata, nullptr);
    messages();
    node->getInputMetaData(&noRecord.data);
    EXPECT_EQ(node->m_facenumber, 0u);
    const auto noRecordLines = messages();
    EXPECT_TRUE(has(noRecordLines, "com.tavro.PlatformFaceROIInfoDIZ is null"));
    // The reader logs its entry and its exit.
    ASSERT_FALSE(noRecordLines.empty());
    EXPECT_EQ(noRecordLines.front(), "E");
    EXPECT_EQ(noRecordLines.back(), "X");
    // An input entry without metadata: no faces.
    node->getInputMetaData(&faces.data);
    VideoFrame bare({{2, 2, 4, 4}});
    bare.data.inputImages[0].metadata = nullptr;
    messages();
    node->getInputMetaData(&bare.data);
    EXPECT_EQ(node->m_facenumber, 0u);
    EXPECT_TRUE(has(messages(), "getMetadataFaceInfo faceInfoNum null"));
    // A buffer without a descriptor: a 0 x 0 image, so every face corner scales to 0.
    VideoFrame undescribed({{10, 5, 20, 30}});
    void* buffer = undescribed.data.inputImages[0].imageBuffer;
    undescribed.data.inputImages[0].imageBuffer = nullptr;
    messages();
    {
        quorvel_test::ExpectHostFaults noDescriptor({.buffer = 1});
        node->getInputMetaData(&undescribed.data);
    }
    undescribed.data.inputImages[0].imageBuffer = buffer;
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "bufferPlanes.width[0] height:0 "));
    EXPECT_TRUE(has(lines, "face[0] faceAngles:1 left:0 top:0 right:0 bottom:0"));
    EXPECT_EQ(node->m_facenumber, 1u);
}

TEST_F(VideoAIColor, EnableDecision) {
    DIZVideoAIColorNode* node = make();
    struct Step {
        const char* value;
        bool processed;
        uint8_t changed;
    } const steps[] = {{"1", true, 1}, {"1", true, 0}, {"0", false, 1}, {"1", true, 1}};
    for (const Step& s : steps) {
        VideoFrame frame({});
        frame.setParam("video_aicolor_enable", s.value);
        EXPECT_EQ(node->tryProcess(&frame.data), s.processed) << s.value;
        EXPECT_EQ(node->m_enableChanged, s.changed) << s.value;
    }
    // A frame without the face record is not processed.
    android::AlgoPreviewProcessData bare;
    EXPECT_FALSE(node->getEnable(&bare));
}

// The debug properties replace the effect mode and the intensity handed to the library.
TEST_F(VideoAIColor, DebugPropertiesSetTheEffectModeAndIntensity) {
    struct Case {
        const char* mode;       // nullptr: unset
        const char* intensity;  // nullptr: unset
        const char* effect;
    } const cases[] = {
        {"12", "55", "effect 12 55 focus 20 20 ori 1 faces 2"},
        {"12", nullptr, "effect 12 100 focus 20 20 ori 1 faces 2"},
        {nullptr, "55", "effect 37 55 focus 20 20 ori 1 faces 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        if (c.mode != nullptr) dizandroid::setProperty("vendor.tavro.camera.videoaicolor.debug.effectmode", c.mode);
        if (c.intensity != nullptr) dizandroid::setProperty("vendor.tavro.camera.videoaicolor.debug.intensity", c.intensity);
        DIZVideoAIColorNode* node = make();
        VideoFrame frame({{10, 5, 20, 30}, {40, 10, 8, 8}});
        ASSERT_EQ(node->doInit(&frame.data), 0);
        standin_journal_clear(kVacName);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(journalOf(kVacName, "effect "), std::vector<std::string>{c.effect});
    }
    dizandroid::clearProperties();
}

// The load, a frame with its processing step, and the unload run in their trace sections.
TEST_F(VideoAIColor, LoadFrameAndUnloadRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    DIZVideoAIColorNode* node = make();
    VideoFrame frame({{10, 5, 20, 30}});
    {
        TraceCounters trace;
        ASSERT_EQ(node->doInit(&frame.data), 0);
        EXPECT_EQ(trace.sections().rfind("VideoAIColo:doLoadLibrary,", 0), 0u) << trace.sections();
    }
    {
        TraceCounters trace;
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(trace.sections(), "DIZ VideoAIColor doProcess,doVideoAIColorProcess,),)");
    }
    {
        TraceCounters trace;
        android::AlgoPreviewProcessData empty;
        node->doUninit(&empty);
        EXPECT_NE(trace.sections().find("VideoAIColo:doUnloadLibrary,)"), std::string::npos) << trace.sections();
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(VideoAIColor, DebugOutlinesAndAnUnsupportedOutput) {
    dizandroid::setProperty("vendor.tavro.camera.videoaicolor.debug", "1");
    DIZVideoAIColorNode* node = make();
    // Left 12, top 5, right 22, bottom 11: rows 5 and 11 from x 12 to 22, columns 12 and 22
    // from y 5 to 11, nothing else; a grey output (one plane) is drawn by its own row stride.
    bool initialised = false;
    for (uint32_t format : {uint32_t(DIZ_FMT_NV21), uint32_t(DIZ_FMT_Y8)}) {
        SCOPED_TRACE(format);
        VideoFrame frame({{12, 5, 10, 6}}, -1, kW, kH, format);
        if (!initialised) ASSERT_EQ(node->doInit(&frame.data), 0);
        initialised = true;
        if (format == DIZ_FMT_Y8) {
            DizBufferPlanes p;
            ASSERT_EQ(camDizBufferLockPlanes(frame.data.outputImages[0].imageBuffer, &p, 51, -1), 0);
            for (uint32_t y = 0; y < p.height; ++y)
                std::memset(static_cast<uint8_t*>(p.planes[0].data) + size_t(y) * p.planes[0].rowStride, 200, p.width);
            camDizBufferUnlock(frame.data.outputImages[0].imageBuffer, nullptr);
        }
        // The library takes no grey output from a colour input (-1); the outline is drawn anyway.
        EXPECT_EQ(node->doProcess(&frame.data), format == DIZ_FMT_NV21 ? 0 : -1);
        const auto out = frame.luma(true);
        std::vector<uint8_t> outline(out.size(), 0), want(out.size(), 0);
        for (size_t i = 0; i < out.size(); ++i) outline[i] = out[i] == 0;
        for (int x = 12; x <= 22; ++x) want[size_t(5) * kW + x] = want[size_t(11) * kW + x] = 1;
        for (int y = 5; y <= 11; ++y) want[size_t(y) * kW + 12] = want[size_t(y) * kW + 22] = 1;
        EXPECT_EQ(outline, want);
    }
    // A box past the right edge: only the pixels inside the plane are written, none of the
    // next rows' first pixels.
    VideoFrame edge({{uint32_t(kW) - 10, 10, 20, 10}});
    ASSERT_EQ(node->doProcess(&edge.data), 0);
    const auto clipped = edge.luma(true);
    int edgeRow10 = 0;
    for (int x = 0; x < kW; ++x) edgeRow10 += clipped[size_t(10) * kW + x] == 0;
    EXPECT_EQ(edgeRow10, 10);
    EXPECT_NE(clipped[size_t(11) * kW], 0);
    EXPECT_NE(clipped[size_t(21) * kW], 0);
    // A P010 output is not handed to the library: the input's luma stands.
    VideoFrame p010({{10, 10, 10, 10}}, -1, kW, kH, DIZ_FMT_P010);
    standin_journal_clear(kVacName);
    EXPECT_EQ(node->doProcess(&p010.data), -1);
    EXPECT_EQ(NodeTestRoot::countCalls(kVacName, "ARC_SCPLV_Process("), 0u);
    // The rows above the face's outline hold the input's bytes.
    const auto copied = p010.luma(true), input = p010.luma(false);
    ASSERT_EQ(copied.size(), input.size());
    EXPECT_TRUE(std::equal(copied.begin(), copied.begin() + 10 * kW, input.begin()));
    EXPECT_TRUE(has(messages(), "[ARC_TCF]: format is not supported!"));
}

// A node released without its uninit still releases the library's instance.
TEST_F(VideoAIColor, ANodeReleasedWithoutUninitReleasesItsInstance) {
    DIZVideoAIColorNode* node = make();
    nodes.pop_back();  // ended here, not by the fixture's uninit
    VideoFrame frame({{10, 5, 20, 30}});
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(standin_handle_count(kVacName), 1);
    android::releaseAlgoNode(node);
    EXPECT_EQ(NodeTestRoot::countCalls(kVacName, "ARC_SCPLV_Uninit("), 1u);
    EXPECT_EQ(standin_handle_count(kVacName), 0);
}

// The class's destroy does nothing and gives back what it is handed.
TEST(VideoAIColorStatics, DestroyReturnsItsArgument) {
    for (int value : {0, 1, -22, 7}) EXPECT_EQ(DIZVideoAIColorNode::destroy(value), value);
}

TEST_F(VideoAIColor, FailuresLeaveNoLibraryAndFramesRefused) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int rc;
        const char* line;
        const char* missing = nullptr;  // the entry the library lacks: the line ends with the loader's text
    };
    const Case cases[] = {
        {"no library", [] { NodeTestRoot::get().removeLibrary(kVacFile); }, -1,
         "dlopen /odm/lib64/libarcsoft_singlecam_aicolor_video.so failed!!! dlerror:"},
        {"no reset entry", [] { NodeTestRoot::get().useVariant("scaicolor-noreset", kVacFile); }, -1,
         "videoaicolorLoadLib dlsym ARC_SCPLV_Reset failed", "ARC_SCPLV_Reset"},
        {"init refused", [] { NodeTestRoot::get().writeControl(kVacName, R"({"fail_init": -6})"); }, -1,
         "algo init failed, m_algoHandle: (nil)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        DIZVideoAIColorNode* node = make();
        VideoFrame frame({{10, 10, 10, 10}});
        EXPECT_EQ(node->doInit(&frame.data), c.rc);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, "videoaicolor init rc = -1"));
        bool found = false;
        for (const std::string& l : lines) found = found || l.rfind(c.line, 0) == 0;
        EXPECT_TRUE(found);
        if (c.missing != nullptr) {
            void* lib = dizfs::dlopen("/odm/lib64/libarcsoft_singlecam_aicolor_video.so", RTLD_LAZY);
            ASSERT_NE(lib, nullptr);
            dlerror();
            EXPECT_EQ(::dlsym(lib, c.missing), nullptr);
            const char* loader = dlerror();
            ASSERT_NE(loader, nullptr);
            EXPECT_TRUE(has(lines, std::string(c.line) + " " + loader)) << loader;
            dizfs::dlclose(lib);
        }
        if (std::string(c.name) != "init refused") EXPECT_EQ(node->m_funcTable, nullptr);
        // The release asks no library release without an instance, answers 0 and leaves no table.
        messages();
        EXPECT_EQ(node->doUninit(&frame.data), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kVacName, "ARC_SCPLV_Uninit("), 0u);
        EXPECT_EQ(messages().back(), "ret:0 X");
        EXPECT_EQ(node->m_funcTable, nullptr);
        EXPECT_EQ(standin_handle_count(kVacName), 0);
        // Unloading again answers 0 with no table.
        EXPECT_EQ(node->doUnloadLibrary(), 0);
        EXPECT_EQ(node->doProcess(&frame.data), -1);
        EXPECT_TRUE(has(messages(), "input param is NULL"));
        root->restore(kVacFile);
        root->clearControls();
    }
}

// A release the library refuses is passed up, and the node forgets the instance all the same:
// a later init the library refuses is still seen as one without an instance.
TEST_F(VideoAIColor, ARefusedReleaseIsPassedUpAndTheInstanceForgotten) {
    DIZVideoAIColorNode* node = make();
    VideoFrame frame({{10, 5, 20, 30}});
    ASSERT_EQ(node->doInit(&frame.data), 0);
    root->writeControl(kVacName, R"({"status": {"ARC_SCPLV_Uninit": 5}})");
    messages();
    EXPECT_EQ(node->doUninit(&frame.data), 5);
    EXPECT_EQ(messages().back(), "ret:5 X");
    EXPECT_EQ(node->m_state, 0u);
    EXPECT_EQ(node->m_funcTable, nullptr);
    EXPECT_EQ(standin_handles_release(kVacName), 1);  // the instance the library kept
    root->writeControl(kVacName, R"({"fail_init": -6})");
    EXPECT_EQ(node->doInit(&frame.data), -1);
    EXPECT_TRUE(has(messages(), "algo init failed, m_algoHandle: (nil)"));
    root->clearControls();
    standin_journal_clear(kVacName);
    EXPECT_EQ(node->doUninit(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kVacName, "ARC_SCPLV_Uninit("), 0u);
}

}  // namespace

namespace {

// A box on the left edge: its column 0 is drawn too.
TEST_F(VideoAIColor, DebugOutlineOnTheLeftEdge) {
    dizandroid::setProperty("vendor.tavro.camera.videoaicolor.debug", "1");
    DIZVideoAIColorNode* node = make();
    VideoFrame frame({{0, 6, 8, 5}});
    ASSERT_EQ(node->doInit(&frame.data), 0);
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    const auto out = frame.luma(true);
    std::vector<uint8_t> outline(out.size(), 0), want(out.size(), 0);
    for (size_t i = 0; i < out.size(); ++i) outline[i] = out[i] == 0;
    for (int x = 0; x <= 8; ++x) want[size_t(6) * kW + x] = want[size_t(11) * kW + x] = 1;
    for (int y = 6; y <= 11; ++y) want[size_t(y) * kW] = want[size_t(y) * kW + 8] = 1;
    EXPECT_EQ(outline, want);
}

}  // namespace
