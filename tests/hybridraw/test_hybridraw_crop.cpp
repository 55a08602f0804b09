// Crop rectangle, output shift write-back, 10X QBC correction and text-scene test of versions
// 1 and 2, on both optical-zoom record forms and the host's crop region.
#include <gtest/gtest.h>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;
using hrtest::Request;

namespace {

std::string text(const APSRECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// Frame 0's crop rectangle read over start by the version; "failed" for a -1.
std::string cropOf(Request& r, bool v2, APSRECT start) {
    const int ret = v2 ? hybridRawGetMetaCropRectDataV2(r.get(), 0, start) : hybridRawGetMetaCropRectData(r.get(), 0, start);
    return ret == 0 ? text(start) : "failed";
}

struct PlatformScope {
    explicit PlatformScope(int p) : saved(getPlatform()) { setPlatform(p); }
    ~PlatformScope() { setPlatform(saved); }
    int saved;
};

TEST(HybridRawCrop, TextSceneByTheTextBoxShare) {
    struct Row {
        const char* detected;
        const char* rect;
        int32_t ratio;
        bool want;
    };
    const Row rows[] = {
        {"0", "[0, 0, 100, 0, 100, 100, 0, 100, 100, 100]", 30, false},
        {"1", "[0, 0, 100, 0, 100, 100, 0, 100, 100, 100]", 30, true},
        {"1", "[0, 0, 30, 0, 30, 100, 0, 100, 100, 100]", 30, false},   // exactly 30 %
        {"1", "[0, 0, 31, 0, 31, 100, 0, 100, 100, 100]", 30, true},
        {"1", "[-50, -50, 40, -50, 40, 200, -50, 200, 100, 100]", 30, true},  // clipped to the picture
        {"1", "[0, 0, 100, 0, 100, 100, 0, 100, 0, 100]", 0, false},  // no picture size
        {"1", "[0, 0, 10, 0, 10, 10, 0, 10, 10, 10]", 100, false},
        // 60000 x 60000: the products pass 32 bits.
        {"1", "[0, 0, 60000, 0, 60000, 60000, 0, 60000, 60000, 60000]", 99, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rect);
        Request r(1);
        r.params().setValue("ocr_text_detected", row.detected);
        r.params().setValue("ocr_text_rect", row.rect);
        hybridraw1::gSensorInfo.ocrTextAreaRatio = row.ratio;
        hybridraw2::gSensorInfo.ocrTextAreaRatio = row.ratio;
        EXPECT_EQ(isOcrTextScene(r.get()), row.want);
        EXPECT_EQ(isOcrTextSceneV2(r.get()), row.want);
        EXPECT_EQ(hybridraw2::gSensorInfo.ocrTextScene, std::atoi(row.detected));
    }
}

TEST(HybridRawCrop, OutputShiftWriteBack) {
    struct Row {
        const char* name;
        int frames;
        int ref;
        std::vector<int32_t> list;     // on the last frame; empty: none
        std::vector<int32_t> ownShift;  // on frame 1; empty: none
        std::string want;               // shift, then the frame that got the reference index
    };
    const Row rows[] = {
        {"pair of the reference", 3, 1, {1, 2, 3, 4, 5, 6}, {}, "3,4 ref@2"},
        {"reference 0 takes the first pair", 3, 0, {1, 2, 3, 4}, {}, "1,2 ref@2"},
        {"reference past the list", 3, 2, {1, 2, 3, 4}, {}, "none ref@2"},
        {"negative reference", 3, -1, {1, 2}, {}, "none ref@2"},
        {"no list, reference is the last frame", 3, 2, {}, {9, 9}, "none ref@2"},
        {"no list: the frame's own shift", 3, 0, {}, {7, -8}, "7,-8 ref@1"},
        {"no list, no own shift", 3, 0, {}, {}, "none ref@1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(row.frames);
        r->metaIndex = row.ref;
        if (!row.list.empty()) r.vendor(row.frames - 1, "com.tavro.snapshot.outputshift.list", row.list);
        if (!row.ownShift.empty()) r.vendor(1, "com.tavro.snapshot.outputshift", row.ownShift);
        for (bool v2 : {false, true}) {
            const int32_t* p = v2 ? hybridRawUpdatMetaInfo2HALV2(r.get(), 1) : hybridRawUpdatMetaInfo2HAL(r.get(), 1);
            std::string got = p != nullptr ? std::to_string(p[0]) + "," + std::to_string(p[1]) : "none";
            for (int f = 0; f < row.frames; ++f)
                if (r.hasVendor(f, "com.tavro.capture.ref.index") &&
                    r.vendorValue<int32_t>(f, "com.tavro.capture.ref.index") == row.ref)
                    got += " ref@" + std::to_string(f);
            EXPECT_EQ(got, row.want);
            if (p != nullptr) {
                const int f = row.list.empty() ? 1 : row.frames - 1;
                EXPECT_EQ(r.vendorValue<int32_t>(f, "com.tavro.snapshot.outputshift", 1), p[1]);
            }
        }
    }
    // No frame at all: nothing written, no shift.
    Request none(0);
    EXPECT_EQ(hybridRawUpdatMetaInfo2HAL(none.get(), 0), nullptr);
    EXPECT_EQ(hybridRawUpdatMetaInfo2HALV2(nullptr, 0), nullptr);
}

// First form (platform 2): header, then 136-byte camera entries.
std::vector<uint8_t> firstForm(uint8_t numInputs, size_t entriesHeld, int masterEntry) {
    std::vector<uint8_t> v(12 + 136 * entriesHeld, 0);
    v[4] = numInputs;
    for (size_t i = 0; i < entriesHeld; ++i) {
        auto put = [&v, i](size_t off, int32_t x) { std::memcpy(v.data() + 12 + 136 * i + off, &x, 4); };
        put(0, int32_t(i));
        put(8, int(i) == masterEntry ? int32_t(i) : 99);
        put(28, 100 + int32_t(i));  // pipeline crop
        put(32, 50);
        put(36, 2000);
        put(40, 1500);
        put(80, 0);  // active array
        put(84, 0);
        put(88, 4000);
        put(92, 3000);
    }
    return v;
}

TEST(HybridRawCrop, FirstFormOnPlatformTwo) {
    PlatformScope platform(2);
    struct Row {
        const char* name;
        std::vector<uint8_t> zoom;
        std::vector<int32_t> eis;
        bool v2;
        std::string want;
    };
    const Row rows[] = {
        {"master entry's pipeline crop", firstForm(2, 2, 1), {}, false, "101 50 2000 1500"},
        {"shifted into the active array", firstForm(2, 2, 1), {10, -20}, false, "1010 730 2000 1500"},
        {"second version keeps the shift inside", firstForm(1, 1, 0), {-5000, 900}, true, "0 1500 2000 1500"},
        {"no master entry", firstForm(2, 2, -1), {}, false, "0 0 0 0"},
        // numInputs says 3 but the value holds one entry: only that one is looked at.
        {"entries beyond the value", firstForm(3, 1, 5), {}, false, "0 0 0 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(1);
        r.bytes(0, "com.tavro.diz.optical.zoom.param", row.zoom.data(), row.zoom.size());
        if (!row.eis.empty()) r.vendor(0, "com.tavro.display.eis.shift", row.eis);
        EXPECT_EQ(cropOf(r, row.v2, APSRECT{1, 1, 1, 1}), row.want);
    }
    // Second version, 10X QBC: the active array into lscPointInfo.
    Request r(1);
    r.params().setValue("capture_feature_type", "72");
    const std::vector<uint8_t> zoom = firstForm(1, 1, 0);
    r.bytes(0, "com.tavro.diz.optical.zoom.param", zoom.data(), zoom.size());
    APSRECT rect{};
    hybridraw2::gProcessParams = {};
    EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[2], 4000);
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[3], 3000);
}

// Second form: entries of 13,896 bytes; the output shift at bytes 8 and 12 of the value.
std::vector<uint8_t> secondForm(size_t entries, int masterEntry, uint32_t activeW, uint32_t activeH,
                                std::vector<uint32_t> snapshot, int32_t shiftH = 0, int32_t shiftV = 0) {
    std::vector<uint8_t> v(13896 * entries, 0);
    std::memcpy(v.data() + 8, &shiftH, 4);
    std::memcpy(v.data() + 12, &shiftV, 4);
    for (size_t i = 0; i < entries; ++i) {
        uint8_t* e = v.data() + 13896 * i;
        const int32_t id = int32_t(i) + 1;
        const int32_t master = int(i) == masterEntry ? id : 77;
        std::memcpy(e + 20, &id, 4);
        std::memcpy(e + 24, &master, 4);
        std::memcpy(e + 184, &activeW, 4);
        std::memcpy(e + 188, &activeH, 4);
        std::memcpy(e + 396, snapshot.data(), 16);
    }
    return v;
}

TEST(HybridRawCrop, SecondFormAndTheHostRegion) {
    DIZCropUtils::clearCropJournal();
    struct Row {
        const char* name;
        std::vector<uint8_t> zoom;
        std::vector<int32_t> dimension;
        const char* feature;
        bool v2;
        std::string want;
    };
    const Row rows[] = {
        // 64 x 48 buffers over a 4000 x 3000 array: ratio 0.016; the shift 400 x 0/4000 = 0 without a dimension.
        {"no master: entry 0, no shift", secondForm(2, -1, 4000, 3000, {1000, 1500, 2000, 1500}, 400, 0), {}, "0",
         false, "16 24 32 24"},
        {"shift scaled by the frame dimension", secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500}, 400, 300),
         {2000, 1500}, "0", true, "216 174 32 24"},
        {"an empty active array leaves the rectangle", secondForm(1, 0, 0, 3000, {1, 2, 3, 4}), {}, "0", true, "9 9 9 9"},
        {"a block shorter than one entry counts as absent",
         [] {
             std::vector<uint8_t> v = secondForm(1, 0, 4000, 3000, {1000, 1500, 2000, 1500});
             v.resize(13895);
             return v;
         }(),
         {}, "0", false, "9 9 9 9"},
        // 10X QBC: the snapshot crop wider than the frame dimension is held to it and pushed back.
        {"10X QBC wide crop", secondForm(1, 0, 4000, 3000, {0, 0, 5000, 1000}, 0, 0), {3000, 2000}, "72", true,
         "0 500 3000 1000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Request r(1);
        r.params().setValue("capture_feature_type", row.feature);
        r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", row.zoom.data(), row.zoom.size());
        if (!row.dimension.empty()) r.vendor(0, "com.tavro.diz.sat.snapshot.frameDimension", row.dimension);
        EXPECT_EQ(cropOf(r, row.v2, APSRECT{9, 9, 9, 9}), row.want);
        // The reference index goes back to the HAL whenever the record is read, also without an
        // active array to scale by.
        EXPECT_EQ(r.hasVendor(0, "com.tavro.capture.ref.index"), row.zoom.size() >= 13896);
    }
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[0], 500);  // (4000 - 3000) / 2
    EXPECT_EQ(hybridraw2::gProcessParams.lscPointInfo[1], 500);  // (3000 - 2000) / 2
    EXPECT_EQ(hybridraw2::gActiveArrayWidth, 4000u);
    EXPECT_TRUE(DIZCropUtils::cropJournal().empty());

