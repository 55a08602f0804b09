// The face SDK binding and the exported detection interface, against the stand-in SDK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "FaceSdkBinding.h"
#include "FaceSlotTable.h"
#include "StandinJournal.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "VeridFaceDetect.h"
#include "face_fixture.h"
#include "frame_info.h"
#include "faceinfo/v0/ffd/FaceHandles.h"
#include "nothrow_arrays.h"

using namespace facetest;

namespace {

// The init lines carry the time between the clock's reads before and after the SDK call.
TEST(FaceHandleTimes, InitLinesCarryTheElapsedMilliseconds) {
    static int64_t clock = 1000;
    android::setPresentTimeClock([] { return clock += 5; });
    FaceHandleInfo_t info{};
    info.debugLevel = 4;
    info.isGallery = 1;
    LogMasksOn masks;
    LogCapture log;
    {
        FaceDetectHandle detector(&info);
        EXPECT_EQ(detector.initHandle(), 0);
        detector.destroyHandle();
        FaceAttrHandle attr(&info);
        attr.initFaceHandleThread(&info);  // no model here: refused, timed all the same
        attr.destroyHandle();
    }
    android::setPresentTimeClock(nullptr);
    const std::vector<LogLine> lines = log.take();
    for (const std::string end :
         {"]: initFaceHandleThread X, Face detect init time = 5 ms", "]: Face Attr init time = 5 ms"}) {
        int found = 0;
        for (const LogLine& l : lines)
            found += l.text.size() > end.size() && l.text.compare(l.text.size() - end.size(), end.size(), end) == 0;
        EXPECT_EQ(found, 1) << end;
    }
}

constexpr const char* kSdk = "libstface_fd_api";
constexpr const char* kSdkFile = "libstface_fd_api.so";

int bindWith(FaceRoot& root, int faceInfoVersion) {
    root.fbDefault(faceInfoVersion, 0, 0, 0);
    android::AlgoProcessData request;
    return android::faceInfoLoadlib(&request);
}

// The lines of the detection wrapper, in order.
std::vector<std::string> veridLines(LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.withTag("aifb_debug_log")) out.push_back(l.text);
    return out;
}

struct Detector {
    cv_handle_t handle = nullptr;
    std::vector<FfdFace> faces = std::vector<FfdFace>(kVeridMaxFaces);
    FfdResultWithFaceNum result{0, 0, nullptr};
    fd_config_t config{};
    Detector() {
        FaceHandleInfo_t info{nullptr, 4, 0, 0.8f, 0, 0, 0};
        EXPECT_EQ(VERID_face_create_detector(&handle, &info), 0);
        reset();
        config.detectSetting = 3;
        config.minFaceSizePercent = 5;
    }
    ~Detector() { VERID_face_destroy_detector(handle, nullptr); }
    void reset() {
        std::memset(faces.data(), 0, faces.size() * sizeof(FfdFace));
        result = {0, 0, faces.data()};
    }
};

class FaceSdk : public ::testing::Test {
protected:
    void SetUp() override {
        android::faceInfoUnLoadlib();
        standin_journal_clear(kSdk);
    }
    void TearDown() override { android::faceInfoUnLoadlib(); }
    FaceRoot root;
};

struct BindRow {
    const char* variant;  // "" staged, "-" no library
    int faceInfoVersion;
    int status;
    bool detectEx;
    const char* log;
};

