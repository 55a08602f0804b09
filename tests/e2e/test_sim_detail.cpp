// quorvel-sim's wrapper step on the detail and raw rows: a raw frame through raw-to-YUV (row 22),
// its conversion calls against the host's journal, and a raw burst through quad raw super
// resolution (row 57), on a device root of the test's own.
#include <algorithm>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Raw frames go through the simulator's wrapper step, and the tests compare what the report says
// of it: call statuses, the record of slot 0 afterwards, parameters read back and the b2y_journal
// lines of the conversion calls. runOk performs a run and returns the report, which owns every
// json_object the test then looks at, so it has to stay in scope until the last check. Tables vary
// the request while the scene around it stays the same. Journal lines are compared in order,
// except where conversions may run on several threads and are sorted first.
class DetailSim : public Sim {
protected:
    // Failures here are recorded without ending the test, and the report is returned regardless;
    // callers therefore assert that the wrapper section exists before they read from it. Each call
    // writes to the same scene file and output directory.
    Json runOk(const std::string& text) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    // Gives the elements without the enclosing brackets: for 2, two comma-separated objects with
    // seeds 0 and 1; for 0, an empty text.
    static std::string rawFrames(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(i ? ", " : "") + R"({"generate": {"format": "RAW16", "width": 64, "height": 48, "seed": )" +
                   std::to_string(i) + "}}";
        return out;
    }
};

TEST_F(DetailSim, RawFrameBecomesYuvThroughRawToYuv) {
    const fs::path root = linkedDeviceRoot();
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + rawFrames(1) +
                         R"(], "steps": [], "wrapper": {"algo": 22}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    // Asserted, not expected, since the loop and the lookup below index the array by fixed
    // positions.
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(num(at(calls, 2), "processTimeEstimate"), 50);
    // In Android's pixel format numbers 32 is RAW16 and 17 is NV21, so the slot's record itself
    // has to change, not just its pixels.
    EXPECT_EQ(num(get(w, "slot0_before"), "format"), 32);
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 17);
}

// The conversion calls of the long-exposure, plain and DNG roads and the Bayer pattern left for
// the DNG writer, as the host's journal and the request's parameters show them.
TEST_F(DetailSim, RawToYuvRowsAgainstTheHostJournal) {
    struct Case {
        const char* name;
        int captureMode;
        int frames;
        const char* params;
        int pattern;  // tuning value of the sensor's Bayer pattern
        const char* journal;
        const char* stored;  // "dng_bayer_pattern_type"
    };
    // The first two cases send the same rectangle and differ in capture mode. With mode 22 the
    // factor 2 turns 10, 20, 20, 15 into 20, 40, 40, 30 and both frames are converted; with mode 5
    // the rectangle is ignored and one frame is used. In the DNG cases the zoom crop reaches the
    // call unscaled, although the factor is 2 there too.
    const Case cases[] = {
        {"long exposure: the rectangle times the QCFA factor", 22, 2, R"("host_long_exposure_crop_region": "[10, 20, 20, 15]")",
         1, "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=20,40,40,30, frames=2) -> 0", ""},
        {"plain: the whole frame, one frame", 5, 2, R"("host_long_exposure_crop_region": "[10, 20, 20, 15]")", 1,
         "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=none, frames=1) -> 0", ""},
        {"DNG: the zoom crop, pattern 1 stored as 3", 5, 1,
         R"("dng_fd": "7", "output_width": "32", "output_height": "24", "host_crop_region": "[0, 0, 128, 96]")", 1,
         "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=0,0,128,96, frames=1) -> 0", "3"},
        {"DNG: pattern 4 not in the table, nothing stored", 5, 1,
         R"("dng_fd": "7", "output_width": "32", "output_height": "24", "host_crop_region": "[0, 0, 128, 96]")", 4,
         "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=0,0,128,96, frames=1) -> 0", ""},
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for every case, because the Bayer pattern is read from the tuning file and not
        // from the request.
        writeText(dir_ / "p.json", R"({"sensors": {"imx_r2y": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": )" +
                                       std::to_string(c.pattern) + "}}}");
        std::string frames;
        for (int i = 0; i < c.frames; ++i)
            frames += std::string(i ? ", " : "") +
                      R"({"generate": {"format": "RAW16", "width": 128, "height": 96, "seed": )" + std::to_string(i) + "}}";
        // The comma after the QCFA factor is already in the text, so a case's params must start
        // with a member. Only process is called, which leaves the register and unregister steps
        // out of the statuses and the journal.
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "json_params": ")" + (dir_ / "p.json").string() +
                             R"(", "capture_mode": )" + std::to_string(c.captureMode) +
                             R"(, "params": {"host_qcfa_factor": "[2]", )" + c.params +
                             R"(}, "metadata": [{"tag": "com.tavro.SensorName", "type": "byte", "values": [105, 109, 120, 95, 114, 50, 121, 0]},)"
                             R"( {"tag": "com.tavro.diz.sat.snapshot.master.pipeline", "type": "int32", "values": [1]}],)"
                             R"( "frames": [)" + frames +
                             R"(], "steps": [], "wrapper": {"algo": 22, "calls": ["process"], "read_params": ["dng_bayer_pattern_type"]}})");
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* journal = get(w, "b2y_journal");
        ASSERT_NE(journal, nullptr);
        // One process call makes one conversion call however many frames are in the burst; the
        // number of frames shows inside the line.
        ASSERT_EQ(json_object_array_length(journal), 1u);
        EXPECT_STREQ(json_object_get_string(at(journal, 0)), c.journal);
        // An empty expected text stands for a parameter that was not stored, so this also proves
        // that the other cases leave it alone.
        EXPECT_EQ(str(get(w, "params"), "dng_bayer_pattern_type"), c.stored);
        EXPECT_EQ(num(get(w, "slot0_after"), "format"), 17);
    }
}

