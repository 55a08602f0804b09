// Skin and body detection on both adapters, against the stand-in body-detection libraries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "DIZHostUtils.h"
#include "DirFiles.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "StdioFault.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "dizandroid/PropertyTable.h"
#include "face_fixture.h"
#include "frame_info.h"
#include "faceinfo/v0/ffd/FaceHandles.h"
#include "faceinfo/v0/skindetect/SkinDetect.h"
#include "faceinfo/v0/skindetect/SkinDetectFlow.h"

using namespace facetest;

namespace {

constexpr const char* kV1 = "libtz-ai-beauty-body-detection";
constexpr const char* kV2 = "libTZAlgoCamAIBeautyBodyDetection";
constexpr const char* kIn = "libtz-ai-beauty-body-detection-in";

// Fixture that gives a test a fresh device root with both models, cleared properties, and a face
// object wired to one frame. The detector behind skinDetectRegister lives outside the fixture and
// a second registration is refused with -1, so a test that registers again must unregister first,
// and TearDown does so for a test that stopped early at an ASSERT.
class SkinDetect : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // The contents matter to later checks: "MODELDATA" is 9 bytes and starts with M, seen in
        // the journal as "size 9 first 0x4d", while "INDIAN" is 6 bytes. The two sizes tell which
        // model was loaded.
        root.write(root.camera("fb_model/beauty_body.bin"), "MODELDATA");
        root.write(root.camera("fb_model/beauty_body_indian.dla"), "INDIAN");
        root.fbDefault(0, 0, 0, 0);
        // Set after face was constructed with &param; the object keeps the pointer, as the error
        // line with param's address shows in the first test.
        param.debugLevel = 4;
    }
    void TearDown() override {
        android::skinDetectUnregister();
        // Some tests leave property reading on, for example the mask dump ones, so it is switched
        // off here for the next test.
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
    }
    // A 320 x 240 frame: a face marker and a body region.
    void frameWithFace(int32_t format) {
        // The marker fills the top left quarter and the body region runs from (160, 120) to the
        // bottom right corner, which leaves the other two quarters as background for the mask
        // checks.
        frame.face(0, 0, 160, 120);
        frame.fill(160, 120, 320, 240, kBody);
        // info refers to the orientation member and face refers to info, so a test can change
        // info.pixel_format between calls without building the frame again.
        info = frameInfo(frame, &orientation, format);
        face.mImageData = &info;
    }
    FaceRoot root;
    FaceInfoParam_t param{};
    Frame frame{320, 240};
    int32_t orientation = 90;
    img_info info{};
    // Members are initialised in the order they are declared, so param must stay above face, which
    // takes its address.
    TzFaceInfo face{&param};
};

