// The face attribute node as the host and the face beauty node drive it: the published record
// equals one built from the drawn faces, a configured number of frames late; ages and genders
// after the attribute pass; the front camera's lip colour; a bounded queue; failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "DIZAlgoPipeline.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "NodeLogSwitch.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"
#include "StillClock.h"
#include "TraceCounters.h"
#include "dizandroid/PropertyTable.h"
#include "fad/APSFADNode.h"
#include "fad/APSFADShared.h"
#include "ThreadFault.h"
#include "NodeStream.h"


namespace {

using android::face_data_app_new_t;

struct Square {
    int x, y, size;
};

// Records, at each hand-back, whether the frame's input buffer was still locked.
class WatchingPipeline : public android::DIZAlgoPipeline {
public:
    int deliverBuffer(android::DIZAlgoNode* node, android::AlgoPreviewProcessData* frame, int flag) override {
        lockedAtHandBack.push_back(DizHostBuffers::lockCount(frame->inputImages[0].imageBuffer) != 0);
        return DIZAlgoPipeline::deliverBuffer(node, frame, flag);
    }
    std::vector<bool> lockedAtHandBack;
};

constexpr uint32_t kW = 128;
constexpr uint32_t kH = 64;

// The face SDK stand-in's outline: 137 points clockwise from the top left corner.
void outline(const Square& s, face_data_app_new_t::Points& p) {
    const float w = float(s.size - 1);
    const float h = float(s.size - 1);
    const float perimeter = 2.0f * (w + h);
    for (int k = 0; k < 137; ++k) {
        float d = perimeter * float(k) / 137.0f;
        float x = float(s.x);
        float y = float(s.y);
        if (d < w) {
            x += d;
        } else if ((d -= w) < h) {
            x += w;
            y += d;
        } else if ((d -= h) < w) {
            x += w - d;
            y += h;
        } else {
            y += h - (d - w);
        }
        p.x[k] = int32_t(x);
        p.y[k] = int32_t(y);
    }
}

class FadNode : public ::testing::Test {
protected:
    void SetUp() override {
        root = &NodeTestRoot::get();
        root->clearControls();
        before = DIZMemTrace::outstanding().count;
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        standin_journal_clear("libcvface_api");
    }
    void TearDown() override {
        stop();
        root->clearControls();
        DIZJsonParser::clearJsonValues();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    }
    // tagged: with the colour temperature, the sensitivity and its boost.
    std::unique_ptr<PreviewTestFrame> frame(int index, const std::vector<Square>& faces, int32_t cameraId = 0,
                                            bool tagged = true) {
        auto f = std::make_unique<PreviewTestFrame>(index);
        f->data.cameraId = cameraId;
        f->addInput(DIZ_FMT_NV21, kW, kH, 0, [&faces](int x, int y) {
            for (const Square& s : faces)
                if (x >= s.x && x < s.x + s.size && y >= s.y && y < s.y + s.size) return uint8_t(220);
            return uint8_t(30);
        });
        f->addOutput(DIZ_FMT_NV21, kW, kH);
        f->setTag(0, "com.tavro.facebeauty.level", std::vector<int32_t>{3});
        if (!tagged) return f;
        f->setTag(0, "com.tavro.pf.colortemperature", std::vector<int32_t>{5000});
        f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
        f->setAndroidTag(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, std::vector<int32_t>{150});
        return f;
    }
    void start(PreviewTestFrame& f) {
        node = createNode("preview_fad", &pipeline, &f.data);
        ASSERT_NE(node, nullptr);
        driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
        driver->startStream(&f.data);
    }
    // Runs frames until the engine is ready (the init thread's work), at most a second.
    void waitReady(PreviewTestFrame& f) {
        for (int i = 0; i < 200 && !node->getEnable(&f.data); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(node->getEnable(&f.data));
        driver->runFrame(&f.data);  // the first accepted frame after doInit is refused
    }
    void stop() { stream.stop(); }
    // Waits until the attribute thread holds its own result block, at most ten seconds.
    static void waitForAttributeResults() {
        const auto resultsHeld = [] {
            for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
                if (a.file == "APSFADNode.cpp" && a.size == 4 * sizeof(android::FADAttrResult)) return true;
            return false;
        };
        for (int i = 0; i < 2000 && !resultsHeld(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(resultsHeld());
    }
    // The lines logged from now until one holds text, waiting at most a second.
    std::vector<LogLine> linesUntil(const std::string& text) {
        std::vector<LogLine> lines;
        for (int i = 0; i < 200 && NodeLogSwitch::count(lines, text) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (LogLine& l : log.take()) lines.push_back(std::move(l));
        }
        return lines;
    }
    // What the face beauty node reads after fillFaceData: the tag's record, or false.
    static bool published(PreviewTestFrame& f, face_data_app_new_t* out) {
        void* data = nullptr;
        size_t count = 0;
        if (android::DIZMetadata::getMetadata(f.data.inputImages[0].metadata, f.tags(), "com.tavro.fb.face.info", &data,
                                              &count) != 0 ||
            count != 1717)
            return false;
        std::memcpy(out, data, sizeof(*out));
        return true;
    }

    NodeTestRoot* root = nullptr;
    size_t before = 0;
    WatchingPipeline pipeline;
    NodeStream<android::DIZAlgoNode> stream;
    android::DIZAlgoNode*& node = stream.node;
    std::unique_ptr<android::DIZNodeDriver>& driver = stream.driver;
    NodeLogSwitch logSwitch;
    LogCapture log;
};

// The init thread runs in a memory scope and a trace section of its own; each frame in its section.
TEST_F(FadNode, InitAndFrameRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    auto f0 = frame(0, {{16, 16, 24}});
    log.take();
    {
        TraceCounters trace;
        start(*f0);
        for (int i = 0; i < 200 && !node->getEnable(&f0->data); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(node->getEnable(&f0->data));
        // The thread closes its section and scope right after it marks the engine ready.
        size_t scopes = 0;
        for (int i = 0; i < 200 && scopes == 0; ++i) {
            for (const LogLine& l : log.take()) scopes += NodeLogSwitch::message(l.text).rfind("mem: fadNode ", 0) == 0;
            if (scopes == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(scopes, 1u);
        EXPECT_EQ(trace.sections(), "DIZ FAD doInit,)");
    }
    driver->runFrame(&f0->data);  // the first accepted frame after doInit is refused
    auto f1 = frame(1, {{16, 16, 24}});
    {
        TraceCounters trace;
        EXPECT_EQ(driver->runFrame(&f1->data).status, 0);
        EXPECT_EQ(trace.sections(), "DIZ FAD doProcess,)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// The tracker's orientation code from the preview orientation (90 and 270 swapped first) and the
// camera: the boundary angles 45, 135, 225 and 315 differ between front and rear.
TEST_F(FadNode, TrackerOrientationCodeByAngleAndCamera) {
    // rotation: the device orientation (90 and 270 swapped) for the front camera, 360 minus it for the rear.
    struct Case {
        int32_t cameraId, orientation, code, rotation;
    } const cases[] = {{0, 135, 8, 225}, {1, 135, 4, 135}, {0, 45, 1, 315}, {1, 45, 8, 45},
                       {0, 225, 4, 135}, {1, 225, 2, 225}, {0, 315, 2, 45},  {1, 315, 1, 315},
                       {0, 90, 2, 90},   {1, 270, 8, 90},  {0, 400, 1, -40}, {1, 400, 2, 400},
                       // -1 and the other negative angles, and each range's last angle.
                       {0, -1, 2, -1},   {1, -1, 8, -1},   {0, -5, 2, 365},  {1, -5, 1, -5},
                       {0, 0, 1, 360},   {0, 44, 1, 316},  {1, 134, 8, 134}, {0, 224, 4, 136},
                       {1, 314, 2, 314}, {1, 360, 1, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cameraId) + " " + std::to_string(c.orientation));
        const std::vector<Square> faces = {{16, 16, 24}};
        auto f0 = frame(0, faces, c.cameraId);
        start(*f0);
        waitReady(*f0);
        standin_journal_clear("libcvface_api");
        auto f = frame(1, faces, c.cameraId);
        f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{c.orientation});
        log.take();
        driver->runFrame(&f->data);
        // One face on the 128 x 64 preview (its stride and scanline); its outline starts at the square's corner.
        const auto lines = log.take();
        const int device = c.orientation == 90 ? 270 : c.orientation == 270 ? 90 : c.orientation;
        EXPECT_EQ(linesAt(lines, "DEBUG", "imageSensorFacing[" + std::to_string(c.cameraId) + "], deviceOrientation " +
                                              std::to_string(device)),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "Face count: 1, orientation: " + std::to_string(c.code) + ", rotation: " +
                                             std::to_string(c.rotation) +
                                             " result: 0pFrameInfo->fdFrameWidth:128, pFrameInfo->fdFrameHeight:64"),
                  1u);
        char meta[32];
        std::snprintf(meta, sizeof(meta), "%p", static_cast<void*>(f->data.inputImages[0].metadata));
        EXPECT_EQ(linesAt(lines, "INFO", std::string("fad_frame_idx: 1, facecnt: 1, key [X, Y] = [16, 16], meta ptr: ") + meta),
                  1u);
        std::vector<std::string> texts;
        for (const LogLine& l : lines) texts.push_back(NodeLogSwitch::message(l.text));
        for (const char* pattern : {R"(Face detection spend time\(ms\): \d+)", R"(E, frameIdx: 1)",
                                    R"(X, frameIdx: 1, result: 0, spend: \d+ ms\))"}) {
            const std::regex re(pattern);
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return std::regex_match(t, re); }),
                      1)
                << pattern;
        }
        std::string call;
        for (const std::string& l : NodeTestRoot::journal("libcvface_api"))
            if (l.find("cv_face_track(") != std::string::npos) call = l;
        ASSERT_FALSE(call.empty());
        // The seventh argument is the orientation code.
        size_t at = call.find('(');
        for (int i = 0; i < 6 && at != std::string::npos; ++i) at = call.find(", ", at + 1);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(std::atoi(call.c_str() + at + 2), c.code) << call;
        stop();
    }
}

// Started without a frame record, the node keeps its first camera id 0: a front-camera frame
// is tracked as from the rear camera.
TEST_F(FadNode, StartWithoutAFrameTracksAsTheRearCamera) {
    auto f0 = frame(0, {{16, 16, 24}}, 1);
    node = createNode("preview_fad", &pipeline, &f0->data);
    ASSERT_NE(node, nullptr);
    driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
    EXPECT_EQ(driver->startStream(nullptr), 0);
    waitReady(*f0);
    auto f = frame(1, {{16, 16, 24}}, 1);
    log.take();
    driver->runFrame(&f->data);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "imageSensorFacing[0], deviceOrientation 0"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "imageSensorFacing[1], deviceOrientation 0"), 0u);
}

// Two drawn faces, and a frame without faces, whose record counts none.
TEST_F(FadNode, PublishedRecordMatchesTheDrawnFacesCachedNumFramesLate) {
    root->writeControl("libcvface_api",
                       "{\"faces\": [{\"yaw\": 10.5, \"pitch\": -3.25, \"roll\": 2.0, \"occluded\": 1}]}");
    DIZJsonParser::setJsonValue("com.tavro.diz.params.fad", "3");
    dizandroid::setProperty("vendor.tavro.camera.attri.enable", "0");
    g_PropEnableFlag = true;  // no attribute thread: ages stay 0 here
    const std::vector<std::vector<Square>> cases = {{{16, 16, 24}, {64, 20, 20}}, {}};
    for (const std::vector<Square>& faces : cases) {
        SCOPED_TRACE(faces.size());
        auto f0 = frame(0, faces);
        start(*f0);
        EXPECT_EQ(android::APSFADNode::cachedNum(), 3);
        waitReady(*f0);
        face_data_app_new_t expected{};
        expected.versionId = 6;
        expected.face_num = int32_t(faces.size());
        expected.fixedWord = -1;
        expected.points_count = 137;
        for (size_t i = 0; i < faces.size(); ++i) {
            outline(faces[i], expected.ffd_data[i]);
            // Only points 0 to 105 carry the tracker's occlusion byte.
            for (int k = 0; k < 106; ++k) expected.ffd_data[i].occlusion[k] = 1;
            expected.yaw[i] = 10500;  // the script repeats its last entry
            expected.pitch[i] = -3250;
            expected.roll[i] = 2000;
        }
        expected.iso = 600;
        int firstPublished = -1;
        for (int i = 1; i <= 10; ++i) {
            auto f = frame(i, faces);
            f->setTag(0, "com.tavro.pf.colortemperature", std::vector<int32_t>{5000 + i});  // marks the frame
            log.take();
            const auto r = driver->runFrame(&f->data);
            EXPECT_EQ(r.fate, android::DIZFrameFate::Delivered) << i;
            ASSERT_FALSE(pipeline.lockedAtHandBack.empty());
            EXPECT_FALSE(pipeline.lockedAtHandBack.back()) << "unlocked before the hand-back, frame " << i;
            // The crop is the whole frame: each face's reference rectangle is its tracked one.
            std::vector<std::string> tracked, reference;
            for (const std::string& m : NodeLogSwitch::messages(log.take(), "INFO", "ALGO_FACEINFO")) {
                if (m.rfind("Face left ", 0) != 0 || m.size() < 2) continue;
                (m.compare(m.size() - 2, 2, " E") == 0 ? tracked : reference).push_back(m.substr(0, m.size() - 2));
            }
            EXPECT_EQ(tracked.size(), faces.size()) << i;
            EXPECT_EQ(reference, tracked) << i;
            const int answer = android::APSFADNode::fillFaceData(&f->data);
            face_data_app_new_t got{};
            if (!published(*f, &got)) {
                EXPECT_EQ(answer, -22) << i;
                continue;
            }
            EXPECT_EQ(answer, 0);
            if (firstPublished < 0) firstPublished = i;
            expected.colorTemperature = 5000 + i - 3;  // three frames late
            EXPECT_EQ(got.face_num, expected.face_num) << "frame " << i;
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof(got)), 0) << "frame " << i;
        }
        // Frame 4 is the first with a result three frames older and a newer one after it.
        EXPECT_EQ(firstPublished, 4);
        stop();
    }
    g_PropEnableFlag = false;
}

