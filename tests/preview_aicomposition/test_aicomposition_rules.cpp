// The AI composition rules one at a time: the active-array conversion, the composition window by
// object type and orientation with its grade, looking room, steadying and the application turn,
// subject geometry and the subject hold, the debug drawing.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AiCompositionFrames.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "dizandroid/PropertyTable.h"

namespace {

using aicomp::Frame;
using aicomp::object;
using android::APSAICompositionNode;
using android::RectCoordinate_t;
using android::SingleSubject;

std::string text(const RectCoordinate_t& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

SingleSubject subjectOf(const char* id, uint32_t firstType, std::vector<android::ROIData> objects,
                        int orientation = 0) {
    SingleSubject s;
    s.id = id;
    s.firstType = firstType;
    s.orientation = orientation;
    s.objects = std::move(objects);
    return s;
}

class AiCompositionRules : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        before = DIZMemTrace::outstanding().count;
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    size_t before = 0;
};

TEST_F(AiCompositionRules, ActiveArrayRectanglesBecomeImagePixels) {
    struct Case {
        const char* what;
        uint32_t width, height;
        int32_t activeW, activeH;
        const char* zoom;
        android::ROIData in;
        const char* out;
        const char* crop;  // the logged crop
    } const cases[] = {
        // aspect 16:9 over 4:3: zoomH 2250, ratio 2.0833, offY 375.
        {"wide image", 1920, 1080, 4000, 3000, "1.0", object(1, 4, 2000, 375, 400, 300), "960,0,192,144",
         "inputImageWidth: 1920 inputImageHeight: 1080, zoomDimension.width: 4000 zoomDimension.height: 2250, "
         "aspectRatio: 1.777778, cropAspectRatio: 1.333333, ratio: 2.083333, currentZoom: 1.000000"},
        {"left at the offset", 1920, 1080, 4000, 3000, "1.0", object(1, 4, 0, 375, 400, 300), "0,0,192,144",
         "inputImageWidth: 1920 inputImageHeight: 1080, zoomDimension.width: 4000 zoomDimension.height: 2250, "
         "aspectRatio: 1.777778, cropAspectRatio: 1.333333, ratio: 2.083333, currentZoom: 1.000000"},
        // zoom 2: 2000 x 1500 crop of 4000 x 3000 centred (offsets 1000, 750), ratio 12.5.
        {"zoom 2", 160, 120, 4000, 3000, "2", object(1, 4, 2000, 1500, 250, 125), "80,60,20,10",
         "inputImageWidth: 160 inputImageHeight: 120, zoomDimension.width: 2000 zoomDimension.height: 1500, "
         "aspectRatio: 1.333333, cropAspectRatio: 1.333333, ratio: 12.500000, currentZoom: 2.000000"},
        // No active array: 4096 x 3072, zoomH 2304, ratio 32 / 15, offY 384.
        {"no active array", 1920, 1080, -1, -1, "1.0", object(1, 4, 2064, 384, 400, 304), "967,0,187,142",
         "inputImageWidth: 1920 inputImageHeight: 1080, zoomDimension.width: 4096 zoomDimension.height: 2304, "
         "aspectRatio: 1.777778, cropAspectRatio: 1.333333, ratio: 2.133333, currentZoom: 1.000000"},
        // Equal aspects take the height's side: zoomH 3001 loses its lowest bit, ratio 3000 / 3001.
        {"equal aspects", 4002, 3001, 4002, 3001, "1.0", object(1, 4, 0, 0, 4500, 4500), "0,0,4501,4501",
         "inputImageWidth: 4002 inputImageHeight: 3001, zoomDimension.width: 4002 zoomDimension.height: 3000, "
         "aspectRatio: 1.333555, cropAspectRatio: 1.333555, ratio: 0.999667, currentZoom: 1.000000"},
        // A narrower image: zoomW 2999 loses its lowest bit, ratio 2998 / 2999, offX 501.
        {"narrow image", 2999, 3000, 4000, 3001, "1.0", object(1, 4, 1000, 0, 1000, 1000), "499,0,1000,1000",
         "inputImageWidth: 2999 inputImageHeight: 3000, zoomDimension.width: 2998 zoomDimension.height: 3001, "
         "aspectRatio: 0.999667, cropAspectRatio: 1.332889, ratio: 0.999667, currentZoom: 1.000000"},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(0, 64, 48);  // the conversion takes the image size it is given
        if (c.activeW > 0) {
            f.f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, c.activeW, c.activeH});
        } else {
            camera_metadata_entry_t entry;
            ASSERT_EQ(find_camera_metadata_entry(f.data()->metadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &entry), 0);
            ASSERT_EQ(delete_camera_metadata_entry(f.data()->metadata, entry.index), 0);
        }
        f.f->setParam("zoom_ratio", c.zoom);
        APSAICompositionNode node;
        android::ROIData in = c.in;
        in.confidence = 70, in.evaluationScore = 85;
        auto r = aicomp::record({in}, 7);
        log.take();
        node.convertMultiObjInfo(&r, f.data(), int(c.width), int(c.height));
        EXPECT_EQ(text(r.objects[0].rect), c.out);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(aicomp::logged(lines, "DEBUG", c.crop), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "GetMetaData 'android.sensor.info.activeArraySize' failed"),
                  c.activeW > 0 ? 0u : 1u);
        // Each entry is logged as it came from the detector, before the conversion.
        const std::string before = "before convert count[0], requestId: 7, id: 1, type: 4, confidence: 70, "
                                   "evaluationScore: 85, rect: [" +
                                   std::to_string(c.in.rect.left) + " " + std::to_string(c.in.rect.top) + " " +
                                   std::to_string(c.in.rect.width) + " " + std::to_string(c.in.rect.height) + "]";
        EXPECT_EQ(linesAt(lines, "DEBUG", before), 1u) << before;
    }
    // Entries past the count are left as they are.
    Frame f(0, 64, 48);
    f.f->setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4000, 3000});
    APSAICompositionNode node;
    auto r = aicomp::record({object(1, 4, 2000, 375, 400, 300), object(2, 4, 2000, 375, 400, 300)}, 7);
    r.count = 1;
    node.convertMultiObjInfo(&r, f.data(), 1920, 1080);
    EXPECT_EQ(text(r.objects[0].rect), "960,0,192,144");
    EXPECT_EQ(text(r.objects[1].rect), "2000,375,400,300");
}

// A host metadata block may end right after the active array's four values: the node reads
// those four and nothing past them (the next page here is unreadable).
TEST_F(AiCompositionRules, ActiveArrayAtTheEndOfTheMetadataBlock) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto* mem = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mem, MAP_FAILED);
    ASSERT_EQ(mprotect(mem + page, page, PROT_NONE), 0);
    const size_t size = calculate_camera_metadata_size(1, 4 * sizeof(int32_t));
    camera_metadata_t* meta = place_camera_metadata(mem + page - size, size, 1, 4 * sizeof(int32_t));
    ASSERT_NE(meta, nullptr);
    const int32_t active[4] = {0, 0, 4000, 3000};
    ASSERT_EQ(add_camera_metadata_entry(meta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4), 0);
    camera_metadata_entry_t entry;
    ASSERT_EQ(find_camera_metadata_entry(meta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, &entry), 0);
    ASSERT_EQ(reinterpret_cast<const uint8_t*>(entry.data.i32 + 4), mem + page);

    Frame f(0, 64, 48);
    f.f->setParam("zoom_ratio", "1.0");
    camera_metadata_t* own = f.data()->metadata;
    f.data()->metadata = meta;
    APSAICompositionNode node;
    auto r = aicomp::record({object(1, 4, 2000, 375, 400, 300)}, 7);
    node.convertMultiObjInfo(&r, f.data(), 1920, 1080);
    f.data()->metadata = own;
    EXPECT_EQ(text(r.objects[0].rect), "960,0,192,144");
    munmap(mem, 2 * page);
}

TEST_F(AiCompositionRules, SimulatedRequestIdsFollowTheDetector) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.camera.fdSimulate", "1");
    Frame f(0, 64, 48);
    APSAICompositionNode node;
    {
        NodeLogSwitch logs;
        LogCapture log;
        ASSERT_EQ(node.doInit(f.data()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(aicomp::logged(lines, "INFO", "APSAICompositionNode::doInit E"), 1u);
        EXPECT_EQ(aicomp::logged(lines, "INFO", "APSAICompositionNode::doInit X"), 1u);
    }
    std::vector<uint64_t> seen;
    for (uint64_t id : {5, 5, 4, 9}) {
        auto r = aicomp::record({object(1, 4, 10, 10, 8, 8)}, id);
        node.convertMultiObjInfo(&r, f.data(), 64, 48);
        seen.push_back(node.requestId());
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{5, 6, 7, 9}));
    auto empty = aicomp::record({}, 20);
    node.convertMultiObjInfo(&empty, f.data(), 64, 48);
    EXPECT_EQ(node.requestId(), 9u) << "an empty record is not converted";
    // The detector repeating the last adopted id keeps counting on.
    seen.clear();
    for (uint64_t id : {9, 9}) {
        auto r = aicomp::record({object(1, 4, 10, 10, 8, 8)}, id);
        node.convertMultiObjInfo(&r, f.data(), 64, 48);
        seen.push_back(node.requestId());
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{10, 11}));
    // A new node has adopted no id: 0 is not newer, so the counter moves on to 1; the first 1
    // meets the counter and passes it, the next 1 is adopted.
    APSAICompositionNode fresh;
    ASSERT_EQ(fresh.doInit(f.data()), 0);
    seen.clear();
    for (uint64_t id : {0, 1, 1}) {
        auto r = aicomp::record({object(1, 4, 10, 10, 8, 8)}, id);
        fresh.convertMultiObjInfo(&r, f.data(), 64, 48);
        seen.push_back(fresh.requestId());
    }
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 1}));
    // A node that never read the switch is not simulating: its request id stays 0.
    APSAICompositionNode idle;
    auto r = aicomp::record({object(1, 4, 10, 10, 8, 8)}, 5);
    idle.convertMultiObjInfo(&r, f.data(), 64, 48);
    EXPECT_EQ(idle.requestId(), 0u);
}

