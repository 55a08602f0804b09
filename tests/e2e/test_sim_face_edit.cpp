// quorvel-sim's face_edit section: the gallery-edit face edit's register, process and unregister
// through the gallery-edit row of type 15, on a drawn NV21 gallery image with one face and an RGBA
// texture pair in the simulator's EGL context.
#include <algorithm>
#include <fstream>
#include <map>

#include "sim_harness.h"

using namespace simtest;

namespace {

constexpr const char* kFaceSdk = "libstface_fd_api";
constexpr const char* kBeauty = "libTZAlgoCamRiveDezoduZur";
// The drawn face, [left, top, right, bottom), grown by a quarter of its side: the beauty library
// works on the face as face information reports it, a little larger than the drawn one.
constexpr int kFaceArea[4] = {32, 24, 128, 120};

class FaceEditSim : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        root_ = linkedDeviceRoot();
        fs::create_directories(root_ / "odm/etc/camera");
        fs::create_directories(root_ / "standin");
        fs::copy_file(QUORVEL_SOURCE_DIR "/tests/fixtures/facebeauty/fb_default", root_ / "odm/etc/camera/fb_default");
    }

    // A 160 x 128 NV21 gallery image with the face (none when faces is false) and the section.
    std::string scenario(const std::string& section, bool faces = true) const {
        const std::string faceList = faces ? "[[48, 40, 112, 104]]" : "[]";
        return R"({"name": "face edit", "device_root": ")" + root_.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"},
            "frames": [{"generate": {"format": "NV21", "width": 160, "height": 128, "pattern": "faces",
                        "faces": )" + faceList + R"(}}],
            "face_edit": )" + section + "}";
    }

    // The report's face_edit object of a clean run.
    json_object* runEdit(const std::string& section, bool faces = true) {
        writeText(dir_ / "s.json", scenario(section, faces));
        report_ = runScenario(dir_ / "s.json");
        json_object* edit = get(report_.get(), "face_edit");
        EXPECT_TRUE(edit != nullptr);
        EXPECT_EQ(str(edit, "error"), "");
        return edit;
    }

    void control(const std::string& lib, const std::string& text) { writeText(root_ / "standin" / (lib + ".json"), text); }

    static json_object* call(json_object* edit, size_t i) { return at(get(edit, "calls"), i); }

    // Lines of the face SDK's journal with an orientation, as (thread, orientation code).
    std::vector<std::pair<std::string, int>> detections() const {
        std::vector<std::pair<std::string, int>> out;
        std::ifstream in(root_ / "standin/journal" / (std::string(kFaceSdk) + ".log"));
        for (std::string line; std::getline(in, line);) {
            const size_t o = line.find(", orientation ");
            const size_t t = line.find(", thread ");
            if (o == std::string::npos || t == std::string::npos) continue;
            out.emplace_back(line.substr(t + 9), std::stoi(line.substr(o + 14)));
        }
        return out;
    }

    fs::path root_;
    Json report_;
};

