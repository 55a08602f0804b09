// joinJpeg: the combined document JPEG file byte for byte, read back with the reader, two libjpeg
// JPEGs that still decode, and the refused calls that release nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "../watermark/jpeg_fixture.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "supertext/SuperTextJpegFile.h"

namespace {

using android::DIZJpegRecord;
using android::supertext::JoinedJpeg;
using android::supertext::readJoinedJpeg;

// The step of 7 is odd, so the bytes repeat only after 256, and different seeds tell the two
// inputs apart. A shifted or swapped copy therefore fails the comparison.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

// The caller owns the buffer and must release it. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value.
void* blob(size_t bytes) {
    void* b = nullptr;
    EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(uint32_t(bytes), 1, DIZ_FMT_BLOB, &b, 0x20003), 0);
    return b;
}

void* blobWith(const std::vector<uint8_t>& bytes) {
    // Empty input still gets a one-byte buffer, so a record of length 0 can name a real buffer.
    void* b = blob(bytes.empty() ? 1 : bytes.size());
    void* base = nullptr;
    EXPECT_EQ(camDizBufferLock(b, &base, 48, -1), 0);
    if (!bytes.empty()) std::memcpy(base, bytes.data(), bytes.size());
    camDizBufferUnlock(b, -1);
    return b;
}

// `n` must not exceed the buffer. The bytes are copied before the unlock, so the result stays
// usable after the buffer is released.
std::vector<uint8_t> contents(void* b, size_t n) {
    void* base = nullptr;
    EXPECT_EQ(camDizBufferLock(b, &base, 48, -1), 0);
    std::vector<uint8_t> out(static_cast<uint8_t*>(base), static_cast<uint8_t*>(base) + n);
    camDizBufferUnlock(b, -1);
    return out;
}

// Reads two digits at a time and skips spaces between pairs. A space inside a pair would break it,
// and so would an odd run of digits, since adjacent string literals join with nothing between
// them.
std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Decodes every row and reports the size; `data` must stay alive throughout, as libjpeg reads from
// it directly.
bool decodes(const uint8_t* data, size_t size, int* w, int* h) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
    bool ok = jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK;
    if (ok) {
        jpeg_start_decompress(&d);
        // Sized only after `jpeg_start_decompress`, which settles the output width and component
        // count.
        std::vector<uint8_t> row(size_t(d.output_width) * d.output_components);
        // All rows have to be read before `jpeg_finish_decompress` may be called.
        while (d.output_scanline < d.output_height) {
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&d, &r, 1);
        }
        *w = int(d.output_width);
        *h = int(d.output_height);
        jpeg_finish_decompress(&d);
    }
    jpeg_destroy_decompress(&d);
    return ok;
}

// Each value is exact in binary, so the tests can compare with plain equality and spell out the
// bits, such as 3F800000 for 1.0 and BF000000 for -0.5.
constexpr float kCorners[8] = {1.0f, -0.5f, 0.25f, 0.0f, 1.5f, 0.75f, -0.25f, 1.0f};

// After a successful join `origin` names the output buffer and `result` names none, so a test
// releases only `origin`. `file` is filled only on success.
struct Joined {
    std::vector<uint8_t> file;
    DIZJpegRecord origin, result;
    int status = 0;
    uint64_t fencedUnlocks = 0;  // unlocks of the call that passed a fence
    uint64_t outUsage = 0;       // usage of the output's last lock
};

// Joins result and origin bytes into an output of outBytes (0: exactly the combined size).
Joined join(const std::vector<uint8_t>& r, const std::vector<uint8_t>& o, int value, size_t outBytes = 0) {
    Joined j;
    j.origin = {blobWith(o), int32_t(o.size())};
    j.result = {blobWith(r), int32_t(r.size())};
    // The 94 extra bytes are the 86-byte block between the two JPEGs and the 8-byte trailer: 1000
    // + 2000 gives 3094.
    const size_t total = r.size() + o.size() + 94;
    void* out = blob(outBytes != 0 ? outBytes : total);
    // The counter runs across the whole process, so the call is measured as a difference.
    const uint64_t fenced = DizHostBuffers::fencedUnlocks();
    j.status = joinJpeg(&j.origin, &j.result, kCorners, value, out);
    j.fencedUnlocks = DizHostBuffers::fencedUnlocks() - fenced;
    // Has to be read before `contents`, which locks the same buffer and would replace the usage
    // recorded for the call.
    j.outUsage = DizHostBuffers::lastLockUsage(out);
    if (j.status == 0) {
        j.file = contents(out, total);
    }
    return j;
}

