// The lens stain node: counting to the start, the dirty and clean verdicts, the image it
// analyses, the focus rule, a camera change, and the idle engine a direct ask makes after a verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <thread>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DirFiles.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "lsd/APSLSDNode.h"
#include "NodeStream.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::DIZFrameFate;

uint8_t flat(int, int) { return 90; }                               // no contrast: dirty
uint8_t bars(int x, int) { return uint8_t((x / 4) % 2 ? 200 : 20); }  // contrast: clean

class LsdNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        standin_journal_clear("libarcsoft_lensstaindetection");
    }
    void TearDown() override {
        stop();
        last.reset();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    std::unique_ptr<PreviewTestFrame> frame(int index, PreviewTestFrame::Painter paint, int32_t physic = 0) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->data.physicCameraId = physic;
        f->addInput(DIZ_FMT_NV21, 32, 24, 0, paint, 48);  // padded rows
        f->setAndroidTag(0, ANDROID_CONTROL_AF_STATE, std::vector<uint8_t>{ANDROID_CONTROL_AF_STATE_PASSIVE_FOCUSED});
        f->data.outputImages.clear();
        return f;
    }
    void start(const char* skip = "0") {
        auto f = frame(0, flat);
        f->setParam("frame_skip_cnt", skip);
        node = createNode("preview_lsd", &pipeline, &f->data);
        ASSERT_NE(node, nullptr);
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        driver->startStream(&f->data);
    }
    void stop() { stream.stop(); }
    // Offers frames until the node takes one (the engine is up); the number offered.
    int offerUntilTaken(PreviewTestFrame::Painter paint, int32_t physic = 0) {
        for (int i = 1; i <= 400; ++i) {
            auto f = frame(i, paint, physic);
            const auto r = driver->runFrame(&f->data);
            if (r.accepted) {
                last = std::move(f);
                return i;
            }
            if (r.fate == DIZFrameFate::Refused && i > 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    // Analyses frames until the verdict (the node is no longer enabled); the number analysed,
    // counting the first taken frame; verdict holds the last frame's word.
    int analyseToVerdict(PreviewTestFrame::Painter paint, std::string* verdict, int32_t physic = 0) {
        int analysed = 1;
        std::string v;
        last->result("x");
        for (const auto& p : last->data.processDataResult.asdPipelineResult.extraParams)
            if (p.key == "LSD_is_dirty") v = p.value;
        for (int i = 0; i < 200 && driver->records().back().enabled; ++i) {
            auto f = frame(1000 + i, paint, physic);
            const auto r = driver->runFrame(&f->data);
            if (!r.processed) break;
            ++analysed;
            EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
            for (const auto& p : f->data.processDataResult.asdPipelineResult.extraParams)
                if (p.key == "LSD_is_dirty") v = p.value;
            if (!node->getEnable(&f->data)) break;
        }
        *verdict = v;
        return analysed;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<android::DIZAlgoNode> stream;
    android::DIZAlgoNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    std::unique_ptr<PreviewTestFrame> last;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(LsdNode, StartsAfterItsFramesAndGivesAVerdict) {
    struct Case {
        const char* skip;
        PreviewTestFrame::Painter paint;
        int startsAt;  // offered frames before the init thread starts
        int analysed;
        const char* word;
    } const cases[] = {{"0", flat, 60, 10, "1"}, {"0", bars, 60, 60, "0"}, {"1", flat, 30, 5, "1"}, {"1", bars, 30, 30, "0"}};
    for (const Case& c : cases) {
        start(c.skip);
        const int taken = offerUntilTaken(c.paint);
        EXPECT_GT(taken, c.startsAt) << c.skip;
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 1u);
        // Lazily bound and never unloaded (RTLD_LAZY | RTLD_NODELETE).
        EXPECT_GT(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlopen(mode=4097)"), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlopen(mode="),
                  NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlopen(mode=4097)"));
        std::string word;
        EXPECT_EQ(analyseToVerdict(c.paint, &word), c.analysed) << c.skip;
        EXPECT_EQ(word, c.word) << c.skip;
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Uninit"), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlclose"), 1u);  // the library goes too
        // The run is over: the host offers nothing more to a node that is not enabled.
        for (int i = 0; i < 80; ++i) {
            auto f = frame(2000 + i, c.paint);
            EXPECT_FALSE(driver->runFrame(&f->data).processed);
        }
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 1u);
        // Asked directly, the node counts again and makes an engine that stays idle.
        auto f = frame(3000, c.paint);
        for (int i = 0; i < c.startsAt; ++i) EXPECT_FALSE(node->tryProcess(&f->data));
        for (int i = 0; i < 200 && NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init") < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 2u) << c.skip;
        EXPECT_FALSE(node->tryProcess(&f->data));
        stop();
        standin_journal_clear("libarcsoft_lensstaindetection");
    }
}

// The dump switch: with property reads allowed and the property non-zero, each analysed frame's
// plane 0 goes to a file named by its stride, scanline, index, the library's verdict and the word.
TEST_F(LsdNode, DumpPropertyWritesEachAnalysedImage) {
    struct Case {
        bool propSwitch;
        const char* dump;
        bool dumps;
    } const cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}};
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath());
    const auto lsdDumps = [&folder] {
        std::vector<std::string> out;
        for (const std::string& n : testutil::dirFiles(folder))
            if (n.rfind("IMG", 0) == 0 && n.find("_lsdIsDirty") != std::string::npos) out.push_back(n);
        return out;
    };
    for (const std::string& n : lsdDumps()) ::remove((folder + n).c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propSwitch;
        dizandroid::setProperty("cam.diz.lsd.dump", c.dump);
        start();
        const int taken = offerUntilTaken(flat);
        ASSERT_GT(taken, 0);
        const std::vector<std::string> dumps = lsdDumps();
        ASSERT_EQ(dumps.size(), c.dumps ? 1u : 0u);
        if (c.dumps) {
            // A flat frame is dirty to the library; the run's word stays 0 before its verdict.
            const std::string& n = dumps[0];
            const std::string mid = "_48x24_idx_" + std::to_string(taken) + "_confidence";
            EXPECT_NE(n.find(mid), std::string::npos) << n;
            const std::string tail = "_IsDirty1_lsdIsDirty0.yuv";
            ASSERT_GT(n.size(), tail.size());
            EXPECT_EQ(n.substr(n.size() - tail.size()), tail) << n;
            FILE* file = dizfs::fopen((android::DIZDump::getDumpPath() + n).c_str(), "rb");
            ASSERT_NE(file, nullptr);
            uint8_t first[48] = {};
            EXPECT_EQ(std::fread(first, 1, sizeof(first), file), sizeof(first));
            std::fclose(file);
            EXPECT_EQ(first[0], 90);
            EXPECT_EQ(first[31], 90);
            ::remove((folder + n).c_str());
        }
        stop();
    }
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// The init thread runs in its memory scope and trace section, an analysed frame and the uninit in
// theirs.
TEST_F(LsdNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    start();
    log.take();
    {
        TraceCounters trace;
        ASSERT_GT(offerUntilTaken(flat), 0);
        const std::string sections = trace.sections();
        EXPECT_NE(sections.find("DIZ LSD doInit,"), std::string::npos) << sections;
        const std::string frameSection = "DIZ LSD doProcess,)";
        ASSERT_GT(sections.size(), frameSection.size());
        EXPECT_EQ(sections.substr(sections.size() - frameSection.size()), frameSection) << sections;
    }
    {
        TraceCounters trace;
        stop();  // joins the init thread
        EXPECT_EQ(trace.sections(), "DIZ LSD doUninit,)");
    }
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: lsdNode "), 1u);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// The lines of a run from the start to the dirty verdict.
TEST_F(LsdNode, LinesOfARun) {
    DIZJsonParser::setJsonValue("com.tavro.diz.lsd.priority", "3");
    android::DIZCmdThread::clearJournal();
    start();
    auto early = frame(1, flat);
    EXPECT_EQ(node->doProcess(&early->data), -22);  // no library yet
    ASSERT_GT(offerUntilTaken(flat), 0);
    auto bare = frame(2, flat);
    bare->data.inputImages.clear();
    EXPECT_EQ(node->doProcess(&bare->data), -22);
    std::string word;
    EXPECT_EQ(analyseToVerdict(flat, &word), 10);
    const auto lines = log.take();
    const auto journal = android::DIZCmdThread::journal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& l) { return l.rfind("setPriority(3) ", 0) == 0; }),
              1);
    for (const auto& [level, line] : std::vector<std::pair<const char*, const char*>>{
             {"INFO", "create LSD node successed "}, {"INFO", "lsd thread priority: 3"}, {"INFO", "LSDInit E"},
             {"INFO", "load LSD lib E"}, {"INFO", "load LSD lib X"},
             {"INFO", "LSD library version: ArcSoft LensStainDetection 2.0.1"}, {"INFO", "LSD doInit X"},
             {"ERROR", "m_pLSDOps is NULL"}, {"ERROR", "input images is empty!"}, {"INFO", "LSD doUninit E"},
             {"INFO", "LSD doUninit X"}})
        EXPECT_EQ(linesAt(lines, level, line), 1u) << line;
    // Ten analysed frames and the two refused calls.
    EXPECT_EQ(linesAt(lines, "INFO", "LSD doProcess E"), 12u);
    // The planes of the first analysed frame, at their addresses in its buffer.
    void* b = last->data.inputImages[0].imageBuffer;
    DizHostBufferLayout layout;
    DizHostBuffers::layout(b, &layout);
    for (int i = 0; i < 2; ++i) {
        char line[96];
        std::snprintf(line, sizeof(line), "stImage.ppu8Plane[%d] : %p", i,
                      static_cast<void*>(DizHostBuffers::data(b) + layout.planes[i].offset));
        EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
    }
    // The closing line of each frame: its count, the dirty count, the library's confidence, dirty.
    std::vector<std::string> closing;
    for (const std::string& m : NodeLogSwitch::messages(lines, "INFO", "ALGO_LSD"))
        if (m.rfind("LSD doProcess X, ", 0) == 0) closing.push_back(m);
    ASSERT_EQ(closing.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        const std::string head = "LSD doProcess X, Num: " + std::to_string(n) + ", dirtyTimes: " + std::to_string(n) +
                                 ", Confidence: ";
        const std::string& m = closing[size_t(n - 1)];
        EXPECT_EQ(m.rfind(head, 0), 0u) << m;
        EXPECT_EQ(m.substr(m.size() - 12), ", isDirty: 1") << m;
    }
}

