// Face restore, first generation: register over the configuration file and debug properties,
// the capture call restoring up to ten faces in place, the simulation, the debug outputs and the
// release of the library object, its records and the locked frame on every path.
#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArcImageTest.h"
#include "DIZCropUtils.h"
#include "DIZJsonParser.h"
#include "ImageRecordCheck.h"
#include "LogMasks.h"
#include "OwnProcess.h"
#include "StandinJournal.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerestore/VimoFaceRestoreInterface.h"
#include "facerestore/v1/FaceRestoreV1Config.h"
#include "FaceRestoreV1Records.h"

namespace {

using android::AlgoProcessData;
namespace fr1 = android::facerestorev1;

// The name without suffix finds the library's journal, control file and handle count; the one with
// .so names the file placed in a device root.
constexpr const char* kFrLib = "libTZAlgoCamFaceRestore";
constexpr const char* kFrFile = "libTZAlgoCamFaceRestore.so";
constexpr uint32_t kW = 128;
constexpr uint32_t kH = 96;

// Values picked to differ from the defaults the tests expect for absent keys (10, 220, 20, 220,
// 102 for blur), so a result shows where it came from. The last alphaFusion weight, 0.25, stands
// apart from the four 0.5 entries and from the default 0.6. The normal ISO set is 11 to 14 and the
// WithFB set 21 to 24, so one number tells which set was sent.
constexpr const char* kFullConfig = R"({"slightBlurThreshold": 5, "severeBlurThreshold": 20,
  "slightMotionBlurThreshold": 7, "severeMotionBlurThreshold": 8, "minMotionThreshold": 9,
  "alphaFusionISOThreshold": [100, 200, 300, 400], "alphaFusion": [0.5, 0.5, 0.5, 0.5, 0.25],
  "lowISOThreshold": 11, "midISOThreshold": 12, "highISOThreshold": 13, "topISOThreshold": 14,
  "lowISOThresholdWithFB": 21, "midISOThresholdWithFB": 22, "highISOThresholdWithFB": 23,
  "topISOThresholdWithFB": 24})";

// Vertical stripes two pixels wide, the same on every row: columns 0 and 1 give 90, 2 and 3 give
// 150, 4 is 90 again. Being a pure function of x, the pattern also serves as the expected value of
// an untouched pixel.
uint8_t stripes(uint32_t x, uint32_t) { return (x / 2) % 2 == 0 ? 90 : 150; }

// Mean absolute horizontal second difference of the luma inside the box.
double detail(void* frame, uint32_t l, uint32_t t, uint32_t r, uint32_t b) {
    // On untouched stripes a pixel has one equal and one different neighbour, so its term is 60,
    // as in |2 * 90 - 90 - 150|, and the mean is 60. Sharpening raises the figure and smoothing
    // lowers it.
    double sum = 0;
    int n = 0;
    // The first and last columns of the box are left out, since the difference needs both
    // neighbours: a box from 8 to 40 samples x = 9 to 38.
    for (uint32_t y = t; y < b; ++y)
        for (uint32_t x = l + 1; x + 1 < r; ++x, ++n)
            sum += std::abs(2 * arcimagetest::luma(frame, x, y) - arcimagetest::luma(frame, x - 1, y) -
                            arcimagetest::luma(frame, x + 1, y));
    // A box narrower than three columns or without rows has no sample and gives 0 instead of a
    // division by zero.
    return n > 0 ? sum / n : 0;
}

