// quorvel-sim with the second face-beauty generation: two drawn faces through face information
// and then face beauty, one process per row, over the staged in-house beauty library.
#include <fstream>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Builds the text of one row's fb_default from the stored default, by textual replacement rather
// than JSON editing. Both numbers are written in decimal, so a feature value given as 0x30000000
// lands in the file as 805306368.
std::string paramFile(int version, int enable, int value) {
    std::string text = readText(QUORVEL_SOURCE_DIR "/tests/fixtures/facebeauty/fb_default");
    // Replaces each occurrence and resumes the search behind the inserted text. That step matters
    // when the new text contains the old one: with version 12 both are identical, and searching
    // again from the same position would never end.
    auto replace = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": " + std::to_string(version));
    // The search text spans several lines, so it depends on the fixture's exact line breaks and
    // indentation. Each feature_flag block laid out this way with enable 0 and value 0 gets the
    // same override, whichever camera it belongs to.
    replace("\"feature_flag\": {\n    \"enable\": 0,\n    \"value\": 0",
            "\"feature_flag\": {\n    \"enable\": " + std::to_string(enable) + ",\n    \"value\": " +
                std::to_string(value));
    return text;
}

class FaceBeautyV1Sim : public Sim {
protected:
    // Starts from an empty tree each time. The libraries' journals lie below this root too, so
    // deleting it keeps one row's lines out of the next row's counts. Anything a test adds to the
    // root has to be written after this call.
    fs::path makeRoot(const std::string& fbDefault) {
        const fs::path root = dir_ / "root";
        fs::remove_all(root);
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera");
        // The libraries are linked, not copied, and remove_all deletes only the links on the next
        // call, never the staged files they point to.
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        writeText(root / "odm/etc/camera/fb_default", fbDefault);
        return root;
    }
    // One capture of two drawn faces through face information and face beauty (register, process,
    // unregister) on the device root.
    // The AI stages' models beside the parameter file.
    void writeModels(const fs::path& root) {
        // Needs the root that makeRoot returned and must follow it, because a later makeRoot would
        // delete the models again.
        fs::create_directories(root / "odm/etc/camera/fb_model");
        for (const char* m : {"face_retouch_chinese.bin", "eye_retouch_chinese.bin"})
            writeText(root / "odm/etc/camera/fb_model" / m, "model bytes");
    }
    // Sequence number of the first journal line of lib holding text (0: none), and the count.
    static unsigned long long firstSeq(const fs::path& root, const std::string& lib, const std::string& text,
                                       int* count = nullptr) {
        // A journal that does not exist is no error: the stream fails to open, the loop does not
        // run, and both the result and the count are 0. Tests use this to show that a library
        // never ran.
        std::ifstream in(root / "standin/journal" / (lib + ".log"));
        unsigned long long first = 0;
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) {
                // The sequence number is the leading number of the line; stoull stops at the first
                // character that is not a digit and throws if a matching line does not begin with
                // a number. Later matches only raise the count, which counts lines and not
                // occurrences within a line.
                if (n++ == 0) first = std::stoull(line);
            }
        if (count != nullptr) *count = n;
        return first;
    }
    // The variable parts of a scenario. The strings are pasted into the JSON text without
    // escaping, so each must already be valid JSON at its place, with its own quotes and leading
    // comma. The defaults give an NV21 capture of camera 0 with two faces.
    struct Capture {
        int camera = 0;
        int capMode = 1;
        std::string params;      // more request parameters, each after ", "
        std::string metadata;    // more metadata entries, each after ", "
        std::string format = "NV21";
        std::string faceBeauty;  // more fields of the face_beauty section, each after ", "
        // The whole array, each box as left, top, right, bottom in the 320 x 240 frame. Several
        // tests derive their bounds for changed pixels from these numbers: the faces reach from x
        // = 40 to x = 260.
        std::string faces = "[[40, 40, 120, 120], [180, 60, 260, 140]]";
    };
    // Writes the scenario and runs the simulator on it once. The order of the face_beauty steps is
    // what the tests index in the report: 0 is register, 1 is process, 2 is unregister.
    RunResult runCapture(const fs::path& root, const Capture& c) {
        writeText(dir_ / "s.json", R"({"name": "fbv1", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"}, "capture_mode": )" +
                                       std::to_string(c.capMode) + R"(,
            "params": {"face_beauty_enable": "1", "custom_beauty_param": "40,40,40,40,40,40,40,40")" + c.params + R"(},
            "metadata": [{"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [3]},
                         {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]})" + c.metadata + R"(],
            "frames": [{"generate": {"format": ")" + c.format + R"(", "width": 320, "height": 240, "pattern": "faces",
                        "faces": )" + c.faces + R"(}}],
            "steps": ["InitItfLogInfoFunc"], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
            "face_beauty": {"steps": ["faceBeautyRegister", "faceBeautyProcess", "faceBeautyUnregister"],
                            "camera_ids": [)" + std::to_string(c.camera) + "]" + c.faceBeauty + "}}");
        // The scenario file and the output folder have the same names for each run of a test, so a
        // row must read its report before the next row starts.
        return run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    }
    // The report's face_beauty object of a clean run that left nothing behind (null, with the
    // failure recorded, otherwise).
    json_object* faceBeautyReport(const RunResult& r) {
        // These are EXPECT checks because the ASSERT macros return without a value and cannot be
        // used in a function that returns one. Callers therefore test the returned pointer with
        // ASSERT_NE before they use it.
        EXPECT_EQ(r.code, 0) << r.err;
        // Looks at the text as well as the exit code, so that a sanitizer report also fails the
        // test when the process still ends with 0.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        report_ = report(dir_ / "out");
        json_object* fb = report_ ? get(report_.get(), "face_beauty") : nullptr;
        EXPECT_NE(fb, nullptr);
        if (fb != nullptr) EXPECT_EQ(num(fb, "native_held"), 0);
        return fb;
    }
    // Keeps the parsed report alive, since faceBeautyReport hands out a pointer into it. That
    // pointer and the objects reached through it are good only until the next call replaces the
    // report.
    Json report_;
};