// Each test must release what it allocates: the hardware buffer count has to return to its value
// from before the test.
class JoinJpegTest : public ::testing::Test {
protected:
    void SetUp() override { hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }
    void TearDown() override {
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
    }
    // Clearing the handle makes a second call on the same record harmless.
    static void release(DIZJpegRecord& r) {
        if (r.imageBuffer != nullptr) DIZMemTrace::HardwareBuff::release(r.imageBuffer);
        r.imageBuffer = nullptr;
    }
    size_t hwBefore = 0;
};

TEST_F(JoinJpegTest, LayoutOfTheCombinedFile) {
    // The two rows with a zero length check that the block and trailer are written in full even
    // when one JPEG is empty.
    struct Case {
        size_t r, o;
    } cases[] = {{1000, 2000}, {1000, 0}, {0, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.r << " O " << c.o);
        const std::vector<uint8_t> r = pattern(c.r, 3), o = pattern(c.o, 101);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        LogMasksOn masks;
        LogCapture log;
        Joined j = join(r, o, -1);
        ASSERT_EQ(j.status, 0);
        {
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "joinJpeg start!"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO",
                              "origin_jpeg_length: " + std::to_string(c.o) + ", result_jpeg_length: " +
                                  std::to_string(c.r) + ", final_jpeg_length: " + std::to_string(c.r + c.o + 94)),
                      1u);
            EXPECT_EQ(linesAt(lines, "INFO", "joinJpeg end!"), 1u);
        }
        // Of the three buffers only the output is left; the origin record names it.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before + 1);
        EXPECT_EQ(j.result.imageBuffer, nullptr);
        EXPECT_EQ(j.result.jpegLength, int32_t(c.r));
        EXPECT_EQ(j.origin.jpegLength, int32_t(c.r + c.o + 94));
        EXPECT_EQ(j.fencedUnlocks, 0u) << "the three buffers are unlocked with no fence";
        EXPECT_EQ(j.outUsage, 48u);
        const std::vector<uint8_t>& f = j.file;
        ASSERT_EQ(f.size(), c.r + c.o + 94);
        EXPECT_TRUE(std::equal(r.begin(), r.end(), f.begin()));
        // The result sits at offset 0, the block follows it and the origin comes 86 bytes later,
        // at 1086 for a result of 1000.
        EXPECT_TRUE(std::equal(o.begin(), o.end(), f.begin() + long(c.r + 86)));
        char olen[9];
        std::snprintf(olen, sizeof(olen), "%08X", unsigned(c.o));
        // Numbers are big-endian, and the offsets count from the start of the block. The head
        // takes 6 bytes, three entries of 14 bring it to 48 and FF F1 to 50, or 0x32, where the 32
        // bytes of corners begin. The value follows at 82, 0x52, and the origin at 86, 0x56. An
        // origin of 2000 is written as 000007D0.
        const std::vector<uint8_t> block = hex(
            "FF F0 00000003"
            "AA 04 00000032 00000020 00000001"
            "AA 05 00000052 00000004 00000001"
            "AA 06 00000056 " + std::string(olen) + " 00000001"
            "FF F1"
            "3F800000 BF000000 3E800000 00000000 3FC00000 3F400000 BE800000 3F800000"
            "FFFFFFFF");
        // Checks the expected text itself, so a slip in the hex string is not mistaken for a fault
        // in the layout.
        ASSERT_EQ(block.size(), 86u);
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + long(c.r), f.begin() + long(c.r + 86)), block);
        char tail[9];
        std::snprintf(tail, sizeof(tail), "%08X", unsigned(c.o + 94));
        // The number in the trailer is the distance from the end of the file back to the block:
        // for 1000 and 2000 it is 2094, and 3094 - 2094 = 1000.
        EXPECT_EQ(std::vector<uint8_t>(f.end() - 8, f.end()), hex("656E7478" + std::string(tail)));

        JoinedJpeg back;
        ASSERT_EQ(readJoinedJpeg(f.data(), f.size(), &back), 0);
        EXPECT_EQ(back.resultLength, c.r);
        EXPECT_EQ(back.originLength, c.o);
        // The reader returns pointers into the file's bytes, not copies, so `f` has to outlive
        // `back`.
        EXPECT_EQ(back.result, f.data());
        EXPECT_EQ(back.origin, f.data() + c.r + 86);
        EXPECT_EQ(back.value, -1);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(back.corners[i], kCorners[i]);
        release(j.origin);
    }
}

