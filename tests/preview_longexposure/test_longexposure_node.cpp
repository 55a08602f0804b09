// The long exposure node: the engine's running preview over a sequence, the capture sequence with
// its skip flag, result, crop keys and boost, the hand-held counter, the sub mode and HDR-plus
// strength of a new instance, a failed instance, a missing library, the capture parameter file and
// the capture dump, and the engine wrapper on its own.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "LongExposureFixture.h"
#include "TraceCounters.h"
#include "longexposure/LongExposure.h"

namespace {
// A host that answers a miss of "LONG_EXPOSURE_HDR_PLUS" with an item count beside its null value.
bool gHdrPlusMissWithCount = false;
}  // namespace

int DIZJsonParser::getJsonMetadata(const char* key, const void** value, size_t* count, const char* sensorName) {
    using Lookup = int (*)(const char*, const void**, size_t*, const char*);
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "_ZN13DIZJsonParser15getJsonMetadataEPKcPPKvPmS1_"));
    if (gHdrPlusMissWithCount && key != nullptr && std::strcmp(key, "LONG_EXPOSURE_HDR_PLUS") == 0) {
        *value = nullptr;
        *count = 4;
        return -1;
    }
    return real(key, value, count, sensorName);
}

namespace {

using android::DIZFrameFate;
using android::DIZLongExposureNode;

// Lines of the node's tag at the level whose message is text, or begins with it (whole false).
size_t leLines(const std::vector<LogLine>& lines, const std::string& level, const std::string& text,
               bool whole = true) {
    size_t n = 0;
    for (const std::string& m : NodeLogSwitch::messages(lines, level, "ALGO_LONGEXPOSURE"))
        n += whole ? m == text : m.compare(0, text.size(), text) == 0;
    return n;
}

TEST_F(LongExposureTest, PreviewShowsTheRunningMeanUntilTheLastFrame) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isCaptureNode());
    EXPECT_TRUE(node->isProcessOnInputMem());  // it works in place on the first input buffer
    struct Step {
        uint8_t in;
        bool last;
        uint8_t out;
    } const steps[] = {{40, false, 40}, {80, false, 60}, {120, false, 80}, {10, true, 10}, {100, false, 100}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        auto f = frame(int(&s - steps) + 1, s.in, true, s.last);
        log.take();
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(leLines(log.take(), "INFO", "skip process for last frame"), s.last ? 1u : 0u);
        EXPECT_EQ(luma(*f), s.out);
        EXPECT_EQ(node->instanceOpen(), !s.last);
        EXPECT_EQ(f->data.faceBeautyFlag, 0);
        EXPECT_EQ(f->data.pParamsHolder->getValue("crop_left"), "");
        // Locked for usage 51 without a fence, with one empty attribute pair.
        const void* buffer = f->data.inputImages[0].imageBuffer;
        EXPECT_EQ(DizHostBuffers::lastLockUsage(buffer), 51u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(buffer), -1);
        EXPECT_EQ(DizHostBuffers::lastLockAttributes(buffer), 1);
        EXPECT_EQ(DizHostBuffers::lastLockKey(buffer), "");
    }
    // Each frame is handed on with its buffer unlocked again.
    EXPECT_EQ(preview.lockedAtDelivery, std::vector<bool>(std::size(steps), false));
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Init("), 2u);
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_AddFrame("), 4u);
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Uninit("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "frame 1 lux 0 shutter 0 iso 100 faces 0 black 0 0 0 0 lsc 0x0 0 format 2050"), 1u);
    // A frame without the sequence switch is declined.
    auto idle = frame(9, 50, false);
    EXPECT_EQ(stream.driver->runFrame(&idle->data).fate, DIZFrameFate::Refused);
}

// Init, a frame and uninit each run in a trace section and a timing scope of their name; init also
// in a memory scope.
TEST_F(LongExposureTest, InitFrameAndUninitRunInTheirTraceSectionsAndScopes) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    const auto scopes = [](const std::vector<LogLine>& lines) {
        std::vector<std::string> out;
        for (const LogLine& l : lines) {
            const std::string m = NodeLogSwitch::message(l.text);
            if (m.rfind("mem: ", 0) == 0 || m.rfind("time: ", 0) == 0) out.push_back(m.substr(0, m.find(' ', 6)));
        }
        return out;
    };
    log.take();
    {
        TraceCounters trace;
        ASSERT_NE(start(preview), nullptr);
        EXPECT_EQ(trace.sections(), "DIZLongExposureNode::doInit,)");
    }
    EXPECT_EQ(scopes(log.take()),
              (std::vector<std::string>{"time: DIZLongExposureNode::doInit", "mem: longExposureNode"}));
    auto f = frame(1, 40, true, false);
    {
        TraceCounters trace;
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(trace.sections(), "DIZLongExposureNode::doProcess,)");
    }
    EXPECT_EQ(scopes(log.take()), std::vector<std::string>{"time: DIZLongExposureNode::doProcess"});
    {
        TraceCounters trace;
        stream.stop();
        EXPECT_EQ(trace.sections(), "DIZLongExposureNode::doUninit,)");
    }
    EXPECT_EQ(scopes(log.take()), std::vector<std::string>{"time: DIZLongExposureNode::doUninit"});
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(LongExposureTest, CaptureSkipsItsFramesAndTakesTheResultOnTheLast) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("com.tavro.diz.long.exposure.crop", "1");
    struct Case {
        float lux;
        int32_t custom;  // "LONG_EXPOSURE_IS_CUSTOM_PARAM"
        bool boost;
        const char* reprocess;  // "capture_need_reprocess" on the last frame
        int32_t lastSkip;
    } const cases[] = {
        {301, 0, true, nullptr, 0},
        {301, 1, false, "false", 1},
        {401, 1, true, "true", 0},
        {300, 0, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::setJsonInts("LONG_EXPOSURE_IS_CUSTOM_PARAM", {c.custom}, "imx586");
        android::DIZTunelo::clearCalls();
        log.take();
        auto* node = start(capture);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->isCaptureNode());
        EXPECT_EQ(leLines(log.take(), "INFO", "DIZLongExposureNode IS CAPTURE NODE"), 1u);
        for (int i = 1; i <= 3; ++i) {
            const bool last = i == 3;
            auto f = frame(i, uint8_t(30 * i), true, last);
            f->setTag<float>(0, "com.tavro.rawhdr.isp.luxindex", {c.lux});
            if (last && c.reprocess != nullptr) f->setParam("capture_need_reprocess", c.reprocess);
            log.take();
            const auto r = stream.driver->runFrame(&f->data);
            const auto lines = log.take();
            // The stand-in's crop lies one pixel inside the 16 x 8 image.
            EXPECT_EQ(leLines(lines, "INFO", "[pipeline_capture] crop info: [1 1 15 7]"), last ? 1u : 0u);
            EXPECT_EQ(NodeLogSwitch::count(lines, "failed! result: "), 0u);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
            EXPECT_EQ(f->data.faceBeautyFlag, last ? c.lastSkip : 1);
            EXPECT_EQ(f->data.pParamsHolder->getValue("crop_right"), last ? "15" : "");
            if (last) {
                EXPECT_EQ(luma(*f), 45);  // the result: the mean of 30 and 60; the last frame is not added
                EXPECT_EQ(f->data.pParamsHolder->getValue("crop_left"), "1");
                EXPECT_EQ(f->data.pParamsHolder->getValue("crop_bottom"), "7");
            }
        }
        size_t applied = 0;
        for (const auto& call : android::DIZTunelo::calls()) applied += call.op == "apply" && call.durationMs == 500;
        EXPECT_EQ(applied, c.boost ? 1u : 0u);
        // Every capture frame releases its hint: -1 when none was asked for, else the boost's handle.
        int64_t given = -1;
        std::vector<int64_t> released;
        for (const auto& call : android::DIZTunelo::calls()) {
            if (call.op == "apply") given = call.handle;
            if (call.op == "release") released.push_back(call.handle);
        }
        EXPECT_EQ(released, (std::vector<int64_t>{-1, -1, c.boost ? given : -1}));
        EXPECT_EQ(NodeTestRoot::countCalls(kLeCapture, "ARC_PT_GetResult("), 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(kLeCapture, "ARC_PT_AddFrame("), 2u);
        stream.stop();
        standin_journal_clear(kLeCapture);
    }
    // A refused capture frame is logged with its entry and status, delivered, and its status returned.
    root->writeControl(kLeCapture, R"({"status": {"ARC_PT_AddFrame": -5}})");
    ASSERT_NE(start(capture), nullptr);
    auto f = frame(1, 30, true, false);
    log.take();
    const auto refused = stream.driver->runFrame(&f->data);
    EXPECT_EQ(leLines(log.take(), "ERROR", "ARC_PT_AddFrame failed! result: -5(0xfffffffb)"), 1u);
    EXPECT_EQ(refused.status, -5);
    EXPECT_EQ(refused.fate, DIZFrameFate::Delivered);
    root->clearControls();
}

// The crop keys are written when every value is at least 1: a 2 x 2 image's crop is 1 1 1 1.
// Frame 3 starts the next capture on the same node: not the last, it gets the skip flag and no
// crop keys although the last result's crop is still held.
TEST_F(LongExposureTest, ACropOfOnesIsWritten) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("com.tavro.diz.long.exposure.crop", "1");
    ASSERT_NE(start(capture), nullptr);
    for (int i = 1; i <= 3; ++i) {
        auto f = std::make_unique<PreviewTestFrame>(i);
        f->addInput(DIZ_FMT_NV21, 2, 2, 0, [](int, int) { return uint8_t(60); });
        f->setParam("long_exposure_capture_enable", "true");
        if (i == 2) f->setParam("capture_last_frame", "true");
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(leLines(log.take(), "INFO", "[pipeline_capture] crop info: [1 1 1 1]"), i == 2 ? 1u : 0u);
        for (const char* key : {"crop_left", "crop_top", "crop_right", "crop_bottom"})
            EXPECT_EQ(f->data.pParamsHolder->getValue(key), i == 2 ? "1" : "") << key;
        if (i != 2) EXPECT_EQ(f->data.faceBeautyFlag, 1) << i;
    }
}

