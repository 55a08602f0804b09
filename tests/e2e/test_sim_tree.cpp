// The preview road through the decision-tree decision on the realistic configuration: the
// changes of each frame's result, parameters and chosen levels against the reviewed record.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sim_harness.h"

namespace {

using namespace simtest;

TEST_F(Sim, PreviewTreeMatchesTheReviewedRecord) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/preview_tree/tree_120.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    std::vector<Json> lines;
    std::istringstream in(readText(out / "preview.jsonl"));
    for (std::string line; std::getline(in, line);) lines.emplace_back(json_tokener_parse(line.c_str()));
    ASSERT_EQ(lines.size(), 40u);
    // A null object prints as "null" in json-c, so a missing key still gives text that can be
    // compared.
    auto text = [](json_object* o) { return std::string(json_object_to_json_string_ext(o, JSON_C_TO_STRING_PLAIN)); };
    std::map<std::string, std::string> last;
    std::string record;
    for (size_t f = 0; f < lines.size(); ++f) {
        ASSERT_NE(get(lines[f].get(), "tree"), nullptr) << f;
        std::map<std::string, std::string> now;
        for (const char* k : {"rc", "result", "resultVector", "tree"}) now[k] = text(get(lines[f].get(), k));
        std::string changes;
        // last starts empty, so frame 0 records all four values; later frames add only what
        // differs from the frame before. The map iterates in key order, so the record does not
        // depend on the order of the list above.
        for (const auto& [k, v] : now)
            if (last[k] != v) changes += "  " + k + " " + v + "\n";
        // A frame without changes leaves no heading, so a gap in the frame numbers means the
        // values held.
        if (!changes.empty()) record += "frame " + std::to_string(f) + "\n" + changes;
        last = now;
    }
    const std::string golden = kFixtures + "/preview_tree/tree_120.golden";
    // With the variable set, the golden is rewritten before it is read, so the comparison then
    // passes with whatever this run produced.
    if (std::getenv("QUORVEL_UPDATE_GOLDEN") != nullptr) writeText(golden, record);
    EXPECT_EQ(record, readText(golden));
}

}  // namespace
