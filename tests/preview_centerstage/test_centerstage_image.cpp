// The centre stage node's pieces that need no library: the crop geometry of the active array,
// the orientation codes, the copy into the output between NV21, NV12 and YV12, and the drawing.
#include <gtest/gtest.h>
#include <system/camera_metadata.h>

#include <cstring>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZNodeFactory.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PreviewTestFrame.h"
#include "centerstage/DIZCenterStageNode.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace {

using android::DIZCenterStageNode;

// A plain image in memory described as the host's plane view describes a locked buffer.
struct PlainImage {
    std::vector<uint8_t> bytes;
    // The view's plane pointers point into bytes, so bytes must not be resized once the
    // constructor has run, and a copied PlainImage would still describe the memory of the one it
    // was copied from.
    DizBufferPlanes view;

    // chromaStride 0: the interleaved chroma rows are as long as the luma rows.
    PlainImage(uint32_t format, uint32_t width, uint32_t height, uint32_t stride, uint32_t scanline,
               uint32_t chromaStride = 0) {
        const bool yv12 = format == 0x32315659;
        const size_t luma = size_t(stride) * scanline;
        // Each YV12 chroma plane has half the luma stride and half its scanlines: stride 32 and
        // scanline 16 give 512 luma bytes and two planes of 16 * 8 = 128 bytes.
        const size_t half = size_t(stride / 2) * (scanline / 2);
        if (chromaStride == 0) chromaStride = stride;
        // The size counts padding columns and spare scanlines, not just the visible width and
        // height. The chromaStride argument matters only to the two-plane formats, since YV12 rows
        // follow from the luma stride.
        bytes.assign(luma + (yv12 ? 2 * half : size_t(chromaStride) * (scanline / 2)), 0);
        view.format = format;
        view.width = width;
        view.height = height;
        view.planeCount = yv12 ? 3 : 2;
        view.planes[0] = {bytes.data(), scanline, stride, 1, 0, {}};
        if (yv12) {
            view.planes[1] = {bytes.data() + luma, scanline / 2, stride / 2, 1, 0, {}};
            view.planes[2] = {bytes.data() + luma + half, scanline / 2, stride / 2, 1, 0, {}};
        } else {
            view.planes[1] = {bytes.data() + luma, scanline / 2, chromaStride, 2, 0, {}};
        }
    }
    // Here x is a byte offset within the row, not a pixel: interleaved chroma pair j sits at 2 * j
    // and 2 * j + 1, while a YV12 chroma sample sits at j. Nothing is checked against width, so a
    // test may also read the padding up to rowStride.
    uint8_t& at(int plane, uint32_t x, uint32_t y) {
        return static_cast<uint8_t*>(view.planes[plane].data)[size_t(y) * view.planes[plane].rowStride + x];
    }
    // Luma x + 2y; chroma pairs (10 + pair, 100 + row); everything else 7.
    void paint() {
        // The fill comes first so that the padding holds a known non-zero value. A destination
        // cleared to 0 then shows whether padding was copied along.
        std::fill(bytes.begin(), bytes.end(), 7);
        for (uint32_t y = 0; y < view.height; ++y)
            for (uint32_t x = 0; x < view.width; ++x) at(0, x, y) = uint8_t(x + 2 * y);
        // This loop takes plane 1 to be interleaved and as wide as the luma, so paint suits only
        // the two-plane formats. For a 16 x 12 image the first bytes of the pairs run from 10 to
        // 17 and the second from 100 to 105; the ranges do not meet, so a swapped pair cannot pass
        // unnoticed.
        for (uint32_t y = 0; y < view.height / 2; ++y) {
            for (uint32_t j = 0; j < view.width / 2; ++j) {
                at(1, 2 * j, y) = uint8_t(10 + j);
                at(1, 2 * j + 1, y) = uint8_t(100 + y);
            }
        }
    }
};

