// The generation-2 node's frame step: the depth and effect calls on the master in place, the
// refocus message with its low-light, distance, face and covered-camera rules, the hold-back of a
// change, the pass-through choices and the refused frame.
#include <algorithm>
#include <cstdio>

#include "DIZAlgoImageV2.h"
#include "DIZHostUtils.h"
#include "RtbV2Fixture.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNodeV2;

constexpr int kV2W = 64;
constexpr int kV2H = 48;

// "%p" of a pointer.
std::string addressText(const void* p) {
    char t[32];
    std::snprintf(t, sizeof(t), "%p", p);
    return t;
}

// The stand-in's effect: a 3-tap mean along each Y row.
std::vector<uint8_t> rowMean3(const std::vector<uint8_t>& img) {
    std::vector<uint8_t> out(img.size());
    for (int y = 0; y < kV2H; ++y)
        for (int x = 0; x < kV2W; ++x) {
            const size_t i = size_t(y) * kV2W + x;
            const int prev = img[x > 0 ? i - 1 : i], next = img[x + 1 < kV2W ? i + 1 : i];
            out[i] = uint8_t((prev + img[i] + next) / 3);
        }
    return out;
}

class RtbV2Frame : public RtbV2Test {
protected:
    void SetUp() override {
        RtbV2Test::SetUp();
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        android::g_maxframenumber = 0;
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        android::masterOcclusionRet = android::slaveOcclusionRet = 0;
        RtbV2Test::TearDown();
    }
    // An initialised node whose subject (55 cm, ISO 100 in the frame's metadata) stands in range.
    APSRTBNodeV2* started() {
        APSRTBNodeV2* node = make();
        RtbFrame init(0, kV2W, kV2H);
        EXPECT_EQ(node->doInit(&init.data), 0);
        EXPECT_EQ(node->m_rtbEngineInitialized, 1u);
        node->m_frameNeedToSkip = 0;
        node->rtbDistanceThres[0] = 400, node->rtbDistanceThres[1] = 30;
        node->rtbLowLightTriggerIso[0] = 6000, node->rtbLowLightTriggerIso[1] = 5600;
        return node;
    }
};

TEST_F(RtbV2Frame, TheEffectBlursTheMasterInPlaceOnceTheFirstMessageIsAccepted) {
    APSRTBNodeV2* node = started();
    // First frame: the change from "none yet" is held, the frame goes back unrendered.
    RtbFrame first(1, kV2W, kV2H);
    first.meta.cameraMetadata[0].focusDistCm = 100.0f;
    first.writeMeta();
    const auto master1 = first.luma(0);
    messages();
    EXPECT_EQ(node->doProcess(&first.data), 0);
    EXPECT_EQ(first.data.processDataResult.previewResult.result, -1);
    EXPECT_EQ(pipeline.deliveries(&first.data), 1);
    EXPECT_EQ(node->m_lastBokehMsg, -1);
    EXPECT_TRUE(has(messages(), "doRTBProcess failed, copy input to output, m_masterIndex: 0"));
    // Each input locked in place with usage 51 and no fence.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(DizHostBuffers::lastLockUsage(first.data.inputImages[i].imageBuffer), 51u) << i;
        EXPECT_EQ(DizHostBuffers::lastLockFence(first.data.inputImages[i].imageBuffer), -1) << i;
    }
    // Second frame: accepted, rendered, and the identity written back as the time stamps.
    RtbFrame second(2, kV2W, kV2H);
    second.meta.cameraMetadata[0].focusDistCm = 100.0f;
    second.writeMeta();
    const auto master2 = second.luma(0);
    // The planes the library images point at: the master's for the output too.
    std::string planes[2];
    std::string geometry;
    for (size_t i = 0; i < 2; ++i) {
        DizBufferPlanes locked;
        ASSERT_EQ(camDizBufferLockPlanes(second.data.inputImages[i].imageBuffer, &locked, 51, -1), 0);
        planes[i] = addressText(locked.planes[0].data) + " " + addressText(locked.planes[1].data);
        if (i == 0)
            geometry = "stride: " + std::to_string(locked.planes[0].rowStride) +
                       ", scanline: " + std::to_string(locked.planes[0].scanline);
        camDizBufferUnlock(second.data.inputImages[i].imageBuffer, nullptr);
    }
    second.data.inputImages[0].frameId = 7;
    second.data.inputImages[1].frameId = 8;
    EXPECT_EQ(node->doProcess(&second.data), 0);
    EXPECT_EQ(second.data.processDataResult.previewResult.result, 1);
    EXPECT_EQ(pipeline.deliveries(&second.data), 0);
    EXPECT_EQ(node->m_lastBokehMsg, 1);
    EXPECT_EQ(node->m_confidence, 30);
    EXPECT_EQ(second.data.inputImages[0].frameId, 1002);
    EXPECT_EQ(second.luma(0), rowMean3(master2));
    EXPECT_NE(first.luma(0), master1);  // the library ran on the held frame as well
    EXPECT_EQ(journalWith("process type=0"),
              (std::vector<std::string>{"process type=0 inputs=3 depth=480x320 upd=0",
                                        "process type=0 inputs=3 depth=480x320 upd=0"}));
    EXPECT_EQ(journalWith("process type=1"),
              // The intensity is taken before the frame's distance is read: the first frame
              // sees none and gets 100.
              (std::vector<std::string>{"process type=1 inputs=3 blur=100 unface=0 identity=1001",
                                        "process type=1 inputs=3 blur=96 unface=0 identity=1002"}));
    const auto lines = messages();
    EXPECT_TRUE(has(lines, "blurIntensity:96"));  // the default table at 100 cm
    EXPECT_TRUE(has(lines, "dpmBufLen = 153600"));
    EXPECT_TRUE(has(lines, "in frame [0]: format: 5, ptr: " + planes[0]));
    EXPECT_TRUE(has(lines, "in frame [1]: format: 5, ptr: " + planes[1]));
    EXPECT_TRUE(has(lines, "in frame [2]: format: 5, ptr: " + planes[0]));
    EXPECT_TRUE(has(lines, "hardwareBuffer master:" + addressText(second.data.inputImages[0].imageBuffer) +
                               " slave:" + addressText(second.data.inputImages[1].imageBuffer) +
                               " output:" + addressText(second.data.outputImages[0].imageBuffer)));
    EXPECT_TRUE(has(lines, "before rtbdvAridoEffect, identity: 1002"));
    EXPECT_TRUE(has(lines, "after rtbdvAridoEffect, identity: 1002"));
    EXPECT_TRUE(has(lines, "doRTBProcess rc =0 m_confidence:30"));
    // The frame's own lines: its entry, each input's time stamp at the lock and, handed on, the
    // identity written back, the output geometry (NV21: code 0), the time taken and the exit.
    const std::vector<std::string> own = {"E frame number:2, identity: 1002 m_isUpdParams:0",
                                          "inputImages[0].timeStamp: 7",
                                          "inputImages[1].timeStamp: 8",
                                          "frame number: 2, output format: 0, " + geometry,
                                          "inputImages[0].timeStamp: 1002",
                                          "inputImages[1].timeStamp: 1002",
                                          "X frame number:2, identity: 1002"};
    for (const std::string& line : own) EXPECT_TRUE(has(lines, line)) << line;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& m) {
                                const std::string tail = " ms, frame number:2";
                                return m.rfind("rtb process time: ", 0) == 0 && m.size() > tail.size() &&
                                       m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
                            }),
              1);
    EXPECT_FALSE(has(lines, "doRTBProcess failed, copy input to output, m_masterIndex: 0"));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(DizHostBuffers::lockCount(second.data.inputImages[size_t(i)].imageBuffer), 0);
    EXPECT_EQ(node->m_paramsV2.identity, nullptr);
    // The application's level 0.45 has the f-number 3.5.
    RtbFrame third(3, kV2W, kV2H);
    third.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.45f});
    EXPECT_EQ(node->doProcess(&third.data), 0);
    EXPECT_TRUE(has(messages(), "rtbdvAridoEffect, fnum: 3.500000"));
    // Each frame reads a zeroed record: a frame without the orientation tag after one turned by 90
    // has orientation 0, the master rotation 180.
    RtbFrame turned(4, kV2W, kV2H);
    turned.setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    EXPECT_EQ(node->doProcess(&turned.data), 0);
    EXPECT_EQ(node->m_paramsV2.master.rotation, 90);
    RtbFrame plain(5, kV2W, kV2H);
    EXPECT_EQ(node->doProcess(&plain.data), 0);
    EXPECT_EQ(node->m_paramsV2.master.rotation, 180);
}

