// The gallery-edit helpers: alpha planes, BMP files, hardware-buffer copies and the texture moves
// on a real GLES context.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "face_fixture.h"
#include "fbipu_fixture.h"
#include "gles_patch.h"
#include "facebeauty/ipu/FbIpuTextureUtils.h"
#include "facebeauty/ipu/hwbuffer2oes/TexConvertTargets.h"
#include "standin_egl.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size before it indexes the bytes.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes, lowest first: 78, 0, 0, 0 gives 78. The last byte is made unsigned before its
// shift, since a byte of 128 or more shifted by 24 as an int would run into the sign bit. There is
// no bounds check, so at + 3 must lie inside b.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Lines whose whole message, after the logger's prefix, matches pattern.
int matching(LogCapture& log, const std::string& pattern) {
    // The pattern is an ECMAScript regular expression, so brackets, dots and the like in a message
    // need escaping.
    const std::regex re(pattern);
    int n = 0;
    for (const LogLine& l : log.take()) {
        // The message starts after the first "()  ", four characters long, hence at + 4: "f()
        // error, ret = 1280" is matched as "error, ret = 1280". A line without that separator
        // counts as no match.
        const size_t at = l.text.find("()  ");
        n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
    }
    return n;
}

// Looser than matching: the text is taken literally and may stand anywhere in the line, prefix
// included. A line counts once however often the text occurs in it.
int logged(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) n += l.text.find(text) != std::string::npos;
    return n;
}