// Walks one detector through its whole life: registration, a good frame, a refused second
// registration, a face object without a frame, unregistration, and a call after that.
TEST_F(SkinDetect, NewerLibraryChoosesTheSecondImplementation) {
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
    EXPECT_EQ(gSkinDetectVersion, 2);
    std::vector<LogLine> logged = log.take();
    EXPECT_EQ(linesAt(logged, "INFO", "DIZ SkinDetect V2"), 1u);
    EXPECT_EQ(linesAt(logged, "INFO", "DIZ SkinDetect V1"), 0u);
    // The line holds the address of the model buffer, which differs from run to run, so only the
    // text before and after it is compared.
    EXPECT_EQ(countMessages(logged, "INFO", [](const std::string& m) {
                  return framedBy(m, "modelData: ",
                                  ", model_size: 9, modelPath: /odm/etc/camera/fb_model/beauty_body.bin, libDir: (null), "
                                  "cache_path: /data/data/com.tavro.camera/fb_cache/body_detect");
              }),
              1u);
    EXPECT_EQ(linesAt(logged, "INFO", "skinDetectRegister finished!"), 1u);
    const auto lines = journal(kV2);
    EXPECT_EQ(countContaining(lines, "algoInitHandle: model /odm/etc/camera/fb_model/beauty_body.bin size 9 "
                                     "first 0x4d libDir null cache /data/data/com.tavro.camera/fb_cache/"
                                     "body_detect config /odm/etc/camera/BodySeg.json versionId 12"),
              1);
    frameWithFace(VERID_PIX_FMT_NV12);
    ASSERT_EQ(android::skinDetectProcess(&face), 0);
    // The mask is 640 x 480, twice the 320 x 240 frame in both directions, and is indexed as row *
    // 640 + column.
    const uint8_t* mask = face.mSkinMask->Y;
    EXPECT_EQ(mask[0], 1);                   // face marker
    EXPECT_EQ(mask[479 * 640 + 639], 2);     // body
    // Row 10, column 600 of the mask is frame pixel (300, 5), right of the face marker and above
    // the body region, so it must be 0.
    EXPECT_EQ(mask[10 * 640 + 600], 0);      // background
    EXPECT_EQ(countContaining(journal(kV2), "input 320x240 format 6 orientation 90 planes 2"), 1);
    logged = log.take();
    // Stride and scanline come from the Frame object instead of being written as 320 and 240, so
    // the check also holds if the frame pads its rows.
    EXPECT_EQ(linesAt(logged, "INFO",
                      "inputImage width: 320, height: 240, stride: " + std::to_string(frame.stride) +
                          ", scanLine: " + std::to_string(frame.scanline) + ", data[0]: " + pointerText(frame.luma()) +
                          ", data[1]: " + pointerText(frame.chroma()) + ", format: 6, orientation: 90"),
              1u);
    EXPECT_EQ(linesAt(logged, "INFO",
                      "maskImage imageWidth: 640, imageHeight: 480, width: 640, height: 480, stride: 640, scanLine: 480"),
              1u);
    EXPECT_EQ(linesAt(logged, "INFO",
                      "skinMaskData mWidth: 640, mHeight: 480, mStride: 640, mScanline: 480, Y: " +
                          pointerText(face.mSkinMask->Y)),
              1u);
    // A second registration refuses and keeps the first detector.
    EXPECT_EQ(android::skinDetectRegister(nullptr), -1);
    // The logged address follows "0x" and cannot be known here, hence the last argument false,
    // which accepts a line that goes on after the given text.
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gTzSkinDetect is not null, 0x", false), 1u);
    EXPECT_EQ(android::skinDetectProcess(&face), 0);
    // A face object without its frame.
    face.mImageData = nullptr;
    // Drops the lines logged so far, so the next take holds those of the failing call alone.
    log.take();
    EXPECT_EQ(android::skinDetectProcess(&face), -1);
    // The parameter block is present and its address is printed; it is the missing frame that
    // makes the call return -1.
    EXPECT_EQ(linesAt(log.take(), "ERROR", "param is NULL! faceInfoParamPtr: " + pointerText(&param)), 1u);
    face.mImageData = &info;
    EXPECT_EQ(android::skinDetectUnregister(), 0);
    EXPECT_EQ(standin_handle_count(kV2), 0);  // the library's instance released
    // After unregistration the face object is complete again, so this -1 comes from the missing
    // detector, as the next line's text confirms.
    EXPECT_EQ(android::skinDetectProcess(&face), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "gTzSkinDetect is NULL!"), 1u);
}

// Feeds the same frame under four pixel formats to both implementations and reads from their
// journals which format code arrived at the library.
TEST_F(SkinDetect, FormatCodesOfEachImplementation) {
    struct Row {
        int32_t pixelFormat;
        int v1;
        int v2;
    };
    // The two implementations agree on NV12 and NV21 and part on the P010 formats: the first
    // passes them under NV12's code 6, the second has code 9 for them.
    const Row rows[] = {{VERID_PIX_FMT_NV12, 6, 6}, {VERID_PIX_FMT_NV21, 5, 5}, {VERID_PIX_FMT_P010, 6, 9},
                        {VERID_PIX_FMT_P010YCBCR, 6, 9}};
    frameWithFace(VERID_PIX_FMT_NV21);
    // The two implementations can be registered side by side, since each holds its own detector.
    ASSERT_EQ(android::skinDetectRegisterV1(nullptr), 0);
    ASSERT_EQ(android::skinDetectRegisterV2(nullptr), 0);
    for (const Row& r : rows) {
        info.pixel_format = r.pixelFormat;
        // Without clearing, earlier rows would be counted too: the first library gets code 6 in
        // rows one, three and four, so its count would reach 3 by the last row instead of 1.
        standin_journal_clear(kV1);
        standin_journal_clear(kV2);
        android::skinDetectProcessV1(&face);
        android::skinDetectProcessV2(&face);
        // The word "orientation" closes the number, so code 6 cannot match a longer number that
        // begins with 6.
        EXPECT_EQ(countContaining(journal(kV1), "format " + std::to_string(r.v1) + " orientation"), 1) << r.pixelFormat;
        EXPECT_EQ(countContaining(journal(kV2), "format " + std::to_string(r.v2) + " orientation"), 1) << r.pixelFormat;
    }
    android::skinDetectUnregisterV1();
    android::skinDetectUnregisterV2();
}

