// The raw-to-YUV fallback of both versions: crop rules, output size, and the request it leaves
// (slot 0 converted or empty, the other inputs released, early failures touching nothing).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include <cutils/properties.h>

namespace {

using android::hybridraw::FallbackGeometry;

// Builds a geometry whose reference size equals the frame's own size. metaLeft, activeWidth and
// feature are not set here; the cases that depend on them fill them in afterwards. The region is
// given as left, top, right, bottom, so its span is region[2] - region[0] by region[3] -
// region[1].
FallbackGeometry geometry(uint32_t dw, uint32_t dh, uint32_t cw, uint32_t ch, std::array<int32_t, 4> region,
                          int platform) {
    FallbackGeometry g;
    g.descW = dw;
    g.descH = dh;
    g.cropW = cw;
    g.cropH = ch;
    for (int i = 0; i < 4; ++i) g.region[i] = region[i];
    g.refW = dw;
    g.refH = dh;
    g.platform = platform;
    return g;
}

// Flattens a rectangle to left, top, width, height, so that one EXPECT_EQ compares all four values
// and prints them together on a mismatch.
std::array<uint32_t, 4> rect(const APSRECT& r) { return {r.left, r.top, r.width, r.height}; }

// Checks the two crop rules as plain arithmetic, with no buffers or request involved. Version 1
// takes its zoom from the horizontal span alone; version 2 also looks at the region's height when
// the crop is larger than the frame.
TEST(HybridRawFallbackCrop, BothRules) {
    // The span 2100 - 100 = 2000 in a frame 4000 wide gives a zoom of 2, so the size is 4000 / 2
    // by 3000 / 2 = 2000 x 1500. The top 50 comes out as 48 while the left 100 stays, which fits
    // rounding down to a multiple of 4. The region's bottom is 0 here and the result still holds,
    // so this rule does not use it.
    FallbackGeometry v1 = geometry(4000, 3000, 4000, 3000, {100, 50, 2100, 0}, 2);
    v1.metaLeft = 100;
    EXPECT_EQ(rect(android::hybridraw::fallbackCropV1(v1)), (std::array<uint32_t, 4>{100, 48, 2000, 1500}));
    // A crop of another width: W = cropW x H / cropH, then H = W x cropH / cropW.
    FallbackGeometry narrow = geometry(4000, 3000, 3000, 2000, {100, 50, 2100, 0}, 2);
    // H starts as 3000 / 2 = 1500, so W = 3000 x 1500 / 2000 = 2250, and then H = 2250 x 2000 /
    // 3000 = 1500 again.
    narrow.metaLeft = 100;
    EXPECT_EQ(rect(android::hybridraw::fallbackCropV1(narrow)), (std::array<uint32_t, 4>{100, 48, 2250, 1500}));
    // The full width but a taller crop: only H = W x cropH / cropW.
    FallbackGeometry tall = geometry(4000, 3000, 4000, 4000, {100, 50, 2100, 0}, 2);
    // W stays 4000 / 2 = 2000 because the crop is as wide as the frame; H = 2000 x 4000 / 4000 =
    // 2000, larger than the 1500 that the zoom alone would give.
    tall.metaLeft = 100;
    EXPECT_EQ(rect(android::hybridraw::fallbackCropV1(tall)), (std::array<uint32_t, 4>{100, 48, 2000, 2000}));
    // Platform 1 doubles all four values after the position has been rounded: the top goes 50, 48,
    // 96. The same object is reused, so the next check runs on platform 1 too.
    v1.platform = 1;
    EXPECT_EQ(rect(android::hybridraw::fallbackCropV1(v1)), (std::array<uint32_t, 4>{200, 96, 4000, 3000}));
    // With metaLeft equal to the right edge the span is 2100 - 2100 = 0, which cannot be divided
    // by. The whole 4000 x 3000 frame is kept and then doubled to 8000 x 6000. The left stays 200
    // since the position comes from region[0], not from metaLeft.
    v1.metaLeft = 2100;  // an empty span keeps the zoom at 1
    EXPECT_EQ(rect(android::hybridraw::fallbackCropV1(v1)), (std::array<uint32_t, 4>{200, 96, 8000, 6000}));

    // One run of the version 2 rule. The feature is kept apart from the geometry so that the same
    // geometry can be tried under two features, as the two qpan rows do.
    struct Case {
        const char* what;
        FallbackGeometry g;
        int feature;
        std::array<uint32_t, 4> want;
        std::vector<std::string> lines;  // the larger-crop branch's lines
    };
    // The reference frames for the version 2 rule. wide has a crop no larger than the frame, qpan
    // and qpanWide have a crop twice the frame's size in each direction, and that difference
    // decides whether the logging branch runs.
    FallbackGeometry wide = geometry(4000, 3000, 4000, 2250, {0, 0, 4000, 3000}, 2);
    FallbackGeometry qpan = geometry(2000, 1500, 4000, 3000, {1000, 502, 3000, 2002}, 1);
    // The active array is 8000 wide against a reference of 4000, a factor of 2, so feature 72
    // turns the 4000 x 2251 result of the wide case into 8000 x 4502. The doubling is this factor,
    // not a second one for platform 1 on top of it.
    FallbackGeometry qbc = geometry(4000, 3000, 4000, 2250, {0, 0, 4000, 3000}, 1);
    qbc.activeWidth = 8000;
    FallbackGeometry empty = geometry(4000, 3000, 4000, 3000, {10, 10, 10, 10}, 2);
    // Region 1600 x 1500 for 4000 x 3000: scales 2.5 and 2, W = 1600, H = 3000 / 2.5, zoom 2000 / 1600.
    FallbackGeometry qpanWide = geometry(2000, 1500, 4000, 3000, {1000, 502, 2600, 2002}, 1);
    // Region (1000, 502)-(3000, 2002) spans 2000 x 1500, so the scales are 4000 / 2000 and 3000 /
    // 1500, both 2, and the zoom is 2000 / 2000 = 1. The line logs the top as 502, before it is
    // rounded to 500, and the size before the doubling, so both features share these lines.
    const std::vector<std::string> qpanLines = {"qpan scaleX:2.000000, scaleY:2.000000",
                                                "qpan croprect left:1000, top:502 width:2000, height:1500 zoomFactor:1.000000"};
    const Case cases[] = {
        {"16:9 of the whole frame", wide, 0, {0, 0, 4000, 2251}, {}},
        {"qpan doubled on platform 1", qpan, 0, {2000, 1000, 4000, 3000}, qpanLines},
        {"qpan, feature 60 never doubled", qpan, 60, {1000, 500, 2000, 1500}, qpanLines},
        {"qpan, the width limits", qpanWide, 60, {1000, 500, 1600, 1200},
         {"qpan scaleX:2.500000, scaleY:2.000000",
          "qpan croprect left:1000, top:502 width:1600, height:1200 zoomFactor:1.250000"}},
        {"feature 72 in active-array units", qbc, 72, {0, 0, 8000, 4502}, {}},
        {"empty region", empty, 0, {8, 8, 4000, 3000}, {}},
    };
    LogMasksOn masks;
    // Each case is copied, not taken by reference, because its feature is written into the
    // geometry below and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.g.feature = c.feature;
        LogCapture log;
        EXPECT_EQ(rect(android::hybridraw::fallbackCropV2(c.g)), c.want);
        const std::vector<LogLine> all = log.take();
        for (const std::string& l : c.lines) EXPECT_EQ(linesAt(all, "INFO", l), 1u) << l;
        // The total must match as well as the single lines: a case with an empty list has to log
        // no "qpan " line, which shows that it did not enter the larger-crop branch.
        EXPECT_EQ(linesAt(all, "INFO", "qpan ", false), c.lines.size());
    }
}

