// Runs against a library thread that calls back at any time (completions late,
// twice or never, errors, hint events) and a third thread that cancels: every run ends within
// its bound, no callback reaches a finished request, and the memory trace is clean at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v1/VimoHybridRaw.h"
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
    // 200 runs at least; on a loaded machine more, until one completion has raced through.
    for (int run = 0; run < 200 || (completed == 0 && run < 4000); ++run) {
        hrtest::LockedRequest locked(3, 16, 8);
        hrtest::Request& r = locked.request;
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

namespace {

// First-version captures whose library calls back about when the run gives up waiting: the
// completion and the end of the wait race; whichever wins, no buffer is lost or freed twice.
TEST(HybridRawPassThreads, LateCompletionsRaceTheBound) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "1"}};
    f.controls = {{"libTZAlgoCamHybridRaw", "{\"callback\": \"late\", \"callback_delay_ms\": 3}"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        using namespace android;
        hybridraw::setPassTimeoutMs(3);
        s.params().setValue("total_memory", "10000000001");
        hybridRawRegisterItf(&s.request());
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        int held = 0;
        for (int run = 0; run < 20; ++run) {
            hrtest::Request r(3, 16, 8);
            r.params().set<int>("crop_width", 16);
            r.params().set<int>("crop_height", 8);
            hybridRawProcessItf(r.get());
            held += r->dizInputBuff[0].imageBuffer != nullptr ? 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last late callbacks
        s.note("runs with a frame " + std::to_string(held));
        s.note("buffers " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
        s.note("trace errors " + std::to_string(DIZMemTrace::errorCount()));
        hybridRawUnregisterItf(&s.request());
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"runs with a frame 20", "buffers 0", "trace errors 0"}));
}

}  // namespace

namespace {

// Second-version captures whose library stalls polling the cancel flag, posts hint events and
// completes about when the run gives up waiting, while a third thread cancels and un-cancels:
// every run ends, and after the requests' destructors no buffer or block is left.
TEST(HybridRawPassThreads, SecondVersionCapturesWithCancelsAndHints) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "2"},
              {"com.tavro.diz.inner.hybridraw.vrms.params", "[1, 100]"}};
    f.controls = {{"libTZAlgoCamHybridRaw",
                   "{\"callback\": \"late\", \"callback_delay_ms\": 2, \"stall_ms\": 2, \"hints\": [205, 207]}"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        using namespace android;
        hybridraw::setPassTimeoutMs(3);
        s.params().setValue("total_memory", "10000000001");
        hybridRawRegisterItf(&s.request());
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        std::atomic<bool> stop{false};
        std::thread canceller([&stop] {
            hrtest::Request r(0);
            for (unsigned i = 0; !stop.load(); ++i) {
                r.params().set<bool>("algo_cancel_status", (i & 1) != 0);
                hybridRawCancelV2(r.get());
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        int held = 0;
        for (int run = 0; run < 16; ++run) {
            hrtest::Request r(3, 16, 8);
            r.trackMetadata();
            r.params().set<int>("crop_width", 16);
            r.params().set<int>("crop_height", 8);
            hybridRawProcessItf(r.get());
            held += r->dizInputBuff[0].imageBuffer != nullptr ? 1 : 0;
        }
        stop.store(true);
        canceller.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last late callbacks
        s.note("runs with a frame " + std::to_string(held));
        s.note("buffers " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
        s.note("native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
        s.note("trace errors " + std::to_string(DIZMemTrace::errorCount()));
        hybridRawUnregisterItf(&s.request());
        DIZQmv::getInstance()->clearJournal();
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"runs with a frame 16", "buffers 0", "native 0", "trace errors 0"}));
}

}  // namespace
