// The fusion's super-resolution merge on the stand-in SuperPhoto library: zoom ratio and crop
// region from the optical-zoom record, the set-up and runtime records, the tuning sets by scene,
// the copy back into the input frame, and the failures.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "DirFiles.h"
#include "FusionTestSupport.h"
#include "dizandroid/PropertyTable.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"

namespace {

using android::AlgoProcessData;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace android::fusion;
using namespace fusiontest;

constexpr const char* kLib = "libVDSuperPhotoAPI";
constexpr const char* kFile = "libVDSuperPhotoAPI.so";

// One camera entry of the zoom record, as the tests write it. The three rectangles hold left, top,
// width and height, so {32, 24, 64, 48} ends at column 96 and row 72.
struct Cam {
    int32_t id, master;
    uint32_t activeW, activeH;
    android::fusion::APSRECT user, pipeline, snapshot;
};

// Builds a record from pairs of entry index and camera, so a test can choose which slot a camera
// sits in. Slots not named keep ids that match no camera used here.
InputMetadataOpticalZoom record(const std::vector<std::pair<int, Cam>>& cams, int32_t hs = 0, int32_t vs = 0) {
    InputMetadataOpticalZoom z;
    std::memset(&z, 0, sizeof(z));
    // A zeroed entry would read as camera 0 with master 0, which is the wide camera of kWide2x.
    // The id 9 is one that no case gives a camera, so unfilled slots do not take part.
    for (auto& e : z.cameraMetadata) e.cameraId = e.masterCameraId = 9;
    z.outputShiftSnapshot[0] = hs;
    z.outputShiftSnapshot[1] = vs;
    for (const auto& [at, c] : cams) {
        OpticalZoomCamera& e = z.cameraMetadata[at];
        e.cameraId = c.id;
        e.masterCameraId = c.master;
        e.activeWidth = c.activeW;
        e.activeHeight = c.activeH;
        e.userCropRegion = c.user;
        e.pipelineCropRegion = c.pipeline;
        e.snapshotCrop = c.snapshot;
    }
    return z;
}

// Wraps the record's raw bytes as a vendor tag. A non-zero cut drops that many bytes from the end,
// which gives a tag that is present but too short to hold a whole record.
Entry zoomEntry(const InputMetadataOpticalZoom& z, size_t cut = 0) {
    std::vector<uint8_t> bytes(sizeof(z) - cut);
    std::memcpy(bytes.data(), &z, bytes.size());
    return blurlesstest::vendorBytes(kOpticalZoomTag, bytes);
}

// The wide camera at zoom 2 on a 128 x 96 sensor, the snapshot crop its centre quarter.
const Cam kWide2x{0, 0, 128, 96, {32, 24, 64, 48}, {0, 0, 128, 96}, {32, 24, 64, 48}};

class FusionSuperphoto : public EngineTest {
protected:
    FusionSuperphoto() : EngineTest(kLib) {}
    // Unregistering works on the engine's shared state rather than on frames, so a default-built
    // request is enough here.
    void unload() override {
        AlgoProcessData any;
        android::fusionsuperphotoUnregister(&any);
    }
    // Merges the request into an output buffer of frame 0's size; the status.
    int merge(AlgoProcessData& pd, int& base, int& izoom) {
        // The status goes back to the caller, while the base frame and the in-sensor zoom flag
        // come back through the two references. Allocation and lock are only expected to work, not
        // asserted, because ASSERT macros cannot be used in a function that returns a value.
        void* out = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, 17, &out, 0x20003, "test", __LINE__), 0);
        DizBufferPlanes view;
        EXPECT_EQ(camDizBufferLockPlanes(out, &view, 0x30, -1), 0);
        int status = 0;
        {
            // The inner scope ends the frame views as soon as the call returns, before the output
            // is copied and the buffer given back.
            Views v(pd);
            status = android::fusionsuperphotoProcess(&pd, base, v.views, view, izoom, 0);
        }
        // Luma and chroma are taken as one run of 64 * 48 * 3 / 2 = 4608 bytes from plane 0. Pixel
        // positions in output_ therefore mean something only while rows are 64 bytes long and
        // chroma follows luma directly. With a padded layout, compare the set-up record instead.
        output_.assign(static_cast<uint8_t*>(view.planes[0].data), static_cast<uint8_t*>(view.planes[0].data) + kW * kH * 3 / 2);
        // Unlocking has to wait until the copy above is done, since the plane pointers are valid
        // only while the buffer is locked.
        camDizBufferUnlock(out);
        DIZMemTrace::HardwareBuff::release(out, "test", __LINE__);
        return status;
    }
    // Reads the newest journal record of that name as a T. Earlier merges of the same test may
    // have left records too, and those are passed over.
    template <typename T>
    T last(const char* name) {
        return blurlesstest::recordAs<T>(rectifytest::lastRecord(kLib, name));
    }
    std::vector<uint8_t> output_;
};