// Fixture for the first-generation entry points. The device root is shared by the suite while the
// request and the files are set up per test, so SetUp rewrites what another test may have changed.
// Tests register, fill the request with capture(), process, then read the library's records
// through lastInit() and lastInput().
class FaceRestoreV1 : public arcimagetest::StepTest {
protected:
    // With this padding a 128x96 frame has stride 256 and scanline 112, figures that the box and
    // dump tests below state outright.
    quorvel_test::PaddedHostFrames padded_;  // rows and luma planes padded
    FaceRestoreV1() : StepTest(kFrLib) {}
    // One device root for the suite: the host's file layer takes its root once, at first use.
    static StandinRoot& shared() {
        // Made on first use and never deleted, so the folder path handed to the file layer stays
        // valid for later tests in the process.
        static StandinRoot* r = [] {
            auto* made = new StandinRoot();
            made->useVariant("fr-first-generation", kFrFile);
            return made;
        }();
        return *r;
    }
    void SetUp() override {
        StepTest::SetUp();
        dizfs::setDeviceRoot(shared().root());
        setenv("QUORVEL_DEVICE_ROOT", shared().root().c_str(), 1);
        standin_rt_reset(shared().root().c_str());
        ::remove(path("/odm/etc/camera/config/fbparam.txt").c_str());
        // Rewritten for each test because several tests replace or delete this file in the shared
        // root.
        writeDeviceFile("/odm/etc/camera/FaceRestoreConfig.json", kFullConfig);
    }
    static std::string path(const std::string& device) { return shared().root() + device; }
    void unregisterAll() override {
        // Expects 0 even where a test has already unregistered, because unregistering without an
        // object counts as success.
        EXPECT_EQ(fr1::faceRestoreUnregisterV1(request.get()), 0);
        // Properties are put back to the empty string, which the tests treat as unset, so a switch
        // turned on by one test does not reach the next.
        for (const char* p :
             {"persist.camera.facerestore.emptynode", "persist.camera.facerestore.setblurthbyprop",
              "persist.camera.facerestore.slightblurth", "persist.camera.facerestore.debug",
              "persist.camera.facerestore.drawfacerect", "persist.camera.facerestore.drawprocinfo",
              "persist.camera.facerestore.dumpprocinfo"})
            property_set(p, "");
        DIZJsonParser::clearJsonValues();
        DIZMemTrace::clearFaults();
    }
    void writeDeviceFile(const std::string& device, const std::string& text) const {
        const std::string full = path(device);
        // The folder part, up to the last slash, must exist first, as ofstream does not create
        // folders. Opening the stream truncates, so an earlier and longer file leaves no tail
        // behind.
        StandinRoot::mkdirs(full.substr(0, full.rfind('/')));
        std::ofstream(full) << text;
    }
    std::string readDeviceFile(const std::string& device) const {
        // A file that cannot be opened yields an empty string, so the size and content checks of
        // the callers also fail when the file is missing.
        std::ifstream in(path(device));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A capture of one NV21 frame at ISO 800 with these faces (left, top, right, bottom).
    void capture(const std::vector<std::array<int32_t, 4>>& faces, int32_t count = -1) {
        request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, stripes);
        camera_metadata_t* plain = allocate_camera_metadata(2, 16);
        const int32_t iso = 800;
        add_camera_metadata_entry(plain, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        request->frameNum = 1;
        // The plain buffer is freed here, so from now on the request depends on what copyMetadata
        // returned and not on this one.
        free_camera_metadata(plain);
        auto* block = static_cast<SnapFaceInfo*>(::operator new(sizeof(SnapFaceInfo)));
        // Zeroed so that fields and rectangles not set below read as 0 and not as leftover heap
        // contents.
        std::memset(block, 0, sizeof(SnapFaceInfo));
        // The raw block is entered in DIZMemTrace as native memory with its size, since plain
        // operator new leaves no such entry.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo), __FILE__, __LINE__));
        SnapFaceFfdData& d = block->snapFaceFFdData;
        d.faceNum = count >= 0 ? count : static_cast<int32_t>(faces.size());
        // At most ten rectangles are written, whatever the length of the list.
        for (size_t i = 0; i < faces.size() && i < 10; ++i) {
            d.rect[i] = {faces[i][0], faces[i][1], faces[i][2], faces[i][3]};
            // Yaw grows by 1.5 per face, which ties a recorded value to its index: face 2 must
            // arrive with 3.0.
            d.yaw[i] = 1.5f * static_cast<float>(i);
        }
        request->pSnapFaceInfo = block;
    }
    void* frame() { return request->dizInputBuff[0].imageBuffer; }
    // Both readers return the latest record in the library's journal, so after repeated calls a
    // test sees the last one.
    static fr1::FaceRestoreInitParam_t lastInit() {
        return arcimagetest::lastRecord<fr1::FaceRestoreInitParam_t>(kFrLib, "FrV1Init");
    }
    static fr1::FaceRestoreInputParam_t lastInput() {
        return arcimagetest::lastRecord<fr1::FaceRestoreInputParam_t>(kFrLib, "FrV1Input");
    }
};

TEST_F(FaceRestoreV1, GlueChoosesThisVersionForAVersionTwoLibrary) {
    {
        LogMasksOn masks;
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRestoreRegister(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "getVersion  charVersion : 2.1.0"), 1u);
        EXPECT_EQ(log.at("INFO", "FaceRestore V1"), 1u);
        EXPECT_EQ(log.at("INFO", "FaceRestore V2"), 0u);
    }
    EXPECT_EQ(arcimagetest::calls(kFrLib, "algoInitHandle"), 1u);
    EXPECT_EQ(lastInit().word0, 1);
    android::AlgoInfoData info;
    // The JSON figures must be set before the register below, which reads them: 250 becomes the
    // time estimate and 700 the memory size reported by get-info.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore", {250, 700});
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    EXPECT_EQ(android::faceRestoreGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 250);
    EXPECT_EQ(info.runTimeMemSize, 700);
    standintest::KeptLog log;
    // Preprocessing is a success that does no work in this generation; the log line is the sign
    // that the call arrived here.
    EXPECT_EQ(android::faceRestorePreProcess(request.get()), 0);
    EXPECT_TRUE(log.has("FaceRestoreV1 not support preprocess!"));
}

