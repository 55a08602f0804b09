// The frame-rate conversion node: the library's image of a packed frame, library set-up, the
// queues while recording (ring, limits, markers, decimation), the motion check, and the
// conversion at video stop with its window of interpolated frames, its failure end and its
// buffer faults.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTunelo.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "ThreadFault.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "frc/APSFRCNode.h"
#include "frc/FrcNodeParams.h"
#include "NodeStream.h"

// The scheduling policy of the process, unreadable while the switch is on; another process's is
// never readable here.
std::atomic<bool> gPolicyUnreadable{false};

extern "C" int sched_getscheduler(pid_t pid) {
    if (gPolicyUnreadable || (pid != 0 && pid != getpid())) {
        errno = EPERM;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(pid_t)>(dlsym(RTLD_NEXT, "sched_getscheduler"));
    return real(pid);
}

namespace {

constexpr const char* kFrcLib = "libarcsoft_frc";
constexpr const char* kFrcSo = "libarcsoft_frc.so";
constexpr uint32_t kW = 16;
constexpr uint32_t kH = 8;

// Luma of packed frame j of record r (1-based), 8 frames a record: steps of 4 within 32 frames.
uint8_t frcLuma(int r, int j, int batch) { return uint8_t(100 + (((r - 1) * batch + j) % 32) * 4); }

struct FrcSetting {
    int fps = 240;  // 0: the record has no rate
    int batch = 8;
    int opened = 0;
    int accelerometerUse = 0;
    const char* accelerometer = "[0, 0, 9.8]";
    uint32_t format = DIZ_FMT_NV21;
    uint32_t chromaStride = 0;  // 0: the luma row stride
};

class FrcNode : public ::testing::Test {
protected:
    // Ring records at the default rate that hand the motion check the accelerometer's sample.
    static FrcSetting sensorRing(const char* accelerometer) {
        FrcSetting s;
        s.fps = 0;
        s.opened = 1;
        s.accelerometerUse = 1;
        s.accelerometer = accelerometer;
        return s;
    }
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kFrcLib);
        android::DizSurfaceBufScript::reset();
        android::DIZTunelo::clearCalls();
        android::APSFRCNode::setMotionCheckIntervalMs(60000);
    }
    void TearDown() override {
        stop();
        // The hint client goes with its node.
        for (const auto& call : android::DIZTunelo::calls())
            EXPECT_EQ(android::DIZTunelo::fromAddress(reinterpret_cast<intptr_t>(call.client)), nullptr);
        frames.clear();
        for (void* b : buffers) DIZMemTrace::HardwareBuff::release(b);
        buffers.clear();
        android::DizSurfaceBufScript::reset();
        android::APSFRCNode::setMotionCheckIntervalMs(30);
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        for (const std::string& n : testutil::dirFiles(dumpFolder())) ::remove((dumpFolder() + n).c_str());
        root->restore(kFrcSo);
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    void* buffer(int batch, uint32_t format = DIZ_FMT_NV21, uint32_t chromaStride = 0, uint32_t rowStride = kW + 16) {
        DizHostBufferSpec shape;
        shape.format = format;
        shape.width = kW;
        shape.height = kH;
        shape.rowStride = rowStride;  // padded rows
        shape.chromaRowStride = chromaStride;
        shape.batch = uint32_t(batch);
        void* b = DizHostBuffers::create(shape, __FILE__, __LINE__);
        buffers.push_back(b);
        return b;
    }
    // Record r: one buffer of `batch` frames in the first image vector and as input image.
    PreviewTestFrame& frame(int r, const FrcSetting& s = FrcSetting()) {
        auto f = std::make_unique<PreviewTestFrame>(r);
        void* b = buffer(s.batch, s.format, s.chromaStride);
        DizHostBufferLayout l;
        DizHostBuffers::layout(b, &l);
        for (int j = 0; j < s.batch; ++j) {
            uint8_t* base = DizHostBuffers::data(b) + size_t(j) * l.frameBytes;
            std::memset(base, frcLuma(r, j, s.batch), l.planes[0].rowStride * l.planes[0].scanline);
            std::memset(base + l.planes[1].offset, 128, l.planes[1].rowStride * l.planes[1].scanline);
        }
        image_info_t image;
        image.imageBuffer = b;
        image.detachedFormBQ = 1;
        f->data.extraImages.push_back(image);
        f->data.inputImages.push_back(image);
        f->data.identity = 1000 + r;
        f->data.carryWord = 500 + r;
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        if (s.fps != 0) f->setParam("intelligent_fps_range", std::to_string(s.fps));  // 0: left unset
        f->setParam("intelligent_opened", std::to_string(s.opened));
        f->setParam("accelerometer_use", std::to_string(s.accelerometerUse));
        f->setParam("accelerometer_data", s.accelerometer);
        f->setParam("intelligent_crop_region", "[1, 2, 15, 7]");  // left, top, right, bottom
        frames.push_back(std::move(f));
        return *frames.back();
    }
    int start() {
        PreviewTestFrame& f = frame(0);
        node = createNode("preview_video_frc", &pipeline, &f.data);
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return -1;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        return driver->startStream(&f.data);
    }
    android::APSFRCNode* frc() { return static_cast<android::APSFRCNode*>(node); }
    int run(PreviewTestFrame& f) { return driver->runFrame(&f.data).status; }
    // Records r0 .. r1 through the node; every status must be `want`.
    std::vector<PreviewTestFrame*> feed(int r0, int r1, const FrcSetting& s, int want) {
        std::vector<PreviewTestFrame*> out;
        for (int r = r0; r <= r1; ++r) {
            out.push_back(&frame(r, s));
            EXPECT_EQ(run(*out.back()), want) << "record " << r;
        }
        return out;
    }
    void stop() { stream.stop(); }
    // n encoder buffers for the conversion, in order.
    std::vector<void*> encoderBuffers(int n) {
        std::vector<void*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(buffer(1));
            android::DizSurfaceBufScript::push(out.back());
        }
        return out;
    }
    std::vector<android::DIZAlgoPipeline::HandBack> calls(const std::string& call) const {
        std::vector<android::DIZAlgoPipeline::HandBack> out;
        for (const auto& h : pipeline.handBacks())
            if (h.call == call) out.push_back(h);
        return out;
    }
    static std::string dumpFolder() { return dizfs::devicePath(android::DIZDump::getDumpPath()); }
    static uint8_t lumaAt(void* b) { return DizHostBuffers::planeRow(b, 0, kH / 2)[kW / 2]; }
    template <typename Pred>
    static bool waitFor(Pred pred) {
        for (int i = 0; i < 4000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
        return pred();
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZAlgoNode> stream;
    android::DIZAlgoNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    std::vector<void*> buffers;
    NodeLogSwitch logSwitch;
};

// The library's image of frame i of a packed buffer: frame 0 from the main planes, frame i from
// the view's further entries 4 i + p; an index the view has no entries for gives no planes, and
// entries past the plane count are left out.
TEST(FrcFrame, PlanesOfAPackedFrame) {
    DizBufferPlanes view;
    view.format = DIZ_FMT_NV21;
    view.width = 16;
    view.height = 8;
    view.planeCount = 2;
    view.params.push_back({"batch", "16"});  // the host's attributes
    std::vector<uint8_t> bytes(16 * 48 * 12);
    const auto place = [&bytes](DizBufferPlane& p, int frame, int plane) {
        p.data = bytes.data() + size_t(frame) * 48 * 12 + size_t(plane) * 32 * 8;
        p.rowStride = 32 + uint32_t(plane);
    };
    place(view.planes[0], 0, 0);
    place(view.planes[1], 0, 1);
    place(view.planes[2], 0, 2);  // past the plane count: a stale entry, not taken
    for (int i = 1; i < 16; ++i) {
        place(view.extraPlanes[4 * i], i, 0);
        place(view.extraPlanes[4 * i + 1], i, 1);
        place(view.extraPlanes[4 * i + 2], i, 2);
    }
    struct Case {
        int index;
        const DizBufferPlane* luma;  // nullptr: no planes
        const DizBufferPlane* chroma;
    } const cases[] = {
        {0, &view.planes[0], &view.planes[1]},
        {3, &view.extraPlanes[12], &view.extraPlanes[13]},
        {15, &view.extraPlanes[60], &view.extraPlanes[61]},
        {16, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        android::FrcOffscreen image;
        std::memset(&image, 0x5A, sizeof(image));
        android::APSFRCNode::createFrcFrame(view, &image, c.index);
        EXPECT_EQ(image.pixelFormat, 0x801u);
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 8);
        EXPECT_EQ(image.planes[0], c.luma != nullptr ? static_cast<uint8_t*>(c.luma->data) : nullptr);
        EXPECT_EQ(image.planes[1], c.chroma != nullptr ? static_cast<uint8_t*>(c.chroma->data) : nullptr);
        EXPECT_EQ(image.pitch[0], c.luma != nullptr ? 32 : 0);
        EXPECT_EQ(image.pitch[1], c.chroma != nullptr ? 33 : 0);
        EXPECT_EQ(image.planes[2], nullptr);
        EXPECT_EQ(image.pitch[2], 0);
    }
    view.format = 0x32315659;  // "YV12"
    android::FrcOffscreen yv12;
    android::APSFRCNode::createFrcFrame(view, &yv12, 0);
    EXPECT_EQ(yv12.pixelFormat, 0x605u);
    NodeLogSwitch logSwitch;
    LogCapture log;
    android::APSFRCNode::createFrcFrame(view, nullptr, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "inputFrame is NULL"), 1u);
}

TEST_F(FrcNode, LibrarySetUpAndItsFailures) {
    // A stream's own lines: the video node's start, the set-up's result, and the end.
    const auto streamLines = [](const std::vector<LogLine>& lines, int status) {
        EXPECT_EQ(linesAt(lines, "INFO", "APSFRCNode initialize video "), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "init result is " + std::to_string(status)), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Loadlibrary succeed"), status == 0 ? 1u : 0u);
        const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_FRC");
        // A load that bound every entry ends with its own line, just before the set-up's.
        const auto loaded = std::find(infos.begin(), infos.end(), "Loadlibrary succeed");
        EXPECT_EQ(loaded != infos.end() && loaded != infos.begin() && *(loaded - 1) == "X", status == 0);
        const std::vector<std::string> end = {"doUnit E", "DIZ FRC DeInit E", "dounloadlibrary E", "dounloadlibrary X",
                                              "DIZ FRC DeInit X", "doUnit X"};
        const auto at = std::find(infos.begin(), infos.end(), end[0]);
        ASSERT_LE(size_t(infos.end() - at), infos.size());
        EXPECT_EQ(std::vector<std::string>(at, infos.end()), end);
    };
    struct Case {
        const char* variant;  // nullptr: the full library; "" no library at all
        int status;
        const char* error;
    } const cases[] = {
        {nullptr, 0, "get com.tavro.diz.params.frc failed"},
        {"frc-noreset", -22, "loadlibrary: find AFRC_Reset error"},
        {"", -22, "LoadLibrary failed, rc = -22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant == nullptr ? "full" : c.variant);
        if (c.variant != nullptr && c.variant[0] != '\0') root->useVariant(c.variant, kFrcSo);
        if (c.variant != nullptr && c.variant[0] == '\0') root->removeLibrary(kFrcSo);
        LogCapture log;
        EXPECT_EQ(start(), c.status);
        EXPECT_EQ(frc()->actionLevel(), 0);
        EXPECT_EQ(node->getProcessQueueMaxLength(), 8);
        const int baseUninits = android::DIZAlgoNode::baseUninits();
        stop();
        EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
        const auto lines = log.take();
        const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_FRC");
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
        // The loader's own text follows the path when the library does not open.
        const std::string opening = "dlopen /odm/lib64/libarcsoft_frc.so failed! dlerror:";
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& m) { return m.rfind(opening, 0) == 0 && m.size() > opening.size(); }),
                  c.variant != nullptr && c.variant[0] == '\0' ? 1 : 0);
        streamLines(lines, c.status);
        root->restore(kFrcSo);
    }
    {
        // Another stream kind than video: the preview line.
        LogCapture log;
        PreviewTestFrame& f = frame(0);
        android::DIZNodeCreateInfo info;
        info.nodeName = "preview_video_frc";
        info.pipeline = &pipeline;
        info.processData = &f.data;
        info.streamKind = 1;
        android::APSFRCNode* preview = android::APSFRCNode::create(&info);
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isVideo());
        EXPECT_EQ(preview->doProcess(&frame(1).data), -1024) << "a preview stream's frame is taken";
        EXPECT_EQ(preview->frontSize(), 0u) << "and not queued";
        android::releaseAlgoNode(preview);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "APSFRCNode initialize preivew"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "APSFRCNode initialize video "), 0u);
        // The host's init decides whether the node is made.
        android::DIZAlgoNode::failNextInits(1);
        EXPECT_EQ(android::APSFRCNode::create(&info), nullptr);
    }
    DIZJsonParser::setJsonInts("com.tavro.diz.params.frc", {3, 7});
    LogCapture log;
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(frc()->actionLevel(), 3);
    // Lazily bound.
    EXPECT_GT(NodeTestRoot::countCalls(kFrcLib, "dlopen(mode=1)"), 0u);
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "dlopen(mode="), NodeTestRoot::countCalls(kFrcLib, "dlopen(mode=1)"));
    EXPECT_EQ(node->doInit(nullptr), -22);
    const auto lines = log.take();
    const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_FRC");
    EXPECT_NE(std::find(infos.begin(), infos.end(), "FRC version:ArcSoft FRC 1.0.0 BuildDate:2024-05-01"), infos.end());
    EXPECT_NE(std::find(infos.begin(), infos.end(), "count: 2, actionLevel = 3"), infos.end());
    EXPECT_EQ(NodeLogSwitch::messages(lines, "ERROR", "ALGO_FRC"), std::vector<std::string>{"input param is NULL"});
    // A null record is only logged: the uninit goes on and answers 0.
    EXPECT_EQ(node->doUninit(nullptr), 0);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_FRC"), std::vector<std::string>{"input param is NULL"});
    // A key without elements holds no level: the lookup failed.
    stop();
    DIZJsonParser::setJsonNoElements("com.tavro.diz.params.frc");
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(frc()->actionLevel(), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get com.tavro.diz.params.frc failed"), 1u);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.frc");
}