TEST_F(LsdNode, ANewCameraStartsAFreshRun) {
    start();
    offerUntilTaken(flat);
    std::string word;
    analyseToVerdict(flat, &word);
    EXPECT_EQ(word, "1");
    // The other camera counts its frames from zero: 59 frames start no engine, the 60th does.
    for (int i = 1; i < 60; ++i) {
        auto f = frame(3000 + i, bars, 2);
        EXPECT_FALSE(driver->runFrame(&f->data).processed);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 1u);
    // The other camera sees a clean lens: its first frames are not taken as dirty.
    ASSERT_GT(offerUntilTaken(bars, 2), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "physicCameraId: 2 not equal to m_physicCameraId: 0, reset m_num and m_bypass"),
              1u);
    EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 2u);
    EXPECT_EQ(analyseToVerdict(bars, &word, 2), 60);
    EXPECT_EQ(word, "0");
}

TEST_F(LsdNode, FocusDecidesTheWordOfAPlainImage) {
    struct Case {
        bool focused;
        bool afIgnore;
        const char* word;
        bool noElements = false;  // the ignore key configured without a value: as if absent
        int32_t type = 0;         // the image type of the first image: only type 0 asks for focus
    } const cases[] = {{false, false, "0"}, {true, false, "1"}, {false, true, "1"}, {false, false, "0", true},
                       {false, false, "1", false, 1}};
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        if (c.afIgnore) DIZJsonParser::setJsonValue("com.tavro.diz.params.lsd.af.ignore", "1");
        if (c.noElements) DIZJsonParser::setJsonNoElements("com.tavro.diz.params.lsd.af.ignore");
        DIZJsonParser::setJsonValue("com.tavro.diz.params.lsd", "[5.0, 0.8, 1.0, 60.0]");  // one dirty frame ends it
        start();
        for (int i = 1; i <= 400; ++i) {
            auto f = frame(i, flat);
            f->setAndroidTag(0, ANDROID_CONTROL_AF_STATE,
                             std::vector<uint8_t>{uint8_t(c.focused ? ANDROID_CONTROL_AF_STATE_PASSIVE_FOCUSED : 0)});
            f->data.inputImages[0].role = c.type;
            const auto r = driver->runFrame(&f->data);
            if (!r.processed) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            std::string word = "(none)";
            for (const auto& p : f->data.processDataResult.asdPipelineResult.extraParams)
                if (p.key == "LSD_is_dirty") word = p.value;
            EXPECT_EQ(word, c.word) << c.focused << c.afIgnore;
            break;
        }
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "set frame num: 5, confidence: 0.800000, dirtyThreshold: 1, frameThreshold: 60"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "lsd.af.ignore : 1"), c.afIgnore ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "lsd.af.ignore : 0"), 0u);
        EXPECT_EQ(linesAt(lines, "WARN", "get com.tavro.diz.params.lsd.af.ignore failed"), c.afIgnore ? 0u : 1u);
        stop();
    }
}