// The parallel step (row 92): its process types, one thread each, on one request; the values it
// leaves for the later stages.
TEST_F(DetailSim, ParallelRawToYuvRowsAgainstTheHostJournal) {
    struct Case {
        const char* name;
        const char* enabled;
        // Follows the base index inside the params object, so a text that is not empty has to
        // begin with a comma.
        const char* params;  // besides the base slot 2
        int frames;
        int width;
        const char* types;
        std::vector<std::string> journal;  // sorted
        const char* statuses;
        // Serves twice: the keys become the read_params list of the scene, and the values are
        // checked after the run.
        std::vector<std::pair<const char*, const char*>> left;  // parameters read back
    };
    // Slot, metadata and third index are one and the same number in this step: call(3, true) gives
    // slot=3, meta=3, third=3, flag=1.
    const auto call = [](int slot, bool flag) {
        const std::string s = std::to_string(slot);
        return "b2yProcess(slot=" + s + ", meta=" + s + ", third=" + s + ", flag=" + std::to_string(int(flag)) +
               ", crop=none, frames=1) -> 0";
    };
    // The base slot is 2, so a pair means slots 2 and 3. The flag is 0 for slot 2 and 1 for slot 3
    // of a pair, but 1 for slot 2 when it is converted alone. In the fall-back case the 40x30
    // frame gives a crop of 80x60, twice each side, which is left in the parameters while the call
    // itself still says crop=none. The last case succeeds with status 0 and no conversion.
    const Case cases[] = {
        {"bokeh with MFNR, type 54: the pair", "[2, 74]", "", 4, 64, "[54]", {call(2, false), call(3, true)}, "[ 0 ]", {}},
        {"bokeh without a multi-frame raw step, type 57: slot 2 alone", "[2]", "", 4, 64, "[57]", {call(2, true)},
         "[ 0 ]", {{"r2y_output_format", "0"}}},
        {"master 55 and slave 56 on two threads", "[2, 74]", "", 4, 64, "[55, 56]", {call(2, false), call(3, true)},
         "[ 0, 0 ]", {}},
        {"master 55, 6x fall-back: the crop from the binned raw, remosaic cleared", "[2, 74]",
         R"(, "portrait_6x_fallback": "1", "raw_remosaic_done": "1", "host_quad_to_binning": "1")", 4, 40, "[55]",
         {call(2, false)}, "[ 0 ]", {{"b2y_crop_width", "80"}, {"b2y_crop_height", "60"}, {"raw_remosaic_done", "0"}}},
        {"type 54 of a pre-processing job: nothing converted", "[2, 74]",
         R"(, "support_pre_processor104354": "1", "pre_proc_job_flag": "1")", 4, 64, "[54]", {}, "[ 0 ]", {}},
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string frames, read;
        // Height follows from width at 4:3, so 64 gives 48 and 40 gives 30.
        for (int i = 0; i < c.frames; ++i)
            frames += std::string(i ? ", " : "") + R"({"generate": {"format": "RAW16", "width": )" + std::to_string(c.width) +
                      R"(, "height": )" + std::to_string(c.width * 3 / 4) + R"(, "seed": )" + std::to_string(i) + "}}";
        for (const auto& [key, value] : c.left) read += std::string(read.empty() ? "" : ", ") + "\"" + key + "\"";
        // When a case has nothing to read back, r2y_output_format is requested so that the list is
        // not empty; its value is then not checked.
        const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "enabled_algos": )" + c.enabled +
                             R"(, "params": {"copied_base_frame_index": "2")" + c.params + R"(}, "frames": [)" + frames +
                             R"(], "steps": [], "wrapper": {"algo": 92, "calls": ["process"], "process_types": )" + c.types +
                             R"(, "read_params": [)" + (read.empty() ? "\"r2y_output_format\"" : read) + "]}}");
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* process = at(get(w, "calls"), 0);
        EXPECT_EQ(num(process, "status"), 0);
        // There is one inner status for each process type. The spaces inside the brackets come
        // from the SPACED flag, and the expected texts depend on it.
        EXPECT_STREQ(json_object_to_json_string_ext(get(process, "statuses"), JSON_C_TO_STRING_SPACED), c.statuses);
        std::vector<std::string> lines;
        // The section may be absent when nothing was converted; lines then stays empty and matches
        // the empty list of the pre-processing case.
        if (json_object* journal = get(w, "b2y_journal"))
            for (size_t i = 0; i < json_object_array_length(journal); ++i)
                lines.push_back(json_object_get_string(at(journal, i)));
        // Two threads can write their lines in either order. Sorting makes the result stable, with
        // slot 2 ahead of slot 3 as in the table.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.journal);
        for (const auto& [key, value] : c.left) EXPECT_EQ(str(get(w, "params"), key), value) << key;
    }
}