// The blur reader's status: -1 without a path or a readable file, which leave the values alone.
TEST_F(FaceRestoreV1, BlurThresholdReaderSaysWhetherItReadTheFile) {
    struct Row {
        const char* name;
        const char* path;
        const char* config;  // null: no file
        int status;
        // The expected values of the two -1 rows are the starting values, 1 in each field, which
        // shows that a failed read writes nothing. The "missing keys" row takes 3 from the file
        // and defaults for the other four.
        int32_t blur[5];
    };
    const Row rows[] = {
        {"full", "/odm/etc/camera/FaceRestoreConfig.json", kFullConfig, 0, {5, 20, 7, 8, 9}},
        {"missing keys", "/odm/etc/camera/FaceRestoreConfig.json", R"({"severeBlurThreshold": 3})", 0,
         {10, 3, 20, 220, 102}},
        {"no file", "/odm/etc/camera/FaceRestoreConfig.json", nullptr, -1, {1, 1, 1, 1, 1}},
        {"no path", nullptr, kFullConfig, -1, {1, 1, 1, 1, 1}},
    };
    LogMasksOn masks;
    for (const Row& r : rows) {
        if (r.config != nullptr)
            writeDeviceFile("/odm/etc/camera/FaceRestoreConfig.json", r.config);
        else
            ::remove(path("/odm/etc/camera/FaceRestoreConfig.json").c_str());
        standintest::KeptLog log;
        fr1::sFaceBlurDefThreshold t{1, 1, 1, 1, 1};
        EXPECT_EQ(fr1::getBlurDefThresholdConfig(r.path, t), r.status) << r.name;
        const int32_t blur[5] = {t.slightBlurThreshold, t.severeBlurThreshold, t.slightMotionBlurThreshold,
                                 t.severeMotionBlurThreshold, t.minMotionThreshold};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(blur[i], r.blur[i]) << r.name << " " << i;
        // The count follows the file and not the status: "no path" also returns -1, but without a
        // path there is no open to fail and this line must not appear.
        EXPECT_EQ(log.at("ERROR", "json file :/odm/etc/camera/FaceRestoreConfig.json open parse failed!!!"),
                  r.config == nullptr ? 1u : 0u)
            << r.name;
    }
}