// A refusal while the beauty node waits for the next result stops the flow: that frame gets no tag.
android::DIZAlgoNode* gRefusingNode = nullptr;
std::vector<std::string> gWaitLines;
void refuseOnWait(const struct __android_logger_data*, const char* message) {
    const auto text = messageAt(message != nullptr ? message : "", "INFO");
    if (!text || text->find("wait for fad processing done") == std::string::npos) return;
    gWaitLines.push_back(*text);
    android::AlgoPreviewProcessData noInput;  // no input image: refused
    if (gWaitLines.size() == 1) gRefusingNode->tryProcess(&noInput);
}

TEST_F(FadNode, ARefusalDuringTheWaitLeavesTheFrameUntagged) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.fad", "3");
    auto f0 = frame(0, {});
    start(*f0);
    waitReady(*f0);
    for (int i = 1; i <= 5; ++i) {
        auto f = frame(i, {});
        driver->runFrame(&f->data);
    }
    // Frame 7 takes frame 4's result and leaves frames 4 and 5 queued: no more than the cached 3.
    auto taken = frame(7, {});
    EXPECT_EQ(android::APSFADNode::fillFaceData(&taken->data), 0);
    face_data_app_new_t got{};
    EXPECT_TRUE(published(*taken, &got));
    EXPECT_EQ(android::APSFADNode::queueSize(), 2u);
    auto waiting = frame(8, {});
    gRefusingNode = node;
    gWaitLines.clear();
    __android_log_set_logger(&refuseOnWait);
    const int answer = android::APSFADNode::fillFaceData(&waiting->data);
    LogCapture again;  // back to capturing
    EXPECT_EQ(gWaitLines,
              std::vector<std::string>{"frameIndex: 8, m_fadResultQueue.size: 2, wait for fad processing done ..."});
    EXPECT_EQ(answer, -22);
    EXPECT_FALSE(published(*waiting, &got));
    stop();
}

// With the flow running and no result newer than the lag, the beauty node waits four times and
// gets the last result again.
TEST_F(FadNode, ARunningFlowWaitsThenRepeatsTheLastResult) {
    auto f0 = frame(0, {});
    start(*f0);
    waitReady(*f0);
    for (int i = 1; i <= 4; ++i) {
        auto f = frame(i, {});
        f->setTag(0, "com.tavro.pf.colortemperature", std::vector<int32_t>{5000 + i});  // marks the frame
        driver->runFrame(&f->data);
    }
    // Frame 5 takes frame 3's result, leaving frames 3 and 4: as many as the lag of 2.
    auto taken = frame(5, {});
    log.take();
    EXPECT_EQ(android::APSFADNode::fillFaceData(&taken->data), 0);
    face_data_app_new_t got{};
    ASSERT_TRUE(published(*taken, &got));
    EXPECT_EQ(got.colorTemperature, 5003);
    EXPECT_EQ(android::APSFADNode::queueSize(), 2u);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "wait for fad processing done"), 0u);
    auto again = frame(6, {});
    EXPECT_EQ(android::APSFADNode::fillFaceData(&again->data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "frameIndex: 6, m_fadResultQueue.size: 2, wait for fad processing done ..."), 4u);
    got = {};
    ASSERT_TRUE(published(*again, &got));
    EXPECT_EQ(got.colorTemperature, 5003);
    EXPECT_EQ(android::APSFADNode::queueSize(), 2u);
}

