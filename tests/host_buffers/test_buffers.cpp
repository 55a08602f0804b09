// Host image buffers: plane views of each format with padded strides, lock counting, errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "HostFaultCheck.h"

namespace {

const params_list_t kAttrs(1);  // one empty pair, as the callers pass

// Owns one host buffer for the length of a scope. Creation can be refused and give null, so the
// destructor checks the handle before it releases it.
struct Buffer {
    explicit Buffer(const DizHostBufferSpec& spec) : handle(DizHostBuffers::create(spec, "test", __LINE__)) {}
    ~Buffer() {
        if (handle) DIZMemTrace::HardwareBuff::release(handle, "test", __LINE__);
    }
    void* handle;
};

// Builds a spec from the fields the cases vary. With rowStride 0 the width and the alignment
// decide: 100 bytes at alignment 64 become 128. A non-zero rowStride is used as given, and a gap
// of -1 leaves the planes without one.
DizHostBufferSpec spec(uint32_t format, uint32_t w, uint32_t h, uint32_t strideAlign = 0, uint32_t scanAlign = 0,
                       int64_t gap = -1, uint32_t rowStride = 0) {
    DizHostBufferSpec s;
    s.format = format;
    s.width = w;
    s.height = h;
    s.strideAlign = strideAlign;
    s.scanlineAlign = scanAlign;
    s.planeGap = gap;
    s.rowStride = rowStride;
    return s;
}

// One format with its expected geometry. The numbers are written out, not computed, so the test
// does not repeat the arithmetic it checks.
struct LayoutCase {
    const char* label;
    DizHostBufferSpec spec;
    uint32_t planeCount;
    // colStride is the distance in bytes between neighbouring pixels. RAW10 has 0, since its
    // pixels are packed across byte boundaries and have no whole-byte step.
    uint32_t rowStride, scanline, colStride;
    // chroma (4:2:0 only): offsets of view planes 1 and 2 from plane 0, rows and col stride
    long plane1, plane2;
    uint32_t chromaScanline, chromaColStride;
    // size counts the padded planes, sizeNoPadding the bare pixels, and allocSize adds the gap
    // between planes. For nv12_gap: 128 x 64 + 128 x 32 = 12288, then 100 x 50 x 3 / 2 = 7500,
    // then 12288 + 256 = 12544.
    uint32_t size, sizeNoPadding, allocSize;
};

// gtest picks this up to print a failing parameter, which shows the label instead of the raw bytes
// of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class BufferLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Checks that three ways of seeing one buffer agree: the locked plane view, the description and
// the host-side row access.
TEST_P(BufferLayoutTest, ViewAndDescriptionFollowTheLayout) {
    const LayoutCase& c = GetParam();
    Buffer b(c.spec);
    ASSERT_NE(b.handle, nullptr);

    DizBufferPlanes view;
    // A non-null marker in an entry that none of these formats uses; the lock has to reset it, as
    // checked further down.
    view.planes[3].data = &view;  // unused entries are cleared
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, &view, 0x33, -1, kAttrs), 0);
    EXPECT_EQ(view.format, c.spec.format);
    EXPECT_EQ(view.width, c.spec.width);
    EXPECT_EQ(view.height, c.spec.height);
    EXPECT_EQ(view.planeCount, c.planeCount);
    EXPECT_EQ(view.size, c.size);
    EXPECT_EQ(view.allocSize, c.allocSize);
    EXPECT_EQ(view.planes[0].data, DizHostBuffers::data(b.handle));
    EXPECT_EQ(view.planes[0].rowStride, c.rowStride);
    EXPECT_EQ(view.planes[0].scanline, c.scanline);
    EXPECT_EQ(view.planes[0].colStride, c.colStride);
    EXPECT_EQ(view.planes[3].data, nullptr);
    auto* base = static_cast<uint8_t*>(view.planes[0].data);
    // A two-plane buffer fills three view entries. Entries 1 and 2 point into the same interleaved
    // plane, one sample apart: 1 byte for NV21, 2 for P010. Entry 2 therefore reports a scanline
    // of 0 rather than counting the rows twice.
    if (c.planeCount == 2) {
        EXPECT_EQ(static_cast<uint8_t*>(view.planes[1].data) - base, c.plane1);
        EXPECT_EQ(static_cast<uint8_t*>(view.planes[2].data) - base, c.plane2);
        EXPECT_EQ(view.planes[1].rowStride, c.rowStride);
        EXPECT_EQ(view.planes[2].rowStride, c.rowStride);
        EXPECT_EQ(view.planes[1].scanline, c.chromaScanline);
        EXPECT_EQ(view.planes[2].scanline, 0u);
        EXPECT_EQ(view.planes[1].colStride, c.chromaColStride);
        EXPECT_EQ(view.planes[2].colStride, c.chromaColStride);
    } else {
        EXPECT_EQ(view.planes[1].data, nullptr);
    }
    EXPECT_EQ(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);

    DizBufferDesc desc;
    ASSERT_EQ(camDizBufferDesc(b.handle, &desc, kAttrs), 0);
    EXPECT_EQ(desc.usage, 0x20003u);
    EXPECT_EQ(desc.format, c.spec.format);
    EXPECT_EQ(desc.width, c.spec.width);
    EXPECT_EQ(desc.height, c.spec.height);
    EXPECT_EQ(desc.rowStride, c.rowStride);
    EXPECT_EQ(desc.sizeNoPadding, c.sizeNoPadding);
    EXPECT_EQ(desc.allocSize, c.allocSize);
    EXPECT_EQ(desc.planeWords[0], c.planeCount);

    // The host side sees the same rows.
    if (c.planeCount == 2) {
        // Row 1 of the chroma plane starts one full stride after the plane, padding included.
        EXPECT_EQ(DizHostBuffers::planeRow(b.handle, 1, 1) - base, c.plane1 + static_cast<long>(c.rowStride));
    }
    // Rows run from 0 to scanline - 1, padding rows included, so the index equal to the scanline
    // is the first one refused.
    EXPECT_EQ(DizHostBuffers::planeRow(b.handle, 0, c.scanline), nullptr);
}

