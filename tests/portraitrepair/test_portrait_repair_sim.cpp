// quorvel-sim driving record 60 as the host does on a capture with two drawn faces: the HAL face
// block, the ISO table row for ISO 850.7, the settings in order and a repair only inside the faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;

class PortraitRepairSim : public simtest::Sim {};

TEST_F(PortraitRepairSim, RepairsOnlyTheTwoFacesWithTheIsoRow) {
    // Rows from ISO 6400 down; alpha = 0.1 x row index.
    std::string rows;
    const int isos[10] = {6400, 3200, 1600, 800, 400, 200, 100, 50, 0, 0};
    for (int r = 0; r < 10; ++r)
        rows += std::string(r ? ", " : "") + std::to_string(isos[r]) + ".0, " + std::to_string(r) +
                ".5, 0.2, 0.5, 0.9, 0.6, 0.1, 0.0, 0.0, 500.0, 1.0, 1.0, 1.0, 0.5, 0.65";
    simtest::writeText(dir_ / "params.json", "{\"sensors\": {\"IMX_PR\": {\"diz.params.portrait.repair.byiso\": [" +
                                                 rows + "]}}}");
    const std::string root = linkedDeviceRoot().string();
    simtest::writeText(dir_ / "pr.json", "{\"device_root\": \"" + root + "\", " + R"("json_params": "params.json", "capture_mode": 1,
 "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "faces",
                          "faces": [[8, 8, 24, 24], [36, 20, 56, 40]]}}],
 "steps": [],
 "metadata": [{"tag": "com.tavro.rawhdr.sensor.gain", "type": "float", "values": [8.507]},
              {"tag": "com.tavro.rawhdr.isp.digital.gain", "type": "float", "values": [1.0]}],
 "hybrid_raw": {"sensor_name": "IMX_PR",
                "every_frame": {"face_roi": {"tag": "capture", "faces": [[6, 6, 20, 20], [34, 18, 24, 24]]}}},
 "wrapper": {"algo": 60, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["libportrait_repair_ocl"]}})");
    const auto r = run({(dir_ / "pr.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    simtest::Json report = this->report(dir_ / "out");
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 2), "runTimeMemSize"), 500);
    std::vector<std::string> settings;
    std::string run;
    json_object* lines = get(get(w, "journals"), "libportrait_repair_ocl");
    for (size_t i = 0; i < json_object_array_length(lines); ++i) {
        std::string l = json_object_get_string(simtest::at(lines, i));
        l = l.substr(l.find(' ') + 1);
        if (l.rfind("setting ", 0) == 0) settings.push_back(l.substr(8));
        if (l.find(" image ") != std::string::npos) run = l;
    }
    EXPECT_EQ(settings, std::vector<std::string>({"1 3.5", "4 0.9", "5 0.6", "2 0.2", "6 0.1", "3 0.5", "7 0", "9 0",
                                                  "0 800", "10 1", "11 1", "12 1", "13 0.5", "14 0.65"}));
    EXPECT_NE(run.find("faces 2 orientation 0 iso 850.7"), std::string::npos) << run;
    const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
    const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
    ASSERT_EQ(in.size(), out.size());
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            if (in[size_t(y) * 64 + x] == out[size_t(y) * 64 + x]) continue;
            const bool face = (x >= 6 && x <= 26 && y >= 6 && y <= 26) || (x >= 34 && x <= 58 && y >= 18 && y <= 42);
            ++(face ? inside : outside);
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(in.substr(64 * 48), out.substr(64 * 48));  // chroma untouched
}

}  // namespace