// The debug-draw switch at 12 has the host draw the frame's objects onto the rendered output
// (the stand-in: each converted rectangle's border at 255); any other value draws nothing.
TEST_F(RtbV2Frame, DebugDrawTwelveHasTheHostDrawTheObjectsOnTheOutput) {
    APSRTBNodeV2* node = started();
    RtbFrame held(1, kV2W, kV2H);
    ASSERT_EQ(node->doProcess(&held.data), 0);
    std::vector<uint8_t> objects(336, 0);
    objects[8] = 1;
    const int32_t perMille[4] = {250, 500, 500, 250};  // left, top, width, height
    std::memcpy(&objects[16 + 16], perMille, sizeof(perMille));
    // 64 x 48: columns 16 to 47, rows 24 to 35.
    std::vector<bool> border(size_t(kV2W) * kV2H, false);
    for (int x = 16; x <= 47; ++x) border[size_t(24) * kV2W + x] = border[size_t(35) * kV2W + x] = true;
    for (int y = 24; y <= 35; ++y) border[size_t(y) * kV2W + 16] = border[size_t(y) * kV2W + 47] = true;
    struct Case {
        const char* debugcap;
        bool drawn;
    } const cases[] = {{"12", true}, {"8", false}, {"13", false}};
    int number = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugcap);
        dizandroid::setProperty("persist.camera.bokeh.debugcap", c.debugcap);
        RtbFrame frame(number++, kV2W, kV2H);
        frame.setTagBytes(0, "com.tavro.multiobjects.objectinfo", objects.data(), objects.size());
        std::vector<uint8_t> expected = rowMean3(frame.luma(0));
        if (c.drawn)
            for (size_t i = 0; i < expected.size(); ++i)
                if (border[i]) expected[i] = 255;
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
        EXPECT_EQ(frame.luma(0), expected);
    }
}

// No image array, or an image that cannot be prepared: no library call; the refused image
// releases the array (checked at tear-down) and still returns 0.
TEST_F(RtbV2Frame, NoImageArrayOrARefusedImageNoLibraryCall) {
    APSRTBNodeV2* node = started();
    DizBufferPlanes planes[3];
    standin_journal_clear(kRtbV2Lib);
    messages();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(node->doRTBProcess(&node->m_paramsV2, planes, 3), -1);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(has(messages(), "DIZ_NEW inputImages failed!"));
    EXPECT_TRUE(journalWith("process ").empty());

    EXPECT_EQ(node->doRTBProcess(&node->m_paramsV2, nullptr, 3), 0);
    const auto lines = messages();
    const std::string refused = "prepare input error, bufferPlanes: " + addressText(nullptr) + " image: ";
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.compare(0, refused.size(), refused) == 0; });
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(at[1], "process_fail, rc:1");
    EXPECT_FALSE(has(lines, "blurIntensity:100"));
    EXPECT_TRUE(journalWith("process ").empty());
}

