// Row-identical copies on padded buffers, through each copy road, and the plane copy's bounds.
#include <algorithm>
#include <vector>

#include "DIZFrameCopy.h"
#include "frame_copy_fixture.h"

using namespace android;

namespace {

// Sources with their own padding; destinations get 128-byte strides, 32-row scanlines and a
// 64-byte plane gap from the fixture.
const BufferGeometry kFormats[] = {
    {"NV21", DIZ_FMT_NV21, 64, 48, 80, 56, 0},
    {"NV21_gap", DIZ_FMT_NV21, 62, 46, 96, 50, 320},
    {"NV21_same_plane0", DIZ_FMT_NV21, 64, 48, 128, 64, 0},  // plane 0 as the destination's, chroma elsewhere
    {"P010", DIZ_FMT_P010, 64, 48, 160, 52, 0},
    {"P010_qc", DIZ_FMT_P010_QC, 60, 40, 192, 40, 64},
    {"RAW16", DIZ_FMT_RAW16, 64, 48, 144, 50, 0},
    {"RAW10", DIZ_FMT_RAW10, 64, 48, 96, 49, 0},
    {"RAW10_narrow", DIZ_FMT_RAW10, 62, 30, 80, 30, 0},
};

// The values index the name table in caseName, so a new road goes at the end here and at the end
// of that table.
enum class Road { Legacy, NewMethod, Group };

// One run of the parameterized test: a source layout and the copy step that has to carry it over.
struct RoadCase {
    BufferGeometry geometry;
    Road road;
};

// GoogleTest finds this by argument-dependent lookup, and without it a failing case would be
// printed as raw bytes. The road is left out because the test's name already ends with it.
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.geometry.name; }

// Crosses the eight layouts with the three roads into 24 cases, with the three roads of one layout
// next to each other.
std::vector<RoadCase> allCases() {
    std::vector<RoadCase> cases;
    for (const BufferGeometry& g : kFormats) {
        for (Road r : {Road::Legacy, Road::NewMethod, Road::Group}) cases.push_back({g, r});
    }
    return cases;
}

// GoogleTest accepts only letters, digits and underscores in a case name and wants each name once,
// which binds the names in kFormats too. P010_qc on the group road becomes "P010_qc_group".
std::string caseName(const ::testing::TestParamInfo<RoadCase>& info) {
    // Same order as Road, since the enum value is the index: Road::NewMethod is 1 and picks "new".
    static const char* roads[] = {"legacy", "new", "group"};
    return std::string(info.param.geometry.name) + "_" + roads[static_cast<int>(info.param.road)];
}

// WithParamInterface adds GetParam without a second ::testing::Test base, which FrameCopyFixture
// already brings.
class RowIdenticalCopy : public FrameCopyFixture, public ::testing::WithParamInterface<RoadCase> {};

}  // namespace

