// The turbo raw engine's capture on the stand-in SDK: frames pre-sent one by one and the rest
// added by the process step, the merge into slot 0, time-out and cancel stopping the merge, the
// correct-image fallback, the deferred-job marks, the SDK-bokeh run's wait, what the request
// owns once it is destroyed, and the EV list and parameter area the step clears at its start.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZThreadGroupUtil.h"
#include "DIZTimer.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "TurboBurst.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using trburst::kH;
using trburst::kW;

namespace {

android::TurboRaw* engine() { return android::TurboRaw::getInstance(); }

void tuning() {
    trburst::tuning();
    // Each row of the matrix adds up to 1, for example 1.25 - 0.125 - 0.125, so a neutral pixel
    // keeps its level while colours change. A test that wants other settings has to write them
    // after calling tuning(), as the front portrait row does with the local HDR key.
    DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[1, 1, 1]");
    // A colour matrix, so the merge is a picture (the engine's matrix is zero without one).
    trtest::sensorJson("imx766", {{"SUPER_NIGHT_CCM", "[1.25, -0.125, -0.125, -0.25, 1.5, -0.25, 0, -0.5, 1.5]"}});
}

// Register, then the engine initialised for the request as the turbo-raw bokeh does before its frames.
void start(android::AlgoProcessData* d) {
    // Register comes first, then the explicit initialisation. Tests that pre-send frames need this
    // pair, while some others register only and leave the initialisation to the process step.
    android::turboHdrRegisterV2(d);
    engine()->checkAndInitBeforeProcess(d);
}

// The answers of the SDK's progress reports, in order ("status:answer").
std::string reports() {
    std::string out;
    for (const std::string& l : trtest::journal(trtest::kSdk, "progress ")) {
        // Both markers are seven characters long, hence the same offset. The status runs to the
        // next space and the answer to the end of the line, so a report with status 92 and answer
        // 0 becomes "92:0".
        const size_t st = l.find("status ") + 7, an = l.find("answer ") + 7;
        out += (out.empty() ? "" : ",") + l.substr(st, l.find(' ', st) - st) + ":" + l.substr(an);
    }
    return out;
}

// The "device_orientation:" values of a pre-send parameter text, in order.
std::string orientationLines(const std::string& title) {
    const std::string path = "/data/vendor/camera_dump/turbohdr/" + title + "_turbohdr_" + std::to_string(kW) +
                             "x" + std::to_string(kH) + ".txt";
    // A missing file yields the words "no text", which keeps it apart from a file that exists but
    // has no orientation line and yields an empty string.
    FILE* t = dizfs::fopen(path.c_str(), "r");
    if (t == nullptr) return "no text";
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof(line), t) != nullptr) {
        std::string l(line);
        if (l.rfind("device_orientation:", 0) != 0) continue;
        // The key with its colon is 19 characters, and the length counts from there to the last
        // character that is not a line end. In "device_orientation:90" followed by a newline that
        // character is at index 20, so the length is 20 - 18 = 2 and "90" remains.
        l = l.substr(19, l.find_last_not_of("\r\n") - 18);
        out += (out.empty() ? "" : ",") + l;
    }
    std::fclose(t);
    return out;
}

// The sizes of the run's input dumps "<title>_turbohdr_WxH_NN.raw" for frames 0 to frames - 1
// and one past them ("none" for a missing file).
std::string inputDumpSizes(const std::string& title, int frames) {
    std::string out;
    // The loop goes one index past the frame count on purpose: the final entry must read "none",
    // which proves that no surplus dump was written.
    for (int i = 0; i <= frames; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "_turbohdr_%dx%d_%02d.raw", kW, kH, i);
        FILE* f = dizfs::fopen(("/data/vendor/camera_dump/turbohdr/" + title + name).c_str(), "rb");
        std::string size = "none";
        if (f != nullptr) {
            // The size is the file position after seeking to the end. For a 16 x 12 frame at 2
            // bytes a pixel that is 384, so padded rows would show up as a larger number.
            std::fseek(f, 0, SEEK_END);
            size = std::to_string(std::ftell(f));
            std::fclose(f);
        }
        out += (out.empty() ? "" : ",") + size;
    }
    return out;
}

}  // namespace

