// The first version's capture through the glue on the stand-in library: a 4-frame RAW16 burst
// fused, put through the host's IPE pass and the second pass into slot 0; the library failing,
// never calling back, calling back late or twice; the fallback's output in their place.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "HybridRawSlots.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v1/HybridRawV1FlowKeys.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "standin_rt.h"

namespace {

struct Case {
    const char* what;
    const char* control;  // the stand-in's control file
    int timeoutMs;
    int lateWaitMs;       // sleep after the run before looking (a late callback)
    std::vector<std::string> expected;
    int frames = 4;
    std::function<void()> before = nullptr;  // faults, just before the run
    gluetest::Pairs properties = {};         // system properties (the property switch on when given)
    std::vector<std::string> lines = {};     // texts logged once each
    gluetest::Pairs params = {};             // request parameters over the defaults ("": left out)
    // The IPE pass's output format, "ipe_crop", "crop_type", "crop_stage" and "need_roi_crop";
    // empty: the run stops before it sets them.
    const char* ipeSettings = "17 0 5 256 1";
    std::vector<std::string> wholeLines = {};  // messages logged once each, whole
};

// The fused run's notes with the P010 the IPE pass was handed.
std::vector<std::string> withP010(std::vector<std::string> notes, const std::string& p010) {
    std::replace(notes.begin(), notes.end(), std::string("p010 2141391882 usage 0x333 lock 0x30"), p010);
    return notes;
}

// The fused run's notes with the modes the library was handed.
std::vector<std::string> withModes(std::vector<std::string> notes, const std::string& modes) {
    std::replace(notes.begin(), notes.end(), std::string("v1 modes input=2 zoom=1 base=1"), modes);
    return notes;
}

std::string hexOf(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(v));
    return text;
}

bool told(const Case& c, const std::string& line) {
    return std::find(c.lines.begin(), c.lines.end(), line) != c.lines.end();
}