// The locks each image holds when the node logs the end of its analysis.
struct LocksAtTheEnd {
    static std::vector<void*>& watched() {
        static std::vector<void*> w;
        return w;
    }
    static std::vector<int>& seen() {
        static std::vector<int> s;
        return s;
    }
    static void logger(const struct __android_logger_data*, const char* message) {
        if (message == nullptr || std::strstr(message, "LSD doProcess X") == nullptr) return;
        for (void* b : watched()) seen().push_back(DizHostBuffers::lockCount(b));
    }
};

TEST_F(LsdNode, WithTwoImagesTheCamerasOneIsAnalysed) {
    start();
    auto probe = [&](int i) {
        auto f = frame(i, flat);
        f->data.cameraId = 1;  // front: the image of type 1
        f->addInput(DIZ_FMT_NV21, 48, 32, 1, bars);
        return f;
    };
    LocksAtTheEnd::seen().clear();
    for (int i = 1; i <= 400; ++i) {
        auto f = probe(i);
        LocksAtTheEnd::watched() = {f->data.inputImages[0].imageBuffer, f->data.inputImages[1].imageBuffer};
        __android_log_set_logger(&LocksAtTheEnd::logger);
        const bool processed = driver->runFrame(&f->data).processed;
        __android_log_set_logger(__android_log_stderr_logger);
        if (processed) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto journal = NodeTestRoot::journal("libarcsoft_lensstaindetection");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().rfind("process fmt=0x802 48x32", 0), 0u) << journal.back();
    // Both images are unlocked before the closing line, the one not analysed too.
    EXPECT_EQ(LocksAtTheEnd::seen(), (std::vector<int>{0, 0}));
}

