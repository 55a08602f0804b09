// quorvel-sim with the second face-beauty generation: two drawn faces through face information
// and then face beauty, one process per row, over the staged in-house beauty library.
#include "sim_harness.h"

using namespace simtest;

namespace {

std::string paramFile(int version, int enable, int value) {
    std::string text = readText(QUORVEL_SOURCE_DIR "/tests/fixtures/facebeauty/fb_default");
    auto replace = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": " + std::to_string(version));
    replace("\"feature_flag\": {\n    \"enable\": 0,\n    \"value\": 0",
            "\"feature_flag\": {\n    \"enable\": " + std::to_string(enable) + ",\n    \"value\": " +
                std::to_string(value));
    return text;
}

class FaceBeautyV1Sim : public Sim {
protected:
    fs::path makeRoot(const std::string& fbDefault) {
        const fs::path root = dir_ / "root";
        fs::remove_all(root);
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        writeText(root / "odm/etc/camera/fb_default", fbDefault);
        return root;
    }
};

TEST_F(FaceBeautyV1Sim, ModesOverTwoDrawnFaces) {
    const struct Row {
        const char* name;
        int camera, version, fe, fv, stage;
        const char* otherApp;
        int mode;
        const char* feature;  // of the library's init for the row's camera, "" when the mode runs nothing,
                              // null when not looked at
        const char* format = "NV21";
    } rows[] = {
        {"rear 12", 0, 12, 0, 0, 0, "", 3, "featureFlag=0x28 "},
        {"front 12", 1, 12, 0, 0, 0, "", 12, "featureFlag=0xFBAC "},
        {"front 7", 1, 7, 0, 0, 0, "", 5, ""},
        {"deblemish and eye retouch", 1, 12, 1, 0x30000000, 0, "", 18, "featureFlag=0x30000000 "},
        {"deblemish, region 0", 0, 12, 1, 0x20000000, 0, "", 14, "featureFlag=0x20000000 "},
        {"other app", 0, 12, 0, 0, 0, R"({\"isOpen\": 1, \"fbParam\": \"40,0,0,0,0,0,0,0,30\"})", 16, ""},
        {"stage 4 with the other-app switch", 0, 12, 0, 0, 4,
         R"({\"isOpen\": 1, \"fbParam\": \"40,0,0,0,0,0,0,0,30\"})", 17, ""},
        {"front 12, ten-bit without Ultra HDR", 1, 12, 0, 0, 0, "", 3, nullptr, "P010"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = makeRoot(paramFile(row.version, row.fe, row.fv));
        std::string params = R"("face_beauty_enable": "1", "custom_beauty_param": "40,40,40,40,40,40,40,40")";
        if (row.otherApp[0] != '\0') params += std::string(R"(, "diz_facebeauty_params": ")") + row.otherApp + "\"";
        writeText(dir_ / "s.json", R"({"name": "fbv1", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"}, "capture_mode": 1,
            "params": {)" + params + R"(},
            "metadata": [{"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [3]},
                         {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]}],
            "frames": [{"generate": {"format": ")" + row.format + R"(", "width": 320, "height": 240, "pattern": "faces",
                        "faces": [[40, 40, 120, 120], [180, 60, 260, 140]]}}],
            "steps": ["InitItfLogInfoFunc"], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
            "face_beauty": {"steps": ["faceBeautyRegister", "faceBeautyProcess", "faceBeautyUnregister"],
                            "camera_ids": [)" + std::to_string(row.camera) + R"(], "stage": )" +
                                  std::to_string(row.stage) + "}}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("DIZ RiveDezoduZur V1"), std::string::npos);
        EXPECT_NE(r.err.find("faceBeautyMode: " + std::to_string(row.mode) + "\n"), std::string::npos) << r.err;
        Json rep = report(dir_ / "out");
        ASSERT_TRUE(rep);
        json_object* fb = get(rep.get(), "face_beauty");
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        EXPECT_EQ(num(fb, "native_held"), 0);
        const std::string journal = json_object_to_json_string(get(fb, "library_journal"));
        json_object* image = get(fb, "image");
        if (row.feature == nullptr) continue;
        if (row.feature[0] == '\0') {
            EXPECT_EQ(journal.find("param region"), std::string::npos) << journal;  // no library run
            EXPECT_EQ(num(image, "luma_changed"), 0);
            continue;
        }
        EXPECT_NE(journal.find(row.feature), std::string::npos) << journal;
        EXPECT_NE(journal.find("face_num=2"), std::string::npos) << journal;
        if (row.mode == 12) {
            // Only inside the two faces.
            json_object* box = get(image, "changed_box");
            ASSERT_NE(box, nullptr);
            EXPECT_GE(json_object_get_int(at(box, 0)), 40);
            EXPECT_LE(json_object_get_int(at(box, 2)), 260);
            EXPECT_GT(num(image, "luma_changed"), 0);
        }
    }
}

// The portrait pipeline's mesh record and face beauty's output record after one front capture
// of two faces: the mesh the library marked, the output of face morphing only, the fusion buffer.
TEST_F(FaceBeautyV1Sim, MeshAndOutputRecords) {
    const struct Row {
        const char* name;
        int stage;
        const char* params;
        bool mesh;             // the mesh record holds the library's mesh afterwards
        int outSize;
        int header;
    } rows[] = {
        {"one pass", 0, "", true, 0, 0},
        {"face morphing only", 5, "", false, 2 * 23520, 488},
        {"fusion", 0, R"(, "fb_fdc_fusion_process": "true")", false, 778752, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = makeRoot(paramFile(12, 0, 0));
        writeText(dir_ / "s.json", R"({"name": "fbv1 mesh", "device_root": ")" + root.string() + R"(",
            "capture_mode": 1,
            "params": {"face_beauty_enable": "1", "custom_beauty_param": "40,40,40,40,40,40,40,40")" + row.params + R"(},
            "metadata": [{"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [3]},
                         {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]}],
            "frames": [{"generate": {"format": "NV21", "width": 320, "height": 240, "pattern": "faces",
                        "faces": [[40, 40, 120, 120], [180, 60, 260, 140]]}}],
            "steps": ["InitItfLogInfoFunc"], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
            "face_beauty": {"steps": ["faceBeautyRegister", "faceBeautyProcess", "faceBeautyUnregister"],
                            "camera_ids": [1], "mesh_record": true, "stage": )" + std::to_string(row.stage) + "}}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        Json rep = report(dir_ / "out");
        ASSERT_TRUE(rep);
        json_object* fb = get(rep.get(), "face_beauty");
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        EXPECT_EQ(num(fb, "native_held"), 0);
        json_object* records = get(fb, "records");
        json_object* mesh = get(records, "mesh");
        json_object* out = get(records, "output");
        EXPECT_EQ(json_object_get_boolean(get(mesh, "buffer")), row.mesh ? 1 : 0);
        if (row.mesh) {
            EXPECT_EQ(num(mesh, "size"), 94080);
            EXPECT_EQ(num(mesh, "face_count"), 2);
            EXPECT_EQ(num(mesh, "triangle_count"), 488);
            EXPECT_EQ(ms(mesh, "first_float"), 2.0);
        }
        EXPECT_EQ(json_object_get_boolean(get(out, "buffer")), row.outSize > 0 ? 1 : 0);
        EXPECT_EQ(num(out, "size"), row.outSize);
        if (row.outSize > 0) {
            EXPECT_EQ(ms(out, "scale"), 2.0);
            EXPECT_EQ(num(out, "face_count"), 2);
            EXPECT_EQ(json_object_get_int(at(get(out, "mesh_header"), 1)), row.header);
        }
    }
}

}  // namespace