TEST_P(RowIdenticalCopy, CopiesImageAndTdataRowByRow) {
    const RoadCase& c = GetParam();
    // Two frames fill slots 0 and 1, so the legacy copy is expected at slot 2, the first one past
    // the inputs.
    req().frameNum = 2;
    putFrame(0, c.geometry, true);
    putFrame(1, c.geometry, true);
    params().set<int>("ref_frame_index", 0);

    // The source handles are read before the step runs, so the comparison below uses the original
    // buffers even if a step changed what slot 0 holds.
    void* srcImage = slot(0).imageBuffer;
    void* srcTdata = slot(0).tdataBuffer;
    void* copyImage = nullptr;
    void* copyTdata = nullptr;
    switch (c.road) {
        case Road::Legacy:
            ASSERT_EQ(doCopyFrameItf(&req()), 0);
            copyImage = slot(2).imageBuffer;
            copyTdata = slot(2).tdataBuffer;
            break;
        // This road leaves its copy in slot 0 of the separate copy record and not in the request's
        // own slots.
        case Road::NewMethod:
            useNewMethod(true);
            ASSERT_EQ(doCopyFrameItf(&req()), 0);
            copyImage = copyRec().dizInputBuff[0].imageBuffer;
            copyTdata = copyRec().dizInputBuff[0].tdataBuffer;
            break;
        case Road::Group:
            params().set<bool>("group_photo_on_off", true);
            params().set<int>("ref_frame_index", 1);  // frame 0 is the one copied
            ASSERT_EQ(runStepWithHangDetector(doCopyGroupItf, &req()), 0);
            // Group copies start two slots past the inputs, at 2 + 2 = 4. One frame of the two is
            // the reference, so a single copy is made and the exclusive end is 5.
            ASSERT_EQ(params().get<int>("group_photo_start_index", -1), 4);
            ASSERT_EQ(params().get<int>("group_photo_end_index", -1), 5);
            copyImage = slot(4).imageBuffer;
            copyTdata = slot(4).tdataBuffer;
            break;
    }
    ASSERT_NE(copyImage, nullptr);
    // A step that handed back the source itself would pass the row comparison trivially, so the
    // handles have to differ first.
    ASSERT_NE(copyImage, srcImage);
    DizHostBufferLayout src, dst;
    ASSERT_TRUE(DizHostBuffers::layout(srcImage, &src));
    ASSERT_TRUE(DizHostBuffers::layout(copyImage, &dst));
    // Guards the table against a change in the fixture's strides. A 64 x 48 NV21 destination has
    // stride 128 and 64 scanlines, and "NV21_same_plane0" is built to match that. Its chroma still
    // starts at 128 * 64 = 8192, while the destination's starts 64 bytes later at 8256, so a copy
    // that compared plane 0 alone would shift the chroma.
    const bool samePlane0 = src.planes[0].rowStride == dst.planes[0].rowStride &&
                            src.planes[0].scanline == dst.planes[0].scanline;
    EXPECT_EQ(samePlane0, std::string(c.geometry.name) == "NV21_same_plane0") << "source layout as intended";
    EXPECT_TRUE(rowsEqual(srcImage, copyImage));
    ASSERT_NE(copyTdata, nullptr);
    EXPECT_TRUE(rowsEqual(srcTdata, copyTdata));
    // A count of zero on both buffers shows that each lock the step took was given back.
    EXPECT_EQ(DizHostBuffers::lockCount(srcImage), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(copyImage), 0);
    // The source is unlocked first, then the copy.
    EXPECT_LT(DizHostBuffers::lastUnlockOrder(srcImage), DizHostBuffers::lastUnlockOrder(copyImage));
    EXPECT_LT(DizHostBuffers::lastUnlockOrder(srcTdata), DizHostBuffers::lastUnlockOrder(copyTdata));
}

INSTANTIATE_TEST_SUITE_P(Formats, RowIdenticalCopy, ::testing::ValuesIn(allCases()), caseName);

// Direct views over exact-size memory: a copy never reads or writes past either image
// (the address sanitizer sees any overrun), and each plane keeps its own stride.
namespace {

// Owns the plane memory together with the description that points into it. Moving a View keeps the
// addresses valid because the vectors hand over their heap blocks, but a copied View would still
// point at the blocks of the one it was copied from.
struct View {
    std::vector<std::vector<uint8_t>> planes;
    DizBufferPlanes v;
};

// A view whose planes live in separate, exact-size blocks.
View makeView(std::initializer_list<std::pair<uint32_t, uint32_t>> strideRows, uint8_t fill) {
    View view;
    // The product is taken in size_t, and the blocks are made before the second loop stores their
    // addresses.
    for (auto [stride, rows] : strideRows) view.planes.emplace_back(size_t(stride) * rows, fill);
    // The same format goes into each view, so the cases differ by strides, rows, counts, sizes and
    // addresses and not by format.
    view.v.format = DIZ_FMT_NV21;
    view.v.planeCount = static_cast<uint32_t>(view.planes.size());
    uint32_t size = 0;
    int p = 0;
    for (auto [stride, rows] : strideRows) {
        view.v.planes[p].data = view.planes[p].data();
        view.v.planes[p].rowStride = stride;
        view.v.planes[p].scanline = rows;
        // The size is the sum over the planes although they lie in separate blocks: {32, 8} and
        // {32, 4} give 256 + 128 = 384. Copying that many bytes from plane 0's address would run
        // off its 256-byte block, which the address sanitizer reports.
        size += stride * rows;
        ++p;
    }
    view.v.size = size;
    return view;
}

// Bytes count upwards modulo 256 and plane 1 starts at 100, so a wrong plane or a wrong offset
// shows up as a wrong value. With a stride of 32 the rows repeat after eight.
void pattern(View& view) {
    for (size_t p = 0; p < view.planes.size(); ++p)
        for (size_t i = 0; i < view.planes[p].size(); ++i) view.planes[p][i] = static_cast<uint8_t>(p * 100 + i);
}

}  // namespace

