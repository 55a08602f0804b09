// quorvel-sim with face beauty's glue exports: register, get-info and unregister of the first
// generation, one process per case, over the staged beauty libraries and their variants.
#include <fstream>
#include <sstream>

#include "sim_harness.h"

using namespace simtest;

namespace {

// File names of the two libraries that rows below swap for a variant. makeRoot compares them with
// whole directory entries, so they carry the .so ending.
constexpr const char* kBeautyShot = "libarcsoft_beautyshot.so";
constexpr const char* k3D = "libRiveDezoduZur.so";

// Fixture for single runs of the simulator: makeRoot lays out a device tree, runOk writes a
// scenario around a face_beauty section, runs it and hands back the parsed report.
class FaceBeautySim : public Sim {
protected:
    // The staged libraries, one of them replaced by a variant, and the default parameter file.
    fs::path makeRoot(const std::string& fbDefault, const std::string& variant = "", const std::string& file = "") {
        const fs::path root = dir_ / "root";
        // The tree sits at one fixed path, so a test that loops over rows starts each one afresh.
        // This also drops the journals under standin/journal, which a later row would otherwise
        // read as its own.
        fs::remove_all(root);
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "odm/etc/camera");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64")) {
            const std::string name = e.path().filename().string();
            if (name == "libTZAlgoCamRiveDezoduZur.so") continue;  // the glue then picks generation 0
            // With no variant every entry links to the staged library. With one, only the entry
            // whose name equals file links into that variant's folder, so a row differs from the
            // plain tree in a single library.
            const fs::path src = !variant.empty() && name == file
                                     ? fs::path(QUORVEL_BINARY_DIR) / "standin-variants" / variant / "odm/lib64" / file
                                     : e.path();
            fs::create_symlink(src, root / "odm/lib64" / name);
        }
        writeText(root / "odm/etc/camera/fb_default", fbDefault);
        return root;
    }
    // The RunResult goes out through the pointer because callers search stderr for log lines. The
    // checks here do not stop the test, so callers still assert that the report exists before
    // reading it.
    Json runOk(const fs::path& root, const std::string& section, RunResult* result) {
        writeText(dir_ / "s.json", R"({"name": "fb", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true"},
            "frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
            "steps": ["InitItfLogInfoFunc"], "face_beauty": )" + section + "}");
        *result = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(result->code, 0) << result->err;
        // Checked apart from the exit code, since a sanitizer can print a report and let the
        // process finish with 0.
        EXPECT_EQ(result->err.find("Sanitizer"), std::string::npos) << result->err;
        return report(dir_ / "out");
    }
};

// Entry i follows the order in which the scenario ran its steps. The pointer belongs to the
// report, so the caller's Json has to stay alive while it is used.
json_object* step(json_object* rep, size_t i) { return at(get(get(rep, "face_beauty"), "steps"), i); }
bool registered(json_object* rep, size_t i) { return json_object_get_boolean(get(step(rep, i), "registered")); }