// Each test gets its own pipeline, create info and log capture, but the properties, the platform
// and g_PropEnableFlag are global, so they are put back around every test. The node is made on
// demand through make, because some tests call only static methods.
class CenterStagePieces : public ::testing::Test {
protected:
    void SetUp() override {
        dizandroid::clearProperties();
        android::setPlatform(1);
        // The create info holds a bare pointer to the fixture's pipeline. TearDown releases the
        // node before the members are destroyed, so the pipeline outlives the node.
        info.pipeline = &pipeline;
        info.streamKind = 1;
    }
    void TearDown() override {
        // The node is still null here in tests that never call make, and this release then runs on
        // a null pointer.
        android::releaseAlgoNode(node);
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        android::setPlatform(1);
    }
    // The fixture keeps the pointer for TearDown to release. A test that wants a second node must
    // release the first one before calling this again, or the first is lost.
    DIZCenterStageNode* make() {
        node = DIZCenterStageNode::create(&info);
        return node;
    }

    android::DIZAlgoPipeline pipeline;
    android::DIZNodeCreateInfo info;
    DIZCenterStageNode* node = nullptr;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

TEST_F(CenterStagePieces, CropGeometryOfTheActiveArray) {
    struct Case {
        const char* what;
        std::vector<int32_t> active;  // empty: no entry
        int32_t width, height;
        // Offsets are in array pixels, half of what the crop removes. For 1920 x 1080 the scale is
        // 1920 / 4000 = 0.48, the height used is 1080 / 0.48 = 2250, and (3000 - 2250) / 2 = 375
        // rows go at the top.
        int32_t offX, offY;
        // In every row both factors are the image width over the array width, for example 1330 /
        // 4000 = 0.3325. The small negative offset of that row comes from 1000 / 0.3325, about
        // 3007.5 rows where the array has 3000: half the difference is about -3.8, expected as -4.
        float sx, sy;
    } const cases[] = {
        {"wide image", {0, 0, 4000, 3000}, 1920, 1080, 0, 375, 0.48f, 0.48f},
        {"array with an origin", {8, 6, 4000, 3000}, 1920, 1080, 0, 375, 0.48f, 0.48f},
        {"square image", {0, 0, 4000, 3000}, 1080, 1080, 500, 0, 0.27f, 0.27f},
        {"no active array", {}, 1920, 1080, 0, 375, 0.48f, 0.48f},
        {"no active array, square image", {}, 1080, 1080, 500, 0, 0.27f, 0.27f},
        // Inside the 0.01 margin but a little taller than the array: a small signed offset.
        {"almost the array's aspect", {0, 0, 4000, 3000}, 1330, 1000, 0, -4, 0.3325f, 0.3325f},
        // Past the margin: cropped at the sides.
        {"a little taller than the margin", {0, 0, 4000, 3000}, 1318, 1000, 23, 0, 0.3295f, 0.3295f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewTestFrame f;
        if (!c.active.empty()) f.setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, c.active);
        // Taking the log empties it, so the count below covers only this one call.
        log.take();
        const android::CenterStageCrop g = DIZCenterStageNode::cropGeometry(f.data.metadata, c.width, c.height);
        // Without the entry the geometry falls back to an array of 4000 x 3000 at the origin,
        // which is why those rows expect the same numbers as the rows that set it.
        const std::vector<int32_t> array = c.active.empty() ? std::vector<int32_t>{0, 0, 4000, 3000} : c.active;
        EXPECT_EQ(std::vector<int32_t>({g.left, g.top, g.width, g.height}), array);
        EXPECT_EQ(g.offX, c.offX);
        EXPECT_EQ(g.offY, c.offY);
        EXPECT_NEAR(g.sx, c.sx, 1e-4);
        EXPECT_NEAR(g.sy, c.sy, 1e-4);
        // ix and iy are the reciprocals of sx and sy, checked as products so that the table needs
        // no extra columns.
        EXPECT_NEAR(g.ix * g.sx, 1.0f, 1e-5);
        EXPECT_NEAR(g.iy * g.sy, 1.0f, 1e-5);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "get ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE fail"),
                  c.active.empty() ? 1u : 0u);
    }
}

