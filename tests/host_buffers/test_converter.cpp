// Crop and scale of plane views and image records, quad-Bayer binning, the binning decision.
#include <gtest/gtest.h>

#include <memory>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

// Runs the conversion entry points on small synthetic images whose samples are computed from their
// coordinates, so expected results follow by arithmetic. The view-based tests create source and
// destination through Locked, fill the source, call scale and compare samples by plane and pixel,
// which keeps strides and chroma order out of the assertions. The record and binning tests use
// plain vectors instead, and the binning ones prefill the destination to expose writes into
// padding. The last test drives the binning decision through a params holder attached to the
// request data.
const params_list_t kAttrs(1);

// A locked host buffer for the length of a test.
struct Locked {
    Locked(uint32_t format, uint32_t w, uint32_t h, uint32_t strideAlign = 0, int64_t gap = -1) {
        DizHostBufferSpec s;
        s.format = format;
        s.width = w;
        s.height = h;
        s.strideAlign = strideAlign;
        s.planeGap = gap;
        handle = DizHostBuffers::create(s, "test", __LINE__);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor. A failure is recorded and construction carries on.
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(camDizBufferLockPlanes(handle, &view, 0x33, -1, kAttrs), 0);
    }
    // Unlocks while the reference is still held, then gives the reference up. Both calls go
    // through handle and not view, so a test may alter or move the view without disturbing the
    // clean-up. Pointers obtained from at() must not be used after this.
    ~Locked() {
        camDizBufferUnlock(handle, nullptr, kAttrs);
        DIZMemTrace::HardwareBuff::release(handle, "test", __LINE__);
    }
    // Sample of view plane p (8 or 16 bit) at pixel (x, y) of that plane.
    uint8_t* at(int p, uint32_t x, uint32_t y) {
        const DizBufferPlane& pl = view.planes[p];
        // The row and column offsets are widened to size_t before multiplying, so they are not
        // computed in 32 bits. Using colStride makes interleaved chroma work like separate planes:
        // with a colStride of 2, x = 3 is 6 bytes into the row.
        return static_cast<uint8_t*>(pl.data) + size_t{y} * pl.rowStride + size_t{x} * pl.colStride;
    }
    uint16_t at16(int p, uint32_t x, uint32_t y) {
        uint16_t v;
        // Copied bytewise because the plane address is a byte pointer; reading it through a
        // uint16_t pointer would bring in alignment and aliasing rules.
        std::memcpy(&v, at(p, x, y), 2);
        return v;
    }
    void set16(int p, uint32_t x, uint32_t y, uint16_t v) { std::memcpy(at(p, x, y), &v, 2); }
    void* handle = nullptr;
    DizBufferPlanes view;
};

// Y = 8x + 16y; U = 100 + x + 10y; V = 200 - x - 10y (chroma coordinates).
void fillYuv(Locked& b) {
    const bool nv21 = b.view.format == DIZ_FMT_NV21;
    // The cast wraps above 255: in a 16x12 image the last pixel is 8*15 + 16*11 = 296 and is
    // stored as 40. Exact copies don't mind, but a test that averages needs an image small enough
    // to stay below 256.
    for (uint32_t y = 0; y < b.view.height; ++y)
        for (uint32_t x = 0; x < b.view.width; ++x) *b.at(0, x, y) = static_cast<uint8_t>(8 * x + 16 * y);
    // Chroma sizes round up so that odd dimensions still get their last column and row. U and V
    // always add up to 300 and differ unless x + 10y is 50, so swapped chroma planes show up in
    // the comparisons.
    for (uint32_t y = 0; y < (b.view.height + 1) / 2; ++y)
        for (uint32_t x = 0; x < (b.view.width + 1) / 2; ++x) {
            *b.at(nv21 ? 2 : 1, x, y) = static_cast<uint8_t>(100 + x + 10 * y);
            *b.at(nv21 ? 1 : 2, x, y) = static_cast<uint8_t>(200 - x - 10 * y);
        }
}
// Picks the plane by format, since NV21 views carry V in plane 1 and U in plane 2. Tests can then
// compare U with U across formats.
uint8_t u(Locked& b, uint32_t x, uint32_t y) { return *b.at(b.view.format == DIZ_FMT_NV21 ? 2 : 1, x, y); }
uint8_t v(Locked& b, uint32_t x, uint32_t y) { return *b.at(b.view.format == DIZ_FMT_NV21 ? 1 : 2, x, y); }

