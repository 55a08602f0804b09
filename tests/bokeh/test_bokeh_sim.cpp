// quorvel-sim runs of bokeh captures through the wrapper rows as the host drives them: two
// stereo frames on a device root with the calibration file, the journal of the stand-in bokeh
// library, frame 0 against the noise-free render inside the subject and its background blurred,
// rear, front and both at once; the bypasses keep the master frame byte for byte; a denoise
// capture of eight noisy master frames halves the subject's residual; ten frames run the
// low-light HDR on the first five, or the denoise then the HDR; a four-frame HDR's crop keeps the
// frame's aspect ratio; get-info figures; an operation-mode change re-registers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCalib = bokehtest::kSimCalib;

using BokehSim = bokehtest::BokehSimFixture;

using bokehtest::SimShot;
using bokehtest::kSimFrontLib;
using bokehtest::kSimRearLib;

const std::vector<std::string> kStereoPair = {"\"view\": \"master\"", "\"view\": \"slave\""};
const std::string kBlockImageInfo =
    "camera image info 4608 3456 4608 3456 4608 3456 4608 3456 1 1 2592 1940 2592 1940 2592 1940 2592 1940 1 0";

// Every call of a wrapper report answered 0.
void expectAllZero(json_object* wrapper) {
    json_object* calls = simtest::get(wrapper, "calls");
    ASSERT_NE(calls, nullptr);
    for (size_t i = 0; i < json_object_array_length(calls); ++i)
        EXPECT_EQ(simtest::num(simtest::at(calls, i), "status"), 0) << simtest::str(simtest::at(calls, i), "call");
}

// Each text found in the journal after the one before it.
void expectInOrder(const std::string& journal, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& t : texts) {
        const size_t found = journal.find(t, at);
        ASSERT_NE(found, std::string::npos) << "\"" << t << "\" after byte " << at << " of\n" << journal;
        at = found + t.size();
    }
}

// Subject kept, background blurred.
void expectPortrait(json_object* bokeh) {
    ASSERT_NE(bokeh, nullptr);
    EXPECT_LT(BokehSim::region(bokeh, "subject", "rms"), 1.0);
    EXPECT_LT(BokehSim::region(bokeh, "background", "local_variance"),
              0.5 * BokehSim::region(bokeh, "background", "input_local_variance"));
    EXPECT_GT(BokehSim::region(bokeh, "subject", "pixels"), 1000);
}

// No lock left on the frames, no tracked memory left by the calls.
void expectNothingHeld(json_object* bokeh) {
    EXPECT_EQ(simtest::num(bokeh, "locks_held"), 0);
    json_object* held = simtest::get(bokeh, "memory_held");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(simtest::num(held, "count"), 0) << json_object_to_json_string(held);
}

std::vector<int> cropRect(json_object* bokeh) {
    json_object* crop = simtest::get(bokeh, "cropRect");
    std::vector<int> out;
    for (size_t i = 0; crop != nullptr && i < json_object_array_length(crop); ++i)
        out.push_back(json_object_get_int(simtest::at(crop, i)));
    return out;
}

// A wrapper report's journal lines, with their sequence numbers (one count across the stand-ins).
std::vector<std::string> journalLines(json_object* wrapper, const char* lib) {
    json_object* lines = simtest::get(simtest::get(wrapper, "journals"), lib);
    std::vector<std::string> out;
    for (size_t i = 0; lines != nullptr && i < json_object_array_length(lines); ++i)
        out.push_back(json_object_get_string(simtest::at(lines, i)));
    return out;
}

std::string wrapperJournal(json_object* wrapper, const char* lib) {
    std::string all;
    for (const std::string& line : journalLines(wrapper, lib)) all += BokehSim::withoutSequence(line) + "\n";
    return all;
}

// The sequence number of the first line holding text, or -1.
int sequenceOf(json_object* wrapper, const char* lib, const char* text) {
    for (const std::string& line : journalLines(wrapper, lib))
        if (line.find(text) != std::string::npos) return std::atoi(line.c_str());
    return -1;
}

