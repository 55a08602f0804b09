// Portrait repair: the build chosen by the settings once per load, the binding failures, the
// texts read at register, one run of the library (settings sent, faces, changed pixels), the
// debug switches, the performance hint, the pipeline units and the scheduler's figures.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DirFiles.h"
#include "PortraitRepairTest.h"

namespace prtest {
namespace {

using android::AlgoProcessData;

// A substring match in any line, so callers can give just the stable part of a journal line or a
// file name.
bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Whether the build's process entry was called (not merely looked up).
bool processed(const std::vector<std::string>& lines) { return has(lines, "stm_portrait_repair_process_with_yuv_ext("); }

// Pixels of the luma plane that differ, split by whether they lie inside one of the boxes.
struct Changed {
    int inside = 0, outside = 0;
};
// Compares two images of equal size, with the luma rows packed at the image width. The boxes
// include their far edges: {6, 6, 14, 14} covers 6 to 20, the same corners the library is handed.
Changed changed(const blurlesstest::Pixels& a, const blurlesstest::Pixels& b, const std::vector<Rect>& boxes) {
    Changed c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.y[size_t(y) * a.width + x] == b.y[size_t(y) * a.width + x]) continue;
            bool in = false;
            // An OR over the boxes, so a pixel in two overlapping ones is counted once.
            for (const Rect& r : boxes) in = in || (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h);
            ++(in ? c.inside : c.outside);
        }
    return c;
}

