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
#include "rtb/v0/APSRTBNode.h"

namespace {

using android::rtb::ImageYUV;
using android::rtb::RtbFrameCompare;

constexpr int kSide = 36;  // a 2 x 2 statistics grid at 0 and 18

// A luma plane of one value (36 x 36 unless given), with the grid sample at (18, 0) set to step
// (0: flat).
struct Plane {
    explicit Plane(uint8_t value, uint8_t step = 0, int stride = kSide, int width = kSide, int height = kSide,
                   int scanline = kSide)
        : bytes(size_t(stride) * scanline * 3 / 2, value) {
        if (step != 0) bytes[18] = step;
        view = {bytes.data(), bytes.data() + size_t(stride) * scanline, uint32_t(stride), uint32_t(scanline), width,
                height};
    }
    uint8_t& at(int row, int column) { return bytes[size_t(row) * view.stride + column]; }
    std::vector<uint8_t> bytes;
    ImageYUV view;
};

// The locked-planes record of a view.
DizBufferPlanes planesOf(const ImageYUV& v) {
    DizBufferPlanes p = {};
    p.width = uint32_t(v.width);
    p.height = uint32_t(v.height);
    p.planes[0].data = v.y;
    p.planes[0].rowStride = v.stride;
    p.planes[0].scanline = v.scanline;
    p.planes[1].data = v.uv;
    return p;
}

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
    // A new node compares from its zero state: no lux indexes yet.
    android::APSRTBNode node;
    EXPECT_EQ(node.yuvCmp(&a.view, &b.view), 0);
    lines.clear();
    for (const LogLine& l : log.take()) lines.push_back(NodeLogSwitch::message(l.text));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CmpResult:0, m_diffRatio:50.0 30.0 1.6 0.6, luxratio:0.00 0.00, luxindex slave 0.000000 "
                         "master 0.000000"),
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
        int32_t count;  // the covered results in a row afterwards, at most 4
    } const cases[] = {
        {"black slave: covered at once, answered from the fourth",
         {{16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, false}, {16, 300, 1, false}},
         4},
        {"lit again: cleared and answered on the same frame",
         {{16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, true}, {16, 300, 1, false}, {16, 79, 0, true}},
         0},
        {"slave mean 241 stays covered, 244 leaves", {{16, 300, 1, true}, {241, 300, 1, true}, {244, 300, 0, true}}, 0},
        {"dim slave never enters", {{16, 100, 0, true}, {16, 100, 0, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrameCompare cmp;
        std::atomic<int32_t> count{0};
        Plane master(100, 150);
        for (const Step& s : c.steps) {
            Plane slave(s.slave);
            cmp.setLux(100.0f, s.slaveLux);
            DizBufferPlanes planes[2] = {planesOf(master.view), planesOf(slave.view)};
            EXPECT_EQ(cmp.wrapper(planes, 0, 1, 1.5f, count), s.answer);
            EXPECT_EQ(cmp.m_cmpResult, s.result);
        }
        EXPECT_EQ(count.load(), c.count);
    }
}

// A frame 54 wide and 36 high in rows of 64 bytes and 40 scan lines: hash samples every 3 columns
// and 2 rows, statistics samples every 18 of each, both stepping by the row stride.
TEST(RtbCompare, SamplesOfAPaddedFrameWiderThanTall) {
    Plane master(100, 0, 64, 54, 36, 40), slave(100, 0, 64, 54, 36, 40);
    master.at(18, 36) = 60;   // statistics sample (1, 2), hash sample (9, 12): a falling step of 40
    slave.at(2, 3) = 200;     // hash sample (1, 1) only
    // Planes at positions 1 (master) and 0 (slave).
    DizBufferPlanes planes[2] = {planesOf(slave.view), planesOf(master.view)};
    RtbFrameCompare c;
    std::atomic<int32_t> count{0};
    c.setLux(100.0f, 50.0f);
    EXPECT_TRUE(c.wrapper(planes, 1, 0, 1.5f, count));
    // Means 99 and 100: the master's bits are all set but (9, 12), the slave's only (1, 1).
    EXPECT_EQ(c.m_hash, 322);
    EXPECT_EQ(c.m_masterMaxGrad, 40.0);
    EXPECT_EQ(c.m_slaveMaxGrad, 0.0);
    EXPECT_DOUBLE_EQ(c.m_masterMean, 560.0 / 6);
    EXPECT_EQ(c.m_slaveMean, 100.0);
    EXPECT_DOUBLE_EQ(c.m_meanGray, 100.0 - 560.0 / 6);
    EXPECT_DOUBLE_EQ(c.m_hist, 2.0 / 6);  // bins 60 and 100 differ by one each
    EXPECT_EQ(c.m_cmpResult, 0);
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
    // A node that never ran its init compares with its own 1.5: the smoothed 2.0 passes it.
    android::APSRTBNode node;
    Plane master(100, 0, 40), slave(100, 0, 40);
    master.view.height = slave.view.height = 30;
    node.m_compare.setLux(200.0f, 1000.0f);
    EXPECT_EQ(node.yuvCmp(&master.view, &slave.view), 1);
}

// Each bound of entering and staying, met exactly: entering needs more than the bound, staying
// takes the bound itself.
TEST(RtbCompare, BoundsOfEnteringAndStaying) {
    const double stayLux = double(2.5f) - 0.05;
    struct Case {
        const char* name;
        uint8_t state;
        double smoothDiff, smoothLux;
        double luxRatio;  // < 0: slave / master
        uint8_t masterStep, slave;
        float masterLux, slaveLux;
        uint8_t result;
    } const cases[] = {
        {"gradient ratio 4 does not enter", 0, 4.0, 0.0, -1, 104, 100, 200, 200, 0},
        {"gradient ratio 3 stays", 1, 3.0, 0.0, -1, 103, 100, 200, 200, 1},
        {"lux ratio at the threshold does not enter", 0, 0.0, 2.5, 2.5, 0, 100, 200, 500, 0},
        {"lux ratio at the threshold less 0.05 stays", 1, 0.0, stayLux, stayLux, 0, 100, 200, 500, 1},
        {"slave lux index 80 stays", 1, 10.0, 0.0, -1, 150, 100, 200, 80, 1},
        {"slave mean 240 does not enter", 0, 10.0, 0.0, -1, 150, 240, 200, 300, 0},
        {"slave mean 243 stays", 1, 10.0, 0.0, -1, 150, 243, 200, 300, 1},
        {"master lux index 120 takes the configured threshold", 0, 0.0, 1.9, 1.9, 0, 100, 120, 228, 0},
        // Just past each bound.
        {"gradient ratio 4.03 enters", 0, 4.05, 0.0, -1, 104, 100, 200, 200, 1},
        {"lux ratio just under the threshold less 0.05 leaves", 1, 0.0, stayLux - 0.005, stayLux - 0.005, 0, 100, 200, 500, 0},
        {"slave lux index 100.5 enters", 0, 10.0, 0.0, -1, 150, 100, 200, 100.5f, 1},
        {"slave mean 239 enters", 0, 10.0, 0.0, -1, 150, 239, 200, 300, 1},
        {"master lux index 119.5 takes 1.85", 0, 0.0, 1.9, 1.9, 0, 100, 119.5f, 228, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrameCompare cmp;
        Plane master(100, c.masterStep), slave(c.slave);
        cmp.m_cmpResult = c.state;
        cmp.m_smoothDiffRatio = c.smoothDiff;
        cmp.m_smoothLuxRatio = c.smoothLux;
        cmp.setLux(c.masterLux, c.slaveLux);
        if (c.luxRatio >= 0) cmp.m_luxRatio = c.luxRatio;
        EXPECT_EQ(cmp.yuvCmp(&master.view, &slave.view, 2.5f), c.result);
    }
}

// The smoothed ratios are capped at 10 and 3; the hash counts bits above the mean afresh on each
// frame; a frame of 18 rows has one statistics row.
TEST(RtbCompare, CapsHashAndTheSmallestGrid) {
    RtbFrameCompare c;
    Plane master(100, 150), black(16);
    c.setLux(100.0f, 1000.0f);
    c.yuvCmp(&master.view, &black.view, 2.5f);
    EXPECT_EQ(c.m_smoothDiffRatio, 10.0);  // 0.4 x 50
    EXPECT_EQ(c.m_smoothLuxRatio, 3.0);    // 0.4 x 10

    // One hash sample (row 0, column 1) at 110 over a mean of 100, the flat master without a bit;
    // 323 samples at 11 and one at 10, whose mean truncates to 10, against a flat 11 without a
    // bit, the frames either way round.
    Plane flat(100), raised(100), nearly(11), eleven(11);
    raised.bytes[2] = 110;
    nearly.bytes[0] = 10;
    const struct {
        const Plane* master;
        const Plane* slave;
        int32_t hash;
    } hashes[] = {{&flat, &raised, 1}, {&flat, &flat, 0}, {&eleven, &nearly, 323}, {&nearly, &eleven, 323}};
    for (const auto& h : hashes) {
        c.yuvCmp(&h.master->view, &h.slave->view, 2.5f);
        EXPECT_EQ(c.m_hash, h.hash) << (&h - hashes);
    }

    Plane low(100), lowSlave(60);
    low.view.height = lowSlave.view.height = 18;
    c.yuvCmp(&low.view, &lowSlave.view, 2.5f);
    EXPECT_EQ(c.m_masterMean, 100.0);
    EXPECT_EQ(c.m_slaveMean, 60.0);
}

TEST(RtbCompare, BadViewsAndOtherGeometriesLeaveTheState) {
    RtbFrameCompare c;
    Plane master(100, 150), black(16);
    c.setLux(100.0f, 300.0f);
    ASSERT_EQ(c.yuvCmp(&master.view, &black.view, 1.5f), 1);
    const double smooth = c.m_smoothDiffRatio;
    // Null views or planes count as covered and change nothing (the frames would read as not
    // covered).
    Plane flat(100);
    c.setLux(100.0f, 50.0f);
    EXPECT_EQ(c.yuvCmp(nullptr, &flat.view, 1.5f), 1);
    EXPECT_EQ(c.yuvCmp(&master.view, nullptr, 1.5f), 1);
    for (int view = 0; view < 2; ++view) {
        for (int plane = 0; plane < 2; ++plane) {
            SCOPED_TRACE(std::string(view == 0 ? "master " : "slave ") + (plane == 0 ? "luma" : "chroma"));
            ImageYUV views[2] = {master.view, flat.view};
            (plane == 0 ? views[view].y : views[view].uv) = nullptr;
            EXPECT_EQ(c.yuvCmp(&views[0], &views[1], 1.5f), 1);
            EXPECT_EQ(c.m_smoothDiffRatio, smooth);
        }
    }
    // A slave of another stride is not stepped through by the master's grid.
    Plane wide(250, 0, 64);
    c.setLux(100.0f, 50.0f);
    EXPECT_EQ(c.yuvCmp(&master.view, &wide.view, 1.5f), 1);
    EXPECT_EQ(c.m_smoothDiffRatio, smooth);
    EXPECT_EQ(c.m_cmpResult, 1);
    // Nor is a locked slave of fewer scan lines than rows.
    Plane shortSlave(250, 0, kSide, kSide, kSide, kSide - 2);
    DizBufferPlanes planes[2] = {planesOf(master.view), planesOf(shortSlave.view)};
    std::atomic<int32_t> count{0};
    EXPECT_TRUE(c.wrapper(planes, 0, 1, 1.5f, count));  // the standing covered state, once
    EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(c.m_smoothDiffRatio, smooth);
    // Frames below 18 rows give no statistics: the state is left.
    Plane small(100, 150);
    small.view.height = small.view.width = 17;
    Plane smallSlave(16);
    smallSlave.view.height = smallSlave.view.width = 17;
    EXPECT_EQ(c.yuvCmp(&small.view, &smallSlave.view, 1.5f), 0);
    EXPECT_TRUE(std::isnan(c.m_slaveMean));
}

}  // namespace
