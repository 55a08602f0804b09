// The EIS node: preview frames stabilised in place, the video look-ahead with its record
// exchange, skipped start-up frames, the flush of a null cancel, and a missing engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZSurfaceBuffer.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "eis/APSEISNode.h"
#include "NodeStream.h"

namespace {

// The library's name for its journal and controls. Calls that handle the file itself use the name
// with ".so".
constexpr const char* kEisLib = "libarc_sateis";
constexpr uint32_t kW = 16;
constexpr uint32_t kH = 8;

// A flat luma per frame lets one pixel tell which frame a buffer holds: 30 means frame 3. Eight
// bits carry this up to frame 25.
uint8_t lumaOf(int frame) { return uint8_t(10 * frame); }

// Keeps every record made by frame() alive in frames, because in video mode the node goes on using
// a record after the call that brought it has returned.
class EisNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        // The journal outlives a test, so it is emptied here; otherwise the call counts would
        // include those of earlier tests.
        standin_journal_clear(kEisLib);
        android::DizSurfaceBufScript::reset();
    }
    void TearDown() override {
        // The order matters. Stopping joins a running flush and makes the node drop its held
        // records; only then may the records be freed, and only after both can the allocation
        // count be compared.
        stop();
        frames.clear();
        android::DizSurfaceBufScript::reset();
        // Some tests remove or replace the library file, so it is put back for the next one.
        root->restore("libarc_sateis.so");
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // Frame i: luma 10 i, frameId i, identity 1000 + i, with an output buffer unless told not.
    PreviewTestFrame& frame(int i, bool output = true, uint8_t videoProcess = 1) {
        auto f = std::make_unique<PreviewTestFrame>(i);
        const uint8_t v = lumaOf(i);
        f->addInput(DIZ_FMT_NV21, kW, kH, 0, [v](int, int) { return v; });
        f->data.inputImages[0].frameId = i;
        f->data.inputImages[0].timeStamp = 33 * i;
        f->data.identity = 1000 + i;
        f->data.videoProcessFlag = videoProcess;
        f->data.outputBufferSupplier = reinterpret_cast<void*>(&android::DizSurfaceBufScript::supply);
        if (output) {
            f->addOutput(DIZ_FMT_NV21, kW, kH);
            // Any non-null value would do. Tests look for null here afterwards to see that the
            // node has cleared the word.
            f->data.outputImages[0].bufferPtr[2] = reinterpret_cast<void*>(0x1);  // context word
        }
        // The vector holds pointers, so growing it does not move the records. References returned
        // here stay valid until frames is cleared.
        frames.push_back(std::move(f));
        return *frames.back();
    }
    // Returns the status instead of asserting, since ASSERT macros need a void function; callers
    // wrap it in ASSERT_EQ. Each call adds a frame 0 that serves as the init record and is not run
    // as a frame.
    int start(const char* name) {
        PreviewTestFrame& f = frame(0);
        node = createNode(name, &pipeline, &f.data);
        EXPECT_NE(node, nullptr);
        if (node == nullptr) return -1;
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        return driver->startStream(&f.data);
    }
    int run(PreviewTestFrame& f) { return driver->runFrame(&f.data).status; }
    void stop() { stream.stop(); }
    // Samples the middle of the picture, row 4 and column 8, away from the borders that a shift by
    // the engine reaches.
    static uint8_t lumaAt(void* buffer) { return DizHostBuffers::planeRow(buffer, 0, kH / 2)[kW / 2]; }
    static std::vector<std::string> processCalls() {
        std::vector<std::string> out;
        // The journal mixes all calls into the library; only lines that begin with "process(" are
        // kept, in call order.
        for (const std::string& l : NodeTestRoot::journal(kEisLib))
            if (l.rfind("process(", 0) == 0) out.push_back(l);
        return out;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZAlgoNode> stream;
    // node and driver are other names for the stream's own members. A test that resets one of them
    // changes what stream.stop() later finds, which is how a node released by hand is kept from
    // being stopped again.
    android::DIZAlgoNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    NodeLogSwitch logSwitch;
};

TEST_F(EisNode, PreviewFramesAreStabilisedInPlaceAndUnlocked) {
    // Written before the start so that the setting is already there when init loads the library.
    root->writeControl(kEisLib, R"({"shake": 2})");
    LogCapture log;
    ASSERT_EQ(start("preview_eis"), 0);
    EXPECT_FALSE(static_cast<android::APSEISNode*>(node)->isVideo());
    const auto infos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_EIS");
    // The message is compared as a whole, spelling included, so this text must stay letter for
    // letter what the node logs.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "APSEISNode initialize preivew********************"), 1);
    // The load's closing line names the function and its line; init brackets the load in "E" and "X".
    const auto loadOut = [](const std::string& m) {
        // The size is checked first because m.size() - 7 is unsigned and would wrap for a shorter
        // message. The suffix ": (OUT)" has exactly seven characters.
        return m.rfind("loadLibrary:", 0) == 0 && m.size() > 7 && m.compare(m.size() - 7, 7, ": (OUT)") == 0;
    };
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(), loadOut), 1);
    const auto enter = std::find(infos.begin(), infos.end(), "E");
    const auto load = std::find_if(infos.begin(), infos.end(), loadOut);
    const auto leave = std::find(infos.begin(), infos.end(), "X");
    // The iterators are compared as positions. A message that is missing gives the end iterator,
    // and then one of the three conditions fails.
    EXPECT_TRUE(enter < load && load < leave && leave != infos.end());
    for (int i = 1; i <= 3; ++i) {
        PreviewTestFrame& f = frame(i);
        // A single bright pixel at column 15 of row 0 makes the shift visible. With a shake of 2
        // it has to turn up at column 13 of the output, while the middle of the picture still
        // shows the frame's flat luma.
        DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, 0)[kW - 1] = 250;
        EXPECT_EQ(run(f), 0);
        const auto frameInfos = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_EIS");
        EXPECT_EQ(std::count(frameInfos.begin(), frameInfos.end(), "E frameIdx: " + std::to_string(i)), 1);
        EXPECT_EQ(std::count(frameInfos.begin(), frameInfos.end(), "X m_processedFrame: " + std::to_string(i)), 1);
        void* out = f.data.outputImages[0].imageBuffer;
        // Both buffers locked for the engine with usage 0x33 and no fence; the engine gets their fds.
        for (void* b : {f.data.inputImages[0].imageBuffer, out}) {
            EXPECT_EQ(DizHostBuffers::lastLockUsage(b), 0x33u);
            EXPECT_EQ(DizHostBuffers::lastLockFence(b), -1);
        }
        // The last journal line belongs to the frame just run, so its descriptors must be those of
        // this frame's two buffers.
        const std::string fds = "inFd=" + std::to_string(camDizBufferGetFd(f.data.inputImages[0].imageBuffer)) +
                                " outFd=" + std::to_string(camDizBufferGetFd(out));
        EXPECT_NE(processCalls().back().find(fds), std::string::npos) << processCalls().back();
        EXPECT_EQ(lumaAt(out), lumaOf(i));
        EXPECT_EQ(DizHostBuffers::planeRow(out, 0, 0)[kW - 3], 250) << "shifted back by the shake";
        EXPECT_EQ(DizHostBuffers::lockCount(out), 0);
        EXPECT_EQ(DizHostBuffers::lockCount(f.data.inputImages[0].imageBuffer), 0);
        EXPECT_EQ(f.data.outputImages[0].bufferPtr[2], nullptr);
    }
    const auto calls = processCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The first 30 characters end just after "rec". The output's id is 0 because frame() sets an
    // id on the input entry only.
    EXPECT_EQ(calls[0].substr(0, 30), "process(frame=1 in=1 out=0 rec");
    EXPECT_NE(calls[0].find("rec=1"), std::string::npos);
    EXPECT_EQ(NodeTestRoot::countCalls(kEisLib, "initialise(video=0)"), 1u);
    // Preview mode has no look-ahead, so the engine must not be asked for its queue length.
    EXPECT_EQ(NodeTestRoot::countCalls(kEisLib, "getEisQueueCount"), 0u);
}

