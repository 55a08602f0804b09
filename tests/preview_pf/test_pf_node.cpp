// The "preview_pf" version choice, the scene tables, the enable and skip rules, the pass-through
// until the library is ready, the tonemap in place with the scene's strength and the tuning.
#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "DIZFileSystem.h"
#include "PfFixture.h"
#include "TraceCounters.h"
#include "pf/DIZPfNodeInterface.h"

namespace {

using android::DIZFrameFate;
using android::DIZPfNode;

// Reads one byte of plane 0 of the first input buffer, so it suits 8-bit luma only. After an
// in-place tonemap this is the result; after an exchange the input entry holds the other buffer,
// so tests of passed frames keep the old pointer instead.
uint8_t lumaAt(PreviewTestFrame& f, uint32_t x, uint32_t y) {
    return DizHostBuffers::planeRow(f.data.inputImages[0].imageBuffer, 0, y)[x];
}

// First in the file: isSupportAlgoAPI keeps what it opened loaded, so the missing PerfectColor
// library is asked about before the staged one.
TEST_F(PfNodeTest, VersionByTheKeyElseByThePerfectColorLibrary) {
    // A key with exactly one value decides alone: 2 gives version 2, 1 and 3 give version 1, and
    // {1} wins even with the library there. With no key the library decides. {2, 2} is not taken
    // as 2: without the library it gives 1, like an absent key.
    struct Case {
        std::vector<int32_t> key;  // empty: absent
        bool library;
        int version;
    } const cases[] = {
        {{2}, false, 2}, {{1}, false, 1}, {{3}, false, 1}, {{}, false, 1}, {{2, 2}, false, 1},
        {{}, true, 2},   {{1}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // Without this the key of the row before would still be set in the rows that want it
        // absent.
        DIZJsonParser::clearJsonValues();
        if (!c.key.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.version", c.key);
        if (c.library) {
            root->restore("libPerfectColor.so");
        } else {
            root->removeLibrary("libPerfectColor.so");
        }
        // Drops what is logged so far, so the count below covers this one choice.
        log.take();
        EXPECT_EQ(android::DIZPfNodeInterface::chooseVersion(), c.version);
        // A key of one value is logged with that value.
        EXPECT_EQ(linesAt(log.take(), "INFO", "get pfversion: " + std::to_string(c.key.empty() ? 0 : c.key[0])),
                  c.key.size() == 1 ? 1u : 0u);
    }
    root->restore("libPerfectColor.so");
    DIZJsonParser::clearJsonValues();
    // The version is set outright because the library is staged again: an absent key would now
    // choose 2 and v1() would be null.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.version", {1});
    start();
    ASSERT_NE(v1(), nullptr);
    EXPECT_TRUE(stream.node->isProcessOnInputMem());
    EXPECT_EQ(stream.node->getPriority(), -2);
}

// Checks three static lookups against one table: whether a scene number is known, which tonemap it
// takes, and how strong that tonemap is.
TEST_F(PfNodeTest, SceneTablesGiveTheTonemapAndItsStrength) {
    // A tonemap of -1 means the scene has none; the 0 beside it is a filler that is not compared.
    // The strength depends on the scene as well as on the id: scenes 0 and 11 both take tonemap 1,
    // with 35 and 75.
    struct Row {
        uint32_t scene;
        int32_t tonemap, strength;
    } const rows[] = {
        {0, 1, 35},   {1, 2, 70},   {2, 2, 70},   {3, 4, 60},   {4, -1, 0},   {5, 4, 60},   {6, 10, 60},
        {7, 6, 60},   {8, 2, 70},   {9, 7, 80},   {10, -1, 0},  {11, 1, 75},  {12, -1, 0},  {13, 9, 60},
        {14, -1, 0},  {15, 5, 60},  {16, -1, 0},  {17, -1, 0},  {18, -1, 0},  {19, -1, 0},  {20, 0, 80},
        {21, -1, 0},  {22, 8, 75},  {23, 3, 75},  {24, -1, 0},  {25, -1, 0},  {26, -1, 0},  {27, -1, 0},
        {28, -1, 0},  {29, -1, 0},  {30, -1, 0},  {31, -1, 0},  {32, -1, 0},  {0xFFFFFFFFu, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        // The scene is unsigned, so a scene of -1 arrives as 0xFFFFFFFF and falls outside the
        // range like 32 does. Scenes below 32 count as known even when they have no tonemap, such
        // as 4.
        EXPECT_EQ(DIZPfNode::isDoSceneTonemap(r.scene), r.scene < 32);
        const int32_t id = DIZPfNode::getTonemapID(r.scene);
        EXPECT_EQ(id, r.tonemap);
        // The strength is asked only for a real id; -1 is not passed on as one.
        if (id >= 0) EXPECT_EQ(DIZPfNode::tonemapStrength(id, r.scene), r.strength);
    }
    // Both lines arise while scene 32 is put to isDoSceneTonemap and getTonemapID. Its id is -1,
    // so the strength lookup has no part in them.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "isDoSceneTonemap() unkown the aiSceneID=32"), 2u);
}

// Three conditions must hold together: a params holder, a "pi_enable" of "1" or "true", and a
// stream kind of 0 or 13. Kinds 1 and 9 stay off even with the switch on.
TEST_F(PfNodeTest, EnabledByItsSwitchInTheTwoModes) {
    struct Case {
        bool holder;
        const char* piEnable;  // nullptr: absent
        int32_t mode;
        bool enabled;
    } const cases[] = {
        {true, "1", 0, true},  {true, "true", 13, true}, {true, "0", 0, false}, {true, nullptr, 0, false},
        {true, "1", 9, false}, {true, "1", 1, false},    {false, "1", 0, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(1, 6);
        f->data.pParamsHolder->setValue("pi_enable", c.piEnable != nullptr ? c.piEnable : "");
        f->data.streamKind = c.mode;
        // The holder is set aside before the entry is nulled and put back after the call, so the
        // record is whole again when the frame is destroyed at the end of the round.
        android::DIZParamsHolder* holder = f->data.pParamsHolder;
        if (!c.holder) f->data.pParamsHolder = nullptr;
        EXPECT_EQ(stream.node->getEnable(&f->data), c.enabled);
        f->data.pParamsHolder = holder;
    }
}

TEST_F(PfNodeTest, SkipsTheFirstFramesThenAnswersByScene) {
    // A node made but not yet started skips nothing.
    auto made = frame(0, 0);
    // Opened by hand with false as last argument, where other tests use start(), to see the node
    // before its first doInit.
    ASSERT_NE(stream.open("preview_pf", pipeline, &made->data, false), nullptr);
    EXPECT_EQ(v1()->skipFrames(), 0);
    EXPECT_TRUE(stream.node->tryProcess(&frame(1, 6)->data));
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.skipFrameNum", {3});
    start();
    // Scene 6 has tonemap 10 and scene 4 has none, so an idle node past its skipping takes the
    // first frame and refuses the second.
    auto tonemapped = frame(1, 6);
    auto untouched = frame(2, 4);
    // A busy node takes every frame, without counting it as skipped.
    for (const auto& [waiting, processing] : {std::pair{1, false}, std::pair{0, true}}) {
        // A waiting frame alone or a running one alone makes the node busy. The frame used is one
        // an idle node refuses for its scene, so the true answer shows that the busy rule comes
        // before the scene rule.
        stream.node->setQueueState(waiting, processing);
        EXPECT_TRUE(stream.node->tryProcess(&untouched->data)) << waiting;
    }
    stream.node->setQueueState(0, false);
    // With a skipFrameNum of 3, four idle calls are refused and the fifth is taken. Had the two
    // busy calls above been counted, the acceptance would come sooner.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(stream.node->tryProcess(&tonemapped->data)) << i;
    EXPECT_TRUE(stream.node->tryProcess(&tonemapped->data));
    // The skipping is used up by now, so this refusal comes from the scene.
    EXPECT_FALSE(stream.node->tryProcess(&untouched->data));
    // Each doInit reads the key again: only a single value counts.
    struct Case {
        std::vector<int32_t> key;  // empty: absent
        int32_t skip;
    } const cases[] = {{{}, 0}, {{3}, 3}, {{3, 4}, 0}, {{5}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.size());
        DIZJsonParser::clearJsonValues();
        if (!c.key.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.skipFrameNum", c.key);
        // The same node is initialised again with no uninit between, so a value kept from the
        // round before would show: after {3} gave 3, the key {3, 4} must give 0.
        EXPECT_EQ(stream.node->doInit(&tonemapped->data), 0);
        EXPECT_EQ(v1()->skipFrames(), c.skip);
    }
}

// Follows one stream through its life: a frame passed during the load, frames tonemapped, a scene
// without a tonemap, a buffer that cannot be locked, and the close at the end.
TEST_F(PfNodeTest, PassesFramesUntilLoadedThenTonemapsInPlace) {
    start();
    // The frames after this are expected to be Delivered at once with no polling, so the test
    // relies on the library being ready when this call returns.
    const auto passed = startLoading();
    EXPECT_EQ(passed.fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(passed.status, 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "DIZPfNode is not inited, bypass"), 1u);
    struct Case {
        // The scene of the frame, while the "scene" in the journal text is the tonemap id. For
        // scene 6 the table gives id 10 and strength 60, so the library is handed scene 10 and
        // luma 100 becomes 100 + 60 = 160.
        int32_t scene;
        uint8_t luma;  // 100 raised by the strength
        const char* journal;
    } const cases[] = {
        {6, 160, "scene 10 highlight 0 shadow 0 lce 50 strength 60"},
        {0, 135, "scene 1 highlight 0 shadow 0 lce 50 strength 35"},
        {9, 180, "scene 7 highlight 0 shadow 0 lce 50 strength 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Emptied for each frame, so the count of 1 below means one library call for this frame.
        standin_journal_clear("libCRuvLceTonemapAPI");
        auto f = frame(2, c.scene);
        // Kept to show after the run that the entry still holds the same buffer: a tonemapped
        // frame is changed in place, not exchanged.
        void* in = f->data.inputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.deliveries, 1);
        EXPECT_EQ(pipeline.deliveryFlag(&f->data), 0);
        EXPECT_EQ(f->data.inputImages[0].imageBuffer, in);
        EXPECT_EQ(lumaAt(*f, 0, 0), c.luma);
        // The last pixel of the 32x16 frame; with the first one it shows that the whole plane was
        // covered.
        EXPECT_EQ(lumaAt(*f, 31, 15), c.luma);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 1, 0)[0], 128);  // chroma untouched
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        const std::string want = std::string("tonemap 32x16 pitch 32x16 -> 32x16 pitch 32x16 mode 1 flag 0 inplace 1 ") +
                                 c.journal;
        EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", want), 1u) << want;
    }
    // A scene without a tonemap that reaches doProcess is handed on untouched.
    auto f = frame(3, 4);
    pipeline.forget(&f->data);  // the record may reuse an earlier frame's address
    // doProcess is called directly because tryProcess answers false for a scene without a tonemap.
    EXPECT_EQ(stream.node->doProcess(&f->data), 0);
    EXPECT_EQ(lumaAt(*f, 0, 0), 100);
    EXPECT_EQ(pipeline.deliveries(&f->data), 1);
    EXPECT_EQ(pipeline.deliveryFlag(&f->data), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "skip process frame: 3, tonemapID: -1"), 1u);
    // A frame whose buffer cannot be locked is delivered untouched.
    standin_journal_clear("libCRuvLceTonemapAPI");
    auto locked = frame(4, 6);
    // Set after the frame is built and cleared before its luma is read, so the failure hits a lock
    // taken while the frame runs and not one of the test's own accesses.
    DizHostBuffers::failNthLock(1);
    const auto r = stream.driver->runFrame(&locked->data);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.deliveries, 1);
    EXPECT_EQ(lumaAt(*locked, 0, 0), 100);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "lock of frame 4 failed: not processed"), 1u);
    // The library must not be reached without a lock; the journal was emptied just before this
    // frame, so earlier calls do not count.
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "tonemap "), 0u);
    stop();
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "dlclose"), 1u) << "the uninit closes the library";
}