constexpr uint32_t kP010Qc = DIZ_FMT_P010_QC;

// In the nv21 case the stride is 128 and the 50 rows round up to 64, so chroma starts at 128 x 64
// = 8192; its 25 rows round up to 32 and add 4096 bytes. In nv21_odd the 5 x 3 image needs a
// 6-byte row for three V/U pairs: 18 luma bytes plus 2 x 6 chroma bytes make 30, of which 15 + 12
// = 27 are pixels.
INSTANTIATE_TEST_SUITE_P(
    Formats, BufferLayoutTest,
    ::testing::Values(
        // 100x50 NV21 on a 64-byte stride and 16-row scanline: V first, then U.
        LayoutCase{"nv21", spec(DIZ_FMT_NV21, 100, 50, 64, 16), 2, 128, 64, 1, 8192, 8193, 32, 2, 12288, 7500,
                   12288},
        // NV12 with a 256-byte gap between the planes: U first, then V.
        LayoutCase{"nv12_gap", spec(DIZ_FMT_YCBCR_420_888, 100, 50, 64, 16, 256), 2, 128, 64, 1, 8448, 8449, 32,
                   2, 12288, 7500, 12544},
        // Odd width and height: the chroma row covers the last pixel.
        LayoutCase{"nv21_odd", spec(DIZ_FMT_NV21, 5, 3), 2, 6, 3, 1, 18, 19, 2, 2, 30, 27, 30},
        // P010 with an exact 192-byte stride: 16-bit samples, chroma pairs of 4 bytes.
        LayoutCase{"p010", spec(DIZ_FMT_P010, 64, 32, 0, 0, -1, 192), 2, 192, 32, 2, 6144, 6146, 16, 4, 9216,
                   6144, 9216},
        LayoutCase{"p010_qc", spec(kP010Qc, 64, 32, 0, 0, -1, 192), 2, 192, 32, 2, 6144, 6146, 16, 4, 9216, 6144,
                   9216},
        LayoutCase{"raw16", spec(DIZ_FMT_RAW16, 40, 20, 64), 1, 128, 20, 2, 0, 0, 0, 0, 2560, 1600, 2560},
        // RAW10: 40 pixels packed in 50 bytes, padded to 64.
        LayoutCase{"raw10", spec(DIZ_FMT_RAW10, 40, 20, 64), 1, 64, 20, 0, 0, 0, 0, 0, 1280, 1000, 1280},
        LayoutCase{"jpeg", spec(DIZ_FMT_BLOB, 1000, 1), 1, 1000, 1, 1, 0, 0, 0, 0, 1000, 1000, 1000},
        LayoutCase{"rgb888", spec(DIZ_FMT_RGB_888, 10, 4, 0, 0, -1, 32), 1, 32, 4, 3, 0, 0, 0, 0, 128, 120, 128},
        LayoutCase{"y8", spec(DIZ_FMT_Y8, 30, 10, 16, 4), 1, 32, 12, 1, 0, 0, 0, 0, 384, 300, 384},
        LayoutCase{"y16", spec(DIZ_FMT_Y16, 30, 10, 16), 1, 64, 10, 2, 0, 0, 0, 0, 640, 600, 640}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

// Code that allocates through DIZMemTrace passes no layout, so the process-wide default decides
// the padding. The result must match that of an explicit spec with the same alignments.
TEST(BufferAllocate, DefaultLayoutAppliesToTrackedAllocations) {
    // The default is shared by later tests, so it is saved here and put back after the allocation.
    // The buffer keeps the layout it was created with.
    const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    DizHostBuffers::setDefaultLayout({64, 16, 0});
    void* handle = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(100, 50, DIZ_FMT_NV21, &handle, 0x20003, "normalCopy", "t", 1), 0);
    DizHostBuffers::setDefaultLayout(saved);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(handle, &l));
    EXPECT_EQ(l.planes[0].rowStride, 128u);
    EXPECT_EQ(l.planes[1].offset, 128u * 64);
    EXPECT_EQ(DizHostBuffers::name(handle), "normalCopy");
    // A stride below the row is refused.
    EXPECT_EQ(DizHostBuffers::create(spec(DIZ_FMT_NV21, 100, 50, 0, 0, -1, 64)), nullptr);
    DIZMemTrace::HardwareBuff::release(handle, "t", 2);
}

