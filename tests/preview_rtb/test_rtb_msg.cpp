// The generation-0 node's refocus message rules (low light, occlusion, distance and faces), the
// correction by the depth confidence, the hold-back of a change, the blur-intensity tables and
// the Hall coefficients by mode.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <tuple>

#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNode;
using android::rtb::rtb_process_params_t;

class RtbMsg : public RtbNodeTest {
protected:
    void SetUp() override {
        RtbNodeTest::SetUp();
        node = make();
        android::masterOcclusionRet = android::slaveOcclusionRet = 0;
        android::g_maxframenumber = 0;
        std::memset(&params, 0, sizeof(params));
        params.master.object_distance = 200;
        params.master.freal_gain = 100.0f;
    }
    void TearDown() override {
        android::masterOcclusionRet = android::slaveOcclusionRet = 0;
        android::g_rtbParams[20] = 0;
        RtbNodeTest::TearDown();
    }
    int msg(int frameNumber = 1) {
        android::AlgoPreviewProcessData frame;
        frame.frameNumber = frameNumber;
        int32_t m = -5;
        EXPECT_EQ(node->configRTBMsg(&frame, &params, &m), 0);
        return m;
    }
    void face(int i, int x, int y, int w, int h) {
        const int32_t r[4] = {x, y, w, h};
        std::memcpy(params.master.faceROI[i], r, sizeof(r));
        params.master.face_num = std::max(params.master.face_num, i + 1);
    }

    // The captured lines beginning with one of the prefixes, in order.
    std::vector<std::string> linesBeginning(std::initializer_list<const char*> prefixes) {
        std::vector<std::string> out;
        for (const std::string& l : messages())
            for (const char* p : prefixes)
                if (l.rfind(p, 0) == 0) {
                    out.push_back(l);
                    break;
                }
        return out;
    }

    APSRTBNode* node = nullptr;
    rtb_process_params_t params;
};

TEST_F(RtbMsg, LowLightHoldsThroughItsCountdown) {
    // Thresholds 6000 and 5600; the last accepted message low light.
    node->m_lastBokehMsg = 4;
    // The low-light rule's line (its gain and the message so far) and the countdown's line, or none.
    const std::string high = "freal_gain > LOWLIGHT_TRIGGER_HIGH:", low = "6000 > freal_gain > 5800:",
                      between = "LOWLIGHT_STATE ~= m_preLowlightState:",
                      held = "freal_gain > LOWLIGHT_TRIGGER_LOW LOWLIGHT_STATE == m_preLowlightState :";
    const struct {
        float gain;
        int message;
        int lowLightCount;
        std::string rule, countdown;
    } frames[] = {
        {6500, 4, 5, high + "6500.000000 ,4", "m_lowLightSkipCnt ~= 0 ,5"},
        {5000, 4, 4, low + "5000.000000 ,1", "m_lowLightSkipCnt ~= 0 ,4"},
        {5000, 4, 3, low + "5000.000000 ,1", "m_lowLightSkipCnt ~= 0 ,3"},
        {5000, 4, 2, low + "5000.000000 ,1", "m_lowLightSkipCnt ~= 0 ,2"},
        {5000, 4, 1, low + "5000.000000 ,1", "m_lowLightSkipCnt ~= 0 ,1"},
        {5000, 0, 0, low + "5000.000000 ,1", "m_lowLightSkipCnt == 0 ,0"},
        {5900, 1, 0, between + "5900.000000 ,1", ""},
        // Between the thresholds it is low light only right after a low-light frame.
        {6500, 4, 5, high + "6500.000000 ,4", "m_lowLightSkipCnt ~= 0 ,5"},
        {5900, 4, 5, held + "5900.000000 ,4", "m_lowLightSkipCnt ~= 0 ,5"},
    };
    // The bounds: a gain equal to a threshold is not above it.
    const std::remove_extent_t<decltype(frames)> boundFrames[] = {
        {5600.5f, 4, 5, held + "5600.500000 ,4", "m_lowLightSkipCnt ~= 0 ,5"},  // just above the low one
        {5600, 4, 4, low + "5600.000000 ,1", "m_lowLightSkipCnt ~= 0 ,4"},
        {6000, 4, 3, between + "6000.000000 ,1", "m_lowLightSkipCnt ~= 0 ,3"},
    };
    bool bounds = false;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.gain);
        params.master.freal_gain = f.gain;
        EXPECT_EQ(msg(), f.message);
        EXPECT_EQ(node->m_lowLightSkipCnt, f.lowLightCount);
        const auto lines = linesBeginning({high.c_str(), low.c_str(), between.c_str(), held.c_str(), "m_lowLightSkipCnt "});
        ASSERT_EQ(lines.size(), f.countdown.empty() ? 1u : 2u);
        EXPECT_EQ(lines[0], f.rule);
        if (!f.countdown.empty()) EXPECT_EQ(lines[1], f.countdown);
        if (!bounds && &f == &frames[std::size(frames) - 1]) {
            EXPECT_EQ(node->m_lowLightState, 1);
            bounds = true;
            for (const auto& b : boundFrames) {
                SCOPED_TRACE("bound");
                params.master.freal_gain = b.gain;
                EXPECT_EQ(msg(), b.message);
                EXPECT_EQ(node->m_lowLightSkipCnt, b.lowLightCount);
                const auto bl = linesBeginning({high.c_str(), low.c_str(), between.c_str(), held.c_str(), "m_lowLightSkipCnt "});
                ASSERT_EQ(bl.size(), 2u);
                EXPECT_EQ(bl[0], b.rule);
                EXPECT_EQ(bl[1], b.countdown);
            }
        }
    }
    // After a success the normal countdown comes first and clears the low-light and covered ones.
    node->m_lastBokehMsg = 1;
    node->m_normalSkipCnt = 1;
    node->m_blockingSkipCnt = 3;
    params.master.freal_gain = 6500;
    EXPECT_EQ(msg(), 4);
    EXPECT_EQ(node->m_normalSkipCnt, 0);
    EXPECT_EQ(node->m_lowLightSkipCnt, 0);
    EXPECT_EQ(node->m_blockingSkipCnt, 0);
    EXPECT_EQ(linesBeginning({"m_normalSkipCnt:"}), std::vector<std::string>{"m_normalSkipCnt:0 ,m_lowLightSkipCnt0"});

    EXPECT_EQ(node->configRTBMsg(nullptr, &params, nullptr), -22);
    EXPECT_TRUE(has(messages(), "invalid input data"));
}

