// quorvel-sim's decision road: captures built by the library's capture decision and run with the
// trigger around their steps; the HDR capture of camera 1 through the automatic road, the glue
// and the stand-in engine; overlapping turbo-HDR captures of project 51203.
#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Builds a scenario as JSON text, runs the simulator on it against a private device root and
// checks the decision captures in the report: stage lists, step statuses, timings and result
// images. DeviceRoot holds the libraries, control files and journals of a run. DecisionRoad wraps
// a scenario body with that root and looks up captures, stages and steps afterwards; TurboHdrRoad
// and ProjectRoad also write the params.json their bodies name. Pointers taken from a report stay
// valid only while its Json lives.
const std::string kDevice = QUORVEL_DEVICE_DIR;

// A private device root: the staged libraries and camera files linked in.
class DeviceRoot {
public:
    // Makes real directories and links the single files into them, so a test can drop or swap one
    // library without touching the staged ones. The folder must be new: create_symlink throws when
    // a link of that name is already there.
    explicit DeviceRoot(const fs::path& dir) : root_(dir / "device") {
        for (const char* sub : {"odm/lib64", "odm/etc/camera", "data/vendor/camera_dump", "standin"})
            fs::create_directories(root_ / sub);
        for (const char* sub : {"odm/lib64", "odm/etc/camera"})
            for (const auto& e : fs::directory_iterator(kDevice + "/" + sub))
                fs::create_symlink(e.path(), root_ / sub / e.path().filename());
    }
    const fs::path& path() const { return root_; }
    // Deletes the link in this root, not the library it points to.
    void removeLibrary(const std::string& file) { fs::remove(root_ / "odm/lib64" / file); }
    void useVariant(const std::string& variant, const std::string& file) {
        // The old link has to go first, because create_symlink won't replace an existing name.
        removeLibrary(file);
        fs::create_symlink(fs::path(QUORVEL_BINARY_DIR) / "standin-variants" / variant / "odm/lib64" / file,
                           root_ / "odm/lib64" / file);
    }
    // The name is the library's without ".so". Write the control before the run that should obey
    // it.
    void control(const std::string& lib, const std::string& text) { writeText(root_ / "standin" / (lib + ".json"), text); }
    // Gives an empty string when the library left no journal, so a search in it simply finds
    // nothing.
    std::string journal(const std::string& lib) const { return readText(root_ / "standin/journal" / (lib + ".log")); }

private:
    fs::path root_;
};

// The 12072-byte platform face block with one face (10, 4, 6 x 8 at 90 degrees) in a 32 x 24 space.
std::string faceBlockValues() {
    // Bytes that are not set below stay zero. The values are copied in the machine's own byte
    // order, so on a little-endian host the count 1 becomes 1,0,0,0 at offsets 8 to 11.
    std::vector<uint8_t> b(12072, 0);
    const int32_t count = 1, space[2] = {32, 24};
    const uint32_t rect[4] = {10, 4, 6, 8};
    const float angle = 90.0f;
    std::memcpy(&b[8], &count, 4);
    std::memcpy(&b[11468], rect, sizeof(rect));
    std::memcpy(&b[11740], space, sizeof(space));
    std::memcpy(&b[11952], &angle, 4);
    std::string out;
    // to_string promotes each byte to int and writes it as a decimal number, not as a character.
    // The angle 90.0f ends up as 0,0,180,66 on a little-endian host.
    for (size_t i = 0; i < b.size(); ++i) out += (i ? "," : "") + std::to_string(b[i]);
    return out;
}

// The 32-bit FNV-1a hash of 4096 bytes that all hold fill. The product wraps modulo 2^32, which
// the hash relies on.
uint32_t tableChecksum(uint8_t fill) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 4096; ++i) h = (h ^ fill) * 16777619u;
    return h;
}

// Keeps the order of the report, which the tests use when they look at the last entry. A stage
// without the list gives an empty vector, and back() must not be called on that.
std::vector<std::string> deps(json_object* stage) {
    std::vector<std::string> out;
    json_object* list = get(stage, "dependencies");
    for (size_t i = 0; list && i < json_object_array_length(list); ++i) out.emplace_back(json_object_get_string(at(list, i)));
    return out;
}