// Follows one whole merge: the zoom and crop found in the metadata, the two records handed to the
// engine, the pixels in both destinations, and then the release. The control asks for base frame
// 1, so the index that comes back is seen to be the engine's answer and not a default.
TEST_F(FusionSuperphoto, MergesTheCropIntoTheOutputAndFrameZero) {
    std::vector<Entry> meta = isoEntries();
    meta.push_back(zoomEntry(record({{1, kWide2x}})));
    AlgoProcessData& pd = burst(4, meta);
    ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
    root_.writeControl(kLib, R"({"base_index": 1})");
    // Neither start value is one the test expects back, so the checks on base and izoom show that
    // the call wrote both of them. The flag ends at 0 because its tag is absent.
    int base = -1, izoom = 7;
    // Cleared after register, so that the counts of exactly one below cover the merge alone.
    log_.clear();
    EXPECT_EQ(merge(pd, base, izoom), 0);
    EXPECT_EQ(base, 1);
    EXPECT_EQ(izoom, 0);
    // 128 / 64 = zoom 2, the snapshot crop scaled by 0.5; no faces: scene 0; the 800 row's -1s.
    for (const char* line : {"fusionsuperphotoProcess framenum 4", "state_izoom_snapshot vendorTAG is null",
                             "zoom.ratio 2.000000,preview_iso:800", "crop region(l:16, t:12, r:48, b:36)",
                             "xmin 16 ymin 12 xmax 48 ymax 36 snapshotCropRegion(16 12 48 36) zoomRatio 2.000000",
                             "scene_type:0,wxh_ {64x48}_DovuvScan_ {64x48}_outwxouth_ {64x48}",
                             "rparams.isoValue:-1,rparams.gain:-1.000000 input:64x48,extraPad:0x0,output:64x48",
                             "iparams.zoom:1.000000,totalFrames:2 useLegacyMode:", ",need_malloc_output:1",
                             "VDInitializeSuperPhotoWithCores (0)...version:VDSuperPhoto_v3.1.0", ": frameNum:4",
                             " VDSuperPhoto_AddOutputBuffer ret:0 ", "VDSuperPhoto_Process  0 baseFrame 1"})
        EXPECT_EQ(log_.count(line), 1u) << line;
    EXPECT_EQ(log_.count("vendorTAG is null"), 1u);  // only the in-sensor-zoom flag is missing
    // Crop (16, 12) - (48, 36) scaled 2x: output (x, y) is the mean of frames 0, 1 at (16 + x/2, 12 + y/2).
    const Pixels merged = burst_->read(0);
    // Steps of 5 rows and 7 columns sample the picture without checking every pixel, and hit both
    // odd and even positions. The same value must be found in the output buffer and in input frame
    // 0, because the merged image is copied back into that frame.
    for (int y = 0; y < kH; y += 5) {
        for (int x = 0; x < kW; x += 7) {
            // For output pixel (7, 5) the source is column 16 + 3 = 19 and row 12 + 2 = 14, so the
            // index is 14 * 64 + 19 = 915.
            const size_t at = static_cast<size_t>(12 + y / 2) * kW + 16 + x / 2;
            // Adding 1 before halving rounds a half upwards: lumas 100 and 101 give 202 / 2 = 101.
            const int mean = (frames_[0].y[at] + frames_[1].y[at] + 1) / 2;
            ASSERT_EQ(output_[static_cast<size_t>(y) * kW + x], mean) << x << "," << y;
            ASSERT_EQ(merged.y[static_cast<size_t>(y) * kW + x], mean) << x << "," << y;
        }
    }
    // Frame 0 is the only target of the copy back. Frame 1 took part in the merge and must still
    // hold its own pixels.
    EXPECT_EQ(blurlesstest::distance(burst_->read(1), frames_[1]), 0u);
    const auto init = last<FusionSuperPhotoInitParams>("FusionSuperPhotoInitParams");
    // Half of the burst goes into the merge: 4 / 2 = 2 frames. The two calls that add a frame,
    // counted further down, agree with this.
    EXPECT_EQ(init.frames, 2);
    EXPECT_EQ(init.cores, 8);
    // The record's zoom stays 1 although the ratio found is 2. The enlargement is expressed
    // through the crop rectangle, 32 x 24 pixels brought up to 64 x 48.
    EXPECT_FLOAT_EQ(init.zoom, 1.0f);
    EXPECT_EQ(init.word36, -1);
    EXPECT_EQ(init.cropXmin, 16);
    EXPECT_EQ(init.cropYmin, 12);
    EXPECT_EQ(init.cropXmax, 48);
    EXPECT_EQ(init.cropYmax, 36);
    EXPECT_EQ(init.outputStride, kW);
    EXPECT_EQ(init.imx319, 0);
    // Zoom 2 takes the 3.0 block, ISO 800 the 800 row.
    const auto rt = last<FusionSuperPhotoRuntimeParams>("FusionSuperPhotoRuntimeParams");
    EXPECT_FLOAT_EQ(rt.noiseReduction[9], 2.0f);
    EXPECT_FLOAT_EQ(rt.colorFilter[0], 1.0f);
    // The line of the strengths handed over: the eighth of each set, and the cores word.
    char strengths[128];
    std::snprintf(strengths, sizeof(strengths), "noiseReductionStrength %.2f colorFilter %.2f sharpen %.2f cores %d",
                  double(rt.noiseReduction[7]), double(rt.colorFilter[7]), double(rt.sharpen[7]),
                  int(rt.noiseReduction[8]));
    EXPECT_EQ(log_.count(strengths), 1u) << strengths;
    // These are the fixed tail words of a built-in row: -1 for the ISO value and the gain, then
    // the settings 0, 0, 0, 60, 8, 15, of which the fourth and the sixth are sampled here.
    EXPECT_EQ(rt.isoValue, -1);
    EXPECT_FLOAT_EQ(rt.gain, -1.0f);
    EXPECT_EQ(rt.settings[3], 60);
    EXPECT_EQ(rt.settings[5], 15);
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_AddFramePlanar"), 2u);
    EXPECT_EQ(android::fusionsuperphotoCancel(&pd), 0);  // nothing to stop
    log_.clear();
    EXPECT_EQ(android::fusionsuperphotoUnregister(&pd), 0);
    EXPECT_EQ(log_.count("superphotoUnregister E param:"), 1u);
    EXPECT_EQ(log_.count("superphotoUnregister X"), 1u);
}