// The windows in a 640 x 480 frame, worked out from the margin and zoom rules by hand.
TEST_F(AiCompositionRules, WindowByObjectTypeAndOrientation) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    struct Case {
        const char* what;
        android::ROIData o;
        int orientation;
        bool wholeBody;
        bool moving;
        const char* rect;
        uint32_t result;
        uint32_t width = 640, height = 480;  // the image
    } const cases[] = {
        // face: H0 200, width zoom-limited to 232; built by height 200.
        {"face", object(1, 4, 300, 200, 40, 40), 0, false, false, "187,126,266,200", 0},
        // head: H0 133 zoom-limited to 174, margins 55 / 77.
        {"head", object(1, 3, 300, 200, 40, 40), 0, false, false, "204,145,232,174", 0},
        // whole body: no margins, no zoom limit.
        {"whole body", object(1, 2, 250, 100, 100, 300), 0, false, false, "100,100,400,300", 0},
        // upside down: head side at the bottom (top margin 86).
        {"face at 180", object(1, 4, 300, 200, 40, 40), 180, false, false, "187,114,266,200", 0},
        // portrait: built by width 232 from the head-side margin 90.
        {"face at 90", object(1, 4, 300, 200, 40, 40), 90, false, false, "210,133,232,174", 0},
        // portrait, too tall for the aspect: the height holds the object at 90 % (80 % moving), the
        // spare width split by the margin shares.
        {"tall face at 90", object(1, 4, 300, 100, 40, 300), 90, false, false, "114,84,444,333", 1},
        {"moving tall face at 90", object(1, 4, 300, 100, 40, 300), 90, false, true, "88,63,500,375", 1},
        // at 270 the foot-side share goes to the left: the spare 404 splits 217 / 186.
        {"tall face at 270", object(1, 4, 300, 100, 40, 300), 270, false, false, "83,84,444,333", 1},
        // a tall whole body at 90 has no shares: its window starts at its own left edge.
        {"tall whole body at 90", object(1, 2, 100, 100, 40, 300), 90, false, false, "100,84,444,333", 1},
        // covering the whole frame: too little zoom.
        {"large face", object(1, 4, 220, 140, 200, 200), 0, false, false, "0,0,640,480", 1},
        // too wide for the height 200: 300 / 0.9 = 333 across with margins of 16, built by width.
        {"wide face", object(1, 4, 150, 200, 300, 40), 0, false, false, "134,96,332,249", 0},
        // portrait, the aspect height 174 equal to 157 / 0.9: not horizontal, built by width.
        {"face at 90 at the aspect bound", object(1, 4, 300, 100, 40, 157), 90, false, false, "210,92,232,174", 0},
        // A wide upper half whose aspect height 145 (of the width 581) is below 200 / 0.9: the
        // height 222 with margins of 11, the spare width split 475 / 172 by the shares.
        {"wide upper half in a wide frame", object(1, 10, 600, 100, 240, 200), 0, false, false, "125,89,888,222", 0,
         1600, 400},
        // At 131 / 0.9 = 145 it is not horizontal: built by width with the margins of the head rule.
        {"wide upper half at the aspect bound", object(1, 10, 600, 100, 150, 131), 0, false, false, "531,93,580,145",
         0, 1600, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(1, c.width, c.height);
        APSAICompositionNode node;
        SingleSubject s = subjectOf("1", c.o.type, {c.o}, c.orientation);
        s.isMoving = c.moving;
        RectCoordinate_t rect;
        EXPECT_EQ(node.compositionResultRect(f.data(), &s, c.o, &rect, c.wholeBody), c.result);
        EXPECT_EQ(text(rect), c.rect);
    }
    // A missing frame or rectangle: result 3 and one error line.
    Frame f(1);
    APSAICompositionNode node;
    const auto o = object(1, 4, 300, 200, 40, 40);
    SingleSubject s = subjectOf("1", 4, {o}, 0);
    RectCoordinate_t rect;
    for (bool noData : {true, false}) {
        SCOPED_TRACE(noData ? "no frame" : "no rectangle");
        LogCapture log;
        EXPECT_EQ(node.compositionResultRect(noData ? nullptr : f.data(), &s, o, noData ? &rect : nullptr, false), 3u);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u);
    }
}

// The steps of two windows as logged: an upright face built by height, and the same face at 90
// degrees built by width.
TEST_F(AiCompositionRules, WindowStepsAreLogged) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    NodeLogSwitch logs;
    LogCapture log;
    const auto o = object(1, 4, 300, 200, 40, 40);
    // Sides of 200 with margins 74 / 86; the width is zoom-limited to 232, its margins grow by 16.
    Frame upright(1);
    APSAICompositionNode node;
    SingleSubject s = subjectOf("1", 4, {o}, 0);
    RectCoordinate_t rect;
    log.take();
    EXPECT_EQ(node.compositionResultRect(upright.data(), &s, o, &rect, false), 0u);
    EXPECT_EQ(text(rect), "187,126,266,200");
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "rect: [300, 200, 40, 40], leftMargin: 90, rightMargin: 102, topMargin: 74, "
                             "bottomMargin: 86, refactorWidth: 232, refactorHeight: 200, horizontalScreen: 1, "
                             "horizontalSubject: 0, horizontalSpecialSubject: 0, orientation: 0"),
              1u);
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "image: [640, 480], rect: [300, 200, 40, 40], leftMargin: 90, rightMargin: 102, "
                             "topMargin: 74, bottomMargin: 86, refactorWidth: 232, refactorHeight: 200, "
                             "mergedSubject: 0, faceDirection: 0"),
              1u);
    // Height 200 gives the width 266; the spare 226 is split evenly.
    size_t window = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_AI_COMPOSITION")) {
        const std::string tail = ", 266, 200], leftMargin: 113, rightMargin: 113, topMargin: 74, bottomMargin: 86";
        window += m.rfind("rect: [", 0) == 0 && m.size() > tail.size() &&
                  m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    }
    EXPECT_EQ(window, 1u);
    // Graded on the window (187, 126, 266, 200): scales 640 / 266 and 480 / 200 in the first band.
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "image: [640, 480], compositionRect: [187, 126, 266, 200], centerPoint: [320, 226], "
                             "border: (26, 20, 614, 460), scale: [2.406015, 2.400000], scaleRatio: 2.400000, "
                             "scaleThreshold[1.450000, 2.800000], mMeetScale: 1"),
              1u);

    // At 90 degrees the head side is the left: margins 90 / 102 across, 86 / 74 along; the width
    // 232 gives the height 174 and the object is centred in it. The subject's merged and
    // face-direction flags are logged as they are (no faces, so no looking room).
    Frame turned(1);
    APSAICompositionNode other;
    SingleSubject t = subjectOf("1", 4, {o}, 90);
    t.mergedSubject = 1;
    t.faceDirection = 1;
    log.take();
    EXPECT_EQ(other.compositionResultRect(turned.data(), &t, o, &rect, false), 0u);
    EXPECT_EQ(text(rect), "210,133,232,174");
    lines = log.take();
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "rect: [300, 200, 40, 40], leftMargin: 90, rightMargin: 102, topMargin: 86, "
                             "bottomMargin: 74, refactorWidth: 232, refactorHeight: 200, horizontalScreen: 0, "
                             "horizontalSubject: 0, horizontalSpecialSubject: 0, orientation: 90"),
              1u);
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "image: [640, 480], rect: [300, 200, 40, 40], leftMargin: 90, rightMargin: 102, "
                             "topMargin: 86, bottomMargin: 74, refactorWidth: 232, refactorHeight: 200, "
                             "mergedSubject: 1, faceDirection: 1"),
              1u);
    window = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, "DEBUG", "ALGO_AI_COMPOSITION")) {
        const std::string tail = ", 232, 174], leftMargin: 90, rightMargin: 102, topMargin: 67, bottomMargin: 67";
        window += m.rfind("rect: [", 0) == 0 && m.size() > tail.size() &&
                  m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    }
    EXPECT_EQ(window, 1u);
}

// The sides and the window choice as logged: where their tests meet their bounds, and where the
// orientation turns the margin shares.
TEST_F(AiCompositionRules, WindowChoiceAtItsBounds) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    struct Case {
        const char* what;
        android::ROIData o;
        int orientation;
        const char* line;
    } const cases[] = {
        // Height 200 gives the aspect width 266, equal to 240 / 0.9: not a horizontal subject.
        {"aspect width at w / 0.9", object(1, 4, 300, 200, 240, 40), 0,
         "rect: [300, 200, 240, 40], leftMargin: 444, rightMargin: 516, topMargin: 74, bottomMargin: 86, "
         "refactorWidth: 1200, refactorHeight: 200, horizontalScreen: 1, horizontalSubject: 0, "
         "horizontalSpecialSubject: 0, orientation: 0"},
        // 330 = 1.1 x 300: special; with neither head nor body the foot-side share is on the left.
        {"upper half 1.1 times as wide", object(1, 10, 100, 100, 330, 300), 0,
         "rect: [100, 100, 330, 300], leftMargin: 71, rightMargin: 198, topMargin: 179, bottomMargin: 65, "
         "refactorWidth: 600, refactorHeight: 545, horizontalScreen: 1, horizontalSubject: 0, "
         "horizontalSpecialSubject: 1, orientation: 0"},
        {"upper half 1.1 times as tall at 90", object(1, 10, 100, 100, 300, 330), 90,
         "rect: [100, 100, 300, 330], leftMargin: 179, rightMargin: 65, topMargin: 71, bottomMargin: 198, "
         "refactorWidth: 545, refactorHeight: 600, horizontalScreen: 0, horizontalSubject: 0, "
         "horizontalSpecialSubject: 1, orientation: 90"},
        // Upside down the foot-side share is on the left too, grown by 16 like the right one.
        {"face at 180", object(1, 4, 300, 200, 40, 40), 180,
         "rect: [300, 200, 40, 40], leftMargin: 102, rightMargin: 90, topMargin: 86, bottomMargin: 74, "
         "refactorWidth: 232, refactorHeight: 200, horizontalScreen: 1, horizontalSubject: 0, "
         "horizontalSpecialSubject: 0, orientation: 180"},
        // At 270 the spare width 404 of a window 333 high goes 404 / (t / b + 1) to the left and
        // 404 / (b / t + 1) to the right.
        {"tall face at 270", object(1, 4, 300, 100, 40, 300), 270,
         "rect: [300, 84, 444, 333], leftMargin: 217, rightMargin: 186, topMargin: 16, bottomMargin: 16"},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(1);
        APSAICompositionNode node;
        SingleSubject s = subjectOf("1", c.o.type, {c.o}, c.orientation);
        RectCoordinate_t rect;
        log.take();
        node.compositionResultRect(f.data(), &s, c.o, &rect, false);
        EXPECT_EQ(aicomp::logged(log.take(), "DEBUG", c.line), 1u);
    }
}

// The grade at the ends of both scale bands and at the far border edges (640 x 480 unless given).
TEST_F(AiCompositionRules, GradeAtItsBounds) {
    Frame f(1);
    struct Step {
        RectCoordinate_t rect;
        int width, height;  // the image, 0 for the frame's
        uint32_t result;
        bool meet;
    };
    const std::vector<std::vector<Step>> runs = {
        // 145 / 100 = 1.45 and 280 / 100 = 2.8 in the narrow band, 370 / 100 and 126 / 100 in the wide one.
        {{{22, 450, 100, 100}, 145, 1000, 0, true},
         {{22, 450, 100, 100}, 370, 1000, 0, true},
         {{22, 450, 100, 100}, 126, 1000, 0, true},
         {{22, 450, 100, 100}, 125, 1000, 1, false},
         {{22, 450, 100, 100}, 280, 1000, 0, true}},
        // Centres on the right and bottom border edges (630, 470) are inside: scale 4.8.
        {{{580, 190, 100, 100}, 0, 0, 2, false}},
        {{{270, 420, 100, 100}, 0, 0, 2, false}},
    };
    for (const auto& steps : runs) {
        APSAICompositionNode node;
        for (const Step& s : steps) {
            RectCoordinate_t r = s.rect;
            EXPECT_EQ(node.getCompositionResult(f.data(), &r, s.width, s.height), s.result) << text(s.rect) << " in "
                                                                                             << s.width;
            EXPECT_EQ(node.meetScale(), s.meet) << text(s.rect) << " in " << s.width;
        }
    }
}