TEST(FbIpuAlpha, SplitAndUnpadWriteOnlyTheOverlap) {
    // 3 x 2 RGBA with alpha 10 + index; a 5 x 3 destination of stride 6 keeps its other bytes.
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    // Alpha is byte 3 of each 4-byte pixel, so pixel 5 puts 15 at byte 23.
    for (int i = 0; i < 6; ++i) rgba[size_t(i) * 4 + 3] = uint8_t(10 + i);
    // 0xEE lies outside the alpha values 10 to 15, so a byte written beyond the overlap, or one
    // left out inside it, shows in the comparison.
    std::vector<uint8_t> alpha(6 * 3, 0xEE);
    // The source is smaller both ways, so the overlap is 3 x 2. With a stride of 6 the second
    // source row lands at byte 6, and the destination's third row is not touched.
    EXPECT_EQ(android::splitAlpha(rgba.data(), 3, 2, alpha.data(), 5, 3, 6, 0), 0);
    const std::vector<uint8_t> want = {10, 11, 12, 0xEE, 0xEE, 0xEE, 13, 14, 15, 0xEE, 0xEE, 0xEE,
                                       0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(alpha, want);
    // Stride 8, width 5: bytes 5..7 of each row dropped.
    std::vector<uint8_t> padded(16);
    // Each byte holds its own index, so the packed result names the source byte it came from: the
    // second row must begin with 8, not 5.
    for (int i = 0; i < 16; ++i) padded[size_t(i)] = uint8_t(i);
    std::vector<uint8_t> packed(10, 0);
    EXPECT_EQ(android::alphaUnpad(padded.data(), packed.data(), 5, 2, 8, 0), 0);
    EXPECT_EQ(packed, (std::vector<uint8_t>{0, 1, 2, 3, 4, 8, 9, 10, 11, 12}));
    // A null pointer on either side is refused with 769, while a width of 0 with good pointers
    // counts as success with nothing to copy.
    EXPECT_EQ(android::splitAlpha(nullptr, 3, 2, alpha.data(), 5, 3, 6, 0), 769);
    EXPECT_EQ(android::alphaUnpad(padded.data(), nullptr, 5, 2, 8, 0), 769);
    EXPECT_EQ(android::alphaUnpad(padded.data(), packed.data(), 0, 2, 8, 0), 0);

    // The depth record: reset keeps the third word.
    auto* info = new android::RearDepthInfo;
    info->data.rowStride = 7;
    // All three fields start non-zero, so the checks after reset can tell a field that was cleared
    // from one that was kept.
    info->data.rowCount = 9;
    info->data.rest[100] = 1;
    info->data.reset();
    EXPECT_EQ(info->data.rowStride, 0);
    EXPECT_EQ(info->data.rowCount, 9);
    EXPECT_EQ(info->data.rest[100], 0);
    // Nothing in this test sets pData, and new without parentheses does not zero plain members, so
    // the null has to come from the type's own initialisation.
    EXPECT_EQ(info->rearDepth.pData, nullptr);
    delete info;
}

TEST(FbIpuBitmap, RowsArePaddedBottomUpInBlueGreenRed) {
    facetest::FaceRoot root;
    struct Row {
        int width;
        bool rgba;
        size_t fileSize;
    };
    // Width 3 needs 9 bytes a row, padded to 12, and width 4 needs exactly 12 with no padding.
    // Both give two rows of 12 plus the 54-byte header, 78 in all. The third case repeats the
    // padded width with 3-byte input pixels.
    for (const Row& r : {Row{3, true, 78}, Row{4, true, 54 + 24}, Row{3, false, 78}}) {
        SCOPED_TRACE(r.width);
        const int step = r.rgba ? 4 : 3;
        std::vector<uint8_t> pixels(size_t(r.width) * 2 * step, 0);
        pixels[0] = 10, pixels[1] = 20, pixels[2] = 30;  // top-left pixel
        pixels[size_t(step)] = 40, pixels[size_t(step) + 1] = 50, pixels[size_t(step) + 2] = 60;
        // These alpha values must not reach the file. The six-byte check of the top row below
        // would find 70 among the colours if the saver stepped through RGBA input 3 bytes at a
        // time.
        if (r.rgba) pixels[3] = 70, pixels[size_t(step) + 3] = 80;
        uint8_t* bottom = &pixels[size_t(r.width) * size_t(step)];
        bottom[0] = 1, bottom[1] = 2, bottom[2] = 3;
        // The image is saved under its device path and read back through root.camera with the same
        // file name, so root has to outlive both steps.
        android::saveBitmap(r.width, 2, pixels.data(), "/odm/etc/camera/b.bmp", r.rgba);
        const std::vector<uint8_t> b = fileBytes(root.camera("b.bmp"));
        ASSERT_EQ(b.size(), r.fileSize);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 2), "BM");
        EXPECT_EQ(le32(b, 2), r.fileSize);
        EXPECT_EQ(le32(b, 10), 54u);
        EXPECT_EQ(le32(b, 18), uint32_t(r.width));
        EXPECT_EQ(le32(b, 22), 2u);
        // Rounds a row up to a multiple of 4: for width 3, (9 + 3) & ~3 is 12, and for width 4,
        // (12 + 3) & ~3 is 12 as well.
        const size_t rowSize = (size_t(r.width) * 3 + 3) & ~size_t{3};
        // The top row is written last.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + rowSize, b.begin() + 54 + rowSize + 6),
                  (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));
        // The bottom row comes straight after the header, and its first pixel 1, 2, 3 is stored as
        // 3, 2, 1.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 57), (std::vector<uint8_t>{3, 2, 1}));
        // Row padding is zero.
        for (size_t y = 0; y < 2; ++y)
            for (size_t x = size_t(r.width) * 3; x < rowSize; ++x) EXPECT_EQ(b[54 + y * rowSize + x], 0) << y << " " << x;
        struct Field {
            size_t at, bytes;
            uint32_t want;
        };
        for (const Field& f : {Field{6, 4, 0}, Field{14, 4, 40}, Field{26, 2, 1}, Field{28, 2, 24}, Field{30, 4, 0},
                               Field{34, 4, 0}, Field{38, 4, 0}, Field{42, 4, 0}, Field{46, 4, 0}, Field{50, 4, 0}}) {
            // The fields at 26 and 28 are two bytes wide and adjacent. Reading four bytes at 26
            // would merge the 1 and the 24 into 1572865, so the width of each field decides how it
            // is read.
            const uint32_t got = f.bytes == 2 ? uint32_t(b[f.at] | b[f.at + 1] << 8) : le32(b, f.at);
            EXPECT_EQ(got, f.want) << "header offset " << f.at;
        }
    }
    LogCapture log;
    // A width of 0 makes the row buffer 0 bytes long, which the allocation refuses with this
    // message. The temporary vector lives until the end of the full statement, so its pointer is
    // valid during the call.
    android::saveBitmap(0, 2, std::vector<uint8_t>(4).data(), "/odm/etc/camera/z.bmp", true);
    EXPECT_EQ(logged(log, "DIZ_MEM_MALLOC bufferSize < 1"), 1);
    // Here the size is fine and the directory is what is missing, so the call gets past the
    // allocation and fails on opening the file.
    android::saveBitmap(1, 1, std::vector<uint8_t>(4).data(), "/none/z.bmp", true);
    EXPECT_EQ(logged(log, "fopen failed!!!"), 1);
}

// A locked view of buffer, unlocked at scope end.
struct Locked {
    void* buffer;
    DizBufferPlanes planes;
    // A constructor cannot use the ASSERT macros, as they return a value expression, so a failed
    // lock is recorded and the test runs on. The destructor unlocks in either case. A copy of this
    // object would unlock the buffer a second time, so it is used as a plain local.
    explicit Locked(void* b) : buffer(b) { EXPECT_EQ(camDizBufferLockPlanes(b, &planes, 51, -1), 0); }
    ~Locked() { camDizBufferUnlock(buffer); }
};