// The init thread runs in its memory scope; the tonemap of a frame in its timing scope and trace
// section.
TEST_F(PfNodeTest, InitScopeAndTheTonemapsTraceSection) {
    start();
    log.take();
    startLoading();
    EXPECT_TRUE(memoryScopeEnded("pfV1Node"));
    // The switch is a global shared by all tests of the process, so its old value is put back
    // below. The checks between are EXPECTs, which do not leave the test early and so cannot skip
    // that.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    auto f = frame(2, 6);
    {
        // Lives in a block of its own, so it is gone before the trace switch is put back.
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(trace.sections(), "DIZ PFV1 doProcess,)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    size_t scopes = 0;
    // rfind with position 0 matches only at the start of the message, and each match adds 1 to the
    // sum.
    for (const LogLine& l : log.take())
        scopes += NodeLogSwitch::message(l.text).rfind("time: DIZPfNode::tonemapProcess ", 0) == 0;
    EXPECT_EQ(scopes, 1u);
}

// A frame with padded rows: the library gets its width and height, and its row stride and
// scanline as pitch.
TEST_F(PfNodeTest, APaddedFrameIsHandedWithItsPitch) {
    start(40, 24);
    startLoading();
    standin_journal_clear("libCRuvLceTonemapAPI");
    auto f = frame(2, 6);
    // 40x24 pixels in rows of 64 bytes and 32 lines. The stream was started with 40x24, so the
    // padding is known from the buffer alone.
    void* padded = f->makeBuffer(DIZ_FMT_NV21, 40, 24, 64, 32);
    PreviewTestFrame::fill(padded, [](int, int) { return uint8_t(100); });
    f->data.inputImages[0].imageBuffer = padded;
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI",
                                       "tonemap 40x24 pitch 64x32 -> 40x24 pitch 64x32 mode 1 flag 0 inplace 1"),
              1u);
    // The last visible pixel lies at byte 23 * 64 + 39 = 1511. Had the library stepped by the
    // width, its 24 rows would end at byte 959 and this pixel would still be 100.
    EXPECT_EQ(lumaAt(*f, 39, 23), 160);
}

