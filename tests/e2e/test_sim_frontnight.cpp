// quorvel-sim's wrapper step on the front night record (row 24) with the seventh generation chosen
// by the JSON parameters: eight RAW16 frames become one P010 frame in slot 0 with the reference
// frame's metadata; a failed or timed-out process falls back to the corrected reference copy.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr const char* kLib = "libarcsoft_turbo_fusion_raw_portrait_super_night";
constexpr int kW = 64, kH = 48, kFrames = 8, kRef = 5, kEv0Frame = 2;

std::vector<uint16_t> samples(const std::string& bytes) {
    std::vector<uint16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

// The sensitivity value of a described metadata list, -1 without one.
int sensitivity(json_object* list) {
    for (size_t i = 0; i < json_object_array_length(list); ++i)
        if (str(at(list, i), "tag") == "android.sensor.sensitivity") return json_object_get_int(at(get(at(list, i), "values"), 0));
    return -1;
}

class FrontNightSim : public Sim {
protected:
    Json runCapture(const std::string& control, const std::string& globals, const std::string& params) {
        root_ = linkedDeviceRoot();
        fs::create_directories(root_ / "odm/etc/camera");
        fs::create_directories(root_ / "standin");
        writeText(root_ / "standin" / (std::string(kLib) + ".json"), control);
        writeText(root_ / "odm/etc/camera/fn.json", R"({"global": {"com.tavro.diz.params.front.supernight.version": 7)" +
                                                        globals + R"(}, "sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE_V7": 4,
            "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        // Each frame its own brightness and sensitivity, so the mean and the metadata moved are
        // those of the right frames.
        std::string frames, evs;
        for (int i = 0; i < kFrames; ++i) {
            frames += std::string(i ? ", " : "") + R"({"generate": {"format": "RAW16", "width": 64, "height": 48, "pattern": "noise", "ev": )" +
                      std::to_string(0.25 * (i - 3)) + R"(}, "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [)" +
                      std::to_string(100 * (i + 1)) + "]}]}";
            evs += std::string(i ? ", " : "") + (i == kEv0Frame ? "0" : "-2");
        }
        writeText(dir_ / "s.json", R"({"device_root": ")" + root_.string() + R"(", "json_params": "/odm/etc/camera/fn.json",
            "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [33333333]},
                         {"tag": "com.tavro.SensorName", "type": "byte", "values": [73, 77, 88, 95, 78, 73, 71, 72, 84, 0]}],
            "frames": [)" + frames + R"(], "crop_rect": [1, 2, 3, 4],
            "params": {"input_ev_list:": "[)" + evs + R"(]", "ref_frame_index": ")" + std::to_string(kRef) + R"(")" + params + R"(},
            "steps": [], "wrapper": {"algo": "portrait_supernight", "read_params": ["turboraw_enable"]}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        journal_ = readText(root_ / "standin/journal" / (std::string(kLib) + ".log"));
        return report(dir_ / "out");
    }
    fs::path root_;
    std::string journal_;
};

// Luma min(mean of the frames, 1023) << 6 and chroma 512 << 6 in the P010 file: the samples that differ.
size_t wrongP010(const std::string& p010, const std::vector<std::vector<uint16_t>>& from) {
    const std::vector<uint16_t> out = samples(p010);
    if (out.size() != size_t(kW) * kH * 3 / 2) return size_t(-1);
    size_t wrong = 0;
    for (size_t p = 0; p < size_t(kW) * kH; ++p) {
        uint64_t sum = 0;
        for (const auto& f : from) sum += f[p];
        wrong += out[p] != uint16_t(std::min<uint64_t>(sum / from.size(), 1023) << 6);
    }
    for (size_t p = size_t(kW) * kH; p < out.size(); ++p) wrong += out[p] != (512u << 6);
    return wrong;
}

TEST_F(FrontNightSim, SeventhGenerationMergesEightFramesOrFallsBackToTheReferenceCopy) {
    enum class Out { Mean, Reference, Untouched };
    struct Case {
        const char* name;
        std::string control, globals, params;  // params: extra request parameters
        Out out;
        const char* journalLine;  // a line the engine's journal holds
        std::vector<int> crop;    // the request's afterwards
    };
    const std::vector<int> request = {1, 2, 3, 4};
    const Case cases[] = {
        {"merged", R"({"crop": [2, 4, 60, 44]})", "", "", Out::Mean, "frames=8 scene=3 reserved=null composition=0 orientation=0 ref=5",
         {2, 4, 60, 44}},
        // An early-preparation list of 8 values prepares the engine at the register, in its mode
        // and size, and the process takes that engine.
        {"prepared at register", "{}", R"(, "com.tavro.diz.sn.v7.early.preprocess": [1, 0, 9, 0, 0, 0, 64, 48])", "", Out::Mean,
         "init mode=9 state=2 size=64x48", {0, 0, kW, kH}},
        {"process fails", R"({"status": {"ARC_TFRPSN_Process": -5}})", "", "", Out::Reference, "ARC_TFRPSN_CorrectImage(", request},
        // 1500 ms arms a one-second timer; the three-second process is told to stop when it fires.
        {"timed out", R"({"process_ms": 3000, "slices": 30})", R"(, "com.tavro.diz.supernight.process.canceltime": 1500)", "",
         Out::Reference, "answer 6", request},
        // A hot device waits 40 s: the same 1500 ms leaves a 1.5 s process to its end.
        {"hot device", R"({"process_ms": 1500, "slices": 15})", R"(, "com.tavro.diz.supernight.process.canceltime": 1500)",
         R"(, "thermal_level": "11")", Out::Mean, "progress 100 answer 0", {0, 0, kW, kH}},
        {"nothing corrected", R"({"status": {"ARC_TFRPSN_Process": -5, "ARC_TFRPSN_CorrectImage": -4}})", "", "", Out::Untouched,
         "ARC_TFRPSN_CorrectImage(", request},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_ / "root", ec);
        fs::remove_all(dir_ / "out", ec);
        const Json r = runCapture(c.control, c.globals, c.params);
        json_object* w = get(r.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        json_object* calls = get(w, "calls");
        ASSERT_EQ(json_object_array_length(calls), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
        // Whatever the engine did, one frame is left, holding the reference frame's metadata.
        EXPECT_EQ(num(w, "frame_num"), 1);
        EXPECT_EQ(num(w, "second_ipe_pass"), 1);
        EXPECT_EQ(str(get(w, "params"), "turboraw_enable"), "1");
        EXPECT_EQ(sensitivity(get(at(get(get(r.get(), "request"), "slots"), 0), "metadata")), 100 * (kRef + 1));
        EXPECT_NE(journal_.find(c.journalLine), std::string::npos) << journal_.substr(0, 3000);
        // The engine lives on to the unregister after a merge or a corrected copy; a failure ends it
        // in the process.
        EXPECT_EQ(journal_.find("ARC_TFRPSN_PostProcess(") != std::string::npos, c.out != Out::Untouched);
        EXPECT_EQ(occurrences(journal_, "ARC_TFRPSN_Init("), 1u);
        EXPECT_EQ(occurrences(journal_, "ARC_TFRPSN_Uninit("), 1u);
        json_object* crop = get(w, "crop_rect");
        const std::vector<int> cropRect = {json_object_get_int(at(crop, 0)), json_object_get_int(at(crop, 1)),
                                           json_object_get_int(at(crop, 2)), json_object_get_int(at(crop, 3))};
        EXPECT_EQ(cropRect, c.crop);
        json_object* before = get(w, "slot0_before");
        json_object* after = get(w, "slot0_after");
        if (c.out == Out::Untouched) {
            EXPECT_EQ(str(after, "handle"), str(before, "handle"));
            EXPECT_EQ(str(after, "fnv1a"), str(before, "fnv1a"));
            continue;
        }
        EXPECT_NE(str(after, "handle"), str(before, "handle"));
        EXPECT_EQ(num(after, "format"), 0x7FA30C0A);
        std::vector<std::vector<uint16_t>> in;
        for (int i = 0; i < kFrames; ++i)
            in.push_back(samples(readText(dir_ / "out" / ("output_0" + std::to_string(i) + ".raw16"))));
        const std::vector<std::vector<uint16_t>> from =
            c.out == Out::Mean ? in : std::vector<std::vector<uint16_t>>{in[size_t(kEv0Frame)]};
        EXPECT_EQ(wrongP010(readText(dir_ / "out/result_00.p010"), from), 0u);
    }
}

}  // namespace