// Each row is checked from the outside in: the mode in the log, the result of the process step,
// the library's journal, and then the changed pixels.
TEST_F(FaceBeautyV1Sim, ModesOverTwoDrawnFaces) {
    const struct Row {
        const char* name;
        // fe and fv become the enable and value of feature_flag in the parameter file, while stage
        // goes into the scenario's face_beauty section.
        int camera, version, fe, fv, stage;
        const char* otherApp;
        int mode;
        // The trailing space in the texts ends the number, so 0x28 is not found inside a longer
        // word such as 0x280.
        const char* feature;  // of the library's init for the row's camera, "" when the mode runs nothing,
                              // null when not looked at
        const char* format = "NV21";
    } rows[] = {
        {"rear 12", 0, 12, 0, 0, 0, "", 3, "featureFlag=0x28 "},
        {"front 12", 1, 12, 0, 0, 0, "", 12, "featureFlag=0xFBAC "},
        {"front 7", 1, 7, 0, 0, 0, "", 5, ""},
        {"deblemish and eye retouch", 1, 12, 1, 0x30000000, 0, "", 18, "featureFlag=0x30000000 "},
        {"deblemish, region 0", 0, 12, 1, 0x20000000, 0, "", 14, "featureFlag=0x20000000 "},
        {"front 12, ten-bit without Ultra HDR", 1, 12, 0, 0, 0, "", 3, nullptr, "P010"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = makeRoot(paramFile(row.version, row.fe, row.fv));
        Capture c;
        c.camera = row.camera;
        c.format = row.format;
        if (row.otherApp[0] != '\0') c.params = std::string(R"(, "diz_facebeauty_params": ")") + row.otherApp + "\"";
        c.faceBeauty = ", \"stage\": " + std::to_string(row.stage);
        const RunResult r = runCapture(root, c);
        EXPECT_NE(r.err.find("DIZ RiveDezoduZur V1"), std::string::npos);
        EXPECT_NE(r.err.find("faceBeautyMode: " + std::to_string(row.mode) + "\n"), std::string::npos) << r.err;
        json_object* fb = faceBeautyReport(r);
        ASSERT_NE(fb, nullptr);
        // Step 1 is faceBeautyProcess. It has to return 0 in the row whose mode runs nothing as
        // well.
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        // Copied into a string because the returned characters belong to the JSON object, not to
        // the caller.
        const std::string journal = json_object_to_json_string(get(fb, "library_journal"));
        json_object* image = get(fb, "image");
        if (row.feature == nullptr) continue;
        // A mode that runs nothing still counts as success; it shows only in the absence of the
        // library's "param region" line and in an image without one changed luma value.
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
            // Elements 0 and 2 are the horizontal ends of the changed box: 40 is the left edge of
            // the first face, 260 the right edge of the second.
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
        // When false, the record must have no buffer, and its size and counts are not looked at.
        bool mesh;             // the mesh record holds the library's mesh afterwards
        // 0 stands for no output buffer at all. For face morphing only it is 23520 for each of the
        // two faces, 47040 together, which is half the size of the mesh record, 94080.
        int outSize;
        // Expected second element of the output's mesh_header, read only when outSize is above 0.
        // The 488 of face morphing equals the triangle count of the mesh record; the fusion row
        // expects 0 there.
        int header;
    } rows[] = {
        {"one pass", 0, "", true, 0, 0},
        {"face morphing only", 5, "", true, 2 * 23520, 488},
        {"fusion", 0, R"(, "fb_fdc_fusion_process": "true")", false, 778752, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = makeRoot(paramFile(12, 0, 0));
        Capture c;
        c.camera = 1;
        c.params = row.params;
        c.faceBeauty = ", \"mesh_record\": true, \"stage\": " + std::to_string(row.stage);
        const RunResult r = runCapture(root, c);
        json_object* fb = faceBeautyReport(r);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        json_object* records = get(fb, "records");
        json_object* mesh = get(records, "mesh");
        json_object* out = get(records, "output");
        EXPECT_EQ(json_object_get_boolean(get(mesh, "buffer")), row.mesh ? 1 : 0);
        if (row.mesh) {
            EXPECT_EQ(num(mesh, "size"), 94080);
            EXPECT_EQ(num(mesh, "face_count"), 2);
            EXPECT_EQ(num(mesh, "triangle_count"), 488);
            // An exact comparison is fine here, as 2.0 has an exact floating-point form.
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

// The stored parameter files, chosen by the capture's sensor name, one process per row: the mode,
// the feature bits of the library's init (platform, mode key, video) and the shader folder.
TEST_F(FaceBeautyV1Sim, StoredParameterFiles) {
    const fs::path fixtures = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/facebeauty_v1";
    const struct Row {
        const char* sensor;
        // A makeupState of -1 sends no makeup tag at all, which is different from sending 0. For
        // shaders, 0 leaves the shader folder out, and another number N installs the fixture
        // folder shader_N.
        int camera, capMode, makeupState, shaders;
        int mode;
        const char* journal;  // a text of the library's journal, or null
    } rows[] = {
        {"v4", 0, 1, -1, 0, 2, nullptr},
        {"v4", 1, 1, -1, 0, 6, nullptr},
        {"v9", 0, 1, -1, 0, 1, nullptr},
        {"v9", 1, 1, -1, 0, 4, nullptr},
        {"v10", 0, 1, -1, 0, 3, nullptr},
        {"v10", 1, 1, -1, 0, 12, nullptr},
        {"v11", 0, 1, -1, 0, 3, "featureFlag=0x10 "},
        {"v11", 1, 1, -1, 0, 13, nullptr},
        {"v12p1", 1, 1, -1, 0, 12, "featureFlag=0xFBB4 "},
        {"v11p0", 0, 1, -1, 0, 3, "featureFlag=0x8 "},
        {"v11p0", 1, 1, -1, 0, 13, nullptr},
        {"v12", 1, 1, -1, 0, 12, "featureFlag=0xFBAC "},
        {"v12", 0, 1, -1, 0, 3, "featureFlag=0x28 "},
        {"v12", 1, 1, -1, 2, 12, "shaderPath=/odm/etc/camera/pfb_bin/ "},
        {"v12", 1, 1, 1, 3, 12, "shaderPath=/mnt/wexa/shader/fb_binary/ "},
        {"v12_deblemish", 0, 1, -1, 0, 14, "featureFlag=0x20000000 "},
        {"v12_eyes", 1, 1, -1, 0, 18, "featureFlag=0x30000000 "},
        {"v12_makeup", 0, 1, 1, 0, 3, "featureFlag=0x400018 "},
        {"v12_makeup", 0, 1, 2, 0, 3, "featureFlag=0x18 "},
        {"v12_makeup", 0, 1, 3, 0, 3, "featureFlag=0x400018 "},
        {"v12_video", 1, 9, 1, 0, 12, "featureFlag=0x78 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.sensor) + " camera " + std::to_string(row.camera) + " state " +
                     std::to_string(row.makeupState));
        const fs::path root = makeRoot(readText(fixtures / "fb_default"));
        // Adds the other parameter files, those whose names begin with "fb_", beside the default.
        // The default itself is skipped because makeRoot has already written it and copy_file
        // throws when the target exists.
        for (const auto& e : fs::directory_iterator(fixtures))
            if (e.path().filename().string().rfind("fb_", 0) == 0 && e.path().filename() != "fb_default")
                fs::copy_file(e.path(), root / "odm/etc/camera" / e.path().filename());
        // The parent has to be created first, since fs::copy makes only the last folder. The
        // folder sits inside the device root, while the journal gives its path as seen from that
        // root, "/mnt/wexa/shader/fb_binary/".
        if (row.shaders != 0) {
            fs::create_directories(root / "mnt/wexa/shader");
            fs::copy(fixtures / ("shader_" + std::to_string(row.shaders)), root / "mnt/wexa/shader/fb_binary");
        }
        std::string sensor;
        // The sensor name travels as a byte array, so it is spelled out as character codes. "v4"
        // becomes "118, 52, ", and the 0 added below closes it as a C string: [118, 52, 0].
        for (const char* c = row.sensor; *c != '\0'; ++c) sensor += std::to_string(int(*c)) + ", ";
        Capture c;
        c.camera = row.camera;
        c.capMode = row.capMode;
        c.metadata = R"(, {"tag": "com.tavro.SensorName", "type": "byte", "values": [)" + sensor + "0]}";
        // Appended after the sensor entry, so the assignment above has to come first.
        if (row.makeupState >= 0)
            c.metadata += R"(, {"tag": "com.tavro.makeup.state", "type": "int32", "values": [)" +
                          std::to_string(row.makeupState) + "]}";
        const RunResult r = runCapture(root, c);
        // The line break ends the number. Without it, a row expecting mode 1 would also accept 12,
        // 13, 14 or 18.
        EXPECT_NE(r.err.find("faceBeautyMode: " + std::to_string(row.mode) + "\n"), std::string::npos) << r.err;
        json_object* fb = faceBeautyReport(r);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        std::string journal = json_object_to_json_string(get(fb, "library_journal"));
        // json-c writes each slash as a backslash and a slash. Removing the backslash turns
        // "\/odm\/etc" into "/odm/etc", which the rows with a shaderPath need in order to match.
        // The search can go on from the same position, where the slash now stands.
        for (size_t at = journal.find("\\/"); at != std::string::npos; at = journal.find("\\/", at)) journal.erase(at, 1);
        if (row.journal != nullptr) EXPECT_NE(journal.find(row.journal), std::string::npos) << journal;
    }
}

// Library flag 3 (no in-house library): register succeeds, the capture stays as it was.
TEST_F(FaceBeautyV1Sim, LibraryFlagWithoutTheInHouseLibrary) {
    const fs::path fixtures = fs::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/facebeauty_v1";
    const fs::path root = makeRoot(readText(fixtures / "fb_default_flag3"));
    Capture c;
    c.camera = 1;
    const RunResult r = runCapture(root, c);
    EXPECT_NE(r.err.find("mDIZHandle is NULL!!!"), std::string::npos) << r.err;
    json_object* fb = faceBeautyReport(r);
    ASSERT_NE(fb, nullptr);
    // Step 0 is register, which must succeed even though the log reports a null handle. That the
    // capture was left alone is read from the image, not from the process step's result.
    EXPECT_EQ(num(at(get(fb, "steps"), 0), "result"), 0);
    EXPECT_EQ(num(get(fb, "image"), "luma_changed"), 0);
}

// Library names without the ".so" ending, because firstSeq adds ".log" to them to find the
// journal.
constexpr const char* kRetouchLib = "libTZAlgoCamAiBeautyFaceRetouchCn";
constexpr const char* kEyeLib = "libTZAlgoCamAiBeautyEyeRetouchCn";
constexpr const char* kBeautyLib = "libTZAlgoCamRiveDezoduZur";

// Modes 18 and 14 and a group photo: which AI stages run before the beauty stage, in which order,
// and where the luma changes.
TEST_F(FaceBeautyV1Sim, AiStagesBeforeTheBeautyStage) {
    const struct Row {
        const char* name;
        int camera, fv, mode;
        // eye tells whether the eye stage must run. The group photo has the same feature value and
        // mode as the first row, yet expects only deblemish, so neither of those alone decides it.
        bool eye, group;
    } rows[] = {
        {"mode 18", 1, 0x30000000, 18, true, false},
        {"mode 14", 0, 0x20000000, 14, false, false},
        {"group photo of 12", 1, 0x30000000, 18, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = paramFile(12, 1, row.fv);
        // Puts one more key directly behind the file's opening brace, ahead of the existing ones,
        // hence the comma at its end.
        if (row.group) file.replace(file.find('{'), 1, "{\"aideblemish_sdk_version\": 2, ");
        const fs::path root = makeRoot(file);
        writeModels(root);
        Capture c;
        c.camera = row.camera;
        if (row.group) {
            c.params = R"(, "group_photo_on_off": "1")";
            std::string faces;
            // Lays the faces out in two rows of six, each 44 pixels square, 52 apart across and
            // 110 apart down. The last one, i = 11, is [268, 130, 312, 174], which still fits into
            // the 320 x 240 frame, and no two boxes touch.
            for (int i = 0; i < 12; ++i)
                faces += (i > 0 ? ", " : "") + std::string("[") + std::to_string(8 + (i % 6) * 52) + ", " +
                         std::to_string(20 + (i / 6) * 110) + ", " + std::to_string(8 + (i % 6) * 52 + 44) + ", " +
                         std::to_string(20 + (i / 6) * 110 + 44) + "]";
            c.faces = "[" + faces + "]";
        }
        const RunResult r = runCapture(root, c);
        EXPECT_NE(r.err.find("faceBeautyMode: " + std::to_string(row.mode) + "\n"), std::string::npos) << r.err;
        json_object* fb = faceBeautyReport(r);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(num(at(get(fb, "steps"), 1), "result"), 0);
        int eyeRuns = 0;
        const unsigned long long deblemish = firstSeq(root, kRetouchLib, "retouch");
        const unsigned long long eye = firstSeq(root, kEyeLib, "eyeRetouch level=", &eyeRuns);
        const unsigned long long beauty = firstSeq(root, kBeautyLib, "param region");
        // 0 means that no line was found, so this has to hold before the order means anything:
        // otherwise a stage that never ran would pass as the earliest one.
        EXPECT_GT(deblemish, 0u);
        EXPECT_EQ(eyeRuns, row.eye ? 1 : 0);
        if (row.eye) EXPECT_GT(eye, deblemish);
        // The sequence numbers come from different libraries' journals and are compared directly.
        // Beauty must follow the last AI stage expected in the row: the eye stage in mode 18,
        // deblemish in the other two rows.
        EXPECT_GT(beauty, row.eye ? eye : deblemish);
        if (row.group) {
            int summaries = 0;
            // Only the count is wanted here, so the returned sequence number is dropped.
            firstSeq(root, kRetouchLib, "retouch summary one=1 faces=12 deblemish=", &summaries);
            EXPECT_EQ(summaries, 1) << readText(root / "standin/journal" / (std::string(kRetouchLib) + ".log"));
            // Thirteen values: the overall level and one per face.
            const std::string journal = readText(root / "standin/journal" / (std::string(kRetouchLib) + ".log"));
            // 10 is the length of "deblemish=", so from points at the first value; the list runs
            // to the next space. Thirteen values have twelve commas between them.
            const size_t from = journal.find("deblemish=") + 10;
            const std::string values = journal.substr(from, journal.find(' ', from) - from);
            EXPECT_EQ(std::count(values.begin(), values.end(), ','), 12) << values;
            // The bounds below belong to the default pair of faces. The twelve boxes of the group
            // span x = 8 to 312 and would not fit them.
            continue;
        }
        json_object* box = get(get(fb, "image"), "changed_box");
        ASSERT_NE(box, nullptr);
        // Allows ten pixels on either side of the faces' span of 40 to 260.
        EXPECT_GE(json_object_get_int(at(box, 0)), 30);
        EXPECT_LE(json_object_get_int(at(box, 2)), 270);
        EXPECT_GT(num(get(fb, "image"), "luma_changed"), 0);
    }
}

// The portrait pipeline's beauty steps 1 to 5 (mode 17) and a request of another application
// (mode 16): each run's feature bits, the AI stage only in steps 1 and 4, masks only with the
// skin bits, the soften-whiten stage's fixed init.
TEST_F(FaceBeautyV1Sim, ParallelStepsAndOtherApplication) {
    // JSON within a JSON string. The raw literal keeps the backslashes, so the scenario's parser
    // reads the inner quotes as part of the parameter's value and the inner object arrives as
    // text.
    const std::string otherApp = R"(, "diz_facebeauty_params": "{\"isOpen\": 1, \"fbParam\": \"40,0,0,0,0,0,0,0,30\"}")";
    const struct Row {
        int stage;
        int fv;            // feature override (0: none)
        // The expected words of steps 1 and 2 together give 0xE00C | 0x1BA0 = 0xFBAC, the word a
        // single front run of version 12 has; steps 4 and 5 give the same with 0xFB2C | 0x80. The
        // text behind the number keeps 0x80 from matching a longer word.
        const char* run;   // the run's feature word in the library's parameter line
        int deblemish;     // AI deblemish runs
        // The last row repeats step 2 with 0x1FBAC, which is 0xFBAC plus 0x10000. The run's word
        // stays 0x1BA0, and only the masks differ.
        bool masks;
    } rows[] = {
        {1, 0, "featureFlag=0xE00C group=", 1, false}, {2, 0, "featureFlag=0x1BA0 group=", 0, false},
        {3, 0, "featureFlag=0x1BA0 group=", 0, false}, {4, 0, "featureFlag=0xFB2C group=", 1, false},
        {5, 0, "featureFlag=0x80 group=", 0, false},   {2, 0x1FBAC, "featureFlag=0x1BA0 group=", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("stage " + std::to_string(row.stage) + " feature " + std::to_string(row.fv));
        const fs::path root = makeRoot(paramFile(12, row.fv != 0 ? 1 : 0, row.fv));
        writeModels(root);
        Capture c;
        c.camera = 1;
        // Each row supplies the same depth mask, so whether one reaches the library depends on the
        // row's feature bits and not on the input. The journal must show the mask's own size, 80 x
        // 60, not the frame's.
        c.faceBeauty = ", \"stage\": " + std::to_string(row.stage) +
                       R"(, "dof_mask": {"width": 80, "height": 60, "value": 9})";
        const RunResult r = runCapture(root, c);
        EXPECT_NE(r.err.find("faceBeautyMode: 17\n"), std::string::npos) << r.err;
        json_object* fb = faceBeautyReport(r);
        ASSERT_NE(fb, nullptr);
        const std::string journal = json_object_to_json_string(get(fb, "library_journal"));
        EXPECT_NE(journal.find(row.run), std::string::npos) << journal;
        int deblemish = 0;
        // Counts the runs in a journal that starts empty for the row; the rows without the AI
        // stage expect 0, which a missing journal gives too.
        firstSeq(root, kRetouchLib, "retouch level=", &deblemish);
        EXPECT_EQ(deblemish, row.deblemish);
        EXPECT_EQ(journal.find("mask type=2 flag=1 width=80 height=60") != std::string::npos, row.masks) << journal;
    }
    // Another application's request outside the portrait pipeline: soften 2, whiten 1, bits 0x50.
    const fs::path root = makeRoot(paramFile(12, 0, 0));
    // No stage and no mask are set, so the face_beauty section holds nothing beyond its steps and
    // the camera.
    Capture c;
    c.camera = 1;
    c.params = otherApp;
    const RunResult r = runCapture(root, c);
    EXPECT_NE(r.err.find("faceBeautyMode: 16\n"), std::string::npos) << r.err;
    json_object* fb = faceBeautyReport(r);
    ASSERT_NE(fb, nullptr);
    const std::string journal = json_object_to_json_string(get(fb, "library_journal"));
    // One text for all three values, so they must stand on the same journal line and in this
    // order.
    EXPECT_NE(journal.find("featureFlag=0x50 soften=2 whiten=1 "), std::string::npos) << journal;
    EXPECT_NE(journal.find("withoutSoften=0"), std::string::npos) << journal;
    EXPECT_GT(num(get(fb, "image"), "luma_changed"), 0);
}

}  // namespace
