// quorvel-sim runs of the parallel bokeh as the host drives it: register, units 4, 3, 10 and 5
// and uninit as steps of sub-algorithm 1005 on two master and two slave frames, the stand-in in
// its parallel mode; the subject kept byte for byte, the background blurred, the rear-depth record
// equal to the stand-in's ellipse map and the library's calls in order. A changed operation mode
// between register and the setup unit re-initialises the library; the same mode does not. The
// section's gyroscope, OIS and AF DAC packets reach the library as its OIS record. The denoise
// and HDR unit tables (1003, 1004) and the turbo-raw bokeh's (1011) run on the same road.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

using bokehtest::kSimRearLib;

class BokehSimParal : public bokehtest::BokehSimFixture {
protected:
    fs::path parallelRoot() {
        const fs::path root = stageRoot();
        fs::create_directories(root / "odm/etc/camera/aicolor");
        simtest::writeText(root / "odm/etc/camera/aicolor/duallut_portrait.bmp", bokehtest::bottomUpBitmap(1));
        simtest::writeText(root / "odm/etc/camera/aicolor/duallut_background.bmp", bokehtest::bottomUpBitmap(100));
        control(root, kSimRearLib, R"({"parallel": 1, "journal_records": 1})");
        return root;
    }

    // Steps of row 1005 (and set_params probes), as JSON step objects. The focus region is halved
    // about its centre (no faces): the ellipse of (85, 62)-(235, 178) holds the subject's region of
    // the report, and the background's lies outside it.
    // masters: master frames, then as many slave frames; params: more request parameters, each
    // with a trailing comma; top: more top-level fields, each with a trailing comma.
    std::string paralScenario(const fs::path& root, const std::string& steps, const std::string& bokeh = "",
                              int masters = 2, const std::string& params = "", const std::string& top = "") {
        std::string frames;
        for (int i = 0; i < 2 * masters; ++i) {
            frames += std::string(i ? ",\n" : "") +
                      "{\"generate\": {\"format\": \"NV21\", \"width\": 320, \"height\": 240, \"pattern\": \"stereo\", "
                      "\"subject\": [100, 70, 120, 100], \"disparity\": [8, 2], \"view\": \"" +
                      (i < masters ? "master" : "slave") + "\"}}";
        }
        std::string calib;
        for (unsigned char c : bokehtest::packet()) calib += (calib.empty() ? "" : ",") + std::to_string(c);
        return "{\"name\": \"paral\", \"device_root\": \"" + root.string() +
               "\", \"platform\": 1, \"capture_mode\": 2,\n" + top +
               "\"params\": {" + params + "\"capture_feature_type\": \"1\", \"operation_mode\": \"32785\"},\n"
               "\"frames\": [" + frames + "],\n"
               "\"metadata\": [{\"tag\": \"com.tavro.bokeh.dual.calibration\", \"type\": \"byte\", \"values\": [" +
               calib + "]}],\n"
               "\"stages\": [{\"name\": \"bokeh\", \"steps\": [" + steps + "]}],\n"
               "\"bokeh\": {\"preview_state\": 1, \"parallel\": true, \"focus_roi\": [1, 10, 4, 310, 236, 1]" + bokeh + "}}";
    }

    static std::string unit(int type) { return "{\"sub\": 1005, \"process_type\": " + std::to_string(type) + "}"; }