// Null inputs: grade 3, no whole body, no special subject, no window; each with its error line.
TEST_F(AiCompositionRules, NullInputsAreRefused) {
    Frame f(1);
    APSAICompositionNode node;
    NodeLogSwitch logs;
    LogCapture log;
    RectCoordinate_t r{10, 10, 100, 100};
    SingleSubject s = subjectOf("1", 10, {}, 0);
    EXPECT_EQ(node.getCompositionResult(nullptr, &r, 0, 0), 3u);
    EXPECT_EQ(node.getCompositionResult(f.data(), nullptr, 0, 0), 3u);
    EXPECT_FALSE(node.wholeBodyComposition(nullptr, &s, r));
    EXPECT_FALSE(node.isHorizontalSpecialSubject(nullptr, &s, object(1, 10, 0, 0, 300, 200)));
    const android::GPFaceInfo faces = {};
    node.calculateRectByWidth(640, 480, nullptr, 100, 100, 0, 0, 0, 0, 0, 0, false, false, faces, &s);
    node.calculateRectByHeight(640, 480, nullptr, 100, 100, 0, 0, 0, 0, 0, 0, false, false, faces, &s);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 6u);
}

// An upper half at least 1.1 times as wide as it is high, upright, is special unless its subject
// is merged.
TEST_F(AiCompositionRules, HorizontalSpecialSubjectIsAnUnmergedWideUpperHalf) {
    struct Case {
        const char* what;
        android::ROIData o;
        int orientation;
        uint8_t merged;
        bool special;
    } const cases[] = {
        {"wide upper half", object(1, 10, 170, 120, 300, 200), 0, 0, true},
        {"wide upper half, merged", object(1, 10, 170, 120, 300, 200), 0, 1, false},
        {"wide face", object(1, 4, 170, 120, 300, 200), 0, 0, false},
        {"upper half wide upright at 90", object(1, 10, 170, 120, 200, 300), 90, 0, true},
        {"upper half wide on screen at 90", object(1, 10, 170, 120, 300, 200), 90, 0, false},
    };
    Frame f(1);
    APSAICompositionNode node;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleSubject s = subjectOf("1", c.o.type, {c.o}, c.orientation);
        s.mergedSubject = c.merged;
        EXPECT_EQ(node.isHorizontalSpecialSubject(f.data(), &s, c.o), c.special);
    }
}

// The window builders where the window meets the image's edges (640 x 480, no faces).
TEST_F(AiCompositionRules, WindowsAtTheImageEdges) {
    struct Case {
        const char* what;
        bool byWidth;
        RectCoordinate_t in;
        int refactorWidth, refactorHeight, topMargin, leftMargin;
        const char* out;
        int imgW = 640, imgH = 480;
    } const cases[] = {
        // 800 across is cut to the image's 640 at the left edge, the height following it.
        {"wider than the image", true, {100, 100, 50, 50}, 800, 0, 0, 20, "0,0,640,480"},
        // A margin past the top edge starts the window at row 0.
        {"above the top", false, {200, 30, 50, 50}, 0, 240, 60, 0, "65,0,320,240"},
        // Margins past the left and top edges start the window at column 0 and row 0.
        {"left of the left edge", false, {20, 100, 50, 50}, 0, 240, 20, 0, "0,80,320,240"},
        {"left of and above the edges", true, {10, 20, 50, 50}, 320, 0, 0, 20, "0,0,320,240"},
        // Taller than the image: the image's height, the width following it.
        {"taller than the image", false, {200, 30, 50, 50}, 0, 600, 60, 0, "0,0,640,480"},
        // One row high: the window's width follows its height of 1 by the aspect 100 / 1.
        {"one row high", true, {10, 0, 5, 1}, 200, 0, 0, 0, "0,0,100,1", 100, 1},
        // No rows: every division by the height gives 0.
        {"no rows", true, {10, 0, 5, 1}, 200, 0, 0, 0, "0,0,0,0", 100, 0},
    };
    const android::GPFaceInfo faces = {};
    SingleSubject s = subjectOf("1", 4, {object(1, 4, 0, 0, 50, 50)});
    APSAICompositionNode node;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectCoordinate_t r = c.in;
        if (c.byWidth)
            node.calculateRectByWidth(c.imgW, c.imgH, &r, c.refactorWidth, c.refactorHeight, c.topMargin, 0,
                                      c.leftMargin, 0, 0, 0, false, false, faces, &s);
        else
            node.calculateRectByHeight(c.imgW, c.imgH, &r, c.refactorWidth, c.refactorHeight, c.topMargin, 0,
                                       c.leftMargin, 0, 0, 0, false, false, faces, &s);
        EXPECT_EQ(text(r), c.out);
    }
}

// Side margins and offsets as logged. A wide upper half in landscape keeps its width 232 (zoom
// limit); its side margins 0.33 and 0.12 of it put the larger one on the side the body lies to,
// as seen from the head. A face too tall for the portrait aspect: the spare width 404 of the
// window 444 is split by the shares b / t + 1 and t / b + 1 (0.43 / 0.37 + 1 and 0.37 / 0.43 + 1),
// the two swapped at 270.
TEST_F(AiCompositionRules, SideMarginsFollowTheHeadAndTheShares) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    const auto upper = object(1, 10, 250, 180, 120, 80);
    const auto tall = object(1, 4, 300, 100, 40, 300);
    struct Case {
        const char* what;
        std::vector<android::ROIData> objects;  // the first is composed on
        int orientation;
        const char* start;  // of the logged line
        const char* part;   // further on in it
    } const cases[] = {
        {"body to the right", {upper, object(1, 3, 300, 170, 50, 40), object(1, 2, 320, 200, 60, 200)}, 0,
         "rect: [250, 180, 120, 80], leftMargin: 76, rightMargin: 27, ",
         "horizontalSubject: 0, horizontalSpecialSubject: 1, orientation: 0"},
        {"body to the left", {upper, object(1, 3, 300, 170, 50, 40), object(1, 2, 280, 200, 60, 200)}, 0,
         "rect: [250, 180, 120, 80], leftMargin: 27, rightMargin: 76, ",
         "horizontalSubject: 0, horizontalSpecialSubject: 1, orientation: 0"},
        {"tall face at 90", {tall}, 90, "rect: [", ", 444, 333], leftMargin: 186, rightMargin: 217, "},
        {"tall face at 270", {tall}, 270, "rect: [", ", 444, 333], leftMargin: 217, rightMargin: 186, "},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(1);
        APSAICompositionNode node;
        SingleSubject s = subjectOf("1", c.objects[0].type, c.objects, c.orientation);
        RectCoordinate_t rect;
        log.take();
        node.compositionResultRect(f.data(), &s, c.objects[0], &rect, false);
        size_t found = 0;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
            found += m.rfind(c.start, 0) == 0 && m.find(c.part) != std::string::npos;
        EXPECT_EQ(found, 1u);
    }
}

TEST_F(AiCompositionRules, LookingRoomFollowsTheYaw) {
    dizandroid::setProperty("persist.vendor.camera.face.smooth", "0");
    // yaw 45 over a window 266 wide: a shift of 159 / 6 = 26 pixels; the face of another id none.
    // At 90 degrees the window 174 high shifts by 104 / 6 = 17.
    struct Case {
        int32_t faceId;
        float yaw;
        int orientation;
        const char* rect;
        const char* shift;  // the logged offsets
    } const cases[] = {
        {1, 45.0f, 0, "161,126,266,200", "yaw: 45, pitch: 0, leftMargin: 139, rightMargin: 87"},
        {1, -45.0f, 0, "213,126,266,200", "yaw: -45, pitch: 0, leftMargin: 87, rightMargin: 139"},
        {2, 45.0f, 0, "187,126,266,200", nullptr},
        // Past 75 degrees the yaw counts as 75: 266 / 6 = 44.
        {1, 90.0f, 0, "143,126,266,200", "yaw: 90, pitch: 0, leftMargin: 157, rightMargin: 69"},
        {1, -90.0f, 0, "231,126,266,200", "yaw: -90, pitch: 0, leftMargin: 69, rightMargin: 157"},
        {1, 45.0f, 90, "210,150,232,174", "yaw: 45, pitch: 0, topMargin: 50, bottomMargin: 84"},
        // Upside down the same yaw turns the room the other way.
        {1, 45.0f, 180, "213,114,266,200", "yaw: 45, pitch: 0, leftMargin: 87, rightMargin: 139"},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw) + " at " + std::to_string(c.orientation));
        Frame f(1);
        f.faces({{c.faceId, c.yaw}});
        APSAICompositionNode node;
        const auto o = object(1, 4, 300, 200, 40, 40);
        SingleSubject s = subjectOf("1", 4, {o}, c.orientation);
        s.faceDirection = 1;
        RectCoordinate_t rect;
        log.take();
        EXPECT_EQ(node.compositionResultRect(f.data(), &s, o, &rect, false), 0u);
        EXPECT_EQ(text(rect), c.rect);
        const std::vector<LogLine> lines = log.take();
        if (c.shift != nullptr)
            EXPECT_EQ(aicomp::logged(lines, "DEBUG", c.shift), 1u);
        else
            EXPECT_EQ(linesAt(lines, "DEBUG", "yaw: 45, pitch", false), 0u);
    }
}

// Looking room on offsets of 0 and 1, where the sign test decides the direction. The window
// builders are driven directly: a 640 x 480 image, the object at (100, 100), yaw 45.
TEST_F(AiCompositionRules, LookingRoomOnSmallOffsets) {
    struct Case {
        const char* what;
        bool byWidth;
        uint32_t side;  // the object's width (by height) or height (by width)
        int orientation;
        const char* rect;
        const char* shift;
    } const cases[] = {
        // By height: window 320 x 240 from row 80; s = 0.6 x 320 / 6 = 32.
        {"offset 1 upside down", false, 318, 180, "131,80,320,240", "yaw: 45, pitch: 0, leftMargin: -31, rightMargin: 33"},
        {"offset 0 upside down", false, 320, 180, "68,80,320,240", "yaw: 45, pitch: 0, leftMargin: 32, rightMargin: -32"},
        {"offset 1 upright", false, 318, 0, "67,80,320,240", "yaw: 45, pitch: 0, leftMargin: 33, rightMargin: -31"},
        // By width: window 320 x 240 from column 80; s = 0.6 x 240 / 6 = 24, whatever the orientation.
        {"top offset 1", true, 238, 0, "80,123,320,240", "yaw: 45, pitch: 0, topMargin: -23, bottomMargin: 25"},
        {"top offset 0", true, 240, 180, "80,76,320,240", "yaw: 45, pitch: 0, topMargin: 24, bottomMargin: -24"},
    };
    android::GPFaceInfo faces = {};
    faces.faceNum = 1;
    faces.faces[0].id = 1;
    faces.faces[0].yaw = 45.0f;
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleSubject s = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)}, c.orientation);
        s.faceDirection = 1;
        APSAICompositionNode node;
        log.take();
        if (c.byWidth) {
            RectCoordinate_t r = {100, 100, 50, c.side};
            node.calculateRectByWidth(640, 480, &r, 320, 0, 0, 0, 20, 0, 0, 0, false, false, faces, &s);
            EXPECT_EQ(text(r), c.rect);
        } else {
            RectCoordinate_t r = {100, 100, c.side, 50};
            node.calculateRectByHeight(640, 480, &r, 0, 240, 20, 0, 0, 0, 0, 0, false, false, faces, &s);
            EXPECT_EQ(text(r), c.rect);
        }
        EXPECT_EQ(aicomp::logged(log.take(), "DEBUG", c.shift), 1u) << c.shift;
    }
}