// Init runs in its memory scope and trace section, a frame in its trace section.
TEST_F(EisNode, InitAndFrameRunInTheirTraceSections) {
    // Saved and put back at the end, since the switch is shared by the whole process.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    LogCapture log;
    {
        // The counter lives for the init only, so that the frame's section is checked against a
        // fresh one below.
        TraceCounters trace;
        ASSERT_EQ(start("preview_eis"), 0);
        EXPECT_EQ(trace.sections(), "DIZ EIS doInit,)");
    }
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: eisNode "), 1u);
    PreviewTestFrame& f = frame(1);
    {
        TraceCounters trace;
        EXPECT_EQ(run(f), 0);
        EXPECT_EQ(trace.sections(), "DIZ EIS doProcess,)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(EisNode, TheProcessRecordCarriesTheImageEntriesWords) {
    // The items take frame id, time stamp, role and stream word of their entries; the input
    // picture describes the padded buffer.
    ASSERT_EQ(start("preview_eis"), 0);
    // Built by hand because frame() leaves several of these words at their defaults. The two
    // entries carry different values, so words taken from the wrong entry would show. The stride
    // of 24 for a width of 16 must be reported as 16x8/24.
    auto f = std::make_unique<PreviewTestFrame>(5);
    f->addInput(DIZ_FMT_NV21, kW, kH, 7, [](int, int) { return uint8_t(50); }, 24);
    image_info_t& in = f->data.inputImages[0];
    in.frameId = 5;
    in.timeStamp = 165;
    in.streamWord = 9;
    f->addOutput(DIZ_FMT_NV21, kW, kH);
    image_info_t& out = f->data.outputImages[0];
    out.frameId = 6;
    out.timeStamp = 200;
    out.role = 3;
    out.streamWord = 4;
    EXPECT_EQ(run(*f), 0);
    const auto calls = processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("process(frame=5 in=5 out=6 rec=1 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("in[ts=165 role=7 word=9 image=16x8/24] out[ts=200 role=3 word=4]"), std::string::npos)
        << calls[0];
}

// How the host answers the held record's request for an output buffer.
enum class Supply { Buffer, RefusedKeepsOwn, RefusedNoBuffer };

TEST_F(EisNode, VideoHandsOnTheFrameThreeOlderWithItsStabilisedOutput) {
    // The three rounds share one fixture. Each therefore clears the journal at its beginning and
    // stops the stream, frees its records and resets the supplier at its end, so that counts such
    // as one supplier call hold per round.
    for (Supply s : {Supply::Buffer, Supply::RefusedKeepsOwn, Supply::RefusedNoBuffer}) {
        SCOPED_TRACE(static_cast<int>(s));
        standin_journal_clear(kEisLib);
        LogCapture startLog;
        ASSERT_EQ(start("preview_video_eis"), 0);
        // The length 3 is the engine's answer during init and replaces the first value the node
        // was created with.
        EXPECT_EQ(static_cast<android::APSEISNode*>(node)->queueCount(), 3u);
        const auto infos = NodeLogSwitch::messages(startLog.take(), "INFO", "ALGO_EIS");
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "APSEISNode initialize video *********************"), 1);
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "getEisQueueCount is 3"), 1);
        std::vector<PreviewTestFrame*> held;
        for (int i = 1; i <= 3; ++i) {
            // The first three frames are held, and -1024 says so. In the last round they bring no
            // output buffer, so the later request to the host is their only source of one.
            held.push_back(&frame(i, s != Supply::RefusedNoBuffer));
            EXPECT_EQ(run(*held.back()), -1024) << i;
        }
        // The buffer is made in each round but handed to the supplier only in the first; in the
        // other two the supplier has nothing to give.
        void* supplied = held[0]->makeBuffer(DIZ_FMT_NV21, kW, kH);
        if (s == Supply::Buffer) android::DizSurfaceBufScript::push(supplied);
        PreviewTestFrame& fourth = frame(4);
        void* fourthOut = fourth.data.outputImages[0].imageBuffer;
        LogCapture log;
        EXPECT_EQ(run(fourth), 0);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_EIS");
        // The record going on carries frame 1; frame 4's content waits in held[0]'s record.
        EXPECT_EQ(fourth.data.frameNumber, 1);
        EXPECT_EQ(fourth.data.identity, 1001);
        EXPECT_EQ(fourth.data.inputImages[0].frameId, 1);
        EXPECT_EQ(held[0]->data.frameNumber, 4);
        EXPECT_EQ(held[0]->data.identity, 1004);
        // One request is made, on behalf of the oldest held record and not of the frame that has
        // just arrived.
        ASSERT_EQ(android::DizSurfaceBufScript::calls().size(), 1u);
        EXPECT_EQ(android::DizSurfaceBufScript::calls()[0].data, &held[0]->data);
        EXPECT_EQ(android::DizSurfaceBufScript::calls()[0].kind, 1);
        EXPECT_EQ(android::DizSurfaceBufScript::calls()[0].encoder, 0);
        switch (s) {
            // The supplied buffer receives frame 1 and leaves with the fourth record. The fourth
            // record's own output moves to the held record, ready for frame 4's turn.
            case Supply::Buffer:
                EXPECT_EQ(fourth.data.outputImages[0].imageBuffer, supplied);
                EXPECT_EQ(lumaAt(supplied), lumaOf(1));
                EXPECT_EQ(held[0]->data.outputImages[0].imageBuffer, fourthOut);
                EXPECT_TRUE(errors.empty());
                break;
            // Without a new buffer the engine writes into the held record's own output, and the
            // outputs are not exchanged. The fourth record thus has frame 1's content members but
            // still its own output buffer.
            case Supply::RefusedKeepsOwn:
                EXPECT_EQ(fourth.data.outputImages[0].imageBuffer, fourthOut) << "outputs stay";
                EXPECT_EQ(lumaAt(held[0]->data.outputImages[0].imageBuffer), lumaOf(1));
                break;
            // With neither a supplied nor an own buffer there is nowhere to write the picture. The
            // frame still goes on with status 0, and a single error line reports it.
            case Supply::RefusedNoBuffer:
                EXPECT_EQ(fourth.data.outputImages[0].imageBuffer, fourthOut);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0], "[videoEIS] get buffer fail");
                break;
        }
        EXPECT_EQ(fourth.data.outputImages[0].bufferPtr[2], nullptr);
        // One engine call per frame makes four. Without a buffer for the result the fourth call is
        // left out.
        EXPECT_EQ(processCalls().size(), s == Supply::RefusedNoBuffer ? 3u : 4u);
        for (auto& f : frames) {
            // Input and output entries are both walked, whatever record they ended up in after the
            // exchange. The null check is for the records made without an output buffer.
            for (auto* images : {&f->data.inputImages, &f->data.outputImages})
                for (const image_info_t& e : *images)
                    if (e.imageBuffer != nullptr) EXPECT_EQ(DizHostBuffers::lockCount(e.imageBuffer), 0);
        }
        stop();
        EXPECT_TRUE(pipeline.handBacks().empty()) << "uninit drops the held records";
        frames.clear();
        android::DizSurfaceBufScript::reset();
    }
}

