// quorvel-sim's node road over the stabilisation nodes. The EIS node: preview frames stabilised
// in place, video three frames late and the closing flush. The super EIS node: motion samples
// in every frame, preview one frame late, video frameCount frames late with the supplied outputs
// and the closing stop, hyperlapse selection, and the libraries missing.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "node_sim.h"

using namespace simtest;

namespace {

class SuperEisSim : public NodeSim {
protected:
    void SetUp() override {
        NodeSim::SetUp();
        // The stabilisation tuning the node reads: a camera folder of the root's own.
        const fs::path staged = fs::path(QUORVEL_DEVICE_DIR) / "odm/etc";
        fs::remove(root_ / "odm/etc");
        fs::create_directories(root_ / "odm/etc/camera");
        for (const auto& e : fs::directory_iterator(staged))
            if (e.path().filename() != "camera") fs::create_directory_symlink(e.path(), root_ / "odm/etc" / e.path().filename());
        for (const auto& e : fs::directory_iterator(staged / "camera"))
            fs::create_symlink(e.path(), root_ / "odm/etc/camera" / e.path().filename());
        fs::copy_file(fs::path(SUPEREIS_FIXTURE_DIR) / "eis_camera.vcfg", root_ / "odm/etc/camera/eis_camera.vcfg");
    }
    // The node's road: mode word 9 (preview) or 10 (video), 32 x 16 frames with motion samples.
    RunResult runEis(const std::string& node, int mode, int frames, const std::string& extra,
                     const std::string& properties = "") {
        return runRoad(properties.empty() ? "" : "\"properties\": {" + properties + "}",
                       "{\"nodes\": [\"" + node + "\"], \"frames\": " + std::to_string(frames) +
                           ", \"capture_mode\": " + std::to_string(mode) +
                           ", \"width\": 32, \"height\": 16, \"motion\": {\"gyro\": 4, \"shake\": 0.02}" +
                           (extra.empty() ? "" : ", " + extra) + "}");
    }
    std::vector<std::string> journalLines(const std::string& lib, const std::string& call) {
        std::vector<std::string> out;
        std::istringstream in(readText(root_ / "standin/journal" / (lib + ".log")));
        std::string line;
        while (std::getline(in, line)) {
            const std::string text = line.substr(line.find(' ') + 1);
            if (text.rfind(call, 0) == 0) out.push_back(text);
        }
        return out;
    }
    // The road's report of a run that exited with 0, else a failure and null.
    Json roadOf(const RunResult& r) {
        if (!r.exited || r.code != 0) {
            ADD_FAILURE() << "exit " << r.code << " signal " << r.signal << "\n" << r.err;
            return Json(nullptr);
        }
        return roadReport();
    }
    static json_object* record(json_object* frame) { return get(frame, "record"); }
    static int status(json_object* frame) { return num(at(get(frame, "nodes"), 0), "status"); }
};

// The middle luma row of the road's 32 x 16 moving-square frame k (square side 4), as the EIS
// stand-in writes it shifted left by `shake`.
std::vector<int> squareRow(int k, int shake) {
    const int x0 = (4 * k) % 28;
    std::vector<int> row;
    for (int x = 0; x < 32; ++x) {
        const int from = std::clamp(x + shake, 0, 31);
        row.push_back(from >= x0 && from < x0 + 4 ? 230 : 40);
    }
    return row;
}

std::vector<int> rowOf(json_object* record) {
    std::vector<int> out;
    json_object* row = get(record, "output_row");
    for (size_t i = 0; row != nullptr && i < json_object_array_length(row); ++i) out.push_back(json_object_get_int(at(row, i)));
    return out;
}

TEST_F(SuperEisSim, EisNodeStabilisesPreviewAndHandsVideoOnThreeLate) {
    const std::string picture = R"("width": 32, "height": 16, "picture": {"pattern": "moving_square", "square": 4},
        "controls": {"libarc_sateis": {"shake": 2}})";
    {
        Json road = roadOf(runRoad("", R"({"nodes": ["preview_eis"], "frames": 3, )" + picture + "}"));
        ASSERT_TRUE(road);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            json_object* f = frameOf(road.get(), 0, i);
            EXPECT_EQ(status(f), 0);
            EXPECT_EQ(fate(f), "forwarded");
            EXPECT_EQ(rowOf(record(f)), squareRow(int(i), 2)) << "shifted back by the shake";
        }
    }
    // Video: frames 0-2 are held; frame 3 leaves carrying frame 0 in the supplied output; the
    // null cancel flushes frames 1-3, the last marked.
    fs::remove_all(root_ / "standin/journal");
    Json road = roadOf(runRoad("", R"({"nodes": ["preview_video_eis"], "frames": 4, )" + picture +
                                        R"(, "video": {"batch": 1, "supplied_output": true}})"));
    ASSERT_TRUE(road);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(status(frameOf(road.get(), 0, i)), -1024) << i;
    json_object* fourth = record(frameOf(road.get(), 0, 3));
    EXPECT_EQ(status(frameOf(road.get(), 0, 3)), 0);
    EXPECT_EQ(num(fourth, "frame_number"), 0);
    EXPECT_EQ(num(fourth, "identity"), 1000);
    EXPECT_EQ(rowOf(fourth), squareRow(0, 2)) << "frame 0, shifted back by the shake";
    json_object* video = get(at(get(road.get(), "streams"), 0), "video");
    ASSERT_NE(video, nullptr);
    json_object* finished = get(video, "finished");
    ASSERT_EQ(json_object_array_length(finished), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(num(at(finished, i), "identity"), 1001 + int(i));
        EXPECT_EQ(num(at(finished, i), "last_frame"), i == 2 ? 1 : 0);
        EXPECT_TRUE(json_object_get_boolean(get(at(finished, i), "output")));
    }
    const auto flushes = journalLines("libarc_sateis", "process(");
    ASSERT_EQ(flushes.size(), 7u);
    for (size_t i = 4; i < 7; ++i)
        EXPECT_NE(flushes[i].find(i == 6 ? "rec=0" : "rec=1"), std::string::npos) << flushes[i];
}

