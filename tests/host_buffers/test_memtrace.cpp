// The host's memory tracker: counts, report, faults, misuse detection.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <thread>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostFaultCheck.h"
#include "LogCapture.h"

using namespace DIZMemTrace;

namespace {

// Drives the tracker through allocate, query and release sequences and checks its books along the
// way. The fixture notes the outstanding usage and error count before a test, so assertions
// compare against that baseline, and tear-down requires the outstanding count to be back where it
// began. Tests that misuse the tracker first declare how many faults they will cause, then check
// that the call was refused and counted. Where the message matters too, the helper here searches
// the captured lines of the host's log tag for a substring.
bool logged(LogCapture& log, const std::string& text) {
    for (const LogLine& l : log.withTag("DIZ_HOST")) {
        if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
}

class MemTraceTest : public ::testing::Test {
protected:
    // Pending injected failures are dropped before the baseline is taken, so a fault armed
    // elsewhere cannot hit this test's first allocation.
    void SetUp() override {
        clearFaults();
        before = outstanding();
        errorsBefore = errorCount();
    }
    // Runs even when an ASSERT ended the test early, so faults left armed by it are cleared here.
    // It compares the number of allocations, not their bytes, and prints the report to show where
    // a leak came from.
    void TearDown() override {
        clearFaults();
        EXPECT_EQ(outstanding().count, before.count) << report();
    }
    Usage before;
    size_t errorsBefore = 0;
};

TEST_F(MemTraceTest, NativeBlocksAreCountedAndReportedWithFileAndLine) {
    void* a = Native::malloc(100, "VimoA.cpp", 10);
    void* b = Native::calloc(5, 10, "VimoB.cpp", 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The last of the 5 * 10 bytes, to show that calloc zeroed the whole block.
    EXPECT_EQ(static_cast<unsigned char*>(b)[49], 0);
    EXPECT_TRUE(isAllocated(a));
    EXPECT_TRUE(isAllocated(a, Kind::Native));
    EXPECT_FALSE(isAllocated(a, Kind::HardwareBuff));
    EXPECT_EQ(outstanding(Kind::Native).count, before.count + 2);
    // 100 bytes from malloc plus 50 from calloc.
    EXPECT_EQ(outstanding(Kind::Native).bytes, before.bytes + 150);

    std::vector<Allocation> list = outstandingList(Kind::Native);
    // Guards the size() - 2 index below, which would wrap around on a shorter list.
    ASSERT_GE(list.size(), 2u);
    // The list is in allocation order, so this test's two blocks are its last two entries.
    const Allocation& la = list[list.size() - 2];
    const Allocation& lb = list.back();
    EXPECT_EQ(la.ptr, a);
    EXPECT_EQ(la.file, "VimoA.cpp");
    EXPECT_EQ(la.line, 10);
    EXPECT_EQ(lb.ptr, b);
    EXPECT_EQ(lb.size, 50u);
    const std::string text = report();
    EXPECT_NE(text.find("100 bytes VimoA.cpp:10"), std::string::npos) << text;
    EXPECT_NE(text.find("50 bytes VimoB.cpp:20"), std::string::npos) << text;

    Native::free(a, "VimoA.cpp", 11);
    Native::free(b, "VimoB.cpp", 21);
    Native::free(nullptr, "VimoA.cpp", 12);  // ignored
    EXPECT_FALSE(isAllocated(a));
    EXPECT_EQ(errorCount(), errorsBefore);
}

TEST_F(MemTraceTest, MisusedFreesAreLoggedAndCountedNotActedOn) {
    // Three memory faults follow: a second free, a free of a stack address and a native free of an
    // entered object. Adding another misuse means raising this number as well.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 0, .memory = 3});
    LogCapture log;
    void* p = Native::malloc(16, "x.cpp", 1);
    Native::free(p, "x.cpp", 2);
    Native::free(p, "x.cpp", 3);
    // The tracker still recognises the freed address, so the message differs from the one for an
    // address it has not seen.
    EXPECT_TRUE(logged(log, "double free"));
    EXPECT_EQ(errorCount(), errorsBefore + 1);

    int onStack = 0;
    Native::free(&onStack, "x.cpp", 4);
    EXPECT_TRUE(logged(log, "unknown pointer"));
    EXPECT_EQ(errorCount(), errorsBefore + 2);

    // A native free of an entered object leaves it entered.
    int object = 0;
    EXPECT_EQ(mapInsert(&object, sizeof(object), "x.cpp", 5), sizeof(object));
    Native::free(&object, "x.cpp", 6);
    EXPECT_EQ(errorCount(), errorsBefore + 3);
    EXPECT_TRUE(isAllocated(&object, Kind::Object));
    // Takes the object out through the matching call; without it the tear-down count would be one
    // too high.
    EXPECT_EQ(mapDelete(&object, "x.cpp", 7), sizeof(object));
}

TEST_F(MemTraceTest, EnteredObjectsReportTheirSizeOnce) {
    // Counts the second removal, the removal of an address that was not entered, and the double
    // entry further down.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 0, .memory = 3});
    const int64_t total = nativeMemTotal();
    struct Node {
        char bytes[40];
    };
    Node* n = new Node;
    // mapInsert returns the size it entered, or 0 when it refuses, so feeding its result straight
    // into the total keeps the two in step.
    nativeMemAdd(mapInsert(n, sizeof(Node), "DIZCommon", 3515));
    EXPECT_EQ(nativeMemTotal(), total + 40);
    EXPECT_EQ(allocationSize(n), 40u);
    const size_t size = mapDelete(n, "DIZCommon", 3877);
    EXPECT_EQ(size, 40u);
    nativeMemDec(size);
    EXPECT_EQ(nativeMemTotal(), total);
    // Done before the delete, while the address still belongs to this node and cannot have been
    // handed out again.
    EXPECT_EQ(mapDelete(n, "DIZCommon", 3878), 0u);  // second removal
    delete n;

    int never = 0;
    EXPECT_EQ(mapDelete(&never, "a", 1), 0u);
    EXPECT_EQ(mapInsert(nullptr, 8, "a", 2), 0u);
    // Two errors come from the three calls above: the repeated removal, the removal of an unknown
    // address and the null entry.
    EXPECT_EQ(errorCount(), errorsBefore + 2);

    // Entered twice: the second entry is refused and counts nothing, so one removal balances.
    Node* twice = new Node;
    nativeMemAdd(mapInsert(twice, sizeof(Node), "DIZCommon", 10));
    nativeMemAdd(mapInsert(twice, sizeof(Node), "DIZCommon", 11));
    EXPECT_EQ(errorCount(), errorsBefore + 3);
    // Still 40 and not 80, since the refused entry returned 0.
    EXPECT_EQ(nativeMemTotal(), total + 40);
    nativeMemDec(mapDelete(twice, "DIZCommon", 12));
    EXPECT_EQ(nativeMemTotal(), total);
    EXPECT_FALSE(isAllocated(twice));
    delete twice;
}

TEST_F(MemTraceTest, InjectedFailuresGiveNull) {
    // Counting starts here and the fault fires once: the second call fails and the third succeeds
    // again.
    failNthAllocation(2, Kind::Native);
    void* first = Native::malloc(8, "f", 1);
    void* second = Native::malloc(8, "f", 2);
    void* third = Native::malloc(8, "f", 3);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    Native::free(first);
    Native::free(third);

    failAllAllocations(true, Kind::HardwareBuff);
    // A non-null start value proves that the failing call itself sets the handle to null.
    void* buffer = reinterpret_cast<void*>(1);
    EXPECT_NE(HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &buffer, 0x20003, "QBCCopy", "f", 4), 0);
    EXPECT_EQ(buffer, nullptr);
    void* stillWorks = Native::malloc(8, "f", 5);  // native memory is not affected
    EXPECT_NE(stillWorks, nullptr);
    Native::free(stillWorks);
    // Switched off so that the buffer failure below is caused by failNthAllocation and not by this
    // setting.
    failAllAllocations(false, Kind::HardwareBuff);

    // Any: the next allocation of either kind fails.
    failNthAllocation(1);
    EXPECT_NE(HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &buffer, 0x20003, "f", 6), 0);
    EXPECT_EQ(buffer, nullptr);
    // The single fault was used up by the buffer call, so this null comes from asking for zero
    // bytes.
    EXPECT_EQ(Native::malloc(0, "f", 7), nullptr);
}

// A mapping counts as native memory until munmap; a failed one is MAP_FAILED (not null) and
// counts nothing; free refuses a mapping and munmap a block.
TEST_F(MemTraceTest, MappingsAreTrackedApartFromBlocks) {
    // The three faults are free on a mapping, munmap on a block, and a second munmap of the same
    // mapping.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 0, .memory = 3});
    LogCapture log;
    // Taken for native memory alone, because the checks below compare that kind's count and bytes.
    const Usage start = outstanding(Kind::Native);
    struct Failure {
        const char* name;
        size_t length;
        int flags, fd;
        bool injected;
        const char* line;
    } failures[] = {
        {"injected", 4096, MAP_PRIVATE | MAP_ANONYMOUS, -1, true, "Native::mmap(4096) from m:1 failed (injected)"},
        {"zero length", 0, MAP_PRIVATE | MAP_ANONYMOUS, -1, false, "Native::mmap(0) from m:1 failed"},
        {"bad descriptor", 4096, MAP_PRIVATE, -1, false, "Native::mmap(4096) from m:1 failed"},
    };
    for (const Failure& f : failures) {
        // The other two rows fail without injection: the system refuses a zero length, and a
        // descriptor of -1 is invalid without MAP_ANONYMOUS.
        if (f.injected) failNthAllocation(1, Kind::Native);
        void* p = Native::mmap(nullptr, f.length, PROT_READ | PROT_WRITE, f.flags, f.fd, 0, "m", 1);
        EXPECT_EQ(p, MAP_FAILED) << f.name;
        EXPECT_EQ(outstanding(Kind::Native).count, start.count) << f.name;
        EXPECT_TRUE(logged(log, f.line)) << f.name;
        // Keeps an unspent fault from carrying over into the next row.
        clearFaults();
    }
    // A failed mapping is logged but is not misuse, so the error count stays put.
    EXPECT_EQ(errorCount(), errorsBefore);

    void* map = Native::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0, "m", 2);
    ASSERT_NE(map, MAP_FAILED);
    EXPECT_TRUE(isAllocated(map, Kind::Native));
    EXPECT_EQ(outstanding(Kind::Native).count, start.count + 1);
    EXPECT_EQ(outstanding(Kind::Native).bytes, start.bytes + 8192);
    Native::free(map, "m", 3);  // refused: the mapping stays usable and counted
    EXPECT_TRUE(logged(log, "pointer is a mapping (m:2)"));
    EXPECT_EQ(errorCount(), errorsBefore + 1);
    EXPECT_TRUE(isAllocated(map, Kind::Native));
    // Touches the last byte of the 8192; had the refused free released the mapping, this write
    // would crash.
    static_cast<char*>(map)[8191] = 1;

