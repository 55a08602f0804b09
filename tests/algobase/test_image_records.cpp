// Image records handed to libraries: filling from a locked view, format mapping, copies,
// suffixes and the print-out, in both generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "DIZAlgoBase.h"
#include "DIZAlgoBase_V2.h"
#include "DIZAlgoGrayImage.h"
#include "DIZJsonParser.h"
#include "algobase_test_util.h"

using android::DIZAlgoBase;
using android::DIZAlgoBase_V2;
using namespace algobase_test;

namespace {

// No row of the format tables expects -77, so finding it after a call proves that the adapter
// wrote no format.
constexpr int32_t kUnset = -77;  // a format the adapter must leave alone

// The using-declarations make these inherited members public in the derived class, so a test can
// set orientation and sensor name directly instead of running the adapter's own setup.
template <class Adapter>
class Probe : public Adapter {
public:
    using Adapter::mOrientation;
    using Adapter::mSensorName;
};

class ImageRecords : public ::testing::Test {
protected:
    // The JSON values are reached through static calls and outlive a test. Clearing them on both
    // sides keeps a Bayer entry set by one test from changing the RAW16 result of another, which
    // expects no entry.
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { DIZJsonParser::clearJsonValues(); }
    // take() hands over the lines gathered so far and starts again from none, so a test calls it
    // just before the step whose lines it wants to compare.
    AdapterLog log;
};

TEST_F(ImageRecords, FirstGenerationPrepare) {
    Probe<DIZAlgoBase> algo;
    algo.mOrientation = 90;
    // The arguments after the format are width, height, row stride and scanline. Width and height
    // are the visible part; stride and scanline include the padding.
    DizBufferPlanes nv21 = viewOf(DIZ_FMT_NV21, 4000, 3000, 4032, 3008);
    DIZAlgoBase::Image image;
    ASSERT_EQ(0, algo.prepareImage(&nv21, &image, 0));
    EXPECT_EQ(4000, image.imageWidth);
    EXPECT_EQ(3000, image.imageHeight);
    EXPECT_EQ(2, image.numPlane);
    // Counts visible pixels, 4000 x 3000, without padding and without chroma.
    EXPECT_EQ(12000000, image.imageSize);
    // Sums the padded planes. The view gives both of them 4032 x 3008 = 12128256, and twice that
    // is 24256512.
    EXPECT_EQ(24256512, image.imageBufferSize);
    EXPECT_EQ(1, image.bufferType);
    EXPECT_EQ(90, image.orientation);
    EXPECT_EQ(algov1::IMAGE_FORMAT_NV21, image.format);
    EXPECT_EQ(4000, image.planes[0].width);
    EXPECT_EQ(3000, image.planes[0].height);
    EXPECT_EQ(4032, image.planes[0].stride);
    EXPECT_EQ(3008, image.planes[0].scanline);
    EXPECT_EQ(12128256, image.planes[0].plane_size);
    EXPECT_EQ(nv21.planes[0].data, image.planes[0].data);
    EXPECT_EQ(4000, image.planes[1].width);
    EXPECT_EQ(1500, image.planes[1].height);
    EXPECT_EQ(12128256, image.planes[1].plane_size);
    EXPECT_EQ(nv21.planes[1].data, image.planes[1].data);

    // An odd height shows the rounding: 3001 / 2 gives 1500 chroma rows, the half row dropped. The
    // record is reused, so descriptor 5 also has to replace the 0 of the first call.
    DizBufferPlanes odd = viewOf(DIZ_FMT_NV21, 4000, 3001, 4032, 3008);
    ASSERT_EQ(0, algo.prepareImage(&odd, &image, 5));
    EXPECT_EQ(1500, image.planes[1].height);
    EXPECT_EQ(5, image.planes[1].fd);

    // A padded plane is 80 x 50 = 4000 here, so the two-plane formats expect 8000 and RAW16, with
    // one plane, 4000. A rejected format returns 1 and keeps the caller's format.
    struct Case {
        uint32_t host;
        int result;
        int32_t format;
        int32_t bufferSize;
    } cases[] = {
        {DIZ_FMT_YCBCR_420_888, 0, 6, 2 * 80 * 50},
        {DIZ_FMT_P010, 0, 9, 2 * 80 * 50},
        {DIZ_FMT_P010_QC, 0, 9, 2 * 80 * 50},
        {DIZ_FMT_RAW16, 0, 16, 80 * 50},  // no Bayer entry for the sensor
        {DIZ_FMT_Y16, 1, kUnset, 0},       // not accepted in this generation
        {DIZ_FMT_RGB_888, 1, kUnset, 0},
        {DIZ_FMT_Y8, 1, kUnset, 0},
    };
    // The view and the record are built anew for each case, so a value kept from an accepted
    // format cannot hide a missing write in the next one.
    for (const Case& c : cases) {
        DizBufferPlanes view = viewOf(c.host, 64, 48, 80, 50);
        DIZAlgoBase::Image out;
        out.format = kUnset;
        out.imageBufferSize = kUnset;  // the header writes 0, the plane fills their sum
        // Drops the lines of earlier cases, so that the error looked up below must come from this
        // call.
        log.take();
        EXPECT_EQ(c.result, algo.prepareImage(&view, &out, 0)) << c.host;
        EXPECT_EQ(c.format, out.format) << c.host;
        EXPECT_EQ(c.bufferSize, out.imageBufferSize) << c.host;
        if (c.result != 0)
            EXPECT_TRUE(AdapterLog::hasLine(
                log.take(), "algo:  err: the format bufferPlanes->format " + std::to_string(c.host) + " not find"))
                << c.host;
    }
    // The comparison below is of the whole log, so lines left by the table must go first.
    log.take();
    // A null view or record ends in 1 before anything is filled, and the log line names both
    // pointers, which tells the two failures apart.
    EXPECT_EQ(1, algo.prepareImage(nullptr, &image, 0));
    EXPECT_EQ(1, algo.prepareImage(&nv21, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"algo:  bufferPlanes " + ptr(nullptr) + " image " + ptr(&image),
                                        "algo:  bufferPlanes " + ptr(&nv21) + " image " + ptr(nullptr)}),
              log.take());
}

