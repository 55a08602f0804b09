// The preview road through each project decision with two overlapping captures: the class the
// project code picks, every performance and scheduling hint released once, the hooks' request
// parameters and the EV list and feature type the remapping leaves; 51327's preview depth record
// with and without a live generation-2 bokeh preview node.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sim_harness.h"

namespace {

using namespace simtest;

// Handles a journal acquired that it did not release exactly once.
template <typename Acquired, typename Released>
std::string unbalanced(const Acquired& acquired, const Released& released) {
    // Each bad handle is added with a leading space and a balanced journal gives an empty string,
    // so a failed comparison with "" prints the offending handles. For example, acquired {5:1,
    // 7:1} with released {5:1, 7:2} gives " 7".
    std::string out;
    // The walk goes over the acquired handles. The count test has to come before at(), which
    // throws on a missing key.
    for (const auto& [handle, n] : acquired)
        if (n != 1 || released.count(handle) == 0 || released.at(handle) != 1)
            out += " " + std::to_string(handle);
    return out;
}

// Runs one scenario once per project code, changing the override in tuning.json, and checks the
// reports each run writes. A failed ASSERT leaves the whole test, so the codes after it in the
// list are not run; a failed EXPECT lets the loop go on.
TEST_F(Sim, PreviewProjectsWithOverlappingCaptures) {
    const std::string scenario = readText(kFixtures + "/preview_project/captures.json");
    for (const char* code : {"51203", "51327", "52813", "51406", "53041", "51425", "51609", "51516"}) {
        const fs::path run_dir = dir_ / code;
        fs::create_directories(run_dir);
        std::string text = scenario;
        const std::string rel = "\"../preview_tree/device\"";
        // The scenario is written to a new directory, so its relative device path is swapped for
        // one built on kFixtures. If the fixture no longer holds this exact text, find gives npos
        // and replace throws std::out_of_range.
        text.replace(text.find(rel), rel.size(), "\"" + kFixtures + "/preview_tree/device\"");
        writeText(run_dir / "captures.json", text);
        // The override key selects the project; the code is spliced between two raw string pieces,
        // so both must keep their quotes and brackets matched.
        writeText(run_dir / "tuning.json", std::string(R"({"global": {"com.tavro.diz.decision.override": [")") + code +
                                               R"("]}, "sensors": {"IMX766": {"IS_SUPPORT_2DOL": 1}}})");
        const fs::path out = run_dir / "out";
        const RunResult r = run({(run_dir / "captures.json").string(), "--out", out.string()});
        ASSERT_TRUE(r.exited) << code << r.err;
        ASSERT_EQ(r.code, 0) << code << r.err;
        // Checked apart from the exit code, because a sanitizer can print a finding and let the
        // program end with 0.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

        Json report(json_tokener_parse(readText(out / "report.json").c_str()));
        json_object* preview = get(report.get(), "preview");
        ASSERT_NE(preview, nullptr) << code;
        // The class is reported as a mangled type name, which starts with its length: 18
        // characters for the prefix plus 5 for the code gives "23DizPreviewDecision51203". A code
        // of another length would need a different addend.
        EXPECT_EQ(str(preview, "class"), std::to_string(std::string("DizPreviewDecision").size() + 5) +
                                             "DizPreviewDecision" + code);
        std::istringstream in(readText(out / "preview.jsonl"));
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            Json l(json_tokener_parse(line.c_str()));
            ASSERT_NE(get(l.get(), "tree"), nullptr) << code;
            EXPECT_EQ(str(get(l.get(), "tree"), "project"), code);
        }
        // One line per preview frame, matching the fixture's "frames": 8.
        EXPECT_EQ(lines, 8) << code;

        // Every hint the hooks took is released once.
        std::map<long long, int> applied, released;
        json_object* hints = get(preview, "hints");
        for (size_t i = 0; i < json_object_array_length(hints); ++i) {
            json_object* h = at(hints, i);
            const long long handle = json_object_get_int64(get(h, "handle"));
            // Handle 0 counts as a real hint here; an apply with a negative handle took nothing,
            // so no release is expected for it.
            if (str(h, "op") == "apply" && handle >= 0) ++applied[handle];
            if (str(h, "op") == "release") ++released[handle];
        }
        EXPECT_EQ(unbalanced(applied, released), "") << code;
        std::map<long long, int> acquired, ended;
        json_object* qmv = get(preview, "qmv");
        for (size_t i = 0; i < json_object_array_length(qmv); ++i) {
            const std::string line = json_object_get_string(at(qmv, i));
            const size_t arrow = line.find("-> ");
            // The qmv journal is plain text: the handle follows "-> ", three characters long, and
            // stoll stops at the first character that is not part of the number. An acquire line
            // without an arrow is passed over.
            if (line.rfind("acquire", 0) == 0 && arrow != std::string::npos) {
                const long long h = std::stoll(line.substr(arrow + 3));
                // Valid handles start at 1 here, unlike the hints above, where 0 counts.
                if (h >= 1) ++acquired[h];
            } else if (line.rfind("release ", 0) == 0) {
                // "release " is eight characters, so the handle starts at offset 8.
                ++ended[std::stoll(line.substr(8))];
            }
        }
        EXPECT_EQ(unbalanced(acquired, ended), "") << code;
        // Both captures must reach the end of processing, even though they overlap.
        EXPECT_EQ(json_object_array_length(get(preview, "after_process")), 2u) << code;
        // 51609 keeps the base's remapping.
        if (std::string(code) == "51609") continue;

        // The first capture's remapping: role 0's frames 7 and 10 (PSL) and 9 (ZSL), the second
        // frame 7 skipped; the sensor mode 3 of camera 0 makes the feature type 2-DOL's.
        json_object* first = at(get(preview, "capture_hooks"), 0);
        json_object* hooks = get(first, "hooks");
        json_object* remap = nullptr;
        // Picks the hook by name rather than by position, so the order of the other hooks does not
        // matter. With several entries of that name the last one would win.
        for (size_t i = 0; i < json_object_array_length(hooks); ++i)
            if (str(at(hooks, i), "hook") == "remapInputImages") remap = at(hooks, i);
        ASSERT_NE(remap, nullptr) << code;
        json_object* holder = get(remap, "holder");
        // The colon is part of the key. The list is compared as one string, so its spacing and
        // trailing zeros count too.
        EXPECT_EQ(str(holder, "input_ev_list:"), "[-6, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]")
            << code;
        EXPECT_EQ(str(holder, "is_remap_input_evlist"), "1") << code;
        // 51327 corrects hybrid-raw captures only.
        EXPECT_EQ(str(holder, "capture_feature_type"), std::string(code) == "51327" ? "0" : "50") << code;
        EXPECT_NE(str(first, "capture_request"), "") << code;
    }
}

