// Memory scopes, the millisecond clock, dumps and thread binding of the host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "host_core_env.h"
#include "standin_rt.h"

namespace {

int64_t fixedMs() { return 4242; }

TEST(MemScope, CountsTrackedNativeMemoryGainedInsideTheScope) {
    android::AutoMemCalculator scope("test");
    void* block = DIZMemTrace::Native::malloc(1000, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(scope.getMemChange(), 1000);
    DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    EXPECT_EQ(scope.getMemChange(), 0);
}

TEST(PresentTime, FollowsTheReplaceableClock) {
    android::setPresentTimeClock(&fixedMs);
    int ms = 0;
    EXPECT_EQ(android::getClockTimeMs(ms), 0);
    EXPECT_EQ(ms, 4242);
    EXPECT_EQ(android::getPresentTime(), 4242);
    android::setPresentTimeClock(nullptr);
    EXPECT_NE(android::getPresentTime(), 4242);
}

TEST(ImageDump, WritesUnderTheDeviceRootAndTruncates) {
    ASSERT_EQ(android::createDumpDirectory("/data/vendor/camera_dump/scopes/a/b"), 0);
    const std::string name = "/data/vendor/camera_dump/scopes/a/b/img.yuv";
    const char big[] = "0123456789";
    ASSERT_EQ(android::DIZDump::dumpImage(name.c_str(), big, 10), 0);
    ASSERT_EQ(android::DIZDump::dumpImage(name.c_str(), "xyz", 3), 0);
    std::ifstream in(testDeviceRoot() + name, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "xyz");
    struct stat st {};
    ASSERT_EQ(::stat((testDeviceRoot() + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    EXPECT_EQ(android::DIZDump::dumpImage(nullptr, big, 1), -1);
    EXPECT_EQ(android::DIZDump::dumpImage("/data/vendor/camera_dump/none/x", big, 1), -1);
    // A file where a folder is asked for.
    EXPECT_EQ(android::DIZDump::createDumpDirectory(name + "/deeper"), -1);
}

// Tests switch the stand-ins' root within one process: the host's dumps land in the root of the
// moment, not in the first one the host read.
TEST(ImageDump, FollowsTheStandInsRootSwitch) {
    const std::string other = testDeviceRoot() + "/other";
    ASSERT_EQ(android::DIZDump::createDumpDirectory("/data/vendor/camera_dump/switch"), 0);
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    standin_rt_reset(other.c_str());
    ASSERT_EQ(android::DIZDump::createDumpDirectory("/data/vendor/camera_dump/switch"), 0);
    EXPECT_EQ(android::DIZDump::dumpImage("/data/vendor/camera_dump/switch/a.yuv", "a", 1), 0);
    standin_rt_reset(testDeviceRoot().c_str());
    EXPECT_EQ(android::DIZDump::dumpImage("/data/vendor/camera_dump/switch/b.yuv", "b", 1), 0);
    struct stat st {};
    EXPECT_EQ(::stat((other + "/data/vendor/camera_dump/switch/a.yuv").c_str(), &st), 0);
    EXPECT_NE(::stat((testDeviceRoot() + "/data/vendor/camera_dump/switch/a.yuv").c_str(), &st), 0);
    EXPECT_EQ(::stat((testDeviceRoot() + "/data/vendor/camera_dump/switch/b.yuv").c_str(), &st), 0);
}

TEST(DumpSwitch, FollowsTheStaticSwitch) {
    android::DIZDump::mDumpEnable = true;
    EXPECT_TRUE(android::DIZDump::isDumpPropEnable());
    android::DIZDump::mDumpEnable = false;
    EXPECT_FALSE(android::DIZDump::isDumpPropEnable());
}

TEST(CpuBinding, BindsRestoresAndJournals) {
    android::DIZCmdThread::clearJournal();
    const int original = android::DIZCmdThread::getCpuCores();
    ASSERT_NE(original, 0);
    const int lowest = original & -original;
    EXPECT_EQ(android::DIZCmdThread::bindCpuCores(lowest), 0);
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), lowest);
    EXPECT_EQ(android::DIZCmdThread::bindCpuCores(0), -1);
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), lowest);
    EXPECT_EQ(android::DIZCmdThread::bindCpuCores(original), 0);
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), original);
    auto lines = android::DIZCmdThread::journal();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind("bindCpuCores(0x0) tid=", 0), 0u) << lines[1];
}

}  // namespace
