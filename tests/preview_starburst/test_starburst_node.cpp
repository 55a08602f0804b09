// The starburst node: the handle on the first frame with the first frame's size and the
// threshold's low byte, the rays drawn only with the effect switch, the result tag, the dumps, a
// missing library or failed create stopping the frame, and the release at doUninit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "dizandroid/PropertyTable.h"
#include "starburst/DIZStarburstNode.h"

namespace {

using android::DIZFrameFate;
using android::DIZStarburstNode;

constexpr const char* kSb = "lib_tavro_starburst_preview";
constexpr const char* kSbFile = "lib_tavro_starburst_preview.so";

// One 2 x 2 light at (10, 6) on a dark frame.
uint8_t starburstLight(int x, int y) { return (x == 10 || x == 11) && (y == 6 || y == 7) ? 250 : 20; }

// The pipeline, noting the locks the frame's input buffer holds when the node hands it on.
struct LockWatchingPipeline : android::DIZAlgoPipeline {
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        if (frame != nullptr && !frame->inputImages.empty())
            locksAtDelivery.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer));
        return DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    std::vector<int> locksAtDelivery;
};

class StarburstNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        dizandroid::clearProperties();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kSb);
    }
    void TearDown() override {
        stream.stop();
        root->restore(kSbFile);
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kSb), 0);
    }
    static std::unique_ptr<PreviewTestFrame> frame(int index, bool effect, uint32_t w = 32, uint32_t h = 16) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->addInput(DIZ_FMT_NV21, w, h, 0, starburstLight, w + 16);  // padded rows
        f->data.inputImages[0].frameId = 100 + index;
        f->addOutput(DIZ_FMT_NV21, w, h);
        if (effect) f->setParam("starburst_enable", "1");
        return f;
    }
    int start() {
        auto f = frame(0, false);
        int rc = 0;
        EXPECT_NE(stream.open("preview_starburst", pipeline, &f->data, true, &rc), nullptr);
        return rc;
    }
    DIZStarburstNode* node() { return static_cast<DIZStarburstNode*>(stream.node); }
    static std::vector<int32_t> result(PreviewTestFrame& f) {
        void* data = nullptr;
        size_t count = 0;
        android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.tzx.StarburstInfo",
                                          &data, &count);
        if (data == nullptr) return {};
        const auto* v = static_cast<const int32_t*>(data);
        return std::vector<int32_t>(v, v + count);
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    LockWatchingPipeline pipeline;
    NodeStream<> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(StarburstNode, DrawsRaysOnlyWhenEnabledAndPublishesTheResult) {
    ASSERT_EQ(start(), 0);
    struct Case {
        bool effect;
        uint8_t rowSix13;  // luma at (13, 6): on the horizontal ray of the light
    } const cases[] = {{false, 20}, {true, 255}, {false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        auto f = frame(1, c.effect);
        void* in = f->data.inputImages[0].imageBuffer;
        log.take();
        pipeline.locksAtDelivery.clear();
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(pipeline.locksAtDelivery, std::vector<int>{0}) << "unlocked before it is handed on";
        EXPECT_EQ(DizHostBuffers::lastLockUsage(in), 51u);
        // The frame's plane-0 stride and scanline (32 x 16 NV21, rows of 48); the handle made on the
        // first frame; the library's answer; its time, then its exit line.
        const std::vector<LogLine> raw = log.take();
        const std::vector<std::string> lines = NodeLogSwitch::messages(raw, "INFO", "ALGO_STARBURST");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "FrameId 1, rowStride 48, colStride 16 w 32 h 16 size 1152"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Create handle result : 0"), &c == cases ? 1 : 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Result : 0"), 1);
        char delivered[96];  // the host's line: the frame goes on with flag 0
        std::snprintf(delivered, sizeof(delivered), "deliverBuffer: frame 1 node %p flag 0", static_cast<void*>(stream.node));
        EXPECT_EQ(NodeLogSwitch::count(raw, delivered), 1u) << delivered;
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "E");
        EXPECT_EQ(lines[lines.size() - 2].rfind("starburst preview process_time ", 0), 0u) << lines[lines.size() - 2];
        EXPECT_EQ(lines.back(), "X");
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 6)[13], c.rowSix13);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 3)[10], c.effect ? 255 : 20);  // the vertical ray
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 0)[0], 20);
        EXPECT_EQ(node()->params().effectEnable, c.effect ? 1 : 0);
        const std::vector<int32_t> info = result(*f);
        ASSERT_EQ(info.size(), 3006u);
        EXPECT_EQ(std::vector<int32_t>(info.begin(), info.begin() + 4), (std::vector<int32_t>{1, 10, 6, 3}));
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewCreate("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewProcess("), 3u);
    // Input and output image records describe the same buffer: stride, scanline and luma alike.
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "process 48 x 16, effect 0, threshold 230, in and out equal"), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "process 48 x 16, effect 1, threshold 230, in and out equal"), 1u);
    // The record was zeroed for the handle: only its named fields hold values.
    android::StarburstParams want;
    std::memset(&want, 0, sizeof(want));
    want.width = 48;
    want.height = 16;
    want.spotlightThreshold = 230;
    want.result = node()->params().result;
    EXPECT_EQ(std::memcmp(&node()->params(), &want, sizeof(want)), 0);
}

