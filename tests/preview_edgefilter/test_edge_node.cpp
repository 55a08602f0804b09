// The edge filter node: edge blocks marked by format, threshold and kernel choice; the colour of
// the application and its reset on a new geometry; the strength from the tuning or the property;
// the switched-off exchange; frames that pass unmarked; null records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "NodeStream.h"
#include "EdgeReference.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "PreviewTestFrame.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "edgefilter/DIZEdgeFilterNode.h"
#include "edgefilter/inc/feature_edge.h"

namespace {

using android::DIZFrameFate;

// P010 is the only format here with two-byte samples. The answer decides both the sample width
// used when reading or writing a plane and the scale of the threshold, 30 << 8 = 7680 instead of
// 30.
bool sixteenBit(uint32_t format) { return format == DIZ_FMT_P010; }

// A vertical step of luma at column 16 (rows painted 8-bit; P010 holds the value << 8).
PreviewTestFrame::Painter edgeStep(int height) {
    // The sum is cut to eight bits, so a height above 215 would wrap: 40 + 216 = 256 becomes 0.
    // The heights used here stop at 100, which gives 140. A frame must be wider than 16 columns to
    // contain the step at all.
    return [height](int x, int) { return uint8_t(x < 16 ? 40 : 40 + height); };
}

// Copies rows at their full rowBytes, padding included, so that comparing two copies also catches
// a write outside the visible width. The result is a snapshot: since the node marks the input
// buffer in place, a copy meant as "before" has to be taken before the frame runs.
std::vector<uint8_t> planeBytes(void* buffer, int plane) {
    DizHostBufferLayout l;
    DizHostBuffers::layout(buffer, &l);
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < l.planes[plane].rows; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, plane, y);
        out.insert(out.end(), row, row + l.planes[plane].rowBytes);
    }
    return out;
}