// Takes each setting through a full life: register, run, register again with other settings, run
// and unregister. The unregister closing each round is what lets the next round load a different
// build.
TEST_F(PortraitRepairTest, SettingsChooseTheBuildOnceAtTheLoadThatCreatesTheEngine) {
    struct Case {
        // In the order of the register's log line: whether the PPL3 model is used, whether the
        // hint is applied, and the library version. With the first at 0 the plain OpenCL build is
        // taken although the version says 2, and it gets no model.
        std::vector<int32_t> settings;
        const char* lib;
        const char* model;  // the create configuration the build was handed
    };
    const Case cases[] = {
        {{1, 0, 2}, "libportrait_repair_qnn", "/odm/etc/camera/pr/b.model length 4096"},
        {{1, 0, 7}, "libportrait_repair_ppl3_ocl", "/odm/etc/camera/pr/b.model length 4096"},
        {{1, 0, 1}, "libportrait_repair_apu", "/odm/etc/camera/pr/b.model length 4096"},
        {{0, 1, 2}, kOcl, "null length 0"},
        // A longer value: its first three values only.
        {{1, 0, 2, 9}, "libportrait_repair_qnn", "/odm/etc/camera/pr/b.model length 4096"},
    };
    DIZJsonParser::setJsonValue("com.tavro.diz.params.repair.modelpath",
                                R"(["/odm/etc/camera/pr/a.model", "/odm/etc/camera/pr/b.model"])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lib);
        AlgoProcessData& pd = request({halFaces({{8, 8, 16, 16}})});
        // Camera 1 selects the second of the two model paths, hence b.model in the expected lines.
        pd.physicCameraId = 1;
        // Must come before the register, since the build is settled when the engine is created and
        // the library loaded.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", c.settings);
        standin_journal_clear(c.lib);
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        EXPECT_EQ(android::portraitrepair::state().useLibVersion, c.settings[2]);
        EXPECT_EQ(android::portraitRepairProcess(&pd), 0);
        EXPECT_TRUE(has(journal(c.lib), std::string("build ") + c.lib + " mode 1 model " + c.model))
            << testing::PrintToString(journal(c.lib));
        // Settings naming another build do not reload while the engine lives.
        DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", {0, 0, 0});
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        EXPECT_EQ(android::portraitRepairProcess(&pd), 0);
        EXPECT_TRUE(processed(journal(c.lib)));
        // Releases both the instance and the library: no handle remains, and the single dlclose
        // covers the two registers of this round.
        EXPECT_EQ(android::portraitRepairUnregister(&pd), 0);
        EXPECT_EQ(standin_handle_count(c.lib), 0);
        EXPECT_EQ(standintest::journalCount(c.lib, "dlclose"), 1u);
    }
    {
        // A shorter value leaves the later settings at their load-time 0: the PPL3 OpenCL build
        // and no hint.
        android::portraitrepair::state() = android::portraitrepair::State{};
        DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", {1});
        AlgoProcessData& pd = request({halFaces({{8, 8, 16, 16}})});
        standin_journal_clear("libportrait_repair_ppl3_ocl");
        LogCapture log;
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        EXPECT_EQ(linesAt(log.take(), "", "isUsePpl3Model: 1, applyTunelo: 0, useLibVersion: 0"), 1u);
        // Forgets hint calls made up to here, so the empty list below speaks for the run alone.
        android::DIZTunelo::clearCalls();
        EXPECT_EQ(android::portraitRepairProcess(&pd), 0);
        EXPECT_TRUE(android::DIZTunelo::calls().empty());
        EXPECT_TRUE(has(journal("libportrait_repair_ppl3_ocl"), "build libportrait_repair_ppl3_ocl mode 1"))
            << testing::PrintToString(journal("libportrait_repair_ppl3_ocl"));
        // The unload closes the handle and clears it: the unregister has none left to close.
        EXPECT_EQ(android::portraitRepairUnloadlib(), 0);
        EXPECT_EQ(standintest::journalCount("libportrait_repair_ppl3_ocl", "dlclose"), 1u);
        EXPECT_EQ(android::portraitRepairUnregister(&pd), 0);
        EXPECT_EQ(standintest::journalCount("libportrait_repair_ppl3_ocl", "dlclose"), 1u);
    }
    LogCapture log;
    // With no engine left the call still logs its enter and leave lines and returns -1, and
    // repeating it gives the same result.
    EXPECT_EQ(android::portraitRepairUnregister(nullptr), -1);
    EXPECT_EQ(bodiesAt(log.take(), "", "portraitRepair"),
              std::vector<std::string>({"portraitRepairUnregister E", "portraitRepairUnregister X"}));
    EXPECT_EQ(android::portraitRepairUnregister(nullptr), -1);
    EXPECT_TRUE(standintest::logged(log, "gPortraitRepairEngine is NULL"));
    // Loading needs the engine record that register creates; without it the call refuses.
    EXPECT_EQ(android::portraitRepairLoadlib(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gPortraitRepairEngine  not register"), 1u);
}

// Three ways for register to fail: no library file, a library lacking one entry, and no memory for
// the engine record. After each one engine() must be null, so that later calls return -1 and do
// not run on a half-bound library.
TEST_F(PortraitRepairTest, MissingLibraryOrEntryFailsRegisterAndLeavesNoEngine) {
    struct Case {
        const char* variant;  // null: the build is missing
        const char* line;
    };
    // A build is never unloaded once open: one variant per test process.
    const Case cases[] = {
        {nullptr, "loadlibrary: /odm/lib64/libportrait_repair_ocl.so load failed reason = "},
        {"prepair-ocl-noreleaseimg", "loadlibrary: load stm_portrait_repair_release_img failed"},
    };
    AlgoProcessData& pd = request({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The missing file has to be tried first, because choosing a variant puts a library under
        // that name again.
        if (c.variant == nullptr)
            ::remove(root_->lib64("libportrait_repair_ocl.so").c_str());
        else
            root_->useVariant(c.variant, "libportrait_repair_ocl.so");
        standin_journal_clear(kOcl);
        LogCapture log;
        EXPECT_EQ(android::portraitRepairRegister(&pd), -1);
        // A library that was opened and then found incomplete must be closed again; one that never
        // opened has nothing to close.
        EXPECT_EQ(standintest::journalCount(kOcl, "dlclose"), c.variant != nullptr ? 1u : 0u);
        const std::vector<LogLine> lines = log.take();
        bool found = false, fail = false;
        for (const LogLine& l : lines) {
            // Only the start of the message is fixed; what follows "reason = " comes from the
            // system's loader, hence the substring search.
            found = found || l.text.find(c.line) != std::string::npos;
            fail = fail || l.text.find("portraitRepairLoadlib fail!, ret: -1") != std::string::npos;
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(fail);
        EXPECT_EQ(android::portraitrepair::engine(), nullptr);
        EXPECT_EQ(android::portraitRepairProcess(&pd), -1);
        EXPECT_EQ(android::portraitRepairUnregister(&pd), -1);
    }
    LogCapture log;
    EXPECT_EQ(android::portraitRepairRegister(nullptr), -1);
    EXPECT_TRUE(standintest::logged(log, "param is NULl!"));
    // The register unit ends with the failed register.
    EXPECT_EQ(android::portraitRepairRegisterParallel(nullptr), -1);
    EXPECT_EQ(countMessages(log.take(), "", [](const std::string& m) { return m.rfind("stm_portrait_repair_create", 0) == 0; }),
              0u);
    // The engine record cannot be had: nothing is loaded.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::portraitRepairRegister(&pd), -1);
    DIZMemTrace::clearFaults();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "gPortraitRepairEngine DIZ_MEM_MALLOC fail!"), 1u);
    // No load failure is logged either, which shows that loading was not attempted.
    EXPECT_EQ(countMessages(lines, "", [](const std::string& m) { return m.rfind("portraitRepairLoadlib fail!", 0) == 0; }),
              0u);
    EXPECT_EQ(android::portraitrepair::engine(), nullptr);
}

// Registers again and again on one request. The engine from the first call stays, yet the model
// path and the extend text are read anew each time, so a changed or removed value takes effect at
// the next register.
TEST_F(PortraitRepairTest, ModelPathByCameraAndTextsAlwaysTerminated) {
    struct Case {
        const char* paths;
        int camera;
        const char* expected;
    };
    // The camera id is the index into the list: 2 takes the third path. An index outside the list,
    // such as 7 of four or -1, falls back to the first, and so does camera 3 when there is a
    // single path.
    const Case cases[] = {
        {R"(["/m/only"])", 3, "/m/only"},
        {R"(["/m/0", "/m/1", "/m/2", "/m/3"])", 2, "/m/2"},
        {R"(["/m/0", "/m/1", "/m/2", "/m/3"])", 7, "/m/0"},  // past the configured paths
        {R"(["/m/0", "/m/1"])", -1, "/m/0"},
    };
    DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", {1, 0, 2});
    AlgoProcessData& pd = request({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DIZJsonParser::setJsonValue("com.tavro.diz.params.repair.modelpath", c.paths);
        pd.physicCameraId = c.camera;
        LogCapture log;
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        EXPECT_STREQ(android::portraitrepair::state().modelPath, c.expected);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "", "isUsePpl3Model: 1, applyTunelo: 0, useLibVersion: 2"), 1u);
        EXPECT_EQ(linesAt(lines, "", "cameraId:" + std::to_string(c.camera) + ", ppl3 ModelPath: " + c.expected), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "use default portraitRepairExtend"), 1u);
        EXPECT_EQ(bodiesAt(lines, "", "portraitRepairRegister"),
                  std::vector<std::string>({"portraitRepairRegister E!", "portraitRepairRegister X!"}));
    }
    // Cleared on every register: no value leaves it empty.
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.repair.modelpath");
    LogCapture log;
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    EXPECT_TRUE(standintest::logged(log, "use ppl3 portrait repair model, but model path is not configured"));
    EXPECT_STREQ(android::portraitrepair::state().modelPath, "");
    // An extend text longer than its field is cut to 4096 characters and terminated.
    const std::string longText = "k=v;" + std::string(5000, 'x');
    DIZJsonParser::setJsonText("com.tavro.diz.params.repair.extend", longText);
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    EXPECT_EQ(std::string(android::portraitrepair::state().extend), longText.substr(0, 4096));
    DIZJsonParser::setJsonText("com.tavro.diz.params.repair.extend", "");
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    EXPECT_STREQ(android::portraitrepair::state().extend, "");
    // A text from the last register is dropped when the value is gone.
    DIZJsonParser::setJsonText("com.tavro.diz.params.repair.extend", "mode=fast");
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.repair.extend");
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    EXPECT_STREQ(android::portraitrepair::state().extend, "");
}