// The empty section runs the simulator's default steps. The report then holds register at 0, a
// registered query at 1, get-info at 2, unregister at 3 and a second query at 4.
TEST_F(FaceBeautySim, RegisterGetInfoAndUnregister) {
    const struct {
        const char* name;
        // The flag combines bits, one per library: 7 is 1 + 2 + 4 and asks for all three, while 1
        // opens BeautyShot alone and 4 is used for the 3D library.
        const char* fbDefault;
        const char* variant;
        const char* file;
        // Expected register result. A missing optional symbol such as Slender3D_setMask is logged
        // and still gives 0, while a missing required one gives -3.
        int result;
        // Text searched for in stderr, byte for byte, so its spelling has to follow the log
        // message, including "sucess".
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
        // Generation 0 is chosen because makeRoot leaves one library out of the tree; linking it
        // again would change this version line.
        EXPECT_NE(r.err.find("DIZ RiveDezoduZur V0"), std::string::npos);
        EXPECT_NE(r.err.find(row.line), std::string::npos) << r.err;
        EXPECT_EQ(num(step(rep.get(), 0), "result"), row.result);
        // A failed register must leave nothing registered, so the query is true exactly in the
        // rows that expect 0.
        EXPECT_EQ(registered(rep.get(), 1), row.result == 0);
        // Get-info gives the same size in every row, including those whose register failed, so it
        // does not depend on a loaded library. Unregister likewise answers 0 either way.
        EXPECT_EQ(num(step(rep.get(), 2), "runTimeMemSize"), 114);
        EXPECT_EQ(num(step(rep.get(), 3), "result"), 0);
        EXPECT_FALSE(registered(rep.get(), 4));
        EXPECT_EQ(num(get(rep.get(), "face_beauty"), "native_held"), 0);
        if (std::string(row.name) == "flag 1") {
            const std::string journal = readText(root / "standin/journal/libarcsoft_beautyshot.log");
            // Pins the exact open mode, which the journal prints in decimal.
            EXPECT_NE(journal.find("dlopen(mode=4097)"), std::string::npos) << journal;
            // A library writes its journal once it is used, so an absent file shows that flag 1
            // left the other two unopened. This relies on makeRoot having cleared earlier rows'
            // journals.
            EXPECT_FALSE(fs::exists(root / "standin/journal/libRiveDezoduZur.log"));
            EXPECT_FALSE(fs::exists(root / "standin/journal/libVDEyeEnhance.log"));
        }
    }
}

TEST_F(FaceBeautySim, GetInfoAboveTheMemoryLimitLeavesTheField) {
    RunResult r;
    // At 5000 x 4000, 20 million pixels, the call still succeeds but stores no size. The process
    // step that follows has no register before it and must still let the run end with exit code 0.
    Json rep = runOk(makeRoot(R"({"facebeauty_algo_lib_flag": 7})"),
                     R"({"steps": ["faceBeautyGetInfoFunc", "faceBeautyProcess"], "info_width": 5000, "info_height": 4000})",
                     &r);
    ASSERT_TRUE(rep);
    EXPECT_EQ(num(step(rep.get(), 0), "result"), 0);
    // -1 means the field was not written; the default size in the test above gives 114 instead.
    EXPECT_EQ(num(step(rep.get(), 0), "runTimeMemSize"), -1);
    writeText(dir_ / "bad.json", R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}],
        "face_beauty": {"steps": ["faceBeautyRun"]}})");
    // Started through run and not runOk, because this scenario has to be refused. The message must
    // name the offending entry by its path, here index 0 of the steps.
    const RunResult bad = run({(dir_ / "bad.json").string(), "--out", (dir_ / "out2").string()});
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("face_beauty.steps[0]: unknown face-beauty step"), std::string::npos) << bad.err;
}

// ---- The process step: one capture per run over two drawn faces ----

// The tree's default parameter file with another version, platform, feature flag and IN switch.
std::string paramFile(int version, int featureEnable = 0, int featureValue = 0, int useIN = 0) {
    // Edits the fixture as text, so each pattern below must match its spacing and line breaks
    // exactly; a pattern that is not found leaves the text as it was.
    std::string text = readText(QUORVEL_SOURCE_DIR "/tests/fixtures/facebeauty/fb_default");
    auto replace = [&text](const std::string& from, const std::string& to) {
        // The search resumes behind the inserted text. For version 12 the pattern and its
        // replacement are equal, and resuming at the same place would find it again without end.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("\"facebeauty_version_id\": 12", "\"facebeauty_version_id\": " + std::to_string(version));
    replace("\"use_aiDeblemishFlag_IN\": 0", "\"use_aiDeblemishFlag_IN\": " + std::to_string(useIN));
    // The pattern spans several lines to tie enable and value to the feature_flag block, leaving
    // other blocks with an enable key alone. Numbers are written in decimal: 0x20000000 becomes
    // 536870912.
    replace("\"feature_flag\": {\n    \"enable\": 0,\n    \"value\": 0",
            "\"feature_flag\": {\n    \"enable\": " + std::to_string(featureEnable) + ",\n    \"value\": " +
                std::to_string(featureValue));
    return text;
}

// Metadata entry of a text as bytes.
std::string byteValues(const std::string& text) {
    std::string v;
    // Going through unsigned char keeps bytes above 127 positive. "CN" becomes "67, 78", with no
    // terminating zero added.
    for (unsigned char c : text) v += (v.empty() ? "" : ", ") + std::to_string(c);
    return v;
}

// Sequence number of the first journal line of lib holding text (0: none).
unsigned long long firstSeq(const fs::path& root, const std::string& lib, const std::string& text) {
    // A journal that does not exist reads as empty and gives 0, the same as a text that never
    // occurs.
    std::ifstream in(root / "standin/journal" / (lib + ".log"));
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) return std::stoull(line);
    return 0;
}

