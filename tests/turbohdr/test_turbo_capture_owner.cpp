// One capture at a time per generation: who may register, pre-send, process and end the engine,
// the bounded wait, and cancels that keep their capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "turbohdr/TurboCaptureOwner.h"

using android::turbohdr::CaptureHold;
using android::turbohdr::CaptureOwner;
using android::turbohdr::RunMark;

namespace {

int a = 0, b = 0, c = 0;
const void* const A = &a;
const void* const B = &b;
const void* const C = &c;

// A whole register step.
bool reg(CaptureOwner& o, const void* capture) {
    const bool ok = o.enter(capture, "register");
    if (ok) o.endRegister(capture);
    return ok;
}

}  // namespace

TEST(TurboCaptureOwner, OwnershipFromPreSendToTheEndOfProcess) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::milliseconds(20));
    ASSERT_TRUE(reg(o, A));
    EXPECT_TRUE(reg(o, A));
    EXPECT_EQ(o.registeredCount(), 1u);
    EXPECT_FALSE(o.owns(A));
    EXPECT_TRUE(o.mayPreSend(A, "pre-send"));
    EXPECT_TRUE(o.owns(A));
    // Another capture: pre-send refused at once, register and process give up after the wait.
    EXPECT_FALSE(o.mayPreSend(B, "pre-send"));
    {
        // The wait and the refusal say who waits for whom, and for how long.
        LogMasksOn masks;
        LogCapture log;
        EXPECT_FALSE(reg(o, B));
        char waits[160], refused[160];
        std::snprintf(waits, sizeof(waits), "register: test capture %p waits for capture %p", B, A);
        std::snprintf(refused, sizeof(refused), "register: test busy with capture %p for 20 ms, capture %p refused", A, B);
        const std::vector<LogLine> lines = log.take();
        for (const std::string line : {std::string(waits), std::string(refused)})
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&line](const LogLine& l) {
                                        return l.text.size() >= line.size() &&
                                               l.text.compare(l.text.size() - line.size(), line.size(), line) == 0;
                                    }),
                      1)
                << line;
    }
    EXPECT_FALSE(o.take(B, "process"));
    EXPECT_FALSE(reg(o, nullptr));
    EXPECT_EQ(o.registeredCount(), 1u);
    {
        CaptureHold hold(o, A, "process");
        EXPECT_TRUE(static_cast<bool>(hold));
    }
    // After A's process step: B registers and may pre-send; A, past its process step, may not.
    EXPECT_FALSE(o.owns(A));
    ASSERT_TRUE(reg(o, B));
    EXPECT_FALSE(o.mayPreSend(A, "pre-send"));
    EXPECT_TRUE(o.mayPreSend(B, "pre-send"));
    // A's unregister leaves the engine to B; B's unregister is the last one.
    EXPECT_FALSE(o.leave(A, "unregister"));
    EXPECT_TRUE(o.owns(B));
    EXPECT_TRUE(o.leave(B, "unregister"));
    // The last capture holds the generation while it ends the engine.
    EXPECT_FALSE(o.take(C, "register"));
    o.release(B);
    EXPECT_TRUE(o.take(C, "process"));
    o.release(C);
    EXPECT_EQ(o.registeredCount(), 0u);
}

// A later capture registers first and waits, in one of its other steps, for an earlier one's
// steps: the earlier capture's register and process go through, and the later one's follow. A
// register holds the generation only for its own step.
TEST(TurboCaptureOwner, RegisterHoldsOnlyItsStepSoOverlappingCapturesProcessInTheirOwnOrder) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::milliseconds(20));
    ASSERT_TRUE(reg(o, B));
    ASSERT_TRUE(o.enter(A, "register"));
    EXPECT_FALSE(o.take(B, "process"));
    o.endRegister(A);
    EXPECT_EQ(o.registeredCount(), 2u);
    // Both before their process steps: neither may pre-send.
    EXPECT_FALSE(o.mayPreSend(B, "pre-send"));
    EXPECT_FALSE(o.mayPreSend(A, "pre-send"));
    {
        CaptureHold hold(o, A, "process");
        ASSERT_TRUE(static_cast<bool>(hold));
        EXPECT_FALSE(o.take(B, "process"));
        EXPECT_FALSE(reg(o, C));
    }
    // A is past its process step, but B's earlier pre-send was refused: its process step adds
    // every frame.
    EXPECT_FALSE(o.mayPreSend(B, "pre-send"));
    {
        CaptureHold hold(o, B, "process");
        EXPECT_TRUE(static_cast<bool>(hold));
    }
    EXPECT_FALSE(o.leave(B, "unregister"));
    EXPECT_TRUE(o.leave(A, "unregister"));
    o.release(A);
    EXPECT_EQ(o.registeredCount(), 0u);
}

TEST(TurboCaptureOwner, UnregisterOfTheOwnerBeforeProcessFreesIt) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::milliseconds(20));
    ASSERT_TRUE(reg(o, A));
    ASSERT_TRUE(o.mayPreSend(A, "pre-send"));
    EXPECT_TRUE(o.leave(A, "unregister"));
    o.release(A);
    EXPECT_TRUE(reg(o, B));
    EXPECT_TRUE(o.mayPreSend(B, "pre-send"));
    // An unregister of a capture that never registered, while B owns: nothing ends.
    EXPECT_FALSE(o.leave(C, "unregister"));
    EXPECT_TRUE(o.owns(B));
}

