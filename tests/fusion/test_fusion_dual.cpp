// Dual fusion on the stand-in dual-camera optical zoom library: the wide frame in the ultra-wide
// centre at the fields-of-view share, the frame-count rule with couple HDR and the correction
// after it, debug views, dumps, and the failures (library, symbols, engine, allocations, engine
// calls) that leave the master frame as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DIZTimeCalculater.h"
#include "FusionTestSupport.h"
#include "OwnProcess.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/common/FusionJsonParams.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/dualcamfusion/DualFusionParams.h"
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"
#include "rectify/VimoRectifyInterface.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libdualcam_image_optical_zoom";
constexpr const char* kFile = "libdualcam_image_optical_zoom.so";
constexpr const char* kCalibrationTag = "com.tavro.bokeh.dual.calibration";
// The two luma values lie far apart, so a sample equal to 40 or 200 tells which frame it came
// from.
constexpr uint8_t kMasterY = 40, kAuxY = 200;

// Ultra-wide entry 3 (master), wide entry 1; the rectangles make both zooms 1 unless the wide
// pipeline crop is narrowed.
struct Zoom {
    // The crop is centred in the 8000 wide active area. 8000 gives zoom 1; 4000 starts at column
    // 2000, ends at 5999 and gives zoom 2.
    int32_t wideCropWidth = 8000;
    int32_t widePreviewMaster = 2;  // the master the wide entry names
    // The shift goes into the record twice, as the output shift and as the corner of the
    // ultra-wide snapshot crop, and the two must agree.
    int32_t shiftH = 0, shiftV = 0;
    int32_t wideUserLeft = 0, wideUserTop = 0;  // the wide user crop's corner (the view without a ratio)
};

// Builds the bytes of the optical zoom tag. The record is filled on the heap from a zeroed state,
// so a field that is not set here reads as zero, and is then copied out as plain bytes because the
// metadata entry takes a byte vector.
std::vector<uint8_t> zoomRecord(const Zoom& z) {
    auto r = std::make_unique<InputMetadataOpticalZoom>();
    std::memset(r.get(), 0, sizeof(*r));
    // Entries that are not filled in below keep id 9. Left at the zero from memset, they would
    // read as entries of camera 0.
    for (auto& e : r->cameraMetadata) e.cameraId = e.masterCameraId = 9;
    r->outputShiftSnapshot[0] = z.shiftH;
    r->outputShiftSnapshot[1] = z.shiftV;
    OpticalZoomCamera& uw = r->cameraMetadata[3];
    uw.cameraId = uw.masterCameraId = CameraIdTypeUltraWide;
    uw.activeWidth = 3264;
    uw.activeHeight = 2448;
    uw.pipelineCropRegion = {0, 0, 3264, 2448};
    uw.userCropRegion = {0, 0, 3264, 2448};
    uw.snapshotCrop = {z.shiftH, z.shiftV, 3264, 2448};
    uw.ISO = 800;
    OpticalZoomCamera& w = r->cameraMetadata[1];
    w.cameraId = CameraIdTypeWide;
    w.masterCameraId = z.widePreviewMaster;
    w.activeWidth = 8000;
    w.activeHeight = 6000;
    // Centring keeps the crop inside the active area: a width of 4000 gives left (8000 - 4000) / 2
    // = 2000. The height stays at 6000, so narrowing changes the horizontal extent alone.
    w.pipelineCropRegion = {(8000 - z.wideCropWidth) / 2, 0, z.wideCropWidth, 6000};
    // The corner is taken off both sides, so the user crop stays centred: a left of 400 leaves a
    // width of 7200, a top of 300 leaves a height of 5400.
    w.userCropRegion = {z.wideUserLeft, z.wideUserTop, 8000 - 2 * z.wideUserLeft, 6000 - 2 * z.wideUserTop};
    w.ISO = 400;
    std::vector<uint8_t> bytes(sizeof(*r));
    std::memcpy(bytes.data(), r.get(), bytes.size());
    return bytes;
}