// Here x counts samples, not bytes, so a wide sample starts at byte 2 * x. The memcpy reads it
// without an assumption on the alignment of the row pointer.
uint32_t sampleAt(const uint8_t* row, int x, bool wide) {
    if (!wide) return row[x];
    uint16_t v = 0;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

// The chroma plane the reference Sobel expects after marking with (first, second) above threshold;
// *marked counts the blocks.
std::vector<uint8_t> expectedChroma(void* buffer, int32_t threshold, uint32_t first, uint32_t second, int* marked) {
    // Works from the buffer's present content, so it must be called before the node has written
    // its marks. The chroma starts as a copy of the buffer's own plane, and only marked pairs are
    // replaced; with nothing above the threshold the result is therefore the untouched plane.
    DizHostBufferLayout l;
    DizHostBuffers::layout(buffer, &l);
    const bool wide = sixteenBit(l.format);
    // The pitch is counted in samples and includes the padding. A P010 row of 64 bytes has a pitch
    // of 32, an NV21 row of 48 bytes a pitch of 48 even when the picture is 32 wide.
    const size_t pitch = l.planes[0].rowBytes / (wide ? 2 : 1);
    std::vector<uint32_t> luma(pitch * l.planes[0].rows);
    for (uint32_t y = 0; y < l.planes[0].rows; ++y)
        for (size_t x = 0; x < pitch; ++x) luma[y * pitch + x] = sampleAt(DizHostBuffers::planeRow(buffer, 0, y), int(x), wide);
    std::vector<uint8_t> chroma = planeBytes(buffer, 1);
    *marked = 0;
    // One position is tested per 2 x 2 luma block, and the first block row and column are left
    // out. For a 32 x 16 picture r runs from 2 to 14 and x from 2 to 30, which makes 7 x 15
    // positions.
    for (int r = 2; r < int(l.height); r += 2) {
        for (int x = 2; x < int(l.width); x += 2) {
            // The comparison is strict: a gradient equal to the threshold leaves the block alone.
            // This is what separates steps 61 and 62 in the NV21 cases.
            if (edgeRefGradient(luma.data(), pitch, r, x) <= threshold) continue;
            ++*marked;
            // Chroma has half the rows, so luma row 6 maps to chroma row 3. Its pairs are
            // interleaved, so the even luma column x is also the index of the pair's first sample,
            // and x + 1 that of the second. In the wide format these become byte offsets 2 * x and
            // 2 * x + 2.
            uint8_t* c = chroma.data() + size_t(r / 2) * l.planes[1].rowBytes;
            if (wide) {
                const uint16_t a = uint16_t(first), b = uint16_t(second);
                std::memcpy(c + 2 * x, &a, 2);
                std::memcpy(c + 2 * x + 2, &b, 2);
            } else {
                c[x] = uint8_t(first);
                c[x + 1] = uint8_t(second);
            }
        }
    }
    return chroma;
}

// Gives each test empty properties, empty tuning values and no pending lock faults, and checks at
// the end that the count of outstanding allocations is back where it began. These settings are
// process-wide, so they are cleared both before and after a test.
class EdgeNode : public ::testing::Test {
protected:
    void SetUp() override {
        before = DIZMemTrace::outstanding().count;
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        DizHostBuffers::clearLockFaults();
    }
    void TearDown() override {
        // The stop comes first because a live node still owns allocations that the count below
        // would report as a leak. Tests that have already stopped the stream get here too, so a
        // repeated stop has to return 0 as well.
        stop();
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // With init false the node is created but its doInit is not run. The ASSERT macros return from
    // this helper only; a test that needs the node afterwards does not end by itself when they
    // fail.
    void start(PreviewTestFrame& f, bool init = true) {
        int rc = 0;
        ASSERT_NE(stream.open("preview_edge_filter", pipeline, &f.data, init, &rc), nullptr);
        ASSERT_EQ(rc, 0);
    }
    void stop() { EXPECT_EQ(stream.stop(), 0); }
    // The cast holds because start() opens no other kind of node. The node must still exist when
    // this is called; the kernel itself may be null, as it is before a doInit and after the
    // uninit.
    const android::feature_Edge* kernel() const {
        return static_cast<android::DIZEdgeFilterNode*>(stream.node)->kernel();
    }
    // A frame of the format with the step; an output buffer of the same geometry.
    static std::unique_ptr<PreviewTestFrame> stepFrame(uint32_t format, int step, uint32_t w = 32, uint32_t h = 16,
                                                       uint32_t stride = 0) {
        // The stride applies to the input buffer only, where 0 stands for the format's own. The
        // output buffer is always made with the default stride.
        auto f = std::make_unique<PreviewTestFrame>();
        f->addInput(format, w, h, 0, edgeStep(step), stride);
        f->addOutput(format, w, h);
        return f;
    }

    size_t before = 0;
    android::DIZAlgoPipeline pipeline;
    NodeStream<> stream;
    NodeLogSwitch logSwitch;
};

TEST_F(EdgeNode, MarksTheChromaOfBlocksAboveTheThresholdWithEitherKernel) {
    // The rows sit on both sides of the strict comparison. In NV21 a step of 62 gives 31 and is
    // marked, while 61 gives 30 and is not. P010 keeps the finer fraction: 61 << 8 is 15616, half
    // of it 7808, which is above 7680, while 60 lands exactly on 7680.
    struct Case {
        uint32_t format;
        int step;      // luma step height (8-bit units); the gradient at the step is 2 x step
        uint32_t stride;
        bool marked;
        uint32_t first, second;  // chroma pair written at even sample x, x + 1
    } const cases[] = {
        {DIZ_FMT_NV21, 62, 0, true, 186, 75},                // gradient 31 > 30
        {DIZ_FMT_NV21, 61, 0, false, 186, 75},               // gradient 30: not marked
        {DIZ_FMT_NV21, 100, 48, true, 186, 75},              // padded rows
        {DIZ_FMT_YCBCR_420_888, 62, 0, true, 75, 186},       // V first
        {DIZ_FMT_P010, 61, 0, true, 75 << 8, 186 << 8},      // 7808 > 7680
        {DIZ_FMT_P010, 60, 0, false, 75 << 8, 186 << 8},     // 7680: not marked
    };
    for (const Case& c : cases) {
        // Both values of the property must give the same bytes as the one reference, so the two
        // kernels are also held equal to each other. The property is set before the node is
        // created.
        for (const char* neon : {"0", "1"}) {
            SCOPED_TRACE(std::to_string(c.format) + " step " + std::to_string(c.step) + " neon " + neon);
            dizandroid::setProperty("persist.vendor.camera.edge.neon", neon);
            auto f = stepFrame(c.format, c.step, 32, 16, c.stride);
            void* in = f->data.inputImages[0].imageBuffer;
            // Saved before the frame so that the luma can be shown to be unchanged after the
            // chroma of the same buffer was written.
            const std::vector<uint8_t> luma = planeBytes(in, 0);
            const int32_t threshold = sixteenBit(c.format) ? 30 << 8 : 30;
            int marked = 0;
            const std::vector<uint8_t> want = expectedChroma(in, threshold, c.first, c.second, &marked);
            // Checks the reference against the table. Without it, a row meant to be marked whose
            // gradient fell short would expect an untouched plane, and a node that does nothing
            // would pass.
            EXPECT_EQ(marked > 0, c.marked);
            start(*f);
            const auto r = stream.driver->runFrame(&f->data);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
            EXPECT_EQ(planeBytes(in, 1), want);
            EXPECT_EQ(planeBytes(in, 0), luma);
            EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
            // Each round needs a fresh node made after its property was set, so the stream is
            // stopped inside the loop and not only in TearDown.
            stop();
        }
    }
}

// The timing switch, read whatever the property switch says: off, the frame's times stay 0; on
// (the default), a 640 x 480 frame's gradient and overlay take measurable time.
TEST_F(EdgeNode, TheTimingSwitchTakesThePerFrameTimes) {
    struct Case {
        bool properties;
        const char* value;  // nullptr: unset
        bool timed;
    } const cases[] = {{true, "0", false}, {false, "0", false}, {true, nullptr, true}, {true, "3", true}};
    // The groups are, in order, the running frame count, the gradient time, the overlay time, the
    // frame's total and the mean. The test reads groups 1, 4 and 5.
    const std::regex line(R"(\[EDGE_FILTER\]\[ *(\d+)\] sobel:\[ *(\d+)\]us maskApply:\[ *(\d+)\]us Total:\[ *(\d+)\]us avg:\[ *(\d+)\]us)");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "unset") + (c.properties ? "" : " without property reads"));
        dizandroid::clearProperties();
        if (c.value != nullptr) dizandroid::setProperty("persist.vendor.camera.edge.log", c.value);
        g_PropEnableFlag = c.properties;
        LogCapture log;
        // Two frames are the least that can tell a running mean from the last total. Only the
        // first one starts the stream, so the same kernel counts and sums both.
        for (int i = 0; i < 2; ++i) {
            auto f = stepFrame(DIZ_FMT_NV21, 100, 640, 480);
            if (i == 0) start(*f);
            EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        }
        stop();
        // Set back before the ASSERT below, which may leave the test early and would otherwise
        // carry the global switch into later tests.
        g_PropEnableFlag = false;
        std::vector<std::smatch> times;
        // The match results keep iterators into these strings, so the vector has to live as long
        // as the times taken from it.
        const auto messages = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_TZXEDGE");
        for (const std::string& m : messages) {
            std::smatch t;
            if (std::regex_match(m, t, line)) times.push_back(t);
        }
        ASSERT_EQ(times.size(), 2u);
        unsigned long total = 0;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(std::stoul(times[i][1]), i + 1);
            total += std::stoul(times[i][4]);
            // The mean is a whole-number division of the sum: totals of 101 and 104 us must be
            // logged as 101 after the first frame and 102 after the second.
            EXPECT_EQ(std::stoul(times[i][5]), total / (i + 1)) << "the mean over the frames so far";
            EXPECT_EQ(std::stoul(times[i][4]) > 0, c.timed) << times[i][0];
            // With timing off the line is still written and its count still advances; only the
            // times are 0. Numbers are padded to four characters, so the first frame shows as "
            // 1".
            if (!c.timed) EXPECT_EQ(times[i][0], "[EDGE_FILTER][   " + std::to_string(i + 1) +
                                                      "] sobel:[   0]us maskApply:[   0]us Total:[   0]us avg:[   0]us");
        }
    }
}