// The library calls take an intensity of 1 to 100, else the debug property's; the depth call
// carries the update flag, the calibration and the camera image information.
TEST_F(RtbV2Frame, TheLibraryCallsTakeAValidIntensityAndTheFrameRecords) {
    APSRTBNodeV2* node = started();
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.bokeh.blur_preview", "42");
    struct Case {
        int32_t intensity, used;
    } const cases[] = {{0, 42}, {1, 1}, {100, 100}, {101, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        node->m_paramsV2.blurIntensity = c.intensity;
        DizBufferPlanes planes[3];
        messages();
        EXPECT_EQ(node->doRTBProcess(&node->m_paramsV2, planes, 3), 0);
        EXPECT_EQ(node->m_paramsV2.blurIntensity, c.used);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, "blurIntensity:" + std::to_string(c.used)));
        EXPECT_EQ(has(lines, "blurIntensity: " + std::to_string(c.intensity) + " is invalid, use default value: 42"),
                  c.used != c.intensity);
    }
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    node->m_isUpdParams = 1;
    node->m_paramsV2.cameraImageInfo[0].calibOutWidth = 640;
    node->m_paramsV2.cameraImageInfo[0].calibOutHeight = 480;
    standin_journal_clear(kRtbV2Lib);
    DizBufferPlanes planes[3];
    node->m_confidence = 17;
    messages();
    EXPECT_EQ(node->doRTBProcess(&node->m_paramsV2, planes, 3), 0);
    node->m_isUpdParams = 0;
    EXPECT_EQ(journalWith("process type=0"), std::vector<std::string>{"process type=0 inputs=3 depth=480x320 upd=1"});
    EXPECT_EQ(journalWith("depth calib"), std::vector<std::string>{"depth calib=1 camera=640x480"});
    // Without planes there is no effect call, and so no failure to report.
    EXPECT_TRUE(journalWith("process type=1").empty());
    EXPECT_TRUE(has(messages(), "doRTBProcess rc =0 m_confidence:17"));
}

// A frame that re-reads the tuning re-reads the calibration too; the buffer is then kept until the
// next re-read frees it or the uninit does.
TEST_F(RtbV2Frame, AReReadCalibrationIsKeptUntilTheNextReReadOrTheUninit) {
    APSRTBNodeV2* node = started();
    EXPECT_EQ(node->m_calib.data, nullptr);  // the init released its own
    struct Step {
        const char* mode;  // 32816: the 2x in-sensor zoom; 32785 without it leaves the zoom
        uint8_t reread;
        size_t frees;
    } const steps[] = {{"32816", 1, 0}, {"32816", 0, 0}, {"32785", 1, 1}};
    const void* previous = nullptr;
    int number = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(number);
        RtbFrame f(number++, kV2W, kV2H);
        f.setParam("operation_mode", s.mode);
        messages();
        ASSERT_EQ(node->doProcess(&f.data), 0);
        EXPECT_EQ(node->m_isUpdParams, s.reread);
        ASSERT_NE(node->m_calib.data, nullptr);
        EXPECT_EQ(node->m_calib.size, 2048u);
        if (s.reread == 0) EXPECT_EQ(node->m_calib.data, previous);
        previous = node->m_calib.data;
        const auto lines = messages();
        EXPECT_EQ(size_t(std::count(lines.begin(), lines.end(), "calibData DIZ_MEM_FREE")), s.frees);
    }
    RtbFrame last(9, kV2W, kV2H);
    EXPECT_EQ(node->doUninit(&last.data), 0);
    EXPECT_EQ(node->m_calib.data, nullptr);
    const auto lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "calibData DIZ_MEM_FREE"), 1);
}