TEST(BufferAllocate, ChromaPlaneTakesItsOwnRowStride) {
    DizHostBufferSpec s = spec(DIZ_FMT_NV21, 64, 48, 0, 0, -1, 80);
    // Luma rows are 80 bytes apart and chroma rows 96, so code that reuses the luma stride for
    // chroma lands on the wrong row.
    s.chromaRowStride = 96;
    Buffer b(s);
    ASSERT_NE(b.handle, nullptr);
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, &view, 0x33, -1, kAttrs), 0);
    EXPECT_EQ(view.planes[0].rowStride, 80u);
    EXPECT_EQ(view.planes[1].rowStride, 96u);
    EXPECT_EQ(view.planes[2].rowStride, 96u);
    // 80 x 48 = 3840 for luma plus 96 x 24 = 2304 for chroma, 6144 bytes in total.
    EXPECT_EQ(view.size, 80u * 48 + 96u * 24);
    auto* base = static_cast<uint8_t*>(view.planes[0].data);
    EXPECT_EQ(static_cast<uint8_t*>(view.planes[1].data) - base, 80 * 48);
    EXPECT_EQ(DizHostBuffers::planeRow(b.handle, 1, 1) - base, 80 * 48 + 96);
    EXPECT_EQ(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);
    // A chroma stride below the row is refused.
    s.chromaRowStride = 32;
    EXPECT_EQ(DizHostBuffers::create(s), nullptr);
}

