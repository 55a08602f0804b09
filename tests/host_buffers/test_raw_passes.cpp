// Crops of 16-bit frames and the in-place Bayer-to-YUV service of the host.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

// Fills 16-bit frames with samples that encode their own position, runs cropRaw, cropY16 and
// b2yProcess over them, and checks the output against the source positions it must come from.
// make16 hands its caller a filled buffer to release, and View locks a buffer for a scope so its
// planes can be read. A View has to close before its buffer is released, which is why the checks
// sit in inner blocks. The RawPasses fixture compares the number of outstanding hardware buffers
// before and after a test, so a leaked buffer fails it.
const params_list_t kAttrs(1);

// Steps through plane 0 by the locked row stride, since rows may be padded. It uses EXPECT because
// GoogleTest's fatal ASSERT macros need a function that returns void.
void* make16(uint32_t format, uint32_t w, uint32_t h, uint16_t (*value)(uint32_t, uint32_t)) {
    void* b = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
    DizBufferPlanes v;
    EXPECT_EQ(camDizBufferLockPlanes(b, &v, 51, -1, kAttrs), 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint16_t s = value(x, y);
            std::memcpy(static_cast<uint8_t*>(v.planes[0].data) + uint64_t{y} * v.planes[0].rowStride + x * 2, &s, 2);
        }
    camDizBufferUnlock(b, 0, kAttrs);
    return b;
}

// Locks a buffer for the scope; sample reads plane p at byte size `bytes`.
struct View {
    explicit View(void* b) : buffer(b) { EXPECT_EQ(camDizBufferLockPlanes(b, &v, 51, -1, kAttrs), 0); }
    ~View() { camDizBufferUnlock(buffer, 0, kAttrs); }
    // With 2-byte samples, x = 3, y = 2 reads at 2 * rowStride + 6. bytes must be 1 or 2, the room
    // in s; a 1-byte read fills the low byte on a little-endian host.
    uint32_t at(int p, uint32_t x, uint32_t y, int bytes) const {
        const uint8_t* q = static_cast<const uint8_t*>(v.planes[p].data) + uint64_t{y} * v.planes[p].rowStride +
                           uint64_t{x} * bytes;
        uint16_t s = 0;
        std::memcpy(&s, q, bytes);
        return s;
    }
    void* buffer;
    DizBufferPlanes v;
};

// Values are distinct while x stays under 100: sample (5, 2) is 205, and % 100 and / 100 give its
// column and row back.
uint16_t coord(uint32_t x, uint32_t y) { return static_cast<uint16_t>(x + 100 * y); }

class RawPasses : public ::testing::Test {
protected:
    void SetUp() override { before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }
    void TearDown() override {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    }
    size_t before = 0;
};

TEST_F(RawPasses, CropRawTakesTheCentredRatioOrTheGivenRegion) {
    struct Case {
        uint32_t format;
        float ratio;
        bool useRect;
        APSRECT rect;
        uint32_t w, h, x0, y0;  // expected size and source corner
    };
    // On the 16 x 12 frame, ratio 0.5 gives 8 x 6 at ((16 - 8) / 2, (12 - 6) / 2) = (4, 3). RAW16
    // takes the corner to (4, 2), so the crop starts on the same colour of the Bayer cell. A given
    // region overrides the ratio, as 0.25 would give 4 x 3; for RAW16 its corner {3, 1} becomes
    // (2, 0) while the size stays.
    const Case cases[] = {
        {DIZ_FMT_Y16, 0.5f, false, {}, 8, 6, 4, 3},
        {DIZ_FMT_RAW16, 0.5f, false, {}, 8, 6, 4, 2},      // corner taken down to even
        {DIZ_FMT_Y16, 0.25f, true, {3, 1, 5, 4}, 5, 4, 3, 1},
        {DIZ_FMT_RAW16, 0.25f, true, {3, 1, 6, 4}, 6, 4, 2, 0},
    };
    for (const Case& c : cases) {
        void* src = make16(c.format, 16, 12, coord);
        void* out = nullptr;
        ASSERT_EQ(DIZFormatConverter::cropRaw(src, c.ratio, &out, nullptr, c.useRect ? &c.rect : nullptr), 0);
        {
            View o(out);
            EXPECT_EQ(o.v.format, c.format);
            ASSERT_EQ(o.v.width, c.w);
            ASSERT_EQ(o.v.height, c.h);
            for (uint32_t y = 0; y < c.h; ++y)
                for (uint32_t x = 0; x < c.w; ++x) ASSERT_EQ(o.at(0, x, y, 2), coord(c.x0 + x, c.y0 + y));
        }
        DIZMemTrace::HardwareBuff::release(out);
        DIZMemTrace::HardwareBuff::release(src);
    }
}