    // No zoom record: version 1 keeps the rectangle, version 2 asks the host.
    for (int p : {1, 2}) {
        PlatformScope platform(p);
        Request r(2);
        r.params().setValue("ref_frame_index", "7");
        APSRECT rect{5, 6, 7, 8};
        EXPECT_EQ(hybridRawGetMetaCropRectData(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), getPlatform() == 2 ? "0 0 0 0" : "5 6 7 8");
        r.params().setValue(DIZCropUtils::kCropRegionHRKey, "[10, 20, 300, 200]");
        EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), "10 20 300 200");
        r.params().setValue(DIZCropUtils::kInputCropRegionKey, "[1, 2, 30, 20]");
        EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), "1 2 30 20");
    }
    const std::vector<std::string> journal = DIZCropUtils::cropJournal();
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[0], "getCropRegionHR(frame=1) found");
    EXPECT_EQ(journal[1], "getInputCropRegion(frame=1) not found");
    EXPECT_EQ(journal[3], "getInputCropRegion(frame=1) found");

    APSRECT rect{};
    EXPECT_EQ(hybridRawGetMetaCropRectData(nullptr, 0, rect), -1);
    Request r(1);
    EXPECT_EQ(hybridRawGetMetaCropRectDataV2(r.get(), 3, rect), -1);
}