// The output images are analysed when the first has a buffer, else the input images.
TEST_F(LsdNode, AnOutputImageWithABufferIsTheOneAnalysed) {
    for (const bool buffer : {true, false}) {
        SCOPED_TRACE(buffer);
        start();
        ASSERT_GT(offerUntilTaken(bars), 0);
        standin_journal_clear("libarcsoft_lensstaindetection");
        auto f = frame(500, bars);
        f->addOutput(DIZ_FMT_NV21, 40, 20, 64);
        if (!buffer) f->data.outputImages[0].imageBuffer = nullptr;  // the frame still releases it
        ASSERT_TRUE(driver->runFrame(&f->data).processed);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection",
                                           buffer ? "process fmt=0x802 40x20 pitch=64" : "process fmt=0x802 32x24 pitch=48"),
                  1u);
        stop();
    }
}

// The library takes at most two images: a frame of three or more is handed on and refused
// without analysis, and the run goes on with the next frame.
TEST_F(LsdNode, ThreeImagesOrMoreAreRefused) {
    start();
    ASSERT_GT(offerUntilTaken(bars), 0);
    struct Case {
        int images;
        int status;
        size_t analysed;
        const char* line;
    } const cases[] = {{3, -22, 0, "input images number 3 exceed 2!"},
                       {4, -22, 0, "input images number 4 exceed 2!"},
                       {2, 0, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.images);
        auto f = frame(500 + c.images, bars);
        for (int i = 1; i < c.images; ++i) f->addInput(DIZ_FMT_NV21, 48, 32, 1, bars);
        standin_journal_clear("libarcsoft_lensstaindetection");
        log.take();
        const auto r = driver->runFrame(&f->data);
        ASSERT_TRUE(r.processed);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Process"), c.analysed);
        if (c.line != nullptr) EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
    }
}