TEST(FormatConverterScale, EqualSizeCopiesAcrossPaddingAndChromaOrder) {
    // The stride alignment of 64 and plane gap of 32 apply to the source alone, so the two layouts
    // differ and a copy that assumed equal strides or plane order would fail.
    Locked src(DIZ_FMT_NV21, 12, 8, 64, 32);
    Locked dst(DIZ_FMT_YCBCR_420_888, 12, 8);
    fillYuv(src);
    ASSERT_EQ(DIZFormatConverter::scale(src.view, dst.view, nullptr, false), 0);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 12; ++x) ASSERT_EQ(*dst.at(0, x, y), *src.at(0, x, y)) << x << "," << y;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            ASSERT_EQ(u(dst, x, y), u(src, x, y));
            ASSERT_EQ(v(dst, x, y), v(src, x, y));
        }
}

TEST(FormatConverterScale, RegionOfEqualSizeIsAnExactCrop) {
    Locked src(DIZ_FMT_NV21, 16, 12, 32);
    Locked dst(DIZ_FMT_NV21, 8, 6);
    fillYuv(src);
    APSRECT roi;
    // An even origin gives a whole chroma offset: luma (4, 2) is chroma (2, 1), which is what the
    // U and V checks below add to their source coordinates.
    roi.left = 4;
    roi.top = 2;
    roi.width = 8;
    roi.height = 6;
    ASSERT_EQ(DIZFormatConverter::scale(src.view, dst.view, roi), 0);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(*dst.at(0, x, y), *src.at(0, x + 4, y + 2));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            ASSERT_EQ(u(dst, x, y), u(src, x + 2, y + 1));
            ASSERT_EQ(v(dst, x, y), v(src, x + 2, y + 1));
        }
}

TEST(FormatConverterScale, HalvingAveragesEachTwoByTwoBlock) {
    // At 16x8 the largest luma value is 8*15 + 16*7 = 232, so nothing wraps and the block means
    // follow the linear formula.
    Locked src(DIZ_FMT_NV21, 16, 8);
    Locked dst(DIZ_FMT_NV21, 8, 4, 16);
    fillYuv(src);
    ASSERT_EQ(DIZFormatConverter::scale(src.view, dst.view, nullptr, false), 0);
    // mean of 8x + 16y over the block at (2x, 2y) = 16x + 32y + 12
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(*dst.at(0, x, y), 16 * x + 32 * y + 12) << x << "," << y;
    // chroma: mean of 100 + x + 10y over its 2x2 block, rounded half up
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x) ASSERT_EQ(u(dst, x, y), static_cast<int>(100 + 2 * x + 20 * y + 5.5 + 0.5));
}

TEST(FormatConverterScale, NearestDoublesP010Samples) {
    Locked src(DIZ_FMT_P010_QC, 4, 2);
    Locked dst(DIZ_FMT_P010, 8, 4, 64);
    // P010 keeps its 10 significant bits at the top of the 16-bit word, hence the shift by 6.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x) src.set16(0, x, y, static_cast<uint16_t>((100 * y + x) << 6));
    src.set16(1, 0, 0, 0x1100);  // U
    src.set16(2, 0, 0, 0x2200);  // V
    src.set16(1, 1, 0, 0x3300);
    ASSERT_EQ(DIZFormatConverter::scale(src.view, dst.view, nullptr, true), 0);
    // Integer division names the source pixel: destination (5, 3) comes from source (2, 1), which
    // holds 102 << 6. An interpolating scaler would give in-between values here.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) ASSERT_EQ(dst.at16(0, x, y), (100 * (y / 2) + x / 2) << 6);
    // Chroma is doubled too: destination (1, 1) still falls on source sample 0, while (2, 0) falls
    // on sample 1.
    EXPECT_EQ(dst.at16(1, 1, 1), 0x1100);
    EXPECT_EQ(dst.at16(2, 1, 1), 0x2200);
    EXPECT_EQ(dst.at16(1, 2, 0), 0x3300);
}

