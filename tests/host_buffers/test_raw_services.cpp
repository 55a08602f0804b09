// Host services of raw captures: quad-Bayer remosaic, Bayer-to-YUV conversion, the scheduling
// hint service, the buffer pool and the IPE pass's P010 conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

// Runs the host's raw-capture services on small frames whose results are known beforehand:
// remosaic, the forms of b2yProcess and the convert call, DIZQmv handles, the buffer pool and the
// IPE pass. Frames come from makeBuffer, are filled and read through plane rows, and reach a
// service directly, in a DIZBufferInfo or in a request slot. A test releases what it allocates,
// except where a pass swaps the slot's buffer and releases the old one. Journals, counters and the
// forced failure outlast a single call, so tests clear them around their use.
void* makeBuffer(uint32_t format, uint32_t w, uint32_t h) {
    void* b = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, __FILE__, __LINE__), 0);
    return b;
}

// r counts rows of the given plane, so plane 1 of a 4-row P010 frame has rows 0 and 1. It suits
// formats with 2-byte samples, here RAW16 and P010.
uint16_t* row16(void* b, int plane, uint32_t r) {
    return reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, plane, r));
}

// RGGB cells of (r, g, b) 10-bit values over the whole frame, or only from column `from` on.
void fillBayer(void* b, uint32_t w, uint32_t h, uint16_t r, uint16_t g, uint16_t bl, uint32_t from = 0) {
    for (uint32_t y = 0; y < h; ++y) {
        uint16_t* row = row16(b, 0, y);
        for (uint32_t x = 0; x < w; ++x) {
            const bool bright = x >= from;
            const uint16_t v = (y & 1) == 0 ? ((x & 1) == 0 ? r : g) : ((x & 1) == 0 ? g : bl);
            row[x] = bright ? v : 0;
        }
    }
}

// One colour (red 800, greens 400, blue 100) laid out in each colour-filter order: every order
// gives the same NV21 pixel once the request's static metadata names it, through both forms of
// the service; without the tag the buffer is read as RGGB, so a BGGR frame comes out with red
// and blue exchanged.
TEST(BayerToYuv, FollowsTheRequestsColourFilterArrangement) {
    // Offsets of red and blue in the 2 x 2 cell, by arrangement value.
    struct Order {
        uint8_t arrangement;
        uint32_t rx, ry, bx, by;
    };
    const Order orders[] = {{0, 0, 0, 1, 1}, {1, 1, 0, 0, 1}, {2, 0, 1, 1, 0}, {3, 1, 1, 0, 0}};
    // The samples become 200, 100 and 25 in 8 bits. Luma is (15400 + 15000 + 725 + 128) >> 8 =
    // 122, V is (14503 >> 8) + 128 = 184, and U is (-13772 >> 8) + 128 = 74, as the shift takes
    // the negative sum down to -54.
    const int r = 800 >> 2, g = 400 >> 2, b = 100 >> 2;
    auto clamp8 = [](int v) { return std::min(255, std::max(0, v)); };
    const int wantY = clamp8((77 * r + 150 * g + 29 * b + 128) >> 8);
    const int wantV = clamp8(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128);
    const int wantU = clamp8(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128);
    android::AlgoProcessData request;
    request.staticMetadata = allocate_camera_metadata(4, 64);
    for (const Order& o : orders) {
        SCOPED_TRACE(int(o.arrangement));
        void* raw = makeBuffer(DIZ_FMT_RAW16, 16, 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t cx = x & 1, cy = y & 1;
                row16(raw, 0, y)[x] = cx == o.rx && cy == o.ry ? 800 : (cx == o.bx && cy == o.by ? 100 : 400);
            }
        camera_metadata_entry_t e;
        // The first round adds the tag and later rounds update it, because
        // add_camera_metadata_entry appends without looking for an existing entry and would leave
        // duplicates.
        if (find_camera_metadata_entry(request.staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &e) == 0)
            ASSERT_EQ(update_camera_metadata_entry(request.staticMetadata, e.index, &o.arrangement, 1, nullptr), 0);
        else
            ASSERT_EQ(add_camera_metadata_entry(request.staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT,
                                                &o.arrangement, 1),
                      0);
        android::DIZBufferInfo slot;
        slot.imageBuffer = raw;
        void* out = nullptr;
        // This form writes to a new buffer and leaves raw intact for the conversions below. The
        // frame has one colour throughout, so halving 16 x 8 to 8 x 4 doesn't change the expected
        // bytes.
        ASSERT_EQ(android::b2yProcess(&request, slot, &out, nullptr, 8, 4, 0, nullptr, false), 0);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(DizHostBuffers::planeRow(out, 0, y)[x], wantY) << x << "," << y;
        for (uint32_t x = 0; x < 8; x += 2) {
            EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 1)[x], wantV) << x;
            EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 1)[x + 1], wantU) << x;
        }
        DIZMemTrace::HardwareBuff::release(out);
        if (o.arrangement == 3) {
            out = nullptr;
            ASSERT_EQ(android::b2yProcess(nullptr, slot, &out, nullptr, 8, 4, 0, nullptr, false), 0);
            // Read as RGGB, the BGGR frame has red 25 and blue 200, so V is (-11572 >> 8) + 128 =
            // 82 instead of 184.
            EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 0)[0], clamp8(((128 * b - 107 * g - 21 * r + 128) >> 8) + 128));
            DIZMemTrace::HardwareBuff::release(out);
        }
        // The raw pass over the request's slots converts the same way, in place and at full size.
        request.frameNum = 1;
        request.dizInputBuff[0].imageBuffer = raw;
        // The pass puts a new buffer in the slot and disposes of raw, so raw isn't released here.
        // The slot is then emptied, which leaves the converted buffer to the test alone.
        ASSERT_EQ(android::b2yProcess(&request, 0, 0, 0, false, nullptr, 1), 0);
        void* converted = request.dizInputBuff[0].imageBuffer;
        request.dizInputBuff[0].imageBuffer = nullptr;
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(DizHostBuffers::planeRow(converted, 0, y)[x], wantY) << x << "," << y;
        EXPECT_EQ(DizHostBuffers::planeRow(converted, 1, 3)[14], wantV);
        EXPECT_EQ(DizHostBuffers::planeRow(converted, 1, 3)[15], wantU);
        DIZMemTrace::HardwareBuff::release(converted);
    }
    free_camera_metadata(request.staticMetadata);
    request.staticMetadata = nullptr;
}

