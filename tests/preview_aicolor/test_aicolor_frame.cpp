// The colour-retention node's frames: the render around the focus point and in every face, the
// message and its bounds, the low-light hold, the image records, the inputs and their roles, a
// frame the library cannot take, the plain entry, a depth slave, and the reference render.
#include "AIColorNodeFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <tuple>

#include "DIZDump.h"
#include "DIZTimeCalculater.h"
#include "FourPlaneView.h"
#include "TraceCounters.h"

namespace {

using android::APSAIColorNode;

TEST_F(AIColorNode, TheFrameKeepsColourAroundTheFocusPoint) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor", "[0.05, 8500.0, 7000.0, 300.0]");
    APSAIColorNode* node = started();
    EXPECT_TRUE(has(messages(), "faceRatio: 0.05"));
    RtbFrame frame(1);
    slaveEntry(frame);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
    frame.data.inputImages[0].frameId = 7654321;
    frame.data.inputImages[1].frameId = 11;
    // A clock that stands still: both process times are 0 ms.
    android::setPresentTimeClock([]() -> int64_t { return 5000; });
    const int processed = node->doProcess(&frame.data);
    android::setPresentTimeClock(nullptr);
    ASSERT_EQ(processed, 0);
    {
        const auto lines = messages();
        for (const char* want :
             {"E frame number:1", "frame number: 1, output format: 17, stride: 64, scanline: 48",
              "afRect(64x48), masterRatio(1.000000x1.000000), face_num(0)",
              "add master FocusROI = [16, 12, 32, 24] origin = [16, 12, 48, 36]", "rtbOcclusionDetect process",
              "m_lastBokehMsg:1, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:1,mode_0,"
              "rtbOcclusionDetect",
              "aicolorProcess E, cameraId 0",
              "MetaDta: FaceOri(1), ptFocus(32,24), fFaceRatio: 0.05, lowLightTriggerIsoHigh: 8500.000000, "
              "lowLightTriggerIsoLow: 7000.000000, lensDistanceThres: 300.000000",
              "com.tavro.diz.params.aicolor.msg.enable failed", "X frame number:1"})
            EXPECT_TRUE(has(lines, want)) << want;
        EXPECT_TRUE(has(lines, "process_time:0 ms, aicolorProcess X, processresult :0"));
        EXPECT_TRUE(has(lines, "rtb process time: 0 ms, frame number:1"));
        EXPECT_FALSE(has(lines, "no fd in logicMetadata, use previous fd"));
    }
    EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
    EXPECT_EQ(frame.luma(-1), frame.luma(0));
    // Focus region (16, 12, 48, 36) of a 64-wide preview: point (32, 24); the process went
    // through the timestamped entry with the master's time stamp.
    EXPECT_EQ(journalWith("focus "), std::vector<std::string>{"focus 32 24 ori 1 faces 0 level 0"});
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
    EXPECT_EQ(journalWith("timestamp "), std::vector<std::string>{"timestamp 7654321"});
    // A gain above 8000: low light.
    RtbFrame dark(2);
    dark.meta.cameraMetadata[0].isoSensitivity = 9000;
    slaveEntry(dark);
    dark.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    ASSERT_EQ(node->doProcess(&dark.data), 0);
    EXPECT_EQ(dark.data.processDataResult.previewResult.result, 4);
    EXPECT_TRUE(has(messages(), "m_lastBokehMsg:1, object_distance_cm:55, face_widh:0, freal_gain:9000.000000, "
                                "MsgType:4,mode_0,rtbOcclusionDetect"));
    // A face in focus narrower than 76: too far; with the message switch on the library gets no
    // face. A frame without a face record takes the last frame's faces.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor.msg.enable", "[1]");
    RtbFrame face(3);
    slaveEntry(face);
    oneFace(face, 10, 10, 20, 20);
    ASSERT_EQ(node->doProcess(&face.data), 0);
    EXPECT_EQ(face.data.processDataResult.previewResult.result, 3);
    auto lines = messages();
    for (const char* want : {"distance threshold:76", "msg_enable: 1", "msg is not CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS msg:3"})
        EXPECT_TRUE(has(lines, want)) << want;
    RtbFrame bare(4);
    slaveEntry(bare);
    ASSERT_EQ(node->doProcess(&bare.data), 0);
    EXPECT_TRUE(has(messages(), "no fd in logicMetadata, use previous fd"));
    // A refused render is logged.
    root->writeControl(kAicLibName, R"({"fail_process": -3})");
    RtbFrame refused(5);
    slaveEntry(refused);
    ASSERT_EQ(node->doProcess(&refused.data), 0);
    lines = messages();
    EXPECT_EQ(around(lines, "process_time:", " ms, aicolorProcess X, processresult :-3"), 1u);
    EXPECT_TRUE(has(lines, "doAIColorProcess failed, m_masterIndex:0"));
    // No frame record.
    EXPECT_EQ(node->doAIColorProcess(nullptr), -1);
    EXPECT_TRUE(has(messages(), "param: (nil) or mAIColorLibHandle: " + pointer(APSAIColorNode::mAIColorLibHandle) +
                                    " is NULL return"));
}