TEST(FaceSdkBinding, RequiredSymbolsByFaceInfoVersion) {
    const BindRow rows[] = {
        {"", 0, 0, false, nullptr},
        {"", 2, 0, true, nullptr},
        {"stface-no-detect-ex", 3, 0, false, nullptr},
        {"stface-no-detect-ex", 1, -3, false, "loadlibrary: find cv_face_detect_ex failed"},
        {"stface-no-detect", 0, -3, false, "loadlibrary: find cv_face_detect failed"},
        {"stface-no-detect-nv21", 0, -3, false, "loadlibrary: find cv_face_detect_nv21 failed"},
        {"stface-no-release-result", 0, -3, false, "loadlibrary: find cv_face_release_detector_result failed"},
        {"stface-no-mainface", 0, 0, false,
         "loadlibrary: find cv_face_detect_set_mainface_config failed, need st_face sdk version >= v1_5_24_7!"},
        {"stface-no-set-mode", 2, 0, true,
         "loadlibrary: find cv_face_detect_ex_set_mode failed, need st_face sdk version >= v1_5_11_26!"},
        {"stface-no-set-mode", 0, 0, false, nullptr},
        {"stface-no-open-log", 0, 0, false,
         "loadlibrary: find cv_face_open_log failed, need st_face sdk version >= v1_5_11_15!"},
        {"-", 0, -3, false, "loadlibrary: /odm/lib64/libstface_fd_api.so load failed reason = "},
    };
    LogMasksOn masks;
    for (const BindRow& row : rows) {
        SCOPED_TRACE(std::string(row.variant) + " version " + std::to_string(row.faceInfoVersion));
        FaceRoot root;
        const bool noLibrary = std::string(row.variant) == "-";
        if (noLibrary) root.removeLib(kSdkFile);
        else if (*row.variant != '\0') root.useVariant(row.variant, kSdkFile);
        LogCapture log;
        standin_journal_clear("libstface_fd_api");
        EXPECT_EQ(bindWith(root, row.faceInfoVersion), row.status);
        EXPECT_EQ(standintest::journalCount("libstface_fd_api", "dlclose"), !noLibrary && row.status != 0 ? 1u : 0u);
        EXPECT_EQ(faceinfo::bindingValues(0).faceInfoVersion, row.faceInfoVersion);
        ASSERT_NE(g_ai_face_detect_lib, nullptr);
        EXPECT_EQ(g_ai_face_detect_lib->handle != nullptr, row.status == 0);
        EXPECT_EQ(g_ai_face_detect_lib->cv_face_detect_ex != nullptr, row.detectEx);
        // A closed library leaves no entry in the table to call into.
        if (row.status != 0) EXPECT_EQ(g_ai_face_detect_lib->cv_face_create_detector, nullptr);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "ALLOC g_ai_face_detect_lib " + pointerText(g_ai_face_detect_lib)), 1u);
        if (row.log != nullptr) EXPECT_EQ(linesAt(lines, "ERROR", row.log, !noLibrary), 1u) << row.log;
        EXPECT_EQ(linesAt(lines, "ERROR", "loadlibrary: find cv_face_detect_ex_set_mode failed", false),
                  row.log != nullptr && std::string(row.log).find("set_mode") != std::string::npos ? 1u : 0u);
        // A failed binding leaves no library in the table: unloading closes nothing twice.
        EXPECT_EQ(android::faceInfoUnLoadlib(), 0);
        EXPECT_EQ(g_ai_face_detect_lib, nullptr);
        EXPECT_EQ(standintest::journalCount("libstface_fd_api", "dlclose"), noLibrary ? 0u : 1u);
    }
}

// Tables that cannot be allocated, and the generation-1 binding's handle line.
TEST(FaceSdkBinding, TableAllocationAndTheVegaHandle) {
    LogMasksOn masks;
    FaceRoot root;
    root.fbDefault(0, 0, 0, 0);
    android::AlgoProcessData request;
    LogCapture log;
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::faceInfoLoadlib(&request), -3);
    EXPECT_EQ(android::faceInfoLoadlibV1(&request), -3);
    DIZMemTrace::clearFaults();
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(g_ai_face_detect_lib, nullptr);
    EXPECT_EQ(g_vega_common_detect_lib, nullptr);
    EXPECT_EQ(linesAt(lines, "ERROR", "g_ai_face_detect_lib malloc fail!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "g_vega_common_detect_lib DIZ_MEM_MALLOC fail!"), 1u);
    ASSERT_EQ(android::faceInfoLoadlibV1(&request), 0);
    ASSERT_NE(g_vega_common_detect_lib, nullptr);
    lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "faceInfoLoadlibV1: dlPrePtr is " + pointerText(g_vega_common_detect_lib->handle)),
              1u);
    // Framed by its entry and exit lines under the module's tag.
    auto framed = [](const std::vector<LogLine>& all, const char* what) {
        SCOPED_TRACE(what);
        std::vector<LogLine> info;
        for (const LogLine& l : all)
            if (messageAt(l.text, "INFO")) info.push_back(l);
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info.front().text.rfind("[INFO][ ALGO_FACEINFO ] ", 0), 0u);
        EXPECT_EQ(messageAt(info.front().text), "E");
        EXPECT_EQ(info.back().text.rfind("[INFO][ ALGO_FACEINFO ] ", 0), 0u);
        EXPECT_EQ(messageAt(info.back().text), "X");
    };
    framed(lines, "bind, generation 1");
    // The beauty-file parser logs at level 1: its level-2 construction line stays out.
    for (const LogLine& l : lines) EXPECT_EQ(l.text.find("construct BeautyParamsParse"), std::string::npos);
    // Each unload names the table it frees.
    const std::string vega = pointerText(g_vega_common_detect_lib);
    android::faceInfoUnLoadlibV1();
    lines = log.take();
    framed(lines, "unload, generation 1");
    EXPECT_EQ(linesAt(lines, "INFO", "unload g_vega_common_detect_lib " + vega), 1u);
    ASSERT_EQ(android::faceInfoLoadlib(&request), 0);
    framed(log.take(), "bind, generation 0");
    const std::string sdk = pointerText(g_ai_face_detect_lib);
    android::faceInfoUnLoadlib();
    lines = log.take();
    framed(lines, "unload, generation 0");
    EXPECT_EQ(linesAt(lines, "INFO", "free g_ai_face_detect_lib " + sdk), 1u);
    // No request, and a library that cannot be opened.
    for (int (*load)(android::AlgoProcessData*) : {android::faceInfoLoadlib, android::faceInfoLoadlibV1}) {
        EXPECT_EQ(load(nullptr), -2);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "param is null, return"), 1u);
    }
    FaceRoot none;
    none.removeLib("libvega_common.so");
    EXPECT_EQ(android::faceInfoLoadlibV1(&request), -3);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "loadlibrary: /odm/lib64/libvega_common.so load failed reason = ", false), 1u);
    EXPECT_EQ(g_vega_common_detect_lib, nullptr);
}

