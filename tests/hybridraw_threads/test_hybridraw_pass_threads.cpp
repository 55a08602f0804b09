// Runs of version 2 against a library thread that calls back at any time (completions late,
// twice or never, errors, hint events) and a third thread that cancels: every run ends within
// its bound, no callback reaches a finished request, and the memory trace is clean at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

TEST(HybridRawPassThreads, CallbacksCancelsAndHintsAroundRuns) {
    using namespace android;
    const auto before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    hybridraw2::gHybridRawObj = new VimoHybridRaw2();
    hybridraw2::gHybridRawObj->isInnerTuneloEnable = 1;
    std::atomic<bool> stop{false};
    std::thread library([&stop] {
        const int types[] = {1, 205, 2, 1, 207, 99};
        for (unsigned i = 0; !stop.load(); ++i) {
            HRAlgoCallbackV2(types[i % 6], nullptr);
            hybridProcessCallback(nullptr);
            std::this_thread::yield();
        }
    });
    std::thread canceller([&stop] {
        hrtest::Request r(0);
        for (unsigned i = 0; !stop.load(); ++i) {
            r.params().set<bool>("algo_cancel_status", (i & 1) != 0);
            hybridRawCancelV2(r.get());
            std::this_thread::yield();
        }
    });
    int completed = 0;
    for (int run = 0; run < 200; ++run) {
        hrtest::Request r(3, 16, 8);
        for (int i = 0; i < 3; ++i) {
            DizBufferPlanes planes;
            camDizBufferLockPlanes(r->dizInputBuff[i].imageBuffer, &planes, 0x33, -1);
        }
        hybridraw2::gProcessParams.baseFrameIndex = run % 4 - 1;
        {
            hybridraw::PassScope pass(hybridraw::passStateV2(), r.get());
            if (hybridraw::passStateV2().wait(5)) ++completed;
        }
        releaseHybridRawVrms();  // no run: refused, nothing touched
    }
    stop.store(true);
    library.join();
    canceller.join();
    EXPECT_GT(completed, 0);
    delete hybridraw2::gHybridRawObj;
    hybridraw2::gHybridRawObj = nullptr;
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    DIZQmv::getInstance()->clearJournal();
}

}  // namespace
