// Zoom fusion, first generation, on the stand-in triple-camera optical zoom library: register
// (init record, calibration blocks, routing to dual fusion, failures), get-info, the camera
// records from the optical-zoom record, and the process step (base frame, fusion into it, the
// burst merge, slot exchange, fallbacks, debug views, dumps) with the file and sort utilities.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZTimeCalculater.h"
#include "FusionTestSupport.h"
#include "OwnProcess.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/common/FusionJsonParams.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/VimoFusion.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libtriplecam_image_optical_zoom";
constexpr const char* kFile = "libtriplecam_image_optical_zoom.so";
// Flat luma of the auxiliary frames. It lies well above anything in the master frames, so a single
// threshold tells which camera a pixel came from.
constexpr uint8_t kAuxY = 250;

// What a test varies in the zoom record. The cases fill it by position, so the order of the
// members matters: {2, 2448, 4000} is master 2, ultra-wide height 2448 and a wide crop of 4000.
// With the defaults the ultra-wide camera is master and each camera is at zoom 1.
struct Geometry {
    int32_t masterId = 2;          // the master every entry names
    uint32_t ultraWideHeight = 2448;
    // The wide camera's zoom is 8000 divided by this width, so 4000 means zoom 2. A width of 0
    // leaves no ratio to compute.
    int32_t wideCropWidth = 8000;
    int32_t shiftH = 0, shiftV = 0;
    bool ultraWide = true;
    bool record = true;  // the zoom record on frame 0
    size_t cut = 0;      // bytes cut off the record's end
};

// Places the ultra-wide camera in entry 3, the wide in 2 and the tele in 1, the reverse of the
// engine's order of ultra-wide, wide, tele. Tests that compare both sides have to convert the
// index.
std::unique_ptr<InputMetadataOpticalZoom> zoomRecord(const Geometry& g) {
    auto r = std::make_unique<InputMetadataOpticalZoom>();
    std::memset(r.get(), 0, sizeof(*r));
    // Entry 0 must belong to none of the three cameras. Left at zero it would pass for the wide
    // camera, whose id is 0.
    r->cameraMetadata[0].cameraId = r->cameraMetadata[0].masterCameraId = 7;
    r->outputShiftSnapshot[0] = g.shiftH;
    r->outputShiftSnapshot[1] = g.shiftV;
    auto fill = [&](int at, int32_t id, uint32_t w, uint32_t h, android::fusion::APSRECT crop) {
        OpticalZoomCamera& e = r->cameraMetadata[at];
        e.cameraId = id;
        e.masterCameraId = g.masterId;
        e.activeWidth = w;
        e.activeHeight = h;
        e.fetchWidth = w;
        e.fetchHeight = h;
        e.pipelineCropRegion = crop;
        e.userCropRegion = {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
        e.snapshotCrop = crop;
        // Right and bottom come out inclusive in the engine's record: 10 + 100 - 1 = 109 and 20 +
        // 50 - 1 = 69.
        e.focusRegion = {10, 20, 100, 50};
        e.ISO = 800;
    };
    // Only the active height follows the setting, and the crop keeps its 2448 rows. A case can
    // therefore take away the ultra-wide's height without also emptying its crop.
    if (g.ultraWide) fill(3, CameraIdTypeUltraWide, 3264, g.ultraWideHeight, {g.shiftH, g.shiftV, 3264, 2448});
    // The crop is centred, so a width of 4000 starts at column (8000 - 4000) / 2 = 2000.
    fill(2, CameraIdTypeWide, 8000, 6000, {(8000 - g.wideCropWidth) / 2, 0, g.wideCropWidth, 6000});
    fill(1, CameraIdTypeTele, 4208, 3120, {0, 0, 4208, 3120});
    return r;
}

std::vector<uint8_t> bytesOf(const InputMetadataOpticalZoom& r) {
    std::vector<uint8_t> b(sizeof(r));
    std::memcpy(b.data(), &r, b.size());
    return b;
}

// Builds bursts in which the first half comes from the master camera and the second from the
// auxiliary. It also owns the static metadata block that the request points to, and frees it by
// hand.
class FusionV1 : public EngineTest {
protected:
    FusionV1() : EngineTest(kLib) {}
    void unload() override {
        // The burst engines are released for a request only.
        auto request = std::make_unique<AlgoProcessData>();
        android::fusionUnregisterV1(request.get());
    }
    // Properties are emptied first, so that nothing in the rest of the clean-up acts on them. The
    // burst goes before the static metadata, because its request still holds a pointer to that
    // block. The dual-fusion switch is cleared last, after the base class has finished its own
    // work.
    void TearDown() override {
        dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", "");
        dizandroid::setProperty("vendor.arcsoft.camera.fusion.enable", "");
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        isDualCameraFusion = false;
    }

    // n frames: the master burst textured (frame `sharp` the sharpest, the others blurred), the
    // auxiliary burst flat kAuxY; the zoom record on frame 0; both calibration tags.
    AlgoProcessData& request(int n, const Geometry& g = {}, int sharp = 0, uint32_t format = 17,
                             const std::vector<Entry>& iso = isoEntries()) {
        // The previous burst ends here, so a reference returned by an earlier call must not be
        // used any more. It has to go before the metadata block it points to is freed.
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        // The two blocks have the sizes that the default tuning expects, and their byte patterns
        // differ. Swapped or shortened calibrations would show up in a comparison.
        std::vector<uint8_t> dual(3230), tele(2578);
        for (size_t i = 0; i < dual.size(); ++i) dual[i] = static_cast<uint8_t>(i * 3 + 1);
        for (size_t i = 0; i < tele.size(); ++i) tele[i] = static_cast<uint8_t>(i * 5 + 2);
        dual_ = dual;
        tele_ = tele;
        static_ = blurlesstest::metadataOf({blurlesstest::vendorBytes("com.tavro.bokeh.dual.calibration", dual),
                                            blurlesstest::vendorBytes("com.tavro.tele.calibration", tele)});
        const Pixels clean = blurlesstest::pattern(kW, kH, false);
        frames_.clear();
        const int half = n / 2;
        for (int i = 0; i < n; ++i) {
            // Each frame gets its own noise seed, so no two frames are equal and an exchange of
            // slots can be seen in the pixels.
            Pixels f = blurlesstest::noisy(clean, static_cast<uint32_t>(i + 1), 3);
            // Three frames make one master and two auxiliaries, and six make three of each. At
            // least one master is kept, even for a burst of one. Blurring each master but one
            // leaves the frame named by sharp as the clear choice for the base.
            if (i < std::max(half, 1)) frames_.push_back(i == sharp ? f : blurlesstest::blurred(f, 1 + i % 2));
            else frames_.push_back(flatFrame(kAuxY, 100));
        }
        std::vector<blurlesstest::FrameSpec> specs;
        for (size_t i = 0; i < frames_.size(); ++i) {
            std::vector<Entry> meta;
            // The zoom record belongs to frame 0 alone, where the process step reads it and writes
            // the current zooms back.
            if (i == 0 && g.record) {
                std::vector<uint8_t> bytes = bytesOf(*zoomRecord(g));
                // Shortening the bytes gives a tag that exists but cannot hold a whole record.
                bytes.resize(bytes.size() - g.cut);
                meta.push_back(blurlesstest::vendorBytes(kOpticalZoomTag, bytes));
            }
            specs.push_back({frames_[i], 1, 0, meta});
        }
        std::vector<Entry> common = {blurlesstest::sensorName(sensor_)};
        for (const Entry& e : iso) common.push_back(e);
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), format, common);
        // The burst does not build this block itself, so it is attached afterwards. It must stay
        // alive as long as the request is in use.
        burst_->pd().staticMetadata = static_;
        return burst_->pd();
    }

    // Share of the middle row and column holding the auxiliary's luma (the masters stay below 217).
    std::pair<double, double> auxShare(int slot) const {
        const Pixels p = burst_->read(slot);
        int cols = 0, rows = 0;
        // The limit of 225 lies between the brightest master pixel and the auxiliary's 250, so
        // each pixel counts clearly for one camera. One row and one column through the middle are
        // enough, because the fused area is a centred rectangle.
        for (int x = 0; x < kW; ++x) cols += p.y[static_cast<size_t>(kH / 2) * kW + x] >= 225;
        for (int y = 0; y < kH; ++y) rows += p.y[static_cast<size_t>(y) * kW + kW / 2] >= 225;
        return {static_cast<double>(cols) / kW, static_cast<double>(rows) / kH};
    }

    camera_metadata* static_ = nullptr;
    std::vector<uint8_t> dual_, tele_;
};