// Checks each destination byte on its own: inside the overlap of both planes it must equal the
// source byte at the same row and column, and elsewhere it must still hold the fill value.
TEST(CopyBufferPlanes, EachPlaneFromItsOwnAddressWithinBothImages) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<uint32_t, uint32_t>> src;
        std::initializer_list<std::pair<uint32_t, uint32_t>> dst;
        uint32_t srcCount = 0;  // 0: every plane of src counts
    };
    // The lists inside each Case stay valid because brace-initializing the aggregate ties their
    // backing arrays to the lifetime of this array. A Case filled by assignment from a temporary
    // list would be left dangling.
    const Case cases[] = {
        {"wider destination", {{32, 8}, {32, 4}}, {{64, 16}, {64, 8}}},
        {"narrower destination", {{64, 16}, {64, 8}}, {{32, 8}, {32, 4}}},
        {"more destination planes", {{32, 8}}, {{32, 8}, {32, 4}}},
        {"source counts fewer planes than it holds", {{32, 8}, {32, 4}}, {{48, 8}, {48, 4}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View src = makeView(c.src, 0);
        pattern(src);
        // Lowered after the pattern is written, so plane 1 still has an address and data but must
        // be treated as absent.
        if (c.srcCount != 0) src.v.planeCount = c.srcCount;
        // 0xEE marks bytes that nobody wrote.
        View dst = makeView(c.dst, 0xEE);
        copyBufferPlanes(src.v, dst.v);
        for (uint32_t p = 0; p < dst.v.planeCount; ++p) {
            const DizBufferPlane& d = dst.v.planes[p];
            const bool inSource = p < src.v.planeCount;
            for (uint32_t r = 0; r < d.scanline; ++r) {
                for (uint32_t x = 0; x < d.rowStride; ++x) {
                    const uint8_t got = dst.planes[p][size_t(r) * d.rowStride + x];
                    // The overlap is the smaller row count by the smaller stride. For the wider
                    // destination that is rows 0 to 7 and bytes 0 to 31 of plane 0, and the other
                    // half of each 64-byte row must stay 0xEE.
                    if (inSource && r < src.v.planes[p].scanline && x < src.v.planes[p].rowStride) {
                        ASSERT_EQ(got, src.planes[p][size_t(r) * src.v.planes[p].rowStride + x])
                            << "plane " << p << " row " << r << " x " << x;
                    } else {
                        ASSERT_EQ(got, 0xEE) << "written outside the source: plane " << p << " row " << r;
                    }
                }
            }
        }
    }
}

// The source holds 256 bytes and the destination claims 320. Trusting the destination's size would
// read 64 bytes past the source block, so the last destination byte has to stay untouched.
TEST(CopyBufferPlanes, SameLayoutBlockCopyStopsAtTheSmallerSize) {
    // One contiguous block each; the destination claims a larger size than the source has.
    std::vector<uint8_t> src(32 * 8), dst(32 * 8 + 64, 0xEE);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
    DizBufferPlanes s, d;
    for (DizBufferPlanes* v : {&s, &d}) {
        v->planeCount = 1;
        v->planes[0].rowStride = 32;
        v->planes[0].scanline = 8;
    }
    s.planes[0].data = src.data();
    s.size = static_cast<uint32_t>(src.size());
    d.planes[0].data = dst.data();
    d.size = static_cast<uint32_t>(dst.size());
    copyBufferPlanes(s, d);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin()));
    EXPECT_EQ(dst.back(), 0xEE);
}

TEST(CopyBufferPlanes, SameLayoutBlockCopyIsTheDestinationSize) {
    // Luma 32 x 8 with chroma 32 x 4 right after it, in one block each; the destination's image
    // ends 16 bytes before its last chroma row does: those bytes are not the image's.
    constexpr size_t kExtent = 32 * 8 + 32 * 4;
    std::vector<uint8_t> src(kExtent), dst(kExtent, 0xEE);
    // Seven is odd, so any 256 neighbouring bytes are distinct and a shifted copy cannot match.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 3);
    DizBufferPlanes s, d;
    // The pairs hold pointers, so the loop fills s and d themselves.
    for (auto [v, mem] : {std::pair{&s, &src}, std::pair{&d, &dst}}) {
        v->planeCount = 2;
        v->planes[0].data = mem->data();
        v->planes[1].data = mem->data() + 32 * 8;
        for (int p : {0, 1}) v->planes[p].rowStride = 32;
        v->planes[0].scanline = 8;
        v->planes[1].scanline = 4;
    }
    s.size = kExtent;
    // 384 - 16 = 368 bytes: the luma, three chroma rows and half of the fourth. The copy has to
    // stop in the middle of that row.
    d.size = kExtent - 16;
    copyBufferPlanes(s, d);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + d.size, dst.begin()));
    EXPECT_EQ(std::count(dst.begin() + d.size, dst.end(), 0xEE), 16) << "written past the destination's size";
}