// Settings of one run, which scenario turns into JSON. The defaults describe a front-camera NV21
// capture with two faces, so a test sets only the fields it is about.
struct Capture {
    // 1 is the front camera and 0 the rear one, as the row names in ModeTable use them.
    int camera = 1;
    int capMode = 1;
    // Goes into the metadata as com.tavro.facebeauty.level, separate from the application's
    // levels, which travel as a request parameter.
    int level = 3;
    int app = 40;          // the application's levels
    std::string sensor = "simcam";
    std::string region = "CN";
    std::string otherApp;  // "diz_facebeauty_params" text
    int stage = 0;
    bool faces = true;
    std::string frame = "NV21";
    int previewFaces = -1; // the preview's face count tag (-1: none)
    std::string cameras;   // "camera_ids" text (default: [camera])
    // Appended directly after the stage value, so a text that is not empty has to begin with a
    // comma.
    std::string extra;     // more face_beauty fields
    // Tests read results by position: the process step is 1 and the last query is 3. Reordering
    // the list shifts those indices.
    std::string steps = R"(["faceBeautyRegister", "faceBeautyProcess", "faceBeautyUnregister", "hasRegistered"])";
};

// Adds captures to the register tests: processRoot extends the tree with what the process step
// reads, and scenario turns a Capture into the run's JSON.
class FaceBeautyProcessSim : public FaceBeautySim {
protected:
    // The staged libraries, fb_default, the sensor's file, the AI models and a dump folder.
    fs::path processRoot(const std::string& sensorFile, const std::string& fbDefault = "") {
        // An empty fbDefault selects version 12 of the parameter file. makeRoot has to come first,
        // because it wipes the whole tree.
        const fs::path root = makeRoot(fbDefault.empty() ? paramFile(12) : fbDefault);
        fs::create_directories(root / "odm/etc/camera/fb_model");
        fs::create_directories(root / "data/vendor/camera_dump");
        // The file is found by sensor name, fb_ plus the SensorName tag, so this one serves
        // captures that keep the default sensor.
        writeText(root / "odm/etc/camera/fb_simcam", sensorFile);
        writeText(root / "odm/etc/camera/fb_model/beauty_body.bin", "MODEL");
        writeText(root / "odm/etc/camera/fb_model/face_retouch_chinese.bin", "chinese model");
        writeText(root / "odm/etc/camera/fb_model/big_face_retouch_indian.dla", "indian model bytes");
        writeText(root / "odm/etc/camera/AiFace.json", "{}");
        return root;
    }
    // Face information stays registered through the captures, as on a device: the block's skin
    // mask is its buffer.
    std::string scenario(const fs::path& root, const Capture& c) {
        const std::string faces = c.faces ? R"([[40, 40, 120, 120], [180, 60, 260, 140]])" : "[]";
        const std::string a = std::to_string(c.app);
        // One level repeated eight times: app 40 gives "[40, 40, 40, 40, 40, 40, 40, 40]", passed
        // as a string and not as a JSON array.
        std::string params = R"("face_beauty_enable": "1", "custom_beauty_param": "[)" + a + ", " + a + ", " + a + ", " +
                             a + ", " + a + ", " + a + ", " + a + ", " + a + "]\"";
        if (!c.otherApp.empty()) {
            std::string quoted;
            // This text is JSON placed inside a JSON string, so its quotes are escaped: {"isOpen":
            // 1} is written as {\"isOpen\": 1}. Nothing else is escaped, so the text must hold no
            // backslashes or line breaks.
            for (char ch : c.otherApp) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
            params += R"(, "diz_facebeauty_params": ")" + quoted + "\"";
        }
        std::string meta;
        // A count of 0 still sends the tag, which differs from -1, where the tag is absent. The
        // count fills one byte at offset 8 followed by three zeros, so it must stay within 0 to
        // 255.
        if (c.previewFaces >= 0)
            meta = R"(, {"tag": "com.tavro.PlatformFaceROIInfoDIZ", "type": "byte", "values": [0, 0, 0, 0, 0, 0, 0, 0, )" +
                   std::to_string(c.previewFaces) + ", 0, 0, 0]}";
        // One camera per process step, in order. A run with several captures gives its own list;
        // otherwise camera 1 becomes "[1]".
        const std::string cameras = c.cameras.empty() ? "[" + std::to_string(c.camera) + "]" : c.cameras;
        // RAW16 frames get a flat pattern, so the faces setting has no effect on them.
        const std::string pattern = c.frame == "RAW16" ? R"("pattern": "flat")" : R"("pattern": "faces", "faces": )" + faces;
        return R"({"name": "fb", "device_root": ")" + root.string() + R"(",
            "properties": {"tavro.autotest.camera.debug.forcelog": "true", "persist.sys.tavro.region": ")" + c.region +
               R"("}, "capture_mode": )" + std::to_string(c.capMode) + R"(, "params": {)" + params + R"(},
            "metadata": [{"tag": "com.tavro.facebeauty.level", "type": "int32", "values": [)" + std::to_string(c.level) +
               R"(]}, {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]},
                {"tag": "com.tavro.SensorName", "type": "byte", "values": [)" + byteValues(c.sensor) + "]}" + meta + R"(],
            "frames": [{"generate": {"format": ")" + c.frame + R"(", "width": 320, "height": 240, )" + pattern + R"(}}],
            "steps": ["InitItfLogInfoFunc"], "face_info": {"steps": ["faceInfoRegister", "faceInfoProcess"]},
            "face_beauty": {"steps": )" + c.steps + R"(, "camera_ids": )" + cameras + R"(, "stage": )" + std::to_string(c.stage) + c.extra + "}}";
    }
    Json runCapture(const fs::path& root, const Capture& c, RunResult* r) {
        writeText(dir_ / "s.json", scenario(root, c));
        *r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(r->code, 0) << r->err;
        EXPECT_EQ(r->err.find("Sanitizer"), std::string::npos) << r->err;
        // The undefined-behaviour sanitizer reports "runtime error" and by default carries on,
        // without its name necessarily appearing in the output, so the check above is not enough.
        EXPECT_EQ(r->err.find("runtime error"), std::string::npos) << r->err;
        return report(dir_ / "out");
    }
};

