// The AI composition node over frame sequences: what "ai_composition_app_rect" carries by
// orientation and zoom, the watching state, malformed detector records, the debug drawing, the
// hand-back by exchange; the face list and the body smoothing it composes on.
#include <sys/time.h>
#include <gtest/gtest.h>


#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "AiCompositionFrames.h"
#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"

namespace {

using aicomp::Frame;
using aicomp::object;
using android::APSAICompositionNode;

class AiCompositionNode : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        stream.stop();
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    APSAICompositionNode* start() {
        Frame f(0);
        auto* node = stream.open("preview_ai_composition", pipeline, f.data());
        if (node != nullptr) node->setClock(aicomp::steppedClock);
        return node;
    }
    std::string run(Frame& f) {
        stream.driver->runFrame(f.data());
        return f.appRect();
    }
    // A first frame of the objects first, then frames 2 to last of the objects later; the
    // followed subject after each frame.
    std::vector<std::string> follow(std::initializer_list<android::ROIData> first,
                                    std::initializer_list<android::ROIData> later, int last) {
        std::vector<std::string> ids;
        for (int number = 1; number <= last; ++number) {
            Frame f(number);
            f.open().orientation(0).objects(aicomp::record(number == 1 ? first : later, uint64_t(number)));
            run(f);
            ids.push_back(stream.node->followedSubject().id);
        }
        return ids;
    }
    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<APSAICompositionNode> stream;
};

TEST_F(AiCompositionNode, OneFaceIsFramedEveryFrameInApplicationCoordinates) {
    struct Case {
        const char* what;
        int orientation;
        const char* zoom;
        int32_t activeW, activeH;
        android::ROIData face;
        const char* appRect;
    } const cases[] = {
        // window (187, 126, 266, 200), turned clockwise in the 640 x 480 frame
        {"upright", 0, "1.0", 640, 480, object(1, 4, 300, 200, 40, 40), "154,187,354,453"},
        {"upside down", 180, "1.0", 640, 480, object(1, 4, 300, 200, 40, 40), "166,187,366,453"},
        {"portrait", 90, "1.0", 640, 480, object(1, 4, 300, 200, 40, 40), "173,210,347,442"},
        // zoom 2 of a 1280 x 960 array shows its centre 640 x 480 at full scale
        {"zoom 2", 0, "2", 1280, 960, object(1, 4, 620, 440, 40, 40), "154,187,354,453"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* node = start();
        ASSERT_NE(node, nullptr);
        NodeLogSwitch logs;
        LogCapture log;
        for (int i = 1; i <= 7; ++i) {
            Frame f(i);
            f.open().orientation(c.orientation).objects(aicomp::record({c.face}));
            f.f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, c.activeW, c.activeH});
            f.f->setParam("zoom_ratio", c.zoom);
            void* input = f.f->data.inputImages[0].imageBuffer;
            log.take();
            EXPECT_EQ(run(f), c.appRect) << "frame " << i;
            EXPECT_EQ(f.f->data.outputImages[0].imageBuffer, input) << "the input leaves as the output";
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(aicomp::logged(lines, "DEBUG", "faceDirectionRatio = 0.060000"), 1u) << "frame " << i;
            EXPECT_EQ(aicomp::logged(lines, "DEBUG", std::string("ai compositionRectsStr: ") + c.appRect), 1u)
                << "frame " << i;
        }
        stream.stop();
    }
}

// The face-size ratio of the looking room comes from its property (0.06 when unset or unreadable):
// an upright 40-pixel face counts as facing a direction when wider than the ratio of the 480-row
// height. A subject without a face never does, even below a negative ratio.
TEST_F(AiCompositionNode, FaceDirectionRatioFromItsProperty) {
    struct Case {
        const char* ratio;  // nullptr: unset
        const char* line;   // the ratio's debug line (nullptr: none)
        int direction;
        uint32_t face = 40;
        uint32_t type = 4;  // the subject's one object: 4 face, 3 head
    } const cases[] = {
        {nullptr, "faceDirectionRatio = 0.060000", 1},
        {"0.08", "faceDirectionRatio = 0.080000", 1},  // 38 rows
        {"0.08", "faceDirectionRatio = 0.080000", 0, 38},  // not wider than 38 rows
        {"0.1", "faceDirectionRatio = 0.100000", 0},   // 48 rows
        {"none", nullptr, 1},
        {"none", nullptr, 1, 30},  // 28 rows
        {"-0.1", "faceDirectionRatio = -0.100000", 1},
        {"-0.1", "faceDirectionRatio = -0.100000", 0, 40, 3},  // a head, no face
        {nullptr, "faceDirectionRatio = 0.060000", 0, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ratio != nullptr ? c.ratio : "unset") + ", type " + std::to_string(c.type) +
                     ", size " + std::to_string(c.face));
        dizandroid::clearProperties();
        if (c.ratio != nullptr) dizandroid::setProperty("persist.vendor.camera.fd.direction.ratio", c.ratio);
        ASSERT_NE(start(), nullptr);
        NodeLogSwitch logs;
        LogCapture log;
        std::vector<LogLine> lines;
        for (int i = 1; i <= 7; ++i) {
            Frame f(i);
            f.open().orientation(0).objects(aicomp::record({object(1, c.type, 300, 200, c.face, c.face)}));
            f.f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 640, 480});
            f.f->setParam("zoom_ratio", "1.0");
            log.take();
            run(f);
            lines = log.take();
            if (c.line != nullptr) EXPECT_EQ(aicomp::logged(lines, "DEBUG", c.line), 1u) << "frame " << i;
        }
        size_t windows = 0, directed = 0;
        const std::string tail = ", faceDirection: " + std::to_string(c.direction);
        for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_AI_COMPOSITION")) {
            if (c.line == nullptr) EXPECT_NE(m.rfind("faceDirectionRatio = ", 0), 0u) << m;
            if (m.rfind("image: [640, 480], rect: ", 0) != 0) continue;
            ++windows;
            directed += m.size() > tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
        }
        EXPECT_GT(windows, 0u);
        EXPECT_EQ(directed, windows);
        stream.stop();
    }
}

// In the detection simulation, with recording on, each accepted rectangle is appended to the
// record file with the simulated request id, and the line is logged.
TEST_F(AiCompositionNode, SimulationRecordsTheAcceptedRectangles) {
    const std::string folder =
        NodeTestRoot::get().path() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/aicomposition";
    for (size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0755);
    const std::string file = folder + "/rect_input.txt";
    ::remove(file.c_str());
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.camera.fdSimulate", "1");
    dizandroid::setProperty("persist.vendor.camera.fdSimulateGo", "1");
    Frame f(1);
    APSAICompositionNode node;
    ASSERT_EQ(node.doInit(f.data()), 0);
    auto r = aicomp::record({object(1, 4, 10, 10, 8, 8)}, 5);
    node.convertMultiObjInfo(&r, f.data(), 640, 480);  // request id 5
    NodeLogSwitch logs;
    LogCapture log;
    std::vector<std::string> texts;
    node.cacheResultRect(f.data(), {}, {100, 50, 200, 150}, texts, 0);
    EXPECT_EQ(aicomp::logged(log.take(), "ERROR", "rect_input: write: req5,left100,top50,width200,height150\n"), 1u);
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "req5,left100,top50,width200,height150\n");
    ::remove(file.c_str());
}