// Registers three times on one request: once plainly, once over a live engine with a dump level
// set, and once with a calibration block that is too short. The last is accepted and only logged.
TEST_F(FusionV1, RegisterHandsTheEngineTheInitRecordAndBothCalibrations) {
    AlgoProcessData& pd = request(3);
    log_.clear();
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    const auto init = blurlesstest::recordAs<ARC_TCIOZ_INITPARAM>(rectifytest::lastRecord(kLib, "ARC_TCIOZ_INITPARAM"));
    EXPECT_EQ(init.defaultCameraId, 1);
    EXPECT_FLOAT_EQ(init.fov[0], 106.56897f);
    EXPECT_FLOAT_EQ(init.fov[1], 79.964676f);
    EXPECT_FLOAT_EQ(init.fov[2], 45.475002f);
    // The ids stand in the engine's order: ultra-wide 2, wide 0, tele 3. Calibration blocks use
    // the same positions, and the middle one stays empty because neither tag fills it.
    EXPECT_EQ(std::vector<int32_t>(init.cameraId, init.cameraId + 3), (std::vector<int32_t>{2, 0, 3}));
    EXPECT_EQ(init.calibrations[0].size, 3230);
    EXPECT_EQ(init.calibrations[1].data, nullptr);
    EXPECT_EQ(init.calibrations[1].size, 0);
    EXPECT_EQ(init.calibrations[2].size, 2578);
    // The recorded bytes are compared in full, since the sizes alone would not reveal swapped or
    // damaged blocks.
    EXPECT_EQ(rectifytest::lastRecord(kLib, "calibration0"), dual_);
    EXPECT_EQ(rectifytest::lastRecord(kLib, "calibration2"), tele_);
    EXPECT_EQ(log_.count("Read bokeh.dual.calibration Data OK!"), 1u);
    EXPECT_EQ(log_.count("Read tele.calibration Data OK!"), 1u);
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCOZ_SetDump"), 1u);
    // The dump property unset: the library's own dumps stay off.
    const std::vector<std::string> j = rectifytest::journal(kLib);
    EXPECT_EQ(std::count(j.begin(), j.end(), "ARC_TCOZ_SetDump(ptr, 0, \"/data/vendor/camera_dump/fusionblurless/\")"), 1);
    EXPECT_EQ(log_.count("fusion setDump enabled:0"), 1u);
    EXPECT_EQ(log_.count("[ARC_TCF] lCodebase: 2, lMajor: 4, lMinor: 0, lBuild: 31"), 1u);
    EXPECT_EQ(log_.count("[ARC_TCF] Version: ArcTripleCamOpticalZoom 2.4.0.31, BuildDate: 2023-11-02, standin"), 1u);
    EXPECT_EQ(log_.count("fusionRegisterV1 E"), 1u);
    EXPECT_EQ(log_.count("fusionregisterV1 X"), 1u);
    // A second register ends the first engine and its blocks; it takes the dump level of the property.
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.arcsoft.camera.fusion.dump", "3");
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    dizandroid::setProperty("vendor.arcsoft.camera.fusion.dump", "");
    g_PropEnableFlag = false;
    const std::vector<std::string> again = rectifytest::journal(kLib);
    EXPECT_EQ(std::count(again.begin(), again.end(), "ARC_TCOZ_SetDump(ptr, 3, \"/data/vendor/camera_dump/fusionblurless/\")"), 1);
    EXPECT_EQ(log_.count("fusion setDump enabled:3"), 1u);
    // One live handle, one uninit and an unchanged number of native blocks together show that the
    // second register replaced the first engine and did not add another to it.
    EXPECT_EQ(standin_handle_count(kLib), 1);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Uninit"), 1u);
    // A tele tag one byte short of its block is only logged.
    DIZMemTrace::Native::free(static_, "test", __LINE__);
    // The old block has just been freed, so the request is pointed at the new one before the next
    // register reads it.
    static_ = blurlesstest::metadataOf({blurlesstest::vendorBytes("com.tavro.bokeh.dual.calibration", dual_),
                                        blurlesstest::vendorBytes("com.tavro.tele.calibration",
                                                                  std::vector<uint8_t>(tele_.begin(), tele_.end() - 1))});
    pd.staticMetadata = static_;
    log_.clear();
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    EXPECT_EQ(log_.count("Read bokeh.dual.calibration Data OK!"), 1u);
    EXPECT_EQ(log_.count("Read tele.calibration Data error!"), 1u);
    EXPECT_EQ(log_.count("Read tele.calibration Data OK!"), 0u);
    log_.clear();
    EXPECT_EQ(android::fusionUnregisterV1(&pd), 0);
    EXPECT_EQ(log_.count("fusionUnregisterV1 E"), 1u);
    EXPECT_EQ(log_.count("fusionUnregisterV1 X"), 1u);
}

// Each case stops register at a different point and then checks what follows: a process call is
// refused with -1, and the library has been closed exactly once if it was opened at all.
TEST_F(FusionV1, RegisterFailures) {
    struct Case {
        const char* name;
        bool removeLibrary;
        const char* control;
        // Which native allocation of register is to fail: 1 is the block for the dual calibration,
        // 2 the one for the tele calibration, and 0 lets them all succeed.
        int nthNative;
        int status;
        const char* line;
        int sizeUW = 3230, sizeWT = 2578;  // of the tuning record
    } cases[] = {
        {"no library", true, nullptr, 0, -1, "dlopen libtriplecam_image_optical_zoom.so failed"},
        {"null engine", false, R"({"null_handle": 1})", 0, -1, "fusion_init failed(3)"},
        {"calibration block", false, nullptr, 1, 4, "errCode = 4: NULL POINTER!"},
        {"tele block", false, nullptr, 2, 4, "errCode = 4: NULL POINTER!"},
        // No block of a negative size can be had.
        {"negative calibration size", false, nullptr, 0, 4, "errCode = 4: NULL POINTER!", -5},
        {"negative tele size", false, nullptr, 0, 4, "errCode = 4: NULL POINTER!", 3230, -1},
    };
    // Register overwrites this global with the record loaded from JSON. The values from before are
    // kept, so that the odd sizes used here do not reach later tests.
    const JsonParamsFusion saved = gFusionV1JsonParams;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(3);
        // The fields of view are stored as whole millionths: 106568970 stands for 106.56897
        // degrees. Near the end come the time estimate of 700 ms and the memory figure of 300, and
        // the last value switches multi-frame denoise.
        const std::vector<int> record = {1,       c.sizeUW, c.sizeWT, 106568970, 2,    79964676, 0,    45475002,
                                         3,       3264,     2448,     3264,      2448, 8000,     6000, 4000,
                                         3000,    4208,     3120,     4000,      3000, 700,      300,  0};
        std::string values;
        for (int v : record) values += (values.empty() ? "" : ", ") + std::to_string(v);
        ASSERT_EQ(DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.fusion": [)" + values + "]}"), 0);
        if (c.removeLibrary) ::remove(root_.lib64(kFile).c_str());
        if (c.control != nullptr) root_.writeControl(kLib, c.control);
        log_.clear();
        // Starting from an empty journal lets the close count below speak for this case alone.
        standin_journal_clear(kLib);
        if (c.nthNative > 0) DIZMemTrace::failNthAllocation(c.nthNative, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::fusionRegisterV1(&pd), c.status);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(closes(), c.removeLibrary ? 0u : 1u) << "a refused register closes what it opened";
        // Processing after a refused register must notice that no engine exists and leave at once
        // with its one line.
        EXPECT_EQ(android::fusionProcessV1(&pd), -1);
        EXPECT_EQ(log_.count("fusion init fail!! do nothing "), 1u);
        android::fusionUnregisterV1(&pd);
        // The opened library is closed once, by the failed register or by the unregister.
        EXPECT_EQ(closes(), c.removeLibrary ? 0u : 1u);
        root_.removeControl(kLib);
        if (c.removeLibrary)
            ASSERT_EQ(symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kFile).c_str(), root_.lib64(kFile).c_str()), 0);
    }
    DIZJsonParser::clearJsonValues();
    gFusionV1JsonParams = saved;
}

// On roots of their own: the loader keeps a library opened under the same path.
TEST_F(FusionV1, MissingEntries) {
    // The two entries are not equally important. Without the conversion register fails and closes
    // the library, while without the dump entry it only logs the line and goes on.
    struct Case {
        const char* variant;
        int status;
        const char* line;
    } cases[] = {{"tcioz-noconvert", -1, "ARC_TCIOZ_ConvertImageShiftFromActiveRangeToFectchWin failed: "},
                 {"tcioz-nodump", 0, "ARC_TCOZ_SetDump failed: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        root.useVariant(c.variant, kFile);
        AlgoProcessData& pd = request(3);
        log_.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(android::fusionRegisterV1(&pd), c.status);
        EXPECT_EQ(log_.count(c.line), 1u);
        // For the entry that can be done without, the library has to be still open at this point.
        // After unregister both cases stand at one close in total, so neither closes twice.
        EXPECT_EQ(closes(), c.status != 0 ? 1u : 0u) << "a missing entry closes the library";
        android::fusionUnregisterV1(&pd);
        EXPECT_EQ(closes(), 1u);
        // The local root ends with this pass of the loop, so the device paths go back to the
        // fixture's root first.
        dizfs::setDeviceRoot(root_.root());
    }
}

// With the switch set, register, get-info, process and unregister all run on the dual-camera
// library.
TEST_F(FusionV1, TheDualSwitchHandsEveryCallToDualFusion) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isDualCamFusion", {1});
    AlgoProcessData& pd = request(2);
    EXPECT_EQ(android::fusionRegisterV1(&pd), 0);
    EXPECT_TRUE(isDualCameraFusion);
    // The triple-camera journal stays completely empty, so that library was not even opened on the
    // way to the other one.
    EXPECT_EQ(standin_journal_count(kLib), 0u);
    EXPECT_EQ(rectifytest::calls("libdualcam_image_optical_zoom", "ARC_DCIOZ_Init"), 1u);
    android::AlgoInfoData info;
    EXPECT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 300);
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    EXPECT_EQ(rectifytest::calls("libdualcam_image_optical_zoom", "ARC_DCIOZ_Process"), 1u);
    EXPECT_EQ(android::fusionUnregisterV1(&pd), 0);
    EXPECT_EQ(standin_handle_count("libdualcam_image_optical_zoom"), 0);
}