// The crop rectangle starts zeroed whatever its memory held: a frame whose engine writes no crop
// stores no crop keys.
TEST_F(LongExposureTest, TheCropStartsZeroed) {
    DIZMemTrace::fillNativeAllocations(1);
    ASSERT_NE(start(preview), nullptr);
    DIZMemTrace::fillNativeAllocations(-1);
    auto f = frame(1, 40);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "crop info: "), 0u);
    for (const char* key : {"crop_left", "crop_top", "crop_right", "crop_bottom"})
        EXPECT_EQ(f->data.pParamsHolder->getValue(key), "") << key;
}

// The node keeps one input record: each frame refills its own fields and the common ones, and a
// field the frame gives no value for keeps the previous frame's (zero from doInit until then).
TEST_F(LongExposureTest, CaptureRecordKeepsWhatAFrameDoesNotRefill) {
    auto* node = start(capture);
    ASSERT_NE(node, nullptr);
    struct Step {
        bool tags;  // white balance, exposure time and lux index
        float wb0, wb3, shutterMs;
        int32_t lux;
    } const steps[] = {{true, 1.5f, 2.25f, 20.0f, 301}, {false, 1.5f, 2.25f, 20.0f, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        const int index = int(&s - steps) + 1;
        auto f = frame(index, 40, true, false);
        if (s.tags) {
            f->setAndroidTag<float>(0, ANDROID_COLOR_CORRECTION_GAINS, {1.5f, 1.0f, 1.125f, 2.25f});
            f->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {20000000});
            f->setTag<float>(0, "com.tavro.rawhdr.isp.luxindex", {301.7f});
        }
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const android::PtInputInfo& in = node->inputInfo();
        EXPECT_EQ(in.frameIndex, index);
        EXPECT_FLOAT_EQ(in.wbGains[0], s.wb0);
        EXPECT_FLOAT_EQ(in.wbGains[3], s.wb3);
        EXPECT_FLOAT_EQ(in.shutterMs, s.shutterMs);
        EXPECT_EQ(in.i32LuxIndex, s.lux);
        EXPECT_FLOAT_EQ(in.ispGain, 1.0f);
        EXPECT_FLOAT_EQ(in.iso, 0.0f);  // a preview field
        EXPECT_EQ(in.image->width, 16);
        EXPECT_EQ(in.image->height, 8);
        EXPECT_EQ(in.faces, nullptr);  // released at the end of the frame
    }
}