// Every face the library gets keeps its colour, not only the one the focus point sits in; a frame
// without a face record hands the last faces on.
TEST_F(AIColorNode, ColourStaysInEveryFaceOfTheRecord) {
    APSAIColorNode* node = started();
    constexpr int kW = 160, kH = 64;
    int number = 1;
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "face record" : "no face record");
        RtbFrame frame(number++, kW, kH, false, true, 176);
        slaveEntry(frame);
        // The master's chroma is 60. Face 0 holds the focus point (16, 16) and gives the
        // orientation (180 degrees: code 4); face 1 spans x 110 to 139, y 20 to 49.
        paintChroma(frame.data.inputImages[0].imageBuffer, 60);
        if (record) faces(frame, {{8, 8, 16, 16}, {110, 20, 30, 30}}, {180.0f, 0.0f});
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        const std::vector<std::string> focus = journalWith("focus ");
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_EQ(focus[0].rfind("focus 16 16 ori 4 faces 2 ", 0), 0u) << focus[0];
        for (const auto& [x, y] : {std::pair{110, 20}, {138, 48}, {124, 30}})
            EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 60) << x << "," << y;
        for (const auto& [x, y] : {std::pair{106, 30}, {140, 30}, {124, 52}, {80, 30}})
            EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 128) << x << "," << y;
        standin_journal_clear(kAicLibName);
    }
}

// The current frame's faces reach the library from the first one on: face 0 here reaches past the
// square around the focus point (58, 16), so only its own rectangle keeps (16, 12) and (100, 12).
TEST_F(AIColorNode, TheLibraryGetsEveryFaceFromTheFirst) {
    APSAIColorNode* node = started();
    RtbFrame frame(1, 160, 64, false, true, 176);
    slaveEntry(frame);
    paintChroma(frame.data.inputImages[0].imageBuffer, 60);
    faces(frame, {{8, 8, 100, 16}, {110, 20, 30, 30}});
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    const std::vector<std::string> focus = journalWith("focus ");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].rfind("focus 58 16 ori 1 faces 2 ", 0), 0u) << focus[0];
    for (const auto& [x, y] : {std::pair{16, 12}, {100, 12}, {120, 40}})
        EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 60) << x << "," << y;
    for (const auto& [x, y] : {std::pair{100, 30}, {150, 40}})
        EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 128) << x << "," << y;
}

