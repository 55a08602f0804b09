// The fixed-buffer log text: numbers print as "%d" and "%f" print them (printf is the reference),
// ties of the sixth decimal, signed zeros, the fall-backs and the cut at the buffer's end.
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "DizPreviewLog.h"
#include "DizPreviewText.h"
#include "preview_fixture.h"

namespace {

std::string printed(const char* format, double v) {
    char text[512];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string fixedText(double v) { return dizpdtext::LineText().fixed(v).c_str(); }

TEST(LineText, IntegersAsPercentD) {
    for (int v : {0, 7, -7, 10, 1234567, -98765, INT_MAX, INT_MIN}) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", v);
        EXPECT_STREQ(dizpdtext::LineText().add(v).c_str(), text) << v;
    }
}

TEST(LineText, FixedAsPercentF) {
    const double kRows[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 10.0,
        static_cast<double>(0.6f), static_cast<double>(1.9f), static_cast<double>(2.6f), static_cast<double>(5.9f),
        0.0078125,        // 2^-7: 7812.5 millionths, a tie kept even
        0.0234375,        // 3 * 2^-7: 23437.5 millionths, a tie rounded up to even
        0.0000005, -0.0000005, 0.00000049999, 0.9999995, 999999.9999995, -1e-9,
        123456.789, 999999999999.5, 999999999999.0, 4503599627370.0 / 8.0,
        5e-324, 1e-300, 2.2250738585072014e-308,
    };
    for (double v : kRows) EXPECT_EQ(fixedText(v), printed("%f", v)) << printed("%.17g", v);
}

TEST(LineText, FixedMatchesPrintfOverASweep) {
    uint64_t state = 0x9e3779b97f4a7c15u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Magnitudes from 1e-9 to 1e12, both signs, and floats widened as the log lines pass them.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        double v = std::pow(10.0, unit * 21.0 - 9.0) * ((state & 1) != 0 ? -1.0 : 1.0);
        if ((state & 2) != 0) v = static_cast<double>(static_cast<float>(v));
        ASSERT_EQ(fixedText(v), printed("%f", v)) << printed("%.17g", v);
    }
}

TEST(LineText, FixedFallsBackToPrintf) {
    const double kRows[] = {1e12, -3.5e15, 1e300, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double v : kRows) EXPECT_EQ(fixedText(v), printed("%f", v));
    // Another rounding mode is printf's to follow.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const std::string up = fixedText(0.0000001);
    const std::string reference = printed("%f", 0.0000001);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(up, reference);
    EXPECT_EQ(up, "0.000001");
}

TEST(LineText, JoinsPiecesAndCutsAtTheBufferEnd) {
    dizpdtext::LineText line;
    line.add("mode: ").add(3).add(", ratio: ").fixed(2.5);
    EXPECT_STREQ(line.c_str(), "mode: 3, ratio: 2.500000");
    const std::string longText(1100, 'x');
    line.add(longText.c_str()).add(12345);
    EXPECT_EQ(line.size(), 1023u);
    EXPECT_EQ(std::string(line.c_str()), "mode: 3, ratio: 2.500000" + std::string(1023 - 24, 'x'));
}

using LogTextTest = PreviewTest;

// Lines of six call sites (more than a thread keeps prefixes of), each logged again after the
// others, at two levels, keep their own prefix: "[LEVEL][ module ] file: line  func()  text".
TEST_F(LogTextTest, EachCallSiteKeepsItsPrefix) {
    struct Site {
        unsigned level;
        const char* file;
        int line;
        const char* func;
        const char* expected;
    };
    const Site kSites[] = {
        {DIZ_LOG_ERROR, "a.cpp", 10, "first", "[ERROR][ ALGO_PREVIEWDECISION ] a.cpp: 10  first()  x"},
        {DIZ_LOG_ERROR, "a.cpp", 11, "first", "[ERROR][ ALGO_PREVIEWDECISION ] a.cpp: 11  first()  x"},
        {DIZ_LOG_INFO, "a.cpp", 10, "first", "[INFO][ ALGO_PREVIEWDECISION ] a.cpp: 10  first()  x"},
        {DIZ_LOG_ERROR, "b.cpp", 10, "first", "[ERROR][ ALGO_PREVIEWDECISION ] b.cpp: 10  first()  x"},
        {DIZ_LOG_ERROR, "a.cpp", 10, "second", "[ERROR][ ALGO_PREVIEWDECISION ] a.cpp: 10  second()  x"},
        {DIZ_LOG_WARN, "c.cpp", 7, "third", "[WARN][ ALGO_PREVIEWDECISION ] c.cpp: 7  third()  x"},
    };
    for (int round = 0; round < 3; ++round) {
        log->take();
        for (const Site& site : kSites)
            dizpdLogText(site.level, diztag::ALGO_PREVIEWDECISION, site.file, site.line, site.func, "x");
        const std::vector<LogLine> lines = log->take();
        ASSERT_EQ(lines.size(), std::size(kSites)) << round;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, kSites[i].expected) << round << " " << i;
    }
}

}  // namespace

namespace {

using LogFormatTest = PreviewTest;

// A formatted line: the level word, tag, base name of the file, line and function, then the
// message; verbose and levels past it go to the log as debug.
TEST_F(LogFormatTest, PrefixesTheMessageAndPassesVerboseAsDebug) {
    struct Row {
        unsigned level;
        const char* file;
        int priority;
        const char* expected;
    };
    const Row kRows[] = {
        {DIZ_LOG_ERROR, "dir/sub/a.cpp", ANDROID_LOG_ERROR, "[ERROR][ ALGO_PREVIEWDECISION ] a.cpp: 41  step()  v=5 ok"},
        {DIZ_LOG_WARN, "b.cpp", ANDROID_LOG_WARN, "[WARN][ ALGO_PREVIEWDECISION ] b.cpp: 41  step()  v=5 ok"},
        {DIZ_LOG_INFO, "/c.cpp", ANDROID_LOG_INFO, "[INFO][ ALGO_PREVIEWDECISION ] c.cpp: 41  step()  v=5 ok"},
        {DIZ_LOG_DEBUG, "x/d.cpp", ANDROID_LOG_DEBUG, "[DEBUG][ ALGO_PREVIEWDECISION ] d.cpp: 41  step()  v=5 ok"},
        {DIZ_LOG_VERBOSE, "x/e.cpp", ANDROID_LOG_DEBUG, "[VERBOSE][ ALGO_PREVIEWDECISION ] e.cpp: 41  step()  v=5 ok"},
        {DIZ_LOG_VERBOSE + 3, "x/f.cpp", ANDROID_LOG_DEBUG, "[VERBOSE][ ALGO_PREVIEWDECISION ] f.cpp: 41  step()  v=5 ok"},
    };
    for (const Row& r : kRows) {
        log->take();
        dizpdLogFormat(r.level, diztag::ALGO_PREVIEWDECISION, r.file, 41, "step", "v=%d %s", 5, "ok");
        const std::vector<LogLine> lines = log->take();
        ASSERT_EQ(lines.size(), 1u) << r.level;
        EXPECT_EQ(lines[0].text, r.expected);
        EXPECT_EQ(lines[0].priority, r.priority) << r.expected;
    }
}

}  // namespace