TEST_F(RawPasses, CropRawRefusesWithoutAllocating) {
    void* raw = make16(DIZ_FMT_RAW16, 16, 12, coord);
    void* nv21 = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(16, 12, DIZ_FMT_NV21, &nv21, 0x20003, "test", __FILE__, __LINE__), 0);
    // Counted once both sources exist, so the comparison at the end shows a buffer left behind by
    // a refused call.
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    const APSRECT outside{10, 0, 8, 4}, empty{0, 0, 0, 4};
    void* out = nullptr;
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 0.0f, &out, nullptr, nullptr), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 1.5f, &out, nullptr, nullptr), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 0.5f, &out, nullptr, &outside), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 0.5f, &out, nullptr, &empty), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(nv21, 0.5f, &out, nullptr, nullptr), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(nullptr, 0.5f, &out, nullptr, nullptr), -1);
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 0.5f, nullptr, nullptr, nullptr), -1);
    // The arguments of the next call are valid, so its refusal comes from the failed allocation.
    // clearFaults then keeps the fault from reaching later tests.
    DIZMemTrace::failAllocationsNamed("cropRaw");
    EXPECT_EQ(DIZFormatConverter::cropRaw(raw, 0.5f, &out, nullptr, nullptr), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, held);
    DIZMemTrace::HardwareBuff::release(nv21);
    DIZMemTrace::HardwareBuff::release(raw);
}

TEST_F(RawPasses, CropY16CopiesOrScalesTheRegion) {
    void* src = make16(DIZ_FMT_Y16, 16, 12, coord);
    void* same = make16(DIZ_FMT_Y16, 4, 3, coord);
    void* half = make16(DIZ_FMT_Y16, 2, 2, coord);
    {
        // cropY16 works on planes the caller has locked and writes into an existing destination,
        // whose size decides between copying and scaling.
        View s(src), a(same), b(half);
        const APSRECT r{5, 2, 4, 3};
        ASSERT_EQ(DIZFormatConverter::cropY16(s.v, a.v, r), 0);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(a.at(0, x, y, 2), coord(5 + x, 2 + y));
        // Halving 4 x 4 to 2 x 2 means output (1, 0) must come from columns 6 to 7 and rows 4 to
        // 5. Any single sample of the block passes; a mean of the four samples from (4, 4) on,
        // 454, would read as column 54 and fail.
        const APSRECT r2{4, 4, 4, 4};
        ASSERT_EQ(DIZFormatConverter::cropY16(s.v, b.v, r2), 0);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x) {
                const uint32_t v = b.at(0, x, y, 2);
                EXPECT_GE(v % 100, 4 + 2 * x);
                EXPECT_LE(v % 100, 5 + 2 * x);
                EXPECT_GE(v / 100, 4 + 2 * y);
                EXPECT_LE(v / 100, 5 + 2 * y);
            }
        const APSRECT outside{14, 0, 4, 3};
        EXPECT_EQ(DIZFormatConverter::cropY16(s.v, a.v, outside), -1);
    }
    for (void* b : {src, same, half}) DIZMemTrace::HardwareBuff::release(b);
}

