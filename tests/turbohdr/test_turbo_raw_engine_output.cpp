// The turbo raw engine's output record and side images, its crop type and stage, and the
// per-process preparation: reference frame, zoom mode, faces, colour matrix, scene codes and the
// bokeh crop records.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "TurboTest.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using android::TurboRaw;

namespace {

// The engine is one object for the whole process, so its fields outlive each test. Every test here
// sets the fields its run depends on, and those that change something a later test would read put
// it back before they end.
TurboRaw* engine() { return TurboRaw::getInstance(); }

// Compact text form of the engine's output record, so that a whole record can be compared with one
// string, as in "2: 3842 64x48 3747 32x24". At most three descriptors are read, even if the count
// is larger, and a descriptor without a first plane adds " (no plane)", which makes the comparison
// fail.
std::string images(const android::TRImgInputInfo& out) {
    std::string s = std::to_string(out.imgNum) + ":";
    for (int k = 0; k < out.imgNum && k < 3; ++k) {
        const android::TRImgDesc& d = out.images[k];
        s += " " + std::to_string(d.format) + " " + std::to_string(d.width) + "x" + std::to_string(d.height) +
             (d.planes[0] != nullptr ? "" : " (no plane)");
    }
    return s;
}

// The engine's buffers of a run released as the release step would.
void drop(android::AlgoProcessData* d, android::TRBufferInfo& b) {
    // The output is unlocked before its release, and the null check covers runs whose output could
    // not be made. The mask at the end is unlocked but not released, because it belongs to the
    // request's local-HDR record and goes with the request.
    if (b.outputBuffer != nullptr) camDizBufferUnlock(b.outputBuffer);
    android::turbohdr2::releaseBuffer(b.outputBuffer);
    android::turbohdr2::releaseBuffer(b.backupBuffer);
    if (d->pLocalHDRMeta != nullptr && d->pLocalHDRMeta->hwBuffer72 != nullptr) camDizBufferUnlock(d->pLocalHDRMeta->hwBuffer72);
}

// The engine set for an exit on a 64x48 snapshot, with its side images.
android::TurboRaw* exitEngine(bool localHdr, bool spotlight, bool iZoom) {
    // Sets every engine field the exit tests depend on, as the engine still holds what the
    // previous case left. The zoom mode is stored in the process-wide state and not in the engine,
    // so a caller that passes true has to set it back afterwards.
    android::TurboRaw* e = engine();
    e->snapshotWidth = 64;
    e->snapshotHeight = 48;
    e->localHdrEnable = localHdr;
    e->spotlightEnable = spotlight;
    e->singlePortraitSpotlightEnable = false;
    // A fresh area drops the image count, descriptors and rectangles of the previous run, which
    // would otherwise mix with those of the new one.
    e->mArea = android::TRProcessArea{};
    android::turbohdr2::state().lastIZoomMode = iZoom;
    return e;
}

// A 16-bit image whose every sample holds its coordinates, x + 100 y.
void fillCoordinates(const DizBufferPlanes& m) {
    // The values tell any two samples apart as long as rows are no wider than 100, since x then
    // never reaches the next row's value. The largest image used here is 64x48, whose last sample
    // is 63 + 4700 = 4763, well inside 16 bits.
    for (uint32_t y = 0; y < m.height; ++y)
        for (uint32_t x = 0; x < m.width; ++x) {
            const uint16_t v = static_cast<uint16_t>(x + 100 * y);
            // Rows are found through the row stride, as a buffer may pad them, and the sample is
            // copied as bytes so that no alignment is assumed.
            std::memcpy(static_cast<uint8_t*>(m.planes[0].data) + y * m.planes[0].rowStride + 2 * x, &v, 2);
        }
}

// Samples of p that are not the nearest (at the pixel centres) of region `from` of a coordinate image.
int samplesNotFrom(const DizBufferPlanes& p, const APSRECT& from) {
    // Counts differing samples instead of stopping at the first, so a failure tells a small
    // rounding shift from a wrong region.
    int differing = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            // Twice the coordinate plus one is the pixel centre in half-pixel units, which keeps
            // the mapping in integers. For region left 8 and width 16 shown 32 wide, x = 0 gives 8
            // + 16/64 = 8 and x = 31 gives 8 + 1008/64 = 23, the region's last column. At equal
            // sizes it reduces to left + x.
            const uint32_t sx = from.left + (2 * x + 1) * from.width / (2 * p.width);
            const uint32_t sy = from.top + (2 * y + 1) * from.height / (2 * p.height);
            uint16_t v = 0;
            std::memcpy(&v, static_cast<const uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride + 2 * x, 2);
            differing += v != sx + 100 * sy;
        }
    return differing;
}

}  // namespace