// The burst and the merged image are dumped only with "persist.camera.super.debug" at 1.
TEST_F(FusionSuperphoto, DumpsOnlyWhenSwitchedOn) {
    // devicePath turns the device's path into one below the test's own root, so the shell commands
    // and the listing work on the folder that the dump code writes to.
    const std::string dir = dizfs::devicePath("/data/vendor/camera_dump/fusionblurless/superphoto/");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    g_PropEnableFlag = true;
    // The empty value runs first and must leave the folder empty. The same request with "1" must
    // then fill it, which ties the files to the property and to nothing else in the set-up.
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(value);
        // Emptied on each pass, so that the listing shows files of this pass only.
        ASSERT_EQ(system(("rm -f " + dir + "*").c_str()), 0);
        dizandroid::setProperty("persist.camera.super.debug", value);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(zoomEntry(record({{1, kWide2x}})));
        AlgoProcessData& pd = burst(4, meta);
        ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
        int base = -1, izoom = 7;
        EXPECT_EQ(merge(pd, base, izoom), 0);
        const std::vector<std::string> files = testutil::dirFiles(dir);
        EXPECT_EQ(files.empty(), value[0] == '\0');
        // Each merged input frame is named after its index, the ISO, the gains and the crop region.
        const std::regex input("IMG_\\d{14}_Gp\\d+_\\d+x\\d+_Sin[01]_iso800_drc[0-9.]+_ratio2\\.00_l16t12r48b36\\.NV21");
        // The pattern has to match the whole name, so the dump of the merged image is not counted
        // with the inputs. With four frames two are merged, which gives two input files.
        EXPECT_EQ(std::count_if(files.begin(), files.end(), [&](const std::string& f) { return std::regex_match(f, input); }),
                  value[0] == '\0' ? 0 : 2);
    }
    // Put back to empty, so that the switch does not stay on after this test.
    dizandroid::setProperty("persist.camera.super.debug", "");
}

// With no metadata at all, each tag is reported once and its value falls back: ratio 1, ISO 100
// and an empty crop region.
TEST_F(FusionSuperphoto, EachMissingTagHasItsLine) {
    AlgoProcessData& pd = burst(4, {});
    ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
    int base = 0, izoom = 0;
    log_.clear();
    // The status is not looked at here, because the test is about the log and the fallback values.
    merge(pd, base, izoom);
    for (const char* line : {"state_izoom_snapshot vendorTAG is null", "aec_short_gain vendorTAG is null",
                             "adrc_gain vendorTAG is null", "dark_boost_gain vendorTAG is null",
                             "facecount vendorTAG is null", "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoom' failed",
                             "zoom.ratio 1.000000,preview_iso:100", "crop region(l:0, t:0, r:0, b:0)"})
        EXPECT_EQ(log_.count(line), 1u) << line;
    // Without the camera's static metadata no tag is read.
    camera_metadata* staticMeta = pd.staticMetadata;
    // Taken away for one merge and put back before the checks, so the request is whole again
    // whatever they find. Without it the reader gives up early, and the lines for single tags must
    // not appear.
    pd.staticMetadata = nullptr;
    log_.clear();
    merge(pd, base, izoom);
    pd.staticMetadata = staticMeta;
    EXPECT_EQ(log_.count("metaAddr _"), 1u);
    EXPECT_EQ(log_.count(" ,meta is NULL,return"), 1u);
    EXPECT_EQ(log_.count("vendorTAG is null"), 0u);
}