TEST_F(AiCompositionNode, OverlappingSubjectsAreFramedAsOne) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    Frame f(1);
    // Two faces 30 pixels apart: the later subject carries their union (300, 200, 70, 40).
    f.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40), object(2, 4, 330, 200, 40, 40)}));
    EXPECT_EQ(run(f), "154,202,354,468");
    EXPECT_EQ(node->followedSubject().id, "2");
    EXPECT_EQ(node->followedSubject().mergedSubject, 1);
}

// A merged subject is ranked by its joined rectangle: face 3 (weight 1600) joins face 1 (3600)
// into (100, 100, 80, 60), weight 4800, and so goes before face 2 (2500). When the second and
// third faces merge instead, only the marked second one goes: their union (450, 300, 80, 50),
// weight 4000, stays behind face 1 (4900).
TEST_F(AiCompositionNode, AMergedSubjectIsRankedByItsJoinedRectangle) {
    struct Case {
        android::ROIData faces[3];
        const char* followed;
        int merged;
    } const cases[] = {
        {{object(1, 4, 100, 100, 60, 60), object(2, 4, 450, 300, 50, 50), object(3, 4, 140, 110, 40, 40)}, "3", 1},
        {{object(1, 4, 100, 100, 70, 70), object(2, 4, 450, 300, 50, 50), object(3, 4, 490, 300, 40, 40)}, "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.followed);
        auto* node = start();
        ASSERT_NE(node, nullptr);
        Frame f(1);
        f.open().orientation(0).objects(aicomp::record({c.faces[0], c.faces[1], c.faces[2]}));
        run(f);
        EXPECT_EQ(node->followedSubject().id, c.followed);
        EXPECT_EQ(node->followedSubject().mergedSubject, c.merged);
        stream.stop();
    }
}

// Once a subject is followed it stays first, also when another one grows larger than it and
// after the frames a contradicting subject is held for.
TEST_F(AiCompositionNode, TheFollowedSubjectStaysFirst) {
    ASSERT_NE(start(), nullptr);
    const std::vector<std::string> ids =
        follow({object(1, 4, 100, 100, 40, 40), object(2, 4, 400, 300, 80, 80)},
               {object(1, 4, 100, 100, 80, 80), object(2, 4, 400, 300, 40, 40)}, 25);
    EXPECT_EQ(ids, std::vector<std::string>(25, "2"));
}

// Followed subject 2 leaves its corner F; subject 3 then grows larger. Subject 2 goes first only
// when its left edge and its corner's distance from the origin are both nearer F's than 3's;
// otherwise 3 leads and is followed once the hold runs out.
TEST_F(AiCompositionNode, TheFollowedSubjectGoesFirstOnlyWhenNearerInBothWays) {
    struct Case {
        const char* what;
        uint32_t aLeft, aTop, bLeft, bTop;
        const char* followed;
    } const cases[] = {
        {"left edge nearer, corner farther", 300, 400, 380, 100, "3"},
        {"corner nearer, left edge farther", 100, 250, 380, 300, "3"},
        {"left edges as near", 220, 300, 380, 400, "3"},
        {"corners as far", 300, 400, 480, 140, "3"},
        {"nearer in both", 300, 150, 500, 300, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(start(), nullptr);
        const std::vector<std::string> ids =
            follow({object(2, 4, 300, 100, 80, 80), object(3, 4, 500, 380, 40, 40)},
                   {object(2, 4, c.aLeft, c.aTop, 40, 40), object(3, 4, c.bLeft, c.bTop, 80, 80)}, 20);
        EXPECT_EQ(ids.front(), "2");
        EXPECT_EQ(ids.back(), c.followed);
        ASSERT_EQ(stream.stop(), 0);
    }
}

TEST_F(AiCompositionNode, MergedSubjectsJoinTheirSecondObjectsToo) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    Frame f(1);
    // Two persons of a head and a face each, the heads overlapping: the later subject's head and
    // face each carry the union with the earlier one's.
    f.open().orientation(0).objects(aicomp::record({object(1, 3, 300, 190, 40, 50), object(1, 4, 305, 200, 30, 30),
                                                    object(2, 3, 330, 190, 40, 50), object(2, 4, 335, 200, 30, 30)}));
    run(f);
    const auto& s = node->followedSubject();
    ASSERT_EQ(s.objects.size(), 2u);
    EXPECT_EQ(s.mergedSubject, 1);
    const auto rect = [](const android::RectCoordinate_t& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    };
    EXPECT_EQ(rect(s.objects[0].rect), "300,190,70,50");
    EXPECT_EQ(rect(s.objects[1].rect), "305,200,60,30");
}

TEST_F(AiCompositionNode, ClosedCompositionOnlyExchangesTheEntries) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    Frame f(1);
    f.open(false).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_FALSE(node->getEnable(f.data()));
    void* input = f.f->data.inputImages[0].imageBuffer;
    void* output = f.f->data.outputImages[0].imageBuffer;
    // The frame runs in its trace section and memory scope.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    {
        NodeLogSwitch logs;
        LogCapture log;
        TraceCounters trace;
        EXPECT_EQ(node->doProcess(f.data()), 0);
        EXPECT_EQ(trace.sections(), "APSAICompositionNode::doProcess,)");
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: aiCompositionProcess "), 1u);
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
    EXPECT_EQ(f.appRect(), "(none)");
    EXPECT_EQ(f.f->data.outputImages[0].imageBuffer, input);
    EXPECT_EQ(f.f->data.inputImages[0].imageBuffer, output);
    EXPECT_TRUE(node->cachedSubjects().empty()) << "no state touched";
    {
        NodeLogSwitch logs;
        LogCapture log;
        EXPECT_EQ(node->doProcess(nullptr), -22);
        EXPECT_EQ(node->doInit(nullptr), -22);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 2u);
    }
    EXPECT_EQ(node->doCancel(f.data()), 0);
    // Without the parameter the composition stays closed too.
    Frame absent(3);
    absent.objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_FALSE(node->getEnable(absent.data()));
    EXPECT_EQ(node->doProcess(absent.data()), 0);
    EXPECT_EQ(absent.appRect(), "(none)");
    EXPECT_TRUE(node->cachedSubjects().empty());
    Frame on(2);
    EXPECT_TRUE(node->getEnable(on.open().data()));
    const int uninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
}

