// quorvel-sim's wrapper step on single portrait (row 48), dependency-driven form: a capture of
// each stage table on the stand-in library leaves frame 0 blurred outside the bright subject
// with the library's stages in order and never overlapping, and the scheduler's printed lines;
// a failing library and a scripted hold of the segmentation.
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// One capture setup and what it should print. The cases are brace-initialised by position, so a
// new field in the middle shifts the values of each case. ev switches the EV- parameter in the
// JSON parameters, not the exposure of the frames, which capture generates at ev 0. segmentation
// is the journal text of the first library stage and stays empty in tests that don't search for
// it.
struct TableCase {
    const char* what;
    const char* feature;
    int frames;
    bool ev;
    int scene;  // the request's HDR scene word
    const char* segmentation;
    size_t pipelines;  // rows of the table chosen
};

// A test hands capture a case and gets back two views of the run: the scheduler's lines in
// result.err and the library's own journal. The report is read separately from the out directory
// under dir_, which the next capture writes to again, so it has to be loaded before then.
class SinglePortraitSim : public Sim {
protected:
    struct Run {
        RunResult result;
        std::string journal;
    };
    // One capture through the wrapper record: register, process, get-info, release-resource,
    // unregister. control: the stand-in's control file ("" for none).
    Run capture(const TableCase& k, const std::string& control = "") {
        // The root is built once and shared by the captures of a test, which is why the journal
        // and control file of the previous one are removed below.
        const fs::path root = root_.empty() ? (root_ = linkedDeviceRoot()) : root_;
        fs::create_directories(root / "odm/etc/camera");
        fs::create_directories(root / "standin");
        // With an error_code the removals cannot throw, and the result is ignored because a first
        // capture may have nothing to delete.
        std::error_code ec;
        // The tests count journal lines and search them from the start, so lines of an earlier
        // capture would spoil both.
        fs::remove(root / "standin/journal/libTZAlgoCamSinglePortrait.log", ec);
        // A control file left in place would carry a scripted failure or hold into a capture that
        // asked for none.
        fs::remove(root / "standin/libTZAlgoCamSinglePortrait.json", ec);
        if (!control.empty()) writeText(root / "standin/libTZAlgoCamSinglePortrait.json", control);
        // Without ev the EV- key is left out altogether rather than set to 0.
        writeText(root / "odm/etc/camera/sp.json",
                  std::string(R"({"global": {"com.tavro.params.singleportrait": [1])") +
                      (k.ev ? R"(, "com.tavro.params.singleportraitEV-": [1])" : "") + R"(}, "sensors": {}})");
        std::string frames;
        // The separator goes before each frame but the first, so one frame and three frames both
        // give a valid JSON list.
        for (int i = 0; i < k.frames; ++i)
            frames += std::string(i ? ", " : "") + R"({"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 0}})";
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "/odm/etc/camera/sp.json",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"}, "hdr_scene": )" + std::to_string(k.scene) + R"(,
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]}],
            "frames": [)" + frames + R"(], "params": {"capture_feature_type": ")" + k.feature +
                                        R"("}, "steps": ["InitItfLogInfoFunc"], "wrapper": {"algo": 48,
            "calls": ["register", "process", "get_info", "release_resource", "unregister"]}})");
        Run out;
        // The raw result is returned unchecked, so each test must look at the exit code before it
        // trusts the report.
        out.result = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        out.journal = readText(root / "standin/journal/libTZAlgoCamSinglePortrait.log");
        return out;
    }
    fs::path root_;
};

