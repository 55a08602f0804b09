// Register, unregister, the model-switch check, init and get-info of both versions called from
// several host threads at once: each version's lock keeps its one object consistent (no object
// freed or re-initialised under another call), and the last unregister leaves nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace {

TEST(HybridRawThreads, ConcurrentLifecycleCallsKeepOneConsistentObject) {
    using namespace android;
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", std::to_string(version)}};
        gluetest::Session s(f);
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                AlgoProcessData request;
                request.pParamsHolder = new DIZParamsHolder();
                request.capMode = static_cast<DIZCapMode>(t % 2 == 0 ? 0 : 33);
                request.pParamsHolder->setValue("total_memory", "10000000001");
                for (int i = 0; i < 25; ++i) {
                    const int r = hybridRawRegisterItf(&request);
                    if (r != 0 && r != -1) ++failures;
                    if (hybridRawCheckSwithModelItf(&request) < -1) ++failures;
                    if (version == 1 && hybridRawInit() < -1) ++failures;
                    AlgoInfoData info;
                    info.width = 400;
                    info.height = 300;
                    info.count = 4;
                    hybridRawGetInfoItf(&info);
                    if (info.processTimeEstimate != 1000) ++failures;
                    if ((i + t) % 3 == 0) hybridRawUnregisterItf(&request);
                }
                delete request.pParamsHolder;
                request.pParamsHolder = nullptr;
            });
        }
        for (std::thread& th : threads) th.join();
        hybridRawUnregisterItf(&s.request());
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(hybridraw1::gHybridRawObj, nullptr);
        EXPECT_EQ(hybridraw2::gHybridRawObj, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before + 1);  // the session's holder
    }
}

}  // namespace