// Two queued results: searched with a lag of one (frame 2 takes frame 1's result), not with a lag
// of two (frame 3 would take frame 1's); the newest result is not taken without a newer one after
// it (frame 4 finds none).
TEST_F(FadNode, TheSearchNeedsMoreResultsThanTheLag) {
    for (const auto& [lag, index, answer, temperature] :
         {std::tuple{"1", 2, 0, 5001}, {"2", 3, -22, 0}, {"1", 4, -22, 0}}) {
        SCOPED_TRACE(testing::Message() << lag << " " << index);
        DIZJsonParser::setJsonValue("com.tavro.diz.params.fad", lag);
        auto f0 = frame(0, {});
        start(*f0);
        waitReady(*f0);
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, {});
            f->setTag(0, "com.tavro.pf.colortemperature", std::vector<int32_t>{5000 + i});
            driver->runFrame(&f->data);
        }
        auto beauty = frame(index, {});
        EXPECT_EQ(android::APSFADNode::fillFaceData(&beauty->data), answer);
        face_data_app_new_t got{};
        EXPECT_EQ(published(*beauty, &got), answer == 0);
        EXPECT_EQ(got.colorTemperature, temperature);
        stop();
    }
}

// doUninit ends the flow: the beauty node's next frame neither waits nor gets the last result.
TEST_F(FadNode, UninitEndsTheFlowOfResults) {
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    std::vector<std::unique_ptr<PreviewTestFrame>> frames;
    int answer = -22;
    for (int i = 1; i <= 6; ++i) {
        frames.push_back(frame(i, {{16, 16, 24}}));
        driver->runFrame(&frames.back()->data);
        answer = android::APSFADNode::fillFaceData(&frames.back()->data);
    }
    ASSERT_EQ(answer, 0);
    EXPECT_EQ(driver->stopStream(&f0->data), 0);
    auto next = frame(7, {{16, 16, 24}});
    log.take();
    EXPECT_EQ(android::APSFADNode::fillFaceData(&next->data), -22);
    face_data_app_new_t got{};
    EXPECT_FALSE(published(*next, &got));
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "wait for fad processing done"), 0u);
}

// Frames without their tags: the sensitivity counts as 0 and its boost as 100, the colour
// temperature as 0, each missing tag logged; a null frame gets nothing.
TEST_F(FadNode, MissingTagsGiveTheDefaults) {
    struct Case {
        bool sensitivity;
        int32_t iso;
    } const cases[] = {{false, 0}, {true, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        auto f0 = frame(0, {});
        start(*f0);
        waitReady(*f0);
        log.take();
        face_data_app_new_t got{};
        bool found = false;
        for (int i = 1; i <= 6; ++i) {
            auto f = frame(i, {}, 0, false);
            if (c.sensitivity) f->setAndroidTag(0, ANDROID_SENSOR_SENSITIVITY, std::vector<int32_t>{400});
            EXPECT_EQ(driver->runFrame(&f->data).fate, android::DIZFrameFate::Delivered) << i;
            android::APSFADNode::fillFaceData(&f->data);
            found = published(*f, &got);
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(got.iso, c.iso);
        EXPECT_EQ(got.colorTemperature, 0);
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "ANDROID_SENSOR_SENSITIVITY is NULL!"), c.sensitivity ? 0u : 6u);
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.pf.colortemperature is null"), 6u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get meta data [com.tavro.preview.orientation] fail"), 6u);
        stop();
    }
    EXPECT_EQ(android::APSFADNode::fillFaceData(nullptr), -22);
}

// A tracker that finds five faces (its limit of 4 refused): the record holds the first four, each
// with its points and angles, and nothing past them.
TEST_F(FadNode, RecordHoldsAtMostFourFaces) {
    root->writeControl("libcvface_api",
                       R"({"default_face_limit": 5, "status": {"cv_face_track_set_detect_face_cnt_limit": 3},)"
                       R"( "faces": [{"yaw": 10.5, "pitch": -3.25, "roll": 2.0}]})");
    const std::vector<Square> five = {{4, 24, 16}, {28, 24, 16}, {52, 24, 16}, {76, 24, 16}, {100, 24, 16}};
    auto f0 = frame(0, five);
    start(*f0);
    waitReady(*f0);
    face_data_app_new_t got{};
    bool found = false;
    for (int i = 1; i <= 6; ++i) {
        auto f = frame(i, five);
        driver->runFrame(&f->data);
        android::APSFADNode::fillFaceData(&f->data);
        found = published(*f, &got);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(got.face_num, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.ffd_data[i].x[0], five[size_t(i)].x);  // the first point is the top-left corner
        EXPECT_EQ(got.yaw[i], 10500);
        EXPECT_EQ(got.pitch[i], -3250);
        EXPECT_EQ(got.roll[i], 2000);
        EXPECT_EQ(got.faceLuma[i], 0);
    }
}

TEST_F(FadNode, AgesAndGendersAfterTheAttributePass) {
    // A face at the left edge, and one inside; the attribute pass gets the tracker's faces.
    for (const Square& face : {Square{0, 16, 24}, Square{16, 16, 24}}) {
        SCOPED_TRACE(face.x);
        standin_journal_clear("libcvface_api");
        root->writeControl("libcvface_api", "{\"faces\": [{\"age\": 31.7, \"gender\": 1}]}");
        auto f0 = frame(0, {face});
        start(*f0);
        waitReady(*f0);
        int age = 0;
        int gender = 0;
        size_t attributeLines = 0;
        for (int i = 1; i < 200 && age == 0; ++i) {
            auto f = frame(i, {face});
            driver->runFrame(&f->data);
            attributeLines += linesAt(log.take(), "INFO", "face[0]: smile: 0, age:31, gender: 100");
            android::APSFADNode::fillFaceData(&f->data);
            face_data_app_new_t got{};
            if (published(*f, &got)) {
                age = got.age[0];
                gender = got.gender[0];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(age, 31);
        EXPECT_EQ(gender, 100);
        // The frame that took the attributes over logged them.
        EXPECT_GE(attributeLines, 1u);
        // The attribute pass gets the buffer as format 0, its width as the stride, the whole luma
        // copied (the picture's corners are 30).
        size_t passes = 0;
        for (const std::string& l : NodeTestRoot::journal("libcvface_api")) {
            if (l.rfind("attributes of ", 0) == 0) {
                EXPECT_EQ(l, "attributes of 1 faces in 128x64, format 0, stride 128");
                ++passes;
            }
            if (l.rfind("attribute image ", 0) == 0) EXPECT_EQ(l, "attribute image first 30 last 30");
            if (l.rfind("track format ", 0) == 0) EXPECT_EQ(l, "track format 2");  // the grey image
            if (l.rfind("attribute face ", 0) == 0)
                EXPECT_EQ(l, "attribute face 0 left " + std::to_string(face.x) + " top 16");
        }
        EXPECT_GE(passes, 1u);
        stop();
    }
}

// The frame path copies the attribute results while it holds the hand-off lock: a face line
// logged by that copy finds the lock taken for any other thread.
std::atomic<int> g_faceLines{0};
std::atomic<int> g_faceLinesUnderLock{0};
void lockProbingLogger(const struct __android_logger_data*, const char* message) {
    if (message == nullptr || std::strstr(message, "face[0]: smile: ") == nullptr) return;
    ++g_faceLines;
    std::thread([] {
        std::mutex& m = android::fadShared().libInfo->lock;
        if (m.try_lock())
            m.unlock();
        else
            ++g_faceLinesUnderLock;
    }).join();
}

TEST_F(FadNode, AttributeResultsAreCopiedUnderTheHandOffLock) {
    const std::vector<Square> face = {{16, 16, 24}};
    auto f0 = frame(0, face);
    start(*f0);
    waitReady(*f0);
    waitForAttributeResults();
    auto first = frame(1, face);  // handed to the attribute thread
    driver->runFrame(&first->data);
    android::FADLibInfo* info = android::fadShared().libInfo;
    const auto passDone = [&] {
        if (NodeTestRoot::countCalls("libcvface_api", "attributes of ") == 0) return false;
        std::lock_guard<std::mutex> lock(info->lock);
        return !info->frameReady;
    };
    for (int i = 0; i < 200 && !passDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(passDone());
    g_faceLines = 0;
    g_faceLinesUnderLock = 0;
    __android_log_set_logger(&lockProbingLogger);
    auto second = frame(2, face);  // not handed over: only the copy of the results takes the lock
    driver->runFrame(&second->data);
    LogCapture again;
    EXPECT_EQ(g_faceLines.load(), 1);
    EXPECT_EQ(g_faceLinesUnderLock.load(), 1);
}

// A tracking result of no faces is released when the library hands one back (none else is).
TEST_F(FadNode, TrackingResultWithoutFacesIsReleased) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        root->writeControl("libcvface_api", empty ? R"({"empty_result": 1})" : "{}");
        auto f0 = frame(0, {});
        start(*f0);
        waitReady(*f0);
        standin_journal_clear("libcvface_api");
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, {});
            EXPECT_EQ(driver->runFrame(&f->data).status, 0);
        }
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track("), 2u);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_release_tracker_result(ptr, 0)"), empty ? 2u : 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_release_tracker_result("), empty ? 2u : 0u);
        stop();
    }
}