TEST_F(FaceRestoreV1, InitRecordTakesThresholdsFromTheFileThePropertiesOrDefaults) {
    struct Row {
        const char* name;
        const char* config;  // null: no file
        bool byProperty;
        int32_t blur[5];
        int32_t iso[4];
        float alpha4;
        std::vector<const char*> errors;  // of the alpha-fusion arrays
        std::vector<const char*> props;   // the five threshold properties in order, "" unset
        // The file is read three times during a register, so a broken or absent file logs three
        // failures. With thresholds taken from properties the blur read is skipped and two remain.
        size_t parseFailures = 0;         // of the file: blur thresholds, alpha fusion, ISO thresholds
    };
    // The order matches blur[5] and Row::props, which are paired with it by index.
    const char* const thresholds[5] = {"persist.camera.facerestore.slightblurth", "persist.camera.facerestore.severeblurth",
                                       "persist.camera.facerestore.slightmotionblurth",
                                       "persist.camera.facerestore.severemotionblurth",
                                       "persist.camera.facerestore.minmotionth"};
    // A short array overrides just the entries it has: [1, 2, 3] gives {1, 2, 3, 19000}, the last
    // being the default. When the ISO array is absent a single error is expected, with none for
    // the weights. A file that cannot be parsed leaves the blur thresholds at 0, whereas missing
    // keys in a good file give the defaults.
    const Row rows[] = {
        {"full", kFullConfig, false, {5, 20, 7, 8, 9}, {100, 200, 300, 400}, 0.25f, {}},
        {"short arrays", R"({"alphaFusionISOThreshold": [1, 2, 3], "alphaFusion": [0.5, 0.5, 0.5]})", false,
         {10, 220, 20, 220, 102}, {1, 2, 3, 19000}, 0.6f,
         {"Json iso array size is 3, not equal to corresponding struct member size(4)!",
          "Json alpha array size is 3, not equal to corresponding struct member size(5)!"}},
        {"no weights", R"({"alphaFusionISOThreshold": [1, 2, 3, 4]})", false, {10, 220, 20, 220, 102},
         {1, 2, 3, 4}, 0.6f, {"alphaFusionArray is nullptr"}},
        {"missing keys", "{}", false, {10, 220, 20, 220, 102}, {400, 6400, 12800, 19000}, 0.6f,
         {"alphaFusionISOArray is nullptr"}},
        {"broken", "{\"slightBlurThreshold\": ", false, {0, 0, 0, 0, 0}, {400, 6400, 12800, 19000}, 0.6f, {}, {}, 3},
        {"no file", nullptr, false, {0, 0, 0, 0, 0}, {400, 6400, 12800, 19000}, 0.6f, {}, {}, 3},
        {"no file, thresholds by property", nullptr, true, {10, 220, 20, 220, 102}, {400, 6400, 12800, 19000}, 0.6f,
         {}, {}, 2},
        {"properties", kFullConfig, true, {33, 220, 20, 220, 102}, {100, 200, 300, 400}, 0.25f, {}, {"33", "", "", "", ""}},
        {"every property", kFullConfig, true, {31, 32, 34, 35, 36}, {100, 200, 300, 400}, 0.25f, {},
         {"31", "32", "34", "35", "36"}},
        {"every property but the first", kFullConfig, true, {10, 32, 34, 35, 36}, {100, 200, 300, 400}, 0.25f, {},
         {"", "32", "34", "35", "36"}},
    };
    LogMasksOn masks;
    for (const Row& r : rows) {
        standintest::KeptLog log;
        if (r.config != nullptr)
            writeDeviceFile("/odm/etc/camera/FaceRestoreConfig.json", r.config);
        else
            ::remove(path("/odm/etc/camera/FaceRestoreConfig.json").c_str());
        // The threshold properties count only when both the host flag and setblurthbyprop are on.
        // The file's blur values are then ignored, yet its ISO and alpha arrays still apply, as
        // the "properties" row shows with 33 beside {100, 200, 300, 400}.
        g_PropEnableFlag = r.byProperty;
        property_set("persist.camera.facerestore.setblurthbyprop", r.byProperty ? "1" : "");
        for (size_t i = 0; i < r.props.size(); ++i) property_set(thresholds[i], r.props[i]);
        // Registers again while the object of the previous row is still held; the handle count
        // after the loop proves that the older one was released.
        ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0) << r.name;
        const fr1::FaceRestoreInitParam_t init = lastInit();
        const int32_t blur[5] = {init.blurThreshold.slightBlurThreshold, init.blurThreshold.severeBlurThreshold,
                                 init.blurThreshold.slightMotionBlurThreshold,
                                 init.blurThreshold.severeMotionBlurThreshold, init.blurThreshold.minMotionThreshold};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(blur[i], r.blur[i]) << r.name << " blur " << i;
        char taken[256];
        std::snprintf(taken, sizeof(taken),
                      "slightBlurThreshold: %d, severeBlurThreshold: %d, slightMotionBlurThreshold: %d, "
                      "severeMotionBlurThreshold: %d, minMotionThreshold: %d",
                      r.blur[0], r.blur[1], r.blur[2], r.blur[3], r.blur[4]);
        EXPECT_EQ(log.at("INFO", taken), 1u) << r.name;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(init.alphaFusionISOThreshold[i], r.iso[i]) << r.name << " iso " << i;
        EXPECT_FLOAT_EQ(init.alphaFusion[4], r.alpha4) << r.name;
        EXPECT_EQ(init.faceNum, 0);
        EXPECT_EQ(log.at("INFO", "Set blurth by prop!"), r.byProperty ? 1u : 0u) << r.name;
        EXPECT_EQ(log.at("INFO", "Set blurth by config json!"), r.byProperty ? 0u : 1u) << r.name;
        // Counts the array errors of all four kinds, so an unexpected one is noticed as well; the
        // loop that follows checks that the expected texts appear once each. Passing false matches
        // on part of a line.
        size_t arrays = 0;
        for (const char* e : {"alphaFusionISOArray is nullptr", "alphaFusionArray is nullptr"})
            arrays += log.at("ERROR", e);
        arrays += log.at("ERROR", "Json iso array size is ", false) + log.at("ERROR", "Json alpha array size is ", false);
        EXPECT_EQ(arrays, r.errors.size()) << r.name;
        for (const char* e : r.errors) EXPECT_EQ(log.at("ERROR", e), 1u) << r.name << ": " << e;
        EXPECT_EQ(log.at("ERROR", "json file :/odm/etc/camera/FaceRestoreConfig.json open parse failed!!!"),
                  r.parseFailures)
            << r.name;
        EXPECT_EQ(log.at("INFO", "faceRestoreRegisterV1 time = ", false), 1u) << r.name;
        // Unset again, because rows with an empty props list do not touch the properties and would
        // inherit these values.
        for (const char* t : thresholds) property_set(t, "");
    }
    EXPECT_EQ(standin_handle_count(kFrLib), 1) << "each register gave the previous object back";
}