// The binding reads the beauty file's node of the request's capture mode and camera.
TEST(FaceSdkBinding, GenderThresholdsFromTheNodeOfTheCaptureModeAndCamera) {
    FaceRoot root;
    std::string file = "{\"facebeauty_version_id\": 12, \"support_mode_param_flag\": 1";
    const char* const modes[] = {"commonMode", "videoMode", "portraitMode", "nightMode", "stickerMode"};
    for (int m = 0; m < 5; ++m) {
        const auto node = [&](int iso) {
            return "{\"snapshot\": {\"other_params\": {\"genderIsoThreshold\": \"" + std::to_string(iso) + "\"}}}";
        };
        file += std::string(", \"") + modes[m] + "\": {\"front\": " + node(2100 + 100 * m) +
                ", \"back\": " + node(1100 + 100 * m) + "}";
    }
    root.write(root.camera("fb_default"), file + "}");
    struct Row {
        int capMode;
        int cameraId;
        float iso;
    };
    const Row rows[] = {{0, 0, 1100}, {2, 0, 1300}, {3, 0, 1300}, {4, 0, 1400}, {5, 0, 1400},
                        {8, 0, 1500}, {9, 0, 1200}, {7, 0, 1100}, {2, 1, 2300}, {2, 2, 1300}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.capMode) + " camera " + std::to_string(row.cameraId));
        android::AlgoProcessData request;
        request.capMode = static_cast<android::DIZCapMode>(row.capMode);
        request.cameraId = row.cameraId;
        ASSERT_EQ(android::faceInfoLoadlib(&request), 0);
        EXPECT_FLOAT_EQ(faceinfo::bindingValues(0).genderIsoThreshold, row.iso);
        EXPECT_EQ(android::faceInfoUnLoadlib(), 0);
    }
}

TEST_F(FaceSdk, SecondBindingKeepsTheFirstTable) {
    ASSERT_EQ(bindWith(root, 0), 0);
    FaceDetectLib* first = g_ai_face_detect_lib;
    const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native);
    ASSERT_EQ(bindWith(root, 0), 0);
    EXPECT_EQ(g_ai_face_detect_lib, first);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before.count);
    // Values are read again at every binding: a file without the keys gives zeros.
    ::remove(root.camera("fb_default").c_str());
    android::AlgoProcessData request;
    ASSERT_EQ(android::faceInfoLoadlib(&request), 0);
    EXPECT_EQ(faceinfo::bindingValues(0).genderIsoThreshold, 0.0f);
    EXPECT_EQ(android::faceInfoLoadlib(nullptr), -2);
}