// NV21 stores the full-size luma plane first, so a 64 x 48 image gives its first 3072 bytes and
// the chroma after them is left out. Widening w to size_t makes the product safe from int
// overflow.
std::string lumaOf(const std::string& nv21, int w, int h) { return nv21.substr(0, size_t(w) * h); }
int countAtLeast(const std::string& y, int v) {
    int n = 0;
    // Reading the characters as unsigned matters: where char is signed, a luma of 250 would
    // compare as -6 and never reach the limit.
    for (unsigned char c : y) n += c >= v;
    return n;
}
int countAtMost(const std::string& y, int v) {
    int n = 0;
    for (unsigned char c : y) n += c <= v;
    return n;
}

// Every test starts with its own device root. The runScenario here hides the one in Sim: it takes
// JSON text instead of a path, doesn't clear the output folder and checks nothing, so the caller
// looks at the RunResult and removes dir_/out between runs.
class DecisionRoad : public Sim {
protected:
    // Writes the scenario (the device root filled in) and runs it.
    RunResult runScenario(const std::string& body) {
        const fs::path file = dir_ / "scenario.json";
        // The body is a list of JSON fields without outer braces. It must not be empty or begin
        // with a comma, since a comma is already put before it.
        writeText(file, "{\"device_root\": \"" + device->path().string() + "\", " + body + "}");
        return run({file.string(), "--out", (dir_ / "out").string()});
    }
    json_object* capture(Json& rep, size_t i) { return at(get(get(rep.get(), "decision"), "captures"), i); }
    // Returns the first stage of that name. A missing one is recorded as a failure that doesn't
    // stop the test, and the caller gets null.
    json_object* stage(json_object* cap, const std::string& name) {
        json_object* stages = get(cap, "stages");
        for (size_t i = 0; i < json_object_array_length(stages); ++i)
            if (str(at(stages, i), "name") == name) return at(stages, i);
        ADD_FAILURE() << "no stage " << name;
        return nullptr;
    }
    // Gives the first step of the stage only; the later steps of a longer stage have to be read
    // from its "steps" array.
    json_object* step(json_object* cap, const std::string& name) { return at(get(stage(cap, name), "steps"), 0); }

    void SetUp() override {
        // The base class creates dir_, so it has to run before a root can be placed inside it.
        Sim::SetUp();
        device = std::make_unique<DeviceRoot>(dir_);
    }
    // A test may put another root here before a run, because runScenario asks for the path at each
    // call. Replacing the object leaves the old folder on disk until TearDown removes dir_.
    std::unique_ptr<DeviceRoot> device;
};