TEST_F(AiCompositionRules, FixedRegionReplacesTheWindow) {
    g_PropEnableFlag = true;
    struct Case {
        const char* region;
        const char* rect;
    } const cases[] = {{"100,200,300,200", "100,200,300,200"}, {"default", "187,126,266,200"}, {"100,200", "187,126,266,200"}};
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        dizandroid::setProperty("vendor.camera.ai.region", c.region);
        Frame f(1);
        APSAICompositionNode node;
        const auto o = object(1, 4, 300, 200, 40, 40);
        SingleSubject s = subjectOf("1", 4, {o});
        RectCoordinate_t rect;
        log.take();
        node.compositionResultRect(f.data(), &s, o, &rect, false);
        EXPECT_EQ(text(rect), c.rect);
        EXPECT_EQ(aicomp::logged(log.take(), "DEBUG", "ai.region left = 100, top = 200, width = 300, height = 200\n"),
                  &c == cases ? 1u : 0u);
    }
}

TEST_F(AiCompositionRules, GradeAndWholeBodyKeepTheirHysteresis) {
    Frame f(1);
    APSAICompositionNode node;
    struct Step {
        RectCoordinate_t rect;
        uint32_t result;
        bool meet;
        const char* log;  // the grading line, where checked
    } const steps[] = {
        {{160, 120, 320, 240}, 0, true,  // scale 2
         "image: [640, 480], compositionRect: [160, 120, 320, 240], centerPoint: [320, 240], border: (32, 24, 608, "
         "456), scale: [2.000000, 2.000000], scaleRatio: 2.000000, scaleThreshold[1.450000, 2.800000], mMeetScale: 1"},
        {{74, 55, 492, 369}, 0, true,  // 1.3: inside the wider band
         "image: [640, 480], compositionRect: [74, 55, 492, 369], centerPoint: [320, 239], border: (49, 36, 591, "
         "444), scale: [1.300813, 1.300813], scaleRatio: 1.300813, scaleThreshold[1.260000, 3.700000], mMeetScale: 1"},
        {{53, 40, 533, 400}, 1, false, nullptr},    // 1.2
        {{74, 55, 492, 369}, 1, false, nullptr},    // 1.3 again: below the narrow band
        {{600, 200, 100, 100}, 3, false,  // centre within a tenth of its size of the right edge
         "image: [640, 480], compositionRect: [600, 200, 100, 100], centerPoint: [650, 250], border: (10, 10, 630, "
         "470)"},
        {{160, 120, 320, 240}, 0, true, nullptr},   // scale 2 again
        {{70, 52, 500, 375}, 0, true, nullptr},     // 1.28: still inside the wider band
        {{65, 49, 510, 382}, 1, false, nullptr},    // 640 / 510 = 1.2549: just below the wider band
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Step& s : steps) {
        RectCoordinate_t r = s.rect;
        log.take();
        EXPECT_EQ(node.getCompositionResult(f.data(), &r, 0, 0), s.result) << text(s.rect);
        EXPECT_EQ(node.meetScale(), s.meet) << text(s.rect);
        if (s.log != nullptr) EXPECT_EQ(aicomp::logged(log.take(), "DEBUG", s.log), 1u) << text(s.rect);
    }
    SingleSubject upright = subjectOf("1", 10, {}, 0);
    RectCoordinate_t quarter{0, 0, 100, 120};  // 25 % of the height
    RectCoordinate_t fifth{0, 0, 100, 96};
    // The decision and its debug line.
    auto decidesWithLine = [&](SingleSubject& s, RectCoordinate_t r, bool whole, const char* line) {
        log.take();
        EXPECT_EQ(node.wholeBodyComposition(f.data(), &s, r), whole) << line;
        EXPECT_EQ(aicomp::logged(log.take(), "DEBUG", line), 1u) << line;
    };
    decidesWithLine(upright, quarter, false,
                    "rect: [0, 0, 100, 120], scale: [0.156250, 0.250000], scaleRatio: 0.250000, "
                    "scaleThreshold: 0.220000, m_MeetWholeComposition: 0");
    EXPECT_TRUE(node.wholeBodyComposition(f.data(), &upright, fifth));
    EXPECT_TRUE(node.wholeBodyComposition(f.data(), &upright, quarter));
    // The thresholds themselves: 0.22 from false, 0.3 (ends included) from true.
    RectCoordinate_t tall{0, 0, 100, 150};   // 0.3125
    RectCoordinate_t under{0, 0, 100, 105};  // 0.21875
    RectCoordinate_t at{0, 0, 100, 144};     // 0.3
    RectCoordinate_t above{0, 0, 100, 108};  // 0.225
    EXPECT_FALSE(node.wholeBodyComposition(f.data(), &upright, tall));
    EXPECT_FALSE(node.wholeBodyComposition(f.data(), &upright, above));
    EXPECT_TRUE(node.wholeBodyComposition(f.data(), &upright, under));
    EXPECT_TRUE(node.wholeBodyComposition(f.data(), &upright, at));
    // In portrait the share is taken across: 200 / 640 and 160 / 640, while the heights are 20 %.
    SingleSubject turned = subjectOf("1", 10, {}, 90);
    RectCoordinate_t wide{0, 0, 200, 96};
    RectCoordinate_t quarterAcross{0, 0, 160, 96};
    EXPECT_FALSE(node.wholeBodyComposition(f.data(), &turned, wide));
    EXPECT_FALSE(node.wholeBodyComposition(f.data(), &turned, quarterAcross));
    // 128 / 640 across, while the height is 62.5 %.
    decidesWithLine(turned, RectCoordinate_t{0, 0, 128, 300}, true,
                    "rect: [0, 0, 128, 300], scale: [0.200000, 0.625000], scaleRatio: 0.200000, "
                    "scaleThreshold: 0.220000, m_MeetWholeComposition: 1");
}

TEST_F(AiCompositionRules, HistorySteadiesAfterFiveResults) {
    android::RectCoordinateData history[5];
    int count = 0;
    for (uint32_t i = 0; i < 5; ++i) {
        RectCoordinate_t r{100 + 4 * i, 100, 400, 300};
        APSAICompositionNode::addHistoryRect(history, &count, r, 5);
        EXPECT_EQ(r.left, 100 + 4 * i) << "the first five pass";
    }
    struct Step {
        RectCoordinate_t in;
        const char* out;
    } const steps[] = {
        {{110, 100, 420, 310}, "113,100,400,300"},  // growth within 10 %: the size is held
        {{100, 100, 380, 300}, "106,100,390,300"},  // a shrinking side is averaged
        {{100, 100, 500, 300}, "103,100,445,300"},  // growth past 10 %: averaged
        {{103, 100, 445, 310}, "103,100,445,300"},  // the same width with a grown height: held
        {{103, 100, 500, 300}, "103,100,472,300"},  // 12 % wider: averaged
    };
    for (const Step& s : steps) {
        RectCoordinate_t r = s.in;
        APSAICompositionNode::addHistoryRect(history, &count, r, 5);
        EXPECT_EQ(text(r), s.out);
        EXPECT_EQ(count, 5);
    }
    // Each steadied result drops the oldest entry and goes in as the newest.
    std::vector<std::string> kept;
    for (const auto& h : history) kept.push_back(text(h.rect));
    EXPECT_EQ(kept, (std::vector<std::string>{"113,100,400,300", "106,100,390,300", "103,100,445,300",
                                              "103,100,445,300", "103,100,472,300"}));
    android::RectCoordinateData zero[1];
    int one = 1;
    RectCoordinate_t r{10, 10, 40, 30};
    APSAICompositionNode::addHistoryRect(zero, &one, r, 1);
    EXPECT_EQ(text(r), "5,5,0,0") << "a stored side of 0 counts as stable";
    // A history without room keeps nothing and changes nothing.
    android::RectCoordinateData room[2];
    room[0].rect = {900, 900, 900, 900};
    int none = 0;
    RectCoordinate_t kept0{10, 10, 40, 30};
    APSAICompositionNode::addHistoryRect(room + 1, &none, kept0, 0);
    EXPECT_EQ(text(kept0), "10,10,40,30");
    EXPECT_EQ(none, 0);
}

TEST_F(AiCompositionRules, AcceptedRectangleTurnsIntoApplicationTexts) {
    Frame f(1);
    f.orientation(90);  // logged only: the turn is the same for every orientation
    APSAICompositionNode node;
    std::vector<std::string> texts;
    NodeLogSwitch logs;
    LogCapture log;
    node.cacheResultRect(f.data(), {}, {100, 50, 200, 150}, texts, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"280", "100", "430", "300"}));
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(aicomp::logged(lines, "DEBUG", "mobile resultRect: [100, 50, 200, 150], historyCount: 1"), 1u);
    EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                             "rectLeft: 100, rectTop: 50, rectWidth: 200, rectHeight: 150, deviceOrientation: 90"),
              1u);
    // Turned in the 480 rows: left 480 - (50 + 150).
    EXPECT_EQ(aicomp::logged(lines, "DEBUG", "rectLeft: 280, rectTop: 100, rectWidth: 150, rectHeight: 200"), 1u);
    // No frame record or no rectangle: nothing appended or turned.
    node.cacheResultRect(nullptr, {}, {100, 50, 200, 150}, texts, 0);
    RectCoordinate_t r{1, 2, 3, 4};
    node.convertCompositionRect(nullptr, &r);
    node.convertCompositionRect(f.data(), nullptr);
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(text(r), "1,2,3,4");
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 3u);
}