// Init runs in its memory scope with the library set-up and load in their trace sections; a frame
// in its timing scope; the uninit around the engine end and the unload in theirs.
TEST_F(FrcNode, InitFrameAndUninitRunInTheirScopes) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    LogCapture log;
    {
        TraceCounters trace;
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(trace.sections(), "DIZ FRC doInit,doLoadLibrary,),)");
    }
    PreviewTestFrame& f = frame(1);
    EXPECT_EQ(run(f), -1024);
    {
        TraceCounters trace;
        stop();
        EXPECT_EQ(trace.sections(), "DIZ FRC doUninit,FRC DeInit,doUnloadLibrary,),),)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "mem: frcNode "), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "time: APSFRCNode::doProcess "), 1u);
}

TEST_F(FrcNode, RecordsTheNodeCannotQueueAreRefusedOrPassedOn) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    struct Case {
        const char* what;
        void (*spoil)(android::AlgoPreviewProcessData&);
        const char* line;
    } const cases[] = {
        {"attached", [](android::AlgoPreviewProcessData& d) { d.inputImages[0].detachedFormBQ = 0; },
         "detachedFormBQ: 0, should not take owner ship"},
        {"no first image vector", [](android::AlgoPreviewProcessData& d) { d.extraImages.clear(); },
         "frame 7 lacks its image entries: passed on"},
        {"no input image", [](android::AlgoPreviewProcessData& d) { d.inputImages.clear(); },
         "frame 7 lacks its image entries: passed on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewTestFrame& f = frame(7);
        c.spoil(f.data);
        LogCapture log;
        EXPECT_EQ(run(f), 0);
        EXPECT_EQ(f.data.carryWord, 507) << "a record passed on keeps its carry";
        const auto lines = log.take();
        bool found = false;
        for (const LogLine& l : lines) found |= l.text.find(c.line) != std::string::npos;
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(frc()->frontSize(), 0u);
}

TEST_F(FrcNode, QueuesFillToTheirLimitsWithMarkersThenFramesPass) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;  // 8 frames a buffer, slow motion off
    s.fps = 0;     // no rate: 240
    feed(1, 33, s, -1024);
    EXPECT_EQ(frc()->frontLimit(), 33u);
    EXPECT_EQ(frc()->backLimit(), 33u);
    EXPECT_TRUE(calls("dataCallBack").empty());
    feed(34, 66, s, -1024);
    PreviewTestFrame& passing = frame(67, s);
    EXPECT_EQ(run(passing), 0);
    EXPECT_EQ(passing.data.carryWord, 567);
    const auto markers = calls("dataCallBack");
    ASSERT_EQ(markers.size(), 34u);
    for (size_t i = 0; i < markers.size(); ++i) {
        const bool last = i + 1 == markers.size();
        EXPECT_EQ(markers[i].queuedMarker, last ? 0 : 1) << i;
        EXPECT_EQ(markers[i].passedMarker, last ? 1 : 0) << i;
        EXPECT_EQ(markers[i].carryWord, int64_t(534 + i)) << i;
        EXPECT_EQ(markers[i].flag, 1);
    }
    EXPECT_EQ(frc()->frontSize(), 33u);
    EXPECT_EQ(frc()->backSize(), 33u);
    for (const auto& f : frames) EXPECT_FALSE(pipeline.wasDropped(&f->data));
    // Uninit empties both queues, one error line a record, and drops every queued record.
    LogCapture log;
    stop();
    const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_FRC");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "front buff Q is not empty"), 33);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "back buff Q is not empty"), 33);
    for (const auto& f : frames) {
        const int r = f->data.frameNumber;
        EXPECT_EQ(pipeline.wasDropped(&f->data), r >= 1 && r <= 66) << r;
    }
}

TEST_F(FrcNode, SingleFrameBuffersKeepOnlyEveryDivisorthFrameAfterTheWindow) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.fps = 60;  // divisor 2, front limit 90, back limit 60
    s.batch = 1;
    // A record of an earlier stream: uninit starts the frame counter over.
    EXPECT_EQ(run(frame(200, s)), -1024);
    android::AlgoPreviewProcessData empty;
    ASSERT_EQ(driver->stopStream(&empty), 0);
    ASSERT_EQ(driver->startStream(&frames.front()->data), 0);
    feed(1, 90, s, -1024);
    EXPECT_EQ(frc()->frontLimit(), 90u);
    EXPECT_EQ(frc()->backLimit(), 60u);
    const auto back = feed(91, 140, s, -1024);
    // The first 32 go into the back queue; after that only even frame counters (the counter
    // counts from 1 at record 1).
    for (size_t i = 0; i < back.size(); ++i) {
        const int r = 91 + int(i);
        EXPECT_EQ(pipeline.wasDropped(&back[i]->data), i >= 32 && r % 2 != 0) << r;
        if (pipeline.wasDropped(&back[i]->data)) EXPECT_EQ(back[i]->data.carryWord, 500 + r);
    }
    EXPECT_EQ(frc()->backSize(), 32u + 9u);
    feed(141, 178, s, -1024);
    ASSERT_EQ(frc()->backSize(), 60u);
    // At the stop, records before the window go out only where the front queue left behind
    // holds a multiple of the divisor: records 2 and 4, not 1 and 3.
    const std::vector<void*> encoder = encoderBuffers(2);
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(lumaAt(encoder[0]), frcLuma(2, 0, 1));
    EXPECT_EQ(lumaAt(encoder[1]), frcLuma(4, 0, 1));
    for (int r : {1, 3}) {
        EXPECT_TRUE(pipeline.wasDropped(&frames[size_t(r + 1)]->data)) << r;  // after records 0 and 200
        EXPECT_EQ(frames[size_t(r + 1)]->data.carryWord, 0) << r;
    }
}