// The attribute pass takes the first frame with faces after the set-up, then every twentieth; a
// frame without faces starts the count again. Every result is released once, and a frame takes
// the attributes of no more faces than the last pass had.
TEST_F(FadNode, AttributePassOnTheFirstFaceFrameThenEveryTwentieth) {
    root->writeControl("libcvface_api",
                       R"({"faces": [{"age": 31.7, "gender": 1}, {"age": 45.2, "gender": 0}]})");
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    standin_journal_clear("libcvface_api");
    const auto passes = [] { return NodeTestRoot::countCalls("libcvface_api", "attributes of "); };
    const auto releases = [] { return NodeTestRoot::countCalls("libcvface_api", "cv_face_release_tracker_result("); };
    // Waits at most a second for n passes and r releases; the thread's release comes under the
    // same lock that clears its busy flag.
    const auto settle = [&](size_t n, size_t r) {
        for (int i = 0; i < 200 && (passes() < n || releases() < r); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const std::vector<Square> one = {{40, 20, 24}};
    const std::vector<Square> two = {{8, 20, 24}, {72, 20, 24}};
    struct Step {
        int frames;
        const std::vector<Square>* faces;
        size_t passes;  // after the frames
    } const steps[] = {{1, &two, 1}, {19, &two, 1}, {1, &two, 2}, {1, nullptr, 2}, {1, &one, 3}, {1, &two, 3}};
    int index = 1;
    size_t faceFrames = 0;
    std::vector<LogLine> lines;
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) {
            auto f = frame(index++, s.faces != nullptr ? *s.faces : std::vector<Square>{});
            log.take();
            driver->runFrame(&f->data);
            lines = log.take();
            faceFrames += s.faces != nullptr;
        }
        settle(s.passes, faceFrames);
        EXPECT_EQ(passes(), s.passes) << "after frame " << index - 1;
        // Each frame's faces are released once, by the frame or by the pass it was handed to.
        EXPECT_EQ(releases(), faceFrames) << "after frame " << index - 1;
    }
    // The last frame's second face: the last pass had one face, the one before it two.
    EXPECT_EQ(linesAt(lines, "INFO", "face[0]: smile: 0, age:31, gender: 100"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "face[1]: ", false), 0u);
}

// The tracker's detect interval follows whether faces are seen: asked again only on a change, and
// again after a refusal.
TEST_F(FadNode, DetectIntervalFollowsTheFaces) {
    // Back camera 25 frames with faces and 6 without; the front camera (id 1) 20 and 3.
    for (const auto& [camera, withFaces, without] : {std::tuple{0, 25, 6}, {1, 20, 3}}) {
        SCOPED_TRACE(camera);
        root->clearControls();
        auto f0 = frame(0, {}, camera);
        start(*f0);
        waitReady(*f0);
        const std::string asked = "cv_face_track_set_detect_interval(ptr, ";
        struct Step {
            bool face;
            const char* control;
            std::string call;  // the interval asked, or none
            bool refused;
        } const steps[] = {
            {true, nullptr, asked + std::to_string(withFaces) + ", ptr)", false},
            {true, nullptr, "", false},
            {false, R"({"status": {"cv_face_track_set_detect_interval": 5}})",
             asked + std::to_string(without) + ", ptr)", true},
            {false, "{}", asked + std::to_string(without) + ", ptr)", false},
            {false, nullptr, "", false},
        };
        int i = 1;
        for (const Step& st : steps) {
            SCOPED_TRACE(i);
            if (st.control != nullptr) root->writeControl("libcvface_api", st.control);
            standin_journal_clear("libcvface_api");
            log.take();
            auto f = frame(i++, st.face ? std::vector<Square>{{16, 16, 24}} : std::vector<Square>{}, camera);
            driver->runFrame(&f->data);
            std::vector<std::string> calls;
            size_t presets = 0;  // the previous interval is handed in as -1
            for (const std::string& l : NodeTestRoot::journal("libcvface_api")) {
                if (l.rfind("cv_face_track_set_detect_interval(", 0) == 0) calls.push_back(l);
                if (l.rfind("detect interval ", 0) == 0) presets += l.find(", previous in -1") != std::string::npos;
            }
            EXPECT_EQ(calls, !st.call.empty() ? std::vector<std::string>{st.call} : std::vector<std::string>{});
            if (!st.refused) EXPECT_EQ(presets, calls.size());  // a refused call stops in the stand-in's entry
            const auto lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "do cv_face_track_set_detect_interval"), !st.call.empty() ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "ERROR", "cv_face_track_set_detect_interval error: 5"), st.refused ? 1u : 0u);
        }
        // The same node's next stream sets up a new tracker: the interval in force is asked again.
        ASSERT_EQ(driver->stopStream(&f0->data), 0);
        ASSERT_EQ(driver->startStream(&f0->data), 0);
        waitReady(*f0);
        standin_journal_clear("libcvface_api");
        auto again = frame(i, {}, camera);
        driver->runFrame(&again->data);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", asked + std::to_string(without) + ", ptr)"), 1u);
        stop();
    }
}

TEST_F(FadNode, KeyPointOverlayOnRequest) {
    dizandroid::setProperty("persist.camera.fad.keypoint.draw", "1");
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    auto f = frame(1, {{16, 16, 24}});
    log.take();
    driver->runFrame(&f->data);
    EXPECT_EQ(linesAt(log.take(), "INFO", "draw face keypoint"), 1u);
    // Once a face is tracked its points are drawn in white into the input's luma (the picture
    // holds 30 and 220 only).
    size_t white = 0;
    for (int i = 2; i <= 6 && white == 0; ++i) {
        auto next = frame(i, {{16, 16, 24}});
        driver->runFrame(&next->data);
        for (uint32_t y = 0; y < kH; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(next->data.inputImages[0].imageBuffer, 0, y);
            white += size_t(std::count(row, row + kW, uint8_t(255)));
        }
    }
    EXPECT_GT(white, 0u);
}

// The attribute buffer that cannot be allocated skips the hand-off; the next frame allocates it.
TEST_F(FadNode, AttributeBufferThatCannotBeAllocatedIsTriedOnTheNextFrame) {
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    // The attribute thread's own result block comes first: the injected failure is not its.
    waitForAttributeResults();
    for (int i = 1; i <= 2; ++i) {
        auto f = frame(i, {{16, 16, 24}});
        log.take();
        if (i == 1) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        const auto r = driver->runFrame(&f->data);
        DIZMemTrace::failNthAllocation(0);
        EXPECT_EQ(r.status, 0) << i;
        EXPECT_EQ(r.fate, android::DIZFrameFate::Delivered) << i;
        EXPECT_EQ(linesAt(log.take(), "INFO", "Unable to malloc attr_Buff"), i == 1 ? 1u : 0u) << i;
    }
}

