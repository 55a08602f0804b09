// Hybrid raw, staged version, under concurrent host threads: requests binding and returning pool
// records through their destructors, rear-bokeh sweeps of the free list, cancels and the
// library's events against a pass that begins, completes and ends on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using namespace android;

std::unique_ptr<AlgoProcessData> newRequest(DIZCapMode mode) {
    auto r = std::make_unique<AlgoProcessData>();
    r->capMode = mode;
    r->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
    return r;
}

TEST(HybridRawV3Threads, RequestsSweepsCancelsAndEventsOverlap) {
    hybridraw3::gHybridRawObj = new VimoHybridRaw3();
    constexpr int kRounds = 300;
    std::atomic<int> completed{0};
    std::vector<std::thread> threads;
    // Two request streams: bind, leave a table for the sweep, destroy.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                auto r = newRequest(DIZ_CAPMODE_REAR_BOKEH);
                HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
                ASSERT_NE(record, nullptr);
                hybridrawInitRemapTableInfo(record->pDepthRemapTableInfo, 4, 4, 8);
                if (i % 2 == 0) hybridRawReleaseBokehBuffer(r.get());
            }
        });
    }
    // The sweeps of unregister and resource release for requests without a record.
    threads.emplace_back([] {
        for (int i = 0; i < kRounds; ++i) {
            auto sweeper = newRequest(DIZ_CAPMODE_REAR_BOKEH);
            hybridraw3::releaseRequestHandOff(sweeper.get());
        }
    });
    // Cancels and polls.
    threads.emplace_back([] {
        auto r = newRequest(DIZ_CAPMODE_REAR_NORMAL);
        bool flag = false;
        for (int i = 0; i < kRounds; ++i) {
            flag = !flag;
            r->pParamsHolder->set<bool>("algo_cancel_status", flag);
            hybridRawCancelV3(r.get());
            hybridProcessCallbackV3(nullptr);
        }
    });
    // A pass of its own request, completed from the library's side.
    threads.emplace_back([&completed] {
        for (int i = 0; i < kRounds; ++i) {
            auto r = newRequest(DIZ_CAPMODE_REAR_NORMAL);
            hybridraw3::passState().begin(r.get());
            std::thread library([] { HRAlgoCallbackV3(2, nullptr); });
            if (hybridraw3::passState().wait(5000)) completed.fetch_add(1);
            library.join();
            hybridraw3::passState().end();
        }
    });
    // Events with no pass or another's: they must find the current request or none.
    threads.emplace_back([] {
        for (int i = 0; i < kRounds; ++i) {
            HRAlgoCallbackV3(300, nullptr);
            HRAlgoCallbackV3(3, nullptr);
            HRAlgoCallbackV3(1, nullptr);
        }
    });
    for (std::thread& t : threads) t.join();
    EXPECT_GT(completed.load(), 0);
    // Every pooled record's buffers are gone after a last sweep.
    auto last = newRequest(DIZ_CAPMODE_REAR_BOKEH);
    hybridraw3::releaseRequestHandOff(last.get());
    size_t tables = 0;
    hybridraw3::pool().forEach([&tables](HybridRawGlobalObject* r) { tables += r->pDepthRemapTableInfo != nullptr; });
    EXPECT_EQ(tables, 0u);
    delete hybridraw3::gHybridRawObj;
    hybridraw3::gHybridRawObj = nullptr;
    hybridraw3::gCancelFlag.store(false);
}

}  // namespace