// A new node's frame counter also starts at 0: record 1 counts 1, so the odd ones are dropped.
// An ended conversion starts it over: the next window counts the same way.
TEST_F(FrcNode, ANewNodeCountsItsFirstRecordAsOne) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.fps = 60;
    s.batch = 1;
    for (int base : {0, 1000}) {
        SCOPED_TRACE(base);
        feed(base + 1, base + 90, s, -1024);
        const auto back = feed(base + 91, base + 140, s, -1024);
        for (size_t i = 32; i < back.size(); ++i)
            EXPECT_EQ(pipeline.wasDropped(&back[i]->data), (91 + int(i)) % 2 != 0) << base + 91 + int(i);
        feed(base + 141, base + 178, s, -1024);
        encoderBuffers(400);
        EXPECT_EQ(node->doCancel(nullptr), 0);
        frc()->waitConversion();
        ASSERT_EQ(frc()->frontSize() + frc()->backSize(), 0u);
    }
}

// A failed stop starts the frame counter over too: the next window drops the odd records again.
TEST_F(FrcNode, AFailedStopStartsTheCountOver) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.fps = 60;
    s.batch = 1;
    feed(1, 5, s, -1024);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(linesAt(log.take(), "INFO", "doVideoStop error X"), 1u);
    feed(11, 100, s, -1024);  // record 11 counts 1
    const auto back = feed(101, 150, s, -1024);
    for (size_t i = 32; i < back.size(); ++i)
        EXPECT_EQ(pipeline.wasDropped(&back[i]->data), (91 + int(i)) % 2 != 0) << 101 + int(i);
    feed(151, 188, s, -1024);
    encoderBuffers(400);
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
}

TEST_F(FrcNode, TheRingDropsTheOldestButDelaysAReservedDetectFrame) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.opened = 1;
    PreviewTestFrame& first = frame(1, s);
    EXPECT_EQ(run(first), -1024);
    EXPECT_EQ(frc()->motionState(), 1u);
    // The motion check (waiting between passes) has not reserved it; the test does.
    first.setParam("intelligent_detected", "1");
    feed(2, 33, s, -1024);
    LogCapture log;
    PreviewTestFrame& f34 = frame(34, s);
    EXPECT_EQ(run(f34), -1024);
    const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_FRC");
    // A full front queue says so first, then how it leaves the reserved frame.
    const auto full = std::find(infos.begin(), infos.end(), "buffer circle");
    EXPECT_NE(full, infos.end());
    EXPECT_LT(full, std::find(infos.begin(), infos.end(), "buffer circle, delay to drop"));
    EXPECT_NE(std::find(infos.begin(), infos.end(), "buffer circle, delay to drop"), infos.end());
    EXPECT_FALSE(pipeline.wasDropped(&first.data));
    EXPECT_EQ(first.data.pParamsHolder->getValue("intelligent_delay_drop"), "1");
    PreviewTestFrame& f35 = frame(35, s);
    EXPECT_EQ(run(f35), -1024);
    const auto infos35 = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_FRC");
    EXPECT_EQ(std::count(infos35.begin(), infos35.end(), "buffer circle"), 1);
    EXPECT_EQ(std::count(infos35.begin(), infos35.end(), "buffer circle, delay to drop"), 0);
    EXPECT_TRUE(pipeline.wasDropped(&frames[2]->data)) << "record 2, the oldest, leaves";
    EXPECT_EQ(frames[2]->data.carryWord, 535);
    EXPECT_EQ(frc()->frontSize(), 33u);
    // Stopping the motion check releases the reserved frame: dropped then, carry cleared.
    LogCapture stopLog;
    stop();
    EXPECT_TRUE(pipeline.wasDropped(&first.data));
    EXPECT_EQ(first.data.carryWord, 0);
    EXPECT_EQ(first.data.pParamsHolder->getValue("intelligent_delay_drop"), "0");
    const auto stopInfos = NodeLogSwitch::messages(stopLog.take(), "INFO", "ALGO_FRC");
    EXPECT_NE(std::find(stopInfos.begin(), stopInfos.end(), "delay to drop"), stopInfos.end());
}

// Uninit stops the motion check and clears its stop request: the next stream's ring records
// start a new one.
TEST_F(FrcNode, UninitEndsTheMotionCheckAndTheNextStreamRingsAgain) {
    ASSERT_EQ(start(), 0);
    FrcSetting ring;
    ring.opened = 1;
    EXPECT_EQ(run(frame(1, ring)), -1024);
    ASSERT_EQ(frc()->motionState(), 1u);
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(driver->stopStream(&empty), 0);
    EXPECT_FALSE(frc()->movingObject());
    EXPECT_EQ(frc()->motionState(), 2u);
    ASSERT_EQ(driver->startStream(&frames.front()->data), 0);
    EXPECT_EQ(run(frame(2, ring)), -1024);
    EXPECT_EQ(frc()->motionState(), 1u) << "the first ring record starts the motion check";
    EXPECT_EQ(frc()->frontSize(), 1u);
}

// Records kept while slow motion was off leave the front queue non-empty: the first ring record
// still starts the motion check, which examines it.
TEST_F(FrcNode, TheFirstRingRecordAfterPlainOnesStartsTheMotionCheck) {
    android::APSFRCNode::setMotionCheckIntervalMs(1);
    ASSERT_EQ(start(), 0);
    feed(1, 2, FrcSetting(), -1024);
    FrcSetting ring;
    ring.opened = 1;
    PreviewTestFrame& f = frame(3, ring);
    EXPECT_EQ(run(f), -1024);
    EXPECT_EQ(frc()->frontSize(), 3u);
    EXPECT_TRUE(waitFor([&f] { return f.data.pParamsHolder->getValue("intelligent_detected") == "0"; }));
    // The stop's conversion stops the motion check for good.
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(frc()->motionState(), 2u);
}