// The bounds of the reduced message (a distance of 400 and a face of 76 are not too far), the
// message switch only as one entry of 1, and the level record {47, level, level}.
TEST_F(AIColorNode, MessageBoundsTheSwitchAndTheLevelRecord) {
    APSAIColorNode* node = started();
    // A new node's first frame, without a face record: a reset is due, the slave counts as Y8
    // and the remembered faces are none (count -1, orientation 0).
    {
        RtbFrame frame(2, 64, 48, false);
        slaveEntry(frame);
        standin_journal_clear(kAicLibName);
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(node->m_params.slave.format, 3);
        EXPECT_TRUE(has(messages(), "reset this frame before process"));
        const std::vector<std::string> focus = journalWith("focus ");
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_NE(focus[0].find(" ori 0 faces -1 "), std::string::npos) << focus[0];
    }
    struct Case {
        const char* name;
        float distance;
        int32_t faceWidth;  // 0: no face
        const char* msgEnable;  // nullptr: none
        int32_t message;
        const char* focus;  // the library's "focus" journal line
    } const cases[] = {
        {"distance 400", 400.0f, 0, nullptr, 1, "focus 32 24 ori 1 faces 0 level 25"},
        {"distance 401", 401.0f, 0, nullptr, 3, "focus 32 24 ori 1 faces 0 level 25"},
        {"face 76 wide", 55.0f, 76, "[1]", 1, "focus 42 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch of two entries", 55.0f, 75, "[1, 1]", 3, "focus 41 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch 2", 55.0f, 75, "[2]", 3, "focus 41 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch 1", 55.0f, 75, "[1]", 3, "focus 41 19 ori 1 faces 0 level 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.msgEnable != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor.msg.enable", c.msgEnable);
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].focusDistCm = c.distance;
        slaveEntry(frame);
        if (c.faceWidth != 0)
            oneFace(frame, 4, 4, uint32_t(c.faceWidth), 30);
        else
            frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
        frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.25f});
        standin_journal_clear(kAicLibName);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, c.message);
        EXPECT_EQ(journalWith("focus "), std::vector<std::string>{c.focus});
        EXPECT_EQ(journalWith("level record "), std::vector<std::string>{"level record 47 25 25"});
        const auto lines = messages();
        const std::string closing = "m_lastBokehMsg:1, object_distance_cm:" + std::to_string(int(c.distance)) +
                                    ", face_widh:" + std::to_string(c.faceWidth) + ", freal_gain:100.000000, MsgType:" +
                                    std::to_string(c.message) + ",mode_0,rtbOcclusionDetect";
        EXPECT_TRUE(has(lines, closing)) << closing;
        const std::string switchLine = c.msgEnable == nullptr || std::string(c.msgEnable) == "[1, 1]"
                                           ? "com.tavro.diz.params.aicolor.msg.enable failed"
                                           : std::string("msg_enable: ") + c.msgEnable[1];
        EXPECT_TRUE(has(lines, switchLine)) << switchLine;
    }
    // The slave record's format word: 3 for a Y8 slave, else 1, as the master's.
    for (const bool y8 : {false, true}) {
        RtbFrame frame(2, 64, 48, y8);
        slaveEntry(frame);
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(node->m_params.slave.format, y8 ? 3 : 1) << y8;
        EXPECT_EQ(node->m_params.master.format, 1) << y8;
        EXPECT_EQ(node->m_params.output.format, 1) << y8;
    }
    // The occlusion note wants both Y planes.
    for (const bool masterPlane : {true, false}) {
        android::rtb::rtb_process_params_t p = node->m_params;
        (masterPlane ? p.slave.pY : p.master.pY) = nullptr;
        int32_t message = 0;
        messages();
        ASSERT_EQ(node->configRTBMsg(&p, &message), 0);
        EXPECT_FALSE(has(messages(), "rtbOcclusionDetect process")) << masterPlane;
    }
}

// Low light: above 8000 the message is 4 and stays 4 while the gain stays above 7600; at 7600 and
// below it is 1 again, and above 7600 without the low-light state it stays 1.
TEST_F(AIColorNode, LowLightHoldsWhileTheGainStaysAboveTheLowTrigger) {
    APSAIColorNode* node = started();
    const struct {
        uint32_t gain;
        int32_t message;
    } frames[] = {{8000, 1}, {8001, 4}, {7601, 4}, {7600, 1}, {7601, 1}, {8001, 4}};
    int n = 1;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.gain);
        RtbFrame frame(n++);
        frame.meta.cameraMetadata[0].focusDistCm = 55.0f;
        frame.meta.cameraMetadata[0].isoSensitivity = f.gain;
        slaveEntry(frame);
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, f.message);
    }
}

