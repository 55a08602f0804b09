// The generation-1 node's frame step: each frame's fate (effect, copies, skip, hand-back) with
// its message word, the hold of a message change over frame sequences, the occlusion check,
// the blur intensity and the bounded copy.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZDump.h"
#include "RtbV1Fixture.h"

namespace {

using android::APSRTBNodeV1;

constexpr int kW = 64;
constexpr int kH = 48;

class RtbV1Frame : public RtbV1Test {
protected:
    void SetUp() override {
        RtbV1Test::SetUp();
        android::g_masterOcclusionRetV1 = android::g_slaveOcclusionRetV1 = 0;
    }
};

void farSubject(RtbFrame& f) {
    f.meta.cameraMetadata[0].focusDistCm = 500.0f;
    f.writeMeta();
}

// A mono-portrait frame whose slave lux index is the master's (100, below 120: threshold 1.85)
// times ratio: the smoothed ratio, 0.4 x ratio at the first comparison, crosses 1.85 on the first
// comparison for 5 and on the second for 3.
void coveredSlave(RtbFrame& f, float ratio) {
    f.setParam("mono_portrait", "1");
    f.meta.cameraMetadata[0].lux = 100.0f * ratio;  // entry 0: the slave's
    f.meta.cameraMetadata[1].lux = 100.0f;
    // Exposure products 1 x 100 and 0.5 x 100: ratio 2.
    f.meta.cameraMetadata[1].exposureTime = 5000000;
    f.meta.cameraMetadata[1].isoSensitivity = 100;
    f.writeMeta();
}

TEST_F(RtbV1Frame, FrameCasesGiveTheirFateMessageAndCopy) {
    struct Case {
        const char* name;
        std::function<void(RtbFrame&)> setup;
        const char* property;  // name=value set before init
        bool y8;
        int rc;
        int message;
        int delivered;
        Shows shows;
        std::vector<std::string> lines;  // logged, among others
        const char* control = nullptr;   // of the stand-in library
    };
    const Case cases[] = {
        {"render", {}, nullptr, false, 0, 1, 0, Shows::Effect,
         {"m_lastBokehMsg:1, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:1,mode_0, "
          "rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:0, m_ocurationType:0"}},
        {"preview switch 1", {}, "cam.diz.preview_switch=1", false, 0, 0, 0, Shows::Master,
         {"spreview switch, copy master to output, m_masterIndex:0, bufferSize: @"}},
        {"preview switch 2", {}, "cam.diz.preview_switch=2", false, 0, 0, 0, Shows::Slave,
         {"spreview switch, copy slave to output, m_slaveIndex:1, bufferSize: @"}},
        {"still bracket 13",
         [](RtbFrame& f) {
             f.setAndroidTag(0, ANDROID_CONTROL_CAPTURE_INTENT, std::vector<uint8_t>{ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE});
             f.setTag(0, "com.tavro.BracketMode", std::vector<int32_t>{13});
         },
         nullptr, false, -1024, 0, 0, Shows::Untouched},
        // A change past its hold passes unchanged; the frame goes on as the master.
        {"too far", farSubject, nullptr, false, 0, 3, 1, Shows::Untouched,
         {"m_lastBokehMsg:1, object_distance_cm:500, face_widh:0, freal_gain:100.000000, MsgType:3,mode_0, "
          "rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:0, m_ocurationType:0",
          "doRTBProcess failed, copy input to output, m_masterIndex: 0"}},
        {"too far, force bokeh", farSubject, "persist.camera.force.bokeh=1", false, 0, 3, 0, Shows::Untouched},
        {"Y8 slave", [](RtbFrame& f) { f.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{1}); }, nullptr,
         true, 0, 1, 0, Shows::HalfEffect},
        // A depth slave's message is the platform's: no confidence correction.
        {"Y8 slave, low confidence",
         [](RtbFrame& f) { f.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{1}); }, nullptr, true, 0,
         1, 0, Shows::HalfEffect, {"doRTBProcess rc =0 m_confidence:10"}, R"({"confidence": 10})"},
        {"mono portrait", [](RtbFrame& f) { f.setParam("mono_portrait", "1"); }, nullptr, false, 0, 0, 1,
         Shows::Untouched},
        // Nothing to pair the master with: it is copied.
        {"one input", [](RtbFrame& f) { f.data.inputImages.pop_back(); }, nullptr, false, 0, 0, 0, Shows::Master,
         {"imput img number 1 below NUM_PHYSICAL_CAMERAS, copy input to output"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.property != nullptr) {
            const std::string p = c.property;
            dizandroid::setProperty(p.substr(0, p.find('=')), p.substr(p.find('=') + 1));
        }
        if (c.control != nullptr) root->writeControl(kRtbLib, c.control);
        APSRTBNodeV1* node = started(kW, kH, c.y8);
        node->m_lastBokehMsg = 1;
        node->m_filterMeteDataFrameNumber = 11;
        RtbFrame frame(7, kW, kH, c.y8);
        pipeline.forget(&frame.data);
        const std::vector<uint8_t> master = frame.luma(0), slave = frame.luma(1);
        if (c.setup) c.setup(frame);
        DizHostBufferLayout outLayout{};
        ASSERT_TRUE(DizHostBuffers::layout(frame.data.outputImages[0].imageBuffer, &outLayout));
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), c.rc);
        const auto lines = messages();
        for (std::string line : c.lines) {
            // '@': the output buffer's size.
            if (const size_t at = line.find('@'); at != std::string::npos)
                line.replace(at, 1, std::to_string(outLayout.size));
            EXPECT_TRUE(has(lines, line)) << line;
        }
        EXPECT_TRUE(has(lines, "E frame number:7"));
        EXPECT_EQ(has(lines, "X frame number:7"), c.rc == 0);  // a skipped frame ends early
        // Every frame past the skip and off the mono branch logs its process time once.
        const std::regex timeLine("rtb process time: -?[0-9]+ ms, frame number:7");
        const auto timed = std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return std::regex_match(l, timeLine); });
        const bool rendered = c.rc == 0 && std::string(c.name) != "mono portrait";
        EXPECT_EQ(timed, rendered ? 1 : 0);
        // Those frames also log the output's format and plane 0 geometry.
        const std::string outLine = "frame number: 7, output format: " + std::to_string(outLayout.format) +
                                    ", stride: " + std::to_string(outLayout.planes[0].rowStride) +
                                    ", scanline: " + std::to_string(outLayout.planes[0].scanline);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), outLine), rendered ? 1 : 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, c.message);
        EXPECT_EQ(pipeline.deliveries(&frame.data), c.delivered);
        EXPECT_EQ(pipeline.wasDropped(&frame.data), c.rc == -1024);
        for (const auto& in : frame.data.inputImages) {
            EXPECT_EQ(DizHostBuffers::lockCount(in.imageBuffer), 0);
            // A frame the step reaches locks each input for software use (51) without a fence.
            if (c.rc != -1024) {
                EXPECT_EQ(DizHostBuffers::lastLockUsage(in.imageBuffer), 51u);
                EXPECT_EQ(DizHostBuffers::lastLockFence(in.imageBuffer), -1);
            }
        }
        const auto out = frame.luma(-1);
        expectShows(c.shows, out, master, slave, kW, kH);
        release();
        dizandroid::clearProperties();
        root->clearControls();
        standin_journal_clear(kRtbLib);
    }
}

