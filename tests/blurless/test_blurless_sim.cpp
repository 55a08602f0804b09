// quorvel-sim runs of a blurless burst in every version, each chosen by the dispatcher from the
// version text of the stand-in build on the run's device root: five 4000x3000 frames, the third
// blurred; the result is the stand-in's rule, nearer the clean scene than any input, and keeps
// the scene's detail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include "BlurlessTestSupport.h"
#include "sim_harness.h"

using namespace blurlesstest;
namespace fs = std::filesystem;

namespace {

// The size of every frame in the burst, 12,000,000 luma samples. scenario() writes the same 4000
// and 3000 as plain text, so both places must change together.
constexpr int kW = 4000, kH = 3000;

Pixels readRaw(const fs::path& path, bool wide) { return rawPixels(simtest::readText(path), kW, kH, wide); }

struct Case {
    int version;
    const char* format;
    int strength;  // -1: not written
};

class BlurlessSim : public simtest::Sim, public ::testing::WithParamInterface<Case> {
protected:
    // A device root with the version's build reporting its text.
    fs::path stageRoot(int version) {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "standin");
        const Build b = buildOf(version);
        const std::string bin = QUORVEL_BINARY_DIR;
        // An empty variant text picks the library of the default device tree, any other text the
        // one under standin-variants. The first character is read at once, so variant must not be
        // null.
        const std::string lib = *b.variant != '\0' ? bin + "/standin-variants/" + b.variant + "/odm/lib64/" + kFile
                                                   : bin + "/device/odm/lib64/" + kFile;
        // create_symlink throws if the link is already there, so a root is staged once per test
        // directory.
        fs::create_symlink(lib, root / "odm/lib64" / kFile);
        simtest::writeText(root / "standin/libVDBlurless.json",
                           std::string("{\"journal\": false, \"version\": \"") + b.text + "\"}");
        return root;
    }

    std::string scenario(const fs::path& root, const char* format, bool platformP010) {
        std::string frames;
        // The frames share one pattern and noise level and differ in their seed, 1 to 5. Index 2
        // gets blur 2, the others 0.
        for (int i = 0; i < 5; ++i) {
            frames += std::string(i ? ",\n" : "") + "{\"generate\": {\"format\": \"" + format +
                      "\", \"width\": 4000, \"height\": 3000, \"pattern\": \"textured\", \"noise\": 3, \"seed\": " +
                      std::to_string(i + 1) + ", \"blur\": " + (i == 2 ? "2" : "0") + "}}";
        }
        return "{\"name\": \"blurless burst\", \"device_root\": \"" + root.string() + "\",\n"
               "\"metadata\": [{\"tag\": \"com.tavro.SensorName\", \"type\": \"byte\", \"values\": [73, 77, 88, 0]},\n"
               "  {\"tag\": \"com.qti.stats_control.aec_long_gain\", \"type\": \"float\", \"values\": [4.0]}],\n"
               "\"frames\": [" + frames + "],\n"
               "\"blurless\": {\"steps\": [\"blurlessRegister\", \"blurlessProcess\", \"blurlessUnregister\"], "
               "\"clean\": true, \"p010_format\": \"" + (platformP010 ? "platform" : "standard") + "\"}}";
    }
};

TEST_P(BlurlessSim, FusesTheBurstOfTwelveMegapixels) {
    const Case c = GetParam();
    {
        const fs::path root = stageRoot(c.version);
        // The platform P010 format is asked for with every version but 4. The flag goes into the
        // scenario of the NV21 cases too.
        simtest::writeText(dir_ / "burst.json", scenario(root, c.format, c.version != 4));
        const auto r = run({(dir_ / "burst.json").string(), "--out", (dir_ / "out").string()});
        // An assertion, so a failed run stops here with its error text instead of failing later on
        // absent output.
        ASSERT_TRUE(r.exited && r.code == 0) << r.err;
        simtest::Json report = this->report(dir_ / "out");
        json_object* b = simtest::get(report.get(), "blurless");
        ASSERT_NE(b, nullptr);
        json_object* steps = simtest::get(b, "steps");
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(simtest::num(simtest::at(steps, i), "result"), 0) << i;
        EXPECT_EQ(simtest::num(b, "noise_reduction_strength"), c.strength);
        const bool wide = std::string(c.format) == "P010";
        const char* ext = wide ? "p010" : "nv21";
        std::vector<Pixels> inputs;
        // One digit after "output_0" is enough for five frames: output_00 to output_04.
        for (int i = 0; i < 5; ++i) inputs.push_back(readRaw(dir_ / "out" / ("output_0" + std::to_string(i) + "." + ext), wide));
        // Version 1's output buffer is labelled YCbCr 4:2:0 (written as .nv12); its bytes are the frames' layout.
        const Pixels result = readRaw(dir_ / "out" / simtest::str(simtest::get(b, "result"), "raw"), wide);
        // The luma size is checked before the planes are compared, so a missing or short result
        // fails here with a clear count.
        ASSERT_EQ(result.y.size(), size_t(kW) * kH);
        const Pixels clean = readRaw(dir_ / "out" / (std::string("clean_00.") + ext), wide);
        ASSERT_EQ(clean.y.size(), size_t(kW) * kH);
        int used = 0;
        const Pixels rule = fusion(inputs, &used);
        // Four of the five inputs take part in the expected fusion, which leaves one frame of the
        // burst out.
        EXPECT_EQ(used, 4);
        // Both planes must match the rule byte for byte, without a tolerance.
        EXPECT_TRUE(result.y == rule.y && result.uv == rule.uv);
        for (const Pixels& in : inputs) EXPECT_LT(distance(result, clean), distance(in, clean));
        // Averaging could come nearer the clean scene and still smooth it, so the sharpness ratio
        // must also lie between 0.90 and 1.10.
        EXPECT_NEAR(sharpness(result) / sharpness(clean), 1.0, 0.10);
    }
}

// Versions 1 and 2 run with NV21 and expect no strength to be written (-1). Versions 4, 5 and 6
// run in both formats and expect 0x54.
INSTANTIATE_TEST_SUITE_P(Versions, BlurlessSim,
                         ::testing::Values(Case{1, "NV21", -1}, Case{2, "NV21", -1}, Case{4, "NV21", 0x54},
                                           Case{4, "P010", 0x54}, Case{5, "NV21", 0x54}, Case{5, "P010", 0x54},
                                           Case{6, "NV21", 0x54}, Case{6, "P010", 0x54}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Gives names such as v4P010. Version and format together keep the
                             // names unique, which gtest requires.
                             return "v" + std::to_string(info.param.version) + info.param.format;
                         });

}  // namespace
