// quorvel-sim's node road: preview nodes made with createNode and driven over generated frames,
// on a device root of the test's own (the staged stand-ins linked in, some taken away or
// replaced by a variant build, the run's own control and journal files).
#include <array>
#include <map>
#include <sstream>

#include "node_sim.h"

using namespace simtest;

namespace {

const char* const kSceneMeta = R"("metadata": [
    {"tag": "com.tavro.ai.scene.app.enable", "type": "int32", "values": [1]},
    {"tag": "android.lens.facing", "type": "byte", "values": [1]}])";

// The scene node takes the generation the device root's libraries allow (one process each, as
// the libraries stay loaded): HDR bit from a bright-over-dark picture after the initialising
// frame, in two streams.
TEST_F(NodeSim, SceneNodeFollowsTheDeviceRootsGeneration) {
    struct Case {
        int generation;
        std::vector<std::string> removed;
        bool postureV2;
        const char* lib;        // the generation's detector library
        const char* initCall;   // its initialisation, once per stream
        const char* frameCall;  // its call per analysed frame
    } const cases[] = {
        {3, {}, false, "libHDRDetection", "HDRDetection_Initialize", "HDRDetection_Process"},
        {2, {"libTAVROMotionDetection.so"}, false, "libHDRDetection", "HDRDetection_Initialize", "HDRDetection_Process"},
        {1, {"libTAVROMotionDetection.so", "libHDRDetection.so"}, true, "libVDPostureDetection",
         "VDPostureDetectionInitialize", "VDPostureDetectionProcess"},
        {0, {"libTAVROMotionDetection.so", "libHDRDetection.so"}, false, "libVDPostureDetection",
         "VDPostureDetectionAPI_initialize_hdrdetector", "VDPostureDetectionAPI_getHDRScore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        TearDown();
        SetUp();
        for (const std::string& lib : c.removed) removeLibrary(lib);
        if (c.postureV2) useVariant("vd-v2", "libVDPostureDetection.so");
        writeText(dir_ / "params.json", c.postureV2 ? R"({"com.tavro.asd.libv2.params": [1, 1, 1.0]})" : "{}");
        const RunResult r = runRoad(R"("json_params": "params.json")",
                                    std::string(R"({"nodes": ["preview_asd"], "frames": 3, "streams": 2,
                                        "width": 640, "height": 480, "picture": {"pattern": "bright_over_dark"}, )") +
                                        kSceneMeta + "}");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("node road stream 1: 3 frames, 1 node(s)"), std::string::npos) << r.out;
        Json road = roadReport();
        ASSERT_TRUE(road);
        EXPECT_TRUE(json_object_get_boolean(get(at(get(road.get(), "nodes"), 0), "created")));
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(key(frameOf(road.get(), s, 0), "asd_scene_value"), "(absent)") << s;
            for (size_t i = 1; i < 3; ++i) {
                EXPECT_EQ(fate(frameOf(road.get(), s, i)), "forwarded");
                EXPECT_EQ(std::stoi(key(frameOf(road.get(), s, i), "asd_scene_value")) & 1, 1) << s << "/" << i;
            }
        }
        std::map<std::string, int> made = calls(c.lib);
        EXPECT_EQ(made[c.initCall], 2);
        EXPECT_EQ(made[c.frameCall], 4);
        const bool motion = c.generation == 3, hdr = c.generation >= 2;
        EXPECT_EQ(fs::exists(root_ / "standin/journal/libTAVROMotionDetection.log"), motion);
        EXPECT_EQ(fs::exists(root_ / "standin/journal/libHDRDetection.log"), hdr);
        EXPECT_EQ(fs::exists(root_ / "standin/journal/libVDPostureDetection.log"), !hdr);
    }
}

// Frames the scene node drops or passes: a skip-draw frame and a frame of the sub-view type
// are dropped (-1024); the bypass property and capture mode 12 pass every frame untouched.
TEST_F(NodeSim, SceneFramesDroppedOrPassed) {
    struct Case {
        const char* name;
        std::string fields, extra;
        const char* fates[4];
        int statuses[4];
        bool keys[4];
    } const cases[] = {
        {"per frame", "",
         R"("per_frame": [{"index": 1, "metadata": [{"tag": "com.tavro.preview.skip.draw.frame", "type": "int32", "values": [1]}]},
                          {"index": 2, "image_type": 18}],)",
         {"forwarded", "dropped", "dropped", "forwarded"}, {0, -1024, -1024, 0}, {false, false, false, true}},
        {"bypass property", R"("properties": {"vendor.camera.asd.bypass": "1"})", R"("debug_properties": true,)",
         {"forwarded", "forwarded", "forwarded", "forwarded"}, {0, 0, 0, 0}, {false, false, false, false}},
        {"capture mode 12", "", R"("capture_mode": 12,)",
         {"skipped", "skipped", "skipped", "skipped"}, {0, 0, 0, 0}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runRoad(c.fields, R"({"nodes": ["preview_asd"], "frames": 4, "width": 320, "height": 240,
            "picture": {"pattern": "bright_over_dark"}, )" + c.extra + kSceneMeta + "}");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json road = roadReport();
        ASSERT_TRUE(road);
        for (size_t i = 0; i < 4; ++i) {
            json_object* f = frameOf(road.get(), 0, i);
            EXPECT_EQ(fate(f), c.fates[i]) << i;
            EXPECT_EQ(num(at(get(f, "nodes"), 0), "status"), c.statuses[i]) << i;
            EXPECT_EQ(key(f, "asd_scene_value") != "(absent)", c.keys[i]) << i;
        }
    }
}

