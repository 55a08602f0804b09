// quorvel-sim driving record 50 (eye enhancement) on a capture whose face block holds five faces
// with two visible eye points each: the engine is handed the first four and brightens only around
// their eyes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "dizcommon/DIZFaceRecords.h"
#include "sim_harness.h"

namespace {

using simtest::get;
using simtest::num;

class EyeEnhanceSim : public simtest::Sim {};

TEST_F(EyeEnhanceSim, FourOfFiveFacesGetTheirEyesBrightened) {
    const std::filesystem::path root = linkedDeviceRoot();
    // Five faces left to right; the fifth is past the engine's four.
    const int boxes[5][4] = {{8, 40, 64, 120}, {72, 40, 128, 120}, {136, 40, 192, 120}, {200, 40, 256, 120},
                             {264, 40, 312, 120}};
    std::string faces;
    for (int i = 0; i < 5; ++i)
        faces += std::string(i ? ", " : "") + "[" + std::to_string(boxes[i][0]) + ", " + std::to_string(boxes[i][1]) +
                 ", " + std::to_string(boxes[i][2]) + ", " + std::to_string(boxes[i][3]) + "]";
    // make_unique value-initialises the block, and the loop then marks two points visible in each
    // of the five faces.
    auto block = std::make_unique<SnapFaceInfo>();
    block->snapFaceFFdData.faceNum = 5;
    for (int f = 0; f < 5; ++f) {
        FaceLandmarks& l = block->snapFaceFFdData.landmarks[f];
        for (int p = 0; p < 2; ++p) {
            // Integer thirds put the two points between the box's sides: for box 0, 8 + 56 / 3 =
            // 26 and 8 + 112 / 3 = 45, both at y 40 + 80 / 3 = 66.
            l.x[p] = boxes[f][0] + (p + 1) * (boxes[f][2] - boxes[f][0]) / 3;
            l.y[p] = boxes[f][1] + (boxes[f][3] - boxes[f][1]) / 3;
            l.flag[p] = 1;
        }
    }
    // The block goes out as the struct's raw bytes, so the program reading it must share this
    // build's SnapFaceInfo layout. No pointer field is set here, since an address would mean
    // nothing in another process.
    simtest::writeText(dir_ / "block.bin", std::string(reinterpret_cast<const char*>(block.get()), sizeof(SnapFaceInfo)));
    // The drawn faces and the block's landmarks come from the same boxes array, so the eye points
    // lie inside the faces of the generated frame.
    simtest::writeText(dir_ / "s.json", "{\"device_root\": \"" + root.string() + "\", " + R"(
 "frames": [{"generate": {"format": "NV21", "width": 320, "height": 240, "pattern": "faces", "faces": [)" + faces +
                                            R"(]}}],
 "steps": [], "face_info": {"steps": [], "block": "block.bin"},
 "wrapper": {"algo": 50, "calls": ["register", "process", "get_info", "unregister"],
             "journals": ["lib_tavro_eye_enhance_cap"]}})");
    const auto r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_TRUE(r.exited && r.code == 0) << r.err;
    simtest::Json report = this->report(dir_ / "out");
    json_object* w = get(report.get(), "wrapper");
    ASSERT_NE(w, nullptr);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(num(simtest::at(get(w, "calls"), i), "status"), 0) << i;
    const std::string journal = simtest::wrapperJournal(w, "lib_tavro_eye_enhance_cap");
    EXPECT_NE(journal.find(" faces 4 "), std::string::npos) << journal;
    const std::string in = simtest::readText(dir_ / "out" / "output_00.nv21");
    const std::string out = simtest::readText(dir_ / "out" / "result_00.nv21");
    ASSERT_EQ(in.size(), out.size());
    int changed[6] = {};  // per face, then outside every face
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // The first 240 x 320 bytes of NV21 are the luma plane, indexed here as rows without
            // padding; chroma isn't compared.
            if (in[size_t(y) * 320 + x] == out[size_t(y) * 320 + x]) continue;
            int face = 5;
            // Neighbouring boxes lie 8 pixels apart, so growing each by 2 on every side leaves
            // them disjoint: face 0 ends at x 65 and face 1 starts at 70. A sample matches one
            // face at most.
            for (int f = 0; f < 5; ++f)
                if (x >= boxes[f][0] - 2 && x < boxes[f][2] + 2 && y >= boxes[f][1] - 2 && y < boxes[f][3] + 2) face = f;
            ++changed[face];
        }
    for (int f = 0; f < 4; ++f) EXPECT_GT(changed[f], 0) << "face " << f << "\n" << journal;
    // The fifth face has eye points like the others, so zero changes here can't be put down to
    // missing landmarks.
    EXPECT_EQ(changed[4], 0);
    EXPECT_EQ(changed[5], 0);
}

}  // namespace
