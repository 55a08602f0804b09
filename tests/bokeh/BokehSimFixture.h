// quorvel-sim runs of bokeh captures: a device root of the test's own (every built library, the
// calibration file, optionally the bokeh libraries of a stand-in variant and the AI-colour
// bitmaps), a scenario of stereo frames driven through a wrapper row, and readers of its report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BokehFixtures.h"
#include "sim_harness.h"

namespace bokehtest {

namespace fs = std::filesystem;

constexpr const char* kSimCalib = "mnt/vendor/persist/camera/dual_calibration/stereoParams.bin";
constexpr const char* kSimRearLib = "libarcsoft_dualcam_bokeh_api";
constexpr const char* kSimFrontLib = "libarcsoft_dualcam_bokeh_frt_api";

// What a scenario adds to the frames and request parameters.
struct SimShot {
    std::string algo = "bokeh";             // the wrapper row
    std::string bokeh = "\"preview_state\": 1";  // fields of the "bokeh" section
    std::string calls;                      // the wrapper's call list ("" for the default four)
    std::string metadata;                   // more metadata entries, each with a leading comma
    std::string top;                        // more top-level fields, each with a trailing comma
    std::string wrapper;                    // more wrapper fields, each with a leading comma
};

class BokehSimFixture : public simtest::Sim {
protected:
    static constexpr int kW = 320, kH = 240;

    // variant: the stand-in variant both bokeh libraries come from (null: the built ones).
    fs::path stageRoot(const char* variant = nullptr, bool tables = false) {
        const fs::path root = linkedDeviceRoot();
        fs::create_directories((root / kSimCalib).parent_path());
        simtest::writeText(root / kSimCalib, packet());
        fs::create_directories(root / "standin");
        if (variant != nullptr) {
            for (const char* lib : {kSimRearLib, kSimFrontLib}) {
                const std::string file = std::string(lib) + ".so";
                fs::remove(root / "odm/lib64" / file);
                fs::create_symlink(fs::path(QUORVEL_BINARY_DIR) / "standin-variants" / variant / "odm/lib64" / file,
                                   root / "odm/lib64" / file);
            }
        }
        if (tables) {
            fs::create_directories(root / "odm/etc/camera/aicolor");
            simtest::writeText(root / "odm/etc/camera/aicolor/duallut_portrait.bmp", bitmap(1));
            simtest::writeText(root / "odm/etc/camera/aicolor/duallut_background.bmp", bitmap(100));
        }
        return root;
    }

    static void control(const fs::path& root, const char* lib, const std::string& json) {
        simtest::writeText(root / "standin" / (std::string(lib) + ".json"), json);
    }

    // frames: (view, noise, seed) of each frame; params: extra request parameters.
    std::string scenario(const fs::path& root, const std::vector<std::string>& frames, const std::string& params,
                         int width = kW, int height = kH, const SimShot& shot = {}) {
        std::string list;
        for (size_t i = 0; i < frames.size(); ++i) {
            list += std::string(i ? ",\n" : "") +
                    "{\"generate\": {\"format\": \"NV21\", \"width\": " + std::to_string(width) + ", \"height\": " +
                    std::to_string(height) + ", \"pattern\": \"stereo\", \"subject\": [" + std::to_string(width * 5 / 16) +
                    ", " + std::to_string(height * 7 / 24) + ", " + std::to_string(width * 3 / 8) + ", " +
                    std::to_string(height * 5 / 12) + "], \"disparity\": [8, 2], " + frames[i] + "}}";
        }
        return "{\"name\": \"" + shot.algo + "\", \"device_root\": \"" + root.string() +
               "\", \"platform\": 1, \"capture_mode\": " + (shot.algo == "front_bokeh" ? "3" : "2") + ",\n" + shot.top +
               "\"params\": {\"capture_feature_type\": \"1\"" + params + "},\n"
               "\"frames\": [" + list + "],\n"
               "\"metadata\": [{\"tag\": \"android.sensor.sensitivity\", \"type\": \"int32\", \"values\": [800]},\n"
               "  {\"tag\": \"android.control.postRawSensitivityBoost\", \"type\": \"int32\", \"values\": [150]}" +
               shot.metadata + "],\n"
               "\"wrapper\": {\"algo\": \"" + shot.algo + "\", " +
               (shot.calls.empty() ? "" : "\"calls\": [" + shot.calls + "], ") +
               "\"journals\": [\"" + kSimRearLib + "\", \"" + kSimFrontLib + "\", "
               "\"libarcsoft_low_light_hdr_for_neon\", \"libarcsoft_hdr_couple_api\", \"libVDDualCameraBlurlessAPI\"]" +
               shot.wrapper + "},\n"
               "\"bokeh\": {" + shot.bokeh + "}}";
    }

    simtest::Json runScenario(const std::string& text) {
        simtest::writeText(dir_ / "bokeh.json", text);
        const auto r = run({(dir_ / "bokeh.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        return report(dir_ / "out");
    }

public:
    static double region(json_object* bokeh, const char* name, const char* key) {
        return json_object_get_double(simtest::get(simtest::get(simtest::get(bokeh, "residuals"), name), key));
    }

    // The stand-in's journal lines, one per line.
    static std::string journal(json_object* report, const char* lib = kSimRearLib) {
        json_object* lines = simtest::get(simtest::get(simtest::get(report, "wrapper"), "journals"), lib);
        std::string all;
        for (size_t i = 0; lines != nullptr && i < json_object_array_length(lines); ++i)
            all += withoutSequence(json_object_get_string(simtest::at(lines, i))) + "\n";
        return all;
    }

    // A journal line without its leading sequence number.
    static std::string withoutSequence(const std::string& line) {
        const size_t space = line.find(' ');
        return space != std::string::npos && line.find_first_not_of("0123456789") == space ? line.substr(space + 1) : line;
    }

    // The wrapper's calls as "name status" (get-info: "get_info estimate memory"), one per line.
    static std::string calls(json_object* report) {
        json_object* list = simtest::get(simtest::get(report, "wrapper"), "calls");
        std::string all;
        for (size_t i = 0; list != nullptr && i < json_object_array_length(list); ++i) {
            json_object* c = simtest::at(list, i);
            const std::string name = simtest::str(c, "call");
            all += name + " " + std::to_string(simtest::num(c, "status"));
            if (name == "get_info")
                all += " " + std::to_string(simtest::num(c, "processTimeEstimate")) + " " +
                       std::to_string(simtest::num(c, "runTimeMemSize"));
            all += "\n";
        }
        return all;
    }

protected:
    void clearRun() {
        fs::remove_all(dir_ / "root");
        fs::remove_all(dir_ / "out");
    }
};

}  // namespace bokehtest
