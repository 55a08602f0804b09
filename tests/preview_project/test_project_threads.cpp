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
#include "DizPreviewDecision51516.h"
#include "DizPreviewDecision51609.h"
#include "DizPreviewDecisionFactory.h"
#include "StillClock.h"
#include "TreeRig.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

// Three capture threads of 40 front captures each, every request's parameters set by params.
template <typename Params>
std::vector<std::thread> captureThreads(TreeRig& rig, const char* address, Params params) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&rig, address, params, t] {
            for (int i = 0; i < 40; ++i) {
                android::DIZParamsHolder p;
                params(p, t);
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
    return threads;
}

TEST(ProjectThreads, CapturesAndAConstructionBesideFrames) {
    // The 25-megapixel window is 3 s between captures: a clock held still keeps a slow machine inside it.
    StillClock clock;
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json", "51327");
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR});
    android::DIZTunelo client("request");
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    constexpr int kCaptures = 40;
    std::atomic<bool> framesDone{false};
    std::vector<std::thread> threads = captureThreads(rig, address, [](android::DIZParamsHolder& p, int t) {
        p.setValue("capture_feature_type", t == 0 ? "73" : "48");
    });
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

TEST(ProjectThreads, PendingCapturesOf51609BesideItsFrames) {
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json", "51609");
    // A quick-shot key: the frames run the project's rule, which reads the pending count.
    DIZJsonParser::loadJsonString(R"({"global": {"com.tavro.diz.params.quickshot.threshold": [5, 10, 2400, 3800, 3500]}})");
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_MERGE_HDR, DIZ_ALGO_MFNR});
    ASSERT_NE(rig.decision->mQuickShotInfo.switchNewQuickShot, 0);
    android::DIZTunelo client("request");
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    std::vector<std::thread> threads =
        captureThreads(rig, address, [](android::DIZParamsHolder& p, int) { p.setValue("avai_memory", "0"); });
    rig.input.mAvailableMemory = 8LL << 30;
    for (int f = 0; f < 30; ++f) rig.frame(defaultScene());
    for (std::thread& t : threads) t.join();
    // The last frame ran the project's rules with the memory to spare.
    EXPECT_EQ(resultParam(rig.result, "previewdecision_capture_forbidden"), "false");
    EXPECT_EQ(DizPreviewDecision51609::sPendingCaptureCount.load(), 0);
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
    DIZJsonParser::clearJsonValues();
}

TEST(ProjectThreads, HooksOf51516BesideItsFrames) {
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json", "51516");
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR});
    ASSERT_NE(dynamic_cast<DizPreviewDecision51516*>(rig.decision), nullptr);
    android::DIZTunelo client("request");
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&client)));
    DizPreviewDecisionTree::mTurboRawBurstCaptureNums.store(0);
    // Turbo-raw captures counted on the capture threads while the frames read and reset the count.
    std::vector<std::thread> threads = captureThreads(rig, address, [](android::DIZParamsHolder& p, int) {
        p.setValue("capture_feature_type", "72");
        p.setValue("avai_memory", "0");
    });
    for (int f = 0; f < 30; ++f) rig.frame(defaultScene());
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
}

}  // namespace
