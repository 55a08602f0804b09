// quorvel-sim driving the YUV super resolution record as the host does: five NV21 frames merge
// into frame 0 (the stand-in's rounded mean over the whole frame) and the request keeps one frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
using simtest::str;

class YuvsrSim : public simtest::Sim {};

// Frame i's slot samples: accelerometer [i + 1, i + 2, i + 3] / 4, magnetometer their negatives
// minus 8 (quarters are exact in the block's floats).
float accelerometer(int i, int axis) { return float(i + 1 + axis) / 4; }
float magnetometer(int i, int axis) { return -accelerometer(i, axis) - 8; }

TEST_F(YuvsrSim, FiveFramesMergeIntoFrameZero) {
    std::string frames;
    for (int i = 0; i < 5; ++i) {
        std::string acc, mag;
        for (int a = 0; a < 3; ++a) {
            acc += std::string(a ? ", " : "") + std::to_string(accelerometer(i, a));
            mag += std::string(a ? ", " : "") + std::to_string(magnetometer(i, a));
        }
        frames += std::string(i ? ", " : "") + "{\"generate\": {\"format\": \"NV21\", \"width\": 64, \"height\": 48, "
                  "\"pattern\": \"noise\", \"ev\": " + std::to_string(0.25 * (i - 2)) + "}, \"accelerometer\": [" + acc +
                  "], \"magnetometer\": [" + mag + "]}";
    }
    simtest::writeText(dir_ / "yuvsr.json", "{\"frames\": [" + frames + "], \"steps\": [], "
                                            "\"wrapper\": {\"algo\": 13, \"journals\": [\"libsdk_sr\"], "
                                            "\"calls\": [\"register\", \"process\", \"get_info\", \"unregister\"]}}");
    const auto r = run({(dir_ / "yuvsr.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    simtest::Json report = this->report(dir_ / "out");
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 0), "status"), 0);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 1), "status"), 0);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 2), "runTimeMemSize"), 400);
    EXPECT_EQ(num(w, "frame_num"), 1);
    EXPECT_NE(str(get(w, "slot0_after"), "fnv1a"), str(get(w, "slot0_before"), "fnv1a"));
    std::string in[5];
    for (int i = 0; i < 5; ++i) in[i] = simtest::readText(dir_ / "out" / ("output_0" + std::to_string(i) + ".nv21"));
    const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
    ASSERT_EQ(out.size(), in[0].size());
    size_t wrong = 0;
    for (size_t p = 0; p < out.size(); ++p) {
        unsigned sum = 0;
        for (const std::string& f : in) sum += static_cast<uint8_t>(f[p]);
        wrong += static_cast<uint8_t>(out[p]) != (sum + 2) / 5;
    }
    EXPECT_EQ(wrong, 0u);
    // The samples the host put in the slots, in the library's IMU block (words, accelerometer,
    // gyroscope, magnetometer samples of 11 frames).
    const std::string journal = simtest::wrapperJournal(w, "libsdk_sr");
    const std::string head = "record block 440 ";
    const size_t at = journal.rfind(head);
    ASSERT_NE(at, std::string::npos) << journal;
    std::vector<uint8_t> block;
    for (size_t p = at + head.size(); p + 1 < journal.size() && journal[p] != '\n'; p += 2)
        block.push_back(uint8_t(std::stoi(journal.substr(p, 2), nullptr, 16)));
    ASSERT_EQ(block.size(), 440u);
    float samples[3][11][3];
    std::memcpy(samples, block.data() + 44, sizeof(samples));
    for (int i = 0; i < 11; ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(samples[0][i][a], i < 5 ? accelerometer(i, a) : 0.0f) << i << " " << a;
            EXPECT_EQ(samples[2][i][a], i < 5 ? magnetometer(i, a) : 0.0f) << i << " " << a;
        }
}

}  // namespace
