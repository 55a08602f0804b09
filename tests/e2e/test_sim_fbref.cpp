// The quick capture's reference frame through quorvel-sim: wrapper row 15's reference slots on
// two textures of a surfaceless GLES context, the preview's faces in the frame metadata, the
// stand-in 2D slender library drawing the output.
#include <cstring>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Both tests go through runRef, which writes the face tag and a JSON script into dir_, runs the
// simulator and returns its report. Only the version string differs between them, so a difference
// in outcome comes from that parameter.
class RefBeautySim : public Sim {
protected:
    // "com.tavro.fb.face.info" with two faces at preview size.
    fs::path faceTag() {
        // The tag is 6868 bytes, handled as 1717 32-bit words; words not set below stay zero.
        std::vector<int32_t> w(6868 / 4, 0);
        w[1] = 2;
        w[3] = 137;
        const int boxes[2][4] = {{200, 200, 500, 500}, {800, 300, 1100, 600}};
        for (int i = 0; i < 2; ++i) {
            // Each face takes 1644 bytes after a 48-byte head, that is three runs of 137 words: x,
            // y, then a constant 1. Face 0 starts at word 12 and face 1 at word 423.
            const size_t block = (48 + 1644 * size_t(i)) / 4;
            for (int j = 0; j < 137; ++j) {
                // The remainder keeps each point inside its face's box: for face 0, j = 50 gives
                // 200 + 350 % 300 = 250.
                w[block + size_t(j)] = boxes[i][0] + (j * 7) % (boxes[i][2] - boxes[i][0]);
                w[block + 137 + size_t(j)] = boxes[i][1] + (j * 13) % (boxes[i][3] - boxes[i][1]);
                w[block + 274 + size_t(j)] = 1;
            }
            // One value per face, 21 and 22, in words 1691 and 1692, well past the point runs.
            w[6764 / 4 + size_t(i)] = 21 + i;
        }
        const fs::path p = dir_ / "face_info.bin";
        // The explicit length keeps the zero bytes, at which a plain C string would end.
        writeText(p, std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4));
        return p;
    }
    Json runRef(const std::string& version) {
        const fs::path root = linkedDeviceRoot();
        // The gpu size must agree with host_ref_buffer_size. At 144x108 against a 1440x1080
        // preview, face coordinates shrink by ten, so 200..500 becomes 20..50.
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(",
            "camera_id": 1,
            "params": {"quick_jpeg_version": ")" + version + R"(", "host_ref_buffer_size": "[144, 108]",
                       "preview_width": "1440", "preview_height": "1080",
                       "custom_beauty_param": "80,60,20,10,30,30,50,30", "face_beauty_enable": "1"},
            "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "ev": 0}}],
            "face_info": {"steps": [], "byte_tags": [{"tag": "com.tavro.fb.face.info", "file": ")" +
                                      faceTag().string() + R"("}]},
            "steps": [],
            "gpu": {"width": 144, "height": 108},
            "wrapper": {"algo": 15, "calls": ["ref_register", "ref_process_alt", "ref_unregister"],
                        "journals": ["lib2DSlender"]}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        // EXPECT is used because gtest's ASSERT macros can't return from a non-void function; the
        // report is therefore read even after a failed run.
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        return report(dir_ / "out");
    }
};

TEST_F(RefBeautySim, TwoFacesDrawnInsideThemAndTheIdsExchanged) {
    const Json rep = runRef("2");
    json_object* gpu = get(rep.get(), "gpu");
    ASSERT_NE(gpu, nullptr) << json_object_to_json_string(rep.get());
    EXPECT_TRUE(json_object_get_boolean(get(gpu, "exchanged")));
    EXPECT_TRUE(json_object_get_boolean(get(gpu, "context_current")));
    EXPECT_GT(num(gpu, "changed_pixels"), 0);
    // Changes stay inside the union of the faces' reference boxes (20..50 and 80..110 across).
    json_object* box = get(gpu, "changed_box");
    // The length is checked before the four entries are indexed.
    ASSERT_EQ(json_object_array_length(box), 4u);
    EXPECT_GE(json_object_get_int(at(box, 0)), 20);
    EXPECT_GE(json_object_get_int(at(box, 1)), 20);
    EXPECT_LE(json_object_get_int(at(box, 2)), 110);
    // The lower edge comes from the second face, 600 / 10 = 60.
    EXPECT_LE(json_object_get_int(at(box, 3)), 60);
    const std::string journal = wrapperJournal(get(rep.get(), "wrapper"), "lib2DSlender");
    // The trailing space keeps a count such as 20 from matching.
    EXPECT_EQ(occurrences(journal, "faces=2 "), 1u) << journal;
    EXPECT_EQ(occurrences(journal, "box=20,20,50,50"), 1u);
    EXPECT_EQ(occurrences(journal, "box=80,30,110,60"), 1u);
    EXPECT_EQ(occurrences(journal, "Slender2D_destory("), 1u);
    EXPECT_TRUE(fs::exists(dir_ / "out" / "gpu_out.ppm"));
}

TEST_F(RefBeautySim, VersionOneTouchesNothing) {
    const Json rep = runRef("1");
    json_object* gpu = get(rep.get(), "gpu");
    EXPECT_FALSE(json_object_get_boolean(get(gpu, "exchanged")));
    EXPECT_EQ(num(gpu, "changed_pixels"), 0);
    // An empty journal shows that the drawing library logged no call, which unchanged pixels alone
    // would not prove.
    EXPECT_EQ(wrapperJournal(get(rep.get(), "wrapper"), "lib2DSlender"), "");
}

}  // namespace