// Follows one request from the metadata to the pixels: the settings the library received, the
// faces and orientation it was handed, and the luma values that changed. Two more runs then cover
// absent metadata and a failing library.
TEST_F(PortraitRepairTest, RunSendsTheTuningAndRepairsOnlyInsideTheFaces) {
    const std::vector<Rect> faces = {{6, 6, 14, 14}, {36, 20, 16, 18}};
    DIZJsonParser::setJsonText("com.tavro.diz.params.repair.extend", "mode=fast");
    // Only a first value of 1 turns on the library's own detection.
    DIZJsonParser::setJsonInts("com.tavro.diz.portraitrepair.useInternalfacedetect", {2});
    std::vector<Entry> meta = gains(800, 100);
    // A roll of 90.9 lies in the 46 to 135 range, hence orientation 270 in the lines below.
    meta.push_back(halFaces(faces, 90.9f));
    AlgoProcessData& pd = request(meta);
    pd.physicCameraId = 3;
    // The repair writes into the request's own buffer, so the copy must be taken before the run.
    const blurlesstest::Pixels before = image();
    LogCapture log;
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    EXPECT_EQ(linesAt(log.take(), "", "cameraId:3, portraitRepairExtend: mode=fast"), 1u);
    standin_journal_clear(kOcl);
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    const std::vector<LogLine> run = log.take();
    EXPECT_EQ(linesAt(run, "", "stm_portrait_repair_config STM_CONFIG_EXTEND sucess"), 1u);
    // The extend text goes first, as id 17. No table or record is stored here, so the remaining
    // values are the built-in tuning, blend weights included.
    EXPECT_EQ(settings(), std::vector<std::string>({"17 text mode=fast", "1 0.8", "4 0.9", "5 0.6", "2 0.2", "6 0.1",
                                                    "3 0.5", "7 0", "9 0", "0 800", "10 1", "11 1", "12 1", "13 1",
                                                    "14 0.65"}));
    const std::vector<std::string> lines = journal();
    EXPECT_TRUE(has(lines, "image 64x48 format 1 stride 64 faces 2 orientation 270 iso 800")) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "face 0 (6,6,20,20)"));
    EXPECT_TRUE(has(lines, "face 1 (36,20,52,38)"));
    EXPECT_EQ(linesAt(run, "", "isoValue: 800.000000, faceNum: 2, faceAngle: 270"), 1u);
    const Changed c = changed(before, image(), faces);
    // The two boxes cover 15 x 15 + 17 x 19 = 548 luma pixels, edges included; more than 100 of
    // them must differ and none outside.
    EXPECT_GT(c.inside, 100);
    EXPECT_EQ(c.outside, 0);
    // Without the request's metadata the library gets ISO 200 and no faces.
    const int metaIndex = pd.metaIndex;
    // The index is moved to where no metadata exists and put back afterwards, since the last run
    // uses the same request.
    pd.metaIndex = 30;
    standin_journal_clear(kOcl);
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    EXPECT_EQ(linesAt(log.take(), "", "isoValue: 200.000000, faceNum: 0, faceAngle: 0"), 1u);
    EXPECT_TRUE(has(journal(), "faces 0 orientation 0 iso 200")) << testing::PrintToString(journal());
    pd.metaIndex = metaIndex;
    // A failing library: -1 after the unlock.
    root_->writeControl(kOcl, R"({"fail_process": -5})");
    EXPECT_EQ(android::portraitRepairProcess(&pd), -1);
    EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[0].imageBuffer), 0);
}

