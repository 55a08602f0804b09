// A command thread runs its tasks one at a time, in order, on one thread of its own.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "DIZCmdThread.h"

namespace {

// The kernel thread id, the same kind of number that threadId() reports, so the two can be
// compared.
int tid() { return static_cast<int>(syscall(SYS_gettid)); }

TEST(CmdThread, RunsPostedTasksInOrderOnItsOwnThread) {
    android::DIZCmdThread thread("test_cmd");
    EXPECT_NE(thread.threadId(), 0);
    EXPECT_NE(thread.threadId(), tid());
    std::vector<int> order;  // touched only by the thread until waitIdle
    std::atomic<int> seenTid{0};
    for (int i = 0; i < 50; ++i) {
        thread.post([&order, &seenTid, i] {
            order.push_back(i);
            seenTid = tid();
        });
    }
    // Waiting makes it valid to read the plain vector here: all 50 tasks have finished and nothing
    // more is posted.
    thread.waitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(seenTid.load(), thread.threadId());
    EXPECT_EQ(thread.queueLength(), 0u);
    EXPECT_FALSE(thread.isBusy());
}

TEST(CmdThread, RunWaitsAndNestedRunGoesInline) {
    android::DIZCmdThread thread;
    int inner = 0;
    bool onThread = false;
    // Capturing by reference is fine because run returns only after the task has ended, and that
    // also makes the plain variables readable afterwards.
    thread.run([&] {
        onThread = thread.isCurrentThread();
        thread.run([&] { inner = tid(); });  // would deadlock if queued
    });
    EXPECT_TRUE(onThread);
    EXPECT_EQ(inner, thread.threadId());
    EXPECT_FALSE(thread.isCurrentThread());
}

TEST(CmdThread, DestructorFinishesQueuedWork) {
    std::atomic<int> done{0};
    {
        // There is no waitIdle in this scope, so only the destructor can make sure that all 20
        // tasks ran before the count is read.
        android::DIZCmdThread thread;
        for (int i = 0; i < 20; ++i) thread.post([&done] { ++done; });
    }
    EXPECT_EQ(done.load(), 20);
}

TEST(CmdThread, PriorityCallsAreJournalledForTheCallingThread) {
    // The journal is static, and the test expects exactly one line in it.
    android::DIZCmdThread::clearJournal();
    android::DIZCmdThread thread;
    thread.run([] { android::DIZCmdThread::setPriority(5); });
    const auto lines = android::DIZCmdThread::journal();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "setPriority(5) tid=" + std::to_string(thread.threadId()));
}

}  // namespace
