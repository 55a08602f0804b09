// The AI horizon rectify node: the gravity text, the crop key written before the frame is handed
// back, the field of view by camera, the image formats, registration on the init thread (frames
// before it are declined; a frame sent straight to doProcess waits), the load failures and a
// TSan loop of init, frames and uninit.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "FourPlaneView.h"
#include "DIZNodeDriver.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeStream.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "StillClock.h"
#include "TraceCounters.h"
#include "airectify/APSAIRectifyNode.h"

namespace {

using android::APSAIRectifyNode;
using android::DIZFrameFate;

// The name under which the library's call journal, control text and open handle count are kept.
// The constant after it is the file name that the load tests look up under /odm/lib64.
constexpr const char* kHlc = "libhorizonlinecorrection";
constexpr const char* kHlcSo = "libhorizonlinecorrection.arcsoft.so";

// Records, at each hand-back, whether the frame carried the crop key and whether its buffer was
// still locked.
class WatchingPipeline : public android::DIZAlgoPipeline {
public:
    // Both facts are read before the call is passed on to the base, so they show the frame as the
    // node handed it over. A key written or a lock dropped after this moment would not be seen.
    // The frame needs at least one input image, since the first one is read unconditionally.
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        bool key = false;
        for (const auto& p : frame->params176) key = key || p.key == "ai_rectify_rect";
        keyAtHandBack.push_back(key);
        lockedAtHandBack.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer) != 0);
        return DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    // One entry is added per hand-back, so the size is the number of hand-backs. The refusal tests
    // rely on an empty list as proof that nothing was handed back.
    std::vector<bool> keyAtHandBack;
    std::vector<bool> lockedAtHandBack;
};