// Supplies one unlocked RAW16 buffer. Lock faults and the error counter belong to DizHostBuffers
// as a whole, not to a buffer, so the faults are cleared on both sides of a test.
class BufferLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        DizHostBuffers::clearLockFaults();
        // The counter keeps running from test to test; the tests compare against this starting
        // value instead of zero.
        errors = DizHostBuffers::errorCount();
    }
    void TearDown() override { DizHostBuffers::clearLockFaults(); }
    Buffer b{spec(DIZ_FMT_RAW16, 16, 8)};
    size_t errors = 0;
};

TEST_F(BufferLockTest, LocksAndUnlocksAreCounted) {
    // Declares the number of host errors the test provokes on purpose, here the one unlock too
    // many. The number has to follow when a bad call is added or removed.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 1, .memory = 0});
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, &view, 3, -1, &kAttrs), 0);
    // The entry points accept the view by pointer or by reference, and the attribute list by
    // reference, by pointer or not at all. These calls mix the forms on purpose, and each adds one
    // lock.
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, view, 48, -1), 0);
    void* addr = nullptr;
    ASSERT_EQ(camDizBufferLock(b.handle, &addr, 51, -1, kAttrs), 0);
    EXPECT_EQ(addr, view.planes[0].data);
    EXPECT_EQ(DizHostBuffers::lockCount(b.handle), 3);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(b.handle), 51u);

    // The second argument may be null, 0 or -1.
    EXPECT_EQ(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);
    EXPECT_EQ(camDizBufferUnlock(b.handle, 0, &kAttrs), 0);
    EXPECT_EQ(camDizBufferUnlock(b.handle, -1), 0);
    EXPECT_EQ(DizHostBuffers::lockCount(b.handle), 0);

    LogCapture log;
    // The fourth unlock meets a count of 0. It must fail, log and count as an error, and must not
    // push the count below zero.
    EXPECT_NE(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);
    EXPECT_EQ(DizHostBuffers::errorCount(), errors + 1);
    bool seen = false;
    for (const LogLine& l : log.withTag("DIZ_HOST")) seen |= l.text.find("not locked") != std::string::npos;
    EXPECT_TRUE(seen);
    EXPECT_EQ(DizHostBuffers::totalLocks(b.handle), 3);
    // The refused unlock is left out of the total, so locks and unlocks still balance at 3.
    EXPECT_EQ(DizHostBuffers::totalUnlocks(b.handle), 3);
}

// The journal keeps the size of the attribute list of the buffer's last description.
TEST_F(BufferLockTest, DescriptionKeepsTheSizeOfItsAttributeList) {
    DizBufferDesc desc;
    // -1 stands for no list, either because the buffer was never described or because a null list
    // was passed. 0 means that the call left the list out.
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(b.handle), -1) << "not described yet";
    ASSERT_EQ(camDizBufferDesc(b.handle, &desc, kAttrs), 0);
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(b.handle), 1);
    const params_list_t two(2);
    ASSERT_EQ(camDizBufferDesc(b.handle, &desc, &two), 0);
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(b.handle), 2);
    ASSERT_EQ(camDizBufferDesc(b.handle, desc), 0);
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(b.handle), 0);
    // The cast makes the null a list pointer, so the overload that takes one is chosen.
    ASSERT_EQ(camDizBufferDesc(b.handle, &desc, static_cast<const params_list_t*>(nullptr)), 0);
    EXPECT_EQ(DizHostBuffers::lastDescAttributes(b.handle), -1);
}