// A front group at zoom 2.0: the classifier sees only the faces inside the zoomed view and the
// frame gets the group keys; without the classifier its load is tried once per stream.
TEST_F(NodeSim, GroupPhotoKeysAndAMissingClassifier) {
    writeText(dir_ / "params.json", R"({"com.tavro.diz.group.photo.enable": [1, 1]})");
    const std::string road = R"({"nodes": ["preview_asd"], "frames": 3, "streams": 2, "width": 400, "height": 300,
        "capture_mode": 1, "camera_id": 1, "params": {"is_from_system_camera": "true", "zoom_ratio": "2.0"},
        "face_record": {"fd": [1000, 750], "faces": [[1, 300, 300, 50, 50], [2, 400, 300, 50, 50],
                                                      [3, 500, 300, 50, 50], [9, 10, 10, 20, 20]]},
        "metadata": [{"tag": "com.tavro.ai.scene.app.enable", "type": "int32", "values": [1]},
                     {"tag": "com.tavro.gyro.data", "type": "float", "values": [0.1, 0.2, 0.3]},
                     {"tag": "android.lens.facing", "type": "byte", "values": [0]}]})";
    for (bool classifier : {true, false}) {
        SCOPED_TRACE(classifier);
        TearDown();
        SetUp();
        writeText(dir_ / "params.json", R"({"com.tavro.diz.group.photo.enable": [1, 1]})");
        if (!classifier) removeLibrary("libTZAlgoCamGroupClassifier.so");
        const RunResult r = runRoad(R"("json_params": "params.json")", road);
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        ASSERT_TRUE(rep);
        for (size_t s = 0; s < 2; ++s) {
            json_object* f = frameOf(rep.get(), s, 2);
            EXPECT_EQ(fate(f), "forwarded");
            EXPECT_EQ(key(f, "group_photo_enable"), classifier ? "1" : "(absent)");
            EXPECT_EQ(key(f, "group_photo_reason"), classifier ? "3" : "(absent)");
            EXPECT_EQ(key(f, "asd_scene_value"), "(absent)");  // capture mode 1: group photos only
        }
        EXPECT_EQ(occurrences(r.err, "dlopen libTZAlgoCamGroupClassifier.so failed"), classifier ? 0u : 2u) << r.err;
        if (classifier) {
            EXPECT_EQ(occurrences(readText(root_ / "standin/journal/libTZAlgoCamGroupClassifier.log"),
                            "group camera=1 400x300 faces=3 fd=1000x750 gyro=0.1,0.2,0.3"),
                      4u);
        }
    }
}

