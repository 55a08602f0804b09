// quorvel-sim with face information: frames of the "faces" pattern, the face_info section, the
// glue exports and the pipeline stage, on a device root of the test's own.
#include <algorithm>
#include <cstring>

#include "dizcommon/DIZFaceRecords.h"
#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr const char* kFaceSdk = "libstface_fd_api.so";

class FaceSim : public Sim {
protected:
    // The staged libraries (but the absent ones), the face-information files and a dump folder.
    fs::path makeRoot(const std::vector<std::string>& absent = {}) {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera/fb_model");
        fs::create_directories(root / "data/vendor/camera_dump");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64")) {
            const std::string name = e.path().filename().string();
            if (std::find(absent.begin(), absent.end(), name) == absent.end())
                fs::create_symlink(e.path(), root / "odm/lib64" / name);
        }
        writeText(root / "odm/etc/camera/fb_model/beauty_body.bin", "MODEL");
        // Generation 0, serial skin detection (mask 7).
        const std::string node = R"({"other_params": {}, "feature_flag": {"enable": 1, "value": 1073741824}})";
        writeText(root / "odm/etc/camera/fb_default",
                  R"({"facebeauty_version_id": 12, "face_info_version": 0, "face_info_sd_parallel": 0, )"
                  R"("front": {"snapshot": )" + node + R"(}, "back": {"snapshot": )" + node + "}}");
        return root;
    }

    // A scenario of one 320 x 240 frame with two faces, the second partly occluded.
    std::string scenario(const fs::path& root, const std::string& format, const std::string& extra) {
        return R"({"name": "faces", "device_root": ")" + root.string() +
               R"(", "properties": {"tavro.autotest.camera.debug.forcelog": "true"},
                   "frames": [{"generate": {"format": ")" + format +
               R"(", "width": 320, "height": 240, "pattern": "faces",
                   "faces": [[40, 40, 120, 120], [180, 60, 260, 140]], "occluders": [[220, 100, 260, 140]]}}],
                   "steps": ["InitItfLogInfoFunc"])" +
               extra + "}";
    }

    // Runs the scenario text; exit status 0 and no sanitizer report expected.
    Json runOk(const std::string& text, RunResult* result = nullptr) {
        writeText(dir_ / "s.json", text);
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        if (result) *result = r;
        return report(dir_ / "out");
    }
};

std::vector<int> ints(json_object* array) {
    std::vector<int> v;
    for (size_t i = 0; array && i < json_object_array_length(array); ++i) v.push_back(json_object_get_int(at(array, i)));
    return v;
}

// The two faces as the detector's boxes, stretched upward by the chin point; the occluded one
// with its points flagged and a darker skin; the frame's skin mask; the block file as written.
void expectTwoFaces(json_object* request, const fs::path& out) {
    json_object* block = get(request, "block");
    ASSERT_TRUE(block);
    ASSERT_EQ(num(block, "faceNum"), 2);
    json_object* faces = get(block, "faces");
    EXPECT_EQ(ints(get(at(faces, 0), "rect")), (std::vector<int>{36, 26, 124, 132}));
    EXPECT_EQ(ints(get(at(faces, 1), "rect")), (std::vector<int>{176, 46, 264, 152}));
    EXPECT_EQ(num(at(faces, 0), "occluded_points"), 0);
    EXPECT_GT(num(at(faces, 1), "occluded_points"), 20);
    EXPECT_EQ(num(get(at(faces, 0), "attributes"), "skinLuma"), 201);
    EXPECT_LT(num(get(at(faces, 1), "attributes"), "skinLuma"), 201);
    EXPECT_EQ(str(request, "faceinfo_process_done"), "1");
    const std::string bytes = readText(out / str(request, "block_file"));
    ASSERT_EQ(bytes.size(), sizeof(SnapFaceInfo));
    int32_t faceNum = 0;
    std::memcpy(&faceNum, bytes.data() + offsetof(SnapFaceInfo, snapFaceFFdData) + offsetof(SnapFaceFfdData, faceNum),
                sizeof faceNum);
    EXPECT_EQ(faceNum, 2);
}