TEST(CopyBufferPlanes, SameLayoutWithAPlaneGapCopiesEachPlane) {
    // Luma 32 x 8, then a 48-byte gap, then chroma 32 x 4, in one block each: every row of both
    // planes arrives.
    constexpr size_t kGap = 48;
    // Chroma starts at 256 + 48 = 304 and the block ends at 304 + 128 = 432. The strides and
    // scanlines alone would place it at 256.
    constexpr size_t kChroma = 32 * 8 + kGap;
    constexpr size_t kTotal = kChroma + 32 * 4;
    std::vector<uint8_t> src(kTotal), dst(kTotal, 0xEE);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 5 + 1);
    DizBufferPlanes s, d;
    for (auto [v, mem] : {std::pair{&s, &src}, std::pair{&d, &dst}}) {
        v->planeCount = 2;
        v->planes[0].data = mem->data();
        v->planes[1].data = mem->data() + kChroma;
        for (int p : {0, 1}) v->planes[p].rowStride = 32;
        v->planes[0].scanline = 8;
        v->planes[1].scanline = 4;
        v->size = kTotal;
    }
    copyBufferPlanes(s, d);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + 32 * 8, dst.begin())) << "luma";
    // The 48 gap bytes are not compared, so a copy may carry them over or leave them.
    EXPECT_TRUE(std::equal(src.begin() + kChroma, src.end(), dst.begin() + kChroma)) << "chroma";
}

TEST(CopyBufferPlanes, SkipsPlanesWithoutRowsAndEmptyViews) {
    View src = makeView({{16, 4}, {16, 2}}, 0);
    pattern(src);
    View dst = makeView({{16, 4}, {16, 2}}, 0xEE);
    // The plane count stays 2 and the second block keeps its 32 bytes, so the missing rows are
    // what must stop the copy.
    dst.v.planes[1].scanline = 0;  // addresses into another plane: not a plane of its own
    dst.v.size = 16 * 4;
    copyBufferPlanes(src.v, dst.v);
    EXPECT_TRUE(std::equal(src.planes[0].begin(), src.planes[0].end(), dst.planes[0].begin()));
    EXPECT_EQ(std::count(dst.planes[1].begin(), dst.planes[1].end(), 0xEE), 32);

    // A destination plane without an address gets nothing, though the image's size covers it.
    std::vector<uint8_t> from(16 * 4 + 16 * 2), to(from.size(), 0xEE);
    // The values run from 1 to 96 and never reach 0xEE (238), so a copied byte cannot pass for an
    // untouched one.
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i + 1);
    DizBufferPlanes s, d;
    for (auto [v, mem] : {std::pair{&s, &from}, std::pair{&d, &to}}) {
        v->planeCount = 2;
        v->planes[0].data = mem->data();
        v->planes[1].data = mem->data() + 16 * 4;
        for (int p : {0, 1}) v->planes[p].rowStride = 16;
        v->planes[0].scanline = 4;
        v->planes[1].scanline = 2;
        v->size = static_cast<uint32_t>(mem->size());
    }
    // Cleared after the setup, so the stride, the rows and the 96-byte size still describe a
    // second plane. A block copy by size would write its 32 bytes.
    d.planes[1].data = nullptr;
    copyBufferPlanes(s, d);
    EXPECT_TRUE(std::equal(from.begin(), from.begin() + 16 * 4, to.begin()));
    EXPECT_EQ(std::count(to.begin() + 16 * 4, to.end(), 0xEE), 32) << "written where no plane is";

    View noPlane0 = makeView({{16, 4}, {16, 2}}, 0xEE);
    noPlane0.v.planes[0].data = nullptr;  // no image to copy into: nothing is written
    // Plane 1 still has an address and rows here, yet it must not be filled on its own.
    copyBufferPlanes(src.v, noPlane0.v);
    EXPECT_EQ(std::count(noPlane0.planes[1].begin(), noPlane0.planes[1].end(), 0xEE), 32);

    View none = makeView({{16, 4}}, 0xEE);
    // The address, the rows and the size stay set, so the count alone has to keep the 64 bytes
    // untouched.
    none.v.planeCount = 0;
    copyBufferPlanes(src.v, none.v);
    EXPECT_EQ(std::count(none.planes[0].begin(), none.planes[0].end(), 0xEE), 64);
}