TEST_F(FaceRestoreV1, RestoresUpToTenFacesInPlaceAndLeavesTheRestByteEqual) {
    writeDeviceFile("/odm/etc/camera/FaceRestoreConfig.json", kFullConfig);
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    // Ten rectangles with a claimed count of 12. Nine share one box, so just two regions of the
    // frame may change and the comparison below stays simple.
    std::vector<std::array<int32_t, 4>> faces(10, {60, 60, 70, 70});
    faces[0] = {8, 8, 40, 40};
    capture(faces, 12);
    // Switches the ISO thresholds to the WithFB set, 21 to 24, checked in both the log and the
    // record.
    params().set<int>("face_beauty_enable", 1);
    const double before = detail(frame(), 8, 8, 40, 40);
    LogMasksOn masks;
    standintest::KeptLog log;
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    EXPECT_EQ(log.at("INFO",
                     "CaptureFaceInfo: index: 0, faceNum: 10, faceID: 0, faceRect(left, top, width, height)[8, 8, 32, 32]"),
              1u);
    EXPECT_EQ(log.at("INFO",
                     "CaptureFaceInfo: index: 9, faceNum: 10, faceID: 9, faceRect(left, top, width, height)[60, 60, 10, 10]"),
              1u);
    EXPECT_EQ(log.at("INFO", "CaptureFaceInfo: index: ", false), 10u);
    EXPECT_EQ(log.at("INFO",
                     "fbEnable: 1, lowISOThreshold = 21, midISOThreshold = 22 highISOThreshold = 23, topISOThreshold = 24"),
              1u);
    EXPECT_EQ(log.at("INFO", "faceRestoreProcessV1 time = ", false), 1u);
    quorvel_test::expectProcessImages(standintest::journal(kFrLib), quorvel_test::hostFrameSize(frame()));

    // The stripes start at a mean of 60, so the library must have raised the contrast inside the
    // first face, in the request's own frame.
    EXPECT_GT(detail(frame(), 8, 8, 40, 40), before);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const bool inFace = (x >= 8 && x < 40 && y >= 8 && y < 40) || (x >= 60 && x < 70 && y >= 60 && y < 70);
            // ASSERT stops at the first changed pixel; EXPECT could report thousands for a 128x96
            // frame.
            if (!inFace) ASSERT_EQ(arcimagetest::luma(frame(), x, y), stripes(x, y)) << x << "," << y;
        }
    EXPECT_EQ(DizHostBuffers::lockCount(frame()), 0);
    const fr1::FaceRestoreInputParam_t in = lastInput();
    EXPECT_EQ(in.faceNum, 10) << "twelve faces in the block";
    EXPECT_EQ(in.faces[0].width, 32);
    EXPECT_EQ(in.faces[9].faceID, 9);
    EXPECT_FLOAT_EQ(in.faces[2].yaw, 3.0f);
    EXPECT_EQ(in.iso, 800);
    EXPECT_EQ(in.isoThreshold[0], 21) << "the face-beauty set";
    EXPECT_EQ(in.isoThreshold[3], 24);
    // A request without a face block restores no face; without the face-beauty switch the
    // normal thresholds go.
    SnapFaceInfo* block = request->pSnapFaceInfo;
    request->pSnapFaceInfo = nullptr;
    params().removeValue("face_beauty_enable");
    // Cleared because the ten face lines of the first call would spoil the count of 0 expected
    // from this one.
    log.clear();
    EXPECT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    // Put back right after the call, so the request holds its block again for the rest of its
    // life.
    request->pSnapFaceInfo = block;
    EXPECT_EQ(log.at("ERROR", "snapFaceFFdData is null!"), 1u);
    EXPECT_EQ(log.at("INFO",
                     "fbEnable: 0, lowISOThreshold = 11, midISOThreshold = 12 highISOThreshold = 13, topISOThreshold = 14"),
              1u);
    EXPECT_EQ(lastInput().faceNum, 0);
    EXPECT_EQ(lastInput().isoThreshold[0], 11);
    EXPECT_EQ(log.at("INFO", "CaptureFaceInfo: index: ", false), 0u);
}

TEST_F(FaceRestoreV1, RearSelfieCropRescalesTheBlockFacesAboutTheCentre) {
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    capture({{48, 32, 80, 64}});
    params().set<int>("rearSelfMode", 1);
    params().set<int>("crop_stage", 16);
    // With zoom 2.0 distances from the centre (64, 48) double: left 64 - 16 * 2 = 32, top 48 - 16
    // * 2 = 16, right 64 + 16 * 2 = 96, so the width goes from 32 to 64.
    params().setValue(DIZCropUtils::kRearRealZoomKey, "2.0");
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    const fr1::FaceRestoreInputParam_t in = lastInput();
    EXPECT_EQ(in.faces[0].left, 32);
    EXPECT_EQ(in.faces[0].top, 16);
    EXPECT_EQ(in.faces[0].width, 64);
    EXPECT_EQ(request->pSnapFaceInfo->snapFaceFFdData.rect[0].right, 96) << "rescaled in place";
}

