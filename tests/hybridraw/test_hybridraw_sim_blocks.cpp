// The simulator's builders of the blocks hybrid raw reads, read back by the library: face ROI
// blocks of both tags, the DOL block, both optical-zoom forms through the crop readers, and the
// second form as zoom fusion reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "../../tools/sim/HybridRawBlocks.h"
#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "HybridRawFourFrames.h"
#include "fusion/common/FusionMeta.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;
using namespace sim::hrblocks;
using hrtest::Request;

namespace {

// Reads a block's bytes as the record T. A size mismatch is reported but does not stop the test,
// so the copy takes the smaller of the two sizes and the rest of a short block's record stays
// zero.
template <class T>
T as(const Bytes& b) {
    T v{};
    EXPECT_EQ(b.size(), sizeof(T));
    std::memcpy(&v, b.data(), sizeof(T) < b.size() ? sizeof(T) : b.size());
    return v;
}

// Left, top, width, height of either library's rectangle.
template <class Rect>
std::string text(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// Switches the platform for one scope. The destructor puts the earlier value back even when a
// failed ASSERT leaves the test early, so later tests do not run on the wrong platform.
struct PlatformScope {
    explicit PlatformScope(int p) : saved(getPlatform()) { setPlatform(p); }
    ~PlatformScope() { setPlatform(saved); }
    int saved;
};

TEST(HybridRawSimBlocks, FaceAndDolBlocksHoldTheRecordFields) {
    FaceRoi f;
    f.faces = {{10, 20, 30, 40}, {1, 2, 3, 4}};
    f.orientation = 270;
    f.fdWidth = 640;
    f.fdHeight = 480;
    for (bool capture : {true, false}) {
        // The tag decides which of the record's two face arrays is filled: captureFaces for true,
        // faces for false. The count, orientation and detection size read the same either way.
        f.captureTag = capture;
        const auto block = std::make_unique<PlatformFaceROIInfo>(as<PlatformFaceROIInfo>(faceRoiBlock(f)));
        EXPECT_EQ(block->faceNum, 2u);
        EXPECT_EQ(block->orientation, 270);
        EXPECT_EQ(block->fdDimensionW, 640);
        EXPECT_EQ(block->fdDimensionH, 480);
        const PlatformFaceROIInfo::Face& got = capture ? block->captureFaces[1] : block->faces[1];
        const PlatformFaceROIInfo::Face& other = capture ? block->faces[1] : block->captureFaces[1];
        // The second face is 1, 2, 3, 4, which adds up to 10; the separate check on height catches
        // a change of order that the sum would miss. The array of the other tag must have stayed
        // zero.
        EXPECT_EQ(got.left + got.top + got.width + got.height, 10u) << capture;
        EXPECT_EQ(got.height, 4u);
        EXPECT_EQ(other.width, 0u);
    }
    // Twelve faces go in and the count comes out as 10, the most the block reports.
    f.faces.assign(12, {1, 1, 1, 1});
    EXPECT_EQ(as<PlatformFaceROIInfo>(faceRoiBlock(f)).faceNum, 10u);

    Dol d;
    // Gives each index its own values: sensor gains 1, 2, 3, ISP gains 0.5, 1.0, 1.5 and exposures
    // 10000000, 5000000, 2500000 ns. Index 1 must land in the middle fields and index 2 in the
    // short ones.
    for (int k = 0; k < 3; ++k) {
        d.sensorGain[k] = 1.0f + float(k);
        d.ispGain[k] = 0.5f * float(k + 1);
        d.exposureNs[k] = 10000000ull >> k;
    }
    const HybridRawDolExposureInfo dol = as<HybridRawDolExposureInfo>(dolBlock(d));
    EXPECT_EQ(dol.sensorGain, 1.0f);
    EXPECT_EQ(dol.middleSensorGain, 2.0f);
    EXPECT_EQ(dol.shortSensorGain, 3.0f);
    EXPECT_EQ(dol.middleIspGain, 1.0f);
    EXPECT_EQ(dol.shortIspGain, 1.5f);
    EXPECT_EQ(dol.exposureTime, 10000000u);
    EXPECT_EQ(dol.shortExposureTime, 2500000u);
}

TEST(HybridRawSimBlocks, CaptureFacesReachTheSecondVersionRecord) {
    Request r(1);
    hrtest::sensorJson({});
    FaceRoi f;
    f.faces = {{8, 6, 16, 12}};
    f.orientation = 90;
    const Bytes block = faceRoiBlock(f);
    r.bytes(0, "com.tavro.diz.capture.HalInputFaceROI", block.data(), block.size());
    // The face block is a global that outlives a request, so it is cleared to keep faces of an
    // earlier test out of this result.
    hybridraw2::gFaceBlock = {};
    HybridRawMetadata m{};
    ASSERT_EQ(hybridRawGetMetadataV2(r.get(), 0, &m), 0);
    EXPECT_EQ(m.faceInfo.face_cnt, 1);
    EXPECT_EQ(m.faceInfo.rotation, 90);
    // The block holds left, top, width, height, while the record holds left, top, right, bottom: 8
    // + 16 = 24 and 6 + 12 = 18.
    const int32_t want[4] = {8, 6, 24, 18};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.faceInfo.faceRect[0][k], want[k]) << k;
}

ZoomCamera camera(int32_t id, int32_t master) {
    ZoomCamera c;
    c.cameraId = id;
    c.masterCameraId = master;
    return c;
}

TEST(HybridRawSimBlocks, BothZoomFormsGiveTheCropRectangle) {
    struct Row {
        const char* name;
        int platform;
        bool v2;
        std::function<Bytes()> block;
        // When empty, the frame dimension tag is not set on the frame at all.
        std::vector<int32_t> dimension;
        std::string want;
    };
    const Row rows[] = {
        {"first form: the master camera's pipeline crop", 2, false,
         [] {
             // Only the second entry's id equals its master id. The left edge is 100 plus the
             // camera id, so the expected 101 proves that this entry was read and not entry 0,
             // which would give 100.
             ZoomCamera a = camera(0, 99), b = camera(1, 1);
             for (ZoomCamera* c : {&a, &b}) {
                 const int32_t pipeline[4] = {100 + c->cameraId, 50, 2000, 1500};
                 const int32_t active[4] = {0, 0, 4000, 3000};
                 std::memcpy(c->pipelineCrop, pipeline, sizeof pipeline);
                 std::memcpy(c->activeArray, active, sizeof active);
             }
             return zoomParamBlock(7, {a, b});
         },
         {}, "101 50 2000 1500"},
        {"second form: no master camera, entry 0 without shift", 1, false,
         [] {
             // Neither id is 77, so no entry is the master and entry 0 serves. Its crop is scaled
             // from the 4000 x 3000 array to the 64 x 48 frame: 1000 * 64 / 4000 = 16 and 1500 *
             // 48 / 3000 = 24. The shift of 400 is left out.
             ZoomCamera a = camera(1, 77), b = camera(2, 77);
             for (ZoomCamera* c : {&a, &b}) {
                 const int32_t active[4] = {0, 0, 4000, 3000};
                 const int32_t snapshot[4] = {1000, 1500, 2000, 1500};
                 std::memcpy(c->activeArray, active, sizeof active);
                 std::memcpy(c->snapshotCrop, snapshot, sizeof snapshot);
             }
             return zoomRecordBlock(400, 0, {a, b});
         },
         {}, "16 24 32 24"},
        {"second form: shift scaled by the frame dimension", 1, true,
         [] {
             // The crop alone scales to 16, 24 as in the row above. The shift is scaled by frame
             // dimension over active array, 400 * 2000 / 4000 = 200 and 300 * 1500 / 3000 = 150,
             // giving 216 and 174.
             ZoomCamera a = camera(1, 1);
             const int32_t active[4] = {0, 0, 4000, 3000};
             const int32_t snapshot[4] = {1000, 1500, 2000, 1500};
             std::memcpy(a.activeArray, active, sizeof active);
             std::memcpy(a.snapshotCrop, snapshot, sizeof snapshot);
             return zoomRecordBlock(400, 300, {a});
         },
         {2000, 1500}, "216 174 32 24"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlatformScope platform(row.platform);
        Request r(1);
        const Bytes zoom = row.block();
        // Each platform has its own tag for its own form, so the tag must agree with the platform
        // set above or the reader would not find the block.
        r.bytes(0, row.platform == 2 ? "com.tavro.diz.optical.zoom.param" : "com.tavro.InputMetadataOpticalZoomDIZ",
                zoom.data(), zoom.size());
        if (!row.dimension.empty()) r.vendor(0, "com.tavro.diz.sat.snapshot.frameDimension", row.dimension);
        // Starts from values no row expects, so a reader that answers 0 without writing the
        // rectangle is caught.
        APSRECT rect{9, 9, 9, 9};
        ASSERT_EQ(row.v2 ? hybridRawGetMetaCropRectDataV2(r.get(), 0, rect) : hybridRawGetMetaCropRectData(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), row.want);
    }
    // The 4-frame capture's record, and the camera counts each form holds.
    ZoomCamera master = camera(0, 0);
    const int32_t active[4] = {0, 0, 4000, 3000};
    const int32_t snapshot[4] = {500, 375, 3000, 2250};
    std::memcpy(master.activeArray, active, sizeof active);
    std::memcpy(master.snapshotCrop, snapshot, sizeof snapshot);
    const Bytes whole = zoomRecordBlock(0, 0, {master});
    // The second form has a fixed size: none, one or six cameras all give 55604 bytes. The ASSERT
    // also guards the prefix comparison below, which steps into the block by iterator.
    ASSERT_EQ(whole.size(), 55604u);
    const Bytes firstEntry = hrtest::zoomRecord();
    EXPECT_TRUE(Bytes(whole.begin(), whole.begin() + firstEntry.size()) == firstEntry);
    EXPECT_EQ(zoomRecordBlock(0, 0, {}).size(), 55604u);
    EXPECT_EQ(zoomRecordBlock(0, 0, std::vector<ZoomCamera>(6)).size(), 55604u);
    const Bytes first = zoomParamBlock(1, std::vector<ZoomCamera>(6));
    // The first form grows with its cameras but holds four at most. Six are passed, four are kept,
    // and the count at byte 4 is the reduced one.
    EXPECT_EQ(first.size(), kZoomParamHeader + 4 * kZoomParamCamera);
    EXPECT_EQ(first[4], 4);
}

// One frame carrying the second form: zoom fusion's reader (which takes a shorter value for absent)
// finds the whole record, the shift and each camera in its entry, and hybrid raw's crop comes
// from the same entry of the same value.
TEST(HybridRawSimBlocks, SecondZoomFormIsTheRecordZoomFusionReads) {
    namespace fz = android::fusion;
    PlatformScope platform(1);
    // Both entries name the tele as master, so only the second entry is its own master. The wide's
    // snapshot crop covers the whole array, so reading the wrong entry would give a different
    // rectangle.
    ZoomCamera wide = camera(fz::CameraIdTypeWide, fz::CameraIdTypeTele);
    ZoomCamera tele = camera(fz::CameraIdTypeTele, fz::CameraIdTypeTele);
    const int32_t active[4] = {0, 0, 4000, 3000};
    const int32_t wideSnapshot[4] = {0, 0, 4000, 3000};
    const int32_t teleSnapshot[4] = {2000, 1500, 1000, 750};
    const int32_t user[4] = {10, 20, 3000, 2000};
    const int32_t pipeline[4] = {30, 40, 3500, 2500};
    for (ZoomCamera* c : {&wide, &tele}) std::memcpy(c->activeArray, active, sizeof active);
    std::memcpy(wide.snapshotCrop, wideSnapshot, sizeof wideSnapshot);
    std::memcpy(tele.snapshotCrop, teleSnapshot, sizeof teleSnapshot);
    std::memcpy(tele.userCrop, user, sizeof user);
    std::memcpy(tele.pipelineCrop, pipeline, sizeof pipeline);
    const Bytes block = zoomRecordBlock(8, 6, {wide, tele});
    Request r(1);
    r.bytes(0, fz::kOpticalZoomTag, block.data(), block.size());

    auto record = std::make_unique<fz::InputMetadataOpticalZoom>();
    ASSERT_TRUE(fz::opticalZoomOf(r.meta(0), r->vendorTagMap, record.get()));
    EXPECT_EQ(record->outputShiftSnapshot[0], 8);
    EXPECT_EQ(record->outputShiftSnapshot[1], 6);
    const fz::OpticalZoomCamera* t = fz::entryOf(*record, fz::CameraIdTypeTele);
    // Compares addresses, so the entry must be the one inside this record; it also stops the test
    // on a null before t is followed.
    ASSERT_EQ(t, &record->cameraMetadata[1]);
    EXPECT_EQ(t->masterCameraId, fz::CameraIdTypeTele);
    EXPECT_EQ(t->activeWidth, 4000u);
    EXPECT_EQ(t->activeHeight, 3000u);
    EXPECT_EQ(text(t->snapshotCrop), "2000 1500 1000 750");
    EXPECT_EQ(text(t->userCropRegion), "10 20 3000 2000");
    EXPECT_EQ(text(t->pipelineCropRegion), "30 40 3500 2500");
    EXPECT_EQ(fz::entryOf(*record, fz::CameraIdTypeWide), &record->cameraMetadata[0]);
    // The entries past the two cameras name none.
    EXPECT_EQ(fz::entryOf(*record, fz::CameraIdTypeUltraWide), nullptr);
    // An unused entry carries two different ids, -1 and -2. Were both zero, it would look like a
    // camera that is its own master.
    EXPECT_EQ(record->cameraMetadata[2].cameraId, -1);
    EXPECT_EQ(record->cameraMetadata[3].masterCameraId, -2);

    // Hybrid raw takes the master entry (the tele's) of the same value: its snapshot crop in the
    // 64 x 48 frame, after the shift.
    APSRECT rect{9, 9, 9, 9};
    ASSERT_EQ(hybridRawGetMetaCropRectData(r.get(), 0, rect), 0);
    // Left is 2000 * 64 / 4000 + 8 = 40 and top is 1500 * 48 / 3000 + 6 = 30; the size is 1000 *
    // 64 / 4000 = 16 by 750 * 48 / 3000 = 12. Without a frame dimension tag the shift is added
    // unscaled.
    EXPECT_EQ(text(rect), "40 30 16 12");
}

}  // namespace