// An image or an active array without area leaves the crop neutral: no offset, no factors.
TEST_F(CenterStagePieces, CropGeometryWithoutAnArea) {
    const struct {
        const char* what;
        std::vector<int32_t> active;
        int32_t width, height;
    } cases[] = {
        {"image without height", {0, 0, 4000, 3000}, 1920, 0},
        {"image without width", {0, 0, 4000, 3000}, 0, 1080},
        {"negative image height", {0, 0, 4000, 3000}, 1920, -2},
        {"array without width", {0, 0, 0, 3000}, 1920, 1080},
        {"array without height", {0, 0, 4000, 0}, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewTestFrame f;
        f.setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, c.active);
        const android::CenterStageCrop g = DIZCenterStageNode::cropGeometry(f.data.metadata, c.width, c.height);
        // The array is still reported as it was read; only the offsets and factors stay neutral.
        EXPECT_EQ(std::vector<int32_t>({g.left, g.top, g.width, g.height}), c.active);
        EXPECT_EQ(std::vector<int32_t>({g.offX, g.offY}), std::vector<int32_t>({0, 0}));
        // The comparison is exact on purpose: a division by a zero width or height would leave an
        // infinity or a NaN here, and neither equals 0.
        EXPECT_EQ(std::vector<float>({g.sx, g.sy, g.ix, g.iy}), std::vector<float>({0, 0, 0, 0}));
    }
}

TEST_F(CenterStagePieces, OrientationCodes) {
    struct Case {
        int platform;
        int32_t degrees;  // -1: no entry
        int32_t camera;
        int32_t code;
    } const cases[] = {
        {2, 90, 0, 2}, {2, 180, 0, 4}, {2, 270, 0, 8}, {2, 0, 0, 1}, {2, 360, 0, 15}, {2, 45, 0, 15},
        {1, 90, 0, 2}, {1, 180, 0, 1}, {1, 270, 0, 8}, {1, 0, 0, 4}, {1, 360, 0, 4}, {1, 45, 0, 15},
        {1, 90, 1, 1},  // logical camera 1 keeps the code
        {1, -1, 0, 1},  // no orientation: kept
    };
    ASSERT_NE(make(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "platform " << c.platform << " degrees " << c.degrees << " camera "
                                          << c.camera);
        // The one node made above serves all rows, so the platform has to be looked up at each
        // call and not remembered from creation. Platform 1 exchanges the codes of 0 and 180
        // degrees compared with platform 2, and takes 360 as 0.
        android::setPlatform(c.platform);
        PreviewTestFrame f;
        f.addInput(DIZ_FMT_NV21, 8, 8);
        f.data.logicCameraId = c.camera;
        if (c.degrees >= 0) f.setTag<int32_t>(0, "com.tavro.preview.orientation", {c.degrees});
        // The code is both input and output. The rows for logical camera 1 and for the absent tag
        // expect this starting value back, while an angle that is no quarter turn is overwritten
        // with 15.
        int32_t code = 1;
        node->orientationMapping(&f.data, code);
        EXPECT_EQ(code, c.code);
    }
    // The log is taken once for the whole table. Only the row without the tag may complain; the
    // row for camera 1 has the tag and stays silent.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "get preview.orientation fail"), 1u);
}

