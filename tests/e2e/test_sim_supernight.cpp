// quorvel-sim's wrapper step on the super night record: the glue picks the first generation from
// the engine's code base and the burst is fused in place, on a device root of the test's own.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "sim_night.h"

using namespace simtest;

namespace {

class SuperNightSim : public Sim {
protected:
    fs::path makeRoot() {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera");
        fs::create_directories(root / "standin");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        writeText(root / "standin/libarcsoft_super_night_raw.json", R"({"code_base": 2, "crop": [8, 6, 3992, 2994]})");
        writeText(root / "odm/etc/camera/sn.json",
                  R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 7, "NIGHT_SCENE_CAMERA_MODE": 5}}})");
        return root;
    }
    Json runNight(const fs::path& root, int width, int height, const std::string& scene) {
        std::string frames;
        for (int i = 0; i < 6; ++i) {
            frames += std::string(frames.empty() ? "" : ", ") + R"({"generate": {"format": "RAW16", "width": )" +
                      std::to_string(width) + R"(, "height": )" + std::to_string(height) +
                      R"(, "pattern": "flat", "noise": 3, "seed": )" + std::to_string(40 + i) + "}}";
        }
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": "/odm/etc/camera/sn.json",
            "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
                         {"tag": "android.sensor.exposureTime", "type": "int64", "values": [33333333]},
                         {"tag": "com.tavro.SensorName", "type": "byte", "values": [73, 77, 88, 95, 78, 73, 71, 72, 84, 0]},
                         {"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [)" + faceBlockValues(100, 50, 200, 100) + R"(]}],
            "frames": [)" + frames + R"(], "crop_rect": [1, 2, 3, 4],
            "params": {"input_ev_list:": "[0, 0, 0, 0, 0, 0]", "super_night_scene": ")" + scene + R"("},
            "steps": [], "wrapper": {"algo": "supernight"}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        return report(dir_ / "out");
    }
};

TEST_F(SuperNightSim, FirstGenerationFusesTwelveMegapixelBurstInPlace) {
    const fs::path root = makeRoot();
    const Json r = runNight(root, 4000, 3000, "2");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    json_object* calls = get(w, "calls");
    ASSERT_EQ(json_object_array_length(calls), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(calls, i), "status"), 0) << i;
    EXPECT_EQ(num(at(calls, 2), "runTimeMemSize"), 600);
    EXPECT_EQ(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
    EXPECT_NE(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
    json_object* crop = get(w, "crop_rect");
    EXPECT_EQ((std::vector<int>{json_object_get_int(at(crop, 0)), json_object_get_int(at(crop, 1)),
                                json_object_get_int(at(crop, 2)), json_object_get_int(at(crop, 3))}),
              (std::vector<int>{8, 6, 3992, 2994}));
    double oneMean = 0, oneSigma = 0, fusedMean = 0, fusedSigma = 0;
    rawStats(readText(dir_ / "out/output_01.raw16"), &oneMean, &oneSigma);
    rawStats(readText(dir_ / "out/result_00.raw16"), &fusedMean, &fusedSigma);
    EXPECT_NEAR(fusedMean, oneMean, 0.01 * oneMean);
    EXPECT_NEAR(fusedSigma, oneSigma / std::sqrt(6.0), 0.15 * oneSigma / std::sqrt(6.0));
    const std::string journal = readText(root / "standin/journal/libarcsoft_super_night_raw.log");
    EXPECT_NE(journal.find("engine #1 mode=5 size=4000x3000"), std::string::npos) << journal.substr(0, 2000);
    EXPECT_NE(journal.find("black=64,64,64,64 wb="), std::string::npos);
    EXPECT_NE(journal.find("shutter=33333332.0 sensor=8 isp=1"), std::string::npos);
    EXPECT_NE(journal.find("raw format=3348 ev=0,0,0"), std::string::npos);
    EXPECT_NE(journal.find("face 0 (400, 200, 1200, 600)"), std::string::npos);
}

TEST_F(SuperNightSim, CameraStateOneLeavesTheRequestCrop) {
    const fs::path root = makeRoot();
    const Json r = runNight(root, 320, 240, "1");
    json_object* w = get(r.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(at(get(w, "calls"), 1), "status"), 0);
    EXPECT_NE(str(get(w, "slot0_before"), "fnv1a"), str(get(w, "slot0_after"), "fnv1a"));
    json_object* crop = get(w, "crop_rect");
    EXPECT_EQ(json_object_get_int(at(crop, 0)), 1);
    EXPECT_EQ(json_object_get_int(at(crop, 3)), 4);
}

}  // namespace

namespace {

TEST_F(SuperNightSim, SeventhGenerationLeavesOneTenBitFrame) {
    const fs::path root = dir_ / "root7";
    fs::create_directories(root / "odm/lib64");
    for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
        fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
    std::string frames;
    for (int i = 0; i < 8; ++i) {
        frames += std::string(frames.empty() ? "" : ", ") +
                  R"({"generate": {"format": "RAW16", "width": 320, "height": 240, "pattern": "flat", "noise": 3, "seed": )" +
                  std::to_string(60 + i) + "}}";
    }
    writeText(dir_ / "s7.json", R"({"device_root": ")" + root.string() + R"(",
        "metadata": [{"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
                     {"tag": "android.sensor.exposureTime", "type": "int64", "values": [33333333]}],
        "frames": [)" + frames + R"(], "params": {"input_ev_list:": "[0, 0, 0, 0, 0, 0, 0, 0]"},
        "steps": [], "wrapper": {"algo": "supernight"}})");
    const RunResult r = run({(dir_ / "s7.json").string(), "--out", (dir_ / "out7").string()});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.code, 0) << r.err;
    const Json rep = report(dir_ / "out7");
    json_object* w = get(rep.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(at(get(w, "calls"), i), "status"), 0) << i;
    EXPECT_EQ(num(at(get(w, "calls"), 2), "runTimeMemSize"), 500);
    EXPECT_NE(str(get(w, "slot0_before"), "handle"), str(get(w, "slot0_after"), "handle"));
    EXPECT_EQ(num(get(w, "slot0_after"), "format"), 0x7FA30C0A);
    EXPECT_EQ(num(get(rep.get(), "request"), "frameNum"), 1);
    const std::string journal = readText(root / "standin/journal/libarcsoft_turbo_fusion_raw_super_night.log");
    EXPECT_NE(journal.find("process engine #1 frames=8"), std::string::npos) << journal.substr(0, 1000);
}

}  // namespace
