// Capture threads count turbo-raw captures while the preview thread's AI-night test reads the
// count: the count is atomic and every capture is counted once.
#include <atomic>
#include <thread>
#include <vector>

#include "DIZMemTrace.h"
#include "mtk_fixture.h"

namespace {

// Three threads each push 100 supernight captures through the four hooks of one shared decision,
// while a fourth thread keeps running preview frames on it. The totals are read after all joins,
// when no thread can change them.
TEST_F(MtkTest, TurboRawCountSharedWithTheFrames) {
    makeMtk(0);
    constexpr int kCaptures = 100;
    constexpr int kThreads = 3;
    std::atomic<bool> done{false};
    std::vector<std::thread> captures;
    for (int t = 0; t < kThreads; ++t) {
        captures.emplace_back([this] {
            for (int i = 0; i < kCaptures; ++i) {
                android::AlgoProcessData req;
                req.enabledAlgoList = {DIZ_ALGO_SUPERNIGHT};
                req.capMode = static_cast<android::DIZCapMode>(0);
                auto* h = new android::DIZParamsHolder();
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
                h->setValue("decision_ptr", "1");
                h->setValue("capture_scene", "4");
                req.pParamsHolder = h;
                // Each capture runs its four hooks in this order on its own thread; only the order
                // between threads varies.
                decision->beforeCapture(h);
                decision->afterCapture(&req);
                decision->beforeProcess(&req);
                decision->afterProcess(&req);
            }
        });
    }
    std::thread preview([this, &done] {
        const FrameMeta meta = defaultScene();
        while (!done.load()) ASSERT_EQ(frame(meta), 0);
    });
    // Captures are joined before done is set, so frames keep running alongside them to the last
    // one.
    for (std::thread& c : captures) c.join();
    done = true;
    preview.join();
    // 3 * 100 = 300; an increment lost between threads would leave less.
    EXPECT_EQ(DizPreviewDecisionMTK::turboRawTimes.load(), kThreads * kCaptures);
    EXPECT_EQ(DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_SUPERNIGHT].load(), 0);
}

}  // namespace