// Covers the fall back to the first implementation, then the choice of the Indian library and
// model by region and flag.
TEST_F(SkinDetect, OlderLibraryAndTheIndianChoice) {
    // Puts a variant in the place of the newer library's file; with it, registration settles on
    // the first implementation and gSkinDetectVersion becomes 1.
    root.useVariant("body-v2-notable", "libTZAlgoCamAIBeautyBodyDetection.so");
    {
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "DIZ SkinDetect V1"), 1u);
    }
    EXPECT_EQ(gSkinDetectVersion, 1);
    EXPECT_EQ(countContaining(journal(kV1), "beauty_body.bin"), 1);
    // Needed before the next registration, which would otherwise be refused with -1 and never
    // reach the Indian choice.
    android::skinDetectUnregister();
    EXPECT_EQ(standin_handle_count(kV1), 0);
    // A country region with the Indian flag takes the Indian model and library.
    dizandroid::setProperty("persist.sys.tavro.region", "IN");
    // The version id 4 written here must come out in the library's init record as "versionId 4",
    // which shows that the file is read again at this registration.
    root.write(root.camera("fb_default"), R"({"facebeauty_version_id": 4, "use_beautyBodyLib_IN": 1})");
    {
        // The beauty-file parser logs at level 1: its level-2 construction line stays out.
        LogCapture log;
        ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
        for (const LogLine& l : log.take()) EXPECT_EQ(l.text.find("construct BeautyParamsParse"), std::string::npos);
    }
    // The size 6 is the length of "INDIAN", so the right file was read as well as named.
    EXPECT_EQ(countContaining(journal(kIn), "model /odm/etc/camera/fb_model/beauty_body_indian.dla size 6"), 1);
    EXPECT_EQ(countContaining(journal(kIn), "versionId 4"), 1);
}

