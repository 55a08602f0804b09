// Second-version runs and the pre-process hold the version lock for their whole pass; cancel and
// the library's hint events never take it. A run stalls in the library (polling the cancel flag
// with no end of its own) while a pre-process for the next capture and a second run are called
// from two other threads; a hint and the cancel come from the test's thread once both are
// blocked in the kernel. The order is read from the stand-in's journal, so no step depends on how
// long another takes.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZQmv.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "HybridRawSlots.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

constexpr const char* kLib = "libTZAlgoCamHybridRaw";

// Waits, without a bound, until the journal holds a line starting with prefix.
void awaitJournal(const char* prefix) {
    while (hrtest::journalLines({prefix}).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Whether the thread tid of this process sleeps in a futex wait (a lock or a condition).
bool blockedInFutex(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return (in >> number) && number == SYS_futex;
}

// Waits, without a bound, until the thread has published its id and sleeps in a futex wait.
void awaitBlocked(const std::atomic<pid_t>& tid) {
    while (tid.load() == 0 || !blockedInFutex(tid.load())) std::this_thread::yield();
}

// Journal lines of the pass, the library's (re-)initialisation and the pre-process, in order.
std::vector<std::string> passJournal() {
    std::vector<std::string> out = hrtest::journalLines({"fusion", "preprocess", "init type", "releaseHandle"});
    for (std::string& l : out) l = l.substr(0, l.find('('));
    return out;
}

struct CaptureRequest {
    CaptureRequest() : r(3, 16, 8) {
        r.params().set<int>("crop_width", 16);
        r.params().set<int>("crop_height", 8);
    }
    hrtest::Request r;
};

TEST(HybridRawRunLock, PreProcessAndSecondRunWaitForTheStalledPassWhileCancelAndHintsGoThrough) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "2"},
              {"com.tavro.diz.inner.hybridraw.vrms.params", "[1, 100]"}};
    // The pass polls for ten minutes: only the cancel ends it in time.
    f.controls = {{kLib, "{\"stall_ms\": 600000}"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        using namespace android;
        DIZQmv::getInstance()->clearJournal();
        DIZQmv::getInstance()->setNextHandle(1);
        s.params().setValue("total_memory", "10000000001");
        // A cancel an earlier test of this process left must not end the first pass.
        hrtest::Request reset(0);
        reset.params().setValue("algo_cancel_status", "0");
        hybridRawCancelV2(reset.get());
        hybridRawRegisterItf(&s.request());
        std::atomic<int> first{99}, pre{99}, second{99};
        std::atomic<pid_t> preTid{0}, secondTid{0};
        CaptureRequest a, b;
        hrtest::Request next(0);
        next->capMode = static_cast<DIZCapMode>(33);  // another algorithm type: uninit and init
        std::thread run([&] { first = hybridRawProcessItf(a.r.get()); });
        awaitJournal("fusion frames");
        std::thread preProcess([&] {
            preTid = static_cast<pid_t>(syscall(SYS_gettid));
            pre = hybridRawPreProcessItf(next.get());
        });
        std::thread secondRun([&] {
            secondTid = static_cast<pid_t>(syscall(SYS_gettid));
            second = hybridRawProcessItf(b.r.get());
        });
        // Both wait for the version lock: the second run past its entry line, both asleep.
        while (s.logged("hybridRawProcess E") < 2) std::this_thread::yield();
        awaitBlocked(preTid);
        awaitBlocked(secondTid);
        s.note("before the cancel: " + std::to_string(passJournal().size()) + " pass lines");
        HRAlgoCallbackV2(205, nullptr);
        std::string qmv;
        for (const std::string& l : DIZQmv::getInstance()->journal()) qmv += (qmv.empty() ? "" : "; ") + l;
        s.note("hint during the pass: " + qmv);
        hrtest::Request cancel(0);
        cancel.params().setValue("algo_cancel_status", "1");
        hybridRawCancelV2(cancel.get());
        run.join();
        preProcess.join();
        secondRun.join();
        cancel.params().setValue("algo_cancel_status", "0");
        hybridRawCancelV2(cancel.get());
        s.note("first " + std::to_string(first.load()) + " pre " + std::to_string(pre.load()) + " second " +
               std::to_string(second.load()));
        // Up to the first pass's end only its own lines; the pre-process's and the second run's
        // come after it, each whole (the two in either order).
        const std::vector<std::string> j = passJournal();
        for (size_t i = 0; i < j.size() && i < 3; ++i) s.note(j[i]);
        std::vector<std::string> rest(j.begin() + std::min<size_t>(3, j.size()), j.end());
        const std::vector<std::string> preLines = {"releaseHandle", "init type=2 event=ptr process=ptr",
                                                   "preprocess sensor=1 pipeline=2 input=2 zoom=0.96"};
        auto startsWith = [&rest](size_t at, const std::vector<std::string>& seq) {
            if (at + seq.size() > rest.size()) return false;
            for (size_t i = 0; i < seq.size(); ++i)
                if (rest[at + i] != seq[i]) return false;
            return true;
        };
        std::string order = "other";
        if (startsWith(0, preLines) && startsWith(3, {"releaseHandle", "init type=1 event=ptr process=ptr",
                                                      "fusion frames=3 16x8", "fusion cancelled"}))
            order = "pre-process, then the second run";
        if (startsWith(0, {"fusion frames=3 16x8", "fusion cancelled"}) && startsWith(2, preLines))
            order = "second run, then the pre-process";
        s.note(order + (order == "other" ? ": " + std::to_string(rest.size()) + " lines" : ""));
        hybridRawUnregisterItf(&s.request());
    });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "before the cancel: 2 pass lines");
    EXPECT_EQ(lines[1], "hint during the pass: acquire 205 100 -> 1");
    EXPECT_EQ(lines[2], "first -1 pre 0 second -1");
    EXPECT_EQ(lines[3], "init type=1 event=ptr process=ptr");
    EXPECT_EQ(lines[4], "fusion frames=3 16x8");
    EXPECT_EQ(lines[5], "fusion cancelled");
    EXPECT_TRUE(lines[6] == "pre-process, then the second run" || lines[6] == "second run, then the pre-process")
        << lines[6];
}

}  // namespace
