// Skin detection version 3 on the generation-1 image object, against the stand-in
// body-detection libraries: library and model by region, switch and locale, the init and image
// records, the mask, and registration failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "SceneDump.h"
#include "StandinJournal.h"
#include "DIZMemTrace.h"
#include "dizandroid/PropertyTable.h"
#include "face_fixture.h"
#include "faceinfo/v1/skindetect/SkinDetectV3.h"
#include "vega_fixture.h"

using namespace facetest;

namespace {

constexpr const char* kNormal = "libTZAlgoCamAIBeautyBodyDetection";
constexpr const char* kIndian = "libtz-ai-beauty-body-detection-in";

// Fixture with both models, a frame holding a face and a body region, and a face object that
// points to the image record. Since object refers to image and image to orientation, tests change
// those members in place between calls.
class SkinDetectV3 : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.write(root.camera("fb_model/beauty_body.bin"), "MODELDATA");
        root.write(root.camera("fb_model/beauty_body_indian.dla"), "INDIAN");
        // Starts with the Indian library switched off, so a test that does not call switchOn gets
        // the normal library and its 9-byte model.
        switchOn(false);
        // The face begins at (20, 30) and not in the corner, so the mask test can check where it
        // lands after scaling.
        frame.face(20, 30, 160, 120);
        frame.fill(160, 120, 320, 240, kBody);
        faceinfov1::FaceInfoParam_t p{};
        p.debugLevel = 4;
        object = std::make_unique<TzFaceInfoV1>(&p);
        image = imageOf(frame, &orientation, 2);
        object->mImageData = &image;
        // Taken last, once the face object has made its own allocations. After an unregistration
        // or a failed registration the count must be back at this number.
        before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    }
    void TearDown() override {
        android::skinDetectUnregisterV3();
        dizandroid::clearProperties();
    }
    // Rewrites the whole defaults file, for example {"facebeauty_version_id": 7,
    // "use_beautyBodyLib_IN": 1}. It takes effect at the next registration, so call it before
    // registering.
    void switchOn(bool on) {
        root.write(root.camera("fb_default"), std::string(R"({"facebeauty_version_id": 7, "use_beautyBodyLib_IN": )") +
                                                  (on ? "1" : "0") + "}");
    }
    FaceRoot root;
    Frame frame{320, 240};
    int32_t orientation = 270;
    faceinfov1::img_info image{};
    std::unique_ptr<TzFaceInfoV1> object;
    size_t before = 0;
};

// Registers once per row and checks which library was started and with which model; the other
// library must stay untouched.
TEST_F(SkinDetectV3, LibraryAndModelByRegionSwitchAndLocale) {
    // With the switch on, CN with zh-CN is the one row that keeps the normal library, and US with
    // en-US takes the Indian one. With the switch off, even region IN stays with the normal
    // library.
    struct Row {
        const char* region;
        const char* locale;
        bool on;
        bool indian;
    } rows[] = {{"IN", "en-IN", true, true},  {"CN", "zh-CN", true, false}, {"XX", "ru-RU", true, true},
                {"IN", "en-IN", false, false}, {"US", "en-US", true, true}};
    for (const Row& r : rows) {
        dizandroid::setProperty("persist.sys.tavro.region", r.region);
        dizandroid::setProperty("persist.sys.locale", r.locale);
        switchOn(r.on);
        // Both journals are emptied per row, otherwise the check below that the other library's
        // journal is empty would trip over an earlier row.
        standin_journal_clear(kNormal);
        standin_journal_clear(kIndian);
        ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0) << r.region;
        const auto lines = journal(r.indian ? kIndian : kNormal);
        const std::string model = r.indian ? "beauty_body_indian.dla size 6" : "beauty_body.bin size 9";
        EXPECT_EQ(countContaining(lines, "algoInitHandle: model /odm/etc/camera/fb_model/" + model), 1) << r.region;
        // The version id 7 comes from the file switchOn writes, and it must reach either library.
        EXPECT_EQ(countContaining(lines, "config /odm/etc/camera/BodySeg.json versionId 7"), 1) << r.region;
        EXPECT_TRUE(journal(r.indian ? kNormal : kIndian).empty()) << r.region;
        // Without this the next row's registration would return -1, as a detector already
        // registered is kept.
        EXPECT_EQ(android::skinDetectUnregisterV3(), 0);
    }
}

