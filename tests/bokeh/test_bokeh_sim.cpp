// quorvel-sim runs of a rear bokeh capture through the wrapper row as the host drives it: two
// stereo frames on a device root with the calibration file, the journal of the stand-in bokeh
// library, frame 0 against the noise-free render inside the subject and its background blurred;
// the bypasses keep the master frame byte for byte; a denoise capture of eight
// noisy master frames halves the subject's residual; ten frames run the low-light HDR on the
// first five; a four-frame HDR's crop keeps the frame's aspect ratio.
#include <gtest/gtest.h>

#include <string>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCalib = bokehtest::kSimCalib;

using BokehSim = bokehtest::BokehSimFixture;

TEST_F(BokehSim, RearCaptureOfTwoStereoFrames) {
    const fs::path root = stageRoot();
    simtest::Json report =
        runScenario(scenario(root, {"\"view\": \"master\"", "\"view\": \"slave\""}, ""));
    json_object* wrapper = simtest::get(report.get(), "wrapper");
    ASSERT_NE(wrapper, nullptr);
    json_object* calls = simtest::get(wrapper, "calls");
    ASSERT_NE(calls, nullptr);
    for (size_t i = 0; i < json_object_array_length(calls); ++i)
        EXPECT_EQ(simtest::num(simtest::at(calls, i), "status"), 0) << i;
    const std::string j = journal(report.get());
    EXPECT_NE(j.find("bokehInitializeEx(ptr, 1, 1)"), std::string::npos) << j;
    EXPECT_NE(j.find("calibration 3946 bytes"), std::string::npos) << j;
    const size_t depth = j.find("bokehCalcDepthMap"), effect = j.find("bokehdvAridoEffect");
    ASSERT_NE(depth, std::string::npos) << j;
    ASSERT_NE(effect, std::string::npos) << j;
    EXPECT_LT(depth, effect);
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    ASSERT_NE(bokeh, nullptr);
    // Inside the subject frame 0 is the master view; outside, most local variance is gone.
    EXPECT_LT(region(bokeh, "subject", "rms"), 1.0);
    EXPECT_LT(region(bokeh, "background", "local_variance"), 0.5 * region(bokeh, "background", "input_local_variance"));
    EXPECT_GT(region(bokeh, "subject", "pixels"), 1000);
}

TEST_F(BokehSim, BypassesKeepTheMasterFrame) {
    struct Case {
        const char* name;
        bool calibration;
        int state;
        const char* filter;
    } cases[] = {
        {"no calibration", false, 1, nullptr},
        {"preview state -1", true, -1, nullptr},
        {"filter p4_1", true, 1, "p4_1.cube.rgb.bin"},
        {"filter p4_3", true, 1, "p4_3.cube.rgb.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = stageRoot();
        if (!c.calibration) fs::remove(root / kCalib);
        std::string text = scenario(root, {"\"view\": \"master\"", "\"view\": \"slave\""},
                                    c.filter != nullptr ? std::string(", \"filter_type\": \"") + c.filter + "\"" : "");
        text.replace(text.find("\"preview_state\": 1"), 18, "\"preview_state\": " + std::to_string(c.state));
        simtest::Json report = runScenario(text);
        json_object* calls = simtest::get(simtest::get(report.get(), "wrapper"), "calls");
        ASSERT_NE(calls, nullptr);
        EXPECT_EQ(simtest::num(simtest::at(calls, 1), "status"), 0);  // the process
        json_object* bokeh = simtest::get(report.get(), "bokeh");
        ASSERT_NE(bokeh, nullptr);
        EXPECT_EQ(region(bokeh, "subject", "rms"), 0.0);
        EXPECT_EQ(region(bokeh, "background", "rms"), 0.0);
        EXPECT_EQ(journal(report.get()).find("bokehdvAridoEffect"), std::string::npos);
        fs::remove_all(dir_ / "root");
        fs::remove_all(dir_ / "out");
    }
}

TEST_F(BokehSim, DenoiseOfEightMasterFramesHalvesTheSubjectResidual) {
    const fs::path root = stageRoot();
    std::vector<std::string> frames;
    for (int i = 0; i < 16; ++i) {
        frames.push_back(std::string("\"view\": \"") + (i < 8 ? "master" : "slave") + "\", \"noise\": 6, \"seed\": " +
                         std::to_string(i + 1));
    }
    simtest::Json noisy = runScenario(scenario(root, {frames[0], frames[8]}, ""));
    const double one = region(simtest::get(noisy.get(), "bokeh"), "subject", "rms");
    std::string text = scenario(root, frames, "");
    text.replace(text.find("\"capture_feature_type\": \"1\""), 27, "\"capture_feature_type\": \"8\"");
    simtest::Json merged = runScenario(text);
    json_object* bokeh = simtest::get(merged.get(), "bokeh");
    ASSERT_NE(bokeh, nullptr);
    EXPECT_LT(region(bokeh, "subject", "rms"), 0.6 * one);
}

TEST_F(BokehSim, LowLightHdrOfTenFrames) {
    const fs::path root = stageRoot();
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(std::string("\"view\": \"") + (i < 5 ? "master" : "slave") + "\", \"ev\": " +
                         std::to_string(i < 5 ? (i - 1) * 0.5 : 0.0));
    std::string text = scenario(root, frames, ", \"input_ev_list:\": \"[-2, 0, 2, 4, 6, -2, 0, 2, 4, 6]\"");
    text.replace(text.find("\"capture_feature_type\": \"1\""), 27, "\"capture_feature_type\": \"10\"");
    simtest::Json low = runScenario(text);
    const std::string j = journal(low.get(), "libarcsoft_low_light_hdr_for_neon");
    EXPECT_NE(j.find("images=5"), std::string::npos) << j;
    EXPECT_NE(j.find("iso=1200"), std::string::npos) << j;
    EXPECT_NE(j.find("ev 0 2 4 6 8"), std::string::npos) << j;
    EXPECT_NE(j.find("isp=1.5"), std::string::npos) << j;
    json_object* calls = simtest::get(simtest::get(low.get(), "wrapper"), "calls");
    EXPECT_EQ(simtest::num(simtest::at(calls, 1), "status"), 0);
}

TEST_F(BokehSim, FourFrameHdrCropKeepsTheAspectRatio) {
    const fs::path root = stageRoot();
    simtest::writeText(root / "standin/libarcsoft_hdr_couple_api.json", R"({"crop": [20, 10, 3980, 2990]})");
    std::vector<std::string> frames = {"\"view\": \"master\", \"ev\": 1", "\"view\": \"master\", \"ev\": -1",
                                       "\"view\": \"slave\"", "\"view\": \"slave\""};
    std::string text = scenario(root, frames, "", 4000, 3000);
    text.replace(text.find("\"capture_feature_type\": \"1\""), 27, "\"capture_feature_type\": \"4\"");
    simtest::Json report = runScenario(text);
    json_object* crop = simtest::get(simtest::get(report.get(), "bokeh"), "cropRect");
    ASSERT_NE(crop, nullptr);
    std::vector<int> got;
    for (size_t i = 0; i < 4; ++i) got.push_back(json_object_get_int(simtest::at(crop, i)));
    EXPECT_EQ(got, (std::vector<int>{20, 14, 3980, 2986}));
    EXPECT_NE(journal(report.get(), "libarcsoft_hdr_couple_api").find("hdrApiProcess"), std::string::npos);
}

}  // namespace
