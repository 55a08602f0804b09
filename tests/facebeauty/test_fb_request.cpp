// One capture request end to end: the faces quorvel-sim's face information finds in a drawn frame
// (one of them with its eyes covered), then the request metadata, analysis and adjustment; and a
// request without a face.
#include <json.h>

#include <fstream>
#include <sstream>

#include "facebeauty/v0/FaceBeautyRequest.h"
#include "fb_adjust_run.h"
#include "sim_harness.h"

namespace {

// The parameter file's capture-mode node and camera of a request: video 9, portrait 2 and 3,
// night 4 and 5, sticker 8, else common; camera 0 front, 1 rear.
TEST(FbRequestFile, CaptureModeNodeAndCamera) {
    struct Row {
        int capMode;
        bool front;
        int node, camera;
    };
    for (const Row& r : {Row{0, false, 0, 1}, Row{9, true, 1, 0}, Row{2, false, 2, 1}, Row{3, false, 2, 1},
                         Row{4, false, 3, 1}, Row{5, true, 3, 0}, Row{8, false, 4, 1}, Row{7, false, 0, 1}}) {
        facebeauty::RequestFacts facts{r.front, r.capMode, 96, 64, 128, 72, 3, false};
        fileParseInfo_t info;
        facebeauty::fillFileInfo("imx", facts, 2, &info);
        EXPECT_EQ(info.capmode_type, r.node) << r.capMode;
        EXPECT_EQ(info.camera_type, r.camera) << r.capMode;
        EXPECT_EQ(info.stream_type, 1);
        EXPECT_EQ(info.region_type, 2);
        EXPECT_STREQ(info.fb_param_xml_path, "/odm/etc/camera/");
    }
}

// The configuration and app records a run hands to the adjustment.
TEST(FbRequestFile, ConfigurationAndAppRecords) {
    face_beauty_meta_t meta{};
    meta.supportMakeup = 1;
    meta.portraitParamEnable = 1;
    FaceBeautyParamSet_t set{};
    const configParam_t config{"facebeauty_debug", 2, 0};
    facebeauty::RequestFacts facts{true, 1, 96, 64, 128, 72, 3, false};
    FaceBeautyConfigParam_t cfg;
    facebeauty::fillConfig(meta, facts, set, 0, config, &cfg);
    EXPECT_EQ(cfg.skinLutDecisionMode, 1);
    EXPECT_EQ(cfg.snapshotFlag, 1);
    for (bool hasKey : {false, true}) {
        AppFaceBeautyParam_t app;
        facebeauty::fillApp(meta, hasKey, &app);
        EXPECT_EQ(app.supportMakeup, hasKey ? 1 : 0);  // only when the holder has "support_makeup"
        EXPECT_EQ(app.appBeautyParamCount, 8);
        EXPECT_EQ(app.portraitParamCount, 5);
    }
}

using namespace simtest;

std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/facebeauty/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FbRequest : public Sim {
protected:
    fs::path makeRoot() {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera/fb_model");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        writeText(root / "odm/etc/camera/fb_model/beauty_body.bin", "MODEL");
        writeText(root / "odm/etc/camera/fb_default", fixtureText("fb_default"));
        return root;
    }
    Json adjust(const fs::path& root, const std::string& request, const std::string& block) {
        return Json(json_tokener_parse(fbadjust::run(root.string(), request, block).c_str()));
    }
};

double param(json_object* face, const char* name) { return ms(get(face, "params"), name); }

TEST_F(FbRequest, EyesCoveredOnOneOfTwoDrawnFaces) {
    const fs::path root = makeRoot();
    // Rows 8 and 9 of the stand-in's landmark grid are eye points: a band over them on face 2.
    writeText(dir_ / "s.json", R"({"name": "fb", "device_root": ")" + root.string() + R"(",
        "frames": [{"generate": {"format": "NV21", "width": 640, "height": 480, "pattern": "faces",
            "faces": [[40, 40, 300, 300], [340, 40, 600, 300]], "occluders": [[340, 160, 600, 192]]}}],
        "steps": ["InitItfLogInfoFunc"], "face_info": {}})");
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    json_object* request = at(get(get(rep.get(), "face_info"), "requests"), 0);
    ASSERT_TRUE(request);
    const fs::path block = dir_ / "out" / str(request, "block_file");

    Json out = adjust(root, R"({"facing": "front", "width": 640, "height": 480,
        "params": {"custom_beauty_param": "[40, 40, 40, 40, 40, 40, 40, 40]", "face_beauty_enable": "1"},
        "vendor_int": {"com.tavro.facebeauty.level": [2]}, "int_tags": {"sensitivity": [800]}})",
                      block.string());
    ASSERT_TRUE(out) << fbadjust::run(root.string(), "{}", block.string());
    EXPECT_EQ(num(out.get(), "face_num"), 2);
    EXPECT_EQ(num(get(out.get(), "meta"), "iso"), 800);
    json_object* faces = get(out.get(), "faces");
    json_object* clear = at(faces, 0);
    json_object* covered = at(faces, 1);
    EXPECT_EQ(num(get(clear, "analysis"), "eyeCover"), 0);
    EXPECT_EQ(num(get(covered, "analysis"), "eyeCover"), 1);
    EXPECT_GT(num(covered, "occluded_points"), 10);
    EXPECT_GT(param(clear, "EnlargeEyes"), 0);
    EXPECT_GT(param(clear, "EyeWhiten"), 0);
    EXPECT_EQ(param(covered, "EnlargeEyes"), 0);
    EXPECT_EQ(param(covered, "EyeWhiten"), 0);
    EXPECT_EQ(param(covered, "Shadow"), 0);
    EXPECT_EQ(param(covered, "SkinSoften"), param(clear, "SkinSoften"));
}