TEST_F(FaceSdk, DetectionArgumentsAreCheckedInOrder) {
    ASSERT_EQ(bindWith(root, 2), 0);
    Detector d;
    Frame frame(64, 48);
    int32_t orientation = 0;
    img_info info = frameInfo(frame, &orientation);
    img_info small = info;
    small.height = 39;
    img_info edge = info;
    edge.width = edge.height = 40;
    img_info noLuma = info;  // chroma alone is no frame
    noLuma.planes[0] = nullptr;
    struct Row {
        const char* name;
        cv_handle_t handle;
        img_info* frame;
        fd_config_t* config;
        FfdResultWithFaceNum* result;
        int detect;
        int detectNew;
        const char* line;     // of the detection (null: none)
        const char* lineNew;  // of the new detection
    };
    const Row rows[] = {
        {"frame", d.handle, nullptr, nullptr, nullptr, -1, -1, "detect imag is null", "detect imag is null"},
        {"luma plane, before the configuration", d.handle, &noLuma, nullptr, &d.result, -1, -1,
         "detect imag is null", "detect imag is null"},
        {"holder", d.handle, &info, &d.config, nullptr, -2, -2, "detect imag is null", "detect imag is null"},
        {"config", d.handle, &info, nullptr, &d.result, -4, 65281, "p_fd_config is nullptr", "pFdConfig is null"},
        {"size", d.handle, &small, &d.config, &d.result, -3, -3, "detect image size too small",
         "detect image size too small"},
        {"handle", nullptr, &info, &d.config, &d.result, 65281, 65281, "detect handle is null", "detect handle is null"},
        {"40 x 40", d.handle, &edge, &d.config, &d.result, 0, 0, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LogCapture log;
        EXPECT_EQ(VERID_face_detect(r.handle, r.frame, r.config, r.result), r.detect);
        std::vector<std::string> lines = veridLines(log);
        if (r.line != nullptr) EXPECT_EQ(lines, std::vector<std::string>{r.line});
        EXPECT_EQ(veridFaceDetectNew(r.handle, r.frame, r.config, r.result), r.detectNew);
        lines = veridLines(log);
        if (r.lineNew != nullptr) EXPECT_EQ(lines, std::vector<std::string>{r.lineNew});
    }
    FaceDetectLib* bound = g_ai_face_detect_lib;
    g_ai_face_detect_lib = nullptr;
    {
        LogCapture log;
        EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), -5);
        EXPECT_EQ(veridFaceDetectNew(d.handle, &info, &d.config, &d.result), -4);
        EXPECT_EQ(VERID_face_detect_ex_set_mode(d.handle, 1), -1);
        cv_handle_t none = nullptr;
        EXPECT_NE(VERID_face_create_detector(&none, nullptr), 0);
        VERID_face_destroy_detector(d.handle, nullptr);
        EXPECT_NE(VERID_face_create_attribute_detector(&none, nullptr), 0);
        int32_t out[32] = {};
        EXPECT_EQ(VERID_face_attribute_detect(d.handle, &info, &d.faces[0], out), -1);
        VERID_face_destroy_attribute_detector(d.handle);
        const std::string table = "g_ai_face_detect_lib is NULL!";
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), table), 8) << ::testing::PrintToString(lines);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "VERID_face_destroy_attribute_detector start"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "VERID_face_destroy_attribute_detector end"), 0);
    }
    g_ai_face_detect_lib = bound;
    {
        // Bound: the attribute detector's destruction ends with its line; a null handle and a null
        // frame are said.
        LogCapture log;
        cv_handle_t attr = nullptr;
        char model[] = "/odm/etc/camera/gasryuv_1.2_wp.model";
        ASSERT_EQ(VERID_face_create_attribute_detector(&attr, model), 0);
        int32_t out[32] = {};
        EXPECT_EQ(VERID_face_attribute_detect(attr, nullptr, &d.faces[0], out), -1);
        VERID_face_destroy_attribute_detector(attr);
        EXPECT_EQ(VERID_face_detect_ex_set_mode(nullptr, 1), -1);
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(lines, (std::vector<std::string>{"detect imag is null", "VERID_face_destroy_attribute_detector start",
                                                   "VERID_face_destroy_attribute_detector end",
                                                   "handle_t is NULL!"}));
    }
    {
        // Unbound mode and main-face entries are named with the version they need.
        LogCapture log;
        auto mode = g_ai_face_detect_lib->cv_face_detect_ex_set_mode;
        auto mainface = g_ai_face_detect_lib->cv_face_detect_set_mainface_config;
        g_ai_face_detect_lib->cv_face_detect_ex_set_mode = nullptr;
        g_ai_face_detect_lib->cv_face_detect_set_mainface_config = nullptr;
        FaceMainfaceConfig config{};
        EXPECT_EQ(VERID_face_detect_ex_set_mode(d.handle, 1), -1);
        EXPECT_EQ(VERID_face_detect_set_mainface_config(d.handle, &config), -1);
        g_ai_face_detect_lib->cv_face_detect_ex_set_mode = mode;
        g_ai_face_detect_lib->cv_face_detect_set_mainface_config = mainface;
        EXPECT_EQ(veridLines(log),
                  (std::vector<std::string>{
                      "cv_face_detect_ex_set_mode is NULL!, Need st_face version >= st_face_1_5_11_26!!",
                      "cv_face_detect_set_mainface_config is NULL!, Need st_face version >= st_face_1_5_24_7!!"}));
    }
    // Without cv_face_detect_ex the new detection refuses instead of calling through null.
    auto saved = g_ai_face_detect_lib->cv_face_detect_ex;
    g_ai_face_detect_lib->cv_face_detect_ex = nullptr;
    EXPECT_EQ(veridFaceDetectNew(d.handle, &info, &d.config, &d.result), -4);
    g_ai_face_detect_lib->cv_face_detect_ex = saved;
    // Nine bytes with the terminator, nothing past them.
    char version[16];
    std::memset(version, 'x', sizeof(version));
    VERID_face_get_version(version);
    EXPECT_STREQ(version, "1.5.24.7");
    EXPECT_EQ(version[9], 'x');
    VERID_face_get_version(nullptr);
}