TEST_F(FaceRestoreV1, FailuresGiveBackTheRecordAndTheLockedFrame) {
    struct Row {
        const char* name;
        const char* control;
        bool failAlloc;
        const char* line;
    };
    const Row rows[] = {
        {"library refuses", R"({"fail_process": -5})", false, "processImage failed! ret = -5"},
        {"no input record", nullptr, true, "FaceRestoreInputParam_t malloc failed!"},
    };
    for (const Row& r : rows) {
        // A new request per row gives a frame with untouched stripes and no lock left from the row
        // before.
        request = arcimagetest::newRequest();
        ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
        capture({{8, 8, 40, 40}});
        g_PropEnableFlag = true;
        // Box drawing is on so that the pixel check means something: a box drawn after a failure
        // would turn the 90 at (8, 8) into a border value.
        property_set("persist.camera.facerestore.drawfacerect", "1");
        if (r.control != nullptr) shared().writeControl(kFrLib, r.control);
        // Armed last, after register and capture, so that the first native allocation to fail is
        // the input record of the process call.
        if (r.failAlloc) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        standintest::KeptLog log;
        // The library's own -5 goes to the log only; the caller gets -1 for either failure.
        EXPECT_EQ(fr1::faceRestoreProcessV1(request.get()), -1) << r.name;
        // The fault and the control file are removed before the next row, whose register and
        // capture must succeed.
        DIZMemTrace::clearFaults();
        shared().removeControl(kFrLib);
        EXPECT_TRUE(log.has(r.line)) << r.name;
        EXPECT_EQ(DizHostBuffers::lockCount(frame()), 0) << r.name;
        EXPECT_EQ(arcimagetest::luma(frame(), 8, 8), stripes(8, 8)) << r.name << ": no box drawn";
    }
}

TEST_F(FaceRestoreV1, MissingLibraryOrObjectFails) {
    {
        // This root lives for the inner block only, which is why the shared root is set again in
        // all three places right after it.
        StandinRoot bare;
        useRoot(bare, kFrFile, nullptr);
        standintest::KeptLog missing;
        EXPECT_EQ(fr1::faceRestoreRegisterV1(request.get()), -1);
        EXPECT_TRUE(missing.has("loadAlgoAPI failed! ret = "));
    }
    dizfs::setDeviceRoot(shared().root());
    setenv("QUORVEL_DEVICE_ROOT", shared().root().c_str(), 1);
    standin_rt_reset(shared().root().c_str());
    LogMasksOn masks;
    standintest::KeptLog log;
    // A failed load still leaves an object behind. Unregister removes it, and after that a process
    // call finds none and returns -1.
    EXPECT_EQ(fr1::faceRestoreUnregisterV1(request.get()), 0) << "the object stays until unregister";
    EXPECT_EQ(log.at("INFO", "faceRestoreUnregisterV1 time = ", false), 1u);
    EXPECT_EQ(fr1::faceRestoreProcessV1(request.get()), -1);
    EXPECT_TRUE(log.has("gTzFaceRestore is null!"));
    EXPECT_EQ(fr1::faceRestoreProcessV1(nullptr), 22);
    // A baseline is needed because the null process call above has already logged the same line;
    // the null register must add exactly one.
    const size_t refused = log.at("ERROR", "Input param is null!");
    EXPECT_EQ(fr1::faceRestoreRegisterV1(nullptr), 22);
    EXPECT_EQ(log.at("ERROR", "Input param is null!"), refused + 1);
}

// The empty-node switch makes every entry a logged success that does nothing, only under the host switch.
TEST_F(FaceRestoreV1, EmptyNodeEntriesSucceedWithoutWork) {
    property_set("persist.camera.facerestore.emptynode", "1");
    for (const bool hostSwitch : {true, false}) {
        SCOPED_TRACE(hostSwitch);
        g_PropEnableFlag = hostSwitch;
        LogMasksOn masks;
        standintest::KeptLog log;
        // Null requests show that the empty path returns before the argument check: 0 with the
        // host switch on, 22 with it off, although the property is "1" both times.
        EXPECT_EQ(fr1::faceRestoreRegisterV1(nullptr), hostSwitch ? 0 : 22);
        EXPECT_EQ(fr1::faceRestoreProcessV1(nullptr), hostSwitch ? 0 : 22);
        EXPECT_EQ(log.at("INFO", "EmptyRegister"), hostSwitch ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "EmptyProcess"), hostSwitch ? 1u : 0u);
        // Two lines with the switch off, one from register and one from process. Unregister
        // accepts null and adds none.
        EXPECT_EQ(log.at("ERROR", "Input param is null!"), hostSwitch ? 0u : 2u);
        EXPECT_EQ(fr1::faceRestoreUnregisterV1(nullptr), 0);
        EXPECT_EQ(log.at("INFO", "EmptyUnregister"), hostSwitch ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "faceRestoreUnregisterV1 time = ", false), hostSwitch ? 0u : 1u);
    }
    // Turned off because unregisterAll calls unregister before it clears the emptynode property,
    // and that call should take the real path.
    g_PropEnableFlag = false;
}