TEST_F(StarburstNode, HandleKeepsTheFirstFramesSizeAndTheThresholdsLowByte) {
    struct Case {
        const char* property;  // nullptr: unset
        uint8_t threshold;
    } const cases[] = {{nullptr, 230}, {"300", 44}, {"200", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty("persist.vendor.camera.starburst.spotlightThreshold", c.property);
        ASSERT_EQ(start(), 0);
        auto first = frame(1, false, 32, 16);
        stream.driver->runFrame(&first->data);
        auto second = frame(2, false, 64, 32);
        stream.driver->runFrame(&second->data);
        EXPECT_EQ(node()->params().width, 48) << "the first frame's row stride";
        EXPECT_EQ(node()->params().height, 16) << "and scanline";
        EXPECT_EQ(node()->params().spotlightThreshold, c.threshold);
        stream.stop();
    }
}

// The library's log status comes from its setting at each init, whatever the property switch says.
TEST_F(StarburstNode, TheLogStatusSettingGoesToTheLibrary) {
    struct Case {
        bool properties;
        const char* value;  // nullptr: unset
        const char* call;
    } const cases[] = {{false, nullptr, "starburstPreviewLogStatus(0)"},
                       {false, "3", "starburstPreviewLogStatus(3)"},
                       {true, "2", "starburstPreviewLogStatus(2)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        dizandroid::clearProperties();
        if (c.value != nullptr) dizandroid::setProperty("persist.vendor.camera.starburst.snapshot.logStatus", c.value);
        g_PropEnableFlag = c.properties;
        standin_journal_clear(kSb);
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewLogStatus("), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(kSb, c.call), 1u);
        stream.stop();
        g_PropEnableFlag = false;
    }
}

TEST_F(StarburstNode, DumpsEachFrameTwiceWhenAsked) {
    dizandroid::setProperty("persist.vendor.camera.starburst.preview.enableDumps", "1");
    const std::string dir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump";
    ASSERT_EQ(system(("mkdir -p '" + dizfs::devicePath(dir) + "'").c_str()), 0);
    // The dump property counts only with the host's property switch (read at doInit).
    ASSERT_EQ(start(), 0);
    auto off = frame(5, true);
    stream.driver->runFrame(&off->data);
    struct stat none {};
    EXPECT_NE(dizfs::stat((dir + "/tzxStarburst_preview_105_48x16_input.nv21").c_str(), &none), 0);
    stream.stop();
    g_PropEnableFlag = true;
    ASSERT_EQ(start(), 0);
    g_PropEnableFlag = false;
    auto f = frame(4, true);
    stream.driver->runFrame(&f->data);
    for (const char* side : {"input", "output"}) {
        const std::string name = dir + "/tzxStarburst_preview_104_48x16_" + side + ".nv21";
        struct stat st {};
        ASSERT_EQ(dizfs::stat(name.c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_size, 48 * 16 * 3 / 2);
        dizfs::remove(name.c_str());
    }
    // With stdin closed the dump files get descriptor 0, which is a good one.
    auto z = frame(7, true);
    const int savedIn = ::dup(0);
    ASSERT_GE(savedIn, 0);
    ::close(0);
    log.take();
    stream.driver->runFrame(&z->data);
    ASSERT_EQ(::dup2(savedIn, 0), 0);
    ::close(savedIn);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "Dump preview yuv file:"), 0u);
    for (const char* side : {"input", "output"}) {
        const std::string name = dir + "/tzxStarburst_preview_107_48x16_" + side + ".nv21";
        struct stat st {};
        ASSERT_EQ(dizfs::stat(name.c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_size, 48 * 16 * 3 / 2);
        dizfs::remove(name.c_str());
    }
}

// Loading logs each step and the library's version text, of which at most 63 characters are kept.
TEST_F(StarburstNode, InitLogsTheLoadAndTheLibraryVersion) {
    const std::string sixtyThree(63, 'v');
    struct Case {
        std::string version;  // the library's text; empty: the stand-in's own
        std::string logged;
    } const cases[] = {
        {"", "StandinStarburstPreview 2.1.0"},
        {sixtyThree, sixtyThree},
        {sixtyThree + "w", sixtyThree},
        {sixtyThree + std::string(40, 'w'), sixtyThree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.size());
        root->clearControls();
        if (!c.version.empty()) root->writeControl(kSb, "{\"version\": \"" + c.version + "\"}");
        log.take();
        ASSERT_EQ(start(), 0);
        const std::vector<LogLine> lines = log.take();
        for (const std::string& text : {std::string("dlopen success"), std::string("Load get_algo_api success"),
                                        "Preview library version: " + c.logged})
            EXPECT_EQ(linesAt(lines, "INFO", text), 1u) << text;
        const std::vector<std::string> info = NodeLogSwitch::messages(lines, "INFO", "ALGO_STARBURST");
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.front(), "E");
        EXPECT_EQ(info.back(), "X");
        stream.stop();
    }
    root->clearControls();
}

// Dumps into a folder that does not exist: both files are named with the system's reason.
TEST_F(StarburstNode, DumpsThatCannotBeWrittenAreLogged) {
    dizandroid::setProperty("persist.vendor.camera.starburst.preview.enableDumps", "1");
    const std::string dir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/starBurstDump";
    ::rmdir(dizfs::devicePath(dir).c_str());
    g_PropEnableFlag = true;
    ASSERT_EQ(start(), 0);
    g_PropEnableFlag = false;
    auto f = frame(6, true);
    log.take();
    stream.driver->runFrame(&f->data);
    const std::vector<LogLine> lines = log.take();
    for (const char* side : {"input", "output"})
        EXPECT_EQ(linesAt(lines, "ERROR",
                          "Dump preview yuv file:" + dir + "/tzxStarburst_preview_106_48x16_" + side +
                              ".nv21 failed: No such file or directory"),
                  1u)
            << side;
    static_cast<DIZStarburstNode*>(stream.node)->dumpFrame(nullptr);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "FrameInfo is NULL"), 1u);
}