// The reference-frame session of row 22: one session for the burst, every frame converted to
// the reference size in P010 (an ultra HDR capture), the session destroyed once.
TEST_F(DetailSim, ReferenceRawToYuvSessionAgainstTheHostJournal) {
    const fs::path root = linkedDeviceRoot();
    // The crop rectangle holds edges: 4, 2, 60, 44 becomes the origin 4,2 with size 60 - 4 = 56 by
    // 44 - 2 = 42 in the journal. The session's input, 2000x1500, is half the given 4000x3000 each
    // way, and its output size is the reference buffer's 32x24.
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "crop_rect": [4, 2, 60, 44],)"
                         R"( "params": {"host_ref_buffer_size": "[32, 24]", "capture_feature_type": "64",)"
                         R"( "buffer_input_width": "4000", "buffer_input_height": "3000", "buffer_input_format": "32",)"
                         R"( "ultra_hdr_enable": "1"}, "frames": [)" + rawFrames(2) +
                         R"(], "steps": [], "wrapper": {"algo": 22, "calls": ["ref_pre_process", "ref_process", "ref_unregister"]}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(num(at(get(w, "calls"), i), "status"), 0) << i;
    json_object* journal = get(w, "b2y_journal");
    ASSERT_NE(journal, nullptr);
    std::vector<std::string> lines;
    for (size_t i = 0; i < json_object_array_length(journal); ++i) lines.push_back(json_object_get_string(at(journal, i)));
    // Not sorted, because the order is the point: the session is created first, each frame's
    // metadata is handed over before the one process call that covers both frames, and the session
    // is destroyed last.
    EXPECT_EQ(lines, std::vector<std::string>({"b2yCreatorProcessor(in=2000x1500/32, out=32x24/54) -> 0",
                                               "b2yUpdateMetadata(frame=0)", "b2yUpdateMetadata(frame=1)",
                                               "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=4,2,56,42, frames=2) -> 0",
                                               "b2yRefDestroySession -> 0"}));
    // 54 is Android's number for P010. Width 32 shows that the slot now describes the reference
    // size and no longer the 64-wide raw frame.
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 54);
    EXPECT_EQ(num(get(w, "slot0_after"), "width"), 32);
}

TEST_F(DetailSim, RawBurstBecomesOneP010FrameThroughQuadRawSuperResolution) {
    const fs::path root = linkedDeviceRoot();
    const Json r = runOk(R"({"device_root": ")" + root.string() + R"(", "frames": [)" + rawFrames(5) +
                         R"(], "steps": [], "wrapper": {"algo": 57}})");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    // A different format code from the 54 that the reference session leaves, so the two results
    // cannot share one expected value.
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 0x7FA30C0A);
    // The five input frames are merged, and the request has to report a single frame afterwards.
    EXPECT_EQ(num(w, "frame_num"), 1);
    // Read straight from the device root and not through the report, so the text carries no JSON
    // escapes.
    const std::string journal = readText(root / "standin/journal/libarcsoft_quad_super_resolution_raw.log");
    EXPECT_NE(journal.find("process frames 5 scene 3 64x48 format 3842"), std::string::npos) << journal;
}

}  // namespace