struct OrientRow {
    int32_t degrees;
    int32_t code;
    android::DIZFaceRect rect;
};

TEST_F(FaceSdk, FacesAreStretchedByOrientationAndSlotsReordered) {
    ASSERT_EQ(bindWith(root, 0), 0);
    Detector d;
    Frame frame(320, 240);
    frame.face(100, 100, 200, 200);
    // The occluder covers SDK grid points of the lower right quarter.
    frame.occluder(160, 160, 200, 200);
    const OrientRow rows[] = {
        {0, 1, {95, 83, 205, 215}},
        {90, 2, {83, 95, 215, 205}},
        {180, 4, {95, 84, 205, 216}},
        {270, 8, {84, 95, 216, 205}},
        {45, 15, {100, 100, 200, 200}},
    };
    for (const OrientRow& row : rows) {
        SCOPED_TRACE(row.degrees);
        int32_t orientation = row.degrees;
        img_info info = frameInfo(frame, &orientation);
        d.reset();
        std::memset(d.config.layoutCounts, 0, sizeof(d.config.layoutCounts));
        LogCapture log;
        ASSERT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), 0);
        ASSERT_EQ(d.result.faceNum, 1);
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "verid detect degree: " + std::to_string(row.degrees)), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "verid p_faces_array:1"), 1);
        const FfdFace& f = d.faces[0];
        EXPECT_EQ(f.veridOrien, row.code);
        EXPECT_EQ(f.left, row.rect.left);
        EXPECT_EQ(f.top, row.rect.top);
        EXPECT_EQ(f.right, row.rect.right);
        EXPECT_EQ(f.bottom, row.rect.bottom);
        EXPECT_EQ(d.config.layoutCounts[0], 294u);
        EXPECT_EQ(d.config.layoutCounts[9], 28u);
    }
    // Slots follow the table: slot 82 holds SDK point 87 (row 5, column 2 of the grid).
    const FfdFace& f = d.faces[0];
    EXPECT_EQ(f.points[82].x, 100 + 3 * 100 / 18);
    EXPECT_EQ(f.points[82].y, 100 + 6 * 100 / 18);
    for (int slot = 0; slot < 296; ++slot) {
        const int p = faceinfo::landmarkPointOfSlot(slot);
        if (p < 0) {
            EXPECT_EQ(f.points[slot].x, 0) << slot;
            continue;
        }
        const int gx = 100 + (p % 17 + 1) * 100 / 18;
        const int gy = 100 + (p / 17 + 1) * 100 / 18;
        const bool noFlag = slot >= 71 && slot <= 81;
        const bool occluded = !noFlag && gx >= 160 && gy >= 160;
        EXPECT_EQ(f.points[slot].flag, occluded ? 1 : 0) << slot;
    }
    // Attribute points land in slots 406..511, flag 0.
    EXPECT_EQ(f.points[406 + 12].x, 100 + 2 * 100 / 12);
    EXPECT_EQ(f.points[406 + 12].y, 100 + 2 * 100 / 12);
    EXPECT_EQ(f.points[511].flag, 0);
    EXPECT_EQ(f.eye_dist, 33);
    EXPECT_FLOAT_EQ(f.score, 0.99f);
}

TEST_F(FaceSdk, EdgesAreClippedToTheFrame) {
    ASSERT_EQ(bindWith(root, 0), 0);
    Detector d;
    Frame frame(200, 160);
    frame.face(150, 0, 200, 50);  // reaches the right and the top edge
    int32_t orientation = 0;
    img_info info = frameInfo(frame, &orientation);
    ASSERT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), 0);
    ASSERT_EQ(d.result.faceNum, 1);
    EXPECT_EQ(d.faces[0].top, 0);
    EXPECT_EQ(d.faces[0].right, 199);
    // No face: the layout counts stay as they were.
    Frame empty(200, 160);
    img_info none = frameInfo(empty, &orientation);
    std::memset(d.config.layoutCounts, 0, sizeof(d.config.layoutCounts));
    d.reset();
    {
        // The face count is said only with a face.
        LogCapture log;
        EXPECT_EQ(VERID_face_detect(d.handle, &none, &d.config, &d.result), 0);
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("verid p_faces_array:", 0) == 0; }),
                  0);
    }
    EXPECT_EQ(d.result.faceNum, 0);
    EXPECT_EQ(d.config.layoutCounts[0], 0u);
    // A null orientation reads as 0.
    info.orientation = nullptr;
    d.reset();
    EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), 0);
    EXPECT_EQ(d.faces[0].veridOrien, 1);
}