// With its own detection on, the library is handed zero faces, while the mapped faces are still
// counted, logged and drawn. The journal shows what the library got and the log what the host
// kept, so the two counts differ.
TEST_F(PortraitRepairTest, InternalDetectionSendsNoFacesButDrawsAndLogsThem) {
    g_PropEnableFlag = true;
    property_set("vendor.tavro.prface.roi.drawing", "1");
    DIZJsonParser::setJsonInts("com.tavro.diz.portraitrepair.useInternalfacedetect", {1});
    // The second face runs past the image (Android rectangles keep their far edges): its drawing
    // stays inside the plane.
    AlgoProcessData& pd =
        request({platformFaces({}, 0, 0, 2), androidRects({{4, 4, 14, 14}, {56, 40, 90, 70}})});
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    LogCapture log;
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    EXPECT_TRUE(has(journal(), "faces 0 orientation"));
    const std::vector<LogLine> lines = log.take();
    // ISO 0 because the request carries no gains; the two faces are the host's count.
    EXPECT_EQ(linesAt(lines, "", "isoValue: 0.000000, faceNum: 2, faceAngle: 0"), 1u);
    EXPECT_EQ(bodiesAt(lines, "", "Detected Face Rect"),
              std::vector<std::string>({"Detected Face Rect[0]: (left,top,right,bottom) = (4,4,14,14) (w,h) = (10,10)",
                                        "Detected Face Rect[1]: (left,top,right,bottom) = (56,40,90,70) (w,h) = (34,30)"}));
    const blurlesstest::Pixels after = image();
    // Luma rows are kW apart in the copy that is read back.
    auto at = [&](int x, int y) { return after.y[size_t(y) * kW + x]; };
    EXPECT_EQ(at(4, 4), 255);
    EXPECT_EQ(at(13, 4), 255);
    EXPECT_EQ(at(4, 9), 255);
    EXPECT_EQ(at(14, 9), 255);
    // The right column ends a row above the bottom line, which stops before it.
    const blurlesstest::Pixels plain = blurlesstest::pattern(kW, kH, false);
    EXPECT_EQ(at(14, 14), plain.y[size_t(14) * kW + 14]);
    // The top line ends at x 13 and the right column starts below it, so this corner keeps its
    // pattern value too.
    EXPECT_EQ(at(14, 4), plain.y[size_t(4) * kW + 14]);
    EXPECT_EQ(at(60, 40), 255);  // the clipped face's top row
    EXPECT_EQ(at(56, 47), 255);  // its left column down to the last row
    // The right edge lies at x 90, outside the 64 columns. It is left out and not moved to column
    // 63, so this pixel is unchanged.
    EXPECT_EQ(at(63, 45), blurlesstest::pattern(kW, kH, false).y[size_t(45) * kW + 63]);
    // The unit's line adds the luma row stride.
    ASSERT_EQ(android::portraitRepairProcessParallel(&pd), 0);
    EXPECT_EQ(bodiesAt(log.take(), "", "Detected Face Rect"),
              std::vector<std::string>(
                  {"Detected Face Rect[0]:(left,top,right,bottom) = (4,4,14,14) (w,h) = (10,10), rowStride = 64",
                   "Detected Face Rect[1]:(left,top,right,bottom) = (56,40,90,70) (w,h) = (34,30), rowStride = 64"}));
}

