// The capture side's reference render runs on its own thread while preview nodes bind, replace
// and release the shared instance: every call either renders through a live instance or answers
// -1, and nothing of any node's library or tables stays.
#include <atomic>
#include <thread>

#include "AIColorFixture.h"

namespace {

using android::APSAIColorNode;

class AIColorQuickThreads : public AIColorTest {};

TEST_F(AIColorQuickThreads, CaptureRendersAgainstNodeStartsAndStops) {
    RtbFrame frame(0);
    DizBufferPlanes in, out;
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.inputImages[0].imageBuffer, &in, 51, -1), 0);
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.outputImages[0].imageBuffer, &out, 51, -1), 0);

    constexpr int kCycles = 6;
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    int rendered = 0, refused = 0, other = 0;
    std::thread capture([&] {
        for (long long ts = 1; !done.load(); ++ts) {
            const int rc = APSAIColorNode::AiColorQuickProcess(in, nullptr, ts, out);
            (rc == 0 ? rendered : rc == -1 ? refused : other)++;
            calls.fetch_add(1);
        }
    });
    std::thread preview([&] {
        RtbFrame init(0);
        for (int i = 0; i < kCycles; ++i) {
            // Two nodes in turn: the second takes the instance over, the first's uninit leaves it.
            APSAIColorNode* first = make();
            APSAIColorNode* second = make();
            EXPECT_EQ(first->doInit(&init.data), 0);
            EXPECT_EQ(second->doInit(&init.data), 0);
            first->doUninit(&init.data);
            // Let the capture thread finish a whole call while the second node's instance lives.
            const int seen = calls.load();
            while (calls.load() < seen + 2) std::this_thread::yield();
            second->doUninit(&init.data);
        }
        done.store(true);
    });
    preview.join();
    capture.join();

    EXPECT_EQ(other, 0);
    EXPECT_GE(rendered, kCycles);
    // Each render reached the library once; a refused call never did.
    EXPECT_EQ(journalWith("quick timestamp ").size(), size_t(rendered));
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 0, out), -1);
    camDizBufferUnlock(frame.data.inputImages[0].imageBuffer, nullptr);
    camDizBufferUnlock(frame.data.outputImages[0].imageBuffer, nullptr);
}

}  // namespace