TEST_F(RtbV2Frame, MessageRulesOfOneFrame) {
    struct Case {
        const char* name;
        float gain;
        int32_t distance;
        int32_t faceWidth;  // 0: no face; a face at the focus rectangle otherwise
        int32_t lowLightMsgThresh;
        int32_t message;
    };
    const Case cases[] = {
        {"in range", 100.0f, 100, 0, 0, 1},
        {"low light", 6500.0f, 100, 0, 0, 4},
        {"too far", 100.0f, 500, 0, 0, 3},
        {"too far but dark for the far message", 5000.0f, 500, 0, 4000, 1},
        {"too close", 100.0f, 20, 0, 0, 2},
        {"small face is far", 100.0f, 100, 40, 0, 3},
        {"large face", 100.0f, 100, 120, 0, 1},
        {"large face, subject too close", 100.0f, 20, 120, 0, 2},
        // The thresholds 400 and 30 and the far-message gain limit are exclusive.
        {"at the far threshold", 100.0f, 400, 0, 0, 1},
        {"at the near threshold", 100.0f, 30, 0, 0, 1},
        {"large face at the near threshold", 100.0f, 30, 120, 0, 1},
        {"too far at the far-message gain limit", 4000.0f, 500, 0, 4000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV2 node;
        node.m_lastBokehMsg = 1;
        node.m_lowLightRtbMsgThresh = c.lowLightMsgThresh;
        android::rtb::rtb_process_params_v2_t p{};
        p.master.freal_gain = c.gain;
        p.master.object_distance = c.distance;
        p.rtFocus[0] = 10, p.rtFocus[1] = 10, p.rtFocus[2] = 200, p.rtFocus[3] = 200;
        if (c.faceWidth > 0) {
            p.master.face_num = 1;
            p.master.faceROI[0][0] = 20, p.master.faceROI[0][1] = 20;
            p.master.faceROI[0][2] = p.master.faceROI[0][3] = c.faceWidth;
        }
        int32_t msg = -9;
        messages();
        EXPECT_EQ(node.configRTBMsg(nullptr, &p, &msg, nullptr), 0);
        EXPECT_EQ(msg, c.message);
        const std::string line = "m_lastBokehMsg: 1, object_distance_cm: " + std::to_string(c.distance) +
                                 ", face_widh: " + std::to_string(c.faceWidth) +
                                 ", freal_gain:" + std::to_string(double(c.gain)) +
                                 ", MsgType: " + std::to_string(c.message) +
                                 ",portrait_mode: 0, rtbOcclusionDetect, masterOcclusionRet: 0, slaveOcclusionRet: 0, "
                                 "m_ocurationType: 0";
        EXPECT_TRUE(has(messages(), line)) << line;
    }
    {
        // Two faces: the one inside the focus rectangle decides by its own width.
        APSRTBNodeV2 faces;
        faces.m_lastBokehMsg = 1;
        android::rtb::rtb_process_params_v2_t p{};
        p.master.freal_gain = 100.0f;
        p.master.object_distance = 100;
        p.rtFocus[0] = 10, p.rtFocus[1] = 10, p.rtFocus[2] = 200, p.rtFocus[3] = 200;
        p.master.face_num = 2;
        p.master.faceROI[0][0] = 300, p.master.faceROI[0][1] = 300;
        p.master.faceROI[0][2] = p.master.faceROI[0][3] = 120;
        p.master.faceROI[1][0] = 20, p.master.faceROI[1][1] = 20;
        p.master.faceROI[1][2] = p.master.faceROI[1][3] = 40;
        int32_t msg = -9;
        EXPECT_EQ(faces.configRTBMsg(nullptr, &p, &msg, nullptr), 0);
        EXPECT_EQ(msg, 3) << "the small face in focus is far";
    }
    APSRTBNodeV2 node;
    int32_t msg = 0;
    EXPECT_EQ(node.configRTBMsg(nullptr, nullptr, &msg, nullptr), -22);
    EXPECT_TRUE(has(messages(), "invalid input data"));
    // An occlusion check without the locked images.
    android::rtb::rtb_process_params_v2_t p{};
    int32_t masterRet = 0, slaveRet = 0;
    node.m_occlusionFrames = 2;
    node.occlusionDetect(&p, nullptr, &masterRet, &slaveRet, false);
    const std::vector<std::string> refused = messages();
    EXPECT_TRUE(has(refused, "input params unvalid"));
    EXPECT_FALSE(has(refused, "rtbOcclusionDetect process"));
    EXPECT_EQ(node.m_occlusionFrames, 2u);  // a refused check leaves the count
    // A covered camera from the last check: message 7, the normal and low-light holds cleared
    // (after a low-light message, whose hold the countdown leaves running).
    for (int32_t* ret : {&android::masterOcclusionRet, &android::slaveOcclusionRet}) {
        SCOPED_TRACE(ret == &android::masterOcclusionRet ? "master" : "slave");
        APSRTBNodeV2 covered;
        covered.m_lastBokehMsg = 4;
        covered.m_normalSkipCnt = 5;
        covered.m_lowLightSkipCnt = 5;
        *ret = 1;
        p.master.object_distance = 100;
        EXPECT_EQ(covered.configRTBMsg(nullptr, &p, &msg, nullptr), 0);
        *ret = 0;
        EXPECT_EQ(msg, 7);
        EXPECT_EQ(covered.m_normalSkipCnt, 0);
        EXPECT_EQ(covered.m_lowLightSkipCnt, 0);
        EXPECT_EQ(covered.m_blockingSkipCnt, 8);
    }
}

TEST_F(RtbV2Frame, LowLightHoldsThroughThePreviousStateAndCountsDown) {
    APSRTBNodeV2 node;
    node.m_lastBokehMsg = 1;
    android::rtb::rtb_process_params_v2_t p{};
    p.master.object_distance = 100;
    int32_t msg = 0;
    p.master.freal_gain = 6500.0f;
    node.configRTBMsg(nullptr, &p, &msg, nullptr);
    EXPECT_EQ(msg, 4);
    EXPECT_EQ(node.m_lowLightSkipCnt, 5);  // set to 6, counted down in the same frame
    p.master.freal_gain = 5800.0f;  // between the triggers, held by the previous state
    node.configRTBMsg(nullptr, &p, &msg, nullptr);
    EXPECT_EQ(msg, 4);
    node.m_lastBokehMsg = 4;
    p.master.freal_gain = 5500.0f;
    node.configRTBMsg(nullptr, &p, &msg, nullptr);
    EXPECT_EQ(node.m_normalSkipCnt, 5);
    EXPECT_EQ(node.m_lowLightSkipCnt, 4);
    EXPECT_EQ(msg, 4);  // still counting down
}

TEST_F(RtbV2Frame, FilterHoldsAChangeForFourFrames) {
    APSRTBNodeV2 node;
    node.m_lastBokehMsg = 1;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; ++i) {
        int32_t msg = 3;
        node.filterMsg(0, &msg);
        seen.push_back(msg);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 1, 1, 3, 3}));
    // Back to 1 with a large frame cap: the counter rule accepts it on the fifth frame.
    android::g_maxframenumber = 10;
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        int32_t msg = 1;
        node.filterMsg(0, &msg);
        seen.push_back(msg);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 3, 3, 3, 1}));
    // A 1 from a frame whose library calls failed waits for the counter rule like any change.
    android::g_maxframenumber = 0;
    node.m_lastBokehMsg = 3;
    node.m_filterMeteDataFrameNumber = 2;
    int32_t msg = 1;
    node.filterMsg(-1, &msg);
    EXPECT_EQ(msg, 3);
    EXPECT_EQ(node.m_filterMeteDataFrameNumber, 3u);
    // Once a change is taken the count starts again: the next change is held four frames too.
    node.m_filterMeteDataFrameNumber = 4;
    msg = 2;
    node.filterMsg(-1, &msg);
    EXPECT_EQ(msg, 2);
    EXPECT_EQ(node.m_lastBokehMsg, 2);
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        msg = 5;
        node.filterMsg(-1, &msg);
        seen.push_back(msg);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 2, 2, 2, 5}));
}

