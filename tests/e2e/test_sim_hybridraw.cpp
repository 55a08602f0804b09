// quorvel-sim's wrapper step on hybrid raw's record (algorithm 69): register, get-info, the
// model-switch check and unregister of the second version on the stand-in library, with a
// device root of the test's own; the 4-frame RAW16 scenario built from the "hybrid_raw" tag
// builders, whose record the library hands the stand-in; the section's refusals.
#include <cstdlib>
#include <cstring>
#include <string>

#include "../hybridraw/HybridRawExpected.h"
#include "hybridraw_report.h"
#include "sim_harness.h"

using namespace simtest;

namespace {

using HybridRawSim = Sim;

TEST_F(HybridRawSim, WrapperRecordRegistersTheSecondVersionAndReportsItsEstimates) {
    const fs::path root = linkedDeviceRoot();
    writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.hybridraw.support.version": [2],
        "com.tavro.hybrid.raw.param": [900, 1200, 8]}})");
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
        "capture_mode": 33, "params": {"total_memory": "10000000001"},
        "frames": [{"generate": {"format": "RAW16", "width": 64, "height": 48}}], "steps": [],
        "wrapper": {"algo": 69, "calls": ["register", "get_info", "check_switch_model", "unregister"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* calls = get(get(rep.get(), "wrapper"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(str(at(calls, 2), "call"), "check_switch_model");
    EXPECT_EQ(num(at(calls, 1), "processTimeEstimate"), 1200);
    // Initialised at register (more than 10^10 bytes), with the professional type of mode 33.
    const std::string journal = readText(root / "standin/journal/libTZAlgoCamHybridRaw.log");
    EXPECT_NE(journal.find("init type=2"), std::string::npos) << journal;
}

TEST_F(HybridRawSim, FourFrameScenarioGivesTheExpectedFirstVersionRecord) {
    const fs::path root = linkedDeviceRoot();
    ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    const RunResult r = run({kFixtures + "/hybridraw/four_frames.json", "--out", (dir_ / "out").string()});
    ::unsetenv("QUORVEL_DEVICE_ROOT");
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* calls = get(get(rep.get(), "wrapper"), "calls");
    ASSERT_EQ(json_object_array_length(calls), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << str(at(calls, i), "call");
    // The fusion pass's record: the fill's fields, and the flow's bracket code, zoom mode and base.
    const std::string got = readText(root / "standin/libTZAlgoCamHybridRaw.record0");
    hrtest::Bytes want = hrtest::expectedV1();
    hrtest::put(want, 56112, int32_t(2));  // bracket mode 34
    hrtest::put(want, 56116, int32_t(1));
    hrtest::put(want, 56124, int32_t(1));  // "ref_frame_index"
    ASSERT_EQ(got.size(), want.size());
    size_t wrong = 0;
    for (size_t k = 0; k < want.size(); k += 4)
        if (std::memcmp(got.data() + k, want.data() + k, 4) != 0 && ++wrong < 20) ADD_FAILURE() << "byte " << k;
    EXPECT_EQ(wrong, 0u);
}

// The same scenario on the second version: the per-frame records the stand-in is handed in the
// fusion pass, each equal byte for byte to the field table's.
TEST_F(HybridRawSim, FourFrameScenarioGivesTheExpectedSecondVersionRecords) {
    const fs::path root = linkedDeviceRoot();
    std::string params = readText(fs::path(kFixtures) / "hybridraw/params.json");
    const std::string v1 = "\"com.tavro.diz.hybridraw.support.version\": [1]";
    ASSERT_NE(params.find(v1), std::string::npos);
    params.replace(params.find(v1), v1.size(), "\"com.tavro.diz.hybridraw.support.version\": [2]");
    writeText(dir_ / "params.json", params);
    writeText(dir_ / "four_frames.json", readText(fs::path(kFixtures) / "hybridraw/four_frames.json"));
    ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    const RunResult r = run({(dir_ / "four_frames.json").string(), "--out", (dir_ / "out").string()});
    ::unsetenv("QUORVEL_DEVICE_ROOT");
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const std::string record = readText(root / "standin/libTZAlgoCamHybridRaw.record0");
    ASSERT_EQ(record.size(), 560u);
    int32_t frames = 0;
    std::memcpy(&frames, record.data(), 4);
    EXPECT_EQ(frames, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string got = readText(root / ("standin/libTZAlgoCamHybridRaw.record0.meta" + std::to_string(i)));
        hrtest::Bytes want = hrtest::expectedV2(i);
        hrtest::put(want, 24, int32_t(9));  // bracket mode 34
        ASSERT_EQ(got.size(), want.size());
        size_t wrong = 0;
        for (size_t k = 0; k < want.size(); k += 4)
            if (std::memcmp(got.data() + k, want.data() + k, 4) != 0 && ++wrong < 20) ADD_FAILURE() << "byte " << k;
        EXPECT_EQ(wrong, 0u);
    }
    EXPECT_FALSE(fs::exists(root / "standin/libTZAlgoCamHybridRaw.record0.meta4"));
}

// A 1-frame first-version capture of the other builders: the platform face block, integer gamma,
// the GTM curve and the output-shift list, read back from the record the stand-in is handed.
TEST_F(HybridRawSim, BuiltBlocksReachTheFirstVersionRecord) {
    const fs::path root = linkedDeviceRoot();
    writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": ")" + kFixtures +
                                    R"(/hybridraw/params.json", "params": {"total_memory": "10000000001"},
        "frames": [{"generate": {"format": "RAW16", "width": 64, "height": 48}}], "steps": [],
        "hybrid_raw": {"sensor_name": "imx_hr", "static": {"active_array": [0, 0, 4000, 3000], "color_filter": 0},
          "frames": [{"face_roi": {"tag": "platform", "faces": [[100, 50, 200, 100]], "orientation": 90,
                                   "fd_size": [640, 480]},
                      "gamma": {"type": "int32", "start": 0, "step": 4}, "gtm_curve": {"start": 0, "step": 16},
                      "shift_list": [[3, -2]],
                      "optical_zoom": {"form": 2, "cameras": [{"camera_id": 0, "master_camera_id": 0,
                          "active_array": [0, 0, 4000, 3000], "snapshot_crop": [1000, 1500, 2000, 1500]}]}}]},
        "wrapper": {"algo": 69, "calls": ["register", "process", "unregister"]}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string rec = readText(root / "standin/libTZAlgoCamHybridRaw.record0");
    ASSERT_EQ(rec.size(), 58576u);
    auto i32 = [&rec](size_t at) {
        int32_t v;
        std::memcpy(&v, rec.data() + at, 4);
        return v;
    };
    auto f32 = [&rec](size_t at) {
        float v;
        std::memcpy(&v, rec.data() + at, 4);
        return v;
    };
    // The face in 640 x 480 detection pixels, scaled to the 64 x 48 frame: left, top, right, bottom.
    const int32_t face[4] = {10, 5, 30, 15};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(i32(56132 + 4 * k), face[k]) << k;
    EXPECT_EQ(i32(56212), 90);
    EXPECT_EQ(i32(56216), 1);
    EXPECT_EQ(f32(54052 + 4 * 100), 400.0f);
    EXPECT_EQ(f32(55080 + 4 * 255), 1020.0f);
    EXPECT_EQ(f32(56244 + 4 * 128), 0.5f);  // 2048 / 4096
    EXPECT_EQ(f32(57272 + 4 * 256), 4080.0f / 4096.0f);
}

// The section's refusals name the field; nothing runs.
TEST_F(HybridRawSim, HybridRawSectionRefusesBadBlocks) {
    struct Row {
        const char* section;
        const char* message;
    };
    const Row rows[] = {
        {R"({"every_frame": {"face_roi": {"faces": [[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],
            [0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1],[0,0,1,1]]}}})",
         "hybrid_raw.every_frame.face_roi.faces: the face block holds at most 10 faces"},
        {R"({"every_frame": {"optical_zoom": {"form": 3, "cameras": [{}]}}})", "hybrid_raw.every_frame.optical_zoom.form"},
        {R"({"every_frame": {"optical_zoom": {"form": 1, "shift": [1, 2], "cameras": [{}]}}})",
         "the first form has no snapshot shift"},
        {R"({"every_frame": {"optical_zoom": {"form": 2, "cameras": []}}})", "holds 1 to 4 cameras"},
        {R"({"every_frame": {"optical_zoom": {"form": 2, "cameras": [{"fov_rect": [0, 0, 1, 1]}]}}})", "fov_rect"},
        {R"({"every_frame": {"gamma": [1, 2, 3]}})", "hybrid_raw.every_frame.gamma: needs 256 values"},
        {R"({"every_frame": {"bps_gamma": {"start": 2147483000, "step": 1000}}})", "outside the int32 range"},
        {R"({"every_frame": {"gamma": {"start": 1e38, "step": 1e38}}})", "outside the float range"},
        {R"({"every_frame": {"lsc_map": {"values": [1, 2, 3, 4, 5, 6]}}})", "four values per point"},
        {R"({"every_frame": {"lsc_map": {"points": 5000, "start": 1, "step": 0}}})", "hybrid_raw.every_frame.lsc_map.points"},
        {R"({"every_frame": {"face_lut": {"enable": true, "curve": [1]}}})", "face_lut.curve: needs 257 values"},
        {R"({"every_frame": {"shift_list": []}})", "holds 1 to 64 pairs"},
        {R"({"every_frame": {"dol": {"exposure_ns": [1, -2, 3]}}})", "hybrid_raw.every_frame.dol.exposure_ns[1]"},
        {R"({"frames": [{}, {}]})", "hybrid_raw.frames: 2 entries for 1 frames"},
        {R"({"scene": {"classes": [[1, 0.5], [2, 0.5], [3, 0.5]]}})", "holds at most two classes"},
        {R"({"every_frame": {"gama": []}})", "hybrid_raw.every_frame.gama: unknown field"},
        {R"({"cancel": []})", "hybrid_raw.cancel: holds 1 to 8 cancels"},
        {R"({"cancel": [{"after_ms": 50}, {"after_ms": 10}]})", "hybrid_raw.cancel[1].after_ms: cancels are listed in time order"},
        {R"({"cancel": [{"after_ms": -1}]})", "hybrid_raw.cancel[0].after_ms"},
        {R"({"cancel": [{"after": 1}]})", "hybrid_raw.cancel[0].after: unknown field"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        writeText(dir_ / "s.json", std::string(R"({"frames": [{"generate": {"format": "RAW16", "width": 64,
            "height": 48}}], "steps": [], "hybrid_raw": )") + row.section + "}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// A 4-frame RAW16 burst through the wrapper record's process call on either version: slot 0 ends