// The frame around each test. SetUp notes how many tracked allocations are open, and TearDown
// stops the stream and expects the same number again and no library handle left. A test that puts
// aside its own stream or arms a fault must therefore leave both in a state TearDown can finish.
class AIRectifyNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        // Controls are cleared here as well as in TearDown, so a test starts without failures or
        // delays asked for earlier. The journal is emptied below for the same reason: several
        // tests expect exactly one ARC_HLC_Init call since the start of the test.
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        standin_journal_clear(kHlc);
    }
    void TearDown() override {
        // The stop has to come first, because what a running node holds is still open until its
        // uninit. Counting before it would report live memory as a leak.
        stream.stop();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
        // A fault that was armed but not reached would otherwise hit an allocation of a later
        // test.
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kHlc), 0);
    }
    // Builds a 64x48 frame with the rectify switch on. The index also sets the timestamp, so frame
    // 1 carries 7001, the number the sensor lines and the sensor record are checked against. A
    // null gravity leaves the parameter out altogether, which is a different case from an empty
    // text.
    static std::unique_ptr<PreviewTestFrame> frame(int index, const char* gravity, uint32_t format = DIZ_FMT_NV21) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        // NV21 frames have padded rows, the chroma rows wider than the luma rows.
        DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(format, 64, 48, format == DIZ_FMT_NV21 ? 80 : 0);
        // 80 and 96 differ from each other and from the width of 64, so a pitch taken from the
        // width or from the wrong plane shows up in the logged image line.
        if (format == DIZ_FMT_NV21) spec.chromaRowStride = 96;
        f->addInput(spec);
        f->data.inputImages[0].timeStamp = 7000 + index;
        f->setParam("ai_rectify_enable", "true");
        if (gravity != nullptr) f->setParam("ai_gravity_value", gravity);
        return f;
    }
    // Opens the stream and, unless told otherwise, returns once the node is registered. With wait
    // false the registration thread may still be running, which is what the tests of early frames,
    // slow loads and failed loads need. The checks in here do not end the test, so callers assert
    // on the returned pointer themselves.
    APSAIRectifyNode* start(bool wait = true) {
        auto f = frame(0, nullptr);
        int rc = -1;
        auto* node = static_cast<APSAIRectifyNode*>(stream.open("preview_ai_rectify", pipeline, &f->data, true, &rc));
        EXPECT_EQ(rc, 0);
        if (node != nullptr && wait) waitRegistered(node);
        return node;
    }
    static void waitRegistered(APSAIRectifyNode* node) {
        // Polls up to 2000 times with a sleep of 1 ms, so a registration that does not succeed
        // ends in a failed check after some two seconds instead of a hang. Tests that expect the
        // registration to fail must pass wait as false.
        for (int i = 0; i < 2000 && !node->registered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(node->registered());
    }
    // Messages of the lines at a level under a tag.
    static std::vector<std::string> at(const std::vector<LogLine>& lines, const char* level,
                                       const char* tag = "ALGO_AI_RECTIFY") {
        return NodeLogSwitch::messages(lines, level, tag);
    }
    // Compares whole messages, so an expected count of 1 also rules out a repeated line.
    // NodeLogSwitch::count is used instead where a part of the line is enough, such as
    // "fFov:95.900002".
    static size_t has(const std::vector<std::string>& messages, const std::string& text) {
        return size_t(std::count(messages.begin(), messages.end(), text));
    }
    // Messages of the form head + a non-negative count of microseconds.
    static size_t timed(const std::vector<std::string>& messages, const std::string& head) {
        // The length test demands at least one character after the head, and the digit search
        // rejects a minus sign or trailing text. "cost time:12" counts, while "cost time:" and
        // "cost time:-3" do not.
        return size_t(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.size() > head.size() && m.compare(0, head.size(), head) == 0 &&
                   m.find_first_not_of("0123456789", head.size()) == std::string::npos;
        }));
    }
    // The bytes of the last record of a name the library was handed.
    static std::vector<uint8_t> lastRecord(const std::string& name) {
        std::vector<uint8_t> out;
        const std::string head = "record " + name + " ";
        // A journal line reads "record", the name, one more field and then the bytes in hex; the
        // search for the next space skips that field. The output is emptied at each match, so the
        // last record wins, and the result stays empty if there is none.
        for (const std::string& l : NodeTestRoot::journal(kHlc)) {
            if (l.compare(0, head.size(), head) != 0) continue;
            const std::string hex = l.substr(l.find(' ', head.size()) + 1);
            out.clear();
            // Two hex digits make one byte, so "1b59" gives 27 and 89.
            for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        return out;
    }
    // An absent key becomes a text of its own, so one comparison in a table covers both the frames
    // that get a crop and those that do not.
    static std::string key(PreviewTestFrame& f) {
        std::string v;
        return f.result("ai_rectify_rect", &v) ? v : "(absent)";
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    // Declared before the stream, so it is destroyed after it: members go in reverse order, and
    // the stream was opened with this pipeline.
    WatchingPipeline pipeline;
    NodeStream<APSAIRectifyNode> stream;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// Shows that reading stops at the first thing that is no number and does not resume: "[1,2,x,4]"
// gives 2, and the 4 stays unread. The brackets and commas are not required, as "(5 6)" gives 5
// and 6. Twelve numbers give a count of 10. Values pass through float, hence double(0.1f) and not
// 0.1 in the table.
TEST(AIRectifyGravity, TextIsReadUntilANumberFails) {
    struct Case {
        const char* text;
        int count;
        std::vector<double> values;  // the first four
    } const cases[] = {
        {"[0.1,9.7,0.3,0.0]", 4, {double(0.1f), double(9.7f), double(0.3f), 0.0}},
        {"[1,2,x,4]", 2, {1, 2, 0, 0}},
        {"[]", 0, {0, 0, 0, 0}},
        {"", 0, {0, 0, 0, 0}},
        {"[1,2,3,4,5,6,7,8,9,10,11,12]", 10, {1, 2, 3, 4}},
        {"(5 6)", 2, {5, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Zeroed for each case, so the places past the count compare as 0 against the table.
        double v[android::kGravityValues] = {};
        EXPECT_EQ(android::parseGravityText(c.text, v), c.count);
        EXPECT_EQ(std::vector<double>(v, v + 4), c.values);
        if (c.count == 10) EXPECT_EQ(v[9], 10.0);
    }
}

// Runs one frame per gravity text on a single registered node and checks the log, the crop key,
// the state at the hand-back and the calls the library received. Frames without usable gravity
// must come back delivered and unlocked too, just without the key and without a library call.
TEST_F(AIRectifyNode, CropKeyIsWrittenBeforeTheHandBack) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    struct Case {
        const char* gravity;
        // The key lists the corners from point[3] back to point[0], each with y before x. For the
        // level 64x48 frame that is 48,0 then 48,64 then 0,64 then 0,0. At 45 degrees the inset of
        // 16.970562 makes point[3] {16.970562,31.029438}, so the text starts with
        // 31.029438,16.970562.
        const char* key;
        // Either 0 or 1, and it doubles as the expected count of each line that belongs to the
        // analysis. A case with 0 thus also checks that none of those lines appears.
        size_t processCalls;
        std::vector<std::string> lines;  // the analysis' info lines up to the library call
        const char* crop;                // the library's answer line
    } const cases[] = {
        {"[0,9.8,0,0]", "48.000000,0.000000,48.000000,64.000000,0.000000,64.000000,0.000000,0.000000", 1,
         {"gravityValueStr:[0,9.8,0,0]", "sensor gradient angle data [0.000000], [9.800000], [0.000000], [0.000000]",
          "sensor timeStamp:7001, sensordata fData[0]:0.000000, fData[1]:9.800000, fData[2]:0.000000, fData[3]:0.000000"},
         "ARC_HLC_Process success, CropInfo point[0]:{0.000000,0.000000}, point[1]:{64.000000,0.000000}, "
         "point[2]:{64.000000,48.000000}, point[3]:{0.000000,48.000000}"},
        // 45 degrees: the corners move in by sin 45 x 24.
        {"[1,1,0,0]", "31.029438,16.970562,31.029438,47.029438,16.970562,47.029438,16.970562,16.970562", 1,
         {"gravityValueStr:[1,1,0,0]", "sensor gradient angle data [1.000000], [1.000000], [0.000000], [0.000000]",
          "sensor timeStamp:7001, sensordata fData[0]:1.000000, fData[1]:1.000000, fData[2]:0.000000, fData[3]:0.000000"},
         "ARC_HLC_Process success, CropInfo point[0]:{16.970562,16.970562}, point[1]:{47.029438,16.970562}, "
         "point[2]:{47.029438,31.029438}, point[3]:{16.970562,31.029438}"},
        {"[0,0,0,0]", "(absent)", 0,
         {"gravityValueStr:[0,0,0,0]", "sensor gradient angle data [0.000000], [0.000000], [0.000000], [0.000000]"},
         nullptr},
        {"[]", "(absent)", 0,
         {"gravityValueStr:[]", "sensor gradient angle data [0.000000], [0.000000], [0.000000], [0.000000]"}, nullptr},
        // Only the first four values decide.
        {"[0,0,0,0,5]", "(absent)", 0,
         {"gravityValueStr:[0,0,0,0,5]", "sensor gradient angle data [0.000000], [0.000000], [0.000000], [0.000000]"},
         nullptr},
        {nullptr, "(absent)", 0, {"gravityValueStr:"}, nullptr},
        // Any one of the four values away from 0 lets the frame through; 90 degrees insets by 24.
        {"[5,0,0,0]", "24.000000,24.000000,24.000000,40.000000,24.000000,40.000000,24.000000,24.000000", 1,
         {"gravityValueStr:[5,0,0,0]", "sensor gradient angle data [5.000000], [0.000000], [0.000000], [0.000000]",
          "sensor timeStamp:7001, sensordata fData[0]:5.000000, fData[1]:0.000000, fData[2]:0.000000, fData[3]:0.000000"},
         "ARC_HLC_Process success, CropInfo point[0]:{24.000000,24.000000}, point[1]:{40.000000,24.000000}, "
         "point[2]:{40.000000,24.000000}, point[3]:{24.000000,24.000000}"},
        {"[0,0,0,5]", "48.000000,0.000000,48.000000,64.000000,0.000000,64.000000,0.000000,0.000000", 1,
         {"gravityValueStr:[0,0,0,5]", "sensor gradient angle data [0.000000], [0.000000], [0.000000], [5.000000]",
          "sensor timeStamp:7001, sensordata fData[0]:0.000000, fData[1]:0.000000, fData[2]:0.000000, fData[3]:5.000000"},
         nullptr},
        // Zero within 1e-6: 1e-5 is not, 5e-7 is.
        {"[0,0,0.00001,0]", "48.000000,0.000000,48.000000,64.000000,0.000000,64.000000,0.000000,0.000000", 1,
         {"gravityValueStr:[0,0,0.00001,0]", "sensor gradient angle data [0.000000], [0.000000], [0.000010], [0.000000]"},
         nullptr},
        {"[0,0,0.0000005,0]", "(absent)", 0,
         {"gravityValueStr:[0,0,0.0000005,0]",
          "sensor gradient angle data [0.000000], [0.000000], [0.000000], [0.000000]"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity != nullptr ? c.gravity : "none");
        // The pipeline's lists, the journal and the log are emptied for each case, so the counts
        // below belong to this one frame. The direct call at the end of the previous round left
        // entries in the journal and the log.
        pipeline.keyAtHandBack.clear();
        pipeline.lockedAtHandBack.clear();
        standin_journal_clear(kHlc);
        auto f = frame(1, c.gravity);
        // This is the 90 expected in the meta line below. Without the parameter the node reports
        // 0, which the field of view test checks.
        f->setParam("orientation", "90");
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        const auto lines = log.take();
        const auto info = at(lines, "INFO");
        EXPECT_EQ(has(info, "ai rectify doprocess"), 1u);
        EXPECT_EQ(has(info, "aiRectify rectifyProcess E"), 1u);
        for (const std::string& want : c.lines) EXPECT_EQ(has(info, want), 1u) << want;
        const size_t done = c.processCalls;
        EXPECT_EQ(NodeLogSwitch::count(lines, "sensor timeStamp:"), done);
        EXPECT_EQ(has(info, "aiRectify prepareAlgoImage E"), done);
        EXPECT_EQ(has(info, "aiRectify prepareAlgoImage X"), done);
        // The image line comes under a tag of its own. Its format 2050 is 0x802 in decimal, the
        // value the plane test expects for NV21, and the two pitches are the row sizes set in
        // frame().
        EXPECT_EQ(has(at(lines, "INFO", "ALGO_AI_DE_HAZY"),
                      "m_srcImg.i32Width = 64, m_srcImg.i32Height = 48, m_srcImg.u32PixelArrayFormat = 2050, "
                      "m_srcImg.pi32Pitch[0] = 80, m_srcImg.pi32Pitch[1] = 96."),
                  done);
        // fFov is 71.8 held as a float, which prints as 71.800003 with six decimals. i32FrameID is
        // the index given to frame(), and the active rectangle is the full 64x48 image.
        EXPECT_EQ(has(info, "meta i32DeviceOrientation:90, fFov:71.800003, i32CameraMode:0, i32FrameID:1, rectActive "
                            "left:0, top:0, right:64, bottom:48"),
                  done);
        EXPECT_EQ(timed(info, "after process, arc preview rectify cost time:"), done);
        // The entry count and the first entry's role, at error level, once the buffer is locked.
        EXPECT_EQ(at(lines, "ERROR"), done != 0 ? std::vector<std::string>{"input images: 1, role of the first: 0"}
                                                : std::vector<std::string>{});
        if (c.crop != nullptr) EXPECT_EQ(has(info, c.crop), 1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "ARC_HLC_Process success"), done);
        EXPECT_EQ(timed(at(lines, "INFO", "ALGO_BLOCK"), "aiRectify doProcess X. arc preview rectify cost time:"), done);
        // Status and fate are the same with and without a crop: missing gravity is not an error
        // for the stream, and the frame goes on unrectified.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(key(*f), c.key);
        ASSERT_EQ(pipeline.keyAtHandBack.size(), 1u);
        EXPECT_EQ(pipeline.keyAtHandBack[0], c.processCalls == 1);
        // The lock has to be gone by the time the frame is handed back, on the path with the
        // analysis and on the one without.
        EXPECT_FALSE(pipeline.lockedAtHandBack[0]);
        EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Process("), c.processCalls);
        EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_SetSensorData("), c.processCalls);
        if (c.processCalls != 0) {
            // Gravity sensor type 9, the entry's timestamp, four values.
            const std::vector<uint8_t> sensor = lastRecord("SensorData");
            // This check has to end the test on a mismatch, since the copies below read up to byte
            // 20 and a missing record comes back as an empty vector.
            ASSERT_EQ(sensor.size(), 104u);
            int32_t type = 0, count = 0;
            int64_t stamp = 0;
            // Type, timestamp and count sit at offsets 0, 8 and 16. Copying the bytes avoids
            // reading an int64 through a pointer into a byte buffer.
            std::memcpy(&type, sensor.data(), 4);
            std::memcpy(&stamp, sensor.data() + 8, 8);
            std::memcpy(&count, sensor.data() + 16, 4);
            EXPECT_EQ(type, 9);
            EXPECT_EQ(stamp, 7001);
            EXPECT_EQ(count, 4);
        }
        // The public entry reports the outcome that the frame step drops.
        auto again = frame(2, c.gravity);
        // Zero gravity gives -22 here, while runFrame above reported status 0 for the same text.
        // The key is written by this entry as well, so the result does not depend on the
        // hand-back.
        EXPECT_EQ(node->rectifyProcess(&again->data), c.processCalls == 1 ? 0 : -22);
        EXPECT_EQ(key(*again), c.key);
    }
}

// The cost times are differences of the host clock: a clock that stands still gives 0 ms.
TEST_F(AIRectifyNode, CostTimesAreElapsedMilliseconds) {
    ASSERT_NE(start(), nullptr);
    // The clock is stopped after start() has returned, so the registration still runs on a moving
    // clock and just the frame below sees a standing one. Both cost lines must then end in exactly
    // 0.
    const StillClock still;
    auto f = frame(1, "[0,9.8,0,0]");
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    const auto lines = log.take();
    EXPECT_EQ(has(at(lines, "INFO"), "after process, arc preview rectify cost time:0"), 1u);
    EXPECT_EQ(has(at(lines, "INFO", "ALGO_BLOCK"), "aiRectify doProcess X. arc preview rectify cost time:0"), 1u);
}

// A second stream on the same node registers again and the library still gets the preview form
// of the call: an output image without planes.
TEST_F(AIRectifyNode, ASecondStreamOnTheNodeWritesTheCropKeyAgain) {
    APSAIRectifyNode* node = start();
    ASSERT_NE(node, nullptr);
    const char* level = "48.000000,0.000000,48.000000,64.000000,0.000000,64.000000,0.000000,0.000000";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            // A plane the library left in the output record is cleared at the teardown.
            root->writeControl(kHlc, R"({"mark_output": 1})");
            auto marked = frame(4, "[0,9.8,0,0]");
            EXPECT_EQ(stream.driver->runFrame(&marked->data).fate, DIZFrameFate::Delivered);
            EXPECT_EQ(key(*marked), level);
            // An empty record is enough to stop the stream. The node object stays alive, but it
            // counts as unregistered until the next init has finished.
            android::AlgoPreviewProcessData empty;
            EXPECT_EQ(stream.driver->stopStream(&empty), 0);
            EXPECT_FALSE(node->registered());
            // A frame sent straight to doProcess waits for this stream's registration too.
            root->writeControl(kHlc, R"({"sleep_ms": {"ARC_HLC_Init": 30}})");
            auto init = frame(0, nullptr);
            EXPECT_EQ(stream.driver->startStream(&init->data), 0);
            auto early = frame(5, "[0,9.8,0,0]");
            // A one-plane view after the teardown hands over no plane of the last stream.
            DizHostBuffers::misreportPlaneCountOnNthLock(1, 1);
            standin_journal_clear(kHlc);
            // The library's init sleeps for 30 ms, so this call normally arrives before the
            // registration is done. That registered() holds right after it returns shows that
            // doProcess waited.
            EXPECT_EQ(node->doProcess(&early->data), 0);
            EXPECT_TRUE(node->registered());
            EXPECT_EQ(key(*early), level);
            // The view reports one plane, so the library must see one. Planes kept from the
            // earlier two-plane frames would raise the number.
            EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "preview source planes 1"), 1u);
        }
        auto f = frame(1 + round, "[0,9.8,0,0]");
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(key(*f), level);
    }
}

// Camera id and buffer format vary independently, and each case names the part of a log line that
// proves the choice. In decimal, 2049 is 0x801 and 3841 is 0xF01, and both P010 formats map to the
// latter. A refused format still has to come back delivered and unlocked.
TEST_F(AIRectifyNode, FieldOfViewByPhysicalCameraAndImageFormat) {
    ASSERT_NE(start(), nullptr);
    struct Case {
        int32_t camera;
        uint32_t format;
        const char* line;  // nullptr: the format is refused
        uint32_t planes = 0;  // the view's plane count, when not the buffer's own
    } const cases[] = {
        // Without "orientation" the device orientation is 0.
        {0, DIZ_FMT_NV21, "meta i32DeviceOrientation:0, fFov:71.800003"},
        {2, DIZ_FMT_NV21, "fFov:95.900002"},
        {1, DIZ_FMT_NV21, "fFov:40.299999"},
        {0, DIZ_FMT_YCBCR_420_888, "m_srcImg.u32PixelArrayFormat = 2049"},
        {0, DIZ_FMT_P010_QC, "m_srcImg.u32PixelArrayFormat = 3841"},
        {0, DIZ_FMT_P010, "m_srcImg.u32PixelArrayFormat = 3841"},
        // More planes in use than the image record holds: its four are taken.
        {0, DIZ_FMT_NV21, "m_srcImg.pi32Pitch[0] = 80, m_srcImg.pi32Pitch[1] = 96.", 5},
        {0, DIZ_FMT_RAW16, nullptr},
    };
    for (const Case& c : cases) {
        // The position in the table names the case, since several cases share the same camera or
        // format.
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(1, "[0,9.8,0,0]", c.format);
        f->data.physicCameraId = c.camera;
        // Applies to the next lock, which is the one the frame below takes. With 5 reported
        // planes, the node must stop at the four the image record has room for and still log the
        // pitches 80 and 96.
        if (c.planes != 0) DizHostBuffers::misreportPlaneCountOnNthLock(1, c.planes);
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const std::vector<LogLine> lines = log.take();
        if (c.line != nullptr) {
            EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
            EXPECT_NE(key(*f), "(absent)");
        } else {
            // 0x20 is the RAW16 format code. The refusal happens once the buffer is locked, so the
            // lock count checked below proves that this path unlocks too.
            EXPECT_EQ(NodeLogSwitch::count(lines, "buffer format (0x20) is not supported!"), 1u);
            EXPECT_EQ(key(*f), "(absent)");
        }
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    }
    // A buffer that does not lock: handed back without the key, the library not asked.
    standin_journal_clear(kHlc);
    auto f = frame(2, "[0,9.8,0,0]");
    // Makes the next lock fail. The faults are cleared right after the frame, so the lock of a
    // later frame is not affected.
    DizHostBuffers::failNthLock(1);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(key(*f), "(absent)");
    EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Process("), 0u);
    // The closing cost line belongs to a completed analysis, so it must be missing when the buffer
    // could not be locked.
    EXPECT_EQ(timed(at(log.take(), "INFO", "ALGO_BLOCK"), "aiRectify doProcess X. arc preview rectify cost time:"), 0u);
}

// Calls the image step directly with a hand-filled view of four planes. A step that copied just
// the two planes NV21 normally uses would pass the frame tests but fail here for planes 2 and 3.
TEST_F(AIRectifyNode, TheImageTakesEveryPlaneOfTheLockedBuffer) {
    DizBufferPlanes planes;
    fourplane::fill(planes, DIZ_FMT_NV21);
    android::APSAIRectifyNode* node = start();
    ASSERT_NE(node, nullptr);
    archlc::Offscreen image{};
    EXPECT_EQ(node->prepareAlgoImage(planes, image), 0);
    EXPECT_EQ(image.u32PixelArrayFormat, 0x802u);
    EXPECT_EQ(uint32_t(image.i32Width), fourplane::kWidth);
    EXPECT_EQ(uint32_t(image.i32Height), fourplane::kHeight);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(image.ppu8Plane[p], fourplane::pixels(p)) << p;
        EXPECT_EQ(uint32_t(image.pi32Pitch[p]), fourplane::stride(p)) << p;
    }
}

// The slow library init opens a window in which the node exists but is not registered. getEnable
// has to answer false at once in that window, while doProcess has to block until the registration
// is done and then analyse the frame.
TEST_F(AIRectifyNode, FramesBeforeRegistrationAreDeclinedOrWait) {
    root->writeControl(kHlc, R"({"sleep_ms": {"ARC_HLC_Init": 30}})");
    // The base's counters run on across the tests of the process, so just the difference is
    // compared.
    const int inits = android::DIZAlgoNode::baseInits();
    auto* node = start(false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(android::DIZAlgoNode::baseInits() - inits, 1);
    auto early = frame(1, "[0,9.8,0,0]");
    // This relies on the library still sleeping in its init; with a shorter delay the registration
    // could finish first and the answer would be true.
    EXPECT_FALSE(node->getEnable(&early->data));
    // A frame sent straight to doProcess waits for the registration and is analysed.
    EXPECT_EQ(node->doProcess(&early->data), 0);
    EXPECT_TRUE(node->registered());
    EXPECT_NE(key(*early), "(absent)");
    auto later = frame(2, "[0,9.8,0,0]");
    // Same node and same parameters as the early frame; what changed is that the registration has
    // finished.
    EXPECT_TRUE(node->getEnable(&later->data));
    EXPECT_FALSE(node->getEnable(nullptr));
    later->setParam("ai_rectify_enable", "false");
    EXPECT_FALSE(node->getEnable(&later->data));
    // A frame without the switch is off, and so is the node while the base's switch is off.
    PreviewTestFrame bare(3);
    EXPECT_FALSE(node->getEnable(&bare.data));
    later->setParam("ai_rectify_enable", "true");
    // The frame's own switch is on again here, so the false below comes from the base's switch
    // alone. Both have to be on.
    node->setEnable(false);
    EXPECT_FALSE(node->getEnable(&later->data));
    node->setEnable(true);
    // The registration's opening and closing lines, once each; the base's teardown runs too.
    const int uninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - uninits, 1);
    size_t opened = 0, closed = 0;
    // Taken for the first time in this test, so it covers everything from creation to uninit. The
    // waiting line must appear once, as just one frame was sent to doProcess.
    const auto lines = log.take();
    EXPECT_EQ(has(at(lines, "INFO"), "wait until ai rectifyRegister done"), 1u);
    for (const LogLine& l : lines) {
        opened += NodeLogSwitch::message(l.text) == "rectifyRegister E";
        closed += NodeLogSwitch::message(l.text) == "rectifyRegister X";
    }
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(closed, 1u);
}

// A null record, or a missing piece, is refused by every entry, with one line and nothing
// handed back.
TEST_F(AIRectifyNode, NullRecordsAreRefused) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    PreviewTestFrame bare(3);  // no input images
    struct Case {
        const char* what;
        // The calls hold the node pointer by value and the bare frame by reference, so the frame
        // must outlive the loop.
        std::function<int()> call;
        int rc;
        const char* line;
        const char* tag;
    } const cases[] = {
        {"doInit", [node] { return node->doInit(nullptr); }, -22, "input param is NULL", "ALGO_AI_RECTIFY"},
        {"doProcess", [node] { return node->doProcess(nullptr); }, -22, "input param is NULL", "ALGO_AI_RECTIFY"},
        {"rectifyProcess", [node] { return node->rectifyProcess(nullptr); }, -22, "input param is NULL",
         "ALGO_AI_RECTIFY"},
        {"doCancel", [node] { return node->doCancel(nullptr); }, -1, "input param is NULL", "ALGO_AI_RECTIFY"},
        {"doUninit", [node] { return node->doUninit(nullptr); }, -22, "input param is NULL", "ALGO_AI_RECTIFY"},
        {"rectifyRegister", [node] { return node->rectifyRegister(nullptr); }, -1, "ai ectifyRegister NULL param!",
         "ALGO_AI_RECTIFY"},
        {"rectifyInitArc", [node] { return node->rectifyInitArc(nullptr, nullptr); }, -1,
         "NULL Pointer m_pAIRectifyOps or pParams", "ALGO_RECTIFY"},
        {"rectifyInitArc without a table", [node, &bare] { return node->rectifyInitArc(&bare.data, nullptr); }, -1,
         "NULL Pointer m_pAIRectifyOps or pParams", "ALGO_RECTIFY"},
        {"no input images", [node, &bare] { return node->rectifyProcess(&bare.data); }, -22, "input images is empty!",
         "ALGO_AI_RECTIFY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.take();
        EXPECT_EQ(c.call(), c.rc);
        EXPECT_EQ(has(at(log.take(), "ERROR", c.tag), c.line), 1u);
        // No refused record may reach the pipeline, not even the bare frame, which is a valid
        // record without images.
        EXPECT_TRUE(pipeline.keyAtHandBack.empty());
    }
    // The refused init, uninit and registration must leave the running registration as it was.
    EXPECT_TRUE(node->registered());
    EXPECT_EQ(node->doCancel(&bare.data), 0);
    // After the teardown the table is gone.
    android::AlgoPreviewProcessData empty;
    // The uninit drops the library table but keeps the node object, so the calls below reach a
    // live node without a library and must fail with a line instead of using the table.
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    auto f = frame(4, "[0,9.8,0,0]");
    log.take();
    EXPECT_EQ(node->rectifyProcess(&f->data), -22);
    EXPECT_EQ(node->doLoadLib(), -1);
    const auto lines = log.take();
    EXPECT_EQ(has(at(lines, "ERROR"), "m_pAIRectifyOps is NULL"), 1u);
    EXPECT_EQ(has(at(lines, "INFO"), "load ai rectify lib E"), 1u);
    EXPECT_EQ(has(at(lines, "ERROR"), "ai rectify doLoadLib error"), 1u);
    EXPECT_TRUE(pipeline.keyAtHandBack.empty());
    // Unregistering a second time, with nothing left to release, is accepted and returns 0.
    EXPECT_EQ(node->rectifyUnregister(&f->data), 0);
}

// Creation, the priorities, the load and the engine's init; the teardown.
TEST_F(AIRectifyNode, RegistrationAndTeardownLines) {
    // Both values have to be in place before start(), since the node and its registration thread
    // have taken their priorities by the time it returns. The text "[3]" must arrive as priority
    // 3. TearDown clears them again.
    DIZJsonParser::setJsonValue("com.tavro.diz.ai.rectify.priority", "[3]");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.ai.rectify.registerPriority", "[4]");
    log.take();
    android::DIZCmdThread::clearJournal();
    APSAIRectifyNode* node = start();
    ASSERT_NE(node, nullptr);
    // The registration sets its own thread's priority.
    std::vector<std::string> priorities;
    // Keeps the entries that begin with the call and cuts each after its closing bracket, so
    // whatever follows in the journal does not matter. 3 and 4 differ so that the two threads
    // cannot be mixed up.
    for (const std::string& l : android::DIZCmdThread::journal())
        if (l.rfind("setPriority(", 0) == 0) priorities.push_back(l.substr(0, l.find(')') + 1));
    EXPECT_EQ(std::count(priorities.begin(), priorities.end(), "setPriority(3)"), 1);
    EXPECT_EQ(std::count(priorities.begin(), priorities.end(), "setPriority(4)"), 1);
    auto lines = log.take();
    const auto info = at(lines, "INFO");
    for (const char* want : {"create ai rectify create node successed ", "ai rectify thread priority: 3",
                             "ai rectify register thread priority: 4", "load ai rectify lib E",
                             "aiRectify library version: StandinHLC 2.0", "load ai rectify lib X"})
        EXPECT_EQ(has(info, want), 1u) << want;
    const auto block = at(lines, "INFO", "ALGO_BLOCK");
    EXPECT_EQ(has(block, "rectifyInitArc E"), 1u);
    EXPECT_EQ(has(block, "rectifyInitArc X"), 1u);
    // The engine is made in mode 1; a second registration on the registered node loads nothing.
    auto again = frame(1, nullptr);
    // The count of ARC_HLC_Init below stays at 1, which proves that the refusal comes before the
    // library is asked for a second engine.
    EXPECT_EQ(node->rectifyRegister(&again->data), -1);
    EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Init("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Init(ptr, 1)"), 1u);
    // Opened lazily and never unloaded, the entry points bound in the table's order.
    std::vector<std::string> loading;
    // Other journal entries are dropped, but the order is kept, because the comparison below
    // covers the sequence too: the open first, then the six symbols.
    for (const std::string& l : NodeTestRoot::journal(kHlc))
        if (l.rfind("dlopen(", 0) == 0 || l.rfind("dlsym(", 0) == 0) loading.push_back(l);
    // RTLD_NODELETE keeps the library mapped after dlclose. Once a test has loaded it, it stays in
    // the process, which is why the load failure tests have to check for that first.
    EXPECT_EQ(loading, (std::vector<std::string>{"dlopen(mode=" + std::to_string(RTLD_LAZY | RTLD_NODELETE) + ")",
                                                 "dlsym(ARC_HLC_Init) found", "dlsym(ARC_HLC_Uninit) found",
                                                 "dlsym(ARC_HLC_Process) found", "dlsym(ARC_HLC_SetSensorData) found",
                                                 "dlsym(ARC_HLC_SetCallback) found", "dlsym(ARC_HLC_GetVersion) found"}));
    // Counted before the stop, so the check sees just the closes made by the uninit.
    const size_t closes = NodeTestRoot::countCalls(kHlc, "dlclose");
    EXPECT_EQ(stream.stop(), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "dlclose") - closes, 1u) << "the uninit closes the library";
    lines = log.take();
    EXPECT_EQ(has(at(lines, "INFO", "ALGO_BLOCK"), "aiRectify doUninit E"), 1u);
    EXPECT_EQ(has(at(lines, "INFO", "ALGO_BLOCK"), "aiRectify doUninit X"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "ARC_HLC_Uninit error"), 0u);
}