// Unregister hands back the library's release status; any non-zero one is logged.
TEST_F(FaceRestoreV1, UnregisterGivesTheReleaseStatusAndLogsAFailure) {
    // Status 1 is included because any value other than 0 counts as a failure, not just negative
    // ones.
    for (const int status : {0, 1, -2}) {
        SCOPED_TRACE(status);
        // Registered on each pass, since the unregister of the previous pass dropped the object
        // even when the release was refused.
        ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
        shared().writeControl(kFrLib, "{\"status\": {\"releaseHandle\": " + std::to_string(status) + "}}");
        standintest::KeptLog log;
        EXPECT_EQ(fr1::faceRestoreUnregisterV1(request.get()), status);
        // Removed before the second unregister, which must return 0 for want of an object.
        shared().removeControl(kFrLib);
        EXPECT_EQ(log.at("ERROR", "uninitAlgo failed! ret = " + std::to_string(status)), status != 0 ? 1u : 0u);
        EXPECT_EQ(log.at("ERROR", "uninitAlgo failed! ret = ", false), status != 0 ? 1u : 0u);
        standin_handles_release(kFrLib);  // a refused release keeps its handle
        EXPECT_EQ(fr1::faceRestoreUnregisterV1(request.get()), 0) << "the object went all the same";
    }
}

TEST_F(FaceRestoreV1, DebugOutputsDrawBoxesLabelsAndWriteTheResultFile) {
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    capture({{8, 8, 48, 48}, {64, 60, 120, 116}});  // the second reaches past the padded scanline (112)
    // The debug properties are set after the register and still take effect, so the process call
    // is what reads them, under the host flag.
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.drawfacerect", "1");
    property_set("persist.camera.facerestore.dumpprocinfo", "1");
    property_set("persist.camera.facerestore.debug", "1");
    // Set without a crop stage or zoom value it does not move the faces: the result file still
    // lists the first one as [8, 8, 40, 40].
    params().set<int>("rearSelfMode", 1);
    params().set<bool>("picture_visualization_enable", true);
    LogMasksOn masks;
    standintest::KeptLog log;
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);

    EXPECT_EQ(arcimagetest::luma(frame(), 8, 20), 255) << "left border";
    // NV21 stores V before U, so bytes 8 and 9 of chroma row 10 are the pair for luma row 20 on
    // the left border: V is 255 and U is 0.
    EXPECT_EQ(arcimagetest::chroma(frame(), 8, 10), 255);
    EXPECT_EQ(arcimagetest::chroma(frame(), 9, 10), 0);
    EXPECT_NE(arcimagetest::luma(frame(), 28, 28), 255) << "middle untouched";
    EXPECT_TRUE(log.has("rect out of image!"));
    const quorvel_test::ImageSize f = quorvel_test::hostFrameSize(frame());
    EXPECT_TRUE(log.has("rect.top = 60, rect.bottom = 116, rect.left = 64, rect.right = 120, stride = " +
                        std::to_string(f.stride) + ", scanline = " + std::to_string(f.scanline)));
    EXPECT_TRUE(log.has("tagName = FaceID: 0, blurDetectLevel: 0, doDeblur: 0, doFaceSR: 0"));
    EXPECT_EQ(arcimagetest::luma(frame(), 8, 48), 255) << "label cell below the first face";
    EXPECT_EQ(arcimagetest::chroma(frame(), 66, 40), 66) << "the refused box is not drawn";

    const std::string text = readDeviceFile("/data/vendor/camera_dump/frdump/facerestore_process_result.txt");
    // The first line holds a time that changes from run to run, so it is cut off and only its
    // "timeTag: " start is checked; the rest is compared exactly.
    const std::string faces = text.substr(text.find('\n') + 1);
    EXPECT_EQ(text.rfind("timeTag: ", 0), 0u);
    EXPECT_EQ(faces,
              "imageWidth: 128, imageHeight: 96, faceNum: 2\n"
              "faceID: 0, blurDetectLevel: 0, doDeblur: 0, doFaceSR: 0, faceROI(left, top, width, height): [8, 8, 40, 40]\n"
              "faceID: 1, blurDetectLevel: 0, doDeblur: 0, doFaceSR: 0, faceROI(left, top, width, height): [64, 60, 56, 56]\n");
    EXPECT_TRUE(log.has("dump input"));
    EXPECT_TRUE(log.has("dump output"));
    const std::string result = "/data/vendor/camera_dump/frdump/facerestore_process_result.txt";
    EXPECT_EQ(log.at("INFO", "success write dump to: " + result), 1u);
    // A folder in the file's place: the text cannot be written.
    std::filesystem::remove(path(result));
    // A folder of that name makes opening the file for writing fail. The process call must still
    // return 0, as a failed dump is logged and does not fail the capture.
    std::filesystem::create_directories(path(result));
    log.clear();
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    EXPECT_EQ(log.at("ERROR", "failed to write dump to: " + result), 1u);
    EXPECT_EQ(log.at("INFO", "success write dump to: ", false), 0u);
    // The root is shared by the suite, so a folder left here would block the result file in later
    // tests.
    std::filesystem::remove_all(path(result));
}