TEST_F(PfNodeTest, TuningBlockReachesTheLibraryOnlyWithNineValues) {
    struct Case {
        // Counting from 0, value 2 is the highlight, 3 the shadow and 5 the lce. With 8 or 10
        // values the whole block is dropped and the defaults 0, 0 and 50 are used. The strength
        // stays at the 60 of scene 6 in all three rows.
        std::vector<int32_t> values;
        const char* journal;
    } const cases[] = {
        {{7, 0, 11, 12, 0, 66, 99, 0, 0}, "scene 10 highlight 11 shadow 12 lce 66 strength 60"},
        {{7, 0, 11, 12, 0, 66, 99, 0}, "scene 10 highlight 0 shadow 0 lce 50 strength 60"},
        {{7, 0, 11, 12, 0, 66, 99, 0, 0, 0}, "scene 10 highlight 0 shadow 0 lce 50 strength 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        // Set before start(), and each row gets a stream of its own, so the block of the row
        // before cannot linger in a running node.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", c.values);
        start();
        startLoading();
        standin_journal_clear("libCRuvLceTonemapAPI");
        auto f = frame(2, 6);
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "tonemap"), 1u);
        bool found = false;
        for (const std::string& line : NodeTestRoot::journal("libCRuvLceTonemapAPI"))
            found = found || line.find(c.journal) != std::string::npos;
        EXPECT_TRUE(found) << c.journal;
        stop();
    }
    // The log is not emptied inside the loop, so this covers all three streams: one line each for
    // the rows of 8 and 10 values, none for the row of nine.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "get com.tavro.diz.params.pf.preview failed"), 2u);
}