// The main success path. Three frames are handed over by pre-send, the process step adds the other
// three, and the merged picture replaces slot 0 with the frame count reduced to 1. The picture is
// then compared with a merge computed independently from the same exposures.
TEST(TurboRawEngineRun, SixFramesThreePreSentMergeIntoSlotZero) {
    // A time-out of 15999 ms: the run's timer gets whole seconds.
    Fixture f;
    f.json = {{"com.tavro.diz.turbohdr.process.canceltime", "[15999]"}};
    gluetest::runRows({{"rear normal, EV 0 0 0 -6 -12 +6", f, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        const std::vector<int> evs = {0, 0, 0, -6, -12, 6};
        {
            // A backlight case without faces (a fog scene, 10) and a resolution-enhance scene whose input
            // crop is 12 x 10 at (2, 1).
            auto r = trburst::burst(evs, 0.0, {trtest::ints("com.tavro.aec.isbigbacklightcase", {10})});
            r->params().setValue(DIZCropUtils::kTurboRawReSceneKey, "1");
            // The region is left, top, width and height. The engine logs it as edges, so 2 + 12 =
            // 14 and 1 + 10 = 11 give the rect [2, 1, 14, 11] that is looked for below.
            r->params().setValue(DIZCropUtils::kInputCropRegionKey, "[2, 1, 12, 10]");
            // Counted before the run, because afterwards slot 0 holds the merged picture and the
            // EV 0 frame can no longer be measured there.
            const size_t clippedEv0 = trburst::clipped(r->get()->dizInputBuff[0].imageBuffer, 1023);
            start(r->get());
            s.note("pre-send " + trburst::preSend(*r, 3, turbohdrPreSendFrameV2));
            // The counter runs on for the whole process, so only the difference across the step
            // means something. This plain run must add nothing, whereas a bokeh run adds one.
            const uint64_t depth = bokehlink::notifyCalls();
            // Set after the pre-send and before the process step, whose own parameter call has to
            // pick up the 3. One SDK parameter entry and one log line make the "11" in the
            // expected text.
            r->params().setValue("fake_psl_num", "3");
            // The timer, thread-group and crop journals are emptied here, so what is read from
            // them later comes from the process step and not from the start or the pre-sends.
            android::DIZTimer::clearJournal();
            DIZThreadGroupUtil::getInstance()->clearRecords();
            DIZCropUtils::clearCropJournal();
            s.note("process " + std::to_string(turboHdrProcessV2(r->get())));
            std::string crops;
            for (const std::string& l : DIZCropUtils::cropRegionJournal()) crops += l + ";";
            s.note("crop regions " + crops);
            // Without "job_l1_boost" no SDK thread goes to the background group at the TMC stage.
            s.note("background moves " + std::to_string(DIZThreadGroupUtil::getInstance()->getRecords().size()));
            std::string timer;
            // Only start entries are collected. A second timer start would be appended to the same
            // text and break the comparison, so this also checks that the timer starts once.
            for (const std::string& l : android::DIZTimer::journal())
                if (l.rfind("start ", 0) == 0) timer += l;
            // Without "turboraw_resolution_enhance" the SDK's switch 24 is 0, in this scene too.
            s.note("timer " + timer + ", psl " + std::to_string(trtest::journal(trtest::kSdk, "param 43 ").size()) +
                   std::to_string(s.loggedLine("setTRParam when process, fakePslNum: 3", ANDROID_LOG_INFO)) + ", enhance " +
                   std::to_string(trtest::journal(trtest::kSdk, "param 24 int64 0").size()));
            // Four counts are written without separators, so "1111" means that each of the four
            // lines appeared exactly once.
            s.note("plain run lines " + std::to_string(s.loggedLine("turboRawProcess start", ANDROID_LOG_INFO)) +
                   std::to_string(s.loggedMatching("turboRawProcess process_time [0-9]+ ms", ANDROID_LOG_INFO)) +
                   std::to_string(s.loggedLine("isFoggingScene:10 sent to arc", ANDROID_LOG_INFO)) +
                   std::to_string(s.loggedLine("zoom crop isHighResolution:1, isTRMoonScene:0, rect:[2, 1, 14, 11], "
                                               "width:12, height:10",
                                               ANDROID_LOG_INFO)));
            AlgoProcessData& d = *r->get();
            // The added list must name each of the six frames once and in order: a pre-sent frame
            // added again by the process step would appear twice.
            s.note("frames " + std::to_string(d.frameNum) + ", base " + std::to_string(d.baseFrameIndex) + ", added " +
                   trburst::added() + ", depth notices " + std::to_string(bokehlink::notifyCalls() - depth));
            DizBufferDesc desc;
            camDizBufferDesc(d.dizInputBuff[0].imageBuffer, &desc);
            s.note("slot 0 format " + std::to_string(desc.format) + " " + std::to_string(desc.width) + "x" +
                   std::to_string(desc.height) + ", status " + std::to_string(gTurboHdrStatus.load()));
            // The reference merge of the six frames with the levels the engine reads for them.
            auto ref = trburst::burst(evs);
            // The comparison uses a second burst with the same exposures, since slot 0 of the
            // first was replaced by the result. The frame levels come from the engine's own two
            // readers, called in this order on the same record, and the colour from the engine's
            // area, so a difference points to the merge and not to its inputs.
            const trburst::MergeCheck c = trburst::compareWithReference(
                d.dizInputBuff[0].imageBuffer, evs,
                [&](int i, _tag_ARC_Turbo_RAW_MetaInfo& meta) {
                    engine()->getEv0RawInfoMetaData(ref->get(), &meta, i, ref->get()->logicMeta[i], nullptr);
                    engine()->getRawInfoMetaData(ref->get(), &meta, i, ref->get()->logicMeta[i]);
                },
                &engine()->mArea.colour);
            s.note("rows differing from the reference merge " + std::to_string(c.differingRows));
            // Frames at EV -6 and -12 are darker and hold detail where EV 0 is saturated. A result
            // with as many clipped pixels as EV 0 would mean that they did not contribute.
            s.note(std::string("fewer clipped than EV 0: ") + (c.clipped < clippedEv0 ? "yes" : "no"));
            // The mask is expected at 8 x 6, half of the 16 x 12 frame in each direction.
            const LocalHDRData& h = *d.pLocalHDRMeta;
            s.note("local HDR valid " + std::to_string(h.valid) + ", mask " + (h.hwBuffer72 != nullptr ? "set" : "none") +
                   " " + std::to_string(h.linearMaskWidth) + "x" + std::to_string(h.linearMaskHeight) + ", ref " +
                   r->params().getValue("ref_frame_index") + ", crop type " + r->params().getValue("crop_type") +
                   ", stage " + r->params().getValue("crop_stage"));
        }
        // The burst went out of scope at the closing brace above, so buffers that are still
        // counted after this call have no owner left.
        turboHdrUnregisterV2(&s.request());
        s.note(std::to_string(trburst::outstandingBuffers()) + " buffers outstanding");
    }, {"pre-send 0,0,0", "process 0", "crop regions getCropRegion(frame=0, scaled=1);", "background moves 0",
        "timer start type=8 seconds=15 ns=0, psl 11, enhance 1", "plain run lines 1111", "frames 1, base 0, added 0,1,2,3,4,5, depth notices 0",
        "slot 0 format 54 16x12, status 90", "rows differing from the reference merge 0", "fewer clipped than EV 0: yes",
        "local HDR valid 1, mask set 8x6, ref 0, crop type 0, stage 0", "0 buffers outstanding"}}});
}