TEST_F(AIColorNode, ImageRecordsByFormat) {
    const struct {
        uint32_t format;
        uint32_t code;
        const char* line;
        uint32_t planeCount;  // planes past the count keep stale entries in the view
    } cases[] = {
        {DIZ_FMT_NV21, 2050, "[ARC_TCF]: format is ASVL_PAF_NV21", 4},
        {DIZ_FMT_YCBCR_420_888, 2049, "[ARC_TCF]: format is ASVL_PAF_NV12", 4},
        {DIZ_FMT_Y8, 1793, "[ARC_TCF]: format is ASVL_PAF_GRAY", 4},
        {DIZ_FMT_NV21, 2050, "[ARC_TCF]: format is ASVL_PAF_NV21", 2},
        {DIZ_FMT_Y8, 1793, "[ARC_TCF]: format is ASVL_PAF_GRAY", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + ", planes " + std::to_string(c.planeCount));
        DizBufferPlanes planes;
        fourplane::fill(planes, c.format);
        planes.planeCount = c.planeCount;
        android::aicolor::Offscreen image{};
        messages();
        ASSERT_TRUE(APSAIColorNode::prepareAlgoImage(planes, &image));
        EXPECT_EQ(image.format, c.code);
        EXPECT_EQ(image.width, int32_t(fourplane::kWidth));
        EXPECT_EQ(image.height, int32_t(fourplane::kHeight));
        for (int p = 0; p < 4; ++p) {
            const bool held = uint32_t(p) < c.planeCount;
            EXPECT_EQ(image.planes[p], held ? fourplane::pixels(p) : nullptr) << p;
            EXPECT_EQ(image.pitches[p], held ? int32_t(fourplane::stride(p)) : 0) << p;
        }
        std::vector<std::string> want = {"[ARC_TCF] (IN)", c.line};
        for (int p = 0; p < int(c.planeCount); ++p)
            want.push_back("[ARC_TCF]: (stImage.ppu8Plane[" + std::to_string(p) + "] : " + pointer(fourplane::pixels(p)) +
                           " )");
        want.push_back("[ARC_TCF] (OUT)");
        EXPECT_EQ(messages(), want);
    }
}

// A third input is refused before any lock; an input that is neither master nor slave leaves the
// slave at index 1, which is then the master's image too.
TEST_F(AIColorNode, InputCountAndTheIndicesTheRolesLeave) {
    APSAIColorNode* node = started();
    RtbFrame other(1);
    other.data.inputImages[0].role = 7;
    other.data.inputImages[1].role = 0;
    other.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    ASSERT_EQ(node->doProcess(&other.data), 0);
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
    RtbFrame three(2);
    three.addInput(DIZ_FMT_NV21, 64, 48, 2);
    messages();
    EXPECT_EQ(node->doProcess(&three.data), -22);
    EXPECT_TRUE(has(messages(), "imput img number 3 exceed NUM_PHYSICAL_CAMERAS!"));
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
}

// An output or a slave without an image record for the library, no slave input, or no output at
// all: the library is not called.
TEST_F(AIColorNode, AFrameTheLibraryCannotTakeIsTheMasters) {
    APSAIColorNode* node = started();
    const struct {
        const char* name;
        std::function<void(RtbFrame&)> setup;
        const char* line;
        bool mastersLuma;  // the output shows the master
    } cases[] = {
        {"P010 output",
         [](RtbFrame& f) {
             f.data.outputImages.clear();
             f.addOutput(DIZ_FMT_P010, 64, 48);
         },
         "[ARC_TCF]: format is not supported!", false},
        {"P010 slave",
         [](RtbFrame& f) { f.data.inputImages[1].imageBuffer = f.makeBuffer(DIZ_FMT_P010, 64, 48); },
         "[ARC_TCF]: format is not supported!", true},
        {"no slave input", [](RtbFrame& f) { f.data.inputImages.pop_back(); }, nullptr, true},
        {"no output", [](RtbFrame& f) { f.data.outputImages.clear(); }, "addr is NULL", false},
    };
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrame frame(number++);
        slaveEntry(frame);
        c.setup(frame);
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 0u);
        if (c.line != nullptr) EXPECT_TRUE(has(messages(), c.line));
        if (c.mastersLuma) EXPECT_EQ(frame.luma(-1), frame.luma(0));
    }
}