TEST_F(AiCompositionRules, ObjectsThatMayBeComposed) {
    Frame f(1, 1000, 1000);
    APSAICompositionNode node;
    struct Case {
        android::ROIData o;
        bool valid;
    } const cases[] = {
        {object(1, 4, 100, 100, 50, 50), true},   {object(1, 4, 1, 1, 50, 50), false},
        {object(1, 4, 0, 500, 50, 50), false},    {object(1, 8, 90, 90, 200, 200), false},
        {object(1, 4, 90, 90, 200, 200), true},   {object(1, 8, 90, 120, 200, 200), true},
        {object(1, 2, 1, 1, 1000, 1000), false},
        // a side or corner coordinate of 0, the centre inside the band
        {object(1, 4, 0, 500, 300, 50), false},   {object(1, 4, 500, 0, 50, 300), false},
        {object(1, 4, 500, 500, 0, 50), false},   {object(1, 4, 500, 500, 50, 0), false},
        // centres on the band's four edges (100 and 900)
        {object(1, 4, 75, 500, 50, 50), true},    {object(1, 4, 875, 500, 50, 50), true},
        {object(1, 4, 500, 75, 50, 50), true},    {object(1, 4, 500, 875, 50, 50), true},
        // the second family with its left or top on the band's edge
        {object(1, 8, 100, 90, 200, 200), false}, {object(1, 8, 90, 100, 200, 200), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(node.validMultiObject(f.data(), c.o), c.valid) << c.o.type << " " << text(c.o.rect);
    EXPECT_DOUBLE_EQ(node.calculateRectArea(f.data(), {450, 450, 100, 100}), 12000.0);
    EXPECT_DOUBLE_EQ(node.calculateRectArea(f.data(), {0, 450, 100, 100}), 5000.0);
    EXPECT_DOUBLE_EQ(node.calculateRectArea(f.data(), {200, 450, 100, 100}), 10000.0);
    // Centres on the edges of the central region (350, 650) are outside it; those on the border
    // band's edges (100, 900) are in the band.
    struct Weight {
        RectCoordinate_t rect;
        double weight;
    } const weights[] = {
        {{300, 450, 100, 100}, 10000.0}, {{600, 450, 100, 100}, 10000.0},
        {{450, 300, 100, 100}, 10000.0}, {{450, 600, 100, 100}, 10000.0},
        {{50, 450, 100, 100}, 5000.0},   {{850, 450, 100, 100}, 5000.0},
        {{450, 50, 100, 100}, 5000.0},   {{450, 850, 100, 100}, 5000.0},
    };
    for (const Weight& w : weights) EXPECT_DOUBLE_EQ(node.calculateRectArea(f.data(), w.rect), w.weight) << text(w.rect);
    // No frame record.
    NodeLogSwitch logs;
    LogCapture log;
    SingleSubject s = subjectOf("1", 4, {}, 90);
    EXPECT_FALSE(node.validMultiObject(nullptr, object(1, 4, 100, 100, 50, 50)));
    EXPECT_DOUBLE_EQ(node.calculateRectArea(nullptr, {450, 450, 100, 100}), 0.0);
    node.getJpegOrientation(nullptr, &s);
    node.getJpegOrientation(f.data(), nullptr);
    EXPECT_EQ(s.orientation, 90);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 4u);
}

TEST_F(AiCompositionRules, OverlapAndLikenessOfSubjects) {
    NodeLogSwitch logs;
    LogCapture log;
    EXPECT_TRUE(APSAICompositionNode::areCirclesIntersecting(object(1, 4, 0, 0, 100, 100), object(2, 4, 250, 0, 100, 100)));
    // Centres (50, 50) and (300, 50), radii half of 100 x sqrt(2) each.
    EXPECT_EQ(aicomp::logged(log.take(), "DEBUG",
                             "x1: 50.000000, x2: 300.000000, dx: -250.000000, y1: 50.000000, y2: 50.000000, "
                             "dy: 0.000000, distance: 250.000000, sumOfRad: 141.421356"),
              1u);
    // Centres (30, 50) and (120, 110): sqrt(90^2 + 60^2).
    EXPECT_EQ(APSAICompositionNode::distanceRects({10, 20, 40, 60}, {110, 100, 20, 20}), 108u);
    EXPECT_EQ(aicomp::logged(log.take(), "DEBUG",
                             "x1: 30.000000, x2: 120.000000, dx: -90.000000, y1: 50.000000, y2: 110.000000, "
                             "dy: -60.000000, distance: 108.166538"),
              1u);
    // Centre (120, 60) against the middle (320, 240) of a 640 x 480 image: sqrt(200^2 + 180^2).
    EXPECT_EQ(APSAICompositionNode::distanceToCenter(object(1, 4, 100, 50, 40, 20), 640, 480), 269u);
    EXPECT_EQ(aicomp::logged(log.take(), "DEBUG",
                             "x1: 120.000000, x2: 320.000000, dx: -200.000000, y1: 60.000000, y2: 240.000000, "
                             "dy: -180.000000, distance: 269.072481"),
              1u);
    EXPECT_FALSE(
        APSAICompositionNode::areCirclesIntersecting(object(1, 2, 0, 0, 100, 100), object(2, 2, 250, 0, 100, 100)));
    SingleSubject a = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
    SingleSubject near = subjectOf("1", 4, {object(1, 4, 140, 130, 50, 50)});
    SingleSubject far = subjectOf("1", 4, {object(1, 4, 140, 140, 50, 50)});
    SingleSubject other = subjectOf("2", 4, {object(1, 4, 100, 100, 50, 50)});
    SingleSubject headLed = subjectOf("1", 3, {object(1, 3, 90, 90, 60, 60), object(1, 4, 110, 110, 50, 50)});
    EXPECT_TRUE(APSAICompositionNode::sameSubject(&a, &near));
    EXPECT_FALSE(APSAICompositionNode::sameSubject(&a, &far));
    EXPECT_FALSE(APSAICompositionNode::sameSubject(&a, &other));
    EXPECT_TRUE(APSAICompositionNode::sameSubject(&a, &headLed)) << "a's face found among the head-led objects";
    // Other first type, same corner, but no object of a's leading type: not the same.
    SingleSubject faceless = subjectOf("1", 3, {object(1, 3, 100, 100, 50, 50), object(1, 2, 100, 100, 50, 50)});
    EXPECT_FALSE(APSAICompositionNode::sameSubject(&a, &faceless));
    // A subject without objects is never the same, whichever side it is and whatever its first type.
    for (const int firstType : {4, 3}) {
        SingleSubject none = subjectOf("1", firstType, {});
        EXPECT_FALSE(APSAICompositionNode::sameSubject(&a, &none)) << firstType;
        EXPECT_FALSE(APSAICompositionNode::sameSubject(&none, &a)) << firstType;
    }
    RectCoordinate_t u{300, 10, 50, 50};
    APSAICompositionNode::stitchingSubjectRect({100, 100, 50, 50}, &u);
    EXPECT_EQ(text(u), "100,10,250,140");
    // At the bounds: radii of 50 (60 x 80 objects) with centres 100 apart, faces 200 apart, overlap;
    // corners 50 apart in left or in distance from the origin are not alike; exactly a fifth is not
    // smaller; a point on an edge is outside.
    EXPECT_TRUE(APSAICompositionNode::areCirclesIntersecting(object(1, 2, 0, 0, 60, 80), object(2, 2, 100, 0, 60, 80)));
    EXPECT_TRUE(APSAICompositionNode::areCirclesIntersecting(object(1, 4, 0, 0, 60, 80), object(2, 4, 200, 0, 60, 80)));
    EXPECT_FALSE(APSAICompositionNode::similarSubject({100, 100, 50, 50}, {150, 0, 50, 50}));
    EXPECT_FALSE(APSAICompositionNode::similarSubject({30, 40, 50, 50}, {60, 80, 50, 50}));
    EXPECT_FALSE(APSAICompositionNode::smallerSubject({0, 0, 100, 100}, {0, 0, 40, 50}));
    for (const auto& [x, y] : {std::pair{10, 15}, {30, 15}, {20, 10}, {20, 20}})
        EXPECT_FALSE(APSAICompositionNode::isPointInsideRect(x, y, 10, 10, 30, 20)) << x << "," << y;
    EXPECT_TRUE(APSAICompositionNode::isPointInsideRect(20, 15, 10, 10, 30, 20));
}

TEST_F(AiCompositionRules, HeldSubjectAgainstFlicker) {
    const SingleSubject followed = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
    // The same subject again takes the frame's copy with the count reset.
    SingleSubject cache = followed;
    cache.fluctuationCount = 3;
    SingleSubject same = followed;
    APSAICompositionNode::smoothSingleSubject(same, cache);
    EXPECT_EQ(cache.fluctuationCount, 0);
    // Absent: held while the count is at most 7, followed empty on the eighth frame.
    for (int frame = 1; frame <= 8; ++frame) {
        SingleSubject absent = subjectOf("1", 0, {});
        APSAICompositionNode::smoothSingleSubject(absent, cache);
        EXPECT_EQ(absent.objects.empty(), frame == 8) << frame;
    }
    EXPECT_TRUE(cache.objects.empty());
    // A changed leading type holds 15 frames; each held frame logs the subject it keeps.
    cache = followed;
    cache.secondType = 2;
    cache.mergedSubject = 1;
    cache.objects[0].rect = {120, 90, 50, 70};
    NodeLogSwitch logs;
    LogCapture log;
    for (int frame = 1; frame <= 16; ++frame) {
        SingleSubject head = subjectOf("1", 3, {object(1, 3, 100, 100, 60, 60)});
        APSAICompositionNode::smoothSingleSubject(head, cache);
        EXPECT_EQ(head.firstType, frame <= 15 ? 4u : 3u) << frame;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "compositionSubject id: 1, firstType: 4, secondType: 2, mergedSubject: 1, object, id: 1, "
                          "type: 4, rect[120, 90, 50, 70]"),
                  frame <= 15 ? 1u : 0u)
            << frame;
        // Both subjects as they arrive, with the count of the frames held so far.
        EXPECT_EQ(aicomp::logged(lines, "DEBUG",
                                 "currentSubject id: 1, firstType: 3, secondType: 0, mergedSubject: 0, object, id: 1, "
                                 "type: 3, rect[100, 100, 60, 60], cacheSubject id: 1, firstType: 4, secondType: 2, "
                                 "mergedSubject: 1, object, id: 1, type: 4, rect[120, 90, 50, 70], fluctuationCount: " +
                                     std::to_string(frame - 1)),
                  1u)
            << frame;
    }
    EXPECT_EQ(cache.firstType, 3u);
    EXPECT_EQ(cache.fluctuationCount, 0);
}

TEST_F(AiCompositionRules, FollowedSubjectSwitchesOnTheSixteenthFrame) {
    APSAICompositionNode node;
    SingleSubject first = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
    first.isValidSubject = 1;
    first.objectType = 4;
    node.updateSingleSubject(first);
    for (int frame = 1; frame <= 16; ++frame) {
        SingleSubject other = subjectOf("2", 4, {object(2, 4, 400, 100, 50, 50)});
        other.isValidSubject = 1;
        other.objectType = 4;
        other.fluctuationCount = 9;  // a count the subject brings along is not the hold's
        node.updateSingleSubject(other);
        EXPECT_EQ(other.id, frame <= 15 ? "1" : "2") << frame;
    }
    EXPECT_EQ(node.followedSubject().id, "2");
    EXPECT_EQ(node.followedSubject().fluctuationCount, 0);
    // The same subject again restarts the count, whatever it brings.
    SingleSubject again = subjectOf("2", 4, {object(2, 4, 410, 100, 50, 50)});
    again.isValidSubject = 1;
    again.objectType = 4;
    again.fluctuationCount = 7;
    node.updateSingleSubject(again);
    EXPECT_EQ(node.followedSubject().fluctuationCount, 0);
}