// Drawing needs the property set to 1 in addition to the global property flag. As the library does
// its own detection here and changes nothing, a pixel of 255 or the pattern value depends on the
// drawing alone.
TEST_F(PortraitRepairTest, FacesDrawnOnlyWithTheDrawingSwitch) {
    struct Case {
        const char* drawing;  // "": not set
        bool drawn;
    };
    const Case cases[] = {{"1", true}, {"", false}, {"0", false}};
    g_PropEnableFlag = true;
    // The library finds faces itself and leaves the image as it is.
    DIZJsonParser::setJsonInts("com.tavro.diz.portraitrepair.useInternalfacedetect", {1});
    const blurlesstest::Pixels plain = blurlesstest::pattern(kW, kH, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        property_set("vendor.tavro.prface.roi.drawing", c.drawing);
        // A single face is drawn.
        AlgoProcessData& pd = request({platformFaces({}, 0, 0, 1), androidRects({{4, 4, 14, 14}})});
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
        const blurlesstest::Pixels after = image();
        // The top left corner and a point on the right column, at row 9: two different lines of
        // the frame drawn around the face.
        EXPECT_EQ(after.y[size_t(4) * kW + 4], c.drawn ? 255 : plain.y[size_t(4) * kW + 4]);
        EXPECT_EQ(after.y[size_t(9) * kW + 14], c.drawn ? 255 : plain.y[size_t(9) * kW + 14]);
    }
}

