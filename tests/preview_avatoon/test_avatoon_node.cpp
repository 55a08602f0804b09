// The avatar node: the state machine over the application's avatar text (first load, render,
// removal, discarded copy, change), the preload, the queue skip, the cancel, the orientation share, the
// library's callback reaching only a live node, a release without uninit, text length, load
// failures and a TSan loop.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "ThreadFault.h"
#include "avatoon/AvatoonOrientation.h"
#include "avatoon/DIZAvatoonNode.h"

namespace {

using android::DIZAvatoonNode;
using android::DIZFrameFate;

constexpr const char* kNama = "libNamaWrapper";

// Messages of the node's tag at the level that are text, or begin with it (whole false).
size_t avLines(const std::vector<LogLine>& lines, const std::string& level, const std::string& text, bool whole = true) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_AVATOON"))
        n += whole ? m == text : m.compare(0, text.size(), text) == 0;
    return n;
}

template <typename Pred>
bool waitFor(Pred pred) {
    for (int i = 0; i < 2000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pred();
}

class AvatoonNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kNama);
    }
    void TearDown() override {
        stream.stop();
        root->clearControls();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // A frame of flat luma 20; avatar nullptr leaves "avatar_json_info" out; chromaStride 0 gives
    // the chroma rows the luma's pitch.
    static std::unique_ptr<PreviewTestFrame> frame(int index, const char* avatar, int32_t orientation = -1,
                                                   uint32_t chromaStride = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 32, 16, 48);  // padded rows
        spec.chromaRowStride = chromaStride;
        f->addInput(spec, 0, [](int, int) { return uint8_t(20); });
        f->data.identity = 1000 + index;
        f->data.inputImages[0].frameId = 500 + index;
        if (avatar != nullptr) f->setParam("avatar_json_info", avatar);
        if (orientation >= 0) f->setTag<int32_t>(0, "com.tavro.preview.orientation", {orientation});
        return f;
    }
    // Starts the stream with f and runs f, the frame that starts the init thread.
    DIZAvatoonNode* startInit(PreviewTestFrame& f) {
        int rc = -1;
        auto* node = static_cast<DIZAvatoonNode*>(stream.open("preview_avatoon", pipeline, &f.data, true, &rc));
        EXPECT_EQ(rc, 0);
        if (node == nullptr) return nullptr;
        EXPECT_EQ(stream.driver->runFrame(&f.data).fate, DIZFrameFate::Delivered);
        return node;
    }
    // The same, then waits for the init thread.
    DIZAvatoonNode* start() {
        auto f = frame(0, nullptr);
        auto* node = startInit(*f);
        if (node == nullptr) return nullptr;
        EXPECT_TRUE(waitFor([node] { return node->initState() == 3; }));
        return node;
    }
    // Runs a frame and, when it started a load, waits for the library's callback.
    std::unique_ptr<PreviewTestFrame> run(DIZAvatoonNode* node, int index, const char* avatar,
                                          uint32_t chromaStride = 0) {
        auto f = frame(index, avatar, -1, chromaStride);
        const android::DIZNodeFrameRecord r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.deliveryFlag, 0);
        EXPECT_TRUE(waitFor([node] { return node->loadStatus() == 2; }));
        return f;
    }
    // The marker the stand-in draws at the top-right corner (front lens mirrored; the preview
    // record carries no orientation).
    static uint8_t marker(PreviewTestFrame& f) { return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, 0)[31]; }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<DIZAvatoonNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// A drawn frame logs the render record: format code, size, pitch and rows of the padded frame
// (the luma plane's, whatever the chroma rows' pitch).
TEST_F(AvatoonNode, RenderLineDescribesTheFrame) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    for (int index = 1; index <= 2; ++index) {
        log.take();
        auto f = run(node, index, "{\"a\":1}", 64);
        size_t renders = 0;
        for (const LogLine& l : log.take()) {
            const std::string m = NodeLogSwitch::message(l.text);
            if (m.rfind("in-format=", 0) != 0) continue;
            ++renders;
            EXPECT_EQ(m.rfind("in-format=4, w=32, h=16, size=", 0), 0u) << m;
            EXPECT_NE(m.find(", stride=48, scanline=16, Y_addr="), std::string::npos) << m;
        }
        EXPECT_EQ(renders, index == 2 ? 1u : 0u) << index;  // the first frame loads the avatar
    }
}