// The face attribute node's record reaches the beauty consumer two frames late, with the
// attributes after the attribute pass; the face record tag is written into the image's block.
TEST_F(NodeSim, FaceRecordsReachTheConsumer) {
    const RunResult r = runRoad("", R"({"nodes": ["preview_fad"], "frames": 60, "width": 640, "height": 480,
        "consumer": true, "picture": {"pattern": "faces", "faces": [[100, 100, 120], [400, 200, 80]]},
        "controls": {"libcvface_api": {"faces": [{"age": 41, "gender": 1}, {"age": 20, "gender": 0}]}},
        "metadata": [{"tag": "android.lens.facing", "type": "byte", "values": [1]},
                     {"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [1]}]})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    // Skipped while the engine's init thread runs (many frames on a loaded machine), then the
    // first frame after it refused, the rest delivered.
    constexpr size_t kFrames = 60;
    size_t first = 0;
    while (first < kFrames && fate(frameOf(road.get(), 0, first)) == "skipped") ++first;
    ASSERT_LT(first, kFrames - 2);
    EXPECT_EQ(fate(frameOf(road.get(), 0, first)), "refused");
    for (size_t i = first + 1; i < kFrames; ++i) EXPECT_EQ(fate(frameOf(road.get(), 0, i)), "delivered") << i;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(num(get(frameOf(road.get(), 0, i), "face_info"), "answer"), -22) << i;
    json_object* last = frameOf(road.get(), 0, kFrames - 1);
    json_object* face = get(last, "face_info");
    EXPECT_EQ(num(face, "answer"), 0);
    EXPECT_EQ(num(face, "face_num"), 2);
    EXPECT_EQ(num(face, "age0"), 41);
    EXPECT_EQ(num(face, "gender0"), 100);  // class x 100
    bool tagged = false;
    json_object* tags = get(last, "image_tags");
    for (size_t i = 0; i < json_object_array_length(tags); ++i) tagged |= str(at(tags, i), "tag") == "com.tavro.fb.face.info";
    EXPECT_TRUE(tagged) << json_object_to_json_string(tags);
}

// The gesture node exchanges entries until its init thread has the detector, then writes the
// scripted gesture on 10-bit frames; the lens stain node starts its init thread at the sixtieth
// frame and takes frames once it is done (a few frames later on a loaded machine); the
// pass-through node copies with its debug copy type.
// A recording through the frame-rate conversion node: the queues fill (a marker for each kept
// frame), later frames pass; the closing null cancel converts the kept frames to encoder frames
// at the recording rate, a shorter recording ends with only the last-frame record.
TEST_F(NodeSim, FrameRateConversionRecordings) {
    struct Case {
        const char* name;
        int frames;
        int encoderFrames, queued, passed;
    } const cases[] = {
        {"full queues", 67, 311, 33, 1},
        {"short recording", 40, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runRoad("", R"({"nodes": ["preview_video_frc"], "frames": )" + std::to_string(c.frames) +
                                            R"(, "width": 32, "height": 16, "video": {"batch": 8, "fps": 240}})");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json road = roadReport();
        ASSERT_TRUE(road);
        json_object* video = get(at(get(road.get(), "streams"), 0), "video");
        ASSERT_NE(video, nullptr);
        json_object* calls = get(video, "calls");
        json_object* encoder = get(calls, "returnSurfaceOutBuffer");
        EXPECT_EQ(encoder != nullptr ? json_object_get_int(encoder) : 0, c.encoderFrames);
        EXPECT_EQ(num(video, "encoder_buffers"), c.encoderFrames);
        EXPECT_EQ(num(video, "encoder_step_ns"), c.encoderFrames > 0 ? 4166666 : 0);
        EXPECT_EQ(num(video, "last_frames"), 1);
        EXPECT_EQ(num(video, "queued_markers"), c.queued);
        EXPECT_EQ(num(video, "passed_markers"), c.passed);
        EXPECT_EQ(num(at(get(frameOf(road.get(), 0, 0), "nodes"), 0), "status"), -1024);
    }
}

TEST_F(NodeSim, GestureLensStainAndPassThroughRoads) {
    const RunResult r = runRoad(R"("properties": {"vendor.diz.algo.dummy.copytype": "1"})",
                                R"({"nodes": ["preview_gesture", "preview_lsd", "preview_default"], "frames": 120,
        "format": "P010", "width": 640, "height": 480, "debug_properties": true, "params": {"gesture_enable": "1"},
        "picture": {"pattern": "hands", "hands": [[200, 200]]},
        "controls": {"libeffect_custom": {"actions": [3]}},
        "metadata": [{"tag": "android.lens.facing", "type": "byte", "values": [1]}]})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    json_object* nodes = get(road.get(), "nodes");
    ASSERT_EQ(json_object_array_length(nodes), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(json_object_get_boolean(get(at(nodes, i), "created")));
    EXPECT_EQ(fate(frameOf(road.get(), 0, 0), 0), "exchanged");
    EXPECT_EQ(key(frameOf(road.get(), 0, 0), "GESTURE_TYPE"), "(absent)");
    EXPECT_EQ(key(frameOf(road.get(), 0, 119), "GESTURE_TYPE"), "3");
    for (size_t i : {0u, 59u}) EXPECT_EQ(fate(frameOf(road.get(), 0, i), 1), "refused") << i;
    size_t firstDelivered = 0;
    for (size_t i = 0; i < 120 && firstDelivered == 0; ++i) {
        if (fate(frameOf(road.get(), 0, i), 1) == "delivered") firstDelivered = i;
    }
    EXPECT_GE(firstDelivered, 60u);
    for (size_t i : {0u, 119u}) EXPECT_EQ(fate(frameOf(road.get(), 0, i), 2), "forwarded") << i;
}

TEST_F(NodeSim, MalformedRoadsAreRefused) {
    std::string tooMany = "[[1,4,1,1,1,1]";
    for (int i = 0; i < 20; ++i) tooMany += ",[1,4,1,1,1,1]";
    tooMany += "]";
    struct Case {
        const char* name;
        std::string fields, road;
        const char* message;
    } const cases[] = {
        {"unknown field", "", R"({"nodes": ["preview_asd"], "speed": 1})", "node_road.speed: unknown field"},
        {"no nodes", "", R"({"frames": 2})", "node_road.nodes: needs a list"},
        {"node not text", "", R"({"nodes": [3]})", "node_road.nodes: node names are texts"},
        {"format", "", R"({"nodes": ["preview_asd"], "format": "RGB"})", "node_road.format: NV21 or P010"},
        {"pattern", "", R"({"nodes": ["preview_asd"], "picture": {"pattern": "stars"}})", "unknown pattern"},
        {"hand tuple", "", R"({"nodes": ["preview_asd"], "picture": {"hands": [[1]]}})", "each entry has 2 integers"},
        {"eleven faces", "",
         R"({"nodes": ["preview_asd"], "face_record": {"faces": [[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],
             [1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1],[1,0,0,1,1]]}})",
         "at most 10 faces"},
        {"face yaw", "", R"({"nodes": ["preview_ai_composition"], "face_record": {"faces": [[1,0,0,1,1,91]]}})",
         "node_road.face_record.faces: a yaw is -90..90 degrees"},
        {"face values", "", R"({"nodes": ["preview_ai_composition"], "face_record": {"faces": [[1,0,0,1,1,2,3]]}})",
         "node_road.face_record.faces: each face is"},
        {"objects list", "", R"({"nodes": ["preview_ai_composition"], "objects": {"id": 1}})",
         "node_road.objects: must be an array"},
        {"object tuple", "", R"({"nodes": ["preview_ai_composition"], "objects": [[1, 4, 300]]})",
         "node_road.objects[0]: each object is [id, type, left, top, width, height]"},
        {"object value", "", R"({"nodes": ["preview_ai_composition"], "objects": [[1, 4, -3, 0, 1, 1]]})",
         "node_road.objects[0]: value -3 is outside 0..65535"},
        {"per-frame objects", "",
         R"({"nodes": ["preview_ai_composition"], "per_frame": [{"index": 2, "objects": )" + tooMany + "}]}",
         "node_road.per_frame[0].objects: at most 20 objects"},
        {"per-frame field", "", R"({"nodes": ["preview_asd"], "per_frame": [{"index": 1, "zoom": 2}]})",
         "per_frame[0].zoom: unknown field"},
        {"per-frame tag type", "",
         R"({"nodes": ["preview_asd"], "per_frame": [{"index": 1, "metadata": [{"tag": "android.lens.facing", "type": "int32", "values": [1]}]}]})",
         "per_frame[0].metadata"},
        {"parameter not text", "", R"({"nodes": ["preview_asd"], "params": {"zoom_ratio": 2}})",
         "node_road.params.zoom_ratio: must be a text"},
        {"control name", "", R"({"nodes": ["preview_asd"], "controls": {"../x": {}}})", "is not a library name"},
        {"frames", "", R"({"nodes": ["preview_asd"], "frames": 0})", "node_road.frames: out of range"},
        {"dual field", "", R"({"nodes": ["preview_rtb"], "dual": {"slaves": 2}})", "node_road.dual.slaves: unknown field"},
        {"dual slave format", "", R"({"nodes": ["preview_rtb"], "dual": {"slave_format": "NV12"}})",
         "node_road.dual.slave_format: must be"},
        {"dual calibration", "", R"({"nodes": ["preview_rtb"], "dual": {"calibration": "other"}})",
         "node_road.dual.calibration: must be"},
        {"dual focus region", "", R"({"nodes": ["preview_rtb"], "dual": {"af_roi": [1, 2, 3]}})",
         "node_road.dual.af_roi: needs 4 values"},
        {"video batch", "", R"({"nodes": ["preview_video_frc"], "video": {"batch": 17}})",
         "node_road.video.batch: value 17 is outside 1..16"},
        {"video cancel", "", R"({"nodes": ["preview_video_frc"], "video": {"cancel": "late"}})",
         "node_road.video.cancel: must be"},
        {"motion field", "", R"({"nodes": ["preview_supereis"], "motion": {"accel": 1}})",
         "node_road.motion.accel: unknown field"},
        {"motion samples", "", R"({"nodes": ["preview_supereis"], "motion": {"gyro": 121}})",
         "node_road.motion.gyro: value 121 is outside 0..120"},
        {"motion ois", "", R"({"nodes": ["preview_supereis"], "motion": {"ois": "triple"}})",
         "node_road.motion.ois: must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runRoad(c.fields, c.road);
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Control files only go into the scenario's own device root.
    writeText(dir_ / "own.json", R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
        "node_road": {"nodes": ["preview_asd"], "controls": {"libaisd": {}}}})");
    const RunResult r = run({(dir_ / "own.json").string(), "--out", (dir_ / "out").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("node_road.controls: needs the scenario's own device_root"), std::string::npos) << r.err;
}

}  // namespace

// The dual-camera bokeh node on 640 x 480 master and slave frames: each frame's fate, status,
// message word, identity and time stamp, and the output against the master inside the focus
// region (untouched by the blur) and outside it, with a bright square across the region's edge.
// A fresh node reports its first success one frame late (-1, the frame handed back); a change of
// message is held back, the frames reporting the last accepted one.
TEST_F(NodeSim, DualCameraBokehFrameCases) {
    enum class Out { Blurred, Master, Other };
    using Fates = std::array<const char*, 3>;
    using Messages = std::array<int, 3>;
    const Fates firstHeld = {"delivered", "forwarded", "forwarded"};
    const Fates forwarded = {"forwarded", "forwarded", "forwarded"};
    const Fates delivered = {"delivered", "delivered", "delivered"};
    struct Case {
        const char* name;
        std::string fields, dual, extra;
        Fates fate;
        int status;
        Messages message;
        Out out;  // of the forwarded frames
        const char* lib = nullptr;  // the library that rendered every frame
    } const cases[] = {
        {"render", "", "", "", firstHeld, 0, {-1, 1, 1}, Out::Blurred, "libarcsoft_dualcam_bokeh_api"},
        {"tavro header", "", R"("calibration": "tavro")", "", firstHeld, 0, {-1, 1, 1}, Out::Blurred},
        {"front, focus on the face", "", R"("master_role": 1, "slave_role": 5)",
         R"("camera_id": 1, "face_record": {"fd": [640, 480], "faces": [[1, 160, 120, 320, 240]]},)", firstHeld, 0,
         {-1, 1, 1}, Out::Blurred, "libarcsoft_dualcam_bokeh_frt_api"},
        {"below skipFrameNum", R"("json_params": "rtb_skip.json")", "", "", forwarded, 0, {0, 0, 0}, Out::Master},
        {"thermal mask 8", "", "", R"("params": {"thermal_algo_mask": "8"},)", forwarded, 0, {0, 0, 0}, Out::Master},
        {"preview switch 1", R"("properties": {"cam.diz.preview_switch": "1"})", "", R"("debug_properties": true,)",
         forwarded, 0, {0, 0, 0}, Out::Master},
        {"effect 65541 (covered, held back)", "", "",
         R"("controls": {"libarcsoft_dualcam_bokeh_api": {"status": {"rtbdvAridoEffectTimeStamp": 65541}}},)",
         delivered, 0, {-1, -1, -1}, Out::Other},
        {"Y8 slave without state", "", R"("slave_format": "Y8", "slave_size": [320, 240])", "", delivered, 0,
         {-1, -1, -1}, Out::Other},
        {"mono portrait", "", "", R"("params": {"mono_portrait": "1"},)", delivered, 0, {0, 0, 0}, Out::Other},
        {"still intent, bracket 2", "", "",
         R"("metadata": [{"tag": "android.control.captureIntent", "type": "byte", "values": [2]},
                         {"tag": "com.tavro.BracketMode", "type": "int32", "values": [2]}],)",
         {"dropped", "dropped", "dropped"}, -1024, {0, 0, 0}, Out::Other},
        {"three inputs (message left as it came)", "", R"("inputs": 3)", "", forwarded, -22, {-1, -1, -1}, Out::Other},
    };
    // The rear and front rows' tuning: distances 400 and 30, low-light gains 6000 and 5600.
    std::array<int, 326> values{};
    for (int row : {0, 21}) {
        values[size_t(row) + 6] = 400;
        values[size_t(row) + 7] = 30;
        values[size_t(row) + 8] = 6000;
        values[size_t(row) + 9] = 5600;
    }
    std::string tuning = "[";
    for (int v : values) tuning += (tuning.size() > 1 ? ", " : "") + std::to_string(v);
    tuning += "]";
    writeText(dir_ / "rtb.json", R"({"com.tavro.diz.params.rtb": )" + tuning + "}");
    writeText(dir_ / "rtb_skip.json", R"({"com.tavro.diz.params.rtb.skipFrameNum": 5, "com.tavro.diz.params.rtb": )" +
                                          tuning + "}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fields = c.fields.find("json_params") != std::string::npos
                                       ? c.fields
                                       : R"("json_params": "rtb.json")" + (c.fields.empty() ? "" : ", " + c.fields);
        const RunResult r = runRoad(fields, R"({"nodes": ["preview_rtb"], "frames": 3, "width": 640, "height": 480,
            "picture": {"pattern": "faces", "faces": [[440, 200, 80], [40, 40, 60]]}, )" + c.extra +
                                                R"( "dual": {"af_roi": [160, 120, 480, 360])" +
                                                (c.dual.empty() ? "" : ", " + c.dual) + "}}");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json road = roadReport();
        ASSERT_TRUE(road);
        EXPECT_TRUE(json_object_get_boolean(get(at(get(road.get(), "nodes"), 0), "created")));
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            json_object* frame = frameOf(road.get(), 0, i);
            json_object* dual = get(frame, "dual");
            ASSERT_NE(dual, nullptr);
            const bool forwardedFrame = std::string(c.fate[i]) == "forwarded";
            EXPECT_EQ(fate(frame), c.fate[i]);
            EXPECT_EQ(num(at(get(frame, "nodes"), 0), "status"), c.status);
            EXPECT_EQ(num(dual, "message"), c.message[i]);
            EXPECT_EQ(num(dual, "identity"), 1000 + int(i));
            EXPECT_EQ(num(dual, "time_stamp"), forwardedFrame && c.status == 0 ? 1000 + int(i) : 0);
            if (c.out == Out::Other || !forwardedFrame) continue;
            EXPECT_EQ(num(dual, "focus_differs"), 0);
            if (c.out == Out::Master)
                EXPECT_EQ(num(dual, "outside_differs"), 0);
            else
                EXPECT_GT(num(dual, "outside_differs"), 0);
        }
        if (c.lib != nullptr) EXPECT_EQ(calls(c.lib)["rtbdvAridoEffectTimeStamp"], 3);
    }
}