TEST_F(FrcNode, TheMotionCheckFollowsTheSensorAndFindsTheMovingSquare) {
    struct Case {
        const char* what;
        int accelerometerUse;
        const char* accelerometer;
        bool moves;
        const char* sensorLine;  // nullptr: the sensor is not asked
        const char* control = nullptr;
        const char* statusLine = nullptr;  // the sensor status's line, when asked
        const char* sensorDelay = nullptr;  // the delay property (nullptr: unset)
        const char* threshold = "0.8";      // the delay handed to the engine
    } const cases[] = {
        {"still device, square moves", 1, "[0, 0, 9.8]", true, "sensor data [0.000000], [0.000000], [9.800000]", nullptr,
         "sensor status get succeed cameraStatus 0"},
        {"still device, the sensor delay set", 1, "[0, 0, 9.8]", true, "sensor data [0.000000], [0.000000], [9.800000]",
         nullptr, "sensor status get succeed cameraStatus 0", "1.25", "1.25"},
        {"still device, a one-digit sensor delay", 1, "[0, 0, 9.8]", true, "sensor data [0.000000], [0.000000], [9.800000]",
         nullptr, "sensor status get succeed cameraStatus 0", "2", "2"},
        {"device moving", 1, "[3, 3, 9.8]", false, "sensor data [3.000000], [3.000000], [9.800000]", nullptr,
         "sensor status get succeed cameraStatus -1"},
        {"accelerometer unused", 0, "[0, 0, 9.8]", false, nullptr},
        {"sensor data refused", 1, "[0, 0, 9.8]", false, "sensor data [0.000000], [0.000000], [9.800000]",
         R"({"status": {"AFRC_FeedSensorData": 3}})", "sensor data feed error"},
        {"sensor status refused", 1, "[0, 0, 9.8]", false, "sensor data [0.000000], [0.000000], [9.800000]",
         R"({"status": {"AFRC_GetSensorStatus": 4}})", "sensor status get error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin_journal_clear(kFrcLib);
        if (c.control != nullptr) root->writeControl(kFrcLib, c.control);
        dizandroid::clearProperties();
        if (c.sensorDelay != nullptr) dizandroid::setProperty("persist.camera.frc.sensorDelay", c.sensorDelay);
        android::APSFRCNode::setMotionCheckIntervalMs(1);
        ASSERT_EQ(start(), 0);
        FrcSetting s;
        s.fps = 0;  // the engine starts at the default rate
        s.opened = 1;
        s.accelerometerUse = c.accelerometerUse;
        s.accelerometer = c.accelerometer;
        LogCapture log;
        for (int r = 1; r <= 3; ++r) {
            PreviewTestFrame& f = frame(r, s);
            // A bright square at x = 2 r.
            void* b = f.data.inputImages[0].imageBuffer;
            for (uint32_t y = 2; y < 5; ++y) std::memset(DizHostBuffers::planeRow(b, 0, y) + 2 * r, 250, 3);
            EXPECT_EQ(run(f), -1024);
            // Each record is examined (or found unusable) before the next one comes, until motion.
            EXPECT_TRUE(waitFor([&] {
                return frc()->movingObject() || f.data.pParamsHolder->getValue("intelligent_detected") == "0";
            }));
        }
        EXPECT_EQ(frc()->movingObject(), c.moves);
        EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_DetectMovingObject") > 0, c.moves);
        const std::string threshold = std::string("AFRC_SetThresholdForSensor(ptr, 1, ") + c.threshold + ")";
        EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, threshold) > 0, c.accelerometerUse == 1);
        // Every call hands over that delay.
        EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_SetThresholdForSensor("),
                  NodeTestRoot::countCalls(kFrcLib, threshold));
        // The accelerometer's samples go in as sensor type 1.
        for (const std::string& l : NodeTestRoot::journal(kFrcLib))
            if (l.rfind("accelerometer(", 0) == 0) EXPECT_EQ(l.compare(l.size() - 7, 7, " type 1"), 0) << l;
        if (c.moves) {
            // Seen on record 2: the engine ends, the motion check leaves, record 3 was queued unseen.
            EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), 1u);
            EXPECT_EQ(frames.back()->data.pParamsHolder->getValue("intelligent_detected"), "");
            EXPECT_EQ(frc()->frontSize(), 3u);
        }
        // Without motion the check goes on polling: with no record left it finds none.
        std::vector<LogLine> lines;
        if (!c.moves)
            EXPECT_TRUE(waitFor([&] {
                for (LogLine& l : log.take()) lines.push_back(std::move(l));
                return linesAt(lines, "INFO", "Detect Frame is NULL") > 0;
            }));
        stop();
        root->clearControls();
        if (c.accelerometerUse == 1)
            EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "init(format=0x801 width=16 height=8 fps=240 frames=4)"), 1u);
        // The engine the check started is ended once: with the motion found, or else at uninit.
        EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), NodeTestRoot::countCalls(kFrcLib, "init(format="));
        if (c.moves) {
            // The engine ended with the motion found is not ended again at uninit.
            const auto journal = NodeTestRoot::journal(kFrcLib);
            EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), 1u) << ::testing::PrintToString(journal);
            // The crop region reaches the library as left, top, right, bottom.
            EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                    [](const std::string& l) {
                                        return l.rfind("detect(crop=1,2,15,7 ", 0) == 0 &&
                                               l.find(" sensitivity=6) = ") != std::string::npos;
                                    }),
                      2);
        }
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_FRC");
        const bool deviceMoving = std::find(infos.begin(), infos.end(), "device is moving") != infos.end();
        EXPECT_EQ(linesAt(lines, "INFO", "Motion Check E"), 1u);
        // Found, or stopped: the stop request sets the flag too.
        EXPECT_EQ(linesAt(lines, "INFO", "Motion check X, m_isMovingObj:1"), 1u);
        if (c.statusLine != nullptr) EXPECT_GE(linesAt(lines, c.control != nullptr ? "ERROR" : "INFO", c.statusLine), 1u);
        if (c.accelerometerUse == 1) {
            // The engine starts on the first record the sensor is asked about.
            size_t inits = 0;
            for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_FRC"))
                inits += m.rfind("algo init succeed, m_algoHandle: ", 0) == 0 && m.size() > 9 &&
                         m.compare(m.size() - 9, 9, ", res = 0") == 0;
            EXPECT_EQ(inits, 1u);
        }
        if (c.moves) {
            // Record 1 still, record 2 moving, both over the crop region of the frames.
            EXPECT_EQ(linesAt(lines, "INFO", "crop left is 1, right is 15, top is 2, bottom is 7"), 2u);
            EXPECT_EQ(linesAt(lines, "INFO", "no moving object"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "detect moving succeed"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "detected moving obj"), 1u);
        }
        EXPECT_EQ(deviceMoving, std::string(c.accelerometer) == "[3, 3, 9.8]");
        if (c.sensorLine != nullptr)
            EXPECT_TRUE(std::find(infos.begin(), infos.end(), c.sensorLine) != infos.end()) << c.sensorLine;
        frames.clear();
    }
}

// The detection locks the planes of the record it examines with usage 0x33 and fence -1, and
// unlocks them again.
TEST_F(FrcNode, TheDetectionLocksItsRecordWithTheEngineUsage) {
    android::APSFRCNode::setMotionCheckIntervalMs(1);
    ASSERT_EQ(start(), 0);
    PreviewTestFrame& f = frame(1, sensorRing("[0, 0, 9.8]"));
    void* b = f.data.inputImages[0].imageBuffer;
    const int locks = DizHostBuffers::totalLocks(b);
    EXPECT_EQ(run(f), -1024);
    EXPECT_TRUE(waitFor([&] { return f.data.pParamsHolder->getValue("intelligent_detected") == "0"; }));
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_DetectMovingObject"), 1u);
    EXPECT_EQ(DizHostBuffers::totalLocks(b), locks + 1);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(b), 0x33u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(b), -1);
    EXPECT_EQ(DizHostBuffers::lockCount(b), 0);
    stop();
}