TEST_F(EisNode, NullCancelFlushesTheHeldFramesOnItsThread) {
    ASSERT_EQ(start("preview_video_eis"), 0);
    // The fourth frame sends frame 1 on, which leaves frames 2, 3 and 4 held. Frame 4's content
    // then sits in the record that first brought frame 1.
    for (int i = 1; i <= 4; ++i) run(frame(i));
    // A value other than zero is put into every record, so the zeros found in the hand-backs must
    // come from the flush.
    for (auto& f : frames) f->data.carryWord = 77;
    standin_journal_clear(kEisLib);
    EXPECT_EQ(driver->cancel(&frames.back()->data), 0) << "a cancel with a record does nothing";
    android::AlgoPreviewProcessData none;
    LogCapture log;
    EXPECT_EQ(driver->cancel(nullptr), 0);
    // The flush runs on its own thread. Hand-backs, journal and log are complete only after this
    // join, so nothing is checked before it.
    stop();  // joins the flush
    const auto backs = pipeline.handBacks();
    ASSERT_EQ(backs.size(), 3u);
    const int64_t identities[] = {1002, 1003, 1004};
    // The frames come back oldest first, and only the third one has the last-frame mark.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(backs[i].identity, identities[i]);
        EXPECT_EQ(backs[i].lastFrame, i == 2 ? 1 : 0);
        EXPECT_EQ(backs[i].carryWord, 0);
        EXPECT_EQ(backs[i].node, "preview_video_eis");
        EXPECT_EQ(backs[i].flag, 1);
    }
    const auto calls = processCalls();
    ASSERT_EQ(calls.size(), 3u);
    // A flush has no new picture to feed, which the journal shows as in=-1. Recording stays on for
    // frames 2 and 3 and is off for frame 4, so that the engine is told of the end exactly once.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(calls[i].find(" in=-1 "), std::string::npos) << calls[i];
        EXPECT_NE(calls[i].find(i == 2 ? "rec=0" : "rec=1"), std::string::npos) << calls[i];
    }
    // The flushed outputs carry frames 2, 3 and 4, unlocked.
    for (const auto& b : backs) {
        // The records belong to frames and outlive the stop, so their buffers can still be read
        // here. The identity gives the expected luma: 1003 stands for frame 3 and a value of 30.
        auto* record = const_cast<android::AlgoPreviewProcessData*>(b.frame);
        EXPECT_EQ(lumaAt(record->outputImages[0].imageBuffer), lumaOf(int(b.identity - 1000)));
        EXPECT_EQ(DizHostBuffers::lockCount(record->outputImages[0].imageBuffer), 0);
    }
    for (const auto& b : backs)
        EXPECT_EQ(b.frame->outputImages[0].bufferPtr[2], nullptr) << "context word cleared, " << b.identity;
    const auto lines = log.take();
    const auto flushInfos = NodeLogSwitch::messages(lines, "INFO", "ALGO_EIS");
    EXPECT_EQ(std::count(flushInfos.begin(), flushInfos.end(), "m_processedFrame:4"), 1);
    // Three held records are announced as size 3 at the start, and then sizes 2 and 1 are each
    // logged once as the queue empties.
    for (const char* line : {"doProcessVideoStop queue size:2", "doProcessVideoStop queue size:1",
                             "doProcessVideoStop start X"})
        EXPECT_EQ(std::count(flushInfos.begin(), flushInfos.end(), line), 1) << line;
    EXPECT_EQ(NodeLogSwitch::count(lines, "[videoEIS] last frame set recording false"), 1u);
    const auto debug = NodeLogSwitch::messages(lines, "DEBUG", "ALGO_EIS");
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "doProcessVideoStop start queue size 3"), 1);
    EXPECT_EQ(NodeLogSwitch::count(lines, "doProcessVideoStop send isVideoLastFrame ***"), 1u);
}