TEST_F(RawPasses, CropY16TakesAny16BitSinglePlaneFormat) {
    struct Case {
        uint32_t from, to;
        int expected;
    };
    const Case cases[] = {
        {DIZ_FMT_RAW16, DIZ_FMT_Y16, 0},   // the turbo raw engine's linear mask
        {DIZ_FMT_Y16, DIZ_FMT_RAW16, 0},
        {DIZ_FMT_RAW16, DIZ_FMT_RAW16, 0},
        {DIZ_FMT_Y8, DIZ_FMT_Y16, -1},
        {DIZ_FMT_RAW16, DIZ_FMT_Y8, -1},
        {DIZ_FMT_NV21, DIZ_FMT_NV21, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Both buffers really are RAW16. Just the format fields of the copied plane descriptions
        // change below, so the outcome rests on the format check alone.
        void* src = make16(DIZ_FMT_RAW16, 16, 12, coord);
        // The region's smallest sample is coord(5, 2) = 205, so a 7 that has changed after a
        // refusal means the destination was written.
        void* dst = make16(DIZ_FMT_RAW16, 4, 3, [](uint32_t, uint32_t) -> uint16_t { return 7; });
        {
            View s(src), d(dst);
            DizBufferPlanes from = s.v, to = d.v;
            from.format = c.from;
            to.format = c.to;
            const APSRECT r{5, 2, 4, 3};
            ASSERT_EQ(DIZFormatConverter::cropY16(from, to, r), c.expected);
            for (uint32_t y = 0; y < 3; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    EXPECT_EQ(d.at(0, x, y, 2), c.expected == 0 ? coord(5 + x, 2 + y) : 7u);
        }
        DIZMemTrace::HardwareBuff::release(dst);
        DIZMemTrace::HardwareBuff::release(src);
    }
}

// In an 8 x 6 frame each 2 x 2 cell has its own base, with the odd column 4 higher: the cell at
// (2, 2) holds 48 and 52 in both rows.
uint16_t bayer(uint32_t x, uint32_t y) { return static_cast<uint16_t>(((x / 2) * 40 + (y / 2) * 8 + (x & 1) * 4) & 1023); }

TEST_F(RawPasses, BayerToYuvReplacesTheSlotsWithTheirConversion) {
    struct Case {
        const char* format;
        uint32_t expect;
        bool crop;
    };
    // The parameter holds the output format number as decimal text; without it the result is NV21.
    const Case cases[] = {{nullptr, DIZ_FMT_NV21, false}, {"54", DIZ_FMT_P010, true}, {"35", DIZ_FMT_YCBCR_420_888, false}};
    for (const Case& c : cases) {
        auto data = std::make_unique<android::AlgoProcessData>();
        android::DIZParamsHolder holder;
        // The request is lent a stack object here, so the pointer is cleared again before the
        // request is destroyed.
        data->pParamsHolder = &holder;
        if (c.format != nullptr) holder.setValue("ipe_output_buffer_format", c.format);
        data->frameNum = 2;
        data->dizInputBuff[0].imageBuffer = make16(DIZ_FMT_RAW16, 8, 6, bayer);
        data->dizInputBuff[1].imageBuffer = make16(DIZ_FMT_RAW16, 8, 6, bayer);
        void* second = data->dizInputBuff[1].imageBuffer;
        APSRECT crop{2, 2, 4, 4};
        android::clearB2yJournal();
        // The last argument is the frame count: with 1, slot 0 is replaced and slot 1 must keep
        // its buffer, although frameNum is 2.
        ASSERT_EQ(android::b2yProcess(data.get(), 0, 0, 0, false, c.crop ? &crop : nullptr, 1), 0);
        EXPECT_EQ(data->dizInputBuff[1].imageBuffer, second);
        {
            View o(data->dizInputBuff[0].imageBuffer);
            EXPECT_EQ(o.v.format, c.expect);
            EXPECT_EQ(o.v.width, c.crop ? 4u : 8u);
            const uint32_t x0 = c.crop ? 2 : 0, y0 = c.crop ? 2 : 0;
            for (uint32_t y = 0; y < o.v.height; ++y)
                for (uint32_t x = 0; x < o.v.width; ++x) {
                    // RGGB without a colour-filter tag: BT.601 of R, the greens' mean and B.
                    const uint32_t cx = (x0 + x) & ~1u, cy = (y0 + y) & ~1u;
                    // For the cell at (2, 2), r = 48, g = 52 + 48 = 100 and b = 52. P010 luma is
                    // (3696 + 7500 + 1508 + 128) >> 8 = 50, stored as 50 << 6 = 3200. The 8-bit
                    // forms shift first, to 12, 12 and 13, and give 12. g is a sum of two samples,
                    // hence its extra shift.
                    const uint32_t r = bayer(cx, cy), g = bayer(cx + 1, cy) + bayer(cx, cy + 1), b = bayer(cx + 1, cy + 1);
                    if (c.expect == DIZ_FMT_P010)
                        ASSERT_EQ(o.at(0, x, y, 2), std::min(1023u, (77 * r + 150 * (g >> 1) + 29 * b + 128) >> 8) << 6);
                    else
                        ASSERT_EQ(o.at(0, x, y, 1), std::min(255u, (77 * (r >> 2) + 150 * (g >> 3) + 29 * (b >> 2) + 128) >> 8));
                }
        }
        const auto journal = android::b2yJournal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0], std::string("b2yProcess(slot=0, meta=0, third=0, flag=0, crop=") +
                                  (c.crop ? "2,2,4,4" : "none") + ", frames=1) -> 0");
        for (int i = 0; i < 2; ++i) DIZMemTrace::HardwareBuff::release(data->dizInputBuff[i].imageBuffer);
        for (int i = 0; i < 2; ++i) data->dizInputBuff[i].imageBuffer = nullptr;
        data->pParamsHolder = nullptr;
    }
}