// Planes apart: the SDK gets one contiguous copy (luma, then chroma), released after the call;
// without a chroma plane the copy's chroma part is zero; no copy without a geometry.
TEST_F(FaceSdk, SplitPlanesAreDetectedOnAContiguousCopy) {
    ASSERT_EQ(bindWith(root, 0), 0);
    Detector d;
    Frame frame(160, 120);
    frame.face(20, 20, 80, 80);
    std::vector<uint8_t> chroma(size_t(frame.stride) * frame.scanline / 2, 100);
    int32_t orientation = 0;
    img_info split = frameInfo(frame, &orientation);
    split.planes[1] = chroma.data();
    EXPECT_FALSE(faceinfo::contiguous(&split));
    uint8_t* merged = faceinfo::mergedImage(&split);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(std::memcmp(merged, frame.luma(), size_t(frame.stride) * frame.scanline), 0);
    EXPECT_EQ(std::memcmp(merged + size_t(frame.stride) * frame.scanline, chroma.data(), chroma.size()), 0);
    DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    split.planes[1] = nullptr;
    merged = faceinfo::mergedImage(&split);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged[size_t(frame.stride) * frame.scanline * 3 / 2 - 1], 0);
    DIZMemTrace::Native::free(merged, __FILE__, __LINE__);
    img_info none = split;
    none.stride = 0;
    EXPECT_EQ(faceinfo::mergedImage(&none), nullptr);
    // The same face as from the frame's own contiguous planes.
    img_info whole = frameInfo(frame, &orientation);
    ASSERT_EQ(VERID_face_detect(d.handle, &whole, &d.config, &d.result), 0);
    const FfdFace expected = d.faces[0];
    d.reset();
    split.planes[1] = chroma.data();
    {
        // Each face's attribute points are copied between two lines.
        LogCapture log;
        ASSERT_EQ(VERID_face_detect(d.handle, &split, &d.config, &d.result), 0);
        const std::vector<std::string> lines = veridLines(log);
        const auto start = std::find(lines.begin(), lines.end(), "verid copy attr points start");
        ASSERT_NE(start, lines.end());
        EXPECT_EQ(std::find(start, lines.end(), "verid copy attr points end") - start, 1);
    }
    ASSERT_EQ(d.result.faceNum, 1);
    EXPECT_EQ(d.faces[0].left, expected.left);
    EXPECT_EQ(d.faces[0].top, expected.top);
    EXPECT_EQ(d.faces[0].right, expected.right);
    EXPECT_EQ(d.faces[0].bottom, expected.bottom);
    // No copy to be had: the detection ends with -1.
    {
        LogCapture log;
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(VERID_face_detect(d.handle, &split, &d.config, &d.result), -1);
        DIZMemTrace::clearFaults();
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "mergedImage is NULL!"), 1);
    }
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), 0);
}

TEST_F(FaceSdk, SdkFaultsStayInsideTheThirtyRecords) {
    ASSERT_EQ(bindWith(root, 0), 0);
    Detector d;
    Frame frame(160, 120);
    frame.face(20, 20, 80, 80);
    int32_t orientation = 0;
    img_info info = frameInfo(frame, &orientation);
    // Forty faces: thirty records, the count clamped, the SDK result released.
    root.writeControl(kSdk, "{\"face_count\": 40}");
    EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), 0);
    EXPECT_EQ(d.result.faceNum, 30);
    EXPECT_EQ(standin_counter_get(kSdk, "live_results"), 0);
    // A failing SDK call that still returns faces: converted and counted, status -1.
    root.writeControl(kSdk, "{\"detect_status\": -1, \"null_attr_points\": 1}");
    d.reset();
    EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), -1);
    ASSERT_EQ(d.result.faceNum, 1);
    // Records without attribute points leave the attribute slots empty.
    EXPECT_EQ(d.faces[0].points[406].x, 0);
    EXPECT_EQ(d.faces[0].left, 17);
    // No face but a result array, the call failing or not: no face kept, the result released.
    for (const int status : {0, -1}) {
        root.writeControl(kSdk, "{\"face_count\": 0, \"empty_result\": 1, \"detect_status\": " +
                                    std::to_string(status) + "}");
        d.reset();
        d.result.faceNum = 5;
        EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), status != 0 ? -1 : 0);
        EXPECT_EQ(d.result.faceNum, 0);
        EXPECT_EQ(standin_counter_get(kSdk, "live_results"), 0);
    }
    // A failing call that writes no output: the count and array it was given, 0 and null, go to
    // the release as they are.
    root.writeControl(kSdk, "{\"leave_outputs\": 1, \"detect_status\": -1}");
    standin_journal_clear(kSdk);
    d.reset();
    EXPECT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), -1);
    EXPECT_EQ(d.result.faceNum, 0);
    EXPECT_EQ(countContaining(journal(kSdk), "cv_face_release_detector_result: no array"), 0);
}