// One table drives the ways a run can end. The expected notes tell the outcomes apart: slot 0
// "new" with one correction is the fallback picture, slot 0 "own" with the engine ended means that
// no picture could be made, and "new" without a correction is a completed merge.
TEST(TurboRawEngineRun, OutcomesOfARun) {
    using namespace android;
    // A cancel can be aimed at the capture that runs or at a second request, to show that the
    // engine tells them apart.
    enum Stop { kNone, kCancelOwn, kCancelOther };
    // The optional members switch on extra notes in the row body, so the expected list has to grow
    // with them: line adds a count with the number of correction calls and, if a mask is set, its
    // size, while exitLine and stepLine add one note each.
    struct Case {
        const char* what;
        std::string control;
        std::vector<std::pair<std::string, std::string>> json;
        int frames;
        Stop stop;
        bool deferred;
        std::vector<std::string> expected;
        std::vector<std::pair<std::string, std::string>> params = {};
        const char* failBefore = nullptr;  // hardware buffers of this name fail from the start
        const char* failAtCancel = nullptr;  // ... from the own cancel on, while the SDK runs
        const char* line = nullptr;          // a log line the row counts
        const char* variant = nullptr;       // the SDK stand-in built without a symbol
        const char* exitLine = nullptr;      // a line of the exit the row counts too
        const char* stepLine = nullptr;      // ... and one of the process step itself
    };
    // The 80 ms a frame leave time for the cancelling thread to act between two progress reports.
    // The result is "92:0,0:6": the first report is answered 0, and the next one, after the
    // cancel, is answered 6, which stops the merge. Without a matching cancel, the reports go on
    // to status 90.
    const std::string slow = R"({"frame_sleep_ms": 80})";
    // The correction's input record: the backup of base frame 0 (EV 0) at the snapshot geometry.
    const std::string input = "correct input state=2 index=0 count=1 ev=0",
                      inputImage = "correct input image 0 format=3337 size=16x12 pitch=32,0 planes=set,null, backup's descriptor";
    // The run itself returns 3 and the correction is left working, so rows with this control reach
    // the fallback without any cancel or time-out.
    const std::string failing = R"({"status": {"ARC_Turbo_RAW_Process": 3}})";
    // The trace counter "turboHdrCancel": 1 at each progress report while a stop is asked (the
    // exit's own report of status 90 for a run that never reached it included), 0 at every end.
    const std::vector<Case> cases = {
        {"SDK run fails: the corrected reference", R"({"status": {"ARC_Turbo_RAW_Process": 3}})", {}, 6, kNone, false,
         {"process 0, counter 0",
          "frames 1, slot 0 new, engine kept, mask set, status 90", "corrected 1, reports -, deferred mark -", input, inputImage}},
        {"run and correction fail: own frame, engine ended",
         R"({"status": {"ARC_Turbo_RAW_Process": 3, "ARC_Turbo_RAW_CorrectImage": 5}})", {}, 6, kNone, false,
         {"process 0, counter 0",
          "frames 1, slot 0 own, engine ended, mask none, status 90", "corrected 0, reports -, deferred mark -"}},
        {"cancel of this capture stops the merge at the next frame", slow, {}, 6, kCancelOwn, false,
         {"process 0, counter 1,1,0",
          "frames 1, slot 0 new, engine kept, mask set, status 90", "corrected 1, reports 92:0,0:6, deferred mark -", input, inputImage}},
        {"another capture's cancel does not stop it", slow, {}, 6, kCancelOther, false,
         {"process 0, counter 0", "frames 1, slot 0 new, engine kept, mask set, status 90",
          "corrected 0, reports 92:0,0:0,0:0,0:0,0:0,0:0,90:0, deferred mark -"}},
        {"cancelled deferred job", slow, {{"com.tavro.diz.support.defer.cancel.bypass.correct", "[0]"}}, 6, kCancelOwn, true,
         {"process 0, counter 1,1,0",
          "frames 1, slot 0 new, engine kept, mask set, status 90", "corrected 1, reports 92:0,0:6, deferred mark 1", input, inputImage}},
        {"cancelled deferred job whose mode bypasses correction", slow,
         {{"com.tavro.diz.support.defer.cancel.bypass.correct", "[1]"}}, 6, kCancelOwn, true,
         {"process 0, counter 1,1,0",
          "frames 1, slot 0 own, engine ended, mask none, status 90", "corrected 0, reports 92:0,0:6, deferred mark 1",
          "exit line 1"},
         {}, nullptr, nullptr, nullptr, nullptr, "turboExitProcess defer cancel bypass correct"},
        {"time-out of a deferred job", R"({"frame_sleep_ms": 300})", {{"com.tavro.diz.turbohdr.process.canceltime", "[0]"}},
         6, kNone, true,
         {"process 0, counter 1,1,0",
          "frames 1, slot 0 new, engine kept, mask set, status 90", "corrected 1, reports 92:6, deferred mark -", input, inputImage}},
        {"three frames: refused, all kept", "{}", {}, 3, kNone, false,
         {"process -1, counter 0",
          "frames 3, slot 0 own, engine kept, mask none, status 0", "corrected 0, reports -, deferred mark -"}},
        {"no backup: own frame, engine ended", failing, {}, 6, kNone, false,
         {"process 0, counter 0",
          "frames 1, slot 0 own, engine ended, mask none, status 90", "corrected 0, reports -, deferred mark -",
          "line 1, correct calls 0"},
         {}, "TRbackup", nullptr, "turboExitProcess backupBuffer is null"},
        {"re-allocated output fails: old output kept, no correction", slow, {}, 6, kCancelOwn, false,
         {"process 0, counter 1,1,0", "frames 1, slot 0 own, engine ended, mask none, status 90",
          "corrected 0, reports 92:0,0:6, deferred mark -", "line 1, correct calls 0"},
         {{"turboraw_resolution_enhance", "1"}}, nullptr, "TROut", "outputBuffer error, Allocate failed"},
        {"re-allocated mask fails: corrected without a mask", slow, {}, 6, kCancelOwn, false,
         {"process 0, counter 1,1,0", "frames 1, slot 0 new, engine kept, mask none, status 90",
          "corrected 1, reports 92:0,0:6, deferred mark -", input, inputImage, "exit line 1"},
         {{"turboraw_resolution_enhance", "1"}}, nullptr, "LinearMask", nullptr, nullptr,
         "linearMaskBuffer error, Allocate failed"},
        {"re-allocated output without local HDR: no mask made", slow, {}, 6, kCancelOwn, false,
         {"process 0, counter 1,1,0", "frames 1, slot 0 new, engine kept, mask none, status 90",
          "corrected 1, reports 92:0,0:6, deferred mark -", input, inputImage},
         {{"turboraw_resolution_enhance", "1"}, {"is_from_system_camera", "false"}}},
        {"output never allocated: no correction, own frame, engine ended", "{}", {}, 6, kNone, false,
         {"process 0, counter 0",
          "frames 1, slot 0 own, engine ended, mask none, status 90", "corrected 0, reports -, deferred mark -",
          "line 1, correct calls 0", "exit line 1", "step line 1"},
         {}, "TROut", nullptr, "outputBuffer error, camDizBufferAllocate failed", nullptr, "release output buffer, nRet = -1",
         "camDizBufferAllocate outputBuffer failed"},
        {"cropped mask fails: the full mask kept", failing, {}, 6, kNone, false,
         {"process 0, counter 0", "frames 1, slot 0 new, engine kept, mask set 8x6, status 90",
          "corrected 1, reports -, deferred mark -", input, inputImage, "line 1, correct calls 1"},
         {{"operation_mode", std::to_string(0x8030)}}, "croplMask", nullptr, "croplMask error, Allocate failed"},
        {"no Process entry: the run fails, the corrected reference", "{}", {}, 6, kNone, false,
         {"process 0, counter 0",
          "frames 1, slot 0 new, engine kept, mask set 8x6, status 90", "corrected 1, reports -, deferred mark -", input, inputImage,
          "line 1, correct calls 1"},
         {}, nullptr, nullptr, "nRet: -1, mTRHandle: ", "turboraw-noprocess"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.controls = {{trtest::kSdk, c.control}};
        f.json = c.json;
        // All five support entries are on, so whichever entry the engine picks for the capture, a
        // cancel is not turned away as unsupported.
        f.json.push_back({"com.tavro.diz.turboCancel.supportCancel", "[1, 1, 1, 1, 1]"});
        if (c.variant != nullptr) f.variants = {{c.variant, trtest::kSdkFile}};
        // The row body keeps its own copy of the case and does not depend on the loop variable, as
        // runRows calls the bodies only after the loop has ended.
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            const int frames = k.frames;
            const Stop stop = k.stop;
            const bool deferred = k.deferred;
            setPlatform(2);
            tuning();
            std::vector<int> evs = {0, 0, -6, -12, 6, 0};
            // Shortening to three keeps 0, 0, -6, which is the refused row. The other rows keep
            // all six exposures.
            evs.resize(static_cast<size_t>(frames));
            auto r = trburst::burst(evs);
            auto other = trburst::burst({0, 0, 0, 0});
            // Remembered before the run, because slot 0 is judged by comparing buffer pointers:
            // the same pointer is "own", another one is "new".
            void* own = r->get()->dizInputBuff[0].imageBuffer;
            start(r->get());
            if (deferred) r->params().setValue("capture_job_type", "1");
            for (const auto& [key, value] : k.params) r->params().setValue(key, value);
            // Armed after start() and before the process step, so that registering and
            // initialising succeed and the fault hits an allocation of the step itself.
            if (k.failBefore != nullptr) DIZMemTrace::failAllocationsNamed(k.failBefore);
            // Both error counters are read before the run and compared at the end, so that only
            // errors added by this run count.
            const size_t lockErrors = DizHostBuffers::errorCount();
            const size_t traceErrors = DIZMemTrace::errorCount();
            std::thread canceller;
            if (stop != kNone) {
                AlgoProcessData* target = stop == kCancelOwn ? r->get() : other->get();
                // The parameter is written on this thread before the canceller and the process
                // step begin, so no parameter text changes while the engine may be reading it. The
                // cancel itself takes effect with the later call.
                target->pParamsHolder->setValue("algo_cancel_status", "true");
                // The cancel arrives once the SDK has reported its first frame.
                const char* failName = k.failAtCancel;
                canceller = std::thread([target, failName] {
                    // The wait for the first report is limited to ten seconds. If the SDK never
                    // reports, the thread still goes on, and the join below cannot hang the test.
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (trtest::journal(trtest::kSdk, "progress ").empty() && std::chrono::steady_clock::now() < limit)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    // The fault is armed just before the cancel. Allocations of that name made at
                    // the start of the run have already succeeded, so the one that fails is the
                    // one repeated on the way out.
                    if (failName != nullptr) DIZMemTrace::failAllocationsNamed(failName);
                    turboHdrCancelV2(target);
                });
            }
            {
                TraceCounters counters;
                const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
                // The trace counters are recorded only while this switch is on. It is raised for
                // the process step alone and put back at once, so the counter values belong to
                // that step. A cancel reads "1,1,0": raised twice and cleared at the end.
                g_dizInterfaceLogInfo.traceSwitch = 1;
                const int status = turboHdrProcessV2(r->get());
                g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
                s.note("process " + std::to_string(status) + ", counter " + counters.values("turboHdrCancel"));
            }
            // Joined before anything is checked or released: the thread holds a plain pointer to
            // one of the requests and may still be inside the cancel.
            if (canceller.joinable()) canceller.join();
            // The faults are lifted as soon as the run is over, so that the release and unregister
            // steps below work with normal allocation.
            DIZMemTrace::clearFaults();
            void* mask = r->get()->pLocalHDRMeta->hwBuffer72;
            std::string maskSize;
            if (k.line != nullptr && mask != nullptr) {
                DizBufferDesc d;
                camDizBufferDesc(mask, &d);
                maskSize = " " + std::to_string(d.width) + "x" + std::to_string(d.height);
            }
            // The engine handle tells whether the exit ended the engine. In this table it is ended
            // in exactly the rows where a run was accepted but no picture came out, and the
            // refused row keeps it.
            s.note("frames " + std::to_string(r->get()->frameNum) + ", slot 0 " +
                   (r->get()->dizInputBuff[0].imageBuffer == own ? "own" : "new") + ", engine " +
                   (engine()->mTRHandle != nullptr ? "kept" : "ended") + ", mask " +
                   (mask != nullptr ? "set" : "none") + maskSize + ", status " + std::to_string(gTurboHdrStatus.load()));
            const std::string mark = r->params().getValue("force_canceled_deferjob");
            const std::string seen = reports();
            s.note("corrected " + std::to_string(s.logged("doCorrectImage nRet = 0")) + ", reports " +
                   (seen.empty() ? "-" : seen) + ", deferred mark " + (mark.empty() ? "-" : mark));
            // The correction's input: the backup alone, frame 0 of one, at the snapshot geometry.
            const int outputFd = camDizBufferGetFd(r->get()->dizInputBuff[0].imageBuffer);
            for (const std::string& l : trtest::journal(trtest::kSdk, "correct input")) {
                const size_t fd = l.find(" fd=");
                // Descriptor numbers differ from run to run, so the number is replaced by a
                // statement about it: different from the output's, or equal to it. The correction
                // must read the backup and not the buffer it writes. Lines without a descriptor
                // are noted unchanged.
                s.note(fd == std::string::npos
                           ? l
                           : l.substr(0, fd) + (std::stoi(l.substr(fd + 4)) != outputFd ? ", backup's descriptor" : ", output's"));
            }
            if (k.line != nullptr)
                s.note("line " + std::to_string(s.logged(k.line)) + ", correct calls " +
                       std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_CorrectImage")));
            if (k.exitLine != nullptr) s.note("exit line " + std::to_string(s.loggedLine(k.exitLine)));
            if (k.stepLine != nullptr) s.note("step line " + std::to_string(s.loggedLine(k.stepLine, ANDROID_LOG_ERROR)));
            // Both requests are destroyed before the buffers are counted, which makes the check
            // cover what the requests owned as well as what the engine kept.
            r.reset();
            other.reset();
            turboHdrUnregisterV2(&s.request());
            if (trburst::outstandingBuffers() != 0) s.note(std::to_string(trburst::outstandingBuffers()) + " buffers outstanding");
            // Like the buffer check, this adds a note only when something went wrong. The expected
            // lists do not contain it, so one extra note fails the row.
            if (DizHostBuffers::errorCount() != lockErrors || DIZMemTrace::errorCount() != traceErrors)
                s.note("host buffer errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors) + ", trace errors " +
                       std::to_string(DIZMemTrace::errorCount() - traceErrors));
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// The first capture of a process whose static metadata is missing: the parameter assembly stops
// before the spotlight switches, so the engine's start values (all off) hold and no spotlight
// image is tried. The resolution-enhance size gives the output a size of its own meanwhile. The
// rows of this suite run in children of a parent that never uses the engine, so each child's
// engine is as it started.
TEST(TurboRawEngineRun, AssemblyStoppedEarlyKeepsTheStartSwitches) {
    using namespace android;
    gluetest::runRows({{"no static metadata", Fixture{}, [](Session& s) {
        setPlatform(2);
        tuning();
        // Gives the output a size of its own, 64 x 48 against the frame's 16 x 12. The two
        // parameters set on the request below accompany it.
        DIZJsonParser::setJsonValue("TR_2DOL_QBC_4_3_OUTPUT_SIZE", "[64, 48]");
        auto r = trburst::burst({0, 0, -6, -12, 6, 0});
        start(r->get());
        r->params().setValue("turboraw_resolution_enhance", "1");
        r->params().setValue("full_bining_qbc_open", "1");
        // The metadata is taken away only around the process step. Start still sees it, and the
        // pointer is put back before the burst is destroyed, so the burst finds its own data
        // again.
        camera_metadata* kept = r->get()->staticMetadata;
        r->get()->staticMetadata = nullptr;
        turboHdrProcessV2(r->get());
        r->get()->staticMetadata = kept;
        s.note(std::string("assembly stopped ") + (s.logged("meta is NULL, return") > 0 ? "yes" : "no") +
               ", spotlight image " + (r->get()->spotlightImgo != nullptr ? "set" : "none") + ", failed side images " +
               std::to_string(s.logged("linearMaskBuffer error, camDizBufferAllocate failed")));
        // The frame goes over with the snapshot size and row stride still at their start values.
        for (const std::string& l : trtest::journal(trtest::kSdk, "input image 0 "))
            s.note(l.substr(0, l.find(" planes=")));
        r.reset();
        turboHdrUnregisterV2(&s.request());
    }, {"assembly stopped yes, spotlight image none, failed side images 0", "input image 0 format=0 size=0x0 pitch=0,0"}},
        // A front portrait capture before any register: the register-time switch is still off.
        {"front portrait without a register", Fixture{}, [](Session& s) {
            setPlatform(2);
            tuning();
            // Replaces the [1, 1, 1] written by tuning() and therefore has to follow it.
            DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[0]");
            auto r = trburst::burst({0, 0, -6, -12, 6, 0});
            r->get()->capMode = DIZ_CAPMODE_FRONT_BOKEH;
            // The process step is called without a register before it, which is the point of the
            // row: the switch that register would set from JSON must still hold its start value.
            turboHdrProcessV2(r->get());
            s.note(std::string("spotlight image ") + (r->get()->spotlightImgo != nullptr ? "set" : "none") +
                   ", spotlight lines " + std::to_string(s.loggedMatching("singleSpotlightImgPlanes.size: .*")));
            r.reset();
            turboHdrUnregisterV2(&s.request());
        }, {"spotlight image none, spotlight lines 0"}}});
}

TEST(TurboRawEngineRun, BokehRunWaitsForTheSdksCompletion) {
    using namespace android;
    using Params = std::vector<std::pair<std::string, std::string>>;
    // The mode says how often the SDK reports completion, more adds further control entries, and
    // params are request parameters. A row with params also expects the extra "frame line" note.
    auto row = [](const char* what, const char* mode, std::vector<std::string> expected, const char* more = nullptr,
                  Params params = {}) {
        Fixture f;
        // Assembles the control text, for example {"bokeh_done": "once", "bokeh_done_ms": 20},
        // with the additional entries joined by a comma before the closing brace.
        f.controls = {{trtest::kSdk, std::string(R"({"bokeh_done": ")") + mode + R"(", "bokeh_done_ms": 20)" +
                                         (more != nullptr ? std::string(", ") + more : "") + "}"}};
        // Two entries switch the SDK bokeh on, and the time-out of 1500 ms is short enough to wait
        // out in the row where completion is never reported, yet far above the 20 ms of a normal
        // report.
        f.json = {{"com.tavro.diz.turbvarido.support", "[1, 1]"},
                  {"com.tavro.diz.turbohdr.process.canceltime", "[1500]"}};
        return Row{what, f, [params](Session& s) {
            setPlatform(2);
            tuning();
            auto r = trburst::burst({0, 0, -6, 6});
            r->get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
            for (const auto& [k, v] : params) r->params().setValue(k, v);
            void* own = r->get()->dizInputBuff[0].imageBuffer;
            start(r->get());
            const uint64_t depth = bokehlink::notifyCalls();
            // The duration of the step is the only sign of whether it waited for the report or for
            // the time-out. From 1400 ms on it counts as the time-out, which leaves 100 ms of
            // tolerance below the 1500 configured.
            const auto t0 = std::chrono::steady_clock::now();
            s.note("process " + std::to_string(turboHdrProcessV2(r->get())));
            const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - t0).count());
            s.note(std::string("bokeh run ") + std::to_string(s.standinCalls(trtest::kSdk, "ARC_Turbo_RAW_Bokeh_Process")) +
                   ", depth notices " + std::to_string(bokehlink::notifyCalls() - depth) + ", slot 0 " +
                   (r->get()->dizInputBuff[0].imageBuffer == own ? "own" : "new") + ", corrected " +
                   std::to_string(s.logged("doCorrectImage nRet = 0")) + ", waited " +
                   (ms >= 1400 ? "the time-out" : "less"));
            // Copied before the burst is destroyed, since the parameters go with it.
            const std::string changed = r->params().getValue("ref_frame_changed_flag");
            r.reset();
            // A late report after the run is harmless.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            // The run's start and its completion report (a late second one may or may not be in yet);
            // no "fake_psl_num": 0 is handed to the SDK.
            s.note("bokeh lines " + std::to_string(s.loggedLine("turboRawBokehProcess start", ANDROID_LOG_INFO)) + " " +
                   std::to_string(std::min<size_t>(s.loggedLine("Bokeh TR Process Success !", ANDROID_LOG_INFO), 1)) +
                   " psl " + std::to_string(s.loggedLine("setTRParam when process, fakePslNum: 0", ANDROID_LOG_INFO)) +
                   " effect " + std::to_string(trtest::journal(trtest::kSdk, "param 15 int64 0").size()));
            // No "ref_frame_index" (-1) against the reference index of such a request (-2), then the
            // run's end with its result (6 once the wait timed out).
            std::string end;
            // Drops the handle, whose address changes with every run, and the isDvArido field.
            // "end, mTRHandle:X, i32RefIndex: -2, exposureComposition: 0, isDvArido:1, return=0"
            // becomes "end, i32RefIndex: -2, exposureComposition: 0, return=0". A failed run logs
            // no end line and leaves the text empty.
            for (const std::string& m : s.messagesMatching("turboRawBokehProcess end, .*", ANDROID_LOG_INFO))
                end += std::regex_replace(m, std::regex("mTRHandle:[^,]+, (.*), isDvArido:[0-9]+, "), "$1, ");
            s.note("reference changed " + std::to_string(s.loggedLine("RefIndex changed! before -2 after -1", ANDROID_LOG_INFO)) +
                   " " + std::to_string(s.loggedMatching("RefFrame changed! .*", ANDROID_LOG_INFO)) + ", flag " +
                   (changed.empty() ? "-" : changed) + ", " + end);
            if (s.loggedLine("doTRProcess failed", ANDROID_LOG_INFO) > 0) s.note("failure line 1");
            // Compares the edges of the host region with those of the run's crop. The crop [3 2 13
            // 10] starts inside the region [1 1 14 10] and does not cover it, so the change is
            // logged once. In the other row [1, 1, 15, 11] covers the region and the count is 0.
            if (!params.empty())
                s.note("frame line " + std::to_string(s.loggedLine("RefFrame changed! cropRegion [1 1 14 10] cropRect [3 2 13 10]",
                                                                   ANDROID_LOG_INFO)));
            turboHdrUnregisterV2(&s.request());
        }, expected};
    };
    // The first three rows vary only the completion report. Once and twice give the same result,
    // so a second report must not disturb the run, and without a report the run returns 6 after
    // the time-out and the exit corrects the reference frame.
    gluetest::runRows({
        row("completion reported once", "once",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 0, waited less", "bokeh lines 1 1 psl 1 effect 1",
             "reference changed 1 0, flag 1, turboRawBokehProcess end, i32RefIndex: -2, exposureComposition: 0, return=0"}),
        row("completion reported twice", "twice",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 0, waited less", "bokeh lines 1 1 psl 1 effect 1",
             "reference changed 1 0, flag 1, turboRawBokehProcess end, i32RefIndex: -2, exposureComposition: 0, return=0"}),
        row("completion never reported", "never",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 1, waited the time-out", "bokeh lines 1 0 psl 1 effect 1",
             "reference changed 1 0, flag 1, turboRawBokehProcess end, i32RefIndex: -2, exposureComposition: 0, return=6"}),
        // The reference frame kept (0, the base), the run's crop past the host's region: the frame changed.
        row("reference frame kept, crop past the region", "once",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 0, waited less", "bokeh lines 1 1 psl 1 effect 1",
             "reference changed 0 1, flag 1, turboRawBokehProcess end, i32RefIndex: 0, exposureComposition: 0, return=0",
             "frame line 1"},
            R"("crop": [3, 2, 13, 10])", Params{{"ref_frame_index", "0"}, {"host_crop_region", "[1, 1, 14, 10]"}}),
        row("reference frame kept, crop inside the region", "once",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 0, waited less", "bokeh lines 1 1 psl 1 effect 1",
             "reference changed 0 0, flag -, turboRawBokehProcess end, i32RefIndex: 0, exposureComposition: 0, return=0",
             "frame line 0"},
            R"("crop": [1, 1, 15, 11])", Params{{"ref_frame_index", "0"}, {"host_crop_region", "[1, 1, 14, 10]"}}),
        // A failing bokeh run (the stand-in merges, reporting status 90, then fails) ends at once: no
        // wait, no reference check, no end line; the exit corrects.
        row("bokeh run fails", "once",
            {"process 0", "bokeh run 1, depth notices 1, slot 0 new, corrected 1, waited less", "bokeh lines 1 0 psl 1 effect 1",
             "reference changed 0 0, flag -, ", "failure line 1"},
            R"("status": {"ARC_Turbo_RAW_Bokeh_Process": 3})"),
    });
}

