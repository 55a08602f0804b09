// Frames on the preview thread while capture hooks run on capture threads: the counters the
// hooks keep lose no count, and nothing the hooks touch races the frame (ThreadSanitizer runs it).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "TreeRig.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

TEST(TreeThreads, HooksBesideFrames) {
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json");
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR});
    constexpr int kThreads = 4;
    constexpr int kCaptures = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&rig, t] {
            for (int i = 0; i < kCaptures; ++i) {
                android::DIZParamsHolder p;
                p.setValue("capture_feature_type", t % 2 == 0 ? "48" : "60");
                p.setValue("is_capture_quick_shot", "1");
                rig.decision->beforeCapture(&p);
                android::AlgoProcessData req;
                req.enabledAlgoList = {DIZ_ALGO_TURBO_HDR};
                rig.decision->updateAlgoRefs(&req, +1);
                rig.decision->updateAlgoRefs(&req, -1);
                rig.decision->onStartCapture(&req);
            }
        });
    }
    for (int f = 0; f < 30; ++f) rig.frame(defaultScene());
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(DizPreviewDecisionTree::mTurboRawBurstCaptureNums.load(), kThreads / 2 * kCaptures);
    EXPECT_EQ(DizPreviewDecisionTree::mRawMaxMultiFrameCacheCaptureNums.load(), kThreads / 2 * kCaptures);
    EXPECT_EQ(DizPreviewDecisionTree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(), 0);
    // A capture left in flight; the reset gives the counters of the load state.
    android::AlgoProcessData req;
    req.enabledAlgoList = {DIZ_ALGO_TURBO_HDR};
    rig.decision->updateAlgoRefs(&req, +1);
    ASSERT_EQ(DizPreviewDecisionTree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(), 1);
    DizPreviewDecisionTree::resetProcessState();
    EXPECT_EQ(DizPreviewDecisionTree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(), 0);
}

}  // namespace
