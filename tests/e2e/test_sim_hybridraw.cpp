// quorvel-sim's wrapper step on hybrid raw's record (algorithm 69): register, get-info, the
// model-switch check and unregister of the second version on the stand-in library, with a
// device root of the test's own.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

using HybridRawSim = Sim;

TEST_F(HybridRawSim, WrapperRecordRegistersTheSecondVersionAndReportsItsEstimates) {
    const fs::path root = linkedDeviceRoot();
    writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.hybridraw.support.version": [2],
        "com.tavro.hybrid.raw.param": [900, 1200, 8]}})");
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
        "capture_mode": 33, "params": {"total_memory": "10000000001"},
        "frames": [{"generate": {"format": "RAW16", "width": 64, "height": 48}}], "steps": [],
        "wrapper": {"algo": 69, "calls": ["register", "get_info", "check_switch_model", "unregister"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* calls = get(get(rep.get(), "wrapper"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(str(at(calls, 2), "call"), "check_switch_model");
    EXPECT_EQ(num(at(calls, 1), "processTimeEstimate"), 1200);
    // Initialised at register (more than 10^10 bytes), with the professional type of mode 33.
    const std::string journal = readText(root / "standin/journal/libTZAlgoCamHybridRaw.log");
    EXPECT_NE(journal.find("init type=2"), std::string::npos) << journal;
}

}  // namespace