// The library's log level: 1, or the debug property's value when property reading is on.
TEST_F(SkinDetect, LibraryLogLevelFromTheDebugProperty) {
    // The first row sets the value 4 but leaves property reading off, so the level stays 1. The
    // second turns reading on and gets 4. The third turns it on with nothing set and falls back to
    // 1.
    struct Row {
        bool enabled;
        const char* value;  // null: unset
        const char* call;
    } rows[] = {{false, "4", "setLogStatus(1)"}, {true, "4", "setLogStatus(4)"}, {true, nullptr, "setLogStatus(1)"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        dizandroid::clearProperties();
        if (r.value != nullptr) dizandroid::setProperty("vendor.tavro.skindetect.loglevel", r.value);
        // The flag has to be on while skinDetectRegister runs, because the level is handed over
        // there; it goes off straight after so that nothing later in the loop depends on it.
        g_PropEnableFlag = r.enabled;
        standin_journal_clear(kV2);
        ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
        g_PropEnableFlag = false;
        const auto lines = journal(kV2);
        // One call in total and one with the expected level together rule out a first call with a
        // default that a second call corrects.
        EXPECT_EQ(countContaining(lines, "setLogStatus("), 1);
        EXPECT_EQ(countContaining(lines, r.call), 1);
        android::skinDetectUnregister();
    }
}

// The records handed to the library in the scene dump: erased after a call that succeeds, kept
// under the failure's suffix otherwise.
TEST_F(SkinDetect, SceneDumpOfTheLibraryRecords) {
    const char* folder = "/data/vendor/camera_dump/skinscene";
    // mkdir makes one level at a time, so the parents are created from the top down.
    for (const char* d : {"/data", "/data/vendor", "/data/vendor/camera_dump"}) dizfs::mkdir(d, 0771);
    // Property reading is on only while SceneDump is constructed. The object still writes files
    // after the flag goes off, so it takes its switch at construction, and setting the property
    // later would be too late.
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.scenedump.enable", "1");
    SceneDump dump(folder);
    g_PropEnableFlag = false;
    auto files = [&] { return sceneDumpFiles(folder); };
    using Files = DumpFiles;
    faceinfo::SkinModel model{};
    // Writes two files, one for the init record and one for the configuration it refers to, each
    // as large as its struct. Until they are settled they carry no suffix.
    faceinfo::dumpInitRecords(dump, model);
    EXPECT_EQ(files(), (Files{{"__[SkinDetect__algoInitHandle__param]", sizeof(model.init)},
                              {"__[SkinDetect__algoInitHandle__param_config]", sizeof(model.config)}}));
    // Status 0 means the library call succeeded, so the records are removed and the suffix goes
    // unused.
    faceinfo::settleSceneDump(dump, 0, "initFailed");
    EXPECT_TRUE(files().empty());
    faceinfo::dumpInitRecords(dump, model);
    // A status other than 0 keeps the files and appends "__[initFailed]" to their names. The same
    // two records had to be written again, since the success above erased them.
    faceinfo::settleSceneDump(dump, -3, "initFailed");
    EXPECT_EQ(files(), (Files{{"__[SkinDetect__algoInitHandle__param]__[initFailed]", sizeof(model.init)},
                              {"__[SkinDetect__algoInitHandle__param_config]__[initFailed]", sizeof(model.config)}}));

    // A process that fails: its four records stay under "processFailed"; the plane bytes are the
    // luma and chroma of a contiguous frame, at most the size given.
    struct Failing {
        int processImage(::InputImage*, ::Image*, void*, void*, void*, int) { return -5; }
    };
    Frame f(96, 64);
    ::Image in{};
    in.imageWidth = f.width;
    in.imageHeight = f.height;
    in.planes[0].stride = f.stride;
    in.planes[0].scanline = f.scanline;
    in.planes[0].data = f.luma();
    in.planes[1].data = f.chroma();
    ::Image out{};
    Failing failing;
    // For the 96 x 64 frame this is 96 * 64 * 3 / 2 = 9216 bytes, luma and half as much chroma.
    const size_t planeBytes = static_cast<size_t>(f.width) * f.height * 3 / 2;
    // The library's -5 must come back unchanged after the dump has been settled.
    EXPECT_EQ(faceinfo::processImageV2WithDump(&failing, dump, &in, &out, planeBytes), -5);
    const Files kept = files();
    EXPECT_EQ(kept.size(), 6u);  // with the two kept records of the registration
    // Matches name and size as a pair and asks for exactly one, so a file with the right name but
    // a wrong length fails.
    const auto has = [&](const std::string& name, size_t size) {
        return std::count(kept.begin(), kept.end(), std::make_pair(name, size)) == 1;
    };
    EXPECT_TRUE(has("__[SkinDetect__processImage__pInputImage]__[processFailed]", sizeof(::InputImage)));
    EXPECT_TRUE(has("__[SkinDetect__processImage__pInputImage_image]__[processFailed]", sizeof(::Image)));
    // A single file under planes0 takes luma and chroma together; there is no separate file for
    // plane 1 among the four.
    EXPECT_TRUE(has("__[SkinDetect__processImage__pInputImage_image_planes0_data]__[processFailed]", planeBytes));
    EXPECT_TRUE(has("__[SkinDetect__processImage__pOutImage]__[processFailed]", sizeof(::Image)));
}

// The init record: model, configuration path and version id; every other byte 0, also over stale bytes.
TEST_F(SkinDetect, InitRecordIsZeroedAroundItsFields) {
    faceinfo::SkinModel model;
    // Stale bytes of 0xA5 make a field that prepareSkinModel forgets visible; on fresh zeroed
    // memory such a gap would pass unnoticed.
    std::memset(&model.init, 0xA5, sizeof model.init);
    ASSERT_EQ(faceinfo::prepareSkinModel(&model), 0);
    // The record points into the same SkinModel object, so a copied or moved model would still
    // refer to the old one's configuration.
    EXPECT_EQ(model.init.config, &model.config);
    EXPECT_EQ(model.init.reserved8, 0u);
    EXPECT_STREQ(model.init.configPath, "/odm/etc/camera/BodySeg.json");
    EXPECT_EQ(model.init.versionId, 12);
    EXPECT_TRUE(std::all_of(std::begin(model.init.reserved28), std::end(model.init.reserved28),
                            [](uint8_t b) { return b == 0; }));
    // prepareSkinModel was called directly, with no detector to take over the model, so the test
    // has to release it.
    faceinfo::releaseSkinModel(&model);
}

// Goes through the ways a registration can fail (library init, missing, empty or unreadable model,
// no memory) and checks after them that no detector or buffer stays behind.
TEST_F(SkinDetect, FailedRegistrationsHoldNothing) {
    // Library init fails: the status comes back and no half-made detector stays.
    root.writeControl(kV2, R"({"fail_init": -9})");
    EXPECT_NE(android::skinDetectRegister(nullptr), 0);
    frameWithFace(VERID_PIX_FMT_NV21);
    // The frame is valid, so -1 here means that the failed registration left no detector.
    EXPECT_EQ(android::skinDetectProcess(&face), -1);
    root.removeControl(kV2);
    // Registration works again at once. Had the failed attempt left its detector in place, this
    // call would be refused with -1.
    EXPECT_EQ(android::skinDetectRegister(nullptr), 0);
    android::skinDetectUnregister();
    // Model missing or empty fails; a one-byte model is a model.
    struct ModelRow {
        const char* content;  // nullptr: no file
        int status;
        const char* level;
        const char* line;
    };
    LogMasksOn masks;
    LogCapture log;
    // The rows mark the lower edge of a valid model: no file fails at fopen, a file of 0 bytes
    // fails as a read error, and 1 byte is enough.
    for (const ModelRow& r :
         {ModelRow{nullptr, -1, "ERROR", "fopen '/odm/etc/camera/fb_model/beauty_body.bin' failed!!!"},
          ModelRow{"", -1, "ERROR", "read file failed! modelPath: /odm/etc/camera/fb_model/beauty_body.bin, fileSize: 0"},
          ModelRow{"M", 0, "INFO", "modelPath: /odm/etc/camera/fb_model/beauty_body.bin, fileSize: 1"}}) {
        SCOPED_TRACE(r.line);
        if (r.content == nullptr)
            ::remove(root.camera("fb_model/beauty_body.bin").c_str());
        else
            root.write(root.camera("fb_model/beauty_body.bin"), r.content);
        // The journal is not cleared between rows, so its length is noted and only entries added
        // by this row are searched below.
        const size_t inits = journal(kV2).size();
        EXPECT_EQ(android::skinDetectRegister(nullptr), r.status);
        EXPECT_EQ(linesAt(log.take(), r.level, r.line), 1u);
        const std::vector<std::string> all = journal(kV2);
        EXPECT_EQ(countContaining(std::vector<std::string>(all.begin() + static_cast<long>(inits), all.end()),
                                  "algoInitHandle: model /odm/etc/camera/fb_model/beauty_body.bin size 1 first 0x4d"),
                  r.status == 0 ? 1 : 0);
        // Called for the failing rows too, where there is nothing to remove; the object count must
        // be 0 either way.
        android::skinDetectUnregister();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, 0u);
    }
    // No buffer for the model.
    root.write(root.camera("fb_model/beauty_body.bin"), "MODELDATA");
    // The fault is limited to native allocations, which include the model's buffer, so the failure
    // shows up as the malloc line with the 9 bytes of "MODELDATA".
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::skinDetectRegister(nullptr), -1);
    // Faults are lifted before the checks so that nothing after the registration runs short of
    // memory.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "malloc failed! fileSize: 9"), 1u);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, 0u);
    // A model that cannot be read: no detector from part of it, and its buffer goes back.
    const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    stdiofault::failNth(stdiofault::Call::Read, 1);
    EXPECT_EQ(android::skinDetectRegister(nullptr), -1);
    // The fault is no longer armed, so it was used up. This proves that the registration did reach
    // the read and did not fail earlier for another reason.
    EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read));
    stdiofault::clear();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "fread failed! length: 0"), 1u);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, 0u);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, blocks) << DIZMemTrace::report();
}

