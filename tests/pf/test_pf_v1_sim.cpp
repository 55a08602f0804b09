// quorvel-sim driving row 27 (automatic correction through the glue) on a device whose PerfectColor
// library lacks the algorithm API, so that generation 1 runs on the optimised engine: AI scene 20
// takes its table row and the capture is corrected; without the engine the register fails and the
// capture is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

// The test builds a device folder, writes a scenario file into it, runs the program on it and
// judges the outcome from the JSON report and from the input and result pictures. The folder and
// the helpers that run the program and read its report come from simtest::Sim; nothing is added
// here.
class PfV1Sim : public simtest::Sim {};

TEST_F(PfV1Sim, GlueRunsTheOptimisedEngineWhenPerfectColorHasNoApi) {
    struct Case {
        bool engine;
        int registerStatus;
        const char* line;  // in the engine's journal, "" for none
    };
    // The expected line stops before the vibrancy number, so the test does not depend on what the
    // generated picture yields for it.
    const Case cases[] = {
        {true, 0, "params max 100 black 0 contrast 0 mode 0 sharpen 0.1 denoise 0 vibrancy "},
        {false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        // Each case gets its own root, because creating a symlink fails where one already exists.
        const fs::path root = dir_ / (c.engine ? "with" : "without");
        fs::create_directories(root / "odm/lib64");
        // The library folder is mirrored by symlinks with two exceptions: the optimised engine is
        // skipped in the second case, and PerfectColor is taken from the variant folder in both.
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64")) {
            const std::string name = e.path().filename().string();
            if (!c.engine && name == "libPerfectlyClearCruxOpt.so") continue;
            const fs::path src = name == "libPerfectColor.so" ? fs::path(QUORVEL_BINARY_DIR) / "standin-variants" /
                                                                     "perfectcolor-notable/odm/lib64" / name
                                                               : e.path();
            fs::create_symlink(src, root / "odm/lib64" / name);
        }
        const fs::path scenario = root / "s.json", out = root / "out";
        simtest::writeText(scenario, "{\"device_root\": \"" + root.string() + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "gradient", "ev": -2}}],
 "steps": [], "metadata": [{"tag": "com.tavro.pf.colortemperature", "type": "int32", "values": [5000]}],
 "hybrid_raw": {"scene": {"out_scene": 20}},
 "wrapper": {"algo": 27, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["libPerfectlyClearCruxOpt"]}})");
        const auto r = run({scenario.string(), "--out", out.string()});
        // The program has to exit with 0 in both cases; a failed register shows only in the status
        // of the first call, read below.
        ASSERT_TRUE(r.exited && r.code == 0) << r.err;
        simtest::Json report = this->report(out);
        json_object* w = simtest::get(report.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), 0), "status"), c.registerStatus);
        const std::string journal = simtest::wrapperJournal(w, "libPerfectlyClearCruxOpt");
        const std::string in = simtest::readText(out / "output_00.nv21");
        const std::string result = simtest::readText(out / "result_00.nv21");
        ASSERT_EQ(in.size(), result.size());
        // Scene 20 must give colour 80 and scene 0, as in the table row. Without the engine the
        // result must equal the input byte for byte.
        if (*c.line != '\0') {
            EXPECT_NE(journal.find(c.line), std::string::npos) << journal;
            EXPECT_NE(journal.find("colour 80"), std::string::npos) << journal;
            EXPECT_NE(journal.find("scene 0 lce 0 highlight 0 shadow 0"), std::string::npos) << journal;
            EXPECT_NE(in, result);
        } else {
            EXPECT_EQ(journal.find("correct "), std::string::npos) << journal;
            EXPECT_EQ(in, result);
        }
    }
}

}  // namespace