TEST_F(RtbV1Frame, NoRecordOrThreeInputsAreRefusedWithNothingLocked) {
    APSRTBNodeV1* node = started();
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_TRUE(has(messages(), "input param is NULL, should not happen!"));
    RtbFrame frame(1);
    frame.addInput(DIZ_FMT_NV21, kW, kH, 2);
    EXPECT_EQ(node->doProcess(&frame.data), -22);
    EXPECT_TRUE(has(messages(), "imput img number 3 exceed NUM_PHYSICAL_CAMERAS!"));
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 0u);
}

TEST_F(RtbV1Frame, MessageSequences) {
    // Per frame: subject distance (cm) and master ISO; the published message words.
    struct Step {
        float distance;
        int iso;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> published;
        size_t accepted;  // "taken over" lines for low light
    };
    const Step ok{55.0f, 100}, far{500.0f, 100}, near{20.0f, 100}, dark{55.0f, 7000};
    auto repeat = [](Step s, int n) { return std::vector<Step>(size_t(n), s); };
    auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<int> held11(11, 1);
    auto ints = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // The first success is taken at once; a first failure reports "none yet" while held.
        {"first frames", {ok, ok}, {1, 1}, 0},
        {"first frame too far", {far, far}, {-1, -1}, 0},
        // Held 11 frames, then passed on without becoming the last message.
        {"too far", join({ok}, repeat(far, 13)), ints(ints({1}, held11), {3, 3}), 0},
        {"too near", join({ok}, repeat(near, 12)), ints(ints({1}, held11), {2}), 0},
        // Low light is taken over after the hold and then stands.
        {"low light", join({ok}, repeat(dark, 13)), ints(ints({1}, held11), {4, 4}), 1},
        // A change right after the take-over is held its full 11 frames again.
        {"low light, then far", join(join({ok}, repeat(dark, 12)), repeat(far, 12)),
         ints(ints(ints(ints({1}, held11), {4}), std::vector<int>(11, 4)), {3}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV1* node = started();
        std::vector<int> got;
        size_t accepted = 0;
        messages();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            RtbFrame frame(int32_t(i + 1));
            pipeline.forget(&frame.data);
            frame.meta.cameraMetadata[0].focusDistCm = c.steps[i].distance;
            frame.meta.cameraMetadata[0].isoSensitivity = c.steps[i].iso;
            frame.writeMeta();
            ASSERT_EQ(node->doProcess(&frame.data), 0);
            got.push_back(frame.data.processDataResult.previewResult.result);
            if (has(messages(), "CAM_RTB_MSG_LOW_LIGHT||CAM_RTB_MSG_CAMERA_COVERED,4, 4")) {
                ++accepted;
                EXPECT_EQ(i, 12u);
            }
        }
        EXPECT_EQ(got, c.published);
        EXPECT_EQ(accepted, c.accepted);
        release();
    }
}