// Three sources are checked for each case: the report for statuses and the change to frame 0, the
// journal for the order of library stages, and the error output for the scheduler's table and
// threads.
TEST_F(SinglePortraitSim, EveryTableBlursFrameZeroThroughTheWrapperRecord) {
    // The segmentation runs as procType 6 in the two three-frame cases with ev set, and as 0 in
    // the others. The one-frame case has ev set too, yet falls back to table 4 with its six
    // pipelines.
    const TableCase cases[] = {
        {"table 1: ev- in an HDR scene", "30", 3, true, 1, "stage procType=6", 6},
        {"table 2: HDR", "24", 3, false, 0, "stage procType=0", 7},
        {"table 3: HDR and ev-", "24", 3, true, 0, "stage procType=6", 8},
        {"table 4: no HDR", "2", 3, false, 0, "stage procType=0", 6},
        {"table 4: one frame", "24", 1, true, 0, "stage procType=0", 6},
        {"table 5: low-light HDR", "8", 3, false, 0, "stage procType=0", 6},
    };
    for (const TableCase& k : cases) {
        SCOPED_TRACE(k.what);
        const Run r = capture(k);
        ASSERT_EQ(r.result.code, 0) << r.result.err;
        const Json rep = report(dir_ / "out");
        json_object* w = get(rep.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        // The length is asserted first because the loop and the get_info check below index the
        // calls directly.
        ASSERT_EQ(json_object_array_length(calls), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        EXPECT_EQ(num(at(calls, 2), "processTimeEstimate"), 240);
        EXPECT_EQ(num(w, "manager_locks"), 0);
        EXPECT_NE(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
        // Each search starts where the previous stage was found, so the loop passes only if the
        // stages appear in the listed order: 6 or 0 first, then 2, 3, 4 and 5.
        size_t from = 0;
        for (const std::string stage : {std::string(k.segmentation), std::string("stage procType=2"),
                                        std::string("stage procType=3"), std::string("stage procType=4"),
                                        std::string("stage procType=5")}) {
            const size_t next = r.journal.find(stage, from);
            ASSERT_NE(next, std::string::npos) << stage << "\n" << r.journal;
            from = next;
        }
        EXPECT_EQ(r.journal.find("refused"), std::string::npos);
        EXPECT_EQ(r.journal.find("overlap"), std::string::npos);
        // The chosen table printed row by row, and every pipeline's thread deleted.
        const std::string& err = r.result.err;
        EXPECT_EQ(occurrences(err, "[Parallel PipelineInfo] ["), k.pipelines) << err;
        // The first row carries its index and the table size, for instance [0: 6] for table 1.
        EXPECT_NE(err.find("[Parallel PipelineInfo] [0: " + std::to_string(k.pipelines) + "] pipelineName: "),
                  std::string::npos);
        EXPECT_EQ(occurrences(err, "delete thread "), k.pipelines);
        EXPECT_NE(err.find("proc list test X"), std::string::npos);
    }
}

// A library error is absorbed: the wrapper's process call still reports 0 and all seven pipelines
// of table 2 run to the deletion of their threads.
TEST_F(SinglePortraitSim, FailingLibraryStillRunsEveryPipeline) {
    const TableCase k = {"table 2", "24", 3, false, 0, "", 7};
    const Run r = capture(k, R"({"fail_process": -5})");
    ASSERT_EQ(r.result.code, 0) << r.result.err;
    const Json rep = report(dir_ / "out");
    EXPECT_EQ(num(at(get(get(rep.get(), "wrapper"), "calls"), 1), "status"), 0);
    EXPECT_EQ(occurrences(r.result.err, "delete thread "), 7u);
    // Five calls match the five library stages of the ordered check above, so one failing stage
    // does not stop the later ones from being tried.
    EXPECT_EQ(occurrences(r.journal, "processImage("), 5u);
    // Frame 0 comes back as it went in.
    json_object* w = get(rep.get(), "wrapper");
    EXPECT_EQ(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
}

// Offsets in the error output serve as the clock: a line found at a smaller offset was printed
// earlier.
TEST_F(SinglePortraitSim, HeldSegmentationFinishesLastAndBlurMapWaitsForIt) {
    // Table 2: segmentation, HDR and face detection start together; the segmentation is held.
    const TableCase k = {"table 2", "24", 3, false, 0, "", 7};
    // Half a second leaves HDR and face detection ample time to finish first. If they waited for
    // the segmentation, their done lines would come after its own and the comparison below would
    // fail.
    const Run r = capture(k, R"({"hold_ms_0": 500})");
    ASSERT_EQ(r.result.code, 0) << r.result.err;
    const std::string& err = r.result.err;
    const size_t segment = err.find("pipelineName: segment is done");
    ASSERT_NE(segment, std::string::npos) << err;
    for (const char* other : {"pipelineName: hdr is done", "pipelineName: ffd is done"}) {
        const size_t at = err.find(other);
        ASSERT_NE(at, std::string::npos) << other;
        EXPECT_LT(at, segment) << other;
    }
    const size_t blurmap = err.find("start pipelineName: blurmap");
    ASSERT_NE(blurmap, std::string::npos);
    // The blur map must not start before the held segmentation is done, even though other
    // pipelines are already finished.
    EXPECT_GT(blurmap, segment);
    EXPECT_EQ(r.journal.find("overlap"), std::string::npos);
    EXPECT_NE(r.journal.find("stage procType=5"), std::string::npos);
}

// Two runs differ in nothing but the 1054 units, so a difference in frame 0 or in the crop comes
// from the merge.
TEST_F(SinglePortraitSim, StageRoadCoupleHdrUnitsMergeIntoFrameZeroAndHandOnTheCrop) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "standin");
    fs::create_directories(root / "odm/etc/camera");
    writeText(root / "odm/etc/camera/sp.json", R"({"global": {"com.tavro.params.singleportrait": [1]}, "sensors": {}})");
    writeText(root / "standin/libarcsoft_hdr_couple_api.json", R"({"crop": [2, 3, 61, 46]})");
    // The 1054 steps go between the process and uninit of 1049. Their text ends in a comma, so the
    // step list stays valid JSON both with them and with the empty string.
    auto runUnits = [&](bool merge) {
        const std::string chdr = merge ? R"({"sub": 1054, "func": "init"}, {"sub": 1054, "func": "process"},
                                           {"sub": 1054, "func": "uninit"}, )"
                                       : "";
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "/odm/etc/camera/sp.json",
            "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "ev": -1}},
                       {"generate": {"format": "NV21", "width": 64, "height": 48, "ev": 1}}],
            "steps": [], "stages": [{"name": "portrait", "steps": [
              {"sub": 1049, "func": "init", "process_type": 17}, {"sub": 1049, "func": "process", "process_type": 22},
              )" + chdr + R"({"sub": 1049, "func": "uninit"}]}]})");
        return runScenario(dir_ / "s.json");
    };
    const Json merged = runUnits(true);
    const Json plain = runUnits(false);
    json_object* p = get(merged.get(), "pipeline");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(str(p, "result"), "ok");
    // The comparison is with the run without a merge rather than with the frame before processing,
    // so a change made by 1049 itself cannot pass for the merge.
    EXPECT_NE(str(get(p, "slot0_after"), "fnv1a"), str(get(get(plain.get(), "pipeline"), "slot0_after"), "fnv1a"));
    // The library's crop made centred with the frame's aspect ratio.
    json_object* crop = get(p, "crop_rect");
    ASSERT_NE(crop, nullptr);
    // From [2, 3, 61, 46] in a 64 x 48 frame the result leaves 4 pixels free left and right and 3
    // above and below. That is 56 x 42, the frame's 4:3, and it lies inside the library's crop.
    const int expected[4] = {4, 3, 60, 45};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(json_object_get_int(at(crop, i)), expected[i]) << i;
    // Without the merge no crop is handed on, so the right edge stays 0.
    EXPECT_EQ(json_object_get_int(at(get(get(plain.get(), "pipeline"), "crop_rect"), 2)), 0);
}

}  // namespace