// The debug property does nothing until g_PropEnableFlag is on. After that 2 makes the entry and
// both units return -1 without touching the image, and 1 lets the run go on and writes the image
// before and after it.
TEST_F(PortraitRepairTest, DebugSwitchesOnlyWithPropertiesEnabled) {
    AlgoProcessData& pd = request({halFaces({{8, 8, 16, 16}})});
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    const std::string dumpDir = root_->root() + "/data/vendor/camera_dump/prdump";
    property_set("vendor.camera.portraitrepair.debug", "2");
    EXPECT_EQ(android::portraitRepairProcess(&pd), 0);  // switch ignored
    g_PropEnableFlag = true;
    const blurlesstest::Pixels before = image();
    LogCapture log;
    EXPECT_EQ(android::portraitRepairProcess(&pd), -1);
    EXPECT_TRUE(standintest::logged(log, "Debug process bypass !"));
    EXPECT_EQ(blurlesstest::distance(before, image()), 0u);
    EXPECT_EQ(android::portraitRepairProcessParallel(&pd), -1);
    EXPECT_EQ(android::portraitRepairRegisterParallel(&pd), -1);
    // Checked before the property becomes 1, so the two files found later belong to that one run.
    EXPECT_TRUE(testutil::dirFiles(dumpDir).empty());
    property_set("vendor.camera.portraitrepair.debug", "1");
    EXPECT_EQ(android::portraitRepairProcess(&pd), 0);
    const std::vector<std::string> files = testutil::dirFiles(dumpDir);
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& f : files) {
        EXPECT_EQ(f.rfind("IMG", 0), 0u) << f;
        EXPECT_NE(f.find("_portraitrepair_64x48_77_"), std::string::npos) << f;
        struct stat st {};
        ASSERT_EQ(::stat((dumpDir + "/" + f).c_str(), &st), 0);
        // A full frame, luma and half-size chroma: 64 x 48 x 3 / 2 = 4608 bytes.
        EXPECT_EQ(st.st_size, kW * kH * 3 / 2);
    }
    EXPECT_TRUE(has(files, "_in.yuv"));
    EXPECT_TRUE(has(files, "_out.yuv"));
}

TEST_F(PortraitRepairTest, TenBitImagesRefusedBeforeTheLock) {
    for (uint32_t format : {54u, 0x7FA30C0Au}) {
        AlgoProcessData& pd = request({}, format);
        // Register accepts these requests: the format is judged when an image is processed.
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        LogCapture log;
        EXPECT_EQ(android::portraitRepairProcess(&pd), -1);
        EXPECT_TRUE(standintest::logged(log, "not support P010 format !"));
        EXPECT_FALSE(processed(journal()));
    }
}