TEST(Remosaic, EveryTileBecomesRggb) {
    // Quad layout: 2x2 cells of one colour code (0 R, 1 Gr, 2 Gb, 3 B), 4x4 tiles; 10 x 6 cuts a tile.
    for (auto [w, h] : {std::pair<int, int>{8, 8}, {10, 6}}) {
        std::vector<uint16_t> src(static_cast<size_t>(w) * h), dst(src.size(), 0xFFFF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) src[y * w + x] = static_cast<uint16_t>(((x >> 1) & 1) + 2 * ((y >> 1) & 1));
        ASSERT_EQ(DIZFormatConverter::remosaic(src.data(), dst.data(), w, h, w, w, h, w), 0);
        // Exact positions are checked in whole 4 x 4 tiles, which is 8 x 4 samples for 10 x 6. The
        // cut columns and rows need just hold a code up to 3, which the 0xFFFF fill fails wherever
        // nothing was written.
        const int fullW = w & ~3, fullH = h & ~3;
        for (int y = 0; y < fullH; ++y)
            for (int x = 0; x < fullW; ++x) EXPECT_EQ(dst[y * w + x], (x & 1) + 2 * (y & 1)) << x << "," << y;
        for (uint16_t v : dst) EXPECT_LE(v, 3);
    }
    uint16_t a[4] = {};
    EXPECT_EQ(DIZFormatConverter::remosaic(nullptr, a, 2, 2, 2, 2, 2, 2), -1);
    EXPECT_EQ(DIZFormatConverter::remosaic(a, a, 2, 2, 1, 2, 2, 2), -1);
    EXPECT_EQ(DIZFormatConverter::remosaic(a, a, 0, 2, 2, 2, 2, 2), -1);
}