// An init that fails but hands back its engine ends the run; the teardown releases that engine,
// through doUninit or, when the host releases the node without it, through the destructor.
TEST_F(LsdNode, AFailedInitKeepsItsEngineForTheTeardown) {
    for (const bool uninit : {true, false}) {
        SCOPED_TRACE(uninit ? "doUninit" : "released without doUninit");
        root->writeControl("libarcsoft_lensstaindetection", "{\"init_status\": 7}");
        standin_journal_clear("libarcsoft_lensstaindetection");
        start();
        size_t failed = 0;
        for (int i = 1; i <= 400 && failed == 0; ++i) {
            auto f = frame(i, flat);
            EXPECT_FALSE(driver->runFrame(&f->data).processed);
            failed = NodeLogSwitch::count(log.take(), "ARC_LSD_Init error, rc: 7");
            if (i > 60) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(failed, 1u);
        auto f = frame(500, flat);
        EXPECT_EQ(node->doProcess(&f->data), -22);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "m_init is false"), 1u);
        EXPECT_EQ(standin_handle_count("libarcsoft_lensstaindetection"), 1);
        if (uninit) {
            stop();
        } else {
            driver.reset();
            android::releaseAlgoNode(node);
            node = nullptr;
        }
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Uninit"), 1u);
        EXPECT_EQ(standin_handle_count("libarcsoft_lensstaindetection"), 0);
    }
}

// Each answer of the init step, asked directly: 0 once the engine is ready, -22 when the library
// refuses the engine or its limits (the run then ends: the node is no longer enabled).
TEST_F(LsdNode, TheInitStepsAnswers) {
    struct Case {
        const char* control;
        int status;
        const char* line;
    } const cases[] = {
        {"{}", 0, "LSD doInit X"},
        {R"({"init_status": 7})", -22, "ARC_LSD_Init error, rc: 7"},
        {R"({"status": {"ARC_LSD_SetLimitationIn": 9}})", -22, "SetLimitationIn error, rc: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root->writeControl("libarcsoft_lensstaindetection", c.control);
        start();
        log.take();
        EXPECT_EQ(static_cast<android::APSLSDNode*>(node)->lsdInit(), c.status);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
        auto f = frame(1, flat);
        EXPECT_EQ(node->getEnable(&f->data), c.status == 0);
        stop();
        root->clearControls();
    }
}

// A host that keeps its outputs on a miss: the limits found under their key do not stand in for
// the absent focus switch, which stays off.
TEST_F(LsdNode, AnAbsentFocusSwitchStaysOffWhenTheHostKeepsItsOutputs) {
    struct Keep {
        Keep() { DIZJsonParser::setKeepOutputsOnMiss(true); }
        ~Keep() { DIZJsonParser::setKeepOutputsOnMiss(false); }
    } keep;
    DIZJsonParser::setJsonValue("com.tavro.diz.params.lsd", "[5.0, 0.8, 10.0, 60.0]");
    start();
    log.take();
    ASSERT_EQ(static_cast<android::APSLSDNode*>(node)->lsdInit(), 0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "set frame num: 5, confidence: 0.800000, dirtyThreshold: 10, frameThreshold: 60"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "get com.tavro.diz.params.lsd.af.ignore failed"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "lsd.af.ignore : ", false), 0u);
}