TEST_F(FusionV1, GetInfoMovesHalfwayToTheLastTime) {
    // Both times start at 700 ms: after a first run of 1 ms the report is (700 + 1) / 2.
    expectFirstReportAfterOneMillisecondRun([&]() -> AlgoProcessData& { return request(3); },
                                            {android::fusionRegisterV1, android::fusionProcessV1,
                                             android::fusionGetInfoFuncV1},
                                            "fusion process_time");
    android::AlgoInfoData info;
    // The last run time is set by hand to get a known target. The first report depends on what the
    // run above left behind, so it is kept, and the second must lie halfway between it and 1000.
    gFusionV1LastTime = 1000;
    ASSERT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    const int first = info.processTimeEstimate;
    ASSERT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, (first + 1000) / 2);
    EXPECT_EQ(info.runTimeMemSize, 300);
    // A null record is accepted and answered with success.
    EXPECT_EQ(android::fusionGetInfoFuncV1(nullptr), 0);
    // A record read at register restarts both times at its estimate; only the last time's low 32 bits count.
    const JsonParamsFusion saved = gFusionV1JsonParams;
    // This record gives 600 ms and 320 where the default has 700 and 300, so the report can only
    // come from the record.
    DIZJsonParser::setJsonInts(kJsonParamsFusionKey, {1, 3230, 2578, 106568970, 2, 79964676, 0, 45475002, 3, 3264, 2448,
                                                      3264, 2448, 8000, 6000, 4000, 3000, 4208, 3120, 4000, 3000, 600,
                                                      320, 0});
    AlgoProcessData& pd = request(3);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    // The estimate outlives the engine: the report below is read after unregister and still shows
    // the values from the record.
    android::fusionUnregisterV1(&pd);
    ASSERT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    gFusionV1JsonParams = saved;
    EXPECT_EQ(info.processTimeEstimate, 600);
    EXPECT_EQ(info.runTimeMemSize, 320);
    // The low 32 bits of this value are 1000. From 600 the report moves to (600 + 1000) / 2 = 800
    // and then to (800 + 1000) / 2 = 900. Had the upper bits counted, the results would be far
    // larger.
    gFusionV1LastTime = (int64_t{1} << 32) + 1000;
    ASSERT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 800);
    ASSERT_EQ(android::fusionGetInfoFuncV1(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 900);
}

// Checks how one zoom record picks the camera pair, the master's rectangle and the zooms. A status
// of -1 means that fusion is bypassed, and even then the records are filled and compared.
TEST_F(FusionV1, CameraRecordsFromTheZoomRecord) {
    struct Case {
        const char* name;
        Geometry g;
        // Both cameras are given as engine indexes, 0 for ultra-wide, 1 for wide and 2 for tele,
        // and not as the ids in the record.
        int status, master, aux;
        std::vector<int32_t> masterRect;
        float zoomUW, zoomW, zoomT;
    } cases[] = {
        {"ultra-wide master", {2, 2448, 8000, 12, -8}, 0, 0, 1, {0, 0, 3264, 2448}, 1.0f, 1.0f, 0.0f},
        {"wide preview", {0}, -1, 0, 1, {0, 0, 3264, 2448}, 1.0f, 1.0f, 0.0f},
        // No entry names itself master: the designated master stays the ultra-wide, no bypass.
        {"no master named", {5}, 0, 0, 1, {0, 0, 3264, 2448}, 1.0f, 1.0f, 0.0f},
        {"no ultra-wide height", {0, 0}, 0, 1, 2, {0, 0, 8000, 6000}, 0.0f, 1.0f, 1.0f},
        {"wide at zoom 2", {2, 2448, 4000}, 0, 0, 1, {0, 0, 3264, 2448}, 1.0f, 2.0f, 0.0f},
        {"zero wide crop", {2, 2448, 0}, -1, 0, 1, {0, 0, 3264, 2448}, 1.0f, 0.0f, 0.0f},
        // No ultra-wide entry: the tele entry brings the shift; nothing names master 2, so bypassed.
        {"no ultra-wide entry", {2, 2448, 8000, 12, -8, false}, -1, 1, 2, {0, 0, 8000, 6000}, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = zoomRecord(c.g);
        ARC_TCIOZ_CAMERAIMAGEINFO info;
        ARC_TCIOZ_RATIOPARAM ratio;
        ARC_TCIOZ_CAMERAPARAM camera;
        ImageShiftDataDIZ shift;
        EXPECT_EQ(prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, 0), c.status);
        EXPECT_EQ(m_FusionMasterCamera, c.master);
        EXPECT_EQ(m_FusionAuxCamera, c.aux);
        // In the first case the master's crop starts at (12, -8), which is also the shift. Taking
        // the shift off puts the rectangle back to (0, 0, 3264, 2448).
        const ArcRect& m = ratio.pCameraImageRect[c.master];
        EXPECT_EQ((std::vector<int32_t>{m.left, m.top, m.right, m.bottom}), c.masterRect);
        // The zoom array has an order of its own: wide at 0, tele at 1, ultra-wide at 2. It must
        // not be indexed with the camera indexes used for the rectangles. A camera outside the
        // chosen pair keeps 0.
        EXPECT_FLOAT_EQ(ratio.currzoom[2], c.zoomUW);
        EXPECT_FLOAT_EQ(ratio.currzoom[0], c.zoomW);
        EXPECT_FLOAT_EQ(ratio.currzoom[1], c.zoomT);
        EXPECT_EQ(info.camera[0][0], 3264);  // the JSON sizes, whatever the record says
        EXPECT_EQ(camera.camera[1].focusRect.right, 109);
        EXPECT_EQ(camera.camera[1].focusRect.bottom, 69);
        EXPECT_EQ(shift.horizontal, c.g.shiftH);
    }
    // The two helpers treat right and bottom as exclusive: 10 + 100 = 110 and 20 + 50 = 70. This
    // differs from the focus region above, which ends at 109 and 69 for the same input.
    android::fusion::APSRECT chi{10, 20, 100, 50};
    ArcRect arc;
    android::ChiRect2ArcRect(chi, arc);
    EXPECT_EQ((std::vector<int32_t>{arc.left, arc.top, arc.right, arc.bottom}), (std::vector<int32_t>{10, 20, 110, 70}));
    android::fusion::APSRECT back;
    android::ArcRect2ChiRect(arc, back);
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.height, 50);
}

