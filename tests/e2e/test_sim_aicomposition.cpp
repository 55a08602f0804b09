// AI composition through quorvel-sim's node road on 640 x 480 frames: per-frame detector objects
// and face records give "ai_composition_app_rect" (the composition window turned clockwise into
// the application's coordinates: left = 480 - window bottom, top = window left). Every processed
// frame leaves by the exchange of its first input and output entries. The windows are worked out
// by hand from the margin, zoom-limit, looking-room and steadying rules.
#include <array>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "node_sim.h"

using namespace simtest;

namespace {

using Obj = std::array<uint32_t, 6>;  // id, type, left, top, width, height

std::string objectList(const std::vector<Obj>& objects) {
    std::string s = "[";
    for (size_t i = 0; i < objects.size(); ++i) {
        s += i != 0 ? ", [" : "[";
        for (size_t k = 0; k < 6; ++k) s += (k != 0 ? "," : "") + std::to_string(objects[i][k]);
        s += "]";
    }
    return s + "]";
}

// A per_frame entry: the frame's objects (and more fields).
std::string frameAt(int index, const std::vector<Obj>& objects, const std::string& more = "") {
    return "{\"index\": " + std::to_string(index) + ", \"objects\": " + objectList(objects) +
           (more.empty() ? "" : ", " + more) + "}";
}

// One road of the node: the same objects, orientation and zoom on every frame unless per_frame
// entries say otherwise.
struct Road {
    int frames = 4;
    std::vector<Obj> objects;
    bool withObjects = true;
    int orientation = 0;
    const char* zoom = "1";
    int arrayW = 640, arrayH = 480;
    std::string params;    // more frame parameters
    std::string metadata;  // more entries
    std::vector<std::string> perFrame;
    std::string extra;  // more road fields

