// quorvel-sim driving the super photo record as the host does, on the staged stand-in (version
// 3.1.0, so the engine interface): four NV21 frames merge into frame 0 (the stand-in's rounded
// luma mean over the whole frame) in an NV12 buffer.
#include <gtest/gtest.h>

#include <string>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
using simtest::str;

class SuperphotoSim : public simtest::Sim {};

TEST_F(SuperphotoSim, EngineInterfaceMergesTheBurstIntoFrameZero) {
    std::string frames;
    for (int i = 0; i < 4; ++i)
        frames += std::string(i ? ", " : "") + "{\"generate\": {\"format\": \"NV21\", \"width\": 64, \"height\": 48, "
                  "\"pattern\": \"noise\", \"ev\": " + std::to_string(0.25 * (i - 2)) + "}}";
    simtest::writeText(dir_ / "superphoto.json", "{\"frames\": [" + frames + "], \"steps\": [], "
                                                 "\"wrapper\": {\"algo\": 12, \"calls\": [\"register\", \"process\", "
                                                 "\"get_info\", \"unregister\"], \"journals\": [\"libVDSuperPhotoAPI\"]}}");
    const auto r = run({(dir_ / "superphoto.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    simtest::Json report = this->report(dir_ / "out");
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(num(simtest::at(get(w, "calls"), c), "status"), 0) << c;
    EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 35);  // NV21 on platform 1: an NV12 result
    std::string in[4];
    for (int i = 0; i < 4; ++i) in[i] = simtest::readText(dir_ / "out" / ("output_0" + std::to_string(i) + ".nv21"));
    const std::string out = simtest::readText(dir_ / "out" / "result_00.nv12");
    ASSERT_EQ(out.size(), in[0].size());
    size_t wrong = 0;
    for (size_t p = 0; p < 64 * 48; ++p) {
        unsigned sum = 0;
        for (const std::string& f : in) sum += static_cast<uint8_t>(f[p]);
        wrong += static_cast<uint8_t>(out[p]) != (sum + 2) / 4;
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