// The capture dump: one parameter file per frame, the crop only in the last frame's file.
TEST_F(LongExposureTest, CaptureDumpWritesAParameterFilePerFrame) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("com.tavro.diz.long.exposure.dump.capture", "1");
    dizandroid::setProperty("com.tavro.diz.long.exposure.crop", "1");
    const std::filesystem::path dir = dizfs::devicePath("/data/vendor/camera_dump/long_exposure");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto* node = start(capture);
    ASSERT_NE(node, nullptr);
    for (int i = 1; i <= 3; ++i) {
        auto f = frame(i, uint8_t(30 * i), true, i == 3);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    }
    stream.stop();
    std::map<std::string, std::string> params;  // file name tail -> contents
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const size_t at = name.find("_Capture_16x8_Params");
        if (at == std::string::npos) continue;
        std::ifstream in(e.path());
        params[name.substr(at + 1)] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(params.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::string& text = params["Capture_16x8_Params" + std::to_string(i) + ".txt"];
        EXPECT_EQ(text.compare(0, 8, "version:"), 0);
        EXPECT_EQ(text.find("\ncrop rect: [1 1 15 7]\n") != std::string::npos, i == 3);
    }
}

// The preview dump: input, output and parameters of a steady frame, named by the luma plane's
// row stride and scan lines (the chroma rows here are wider).
TEST_F(LongExposureTest, PreviewDumpIsNamedByTheLumaPlane) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("com.tavro.diz.long.exposure.dump.preview", "1");
    const std::filesystem::path dir = dizfs::devicePath("/data/vendor/camera_dump/long_exposure");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    auto f = std::make_unique<PreviewTestFrame>(1);
    DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 16, 8, 24, 10);
    spec.chromaRowStride = 32;
    f->addInput(spec, 0, [](int, int) { return uint8_t(40); });
    f->setParam("long_exposure_capture_enable", "true");
    f->setTag<float>(0, "com.tavro.gyroSqrCutom", {0.001f});
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    stream.stop();
    std::vector<std::string> tails;  // after the time text
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const size_t at = name.find("_Preview_");
        EXPECT_EQ(name.rfind("IMG", 0), 0u) << name;
        if (at != std::string::npos) tails.push_back(name.substr(at + 1));
    }
    std::filesystem::remove_all(dir);
    std::sort(tails.begin(), tails.end());
    EXPECT_EQ(tails, (std::vector<std::string>{"Preview_24x10_Input1.yuv", "Preview_24x10_Output1.yuv",
                                               "Preview_24x10_Params1.txt"}));
}

