// Couple HDR registration: which library each generation binds, what a failed binding leaves,
// the count of generation 2, the records of generation 4 as the memory trace sees them, get-info.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "StandinJournal.h"
#include "LogMasks.h"
#include "couplehdr/CoupleHdrRecords.h"
#include "couplehdr/CoupleHdrRun.h"
#include "couplehdr/VimoCoupleHdrInterface.h"
#include "standin_root.h"

using namespace android;

namespace {

constexpr const char* kPlain = "libarcsoft_hdr_couple_api.so";
constexpr const char* kV2 = "libarcsoft_hdr_couple_api_V2.so";
constexpr const char* kV4 = "libarcsoft_hdr_couple_api_v4.so";
constexpr const char* kV2Lib = "libarcsoft_hdr_couple_api_V2";
constexpr const char* kV4Lib = "libarcsoft_hdr_couple_api_v4";

// Tracked native blocks made by the couple HDR files.
size_t coupleBlocks() {
    // Counts blocks by the source file that allocated them. The name part matches the files of
    // both generations, so zero means that neither left a record behind.
    size_t n = 0;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
        if (a.file.find("VimoCoupleHdr_v") != std::string::npos) ++n;
    return n;
}

// Runs every test on a device root of its own and ends each with a leak check. Generation 2 and 4
// keep their records in process-wide state, so what one test leaves registered would change the
// next.
class CoupleHdrEntries : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_.root());
        log_.take();
    }
    // Generation 2 counts its registrations and is unregistered until the count is 0; generation 4
    // has no count, so one call is enough. Both happen before the checks and before the old device
    // root returns, also for a test that stopped at a failed ASSERT.
    void TearDown() override {
        while (chdr2::initCount() > 0) coupleHdrUnregister_v2(nullptr);
        coupleHdrUnregister_v4(nullptr);
        EXPECT_EQ(nullptr, chdr2::engine());
        EXPECT_EQ(0u, coupleBlocks());
        dizfs::setDeviceRoot(saved_);
    }
    // Points the device at a fresh root, changed by prepare.
    void useRoot(StandinRoot& root, void (*prepare)(StandinRoot&)) {
        // prepare is a plain function pointer, so the lambdas in the case tables cannot capture
        // anything and work on the root they are given. Lines logged so far are dropped, which
        // lets each case expect a count of exactly 1.
        dizfs::setDeviceRoot(root.root());
        prepare(root);
        lines_.clear();
        log_.take();
    }
    size_t logged(const std::string& text) {
        // Taking the log empties it, so the lines are gathered in lines_ and counted there. Counts
        // therefore add up over calls until lines_ is cleared, and an empty text serves to fetch
        // the pending lines.
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        return static_cast<size_t>(
            std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }

    StandinRoot root_;
    std::string saved_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
};