TEST_F(RtbV1Frame, OcclusionIsCheckedEveryNinthFrameAndItsResultStands) {
    root->writeControl(kRtbLib, R"({"occluded_slave": 1, "occlusion_type": 5})");
    APSRTBNodeV1* node = started();
    node->m_lastBokehMsg = 1;
    // Per frame: the message line's last accepted message, message and occlusion results.
    const char* const closing[] = {"1, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:1,mode_0, "
                                   "rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:0, m_ocurationType:0",
                                   "1, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:7,mode_0, "
                                   "rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:1, m_ocurationType:5",
                                   "7, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:7,mode_0, "
                                   "rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:1, m_ocurationType:5"};
    messages();
    for (int32_t n = 8; n <= 10; ++n) {
        if (n == 9) node->m_filterMeteDataFrameNumber = 11;  // the hold of a change has run out
        RtbFrame frame(n);
        pipeline.forget(&frame.data);
        const size_t effects = NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(");
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, n < 9 ? 1 : 7) << n;
        // A covered frame runs the effect only below 8 blocking frames: never on a detection.
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(") - effects, n < 9 ? 1u : 0u) << n;
        const auto lines = messages();
        EXPECT_TRUE(has(lines, std::string("m_lastBokehMsg:") + closing[n - 8])) << n;
        EXPECT_EQ(has(lines, "rtbOcclusionDetect process"), n == 9) << n;
        // Covered is taken over once, on the frame its hold runs out.
        EXPECT_EQ(has(lines, "CAM_RTB_MSG_LOW_LIGHT||CAM_RTB_MSG_CAMERA_COVERED,7, 7"), n == 9) << n;
    }
    EXPECT_EQ(journalWith("occlusion low light "), std::vector<std::string>{"occlusion low light 0"});
    EXPECT_EQ(android::g_slaveOcclusionRetV1, 1);
    // Cleared results: covered counts down from 8 to 7 and the effect runs.
    android::g_slaveOcclusionRetV1 = 0;
    RtbFrame after(11);
    pipeline.forget(&after.data);
    const size_t effects = NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(");
    ASSERT_EQ(node->doProcess(&after.data), 0);
    EXPECT_EQ(node->m_blockingSkipCnt, 7u);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(") - effects, 1u);
}

// The occlusion check is told of low light by the frame's message or by the previous result 4.
TEST_F(RtbV1Frame, OcclusionCheckInLowLight) {
    root->writeControl(kRtbLib, R"({"occlusion_type": 4})");
    APSRTBNodeV1* node = started();
    for (const auto& [number, iso] : {std::pair{9, 7000}, std::pair{18, 100}}) {
        RtbFrame frame(number);
        pipeline.forget(&frame.data);
        frame.meta.cameraMetadata[0].isoSensitivity = iso;
        frame.writeMeta();
        node->m_lastBokehMsg = 1;  // no low-light countdown left
        ASSERT_EQ(node->doProcess(&frame.data), 0);
    }
    EXPECT_EQ(journalWith("occlusion low light "),
              (std::vector<std::string>{"occlusion low light 1", "occlusion low light 1"}));
}

// Without an output plane the effect is not asked for.
TEST_F(RtbV1Frame, NoOutputNoEffect) {
    APSRTBNodeV1* node = started();
    node->m_lastBokehMsg = 1;
    RtbFrame frame(7);
    pipeline.forget(&frame.data);
    frame.data.outputImages.clear();
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 0u);
    EXPECT_FALSE(has(messages(), "rtbdvAridoEffect process"));
    for (const auto& in : frame.data.inputImages) EXPECT_EQ(DizHostBuffers::lockCount(in.imageBuffer), 0);
}

// The effect's confidence corrects the message under touch focus or without a face.
TEST_F(RtbV1Frame, ConfidenceCorrectsTheMessage) {
    struct Case {
        int faces;
        uint32_t focusType;
        int32_t confidence;
        int32_t message;
    } const cases[] = {
        {0, 0, 10, 0},   // below 22 after a success
        {1, 2, 10, 0},   // touch focus on a face
        {1, 0, 10, 3},   // a face without touch: stays
        {0, 0, 22, 3},   // at the threshold: stays
        {0, 0, -50, 0},  // no depth effect
        {0, 0, -3, 1},   // the last accepted message
    };
    APSRTBNodeV1* node = started();
    node->m_lastBokehMsg = 1;
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    p.portrait_mode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.faces) + " " + std::to_string(c.focusType) + " " + std::to_string(c.confidence));
        p.master.face_num = c.faces;
        node->m_focusType = c.focusType;
        node->m_confidence = c.confidence;
        int32_t msg = 3;
        EXPECT_EQ(node->fillBokehRetMsg(&msg, &p), 0);
        EXPECT_EQ(msg, c.message);
    }
}