TEST(BayerToYuv, ConvertsTheCropToTheAskedSize) {
    android::b2y::clearJournal();
    void* raw = makeBuffer(DIZ_FMT_RAW16, 32, 16);
    // 512 >> 2 = 128 for all three colours, so luma is 128. The weights of each chroma formula sum
    // to zero, which leaves U and V at the midpoint 128.
    fillBayer(raw, 32, 16, 512, 512, 512, 16);  // left half black, right half grey
    android::DIZBufferInfo slot;
    slot.imageBuffer = raw;
    struct Case {
        APSRECT crop;
        int w, h;
        uint8_t left, right;  // luma at the output's first and last column
    };
    // The first crop takes the grey half alone, so both edges read 128. The second spans the frame
    // and must keep the step, 0 at the left edge and 128 at the right.
    for (const Case& c : {Case{{16, 0, 16, 16}, 8, 4, 128, 128}, Case{{0, 0, 32, 16}, 16, 8, 0, 128}}) {
        APSRECT crop = c.crop;
        void* out = nullptr;
        ASSERT_EQ(android::b2yProcess(nullptr, slot, &out, nullptr, c.w, c.h, 2, &crop, false), 0);
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(out, &l));
        EXPECT_EQ(l.format, static_cast<uint32_t>(DIZ_FMT_NV21));
        EXPECT_EQ(l.width, static_cast<uint32_t>(c.w));
        EXPECT_EQ(l.height, static_cast<uint32_t>(c.h));
        EXPECT_EQ(DizHostBuffers::planeRow(out, 0, 0)[0], c.left);
        EXPECT_EQ(DizHostBuffers::planeRow(out, 0, c.h - 1)[c.w - 1], c.right);
        EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 0)[c.w - 2], 128);  // grey: no colour
        DIZMemTrace::HardwareBuff::release(out);
    }
    // Red cells only: V above the middle, U below.
    fillBayer(raw, 32, 16, 1020, 0, 0);
    void* out = nullptr;
    ASSERT_EQ(android::b2yProcess(nullptr, slot, &out, nullptr, 4, 2, 0, nullptr, false), 0);
    EXPECT_GT(DizHostBuffers::planeRow(out, 1, 0)[0], 200);
    EXPECT_LT(DizHostBuffers::planeRow(out, 1, 0)[1], 128);
    DIZMemTrace::HardwareBuff::release(out);
    // Depends on the journal being cleared at the start: front is the first crop's call and back
    // the latest one. The base number is the call's seventh argument.
    EXPECT_EQ(android::b2y::journal().front(), "b2yProcess 8x4 base 2 crop 16,0,16,16");
    EXPECT_EQ(android::b2y::journal().back(), "b2yProcess 4x2 base 0 crop none");

    const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff);
    for (auto [w, h, fail] : {std::tuple<int, int, bool>{5, 4, false}, {0, 4, false}, {8, 4, true}}) {
        android::b2y::setFail(fail);
        // A non-null junk value shows that a refused call, for an odd width, a zero width or a
        // forced failure, sets out to null itself.
        out = reinterpret_cast<void*>(1);
        EXPECT_EQ(android::b2yProcess(nullptr, slot, &out, nullptr, w, h, 0, nullptr, false), -1);
        EXPECT_EQ(out, nullptr);
    }
    android::b2y::setFail(false);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before.count);
    DIZMemTrace::HardwareBuff::release(raw);
}