// An init thread that cannot be made: the init fails and the node stays off; the next stream
// initialises.
TEST_F(FadNode, InitThreadThatCannotBeMade) {
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    auto f0 = frame(0, {{16, 16, 24}});
    standin_journal_clear("libcvface_api");
    threadfault::refuseFrom(1);
    node = createNode("preview_fad", &pipeline, &f0->data);
    ASSERT_NE(node, nullptr);
    driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
    EXPECT_EQ(driver->startStream(&f0->data), -1);
    threadfault::clear();
    EXPECT_FALSE(node->getEnable(&f0->data));
    EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_create_tracker("), 0u);
    EXPECT_EQ(driver->stopStream(&f0->data), 0);
    EXPECT_EQ(driver->startStream(&f0->data), 0);
    waitReady(*f0);
    stop();
}

// An attribute thread that cannot be made: the warning, the tracker runs without it, and the luma
// copy made for it goes with the teardown.
TEST_F(FadNode, AttributeThreadThatCannotBeMade) {
    if (!threadfault::available()) GTEST_SKIP() << "the runtime makes the threads here";
    auto f0 = frame(0, {{16, 16, 24}});
    threadfault::refuseFrom(2);
    log.take();
    start(*f0);
    waitReady(*f0);
    threadfault::clear();
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "Failed to create face_attr_thread_loop thread"), 1u);
    EXPECT_EQ(NodeLogSwitch::count(lines, "Succeed to create the face_attr_thread_loop thread"), 0u);
    auto f = frame(1, {{16, 16, 24}});
    EXPECT_EQ(driver->runFrame(&f->data).status, 0);
    stop();
}

// How many of the process's threads carry a name.
size_t threadsNamed(const std::string& name) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string comm;
        std::getline(in, comm);
        n += comm == name;
    }
    return n;
}

// The attribute thread runs under its loop's name, cut to the 15 characters a thread name holds.
TEST_F(FadNode, AttributeThreadRunsUnderItsName) {
    auto f0 = frame(0, {{16, 16, 24}});
    log.take();
    start(*f0);
    waitReady(*f0);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "Succeed to create the face_attr_thread_loop thread"), 1u);
    EXPECT_EQ(threadsNamed("face_attr_loop"), 1u);
    stop();
    EXPECT_EQ(threadsNamed("face_attr_loop"), 0u);
}

// Tracking one frame fills each face's entries: its id and the word 540 in all three tables, the
// square of the larger side in the current one.
TEST_F(FadNode, TrackedFaceEntriesCarryTheirIdAndWord) {
    dizandroid::setProperty("vendor.tavro.camera.attri.enable", "0");
    g_PropEnableFlag = true;
    auto f0 = frame(0, {});
    start(*f0);
    waitReady(*f0);
    constexpr uint32_t kStride = 144;
    // A bright 24 x 16 patch, inside the image and against its top and left edges: the square
    // takes the longer side, 23.
    const struct {
        uint32_t left, top;
    } cases[] = {{40, 20}, {40, 0}, {0, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        std::vector<uint8_t> luma(kStride * kH, 30);
        for (uint32_t y = c.top; y < c.top + 16; ++y)
            for (uint32_t x = c.left; x < c.left + 24; ++x) luma[y * kStride + x] = 220;
        android::FDPerFrameSettings settings;
        settings.frameIndex = 7;
        settings.luma = luma.data();
        android::FDSWEngineFrameInfo info;
        info.fdFrameWidth = kW;
        info.fdFrameHeight = kH;
        info.stride = kStride;
        info.scanline = kH;
        info.current = info.reference = {kW, kH};
        info.crop = {0, 0, kW, kH};
        auto roi = std::make_unique<android::CVFaceROIInformation>();
        auto* fad = static_cast<android::APSFADNode*>(node);
        ASSERT_EQ(fad->runFAD(&settings, roi.get(), &info), 0);
        EXPECT_EQ(roi->faceCount, 1u);
        EXPECT_EQ(roi->frameIndex, 7u);
        const android::FaceROIEntry& cur = roi->faceROICur[0];
        EXPECT_EQ(cur.id, 1u);
        EXPECT_EQ(cur.word, 540u);
        EXPECT_EQ(cur.rect.left, c.left);
        EXPECT_EQ(cur.rect.top, c.top);
        EXPECT_EQ(cur.rect.width, 23u);
        EXPECT_EQ(cur.rect.height, 23u);
        for (const android::FaceROIEntry* ref : {&roi->faceROIRef[0], &roi->faceROIRefCopy[0]}) {
            EXPECT_EQ(ref->id, 1u);
            EXPECT_EQ(ref->word, 540u);
        }
    }
    stop();
    g_PropEnableFlag = false;
}

TEST_F(FadNode, FrontCameraLipColourFromTheDrawnColour) {
    dizandroid::setProperty("vendor.tavro.camera.attri.enable", "0");
    g_PropEnableFlag = true;
    auto f0 = frame(0, {{16, 16, 24}}, 1);
    start(*f0);
    waitReady(*f0);
    face_data_app_new_t got{};
    bool have = false;
    for (int i = 1; i <= 6 && !have; ++i) {
        auto f = frame(i, {{16, 16, 24}}, 1);
        // V then U, interleaved: V 170, U 100 everywhere.
        void* buffer = f->data.inputImages[0].imageBuffer;
        for (uint32_t y = 0; y < kH / 2; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
            for (uint32_t x = 0; x < kW; x += 2) {
                row[x] = 170;
                row[x + 1] = 100;
            }
        }
        driver->runFrame(&f->data);
        android::APSFADNode::fillFaceData(&f->data);
        have = published(*f, &got);
    }
    ASSERT_TRUE(have);
    // Y 220, U 100, V 170: R 277, G 200, B 171, so H 16, S 38, V 108.
    EXPECT_EQ(got.lip_HSV[0][0], 16);
    EXPECT_EQ(got.lip_HSV[0][1], 38);
    EXPECT_EQ(got.lip_HSV[0][2], 108);
    EXPECT_EQ(got.lip_HSV[1][0], 0);
    g_PropEnableFlag = false;
}

// Planes over a luma and an interleaved chroma array of one stride.
DizBufferPlanes lipPlanes(uint32_t format, uint32_t width, uint32_t height, uint32_t stride, std::vector<uint8_t>& luma,
                          std::vector<uint8_t>& chroma) {
    DizBufferPlanes planes;
    planes.format = format;
    planes.width = width;
    planes.height = height;
    planes.planes[0].data = luma.data();
    planes.planes[0].rowStride = stride;
    planes.planes[1].data = chroma.data();
    planes.planes[1].rowStride = stride;
    return planes;
}

// The lip colour of one sampled pixel, straight on locked planes: a 24 x 12 image with 32-byte
// rows, every lip point at (14, 7), only that pixel and its chroma pair set.
TEST_F(FadNode, LipColourRowsOfOneSampledPixel) {
    struct Row {
        uint32_t format;
        uint8_t y, chroma0, chroma1;
        int32_t h, s, v;
    };
    const Row rows[] = {
        {35, 128, 128, 128, 0, 0, 50},   // grey
        {35, 128, 150, 200, 324, 69, 88},  // U 150, V 200: R 226, G 70, B 166; hue -36 truncated, then +360
        {17, 128, 150, 200, 265, 65, 98},  // V first: U 200, V 150: R 158, G 88, B 252
        {35, 100, 80, 136, 59, 85, 43},    // R 110 = G 110, B 16: R counts as the maximum
        {35, 0, 127, 128, 59, 10000000, 0},  // R 0 = G 0, B -1: a spread of 1 still has a hue
        {35, 0, 129, 128, 240, 99, 0},       // R 0, G 0, B 1: B the maximum
    };
    auto f0 = frame(0, {{16, 16, 24}}, 1);
    start(*f0);
    waitReady(*f0);
    auto* fad = static_cast<android::APSFADNode*>(node);
    constexpr uint32_t kLipW = 24, kLipH = 12, kStride = 32;
    for (const Row& r : rows) {
        std::vector<uint8_t> luma(kStride * kLipH, 0), chroma(kStride * kLipH / 2, 0);
        luma[7 * kStride + 14] = r.y;
        chroma[3 * kStride + 14] = r.chroma0;
        chroma[3 * kStride + 15] = r.chroma1;
        DizBufferPlanes planes = lipPlanes(r.format, kLipW, kLipH, kStride, luma, chroma);
        auto roi = std::make_unique<android::CVFaceROIInformation>();
        roi->faceCount = 1;
        for (int k = 0; k < 137; ++k) {
            roi->landmarks[0].x[k] = 14;
            roi->landmarks[0].y[k] = 7;
        }
        int32_t out[12] = {};
        log.take();
        EXPECT_EQ(fad->calcuLipColor(planes, roi.get(), out), 0);
        // Format 35 holds U first, 17 V first.
        const int u = r.format == 35 ? r.chroma0 : r.chroma1, v = r.format == 35 ? r.chroma1 : r.chroma0;
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "cal Lip color E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "LIP_YUV[0] Y: " + std::to_string(r.y) + ", U: " + std::to_string(u) + ", V: " + std::to_string(v)),
                  1u);
        EXPECT_EQ(out[0], r.h) << "format " << r.format << " chroma " << int(r.chroma0) << "," << int(r.chroma1);
        EXPECT_EQ(out[1], r.s);
        EXPECT_EQ(out[2], r.v);
        const std::string hsv = "LIP_HSV[0] H: " + std::to_string(r.h) + ", S: " + std::to_string(r.s) +
                                ", V: " + std::to_string(r.v);
        EXPECT_EQ(linesAt(lines, "INFO", hsv), 1u) << hsv;
    }
    // At most four faces are measured, none for a count of 0; the output past them is untouched.
    const std::pair<uint32_t, int> counts[] = {{0, 0}, {3, 3}, {4, 4}, {6, 4}};
    for (const auto& [count, measured] : counts) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> luma(kStride * kLipH, 0), chroma(kStride * kLipH / 2, 128);
        luma[7 * kStride + 14] = 128;
        DizBufferPlanes planes = lipPlanes(35, kLipW, kLipH, kStride, luma, chroma);
        auto roi = std::make_unique<android::CVFaceROIInformation>();
        roi->faceCount = count;
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 137; ++k) {
                roi->landmarks[i].x[k] = 14;
                roi->landmarks[i].y[k] = 7;
            }
        int32_t out[18];
        std::fill(std::begin(out), std::end(out), -7);
        log.take();
        EXPECT_EQ(fad->calcuLipColor(planes, roi.get(), out), 0);
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, "LIP_HSV["), size_t(measured));
        for (int i = 0; i < 6; ++i) {
            const bool grey = i < measured;  // grey: H 0, S 0, V 50
            EXPECT_EQ(out[3 * i], grey ? 0 : -7) << i;
            EXPECT_EQ(out[3 * i + 1], grey ? 0 : -7) << i;
            EXPECT_EQ(out[3 * i + 2], grey ? 50 : -7) << i;
        }
        // At least: the init thread's own "X" may land in these lines too.
        EXPECT_GE(linesAt(lines, "INFO", "X"), 1u);
    }
    // Without its face record or its output the colour is not taken.
    DizBufferPlanes none;
    auto roi = std::make_unique<android::CVFaceROIInformation>();
    int32_t out[12] = {};
    for (bool withRoi : {false, true}) {
        EXPECT_EQ(fad->calcuLipColor(none, withRoi ? roi.get() : nullptr, withRoi ? nullptr : out), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is NULL"), 1u) << withRoi;
    }
}