// The register, capture and unregister calls in their order, for the master type the
// context initialises its instance with.
std::vector<std::string> captureCalls(int masterType) {
    return {"bokehInitializeEx(ptr, " + std::to_string(masterType) + ", 1)", "bokehGetVersion(ptr, ptr)",
            "bokehSetLogLevel(ptr, 2)", "bokehSetCalibDataType(ptr, 1)", "bokehSetCalibData(ptr, ptr)",
            "calibration 3946 bytes", "bokehSetCameraImageInfo(ptr, ptr)", kBlockImageInfo,
            "bokehSetInputRotation(ptr, 0)", "bokehSetExtraEffects(ptr, 3, 0)", "bokehSetCameraImageInfo(ptr, ptr)",
            kBlockImageInfo, "bokehSetDepthMapSize(ptr, 900, 1200)", "bokehCalcDepthMap(ptr, ptr, ptr, ptr)",
            "bokehGetDepthData", "bokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)", "bokehdeInitialize(ptr)"};
}

// The front capture of the stereo pair: no focus tag (the centre box of the role-1 frame).
SimShot frontShot() {
    SimShot front;
    front.algo = "front_bokeh";
    front.bokeh = "\"preview_state\": 1, \"focus_roi\": \"none\", \"roles\": [1, 2]";
    return front;
}

TEST_F(BokehSim, RearCaptureOfTwoStereoFrames) {
    const fs::path root = stageRoot();
    simtest::Json report = runScenario(scenario(root, kStereoPair, ""));
    json_object* wrapper = simtest::get(report.get(), "wrapper");
    ASSERT_NE(wrapper, nullptr);
    expectAllZero(wrapper);
    // Row 1's library, the calibration without its header, block 0's camera values.
    expectInOrder(journal(report.get()), captureCalls(1));
    EXPECT_EQ(journal(report.get(), kSimFrontLib), "");
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    // Inside the subject frame 0 is the master view; outside, most local variance is gone.
    expectPortrait(bokeh);
    expectNothingHeld(bokeh);
}

TEST_F(BokehSim, FrontCaptureUsesRowFiveAndTheCentreBox) {
    const fs::path root = stageRoot();
    simtest::Json report = runScenario(scenario(root, kStereoPair, "", kW, kH, frontShot()));
    expectAllZero(simtest::get(report.get(), "wrapper"));
    expectInOrder(journal(report.get(), kSimFrontLib), captureCalls(0));
    EXPECT_EQ(journal(report.get(), kSimRearLib), "");
    // The focus depth is the subject's only when the box lies on the subject in the middle.
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    expectPortrait(bokeh);
    expectNothingHeld(bokeh);
}

TEST_F(BokehSim, RearAndFrontCapturesAtOnce) {
    const fs::path root = stageRoot();
    SimShot rear;
    rear.bokeh = "\"preview_state\": 1, \"alongside\": {\"capture_mode\": 3, \"wrapper\": {\"algo\": \"front_bokeh\", "
                 "\"journals\": [\"" + std::string(kSimFrontLib) + "\"]}, \"focus_roi\": \"none\", \"roles\": [1, 2]}";
    simtest::Json report = runScenario(scenario(root, kStereoPair, "", kW, kH, rear));
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    ASSERT_NE(bokeh, nullptr);
    json_object* front = simtest::get(bokeh, "alongside");
    ASSERT_NE(front, nullptr);
    expectAllZero(simtest::get(report.get(), "wrapper"));
    expectAllZero(simtest::get(front, "wrapper"));
    expectInOrder(journal(report.get(), kSimRearLib), captureCalls(1));
    expectInOrder(wrapperJournal(simtest::get(front, "wrapper"), kSimFrontLib), captureCalls(0));
    expectPortrait(bokeh);
    expectPortrait(front);
    // Locks of both requests; memory left once the front request is gone.
    expectNothingHeld(bokeh);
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
    EXPECT_EQ(cropRect(simtest::get(report.get(), "bokeh")), (std::vector<int>{20, 14, 3980, 2986}));
    EXPECT_NE(journal(report.get(), "libarcsoft_hdr_couple_api").find("hdrApiProcess"), std::string::npos);
}