// as the second pass's frame of the crop size; the second version also leaves one frame, the
// linear mask in the local-HDR record and, for capture mode 33, the Bayer image.
TEST_F(HybridRawSim, ProcessCallFusesTheBurstOnBothVersions) {
    struct Case {
        int version;
        int capMode;
        int frames;       // the request's frame count afterwards
        bool mask;        // local-HDR record valid with a 16 x 12 mask
        bool raw;         // a 32 x 24 Bayer image of kind 1
    };
    const fs::path root = linkedDeviceRoot();
    for (const Case& c : {Case{1, 0, 4, false, false}, Case{2, 0, 1, true, false}, Case{2, 33, 4, true, true}}) {
        SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.capMode));
        writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.hybridraw.support.version": [)" +
                                            std::to_string(c.version) + R"(]}})");
        std::string frames;
        for (int i = 0; i < 4; ++i)
            frames += std::string(i ? "," : "") + R"({"generate": {"format": "RAW16", "width": 64, "height": 48,
                "pattern": "flat"}})";
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
            "capture_mode": )" + std::to_string(c.capMode) + R"(,
            "params": {"total_memory": "10000000001", "crop_width": "32", "crop_height": "24", "ref_frame_index": "1"},
            "metadata": [{"tag": "com.tavro.SensorName", "type": "byte", "values": [105, 109, 120, 0]}],
            "frames": [)" + frames + R"(], "steps": [],
            "wrapper": {"algo": 69, "calls": ["register", "process", "unregister"]}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const Json rep = report(dir_ / "out");
        json_object* w = get(rep.get(), "wrapper");
        EXPECT_EQ(num(get(w, "slot0_after"), "width"), 32);
        EXPECT_EQ(num(get(w, "slot0_after"), "height"), 24);
        json_object* h = get(w, "hybrid_raw");
        EXPECT_EQ(num(h, "frame_num"), c.frames);
        json_object* passes = get(h, "host_passes");
        ASSERT_GE(json_object_array_length(passes), 1u);
        EXPECT_EQ(std::string(json_object_get_string(json_object_array_get_idx(passes, 0))).find(
                      "ipeHWProcess crop_width=0 crop_height=0"),
                  0u);
        json_object* lhdr = get(h, "local_hdr");
        EXPECT_EQ(num(lhdr, "valid"), c.mask ? 1 : 0);
        if (c.mask) {
            EXPECT_EQ(num(lhdr, "mask_width"), 16);
            EXPECT_EQ(num(lhdr, "mask_height"), 12);
        }
        expectRawImage(h, c.raw, 32, 24);
        fs::remove_all(dir_ / "out");
    }
}

}  // namespace

