// The mono-portrait covered-slave check: the statistics of two frames, entering and leaving the
// covered state under its hysteresis, the four-in-a-row answer, bad views and a slave of another
// geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "rtb/v0/APSRTBFrameCompare.h"

namespace {

using android::rtb::ImageYUV;
using android::rtb::RtbFrameCompare;

constexpr int kSide = 36;  // a 2 x 2 statistics grid at 0 and 18

// A 36 x 36 luma plane of one value, with the grid sample at (18, 0) set to step (0: flat).
struct Plane {
    explicit Plane(uint8_t value, uint8_t step = 0, int stride = kSide) : bytes(size_t(stride) * kSide * 3 / 2, value) {
        if (step != 0) bytes[18] = step;
        view = {bytes.data(), bytes.data() + size_t(stride) * kSide, uint32_t(stride), kSide, kSide, kSide};
    }
    std::vector<uint8_t> bytes;
    ImageYUV view;
};

TEST(RtbCompare, IdenticalFramesAreNeverCovered) {
    RtbFrameCompare c;
    Plane a(100, 150), b(100, 150);
    for (int i = 0; i < 5; ++i) {
        c.setLux(50.0f, 50.0f);
        EXPECT_EQ(c.yuvCmp(&a.view, &b.view, 1.5f), 0);
    }
    EXPECT_EQ(c.m_hash, 0);
    EXPECT_EQ(c.m_hist, 0.0);
    EXPECT_EQ(c.m_meanGray, 0.0);
    EXPECT_EQ(c.m_masterMaxGrad, 50.0);
    EXPECT_LT(c.m_smoothDiffRatio, 1.0);
}

TEST(RtbCompare, TheComparisonLineOfAFrame) {
    NodeLogSwitch logSwitch;
    LogCapture log;
    RtbFrameCompare c;
    // Gradients 50 and 30: ratio 50 / 31; lux indexes 40 (master) and 80 (slave): ratio 2.
    Plane a(100, 150), b(100, 130);
    c.setLux(40.0f, 80.0f);
    EXPECT_EQ(c.yuvCmp(&a.view, &b.view, 1.5f), 0);
    std::vector<std::string> lines;
    for (const LogLine& l : log.take()) lines.push_back(NodeLogSwitch::message(l.text));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CmpResult:0, m_diffRatio:50.0 30.0 1.6 0.6, luxratio:2.00 0.80, luxindex slave 80.000000 "
                         "master 40.000000"),
              1);
}

TEST(RtbCompare, CoveredStateSequences) {
    // Per frame: slave luma, slave lux index; the comparison's result and the wrapper's answer.
    struct Step {
        uint8_t slave;
        float slaveLux;
        uint8_t result;
        bool answer;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"black slave: covered at once, answered from the fourth",
         {{16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, false}, {16, 300, 1, false}}},
        {"lit again: cleared and answered on the same frame",
         {{16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, false}, {16, 79, 0, true}}},
        {"slave mean 241 stays covered, 244 leaves", {{16, 300, 1, true}, {241, 300, 1, true}, {244, 300, 0, true}}},
        {"dim slave never enters", {{16, 100, 0, true}, {16, 100, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrameCompare cmp;
        std::atomic<int32_t> count{0};
        Plane master(100, 150);
        for (const Step& s : c.steps) {
            Plane slave(s.slave);
            cmp.setLux(100.0f, s.slaveLux);
            DizBufferPlanes planes[2] = {};
            for (int i = 0; i < 2; ++i) {
                const ImageYUV& v = i == 0 ? master.view : slave.view;
                planes[i].width = kSide;
                planes[i].height = kSide;
                planes[i].planes[0].data = v.y;
                planes[i].planes[0].rowStride = v.stride;
                planes[i].planes[0].scanline = v.scanline;
                planes[i].planes[1].data = v.uv;
            }
            EXPECT_EQ(cmp.wrapper(planes, 0, 1, 1.5f, count), s.answer);
            EXPECT_EQ(cmp.m_cmpResult, s.result);
        }
    }
}

TEST(RtbCompare, LuxRatioThresholdByMasterBrightness) {
    // Flat frames give a gradient ratio of 0: only the smoothed lux ratio can cover.
    struct Step {
        float masterLux, slaveLux;
        uint8_t result;
    };
    struct Case {
        const char* name;
        float coveredLuxThresh;
        std::vector<Step> steps;
    } const cases[] = {
        {"bright master: the configured 2.5 holds 2.0 off", 2.5f, {{200, 1000, 0}}},
        {"bright master: the configured 1.5 is passed", 1.5f, {{200, 1000, 1}}},
        {"dark master: 1.85 in place of the configured 2.5", 2.5f, {{100, 500, 1}}},
        {"stays at 1.82, above 1.85 - 0.05", 2.5f, {{100, 500, 1}, {100, 155, 1}}},
        {"leaves at 1.78", 2.5f, {{100, 500, 1}, {100, 145, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrameCompare cmp;
        Plane master(100, 0, 40), slave(100, 0, 40);
        master.view.height = slave.view.height = 30;  // 36 x 30 in rows of 40
        for (const Step& s : c.steps) {
            cmp.setLux(s.masterLux, s.slaveLux);
            EXPECT_EQ(cmp.yuvCmp(&master.view, &slave.view, c.coveredLuxThresh), s.result);
        }
    }
}

TEST(RtbCompare, BadViewsAndOtherGeometriesLeaveTheState) {
    RtbFrameCompare c;
    Plane master(100, 150), black(16);
    c.setLux(100.0f, 300.0f);
    ASSERT_EQ(c.yuvCmp(&master.view, &black.view, 1.5f), 1);
    const double smooth = c.m_smoothDiffRatio;
    // Null views or planes count as covered and change nothing.
    EXPECT_EQ(c.yuvCmp(nullptr, &black.view, 1.5f), 1);
    ImageYUV noChroma = black.view;
    noChroma.uv = nullptr;
    EXPECT_EQ(c.yuvCmp(&master.view, &noChroma, 1.5f), 1);
    // A slave of another stride is not stepped through by the master's grid.
    Plane wide(250, 0, 64);
    c.setLux(100.0f, 50.0f);
    EXPECT_EQ(c.yuvCmp(&master.view, &wide.view, 1.5f), 1);
    EXPECT_EQ(c.m_smoothDiffRatio, smooth);
    EXPECT_EQ(c.m_cmpResult, 1);
    // Frames below 18 rows give no statistics: the state is left.
    Plane small(100, 150);
    small.view.height = small.view.width = 17;
    Plane smallSlave(16);
    smallSlave.view.height = smallSlave.view.width = 17;
    EXPECT_EQ(c.yuvCmp(&small.view, &smallSlave.view, 1.5f), 0);
    EXPECT_TRUE(std::isnan(c.m_slaveMean));
}

}  // namespace