TEST(FbIpuHardwareBuffer, CopySizesAndContent) {
    void* src = nullptr;
    // Both sides are odd, so that rounding to even sizes and the half-height chroma plane are put
    // to the test. The one reference made here is given up on the last line of the test.
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(1001, 751, 17, &src, 0x20003, "test", 1), 0);
    {
        // The braces end this view, and with it the lock, before copyHardwareBuffer takes its own
        // lock on the source.
        Locked s(src);
        auto* y = static_cast<uint8_t*>(s.planes.planes[0].data);
        // Neighbouring rows differ by 7 and neighbouring bytes by 1, both modulo 256, so a copy
        // that slips by a row or a column does not compare equal.
        for (uint32_t r = 0; r < 751; ++r)
            for (uint32_t c = 0; c < 1001; ++c) y[r * s.planes.planes[0].rowStride + c] = uint8_t(r * 7 + c);
        auto* uv = static_cast<uint8_t*>(s.planes.planes[1].data);
        // 376 is 751 / 2 rounded up, and 1002 bytes are 501 chroma pairs, the half width rounded
        // up.
        for (uint32_t r = 0; r < 376; ++r)
            for (uint32_t c = 0; c < 1002; ++c) uv[r * s.planes.planes[1].rowStride + c] = uint8_t(r + c * 3);
    }
    // The count already includes src, so it must be compared again while src is still held.
    const auto before = DIZMemTrace::outstanding().count;
    struct Row {
        int width, height;
        bool exact;
        uint32_t wantW, wantH;
    };
    // Without exact, odd sizes are rounded up to even, 1001 x 751 to 1002 x 752; with exact they
    // are kept. A width of 0 selects the source's own size and skips the rounding, even though
    // exact is false.
    for (const Row& r : {Row{1001, 751, false, 1002, 752}, Row{1001, 751, true, 1001, 751},
                         Row{0, 751, false, 1001, 751}}) {
        SCOPED_TRACE(std::to_string(r.width) + (r.exact ? " exact" : ""));
        LogMasksOn masks;
        LogCapture log;
        void* copy = android::copyHardwareBuffer(src, nullptr, r.width, r.height, false, r.exact);
        EXPECT_EQ(matching(log, "srcBuffer: 0x[0-9a-f]+, dstBuffer: .+, readonly: 0"), 1);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, src);
        {
            Locked s(src), d(copy);
            EXPECT_EQ(d.planes.width, r.wantW);
            EXPECT_EQ(d.planes.height, r.wantH);
            bool same = true;
            // Rows are compared one at a time at each buffer's own stride, because a 1002-wide
            // copy need not have the stride of its 1001-wide source. The loop stops at the first
            // difference.
            for (uint32_t row = 0; row < 751 && same; ++row)
                same = std::memcmp(static_cast<uint8_t*>(d.planes.planes[0].data) + row * d.planes.planes[0].rowStride,
                                   static_cast<uint8_t*>(s.planes.planes[0].data) + row * s.planes.planes[0].rowStride,
                                   1001) == 0;
            // This covers the 375 full chroma rows, 751 / 2 rounded down, and the first 1001 bytes
            // of each.
            for (uint32_t row = 0; row < 375 && same; ++row)
                same = std::memcmp(static_cast<uint8_t*>(d.planes.planes[1].data) + row * d.planes.planes[1].rowStride,
                                   static_cast<uint8_t*>(s.planes.planes[1].data) + row * s.planes.planes[1].rowStride,
                                   1001) == 0;
            EXPECT_TRUE(same);
        }
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(copy, "test", 2), 0);
    }
    // The forced NV12 copy: only on platform 1 with the parameter's first value 1 and an NV21 source.
    struct Forced {
        int platform;
        int force;  // -1: absent
        uint32_t wantFormat;
    };
    // The first row meets all the conditions and expects format 35. Each of the others changes one
    // thing, the platform, the value or the presence of the parameter, and must keep the source's
    // 17.
    for (const Forced& f : {Forced{1, 1, 35}, Forced{2, 1, 17}, Forced{1, 0, 17}, Forced{1, -1, 17}}) {
        SCOPED_TRACE(std::to_string(f.platform) + " force " + std::to_string(f.force));
        // The parameter store is shared by the whole process. Without this, the row with force -1
        // would still see the value set by the row before it.
        DIZJsonParser::clearJsonValues();
        if (f.force >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.params.yuvsr.forceNV12", {f.force});
        android::setPlatform(f.platform);
        void* copy = android::copyHardwareBuffer(src, nullptr, 1001, 751, false, true);
        ASSERT_NE(copy, nullptr);
        {
            Locked d(copy);
            EXPECT_EQ(d.planes.format, f.wantFormat);
        }
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(copy, "test", 2), 0);
    }
    DIZJsonParser::clearJsonValues();
    // The platform is global state too, so it is set back to 1 for the copies and tests that
    // follow.
    android::setPlatform(1);
    // Read-only: the same handle with one more reference.
    {
        LogMasksOn masks;
        LogCapture log;
        // The result is src itself and no pixels are copied. The caller now owes one release for
        // this result besides the one for its own allocation.
        EXPECT_EQ(android::copyHardwareBuffer(src, nullptr, 1001, 751, true, false), src);
        EXPECT_EQ(matching(log, "srcBuffer: 0x[0-9a-f]+, dstBuffer: .+, readonly: 1"), 1);
    }
    // refs stays 0 if src is not in the list, so the check below also fails when the buffer has
    // gone altogether.
    int refs = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff))
        if (a.ptr == src) refs = a.refs;
    EXPECT_EQ(refs, 2);
    // Gives back the reference taken by the read-only call. One is left, which keeps src usable
    // for the failure cases below.
    DIZMemTrace::HardwareBuff::release(src, "test", 3);
    EXPECT_EQ(android::copyHardwareBuffer(nullptr, nullptr, 4, 4, false, false), nullptr);
    // No destination can be made.
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::copyHardwareBuffer(src, nullptr, 1001, 751, false, false), nullptr);
    DIZMemTrace::clearFaults();
    // A destination that cannot be locked: logged, and the new buffer goes again.
    {
        LogCapture log;
        // The source is locked first and the destination second, so failing the second lock hits
        // the destination. If that order changes, this number has to change with it.
        DizHostBuffers::failNthLock(2);
        EXPECT_EQ(android::copyHardwareBuffer(src, nullptr, 1001, 751, false, false), nullptr);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(matching(log, "lock of destination 0x[0-9a-f]+ failed"), 1);
    }
    // A destination left behind by any of the failed copies above would show here as one buffer
    // too many.
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    DIZMemTrace::HardwareBuff::release(src, "test", 4);
}