// The engine's configuration by node: flags, crop factors and the held count.
TEST_F(SuperEisSim, EachNodeMakesItsEngineFromTheTuning) {
    struct Case {
        const char* node;
        int mode;
        const char* create;
    } const cases[] = {
        {"preview_supereis", 9, "create(flags=0xD0 camera=0 cams=1 frame=32x16 out=1920x1080 crop=1.2000,1.2000 count=0"},
        {"preview_video_supereis", 10, "create(flags=0xD2 camera=0 cams=1 frame=32x16 out=1920x1080 crop=1.2000,1.1000 count=30"},
        {"preview_video_hyperlapse", 10, "create(flags=0x1D2 camera=0 cams=1 frame=32x16 out=1920x1080 crop=1.2000,1.1000 count=30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        fs::remove_all(root_ / "standin/journal");
        ASSERT_TRUE(roadOf(runEis(c.node, c.mode, 1, "")));
        const auto creates = journalLines("libEIS", "create(");
        ASSERT_EQ(creates.size(), 1u);
        EXPECT_EQ(creates[0].substr(0, std::string(c.create).size()), c.create);
        EXPECT_EQ(calls("libEIS")["destroy"], 1);
    }
}

// Preview: every frame leaves one frame late carrying the frame before it; a frame at the time of
// the frame before it changes its input and output places without the engine. Without the
// library, or without its entry, the node is ready without an engine and refuses every frame.
TEST_F(SuperEisSim, PreviewLeavesOneFrameLateAndMissingLibrariesRefuse) {
    {
        Json road = roadOf(runEis("preview_supereis", 9, 5, "\"motion\": {\"gyro\": 4, \"repeat_time\": [3]}"));
        ASSERT_TRUE(road);
        EXPECT_EQ(status(frameOf(road.get(), 0, 0)), -1024) << "the first frame is held";
        for (size_t i : {1, 2, 4}) {
            SCOPED_TRACE(i);
            json_object* f = frameOf(road.get(), 0, i);
            EXPECT_EQ(status(f), 0);
            EXPECT_EQ(num(record(f), "frame_number"), int(i) - (i == 4 ? 2 : 1));
            EXPECT_EQ(num(record(f), "frame_id"), int(i) - (i == 4 ? 2 : 1));
        }
        EXPECT_EQ(fate(frameOf(road.get(), 0, 3)), "exchanged");
        EXPECT_EQ(num(record(frameOf(road.get(), 0, 3)), "frame_number"), 3);
        const auto frames = journalLines("libEIS", "frame(");
        ASSERT_EQ(frames.size(), 4u) << "no engine call at the repeated time";
        EXPECT_EQ(frames[0].substr(0, 29), "frame(in=0 out=0 ts=33333333 ");
        EXPECT_EQ(frames[1].substr(0, 29), "frame(in=0 out=1 ts=33333333 ")
            << "the held frame, the new samples, the arriving frame's id on the output";
        EXPECT_EQ(frames[3].substr(0, 29), "frame(in=2 out=4 ts=99999999 ");
        EXPECT_EQ(calls("libEIS")["imu"], 5);
    }
    struct Case {
        const char* name;
        const char* variant;  // null: the library taken away
    } const cases[] = {{"no library", nullptr}, {"no entry", "eis-noentry"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variant != nullptr) useVariant(c.variant, "libEIS.so");
        else removeLibrary("libEIS.so");
        Json road = roadOf(runEis("preview_supereis", 9, 3, ""));
        ASSERT_TRUE(road);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(status(frameOf(road.get(), 0, i)), -22) << i;
            EXPECT_EQ(fate(frameOf(road.get(), 0, i)), "forwarded") << i;
            EXPECT_EQ(num(record(frameOf(road.get(), 0, i)), "frame_number"), int(i)) << "passed on as it came";
        }
    }
}