// After a pass the check waits for the next interval before it looks for a record again, unless
// the pass ran a detection (a still device): then it looks again at once. The pass's library call
// is slowed so the interval can be lengthened while the pass runs; the record is reserved meanwhile.
TEST_F(FrcNode, APassWaitsForTheNextIntervalUnlessItRanADetection) {
    struct Case {
        const char* slowed;  // the pass's slowed call
        const char* accelerometer;
        size_t movingLines, nullLines;
    } const cases[] = {
        {"AFRC_GetSensorStatus", "[3, 3, 9.8]", 1, 0},    // the device moves: no detection
        {"AFRC_DetectMovingObject", "[0, 0, 9.8]", 0, 1},  // still: detected, the next pass at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slowed);
        android::APSFRCNode::setMotionCheckIntervalMs(1);
        root->writeControl(kFrcLib, std::string(R"({"sleep_ms": {")") + c.slowed + R"(": 200}})");
        standin_control_reload(kFrcLib);
        standin_journal_clear(kFrcLib);
        ASSERT_EQ(start(), 0);
        FrcSetting s;
        s.fps = 0;
        s.opened = 1;
        s.accelerometerUse = 1;
        s.accelerometer = c.accelerometer;
        LogCapture log;
        PreviewTestFrame& f = frame(1, s);
        EXPECT_EQ(run(f), -1024);
        ASSERT_TRUE(waitFor([&c] { return NodeTestRoot::countCalls(kFrcLib, c.slowed) > 0; }));
        EXPECT_EQ(f.data.pParamsHolder->getValue("intelligent_detected"), "1") << "reserved while examined";
        log.take();
        android::APSFRCNode::setMotionCheckIntervalMs(60000);  // a wait outlasts the test
        ASSERT_TRUE(waitFor([&f] { return f.data.pParamsHolder->getValue("intelligent_detected") == "0"; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "device is moving"), c.movingLines);
        EXPECT_EQ(linesAt(lines, "INFO", "Detect Frame is NULL"), c.nullLines);
        stop();
        root->clearControls();
        standin_control_reload(kFrcLib);
        frames.clear();
    }
}

// Without the library the motion check asks nothing: its passes end undetected.
TEST_F(FrcNode, WithoutTheLibraryTheMotionCheckAsksNothing) {
    root->removeLibrary(kFrcSo);
    android::APSFRCNode::setMotionCheckIntervalMs(1);
    EXPECT_EQ(start(), -22);
    FrcSetting s;
    s.opened = 1;
    s.accelerometerUse = 1;
    PreviewTestFrame& f = frame(1, s);
    LogCapture log;
    EXPECT_EQ(node->doProcess(&f.data), -1024);
    std::vector<LogLine> lines;
    EXPECT_TRUE(waitFor([&] {
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        return linesAt(lines, "INFO", "Detect Frame is NULL") > 0;
    }));
    EXPECT_EQ(linesAt(lines, "INFO", "device is moving"), 0u);
    EXPECT_FALSE(frc()->movingObject());
    stop();
    root->restore(kFrcSo);
    frames.clear();
}

TEST_F(FrcNode, TheConversionWritesTheWindowFourTimesOverAtTheRecordingRate) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.frc", {1});
    ASSERT_EQ(start(), 0);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.frc");
    FrcSetting s;
    s.fps = 0;  // records without a rate: 240
    LogCapture feedLog;
    const auto kept = feed(1, 66, s, -1024);
    // The front queue's size before records 12 and 24 (it holds 33 at 240 fps in batches of 8).
    EXPECT_EQ(NodeLogSwitch::messages(feedLog.take(), "INFO", "ALGO_FRC"),
              (std::vector<std::string>{"m_afrcVideoFrontDataQueue.size() : 11", "m_afrcVideoFrontDataQueue.size() : 23"}));
    // 29 records before the window at one frame, the window's 8 records (1 + 7 x 4, then 8 x 4
    // frames each), 29 records after it.
    constexpr int kWrites = 29 + (1 + 7 * 4) + 7 * 32 + 29;
    const std::vector<void*> encoder = encoderBuffers(kWrites);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.frc.dumpEnable", "1");
    LogCapture log;
    const auto monotonicNs = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    };
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    std::string sections;
    const int64_t stopAt = monotonicNs();
    {
        TraceCounters trace;
        EXPECT_EQ(node->doCancel(nullptr), 0);
        frc()->waitConversion();
        sections = trace.sections();
    }
    const int64_t doneAt = monotonicNs();
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    const auto writes = calls("returnSurfaceOutBuffer");
    ASSERT_EQ(writes.size(), size_t(kWrites));
    // The written frames are stamped from the monotonic clock at the conversion's start.
    EXPECT_GE(writes[0].timestamp, stopAt);
    EXPECT_LE(writes[0].timestamp, doneAt);
    // The start line names the oldest back-queue record (34 of 66) and the step at 240 fps.
    const auto lines = log.take();
    const auto infos = NodeLogSwitch::messages(lines, "INFO", "ALGO_FRC");
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Start timeStamp is 1034, timeadd is 4166666"), 1);
    for (const char* line : {"doVideoStop E ", "send last frame", "doVideoStop X"})
        EXPECT_EQ(std::count(infos.begin(), infos.end(), line), 1) << line;
    // Each window frame's interpolation: the frames written before it, then the time it took.
    std::vector<std::string> processing;
    size_t timed = 0;
    for (const std::string& m : infos) {
        if (m.rfind("afrc processing ", 0) == 0) processing.push_back(m);
        timed += m.rfind("insert frame algo takes ", 0) == 0 && m.size() > 3 && m.compare(m.size() - 3, 3, " ms") == 0;
    }
    EXPECT_EQ(processing.size(), 64u);
    processing.resize(3);
    EXPECT_EQ(processing[0], "afrc processing 29 frame ");  // the window's first frame follows 29 writes
    EXPECT_EQ(processing[1], "afrc processing 30 frame ");
    EXPECT_EQ(processing[2], "afrc processing 34 frame ");  // after three interpolated frames and the source
    EXPECT_EQ(timed, 64u);
    // Each interpolation in its trace section and timing scope.
    size_t traced = 0;
    for (size_t at = 0; (at = sections.find("DIZ FRC doProcess,)", at)) != std::string::npos; ++at) ++traced;
    EXPECT_EQ(traced, 64u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "time: APSFRCNode::doFRCProcess "), 64u);
    // The window's records: four from the front queue (its size falling from 3), four from the back.
    std::vector<std::string> indexes;
    for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_FRC"))
        if (m.rfind("frameIndex is ", 0) == 0) indexes.push_back(m.substr(14));
    EXPECT_EQ(indexes, (std::vector<std::string>{"1", "2", "3", "4", "4", "4", "4", "4"}));
    // The conversion reads the process's own policy, then asks for the highest first-in-first-out
    // priority; where the process may not have it, it says so.
    EXPECT_EQ(linesAt(lines, "ERROR", "getschdu error"), 0u);
    bool fifoAllowed = false;
    std::thread([&fifoAllowed] {
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        fifoAllowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    }).join();
    EXPECT_EQ(linesAt(lines, "ERROR", "setschdu error"), fifoAllowed ? 0u : 1u);
    // Each source record is dumped, every frame of its buffer, under the timestamp of its first
    // write: records 1..29 one write each, the window's first record 1, the next seven 32 each.
    std::set<std::string> dumpNames;
    for (int i = 0; i < 29; ++i) dumpNames.insert(std::to_string(writes[size_t(i)].timestamp));
    for (int k = 0; k < 8; ++k) dumpNames.insert(std::to_string(writes[size_t(29 + (k == 0 ? 0 : 29 + 32 * (k - 1)))].timestamp));
    for (int i = kWrites - 29; i < kWrites; ++i) dumpNames.insert(std::to_string(writes[size_t(i)].timestamp));
    ASSERT_EQ(dumpNames.size(), 66u);
    const std::vector<std::string> dumps = testutil::dirFiles(dumpFolder());
    EXPECT_EQ(dumps.size(), 66u * 8u);
    std::set<std::string> dumped;
    for (const std::string& n : dumps) {
        // "IMG<date>_<time>_<ms>_<name>_<frame>_16x8_3.yuv"
        ASSERT_EQ(n.rfind("IMG", 0), 0u) << n;
        EXPECT_EQ(n.compare(n.size() - 11, 11, "_16x8_3.yuv"), 0) << n;
        dumped.insert(n.substr(23, n.find('_', 23) - 23));
    }
    EXPECT_EQ(dumped, dumpNames);
    for (size_t i = 1; i < writes.size(); ++i) ASSERT_EQ(writes[i].timestamp - writes[i - 1].timestamp, 4166666) << i;
    for (const auto& w : writes) {
        EXPECT_EQ(w.node, "preview_video_frc");
        EXPECT_EQ(w.flag, 1);
    }
    // The engine made for the conversion ends with it.
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), 1u);
    EXPECT_EQ(lumaAt(encoder[0]), frcLuma(1, 0, 8));
    EXPECT_EQ(lumaAt(encoder[28]), frcLuma(29, 0, 8));
    EXPECT_EQ(lumaAt(encoder[29]), frcLuma(30, 0, 8)) << "the window's first frame: the source only";
    // Then three blends towards frame 1 of record 30 and that frame itself.
    const uint8_t from = frcLuma(30, 0, 8), to = frcLuma(30, 1, 8);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(lumaAt(encoder[29 + k]), from + (to - from) * k / 4) << k;
    // The three interpolated records go out with their first image vector emptied; the source keeps its entry.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(writes[size_t(29 + k)].extraImages, 0u) << k;
    EXPECT_EQ(writes[33].extraImages, 1u);
    EXPECT_EQ(lumaAt(encoder[kWrites - 1]), frcLuma(66, 0, 8));
    const auto last = calls("notifyNodeFinish");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].lastFrame, 1);
    EXPECT_EQ(last[0].flag, 0);
    for (PreviewTestFrame* f : kept) {
        EXPECT_TRUE(pipeline.wasDropped(&f->data));
        EXPECT_EQ(f->data.carryWord, 0);
    }
    EXPECT_EQ(frc()->frontSize() + frc()->backSize(), 0u);
    EXPECT_FALSE(frc()->running());
    const auto hints = android::DIZTunelo::calls();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].action, 4);
    EXPECT_EQ(hints[0].durationMs, 18000);
    EXPECT_EQ(hints[1].op, "release");
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "init(format=0x801 width=16 height=8 fps=240 frames=4)"), 1u);
    // The source pictures carry the padded rows of their buffer.
    size_t interpolations = 0;
    for (const std::string& l : NodeTestRoot::journal(kFrcLib)) {
        if (l.rfind("interpolate(", 0) != 0) continue;
        ++interpolations;
        EXPECT_EQ(l.rfind("interpolate(16x8 pitch=32,32 ", 0), 0u) << l;
        // On the conversion thread, raised to first-in-first-out where the process may.
        const std::string policy = fifoAllowed ? " policy 1" : " policy 0";
        EXPECT_EQ(l.compare(l.size() - policy.size(), policy.size(), policy), 0) << l;
    }
    EXPECT_EQ(interpolations, 8u * 8u) << "every frame of the window's eight records";
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_Deflicker"), 8u * 8u) << "each source, before its interpolation";
    // The next recording starts over with empty queues.
    PreviewTestFrame& next = frame(67, s);
    EXPECT_EQ(run(next), -1024);
    EXPECT_EQ(frc()->frontSize(), 1u);
}