// The staged version through quorvel-sim, as pipeline units and as the glue's one call: the fused,
// IPE-passed, post-cropped frame in slot 0 (sharpened once more by the units' sharpening stage),
// one frame left, status 2, and the base frame's summary and the hand-off record decoded.
TEST_F(HybridRawSim, StagedCaptureAsUnitsAndAsOneCall) {
    const fs::path root = linkedDeviceRoot();
    ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    std::string fnv[2];
    int k = 0;
    for (const char* name : {"staged_units", "staged_call"}) {
        SCOPED_TRACE(name);
        const fs::path out = dir_ / name;
        const RunResult r = run({kFixtures + "/hybridraw/" + name + ".json", "--out", out.string()});
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const Json rep = report(out);
        EXPECT_EQ(str(get(rep.get(), "pipeline"), "result"), "ok");
        json_object* h = get(rep.get(), "hybrid_raw");
        EXPECT_EQ(num(h, "frame_num"), 1);
        json_object* slot0 = get(h, "slot0");
        EXPECT_EQ(num(slot0, "format"), 17);
        EXPECT_EQ(num(slot0, "width"), 32);
        EXPECT_EQ(num(slot0, "height"), 24);
        fnv[k++] = str(slot0, "fnv1a");
        json_object* written = get(h, "params_written");
        EXPECT_EQ(str(written, "hybridraw_status_flag"), "2");
        EXPECT_EQ(str(written, "light_up_coeff"), "[0.500000, 1.000000, 1.500000, 2.000000, 2.500000]");
        json_object* summary = get(h, "summary");
        EXPECT_EQ(num(summary, "FrameIdx"), 1);  // "ref_frame_index"
        EXPECT_EQ(num(summary, "ExpIndex"), 100);
        EXPECT_DOUBLE_EQ(json_object_get_double(get(summary, "SensorGain")), 2.0);  // ISO 200 of frame 1
        EXPECT_DOUBLE_EQ(json_object_get_double(get(summary, "FaceLightRatio")), -1.0);
        json_object* handOff = get(h, "hand_off");
        EXPECT_EQ(num(handOff, "result"), 1);
        EXPECT_EQ(json_object_array_length(get(handOff, "names")), 0u);  // no bokeh tables outside bokeh
    }
    ::unsetenv("QUORVEL_DEVICE_ROOT");
    EXPECT_NE(fnv[0], fnv[1]);  // the units' sharpening stage
}