TEST(HybridRawCaptureV1, FusedBurstOrFallbackInSlotZero) {
    // Frames of 400, 420, 440 and 460 (no black level in their metadata): the fused 10-bit grey is
    // the mean 430, which the IPE pass's NV21 keeps as 430 >> 2 = 107. The fallback converts the
    // base frame (ref_frame_index 1: 420 gives 105) at the aligned crop width 128.
    const std::vector<std::string> fused = {"ret 0", "slot0 17 32x24 uniform Y=107", "others empty",
                                            "ipe crop_width=0 crop_height=0",
                                            "p010 2141391882 usage 0x333 lock 0x30", "two-pass flag 1, then 0",
                                            "crop 32x24",
                                            "fusion frames=4 64x48", "v1 modes input=2 zoom=1 base=1",
                                            "second pass 64x48 -> 32x24", "locks 0",
                                            "buffers 1", "lock errors 0"};
    const std::vector<std::string> fallback = {"ret -1", "slot0 17 128x96 uniform Y=105", "others empty",
                                               "no ipe", "crop 32x24", "fusion frames=4 64x48",
                                               "v1 modes input=2 zoom=1 base=1", "locks 0",
                                               "buffers 1", "lock errors 0"};
    // The wait's bound ran out: the fallback, after the error line.
    std::vector<std::string> expired = fallback;
    expired.insert(expired.begin() + 1, "1 x no callback from the library in 100 ms: pass failed");
    // Stopped before the pass: the RAW16 frames stay (low byte of 400 first), no library call.
    const std::vector<std::string> refused = {"ret -1", "slot0 32 64x48 Y=144", "others held", "no ipe",
                                              "crop 32x24", "locks 0", "buffers 4", "lock errors 0"};
    const Case cases[] = {
        // No sensor mode, list or master pipeline: zoom mode 1. No Bayer pattern configured: the
        // inputs carry raw type 14. A stopped clock: 0 ms.
        {"fusion", "{}", 2000, 0, fused, 4, [] { setPresentTimeClock([] { return int64_t{5000}; }); }, {},
         {"hybridRawProcess E",
          "sensorMode: -1, sensorModeList: 0,0,0,0,0,0,0,0, masterPipeline: -1, physicalId: -1, zoomMode: 1",
          "in frame [3]: format: 14, ptr: ", "hybridRaw processImage 0", "Release input imageBuffer in callback!",
          "hybridRawProcess X"},
         {}, "17 0 5 256 1", {"process_time: 0"}},
        // Master pipeline 2 is physical camera 3, listed as zoomed; a reference past the burst.
        {"listed camera zooms", "{}", 2000, 0, withModes(fused, "v1 modes input=3 zoom=2 base=-1"), 4, nullptr, {},
         {"bracketMode: 27",
          "sensorMode: -1, sensorModeList: 0,0,0,1,0,0,0,0, masterPipeline: 2, physicalId: 3, zoomMode: 2",
          "base frame:-1"},
         {{"decision_bracket_mode", "27"}, {"capture_master_pipeline", "2"},
          {"previewdecision_sensor_mode_list", "[0, 0, 0, 1, 0, 0, 0, 0]"}, {"ref_frame_index", "4"}}},
        {"sensor mode zooms", "{}", 2000, 0, withModes(fused, "v1 modes input=0 zoom=2 base=3"), 4, nullptr, {},
         {"sensorMode: 1, sensorModeList: 1,1,1,1,1,1,1,1, masterPipeline: 5, physicalId: -1, zoomMode: 2",
          "base frame:3"},
         {{"decision_bracket_mode", "28"}, {"previewdecision_sensor_mode", "1"}, {"capture_master_pipeline", "5"},
          {"previewdecision_sensor_mode_list", "[1, 1, 1, 1, 1, 1, 1, 1]"}, {"ref_frame_index", "3"}}},
        {"bracket 12 zooms", "{}", 2000, 0, withModes(fused, "v1 modes input=2 zoom=2 base=0"), 4, nullptr, {},
         {"sensorMode: 0, sensorModeList: 0,0,0,0,0,0,0,0, masterPipeline: 1, physicalId: 0, zoomMode: 2"},
         {{"decision_bracket_mode", "12"}, {"previewdecision_sensor_mode", "0"}, {"capture_master_pipeline", "1"},
          {"ref_frame_index", "0"}}},
        {"no reference", "{}", 2000, 0, withModes(fused, "v1 modes input=2 zoom=1 base=-1"), 4, nullptr, {},
         {"base frame:-1"}, {{"ref_frame_index", ""}}},
        // Master pipelines 0 and 3 are physical cameras 2 and 4; bracket 34 is input mode 2; a
        // reference below 0 is none.
        {"master 0 zooms", "{}", 2000, 0, withModes(fused, "v1 modes input=2 zoom=2 base=1"), 4, nullptr, {},
         {"bracketMode: 34",
          "sensorMode: -1, sensorModeList: 0,0,1,0,0,0,0,0, masterPipeline: 0, physicalId: 2, zoomMode: 2"},
         {{"decision_bracket_mode", "34"}, {"capture_master_pipeline", "0"},
          {"previewdecision_sensor_mode_list", "[0, 0, 1, 0, 0, 0, 0, 0]"}}},
        {"master 3 zooms", "{}", 2000, 0, withModes(fused, "v1 modes input=2 zoom=2 base=-1"), 4, nullptr, {},
         {"sensorMode: -1, sensorModeList: 0,0,0,0,1,0,0,0, masterPipeline: 3, physicalId: 4, zoomMode: 2",
          "base frame:-1"},
         {{"capture_master_pipeline", "3"}, {"previewdecision_sensor_mode_list", "[0, 0, 0, 0, 1, 0, 0, 0]"},
          {"ref_frame_index", "-2"}}},
        // Platform 2's P010 is format 54.
        {"platform 2", "{}", 2000, 0, withP010(fused, "p010 54 usage 0x333 lock 0x30"), 4,
         [] { android::setPlatform(2); }},
        {"two completions", "{\"callback\": \"twice\"}", 2000, 0, fused},
        // An error completion, then a pass that succeeds: the frames are unlocked and stay with
        // the request, frame 0's buffer is given back as the P010 takes its slot.
        {"error completion, pass done", "{\"hints\": [2], \"callback\": \"never\"}", 2000, 0,
         {"ret 0", "slot0 17 32x24 uniform Y=107", "others held", "frame 1 lock 0x33 unlock entries 1",
          "ipe crop_width=0 crop_height=0", "p010 2141391882 usage 0x333 lock 0x30", "two-pass flag 1, then 0",
          "crop 32x24", "fusion frames=4 64x48", "v1 modes input=2 zoom=1 base=1", "second pass 64x48 -> 32x24",
          "locks 0", "buffers 4", "lock errors 0"},
         4, nullptr, {}, {"HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!"}},
        {"library fails", "{\"fail_status\": -5}", 2000, 0, fallback, 4, nullptr, {},
         {"hybridRaw processImage -5", "HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!",
          "process img failed, raw to yuv!", "hybridRawProcess X"}},
        {"never calls back", "{\"callback\": \"never\"}", 100, 0, expired},
        {"calls back late", "{\"callback\": \"late\", \"callback_delay_ms\": 300}", 100, 500, expired},
        {"no input frame", "{}", 2000, 0, {"ret -1", "slot0 empty", "others empty", "no ipe", "crop 32x24", "locks 0",
                                         "buffers 0", "lock errors 0"}, 0, nullptr, {}, {}, {}, ""},
        {"process bypass", "{}", 2000, 0, refused, 4, nullptr, {{"vendor.camera.hybridraw.process.bypass", "1"}},
         {"hybridRawProcess bypass"}, {}, ""},
        // Locks: the P010 output, then the inputs; the third input's lock fails. The second pass
        // still runs on frame 0 as it came.
        {"input lock fails", "{}", 2000, 0,
         {"ret -1", "slot0 17 32x24 uniform Y=144", "others held", "frame 1 lock 0x33 unlock entries 1", "no ipe",
          "crop 32x24",
          "second pass 64x48 -> 32x24", "locks 0", "buffers 4", "lock errors 0"},
         4, [] { DizHostBuffers::failNthLock(4); }},
        // The P010 output not allocated: nothing else is taken and the frames stay as they came;
        // the IPE settings, a 10-bit output among them, are already made.
        {"P010 not allocated", "{}", 2000, 0, refused, 4,
         [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); }, {}, {},
         {{"10bits_enable", "1"}}, "2141391882 0 5 256 1"},
        // Its lock fails: the inputs are unlocked again, the P010 released, the second pass still
        // runs on frame 0.
        {"P010 lock fails", "{}", 2000, 0,
         {"ret -1", "slot0 17 32x24 uniform Y=144", "others held", "frame 1 lock 0x33 unlock entries 1", "no ipe",
          "crop 32x24",
          "second pass 64x48 -> 32x24", "locks 0", "buffers 4", "lock errors 0"},
         4, [] { DizHostBuffers::failNthLock(1); }},
        // The input images come from the host's tracked native memory: refused, no pass runs, the
        // second pass still runs on frame 0 (its own image record the next native block).
        {"input images refused", "{}", 2000, 0,
         {"ret -1", "slot0 17 32x24 uniform Y=144", "others held", "frame 1 lock 0x33 unlock entries 1", "no ipe",
          "crop 32x24",
          "second pass 64x48 -> 32x24", "locks 0", "buffers 4", "lock errors 0"},
         4, [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); }, {},
         {"inputImages.imageNum malloc failed!"}},
        // The P010 output's view in a format the adapter refuses: its code 1, no pass runs, the
        // P010 released, the second pass still runs on frame 0.
        {"output not preparable", "{}", 2000, 0,
         {"ret 1", "slot0 17 32x24 uniform Y=144", "others held", "frame 1 lock 0x33 unlock entries 1", "no ipe",
          "crop 32x24",
          "second pass 64x48 -> 32x24", "locks 0", "buffers 4", "lock errors 0"},
         4, [] { DizHostBuffers::misreportFormatOnNthLock(1, DIZ_FMT_RGBA_8888); }, {},
         {"in frame [3]: format: ", "prepare output error, bufferPlanes: "}},
    };
    const std::string outputRefused = "prepare output error, bufferPlanes: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "1"},
                  {"com.tavro.diz.hybridraw.thread.priority", "[-2]"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
        f.properties = c.properties;
        f.propEnable = !c.properties.empty();
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            std::string settings;
            const size_t lockErrors = DizHostBuffers::errorCount();
            const hrtest::BufferCalls calls;
            android::hybridraw::setPassTimeoutMs(c.timeoutMs);
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            {
                hrtest::Request r(c.frames, 64, 48);
                for (int i = 0; i < c.frames; ++i) {
                    void* b = r->dizInputBuff[i].imageBuffer;
                    for (uint32_t y = 0; y < 48; ++y) {
                        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(b, 0, y));
                        for (int x = 0; x < 64; ++x) row[x] = static_cast<uint16_t>(400 + 20 * i);
                    }
                }
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                for (const auto& [key, value] : c.params) {
                    if (value.empty())
                        r.params().removeValue(key);
                    else
                        r.params().setValue(key, value);
                }
                android::Quorvel host;
                r->pAlgoInterface = &host;
                if (c.before) c.before();
                android::DIZCmdThread::clearJournal();
                s.note("ret " + std::to_string(android::hybridRawProcessItf(r.get())));
                std::string priorities;
                for (const std::string& l : android::DIZCmdThread::journal())
                    if (l.rfind("setPriority", 0) == 0) priorities += " " + l.substr(0, l.find(' '));
                s.note("priority" + priorities);
                hrtest::noteExpiry(s, c.timeoutMs);
                if (c.lateWaitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.lateWaitMs));
                s.note("slot0 " + hrtest::slotText(r->dizInputBuff[0].imageBuffer));
                bool others = true;
                for (int i = 1; i < c.frames; ++i) others = others && r->dizInputBuff[i].imageBuffer == nullptr;
                s.note(others ? "others empty" : "others held");
                // A frame held after its lock shows the lock's usage and its unlock's attribute entries.
                if (!others && DizHostBuffers::lastLockUsage(r->dizInputBuff[1].imageBuffer) != 0)
                    s.note("frame 1 lock 0x" + hexOf(DizHostBuffers::lastLockUsage(r->dizInputBuff[1].imageBuffer)) +
                           " unlock entries " +
                           std::to_string(DizHostBuffers::lastUnlockAttributes(r->dizInputBuff[1].imageBuffer)));
                s.note(host.calls().empty() ? "no ipe" : "ipe " + host.calls()[0].note);
                if (!host.calls().empty()) {
                    s.note("p010 " + host.calls()[0].slot0);
                    s.note("two-pass flag " + std::to_string(host.calls()[0].twoPass) + ", then " +
                           std::to_string(r->need2IPE));
                }
                s.note("crop " + r.params().getValue("crop_width") + "x" + r.params().getValue("crop_height"));
                if (!r.params().getValue("ipe_crop").empty()) {
                    for (const char* key : {"ipe_output_buffer_format", "ipe_crop", "crop_type", "crop_stage", "need_roi_crop"})
                        settings += (settings.empty() ? "" : " ") + r.params().getValue(key);
                }
                for (const std::string& l : hrtest::journalLines({"fusion", "v1 modes", "second pass"})) s.note(l);
                int locks = 0;
                for (int i = 0; i < c.frames; ++i)
                    if (r->dizInputBuff[i].imageBuffer != nullptr)
                        locks += DizHostBuffers::lockCount(r->dizInputBuff[i].imageBuffer);
                s.note("locks " + std::to_string(locks));
                s.note("buffers " +
                       std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
                s.note("lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors));
                s.note(calls.text());
            }
            // The request gone, every native block of the run (its image list included) is back,
            // and every buffer it held.
            s.note("native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
            s.note("hardware " +
                   std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
            s.note(std::to_string(s.logged("crop w: 32, h: 24", ANDROID_LOG_INFO)) + " x crop line");
            for (const std::string& l : c.lines) s.note(std::to_string(s.logged(l)) + " x " + l);
            for (const std::string& l : c.wholeLines) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
            if (!told(c, outputRefused)) s.note(std::to_string(s.logged(outputRefused)) + " x " + outputRefused);
            if (!settings.empty()) s.note("ipe settings " + settings);
            android::hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> expected = c.expected;
        // A run past its checks raises the priority and restores it on every exit; the second
        // pass does the same.
        std::string priority = "priority";
        if (*c.ipeSettings != '\0') priority += " setPriority(-2) setPriority(0)";
        if (std::find(expected.begin(), expected.end(), "second pass 64x48 -> 32x24") != expected.end())
            priority += " setPriority(-2) setPriority(0)";
        expected.insert(expected.begin() + 1, priority);
        expected.push_back(hrtest::kPlainCalls);  // every unlock of the run, its failures' too
        expected.push_back("native 0");
        expected.push_back("hardware 0");
        // The IPE pass is told the crop it runs without.
        const bool ipe = std::find(expected.begin(), expected.end(), "ipe crop_width=0 crop_height=0") != expected.end();
        expected.push_back(ipe ? "1 x crop line" : "0 x crop line");
        for (const std::string& l : c.lines) expected.push_back("1 x " + l);
        for (const std::string& l : c.wholeLines) expected.push_back("1 x " + l);
        if (!told(c, outputRefused)) expected.push_back("0 x " + outputRefused);
        if (*c.ipeSettings != '\0') expected.push_back(std::string("ipe settings ") + c.ipeSettings);
        EXPECT_EQ(lines, expected);
    }
}

// Without a request, without the library object or with the library not initialised the run
// stops at once: -1 and the one line.
TEST(HybridRawCaptureV1, NoRequestOrNoObjectEndsTheRunAtOnce) {
    enum class Stop { noRequest, noObject, notInited };
    for (Stop stop : {Stop::noRequest, Stop::noObject, Stop::notInited}) {
        const bool registered = stop != Stop::noObject;
        SCOPED_TRACE(static_cast<int>(stop));
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "1"}};
        if (stop == Stop::notInited) {
            // Initialisation bypassed: the object is loaded, never initialised.
            f.propEnable = true;
            f.properties = {{"vendor.camera.hybridraw.init.bypass", "1"}};
        }
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            if (registered) {
                s.params().setValue("total_memory", "10000000001");
                android::hybridRawRegisterItf(&s.request());
            }
            hrtest::Request r(2, 64, 48);
            android::AlgoProcessData* data = stop == Stop::noRequest ? nullptr : r.get();
            char line[128];
            std::snprintf(line, sizeof(line), "param: %p, gHybridRawObj: %p; param is NULL return",
                          static_cast<void*>(data), static_cast<void*>(android::hybridraw1::gHybridRawObj));
            if (stop == Stop::notInited) std::snprintf(line, sizeof(line), "hybrid hdr is not inited, return");
            s.note("ret " + std::to_string(android::hybridRawProcessItf(data)));
            s.note(std::to_string(s.logged(line, ANDROID_LOG_ERROR)) + " x refusal");
            s.note(r->dizInputBuff[0].imageBuffer != nullptr && r->dizInputBuff[1].imageBuffer != nullptr
                       ? "frames held"
                       : "frames gone");
            if (registered) android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"ret -1", "1 x refusal", "frames held"}));
    }
}