// A mask handed to a first-generation library: one 8-bit plane of exactly width x height bytes.
TEST_F(ImageRecords, GrayMaskRecord) {
    // 24 x 10 gives 240 bytes with no padding. That is why stride equals width, scanline equals
    // height, and both image sizes equal the plane size.
    std::vector<uint8_t> mask(24 * 10, 7);
    DIZAlgoBase::Image image{};
    image.planes[0].fd = 9;  // left from an earlier use: plane 0 is index 0
    android::fillGrayImage(image, mask.data(), 24, 10);
    EXPECT_EQ(24, image.imageWidth);
    EXPECT_EQ(10, image.imageHeight);
    EXPECT_EQ(1, image.numPlane);
    EXPECT_EQ(240, image.imageSize);
    EXPECT_EQ(240, image.imageBufferSize);
    EXPECT_EQ(1, image.format);
    EXPECT_EQ(0, image.bufferType);
    EXPECT_EQ(0, image.orientation);
    EXPECT_EQ(24, image.planes[0].width);
    EXPECT_EQ(10, image.planes[0].height);
    EXPECT_EQ(24, image.planes[0].stride);
    EXPECT_EQ(10, image.planes[0].scanline);
    EXPECT_EQ(240, image.planes[0].plane_size);
    EXPECT_EQ(0, image.planes[0].fd);
    EXPECT_EQ(mask.data(), image.planes[0].data);
    EXPECT_EQ(0, image.planes[1].width);  // the second plane stays empty
}

