// The host's reference passes the watermark uses: crop, PNG, 8-bit/P010 conversions,
// RGB resize, Gaussian blur; named allocation faults and the settable layout check.
#include <png.h>

#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "wm_fixture.h"

using namespace android;
using wmtest::Image;
using wmtest::WaterMarkTest;

namespace {

class HostPasses : public WaterMarkTest {};

// A start of (3, 5) is lowered to (2, 4): luma comes from rows 4 and 5 at columns 2 to 5, and
// chroma from row 4 / 2 = 2 at the same byte columns. Even coordinates keep the V/U pairs whole.
TEST_F(HostPasses, YuvCropTakesTheCornerDownToEven) {
    Image src(17, 12, 10), dst(17, 4, 2);
    src.fillPattern();
    RectangleCoordinate rect{3, 5, 4, 2};
    ASSERT_EQ(0, doYuvCrop(src.planes(), dst.planes(), rect));
    for (uint32_t r = 0; r < 2; ++r) EXPECT_EQ(src.rowBytes(0, 4 + r, 2, 4), dst.rowBytes(0, r));
    EXPECT_EQ(src.rowBytes(1, 2, 2, 4), dst.rowBytes(1, 0));
    // Columns 10 to 13 run past the source width of 12, so the crop is refused.
    RectangleCoordinate outside{10, 0, 4, 2};
    EXPECT_EQ(-1, doYuvCrop(src.planes(), dst.planes(), outside));
    // Six columns fit the source but not the destination, which is 4 wide.
    RectangleCoordinate bigger{0, 0, 6, 2};
    EXPECT_EQ(-1, doYuvCrop(src.planes(), dst.planes(), bigger));
}

TEST_F(HostPasses, PngRoundTripWithPaddedRows) {
    const uint32_t w = 5, h = 3, stride = 24;
    // Rows are 24 bytes long and hold 20 bytes of pixels. The 4 bytes left over keep 0xEE, which
    // would show up in the decoded picture if the encoder took padding for pixels.
    std::vector<uint8_t> rgba(stride * h, 0xEE);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < 4 * w; ++x) rgba[y * stride + x] = uint8_t(x * 13 + y * 71);
    buffer_info_t info;
    info.data = rgba.data();
    info.format = 3;
    info.width = w;
    info.height = h;
    info.stride = stride;
    DIZBuffer png;
    ASSERT_EQ(0, DIZFormatConverter::rgba2png(info, 8, 6, &png));
    ASSERT_TRUE(png.engaged);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(0, png_image_begin_read_from_memory(&image, png.bytes.data(), png.bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    EXPECT_EQ(w, image.width);
    EXPECT_EQ(h, image.height);
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    // A row stride of 0 makes libpng write the rows with no gaps, so row y starts at y * 20 here
    // and at y * 24 in the source.
    ASSERT_NE(0, png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    for (uint32_t y = 0; y < h; ++y)
        EXPECT_EQ(0, std::memcmp(&rgba[y * stride], &back[y * 4 * w], 4 * w)) << "row " << y;
    info.stride = 4 * w - 1;
    EXPECT_EQ(-1, DIZFormatConverter::rgba2png(info, 8, 6, &png)) << "rows shorter than the pixels";
}

TEST_F(HostPasses, EightBitAndP010ConversionsRoundTrip) {
    Image nv21(17, 8, 6), p010(54, 8, 6), back(17, 8, 6);
    nv21.fillPattern();
    DizBufferPlanes& a = nv21.planes();
    DizBufferPlanes& b = p010.planes();
    DizBufferPlanes& c = back.planes();
    ASSERT_EQ(0, DIZFormatConverter::nv212LSB(b.planes[0].data, a.planes[0].data, 8, 6, int(b.planes[0].rowStride),
                                              int(b.planes[0].scanline), int(a.planes[0].rowStride),
                                              int(a.planes[0].scanline)));
    // Ten-bit samples sit in the low bits, so an 8-bit value is multiplied by 4: 200 becomes 800.
    // Chroma also changes order on the way, which is why indexes 0 and 1 are crossed in the next
    // two checks.
    EXPECT_EQ(4 * nv21.at(0, 5, 3), p010.at(0, 5, 3));
    EXPECT_EQ(4 * nv21.at(1, 1, 2), p010.at(1, 0, 2)) << "U first in P010";
    EXPECT_EQ(4 * nv21.at(1, 0, 2), p010.at(1, 1, 2));
    ASSERT_EQ(0, DIZFormatConverter::p010LSB2NV21(b.planes[0].data, c.planes[0].data, 8, 6, int(b.planes[0].rowStride),
                                                  int(b.planes[0].scanline), int(c.planes[0].rowStride),
                                                  int(c.planes[0].scanline)));
    for (uint32_t y = 0; y < 6; ++y) EXPECT_EQ(nv21.rowBytes(0, y), back.rowBytes(0, y));
    for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(nv21.rowBytes(1, y), back.rowBytes(1, y));
    EXPECT_EQ(-1, DIZFormatConverter::nv212LSB(nullptr, a.planes[0].data, 8, 6, 16, 6, 8, 6));
}

TEST_F(HostPasses, RgbResizeAndBackKeepAFlatColour) {
    Image nv12(35, 16, 12), rgb(3, 8, 6), small(35, 8, 6);
    // The halving goes through RGB and back with rounding both ways. A tolerance of 2 absorbs that
    // and still catches swapped chroma, since U and V are 80 apart.
    fillFlat(nv12, 120, 90, 170);
    ASSERT_EQ(0, DIZFormatConverter::zozNV21Resize2RGB(nv12.planes(), rgb.planes()));
    ASSERT_EQ(0, DIZFormatConverter::rgb2yuv420spNeon(rgb.planes(), small.planes()));
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x) EXPECT_NEAR(120, small.at(0, x, y), 2);
    EXPECT_NEAR(90, small.at(1, 2, 1), 2) << "U first";
    EXPECT_NEAR(170, small.at(1, 3, 1), 2);
}

TEST_F(HostPasses, GaussianKeepsAFlatImageAndRefusesBadArguments) {
    // In a flat picture the neighbours are equal, so a blur whose weights add up to one gives back
    // 77, 100 and 150 exactly. The third image is 10 wide against 20 and must be refused as a
    // destination.
    Image src(17, 20, 10), dst(17, 20, 10), other(17, 10, 10);
    fillFlat(src, 77, 100, 150);
    ASSERT_EQ(0, DIZFormatConverter::zozGaussFilterProcess(src.planes(), dst.planes(), 10.0));
    for (uint32_t x = 0; x < 20; ++x) EXPECT_EQ(77, dst.at(0, x, 5));
    EXPECT_EQ(150, dst.at(1, 4, 2)) << "V first in NV21";
    EXPECT_EQ(100, dst.at(1, 5, 2));
    EXPECT_EQ(-1, DIZFormatConverter::zozGaussFilterProcess(src.planes(), other.planes(), 10.0));
    EXPECT_EQ(-1, DIZFormatConverter::zozGaussFilterProcess(src.planes(), dst.planes(), 0.0));
}

// The fault is tied to the allocation's name, not to its size or format: the same 8x8 request
// fails as WMOut and succeeds as gainmap.
TEST_F(HostPasses, NamedAllocationFaultsAndTheLayoutAnswer) {
    DIZMemTrace::failAllocationsNamed("WMOut");
    void* h = nullptr;
    EXPECT_NE(0, DIZMemTrace::HardwareBuff::allocate(8, 8, 17, &h, 0x20003, "WMOut", __FILE__, __LINE__));
    EXPECT_EQ(nullptr, h);
    ASSERT_EQ(0, DIZMemTrace::HardwareBuff::allocate(8, 8, 17, &h, 0x20003, "gainmap", __FILE__, __LINE__));
    EXPECT_EQ(1, camDizBufferCheckFormatSame(h));
    DizHostBuffers::setFormatSameAnswer(0);
    EXPECT_EQ(0, camDizBufferCheckFormatSame(h));
    DizHostBuffers::setFormatSameAnswer(1);
    DIZMemTrace::HardwareBuff::release(h, __FILE__, __LINE__);
    // A pointer that is not one of the host's buffers gets 0 even though the set answer is 1
    // again.
    int forged = 0;
    EXPECT_EQ(0, camDizBufferCheckFormatSame(&forged));
    DIZMemTrace::clearFaults();
    ASSERT_EQ(0, DIZMemTrace::HardwareBuff::allocate(8, 8, 17, &h, 0x20003, "WMOut", __FILE__, __LINE__));
    DIZMemTrace::HardwareBuff::release(h, __FILE__, __LINE__);
}

}  // namespace