TEST(TurboRawEngineOutput, ImagesDescribedToTheSdk) {
    using namespace android;
    // One row describes a request, the engine switches, and what the output record and the backup
    // must look like. Fields with defaults sit at the end, so the plain rows can leave them out.
    struct Case {
        const char* what;
        int capMode;
        bool localHdr, record, spotlight, deferredWatermark;
        std::vector<std::pair<std::string, std::string>> params;
        const char* smallFront;
        // Text in the form that images() produces: the image count, then format and size of each
        // image in the order of the record.
        std::string expected;
        bool backup;
        int base = 0;           // the request's base frame
        int baseWidth = 64;     // frame 1's size, 3:4 of it high
        int backupFrame = 0;    // the frame the backup copies
        bool frontSpotlight = false;
        bool enhanceBase = false;  // the base slot holds a resolution-enhance frame (kind 6)
        bool heldMask = false;     // the local-HDR record already holds a mask
    };
    // The output is 64x48 throughout, so the side image shows how the mask size was chosen: 32x24
    // is half of it, 64x48 the full size of the front modes, and 16x12 comes from the crop height,
    // 24 / 2 = 12 rows at 4:3.
    const Case cases[] = {
        {"rear normal with local HDR", 0, true, true, false, false, {}, nullptr, "2: 3842 64x48 3747 32x24", true},
        {"front, full-size mask", 1, true, true, false, false, {}, nullptr, "2: 3842 64x48 3747 64x48", true},
        {"a mask the record holds is released for the new one", 0, true, true, false, false, {}, nullptr,
         "2: 3842 64x48 3747 32x24", true, 0, 64, 0, false, false, true},
        {"front, small mask", 1, true, true, false, false, {}, "1", "2: 3842 64x48 3747 32x24", true},
        {"rear bokeh: mask from the crop height", 2, true, true, false, false,
         {{"crop_height", "24"}, {DIZCropUtils::kImageCropSizeKey, "[64, 48]"}}, nullptr, "2: 3842 64x48 3747 16x12", true},
        {"local HDR and rear spotlight", 2, true, true, true, false, {}, nullptr, "3: 3842 64x48 3747 32x24 3713 64x48", true},
        {"rear spotlight alone", 2, false, true, true, false, {}, nullptr, "2: 3842 64x48 3713 64x48", true},
        {"no local-HDR record: no mask", 0, true, false, false, false, {}, nullptr, "1: 3842 64x48", true},
        {"no local-HDR record: local HDR still rules out the front spotlight", 3, true, false, false, false, {}, nullptr,
         "1: 3842 64x48", true, 0, 64, 0, true},
        {"front spotlight without local HDR", 3, false, true, false, false, {}, nullptr, "2: 3842 64x48 3747 64x48", true, 0,
         64, 0, true},
        {"deferred quick-JPEG watermark: no backup", 0, false, true, false, true, {}, nullptr, "1: 3842 64x48", false},
        {"backup of a smaller base frame: its rows", 0, false, true, false, false, {}, nullptr, "1: 3842 64x48", true, 1, 32, 1},
        {"base frame past the burst: the first frame backed up", 0, false, true, false, false, {}, nullptr, "1: 3842 64x48",
         true, 9, 64, 0},
        {"resolution-enhance base frame: the first frame backed up", 0, false, true, false, false, {}, nullptr,
         "1: 3842 64x48", true, 2, 64, 0, false, true},
    };
    // The platform number is process-wide and the crop test changes it, so each test that depends
    // on it sets its own value first.
    setPlatform(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch lives in the global settings and not in the request. It is removed at the end
        // of each pass, otherwise the full-size front rows would also get the small mask.
        if (c.smallFront != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.smallfrontsize.support", c.smallFront);
        trtest::Request r(4, 64, 48, {}, {});
        AlgoProcessData* d = r.get();
        d->baseFrameIndex = c.base;
        if (c.baseWidth != 64) {
            // Frame 1 is swapped for a smaller buffer, 32 wide and 32 * 3 / 4 = 24 high. The old
            // buffer is released first to keep the buffer count balanced, and the swap has to come
            // before checkInputFrameInfo(), which takes the planes from the buffers it finds.
            DIZMemTrace::HardwareBuff::release(d->dizInputBuff[1].imageBuffer, __FILE__, __LINE__);
            DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(c.baseWidth), static_cast<uint32_t>(c.baseWidth * 3 / 4),
                                                32, &d->dizInputBuff[1].imageBuffer, 0x20003, __FILE__, __LINE__);
        }
        d->capMode = static_cast<DIZCapMode>(c.capMode);
        // Marks the base slot itself, so the backup has to fall back to frame 0 although the base
        // index is inside the burst.
        if (c.enhanceBase) d->dizInputBuff[c.base].qbcMode = 6;
        for (const auto& [k, v] : c.params) r.params().setValue(k, v);
        // Both values together make the deferred watermark case, in which the engine must not
        // spend a buffer on a backup.
        if (c.deferredWatermark) {
            r.params().setValue("capture_job_type", "1");
            r.params().setValue("quick_jpeg_watermark_process_in_diz", "true");
        }
        if (c.record) {
            // The record comes from a plain new, so it is entered in the memory trace by hand,
            // with its size.
            d->pLocalHDRMeta = new LocalHDRData();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(d->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
        }
        void* held = nullptr;
        if (c.heldMask) {
            // The held mask is 16x12, a size that none of the rows with a new mask of the default
            // kind expects, so a reused buffer would not pass for a new one.
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(16, 12, 32, &held, 0x20003, "held", __FILE__, __LINE__), 0);
            d->pLocalHDRMeta->hwBuffer72 = held;
        }
        TurboRaw* e = engine();
        e->snapshotWidth = 64;
        e->snapshotHeight = 48;
        e->localHdrEnable = c.localHdr;
        e->spotlightEnable = c.spotlight;
        e->singlePortraitSpotlightEnable = c.frontSpotlight;
        e->mArea = TRProcessArea{};
        TRBufferInfo b;
        // Has to run before fillOutputBufferInfo(): it fills the input planes that the backup is
        // copied from and leaves the four input buffers locked until the end of the pass.
        ASSERT_EQ(e->checkInputFrameInfo(d, b), 0);
        // Frame i's rows hold i + 1 in every byte.
        for (size_t i = 0; i < b.inputBufferPlanes.size(); ++i) {
            const DizBufferPlanes& p = b.inputBufferPlanes[i];
            // The whole stride is filled, padding included, because the copy is compared by full
            // rows below. Starting at 1 keeps a copied byte apart from the 0 of an untouched one.
            std::memset(p.planes[0].data, static_cast<int>(i + 1), static_cast<size_t>(p.planes[0].rowStride) * p.height);
        }
        LogMasksOn masks;
        // Opened after the set-up, so the lines taken below stem from fillOutputBufferInfo()
        // alone.
        LogCapture log;
        EXPECT_EQ(e->fillOutputBufferInfo(d, b), 0);
        EXPECT_EQ(images(e->mArea.output), c.expected);
        // A side image 1 (mask or front spotlight) is logged with its byte size: 16-bit samples, rows unpadded.
        std::vector<std::string> side;
        // The match covers a space, four digits and a space, so six characters on stands the
        // width, and the first x after the match precedes the height. From "2: 3842 64x48 3747
        // 32x24" this reads 32 and 24, and the expected byte size is 32 * 24 * 2 = 1536.
        const size_t at = c.expected.find(" 3747 ");
        if (at != std::string::npos) {
            const int w = std::stoi(c.expected.substr(at + 6)), h = std::stoi(c.expected.substr(c.expected.find('x', at) + 1));
            const std::string bytes = std::to_string(w * h * 2);
            // Image 1 has the same format whether it is the mask or the front spotlight, so the
            // format cannot tell them apart. The switches do: the front spotlight takes the slot
            // only when local HDR is off.
            side.push_back(c.frontSpotlight && !c.localHdr ? "singleSpotlightImgPlanes.size: " + bytes
                                                           : "linearMaskWidth: " + std::to_string(w) + ", linearMaskHeight: " +
                                                                 std::to_string(h) + ", linearMaskBufferPlanes.size: " + bytes);
        }
        std::vector<std::string> logged;
        for (const std::string& m : bodiesAt(log.take(), "INFO"))
            if (m.rfind("linearMaskWidth: ", 0) == 0 || m.rfind("singleSpotlightImgPlanes.size: ", 0) == 0) logged.push_back(m);
        // Rows without an image of that format leave the expected list empty, so this also proves
        // that neither line is logged for them.
        EXPECT_EQ(logged, side);
        EXPECT_EQ(b.backupBuffer != nullptr, c.backup);
        if (held != nullptr) {
            // A new pointer alone does not prove that the old mask was let go, hence the second
            // check: the host buffers answer -1 for a buffer that is no longer live.
            EXPECT_NE(d->pLocalHDRMeta->hwBuffer72, held);
            EXPECT_EQ(DizHostBuffers::lockCount(held), -1) << "the held mask is still live";
        }
        // The rear spotlight is made whenever it is switched on. The front one gives way to the
        // local-HDR switch even when the request has no record for a mask, as the row with a
        // single image shows.
        EXPECT_EQ(d->spotlightImgo != nullptr, c.spotlight || (c.frontSpotlight && !c.localHdr));
        // The run's own buffers are locked with usage 51.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(b.outputBuffer), 51u);
        if (d->spotlightImgo != nullptr) EXPECT_EQ(DizHostBuffers::lastLockUsage(d->spotlightImgo), 51u);
        if (d->pLocalHDRMeta != nullptr && d->pLocalHDRMeta->hwBuffer72 != nullptr)
            EXPECT_EQ(DizHostBuffers::lastLockUsage(d->pLocalHDRMeta->hwBuffer72), 51u);
        if (b.backupBuffer != nullptr) {
            EXPECT_EQ(DizHostBuffers::lastLockUsage(b.backupBuffer), 51u);
            EXPECT_EQ(b.backupFrameIndex, c.backupFrame);
            // The copied frame's rows, as many as both hold; the backup's other rows untouched.
            const DizBufferPlanes& from = b.inputBufferPlanes[static_cast<size_t>(c.backupFrame)];
            DizBufferPlanes to;
            // The backup is locked once more to get at its planes. That lock is given back after
            // the comparison, before drop() releases the buffer.
            camDizBufferLockPlanes(b.backupBuffer, &to, 3, -1);
            std::string rows;
            for (uint32_t y = 0; y < to.height; ++y) {
                const auto* row = static_cast<const uint8_t*>(to.planes[0].data) + static_cast<size_t>(y) * to.planes[0].rowStride;
                // Bytes of this row that must come from the source frame. With the 24-row base
                // frame, rows 0 to 23 start with one source stride of 2s followed by zeros, and
                // rows 24 to 47 must be zero throughout. The text lists the row numbers that break
                // this.
                const size_t copied = y < from.height ? from.planes[0].rowStride : 0;
                rows += std::all_of(row, row + copied, [&](uint8_t v) { return v == c.backupFrame + 1; }) &&
                                std::all_of(row + copied, row + to.planes[0].rowStride, [](uint8_t v) { return v == 0; })
                            ? ""
                            : std::to_string(y) + " ";
            }
            EXPECT_EQ(rows, "") << "backup rows that differ";
            camDizBufferUnlock(b.backupBuffer);
        }
        // Gives back the locks that checkInputFrameInfo() took on the inputs; no exit runs in this
        // test, so nothing else does it.
        for (int i = 0; i < 4; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
        drop(d, b);
        DIZJsonParser::removeJsonValue("com.tavro.diz.localhdr.smallfrontsize.support");
    }
    // Checked after the loop, when the last request is gone as well, since masks and spotlight
    // images are freed with their request.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 0u);
}

// What the SDK run is handed: the engine's records and values in their places, the face curve
// only while its enable word is 1, and no call without an instance.
struct SdkArgs {
    // The number of calls goes up with each record, so a test can tell a fresh call from values
    // left by an earlier one.
    int calls = 0;
    void *handle, *faces, *colour, *output, *a4, *user, *curve, *a15;
    int scene, state, input, zoom, composition, orientation, ref;
    float luma, a9;
    int32_t* crop;
    android::TRProgressCallback callback;
};
// Global, because the recorder is handed over as a plain function pointer and has no object of its
// own to write to.
SdkArgs gSdkArgs;

// Stands in for the SDK's run entry: it stores the arguments and does nothing with them. The old
// count is read while the new record is being built, before the assignment replaces it.
int recordSdkArgs(void* handle, void* faces, void* colour, void* output, void* a4, int scene, int state, int input,
                  float luma, float a9, int zoom, int32_t* crop, android::TRProgressCallback callback, void* user, void* curve,
                  void* a15, int composition, int orientation, int ref) {
    // The values follow the declaration order of the members, pointers first, and not the order of
    // the parameters, so a new member has to be added at the same place in both lists.
    gSdkArgs = {gSdkArgs.calls + 1, handle, faces, colour, output, a4, user, curve, a15, scene, state, input, zoom,
                composition, orientation, ref, luma, a9, crop, callback};
    // Any value other than 0 and -1 will do; it shows that runSdk() passes the SDK's answer on
    // unchanged.
    return 7;
}

// Calls runSdk() with the recorder in place of the SDK and checks where each engine value arrives.
// Everything changed on the engine is saved first, and put back at the end.
TEST(TurboRawEngineOutput, SdkRunTakesTheFaceCurveOnlyWhenEnabled) {
    TurboRaw* e = engine();
    void* const kept = e->mTRHandle;
    const android::TRProcessArea area = e->mArea;
    const int32_t keptState = e->cameraState, keptInput = e->inputMode, keptComposition = e->exposureComposition;
    int handle = 0;
    // The integer inputs all differ (3, 2, 5, 4, 6, 90 and 1), so two arguments that changed
    // places would show up in the comparison below.
    e->mArea.scene_mode = 3;
    e->cameraState = 2;
    e->inputMode = 5;
    e->mArea.faceLumaRatio = 0.75f;
    e->mArea.zoomModeData = 4;
    e->exposureComposition = 6;
    e->mArea.deviceOrientation = 90;
    e->mArea.i32RefIndex = 1;
    int faces = 0;
    gSdkArgs = {};
    // The missing handle comes first: the answer must be -1 and the count must stay at 0, which
    // proves that the SDK was not entered.
    e->mTRHandle = nullptr;
    EXPECT_EQ(e->runSdk(nullptr, recordSdkArgs, &faces), -1);
    EXPECT_EQ(gSdkArgs.calls, 0);
    e->mTRHandle = &handle;
    // The value 2 separates a test for exactly 1 from a test for non-zero: the curve must be
    // passed for 1 and be null for both 0 and 2.
    for (const int64_t enable : {int64_t(1), int64_t(0), int64_t(2)}) {
        SCOPED_TRACE(enable);
        e->mArea.faceCurve.enable = enable;
        // Copied as a number, since the reference taken after the call sees the record already
        // overwritten.
        const int calls = gSdkArgs.calls;
        EXPECT_EQ(e->runSdk(nullptr, recordSdkArgs, &faces), 7);
        const SdkArgs& a = gSdkArgs;
        EXPECT_EQ(a.calls, calls + 1);
        EXPECT_EQ(a.curve, enable == 1 ? static_cast<void*>(&e->mArea.faceCurve) : nullptr);
        EXPECT_EQ(a.handle, &handle);
        EXPECT_EQ(a.faces, &faces);
        EXPECT_EQ(a.colour, &e->mArea.colour);
        EXPECT_EQ(a.output, &e->mArea.output);
        EXPECT_EQ(a.crop, e->mArea.pOutImgRect);
        EXPECT_EQ(a.callback, &android::turbohdr2::processCallback);
        EXPECT_TRUE(a.a4 == nullptr && a.user == nullptr && a.a15 == nullptr);
        EXPECT_EQ(std::vector<int>({a.scene, a.state, a.input, a.zoom, a.composition, a.orientation, a.ref}),
                  (std::vector<int>{3, 2, 5, 4, 6, 90, 1}));
        EXPECT_FLOAT_EQ(a.luma, 0.75f);
        EXPECT_FLOAT_EQ(a.a9, 0.0f);
    }
    // The engine's handle points to a local of this test at this stage, so the old one must be
    // back before the function returns.
    e->mTRHandle = kept;
    e->mArea = area;
    e->cameraState = keptState;
    e->inputMode = keptInput;
    e->exposureComposition = keptComposition;
}

// Each row runs reCalcCropInfo() on a new request and reads back the crop type and stage it stored
// there, along with the request to reset the upscale crop.
TEST(TurboRawEngineOutput, CropTypeAndStage) {
    using namespace android;
    struct Case {
        const char* what;
        int capMode, cropStatus;
        bool frontZoomCrop;
        std::vector<std::pair<std::string, std::string>> params;
        int32_t rect[4];
        // Crop type and crop stage as the request holds them afterwards, joined by a slash.
        const char* expected;
        int platform = 2;
        const char* reset = "";  // "reset_crop_by_upscale"
        bool iZoom = false;         // the last initialisation an iZoom one
        bool sizeOverride = false;  // on the first valid slot
    };
    // The first three rows walk the edge of the zoomed view: at zoom 2.0 a 4000x3000 snapshot
    // leaves 2000x1500. A rectangle ending exactly there keeps stage 1, and one more column or row
    // turns it into stage 16. The later rows each vary the crop status, the mode or a single
    // switch.
    const Case cases[] = {
        {"host type 1, rectangle inside the zoomed view", 0, 0, false, {{kCropTypeKey, "1"}, {"zoom_ratio", "2.0"}},
         {0, 0, 2000, 1500}, "1/1"},
        {"host type 1, one column past it", 0, 0, false, {{kCropTypeKey, "1"}, {"zoom_ratio", "2.0"}}, {0, 0, 2001, 1500},
         "1/16"},
        {"host type 1, one row past it", 0, 0, false, {{kCropTypeKey, "1"}, {"zoom_ratio", "2.0"}}, {0, 0, 2000, 1501},
         "1/16"},
        {"crop status 2 overrides the candidate", 0, 2, false, {{kCropTypeKey, "1"}}, {0, 0, 4000, 3000}, "2/1"},
        {"crop status 3 keeps the candidate", 0, 3, false, {{kCropTypeKey, "5"}}, {0, 0, 4000, 3000}, "5/256"},
        {"crop status 4", 0, 4, false, {{kCropTypeKey, "1"}}, {0, 0, 4000, 3000}, "4/16"},
        {"crop status 6: stage 1", 0, 6, false, {{kCropTypeKey, "5"}}, {0, 0, 4000, 3000}, "6/1"},
        {"crop status 1 keeps the candidate", 0, 1, false, {{kCropTypeKey, "5"}}, {0, 0, 4000, 3000}, "5/256"},
        {"front with the front-zoom switch: status 1 sent", 1, 1, true, {{kCropTypeKey, "5"}}, {0, 0, 4000, 3000}, "1/1"},
        {"rear selfie", 0, 0, false, {{"rearSelfMode", "1"}}, {0, 0, 4000, 3000}, "3/16"},
        {"moon scene", 0, 0, false, {{kCropTypeKey, "1"}, {"capture_feature_type", "48"}, {"capture_scene", "43"}},
         {0, 0, 4000, 3000}, "0/0"},
        {"edge crop by upscale", 0, 0, false, {{DIZCropUtils::kTurboRawEdgeCropKey, "true"}}, {0, 0, 4000, 3000}, "3/16"},
        {"rear bokeh 0x8030 on platform 2", 2, 0, false, {{"operation_mode", "32816"}}, {0, 0, 4000, 3000}, "2/1"},
        {"rear bokeh by upscale", 2, 0, false, {{"bokeh_crop_by_upscale", "true"}}, {0, 0, 4000, 3000}, "3/16"},
        {"rear bokeh 0x8030 after an iZoom init", 2, 0, false, {{"operation_mode", "32816"}}, {0, 0, 4000, 3000}, "0/0", 2,
         "", true},
        {"rear bokeh 0x8030 with a size override", 2, 0, false, {{"operation_mode", "32816"}}, {0, 0, 4000, 3000}, "0/0",
         2, "", false, true},
        {"rear bokeh, no crop asked", 2, 0, false, {}, {0, 0, 4000, 3000}, "0/0"},
        {"rear bokeh zoom crop", 2, 0, false, {{"portrait_support_zoom_crop", "true"}}, {0, 0, 4000, 3000}, "2/1"},
        {"rear bokeh needing a crop", 2, 0, false, {{"bokeh_need_crop", "true"}}, {0, 0, 4000, 3000}, "2/1"},
        {"rear bokeh 3.7x", 2, 0, false, {{"rear_bokeh_3_7x", "true"}}, {0, 0, 4000, 3000}, "2/1", 1},
        {"rear bokeh 1.5x", 2, 0, false, {{"rear_bokeh_1_5x", "true"}}, {0, 0, 4000, 3000}, "2/1", 1},
        {"rear bokeh 3x fallback off platform 2", 2, 0, false, {{"portrait_3x_fallback", "true"}}, {0, 0, 4000, 3000},
         "2/1", 1},
        {"rear bokeh 0x8030 off platform 2, feature 48", 2, 0, false,
         {{"operation_mode", "32816"}, {"capture_feature_type", "48"}}, {0, 0, 4000, 3000}, "2/1", 1},
        {"rear bokeh 0x8030 off platform 2, feature 50", 2, 0, false,
         {{"operation_mode", "32816"}, {"capture_feature_type", "50"}}, {0, 0, 4000, 3000}, "2/1", 1},
        {"rear bokeh 0x8030 off platform 2, feature 49", 2, 0, false,
         {{"operation_mode", "32816"}, {"capture_feature_type", "49"}}, {0, 0, 4000, 3000}, "0/0", 1},
        // By upscale, each crop reason asks the host to reset the upscale crop.
        {"zoom crop by upscale", 2, 0, false, {{"bokeh_crop_by_upscale", "true"}, {"portrait_support_zoom_crop", "true"}},
         {0, 0, 4000, 3000}, "2/1", 2, "1"},
        {"fusion by upscale", 2, 0, false, {{"bokeh_crop_by_upscale", "true"}, {"fb_fdc_fusion_process", "true"}},
         {0, 0, 4000, 3000}, "3/16", 2, "1"},
        {"needed crop by upscale", 2, 0, false, {{"bokeh_crop_by_upscale", "true"}, {"bokeh_need_crop", "true"}},
         {0, 0, 4000, 3000}, "2/1", 2, "1"},
        {"3x fallback by upscale", 2, 0, false, {{"bokeh_crop_by_upscale", "true"}, {"portrait_3x_fallback", "true"}},
         {0, 0, 4000, 3000}, "2/1", 2, "1"},
        {"zoom crop without upscale", 2, 0, false, {{"portrait_support_zoom_crop", "true"}}, {0, 0, 4000, 3000}, "2/1", 2,
         ""},
        {"no rear bokeh: no reset", 0, 0, false,
         {{"bokeh_crop_by_upscale", "true"}, {"portrait_support_zoom_crop", "true"}, {kCropTypeKey, "1"}},
         {0, 0, 4000, 3000}, "1/1", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlatform(c.platform);
        // The frames are a mere 16x8, as the rectangles here are measured against the snapshot
        // size set on the engine below and not against the buffers.
        trtest::Request r(4, 16, 8, {}, {});
        r.get()->capMode = static_cast<DIZCapMode>(c.capMode);
        // Slot 0 is the first valid one of this request, so the override set here is the one that
        // blocks the crop for operation mode 0x8030.
        r.get()->dizInputBuff[0].sizeOverride = c.sizeOverride ? 1 : 0;
        turbohdr2::state().lastIZoomMode = c.iZoom;
        for (const auto& [k, v] : c.params) r.params().setValue(k, v);
        TurboRaw* e = engine();
        e->snapshotWidth = 4000;
        e->snapshotHeight = 3000;
        e->cropStatus = c.cropStatus;
        e->frontZoomCropInUpscale = c.frontZoomCrop;
        int32_t rect[4] = {c.rect[0], c.rect[1], c.rect[2], c.rect[3]};
        e->reCalcCropInfo(r.get(), rect);
        EXPECT_EQ(r.params().getValue("crop_type") + "/" + r.params().getValue("crop_stage"), c.expected);
        // Compared for every row, so an empty expectation proves that no reset was asked where the
        // upscale switch or the rear bokeh mode is absent.
        EXPECT_EQ(r.params().getValue("reset_crop_by_upscale"), c.reset);
    }
    // Puts back the platform, zoom mode and crop switches, which the tests that follow share.
    setPlatform(2);
    turbohdr2::state().lastIZoomMode = false;
    engine()->cropStatus = 0;
    engine()->frontZoomCropInUpscale = false;
}

// Rear bokeh with the zoom crop: the output rectangle becomes margins inside the 2000 x 1200 crop,
// scaled from the 3200 x 2400 zoom rectangle at (400, 300) of a 4000 x 3000 output. The rectangle
// is the reference library's when it gave one, the whole output when empty.
TEST(TurboRawEngineOutput, BokehZoomCropMapsTheRectangleIntoTheCrop) {
    using namespace android;
    // One row gives the rectangle of the run and what cropAfterRun() must make of it: the log
    // lines, the request's crop rectangle and the upscale switch.
    struct Case {
        const char* what;
        int32_t rect[4];
        std::vector<std::string> lines;
        rect_info_t crop;
        const char* byUpscale;
        bool zoomCrop = true;
        const char* refCrop = nullptr;  // "ref_frame_crop_info"
        bool fusion = false;            // "fb_fdc_fusion_process"
        bool cropSize = true;           // "crop_width" and "crop_height" given (2000 x 1200)
    };
    // The zoom rectangle is stored as position and size but logged as edges: 400 + 3200 = 3600 and
    // 300 + 2400 = 2700.
    const std::string zoom = "zoomCropRect: [400 300 3600 2700]";
    // The ratios are crop size over zoom rectangle size, 2000 / 3200 = 0.625 and 1200 / 2400 =
    // 0.5. In the first row the distances to the four edges are 400, 300, 200 and 100, which scale
    // to 250, 150, 125 and 50. The right and bottom margins are then taken from the crop size:
    // 2000 - 125 = 1875 and 1200 - 50 = 1150.
    const Case cases[] = {
        // Margins 0.625 x 400, 0.5 x 300, 0.625 x 200, 0.5 x 100.
        {"inside the zoom rectangle", {800, 600, 3400, 2600},
         {zoom, "margin: [250 150 125 50], widthRatio:0.625000, heightRatio:0.500000",
          "update pOutImgRect: [250 150 1875 1150]"},
         {250, 150, 1875, 1150}, "1"},
        {"the zoom rectangle itself", {400, 300, 3600, 2700},
         {zoom, "margin: [0 0 0 0], widthRatio:0.625000, heightRatio:0.500000", "update pOutImgRect: [0 0 2000 1200]",
          "turbo bokeh no need to crop"},
         {0, 0, 2000, 1200}, "0"},
        // The switch defaults to off: the rectangle goes to the host as it is.
        {"zoom crop not asked", {800, 600, 3400, 2600}, {}, {800, 600, 3400, 2600}, "", false},
        // The reference library's rectangle replaces the run's; an empty one is the whole output.
        {"the reference library's rectangle", {800, 600, 3400, 2600},
         {"Overwrite cropRect by RefLib output: [100 200 3000 2500]"}, {100, 200, 3000, 2500}, "", false,
         "[100, 200, 3000, 2500]"},
        {"the reference library's rectangle, a fifth value left", {800, 600, 3400, 2600},
         {"Overwrite cropRect by RefLib output: [100 200 3000 2500]"}, {100, 200, 3000, 2500}, "", false,
         "[100, 200, 3000, 2500, 3100]"},
        {"no rectangle", {0, 0, 0, 0}, {}, {0, 0, 4000, 3000}, "", false},
        {"only its bottom set", {0, 0, 0, 2600}, {}, {0, 0, 0, 2600}, "", false},
        // The fusion process takes the rectangle as the request's crop, and the upscale stays asked.
        {"fusion process", {400, 300, 3600, 2700},
         {zoom, "margin: [0 0 0 0], widthRatio:0.625000, heightRatio:0.500000", "update pOutImgRect: [0 0 2000 1200]"},
         {0, 0, 2000, 1200}, "1", true, nullptr, true},
        {"fusion process inside the zoom rectangle", {800, 600, 3400, 2600},
         {zoom, "margin: [250 150 125 50], widthRatio:0.625000, heightRatio:0.500000",
          "update pOutImgRect: [250 150 1875 1150]"},
         {250, 150, 1875, 1150}, "1", true, nullptr, true},
        // Without a crop size the crop is empty: no ratio, no margin.
        {"no crop size", {800, 600, 3400, 2600},
         {zoom, "margin: [0 0 0 0], widthRatio:0.000000, heightRatio:0.000000", "update pOutImgRect: [0 0 0 0]",
          "turbo bokeh no need to crop"},
         {0, 0, 0, 0}, "0", true, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trtest::Request r(4, 16, 8, {}, {});
        r.get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
        if (c.zoomCrop) r.params().setValue("portrait_support_zoom_crop", "true");
        if (c.refCrop != nullptr) r.params().setValue("ref_frame_crop_info", c.refCrop);
        if (c.fusion) r.params().setValue("fb_fdc_fusion_process", "true");
        if (c.cropSize) {
            r.params().setValue("crop_width", "2000");
            r.params().setValue("crop_height", "1200");
        }
        TurboRaw* e = engine();
        // Neither a run nor fillOutputBufferInfo() takes place in this test, so the output size
        // and the zoom rectangle that the mapping reads are written to the area directly.
        e->mArea.output.images[0].width = 4000;
        e->mArea.output.images[0].height = 3000;
        e->mArea.zoomCropRect = APSRECT{400, 300, 3200, 2400};
        std::memcpy(e->mArea.pOutImgRect, c.rect, sizeof(c.rect));
        std::vector<std::string> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            e->cropAfterRun(r.get());
            // Keeps the lines the row expects, plus any line that starts with one of the two
            // prefixes. A "no need to crop" or "Overwrite" line that the row does not name
            // therefore fails the comparison, while unrelated log lines are passed over.
            for (const std::string& m : bodiesAt(log.take(), "INFO"))
                if (std::find(c.lines.begin(), c.lines.end(), m) != c.lines.end() || m.rfind("turbo bokeh", 0) == 0 ||
                    m.rfind("Overwrite", 0) == 0)
                    lines.push_back(m);
        }
        EXPECT_EQ(lines, c.lines);
        const rect_info_t& got = r.get()->cropRect;
        EXPECT_EQ(std::vector<int64_t>({got.left, got.top, got.right, got.bottom}),
                  std::vector<int64_t>({c.crop.left, c.crop.top, c.crop.right, c.crop.bottom}));
        // The switch becomes "0" when the margins leave nothing to crop, and stays "1" for the
        // same full rectangle under the fusion process. It is left unset when the zoom crop was
        // not asked for.
        EXPECT_EQ(r.params().getValue("bokeh_crop_by_upscale"), c.byUpscale);
        EXPECT_EQ(r.params().getValue("fb_fdc_adjust_crop"), c.fusion ? "1" : "");
    }
    // Clears the sizes and rectangles written by hand, which would otherwise remain in the shared
    // engine.
    TurboRaw* e = engine();
    e->mArea.output.images[0].width = e->mArea.output.images[0].height = 0;
    e->mArea.zoomCropRect = APSRECT{};
    std::memset(e->mArea.pOutImgRect, 0, sizeof(e->mArea.pOutImgRect));
}

// The record is built byte by byte: an 8-byte header with the entry count in byte 4, then entries
// of 136 bytes. The count comes from the data and may exceed what the bytes hold, so the reader
// has to stop at the smaller of the two: 5 named, 2 read.
TEST(TurboRawEngineOutput, OpticalZoomRecordIsReadWithinItsBytes) {
    std::vector<uint8_t> rec(8 + 136 * 2, 0);
    rec[4] = 5;  // names five entries, holds two
    auto put = [&](size_t at, int32_t v) { std::memcpy(rec.data() + at, &v, 4); };
    // Within an entry, the words at 4 and 12 decide whether it applies, and the four words from 32
    // on are left, top, width and height. Entry 0 has 7 in both deciding words and applies; entry
    // 1 has 1 and 2 and does not.
    put(8 + 4, 7);
    put(8 + 12, 7);
    put(8 + 32, 100);
    put(8 + 36, 50);
    put(8 + 40, 2000);
    put(8 + 44, 1500);
    put(8 + 136 + 4, 1);
    put(8 + 136 + 12, 2);
    // The scale multiplies all four numbers of the region: 100, 50, 2000 and 1500 become 150, 75,
    // 3000 and 2250 at 1.5.
    const android::turbohdr::ZoomRegions z = android::turbohdr::opticalZoomEntries(rec.data(), rec.size(), 1.5f);
    EXPECT_EQ(z.named, 5u);
    EXPECT_EQ(z.entries, 2u);
    EXPECT_TRUE(z.applies[0]);
    EXPECT_FALSE(z.applies[1]);
    EXPECT_EQ(std::vector<int32_t>(z.region[0], z.region[0] + 4), (std::vector<int32_t>{150, 75, 3000, 2250}));
    // Entry 1 does not apply, so the last region set before it is carried along and still reads as
    // that of entry 0.
    EXPECT_EQ(std::vector<int32_t>(z.last[1], z.last[1] + 4), (std::vector<int32_t>{150, 75, 3000, 2250}));
    // Seven bytes do not even complete the header, so there is no entry to read although the count
    // byte lies within them.
    EXPECT_EQ(android::turbohdr::opticalZoomEntries(rec.data(), 7, 1.0f).entries, 0u);
    // A record that ends before its count byte names no entry.
    for (size_t bytes : {0, 4}) EXPECT_EQ(android::turbohdr::opticalZoomEntries(rec.data(), bytes, 1.0f).named, 0u);
    // A full record (255 entries, the count byte's most) is read to its last entry and nothing is
    // written past the result.
    struct Guarded {
        // The marker sits directly behind the result, so a write past the end of its arrays would
        // change the -1.
        android::turbohdr::ZoomRegions z;
        int32_t after = -1;
    };
    std::vector<uint8_t> full(8 + 136 * 255, 0);
    full[4] = 255;
    // The last of 255 entries starts at 8 + 136 * 254 = 34552, and the record ends with it at
    // 34688. Its deciding words are both 0, thus equal, and it applies just like the entry with
    // two 7s above.
    const size_t lastEntry = 8 + 136 * 254;
    const int32_t region[4] = {10, 20, 300, 200};
    std::memcpy(full.data() + lastEntry + 32, region, sizeof(region));
    auto g = std::make_unique<Guarded>();
    // Builds the result in place, right in front of the marker. A plain assignment would fill a
    // temporary somewhere else first and copy just the object over, so the marker would prove
    // nothing.
    new (&g->z) android::turbohdr::ZoomRegions(android::turbohdr::opticalZoomEntries(full.data(), full.size(), 2.0f));
    EXPECT_EQ(g->z.entries, 255u);
    EXPECT_EQ(std::vector<int32_t>(g->z.last[254], g->z.last[254] + 4), (std::vector<int32_t>{20, 40, 600, 400}));
    EXPECT_EQ(g->after, -1);
}

// Covers two small conversions of the preparation: nine rationals into a colour matrix, and the
// list of per-frame flash flags into the fixed record for the SDK.
TEST(TurboRawEnginePrepare, ColourTransformAndFlashList) {
    using namespace android;
    int32_t r[18];
    // Each rational is a numerator followed by its denominator, so 9 of them take 18 integers. The
    // count passed to colourTransform() is that of the rationals.
    for (int i = 0; i < 9; ++i) {
        r[2 * i] = i + 1;
        r[2 * i + 1] = 1;
    }
    float m[9] = {};
    ASSERT_TRUE(turbohdr2::colourTransform(r, 9, false, m));
    EXPECT_EQ(std::vector<float>(m, m + 9), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // With the transposing flag the same input comes out by columns: 1, 4, 7 and so on instead of
    // 1, 2, 3.
    ASSERT_TRUE(turbohdr2::colourTransform(r, 9, true, m));
    EXPECT_EQ(std::vector<float>(m, m + 9), (std::vector<float>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    // One rational short of a full matrix must be refused.
    EXPECT_FALSE(turbohdr2::colourTransform(r, 8, false, m));
    // Index 9 is the denominator of the fifth rational, in the middle of the list, so the check
    // for zero has to look at more than the first one.
    r[9] = 0;  // a zero denominator: no matrix, the caller keeps the tuning one
    EXPECT_FALSE(turbohdr2::colourTransform(r, 9, false, m));
    EXPECT_EQ(m[0], 1.0f);
    std::vector<int32_t> flags(24, 1);
    TRFlashTrigger t;
    turbohdr2::flashTrigger(flags.data(), flags.size(), 24, t);
    EXPECT_EQ(t.count, 24);
    EXPECT_EQ(t.flags[19], 1);
    // Three flags are given for six frames. The count follows the frames, and the entries past the
    // given flags must be cleared: flags[3] was 1 after the previous call on the same record.
    turbohdr2::flashTrigger(flags.data(), 3, 6, t);
    EXPECT_EQ(t.count, 6);
    EXPECT_EQ(t.flags[2], 1);
    EXPECT_EQ(t.flags[3], 0);
}

TEST(TurboRawEngineOutput, LinearMaskCroppedAtTheExit) {
    using namespace android;
    using Params = std::vector<std::pair<std::string, std::string>>;
    // One row gives the zoom and crop settings of a request and the mask that turboProcessExit()
    // must leave in its local-HDR record, together with the rectangle stored beside it.
    struct Case {
        const char* what;
        int capMode;
        Params params;
        rect_info_t cropRect;       // the request's crop rectangle
        bool cropped;               // the request's mask is "croplMask"
        APSRECT from;               // the region of the full mask it holds
        uint32_t width, height;     // its size
        std::vector<int32_t> maskcrop;
        bool cropFails = false;     // "croplMask crop failed, the full mask kept" logged
        bool noOutput = false;      // the output cannot be allocated; the record holds a mask of its own
    };
    const std::string op = std::to_string(0x8030), zoomKey = DIZCropUtils::kRearRealZoomKey,
                      sizeKey = DIZCropUtils::kImageCropSizeKey;
    // Feature type 50 keeps the exit's maskcrop in the local-HDR record.
    const Params zoomed = {{"operation_mode", op}, {"capture_feature_type", "50"}};
    // Takes the first list by value, so the shared settings stay as they are and each row gets its
    // own extended copy.
    auto with = [](Params p, const Params& more) {
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    // The rear mask is 32x24. Zoom 2 leaves 16x12, centred at (32 - 16) / 2 = 8 and (24 - 12) / 2
    // = 6. At zoom 3 the width 32 / 3 = 10.7 is raised to 12 and the height is 8, which centres at
    // (10, 8). At 0.5 the region would be larger than the mask and is held to all of it.
    const Case cases[] = {
        {"0x8030, zoom 2: the centred half", 0, with(zoomed, {{zoomKey, "2"}, {sizeKey, "[16, 12]"}}), {}, true,
         {8, 6, 16, 12}, 16, 12, {0, 0, 32, 24}},
        {"zoom 2 onto the whole crop size: scaled up", 0, with(zoomed, {{zoomKey, "2"}}), {}, true, {8, 6, 16, 12}, 32, 24,
         {0, 0, 64, 48}},
        {"zoom 3: sizes raised to multiples of 4", 0, with(zoomed, {{zoomKey, "3"}, {sizeKey, "[12, 8]"}}), {}, true,
         {10, 8, 12, 8}, 12, 8, {0, 0, 24, 16}},
        {"zoom 0.5: held inside the mask", 0, with(zoomed, {{zoomKey, "0.5"}}), {}, true, {0, 0, 32, 24}, 32, 24,
         {0, 0, 64, 48}},
        {"bokeh crop of a full-size front mask: the crop rectangle mapped, twice", 1,
         {{"bokeh_need_crop", "true"}, {zoomKey, "2"}, {sizeKey, "[32, 24]"}}, {16, 12, 48, 36}, true, {16, 12, 32, 24}, 32,
         24, {32, 24, 96, 72}},
        {"portrait 3x fallback: the host's crop region", 0,
         {{"portrait_3x_fallback", "true"}, {zoomKey, "2"}, {sizeKey, "[16, 12]"},
          {DIZCropUtils::kCropRegionKey, "[4, 2, 16, 12]"}},
         {8, 4, 40, 28}, true, {4, 2, 16, 12}, 16, 12, {8, 4, 40, 28}},
        {"a region leaving the mask: the full mask kept", 0,
         {{"portrait_3x_fallback", "true"}, {sizeKey, "[16, 12]"}, {DIZCropUtils::kCropRegionKey, "[24, 0, 16, 12]"}},
         {8, 4, 40, 28}, false, {0, 0, 32, 24}, 32, 24, {1, 2, 3, 4}, true},
        {"no output size to map onto: the edges at 0", 1, {{"bokeh_need_crop", "true"}, {zoomKey, "2"}, {sizeKey, "[32, 24]"}},
         {16, 12, 48, 36}, true, {16, 12, 32, 24}, 32, 24, {0, 0, 0, 0}, false, true},
        // The hand-back then copies the request's crop rectangle.
        {"no zoom condition: the full mask kept", 0, {{zoomKey, "2"}, {"capture_feature_type", "50"}}, {8, 4, 40, 28},
         false, {0, 0, 32, 24}, 32, 24, {8, 4, 40, 28}},
    };
    setPlatform(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        {
            trtest::Request r(4, 64, 48, {}, {});
            AlgoProcessData* d = r.get();
            d->capMode = static_cast<DIZCapMode>(c.capMode);
            d->cropRect = c.cropRect;
            // Frame 1 instead of the default 0, so the journal entry below proves that the host
            // was asked about the base frame.
            d->baseFrameIndex = 1;
            for (const auto& [k, v] : c.params) r.params().setValue(k, v);
            // The journal collects calls across cases, so it starts empty for each row.
            DIZCropUtils::clearCropJournal();
            d->pLocalHDRMeta = new LocalHDRData();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(d->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
            LocalHDRData& hdr = *d->pLocalHDRMeta;
            // Four recognisable numbers that no exit computes here. The row with the failed crop
            // expects them unchanged, which shows that the rectangle is not touched when the full
            // mask is kept.
            hdr.maskcrop = {1, 2, 3, 4};
            TurboRaw* e = exitEngine(true, false, false);
            TRBufferInfo b;
            ASSERT_EQ(e->checkInputFrameInfo(d, b), 0);
            if (c.noOutput) {
                ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 32, &hdr.hwBuffer72, 0x20003, "held", __FILE__, __LINE__), 0);
                // Makes just the output allocation fail, so fillOutputBufferInfo() returns -1 and
                // the run has no output size. The fault is cleared right after, as the exit still
                // has to allocate its cropped mask.
                DIZMemTrace::failAllocationsNamed("TROut");
                ASSERT_EQ(e->fillOutputBufferInfo(d, b), -1);
                DIZMemTrace::clearFaults();
                // Held locked by its maker, as the exit expects of the request's mask.
                DizBufferPlanes held;
                ASSERT_EQ(camDizBufferLockPlanes(hdr.hwBuffer72, &held, 3, -1), 0);
                fillCoordinates(held);
            } else {
                ASSERT_EQ(e->fillOutputBufferInfo(d, b), 0);
                // The SDK's mask: each sample its coordinates.
                ASSERT_EQ(b.linearMaskBufferPlanes.format, 32u);
                // Written through the planes of the lock the run still holds; the exit then crops
                // from these samples.
                fillCoordinates(b.linearMaskBufferPlanes);
            }
            // Kept for the pointer comparison below, since the exit replaces the buffer in the
            // record when it crops.
            void* full = hdr.hwBuffer72;
            // The last argument is the result of the run. drop() is not used in this test, because
            // giving back the run's buffers and locks is part of what the exit does, and the
            // buffer count at the end of the pass checks it.
            e->turboProcessExit(d, b, c.noOutput ? -1 : 0);
            // The 3x fallback asks the host for the base frame's unscaled region.
            bool fallback = false;
            for (const auto& kv : c.params) fallback |= kv.first == "portrait_3x_fallback";
            EXPECT_EQ(DIZCropUtils::cropRegionJournal(),
                      fallback ? std::vector<std::string>{"getCropRegion(frame=1, scaled=0)"} : std::vector<std::string>{});
            // Checked for the failed run too: there the rectangle is still computed, with all
            // edges at 0, although the mask itself is released.
            EXPECT_EQ(std::vector<int32_t>({hdr.maskcrop.left, hdr.maskcrop.top, hdr.maskcrop.right, hdr.maskcrop.bottom}),
                      c.maskcrop);
            if (c.noOutput) {
                // The failed run releases the mask.
                EXPECT_EQ(hdr.hwBuffer72, nullptr);
            } else {
                ASSERT_NE(hdr.hwBuffer72, nullptr);
                // A new buffer has to be in place exactly when the row expects a crop; in the
                // other rows the full mask stays where it was.
                EXPECT_EQ(hdr.hwBuffer72 != full, c.cropped);
                DizBufferPlanes p;
                ASSERT_EQ(camDizBufferLockPlanes(hdr.hwBuffer72, &p, 3, -1), 0);
                // The cropped mask has another format than the full one, yet both hold 16-bit
                // samples, so the same sample check serves for both.
                EXPECT_EQ(p.format, c.cropped ? 0x20363159u : 32u);
                EXPECT_EQ(p.width, c.width);
                EXPECT_EQ(p.height, c.height);
                // The size checks above do not stop the test, so the samples are compared only
                // when the sizes fit and the mapping makes sense.
                if (p.width == c.width && p.height == c.height)
                    EXPECT_EQ(samplesNotFrom(p, c.from), 0) << "mask samples not from the region";
                camDizBufferUnlock(hdr.hwBuffer72);
            }
            size_t failed = 0;
            // One row expects this line: its region starts at 24 and is 16 wide, so it ends at 40,
            // beyond the mask's 32 columns.
            for (const LogLine& l : log.take()) failed += l.text.find("croplMask crop failed, the full mask kept") != std::string::npos;
            EXPECT_EQ(failed, c.cropFails ? 1u : 0u);
        }
        // Stands outside the inner block on purpose, as the request and the mask it owns must be
        // gone before the buffers are counted.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 0u);
    }
}

// The rear spotlight image at the exit: a centred rectangle of the zoom (frame ratio first, then
// sizes up to multiples of 4), the host's region under the 3x fallback, and the full image kept
// when the first frame's size is overridden, the zoom condition fails or the crop fails.
TEST(TurboRawEngineOutput, SpotlightCroppedAtTheExit) {
    using namespace android;
    using Params = std::vector<std::pair<std::string, std::string>>;
    // One row gives the settings of a request and the region of the 64x48 spotlight image it must
    // hold after the exit. The capture mode defaults to 2, the rear bokeh, as one row alone needs
    // another.
    struct Case {
        const char* what;
        Params params;
        bool iZoom;       // the last initialisation's iZoom mode
        bool override;    // size override on the first valid frame
        APSRECT from;     // the region the request's spotlight holds; 64x48 for the full image
        const char* regionCall;
        int capMode = 2;
    };
    const std::string op = std::to_string(0x8030), zoomKey = DIZCropUtils::kRearRealZoomKey,
                      fallback = "portrait_3x_fallback", regionKey = DIZCropUtils::kCropRegionKey;
    // The region of a row whose image must be kept. Its width of 64 is also what the pointer check
    // below goes by, as every cropped region here is narrower.
    const APSRECT full{0, 0, 64, 48};
    // Zoom 3 gives 64 / 3 = 21.3, raised to 24, and 48 / 3 = 16, centred at (20, 16). With the 1:1
    // ratio the image is first cut to 48x48, then halved to 24x24 and centred at (20, 12). The
    // region that starts at 56 and is 16 wide would end at 72, outside the image, so the full one
    // is kept.
    const Case cases[] = {
        {"0x8030, zoom 2: the centred half", {{"operation_mode", op}, {zoomKey, "2"}}, false, false, {16, 12, 32, 24}, nullptr},
        {"zoom 3: sizes raised to multiples of 4", {{"operation_mode", op}, {zoomKey, "3"}}, false, false, {20, 16, 24, 16},
         nullptr},
        {"frame ratio 1:1 before the rounding", {{"operation_mode", op}, {zoomKey, "2"}, {DIZCropUtils::kFrameRatioKey, "[1, 1]"}},
         false, false, {20, 12, 24, 24}, nullptr},
        {"size override on the first frame: kept", {{"operation_mode", op}, {zoomKey, "2"}}, false, true, full, nullptr},
        {"iZoom init, 0x8030 alone: kept", {{"operation_mode", op}, {zoomKey, "2"}}, true, false, full, nullptr},
        {"no zoom condition: kept", {{zoomKey, "2"}}, false, false, full, nullptr},
        {"rear bokeh 1.5x", {{"rear_bokeh_1_5x", "true"}, {zoomKey, "2"}}, false, false, {16, 12, 32, 24}, nullptr},
        {"rear bokeh 3.7x", {{"rear_bokeh_3_7x", "true"}, {zoomKey, "2"}}, false, false, {16, 12, 32, 24}, nullptr},
        {"iZoom init, zoom crop of the rear bokeh", {{"portrait_support_zoom_crop", "true"}, {zoomKey, "2"}}, true, false,
         {16, 12, 32, 24}, nullptr},
        {"iZoom init, zoom crop switch outside rear bokeh: kept",
         {{"portrait_support_zoom_crop", "true"}, {"operation_mode", op}, {zoomKey, "2"}}, true, false, full, nullptr, 0},
        {"iZoom init, bokeh crop needed", {{"bokeh_need_crop", "true"}, {zoomKey, "2"}}, true, false, {16, 12, 32, 24},
         nullptr},
        {"iZoom init, 3x fallback: the host's region of the base frame", {{fallback, "true"}, {zoomKey, "2"}, {regionKey, "[4, 2, 16, 12]"}},
         true, false, {4, 2, 16, 12}, "getCropRegion(frame=1, scaled=1)"},
        {"3x fallback: the input region over it",
         {{fallback, "true"}, {regionKey, "[4, 2, 16, 12]"}, {DIZCropUtils::kInputCropRegionKey, "[8, 4, 24, 20]"}}, false,
         false, {8, 4, 24, 20}, "getCropRegion(frame=1, scaled=1)"},
        {"3x fallback, a region leaving the image: kept", {{fallback, "true"}, {regionKey, "[56, 0, 16, 12]"}}, false, false,
         full, "getCropRegion(frame=1, scaled=1)"},
    };
    setPlatform(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            trtest::Request r(4, 64, 48, {}, {});
            AlgoProcessData* d = r.get();
            d->capMode = static_cast<DIZCapMode>(c.capMode);
            d->baseFrameIndex = 1;
            for (const auto& [k, v] : c.params) r.params().setValue(k, v);
            DIZCropUtils::clearCropJournal();
            TurboRaw* e = exitEngine(false, true, c.iZoom);
            TRBufferInfo b;
            ASSERT_EQ(e->checkInputFrameInfo(d, b), 0);
            ASSERT_EQ(e->fillOutputBufferInfo(d, b), 0);
            ASSERT_NE(d->spotlightImgo, nullptr);
            // The rear spotlight shares the plane record named for the single spotlight, so the
            // coordinates written here are in the request's own image.
            fillCoordinates(b.singleSpotlightImgPlanes);
            // Set after the inputs were checked and the output was made, so it bears on the exit's
            // decision alone and not on the sizes chosen before.
            d->dizInputBuff[0].sizeOverride = c.override ? 1 : 0;
            void* given = d->spotlightImgo;
            e->turboProcessExit(d, b, 0);
            // The spotlight asks the host for the scaled region, where the mask asks for the
            // unscaled one. Without the 3x fallback there must be no call at all.
            EXPECT_EQ(DIZCropUtils::cropRegionJournal(),
                      c.regionCall != nullptr ? std::vector<std::string>{c.regionCall} : std::vector<std::string>{});
            ASSERT_NE(d->spotlightImgo, nullptr);
            EXPECT_EQ(d->spotlightImgo != given, c.from.width != 64);
            DizBufferPlanes p;
            ASSERT_EQ(camDizBufferLockPlanes(d->spotlightImgo, &p, 3, -1), 0);
            EXPECT_EQ(std::vector<uint32_t>({p.width, p.height}), std::vector<uint32_t>({c.from.width, c.from.height}));
            if (p.width == c.from.width && p.height == c.from.height)
                EXPECT_EQ(samplesNotFrom(p, c.from), 0) << "spotlight samples not from the region";
            camDizBufferUnlock(d->spotlightImgo);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 0u);
    }
    // The last rows ran with the zoom mode and the spotlight switch set, and both would carry over
    // into later tests.
    turbohdr2::state().lastIZoomMode = false;
    engine()->spotlightEnable = false;
}

// The correct-image fallback: -1 without the entry or an engine; otherwise the SDK's answer, with
// the backup alone as its input and its frame's metadata record; a resolution-enhance capture goes back to the snapshot size,
// with a new output and a new half-size mask.
TEST(TurboRawEngineOutput, CorrectionOfTheBackup) {
    using namespace android;
    static TRImgInputInfo seenIn, seenOut;
    static void* seenHandle = nullptr;
    static TRMetaInfo seenMeta;
    // Copies the records instead of keeping the pointers, as nothing promises that they live
    // longer than the call. The returned 7 must come back from doCorrectImage().
    TRCorrectImageFn sdk = [](void* handle, void* meta, void*, void* in, void* out) {
        seenHandle = handle;
        seenMeta = *static_cast<TRMetaInfo*>(meta);
        seenIn = *static_cast<TRImgInputInfo*>(in);
        seenOut = *static_cast<TRImgInputInfo*>(out);
        return 7;
    };
    setPlatform(2);
    // Shading on: the backup frame's map, 17 grid points.
    std::vector<float> shading(17 * 4);
    for (size_t k = 0; k < shading.size(); ++k) shading[k] = 0.5f + static_cast<float>(k);
    for (bool enhance : {false, true}) {
        SCOPED_TRACE(enhance ? "resolution enhance" : "normal");
        {
            // Frame 0 gets no metadata and frame 1, the backup frame, gets all of it, so values
            // taken from the wrong frame would not match. Sensitivity 800 must arrive as a gain of
            // 8 and 33000000 ns as 33 ms.
            trtest::Request r(4, 64, 48, {}, {},
                              {{},
                               {trtest::standard(ANDROID_STATISTICS_LENS_SHADING_MAP, TYPE_FLOAT, shading),
                                trtest::standard(ANDROID_SENSOR_SENSITIVITY, TYPE_INT32, std::vector<int32_t>{800}),
                                trtest::standard(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64,
                                                 std::vector<int64_t>{33000000})}});
            AlgoProcessData* d = r.get();
            d->baseFrameIndex = 1;
            d->pLocalHDRMeta = new LocalHDRData();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(d->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
            TurboRaw* e = exitEngine(true, false, false);
            TRBufferInfo b;
            ASSERT_EQ(e->checkInputFrameInfo(d, b), 0);
            ASSERT_EQ(e->fillOutputBufferInfo(d, b), 0);
            ASSERT_NE(b.backupBuffer, nullptr);
            // Switched on after the output was made, so the run's buffers have the normal 64x48
            // size and doCorrectImage() has to replace them itself.
            if (enhance) r.params().setValue("turboraw_resolution_enhance", "true");
            // The snapshot differs from the frames here, so the enhance sizes show.
            e->snapshotWidth = 40;
            e->snapshotHeight = 30;
            e->snapshotStride = 96;
            e->cameraState = 1;
            const TRCorrectImageFn kept = e->mTRBokehOps.CorrectImage;
            void* const keptHandle = e->mTRHandle;
            int handle = 0;
            // The entry and the handle are taken away one at a time, so that each is shown to be
            // enough on its own for the answer -1.
            e->mTRBokehOps.CorrectImage = nullptr;
            e->mTRHandle = &handle;
            EXPECT_EQ(e->doCorrectImage(d, b), -1);
            e->mTRBokehOps.CorrectImage = sdk;
            e->mTRHandle = nullptr;
            EXPECT_EQ(e->doCorrectImage(d, b), -1);
            e->mTRHandle = &handle;
            e->pureRawEnableLsc = true;  // no fix-number list: the base frame's map
            LogMasksOn masks;
            LogCapture log;
            EXPECT_EQ(e->doCorrectImage(d, b), 7);
            e->mTRBokehOps.CorrectImage = kept;
            e->mTRHandle = keptHandle;
            e->pureRawEnableLsc = false;
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "doCorrectImage nRet = 7"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "bEnableLSC:1, shadingTableFixNum: 1"), 1u);
            // The record of the backup frame: its EV0 values, its frame values and its shading tables.
            EXPECT_EQ(std::vector<int32_t>(seenMeta.i32BrightLevel, seenMeta.i32BrightLevel + 4),
                      std::vector<int32_t>(4, 4095));
            EXPECT_EQ(seenMeta.i32ExpIndex, 100);
            EXPECT_FLOAT_EQ(seenMeta.fDarkBoostGain, 1.0f);
            EXPECT_FLOAT_EQ(seenMeta.fSensorGain, 8.0f);
            EXPECT_FLOAT_EQ(seenMeta.fShutter, 33.0f);
            EXPECT_FLOAT_EQ(seenMeta.fISPGain, 1.0f);
            EXPECT_FLOAT_EQ(seenMeta.fAdrcGain, 1.0f);
            EXPECT_EQ(seenMeta.bEnableLSC, 1);
            EXPECT_EQ(std::vector<int32_t>(seenMeta.i32LSChannelLength, seenMeta.i32LSChannelLength + 4),
                      std::vector<int32_t>(4, 17));
            // First, middle and last grid point. The metadata holds the four channels side by side
            // while the SDK's table has one row per channel: channel 2 at point 8 comes from index
            // 4 * 8 + 2 = 34, which holds 34.5.
            for (int k : {0, 8, 16})
                for (int c = 0; c < 4; ++c) EXPECT_EQ(seenMeta.fLSCTable[c][k], shading[4 * k + c]) << k << " " << c;
            EXPECT_EQ(seenHandle, &handle);
            // The input is described with the snapshot's size and stride in both passes, and as a
            // single image, because the backup is all that the correction gets.
            EXPECT_EQ(std::vector<int32_t>({seenIn.cameraState, seenIn.index, seenIn.imgNum, seenIn.images[0].format,
                                            seenIn.images[0].width, seenIn.images[0].height, seenIn.images[0].pitch[0]}),
                      std::vector<int32_t>({1, 0, 1, e->src_format, 40, 30, 96}));
            EXPECT_EQ(seenIn.ev, static_cast<float>(seenMeta.i32EV[1]));  // the backup frame's EV, 0 with one exposure
            EXPECT_EQ(seenIn.ev, 0.0f);
            EXPECT_EQ(seenIn.images[0].planes[0], b.backupBufferPlanes.planes[0].data);
            EXPECT_EQ(seenIn.fd[0], camDizBufferGetFd(b.backupBuffer));
            const std::string enhanced = r.params().getValue("turboraw_resolution_enhance");
            // The switch is turned to "0" once the capture is back at the snapshot size, so later
            // steps do not treat it as an enhanced one. In the normal pass it must not be created.
            EXPECT_EQ(enhanced, enhance ? "0" : "");
            for (const char* key : {"crop_width", "output_width", "crop_height", "output_height"})
                EXPECT_EQ(r.params().getValue(key), enhance ? (std::string(key).find("width") != std::string::npos ? "40" : "30") : "")
                    << key;
            // Output and mask: the run's (64x48 and 32x24), or the snapshot's and half of it.
            EXPECT_EQ(std::vector<int32_t>({seenOut.images[0].format, seenOut.images[0].width, seenOut.images[0].height,
                                            seenOut.images[1].format, seenOut.images[1].width, seenOut.images[1].height}),
                      enhance ? std::vector<int32_t>({kTRFormatP010, 40, 30, kTRFormatMask, 20, 15})
                              : std::vector<int32_t>({kTRFormatP010, 64, 48, kTRFormatMask, 32, 24}));
            DizBufferDesc mask;
            // The mask in the request's record has to be the new one too, and not just the
            // descriptor given to the SDK.
            camDizBufferDesc(d->pLocalHDRMeta->hwBuffer72, &mask);
            EXPECT_EQ(std::vector<uint32_t>({mask.format, mask.width, mask.height}),
                      std::vector<uint32_t>({32u, enhance ? 20u : 32u, enhance ? 15u : 24u}));
            // No exit follows the correction in this test, so the input locks and the run's
            // buffers are given back by hand.
            for (int i = 0; i < 4; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
            drop(d, b);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, 0u);
    }
}

// A resolution-enhance run takes the sensor's output size and the preferred size, and the optical
// zoom entries of frame 0 scaled to the output; each entry logs the last region set (none yet: 0).
TEST(TurboRawEngineOutput, ResolutionEnhanceSizesAndZoomRegions) {
    using namespace android;
    setPlatform(2);
    std::vector<uint8_t> zoom(8 + 136 * 2, 0);
    // Both entries are present in full, so unlike the truncated record tested earlier this one
    // must log no error about its count.
    zoom[4] = 2;
    auto put = [&](size_t at, int32_t v) { std::memcpy(zoom.data() + at, &v, 4); };
    put(8 + 4, 1);  // entry 0 does not apply
    put(8 + 12, 2);
    put(8 + 32, 3);
    put(8 + 136 + 4, 7);  // entry 1 applies: left 10, top 6, 40 x 30 at the snapshot's scale
    put(8 + 136 + 12, 7);
    put(8 + 136 + 32, 10);
    put(8 + 136 + 36, 6);
    put(8 + 136 + 40, 40);
    put(8 + 136 + 44, 30);
    trtest::Request r(4, 64, 48, {trtest::bytes("com.tavro.diz.optical.zoom.param", zoom)}, {});
    AlgoProcessData* d = r.get();
    // The enhanced output needs this switch and the next one together; the second is turned off
    // and removed further down to show that one is not enough.
    r.params().setValue("turboraw_resolution_enhance", "true");
    r.params().setValue("full_bining_qbc_open", "true");
    r.params().setValue("pref_output_width", "100");
    r.params().setValue("pref_output_height", "75");
    TurboRaw* e = engine();
    // Stored under the name of the engine's sensor, from where the run reads its output size. The
    // value outlives the request, so it is removed at the end.
    trtest::sensorJson(e->sensorName, {{"TR_2DOL_QBC_4_3_OUTPUT_SIZE", "[128, 96]"}});
    e->snapshotWidth = 64;
    e->snapshotHeight = 48;
    e->localHdrEnable = false;
    e->spotlightEnable = false;
    e->singlePortraitSpotlightEnable = false;
    e->mArea = TRProcessArea{};
    TRBufferInfo b;
    ASSERT_EQ(e->checkInputFrameInfo(d, b), 0);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(e->fillOutputBufferInfo(d, b), 0);
    const std::vector<LogLine> lines = log.take();
    // The output takes the sensor's 128x96 and neither the snapshot's 64x48 nor the preferred
    // 100x75.
    EXPECT_EQ(images(e->mArea.output), "1: 3842 128x96");
    EXPECT_EQ(linesAt(lines, "INFO", "re TR out size: <128, 96>, pref size:<100, 75>, mImage size:<64, 48>"), 1u);
    // Regions are scaled by output over snapshot, 128 / 64 = 2, so 10, 6, 40 and 30 become 20, 12,
    // 80 and 60. The first entry does not apply and nothing was set before it, hence its zeros.
    EXPECT_EQ(bodiesAt(lines, "INFO", "vendtag cropRsegion: "),
              (std::vector<std::string>{"vendtag cropRsegion: <0, 0, 0, 0>", "vendtag cropRsegion: <20, 12, 80, 60>"}));
    EXPECT_EQ(linesAt(lines, "ERROR", "optical zoom tag names ", false), 0u);  // it holds the two it names
    // Crop and output size come from the preferred size, while the crop region is the scaled one
    // of the entry that applies.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"crop_width", "100"}, {"output_width", "100"}, {"crop_height", "75"}, {"output_height", "75"},
             {"crop_region_left", "20"}, {"crop_region_top", "12"}, {"crop_region_width", "80"}, {"crop_region_height", "60"}})
        EXPECT_EQ(r.params().getValue(key), value) << key;
    for (int i = 0; i < 4; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
    drop(d, b);
    // An absent preferred height reads 0; without the second switch there is no enhance output.
    auto again = [&] {
        // Repeats the run on the same request with a cleared area and returns its log lines. Each
        // pass gives back its own locks and buffers, so it can be called as often as needed with
        // other settings.
        e->mArea = TRProcessArea{};
        TRBufferInfo c;
        EXPECT_EQ(e->checkInputFrameInfo(d, c), 0);
        LogCapture more;
        EXPECT_EQ(e->fillOutputBufferInfo(d, c), 0);
        for (int i = 0; i < 4; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
        drop(d, c);
        return more.take();
    };
    r.params().removeValue("pref_output_height");
    EXPECT_EQ(linesAt(again(), "INFO", "re TR out size: <128, 96>, pref size:<100, 0>, mImage size:<64, 48>"), 1u);
    EXPECT_EQ(r.params().getValue("output_height"), "0");
    r.params().setValue("full_bining_qbc_open", "false");
    EXPECT_EQ(linesAt(again(), "INFO", "re TR out size: ", false), 0u);
    // Without the second switch the output falls back to the snapshot size, although the sensor's
    // size is still stored.
    EXPECT_EQ(images(e->mArea.output), "1: 3842 64x48");
    r.params().removeValue("full_bining_qbc_open");  // absent reads false
    EXPECT_EQ(linesAt(again(), "INFO", "re TR out size: ", false), 0u);
    EXPECT_EQ(images(e->mArea.output), "1: 3842 64x48");
    // A sensor size without width or with a negative one: no output buffer can be made.
    r.params().setValue("full_bining_qbc_open", "true");
    for (const char* size : {"[0, 96]", "[-8, 96]"}) {
        SCOPED_TRACE(size);
        trtest::sensorJson(e->sensorName, {{"TR_2DOL_QBC_4_3_OUTPUT_SIZE", size}});
        e->mArea = TRProcessArea{};
        TRBufferInfo c;
        EXPECT_EQ(e->checkInputFrameInfo(d, c), 0);
        // The inputs are checked as usual and the failure comes from making the output: the call
        // returns -1, leaves the output pointer null and logs one error.
        LogCapture failed;
        EXPECT_EQ(e->fillOutputBufferInfo(d, c), -1);
        EXPECT_EQ(c.outputBuffer, nullptr);
        EXPECT_EQ(linesAt(failed.take(), "ERROR", "outputBuffer error, camDizBufferAllocate failed"), 1u);
        // The inputs were locked before the output failed, so these locks have to be given back on
        // this path as well.
        for (int i = 0; i < 4; ++i) camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
        drop(d, c);
    }
    DIZJsonParser::removeJsonValue("TR_2DOL_QBC_4_3_OUTPUT_SIZE", e->sensorName);
}