TEST_F(ImageRecords, SecondGenerationPrepare) {
    Probe<DIZAlgoBase_V2> algo;
    // Set to 90 although no row of the table expects it: without a request this generation does
    // not take the orientation from the member, unlike the first one.
    algo.mOrientation = 90;
    // The two-plane formats expect 2 x 80 x 50 = 8000, the one-plane ones 4000. RGB counts three
    // bytes per visible pixel instead, 3 x 64 x 48 = 9216, and has a buffer type of its own. The
    // rejected RAW10 leaves plane count, type and size at 0.
    struct Case {
        uint32_t host;
        int result;
        int32_t format;
        int32_t numPlane;
        int32_t bufferType;
        int32_t bufferSize;
        int32_t orientation;  // the caller's 45 stays without a request, RGB sets 0
    } cases[] = {
        {DIZ_FMT_NV21, 0, 5, 2, 1, 2 * 80 * 50, 45},
        {DIZ_FMT_P010_QC, 0, 9, 2, 1, 2 * 80 * 50, 45},
        {DIZ_FMT_RGB_888, 0, 8, 1, 3, 3 * 64 * 48, 0},
        {DIZ_FMT_Y16, 0, 39, 1, 1, 80 * 50, 45},
        {DIZ_FMT_Y8, 0, kUnset, 1, 1, 80 * 50, 45},  // no library number: left as set
        {DIZ_FMT_RAW16, 0, 16, 1, 1, 80 * 50, 45},
        {DIZ_FMT_RAW10, 1, kUnset, 0, 0, 0, 45},
    };
    for (const Case& c : cases) {
        // The last argument is the view's plane count: two for the formats with a chroma plane,
        // one for the rest.
        DizBufferPlanes view = viewOf(c.host, 64, 48, 80, 50, c.host == DIZ_FMT_NV21 || c.host == DIZ_FMT_P010_QC ? 2 : 1);
        Image out;
        // Format, orientation and descriptor start from values the call would not produce itself,
        // so the checks can tell a field that was written from one left alone.
        out.format = kUnset;
        out.orientation = 45;
        out.planes[0].fd = 7;  // RGB leaves the record's descriptor, the others take the one passed
        log.take();
        EXPECT_EQ(c.result, algo.prepareImage(&view, &out, nullptr, 0)) << c.host;
        EXPECT_EQ(c.format, out.format) << c.host;
        EXPECT_EQ(c.numPlane, out.numPlane) << c.host;
        EXPECT_EQ(c.bufferType, out.bufferType) << c.host;
        EXPECT_EQ(c.bufferSize, out.imageBufferSize) << c.host;
        EXPECT_EQ(c.orientation, out.orientation) << c.host;
        // Geometry is compared for accepted formats alone, since a rejected one fills none of it.
        if (c.result == 0) {
            EXPECT_EQ(64, out.imageWidth) << c.host;
            EXPECT_EQ(48, out.imageHeight) << c.host;
            EXPECT_EQ(64 * 48, out.imageSize) << c.host;
            EXPECT_EQ(64, out.planes[0].width) << c.host;
            EXPECT_EQ(48, out.planes[0].height) << c.host;
            EXPECT_EQ(c.host == DIZ_FMT_RGB_888 ? 7 : 0, out.planes[0].fd) << c.host;
            EXPECT_EQ(80, out.planes[0].stride) << c.host;
            // Stride x scanline holds for RGB too, so its plane size of 4000 differs from its
            // image buffer size of 9216. For RGB the buffer size is therefore not the sum of the
            // planes.
            EXPECT_EQ(80 * 50, out.planes[0].plane_size) << c.host;
            EXPECT_EQ(view.planes[0].data, out.planes[0].data) << c.host;
        }
        // Taken once into a variable because take() empties the log and both checks below may need
        // the same lines.
        auto lines = log.take();
        // Y8 is accepted with result 0 and still logs the failed format lookup, so an error line
        // in the log does not by itself mean that the call failed.
        if (c.host == DIZ_FMT_Y8)
            EXPECT_TRUE(
                AdapterLog::hasLine(lines, "algo:  err: the format dizFormat " + std::to_string(c.host) + " not find"));
        if (c.result != 0)
            EXPECT_TRUE(AdapterLog::hasLine(
                lines, "algo:  err: the format bufferPlanes->format " + std::to_string(c.host) + " not find"))
                << c.host;
    }
    // The null checks mirror the first generation's: result 1 and one line with both pointers,
    // compared against the whole log.
    Image image;
    DizBufferPlanes view = viewOf(DIZ_FMT_NV21, 64, 48, 80, 50);
    log.take();
    EXPECT_EQ(1, algo.prepareImage(nullptr, &image, nullptr, 0));
    EXPECT_EQ(1, algo.prepareImage(&view, nullptr, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"algo:  bufferPlanes " + ptr(nullptr) + " image " + ptr(&image),
                                        "algo:  bufferPlanes " + ptr(&view) + " image " + ptr(nullptr)}),
              log.take());
}