// This text stops inside the "values" array of the last metadata entry and is not valid JSON by
// itself; hdrScenario adds the face bytes and the closing brackets. The three frames stand in the
// order of input_ev_list, so slots 0, 1 and 2 hold EV -2, 0 and 2.
const std::string kHdrCapture = R"(
  "json_params": "/odm/etc/camera/sim_hdr_params.json",
  "capture_mode": 1,
  "enabled_algos": ["diz_algo_hdr"],
  "params": {"input_ev_list:": "[-2, 0, 2]"},
  "steps": [],
  "decision": {"camera_id": 1},
  "frames": [
    {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": -2, "pattern": "gradient"}},
    {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 0, "pattern": "gradient"}},
    {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 2, "pattern": "gradient"}}
  ],
  "metadata": [
    {"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
    {"tag": "android.control.postRawSensitivityBoost", "type": "int32", "values": [150]},
    {"tag": "com.tavro.SensorName", "type": "byte", "values": [83, 73, 77, 95, 83, 69, 78, 83, 79, 82, 0]},
    {"tag": "com.tavro.sceneClassifyLabelID", "type": "int32", "values": [61, 0, 0]},
    {"tag": "com.tavro.sceneClassifyConfidenceLevel", "type": "float", "values": [0.95, 0.0, 0.0]},
    {"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [)";

// The closing characters end the value array, the face entry and the metadata list, in that order.
// The outer brace is left to runScenario.
std::string hdrScenario() { return kHdrCapture + faceBlockValues() + "]}]"; }

TEST_F(DecisionRoad, HdrCaptureOfCameraOneFusesTheBurstIntoTheFirstSlot) {
    const RunResult r = runScenario(hdrScenario());
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    ASSERT_TRUE(rep);
    json_object* cap = capture(rep, 0);
    for (const char* unit : {"hdrRegister", "hdrProcess", "hdrUnregister", "postProcess"})
        EXPECT_EQ(num(step(cap, unit), "status"), 0) << unit;
    json_object* passes = get(cap, "host_passes");
    // The length must be checked before entry 0 is read, and it also proves that no other unit ran
    // as a host pass.
    ASSERT_EQ(json_object_array_length(passes), 1u);
    EXPECT_EQ(std::string(json_object_get_string(at(passes, 0))), "postProcess");
    const std::string fused = lumaOf(readText(dir_ / "out" / str(get(cap, "result"), "raw")), 64, 48);
    const std::string under = lumaOf(readText(dir_ / "out/output_00.nv21"), 64, 48);
    const std::string over = lumaOf(readText(dir_ / "out/output_02.nv21"), 64, 48);
    // A fused image should clip less than its sources at both ends: fewer near-white samples than
    // the EV +2 frame and fewer near-black ones than the EV -2 frame. Both comparisons are strict,
    // so they also need the gradient to reach those ends in the source frames.
    EXPECT_LT(countAtLeast(fused, 250), countAtLeast(over, 250));
    EXPECT_LT(countAtMost(fused, 5), countAtMost(under, 5));

    // ISO 1200 takes the row of 1000; the scene label gives type 1; the face is scaled by 2 and
    // turned to orientation 2; the ISO-800 table of the 64x48 entries.
    const std::string journal = device->journal("libarcsoft_hdr_denoise_api");
    // Sensitivity 800 with a boost of 150 percent gives the ISO of 1200 that selects this row.
    EXPECT_NE(journal.find("tuning tone=15 brightness=16 saturation=17 contrast=19 scene=1"), std::string::npos) << journal;
    // The face space is 32 x 24 and the frame 64 x 48, hence the factor 2. Left 10 and top 4
    // become 20 and 8; width 6 and height 8 become 12 and 16, which puts right at 20 + 12 = 32 and
    // bottom at 8 + 16 = 24.
    EXPECT_NE(journal.find("faces n=1 [20,8,32,24/2]"), std::string::npos) << journal;
    char ncf[64];
    // The expected table holds the value 2 in each of its 4096 bytes. The hash is padded to eight
    // digits, as the search compares text.
    std::snprintf(ncf, sizeof ncf, "ncf checksum=%08x", tableChecksum(2));
    EXPECT_NE(journal.find(ncf), std::string::npos) << journal;
}

TEST_F(DecisionRoad, EngineFailureLeavesTheEvZeroFrameAndItsStatus) {
    device->control("libarcsoft_hdr_denoise_api", R"({"status": {"hdrApiProcess": 24}})");
    const RunResult r = runScenario(hdrScenario());
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    json_object* cap = capture(rep, 0);
    // The engine's own code has to reach the report unchanged, while the simulator itself still
    // exits with 0.
    EXPECT_EQ(num(step(cap, "hdrProcess"), "status"), 24);
    // Slot 1 is the EV 0 frame. Whole files are compared, so the chroma must match as well as the
    // luma.
    EXPECT_EQ(readText(dir_ / "out" / str(get(cap, "result"), "raw")), readText(dir_ / "out/output_01.nv21"));
}

// Covers two ways for the load to fail: the library is not there, or it opens but lacks a needed
// symbol. Both give the register step the status -1, so only the log line tells them apart. That
// line is matched letter for letter, "fileed" included.
TEST_F(DecisionRoad, MissingEngineLibraryOrSymbolFailsRegister) {
    struct Case {
        const char* name;
        std::function<void(DeviceRoot&)> prepare;
        const char* line;
    } cases[] = {
        {"no library", [](DeviceRoot& d) { d.removeLibrary("libarcsoft_hdr_denoise_api.so"); },
         "loadlibrary: /odm/lib64/libarcsoft_hdr_denoise_api.so load fileed reason = "},
        {"no init", [](DeviceRoot& d) { d.useVariant("hdr-no-init", "libarcsoft_hdr_denoise_api.so"); },
         "loadlibrary: find hdrApiInit failed!"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "out");
        // Each case gets a root in a folder of its own. Building it in the old place would throw
        // on the links that are already there, and a library removed for one case would be missing
        // in the next.
        device = std::make_unique<DeviceRoot>(dir_ / c.name);
        c.prepare(*device);
        const RunResult r = runScenario(hdrScenario());
        ASSERT_EQ(r.code, 0) << c.name << r.err;
        Json rep = report(dir_ / "out");
        EXPECT_EQ(num(step(capture(rep, 0), "hdrRegister"), "status"), -1) << c.name;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.name;
    }
}

// Rear-normal turbo-HDR captures of project 51203 on the stage-record road.
std::string turboScenario(const std::string& decision, const std::string& jobType = "1") {
    // The decision is pasted in as a raw JSON object, while the job type goes between quotes and
    // arrives as a string. The text names params.json, so the test must have written that file to
    // dir_ first, as TurboHdrRoad does in its SetUp.
    return R"("json_params": "params.json", "capture_mode": 0, "enabled_algos": ["diz_algo_turbo_hdr"], "steps": [],
              "params": {"capture_job_type": ")" + jobType + R"("},
              "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
              "decision": )" + decision;
}

class TurboHdrRoad : public DecisionRoad {
protected:
    // The parameter file can be written only after the base SetUp has made dir_. It names project
    // 51203 in the override list, which holds for every test on this fixture unless the test
    // overwrites the file.
    void SetUp() override {
        DecisionRoad::SetUp();
        writeText(dir_ / "params.json",
                  R"({"global": {"com.tavro.diz.autoPipeline": 0, "com.tavro.diz.decision.override": ["51203"]}})");
    }
};

// Two times of the second capture's step matter here: when its work ended and when it was
// released. If the first capture's postprocess ends at 100 ms, a step that ended at 60 ms must not
// be released before 100 ms.
TEST_F(TurboHdrRoad, SecondCapturePausesAfterItsTurboHdrStepUntilTheFirstsPostProcessEnds) {
    const RunResult r = runScenario(turboScenario(R"({"captures": 2, "overlap": true, "async": true, "step_delay_ms": 15})"));
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    json_object* first = capture(rep, 0);
    json_object* second = capture(rep, 1);
    const double firstPost = ms(step(first, "postprocess"), "end_ms");
    const double secondTurbo = ms(step(second, "turboHDRProc"), "released_ms");
    EXPECT_GE(secondTurbo, firstPost);
    // Without this check the one above could pass with no wait at all, simply because the step
    // finished late.
    EXPECT_LT(ms(step(second, "turboHDRProc"), "end_ms"), firstPost);  // it did wait
    // The stage list of the project's builder, ending with the common tail.
    EXPECT_EQ(deps(stage(first, "postprocess")).back(), "maskrefine");
}

// One notification is expected only for the answer "1" together with job type "1". An answer of
// "0", no answer, job type "2" or a removal after all captures must each leave the count at 0.
TEST_F(TurboHdrRoad, NextDeferredJobOnlyWhenTheHostAllowsIt) {
    struct Case {
        const char* decision;
        const char* jobType;
        int notifies;
    } cases[] = {
        {R"({"async": true, "answer": "1"})", "1", 1},
        {R"({"async": true, "answer": "0"})", "1", 0},
        {R"({"async": true, "answer": "none"})", "1", 0},
        {R"({"async": true, "answer": "1"})", "2", 0},
        {R"({"async": true, "answer": "1", "captures": 2, "overlap": true, "remove": "after_all"})", "1", 0},
    };
    for (const Case& c : cases) {
        // Clears the last case's report, whose count could otherwise be taken for this one's.
        fs::remove_all(dir_ / "out");
        const RunResult r = runScenario(turboScenario(c.decision, c.jobType));
        ASSERT_EQ(r.code, 0) << c.decision << r.err;
        Json rep = report(dir_ / "out");
        EXPECT_EQ(num(get(get(rep.get(), "decision"), "defer"), "notifies"), c.notifies) << c.decision << " " << c.jobType;
    }
}

}  // namespace

// Project 52813's rear turbo bokeh with face rectify, from request to report: the stage list of
// the project's builder runs to its end (the steps of later subsystems answer as placeholders),
// and the report shows the parameters the builder wrote.
TEST_F(DecisionRoad, Project52813RearBokehRunsFromRequestToReport) {
    // The plain DecisionRoad fixture writes no parameter file, so the test supplies the one its
    // body names.
    writeText(dir_ / "params.json",
              R"({"global": {"com.tavro.diz.autoPipeline": 0, "com.tavro.diz.decision.override": ["52813"],
                             "com.tavro.diz.turbvarido.support": [1]}})");
    const RunResult r = runScenario(
        R"("json_params": "params.json", "capture_mode": 2,
           "enabled_algos": ["diz_algo_bokeh", "diz_algo_turbo_hdr", "diz_algo_face_rectify", "diz_algo_face_beauty",
                             "diz_algo_mask_refine"],
           "steps": [], "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
           "decision": {"async": true})");
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    json_object* cap = capture(rep, 0);
    // Any status from 0 up counts as success here; only a negative one is an error.
    EXPECT_GE(num(cap, "status"), 0);
    EXPECT_EQ(deps(stage(cap, "postprocess")).back(), "maskAfterBokeh");
    ASSERT_NE(stage(cap, "fRProcessRemap"), nullptr);
    json_object* written = get(cap, "builder_params");
    // The builder's parameters are reported as text, so they are compared with "1" and not with a
    // number.
    EXPECT_EQ(str(written, "fb_fdc_fusion_process"), "1");
    EXPECT_EQ(str(written, "faceinfo_serial_process"), "1");
}