TEST_F(FrcNode, StopsWithoutFullQueuesDropEverythingAndEndTheVideo) {
    struct Case {
        const char* what;
        int records;
        bool nullCancel;
        size_t lastFrames;
    } const cases[] = {
        {"null cancel, nothing kept", 0, true, 0},
        {"null cancel, back queue short", 40, true, 1},
        {"cancel with a record", 5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pipeline.clearHandBacks();
        ASSERT_EQ(start(), 0);
        const auto kept = feed(1, c.records, FrcSetting(), -1024);
        LogCapture log;
        android::AlgoPreviewProcessData record;
        EXPECT_EQ(node->doCancel(c.nullCancel ? nullptr : &record), 0);
        frc()->waitConversion();
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", c.nullCancel ? "do null cancel!!" : "do not null cancel!!"), 1u);
        // A conversion starts unless a null cancel finds both queues empty.
        EXPECT_EQ(linesAt(lines, "INFO", "create thread succeed"), c.records > 0 || !c.nullCancel ? 1u : 0u);
        EXPECT_EQ(calls("notifyNodeFinish").size(), c.lastFrames);
        EXPECT_TRUE(calls("returnSurfaceOutBuffer").empty());
        for (PreviewTestFrame* f : kept) {
            EXPECT_TRUE(pipeline.wasDropped(&f->data));
            EXPECT_EQ(f->data.carryWord, 0) << "the carry taken on arrival";
        }
        const auto errors = NodeLogSwitch::messages(lines, "ERROR", "ALGO_FRC");
        EXPECT_EQ(std::find(errors.begin(), errors.end(), "buff number error") != errors.end(), c.lastFrames == 1);
        // The failure end: the queues released, then its own closing line.
        const size_t failed = c.lastFrames == 1 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "ERROR", "release buff E"), failed);
        EXPECT_EQ(linesAt(lines, "ERROR", "release buff X"), failed);
        EXPECT_EQ(linesAt(lines, "INFO", "doVideoStop error X"), failed);
        EXPECT_EQ(linesAt(lines, "INFO", "doVideoStop E "), failed);
        EXPECT_FALSE(frc()->running());
        EXPECT_FALSE(frc()->movingObject()) << "set to stop the motion check, cleared by the failure end";
        EXPECT_TRUE(node->mayHoldInput());
        stop();
        frames.clear();
    }
}

// A last record without a buffer description (a batch of 0) makes every quotient 0: the window is empty, and the
// back queue's records are only handed back, none written.
TEST_F(FrcNode, ABatchOfZeroOnlyDropsTheWindowsRecords) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.frc", {1});
    ASSERT_EQ(start(), 0);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.frc");
    const auto kept = feed(1, 66, FrcSetting(), -1024);  // 33 in each queue at 240 fps in batches of 8
    PreviewTestFrame& undescribed = frame(67);
    undescribed.data.extraImages[0].imageBuffer = nullptr;  // no description: a batch of 0
    EXPECT_EQ(run(undescribed), 0) << "no queue takes a record at limits of 0";
    // Before the window, one front record in 8 is written: front sizes 32, 24, 16, 8 and 0 remain.
    encoderBuffers(5);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(calls("returnSurfaceOutBuffer").size(), 5u);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get video encodec buffer failed"), 0u) << "no back record is written";
    EXPECT_EQ(calls("notifyNodeFinish").size(), 1u) << "the last frame";
    for (PreviewTestFrame* f : kept) {
        EXPECT_TRUE(pipeline.wasDropped(&f->data)) << f->data.frameNumber;
        EXPECT_EQ(f->data.carryWord, 0) << f->data.frameNumber;
    }
    stop();
    frames.clear();
}

// A cancel with a record, or an uninit, while the conversion runs stops it at its next check: the
// rest of the recording is not written.
TEST_F(FrcNode, ACancelWithARecordOrAnUninitStopsARunningConversion) {
    constexpr size_t kWrites = 29 + (1 + 7 * 4) + 7 * 32 + 29;
    for (const bool uninit : {false, true}) {
        SCOPED_TRACE(uninit ? "uninit" : "cancel with a record");
        ASSERT_EQ(start(), 0);
        feed(1, 66, FrcSetting(), -1024);
        encoderBuffers(int(kWrites));
        root->writeControl(kFrcLib, R"({"sleep_ms": {"AFRC_Interpolation": 5}})");
        standin_control_reload(kFrcLib);
        standin_journal_clear(kFrcLib);
        EXPECT_EQ(node->doCancel(nullptr), 0);
        ASSERT_TRUE(waitFor([] { return NodeTestRoot::countCalls(kFrcLib, "interpolate(") > 0; }));
        LogCapture log;
        if (uninit) {
            stop();
        } else {
            EXPECT_EQ(node->doCancel(&frames.back()->data), 0);
            frc()->waitConversion();
            EXPECT_EQ(linesAt(log.take(), "INFO", "do not null cancel!!"), 1u);
        }
        EXPECT_LT(NodeTestRoot::countCalls(kFrcLib, "interpolate("), 64u);
        EXPECT_LT(calls("returnSurfaceOutBuffer").size(), kWrites);
        stop();
        root->clearControls();
        standin_control_reload(kFrcLib);
        android::DizSurfaceBufScript::reset();
        pipeline.clearHandBacks();
        frames.clear();
    }
}

// A motion check whose thread cannot be made says so; the ring still takes the record.
TEST_F(FrcNode, AMotionCheckThatCannotStartSaysSo) {
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.opened = 1;
    PreviewTestFrame& f = frame(1, s);
    LogCapture log;
    threadfault::refuseFrom(0);
    EXPECT_EQ(node->doProcess(&f.data), -1024);
    threadfault::clear();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "create motion thread fail"), 1u);
    EXPECT_EQ(frc()->frontSize(), 1u);
    stop();
    frames.clear();
}

// An engine that does not start is logged where it was tried: by the motion check with the frame
// number 4, by the conversion without it.
TEST_F(FrcNode, AnEngineThatDoesNotStartIsLoggedWhereItWasTried) {
    root->writeControl(kFrcLib, R"({"fail_init": -3})");
    android::APSFRCNode::setMotionCheckIntervalMs(1);
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.opened = 1;
    s.accelerometerUse = 1;
    LogCapture log;
    EXPECT_EQ(run(frame(1, s)), -1024);
    std::vector<LogLine> lines;
    EXPECT_TRUE(waitFor([&] {
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        return linesAt(lines, "ERROR", "algo init failed, m_algoHandle: (nil), res = -3 m_afrcFrameNum is 4") > 0;
    }));
    stop();
    frames.clear();
    ASSERT_EQ(start(), 0);
    feed(1, 66, FrcSetting(), -1024);  // 33 in each queue at 240 fps in batches of 8
    log.take();
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "algo init failed, m_algoHandle: (nil), res = -3"), 1u);
    stop();
    root->clearControls();
    frames.clear();
}

// A conversion whose oldest back-queue record has no buffer to describe starts no engine and names
// that record.
TEST_F(FrcNode, AnUndescribedWindowRecordStartsNoEngine) {
    ASSERT_EQ(start(), 0);
    const auto kept = feed(1, 66, FrcSetting(), -1024);  // 33 in each queue at 240 fps in batches of 8
    image_info_t& image = kept[33]->data.extraImages[0];
    void* const kept34 = image.imageBuffer;
    image.imageBuffer = nullptr;
    standin_journal_clear(kFrcLib);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    image.imageBuffer = kept34;
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "init(format="), 0u);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "frame 34 has no buffer to describe: engine not initialised"), 1u);
    stop();
    frames.clear();
}

// Without the process's scheduling policy the conversion keeps its priority and goes on.
TEST_F(FrcNode, AnUnreadablePolicyLeavesThePriority) {
    ASSERT_EQ(start(), 0);
    feed(1, 5, FrcSetting(), -1024);
    LogCapture log;
    gPolicyUnreadable = true;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    gPolicyUnreadable = false;
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "getschdu error"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "setschdu error"), 0u);
    EXPECT_EQ(linesAt(lines, "INFO", "doVideoStop error X"), 1u);
    stop();
    frames.clear();
}

