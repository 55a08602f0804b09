// quorvel-sim driving the RAW super resolution record as the host does: six RAW16 frames merge
// into frame 0 (the stand-in's rounded mean); a burst of five is refused with frame 0 untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
using simtest::str;

constexpr int kW = 64, kH = 48;

std::vector<uint16_t> samples(const std::string& bytes) {
    std::vector<uint16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

class RawSrSim : public simtest::Sim {};

TEST_F(RawSrSim, BurstMergesIntoFrameZero) {
    struct Case {
        const char* name;
        int frames;
        int status;
    };
    for (const Case c : {Case{"six", 6, 0}, Case{"five", 5, -1}}) {
        SCOPED_TRACE(c.name);
        std::string frames;
        for (int i = 0; i < c.frames; ++i)
            frames += std::string(i ? ", " : "") + "{\"generate\": {\"format\": \"RAW16\", \"width\": 64, \"height\": 48, "
                      "\"pattern\": \"noise\", \"ev\": " + std::to_string(0.25 * (i - 2)) + "}}";
        const std::string file = std::string(c.name) + ".json";
        simtest::writeText(dir_ / file, "{\"frames\": [" + frames + "], \"steps\": [], "
                                        "\"wrapper\": {\"algo\": 40, \"calls\": [\"register\", \"process\", \"unregister\"]}}");
        const auto r = run({(dir_ / file).string(), "--out", (dir_ / c.name).string()});
        ASSERT_TRUE(r.exited && r.code == 0) << r.err;
        simtest::Json report = this->report(dir_ / c.name);
        json_object* w = get(report.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(num(simtest::at(get(w, "calls"), 1), "status"), c.status);
        const std::string before = str(get(w, "slot0_before"), "fnv1a"), after = str(get(w, "slot0_after"), "fnv1a");
        if (c.status != 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        std::vector<std::vector<uint16_t>> in;
        for (int i = 0; i < c.frames; ++i)
            in.push_back(samples(simtest::readText(dir_ / c.name / ("output_0" + std::to_string(i) + ".raw16"))));
        const std::vector<uint16_t> out = samples(simtest::readText(dir_ / c.name / "result_00.raw16"));
        ASSERT_EQ(out.size(), size_t(kW) * kH);
        size_t wrong = 0;
        for (size_t p = 0; p < out.size(); ++p) {
            unsigned sum = 0;
            for (const auto& f : in) sum += f[p];
            wrong += out[p] != (sum + unsigned(c.frames) / 2) / unsigned(c.frames);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_NE(after, before);
    }
}

}  // namespace