// Two staged captures on two pipeline threads: the second request's stage one meets the first
// one's post pass (after its post init). Each request keeps its own records: both end as the
// capture run alone ends (the same frame in slot 0, status 2, their own summary and hand-off).
TEST_F(HybridRawSim, SecondRequestEntersStageOneDuringTheFirstOnesPost) {
    const fs::path root = linkedDeviceRoot();
    ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    std::string alone;
    {
        const RunResult r = run({kFixtures + "/hybridraw/staged_units.json", "--out", (dir_ / "alone").string()});
        ASSERT_TRUE(r.exited) << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        alone = str(get(get(report(dir_ / "alone").get(), "hybrid_raw"), "slot0"), "fnv1a");
    }
    const RunResult r = run({kFixtures + "/hybridraw/staged_overlap.json", "--out", (dir_ / "overlap").string()});
    ::unsetenv("QUORVEL_DEVICE_ROOT");
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const Json rep = report(dir_ / "overlap");
    json_object* pipeline = get(rep.get(), "pipeline");
    EXPECT_EQ(str(pipeline, "result"), "ok");
    // Both meet probes met: the first one's post and the second one's stage one began together.
    int met = 0;
    json_object* stages = get(pipeline, "stages");
    for (size_t i = 0; i < json_object_array_length(stages); ++i) {
        json_object* steps = get(json_object_array_get_idx(stages, i), "steps");
        for (size_t k = 0; k < json_object_array_length(steps); ++k)
            if (json_object* probe = get(json_object_array_get_idx(steps, k), "probe"))
                met += json_object_get_boolean(get(probe, "met")) ? 1 : 0;
    }
    EXPECT_EQ(met, 2);
    json_object* first = get(rep.get(), "hybrid_raw");
    json_object* second = get(first, "second");
    ASSERT_NE(second, nullptr);
    json_object* units = get(second, "units");
    ASSERT_EQ(json_object_array_length(units), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(num(json_object_array_get_idx(units, i), "status"), 0) << i;
    EXPECT_EQ(str(get(first, "params_written"), "hybridraw_status_flag"), "2");
    EXPECT_EQ(str(second, "status_flag"), "2");
    for (json_object* h : {first, second}) {
        EXPECT_EQ(num(h, "frame_num"), 1);
        json_object* slot0 = get(h, "slot0");
        EXPECT_EQ(num(slot0, "width"), 32);
        EXPECT_EQ(num(slot0, "height"), 24);
        EXPECT_EQ(str(slot0, "fnv1a"), alone);
        EXPECT_EQ(num(get(h, "summary"), "FrameIdx"), 1);
        EXPECT_EQ(num(get(h, "hand_off"), "result"), 1);
    }
}

// The staged blobs through the simulator's tag builders into the library's per-frame records, as
// the stand-in journals them: a gyro blob claiming 45 samples gives 30, a short OIS blob is absent,
// seven faces and three objects give 5 and 3, the base frame's local gains of 0.1 scale every
// frame's R table, and the shading map of 290 points gives 17 rows.
TEST_F(HybridRawSim, StagedBlobsReachThePerFrameRecords) {
    const fs::path root = linkedDeviceRoot();
    ::setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    const RunResult r = run({kFixtures + "/hybridraw/staged_blobs.json", "--out", (dir_ / "out").string()});
    ::unsetenv("QUORVEL_DEVICE_ROOT");
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    // Record 1 is raw align's pass (record 0 the pre-process).
    const std::string record = readText(root / "standin/libTZAlgoCamHybridRaw.record1");
    EXPECT_EQ(record.size(), 7880u);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const std::string m = readText(root / ("standin/libTZAlgoCamHybridRaw.record1.meta" + std::to_string(f)));
        ASSERT_EQ(m.size(), 53504u);
        auto i32 = [&m](size_t at) { return hrtest::at<int32_t>(m, at); };
        EXPECT_EQ(i32(0), f);                                  // InputFrameIndex
        EXPECT_EQ(i32(42392), 30);                             // gyro samples, of 45 claimed
        EXPECT_EQ(hrtest::at<uint64_t>(m, 42400), 777u);      // frame_sof
        EXPECT_EQ(hrtest::at<uint64_t>(m, 42408 + 24 * 29 + 16), 1029u);
        EXPECT_EQ(i32(51744), 0);                              // OIS: the short blob is absent
        EXPECT_EQ(i32(84), 17);                                // lsc_height
        EXPECT_FLOAT_EQ(hrtest::at<float>(m, 352), 0.1f);     // R table x the base frame's gain
        EXPECT_FLOAT_EQ(hrtest::at<float>(m, 51736), -1.0f);  // no colour sensor
        EXPECT_EQ(i32(196 + 84), f == 1 ? 5 : 0);              // face_cnt
        EXPECT_EQ(static_cast<uint8_t>(m[43152 + 8]), f == 1 ? 3 : 0);  // objects
    }
}