// Row by row for each layout (the copy is one row and one column taller and wider), and into a
// destination the caller gives.
TEST(FbIpuHardwareBuffer, CopiesEachLayout) {
    struct Plane {
        int index;
        uint32_t rows, bytes;
    };
    struct Row {
        uint32_t format;
        std::vector<Plane> planes;
    };
    // The byte counts follow from a width of 1001: one byte per sample gives 1001, two give 2002,
    // and four bytes per RGBA pixel give 4004 in a single plane. The chroma planes have 376 rows,
    // half of 751 rounded up.
    const Row rows[] = {
        {35, {{0, 751, 1001}, {1, 376, 1001}}},
        {0x7FA30C0A, {{0, 751, 2002}, {1, 376, 2002}}},
        {1, {{0, 751, 4004}}},
    };
    const auto before = DIZMemTrace::outstanding().count;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        void* src = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(1001, 751, r.format, &src, 0x20003, "test", 1), 0);
        {
            Locked s(src);
            for (const Plane& p : r.planes) {
                auto* d = static_cast<uint8_t*>(s.planes.planes[p.index].data);
                // Adding the plane index makes the two planes differ at the same position, so a
                // copy that took the wrong plane would be noticed.
                for (uint32_t y = 0; y < p.rows; ++y)
                    for (uint32_t x = 0; x < p.bytes; ++x)
                        d[y * s.planes.planes[p.index].rowStride + x] = uint8_t(y * 5 + x * 3 + p.index);
            }
        }
        void* given = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(1001, 751, r.format, &given, 0x20003, "test", 2), 0);
        // The null pass makes copyHardwareBuffer allocate the destination; the second pass writes
        // into the buffer allocated above, which has the source's exact size.
        for (void* dst : {static_cast<void*>(nullptr), given}) {
            void* copy = android::copyHardwareBuffer(src, dst, 1001, 751, false, false);
            ASSERT_NE(copy, nullptr);
            // A given destination comes back as the same handle, with no reference added. That is
            // why the loop releases the copy only when dst was null.
            if (dst != nullptr) EXPECT_EQ(copy, dst);
            {
                Locked s(src), d(copy);
                for (const Plane& p : r.planes) {
                    const DizBufferPlane &sp = s.planes.planes[p.index], &dp = d.planes.planes[p.index];
                    bool same = true;
                    for (uint32_t y = 0; y < p.rows && same; ++y)
                        same = std::memcmp(static_cast<uint8_t*>(dp.data) + y * dp.rowStride,
                                           static_cast<uint8_t*>(sp.data) + y * sp.rowStride, p.bytes) == 0;
                    EXPECT_TRUE(same) << "plane " << p.index << (dst ? " given" : " made");
                }
            }
            if (dst == nullptr) EXPECT_EQ(DIZMemTrace::HardwareBuff::release(copy, "test", 3), 0);
        }
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(given, "test", 4), 0);  // the caller's, still one reference
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(src, "test", 5), 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