    // The stage's n steps, each with status 0.
    static void expectSteps(json_object* report, size_t n) {
        json_object* stages = simtest::get(simtest::get(report, "pipeline"), "stages");
        ASSERT_NE(stages, nullptr);
        json_object* list = simtest::get(simtest::at(stages, 0), "steps");
        ASSERT_EQ(json_object_array_length(list), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(simtest::num(simtest::at(list, i), "status"), 0) << i;
    }

    // Slot 0 rendered: without noise the render is frame 0 itself, so a subject rms of 0 is
    // byte-equal; the background blurred.
    static void expectRendered(json_object* bokeh, bool subjectKept = true) {
        ASSERT_NE(bokeh, nullptr);
        if (subjectKept) {
            EXPECT_EQ(region(bokeh, "subject", "rms"), 0.0);
            EXPECT_GT(region(bokeh, "subject", "pixels"), 1000);
        }
        EXPECT_LT(region(bokeh, "background", "local_variance"), 0.5 * region(bokeh, "background", "input_local_variance"));
    }

    std::string journalText(const fs::path& root) { return simtest::readText(root / "standin/journal" / (std::string(kSimRearLib) + ".log")); }
};

constexpr const char* kRegister = "{\"sub\": 1005, \"func\": \"init\"}";
constexpr const char* kUninit = "{\"sub\": 1005, \"func\": \"uninit\"}";

const char* kRoad[] = {
    "bokehInitializeEx", "bokehGetVersion", "bokehSetLogLevel", "bokehSetCalibDataType", "bokehSetCalibData",
    "bokehSetCameraImageInfo", "bokehSetInputRotation", "bokehSetAIColorLUPTable", "bokehSetExtraEffects",
    "bokehSetExtraEffects", "bokehSetExtraEffects", "bokehSetExtraEffects", "bokehSetExtraEffects",
    "bokehSetExtraEffects", "bokehSetMultiOISValue", "bokehSetAbortCallback", "bokehSetCameraImageInfo",
    "bokehSetDepthMapSize", "bokehSetGSensorInfo", "bokehSetCameraExtension", "bokehSetAIColorEffect",
    "bokehSetExtraEffects", "bokehCalcDepthMap", "bokehGetDepthMapBufLen", "bokehGetDepthData",
    "bokehsetBackGroundBright", "bokehdoblurBesidesFace", "bokehSetBackgroundSaturation", "bokehdvAridoEffect",
    "bokehdeInitialize"};

std::string callList(json_object* parallel) {
    json_object* calls = simtest::get(parallel, "calls");
    std::string all;
    for (size_t i = 0; calls != nullptr && i < json_object_array_length(calls); ++i)
        all += std::string(i ? " " : "") + json_object_get_string(simtest::at(calls, i));
    return all;
}

// The stand-in's map: 0 inside the ellipse inscribed in the focus rectangle (image coordinates of
// the w x h master), 255 outside, at dw x dh.
std::string ellipseMap(int l, int t, int rw, int rh, int w, int h, int dw, int dh) {
    std::string m(static_cast<size_t>(dw) * dh, '\0');
    const double cx = l + rw / 2.0, cy = t + rh / 2.0, rx = rw / 2.0, ry = rh / 2.0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const double dx = ((x + 0.5) * w / dw - cx) / rx, dy = ((y + 0.5) * h / dh - cy) / ry;
            m[static_cast<size_t>(y) * dw + x] = static_cast<char>(dx * dx + dy * dy <= 1.0 ? 0 : 255);
        }
    return m;
}

TEST_F(BokehSimParal, RegisterUnitsAndUninitKeepTheSubjectAndHandTheDepthOver) {
    const fs::path root = parallelRoot();
    std::string steps = kRegister;
    for (int type : {4, 3, 10, 5}) steps += ", " + unit(type);
    steps += std::string(", ") + kUninit;
    simtest::Json report = runScenario(paralScenario(root, steps));
    expectSteps(report.get(), 6);
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    expectRendered(bokeh);

    json_object* parallel = simtest::get(bokeh, "parallel");
    ASSERT_NE(parallel, nullptr);
    std::string road;
    for (const char* c : kRoad) road += std::string(road.empty() ? "" : " ") + c;
    EXPECT_EQ(callList(parallel), road);

    // The focus rectangle the effect received, and the map the record holds.
    const std::string journal = journalText(root);
    const size_t at = journal.find("refocus rect ");
    ASSERT_NE(at, std::string::npos) << journal;
    int l = 0, t = 0, rw = 0, rh = 0;
    ASSERT_EQ(std::sscanf(journal.c_str() + at, "refocus rect %d,%d %dx%d", &l, &t, &rw, &rh), 4);
    EXPECT_GT(rw, 0);
    EXPECT_GT(rh, 0);
    json_object* depth = simtest::get(parallel, "rear_depth");
    EXPECT_EQ(simtest::num(depth, "width"), 900);
    EXPECT_EQ(simtest::num(depth, "height"), 1200);
    EXPECT_EQ(simtest::num(depth, "size"), 900 * 1200);
    const std::string map = simtest::readText(dir_ / "out" / simtest::str(depth, "file"));
    EXPECT_TRUE(map == ellipseMap(l, t, rw, rh, 320, 240, 900, 1200)) << "rect " << l << "," << t << " " << rw << "x" << rh;
}