    void* block = Native::malloc(16, "m", 4);
    EXPECT_EQ(Native::munmap(block, 16, "m", 5), -1);
    EXPECT_TRUE(logged(log, "pointer is not a mapping"));
    EXPECT_TRUE(isAllocated(block));
    // The refused munmap left the block allocated, so it still has to be freed the proper way.
    Native::free(block, "m", 6);

    EXPECT_EQ(Native::munmap(map, 8192, "m", 7), 0);
    EXPECT_FALSE(isAllocated(map));
    // A repeated munmap is caught by the tracker and reported with the same wording as a double
    // free.
    EXPECT_EQ(Native::munmap(map, 8192, "m", 8), -1);
    EXPECT_TRUE(logged(log, "double free"));
    EXPECT_EQ(errorCount(), errorsBefore + 3);
    EXPECT_EQ(outstanding(Kind::Native).count, start.count);
}

TEST_F(MemTraceTest, HardwareBuffersHoldReferences) {
    // The two faults are the release and the acquire made after the last reference is gone.
    quorvel_test::ExpectHostFaults deliberate({.buffer = 0, .memory = 2});
    void* buffer = nullptr;
    ASSERT_EQ(HardwareBuff::allocate(64, 48, DIZ_FMT_NV21, &buffer, 0x20003, "TDataCopy", "VimoCopy.cpp", 77), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(isAllocated(buffer, Kind::HardwareBuff));
    // NV21 holds a full-size luma plane and half as much chroma: 64 * 48 * 3 / 2 = 4608 bytes,
    // with no padding counted.
    EXPECT_EQ(allocationSize(buffer), 64u * 48 * 3 / 2);
    EXPECT_NE(report(Kind::HardwareBuff).find("VimoCopy.cpp:77 \"TDataCopy\""), std::string::npos);

    // Allocation gives one reference and this adds a second, so the first release leaves the
    // buffer alive and the second ends it.
    EXPECT_EQ(HardwareBuff::acquire(buffer, "r.cpp", 1), 0);
    EXPECT_EQ(HardwareBuff::release(buffer, "r.cpp", 2), 0);
    EXPECT_TRUE(DizHostBuffers::isBuffer(buffer));
    EXPECT_EQ(HardwareBuff::release(buffer, "r.cpp", 3), 0);
    // The buffer registry and the tracker are asked separately, and both have to have dropped the
    // handle.
    EXPECT_FALSE(DizHostBuffers::isBuffer(buffer));
    EXPECT_FALSE(isAllocated(buffer));
    // From here the handle is stale and serves just as an address to look up; both calls must fail
    // without reviving it.
    EXPECT_NE(HardwareBuff::release(buffer, "r.cpp", 4), 0);
    EXPECT_NE(HardwareBuff::acquire(buffer, "r.cpp", 5), 0);
    EXPECT_EQ(errorCount(), errorsBefore + 2);

    // Geometry the host cannot make: non-zero, null handle. No file and line is fine too.
    void* bad = reinterpret_cast<void*>(1);
    // An unsupported format and then a zero width, passed through the overload without tag, file
    // and line.
    EXPECT_NE(HardwareBuff::allocate(64, 48, 0x999, &bad, 0x20003), 0);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(HardwareBuff::allocate(0, 48, DIZ_FMT_NV21, &bad, 0x20003), 0);
}

TEST_F(MemTraceTest, ConcurrentUseKeepsTheBooks) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                void* p = Native::malloc(32, "t", i);
                void* b = nullptr;
                // Every fiftieth round also makes a buffer, 10 per thread, so both kinds of
                // allocation are booked concurrently. b stays null in the other rounds, hence the
                // check before the release.
                if (i % 50 == 0) HardwareBuff::allocate(16, 16, DIZ_FMT_Y8, &b, 3, "t", i);
                Native::free(p, "t", i);
                if (b) HardwareBuff::release(b, "t", i);
            }
        });
    }
    // The totals are settled only once all threads have finished, so the join must come before the
    // checks.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(outstanding().count, before.count);
    // Bytes are compared as well as the count, since a lost size update could leave the count
    // correct.
    EXPECT_EQ(outstanding().bytes, before.bytes);
    EXPECT_EQ(errorCount(), errorsBefore);
}

}  // namespace