// Padded 4:2:0 buffers of different strides: the image's rows are copied row by row (height luma
// rows, height / 2 chroma rows); the destination's padding rows keep what they held.
TEST(FbIpuHardwareBuffer, CopiesOnlyTheImageRowsOfPaddedPlanes) {
    struct Row {
        uint32_t format, srcStride, dstStride, bytes;  // bytes: image bytes of a row
    };
    // A scanline of 800 over a height of 750 leaves 50 padding rows below the luma image and 25
    // below the chroma.
    const uint32_t width = 1000, height = 750, scanline = 800;
    const auto before = DIZMemTrace::outstanding().count;
    for (const Row& r : {Row{17, 1024, 1088, 1000}, Row{35, 1024, 1088, 1000}, Row{0x7FA30C0A, 2048, 2112, 2000}}) {
        SCOPED_TRACE(r.format);
        DizHostBufferSpec spec;
        spec.format = r.format;
        spec.width = width;
        spec.height = height;
        spec.scanline = scanline;
        spec.rowStride = r.srcStride;
        void* src = DizHostBuffers::create(spec);
        // The two buffers share one spec apart from the row stride, so it can be changed and
        // reused once the source has been created.
        spec.rowStride = r.dstStride;
        void* dst = DizHostBuffers::create(spec);
        ASSERT_NE(src, nullptr);
        ASSERT_NE(dst, nullptr);
        for (int p = 0; p < 2; ++p)
            for (uint32_t y = 0; y < scanline >> p; ++y) {
                uint8_t* s = DizHostBuffers::planeRow(src, p, y);
                // The source's padding is filled with the pattern as well, so copying a padding
                // row by mistake would overwrite the 0xEE of the destination.
                for (uint32_t x = 0; x < r.srcStride; ++x) s[x] = uint8_t(y * 5 + x * 3 + p + 1);
                std::memset(DizHostBuffers::planeRow(dst, p, y), 0xEE, r.dstStride);
            }
        ASSERT_EQ(android::copyHardwareBuffer(src, dst, int(width), int(height), false, false), dst);
        const std::vector<uint8_t> untouched(r.bytes, 0xEE);
        for (int p = 0; p < 2; ++p) {
            const uint32_t imageRows = height >> p;
            int copied = 0, kept = 0;
            for (uint32_t y = 0; y < scanline >> p; ++y) {
                const uint8_t* d = DizHostBuffers::planeRow(dst, p, y);
                // A row counts as copied only inside the image and as kept only below it. For
                // plane 1 that means 375 copied rows and 25 kept ones out of 400. Bytes between
                // the image width and the stride are not compared.
                copied += std::memcmp(d, DizHostBuffers::planeRow(src, p, y), r.bytes) == 0 && y < imageRows;
                kept += std::memcmp(d, untouched.data(), r.bytes) == 0 && y >= imageRows;
            }
            EXPECT_EQ(copied, int(imageRows)) << "plane " << p;
            EXPECT_EQ(kept, int((scanline - height) >> p)) << "plane " << p;
        }
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(dst, "test", 1), 0);
        EXPECT_EQ(DIZMemTrace::HardwareBuff::release(src, "test", 2), 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST(FbIpuTextures, UploadDownloadCopyAndSave) {
    // The GL calls below need a current context, so the test stops here if there is none.
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    const int w = 5, h = 3;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 5 + 1);
    GLuint in = 0;
    ASSERT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, &in), 0);
    std::vector<uint8_t> back(rgba.size(), 0);
    EXPECT_EQ(android::downloadTexture(in, w, h, back.data()), 0);
    EXPECT_EQ(back, rgba);
    // A single-channel plane of odd width, as the alpha texture is loaded.
    std::vector<uint8_t> plane(size_t(w) * h, 77);
    GLuint alpha = 0;
    // The rows are 5 bytes long with nothing between them. GL's default unpack alignment of 4
    // would take them as 8 bytes apart and read past the 15 bytes of plane.
    EXPECT_EQ(android::LoadTexture(plane.data(), GL_R8, w, h, GL_RED, GL_UNSIGNED_BYTE, &alpha), 0);
    EXPECT_NE(alpha, 0u);
    GLuint none = 0;
    EXPECT_EQ(android::LoadTexture(nullptr, GL_R8, w, h, GL_RED, GL_UNSIGNED_BYTE, &none), 769);
    EXPECT_EQ(none, 0u);
    {
        // An error left pending before the name is made, then an upload the driver refuses.
        LogCapture log;
        // 0x1234 is not a texture target, so GL records GL_INVALID_ENUM, 1280, and keeps it until
        // glGetError is called. LoadTexture then meets an error that it did not cause.
        glBindTexture(0x1234, 0);
        GLuint failed = 0;
        EXPECT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, &failed), 1280);
        EXPECT_EQ(matching(log, "glGenTextures ERROR: 1280"), 1);
        // Here the unknown pixel format makes the upload itself fail. The caller must be left with
        // the name 0 and not that of a half-made texture.
        EXPECT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, 0x1234, GL_UNSIGNED_BYTE, &failed), 1280);
        EXPECT_EQ(failed, 0u);
        EXPECT_EQ(matching(log, "glGenTextures ERROR: 1280"), 1);
    }

    // The destination is re-specified at the source's size.
    GLuint out = 0;
    glGenTextures(1, &out);
    {
        // A pending error is logged after the destination is set up, and the copy goes on.
        LogCapture log;
        glBindTexture(0x1234, 0);
        // out has a name but no storage yet, so the pixels read back below also show that the copy
        // gave it storage of w x h.
        android::copyTexture(out, in, w, h);
        EXPECT_EQ(matching(log, "error, ret = 1280"), 1);
    }
    EXPECT_EQ(standin_egl::readTexture(out, w, h), rgba);

    android::saveTextureAsBMP(in, w, h, "/odm/etc/camera/t.bmp");
    const std::vector<uint8_t> b = fileBytes(root.camera("t.bmp"));
    // Five pixels take 15 bytes, padded to 16, so the three rows fill 48 bytes and the last one
    // written starts 32 bytes after the header.
    ASSERT_EQ(b.size(), 54u + 3 * 16);
    // Texture row 0 is the buffer's first row, written last: its first pixel in B, G, R.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + 32, b.begin() + 54 + 35),
              (std::vector<uint8_t>{rgba[2], rgba[1], rgba[0]}));

    // A texture with no storage: the incomplete framebuffer is logged and the read goes on.
    GLuint empty = 0;
    glGenTextures(1, &empty);
    // glGenTextures only reserves a name; the first bind creates the texture object. Binding it
    // once gives an existing texture without an image, which makes the framebuffer incomplete with
    // status 36054, an incomplete attachment.
    glBindTexture(GL_TEXTURE_2D, empty);
    glBindTexture(GL_TEXTURE_2D, 0);
    LogCapture log;
    std::vector<uint8_t> junk(size_t(w) * h * 4);
    android::downloadTexture(empty, w, h, junk.data());
    EXPECT_EQ(logged(log, "Framebuffer not complete, status: 36054, should be 36053"), 1);
    // A source without storage cannot be read: logged once the copy is done.
    GLuint target = 0;
    glGenTextures(1, &target);
    android::copyTexture(target, empty, w, h);
    // 1286 is GL_INVALID_FRAMEBUFFER_OPERATION, the error GL raises for reading from an incomplete
    // framebuffer.
    EXPECT_EQ(matching(log, "error, ret = 1286"), 1);
    glDeleteTextures(1, &target);
    for (GLuint t : {in, alpha, out, empty}) glDeleteTextures(1, &t);
}

