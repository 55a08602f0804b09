// Many captures of every stage table with random delays at the steps: every capture ends, with
// the library's stages in order and never overlapping (run under ThreadSanitizer as well).
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "DIZFileSystem.h"
#include "dizcommon/DIZThreadManager.h"
#include "PortraitFixture.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/v2/SinglePortraitScheduler_V2.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

namespace {

using namespace android;

// Runs 40 captures on one registration, eight of each of the five feature kinds, while the hook
// holds up whichever thread reaches a step for 0 to 399 microseconds. With the delays random, a
// stage order that held only through lucky timing would break sooner or later.
TEST(SinglePortraitV2Threads, ManyCapturesOfEveryTableWithRandomStepDelays) {
    StandinRoot root;
    dizfs::setDeviceRoot(root.root());
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
    DIZJsonParser::setJsonInts("com.tavro.params.singleportraitEV-", {1});
    // Taken before the request is built, so the request must be gone as well (the reset further
    // down) before the counts can be compared.
    const DIZMemTrace::Usage before = DIZMemTrace::outstanding();
    std::mt19937 seeds(52);
    std::mutex delayLock;
    setSinglePortraitStepHook([&](const std::string&) {
        int us;
        {
            // The generator is shared by the threads that call the hook, so each draw is locked.
            // The sleep stays outside the lock, otherwise the delays would queue behind one
            // another and put the threads in step.
            std::lock_guard<std::mutex> lock(delayLock);
            us = static_cast<int>(seeds() % 400);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    });
    struct Kind {
        const char* feature;
        int scene;
    };
    const Kind kinds[] = {{"30", 1}, {"24", 0}, {"2", 0}, {"8", 0}, {"4", 0}};
    sptest::Scene s;
    s.frames = 3;
    auto c = sptest::capture(s);
    ASSERT_EQ(singlePortraitRegister(&c->pd()), 0);
    for (int i = 0; i < 40; ++i) {
        const Kind& k = kinds[i % 5];
        c->param("capture_feature_type", k.feature);
        c->pd().curHDRScene = k.scene;
        // Cleared for each capture, so that the five stages counted below belong to this capture
        // alone.
        standin_journal_clear(sptest::kLib);
        ASSERT_EQ(singlePortraitProcess(&c->pd()), 0);
        const std::vector<std::string> stages = sptest::stages();
        ASSERT_EQ(stages.size(), 5u) << i;
        EXPECT_EQ(stages.back(), "stage procType=5");
    }
    EXPECT_EQ(standin_counter_get(sptest::kLib, "overlap"), 0);
    EXPECT_EQ(singlePortraitUnregister(&c->pd()), 0);
    // The hook refers to the generator and the lock on this stack, so it is taken out before they
    // go.
    setSinglePortraitStepHook(nullptr);
    c.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
    DIZJsonParser::clearJsonValues();
}

// Posts are counted until taken; a face-detection wait with none pending ends at its limit, and
// one already waiting is released by the post.
TEST(SinglePortraitV2Threads, FaceDetectionWaitsTakeCountedPostsAndEndAtTheirLimit) {
    android::ThreadManager manager;
    EXPECT_EQ(manager.ffdWaitMs(), android::ThreadManager::kDefaultFFDWaitMs);
    manager.setFFDWaitMs(1);
    manager.postFFDSem();
    manager.postFFDSem();
    EXPECT_EQ(manager.waitFFDSem(), 0);
    EXPECT_EQ(manager.waitFFDSem(), 0);
    EXPECT_EQ(manager.waitFFDSem(), ETIMEDOUT);
    EXPECT_EQ(manager.ffdCount(), 0u);
    // The new thread may begin its wait before or after the post. A post that comes first is
    // counted and taken later, one that comes second wakes the waiter, so both orders must give 0.
    manager.setFFDWaitMs(60000);
    int waited = -1;
    std::thread waiter([&] { waited = manager.waitFFDSem(); });
    manager.postFFDSem();
    waiter.join();
    EXPECT_EQ(waited, 0);
    manager.postCmdSem();
    EXPECT_EQ(manager.waitCmdSem(), 0);
}

}  // namespace