TEST_F(PfNodeTest, UninitReleasesAndTheNextStreamLoadsAgain) {
    // The second stream has the smallest preview size that loads.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start(run == 0 ? 32 : 1, run == 0 ? 16 : 1);
        startLoading();
        auto f = frame(2, 6);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        stop();
    }
    // The init gets the preview size given to start(), so the two streams can be told apart by
    // their arguments.
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Init(32, 16)"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Init(1, 1)"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Release("), 2u);
    // Closed at each end, the library is never unloaded.
    void* resident = dlopen(dizfs::devicePath("/odm/lib64/libCRuvLceTonemapAPI.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(resident, nullptr);
    if (resident != nullptr) dlclose(resident);
}

// doUninit leaves the node as new: the next frame passes and starts the init thread again, which
// finds no preview size until a doInit gives one.
TEST_F(PfNodeTest, AfterUninitTheNodeStartsOver) {
    // These counters run on across the tests of a process, so only their growth is compared.
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    start();
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);  // the base's first
    startLoading();
    android::AlgoPreviewProcessData empty;
    // Ends the stream through the driver but keeps the node, unlike stop(), since the node is
    // asked and run again below.
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    EXPECT_FALSE(v1()->initialised());
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Release("), 1u);
    // The release's status (0 from the stand-in) is logged once.
    size_t releaseLines = 0;
    for (const LogLine& l : log.take()) {
        const std::string m = NodeLogSwitch::message(l.text);
        // The status is checked as the last character of the line; the empty test comes first
        // because back() on an empty string is undefined.
        releaseLines += m.find("PF_Preview_Release") != std::string::npos && !m.empty() && m.back() == '0';
    }
    EXPECT_EQ(releaseLines, 1u);
    auto f = frame(2, 6);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);  // joins the init thread
    // Read only after stopStream, because the line comes from the init thread and may not be there
    // until that thread is joined. The size 0 x 0 shows that doUninit also dropped the 32x16 of
    // the first start.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "initTonemap fail, width = 0, height = 0"), 1u);
    // Still the one call of the first start: with no size the library's init is not reached.
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Init("), 1u);
}

// A node released without doUninit waits for its init thread and releases the library context.
TEST_F(PfNodeTest, ANodeEndedWithoutUninitJoinsItsThreadAndReleases) {
    start();
    startLoading();
    stream.abandon();
    EXPECT_EQ(NodeTestRoot::countCalls("libCRuvLceTonemapAPI", "PF_Preview_Release("), 1u);
    // Everything tracked since the fixture took its count must be freed again, even though
    // doUninit never ran.
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

// Each row makes the init thread fail at a different point. In every case frames must go on
// passing, the thread must not be started a second time, and frames lacking an entry must be left
// as they are.
TEST_F(PfNodeTest, ALoadThatFailsLeavesFramesPassing) {
    struct Case {
        const char* name;
        int32_t width, height;
        const char* control;  // of the library, or nullptr
        const char* line;
        bool noMemory = false;  // native allocations fail while the thread runs
    } const cases[] = {
        {"no preview size", 0, 0, nullptr, "initTonemap fail, width = 0, height = 0"},
        {"no width", 0, 16, nullptr, "initTonemap fail, width = 0, height = 16"},
        {"no height", 32, 0, nullptr, "initTonemap fail, width = 32, height = 0"},
        {"null context", 32, 16, "{\"status\": {\"PF_Preview_Init\": 1}}", "initTonemap fail, width = 32, height = 16"},
        {"no handle record", 32, 16, nullptr, "tonemapRegister malloc DizPfLibHandle failed!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->clearControls();
        // Makes the library's init fail with a valid 32x16, so the "initTonemap fail" line is not
        // only about sizes: it also reports a missing context.
        if (c.control != nullptr) root->writeControl("libCRuvLceTonemapAPI", c.control);
        start(c.width, c.height);
        // Switched on after start() and before the first frame, since it is that frame which
        // starts the init thread.
        if (c.noMemory) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
        // No wait for readiness is wanted here, as the node never becomes ready; the loop below
        // waits for the failure line instead.
        EXPECT_EQ(startLoading(false).fate, DIZFrameFate::Exchanged);
        std::vector<LogLine> lines;
        // Waits up to 2000 rounds of at least 1 ms. take() empties the log, so the lines are
        // gathered in a list; looking at the latest batch alone could lose the line.
        for (int i = 0; i < 2000 && NodeLogSwitch::count(lines, c.line) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (LogLine& l : log.take()) lines.push_back(l);
        }
        EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        // The thread is not started again for the stream.
        auto f = frame(2, 6);
        // Kept because the exchange moves this buffer out of the input entry; its luma must still
        // be 100.
        void* in = f->data.inputImages[0].imageBuffer;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 0)[0], 100);
        EXPECT_FALSE(v1()->initialised());
        // Without an input or without an output entry there is nothing to exchange.
        auto noOutput = frame(3, 6);
        noOutput->data.outputImages.clear();
        const void* input = noOutput->data.inputImages[0].imageBuffer;
        auto noInput = frame(4, 6);
        noInput->data.inputImages.clear();
        const void* output = noInput->data.outputImages[0].imageBuffer;
        pipeline.forget(&noOutput->data);  // the records may reuse earlier frames' addresses
        pipeline.forget(&noInput->data);
        log.take();
        EXPECT_EQ(stream.node->doProcess(&noOutput->data), 0);
        EXPECT_EQ(stream.node->doProcess(&noInput->data), 0);
        ASSERT_EQ(noOutput->data.inputImages.size(), 1u);
        EXPECT_EQ(noOutput->data.inputImages[0].imageBuffer, input);
        EXPECT_TRUE(noOutput->data.outputImages.empty());
        ASSERT_EQ(noInput->data.outputImages.size(), 1u);
        EXPECT_EQ(noInput->data.outputImages[0].imageBuffer, output);
        EXPECT_TRUE(noInput->data.inputImages.empty());
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "DIZPfNode is not inited, bypass"), 2u);
        // The bypass returns 0 but makes no delivery itself, unlike doProcess on a ready node,
        // which hands the frame back through the pipeline.
        EXPECT_EQ(pipeline.deliveries(&noOutput->data) + pipeline.deliveries(&noInput->data), 0);
        stop();
        // In the row without memory the allocations have been failing up to here; left on, the
        // fault would carry over into whatever runs next.
        DIZMemTrace::clearFaults();
    }
}