// Checks who asks for the performance hint and when it is returned. The entry leaves it out for
// job type 1 at levels 1, 3 and 4 and asks for it otherwise; the unit asks whatever the job is.
TEST_F(PortraitRepairTest, HintFollowsTheJobKindForTheEntryAndAlwaysForTheUnit) {
    struct Case {
        const char* jobType;  // null: not set
        const char* level;
        bool entryHint;
    };
    const Case cases[] = {
        {"1", "3", false}, {"1", nullptr, true}, {"0", "2", true}, {nullptr, nullptr, true}, {"1", "5", true},
        {"1", "1", false}, {"1", "4", false}, {"1", "0", true}, {nullptr, "3", true},
    };
    // The second value turns the hint on. It is set before the first register because the engine
    // then stays for all the cases.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", {0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.jobType ? c.jobType : "-") + "/" + (c.level ? c.level : "-"));
        AlgoProcessData& pd = request({});
        if (c.jobType != nullptr) pd.pParamsHolder->setValue("capture_job_type", c.jobType);
        if (c.level != nullptr) pd.pParamsHolder->setValue("job_level", c.level);
        ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
        android::DIZTunelo::clearCalls();
        LogCapture log;
        ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
        ASSERT_EQ(android::portraitRepairProcessParallel(&pd), 0);
        // The entry gives its hint back before it reports the run's time, the unit only at its end.
        std::vector<std::string> order;
        for (const LogLine& l : log.take()) {
            if (l.text.find("tunelo: release handle") != std::string::npos) order.push_back("release");
            if (l.text.find("stm_portrait_repair_process_with_yuv_ext process_time ") != std::string::npos)
                order.push_back("time");
        }
        // The entry's two events come first and the unit's after them, so a changed order shows on
        // which side the release moved. Without the entry's hint only its time line is left.
        EXPECT_EQ(order, c.entryHint ? (std::vector<std::string>{"release", "time", "time", "release"})
                                     : (std::vector<std::string>{"time", "time", "release"}));
        std::vector<std::string> calls;
        for (const auto& call : android::DIZTunelo::calls())
            calls.push_back(call.op == "apply" ? "apply " + std::to_string(call.action) + " " + std::to_string(call.durationMs)
                                               : "release");
        std::vector<std::string> expected;
        // The entry asks for action 4 for 1000 ms and the unit for the same action for 400 ms,
        // which tells their calls apart.
        if (c.entryHint) expected = {"apply 4 1000", "release"};
        expected.push_back("apply 4 400");
        expected.push_back("release");
        EXPECT_EQ(calls, expected);
    }
    // A request without its parameters is not a deferred job: the entry asks for the hint.
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    android::DIZParamsHolder* holder = pd.pParamsHolder;
    // Detached only after the register and put back before the teardown destroys the request.
    pd.pParamsHolder = nullptr;
    android::DIZTunelo::clearCalls();
    LogCapture log;
    EXPECT_FALSE(android::isPortraitRepairBypassInnerQmvWhenDeferJob(&pd));
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pParamsHolder is nullptr!"), 1u);
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    pd.pParamsHolder = holder;
    // Stops the test when the list is empty, before element 0 is read.
    ASSERT_FALSE(android::DIZTunelo::calls().empty());
    EXPECT_EQ(android::DIZTunelo::calls()[0].op, "apply");
}