class DualFusion : public EngineTest {
protected:
    DualFusion() : EngineTest(kLib) {}
    // Unregistering needs no request, so the module can be unloaded even when a test has no burst
    // left.
    void unload() override { android::dualFusionUnregister(nullptr); }
    // Clears the properties first, since they belong to the process and would steer the next test.
    // The base class tears down last, after the burst and the static metadata are gone.
    void TearDown() override {
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "");
        dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", "");
        dizandroid::setProperty("vendor.arcsoft.camera.fusion.enable", "");
        // The request inside the burst points at static_, so the burst has to go before that block
        // is freed.
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
    }

    // n frames: the ultra-wide master 0 flat kMasterY, the wide auxiliary n / 2 flat kAuxY, the
    // others textured; the zoom record (and ratio, when positive) on frame 0; the calibration
    // tag of `calibrationBytes` bytes and `moreStatic` in the static metadata.
    AlgoProcessData& request(int n, const Zoom& z = {}, float ratio = 0.0f, uint32_t format = 17,
                             size_t calibrationBytes = 3230, bool flatAux = true, std::vector<Entry> moreStatic = {}) {
        burst_.reset();
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        std::vector<uint8_t> cal(calibrationBytes);
        // The pattern starts 3, 10, 17 and wraps after 255 (index 36) to 6. Since 7 is odd, 256
        // bytes in a row all differ, so a copy that is shifted or cut short does not compare
        // equal.
        for (size_t i = 0; i < cal.size(); ++i) cal[i] = static_cast<uint8_t>(i * 7 + 3);
        // The calibration tag is added to the caller's extra entries, so a test can place another
        // module's calibration in the same static metadata.
        moreStatic.push_back(blurlesstest::vendorBytes(kCalibrationTag, cal));
        static_ = blurlesstest::metadataOf(moreStatic);
        calibration_ = cal;
        frames_ = blurlesstest::texturedFrames(n, kW, kH, false, -1);
        if (n > 0) frames_[0] = flatFrame(kMasterY, 128);
        // The index follows the pairing rule under test: 1 of 2 frames, 2 of 4, 3 of 6. With
        // flatAux false the frame keeps its texture, which a test needs when it checks the
        // position of single samples.
        if (n > 1 && flatAux) frames_[static_cast<size_t>(n / 2)] = flatFrame(kAuxY, 100);
        std::vector<blurlesstest::FrameSpec> specs;
        for (size_t i = 0; i < frames_.size(); ++i) {
            std::vector<Entry> meta;
            // Frame 0 alone carries the zoom data. The other frames get empty metadata, so the
            // fusion has to take its geometry from the master.
            if (i == 0) {
                meta.push_back(blurlesstest::vendorBytes(kOpticalZoomTag, zoomRecord(z)));
                // A ratio of 0 leaves the tag out altogether, and the view then comes from the
                // wide user crop in the zoom record.
                if (ratio > 0) meta.push_back(blurlesstest::stdFloats(ANDROID_CONTROL_ZOOM_RATIO, {ratio}));
            }
            specs.push_back({frames_[i], 1, 0, meta});
        }
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), format, isoEntries());
        burst_->pd().staticMetadata = static_;
        return burst_->pd();
    }

    // Columns of row y and rows of column x holding the auxiliary's luma, over the width and height.
    std::pair<double, double> auxShare(int slot) const {
        const Pixels p = burst_->read(slot);
        int cols = 0, rows = 0;
        // The comparison is exact, so a sample blended between 40 and 200 at the edge of the fused
        // area is not counted. The tolerance in the tests allows for that.
        for (int x = 0; x < kW; ++x) cols += p.y[static_cast<size_t>(kH / 2) * kW + x] == kAuxY;
        for (int y = 0; y < kH; ++y) rows += p.y[static_cast<size_t>(y) * kW + kW / 2] == kAuxY;
        return {static_cast<double>(cols) / kW, static_cast<double>(rows) / kH};
    }

    std::string dumpDir() const { return dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/"); }
    // Returns the visible names in sorted order, since readdir promises none. A directory that
    // cannot be opened gives an empty list too, so a test that expects no dumps has to create the
    // directory first.
    std::vector<std::string> dumpFiles() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dumpDir().c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Owned by the fixture as a raw native block. It must be freed through the tracing allocator,
    // or the counts of outstanding blocks would be off.
    camera_metadata* static_ = nullptr;
    // What request() put into the tag, kept to compare with the bytes the engine received.
    std::vector<uint8_t> calibration_;
};

// Counts journal entries equal to the whole text, arguments included; an entry that merely
// contains it does not count.
size_t lines(const char* lib, const std::string& text) {
    const std::vector<std::string> j = rectifytest::journal(lib);
    return static_cast<size_t>(std::count(j.begin(), j.end(), text));
}

// The local date as the dump names carry it, "%04d%02d%02d".
std::string today() {
    const time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    char text[16];
    // tm counts years from 1900 and months from 0, so March 2024 is held as 124 and 2 and printed
    // as 202403 before the day. The eight digits and the terminator fit in the 16 bytes.
    std::snprintf(text, sizeof(text), "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

size_t countWith(const std::vector<std::string>& names, const std::string& part) {
    return static_cast<size_t>(std::count_if(names.begin(), names.end(),
                                             [&](const std::string& n) { return n.find(part) != std::string::npos; }));
}

TEST_F(DualFusion, TheWideFrameFillsTheUltraWideCentreAtItsShare) {
    struct Case {
        const char* name;
        int32_t wideCropWidth;
        // Halving the wide crop doubles the auxiliary's zoom and halves its share: 0.625 becomes
        // 0.3125, or 20 of 64 columns and 15 of 48 rows.
        double share;  // tan(79.96 / 2) / tan(106.57 / 2) x z master / z aux
    } cases[] = {{"same zoom", 8000, 0.625}, {"wide at zoom 2", 4000, 0.3125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zoom z;
        z.wideCropWidth = c.wideCropWidth;
        AlgoProcessData& pd = request(2, z);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        // Cleared after the register, so the counts below cover the process call alone.
        log_.clear();
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        // The auxiliary is locked with the same usage as the master although its content must come
        // out unchanged, as the distance check below shows.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(DizHostBuffers::lastLockUsage(pd.dizInputBuff[i].imageBuffer), 0x33u) << i;
        const auto [w, h] = auxShare(0);
        // The tolerances are two samples either way: 2 of 64 columns here and 2 of 48 rows on the
        // next line.
        EXPECT_NEAR(w, c.share, 1.0 / 32);
        EXPECT_NEAR(h, c.share, 1.0 / 24);
        // Outside the centre the master stays.
        EXPECT_EQ(burst_->read(0).y[0], kMasterY);
        EXPECT_EQ(blurlesstest::distance(burst_->read(1), frames_[1]), 0u);
        EXPECT_EQ(pd.frameNum, 2);
        EXPECT_EQ(log_.count("frameNum:2,fusionResult:0 "), 1u);
        EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), 1u);
        // The view: the wide user crop; the ultra-wide snapshot crop; the wide pipeline crop.
        const int32_t wideLeft = (8000 - c.wideCropWidth) / 2;
        // The logged right and bottom are inclusive, so they are left + width - 1: 0 to 7999 for
        // the full crop, 2000 to 5999 for the narrowed one. The view rectangle is the same in both
        // cases, because the user crop is not narrowed with the pipeline crop.
        const std::string ratioLine = "stRatioParam, CameraViewRect(left:0, top:0, right:7999, bottom:5999), uw pCameraImageRect(left:0, "
                                      "top:0, right:3263, bottom:2447), w pCameraImageRect(left:" +
                                      std::to_string(wideLeft) + ", top:0, right:" +
                                      std::to_string(wideLeft + c.wideCropWidth - 1) + ", bottom:5999)";
        // These lines follow the run from entry to exit. A count of exactly one for each also
        // shows that no step ran twice.
        for (const std::string& line :
             {std::string("dualFusionProcess E "), std::string("frameNum:2, fusionEnable 1, chdrEnable 0"),
              std::string("doFusionProcess E "), std::string("arc_tag m_MasterCamera:0, m_AuxCamera:1"),
              std::string(", output 64x48 stride 64 scanline 48"),
              std::string("DO ACTUAL FUSION"), std::string("m_MasterCamera(0), m_AuxCamera(1)"), ratioLine,
              std::string("df_getInputCropROI with return value:0"), std::string("ultralwide cropregion(top, left, right, bottom) ["),
              std::string("fusion_process with return value:0"), std::string("do fusion process_time "),
              std::string("doFusionProcess X"), std::string("m_MasterCamera 0, doFusionRectifyShift 0"),
              std::string("dualFusion process_time "), std::string("dualFusionProcess X")})
            EXPECT_EQ(log_.count(line), 1u) << line;
        // Holds for the second case as well, because the journal is cleared at the end of each
        // pass.
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), 1u);
        log_.clear();
        android::dualFusionUnregister(&pd);
        EXPECT_EQ(log_.count("fusionUnregister E"), 1u);
        EXPECT_EQ(log_.count("fusionUnregister X"), 1u);
        // Checked inside the loop, so an engine handle left open by one case is not blamed on the
        // next.
        EXPECT_EQ(standin_handle_count(kLib), 0);
        standin_journal_clear(kLib);
    }
}