TEST_F(StarburstNode, WithoutLibraryOrHandleFramesStopAtTheNode) {
    struct Case {
        const char* name;
        bool removeLibrary;
        const char* variant;
        const char* control;
        int initStatus;
        const char* initError;  // doInit's error line, nullptr: none
        const char* line;
        size_t initCloses;  // dlclose calls of the failed init: a failed doInit leaves no library
    } const cases[] = {
        {"missing library", true, nullptr, nullptr, -1, "dlopen fail", "no doinit,can not doprocess!", 0},
        {"no table", false, "starburstpre-noapi", nullptr, -1, "Fail to load get_algo_api", "no doinit,can not doprocess!", 1},
        {"create fails", false, nullptr, "{\"fail_init\": -4}", 0, nullptr, "Fail to create handle", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->restore(kSbFile);
        root->clearControls();
        if (c.removeLibrary) root->removeLibrary(kSbFile);
        if (c.variant != nullptr) root->useVariant(c.variant, kSbFile);
        if (c.control != nullptr) root->writeControl(kSb, c.control);
        log.take();
        const size_t closes = NodeTestRoot::countCalls(kSb, "dlclose");
        EXPECT_EQ(start(), c.initStatus);
        EXPECT_EQ(NodeTestRoot::countCalls(kSb, "dlclose") - closes, c.initCloses);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_STARBURST");
        EXPECT_EQ(errors, c.initError != nullptr ? std::vector<std::string>{c.initError} : std::vector<std::string>{});
        auto f = frame(1, true);
        void* in = f->data.inputImages[0].imageBuffer;
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.deliveries, 0);
        EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 6)[13], 20);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
        stream.stop();
    }
}

