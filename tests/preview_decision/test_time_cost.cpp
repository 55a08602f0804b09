// The decision's run-time statistics: the switch property, the counters and the cost line.
#include <time.h>

#include "DIZHostUtils.h"
#include "TimeCostStatistics.h"
#include "dizandroid/PropertyTable.h"
#include "preview_fixture.h"

namespace {

// Drives the statistics object directly and compares its counters with the cost lines it logs,
// which costLines drains from the capture. The switch is read while the object is built, so the
// property must be set before the constructor runs. The clock test needs no decision: it brackets
// one reading between two of its own.
std::vector<std::string> costLines(LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.take()) {
        if (l.text.find("cost total:") != std::string::npos) out.push_back(l.text);
    }
    return out;
}

TEST_F(PreviewTest, CostStatisticsFollowTheSwitchAndRestartOnReset) {
    struct Case {
        bool propsReadable;
        const char* property;  // nullptr: not set
        int32_t enable;
        bool counts;
    };
    // In these rows only 0 stops the counting; the -1 that stands when nothing could be read
    // counts like 2 or 10.
    const Case cases[] = {
        {false, "0", -1, true},  // properties not readable: on
        {true, nullptr, -1, true},
        {true, "0", 0, false},
        {true, "2", 2, true},
        {true, "10", 10, true},  // read as decimal
    };
    for (const Case& c : cases) {
        // Without this, the row with no property would see the value set for an earlier row.
        dizandroid::clearProperties();
        g_PropEnableFlag = c.propsReadable;
        if (c.property != nullptr) dizandroid::setProperty("persist.vendor.camera.debug.pd.cost.enable", c.property);
        log->take();
        TimeCostStatistics stats(true);
        EXPECT_EQ(stats.mEnable, c.enable) << c.property;
        EXPECT_EQ(linesAt(log->take(), "INFO", "PreviewDecision cost statistics enable: " + std::to_string(c.enable)), 1u)
            << c.property;
        // The largest cost is not the last one, so maximum and latest cost can be told apart:
        // total 600, average 600 / 3 = 200, maximum 300, latest 200.
        for (unsigned long long cost : {100ull, 300ull, 200ull}) stats.statistics(cost);
        const auto lines = costLines(*log);
        if (!c.counts) {
            EXPECT_EQ(stats.mProcCnt, 0u);
            EXPECT_EQ(stats.mTotalCost, 0u);
            EXPECT_EQ(stats.mMaxCost, 0u);
            EXPECT_EQ(stats.mAverageCost, 0u);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(stats.mTotalCost, 600u);
        EXPECT_EQ(stats.mAverageCost, 200u);
        EXPECT_EQ(stats.mMaxCost, 300u);
        EXPECT_EQ(stats.mProcCnt, 3u);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[2].find("pd[json] cost total:        600, average:   200 us, max:   300, costTime:   200, procCnt: 3"),
                  std::string::npos)
            << lines[2];
    }
    // A reset between two costs: the second line is that cost alone.
    g_PropEnableFlag = false;
    TimeCostStatistics stats(false);
    // This large cost would show if the reset left anything behind: the maximum would stay 900 and
    // the total would be 970 instead of 70.
    stats.statistics(900);
    stats.resetStatisticData();
    log->take();
    stats.statistics(70);
    const auto lines = costLines(*log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("pd[text] cost total:         70, average:    70 us, max:    70, costTime:    70, procCnt: 1"),
              std::string::npos)
        << lines[0];
}

// The statistics' clock: the monotonic clock in whole microseconds.
TEST(TimeCostClock, ReadsTheMonotonicClockInMicroseconds) {
    auto micros = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<unsigned long long>(ts.tv_sec) * 1000000ull + static_cast<unsigned long long>(ts.tv_nsec) / 1000ull;
    };
    for (int i = 0; i < 3; ++i) {
        const unsigned long long before = micros();
        const unsigned long long t = TimeCostStatistics::getTimeMicro();
        const unsigned long long after = micros();
        // Equality is allowed because all three readings can fall within the same microsecond.
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
}

}  // namespace