TEST_F(ImageRecords, FormatMapping) {
    struct Case {
        uint32_t host;
        int32_t v1;
        int32_t v2;
    } cases[] = {
        {DIZ_FMT_NV21, 5, 5},
        {DIZ_FMT_YCBCR_420_888, 6, 6},
        {DIZ_FMT_RAW16, 16, 16},
        {DIZ_FMT_P010, 9, 9},
        {DIZ_FMT_P010_QC, 9, 9},
        {DIZ_FMT_Y16, kUnset, 39},
        {DIZ_FMT_RGB_888, kUnset, kUnset},  // RGB only through prepareImage
        {DIZ_FMT_Y8, kUnset, kUnset},
        {DIZ_FMT_RGBA_8888, kUnset, kUnset},
    };
    DIZAlgoBase v1;
    DIZAlgoBase_V2 v2;
    for (const Case& c : cases) {
        // The mapper returns its answer through the second argument and writes it on a match
        // alone. Starting from kUnset makes a miss visible as an unchanged value.
        auto f1 = static_cast<DIZAlgoBase::IMAGE_FORMAT_TYPE>(kUnset);
        auto f2 = static_cast<ImageFormatType>(kUnset);
        log.take();
        v1.covertDIZFormat2ImageFormat(c.host, f1);
        v2.covertDIZFormat2ImageFormat(c.host, f2);
        EXPECT_EQ(c.v1, f1) << c.host;
        EXPECT_EQ(c.v2, f2) << c.host;
        const std::string line = "algo:  err: the format dizFormat " + std::to_string(c.host) + " not find";
        auto lines = log.take();
        // Both generations log the same text to the same log, so the expected count is the number
        // of misses: 0 for NV21, 1 for Y16, which the second generation knows, and 2 for RGB.
        EXPECT_EQ((c.v1 == kUnset) + (c.v2 == kUnset), std::count(lines.begin(), lines.end(), line)) << c.host;
    }
}