// Two overlapping front-normal turbo-HDR captures of project 51203 with the default trigger
// project: capture 2's face-restore pre-process begins only after capture 1's face restore ended,
// and both captures' turbo HDR steps succeed whichever capture registers first.
TEST_F(TurboHdrRoad, FrontNormalFaceRestoreOfTheSecondCaptureWaitsForTheFirst) {
    // The order in which the two captures register can differ from run to run. Repeating the run
    // gives both orders a chance to occur, and the trace names the run that failed.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        fs::remove_all(dir_ / "out");
        const RunResult r = runScenario(
            R"("json_params": "params.json", "capture_mode": 1,
               "enabled_algos": ["diz_algo_turbo_hdr", "diz_algo_face_restore", "diz_algo_face_beauty"], "steps": [],
               "params": {"capture_job_type": "1"},
               "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
               "decision": {"captures": 2, "overlap": true, "async": true, "step_delay_ms": 15})");
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = report(dir_ / "out");
        json_object* first = capture(rep, 0);
        json_object* second = capture(rep, 1);
        ASSERT_NE(stage(first, "facerestoreProcess"), nullptr);
        // The wait links different stages of two captures: the pre-process of the second may start
        // at the very moment the first one's face restore ends, but not before.
        EXPECT_GE(ms(step(second, "facerestorePreProcess"), "start_ms"), ms(step(first, "facerestoreProcess"), "end_ms"));
        EXPECT_EQ(deps(stage(first, "postprocess")).back(), "maskrefine");
        for (json_object* cap : {first, second})
            for (const char* name : {"turboHDRinit", "turboHDRProc", "turboHDRUninit"})
                EXPECT_EQ(num(step(cap, name), "status"), 0) << name;
        // A step can succeed after it met a busy engine, so the log is searched as well as the
        // statuses.
        EXPECT_EQ(occurrences(r.err, "busy with capture"), 0u);
    }
}