TEST_F(AiCompositionRules, PairingKeepsTheLongerList) {
    APSAICompositionNode node;
    const auto subjects = [](std::initializer_list<const char*> ids) {
        std::vector<SingleSubject> list;
        uint32_t x = 100;
        for (const char* id : ids) list.push_back(subjectOf(id, 4, {object(1, 4, x += 60, 100, 50, 50)}));
        return list;
    };
    const auto ids = [](const std::vector<SingleSubject>& list) {
        std::string s;
        for (const SingleSubject& x : list) s += x.id + (x.objects.empty() ? "-" : "") + " ";
        return s;
    };
    // New subjects are held out (their cache entry holds only the id).
    std::vector<SingleSubject> frame = subjects({"1", "2", "3"});
    node.smoothMultiSubject(frame);
    EXPECT_EQ(ids(frame), "");
    EXPECT_EQ(ids(node.cachedSubjects()), "1- 2- 3- ");
    for (const SingleSubject& x : node.cachedSubjects()) EXPECT_EQ(x.orientation, 90) << "a fresh record: " << x.id;
    // Three kept, two now: every kept one stays, the new one is dropped; a kept one missing now
    // is offered with a partner that holds its id.
    frame = subjects({"1", "4"});
    {
        NodeLogSwitch logs;
        LogCapture log;
        node.smoothMultiSubject(frame);
        std::vector<std::string> offered;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
            if (m.rfind("currentSubject id: ", 0) == 0) offered.push_back(m.substr(0, m.find(',')));
        EXPECT_EQ(offered, (std::vector<std::string>{"currentSubject id: 1", "currentSubject id: 2",
                                                     "currentSubject id: 3"}));
    }
    EXPECT_EQ(ids(node.cachedSubjects()), "1- 2- 3- ");
    // Four now, three kept: every one of this frame stays.
    frame = subjects({"1", "2", "3", "5"});
    node.smoothMultiSubject(frame);
    EXPECT_EQ(ids(node.cachedSubjects()), "1- 2- 3- 5- ");
    // As many now as kept: this frame's list wins again.
    frame = subjects({"1", "2", "3", "6"});
    node.smoothMultiSubject(frame);
    EXPECT_EQ(ids(node.cachedSubjects()), "1- 2- 3- 6- ");
}

TEST_F(AiCompositionRules, MotionOfTheLeadingRectangle) {
    struct Step {
        RectCoordinate_t rect;
        bool moving;
    };
    android::MotionDetector d;
    android::RectCoordinateData r;
    // A rectangle moving 200 pixels a step at 33 ms steps (the first against the zero record).
    const Step steps[] = {{{100, 100, 50, 50}, true}, {{300, 100, 50, 50}, true}, {{500, 100, 50, 50}, true}};
    long long t = 1000000;
    for (const Step& s : steps) {
        t += 33000;
        r.time = {t / 1000000, t % 1000000};
        r.rect = s.rect;
        EXPECT_EQ(APSAICompositionNode::detectMotion(&d, r), s.moving) << text(s.rect);
    }
    EXPECT_LE(d.motionCounter, 3);
    // Standing still: the smoothed shift decays; motion cancelled once three still steps are seen.
    int movingSteps = 0;
    for (int i = 0; i < 40; ++i) {
        t += 33000;
        r.time = {t / 1000000, t % 1000000};
        r.rect = {500, 100, 50, 50};
        movingSteps += APSAICompositionNode::detectMotion(&d, r) ? 1 : 0;
    }
    EXPECT_LT(movingSteps, 40);
    EXPECT_EQ(d.motionCounter, 0);
    EXPECT_GE(d.stillCounter, 3);
}

// The detector's counters at 33 ms steps: a rectangle running 200 pixels a step keeps the motion
// counter at its cap of 3 and the still counter at 0; one standing still (its smoothed shift below
// 30 pixels) is moving for two calls and cancelled from the third, when the still counter was 2.
TEST_F(AiCompositionRules, MotionAndStillCounters) {
    const auto at = [](long long us, RectCoordinate_t rect) {
        android::RectCoordinateData r;
        r.time = {us / 1000000, us % 1000000};
        r.rect = rect;
        return r;
    };
    android::MotionDetector running;
    {
        NodeLogSwitch logs;
        LogCapture log;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(APSAICompositionNode::detectMotion(
                &running, at(1000000 + 33000 * (i + 1), {uint32_t(100 + 200 * i), 100, 50, 50})));
            EXPECT_EQ(running.motionCounter, std::min(i + 1, 3));
            EXPECT_EQ(running.stillCounter, i == 0 ? 1 : 0);
            // The closing line gives the flag, then the counter.
            EXPECT_EQ(aicomp::logged(log.take(), "DEBUG",
                                "motionFlag :1, motionCounter: " + std::to_string(std::min(i + 1, 3))),
                      1u);
        }
    }
    android::MotionDetector standing;
    const bool moving[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(APSAICompositionNode::detectMotion(&standing, at(1000000 + 33000 * (i + 1), {100, 100, 50, 50})),
                  moving[i]);
        EXPECT_EQ(standing.stillCounter, i + 1);
    }
    EXPECT_EQ(standing.motionCounter, 0);
    // A gap of exactly 1 s or exactly 1 ms is taken as it is.
    NodeLogSwitch logs;
    LogCapture log;
    android::MotionDetector gaps;
    const auto dtOf = [&log]() {
        std::string dt;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
            if (m.rfind("dx_raw: ", 0) == 0) dt = m.substr(m.rfind("dt: ") + 4);
        return dt;
    };
    APSAICompositionNode::detectMotion(&gaps, at(5000000, {100, 100, 50, 50}));
    log.take();
    APSAICompositionNode::detectMotion(&gaps, at(6000000, {100, 100, 50, 50}));
    EXPECT_EQ(dtOf(), "1.000000");
    APSAICompositionNode::detectMotion(&gaps, at(6001000, {100, 100, 50, 50}));
    EXPECT_EQ(dtOf(), "0.001000");
    // Still test past 0.1 s: the smoothed shift (17 on one axis) counts dt / 0.033 times, so a
    // rectangle that stayed where it was is not still; within 0.1 s the shift itself is the
    // distance and it is, up to 30 pixels on either axis.
    struct Still {
        long long gap;
        float dx4, dy4;  // carried smoothed shift
        float dx, dy;    // the logged distance
        int still;
    } const stills[] = {
        {500000, 0, 20, 0, -17.0f * 0.5f / 0.033f, 0}, {500000, 20, 0, -17.0f * 0.5f / 0.033f, 0, 0},
        {50000, 0, 20, 0, 17, 1},                       {50000, 20, 0, 17, 0, 1},
        {50000, 0, 40, 0, 34, 0},                       {50000, 40, 0, 34, 0, 0},
    };
    for (const Still& c : stills) {
        SCOPED_TRACE(::testing::Message() << c.gap << " " << c.dx4 << " " << c.dy4);
        android::MotionDetector slow;
        slow.history[4] = at(5000000, {100, 100, 50, 50});
        slow.dx[4] = c.dx4;
        slow.dy[4] = c.dy4;
        log.take();
        APSAICompositionNode::detectMotion(&slow, at(5000000 + c.gap, {100, 100, 50, 50}));
        EXPECT_EQ(slow.stillCounter, c.still);
        int lines = 0;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION")) {
            float dx = 0, dy = 0;
            if (std::sscanf(m.c_str(), "dx: %f, dy: %f", &dx, &dy) == 2) {
                ++lines;
                EXPECT_NEAR(dx, c.dx, 1e-2);
                EXPECT_NEAR(dy, c.dy, 1e-2);
            }
        }
        EXPECT_EQ(lines, 1);
    }
    // A followed subject seen moving is marked so and loses its face direction (the node's first
    // rectangle is compared with the zero record).
    APSAICompositionNode node;
    SingleSubject subject = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
    subject.faceDirection = 2;
    EXPECT_TRUE(node.detectingSubjectMotion(subject));
    EXPECT_EQ(subject.isMoving, 1);
    EXPECT_EQ(subject.faceDirection, 0);
}