TEST_F(RtbMsg, DistanceAndFaceRules) {
    struct Case {
        const char* name;
        int faces;       // faces of width faceWidth, the first inside the focus rectangle
        int faceWidth;
        int last;        // last accepted message
        int distance;    // master
        int slaveDistance;
        int slaveRule;   // tuning entry 20
        int mode;        // portrait mode
        int message;
    } const cases[] = {
        {"far, no face", 0, 0, 1, 450, 100, 0, 0, 3},
        {"far, slave near and its rule on", 0, 0, 1, 450, 20, 1, 0, 2},
        {"far, slave near, rule off", 0, 0, 1, 450, 20, 0, 0, 3},
        {"near", 0, 0, 1, 20, 100, 0, 0, 2},
        {"in between", 0, 0, 1, 200, 100, 0, 0, 1},
        {"at the far value", 0, 0, 1, 400, 100, 0, 0, 1},
        {"at the near value", 0, 0, 1, 30, 100, 0, 0, 1},
        {"far, slave at the near value", 0, 0, 1, 450, 30, 1, 0, 3},
        {"face 78 after success (76)", 1, 78, 1, 200, 100, 0, 0, 1},
        {"face 76 after success (76)", 1, 76, 1, 200, 100, 0, 0, 1},
        {"face 78 after too far (80)", 1, 78, 3, 200, 100, 0, 0, 3},
        {"close-up, no face", 0, 0, 1, 200, 100, 0, 3, 0},
        {"close-up, small face (140)", 1, 100, 1, 200, 100, 0, 6, 3},
        {"close-up, face as wide as the threshold", 1, 140, 1, 200, 100, 0, 6, 1},
        {"close-up, face 142 after another message (142)", 1, 142, 3, 200, 100, 0, 6, 1},
        {"close-up, face 141 after another message", 1, 141, 3, 200, 100, 0, 6, 3},
        {"close-up, large face", 1, 150, 1, 200, 100, 0, 8, 1},
        {"close-up, two faces", 2, 150, 1, 200, 100, 0, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(&params, 0, sizeof(params));
        params.master.freal_gain = 100;
        params.master.object_distance = c.distance;
        params.slave.object_distance = c.slaveDistance;
        params.portrait_mode = c.mode;
        android::g_rtbParams[20] = c.slaveRule;
        const int32_t focus[4] = {100, 100, 100, 100};
        std::memcpy(params.rtFocus, focus, sizeof(focus));
        for (int i = 0; i < c.faces; ++i) face(i, 100 + 300 * i, 100, c.faceWidth, c.faceWidth);
        node->m_lastBokehMsg = c.last;
        node->m_normalSkipCnt = 0;
        messages();
        EXPECT_EQ(msg(), c.message);
        const auto lines = messages();
        const std::string closing = "m_lastBokehMsg: " + std::to_string(c.last) +
                                    ", object_distance_cm: " + std::to_string(c.distance) +
                                    ", face_widh: " + std::to_string(c.faces > 0 ? c.faceWidth : 0) +
                                    ", freal_gain:100.000000, MsgType: " + std::to_string(c.message) +
                                    ",portrait_mode: " + std::to_string(c.mode) +
                                    ", rtbOcclusionDetect, masterOcclusionRet: 0, slaveOcclusionRet: 0, m_ocurationType: 0";
        EXPECT_TRUE(has(lines, closing)) << closing;
        // After a success the normal countdown runs from 5.
        EXPECT_EQ(has(lines, "m_normalSkipCnt:4 ,m_lowLightSkipCnt0"), c.last == 1);
        EXPECT_EQ(has(lines, "master objectdistance  450 error ! slave distance 20"), c.slaveRule == 1 && c.message == 2);
    }
    // A face the focus rectangle does not touch (overlap 0.3 or less) is not judged.
    std::memset(&params, 0, sizeof(params));
    const int32_t focus[4] = {0, 0, 21, 100};
    std::memcpy(params.rtFocus, focus, sizeof(focus));
    face(0, 0, 0, 70, 100);
    node->m_lastBokehMsg = 3;
    EXPECT_EQ(msg(), 1);
    params.rtFocus[2] = 22;
    EXPECT_EQ(msg(), 3);
    // In another portrait mode the selected face is judged wherever the focus is, unless the focus
    // type is 2.
    params.portrait_mode = 4;
    params.rtFocus[2] = 21;
    EXPECT_EQ(msg(), 3);
    params.master.focusType = 2;
    EXPECT_EQ(msg(), 1);
    // Far only while the gain is below the low-light message threshold.
    std::memset(&params, 0, sizeof(params));
    params.master.object_distance = 450;
    params.master.freal_gain = 100;
    node->m_lastBokehMsg = 1;
    node->m_lowLightRtbMsgThresh = 100;
    EXPECT_EQ(msg(), 1);
    params.master.freal_gain = 99;
    EXPECT_EQ(msg(), 3);
}

// Thresholds by distance type, after a success or after another message; an unknown type has
// none, so nothing is too far by it.
TEST_F(RtbMsg, DistanceThresholdsByType) {
    const struct {
        int type, last;
        uint32_t threshold;
    } cases[] = {{0, 1, 76}, {0, 3, 80}, {1, 1, 22}, {1, 3, 25}, {2, 1, 140}, {2, 3, 142}, {3, 1, 0}, {-1, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " after " + std::to_string(c.last));
        node->m_lastBokehMsg = c.last;
        EXPECT_EQ(node->getRealTimeDistanceThreshold(c.type), c.threshold);
        EXPECT_EQ(node->distanceTooFar(0, c.type), c.threshold > 0);
        EXPECT_FALSE(node->distanceTooFar(c.threshold, c.type));
    }
}

// Inclusive pixel bounds; the overlap is measured against the second rectangle's area.
TEST_F(RtbMsg, OverlapOfTwoRectangles) {
    using android::rtb::bokeh_rect_t;
    const struct {
        bokeh_rect_t a, b;
        float ratio;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 0, 20, 10}, 0.25f},    // columns 5 to 9 of a 20 x 10
        {{5, 0, 20, 10}, {0, 0, 10, 10}, 0.5f},     // the same overlap of a 10 x 10
        {{0, 2, 10, 4}, {3, 0, 4, 12}, 16.0f / 48}, // rows 2 to 5, columns 3 to 6
        {{0, 0, 10, 10}, {10, 0, 5, 5}, 0.0f},      // touching edges do not overlap
        {{20, 20, 4, 4}, {0, 0, 8, 8}, 0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(node->computeIOU(c.a, c.b), c.ratio) << (&c - cases);
}

TEST_F(RtbMsg, FaceOrientationOfTheRoll) {
    const std::pair<float, int> cases[] = {{0, 0},     {45, 0},     {45.5f, 90}, {135, 90}, {135.5f, 180},
                                           {225, 180}, {225.5f, 270}, {315, 270}, {315.5f, 0}, {-90, 0}};
    for (const auto& [angle, orientation] : cases) EXPECT_EQ(node->getFaceOri(angle), orientation) << angle;
}

TEST_F(RtbMsg, OcclusionOnEveryNinthFrameAndItsCountdown) {
    loadRtbTuning();
    RtbFrame init(0);
    ASSERT_EQ(node->doInit(&init.data), 0);
    std::vector<uint8_t> planes(64);
    params.master.pY = params.slave.pY = planes.data();
    node->m_lastBokehMsg = 7;
    root->writeControl(kRtbLib, R"({"occluded_slave": 1})");
    EXPECT_EQ(msg(8), 1);  // not a checked frame
    EXPECT_EQ(msg(9), 7);
    EXPECT_EQ(node->m_blockingSkipCnt, 8);
    EXPECT_EQ(node->m_normalSkipCnt, 0);  // cleared with the low-light count
    root->clearControls();
    EXPECT_EQ(msg(10), 7);  // the result stands until the next check
    EXPECT_EQ(msg(18), 7);  // checked: none; the countdown goes on
    messages();
    for (int f = 19; f < 25; ++f) {
        EXPECT_EQ(msg(f), 7) << f;
        EXPECT_EQ(node->m_normalSkipCnt, 0) << f;  // the covered countdown clears the normal one
        EXPECT_EQ(linesBeginning({"m_blockingSkipCnt "}),
                  std::vector<std::string>{"m_blockingSkipCnt ~= 0 ," + std::to_string(25 - f)})
            << f;
    }
    EXPECT_EQ(msg(25), 0);
    EXPECT_EQ(linesBeginning({"m_blockingSkipCnt "}), std::vector<std::string>{"m_blockingSkipCnt == 0 ,0"});
    // The low-light form of the check: after an answer of 4, or for a low-light message.
    root->writeControl(kRtbLib, R"({"occlusion_type": 4})");
    msg(27);
    root->clearControls();
    msg(36);
    params.master.freal_gain = 6500;
    msg(45);
    int32_t m = 0;
    EXPECT_EQ(node->configRTBMsg(nullptr, &params, &m), 0);  // no frame record: frame 1, not checked
    EXPECT_EQ(journalWith("occlusion"),
              (std::vector<std::string>{"occlusion low light 0", "occlusion low light 0", "occlusion low light 0",
                                        "occlusion low light 1", "occlusion low light 1"}));
}

TEST_F(RtbMsg, ConfidenceCorrectsTheMessage) {
    struct Case {
        int confidence, faces, focusType, mode, last, in, out;
        const char* line = nullptr;  // the negative confidence's line
    } const cases[] = {
        {-50, 0, 0, 0, 1, 1, 0, "m_confidence == OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,-50, 0"},  // no depth effect
        {-3, 0, 0, 4, 3, 1, 3, "m_confidence != OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,-3, 3"},   // the last accepted
        {10, 0, 0, 0, 1, 1, 0},   // below 22
        {23, 0, 0, 0, 3, 1, 0},   // below 25 after another message
        {30, 0, 0, 0, 1, 1, 1},
        {22, 0, 0, 0, 1, 1, 1},   // at the threshold after success
        {25, 0, 0, 0, 3, 1, 1},   // at the threshold after another message
        {1, 0, 0, 0, 1, 1, 0},
        {10, 1, 0, 0, 1, 1, 1},   // a face without touch focus
        {10, 1, 2, 7, 1, 1, 0},   // touch focus
        {10, 0, 0, 3, 1, 1, 1},   // close-up mode shows none
        {-50, 0, 0, 6, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confidence);
        params.master.face_num = c.faces;
        params.master.focusType = c.focusType;
        params.portrait_mode = c.mode;
        node->m_lastBokehMsg = c.last;
        node->m_confidence = c.confidence;
        int32_t m = c.in;
        messages();
        node->fillBokehRetMsg(&m, &params);
        EXPECT_EQ(m, c.out);
        EXPECT_EQ(linesBeginning({"m_confidence == ", "m_confidence != "}),
                  c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
    // The threshold a positive confidence is measured against is logged, as the last number of a line.
    params.master.face_num = 0;
    params.master.focusType = 0;
    params.portrait_mode = 4;
    for (const auto& [confidence, last, threshold] : {std::tuple{30, 1, 22}, {10, 1, 22}, {23, 3, 25}}) {
        SCOPED_TRACE(confidence);
        node->m_lastBokehMsg = last;
        node->m_confidence = confidence;
        int32_t m = 1;
        messages();
        node->fillBokehRetMsg(&m, &params);
        const std::string number = std::to_string(threshold);
        size_t carrying = 0;
        for (const std::string& l : messages())
            if (l.size() > number.size() && l.compare(l.size() - number.size(), number.size(), number) == 0 &&
                !std::isdigit(static_cast<unsigned char>(l[l.size() - number.size() - 1])))
                ++carrying;
        EXPECT_EQ(carrying, 1u);
    }
}

TEST_F(RtbMsg, AChangeIsHeldBackElevenFrames) {
    int32_t m = 1;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(m, -1);  // first success with no frames to abandon
    m = 1;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(node->m_lastBokehMsg, 1);
    for (int i = 0; i < 11; ++i) {
        m = 3;
        EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
        EXPECT_EQ(m, 1) << i;
    }
    const auto held = messages();
    EXPECT_TRUE(has(held, "m_filterMeteDataFrameNumber: 11, rtbMsg: 1"));
    // A held frame whose run succeeded is not run again.
    EXPECT_EQ(std::count_if(held.begin(), held.end(),
                            [](const std::string& l) { return l.rfind("doRTBProcess again", 0) == 0; }),
              0);
    m = 3;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(node->m_lastBokehMsg, 3);
    EXPECT_EQ(node->m_filterMeteDataFrameNumber, 0u);
    const std::string accepted = "masterMetadata.aec_status ||CAM_RTB_MSG_LOW_LIGHT||CAM_RTB_MSG_CAMERA_COVERED,";
    EXPECT_EQ(linesBeginning({accepted.c_str()}), std::vector<std::string>{accepted + "0, 3"});
    // While the exposure moves an accepted change passes without being kept, except covered.
    params.master.aec_status = 1;
    node->m_filterMeteDataFrameNumber = 11;
    m = 2;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(node->m_lastBokehMsg, 3);
    EXPECT_TRUE(linesBeginning({accepted.c_str()}).empty());
    m = 7;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(node->m_lastBokehMsg, 7);
    EXPECT_EQ(linesBeginning({accepted.c_str()}), std::vector<std::string>{accepted + "1, 7"});
    EXPECT_EQ(node->m_filterMeteDataFrameNumber, 0u);
    // The accepted message again ends a hold-back.
    node->m_filterMeteDataFrameNumber = 4;
    m = 7;
    EXPECT_EQ(node->filterMsg(0, &m, &params), 0);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(node->m_filterMeteDataFrameNumber, 0u);
    // A failed run past the hold-back is still accepted, and the filter still gives 0.
    params.master.aec_status = 0;
    node->m_filterMeteDataFrameNumber = 11;
    m = 4;
    EXPECT_EQ(node->filterMsg(-3, &m, &params), 0);
    EXPECT_EQ(node->m_lastBokehMsg, 4);
    // Any non-zero result of a held frame runs it again, a positive one too.
    m = 2;
    EXPECT_EQ(node->filterMsg(1, &m, &params), 0);
    EXPECT_EQ(m, 4);
    EXPECT_TRUE(has(messages(), "doRTBProcess again when process failed, rc = 1"));
}

// The three built-in tables, as listed for the selections: rows 0 (faces) and 1 (no face) hold nine
// triples each, rows 2 to 12 are zero; any selection past 1 gives table 3.
TEST(RtbBlurTables, BuiltInTablesHoldTheirTriples) {
    using Row = std::array<int32_t, 27>;
    const struct {
        uint32_t select;
        Row faces, distance;
    } tables[] = {
        {0,
         {175, 0, 100, 145, 0, 95, 110, 0, 90, 100, 0, 78, 70, 0, 75, 50, 0, 74, 30, 0, 73, 10, 0, 72, 0, 0, 70},
         {0, 40, 120, 0, 60, 110, 0, 80, 98, 0, 100, 96, 0, 120, 90, 0, 160, 85, 0, 240, 85, 0, 300, 80, 0, 500, 80}},
        {1,
         {320, 20, 100, 265, 50, 100, 175, 80, 100, 155, 120, 100, 135, 160, 100, 110, 200, 100, 85, 300, 100, 80,
          400, 100, 0, 90000, 100},
         {320, 20, 100, 265, 50, 100, 175, 80, 100, 155, 120, 100, 135, 160, 100, 110, 200, 100, 85, 300, 100, 80,
          400, 100, 0, 500, 100}},
        {2,
         {150, 0, 80, 100, 0, 60, 100, 0, 60, 68, 0, 40, 50, 0, 40, 40, 0, 40, 30, 0, 40, 20, 0, 40, 0, 0, 40},
         {0, 40, 70, 0, 60, 70, 0, 120, 50, 0, 120, 50, 0, 150, 50, 0, 180, 50, 0, 210, 50, 0, 250, 50, 0, 300, 50}},
    };
    for (const auto& t : tables) {
        for (const uint32_t select : {t.select, t.select == 2 ? 7u : t.select}) {
            SCOPED_TRACE(select);
            const int32_t(*table)[28] = android::rtbBuiltInBlurTable(select);
            EXPECT_EQ(table[0][0], 0);
            EXPECT_EQ(table[1][0], 1);
            for (size_t k = 0; k < 27; ++k) {
                EXPECT_EQ(table[0][1 + k], t.faces[k]) << "faces " << k;
                EXPECT_EQ(table[1][1 + k], t.distance[k]) << "distance " << k;
            }
            for (int r = 2; r < 13; ++r)
                for (int k = 0; k < 28; ++k) EXPECT_EQ(table[r][k], 0) << r << " " << k;
        }
    }
}

TEST_F(RtbMsg, BlurIntensityFromTheTables) {
    // A full tuned table (13 rows): row r is scene 2 + r, the last row scene 1; every triple has
    // width 10 and distance 0, triple 8 distance 1000; row r gives 40 + r, triple 8 gives 90.
    std::string tunedRows = R"({"diz.params.rtb.blus.param": [)";
    for (int r = 0; r < 13; ++r) {
        tunedRows += (r == 0 ? "" : ", ") + std::to_string(r == 12 ? 1 : 2 + r);
        for (int t = 0; t < 9; ++t)
            tunedRows += ", 10, " + std::string(t == 8 ? "1000, 90" : "0, " + std::to_string(40 + r));
    }
    tunedRows += "]}";
    struct Case {
        const char* json;
        uint32_t select;
        int focal;
        int scene, width, distance, intensity;
    } const cases[] = {
        {nullptr, 0, 0, 0, 120, 0, 90},  {nullptr, 0, 0, 0, 110, 0, 90},    {nullptr, 0, 0, 0, 5, 0, 70},      {nullptr, 0, 0, 1, 0, 130, 85},
        {nullptr, 0, 0, 1, 0, 600, 120}, {nullptr, 1, 0, 1, 0, 600, 100},   {nullptr, 1, 0, 1, 0, 350, 100}, {nullptr, 2, 0, 0, 99, 0, 40},
        {nullptr, 2, 0, 7, 99, 0, 80},   // an unknown scene: row 0, triple 0
        // A tuned table: the focal length's key first, else the plain key.
        {R"({"diz.params.rtb.blus.param.85mm": [0, 10, 0, 33], "diz.params.rtb.blus.param": [0, 10, 0, 44]})", 0, 85,
         0, 50, 0, 33},
        {R"({"diz.params.rtb.blus.param.85mm": [0, 10, 0, 33], "diz.params.rtb.blus.param": [0, 10, 0, 44]})", 0, 35,
         0, 50, 0, 44},
        {R"({"diz.params.rtb.blus.param.35mm": [0, 10, 0, 55], "diz.params.rtb.blus.param": [0, 10, 0, 44]})", 0, 35,
         0, 50, 0, 55},
        // No row of the scene among the 13: row 0; the last row's last triple; another scene's triple 0.
        {tunedRows.c_str(), 0, 0, 0, 50, 0, 40},
        {tunedRows.c_str(), 0, 0, 1, 0, 600, 90},
        {tunedRows.c_str(), 0, 0, 5, 50, 0, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.select) + " " + std::to_string(c.scene) + " " + std::to_string(c.width));
        DIZJsonParser::clearJsonValues();
        if (c.json != nullptr) DIZJsonParser::loadJsonString(c.json);
        node->m_bokehSelect = c.select;
        node->m_zoomFocalLength = c.focal;
        EXPECT_EQ(node->getBlurIntensity(c.scene, c.width, c.distance), c.intensity);
    }
    // The izoom blur table's key comes before the focal length's.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"diz.params.rtb.blus.param.izoom": [0, 10, 0, 66],
                                      "diz.params.rtb.blus.param.85mm": [0, 10, 0, 33]})");
    node->m_zoomFocalLength = 85;
    node->m_izoomBlurTable = 1;
    EXPECT_EQ(node->getBlurIntensity(0, 50, 0), 66);
    node->m_izoomBlurTable = 0;
    EXPECT_EQ(node->getBlurIntensity(0, 50, 0), 33);
    // Without the izoom key the plain key still stands behind it.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"diz.params.rtb.blus.param": [0, 10, 0, 44]})");
    node->m_izoomBlurTable = 1;
    EXPECT_EQ(node->getBlurIntensity(0, 50, 0), 44);
    node->m_izoomBlurTable = 0;
    node->m_zoomFocalLength = 0;
    DIZJsonParser::clearJsonValues();
    // A tuned table longer than the storage is cut; once loaded it stands for table 3.
    std::string longTable = R"({"diz.params.rtb.blus.param": [0, 0, 0, 61)";
    for (int i = 4; i < 400; ++i) longTable += ", 7";
    DIZJsonParser::loadJsonString(longTable + "]}");
    EXPECT_EQ(node->getBlurIntensity(0, 10, 0), 61);
    DIZJsonParser::clearJsonValues();
    node->m_bokehSelect = 2;
    EXPECT_EQ(node->getBlurIntensity(0, 10, 0), 61);

    // The default intensity: the debug property, else the tables by the selected face or distance.
    params.master.face_num = 1;
    params.master.faceROI[0][2] = 120;
    node->m_bokehSelect = 0;
    EXPECT_EQ(node->configAlogProcessParams(&params), 90);
    EXPECT_EQ(params.blurIntensity, 90);
    params.master.face_num = -1;
    EXPECT_EQ(node->adjustBlurLevelDynamic(&params), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.bokeh.blur_preview", "42");
    messages();
    EXPECT_EQ(node->configAlogProcessParams(&params), 42);
    EXPECT_TRUE(has(messages(), "blurIntensity:42"));
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

TEST_F(RtbMsg, HallCoefficientsByMode) {
    struct Case {
        int count;
        const char* mode;
        float x;  // the triple's first value
    } const cases[] = {
        {0, "32784", -0.0868960693f}, {3, "32784", 0.5f}, {4, "32784", 3.5f}, {9, "32817", 0.5f},
        {10, "32817", 9.5f},          {13, "32818", 12.5f},         {21, "32785", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " values, mode " + c.mode);
        DIZJsonParser::clearJsonValues();
        std::string list;
        for (int i = 0; i < c.count; ++i) list += (i ? ", " : "") + std::to_string(i) + ".5";
        if (c.count > 0) DIZJsonParser::loadJsonString(R"({"com.tavro.rear.bokeh.ois": [)" + list + "]}");
        RtbFrame frame(1);
        frame.setParam("operation_mode", c.mode);
        android::paral::ConfigHalCoeff coeff{};
        node->getConfigHalCoeffData(&frame.data, coeff, "com.tavro.rear.bokeh.ois");
        EXPECT_FLOAT_EQ(coeff.xcoeff, c.x);
    }
}

}  // namespace