TEST_F(CoupleHdrEntries, GenerationTwoKeepsOneLibraryWhileRegistered) {
    standin_journal_clear(kV2Lib);
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    // Kept for comparison: the second register and the first unregister must leave this very
    // record in place, not an equal one bound again.
    const chdr::Hdr2FrameEngineV2* e = chdr2::engine();
    ASSERT_NE(nullptr, e);
    EXPECT_NE(nullptr, e->libHandle);
    EXPECT_NE(nullptr, e->hdrApiSetState);  // the V2 file is opened first
    EXPECT_EQ(0u, logged("dlopen failed"));
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    EXPECT_EQ(1u, logged("coupleHdrRegister_v2, nothing need to do"));
    EXPECT_EQ(e, chdr2::engine());
    EXPECT_EQ(1u, coupleBlocks());
    ASSERT_EQ(0, coupleHdrUnregister_v2(nullptr));
    EXPECT_EQ(e, chdr2::engine());
    EXPECT_EQ(standintest::journalCount(kV2Lib, "dlclose"), 0u);
    ASSERT_EQ(0, coupleHdrUnregister_v2(nullptr));
    EXPECT_EQ(nullptr, chdr2::engine());
    EXPECT_EQ(standintest::journalCount(kV2Lib, "dlclose"), 1u) << "the last unregister closes the library";
    EXPECT_EQ(0u, coupleBlocks());
    // An unregister too many finds nothing and does not stop the next register from binding.
    ASSERT_EQ(0, coupleHdrUnregister_v2(nullptr));
    EXPECT_EQ(2u, logged("coupleHdrUnregister_v2, nothing need to do"));  // 2 -> 1, then 0
    EXPECT_EQ(0, chdr2::initCount());
    // Shows that the surplus unregister did not push the count below zero. At -1 this register
    // would not find the 0 that makes it bind the library. The registration is given back by
    // TearDown.
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    EXPECT_NE(nullptr, chdr2::engine());
    // Each call logs the count it found.
    logged("");
    std::vector<std::string> counts;
    for (const std::string& l : lines_)
        if (const std::optional<std::string> m = messageAt(l, "INFO"); m && m->rfind("gInitCnt: ", 0) == 0)
            counts.push_back(*m);
    // The calls in order: register finds 0, register 1, unregister 2, unregister 1, the surplus
    // unregister 0, and the last register 0 again.
    EXPECT_EQ(counts, (std::vector<std::string>{"gInitCnt: 0", "gInitCnt: 1", "gInitCnt: 2", "gInitCnt: 1",
                                                "gInitCnt: 0", "gInitCnt: 0"}));
}