TEST_F(RtbV2Frame, ACoveredCameraIsCheckedEveryThirdFrameAndStaysReported) {
    root->writeControl(kRtbV2Lib, R"({"covered_slave": 1})");
    APSRTBNodeV2* node = started();
    node->m_lastBokehMsg = 7;
    std::vector<int32_t> results;
    // Crops of both cameras with the zoom 2.5 in the ninth value.
    std::vector<int32_t> crop = {1, 2, 30, 40, 5, 6, 70, 80, 0};
    const float zoom = 2.5f;
    std::memcpy(&crop[8], &zoom, sizeof(zoom));
    for (int n = 1; n <= 7; ++n) {
        RtbFrame frame(n, kV2W, kV2H);
        frame.setTag(0, "com.tavro.bokeh.crop.size", crop);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        results.push_back(frame.data.processDataResult.previewResult.result);
    }
    const std::vector<std::string> lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("rtbOcclusionDetect process")), 2);
    EXPECT_EQ(journalWith("process type=3"),
              (std::vector<std::string>{"process type=3 inputs=2 lowLight=0", "process type=3 inputs=2 lowLight=0"}));
    // Each check is given the process record's two zoom records.
    const std::vector<std::string> zooms = {"occlusion zoom[0] 2.5 (1, 2, 30, 40)", "occlusion zoom[1] 2.5 (5, 6, 70, 80)"};
    EXPECT_EQ(journalWith("occlusion zoom"), (std::vector<std::string>{zooms[0], zooms[1], zooms[0], zooms[1]}));
    // The result record begins with a zero word.
    EXPECT_EQ(journalWith("occlusion record"),
              (std::vector<std::string>{"occlusion record word0=0", "occlusion record word0=0"}));
    EXPECT_EQ(android::slaveOcclusionRet, 1);
    // Frame 1 holds 7 against the new 1, frame 2 accepts 1; the check on frame 3 finds the
    // slave covered; the change is held four frames (the check on frame 6 keeps it) and shows
    // on the fifth.
    EXPECT_EQ(results, (std::vector<int32_t>{7, 1, 1, 1, 1, 1, 7}));
    EXPECT_EQ(node->m_blockingSkipCnt, 8);
    // Covered with 8 blocking frames renders nothing: only frames 1 and 2 had the effect.
    EXPECT_EQ(journalWith("process type=1").size(), 2u);
    // Only frames with a slave image count towards the check: a frame without one between.
    for (const bool withSlave : {false, true}) {
        node->m_occlusionFrames = 2;
        standin_journal_clear(kRtbV2Lib);
        RtbFrame frame(8, kV2W, kV2H);
        if (!withSlave) frame.data.inputImages.pop_back();
        pipeline.forget(&frame.data);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(journalWith("process type=3").size(), withSlave ? 1u : 0u) << withSlave;
        EXPECT_EQ(node->m_occlusionFrames, withSlave ? 0u : 2u) << withSlave;
    }
    // A library that reports the covered code turns the frame's message into 7 (shown once the
    // hold has run out); any other failure code does not.
    for (const auto& [rc, message] : {std::pair<int, int32_t>{65541, 7}, {5, 1}}) {
        SCOPED_TRACE(rc);
        root->writeControl(kRtbV2Lib, "{\"effect_rc\": " + std::to_string(rc) + "}");
        android::masterOcclusionRet = android::slaveOcclusionRet = 0;
        node->m_blockingSkipCnt = 0;
        node->m_lastBokehMsg = 1;
        node->m_filterMeteDataFrameNumber = 4;
        node->m_occlusionFrames = 0;
        RtbFrame frame(9, kV2W, kV2H);
        pipeline.forget(&frame.data);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, message);
        EXPECT_TRUE(has(messages(), "rtbdvAridoEffect failed, rc = " + std::to_string(rc)));
    }
    // A low-light frame's check asks for the low-light detection.
    root->clearControls();
    node->rtbLowLightTriggerIso[0] = node->rtbLowLightTriggerIso[1] = 1;
    node->m_occlusionFrames = 2;
    standin_journal_clear(kRtbV2Lib);
    RtbFrame dark(10, kV2W, kV2H);
    pipeline.forget(&dark.data);
    EXPECT_EQ(node->doProcess(&dark.data), 0);
    EXPECT_EQ(journalWith("process type=3"), std::vector<std::string>{"process type=3 inputs=2 lowLight=1"});
}

