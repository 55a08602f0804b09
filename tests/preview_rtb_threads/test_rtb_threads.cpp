// The capture side's reference render runs on its own thread while the node is initialised,
// processes frames and is released: it answers 0 through a live instance and -1 when none
// exists, and the shared statics are only touched under the class mutex.
#include <atomic>
#include <thread>

#include "RtbFixture.h"

namespace {

using android::APSRTBNode;

class RtbThreads : public RtbNodeTest {};

TEST_F(RtbThreads, ReferenceRenderAgainstInitFramesAndRelease) {
    std::vector<uint8_t> in(64 * 48 * 3 / 2, 90), out(in.size());
    android::rtb::image_data_t master{}, output{};
    for (auto* im : {&master, &output}) {
        im->width = im->stride = 64;
        im->height = im->scanline = 48;
    }
    master.pY = in.data();
    master.pV = in.data() + 64 * 48;
    output.pY = out.data();
    output.pV = out.data() + 64 * 48;
    int32_t refocus[13] = {16, 12, 32, 24, 0, 0, 50, 0};  // the capture's 52-byte refocus record

    std::atomic<bool> stop{false};
    std::atomic<int> rendered{0}, refused{0}, wrong{0};
    std::thread capture([&] {
        while (!stop.load()) {
            const int rc = APSRTBNode::rtbQuickProcess(&master, refocus, 5, &output);
            if (rc == 0) {
                ++rendered;
            } else if (rc == -1) {
                ++refused;
            } else {
                ++wrong;
            }
        }
    });
    APSRTBNode* node = make();
    for (int cycle = 0; cycle < 6; ++cycle) {
        RtbFrame init(0);
        ASSERT_EQ(node->doInit(&init.data), 0);
        for (int i = 1; i <= 3; ++i) {
            RtbFrame frame(i);
            EXPECT_EQ(node->doProcess(&frame.data), 0);
        }
        node->doUninit(&init.data);
        // No instance: the render refuses at once.
        EXPECT_EQ(APSRTBNode::rtbQuickProcess(&master, refocus, 6, &output), -1);
    }
    stop.store(true);
    capture.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(rendered.load() + refused.load(), 0);
}

}  // namespace