// The framebuffer savers and the raw dump; a pending GL error stops all but the simple saver.
TEST(FbIpuTextures, SaversByFramebufferAndPendingErrors) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    const int w = 6, h = 3;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 3 + 2);
    GLuint tex = 0, fbo = 0;
    ASSERT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, &tex), 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // The framebuffer is left unbound, so a saver that is given its name has to bind it for
    // itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Six pixels take 18 bytes, padded to 20, so the file has 54 + 60 = 114 bytes and its last row
    // starts at 54 + 40.
    const size_t rowSize = 20, fileSize = 54 + 3 * rowSize;
    // Texture row 0 is the buffer's first row, written last.
    const std::vector<uint8_t> lastRowStart = {rgba[2], rgba[1], rgba[0]};
    auto exists = [&](const char* name) { return std::ifstream(root.camera(name)).good(); };
    struct Row {
        const char* name;
        bool pendingError;
        bool written;
        const char* line;  // null: none
    };
    const Row rows[] = {
        {"fbo.bmp", false, true, nullptr},
        {"simple.bmp", false, true, nullptr},
        {"fbo_err.bmp", true, false, "Error: glReadPixels failed 1280"},
        {"simple_err.bmp", true, true, nullptr},
        {"tex_err.bmp", true, false, "Error: glGenFramebuffers failed 1280"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string name = r.name, path = std::string("/odm/etc/camera/") + r.name;
        LogCapture log;
        // An unknown capability records GL_INVALID_ENUM without changing other GL state, which
        // leaves exactly the pending error the row asks for.
        if (r.pendingError) glEnable(0xFFFF);
        // rfind with position 0 can match at the very start only, so this tests for a prefix. The
        // file name thus picks the saver.
        if (name.rfind("fbo", 0) == 0) {
            android::saveTextureAsBMPWithFBO(fbo, w, h, path.c_str());
            // Starting from -1 keeps a query that writes nothing from passing as framebuffer 0.
            GLint bound = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            EXPECT_EQ(bound, 0);
        } else if (name.rfind("simple", 0) == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);  // it reads what is bound
            // No texture has been made under the name 12345. The right pixels still come out,
            // because this saver takes them from the bound framebuffer and not from the texture it
            // is given.
            android::saveTextureAsBMPSimple(12345, w, h, path.c_str());
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            android::saveTextureAsBMP(tex, w, h, path.c_str());
        }
        // Empties GL's error state, since an error still pending here would make the next row fail
        // for the wrong reason.
        while (glGetError() != GL_NO_ERROR) {
        }
        EXPECT_EQ(exists(r.name), r.written);
        if (r.written) {
            const std::vector<uint8_t> b = fileBytes(root.camera(r.name));
            ASSERT_EQ(b.size(), fileSize);
            EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + 2 * rowSize, b.begin() + 54 + 2 * rowSize + 3), lastRowStart);
        }
        if (r.line != nullptr) EXPECT_EQ(logged(log, r.line), 1);
    }
    // downloadTexture hands the pending error back, and an error of the read itself.
    std::vector<uint8_t> junk(rgba.size());
    glEnable(0xFFFF);
    EXPECT_EQ(android::downloadTexture(tex, w, h, junk.data()), GL_INVALID_ENUM);
    while (glGetError() != GL_NO_ERROR) {
    }
    {
        LogCapture read;
        // A negative width makes glReadPixels raise GL_INVALID_VALUE, 1281. The check after it
        // shows that downloadTexture has taken the error out of GL and not just returned it.
        EXPECT_EQ(android::downloadTexture(tex, -1, h, junk.data()), GL_INVALID_VALUE);
        EXPECT_EQ(logged(read, "Error: glReadPixels failed 1281"), 1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // The zero bytes show that the dump goes by the given size and does not stop as a string
    // would.
    const uint8_t raw[5] = {1, 0, 2, 0, 3};
    android::dumpData("/odm/etc/camera/d.raw", raw, sizeof raw);
    EXPECT_EQ(fileBytes(root.camera("d.raw")), std::vector<uint8_t>(raw, raw + 5));
    LogCapture log;
    android::dumpData("/none/d.raw", raw, sizeof raw);
    EXPECT_EQ(logged(log, "can't open /none/d.raw"), 1);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
}

// The read-backs leave the caller's pack alignment as it was.
TEST(FbIpuTextures, ReadBacksKeepThePackAlignment) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    const int w = 3, h = 2;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 9);
    GLuint tex = 0;
    ASSERT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, &tex), 0);
    std::vector<uint8_t> back(rgba.size());
    struct Row {
        const char* name;
        std::function<void()> read;
    };
    const Row rows[] = {
        {"download", [&] { android::downloadTexture(tex, w, h, back.data()); }},
        {"save", [&] { android::saveTextureAsBMP(tex, w, h, "/odm/etc/camera/a.bmp"); }},
    };
    for (const Row& r : rows)
        for (GLint alignment : {2, 8}) {
            glPixelStorei(GL_PACK_ALIGNMENT, alignment);
            r.read();
            GLint now = 0;
            glGetIntegerv(GL_PACK_ALIGNMENT, &now);
            EXPECT_EQ(now, alignment) << r.name;
        }
    // At alignment 8 GL would space the 12-byte rows 16 bytes apart and put the second row in the
    // wrong place, so equality means the rows were read with no gap.
    EXPECT_EQ(back, rgba);  // read tightly packed at alignment 8 too
    // The context is shared with other tests, so the default of 4 is put back.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDeleteTextures(1, &tex);
}