TEST_F(BufferLockTest, UnlockOrderTellsWhichBufferWasUnlockedFirst) {
    quorvel_test::ExpectHostFaults deliberate({.buffer = 1, .memory = 0});
    Buffer other{spec(DIZ_FMT_NV21, 20, 6)};
    // 0 means never unlocked; a successful unlock gives a buffer a higher number.
    EXPECT_EQ(DizHostBuffers::lastUnlockOrder(other.handle), 0u);
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, &view, 3, -1, kAttrs), 0);
    ASSERT_EQ(camDizBufferLockPlanes(other.handle, &view, 48, -1, kAttrs), 0);
    ASSERT_EQ(camDizBufferUnlock(other.handle, nullptr, kAttrs), 0);
    ASSERT_EQ(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);
    const uint64_t last = DizHostBuffers::lastUnlockOrder(b.handle);
    // Order numbers can be compared between buffers: the one unlocked earlier holds the smaller
    // number. This allows checks on the order in which an algorithm lets go of its buffers.
    EXPECT_LT(DizHostBuffers::lastUnlockOrder(other.handle), last);
    EXPECT_NE(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);  // not locked: no unlock counted
    EXPECT_EQ(DizHostBuffers::lastUnlockOrder(b.handle), last);
}

TEST_F(BufferLockTest, BadCallsFailWithoutTouchingTheBuffer) {
    // One for each failing call below: three plane locks, two descriptions, one plain lock and one
    // unlock.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 7, .memory = 0});
    int sentinel = 0;
    DizBufferPlanes view;
    // Stale values go in first, so the test can see that a failed lock wipes the view. A caller
    // that ignores the status then finds null instead of an old address.
    view.planes[0].data = &sentinel;
    view.planes[0].rowStride = 7;
    EXPECT_EQ(camDizBufferLockPlanes(nullptr, &view, 0x33, -1, kAttrs), -1);
    EXPECT_EQ(view.planes[0].data, nullptr);
    EXPECT_EQ(view.planes[0].rowStride, 0u);
    EXPECT_EQ(camDizBufferLockPlanes(b.handle, nullptr, 0x33, -1, kAttrs), -1);
    // The address of a local variable is not a known handle, and it must be turned down with -1
    // like the null handle.
    EXPECT_EQ(camDizBufferLockPlanes(&sentinel, &view, 0x33, -1, kAttrs), -1);  // not a buffer
    DizBufferDesc desc;
    EXPECT_EQ(camDizBufferDesc(&sentinel, &desc, kAttrs), -1);
    EXPECT_EQ(camDizBufferDesc(b.handle, nullptr, kAttrs), -1);
    void* addr = &sentinel;
    EXPECT_EQ(camDizBufferLock(nullptr, &addr, 51, -1, kAttrs), -1);
    EXPECT_EQ(addr, nullptr);
    EXPECT_EQ(camDizBufferUnlock(nullptr, nullptr, kAttrs), -1);
    EXPECT_EQ(DizHostBuffers::errorCount(), errors + 7);
    // Two of the failing calls used the real buffer, and neither may leave a lock on it.
    EXPECT_EQ(DizHostBuffers::lockCount(b.handle), 0);
}

TEST_F(BufferLockTest, InjectedLockFailureClearsPlaneZero) {
    // The count starts here, so the first lock below succeeds and the second one fails.
    DizHostBuffers::failNthLock(2);
    DizBufferPlanes first, second;
    ASSERT_EQ(camDizBufferLockPlanes(b.handle, &first, 0x33, -1, kAttrs), 0);
    // Preloaded with a valid address, so the null seen afterwards must come from the failed lock.
    second.planes[0].data = first.planes[0].data;
    EXPECT_EQ(camDizBufferLockPlanes(b.handle, &second, 0x33, -1, kAttrs), -1);
    EXPECT_EQ(second.planes[0].data, nullptr);
    // The failed lock is not counted, so the single unlock at the end is enough.
    EXPECT_EQ(DizHostBuffers::lockCount(b.handle), 1);

    // Unlike failNthLock, this stays in force for every lock until clearLockFaults is called.
    DizHostBuffers::failAllLocks(true);
    void* addr = nullptr;
    EXPECT_EQ(camDizBufferLock(b.handle, &addr, 51, -1, kAttrs), -1);
    EXPECT_EQ(addr, nullptr);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(camDizBufferUnlock(b.handle, nullptr, kAttrs), 0);
}

