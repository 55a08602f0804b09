// quorvel-sim's wrapper step on the rear YUV super night record (row 42): six NV21 frames fuse
// into a new slot-0 frame with the ISO zone's tuning, the EVs and the sensor's camera mode; with
// a 1500 ms threshold the one-second timer stops a three-second engine and slot 0 takes the
// frame whose EV is nearest 0.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr const char* kLib = "libarcsoft_supernight";
constexpr int kW = 64, kH = 48, kFrames = 6;

class YuvNightSim : public Sim {
protected:
    Json runCapture(const std::string& control, const std::vector<int>& evs) {
        root_ = linkedDeviceRoot();
        fs::create_directories(root_ / "odm/etc/camera");
        fs::create_directories(root_ / "standin");
        writeText(root_ / "standin" / (std::string(kLib) + ".json"), control);
        // ISO zones: above 3200, above 600 and above 0; ISO 640 x 1.5 = 960 takes the second.
        std::string zones = "3, 3200, 10, 11, 12, 600, 30, 31, 32, 0, 40, 41, 42";
        // Pads the array behind the 13 values above (one count, then three groups of a threshold
        // and three tuning numbers) to 41 entries.
        for (int i = 0; i < 28; ++i) zones += ", 0";
        writeText(root_ / "odm/etc/camera/yn.json",
                  R"({"global": {"com.tavro.diz.yuvnight.process.canceltime": 1500}, "sensors": {"IMX_NIGHT": {
            "YUVNIGHT_SCENE_CAMERA_MODE": 5, "com.tavro.diz.params.yuvnight": [)" + zones + "]}}}");
        std::string frames, list;
        for (int i = 0; i < kFrames; ++i) {
            // Each frame gets its own seed, so that the noisy inputs can be told apart when the
            // test asks which one slot 0 holds.
            frames += std::string(i ? ", " : "") + R"({"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "textured", "noise": 4, "seed": )" +
                      std::to_string(i) + "}}";
            list += std::string(i ? ", " : "") + std::to_string(evs[size_t(i)]);
        }
        // Sensitivity 640 with a boost of 150 percent gives 960, the gain 9.6 the journal must
        // show as 6.4 times 1.5. The colon inside the key "input_ev_list:" belongs to the name,
        // and its value is the bracketed list as text, not a JSON array.
        writeText(dir_ / "s.json", R"({"device_root": ")" + root_.string() + R"(", "json_params": "/odm/etc/camera/yn.json",
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [640]},
                         {"tag": "android.control.postRawSensitivityBoost", "type": "int32", "values": [150]},
                         {"tag": "com.tavro.SensorName", "type": "byte", "values": [73, 77, 88, 95, 78, 73, 71, 72, 84, 0]}],
            "frames": [)" + frames + R"(], "params": {"input_ev_list:": "[)" + list + R"(]"},
            "steps": [], "wrapper": {"algo": "yuvnight"}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        journal_ = readText(root_ / "standin/journal" / (std::string(kLib) + ".log"));
        return report(dir_ / "out");
    }
    // Reads an input back from the run's own output directory. The fixed "0" before the index
    // holds for one-digit indexes, which covers the six frames.
    std::string input(int i) const { return readText(dir_ / "out" / ("output_0" + std::to_string(i) + ".nv21")); }
    fs::path root_;
    std::string journal_;
};

TEST_F(YuvNightSim, RearBurstFusesOrTheTimerLeavesTheFrameNearestEvZero) {
    struct Case {
        const char* name;
        std::string control;
        std::vector<int> evs;
        int nearest;  // the input slot 0 holds afterwards; -1: the fusion
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"fused", "{}", {0, -2, -4, 2, 1, -1}, -1,
         {"ARC_YUVSN_Init(5, ptr)", "yuvsn tuning 30,31,32 gain 9.6 sensor 6.4 isp 1.5",
          "yuvsn frames 6 64x48 format 0x802 state 2 gain 9.6", "yuvsn ev 2 -4", "yuvsn ev 5 -1"}},
        {"timed out", R"({"process_ms": 3000, "slices": 30})", {-2, 1, -1, 0, 2, -3}, 3,
         {"ARC_YUVSN_SetCallback(ptr, ptr, null)", "yuvsn stopped after slice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Both directories go before each case, so that a journal or result left by the first
        // cannot satisfy the second. The error_code form keeps a failed removal from throwing.
        fs::remove_all(dir_ / "root", ec);
        fs::remove_all(dir_ / "out", ec);
        const auto start = std::chrono::steady_clock::now();
        const Json r = runCapture(c.control, c.evs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        // Fatal, because the loop below reads exactly four entries.
        ASSERT_EQ(json_object_array_length(calls), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        for (const std::string& line : c.journal) EXPECT_NE(journal_.find(line), std::string::npos) << line << "\n" << journal_;
        EXPECT_EQ(occurrences(journal_, "ARC_YUVSN_Uninit("), 1u);
        const std::string result = readText(dir_ / "out/result_00.nv21");
        // 64 x 48 x 3 / 2 is 4608 bytes. The check is fatal because the size bounds the index into
        // each input further down.
        ASSERT_EQ(result.size(), size_t(kW) * kH * 3 / 2);
        if (c.nearest >= 0) {
            // A one-second tick first finds 1500 ms exceeded at two seconds, so the bound lies
            // between that stop and the engine's own end.
            EXPECT_LT(seconds, 2.5);  // stopped at the timer, not after the engine's three seconds
            EXPECT_EQ(result, input(c.nearest));
            continue;
        }
        EXPECT_NE(str(get(w, "slot0_after"), "handle"), str(get(w, "slot0_before"), "handle"));
        // Every sample the EV-weighted mean, weight 1 / (1 + |EV|).
        std::vector<std::string> in;
        double total = 0;
        for (int i = 0; i < kFrames; ++i) {
            in.push_back(input(i));
            // For the EVs 0, -2, -4, 2, 1 and -1 the weights are 1, 1/3, 1/5, 1/3, 1/2 and 1/2,
            // together about 2.867.
            total += 1.0 / (1.0 + std::fabs(double(c.evs[size_t(i)])));
        }
        // Mismatches are counted and checked once, so a bad fusion gives one failure instead of
        // thousands.
        size_t wrong = 0;
        for (size_t p = 0; p < result.size(); ++p) {
            double sum = 0;
            // The cast to uint8_t comes first because char may be signed: a sample of 200 would
            // otherwise enter the sum as -56.
            for (int i = 0; i < kFrames; ++i) sum += uint8_t(in[size_t(i)][p]) / (1.0 + std::fabs(double(c.evs[size_t(i)])));
            wrong += uint8_t(result[p]) != uint8_t(std::lround(sum / total));
        }
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