// Video: frameCount frames are held (-1024), then each frame leaves carrying the oldest with the
// supplied output; the closing cancel hands the held records back, the last marked.
TEST_F(SuperEisSim, VideoHoldsFrameCountFramesAndTheStopHandsThemBack) {
    struct Case {
        const char* frameCount;
        int held, frames;
        int selections;  // one per frame, one per record the stop stabilises
        bool stopStabilises;  // else too few frames left the node: the first record ends the video as it is
    } const cases[] = {{"3", 3, 6, 9, true}, {"20", 20, 22, 22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameCount);
        Json road = roadOf(runEis("preview_video_supereis", 10, c.frames,
                                  R"("video": {"batch": 1, "supplied_output": true})",
                                  std::string("\"foto.frame_count\": \"") + c.frameCount + "\""));
        ASSERT_TRUE(road);
        for (int i = 0; i < c.held; ++i) EXPECT_EQ(status(frameOf(road.get(), 0, size_t(i))), -1024) << i;
        for (int i = c.held; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            json_object* rec = record(frameOf(road.get(), 0, size_t(i)));
            EXPECT_EQ(status(frameOf(road.get(), 0, size_t(i))), 0);
            EXPECT_EQ(num(rec, "frame_number"), i - c.held);
            EXPECT_EQ(num(rec, "output_timestamp"), 1000 + i - c.held) << "the carried frame's identity";
            EXPECT_TRUE(json_object_get_boolean(get(rec, "output")));
        }
        json_object* video = get(at(get(road.get(), "streams"), 0), "video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(num(get(video, "calls"), "notifyNodeFinish"), c.held);
        EXPECT_EQ(num(video, "last_frames"), 1);
        json_object* finished = get(video, "finished");
        ASSERT_EQ(json_object_array_length(finished), size_t(c.held));
        const size_t last = c.stopStabilises ? size_t(c.held - 1) : 0;
        EXPECT_EQ(num(at(finished, last), "last_frame"), 1);
        // Records the stop stabilises get a supplied output; the others leave without one.
        for (size_t i = 0; i < size_t(c.held); ++i)
            EXPECT_EQ(json_object_get_boolean(get(at(finished, i), "output")) != 0, c.stopStabilises) << i;
        EXPECT_EQ(calls("libEIS")["selected"], c.selections);
        EXPECT_GE(calls("libEIS")["reset"], 1);
        fs::remove_all(root_ / "standin/journal");
    }
}

// Hyperlapse: every tenth frame is kept after start-up, its output 33333333 ns after the one
// before; the others leave without an output.
TEST_F(SuperEisSim, HyperlapseKeepsEveryTenthFrame) {
    Json road = roadOf(runEis("preview_video_hyperlapse", 10, 33, R"("video": {"batch": 1, "supplied_output": true})",
                              "\"foto.frame_count\": \"2\""));
    ASSERT_TRUE(road);
    std::vector<int64_t> stamps;
    int dropped = 0;
    for (size_t i = 0; i < 33; ++i) {
        json_object* f = frameOf(road.get(), 0, i);
        if (status(f) != 0) continue;
        if (num(record(f), "drop_output") != 0) ++dropped;
        else stamps.push_back(json_object_get_int64(get(record(f), "output_timestamp")));
    }
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_EQ(stamps[1] - stamps[0], 33333333);
    EXPECT_EQ(stamps[2] - stamps[1], 33333333);
    EXPECT_EQ(dropped, 28);
}

}  // namespace
