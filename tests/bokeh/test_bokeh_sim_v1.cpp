// quorvel-sim runs of generation-1 bokeh captures: a device root whose bokeh libraries lack
// bokehSetDepthMapSize (so the glue takes generation 1), the vendor initialisation in the
// library's journal, a two-frame capture sharp on the subject and blurred behind it, the
// get-info estimates, and the failures' error records in the report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BokehSimFixture.h"

namespace fs = std::filesystem;

namespace {

using bokehtest::SimShot;
using BokehSimV1 = bokehtest::BokehSimFixture;

// One string per frame, holding that frame's fields: the master comes first and the slave second,
// so scenario() builds a two-frame capture from it.
const std::vector<std::string> kStereoPair = {"\"view\": \"master\"", "\"view\": \"slave\""};

// Run options shared by these tests. An empty call list leaves the sequence to the fixture, and
// the first test below finds get_info third in it, after register and process.
SimShot generation1(const std::string& algo = "bokeh", const std::string& calls = "") {
    SimShot shot;
    shot.algo = algo;
    shot.bokeh = "\"generation\": 1, \"preview_state\": 1";
    // A list given here is the inside of a JSON array: quoted call names with commas between them.
    shot.calls = calls;
    return shot;
}

// Judges the picture by two region measures instead of exact pixels. The subject may differ by an
// rms below 1.0, and the background must lose more than half its local variance: an input of 400
// has to come out below 200.
void expectRendered(json_object* report) {
    json_object* bokeh = simtest::get(report, "bokeh");
    // A failed ASSERT returns from this helper alone, so the calling test goes on with its
    // remaining checks.
    ASSERT_NE(bokeh, nullptr);
    EXPECT_LT(BokehSimV1::region(bokeh, "subject", "rms"), 1.0);
    EXPECT_LT(BokehSimV1::region(bokeh, "background", "local_variance"),
              0.5 * BokehSimV1::region(bokeh, "background", "input_local_variance"));
}

TEST_F(BokehSimV1, RegisterCaptureAndInfo) {
    // The second argument puts the AI-colour bitmaps on the root. The tables line in the expected
    // journal start depends on them.
    const fs::path root = stageRoot("bokeh-v1", true);
    // The sleep gives the capture's time a known floor, which the processTimeEstimate check below
    // relies on.
    control(root, bokehtest::kSimRearLib, R"({"sleep_ms": {"bokehdvAridoEffect": 612}})");
    simtest::Json report = runScenario(scenario(root, kStereoPair, ", \"blur_value\": \"100\"", kW, kH, generation1()));
    json_object* libraries = simtest::get(simtest::get(report.get(), "bokeh"), "libraries");
    EXPECT_EQ(simtest::num(libraries, "rear"), 1);
    EXPECT_EQ(simtest::num(libraries, "front"), 1);
    // Byte i of the calibration data is (7i + 3) mod 256. Byte 0 gives the "first 3" of the
    // journal line, and byte 3945, the last of 3946, gives 27618 mod 256 = 226.
    const std::string last = std::to_string((3945 * 7 + 3) & 0xFF);
    const std::string init = "bokehInitialize(ptr, 1, 1)\nbokehGetVersion(ptr, ptr)\nbokehSetLogLevel(ptr, 2)\n"
                             "bokehSetCalibData(ptr, 1, ptr)\ncalibration 3946 bytes, first 3, last " + last +
                             "\nbokehSetCameraImageInfo(ptr, 4608, 3456, 2592, 1940)\nbokehSetInputRotation(ptr, 0)\n"
                             "bokehSetAIColorLUPTable(ptr, ptr, ptr)\ntables background " +
                             std::to_string(bokehtest::checksum(100)) + ", portrait " +
                             std::to_string(bokehtest::checksum(1)) + "\n";
    const std::string j = journal(report.get());
    // Position 0 is required, not just presence: no vendor call may come before bokehInitialize,
    // and none may slip in between the listed lines.
    EXPECT_EQ(j.find(init), 0u) << j;
    // Another sensor with blur 100: intensity 48.
    EXPECT_NE(j.find("bokehSetAIColorEffect(ptr, 0)\nbokehSetBackgroundSaturation(ptr, 48)\nbokehdvAridoEffect(ptr, ptr, ptr, ptr, ptr)\n"),
              std::string::npos) << j;
    // Generation 1 must start the library through bokehInitialize alone.
    EXPECT_EQ(j.find("bokehInitializeEx"), std::string::npos) << j;
    expectRendered(report.get());
    // The estimate averages the 490 ms start with this capture's time (at least the effect's 612 ms;
    // no upper bound: a slow machine or a sanitizer lengthens the capture).
    json_object* info = simtest::at(simtest::get(simtest::get(report.get(), "wrapper"), "calls"), 2);
    // Confirms that index 2 really is the get_info entry before its numbers are read, since a
    // changed call order would put another call there.
    EXPECT_EQ(simtest::str(info, "call"), "get_info");
    // (490 + 612) / 2 = 551.
    EXPECT_GE(simtest::num(info, "processTimeEstimate"), 551);
    EXPECT_EQ(simtest::num(info, "runTimeMemSize"), 800);
    EXPECT_EQ(simtest::get(report.get(), "error_records"), nullptr);
}

TEST_F(BokehSimV1, FrontCaptureAndHalvingInfo) {
    const fs::path root = stageRoot("bokeh-v1");
    simtest::Json report = runScenario(
        scenario(root, kStereoPair, "", kW, kH,
                 generation1("front_bokeh", "\"register\", \"process\", \"get_info\", \"get_info\", \"get_info\", "
                                            "\"unregister\"")));
    // Asking for the estimate changes it: 490 / 2 = 245, then 245 / 2 = 122 with the fraction
    // dropped, then 122 / 2 = 61. Adding or removing a get_info therefore shifts the later values,
    // while the memory size stays at 800.
    EXPECT_EQ(calls(report.get()),
              "register 0\nprocess 0\nget_info 0 245 800\nget_info 0 122 800\nget_info 0 61 800\nunregister 0\n");
    // The journal is read per library and defaults to the rear one, so the front library has to be
    // named to show that the front capture reached it.
    EXPECT_NE(journal(report.get(), bokehtest::kSimFrontLib).find("bokehInitialize(ptr, 1, 1)"), std::string::npos);
    expectRendered(report.get());
}

// A library of the other generation than the scenario names is refused before the capture.
TEST_F(BokehSimV1, GenerationMustMatchTheDeviceRoot) {
    // Both mismatches are tried: a generation-1 scenario on the default root, then a generation-0
    // scenario on the v1 root.
    for (bool v1Root : {false, true}) {
        SCOPED_TRACE(v1Root);
        const fs::path root = stageRoot(v1Root ? "bokeh-v1" : nullptr);
        SimShot shot = generation1();
        // This replaces the whole section text, so preview_state goes away together with the old
        // generation.
        if (v1Root) shot.bokeh = "\"generation\": 0";
        simtest::writeText(dir_ / "bokeh.json", scenario(root, kStereoPair, "", kW, kH, shot));
        // Uses run() directly because a refusal is judged by its exit code and error text, not by
        // a report.
        const auto r = run({(dir_ / "bokeh.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(v1Root ? "lacks bokehSetDepthMapSize" : "offers bokehSetDepthMapSize"), std::string::npos)
            << r.err;
        // The next round writes the same bokeh.json and out directory, so this round's files are
        // cleared first.
        clearRun();
    }
}

// Failed vendor calls leave their error code and record for the host; the dump switch adds
// the images and the parameter text.
TEST_F(BokehSimV1, FailuresLeaveErrorRecords) {
    struct Case {
        const char* what;
        const char* control;
        bool dump;
        int process;
        const char* codes;
        const char* function;
        std::vector<const char*> images;  // file-name endings
        bool rendered;
    };
    // The two failures differ in how they reach the host. A depth failure leaves process at 0 and
    // shows up as an error code, while an effect failure is returned by process itself and adds no
    // code. The record spells the effect's name with a capital D, unlike the control key.
    const Case cases[] = {
        {"depth failure, dump off: still renders", R"({"depth_status": 5})", false, 0, "setErrorCode(0, 2, 304, 1)\n",
         "function: bokehCalcDepthmap\nstatus: 5\n", {}, true},
        {"effect failure, dump on", R"({"status": {"bokehdvAridoEffect": -5}})", true, -5, "",
         "function: bokehDvAridoEffect\nstatus: -5\n", {"_master.yuv", "_depthmap.yuv", "_output.yuv"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = stageRoot("bokeh-v1");
        control(root, bokehtest::kSimRearLib, c.control);
        SimShot shot = generation1();
        if (c.dump) shot.bokeh += ", \"dump\": true";
        simtest::Json report = runScenario(scenario(root, kStereoPair, "", kW, kH, shot));
        // rfind with position 0 is a prefix test: the first two calls and their results are fixed,
        // and whatever follows them is left open.
        EXPECT_EQ(calls(report.get()).rfind("register 0\nprocess " + std::to_string(c.process) + "\n", 0), 0u)
            << calls(report.get());
        json_object* errors = simtest::get(report.get(), "error_records");
        ASSERT_NE(errors, nullptr);
        std::string codes;
        json_object* list = simtest::get(errors, "codes");
        // Codes are joined one per line, so an empty list yields the empty string that the effect
        // case expects.
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            codes += std::string(json_object_get_string(simtest::at(list, i))) + "\n";
        EXPECT_EQ(codes, c.codes);
        json_object* records = simtest::get(errors, "records");
        ASSERT_EQ(json_object_array_length(records), 1u);
        const std::string text = simtest::str(simtest::at(records, 0), "text");
        EXPECT_NE(text.find("algorithm: diz_algo_bokeh\n" + std::string(c.function)), std::string::npos) << text;
        // The parameter text has to appear with the dump switch on and stay away with it off, so
        // this one comparison covers both cases.
        EXPECT_EQ(text.find("lightSpotStrength") != std::string::npos, c.dump) << text;
        json_object* images = simtest::get(errors, "images");
        ASSERT_EQ(json_object_array_length(images), c.images.size());
        for (size_t i = 0; i < c.images.size(); ++i) {
            const std::string name = json_object_get_string(simtest::at(images, i));
            bool found = false;
            // The length test comes first because the subtraction is unsigned and would wrap
            // around for a name shorter than the ending. A match with any listed ending is enough,
            // so the order of the images does not matter.
            for (const char* end : c.images) found |= name.size() > std::strlen(end) && name.rfind(end) == name.size() - std::strlen(end);
            EXPECT_TRUE(found) << name;
        }
        if (c.rendered) expectRendered(report.get());
        clearRun();
    }
}

}  // namespace