TEST_F(JoinJpegTest, TwoEncodedJpegsReadBackAndDecode) {
    // The two sizes differ, so a mix-up of result and origin shows in the decoded width and
    // height.
    const std::vector<uint8_t> result = wmtest::encodeJpeg(48, 32, 2), origin = wmtest::encodeJpeg(64, 40, 1);
    Joined j = join(result, origin, 7);
    ASSERT_EQ(j.status, 0);
    JoinedJpeg back;
    ASSERT_EQ(readJoinedJpeg(j.file.data(), j.file.size(), &back), 0);
    EXPECT_EQ(back.value, 7);
    int w = 0, h = 0;
    ASSERT_TRUE(decodes(back.result, back.resultLength, &w, &h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    ASSERT_TRUE(decodes(back.origin, back.originLength, &w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 40);
    // The whole file still opens as the result JPEG.
    ASSERT_TRUE(decodes(j.file.data(), j.file.size(), &w, &h));
    EXPECT_EQ(w, 48);
    release(j.origin);
}

TEST_F(JoinJpegTest, ReaderRefusesDamagedFiles) {
    Joined j = join(pattern(40, 1), pattern(30, 2), 5);
    ASSERT_EQ(j.status, 0);
    const std::vector<uint8_t> good = j.file;
    // `good` is a copy, so the buffer can go before the damage cases start.
    release(j.origin);
    // The file is 164 bytes: the result at 0, the block at 40, the origin at 126 and the trailer
    // at 156. Offset 45 is the low byte of the entry count. The third entry starts 34 into the
    // block, and 9 further is the low byte of the origin length, turned from 30 into 31. The
    // trailer number is 124; a last byte of 0x10 makes it 16, below the minimum of 94.
    struct Case {
        const char* name;
        size_t at;  // byte changed, counted from the end when from_end
        bool fromEnd;
        uint8_t to;
        size_t cut;  // bytes dropped from the end
    } cases[] = {
        {"trailer tag", 8, true, 'x', 0},          {"trailer number beyond the file", 4, true, 0x10, 0},
        {"trailer number below 94", 1, true, 0x10, 0}, {"block start", 40, false, 0x00, 0},
        {"entry count", 45, false, 0x04, 0},       {"origin length", 40 + 34 + 9, false, 0x1F, 0},
        {"closing bytes", 40 + 49, false, 0xF2, 0}, {"cut short", 0, false, good[0], 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = good;
        // Positions refer to the undamaged size, so the byte is changed before the file is cut.
        // The "cut short" row writes back the byte already there, leaving the cut as its only
        // damage.
        f[c.fromEnd ? f.size() - c.at : c.at] = c.to;
        f.resize(f.size() - c.cut);
        JoinedJpeg back;
        EXPECT_EQ(readJoinedJpeg(f.data(), f.size(), &back), -1);
    }
    JoinedJpeg back;
    // One byte less than the 94 a file with two empty JPEGs would take.
    EXPECT_EQ(readJoinedJpeg(good.data(), 93, &back), -1);
    EXPECT_EQ(readJoinedJpeg(nullptr, 0, &back), -1);
}

TEST_F(JoinJpegTest, RefusedCallsReleaseNothing) {
    // The buffers hold 200 and 100 bytes, so a join needs 394: 400 is enough and 393 is one short.
    // Each row spoils one thing, so the refusal can be put down to it.
    struct Case {
        const char* name;
        int32_t originLength, resultLength;  // as written into the records
        size_t outBytes;
        int same;  // 0 three buffers, 1 origin = result, 2 output = origin
        bool corners;
        int failLock = 0;  // the call's n-th lock fails (origin, result, output)
    } cases[] = {
        {"negative origin length", -1, 100, 400, 0, true},
        {"result length beyond its buffer", 200, 101, 400, 0, true},
        {"output one byte short", 200, 100, 393, 0, true},
        {"origin and result one buffer", 200, 100, 400, 1, true},
        {"output is the origin", 200, 100, 400, 2, true},
        {"no corners", 200, 100, 400, 0, false},
        {"origin lock fails", 200, 100, 400, 0, true, 1},
        {"result lock fails", 200, 100, 400, 0, true, 2},
        {"output lock fails", 200, 100, 400, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        DIZJpegRecord origin{blobWith(pattern(200, 1)), c.originLength};
        DIZJpegRecord result{c.same == 1 ? origin.imageBuffer : blobWith(pattern(100, 2)), c.resultLength};
        void* out = c.same == 2 ? origin.imageBuffer : blob(c.outBytes);
        // Copies of the records, to show that a refused call leaves the handles and the origin
        // length as they were.
        const DIZJpegRecord o0 = origin, r0 = result;
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        // Armed only after the buffers are filled, since `blobWith` locks too and would use up the
        // count. The fault is cleared right after the call so that the locks further down succeed.
        DizHostBuffers::failNthLock(c.failLock);
        EXPECT_EQ(joinJpeg(&origin, &result, c.corners ? kCorners : nullptr, 0, out), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(origin.imageBuffer, o0.imageBuffer);
        EXPECT_EQ(origin.jpegLength, o0.jpegLength);
        EXPECT_EQ(result.imageBuffer, r0.imageBuffer);
        if (c.failLock == 3) {
            // Origin and result were locked for their bases (usage 48) before the output's lock failed.
            EXPECT_EQ(DizHostBuffers::lastLockUsage(origin.imageBuffer), 48u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(result.imageBuffer), 48u);
        }
        // Still live and unlocked: each locks again.
        for (void* b : {origin.imageBuffer, result.imageBuffer, out}) {
            EXPECT_EQ(DizHostBuffers::lockCount(b), 0);
            void* base = nullptr;
            EXPECT_EQ(camDizBufferLock(b, &base, 48, -1), 0);
            camDizBufferUnlock(b, -1);
        }
        release(origin);
        // A shared buffer has one owner, so it is released once, through `origin`.
        if (c.same != 1) release(result);
        if (c.same != 2) DIZMemTrace::HardwareBuff::release(out);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    }
    EXPECT_EQ(joinJpeg(nullptr, nullptr, kCorners, 0, nullptr), -1);

    // Any one pointer missing, the others sound: refused with nothing locked.
    for (int missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(missing);
        DIZJpegRecord origin{blobWith(pattern(200, 1)), 200};
        DIZJpegRecord result{blobWith(pattern(100, 2)), 100};
        void* out = blob(400);
        // Its length is a valid one, so the null buffer is the only reason to refuse it.
        DIZJpegRecord noBuffer{nullptr, 100};
        DIZJpegRecord* o = missing == 0 ? nullptr : missing == 3 ? &noBuffer : &origin;
        DIZJpegRecord* r = missing == 1 ? nullptr : missing == 4 ? &noBuffer : &result;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(joinJpeg(o, r, kCorners, 0, missing == 2 ? nullptr : out), -1);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(countMessages(lines, "ERROR",
                                [](const std::string& m) { return framedBy(m, "joinJpeg: record ", " missing"); }),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "origin_jpeg_length: ", false), 0u) << "refused before the lengths";
        for (void* b : {origin.imageBuffer, result.imageBuffer, out}) EXPECT_EQ(DizHostBuffers::lockCount(b), 0);
        // Released through the real records: a refused call has taken none of the three buffers,
        // whichever pointer was missing.
        release(origin);
        release(result);
        DIZMemTrace::HardwareBuff::release(out);
    }
}

}  // namespace