// The rear row of the bokeh tuning (326 values): distances 400 and 30, low-light gains 6000 and 5600.
static std::string rearRtbTuning() {
    std::array<int, 326> values{};
    values[6] = 400;
    values[7] = 30;
    values[8] = 6000;
    values[9] = 5600;
    std::string tuning = "[";
    for (int v : values) tuning += (tuning.size() > 1 ? ", " : "") + std::to_string(v);
    return tuning + "]";
}

// The 14-entry edition of the library makes the version choice take generation 1: its first
// success is taken at once, the frames are blurred outside the focus region and left to the
// host, and no identity is written back as the inputs' time stamps.
TEST_F(NodeSim, DualCameraBokehGenerationOne) {
    useVariant("rtb-v1", "libarcsoft_dualcam_bokeh_api.so");
    writeText(dir_ / "rtb.json", R"({"com.tavro.diz.params.rtb": )" + rearRtbTuning() + "}");
    const RunResult r = runRoad(R"("json_params": "rtb.json")",
                                R"({"nodes": ["preview_rtb"], "frames": 3, "width": 640, "height": 480,
            "picture": {"pattern": "faces", "faces": [[440, 200, 80], [40, 40, 60]]},
            "dual": {"af_roi": [160, 120, 480, 360]}})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        json_object* frame = frameOf(road.get(), 0, i);
        json_object* dual = get(frame, "dual");
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(fate(frame), "forwarded");
        EXPECT_EQ(num(dual, "message"), 1);
        EXPECT_EQ(num(dual, "time_stamp"), 0);
        EXPECT_EQ(num(dual, "focus_differs"), 0);
        EXPECT_GT(num(dual, "outside_differs"), 0);
    }
    EXPECT_EQ(calls("libarcsoft_dualcam_bokeh_api")["rtbdvAridoEffect"], 3);
    EXPECT_EQ(calls("libarcsoft_dualcam_bokeh_api")["rtbReset"], 0);
}