json_object* image(json_object* rep) { return get(get(rep, "face_beauty"), "image"); }

// One run per row: the mode the driver picks and the order in which the strategy's stages reach
// their libraries.
TEST_F(FaceBeautyProcessSim, ModeTable) {
    // The marker lookup below compares these pointers, not their text, so rows have to use these
    // variables and not repeat the literals.
    const char* arc = "libarcsoft_beautyshot";
    const char* eye = "libVDEyeEnhance";
    const char* d3 = "libRiveDezoduZur";
    const char* cn = "libTZAlgoCamAiBeautyFaceRetouchCn";
    const struct Row {
        const char* name;
        // fe, fv and useIN go to paramFile as the feature flag's enable, its value and the IN
        // switch.
        int camera, capMode, level, version, fe, fv, useIN;
        const char* region;
        const char* otherApp;
        // stage is sent with the request, while mode is the number expected in the log.
        int stage, mode;
        std::vector<const char*> order;  // libraries in process order; empty: image unchanged
    } rows[] = {
        {"front 10", 1, 1, 3, 10, 0, 0, 0, "CN", "", 0, 12, {d3}},
        {"front 12", 1, 1, 3, 12, 0, 0, 0, "CN", "", 0, 12, {d3}},
        {"front 7", 1, 1, 3, 7, 0, 0, 0, "CN", "", 0, 5, {arc, eye, d3}},
        {"front 11", 1, 1, 3, 11, 0, 0, 0, "CN", "", 0, 13, {arc, d3}},
        {"front 4", 1, 1, 3, 4, 0, 0, 0, "CN", "", 0, 6, {arc, eye, d3}},
        {"front 9", 1, 1, 3, 9, 0, 0, 0, "CN", "", 0, 4, {arc, eye, d3}},
        {"rear portrait level 0 version 4", 0, 3, 0, 4, 0, 0, 0, "CN", "", 0, 11, {}},
        {"rear 4", 0, 1, 3, 4, 0, 0, 0, "CN", "", 0, 2, {arc}},
        {"rear 9", 0, 1, 3, 9, 0, 0, 0, "CN", "", 0, 1, {arc, d3}},
        {"rear 12", 0, 1, 3, 12, 0, 0, 0, "CN", "", 0, 3, {d3}},
        {"AI deblemish", 0, 1, 3, 12, 1, 0x20000000, 1, "CN", "", 0, 14, {cn, d3}},
        {"AI deblemish IN", 0, 1, 3, 12, 1, 0x20000000, 1, "IN", "", 0, 15, {cn, d3}},  // the direct library wins
        {"other app", 0, 1, 3, 12, 1, 0x20000000, 1, "IN", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})", 0,
         16, {d3}},
        {"stage word", 0, 1, 3, 12, 1, 0x20000000, 1, "IN", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})", 1,
         17, {cn, d3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = processRoot(paramFile(row.version, row.fe, row.fv, row.useIN));
        Capture c;
        c.camera = row.camera;
        c.capMode = row.capMode;
        c.level = row.level;
        c.region = row.region;
        c.otherApp = row.otherApp;
        c.stage = row.stage;
        RunResult r;
        Json rep = runCapture(root, c, &r);
        ASSERT_TRUE(rep);
        // The line break ends the number; without it, an expected mode 1 would also be satisfied
        // by 12 or 17.
        EXPECT_NE(r.err.find("faceBeautyMode:" + std::to_string(row.mode) + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(num(step(rep.get(), 1), "result"), 0);
        EXPECT_FALSE(registered(rep.get(), 3));
        EXPECT_EQ(num(get(rep.get(), "face_beauty"), "native_held"), 0);
        json_object* changed = image(rep.get());
        if (row.order.empty()) {
            EXPECT_EQ(num(changed, "luma_changed") + num(changed, "chroma_changed"), 0);
            continue;
        }
        EXPECT_GT(num(changed, "luma_changed"), 0);
        // Starting at 0 lets one comparison catch two failures: a library that never ran gives 0,
        // and one that ran too early gives a number below its predecessor's. Libraries that are
        // not listed go unchecked.
        unsigned long long last = 0;
        for (const char* lib : row.order) {
            // Each library is recognised by a call or text it journals while processing, since
            // loading alone also leaves lines in the journal.
            const std::string marker = lib == arc   ? "VERID_IMAGE_ResetFaceInImage("
                                       : lib == eye ? "VDEyeEnhance_GetVersion("
                                       : lib == d3  ? "Slender3D_process("
                                                    : "retouch level=";
            const unsigned long long seq = firstSeq(root, lib, marker);
            EXPECT_GT(seq, last) << lib;
            last = seq;
        }
    }
}

// Requests face beauty leaves alone: result 0, the image byte-equal, nothing dumped.
TEST_F(FaceBeautyProcessSim, SkippedRequests) {
    // Each row stops for a different reason. The last two differ by one letter in the sensor name,
    // which shows that the name is compared whole and not as a prefix.
    const struct Row {
        const char* name;
        int camera, level;
        const char* sensor;
        bool faces;
        const char* frame;
        const char* extra;
        const char* line;  // null: processed
    } rows[] = {
        {"RAW16", 0, 3, "simcam", true, "RAW16", "", "current format is raw and return"},
        {"single portrait ran it", 1, 3, "simcam", true, "NV21", R"(, "single_portrait_done": true)",
         "facebeauty is done in singleportrait"},
        {"rear level 3 without faces", 0, 3, "simcam", false, "NV21", "", "no need do process, return"},
        {"front s5k3p9sp without faces", 1, 3, "s5k3p9sp", false, "NV21", "", "no need do process, return"},
        {"front longer name without faces", 1, 3, "s5k3p9spx", false, "NV21", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = processRoot(paramFile(12));
        // Gives the row's sensor a parameter file of its own; for simcam it rewrites what
        // processRoot already put there.
        writeText(root / ("odm/etc/camera/fb_" + std::string(row.sensor)), paramFile(12));
        Capture c;
        c.camera = row.camera;
        c.level = row.level;
        c.sensor = row.sensor;
        c.faces = row.faces;
        c.frame = row.frame;
        c.extra = row.extra;
        // The preview reports no faces in each row, so it agrees with the rows that draw none and
        // cannot keep them from being skipped.
        c.previewFaces = 0;
        RunResult r;
        Json rep = runCapture(root, c, &r);
        ASSERT_TRUE(rep);
        EXPECT_EQ(num(step(rep.get(), 1), "result"), 0);
        // The flag reads 0 afterwards even in the row that sets it, so one request's mark does not
        // carry over to the next.
        EXPECT_EQ(num(step(rep.get(), 1), "single_portrait_done"), 0);
        if (row.line == nullptr) {
            EXPECT_NE(r.err.find("faceBeautyMode:12"), std::string::npos);
            continue;
        }
        EXPECT_NE(r.err.find(row.line), std::string::npos) << r.err;
        // The skip has to happen before a mode is chosen, so the mode line must be absent too.
        EXPECT_EQ(r.err.find("faceBeautyMode:"), std::string::npos);
        EXPECT_EQ(num(image(rep.get()), "luma_changed") + num(image(rep.get()), "chroma_changed"), 0);
        if (std::string(row.frame) == "RAW16")
            EXPECT_EQ(r.err.find("com.tavro.facebeauty.level is NULL"), std::string::npos);
    }
    // A pure grey capture without faces: processed at level 0 and skipped by the strategy, no dumps.
    const fs::path root = processRoot(paramFile(12));
    Capture c;
    c.camera = 0;
    // Level 0 is what separates this from the rear row without faces above: at level 3 the request
    // is turned away early, here it gets as far as the strategy.
    c.level = 0;
    c.faces = false;
    c.previewFaces = 0;
    c.extra = R"(, "switches": {"debugLevel": 3, "mode": 1})";
    RunResult r;
    Json rep = runCapture(root, c, &r);
    ASSERT_TRUE(rep);
    EXPECT_NE(r.err.find("pure scene, not do face beauty!!!"), std::string::npos) << r.err;
    EXPECT_EQ(num(image(rep.get()), "luma_changed"), 0);
    // processRoot creates camera_dump, so a missing fbdump is not explained by a missing parent
    // folder.
    EXPECT_FALSE(fs::exists(root / "data/vendor/camera_dump/fbdump"));
}

// Two captures of one camera share the parse and the engine; a camera change rebuilds both;
// unregister leaves nothing behind.
TEST_F(FaceBeautyProcessSim, HandleKeptAcrossCapturesOfOneCamera) {
    const fs::path root = processRoot(paramFile(12));
    Capture c;
    c.steps = R"(["faceBeautyRegister", "faceBeautyProcess", "faceBeautyProcess", "faceBeautyProcess",
                  "faceBeautyGetInfoFunc", "faceBeautyUnregister"])";
    // The first capture builds the handle, the second reuses it and the third, on the other
    // camera, builds it again: three captures, two of everything counted below.
    c.cameras = "[1, 1, 0]";
    writeText(dir_ / "s.json", scenario(root, c));
    const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(dir_ / "out");
    ASSERT_TRUE(rep);
    auto count = [&r](const std::string& what) {
        int n = 0;
        for (size_t at = r.err.find(what); at != std::string::npos; at = r.err.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("construct BeautyParamsParse"), 2);
    // The mode is logged when the handle is built, not once per capture.
    EXPECT_EQ(count("faceBeautyMode:"), 2);
    EXPECT_EQ(num(step(rep.get(), 1), "camera_id"), 1);
    EXPECT_EQ(num(step(rep.get(), 3), "camera_id"), 0);
    const std::string journal = readText(root / "standin/journal/libRiveDezoduZur.log");
    int inits = 0;
    for (size_t at = journal.find("Slender3D_init("); at != std::string::npos; at = journal.find("Slender3D_init(", at + 1))
        ++inits;
    EXPECT_EQ(inits, 2);
    // Step 4 is get-info, asked after the captures and before unregister.
    EXPECT_GT(num(step(rep.get(), 4), "processTimeEstimate"), 0);
    EXPECT_EQ(num(get(rep.get(), "face_beauty"), "native_held"), 0);
    // The beautified image is written out and differs only inside the two faces.
    EXPECT_EQ(fs::file_size(dir_ / "out/face_beauty_out.yuv"), 320u * 240u * 3u / 2u);
    json_object* box = get(image(rep.get()), "changed_box");
    ASSERT_TRUE(box);
    // The drawn faces span x from 40 to 260, and 10 pixels of room on either side gives 30 and
    // 270. Only the horizontal edges are checked.
    EXPECT_GE(json_object_get_int(at(box, 0)), 30);
    EXPECT_LE(json_object_get_int(at(box, 2)), 270);
}

// A higher application level smooths more, inside the faces only.
TEST_F(FaceBeautyProcessSim, HigherLevelSmoothsMore) {
    long long diff[2] = {};
    for (int k = 0; k < 2; ++k) {
        const fs::path root = processRoot(paramFile(12));
        Capture c;
        // Only the application's level varies; the metadata level stays at 3 in both runs.
        c.app = k == 0 ? 20 : 80;
        RunResult r;
        Json rep = runCapture(root, c, &r);
        ASSERT_TRUE(rep);
        diff[k] = json_object_get_int64(get(image(rep.get()), "luma_abs_diff"));
        // Removes the first run's output, so the second report cannot be a leftover from it.
        fs::remove_all(dir_ / "out");
    }
    EXPECT_GT(diff[1], diff[0]);
}

// The depth pass of a rear split-portrait capture writes back only the map at the buffer's end.
TEST_F(FaceBeautyProcessSim, RearDepthPassChangesOnlyTheMap) {
    const fs::path root = processRoot(paramFile(12));
    Capture c;
    c.camera = 0;
    // The stage word alone leads to mode 17 here, without the other-application text and feature
    // flag that the ModeTable row also sets.
    c.stage = 1;
    c.extra = R"(, "rear_depth": {"size": 1000000, "width": 640, "height": 480, "value": 10})";
    RunResult r;
    Json rep = runCapture(root, c, &r);
    ASSERT_TRUE(rep);
    EXPECT_NE(r.err.find("faceBeautyMode:17"), std::string::npos);
    json_object* depth = get(get(rep.get(), "face_beauty"), "rear_depth");
    ASSERT_TRUE(depth);
    // Each of the 307200 map bytes starts at 10 and has to end up different.
    EXPECT_EQ(num(depth, "changed"), 640 * 480);
    // The map ends where the buffer ends: 1000000 - 640 * 480 = 692800, and the last byte is
    // 999999.
    EXPECT_EQ(num(depth, "first_changed"), 692800);
    EXPECT_EQ(num(depth, "last_changed"), 999999);
    // A map that does not fit its buffer is left alone.
    c.extra = R"(, "rear_depth": {"size": 1000, "width": 640, "height": 480, "value": 10})";
    rep = runCapture(root, c, &r);
    ASSERT_TRUE(rep);
    EXPECT_EQ(num(get(get(rep.get(), "face_beauty"), "rear_depth"), "changed"), 0);
    EXPECT_NE(r.err.find("depth pass skipped"), std::string::npos);
}

}  // namespace
