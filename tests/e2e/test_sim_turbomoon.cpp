// quorvel-sim's decision road on a rear-normal moon capture of project 51406: the decision's
// stages reach row 81, eight RAW16 frames carrying every tag the moon reads become one P010 frame
// of the stand-in engine's mean, and the engine's journal holds what the fixture sensor's
// tuning and the frames' tags make of its inputs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

class TurboMoonSim : public Sim {
protected:
    // The fixture sensor's tuning with the decision of project 51406 on the stage-record road.
    void writeParams() {
        Json tuning(json_object_from_file(QUORVEL_SOURCE_DIR "/tests/fixtures/turbomoon/tuning.json"));
        ASSERT_NE(tuning.get(), nullptr);
        json_object* global = get(tuning.get(), "global");
        json_object_object_add(global, "com.tavro.diz.autoPipeline", json_object_new_int(0));
        json_object* projects = json_object_new_array();
        json_object_array_add(projects, json_object_new_string("51406"));
        json_object_object_add(global, "com.tavro.diz.decision.override", projects);
        ASSERT_EQ(json_object_to_file_ext((dir_ / "params.json").c_str(), tuning.get(), JSON_C_TO_STRING_PLAIN), 0);
    }
    static std::string frames(int width, int height) {
        std::string out;
        for (int i = 0; i < 8; ++i) {
            out += std::string(out.empty() ? "" : ", ") + R"({"generate": {"format": "RAW16", "width": )" +
                   std::to_string(width) + R"(, "height": )" + std::to_string(height) +
                   R"(, "pattern": "flat", "noise": 3, "seed": )" + std::to_string(50 + i) + "}" +
                   // Frame 3, the reference, carries a marker of its own.
                   (i == 3 ? R"(, "metadata": [{"tag": "com.tavro.test.frame.marker", "type": "int32", "values": [3]}])" : "") +
                   "}";
        }
        return out;
    }
    static std::vector<uint16_t> samples(const std::string& bytes, size_t count) {
        std::vector<uint16_t> v(count);
        std::memcpy(v.data(), bytes.data(), 2 * count);
        return v;
    }
};

TEST_F(TurboMoonSim, RearNormalMoonCaptureOfProject51406) {
    const fs::path root = linkedDeviceRoot();
    fs::create_directories(root / "standin");
    writeParams();
    const int w = 1024, h = 768;
    std::string faces;
    for (int k = 0; k < 10; ++k) faces += std::string(k ? ", " : "") + "[" + std::to_string(40 + 20 * k) + ", 80, 120, 160]";
    writeText(dir_ / "moon.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "params.json",
        "capture_mode": 0, "enabled_algos": [81], "steps": [],
        "params": {"input_ev_list:": "[0, 0, 0, 0, 0, 0, 0, 0]", "ref_frame_index": "3"},
        "frames": [)" + frames(w, h) + R"(],
        "turbo_moon": {"sensor": "IMX_MOON", "iso": 400, "color_transform": [1, 2, 3, 4, 5, 6, 7, 8, 9], "ev_plus": 6,
                       "crop_region": [64, 48, 896, 672],
                       "face_roi": {"faces": [)" + faces + R"(], "count": 12, "fd_size": [640, 480]}},
        "decision": {"keep_after": 1083}})");
    const RunResult r = run({(dir_ / "moon.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out");
    json_object* decision = get(rep.get(), "decision");
    ASSERT_NE(decision, nullptr);
    json_object* cap = at(get(decision, "captures"), 0);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(num(cap, "status"), 0) << str(cap, "error");

    // The decision's turbo moon stages, each step of row 81 answering 0.
    std::vector<std::string> names;
    size_t moonSteps = 0;
    json_object* stages = get(cap, "stages");
    for (size_t i = 0; i < json_object_array_length(stages); ++i) {
        json_object* st = at(stages, i);
        names.push_back(str(st, "name"));
        json_object* steps = get(st, "steps");
        for (size_t k = 0; k < json_object_array_length(steps); ++k) {
            if (num(at(steps, k), "sub") != 1083) continue;
            ++moonSteps;
            EXPECT_EQ(num(at(steps, k), "status"), 0) << names.back();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"turbomooninit", "turbomoonProc", "turbomoonUninit", "postprocess"}));
    EXPECT_EQ(moonSteps, 3u);

    // One P010 frame of the snapshot size: the reference frame's metadata, reference 0.
    json_object* request = get(cap, "request");
    EXPECT_EQ(num(request, "frame_num"), 1);
    EXPECT_EQ(num(request, "meta_index"), 0);
    EXPECT_EQ(num(request, "second_ipe_pass"), 1);
    bool marker = false;
    json_object* meta = get(request, "slot0_metadata");
    for (size_t i = 0; i < json_object_array_length(meta); ++i)
        marker = marker || str(at(meta, i), "tag") == "com.tavro.test.frame.marker";
    EXPECT_TRUE(marker);
    json_object* params = get(request, "paramValues");
    EXPECT_EQ(str(params, "crop_type"), "2");
    EXPECT_EQ(str(params, "ipe_output_buffer_format"), "17");
    EXPECT_EQ(str(params, "ipe_crop"), "1");
    EXPECT_EQ(str(params, "crop_stage"), "1");
    json_object* crop = get(request, "cropRect");
    EXPECT_EQ(json_object_get_int(at(crop, 2)), w);
    EXPECT_EQ(json_object_get_int(at(crop, 3)), h);
    json_object* calls = get(decision, "data_calls");
    ASSERT_EQ(json_object_array_length(calls), 1u);
    EXPECT_EQ(num(at(calls, 0), "code"), 6);
    EXPECT_EQ(num(at(calls, 0), "records"), 1);

    // Slot 0 after the moon step: the platform's P010 at the snapshot size, within 1 % of the
    // stand-in's mean (black 1084 / 16 off every input sample); the host's IPE pass then makes it
    // the NV21 result.
    json_object* kept = get(cap, "kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(num(kept, "format"), 0x7FA30C0A);
    EXPECT_EQ(num(kept, "width"), w);
    EXPECT_EQ(num(kept, "height"), h);
    json_object* result = get(cap, "result");
    ASSERT_NE(result, nullptr) << str(cap, "result_error");
    EXPECT_EQ(num(result, "width"), w);
    double want = 0;
    for (int i = 0; i < 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "output_%02d.raw16", i);
        for (uint16_t v : samples(readText(dir_ / "out" / name), size_t(w) * h)) want += v - 1084.0 / 16.0;
    }
    want /= 8.0 * w * h;
    double got = 0;
    for (uint16_t v : samples(readText(dir_ / "out" / str(kept, "raw")), size_t(w) * h)) got += v >> 6;
    got /= double(w) * h;
    EXPECT_NEAR(got, want, 0.01 * want);

    // What the engine received.
    const std::string journal = readText(root / "standin/journal/libarcsoft_tfm.log");
    for (const char* line : {"raw type=3348 ", "black=1084,1084,1084,1084 ", "lsc 3 row 11 ", "ccm 1,4,7,2,5,8,3,6,9",
                             "face 0 (64, 128, 256, 384)", "zoom=64,48,960,720", "boost=2 ", "sensor=4 isp=1 ",
                             "faces count=10 ", "setparam id=1 count=257", " ref=3"})
        EXPECT_NE(journal.find(line), std::string::npos) << line;
    EXPECT_EQ(journal.find("lsc 3 row 12 "), std::string::npos);
    EXPECT_EQ(journal.find("correct input"), std::string::npos);
}

}  // namespace
