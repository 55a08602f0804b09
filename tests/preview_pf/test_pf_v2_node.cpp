// The PerfectColor PF node: the enable and frame rules, the set chosen by scene and switches, the
// re-initialisation on a portrait or size change, the pass-through while the init thread runs or
// after it failed, the formats it takes.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "DIZFileSystem.h"
#include "PfFixture.h"
#include "StandinJournal.h"

namespace {

using android::DIZFrameFate;

constexpr const char* kPc = "libPerfectColor";

class PfV2Node : public PfNodeTest {
protected:
    void SetUp() override {
        PfNodeTest::SetUp();
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.version", {2});
        standin_journal_clear(kPc);
    }
    // The nine tuning values with frameNeedToSkip and isSuppotPortrait.
    static void tuning(int32_t skip, int32_t portrait) {
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", {0, 0, 0, 0, 0, 50, 0, skip, portrait});
    }
    static std::unique_ptr<PreviewTestFrame> v2Frame(int index, int32_t scene, int32_t subScene = 0,
                                                     uint32_t format = DIZ_FMT_NV21, uint32_t w = 32) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(format, w, 16, 0, [](int, int) { return uint8_t(100); });
        f->addOutput(format, w, 16);
        f->data.processDataResult.asdPipelineResult.sceneOut.outScene = scene;
        f->data.processDataResult.asdPipelineResult.sceneOut.clsOut[0].cls = subScene;  // the fifth word
        f->setParam("pi_enable", "1");
        return f;
    }
    // Runs frames until the node is initialised; the number of exchanged frames before.
    int untilReady(const std::function<std::unique_ptr<PreviewTestFrame>()>& make) {
        int exchanged = 0;
        for (int i = 0; i < 2000; ++i) {
            auto f = make();
            const auto r = stream.driver->runFrame(&f->data);
            if (r.fate != DIZFrameFate::Exchanged) return exchanged;
            ++exchanged;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    // The adapter the node entered in the memory trace (its other entry is the node), null when none is.
    const void* trackedAdapter() const {
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
            if (a.file == "DIZPfNodeV2.cpp" && a.ptr != static_cast<const void*>(v2())) return a.ptr;
        return nullptr;
    }
    static size_t journalled(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : NodeTestRoot::journal(kPc)) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(PfV2Node, EnableAndFrameRules) {
    struct Case {
        const char* piEnable;   // nullptr: absent
        int32_t forceColorMap;  // second value
        int32_t portraitRules;  // isSuppotPortrait
        int32_t scene, subScene, faces;
        bool enabled, accepted;
        bool switchedOff = false;  // the host switched the node off
    } const cases[] = {
        {"1", 0, 0, 0, 0, 0, true, true},      {"0", 0, 0, 0, 0, 0, false, true},
        {nullptr, 0, 0, 0, 0, 0, false, true},  // no "pi_enable": off
        {"0", 1, 0, 4, 0, 1, true, true},      {"1", 0, 0, 4, 0, 0, true, false},
        {"1", 0, 0, 12, 0, 0, true, false},    {"1", 0, 0, 22, 0, 0, true, true},
        {"1", 0, 0, 11, 0, 0, true, true},     // the last scene of 5-11
        {"1", 0, 0, 6, 0, 2, true, false},     // faces without the portrait rules
        {"1", 0, 1, 6, 0, 2, true, true},      // faces allowed with them
        {"1", 0, 1, 10, 0, 0, true, false},    // portrait scene, no sub-scene
        {"1", 0, 1, 10, 20, 0, true, true},    // its sub-scene 20
        {"1", 0, 1, 16, 17, 0, true, false},   {"1", 0, 0, 16, 0, 0, true, true},
        {"1", 0, 1, 19, 0, 0, true, false},
        {"1", 0, 2, 6, 0, 2, true, false},     // portrait rules only with the value 1
        {"1", 0, 1, 16, 0, 0, true, false},    // portrait scene 16 kept: faces refused
        {"1", 0, 0, 18, 0, 0, true, false},    {"1", 0, 0, 21, 0, 0, true, false},
        {"1", 0, 0, -1, 0, 0, true, false},
        {"1", 0, 0, 0, 0, 0, false, true, true},  // switched off: neither switch enables it
        {"0", 1, 0, 0, 0, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", {0, c.forceColorMap});
        tuning(0, c.portraitRules);
        start();
        auto f = v2Frame(1, c.scene, c.subScene);
        if (c.piEnable != nullptr) {
            f->setParam("pi_enable", c.piEnable);
        } else {
            f->data.pParamsHolder->removeValue("pi_enable");
        }
        if (c.faces > 0) {
            std::vector<int32_t> record(3018, 0);
            record[2] = c.faces;
            f->setTag(0, "com.tavro.PlatformFaceROIInfoDIZ", record);
        }
        stream.node->setEnable(!c.switchedOff);
        EXPECT_EQ(stream.node->getEnable(&f->data), c.enabled);
        EXPECT_EQ(stream.node->tryProcess(&f->data), c.accepted);
        stream.node->setEnable(true);
        stop();
    }
}

// A face record too short to hold its count (the third word) counts as none.
TEST_F(PfV2Node, AFaceRecordWithoutItsCountMeansNoFaces) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", {0, 0});
    tuning(0, 0);
    start();
    auto f = v2Frame(1, 6);
    const int32_t shortRecord[2] = {0, 0};
    const int32_t after[2] = {2, 2};  // the next value in the metadata
    ASSERT_TRUE(f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", shortRecord, sizeof(shortRecord)));
    ASSERT_TRUE(f->setTagBytes(0, "com.tavro.faceInfoSupplement", after, sizeof(after)));
    EXPECT_TRUE(stream.node->tryProcess(&f->data));
    stop();
}

TEST_F(PfV2Node, SkipsTheFirstFrames) {
    tuning(2, 0);
    start();
    auto f = v2Frame(1, 0);
    EXPECT_FALSE(stream.node->tryProcess(&f->data));
    EXPECT_FALSE(stream.node->tryProcess(&f->data));
    EXPECT_TRUE(stream.node->tryProcess(&f->data));
    stop();
    // Ten values are not the nine: no skip, and the warning.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.preview", {0, 0, 0, 0, 0, 50, 0, 2, 0, 0});
    log.take();
    start();
    EXPECT_TRUE(stream.node->tryProcess(&f->data));
    EXPECT_EQ(linesAt(log.take(), "WARN", "get com.tavro.diz.params.pf.preview failed"), 1u);
}

// The forced colour map is read again by each doInit, only from exactly two values.
TEST_F(PfV2Node, ForcedColourMapNeedsTwoValues) {
    start();
    struct Case {
        std::vector<int32_t> key;  // empty: absent
        const char* line;
    } const cases[] = {
        {{4, 1}, "isForceColorMap: [4, 1]"}, {{4, 1, 1}, "isForceColorMap: [0, 0]"},
        {{4, 1}, "isForceColorMap: [4, 1]"}, {{}, "isForceColorMap: [0, 0]"},
    };
    auto f = v2Frame(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DIZJsonParser::clearJsonValues();
        if (!c.key.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", c.key);
        log.take();
        EXPECT_EQ(stream.node->doInit(&f->data), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", c.line), 1u);
    }
}

// The scene of a frame: 35 and above count as 0; the portrait scenes 10, 16 and 17 take the
// sub-scene only with isSuppotPortrait 1.
TEST_F(PfV2Node, SceneOfAFrame) {
    struct Case {
        int32_t portraitRules, scene, subScene;
        int32_t used;
        bool portrait;
    } const cases[] = {
        {0, 35, 0, 0, false},  {0, 34, 0, 34, false}, {1, 16, 5, 5, true},  {1, 17, 6, 6, true},
        {1, 15, 6, 15, false}, {1, 18, 6, 18, false}, {1, 10, 35, 0, true}, {2, 10, 3, 10, false},
        {0, 10, 3, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        tuning(0, c.portraitRules);
        start();
        auto f = v2Frame(1, c.scene, c.subScene);
        bool portrait = !c.portrait;
        EXPECT_EQ(v2()->frameScene(&f->data, &portrait), c.used);
        EXPECT_EQ(portrait, c.portrait);
        stop();
    }
    // The first frame of a stream follows no portrait frame.
    tuning(0, 1);
    start();
    auto f = v2Frame(1, 10, 3);
    log.take();
    // Passed on while the engine starts, or graded when the start was fast: taken by the node either way.
    const DIZFrameFate fate = stream.driver->runFrame(&f->data).fate;
    EXPECT_TRUE(fate == DIZFrameFate::Exchanged || fate == DIZFrameFate::Delivered) << frameFateName(fate);
    EXPECT_EQ(linesAt(log.take(), "INFO", "aiScene: 3, isPortrait: 1, lastIsPortrait: 0"), 1u);
}

TEST_F(PfV2Node, InitialisesWithTheSetOfTheFrameThenGrades) {
    struct Case {
        const char* name;
        uint32_t format;
        const char* piEnable;
        int32_t forceColorMap, scene, subScene;
        const char* init;  // the library's init line
        int sample;        // luma 100 graded (P010: the 16-bit sample of 100 << 8)
    } const cases[] = {
        {"normal", DIZ_FMT_NV21, "1", 0, 0, 0, "init scene 0 bits 8 mode 0 set /odm/etc/camera/pf/PerfectColorSet/normal 32x16",
         110},
        {"portrait", DIZ_FMT_NV21, "1", 0, 10, 3, "init scene 3 bits 8 mode 0 set /odm/etc/camera/pf/PerfectColorSet/portrait", 130},
        {"colormap", DIZ_FMT_NV21, "0", 1, 0, 0, "set /odm/etc/camera/pf/PerfectColorSet/colormap", 120},
        {"ten bits", DIZ_FMT_P010, "1", 0, 0, 0, "init scene 0 bits 10 mode 0", 25600 + 40},
        {"ten bits QC", DIZ_FMT_P010_QC, "1", 0, 0, 0, "init scene 0 bits 10 mode 0", 25600 + 40},
        {"YCbCr 420", DIZ_FMT_YCBCR_420_888, "1", 0, 0, 0, "init scene 0 bits 8 mode 0", 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_journal_clear(kPc);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.force.colormap", {0, c.forceColorMap});
        tuning(0, 1);
        log.take();
        start();
        EXPECT_EQ(linesAt(log.take(), "INFO", "isForceColorMap: [0, " + std::to_string(c.forceColorMap) + "]"), 1u);
        auto make = [&] {
            auto f = v2Frame(1, c.scene, c.subScene, c.format);
            f->setParam("pi_enable", c.piEnable);
            return f;
        };
        EXPECT_GE(untilReady(make), 0);  // frames pass until the init thread is done
        EXPECT_EQ(journalled(c.init), 1u);
        // One initialisation for the frames' set.
        EXPECT_EQ(linesAt(log.take(), "INFO", "do DIZPfNodeV2 initAlgo"), 1u);
        auto f = make();
        void* in = f->data.inputImages[0].imageBuffer;
        pipeline.locksAtDelivery.clear();
        standin_journal_clear(kPc);
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.status, 0);
        // The image record: the buffer's descriptor in both planes, the buffer handle in its last
        // eight bytes; no second extra record.
        const std::vector<uint8_t> image = standintest::journalRecord(kPc, "image");
        ASSERT_EQ(image.size(), 160u);
        int32_t fds[2] = {};
        std::memcpy(&fds[0], image.data() + 52, 4);
        std::memcpy(&fds[1], image.data() + 84, 4);
        const int fd = camDizBufferGetFd(in, nullptr);
        EXPECT_GT(fd, 0);
        EXPECT_EQ(fds[0], fd);
        EXPECT_EQ(fds[1], fd);
        void* handle = nullptr;
        std::memcpy(&handle, image.data() + 152, sizeof(handle));
        EXPECT_EQ(handle, in);
        EXPECT_EQ(journalled("second extra null"), 1u);
        EXPECT_EQ(pipeline.locksAtDelivery, std::vector<int>{0}) << "unlocked before it is handed on";
        // The scene and portrait state of the frame (a portrait scene 10 with its sub-scene), and its end.
        const auto lines = log.take();
        const bool portrait = c.scene == 10;
        EXPECT_EQ(linesAt(lines, "INFO", "aiScene: " + std::to_string(portrait ? c.subScene : c.scene) + ", isPortrait: " +
                                             std::to_string(portrait ? 1 : 0) + ", lastIsPortrait: " +
                                             std::to_string(portrait ? 1 : 0)),
                  1u);
        std::vector<std::string> texts;
        for (const LogLine& l : lines) texts.push_back(NodeLogSwitch::message(l.text));
        const std::regex end("X frameIdx: 1, processTime: \\d+ ms");
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return std::regex_match(t, end); }),
                  1);
        const uint8_t* row = DizHostBuffers::planeRow(in, 0, 3);
        const int sample = c.format == DIZ_FMT_NV21 || c.format == DIZ_FMT_YCBCR_420_888 ? row[0] : row[0] | (row[1] << 8);
        EXPECT_EQ(sample, c.sample);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(in), 0x33u) << "locked for reading and writing";
        stop();
    }
}

// The init thread runs in its memory scope.
TEST_F(PfV2Node, TheInitThreadRunsInItsMemoryScope) {
    tuning(0, 1);
    start();
    log.take();
    EXPECT_GE(untilReady([] { return v2Frame(1, 0); }), 0);
    EXPECT_TRUE(memoryScopeEnded("pfV2Node"));
}

// The init block takes width, height, row stride and scanline of the locked frame (the luma's,
// whatever the chroma's stride); the mask words stay zero.
TEST_F(PfV2Node, TheInitBlockTakesTheGeometryOfAPaddedFrame) {
    tuning(0, 0);
    start();
    auto make = [] {
        auto f = v2Frame(1, 0, 0, DIZ_FMT_NV21, 40);
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 40, 24, 64, 32);
        spec.chromaRowStride = 96;
        f->data.inputImages[0].imageBuffer = f->makeBuffer(spec);
        return f;
    };
    ASSERT_GE(untilReady(make), 0);
    EXPECT_EQ(journalled("normal 40x24 stride 64 scanline 32 mask 0x0 row 0 rows 0 null"), 1u);
}

TEST_F(PfV2Node, PortraitOrSizeChangeInitialisesAgain) {
    tuning(0, 1);
    start();
    auto portrait = [] { return v2Frame(1, 10, 3); };
    auto normal = [] { return v2Frame(2, 0); };
    auto wider = [] { return v2Frame(3, 0, 0, DIZ_FMT_NV21, 48); };
    ASSERT_GE(untilReady(portrait), 0);
    // The frame that changes the state starts the engine again; it is passed unless that start
    // is already done when the frame asks, so only the starts are counted.
    EXPECT_GE(untilReady(normal), 0);
    EXPECT_STREQ(v2()->modeText(), "normal");
    EXPECT_GE(untilReady(wider), 0);
    EXPECT_EQ(v2()->block().width, 48);
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_algoInitHandle("), 3u);
    EXPECT_EQ(journalled("set /odm/etc/camera/pf/PerfectColorSet/portrait"), 1u);
    EXPECT_EQ(journalled("set /odm/etc/camera/pf/PerfectColorSet/normal"), 2u);
    auto taller = [] {
        auto f = v2Frame(4, 0, 0, DIZ_FMT_NV21, 48);
        f->data.inputImages[0].imageBuffer = f->makeBuffer(DIZ_FMT_NV21, 48, 24, 48, 24);
        return f;
    };
    EXPECT_GE(untilReady(taller), 0);
    EXPECT_EQ(v2()->block().height, 24);
}

// Each graded frame hands the library its own scene; the set stays the one of the start.
TEST_F(PfV2Node, EachFrameGradesWithItsScene) {
    tuning(0, 0);
    start();
    ASSERT_GE(untilReady([] { return v2Frame(1, 0); }), 0);
    for (int32_t scene : {6, 22}) {
        SCOPED_TRACE(scene);
        auto f = v2Frame(2, scene);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const std::string tail = " scene " + std::to_string(scene);
        size_t graded = 0;
        for (const std::string& line : NodeTestRoot::journal(kPc))
            graded += line.rfind("grade ", 0) == 0 && line.size() > tail.size() &&
                      line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(graded, 1u);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_algoInitHandle("), 1u);
}

// A change while the engine is still starting waits for the next frame after the start.
TEST_F(PfV2Node, NoNewStartWhileOneRuns) {
    root->writeControl(kPc, "{\"sleep_ms\": {\"pc_algoInitHandle\": 100}}");
    tuning(0, 0);
    start();
    auto narrow = v2Frame(1, 0);
    auto wide = v2Frame(2, 0, 0, DIZ_FMT_NV21, 48);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&narrow->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(stream.driver->runFrame(&wide->data).fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(v2()->block().width, 32);
    EXPECT_EQ(linesAt(log.take(), "INFO", "do DIZPfNodeV2 initAlgo"), 1u);
    root->clearControls();
}

// After doUninit the node starts from nothing: the engine released, the library table dropped and the
// adapter destroyed; the next frames bring a new one up.
TEST_F(PfV2Node, AfterUninitTheNextFramesStartAgain) {
    tuning(0, 0);
    start();
    auto make = [] { return v2Frame(1, 0); };
    ASSERT_GE(untilReady(make), 0);
    const void* adapter = trackedAdapter();
    ASSERT_NE(adapter, nullptr);
    android::AlgoPreviewProcessData empty;
    allocfault::recordFrees(true);
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    allocfault::recordFrees(false);
    EXPECT_FALSE(v2()->initialised());
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_releaseHandle("), 1u);
    EXPECT_EQ(standin_handle_count(kPc), 0);
    EXPECT_EQ(trackedAdapter(), nullptr);
    if (allocfault::available()) EXPECT_TRUE(allocfault::freed(adapter)) << "the adapter is destroyed";
    // A fast start may let even the first frame be graded: no frame need pass.
    EXPECT_GE(untilReady(make), 0);
    EXPECT_TRUE(v2()->initialised());
    EXPECT_NE(trackedAdapter(), nullptr);
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_algoInitHandle("), 2u);
}

// Without the library the adapter cannot bind it: the load's status is logged.
TEST_F(PfV2Node, AMissingLibraryLogsTheLoadStatus) {
    const std::string path = dizfs::devicePath("/odm/lib64/libPerfectColor.so");
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    root->removeLibrary("libPerfectColor.so");
    tuning(0, 0);
    start();
    auto f = v2Frame(0, 0);
    // The frame passes whether the failed init has ended before it (delivered) or not (exchanged).
    const DIZFrameFate fate = stream.driver->runFrame(&f->data).fate;
    EXPECT_TRUE(fate == DIZFrameFate::Exchanged || fate == DIZFrameFate::Delivered) << frameFateName(fate);
    while (v2()->initRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop();
    root->restore("libPerfectColor.so");
    EXPECT_EQ(linesAt(log.take(), "ERROR", "DIZPfNodeV2 loadAlgoAPI failed! rc: 1"), 1u);
}

TEST_F(PfV2Node, FailedInitPassesFramesUntilTheNextChange) {
    root->writeControl(kPc, "{\"fail_init\": -3}");
    tuning(0, 0);
    start();
    for (int i = 0; i < 3; ++i) {
        auto f = v2Frame(i, 0);
        void* in = f->data.inputImages[0].imageBuffer;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 0)[0], 100);
        while (v2()->initRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(v2()->initialised());
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "DIZPfNodeV2 initAlgo failed! rc: "), 1u);
    // A new stream tries again.
    stop();
    root->clearControls();
    start();
    auto make = [] { return v2Frame(5, 0); };
    EXPECT_GE(untilReady(make), 0);
    EXPECT_TRUE(v2()->initialised());
}

// A stream that ends after a failed init keeps the size it tried: the same node tries again only
// on the next portrait or size change.
TEST_F(PfV2Node, AfterAFailedInitOnlyAChangeTriesAgain) {
    root->writeControl(kPc, "{\"fail_init\": -3}");
    tuning(0, 0);
    const int inits = android::DIZAlgoNode::baseInits(), uninits = android::DIZAlgoNode::baseUninits();
    start();
    EXPECT_EQ(android::DIZAlgoNode::baseInits(), inits + 1);  // the base's first
    auto f = v2Frame(1, 0);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
    while (v2()->initRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    root->clearControls();
    for (int i = 0; i < 3; ++i) {
        auto same = v2Frame(2 + i, 0);
        EXPECT_EQ(stream.driver->runFrame(&same->data).fate, DIZFrameFate::Exchanged) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_algoInitHandle("), 1u);
    EXPECT_GE(untilReady([] { return v2Frame(6, 0, 0, DIZ_FMT_NV21, 48); }), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kPc, "pc_algoInitHandle("), 2u);  // the size change tried again
    EXPECT_TRUE(v2()->initialised());
}

// The locks a buffer holds when the node logs that it passes the frame uninitialised.
struct LocksAtTheBypass {
    static void*& watched() {
        static void* w = nullptr;
        return w;
    }
    static std::vector<int>& seen() {
        static std::vector<int> s;
        return s;
    }
    static void logger(const struct __android_logger_data*, const char* message) {
        if (message != nullptr && std::strstr(message, "DIZPfNodeV2 is not inited, bypass") != nullptr)
            seen().push_back(DizHostBuffers::lockCount(watched()));
    }
};

// Without an engine the frame is unlocked before its entries are exchanged and the line logged.
TEST_F(PfV2Node, AFrameIsUnlockedBeforeItIsPassedUninitialised) {
    root->writeControl(kPc, "{\"fail_init\": -3}");  // the engine never comes up
    tuning(0, 0);
    start();
    auto f = v2Frame(1, 0);
    LocksAtTheBypass::watched() = f->data.inputImages[0].imageBuffer;
    LocksAtTheBypass::seen().clear();
    __android_log_set_logger(&LocksAtTheBypass::logger);
    const auto r = stream.driver->runFrame(&f->data);
    __android_log_set_logger(__android_log_stderr_logger);
    EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
    EXPECT_EQ(LocksAtTheBypass::seen(), std::vector<int>{0});
    EXPECT_EQ(f->data.outputImages[0].imageBuffer, LocksAtTheBypass::watched());
}

// Neither the PI switch nor the forced colour map (a frame the host would not give the node): the
// set keeps its old name. A refused process is only logged.
TEST_F(PfV2Node, NoSetNameAndARefusedProcess) {
    tuning(0, 0);
    start();
    auto plain = v2Frame(1, 0);
    plain->setParam("pi_enable", "0");
    pipeline.forget(&plain->data);
    log.take();
    EXPECT_EQ(stream.node->doProcess(&plain->data), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "something wrong"), 1u);
    while (v2()->initRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    root->writeControl(kPc, "{\"fail_process\": -6}");
    auto f = v2Frame(2, 0);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "DIZPfNodeV2 process failed! rc: -6"), 1u);
    root->clearControls();
}

TEST_F(PfV2Node, NullRecordsAreRefused) {
    start();
    log.take();
    EXPECT_EQ(stream.node->doInit(nullptr), -22);
    EXPECT_EQ(stream.node->doProcess(nullptr), -22);
    EXPECT_EQ(stream.node->doCancel(nullptr), -22);
    EXPECT_EQ(stream.node->doUninit(nullptr), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 4u);
}

TEST_F(PfV2Node, UnsupportedFormatIsRefusedWithoutHandBack) {
    start();
    auto f = std::make_unique<PreviewTestFrame>(1);
    f->addInput(DIZ_FMT_Y8, 32, 16);
    f->addOutput(DIZ_FMT_Y8, 32, 16);
    void* in = f->data.inputImages[0].imageBuffer;
    void* out = f->data.outputImages[0].imageBuffer;
    pipeline.forget(&f->data);
    EXPECT_EQ(stream.node->doProcess(&f->data), -22);
    EXPECT_EQ(pipeline.deliveries(&f->data), 0);
    EXPECT_EQ(f->data.inputImages[0].imageBuffer, in);
    EXPECT_EQ(f->data.outputImages[0].imageBuffer, out);
    EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "format is 0x20203859"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "format not support"), 1u);
}

}  // namespace

namespace {

// Both versions: a stream that ends while the library is still loading joins the init thread and
// releases what it made.
TEST_F(PfNodeTest, UninitDuringASlowLoadJoinsAndReleases) {
    struct Case {
        int version;
        const char* lib;
        const char* control;
    } const cases[] = {
        {1, "libCRuvLceTonemapAPI", "{\"sleep_ms\": {\"PF_Preview_Init\": 30}}"},
        {2, "libPerfectColor", "{\"sleep_ms\": {\"pc_algoInitHandle\": 30}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        root->clearControls();
        root->writeControl(c.lib, c.control);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.pf.version", {c.version});
        start();
        auto f = frame(1, 0);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Exchanged);
        EXPECT_FALSE(ready());
        // doUninit itself waits for the thread: nothing it made outlives the call.
        android::AlgoPreviewProcessData empty;
        EXPECT_EQ(stream.driver->stopStream(&empty), 0);
        if (v2() != nullptr) EXPECT_FALSE(v2()->initRunning());
        EXPECT_EQ(standin_handle_count(c.lib), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // longer than the slow init
        EXPECT_FALSE(ready());
        EXPECT_EQ(standin_handle_count(c.lib), 0);
        stop();
        EXPECT_EQ(standin_handle_count(c.lib), 0);
    }
}

}  // namespace