// Init, the registration's library init, a frame and the uninit run in their trace sections (the
// registration thread's may open inside init's); the registration in its memory scope.
TEST_F(AIRectifyNode, InitFrameAndUninitRunInTheirTraceSections) {
    // The switch is a process-wide global, so its value is saved here and put back at the end for
    // the tests that follow.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    log.take();
    {
        // Each stage gets its own scope and its own counter, made before the stage begins, so a
        // section of one stage cannot show up in the text of another.
        TraceCounters trace;
        ASSERT_NE(start(), nullptr);
        const std::string sections = trace.sections();
        // Init's section is matched by its opening alone, because the registration thread may open
        // its section before init's closes. The registration's section contains no other, so it is
        // matched with its closing bracket.
        EXPECT_EQ(sections.rfind("DIZ Rectify doInit,", 0), 0u) << sections;
        EXPECT_NE(sections.find("DIZ AI Rectify doInit,)"), std::string::npos) << sections;
    }
    auto f = frame(1, "[0,9.8,0,0]");
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(trace.sections(), "DIZ aiRectify doProcess,)");
    }
    {
        TraceCounters trace;
        EXPECT_EQ(stream.stop(), 0);
        EXPECT_EQ(trace.sections(), "DIZ aiRectify doUninit,)");
    }
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: aiRectifyNode "), 1u);
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// Calls of the library that fail, each with its line; registration fails only with the init.
TEST_F(AIRectifyNode, LibraryFailuresAreLogged) {
    struct Case {
        const char* control;
        bool registers;
        const char* startLine;  // error lines of the registration
        const char* startLine2;
        const char* frameLine;  // error line of a frame
        const char* stopLine;   // error line of the teardown
        size_t uninits = 1;     // engine ends at the teardown: only a registered node's engine, when set
    } const cases[] = {
        {R"({"status": {"ARC_HLC_Init": 6}})", false, "ARC_HLC_Init error, ret: 6",
         "ai rectifyRegister rectifyInitArc failed!", "m_pAIRectifyOps is NULL", nullptr, 0},
        {R"({"init_fail_with_handle": 6})", false, "ARC_HLC_Init error, ret: 6",
         "ai rectifyRegister rectifyInitArc failed!", "m_pAIRectifyOps is NULL", nullptr, 0},
        {R"({"init_null_handle": 1})", true, nullptr, nullptr, "sensor data feed error!", nullptr, 0},
        {R"({"status": {"ARC_HLC_GetVersion": 1}})", true, "aiRectify library version is null", nullptr, nullptr,
         nullptr},
        {R"({"status": {"ARC_HLC_SetSensorData": 3}})", true, nullptr, nullptr, "sensor data feed error!", nullptr},
        {R"({"status": {"ARC_HLC_Process": 5}})", true, nullptr, nullptr, "ARC_HLC_Process error, rc:5", nullptr},
        {R"({"status": {"ARC_HLC_Uninit": 4}})", true, nullptr, nullptr, nullptr, "ARC_HLC_Uninit error, rc: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        root->writeControl(kHlc, c.control);
        log.take();
        auto* node = start(false);
        ASSERT_NE(node, nullptr);
        auto f = frame(1, "[0,9.8,0,0]");
        // Returns 0 even when the registration or the analysis failed. It must also return after a
        // failed registration, so the end of the wait cannot depend on success.
        EXPECT_EQ(node->doProcess(&f->data), 0);  // waits for the registration
        EXPECT_EQ(node->registered(), c.registers);
        // Another init before the uninit registers nothing, whether the first one failed or not.
        const size_t inits = NodeTestRoot::countCalls(kHlc, "ARC_HLC_Init(");
        auto again = frame(2, nullptr);
        EXPECT_EQ(node->doInit(&again->data), 0);
        EXPECT_EQ(node->registered(), c.registers);
        EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Init("), inits);
        // A crop is expected when the node registered and the case names no frame error. The
        // failed version query gives the level crop, while the null engine registers but gives no
        // key.
        EXPECT_EQ(key(*f), c.frameLine == nullptr && c.registers ? "48.000000,0.000000,48.000000,64.000000,0.000000,"
                                                                   "64.000000,0.000000,0.000000"
                                                                 : "(absent)");
        const size_t ended = NodeTestRoot::countCalls(kHlc, "ARC_HLC_Uninit(");
        EXPECT_EQ(stream.stop(), 0);
        // No engine was made with the null handle, so its expected count is 0 although the node
        // registered. A case that expects an error from ARC_HLC_Uninit still counts as one call.
        EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "ARC_HLC_Uninit(") - ended, c.uninits);
        // The log was last emptied before start(), so the lines of registration, frame and
        // teardown are checked together.
        const auto errors = at(log.take(), "ERROR");
        for (const char* want : {c.startLine, c.startLine2, c.frameLine, c.stopLine})
            if (want != nullptr) EXPECT_EQ(has(errors, want), 1u) << want;
        // Handles still open are released before the next case, since TearDown expects a count of
        // zero.
        standin_handles_release(kHlc);
        root->clearControls();
    }
}

