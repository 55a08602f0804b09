// The frame-rate conversion node when its conversion thread cannot be made.
#include <gtest/gtest.h>

#include "DIZAlgoPipeline.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "ThreadFault.h"
#include "frc/APSFRCNode.h"

namespace {

// A cancel with a record starts the conversion; a thread that cannot be made is logged.
TEST(FrcConversionThread, ACancelWhoseThreadCannotBeMadeSaysSo) {
    // Without the hook the thread would be made as usual and the log expectations below would not
    // hold, so the test skips instead of failing.
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    NodeTestRoot::get().clearControls();
    // Read before the inner scope opens. The pipeline, stream and frame are destroyed at its
    // closing brace, so the second reading shows only what outlived them.
    const size_t before = DIZMemTrace::outstanding().count;
    {
        android::DIZAlgoPipeline pipeline;
        NodeStream<android::DIZAlgoNode> stream;
        PreviewTestFrame f(0);
        f.setParam("intelligent_fps_range", "240");
        int rc = -1;
        ASSERT_NE(stream.open("preview_video_frc", pipeline, &f.data, true, &rc), nullptr);
        ASSERT_EQ(rc, 0);
        auto* frc = static_cast<android::APSFRCNode*>(stream.node);
        LogCapture log;
        android::AlgoPreviewProcessData record;
        // The refusal spans the cancel alone: the stream is already open, and the wait and the
        // stop below run with it cleared. The cancel still answers 0, so the refusal shows in the
        // log and not in the return value.
        threadfault::refuseFrom(0);
        EXPECT_EQ(frc->doCancel(&record), 0);
        threadfault::clear();
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "", "create thread fail"), 1u);
        EXPECT_EQ(linesAt(lines, "", "create thread succeed"), 0u);
        EXPECT_TRUE(frc->mayHoldInput()) << "no conversion runs";
        // The wait must return although no thread was made for it to wait on.
        frc->waitConversion();
        EXPECT_EQ(stream.stop(), 0);
    }
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

}  // namespace