// The preview dump: each frame's input and output buffer and its parameter text under the long
// exposure folder, named by the first plane's stride and scan lines and the frame index; nothing
// with the switch off.
TEST_F(LongExposureTest, PreviewDumpWritesInputOutputAndParametersPerFrame) {
    g_PropEnableFlag = true;
    const std::filesystem::path dir = dizfs::devicePath("/data/vendor/camera_dump/long_exposure");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "dump on" : "dump off");
        dizandroid::clearProperties();
        if (on) dizandroid::setProperty("com.tavro.diz.long.exposure.dump.preview", "1");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_NE(start(preview), nullptr);
        size_t bufferSize = 0;
        std::string delivered;  // frame 2's whole buffer as handed on
        for (int i = 1; i <= 2; ++i) {
            // 16 x 8 with rows of 32 bytes and 10 scan lines.
            PreviewTestFrame f(i);
            f.addInput(DIZ_FMT_NV21, 16, 8, 0, [i](int, int) { return uint8_t(40 * i); }, 32, 10);
            f.setParam("long_exposure_capture_enable", "true");
            f.setTag<float>(0, "com.tavro.gyroSqrCutom", {0.001f});
            DizHostBufferLayout layout{};
            ASSERT_TRUE(DizHostBuffers::layout(f.data.inputImages[0].imageBuffer, &layout));
            bufferSize = layout.size;
            EXPECT_EQ(stream.driver->runFrame(&f.data).fate, DIZFrameFate::Delivered);
            const auto* bytes = DizHostBuffers::data(f.data.inputImages[0].imageBuffer);
            delivered.assign(reinterpret_cast<const char*>(bytes), layout.size);
        }
        stream.stop();
        std::map<std::string, std::string> files;  // file name tail -> contents
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            const size_t at = name.find("_Preview_");
            EXPECT_EQ(name.rfind("IMG", 0), 0u) << name;
            if (at == std::string::npos) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[name.substr(at + 1)] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::remove_all(dir);
        if (!on) {
            EXPECT_TRUE(files.empty());
            continue;
        }
        ASSERT_EQ(files.size(), 6u);
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            const std::string n = std::to_string(i);
            EXPECT_EQ(files["Preview_32x10_Input" + n + ".yuv"].size(), bufferSize);
            EXPECT_EQ(files["Preview_32x10_Output" + n + ".yuv"].size(), bufferSize);
            const std::string& text = files["Preview_32x10_Params" + n + ".txt"];
            EXPECT_EQ(text.compare(0, 8, "version:"), 0);
            EXPECT_NE(text.find("\nformat:2050\nsize:16x8\n"), std::string::npos) << text;
        }
        // The input file holds the frame as it came: frame 2's luma 80 at its first byte.
        EXPECT_EQ(uint8_t(files["Preview_32x10_Input2.yuv"][0]), 80);
        // The output file is the engine's preview from the first plane on: the mean of 40 and 80.
        EXPECT_EQ(uint8_t(files["Preview_32x10_Output2.yuv"][0]), 60);
        EXPECT_EQ(files["Preview_32x10_Output2.yuv"], delivered);
    }
}

// The bypass switches: the frame goes on with status 0 without reaching the engine, with
// "bypass process" at info level on the preview road and at error level on the capture road.
TEST_F(LongExposureTest, BypassSwitchesKeepFramesFromTheEngine) {
    g_PropEnableFlag = true;
    struct Case {
        bool capture;
        const char* property;
        const char* level;
        const char* lib;
    } const cases[] = {
        {false, "com.tavro.diz.long.exposure.bypass.preview", "INFO", kLePreview},
        {true, "com.tavro.diz.long.exposure.bypass.capture", "ERROR", kLeCapture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        dizandroid::clearProperties();
        dizandroid::setProperty(c.property, "1");
        standin_journal_clear(c.lib);
        auto* node = start(c.capture ? capture : preview);
        ASSERT_NE(node, nullptr);
        log.take();
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, uint8_t(40 * i), true, c.capture && i == 2);
            const auto r = stream.driver->runFrame(&f->data);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        }
        EXPECT_EQ(linesAt(log.take(), c.level, "bypass process"), 2u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "ARC_PT_AddFrame("), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "ARC_PT_GetPreview("), 0u);
        EXPECT_EQ(NodeTestRoot::countCalls(c.lib, "ARC_PT_GetResult("), 0u);
        stream.stop();
    }
}

TEST_F(LongExposureTest, GyroDecidesTheHandHeldState) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(DIZLongExposureNode::mIsHandFramesWhilePreview.load(), 12);
    struct Step {
        float gyro;  // < 0: no tag
        int frames;
        int32_t counter;
    } const steps[] = {{0.007f, 14, 0}, {0.009f, 5, 5}, {0.009f, 8, 12},
                       // 0.008f lies above 0.008 in double precision.
                       {0.007f, 1, 11}, {0.008f, 1, 12}, {0.001f, 6, 6}, {-1.0f, 1, 12}, {0.0f, 12, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        for (int i = 0; i < s.frames; ++i) {
            auto f = frame(i, 10, false, false, s.gyro);
            log.take();
            EXPECT_FALSE(node->tryProcess(&f->data));
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(leLines(lines, "ERROR", "com.tavro.gyroSqrCutom: fail get the gyrotag"), s.gyro < 0 ? 1u : 0u);
            if (s.gyro >= 0 && i == s.frames - 1)
                EXPECT_EQ(leLines(lines, "INFO",
                                  "com.tavro.gyroSqrCutom: " + std::to_string(s.gyro) + ", mIsHandFramesWhilePreview: " +
                                      std::to_string(s.counter) + ", frameIndex: " + std::to_string(i) +
                                      ", mIsCaptureNode: 0"),
                          1u);
        }
        EXPECT_EQ(DIZLongExposureNode::mIsHandFramesWhilePreview.load(), s.counter);
    }
    // Frames of a running sequence leave the counter alone; the instance opens fixed (state 0).
    auto f = frame(1, 10, true, false, 0.5f);
    EXPECT_TRUE(node->tryProcess(&f->data));
    EXPECT_EQ(DIZLongExposureNode::mIsHandFramesWhilePreview.load(), 0);
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Init(ptr, 0, 0, 16, 8)"), 1u);
    // A new node starts hand-held.
    stream.stop();
    ASSERT_NE(start(preview), nullptr);
    EXPECT_EQ(DIZLongExposureNode::mIsHandFramesWhilePreview.load(), 12);
    // Hand-held (camera state 1) means a counter above 6.
    const struct {
        int32_t counter;
        const char* init;
    } states[] = {{6, "ARC_PT_Init(ptr, 0, 0, 16, 8)"}, {7, "ARC_PT_Init(ptr, 0, 1, 16, 8)"}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.counter);
        ASSERT_NE(start(preview), nullptr);
        standin_journal_clear(kLePreview);
        DIZLongExposureNode::mIsHandFramesWhilePreview.store(c.counter);
        auto g = frame(1, 10);
        EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, c.init), 1u);
    }
}