// Each lip sample is the midpoint of its own two key points: with only the two points of one pair
// moved and only their midpoint bright, the luma mean is that pixel's tenth.
TEST_F(FadNode, LipSamplesAreTheMidpointsOfTheirPairs) {
    static constexpr int kPairs[10][2] = {{85, 98}, {86, 98}, {87, 98}, {88, 98}, {89, 98},
                                          {91, 102}, {92, 102}, {93, 102}, {94, 102}, {95, 102}};
    auto f0 = frame(0, {{16, 16, 24}}, 1);
    start(*f0);
    auto* fad = static_cast<android::APSFADNode*>(node);
    constexpr uint32_t kLipW = 40, kLipH = 20, kStride = 48;
    for (const auto& pair : kPairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << " " << pair[1]);
        // The other samples fall at (15, 5), (5, 8) or (0, 0): all dark.
        std::vector<uint8_t> luma(kStride * kLipH, 0), chroma(kStride * kLipH / 2, 128);
        luma[13 * kStride + 20] = 250;
        DizBufferPlanes planes = lipPlanes(35, kLipW, kLipH, kStride, luma, chroma);
        auto roi = std::make_unique<android::CVFaceROIInformation>();
        roi->faceCount = 1;
        roi->landmarks[0].x[pair[0]] = 30;
        roi->landmarks[0].y[pair[0]] = 10;
        roi->landmarks[0].x[pair[1]] = 10;
        roi->landmarks[0].y[pair[1]] = 16;
        int32_t out[12] = {};
        log.take();
        EXPECT_EQ(fad->calcuLipColor(planes, roi.get(), out), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "LIP_YUV[0] Y: 25, U: 128, V: 128"), 1u);
    }
}

// A buffer without its luma or chroma plane gives no colour: -1, the output untouched.
TEST_F(FadNode, LipColourNeedsBothPlanes) {
    auto f0 = frame(0, {{16, 16, 24}}, 1);
    start(*f0);
    auto* fad = static_cast<android::APSFADNode*>(node);
    for (int missing : {0, 1}) {
        SCOPED_TRACE(missing);
        std::vector<uint8_t> luma(32 * 12, 90), chroma(32 * 6, 128);
        DizBufferPlanes planes = lipPlanes(35, 24, 12, 32, luma, chroma);
        planes.planes[missing].data = nullptr;
        auto roi = std::make_unique<android::CVFaceROIInformation>();
        roi->faceCount = 1;
        int32_t out[12];
        std::fill(std::begin(out), std::end(out), -7);
        log.take();
        EXPECT_EQ(fad->calcuLipColor(planes, roi.get(), out), -1);
        EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](int32_t v) { return v == -7; }));
        const auto lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "X"), 0u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "LIP_YUV["), 0u);
    }
}

TEST_F(FadNode, QueueStaysBoundedWithoutAConsumer) {
    // The lag (none below 0) and four more; an absent key, or one without values, is a lag of 2.
    struct Row {
        const char* cached;
        size_t limit;
        bool empty = false;  // the key present without values (its word 5 not a value)
    } const rows[] = {{nullptr, 6}, {"0", 4}, {"-1", 4}, {"1", 5}, {nullptr, 6, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cached != nullptr ? r.cached : r.empty ? "no values" : "absent");
        DIZJsonParser::clearJsonValues();
        if (r.cached != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.fad", r.cached);
        if (r.empty) DIZJsonParser::setJsonNoElements("com.tavro.diz.params.fad", "", 5);
        auto f0 = frame(0, {{16, 16, 24}});
        start(*f0);
        waitReady(*f0);
        for (int i = 1; i <= 40; ++i) {
            auto f = frame(i, {{16, 16, 24}});
            driver->runFrame(&f->data);
            EXPECT_LE(android::APSFADNode::queueSize(), r.limit);
        }
        EXPECT_EQ(android::APSFADNode::queueSize(), r.limit);
        EXPECT_EQ(android::APSFADNode::queueLimit(), r.limit);
        stop();
    }
}

// A node that was never initialised has no frame to skip: its first tagged frame is taken.
TEST_F(FadNode, ANewNodeTakesItsFirstTaggedFrame) {
    auto f0 = frame(0, {});
    node = createNode("preview_fad", &pipeline, &f0->data);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->tryProcess(&f0->data));
    android::releaseAlgoNode(node);
    node = nullptr;
}

TEST_F(FadNode, LifecycleOneNodeAtATime) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.fad", "5");
    auto prior = frame(0, {});
    log.take();
    start(*prior);
    waitReady(*prior);
    EXPECT_EQ(linesAt(log.take(), "INFO", "set FAD cached num 5"), 1u);
    stop();
    // A new node starts from a cached number of 1 until its init reads the key.
    node = createNode("preview_fad", &pipeline, &prior->data);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(android::APSFADNode::cachedNum(), 1);
    android::releaseAlgoNode(node);
    node = nullptr;
    DIZJsonParser::clearJsonValues();
    auto f0 = frame(0, {});
    start(*f0);
    EXPECT_EQ(createNode("preview_fad", &pipeline, &f0->data), nullptr);
    EXPECT_EQ(driver->startStream(&f0->data), 0);  // a second doInit does nothing
    waitReady(*f0);
    EXPECT_EQ(android::APSFADNode::cachedNum(), 2);
    EXPECT_EQ(linesAt(log.take(), "INFO", "set FAD cached num 2"), 1u);
    node->setEnable(false);  // the base's switch gates the node
    EXPECT_FALSE(node->getEnable(&f0->data));
    node->setEnable(true);
    // After doUninit (which runs the base's) the node is disabled and the next doInit
    // initialises afresh.
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    EXPECT_EQ(driver->stopStream(&f0->data), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
    EXPECT_FALSE(node->getEnable(&f0->data));
    // The uninit marks the next tagged frame to be refused; the one after it is taken.
    EXPECT_FALSE(node->tryProcess(&f0->data));
    EXPECT_TRUE(node->tryProcess(&f0->data));
    EXPECT_EQ(driver->startStream(&f0->data), 0);
    waitReady(*f0);
    stop();
    auto f1 = frame(1, {});
    f1->data.inputImages[0].metadata = nullptr;
    start(*f1);
    EXPECT_FALSE(node->tryProcess(&f1->data));
}