TEST_F(CoupleHdrEntries, GenerationTwoLibraryChoicesAndFailures) {
    struct Case {
        const char* name;
        void (*prepare)(StandinRoot&);
        // bound stands for the library handle and the required hdrApiProcess together. The state
        // entry is optional: without it the library stays bound and a line is logged.
        bool bound;
        bool setState;
        std::vector<std::string> lines;
        // Is 1 just for the V2 file that opens but lacks process. That file is closed and the
        // plain one is not tried in its place: the fallback is for a V2 file that cannot be
        // opened.
        size_t closes = 0;  // of the V2 file by the register
    };
    const std::vector<Case> cases = {
        {"only the plain file", [](StandinRoot& r) { ::remove(r.lib64(kV2).c_str()); }, true, false,
         {"/odm/lib64/libarcsoft_hdr_couple_api_V2.so dlopen failed!! dlerror:", "can not find function hdrApiSetState"}},
        {"V2 file without the state entry", [](StandinRoot& r) { r.useVariant("couplev2-no-state", kV2); }, true,
         false, {"can not find function hdrApiSetState"}},
        {"V2 file without process", [](StandinRoot& r) { r.useVariant("couplev2-no-process", kV2); }, false, false,
         {"can not find function hdrApiProcess", "LOAD_FUNCTION failed!", "coupleHdrLoadLibrary fail!"}, 1},
        {"no file at all",
         [](StandinRoot& r) {
             ::remove(r.lib64(kV2).c_str());
             ::remove(r.lib64(kPlain).c_str());
         },
         false, false,
         {"/odm/lib64/libarcsoft_hdr_couple_api.so dlopen failed!! dlerror:", "coupleHdrLoadLibrary fail!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot root;
        useRoot(root, c.prepare);
        standin_journal_clear(kV2Lib);
        // Answers 0 even when nothing could be bound. Whether generation 2 is usable shows in the
        // record's libHandle, not in the answer.
        EXPECT_EQ(0, coupleHdrRegister_v2(nullptr));
        EXPECT_EQ(standintest::journalCount(kV2Lib, "dlclose"), c.closes);
        const chdr::Hdr2FrameEngineV2* e = chdr2::engine();
        ASSERT_NE(nullptr, e);  // the record stays in every case
        EXPECT_EQ(c.bound, e->libHandle != nullptr);
        EXPECT_EQ(c.bound, e->hdrApiProcess != nullptr);
        EXPECT_EQ(c.setState, e->hdrApiSetState != nullptr);
        for (const std::string& l : c.lines) EXPECT_EQ(1u, logged(l)) << l;
        EXPECT_EQ(0, coupleHdrUnregister_v2(nullptr));
        EXPECT_EQ(nullptr, chdr2::engine());
        EXPECT_EQ(0u, coupleBlocks());
    }
    // The roots of the cases were destroyed with the loop body, so the device goes back to the
    // fixture's root before TearDown.
    dizfs::setDeviceRoot(root_.root());
}

TEST_F(CoupleHdrEntries, GenerationFourRecordsPerRegistration) {
    standin_journal_clear(kV4Lib);
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    ASSERT_NE(nullptr, chdr4::engine());
    EXPECT_NE(nullptr, chdr4::engine()->libHandle);
    EXPECT_NE(nullptr, chdr4::engine()->hdrApiInit);
    // Lazy binding, kept mapped after a close.
    EXPECT_EQ(standintest::journalCount(kV4Lib, "dlopen(mode=" + std::to_string(0x1001) + ")"), 1u);
    EXPECT_EQ(chdr::kParamBytesV4, DIZMemTrace::allocationSize(chdr4::metadata()));
    EXPECT_EQ(sizeof(chdr::Hdr2FrameEngine), DIZMemTrace::allocationSize(chdr4::engine()));
    // A second register replaces the records: nothing is left behind.
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    // Two blocks make up one registration, the metadata and the engine record. A third would mean
    // that the first registration's memory was dropped without being freed.
    EXPECT_EQ(2u, coupleBlocks());
    EXPECT_EQ(standintest::journalCount(kV4Lib, "dlclose"), 1u) << "the replaced record's library";
    ASSERT_EQ(0, coupleHdrUnregister_v4(nullptr));
    EXPECT_EQ(standintest::journalCount(kV4Lib, "dlclose"), 2u);
    EXPECT_EQ(nullptr, chdr4::engine());
    EXPECT_EQ(nullptr, chdr4::metadata());
    EXPECT_EQ(0u, coupleBlocks());
    // With no records left the call finds nothing to free and still answers 0.
    EXPECT_EQ(0, coupleHdrUnregister_v4(nullptr));
}

TEST_F(CoupleHdrEntries, GenerationFourFailuresKeepTheRecords) {
    struct Case {
        const char* name;
        void (*prepare)(StandinRoot&);
        std::vector<std::string> lines;
        size_t closes = 1;  // an opened library is closed again
    };
    const std::vector<Case> cases = {
        {"no file", [](StandinRoot& r) { ::remove(r.lib64(kV4).c_str()); },
         {"/odm/lib64/libarcsoft_hdr_couple_api_v4.so dlopen failed!! dlerror:", "coupleHdrLoadLibrary fail, ret = -1"}, 0},
        {"no process", [](StandinRoot& r) { r.useVariant("couplev4-no-process", kV4); },
         {"can not find function hdrApiProcess", "LOAD_FUNCTION failed!", "coupleHdrLoadLibrary fail, ret = -1"}},
        {"no uninit", [](StandinRoot& r) { r.useVariant("couplev4-no-uninit", kV4); },
         {"can not find function hdrApiUninit", "LOAD_FUNCTION failed!", "coupleHdrLoadLibrary fail, ret = -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinRoot root;
        useRoot(root, c.prepare);
        standin_journal_clear(kV4Lib);
        // Unlike generation 2, the failure is told by the answer. Both records are kept all the
        // same, with a null libHandle, until the unregister frees them.
        EXPECT_EQ(-1, coupleHdrRegister_v4(nullptr));
        EXPECT_EQ(standintest::journalCount(kV4Lib, "dlclose"), c.closes);
        ASSERT_NE(nullptr, chdr4::engine());
        EXPECT_EQ(nullptr, chdr4::engine()->libHandle);
        EXPECT_NE(nullptr, chdr4::metadata());
        for (const std::string& l : c.lines) EXPECT_EQ(1u, logged(l)) << l;
        // The missing function is named under the bokeh module's tag.
        if (c.lines[0].rfind("can not find function", 0) == 0)
            EXPECT_EQ(1, std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
                          return l.find("[ ALGO_BOKEH ]") != l.npos && l.find(c.lines[0]) != l.npos;
                      }));
        EXPECT_EQ(0, coupleHdrUnregister_v4(nullptr));
        EXPECT_EQ(0u, coupleBlocks());
    }
    dizfs::setDeviceRoot(root_.root());
}

TEST_F(CoupleHdrEntries, GenerationFourAllocationFailures) {
    // The register makes two tracked blocks. Failing the first leaves nothing to undo; failing the
    // second shows that the first is freed again and that both global pointers end up null.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        lines_.clear();
        DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
        EXPECT_EQ(-1, coupleHdrRegister_v4(nullptr));
        DIZMemTrace::failNthAllocation(0, DIZMemTrace::Kind::Native);
        EXPECT_EQ(1u, logged("malloc fail!"));
        EXPECT_EQ(nullptr, chdr4::metadata());
        EXPECT_EQ(nullptr, chdr4::engine());
        EXPECT_EQ(0u, coupleBlocks());
    }
}

TEST_F(CoupleHdrEntries, GetInfoHalvesTheEstimate) {
    EXPECT_EQ(0, coupleHdrGetInfoFunc_v2(nullptr));
    EXPECT_EQ(0, coupleHdrGetInfoFunc_v4(nullptr));
    struct Case {
        int (*getInfo)(AlgoInfoData*);
        int32_t mem;
        bool v4;
    };
    // The estimate lasts between calls and is changed by each of them, so the start value is
    // looked at in a child process, where the change does not reach this one. The child hands the
    // number over as its exit code, which holds 0 to 255; 511 / 2 = 255 just fits.
    for (const Case& c : {Case{coupleHdrGetInfoFunc_v2, 160, false}, Case{coupleHdrGetInfoFunc_v4, 500, true}}) {
        // In a child, a last run of 1 ms shows the start estimate itself: (510 + 1) / 2.
        EXPECT_EXIT(
            {
                chdr::lastRunTime(c.v4) = 1000;
                AlgoInfoData child;
                c.getInfo(&child);
                std::_Exit(child.processTimeEstimate);
            },
            ::testing::ExitedWithCode(255), "");
        AlgoInfoData info;
        EXPECT_EQ(0, c.getInfo(&info));
        EXPECT_EQ(255, info.processTimeEstimate);  // (510 + 510 / 1000) / 2
        EXPECT_EQ(c.mem, info.runTimeMemSize);
        // The second call starts from the stored 255: (255 + 0) / 2 = 127, rounded down. The last
        // run of 510 microseconds counts as 0 ms.
        EXPECT_EQ(0, c.getInfo(&info));
        EXPECT_EQ(127, info.processTimeEstimate);
    }
    EXPECT_EQ(-1, chdr::nextEstimate(-2, 0));  // halving rounds toward zero
    // The time is cut to whole milliseconds before the halving: 3999 gives 3 and 3 / 2 = 1; 9000
    // gives 9 and 9 / 2 = 4.
    EXPECT_EQ(1, chdr::nextEstimate(0, 3999));
    EXPECT_EQ(4, chdr::nextEstimate(0, 9000));
}

// Registrations and unregistrations of generation 2 from several threads.
TEST_F(CoupleHdrEntries, GenerationTwoCountUnderThreads) {
    // Four threads do 50 balanced pairs each, so the library is bound and dropped many times while
    // others register. A lost update of the count would leave it off 0 or the engine non-null
    // after the joins.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                coupleHdrRegister_v2(nullptr);
                coupleHdrUnregister_v2(nullptr);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(0, chdr2::initCount());
    EXPECT_EQ(nullptr, chdr2::engine());
}

}  // namespace
