// quorvel-sim driving records 58 (face whitening) and 61 (skin uniformity) as the host does on a
// capture with two drawn faces in the platform face record: only the faces change.
#include <gtest/gtest.h>

#include <string>

#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;

class FaceToneSim : public simtest::Sim {
protected:
    // Runs the record on a 64 x 48 capture; the journal's lines of the library and the luma
    // samples changed inside and outside the two faces.
    void runRecord(int algo, const char* lib, const std::string& metadata, std::string* journal, int* inside,
                   int* outside) {
        const std::string root = linkedDeviceRoot().string();
        simtest::writeText(dir_ / "s.json", "{\"device_root\": \"" + root + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "faces",
                          "faces": [[8, 8, 24, 24], [36, 20, 56, 40]]}}],
 "steps": [], "metadata": )" + metadata + R"(,
 "hybrid_raw": {"every_frame": {"face_roi": {"tag": "platform", "fd_size": [32, 24],
                                             "faces": [[3, 3, 10, 10], [17, 9, 12, 12]]}}},
 "wrapper": {"algo": )" + std::to_string(algo) + R"(, "calls": ["register", "process", "get_info", "unregister"],
             "journals": [")" + lib + R"("]}})");
        const auto r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited && r.code == 0) << r.err;
        simtest::Json report = this->report(dir_ / "out");
        json_object* w = get(report.get(), "wrapper");
        ASSERT_NE(w, nullptr);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
        json_object* lines = get(get(w, "journals"), lib);
        for (size_t i = 0; i < json_object_array_length(lines); ++i)
            *journal += std::string(json_object_get_string(simtest::at(lines, i))) + "\n";
        const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
        const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
        ASSERT_EQ(in.size(), out.size());
        *inside = *outside = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                if (in[size_t(y) * 64 + x] == out[size_t(y) * 64 + x]) continue;
                const bool face = (x >= 6 && x < 26 && y >= 6 && y < 26) || (x >= 34 && x < 58 && y >= 18 && y < 42);
                ++(face ? *inside : *outside);
            }
    }
};

TEST_F(FaceToneSim, WhiteningStrengthFiftyForRatioOnePointTwo) {
    std::string journal;
    int inside = 0, outside = 0;
    runRecord(58, "libFaceWhiten",
              R"([{"tag": "com.tavro.facewhiten.adjratio", "type": "float", "values": [1.2]}])", &journal,
              &inside, &outside);
    EXPECT_NE(journal.find("process 64x48 nv21 1 faces 2 strength 50 lut 0"), std::string::npos) << journal;
    EXPECT_NE(journal.find("face 0 (6,6,20,20)"), std::string::npos) << journal;
    EXPECT_EQ(inside, 20 * 20 + 24 * 24);
    EXPECT_EQ(outside, 0);
}

TEST_F(FaceToneSim, SkinUniformityTargetOfTheScene) {
    std::string journal;
    int inside = 0, outside = 0;
    runRecord(61, "libSkinUniformity_Cap",
              R"([{"tag": "com.tavro.pf.colortemperature", "type": "int32", "values": [4000]},
                  {"tag": "com.qti.chi.statsaec.AecLux", "type": "float", "values": [200.0]}])",
              &journal, &inside, &outside);
    // Lux 200 is class 2 and 4000 K class 2; gender 0 takes set B.
    EXPECT_NE(journal.find("faces 2 gender 0 cct 4000 lux 200 target 0 0 10 10 6 6"), std::string::npos) << journal;
    EXPECT_EQ(inside, 20 * 20 + 24 * 24);
    EXPECT_EQ(outside, 0);
}

}  // namespace