// Calls the calculation directly, with no engine involved. Frames are 64 x 48 and the sensors
// mostly 128 x 96, so crops scale by 0.5. The tele case gives 128 / 32 = 4 for the ratio, and its
// crop of (32, 24), 32 x 24, becomes left 16, top 12, right 32, bottom 24.
TEST_F(FusionSuperphoto, ZoomRatioAndCropRegionByCameraPair) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Cam>> cams;
        int izoom;
        float zoom;
        // Left, top, right and bottom in frame pixels, unlike the width and height in the camera
        // entries.
        std::vector<int32_t> crop;
    } cases[] = {
        {"no entry", {}, 0, 1.0f, {0, 0, 0, 0}},
        {"tele", {{0, {3, 3, 128, 96, {}, {}, {32, 24, 32, 24}}}}, 0, 4.0f, {16, 12, 32, 24}},
        {"ultra-wide for tele", {{0, {2, 3, 128, 96, {}, {0, 0, 64, 48}, {32, 24, 32, 24}}}}, 0, 2.0f, {0, 0, 0, 0}},
        {"ultra-wide", {{0, {2, 2, 128, 96, {}, {0, 0, 64, 48}, {32, 24, 32, 24}}}}, 0, 2.0f, {16, 12, 32, 24}},
        // (32 - 128 / 4 + 8, 24 - 96 / 4 + 4) at 2W / aW = 1, then the user crop's size.
        {"wide, in-sensor zoom", {{0, kWide2x}}, 1, 2.0f, {8, 4, 72, 52}},
        {"first pair decides", {{1, kWide2x}, {2, {3, 3, 128, 96, {}, {}, {32, 24, 32, 24}}}}, 0, 2.0f, {16, 12, 48, 36}},
        {"zero width is no match", {{0, {0, 0, 128, 96, {}, {}, {}}}, {1, {3, 3, 128, 96, {}, {}, {32, 24, 32, 24}}}}, 0,
         4.0f, {16, 12, 32, 24}},
        {"zero active array", {{0, {3, 3, 0, 0, {}, {}, {32, 24, 32, 24}}}}, 0, 1.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame size has to be filled in before the call, because the crop is scaled from the
        // sensor's active width to this width.
        fusion_vd_superphoto_param_t p;
        p.width = kW;
        p.height = kH;
        // Every case carries the output shift (8, 4), yet only the in-sensor zoom case shows it in
        // its crop. The other expected crops are free of it, which is how the test tells that the
        // shift belongs to that mode alone.
        superphotoZoomAndCrop(record(c.cams, 8, 4), c.izoom, &p);
        EXPECT_FLOAT_EQ(p.zoomRatio, c.zoom);
        EXPECT_EQ(std::vector<int32_t>(p.crop, p.crop + 4), c.crop);
    }
}

TEST_F(FusionSuperphoto, CropPassedOnlyAboveZoom101) {
    struct Case {
        const char* name;
        Entry zoom;
        std::vector<int32_t> crop;
    } cases[] = {
        {"zoom 1.01", zoomEntry(record({{0, {0, 0, 101, 96, {0, 0, 100, 96}, {}, {32, 24, 64, 48}}}})), {0, 0, kW, kH}},
        {"zoom 2", zoomEntry(record({{0, kWide2x}})), {16, 12, 48, 36}},
        {"record one byte short", zoomEntry(record({{0, kWide2x}}), 1), {0, 0, kW, kH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(c.zoom);
        AlgoProcessData& pd = burst(4, meta);
        ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
        int base = 0, izoom = 0;
        EXPECT_EQ(merge(pd, base, izoom), 0);
        const auto init = last<FusionSuperPhotoInitParams>("FusionSuperPhotoInitParams");
        EXPECT_EQ((std::vector<int32_t>{init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}), c.crop);
    }
}

// Frame 0 may change only when a merge has been completed. If releasing the engine fails, its
// status 5 is returned and the frame stays as it was. A burst of one gives 1 / 2 = 0 frames to
// merge, which counts as success without a copy.
TEST_F(FusionSuperphoto, CopyBackOnlyAfterAMerge) {
    struct Case {
        const char* name;
        int frames;
        const char* control;
        int status;
        bool copied;
    } cases[] = {
        {"release fails", 4, R"({"release_status": 5})", 5, false},
        {"one frame: nothing merged", 1, "{}", 0, false},
        {"base frame past the burst", 4, R"({"base_index": 9})", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = burst(c.frames);
        ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
        root_.writeControl(kLib, c.control);
        // With four frames the valid indexes are 0 and 1, so 3 is out of range from the start. The
        // checks below then show that the call always leaves an index it could have merged, even
        // when the engine answers 9.
        int base = 3, izoom = 0;
        EXPECT_EQ(merge(pd, base, izoom), c.status);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]) != 0, c.copied);
        EXPECT_GE(base, 0);
        // For a single frame the half is 0, and max(1, 0) leaves index 0 as the one value
        // accepted.
        EXPECT_LT(base, std::max(1, c.frames / 2));
        EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_AddFramePlanar"), static_cast<size_t>(c.frames / 2));
        // Control and journal are both cleared at the end of a case. A leftover control would
        // steer the next merge, and old journal lines would add to its frame count.
        root_.removeControl(kLib);
        standin_journal_clear(kLib);
    }
}