// Follows the values from metadata and defaults into the engine's own records. The register is
// checked first (init record, calibration, minimum view ratio), then the process call (camera
// parameters, image sizes, crop query), since the second group of records does not come from the
// register.
TEST_F(DualFusion, TheEngineGetsTheInitRecordCalibrationAndCropRectangles) {
    AlgoProcessData& pd = request(2, Zoom{8000, 2, 12, -8});
    log_.clear();
    ASSERT_EQ(android::dualFusionRegister(&pd), 0);
    EXPECT_EQ(log_.count("Read bokeh.dual.calibration Data OK!"), 1u);
    EXPECT_EQ(log_.count("daulFusion use default param"), 1u);
    // The module's own defaults as logged, and the library's version record.
    for (const char* line : {"dualFusion fovCfg: defaultCameraId: 1, calibrationSizeUW: 3230, calibrationSizeWT: 2578",
                             "fovMap[0] {106568970, 2}", "fovMap[1] {79964676, 0}",
                             "defaultCameraInfo[0] {3264, 2448, 3264, 2448}", "defaultCameraInfo[1] {8000, 6000, 4000, 3000}",
                             "dualFusion estimateTime: 700, runTimeMemSize: 300",
                             "lCodebase: 3, lMajor: 1, lMinor: 0, lBuild: 12"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    EXPECT_EQ(log_.around("Version: ", ", BuildDate: 2024-03-18, lMinor: standin"), 1u);
    const auto init = blurlesstest::recordAs<ARC_DCIOZ_INITPARAM>(rectifytest::lastRecord(kLib, "ARC_DCIOZ_INITPARAM"));
    EXPECT_EQ(init.defaultCameraId, 1);
    // The defaults hold angles as whole millionths of a degree: 106568970 above reaches the engine
    // as 106.56897.
    EXPECT_FLOAT_EQ(init.fov[0], 106.56897f);
    EXPECT_FLOAT_EQ(init.fov[1], 79.964676f);
    // The ids are the second numbers of the two fovMap pairs logged above, in the same order as
    // the angles.
    EXPECT_EQ(init.cameraId[0], 2);
    EXPECT_EQ(init.cameraId[1], 0);
    EXPECT_EQ(init.calibrationSize, 3230u);
    EXPECT_EQ(rectifytest::lastRecord(kLib, "calibration"), calibration_);
    EXPECT_EQ(lines(kLib, "ARC_DCIOZ_SetMinViewRatio(ptr, 0.6)"), 1u);
    EXPECT_EQ(android::dualFusionProcess(&pd), 0);
    const auto cam = blurlesstest::recordAs<ARC_DCIOZ_CAMERAPARAM>(rectifytest::lastRecord(kLib, "ARC_DCIOZ_CAMERAPARAM"));
    // The library's rectangles: the shifted snapshot crop of the master, the wide pipeline crop.
    EXPECT_EQ(cam.masterInputCrop.left, 0);
    // The snapshot crop was stored with its corner at (12, -8), yet the engine gets it at (0, 0)
    // with its full size, so right is 3264 - 1. The shift travels separately, in the crop query
    // checked at the end.
    EXPECT_EQ(cam.masterInputCrop.top, 0);
    EXPECT_EQ(cam.masterInputCrop.right, 3263);
    EXPECT_EQ(cam.auxInputCrop.right, 7999);
    EXPECT_EQ(cam.camera[0].iso, 800);
    EXPECT_EQ(cam.camera[1].iso, 400);
    const auto info =
        blurlesstest::recordAs<ARC_DCIOZ_CAMERAIMAGEINFO>(rectifytest::lastRecord(kLib, "ARC_DCIOZ_CAMERAIMAGEINFO"));
    // These are the first number of the master's default size row and the last of the auxiliary's,
    // which shows that both rows arrive whole and in order.
    EXPECT_EQ(info.camera[0][0], 3264);
    EXPECT_EQ(info.camera[1][3], 3000);
    EXPECT_EQ(lines(kLib, "crop query master 0 shift 12 -8"), 1u);
}

// An even count fuses frame 0 with the frame halfway through the burst; an odd count skips the
// fusion but still goes through the correction. The last case claims 26 frames on a burst of 24,
// to show that the count is handed back as it came.
TEST_F(DualFusion, FrameCountsFuseCoupleAndCorrect) {
    struct Case {
        int n;
        bool fused;
        int aux;
        bool coupleHdr;
        int frameNum = 0;  // a count past the request's frames (0: the request's count)
    } cases[] = {{2, true, 1, false}, {3, false, 0, false}, {4, true, 2, true}, {5, false, 0, false}, {6, true, 3, false},
                 {24, true, 12, false, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        AlgoProcessData& pd = request(c.n);
        if (c.frameNum != 0) pd.frameNum = c.frameNum;
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        log_.clear();
        // The register makes engine calls of its own, so the journal is cleared between it and the
        // process call.
        standin_journal_clear(kLib);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        EXPECT_EQ(pd.frameNum, c.frameNum != 0 ? c.frameNum : c.n);
        pd.frameNum = c.n;  // the request releases the frames it counts
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), c.fused ? 1u : 0u);
        if (c.frameNum != 0) {
            // Past the slots: only no overrun and the count given back are checked.
        } else if (c.fused) {
            // The same 40 of 64 columns as with two frames, so a longer burst does not change the
            // geometry.
            EXPECT_NEAR(auxShare(0).first, 0.625, 1.0 / 32);
        } else {
            EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        }
        // Four frames run the couple step on two frames. Five frames have chdrEnable set in the
        // counts line below but do not reach this line.
        EXPECT_EQ(log_.count("couple hdr on 2 frames"), c.coupleHdr ? 1u : 0u);
        // Fusion for an even count, couple HDR for four or five.
        const std::string counts = "frameNum:" + std::to_string(c.frameNum != 0 ? c.frameNum : c.n) + ", fusionEnable " +
                                   (c.n % 2 == 0 ? "1" : "0") + ", chdrEnable " + (c.n == 4 || c.n == 5 ? "1" : "0");
        // Five frames, for example, must log "frameNum:5, fusionEnable 0, chdrEnable 1": the two
        // switches are decided independently.
        EXPECT_EQ(log_.exact(counts), 1u) << counts;
        EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), 1u);
        android::dualFusionUnregister(&pd);
    }
}

