// quorvel-sim driving record 67 on the face restore library's 2.x build, as the host does on a
// capture with twelve faces in its face block: the glue takes the first generation, ten faces
// reach the library and only the inside of the faces changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dizcommon/DIZFaceRecords.h"
#include "sim_harness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSimW = 128, kSimH = 96;

class FaceRestoreV1Sim : public simtest::Sim {};

TEST_F(FaceRestoreV1Sim, FirstGenerationRestoresOnlyInsideTheFaces) {
    const fs::path root = linkedDeviceRoot();
    const fs::path lib = root / "odm/lib64/libTZAlgoCamFaceRestore.so";
    fs::remove(lib);
    fs::create_symlink(fs::path(QUORVEL_BINARY_DIR) / "standin-variants/fr-first-generation/odm/lib64" / lib.filename(),
                       lib);
    SnapFaceInfo block;
    std::memset(&block, 0, sizeof(block));
    block.snapFaceFFdData.faceNum = 12;
    block.snapFaceFFdData.rect[0] = {8, 8, 40, 40};
    for (int i = 1; i < 10; ++i) block.snapFaceFFdData.rect[i] = {72, 48, 104, 80};
    const std::string blockFile = (dir_ / "block.bin").string();
    FILE* f = std::fopen(blockFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(&block, sizeof(block), 1, f), 1u);
    std::fclose(f);
    simtest::writeText(dir_ / "fr.json", "{\"device_root\": \"" + root.string() + "\", \"face_info\": {\"steps\": [], " +
                                             "\"block\": \"" + blockFile + "\"}, " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 128, "height": 96, "pattern": "checker"}}],
 "steps": [],
 "wrapper": {"algo": 67, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["libTZAlgoCamFaceRestore"]}})");
    const auto r = run({(dir_ / "fr.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    const simtest::Json report = this->report(dir_ / "out");
    json_object* w = simtest::get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), i), "status"), 0) << i;
    EXPECT_EQ(simtest::num(simtest::at(simtest::get(w, "calls"), 2), "runTimeMemSize"), 500);
    const std::string journal = simtest::wrapperJournal(w, "libTZAlgoCamFaceRestore");
    EXPECT_NE(journal.find("record FrV1Init 252 "), std::string::npos) << journal;
    EXPECT_NE(journal.find("face 9 energy"), std::string::npos) << "ten faces reach the library";
    EXPECT_EQ(journal.find("face 10 energy"), std::string::npos);

    const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
    const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
    ASSERT_EQ(in.size(), out.size());
    ASSERT_FALSE(in.empty());
    int inside = 0;
    for (int y = 0; y < kSimH; ++y)
        for (int x = 0; x < kSimW; ++x) {
            const size_t at = size_t(y) * kSimW + x;
            const bool face = (x >= 8 && x < 40 && y >= 8 && y < 40) || (x >= 72 && x < 104 && y >= 48 && y < 80);
            if (!face) ASSERT_EQ(in[at], out[at]) << x << "," << y;
            inside += face && in[at] != out[at] ? 1 : 0;
        }
    EXPECT_GT(inside, 20) << "edges inside the faces sharpened";
    EXPECT_EQ(in.substr(size_t(kSimW) * kSimH), out.substr(size_t(kSimW) * kSimH)) << "chroma untouched";
}

}  // namespace