// The word is set only for the exact lower-case name. A longer name that starts the same way and
// the upper-case spelling both give 0.
TEST_F(FusionSuperphoto, SensorImx319SetsTheLastSetupWord) {
    for (auto [name, word] : std::vector<std::pair<const char*, int>>{{"imx319", 1}, {"imx3190", 0}, {"IMX319", 0}}) {
        SCOPED_TRACE(name);
        sensor_ = name;
        AlgoProcessData& pd = burst(2);
        ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
        int base = 0, izoom = 0;
        EXPECT_EQ(merge(pd, base, izoom), 0);
        EXPECT_EQ(last<FusionSuperPhotoInitParams>("FusionSuperPhotoInitParams").imx319, word);
    }
    // Padded frames: the rows and bytes past the image.
    DizHostBuffers::setDefaultLayout({96, 32, 0});
    AlgoProcessData& pd = burst(2);
    int base = 0, izoom = 0;
    EXPECT_EQ(merge(pd, base, izoom), 0);
    const auto init = last<FusionSuperPhotoInitParams>("FusionSuperPhotoInitParams");
    // Height remains that of the image. Padding is reported apart from it: a row of 96 bytes less
    // 64 pixels leaves 32 extra bytes, and 64 lines less 48 leave 16 extra rows.
    EXPECT_EQ(init.height, kH);
    EXPECT_EQ(init.extraRows, 16);
    EXPECT_EQ(init.extraBytes, 32);
    EXPECT_EQ(init.outputStride, 96);
    EXPECT_EQ(init.outputScanline, 64);
}