// 51327 hands the live preview node's depth map to each capture at its start; with no live node
// the record stays empty and the capture goes on.
TEST_F(Sim, PreviewDepthRecordOf51327WithAndWithoutALiveNode) {
    const fs::path root = linkedDeviceRoot();
    // Done once, before the loop, since both cases share this root: without an overwrite option, a
    // second fs::copy would fail on the files already there.
    fs::copy(kFixtures + "/preview_tree/device/odm/etc", root / "odm/etc", fs::copy_options::recursive);
    struct Case {
        bool live;
        int width, height, params;
    };
    // Without a node the sizes and the parameter count are zero; with one the map is 48 by 32, so
    // the size checked below is 1536.
    for (const Case& c : {Case{false, 0, 0, 0}, Case{true, 48, 32, 6}}) {
        const fs::path run_dir = dir_ / (c.live ? "live" : "none");
        fs::create_directories(run_dir);
        std::string text = readText(kFixtures + "/preview_project/captures.json");
        const std::string rel = "\"../preview_tree/device\"";
        text.replace(text.find(rel), rel.size(), "\"" + root.string() + "\"");
        // The 11 is the length of the searched text, "frames": 8 with its quotes, and must change
        // with it.
        if (c.live) text.replace(text.find("\"frames\": 8"), 11, "\"frames\": 8, \"live_node\": \"preview_rtb\"");
        writeText(run_dir / "captures.json", text);
        writeText(run_dir / "tuning.json", R"({"global": {"com.tavro.diz.decision.override": ["51327"],
            "com.tavro.diz.tavro.bokeh.support": [1]}})");
        const fs::path out = run_dir / "out";
        const RunResult r = run({(run_dir / "captures.json").string(), "--out", out.string()});
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

        Json report(json_tokener_parse(readText(out / "report.json").c_str()));
        json_object* preview = get(report.get(), "preview");
        ASSERT_NE(preview, nullptr);
        json_object* live = get(preview, "live_node");
        // The report has a live_node entry exactly when the scenario names one; the ASSERT also
        // guards the reads below.
        ASSERT_EQ(live != nullptr, c.live);
        if (c.live) {
            EXPECT_EQ(str(live, "name"), "preview_rtb");
            EXPECT_TRUE(json_object_get_boolean(get(live, "created")));
            EXPECT_EQ(json_object_get_int(get(live, "init_rc")), 0);
        }
        json_object* captures = get(preview, "capture_hooks");
        ASSERT_EQ(json_object_array_length(captures), 2u);
        for (size_t i = 0; i < 2; ++i) {
            json_object* depth = get(at(captures, i), "preview_depth");
            // The record is present even without a live node, with zeros rather than left out.
            ASSERT_NE(depth, nullptr);
            EXPECT_EQ(json_object_get_int(get(depth, "width")), c.width) << i;
            EXPECT_EQ(json_object_get_int(get(depth, "height")), c.height) << i;
            EXPECT_EQ(json_object_get_int(get(depth, "size")), c.width * c.height) << i;
            EXPECT_EQ(json_object_get_boolean(get(depth, "buffer")) != 0, c.live) << i;
            // An ASSERT, because the next check reads the first parameter.
            ASSERT_EQ(int(json_object_array_length(get(depth, "params"))), c.params) << i;
            if (c.live) EXPECT_EQ(std::string(json_object_get_string(at(get(depth, "params"), 0))), "depth_quant_scale=0.500000");
        }
        // The capture hooks ran either way.
        EXPECT_EQ(json_object_array_length(get(preview, "after_process")), 2u);
    }
}