// Init runs in its trace section; a frame in a trace section and a timing scope of its name.
TEST_F(EdgeNode, InitAndFrameRunInTheirTraceSections) {
    // The switch is a process-wide global, so its value is saved here and put back at the end of
    // the test.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    auto f = stepFrame(DIZ_FMT_NV21, 62, 32, 16, 48);
    {
        // A separate counter object for init and for the frame keeps their sections apart. The
        // whole text is compared, so an additional section in either call would fail the test.
        TraceCounters trace;
        start(*f);
        EXPECT_EQ(trace.sections(), "DIZEdgeFilterNode::doInit,)");
    }
    LogCapture log;
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(trace.sections(), "DIZEdgeFilterNode::doProcess,)");
    }
    // Counts lines by their beginning, since rfind with position 0 is a starts-with test and the
    // measured time that follows differs from run to run.
    size_t scopes = 0;
    for (const LogLine& l : log.take())
        scopes += NodeLogSwitch::message(l.text).rfind("time: DIZEdgeFilterNode::doProcess ", 0) == 0;
    EXPECT_EQ(scopes, 1u);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(EdgeNode, ApplicationColourFollowsTheFirstFrameOfEachGeometry) {
    // The steps run on one node, so each expectation depends on the steps before it. Step 1 takes
    // the application's 10 and 20, steps 2 and 3 keep them because one of the two parameters is
    // absent, and step 5 falls back to 186 and 75 because the width changed. Step 7 gives V first:
    // 255 * 256 = 65280, then U = 0.
    struct Step {
        uint32_t format, width;
        const char* u;  // nullptr: parameter absent
        const char* v;
        uint32_t first, second;  // expected pair of an NV21 block (U, V) or P010 block (V, U)
        uint32_t stride = 0;     // 0: the format's own
    } const steps[] = {
        {DIZ_FMT_NV21, 32, "10", "20", 186, 75},      // configured: the default colour wins
        {DIZ_FMT_NV21, 32, "10", "20", 10, 20},       // then the application's
        {DIZ_FMT_NV21, 32, "30", nullptr, 10, 20},    // v absent: colours kept
        {DIZ_FMT_NV21, 32, nullptr, "40", 10, 20},    // u absent: colours kept
        {DIZ_FMT_NV21, 32, "50", "0", 50, 0},         // 0 is a colour
        {DIZ_FMT_NV21, 40, "10", "20", 186, 75},      // new size: default again
        {DIZ_FMT_P010, 40, "0", "255", 75 << 8, 186 << 8},
        {DIZ_FMT_P010, 40, "0", "255", 65280, 0},     // 16-bit: scaled by 256
        {DIZ_FMT_NV21, 32, "10", "20", 186, 75, 64},  // rows of 64 bytes
        {DIZ_FMT_P010, 32, "10", "20", 75 << 8, 186 << 8},  // the same rows, another format: default again
    };
    // This frame only opens the stream and is not run, so the first step is also the first frame
    // the kernel sees.
    auto first = stepFrame(DIZ_FMT_NV21, 100);
    start(*first);
    LogCapture log;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        auto f = stepFrame(s.format, 100, s.width, 16, s.stride);
        if (s.u != nullptr) f->setParam("edge_filter_color_u", s.u);
        if (s.v != nullptr) f->setParam("edge_filter_color_v", s.v);
        void* in = f->data.inputImages[0].imageBuffer;
        int marked = 0;
        const int32_t threshold = sixteenBit(s.format) ? 30 << 8 : 30;
        const std::vector<uint8_t> want = expectedChroma(in, threshold, s.first, s.second, &marked);
        // A picture without a marked block would show no colour, and the comparison below would
        // then prove nothing about it.
        ASSERT_GT(marked, 0);
        // Throws away the lines logged so far, so that the counts below belong to this frame
        // alone.
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(planeBytes(in, 1), want);
        // The frame's switches (-1 when absent), the kernel's running count and the exit.
        const auto lines = log.take();
        // The line shows the parameters as they arrived, not the colours in use: step 2 logs 30
        // and -1 while the blocks are still painted with 10 and 20.
        EXPECT_EQ(linesAt(lines, "INFO",
                          std::string("edgeFilterEnable:1, edgeFilterColorU:") + (s.u != nullptr ? s.u : "-1") +
                              ", edgeFilterColorV:" + (s.v != nullptr ? s.v : "-1")),
                  1u);
        char count[8];
        // The expected count is the step's index plus one through the whole table. It goes on over
        // a change of size or format, so a new geometry resets the colours but not the count: the
        // sixth step logs "   6" together with the default colours.
        std::snprintf(count, sizeof(count), "%4d", int(&s - steps) + 1);
        const std::regex stats(std::string(R"(\[EDGE_FILTER\]\[)") + count +
                               R"(\] sobel:\[ *\d+\]us maskApply:\[ *\d+\]us Total:\[ *\d+\]us avg:\[ *\d+\]us)");
        size_t statLines = 0;
        for (const LogLine& l : lines) statLines += std::regex_match(NodeLogSwitch::message(l.text), stats);
        EXPECT_EQ(statLines, 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "X result: 0"), 1u);
    }
}