TEST_F(AvatoonNode, AvatarTextDrivesLoadsAndRendering) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "init folder /odm/etc/camera/avatoon/ value 65793"), 1u);
    // The init thread's time line may come just after its state.
    std::vector<LogLine> initLines;
    EXPECT_TRUE(waitFor([&] {
        for (LogLine& l : log.take()) initLines.push_back(l);
        return avLines(initLines, "INFO", "avatoon Init time: ", false) == 1;
    }));
    // The init ran in the node's memory scope.
    size_t scopes = 0;
    for (const LogLine& l : initLines) scopes += NodeLogSwitch::message(l.text).rfind("mem: avatoonNode ", 0) == 0;
    EXPECT_EQ(scopes, 1u);
    struct Step {
        const char* avatar;
        int32_t status;
        size_t preprocess, doprocess;
        uint8_t marker;  // 20: nothing drawn on the buffer
    } const steps[] = {
        {"{\"a\":1}", 2, 1, 0, 20},  // first avatar: a load, not drawn
        {"{\"a\":1}", 4, 1, 1, 50},  // the same text: drawn
        {"null", 1, 0, 0, 20},       // removed: skipped
        {"{\"a\":1}", 4, 1, 1, 20},  // back: drawn into a discarded copy
        {"{\"a\":1}", 4, 1, 1, 50},
        {"{\"b\":22}", 3, 1, 1, 58}, // changed: drawn with the new text
        {"Null", 3, 1, 1, 54},       // an avatar text like any other
        {"NULL", 1, 0, 0, 20},
        {"{\"c\":3}", 5, 1, 0, 20},  // changed right after a removal: a load
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        standin_journal_clear(kNama);
        log.take();
        const int index = int(&s - steps) + 1;
        auto f = run(node, index, s.avatar);
        EXPECT_EQ(node->avatarStatus(), s.status);
        const std::vector<LogLine> lines = log.take();
        const std::string i = std::to_string(index);
        EXPECT_EQ(avLines(lines, "INFO",
                          "process frameIndex: " + i + ", frameId: " + std::to_string(500 + index) +
                              ", timestamp: " + std::to_string(1000 + index)),
                  1u);
        EXPECT_EQ(avLines(lines, "INFO", "avatar load status = 2"), 1u);
        EXPECT_EQ(avLines(lines, "INFO", "avatoon queue length 0"), 1u);
        // The flags each avatar status comes with: load (2, 5), render (3, 4), skip (1).
        const bool load = s.status == 2 || s.status == 5;
        const bool render = s.status == 3 || s.status == 4;
        const int bypass = render ? 0 : 1;
        const int update = load || s.status == 3 ? 1 : 0;
        EXPECT_EQ(avLines(lines, "INFO",
                          "status=" + std::to_string(s.status) + ", mByPass=" + std::to_string(bypass) +
                              ", mNeedUpdateAvator=" + std::to_string(update) + ",mInitState=3"),
                  1u);
        EXPECT_EQ(avLines(lines, "INFO", "mLensFacing:1"), 1u);
        EXPECT_EQ(avLines(lines, "INFO", "skip frame, frameIndex:" + i), s.status == 1 ? 1u : 0u);
        EXPECT_EQ(avLines(lines, "DEBUG", "trigger load avatar from cancel model base on async"), load ? 1u : 0u);
        EXPECT_EQ(avLines(lines, "INFO", "avatoon Process time: ", false), render ? 1u : 0u);
        // Back after a removal: drawn into the discarded copy.
        EXPECT_EQ(avLines(lines, "ERROR", "kesmarot discard curr frame"), index == 4 ? 1u : 0u);
        // Byte 4 of the pre-process record marks the copy.
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperInput orientation -1, 1, "), index == 4 ? 1u : 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapperPreprocess("), s.preprocess);
        // The pre-process record: copy byte, render size (render path only), lens, update, first load.
        const std::string input = std::string("FuWrapperInput orientation -1, ") + (index == 4 ? "1" : "0") +
                                  ", 32 x 16, " + (render ? "32 x 16" : "0 x 0") + ", lens 1, " +
                                  std::to_string(update) + " " + (s.status == 2 ? "1" : "0") + ", ";
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, input), s.preprocess);
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapperDoprocess("), s.doprocess);
        // The render record: NV21 code 4, the padded frame's size, row stride and scanline.
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperFrame format 4, 32 x 16, stride 48, scanline 16, "),
                  s.doprocess);
        // What the library renders on is the frame's picture (luma 20, chroma 128), a discarded
        // copy included.
        EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperFrame sums luma " + std::to_string(32 * 16 * 20) +
                                                      ", chroma " + std::to_string(32 * 8 * 128)),
                  s.doprocess);
        EXPECT_EQ(marker(*f), s.marker);
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    }
    // The last change left a discard pending; a new node starts without it.
    stream.stop();
    node = start();
    ASSERT_NE(node, nullptr);
    run(node, 1, "{\"a\":1}");
    log.take();
    auto drawn = run(node, 2, "{\"a\":1}");
    EXPECT_EQ(node->avatarStatus(), 4);
    EXPECT_EQ(avLines(log.take(), "ERROR", "kesmarot discard curr frame"), 0u);
    EXPECT_EQ(marker(*drawn), 50);
}