TEST_F(RawPasses, BayerToYuvRefusalsKeepTheSlot) {
    auto data = std::make_unique<android::AlgoProcessData>();
    data->frameNum = 1;
    void* raw = make16(DIZ_FMT_RAW16, 8, 6, bayer);
    data->dizInputBuff[0].imageBuffer = raw;
    // Reaches column 6 + 4 = 10 of an 8-wide frame.
    APSRECT outside{6, 0, 4, 4};
    EXPECT_EQ(android::b2yProcess(nullptr, 0, 0, 0, false, nullptr, 1), -1);
    EXPECT_EQ(android::b2yProcess(data.get(), 0, 0, 0, false, nullptr, 2), -1);
    EXPECT_EQ(android::b2yProcess(data.get(), -1, 0, 0, false, nullptr, 1), -1);
    EXPECT_EQ(android::b2yProcess(data.get(), 0, 0, 0, false, &outside, 1), -1);
    DIZMemTrace::failAllocationsNamed("b2yProcess");
    EXPECT_EQ(android::b2yProcess(data.get(), 0, 0, 0, true, nullptr, 1), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(data->dizInputBuff[0].imageBuffer, raw);
    // Y16 has RAW16's sample size but no Bayer pattern, so it is refused. raw leaves the slot here
    // and is still the test's to release.
    void* y16 = make16(DIZ_FMT_Y16, 8, 6, bayer);
    data->dizInputBuff[0].imageBuffer = y16;
    EXPECT_EQ(android::b2yProcess(data.get(), 0, 0, 0, false, nullptr, 1), -1);
    data->dizInputBuff[0].imageBuffer = nullptr;
    DIZMemTrace::HardwareBuff::release(raw);
    DIZMemTrace::HardwareBuff::release(y16);
}

}  // namespace