// Every output byte, pinned as checksums taken from a reference run: a varied 10-bit Bayer frame
// converted in each colour order (and without a tag), whole and through odd, cut and enlarging
// crops to odd and even sizes, into the 8-bit forms and P010.
TEST(BayerToYuv, OutputBytesMatchTheReferenceChecksums) {
    constexpr uint32_t kW = 20, kH = 14;
    void* raw = makeBuffer(DIZ_FMT_RAW16, kW, kH);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            // A fixed recurrence with unsigned wrap-around gives the same frame on every run,
            // which the pinned checksums depend on. The shift and mask keep ten bits of the seed.
            seed = seed * 1103515245u + 12345u;
            row16(raw, 0, y)[x] = static_cast<uint16_t>((seed >> 16) & 1023);
        }
    struct Case {
        bool crop;
        APSRECT rect;
        int w, h;
        uint32_t format;
        uint32_t checksum;
    };
    // On the 20 x 14 frame the crop {15, 9, 10, 10} would end at column 25 and row 19, so just 5 x
    // 5 source samples lie inside it. {5, 3, 7, 5} is enlarged, up to 13 x 11.
    const Case cases[] = {
        {false, {}, 20, 14, DIZ_FMT_NV21, 0x2a6dc3ba},
        {false, {}, 20, 14, DIZ_FMT_P010, 0xdc20f203},
        {true, {3, 1, 11, 9}, 8, 6, DIZ_FMT_NV21, 0x38a2c5a},
        {true, {3, 1, 11, 9}, 8, 6, DIZ_FMT_YCBCR_420_888, 0x6ce77d14},
        {true, {3, 1, 11, 9}, 7, 5, DIZ_FMT_P010, 0xa258b3ce},
        {true, {5, 3, 7, 5}, 13, 11, DIZ_FMT_NV21, 0x75208cf3},
        {true, {5, 3, 7, 5}, 12, 10, DIZ_FMT_P010, 0xb9583845},
        {true, {15, 9, 10, 10}, 9, 7, DIZ_FMT_YCBCR_420_888, 0x8196afd0},
        {true, {15, 9, 10, 10}, 6, 4, DIZ_FMT_P010, 0xd7060406},
    };
    android::AlgoProcessData request;
    request.staticMetadata = allocate_camera_metadata(4, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " format " + std::to_string(c.format));
        const uint32_t bytes = c.format == DIZ_FMT_P010 ? 2 : 1;
        // One hash runs through all five rounds, no tag and then arrangements 0 to 3, so a change
        // in their order changes the checksum.
        uint32_t hash = 2166136261u;  // FNV-1a over the visible bytes of both planes, all orders
        auto mix = [&hash](const uint8_t* p, uint32_t n) {
            for (uint32_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 16777619u;
        };
        for (int order = -1; order < 4; ++order) {
            if (order >= 0) {
                const uint8_t v = static_cast<uint8_t>(order);
                camera_metadata_entry_t e;
                if (find_camera_metadata_entry(request.staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT,
                                               &e) == 0)
                    ASSERT_EQ(update_camera_metadata_entry(request.staticMetadata, e.index, &v, 1, nullptr), 0);
                else
                    ASSERT_EQ(add_camera_metadata_entry(request.staticMetadata,
                                                        ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &v, 1),
                              0);
            }
            void* out = nullptr;
            ASSERT_EQ(android::b2y::convert(order < 0 ? nullptr : &request, raw, c.w, c.h, c.crop ? &c.rect : nullptr,
                                            c.format, "b2y golden", &out),
                      0);
            for (uint32_t y = 0; y < static_cast<uint32_t>(c.h); ++y) mix(DizHostBuffers::planeRow(out, 0, y), c.w * bytes);
            // Chroma rounds up for odd sizes: 7 x 5 in P010 mixes 3 rows of (7 + 1) / 2 * 2 * 2 =
            // 16 bytes, while a luma row has 14. Lengths come from the picture size, so row
            // padding stays out of the hash.
            for (uint32_t y = 0; y < static_cast<uint32_t>(c.h + 1) / 2; ++y)
                mix(DizHostBuffers::planeRow(out, 1, y), (c.w + 1) / 2 * 2 * bytes);
            DIZMemTrace::HardwareBuff::release(out);
        }
        EXPECT_EQ(hash, c.checksum) << std::hex << "0x" << hash;
    }
    free_camera_metadata(request.staticMetadata);
    request.staticMetadata = nullptr;
    DIZMemTrace::HardwareBuff::release(raw);
}

TEST(Qmv, HandlesFromTheStartAreReleasedOnce) {
    android::DIZQmv* q = android::DIZQmv::getInstance();
    q->clearJournal();
    // Starting above 32 bits shows that handles keep their full width: cut to 32 bits, 4294967301
    // would become 5.
    q->setNextHandle((int64_t{1} << 32) + 5);
    const int64_t h = q->acquireQMVEvent(205, 1000);
    EXPECT_EQ(h, (int64_t{1} << 32) + 5);
    EXPECT_EQ(q->acquireQMVEvent(207, 500), h + 1);
    EXPECT_EQ(q->heldCount(), 2u);
    EXPECT_EQ(q->releaseQMV(h), 0);
    // The second release of a handle fails and leaves the other one held, yet it is still written
    // to the journal, hence the two equal release lines below.
    EXPECT_EQ(q->releaseQMV(h), -1);
    EXPECT_EQ(q->heldCount(), 1u);
    const std::vector<std::string> want = {"acquire 205 1000 -> 4294967301", "acquire 207 500 -> 4294967302",
                                           "release 4294967301", "release 4294967301"};
    EXPECT_EQ(q->journal(), want);
    q->clearJournal();
}