// Platform 1 rounds each side up to a multiple of 128: 4000 becomes 32 x 128 = 4096 and 3000
// becomes 24 x 128 = 3072. Platform 2 only makes the size even, rounding down, so 2251 becomes
// 2250. With keepLarger set, a crop larger than the frame keeps its exact size even on platform 1,
// as the last two rows show by differing in that flag alone.
TEST(HybridRawFallbackCrop, OutputSize) {
    struct Case {
        FallbackGeometry g;
        bool keepLarger;
        uint32_t w, h;
    };
    const Case cases[] = {
        {geometry(4000, 3000, 4000, 3000, {}, 1), false, 4096, 3072},
        {geometry(4000, 3000, 4032, 3024, {}, 1), false, 4096, 3072},  // a multiple of 64, not of 128
        {geometry(4000, 3000, 4000, 3000, {}, 2), false, 4000, 3000},
        {geometry(4000, 3000, 4000, 2251, {}, 2), false, 4000, 2250},
        {geometry(2000, 1500, 4000, 3000, {}, 1), true, 4000, 3000},
        {geometry(2000, 1500, 4000, 3000, {}, 1), false, 4096, 3072},
    };
    for (const Case& c : cases) {
        // Both start at 0, which no case expects, so an output that was never written fails the
        // check.
        uint32_t w = 0, h = 0;
        android::hybridraw::fallbackOutputSize(c.g, c.keepLarger, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// Version objects without a library: the fallback only asks that they exist.
struct Objects {
    // The version state lives in globals, so it is cleared for every case; otherwise a base index
    // or a metadata pointer from the case before would still be there. Platform 2 is set here, so
    // a test that wants another platform must call setPlatform after it has built this object.
    Objects() {
        android::hybridraw1::gHybridRawObj = new android::VimoHybridRaw();
        android::hybridraw2::gHybridRawObj = new android::VimoHybridRaw2();
        std::memset(&android::hybridraw1::gProcessParams, 0, sizeof(android::hybridraw1::gProcessParams));
        std::memset(&android::hybridraw2::gProcessParams, 0, sizeof(android::hybridraw2::gProcessParams));
        std::memset(&android::hybridraw1::gSensorInfo, 0, sizeof(android::hybridraw1::gSensorInfo));
        android::setPlatform(2);
        android::DIZBufferPool::getInstance()->resetCounts();
    }
    // Puts back what other tests rely on: no version objects, conversions that succeed, and
    // platform 1. It runs on an early return from an ASSERT too, which is why this is done in a
    // destructor.
    ~Objects() {
        delete android::hybridraw1::gHybridRawObj;
        delete android::hybridraw2::gHybridRawObj;
        android::hybridraw1::gHybridRawObj = nullptr;
        android::hybridraw2::gHybridRawObj = nullptr;
        android::b2y::setFail(false);
        android::setPlatform(1);
    }
};

// Runs versions 1 and 2 over four frames with base indices inside and outside the range. An index
// outside is clamped to the nearest frame: 9 and 4 become 3, and -1 becomes 0.
TEST(HybridRawFallback, BaseFrameConvertedIntoSlotZeroOthersReleased) {
    struct Case {
        const char* what;
        int version, base, zoomMode;
        bool convertFails;
        int wantBase;
    };
    const Case cases[] = {
        {"v2 base 2", 2, 2, 1, false, 2},   {"v2 base past the count", 2, 9, 3, false, 3},
        {"v1 base -1", 1, -1, 3, false, 0}, {"v1 failed conversion", 1, 1, 1, true, 1},
        {"v2 failed conversion", 2, 0, 1, true, 0}, {"v1 base equal to the count", 1, 4, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the request exists and compared after the inner block has destroyed it, so
        // a buffer leaked by the fallback, on success or on a failed conversion, shows up as a
        // difference.
        const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            Objects objects;
            hrtest::Request r(4, 64, 48);
            r.params().set<int>("crop_width", 64);
            r.params().set<int>("crop_height", 48);
            android::HybridRawMetadata meta{};
            meta.cropRegion[2] = 64;
            meta.cropRegion[3] = 48;
            meta.data_zoom_mode = c.zoomMode;
            if (c.version == 2) {
                android::hybridraw2::gProcessParams.baseFrameIndex = c.base;
                // The metadata is stored at the clamped index only. For base 9 it sits at 3, so
                // version 2 has to clamp before it looks the metadata up, or it would find none
                // and fail.
                android::hybridraw2::gProcessParams.metaDatas[c.wantBase] = &meta;
            } else {
                android::hybridraw1::gProcessParams.baseFrame = c.base;
                android::hybridraw1::gProcessParams.data_zoom_mode = c.zoomMode;
                // Version 1 reads its region from the globals. The left edge stays 0 from the
                // memset, so a right edge of 64 spans the whole 64-pixel frame, the zoom is 1 and
                // the crop is the full 0,0,64,48.
                android::hybridraw1::gProcessParams.cropRegion[2] = 64;
            }
            android::b2y::clearJournal();
            android::b2y::setFail(c.convertFails);
            // Both counters run on across cases, so the values are taken before the call and
            // compared afterwards instead of being checked against 0.
            const uint64_t fenced = DizHostBuffers::fencedUnlocks();
            const uint64_t offList = DizHostBuffers::offListLocks();
            LogCapture log;
            const int ret = c.version == 2 ? android::hybridRawFailProcessV2(r.get()) : android::hybridRawFailProcess(r.get());
            // A failed conversion also returns 0: by then the inputs have been given up, and the
            // caller learns of the failure from the empty slot 0. The -1 is kept for failures that
            // leave the request as it was.
            EXPECT_EQ(ret, 0);
            // The remosaic gets the Bayer buffer's own row stride.
            for (const LogLine& l : log.take()) EXPECT_EQ(l.text.find("remosaic: bad arguments"), std::string::npos) << l.text;
            EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
            EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
            // ASSERT rather than EXPECT, since the next check reads entry 0 and would go out of
            // bounds if no conversion had run.
            ASSERT_EQ(android::b2y::journal().size(), 1u);
            EXPECT_EQ(android::b2y::journal()[0],
                      "b2yProcess 64x48 base " + std::to_string(c.wantBase) + " crop 0,0,64,48");
            DizHostBufferLayout l;
            if (c.convertFails) {
                // The original frame must not stay in slot 0 after a failure, or a Bayer buffer
                // would be passed on where a YUV one is expected.
                EXPECT_EQ(r->dizInputBuff[0].imageBuffer, nullptr);
            } else {
                ASSERT_TRUE(DizHostBuffers::layout(r->dizInputBuff[0].imageBuffer, &l));
                EXPECT_EQ(l.format, static_cast<uint32_t>(DIZ_FMT_NV21));
            }
            for (int i = 1; i < 4; ++i) EXPECT_EQ(r->dizInputBuff[i].imageBuffer, nullptr) << i;
            // Zoom mode 3 is the mode that runs the remosaic and records it in the parameters. In
            // the other mode the key is absent, which getValue reports as an empty string, not
            // "0".
            EXPECT_EQ(r.params().getValue("raw_remosaic_done"), c.zoomMode == 3 ? "1" : "");
            // Version 2 gives all four input frames back through the buffer pool, also when the
            // conversion fails; version 1 releases them without it, so the pool counts 0. frameNum
            // keeps its value although slots 1 to 3 are now empty.
            EXPECT_EQ(android::DIZBufferPool::getInstance()->releasedCount(), c.version == 2 ? 4u : 0u);
            EXPECT_EQ(r->frameNum, 4);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    }
}

// A base frame whose rows are padded to 130 bytes while the host aligns the Bayer buffer's rows
// to 256: the copy goes row by row, so slot 0 is the conversion of the packed frame.
TEST(HybridRawFallback, UnequalStridesAreCopiedRowByRow) {
    std::vector<uint8_t> packed;
    // The packed pass has to come first, because its luma is the reference for the padded one. A
    // packed row is 64 x 2 = 128 bytes, so 130 leaves 2 bytes of padding that a copy of the whole
    // block would mistake for pixels.
    for (uint32_t padded : {0u, 130u}) {
        SCOPED_TRACE(padded);
        Objects objects;
        hrtest::Request r(1, 64, 48);
        // A reference to the slot, not a copy of the pointer. It is the only frame and therefore
        // also the base frame, so after the call the same name refers to the converted buffer, and
        // the layout and luma below are read from the output.
        void*& base = r->dizInputBuff[0].imageBuffer;
        DIZMemTrace::HardwareBuff::release(base);
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_RAW16;
        spec.width = 64;
        spec.height = 48;
        spec.rowStride = padded;
        base = DizHostBuffers::create(spec, __FILE__, __LINE__);
        for (uint32_t y = 0; y < 48; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(base, 0, y));
            // Each pixel differs from its neighbour by 4 and from the one below by 16, so rows
            // that slip by a pixel during the copy change the converted luma. The largest value,
            // 64 + 16 x 47 + 4 x 63 = 1068, fits in 16 bits.
            for (uint32_t x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(64 + 16 * y + 4 * x);
        }
        const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
        DizHostLayoutConfig wide = layout;
        wide.strideAlign = padded != 0 ? 256 : layout.strideAlign;
        // Set only after the base frame has been created, so that it affects the buffers the
        // fallback allocates itself. In the padded pass their rows become 256 bytes against 130 in
        // the source.
        DizHostBuffers::setDefaultLayout(wide);
        r.params().set<int>("crop_width", 64);
        r.params().set<int>("crop_height", 48);
        android::hybridraw1::gProcessParams.cropRegion[2] = 64;
        const int ret = android::hybridRawFailProcess(r.get());
        // Restored before the ASSERT below, which leaves the test on failure and would otherwise
        // pass the changed layout on to the tests that follow.
        DizHostBuffers::setDefaultLayout(layout);
        ASSERT_EQ(ret, 0);
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(base, &l));
        std::vector<uint8_t> luma;
        // Only the first l.width bytes of each row are collected, because the padding may differ
        // between the two passes and is not part of the picture.
        for (uint32_t y = 0; y < l.height; ++y)
            luma.insert(luma.end(), DizHostBuffers::planeRow(base, 0, y), DizHostBuffers::planeRow(base, 0, y) + l.width);
        if (padded == 0) {
            packed = luma;
        } else {
            EXPECT_EQ(luma, packed);
        }
    }
}

// The staged process record of a w x h burst: its base frame's metadata holds the crop region.
struct StagedBase {
    // The metadata is put at baseIndex only, so a fallback that looks at another frame's entry
    // finds a null pointer.
    StagedBase(int baseIndex, int32_t w, int32_t h, std::array<int32_t, 4> region) {
        std::memcpy(meta.cropRegion, region.data(), sizeof(meta.cropRegion));
        record.baseFrameIndex = baseIndex;
        record.width = w;
        record.height = h;
        record.metaDatas[baseIndex] = &meta;
    }
    // The record points into this object's own meta. A copied record would still point at the
    // source's meta and dangle once the source is gone, so copying is ruled out.
    StagedBase(const StagedBase&) = delete;
    StagedBase& operator=(const StagedBase&) = delete;
    android::HybridRawMetadata meta{};
    android::HybridRawProcess_InputParamsV3 record{};
};

// The staged version's fallback over the request's process record. Frames 64 x 48, crop 48 x 30,
// the base frame's crop region (8, 6)-(40, 30): a zoom of 2. With feature 72 the reference size
// is the P010 size the 10X QBC configuration chose (48 x 30 here: width and height both match
// the crop, so W = 64 / 2 and H = 48 / 2 stay) and the rectangle goes into active-array units
// (96 / 64 = 1.5); otherwise the frame is the reference (W = 48 x 24 / 30 = 38, H = 38 x 30 /
// 48 = 23, then raised to 24) and platform 2 leaves it as it is.
TEST(HybridRawFallback, StagedVersionCropFlagCancelAndBypass) {
    // One request of three frames with frame 2 as the base. b2y lists the conversions expected,
    // and is empty when the fallback must not convert at all.
    struct Case {
        const char* what;
        int feature;
        bool cancel, bypassWithoutObject, convertFails;
        std::vector<std::string> b2y;
        const char* flag;  // "hybridraw_status_flag"
    };
    const Case cases[] = {
        {"feature 72: the P010 size and the active-array factor", 72, false, false, false,
         {"b2yProcess 48x30 base 2 crop 12,6,48,36"}, "1"},
        {"feature 0: the frame's size, no factor", 0, false, false, false, {"b2yProcess 48x30 base 2 crop 8,4,38,24"}, "1"},
        {"a cancelled request is left alone", 72, true, false, false, {}, ""},
        {"the process bypass runs without an object", 0, false, true, false,
         {"b2yProcess 48x30 base 2 crop 8,4,38,24"}, "1"},
        {"a failed conversion empties slot 0 and still sets the flag", 0, false, false, true,
         {"b2yProcess 48x30 base 2 crop 8,4,38,24"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            Objects objects;
            hrtest::Request r(3, 64, 48);
            // Kept to tell whether slot 0 still holds the buffer it started with, as it must after
            // a cancellation, or was replaced.
            void* const slot0 = r->dizInputBuff[0].imageBuffer;
            r.params().set<int>("crop_width", 48);
            r.params().set<int>("crop_height", 30);
            r.params().set<int>("capture_feature_type", c.feature);
            r.params().set<bool>("algo_cancel_status", c.cancel);
            const StagedBase base(2, 64, 48, {8, 6, 40, 30});
            const android::HybridRawProcess_InputParamsV3& record = base.record;
            // The staged capture is shared state, so the sizes set here are put back to 0 after
            // the call. The P010 size differs from the 64 x 48 frame on purpose: feature 72 then
            // gives another rectangle than feature 0 does.
            android::hybridraw3::StagedCapture& staged = android::hybridraw3::staged();
            staged.outputWidthP010 = 48;
            staged.outputHeightP010 = 30;
            staged.activeArrayWidth = 96;
            const bool savedSwitch = g_PropEnableFlag;
            g_PropEnableFlag = true;
            property_set("vendor.camera.hybridraw.process.bypass", c.bypassWithoutObject ? "1" : "0");
            android::b2y::clearJournal();
            android::b2y::setFail(c.convertFails);
            // Version 3 receives its object as an argument, and the address of any int will do
            // since the fallback only tests it for null. The bypass case passes null and must
            // still convert.
            int object = 0;
            LogMasksOn masks;
            LogCapture log;
            const int ret =
                android::hybridRawFailProcessV3(r.get(), record, c.bypassWithoutObject ? nullptr : &object);
            EXPECT_EQ(linesAt(log.take(), "INFO", "hybridraw skip raw to yuv if defer job canceled"), c.cancel ? 1u : 0u);
            // The property, the switch and the staged sizes are all restored before the first
            // check on the result, so a failing check cannot leave them set for the next case.
            property_set("vendor.camera.hybridraw.process.bypass", "0");
            g_PropEnableFlag = savedSwitch;
            staged.outputWidthP010 = staged.outputHeightP010 = 0;
            staged.activeArrayWidth = 0;
            EXPECT_EQ(ret, 0);
            EXPECT_EQ(android::b2y::journal(), c.b2y);
            // The flag is also set when the conversion fails, so "1" means that the fallback ran,
            // not that slot 0 holds an image. A cancelled request returns 0 too, but leaves the
            // flag absent.
            EXPECT_EQ(r.params().getValue("hybridraw_status_flag"), c.flag);
            if (c.cancel) {
                EXPECT_EQ(r->dizInputBuff[0].imageBuffer, slot0);
                EXPECT_NE(r->dizInputBuff[1].imageBuffer, nullptr);
            } else {
                EXPECT_NE(r->dizInputBuff[0].imageBuffer, slot0);
                EXPECT_EQ(r->dizInputBuff[0].imageBuffer == nullptr, c.convertFails);
                EXPECT_EQ(r->dizInputBuff[1].imageBuffer, nullptr);
            }
            // Whatever is still in the request, the converted buffer or the untouched inputs of a
            // cancelled one, must be left unlocked.
            for (int i = 0; i < 3; ++i)
                if (r->dizInputBuff[i].imageBuffer != nullptr)
                    EXPECT_EQ(DizHostBuffers::lockCount(r->dizInputBuff[i].imageBuffer), 0) << i;
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    }
}

// The output format each version logs with the crop size: 17, or for 10-bit output 54 on
// platform 2 and 0x7FA30C0A elsewhere. Version 1 follows "10bits_enable"; version 2 also basic
// tone (type 78) without "com.tavro.diz.params.basictone.use.8bit"; version 3 the same with
// "ultra_hdr_enable" in the place of "10bits_enable".
TEST(HybridRawFallback, OutputFormatOfEachVersion) {
    struct Case {
        int version;
        const char* key;      // set true (null: none)
        bool basicTone;       // type 78 enabled
        const char* use8bit;  // the JSON array (null: absent)
        int platform;
        int format;
    };
    // Every key is tried on a version that follows it and on one that ignores it. "[0]" behaves
    // like an absent array and "[1]" turns the 10-bit output of basic tone off; without basic tone
    // the array changes nothing. 2141391882 is 0x7FA30C0A in decimal, the form in which
    // std::to_string prints it for the comparison.
    const Case cases[] = {
        {3, nullptr, false, nullptr, 2, 17},
        {3, "ultra_hdr_enable", false, nullptr, 2, 54},
        {3, "ultra_hdr_enable", false, nullptr, 1, 2141391882},
        {3, "10bits_enable", false, nullptr, 2, 17},
        {3, nullptr, true, nullptr, 2, 54},
        {3, nullptr, true, "[0]", 1, 2141391882},
        {3, nullptr, true, "[1]", 2, 17},
        {3, nullptr, false, "[0]", 2, 17},
        {2, "10bits_enable", false, nullptr, 2, 54},
        {2, "ultra_hdr_enable", false, nullptr, 2, 17},
        {2, nullptr, true, nullptr, 2, 54},
        {2, nullptr, true, "[1]", 2, 17},
        {1, "10bits_enable", false, nullptr, 2, 54},
        {1, nullptr, true, nullptr, 2, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v" << c.version << " " << (c.key ? c.key : "-") << " tone " << c.basicTone
                                        << " 8bit " << (c.use8bit ? c.use8bit : "-") << " platform " << c.platform);
        const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        {
            Objects objects;
            // Must follow the construction of objects, whose constructor sets platform 2.
            android::setPlatform(c.platform);
            hrtest::Request r(2, 60, 44);
            r.params().set<int>("crop_width", 48);
            r.params().set<int>("crop_height", 30);
            if (c.key != nullptr) r.params().set<bool>(c.key, true);
            if (c.basicTone) r->enabledAlgoList.push_back(static_cast<AlgoType>(78));
            if (c.use8bit != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.basictone.use.8bit", c.use8bit);
            // The region is the full 60 x 44 frame and all three versions get it, each from its
            // own place: the record, version 2's metadata table or version 1's crop region. One
            // setup thus serves whichever version the case picks.
            StagedBase base(0, 60, 44, {0, 0, 60, 44});
            android::hybridraw2::gProcessParams.metaDatas[0] = &base.meta;
            android::hybridraw1::gProcessParams.cropRegion[2] = 60;
            LogMasksOn masks;
            LogCapture log;
            int object = 0;
            const int ret = c.version == 3   ? android::hybridRawFailProcessV3(r.get(), base.record, &object)
                            : c.version == 2 ? android::hybridRawFailProcessV2(r.get())
                                             : android::hybridRawFailProcess(r.get());
            // base ends with this block, so the global table must not keep a pointer to its
            // metadata.
            android::hybridraw2::gProcessParams.metaDatas[0] = nullptr;
            DIZJsonParser::clearJsonValues();
            EXPECT_EQ(ret, 0);
            // The searched text is only part of the logged line, so the lines are searched by
            // hand. Exactly one must match: a wrong format gives 0.
            size_t found = 0;
            for (const LogLine& l : log.take())
                found += l.text.find("cropWidth: 48, cropHeight:30 outputFormat:" + std::to_string(c.format)) !=
                         std::string::npos;
            EXPECT_EQ(found, 1u);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    }
}

// Each case stops the fallback at a different step before the conversion. All must return -1 with
// every input still in its slot and unlocked, so that the caller can go on using the frames.
TEST(HybridRawFallback, EarlyFailuresLeaveTheInputs) {
    enum class Fault { none, bayerAlloc, baseLock, bayerLock, emptyBase, noHolder };
    struct Case {
        const char* what;
        int version;
        int frames;
        int cropW;
        bool meta;
        Fault fault;
        const char* line;  // "LEVEL text" (null: not checked)
    };
    const Case cases[] = {
        {"no frames", 2, 0, 64, true, Fault::none, nullptr},
        {"v1 no frames", 1, 0, 64, true, Fault::none, nullptr},
        {"v1 zero crop", 1, 2, 0, true, Fault::none, nullptr},
        {"v2 zero crop", 2, 2, 0, true, Fault::none, "ERROR cropWidth: 0, cropHeight: 48!"},
        {"v2 no metadata", 2, 2, 64, false, Fault::none, "INFO get meta data failed, metaData = null!"},
        {"no Bayer buffer", 1, 2, 64, true, Fault::bayerAlloc, "ERROR  bayerBuffer is NULL return!"},
        {"base frame lock fails", 2, 2, 64, true, Fault::baseLock, nullptr},
        {"Bayer buffer lock fails", 2, 2, 64, true, Fault::bayerLock, "ERROR  bayerBuffer is NULL return!"},
        {"base frame 1 without a buffer", 2, 2, 64, false, Fault::emptyBase, "ERROR  imageBuffer: 1 is NULL return!"},
        {"no parameter holder", 1, 2, 64, true, Fault::noHolder, nullptr},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Objects objects;
        hrtest::Request r(c.frames, 64, 48);
        r->frameNum = c.frames;
        r.params().set<int>("crop_width", c.cropW);
        r.params().set<int>("crop_height", 48);
        android::HybridRawMetadata meta{};
        if (c.meta) android::hybridraw2::gProcessParams.metaDatas[0] = &meta;
        // Armed after the request has allocated its frames, so the first allocation to fail is the
        // fallback's Bayer buffer. The locks are counted the same way: the first is the base
        // frame's, the second the Bayer buffer's.
        if (c.fault == Fault::bayerAlloc) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        if (c.fault == Fault::baseLock) DizHostBuffers::failNthLock(1);
        if (c.fault == Fault::bayerLock) DizHostBuffers::failNthLock(2);
        // Base frame 1 loses its buffer while frame 0 keeps its own, so the check has to look at
        // the chosen frame. This case sets no metadata either, yet the buffer's line is the one
        // expected, so the buffer is tested before the metadata.
        if (c.fault == Fault::emptyBase) {
            android::hybridraw2::gProcessParams.baseFrameIndex = 1;
            DIZMemTrace::HardwareBuff::release(r->dizInputBuff[1].imageBuffer);
            r->dizInputBuff[1].imageBuffer = nullptr;
        }
        // Comes after the parameters have been set, as the holder they are stored in is deleted
        // here. The pointer is nulled so that it is not used or deleted again.
        if (c.fault == Fault::noHolder) {
            delete r->pParamsHolder;
            r->pParamsHolder = nullptr;
        }
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        const uint64_t offList = DizHostBuffers::offListLocks();
        LogCapture log;
        const int ret = c.version == 2 ? android::hybridRawFailProcessV2(r.get()) : android::hybridRawFailProcess(r.get());
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
        // A fault that the fallback never reached would still be armed and hit the next case, so
        // both kinds are cleared after every run.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        android::hybridraw2::gProcessParams.metaDatas[0] = nullptr;  // meta ends with the case
        EXPECT_EQ(ret, -1);
        for (int i = 0; i < c.frames; ++i) {
            // This slot was emptied by the test itself, so there is no buffer to check.
            if (c.fault == Fault::emptyBase && i == 1) continue;
            EXPECT_NE(r->dizInputBuff[i].imageBuffer, nullptr);
            EXPECT_EQ(DizHostBuffers::lockCount(r->dizInputBuff[i].imageBuffer), 0);
        }
        // Unlocked again after the Bayer buffer failed, with one empty attribute entry.
        if (c.fault == Fault::bayerAlloc || c.fault == Fault::bayerLock) {
            // Of the two inputs only the base frame was locked, so exactly one buffer carries an
            // unlock with one attribute entry.
            int listed = 0;
            for (int i = 0; i < c.frames; ++i)
                listed += DizHostBuffers::lastUnlockAttributes(r->dizInputBuff[i].imageBuffer) == 1;
            EXPECT_EQ(listed, 1);
        }
        if (c.line != nullptr) {
            const std::string line = c.line;
            // Only the first space separates level and text. In "ERROR  bayerBuffer is NULL
            // return!" the second space therefore stays at the start of the text, as it is logged.
            const size_t sp = line.find(' ');
            EXPECT_EQ(linesAt(all, line.substr(0, sp), line.substr(sp + 1)), 1u) << line;
        }
        if (c.fault == Fault::noHolder) {
            // The holder's address, then the rest of the line.
            size_t n = 0;
            for (const LogLine& l : all) {
                const size_t at = l.text.find("()   param pParamsHolder: ");
                // rfind with position 0 tests for a prefix. The 15 is the length of " is NULL
                // return", and the size check before it keeps the subtraction from wrapping around
                // on a short line.
                n += l.text.rfind("[ERROR]", 0) == 0 && at != std::string::npos &&
                     l.text.size() > 15 && l.text.compare(l.text.size() - 15, 15, " is NULL return") == 0;
            }
            EXPECT_EQ(n, 1u);
        }
    }
    // A null request is refused with -1 by both versions instead of being dereferenced.
    EXPECT_EQ(android::hybridRawFailProcess(nullptr), -1);
    EXPECT_EQ(android::hybridRawFailProcessV2(nullptr), -1);
}

// One run of each version over a padded base frame 1 (rows of 160 bytes, 52 rows) with Bayer rows
// aligned to 256 bytes: the lines that give the base frame, the planes, the Bayer copy, the crop
// and the conversion. Crop 48 x 30 of 64 x 48 over the region (8, 6)-(40, 30): (8, 4, 38, 24)
// by either rule.
TEST(HybridRawFallback, EachVersionLogsTheGeometryOfItsRun) {
    LogMasksOn masks;
    for (int version : {1, 2, 3}) {
        for (bool dumps : {false, true}) {
            // The dump run is done for version 2 only; the other versions run once, without dumps.
            if (dumps && version != 2) continue;
            SCOPED_TRACE(testing::Message() << "v" << version << (dumps ? " dumps" : ""));
            Objects objects;
            hrtest::Request r(2, 64, 48);
            void*& slot = r->dizInputBuff[1].imageBuffer;
            DIZMemTrace::HardwareBuff::release(slot);
            DizHostBufferSpec spec;
            spec.format = DIZ_FMT_RAW16;
            spec.width = 64;
            spec.height = 48;
            // 160 bytes are 80 pixels of 16 bits, logged as stride 80 with 52 rows. The Bayer
            // buffer takes this padded size, 80 x 52, and its 160-byte rows are aligned to 256
            // bytes, which are the 128 pixels of its logged stride.
            spec.rowStride = 160;
            spec.scanline = 52;
            slot = DizHostBuffers::create(spec, __FILE__, __LINE__);
            r.params().set<int>("crop_width", 48);
            r.params().set<int>("crop_height", 30);
            StagedBase base(1, 64, 48, {8, 6, 40, 30});
            base.meta.data_zoom_mode = 2;
            base.meta.pattern_type = 3;
            // Versions 1 and 2 read globals, version 3 the record, so the same base frame, zoom
            // mode and region are written to each place. For version 1 the left edge 8 and the
            // right edge 40 span 32 of 64 pixels, a zoom of 2.
            android::hybridraw1::gProcessParams.baseFrame = 1;
            android::hybridraw1::gProcessParams.data_zoom_mode = 2;
            const int32_t region[4] = {8, 6, 40, 30};
            std::memcpy(android::hybridraw1::gProcessParams.cropRegion, region, sizeof(region));
            android::hybridraw1::gSensorInfo.cropRect[0] = 8;
            android::hybridraw2::gProcessParams.baseFrameIndex = 1;
            android::hybridraw2::gProcessParams.metaDatas[1] = &base.meta;
            // A writable array and not a pointer to a literal, because mkdtemp replaces the X
            // characters in place.
            char root[] = "/tmp/hybridraw_fallback_XXXXXX";
            const std::string savedRoot = dizfs::deviceRoot();
            const bool savedSwitch = g_PropEnableFlag;
            if (dumps) {
                ASSERT_NE(mkdtemp(root), nullptr);
                dizfs::setDeviceRoot(root);
                // The dump directory is created under the temporary root, so the dumps stay out of
                // the real file system and are removed with the root after the run.
                std::filesystem::create_directories(std::string(root) + "/data/vendor/camera_dump/hybridRawDump");
                g_PropEnableFlag = true;
                property_set("vendor.camera.hybrid.raw.debug", "1");
            }
            const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
            DizHostLayoutConfig wide = layout;
            wide.strideAlign = 256;
            DizHostBuffers::setDefaultLayout(wide);
            LogCapture log;
            int object = 0;
            const int ret = version == 3   ? android::hybridRawFailProcessV3(r.get(), base.record, &object)
                            : version == 2 ? android::hybridRawFailProcessV2(r.get())
                                           : android::hybridRawFailProcess(r.get());
            const std::vector<LogLine> all = log.take();
            // All shared settings and the temporary directory are dealt with before the ASSERT on
            // ret, which would skip the rest of the test.
            DizHostBuffers::setDefaultLayout(layout);
            android::hybridraw2::gProcessParams.metaDatas[1] = nullptr;
            if (dumps) {
                property_set("vendor.camera.hybrid.raw.debug", "0");
                g_PropEnableFlag = savedSwitch;
                dizfs::setDeviceRoot(savedRoot);
                std::filesystem::remove_all(root);
            }
            ASSERT_EQ(ret, 0);
            // Bayer: 80 x 52 pixels, rows of 256 bytes.
            const std::string bayer = version == 2 ? "raw bayer wxh:80x52,stride:128!, patternType:3"
                                                   : "raw bayer wxh:80x52,stride:128!";
            for (const std::string& l :
                 {std::string("raw to yuv base index:1!"), std::string("input planes wxh:64x48,stride:80 52!"),
                  std::string("zoom mode:2"), bayer, std::string("cropRect: top:8, left:4, width:38, height:24"),
                  std::string("b2yProcess success, reference buffer size 48x30")})
                EXPECT_EQ(linesAt(all, "INFO", l), 1u) << l;
            // The output plane after its address: the output buffer's own geometry.
            DizHostBufferLayout out;
            ASSERT_TRUE(DizHostBuffers::layout(r->dizInputBuff[0].imageBuffer, &out));
            // The buffer's address in the line changes from run to run, so the text before it and
            // the text after it are compared separately. The strides are read from the output
            // buffer itself, since they depend on how the host lays it out.
            const std::string tail = "]: rowStride: " + std::to_string(out.planes[0].rowStride) +
                                     ", colStride: " + std::to_string(out.planes[0].scanline) + ", w:48, h:30";
            size_t planes = 0;
            for (const LogLine& l : all)
                planes += l.text.find("()  yuvOutputBufPlanes [") != std::string::npos && l.text.size() > tail.size() &&
                          l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
            // The output plane line appears once in the run with dumps enabled and not at all in
            // the others.
            EXPECT_EQ(planes, dumps ? 1u : 0u);
        }
    }
}

}  // namespace
