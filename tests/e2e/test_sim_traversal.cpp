// Traversal mode on the preview road: the realistic configuration's list built on the first
// traversal frame and written under the device root, a case forced while the host keeps the
// simulation state, and the selection ended by state 2.
#include <gtest/gtest.h>

#include <sstream>

#include "sim_harness.h"

namespace {

using namespace simtest;

// An absolute path on the device. Joining it to a root with "/" would discard the root, as
// fs::path does for an absolute right-hand side, so the checks below put "." in front:
// "./sdcard/..." stays under the root. The report is expected to hold the path without that
// prefix.
const char* const kListFile = "/sdcard/Download/com.tavro.camera/camera_previewdecision_algo_list.json";

// Six frames, driven by keyframes: 0 is plain, 1 turns traversal on, 2 and 3 run the forced case,
// 4 and 5 run with traversal on but no case. Frame 3 has no keyframe of its own, so its expected
// forcing relies on frame 2's parameters staying in force until frame 4 changes them.
TEST_F(Sim, PreviewTraversalBuildsTheListAndForcesACase) {
    // The realistic scenario's files on a device root of this test's own, with a switch file
    // listing every algorithm for every mode and camera.
    const fs::path root = dir_ / "device";
    // The run writes the list below the device root, so it gets a copy and the shared fixtures
    // stay as they are. The copy has no overwrite option and fails on a file that already exists,
    // so the switch file is written after it.
    fs::copy(kFixtures + "/preview_tree/device", root, fs::copy_options::recursive);
    std::string modes;
    for (const char* m : {"common", "rear_normal", "front_normal", "night", "portrait"}) {
        std::string entities;
        for (int camera = 0; camera < 2; ++camera) {
            // The std::string wrapper makes + join text, as two plain literals cannot be added.
            // Camera 0 gets no comma and camera 1 gets one, which gives "{...},{...}".
            entities += std::string(camera ? "," : "") + "{\"id\": " + std::to_string(camera) + ", \"enable\": 1";
            for (const char* a : {"diz_algo_hdr", "diz_algo_mfnr", "diz_algo_merge_hdr", "diz_algo_supernight",
                                  "diz_algo_turbo_hdr", "diz_algo_ainr", "diz_algo_fusion", "diz_algo_rectify",
                                  "diz_algo_watermark", "diz_algo_upscale", "diz_algo_rotate_mirror"})
                entities += std::string(", \"") + a + "\": 1";
            entities += "}";
        }
        modes += std::string(modes.empty() ? "" : ",") + "{\"mode\": \"" + m + "\", \"entity\": [" + entities + "]}";
    }
    writeText(root / "odm/etc/camera/config/tavro_camera_algo_switch_config", "{\"diz_capture_configs\": [" + modes + "]}");

    Json scenario(json_object_from_file((kFixtures + "/preview_tree/tree_120.json").c_str()));
    ASSERT_NE(scenario, nullptr);
    // json_object_object_add replaces a value already under the key and takes over the reference
    // to the new one, so nothing here is released by hand.
    json_object_object_add(scenario.get(), "device_root", json_object_new_string(root.c_str()));
    json_object_object_add(scenario.get(), "json_params",
                           json_object_new_string((kFixtures + "/preview_tree/tuning.json").c_str()));
    json_object* preview = get(scenario.get(), "preview");
    json_object_object_add(preview, "frames", json_object_new_int(6));
    json_object_object_del(preview, "captures");
    json_object* keyframes = get(preview, "keyframes");
    json_object* frames = json_object_new_array();
    // The old array owns this keyframe and is released when the new one replaces it below. The
    // extra reference keeps the object alive in the new array; without it both arrays would
    // release the same reference.
    json_object_array_add(frames, json_object_get(at(keyframes, 0)));
    json_object_array_add(frames, json_tokener_parse(R"({"frame": 1, "params": {"algoTraversalFlag": "3"}})"));
    json_object_array_add(frames, json_tokener_parse(
        R"({"frame": 2, "params": {"algoTraversalCaseId": "case_0", "simulationStateFlag": "1"}})"));
    json_object_array_add(frames, json_tokener_parse(R"({"frame": 4, "params": {"simulationStateFlag": "2"}})"));
    // Frees the old array, so keyframes must not be used after this line.
    json_object_object_add(preview, "keyframes", frames);
    const fs::path file = dir_ / "traversal.json";
    writeText(file, json_object_to_json_string(scenario.get()));

    const fs::path out = dir_ / "out";
    const RunResult r = run({file.string(), "--out", out.string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(root / ("." + std::string(kListFile))));

    Json report(json_object_from_file((out / "report.json").c_str()));
    ASSERT_NE(report, nullptr);
    json_object* traversal = get(get(report.get(), "preview"), "traversal");
    ASSERT_NE(traversal, nullptr);
    EXPECT_EQ(str(traversal, "list_file"), kListFile);
    // Frames 1 to 5 count as traversal frames, including 4 and 5, where state 2 has ended the
    // selection but not the mode.
    EXPECT_EQ(num(traversal, "frames"), 5);
    json_object* forced = get(traversal, "forced");
    ASSERT_EQ(json_object_array_length(forced), 2u);
    EXPECT_EQ(num(at(forced, 0), "frame"), 2);
    EXPECT_EQ(num(at(forced, 1), "frame"), 3);
    EXPECT_EQ(str(at(forced, 1), "case"), "case_0");

    std::vector<Json> lines;
    std::istringstream in(readText(out / "preview.jsonl"));
    // One JSON object per line, so the index in lines is the frame number.
    for (std::string line; std::getline(in, line);) lines.emplace_back(json_tokener_parse(line.c_str()));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(get(lines[0].get(), "traversal"), nullptr) << "a plain frame";
    EXPECT_FALSE(json_object_get_boolean(get(get(lines[1].get(), "traversal"), "caseSelected")));
    EXPECT_TRUE(json_object_get_boolean(get(get(lines[2].get(), "traversal"), "caseSelected")));
    EXPECT_FALSE(json_object_get_boolean(get(get(lines[4].get(), "traversal"), "caseSelected")));

    // The forced frames take the first listed case's algorithms; the plain frames do not.
    Json list(json_object_from_file((root / ("." + std::string(kListFile))).c_str()));
    ASSERT_NE(list, nullptr);
    json_object* first = at(get(get(list.get(), "multi_algo"), "rear"), 0);
    // The forced "case_0" is listed under the bare id "0". This makes sure the entry compared
    // below is the case that was forced.
    ASSERT_EQ(str(first, "caseId"), "0");
    const std::string algo = json_object_get_string(at(get(get(first, "result"), "algoList"), 0));
    auto firstAlgo = [&](size_t f) {
        return std::string(json_object_get_string(at(get(get(lines[f].get(), "result"), "mDizAlgoFlag"), 0)));
    };
    EXPECT_EQ(firstAlgo(2), algo);
    EXPECT_EQ(firstAlgo(3), algo);
    // Without this difference the two matches above would prove nothing, since a plain frame could
    // have chosen the same algorithm by itself.
    EXPECT_NE(firstAlgo(0), algo);
    EXPECT_EQ(firstAlgo(4), firstAlgo(0));
    // The list stores the count as text and the frame result as a number, hence the conversion.
    EXPECT_EQ(std::to_string(num(get(lines[2].get(), "result"), "mMultiFrameCount")),
              str(get(first, "result"), "multiFrameCnt"));
}

}  // namespace