// The second pass alone on frame 0 (NV21 of 64 x 48, luma 100) into the 32 x 24 crop; every
// failure keeps frame 0 as it was, unlocked, and gives back the output.
TEST(HybridRawSecondPassV1, FailuresKeepFrameZeroAndReleaseTheOutput) {
    struct Row {
        const char* what;
        uint32_t format;  // frame 0's; 0: no frame
        const char* cropWidth;
        std::function<void()> fault;
        std::vector<std::string> expected;
        bool inLine = true;  // frame 0 locked: its format and data address logged
        const char* release = nullptr;  // the line of a failed pass that gives back its output
        std::vector<std::string> lines = {};  // texts logged once each (a stopped clock: 0 ms)
        bool raised = true;  // past the image record: the priority is raised, and restored on the way out
    };
    const std::vector<std::string> kept = {"ret -1", "slot0 17 64x48 uniform Y=100", "locks 0", "buffers 1",
                                           "lock errors 0"};
    const Row rows[] = {
        {"runs", DIZ_FMT_NV21, "32", nullptr,
         {"ret 0", "slot0 17 32x24 uniform Y=100", "output usage 0x20003", "second pass 64x48 -> 32x24",
          "pass2 handles in=set out=set",
          "locks 0", "buffers 1", "lock errors 0"},
         true, nullptr,
         {"hybridRawPostProcess E", "hybridRaw pass2 processImage 0", "post_process_time: 0", "hybridRawPostProcess X",
          // the adapter's timing line of a post-process pass (flag 2)
          "flag: 2, algo: HYBRID_RAWPostProcess time consuming: "}},
        // The image record comes from the host's tracked native memory: refused, nothing runs.
        {"image record refused", DIZ_FMT_NV21, "32", [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); },
         kept, false, nullptr, {"hybridRawPostProcess E", "inputImages.imageNum malloc failed!"}, false},
        {"no frame 0", 0, "32", nullptr, {"ret -1", "slot0 empty", "locks 0", "buffers 0", "lock errors 0"}, false},
        {"frame 0 lock fails", DIZ_FMT_NV21, "32", [] { DizHostBuffers::failNthLock(1); }, kept, false},
        {"frame 0 not preparable", DIZ_FMT_RGBA_8888, "32", nullptr,
         {"ret 1", "slot0 1 64x48 uniform Y=100", "locks 0", "buffers 1", "lock errors 0"}, true,
         "release post process output buffer, ret = 1",
         {"prepare input error, bufferPlanes: ", " image: ", "hybridRawPostProcess X"}},
        {"zero crop", DIZ_FMT_NV21, "0", nullptr, kept, true, "release post process output buffer, ret = -1"},
        {"output not allocated", DIZ_FMT_NV21, "32",
         [] { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); }, kept, true,
         "release post process output buffer, ret = -1"},
        {"output lock fails", DIZ_FMT_NV21, "32", [] { DizHostBuffers::failNthLock(2); }, kept, true,
         "release post process output buffer, ret = -1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "1"},
                  {"com.tavro.diz.hybridraw.thread.priority", "[-2]"}};
        f.properties = {{"cam.algo.diz.algobase.debug", "1"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            std::string settings;
            const size_t lockErrors = DizHostBuffers::errorCount();
            const hrtest::BufferCalls calls;
            setPresentTimeClock([] { return int64_t{5000}; });
            android::hybridRawRegisterItf(&s.request());
            android::hybridRawInit();
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            {
                hrtest::Request r(0);
                r->frameNum = 1;
                if (row.format != 0) {
                    void*& b = r->dizInputBuff[0].imageBuffer;
                    DIZMemTrace::HardwareBuff::allocate(64, 48, row.format, &b, 0, __FILE__, __LINE__);
                    for (uint32_t y = 0; y < 48; ++y) std::memset(DizHostBuffers::planeRow(b, 0, y), 100, 64);
                }
                r.params().setValue("crop_width", row.cropWidth);
                r.params().set<int>("crop_height", 24);
                // A frame that cannot be prepared has no data address to show: its format only.
                char inLine[96];
                std::snprintf(inLine, sizeof(inLine), "pass2 in frame: format: %d, ptr: ", int(row.format));
                if (row.format == DIZ_FMT_NV21)
                    std::snprintf(inLine, sizeof(inLine), "pass2 in frame: format: %d, ptr: %p", int(row.format),
                                  static_cast<void*>(DizHostBuffers::planeRow(r->dizInputBuff[0].imageBuffer, 0, 0)));
                if (row.fault) row.fault();
                void* const input = r->dizInputBuff[0].imageBuffer;
                const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
                android::DIZCmdThread::clearJournal();
                s.note("ret " + std::to_string(android::hybridRawPostProcess(r.get())));
                std::string priorities;
                for (const std::string& l : android::DIZCmdThread::journal())
                    if (l.rfind("setPriority", 0) == 0) priorities += " " + l.substr(0, l.find(' '));
                s.note("priority" + priorities);
                // The image record is given back on every exit.
                s.note("native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
                const size_t inLines = s.logged(inLine);
                void* b = r->dizInputBuff[0].imageBuffer;
                s.note("slot0 " + hrtest::slotText(b));
                // The output that took frame 0's place, by the usage it was allocated with.
                if (b != nullptr && b != input) {
                    DizBufferDesc desc;
                    camDizBufferDesc(b, &desc);
                    char usage[48];
                    std::snprintf(usage, sizeof(usage), "output usage 0x%llx", static_cast<unsigned long long>(desc.usage));
                    s.note(usage);
                }
                for (const std::string& l : hrtest::journalLines({"second pass", "pass2 handles"})) s.note(l);
                s.note("locks " + std::to_string(b != nullptr ? DizHostBuffers::lockCount(b) : 0));
                s.note("buffers " +
                       std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - before));
                s.note("lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors));
                s.note(calls.text());
                // Frame 0 locked, then frame 0 or the output in its place unlocked with one empty entry.
                if (row.inLine)
                    s.note("slot0 unlock entries " + std::to_string(DizHostBuffers::lastUnlockAttributes(b)));
                if (inLines > 0) s.note(std::to_string(inLines) + " x in frame line");
                if (row.release != nullptr)
                    s.note(std::to_string(s.logged(row.release, ANDROID_LOG_INFO)) + " x release line");
                for (const std::string& l : row.lines) s.note(std::to_string(s.logged(l)) + " x " + l);
            }
            android::hybridRawUnregisterItf(&s.request());
        });
        std::vector<std::string> expected = row.expected;
        expected.insert(expected.begin() + 1, {row.raised ? "priority setPriority(-2) setPriority(0)" : "priority",
                                               "native 0"});
        expected.push_back(hrtest::kPlainCalls);
        if (row.inLine) expected.push_back("slot0 unlock entries 1");
        if (row.inLine) expected.push_back("1 x in frame line");
        if (row.release != nullptr) expected.push_back("1 x release line");
        for (const std::string& l : row.lines) expected.push_back("1 x " + l);
        EXPECT_EQ(lines, expected);
    }
}

// Each request parameter the first version's capture flow and post-process read, and the value
// it takes while missing.
TEST(HybridRawCaptureV1, KeyDefaultRows) {
    using android::hybridraw1::FlowKey;
    testutil::expectRows(android::hybridraw1::flowKey, &android::hybridraw::KeyRow::key, {
        {FlowKey::TenBitsEnable, "10bits_enable", 0},
        {FlowKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {FlowKey::PreviewdecisionSensorMode, "previewdecision_sensor_mode", -1},
        {FlowKey::CaptureMasterPipeline, "capture_master_pipeline", -1},
        {FlowKey::RefFrameIndex, "ref_frame_index", -1},
    });
}

}  // namespace