// The step starts from a cleared EV list: frames past the request's list are handed EV 0, also
// after a run whose list covered them.
TEST(TurboRawEngineRun, FramesPastTheEvListAreHandedZero) {
    using namespace android;
    gluetest::runRows({Row{"a full list, then a short one", Fixture{}, [](Session& s) {
        setPlatform(2);
        tuning();
        // The full list has to run first: it leaves -12 and 6 in the third and fourth places,
        // which would show up again in the second pass if the list were not cleared. The second
        // pass must give -6,6,0,0.
        for (const std::vector<int>& list : {std::vector<int>{-6, 6, -12, 6}, std::vector<int>{-6, 6}}) {
            auto r = trburst::burst({0, 0, 0, 0});
            AlgoProcessData* d = r->get();
            r->params().setValue("input_ev_list:", trburst::evText(list));
            turboHdrRegisterV2(d);
            // Removes the entries of the previous pass, so the EV values collected below belong to
            // this process step alone.
            standin_journal_clear(trtest::kSdk);
            const int result = turboHdrProcessV2(d);
            std::string evs;
            for (const std::string& l : trtest::journal(trtest::kSdk, "input state=")) {
                // The offset skips the three characters "ev=", and the value ends at the next
                // space. The order of the journal is the order in which the frames were handed
                // over.
                const size_t a = l.find("ev=") + 3;
                evs += (evs.empty() ? "" : ",") + l.substr(a, l.find(' ', a) - a);
            }
            s.note("process " + std::to_string(result) + " evs " + evs);
            r.reset();
            turboHdrUnregisterV2(&s.request());
        }
    }, {"process 0 evs -6,6,-12,6", "process 0 evs -6,6,0,0"}}});
}

