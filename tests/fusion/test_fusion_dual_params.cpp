// Dual fusion's parameter preparation: records from the optical-zoom entries (the lowest index
// decides), the default camera sizes and the view rectangle from the zoom ratio, the shifted
// master rectangle, the current zoom written back, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FusionTestSupport.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/dualcamfusion/DualFusionParams.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;
using namespace android::fusion;
using namespace fusiontest;

// The corners are inclusive: a crop given as left, top, width, height ends at left + width - 1, so
// {5, 6, 70, 80} is expected back as {5, 6, 74, 85}.
std::vector<int32_t> rect(const ArcRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// One camera entry for record(). In these tests id 2 is the ultra-wide camera and id 0 the wide
// one. With the default sizes the current zoom is active width over pipeline crop width, 4000 /
// 2000 = 2.0, and the user crop gives the view {1000, 750, 2999, 2249}.
struct Cam {
    int32_t id, master;
    uint32_t activeW = 4000, activeH = 3000;
    android::fusion::APSRECT user{1000, 750, 2000, 1500}, pipeline{0, 0, 2000, 1500}, snapshot{100, 50, 2000, 1500};
    int32_t iso = 800;
};

// Builds a record with the given cameras at the given slots. The slot comes from the pair's first
// member, not from the list order, so a case can list its entries in any order and still fix which
// index is lowest.
std::unique_ptr<InputMetadataOpticalZoom> record(const std::vector<std::pair<int, Cam>>& cams, int32_t hs = 0,
                                                 int32_t vs = 0) {
    auto z = std::make_unique<InputMetadataOpticalZoom>();
    std::memset(z.get(), 0, sizeof(*z));
    // Zeroed slots would read as camera 0, the wide one, with itself as master. Id 9 matches
    // neither camera, so unlisted slots take no part.
    for (auto& e : z->cameraMetadata) e.cameraId = e.masterCameraId = 9;
    z->outputShiftSnapshot[0] = hs;
    z->outputShiftSnapshot[1] = vs;
    for (const auto& [at, c] : cams) {
        OpticalZoomCamera& e = z->cameraMetadata[at];
        e.cameraId = c.id;
        e.masterCameraId = c.master;
        e.activeWidth = c.activeW;
        e.activeHeight = c.activeH;
        e.fetchWidth = c.activeW;
        e.fetchHeight = c.activeH;
        e.userCropRegion = c.user;
        e.pipelineCropRegion = c.pipeline;
        e.snapshotCrop = c.snapshot;
        e.ISO = c.iso;
        e.focusRegion = {10, 20, 30, 40};
        e.focusDistCm = 55.5f;
        e.FocusFlag = 1;
    }
    return z;
}

// Each row holds active width, active height, fetch width and fetch height. 8000 x 6000 differs
// from the 4000 x 3000 in the record, so a result shows which of the two sources was used.
JsonParamsFusion defaults() {
    JsonParamsFusion j;
    j.defaultCameraId = 1;
    for (int c = 0; c < 3; ++c) {
        j.defaultCameraInfo[c][0] = j.defaultCameraInfo[c][2] = 8000;
        j.defaultCameraInfo[c][1] = j.defaultCameraInfo[c][3] = 6000;
    }
    return j;
}

struct Out {
    ARC_DCIOZ_CAMERAIMAGEINFO info;
    ARC_DCIOZ_RATIOPARAM ratio;
    ARC_DCIOZ_CAMERAPARAM camera;
    ImageShiftDataDIZ shift;
};

TEST(DualFusionParams, RecordsFromTheEntries) {
    // The two entries carry different crops so that each expected log line and rectangle can be
    // traced to one camera.
    auto z = record({{3, {2, 2, 4000, 3000, {1, 2, 3, 4}, {0, 0, 2000, 1500}}}, {1, {0, 2, 4000, 3000, {5, 6, 70, 80}, {10, 20, 100, 200}}}},
                    12, -8);
    Out o;
    JsonParamsFusion json = defaults();
    const int32_t aux[4] = {4000, 3000, 3800, 2800};
    // Row 1 is the one the log prints as Aux; its fetch window differs from its active size so
    // that swapped columns would show.
    std::copy(aux, aux + 4, json.defaultCameraInfo[1]);
    rectifytest::Log log;
    EXPECT_EQ(dualPrepareFromRecord(*z, nullptr, json, o.info, o.ratio, o.camera, o.shift), 0);
    // Every line has to appear exactly once, so a repeated line fails as well as a missing one.
    for (const char* line : {"cameraId[3]: 2,masterCameraId:2", "cameraId[2]: 9,masterCameraId:9",
                             "cameraId[1]: 0,masterCameraId:2", "cameraId[0]: 9,masterCameraId:9",
                             "userCropRegion(l,t,w,h)_UtraWide_[1,2,3,4]:", "pipelineCropRegion(l,t,w,h)_UtraWide_[0,0,2000,1500]:",
                             "ifeAppliedCrop(l,t,w,h)_UtraWide_[0,0,0,0]:UltraWidecurrZoom:2.000000",
                             "userCropRegion(l,t,w,h)_Wide_[5,6,70,80]:", "pipelineCropRegion(l,t,w,h)_Wide_[10,20,100,200]:",
                             "ifeAppliedCrop(l,t,w,h)_Wide_[0,0,0,0]:WidecurrZoom:40.000000",
                             "i = 1, snapshot left: 100, top: 50, width:2000, height: 1500",
                             "outputhorizonalShift:12, outputverticalShift:-8",
                             "Master(activerange,fetchwindow) [8000,6000,8000,6000],Aux(activerange,fetchwindow) [4000,3000,3800,2800]:",
                             // The rectangles before the snapshot correction.
                             "ViewRect(l,t,r,b)[5,6,74,85]:", "utralwide ImageRect(l,t,r,b)[0,0,1999,1499]:",
                             "MasterImageRect(l,t,r,b)[0,0,1999,1499]:", "AuxImageRect(l,t,r,b)[10,20,109,219]:",
                             "arcImageCropRect(l,t,r,b)[100,50,2099,1549]", "snapshotShifts(H, V)[12,-8]",
                             "corrected MasterImageRect(l,t,r,b)[88,58,2087,1557]",
                             "corrected AuxImageRect(l,t,r,b)[10,20,109,219]", "Master camera: 0, aux camera:1"})
        EXPECT_EQ(log.count(line), 1u) << line;
    EXPECT_EQ(log.count("snapshot left:"), 1u);  // the wide entry only
    // The wide entry is visited last: its user crop is the view.
    EXPECT_EQ(rect(o.ratio.viewRect), (std::vector<int32_t>{5, 6, 74, 85}));
    // The auxiliary rectangle comes from the wide pipeline crop {10, 20, 100, 200} and is not
    // moved by the shifts.
    EXPECT_EQ(rect(o.ratio.wideImageRect), (std::vector<int32_t>{10, 20, 109, 219}));
    // The master rectangle: the ultra-wide snapshot crop less the shifts.
    EXPECT_EQ(rect(o.ratio.ultraWideImageRect), (std::vector<int32_t>{100 - 12, 50 + 8, 2099 - 12, 1549 + 8}));
    EXPECT_EQ(o.shift.horizontal, 12);
    EXPECT_EQ(o.shift.vertical, -8);
    EXPECT_EQ(o.info.camera[0][0], 8000);  // the defaults replace the metadata sizes
    EXPECT_EQ(o.camera.camera[0].iso, 800);
    EXPECT_FLOAT_EQ(o.camera.camera[1].focusDistance, 55.5f);
    // The focus region is also turned into inclusive corners: 10 + 30 - 1 = 39 and 20 + 40 - 1 =
    // 59.
    EXPECT_EQ(rect(o.camera.camera[1].focusRect), (std::vector<int32_t>{10, 20, 39, 59}));
    // The zoom is written into the record passed in, from its own active width and not the default
    // 8000: 4000 / 2000 = 2 and 4000 / 100 = 40.
    EXPECT_FLOAT_EQ(z->cameraMetadata[3].currentZoom, 2.0f);
    EXPECT_FLOAT_EQ(z->cameraMetadata[1].currentZoom, 40.0f);
    EXPECT_EQ(m_MasterCamera, 0);
    EXPECT_EQ(m_AuxCamera, 1);
}

// The view is the default camera's active size divided by the ratio and centred. At 0.8 it is
// 10000 x 7500 starting at (8000 - 10000) / 2 = -1000, so it may reach outside the sensor and is
// not clamped to it.
TEST(DualFusionParams, ViewRectangleFromTheZoomRatio) {
    struct Case {
        float ratio;
        std::vector<int32_t> view;
        int32_t defaultCameraId = 1;
    } cases[] = {{2.0f, {2000, 1500, 5999, 4499}}, {0.8f, {-1000, -750, 8999, 6749}}, {1e-30f, {}},
                 // The default camera's active size: 3264 x 2448 (camera 0), 4208 x 3120 (camera 2).
                 {2.0f, {816, 612, 2447, 1835}, 0}, {2.0f, {1052, 780, 3155, 2339}, 2},
                 // No such default camera: the metadata's view stays.
                 {2.0f, {1000, 750, 2999, 2249}, 3}, {2.0f, {1000, 750, 2999, 2249}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + " camera " + std::to_string(c.defaultCameraId));
        auto z = record({{0, {2, 2}}});
        Out o;
        rectifytest::Log log;
        JsonParamsFusion json = defaults();
        json.defaultCameraId = c.defaultCameraId;
        const int32_t sizes[3][2] = {{3264, 2448}, {8000, 6000}, {4208, 3120}};
        // Only the active columns are replaced; the fetch columns stay 8000 x 6000. The expected
        // views for cameras 0 and 2 therefore hold only if the active size is used.
        for (int k = 0; k < 3; ++k) std::copy(sizes[k], sizes[k] + 2, json.defaultCameraInfo[k]);
        EXPECT_EQ(dualPrepareFromRecord(*z, &c.ratio, json, o.info, o.ratio, o.camera, o.shift), 0);
        // 8000 x 6000 at zoom 2: a 4000 x 3000 crop at (2000, 1500).
        if (c.ratio == 2.0f && c.defaultCameraId == 1) EXPECT_EQ(log.count("controlZoomRatio 2.000000, userCropRegion (2000, 1500, 4000, 3000)"), 1u);
        if (c.ratio > 1e-3f)
            EXPECT_EQ(rect(o.ratio.viewRect), c.view);
        else
            EXPECT_LE(o.ratio.viewRect.left, 0);  // W / ratio held to the int range
    }
    // A zero ratio keeps the metadata's view.
    auto z = record({{0, {2, 2}}});
    Out o;
    const float zero = 0.0f;
    // The pointer is not null here, so it is the zero value itself that must lead to the fallback,
    // before anything is divided by it.
    EXPECT_EQ(dualPrepareFromRecord(*z, &zero, defaults(), o.info, o.ratio, o.camera, o.shift), 0);
    EXPECT_EQ(rect(o.ratio.viewRect), (std::vector<int32_t>{1000, 750, 2999, 2249}));
}

// Entries are visited from the highest index down, so the verdict of the lowest one stands. The
// first two cases hold the same two cameras in swapped slots and expect opposite results.
TEST(DualFusionParams, ThePreviewMasterOfTheLowestEntryDecides) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Cam>> cams;
        int status;
    } cases[] = {
        {"wide master at 0 refuses", {{2, {2, 2}}, {0, {0, 0}}}, -1},
        {"ultra-wide master at 0 allows", {{2, {0, 0}}, {0, {2, 2}}}, 0},
        {"no ultra-wide entry, wide not master", {{1, {0, 2}}}, 0},
        // No current zoom without a pipeline crop width, but no refusal either.
        {"zero pipeline width", {{0, {2, 2, 4000, 3000, {}, {0, 0, 0, 0}}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto z = record(c.cams);
        // A marker that no computed zoom here equals; it survives only if the entry's current zoom
        // is left unwritten.
        z->cameraMetadata[0].currentZoom = 7.5f;
        Out o;
        EXPECT_EQ(dualPrepareFromRecord(*z, nullptr, defaults(), o.info, o.ratio, o.camera, o.shift), c.status);
        if (c.cams[0].second.pipeline.width == 0) EXPECT_FLOAT_EQ(z->cameraMetadata[0].currentZoom, 7.5f);
    }
    auto z = record({{1, {0, 2}}});
    Out o;
    EXPECT_EQ(dualPrepareFromRecord(*z, nullptr, defaults(), o.info, o.ratio, o.camera, o.shift), 0);
    // Without an ultra-wide entry the crop stays zero, and 0 + 0 - 1 gives -1 for right and
    // bottom. The wide entry's snapshot crop is not taken instead.
    EXPECT_EQ(rect(o.ratio.ultraWideImageRect), (std::vector<int32_t>{0, 0, -1, -1}));
}

class DualPrepare : public EngineTest {
protected:
    DualPrepare() : EngineTest("none") {}
    void unload() override {}
};

// Runs the whole path from the frame's metadata: the record is read from its vendor tag, the ratio
// from the standard zoom tag, and the result is stored back.
TEST_F(DualPrepare, ReadsFrameZeroAndWritesTheCurrentZoomBack) {
    // Bytes dropped from the end of the stored record. One byte short must be refused with -1 and
    // a single log line.
    for (size_t cut : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(cut);
        auto z = record({{0, {2, 2}}});
        std::vector<uint8_t> bytes(sizeof(*z) - cut);
        std::memcpy(bytes.data(), z.get(), bytes.size());
        std::vector<blurlesstest::Entry> meta = {blurlesstest::vendorBytes(kOpticalZoomTag, bytes),
                                                 blurlesstest::stdFloats(ANDROID_CONTROL_ZOOM_RATIO, {2.0f})};
        AlgoProcessData& pd = burst(2, meta);
        // The parameters are global, so they are put back right after the call, ahead of the
        // ASSERT below, which would leave the test early.
        const JsonParamsFusion saved = gDualFusionJsonParams;
        gDualFusionJsonParams = defaults();
        Out o;
        // Drops what the previous round and the setup logged, so the count below belongs to this
        // call.
        log_.clear();
        EXPECT_EQ(android::DualPrepareParams(&pd, o.info, o.ratio, o.camera, o.shift), cut == 0 ? 0 : -1);
        gDualFusionJsonParams = saved;
        EXPECT_EQ(log_.count("GetMetaData InputMetadataOpticalZoom failed"), cut == 0 ? 0u : 1u);
        if (cut != 0) continue;
        // This is the ratio's view of 8000 x 6000 at zoom 2; the record's own user crop would give
        // {1000, 750, 2999, 2249}.
        EXPECT_EQ(rect(o.ratio.viewRect), (std::vector<int32_t>{2000, 1500, 5999, 4499}));
        // The record is read again from frame 0, because the local z was only copied from. Its
        // current zoom was stored as 0, so 2.0 can only come from the write-back.
        auto back = std::make_unique<InputMetadataOpticalZoom>();
        ASSERT_TRUE(opticalZoomOf(pd.logicMeta[0], pd.vendorTagMap, back.get()));
        EXPECT_FLOAT_EQ(back->cameraMetadata[0].currentZoom, 2.0f);
    }
}

}  // namespace