TEST(TurboCaptureOwner, WaitingRegisterGetsThroughWhenTheOwnerReleasesIt) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::seconds(10));
    ASSERT_TRUE(reg(o, A));
    ASSERT_TRUE(o.mayPreSend(A, "pre-send"));
    std::atomic<bool> released{false};
    std::atomic<bool> sawRelease{false};
    std::thread t([&] {
        const bool got = reg(o, B);
        sawRelease = got && released.load();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(o.registeredCount(), 1u);
    released = true;
    o.release(A);
    t.join();
    EXPECT_TRUE(sawRelease.load());
    EXPECT_EQ(o.registeredCount(), 2u);
    EXPECT_TRUE(o.mayPreSend(B, "pre-send"));
}

// A process step waiting for another capture's register step gets through when that step ends,
// not when its wait runs out (a minute).
TEST(TurboCaptureOwner, WaitingProcessGetsThroughWhenTheRegisterEnds) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::seconds(60));
    ASSERT_TRUE(reg(o, B));
    ASSERT_TRUE(o.enter(A, "register"));
    LogMasksOn masks;
    LogCapture log;
    std::atomic<bool> ended{false};
    std::atomic<bool> sawEnd{false};
    std::thread t([&] {
        const bool got = o.take(B, "process");
        sawEnd = got && ended.load();
    });
    // B says it waits, then A's register step ends.
    size_t waiting = 0;
    while (waiting == 0) {
        waiting = countMessages(log.take(), "INFO",
                                [](const std::string& m) { return m.find(" waits for capture ") != std::string::npos; });
        std::this_thread::yield();
    }
    ended = true;
    o.endRegister(A);
    t.join();
    EXPECT_TRUE(sawEnd.load());
    EXPECT_TRUE(o.owns(B));
    EXPECT_FALSE(o.owns(A));
    o.release(B);
}

TEST(TurboCaptureOwner, CancelsKeepTheirCapture) {
    struct Case {
        const char* what;
        std::vector<std::pair<const void*, bool>> cancels;
        const void* running;
        bool drop;  // the run drops cancels that came before it
        bool stop;
    };
    const Case cases[] = {
        {"own cancel stops the run", {{A, true}}, A, false, true},
        {"another capture's cancel does not", {{B, true}}, A, false, false},
        {"own cancel survives another's cancel", {{A, true}, {B, true}}, A, false, true},
        {"own cancel survives another's cancel off", {{A, true}, {B, false}}, A, false, true},
        {"own cancel off clears only its own", {{A, true}, {B, true}, {A, false}}, A, false, false},
        {"a run that drops earlier cancels", {{A, true}}, A, true, false},
        {"outside a run any cancel", {{B, true}}, nullptr, false, true},
        {"outside a run without cancel", {{B, true}, {B, false}}, nullptr, false, false},
        {"null capture ignored", {{nullptr, true}}, nullptr, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CaptureOwner o("test");
        for (const auto& [who, on] : k.cancels) o.cancel(who, on);
        if (k.running != nullptr) {
            RunMark mark(o, k.running, k.drop);
            EXPECT_EQ(o.stopRequested(), k.stop);
        } else {
            EXPECT_EQ(o.stopRequested(), k.stop);
        }
        EXPECT_EQ(o.running(), nullptr);
    }
}

TEST(TurboCaptureOwner, CancelSlotsAreBoundedAndUnregisterClearsACancel) {
    CaptureOwner o("test");
    int many[CaptureOwner::kCancelSlots + 2] = {};
    for (int& m : many) o.cancel(&m, true);
    // The newest cancel is kept even with every slot taken.
    EXPECT_TRUE(o.cancelled(&many[CaptureOwner::kCancelSlots + 1]));
    EXPECT_TRUE(o.cancelled(&many[1]));
    ASSERT_TRUE(reg(o, A));
    o.cancel(A, true);
    o.leave(A, "unregister");
    EXPECT_FALSE(o.cancelled(A));
}

// The host destroys requests that never unregistered: each is forgotten by its release callback,
// whether it owned the generation or only stayed registered; an owner gone first is left alone.
TEST(TurboCaptureOwner, RequestDestroyedWithoutUnregisterIsForgotten) {
    CaptureOwner o("test");
    o.setWaitLimit(std::chrono::milliseconds(20));
    auto owner = std::make_unique<android::AlgoProcessData>();
    const void* const ownerAddress = owner.get();
    ASSERT_TRUE(o.enterRequest(owner.get(), "register"));
    o.endRegister(owner.get());
    ASSERT_TRUE(o.mayPreSend(owner.get(), "pre-send"));
    o.cancel(owner.get(), true);
    EXPECT_FALSE(reg(o, B));
    owner.reset();
    EXPECT_EQ(o.registeredCount(), 0u);
    EXPECT_FALSE(o.cancelled(ownerAddress));
    // The generation is free at once.
    ASSERT_TRUE(reg(o, B));
    // Registered but past its process step: the others' last unregister ends the engine.
    auto processed = std::make_unique<android::AlgoProcessData>();
    ASSERT_TRUE(o.enterRequest(processed.get(), "register"));
    o.endRegister(processed.get());
    {
        CaptureHold hold(o, processed.get(), "process");
        ASSERT_TRUE(static_cast<bool>(hold));
    }
    ASSERT_TRUE(reg(o, A));
    processed.reset();
    EXPECT_EQ(o.registeredCount(), 2u);
    EXPECT_FALSE(o.leave(B, "unregister"));
    EXPECT_TRUE(o.leave(A, "unregister"));
    o.release(A);
    auto outlives = std::make_unique<android::AlgoProcessData>();
    {
        CaptureOwner gone("gone");
        ASSERT_TRUE(gone.enterRequest(outlives.get(), "register"));
    }
    outlives.reset();
}