// The unface-blur switch is read on every rendered frame, with property reads off as well, and
// handed to the effect call; the message and the library calls run in their trace sections.
TEST_F(RtbV2Frame, TheUnfaceBlurSwitchReachesEveryEffectCall) {
    struct Case {
        bool properties;
        const char* unface;  // nullptr: unset
        const char* journal;
        bool occlusion;  // the third frame with a slave image runs the occlusion check
    } const cases[] = {
        {true, nullptr, "unface=0", false},
        {true, "3", "unface=3", false},
        {false, "5", "unface=5", true},
    };
    const std::string call = "DIZAlgoBase_V2::processImage,),";
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    APSRTBNodeV2* node = started();
    node->m_lastBokehMsg = 1;
    int number = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        dizandroid::clearProperties();
        if (c.unface != nullptr) dizandroid::setProperty("persist.camera.bokeh.Unfaceblur", c.unface);
        g_PropEnableFlag = c.properties;
        RtbFrame frame(number++, kV2W, kV2H);
        pipeline.forget(&frame.data);
        standin_journal_clear(kRtbV2Lib);
        TraceCounters trace;
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
        const auto effect = journalWith("process type=1");
        ASSERT_EQ(effect.size(), 1u);
        EXPECT_NE(effect[0].find(std::string(" ") + c.journal + " "), std::string::npos) << effect[0];
        // The depth and the effect call inside the library step.
        EXPECT_EQ(trace.sections(), "DIZ RTB doProcess,DIZ RTB configRTBMsg," + (c.occlusion ? call : "") +
                                        "),RTB doRTBProcess," + call + call + "),)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(RtbV2Frame, PassThroughChoicesAndTheRefusedFrame) {
    struct Case {
        const char* name;
        const char* property;
        const char* thermal;
        bool showsSlave;
        const char* line;  // initialised, switch, mask
    };
    const Case cases[] = {
        {"preview switch 1", "1", nullptr, false, "1, spreview switch: 1, thermalDisableMask: 0"},
        {"preview switch 2", "2", nullptr, true, "1, spreview switch: 2, thermalDisableMask: 0"},
        {"thermal mask 8", nullptr, "8", false, "1, spreview switch: 0, thermalDisableMask: 8"},
    };
    APSRTBNodeV2* node = started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dizandroid::clearProperties();
        if (c.property != nullptr) dizandroid::setProperty("cam.diz.preview_switch", c.property);
        RtbFrame frame(5, kV2W, kV2H);
        pipeline.forget(&frame.data);
        if (c.thermal != nullptr) frame.setParam("thermal_algo_mask", c.thermal);
        const auto master = frame.luma(0), slave = frame.luma(1);
        standin_journal_clear(kRtbV2Lib);
        messages();
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_TRUE(has(messages(), std::string("m_rtbEngineInitialized :") + c.line + ", copy input to output"));
        EXPECT_EQ(frame.luma(0), c.showsSlave ? slave : master);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, 0);
        EXPECT_EQ(pipeline.deliveries(&frame.data), 0);
        EXPECT_TRUE(journalWith("process ").empty());
    }
    {
        // Preview switch 2 without a slave image: the master passes, nothing is copied.
        dizandroid::setProperty("cam.diz.preview_switch", "2");
        RtbFrame single(5, kV2W, kV2H);
        single.data.inputImages.pop_back();
        pipeline.forget(&single.data);
        const auto master = single.luma(0);
        messages();
        EXPECT_EQ(node->doProcess(&single.data), 0);
        const auto lines = messages();
        EXPECT_TRUE(has(lines, "m_rtbEngineInitialized :1, spreview switch: 2, thermalDisableMask: 0, copy input to output"));
        EXPECT_FALSE(has(lines, "addr is NULL"));
        EXPECT_EQ(single.luma(0), master);
    }
    // Frames below the skip count pass through; the frame at it is processed.
    dizandroid::clearProperties();
    node->m_frameNeedToSkip = 5;
    for (const int n : {4, 5}) {
        RtbFrame f(n, kV2W, kV2H);
        pipeline.forget(&f.data);
        standin_journal_clear(kRtbV2Lib);
        EXPECT_EQ(node->doProcess(&f.data), 0);
        EXPECT_EQ(journalWith("process type=0").size(), n == 5 ? 1u : 0u) << n;
    }
    node->m_frameNeedToSkip = 0;
    // Only bit 3 of the thermal mask stops the library; the other bits leave it running.
    for (const char* mask : {"7", "9", "247"}) {
        RtbFrame f(7, kV2W, kV2H);
        pipeline.forget(&f.data);
        f.setParam("thermal_algo_mask", mask);
        standin_journal_clear(kRtbV2Lib);
        EXPECT_EQ(node->doProcess(&f.data), 0);
        EXPECT_EQ(journalWith("process type=0").size(), std::string(mask) == "9" ? 0u : 1u) << mask;
    }
    // Each frame records whether it came from a camera extension; unset is false.
    for (const char* ext : {"1", "", "0", "1"}) {
        RtbFrame f(7, kV2W, kV2H);
        pipeline.forget(&f.data);
        if (*ext != '\0') f.setParam("is_from_camera_extension", ext);
        EXPECT_EQ(node->doProcess(&f.data), 0);
        EXPECT_EQ(node->m_isFromCameraExtension, std::string(ext) == "1" ? 1 : 0) << ext;
    }
    // Three inputs are refused before anything is locked.
    RtbFrame three(6, kV2W, kV2H);
    three.addInput(DIZ_FMT_NV21, kV2W, kV2H, 1, rtbPattern);
    node->m_confidence = 77;
    EXPECT_EQ(node->doProcess(&three.data), -22);
    EXPECT_EQ(node->m_confidence, 0) << "cleared before the frame is looked at";
    EXPECT_EQ(node->m_isFromCameraExtension, 1) << "the refused frame is not read";
    EXPECT_TRUE(has(messages(), "imput img number 3 exceed NUM_PHYSICAL_CAMERAS!"));
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_TRUE(has(messages(), "input param is NULL, should not happen!"));
}