// Shaking frames (the shake count above 6) are not added; the count starts at 0 with the instance.
TEST_F(LongExposureTest, ShakingFramesAreNotAdded) {
    ASSERT_NE(start(preview), nullptr);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        auto f = frame(i, 40, true, false, 0.5f);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        // The opening frame's count is 0, each later frame one more: the eighth is the first at 7.
        EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_AddFrame("), size_t(std::min(i, 7)));
    }
}

// A second stream on the same node: the base's teardown runs, the instance is closed with the
// engine, and the next stream's first frame opens a new one.
TEST_F(LongExposureTest, ASecondStreamOnTheSameNodeOpensANewInstance) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 40);
    f->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {20000000});
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    EXPECT_TRUE(node->instanceOpen());
    EXPECT_FLOAT_EQ(node->inputInfo().shutterMs, 20.0f);
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);
    EXPECT_FALSE(node->instanceOpen());
    auto again = frame(0, 0, false);
    ASSERT_EQ(stream.driver->startStream(&again->data), 0);
    auto g = frame(1, 80);
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_TRUE(node->instanceOpen());
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Init("), 2u);
    EXPECT_EQ(luma(*g), 80);  // the new instance's first frame, not a mean with the first stream's
    // The new stream starts from a zeroed input record: a frame without exposure time gives none.
    EXPECT_FLOAT_EQ(node->inputInfo().shutterMs, 0.0f);
}

TEST_F(LongExposureTest, SubModeAndStrengthOfANewInstance) {
    struct Case {
        int32_t scene;  // -1: no tag
        float lux;
        bool faces;
        int32_t custom;
        const char* table;  // "LONG_EXPOSURE_HDR_PLUS_CUSTOM"; nullptr: none
        const char* journal;  // "param sub mode <mode> ..."
        bool bare = false;    // neither "LONG_EXPOSURE_HDR_PLUS" nor "LONG_EXPOSURE_IS_CUSTOM_PARAM"
        bool missWithCount = false;  // the host answers "LONG_EXPOSURE_HDR_PLUS" as missing, with a count
    } const cases[] = {
        {-1, 500, false, 0, nullptr, "param sub mode 0 crop 0 hdr plus 1.5"},
        {1, 350, true, 0, nullptr, "param sub mode 3 crop 0 hdr plus 1.5"},
        {1, 350, true, 1, nullptr, "param sub mode 0 crop 0 hdr plus 1.5"},
        {1, 350, false, 0, nullptr, "param sub mode 1 crop 0 hdr plus 1.5"},
        {1, 330, true, 0, nullptr, "param sub mode 0 crop 0 hdr plus 1.5"},
        {1, 331, true, 0, nullptr, "param sub mode 3 crop 0 hdr plus 1.5"},
        {5, 401, true, 1, nullptr, "param sub mode 3 crop 0 hdr plus 1.5"},
        {2, 301, false, 0, nullptr, "param sub mode 2 crop 0 hdr plus 0", true},
        {2, 301, false, 0, nullptr, "param sub mode 2 crop 0 hdr plus 0", false, true},
        {2, 300, false, 0, nullptr, "param sub mode 1 crop 0 hdr plus 1.5"},
        {2, 301, false, 0, nullptr, "param sub mode 2 crop 0 hdr plus 1.5"},
        {4, 401, false, 1, nullptr, "param sub mode 4 crop 0 hdr plus 1.5"},
        {4, 400, false, 1, nullptr, "param sub mode 1 crop 0 hdr plus 1.5"},
        {-1, 500, false, 0, "[1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 0 crop 0 hdr plus 4"},
        {3, 500, false, 0, "[1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 1 crop 0 hdr plus 7"},
        {3, 500, true, 0, "[1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 1 crop 0 hdr plus 2"},
        {5, 500, false, 0, "[1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 1 crop 0 hdr plus 9"},
        {6, 500, false, 0, "[1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 1 crop 0 hdr plus 1.5"},
        {3, 500, false, 0, "[0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", "param sub mode 1 crop 0 hdr plus 1.5"},
        {3, 500, false, 0, "[1, 2, 3]", "param sub mode 1 crop 0 hdr plus 1.5"},
        {3, 500, false, 0, "[1]", "param sub mode 1 crop 0 hdr plus 1.5"},  // present, though short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        DIZJsonParser::clearJsonValues();
        if (!c.bare) {
            DIZJsonParser::setJsonFloats("LONG_EXPOSURE_HDR_PLUS", {1.5f}, "imx586");
            DIZJsonParser::setJsonInts("LONG_EXPOSURE_IS_CUSTOM_PARAM", {c.custom}, "imx586");
        }
        if (c.table != nullptr) DIZJsonParser::setJsonValue("LONG_EXPOSURE_HDR_PLUS_CUSTOM", c.table, "imx586");
        gHdrPlusMissWithCount = c.missWithCount;
        ASSERT_NE(start(preview), nullptr);
        standin_journal_clear(kLePreview);
        log.take();
        auto f = frame(1, 10);
        if (c.scene >= 0) f->setTag<int32_t>(0, "com.tavro.long.exposure.scene.type", {c.scene});
        f->setTag<float>(0, "com.tavro.rawhdr.isp.luxindex", {c.lux});
        if (c.faces) {
            android::PlatformFaceROIInfo faces;
            faces.ROICount = 1;
            faces.faces[0].width = faces.faces[0].height = 4;
            f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces));
            f->setTag<int32_t>(0, "com.qti.stats_control.aec_face_num", {1});
        }
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, c.journal), 1u);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(leLines(lines, "DEBUG", "com.tavro.long.exposure.scene.type is null"), c.scene < 0 ? 1u : 0u);
        EXPECT_EQ(leLines(lines, "DEBUG", "com.qti.stats_control.aec_face_num is null"), c.faces ? 0u : 1u);
        EXPECT_EQ(leLines(lines, "DEBUG", "LONG_EXPOSURE_HDR_PLUS_CUSTOM is null"), c.table == nullptr ? 1u : 0u);
        // A new node counts as hand-held (12 frames): camera state 1; the stand-in's version record.
        const std::string mode(1, c.journal[15]);
        const std::string threshold = c.custom != 0 ? "400" : "300";
        EXPECT_EQ(leLines(lines, "INFO",
                          "algoSubMode: " + mode + ", mInputInfo.i32LuxIndex: " + std::to_string(int(c.lux)) +
                              ", LUX_THRESHOLD: " + threshold +
                              ",                 cameraState: 1, mIsHandFramesWhilePreview: 12, mIsCaptureNode: 0"),
                  1u);
        EXPECT_EQ(leLines(lines, "INFO",
                          "OUT, version: StandinPT 3.1, cameraMode: 0, cameraState: 1, subMode: " +
                              mode),
                  1u);
        stream.stop();
        gHdrPlusMissWithCount = false;
    }
}

