// The host drives the flow of a decision on its preview thread while capture threads run the
// hooks: the counters they share are atomic, so the flow sees whole counts.
#include <atomic>
#include <thread>
#include <vector>

#include "DIZMemTrace.h"
#include "preview_fixture.h"

namespace {

// Four threads each take 200 captures through the six hooks of one shared decision, while a fifth
// runs preview frames until they finish. Each frame's turbo HDR count is range-checked during the
// overlap, and the flag counts are checked once all threads have joined.
TEST_F(PreviewTest, FlowOnOneThreadHooksOnCaptureThreads) {
    makeDecision(0);
    constexpr int kCaptures = 200;
    std::atomic<bool> done{false};
    std::vector<std::thread> captures;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while earlier threads still run.
        captures.emplace_back([this, t] {
            for (int i = 0; i < kCaptures; ++i) {
                android::AlgoProcessData req;
                req.enabledAlgoList = {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR};
                req.imageInfoList.resize(1);
                auto* h = new android::DIZParamsHolder();
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
                h->setValue("decision_ptr", "1");
                // Neighbouring threads start on different types and then alternate: at i = 0
                // threads 0 and 2 take 3, threads 1 and 3 take 48.
                h->setValue("capture_feature_type", (i + t) % 2 == 0 ? "3" : "48");
                req.pParamsHolder = h;
                decision->onStartCapture(&req);
                decision->beforeCapture(h);
                decision->afterCapture(&req);
                decision->beforeProcess(&req);
                decision->isPreSendFrame2Algo(&req);
                decision->afterProcess(&req);
            }
        });
    }
    std::thread preview([this, &done] {
        const FrameMeta meta = defaultScene();
        while (!done.load()) {
            // A failed assert returns from this lambda only; the captures still finish and both
            // joins still work.
            ASSERT_EQ(frame(meta), 0);
            EXPECT_GE(result.mTurboHdrCaptureCnt, 0);
            // Each of the four threads has at most one capture between its hooks, hence 4.
            EXPECT_LE(result.mTurboHdrCaptureCnt, 4);
        }
    });
    for (std::thread& c : captures) c.join();
    done = true;
    preview.join();
    // After 4 * 200 = 800 captures nothing may stay counted.
    EXPECT_EQ(DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load(), 0);
    EXPECT_EQ(DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_MFNR].load(), 0);
}

}  // namespace