// The 81-int block of the three rows (rear, front, rear in the tele mode) with a run-time memory
// of its own each; row 2's master is the tele camera and its calibration width 4000.
std::string blocksJson() {
    const int defaults[27] = {0, 2, 1, 0, 0, 8, 800, 4608, 3456, 4608, 3456, 4608, 3456, 4608,
                              3456, 1, 1, 2592, 1940, 2592, 1940, 2592, 1940, 2592, 1940, 1, 0};
    const int memory[3] = {700, 650, 600};
    std::string out = "[";
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 27; ++i) {
            int v = i == 6 ? memory[b] : defaults[i];
            if (b == 2 && i == 3) v = 1;
            if (b == 2 && i == 7) v = 4000;
            out += (b || i ? ", " : "") + std::to_string(v);
        }
    return out + "]";
}

std::string bytesValues(size_t n, int salt) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::to_string((int(i) * 5 + salt) & 0xFF);
    return out;
}

TEST_F(BokehSim, GetInfoThroughTheWrapperRows) {
    struct Case {
        const char* name;
        SimShot shot;
        const char* params;
        const char* largeMemory;
        // Before register, after it, after the capture, after unregister. Each side halves its own
        // estimate from 490 at every call; before the first register the rear glue has no version
        // and answers 0 with the record as it came.
        std::vector<int> estimates, memory;
    } cases[] = {
        {"rear", SimShot(), "", nullptr, {0, 245, 122, 61}, {0, 700, 700, 800}},
        {"rear on a large device", SimShot(), ", \"total_memory\": \"12000000000\"", "300", {0, 245, 122, 61},
         {0, 1000, 1000, 1100}},
        {"front", frontShot(), "", nullptr, {245, 122, 61, 30}, {800, 650, 650, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = stageRoot();
        simtest::writeText(dir_ / "params.json", std::string("{\"global\": {\"com.tavro.diz.params.bokeh\": ") +
                                                      blocksJson() +
                                                      (c.largeMemory ? std::string(", \"com.tavro.bokeh.largeMemory\": ") +
                                                                           c.largeMemory
                                                                     : "") +
                                                      "}}");
        SimShot shot = c.shot;
        shot.top = "\"json_params\": \"" + (dir_ / "params.json").string() + "\",\n";
        shot.calls = "\"get_info\", \"register\", \"get_info\", \"process\", \"get_info\", \"unregister\", \"get_info\"";
        simtest::Json report = runScenario(scenario(root, kStereoPair, c.params, kW, kH, shot));
        json_object* calls = simtest::get(simtest::get(report.get(), "wrapper"), "calls");
        ASSERT_NE(calls, nullptr);
        std::vector<int> estimates, memory;
        for (size_t i = 0; i < json_object_array_length(calls); ++i) {
            json_object* call = simtest::at(calls, i);
            EXPECT_EQ(simtest::num(call, "status"), 0) << i;
            if (simtest::str(call, "call") != "get_info") continue;
            estimates.push_back(simtest::num(call, "processTimeEstimate"));
            memory.push_back(simtest::num(call, "runTimeMemSize"));
        }
        EXPECT_EQ(estimates, c.estimates);
        EXPECT_EQ(memory, c.memory);
        clearRun();
    }
}

TEST_F(BokehSim, OperationModeChangeReRegistersWithBlockTwo) {
    const std::string dual = "calibration 200 bytes", tele = "calibration 300 bytes";
    const std::string block2 = "camera image info 4000 3456";
    struct Case {
        const char* name;
        const char* processMode;
        std::vector<std::string> calls;
        size_t instances;
    } cases[] = {
        // Block 2's tele-master flag: master type 0, the tele tag, its camera values at the capture.
        {"tele mode at the capture",
         "32784",
         {"bokehInitializeEx(ptr, 1, 1)", dual, "bokehdeInitialize(ptr)", "bokehInitializeEx(ptr, 0, 1)", tele, block2,
          block2, "bokehCalcDepthMap", "bokehdvAridoEffect", "bokehdeInitialize(ptr)"},
         2},
        {"mode unchanged",
         "32785",
         {"bokehInitializeEx(ptr, 1, 1)", dual, kBlockImageInfo, kBlockImageInfo, "bokehCalcDepthMap",
          "bokehdvAridoEffect", "bokehdeInitialize(ptr)"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = stageRoot();
        fs::remove(root / kCalib);  // the calibration comes from the tags
        simtest::writeText(dir_ / "params.json", "{\"global\": {\"com.tavro.diz.params.bokeh\": " + blocksJson() + "}}");
        SimShot shot;
        shot.top = "\"json_params\": \"" + (dir_ / "params.json").string() + "\",\n";
        shot.wrapper = std::string(", \"process_params\": {\"operation_mode\": \"") + c.processMode + "\"}";
        shot.metadata = ",\n  {\"tag\": \"com.tavro.bokeh.dual.calibration\", \"type\": \"byte\", \"values\": [" +
                        bytesValues(200, 1) + "]},\n  {\"tag\": \"com.tavro.tele.calibration\", \"type\": \"byte\", \"values\": [" +
                        bytesValues(300, 2) + "]}";
        simtest::Json report = runScenario(scenario(root, kStereoPair, "", kW, kH, shot));
        expectAllZero(simtest::get(report.get(), "wrapper"));
        const std::string j = journal(report.get());
        expectInOrder(j, c.calls);
        size_t instances = 0;
        for (size_t at = 0; (at = j.find("bokehInitializeEx(", at)) != std::string::npos; ++at) ++instances;
        EXPECT_EQ(instances, c.instances) << j;
        expectNothingHeld(simtest::get(report.get(), "bokeh"));
        clearRun();
    }
}

TEST_F(BokehSim, DenoiseThenHdr) {
    const fs::path root = stageRoot();
    control(root, "libarcsoft_hdr_couple_api", R"({"crop": [8, 3, 312, 237]})");
    simtest::writeText(dir_ / "params.json", R"({"global": {"com.tavro.mdhdr.enable": [1]}})");
    std::vector<std::string> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(std::string("\"view\": \"") + (i < 5 ? "master" : "slave") + "\", \"noise\": 4, \"seed\": " +
                         std::to_string(i + 1) + (i == 4 ? ", \"ev\": -1" : ""));
    SimShot shot;
    shot.top = "\"json_params\": \"" + (dir_ / "params.json").string() + "\",\n";
    std::string text = scenario(root, frames, "", kW, kH, shot);
    text.replace(text.find("\"capture_feature_type\": \"1\""), 27, "\"capture_feature_type\": \"10\"");
    simtest::Json report = runScenario(text);
    json_object* wrapper = simtest::get(report.get(), "wrapper");
    expectAllZero(wrapper);
    // The burst is merged first, the HDR then pairs the merged frame with the darker fifth one,
    // and the effect comes last.
    const int merge = sequenceOf(wrapper, "libVDDualCameraBlurlessAPI", "VDDualCameraBlurless_Process(");
    const int hdr = sequenceOf(wrapper, "libarcsoft_hdr_couple_api", "process frames=2");
    const int effect = sequenceOf(wrapper, kSimRearLib, "bokehdvAridoEffect(");
    EXPECT_GT(merge, 0);
    EXPECT_GT(hdr, merge);
    EXPECT_GT(effect, hdr);
    // The HDR result became the main image: its crop is the request's.
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    EXPECT_EQ(cropRect(bokeh), (std::vector<int>{8, 6, 312, 234}));
    EXPECT_LT(region(bokeh, "background", "local_variance"), 0.5 * region(bokeh, "background", "input_local_variance"));
    expectNothingHeld(bokeh);
}

}  // namespace