// Per entry: the camera block (ISO, focus, inclusive focus region), the current zoom written back
// into the entry, the view rectangle of the last entry walked; the wide entry in in-sensor zoom
// takes its snapshot crop and divides by the user's crop; the wide entry alone brings no shift.
TEST_F(FusionV1, CameraBlocksViewRectAndCurrentZooms) {
    auto rect = [](const ArcRect& a) { return std::vector<int32_t>{a.left, a.top, a.right, a.bottom}; };
    for (int inSensor : {0, 1}) {
        SCOPED_TRACE(inSensor);
        auto r = zoomRecord({2, 2448, 4000, 12, -8});
        // Different numbers in each entry show whether a camera block was filled from the right
        // one, since entry and block run in opposite directions.
        const int32_t iso[] = {0, 300, 200, 100};  // by entry: tele, wide, ultra-wide
        for (int k = 1; k <= 3; ++k) {
            OpticalZoomCamera& e = r->cameraMetadata[k];
            e.ISO = iso[k];
            e.focusDistCm = 10.5f * static_cast<float>(k);
            e.FocusFlag = k;
            // For k = 3 the region is (3, 6), 33 x 43. Inclusive edges give right 3 + 33 - 1 = 35
            // and bottom 6 + 43 - 1 = 48, which match 29 + 2k and 39 + 3k.
            e.focusRegion = {k, 2 * k, 30 + k, 40 + k};
            // A stale value that no camera should end up with, so the checks on it show that the
            // calculation wrote every zoom afresh.
            e.currentZoom = 7.0f;  // an earlier capture's
        }
        // The snapshot, pipeline and user crops are made to differ from here on, so each expected
        // number points to the one rectangle it was taken from. With the shift (12, -8), this crop
        // becomes left 40 - 12 = 28 and top 30 + 8 = 38.
        r->cameraMetadata[3].snapshotCrop = {40, 30, 3000, 2000};
        r->cameraMetadata[1].userCropRegion = {10, 20, 1000, 800};
        r->cameraMetadata[1].pipelineCropRegion = {0, 0, 2104, 1560};
        r->cameraMetadata[2].snapshotCrop = {100, 50, 6000, 4500};
        r->cameraMetadata[2].userCropRegion = {0, 0, 2000, 1500};
        ARC_TCIOZ_CAMERAIMAGEINFO info;
        ARC_TCIOZ_RATIOPARAM ratio;
        ARC_TCIOZ_CAMERAPARAM camera;
        ImageShiftDataDIZ shift;
        EXPECT_EQ(prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, inSensor), 0);
        for (int idx = 0; idx < 3; ++idx) {
            const int k = 3 - idx;  // ultra-wide in entry 3, wide in 2, tele in 1
            const ARC_TCIOZ_CAMERABLOCK& b = camera.camera[idx];
            EXPECT_EQ(b.iso, iso[k]) << idx;
            EXPECT_FLOAT_EQ(b.focusDistance, 10.5f * static_cast<float>(k)) << idx;
            EXPECT_EQ(b.focusFlag, k) << idx;
            EXPECT_EQ(rect(b.focusRect), (std::vector<int32_t>{k, 2 * k, 29 + 2 * k, 39 + 3 * k})) << idx;
        }
        // The entries are walked from 3 down to 1, so the tele's user crop is the last to be
        // written: 10 + 1000 = 1010 and 20 + 800 = 820.
        EXPECT_EQ(rect(ratio.CameraViewRect), (std::vector<int32_t>{10, 20, 1010, 820}));
        EXPECT_FLOAT_EQ(r->cameraMetadata[3].currentZoom, 1.0f);
        // Normal mode divides by the pipeline crop, 8000 / 4000 = 2. In-sensor zoom divides by the
        // user crop, 8000 / 2000 = 4.
        EXPECT_FLOAT_EQ(r->cameraMetadata[2].currentZoom, inSensor != 0 ? 4.0f : 2.0f);
        // The tele always uses its pipeline crop here: 4208 / 2104 = 2 in both modes, although its
        // user crop is smaller.
        EXPECT_FLOAT_EQ(r->cameraMetadata[1].currentZoom, 2.0f);
        EXPECT_EQ(rect(ratio.pCameraImageRect[kIndexWide]),
                  inSensor != 0 ? (std::vector<int32_t>{100, 50, 6100, 4550}) : (std::vector<int32_t>{2000, 0, 6000, 6000}));
        // The ultra-wide master less the shift (12, -8): in in-sensor zoom its own crop, else the snapshot crop.
        EXPECT_EQ(rect(ratio.pCameraImageRect[kIndexUltraWide]),
                  inSensor != 0 ? (std::vector<int32_t>{0, 0, 3264, 2448}) : (std::vector<int32_t>{28, 38, 3028, 2038}));
    }
    {
        // A master rectangle of no width has no zoom ratio: bypassed.
        auto r = zoomRecord({2, 2448, 8000});
        r->cameraMetadata[3].snapshotCrop.width = 0;
        ARC_TCIOZ_CAMERAIMAGEINFO info;
        ARC_TCIOZ_RATIOPARAM ratio;
        ARC_TCIOZ_CAMERAPARAM camera;
        ImageShiftDataDIZ shift;
        log_.clear();
        EXPECT_EQ(prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, 0), -1);
        EXPECT_EQ(log_.count("[ARC_TCF] bypass funsion!! a crop width is 0"), 1u);
    }
    // Only the wide entry: the shift stays as handed in.
    auto r = zoomRecord({2, 2448, 8000, 12, -8, false});
    // Gives the tele entry an id that matches no camera. With the ultra-wide left out as well, the
    // wide is the only camera the walk can find.
    r->cameraMetadata[1].cameraId = 9;
    ARC_TCIOZ_CAMERAIMAGEINFO info;
    ARC_TCIOZ_RATIOPARAM ratio;
    ARC_TCIOZ_CAMERAPARAM camera;
    ImageShiftDataDIZ shift;
    prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, 0);
    // The record does hold the shift 12 and -8. Zeros here mean that the wide entry did not copy
    // it.
    EXPECT_EQ(shift.horizontal, 0);
    EXPECT_EQ(shift.vertical, 0);
}

// The log is the only place that shows the walk's order of events and the corrected rectangles, so
// the lines themselves are checked. Each must appear once, which also catches an entry handled
// twice.
TEST_F(FusionV1, CameraRecordLines) {
    ARC_TCIOZ_CAMERAIMAGEINFO info;
    ARC_TCIOZ_RATIOPARAM ratio;
    ARC_TCIOZ_CAMERAPARAM camera;
    {
        // In-sensor zoom asked for, entry 0 naming master 7: the walk from entry 3 down, the
        // ultra-wide snapshot crop (12, -8) 3264 x 2448 as the image crop, its shifts.
        auto r = zoomRecord({2, 2448, 8000, 12, -8});
        ImageShiftDataDIZ shift;
        log_.clear();
        EXPECT_EQ(prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, 1), 0);
        // The image crop is logged before the shift is taken off, with right 12 + 3264 = 3276 and
        // bottom -8 + 2448 = 2440.
        for (const char* line : {"current is in sensor zoom mode masterCameraId 7", "isInSensorZoom 1",
                                 "cameraId[3]: 2,masterCameraId:2", "cameraId[2]: 0,masterCameraId:2",
                                 "cameraId[1]: 3,masterCameraId:2", "cameraId[0]: 7,masterCameraId:7",
                                 "[ARC_TCF] userCropRegion(l,t,w,h)_UltraWide_[0,0,3264,2448]:",
                                 "[ARC_TCF] userCropRegion(l,t,w,h)_Wide_[0,0,8000,6000]:",
                                 "[ARC_TCF] userCropRegion(l,t,w,h)_Tele_[0,0,4208,3120]:",
                                 "[ARC_TCF] ifeAppliedCrop(l,t,w,h)_UltraWide_[", "[ARC_TCF] ifeAppliedCrop(l,t,w,h)_Wide_[",
                                 "[ARC_TCF] ifeAppliedCrop(l,t,w,h)_Tele_[",
                                 "[ARC_TCF]arcImageCropRect(l,t,r,b)[12,-8,3276,2440]",
                                 "[ARC_TCF]snapshotShifts(H, V)[12,-8]", "Master camera: 0, aux camera:1",
                                 "[ARC_TCF] corrected UltraWide ImageRect(l,t,r,b)[",
                                 "[ARC_TCF] corrected Wide ImageRect(l,t,r,b)[",
                                 "[ARC_TCF] corrected Tele ImageRect(l,t,r,b)["}) {
            EXPECT_EQ(log_.count(line), 1u) << line;
        }
        EXPECT_EQ(log_.count("bypass funsion!!"), 0u);
    }
    {
        // The wide entry designated while the ultra-wide is master: no in-sensor zoom, bypassed.
        auto r = zoomRecord({0});
        ImageShiftDataDIZ shift;
        log_.clear();
        EXPECT_EQ(prepareFromRecord(*r, gFusionV1JsonParams, info, ratio, camera, shift, 0), -1);
        EXPECT_EQ(log_.count("current is in sensor zoom mode"), 0u);
        EXPECT_EQ(log_.count("isInSensorZoom 0"), 1u);
        EXPECT_EQ(log_.count("[ARC_TCF] bypass funsion!! previewDesignatedMaster:1, m_MasterCamera:0 "), 1u);
    }
}

// With three frames there is one master, so frame 0 is fused with frame 1 and frame 2 is left
// over. This is the smallest burst in these tests in which fusion takes place.
TEST_F(FusionV1, ThreeFramesFuseFrameZeroWithFrameOne) {
    AlgoProcessData& pd = request(3);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    log_.clear();
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    const auto [w, h] = auxShare(0);
    // The fused area should be 0.625 * 64 = 40 columns and 0.625 * 48 = 30 rows. The tolerances
    // allow two columns or two rows for its edges.
    EXPECT_NEAR(w, 0.625, 1.0 / 32);
    EXPECT_NEAR(h, 0.625, 1.0 / 24);
    // The corner lies outside the fused area and must still show the master's own pixel.
    EXPECT_EQ(burst_->read(0).y[0], frames_[0].y[0]);
    EXPECT_EQ(blurlesstest::distance(burst_->read(2), frames_[2]), 0u);
    EXPECT_EQ(log_.count("frame[0, 1] are selected to be fused"), 1u);
    EXPECT_EQ(log_.count("[ARC_TCF]:fusion_process with return value:0"), 1u);
    EXPECT_EQ(log_.count("[ARC_TCF]:baseFrame:0"), 1u);
    EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), 1u);
    EXPECT_EQ(rectifytest::journal(kLib).size() > 0, true);
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), 1u);
    // One master frame leaves nothing to merge, so the burst engine is not called.
    EXPECT_EQ(rectifytest::calls("libVDBlurlessAPI_v2", "VDBlurless_ProcessRear_YUVPlanar"), 0u);
    const auto cam = blurlesstest::recordAs<ARC_TCIOZ_CAMERAPARAM>(rectifytest::lastRecord(kLib, "ARC_TCIOZ_CAMERAPARAM"));
    // Input crops are filled for the two cameras of the pair. The tele takes no part and keeps a
    // right edge of 0.
    EXPECT_EQ(cam.inputCrop[0].right, 3264);
    EXPECT_EQ(cam.inputCrop[1].right, 8000);
    EXPECT_EQ(cam.inputCrop[2].right, 0);
    // The current zooms went back into frame 0's record; entry 0 (no camera of ours) keeps its 0.
    const uint8_t* bytes = opticalZoomBytes(&pd);
    ASSERT_NE(bytes, nullptr);
    InputMetadataOpticalZoom back;
    // Copied out before use, because the tag's bytes need not be aligned for a record.
    std::memcpy(&back, bytes, sizeof(back));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(back.cameraMetadata[k].currentZoom, k == 0 ? 0.0f : 1.0f) << k;
}