// Moving frames of the dual-camera bokeh node: per-frame accelerometer samples jumping by 2 on
// frames 1 to 4 make frames 4 to 7 pass the master through (message 0); the effect returns once
// four still frames followed.
TEST_F(NodeSim, DualCameraMovingFramesPassTheMaster) {
    writeText(dir_ / "rtb.json", R"({"com.tavro.diz.params.rtb": )" + rearRtbTuning() + "}");
    const float samples[] = {0, 2, 0, 2, 0, 0, 0, 0, 0};
    std::string perFrame;
    for (int i = 0; i < 9; ++i)
        perFrame += std::string(i ? ", " : "") + R"({"index": )" + std::to_string(i) +
                    R"(, "params": {"accelerometer_data": "[)" + std::to_string(int(samples[i])) + R"(, 0, 0]"}})";
    const RunResult r = runRoad(R"("json_params": "rtb.json")",
                                R"({"nodes": ["preview_rtb"], "frames": 9, "width": 320, "height": 240,
            "picture": {"pattern": "faces", "faces": [[220, 100, 40]]}, "per_frame": [)" + perFrame +
                                    R"(], "dual": {"af_roi": [80, 60, 240, 180]}})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    const int message[] = {-1, 1, 1, 1, 0, 0, 0, 0, 1};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        json_object* frame = frameOf(road.get(), 0, i);
        json_object* dual = get(frame, "dual");
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(fate(frame), i == 0 ? "delivered" : "forwarded");
        EXPECT_EQ(num(dual, "message"), message[i]);
        if (i == 0) continue;
        EXPECT_EQ(num(dual, "focus_differs"), 0);
        if (message[i] == 0)
            EXPECT_EQ(num(dual, "outside_differs"), 0);
        else
            EXPECT_GT(num(dual, "outside_differs"), 0);
    }
    EXPECT_EQ(calls("libarcsoft_dualcam_bokeh_api")["rtbdvAridoEffectTimeStamp"], 5);
}