// The render's time line covers the unlock: the buffer is free again when it is logged.
std::atomic<void*> gTimedBuffer{nullptr};
std::atomic<int> gLocksAtTimeLine{-2};
void timeLineSink(const struct __android_logger_data*, const char* message) {
    if (message != nullptr && std::strstr(message, "avatoon Process time: ") != nullptr)
        gLocksAtTimeLine = DizHostBuffers::lockCount(gTimedBuffer.load());
}

TEST_F(AvatoonNode, RenderUnlocksTheFrameBeforeItsTimeLine) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    run(node, 1, "{\"a\":1}");  // loads the avatar
    auto f = frame(2, "{\"a\":1}");
    gTimedBuffer = f->data.inputImages[0].imageBuffer;
    gLocksAtTimeLine = -2;
    standin_journal_clear(kNama);
    pipeline.forget(&f->data);
    __android_log_set_logger(&timeLineSink);
    EXPECT_EQ(node->doProcess(&f->data), 0);
    LogCapture again;  // the capture's sink back for the rest of the test
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapperDoprocess("), 1u);
    EXPECT_EQ(gLocksAtTimeLine.load(), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
}

// The parameter reading that nothing calls: bypass and update flags from the avatar text.
TEST_F(AvatoonNode, MetadataTextGivesTheFlags) {
    DIZAvatoonNode node;
    struct Case {
        const char* avatar;
        std::vector<std::string> lines;
    } const cases[] = {
        {"{\"a\":1}", {"avatorString is [{\"a\":1}]", "ready to updata avator"}},
        {"{\"a\":1}", {"avatorString is [{\"a\":1}]", "no need to updata avator"}},
        {"null", {"mByPass:1"}},
        {"{\"a\":1}", {"avatorString is [{\"a\":1}]", "ready to updata avator"}},
        // Five characters are an avatar text, four are not.
        {"{\"b\"}", {"avatorString is [{\"b\"}]", "ready to updata avator"}},
        {"{\"\"}", {"mByPass:1"}},
    };
    for (const Case& c : cases) {
        auto f = frame(1, c.avatar);
        log.take();
        EXPECT_EQ(node.getAlgoMetaData(&f->data), 0);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_AVATOON"), c.lines) << (&c - cases);
    }
}

// The text the parameter reading takes goes to the library with the next hand-over.
TEST_F(AvatoonNode, MetadataTextGoesWithTheNextHandOver) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    run(node, 1, "{\"a\":1}");  // loaded
    run(node, 2, "{\"a\":1}");  // drawn, the text already handed over
    // A text past the buffer is cut to 8191 characters.
    const struct {
        std::string text;
        const char* handed;
    } cases[] = {{"{\"b\":22}", ", json 8 bytes,"}, {std::string(9000, 'y'), ", json 8191 bytes,"}};
    int index = 3;
    for (const auto& c : cases) {
        auto meta = frame(index, c.text.c_str());
        EXPECT_EQ(node->getAlgoMetaData(&meta->data), 0);
        standin_journal_clear(kNama);
        run(node, index++, "{\"a\":1}");
        size_t inputs = 0;
        for (const std::string& line : NodeTestRoot::journal(kNama)) {
            if (line.rfind("FuWrapperInput orientation", 0) != 0) continue;
            ++inputs;
            EXPECT_NE(line.find(c.handed), std::string::npos) << line;
        }
        EXPECT_EQ(inputs, 1u) << c.handed;
    }
}