// Checks mask values at chosen pixels, the records the library receives, the format codes, and the
// calls before and after unregistration.
TEST_F(SkinDetectV3, MaskOfTheFrameAndItsRecords) {
    ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0);
    EXPECT_EQ(android::skinDetectRegisterV3(nullptr), -1);  // the first detector is kept
    ASSERT_EQ(android::skinDetectProcessV3(object.get()), 0);
    const uint8_t* mask = object->mSkinMask->Y;
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[60 * 640 + 40], 1);  // the face's first pixel, at twice its frame place
    // One row above the face's first row, still background, so the upper edge is exact.
    EXPECT_EQ(mask[59 * 640 + 40], 0);
    EXPECT_EQ(mask[479 * 640 + 639], 2);
    EXPECT_EQ(mask[10 * 640 + 600], 0);
    EXPECT_EQ(object->mSkinMask->stride, 640);
    EXPECT_EQ(object->mSkinMask->scanline, 480);
    // The placeholders in braces are filled from the frame's size, so the text need not be changed
    // if the frame's padding does.
    expectImageRecord(journal(kNormal), "input {w}x{h} format 6 orientation 270 planes 2 stride {s} scanline {sl} "
                                        "uv ptr; output 640x480 format 1 stride 640 scanline 480", frame.size());
    // The mask record carries the image size only: no plane count, no plane size.
    EXPECT_EQ(countContaining(journal(kNormal), "size 307200 planes 0 plane size 0;"), 1);
    struct Row {
        uint32_t format;
        int code;
    } rows[] = {{3, 5}, {10, 9}, {11, 9}, {7, 0}};
    // Formats 10 and 11 share code 9. Format 7 has no code of its own and arrives as 0; the
    // library is called all the same.
    for (const Row& r : rows) {
        image.pixelFormat = r.format;
        // Cleared so that the count of 1 covers this format alone; 10 and 11 would otherwise add
        // up to 2.
        standin_journal_clear(kNormal);
        android::skinDetectProcessV3(object.get());
        EXPECT_EQ(countContaining(journal(kNormal), "format " + std::to_string(r.code) + " orientation"), 1) << r.format;
    }
    // A null orientation reads as 0 degrees.
    image.orientationPtr = nullptr;
    standin_journal_clear(kNormal);
    android::skinDetectProcessV3(object.get());
    EXPECT_EQ(countContaining(journal(kNormal), "orientation 0 planes 2"), 1);
    EXPECT_EQ(android::skinDetectUnregisterV3(), 0);
    EXPECT_EQ(android::skinDetectProcessV3(object.get()), -1);
    // Unregistering a second time is harmless and still returns 0.
    EXPECT_EQ(android::skinDetectUnregisterV3(), 0);
}

// The records of the library call in the scene dump: the input list, the input image, the
// frame's plane 0 (width x height x 3 / 2 bytes) and the output image; erased after a call that
// succeeds, kept under "processFailed" after one that fails.
TEST_F(SkinDetectV3, SceneDumpOfTheProcessCall) {
    ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0);
    // A reference to the dump object the detector itself uses, which outlives this test. Its level
    // and path are therefore saved first and put back at the end.
    SceneDump& dump = android::skinSceneDumpV3();
    const int32_t level = dump.mDumpLevel;
    // Copied into a string, because resetDumpPath changes the array it is read from.
    const std::string path = dump.mDumpPath;
    const char* folder = "/data/skd3";  // short: the composed names are cut to 127 characters
    StandinRoot::mkdirs(root.root() + folder);
    // Switches dumping on directly in the object, so no property has to be set.
    dump.mDumpLevel = 1;
    dump.resetDumpPath(folder);
    using Files = DumpFiles;
    auto files = [&] { return sceneDumpFiles(folder); };
    EXPECT_EQ(android::skinDetectProcessV3(object.get()), 0);
    // The records were written for the call and erased on its success, which leaves the folder
    // empty for the exact comparison below.
    EXPECT_TRUE(files().empty());
    root.writeControl(kNormal, R"({"fail_process": -5})");
    LogCapture log;
    EXPECT_NE(android::skinDetectProcessV3(object.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "processImagef failed! ret = "));
    // The plane file holds 320 * 240 * 3 / 2 = 115200 bytes. The sizes 16 and 168 are written as
    // numbers, so a change in the layout of the records handed to the library shows up here.
    EXPECT_EQ(files(), (Files{{"__[SkinDetect__processImage__pInputImage]__[processFailed]", 16},
                              {"__[SkinDetect__processImage__pInputImage_image]__[processFailed]", 168},
                              {"__[SkinDetect__processImage__pInputImage_image_planes0_data]__[processFailed]",
                               size_t{320} * 240 * 3 / 2},
                              {"__[SkinDetect__processImage__pOutImage]__[processFailed]", 168}}));
    root.removeControl(kNormal);
    dump.mDumpLevel = level;
    // Written back with the array's size as the limit, so the path always ends in a null
    // character.
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", path.c_str());
}

