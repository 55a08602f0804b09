// Cancels around the turbo raw engine's run on the stand-in SDK: one that arrived before the run
// is dropped, so the run merges as usual; one during the run still stops it. A run without its
// output buffer is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZTimeCalculater.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

// Counts the SDK journal lines that hold the text anywhere; a line holding it twice still counts
// once. The journal is read anew on each call, so the count can grow while a run is under way,
// which the canceller thread below relies on.
size_t sdkLines(const std::string& text) {
    size_t n = 0;
    for (const std::string& l : trtest::journal(trtest::kSdk)) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(TurboRawEngineCancel, CancelBeforeTheRunIsDroppedOneDuringItStops) {
    using namespace android;
    // One per entry of the EV list given to the burst. The merged run ends with 7 reports and the
    // stopped one with 6, so the sixth is the last report before the SDK waits for a stop.
    constexpr size_t kFrames = 6;
    auto row = [](const char* what, bool during, std::vector<std::string> expected) {
        Fixture f;
        // Once its frames are merged the SDK asks until it is stopped: the cancel during the run
        // lands at that point, however late it comes.
        f.controls = {{trtest::kSdk, during ? R"({"stop_wait_ms": 60000})" : "{}"}};
        f.json = {{"com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]"},
                  {"com.tavro.diz.turbohdr.process.canceltime", "[120000]"}};
        // The cancel-timing test (its time-out well past the cancel) marks the first stop seen.
        if (during) {
            f.properties = {{"com.tavro.diz.tr.cancel.timing", "60000"}};
            f.propEnable = true;
        }
        return Row{what, f, [during](Session& s) {
            setPlatform(2);
            trburst::tuning();
            auto r = trburst::burst({0, 0, -6, -12, 6, 0});
            AlgoProcessData* d = r->get();
            // Kept as an address to compare after the run, to tell whether slot 0 was given
            // another buffer. It is not dereferenced, as the buffer may be gone by then.
            void* own = d->dizInputBuff[0].imageBuffer;
            turboHdrRegisterV2(d);
            // Has to come before the cancel: this check itself clears an earlier cancel, as the
            // next test shows, so a cancel placed ahead of it would not reach the process step.
            engine()->checkAndInitBeforeProcess(d);
            r->params().setValue("algo_cancel_status", "true");
            turboHdrCancelV2(d);
            r->params().setValue("fake_psl_num", "3");
            // Both rows expect "set" here. Without that proof a normal merge could also mean that
            // the cancel had never been recorded.
            s.note(std::string("cancel before the run ") + (engine()->mOwner.cancelled(d) ? "set" : "clear"));
            std::thread canceller;
            if (during) {
                // The thread holds a copy of the pointer, so the request must outlive it; the join
                // below comes before the burst is released.
                canceller = std::thread([d] {
                    // Bounds the wait, so that a run with fewer than six reports cannot keep the
                    // thread alive for good. Past the limit the cancel is sent all the same.
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                    while (sdkLines("progress ") < kFrames && std::chrono::steady_clock::now() < limit)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    turboHdrCancelV2(d);
                });
            }
            const int64_t before = getPresentTime();
            // The step answers 0 for the merged and for the stopped run alike, so the outcome has
            // to be read from the log and the journal.
            s.note("process " + std::to_string(turboHdrProcessV2(d)));
            const int64_t took = getPresentTime() - before;
            // In the row without a second cancel no thread was started, and joining a thread that
            // is not joinable throws. A started one must be joined, as destroying it while
            // joinable ends the program.
            if (canceller.joinable()) canceller.join();
            // The engine's own time cannot be predicted, so it is held against the time measured
            // around the call: not negative and not longer than that.
            const int64_t last = turbohdr2::state().lastProcessTime;
            s.note("failed run lines " +
                   std::to_string(s.loggedMatching("ARC_Turbo_HDR_Process fail , nRet = -?[0-9]+\n", ANDROID_LOG_ERROR)) +
                   ", process time " + (last >= 0 && last <= took ? "within the call" : "outside it"));
            // The stopped run shows no "answer 6" among its reports: its stop is seen in the SDK's
            // wait after the sixth one, hence "stopped 0" together with "stop wait 1".
            s.note("reports " + std::to_string(sdkLines("progress ")) + ", stopped " + std::to_string(sdkLines("answer 6")) +
                   ", merged " + std::to_string(sdkLines("status 90 answer 0")) + ", stop wait " +
                   std::to_string(sdkLines("stop wait stopped")));
            // The first detection must be told exactly once, while the stop answers are reduced to
            // yes or no because their number is not fixed by the test.
            s.note("fake PSL line " + std::to_string(s.loggedLine("setTRParam when process, fakePslNum: 3", ANDROID_LOG_INFO)) +
                   ", first stop lines " +
                   std::to_string(s.loggedLine("[TR Cancel Delay Test] first detected", ANDROID_LOG_INFO)) +
                   ", stop answers logged " +
                   (s.loggedLine("turboHdrProcess Callback  MERR_USER_CANCEL ", ANDROID_LOG_INFO) > 0 ? "yes" : "no"));
            // Slot 0 ends with a new buffer and the status at 90 in both rows. What sets the
            // stopped run apart is the correction, logged once there and not at all after a merge.
            s.note(std::string("slot 0 ") + (d->dizInputBuff[0].imageBuffer == own ? "own" : "new") + ", corrected " +
                   std::to_string(s.logged("doCorrectImage nRet = 0")) + ", status " + std::to_string(gTurboHdrStatus.load()));
            // The request data came from the burst and must not be used after this reset, so the
            // unregister call is handed the session's own request.
            r.reset();
            turboHdrUnregisterV2(&s.request());
        }, expected};
    };
    gluetest::runRows({
        row("cancel before the run: dropped, a normal merge", false,
            {"cancel before the run set", "process 0", "failed run lines 0, process time within the call",
             "reports 7, stopped 0, merged 1, stop wait 0",
             "fake PSL line 1, first stop lines 0, stop answers logged no", "slot 0 new, corrected 0, status 90"}),
        row("cancel before the run and another during it: stopped", true,
            {"cancel before the run set", "process 0", "failed run lines 1, process time within the call",
             "reports 6, stopped 0, merged 0, stop wait 1",
             "fake PSL line 1, first stop lines 1, stop answers logged yes", "slot 0 new, corrected 1, status 90"}),
    });
}

// The engine check before a run clears a cancel that came before it, and the progress
// callback's cancel-seen flag.
TEST(TurboRawEngineCancel, EngineCheckClearsAnEarlierCancel) {
    using namespace android;
    Fixture f;
    f.json = {{"com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]"}};
    gluetest::runRows({Row{"cancel, then the engine check", f, [](Session& s) {
        setPlatform(2);
        trburst::tuning();
        auto r = trburst::burst({0, 0, -6, -12, 6, 0});
        AlgoProcessData* d = r->get();
        turboHdrRegisterV2(d);
        r->params().setValue("algo_cancel_status", "true");
        turboHdrCancelV2(d);
        // No run has taken place that could raise this flag, so it is set by hand; otherwise "seen
        // clear" would hold without the check doing anything.
        turbohdr2::state().cancelSeen.store(true);
        s.note(std::string("cancel ") + (engine()->mOwner.cancelled(d) ? "set" : "clear"));
        engine()->checkAndInitBeforeProcess(d);
        s.note(std::string("after the check: cancel ") + (engine()->mOwner.cancelled(d) ? "set" : "clear") +
               ", seen " + (turbohdr2::state().cancelSeen.load() ? "set" : "clear"));
        r.reset();
        turboHdrUnregisterV2(&s.request());
    }, {"cancel set", "after the check: cancel clear, seen clear"}}});
}

// No output buffer: the run is skipped and reported as such, not as a failed run; there is nothing
// to correct into, the input frames stay, the step answers 0 and leaves no buffer behind. Without
// the backup as well, the exit marks the deferred job failed and says the backup is missing.
TEST(TurboRawEngineCancel, NoOutputBufferSkipsTheRun) {
    using namespace android;
    auto row = [](const char* what, bool backupToo, std::vector<std::string> expected) {
        return Row{what, Fixture{}, [backupToo](Session& s) {
            setPlatform(2);
            trburst::tuning();
            // Taken before the burst is made, so the difference at the end covers the burst's
            // frames as well as whatever the step allocates.
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            auto r = trburst::burst({0, 0, -6, -12, 6, 0});
            AlgoProcessData* d = r->get();
            turboHdrRegisterV2(d);
            engine()->checkAndInitBeforeProcess(d);
            void* own = d->dizInputBuff[0].imageBuffer;
            // The faults are armed after the burst and the engine check, so their allocations are
            // neither refused nor counted. The second allocation from here is then the output
            // buffer.
            if (backupToo)
                DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
            else
                DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);  // the backup's, then the output's
            const int result = turboHdrProcessV2(d);
            DIZMemTrace::clearFaults();
            s.note("process " + std::to_string(result) + ", refused lines " +
                   std::to_string(s.loggedLine("camDizBufferAllocate outputBuffer failed", ANDROID_LOG_ERROR)) +
                   ", failed run lines " + std::to_string(s.logged("ARC_Turbo_HDR_Process fail")) + ", reports " +
                   std::to_string(sdkLines("progress ")));
            // With a backup the failure mark stays empty although no output was made; it turns to
            // '1' when the backup is refused too. In both rows slot 0 keeps its own frame.
            s.note(std::string("slot 0 ") + (d->dizInputBuff[0].imageBuffer == own ? "own" : "new") +
                   ", corrections tried " + std::to_string(s.logged("doCorrectImage nRet = ")) + ", deferred job failed '" +
                   r->params().getValue("defer_job_process_failed") + "', no backup lines " +
                   std::to_string(s.loggedLine("turboExitProcess backupBuffer is null", ANDROID_LOG_ERROR)));
            r.reset();
            turboHdrUnregisterV2(&s.request());
            // Counted once the burst is released and the request unregistered, so buffers freed by
            // either of these do not show up as left behind.
            s.note("buffers left " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
        }, expected};
    };
    gluetest::runRows({
        row("output buffer refused", false,
            {"process 0, refused lines 1, failed run lines 0, reports 0",
             "slot 0 own, corrections tried 0, deferred job failed '', no backup lines 0", "buffers left 0"}),
        row("backup and output buffer refused", true,
            {"process 0, refused lines 1, failed run lines 0, reports 0",
             "slot 0 own, corrections tried 0, deferred job failed '1', no backup lines 1", "buffers left 0"}),
    });
}