// The class statics as a fresh process has them (each case runs in a re-started child).
class RtbV1FreshProcess : public RtbV1Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RtbV1Test::SetUp();
    }
};

// The occlusion results start clear: a frame before any check is not covered.
TEST_F(RtbV1FreshProcess, NoCoverBeforeTheFirstOcclusionCheck) {
    EXPECT_EXIT(
        {
            APSRTBNodeV1* node = started();
            node->m_lastBokehMsg = 1;
            node->m_filterMeteDataFrameNumber = 11;
            RtbFrame frame(8);
            node->doProcess(&frame.data);
            std::_Exit(frame.data.processDataResult.previewResult.result);
        },
        ::testing::ExitedWithCode(1), "");
}

// The class's covered count starts at 0: with every comparison covered (frames 11 on) the first
// covered report comes with the fourth (frame 14).
TEST_F(RtbV1FreshProcess, TheCoveredCountStartsAtZero) {
    EXPECT_EXIT(
        {
            APSRTBNodeV1* node = started();
            int first = 0;
            for (int32_t n = 1; n <= 16 && first == 0; ++n) {
                RtbFrame frame(n);
                pipeline.forget(&frame.data);
                coveredSlave(frame, 5.0f);
                node->doProcess(&frame.data);
                if (frame.data.processDataResult.previewResult.result == 7) first = n;
            }
            std::_Exit(first);
        },
        ::testing::ExitedWithCode(14), "");
}

TEST_F(RtbV1Frame, MonoPortraitReportsACoveredSlaveFromTheFourthCoveredComparison) {
    // Comparisons start after ten frames.
    APSRTBNodeV1::s_coveredCount = 0;
    APSRTBNodeV1* node = started();
    std::vector<int> got;
    for (int32_t n = 1; n <= 16; ++n) {
        RtbFrame frame(n);
        pipeline.forget(&frame.data);
        coveredSlave(frame, 3.0f);
        if (n == 1) frame.setParam("quick_jpeg", "1");
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        got.push_back(frame.data.processDataResult.previewResult.result);
        EXPECT_EQ(pipeline.deliveries(&frame.data), 1);
        if (n == 1) {
            // Only counted: the comparison figures of a new node, and this frame's quick-JPEG flag.
            EXPECT_TRUE(has(messages(), "skipYuvCmp [1:10], YUVCmp Diff: 0.0, 0.0, 0.0, m_hash: 0, m_hist: 0.0, "
                                        "m_meanGray: 0.0, m_masterMean: 0.0, m_slaveMean: 0.0, msg_w: 0, expratio: 2.0, "
                                        "luxratio: 3.00 0.00, m_quickJpeg: 1"));
        }
    }
    std::vector<int> want(14, 0);
    want.insert(want.end(), {7, 7});
    EXPECT_EQ(got, want);
    EXPECT_EQ(node->m_compare.m_cmpResult, 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 0u);
}

TEST_F(RtbV1Frame, BlurIntensityFromTheBuiltInTables) {
    struct Case {
        int select;
        int scene, width, distance;
        int intensity;
    } const cases[] = {
        {0, 0, 150, 0, 95}, {0, 0, 5, 0, 70}, {0, 0, -1, 0, 100}, {0, 1, 0, 30, 120}, {0, 1, 0, 900, 120},
        {1, 0, 150, 0, 100}, {2, 0, 120, 0, 60}, {2, 1, 0, 130, 50}, {7, 1, 0, 50, 70}, {0, 2, 0, 0, 100},
    };
    // A tuning table replaces generation 0's third table, never these.
    DIZJsonParser::setJsonInts("diz.params.rtb.blus.param", std::vector<int32_t>(364, 9));
    APSRTBNodeV1* node = make();
    for (const Case& c : cases) {
        node->m_bokehSelect = uint32_t(c.select);
        EXPECT_EQ(node->getBlurIntensity(c.scene, c.width, c.distance), c.intensity)
            << c.select << " " << c.scene << " " << c.width << " " << c.distance;
    }
}