// The start of the view picks the correction's mode. A view at the origin runs the correction
// engine in normal mode; a view that starts elsewhere, by ratio or by user crop, logs fusion mode
// and the correction engine is not called.
TEST_F(DualFusion, AZoomedViewCorrectsInShiftMode) {
    struct Case {
        const char* name;
        float ratio;
        Zoom zoom;
        bool shift;  // a view starting at a non-zero left or top
    } cases[] = {{"ratio 1", 1.0f, {}, false},
                 {"ratio 2", 2.0f, {}, true},
                 {"view left only", 0.0f, Zoom{8000, 2, 0, 0, 400, 0}, true},
                 {"view top only", 0.0f, Zoom{8000, 2, 0, 0, 0, 300}, true}};
    // The correction has its own library with a separate journal, so its calls are counted apart
    // from those of the fusion engine.
    constexpr const char* kRectifyLib = "libarcsoft_distortion_correction";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture path's ArcSoft rectify, on the SAT camera (the optical-zoom record decides
        // its sizes), with its lens calibration beside the fusion's.
        AlgoProcessData& pd = request(2, c.zoom, c.ratio, 17, 3230, true,
                                      {blurlesstest::vendorBytes("com.tavro.distortion.calibration",
                                                                 rectifytest::calibrationBlob(rectifytest::lens(kW, kH), 3441))});
        // Set before both registers, and printed by the correction's entry lines checked below,
        // which ties them to this request.
        pd.logicCameraId = 7;
        // The correction is a module with its own register and unregister. dualFusionProcess calls
        // it from inside, so it has to be registered before the process call.
        ASSERT_EQ(android::RectifyRegister(&pd), 0);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        log_.clear();
        standin_journal_clear(kRectifyLib);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        // The correction works on a count of 1, so the request's own count must be back at 2 once
        // the process call returns.
        EXPECT_EQ(pd.frameNum, 2);
        EXPECT_EQ(log_.count("rectify for ultra wide in fusion mode"), c.shift ? 1u : 0u);
        EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), c.shift ? 0u : 1u);
        // The correction sees the fused frame alone: a count of 1.
        EXPECT_EQ(log_.exact("FusionRectifyProcess E, cameraId 7"), c.shift ? 1u : 0u);
        EXPECT_EQ(log_.exact("frame number 1"), c.shift ? 1u : 0u);
        // In fusion mode the correction is entered but skips this role, which is why the number of
        // ARC_DC_Process calls below is 0 for the shifted views.
        EXPECT_EQ(log_.exact("role 1 skip rectify"), c.shift ? 1u : 0u);
        EXPECT_EQ(log_.exact("arcRectifyInit E, cameraId 7"), c.shift ? 0u : 1u);
        EXPECT_EQ(log_.exact("frame number 1, crop region(0, 0, 0, 0)"), c.shift ? 0u : 1u);
        EXPECT_EQ(log_.exact("first goto rectify, usingIndex = 1"), c.shift ? 0u : 1u);
        EXPECT_EQ(rectifytest::calls(kRectifyLib, "ARC_DC_Process"), c.shift ? 0u : 1u);
        android::dualFusionUnregister(&pd);
        // Both modules are unregistered within the pass, because the next request() destroys the
        // burst they were registered on.
        EXPECT_EQ(android::RectifyUnregister(&pd), 0);
    }
}