// A frame that cannot be locked goes on untouched; a result buffer that cannot be had stops the
// handle's creation (create answers -1 without the library).
TEST_F(StarburstNode, UnlockableFramesAndAMissingResultBuffer) {
    ASSERT_EQ(start(), 0);
    auto f = frame(1, true);
    DizHostBuffers::failNthLock(1);
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.deliveries, 1);
    const std::vector<LogLine> passed = log.take();
    EXPECT_EQ(linesAt(passed, "ERROR", "lock of frame 1 failed, not processed"), 1u);
    char delivered[96];
    std::snprintf(delivered, sizeof(delivered), "deliverBuffer: frame 1 node %p flag 0", static_cast<void*>(stream.node));
    EXPECT_EQ(NodeLogSwitch::count(passed, delivered), 1u) << delivered;
    EXPECT_EQ(DizHostBuffers::planeRow(f->data.inputImages[0].imageBuffer, 0, 6)[13], 20);
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewCreate("), 0u);
    auto g = frame(2, true);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    const auto refused = stream.driver->runFrame(&g->data);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.deliveries, 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "Create handle result : -1"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "Fail to create handle"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewCreate("), 0u);
}

// A table without the process entry: the frame goes on untouched and the result logged is a
// failure, not the library's success.
TEST_F(StarburstNode, ATableWithoutProcessLogsAFailedResult) {
    root->useVariant("starburstpre-noprocess", kSbFile);
    ASSERT_EQ(start(), 0);
    auto f = frame(1, true);
    void* in = f->data.inputImages[0].imageBuffer;
    log.take();
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(r.deliveries, 1);
    EXPECT_EQ(DizHostBuffers::planeRow(in, 0, 6)[13], 20);
    EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "Result : -1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "Result : 0"), 0u);
    stream.stop();
    root->restore(kSbFile);
}

// A node destroyed with its handle (no doUninit) still ends the handle and frees the result.
TEST_F(StarburstNode, ANodeEndedWithItsHandleEndsIt) {
    ASSERT_EQ(start(), 0);
    auto f = frame(1, false);
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(standin_handle_count(kSb), 1);
    stream.abandon();
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewDestroy("), 1u);
    EXPECT_EQ(standin_handle_count(kSb), 0);
    f.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(StarburstNode, UninitReleasesTheHandleAndTheLibrary) {
    ASSERT_EQ(start(), 0);
    auto f = frame(1, false);
    stream.driver->runFrame(&f->data);
    EXPECT_TRUE(node()->hasHandle());
    int baseUninits = android::DIZAlgoNode::baseUninits();
    log.take();
    EXPECT_EQ(stream.stop(), 0);
    const std::vector<std::string> info = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_STARBURST");
    EXPECT_EQ(info, (std::vector<std::string>{"E", "Destroy handle result : 0", "dlclose success", "X"}));
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewDestroy("), 1u);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
    // A second stream on the same node: the result buffer went with the handle, the library was
    // closed (the next init has none to close), and the first frame makes a new handle.
    ASSERT_EQ(start(), 0);
    auto g = frame(1, false);
    stream.driver->runFrame(&g->data);
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_FALSE(node()->hasHandle());
    size_t results = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
        results += a.file == "DIZStarburstNode.cpp" && a.size == 12024;
    EXPECT_EQ(results, 0u);
    log.take();
    auto again = frame(0, false);
    EXPECT_EQ(stream.driver->startStream(&again->data), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "m_DlPtr is already created!"), 0u);
    standin_journal_clear(kSb);
    auto h = frame(2, false);
    stream.driver->runFrame(&h->data);
    EXPECT_EQ(NodeTestRoot::countCalls(kSb, "starburstPreviewCreate("), 1u);
    stream.stop();
    // Without a handle the uninit only warns.
    ASSERT_EQ(start(), 0);
    baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "Handle is already destroyed"), 1u);
    EXPECT_EQ(node(), nullptr);
}

// A reopen that fails leaves no entry of the closed library to call; its handle is left behind.
TEST_F(StarburstNode, AFailedReopenCallsNothingOfTheClosedLibrary) {
    ASSERT_EQ(start(), 0);
    auto first = frame(1, true);
    stream.driver->runFrame(&first->data);
    ASSERT_TRUE(node()->hasHandle());
    root->removeLibrary(kSbFile);
    EXPECT_EQ(node()->doInit(&first->data), -1);
    standin_journal_clear(kSb);
    auto second = frame(2, true);
    stream.driver->runFrame(&second->data);
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(NodeTestRoot::journal(kSb), std::vector<std::string>{});
    EXPECT_EQ(standin_handles_release(kSb), 1) << "the handle of the closed library";
}

// A second doInit closes the library it holds before it opens it again.
// A second doInit closes the library it holds before it opens it again: after the uninit the
// library is no longer loaded.
TEST_F(StarburstNode, ASecondInitClosesTheOpenLibrary) {
    const std::string path = dizfs::devicePath((std::string("/odm/lib64/") + kSbFile).c_str());
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    ASSERT_EQ(start(), 0);
    log.take();
    auto f = frame(1, false);
    EXPECT_EQ(node()->doInit(&f->data), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "m_DlPtr is already created! dlclose success"), 1u);
    EXPECT_EQ(stream.stop(), 0);
    void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(loaded, nullptr);
    if (loaded != nullptr) dlclose(loaded);
}

// The free create makes the same node as the class's create.
TEST_F(StarburstNode, TheFreeCreateMakesTheNode) {
    android::DIZNodeCreateInfo info;
    info.pipeline = &pipeline;
    info.streamKind = 1;
    android::DIZAlgoNode* node = android::DIZStarburstNodeCreate(&info);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<DIZStarburstNode*>(node), nullptr);
    android::releaseAlgoNode(node);
}

TEST_F(StarburstNode, NullRecords) {
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(node()->doInit(nullptr), -1);
    EXPECT_EQ(node()->doProcess(nullptr), -1);
    EXPECT_EQ(node()->doCancel(nullptr), 0);
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "input param is NULL"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "pParams is NULL"), 1u);
}

}  // namespace