TEST_F(LongExposureTest, FailedInstanceStopsTheFrameAndTheNextTriesAgain) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    root->writeControl(kLePreview, R"({"status": {"ARC_PT_SetParam": -2}})");
    auto f = frame(1, 40);
    android::PlatformFaceROIInfo faces;
    faces.ROICount = 1;
    faces.faces[0] = {3, 0, 6, 2, 4, 4};
    f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &faces, sizeof(faces));
    log.take();
    const size_t held = DIZMemTrace::outstanding().count;
    const auto r = stream.driver->runFrame(&f->data);
    EXPECT_EQ(DIZMemTrace::outstanding().count, held) << "the face block goes with the refused frame";
    EXPECT_EQ(leLines(log.take(), "ERROR", "ARC_PT_SetParam failed! result: -2(0xfffffffe) | handle: ", false), 1u);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.deliveries, 0);
    EXPECT_FALSE(node->instanceOpen());
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    root->clearControls();
    auto g = frame(2, 40);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&g->data).fate, DIZFrameFate::Delivered);
    EXPECT_TRUE(node->instanceOpen());
    // Accepted calls log no failure.
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_AddFrame("), 1u);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "failed! result: "), 0u);
    // The failed instance was closed before the retry: one engine handle is open.
    EXPECT_EQ(standin_handle_count(kLePreview), 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Uninit("), 1u);
    // Refused frame calls are logged with their status; the frame still goes on.
    root->writeControl(kLePreview, R"({"status": {"ARC_PT_AddFrame": -4, "ARC_PT_GetPreview": -5}})");
    auto h = frame(3, 40);
    log.take();
    const android::DIZNodeFrameRecord refused = stream.driver->runFrame(&h->data);
    EXPECT_EQ(refused.fate, DIZFrameFate::Delivered);
    // The preview status is the one of the preview call.
    EXPECT_EQ(refused.status, -5);
    std::vector<LogLine> lines = log.take();
    EXPECT_EQ(leLines(lines, "ERROR", "ARC_PT_AddFrame failed! result: -4(0xfffffffc)"), 1u);
    EXPECT_EQ(leLines(lines, "ERROR", "ARC_PT_GetPreview failed! result: -5(0xfffffffb)"), 1u);
    // A refused instance: the status and the handle the engine left.
    root->clearControls();
    stream.stop();
    ASSERT_NE(start(preview), nullptr);
    root->writeControl(kLePreview, R"({"fail_init": -3})");
    auto k = frame(1, 40);
    log.take();
    stream.driver->runFrame(&k->data);
    EXPECT_EQ(leLines(log.take(), "ERROR", "ARC_PT_Init failed! result: -3(0xfffffffd) | handle: ", false), 1u);
    root->clearControls();
}

// A node ended without doUninit still closes its engine instance and library and frees its records.
TEST_F(LongExposureTest, ANodeEndedWithoutUninitReleasesItsEngine) {
    ASSERT_NE(start(preview), nullptr);
    auto f = frame(1, 40);
    stream.driver->runFrame(&f->data);
    EXPECT_EQ(standin_handle_count(kLePreview), 1) << "an instance is open";
    stream.abandon();
    EXPECT_EQ(standin_handle_count(kLePreview), 0);
    f.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
    // So does one whose init found no memory for its input descriptor after loading the engine.
    auto g = frame(0, 0, false);
    int rc = 0;
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);  // the input descriptor
    log.take();
    ASSERT_NE(stream.open("preview_long_exposure", preview, &g->data, true, &rc), nullptr);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "malloc fail!"), 1u);
    stream.abandon();
    g.reset();
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