// With no memory for the library table the registration has to end cleanly: the waiting frame is
// let go, the node stays unregistered and a later try may fail in the same way.
TEST_F(AIRectifyNode, AFailedTableAllocationLeavesTheNodeDisabled) {
    // Armed before start(), so that it hits the first native allocation after this point, which is
    // the table.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    log.take();
    auto* node = start(false);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, "[0,9.8,0,0]");
    EXPECT_EQ(node->doProcess(&f->data), 0);
    EXPECT_FALSE(node->registered());
    EXPECT_EQ(key(*f), "(absent)");
    const auto errors = at(log.take(), "ERROR");
    // The two messages differ just in their ending and come from different places: "is null!" from
    // the registration, "is NULL" from the frame that finds no table.
    EXPECT_EQ(has(errors, "m_pAIRectifyOps is null!"), 1u);
    EXPECT_EQ(has(errors, "m_pAIRectifyOps is NULL"), 1u);
    // Registering again without memory for the table fails the same way.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // Called directly, so this registration runs on the test's own thread and the result can be
    // read at once.
    EXPECT_EQ(node->rectifyRegister(&f->data), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(has(at(log.take(), "ERROR"), "m_pAIRectifyOps is null!"), 1u);
    EXPECT_FALSE(node->registered());
}

// A node the host releases without doUninit frees its frame copy and its library table.
TEST_F(AIRectifyNode, ReleaseWithoutUninitFreesWhatInitMade) {
    const int64_t entered = DIZMemTrace::nativeMemTotal();
    APSAIRectifyNode* node = start();
    ASSERT_NE(node, nullptr);
    // The frame copy is an entered object.
    size_t copies = 0;
    // The copy is recognised by source file name and size, so moving its allocation to another
    // file breaks this count even if the node behaves the same.
    for (const auto& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
        copies += a.file == "APSAIRectifyNode.cpp" && a.size == sizeof(android::AlgoPreviewProcessData);
    EXPECT_EQ(copies, 1u);
    // The driver goes first, while the node still exists. The stream's node pointer is then
    // cleared, so that TearDown's stop does not touch the released node.
    stream.driver.reset();
    android::releaseAlgoNode(node);
    stream.node = nullptr;
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), entered);
}