// Deleting the node while its flush runs waits for the flush: every held frame is handed back.
TEST_F(EisNode, ReleaseWithoutUninitWaitsForTheFlush) {
    ASSERT_EQ(start("preview_video_eis"), 0);
    for (int i = 1; i <= 4; ++i) run(frame(i));
    EXPECT_EQ(driver->cancel(nullptr), 0);
    // The driver is dropped first, then the node is released without an uninit. No other call
    // joins the flush, so the complete hand-backs read below are due to the release itself.
    driver.reset();
    android::releaseAlgoNode(node);
    // This also clears the stream's member, so TearDown does not stop a node that no longer
    // exists.
    node = nullptr;
    const auto backs = pipeline.handBacks();
    ASSERT_EQ(backs.size(), 3u);
    EXPECT_EQ(backs.back().identity, 1004);
    EXPECT_EQ(backs.back().lastFrame, 1);
}

TEST_F(EisNode, ANullCancelWithTheCounterAtZeroFlushesNothing) {
    // A second doInit zeroes the counter and leaves the two held records where they are.
    ASSERT_EQ(start("preview_video_eis"), 0);
    // Two frames are fewer than the look-ahead of 3, so both stay in the queue and the
    // processed-frame counter stands at 2.
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(run(frame(i)), -1024);
    // The null cancel decides by the counter. With 0 in it no flush is started, even though two
    // records are waiting; the stop then drops them.
    ASSERT_EQ(driver->startStream(&frames.front()->data), 0);
    EXPECT_EQ(driver->cancel(nullptr), 0);
    stop();
    EXPECT_TRUE(pipeline.handBacks().empty());
    // The deferred start looks at the queue only.
    ASSERT_EQ(start("preview_video_eis"), 0);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(run(frame(i)), -1024);
    ASSERT_EQ(driver->startStream(&frames.front()->data), 0);
    // Called directly, this passes by the counter test of the cancel. It finds two records in the
    // queue and hands both back.
    static_cast<android::APSEISNode*>(node)->eisEngineDeferThreadCreate();
    stop();
    EXPECT_EQ(pipeline.handBacks().size(), 2u);
}

