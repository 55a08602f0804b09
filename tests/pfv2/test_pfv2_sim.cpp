// quorvel-sim driving row 27 (automatic correction through the glue, generation 2 on the stand-in
// PerfectColor library) on a capture with a drawn face: the portrait path segments the face,
// grades it with the portrait set and softens it; a scene outside the portrait scenes takes the
// normal path's normal set over the whole image; a fresh process's register that fails at the
// segmentation handle releases no handle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;
namespace fs = std::filesystem;

struct PfV2Run {
    std::string seg, color, beauty;
    int insideFace = 0, outsideFace = 0;  // luma samples changed
};

class PfV2Sim : public simtest::Sim {
protected:
    PfV2Run run(int outScene) {
        PfV2Run r;
        const std::string root = linkedDeviceRoot().string();
        fs::create_directories(fs::path(root) / "odm/etc/camera/pf/PerfectColorSet/normal");
        simtest::writeText(dir_ / "params.json", R"({"com.tavro.diz.params.pf.preview": [0, 0, 0, 0, 0, 0, 0, 0, 1],
 "com.tavro.diz.params.ixosegbase": [1, 0, 104], "com.tavro.diz.params.pf": [1.0, 1.0, 1.0]})");
        simtest::writeText(dir_ / "s.json", "{\"device_root\": \"" + root + "\", \"json_params\": \"" +
                                                (dir_ / "params.json").string() + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 128, "height": 96, "pattern": "faces",
                          "faces": [[40, 20, 80, 70]]}}],
 "steps": [], "params": {"pi_enable": "1", "custom_beauty_param": "[60, 0, 0, 0, 0, 0, 0, 0]"},
 "hybrid_raw": {"scene": {"out_scene": )" + std::to_string(outScene) + R"(, "classes": [[4, 0.75]]},
                "every_frame": {"face_roi": {"tag": "platform", "faces": [[40, 20, 40, 50]], "fd_size": [128, 96]}}},
 "wrapper": {"algo": 27, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["libIxoSegBaseSdk", "libPerfectColor", "libFaceBeautyPICap"]}})");
        const auto res = Sim::run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(res.exited && res.code == 0) << res.err;
        simtest::Json report = this->report(dir_ / "out");
        json_object* w = get(report.get(), "wrapper");
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return r;
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
        r.seg = simtest::wrapperJournal(w, "libIxoSegBaseSdk");
        r.color = simtest::wrapperJournal(w, "libPerfectColor");
        r.beauty = simtest::wrapperJournal(w, "libFaceBeautyPICap");
        const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
        const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
        EXPECT_EQ(in.size(), out.size());
        for (int y = 0; y < 96 && in.size() == out.size() && !in.empty(); ++y)
            for (int x = 0; x < 128; ++x) {
                const bool face = x >= 39 && x < 81 && y >= 19 && y < 71;  // the box and the mask filter's radius
                if (in[size_t(y) * 128 + x] != out[size_t(y) * 128 + x]) ++(face ? r.insideFace : r.outsideFace);
            }
        return r;
    }
};

TEST_F(PfV2Sim, PortraitSceneChangesOnlyTheFace) {
    const PfV2Run r = run(16);
    EXPECT_NE(r.seg.find("segment 128 x 96, size 18432, faces 1, mode 0"), std::string::npos) << r.seg;
    EXPECT_NE(r.seg.find("face 0: 40 20 40 50"), std::string::npos) << r.seg;
    EXPECT_NE(r.color.find("set /odm/etc/camera/pf/PerfectColorSet/portrait 128x96"), std::string::npos) << r.color;
    EXPECT_NE(r.beauty.find("soften strength 60 0 25 "), std::string::npos) << r.beauty;
    EXPECT_GT(r.insideFace, 40 * 50 / 2);
    EXPECT_EQ(r.outsideFace, 0);
}

TEST_F(PfV2Sim, OtherSceneGradesTheWholeImageWithTheNormalSet) {
    const PfV2Run r = run(3);
    EXPECT_EQ(r.seg.find("segment "), std::string::npos) << r.seg;
    EXPECT_NE(r.color.find("set /odm/etc/camera/pf/PerfectColorSet/normal 128x96"), std::string::npos) << r.color;
    EXPECT_EQ(r.beauty.find("soften "), std::string::npos) << r.beauty;
    EXPECT_EQ(r.insideFace + r.outsideFace, 128 * 96);
}

// A fresh process whose first register fails at the segmentation handle's creation: no handle
// was made, so none is released.
TEST_F(PfV2Sim, FirstRegisterFailingAtTheHandleReleasesNone) {
    const std::string root = linkedDeviceRoot().string();
    fs::create_directories(fs::path(root) / "standin");
    simtest::writeText(fs::path(root) / "standin" / "libIxoSegBaseSdk.json", R"({"fail_init": -3})");
    simtest::writeText(dir_ / "params.json", R"({"com.tavro.diz.params.pf.preview": [0, 0, 0, 0, 0, 0, 0, 0, 1],
 "com.tavro.diz.params.ixosegbase": [1, 0, 104]})");
    simtest::writeText(dir_ / "s.json", "{\"device_root\": \"" + root + "\", \"json_params\": \"" +
                                            (dir_ / "params.json").string() + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 128, "height": 96, "pattern": "faces",
                          "faces": [[40, 20, 80, 70]]}}],
 "steps": [], "params": {"pi_enable": "1"},
 "wrapper": {"algo": 27, "calls": ["register"], "journals": ["libIxoSegBaseSdk"]}})");
    const auto res = Sim::run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(res.exited && res.code == 0) << res.err;
    simtest::Json report = this->report(dir_ / "out");
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(num(simtest::at(get(w, "calls"), 0), "status"), -1);
    const std::string seg = simtest::wrapperJournal(w, "libIxoSegBaseSdk");
    EXPECT_NE(seg.find("segbase_create"), std::string::npos) << seg;
    EXPECT_EQ(seg.find("segbase_release"), std::string::npos) << seg;
}

}  // namespace