TEST_F(FaceSdk, PreviewFacesReachTheSdkUnlessGroupPhoto) {
    ASSERT_EQ(bindWith(root, 2), 0);
    Detector d;
    Frame frame(160, 120);
    frame.face(20, 20, 80, 80);
    int32_t orientation = 0;
    img_info info = frameInfo(frame, &orientation);
    cv_face_t pre[2] = {};
    pre[0].rect[0] = 11;
    pre[0].rect[2] = 44;
    PreFaceBlock block{2, 0, pre};
    d.config.preFaceBlock = &block;
    {
        // The preview faces handed over and the count found are said; the latter also without a face.
        LogCapture log;
        ASSERT_EQ(veridFaceDetectNew(d.handle, &info, &d.config, &d.result), 0);
        Frame empty(160, 120);
        img_info none = frameInfo(empty, &orientation);
        FfdResultWithFaceNum result{0, 0, d.faces.data()};
        ASSERT_EQ(veridFaceDetectNew(d.handle, &none, &d.config, &result), 0);
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "verid faces_count:2, faces:" + pointerText(pre)), 2);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "verid p_faces_array:1"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "verid p_faces_array:0"), 1);
    }
    {
        // Planes apart: the copy is said with the caller's luma and chroma planes and the geometry.
        std::vector<uint8_t> chroma(size_t(frame.stride) * frame.scanline / 2, 100);
        img_info split = frameInfo(frame, &orientation);
        split.planes[1] = chroma.data();
        d.reset();
        LogCapture log;
        ASSERT_EQ(veridFaceDetectNew(d.handle, &split, &d.config, &d.result), 0);
        const std::string tail = ", image: " + pointerText(frame.luma()) + ", imageUV: " + pointerText(chroma.data()) +
                                 ", image_stride: " + std::to_string(frame.stride) +
                                 ", image_altitude: " + std::to_string(frame.scanline);
        size_t said = 0;
        for (const std::string& l : veridLines(log)) {
            if (l.rfind("mergedImage: ", 0) != 0 || l.size() < tail.size()) continue;
            said += l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        }
        EXPECT_EQ(said, 1u);
    }
    d.reset();
    standin_journal_clear(kSdk);
    ASSERT_EQ(veridFaceDetectNew(d.handle, &info, &d.config, &d.result), 0);
    d.config.groupPhotoFlag = 1;
    d.config.detectSetting = 30;
    d.config.minFaceSizePercent = 1;
    ASSERT_EQ(veridFaceDetectNew(d.handle, &info, &d.config, &d.result), 0);
    const auto lines = journal(kSdk);
    // The SDK is given the buffer geometry: the stride as width and row step, the scanline as height.
    const quorvel_test::ImageSize buffer{frame.stride, frame.scanline, frame.stride, -1};
    expectImageRecord(lines, "cv_face_detect_ex: setting 3, min face 6, format 3, width {w}, height {h}, "
                             "stride {s}, orientation 1, preview 2", buffer);
    EXPECT_EQ(countContaining(lines, "preview face 0 [11, 0, 44, 0]"), 1);
    expectImageRecord(lines, "cv_face_detect_ex: setting 30, min face 1, format 3, width {w}, height {h}, "
                             "stride {s}, orientation 1, preview 0", buffer);
}