// The serial skin handle ends before the detector without a face object, a face result or a face,
// each with its line.
TEST_F(SkinDetect, HandleStopsWithoutFaceObjectResultOrFace) {
    FaceHandleInfo_t handleInfo{};
    handleInfo.debugLevel = 4;
    SkinDetectHandle handle(&handleInfo);
    ASSERT_NE(face.mFfdResultWithFaceNum, nullptr);
    // Kept aside because the rows overwrite the member, one of them with null.
    FfdResultWithFaceNum* result = face.mFfdResultWithFaceNum;
    // A missing object or result is an error with status -1, while a result that holds no face is
    // an ordinary end with status 0.
    struct Row {
        TzFaceInfo* f;
        FfdResultWithFaceNum* result;
        const char* line;
        int status;
    } rows[] = {{nullptr, result, "faceInfo is NULL!", -1},
                {&face, nullptr, "mFfdResultWithFaceNum is NULL!", -1},
                {&face, result, "faceNum is 0, return", 0}};
    // The parallel form stops on the first two alike (it does not look at the face count).
    for (const bool parallel : {false, true}) {
        for (const Row& r : rows) {
            // Status 0 marks the face count row, which has no counterpart in detect_parallel.
            if (parallel && r.status == 0) continue;
            face.mFfdResultWithFaceNum = r.result;
            LogCapture log;
            EXPECT_EQ(parallel ? handle.detect_parallel(r.f) : handle.detect(r.f), r.status) << r.line;
            // The message starts with the method's name in brackets and ends with the row's text.
            // What stands between is left unchecked, so it may change without breaking this test.
            const std::string head = parallel ? "[detect_parallel][" : "[detect][";
            const std::string end = std::string("]: ") + r.line;
            // Counts lines with both the right start and the right end. The size comparison comes
            // before the subtraction, because for a line shorter than the ending the unsigned
            // difference would wrap to a huge offset.
            int found = 0;
            for (const LogLine& l : log.take())
                found += l.text.rfind(head, 0) == 0 && l.text.size() > end.size() &&
                         l.text.compare(l.text.size() - end.size(), end.size(), end) == 0;
            EXPECT_EQ(found, 1) << head << r.line;
        }
    }
    // Gives the face object its own result back, so that it is destroyed with the pointer its
    // constructor set.
    face.mFfdResultWithFaceNum = result;
}