TEST_F(EdgeNode, StrengthComesFromTheTuningElseTheProperty) {
    // The tuning value is optional so that "unset" and 0 can be told apart in the table, yet both
    // lead to the property: 0 with "50" gives 50, while 40 with "50" stays 40. With neither the
    // strength is 30. For P010 the kernel holds the value times 256, so 2 becomes 512.
    struct Case {
        std::optional<int> json;
        const char* property;  // nullptr: unset
        uint32_t format;
        int32_t threshold;
        int32_t logged;  // the strength logged, before the 16-bit shift
    } const cases[] = {
        {std::nullopt, nullptr, DIZ_FMT_NV21, 30, 30}, {0, "50", DIZ_FMT_NV21, 50, 50},
        {40, "50", DIZ_FMT_NV21, 40, 40},              {std::nullopt, "12", DIZ_FMT_NV21, 12, 12},
        {std::nullopt, nullptr, DIZ_FMT_P010, 7680, 30}, {2, nullptr, DIZ_FMT_P010, 512, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        // SetUp runs once per test and not once per row, so values of the row before have to be
        // cleared here.
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        if (c.json) DIZJsonParser::setJsonInts("com.tavro.diz.params.edge.filter.strength", {*c.json});
        if (c.property != nullptr) dizandroid::setProperty("persist.vendor.camera.edge.strength", c.property);
        auto f = stepFrame(c.format, 100);
        LogCapture log;
        start(*f);
        // The frame has to run before the threshold is read, because the kernel takes its
        // configuration from the first frame's geometry and format.
        stream.driver->runFrame(&f->data);
        ASSERT_NE(kernel(), nullptr);
        EXPECT_EQ(kernel()->threshold(), c.threshold);
        const auto messages = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_TZXEDGE");
        EXPECT_EQ(std::count(messages.begin(), messages.end(),
                             "strength:" + std::to_string(c.logged) + ", uv[u]: 186, uv[v]: 75"),
                  1);
        stop();
    }
}

TEST_F(EdgeNode, SwitchedOffFramesExchangeTheirBuffersUntouched) {
    auto f = stepFrame(DIZ_FMT_NV21, 100);
    // A second input entry, with role 1. After the exchange a single input must be left, so the
    // additional entry does not survive it.
    f->addInput(DIZ_FMT_NV21, 32, 16, 1);
    f->setParam("edge_filter_enable", "0");
    void* in = f->data.inputImages[0].imageBuffer;
    void* out = f->data.outputImages[0].imageBuffer;
    // The parameter marks the input entry. Finding it in the output entry afterwards shows that
    // the entry's parameters travel along with its buffer.
    f->data.inputImages[0].params.push_back({"key", "value"});
    const std::vector<uint8_t> inBytes = planeBytes(in, 1), outBytes = planeBytes(out, 1);
    start(*f);
    LogCapture log;
    const auto r = stream.driver->runFrame(&f->data);
    // For a switched-off frame this status is the expected answer and not a failure of the stream:
    // it comes with the fate Exchanged and without a delivery.
    EXPECT_EQ(r.status, -22);
    EXPECT_EQ(r.deliveries, 0);
    EXPECT_EQ(r.fate, DIZFrameFate::Exchanged);
    ASSERT_EQ(f->data.inputImages.size(), 1u);
    // Only the pointers change places. The byte comparisons below use the old names in and out, so
    // they show that neither buffer was written.
    EXPECT_EQ(f->data.inputImages[0].imageBuffer, out);
    EXPECT_EQ(f->data.outputImages[0].imageBuffer, in);
    ASSERT_EQ(f->data.outputImages[0].params.size(), 1u);
    EXPECT_EQ(f->data.outputImages[0].params[0].key, "key");
    EXPECT_EQ(planeBytes(in, 1), inBytes);
    EXPECT_EQ(planeBytes(out, 1), outBytes);
    // This is the total of locks ever taken, where lockCount is the number still held. Zero means
    // the node did not even map the buffer.
    EXPECT_EQ(DizHostBuffers::totalLocks(in), 0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "skip DIZEdgeFilterNode"), 1u);
}