    std::string text() const {
        std::string s = R"({"nodes": ["preview_ai_composition"], "width": 640, "height": 480, "frames": )" +
                        std::to_string(frames) + R"(, "params": {"ai_composition_open": "true", "zoom_ratio": ")" +
                        zoom + "\"" + (params.empty() ? "" : ", " + params) + R"(}, "metadata": [
            {"tag": "android.jpeg.orientation", "type": "int32", "values": [)" +
                        std::to_string(orientation) + R"(]},
            {"tag": "android.sensor.info.activeArraySize", "type": "int32", "values": [0, 0, )" +
                        std::to_string(arrayW) + ", " + std::to_string(arrayH) + "]}" +
                        (metadata.empty() ? "" : ", " + metadata) + "]";
        if (withObjects) s += ", \"objects\": " + objectList(objects);
        if (!perFrame.empty()) {
            s += ", \"per_frame\": [";
            for (size_t i = 0; i < perFrame.size(); ++i) s += (i != 0 ? ", " : "") + perFrame[i];
            s += "]";
        }
        return s + (extra.empty() ? "" : ", " + extra) + "}";
    }
};

class AiCompositionSim : public NodeSim {
protected:
    // Runs the road; the application rectangle of every frame ("(absent)" when none). Every
    // frame must have left by the exchange of its entries.
    std::vector<std::string> compose(const Road& road, const std::string& fields = "") {
        std::vector<std::string> rects;
        const RunResult r = runRoad(fields, road.text());
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        if (!rep) {
            ADD_FAILURE() << "no node road report";
            return rects;
        }
        for (int i = 0; i < road.frames; ++i) {
            json_object* f = frameOf(rep.get(), 0, size_t(i));
            EXPECT_EQ(fate(f), "exchanged") << "frame " << i;
            rects.push_back(key(f, "ai_composition_app_rect"));
        }
        return rects;
    }
    // The same objects on every frame, and the one rectangle every frame must carry.
    struct Framing {
        const char* what;
        std::vector<Obj> objects;
        const char* appRect;
    };
    void expectEveryFrame(std::initializer_list<Framing> cases) {
        for (const Framing& c : cases) {
            SCOPED_TRACE(c.what);
            Road road;
            road.objects = c.objects;
            for (const std::string& rect : compose(road)) EXPECT_EQ(rect, c.appRect);
        }
    }
    // Luma of the frame that left the node (the road's dump_luma).
    uint8_t lumaOf(int frame, int x, int y) {
        char name[32];
        std::snprintf(name, sizeof name, "node_road_0_%02d.y", frame);
        std::ifstream in(dir_ / "out" / name, std::ios::binary);
        in.seekg(std::streamoff(y) * 640 + x);
        char c = 0;
        in.get(c);
        EXPECT_TRUE(in.good()) << name;
        return uint8_t(c);
    }
};

// The face (id 1) in the middle of the frame: window (187, 126, 266, 200) upright.
const Obj kFace = {1, 4, 300, 200, 40, 40};
const char* const kFaceRect = "154,187,354,453";

// An upper half of a body leads its subject: framed on it with the upper half's margins, or, when
// it is at most 22 % of the frame's height, as a whole body.
TEST_F(AiCompositionSim, UpperBody) {
    expectEveryFrame({
        // H0 = 120 / 0.55 = 218, top margin 71; width zoom-limited; window (175, 129, 290, 218)
        {"upper half", {{1, 10, 280, 200, 80, 120}}, "133,175,351,465"},
        // 80 / 480 = 17 %: whole body, H0 = 80 / 0.30 = 266, top margin 87; window (143, 133, 354, 266)
        {"framed whole", {{1, 10, 295, 220, 50, 80}}, "81,143,347,497"},
    });
}

// Looking room: a face turned by 45 degrees shifts its window by (45 / 75) x 266 / 6 = 26 pixels
// towards the turn. Faces reach the composition from the seventh frame with their yaw fading in
// over seven more; the steadied window then settles (from below one short of the raw window, as
// the averaging truncates).
TEST_F(AiCompositionSim, LookingRoomByYaw) {
    struct Case {
        const char* what;
        int faceId, yaw;
        const char* settled;
    } const cases[] = {
        {"turned left", 1, 45, "154,161,354,427"},
        {"turned right", 1, -45, "154,212,354,478"},
        {"another face's yaw", 2, 45, kFaceRect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road road;
        road.frames = 26;
        road.objects = {kFace};
        road.metadata = R"({"tag": "android.statistics.faceRectangles", "type": "int32", "values": [300, 200, 340, 240]})";
        road.extra = R"("face_record": {"faces": [[)" + std::to_string(c.faceId) + ", 300, 200, 40, 40, " +
                     std::to_string(c.yaw) + "]]}";
        const std::vector<std::string> rects = compose(road);
        ASSERT_EQ(rects.size(), 26u);
        EXPECT_EQ(rects[6], kFaceRect) << "no face list before the seventh frame";
        EXPECT_EQ(rects[25], c.settled);
    }
}

// Overlapping subjects become one (the later of the two by weight carries the union); a small
// subject beside a subject led by an upper body is dropped before the merge.
TEST_F(AiCompositionSim, OverlappingMergedAndSmallDropped) {
    expectEveryFrame({
        // union (300, 200, 70, 40) framed as a face: window (202, 126, 266, 200)
        {"two faces", {{1, 4, 300, 200, 40, 40}, {2, 4, 330, 200, 40, 40}}, "154,202,354,468"},
        // union (280, 190, 60, 70) framed as a head: window (155, 128, 310, 233)
        {"small head beside a head", {{1, 3, 280, 200, 60, 60}, {2, 3, 300, 190, 20, 20}}, "119,155,352,465"},
        // the face (zoom 3.2 > 2.8, then under a fifth of the followed area) goes: the upper half alone
        {"small face beside an upper body", {{1, 10, 280, 200, 80, 120}, {2, 4, 330, 150, 40, 40}}, "133,175,351,465"},
    });
}

// Objects whose centre lies in the 10 % border band (or a second-family object in the top-left
// corner band) cannot be composed: result 3, nothing published.
TEST_F(AiCompositionSim, SubjectsNearTheBorder) {
    expectEveryFrame({
        {"left band", {{1, 4, 20, 200, 40, 40}}, "(absent)"},
        {"top band", {{1, 4, 300, 10, 40, 40}}, "(absent)"},
        {"right band", {{1, 4, 600, 200, 30, 40}}, "(absent)"},
        {"bottom band", {{1, 4, 300, 440, 40, 30}}, "(absent)"},
        {"second family in the corner", {{1, 8, 60, 40, 40, 40}}, "(absent)"},
        // a face there is valid: window (0, 0, 266, 200), clamped to the corner
        {"face in the corner", {{1, 4, 60, 40, 40, 40}}, "280,0,480,266"},
    });
}

// Face A (id 1, 60 x 60) is followed from the first frame; on frame 10 it shrinks to 40 x 40 and
// face B (id 2, 50 x 50, same left edge, so the followed-first ranking leaves the two by weight)
// comes first. The followed subject is held (as it was last seen) on frames 10 to 24 and B is
// followed from frame 25, its window steadied against A's.
TEST_F(AiCompositionSim, FollowedSubjectHeldFifteenFrames) {
    Road road;
    road.frames = 41;
    road.withObjects = false;
    for (int i = 0; i < road.frames; ++i)
        road.perFrame.push_back(frameAt(i, {{1, 4, 300, 100, i < 10 ? 60u : 40u, i < 10 ? 60u : 40u},
                                            {2, 4, 300, 300, 50, 50}}));
    const std::vector<std::string> rects = compose(road);
    ASSERT_EQ(rects.size(), 41u);
    struct Step {
        int frame;
        const char* appRect;
    } const steps[] = {
        {0, "180,130,480,530"},   // A: window (130, 0, 400, 300)
        {10, "180,130,480,530"},  // held
        {24, "180,130,480,530"},  // the 15th held frame
        {25, "101,144,376,510"},  // B (159, 208, 333, 250) averaged with A's window
        {40, "23,158,273,491"},   // settled on B
    };
    for (const Step& s : steps) EXPECT_EQ(rects[size_t(s.frame)], s.appRect) << "frame " << s.frame;
}

// A tall face in a portrait frame (orientation 90) that is too tall for the frame's aspect: a moving
// one is framed with 80 % of the height and 10 % margins (window 333 x 250), a still one with 90 %
// and 5 % (296 x 222). Every subject counts as moving on the first frames, measured against the
// empty history.
TEST_F(AiCompositionSim, MovingSubject) {
    Road moving;
    moving.frames = 5;
    moving.orientation = 90;
    moving.withObjects = false;
    for (int i = 0; i < moving.frames; ++i)
        moving.perFrame.push_back(frameAt(i, {{1, 4, uint32_t(200 + 40 * i), 150, 30, 200}}));
    const std::vector<std::string> rects = compose(moving);
    // window (x - 140, 125, 333, 250) following the face 40 pixels a frame
    const char* const expected[] = {"105,60,355,393", "105,100,355,433", "105,140,355,473", "105,180,355,513",
                                    "105,220,355,553"};
    ASSERT_EQ(rects.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rects[i], expected[i]) << "frame " << i;

    Road still;
    still.frames = 40;
    still.orientation = 90;
    still.objects = {{1, 4, 300, 150, 30, 200}};
    const std::vector<std::string> held = compose(still);
    ASSERT_EQ(held.size(), 40u);
    EXPECT_EQ(held[0], "105,160,355,493") << "moving against the empty history: window (160, 125, 333, 250)";
    EXPECT_EQ(held[39], "120,176,342,472") << "still: window (177, 139, 296, 222) reached by steadying";
}

// While the application only watches (state 1) nothing is published while subjects appear; from
// the 15th frame after the last frame with a subject every empty frame reports "-1" four times.
TEST_F(AiCompositionSim, WatchingWithoutSubjects) {
    Road road;
    road.frames = 24;
    road.withObjects = false;
    road.params = R"("ai_composition_state": "1")";
    for (int i : {0, 1, 2, 3, 4, 22}) road.perFrame.push_back(frameAt(i, {kFace}));
    road.perFrame.push_back(R"({"index": 23, "params": {"ai_composition_state": "2"}})");
    const std::vector<std::string> rects = compose(road);
    ASSERT_EQ(rects.size(), 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(rects[size_t(i)], i >= 19 && i <= 21 ? "-1,-1,-1,-1" : "(absent)") << "frame " << i;
}

// The detector's face (620, 440, 40, 40) of a 1280 x 960 active array: at zoom 1 it is a 20 x 20
// face (window zoom-limited to 232 x 174), at zoom 2 the face of the other rows, framed by
// orientation.
TEST_F(AiCompositionSim, OrientationAndZoom) {
    struct Case {
        int orientation;
        const char* zoom;
        const char* appRect;
    } const cases[] = {
        {0, "1", "160,204,334,436"},    // window (204, 146, 232, 174)
        {0, "2", kFaceRect},            // (187, 126, 266, 200)
        {90, "2", "173,210,347,442"},   // by width: (210, 133, 232, 174)
        {180, "2", "166,187,366,453"},  // head side at the bottom: (187, 114, 266, 200)
        {270, "2", "173,198,347,430"},  // (198, 133, 232, 174)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " zoom " + c.zoom);
        Road road;
        road.objects = {{1, 4, 620, 440, 40, 40}};
        road.orientation = c.orientation;
        road.zoom = c.zoom;
        road.arrayW = 1280;
        road.arrayH = 960;
        for (const std::string& rect : compose(road)) EXPECT_EQ(rect, c.appRect);
    }
}

// "vendor.camera.ai.region" replaces the window before it is fitted to the frame, only with the
// host's debug-property switch on and only when all four numbers parse.
TEST_F(AiCompositionSim, FixedRegion) {
    struct Case {
        const char* region;
        bool debugProperties;
        const char* appRect;
    } const cases[] = {
        {"100,200,300,200", true, "80,100,280,400"},
        {"500,400,300,200", true, "0,340,200,640"},  // fitted to (340, 280, 300, 200)
        {"100,100,0,50", true, "(absent)"},          // nothing left after the fit
        {"100,200", true, kFaceRect},
        {"100,200,300,200", false, kFaceRect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + (c.debugProperties ? "" : " (switch off)"));
        Road road;
        road.objects = {kFace};
        road.extra = std::string("\"debug_properties\": ") + (c.debugProperties ? "true" : "false");
        const std::string fields = std::string(R"("properties": {"vendor.camera.ai.region": ")") + c.region + "\"}";
        for (const std::string& rect : compose(road, fields)) EXPECT_EQ(rect, c.appRect);
    }
}

// Debug modes draw into the frame that leaves the node (grey 128): the composition window's
// 8-pixel frame in 255 snapped to multiples of 4 (mode 1 and up), the merged subject's union
// (mode 1) and every detected object before composition (mode 3) in the face's 51.
TEST_F(AiCompositionSim, DebugModesDrawIntoTheFrame) {
    struct Probe {
        int x, y;
        uint8_t luma;
    };
    struct Case {
        const char* mode;
        std::vector<Obj> objects;
        const char* appRect;
        std::vector<Probe> probes;
    } const cases[] = {
        {"0", {kFace}, kFaceRect, {{184, 124, 128}, {300, 200, 128}}},
        // window (187, 126, 266, 200): frame from (184, 124) to (451, 323)
        {"1", {kFace}, kFaceRect, {{184, 124, 255}, {451, 323, 255}, {452, 200, 128}, {300, 200, 128}, {320, 220, 128}}},
        {"3", {kFace}, kFaceRect, {{184, 124, 255}, {300, 200, 51}, {342, 220, 51}, {320, 220, 128}}},
        // union (300, 200, 70, 40) framed; window (202, 126, 266, 200) from (200, 124)
        {"1", {{1, 4, 300, 200, 40, 40}, {2, 4, 330, 200, 40, 40}}, "154,202,354,468",
         {{200, 124, 255}, {372, 220, 51}, {335, 220, 128}, {184, 124, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", " + std::to_string(c.objects.size()) + " object(s)");
        Road road;
        road.frames = 2;
        road.objects = c.objects;
        road.extra = R"("debug_properties": true, "dump_luma": true)";
        const std::string fields =
            std::string(R"("properties": {"persist.camera.ai.composition.debug.mode": ")") + c.mode + "\"}";
        for (const std::string& rect : compose(road, fields)) EXPECT_EQ(rect, c.appRect);
        for (const Probe& p : c.probes) EXPECT_EQ(lumaOf(1, p.x, p.y), p.luma) << p.x << ", " << p.y;
    }
}

// A face too large for any zoom: its window is the whole frame (result 1, "0,0,width,height").
// The failed face then leaves the followed subject aimed at its fallback type, which a face-led
// subject does not have, and the hold keeps that subject for 15 frames: nothing is composed until
// the hold lets the subject through again on the 16th.
TEST_F(AiCompositionSim, SubjectTooLargeForAnyZoom) {
    Road road;
    road.frames = 33;
    road.objects = {{1, 4, 220, 140, 200, 200}};
    const std::vector<std::string> rects = compose(road);
    ASSERT_EQ(rects.size(), 33u);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(rects[size_t(i)], i % 16 == 0 ? "0,0,640,480" : "(absent)") << "frame " << i;
}

}  // namespace