TEST_F(AiCompositionNode, OutcomesWithoutAnAcceptedWindow) {
    struct Case {
        const char* what;
        android::ROIData o;
        const char* appRect;
    } const cases[] = {
        {"too little zoom", object(1, 4, 220, 140, 200, 200), "0,0,640,480"},
        {"touching the edge", object(1, 4, 0, 200, 40, 40), "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(start(), nullptr);
        Frame f(1);
        f.open().orientation(0).objects(aicomp::record({c.o}));
        EXPECT_EQ(run(f), c.appRect);
        stream.stop();
    }
}

TEST_F(AiCompositionNode, AFaceTooLargeForAnyZoomIsReportedWhenTheHeldSubjectSwitches) {
    // The failed face sets the followed subject's type to the second type (none); the next
    // frames follow that held subject for 15 frames without composing anything, and the 16th
    // switches back to the face, whose failure is reported again.
    ASSERT_NE(start(), nullptr);
    for (int i = 1; i <= 34; ++i) {
        Frame f(i);
        f.open().orientation(0).objects(aicomp::record({object(1, 4, 220, 140, 200, 200)}));
        const bool reported = i == 1 || i == 17 || i == 33;
        EXPECT_EQ(run(f), reported ? "0,0,640,480" : "(none)") << i;
    }
}

TEST_F(AiCompositionNode, WatchingReportsAnAbsenceAfterFifteenFrames) {
    ASSERT_NE(start(), nullptr);
    Frame first(0);
    first.open().state(1).orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_EQ(run(first), "(none)") << "watching publishes nothing while subjects appear";
    for (int i = 1; i <= 16; ++i) {
        Frame f(i);
        f.open().state(1).orientation(0);
        EXPECT_EQ(run(f), i >= 15 ? "-1,-1,-1,-1" : "(none)") << i;
    }
    Frame idle(17);
    idle.open().state(2).orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_EQ(run(idle), "(none)");
    // The absence restarted both indexes: composing again, a failed face reports no absence.
    Frame edge(18);
    edge.open().orientation(0).objects(aicomp::record({object(1, 4, 0, 200, 40, 40)}));
    EXPECT_EQ(run(edge), "(none)");
}

// A new node that never saw a subject counts the absence from frame 0.
TEST_F(AiCompositionNode, WatchingWithoutAnySubjectCountsFromFrameZero) {
    ASSERT_NE(start(), nullptr);
    for (int i = 3; i <= 16; ++i) {
        Frame f(i);
        f.open().state(1).orientation(0);
        EXPECT_EQ(run(f), i >= 15 ? "-1,-1,-1,-1" : "(none)") << i;
    }
}

TEST_F(AiCompositionNode, AMissingSubjectIsHeldForSevenFrames) {
    ASSERT_NE(start(), nullptr);
    Frame seen(1);
    seen.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_EQ(run(seen), "154,187,354,453");
    // Frames without the face keep framing the kept subject; the eighth lets it go.
    for (int i = 2; i <= 9; ++i) {
        Frame f(i);
        f.open().orientation(0);
        EXPECT_EQ(run(f), i <= 8 ? "154,187,354,453" : "(none)") << i;
    }
}

TEST_F(AiCompositionNode, MalformedDetectorRecords) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    NodeLogSwitch logs;
    LogCapture log;
    // No entry: composed with no objects.
    Frame none(0);
    none.open().orientation(0);
    EXPECT_EQ(run(none), "(none)");
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "get meta data [com.tavro.multiobjects.objectinfo] entryCount:0 fail"), 1u);
    // Shorter than the record: no objects, so no subject and nothing published.
    Frame shortEntry(1);
    shortEntry.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}), 600);
    EXPECT_EQ(run(shortEntry), "(none)");
    bool noSubject = false;
    for (const auto& line : log.take()) noSubject |= NodeLogSwitch::message(line.text) == "No subject identified";
    EXPECT_TRUE(noSubject);
    // A count past the array is held to its 20 entries.
    android::CompositionMultiObject r;
    for (uint32_t i = 0; i < 20; ++i) r.objects[i] = object(1, 4, 300, 200, 40, 40);
    r.count = 250;
    Frame many(2);
    many.open().orientation(0).objects(r);
    EXPECT_EQ(run(many), "154,187,354,453");
    // No frame record: the step stops at once.
    log.take();
    node->processCompositionRect(nullptr, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u);
}

TEST_F(AiCompositionNode, DebugModesDrawIntoTheFrame) {
    g_PropEnableFlag = true;
    struct Case {
        const char* mode;
        uint8_t object, window;
    } const cases[] = {{"0", 20, 20}, {"1", 20, 255}, {"3", 51, 255}, {"4", 20, 255}};  // objects only in 3
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dizandroid::setProperty("persist.camera.ai.composition.debug.mode", c.mode);
        auto* node = start();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->debugMode(), std::atoi(c.mode));
        Frame f(1);
        f.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
        EXPECT_EQ(run(f), "154,187,354,453");
        EXPECT_EQ(f.luma(300, 200, true), c.object) << "object frame";
        EXPECT_EQ(f.luma(184, 124, true), c.window) << "composition rectangle (187, 126) snapped to 4";
        stream.stop();
    }
    // Mode 1 draws the object frame of a merged subject: the union of two faces from (300, 200).
    dizandroid::setProperty("persist.camera.ai.composition.debug.mode", "1");
    ASSERT_NE(start(), nullptr);
    Frame f(1);
    f.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40), object(2, 4, 330, 200, 40, 40)}));
    EXPECT_EQ(run(f), "154,202,354,468");
    EXPECT_EQ(f.luma(300, 200, true), 51);
    // And that of a merged subject composed as a whole body: two small upper halves from (300, 150).
    stream.stop();
    ASSERT_NE(start(), nullptr);
    Frame g(1);
    g.open().orientation(0).objects(
        aicomp::record({object(1, 10, 300, 150, 60, 80), object(2, 10, 330, 150, 60, 80)}));
    EXPECT_NE(run(g), "(none)");
    EXPECT_EQ(stream.node->followedSubject().wholeBodyComposition, 1);
    EXPECT_EQ(g.luma(300, 150, true), 221);
}

// Mode 2 also dumps the drawn frame, from its luma plane on, named by the luma stride and rows.
TEST_F(AiCompositionNode, DebugModeTwoDumpsTheDrawnFrame) {
    const std::string folder =
        NodeTestRoot::get().path() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/aicomposition/";
    auto dumps = [&] {
        std::vector<std::string> names = testutil::dirFiles(folder);
        const auto other = [](const std::string& n) { return n.rfind("Img_", 0) != 0; };
        names.erase(std::remove_if(names.begin(), names.end(), other), names.end());
        return names;
    };
    for (const std::string& n : dumps()) ::remove((folder + n).c_str());
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.ai.composition.debug.mode", "2");
    ASSERT_NE(start(), nullptr);
    Frame f(1);
    f.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    const time_t from = time(nullptr);
    EXPECT_EQ(run(f), "154,187,354,453");
    const time_t to = time(nullptr);
    const std::vector<std::string> names = dumps();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), std::string("Img_20270101112233_640x480_input.yuv").size()) << names[0];
    // Named by the local date and time of the frame, month counted from 1.
    std::vector<std::string> stamped;
    for (time_t s = from; s <= to; ++s) {
        struct tm t {};
        localtime_r(&s, &t);
        char name[64];
        std::strftime(name, sizeof(name), "Img_%Y%m%d%H%M%S_640x480_input.yuv", &t);
        stamped.push_back(name);
    }
    EXPECT_NE(std::find(stamped.begin(), stamped.end(), names[0]), stamped.end()) << names[0];
    EXPECT_NE(names[0].find("_640x480_input.yuv"), std::string::npos) << names[0];
    std::ifstream in(folder + names[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 640u * 480u);
    EXPECT_EQ(uint8_t(bytes[0]), 20);
    EXPECT_EQ(uint8_t(bytes[124 * 640 + 184]), 255) << "the composition rectangle";
    EXPECT_EQ(uint8_t(bytes[124 * 640 + 184]), f.luma(184, 124, true));
    ::remove((folder + names[0]).c_str());
    // Mode 3 draws but dumps nothing.
    stream.stop();
    dizandroid::setProperty("persist.camera.ai.composition.debug.mode", "3");
    ASSERT_NE(start(), nullptr);
    Frame g(1);
    g.open().orientation(0).objects(aicomp::record({object(1, 4, 300, 200, 40, 40)}));
    EXPECT_EQ(run(g), "154,187,354,453");
    EXPECT_TRUE(dumps().empty());
}