TEST_F(EdgeNode, FramesItCannotMarkAreDeliveredUnchanged) {
    struct Case {
        const char* name;
        uint32_t width, height;
        bool failLock, init;
    } const cases[] = {
        {"odd height", 32, 15, false, true}, {"odd width", 31, 16, false, true}, {"narrow", 2, 16, false, true},
        {"short", 32, 2, false, true},       {"failed lock", 32, 16, true, true}, {"no doInit", 32, 16, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = std::make_unique<PreviewTestFrame>();
        f->addInput(DIZ_FMT_NV21, c.width, c.height, 0, [](int x, int y) { return uint8_t((x + y) % 2 ? 250 : 0); });
        f->addOutput(DIZ_FMT_NV21, c.width, c.height);
        void* in = f->data.inputImages[0].imageBuffer;
        const std::vector<uint8_t> chroma = planeBytes(in, 1);
        start(*f, c.init);
        // The error count is read before the frame and compared after it, so a failed lock must
        // not lead to a further buffer error. The fault is armed after start() so that it meets
        // the frame's own lock.
        const size_t errors = DizHostBuffers::errorCount();
        if (c.failLock) DizHostBuffers::failNthLock(1);
        LogCapture log;
        const auto r = stream.driver->runFrame(&f->data);
        // Without a plane there is nothing to configure for.
        if (c.failLock) EXPECT_EQ(NodeLogSwitch::count(log.take(), "strength:"), 0u);
        // A frame that cannot be marked still counts as a success and goes on, unlike the
        // switched-off frame with its -22.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(planeBytes(in, 1), chroma);
        EXPECT_EQ(DizHostBuffers::lockCount(in), 0);
        EXPECT_EQ(DizHostBuffers::errorCount(), errors);
        stop();
    }
}

// The frame's two records as logged: the locked planes, then the luma and chroma geometry (chroma
// rows and scanline halved) with the format code.
TEST_F(EdgeNode, LogsTheLockedPlanesAndTheFrameRecord) {
    auto f = std::make_unique<PreviewTestFrame>();
    // Chroma rows wider than the luma rows: the record takes the luma's stride for both.
    DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 32, 16, 48, 20);
    // The luma stride is 48 and the chroma stride 64. The record below must read 48x20 for luma
    // and 48x10 for chroma, so the 64 does not appear in it.
    spec.chromaRowStride = 64;
    f->addInput(spec, 0, edgeStep(100));
    f->addOutput(DIZ_FMT_NV21, 32, 16);
    f->data.frameNumber = 7;
    DizHostBufferLayout l;
    DizHostBuffers::layout(f->data.inputImages[0].imageBuffer, &l);
    LogCapture log;
    start(*f);
    // Taken before the frame runs, because init and frame both log "E" and each must do so exactly
    // once.
    const auto init = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_TZXEDGE");
    EXPECT_EQ(std::count(init.begin(), init.end(), "E"), 1) << "init logs its entry";
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(DizHostBuffers::lastLockAttributes(f->data.inputImages[0].imageBuffer), 1) << "one empty pair";
    const auto messages = NodeLogSwitch::messages(log.take(), "INFO", "ALGO_TZXEDGE");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E"), 1) << "the frame logs its entry";
    // The two lines express the same format differently: this one has the buffer's format number
    // 17, the frame record has its own code 0.
    const std::string planes = "FrameId 7, rowStride 48, colStride 20 w 32 h 16 size " + std::to_string(l.size) +
                               ", format: 17";
    EXPECT_NE(std::find(messages.begin(), messages.end(), planes), messages.end()) << planes;
    EXPECT_NE(std::find(messages.begin(), messages.end(), "format: 0, 32x16, 48x20, 32x8, 48x10"), messages.end());
}