TEST_F(FaceSdk, DetectorConfigurationAndThreshold) {
    ASSERT_EQ(bindWith(root, 0), 0);
    struct Row {
        float confidence;
        uint8_t group;
        const char* expect;
    };
    const Row rows[] = {{1.0f, 0, "config 1028"}, {1.01f, 0, "config 1028"}, {-0.1f, 1, "config 1152"}};
    const char* thresholds[] = {"cv_face_detect_set_threshold(ptr, 1)", "cv_face_detect_set_threshold(ptr, 0.8)",
                                "cv_face_detect_set_threshold(ptr, 0.8)"};
    for (size_t i = 0; i < 3; ++i) {
        standin_journal_clear(kSdk);
        FaceHandleInfo_t info{nullptr, 4, 7, rows[i].confidence, 0, rows[i].group, 0};
        cv_handle_t h = nullptr;
        LogCapture log;
        ASSERT_EQ(VERID_face_create_detector(&h, &info), 0);
        EXPECT_EQ(info.FdSelect, rows[i].group ? 7 : 2);
        // Entry, the record as read, the threshold taken and the creation's result.
        const std::string record = pointerText(&info);
        char confidence[160];
        std::snprintf(confidence, sizeof confidence, "faceInfoParamPtr = %s, faceInfoParamPtr->fdConfidence = %f, "
                      "threshold = %f", record.c_str(), static_cast<double>(rows[i].confidence), i == 0 ? 1.0 : 0.8);
        std::vector<std::string> said = {"VERID_face_create_detector E, g_ai_face_detect_lib = " +
                                             pointerText(g_ai_face_detect_lib) + ", reserved = " + record};
        if (rows[i].group == 0) said.push_back("faceInfoParamPtr:" + record + ", faceInfoParamPtr->FdSelect = 2");
        said.push_back(confidence);
        said.push_back("VERID_face_create_detector X, result = 0");
        EXPECT_EQ(veridLines(log), said) << i;
        const auto lines = journal(kSdk);
        EXPECT_EQ(countContaining(lines, rows[i].expect), 1) << i;
        EXPECT_EQ(countContaining(lines, thresholds[i]), 1) << i;
        VERID_face_destroy_detector(h, nullptr);
    }
    cv_handle_t h = nullptr;
    {
        LogCapture log;
        ASSERT_EQ(VERID_face_create_detector(&h, nullptr), 0);
        const std::vector<std::string> lines = veridLines(log);
        const auto said = std::find(lines.begin(), lines.end(), "faceInfoParamPtr:" + pointerText(nullptr));
        ASSERT_NE(said, lines.end());
        EXPECT_NE(std::find(said, lines.end(), "faceInfoParamPtr is nullptr"), lines.end());
    }
    VERID_face_destroy_detector(h, nullptr);
    root.writeControl(kSdk, "{\"status\": {\"cv_face_create_detector\": -7}}");
    h = nullptr;
    {
        LogCapture log;
        EXPECT_EQ(VERID_face_create_detector(&h, nullptr), 65282);
        const std::vector<std::string> lines = veridLines(log);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "VERID_face_create_detector X, result = -7"), 1);
    }
    EXPECT_EQ(VERID_face_detect_ex_set_mode(nullptr, 1), -1);
    EXPECT_EQ(VERID_face_detect_set_mainface_config(nullptr, nullptr), -1);
}

TEST_F(FaceSdk, AttributesAreMeasuredOnTheFace) {
    ASSERT_EQ(bindWith(root, 0), 0);
    Detector d;
    Frame frame(160, 120);
    frame.face(20, 20, 80, 80);
    int32_t orientation = 0;
    img_info info = frameInfo(frame, &orientation);
    ASSERT_EQ(VERID_face_detect(d.handle, &info, &d.config, &d.result), 0);
    cv_handle_t attr = nullptr;
    char model[] = "/odm/etc/camera/gasryuv_1.2_wp.model";
    ASSERT_EQ(VERID_face_create_attribute_detector(&attr, model), 0);
    root.writeControl(kSdk, "{\"attr0_age\": 31, \"attr1_age\": 57}");
    int32_t out[32];
    std::memset(out, 0x5A, sizeof(out));
    const size_t arrays = liveNothrowArrays();
    ASSERT_EQ(VERID_face_attribute_detect(attr, &info, &d.faces[0], out), 0);
    EXPECT_EQ(liveNothrowArrays(), arrays);  // both output areas and the points go back
    EXPECT_EQ(out[0], 31);
    EXPECT_EQ(out[11], kMarker);
    EXPECT_EQ(out[13], 128);
    EXPECT_EQ(out[2], 0);
    // Planes apart: the two-plane entry, with the chroma plane given.
    Frame apart(160, 120);
    apart.face(20, 20, 80, 80);
    std::vector<uint8_t> chroma(size_t(apart.stride) * apart.scanline / 2, 100);
    img_info split = frameInfo(apart, &orientation);
    split.planes[1] = chroma.data();
    standin_journal_clear(kSdk);
    ASSERT_EQ(VERID_face_attribute_detect(attr, &split, &d.faces[0], out), 0);
    EXPECT_EQ(out[0], 57);
    EXPECT_EQ(out[13], 100);
    EXPECT_EQ(countContaining(journal(kSdk), "cv_face_attribute_detect_with_landmarks_nv21: call 1"), 1);
    EXPECT_EQ(VERID_face_attribute_detect(attr, &split, nullptr, out), -1);
    EXPECT_EQ(liveNothrowArrays(), arrays);
    VERID_face_destroy_attribute_detector(attr);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), 0);
}

}  // namespace