TEST_F(CenterStagePieces, CopyIntoTheOutputConvertsTheChroma) {
    constexpr uint32_t kNv12 = 35, kNv21 = 17, kYv12 = 0x32315659;
    struct Case {
        const char* what;
        uint32_t srcFormat, dstFormat;
        uint32_t srcStride, srcScan, dstStride, dstScan, dstHeight;
        uint32_t dstChromaStride = 0;  // 0: the luma's
        uint32_t srcChromaStride = 0;
    } const cases[] = {
        {"NV21 into NV12, same geometry", kNv21, kNv12, 16, 12, 16, 12, 12},
        {"NV12 into NV12, same geometry", kNv12, kNv12, 16, 12, 16, 12, 12},
        {"NV12 into YV12, other geometry", kNv12, kYv12, 16, 12, 32, 16, 12},
        {"NV21 into YV12, other geometry", kNv21, kYv12, 16, 12, 32, 16, 12},
        {"smaller destination stride", kNv21, kNv21, 24, 12, 16, 12, 12},
        {"shorter destination", kNv21, kNv12, 16, 12, 16, 8, 8},
        {"two rows: one chroma row", kNv21, kNv12, 16, 12, 16, 12, 2},
        {"destination chroma rows longer than its luma rows", kNv21, kNv12, 16, 12, 16, 12, 12, 24},
        // Same luma geometry: the luma goes as one block whatever the chroma rows are.
        {"source chroma rows longer than its luma rows", kNv21, kNv12, 20, 12, 20, 12, 12, 0, 24},
    };
    ASSERT_NE(make(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainImage src(c.srcFormat, 16, 12, c.srcStride, c.srcScan, c.srcChromaStride);
        PlainImage dst(c.dstFormat, 16, c.dstHeight, c.dstStride, c.dstScan, c.dstChromaStride);
        src.paint();
        // The destination is cleared to 0, a value that paint gives only to the luma byte at (0,
        // 0), so nearly every byte left out of the copy shows up as a mismatch.
        std::fill(dst.bytes.begin(), dst.bytes.end(), 0);
        node->copyBufferToOutput(&src.view, &dst.view);
        const uint32_t rows = std::min<uint32_t>(12, c.dstHeight);
        // The comparison runs to the shorter stride, not to the visible width. With both strides
        // at 20 the four padding bytes of each row must arrive as well, as they do when the luma
        // is copied as one block.
        const uint32_t cols = std::min(c.srcStride, c.dstStride);
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < cols; ++x) ASSERT_EQ(dst.at(0, x, y), src.at(0, x, y)) << x << "," << y;
        // Half the smaller height gives the chroma rows: a destination of 8 rows is checked for 4,
        // one of 2 rows for a single one.
        for (uint32_t y = 0; y < rows / 2; ++y) {
            for (uint32_t j = 0; j < 8; ++j) {
                const uint8_t even = src.at(1, 2 * j, y), odd = src.at(1, 2 * j + 1, y);
                if (c.dstFormat == kYv12) {
                    // Plane 1 is V, plane 2 U: NV12 pairs are (U, V), NV21 pairs (V, U).
                    EXPECT_EQ(dst.at(2, j, y), c.srcFormat == kNv12 ? even : odd);
                    EXPECT_EQ(dst.at(1, j, y), c.srcFormat == kNv12 ? odd : even);
                } else if (c.dstFormat != c.srcFormat) {
                    // NV12 and NV21 differ only in the order within a pair, so converting either
                    // into the other means exchanging the two bytes.
                    EXPECT_EQ(dst.at(1, 2 * j, y), odd);
                    EXPECT_EQ(dst.at(1, 2 * j + 1, y), even);
                } else {
                    EXPECT_EQ(dst.at(1, 2 * j, y), even);
                    EXPECT_EQ(dst.at(1, 2 * j + 1, y), odd);
                }
            }
        }
    }
    // A destination without a chroma plane still gets the luma rows.
    {
        PlainImage src(kNv21, 16, 12, 24, 12);
        PlainImage dst(kNv21, 16, 12, 16, 14);
        src.paint();
        std::fill(dst.bytes.begin(), dst.bytes.end(), 0);
        // Only the pointer in the view is cleared; bytes keeps its size. The differing strides, 24
        // and 16, also make the luma go row by row here.
        dst.view.planes[1].data = nullptr;
        log.take();
        node->copyBufferToOutput(&src.view, &dst.view);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "invalid input param!"), 0u);
        for (uint32_t y = 0; y < 12; ++y)
            for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(dst.at(0, x, y), src.at(0, x, y)) << x << "," << y;
    }
    DizBufferPlanes none;
    log.take();
    node->copyBufferToOutput(nullptr, &none);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "invalid input param!"), 1u);
}