// First a library failure, whose status must come through while the mask geometry is still
// updated, then a good call with the mask dump switched on.
TEST_F(SkinDetect, ProcessFailureAndMaskDump) {
    ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
    frameWithFace(VERID_PIX_FMT_NV21);
    root.writeControl(kV2, R"({"fail_process": -4})");
    // A value the library would not give, planted so that the 640 found afterwards must have been
    // written by this call.
    face.mSkinMask->stride = 1;
    EXPECT_EQ(android::skinDetectProcess(&face), -4);
    EXPECT_EQ(face.mSkinMask->stride, 640);  // the geometry is copied back all the same
    root.removeControl(kV2);
    // The dump carries the mask times 40; the mask itself keeps the library's values.
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.skindetect.dump", "1");
    FaceInfoDebug_t debug{};
    // With a dumpFlag of 2 the file is named after simulationName, which makes its path
    // predictable: SIMU_640x480_640x480.gray.
    debug.dumpFlag = 2;
    std::snprintf(debug.simulationName, sizeof(debug.simulationName), "SIMU");
    face.mFaceInfoDebugPtr = &debug;
    // The folder is made under the test's root before the call that writes the dump into it.
    StandinRoot::mkdirs(root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump");
    ASSERT_EQ(android::skinDetectProcess(&face), 0);
    // The library's value for a face is still 1 in the mask, although the dump below holds 40 for
    // the same pixel, so the scaling must not be done on the mask in place, or must be undone.
    EXPECT_EQ(face.mSkinMask->Y[0], 1);
    std::ifstream dump(root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump/SIMU_640x480_640x480.gray",
                       std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 640u * 480);
    // Face pixel 1 * 40 = 40 in the first byte and body pixel 2 * 40 = 80 in the last.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 40);
    EXPECT_EQ(static_cast<uint8_t>(bytes[640 * 480 - 1]), 80);
}

// The first implementation dumps the scaled mask through its adapter, as output 0 of "SkinDetect";
// the mask keeps the library's values.
TEST_F(SkinDetect, FirstImplementationDumpsTheMaskThroughItsAdapter) {
    const std::string folder = root.root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump";
    StandinRoot::mkdirs(folder);
    ASSERT_EQ(android::skinDetectRegisterV1(nullptr), 0);
    frameWithFace(VERID_PIX_FMT_NV21);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.skindetect.dump", "1");
    ASSERT_EQ(android::skinDetectProcessV1(&face), 0);
    EXPECT_EQ(face.mSkinMask->Y[0], 1);
    android::skinDetectUnregisterV1();
    // No simulation name is set here, so the name is built from digit groups of 8, 6 and 3 that
    // change from run to run. The pattern fixes their lengths and spells out the rest, including
    // the output index 0.
    const std::regex name("IMG[0-9]{8}_[0-9]{6}_[0-9]{3}_SkinDetect_640x480_640x480_0_out\\.gray");
    const std::vector<std::string> files = testutil::dirFiles(folder);
    // The count is asserted before files[0] is read, and it also shows that one process call
    // writes one dump.
    ASSERT_EQ(files.size(), 1u) << testing::PrintToString(files);
    EXPECT_TRUE(std::regex_match(files[0], name)) << files[0];
    std::ifstream dump(folder + "/" + files[0], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 640u * 480);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 40);
    EXPECT_EQ(static_cast<uint8_t>(bytes[640 * 480 - 1]), 80);
}