TEST_F(BufferLockTest, HostSideReadWriteStaysInside) {
    const uint8_t in[4] = {1, 2, 3, 4};
    uint8_t out[4] = {};
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(b.handle, &l));
    // The last four bytes are still inside. Without padding the buffer has 16 x 2 x 8 = 256 bytes,
    // so offset 252 fits, while 253 would end one byte past it and must be refused.
    EXPECT_TRUE(DizHostBuffers::write(b.handle, l.allocSize - 4, in, 4));
    EXPECT_TRUE(DizHostBuffers::read(b.handle, l.allocSize - 4, out, 4));
    EXPECT_EQ(out[3], 4);
    EXPECT_FALSE(DizHostBuffers::write(b.handle, l.allocSize - 3, in, 4));
    // SIZE_MAX + 4 wraps around to 3, so a bounds check that simply adds offset and size would let
    // this through.
    EXPECT_FALSE(DizHostBuffers::read(b.handle, SIZE_MAX, out, 4));
}

TEST(BufferRelease, ReleasingALockedBufferIsAnError) {
    // The three are the release while locked and the two calls made with the dead handle
    // afterwards.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 3, .memory = 0});
    void* handle = DizHostBuffers::create(spec(DIZ_FMT_Y8, 8, 8));
    ASSERT_NE(handle, nullptr);
    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(handle, view, 3, -1, kAttrs), 0);
    const size_t errors = DizHostBuffers::errorCount();
    // The release goes through and returns 0 although the buffer is locked; the mistake shows in
    // the error count alone.
    EXPECT_EQ(DIZMemTrace::HardwareBuff::release(handle, "t", 1), 0);
    EXPECT_EQ(DizHostBuffers::errorCount(), errors + 1);
    // The handle is gone: later calls fail cleanly.
    EXPECT_EQ(camDizBufferUnlock(handle, nullptr, kAttrs), -1);
    DizBufferDesc desc;
    EXPECT_EQ(camDizBufferDesc(handle, &desc), -1);
}

// The buffer manager's view keeps its lock until the host ends the request's manager locks (after
// the algorithm's release-resource); a frame released first takes them with it, without an error.
TEST(BufferManagerLocks, KeptUntilReleasedForTheRequest) {
    android::AlgoProcessData request;
    // The frames have to sit in the request's input slots, since the manager is later asked for
    // its locks by request and not by handle.
    for (int i = 0; i < 2; ++i) request.dizInputBuff[i].imageBuffer = DizHostBuffers::create(spec(DIZ_FMT_NV21, 16, 8));
    void* frame0 = request.dizInputBuff[0].imageBuffer;
    void* frame1 = request.dizInputBuff[1].imageBuffer;
    DizBufferPlanes view;
    ASSERT_EQ(android::DIZBufferManager::getLockPlanes(frame1, &view, 51, -1), 0);
    ASSERT_EQ(android::DIZBufferManager::getLockPlanes(frame1, view, 51, -1), 0);
    // Manager locks and the algorithm's own share one count on the buffer, 3 here, but the manager
    // has to remember which 2 are its own.
    ASSERT_EQ(camDizBufferLockPlanes(frame1, &view, 51, -1, kAttrs), 0);  // the algorithm's own
    EXPECT_EQ(DizHostBuffers::lockCount(frame1), 3);
    EXPECT_EQ(android::DIZBufferManager::heldLocks(&request), 2);
    const size_t errors = DizHostBuffers::errorCount();
    // Returns how many locks it ended. The algorithm's lock survives, so releasing for the request
    // cannot hide a missing unlock in the algorithm.
    EXPECT_EQ(android::DIZBufferManager::releaseLocks(&request), 2);
    EXPECT_EQ(DizHostBuffers::lockCount(frame1), 1);
    // A second call finds nothing left and changes nothing, so repeating it does no harm.
    EXPECT_EQ(android::DIZBufferManager::releaseLocks(&request), 0);
    EXPECT_EQ(camDizBufferUnlock(frame1, 0, kAttrs), 0);
    // An unlock of the manager's lock by someone else leaves the manager nothing to end.
    ASSERT_EQ(android::DIZBufferManager::getLockPlanes(frame1, &view, 51, -1), 0);
    EXPECT_EQ(camDizBufferUnlock(frame1, 0, kAttrs), 0);
    EXPECT_EQ(DizHostBuffers::keptLockCount(frame1), 0);
    EXPECT_EQ(android::DIZBufferManager::releaseLocks(&request), 0);
    // Released with the manager's lock on it: no error.
    ASSERT_EQ(android::DIZBufferManager::getLockPlanes(frame0, &view, 51, -1), 0);
    EXPECT_EQ(DIZMemTrace::HardwareBuff::release(frame0, "t", 1), 0);
    // The frame is gone, so its slot is cleared and the request no longer names a dead handle.
    request.dizInputBuff[0].imageBuffer = nullptr;
    // Nothing up to this point may count as an error, not even releasing a frame that still
    // carries the manager's lock.
    EXPECT_EQ(DizHostBuffers::errorCount(), errors);
    EXPECT_EQ(android::DIZBufferManager::getLockPlanes(frame1, nullptr, 51, -1), -1);
    // A null request holds no locks and gives 0 rather than a failure.
    EXPECT_EQ(android::DIZBufferManager::heldLocks(nullptr), 0);
    EXPECT_EQ(DIZMemTrace::HardwareBuff::release(frame1, "t", 2), 0);
    request.dizInputBuff[1].imageBuffer = nullptr;
}