TEST_F(FusionSuperphoto, TuningSetsByScene) {
    // A JSON set: row count 3 (up to 12 rows filled); block zoom thresholds 2.9 (or first), 50, 60, 70, 80;
    // row r of block k: ISO 3000 - 1000 r (rows 3 on: 900 - 80 (r - 3)), noise reduction
    // marker + r + 100 k, colour filter 0.5, sharpen 0.75, then 5.7, isoValue 321.9, gain 1.25 and
    // the settings 1.5 .. 6.5.
    auto set = [](float marker, size_t values = kSuperPhotoJsonValues, float rows = 3, float first = 2.9f) {
        std::vector<float> v(kSuperPhotoJsonValues, 0.0f);
        // The row count is stored exactly as given, even when it is 40, while the loop below fills
        // at most 12 rows. That is how the case with too large a count is made.
        v[0] = rows;
        const float zooms[5] = {first, 50, 60, 70, 80};
        for (int k = 0; k < 5; ++k) {
            float* b = v.data() + 1 + k * kSuperPhotoBlockValues;
            b[0] = zooms[k];
            for (int r = 0; r < std::min(static_cast<int>(rows), 12); ++r) {
                // The first three rows are 3000, 2000 and 1000, and later ones go down by 80 from
                // 900. Row 11 therefore holds 900 - 80 * 8 = 260. The ISO values must fall from
                // row to row, as the first row not above the requested ISO is the one taken.
                b[1 + r * 40] = r < 3 ? 3000.0f - 1000.0f * r : 900.0f - 80.0f * (r - 3);
                float* w = b + 1 + r * 40;
                for (int i = 0; i < 10; ++i) {
                    // The number tells where it came from: 121 is marker 20, row 1, block 1. One
                    // comparison thus proves the key, the zoom block and the ISO row together.
                    w[1 + i] = marker + r + 100.0f * k;
                    w[11 + i] = 0.5f;
                    w[21 + i] = 0.75f;
                }
                // Fractions are put into words that are stored as whole numbers, so the expected 5
                // and 321 show that conversion cuts off and does not round up.
                w[31] = 5.7f;
                w[32] = 321.9f;
                w[33] = 1.25f;
                for (int i = 0; i < 6; ++i) w[34 + i] = 1.5f + i;
            }
        }
        // Cutting comes last, so a short set differs from a good one only in its length.
        v.resize(values);
        std::string text = "[";
        for (size_t i = 0; i < v.size(); ++i) text += (i ? "," : "") + std::to_string(v[i]);
        return text + "]";
    };
    struct Case {
        const char* name;
        std::string json;
        int scene, izoom;
        float zoom;
        int iso;
        int block, row;  // the zoom block and ISO row taken
        float noiseReduction;
        bool fallback = false;  // the scene's own key gives no set: the plain noface key is read
        bool builtIn = false;   // no set taken: the built-in table
    } cases[] = {
        {"haveface key", R"({"com.tavro.diz.params.fusion.superphoto.haveface": )" + set(10) + "}", 1, 0, 1.0f, 2500, 0, 1, 11.0f},
        {"noface key next", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" + set(20) + "}", 1, 0, 1.0f, 2500, 0, 1, 21.0f,
         true},
        {"izoom noface", R"({"com.tavro.diz.params.fusion.superphoto.izoom.noface": )" + set(30) + "}", 0, 1, 1.0f, 3000, 0, 0,
         30.0f},
        {"izoom haveface", R"({"com.tavro.diz.params.fusion.superphoto.izoom.haveface": )" + set(40) + "}", 1, 1, 1.0f, 2500, 0,
         1, 41.0f},
        {"below every row: row 3, all zero", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" + set(20) + "}", 0, 0,
         1.0f, 100, 0, 3, 0.0f},
        {"threshold 2.9 becomes 2", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" + set(20) + "}", 0, 0, 2.0f,
         2500, 1, 1, 121.0f},
        {"threshold 1 stays 1: above zoom 0.5", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" +
             set(20, kSuperPhotoJsonValues, 3, 1.0f) + "}", 0, 0, 0.5f, 2500, 0, 1, 21.0f},
        {"no set: built in", "{}", 0, 0, 1.0f, 1000, 0, 6, 2.0f, true, true},
        {"short haveface set: noface next",
         R"({"com.tavro.diz.params.fusion.superphoto.haveface": )" + set(10, kSuperPhotoJsonValues - 1) +
             R"(, "com.tavro.diz.params.fusion.superphoto.noface": )" + set(20) + "}",
         1, 0, 1.0f, 2500, 0, 1, 21.0f, true},
        {"short set: built in", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" + set(20, kSuperPhotoJsonValues - 1) + "}",
         0, 0, 1.0f, 1000, 0, 6, 2.0f, true, true},
        {"row count 12: the last row converted", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" +
             set(20, kSuperPhotoJsonValues, 12) + "}", 0, 0, 1.0f, 260, 0, 11, 31.0f},
        {"row count past 12 held", R"({"com.tavro.diz.params.fusion.superphoto.noface": )" + set(20, kSuperPhotoJsonValues, 40) + "}",
         0, 0, 1.0f, 2500, 0, 1, 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets loaded by an earlier case would otherwise still be found under their keys and hide
        // a fallback.
        DIZJsonParser::clearJsonValues();
        ASSERT_EQ(DIZJsonParser::loadJsonString(c.json), 0);
        FusionSuperPhotoRuntimeParams rt;
        // A writable array, because the function takes the sensor name as a plain char pointer and
        // a string literal does not convert to that.
        char sensor[] = "IMX_FUS";
        log_.clear();
        android::fusionAPSsuperZoomConfigPara(sensor, c.zoom, true, false, c.iso, &rt, 0,
                                              static_cast<superphoto_params_select_scene>(c.scene), c.izoom);
        EXPECT_FLOAT_EQ(rt.noiseReduction[0], c.noiseReduction);
        // The first read names its key; the fall-back read has a line of its own.
        const std::string first = std::string("get supersensor json param ") +
                                  (c.scene == 1 ? (c.izoom == 1 ? "com.tavro.diz.params.fusion.superphoto.izoom.haveface , pData: "
                                                                : "com.tavro.diz.params.fusion.superphoto.haveface , pData: ")
                                                : c.izoom == 1 ? "com.tavro.diz.params.fusion.superphoto.izoom.noface , pData: "
                                                               : "com.tavro.diz.params.fusion.superphoto.noface , pData: ");
        // Counted once even when the key holds no usable set, since the line is written for the
        // attempt and not for its success.
        EXPECT_EQ(log_.count(first), 1u);
        EXPECT_EQ(log_.count("get supersensor json param com.tavro.diz.params.supersensor.noface, pData: "), c.fallback ? 1u : 0u);
        EXPECT_EQ(log_.count("get supersensor json param  failed, use default param"), c.builtIn ? 1u : 0u);
        // A set taken, from either read, is logged with its value count.
        EXPECT_EQ(log_.around("getJsonMetadata, pData: 0x", ", count: " + std::to_string(kSuperPhotoJsonValues)),
                  c.builtIn ? 0u : 1u);
        char line[256];
        std::snprintf(line, sizeof(line), "mask_zoom: 0, is_high_Res: 1, setting_type: 0, usr_zoom: %f", static_cast<double>(c.zoom));
        EXPECT_EQ(log_.count(line), 1u) << line;
        std::snprintf(line, sizeof(line),
                      "VDSuperPhotoSelectsensor:IMX_FUS,VDSuperPhotoSelectzoomtype:%d, VDSuperPhotoSelectisopara:%d, usr_zoom:%f, "
                      "iso_value:%d",
                      c.block, c.row, static_cast<double>(c.zoom), c.iso);
        EXPECT_EQ(log_.count(line), 1u) << line;
        // A JSON row fills only its noise reduction: the other values logged are 0.
        std::snprintf(line, sizeof(line), "super photo iso:%d,noiseRe:%f,", c.iso, static_cast<double>(c.noiseReduction));
        EXPECT_EQ(log_.count(line), 1u) << line;
        // Row words 1 to 39 in order: a JSON row's values truncated where the word is whole; an
        // unconverted row all 0; a built-in row's own.
        struct Tail {
            float colorFilter, sharpen;
            int32_t setting30, isoValue;
            float gain;
            std::vector<int32_t> settings;
        };
        // Three outcomes are possible: the built-in row, a row that was never converted and is all
        // zero, or a converted JSON row. An expected noise reduction of 0 marks the second, as the
        // lowest marker in use is 10.
        const Tail tail = c.builtIn ? Tail{1.0f, 1.0f, 0, -1, -1.0f, {0, 0, 0, 60, 8, 15}}
                          : c.noiseReduction == 0.0f ? Tail{0.0f, 0.0f, 0, 0, 0.0f, {0, 0, 0, 0, 0, 0}}
                                                     : Tail{0.5f, 0.75f, 5, 321, 1.25f, {1, 2, 3, 4, 5, 6}};
        char rest[160];
        std::snprintf(rest, sizeof(rest), "colorFilter:%f,sharpen:%f, rparams.isoValue %d ,rparams.gain %f",
                      static_cast<double>(tail.colorFilter), static_cast<double>(tail.sharpen), tail.isoValue,
                      static_cast<double>(tail.gain));
        // The earlier count accepted the start of the line. This one wants the whole line, so
        // nothing may follow the gain.
        EXPECT_EQ(log_.exact(std::string(line) + rest), 1u) << rest;
        EXPECT_FLOAT_EQ(rt.colorFilter[9], tail.colorFilter);
        EXPECT_FLOAT_EQ(rt.sharpen[9], tail.sharpen);
        EXPECT_EQ(rt.setting30, tail.setting30);
        EXPECT_EQ(std::vector<int32_t>(std::begin(rt.settings), std::end(rt.settings)), tail.settings);
    }
    // The built-in blocks by zoom.
    const super_photo_param_t_bytype& t = superPhotoDefaults();
    // The first block whose threshold lies above the zoom is taken. With thresholds 1.5, 3, 4, 10
    // and 100, zoom 1.5 is not below the first and goes to block 1, and 3.0 goes to block 2. From
    // 100 on no threshold is above, and the answer is block 0.
    for (auto [zoom, block] : std::vector<std::pair<float, int>>{{1.0f, 0}, {1.5f, 1}, {3.0f, 2}, {100.0f, 0}, {200.0f, 0}})
        EXPECT_EQ(superPhotoZoomBlock(t, zoom), block) << zoom;
    // Rows run 8000, 7000, 5000, 3200, 2000, 1200, 800, so ISO 1000 stops at index 6, the first
    // that is not above it. ISO 9000 already stops at row 0.
    EXPECT_EQ(superPhotoIsoRow(t.blocks[0], 1000), 6);
    EXPECT_EQ(superPhotoIsoRow(t.blocks[0], 9000), 0);
    // The built-in rows as the table gives them (ISO, noise reduction, colour filter, sharpen), the
    // same in every block, with the fixed tail words.
    const float kBuiltInRows[10][4] = {{8000, 4, 2, 2}, {7000, 4, 2, 2}, {5000, 3, 1, 1}, {3200, 3, 1, 1},
                                       {2000, 3, 1, 1}, {1200, 2, 1, 1}, {800, 2, 1, 1},  {400, 1, 1, 1},
                                       {200, 1, 1, 1},  {0, 1, 1, 1}};
    const float kBuiltInZoom[kSuperPhotoBlocks] = {1.5f, 3.0f, 4.0f, 10.0f, 100.0f};
    for (int k = 0; k < kSuperPhotoBlocks; ++k) {
        EXPECT_FLOAT_EQ(t.blocks[k].zoom, kBuiltInZoom[k]) << k;
        for (int r = 0; r < 10; ++r) {
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(r));
            const SuperPhotoIsoRow& row = t.blocks[k].rows[r];
            EXPECT_EQ(row.iso, static_cast<int32_t>(kBuiltInRows[r][0]));
            for (int i = 0; i < 10; ++i) {
                EXPECT_FLOAT_EQ(row.params.noiseReduction[i], kBuiltInRows[r][1]);
                EXPECT_FLOAT_EQ(row.params.colorFilter[i], kBuiltInRows[r][2]);
                EXPECT_FLOAT_EQ(row.params.sharpen[i], kBuiltInRows[r][3]);
            }
            EXPECT_EQ(row.params.setting30, 0);
            EXPECT_EQ(row.params.isoValue, -1);
            EXPECT_FLOAT_EQ(row.params.gain, -1.0f);
            EXPECT_EQ(std::vector<int32_t>(std::begin(row.params.settings), std::end(row.params.settings)),
                      (std::vector<int32_t>{0, 0, 0, 60, 8, 15}));
        }
    }
    // Rows 10 and 11 of every built-in block are all zero.
    const SuperPhotoIsoRow zero{};
    for (int k = 0; k < kSuperPhotoBlocks; ++k)
        for (int row : {10, 11}) EXPECT_EQ(std::memcmp(&t.blocks[k].rows[row], &zero, sizeof(zero)), 0) << k << "/" << row;
}

