// quorvel-sim runs of bokeh captures in debug modes: the section's named switches, a scripted
// host clock that fixes the stamps and generation 1's dump id in the "bokehdump/" names, and a
// dump folder staged from an earlier run that a replay mode loads.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

using bokehtest::SimShot;
using BokehSimDebug = bokehtest::BokehSimFixture;

const std::vector<std::string> kDebugPair = {"\"view\": \"master\"", "\"view\": \"slave\""};

// The report's dump names in order, generation 0's leading "IMG<date and time>" as "IMG".
std::string dumpNames(json_object* bokeh) {
    json_object* dumps = simtest::get(bokeh, "dumps");
    std::string out;
    for (size_t i = 0; dumps != nullptr && i < json_object_array_length(dumps); ++i)
        out += (out.empty() ? "" : ", ") +
               std::regex_replace(simtest::str(simtest::at(dumps, i), "name"), std::regex("^IMG[0-9]+"), "IMG");
    return out;
}

SimShot debugShot(int generation, const std::string& debug, const std::string& more = "") {
    SimShot shot;
    shot.bokeh = "\"generation\": " + std::to_string(generation) +
                 ", \"preview_state\": 1, \"dump\": true, \"debug_properties\": true, \"debug\": {" + debug +
                 "}, \"clock\": {\"start_ms\": 81234567}" + more;
    return shot;
}

// Mode 8 through the simulator: every file of the capture, stamped with the scripted clock; in
// generation 1 every name begins with its whole seconds modulo 10000.
TEST_F(BokehSimDebug, ModeEightListingUnderTheScriptedClock) {
    struct Case {
        int generation;
        const char* variant;
        std::string listing;
        int64_t paramBytes;  // the record and the 3946-byte calibration
    };
    const std::vector<Case> cases = {
        {0, nullptr,
         "IMG_320x240_depth.yuv, IMG_320x240_idx0_master.yuv, IMG_320x240_idx0_ts_81234567_bokeh.yuv, "
         "IMG_320x240_idx1_slave.yuv, IMG_id_size_900x1200header0stride900_81234567_type_depthmap.gray, "
         "IMG_idx_w0_t1_params.bin, IMG_idx_w0_t1_params.txt",
         264954},
        {1, "bokeh-v1",
         "1234_id_size_160x120header0stride160_81234567_type_depthmap, 1234group_320x240_depth.yuv, "
         "1234group_320x240_idx0_master.yuv, 1234group_320x240_idx0_ts_81234567_bokeh.yuv, "
         "1234group_320x240_idx1_slave.yuv, 1234group_idx_w0_t1_params.bin, 1234group_idx_w0_t1_params.txt",
         4770},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        clearRun();
        const fs::path root = stageRoot(c.variant);
        simtest::Json report = runScenario(
            scenario(root, kDebugPair, "", kW, kH, debugShot(c.generation, "\"mode\": 8, \"draw_af\": 0, \"draw_face\": 0")));
        json_object* bokeh = simtest::get(report.get(), "bokeh");
        EXPECT_EQ(dumpNames(bokeh), c.listing);
        json_object* dumps = simtest::get(bokeh, "dumps");
        for (size_t i = 0; dumps != nullptr && i < json_object_array_length(dumps); ++i) {
            const std::string name = simtest::str(simtest::at(dumps, i), "name");
            if (name.size() > 10 && name.compare(name.size() - 10, 10, "params.bin") == 0)
                EXPECT_EQ(simtest::num(simtest::at(dumps, i), "bytes"), c.paramBytes);
        }
    }
}

// A capture dumped in mode 1, then a capture of another scene on a fresh device root whose dump
// folder holds those files: mode 3 loads them, and the output is the dumped capture's.
TEST_F(BokehSimDebug, ReplayOfAStagedDumpFolder) {
    const fs::path root = stageRoot();
    simtest::Json dumped = runScenario(scenario(root, kDebugPair, "", kW, kH, debugShot(0, "\"mode\": 1")));
    const std::string want = simtest::str(simtest::get(dumped.get(), "bokeh"), "output_fnv1a");
    ASSERT_FALSE(want.empty());
    const fs::path kept = dir_ / "dumped";
    fs::create_directories(kept);
    fs::copy(root / "data/vendor/camera_dump/bokehdump", kept);
    struct Case {
        const char* mode;
        bool staged;
        bool same;
    };
    for (const Case& c : {Case{"3", true, true}, Case{"0", true, false}, Case{"3", false, false}}) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.staged ? ", staged" : ", empty folder"));
        clearRun();
        const fs::path again = stageRoot();
        const std::vector<std::string> other = {"\"view\": \"master\", \"texture\": 7", "\"view\": \"slave\", \"texture\": 7"};
        simtest::Json replayed = runScenario(scenario(
            again, other, "", kW, kH,
            debugShot(0, std::string("\"mode\": ") + c.mode,
                      c.staged ? ", \"dump_folder\": \"" + kept.string() + "\"" : std::string())));
        EXPECT_EQ(simtest::str(simtest::get(replayed.get(), "bokeh"), "output_fnv1a") == want, c.same);
    }
}

// Mode 6 over a dump folder staged file by file: two complete denoise bursts, each replayed
// through the denoise library once.
TEST_F(BokehSimDebug, DenoiseReplayOfStagedBursts) {
    const fs::path root = stageRoot();
    simtest::writeText(dir_ / "frame.yuv", std::string(16, 'x'));
    std::string files;
    for (int group : {1, 2})
        for (int k = 0; k < 4; ++k)
            files += std::string(files.empty() ? "" : ", ") + "{\"file\": \"" + (dir_ / "frame.yuv").string() +
                     "\", \"name\": \"" + std::to_string(group) + "_320x240_other_before_denoise_id" +
                     std::to_string(k) + ".yuv\"}";
    const std::vector<std::string> burst(8, "\"view\": \"master\"");
    simtest::Json report = runScenario(scenario(root, burst, ", \"capture_feature_type\": \"9\"", kW, kH,
                                                debugShot(0, "\"mode\": 6", ", \"dump_folder\": [" + files + "]")));
    const std::string j = journal(report.get(), "libVDDualCameraBlurlessAPI");
    size_t runs = 0;
    for (size_t at = j.find("VDDualCameraBlurless_Process("); at != std::string::npos;
         at = j.find("VDDualCameraBlurless_Process(", at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u) << j;
}

}  // namespace
