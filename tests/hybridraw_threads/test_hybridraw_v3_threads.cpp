// Hybrid raw, staged version, under concurrent host threads: requests binding and returning pool
// records through their destructors, rear-bokeh sweeps of the free list, cancels and the
// library's events against a pass that begins, completes and ends on its own thread; and a
// request's post stages on one thread while the next request's stage-one units run on another.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "HybridRawSlots.h"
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

// One unit of a request on the calling thread.
int unit(AlgoProcessData* r, int type) {
    r->pParamsHolder->set<int>(gluetest::processTypeKey(), type);
    return hybridRawProcessAllItf(r);
}

std::string runUnits(AlgoProcessData* r, std::initializer_list<int> types) {
    std::string text;
    for (int type : types) text += std::to_string(unit(r, type));
    return text;
}

// Rounds of two captures on the stand-in: the first one's post init, post, post uninit and
// sharpening on one thread while the second one's stage-one init, pre-process, raw align and stage
// one run on another. Each ends as a capture run alone: the post frame of the crop size in slot 0
// with status 2, and the next request's P010 in its slot 0 for its own post.
TEST(HybridRawV3Threads, PostOfOneRequestBesideTheNextOnesStageOne) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
    const auto lines = gluetest::runIsolated(f, [](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        auto capture = [] {
            auto r = std::make_unique<hrtest::Request>(4, 64, 48);
            (*r).trackMetadata();
            r->params().set<int>("crop_width", 32);
            r->params().set<int>("crop_height", 24);
            r->params().set<int>("ref_frame_index", 1);
            r->params().setValue("total_memory", "12000000000");
            return r;
        };
        auto finish = [](hrtest::Request& r) {
            DIZMemTrace::Native::free(reinterpret_cast<void*>(
                static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        };
        Quorvel hostA, hostB;
        for (int round = 0; round < 3; ++round) {
            auto a = capture();
            auto b = capture();
            (*a)->pAlgoInterface = &hostA;
            (*b)->pAlgoInterface = &hostB;
            std::string first = runUnits(a->get(), {76, 86, 85, 64, 77, 65});
            std::string second;
            std::thread post([&] { first += runUnits(a->get(), {83, 66, 84, 67}); });
            std::thread next([&] { second = runUnits(b->get(), {76, 86, 85, 64}); });
            post.join();
            next.join();
            DizBufferDesc desc;
            camDizBufferDesc((*b)->dizInputBuff[0].imageBuffer, &desc);
            second += " p010 " + std::to_string(desc.width) + "x" + std::to_string(desc.height);
            second += " " + runUnits(b->get(), {77, 65, 83, 66, 84, 67});
            for (hrtest::Request* r : {a.get(), b.get()}) {
                s.note(std::string(r == a.get() ? first : second) + " slot0 " +
                       hrtest::slotText((*r)->dizInputBuff[0].imageBuffer).substr(0, 8) + " status " +
                       r->params().getValue("hybridraw_status_flag"));
                finish(*r);
            }
        }
        hybridRawUnregisterItf(&s.request());
    });
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
        expected.push_back("0000000000 slot0 17 32x24 status 2");
        expected.push_back("0000 p010 64x48 000000 slot0 17 32x24 status 2");
    }
    EXPECT_EQ(lines, expected);
}

}  // namespace
