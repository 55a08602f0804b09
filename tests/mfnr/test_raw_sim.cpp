// quorvel-sim handing RAW10 bursts to the MFNR hand-off and to the raw unpack as the host does:
// the merge writes frame 0, the unpack leaves RAW16 frames behind.
#include <gtest/gtest.h>

#include <string>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
using simtest::str;

class RawSim : public simtest::Sim {
protected:
    simtest::Json runWrapper(const std::string& name, int algo, const std::string& calls, int frames,
                             const std::string& more = "") {
        std::string list;
        for (int i = 0; i < frames; ++i)
            list += std::string(i ? ", " : "") +
                    "{\"generate\": {\"format\": \"RAW10\", \"width\": 32, \"height\": 8, \"pattern\": \"noise\", "
                    "\"ev\": " + std::to_string(0.25 * i) + "}}";
        // The host names the burst's packing in "image_format" (37: RAW10).
        simtest::writeText(dir_ / (name + ".json"), "{\"frames\": [" + list + "], \"params\": {\"image_format\": \"37\"}, \"steps\": [], \"wrapper\": {\"algo\": " +
                                                       std::to_string(algo) + ", \"calls\": " + calls + more + "}}");
        const auto r = run({(dir_ / (name + ".json")).string(), "--out", (dir_ / name).string()});
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        return report(dir_ / name);
    }
};

TEST_F(RawSim, Raw10BurstThroughMergeAndUnpack) {
    simtest::Json merge = runWrapper("mfnr", 74, "[\"register\", \"process\", \"unregister\"]", 5);
    json_object* w = get(merge.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 1), "status"), 0);
    EXPECT_EQ(num(get(w, "slot0_before"), "format"), 37);
    EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));

    simtest::Json unpack = runWrapper("unpack", 83, "[\"process\"]", 2);
    w = get(unpack.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 0), "status"), 0);
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 32);  // RAW16 now
}

// Frames the host delivered early: the one the pre-send step unpacked takes its slot over, one
// naming a slot outside the request stays the host's.
TEST_F(RawSim, PreSentFramesTakeTheirSlotsOver) {
    simtest::Json unpack = runWrapper("presend", 83, "[\"process\"]", 3,
                                      ", \"pre_sent\": [{\"frame\": 1, \"slot\": 1}, {\"frame\": 2, \"slot\": 30}], "
                                      "\"process_params\": {\"is_preUnpacked\": \"[0, 1, 0]\"}");
    json_object* w = get(unpack.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 0), "status"), 0);
    json_object* entries = get(w, "pre_sent");
    ASSERT_EQ(json_object_array_length(entries), 2u);
    EXPECT_TRUE(json_object_get_boolean(get(simtest::at(entries, 0), "taken")));
    EXPECT_FALSE(json_object_get_boolean(get(simtest::at(entries, 1), "taken")));
    EXPECT_EQ(num(simtest::at(entries, 1), "slot"), 30);
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 32);  // slot 0 unpacked by the host
}

TEST_F(RawSim, Raw10WidthMustHoldWholeGroups) {
    simtest::writeText(dir_ / "bad.json",
                       "{\"frames\": [{\"generate\": {\"format\": \"RAW10\", \"width\": 30, \"height\": 8}}], \"steps\": []}");
    const auto r = run({(dir_ / "bad.json").string(), "--out", (dir_ / "bad").string()});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("frames[0].generate.width"), std::string::npos) << r.err;
}

}  // namespace