namespace {

// Night vision on dark 640 x 480 frames: both libraries run on every frame, which the node
// delivers; anti-banding loads its library on its own thread and delivers or passes each frame;
// long exposure adds every frame of the running sequence to its engine.
TEST_F(NodeSim, NightVisionAntibandingAndLongExposureRoads) {
    const RunResult r = runRoad("", R"({"nodes": ["preview_night_vision", "preview_antibanding", "preview_long_exposure"],
        "frames": 3, "streams": 2, "width": 640, "height": 480, "params": {"long_exposure_capture_enable": "true"},
        "metadata": [{"tag": "com.qti.chi.statsaec.AecLux", "type": "float", "values": [500.0]},
                     {"tag": "android.sensor.exposureTime", "type": "int64", "values": [5000000]}]})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    for (size_t s = 0; s < 2; ++s) {
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(fate(frameOf(road.get(), s, i), 0), "delivered") << s << " " << i;
            const std::string ab = fate(frameOf(road.get(), s, i), 1);
            EXPECT_TRUE(ab == "skipped" || ab == "delivered") << ab;
            EXPECT_EQ(fate(frameOf(road.get(), s, i), 2), "delivered") << s << " " << i;
        }
    }
    std::map<std::string, int> nv = calls("libnightvision");
    EXPECT_EQ(nv["nvInit"], 2);
    EXPECT_EQ(nv["nvProcessFrame"], 6);
    EXPECT_EQ(nv["nvDeinit"], 2);
    EXPECT_EQ(calls("libtavro_dehaze_module")["dhProcessFrame"], 6);
    std::map<std::string, int> ab = calls("libarcsoft_preview_antibanding");
    EXPECT_EQ(ab["AntiBanding_Preview_Init"], 2);
    EXPECT_EQ(ab["AntiBanding_Preview_UnInit"], 2);
    std::map<std::string, int> le = calls("libarcsoft_long_exposure_preview");
    EXPECT_EQ(le["ARC_PT_Init"], 2);
    EXPECT_EQ(le["ARC_PT_AddFrame"], 6);
    EXPECT_EQ(le["ARC_PT_GetPreview"], 6);
}