// The same capture through the glue exports and through a pipeline stage of the face-information
// row, from an 8-bit and from a 10-bit frame.
TEST_F(FaceSim, RearCaptureWithTwoFacesOneOccluded) {
    const std::string stage =
        R"(, "face_info": {"steps": []}, "stages": [{"name": "faceinfo", "state": 1, "steps": [
            {"sub": 1019, "func": "init"}, {"sub": 1019, "func": "process"}, {"sub": 1019, "func": "uninit"}],
            "dependencies": ["endCaptureParallelProc"]}])";
    const struct {
        const char* name;
        const char* format;
        std::string extra;
        bool glue;
    } rows[] = {
        {"glue steps", "NV21", R"(, "face_info": {})", true},
        {"glue steps, P010 frame", "P010", R"(, "face_info": {})", true},
        {"pipeline stage", "NV21", stage, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir_ / "root");
        RunResult r;
        Json rep = runOk(scenario(makeRoot(), row.format, row.extra), &r);
        ASSERT_TRUE(rep);
        EXPECT_NE(r.err.find("DIZ VimoFaceInfo V0, fileExists v0: 1, v1: 1"), std::string::npos);
        json_object* face = get(rep.get(), "face_info");
        ASSERT_TRUE(face);
        json_object* steps = get(face, "steps");
        ASSERT_EQ(json_object_array_length(steps), row.glue ? 4u : 0u);
        for (size_t i = 0; row.glue && i < 4; ++i) EXPECT_EQ(str(at(steps, i), "status"), "ok");
        if (row.glue) {
            EXPECT_EQ(ints(get(at(steps, 1), "results")), (std::vector<int>{0}));
            EXPECT_EQ(num(at(steps, 0), "result"), 0);
        } else {
            EXPECT_EQ(num(get(rep.get(), "pipeline"), "status"), 0);
        }
        EXPECT_EQ(num(face, "g_faceInfoVersion"), 0);
        json_object* request = at(get(face, "requests"), 0);
        expectTwoFaces(request, dir_ / "out");
        if (row.glue) {
            // The detector's mask, 1 on the marked skin, read before unregister released it.
            json_object* mask = get(request, "skin_mask_after_process");
            ASSERT_TRUE(mask);
            EXPECT_EQ(num(mask, "width"), 640);
            EXPECT_GT(num(mask, "nonzero"), 0);
        }
    }
}