TEST_F(DualFusion, DebugViewsAndTheForcedBypass) {
    // The flag opens the debugging properties: the loop near the end shows that with the flag off
    // the enable property has no effect.
    g_PropEnableFlag = true;
    struct Case {
        const char* view;
        const char* line;
        // Expected luma at two probes: column 48, row 36, in the lower right quarter, and column
        // 2, row 2, near the corner.
        uint8_t centre, topLeft;
    } cases[] = {{"1", "SHOW_MASTER_ONLY", kMasterY, kMasterY},
                 {"2", "SHOW_AUX_ONLY", kAuxY, kAuxY},
                 {"3", "SHOW_HALF_HALF", kMasterY, kAuxY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", c.view);
        AlgoProcessData& pd = request(2);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        log_.clear();
        standin_journal_clear(kLib);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        EXPECT_EQ(log_.count(c.line), 1u);
        // A debug view takes the place of the engine's output, so the engine must not be asked to
        // process.
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), 0u);
        const Pixels out = burst_->read(0);
        // In the half and half view the auxiliary covers the top left quarter alone, so this probe
        // still shows the master.
        EXPECT_EQ(out.y[static_cast<size_t>(kH * 3 / 4) * kW + kW * 3 / 4], c.centre);
        EXPECT_EQ(out.y[static_cast<size_t>(2) * kW + 2], c.topLeft);
        // The chroma probe has to switch frames together with the luma: 100 belongs to the
        // auxiliary, 128 to the master.
        EXPECT_EQ(out.uv[static_cast<size_t>(2) * kW + 2], c.topLeft == kAuxY ? 100 : 128);
        // The whole image goes back into the frame: its last luma and chroma samples too.
        const bool aux = std::string(c.view) == "2";
        EXPECT_EQ(out.y.back(), aux ? kAuxY : kMasterY);
        EXPECT_EQ(out.uv.back(), aux ? 100 : 128);
        android::dualFusionUnregister(&pd);
    }
    {
        // Half and half of a textured auxiliary: every second sample of every second row over the
        // top-left quarter (chroma by pairs), the master elsewhere.
        SCOPED_TRACE("half and half, textured");
        dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", "3");
        AlgoProcessData& pd = request(2, {}, 0.0f, 17, 3230, false);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        const Pixels out = burst_->read(0);
        const Pixels& a = frames_[1];
        // Mismatches are summed and checked once, so a wrong view gives one failure with a number
        // instead of thousands of lines.
        size_t wrongY = 0, wrongUv = 0;
        for (int r = 0; r < kH; ++r)
            for (int x = 0; x < kW; ++x) {
                const bool quarter = r < kH / 2 && x < kW / 2;
                // Output column 5, row 3 must hold the auxiliary's column 10, row 6. A flat
                // auxiliary could not tell this from a plain copy of the corner, hence the
                // textured one.
                const int want = quarter ? a.y[static_cast<size_t>(2 * r) * kW + 2 * x] : kMasterY;
                wrongY += out.y[static_cast<size_t>(r) * kW + x] != want;
            }
        for (int r = 0; r < kH / 2; ++r)
            for (int x = 0; x < kW; ++x) {
                const bool quarter = r < kH / 4 && x < kW / 2;
                // Chroma bytes are interleaved in pairs, so whole pairs are skipped: output bytes
                // 2 and 3 come from bytes 4 and 5, and 4 and 5 from 8 and 9. Taking every second
                // byte would give two samples of the same component.
                const int want = quarter ? a.uv[static_cast<size_t>(2 * r) * kW + 4 * (x / 2) + x % 2] : 128;
                wrongUv += out.uv[static_cast<size_t>(r) * kW + x] != want;
            }
        EXPECT_EQ(wrongY, 0u);
        EXPECT_EQ(wrongUv, 0u);
        android::dualFusionUnregister(&pd);
    }
    dizandroid::setProperty("vendor.camera.arcsoft.fusion.debugview", "");
    dizandroid::setProperty("vendor.arcsoft.camera.fusion.enable", "0");
    // The property says bypass in both passes; the flag decides whether it is obeyed. With the
    // flag off the fusion runs and frame 0 changes.
    for (bool gate : {true, false}) {
        SCOPED_TRACE(gate);
        g_PropEnableFlag = gate;
        AlgoProcessData& pd = request(2);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        log_.clear();
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        EXPECT_EQ(log_.count("force bypass fusion"), gate ? 1u : 0u);
        // Compares two truths: frame 0 must be untouched when the gate is on and must differ from
        // its source when it is off.
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]) == 0, gate);
        if (gate) {
            // One fusion called on its own: a success that stops before the engine.
            standin_journal_clear(kLib);
            log_.clear();
            {
                // The views live in a block of their own and are gone before frame 0 is read back
                // below.
                Views v(pd);
                EXPECT_EQ(android::doFusionProcess(&pd, v.views, 0, 1), 0);
            }
            EXPECT_EQ(log_.count("force bypass fusion"), 1u);
            EXPECT_EQ(log_.count("doFusionProcess X"), 0u);
            // The bypass comes before the first size call, so the engine sees nothing of this
            // fusion at all.
            EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_SetImageSize"), 0u);
            EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), 0u);
            EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        }
        android::dualFusionUnregister(&pd);
    }
}