TEST_F(FadNode, LibraryFailuresEndReadyWithoutFaces) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* line;
        int status;
        bool loaded;
    } const cases[] = {
        {"missing", [&] { root->removeLibrary("libcvface_api.so"); }, "Error opening /odm/lib64/libcvface_api.so", -1,
         false},
        {"no log switch", [&] { root->useVariant("cvface-nolog", "libcvface_api.so"); }, "dlsym cv_face_open_log failed",
         -1, false},
        {"no reset (optional)", [&] { root->useVariant("cvface-noreset", "libcvface_api.so"); },
         "dlsym cv_face_reset_tracker failed", 0, true},
        {"no detector result release (optional)",
         [&] { root->useVariant("cvface-nodetectrelease", "libcvface_api.so"); },
         "dlsym cv_face_release_detector_result failed", 0, true},
        {"every optional entry missing", [&] { root->useVariant("cvface-optional", "libcvface_api.so"); },
         "dlsym cv_face_detect failed", 0, true},
        // The second native block of the set-up, after the register block.
        {"no memory for the engine context", [&] { DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native); },
         "Failed in creating SW FDEgnine handle, result: -1", -1, false},
    };
    for (const Case& c : cases) {
        auto f0 = frame(0, {{16, 16, 24}});
        c.setUp();
        log.take();
        start(*f0);
        waitReady(*f0);
        DIZMemTrace::failNthAllocation(0);
        auto f = frame(1, {{16, 16, 24}});
        const auto r = driver->runFrame(&f->data);
        EXPECT_EQ(r.status, c.status) << c.what;
        stop();
        root->restore("libcvface_api.so");
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u) << c.what;
        EXPECT_EQ(linesAt(lines, "ERROR", "libHandle not inited") >= 1, !c.loaded) << c.what;
        EXPECT_EQ(linesAt(lines, "ERROR", "Failed in creating SW FDEgnine handle, result: -1"), c.loaded ? 0u : 1u)
            << c.what;
        // Without a library the configuration is refused with -22.
        EXPECT_EQ(linesAt(lines, "ERROR", "Failed in setting SW FDEgnine config, result: -22"), c.loaded ? 0u : 1u)
            << c.what;
    }
}

// No memory for a native block of the set-up. The register block, the first: the set-up ends
// there and the node never gets ready. The attribute thread's result block, the fourth (after the
// engine context and the attribute result array): the thread warns and ends at once, the tracker
// still runs, and nothing is left behind.
TEST_F(FadNode, NativeBlocksOfTheSetUpThatCannotBeMade) {
    struct Case {
        int nth;
        const char* until;  // the line that ends the wait
        const char* level;
        const char* line;
        bool ready;
    } const cases[] = {
        {1, "cv_fad_register malloc fail!", "ERROR", "cv_fad_register malloc fail!", false},
        {4, "face_attr_thread_loop exit", "WARN", "Unable to malloc tz_face_attr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto f0 = frame(0, {{16, 16, 24}});
        DIZMemTrace::failNthAllocation(c.nth, DIZMemTrace::Kind::Native);
        log.take();
        start(*f0);
        // No frame runs before the wait ends: a frame's block would take the fault.
        const std::vector<LogLine> lines = linesUntil(c.until);
        DIZMemTrace::failNthAllocation(0);
        EXPECT_EQ(linesAt(lines, c.level, c.line), 1u);
        if (c.ready) {
            EXPECT_EQ(linesAt(lines, "INFO", "face_attr_thread_loop exit"), 1u);
            waitReady(*f0);
            // A frame with a face still makes the luma copy; the teardown frees it.
            auto f = frame(1, {{16, 16, 24}});
            EXPECT_EQ(driver->runFrame(&f->data).status, 0);
        } else {
            EXPECT_FALSE(node->getEnable(&f0->data));
            // The set-up itself reports the missing block.
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
            EXPECT_EQ(static_cast<android::APSFADNode*>(node)->doFADInit(), -1);
            DIZMemTrace::failNthAllocation(0);
        }
        stop();
    }
}

// A creation that fails but hands back a handle: the library's code is passed up, no face limit
// is set and no attribute thread starts, the handle stays and the teardown destroys it. A null
// handle with a zero result still fails the set-up.
TEST_F(FadNode, FailedCreationsKeepTheirHandleForTheTeardown) {
    struct Case {
        const char* what;
        const char* control;
        const char* error;  // the creation's error line
        int status;         // passed up by the set-up
        long liveWhileReady;
        size_t tracked;  // frames the tracker saw
        size_t trackerDestroys, detectorDestroys;
    } const cases[] = {
        {"tracker error with a handle", R"({"tracker_create_status": -7})", "FRONT: cv_face_create_tracker error: -7!",
         -7, 1, 0, 1, 0},
        {"attribute detector error with a handle", R"({"attribute_create_status": -9})",
         "cv_face_create_matrix_attribute_detector error: -9!", -9, 2, 1, 1, 1},
        {"tracker without a handle or an error", R"({"tracker_create_handle": 0})",
         "FRONT: cv_face_create_tracker error: 0!", -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->writeControl("libcvface_api", c.control);
        standin_journal_clear("libcvface_api");
        log.take();
        auto f0 = frame(0, {{16, 16, 24}});
        start(*f0);
        waitReady(*f0);
        auto f = frame(1, {{40, 8, 24}});
        const auto r = driver->runFrame(&f->data);
        // Without a tracker the frame answers -1, yet is handed on and yields a record.
        EXPECT_EQ(r.status, c.tracked == 0 ? -1 : 0);
        EXPECT_EQ(r.fate, android::DIZFrameFate::Delivered);
        EXPECT_EQ(android::APSFADNode::queueSize(), 1u);
        EXPECT_EQ(standin_handle_count("libcvface_api"), c.liveWhileReady);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track("), c.tracked);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track_set_detect_face_cnt_limit("), 0u);
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, c.error), 1u);
        // Without a tracker in use nothing is tracked.
        EXPECT_EQ(linesAt(lines, "INFO", "NULL face tracker handle") >= 1, c.tracked == 0);
        EXPECT_EQ(NodeLogSwitch::count(lines, "Failed in setting SW FDEgnine config, result: " + std::to_string(c.status)),
                  1u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "Succeed to create the face_attr_thread_loop thread"), 0u);
        stop();
        // The refused set-up still ends with its closing line.
        auto all = lines;
        for (LogLine& l : log.take()) all.push_back(l);
        size_t closing = 0;
        for (const LogLine& l : all)
            closing += l.text.rfind("[INFO]", 0) == 0 && framedBy(l.text, "", " doFADInit()  X") ? 1 : 0;
        EXPECT_EQ(closing, 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_destroy_tracker("), c.trackerDestroys);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_destroy_matrix_attribute_detector("),
                  c.detectorDestroys);
        EXPECT_EQ(standin_handle_count("libcvface_api"), 0);
        root->clearControls();
    }
}