// The library init takes 20 ms, so uninit can arrive while the registration is still inside the
// library. It has to wait for that thread before it frees anything the thread uses. The frame's
// fate is left open, as it depends on timing.
TEST_F(AIRectifyNode, UninitDuringASlowLoadJoins) {
    root->writeControl(kHlc, R"({"sleep_ms": {"ARC_HLC_Init": 20}})");
    for (int round = 0; round < 5; ++round) {
        auto* node = start(false);
        ASSERT_NE(node, nullptr);
        auto f = frame(1, "[1,1,0,0]");
        stream.driver->runFrame(&f->data);
        EXPECT_EQ(stream.stop(), 0);
    }
}

// Repeats the whole life of a node without waiting for the registration, to give a thread checker
// many interleavings of registration, frames and uninit.
TEST_F(AIRectifyNode, InitFramesAndUninitLoop) {
    for (int round = 0; round < 10; ++round) {
        ASSERT_NE(start(false), nullptr);
        for (int i = 1; i <= 3; ++i) {
            auto f = frame(i, "[0.5,9.7,0.1,0]");
            const auto r = stream.driver->runFrame(&f->data);
            // A frame that comes before the registration is done is skipped and a later one is
            // delivered. Which of the two happens depends on timing, so both are accepted.
            EXPECT_TRUE(r.fate == DIZFrameFate::Skipped || r.fate == DIZFrameFate::Delivered);
        }
        EXPECT_EQ(stream.stop(), 0);
    }
}