// The fused frame's slot holds the new output buffer, of the first frame's size and usage 0x20003.
TEST_F(FusionV1, TheFusedSlotHoldsANewOutputBuffer) {
    AlgoProcessData& pd = request(3);
    void* first = pd.dizInputBuff[0].imageBuffer;
    DizHostBufferLayout in;
    ASSERT_TRUE(DizHostBuffers::layout(first, &in));
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    // A changed handle shows that the result was put in place by exchanging buffers and not by
    // writing into the first one.
    ASSERT_NE(pd.dizInputBuff[0].imageBuffer, first);
    DizHostBufferLayout out;
    ASSERT_TRUE(DizHostBuffers::layout(pd.dizInputBuff[0].imageBuffer, &out));
    EXPECT_EQ(out.usage, 0x20003u);
    EXPECT_EQ(out.width, in.width);
    EXPECT_EQ(out.height, in.height);
    EXPECT_EQ(out.format, in.format);
}

// Frame 2 is the sharpest of the masters 0 to 2 and pairs with the auxiliary at the same position
// in the second half, 2 + 3 = 5. The fused frame then trades places with slot 0.
TEST_F(FusionV1, SixFramesFuseTheSharpestMasterFrameAndMoveItToSlotZero) {
    AlgoProcessData& pd = request(6, {}, 2);
    void* first = pd.dizInputBuff[0].imageBuffer;
    std::vector<void*> before;
    for (int i = 0; i < 6; ++i) before.push_back(pd.dizInputBuff[i].imageBuffer);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    log_.clear();
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    EXPECT_EQ(log_.count("frame[2, 5] are selected to be fused"), 1u);
    EXPECT_EQ(log_.count("baseFrame: 2,frameNum:6,enableFusion:1,fusionResult:0 "), 1u);
    // Slot 2 now holds the buffer that began in slot 0, and slot 0 holds a new one. No buffer of
    // the burst is lost in the exchange.
    EXPECT_EQ(pd.dizInputBuff[2].imageBuffer, first);
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(rectifytest::calls("libVDBlurlessAPI_v2", "VDBlurless_ProcessRear_YUVPlanar"), 1u);
    // The fused centre survives the burst merge.
    EXPECT_NEAR(auxShare(0).first, 0.625, 1.0 / 32);
}

// No sharpest master frame: no fusion, and the burst merge is told -1, so an outdoor ISO
// without faces still merges (its skip needs a base frame); the merged image takes slot 0.
TEST_F(FusionV1, NoSharpestFrameHandsTheMergeMinusOne) {
    // Four frames, so that two masters exist and the burst merge has something to do even without
    // a base frame.
    AlgoProcessData& pd = request(4, {}, 0, 17, isoEntries(1.0f, 1.0f, 2.49f));
    {
        Views v(pd);
        // Both master frames are overwritten with one flat luma value. Without any detail neither
        // has a sharpness to win with, which leads to base frame -1. Rows are set one at a time,
        // so padding is left alone.
        for (int i = 0; i < 2; ++i) {
            DizBufferPlanes& view = v.views[static_cast<size_t>(i)];
            for (uint32_t y = 0; y < view.height; ++y)
                std::memset(static_cast<uint8_t*>(view.planes[0].data) + y * view.planes[0].rowStride, 90, view.width);
        }
    }
    void* first = pd.dizInputBuff[0].imageBuffer;
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    log_.clear();
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    EXPECT_EQ(log_.count("baseFrame: -1,frameNum:4,enableFusion:1,fusionResult:0 "), 1u);
    // Without a base frame there is nothing to pair with an auxiliary, and the fusion engine must
    // not be called, although fusion is switched on and the result is reported as 0.
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), 0u);
    EXPECT_EQ(log_.count("outdoor use fusion not use blurless"), 0u);
    EXPECT_EQ(rectifytest::calls("libVDBlurlessAPI_v2", "VDBlurless_ProcessRear_YUVPlanar"), 1u);
    const auto runtime = blurlesstest::recordAs<bRuntimeParameters>(
        rectifytest::lastRecord("libVDBlurlessAPI_v2", "bRuntimeParameters"));
    EXPECT_EQ(runtime.baseFrame, -1);
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, first);
}

TEST_F(FusionV1, AFrameCountPastTheSlotsUsesTheSlotsThereAre) {
    // 24 frames: masters 0..11, auxiliaries 12..23. A larger count is held to the 24 slots:
    // master 0 is fused with auxiliary 12.
    const struct {
        int frameNum, status;
        size_t engineCalls;
    } cases[] = {{30, 0, 1u}, {48, 0, 1u}};
    g_PropEnableFlag = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameNum);
        // All 24 slots are really filled, and only the count is made too large afterwards. The
        // request itself therefore stays valid.
        AlgoProcessData& pd = request(24);
        pd.frameNum = c.frameNum;
        ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
        standin_journal_clear(kLib);
        EXPECT_EQ(android::fusionProcessV1(&pd), c.status);
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), c.engineCalls);
        pd.frameNum = 24;  // the request releases the frames it counts
        android::fusionUnregisterV1(&pd);
    }
    // No frame counted (or a negative count): no slot is locked.
    for (int frameNum : {0, -3}) {
        SCOPED_TRACE(frameNum);
        AlgoProcessData& pd = request(2);
        void* first = pd.dizInputBuff[0].imageBuffer;
        // The lock count from before the run is compared with the one after it, so locks made
        // while building the request do not matter.
        const int locks = DizHostBuffers::totalLocks(first);
        pd.frameNum = frameNum;
        ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
        android::fusionProcessV1(&pd);
        EXPECT_EQ(DizHostBuffers::totalLocks(first), locks);
        // The true count is put back, so that both frames are released with the request.
        pd.frameNum = 2;
        android::fusionUnregisterV1(&pd);
    }
}

// Each case ends without a fused image for a different reason. The number after fusionResult tells
// where it stopped: 2 while preparing, 3 at the image size, 4 at the crop query and 5 in the
// engine. It is 0 when fusion was not attempted, be it for too few frames or because it is
// switched off.
TEST_F(FusionV1, FallbacksKeepTheFrames) {
    struct Case {
        const char* name;
        int n;
        Geometry g;
        const char* enable;
        const char* control;
        int status;
        // Each line must appear exactly once in the run, which also proves that the steps before
        // the failing one were reached.
        std::vector<const char*> lines;
        uint32_t format = 17;
    } cases[] = {
        {"two frames", 2, {}, nullptr, nullptr, 0, {"[ARC_TCF]:baseFrame: 0,frameNum:2,enableFusion:1,fusionResult:0 "}},
        {"bypass", 4, {0}, nullptr, nullptr, -1,
         {"[ARC_TCF] (OUT) m_nViewCtrl=0", "[ARC_TCF]:fusion process begin",
          "[ARC_TCF]:PrepareParams failed with return value:-1",
          "[ARC_TCF]:baseFrame: 0,frameNum:4,enableFusion:1,fusionResult:2 "}},
        {"no zoom record", 4, {2, 2448, 8000, 0, 0, true, false}, nullptr, nullptr, -1,
         {"[ARC_TCF] GetMetaData 'nputMetadataOpticalZoom' failed", "[ARC_TCF]:PrepareParams failed with return value:-1",
          "fusionResult:2 "}},
        {"zoom record one byte short", 4, {2, 2448, 8000, 0, 0, true, true, 1}, nullptr, nullptr, -1,
         {"[ARC_TCF] GetMetaData 'nputMetadataOpticalZoom' failed", "fusionResult:2 "}},
        {"switched off", 4, {}, "0", nullptr, 0, {"[ARC_TCF]:baseFrame: 0,frameNum:4,enableFusion:0,fusionResult:0 "}},
        {"image size", 4, {}, nullptr, R"({"status": {"ARC_TCIOZ_SetImageSize": 6}})", 6,
         {"[ARC_TCF]:fusion_setImageSize failed with return value:6", "fusionResult:3 "}},
        {"crop query", 4, {}, nullptr, R"({"status": {"ARC_TCIOZ_GetInputCropROI": 7}})", 7,
         {"fusion_setMappedFovRatio ret:0", "[ARC_TCF]:DO ACTUAL FUSION", "[ARC_TCF]:m_MasterCamera(0), m_AuxCamera(1)",
          "[ARC_TCF]:fusion_getInputCropROI with return value:7",
          "[ARC_TCF]:fusion_getInputCropROI failed with return value:7", "fusionResult:4 "}},
        {"engine", 4, {}, nullptr, R"({"fail_process": -2})", -2,
         {"[ARC_TCF]:fusion_getInputCropROI with return value:0", "[ARC_TCF]:fusion_process with return value:-2",
          "[ARC_TCF]:fusion_process failed with return value:-2", "fusionResult:5 "}},
        {"unsupported format", 4, {}, nullptr, nullptr, -1, {"fusionResult:2 "}, 54},
    };
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, to empty where none is asked for, so that the "0" of one case does
        // not carry over to the next.
        dizandroid::setProperty("vendor.arcsoft.camera.fusion.enable", c.enable != nullptr ? c.enable : "");
        AlgoProcessData& pd = request(c.n, c.g, 0, c.format);
        ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
        // Written after register, so the engine is created normally and only the process step
        // meets the failure.
        if (c.control != nullptr) root_.writeControl(kLib, c.control);
        log_.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(android::fusionProcessV1(&pd), c.status);
        for (const char* line : c.lines) EXPECT_EQ(log_.count(line), 1u) << line;
        // Every run opens and closes its log, and times itself.
        EXPECT_EQ(log_.count("fusionProcessV1 E "), 1u);
        EXPECT_EQ(log_.count("fusionProcessV1 X"), 1u);
        EXPECT_EQ(log_.count(" ms"), 1u);
        EXPECT_EQ(log_.count("fusion process_time "), 1u);
        // No fusion reached: no success line.
        EXPECT_EQ(log_.count("[ARC_TCF]:baseFrame:0"), 0u);
        if (c.format != 17) EXPECT_GE(log_.count("[ARC_TCF] format is not supported!"), 1u);
        // No fused image anywhere (the blurless merge may give the base slot a buffer of its own).
        EXPECT_EQ(auxShare(0).first, 0.0);
        // The engine runs only in the case where it fails itself. Everywhere else the sequence has
        // to end before that call.
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), std::string(c.name) == "engine" ? 1u : 0u);
        android::fusionUnregisterV1(&pd);
        root_.removeControl(kLib);
    }
    // The output buffer cannot be had: no fusion, frames kept.
    AlgoProcessData& pd = request(4);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    // Switched on after register, so it is the fusion's output buffer that cannot be allocated.
    // The call must answer -1 without having run the engine.
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    log_.clear();
    standin_journal_clear(kLib);
    EXPECT_EQ(android::fusionProcessV1(&pd), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log_.count("fusion output not ready, frames kept"), 1u);
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), 0u);
}