// Boxes are measured against the luma plane's stride, also when the chroma rows are wider.
TEST_F(FaceRestoreV1, FaceBoxesAreBoundedByTheLumaStride) {
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    capture({{8, 8, 48, 48}, {200, 8, 260, 48}});  // the second reaches past the luma stride (256)
    DizHostBufferSpec spec;
    spec.format = DIZ_FMT_NV21;
    spec.width = kW;
    spec.height = kH;
    // The second box ends at 260, between the luma stride of 256 and this chroma stride of 320, so
    // a check against the wrong plane would let it through.
    spec.chromaRowStride = 320;
    void* wide = DizHostBuffers::create(spec, __FILE__, __LINE__);
    ASSERT_NE(wide, nullptr);
    // Only the 128 visible columns get stripes. The padding keeps its 0, which the last check
    // relies on at x = 200.
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) DizHostBuffers::planeRow(wide, 0, y)[x] = stripes(x, y);
    // The frame made by capture() is released before its pointer is overwritten; otherwise nothing
    // would refer to it any more.
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer);
    request->dizInputBuff[0].imageBuffer = wide;
    const quorvel_test::ImageSize f = quorvel_test::hostFrameSize(frame());
    // A precondition of the test: with another luma stride the second box would no longer reach
    // just past it.
    ASSERT_EQ(f.stride, 256);
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.drawfacerect", "1");
    LogMasksOn masks;
    standintest::KeptLog log;
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);

    EXPECT_EQ(arcimagetest::luma(frame(), 8, 20), 255) << "left border of the first box";
    EXPECT_EQ(log.at("ERROR", "rect out of image!"), 1u);
    EXPECT_TRUE(log.has("rect.top = 8, rect.bottom = 48, rect.left = 200, rect.right = 260, stride = 256, scanline = " +
                        std::to_string(f.scanline)));
    EXPECT_EQ(arcimagetest::luma(frame(), 200, 20), 0) << "the refused box is not drawn into the row padding";
}

TEST_F(FaceRestoreV1, SimulationTakesTheIsoAndNameOfTheDumpedImage) {
    writeDeviceFile("/odm/etc/camera/config/fbparam.txt", "FbParams:\nsmooth\n1\nsimulation\n2\n");
    // The content is a single byte because the name is what counts: iso-3200 replaces the
    // capture's 800, and "face01" begins the names of the dumps. The dot file carries iso-100 and
    // must be skipped, or 100 would show up in the record.
    writeDeviceFile("/data/fbdump/face01_128x96_rear_iso-3200_0.yuv", "x");
    writeDeviceFile("/data/fbdump/.hidden_a_b_iso-100_c.yuv", "x");
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    capture({{8, 8, 40, 40}});
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    standintest::KeptLog log;
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    EXPECT_EQ(lastInput().iso, 3200);
    EXPECT_TRUE(log.has("simulation: iso:3200"));
    const std::string folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/frdump/";
    // Named width x height _ stride x scanline; stride x scanline x 3 / 2 bytes.
    EXPECT_EQ(readDeviceFile(folder + "face01_128x96_256x112_facerestore_in.NV21").size(), 256u * 112 * 3 / 2);
    EXPECT_EQ(readDeviceFile(folder + "PARAM_face01_FaceRestoreInputParam_facerestore_in").size(), 364u);
    EXPECT_FALSE(readDeviceFile(folder + "face01_128x96_256x112_facerestore_out.NV21").empty());

    // With level 1 the dumped image is still in its folder, so a return to ISO 800 comes from the
    // level and not from a missing file.
    writeDeviceFile("/odm/etc/camera/config/fbparam.txt", "FbParams:\nsmooth\n1\nsimulation\n1\n");
    ASSERT_EQ(fr1::faceRestoreRegisterV1(request.get()), 0);
    ASSERT_EQ(fr1::faceRestoreProcessV1(request.get()), 0);
    EXPECT_EQ(lastInput().iso, 800) << "level 1: no simulation";
    // Removed from the shared root so that a later test finds no dumped image to simulate with.
    std::filesystem::remove_all(path("/data/fbdump"));
}

// Before a register reads the JSON estimate, get-info reports the figures the library loads with.
TEST(FaceRestoreV1Load, EstimateAtLoad) {
    // Runs in a process of its own because other tests in this one register and so replace the
    // figures; 100 and 500 can be seen only before that.
    expectInOwnProcess([] {
        android::AlgoInfoData info;
        fr1::faceRestoreGetInfoFuncV1(&info);
        return info.processTimeEstimate == 100 && info.runTimeMemSize == 500;
    });
}

}  // namespace