// Front-normal merge HDR captures of project 51203 without faces: AI deblur hands its frame over in
// slot 0 while face beauty's register reads slot 0's buffer; the register waits for the deblur, so
// none of 56 captures faults on a released buffer.
TEST_F(TurboHdrRoad, MergeHdrWithAiDeblurAndFaceBeautyRunsWithoutAHostFault) {
    // Eight captures in each of the seven runs below make up the 56. The frames carry EV -1, 0 and
    // 1.
    const std::string body = R"("json_params": "params.json", "capture_mode": 1,
        "enabled_algos": ["diz_algo_merge_hdr", "diz_algo_ai_deblur", "diz_algo_face_beauty"], "steps": [],
        "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "ev": -1}},
                   {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 0}},
                   {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 1}}],
        "decision": {"camera_id": 1, "captures": 8})";
    for (int run = 0; run < 7; ++run) {
        SCOPED_TRACE(run);
        fs::remove_all(dir_ / "out");
        const RunResult r = runScenario(body);
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        // Host faults are looked for in the error output, apart from the exit code, so that a
        // reported fault is noticed even when the process ends normally.
        EXPECT_EQ(occurrences(r.err, "quorvel-sim: host fault:"), 0u) << r.err;
        Json rep = report(dir_ / "out");
        ASSERT_TRUE(rep);
        for (size_t k = 0; k < 8; ++k) {
            json_object* cap = capture(rep, k);
            // The whole list is compared, so an added, lost or reordered dependency fails. The
            // parentheses round the vector keep the macro from splitting its arguments at the
            // comma inside the braces.
            EXPECT_EQ(deps(stage(cap, "facebeautyInit")), (std::vector<std::string>{"hdr", "aiDeblurProcess"}));
            EXPECT_EQ(num(step(cap, "facebeautyInit"), "status"), 0);
        }
    }
}