TEST_F(AvatoonNode, PreloadRunsOnceAndFramesPassWhileItLoads) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    root->writeControl(kNama, R"({"hold_load": 1})");
    auto f = frame(1, "init");
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(node->loadStatus(), 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperInput orientation -1, 0, 32 x 16, 0 x 0, lens 1, 0 0"), 1u);
    // The load answers the preload request: byte 8232 of the record is 1.
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperInput preload 1"), 1u);
    // While the load runs, frames go on without the state machine or the library.
    standin_journal_clear(kNama);
    auto g = frame(2, "{\"a\":1}");
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(node->avatarStatus(), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
    root->clearControls();
    EXPECT_TRUE(waitFor([node] { return node->loadStatus() == 2; }));
    // A second "init" after the preload finished triggers nothing.
    standin_journal_clear(kNama);
    auto h = run(node, 3, "init");
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
}

// A failed library init is logged with its status; every later frame passes unrendered.
TEST_F(AvatoonNode, AFailedInitSkipsEveryFrame) {
    root->writeControl(kNama, R"({"fail_init": 7})");
    auto f = frame(0, nullptr);
    auto* node = startInit(*f);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(waitFor([node] { return node->initState() == 2; }));
    EXPECT_EQ(linesAt(log.take(), "ERROR", "m_fuWrapperInit failed,ret =  7"), 1u);
    standin_journal_clear(kNama);
    for (int i = 1; i <= 2; ++i) {
        auto g = frame(i, "{\"a\":1}");
        EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(marker(*g), 20);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
}

// While the library's init runs, the node says the thread is started: frames are skipped without
// a second init, and the library's answer then makes it ready.
TEST_F(AvatoonNode, InitStateWhileTheThreadRuns) {
    root->writeControl(kNama, R"({"hold_init": 1})");
    auto f = frame(0, nullptr);
    auto* node = startInit(*f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->initState(), 1);
    auto g = frame(1, "{\"a\":1}");
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(node->initState(), 1);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(avLines(lines, "INFO", "status=0, mByPass=1, mNeedUpdateAvator=0,mInitState=1"), 2u);
    EXPECT_EQ(avLines(lines, "INFO", "skip frame, frameIndex:0"), 1u);
    EXPECT_EQ(avLines(lines, "INFO", "skip frame, frameIndex:1"), 1u);
    EXPECT_EQ(marker(*g), 20);
    root->clearControls();
    EXPECT_TRUE(waitFor([node] { return node->initState() == 3; }));
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "init folder /odm/etc/camera/avatoon/ value 65793"), 1u);
}