TEST_F(RtbV1Frame, SaturationAndOutOfRangeIntensity) {
    dizandroid::setProperty("vendor.camera.intensity", "40");
    root->writeControl(kRtbLib, R"({"confidence": 63})");
    APSRTBNodeV1* node = started();
    node->m_paramsV1.blurIntensity = 120;
    RtbFrame frame(1);
    std::vector<uint8_t> planes(kW * kH * 3 / 2, 1), out(planes.size(), 0);
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    p.master.width = p.output.width = kW;
    p.master.height = p.output.height = kH;
    p.master.stride = p.output.stride = kW;
    p.master.scanline = p.output.scanline = kH;
    p.master.pY = planes.data();
    p.output.pY = out.data();
    EXPECT_EQ(node->doRTBProcess(&p), 0);
    EXPECT_EQ(p.blurIntensity, 100);
    auto lines = messages();
    EXPECT_TRUE(has(lines, "blurIntensity: 120 is invalid, use default value: 100"));
    EXPECT_TRUE(has(lines, "rtbdvAridoEffect process"));
    EXPECT_TRUE(has(lines, "doRTBProcess rc =0 m_confidence:63"));
    EXPECT_EQ(node->m_lastConfidence, 63);  // kept as the last effect's
    EXPECT_EQ(journalWith("saturation "), std::vector<std::string>{"saturation 40"});
    // A refused saturation is only logged; a refused effect leaves the confidence of the last one.
    root->writeControl(kRtbLib, R"({"status": {"rtbSetBackgroundSaturation": 6, "rtbdvAridoEffect": 8}})");
    EXPECT_EQ(node->doRTBProcess(&p), 0);
    lines = messages();
    EXPECT_TRUE(has(lines, "rtbSetBackgroundSaturation failed, rc = 6"));
    EXPECT_TRUE(has(lines, "rtbdvAridoEffect failed, rc = 8"));
    EXPECT_TRUE(has(lines, "doRTBProcess rc =8 m_confidence:63"));
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), 2u);
    root->clearControls();
    // A held change runs the effect again only after a failed process.
    node->m_lastBokehMsg = 1;
    for (int rc : {0, 5}) {
        SCOPED_TRACE(rc);
        node->m_filterMeteDataFrameNumber = 0;
        int32_t msg = 3;
        const size_t calls = NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(");
        EXPECT_EQ(node->filterMsg(rc, &msg, &p), 0);
        EXPECT_EQ(msg, 1);
        lines = messages();
        EXPECT_EQ(has(lines, "doRTBProcess again when process failed, rc = " + std::to_string(rc)), rc != 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(") - calls, rc != 0 ? 1u : 0u);
        EXPECT_TRUE(has(lines, "m_filterMeteDataFrameNumber: 1, rtbMsg: 1"));
    }
    // The message the last one was: the hold count starts again.
    node->m_filterMeteDataFrameNumber = 5;
    int32_t same = 1;
    EXPECT_EQ(node->filterMsg(0, &same, &p), 0);
    EXPECT_EQ(node->m_filterMeteDataFrameNumber, 0u);
    // The first success after none yet is taken at once; after eleven held frames low light and
    // covered are taken, any other message passes alone.
    const struct {
        int32_t last;
        uint32_t held;
        int rc;
        int32_t message, taken, leaves;
        uint32_t heldAfter;
    } filters[] = {
        {-1, 5, 0, 1, 1, 1, 0}, {-1, 5, 3, 1, -1, -1, 6}, {1, 11, 0, 4, 4, 4, 0},
        {1, 11, 0, 7, 7, 7, 0}, {1, 11, 0, 3, 1, 3, 11},
    };
    for (const auto& c : filters) {
        SCOPED_TRACE(std::to_string(c.last) + " " + std::to_string(c.held) + " " + std::to_string(c.message));
        node->m_lastBokehMsg = c.last;
        node->m_filterMeteDataFrameNumber = c.held;
        int32_t m = c.message;
        EXPECT_EQ(node->filterMsg(c.rc, &m, &p), 0);
        EXPECT_EQ(node->m_lastBokehMsg, c.taken);
        EXPECT_EQ(m, c.leaves);
        EXPECT_EQ(node->m_filterMeteDataFrameNumber, c.heldAfter);
    }
    node->m_lastBokehMsg = 1;
    // Without the saturation property the library gets 0.
    dizandroid::clearProperties();
    standin_journal_clear(kRtbLib);
    EXPECT_EQ(node->doRTBProcess(&p), 0);
    EXPECT_EQ(journalWith("saturation "), std::vector<std::string>{"saturation 0"});
    // One face is a face: the intensity is the face row's for that width.
    p.master.face_num = 1;
    p.master.faceROI[0][2] = 200;
    p.masterDistance = 55;
    node->m_faceIndex = 0;
    EXPECT_EQ(node->configAlogProcessParams(&p), node->getBlurIntensity(0, 200, 0));
}

// The frame step clears the confidence first, even without a frame; the portrait mode before the
// message decision; the quick-capture mark of a mono-portrait frame defaults to off.
TEST_F(RtbV1Frame, WhatEachFrameStepClears) {
    APSRTBNodeV1* node = started(kW, kH);
    node->m_confidence = 5;
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(node->m_confidence, 0);
    node->m_paramsV1.portrait_mode = 3;
    RtbFrame frame(1, kW, kH);
    node->doProcess(&frame.data);
    EXPECT_EQ(node->m_paramsV1.portrait_mode, 0);
    node->m_quickJpeg = 1;
    RtbFrame mono(2, kW, kH);
    mono.setParam("mono_portrait", "1");
    node->doProcess(&mono.data);
    EXPECT_EQ(node->m_quickJpeg, 0);
}

// The three image records of a frame of padded rows: the geometry of each locked buffer, Y from
// plane 0, U from plane 2 and V from plane 1; format 3 for a Y8 slave.
TEST_F(RtbV1Frame, ImageRecordsTakeTheLockedPlanes) {
    for (const bool y8 : {false, true}) {
        SCOPED_TRACE(y8 ? "Y8 slave" : "NV21 slave");
        APSRTBNodeV1* node = started(80, 48, y8);
        RtbFrame frame(1, 80, 48, y8, true, 96);
        node->doProcess(&frame.data);
        const android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
        const std::pair<const android::rtb::image_data_t_v1*, void*> images[] = {
            {&p.master, frame.data.inputImages[0].imageBuffer},
            {&p.slave, frame.data.inputImages[1].imageBuffer},
            {&p.output, frame.data.outputImages[0].imageBuffer}};
        for (const auto& [image, buffer] : images) {
            DizBufferPlanes planes;
            ASSERT_EQ(camDizBufferLockPlanes(buffer, &planes, 51, -1), 0);
            camDizBufferUnlock(buffer, nullptr);
            EXPECT_EQ(image->format, y8 && image == &p.slave ? 3 : 0);
            EXPECT_EQ(image->width, 80);
            EXPECT_EQ(image->height, 48);
            EXPECT_EQ(image->stride, int32_t(planes.planes[0].rowStride));
            EXPECT_EQ(image->scanline, int32_t(planes.planes[0].scanline));
            EXPECT_EQ(image->pY, planes.planes[0].data);
            EXPECT_EQ(image->pU, planes.planes[2].data);
            EXPECT_EQ(image->pV, planes.planes[1].data);
        }
        EXPECT_EQ(p.master.stride, 96);
        release();
    }
}

// Without a face the master's distance decides: above 400 too far, below 30 too near, the bounds
// themselves keep the message; a missing record or message is refused; a set intensity property
// other than -1 is taken as it is.
TEST_F(RtbV1Frame, NoFaceDistanceBoundsAndTheIntensityProperty) {
    APSRTBNodeV1* node = started();
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    p.master.face_num = 0;
    p.portrait_mode = 0;
    p.masterGain = 100.0f;
    const std::pair<int32_t, int32_t> cases[] = {{401, 3}, {400, 1}, {30, 1}, {29, 2}};
    for (const auto& [distance, message] : cases) {
        SCOPED_TRACE(distance);
        p.masterDistance = distance;
        int32_t msg = -5;
        EXPECT_EQ(node->configRTBMsg(nullptr, &p, &msg), 0);
        EXPECT_EQ(msg, message);
    }
    // Without the record or the message: -22, and the message stays as it was.
    int32_t kept = -5;
    messages();
    EXPECT_EQ(node->configRTBMsg(nullptr, nullptr, &kept), -22);
    EXPECT_EQ(kept, -5);
    EXPECT_EQ(node->configRTBMsg(nullptr, &p, nullptr), -22);
    EXPECT_TRUE(has(messages(), "invalid input data"));
    dizandroid::setProperty("cam.diz.bokeh.blur_preview", "-2");
    EXPECT_EQ(node->configAlogProcessParams(&p), -2);
    EXPECT_EQ(p.blurIntensity, -2);
}

// With master faces the face rules decide and the distance is not looked at: in portrait modes
// 3, 6 and 8 one face narrower than 140 (after a success) or 142 is too far and more faces are
// many faces; otherwise the face the focus rectangle touches is too far when it is narrower than
// the falling (76) or rising (80) face threshold. The closing line gives face 0's width.
TEST_F(RtbV1Frame, FaceRulesAndTheClosingLineWithFaceZerosWidth) {
    APSRTBNodeV1* node = started();
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    struct Case {
        int32_t mode, last, faces;
        int32_t face[4];   // x, y, width, height of face 0; face 1 sits beside it
        int32_t focus[4];  // x, y, width, height
        int32_t message;
    } const cases[] = {
        {3, 1, 1, {20, 10, 139, 200}, {0, 0, 4, 4}, 3},
        {3, 1, 1, {20, 10, 141, 100}, {0, 0, 4, 4}, 1},
        {3, -1, 1, {20, 10, 141, 100}, {0, 0, 4, 4}, 3},
        {8, 1, 2, {20, 10, 300, 150}, {0, 0, 4, 4}, 9},
        {0, 1, 1, {20, 10, 78, 120}, {10, 5, 120, 150}, 1},
        {0, -1, 1, {20, 10, 78, 120}, {10, 5, 120, 150}, 3},
        {0, -1, 1, {20, 10, 60, 90}, {0, 0, 4, 4}, 1},  // no face touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        node->m_lastBokehMsg = c.last;
        node->m_faceIndex = 0;
        p.portrait_mode = c.mode;
        p.masterGain = 100.0f;
        p.masterDistance = 500;  // too far without a face
        p.master.face_num = c.faces;
        std::memcpy(p.master.faceROI[0], c.face, sizeof c.face);
        const int32_t beside[4] = {400, 10, 50, 60};
        std::memcpy(p.master.faceROI[1], beside, sizeof beside);
        std::memcpy(p.rtFocus, c.focus, sizeof c.focus);
        int32_t msg = -5;
        messages();
        EXPECT_EQ(node->configRTBMsg(nullptr, &p, &msg), 0);
        EXPECT_EQ(msg, c.message);
        EXPECT_TRUE(has(messages(), "m_lastBokehMsg:" + std::to_string(c.last) + ", object_distance_cm:500, face_widh:" +
                                        std::to_string(c.face[2]) + ", freal_gain:100.000000, MsgType:" +
                                        std::to_string(c.message) + ",mode_" + std::to_string(c.mode) +
                                        ", rtbOcclusionDetect, masterOcclusionRet:0, slaveOcclusionRet:0, m_ocurationType:0"));
    }
}

// 1 and 100 are blur intensities of their own; 0 and 101 take the substitute.
TEST_F(RtbV1Frame, BlurIntensityRangeEnds) {
    dizandroid::setProperty("cam.diz.bokeh.blur_preview", "40");
    APSRTBNodeV1* node = started();
    std::vector<uint8_t> planes(kW * kH * 3 / 2, 1), out(planes.size(), 0);
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    p.master.width = p.output.width = kW;
    p.master.height = p.output.height = kH;
    p.master.stride = p.output.stride = kW;
    p.master.scanline = p.output.scanline = kH;
    p.master.pY = planes.data();
    p.output.pY = out.data();
    for (const auto& [given, used] : {std::pair{100, 100}, {1, 1}, {0, 40}, {101, 40}}) {
        p.blurIntensity = given;
        EXPECT_EQ(node->doRTBProcess(&p), 0);
        EXPECT_EQ(p.blurIntensity, used) << given;
    }
    // The effect step gives 0 also without a record, and on a node whose library never loaded.
    const size_t calls = NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect(");
    EXPECT_EQ(node->doRTBProcess(nullptr), 0);
    APSRTBNodeV1* bare = make();
    bare->m_paramsV1 = p;
    EXPECT_EQ(bare->doRTBProcess(&bare->m_paramsV1), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kRtbLib, "rtbdvAridoEffect("), calls);
}

TEST_F(RtbV1Frame, CopyStaysInsideBothImages) {
    // Destination 8 x 4 (stride 8), source 4 x 6 (stride 4): rows clipped to 4 bytes and 4 rows.
    std::vector<uint8_t> dst(8 * 4 * 3 / 2, 0), src(4 * 6 * 3 / 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i + 1);
    android::rtb::image_data_t_v1 d{}, s{};
    d.stride = 8;
    d.scanline = 4;
    d.pY = dst.data();
    s.stride = 4;
    s.scanline = 6;
    s.pY = src.data();
    APSRTBNodeV1* node = make();
    log.take();
    ASSERT_EQ(node->copyImage(&d, &s), 0);
    char line[160];
    std::snprintf(line, sizeof(line), "pDst: %p, pSrc: %p, dst stridexscanline: 8x4", static_cast<void*>(dst.data()),
                  static_cast<void*>(src.data()));
    EXPECT_TRUE(has(messages(), line)) << line;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst[size_t(y) * 8 + x], x < 4 ? src[size_t(y) * 4 + x] : 0) << x << "," << y;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst[32 + size_t(y) * 8 + x], src[24 + size_t(y) * 4 + x]);
    // A missing record or Y plane on either side: refused, nothing copied.
    const std::vector<uint8_t> copied = dst;
    android::rtb::image_data_t_v1 noPlane{};
    noPlane.stride = 8;
    noPlane.scanline = 4;
    const struct {
        android::rtb::image_data_t_v1* dst;
        android::rtb::image_data_t_v1* src;
    } refused[] = {{nullptr, &s}, {&d, nullptr}, {&noPlane, &s}, {&d, &noPlane}};
    for (const auto& r : refused) {
        SCOPED_TRACE(&r - refused);
        EXPECT_EQ(node->copyImage(r.dst, r.src), -22);
        EXPECT_EQ(messages(), std::vector<std::string>{"addr is NULL"});
        EXPECT_EQ(dst, copied);
    }
}

}  // namespace