// The detector's multi-object record (request 1) of these objects, each {id, type, left, top,
// width, height}, as the byte list of its metadata entry.
std::string objectInfoBytes(const std::vector<std::array<uint32_t, 6>>& objects) {
    std::vector<uint32_t> words = {1, 0, uint32_t(objects.size()), 0};
    for (const auto& o : objects) words.insert(words.end(), {o[0], o[1], 0, 0, o[2], o[3], o[4], o[5]});
    words.resize(656 / 4, 0);
    std::string bytes;
    for (size_t i = 0; i < words.size() * 4; ++i)
        bytes += (i != 0 ? "," : "") + std::to_string((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return bytes;
}

// AI composition over 640 x 480 frames carrying one detected face: every frame leaves by the
// exchange of its entries with the face's framing, turned into the application's coordinates.
TEST_F(NodeSim, AiCompositionFramesOneFace) {
    // The face (id 1, type 4) at (300, 200, 40, 40).
    const std::string bytes = objectInfoBytes({{1, 4, 300, 200, 40, 40}});
    struct Case {
        int orientation;
        const char* appRect;
    } const cases[] = {{0, "154,187,354,453"}, {90, "173,210,347,442"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string road = R"({"nodes": ["preview_ai_composition"], "frames": 4, "width": 640,
            "height": 480, "params": {"ai_composition_open": "true"}, "metadata": [
            {"tag": "com.tavro.multiobjects.objectinfo", "type": "byte", "values": [)" + bytes + R"(]},
            {"tag": "android.jpeg.orientation", "type": "int32", "values": [)" + std::to_string(c.orientation) + R"(]},
            {"tag": "android.sensor.info.activeArraySize", "type": "int32", "values": [0, 0, 640, 480]}]})";
        const RunResult r = runRoad("", road);
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        ASSERT_TRUE(rep);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fate(frameOf(rep.get(), 0, i)), "exchanged") << i;
            EXPECT_EQ(key(frameOf(rep.get(), 0, i), "ai_composition_app_rect"), c.appRect) << i;
        }
    }
}

// AI composition of one subject by its kind, upright, over 640 x 480 frames: the window of the
// kind's margins turned into the application's coordinates on every frame; a subject at the
// border or none publishes nothing.
TEST_F(NodeSim, AiCompositionFramesBySubject) {
    struct Case {
        const char* what;
        std::vector<std::array<uint32_t, 6>> objects;
        const char* appRect;
    } const cases[] = {
        {"head", {{1, 3, 300, 200, 40, 40}}, "161,204,335,436"},         // window (204, 145, 232, 174)
        {"whole body", {{1, 2, 250, 100, 100, 300}}, "80,100,380,500"},  // window (100, 100, 400, 300)
        {"second family", {{1, 8, 300, 200, 40, 40}}, "154,187,354,453"},  // a face's margins
        {"at the border", {{1, 4, 0, 200, 40, 40}}, "(absent)"},
        {"no subject", {}, "(absent)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = runRoad("", R"({"nodes": ["preview_ai_composition"], "frames": 4, "width": 640,
            "height": 480, "params": {"ai_composition_open": "true"}, "metadata": [
            {"tag": "com.tavro.multiobjects.objectinfo", "type": "byte", "values": [)" +
                                            objectInfoBytes(c.objects) + R"(]},
            {"tag": "android.jpeg.orientation", "type": "int32", "values": [0]},
            {"tag": "android.sensor.info.activeArraySize", "type": "int32", "values": [0, 0, 640, 480]}]})");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        ASSERT_TRUE(rep);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fate(frameOf(rep.get(), 0, i)), "exchanged") << i;
            EXPECT_EQ(key(frameOf(rep.get(), 0, i), "ai_composition_app_rect"), c.appRect) << i;
        }
    }
}

// Auto composition with its passes stepped in the frame path: a tap on a bright square hands
// the frame over, the next frame goes on delivered with the crop in the upright picture (the
// 640 x 480 frame turned to 480 x 640), then the result is gone and the same tap starts no pass.
// A box whose centre is in the border fails the composition check: four zeros.
TEST_F(NodeSim, AutoCompositionTapPublishesOnALaterFrame) {
    struct Case {
        const char* control;   // the library's control
        const char* aiOpen;    // "ai_composition_open"
        const char* appRect;
    } const cases[] = {
        {"{}", "false", "200,300,280,380"},
        {R"({"box": [0, 0, 10, 10]})", "true", "0,0,0,0"},
    };
    std::string perFrame;
    for (int i = 1; i < 4; ++i)
        perFrame += std::string(i > 1 ? ", " : "") + R"({"index": )" + std::to_string(i) +
                    R"(, "params": {"auto_composition_click_x": "240", "auto_composition_click_y": "340"}})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appRect);
        fs::remove(root_ / "standin/journal/libAutoFocusCrop.log");
        const RunResult r = runRoad(R"("properties": {"persist.camera.autozoom.sync": "1"})",
                                    std::string(R"({"nodes": ["preview_auto_composition"], "frames": 4, "width": 640,
            "height": 480, "debug_properties": true, "controls": {"libAutoFocusCrop": )") + c.control + R"(},
            "params": {"auto_composition_open": "true", "ai_composition_open": ")" + c.aiOpen + R"("},
            "picture": {"pattern": "faces", "faces": [[300, 200, 80]]}, "per_frame": [)" + perFrame + "]}");
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        ASSERT_TRUE(rep);
        const char* fates[] = {"exchanged", "exchanged", "delivered", "exchanged"};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fate(frameOf(rep.get(), 0, i)), fates[i]);
            EXPECT_EQ(key(frameOf(rep.get(), 0, i), "composition_app_rect"), i == 2 ? c.appRect : "(absent)");
        }
        std::map<std::string, int> crop = calls("libAutoFocusCrop");
        EXPECT_EQ(crop["AutoFocusCrop_init"], 1);
        EXPECT_EQ(crop["AutoFocusCrop_run"], 1);
        EXPECT_EQ(crop["AutoFocusCrop_release"], 1);
    }
}

