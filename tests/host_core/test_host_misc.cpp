#include <android/log.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>
#include <dirent.h>

#include "DIZDataUtils.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimeCalculater.h"
#include "host_core_env.h"

namespace {

std::atomic<int64_t> gFakeNs{0};
int64_t fakeClock() { return gFakeNs.load(); }

std::mutex gLogLock;
std::vector<std::string> gLogLines;
void captureLog(const struct __android_logger_data* d, const char* message) {
    std::lock_guard<std::mutex> g(gLogLock);
    if (d->tag != nullptr && std::strcmp(d->tag, "DIZ_HOST") == 0) gLogLines.emplace_back(message);
}

TEST(TimeScope, MeasuresWholeMillisecondsAndLogsOnce) {
    android::AutoTimeCalculater::setClock(&fakeClock);
    __android_log_set_logger(&captureLog);
    int32_t oldPrio = __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    gLogLines.clear();
    gFakeNs = 1000000;
    {
        android::AutoTimeCalculater scope("bokehCalcDepthmap", 20, 0);
        EXPECT_EQ(scope.getAlgoProcTime(), 0);
        gFakeNs = 1000000 + 12999999;  // 12.999999 ms: whole milliseconds only
        EXPECT_EQ(scope.getAlgoProcTime(), 12);
        EXPECT_EQ(scope.getAlgoProcTimeUs(), 12999);
        EXPECT_TRUE(gLogLines.empty());
    }
    __android_log_set_minimum_priority(oldPrio);
    __android_log_set_logger(__android_log_stderr_logger);
    android::AutoTimeCalculater::setClock(nullptr);
    ASSERT_EQ(gLogLines.size(), 1u);
    EXPECT_NE(gLogLines[0].find("bokehCalcDepthmap"), std::string::npos);
    EXPECT_NE(gLogLines[0].find("12 ms"), std::string::npos);
    EXPECT_NE(gLogLines[0].find("(20, 0)"), std::string::npos);
}

TEST(Names, FunctionProcessAndSubAlgorithmTexts) {
    EXPECT_EQ(android::funcType2String(ALGO_FUNC_INIT), "init");
    EXPECT_EQ(android::funcType2String(ALGO_FUNC_UNINIT), "uninit");
    EXPECT_EQ(android::funcType2String(ALGO_FUNC_PREPROCESS), "preprocess");
    EXPECT_EQ(android::funcType2String(ALGO_FUNC_PROCESS), "process");
    EXPECT_EQ(android::funcType2String(static_cast<AlgoFuncType>(7)), "FUNC_7");
    EXPECT_EQ(android::processType2String(34), "PT_34");
    EXPECT_EQ(android::processType2String(-1), "PT_-1");
    EXPECT_EQ(android::subAlgoType2String(DIZ_SUB_ALGO_HDR), "hdr");
    EXPECT_EQ(android::subAlgoType2String(static_cast<SubAlgoType>(1005)), "bokeh_1005");
    EXPECT_EQ(android::subAlgoType2String(static_cast<SubAlgoType>(1035)), "SUB_1035");
    // One distinct text per id: the library keys maps with them.
    std::set<std::string> seen;
    for (int id = 0; id <= 1200; ++id) {
        std::string name = android::subAlgoType2String(static_cast<SubAlgoType>(id));
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << id << " " << name;
    }
}

TEST(Predicates, AlgoEnabledAndSwitches) {
    EXPECT_FALSE(android::isAlgoEnabled(nullptr, DIZ_ALGO_HDR));
    auto request = std::make_unique<android::AlgoProcessData>();
    EXPECT_FALSE(android::isAlgoEnabled(request.get(), DIZ_ALGO_HDR));
    request->enabledAlgoList = {DIZ_ALGO_BOKEH, DIZ_ALGO_HDR};
    EXPECT_TRUE(android::isAlgoEnabled(request.get(), DIZ_ALGO_HDR));
    EXPECT_TRUE(android::isAlgoEnabled(request.get(), DIZ_ALGO_BOKEH));
    EXPECT_FALSE(android::isAlgoEnabled(request.get(), DIZ_ALGO_FUSION));
    EXPECT_FALSE(android::isAlgoEnabled(request.get(), DIZ_ALGO_NONE));

    EXPECT_FALSE(g_PropEnableFlag);
    EXPECT_EQ(android::getPlatform(), 1);
    android::setPlatform(2);
    EXPECT_EQ(android::getPlatform(), 2);
    android::setPlatform(1);
    EXPECT_FALSE(android::isAsyncProcessEnable());
    android::setAsyncProcessEnable(true);
    EXPECT_TRUE(android::isAsyncProcessEnable());
    android::setAsyncProcessEnable(false);
}

TEST(ThreadGroups, RecordsRequests) {
    DIZThreadGroupUtil* util = DIZThreadGroupUtil::getInstance();
    ASSERT_EQ(util, DIZThreadGroupUtil::getInstance());
    util->clearRecords();
    EXPECT_EQ(util->setThread2CamBgGroup(1234, 2), 0);
    EXPECT_NE(util->setThread2CamBgGroup(0, 2), 0);
    EXPECT_NE(util->setThreads2CamBgGroup({7, -3, 8}, 1), 0);
    EXPECT_EQ(util->getRecords(), (std::vector<std::pair<int, int>>{{1234, 2}, {7, 1}, {8, 1}}));
}

TEST(TextHelpers, SplitAndRemove) {
    struct Case {
        const char* text;
        const char* delim;
        std::vector<std::string> pieces;
    } cases[] = {
        {"1, 2, 3", ",", {"1", " 2", " 3"}},
        {"4,5", ",", {"4", "5"}},
        {"7", ",", {"7"}},
        {"", ",", {}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a::b", "::", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"stale"};
        android::splitString(c.text, out, c.delim);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    EXPECT_EQ(DIZDataUtils::removeSubstrings("[1, 2, 3]", {"[", "]"}), "1, 2, 3");
    EXPECT_EQ(DIZDataUtils::removeSubstrings("aXbXXc", {"XX", "X", ""}), "abc");
    EXPECT_EQ(DIZDataUtils::removeSubstrings("", {"a"}), "");
}

TEST(TextHelpers, EvAdjustment) {
    struct Case {
        float in;
        float out;
    } cases[] = {{6.0f, 6.0f}, {-5.97f, -6.0f}, {2.04f, 2.0f}, {2.5f, 2.5f}, {0.0f, 0.0f},
                 {30.0f, 24.0f}, {-100.0f, -24.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(android::adjustEvValue(c.in), c.out) << c.in;
}

TEST(TextHelpers, FormatTime) {
    char buf[128];
    std::memset(buf, 'Z', sizeof(buf));
    android::getFormatTime(buf, sizeof(buf));
    std::string t(buf);
    ASSERT_EQ(t.size(), 19u) << t;  // YYYYMMDD_HHMMSS_mmm
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == 8 || i == 15) EXPECT_EQ(t[i], '_');
        else EXPECT_TRUE(t[i] >= '0' && t[i] <= '9') << t;
    }
    char small[6];
    std::memset(small, 'Z', sizeof(small));
    android::getFormatTime(small, 5);
    EXPECT_EQ(std::strlen(small), 4u);
    EXPECT_EQ(small[5], 'Z');
    android::getFormatTime(nullptr, 128);
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

TEST(Dump, WritesParameterTextUnderTheDumpFolder) {
    EXPECT_EQ(android::DIZDump::getDumpPath(), "/data/vendor/camera_dump/");
    ASSERT_EQ(android::DIZDump::dumpParam("_hostcore_para_output.txt", "Algo Ret:0,\n", "hostcoreAlgo"), 0);
    std::string dir = testDeviceRoot() + "/data/vendor/camera_dump/hostcoreAlgo/";
    std::vector<std::string> files = filesIn(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_hostcore_para_output.txt"), std::string::npos);
    std::ifstream in(dir + files[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Algo Ret:0,\n");

    ASSERT_EQ(android::DIZDump::dumpParam("_top.txt", "x"), 0);
    size_t top = 0;
    for (const std::string& f : filesIn(testDeviceRoot() + "/data/vendor/camera_dump/")) top += f.find("_top.txt") != std::string::npos;
    EXPECT_EQ(top, 1u);

    EXPECT_NE(android::DIZDump::dumpParam("../../escape.txt", "x"), 0);
    EXPECT_NE(android::DIZDump::dumpParam("_a.txt", "x", "../.."), 0);
}

}  // namespace