// Uninit forgets the held records without handing them back, clears the processed-frame count
// and closes the library: a cancel then flushes nothing, and after a restart of the stream a
// flush hands back only the frame held since.
TEST_F(EisNode, UninitForgetsTheHeldFrames) {
    ASSERT_EQ(start("preview_video_eis"), 0);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(run(frame(i)), -1024);
    android::AlgoPreviewProcessData none;
    // Stops the stream through the driver, so the node stays alive and can be called again below.
    EXPECT_EQ(driver->stopStream(&none), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kEisLib, "dlclose"), 1u);
    {
        LogCapture log;
        // Goes to the node itself, as the stream has been stopped. The single log line with a
        // count of 0 shows that the cancel ran but began no flush.
        EXPECT_EQ(node->doCancel(nullptr), 0);
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_EIS"),
                  std::vector<std::string>{"m_processedFrame:0"});
    }
    EXPECT_TRUE(pipeline.handBacks().empty());
    // The same node is started again. Frames 1 and 2 were held before the stop, so their absence
    // from the hand-backs shows that uninit emptied the queue.
    ASSERT_EQ(driver->startStream(&frames.front()->data), 0);
    EXPECT_EQ(run(frame(3)), -1024);
    EXPECT_EQ(driver->cancel(nullptr), 0);
    stop();  // joins the flush
    const auto backs = pipeline.handBacks();
    ASSERT_EQ(backs.size(), 1u);
    // Frame 3 is the only one held since the restart, so it is first and last at once and has the
    // last-frame mark.
    EXPECT_EQ(backs[0].identity, 1003);
    EXPECT_EQ(backs[0].lastFrame, 1);
}