// A debug view replaces the fusion: the output is put together from the two inputs, the engine is
// not run, and the call still reports success.
TEST_F(FusionV1, DebugViewsShowTheMasterTheAuxiliaryOrBothHalves) {
    struct Case {
        const char* view;
        const char* line;
        bool auxTopLeft, auxBottomRight;  // whose luma lands there
    } cases[] = {{"1", "[ARC_TCF]:SHOW_MASTER_ONLY", false, false},
                 {"2", "[ARC_TCF]:SHOW_AUX_ONLY", true, true},
                 {"3", "[ARC_TCF]:SHOW_HALF_HALF", true, false}};
    g_PropEnableFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", c.view);
        AlgoProcessData& pd = request(3);
        ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
        log_.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(android::fusionProcessV1(&pd), 0);
        EXPECT_EQ(log_.count(std::string("[ARC_TCF] (OUT) m_nViewCtrl=") + c.view), 1u);
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_TCIOZ_Process"), 0u);
        const Pixels out = burst_->read(0);
        // Two probes in opposite quarters, at (5, 5) and at (35, 27). Together they tell the three
        // views apart, because only the mixed view gives a different camera at each.
        const size_t topLeft = static_cast<size_t>(5) * kW + 5;
        const size_t bottomRight = static_cast<size_t>(kH / 2 + 3) * kW + kW / 2 + 3;
        EXPECT_EQ(out.y[topLeft], c.auxTopLeft ? kAuxY : frames_[0].y[topLeft]);
        EXPECT_EQ(out.y[bottomRight], c.auxBottomRight ? kAuxY : frames_[0].y[bottomRight]);
        // Chroma row 3 belongs to luma row 6, in the same corner as the first probe. The value 100
        // is the auxiliary's flat chroma, so both planes were taken from the same camera.
        if (std::string(c.view) == "3") EXPECT_EQ(out.uv[static_cast<size_t>(3) * kW + 4], 100);
        EXPECT_EQ(android::fusionUnregisterV1(&pd), 0);
    }
}

// CopyImage between images of unequal size or pitch: each plane gets the rows and bytes both
// images have, and nothing outside the destination's own rows is written (buffers are exact).
TEST(FusionV1Images, CopyIsBoundedByTheSmallerImage) {
    // The size and row pitch of one test image. Chroma has the luma's pitch unless it is given one
    // of its own.
    struct Plane {
        int width, height, pitch;
        int uvPitch = 0;  // 0: the luma pitch
        int chroma() const { return uvPitch > 0 ? uvPitch : pitch; }
    };
    struct Case {
        const char* what;
        Plane source, destination;
        int rows, bytes;  // luma rows and bytes per row expected copied
        int chromaBytes = -1;  // -1: as many as the luma's
    };
    // The bytes copied per row are the least of both widths and both pitches, worked out for each
    // plane. A source 6 wide with a chroma pitch of 4 gives 6 bytes of luma and 4 of chroma.
    const Case cases[] = {
        {"same size", {8, 4, 8}, {8, 4, 8}, 4, 8},
        {"smaller destination", {8, 6, 8}, {4, 2, 4}, 2, 4},
        {"larger destination", {4, 2, 4}, {8, 6, 10}, 2, 4},
        {"wide source pitch", {6, 4, 16}, {6, 4, 6}, 4, 6},
        {"source luma pitch wider than its chroma pitch", {6, 4, 12, 8}, {6, 4, 6}, 4, 6},
        {"source chroma pitch under the width", {6, 4, 12, 4}, {6, 4, 6}, 4, 6, 4},
        {"destination pitch under its width", {8, 4, 8}, {8, 4, 5}, 4, 5},
        {"empty source", {8, 0, 8}, {8, 4, 8}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sizes are exactly pitch times rows with no spare bytes, so a copy that goes too far
        // leaves the buffer and does not land in slack space.
        auto planeBytes = [](int pitch, int rows) { return static_cast<size_t>(pitch) * static_cast<size_t>(rows); };
        std::vector<uint8_t> sy(planeBytes(c.source.pitch, c.source.height)),
            suv(planeBytes(c.source.chroma(), c.source.height / 2));
        // The fill 0xEE marks bytes that were not written. The source values below do not reach
        // it: luma ends at 64 and chroma starts at 200 and goes down.
        std::vector<uint8_t> dy(planeBytes(c.destination.pitch, c.destination.height), 0xEE),
            duv(planeBytes(c.destination.chroma(), c.destination.height / 2), 0xEE);
        for (size_t i = 0; i < sy.size(); ++i) sy[i] = static_cast<uint8_t>(i + 1);
        for (size_t i = 0; i < suv.size(); ++i) suv[i] = static_cast<uint8_t>(200 - i);
        ASVLOffscreen s, d;
        s.i32Width = c.source.width;
        s.i32Height = c.source.height;
        s.ppu8Plane[0] = sy.data();
        s.ppu8Plane[1] = suv.data();
        s.pi32Pitch[0] = c.source.pitch;
        s.pi32Pitch[1] = c.source.chroma();
        d.i32Width = c.destination.width;
        d.i32Height = c.destination.height;
        d.ppu8Plane[0] = dy.data();
        d.ppu8Plane[1] = duv.data();
        d.pi32Pitch[0] = c.destination.pitch;
        d.pi32Pitch[1] = c.destination.chroma();
        android::CopyImage(&s, &d);
        // Walks every byte of the destination, including the padding at the end of each row. Bytes
        // inside the copied area must equal the source at its own pitch, and all others must still
        // hold the fill.
        auto check = [&](const std::vector<uint8_t>& src, const std::vector<uint8_t>& dst, int rows, int sp, int dp) {
            const int bytes = &dst == &dy || c.chromaBytes < 0 ? c.bytes : c.chromaBytes;
            for (int r = 0; r < c.destination.height / (&dst == &dy ? 1 : 2); ++r)
                for (int x = 0; x < dp; ++x) {
                    const uint8_t want = r < rows && x < bytes ? src[static_cast<size_t>(r) * sp + x] : 0xEE;
                    ASSERT_EQ(dst[static_cast<size_t>(r) * dp + x], want) << "row " << r << " byte " << x;
                }
        };
        // Chroma has half the luma's rows, so the expected count is halved for the second call.
        // The plane is recognised by the address of the vector passed in.
        check(sy, dy, c.rows, c.source.pitch, c.destination.pitch);
        check(suv, duv, c.rows / 2, c.source.chroma(), c.destination.chroma());
    }
    // Null images must simply be ignored. Reaching the end of the test is the check.
    android::CopyImage(nullptr, nullptr);
}

// The last value of the record is 1, which makes the burst go through the dual-camera denoise
// engine in place of the blurless one.
TEST_F(FusionV1, MultiFrameDenoiseModeAnswersZero) {
    std::vector<int32_t> values = {1, 3230, 2578, 106568970, 2, 79964676, 0, 45475002, 3, 3264, 2448, 3264,
                                   2448, 8000, 6000, 4000, 3000, 4208, 3120, 4000, 3000, 700, 300, 1};
    DIZJsonParser::setJsonInts(kJsonParamsFusionKey, values);
    AlgoProcessData& pd = request(6);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    log_.clear();
    EXPECT_EQ(android::fusionProcessV1(&pd), 0);
    EXPECT_EQ(rectifytest::calls("libVDDualCameraBlurlessAPI", "VDDualCameraBlurless_Process"), 1u);
    // No in-sensor zoom asked for: the super photo keeps base frame 0.
    EXPECT_EQ(log_.count("fusionProcessV1 E "), 1u);
    EXPECT_EQ(log_.count("baseFrame 0 isInsensorZoom 0"), 1u);
    // The zooms logged before the engine runs, wide, tele, ultra-wide, as the record gives them.
    EXPECT_EQ(log_.count("zooms 1.000000 0.000000 1.000000, focus"), 1u);
    EXPECT_EQ(log_.count("[ARC_TCF]:baseFrame: 0,frameNum:6,enableFusion:1,fusionResult:0 "), 1u);
    EXPECT_EQ(log_.count("fusionProcessV1 X"), 1u);
    android::fusionUnregisterV1(&pd);
    // The flag sits in a global that outlives the engine. Left at 1 it would send the bursts of
    // later tests through the denoise engine as well.
    gFusionV1JsonParams.enableMultiFrameDenoise = 0;
}

// A second register ends the burst engines the first one chose, also when the record now asks
// for the other one: nothing of the first stays behind after unregister.
TEST_F(FusionV1, ASecondRegisterEndsTheBurstEnginesOfTheFirst) {
    AlgoProcessData& pd = request(6);
    // Taken after the request is built, so the figure holds the request's own blocks and the
    // comparison at the end sees only what the engines left.
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);  // the blurless engine
    std::vector<int32_t> values = {1, 3230, 2578, 106568970, 2, 79964676, 0, 45475002, 3, 3264, 2448, 3264,
                                   2448, 8000, 6000, 4000, 3000, 4208, 3120, 4000, 3000, 700, 300, 1};
    DIZJsonParser::setJsonInts(kJsonParamsFusionKey, values);
    log_.clear();
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);  // the dual-camera denoise engine
    // The log was cleared just before, so this line comes from the second register itself, before
    // any unregister was called.
    EXPECT_EQ(log_.count("superphotoUnregister E param:"), 1u);
    android::fusionUnregisterV1(&pd);
    gFusionV1JsonParams.enableMultiFrameDenoise = 0;
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native);
}