// A buffer below the preview size's stride and scanline is not tracked.
TEST_F(FadNode, SmallerBufferIsNotTracked) {
    auto f0 = std::make_unique<PreviewTestFrame>(0);
    f0->data.streamGeometry[0] = 200;  // stride and scanline of this preview: 256 x 64
    f0->data.streamGeometry[1] = 60;
    start(*f0);
    waitReady(*f0);
    auto f = frame(1, {{16, 16, 24}});
    EXPECT_EQ(driver->runFrame(&f->data).status, 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track("), 0u);
}

// A luma-only buffer of exactly the preview's stride x scanline holds all that tracking reads.
TEST_F(FadNode, ABufferOfExactlyTheLumaIsTracked) {
    auto f0 = frame(0, {});
    start(*f0);
    waitReady(*f0);
    auto f = std::make_unique<PreviewTestFrame>(1);
    const auto face = [](int x, int y) { return uint8_t(x >= 40 && x < 64 && y >= 16 && y < 40 ? 220 : 30); };
    f->addInput(DIZ_FMT_Y8, kW, kH, 0, face, kW, kH);
    f->addOutput(DIZ_FMT_NV21, kW, kH);
    f->setTag(0, "com.tavro.facebeauty.level", std::vector<int32_t>{3});
    EXPECT_EQ(driver->runFrame(&f->data).status, 0);
    EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track("), 1u);
}

// The per-frame settings ask for every frame: skip 0, process 1.
TEST(FadFrameSkip, EveryFrameIsProcessed) {
    android::FDPerFrameSettings settings;
    settings.skip = 7;
    settings.process = 7;
    EXPECT_EQ(android::APSFADNode::setFADFrameSkip(&settings), 0);
    EXPECT_EQ(settings.skip, 0);
    EXPECT_EQ(settings.process, 1);
    EXPECT_EQ(android::APSFADNode::setFADFrameSkip(nullptr), -22);
}

// The beauty node reads results on its own thread while frames are processed.
TEST_F(FadNode, ConsumerOnItsOwnThread) {
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    std::atomic<bool> done{false};
    std::atomic<int> written{0};
    std::thread beauty([&] {
        for (int i = 100; !done.load(); ++i) {
            auto f = frame(i, {});
            if (android::APSFADNode::fillFaceData(&f->data) == 0) ++written;
        }
    });
    for (int i = 1; i <= 30; ++i) {
        auto f = frame(i, {{16, 16, 24}});
        driver->runFrame(&f->data);
    }
    done.store(true);
    beauty.join();
    SUCCEED() << written.load();
}

// The set-up's timings are differences of the host clock: a clock that stands still gives 0 ms.
TEST_F(FadNode, SetUpTimingsAreElapsedMilliseconds) {
    const StillClock still;
    log.take();
    auto f0 = frame(0, {});
    start(*f0);
    waitReady(*f0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "X (Spend: 0 ms)"), 1u);  // the library's binding
    EXPECT_EQ(linesAt(lines, "ERROR", "Create front camera tracker spends 0 ms"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "Create attribute detector spends 0 ms"), 1u);
}

// The engine's set-up calls, and the attribute thread and library log switches, which follow
// their properties only while property reads are allowed.
TEST_F(FadNode, EngineSetUpAndItsSwitches) {
    struct Case {
        bool properties;
        const char* attri;   // "vendor.tavro.camera.attri.enable" (null: unset)
        const char* pfdLog;  // "tavro.camera.pfdLog.enable"
        bool thread;
        const char* openLog;
    } const cases[] = {
        {false, "0", "1", true, "cv_face_open_log(0)"},
        {true, "0", "0", false, "cv_face_open_log(0)"},
        {true, "-2", nullptr, false, "cv_face_open_log(0)"},
        {true, "1", "3", true, "cv_face_open_log(1)"},
        {true, nullptr, nullptr, true, "cv_face_open_log(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.properties << " " << (c.attri ? c.attri : "-") << " " << (c.pfdLog ? c.pfdLog : "-"));
        dizandroid::clearProperties();
        if (c.attri != nullptr) dizandroid::setProperty("vendor.tavro.camera.attri.enable", c.attri);
        if (c.pfdLog != nullptr) dizandroid::setProperty("tavro.camera.pfdLog.enable", c.pfdLog);
        g_PropEnableFlag = c.properties;
        standin_journal_clear("libcvface_api");
        log.take();
        auto f0 = frame(0, {});
        start(*f0);
        waitReady(*f0);
        auto lines = NodeTestRoot::journal("libcvface_api");
        lines.resize(std::min<size_t>(lines.size(), 5));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "cv_face_get_version()", c.openLog, "cv_face_create_tracker(ptr, \"null\", 514)",
                             "cv_face_create_matrix_attribute_detector(ptr, "
                             "\"/odm/etc/fad/M_FaceAttribute_RGB_age_gender_1.7.1.model.hardcode\", 8)",
                             "cv_face_track_set_detect_face_cnt_limit(ptr, 4, ptr)"}));
        // The previous limit is handed in as -1.
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "face limit 4, previous in -1"), 1u);
        auto setUp = log.take();
        EXPECT_EQ(NodeLogSwitch::count(setUp, "Succeed to create the face_attr_thread_loop thread"), c.thread ? 1u : 0u);
        // The set-up holds one 64-byte attribute result array (four results of 16 bytes).
        size_t resultArrays = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
            if (a.file == "APSFADNode.cpp" && a.size == 64) ++resultArrays;
        EXPECT_EQ(resultArrays, 1u);
        // The set-up's timings (milliseconds) and its end.
        std::vector<std::string> texts;
        for (const LogLine& l : setUp) texts.push_back(NodeLogSwitch::message(l.text));
        for (const char* pattern : {R"(X \(Spend: \d+ ms\))", R"(Create front camera tracker spends \d+ ms)",
                                    R"(Create attribute detector spends \d+ ms)", R"(initFADalgo X)"}) {
            const std::regex re(pattern);
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return std::regex_match(t, re); }),
                      1)
                << pattern;
        }
        stop();
        // The attribute thread's join: the wait line, the thread's exit line, the join's end.
        std::vector<std::string> join;
        for (const LogLine& l : log.take()) {
            const std::string t = NodeLogSwitch::message(l.text);
            if (t.find("thread_join") != std::string::npos || t == "face_attr_thread_loop exit") join.push_back(t);
        }
        const std::vector<std::string> joined = {"Wait for attr thread thread_join", "face_attr_thread_loop exit",
                                                 "attr thread thread_join done"};
        EXPECT_EQ(join, c.thread ? joined : std::vector<std::string>{});
        g_PropEnableFlag = false;
    }
}

// The face limit's result is only logged: any non-zero one as an error, none for 0; the set-up
// ends as usual and frames are tracked either way.
TEST_F(FadNode, ARefusedFaceLimitIsOnlyLogged) {
    for (const int status : {0, 1, 3, -1}) {
        SCOPED_TRACE(status);
        root->writeControl("libcvface_api",
                           R"({"status": {"cv_face_track_set_detect_face_cnt_limit": )" + std::to_string(status) + "}}");
        standin_journal_clear("libcvface_api");
        auto f0 = frame(0, {{16, 16, 24}});
        log.take();
        start(*f0);
        waitReady(*f0);
        const auto lines = log.take();
        EXPECT_EQ(bodiesAt(lines, "ERROR", "cv_face_track_set_detect_face_cnt_limit error: "),
                  status == 0 ? std::vector<std::string>{}
                              : std::vector<std::string>{"cv_face_track_set_detect_face_cnt_limit error: " +
                                                         std::to_string(status)});
        EXPECT_EQ(linesAt(lines, "INFO", "initFADalgo X"), 1u);
        auto f = frame(1, {{16, 16, 24}});
        EXPECT_EQ(driver->runFrame(&f->data).status, 0);
        EXPECT_EQ(NodeTestRoot::countCalls("libcvface_api", "cv_face_track("), 1u);
        stop();
        root->clearControls();
    }
}

// The end of a stream closes with its info line "X".
TEST_F(FadNode, UninitEndsWithItsLine) {
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    log.take();
    EXPECT_EQ(driver->stopStream(&f0->data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "X"), 1u);
    // The engine is gone: clearing it again finds nothing and answers 0.
    EXPECT_EQ(static_cast<android::APSFADNode*>(node)->clearFADLibInfo(&f0->data), 0);
}

// The face SDK's version text is logged whole, however long.
TEST_F(FadNode, TheLibraryVersionIsLoggedWhole) {
    for (const std::string& version : {std::string(), std::string("cvface ") + std::string(93, '7')}) {
        SCOPED_TRACE(version.size());
        if (!version.empty()) root->writeControl("libcvface_api", R"({"version": ")" + version + R"("})");
        log.take();
        auto f0 = frame(0, {});
        start(*f0);
        waitReady(*f0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "fad version: " + (version.empty() ? "cvface 7.3.0" : version)), 1u);
        stop();
        root->clearControls();
    }
}

// Before any frame went to the attribute thread its face count is 0: a face frame whose hand-off
// fails copies no attributes and logs none.
TEST_F(FadNode, NoAttributesBeforeTheFirstHandOff) {
    auto f0 = frame(0, {{16, 16, 24}});
    start(*f0);
    waitReady(*f0);
    waitForAttributeResults();
    auto f = frame(1, {{16, 16, 24}});
    log.take();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    driver->runFrame(&f->data);
    DIZMemTrace::failNthAllocation(0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "Unable to malloc attr_Buff"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "face[0]: smile: ", false), 0u);
}

}  // namespace