TEST_F(BokehSimParal, AnotherOperationModeReinitialisesTheLibraryTheSameDoesNot) {
    struct Case {
        const char* name;
        const char* mode;
        int initialisations;
    } cases[] = {{"same mode", "32785", 1}, {"mode 0x8010", "32784", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = parallelRoot();
        const std::string steps = std::string(kRegister) + ", {\"sub\": \"set_params\", \"params\": {\"operation_mode\": \"" +
                                  c.mode + "\"}}, " + unit(4) + ", " + kUninit;
        simtest::Json report = runScenario(paralScenario(root, steps));
        const std::string calls = callList(simtest::get(simtest::get(report.get(), "bokeh"), "parallel"));
        int n = 0;
        for (size_t at = calls.find("bokehInitializeEx"); at != std::string::npos; at = calls.find("bokehInitializeEx", at + 1)) ++n;
        EXPECT_EQ(n, c.initialisations) << calls;
        if (c.initialisations == 2) EXPECT_NE(calls.find("bokehdeInitialize bokehInitializeEx"), std::string::npos) << calls;
        clearRun();
    }
}

TEST_F(BokehSimParal, SensorPacketsReachTheLibraryAsItsOisRecord) {
    const fs::path root = parallelRoot();
    const std::string steps = std::string(kRegister) + ", " + unit(4) + ", " + kUninit;
    const std::string packets =
        ", \"gyro\": {\"sof\": 150, \"samples\": [[100, 1, 2, 3], [200, 4, 5, 6]]}, "
        "\"ois\": {\"samples\": [[100, 1, 2], [160, 65535, 32769], [300, 5, 6]]}, \"af_dac\": [11, 12, 13]";
    runScenario(paralScenario(root, steps, packets));
    const std::string journal = journalText(root);
    const size_t at = journal.find("record multi_ois 72 ");
    ASSERT_NE(at, std::string::npos) << journal;
    const std::string hex = journal.substr(at + 20, 144);
    uint8_t bytes[72] = {};
    for (size_t b = 0; b < 72; ++b) bytes[b] = static_cast<uint8_t>(std::stoi(hex.substr(2 * b, 2), nullptr, 16));
    int32_t valid[2];
    float hall[2], gyro[3], slave[2];
    std::memcpy(valid, bytes, 8);
    std::memcpy(hall, bytes + 8, 8);
    std::memcpy(gyro, bytes + 28, 12);
    std::memcpy(slave, bytes + 40, 8);
    // The Hall sample nearest to the start of frame 150 is the one at 160; every frame carries
    // the packets, so the slave's is the same.
    EXPECT_EQ((std::vector<float>{float(valid[0]), float(valid[1]), hall[0], hall[1], gyro[0], gyro[1], gyro[2], slave[0],
                                  slave[1]}),
              (std::vector<float>{1, 1, -1, -32767, 4, 5, 6, -1, -32767}));
}

TEST_F(BokehSimParal, PacketFieldsAreChecked) {
    const fs::path root = parallelRoot();
    struct Case {
        const char* fields;
        const char* error;
    } cases[] = {
        {", \"ois\": {\"samples\": [[1, 70000, 0]]}", "bokeh.ois.samples[0]: a Hall word is an integer in -32768..65535"},
        {", \"gyro\": {\"samples\": [[1, 2, 3]]}", "bokeh.gyro.samples[0]: needs 4 values"},
        {", \"af_dac\": [1, 2]", "bokeh.af_dac: needs 3 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        simtest::writeText(dir_ / "bad.json", paralScenario(root, kRegister, c.fields));
        const auto r = run({(dir_ / "bad.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

}  // namespace

// The turbo-raw bokeh as the host drives it through quorvel-sim: register, units 34, 35, 40, 36,
// 37, 38, 39, 42, 41 and unregister as steps of sub-algorithm 1011 on a master and a slave frame
// at ISO 1700. The subject is kept byte for byte and the background blurred; the host's
// rear-depth record takes the engine's map; the turbo raw library's journal shows the
// calibration, scene mode 3, the images with their focus and the reset, in that order.
TEST_F(BokehSimParal, TurboRawUnitsRenderFrameZeroThroughTheEngine) {
    const fs::path root = parallelRoot();
    auto step = [](const std::string& what) { return "{\"sub\": 1011, " + what + "}"; };
    std::string steps = step("\"func\": \"init\"");
    for (int type : {34, 35, 40, 36, 37, 38, 39, 42, 41}) steps += ", " + step("\"process_type\": " + std::to_string(type));
    steps += ", " + step("\"func\": \"uninit\"");
    const std::string text = paralScenario(root, steps, ", \"sensor\": \"imx766\", \"iso\": 1700", 1,
                                           "\"copied_base_frame_index\": \"0\", \"blur_value\": \"50\", ");
    simtest::Json report = runScenario(text);
    expectSteps(report.get(), 11);
    json_object* bokeh = simtest::get(report.get(), "bokeh");
    expectRendered(bokeh);
    json_object* depth = simtest::get(simtest::get(bokeh, "parallel"), "rear_depth");
    EXPECT_EQ(simtest::num(depth, "width"), 320);
    EXPECT_EQ(simtest::num(depth, "height"), 240);
    EXPECT_EQ(simtest::num(depth, "size"), 320 * 240);

    const std::string journal = simtest::readText(root / "standin/journal/libarcsoft_turbo_raw.log");
    size_t at = 0;
    for (const char* line : {"calibration type 1", "param 34 int 3", "set images 320x240 and 320x240", "matting 320x240",
                             "bokeh refocus", "dcir reset"}) {
        const size_t next = journal.find(line, at);
        EXPECT_NE(next, std::string::npos) << line << "\n" << journal;
        if (next != std::string::npos) at = next;
    }
}

// The denoise (sub-algorithm 1003) and in-bokeh HDR (1004) unit tables on the parallel road of
// eight frames: the denoise merges the four masters before the depth and effect units, the HDR
// pair follows the denoised frame 0. Each row names the libraries' calls it must see, the units
// all succeed and the background is blurred.
TEST_F(BokehSimParal, DenoiseAndHdrUnitTablesOnTheParallelRoad) {
    struct Case {
        const char* name;
        int algo;
        std::vector<std::pair<int, int>> units;  // (sub-algorithm, process type) between 4 and 3
        int blurlessRuns, hdrRuns;
    } cases[] = {
        {"denoise: 11, 12, 7, 13", 1, {{1003, 11}, {1003, 12}, {1005, 7}, {1003, 13}}, 1, 0},
        {"denoise then HDR: 11, 12, 6, 13, 14, 15, 8, 16", 37,
         {{1003, 11}, {1003, 12}, {1005, 6}, {1003, 13}, {1004, 14}, {1004, 15}, {1005, 8}, {1004, 16}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = parallelRoot();
        std::string steps = std::string(kRegister) + ", " + unit(4);
        for (const auto& [sub, type] : c.units)
            steps += ", {\"sub\": " + std::to_string(sub) + ", \"process_type\": " + std::to_string(type) + "}";
        for (int type : {3, 10, 5}) steps += ", " + unit(type);
        steps += std::string(", ") + kUninit;
        // Four masters and four slaves, the request's algorithms and its EV list.
        const std::string text = paralScenario(root, steps, "", 4, "\"input_ev_list:\": \"0,-2,2,6\", ",
                                               "\"enabled_algos\": [2, " + std::to_string(c.algo) + "],\n");
        simtest::Json report = runScenario(text);
        expectSteps(report.get(), c.units.size() + 6);
        json_object* bokeh = simtest::get(report.get(), "bokeh");
        expectRendered(bokeh, false);
        EXPECT_NE(callList(simtest::get(bokeh, "parallel")).find("bokehdvAridoEffect"), std::string::npos);
        auto count = [&root](const char* lib, const std::string& what) {
            const std::string journal = simtest::readText(root / "standin/journal" / (std::string(lib) + ".log"));
            int n = 0;
            for (size_t at = journal.find(what); at != std::string::npos; at = journal.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("libVDDualCameraBlurlessAPI", "record dc_blurless_process_param_t"), c.blurlessRuns);
        EXPECT_EQ(count("libarcsoft_hdr_couple_api", "hdrApiProcess("), c.hdrRuns);
        clearRun();
    }
}
