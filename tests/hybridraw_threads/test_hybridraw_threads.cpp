// Register, unregister, the model-switch check, init and get-info of both versions called from
// several host threads at once: each version's lock keeps its one object consistent (no object
// freed or re-initialised under another call), and the last unregister leaves nothing behind.
// The versions' entries are called directly: the glue's own version choice is not part of this.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/VimoHybridRawInterface.h"

namespace {

TEST(HybridRawThreads, ConcurrentLifecycleCallsKeepOneConsistentObject) {
    using namespace android;
    struct Version {
        int number;
        int (*reg)(AlgoProcessData*);
        int (*unreg)(AlgoProcessData*);
        int (*info)(AlgoInfoData*);
    };
    for (const Version& v : {Version{1, hybridRawRegister, hybridRawUnregister, hybridRawGetInfo},
                             Version{2, hybridRawRegisterV2, hybridRawUnregisterV2, hybridRawGetInfoV2}}) {
        const int version = v.number;
        SCOPED_TRACE(version);
        gluetest::Session s(gluetest::Fixture{});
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
                    const int r = v.reg(&request);
                    if (r != 0 && r != -1) ++failures;
                    if (version == 2 && hybridRawCheckSwitchModelV2(&request) < -1) ++failures;
                    if (version == 1 && hybridRawInit() < -1) ++failures;
                    AlgoInfoData info;
                    info.width = 400;
                    info.height = 300;
                    info.count = 4;
                    v.info(&info);
                    if (info.processTimeEstimate != 1000) ++failures;
                    if ((i + t) % 3 == 0) v.unreg(&request);
                }
                delete request.pParamsHolder;
                request.pParamsHolder = nullptr;
            });
        }
        for (std::thread& th : threads) th.join();
        v.unreg(&s.request());
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(hybridraw1::gHybridRawObj, nullptr);
        EXPECT_EQ(hybridraw2::gHybridRawObj, nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before + 1);  // the session's holder
    }
}

// The glue's version words are read and written by every entry; calls from several threads
// while another thread flips the JSON support version are no data race (tsan) and always land in
// version 1 or 2.
TEST(HybridRawThreads, GlueVersionChoiceUnderConcurrentEntries) {
    using namespace android;
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "[2]"}};
    gluetest::Session s(f);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            AlgoProcessData request;
            request.pParamsHolder = new DIZParamsHolder();
            for (int i = 0; i < 20; ++i) {
                if (t == 0) s.setJson("com.tavro.diz.hybridraw.support.version", i % 2 == 0 ? "[1]" : "[2]");
                const int r = hybridRawRegisterItf(&request);
                if (r != 0 && r != -1) ++failures;
                if (hybridRawCheckSwithModelItf(&request) < -1) ++failures;
                AlgoInfoData info;
                hybridRawGetInfoItf(&info);
                if (info.processTimeEstimate != 1000) ++failures;
                if (hybridRawReleaseResource(&request) != 0) ++failures;
                hybridRawUnregisterItf(&request);
            }
            delete request.pParamsHolder;
            request.pParamsHolder = nullptr;
        });
    }
    for (std::thread& th : threads) th.join();
    hybridRawUnregister(&s.request());
    hybridRawUnregisterV2(&s.request());
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(hybridraw1::gHybridRawObj, nullptr);
    EXPECT_EQ(hybridraw2::gHybridRawObj, nullptr);
}

}  // namespace