struct HlcLoadCase {
    const char* name;
    const char* variant;  // nullptr: no library
    const char* line;
};

// A library that lacks a single entry point is refused as a whole, also when it is one a frame can
// do without, such as the version query. Each case names the line for its missing piece.
const HlcLoadCase kHlcLoadCases[] = {
    {"Missing", nullptr, "dlopen /odm/lib64/libhorizonlinecorrection.arcsoft.so failed!!! dlerror:"},
    {"NoProcess", "hlc-noprocess", "loadlibrary: find ARC_HLC_Process error"},
    {"NoCallback", "hlc-nocallback", "loadlibrary: find ARC_HLC_SetCallback error"},
    {"NoVersion", "hlc-noversion", "loadlibrary: find ARC_HLC_GetVersion error"},
};

// Takes over the fixture, so the load tests get the same setup and the same leak checks.
class AIRectifyLoad : public AIRectifyNode, public ::testing::WithParamInterface<HlcLoadCase> {};

TEST_P(AIRectifyLoad, FailureLeavesTheNodeDisabled) {
    const HlcLoadCase& c = GetParam();
    const std::string path = dizfs::devicePath(std::string("/odm/lib64/") + kHlcSo);
    // RTLD_NOLOAD returns a handle just when the library is already in the process, and that
    // handle counts as an open, hence the dlclose. A copy already loaded stays mapped, so swapping
    // the file would prove nothing. These cases therefore run in full only in a process that has
    // not loaded it before.
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    if (c.variant == nullptr) {
        root->removeLibrary(kHlcSo);
    } else {
        root->useVariant(c.variant, kHlcSo);
    }
    log.take();
    const size_t closes = NodeTestRoot::countCalls(kHlc, "dlclose");
    auto* node = start(false);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, "[0,9.8,0,0]");
    // The first frame waits for the failed registration; neither it nor the next one blocks or
    // reaches the library.
    EXPECT_EQ(node->doProcess(&f->data), 0);
    EXPECT_EQ(node->doProcess(&f->data), 0);
    EXPECT_FALSE(node->registered());
    EXPECT_FALSE(node->getEnable(&f->data));
    EXPECT_EQ(key(*f), "(absent)");
    // The stop must work on a node that did not register, and the file is put back right after it,
    // so that later tests find the complete library.
    EXPECT_EQ(stream.stop(), 0);
    root->restore(kHlcSo);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "ai rectifyRegister Load lib failed!"), 1u);
    // A library that opened is closed again, once.
    EXPECT_EQ(NodeTestRoot::countCalls(kHlc, "dlclose") - closes, c.variant == nullptr ? 0u : 1u);
}

// The case name becomes the last part of the test's name, so a single case can be picked by a
// filter. It must stay unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Library, AIRectifyLoad, ::testing::ValuesIn(kHlcLoadCases),
                         [](const ::testing::TestParamInfo<HlcLoadCase>& info) { return std::string(info.param.name); });

}  // namespace