// One detector step on a rectangle that stays put while the carried smoothed shift points down:
// at 85 ms s.y = 0.85 * dy[4], so the velocity is 10 * dy[4] pixels per second. The threshold drops
// 3 a motion count down to 15 (counts past 5 count as 5); a size change over 10 % is motion too,
// and a shift against the recent ones (consistency under 0.7) is not.
TEST_F(AiCompositionRules, MotionThresholdSizeAndConsistency) {
    struct Row {
        int counter;
        float dy4, dy3;
        uint32_t left, width, top, height;
        float threshold, widthChange, heightChange, consistency;
        bool moving;
    };
    const Row rows[] = {
        {0, 3.1f, 0, 100, 50, 100, 40, 30, 0, 0, 1, true},     {0, 2.9f, 0, 100, 50, 100, 40, 30, 0, 0, 1, false},
        {1, 2.8f, 0, 100, 50, 100, 40, 27, 0, 0, 1, true},     {1, 2.6f, 0, 100, 50, 100, 40, 27, 0, 0, 1, false},
        {2, 2.5f, 0, 100, 50, 100, 40, 24, 0, 0, 1, true},     {2, 2.3f, 0, 100, 50, 100, 40, 24, 0, 0, 1, false},
        {3, 2.2f, 0, 100, 50, 100, 40, 21, 0, 0, 1, true},     {3, 2.0f, 0, 100, 50, 100, 40, 21, 0, 0, 1, false},
        {4, 1.7f, 0, 100, 50, 100, 40, 18, 0, 0, 1, false},    {5, 1.6f, 0, 100, 50, 100, 40, 15, 0, 0, 1, true},
        {5, 1.4f, 0, 100, 50, 100, 40, 15, 0, 0, 1, false},    {6, 1.4f, 0, 100, 50, 100, 40, 15, 0, 0, 1, false},
        {9, 1.3f, 0, 100, 50, 100, 40, 15, 0, 0, 1, false},
        // Width 50 -> 56 and height 40 -> 46 about the same centre; 50 -> 54 is too little.
        {0, 1.0f, 0, 97, 56, 100, 40, 30, 0.12f, 0, 1, true},  {0, 1.0f, 0, 98, 54, 100, 40, 30, 0.08f, 0, 1, false},
        {0, 1.0f, 0, 100, 50, 97, 46, 30, 0, 0.15f, 1, true},
        // Fast, but the shift two steps back pointed the other way.
        {0, 4.0f, -20, 100, 50, 100, 40, 30, 0, 0, -1, false},
    };
    const auto at = [](long long us, RectCoordinate_t rect) {
        android::RectCoordinateData r;
        r.time = {us / 1000000, us % 1000000};
        r.rect = rect;
        return r;
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "counter " << row.counter << " dy " << row.dy4 << " w " << row.width
                                          << " h " << row.height);
        android::MotionDetector d;
        d.motionCounter = row.counter;
        d.history[4] = at(5000000, {100, 100, 50, 40});
        d.dy[4] = row.dy4;
        d.dy[3] = row.dy3;
        log.take();
        EXPECT_EQ(APSAICompositionNode::detectMotion(&d, at(5085000, {row.left, row.top, row.width, row.height})),
                  row.moving);
        EXPECT_EQ(d.motionCounter, row.moving ? std::min(row.counter + 1, 3) : row.counter);
        EXPECT_EQ(d.stillCounter, 1);
        EXPECT_EQ(d.index, 1);
        float v[6] = {};
        int lines = 0;
        for (const std::string& m : NodeLogSwitch::messages(log.take(), "DEBUG", "ALGO_AI_COMPOSITION"))
            if (std::sscanf(m.c_str(),
                            "velocity: %f, kalmanState->v: %f, dynamicThreshold: %f, widthChange: %f, "
                            "heightChange: %f, consistency: %f",
                            &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
                ++lines;
        ASSERT_EQ(lines, 1);
        const float sy = 0.85f * row.dy4;
        EXPECT_NEAR(v[0], sy / 0.085f, 1e-3);
        EXPECT_NEAR(v[1], 0.5f * sy / 0.085f, 1e-3);  // gain 0.1 / 0.2 from a zero state
        EXPECT_NEAR(v[2], row.threshold, 1e-4);
        EXPECT_NEAR(v[3], row.widthChange, 1e-6);
        EXPECT_NEAR(v[4], row.heightChange, 1e-6);
        EXPECT_NEAR(v[5], row.consistency, 1e-4);
    }
}

// The followed subject's rectangles are counted up to five; later ones replace the oldest.
TEST_F(AiCompositionRules, RectangleHistoryCountsToFive) {
    APSAICompositionNode node;
    NodeLogSwitch logs;
    LogCapture log;
    const int want[] = {1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 7; ++i) {
        const RectCoordinate_t rect{uint32_t(200 + 10 * i), 120, 64, 48};
        node.isMovingResultRect(rect);
        const std::string line = "m_RequestId: 0, count: " + std::to_string(want[i]) + ", rect[" +
                                 std::to_string(rect.left) + ", 120, 64, 48]";
        EXPECT_EQ(linesAt(log.take(), "ERROR", line), 1u) << line;
    }
    // The motion mark logs the subject's leading rectangle beside the followed subject's.
    SingleSubject followed = subjectOf("1", 4, {object(1, 4, 300, 200, 40, 30)});
    node.updateSingleSubject(followed);
    SingleSubject other = subjectOf("2", 4, {object(2, 4, 310, 205, 44, 33)});
    log.take();
    node.detectingSubjectMotion(other);
    EXPECT_EQ(aicomp::logged(log.take(), "ERROR",
                             "singleSubject rect[310, 205, 44, 33], m_CacheSubject rect[300, 200, 40, 30]"),
              1u);
}

// The subject's orientation is the first entry's JPEG orientation; without the tag it is 0.
TEST_F(AiCompositionRules, SubjectOrientationFromTheFirstEntry) {
    APSAICompositionNode node;
    NodeLogSwitch logs;
    LogCapture log;
    for (const bool tagged : {true, false}) {
        Frame f(0, 640, 480);
        if (tagged) f.orientation(270);
        SingleSubject s;
        s.orientation = 90;
        node.getJpegOrientation(f.data(), &s);
        EXPECT_EQ(s.orientation, tagged ? 270 : 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "ANDROID_JPEG_ORIENTATION is NULL!"), tagged ? 0u : 1u);
    }
}

// A fresh detector starts without motion evidence: its first call, against the zero record
// (dt 33 ms), reports motion only above 30 pixels per second.
TEST_F(AiCompositionRules, FirstMotionThresholdIsThirtyPixelsPerSecond) {
    struct Case {
        RectCoordinate_t rect;
        bool moving;
        std::vector<std::string> logs;  // the detector's lines
    } const cases[] = {
        // centre (6, 2): 0.15 x 6.32 / 0.033 = 28.7 per second
        {{2, 1, 8, 2}, false,
         {"prevIndex: 4, pPrevRectData rect: [0, 0, 0, 0], index: 0, rectData rect: [2, 1, 8, 2]",
          "dx_raw: 6.000000, dy_raw: 2.000000, dx: 0.900000, dy: 0.300000, dt: 0.033000",
          "velocity: 28.747980, kalmanState->v: 4.545455, dynamicThreshold: 30.000000, widthChange: 0.000000, "
          "heightChange: 0.000000, consistency: 0.999999",
          "motionCounter: 0", "motionFlag :0, motionCounter: 0"}},
        // centre (7, 2): 33.1 per second
        {{3, 1, 8, 2}, true,
         {"prevIndex: 4, pPrevRectData rect: [0, 0, 0, 0], index: 0, rectData rect: [3, 1, 8, 2]",
          "dx_raw: 7.000000, dy_raw: 2.000000, dx: 1.050000, dy: 0.300000, dt: 0.033000",
          "velocity: 33.091412, kalmanState->v: 4.545455, dynamicThreshold: 30.000000, widthChange: 0.000000, "
          "heightChange: 0.000000, consistency: 0.999999",
          "motionCounter: 1", "motionFlag :1, motionCounter: 1"}},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        android::MotionDetector d;
        android::RectCoordinateData r;
        r.time = {5, 0};
        r.rect = c.rect;
        log.take();
        EXPECT_EQ(APSAICompositionNode::detectMotion(&d, r), c.moving) << text(c.rect);
        const std::vector<LogLine> lines = log.take();
        for (const std::string& line : c.logs) EXPECT_EQ(aicomp::logged(lines, "DEBUG", line), 1u) << line;
    }
}

// The two-subject motion test against a previous subject stamped long ago (dt 33 ms): a shift of
// 30 pixels smoothed to 6 is 182 pixels per second; one of 2 pixels (12 per second) is none. The
// smoothed shift is kept on the previous subject.
TEST_F(AiCompositionRules, MotionBetweenTwoSubjects) {
    struct Case {
        uint32_t left;
        bool moving;
        float smoothedX;
        std::vector<std::string> logs;
        uint32_t top = 100, height = 50;
        float before[2] = {0.0f, 0.0f};  // the previous subject's smoothed shift
        float smoothedY = 0.0f;
    } const cases[] = {
        {130, true, 6.0f,
         {"preRectData rect: [100, 100, 50, 50], rectData rect: [130, 100, 50, 50], prevCoordinate[125.000000, "
          "125.000000], currentCoordinate[155.000000, 125.000000], dx: 30.000000, dy: 0.000000, dt: 0.033000",
          "velocity: 181.818176, widthChange: 0.000000, heightChange: 0.000000, dx: 6.000000, dy: 0.000000",
          "motionFlag: 1"}},
        {102, false, 0.4f,
         {"preRectData rect: [100, 100, 50, 50], rectData rect: [102, 100, 50, 50], prevCoordinate[125.000000, "
          "125.000000], currentCoordinate[127.000000, 125.000000], dx: 2.000000, dy: 0.000000, dt: 0.033000",
          "velocity: 12.121212, widthChange: 0.000000, heightChange: 0.000000, dx: 0.400000, dy: 0.000000",
          "motionFlag: 0"}},
        // Six rows taller about the same centre: a change of 6 / 50 against the previous height.
        {100, false, 0.0f,
         {"preRectData rect: [100, 100, 50, 50], rectData rect: [100, 97, 50, 56], prevCoordinate[125.000000, "
          "125.000000], currentCoordinate[125.000000, 125.000000], dx: 0.000000, dy: 0.000000, dt: 0.033000",
          "velocity: 0.000000, widthChange: 0.000000, heightChange: 0.120000, dx: 0.000000, dy: 0.000000",
          "motionFlag: 0"},
         97, 56},
        // Standing still after a smoothed shift of (10, 20): each axis keeps 0.8 of its own.
        {100, true, 8.0f, {"motionFlag: 1"}, 100, 50, {10.0f, 20.0f}, 16.0f},
    };
    NodeLogSwitch logs;
    LogCapture log;
    for (const Case& c : cases) {
        SingleSubject previous = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
        previous.createTime = {};
        previous.smoothedShift[0] = c.before[0];
        previous.smoothedShift[1] = c.before[1];
        SingleSubject current = subjectOf("1", 4, {object(1, 4, c.left, c.top, 50, c.height)});
        log.take();
        EXPECT_EQ(APSAICompositionNode::detectMotion(&current, &previous), c.moving) << c.left;
        EXPECT_FLOAT_EQ(previous.smoothedShift[0], c.smoothedX) << c.left;
        EXPECT_FLOAT_EQ(previous.smoothedShift[1], c.smoothedY) << c.left;
        const std::vector<LogLine> lines = log.take();
        for (const std::string& line : c.logs) EXPECT_EQ(aicomp::logged(lines, "DEBUG", line), 1u) << line;
    }
    EXPECT_FALSE(APSAICompositionNode::detectMotion(nullptr, nullptr));
}

// The previous subject's still count: a change with a steady course adds one, a change that
// leaves its course clears it, no change keeps it.
TEST_F(AiCompositionRules, StillCountOfTheTwoSubjectTest) {
    struct Case {
        uint32_t left, top, height;
        bool moving;
        int32_t stillCount;  // from 3
    } const cases[] = {
        {130, 100, 50, true, 0},   // 30 pixels in 33 ms: moved
        {102, 100, 50, false, 3},  // below the speed and size thresholds
        {100, 97, 56, false, 4},   // six rows taller about the same centre
        {125, 100, 50, true, 0},   // 25 pixels across: a smoothed shift of exactly 5 is not steady
        {100, 125, 50, true, 0},   // the same 25 pixels down
    };
    for (const Case& c : cases) {
        SingleSubject previous = subjectOf("1", 4, {object(1, 4, 100, 100, 50, 50)});
        previous.createTime = {};
        previous.stillCount = 3;
        SingleSubject current = subjectOf("1", 4, {object(1, 4, c.left, c.top, 50, c.height)});
        EXPECT_EQ(APSAICompositionNode::detectMotion(&current, &previous), c.moving) << c.left;
        EXPECT_EQ(previous.stillCount, c.stillCount) << c.left;
    }
}