// Captures of projects 53041, 51425, 51516 and 51609 from request to report: each project's builder
// writes the records, the road runs every stage after the stages it waits for, and the capture
// ends with its result image.
namespace {

// Adds what the per-project tests share: a parameter file that selects the project, a burst of
// generated frames, and one check that a capture ran in order to its image.
class ProjectRoad : public DecisionRoad {
protected:
    // The override table names the project; extra global JSON keys after it.
    Json runProject(const std::string& project, const std::string& json, const std::string& body) {
        // The extra text lands right after the override array, so it must be empty or begin with a
        // comma. Project "51425" with a version key gives ["51425"], then that key, then the two
        // closing braces.
        writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.autoPipeline": 0, "com.tavro.diz.decision.override": [")" +
                                            project + "\"]" + json + "}}");
        const RunResult r = runScenario(R"("json_params": "params.json", "steps": [], )" + body);
        // A bad exit code is recorded but doesn't stop here, so the returned report can be empty.
        EXPECT_EQ(r.code, 0) << "signal " << r.signal << "\n" << r.err;
        return report(dir_ / "out");
    }
    static std::string frames(int n) {
        std::string out = "\"frames\": [";
        // The exposure runs through -1, 0 and 1 and starts again: five frames get -1, 0, 1, -1, 0,
        // and a single frame gets -1.
        for (int i = 0; i < n; ++i)
            out += std::string(i ? ", " : "") + R"({"generate": {"format": "NV21", "width": 64, "height": 48, "ev": )" +
                   std::to_string(i % 3 - 1) + "}}";
        return out + "]";
    }
    // Every step of a stage starts after the last step of each stage it waits for has ended.
    void expectDependencyOrder(json_object* cap) {
        json_object* stages = get(cap, "stages");
        // The spans are collected in a first pass because a stage may be listed before one it
        // waits for. They are keyed by name, so a repeated name would keep only its last span.
        std::map<std::string, std::pair<double, double>> spans;  // first start, last end
        for (size_t i = 0; i < json_object_array_length(stages); ++i) {
            json_object* st = at(stages, i);
            json_object* steps = get(st, "steps");
            // A stage without steps has no times. It gets no span and is left out of the
            // comparison, both as the one that waits and as the one waited for.
            if (json_object_array_length(steps) == 0) continue;
            // Takes the start of the first listed step and the end of the last one, which relies
            // on the report listing the steps in the order they ran.
            spans[str(st, "name")] = {ms(at(steps, 0), "start_ms"), ms(at(steps, json_object_array_length(steps) - 1), "end_ms")};
        }
        for (size_t i = 0; i < json_object_array_length(stages); ++i) {
            json_object* st = at(stages, i);
            auto self = spans.find(str(st, "name"));
            if (self == spans.end()) continue;
            for (const std::string& d : deps(st)) {
                auto dep = spans.find(d);
                // A dependency that ended at 40 ms allows a start at 40 ms or later, as equal
                // times pass. A name without a span is skipped, so this proves the order of stages
                // that ran and not that each dependency exists.
                if (dep != spans.end()) EXPECT_LE(dep->second.second, self->second.first) << str(st, "name") << " after " << d;
            }
        }
    }
    // Keeps the order of the report, which lets tests check the first and last stage as well as
    // presence.
    std::vector<std::string> names(json_object* cap) {
        std::vector<std::string> out;
        json_object* stages = get(cap, "stages");
        for (size_t i = 0; i < json_object_array_length(stages); ++i) out.push_back(str(at(stages, i), "name"));
        return out;
    }
    // The count covers the whole stage list, including stages without steps. It is exact on
    // purpose: a builder change that adds or drops a stage must come with a new number in the
    // test.
    void expectRanToItsImage(json_object* cap, size_t stageCount) {
        EXPECT_GE(num(cap, "status"), 0) << str(cap, "error");
        EXPECT_EQ(json_object_array_length(get(cap, "stages")), stageCount);
        expectDependencyOrder(cap);
        EXPECT_TRUE(fs::exists(dir_ / "out" / str(get(cap, "result"), "raw")));
    }
};