// The wrapper on its own: either library loads with 0 and unloads with 0, and none without memory
// for its table; without a library every operation logs "mAlgoLibPtr is null" and answers 0 (init,
// the two process calls) or -1.
TEST_F(LongExposureTest, WrapperLoadsEitherLibraryAndAnswersWithoutOne) {
    android::LongExposure engine;
    for (bool capture : {false, true}) {
        SCOPED_TRACE(capture);
        const char* lib = capture ? kLeCapture : kLePreview;
        const size_t opens = NodeTestRoot::countCalls(lib, "dlopen(mode=");
        const size_t lazyKept = NodeTestRoot::countCalls(lib, "dlopen(mode=4097)");
        EXPECT_EQ(engine.loadLib(capture), 0);
        EXPECT_TRUE(engine.loaded());
        // Lazily bound and never unloaded (4097).
        EXPECT_EQ(NodeTestRoot::countCalls(lib, "dlopen(mode=") - opens, 1u);
        EXPECT_EQ(NodeTestRoot::countCalls(lib, "dlopen(mode=4097)") - lazyKept, 1u);
        const size_t closes = NodeTestRoot::countCalls(lib, "dlclose");
        EXPECT_EQ(engine.unloadLib(), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(lib, "dlclose") - closes, 1u);
        EXPECT_FALSE(engine.loaded());
    }
    // No memory for the function table: nothing is loaded.
    log.take();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(engine.loadLib(false), -1);
    DIZMemTrace::failNthAllocation(0);
    EXPECT_FALSE(engine.loaded());
    EXPECT_EQ(leLines(log.take(), "ERROR", "mAlgoLibPtr malloc failed!"), 1u);
    DizBufferPlanes planes;
    EXPECT_EQ(engine.init(0, 1, 16, 8, 1, 4.0f), 0);
    EXPECT_EQ(engine.processPreview(nullptr, nullptr, planes, false, false), 0);
    EXPECT_EQ(engine.processCapture(nullptr, nullptr, planes, true, false, false), 0);
    EXPECT_EQ(engine.uninit(), -1);
    EXPECT_EQ(engine.unloadLib(), -1);
    EXPECT_EQ(leLines(log.take(), "ERROR", "mAlgoLibPtr is null"), 5u);
}

TEST_F(LongExposureTest, MissingLibraryPassesEveryFrame) {
    const std::string path = dizfs::devicePath("/odm/lib64/libarcsoft_long_exposure_preview.so");
    if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the library is loaded in this process already";
    }
    // In this order: the library stays loaded once opened.
    struct Case {
        const char* variant;  // nullptr: no library file
        const char* line;
        bool whole;
    } const cases[] = {
        {nullptr, "failed to load lib, error msg: ", false},
        {"lepreview-noinit", "find ARC_PT_Init failed!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant != nullptr) root->useVariant(c.variant, "libarcsoft_long_exposure_preview.so");
        else root->removeLibrary("libarcsoft_long_exposure_preview.so");
        log.take();
        const size_t closes = NodeTestRoot::countCalls(kLePreview, "dlclose");
        ASSERT_NE(start(preview), nullptr);
        auto f = frame(1, 40);
        const auto r = stream.driver->runFrame(&f->data);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(luma(*f), 40);
        stream.stop();
        EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "dlclose") - closes, c.variant != nullptr ? 1u : 0u)
            << "a library missing a symbol is closed";
        root->restore("libarcsoft_long_exposure_preview.so");
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(leLines(lines, "ERROR", c.line, c.whole), 1u);
        EXPECT_EQ(leLines(lines, "ERROR", "find ", false), c.variant != nullptr ? 1u : 0u) << "only the first missing";
        EXPECT_GE(NodeLogSwitch::count(lines, "mAlgoLibPtr is null"), 2u);
    }
}

TEST_F(LongExposureTest, NullRecordsAreRefused) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    log.take();
    EXPECT_FALSE(node->tryProcess(nullptr));
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pParms is null"), 1u);
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input params nullptr"), 2u);
    EXPECT_EQ(node->doCancel(nullptr), -22);
    auto f = frame(1, 40);
    EXPECT_EQ(node->doCancel(&f->data), 0);
}

// A frame the node cannot work on (no input entry, or a buffer that does not lock) is handed on
// untouched with status 0 and one error naming the frame; the engine never sees it.
TEST_F(LongExposureTest, FramesItCannotWorkOnArePassed) {
    auto* node = start(preview);
    ASSERT_NE(node, nullptr);
    for (const bool noInput : {true, false}) {
        SCOPED_TRACE(noInput ? "no input" : "lock fails");
        auto f = frame(7, 40);
        if (noInput) f->data.inputImages.clear();
        else DizHostBuffers::failNthLock(1);
        log.take();
        const int delivered = preview.deliveries(&f->data);  // counted by record address
        EXPECT_EQ(node->doProcess(&f->data), 0);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(preview.deliveries(&f->data) - delivered, 1);
        EXPECT_EQ(preview.deliveryFlag(&f->data), 0);
        const auto errors = NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_LONGEXPOSURE");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("frame 7"), std::string::npos) << errors[0];
        EXPECT_FALSE(node->instanceOpen());
        EXPECT_EQ(NodeTestRoot::countCalls(kLePreview, "ARC_PT_Init("), 0u);
        if (!noInput) {
            EXPECT_EQ(luma(*f), 40);
            EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        }
    }
}

