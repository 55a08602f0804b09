// quorvel-sim runs of the dual-portrait capture bokeh as the host stages it: the init, parameter,
// frame, segmentation, hand-off and depth stages, the copy before face beauty, the effect, face
// beauty, the final image and uninit as steps of sub-algorithms 1086, 1087 and 1020 on a master
// and an auxiliary frame. Frame 0 becomes the stand-in's blur with the subject kept byte for byte;
// the stand-in's journal shows the payloads and commands in order; earlier captures give their
// object back to the pool, so a later one takes it without a new library init unless the
// re-initialisation rule asks for one; after hybrid raw's staged units the hand-off carries its
// result.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include <sstream>
#include <string>
#include <vector>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDualLib = "libTZAlgoCamCaptureDualPortrait";
constexpr const char* kBeautyLib = "libTZAlgoCamRiveDezoduZur";

class DualPortraitSim : public bokehtest::BokehSimFixture {
protected:
    static std::string stage(int type) { return "{\"sub\": 1086, \"process_type\": " + std::to_string(type) + "}"; }

    // A capture's steps in the host's order: the init, parameter, frame, segmentation, hand-off
    // and depth stages, the copy before face beauty, the effect, face beauty and the final image;
    // with teardown the bokeh's uninit after them.
    static std::string captureSteps(bool teardown) {
        std::string steps = "{\"sub\": 1087, \"func\": \"init\"}";
        for (int type : {46, 47, 52, 49, 87, 88, 89, 53, 45, 51, 48}) steps += ", " + stage(type);
        steps += ", {\"sub\": 1020, \"func\": \"init\"}, {\"sub\": 1020, \"func\": \"process\"}, "
                 "{\"sub\": 1020, \"func\": \"uninit\"}, " + stage(50) + ", {\"sub\": 1087, \"func\": \"uninit\"}";
        if (teardown) steps += ", {\"sub\": 1086, \"func\": \"uninit\"}";
        return "[{\"name\": \"dualportrait\", \"steps\": [" + steps + "]}]";
    }

    // A master and an auxiliary view of one subject; the capture face record names the box of the
    // subject the stand-in keeps. params: more request parameters, each with a trailing comma;
    // top: more top-level fields, each with a trailing comma.
    std::string dualScenario(const fs::path& root, const std::string& params = "", const std::string& top = "") {
        std::string frames;
        for (const char* view : {"master", "slave"}) {
            frames += std::string(frames.empty() ? "" : ",\n") +
                      "{\"generate\": {\"format\": \"NV21\", \"width\": 320, \"height\": 240, \"pattern\": \"stereo\", "
                      "\"subject\": [100, 70, 120, 100], \"disparity\": [8, 2], \"view\": \"" + view + "\"}}";
        }
        std::string calib;
        for (unsigned char c : bokehtest::packet()) calib += (calib.empty() ? "" : ",") + std::to_string(c);
        return "{\"name\": \"dualportrait\", \"device_root\": \"" + root.string() +
               "\", \"platform\": 1, \"capture_mode\": 2, \"enabled_algos\": [\"bokeh\", \"hybridraw\"],\n" + top +
               "\"params\": {" + params + "\"capture_feature_type\": \"1\", \"operation_mode\": \"32785\"},\n"
               "\"frames\": [" + frames + "],\n"
               "\"metadata\": [{\"tag\": \"com.tavro.bokeh.dual.calibration\", \"type\": \"byte\", \"values\": [" +
               calib + "]}],\n"
               "\"stages\": " + captureSteps(true) + ",\n"
               "\"bokeh\": {\"preview_state\": 1, \"parallel\": true, \"faces\": {\"faces\": [[100, 70, 120, 100]]}, "
               "\"focus_roi\": [1, 10, 4, 310, 236, 1]}}";
    }

    // The stand-in's lines of the given kinds, without their sequence numbers.
    std::vector<std::string> dualJournal(const fs::path& root, const std::vector<std::string>& kinds) {
        std::vector<std::string> out;
        std::istringstream in(simtest::readText(root / "standin/journal" / (std::string(kDualLib) + ".log")));
        for (std::string line; std::getline(in, line);) {
            line = withoutSequence(line);
            for (const std::string& k : kinds)
                if (line.rfind(k, 0) == 0) out.push_back(line);
        }
        return out;
    }