// A buffer that cannot be locked fails the run, the library not asked and the hint given back
// (the teardown finds no hint or hint object left).
TEST_F(PortraitRepairTest, LockFailureEndsTheHint) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.repair", {0, 1});
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    android::DIZTunelo::clearCalls();
    // Read after the register, so the engine's own memory is part of the baseline and the
    // comparison below covers only what the failed run left.
    const int64_t native = DIZMemTrace::nativeMemTotal();
    LogCapture log;
    // The next lock fails; the 0 after the run switches the fault off again.
    DizHostBuffers::failNthLock(1);
    EXPECT_EQ(android::portraitRepairProcess(&pd), -1);
    DizHostBuffers::failNthLock(0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "lock input buffer failed"), 1u);
    EXPECT_FALSE(processed(journal()));
    std::vector<std::string> calls;
    for (const auto& call : android::DIZTunelo::calls()) calls.push_back(call.op);
    // The hint is taken before the lock is tried, so the failing path has to give it back itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"apply", "release"}));
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), native);
}

// The register unit does the register and also creates the instance, which is why one handle
// exists before any image is processed. The unregister unit ends both, and calling it again
// returns -1.
TEST_F(PortraitRepairTest, UnitsShareTheEngineAndTheInstance) {
    AlgoProcessData& pd = request({halFaces({{8, 8, 16, 16}})});
    LogCapture log;
    ASSERT_EQ(android::portraitRepairRegisterParallel(&pd), 0);
    EXPECT_TRUE(standintest::logged(log, "portraitRepair Version=PortraitRepair ocl stand-in 4.1.0"));
    EXPECT_EQ(standin_handle_count(kOcl), 1);
    ASSERT_EQ(android::portraitRepairProcessParallel(&pd), 0);
    // A second register unit finds the instance made.
    ASSERT_EQ(android::portraitRepairRegisterParallel(&pd), 0);
    EXPECT_EQ(standin_handle_count(kOcl), 1);
    EXPECT_EQ(android::portraitRepairUnregisterParallel(&pd), 0);
    EXPECT_EQ(standin_handle_count(kOcl), 0);
    EXPECT_EQ(android::portraitRepairUnregisterParallel(&pd), -1);
    // A failing create fails the register unit; the library stays loaded.
    root_->writeControl(kOcl, R"({"fail_init": -3})");
    EXPECT_EQ(android::portraitRepairRegisterParallel(&pd), -1);
    EXPECT_TRUE(standintest::logged(log, "stm_portrait_repair_create failed! result: -3"));
    // The engine record outlives the failed create, and the teardown's unregister releases it.
    EXPECT_NE(android::portraitrepair::engine(), nullptr);
}

// The estimate is the mean of the previous estimate and the last run time, and each query stores
// its result, so asking twice without a run in between moves the figure again.
TEST_F(PortraitRepairTest, GetInfoHalvesTowardTheLastRun) {
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::portraitRepairRegister(&pd), 0);
    // Before any run both figures are the load-time 300.
    android::AlgoInfoData first;
    EXPECT_EQ(android::portraitRepairGetInfoFunc(&first), 0);
    // Both figures start equal: (300 + 300) / 2 = 300.
    EXPECT_EQ(first.processTimeEstimate, 300);
    android::setPresentTimeClock(&steppingClock);
    LogCapture log;
    ASSERT_EQ(android::portraitRepairProcess(&pd), 0);
    // 101 is one step of the clock, so the run's start and end are two successive readings.
    EXPECT_EQ(android::portraitrepair::state().lastRunMs, 101);
    EXPECT_EQ(linesAt(log.take(), "", "stm_portrait_repair_process_with_yuv_ext process_time 101 ms, result: 0"), 1u);
    android::AlgoInfoData info;
    EXPECT_EQ(android::portraitRepairGetInfoFunc(&info), 0);
    // (300 + 101) / 2 = 200 in whole numbers; the next query gives (200 + 101) / 2 = 150.
    EXPECT_EQ(info.processTimeEstimate, 200);
    EXPECT_EQ(info.runTimeMemSize, 600);
    EXPECT_EQ(android::portraitRepairGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 150);
    // A null result pointer is accepted and still reports success.
    EXPECT_EQ(android::portraitRepairGetInfoFunc(nullptr), 0);
}

}  // namespace
}  // namespace prtest