// The motion check: the fourth frame in a row that moves past the threshold passes through
// without library calls, and the fourth still frame after them brings the library back.
TEST_F(RtbV2Frame, FourMovingFramesPassThroughAndFourStillFramesReturn) {
    APSRTBNodeV2* node = started();
    node->m_acceThreshold = 60;
    // A jump of 2 (200 after scaling) moves; negative readings count as 0.
    const float samples[] = {0, 2, 0, 2, 0, -3, 0, 0, 0};
    const bool through[] = {false, false, false, false, true, true, true, true, false};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        RtbFrame frame(int32_t(10 + i), kV2W, kV2H);
        pipeline.forget(&frame.data);
        float v[3] = {samples[i], 0, 0};
        frame.data.pParamsHolder->setArray<float>("accelerometer_data", v, 3);
        standin_journal_clear(kRtbV2Lib);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(journalWith("process ").empty(), through[i]);
    }
}

// The image routines: the record's format code and the library image of locked planes (NV21 5,
// YUV 420 888 6, P010 9; another format keeps only the header words).
TEST_F(RtbV2Frame, ImageRecordsAndLibraryImagesByFormat) {
    struct Case {
        uint32_t hostFormat;
        int32_t recordCode, imageFormat;  // imageFormat 0: header words only
    } const cases[] = {
        {17, 0, 5}, {35, 1, 6}, {54, 7, 9}, {0x7FA30C0A, 7, 9}, {0x20203859, 0, 0},
    };
    uint8_t y[128 * 52] = {}, uv[128 * 26] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostFormat);
        EXPECT_EQ(android::rtbV2FormatCode(c.hostFormat), c.recordCode);
        DizBufferPlanes planes;
        planes.format = c.hostFormat;
        planes.width = 100;
        planes.height = 50;
        planes.planes[0].rowStride = 128;
        planes.planes[0].scanline = 52;
        planes.planes[0].data = y;
        planes.planes[1].rowStride = 128;
        planes.planes[1].scanline = 26;
        planes.planes[1].data = uv;
        Image image;
        EXPECT_EQ(android::rtbV2PrepareImage(&planes, &image), 0);
        EXPECT_EQ(image.imageWidth, 100);
        EXPECT_EQ(image.imageHeight, 50);
        EXPECT_EQ(image.imageSize, 5000);
        EXPECT_EQ(image.bufferType, 1);
        EXPECT_EQ(image.format, c.imageFormat);
        if (c.imageFormat == 0) {
            EXPECT_EQ(image.imageBufferSize, 0);
            EXPECT_EQ(image.planes[0].data, nullptr);
            continue;
        }
        EXPECT_EQ(image.imageBufferSize, 128 * 52 + 128 * 26);
        const Image::Plane& p0 = image.planes[0];
        const Image::Plane& p1 = image.planes[1];
        EXPECT_EQ(std::vector<int32_t>({p0.width, p0.height, p0.stride, p0.scanline, p0.plane_size, p0.fd}),
                  std::vector<int32_t>({100, 50, 128, 52, 128 * 52, 0}));
        EXPECT_EQ(std::vector<int32_t>({p1.width, p1.height, p1.stride, p1.scanline, p1.plane_size, p1.fd}),
                  std::vector<int32_t>({100, 25, 128, 26, 128 * 26, 0}));
        EXPECT_EQ(p0.data, y);
        EXPECT_EQ(p1.data, uv);
    }
    Image image;
    EXPECT_EQ(android::rtbV2PrepareImage(nullptr, &image), 1);
    EXPECT_TRUE(has(messages(), "the format bufferPlanes->format 538982489 not find"));
}