TEST_F(AiCompositionNode, FacesAppearOnTheSeventhFrameWithTheirYawFadedIn) {
    APSAICompositionNode node;
    NodeLogSwitch logs;
    LogCapture log;
    // The smoother's lines per frame: counting up to the seventh frame, which engages and fades the
    // yaw in; the eighth frame's jump of 60 degrees keeps the cached yaw and lowers the count.
    const std::vector<std::vector<std::string>> steps = {
        {"current: 1, previous: 0, isSmoothing: 0, smoothCnt: 0", "isSmoothing: 0, smoothCnt:1, faceNum:1",
         "isSmoothing: 0 last ROICount: 0, smoothCnt: 1"},
        {}, {}, {}, {},
        {"current: 6, previous: 5, isSmoothing: 0, smoothCnt: 5", "isSmoothing: 0, smoothCnt:6, faceNum:1",
         "isSmoothing: 0 last ROICount: 0, smoothCnt: 6"},
        {"current: 7, previous: 6, isSmoothing: 0, smoothCnt: 6", "isSmoothing: 1, smoothCnt:1, faceNum:1",
         "yaw: 70.000000, smoothYaw: 10.000000, average: 1",
         " isSmoothing ROICount: 1, smoothCnt: 2, framedeta: 1, needReduce: 0",
         "isSmoothing: 1 last ROICount: 1, smoothCnt: 2"},
        {"current: 8, previous: 7, isSmoothing: 1, smoothCnt: 2",
         "org yaw: 70.000000, modfiy yaw: 10.000000, smoothYaw: 10.000000, average: 2, needReduce: 1",
         " isSmoothing ROICount: 1, smoothCnt: 1, framedeta: 1, needReduce: 1",
         "isSmoothing: 1 last ROICount: 1, smoothCnt: 1"},
    };
    for (int i = 1; i <= 8; ++i) {
        Frame f(i);
        f.faces({{3, 70.0f}});
        android::GPFaceInfo faces = {};
        log.take();
        node.getPreviewFaceInfo(f.data(), faces);
        ASSERT_EQ(faces.faceNum, i >= 7 ? 1 : 0) << i;
        if (i == 7) EXPECT_FLOAT_EQ(faces.faces[0].yaw, 10.0f);
        if (i == 8) EXPECT_FLOAT_EQ(faces.faces[0].yaw, 10.0f) << "a jump of 60 degrees keeps the cached yaw";
        const std::vector<LogLine> lines = log.take();
        for (const std::string& line : steps[size_t(i - 1)]) EXPECT_EQ(aicomp::logged(lines, "DEBUG", line), 1u) << line;
        if (i == 8) EXPECT_EQ(linesAt(lines, "DEBUG", "isSmoothing: 1, smoothCnt:", false), 0u) << "engaged already";
    }
    Frame again(8);
    again.faces({});
    android::GPFaceInfo repeat = {};
    log.take();
    node.getPreviewFaceInfo(again.data(), repeat);
    EXPECT_EQ(repeat.faceNum, 1) << "a repeated frame index gets the same list";
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(aicomp::logged(lines, "DEBUG", "current: 8, previous: 8, isSmoothing: 1, smoothCnt: 1"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "isSmoothing: 1 last ROICount", false), 0u);
}

// One face over a run of frame indices (each with its yaw); the list the last frame gets.
TEST_F(AiCompositionNode, FaceSmoothingBounds) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> frames;
        int faceNum;
        float yaw;
    };
    auto run = [](int from, int to, float yaw) {
        std::vector<std::pair<int, float>> v;
        for (int i = from; i <= to; ++i) v.push_back({i, yaw});
        return v;
    };
    auto join = [](std::vector<std::pair<int, float>> a, const std::vector<std::pair<int, float>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // Engaged on frame 7 (count 1); frame 12 is the sixth averaged one: (6 y + p) / 7.
        {"count 6 still averages", run(1, 12, 35.0f), 1, 34.785805f},
        // Count 7 on frame 13: the jump keeps the cached yaw with no reduction, so frame 14 (count 8)
        // weighs the new yaw in: (6 p + y) / 7.
        {"a jump at count 7", join(run(1, 12, 35.0f), run(13, 14, -35.0f)), 1, 24.816404f},
        // The count stops at 14, where a jump takes the new yaw whole.
        {"a jump at count 14", join(run(1, 20, 35.0f), run(21, 21, -35.0f)), 1, -35.0f},
        // 10 cached, 60 measured at count 2: exactly 50 apart is no jump: (2 y + 5 p) / 7.
        {"a difference of 50", join(run(1, 7, 70.0f), run(8, 8, 60.0f)), 1, 170.0f / 7.0f},
        // Three frames counted, a gap of 14 keeps the count: the fourth frame after it engages.
        {"a gap of 14", join(run(1, 3, 35.0f), run(17, 21, 35.0f)), 1, 5.0f},
        // Engaged, then two gaps of 2: the count falls to 0 and the list is emptied.
        {"disengaged", join(run(1, 7, 70.0f), {{9, 70.0f}, {11, 70.0f}}), 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APSAICompositionNode node;
        android::GPFaceInfo faces = {};
        for (const auto& [index, yaw] : c.frames) {
            Frame f(index, 64, 48);
            f.faces({{3, yaw}});
            faces = {};
            node.getPreviewFaceInfo(f.data(), faces);
        }
        EXPECT_EQ(faces.faceNum, c.faceNum);
        EXPECT_NEAR(faces.faces[0].yaw, c.yaw, 1e-4);
    }
}

// Without the host record the list is empty; without a frame record nothing is read or changed.
TEST_F(AiCompositionNode, FaceListWithoutItsRecords) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    APSAICompositionNode node;
    NodeLogSwitch logs;
    LogCapture log;
    Frame f(1);
    f.f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, std::vector<int32_t>(4, 1));
    android::GPFaceInfo faces = {};
    node.getPreviewFaceInfo(f.data(), faces);
    EXPECT_EQ(faces.faceNum, 0);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "get meta data [com.tavro.PlatformFaceROIInfoDIZ] fail"), 1u);
    faces.faceNum = 3;
    node.getPreviewFaceInfo(nullptr, faces);
    node.smoothFaceInfo(nullptr, &faces);
    node.smoothFaceInfo(f.data(), nullptr);
    EXPECT_EQ(faces.faceNum, 3);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 3u);
}

