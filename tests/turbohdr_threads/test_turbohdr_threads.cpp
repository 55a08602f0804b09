// The first generation's progress callback on several SDK threads while cancel and the time-out
// run on others, and the engine singleton raced at first use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DIZParamsAccess.h"
#include "DIZTunelo.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboCaptureOwner.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

// Runs calls that real SDK, cancel and timer threads would make at the same moment, and judges
// them by counters and final state read after the joins. Threads wait on a go flag or a ready
// count before their calls, so the calls overlap instead of following thread creation. The first
// test works on the shared state of turbohdr1 and resets it on both sides; the engine tests use
// the singleton from getInstance, and the hint test puts back the fields it changes. The
// turn-taking test has a CaptureOwner of its own and follows one order: enter, endRegister,
// mayPreSend, hold, mark, leave, release.
TEST(TurboHdrThreads, CallbackCancelAndTimeoutTogether) {
    using namespace android;
    turbohdr1::resetState();
    turbohdr1::state().captureMode = DIZ_CAPMODE_REAR_BOKEH;
    // Baseline for the difference taken at the end, so notifies from earlier in the process do not
    // count.
    const uint64_t notifiesBefore = bokehlink::notifyCalls();
    std::atomic<bool> go{false};
    constexpr int kCallbacks = 4;
    constexpr int kCalls = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kCallbacks; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kCalls; ++i) {
                // Progress 90 comes at i = 0, 100, ..., 1900, which is 20 times per thread; the
                // other calls pass the thread's number, 0 to 3.
                const long answer = processCallback(i, (i % 100 == 0) ? 90 : t, nullptr);
                // Both answers are valid here, since the cancels and the time-out land at no fixed
                // call.
                EXPECT_TRUE(answer == 0 || answer == 6);
            }
        });
    }
    threads.emplace_back([&] {
        AlgoProcessData req;
        req.pParamsHolder = new DIZParamsHolder();
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
            req.pParamsHolder->setValue("algo_cancel_status", i % 2 == 0 ? "true" : "false");
            turboHdrCancelV1(&req);
        }
        // The loop's last pass, i = 199, left the status at "false"; this cancel makes the end
        // state the same on each run.
        req.pParamsHolder->setValue("algo_cancel_status", "true");
        turboHdrCancelV1(&req);
        delete req.pParamsHolder;
        req.pParamsHolder = nullptr;
    });
    threads.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        // The timer's handler is called directly, with a zeroed sigval, so the time-out lands
        // among the callbacks without waiting for a real timer.
        sigval v{};
        turboHdrTimerFunc(v);
    });
    go.store(true);
    for (std::thread& t : threads) t.join();
    // After the last cancel and the time-out every answer is 6.
    EXPECT_EQ(processCallback(0, 1, nullptr), 6);
    // The last callbacks passed 0 to 3 and the call above passed 1, so the status has to keep 90
    // and not follow the latest progress.
    EXPECT_EQ(gTurboHdrStatus.load(), 90);
    // 4 x 2000 / 100 = 80 notifies, wherever the stop lands: a callback at 90 notifies even when
    // its answer is 6.
    EXPECT_EQ(bokehlink::notifyCalls() - notifiesBefore, static_cast<uint64_t>(kCallbacks * kCalls / 100));
    turbohdr1::resetState();
}

// The race covers the construction only if nothing in the process has called getInstance before
// this test.
TEST(TurboHdrThreads, EngineInstanceRacedAtFirstUse) {
    std::atomic<bool> go{false};
    android::TurboRaw* seen[8] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            // Each thread writes its own slot, and the slots are read after the joins, so the
            // array needs no lock.
            seen[i] = android::TurboRaw::getInstance();
        });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    for (android::TurboRaw* p : seen) EXPECT_EQ(p, seen[0]);
}