// The read-backs and the copy make a framebuffer of their own: framebuffer 0 is bound after, not
// the caller's, and theirs is deleted; the copy unbinds its texture too.
std::vector<GLuint> gMadeFramebuffers;

TEST(FbIpuTextures, ReadBacksAndTheCopyUnbindAndDeleteTheirFramebuffer) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    const int w = 3, h = 2;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + 3);
    GLuint tex = 0, dst = 0, callers = 0;
    ASSERT_EQ(android::LoadTexture(rgba.data(), GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, &tex), 0);
    glGenTextures(1, &dst);
    glGenFramebuffers(1, &callers);  // made before theirs, so never named like theirs
    std::vector<uint8_t> back(rgba.size());
    struct Row {
        const char* name;
        std::function<void()> run;
        bool unbindsTexture;
    };
    const Row rows[] = {
        {"download", [&] { EXPECT_EQ(android::downloadTexture(tex, w, h, back.data()), 0); }, false},
        {"save", [&] { android::saveTextureAsBMP(tex, w, h, "/odm/etc/camera/u.bmp"); }, false},
        {"copy", [&] { android::copyTexture(dst, tex, w, h); }, true},
    };
    const auto bound = [](GLenum what) {
        GLint name = -1;
        glGetIntegerv(what, &name);
        return name;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        gMadeFramebuffers.clear();
        // A generated name becomes a framebuffer object when it is first bound. Without this bind,
        // glIsFramebuffer(callers) would be false below even if nothing had deleted it.
        glBindFramebuffer(GL_FRAMEBUFFER, callers);
        // Gives the texture binding a value other than 0, so that the unbind expected of the copy
        // can be seen.
        glBindTexture(GL_TEXTURE_2D, tex);
        {
            // The replacement is a plain function pointer, so the lambda can capture nothing and
            // records the names in a namespace-scope vector. It passes the call on to the real
            // function first, as the names are not filled in before that. The inner scope limits
            // the patch to r.run().
            fbipu::Patched<PFNGLGENFRAMEBUFFERSPROC> made(&android::FbIpuGles::GenFramebuffers, [](GLsizei n, GLuint* names) {
                fbipu::Patched<PFNGLGENFRAMEBUFFERSPROC>::real_(n, names);
                gMadeFramebuffers.insert(gMadeFramebuffers.end(), names, names + n);
            });
            r.run();
        }
        EXPECT_EQ(bound(GL_FRAMEBUFFER_BINDING), 0);
        if (r.unbindsTexture) EXPECT_EQ(bound(GL_TEXTURE_BINDING_2D), 0);
        // Exactly one framebuffer per call is expected, and the assertion also guards the index on
        // the next line.
        ASSERT_EQ(gMadeFramebuffers.size(), 1u);
        EXPECT_FALSE(glIsFramebuffer(gMadeFramebuffers[0]));
        EXPECT_TRUE(glIsFramebuffer(callers));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(back, rgba);
    EXPECT_EQ(standin_egl::readTexture(dst, w, h), rgba);
    // Three pixels take 9 bytes, padded to 12, for each of the two rows.
    EXPECT_EQ(fileBytes(root.camera("u.bmp")).size(), 54u + 2 * 12);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteFramebuffers(1, &callers);
    glDeleteTextures(1, &dst);
    glDeleteTextures(1, &tex);
}