    static void expectAllSteps(json_object* statuses, size_t n) {
        ASSERT_NE(statuses, nullptr);
        ASSERT_EQ(json_object_array_length(statuses), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(json_object_get_int(simtest::at(statuses, i)), 0) << i;
    }
};

// Each step's status of the scenario's own capture.
json_object* ownStatuses(json_object* report, simtest::Json* keep) {
    json_object* steps = simtest::get(simtest::at(simtest::get(simtest::get(report, "pipeline"), "stages"), 0), "steps");
    json_object* out = json_object_new_array();
    for (size_t i = 0; steps != nullptr && i < json_object_array_length(steps); ++i)
        json_object_array_add(out, json_object_new_int(simtest::num(simtest::at(steps, i), "status")));
    keep->reset(out);
    return out;
}

TEST_F(DualPortraitSim, CaptureBlursFrameZeroAroundTheSubjectAndJournalsTheRoad) {
    const fs::path root = stageRoot();
    // Face beauty runs and leaves the pixels, so the subject compares with the input.
    control(root, kBeautyLib, R"({"pixels": 0})");
    simtest::Json report = runScenario(dualScenario(root));
    EXPECT_NE(simtest::readText(root / "standin/journal" / (std::string(kBeautyLib) + ".log")).find("param region="),
              std::string::npos);
    simtest::Json statuses;
    expectAllSteps(ownStatuses(report.get(), &statuses), 18);

    // Frame 0 is the stand-in's blur: the face box it was handed (left, top, right, bottom) byte
    // for byte, the rest changed.
    const std::string before = simtest::readText(dir_ / "out" / "output_00.nv21");
    const std::string after = simtest::readText(dir_ / "out" / "result_00.nv21");
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(y) * kW + x;
            if (x >= 100 && x < 120 && y >= 70 && y < 100) {
                ASSERT_EQ(after[i], before[i]) << x << "," << y;
            } else {
                changed += after[i] != before[i];
            }
        }
    EXPECT_GT(changed, size_t(kW * kH / 2));

    // Init and payloads, the frames, hybrid raw's hand-off, the depth map, the effect before face
    // beauty, the final image after it and the blur-edit queries, in order.
    std::vector<std::string> road;
    for (const std::string& line : dualJournal(root, {"init ", "param ", "process ", "get "}))
        road.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(road, (std::vector<std::string>{"init masterType=1", "param 1", "param 7", "param 9",
                                              "process command=4", "param 0", "process command=3",
                                              "process command=9", "process command=0", "process command=1",
                                              "process value=5", "get 5", "get 6"}));
    EXPECT_EQ(dualJournal(root, {"process value=5"}),
              std::vector<std::string>{"process value=5 format=0 faces=1 first=100,70,120,100"});
}