// The parameter text of a pre-sent frame shows the area as the last process step left it: a run's
// device orientation, and 0 after a step refused at its input check (the area is cleared first).
TEST(TurboRawEngineRun, PreSendTextShowsTheAreaTheLastStepLeft) {
    using namespace android;
    Fixture f;
    f.propEnable = true;
    // This dump level makes the engine write both the parameter text and the input dumps that the
    // test reads back. The property is honoured because propEnable is set above.
    f.properties = {{"persist.vendor.tavro.turbohdr.dump", "1"}};
    gluetest::runRows({Row{"a run, then a refused step", f, [](Session& s) {
        setPlatform(2);
        tuning();
        const trtest::Entry turned = trtest::standard<int32_t>(ANDROID_JPEG_ORIENTATION, TYPE_INT32, {90});
        // Pre-sends frame 0 of a fresh burst and returns the orientation written to its text file.
        // The title names the file, so each call needs its own title, or the lines of an earlier
        // call could be read again.
        auto preSend = [&](const char* title) {
            auto p = trburst::burst({0, 0, 0, 0}, 0.0, {turned});
            p->params().setValue("picture_title", title);
            start(p->get());
            // Prepares the record for frame 0 before the engine's pre-send method is called
            // directly.
            trtest::preSendRecord(*p, 0);
            engine()->turbohdrPreSendFrame(p->get());
            p.reset();
            turboHdrUnregisterV2(&s.request());
            // Read after the request is gone and unregistered, so the file is looked at only when
            // the engine has finished with this capture.
            return orientationLines(title);
        };
        auto run = trburst::burst({0, 0, -6, 0}, 0.0, {turned});
        run->params().setValue("picture_title", "run");
        // No explicit initialisation here, only register: the process step has to bring the engine
        // up and fill the area with the orientation of 90 by itself.
        turboHdrRegisterV2(run->get());
        s.note("run " + std::to_string(turboHdrProcessV2(run->get())));
        // The run dumps its inputs: plane 0 of each frame, 2 bytes a pixel, rows unpadded.
        s.note("input dumps " + inputDumpSizes("run", 4));
        run.reset();
        turboHdrUnregisterV2(&s.request());
        s.note("after the run " + preSend("first"));
        // Three frames are too few, so the step returns -1. Its request carries no orientation
        // entry.
        auto refused = trburst::burst({0, 0, 0});
        turboHdrRegisterV2(refused->get());
        s.note("three frames " + std::to_string(turboHdrProcessV2(refused->get())));
        refused.reset();
        turboHdrUnregisterV2(&s.request());
        // The pre-sent request itself carries an orientation of 90, yet the text must say 0. That
        // shows the value comes from the area, cleared by the refused step, and not from the
        // request being pre-sent.
        s.note("after the refused step " + preSend("second"));
    }, {"run 0", "input dumps 384,384,384,384,none", "after the run 90", "three frames -1", "after the refused step 0"}}});
}