// The record after a stop joins the conversion and passes on unlooked-at; the next one is queued
// again, and so is a second recording's stop.
TEST_F(FrcNode, TheRecordAfterAStopJoinsTheConversion) {
    ASSERT_EQ(start(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        feed(10 * round + 1, 10 * round + 5, FrcSetting(), -1024);
        EXPECT_EQ(node->doCancel(nullptr), 0);
        PreviewTestFrame& passed = frame(10 * round + 6);
        EXPECT_EQ(run(passed), 0);
        EXPECT_EQ(passed.data.carryWord, 500 + 10 * round + 6);
        EXPECT_FALSE(frc()->running());
        EXPECT_EQ(run(frame(10 * round + 7)), -1024);
        EXPECT_EQ(frc()->frontSize(), 1u);
    }
}

// A stop that fails after the motion check started the engine ends the engine.
TEST_F(FrcNode, TheFailureEndEndsTheEngine) {
    standin_journal_clear(kFrcLib);
    android::APSFRCNode::setMotionCheckIntervalMs(1);
    ASSERT_EQ(start(), 0);
    const FrcSetting s = sensorRing("[3, 3, 9.8]");  // moving: no motion is found
    for (int r = 1; r <= 3; ++r) {
        PreviewTestFrame& f = frame(r, s);
        EXPECT_EQ(run(f), -1024);
        EXPECT_TRUE(waitFor([&] { return f.data.pParamsHolder->getValue("intelligent_detected") == "0"; }));
    }
    ASSERT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_Init"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), 0u);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(linesAt(log.take(), "INFO", "doVideoStop error X"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "AFRC_UnInit"), 1u);
    stop();
    frames.clear();
}

// Records without a parameter store are read as unset and are not written.
TEST(FrcParams, ARecordWithoutItsStore) {
    PreviewTestFrame held(1);
    android::AlgoPreviewProcessData bare;
    bare.pParamsHolder = nullptr;
    for (android::AlgoPreviewProcessData* r : {&held.data, &bare, static_cast<android::AlgoPreviewProcessData*>(nullptr)}) {
        android::frcParamSet(r, "intelligent_detected", "1");
        EXPECT_EQ(android::frcParamInt(r, "intelligent_detected", 7), r == &held.data ? 1 : 7);
    }
}

TEST_F(FrcNode, TheQueueDumpNamesItself) {
    ASSERT_EQ(start(), 0);
    LogCapture log;
    frc()->dumpArrayBuffer(nullptr, 0, 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "dump bufferqueue"), 1u);
    // Each of the count records is dumped at its own index; an empty slot is passed over.
    const std::array<android::AlgoPreviewProcessData*, 3> records{&frame(1).data, nullptr, &frame(2).data};
    frc()->dumpArrayBuffer(records.data(), int(records.size()), 5);
    std::vector<std::string> dumps = testutil::dirFiles(dumpFolder());
    std::sort(dumps.begin(), dumps.end());
    ASSERT_EQ(dumps.size(), 2u);
    const auto endsWith = [](const std::string& n, const std::string& tail) {
        return n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_EQ(int(endsWith(dumps[0], "_0_16x8_5.yuv")) + int(endsWith(dumps[1], "_0_16x8_5.yuv")), 1);
    EXPECT_EQ(int(endsWith(dumps[0], "_2_16x8_5.yuv")) + int(endsWith(dumps[1], "_2_16x8_5.yuv")), 1);
}

// One interpolation locks the source and the three output buffers (usage 0x33, fence -1), unlocks
// all four before its error line and passes the library's status up. The logger asks the host's
// buffer table from inside the log: no lock fault is injected here.
TEST_F(FrcNode, AnInterpolationLocksAndUnlocksItsFourBuffers) {
    ASSERT_EQ(start(), 0);
    root->writeControl(kFrcLib, R"({"status": {"AFRC_Interpolation": -3}})");
    FrcSetting one;
    one.batch = 1;
    android::AlgoPreviewProcessData* const records[4] = {&frame(1).data, &frame(2, one).data, &frame(3, one).data,
                                                         &frame(4, one).data};
    static const void* held[4];
    static int heldAtLine;
    static int errorLines;
    for (int r = 0; r < 4; ++r) held[r] = records[r]->inputImages[0].imageBuffer;
    heldAtLine = -1, errorLines = 0;
    __android_log_set_logger([](const struct __android_logger_data*, const char* message) {
        if (message == nullptr || std::strstr(message, "interpolation error -3") == nullptr) return;
        errorLines += std::strncmp(message, "[ERROR]", 7) == 0 ? 1 : 0;
        heldAtLine = 0;
        for (const void* b : held) heldAtLine += DizHostBuffers::lockCount(b);
    });
    EXPECT_EQ(frc()->doFRCProcess(records, 3), -3);
    __android_log_set_logger(__android_log_stderr_logger);
    EXPECT_EQ(errorLines, 1);
    EXPECT_EQ(heldAtLine, 0);
    for (int r = 0; r < 4; ++r) {
        void* b = records[r]->inputImages[0].imageBuffer;
        EXPECT_EQ(DizHostBuffers::totalLocks(b), 1) << r;
        EXPECT_EQ(DizHostBuffers::lockCount(b), 0) << r;
        EXPECT_EQ(DizHostBuffers::lastLockUsage(b), 0x33u) << r;
        EXPECT_EQ(DizHostBuffers::lastLockFence(b), -1) << r;
    }
    root->clearControls();
}

// The encoder buffers run out inside the window, whose interpolations fail: the writes after the
// missing buffer find the conversion stopped.
TEST_F(FrcNode, EncoderBuffersRunOutInsideTheWindow) {
    ASSERT_EQ(start(), 0);
    g_PropEnableFlag = true;  // properties are read; the dump switch is unset: nothing is dumped
    const auto kept = feed(1, 66, FrcSetting(), -1024);
    root->writeControl(kFrcLib, R"({"status": {"AFRC_Interpolation": -3}})");
    // 29 before the window, the window's first frame, the first interpolated frame of the next.
    encoderBuffers(29 + 1 + 1);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "get video encodec buffer failed"), 1u);
    // The last two interpolated frames and the source frame of the same step.
    EXPECT_EQ(linesAt(lines, "ERROR", "pParams is NULL or not running"), 2u);
    // That source record (30) was written once, as frame 0 one step after record 29; its frame 1
    // was not written and leaves its times.
    constexpr int64_t kStep = 1000000000 / 240;
    EXPECT_EQ(kept[29]->data.outputTimeStamp - kept[28]->data.outputTimeStamp, kStep);
    EXPECT_EQ(kept[29]->data.identity, kept[29]->data.outputTimeStamp);
    EXPECT_EQ(linesAt(lines, "ERROR", "interpolation error -3"), 2u);
    EXPECT_EQ(calls("returnSurfaceOutBuffer").size(), 31u);
    EXPECT_EQ(calls("notifyNodeFinish").size(), 1u);
    // The window's first record (30) was last locked by its frame-1 interpolation, as the
    // interpolation locks its source: usage 0x33, fence -1.
    void* source = kept[29]->data.inputImages[0].imageBuffer;
    EXPECT_EQ(DizHostBuffers::lastLockUsage(source), 0x33u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(source), -1);
    EXPECT_TRUE(testutil::dirFiles(dumpFolder()).empty());
    root->clearControls();
    stop();
}

// A record that gets no encoder buffer is not stamped as written, and nothing more is handed back.
TEST_F(FrcNode, ARecordWithoutAnEncoderBufferIsNotStamped) {
    ASSERT_EQ(start(), 0);
    const auto kept = feed(1, 66, FrcSetting(), -1024);
    encoderBuffers(29);  // the window's first record (30) finds none
    const int64_t identity = kept[29]->data.identity;
    const int64_t stamp = kept[29]->data.outputTimeStamp;
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "get video encodec buffer failed"), 1u);
    EXPECT_EQ(calls("returnSurfaceOutBuffer").size(), 29u);
    EXPECT_EQ(kept[29]->data.identity, identity);
    EXPECT_EQ(kept[29]->data.outputTimeStamp, stamp);
    stop();
}

// The host cancels with a record from its own thread while the conversion waits for an encoder
// buffer: the frame is written and stamped, but with the running flag clear it is not handed to
// the encoder, and nothing after it is.
namespace {
struct HeldSupply {
    int countdown = 0;
    std::promise<void> reached;
    std::promise<void> resume;
};
HeldSupply* g_heldSupply = nullptr;
bool holdingSupply(android::DIZAlgoPipeline* pipeline, android::DIZAlgoNode* node,
                   android::AlgoPreviewProcessData* data, int kind, int count) {
    if (--g_heldSupply->countdown == 0) {
        g_heldSupply->reached.set_value();
        g_heldSupply->resume.get_future().wait();
    }
    return android::DizSurfaceBufScript::supply(pipeline, node, data, kind, count);
}
}  // namespace

TEST_F(FrcNode, AFrameFilledAfterACancelIsNotHandedToTheEncoder) {
    constexpr int64_t kStep = 1000000000 / 240;
    for (const int at : {1, 3}) {
        SCOPED_TRACE(at);
        ASSERT_EQ(start(), 0);
        const auto kept = feed(1, 66, FrcSetting(), -1024);
        for (auto* f : kept) f->data.outputBufferSupplier = reinterpret_cast<void*>(&holdingSupply);
        encoderBuffers(29);
        HeldSupply held;
        held.countdown = at;
        g_heldSupply = &held;
        std::future<void> reached = held.reached.get_future();
        LogCapture log;
        EXPECT_EQ(node->doCancel(nullptr), 0);
        const bool inSupply = reached.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (inSupply) EXPECT_EQ(node->doCancel(&frames.back()->data), 0);
        held.resume.set_value();
        frc()->waitConversion();
        g_heldSupply = nullptr;
        ASSERT_TRUE(inSupply);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "do not null cancel!!"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get video encodec buffer failed"), 0u);
        const auto handed = calls("returnSurfaceOutBuffer");
        ASSERT_EQ(handed.size(), size_t(at - 1));
        for (int i = 0; i < at - 1; ++i) EXPECT_EQ(handed[size_t(i)].frame, &kept[size_t(i)]->data);
        const android::AlgoPreviewProcessData& last = kept[size_t(at - 1)]->data;
        EXPECT_EQ(last.outputTimeStamp, last.identity);
        if (at > 1) EXPECT_EQ(last.identity - kept[size_t(at - 2)]->data.identity, kStep);
        else EXPECT_NE(last.identity, 1000 + at);
        EXPECT_EQ(kept[size_t(at)]->data.identity, 1000 + at + 1);
        EXPECT_EQ(android::DizSurfaceBufScript::calls().size(), size_t(at));
        EXPECT_EQ(calls("notifyNodeFinish").size(), 1u);
        stop();
        android::DizSurfaceBufScript::reset();
        pipeline.clearHandBacks();
        frames.clear();
    }
}

// An interpolation frame whose buffer cannot be allocated: none is made, the copy is freed.
TEST_F(FrcNode, AnInterpolationFrameWithoutItsBuffer) {
    ASSERT_EQ(start(), 0);
    PreviewTestFrame& f = frame(1);
    LogCapture log;
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(frc()->doFRCAllocateFrame(&f.data), nullptr);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "allocate frame 16x8 failed"), 1u);
}