TEST_F(FbRequest, NoFaceAndBadInput) {
    const fs::path root = makeRoot();
    Json out = adjust(root, R"({"facing": "rear", "params": {"custom_beauty_param": "[40, 0, 0, 0, 0, 0, 0, 0]",
        "face_beauty_enable": "1"}, "int_tags": {"sensitivity": [100]}})", "");
    ASSERT_TRUE(out);
    EXPECT_EQ(num(out.get(), "face_num"), 0);
    json_object* face = at(get(out.get(), "faces"), 0);
    EXPECT_EQ(ms(get(face, "params"), "SkinSoften"), 40);
    EXPECT_EQ(ms(get(face, "params"), "Deblemish"), 70);
    EXPECT_EQ(json_object_get_int(at(get(get(face, "working"), "isoAdjustRatio"), 0)), 0);  // ISO 100: the 0 row
    writeText(dir_ / "short.bin", "abc");
    Json bad = adjust(root, "{}", (dir_ / "short.bin").string());
    EXPECT_EQ(str(bad.get(), "error"), "face block of 3 bytes");
    Json notJson = adjust(root, "[1]", "");
    EXPECT_NE(str(notJson.get(), "error"), "");
}

// The same two drawn faces beautified by quorvel-sim's process step: the levels the 3D engine gets
// for each face are the strengths the adjustment gives that request, truncated.
TEST_F(FbRequest, EngineLevelsAreTheAdjustedStrengths) {
    const fs::path root = makeRoot();
    fs::remove(root / "odm/lib64/libTZAlgoCamRiveDezoduZur.so");  // generation 0
    writeText(dir_ / "sensor.bin", "simcam");
    std::vector<int> soften;
    for (int level : {20, 60}) {
        SCOPED_TRACE(level);
        const std::string app = "\"custom_beauty_param\": \"[" + std::to_string(level) + ", 40, 40, 40, 40, 40, 40, 40]\"";
        fs::remove_all(root / "standin/journal");
        writeText(dir_ / "s.json", R"({"name": "fb", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"},
            "capture_mode": 1, "params": {"face_beauty_enable": "1", )" + app + R"(},
            "metadata": [{"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [3]},
                {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]},
                {"tag": "com.tavro.SensorName", "type": "byte", "values": [115, 105, 109, 99, 97, 109]}],
            "frames": [{"generate": {"format": "NV21", "width": 320, "height": 240, "pattern": "faces",
                "faces": [[40, 40, 120, 120], [180, 60, 260, 140]]}}],
            "steps": ["InitItfLogInfoFunc"], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
            "face_beauty": {"steps": ["faceBeautyRegister", "faceBeautyProcess", "faceBeautyUnregister"],
                            "camera_ids": [1]}})");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_NE(r.err.find("faceBeautyMode:12"), std::string::npos);
        Json rep = report(dir_ / "out");
        json_object* request = at(get(get(rep.get(), "face_info"), "requests"), 0);
        ASSERT_TRUE(request);
        Json out = adjust(root, R"({"facing": "front", "cap_mode": 1, "width": 320, "height": 240,
            "params": {"face_beauty_enable": "1", )" + app + R"(}, "vendor_int": {"com.tavro.facebeauty.level": [3]},
            "int_tags": {"sensitivity": [100]}, "vendor_bytes": {"com.tavro.SensorName": ")" +
                                    (dir_ / "sensor.bin").string() + R"("}})",
                          (dir_ / "out" / str(request, "block_file")).string());
        ASSERT_TRUE(out);
        ASSERT_EQ(num(out.get(), "face_num"), 2);
        const std::string journal = readText(root / "standin/journal/libRiveDezoduZur.log");
        for (int i = 0; i < 2; ++i) {
            json_object* face = at(get(out.get(), "faces"), size_t(i));
            const std::string key = "face " + std::to_string(i) + " levels=";
            const size_t at = journal.find(key);
            ASSERT_NE(at, std::string::npos) << journal;
            std::vector<int> levels;
            std::stringstream in(journal.substr(at + key.size(), journal.find(' ', at + key.size()) - at - key.size()));
            for (std::string v; std::getline(in, v, ',');) levels.push_back(std::stoi(v));
            ASSERT_GE(levels.size(), 6u);
            EXPECT_EQ(levels[0], int(param(face, "SkinSoften"))) << i;
            EXPECT_EQ(levels[1], int(param(face, "SkinWhiten"))) << i;
            EXPECT_EQ(levels[4], int(param(face, "EnlargeEyes"))) << i;
            EXPECT_EQ(levels[5], int(param(face, "SlimFace"))) << i;
            EXPECT_GT(levels[0], 0);
            if (i == 0) soften.push_back(levels[0]);
        }
        fs::remove_all(dir_ / "out");
    }
    ASSERT_EQ(soften.size(), 2u);
    EXPECT_GT(soften[1], soften[0]);
}

}  // namespace