// Goes from a merge without register, through an engine that cannot be created, to libraries that
// cannot be loaded and a failed allocation. Each must answer -1, and none may leave a library
// open.
TEST_F(FusionSuperphoto, Failures) {
    AlgoProcessData& pd = burst(4);
    int base = 0, izoom = 0;
    log_.clear();
    EXPECT_EQ(merge(pd, base, izoom), -1);
    EXPECT_EQ(log_.count("g_diz_superphoto_lib:"), 1u);
    EXPECT_EQ(android::fusionsuperphotoRegister(nullptr), -1);

    ASSERT_EQ(android::fusionsuperphotoRegister(&pd), 0);
    // Register succeeds first and only then is the engine made to come back null, so the failure
    // belongs to the merge. Frame 0 must keep its pixels.
    root_.writeControl(kLib, R"({"null_handle": 1})");
    log_.clear();
    EXPECT_EQ(merge(pd, base, izoom), -1);
    EXPECT_EQ(log_.count("superphoto engine not initialised (0), frames kept"), 1u);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
    root_.removeControl(kLib);
    // Cleared before unloading, so that the single close counted afterwards is the one made by
    // unregister.
    standin_journal_clear(kLib);
    unload();
    EXPECT_EQ(closes(), 1u) << "unregister closes the library";

    struct Case {
        const char* name;
        const char* variant;
        const char* line;
    } cases[] = {
        {"missing library", nullptr, "loadlibrary: /odm/lib64/libVDSuperPhotoAPI.so load failed reason = "},
        {"missing dual-camera entry", "superphoto-nodualcamera", "loadlibrary: find VDSuperPhoto_ProcessDualCamera failed"},
        {"missing version entry", "superphoto-noversion", "loadlibrary: find VDSuperPhoto_getVersion failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root gives the library a path that was not opened before. The loader then reads
        // the file of this case instead of handing back one it already holds.
        StandinRoot root;
        dizfs::setDeviceRoot(root.root());
        if (c.variant != nullptr)
            root.useVariant(c.variant, kFile);
        else
            ::remove(root.lib64(kFile).c_str());
        log_.clear();
        standin_journal_clear(kLib);
        // Trying twice shows that a failed register leaves nothing behind that would change the
        // next attempt: both load again, fail again and write their lines, hence the counts of 2.
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(android::fusionsuperphotoRegister(&pd), -1);
        EXPECT_EQ(closes(), c.variant != nullptr ? 2u : 0u) << "each opened library is closed again";
        EXPECT_EQ(log_.count(c.line), 2u);
        EXPECT_EQ(log_.count(" superphotoRegister fail!"), 2u);
    }
    // The last case's root is gone with its scope, so the device paths are pointed back at the
    // fixture's root before the library is needed again.
    dizfs::setDeviceRoot(root_.root());
    // The first native allocation in register is the block that holds the library's entries. When
    // it fails, register has to stop there with -1.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    log_.clear();
    EXPECT_EQ(android::fusionsuperphotoRegister(&pd), -1);
    EXPECT_EQ(log_.count(" g_diz_superphoto_lib malloc fail!"), 1u);
}

}  // namespace