TEST(BufferPool, CountsWhatComesBack) {
    android::DIZBufferPool* pool = android::DIZBufferPool::getInstance();
    pool->resetCounts();
    void* b = makeBuffer(DIZ_FMT_RAW16, 8, 4);
    DizHostBufferLayout l;
    // Read before the release, because the size is compared at the end and the buffer is gone by
    // then.
    ASSERT_TRUE(DizHostBuffers::layout(b, &l));
    EXPECT_EQ(pool->release(b), 0);
    EXPECT_FALSE(DIZMemTrace::isAllocated(b));
    // Refused releases, of a buffer already returned or of null, add nothing: the totals stay at
    // one buffer and l.size bytes.
    EXPECT_EQ(pool->release(b), -1);
    EXPECT_EQ(pool->release(nullptr), -1);
    EXPECT_EQ(pool->releasedCount(), 1u);
    EXPECT_EQ(pool->releasedBytes(), l.size);
}

TEST(IpePass, ConvertsP010InSlotZeroAndNotesTheCropKeys) {
    struct Case {
        const char* format;  // "ipe_output_buffer_format"; null: absent
        uint32_t want;
        uint8_t luma;        // NV21 byte of the first sample, or the P010 high byte
    };
    for (const Case& c : {Case{nullptr, DIZ_FMT_NV21, 0xAB}, Case{"2141391882", DIZ_FMT_P010_QC, 0xAB}}) {
        android::AlgoProcessData data;
        data.pParamsHolder = new android::DIZParamsHolder();  // tracked, as the request frees it so
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(data.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
        data.frameNum = 1;
        if (c.format != nullptr) data.pParamsHolder->setValue("ipe_output_buffer_format", c.format);
        // crop_height is left unset, so the note must end with nothing after its equals sign.
        data.pParamsHolder->setValue("crop_width", "0");
        void* p010 = makeBuffer(DIZ_FMT_P010, 8, 4);
        // P010 keeps its ten bits at the top: 0xAB40 >> 6 = 685, and 685 >> 2 = 171 = 0xAB, the
        // byte NV21 must hold. The P010_QC result keeps the whole 0xAB40.
        row16(p010, 0, 0)[0] = 0xAB40;
        row16(p010, 1, 0)[0] = 0x1000;  // U
        row16(p010, 1, 0)[1] = 0x2000;  // V
        data.dizInputBuff[0].imageBuffer = p010;
        android::Quorvel q;
        EXPECT_EQ(q.ipeHWProcess(&data), 0);
        void* out = data.dizInputBuff[0].imageBuffer;
        // In both cases the pass releases the P010 buffer it was given and leaves a different one
        // in the slot.
        EXPECT_FALSE(DIZMemTrace::isAllocated(p010));
        DizHostBufferLayout l;
        ASSERT_TRUE(DizHostBuffers::layout(out, &l));
        EXPECT_EQ(l.format, c.want);
        if (c.want == DIZ_FMT_NV21) {
            EXPECT_EQ(DizHostBuffers::planeRow(out, 0, 0)[0], c.luma);
            EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 0)[0], 0x20);  // V first
            EXPECT_EQ(DizHostBuffers::planeRow(out, 1, 0)[1], 0x10);
        } else {
            EXPECT_EQ(row16(out, 0, 0)[0], 0xAB40);
        }
        ASSERT_EQ(q.calls().size(), 1u);
        EXPECT_EQ(q.calls()[0].note, "crop_width=0 crop_height=");
    }
    // A slot that does not hold P010 is left alone; an unknown output format is refused.
    android::AlgoProcessData data;
    data.pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(data.pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    data.frameNum = 1;
    void* nv21 = makeBuffer(DIZ_FMT_NV21, 8, 4);
    data.dizInputBuff[0].imageBuffer = nv21;
    android::Quorvel q;
    EXPECT_EQ(q.ipeHWProcess(&data), 0);
    EXPECT_EQ(data.dizInputBuff[0].imageBuffer, nv21);
    data.pParamsHolder->setValue("ipe_output_buffer_format", "32");
    data.releaseInputBuffer(0);
    data.dizInputBuff[0].imageBuffer = makeBuffer(DIZ_FMT_P010, 8, 4);
    void* kept = data.dizInputBuff[0].imageBuffer;
    // The slot does hold P010 this time, so the refusal comes from the output format, and the
    // frame must stay where it was.
    EXPECT_EQ(q.ipeHWProcess(&data), -1);
    EXPECT_EQ(data.dizInputBuff[0].imageBuffer, kept);
}

}  // namespace