// Captures on many threads take turns: at most one is inside its span from an accepted pre-send
// (or the start of its process step) to the end of its process step, the engine is ended only
// with nobody registered, a capture's cancel is seen only by its own run.
TEST(TurboHdrThreads, CapturesTakeTurnsWithTheirOwnCancels) {
    using android::turbohdr::CaptureHold;
    using android::turbohdr::CaptureOwner;
    using android::turbohdr::RunMark;
    CaptureOwner owner("stress");
    owner.setWaitLimit(std::chrono::milliseconds(200));
    constexpr int kCaptures = 8;
    constexpr int kRounds = 60;
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> earlyFrames{0};
    std::atomic<int> foreignStops{0};
    std::atomic<int> ownStops{0};
    std::atomic<int> endsWhileRegistered{0};
    std::atomic<bool> go{false};
    // The addresses of these entries identify the captures to the owner; their values are not
    // used.
    int ids[kCaptures] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kCaptures; ++t) {
        threads.emplace_back([&, t] {
            const void* me = &ids[t];
            // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
            // once the stored maximum is at least now. Two captures inside together would give now
            // = 2 and fail the check for 1 at the end.
            const auto enterSpan = [&] {
                const int now = ++inside;
                int seen = maxInside.load();
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
                }
            };
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                // Cancels a third of the rounds, shifted by thread: thread 0 in rounds 0, 3, ...,
                // 57, thread 1 in rounds 2, 5, ..., 59.
                const bool cancelMe = (round + t) % 3 == 0;
                if (!owner.enter(me, "register")) continue;
                owner.endRegister(me);
                const bool early = owner.mayPreSend(me, "pre-send");
                if (early) {
                    // An accepted pre-send opens the span before the hold is taken, so the hold
                    // below must not count the same capture a second time.
                    earlyFrames++;
                    enterSpan();
                }
                {
                    CaptureHold hold(owner, me, "process");
                    EXPECT_TRUE(static_cast<bool>(hold));
                    if (hold && !early) enterSpan();
                    {
                        RunMark mark(owner, me, true);
                        // Cancels of this capture and of a neighbour from another thread.
                        std::thread canceller([&] {
                            // The neighbour wraps round, so thread 7 cancels capture 0. This run
                            // must not react to that cancel.
                            owner.cancel(&ids[(t + 1) % kCaptures], true);
                            if (cancelMe) owner.cancel(me, true);
                        });
                        // Joined before the first poll, so a cancel of this run has already been
                        // made when the polling starts.
                        canceller.join();
                        for (int poll = 0; poll < 20; ++poll) {
                            if (owner.stopRequested()) {
                                (cancelMe ? ownStops : foreignStops)++;
                                // Leaves after the first stop seen, so a run adds at most one to
                                // either count.
                                break;
                            }
                        }
                    }
                    // Counted down while the hold still lives. After its release the next capture
                    // could enter first and push the count to 2.
                    if (hold || early) --inside;
                }
                // leave answers true to the capture that has to end the engine. Until its release
                // nobody may be registered, which the count checks.
                if (owner.leave(me, "unregister")) {
                    if (owner.registeredCount() != 0) endsWhileRegistered++;
                    owner.release(me);
                }
            }
        });
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(maxInside.load(), 1);
    // Guards the check above: with no accepted pre-send, the early part of the span would go
    // untested.
    EXPECT_GT(earlyFrames.load(), 0);
    // Also covers a cancel sent to a capture outside its run: it must not carry over into a later
    // run that nobody cancelled.
    EXPECT_EQ(foreignStops.load(), 0);
    EXPECT_GT(ownStops.load(), 0);
    EXPECT_EQ(endsWhileRegistered.load(), 0);
    EXPECT_EQ(owner.registeredCount(), 0u);
}

// Several SDK threads at progress 92 at once: the pending request's hint starts exactly once.
TEST(TurboHdrThreads, EngineHintStartsOncePerRequest) {
    using namespace android;
    TurboRaw* e = TurboRaw::getInstance();
    // The engine outlives this test, so the fields changed here are saved and put back at the end.
    const bool callbackBefore = e->tmcCallbackEnable;
    const int32_t vrmsBefore[2] = {e->rearVrms[0], e->rearVrms[1]};
    e->tmcCallbackEnable = true;
    e->rearVrms[0] = 1;
    e->rearVrms[1] = 200;
    DIZTunelo client("host");
    AlgoProcessData req;
    req.capMode = DIZ_CAPMODE_REAR_NORMAL;
    req.pParamsHolder = new DIZParamsHolder();
    // The client's address travels as decimal text, so the client must live until the last round
    // is over.
    req.pParamsHolder->setValue("vrms_ptr", std::to_string(reinterpret_cast<intptr_t>(&client)));
    req.pParamsHolder->setValue("algo_inner_vrms_enable", "true");
    DIZTunelo::clearCalls();
    auto applies = [] {
        size_t n = 0;
        for (const DIZTunelo::Call& c : DIZTunelo::calls()) n += c.op == "apply" ? 1 : 0;
        return n;
    };
    constexpr int kRounds = 300;
    constexpr int kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        e->applyInnerSchedQMV(&req, 0);
        // A new count per round: the threads spin until all four have started, so their calls at
        // 92 overlap.
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                turbohdr2::processCallback(round, 92, nullptr);
            });
        }
        // Joined before the next request is made, so a late callback of this round cannot start
        // the next round's hint.
        for (std::thread& t : threads) t.join();
        // The call log is not cleared between rounds, so the total is 1 after round 0 and 300
        // after round 299. A hint started twice or not at all shows in its own round.
        ASSERT_EQ(applies(), static_cast<size_t>(round + 1)) << "round " << round;
    }
    DIZTunelo::clearCalls();
    delete req.pParamsHolder;
    req.pParamsHolder = nullptr;
    e->tmcCallbackEnable = callbackBefore;
    e->rearVrms[0] = vrmsBefore[0];
    e->rearVrms[1] = vrmsBefore[1];
}
