// quorvel-sim driving record 60 as the host does on a capture with two drawn faces: the HAL face
// block, the ISO table row for ISO 850.7, the settings in order and a repair only inside the faces;
// the same through the three pipeline units.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
namespace fs = std::filesystem;

// The capture of two drawn faces, driven by `drive` (the wrapper record's calls or the units'
// stages); the settings the library received in order, its run line and the luma samples changed
// inside and outside the faces.
class PortraitRepairSim : public simtest::Sim {
protected:
    struct Result {
        std::vector<std::string> settings;
        std::string run;
        int inside = 0, outside = 0;
    };
    Result repair(const std::string& drive, simtest::Json* report) {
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
 )" + drive + "}");
        Result out;
        const auto r = run({(dir_ / "pr.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        *report = this->report(dir_ / "out");
        std::istringstream journal(simtest::readText(fs::path(root) / "standin/journal/libportrait_repair_ocl.log"));
        for (std::string l; std::getline(journal, l);) {
            l = l.substr(l.find(' ') + 1);
            if (l.rfind("setting ", 0) == 0) out.settings.push_back(l.substr(8));
            if (l.find(" image ") != std::string::npos) out.run = l;
        }
        const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
        const std::string res = simtest::readText(dir_ / "out" / "result_00.nv21");
        EXPECT_EQ(in.size(), res.size());
        if (in.size() != res.size() || in.empty()) return out;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                if (in[size_t(y) * 64 + x] == res[size_t(y) * 64 + x]) continue;
                const bool face = (x >= 6 && x <= 26 && y >= 6 && y <= 26) || (x >= 34 && x <= 58 && y >= 18 && y <= 42);
                ++(face ? out.inside : out.outside);
            }
        EXPECT_EQ(in.substr(64 * 48), res.substr(64 * 48));  // chroma untouched
        return out;
    }
};

const std::vector<std::string> kSettings = {"1 3.5", "4 0.9", "5 0.6", "2 0.2", "6 0.1", "3 0.5", "7 0", "9 0",
                                            "0 800", "10 1", "11 1", "12 1", "13 0.5", "14 0.65"};

TEST_F(PortraitRepairSim, RepairsOnlyTheTwoFacesWithTheIsoRow) {
    simtest::Json report;
    const Result r = repair(R"("wrapper": {"algo": 60, "calls": ["register", "process", "get_info", "unregister"]})",
                            &report);
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 2), "runTimeMemSize"), 500);
    EXPECT_EQ(r.settings, kSettings);
    EXPECT_NE(r.run.find("faces 2 orientation 0 iso 850.7"), std::string::npos) << r.run;
    EXPECT_GT(r.inside, 20);
    EXPECT_EQ(r.outside, 0);
}

// The three units of sub-algorithm 1056 as pipeline stages: the same settings, run and image.
TEST_F(PortraitRepairSim, UnitsAsPipelineStagesRepairTheSameWay) {
    simtest::Json report;
    const Result r = repair(R"("stages": [{"name": "A", "steps": [{"sub": 1056, "func": "init"}]},
   {"name": "B", "steps": [{"sub": 1056, "func": "process"}], "dependencies": ["A"]},
   {"name": "C", "steps": [{"sub": 1056, "func": "uninit"}], "dependencies": ["B"]}])",
                            &report);
    json_object* pipe = get(report.get(), "pipeline");
    ASSERT_NE(pipe, nullptr);
    json_object* stages = get(pipe, "stages");
    ASSERT_EQ(json_object_array_length(stages), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(num(simtest::at(stages, i), "status"), 0) << i;
    EXPECT_EQ(r.settings, kSettings);
    EXPECT_NE(r.run.find("faces 2 orientation 0 iso 850.7"), std::string::npos) << r.run;
    EXPECT_GT(r.inside, 20);
    EXPECT_EQ(r.outside, 0);
}

}  // namespace