// Two requests processed at once on one detector, with the group photo on and the requests'
// thread-manager locks: both blocks, group views and group records filled alike.
TEST_F(FaceSim, TwoGroupPhotoRequestsAtOnce) {
    Json rep = runOk(scenario(makeRoot(), "NV21",
                              R"(, "params": {"group_photo_on_off": "1"},
                                 "face_info": {"requests": 2, "concurrent": true, "thread_manager_lock": true})"));
    ASSERT_TRUE(rep);
    json_object* face = get(rep.get(), "face_info");
    json_object* process = at(get(face, "steps"), 1);
    EXPECT_EQ(ints(get(process, "results")), (std::vector<int>{0, 0}));
    EXPECT_TRUE(json_object_get_boolean(get(process, "concurrent")));
    json_object* requests = get(face, "requests");
    ASSERT_EQ(json_object_array_length(requests), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        json_object* q = at(requests, i);
        EXPECT_EQ(num(get(q, "block"), "faceNum"), 2);
        EXPECT_EQ(num(get(q, "group_view"), "faceNum"), 2);
        json_object* group = get(q, "group_record");
        EXPECT_EQ(num(group, "faceNum"), 2);
        EXPECT_EQ(num(group, "landmarkNum"), kFaceLandmarkSlots);
        EXPECT_EQ(readText(dir_ / "out" / str(q, "group_file")).size(), sizeof(android::GroupPhotoInfo));
    }
}

// Without the face SDK the glue takes the Vega generation: its detector's faces, rectangles
// enlarged upward (top by 1.3, the rest by 1.1) and clamped, the occluded points without their
// flag, gender and race x 100, no skin words, the group view, and the skin mask of serial skin
// detection (mask 7); no done mark (generation 1 sets none).
TEST_F(FaceSim, OnlyTheVegaLibraryGivesGenerationOne) {
    RunResult r;
    const fs::path root = makeRoot({kFaceSdk});
    for (const char* m : {"Vega_Detect_CommonFace_BGR_PZ.model", "Vega_Track_FaceRect20cls_snap.model",
                          "Vega_Align_occlusion_snap.model", "Vega_Attribute_Face_RGB.model"})
        writeText(root / "odm/etc/camera" / m, "VEGA");
    Json rep = runOk(scenario(root, "NV21", R"(, "face_info": {})"), &r);
    ASSERT_TRUE(rep);
    EXPECT_NE(r.err.find("DIZ VimoFaceInfo V1, fileExists v0: 0, v1: 1"), std::string::npos);
    json_object* face = get(rep.get(), "face_info");
    EXPECT_EQ(num(face, "g_faceInfoVersion"), 1);
    json_object* q = at(get(face, "requests"), 0);
    json_object* block = get(q, "block");
    ASSERT_EQ(num(block, "faceNum"), 2);
    json_object* faces = get(block, "faces");
    EXPECT_EQ(ints(get(at(faces, 0), "rect")), (std::vector<int>{36, 28, 124, 124}));
    EXPECT_EQ(ints(get(at(faces, 1), "rect")), (std::vector<int>{176, 48, 264, 144}));
    // Flag 1 marks a visible point: all of face 0's but slots 68..81, 173..179 and 254, 255.
    EXPECT_GT(num(at(faces, 0), "occluded_points"), num(at(faces, 1), "occluded_points"));
    json_object* a = get(at(faces, 1), "attributes");
    EXPECT_EQ(num(a, "gender"), 25);
    EXPECT_EQ(num(a, "yellow"), 50);
    EXPECT_EQ(num(a, "skinLuma"), 0);
    EXPECT_EQ(num(a, "skin_u"), 0);
    ASSERT_TRUE(get(q, "group_view"));
    EXPECT_EQ(num(get(q, "group_view"), "faceNum"), 2);
    json_object* mask = get(q, "skin_mask_after_process");
    ASSERT_TRUE(mask);
    EXPECT_GT(num(mask, "nonzero"), 0);
    EXPECT_EQ(str(q, "faceinfo_process_done"), "");
}

// A face block the single portrait already filled: the process step keeps it and clears the
// flag. A byte tag read from a file reaches every frame's metadata.
TEST_F(FaceSim, PresetBlockSinglePortraitFlagAndByteTag) {
    SnapFaceInfo preset;
    std::memset(&preset, 0, sizeof preset);
    preset.snapFaceFFdData.faceNum = 3;
    preset.skinMaskData = reinterpret_cast<SkinMaskData*>(0x1234);  // a pointer the run must not use
    writeText(dir_ / "block.bin", std::string(reinterpret_cast<const char*>(&preset), sizeof preset));
    writeText(dir_ / "tag.bin", std::string("\x01\x02\x03", 3));
    Json rep = runOk(scenario(makeRoot(), "NV21",
                              R"(, "face_info": {"block": "block.bin", "single_portrait_done": true,
                                 "byte_tags": [{"tag": "com.tavro.test.faceBytes", "file": "tag.bin"}]})"));
    ASSERT_TRUE(rep);
    json_object* face = get(rep.get(), "face_info");
    json_object* q = at(get(face, "requests"), 0);
    EXPECT_EQ(num(get(q, "block"), "faceNum"), 3);
    EXPECT_EQ(num(q, "single_portrait_done"), 0);
    EXPECT_EQ(get(q, "skin_mask"), nullptr);
    EXPECT_EQ(num(at(get(face, "byte_tags"), 0), "bytes"), 3);
    json_object* meta = get(at(get(get(rep.get(), "request"), "slots"), 0), "metadata");
    json_object* entry = nullptr;
    for (size_t i = 0; meta && i < json_object_array_length(meta); ++i)
        if (str(at(meta, i), "tag") == "com.tavro.test.faceBytes") entry = at(meta, i);
    ASSERT_TRUE(entry);
    EXPECT_EQ(str(entry, "type"), "byte");
    EXPECT_EQ(ints(get(entry, "values")), (std::vector<int>{1, 2, 3}));
}

TEST_F(FaceSim, BadFaceInfoInputIsRefusedWithTheField) {
    const std::string gen = R"({"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "faces"}})";
    writeText(dir_ / "short.bin", "abc");
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } rows[] = {
        {"too many requests", R"({"face_info": {"requests": 9}, "frames": [)" + gen + "]}", "face_info.requests: value 9 is outside 1..4"},
        {"unknown field", R"({"face_info": {"lock": true}, "frames": [)" + gen + "]}", "face_info.lock: unknown field"},
        {"unknown step", R"({"face_info": {"steps": ["faceInfoRun"]}, "frames": [)" + gen + "]}",
         "unknown face-information step \"faceInfoRun\""},
        {"faces on RAW16",
         R"({"frames": [{"generate": {"format": "RAW16", "width": 64, "height": 48, "pattern": "faces"}}]})",
         "needs a YUV format"},
        {"boxes without the pattern",
         R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "faces": [[0, 0, 8, 8]]}}]})",
         "belong to the \"faces\" pattern"},
        {"empty box",
         R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48, "pattern": "faces",
             "faces": [[8, 8, 8, 20]]}}]})",
         "frames[0].generate.faces[0]: right and bottom must exceed left and top"},
        {"missing byte-tag file",
         R"({"face_info": {"byte_tags": [{"tag": "com.tavro.test.x", "file": "none.bin"}]}, "frames": [)" + gen + "]}",
         "face_info.byte_tags[0].file: cannot open"},
        {"short face block", R"({"face_info": {"block": "short.bin"}, "frames": [)" + gen + "]}",
         "must hold exactly 28056 bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(dir_ / "bad.json", row.text);
        const RunResult r = run({(dir_ / "bad.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// Simulation input through the glue (generation 1): the scenario puts a dumped frame under
// "/data/fbdump/" and the switches into "fbparam.txt"; the file's faces replace the capture's, and
// the detection text appears under the dump folder's "fbdump/".
TEST_F(FaceSim, SimulationInputReplacesTheCapture) {
    const fs::path root = makeRoot({kFaceSdk});
    for (const char* m : {"Vega_Detect_CommonFace_BGR_PZ.model", "Vega_Track_FaceRect20cls_snap.model",
                          "Vega_Align_occlusion_snap.model", "Vega_Attribute_Face_RGB.model"})
        writeText(root / "odm/etc/camera" / m, "VEGA");
    const int w = 1280, h = 960;
    std::string frame(size_t(w) * h * 3 / 2, '\x80');
    std::memset(frame.data(), 90, size_t(w) * h);
    for (int y = 100; y < 300; ++y) std::memset(frame.data() + size_t(y) * w + 500, 201, 200);
    writeText(dir_ / "input.yuv", frame);
    Json rep = runOk(scenario(root, "NV21", R"(, "face_info": {
        "simulation_inputs": [{"file": ")" + (dir_ / "input.yuv").string() +
                                                  R"(", "name": "IMGT7_1280x960_1280x960_0-0-0-0-0-100-0_0.yuv"}],
        "switches": {"fbdumpMode": 2, "dumpFlag": 0, "drawRectFlag": 0, "drawAttrFlag": 0, "snapOutFlag": 1,
                     "deviceOrientation": 0, "unused6": 0, "unused7": 0, "forcedDetection": -1}})"));
    ASSERT_TRUE(rep);
    json_object* face = get(rep.get(), "face_info");
    json_object* block = get(at(get(face, "requests"), 0), "block");
    ASSERT_EQ(num(block, "faceNum"), 1);
    EXPECT_EQ(ints(get(at(get(block, "faces"), 0), "rect")), (std::vector<int>{490, 70, 710, 310}));
    json_object* dumps = get(face, "fbdump");
    ASSERT_TRUE(dumps);
    bool text = false;
    for (size_t i = 0; i < json_object_array_length(dumps); ++i) {
        text = text || str(at(dumps, i), "file").find("_1280x960_1280X960_snap_out.txt") != std::string::npos;
    }
    EXPECT_TRUE(text);
}

}  // namespace