TEST_F(PfNodeTest, NullRecordsAreRefused) {
    start();
    // -22 is -EINVAL. All four entry points check the record before using it, and each logs the
    // refusal once, which gives the count of 4 below.
    EXPECT_EQ(stream.node->doInit(nullptr), -22);
    EXPECT_EQ(stream.node->doProcess(nullptr), -22);
    EXPECT_EQ(stream.node->doCancel(nullptr), -22);
    EXPECT_EQ(stream.node->doUninit(nullptr), -22);
    auto f = frame(1, 6);
    // The counterpart with a real record: cancelling a frame that was never processed succeeds.
    EXPECT_EQ(stream.node->doCancel(&f->data), 0);
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "input param is NULL"), 4u);
    EXPECT_EQ(linesAt(lines, "INFO", "Pf docancel"), 1u);
}

}  // namespace

namespace {

// Each tonemapped frame logs its scene, the tonemap id and the strength taken.
TEST_F(PfNodeTest, ATonemappedFrameLogsItsSceneIdAndStrength) {
    start();
    startLoading();
    struct Case {
        // Scene 9 takes tonemap 7 with strength 80 and scene 0 takes tonemap 1 with 35, as in the
        // scene table. The line carries all three numbers, so a mix-up of scene and id would show.
        int32_t scene;
        const char* line;
    } const cases[] = {
        {9, "aiSceneID: 9, tonemapID: 7, tonemap_strength: 80"},
        {0, "aiSceneID: 0, tonemapID: 1, tonemap_strength: 35"},
    };
    for (const Case& c : cases) {
        auto f = frame(2, c.scene);
        // Emptied right before the run, so the single line counted belongs to this frame and not
        // to the load or the frame before.
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(linesAt(log.take(), "INFO", c.line), 1u) << c.line;
    }
    stop();
}

}  // namespace