// Frames of a format the interpolation frames are not made for: the allocation says so, with the
// frames' size and row stride.
TEST_F(FrcNode, InterpolationFramesOfAnotherFormat) {
    struct Case {
        uint32_t format;
        size_t lines;  // one for each of the window's three interpolation frames, or none
    } const cases[] = {{DIZ_FMT_P010, 3}, {DIZ_FMT_NV21, 0}, {DIZ_FMT_YCBCR_420_888, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(start(), 0);
        FrcSetting s;
        s.format = c.format;
        const auto kept = feed(1, 66, s, -1024);
        DizBufferDesc desc;
        ASSERT_EQ(camDizBufferDesc(kept[0]->data.inputImages[0].imageBuffer, &desc), 0);
        encoderBuffers(29);  // the frames before the window
        LogCapture log;
        EXPECT_EQ(node->doCancel(nullptr), 0);
        frc()->waitConversion();
        char line[128];
        std::snprintf(line, sizeof(line), " allocate frame type is wrong %d buffersize is 16 x 8 expend %d",
                      int(c.format), int(desc.rowStride));
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", line), c.lines) << line;
        size_t any = 0;
        for (const std::string& m : NodeLogSwitch::messages(lines, "ERROR", "ALGO_FRC"))
            any += m.rfind(" allocate frame type is wrong ", 0) == 0;
        EXPECT_EQ(any, c.lines);
        stop();
        frames.clear();
        android::DizSurfaceBufScript::reset();
    }
}

// The encoder takes the luma rows, then the chroma rows after the luma's scanlines, at the
// input's luma pitch, also where the chroma plane's rows are longer. At 120 fps in batches of 8 the queues hold 18 and 33 records; the conversion
// starts the engine and steps its time stamps at the rate of the oldest back-queue record.
TEST_F(FrcNode, TheEncoderTakesItsRowsAtTheLumaPitch) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.fps = 120;
    s.chromaStride = kW + 48;
    const auto kept = feed(1, 51, s, -1024);
    EXPECT_EQ(frc()->frontSize(), 18u);
    EXPECT_EQ(frc()->backSize(), 33u);
    void* in = kept[0]->data.inputImages[0].imageBuffer;
    for (uint32_t y = 0; y < kH; ++y) std::memset(DizHostBuffers::planeRow(in, 0, y), int(20 + 10 * y), kW);
    // The chroma rows are taken after the luma's scanlines, also at the luma pitch.
    DizHostBufferLayout inLayout;
    ASSERT_TRUE(DizHostBuffers::layout(in, &inLayout));
    const uint32_t inPitch = inLayout.planes[0].rowStride;
    uint8_t* inChroma = DizHostBuffers::data(in) + size_t(inPitch) * inLayout.planes[0].scanline;
    for (uint32_t y = 0; y < kH / 2; ++y) std::memset(inChroma + size_t(y) * inPitch, int(200 + y), kW);
    // One encoder buffer, rows longer than the input's: record 1's frame 0, then the stop.
    const std::vector<void*> encoder = {buffer(1, DIZ_FMT_NV21, 0, kW + 32)};
    android::DizSurfaceBufScript::push(encoder[0]);
    DizHostBufferLayout outLayout;
    ASSERT_TRUE(DizHostBuffers::layout(encoder[0], &outLayout));
    std::memset(DizHostBuffers::data(encoder[0]), 0, outLayout.allocSize);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    EXPECT_EQ(linesAt(log.take(), "INFO", "Start timeStamp is 1019, timeadd is 8333333"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kFrcLib, "init(format=0x801 width=16 height=8 fps=120 frames=4)"), 1u);
    // Without an action level the hint asks for action 0.
    const auto hints = android::DIZTunelo::calls();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].action, 0);
    EXPECT_EQ(hints[0].durationMs, 18000);
    EXPECT_EQ(hints[1].op, "release");
    ASSERT_EQ(calls("returnSurfaceOutBuffer").size(), 1u);
    for (uint32_t y = 0; y < kH; ++y)
        EXPECT_EQ(std::memcmp(DizHostBuffers::planeRow(encoder[0], 0, y), DizHostBuffers::planeRow(in, 0, y), kW), 0)
            << "row " << y;
    const uint32_t outPitch = outLayout.planes[0].rowStride;
    const uint8_t* outChroma = DizHostBuffers::data(encoder[0]) + size_t(outPitch) * outLayout.planes[0].scanline;
    for (uint32_t y = 0; y < kH / 2; ++y)
        EXPECT_EQ(std::memcmp(outChroma + size_t(y) * outPitch, inChroma + size_t(y) * inPitch, kW), 0) << "chroma row " << y;
}

// Records that stand for a batch of 8 but whose input buffer holds one frame: the window's frames
// 1 to 7 have no planes to copy, so none of them is stamped or handed to the encoder; each record
// goes out once, with its frame 0.
TEST_F(FrcNode, AFrameWithoutPlanesIsNotHandedToTheEncoder) {
    ASSERT_EQ(start(), 0);
    FrcSetting s;
    s.fps = 120;
    std::vector<PreviewTestFrame*> kept;
    for (int r = 1; r <= 51; ++r) {
        kept.push_back(&frame(r, s));
        void* single = buffer(1);
        for (uint32_t y = 0; y < kH; ++y) std::memset(DizHostBuffers::planeRow(single, 0, y), 30, kW);
        for (uint32_t y = 0; y < kH / 2; ++y) std::memset(DizHostBuffers::planeRow(single, 1, y), 200, kW);
        kept.back()->data.inputImages[0].imageBuffer = single;
        EXPECT_EQ(run(*kept.back()), -1024) << "record " << r;
    }
    EXPECT_EQ(frc()->frontSize(), 18u);
    EXPECT_EQ(frc()->backSize(), 33u);
    const std::vector<void*> encoder = encoderBuffers(400);
    for (void* e : encoder) std::memset(DizHostBuffers::planeRow(e, 0, 0), 0, kW);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    const auto lines = log.take();
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(linesAt(lines, "ERROR", "frame " + std::to_string(i) +
                                              " of the input has no planes the encoder buffer can take"),
                  1u)
            << i;
    const auto writes = calls("returnSurfaceOutBuffer");
    for (const PreviewTestFrame* f : kept)
        EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [f](const auto& h) { return h.frame == &f->data; }), 1)
            << f->data.frameNumber;
    // Every frame written carries its luma and, after the luma's scanlines, its chroma.
    const auto all = [](const uint8_t* row, uint8_t v) { return std::all_of(row, row + kW, [v](uint8_t b) { return b == v; }); };
    size_t written = 0;
    for (void* e : encoder) {
        if (!all(DizHostBuffers::planeRow(e, 0, 0), 30)) continue;
        ++written;
        for (uint32_t y = 0; y < kH / 2; ++y) EXPECT_TRUE(all(DizHostBuffers::planeRow(e, 1, y), 200)) << "chroma row " << y;
    }
    EXPECT_EQ(written, writes.size());
    stop();
}

TEST_F(FrcNode, EncoderBufferFaultsStopTheCopy) {
    ASSERT_EQ(start(), 0);
    const auto kept = feed(1, 66, FrcSetting(), -1024);
    // One encoder buffer, whose lock fails: nothing is copied into it and it is not handed back;
    // the next frame finds no encoder buffer, which ends the conversion.
    const std::vector<void*> encoder = encoderBuffers(1);
    std::memset(DizHostBuffers::data(encoder[0]), 0xEE, 16);
    DizHostBuffers::failNthLock(2);
    LogCapture log;
    EXPECT_EQ(node->doCancel(nullptr), 0);
    frc()->waitConversion();
    DizHostBuffers::clearLockFaults();
    const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_FRC");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "lock mem error"), errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "get video encodec buffer failed"), errors.end());
    EXPECT_EQ(DizHostBuffers::data(encoder[0])[0], 0xEE);
    EXPECT_TRUE(calls("returnSurfaceOutBuffer").empty());
    EXPECT_EQ(calls("notifyNodeFinish").size(), 1u);
    for (void* b : buffers) EXPECT_EQ(DizHostBuffers::lockCount(b), 0);
    // Records the stopped conversion left are dropped at uninit with the carry.
    const size_t left = frc()->frontSize() + frc()->backSize();
    EXPECT_GT(left, 0u);
    stop();
    for (PreviewTestFrame* f : kept) EXPECT_TRUE(pipeline.wasDropped(&f->data));
    EXPECT_EQ(kept.back()->data.carryWord, 566);
}

TEST_F(FrcNode, UninitStopsARunningConversionAndTheMotionCheck) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        android::APSFRCNode::setMotionCheckIntervalMs(0);
        ASSERT_EQ(start(), 0);
        FrcSetting ring;
        ring.opened = 1;
        ring.accelerometerUse = 1;
        feed(1, 10, ring, -1024);
        feed(11, 66, FrcSetting(), -1024);
        encoderBuffers(400);
        EXPECT_EQ(node->doCancel(nullptr), 0);
        stop();  // joins whatever still runs
        for (const auto& f : frames) EXPECT_TRUE(pipeline.wasDropped(&f->data) || f->data.frameNumber == 0);
        frames.clear();
        android::DizSurfaceBufScript::reset();
    }
}

}  // namespace