// The mask dump takes the simulation name for a dumpFlag of 2 or more, read unsigned: a negative
// switch counts as a large one.
TEST_F(SkinDetectV3, MaskDumpNamedAfterTheSimulationForAnUnsignedSwitch) {
    ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.skindetect.dump", "1");
    faceinfov1::FaceInfoDebug_t debug{};
    // Read as signed, -1 would be below 2 and the simulation name would not be used; read unsigned
    // it is the largest value of its type.
    debug.dumpFlag = -1;
    std::snprintf(debug.simulationName, sizeof(debug.simulationName), "SIMU");
    object->mFaceInfoDebugPtr = &debug;
    const std::string folder = root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump";
    StandinRoot::mkdirs(folder);
    ASSERT_EQ(android::skinDetectProcessV3(object.get()), 0);
    // Opening succeeds only if the dump exists under the simulation's name; its contents are not
    // checked here.
    std::ifstream dump(folder + "/SIMU_640x480_640x480.gray", std::ios::binary);
    EXPECT_TRUE(dump.good());
    // This fixture's TearDown leaves the flag alone, so the test turns it off itself.
    g_PropEnableFlag = false;
}

// Unregister gives back the detector between its entry and exit lines; without a detector it
// only logs them.
TEST_F(SkinDetectV3, UnregisterIsFramedByItsEntryAndExitLines) {
    ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0);
    LogMasksOn masks;
    // The first pass removes the detector registered above; the second runs with none, and both
    // must return 0 and log the same frame.
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered);
        LogCapture log;
        EXPECT_EQ(android::skinDetectUnregisterV3(), 0);
        std::vector<std::string> own;
        // Keeps only the INFO lines of this one tag and strips them to their messages, so lines
        // from other modules cannot stand before "E" or after "X".
        for (const LogLine& l : log.take())
            if (l.text.rfind("[INFO][ ALGO_FACEINFO ] ", 0) == 0) own.push_back(messageAt(l.text).value_or(""));
        // Must be an ASSERT: front and back of an empty vector are undefined.
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.front(), "E");
        EXPECT_EQ(own.back(), "X");
        // On the first pass this shows that everything the registration allocated was given back,
        // on the second that nothing was allocated or released beyond that.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
    }
}

// One good registration as a reference, then four failures in turn: no memory, an empty model, no
// model file, and a library that refuses to start.
TEST_F(SkinDetectV3, RegistrationFailuresLeaveNoDetector) {
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(android::skinDetectRegisterV3(nullptr), 0);
        EXPECT_TRUE(standintest::logged(log, "skinDetectRegisterV3 finished!"));
        android::skinDetectUnregisterV3();
    }
    {
        // The model buffer is the registration's first native allocation.
        LogCapture log;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::skinDetectRegisterV3(nullptr), -1);
        DIZMemTrace::clearFaults();
        EXPECT_TRUE(standintest::logged(log, "DIZ_MEM_MALLOC failed! fileSize: 9"));
    }
    root.write(root.camera("fb_model/beauty_body.bin"), "");
    EXPECT_EQ(android::skinDetectRegisterV3(nullptr), -1);
    ::remove(root.camera("fb_model/beauty_body.bin").c_str());
    EXPECT_EQ(android::skinDetectRegisterV3(nullptr), -1);
    // The model is restored so that the next failure can come only from the library's init.
    root.write(root.camera("fb_model/beauty_body.bin"), "MODELDATA");
    root.writeControl(kNormal, R"({"fail_init": -3})");
    EXPECT_NE(android::skinDetectRegisterV3(nullptr), 0);  // the adapter's status
    // The face object is valid, so -1 means no detector stayed after the failed init.
    EXPECT_EQ(android::skinDetectProcessV3(object.get()), -1);
    // Checked once after all the failures, so a leak in any one of them would raise the count.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
    root.removeControl(kNormal);
    // With the control gone, registration succeeds, which it could not do if a failed attempt had
    // left its detector behind. TearDown removes this one.
    EXPECT_EQ(android::skinDetectRegisterV3(nullptr), 0);
}

}  // namespace