TEST_F(DualFusion, DumpModesWriteTheirFilesAndTheIndexWraps) {
    // The directory has to exist before the empty list in the unset case can mean that nothing was
    // dumped.
    ASSERT_EQ(system(("mkdir -p " + dumpDir()).c_str()), 0);
    g_PropEnableFlag = true;
    struct Case {
        const char* mode;
        // Files expected of each kind: modes 1 and 2 write one input, 3 both inputs, 4 the output,
        // 5 all three. The parameter file is written in all five modes and checked apart.
        size_t masterIn, auxIn, out;
    } cases[] = {{"1", 1, 0, 0}, {"2", 0, 1, 0}, {"3", 1, 1, 0}, {"4", 0, 0, 1}, {"5", 1, 1, 1}};
    // The first dumping run of the process is numbered 0; without a version record the build stays 0.
    expectInOwnProcess([&] {
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "4");
        // Without a version record the name carries Ver0. The runs further down get Ver12, from
        // the build number 12 that the register logs.
        root_.writeControl(kLib, R"({"null_version": 1})");
        AlgoProcessData& pd = request(2);
        const bool ok = android::dualFusionRegister(&pd) == 0 && android::dualFusionProcess(&pd) == 0 &&
                        countWith(dumpFiles(), "_0_64X48_out_ratio_Ver0_FusionResult0.NV21") == 1;
        std::filesystem::remove_all(root_.root());  // the child's own root
        return ok;
    });
    {
        // Unset: nothing dumped, the index kept.
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", "");
        ASSERT_EQ(system(("rm -f " + dumpDir() + "*").c_str()), 0);
        AlgoProcessData& pd = request(2);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        // A value other than 0 is set so that an index that was kept can be told from one that was
        // reset.
        dualSetDumpIndex(7);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        EXPECT_TRUE(dumpFiles().empty());
        EXPECT_EQ(dualDumpIndex(), 7);
        android::dualFusionUnregister(&pd);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The checks count files in the directory, so those of the previous mode have to go first.
        ASSERT_EQ(system(("rm -f " + dumpDir() + "*").c_str()), 0);
        dizandroid::setProperty("persist.arcsoft.camera.fusion.dumpyuv", c.mode);
        AlgoProcessData& pd = request(2);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        dualSetDumpIndex(7);
        // The date is taken on both sides of the run, so a run that crosses midnight still matches
        // one of them.
        const std::string dayBefore = today();
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        const std::string dayAfter = today();
        const std::vector<std::string> files = dumpFiles();
        // The parameter file is named by the run's date (the day of the run, either side of midnight).
        for (const std::string& f : files)
            if (f.find("_7_parameter_data.txt") != std::string::npos)
                EXPECT_TRUE(f.rfind("IMG_" + dayBefore, 0) == 0 || f.rfind("IMG_" + dayAfter, 0) == 0) << f;
        EXPECT_EQ(countWith(files, "_7_64X48_[0]1000000_V1000000.NV21"), c.masterIn);
        EXPECT_EQ(countWith(files, "_7_64X48_[1]1000000_V1000000.NV21"), c.auxIn);
        EXPECT_EQ(countWith(files, "_7_64X48_out_ratio_Ver12_FusionResult0.NV21"), c.out);
        ASSERT_EQ(countWith(files, "_7_parameter_data.txt"), 1u);
        // The index moves by one for the run, from 7 to 8, however many files the mode wrote.
        // Files of one run share their number.
        EXPECT_EQ(dualDumpIndex(), 8);
        for (const std::string& f : files) {
            struct stat st {};
            ASSERT_EQ(stat((dumpDir() + f).c_str(), &st), 0);
            // The mask covers the execute bits of owner and group and every bit for others.
            EXPECT_EQ(st.st_mode & 0117, 0u) << f;  // 0660 at most
            // An image holds the bare planes without padding: 64 x 48 = 3072 bytes of luma and
            // 1536 of chroma, 4608 in total.
            if (f.find(".NV21") != std::string::npos) EXPECT_EQ(st.st_size, kW * kH * 3 / 2) << f;
        }
        for (const std::string& f : files) {
            if (f.find("parameter_data") == std::string::npos) continue;
            std::ifstream in(dumpDir() + f);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_NE(text.str().find("mwStereoParams.bin,3946,NULL,0,mtStereoParams.bin,1675\n"), std::string::npos);
            // The text is compared exactly, so the float's rounding shows. Near 80 a float moves
            // in steps of about 0.0000076, and the second angle prints as 79.964668 rather than
            // 79.964676.
            EXPECT_EQ(text.str().rfind("1\n106.568970,79.964668\n0.600000\n2,0\n", 0), 0u) << text.str();
            // Expected in every mode, so the parameter file names the auxiliary image even in
            // modes 1 and 4, which write no such image.
            EXPECT_NE(text.str().find("_7_64X48_[1]1000000_V1000000.NV21,64,64,0,0\n"), std::string::npos);
        }
        android::dualFusionUnregister(&pd);
    }
    // A dumped run at 20000 is followed by 0; a failed engine marks the output.
    root_.writeControl(kLib, R"({"fail_process": -3})");
    // The dump property still holds 5 from the last pass of the loop, so this run dumps as well.
    AlgoProcessData& pd = request(2);
    ASSERT_EQ(android::dualFusionRegister(&pd), 0);
    dualSetDumpIndex(20000);
    EXPECT_EQ(android::dualFusionProcess(&pd), 0);
    // The run itself is still numbered 20000, as the file name below shows; the wrap happens after
    // it.
    EXPECT_EQ(dualDumpIndex(), 0);
    EXPECT_EQ(countWith(dumpFiles(), "_20000_64X48_out_ratio_Ver12_FusionResult1.NV21"), 1u);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
    ASSERT_EQ(system(("rm -rf " + dumpDir()).c_str()), 0);
}

TEST_F(DualFusion, RegisterFailures) {
    struct Case {
        const char* name;
        const char* variant;  // or "missing" for no library
        const char* control;
        int nthNative;        // native allocation failed (1: the calibration block)
        int status;
        const char* line;
    } cases[] = {
        {"no library", "missing", nullptr, 0, -1, "dlopen libdualcam_image_optical_zoom.so failed"},
        {"null engine", nullptr, R"({"null_handle": 1})", 0, -1, "dualFusion_init failed(2)"},
        {"calibration block", nullptr, nullptr, 1, 4, "errCode = 4: NULL POINTER!"},
        {"min view ratio", nullptr, R"({"status": {"ARC_DCIOZ_SetMinViewRatio": 9}})", 0, 9, "dualFusionregister X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(2);
        if (c.variant != nullptr && std::string(c.variant) == "missing") ::remove(root_.lib64(kFile).c_str());
        else if (c.variant != nullptr) root_.useVariant(c.variant, kFile);
        if (c.control != nullptr) root_.writeControl(kLib, c.control);
        log_.clear();
        standin_journal_clear(kLib);
        if (c.nthNative > 0) DIZMemTrace::failNthAllocation(c.nthNative, DIZMemTrace::Kind::Native);
        // The baseline is taken after request(), whose static metadata is itself a native block.
        // Taken earlier, it would count that block as left behind by the register.
        const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        EXPECT_EQ(android::dualFusionRegister(&pd), c.status);
        // The fault is lifted before the process call, so that the allocations made there are not
        // affected.
        DIZMemTrace::clearFaults();
        // A register that fails part-way keeps nothing (the calibration copy goes with the library).
        if (c.status != 9) EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, blocks);
        EXPECT_EQ(log_.count(c.line), 1u);
        // The loader's own text follows the failed open.
        if (c.status == -1 && c.control == nullptr)
            EXPECT_EQ(log_.count(std::string(c.line) + " " + root_.lib64(kFile) + ": cannot open shared object file"),
                      1u);
        // No engine: the frames stay, the correction still runs.
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        // Status 9 is the engine's own answer to one setting, returned after the calibration block
        // was taken. The test therefore makes no claim about that case's frame, as it makes none
        // about its block count.
        if (c.status != 9) EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), 1u);
        android::dualFusionUnregister(&pd);
        // The opened library is closed once, by the failed register or by the unregister.
        EXPECT_EQ(closes(), std::string(c.name) == "no library" ? 0u : 1u);
        root_.removeControl(kLib);
        ::remove(root_.lib64(kFile).c_str());
        // Puts the library back for the next case. symlink fails when the name exists, so the old
        // entry is removed first, also in the cases that did not touch it.
        ASSERT_EQ(symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kFile).c_str(), root_.lib64(kFile).c_str()), 0);
    }
}