TEST(FormatConverterScale, RejectsWhatItCannotDo) {
    Locked nv21(DIZ_FMT_NV21, 8, 8);
    Locked raw(DIZ_FMT_RAW16, 8, 8);
    Locked small(DIZ_FMT_NV21, 4, 4);
    fillYuv(nv21);
    EXPECT_EQ(DIZFormatConverter::scale(nv21.view, raw.view, nullptr, false), -1);
    APSRECT outside;
    // Columns run from 0 to 7, so a region starting at 8 shares no pixel with the image and there
    // is nothing to cut it down to.
    outside.left = 8;
    outside.top = 0;
    outside.width = 4;
    outside.height = 4;
    EXPECT_EQ(DIZFormatConverter::scale(nv21.view, small.view, &outside, false), -1);

    // A region reaching past the image is cut to it: (6, 6, 4, 4) is (6, 6, 2, 2).
    APSRECT past;
    past.left = 6;
    past.top = 6;
    past.width = 4;
    past.height = 4;
    Locked two(DIZ_FMT_NV21, 2, 2);
    ASSERT_EQ(DIZFormatConverter::scale(nv21.view, two.view, &past, false), 0);
    // After the cut the region has the destination's size, so this is a plain copy and (1, 1)
    // corresponds to (7, 7).
    EXPECT_EQ(*two.at(0, 1, 1), *nv21.at(0, 7, 7));

    // A destination view whose stride cannot hold its width is refused and left alone.
    DizBufferPlanes bad = std::move(small.view);
    bad.planes[0].rowStride = 2;
    *small.at(0, 0, 0) = 0;
    EXPECT_EQ(DIZFormatConverter::scale(nv21.view, bad, nullptr, false), -1);
    EXPECT_EQ(*static_cast<uint8_t*>(bad.planes[0].data), 0);
    bad.planes[0].data = nullptr;
    EXPECT_EQ(DIZFormatConverter::scale(nv21.view, bad, nullptr, false), -1);
}

TEST(FormatConverterScale, GainMapRecordsCropPerChannel) {
    // 8x4 RGB, 3 bytes per pixel, stride 30: pixel (x, y) = (x, y, x + y).
    std::vector<uint8_t> in(30 * 4), out(4 * 3 * 2, 0xEE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // The three channels hold different functions of the position, so mixed-up channels or
            // an offset counted in bytes instead of pixels would be noticed.
            in[y * 30 + x * 3 + 0] = x;
            in[y * 30 + x * 3 + 1] = y;
            in[y * 30 + x * 3 + 2] = x + y;
        }
    buffer_info_t src;
    src.data = in.data();
    src.format = DIZ_FMT_RGB_888;
    src.width = 8;
    src.height = 4;
    src.stride = 30;
    buffer_info_t dst;
    dst.data = out.data();
    dst.format = DIZ_FMT_RGB_888;
    dst.width = 4;
    dst.height = 2;
    dst.stride = 12;
    APSRECT half;
    half.left = 2;
    half.top = 1;
    half.width = 4;
    half.height = 2;
    ASSERT_EQ(DIZFormatConverter::scale(&src, &dst, half), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(out[y * 12 + x * 3 + 0], x + 2);
            EXPECT_EQ(out[y * 12 + x * 3 + 1], y + 1);
            EXPECT_EQ(out[y * 12 + x * 3 + 2], x + y + 3);
        }
    // Four pixels of 3 bytes need 12 bytes a row.
    dst.stride = 11;  // too small for 4 pixels
    EXPECT_EQ(DIZFormatConverter::scale(&src, &dst, half), -1);
    EXPECT_EQ(DIZFormatConverter::scale(nullptr, &dst, &half), -1);
}

TEST(FormatConverterBinning, SixteenBitBlocksAverageWithPaddedStrides) {
    // 4x4 source with a 6-sample stride, 2x2 destination with a 3-sample stride.
    std::vector<uint16_t> src(6 * 4, 0xFFFF), dst(3 * 2, 0xABCD);
    const uint16_t values[4][4] = {{1, 2, 100, 100}, {3, 4, 100, 101}, {1000, 1000, 0, 0}, {1023, 1023, 0, 1}};
    // Fills the four image columns and leaves the two padding columns at 0xFFFF, so a bin that
    // strayed into padding would come out far too large.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src[y * 6 + x] = values[y][x];
    // Strides are counted in samples here, not bytes: 6 for the source and 3 for the destination.
    ASSERT_EQ(DIZFormatConverter::quad2binning(src.data(), dst.data(), 4, 4, 6, 2, 2, 3), 0);
    // Adding 2 before dividing by 4 rounds halves up: the mean 2.5 becomes 3.
    EXPECT_EQ(dst[0], 3);     // (1+2+3+4+2)/4
    EXPECT_EQ(dst[1], 100);   // (401+2)/4
    // Index 3 starts the second destination row because of the 3-sample stride.
    EXPECT_EQ(dst[3], 1012);  // (4046+2)/4
    EXPECT_EQ(dst[4], 0);     // (1+2)/4
    EXPECT_EQ(dst[2], 0xABCD);  // stride padding untouched
    // Refused in turn: a destination width that is not half the source width, a source stride
    // shorter than its row, and a null source.
    EXPECT_EQ(DIZFormatConverter::quad2binning(src.data(), dst.data(), 4, 4, 6, 3, 2, 3), -1);
    EXPECT_EQ(DIZFormatConverter::quad2binning(src.data(), dst.data(), 4, 4, 3, 2, 2, 3), -1);
    EXPECT_EQ(DIZFormatConverter::quad2binning(nullptr, dst.data(), 4, 4, 6, 2, 2, 3), -1);
}