// An init thread that cannot be started: the init state says failed and no frame is rendered.
TEST_F(AvatoonNode, AnInitThreadThatCannotStart) {
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    auto f = frame(0, nullptr);
    int rc = -1;
    auto* node = static_cast<DIZAvatoonNode*>(stream.open("preview_avatoon", pipeline, &f->data, true, &rc));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, 0);
    standin_journal_clear(kNama);
    threadfault::refuseFrom(1);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    threadfault::clear();
    EXPECT_EQ(node->initState(), 2);
    auto g = frame(1, "{\"a\":1}");
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(marker(*g), 20);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
}

TEST_F(AvatoonNode, QueueOfTwoSkipsTheFrame) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    standin_journal_clear(kNama);
    auto f = frame(1, "{\"a\":1}");
    node->setQueueState(2, false);
    pipeline.forget(&f->data);
    EXPECT_EQ(node->doProcess(&f->data), 0);
    EXPECT_EQ(f->data.faceBeautyFlag, 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
    EXPECT_EQ(pipeline.deliveries(&f->data), 1);
    node->setQueueState(0, false);
}

// A null record is refused by each operation with -22; the node keeps at most four queued frames;
// after an uninit the next init starts the library again.
TEST_F(AvatoonNode, NullRecordsQueueLengthAndInitAfterUninit) {
    DIZAvatoonNode* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getProcessQueueMaxLength(), 4);
    log.take();
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(node->getAlgoMetaData(nullptr), -22);
    EXPECT_EQ(node->doUninit(nullptr), -22);
    EXPECT_EQ(avLines(log.take(), "ERROR", "input param is NULL"), 3u);
    // A real uninit runs the base one and leaves the initialisation to start again.
    const int base = android::DIZAlgoNode::baseUninits();
    auto f = frame(9, nullptr);
    EXPECT_EQ(node->doUninit(&f->data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), base + 1);
    EXPECT_EQ(node->initState(), 0);
    EXPECT_EQ(node->doInit(&f->data), 0);
    auto g = frame(10, nullptr);
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_TRUE(waitFor([node] { return node->initState() == 3; }));
}

TEST_F(AvatoonNode, CancelOnlyLogs) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    standin_journal_clear(kNama);
    log.take();
    auto f = frame(1, "{\"a\":1}");
    EXPECT_EQ(node->doCancel(&f->data), 0);
    size_t cancels = 0;
    for (const LogLine& l : log.take()) cancels += NodeLogSwitch::message(l.text) == "DIZAvatoonNode docancel";
    EXPECT_EQ(cancels, 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
}

TEST_F(AvatoonNode, OrientationIsSharedWithTheCaptureSide) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    struct Step {
        int32_t orientation;  // -1: no tag
        int32_t shared;
    } const steps[] = {{90, 90}, {-1, 90}, {270, 270}};
    for (const Step& s : steps) {
        auto f = frame(1, "null", s.orientation);
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(android::avatoon::readOrientation(), s.shared);
    }
}

TEST_F(AvatoonNode, CallbackReachesOnlyALiveNode) {
    android::DIZNodeCreateInfo info;
    info.pipeline = &pipeline;
    DIZAvatoonNode* first = DIZAvatoonNode::create(&info);
    ASSERT_NE(first, nullptr);
    DIZAvatoonNode* second = DIZAvatoonNode::create(&info);
    ASSERT_NE(second, nullptr);
    // The older node going away leaves the newer one the callback's target.
    android::releaseAlgoNode(first);
    DIZAvatoonNode::avatarLoadCallBack();
    android::releaseAlgoNode(second);
    // A late callback finds no node (ASan would report a freed one).
    DIZAvatoonNode::avatarLoadCallBack();
}

// A node the host releases without doUninit still waits for its init thread and ends the library.
TEST_F(AvatoonNode, ReleaseWithoutUninitEndsTheInitThreadAndTheLibrary) {
    auto f = frame(0, nullptr);
    int rc = -1;
    auto* node = stream.open("preview_avatoon", pipeline, &f->data, true, &rc);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);  // starts the init thread
    stream.driver.reset();
    android::releaseAlgoNode(node);
    stream.node = nullptr;
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "init folder /odm/etc/camera/avatoon/ value 65793"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapperUnint("), 1u);
}