// The message correction by the library's confidence: the real-time distance threshold (22 while
// the last message is 1, else 25) for a touch focus or a frame without faces, and the negative
// confidences.
TEST_F(RtbV2Frame, ConfidenceCorrectsTheMessage) {
    struct Case {
        const char* name;
        uint32_t focusType;
        int32_t faces, confidence, last, portraitMode, message;
        const char* line = nullptr;
        const char* confidenceLine = nullptr;  // the positive confidence's line
    } const cases[] = {
        {"below the threshold of a shown effect", 0, 0, 10, 1, 0, 0, nullptr, "m_lastBokehMsg: 1, m_confidence:10"},
        {"above it", 0, 0, 30, 1, 0, 1, nullptr, "m_lastBokehMsg: 1, m_confidence:30"},
        {"at it", 0, 0, 22, 1, 0, 1, nullptr, "m_lastBokehMsg: 1, m_confidence:22"},
        {"confidence 0 without a face: no correction", 0, 0, 0, 1, 0, 1},
        {"between the two thresholds, effect shown", 0, 0, 23, 1, 4, 1, nullptr, "m_lastBokehMsg: 1, m_confidence:23"},
        {"between the two thresholds, effect not shown", 0, 0, 23, 3, 7, 0, nullptr, "m_lastBokehMsg: 3, m_confidence:23"},
        {"touch focus with a face", 2, 1, 1, 1, 0, 0, nullptr, "m_lastBokehMsg: 1, m_confidence:1"},
        {"faces without a touch focus", 0, 1, 10, 3, 0, 1},
        {"no depth effect", 0, 1, -50, 3, 0, 0, "m_confidence == OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,-50, 0"},
        {"another negative confidence", 0, 1, -3, 3, 0, 3, "m_confidence != OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,-3, 3"},
        {"a portrait mode without messages", 0, 0, -50, 3, 2, 1},
        {"a portrait mode without messages, positive confidence", 0, 0, 10, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV2 node;
        node.m_paramsV2.master.focusType = int32_t(c.focusType);
        node.m_paramsV2.master.face_num = c.faces;
        node.m_paramsV2.portrait_mode = c.portraitMode;
        node.m_confidence = c.confidence;
        node.m_lastBokehMsg = c.last;
        int32_t message = 1;
        messages();
        EXPECT_EQ(node.fillBokehRetMsg(&message, &node.m_paramsV2), 0);
        EXPECT_EQ(message, c.message);
        // The line of the confidence's sign, and no other.
        std::vector<std::string> negative, positive, corrected;
        for (const std::string& l : messages()) {
            if (l.rfind("m_confidence == ", 0) == 0 || l.rfind("m_confidence != ", 0) == 0) negative.push_back(l);
            if (l.rfind("m_lastBokehMsg: ", 0) == 0) positive.push_back(l);
            if (l.find(" ,1, ") != std::string::npos) corrected.push_back(l);
        }
        // A positive confidence below the threshold logs the corrected message.
        const bool correction = c.confidenceLine != nullptr && c.message == 0;
        EXPECT_EQ(corrected, correction ? std::vector<std::string>{std::to_string(c.confidence) + " ,1, 0"}
                                        : std::vector<std::string>{});
        EXPECT_EQ(negative, c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_EQ(positive, c.confidenceLine != nullptr ? std::vector<std::string>{c.confidenceLine}
                                                        : std::vector<std::string>{});
    }
    // Without a message word or a record the answer is 0 as well, and nothing is written.
    APSRTBNodeV2 node;
    node.m_confidence = 10;
    int32_t message = 1;
    EXPECT_EQ(node.fillBokehRetMsg(nullptr, &node.m_paramsV2), 0);
    EXPECT_EQ(node.fillBokehRetMsg(&message, nullptr), 0);
    EXPECT_EQ(message, 1);
}

}  // namespace

namespace {

// An image record from locked planes: the format code, plane 0's geometry, and planes 0, 2 and 1
// in that order.
TEST_F(RtbV2Frame, ImageRecordFromThePlanes) {
    struct Row {
        uint32_t hostFormat;
        int32_t code;
    } const rows[] = {{54, 7}, {0x7FA30C0A, 7}, {35, 1}, {17, 0}};
    APSRTBNodeV2* node = make();
    uint8_t bytes[4] = {};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hostFormat);
        DizBufferPlanes planes;
        planes.format = r.hostFormat;
        planes.width = 96;
        planes.height = 40;
        for (int p = 0; p < DizBufferPlanes::kPlaneNum; ++p) {
            planes.planes[p].data = &bytes[p];
            planes.planes[p].rowStride = 128 + 16 * uint32_t(p);
            planes.planes[p].scanline = 64 + 8 * uint32_t(p);
        }
        android::rtb::image_data_t image{};
        node->fillImagedata(image, planes);
        EXPECT_EQ(image.format, r.code);
        EXPECT_EQ((std::vector<int32_t>{image.width, image.height, image.stride, image.scanline}),
                  (std::vector<int32_t>{96, 40, 128, 64}));
        EXPECT_EQ(image.pY, &bytes[0]);
        EXPECT_EQ(image.plane2, &bytes[2]);
        EXPECT_EQ(image.pV, &bytes[1]);
    }
}

// Every road of the message filter answers 0, with the message and counter it leaves.
TEST_F(RtbV2Frame, FilterAnswersZeroOnEveryRoad) {
    struct Case {
        const char* name;
        int32_t last;
        uint32_t held;
        int32_t maxFrames;
        int rc;
        int32_t message;
        int32_t messageAfter, lastAfter;
        uint32_t heldAfter;
    } const cases[] = {
        {"unchanged", 3, 2, 0, 0, 3, 3, 3, 0},
        {"a 1 past the frame cap", 3, 1, 0, 0, 1, 1, 1, 0},
        {"a change held long enough", 3, 4, 10, -1, 2, 2, 2, 0},
        {"a change held back", 3, 1, 10, 0, 2, 3, 3, 2},
    };
    const int32_t keptCap = android::g_maxframenumber;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV2 node;
        node.m_lastBokehMsg = c.last;
        node.m_filterMeteDataFrameNumber = c.held;
        android::g_maxframenumber = c.maxFrames;
        int32_t msg = c.message;
        EXPECT_EQ(node.filterMsg(c.rc, &msg), 0);
        EXPECT_EQ(msg, c.messageAfter);
        EXPECT_EQ(node.m_lastBokehMsg, c.lastAfter);
        EXPECT_EQ(node.m_filterMeteDataFrameNumber, c.heldAfter);
    }
    android::g_maxframenumber = keptCap;
    APSRTBNodeV2 node;
    EXPECT_EQ(node.filterMsg(0, nullptr), 0);
}

}  // namespace