// A touch box is drawn only when both of its coordinates are non-zero.
TEST_F(CenterStagePieces, ATouchBoxNeedsBothCoordinates) {
    g_PropEnableFlag = true;
    struct Case {
        const char* x;
        const char* y;
        int boxes;
    } const cases[] = {{"1", "30", 1}, {"0", "30", 0}, {"20", "0", 0}, {"1", "1", 1}};
    for (const Case& c : cases) {
        // The node is made anew for each case, after its properties are set, so that it starts out
        // with them. In the first pass there is no node yet to release.
        android::releaseAlgoNode(node);
        dizandroid::setProperty("vendor.diz.centerstage.touchpointx", c.x);
        dizandroid::setProperty("vendor.diz.centerstage.touchpointy", c.y);
        ASSERT_NE(make(), nullptr);
        constexpr int kW = 160, kH = 120;
        std::vector<uint8_t> luma(size_t(kW) * kH, 90);
        log.take();
        node->drawRoi(luma.data(), kW, kW, kH, true);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "drawCount " + std::to_string(c.boxes)), 1u) << c.x << " " << c.y;
        // Row 40, column 2 lies in the left edge of both boxes drawn: a touch at x = 1 reaches
        // from -49 to 51, is clipped to start at 0, and its edge covers columns 0 to 4. For (1, 1)
        // the box ends at row 51, still below row 40.
        EXPECT_EQ(luma[size_t(40) * kW + 2] == 255, c.boxes == 1) << c.x << " " << c.y;
    }
}

