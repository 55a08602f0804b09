// A project decision's frames on the preview thread, overlapping captures' hooks on capture
// threads, and another project's decision made mid-run: no count is lost and nothing races
// (ThreadSanitizer runs it).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZTunelo.h"
#include "DizPreviewDecision51327.h"
#include "DizPreviewDecisionFactory.h"
#include "TreeRig.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

TEST(ProjectThreads, CapturesAndAConstructionBesideFrames) {
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json", "51327");
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR});
    android::DIZTunelo client("request");
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    constexpr int kThreads = 3;
    constexpr int kCaptures = 40;
    std::atomic<bool> framesDone{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&rig, &address, t] {
            for (int i = 0; i < kCaptures; ++i) {
                android::DIZParamsHolder p;
                p.setValue("capture_feature_type", t == 0 ? "73" : "48");
                p.setValue("vrms_ptr", address);
                rig.decision->beforeCapture(&p);
                android::AlgoProcessData req;
                req.capMode = android::DIZ_CAPMODE_FRONT_NORMAL;
                req.pParamsHolder = &p;
                rig.decision->onStartCapture(&req);
                rig.decision->afterCapture(&req);
                req.pParamsHolder = nullptr;
            }
        });
    }
    threads.emplace_back([&framesDone] {
        // Made and dropped while frames run: it empties and fills the shared tables.
        while (!framesDone.load()) {
            auto* other = static_cast<DizPreviewDecisionBase*>(android::DizPreviewDecisionFactory::sConstructorMap.at("51203")());
            delete other;
            std::this_thread::yield();
        }
    });
    for (int f = 0; f < 30; ++f) rig.frame(defaultScene());
    framesDone.store(true);
    for (std::thread& t : threads) t.join();
    // The 25-megapixel captures of one thread, all within the window; every boost released.
    auto* d = dynamic_cast<DizPreviewDecision51327*>(rig.decision);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mCaptureNumsOf25M.load(), kCaptures);
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
}

}  // namespace