TEST(HybridRawCrop, TenXQbcShiftCorrection) {
    struct Row {
        const char* name;
        APSRECT crop;
        PictureSize correct, src, param, dst;
        std::string want;  // crop, then the corrected size
    };
    const Row rows[] = {
        // Inside the margin, same aspect, dst equal to param: unchanged.
        {"inside", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {4000, 3000}, {4000, 3000}, "100 100 3000 2250 / 3000x2250"},
        // Touching the left edge: left 40, the right edge at most 3960; height follows the 4:3 aspect.
        {"left edge", {0, 100, 0, 0}, {4000, 2000}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "40 100 2666 2000 / 2666x2000"},
        {"bottom passes 99 %", {100, 1000, 0, 0}, {3000, 2500}, {4000, 3000}, {4000, 3000}, {4000, 3000},
         "100 1000 2626 1970 / 2626x1970"},
        // dst differs from param: the width from the source's aspect.
        {"width from the source", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {3000, 2000}, {4000, 2000},
         "100 100 2666 2000 / 3000x2000"},
        {"zero param", {100, 100, 0, 0}, {3000, 2250}, {4000, 3000}, {0, 0}, {0, 0}, "100 100 3000 0 / 3000x0"},
        {"empty source", {7, 7, 7, 7}, {3000, 2250}, {0, 3000}, {4000, 3000}, {4000, 3000}, "7 7 7 7 / 3000x2250"},
    };
    for (Row row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(updateCropRegionWithShift(row.crop, row.correct, row.src, row.param, row.dst), 0);
        EXPECT_EQ(text(row.crop) + " / " + std::to_string(row.correct.width) + "x" + std::to_string(row.correct.height),
                  row.want);
    }
}

}  // namespace