TEST_F(DualPortraitSim, BlurEditingFillsTheRearDepthRecordFromTheLibrary) {
    struct Case {
        const char* name;
        const char* params;
        int width, height;
    };
    const Case cases[] = {
        {"blur editing on", "\"blur_edit_enable\": \"true\",", 900, 1200},
        {"blur editing off: only the library's data", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRun();
        const fs::path root = stageRoot();
        simtest::Json report = runScenario(dualScenario(root, c.params));
        json_object* depth = simtest::get(simtest::get(simtest::get(report.get(), "bokeh"), "parallel"), "rear_depth");
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(simtest::num(depth, "width"), c.width);
        EXPECT_EQ(simtest::num(depth, "height"), c.height);
        // The stand-in's 12 bytes, as its depth query wrote them.
        EXPECT_EQ(simtest::num(depth, "size"), 12);
        EXPECT_EQ(simtest::readText(dir_ / "out" / "rear_depth.y8").size(), 12u);
    }
}

TEST_F(DualPortraitSim, NextCaptureTakesThePooledObjectAndReInitialisesByTheRule) {
    struct Case {
        const char* name;
        const char* first;   // what the earlier capture changes of the scenario's parameters (JSON members)
        const char* second;  // the scenario's own parameters, each with a trailing comma
        size_t inits;
    };
    const Case cases[] = {
        {"same modes: no load, no init", "", "", 1},
        {"operation mode changes", "\"operation_mode\": \"32786\"", "", 2},
        {"fallback turns on", "\"portrait_6x_fallback\": \"0\"", "\"portrait_6x_fallback\": \"1\",", 2},
        {"size mode without zoom crop", "\"size_mode\": \"2\"", "", 1},
        {"size mode with zoom crop", "\"size_mode\": \"2\"", "\"portrait_support_zoom_crop\": \"1\",", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRun();
        const fs::path root = stageRoot();
        const std::string prior = std::string("\"prior_captures\": [{\"params\": {") + c.first +
                                  "}, \"stages\": " + captureSteps(false) + "}],\n";
        simtest::Json report = runScenario(dualScenario(root, c.second, prior));
        json_object* p = simtest::get(report.get(), "prior_captures");
        ASSERT_NE(p, nullptr);
        json_object* earlier = simtest::at(simtest::get(p, "captures"), 0);
        expectAllSteps(simtest::get(earlier, "steps"), 17);
        simtest::Json statuses;
        expectAllSteps(ownStatuses(report.get(), &statuses), 18);
        // The earlier request gave its object back when it ended; this one took the same.
        const std::string object = simtest::str(p, "bokeh_object");
        EXPECT_FALSE(object.empty());
        EXPECT_EQ(simtest::str(earlier, "bokeh_object"), object);
        // The earlier capture's init serves this one unless the rule asks for another.
        EXPECT_EQ(dualJournal(root, {"init masterType"}).size(), c.inits);
        EXPECT_EQ(dualJournal(root, {"process value=5"}).size(), 2u);
    }
}

// Hybrid raw's staged capture of four RAW frames on a rear bokeh request, the bokeh's init and
// hand-off stages after its units: the hand-off reaches the library as hybrid raw left it.
TEST_F(DualPortraitSim, HandOffStageTakesHybridRawsResult) {
    const fs::path root = stageRoot();
    const std::string fixtures = QUORVEL_SOURCE_DIR "/tests/fixtures/sim/hybridraw/";
    simtest::Json scenario(json_object_from_file((fixtures + "staged_units.json").c_str()));
    ASSERT_NE(scenario, nullptr);
    json_object* o = scenario.get();
    json_object_object_add(o, "device_root", json_object_new_string(root.c_str()));
    json_object_object_add(o, "json_params", json_object_new_string((fixtures + "params_v3.json").c_str()));
    json_object_object_add(o, "capture_mode", json_object_new_int(2));
    json_object_object_add(o, "enabled_algos", json_tokener_parse(R"(["hybridraw", "bokeh"])"));
    json_object_object_add(o, "bokeh", json_tokener_parse(R"({"preview_state": 1, "parallel": true})"));
    json_object* stages = simtest::get(o, "stages");
    const size_t n = json_object_array_length(stages);
    ASSERT_GT(n, 2u);
    // Between the last unit and hybrid raw's unregister.
    json_object* unregister = json_object_get(simtest::at(stages, n - 1));
    const std::string last = simtest::str(simtest::at(stages, n - 2), "name");
    json_object_array_put_idx(stages, n - 1,
                              json_tokener_parse(("{\"name\": \"B\", \"dependencies\": [\"" + last + "\"], \"steps\": [" +
                                                  stage(46) + ", " + stage(53) + ", {\"sub\": 1086, \"func\": \"uninit\"}]}")
                                                     .c_str()));
    json_object_object_add(unregister, "dependencies", json_tokener_parse(R"(["B"])"));
    json_object_array_add(stages, unregister);
    simtest::Json report = runScenario(json_object_to_json_string(o));

    json_object* list = simtest::get(simtest::get(report.get(), "pipeline"), "stages");
    ASSERT_EQ(json_object_array_length(list), n + 1);
    for (size_t i = 0; i < n + 1; ++i) {
        json_object* steps = simtest::get(simtest::at(list, i), "steps");
        for (size_t k = 0; k < json_object_array_length(steps); ++k)
            EXPECT_EQ(simtest::num(simtest::at(steps, k), "status"), 0) << i << "." << k;
    }
    EXPECT_EQ(dualJournal(root, {"process command=9"}),
              std::vector<std::string>{"process command=9 valid=1 frames=4 remap=32x24 evn=1 ev=0,0 width=32,0 p010=1 "
                                       "light=0 coeff=0.5 pattern=1100"});
}

}  // namespace