TEST_F(ProjectRoad, Project51425TurboHdrWithGroupPhotoWatermarkAndCfr) {
    Json rep = runProject("51425", R"(, "com.tavro.diz.group.photo.version": 1.5)",
                          R"("capture_mode": 0, "params": {"group_photo_on_off": "1", "group_photo_support": "1"},
                             "enabled_algos": ["diz_algo_turbo_hdr", "diz_algo_face_rectify", "diz_algo_watermark", "diz_algo_cfr",
                                               "diz_algo_face_beauty", "diz_algo_facebase_retouch", "diz_algo_face_restore",
                                               "diz_algo_pf_v1", "diz_algo_portraitrepair", "diz_algo_text_enhance", "diz_algo_aimoon"],
                             "decision": {"camera_id": 0}, )" + frames(3));
    json_object* cap = capture(rep, 0);
    expectRanToItsImage(cap, 45 + 2);  // the scene's 45, the common watermark stage and postprocess
    const auto n = names(cap);
    // These stages are looked up by presence, wherever they stand; only postprocess has a fixed
    // place, at the end.
    for (const char* s : {"copyGroupFrame", "procGroupFrame", "watermarkPreProcess", "cfrModule", "facerestoreProcess", "watermark"})
        EXPECT_NE(std::find(n.begin(), n.end(), s), n.end()) << s;
    EXPECT_EQ(n.back(), "postprocess");
}

TEST_F(ProjectRoad, Project51609BlurlessWithMergeHdrOnFiveFrames) {
    Json rep = runProject("51609", "",
                          R"("capture_mode": 0, "enabled_algos": ["diz_algo_blurless", "diz_algo_merge_hdr", "diz_algo_face_beauty"],
                             "decision": {"camera_id": 2}, )" + frames(5));
    json_object* cap = capture(rep, 0);
    // The four groups add up to exactly 16 stages, so one gained in a group and not lost in
    // another makes the test fail even if the stage named below is there.
    expectRanToItsImage(cap, 3 + 8 + 4 + 1);
    EXPECT_NE(stage(cap, "hdrUnionProc"), nullptr);
    // The key is matched as the builder writes it, "aligment" included; a corrected spelling here
    // would find nothing.
    EXPECT_EQ(str(get(cap, "builder_params"), "is_fb_stride_need_aligment"), "1");
}

// Four frames carry EV -1, 0, 1 and -1. The capture must have 24 stages, with the two named below
// among them.
TEST_F(ProjectRoad, Project51609FrontBokehOnFourFrames) {
    Json rep = runProject("51609", "",
                          R"("capture_mode": 3, "enabled_algos": ["diz_algo_single_portrait", "diz_algo_face_beauty"],
                             "decision": {"camera_id": 1}, )" + frames(4));
    json_object* cap = capture(rep, 0);
    expectRanToItsImage(cap, 23 + 1);
    EXPECT_NE(stage(cap, "releaseCopyFrame"), nullptr);
    EXPECT_NE(stage(cap, "blurlessproc"), nullptr);
}

TEST_F(ProjectRoad, Project51516HighPixelMfnrWithoutRectify) {
    Json rep = runProject("51516", "",
                          R"("capture_mode": 28,
                             "enabled_algos": ["diz_algo_mfnr", "diz_algo_face_rectify", "diz_algo_face_beauty",
                                               "diz_algo_facebase_retouch", "diz_algo_face_restore", "diz_algo_portraitrepair",
                                               "diz_algo_text_enhance", "diz_algo_aimoon"],
                             "decision": {"camera_id": 0}, )" + frames(3));
    json_object* cap = capture(rep, 0);
    // Face rectify is in the list of enabled algorithms, yet two of its stages are expected to be
    // gone: 32 - 2 + 1 = 31.
    expectRanToItsImage(cap, 32 - 2 + 1);  // rectifyModule and rectifyUninit go, rectifyinit stays
    EXPECT_NE(stage(cap, "rectifyinit"), nullptr);
}

TEST_F(ProjectRoad, Project53041RearTurboRawBokeh) {
    Json rep = runProject("53041", R"(, "com.tavro.diz.turbvarido.support": [1])",
                          R"("capture_mode": 2,
                             "enabled_algos": ["diz_algo_bokeh", "diz_algo_turbo_hdr", "diz_algo_mask_refine", "diz_algo_face_beauty",
                                               "diz_algo_facebase_retouch", "diz_algo_portraitrepair"],
                             "decision": {"camera_id": 0}, )" + frames(3));
    // The 27 expected stages include the TRBokehProcess stage checked by name below.
    json_object* cap = capture(rep, 0);
    expectRanToItsImage(cap, 26 + 1);
    EXPECT_NE(stage(cap, "TRBokehProcess"), nullptr);
    EXPECT_EQ(str(get(cap, "builder_params"), "faceinfo_serial_process"), "1");
}