// The library's pixel format by buffer format; any other format ends the run at once, the frame
// already handed on and the library not asked.
TEST_F(LsdNode, BufferFormatsGiveTheLibrarysFormat) {
    struct Case {
        uint32_t format;
        uint32_t stride;      // padded rows
        const char* process;  // the library's call, nullptr: none
    } const cases[] = {{DIZ_FMT_YCBCR_420_888, 48, "process fmt=0x801 40x24 pitch=48"},
                       {DIZ_FMT_P010, 96, "process fmt=0xf01 40x24 pitch=96"},
                       {DIZ_FMT_P010_QC, 96, "process fmt=0xf01 40x24 pitch=96"},
                       {DIZ_FMT_Y8, 48, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        start();
        ASSERT_GT(offerUntilTaken(bars), 0);
        standin_journal_clear("libarcsoft_lensstaindetection");
        log.take();
        auto f = std::make_unique<PreviewTestFrame>(500);
        f->addInput(c.format, 40, 24, 0, bars, c.stride);
        f->data.outputImages.clear();
        const auto r = driver->runFrame(&f->data);
        ASSERT_TRUE(r.processed);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(r.status, c.process != nullptr ? 0 : -22);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "process "), c.process != nullptr ? 1u : 0u);
        if (c.process != nullptr) {
            EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", c.process), 1u);
        } else {
            char line[64];
            std::snprintf(line, sizeof(line), "buffer format (0x%x) is not supported!", c.format);
            EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u);
            auto next = frame(501, bars);
            EXPECT_FALSE(node->getEnable(&next->data));
        }
        stop();
    }
}

// A library that does not open, or lacks an entry point: the load's lines, and the engine never
// starts.
TEST_F(LsdNode, AMissingLibraryKeepsTheEngineStopped) {
    const std::string lib = "libarcsoft_lensstaindetection.so";
    if (void* loaded = dlopen(root->lib64(lib).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    struct Case {
        const char* variant;  // nullptr: no library
        std::string line;
        size_t closes;  // of the library opened
    } const cases[] = {{nullptr, "dlopen /odm/lib64/" + lib + " failed!!! dlerror:", 0},
                       {"lsd-noprocess", "loadlibrary: find ARC_LSD_Process error", 1}};  // last: it stays loaded
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t closes = NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlclose");
        if (c.variant == nullptr)
            root->removeLibrary(lib);
        else
            root->useVariant(c.variant, lib);
        start();
        std::vector<LogLine> lines;
        for (int i = 1; i <= 400 && linesAt(lines, "ERROR", "load lsd lib failed, result: -22") == 0; ++i) {
            auto f = frame(i, flat);
            EXPECT_FALSE(driver->runFrame(&f->data).processed);
            for (LogLine& l : log.take()) lines.push_back(std::move(l));
            if (i > 60) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop();
        root->restore(lib);
        EXPECT_EQ(linesAt(lines, "ERROR", c.line, false), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "load lsd lib failed, result: -22"), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "dlclose") - closes, c.closes);
    }
}

