// The preview road through each project decision with two overlapping captures: the class the
// project code picks, every performance and scheduling hint released once, the hooks' request
// parameters and the EV list and feature type the remapping leaves.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sim_harness.h"

namespace {

using namespace simtest;

// Handles a journal acquired that it did not release exactly once.
template <typename Acquired, typename Released>
std::string unbalanced(const Acquired& acquired, const Released& released) {
    std::string out;
    for (const auto& [handle, n] : acquired)
        if (n != 1 || released.count(handle) == 0 || released.at(handle) != 1)
            out += " " + std::to_string(handle);
    return out;
}

TEST_F(Sim, PreviewProjectsWithOverlappingCaptures) {
    const std::string scenario = readText(kFixtures + "/preview_project/captures.json");
    for (const char* code : {"51203", "51327", "52813", "51406", "53041", "51425", "51609"}) {
        const fs::path run_dir = dir_ / code;
        fs::create_directories(run_dir);
        std::string text = scenario;
        const std::string rel = "\"../preview_tree/device\"";
        text.replace(text.find(rel), rel.size(), "\"" + kFixtures + "/preview_tree/device\"");
        writeText(run_dir / "captures.json", text);
        writeText(run_dir / "tuning.json", std::string(R"({"global": {"com.tavro.diz.decision.override": [")") + code +
                                               R"("]}, "sensors": {"IMX766": {"IS_SUPPORT_2DOL": 1}}})");
        const fs::path out = run_dir / "out";
        const RunResult r = run({(run_dir / "captures.json").string(), "--out", out.string()});
        ASSERT_TRUE(r.exited) << code << r.err;
        ASSERT_EQ(r.code, 0) << code << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

        Json report(json_tokener_parse(readText(out / "report.json").c_str()));
        json_object* preview = get(report.get(), "preview");
        ASSERT_NE(preview, nullptr) << code;
        EXPECT_EQ(str(preview, "class"), std::to_string(std::string("DizPreviewDecision").size() + 5) +
                                             "DizPreviewDecision" + code);
        std::istringstream in(readText(out / "preview.jsonl"));
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            Json l(json_tokener_parse(line.c_str()));
            ASSERT_NE(get(l.get(), "tree"), nullptr) << code;
            EXPECT_EQ(str(get(l.get(), "tree"), "project"), code);
        }
        EXPECT_EQ(lines, 8) << code;

        // Every hint the hooks took is released once.
        std::map<long long, int> applied, released;
        json_object* hints = get(preview, "hints");
        for (size_t i = 0; i < json_object_array_length(hints); ++i) {
            json_object* h = at(hints, i);
            const long long handle = json_object_get_int64(get(h, "handle"));
            if (str(h, "op") == "apply" && handle >= 0) ++applied[handle];
            if (str(h, "op") == "release") ++released[handle];
        }
        EXPECT_EQ(unbalanced(applied, released), "") << code;
        std::map<long long, int> acquired, ended;
        json_object* qmv = get(preview, "qmv");
        for (size_t i = 0; i < json_object_array_length(qmv); ++i) {
            const std::string line = json_object_get_string(at(qmv, i));
            const size_t arrow = line.find("-> ");
            if (line.rfind("acquire", 0) == 0 && arrow != std::string::npos) {
                const long long h = std::stoll(line.substr(arrow + 3));
                if (h >= 1) ++acquired[h];
            } else if (line.rfind("release ", 0) == 0) {
                ++ended[std::stoll(line.substr(8))];
            }
        }
        EXPECT_EQ(unbalanced(acquired, ended), "") << code;
        EXPECT_EQ(json_object_array_length(get(preview, "after_process")), 2u) << code;
        // 51609 keeps the base's remapping.
        if (std::string(code) == "51609") continue;

        // The first capture's remapping: role 0's frames 7 and 10 (PSL) and 9 (ZSL), the second
        // frame 7 skipped; the sensor mode 3 of camera 0 makes the feature type 2-DOL's.
        json_object* first = at(get(preview, "capture_hooks"), 0);
        json_object* hooks = get(first, "hooks");
        json_object* remap = nullptr;
        for (size_t i = 0; i < json_object_array_length(hooks); ++i)
            if (str(at(hooks, i), "hook") == "remapInputImages") remap = at(hooks, i);
        ASSERT_NE(remap, nullptr) << code;
        json_object* holder = get(remap, "holder");
        EXPECT_EQ(str(holder, "input_ev_list:"), "[-6, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]")
            << code;
        EXPECT_EQ(str(holder, "is_remap_input_evlist"), "1") << code;
        // 51327 corrects hybrid-raw captures only.
        EXPECT_EQ(str(holder, "capture_feature_type"), std::string(code) == "51327" ? "0" : "50") << code;
        EXPECT_NE(str(first, "capture_request"), "") << code;
    }
}

}  // namespace