TEST_F(EisNode, SkippedStartUpFramesCountAndAnEmptyQueueHoldsAgain) {
    // A frame with flag 0 is not queued but still counts towards the first three. In the first row
    // frames 2 and 3 are waiting when frame 4 arrives, so frame 4 sends on frame 2. In the second
    // row the queue is empty, so frame 4 is held itself and frame 5 sends it on.
    struct Case {
        std::vector<uint8_t> flags;  // video-process flag of frames 1..3
        int fourth;                  // status of frame 4
        int carried;                 // frame number going on with frame 4 (or 5)
    } const cases[] = {{{0, 1, 1}, 0, 2}, {{0, 0, 0}, -1024, 4}};
    for (const Case& c : cases) {
        ASSERT_EQ(start("preview_video_eis"), 0);
        LogCapture log;
        for (int i = 1; i <= 3; ++i) {
            PreviewTestFrame& f = frame(i, true, c.flags[size_t(i - 1)]);
            const auto r = driver->runFrame(&f.data);
            // Held and skipped frames return the same status. What tells them apart is whether the
            // driver counts the frame as dropped.
            EXPECT_EQ(r.status, -1024);
            EXPECT_EQ(r.dropped, c.flags[size_t(i - 1)] == 0);
        }
        // The number in the text is part of the match, so exactly one line is expected in the
        // second row too, although three frames are skipped there.
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "eisEngineProcess skip video process 1"), 1u);
        PreviewTestFrame& fourth = frame(4);
        EXPECT_EQ(run(fourth), c.fourth);
        if (c.fourth == 0) {
            EXPECT_EQ(fourth.data.frameNumber, c.carried);
        } else {
            PreviewTestFrame& fifth = frame(5);
            EXPECT_EQ(run(fifth), 0);
            EXPECT_EQ(fifth.data.frameNumber, c.carried);
        }
        stop();
        // Done after the stop, when the node no longer refers to these records.
        frames.clear();
    }
}