TEST_F(AvatoonNode, LongAvatarTextIsCut) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    const std::string text(9000, 'x');
    standin_journal_clear(kNama);
    auto f = run(node, 1, text.c_str());
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "FuWrapperInput orientation -1, 0, 32 x 16, 0 x 0, lens 1, 1 1, json 8191 bytes"), 1u);
}

TEST_F(AvatoonNode, InitFramesAndUninitLoop) {
    for (int round = 0; round < 10; ++round) {
        auto* node = start();
        ASSERT_NE(node, nullptr);
        for (int i = 1; i <= 3; ++i) {
            auto f = frame(i, "{\"a\":1}");
            EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        }
        EXPECT_EQ(stream.stop(), 0);
    }
}

// No memory for the library table: the registration fails and frames pass unrendered.
TEST_F(AvatoonNode, NoMemoryForTheLibraryTable) {
    standin_journal_clear(kNama);
    log.take();
    auto f = frame(0, nullptr);
    int rc = 0;
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    auto* node = static_cast<DIZAvatoonNode*>(stream.open("preview_avatoon", pipeline, &f->data, true, &rc));
    DIZMemTrace::clearFaults();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "avatoonRegister malloc DizAvatoonLibHandle failed!"), 1u);
    auto g = frame(1, "{\"a\":1}");
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(marker(*g), 20);
    EXPECT_EQ(NodeTestRoot::countCalls(kNama, "fuWrapper"), 0u);
    stream.stop();
}

struct NamaLoadCase {
    const char* name;
    const char* variant;  // nullptr: no library
    const char* line;
};

const NamaLoadCase kNamaLoadCases[] = {
    {"Missing", nullptr, "dlopen failed "},
    {"NoInit", "namawrapper-noinit", "dlsym fuWrapperInit failed "},
    {"NoPreprocess", "namawrapper-nopreprocess", "dlsym fuWrapperPreprocess failed "},
    {"NoDoprocess", "namawrapper-nodoprocess", "dlsym fuWrapperDoprocess failed "},
    {"NoUnint", "namawrapper-nounint", "dlsym fuWrapperUnint failed "},
};

class AvatoonLoad : public AvatoonNode, public ::testing::WithParamInterface<NamaLoadCase> {};

TEST_P(AvatoonLoad, FailureLeavesFramesUnrendered) {
    const NamaLoadCase& c = GetParam();
    const std::string path = dizfs::devicePath("/odm/lib64/libNamaWrapper.so");
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    if (c.variant == nullptr) {
        root->removeLibrary("libNamaWrapper.so");
    } else {
        root->useVariant(c.variant, "libNamaWrapper.so");
    }
    log.take();
    auto f = frame(0, nullptr);
    int rc = 0;
    auto* node = static_cast<DIZAvatoonNode*>(stream.open("preview_avatoon", pipeline, &f->data, true, &rc));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, -1);
    for (int i = 1; i <= 3; ++i) {
        auto g = frame(i, "{\"a\":1}");
        EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(marker(*g), 20);
    }
    EXPECT_EQ(node->initState(), 2);
    stream.stop();
    root->restore("libNamaWrapper.so");
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
    if (c.variant != nullptr) {
        // The loader's own text follows.
        const std::string line = c.line;
        const std::string symbol = line.substr(6, line.find(" failed") - 6);
        EXPECT_EQ(NodeLogSwitch::count(lines, line + path + ": undefined symbol: " + symbol), 1u) << symbol;
    }
    EXPECT_EQ(NodeLogSwitch::count(lines, "avatoonLoadLib failed!"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Library, AvatoonLoad, ::testing::ValuesIn(kNamaLoadCases),
                         [](const ::testing::TestParamInfo<NamaLoadCase>& info) { return std::string(info.param.name); });

}  // namespace
