// quorvel-sim's wrapper step on hybrid raw's record (algorithm 69): register, get-info, the
// model-switch check and unregister of the second version on the stand-in library, with a
// device root of the test's own.
#include <string>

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
        json_object* raw = nullptr;
        json_object_object_get_ex(h, "raw_image", &raw);
        EXPECT_EQ(raw != nullptr, c.raw);
        if (raw != nullptr) {
            EXPECT_EQ(num(raw, "kind"), 1);
            EXPECT_EQ(num(raw, "raw_width"), 32);
            EXPECT_EQ(num(raw, "row_stride"), 64);
        }
        fs::remove_all(dir_ / "out");
    }
}

}  // namespace