TEST_F(EisNode, WithoutAnEngineFramesAreRefused) {
    struct Case {
        const char* what;
        const char* control;
        bool noEntry;
        bool missing;
    } const cases[] = {{"no library", "{}", false, true},
                       {"no entry", "{}", true, false},
                       {"null getter", R"({"null_getter": 1})", false, false},
                       {"null engine", R"({"null_engine": 1})", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The control and the library file are prepared before the start, because init is where
        // the library is loaded and its entry looked up.
        root->writeControl(kEisLib, c.control);
        if (c.missing) root->removeLibrary("libarc_sateis.so");
        if (c.noEntry) root->useVariant("sateis-noentry", "libarc_sateis.so");
        LogCapture log;
        // A missing engine does not fail the init. The node starts with status 0, logs the error,
        // and refuses each frame with -22 instead.
        EXPECT_EQ(start("preview_video_eis"), 0);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_EIS");
        // Only a library that does not open adds the loader's own text.
        ASSERT_EQ(errors.size(), c.missing ? 2u : 1u);
        if (c.missing) EXPECT_NE(errors[0].find("libarc_sateis.so"), std::string::npos) << errors[0];
        EXPECT_EQ(errors.back(), "PFN_GetArcEis is NULL !!!");
        EXPECT_EQ(run(frame(1)), -22);
        stop();
        // Put back inside the loop so that one row's missing or replaced library does not reach
        // the next row.
        root->restore("libarc_sateis.so");
        root->clearControls();
    }
    ASSERT_EQ(start("preview_eis"), 0);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    {
        // A null uninit says so and goes on.
        LogCapture log;
        EXPECT_EQ(node->doUninit(nullptr), 0);
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::messages(lines, "ERROR", "ALGO_EIS"), std::vector<std::string>{"input param is NULL"});
        EXPECT_EQ(NodeLogSwitch::messages(lines, "INFO", "ALGO_EIS"), (std::vector<std::string>{"E", "X"}));
        // The null uninit did its work in spite of the error line, so the node needs a new init
        // before it can take frames.
        ASSERT_EQ(node->doInit(&frames.back()->data), 0);
    }
    PreviewTestFrame& bare = frame(1, false);
    bare.data.inputImages.clear();
    EXPECT_EQ(run(bare), -22) << "a record without an input image";
    // An init without an uninit before it reloads the library: every open is closed by the end.
    ASSERT_EQ(node->doInit(&frames.front()->data), 0);
    stop();
    // Read after the stop, which has to close the last handle. The number of closes must then
    // equal the number of opens found in the journal.
    const auto j = NodeTestRoot::journal(kEisLib);
    const auto opens =
        std::count_if(j.begin(), j.end(), [](const std::string& l) { return l.rfind("dlopen(", 0) == 0; });
    EXPECT_GE(opens, 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), std::string("dlclose")), opens);
}