// A capture still collecting its frames is in flight for 51609's quick-shot rule: the frames it
// spans switch the next capture to MFNR, the frame after its afterCapture does not.
TEST_F(Sim, PendingCaptureOf51609ReachesItsQuickShotRule) {
    std::string text = readText(kFixtures + "/preview_project/captures.json");
    const std::string rel = "\"../preview_tree/device\"";
    text.replace(text.find(rel), rel.size(), "\"" + kFixtures + "/preview_tree/device\"");
    // find stops at the first match, so one capture gets the two collecting frames. The 19 here
    // and the 11 below are the lengths of the searched texts.
    text.replace(text.find("\"process_frames\": 4"), 19, "\"process_frames\": 4, \"capture_frames\": 2");
    // 8589934592 bytes is 8 GiB, given as input from frame 0.
    text.replace(text.find("\"frame\": 0,"), 11, "\"frame\": 0, \"input\": {\"available_memory\": 8589934592},");
    writeText(dir_ / "captures.json", text);
    writeText(dir_ / "tuning.json", R"({"global": {"com.tavro.diz.decision.override": ["51609"],
        "com.tavro.diz.params.quickshot.threshold": [5, 10, 2400, 3800, 3500]}})");
    const RunResult r = run({(dir_ / "captures.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream in(readText(dir_ / "out" / "preview.jsonl"));
    std::string switched;
    for (std::string line; std::getline(in, line);) {
        Json l(json_tokener_parse(line.c_str()));
        json_object* pairs = get(l.get(), "resultVector");
        EXPECT_EQ(str(pairs, "previewdecision_capture_forbidden"), "false");
        // Adds one character per frame, so the position in the string is the frame number.
        switched += str(pairs, "algo_remapping_is_remapped") == "1" ? '1' : '0';
    }
    // The capture starts at frame 2 and collects for two frames, so frames 2 and 3 are switched.
    // Its afterCapture comes at frame 4, which is already back to 0.
    EXPECT_EQ(switched, "00110000");
    Json report(json_tokener_parse(readText(dir_ / "out" / "report.json").c_str()));
    json_object* after = get(get(report.get(), "preview"), "after_capture");
    // One entry, as just one capture was given collecting frames.
    ASSERT_EQ(json_object_array_length(after), 1u);
    EXPECT_EQ(json_object_get_int(get(at(after, 0), "frame")), 4);
    EXPECT_EQ(json_object_get_int(get(at(after, 0), "capture_frame")), 2);
}

}  // namespace