TEST_F(ImageRecords, BayerPattern) {
    // The configured pattern picks the RAW format: 0 and 3 give 16, 1 gives 19, 2 gives 18 and 7
    // gives 17. A sensor without an entry also gets 16, so the log is what separates it from
    // pattern 0.
    struct Case {
        int pattern;  // -1: no entry for the sensor
        int32_t format;
    } cases[] = {{-1, 16}, {0, 16}, {1, 19}, {2, 18}, {3, 16}, {7, 17}};
    for (const Case& c : cases) {
        // The previous case's entry has to go, and the -1 case depends on there being none for the
        // sensor.
        DIZJsonParser::clearJsonValues();
        if (c.pattern >= 0)
            ASSERT_EQ(0, DIZJsonParser::setJsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", {c.pattern}, "IMX766"));
        Probe<DIZAlgoBase> v1;
        Probe<DIZAlgoBase_V2> v2;
        // The entry is stored under the sensor's name, so both adapters must carry the same name
        // the value was set for.
        v1.mSensorName = v2.mSensorName = "IMX766";
        DizBufferPlanes raw = viewOf(DIZ_FMT_RAW16, 64, 48, 128, 48, 1);
        DIZAlgoBase::Image image1;
        Image image2;
        log.take();
        ASSERT_EQ(0, v1.prepareImage(&raw, &image1, 0));
        ASSERT_EQ(0, v2.prepareImage(&raw, &image2, nullptr, 0));
        EXPECT_EQ(c.format, image1.format) << c.pattern;
        EXPECT_EQ(c.format, image2.format) << c.pattern;
        // Each of the two adapters reports the missing entry once, hence 2. With an entry present
        // neither logs it.
        EXPECT_EQ(c.pattern < 0 ? 2 : 0,
                  AdapterLog::count(log.take(), "err: sensor IMX766 : bayer pattern not config !!!"));
    }
}

// Each generation's prepareImage without a request.
int prepare(DIZAlgoBase& algo, DizBufferPlanes* view, DIZAlgoBase::Image* image, int fd) {
    return algo.prepareImage(view, image, fd);
}
// The overloads hide that the second generation takes a request before the descriptor. The null
// request keeps the typed tests on the path both generations share.
int prepare(DIZAlgoBase_V2& algo, DizBufferPlanes* view, Image* image, int fd) {
    return algo.prepareImage(view, image, nullptr, fd);
}

// Runs the same tests once for each adapter type. The members come from a base that depends on the
// template parameter, so the tests must reach them through this->.
template <class Adapter>
class PlaneFills : public ::testing::Test {
protected:
    AdapterLog log;
    Adapter algo;
};
using Adapters = ::testing::Types<DIZAlgoBase, DIZAlgoBase_V2>;
TYPED_TEST_SUITE(PlaneFills, Adapters);

// The chroma plane has its own pitch and rows: every field of plane 1 comes from the second
// plane of the view, and the buffer size is the sum of the two plane sizes.
TYPED_TEST(PlaneFills, EachPlaneKeepsItsOwnGeometry) {
    DizBufferPlanes view = viewOf(DIZ_FMT_NV21, 90, 51, 96, 52);
    // The chroma pitch and rows are made to differ from the luma's, so a fill that reuses plane
    // 0's numbers fails. Luma takes 96 x 52 = 4992, chroma 112 x 27 = 3024, together 8016.
    view.planes[1].rowStride = 112;
    view.planes[1].scanline = 27;
    typename TypeParam::Image image;
    ASSERT_EQ(0, prepare(this->algo, &view, &image, 4));
    EXPECT_EQ(2, image.numPlane);
    EXPECT_EQ(90 * 51, image.imageSize);
    EXPECT_EQ(96 * 52 + 112 * 27, image.imageBufferSize);
    // Chroma height is derived from the image, 51 / 2 = 25, while its scanline of 27 is taken from
    // the view as it stands.
    struct Want {
        int32_t width, height, stride, scanline, size;
    } want[] = {{90, 51, 96, 52, 96 * 52}, {90, 25, 112, 27, 112 * 27}};
    for (int k = 0; k < 2; ++k) {
        const auto& p = image.planes[k];
        EXPECT_EQ(want[k].width, p.width) << k;
        EXPECT_EQ(want[k].height, p.height) << k;
        EXPECT_EQ(want[k].stride, p.stride) << k;
        EXPECT_EQ(want[k].scanline, p.scanline) << k;
        EXPECT_EQ(want[k].size, p.plane_size) << k;
        EXPECT_EQ(4, p.fd) << k;
        EXPECT_EQ(view.planes[k].data, p.data) << k;
    }
    // One-plane formats take plane 0 only, whatever the view's second plane holds.
    view.format = DIZ_FMT_RAW16;
    // A fresh record, so that the 0 expected in plane 1 is not covered by the NV21 values filled
    // above.
    typename TypeParam::Image raw;
    ASSERT_EQ(0, prepare(this->algo, &view, &raw, 4));
    EXPECT_EQ(96 * 52, raw.imageBufferSize);
    EXPECT_EQ(0, raw.planes[1].plane_size);
}

// Sizes past the int32 range saturate at its largest value instead of wrapping negative.
TYPED_TEST(PlaneFills, OversizedGeometrySaturates) {
    constexpr int32_t kMax = 2147483647;
    // 60000 x 40000 is 2400000000 and 65536 x 40000 is 2621440000, both above 2147483647, so image
    // size and luma plane size each saturate.
    DizBufferPlanes view = viewOf(DIZ_FMT_NV21, 60000, 40000, 65536, 40000);
    view.planes[1].scanline = 20000;  // 65536 x 20000 still fits
    typename TypeParam::Image image;
    ASSERT_EQ(0, prepare(this->algo, &view, &image, 0));
    EXPECT_EQ(60000, image.imageWidth);
    EXPECT_EQ(kMax, image.imageSize);
    EXPECT_EQ(kMax, image.planes[0].plane_size);
    EXPECT_EQ(65536 * 20000, image.planes[1].plane_size);
    // The sum has to saturate as well: the luma size is already at the limit and 1310720000 for
    // chroma is added to it.
    EXPECT_EQ(kMax, image.imageBufferSize);
    // 3000000000 fits the view's unsigned width but not the record's signed one, so the limit
    // applies to plain fields as well as to products.
    view.width = 3000000000u;
    ASSERT_EQ(0, prepare(this->algo, &view, &image, 0));
    EXPECT_EQ(kMax, image.imageWidth);
    EXPECT_EQ(kMax, image.planes[1].width);
}

template <class Adapter>
class Copies : public ::testing::Test {
protected:
    AdapterLog log;
    Adapter algo;
};
TYPED_TEST_SUITE(Copies, Adapters);

// Fills a 16 x 8 two-plane record over the caller's vectors. The record borrows their memory, so
// they must outlive it and keep their size. An empty vector yields a plane of 0 bytes with a null
// pointer, which the copy tests use as a plane without data.
template <class ImageT>
void describe(ImageT* image, std::vector<uint8_t>& p0, std::vector<uint8_t>& p1) {
    image->imageWidth = 16;
    image->imageHeight = 8;
    image->numPlane = 2;
    image->imageSize = 128;
    image->imageBufferSize = static_cast<int32_t>(p0.size() + p1.size());
    image->bufferType = 1;
    image->orientation = 270;
    image->format = 5;
    // The fields run width, height, stride, scanline, plane size, descriptor, data.
    image->planes[0] = {16, 8, 16, 8, static_cast<int32_t>(p0.size()), 3, p0.empty() ? nullptr : p0.data()};
    image->planes[1] = {16, 4, 16, 4, static_cast<int32_t>(p1.size()), 3, p1.empty() ? nullptr : p1.data()};
}

TYPED_TEST(Copies, CopyImageBounds) {
    using ImageT = typename TypeParam::Image;
    // Different fill values per plane, so that a copy from the wrong plane shows.
    std::vector<uint8_t> s0(128, 1), s1(64, 2);
    ImageT src;
    describe(&src, s0, s1);

    std::vector<uint8_t> d0(128, 0), d1(64, 0);
    ImageT dst;
    describe(&dst, d0, d1);
    // describe() gives both records 270, so it is cleared here; otherwise the check below would
    // pass without any header copy.
    dst.orientation = 0;
    ASSERT_EQ(0, this->algo.copyImage(&src, &dst));
    EXPECT_EQ(s0, d0);
    EXPECT_EQ(s1, d1);
    EXPECT_EQ(270, dst.orientation);
    EXPECT_EQ(d0.data(), dst.planes[0].data);  // the destination keeps its memory

    // The destination's second plane has no data: plane 0 copied, then 65535.
    std::vector<uint8_t> e0(128, 0), none;
    ImageT noData;
    describe(&noData, e0, none);
    this->log.take();
    // 65535 reports a plane that could not be copied, as opposed to the 1 for a null record.
    // Planes are handled in order, so those before the failing one have already been written.
    EXPECT_EQ(65535, this->algo.copyImage(&src, &noData));
    EXPECT_EQ(s0, e0);
    EXPECT_TRUE(AdapterLog::hasLine(this->log.take(),
                                    "1 image data:" + ptr(s1.data()) + ", dst image data:" + ptr(nullptr)));
    // A record copied onto itself stays as it is, a plane without data included: 0.
    EXPECT_EQ(0, this->algo.copyImage(&noData, &noData));
    // A source plane of 0 bytes copies its description and no byte: 0.
    std::vector<uint8_t> g0(128, 0), g1(64, 9);
    ImageT emptyPlane = src;
    emptyPlane.planes[1].plane_size = 0;
    ImageT into;
    describe(&into, g0, g1);
    EXPECT_EQ(0, this->algo.copyImage(&emptyPlane, &into));
    EXPECT_EQ(s0, g0);
    EXPECT_EQ(std::vector<uint8_t>(64, 9), g1);
    // The description follows the source even when no byte moves: the destination's plane size
    // drops from 64 to 0 while its memory keeps the 9s.
    EXPECT_EQ(0, into.planes[1].plane_size);

    // A destination plane smaller than the source's: nothing written past it.
    std::vector<uint8_t> f0(128, 0), small(32, 0);
    // The destination's plane size is its capacity. 64 bytes into 32 is refused as a whole, not
    // cut, so the small buffer stays zero.
    ImageT tooSmall;
    describe(&tooSmall, f0, small);
    EXPECT_EQ(65535, this->algo.copyImage(&src, &tooSmall));
    EXPECT_EQ(std::vector<uint8_t>(32, 0), small);
    EXPECT_TRUE(AdapterLog::has(this->log.take(), "plane 1 of 64 bytes does not fit the destination's 32 bytes"));

    // More planes claimed than a record has: only four are walked.
    src.numPlane = 9;
    // Planes 2 and 3 repeat plane 1, so that all four walked planes have data and room. A fifth
    // would lie outside the record.
    dst.planes[2] = dst.planes[3] = dst.planes[1];
    src.planes[2] = src.planes[3] = src.planes[1];
    EXPECT_EQ(0, this->algo.copyImage(&src, &dst));

    // A record onto itself is a copy that succeeds.
    EXPECT_EQ(0, this->algo.copyImage(&src, &src));
    EXPECT_EQ(std::vector<uint8_t>(128, 1), s0);

    // A negative plane count walks no plane: the header only, the planes as they were.
    ImageT planeless;
    describe(&planeless, none, none);
    planeless.numPlane = -1;
    ImageT header;
    describe(&header, d0, d1);
    EXPECT_EQ(0, this->algo.copyImage(&planeless, &header));
    // The header takes the count unchanged, so -1 arrives in the destination. Plane 0 keeps its
    // 128 bytes although the source states 0.
    EXPECT_EQ(-1, header.numPlane);
    EXPECT_EQ(128, header.planes[0].plane_size);

    this->log.take();
    EXPECT_EQ(1, this->algo.copyImage(nullptr, &dst));
    EXPECT_EQ(1, this->algo.copyImage(&src, nullptr));
    EXPECT_EQ((std::vector<std::string>{"algo:   pImage " + ptr(nullptr) + " pDstImage " + ptr(&dst),
                                        "algo:   pImage " + ptr(&src) + " pDstImage " + ptr(nullptr)}),
              this->log.take());
}

TYPED_TEST(Copies, SuffixesAndPrintout) {
    // Formats without a suffix of their own fall back to .YUV and log a line, so the expected log
    // count can be derived from the suffix.
    struct Case {
        int format;
        const char* suffix;
    } cases[] = {{1, ".gray"}, {3, ".yv12"}, {5, ".nv21"}, {6, ".nv12"}, {9, ".YUV"}, {8, ".YUV"},
                 {11, ".raw"}, {16, ".raw"}, {20, ".raw"}, {21, ".YUV"}, {39, ".YUV"}};
    for (const Case& c : cases) {
        char buffer[16];
        this->log.take();
        this->algo.getSuffix(buffer, c.format, sizeof(buffer));
        EXPECT_STREQ(c.suffix, buffer) << c.format;
        bool odd = std::strcmp(c.suffix, ".YUV") == 0;
        EXPECT_EQ(odd ? 1 : 0, AdapterLog::count(this->log.take(), "format:")) << c.format;
    }
    char tiny[3];
    // The size includes the terminator: 3 bytes leave room for two characters of .nv21.
    this->algo.getSuffix(tiny, 5, sizeof(tiny));
    EXPECT_STREQ(".n", tiny);
    this->algo.getSuffix(nullptr, 5, 16);  // no buffer: nothing written

    std::vector<uint8_t> p0(128), p1(64);
    typename TypeParam::Image image;
    describe(&image, p0, p1);
    this->log.take();
    EXPECT_EQ(0, this->algo.printfImage(&image));
    auto lines = this->log.take();
    // One header line and one for each of the two planes.
    ASSERT_EQ(3u, lines.size());
    // The bracketed numbers are width, height, image size and buffer size, the last being 128 + 64
    // = 192.
    EXPECT_TRUE(AdapterLog::has(lines, "numPlane 2 bt 1 o 270 image_info(16 8 128 192) format 5"));
    EXPECT_TRUE(AdapterLog::has(lines, "planes.[1](w:16 h:4 stride:16 scanline:4 data:"));
    // Padded rows, so that each number of a plane line differs.
    image.planes[0].stride = 24;
    image.planes[0].scanline = 10;
    // 24 x 10 = 240 and 24 x 5 = 120 describe more than the vectors hold (128 and 64). That suits
    // a print-out, but this record must not be handed to a copy.
    image.planes[0].plane_size = 240;
    image.planes[1].stride = 24;
    image.planes[1].scanline = 5;
    image.planes[1].plane_size = 120;
    EXPECT_EQ(0, this->algo.printfImage(&image));
    lines = this->log.take();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("algo:  planes.[0](w:16 h:8 stride:24 scanline:10 data:" + ptr(p0.data()) + " plane_size:240)", lines[1]);
    EXPECT_EQ("algo:  planes.[1](w:16 h:4 stride:24 scanline:5 data:" + ptr(p1.data()) + " plane_size:120)", lines[2]);
    // A negative plane count prints the header line alone.
    image.numPlane = -1;
    EXPECT_EQ(0, this->algo.printfImage(&image));
    EXPECT_EQ(1u, this->log.take().size());
    EXPECT_EQ(1, this->algo.printfImage(nullptr));
}

}  // namespace