namespace {

// This generation's dumps: count dumps only (no extra dumps for the debug UI), and its own
// parameter-text name and lines (each face's own angle, the crop size, no OIS lines).
TEST_F(RtbV1Frame, DumpsOfThisGeneration) {
    struct Case {
        const char* name;
        const char* count;  // nullptr unset
        bool debugUi;
        std::vector<std::vector<int>> frames;
    } const cases[] = {
        {"count 2", "2", false, {{2}, {1}, {}}},
        {"count -1", "-1", false, {{-1}, {-2}, {-3}}},  // never reaches 0
        {"debug UI only", nullptr, true, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeRtbDumps("IMG");
        removeRtbDumps("Bokeh_");
        dizandroid::clearProperties();
        if (c.count != nullptr) dizandroid::setProperty("cam.diz.bokeh.dumpcount", c.count);
        android::DIZDump::mDebugUIPreviewDumpOpen = c.debugUi;
        started(kW, kH);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            RtbFrame frame(int32_t(30 + i), kW, kH);
            log.take();
            nodes.back()->doProcess(&frame.data);
            for (const char* image : {"RTB_master", "RTB_slave", "RTB_output"})
                EXPECT_EQ(rtbDumpIndexes(int(30 + i), image), c.frames[i]) << image << " frame " << i;
            // Each count dump is announced with the image's plane pointers.
            const std::vector<LogLine> lines = log.take();
            for (const char* head : {"master pY: ", "slave pY: ", "output pY: "})
                EXPECT_EQ(bodiesAt(lines, "INFO", head).size(), c.frames[i].size()) << head << "frame " << i;
        }
        // The debug UI's switch writes the parameter text too.
        EXPECT_EQ(rtbDumpFiles("Bokeh_PreviewParams_frameID30_").size(), c.debugUi ? 1u : 0u);
        android::DIZDump::mDebugUIPreviewDumpOpen = false;
        release();
    }
    removeRtbDumps("IMG");
    removeRtbDumps("Bokeh_");
    APSRTBNodeV1* node = started(kW, kH);
    android::rtb::rtb_process_params_t_v1& p = node->m_paramsV1;
    p.master.width = 96;
    p.output.height = 54;
    p.master.face_num = 2;
    const int32_t faces[2][4] = {{30, 12, 20, 22}, {60, 8, 10, 12}};
    std::memcpy(p.master.faceROI, faces, sizeof faces);
    p.master.faceAngles[0] = 90;
    p.master.faceAngles[1] = 270;
    const int32_t focus[4] = {41, 17, 9, 7};
    std::memcpy(p.rtFocus, focus, sizeof focus);
    p.blurIntensity = 37;
    const int32_t info[4] = {88, 66, 44, 33};
    std::memcpy(p.cameraImageInfo, info, sizeof info);
    RtbFrame frame(9, kW, kH);
    char before[128] = {}, after[128] = {};
    android::getFormatTime(before, sizeof(before));
    EXPECT_EQ(node->dumpPreviewParamTxt(&frame.data), 0);
    android::getFormatTime(after, sizeof(after));
    const auto files = rtbDumpFiles("Bokeh_PreviewParams_frameID9_");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".txt");
    // The host's time text of the moment of the dump, between the frame number and ".txt".
    const std::string stamp = files[0].substr(strlen("Bokeh_PreviewParams_frameID9_"),
                                              files[0].size() - strlen("Bokeh_PreviewParams_frameID9_") - 4);
    EXPECT_EQ(stamp.size(), strlen(before)) << stamp;
    EXPECT_LE(std::string(before), stamp);
    EXPECT_LE(stamp, std::string(after));
    const std::vector<std::string> lines = messages();
    const std::string path = android::DIZDump::getPreviewDumpPath() + files[0];
    EXPECT_TRUE(has(lines, "dump APSRTBNode output:" + path));
    const std::string want = std::string("PARAMS: start\nmetaData==>\n--master info:\n") +
                             "  image_metadata_t size(96x54)\n  face: face_num=2\n" +
                             "    face[0] coordinate(30,12,20,22),angles(90)\n" +
                             "    face[1] coordinate(60,8,10,12),angles(270)\n" +
                             "--focus info\n  image_metadata_t:ptFocus:[45,20], rtFocus[41,17,9,7]\n" +
                             "--blur info:37\n--Crop info\n  image_metadata_t:cropsize[0 0 88 66]\nPARAMS: end\n";
    EXPECT_EQ(fileText(rtbDumpFolder() + files[0]), want);
    // The characters of all lines written.
    EXPECT_TRUE(has(lines, "dumped file: " + path + " size: " + std::to_string(want.size())));
    removeRtbDumps("Bokeh_");
    // Without a folder to write in: no text, no line, and 0.
    const std::string folder = rtbDumpFolder(), moved = folder.substr(0, folder.size() - 1) + ".away";
    ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
    EXPECT_EQ(node->dumpPreviewParamTxt(&frame.data), 0);
    ASSERT_EQ(::rename(moved.c_str(), folder.c_str()), 0);
    for (const std::string& l : messages()) EXPECT_EQ(l.find("dump APSRTBNode output:"), std::string::npos) << l;
}

}  // namespace