// Library calls that answer an error, or no version: each its line.
TEST_F(LsdNode, LibraryCallFailures) {
    struct Case {
        const char* control;
        const char* line;
        bool takes;  // the engine starts and a frame is analysed
    } const cases[] = {
        {R"({"status": {"ARC_LSD_GetVersion": 0}})", "LSD library version is null", true},
        {R"({"status": {"ARC_LSD_SetLimitationIn": 9}})", "SetLimitationIn error, rc: 9", false},
        {R"({"fail_process": -5})", "ARC_LSD_Process error, rc: -5", true},
        {R"({"status": {"ARC_LSD_Uninit": 3}})", "ARC_LSD_Uninit error, rc: 3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root->writeControl("libarcsoft_lensstaindetection", c.control);
        start();
        std::vector<LogLine> lines;
        bool taken = false;
        // Until a frame is taken, or, where none may be, until the line is there.
        for (int i = 1; i <= 400 && (c.takes ? !taken : linesAt(lines, "ERROR", c.line) == 0); ++i) {
            auto f = frame(i, flat);
            taken = driver->runFrame(&f->data).processed;
            for (LogLine& l : log.take()) lines.push_back(std::move(l));
            if (i > 60) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(taken, c.takes);
        stop();
        for (LogLine& l : log.take()) lines.push_back(std::move(l));
        EXPECT_EQ(linesAt(lines, "ERROR", c.line), 1u);
        root->clearControls();
        standin_handles_release("libarcsoft_lensstaindetection");  // an uninit that answered an error
    }
}

TEST_F(LsdNode, SwitchesAndParameters) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.lsd", "[5.0, 0.8, 10.0]");
    DIZJsonParser::setJsonNoElements("com.tavro.diz.lsd.priority");  // no value: no priority
    android::DIZCmdThread::clearJournal();
    start();
    EXPECT_TRUE(node->isProcessOnInputMem());  // the frame is analysed in its input buffer
    for (const auto& [key, value] : {std::pair{"lsd_enable", "false"}, {"long_exposure_capture_enable", "true"}}) {
        auto f = frame(1, flat);
        f->setParam(key, value);
        EXPECT_FALSE(node->getEnable(&f->data)) << key;
    }
    // The base's switch gates the node; a frame of another camera switches it on again.
    {
        auto f = frame(1, flat);
        node->setEnable(false);
        EXPECT_FALSE(node->getEnable(&f->data));
        auto other = frame(1, flat, 3);
        EXPECT_TRUE(node->getEnable(&other->data));
        EXPECT_TRUE(node->getEnable(&f->data));  // and back: camera 0 counts anew
    }
    ASSERT_GT(offerUntilTaken(flat), 0);
    const auto lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "get com.tavro.diz.params.lsd failed"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "lsd thread priority: "), 0u);
    for (const std::string& l : android::DIZCmdThread::journal()) EXPECT_NE(l.rfind("setPriority(", 0), 0u) << l;
    // The library's limits keep their defaults: frame num 5, confidence 0.8.
    EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_SetLimitationIn(ptr, 5, 0.8)"), 1u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(last->data.inputImages[0].imageBuffer), 0x33u);  // read/write often
    std::string word;
    EXPECT_EQ(analyseToVerdict(flat, &word), 10);  // the defaults stay
}

// The 60th offered frame (frame_skip_cnt 0) starts the init thread, the 59th does not.
TEST_F(LsdNode, TheSixtiethOfferStartsTheEngine) {
    start();
    // Before the engine's start there are no operations to load the library into.
    log.take();
    EXPECT_EQ(static_cast<android::APSLSDNode*>(node)->doLoadLib(), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "lsd doLoadLib error"), 1u);
    for (int i = 1; i <= 60; ++i) {
        if (i == 60) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 0u);
        }
        auto f = frame(i, flat);
        EXPECT_FALSE(driver->runFrame(&f->data).processed) << i;
    }
    for (int wait = 0; wait < 200 && NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init") == 0;
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(NodeTestRoot::countCalls("libarcsoft_lensstaindetection", "ARC_LSD_Init"), 1u);
}

// Before any doInit the run's camera is -1: the first frame of camera 0 starts a fresh run.
TEST_F(LsdNode, AFrameBeforeTheInitStartsAFreshRun) {
    auto f0 = frame(0, flat);
    ASSERT_NE(stream.open("preview_lsd", pipeline, &f0->data, false), nullptr);
    auto f = frame(1, flat);
    log.take();
    node->getEnable(&f->data);
    EXPECT_EQ(linesAt(log.take(), "INFO", "physicCameraId: 0 not equal to m_physicCameraId: -1, reset m_num and m_bypass"),
              1u);
    stream.abandon();
}

TEST_F(LsdNode, EveryStepRefusesANullFrame) {
    start();
    auto f = frame(1, flat);
    EXPECT_EQ(node->doCancel(&f->data), 0);
    struct Case {
        const char* step;
        int (android::DIZAlgoNode::*call)(android::AlgoPreviewProcessData*);
        int status;
    } const cases[] = {{"doInit", &android::DIZAlgoNode::doInit, -22},
                       {"doProcess", &android::DIZAlgoNode::doProcess, -22},
                       {"doUninit", &android::DIZAlgoNode::doUninit, -22},
                       {"doCancel", &android::DIZAlgoNode::doCancel, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        log.take();
        EXPECT_EQ((node->*c.call)(nullptr), c.status);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u);
    }
}

}  // namespace