// On a root of its own: the loader keeps a library opened under the same path.
TEST_F(DualFusion, AMissingSymbolFailsEveryRegister) {
    const std::pair<const char*, const char*> cases[] = {
        {"dcioz-noconvert", "ARC_DCIOZ_ConvertImageShiftFromActiveRangeToFectchWin failed: "},
        {"dcioz-noversion", "ARC_DCIOZ_GetVersion failed: "},
        {"dcioz-nozoomval", "ARC_DCIOZ_GetZoomVal failed: "},
        {"dcioz-nomappedfov", "ARC_DCIOZ_SetMappedFOVRatio failed: "},
        {"dcioz-nometadata", "ARC_DCIOZ_GetMetaData failed: "},
    };
    for (const auto& [variant, line] : cases) {
        SCOPED_TRACE(variant);
        // Lives for one pass. The device root is pointed back at the fixture's root_ before this
        // one goes out of scope.
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        root.useVariant(variant, kFile);
        // Four frames, so the couple step can be seen to run even though no engine was loaded.
        AlgoProcessData& pd = request(4);
        log_.clear();
        standin_journal_clear(kLib);
        // The second attempt must fail in the same way: it opens the library again, logs the
        // missing symbol again and closes the library again.
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(android::dualFusionRegister(&pd), -1);
        EXPECT_EQ(closes(), 2u) << "each opened library is closed again";
        EXPECT_EQ(log_.count(line), 2u);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        EXPECT_EQ(log_.count("couple hdr on 2 frames"), 1u);
        dizfs::setDeviceRoot(root_.root());
    }
}

// Both times start at 700 ms, apart from the first generation's: after a first run of 1 ms the
// report is (700 + 1) / 2.
TEST_F(DualFusion, TheFirstReportAfterARunStartsFromTheStartEstimate) {
    // The return type is spelled out because a lambda without it would return a copy of the
    // request instead of a reference to the one in the burst.
    expectFirstReportAfterOneMillisecondRun([&]() -> AlgoProcessData& { return request(2); },
                                            {android::dualFusionRegister, android::dualFusionProcess,
                                             android::dualFusionGetInfoFunc},
                                            "dualFusion process_time");
}

// The ultra-wide is the master from the start: a first run without a fusion (three frames) tells it.
TEST_F(DualFusion, AFirstRunWithoutAFusionLogsTheUltraWideMaster) {
    // Runs in a process of its own, since a fusion in an earlier test could already have set the
    // master that is logged here.
    expectInOwnProcess([&] {
        AlgoProcessData& pd = request(3);
        const bool ran = android::dualFusionRegister(&pd) == 0 && android::dualFusionProcess(&pd) == 0;
        android::dualFusionUnregister(&pd);
        const bool ok = ran && log_.count("m_MasterCamera 0, doFusionRectifyShift 0") == 1;
        std::filesystem::remove_all(root_.root());  // the child's own root
        return ok;
    });
}

TEST_F(DualFusion, AShortCalibrationZeroFillsAndJsonTakesOnlyTwentyFourValues) {
    // 24 is the accepted length, and the counts on either side of it must be refused whole and
    // leave the defaults in use.
    for (size_t count : {23u, 24u, 25u}) {
        SCOPED_TRACE(count);
        // The list has 25 values, so resize cuts it for 23 and 24. The second value, 100, is the
        // ultra-wide calibration size; 480 and 250 are the time estimate and the memory size
        // reported below.
        std::vector<int32_t> values = {1,  100, 2578, 106568970, 2, 79964676, 0, 45475002, 3, 3264, 2448, 3264,
                                       2448, 8000, 6000, 4000, 3000, 4208, 3120, 4000, 3000, 480, 250, 0, 0};
        values.resize(count);
        DIZJsonParser::setJsonInts(kJsonParamsFusionKey, values);
        // The tag is one byte short of the 100 asked for by the accepted values, and far short of
        // the default 3230.
        AlgoProcessData& pd = request(2, {}, 0.0f, 17, 99);
        log_.clear();
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        EXPECT_EQ(log_.count("daulFusion use default param"), count == 24 ? 0u : 1u);
        const auto init = blurlesstest::recordAs<ARC_DCIOZ_INITPARAM>(rectifytest::lastRecord(kLib, "ARC_DCIOZ_INITPARAM"));
        // 100 bytes wanted from a 99-byte tag (24 values), 3230 otherwise: zeros either way.
        const std::vector<uint8_t> cal = rectifytest::lastRecord(kLib, "calibration");
        EXPECT_EQ(cal.size(), count == 24 ? 100u : 3230u);
        // The 99 bytes that are there are not used either: the block has its full size and holds
        // zeros throughout.
        EXPECT_EQ(std::count(cal.begin(), cal.end(), 0), static_cast<long>(cal.size()));
        EXPECT_EQ(init.calibrationSize, cal.size());
        EXPECT_EQ(log_.count("Read bokeh.dual.calibration Data error!"), 1u);
        android::AlgoInfoData info;
        EXPECT_EQ(android::dualFusionGetInfoFunc(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, count == 24 ? 250 : 300);
        if (count == 24) {
            EXPECT_EQ(info.processTimeEstimate, 480);
            // A run measured at 0 ms (clock held): the estimate halves towards it at each query.
            android::setPresentTimeClock([]() -> int64_t { return 5000; });
            // The clock returns the same 5000 at start and end, so the run measures 0 ms.
            EXPECT_EQ(android::dualFusionProcess(&pd), 0);
            android::setPresentTimeClock(nullptr);
            // Each query averages the estimate with the last run: (480 + 0) / 2 = 240, then (240 +
            // 0) / 2 = 120. A query therefore changes what the next one reports.
            for (int32_t want : {240, 120}) {
                EXPECT_EQ(android::dualFusionGetInfoFunc(&info), 0);
                EXPECT_EQ(info.processTimeEstimate, want);
            }
        }
        android::dualFusionUnregister(&pd);
        DIZJsonParser::clearJsonValues();
        // Accepted values stay in the global parameters after the unregister. Without this reset
        // the pass with 25 values would find a calibration size of 100 where it expects 3230.
        if (count == 24) {
            // Back to the module's defaults for the cases after.
            gDualFusionJsonParams.calibrationSizeUW = 3230;
            gDualFusionJsonParams.runTimeMemSize = 300;
            gDualFusionJsonParams.estimateTime = 700;
        }
    }
    // A null target is accepted and reported as success.
    EXPECT_EQ(android::dualFusionGetInfoFunc(nullptr), 0);
}

TEST_F(DualFusion, ASecondRegisterEndsTheFirstEngine) {
    AlgoProcessData& pd = request(2);
    // Counted after request(), so the difference below comes from the two registers alone.
    const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    ASSERT_EQ(android::dualFusionRegister(&pd), 0);
    ASSERT_EQ(android::dualFusionRegister(&pd), 0);
    EXPECT_EQ(standin_handle_count(kLib), 1);
    // One block more than before, the calibration copy of the second register. Two more would mean
    // that the first copy was not released.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native + 1);
    EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Uninit"), 1u);
}

// One fusion called on its own: without an engine, or with a frame that is not there or not
// locked, nothing reaches the library, the master frame stays and the run is not reported as a
// success (-1).
TEST_F(DualFusion, OneFusionNeedsTheEngineAndBothFrames) {
    struct Case {
        const char* name;
        bool registered;
        int master, aux;
        int unlocked;  // frame whose plane 0 is cleared, -1: none
    } cases[] = {
        {"no engine", false, 0, 1, -1},
        {"master index below the frames", true, -1, 1, -1},
        {"aux index past the frames", true, 0, 2, -1},
        {"master not locked", true, 0, 1, 0},
        {"aux not locked", true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(2);
        // The case without an engine depends on nothing being registered from before, so the
        // passes unregister at their end.
        if (c.registered) ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        standin_journal_clear(kLib);
        {
            Views v(pd);
            // The pointer of plane 0 is kept and put back before the views go out of scope, so
            // they end with the planes they started with.
            void* kept = c.unlocked >= 0 ? v.views[static_cast<size_t>(c.unlocked)].planes[0].data : nullptr;
            if (c.unlocked >= 0) v.views[static_cast<size_t>(c.unlocked)].planes[0].data = nullptr;
            // A refused fusion gives -1, unlike the forced bypass, which stops early too but
            // returns 0.
            EXPECT_EQ(android::doFusionProcess(&pd, v.views, c.master, c.aux), -1);
            if (c.unlocked >= 0) v.views[static_cast<size_t>(c.unlocked)].planes[0].data = kept;
        }
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_SetImageSize"), 0u);
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), 0u);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        android::dualFusionUnregister(&pd);
    }
}