TEST_F(FaceEditSim, RegisterByInitTypeThenUnregister) {
    // Unregister binds the environment recorded at the face-beauty register: none without one.
    const struct {
        int type;
        int status;
        const char* afterUnregister;
    } rows[] = {{0, 0, "none"}, {1, 0, "recorded"}, {2, 1, "none"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        json_object* edit = runEdit(R"({"calls": [{"call": "register", "type": )" + std::to_string(row.type) +
                                    R"(}, "unregister"]})");
        ASSERT_TRUE(edit);
        EXPECT_EQ(num(call(edit, 0), "status"), row.status);
        EXPECT_EQ(str(call(edit, 0), "result"), std::to_string(row.status));
        EXPECT_TRUE(json_object_get_boolean(get(call(edit, 0), "context_current")));
        EXPECT_EQ(num(call(edit, 1), "status"), 0);
        EXPECT_EQ(str(call(edit, 1), "result"), "0");
        EXPECT_EQ(str(call(edit, 1), "current"), row.afterUnregister);
    }
}

TEST_F(FaceEditSim, FaceInformationTriesOrientationsUntilAFaceIsFound) {
    const struct {
        const char* name;
        bool faces;
        const char* orientation;
        const char* hasFace;
        std::vector<int> codes;
    } rows[] = {
        {"upright only when turned by 180", true, "180", "1", {1, 2, 4}},
        {"no face at all", false, "270", "", {1, 2, 4, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(root_ / "standin/journal");
        control(kFaceSdk, R"({"faces_at_orientation": 4})");
        json_object* edit = runEdit(
            R"({"calls": [{"call": "register", "type": 0}, {"call": "process", "type": 0}, "unregister"]})", row.faces);
        ASSERT_TRUE(edit);
        json_object* process = call(edit, 1);
        EXPECT_EQ(num(process, "status"), 0);
        EXPECT_EQ(str(process, "result"), "0");
        EXPECT_EQ(str(process, "jpeg_real_orientation"), row.orientation);
        EXPECT_EQ(str(process, "has_face"), row.hasFace);
        std::vector<int> codes;
        for (const auto& [thread, code] : detections()) codes.push_back(code);
        EXPECT_EQ(codes, row.codes);
    }
}

// The output texture against the input: changed inside the face only.
void expectChangedInsideTheFace(json_object* output) {
    ASSERT_TRUE(output);
    EXPECT_GT(num(output, "changed_pixels"), 64 * 64 / 2);
    json_object* box = get(output, "changed_box");
    ASSERT_EQ(json_object_array_length(box), 4u);
    EXPECT_GE(json_object_get_int(at(box, 0)), kFaceArea[0]);
    EXPECT_GE(json_object_get_int(at(box, 1)), kFaceArea[1]);
    EXPECT_LE(json_object_get_int(at(box, 2)), kFaceArea[2]);
    EXPECT_LE(json_object_get_int(at(box, 3)), kFaceArea[3]);
}

TEST_F(FaceEditSim, BeautyRunsOnTheTexturesAndGivesBackTheRecordedContext) {
    // The register writes the built-in levels; the gallery sets its own before the beauty call.
    const std::string levels = R"("params": {"custom_beauty_param": "[40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40]"})";
    // The stand-in brightens the face by a few levels; the conversion back is exact elsewhere.
    const std::string exact = R"({"tolerance": 2})";
    const struct {
        const char* name;
        std::string section;     // more fields of the section, each followed by ", "
        std::string beautyCall;  // fields of the beauty call after its type
        std::string texture;     // the section's texture object
        bool failure;            // the beauty call fails
        bool changed;            // the output differs from the input inside the face
        bool copy;               // the output is the input, byte for byte
    } rows[] = {
        {"beauty with another context current", "", levels + R"(, "context": "other")", exact, false, true, false},
        {"beauty switched off by its debug property", R"("debug_properties": true, )",
         levels + R"(, "properties": {"vendor.tavro.facebeatuty.open": "0"}, "context": "other")", exact, true, false,
         false},
        {"all-zero levels copy the input", "",
         R"("params": {"custom_beauty_param": "[5, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"})", exact, false, false,
         true},
        {"an ID photo keeps its alpha", R"("params": {"input_function_type": "1"}, )", levels,
         R"({"alpha": "pattern", "tolerance": 2})", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        control(kBeauty, "{}");
        const std::string beauty =
            R"({"call": "process", "type": 2)" + (row.beautyCall.empty() ? "" : ", " + row.beautyCall) + "}";
        json_object* edit = runEdit("{" + row.section + R"("texture": )" + row.texture +
                                    R"(, "calls": [{"call": "register", "type": 1}, {"call": "process", "type": 0}, )" +
                                    beauty + R"(, "unregister"]})");
        ASSERT_TRUE(edit);
        EXPECT_EQ(num(call(edit, 0), "status"), 0);
        EXPECT_EQ(str(call(edit, 1), "has_face"), "1");
        json_object* run = call(edit, 2);
        EXPECT_EQ(num(run, "status") != 0, row.failure) << num(run, "status");
        EXPECT_EQ(str(run, "result"), std::to_string(num(run, "status")));
        EXPECT_TRUE(json_object_get_boolean(get(run, "context_current"))) << str(run, "current");
        json_object* output = get(run, "output");
        if (row.changed) expectChangedInsideTheFace(output);
        if (row.copy) EXPECT_TRUE(json_object_get_boolean(get(output, "equals_input")));
        if (!row.failure) EXPECT_EQ(num(output, "alpha_differences"), 0);
        EXPECT_EQ(num(call(edit, 3), "status"), 0);
        EXPECT_TRUE(fs::exists(dir_ / "out/face_edit_out.ppm"));
    }
}

TEST_F(FaceEditSim, FailuresGiveTheirStatus) {
    const std::string reg1 = R"({"call": "register", "type": 1})";
    const std::string info = R"({"call": "process", "type": 0})";
    const struct {
        const char* name;
        std::string section;
        size_t call;  // the call whose status is checked
        int status;
    } rows[] = {
        {"beauty before any register", R"({"calls": [{"call": "process", "type": 2}]})", 0, 1},
        {"face information before any register", R"({"calls": [)" + info + "]}", 0, 1},
        {"unknown process type", R"({"calls": [)" + reg1 + R"(, {"call": "process", "type": 5}, "unregister"]})", 1, 769},
        {"no gallery image", R"({"params": {"input_image_data": "0"}, "calls": [)" + reg1 + R"(, "unregister"]})", 0, 1},
        {"unknown init type", R"({"calls": [{"call": "register", "type": 3}, "unregister"]})", 0, 1},
        {"surfaceless host context", R"({"context": "surfaceless", "calls": [)" + reg1 + R"(, "unregister"]})", 0, 1},
        {"no context at the beauty register", R"({"calls": [{"call": "register", "type": 1, "context": "none"}, "unregister"]})",
         0, 1},
        {"no context at the beauty run",
         R"({"calls": [)" + reg1 + R"(, {"call": "process", "type": 2, "context": "none"}, "unregister"]})", 1, 769},
        {"texture width 1",
         R"({"calls": [)" + reg1 + R"(, {"call": "process", "type": 2, "params": {"input_image_width": "1"}}, "unregister"]})",
         1, 769},
        {"no input texture key",
         R"({"calls": [)" + reg1 + R"(, {"call": "process", "type": 2, "remove": ["init_data_input_texture_id"]}, "unregister"]})",
         1, 769},
        {"no output texture key",
         R"({"calls": [)" + reg1 + R"(, {"call": "process", "type": 2, "remove": ["init_data_output_texture_id"]}, "unregister"]})",
         1, 769},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        control(kFaceSdk, "{}");
        json_object* edit = runEdit(row.section);
        ASSERT_TRUE(edit);
        json_object* c = call(edit, row.call);
        EXPECT_EQ(num(c, "status"), row.status);
        EXPECT_EQ(str(c, "result"), std::to_string(num(c, "status")));
        EXPECT_NE(str(c, "current"), "unknown");
    }
}

TEST_F(FaceEditSim, AHostThatNeverUnregistersExitsCleanly) {
    // The record keeps its blocks until the process ends; only the exit itself is checked here.
    const char* old = std::getenv("ASAN_OPTIONS");
    const std::string saved = old != nullptr ? old : "";
    setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("detect_leaks=0").c_str(), 1);
    json_object* edit = runEdit(R"({"calls": [{"call": "register", "type": 1}, {"call": "process", "type": 0}]})");
    if (old != nullptr)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_TRUE(edit);
    EXPECT_EQ(num(call(edit, 1), "status"), 0);
}

TEST_F(FaceEditSim, ConcurrentCallsRunOneAtATime) {
    // Each call detects three times (the face is upright at 180 only), stalled so that overlapping
    // calls would interleave their detections.
    control(kFaceSdk, R"({"faces_at_orientation": 4, "sleep_ms": {"cv_face_detect": 15, "cv_face_detect_ex": 15}})");
    json_object* edit = runEdit(
        R"({"calls": [{"call": "register", "type": 0}, {"call": "process", "type": 0, "threads": 4}, "unregister"]})");
    ASSERT_TRUE(edit);
    json_object* statuses = get(call(edit, 1), "statuses");
    ASSERT_EQ(json_object_array_length(statuses), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(json_object_get_int(at(statuses, i)), 0);
    const auto seen = detections();
    ASSERT_EQ(seen.size(), 12u);
    std::map<std::string, int> runs;
    for (size_t i = 0; i < seen.size(); i += 3) {
        EXPECT_EQ(seen[i].second, 1);
        EXPECT_EQ(seen[i + 1].second, 2);
        EXPECT_EQ(seen[i + 2].second, 4);
        EXPECT_EQ(seen[i + 1].first, seen[i].first);
        EXPECT_EQ(seen[i + 2].first, seen[i].first);
        ++runs[seen[i].first];
    }
    EXPECT_EQ(runs.size(), 4u);
}

}  // namespace