// Centre stage over two streams of 640 x 480 frames following a subject: the library is bound
// once per stream, initialised by the first frame and reframes every frame, which goes on as the
// node leaves it with its regions rewritten; without the library each frame still goes on (the
// input copied, the regions untouched).
TEST_F(NodeSim, CentreStageRoads) {
    const std::string road = R"({"nodes": ["preview_center_stage"], "frames": 3, "streams": 2, "width": 640,
        "height": 480, "metadata": [
            {"tag": "com.tavro.sod.follow.track.data", "type": "int32", "values": [0, 160, 120, 480, 360]},
            {"tag": "android.sensor.info.activeArraySize", "type": "int32", "values": [0, 0, 4000, 3000]},
            {"tag": "android.statistics.faceRectangles", "type": "int32", "values": [1000, 600, 1400, 1100]},
            {"tag": "com.tavro.centerstage.reflection.matrix", "type": "float", "values": [0, 0, 0, 0, 0, 0, 0, 0, 0]}]})";
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "library present" : "library missing");
        if (!present) removeLibrary("libRuviCentorStage.so");
        fs::remove(root_ / "standin/journal/libRuviCentorStage.log");
        const RunResult r = runRoad("", road);
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = roadReport();
        ASSERT_TRUE(rep);
        for (size_t st = 0; st < 2; ++st) {
            for (size_t i = 0; i < 3; ++i) {
                json_object* node = at(get(frameOf(rep.get(), st, i), "nodes"), 0);
                EXPECT_EQ(str(node, "fate"), "forwarded") << st << " " << i;
                EXPECT_EQ(num(node, "status"), 0) << st << " " << i;
                // Following the subject (160, 120, 320, 240) into the 640 x 480 output: the face
                // entry zeroed, the matrix the crop's half scale and offset.
                std::map<std::string, std::vector<double>> rewritten;
                json_object* tags = get(frameOf(rep.get(), st, i), "rewritten_image_tags");
                for (size_t k = 0; k < json_object_array_length(tags); ++k) {
                    json_object* values = get(at(tags, k), "values");
                    for (size_t v = 0; v < json_object_array_length(values); ++v)
                        rewritten[str(at(tags, k), "tag")].push_back(json_object_get_double(at(values, v)));
                }
                if (present) {
                    EXPECT_EQ(rewritten["android.statistics.faceRectangles"], (std::vector<double>{0, 0, 0, 0}));
                    EXPECT_EQ(rewritten["com.tavro.centerstage.reflection.matrix"],
                              (std::vector<double>{0.5, 0, 160, 0, 0.5, 120, 0, 0, 1}));
                } else {
                    EXPECT_TRUE(rewritten.empty()) << json_object_to_json_string(tags);
                }
            }
        }
        std::map<std::string, int> cs = calls("libRuviCentorStage");
        EXPECT_EQ(cs["CenterStageInit"], present ? 2 : 0);
        EXPECT_EQ(cs["CenterStageProcess"], present ? 6 : 0);
        EXPECT_EQ(cs["CenterStageMapping"], present ? 12 : 0);
        EXPECT_EQ(cs["CenterStageDestroy"], present ? 2 : 0);
    }
}

TEST_F(NodeSim, EyeEnhanceAndWatermarkRoads) {
    // One face whose first landmark is at (100, 100); the others are off the frame.
    std::string ffd;
    for (int i = 0; i < 7681; ++i) {
        const int v = i == 7680 ? 296 : i == 0 || i == 512 ? 100 : -50;
        ffd += (i == 0 ? "" : ",") + std::to_string(v);
    }
    const RunResult r = runRoad("", R"({"nodes": ["preview_eye_enhance", "video_watermark_process_on_input"],
        "frames": 3, "streams": 1, "width": 640, "height": 480, "params": {"video_watermark_enable": "1"},
        "metadata": [{"tag": "com.tavro.fb.face.info", "type": "int32", "values": [6, 1, -1, 137]},
                     {"tag": "com.tavro.preview.ffd", "type": "int32", "values": [)" + ffd + R"(]}]})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fate(frameOf(road.get(), 0, i), 0), "delivered") << i;
        EXPECT_EQ(fate(frameOf(road.get(), 0, i), 1), "exchanged") << i;
    }
    std::map<std::string, int> ee = calls("lib_tavro_eye_enhance_pre");
    EXPECT_EQ(ee["eyetune_algoInitHandle"], 1);
    EXPECT_EQ(ee["eyetune_processImage"], 3);
    std::map<std::string, int> wm = calls("libWaterMark");
    EXPECT_EQ(wm["wmInitHandle"], 1);
    EXPECT_EQ(wm["wmProcessImage"], 3);
    EXPECT_EQ(wm["wmReleaseHandle"], 1);
}

TEST_F(NodeSim, OutsideAppFaceBeautyRoad) {
    // An outside application's stream: the preview beauty library runs on every frame and the
    // frames go on delivered; the node is released with the stream.
    const RunResult r = runRoad("", R"({"nodes": ["preview_fb"], "frames": 3, "streams": 1, "width": 640,
        "height": 480, "params": {"diz_facebeauty_params": "{\"isOpen\": 1, \"fbParam\": \"50,0,0,0,0,0,0,0,40\"}"}})");
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json road = roadReport();
    ASSERT_TRUE(road);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fate(frameOf(road.get(), 0, i), 0), "delivered") << i;
    std::map<std::string, int> fb = calls("libFaceBeautyPre");
    EXPECT_EQ(fb["tz_pfb_init"], 1);
    EXPECT_EQ(fb["tz_pfb_process"], 3);
    EXPECT_EQ(fb["tz_pfb_uninit"], 1);
}

}  // namespace