// Ends a fusion at one stage after another and checks that frame 0 is kept and the run still
// returns 0. The zoomed cases show that the correction's mode depends on whether the engine was
// reached, not on whether it succeeded.
TEST_F(DualFusion, FailuresInsideAFusionKeepTheMasterFrame) {
    struct Case {
        const char* name;
        const char* control;
        Zoom zoom;
        uint32_t format;
        bool failBuffer;
        const char* line;
        bool engineCalled;
        float ratio = 0.0f;
        bool shiftMode = false;  // the correction after the attempt: zoomed view, engine reached
    } cases[] = {
        {"wide preview master", nullptr, Zoom{8000, 0}, 17, false, "bypass daulFunsion!! previewDesignatedMaster:1", false},
        {"image size", R"({"status": {"ARC_DCIOZ_SetImageSize": 5}})", {}, 17, false,
         "dualFusion_setImageSize failed with return value:5", false},
        {"crop query", R"({"status": {"ARC_DCIOZ_GetInputCropROI": 6}})", {}, 17, false,
         "df_getInputCropROI failed with return value:6", false},
        {"engine", R"({"fail_process": -3})", {}, 17, false, "fusion_process with return value:-3", true},
        {"working buffer", nullptr, {}, 17, true, "fusion working buffer not ready, frame 0 kept", false},
        {"unsupported format", nullptr, {}, 54, false, "format is not supported!", false},
        // A crop query that fails ends the attempt before the engine: the correction stays normal.
        {"crop query, zoomed", R"({"status": {"ARC_DCIOZ_GetInputCropROI": 6}})", {}, 17, false,
         "df_getInputCropROI failed with return value:6", false, 2.0f, false},
        {"engine, zoomed", R"({"fail_process": -3})", {}, 17, false, "fusion_process with return value:-3", true, 2.0f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(2, c.zoom, c.ratio, c.format);
        ASSERT_EQ(android::dualFusionRegister(&pd), 0);
        // Written after the register has succeeded, so the faults take effect in the process call.
        if (c.control != nullptr) root_.writeControl(kLib, c.control);
        log_.clear();
        standin_journal_clear(kLib);
        // The request's own buffers exist by now, so the first hardware buffer asked for from here
        // on is the working buffer of the fusion.
        if (c.failBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(android::dualFusionProcess(&pd), 0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(log_.count("DualPrepareParams failed with return value:-1"), c.zoom.widePreviewMaster == 0 ? 1u : 0u);
        EXPECT_EQ(rectifytest::calls(kLib, "ARC_DCIOZ_Process"), c.engineCalled ? 1u : 0u);
        // The case with the unsupported format is checked through its log line and the absence of
        // an engine call, not through its pixels.
        if (c.format == 17) EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        // With a zoomed view and a failing engine the correction still runs in fusion mode,
        // although frame 0 was not fused. A failed crop query on the same view leaves it in normal
        // mode.
        EXPECT_EQ(log_.count("rectify for ultra wide in normal mode"), c.shiftMode ? 0u : 1u);
        EXPECT_EQ(log_.count("rectify for ultra wide in fusion mode"), c.shiftMode ? 1u : 0u);
        android::dualFusionUnregister(&pd);
        root_.removeControl(kLib);
    }
    log_.clear();
    // A missing request is the one input in this test that makes the process call itself fail; the
    // failed fusions above all return 0.
    EXPECT_EQ(android::dualFusionProcess(nullptr), -1);
    EXPECT_EQ(log_.exact("invalid param"), 1u);
}

}  // namespace