// Project 51327's builders, each from request to its image: the rear turbo HDR scene with face
// rectify (38 stages before the closing removals), the front offline MFNR with group photo, the
// rear bokeh CHDR, the master single-frame ultra HDR with basic tone, the front night single frame
// and the front bokeh default.
TEST_F(ProjectRoad, Project51327CapturesRunToTheirImages) {
    struct Case {
        const char* label;
        const char* json;
        const char* body;
        size_t stages;
        // Null means that the first stage is not checked for this case, as in the front night one.
        const char* first;
        std::vector<const char*> present;
        const char* fusion;  // fb_fdc_fusion_process as written ("" when not)
        // A case that leaves this last member out runs on three frames; the single-frame cases set
        // it to 1.
        int frameCount = 3;
    } cases[] = {
        {"rear turbo hdr fr", "",
         R"("capture_mode": 0, "enabled_algos": ["diz_algo_turbo_hdr", "diz_algo_face_rectify"])", 20, "turboHDRinit",
         {"turboHDRProc", "fRProcess"}, ""},
        {"front mfnr group", R"(, "com.tavro.diz.group.photo.version": 1.5)",
         R"("capture_mode": 1, "params": {"group_photo_on_off": "1", "group_photo_support": "1"},
            "enabled_algos": ["diz_algo_mfnr"])", 25, "copyGroupFrame", {"procGroupFrame", "MFNRProc"}, "1"},
        {"rear bokeh chdr", "",
         R"("capture_mode": 2, "params": {"capture_feature_type": "26"},
            "enabled_algos": ["diz_algo_bokeh", "diz_algo_turbo_hdr"])", 12, "bokehinit", {"bokehhdr", "facerestoreProcess"}, ""},
        {"master single uhdr with basic tone", "",
         R"("capture_mode": 33, "params": {"capture_feature_type": "1", "ultra_hdr_enable": "1"},
            "enabled_algos": ["diz_algo_rectify", "diz_algo_cfr", 78, "diz_algo_upscale"])", 13,
         "basictoneInit", {"basictoneLmtProc", "cfrProc", "basictoneVigProc", "basictoneUninit"}, "", 1},
        {"front night single frame", "", R"("capture_mode": 5, "enabled_algos": [])", 15, nullptr, {}, "1", 1},
        // The table's codec stage waits for hdrTransformInit, which only the HDR transform group
        // brings: this host refuses a wait on a stage the list lacks.
        {"front bokeh default", "",
         R"("capture_mode": 3, "params": {"ultra_hdr_enable": "1"},
            "enabled_algos": ["diz_algo_single_portrait", "diz_algo_face_beauty", 84])", 27 + 3 + 1,
         "singleportraitinit", {"render", "refine", "faceBeautyWithoutMorph", "hdrTransformProc", "jpegrSrcCodec"}, "", 1},
    };
    for (const Case& k : cases) {
        // All cases share one output folder, so the old report and images must go before the next
        // run.
        fs::remove_all(dir_ / "out");
        // The case body ends without a comma, because the decision and the frames are added after
        // it. Its extra global keys travel separately and end up in the parameter file.
        Json rep = runProject("51327", k.json, std::string(k.body) + R"(, "decision": {"camera_id": 0}, )" + frames(k.frameCount));
        json_object* cap = capture(rep, 0);
        // The names and the order check below need a capture, so the test stops here when there is
        // none.
        ASSERT_NE(cap, nullptr) << k.label;
        const auto n = names(cap);
        expectRanToItsImage(cap, k.stages);
        if (k.first != nullptr) EXPECT_EQ(n.front(), k.first) << k.label;
        EXPECT_EQ(n.back(), "postprocess") << k.label;
        for (const char* s : k.present) EXPECT_NE(std::find(n.begin(), n.end(), s), n.end()) << k.label << " " << s;
        // Looked up by pointer first, so that a key the builder did not write counts as "".
        // Turning the expected value into a std::string makes the comparison go by content and not
        // by address.
        json_object* fusion = get(get(cap, "builder_params"), "fb_fdc_fusion_process");
        EXPECT_EQ(fusion ? json_object_get_string(fusion) : "", std::string(k.fusion)) << k.label;
    }
}

}  // namespace