// The stream kind fixes the mode and a first look-ahead before doInit; the host's init decides
// whether the node is made; uninit runs the base's.
TEST_F(EisNode, CreationFixesTheModeAndTheHostsInitDecides) {
    struct Case {
        const char* name;
        bool video;
        uint64_t count;
    } const cases[] = {{"preview_eis", false, 0}, {"preview_video_eis", true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened without doInit, so the values seen are those set at creation. In video mode that
        // is a look-ahead of 30, which the engine's own answer replaces only in a later init.
        auto* eis = static_cast<android::APSEISNode*>(stream.open(c.name, pipeline, &frame(0).data, false));
        ASSERT_NE(eis, nullptr);
        EXPECT_EQ(eis->isVideo(), c.video);
        EXPECT_EQ(eis->queueCount(), c.count);
        const int baseUninits = android::DIZAlgoNode::baseUninits();
        EXPECT_EQ(stream.stop(), 0);
        EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
        // Everything the failed creation allocates must be gone again when it returns null. The
        // last record is reused for it, so that no new frame is made between the two counts.
        const size_t held = DIZMemTrace::outstanding().count;
        android::DIZAlgoNode::failNextInits(1);
        EXPECT_EQ(createNode(c.name, &pipeline, &frames.back()->data), nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding().count, held);
    }
}

TEST(EisSwap, ExchangesTheContentMembersOnly) {
    android::AlgoPreviewProcessData a;
    android::AlgoPreviewProcessData b;
    // Every member gets a different value in the two records, so a look at one side alone tells
    // whether it was exchanged.
    a.frameNumber = 1, b.frameNumber = 2;
    a.physicCameraId = 5, b.physicCameraId = 6;
    a.cameraId = 7, b.cameraId = 8;
    // The input entries have to be made first. The output entry is used as it comes with a new
    // record.
    a.inputImages.resize(1), b.inputImages.resize(1);
    a.inputImages[0].frameId = 11, b.inputImages[0].frameId = 12;
    a.outputImages[0].frameId = 21, b.outputImages[0].frameId = 22;
    a.keepWord = 31, b.keepWord = 32;
    a.streamGeometry[0] = 41, b.streamGeometry[0] = 42;
    // The surface block: its first word stays, the supplier, window, timestamp and markers travel.
    a.reserved200 = 51, b.reserved200 = 52;
    a.windowBuff = &a, b.windowBuff = &b;
    a.outputTimeStamp = 61, b.outputTimeStamp = 62;
    a.queuedFrameMarker = 0, b.queuedFrameMarker = 1;
    // With false the output entries keep their place: afterwards a has input 12 but still output
    // 21.
    ASSERT_TRUE(android::APSEISNode::swapAlgoPreviewProcessData(&a, &b, false));
    EXPECT_EQ(a.reserved200, 51) << "the surface block's first word stays";
    EXPECT_EQ(a.windowBuff, &b);
    EXPECT_EQ(a.outputTimeStamp, 62);
    EXPECT_EQ(a.queuedFrameMarker, 1);
    EXPECT_EQ(a.frameNumber, 2);
    EXPECT_EQ(a.cameraId, 8);
    EXPECT_EQ(a.inputImages[0].frameId, 12);
    EXPECT_EQ(a.keepWord, 32);
    EXPECT_EQ(a.physicCameraId, 5) << "the fourth word stays";
    EXPECT_EQ(a.streamGeometry[0], 41);
    EXPECT_EQ(a.outputImages[0].frameId, 21);
    // The second call exchanges the content members back and, with true, the output entries for
    // the first time. Record a is now at frame number 1 again and has output 22.
    ASSERT_TRUE(android::APSEISNode::swapAlgoPreviewProcessData(&a, &b, true));
    EXPECT_EQ(a.outputImages[0].frameId, 22);
    // A missing record or one without the entries is refused, not read past its end.
    EXPECT_FALSE(android::APSEISNode::swapAlgoPreviewProcessData(&a, nullptr, true));
    EXPECT_FALSE(android::APSEISNode::swapAlgoPreviewProcessData(nullptr, &a, true));
    // An empty input list on one side is enough for a refusal. The frame number 1 checked below
    // shows that the refused calls changed nothing in a, not even in part.
    b.inputImages.clear();
    EXPECT_FALSE(android::APSEISNode::swapAlgoPreviewProcessData(&a, &b, true));
    EXPECT_EQ(a.frameNumber, 1);
}

// The flush thread meets later frames, a second cancel and uninit.
TEST_F(EisNode, FlushRacesFramesCancelAndUninit) {
    // Which thread comes first differs from run to run, so the round is repeated twenty times,
    // with a second cancel in every other one.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(start("preview_video_eis"), 0);
        // Five frames with a look-ahead of 3 send on frames 1 and 2 and leave 3, 4 and 5 for the
        // first flush.
        for (int i = 1; i <= 5; ++i) run(frame(i));
        driver->cancel(nullptr);
        for (int i = 6; i <= 9; ++i) run(frame(i));
        if (round % 2 == 0) driver->cancel(nullptr);
        stop();
        // The first flush hands back three records. The four later frames leave three more
        // waiting, which come back only in the rounds with a second cancel, 3 + 3 = 6; in the
        // others the stop drops them.
        const size_t expected = round % 2 == 0 ? 6u : 3u;
        // Counted after the stop, which joins the flush. The pipeline belongs to the fixture and
        // keeps its hand-backs over the rounds, so they are cleared before the next one.
        EXPECT_EQ(pipeline.handBacks().size(), expected);
        pipeline.clearHandBacks();
        frames.clear();
    }
}

}  // namespace