// Covers the helpers that need no engine: the sort that yields an order of indexes, and the
// reading of calibration files from a first path or a second one.
TEST_F(FusionV1, SortAndCalibrationFiles) {
    float values[] = {0.5f, 2.5f, 1.5f};
    int indexes[] = {0, 1, 2};
    // Only the index array is rearranged. The values stay where they are, as the check on
    // values[0] shows, so they can still be looked up by index.
    android::SortFromLargest2Smallest(values, indexes, 3);
    EXPECT_EQ(std::vector<int>(indexes, indexes + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    // Equal values keep their order.
    float ties[] = {1.0f, 3.0f, 1.0f, 3.0f};
    // The labels start at 7 on purpose. They come out as 8, 10, 7, 9, so the sort carries along
    // what the caller put in and does not write positions of its own.
    int tieIndexes[] = {7, 8, 9, 10};
    android::SortFromLargest2Smallest(ties, tieIndexes, 4);
    EXPECT_EQ(std::vector<int>(tieIndexes, tieIndexes + 4), (std::vector<int>{8, 10, 7, 9}));
    const std::string a = "/data/vendor/fusion_cal_a.bin", missing = "/data/vendor/fusion_cal_none.bin";
    ASSERT_EQ(system(("mkdir -p " + root_.root() + "/data/vendor").c_str()), 0);
    std::ofstream(root_.root() + a, std::ios::binary) << "0123456789";
    log_.clear();
    // The first path does not exist, so the length comes from the second. When both are absent the
    // answer is 0.
    EXPECT_EQ(android::GetCalibFileSize(missing.c_str(), a.c_str()), 10u);
    EXPECT_EQ(log_.count("File /data/vendor/fusion_cal_a.bin exist, length: 10"), 1u);
    EXPECT_EQ(android::GetCalibFileSize(missing.c_str(), missing.c_str()), 0u);
    char buffer[16] = {};
    log_.clear();
    EXPECT_TRUE(android::ReadCalibrationDataFromFile(a.c_str(), missing.c_str(), buffer, 10));
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(log_.count("File /data/vendor/fusion_cal_a.bin exist, length: 10, expected size 10"), 1u);
    EXPECT_EQ(log_.count("Read 10 size of bin file, expect file length 10"), 1u);
    // The file has 10 bytes and 11 are asked for. The length is compared before anything is read,
    // so the buffer keeps what it had.
    EXPECT_FALSE(android::ReadCalibrationDataFromFile(a.c_str(), nullptr, buffer, 11));
    // Too short: refused before reading.
    EXPECT_EQ(log_.count("File /data/vendor/fusion_cal_a.bin exist, length: 10, expected size 11"), 1u);
    EXPECT_EQ(log_.count("Read "), 1u);
    // Both present: the first path is the one taken.
    const std::string b = "/data/vendor/fusion_cal_b.bin";
    // Twelve bytes against ten, so the length alone already tells which of the two files was
    // chosen.
    std::ofstream(root_.root() + b, std::ios::binary) << "abcdefghijkl";
    EXPECT_EQ(android::GetCalibFileSize(a.c_str(), b.c_str()), 10u);
    EXPECT_TRUE(android::ReadCalibrationDataFromFile(a.c_str(), b.c_str(), buffer, 10));
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // A socket exists and stats (length 0) but does not open.
    const std::string sock = "/data/vendor/fusion_cal.sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The socket is bound through the system directly, which knows nothing of the device root. The
    // real path has to be spelled out here, while the reader is given the device path.
    const std::string sockPath = root_.root() + sock;
    // The path field of a socket address is short and fixed in size. This has to be checked before
    // the string copy, which does not check it.
    ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    log_.clear();
    // Asking for 0 bytes matches the socket's length of 0, so the length check passes and the
    // failure comes from the open.
    EXPECT_FALSE(android::ReadCalibrationDataFromFile(sock.c_str(), nullptr, buffer, 0));
    EXPECT_EQ(log_.count("Open file: /data/vendor/fusion_cal.sock failed"), 1u);
    close(fd);
    EXPECT_FALSE(android::ReadCalibrationDataFromFile(missing.c_str(), nullptr, buffer, 1));
    EXPECT_EQ(android::GetFileSize(missing.c_str()), 0u);
    // A directory stats with a length and opens, yet reads nothing: the bytes read, then those expected.
    const std::string folder = "/data/vendor/fusion_cal_dir.bin";
    // The inner folder makes sure that the outer one is not empty, so that it has a length even on
    // file systems that report 0 for an empty folder.
    ASSERT_EQ(system(("mkdir -p " + root_.root() + folder + "/inner").c_str()), 0);
    log_.clear();
    EXPECT_FALSE(android::ReadCalibrationDataFromFile(folder.c_str(), nullptr, buffer, 8));
    EXPECT_EQ(log_.count("Read 0 size of bin file, expect file length 8"), 1u);
}

// The mode decides which images are written, and each mode other than empty and 0 also writes one
// text file of parameters. The index in the file names moves on once per dumping run.
TEST_F(FusionV1, DumpModesWriteTheirFilesAndTheIndexWraps) {
    const std::string dir = dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    // Lists the folder without the entries that start with a dot, so its own "." and ".." are left
    // out of the totals.
    auto files = [&] {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    };
    auto countWith = [](const std::vector<std::string>& names, const std::string& part) {
        return static_cast<size_t>(std::count_if(names.begin(), names.end(),
                                                 [&](const std::string& n) { return n.find(part) != std::string::npos; }));
    };
    g_PropEnableFlag = true;
    // The first dumping run of the process is numbered 0.
    expectInOwnProcess([&] {
        // The index lives as long as the process, so its first value can be seen only in a process
        // that has not dumped before.
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "4");
        AlgoProcessData& pd = request(3);
        const bool ok = android::fusionRegisterV1(&pd) == 0 && android::fusionProcessV1(&pd) == 0 &&
                        countWith(files(), "_0_64X48_out_ratio_w1.00_tl0.00_UW1.00_Ver31_FR0.NV21") == 1;
        std::filesystem::remove_all(root_.root());  // the child's own root
        return ok;
    });
    struct Case {
        const char* mode;
        size_t masterIn, auxIn, out, text;
    } cases[] = {{"", 0, 0, 0, 0}, {"0", 0, 0, 0, 0}, {"1", 1, 0, 0, 1}, {"2", 0, 1, 0, 1}, {"3", 1, 1, 0, 1},
                 {"4", 0, 0, 1, 1}, {"5", 1, 1, 1, 1}, {"7", 0, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(system(("rm -f " + dir + "*").c_str()), 0);
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", c.mode);
        AlgoProcessData& pd = request(3);
        ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
        // Set to a known number, so that the file names can be foretold and the step to 8, or its
        // absence, can be checked.
        m_nDumpIndex = 7;
        EXPECT_EQ(android::fusionProcessV1(&pd), 0);
        const std::vector<std::string> names = files();
        // The ultra-wide master is camera index 0, the wide auxiliary 1.
        EXPECT_EQ(countWith(names, "_7_64X48_[0]1000000_V1000000.NV21"), c.masterIn);
        EXPECT_EQ(countWith(names, "_7_64X48_[1]1000000_V1000000.NV21"), c.auxIn);
        EXPECT_EQ(countWith(names, "_7_64X48_out_ratio_w1.00_tl0.00_UW1.00_Ver31_FR0.NV21"), c.out);
        EXPECT_EQ(countWith(names, "_7_parameter_data.txt"), c.text);
        // The total has to match as well, so a file with a name that none of the counts above
        // looks for would be noticed.
        EXPECT_EQ(names.size(), c.masterIn + c.auxIn + c.out + c.text);
        EXPECT_EQ(m_nDumpIndex, c.text != 0 ? 8 : 7);
        for (const std::string& f : names) {
            struct stat st {};
            ASSERT_EQ(stat((dir + f).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0117, 0u) << f;  // 0660 at most
            // Images are written without padding: 64 * 48 * 3 / 2 = 4608 bytes.
            if (f.find(".NV21") != std::string::npos) EXPECT_EQ(st.st_size, kW * kH * 3 / 2) << f;
            if (f.find("parameter_data") == std::string::npos) continue;
            std::ifstream in(dir + f);
            std::stringstream text;
            text << in.rdbuf();
            const std::string t = text.str();
            EXPECT_EQ(t.rfind("1\n", 0), 0u) << t;
            EXPECT_NE(t.find("\n0.600000\n0.000000,0.000000,5.000000\n2,0,3\n"
                             "mwStereoParams.bin,3946,NULL,0,mtStereoParams.bin,1675\n3264,2448,3264,2448\n"),
                      std::string::npos)
                << t;
            // ISO, the four values, focus distance and region, the input crop of camera index 0.
            EXPECT_NE(t.find("\n800,0,0,0,0,0.000000,10,20,109,69,0,0,3264,2448\n"), std::string::npos) << t;
            EXPECT_NE(t.find("\n0\n0\n0\n0\nIMG_"), std::string::npos) << t;
            // The text ends with the auxiliary's file name followed by its two pitches. This holds
            // in each mode that writes text, so the names are listed even when the images
            // themselves are not dumped.
            const std::string tail = "_7_64X48_[1]1000000_V1000000.NV21,64,64,0,0\n";
            EXPECT_EQ(t.size() >= tail.size() ? t.substr(t.size() - tail.size()) : t, tail);
        }
        android::fusionUnregisterV1(&pd);
    }
    // After the run numbered 20000 the next is numbered 0; a failed engine marks the output.
    dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "4");
    // Here the engine itself reports -3. The output is still dumped, with the status at the end of
    // its name, and the call returns the same status.
    root_.writeControl(kLib, R"({"status": {"ARC_TCIOZ_Process": -3}})");
    AlgoProcessData& pd = request(3);
    ASSERT_EQ(android::fusionRegisterV1(&pd), 0);
    // 20000 is the last number used. The file carries it, and the index afterwards is 0 and not
    // 20001.
    m_nDumpIndex = 20000;
    EXPECT_EQ(android::fusionProcessV1(&pd), -3);
    EXPECT_EQ(m_nDumpIndex, 0);
    EXPECT_EQ(countWith(files(), "_20000_64X48_out_ratio_w1.00_tl0.00_UW1.00_Ver31_FR-3.NV21"), 1u);
    android::fusionUnregisterV1(&pd);
    dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "");
    g_PropEnableFlag = false;
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// A dump has to be a file directly inside the dump folder. Names that go up, into a subfolder or
// elsewhere, and the folder's own name, each give one line and no file.
TEST(FusionV1Dumps, FilesOutsideTheDumpFolderAreRefused) {
    rectifytest::Log log;
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    const std::string dir = android::DIZDump::getDumpPath() + "fusionblurless/";
    ASSERT_EQ(system(("mkdir -p " + dizfs::devicePath(dir)).c_str()), 0);
    char data[4] = {'a', 'b', 'c', 'd'};
    for (const std::string& name : {dir + "../escaped.txt", dir + "sub/x.txt", std::string("/data/other.txt"), dir}) {
        SCOPED_TRACE(name);
        log.clear();
        DumpBuffer(data, 4, name.c_str());
        EXPECT_EQ(log.count("[ARC_TCF]: create file " + name + " failed"), 1u);
    }
    // A plain name in the folder is accepted. This shows that the refusals above come from the
    // name and not from the folder or the data.
    DumpBuffer(data, 4, (dir + "ok.txt").c_str());
    std::ifstream in(dizfs::devicePath(dir + "ok.txt"));
    std::string got;
    in >> got;
    EXPECT_EQ(got, "abcd");
    // One byte is written; a size of 0 writes nothing.
    DumpBuffer(data, 1, (dir + "one.txt").c_str());
    std::ifstream one(dizfs::devicePath(dir + "one.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(one), {}), "a");
    DumpBuffer(data, 0, (dir + "none.txt").c_str());
    EXPECT_FALSE(std::ifstream(dizfs::devicePath(dir + "none.txt")).good());
    log.clear();
    // One null buffer, one null image and one null date and time give the three lines counted
    // below. The path named here belongs to a file already written, and it is not the reason for
    // the refusal.
    DumpBuffer(nullptr, 4, (dir + "ok.txt").c_str());
    DumpYUVData(nullptr, (dir + "ok.nv21").c_str());
    // Without a date and time no dump name can be built: the same line, nothing written.
    ASVLOffscreen none{};
    ARC_TCIOZ_RATIOPARAM ratio{};
    DumpBufferIfNeeded(none, none, none, nullptr, 0, ratio, false);
    EXPECT_EQ(log.count("NULL POINTER!"), 3u);
    // An image whose folder is gone: the open's own error number, nothing written.
    std::vector<uint8_t> luma(48 * 6, 16), chroma(48 * 3, 128);
    ASVLOffscreen image{};
    image.u32PixelArrayFormat = ASVL_PAF_NV21;
    image.i32Width = 40;
    image.i32Height = 6;
    image.pi32Pitch[0] = image.pi32Pitch[1] = 48;
    image.ppu8Plane[0] = luma.data();
    image.ppu8Plane[1] = chroma.data();
    // An image without rows: an empty file, and nothing is missing from it.
    ASVLOffscreen empty = image;
    // Same planes and pitch with no rows. The number of bytes expected is then 0, so a file of 0
    // bytes counts as complete.
    empty.i32Height = 0;
    log.clear();
    DumpYUVData(&empty, (dir + "empty.nv21").c_str());
    EXPECT_EQ(log.count("incomplete"), 0u);
    ASSERT_EQ(system(("rm -rf " + dizfs::devicePath(dir)).c_str()), 0);
    log.clear();
    DumpYUVData(&image, (dir + "gone.nv21").c_str());
    // 2 is ENOENT. The folder was removed just before, so the open fails, and the dump must not
    // create the folder again.
    EXPECT_EQ(log.count("[ARC_TCF] fileopen  error: 2"), 1u);
    EXPECT_NE(access(dizfs::devicePath(dir + "gone.nv21").c_str(), F_OK), 0);
}

// Counts the process's open descriptors. The one used for the listing is included each time, so
// two results can be compared but a single one is one too high.
size_t openFiles() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// A write that fails (a full disk: /dev/full under the dump's name) ends the dump, and every dump
// gives its file back. Each dump runs in a child, which a dump that kept on writing would not leave.
TEST(FusionV1Dumps, AFailedWriteEndsTheDumpAndEveryDumpClosesItsFile) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    const std::string dir = android::DIZDump::getDumpPath() + "fusionblurless/";
    ASSERT_EQ(system(("mkdir -p " + dizfs::devicePath(dir)).c_str()), 0);
    // /dev/full opens normally and fails each write with "no space left". The links give it names
    // inside the dump folder, which the dump functions accept.
    for (const char* name : {"full.nv21", "full.txt"})
        ASSERT_EQ(symlink("/dev/full", dizfs::devicePath(dir + name).c_str()), 0);
    // 40 x 6 in rows of 48 bytes.
    std::vector<uint8_t> luma(48 * 6, 16), chroma(48 * 3, 128);
    ASVLOffscreen image;
    image.u32PixelArrayFormat = ASVL_PAF_NV21;
    image.i32Width = 40;
    image.i32Height = 6;
    image.pi32Pitch[0] = image.pi32Pitch[1] = 48;
    image.ppu8Plane[0] = luma.data();
    image.ppu8Plane[1] = chroma.data();
    char text[] = "0\n1,2,3\n";
    struct Case {
        const char* file;
        std::function<void(const char*)> dump;
        // An image is written with its whole rows, padding included: 48 * 6 = 288 bytes of luma
        // and 48 * 3 = 144 of chroma, 432 in all.
        long bytes;  // of the file written, -1 for the full disk
    } const cases[] = {
        {"image.nv21", [&](const char* path) { DumpYUVData(&image, path); }, 48 * 6 + 48 * 3},
        {"full.nv21", [&](const char* path) { DumpYUVData(&image, path); }, -1},
        {"text.txt", [&](const char* path) { DumpBuffer(text, 8, path); }, 8},
        {"full.txt", [&](const char* path) { DumpText(text, 8, path); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + c.file;
        // A child is used because a dump that never ends could not be stopped from within the
        // test. Its descriptor count also starts undisturbed by the other cases.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const size_t before = openFiles();
            c.dump(path.c_str());
            // _exit leaves at once, without running the test framework's clean-up a second time in
            // the child. The code 3 tells the parent that a descriptor was left open.
            _exit(openFiles() == before ? 0 : 3);
        }
        int status = 0;
        pid_t done = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls without blocking, every 2 ms and for at most 10 seconds, so a child that hangs
        // fails this case and does not stop the whole run.
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            usleep(2000);
        if (done == 0) {
            // After the kill the second wait collects the child, so that no zombie process is left
            // for the next case.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the dump did not end";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the dump left its file open";
        // The full-disk cases have no regular file whose size could be checked. For them it is
        // enough that the child ended and closed its file.
        if (c.bytes < 0) continue;
        struct stat st {};
        ASSERT_EQ(stat(dizfs::devicePath(path).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.bytes);
    }
    // The device paths are taken off the local root before it goes out of scope, so that they do
    // not point to a folder that is gone.
    dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
}

}  // namespace