// A preview node whose stream start was refused still counts as a preview node.
TEST_F(LongExposureTest, PreviewNodeWithARefusedStartIsNoCaptureNode) {
    int rc = 0;
    auto* node = stream.open("preview_long_exposure", preview, nullptr, true, &rc);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(rc, -22);
    EXPECT_FALSE(node->isCaptureNode());
    auto f = frame(3, 40, false, false, 0.5f);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Refused);
    EXPECT_EQ(leLines(log.take(), "INFO",
                      "com.tavro.gyroSqrCutom: 0.500000, mIsHandFramesWhilePreview: 12, frameIndex: 3, mIsCaptureNode: 0"),
              1u);
}

// The capture parameter file: every value of the capture record, then each shading channel's map
// rows in order, the faces and the crop.
TEST_F(LongExposureTest, CaptureParameterFileListsTheRecordAndEveryShadingValue) {
    auto in = std::make_unique<android::PtInputInfo>();
    android::PtImage image{};
    image.format = 3;
    image.width = 24;
    image.height = 10;
    in->image = &image;
    in->wbGains[0] = 1.5f;
    in->wbGains[1] = 1.0f;
    in->wbGains[2] = 1.125f;
    in->wbGains[3] = 2.25f;
    in->i32LuxIndex = 321;
    in->shutterMs = 33.5f;
    in->sensorGain = 2.0f;
    in->ispGain = 1.25f;
    in->drcGain = 1.75f;
    for (int k = 0; k < 4; ++k) in->blackLevel[k] = 64 + k;
    in->lscWidth = 17;
    in->lscHeight = 2;
    // Each point its own value: channel j, point k -> j + k / 64.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 34; ++k) in->lsc[j][k] = float(j) + float(k) / 64.0f;
    int32_t rects[4] = {4, 2, 12, 8};
    int32_t orientations[1] = {1};
    android::PtFaceBlock faces{rects, orientations, 1, {}};
    in->faces = &faces;
    int32_t crop[4] = {1, 2, 20, 9};
    android::PtOutputInfo out{crop, &image};

    const std::string path = android::DIZDump::getDumpPath() + "le_capture_params.txt";
    {
        android::LongExposure engine;
        engine.dumpCaptureParams(path.c_str(), in.get(), &out);
    }
    std::string want =
        "version:\ncameramode:0\ncamerastate:0\npictracetype:0\nev:0\nhdrPlus:0.000000\n"
        "wb:1.500000,1.000000,1.125000,2.250000\nluxindex:321\nshutter:33.500000\nsensorgain: 2.000000\n"
        "ispgain:1.250000\n"
        "adrcgain:1.750000\nrawformat:3\nrawdepth:12\nrawsize:24x10\nblacklevel:64,65,66,67\nlscsize:17x2\n";
    const char* const heads[] = {"r", "gr", "gb", "b"};
    for (int j = 0; j < 4; ++j) {
        want += std::string("\n==lsc ") + heads[j] + " gain==\n";
        for (int k = 0; k < 34; ++k) {
            char value[32];
            std::snprintf(value, sizeof(value), "%f", double(j) + k / 64.0);
            want += value;
            want += k == 33 ? "\n" : ", ";
        }
    }
    want += "\nface[0]: {orientation: 1, rect: [4 2 12 8]}\n";
    want += "\ncrop rect: [1 2 20 9]\n";

    FILE* file = dizfs::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string got;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) got.append(chunk, n);
    std::fclose(file);
    dizfs::remove(path.c_str());
    EXPECT_EQ(got, want);
}

}  // namespace

// The capture dump's input file is the frame's whole buffer from its first plane: luma rows first,
// then the chroma rows.
TEST_F(LongExposureTest, CaptureInputDumpIsTheWholeBuffer) {
    g_PropEnableFlag = true;
    dizandroid::setProperty("com.tavro.diz.long.exposure.dump.capture", "1");
    const std::filesystem::path dir = dizfs::devicePath("/data/vendor/camera_dump/long_exposure");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto* node = start(capture);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 30, true, true);
    void* in = f->data.inputImages[0].imageBuffer;
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(in, &l));
    for (uint32_t y = 0; y < l.planes[1].scanline; ++y)
        std::memset(DizHostBuffers::planeRow(in, 1, y), 200, l.planes[1].rowStride);
    const size_t lumaBytes = size_t(l.planes[0].rowStride) * l.planes[0].scanline;
    const std::vector<uint8_t> before(DizHostBuffers::data(in), DizHostBuffers::data(in) + l.planes[1].offset + 1);
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    stream.stop();
    std::vector<uint8_t> dumped;
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find("_Capture_16x8_Input1.raw") == std::string::npos) continue;
        ++files;
        std::ifstream file(e.path(), std::ios::binary);
        dumped.assign(std::istreambuf_iterator<char>(file), {});
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(files, 1u);
    ASSERT_GT(dumped.size(), size_t(l.planes[1].offset));
    EXPECT_GE(l.planes[1].offset, lumaBytes);
    EXPECT_EQ(std::vector<uint8_t>(dumped.begin(), dumped.begin() + before.size()), before);
    EXPECT_EQ(dumped[0], 30);
    EXPECT_EQ(dumped[l.planes[1].offset], 200);
}