// Three cases of the cache copy made during registration: no cache on the device yet, a cache
// already there, and a place where none can be made.
TEST_F(SkinDetect, ModelCacheIsCopiedOnceThroughTheDeviceRoot) {
    LogMasksOn masks;
    StandinRoot::mkdirs(root.camera("fb_cache/body_detect"));
    root.write(root.camera("fb_cache/body_detect/a.bin"), "shipped");
    // The names under /proc/self/fd are the process's open descriptors. Comparing the list before
    // and after shows a file or folder left open.
    const std::vector<std::string> open = testutil::dirFiles("/proc/self/fd");
    {
        LogCapture log;
        ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", "copy fb_cache"), 1u);
        EXPECT_EQ(linesAt(all, "ERROR", "copy fb_cache", false), 0u) << "a whole copy is no error";
    }
    // Unregistering first takes the detector's own descriptors, if it has any, out of the
    // comparison.
    android::skinDetectUnregister();
    EXPECT_EQ(testutil::dirFiles("/proc/self/fd"), open) << "the copy closes its files and folders";
    const std::string copy = root.root() + "/data/data/com.tavro.camera/fb_cache/body_detect/a.bin";
    std::ifstream in(copy);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "shipped");
    // An existing cache is never overwritten.
    root.write(copy, "device");
    root.write(root.camera("fb_cache/body_detect/a.bin"), "newer");
    LogCapture log;
    ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
    // With a cache in place the copy is not even started, so its line is absent.
    EXPECT_EQ(linesAt(log.take(), "INFO", "copy fb_cache"), 0u);
    std::ifstream again(copy);
    again >> text;
    EXPECT_EQ(text, "device");
    android::skinDetectUnregister();
    // A cache folder that cannot be made: registration goes on, and what the copy opened is closed.
    std::filesystem::remove_all(root.root() + "/data/data/com.tavro.camera");
    // A plain file now has the name of the parent folder, so no directory can be created beneath
    // it, whatever the permissions of the user running the test.
    root.write(root.root() + "/data/data/com.tavro.camera", "not a folder");
    const std::vector<std::string> before = testutil::dirFiles("/proc/self/fd");
    ASSERT_EQ(android::skinDetectRegister(nullptr), 0);
    // The copy was attempted, as its line shows, and its failure did not change the registration's
    // status 0.
    EXPECT_EQ(linesAt(log.take(), "INFO", "copy fb_cache"), 1u);
    android::skinDetectUnregister();
    EXPECT_EQ(testutil::dirFiles("/proc/self/fd"), before);
}

}  // namespace