// The stream's stop deletes the kernel, configured by a first frame, while the
// node itself lives on until the host destroys it.
TEST_F(EdgeNode, TheUninitDeletesTheKernel) {
    auto f = stepFrame(DIZ_FMT_NV21, 100);
    start(*f, false);
    // Measured with the node alive and no kernel yet, so a return to this figure after the stop
    // means that the kernel's memory is gone and the node's is still there.
    const size_t withNode = DIZMemTrace::outstanding().count;
    ASSERT_EQ(stream.driver->startStream(&f->data), 0);
    ASSERT_NE(kernel(), nullptr);
    EXPECT_EQ(stream.driver->runFrame(&f->data).status, 0);
    EXPECT_GT(DIZMemTrace::outstanding().count, withNode);
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(kernel(), nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding().count, withNode) << DIZMemTrace::report();
}

// A node the host destroys without its uninit deletes its kernel.
TEST_F(EdgeNode, ADestroyedNodeDeletesItsKernel) {
    {
        // The frame's scope ends before the node is destroyed, so the node's destruction must work
        // without the record it was started with.
        auto f = stepFrame(DIZ_FMT_NV21, 100);
        start(*f);
    }
    ASSERT_NE(kernel(), nullptr);
    // The node is taken out of the stream first, so that TearDown's stop does not reach it again.
    // The driver goes before the node it drives, and no uninit is called in between.
    android::DIZAlgoNode* node = stream.node;
    stream.node = nullptr;
    stream.driver.reset();
    android::releaseAlgoNode(node);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(EdgeNode, NullRecordsAreRefused) {
    auto f = stepFrame(DIZ_FMT_NV21, 100);
    // Opened without doInit, so a kernel found after the refused doInit(nullptr) could only have
    // been made by that call.
    start(*f, false);
    LogCapture log;
    EXPECT_EQ(stream.node->doInit(nullptr), -22);
    EXPECT_EQ(kernel(), nullptr);
    EXPECT_EQ(stream.node->doProcess(nullptr), -22);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 2u);
    EXPECT_EQ(stream.node->doCancel(nullptr), 0);
    // The counter is static and other tests advance it, so only the difference is compared.
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    stop();
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs too
}

}  // namespace
