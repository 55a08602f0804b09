// quorvel-sim with face beauty's glue exports: register, get-info and unregister of the first
// generation, one process per case, over the staged beauty libraries and their variants.
#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr const char* kBeautyShot = "libarcsoft_beautyshot.so";
constexpr const char* k3D = "libRiveDezoduZur.so";

class FaceBeautySim : public Sim {
protected:
    // The staged libraries, one of them replaced by a variant, and the default parameter file.
    fs::path makeRoot(const std::string& fbDefault, const std::string& variant = "", const std::string& file = "") {
        const fs::path root = dir_ / "root";
        fs::remove_all(root);
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64")) {
            const std::string name = e.path().filename().string();
            if (name == "libTZAlgoCamRiveDezoduZur.so") continue;  // the glue then picks generation 0
            const fs::path src = !variant.empty() && name == file
                                     ? fs::path(QUORVEL_BINARY_DIR) / "standin-variants" / variant / "odm/lib64" / file
                                     : e.path();
            fs::create_symlink(src, root / "odm/lib64" / name);
        }
        writeText(root / "odm/etc/camera/fb_default", fbDefault);
        return root;
    }
    Json runOk(const fs::path& root, const std::string& section, RunResult* result) {
        writeText(dir_ / "s.json", R"({"name": "fb", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"},
            "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
            "steps": ["InitItfLogInfoFunc"], "face_beauty": )" + section + "}");
        *result = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(result->code, 0) << result->err;
        EXPECT_EQ(result->err.find("Sanitizer"), std::string::npos) << result->err;
        return report(dir_ / "out");
    }
};

json_object* step(json_object* rep, size_t i) { return at(get(get(rep, "face_beauty"), "steps"), i); }
bool registered(json_object* rep, size_t i) { return json_object_get_boolean(get(step(rep, i), "registered")); }

TEST_F(FaceBeautySim, RegisterGetInfoAndUnregister) {
    const struct {
        const char* name;
        const char* fbDefault;
        const char* variant;
        const char* file;
        int result;
        const char* line;
    } rows[] = {
        {"all three libraries", R"({"facebeauty_algo_lib_flag": 7})", "", "", 0, "load lib 2 sucess"},
        {"flag 1", R"({"facebeauty_algo_lib_flag": 1})", "", "", 0, "load lib 1 sucess"},
        {"3D without setMask", R"({"facebeauty_algo_lib_flag": 4})", "slender3d-nosetmask", k3D, 0,
         "loadlibrary: find Slender3D_setMask failed"},
        {"3D without printVersion", R"({"facebeauty_algo_lib_flag": 4})", "slender3d-noprintversion", k3D, -3,
         "loadlibrary: find Print3DBeautyVersion failed"},
        {"BeautyShot without blush", R"({"facebeauty_algo_lib_flag": 1})", "beautyshot-noblush", kBeautyShot, -3,
         "loadlibrary: find VERID_IMAGE_ProcessBlush failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = makeRoot(row.fbDefault, row.variant, row.file);
        RunResult r;
        Json rep = runOk(root, "{}", &r);
        ASSERT_TRUE(rep);
        EXPECT_NE(r.err.find("DIZ RiveDezoduZur V0"), std::string::npos);
        EXPECT_NE(r.err.find(row.line), std::string::npos) << r.err;
        EXPECT_EQ(num(step(rep.get(), 0), "result"), row.result);
        EXPECT_EQ(registered(rep.get(), 1), row.result == 0);
        EXPECT_EQ(num(step(rep.get(), 2), "runTimeMemSize"), 114);
        EXPECT_EQ(num(step(rep.get(), 3), "result"), 0);
        EXPECT_FALSE(registered(rep.get(), 4));
        EXPECT_EQ(num(get(rep.get(), "face_beauty"), "native_held"), 0);
        if (std::string(row.name) == "flag 1") {
            const std::string journal = readText(root / "standin/journal/libarcsoft_beautyshot.log");
            EXPECT_NE(journal.find("dlopen(mode=4097)"), std::string::npos) << journal;
            EXPECT_FALSE(fs::exists(root / "standin/journal/libRiveDezoduZur.log"));
            EXPECT_FALSE(fs::exists(root / "standin/journal/libVDEyeEnhance.log"));
        }
    }
}

TEST_F(FaceBeautySim, GetInfoAboveTheMemoryLimitLeavesTheField) {
    RunResult r;
    Json rep = runOk(makeRoot(R"({"facebeauty_algo_lib_flag": 7})"),
                     R"({"steps": ["faceBeautyGetInfoFunc", "faceBeautyProcess"], "info_width": 5000, "info_height": 4000})",
                     &r);
    ASSERT_TRUE(rep);
    EXPECT_EQ(num(step(rep.get(), 0), "result"), 0);
    EXPECT_EQ(num(step(rep.get(), 0), "runTimeMemSize"), -1);
    writeText(dir_ / "bad.json", R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
        "face_beauty": {"steps": ["faceBeautyRun"]}})");
    const RunResult bad = run({(dir_ / "bad.json").string(), "--out", (dir_ / "out2").string()});
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("face_beauty.steps[0]: unknown face-beauty step"), std::string::npos) << bad.err;
}

}  // namespace