// A change of size beyond a tenth is motion while the shift keeps its course, even below the
// speed threshold: the rectangle drifts 6 pixels sideways in 33 ms (smoothed 0.9, 27 per second).
TEST_F(AiCompositionRules, SizeChangeOfADriftingRectangle) {
    struct Case {
        const char* what;
        RectCoordinate_t rect;
        bool moving;
    } const cases[] = {
        {"a fifth wider", {200, 100, 72, 40}, true},
        {"a fifth taller", {206, 96, 60, 48}, true},
        {"a twentieth wider", {200, 100, 63, 40}, false},
    };
    for (const Case& c : cases) {
        android::MotionDetector d;
        d.history[4].time = {5, 0};
        d.history[4].rect = {200, 100, 60, 40};
        android::RectCoordinateData r;
        r.time = {5, 33000};
        r.rect = c.rect;
        EXPECT_EQ(APSAICompositionNode::detectMotion(&d, r), c.moving) << c.what;
    }
}

TEST_F(AiCompositionRules, ObjectFramesAndTheCompositionRectangle) {
    Frame f(1, 320, 240);
    android::CompositionMultiObject r = aicomp::record(
        {object(1, 4, 100, 100, 50, 50), object(2, 3, 10, 10, 20, 20), object(3, 7, 200, 10, 20, 20),
         object(4, 2, 250, 150, 200, 50)});
    {
        aicomp::NodeBufferLockView view(f.f->data.inputImages[0].imageBuffer);
        APSAICompositionNode::drawMultiObjInfo(&r, view.luma, 320, 240, view.stride, DIZ_FMT_NV21);
    }
    EXPECT_EQ(f.luma(100, 100), 51);
    EXPECT_EQ(f.luma(149, 104), 51);
    EXPECT_EQ(f.luma(149, 154), 51);
    EXPECT_EQ(f.luma(154, 149), 51);
    EXPECT_EQ(f.luma(102, 130), 51) << "left column";
    EXPECT_EQ(f.luma(125, 125), 20) << "frames are hollow";
    EXPECT_EQ(f.luma(120, 105), 20) << "five rows thick";
    EXPECT_EQ(f.luma(200, 10), 136) << "a type without its own value takes the previous one";
    EXPECT_EQ(text(r.objects[3].rect), "250,150,69,50") << "clamped to the image";
    {
        NodeLogSwitch logs;
        LogCapture log;
        APSAICompositionNode::RoiCorrecction(nullptr, 320, 240);
        EXPECT_EQ(aicomp::logged(log.take(), "ERROR", "the rectangle value is null"), 1u);
    }
    EXPECT_EQ(f.luma(318, 150), 170);
    // A first object without a value of its own takes 0; an upper half 221. Corners past the
    // image are held to its last column and row, and the sizes to what is left of it.
    android::CompositionMultiObject more = aicomp::record(
        {object(5, 7, 20, 150, 20, 20), object(6, 10, 60, 150, 20, 20), object(7, 4, 400, 300, 10, 10),
         object(8, 4, 100, 200, 20, 100)});
    {
        aicomp::NodeBufferLockView view(f.f->data.inputImages[0].imageBuffer);
        APSAICompositionNode::drawMultiObjInfo(&more, view.luma, 320, 240, view.stride, DIZ_FMT_NV21);
    }
    EXPECT_EQ(f.luma(20, 150), 0);
    EXPECT_EQ(f.luma(60, 150), 221);
    EXPECT_EQ(text(more.objects[2].rect), "319,239,0,0");
    EXPECT_EQ(text(more.objects[3].rect), "100,200,20,39");

    APSAICompositionNode node;
    // One object on its own: a type without a value is drawn with 0, whatever came before.
    android::ROIData single = object(9, 7, 120, 180, 10, 10);
    node.drawSingleObjInfo(f.data(), single);
    EXPECT_EQ(f.luma(120, 180), 0);
    const int magenta[3] = {255, 0, 255};
    node.drawRect(f.data(), {10, 10, 100, 100}, 8, magenta);
    // All four samples of the corner block.
    EXPECT_EQ(f.luma(8, 8), 255);
    EXPECT_EQ(f.luma(9, 8), 255);
    EXPECT_EQ(f.luma(8, 9), 255);
    EXPECT_EQ(f.luma(9, 9), 255);
    EXPECT_EQ(f.luma(107, 107), 255);
    EXPECT_EQ(f.luma(108, 108), 20);
    EXPECT_EQ(f.luma(50, 50), 20);
    EXPECT_EQ(f.luma(15, 50), 255) << "the block at x0 + thickness - 2 is frame";
    EXPECT_EQ(f.luma(16, 50), 20) << "the block at x0 + thickness is not";
    EXPECT_EQ(f.luma(100, 50), 20) << "the block at x1 - thickness is not frame";
    EXPECT_EQ(f.luma(102, 50), 255) << "the block past x1 - thickness is";
    EXPECT_EQ(f.luma(50, 100), 20) << "the block row at y1 - thickness is not frame";
    EXPECT_EQ(f.luma(50, 102), 255) << "the block row past y1 - thickness is";
    EXPECT_EQ(f.luma(50, 14), 255) << "the block row at y0 + thickness - 2 is frame";
    EXPECT_EQ(f.luma(50, 16), 20) << "the block row at y0 + thickness is not";
    EXPECT_EQ(DizHostBuffers::planeRow(f.f->data.inputImages[0].imageBuffer, 1, 4)[8], 0) << "colour[1]";
    EXPECT_EQ(DizHostBuffers::planeRow(f.f->data.inputImages[0].imageBuffer, 1, 4)[9], 255) << "colour[2]";
    NodeLogSwitch logs;
    LogCapture log;
    node.drawRect(f.data(), {200, 200, 50, 41}, 8, magenta);
    EXPECT_EQ(f.luma(200, 200), 20);
    bool logged = false;
    for (const auto& line : log.take())
        logged |= NodeLogSwitch::message(line.text) == "rect (200, 200, 250, 241) out of image! width = 320, height = 240";
    EXPECT_TRUE(logged);
    // Reaching the image's right or bottom edge exactly is inside it.
    node.drawRect(f.data(), {200, 200, 40, 40}, 8, magenta);
    EXPECT_EQ(f.luma(200, 200), 255);
    // Its last block row (238) has its chroma pair on chroma row 119.
    EXPECT_EQ(DizHostBuffers::planeRow(f.f->data.inputImages[0].imageBuffer, 1, 119)[200], 0);
    EXPECT_EQ(DizHostBuffers::planeRow(f.f->data.inputImages[0].imageBuffer, 1, 119)[201], 255);
    node.drawRect(f.data(), {280, 100, 40, 20}, 8, magenta);
    EXPECT_EQ(f.luma(280, 100), 255);
}

// The three drawings say when they get nothing to draw on, and leave a frame of another format alone.
// Switching with no subject composes nothing: result 3.
TEST_F(AiCompositionRules, SwitchingWithoutSubjectsComposesNothing) {
    APSAICompositionNode node;
    Frame f(1, 64, 48);
    std::vector<SingleSubject> none;
    std::vector<std::string> rects;
    EXPECT_EQ(node.switchToNextSubject(f.data(), none, rects, 0), 3);
    EXPECT_TRUE(rects.empty());
    // A subject whose leading object touches the edge is not tried: still 3.
    SingleSubject edge;
    edge.firstType = 4;
    edge.objects.push_back(aicomp::object(1, 4, 0, 10, 8, 8));
    std::vector<SingleSubject> one{edge};
    EXPECT_EQ(node.switchToNextSubject(f.data(), one, rects, 0), 3);
    EXPECT_TRUE(rects.empty());
}

TEST_F(AiCompositionRules, DrawingSkipsNullsAndOtherFormats) {
    APSAICompositionNode node;
    const int magenta[3] = {255, 0, 255};
    {
        NodeLogSwitch logs;
        LogCapture log;
        android::ROIData o = object(1, 4, 10, 10, 20, 20);
        APSAICompositionNode::drawMultiObjInfo(nullptr, nullptr, 64, 48, 64, DIZ_FMT_NV21);
        node.drawSingleObjInfo(nullptr, o);
        node.drawRect(nullptr, {8, 8, 20, 20}, 8, magenta);
        EXPECT_EQ(aicomp::logged(log.take(), "ERROR", "input param is NULL"), 3u);
    }
    Frame f(1, 64, 48, DIZ_FMT_RGBA_8888);
    ASSERT_EQ(f.luma(10, 10), 20);
    android::CompositionMultiObject r = aicomp::record({object(1, 4, 10, 10, 20, 20)});
    {
        aicomp::NodeBufferLockView view(f.f->data.inputImages[0].imageBuffer);
        APSAICompositionNode::drawMultiObjInfo(&r, view.luma, 64, 48, view.stride, DIZ_FMT_RGBA_8888);
    }
    android::ROIData o = object(2, 4, 10, 10, 20, 20);
    node.drawSingleObjInfo(f.data(), o);
    node.drawRect(f.data(), {8, 8, 20, 20}, 8, magenta);
    EXPECT_EQ(f.luma(10, 10), 20);
    EXPECT_EQ(f.luma(8, 8), 20);
}

TEST_F(AiCompositionRules, WideSamplesTakeTheByteTwice) {
    Frame f(1, 64, 48, DIZ_FMT_P010);
    android::CompositionMultiObject r = aicomp::record({object(1, 2, 10, 10, 20, 20)});
    aicomp::NodeBufferLockView view(f.f->data.inputImages[0].imageBuffer);
    // Beside the frame (columns 10 to 14 and 30 to 34 of row 20): columns 15 and 35 keep theirs.
    auto* luma = static_cast<uint8_t*>(view.luma);
    const uint16_t keep = 0x1234;
    for (const int x : {15, 35}) std::memcpy(luma + 20 * view.stride + 2 * x, &keep, 2);
    APSAICompositionNode::drawMultiObjInfo(&r, view.luma, 64, 48, view.stride, DIZ_FMT_P010);
    uint16_t sample = 0;
    std::memcpy(&sample, luma + 10 * view.stride + 2 * 10, 2);
    EXPECT_EQ(sample, 0xAAAA);
    for (const int x : {14, 34}) {
        std::memcpy(&sample, luma + 20 * view.stride + 2 * x, 2);
        EXPECT_EQ(sample, 0xAAAA) << x;
    }
    for (const int x : {15, 35}) {
        std::memcpy(&sample, luma + 20 * view.stride + 2 * x, 2);
        EXPECT_EQ(sample, keep) << x;
    }
}

TEST_F(AiCompositionRules, WideCompositionRectangleTakesTheColourUnchanged) {
    Frame f(1, 64, 48, DIZ_FMT_P010);
    APSAICompositionNode node;
    const int magenta[3] = {255, 0, 255};
    node.drawRect(f.data(), {10, 10, 40, 30}, 8, magenta);
    aicomp::NodeBufferLockView view(f.f->data.inputImages[0].imageBuffer);
    uint16_t y = 0, u = 1, v = 0;
    std::memcpy(&y, static_cast<uint8_t*>(view.luma) + 9 * view.stride + 2 * 9, 2);
    const uint8_t* chroma = DizHostBuffers::planeRow(f.f->data.inputImages[0].imageBuffer, 1, 4);
    std::memcpy(&u, chroma + 2 * 8, 2);
    std::memcpy(&v, chroma + 2 * 9, 2);
    EXPECT_EQ(y, 255);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 255);
}

}  // namespace