TEST_F(AiCompositionNode, RawFaceListFromTheHostRecord) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    struct Case {
        const char* what;
        uint32_t recordFaces;
        int rectangles;  // camera face rectangles, -1: no entry
        int faceNum;
    } const cases[] = {
        {"fewer camera rectangles", 3, 2, 2},
        {"fewer record faces", 2, 5, 2},
        {"four camera rectangles", 5, 4, 4},
        {"no rectangle entry", 2, -1, 0},
        {"twelve faces: ten records", 12, 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> host(12072, 0);
        auto put = [&](size_t at, auto v) { std::memcpy(host.data() + at, &v, sizeof v); };
        put(0, uint64_t(5000000123));
        put(8, c.recordFaces);
        put(11740, int32_t(4000));
        put(11744, int32_t(3000));
        put(11908, uint32_t(90));
        for (uint32_t i = 0; i < 10; ++i) {
            put(11460 + 24 * i, int32_t(30 + i));
            put(11468 + 24 * i, int32_t(100 + i));
            put(11472 + 24 * i, int32_t(200 + i));
            put(11476 + 24 * i, int32_t(50));
            put(11480 + 24 * i, int32_t(60));
            put(11912 + 4 * i, 10.0f + float(i));
            put(11952 + 4 * i, -5.0f - float(i));
            put(11992 + 4 * i, 3.0f + float(i));
            put(12 + 24 * i, uint32_t(70 + i));  // belongId
            put(492 + 1096 * i, 7.5f + float(i));  // first landmark point
            put(1040 + 1096 * i, 11.25f + float(i));
        }
        NodeLogSwitch logs;
        LogCapture log;
        APSAICompositionNode node;
        Frame f(5, 720, 480);
        f.f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", host.data(), host.size());
        if (c.rectangles >= 0)
            f.f->setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, std::vector<int32_t>(4 * c.rectangles, 1));
        android::GPFaceInfo faces = {};
        node.getPreviewFaceInfo(f.data(), faces);
        EXPECT_EQ(faces.faceNum, c.faceNum);
        EXPECT_EQ(faces.fdWidth, 4000);
        EXPECT_EQ(faces.fdHeight, 3000);
        EXPECT_EQ(faces.orientation, 90u);
        // Every face of the record is filled, also those past the face count.
        const uint32_t filled = std::min<uint32_t>(c.recordFaces, 10);
        const auto lines = log.take();
        for (uint32_t i = 0; i < 10; ++i) {
            const std::string belong = ", belongId: " + std::to_string(70 + i);
            const android::GPFaceEntry& e = faces.faces[i];
            if (i >= filled) {
                EXPECT_EQ(countMessages(lines, "DEBUG",
                                        [&](const std::string& m) { return framedBy(m, "requestId: ", belong); }),
                          0u)
                    << i;
                EXPECT_EQ(e.id, 0) << i;
                continue;
            }
            char line[256];
            std::snprintf(line, sizeof line,
                          "requestId: 5000000123, id: %u, faceRect[%u](%u, %u, 50, 60), ffd_data[%u][0](%.6f, %.6f), "
                          "yaw_pitch_roll[%u](%.6f, %.6f, %.6f), belongId: %u",
                          30 + i, i, 100 + i, 200 + i, i, 7.5 + i, 11.25 + i, i, 10.0 + i, 3.0 + i, -5.0 - i, 70 + i);
            EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
            EXPECT_EQ(e.id, int32_t(30 + i)) << i;
            EXPECT_EQ(e.left, int32_t(100 + i)) << i;
            EXPECT_EQ(e.top, int32_t(200 + i)) << i;
            EXPECT_EQ(e.width, 50) << i;
            EXPECT_EQ(e.height, 60) << i;
            EXPECT_FLOAT_EQ(e.yaw, 10.0f + float(i)) << i;
            EXPECT_FLOAT_EQ(e.roll, -5.0f - float(i)) << i;
            EXPECT_FLOAT_EQ(e.pitch, 3.0f + float(i)) << i;
        }
    }
}

TEST_F(AiCompositionNode, SupplementCorrectsTheFacesWhenItHoldsThemAll) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    struct Case {
        size_t bytes;
        int32_t id;
        float yaw;
    } const cases[] = {{100, 9, 15.0f}, {60, 3, 20.0f}, {200, 9, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        APSAICompositionNode node;
        Frame f(1);
        f.faces({{3, 20.0f}});
        // A second record past the frame's one face is not read.
        android::FaceInfoSupplement s[2] = {};
        s[0].id = 9;
        s[0].yaw = 5;
        s[0].roll = 2;
        s[0].landmarks[0] = 41;
        s[0].landmarks[1] = 57;
        s[1].id = 7;
        f.f->setTagBytes(0, "com.tavro.faceInfoSupplement", s, c.bytes);
        android::GPFaceInfo faces = {};
        NodeLogSwitch logs;
        LogCapture log;
        node.getPreviewFaceInfo(f.data(), faces);
        ASSERT_EQ(faces.faceNum, 1);
        EXPECT_EQ(faces.faces[0].id, c.id);
        EXPECT_FLOAT_EQ(faces.faces[0].yaw, c.yaw);
        EXPECT_EQ(faces.faces[1].id, 0);
        // The corrected face is logged with its first landmark point; a present entry is named either way.
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "id: 9, yaw: 15.000000, roll: 2.000000, landmarks[0]: (41, 57)"),
                  c.bytes >= sizeof(s[0]) ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "id: 7, ", false), 0u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "MTK faceinfo supplement"), 1u);
    }
}

TEST_F(AiCompositionNode, GroupsByDetectorId) {
    APSAICompositionNode node;
    Frame f(1);
    const auto keys = [&](std::initializer_list<android::ROIData> objects) {
        auto r = aicomp::record(objects);
        android::PersonData person;
        std::string s;
        for (const auto& g : node.groupROIDataById(f.data(), &r, &person, true)) {
            s += g.first + ":";
            for (const auto& t : g.second) s += std::to_string(t.first) + ",";
            s += " ";
        }
        return s;
    };
    EXPECT_EQ(keys({object(3, 4, 1, 1, 9, 9), object(3, 8, 1, 1, 9, 9)}), "23:8, 3:4, ");
    EXPECT_EQ(keys({object(5, 4, 1, 1, 9, 9), object(5, 4, 2, 2, 9, 9), object(6, 2, 1, 1, 9, 9)}),
              "5:4, 5.5:4, 6:2, ");
    EXPECT_EQ(keys({object(5, 4, 1, 1, 9, 9), object(5, 6, 1, 1, 9, 9), object(5, 6, 2, 2, 9, 9)}), "5:4,6, ")
        << "one person keeps the first of a type";
    EXPECT_EQ(keys({object(5, 3, 1, 1, 9, 9), object(5, 6, 1, 1, 9, 9), object(5, 6, 2, 2, 9, 9)}), "5:3,6, ")
        << "a single head counts one person as well";
    // The count of persons is the largest count of one category, when that beats the groups.
    const auto persons = [&](std::initializer_list<android::ROIData> objects) {
        auto r = aicomp::record(objects);
        android::PersonData person = {};
        node.groupROIDataById(f.data(), &r, &person, true);
        return int(person.num);
    };
    EXPECT_EQ(persons({object(5, 10, 1, 1, 9, 9), object(5, 10, 2, 2, 9, 9), object(5, 10, 3, 3, 9, 9)}), 3)
        << "three upper halves in two groups";
    EXPECT_EQ(persons({object(5, 5, 1, 1, 9, 9), object(5, 5, 2, 2, 9, 9), object(5, 5, 3, 3, 9, 9)}), 3)
        << "three of type 5 in two groups";
}