TEST(FbIpuTextures, TargetsAndTheirRefusals) {
    ASSERT_TRUE(fbipu::glContext().ok());
    GLuint tex = 0, mip = 0, fbo = 0, bare = 0, bareFbo = 0, oesFbo = 0, pendingFbo = 0;
    // Every framebuffer made is left unbound, complete or not.
    const auto bound = [] {
        GLint name = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    };
    EXPECT_EQ(android::GL_CreateTexture(GL_RGBA8, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, &tex, false), 0);
    EXPECT_EQ(android::GL_CreateTexture(GL_RGBA8, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, &mip, true), 0);
    EXPECT_EQ(android::GL_CreateFBO(tex, &fbo, GL_TEXTURE_2D), 0);
    EXPECT_EQ(bound(), 0);
    // tex was made 4 x 4, so reading it back at 8 x 2 without an error relies on the new storage.
    android::resizeTexture(tex, 8, 2);
    std::vector<uint8_t> px(8 * 2 * 4, 1);
    EXPECT_EQ(android::downloadTexture(tex, 8, 2, px.data()), 0);
    // A texture of GL's defaults comes out of the resize linear and clamped, and unbound.
    GLuint plain = 0;
    glGenTextures(1, &plain);
    // GL's defaults are a mipmapped minifying filter and repeating wrap. With a single level, that
    // filter leaves a texture incomplete for sampling, so the resize has to set the parameters
    // too.
    android::resizeTexture(plain, 6, 3);
    GLint boundTexture = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    EXPECT_EQ(boundTexture, 0);
    // The resize has just unbound the texture, and parameters are queried through the binding, so
    // it is bound again first.
    glBindTexture(GL_TEXTURE_2D, plain);
    for (const auto& [name, want] : {std::pair<GLenum, GLint>{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                     {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                     {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                     {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}) {
        GLint got = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &got);
        EXPECT_EQ(got, want) << std::hex << name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<uint8_t> six(6 * 3 * 4, 1);
    EXPECT_EQ(android::downloadTexture(plain, 6, 3, six.data()), 0);
    glDeleteTextures(1, &plain);

    LogCapture log;
    glGenTextures(1, &bare);
    glBindTexture(GL_TEXTURE_2D, bare);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(android::GL_CreateFBO(bare, &bareFbo, GL_TEXTURE_2D), -1);
    // The logged number is the name written to bareFbo by the call above, so the expected text can
    // only be built after it.
    EXPECT_EQ(logged(log, "FBO CREATE FAILED : " + std::to_string(bareFbo) + " !"), 1);
    EXPECT_NE(bareFbo, 0u) << "the framebuffer stays generated";
    EXPECT_EQ(bound(), 0);
    // tex is an ordinary 2D texture, which cannot be attached as an external image. That gives
    // 0xFFFF, where GL_CreateFBO reports its own failure as -1.
    EXPECT_EQ(android::GL_CreateFBO_OES(tex, &oesFbo), 0xFFFF);
    EXPECT_EQ(logged(log, "FBO OES CREATE FAILED"), 1);
    EXPECT_EQ(bound(), 0);
    // The refused attachment can leave errors behind, and the cases below need to start with none
    // but their own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A pending error is returned before anything is made.
    glEnable(0xFFFF);
    EXPECT_EQ(android::GL_CreateFBO(tex, &pendingFbo, GL_TEXTURE_2D), GL_INVALID_ENUM);
    // The name is still 0, so there is nothing to delete, and pendingFbo does not appear in the
    // clean-up.
    EXPECT_EQ(pendingFbo, 0u);
    EXPECT_EQ(matching(log, "glGenFramebuffers ALGOGLBuff ERROR: 1280"), 1);
    // The external-image framebuffer and a texture find it after their names are made.
    glEnable(0xFFFF);
    GLuint pendingOes = 0;
    EXPECT_EQ(android::GL_CreateFBO_OES(tex, &pendingOes), GL_INVALID_ENUM);
    EXPECT_EQ(matching(log, "glGenFramebuffers ALGOGLBuff ERROR: 1280"), 1);
    glEnable(0xFFFF);
    GLuint pendingTex = 0;
    EXPECT_NE(android::GL_CreateTexture(GL_RGBA8, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, &pendingTex, false), 0);
    EXPECT_EQ(matching(log, "glGenTextures ERROR: 1280"), 1);
    // These two calls fail after generating their names, so the names are deleted here. GL ignores
    // a 0, which makes this correct even if a name was never stored.
    glDeleteFramebuffers(1, &pendingOes);
    glDeleteTextures(1, &pendingTex);
    for (GLuint f : {fbo, bareFbo, oesFbo}) glDeleteFramebuffers(1, &f);
    for (GLuint t : {tex, mip, bare}) glDeleteTextures(1, &t);
}

}  // namespace