// MIPI RAW10: four high bytes, then the four low bit pairs.
void packRow(const std::vector<uint16_t>& px, uint8_t* row) {
    // Expects a pixel count that is a multiple of 4; a partial last group would read past the end
    // of px.
    for (size_t g = 0; g * 4 < px.size(); ++g) {
        // Must be cleared first, as the four low bit pairs are ORed into it.
        row[g * 5 + 4] = 0;
        for (int k = 0; k < 4; ++k) {
            const uint16_t p = px[g * 4 + k];
            row[g * 5 + k] = static_cast<uint8_t>(p >> 2);
            // Pixel k uses bits 2k and 2k + 1. For 1021 at k = 3 the high byte is 255 and the low
            // pair 1 lands as 1 << 6.
            row[g * 5 + 4] |= static_cast<uint8_t>((p & 3) << (2 * k));
        }
    }
}
uint16_t unpacked(const uint8_t* row, int i) {
    // Inverse of packRow: pixel 5 takes its high bits from byte 6 and its low pair from bits 2 and
    // 3 of byte 9.
    return static_cast<uint16_t>((row[(i / 4) * 5 + i % 4] << 2) | ((row[(i / 4) * 5 + 4] >> (2 * (i % 4))) & 3));
}

TEST(FormatConverterBinning, Raw10RowsArePackedBothWays) {
    // 8x2 source (10 bytes a row, stride 16), 4x1 destination (5 bytes, stride 8).
    const std::vector<uint16_t> top = {1, 3, 1023, 1021, 512, 513, 7, 0};
    const std::vector<uint16_t> bottom = {2, 2, 1022, 1022, 514, 515, 0, 0};
    std::vector<uint8_t> src(16 * 2, 0), dst(8, 0x5A);
    packRow(top, src.data());
    packRow(bottom, src.data() + 16);
    // Strides are in bytes here, unlike the 16-bit variant.
    ASSERT_EQ(DIZFormatConverter::quad2binningRaw10(src.data(), dst.data(), 8, 2, 16, 4, 1, 8), 0);
    EXPECT_EQ(unpacked(dst.data(), 0), 2);     // (1+3+2+2+2)/4
    EXPECT_EQ(unpacked(dst.data(), 1), 1022);  // (4088+2)/4
    EXPECT_EQ(unpacked(dst.data(), 2), 514);   // (2054+2)/4
    EXPECT_EQ(unpacked(dst.data(), 3), 2);     // (7+2)/4
    // The packed row ends at byte 4, so this is the first padding byte.
    EXPECT_EQ(dst[5], 0x5A);
    // Eight packed pixels need 10 bytes, so a stride of 9 is refused.
    EXPECT_EQ(DIZFormatConverter::quad2binningRaw10(src.data(), dst.data(), 8, 2, 9, 4, 1, 8), -1);
}

TEST(CropUtils, QuadToBinningFollowsTheRequestFlag) {
    EXPECT_FALSE(DIZCropUtils::isNeedQuadToBinning(nullptr));
    auto data = std::make_unique<android::AlgoProcessData>();
    // A request without a holder, and then a holder without the key, both mean no binning.
    EXPECT_FALSE(DIZCropUtils::isNeedQuadToBinning(data.get()));
    android::DIZParamsHolder holder;
    data->pParamsHolder = &holder;
    EXPECT_FALSE(DIZCropUtils::isNeedQuadToBinning(data.get()));
    for (const char* yes : {"1", "true", "6"}) {
        holder.setValue(DIZCropUtils::kQuadToBinningKey, yes);
        EXPECT_TRUE(DIZCropUtils::isNeedQuadToBinning(data.get())) << yes;
    }
    // These follow a "6" left in the holder, so setValue has to replace the old value. "1x" shows
    // that a leading digit is not enough.
    for (const char* no : {"0", "false", "", "1x"}) {
        holder.setValue(DIZCropUtils::kQuadToBinningKey, no);
        EXPECT_FALSE(DIZCropUtils::isNeedQuadToBinning(data.get())) << no;
    }
    // Locals are destroyed in reverse order, so holder goes before data; clearing the pointer
    // keeps data from referring to a destroyed object.
    data->pParamsHolder = nullptr;
}

}  // namespace