// A subject's leading and second types and its leading object, by the types its group holds.
TEST_F(AiCompositionNode, LeadingTypesOfASubject) {
    struct Case {
        const char* what;
        int orientation;
        std::vector<android::ROIData> objects;
        const char* line;
    } const cases[] = {
        {"a type 5 leads an 8", 0, {object(1, 8, 210, 160, 30, 40), object(1, 5, 200, 150, 60, 80)},
         "singleSubject id: 21, firstType: 5, secondType: 8, mergedSubject: 0, faceWidth: 0, headWidth: 0, "
         "bodyWidth: 0, topHalfWidth :0, object, id: 1, type: 5, rect[200, 150, 60, 80], isValidSubject: 1"},
        {"a lone type 5 gets 9 second", 0, {object(2, 5, 200, 150, 60, 80)},
         "singleSubject id: 22, firstType: 5, secondType: 9, mergedSubject: 0, faceWidth: 0, headWidth: 0, "
         "bodyWidth: 0, topHalfWidth :0, object, id: 2, type: 5, rect[200, 150, 60, 80], isValidSubject: 1"},
        {"an 8 leads a 9", 0, {object(1, 9, 210, 160, 30, 40), object(1, 8, 200, 150, 60, 80)},
         "singleSubject id: 21, firstType: 8, secondType: 9, mergedSubject: 0, faceWidth: 0, headWidth: 0, "
         "bodyWidth: 0, topHalfWidth :0, object, id: 1, type: 8, rect[200, 150, 60, 80], isValidSubject: 1"},
        // portrait: the widths are stored
        {"a head leads its face", 90, {object(3, 4, 310, 120, 30, 36), object(3, 3, 300, 100, 50, 70)},
         "singleSubject id: 3, firstType: 3, secondType: 4, mergedSubject: 0, faceWidth: 30, headWidth: 50, "
         "bodyWidth: 0, topHalfWidth :0, object, id: 3, type: 3, rect[300, 100, 50, 70], isValidSubject: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APSAICompositionNode node;
        Frame f(1);
        f.orientation(c.orientation);
        android::CompositionMultiObject r = aicomp::record({});
        for (const android::ROIData& o : c.objects) r.objects[r.count++] = o;
        NodeLogSwitch logs;
        LogCapture log;
        node.processMultiObject(f.data(), &r, 0);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", c.line), 1u);
    }
    // The bounds of the person rules (portrait, so the widths count): a whole body half the head's
    // width lets the upper half lead; a head or a face one pixel wide is present.
    const struct {
        const char* what;
        std::vector<android::ROIData> objects;
        const char* start;
    } bounds[] = {
        {"body half the head", {object(4, 3, 300, 100, 50, 70), object(4, 10, 280, 90, 90, 150),
                                object(4, 2, 290, 80, 25, 300)},
         "singleSubject id: 4, firstType: 10, secondType: 3, "},
        {"head one pixel wide", {object(4, 4, 310, 120, 30, 36), object(4, 3, 300, 100, 1, 70)},
         "singleSubject id: 4, firstType: 3, secondType: 4, "},
        {"face one pixel wide, beside a type 7", {object(4, 4, 310, 120, 1, 36), object(4, 7, 300, 100, 60, 80)},
         "singleSubject id: 4, firstType: 4, secondType: 0, "},
        {"upper half one pixel wide, no head", {object(4, 4, 310, 120, 30, 36), object(4, 10, 280, 90, 1, 150)},
         "singleSubject id: 4, firstType: 10, secondType: 4, "},
        {"type 5 one pixel wide", {object(4, 5, 300, 100, 1, 80), object(4, 8, 310, 120, 30, 40)},
         "singleSubject id: 24, firstType: 5, secondType: 8, "},
        {"type 8 one pixel wide", {object(4, 8, 300, 100, 1, 80), object(4, 9, 310, 120, 30, 40)},
         "singleSubject id: 24, firstType: 8, secondType: 9, "},
        // A type 9 of detector id 4 shares the key "24" with a face of id 24.
        {"type 9 one pixel wide overrides the face", {object(24, 4, 310, 120, 30, 36), object(4, 9, 300, 100, 1, 80)},
         "singleSubject id: 24, firstType: 9, secondType: 0, "},
    };
    for (const auto& c : bounds) {
        SCOPED_TRACE(c.what);
        APSAICompositionNode node;
        Frame f(1);
        f.orientation(90);
        android::CompositionMultiObject r = aicomp::record({});
        for (const android::ROIData& o : c.objects) r.objects[r.count++] = o;
        NodeLogSwitch logs;
        LogCapture log;
        node.processMultiObject(f.data(), &r, 0);
        size_t n = 0;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
            n += m.rfind(c.start, 0) == 0;
        EXPECT_EQ(n, 1u) << c.start;
    }
}

// Small persons leave the list only beside another subject and when some subject leads with an
// upper half. Without a followed subject small is a zoom above 2.8 on a crop five times the
// leading width (at 640 x 480: width 45 small, 46 not); with one, under a fifth of its area.
// A subject with no body object whose leading object is not valid (here: its centre in the
// left tenth) leaves the list; any body object keeps it, and it becomes the followed subject.
TEST_F(AiCompositionNode, InvalidSubjectsWithNoBodyObjectAreDropped) {
    for (const uint32_t type : {2u, 3u, 4u, 10u, 7u}) {
        SCOPED_TRACE(type);
        APSAICompositionNode node;
        node.setClock(aicomp::steppedClock);
        android::CompositionMultiObject r = aicomp::record({object(1, type, 10, 200, 20, 40)});
        Frame f(1);
        f.open().orientation(0);
        node.processMultiObject(f.data(), &r, 0);
        EXPECT_EQ(node.followedSubject().id, type == 7 ? "" : "1");
    }
}

// Without a clock of its own the node stamps a new subject with the time of day.
TEST_F(AiCompositionNode, SubjectsAreStampedWithTheTimeOfDay) {
    APSAICompositionNode node;
    android::CompositionMultiObject r = aicomp::record({object(4, 2, 300, 100, 50, 70)});
    Frame f(1);
    f.open().orientation(90);
    struct timeval before = {}, after = {};
    gettimeofday(&before, nullptr);
    node.processMultiObject(f.data(), &r, 0);
    gettimeofday(&after, nullptr);
    ASSERT_EQ(node.followedSubject().id, "4");
    const struct timeval t = node.followedSubject().createTime;
    EXPECT_GE(t.tv_sec * 1000000LL + t.tv_usec, before.tv_sec * 1000000LL + before.tv_usec);
    EXPECT_LE(t.tv_sec * 1000000LL + t.tv_usec, after.tv_sec * 1000000LL + after.tv_usec);
}

// The objects of a subject: the leading type first, the second type right behind it, the rest
// in ascending type (here the whole body, stored before the head).
TEST_F(AiCompositionNode, TheSecondTypeGoesRightBehindTheLeader) {
    APSAICompositionNode node;
    node.setClock(aicomp::steppedClock);
    android::CompositionMultiObject r = aicomp::record(
        {object(4, 3, 300, 100, 50, 70), object(4, 10, 280, 90, 90, 150), object(4, 2, 290, 80, 25, 300)});
    Frame f(1);
    f.open().orientation(90);
    node.processMultiObject(f.data(), &r, 0);
    std::vector<uint32_t> types;
    for (const android::ROIData& o : node.followedSubject().objects) types.push_back(o.type);
    EXPECT_EQ(types, (std::vector<uint32_t>{10, 3, 2}));
}

// A small upper half (a sixth of the height) is composed as a whole body and the followed
// subject remembers it; a head is composed by its type, which clears the mark.
TEST_F(AiCompositionNode, ASmallUpperHalfIsComposedAsAWholeBody) {
    struct Case {
        uint32_t type;
        int whole;
    } const cases[] = {{10, 1}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(start(), nullptr);
        Frame f(1);
        f.open().orientation(0).objects(aicomp::record({object(1, c.type, 300, 150, 60, 80)}));
        EXPECT_NE(run(f), "(none)");
        EXPECT_EQ(stream.node->followedSubject().wholeBodyComposition, c.whole);
        stream.stop();
    }
}

TEST_F(AiCompositionNode, SmallPersonsAreRemovedBesideAnUpperHalfLeader) {
    const android::ROIData upper = object(1, 10, 200, 100, 100, 100);  // area 10000
    const android::ROIData head = object(1, 3, 200, 100, 100, 100);
    struct Case {
        const char* what;
        std::vector<android::ROIData> objects;
        bool followed;  // a first frame makes the larger subject the followed one
        bool removed;
        uint32_t width = 640, height = 480;
    } const cases[] = {
        {"width 45 beside an upper half", {upper, object(2, 4, 450, 300, 45, 45)}, false, true},
        {"width 46 beside an upper half", {upper, object(2, 4, 450, 300, 46, 46)}, false, false},
        // no width: an empty crop, so an unbounded zoom
        {"width 0 beside an upper half", {upper, object(2, 4, 450, 300, 0, 45)}, false, true},
        {"width 45 beside a head", {head, object(2, 4, 450, 300, 45, 45)}, false, false},
        // 560 / 200 and 420 / 150: a zoom of exactly 2.8 is not small
        {"width 40 at 560 x 420", {upper, object(2, 4, 400, 300, 40, 40)}, false, false, 560, 420},
        {"a lone small upper half", {object(2, 10, 450, 300, 45, 45)}, false, false},
        {"under a fifth of the followed", {upper, object(2, 4, 450, 300, 44, 45)}, true, true},
        {"a fifth of the followed", {upper, object(2, 4, 450, 300, 40, 50)}, true, false},
        {"under a fifth of a followed head", {head, object(2, 4, 450, 300, 44, 45)}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APSAICompositionNode node;
        node.setClock(aicomp::steppedClock);
        android::CompositionMultiObject r = aicomp::record({});
        for (const android::ROIData& o : c.objects) r.objects[r.count++] = o;
        NodeLogSwitch logs;
        for (int i = 1; i <= (c.followed ? 2 : 1); ++i) {
            Frame f(i, c.width, c.height);
            f.open().orientation(0);
            LogCapture log;
            node.processMultiObject(f.data(), &r, 0);
            if (i == 1 && c.followed) {
                ASSERT_EQ(node.followedSubject().id, "1");
                continue;
            }
            size_t removed = 0;
            for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
                removed += m.rfind("remove subject, id: 2, ", 0) == 0;
            EXPECT_EQ(removed, c.removed ? 1u : 0u);
        }
    }
}

TEST_F(AiCompositionNode, BodySmoothingHoldsTheUpperBody) {
    dizandroid::setProperty("persist.vendor.camera.body.smooth", "1");
    APSAICompositionNode node;
    struct Step {
        int frame;
        android::RectCoordinate_t face, upper;
        const char* out;
    } const steps[] = {
        {1, {120, 120, 30, 30}, {100, 100, 100, 100}, "100,100,100,100"},
        {7, {120, 120, 30, 30}, {100, 100, 100, 100}, "100,100,100,100"},
        // the eighth consecutive frame engages the smoothing
        {8, {120, 120, 30, 30}, {100, 100, 100, 100}, "100,100,100,100"},
        // a resize moves 3/7 of the way (the counter was 2 after engaging)
        {9, {120, 120, 30, 30}, {100, 100, 200, 200}, "100,100,142,142"},
        // within 10 %: the size is held and the rectangle follows the face
        {10, {130, 130, 30, 30}, {100, 100, 150, 150}, "110,110,142,142"},
    };
    NodeLogSwitch logs;
    LogCapture log;
    int frame = 1;
    for (const Step& s : steps) {
        for (; frame <= s.frame; ++frame) {
            Frame f(frame);
            auto r = aicomp::record({object(1, 4, s.face.left, s.face.top, s.face.width, s.face.height),
                                     object(1, 10, s.upper.left, s.upper.top, s.upper.width, s.upper.height)},
                                    100 + uint64_t(frame));
            r.objects[1].confidence = 90;
            r.objects[1].evaluationScore = 70;
            log.take();
            node.smoothBodyInfo(f.data(), &r);
            const auto& u = r.objects[1].rect;
            if (frame != s.frame) continue;
            const std::string out = std::to_string(u.left) + "," + std::to_string(u.top) + "," +
                                    std::to_string(u.width) + "," + std::to_string(u.height);
            EXPECT_EQ(out, s.out) << frame;
            // The written-back upper body (entry 1) before and after.
            const std::vector<LogLine> lines = log.take();
            const std::string entry = "count[1], requestId: " + std::to_string(100 + frame) +
                                      ", id: 1, type: 10, confidence: 90, evaluationScore: 70, rect: [";
            auto spaced = [](const android::RectCoordinate_t& q) {
                return std::to_string(q.left) + " " + std::to_string(q.top) + " " + std::to_string(q.width) + " " +
                       std::to_string(q.height) + "]";
            };
            const bool written = frame >= 8;  // from the engaging frame on
            EXPECT_EQ(aicomp::logged(lines, "DEBUG", entry + spaced(s.upper)), written ? 1u : 0u) << frame;
            EXPECT_EQ(aicomp::logged(lines, "DEBUG", "modify " + entry + spaced(u)), written ? 1u : 0u) << frame;
        }
    }
    // No frame record or no record of objects: nothing done.
    Frame none(11);
    android::CompositionMultiObject objects;
    android::PersonData persons;
    android::ROIInfo info;
    log.take();
    node.smoothBodyInfo(nullptr, &objects);
    node.smoothBodyInfo(none.data(), nullptr);
    node.sortBodyInfo(nullptr, &objects, &persons);
    node.updateRect(none.data(), nullptr, &info);
    EXPECT_EQ(persons.num, 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 4u);
    // The same frame index again gets that frame's smoothed objects.
    Frame repeat(10);
    android::CompositionMultiObject empty;
    log.take();
    node.smoothBodyInfo(repeat.data(), &empty);
    ASSERT_EQ(empty.count, 2);
    EXPECT_EQ(empty.objects[1].rect.width, 142u);
    EXPECT_EQ(aicomp::logged(log.take(), "ERROR", "frame id is same"), 1u);
}

// Smoother sequences: each frame a guide object (face 4 or head 3) and an upper body (10) of one
// person; the upper body's rectangle as the frame's record holds it after the last frame.
TEST_F(AiCompositionNode, BodySmoothingCountersAndSwitch) {
    using Rect = android::RectCoordinate_t;
    struct Run {
        int from, to;  // frame indexes, consecutive
        uint32_t id, guideType;
        Rect guide, upper;
        const char* property;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        const char* out;
    };
    const Rect face{120, 120, 30, 30};
    const Rect upper{100, 100, 100, 100};
    const Rect grown{100, 100, 200, 200};
    const std::vector<Case> cases = {
        {"switched off: untouched, and the frames before do not count",
         {{1, 8, 1, 4, face, upper, "0"}, {9, 9, 1, 4, face, grown, "1"}},
         "100,100,200,200"},
        {"a jump of two frames restarts the count",
         {{1, 5, 1, 4, face, upper, "1"}, {7, 12, 1, 4, face, upper, "1"}, {13, 13, 1, 4, face, grown, "1"}},
         "100,100,200,200"},
        {"a jump of more than seven frames releases a held slot",
         {{1, 8, 1, 4, face, upper, "1"}, {16, 16, 1, 4, face, grown, "1"},
          {17, 17, 1, 4, face, {100, 100, 400, 400}, "1"}},
         "100,100,400,400"},
        {"without a face the head guides the held rectangle",
         {{1, 8, 1, 3, {120, 60, 30, 30}, upper, "1"}, {9, 9, 1, 3, {130, 75, 30, 30}, {100, 100, 105, 105}, "1"}},
         "110,115,100,100"},
        {"one person in both frames is matched whatever its id",
         {{1, 8, 1, 4, face, upper, "1"}, {9, 9, 2, 4, face, grown, "1"}},
         "100,100,142,142"},
        {"unset: off", {{1, 8, 1, 4, face, upper, nullptr}, {9, 9, 1, 4, face, grown, nullptr}}, "100,100,200,200"},
        // Exactly 10 % is no resize: the size is held.
        {"a change of 10 %", {{1, 8, 1, 4, face, upper, "1"}, {9, 9, 1, 4, face, {100, 100, 110, 110}, "1"}},
         "100,100,100,100"},
        // Each side's change is measured against the previous size: 11 % taller is a resize
        // (3/7 of the way), 10 % narrower is not.
        {"a height 11 % larger", {{1, 8, 1, 4, face, upper, "1"}, {9, 9, 1, 4, face, {100, 100, 100, 111}, "1"}},
         "100,100,100,104"},
        {"a width 10 % smaller", {{1, 8, 1, 4, face, upper, "1"}, {9, 9, 1, 4, face, {100, 100, 90, 100}, "1"}},
         "100,100,100,100"},
        // A jump of exactly seven keeps the slot held: 3/7 of the way on frame 15, 4/7 on 16.
        {"a jump of seven frames",
         {{1, 8, 1, 4, face, upper, "1"}, {15, 15, 1, 4, face, grown, "1"},
          {16, 16, 1, 4, face, {100, 100, 400, 400}, "1"}},
         "100,100,289,289"},
        // Resizes on frames 9 to 13 move 3/7 to 7/7 of the way; frame 14 starts again at 1/7.
        {"the resize weight after 7/7",
         {{1, 8, 1, 4, face, upper, "1"}, {9, 9, 1, 4, face, grown, "1"}, {10, 10, 1, 4, face, upper, "1"},
          {11, 11, 1, 4, face, grown, "1"}, {12, 12, 1, 4, face, upper, "1"}, {13, 13, 1, 4, face, grown, "1"},
          {14, 14, 1, 4, face, upper, "1"}},
         "100,100,185,185"},
    };
    for (const Case& c : cases) {
        APSAICompositionNode node;
        std::string got;
        for (const Run& r : c.runs) {
            if (r.property != nullptr)
                dizandroid::setProperty("persist.vendor.camera.body.smooth", r.property);
            else
                dizandroid::clearProperties();
            for (int frame = r.from; frame <= r.to; ++frame) {
                Frame f(frame);
                auto rec = aicomp::record({object(r.id, r.guideType, r.guide.left, r.guide.top, r.guide.width,
                                                  r.guide.height),
                                           object(r.id, 10, r.upper.left, r.upper.top, r.upper.width, r.upper.height)});
                node.smoothBodyInfo(f.data(), &rec);
                const auto& u = rec.objects[1].rect;
                got = std::to_string(u.left) + "," + std::to_string(u.top) + "," + std::to_string(u.width) + "," +
                      std::to_string(u.height);
            }
        }
        EXPECT_EQ(got, c.out) << c.name;
    }
    // Null records: nothing happens.
    APSAICompositionNode node;
    Frame f(3);
    node.smoothBodyInfo(nullptr, nullptr);
    node.smoothBodyInfo(f.data(), nullptr);
    android::PersonData person;
    node.sortBodyInfo(f.data(), nullptr, &person);
    EXPECT_EQ(person.num, 0);
}

// Persons are matched with the previous frame's by id and corner; one without a match has no
// previous person (-1) once either frame holds more than one.
TEST_F(AiCompositionNode, PersonsWithoutAMatchHaveNoPreviousPerson) {
    dizandroid::setProperty("persist.vendor.camera.body.smooth", "1");
    APSAICompositionNode node;
    Frame first(1);
    auto before = aicomp::record({object(1, 4, 120, 120, 30, 30), object(1, 10, 100, 100, 100, 100),
                                  object(2, 4, 420, 120, 30, 30), object(2, 10, 400, 100, 100, 100)});
    node.smoothBodyInfo(first.data(), &before);
    Frame second(2);
    // Person 2 where it was, its face 60 pixels off (the match is on the upper half, slot 1 being
    // on); person 7 new, far from both.
    auto now = aicomp::record({object(2, 4, 480, 120, 30, 30), object(2, 10, 405, 100, 100, 100),
                               object(7, 4, 820, 320, 30, 30), object(7, 10, 800, 300, 100, 100)});
    android::PersonData persons;
    node.sortBodyInfo(second.data(), &now, &persons);
    ASSERT_EQ(persons.num, 2);
    EXPECT_EQ(persons.persons[0].similarIndex, 1);
    EXPECT_EQ(persons.persons[1].similarIndex, -1);
}

// The upper-half slot's presence picks the slot a person is matched on: a face alone is matched
// on its face, an upper half alone on that.
TEST_F(AiCompositionNode, TheUpperHalfSlotSelectsTheMatchingSlot) {
    dizandroid::setProperty("persist.vendor.camera.body.smooth", "1");
    APSAICompositionNode node;
    Frame first(1);
    auto before = aicomp::record({object(1, 4, 420, 120, 30, 30), object(2, 10, 100, 100, 100, 100)});
    node.smoothBodyInfo(first.data(), &before);
    Frame second(2);
    auto now = aicomp::record({object(1, 4, 430, 125, 30, 30), object(2, 10, 105, 100, 100, 100)});
    android::PersonData persons;
    node.sortBodyInfo(second.data(), &now, &persons);
    ASSERT_EQ(persons.num, 2);
    struct Row {
        int fdType, similarIndex;
    } const rows[] = {{0, 0}, {1, 1}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(int(persons.persons[i].fd_type), rows[i].fdType) << i;
        EXPECT_EQ(persons.persons[i].similarIndex, rows[i].similarIndex) << i;
    }
}

}  // namespace