TEST_F(CenterStagePieces, DrawingMarksTheRegions) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.diz.centerstage.touchpointx", "20");
    dizandroid::setProperty("vendor.diz.centerstage.touchpointy", "30");
    ASSERT_NE(make(), nullptr);
    constexpr int kW = 160, kH = 120;
    std::vector<uint8_t> luma(size_t(kW) * kH, 90);
    // The arguments are the luma, its row stride, then width and height. The last one picks the
    // mark: true writes 255, false writes 0, and the background of 90 differs from both.
    node->drawRoi(luma.data(), kW, kW, kH, true);
    // The touch box (-30, -20, 70, 80) clipped to (0, 0, 70, 80), five pixels thick.
    const auto px = [&luma](int x, int y) { return luma[size_t(y) * kW + size_t(x)]; };
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(px(0, y), 255);
        EXPECT_EQ(px(69, y), 255);
        EXPECT_EQ(px(70, y), 255) << "right edge column";
    }
    EXPECT_EQ(px(2, 40), 255) << "left edge column";
    EXPECT_EQ(px(10, 40), 90);
    EXPECT_EQ(px(40, 80), 255);
    EXPECT_EQ(px(40, 84), 255);
    EXPECT_EQ(px(40, 85), 90);
    EXPECT_EQ(px(75, 40), 90);
    EXPECT_EQ(px(74, 40), 255);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "drawCount 1"), 1u);
    // A picture of one row: the box (0, 0, 70, 0) lies in it, edges and columns 70 to 74 included.
    std::vector<uint8_t> line(kW, 90);
    node->drawRoi(line.data(), kW, kW, 1, true);
    EXPECT_EQ(std::count(line.begin(), line.end(), 255), 75);
    EXPECT_EQ(line[74], 255);
    EXPECT_EQ(line[75], 90);
    // A picture of one column: the box is clipped to no width; said five times, nothing drawn.
    std::vector<uint8_t> column(size_t(kH) * 2, 90);
    log.take();
    node->drawRoi(column.data(), 2, 1, kH, true);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "draw roi width smaller than 0"), 5u);
    // The buffer has two bytes per row for a picture one pixel wide, so this also shows that the
    // padding byte was left alone.
    EXPECT_EQ(std::count(column.begin(), column.end(), 90), kH * 2);
    // A box wholly right of the picture, or one whose clipped width is 0 (left 15, right 15),
    // draws nothing and says so five times.
    for (const char* x : {"300", "65"}) {
        android::releaseAlgoNode(node);
        // Only x changes; y is still 30 from above, so the box spans rows -20 to 80 and covers the
        // full height of these small pictures.
        dizandroid::setProperty("vendor.diz.centerstage.touchpointx", x);
        ASSERT_NE(make(), nullptr);
        std::vector<uint8_t> small(size_t(16) * 16, 90);
        log.take();
        node->drawRoi(small.data(), 16, 16, 16, false);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), "draw roi width smaller than 0"), 5u) << x;
        EXPECT_EQ(std::count(small.begin(), small.end(), 90), 256) << x;
    }
    // A clipped width of 1 (left 14, right 15) is drawn: columns 14 and 15 of every row of a
    // 16 x 12 picture of 20-byte rows, the padding untouched.
    android::releaseAlgoNode(node);
    dizandroid::setProperty("vendor.diz.centerstage.touchpointx", "64");
    ASSERT_NE(make(), nullptr);
    std::vector<uint8_t> narrow(size_t(20) * 12, 90);
    log.take();
    node->drawRoi(narrow.data(), 20, 16, 12, false);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "draw roi width smaller than 0"), 0u);
    // Two columns of 12 rows make 24 marked bytes. The edge would be five pixels thick but stops
    // at column 15, the last of the picture.
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), 0), 24);
    EXPECT_EQ(narrow[size_t(7) * 20 + 14], 0);
    EXPECT_EQ(narrow[size_t(11) * 20 + 15], 0);
    EXPECT_EQ(narrow[size_t(7) * 20 + 13], 90);
    EXPECT_EQ(narrow[size_t(7) * 20 + 16], 90);
    // The mapped touch box comes only with both mapped coordinates non-zero: a touch at
    // (40, y) halved by resizeRect maps to (20, y / 2); the matrix scales back by 2.
    for (const auto& [y, boxes] : {std::pair{"1", 1}, {"2", 2}, {"3", 2}}) {
        android::releaseAlgoNode(node);
        dizandroid::setProperty("vendor.diz.centerstage.touchpointx", "40");
        dizandroid::setProperty("vendor.diz.centerstage.touchpointy", y);
        ASSERT_NE(make(), nullptr);
        log.take();
        // The ratio is 160 / 320 = 0.5. Halving is done in whole numbers, so y = 1 becomes 0 and
        // loses its mapped box, while 2 and 3 both become 1 and give the same box.
        node->resizeRect(320, 240, 160, 120);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "out/in preview ratio 0.500000, unit matrix ratio 2.000000"), 1u);
        const float* matrix = node->mappingState().matrix;
        EXPECT_EQ(std::vector<float>(matrix, matrix + 9), (std::vector<float>{2, 0, 0, 0, 2, 0, 0, 0, 1})) << y;
        std::vector<uint8_t> picture(size_t(kW) * kH, 90);
        log.take();
        node->drawRoi(picture.data(), kW, kW, kH, false);
        EXPECT_EQ(linesAt(log.take(), "DEBUG", "drawCount " + std::to_string(boxes)), 1u) << y;
        // The output is marked with 0; the mapped box (20, y / 2) +- 100 ends at row 101 + 4.
        EXPECT_EQ(picture[0], 0) << y;
        if (boxes == 2) {
            // Column 100 tells the two boxes apart: the unmapped one around x = 40 ends at column
            // 90 plus its edge, so a mark here can only come from the mapped one.
            EXPECT_EQ(picture[size_t(101) * kW + 100], 0) << y;
            EXPECT_EQ(picture[size_t(105) * kW + 100], 0) << y;
            EXPECT_EQ(picture[size_t(106) * kW + 100], 90) << y;
        }
    }
    // With the body switch the frame's single body is drawn: (1608, 808)-(3216, 2416) of a
    // 4096 x 3072 array is (100, 50, 100 x 100) in a 256 x 192 picture of padded rows.
    android::releaseAlgoNode(node);
    // Clearing the properties also removes the touch point, which would otherwise add boxes to the
    // count.
    dizandroid::clearProperties();
    dizandroid::setProperty("vendor.diz.centerstage.drawBody", "1");
    ASSERT_NE(make(), nullptr);
    PreviewTestFrame f(1);
    f.addInput(DIZ_FMT_NV21, 256, 192);
    f.setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4096, 3072});
    // Array and picture have the same aspect, so there is no crop and the scale is 1 / 16.
    // Position and size are each cut to whole pixels: 1608 / 16 = 100.5 gives left 100, and the
    // width (3216 - 1608) / 16 = 100.5 gives 100, hence right 200 and not 201.
    f.setTag<int32_t>(0, "com.tavro.sod.follow.detect.region", {1, 1608, 808, 3216, 2416});
    // The order matters: the frame's regions are remembered first, then the mapping from array to
    // picture is prepared, and only then can drawRoi place them.
    node->rememberMetadata(&f.data);
    ASSERT_EQ(node->prepareMappingInfo(&f.data, 256, 192), 0);
    constexpr int kStride = 272;
    std::vector<uint8_t> body(size_t(kStride) * 192, 90);
    log.take();
    node->drawRoi(body.data(), kStride, 256, 192, true);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, "bodyRect l 100, t 50, r 200, b 150"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "drawCount 1"), 1u);
    const auto at = [&body](int x, int y) { return body[size_t(y) * kStride + size_t(x)]; };
    // Edges five pixels thick below and right of (100, 50)-(200, 150): 500 + 500 + 475 + 505.
    EXPECT_EQ(std::count(body.begin(), body.end(), 255), 1980);
    EXPECT_EQ(at(150, 54), 255);
    EXPECT_EQ(at(150, 55), 90);
    EXPECT_EQ(at(204, 120), 255);
    EXPECT_EQ(at(99, 120), 90);
    // The face switch draws the frame's first face the same way.
    android::releaseAlgoNode(node);
    dizandroid::clearProperties();
    dizandroid::setProperty("vendor.diz.centerstage.drawFace", "1");
    ASSERT_NE(make(), nullptr);
    // The frame still carries its body region from above. With the body switch cleared, the count
    // of one box shows that the face alone was drawn.
    f.setAndroidTag<int32_t>(0, ANDROID_STATISTICS_FACE_RECTANGLES, {1608, 808, 3216, 2416});
    node->rememberMetadata(&f.data);
    ASSERT_EQ(node->prepareMappingInfo(&f.data, 256, 192), 0);
    log.take();
    std::vector<uint8_t> face(size_t(kStride) * 192, 90);
    node->drawRoi(face.data(), kStride, 256, 192, true);
    const std::vector<LogLine> faceLines = log.take();
    EXPECT_EQ(linesAt(faceLines, "DEBUG", "faceRect l 100, t 50, r 200, b 150"), 1u);
    EXPECT_EQ(linesAt(faceLines, "DEBUG", "drawCount 1"), 1u);
    EXPECT_EQ(std::count(face.begin(), face.end(), 255), 1980);
    // A frame with neither faces nor bodies but a track: only the track is drawn, switches or not.
    PreviewTestFrame g(2);
    g.addInput(DIZ_FMT_NV21, 256, 192);
    g.setAndroidTag<int32_t>(-1, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 4096, 3072});
    g.setTag<int32_t>(0, "com.tavro.sod.track.region", {1608, 808, 3216, 2416});
    android::releaseAlgoNode(node);
    // The face switch is still set from the part before, so both switches are on here and the
    // track is drawn all the same.
    dizandroid::setProperty("vendor.diz.centerstage.drawBody", "1");
    ASSERT_NE(make(), nullptr);
    node->rememberMetadata(&g.data);
    ASSERT_EQ(node->prepareMappingInfo(&g.data, 256, 192), 0);
    std::vector<uint8_t> track(size_t(kStride) * 192, 90);
    log.take();
    node->drawRoi(track.data(), kStride, 256, 192, true);
    EXPECT_EQ(linesAt(log.take(), "DEBUG", "drawCount 1"), 1u);
    // The track has the same corners as the body and the face, so it must mark the same number of
    // pixels.
    EXPECT_EQ(std::count(track.begin(), track.end(), 255), 1980);
}

TEST_F(CenterStagePieces, FormatCodesAndCancel) {
    struct Case {
        uint32_t format;
        int32_t code;
        bool undefined;
    } const cases[] = {{17, 1, false}, {35, 0, false}, {0x32315659, 2, false}, {0x20203859, 0, true}};
    for (const Case& c : cases) {
        // Starting from -1 shows that 0 is really written, both for format 35 and for the
        // undefined one, which gets code 0 together with an error line.
        int32_t code = -1;
        log.take();
        DIZCenterStageNode::formatMapping(c.format, code);
        EXPECT_EQ(code, c.code) << c.format;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "output buffer format undefined " + std::to_string(int(c.format))),
                  c.undefined ? 1u : 0u);
    }
    ASSERT_NE(make(), nullptr);
    // Cancelling accepts a null argument, returns 0 and leaves a single info line.
    EXPECT_EQ(node->doCancel(nullptr), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "DIZCenterStageNode docancel"), 1u);
}

}  // namespace