// Without the timestamped entry the plain one renders; the missing entry is only noted.
TEST_F(AIColorNode, ThePlainEntryWhenTheTimestampedOneIsMissing) {
    root->useVariant("aicolor-noex", kAicLibFile);
    log.take();
    APSAIColorNode* node = started();
    const std::vector<LogLine> loaded = log.take();
    for (const char* level : {"INFO", "ERROR"}) {
        const auto lines = NodeLogSwitch::messages(loaded, level, "ALGO_AICOLOR");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& m) {
                                    // The loader's error text closes the line.
                                    const std::string tail = "undefined symbol: ARC_DCPLV_ProcessEX";
                                    return m.rfind("aicolorLoadLib dlsym ARC_DCPLV_ProcessEX failed ", 0) == 0 &&
                                           m.size() >= tail.size() &&
                                           m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
                                }),
                  std::string(level) == "INFO" ? 1 : 0)
            << level;
    }
    RtbFrame frame(1);
    slaveEntry(frame);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Process("), 1u);
    EXPECT_EQ(journalWith("timestamp "), std::vector<std::string>{});
    EXPECT_EQ(journalWith("focus "), std::vector<std::string>{"focus 32 24 ori 1 faces 0 level 0"});
}

// A depth slave: the message is the platform's bokeh state, without the node's own decision.
TEST_F(AIColorNode, ADepthSlaveTakesThePlatformsState) {
    APSAIColorNode* node = started();
    for (const bool state : {true, false}) {
        SCOPED_TRACE(state);
        RtbFrame frame(1, 64, 48, true);
        slaveEntry(frame);
        frame.meta.cameraMetadata[0].focusDistCm = 900.0f;  // too far for the node's own rule
        frame.writeMeta();
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        if (state) frame.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{5});
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        const auto lines = messages();
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, state ? 5 : 0);
        EXPECT_TRUE(has(lines, state ? "get bokeh state: 5" : "get meta data [com.tavro.portrait.bokeh.state] fail"));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("m_lastBokehMsg:", 0) == 0; }), 0);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 2u);
}

TEST_F(AIColorNode, ReferenceRenderThroughTheLiveInstance) {
    RtbFrame frame(0);
    DizBufferPlanes in, out;
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.inputImages[0].imageBuffer, &in, 51, -1), 0);
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.outputImages[0].imageBuffer, &out, 51, -1), 0);
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 77, out), -1);
    APSAIColorNode* node = started();
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 77, out), 0);
    EXPECT_EQ(journalWith("quick timestamp "), std::vector<std::string>{"quick timestamp 77"});
    node->doUninit(&frame.data);
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 78, out), -1);
    // A live instance of a library without the quick entry renders nothing.
    root->useVariant("aicolor-noquick", kAicLibFile);
    node = started();
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 79, out), -1);
    node->doUninit(&frame.data);
    camDizBufferUnlock(frame.data.inputImages[0].imageBuffer, nullptr);
    camDizBufferUnlock(frame.data.outputImages[0].imageBuffer, nullptr);
}

// Every input and the output are locked for software read and write, often (usage 51).
TEST_F(AIColorNode, FramesAreLockedWithUsage51) {
    APSAIColorNode* node = started();
    RtbFrame frame(1);
    slaveEntry(frame);
    ASSERT_EQ(frame.data.inputImages.size(), 2u);
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    for (const auto& in : frame.data.inputImages) EXPECT_EQ(DizHostBuffers::lastLockUsage(in.imageBuffer), 51u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(frame.data.outputImages[0].imageBuffer), 51u);
}

}  // namespace