// The descriptor is the buffer's memory: what is written through one side is read on the other,
// from offset 0, and each live buffer has its own.
TEST(BufferDescriptor, NamesTheBuffersOwnBytes) {
    // The 128-byte stride pads the 64-byte rows of the first buffer, so the file size below has to
    // include padding to match.
    Buffer a(spec(DIZ_FMT_NV21, 64, 48, 128)), b(spec(DIZ_FMT_RAW16, 8, 8));
    const int fd = camDizBufferGetFd(a.handle, kAttrs);
    ASSERT_GE(fd, 0);
    // Asking again returns the same descriptor instead of a new one per call.
    EXPECT_EQ(camDizBufferGetFd(a.handle, &kAttrs), fd);
    EXPECT_NE(camDizBufferGetFd(b.handle), fd);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(a.handle, &l));
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    // The file covers the whole allocation, padding included, so offsets from the layout can be
    // used on the descriptor directly.
    EXPECT_EQ(static_cast<size_t>(st.st_size), l.allocSize);

    DizBufferPlanes view;
    ASSERT_EQ(camDizBufferLockPlanes(a.handle, view, 3, -1, kAttrs), 0);
    // Written through the mapping and read back from the file at the plane's offset plus 5, which
    // proves both the shared memory and the chroma offset.
    static_cast<uint8_t*>(view.planes[1].data)[5] = 0xA5;
    uint8_t got = 0;
    ASSERT_EQ(pread(fd, &got, 1, static_cast<off_t>(l.planes[1].offset + 5)), 1);
    EXPECT_EQ(got, 0xA5);
    const uint8_t put = 0x3C;
    // The other direction: byte 7 of the file is byte 7 of plane 0, because that plane starts at
    // offset 0.
    ASSERT_EQ(pwrite(fd, &put, 1, 7), 1);
    EXPECT_EQ(static_cast<uint8_t*>(view.planes[0].data)[7], 0x3C);
    EXPECT_EQ(camDizBufferUnlock(a.handle, 0, kAttrs), 0);
}

// A failed lookup gives -1, which is not a valid descriptor, for a foreign address as well as for
// null.
TEST(BufferDescriptor, UnknownHandleHasNone) {
    int local = 0;
    EXPECT_EQ(camDizBufferGetFd(&local, kAttrs), -1);
    EXPECT_EQ(camDizBufferGetFd(nullptr, kAttrs), -1);
}

}  // namespace
