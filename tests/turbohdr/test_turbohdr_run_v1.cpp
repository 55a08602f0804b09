// The first generation's capture on the stand-in SDK: frames pre-sent one by one, the rest added
// by the process step, the merge into slot 0, the fallback to the corrected base frame, the
// refusal of a short burst and what the request owns afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"
#include "DIZTunelo.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZFileSystem.h"
#include "DIZHostCallbacks.h"
#include "DIZHostFaults.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "TurboRequest.h"
#include "TraceCounters.h"
#include "TurboTest.h"
#include "turbo_raw_merge.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/TurboRawLib.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"
#include "turbohdr/TurboHdrRawInfo.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

using namespace trburst;

// Follows one capture from register through three early frames and the process step to unregister.
// The body writes a note for each stage and the strings that close the row stand in the same
// order, so a note that is added, dropped or moved needs the matching change in that list.
TEST(TurboHdrRunV1, SixFramesThreePreSentMergeIntoSlotZero) {
    gluetest::runRows({{"rear normal, EV 0 0 0 -6 -12 +6", Fixture{}, [](Session& s) {
        using namespace android;
        // The platform and the tuning values come first because register and the process step run
        // under them; a value set after register would reach only the later steps.
        setPlatform(2);
        tuning();
        // The position in this list is the slot of the frame. Three frames have EV 0, two are
        // darker and one is brighter. Slots 0 to 2 go to the SDK early, so slots 3 to 5 with EV
        // -6, -12 and +6 remain for the process step to add.
        const std::vector<int> evs = {0, 0, 0, -6, -12, 6};
        {
            // The burst lives in this inner block, so its buffers are released before the engine
            // is unregistered and before the outstanding buffers are counted. The unregister call
            // after the block takes the session's request for that reason: the burst's own request
            // no longer exists there.
            auto r = burst(evs);
            void* first = r->get()->dizInputBuff[0].imageBuffer;
            // The clipped samples of slot 0 are counted now because the process step puts its
            // output into that slot. A count taken later would describe the merged image, and the
            // comparison with the EV 0 frame near the end would compare the merge with itself.
            const size_t clippedEv0 = clipped(first, 1023);
            s.note("register " + std::to_string(turboHdrRegisterV1(r->get())));
            s.note("pre-send " + preSend(*r, 3));
            // Each pre-sent frame's lines: the record (frame ids 100 + slot), its values without
            // exposure metadata (ISP and DRC gains 1, no exposure product, EV 0) and the SDK's answer.
            std::string sent;
            // Each pass appends two digits: how often the record line and then the exposure line
            // of frame k were logged. Three frames with one line of each kind give 111111. A
            // missing line shows as 0 and a repeated one as 2, and the position of the digit tells
            // the frame and the line.
            for (int k = 0; k < 3; ++k) {
                const std::string i = std::to_string(k);
                for (const std::string& line :
                     {"param:[^,]+, preSendFrameNum:" + i + ", idx in all: " + i +
                          ", imageBuffer:[^,]+, logicMeta:[^,]+, physicMeta:[^,]+, frameId:10" + i,
                      "\\[InputFrameIndex:" + i + "\\], set inputMode: -?[0-9]+, gTurboHdrParam\\.fAdrcGain: 1\\.000000, "
                          "g_SNRAWInfo\\.fAdrcGain: [^,]+, gMaxExposure: 0\\.000000, gTurboHdrParam\\.fExposure\\[i\\]: "
                          "0\\.000000, g_SNRAWInfo\\.i32EV\\[i\\]_evgain: 1\\.000000"})
                    sent += std::to_string(s.loggedMatching(line));
            }
            // This pattern and the next contain no frame index, so they match the lines of all
            // three early frames at once. That is why the expected text has 3 for each of them
            // after the six single digits.
            sent += " " + std::to_string(s.loggedMatching("i32ImgNum:0, fShutter:0\\.000000, fSensorGain:0\\.000000, "
                                                          "fISPGain:1\\.000000, fAdrcGain:1\\.000000, i32BlackLevel:[0-9]+"));
            sent += " " + std::to_string(s.loggedMatching("nRet:0, i32RawType:[0-9]+, fSensorGain:0\\.000000, fShutter:0\\.000000, "
                                                          "fISPGain:1\\.000000, fTotalGain:[^,]+,         i32LuxIndex:-?[0-9]+, "
                                                          "i32ExpIndex:100, fAdrcGain:[^,]+, fDarkBoostGain:1\\.000000, "
                                                          "fCCT:[^,]+, bEnableLSC:[0-9]+"));
            s.note("pre-send lines " + sent);
            // Without exposure metadata the zeroed record leaves the shutter and gains at 0.
            s.note(std::string("frame 2 shutter, sensor gain, product ") +
                   (g_SNRAWInfo.fShutter == 0.0f && g_SNRAWInfo.fSensorGain == 0.0f &&
                            gTurboHdrParam.fExposure[2] == 0.0f
                        ? "0"
                        : "not 0"));
            // The wall time around the whole step serves as an upper bound for the merge time that
            // the step logs for itself. Both clock readings must enclose the call, or a correct
            // log line could look longer than the measured time.
            const int64_t before = android::getPresentTime();
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            const int64_t took = android::getPresentTime() - before;
            // The run's lines: its switches, the SDK call around the merge, the mask it made.
            std::string counts;
            // Eleven patterns give eleven digits, each 1 when its line was logged once. The digits
            // follow the order of the patterns, not the order in the log, so the string says
            // nothing about sequence; the note after it checks the order of the two closing lines.
            for (const char* line : {"spotlightImgEnable: 0, frontSpotLightImageEnable: 0", "turboHdrProcess in",
                                     "get json data com\\.tavro\\.diz\\.daytime\\.tripod\\.enable failed, count:0",
                                     "enable front zoom crop in upscale: 0",
                                     "enableLocalHDR: 1, isFromSystemCamera: 1, isTiltShiftMode: 0, highPicSizeEnable: 0, "
                                     "enableDaytimeTripod: 1, capMode: 0, isNightScene: 0",
                                     "ARC_Turbo_HDR_Process start",
                                     "ARC_Turbo_HDR_Process end, i32RefIndex: -?[0-9]+, exposureComposition: -?[0-9]+, return=0",
                                     "ARC_Turbo_HDR_Process process_time [0-9]+ ms",
                                     "linearMaskWidth: 8, linearMaskHeight: 6", "set irData:0\\.000000",
                                     // No scene and no feature type: scene 0, camera state 2, no zoom, no 2-DOL.
                                     "zoomModeData: 0, inputMode: -?[0-9]+, turboRawScene: 0, camera_state: 2, is2Dol: 0"})
                counts += std::to_string(s.loggedMatching(line));
            s.note("lines " + counts);
            // The merge's time, no longer than the whole step, comes before its end line.
            const std::vector<std::string> ends = s.messagesMatching("ARC_Turbo_HDR_Process (end,|process_time) .*");
            const std::string timeHead = "ARC_Turbo_HDR_Process process_time ";
            // The size is compared first, so the two elements are read when they exist and not
            // otherwise. The number after the heading is parsed by stoll, which stops at the blank
            // before "ms": a text such as "12 ms" yields 12, which must not exceed the time
            // measured around the step.
            s.note(ends.size() == 2 && ends[0].rfind(timeHead, 0) == 0 &&
                           std::stoll(ends[0].substr(timeHead.size())) <= took &&
                           ends[1].rfind("ARC_Turbo_HDR_Process end, ", 0) == 0
                       ? "time, then end"
                       : "end lines out of order");
            // The reference is taken after the step, so the frame count and the base index are
            // those it left behind. Six frames become one, and the added list shows slots 0 to 5
            // in order, the three early ones first and none of them added a second time.
            AlgoProcessData& d = *r->get();
            s.note("frames " + std::to_string(d.frameNum) + ", base " + std::to_string(d.baseFrameIndex) + ", added " +
                   added());
            // The descriptor is read from the buffer now in slot 0. Its size must still be 16x12,
            // which shows that the output has the frame size and was not replaced by the 8x6 mask
            // made in the same step.
            DizBufferDesc desc;
            camDizBufferDesc(d.dizInputBuff[0].imageBuffer, &desc);
            s.note("slot 0 format " + std::to_string(desc.format) + " " + std::to_string(desc.width) + "x" +
                   std::to_string(desc.height) + ", status " + std::to_string(gTurboHdrStatus.load()));
            // The reference merge of the six frames with the records the SDK was given.
            const MergeCheck c = compareWithReference(
                d.dizInputBuff[0].imageBuffer, evs,
                [](int, _tag_ARC_Turbo_RAW_MetaInfo& meta) { std::memcpy(&meta, &g_SNRAWInfo, sizeof(meta)); },
                &gTurboHdrProcParam);
            // The merged image is held against the reference by rows. Zero differing rows means
            // the step passed the right frames, EVs, records and run parameters; a swapped frame
            // or a wrong gain would show up here even though the process call still returns 0.
            s.note("rows differing from the reference merge " + std::to_string(c.differingRows));
            s.note(std::string("fewer clipped than EV 0: ") + (c.clipped < clippedEv0 ? "yes" : "no"));
            // The mask is checked through the request's record and not through the log: the valid
            // flag, the buffer and the size have to agree. The 8x6 here is half of the 16x12 frame
            // in both directions, and the reference index 0 equals the base frame kept above.
            const LocalHDRData& h = *d.pLocalHDRMeta;
            s.note("local HDR valid " + std::to_string(h.valid) + ", mask " + (h.hwBuffer72 != nullptr ? "set" : "none") +
                   " " + std::to_string(h.linearMaskWidth) + "x" + std::to_string(h.linearMaskHeight) + ", ref " +
                   r->params().getValue("ref_frame_index"));
        }
        // With the last registered capture gone the engine ends here, so the count on the next
        // line covers what the engine held as well as what the request held.
        s.note("unregister " + std::to_string(turboHdrUnregisterV1(&s.request())));
        s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
    }, {"register 0", "pre-send 0,0,0", "pre-send lines 111111 3 3", "frame 2 shutter, sensor gain, product 0", "process 0", "lines 11111111111", "time, then end", "frames 1, base 0, added 0,1,2,3,4,5",
        "slot 0 format 54 16x12, status 90", "rows differing from the reference merge 0", "fewer clipped than EV 0: yes",
        "local HDR valid 1, mask set 8x6, ref 0", "unregister 0", "0 buffers outstanding"}}});
}

// Runs the step through its possible endings and compares what the request, the SDK, the thread
// and the hint client look like afterwards. The rows share one body; what differs between them is
// the SDK's answers, the settings, one failing allocation or a change to the request before the
// step.
TEST(TurboHdrRunV1, OutcomesOfARun) {
    using namespace android;
    // The rows are filled in by position and the trailing fields have defaults, so a row may stop
    // after its expected notes. A row that needs a late field must spell out those before it: the
    // rows with another priority setting write {}, 0, nullptr, nullptr, {}, 0, false first. A new
    // field therefore belongs at the end.
    struct Case {
        const char* what;
        std::string control;
        std::vector<std::pair<std::string, std::string>> json;
        int frames;
        bool cancel;
        // The notes in the order the body writes them. Rows that name a log line have two more
        // notes at the end, the line count and the SDK call counts.
        std::vector<std::string> expected;
        Fixture fixture = {};
        int capMode = 0;
        const char* failName = nullptr;  // hardware buffers of this name fail to allocate
        const char* line = nullptr;      // a log line the row counts
        std::vector<std::pair<std::string, std::string>> params = {};
        int base = 0;
        bool noRecord = false;  // the request carries no local-HDR record during the step
        const char* priority = "[5, 2147483647]";  // the process thread priority and the low-memory threshold
    };
    // Three fixtures for conditions that must hold before the session starts: a property that
    // skips the SDK, the SDK's library file missing, and a property that turns just the mask off.
    // The two with properties also switch property reading on through propEnable.
    Fixture bypass;
    bypass.propEnable = true;
    bypass.properties = {{"persist.vendor.tavro.turbohdr.bypass", "1"}};
    Fixture noLibrary;
    noLibrary.absent = {trtest::kSdkFile};
    Fixture localBypass;
    localBypass.propEnable = true;
    localBypass.properties = {{"persist.vendor.tavro.turbohdr.localhdr.bypass", "1"}};
    // Two groups of endings can be told apart by the frame count. A burst that went through the
    // completion, merged or not, has 1 frame and status 90. One refused before it, by too few
    // frames or a missing library, keeps its 3 or 6 frames and status 0. The word new for slot 0
    // covers both a merged and a corrected image; the corrected count separates the two.
    const std::vector<Case> cases = {
        {"SDK run fails: the corrected base frame", R"({"status": {"ARC_Turbo_RAW_Process": 3}})", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept", "mask set", "status 90", "corrected 1",
          "line 1", "sdk process calls 1, end calls 0"},
         {}, 0, nullptr, "ARC_Turbo_HDR_Process fail , nRet = 3\n"},
        {"run and correction fail: own frame, engine ended",
         R"({"status": {"ARC_Turbo_RAW_Process": 3, "ARC_Turbo_RAW_CorrectImage": 5}})", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 own", "engine ended", "mask none", "status 90", "corrected 0", "line 1",
          "sdk process calls 1, end calls 2"},
         {}, 0, nullptr, "release linearMaskBuffer, nResult = 5"},
        {"SDK refuses a frame: no run, the corrected base frame", R"({"status": {"ARC_Turbo_RAW_AddOneInputInfo": 4}})", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept", "mask set", "status 90", "corrected 1",
          "line 1", "sdk process calls 0, end calls 0"},
         {}, 0, nullptr, "prepareTurboHdrInputInfo fail, nRet = 4 \n"},
        {"run fails without a backup: own frame, engine ended", R"({"status": {"ARC_Turbo_RAW_Process": 3}})", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 own", "engine ended", "mask none", "status 90", "corrected 0", "line 1",
          "sdk process calls 1, end calls 2"},
         {}, 0, "TRBackup", "SN_EXIT saveBuffer is null"},
        {"cancel of this capture stops the merge at its first report", "{}", {}, 6, true,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept", "mask set", "status 90", "corrected 1"}},
        {"time-out fires before the first report", R"({"frame_sleep_ms": 300})",
         {{"com.tavro.diz.turbohdr.process.canceltime", "[0]"}}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept", "mask set", "status 90", "corrected 1"}},
        {"three frames: refused, all kept", "{}", {}, 3, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 3", "slot 0 own", "engine kept", "mask none", "status 0", "corrected 0"}},
        // Free memory not below the threshold leaves the configured priority unset, yet the step sets 0 back;
        // without a configured priority the thread is left alone.
        {"configured priority, memory not low: only set back", "{}", {}, 3, false,
         {"process 0", "priority 0, hint apply,release, hints active 0, priority lines 0", "frames 3", "slot 0 own", "engine kept", "mask none", "status 0", "corrected 0"},
         {}, 0, nullptr, nullptr, {}, 0, false, "[5, -1]"},
        {"no configured priority: the thread left alone", "{}", {}, 3, false,
         {"process 0", "priority , hint apply,release, hints active 0, priority lines 0", "frames 3", "slot 0 own", "engine kept", "mask none", "status 0", "corrected 0"},
         {}, 0, nullptr, nullptr, {}, 0, false, "[0, 2147483647]"},
        {"bypass property: failed without any SDK call, own frame", "{}", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 own", "engine ended", "mask none", "status 90", "corrected 0", "line 1",
          "sdk process calls 0, end calls 0"},
         bypass, 0, nullptr, "turbohdr bypass: no SDK run"},
        {"rear spotlight not allocated: no SDK run, the corrected base frame", "{}",
         {{"com.tavro.diz.spotlight.enable", "[1]"}}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept", "mask none", "status 90", "corrected 1", "line 1",
          "sdk process calls 0, end calls 0"},
         {}, DIZ_CAPMODE_REAR_BOKEH, "spotlightImg", "spotlightImg error, camDizBufferAllocate failed"},
        {"local HDR bypass property: merged without a mask", "{}", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept",
          "mask none", "status 90", "corrected 0", "line 1", "sdk process calls 1, end calls 0"},
         localBypass, 0, nullptr, "bypass localhdr"},
        {"no library: the early return", "{}", {}, 6, false,
         {"process -1", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 6", "slot 0 own", "engine ended", "mask none", "status 0", "corrected 0"}, noLibrary},
        {"ref_frame_index past the burst: the base frame kept", "{}", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept",
          "mask set", "status 90", "corrected 0", "line 1", "sdk process calls 1, end calls 0"},
         {}, 0, nullptr, "ref_frame_index 9 outside the 6 frames: base frame 2 kept", {{"ref_frame_index", "9"}}, 2},
        {"output not allocated: failed without any SDK call, own frame", "{}", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 own", "engine ended", "mask none", "status 90", "corrected 0", "line 1",
          "sdk process calls 0, end calls 2"},
         {}, 0, "TROut", "outputBuffer error, camDizBufferAllocate failed"},
        {"no local-HDR record: the mask released", "{}", {}, 6, false,
         {"process 0", "priority 5,0, hint apply,release, hints active 0, priority lines 1", "frames 1", "slot 0 new", "engine kept",
          "mask none", "status 90", "corrected 0", "line 1", "sdk process calls 1, end calls 0"},
         {}, 0, nullptr, "no local HDR record: linearMaskBuffer released", {}, 0, true},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        // The case's fixture supplies properties and absent files, while controls and JSON values
        // are assigned over it here. A JSON value written into a case's fixture would be
        // overwritten; it belongs in the json field of the case.
        Fixture f = c.fixture;
        f.controls = {{trtest::kSdk, c.control}};
        f.json = c.json;
        // A raised priority and a performance hint, both to be ended by every way out of the step.
        f.json.push_back({"com.tavro.diz.turbohdr.thread.priority", c.priority});
        f.json.push_back({"com.tavro.diz.inner.turboraw.vrms.params", "[1, 300]"});
        // The lambda is stored in the row and runs after this loop has finished, so it captures
        // its own copy of the case and does not lean on the loop's reference.
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            std::vector<int> evs = {0, 0, -6, -12, 6, 0};
            // The list of six is cut to the number of frames the row asks for: with 3 it becomes
            // 0, 0, -6. No row asks for more than six, which would append frames of EV 0.
            evs.resize(static_cast<size_t>(k.frames));
            auto r = burst(evs);
            r->get()->capMode = static_cast<DIZCapMode>(k.capMode);
            r->get()->baseFrameIndex = k.base;
            for (const auto& [key, value] : k.params) r->params().setValue(key, value);
            // The pointer of slot 0 before the step. Comparing it afterwards tells whether the
            // request still holds the frame it came with or received another image; the pointer is
            // compared and never read through.
            void* own = r->get()->dizInputBuff[0].imageBuffer;
            // The hint client is handed over as its address in decimal text, so it has to stay
            // alive at the same place until the step is done. The same address later filters the
            // calls, which keeps hints of other clients out of the note.
            DIZTunelo client("host");
            r->params().setValue("vrms_ptr", std::to_string(reinterpret_cast<intptr_t>(&client)));
            r->params().setValue("algo_inner_vrms_enable", "true");
            turboHdrRegisterV1(r->get());
            // The cancel arrives after register and before the step, with both the status in the
            // request and the call itself. The step still ends with 0 and delivers the corrected
            // base frame, so a cancelled capture has an image.
            if (k.cancel) {
                r->params().setValue("algo_cancel_status", "true");
                turboHdrCancelV1(r->get());
            }
            // The failure is armed after the burst is built and the engine is registered. Buffers
            // made up to that point are not affected, and the name picks the one allocation of the
            // step the row is about, such as the backup or the output.
            if (k.failName != nullptr) DIZMemTrace::failAllocationsNamed(k.failName);
            // Both journals are emptied after register, so the priorities and hints collected
            // below come from the process step alone.
            DIZCmdThread::clearJournal();
            DIZTunelo::clearCalls();
            // The SDK's journal is not cleared; its length is remembered and subtracted later. A
            // row with one run thus reads 1 whatever register has already written.
            const size_t sdkRuns = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size();
            // Counts post-process and uninit calls together, since ending an engine makes both:
            // one of each gives the 2 in the rows where the engine is ended. A 1 would mean that
            // the ending stopped half way.
            auto endCalls = [] {
                return trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_PostProcess(").size() +
                       trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_UnInit(").size();
            };
            const size_t sdkEnds = endCalls();
            // The record is taken out of the request for the length of the step and put back right
            // after it. The mask note below reads through this pointer, so it must be set again
            // even in the row that runs without a record.
            LocalHDRData* record = r->get()->pLocalHDRMeta;
            if (k.noRecord) r->get()->pLocalHDRMeta = nullptr;
            // The host's fault counter is remembered before the step. The loop at the end starts
            // from this number and goes on after the request is released, so it reports faults of
            // the step and of the clean-up but none from the set-up.
            const uint64_t faults = dizhost_fault_count();
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            r->get()->pLocalHDRMeta = record;
            // The armed failure is lifted before anything else allocates, so it cannot hit the
            // clean-up or the next row.
            DIZMemTrace::clearFaults();
            std::string priorities, hints;
            // The text "setPriority(" has 12 characters, so the argument starts at position 12 and
            // ends before the closing bracket: "setPriority(5)" gives 5. The arguments are joined
            // in call order, and 5,0 reads as raised to 5 and then set back to 0. An empty list
            // means the thread was not touched.
            for (const std::string& l : DIZCmdThread::journal())
                if (l.rfind("setPriority(", 0) == 0) priorities += (priorities.empty() ? "" : ",") + l.substr(12, l.find(')') - 12);
            for (const DIZTunelo::Call& call : DIZTunelo::calls())
                if (call.client == &client) hints += (hints.empty() ? "" : ",") + call.op;
            // The calls and the number of active hints are checked side by side. "apply,release"
            // shows that the step made both calls, and 0 active shows that the release really
            // ended the hint that was applied.
            s.note("priority " + priorities + ", hint " + hints + ", hints active " +
                   std::to_string(DIZTunelo::activeHints()) + ", priority lines " +
                   std::to_string(s.loggedLine("set turbohdr thread priority: 5")));
            s.note("frames " + std::to_string(r->get()->frameNum));
            s.note(std::string("slot 0 ") + (r->get()->dizInputBuff[0].imageBuffer == own ? "own" : "new"));
            // The word ended says that the state holds no engine after the step, not how that came
            // about. The rows without a library and with the bypass property read ended too, and
            // the bypass row has 0 end calls beside it.
            s.note(std::string("engine ") + (turbohdr1::state().engine != nullptr ? "kept" : "ended"));
            s.note(std::string("mask ") + (r->get()->pLocalHDRMeta->hwBuffer72 != nullptr ? "set" : "none"));
            s.note("status " + std::to_string(gTurboHdrStatus.load()));
            s.note("corrected " + std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")));
            // The call counts are noted just for the rows that name a log line, so a row without
            // one must not list them in its expectations.
            if (k.line != nullptr) {
                s.note("line " + std::to_string(s.loggedLine(k.line)));
                s.note("sdk process calls " +
                       std::to_string(trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_Process(").size() - sdkRuns) +
                       ", end calls " + std::to_string(endCalls() - sdkEnds));
            }
            // The request goes first and the engine after it, then the buffers are counted. A leak
            // adds a note that no row lists, so the passing rows need no string for it.
            r.reset();
            turboHdrUnregisterV1(&s.request());
            if (outstandingBuffers() != 0) s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
            // Every buffer the step locked is unlocked before it is released.
            for (uint64_t i = faults; i < dizhost_fault_count(); ++i) {
                char line[256] = {};
                int kind = 0;
                if (dizhost_fault_line(i, &kind, line, sizeof line) == 0) s.note(std::string("host fault: ") + line);
            }
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// What the completion leaves: after a merge the output in slot 0 and the mask in the local-HDR
// record, both unlocked (a mask the record held is released), slot 0 with the last slot's metadata;
// after a failed run and correction the output released and the engine ended, each step timed
// (the record keeps the mask it held); a failed run corrected from the backup of the base frame
// (the cleared record's EV of that frame, 0; in a two-exposure capture the EV its split gives).
TEST(TurboHdrRunV1, CompletionOfARun) {
    using namespace android;
    // Describes a capture by the SDK's answers and the base frame. The base matters in the rows
    // where the run fails, because the correction works on the backup of that frame and the EV it
    // reports is traced back to it.
    struct Case {
        const char* what;
        const char* control;
        int base;
        std::vector<std::string> expected;
        int feature = 0;  // "capture_feature_type"; 50: two exposures, each frame with its exposure record
    };
    // The four rows cover a merge, a total failure and two corrections. With base 2 the frame has
    // EV -6 in the burst, yet the correction is told 0; with base 3 and two exposures it is told
    // -12. Together they show that the value comes from the record and not from the EV list.
    const std::vector<Case> cases = {
        {"merged", "{}", 0,
         {"slot 0 locks 0, mask locks 0, slot 0 metadata of the last slot", "mask valid 1, process time 1",
          "face restore copy held", "release output 0, post-process start 0", "0 buffers outstanding"}},
        {"run and correction fail", R"({"status": {"ARC_Turbo_RAW_Process": 3, "ARC_Turbo_RAW_CorrectImage": 5}})", 0,
         {"slot 0 locks 0, mask locks 0, slot 0 metadata of the last slot", "mask valid 0, process time 1",
          "face restore copy none", "release output 1, post-process start 1, time 1, uninit start 1, time 1",
          "0 buffers outstanding"}},
        {"run fails, base frame 2 corrected", R"({"status": {"ARC_Turbo_RAW_Process": 3}})", 2,
         {"slot 0 locks 0, mask locks 0, slot 0 metadata of the last slot", "mask valid 1, process time 1",
          "face restore copy held", "release output 0, post-process start 0", "correct input state=2 index=0 count=1 ev=0",
          "correct input image 0 format=3337 size=16x12 pitch=32,0 planes=set,null, backup's descriptor",
          "0 buffers outstanding"}},
        // Odd frame 3 of EV -12: the short exposure keeps its EV in the record.
        {"two-exposure run fails, base frame 3 corrected", R"({"status": {"ARC_Turbo_RAW_Process": 3}})", 3,
         {"slot 0 locks 0, mask locks 0, slot 0 metadata of the last slot", "mask valid 1, process time 1",
          "face restore copy held", "release output 0, post-process start 0", "correct input state=2 index=0 count=1 ev=-12",
          "correct input image 0 format=3337 size=16x12 pitch=32,0 planes=set,null, backup's descriptor",
          "0 buffers outstanding"},
         50},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.controls = {{trtest::kSdk, c.control}};
        // Face restore asks for a copy of the output, made only when the run (or its correction) succeeded.
        f.json = {{"com.tavro.diz.params.facerestore.copy.p010.enable", "[1]"}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            {
                // The record is 48 bytes: six 4-byte floats fill bytes 0 to 23 and three 8-byte
                // times fill bytes 24 to 47. The middle entry of each group is 0, so the record
                // describes a long and a short exposure. It is copied into a byte vector because
                // the metadata entry is a plain byte array.
                std::vector<uint8_t> dol(48, 0);  // gains long, middle, short; ISP gains; exposure times
                const float gains[6] = {2.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
                const uint64_t times[3] = {40000000, 0, 10000000};
                std::memcpy(dol.data(), gains, sizeof(gains));
                std::memcpy(dol.data() + 24, times, sizeof(times));
                std::vector<trtest::Entry> extra;
                // The exposure record is added for the two-exposure row alone. In the other rows
                // its absence leaves the frames as single exposures.
                if (k.feature != 0) extra.push_back(trtest::bytes("com.tavro.DolExposureInfo", dol));
                auto r = burst({0, 0, -6, -12, 6, 0}, 0.0, extra);
                if (k.feature != 0) r->params().setValue("capture_feature_type", std::to_string(k.feature));
                r->get()->enabledAlgoList.push_back(DIZ_ALGO_FACE_RESTORE);
                r->get()->baseFrameIndex = k.base;
                // The metadata pointer of the last slot is saved before the step because the frame
                // list shrinks to one there. Finding the same pointer in slot 0 afterwards shows
                // that the metadata moved along, in the failed rows as well as in the merged one.
                camera_metadata* last = r->get()->logicMeta[5];
                // The record gets a mask of its own before the run. After a success it has to be
                // released in favour of the new one, or the final count would not be 0. After a
                // failure it has to stay, which is why that row still reads "mask locks 0" and not
                // "mask none".
                DizHostBufferSpec spec;
                spec.format = 32;
                spec.width = 8;
                spec.height = 6;
                r->get()->pLocalHDRMeta->hwBuffer72 = DizHostBuffers::create(spec, __FILE__, __LINE__);
                turboHdrRegisterV1(r->get());
                turboHdrProcessV1(r->get());
                void* mask = r->get()->pLocalHDRMeta->hwBuffer72;
                // A lock count of 0 on both images means a later user can lock them afresh. The
                // mask is looked up in the record after the step, so in the merged row this is the
                // new mask and in the failed row the one placed there above.
                s.note("slot 0 locks " + std::to_string(DizHostBuffers::lockCount(r->get()->dizInputBuff[0].imageBuffer)) +
                       (mask != nullptr ? ", mask locks " + std::to_string(DizHostBuffers::lockCount(mask)) : ", mask none") +
                       (r->get()->logicMeta[0] == last ? ", slot 0 metadata of the last slot" : ", other metadata"));
                s.note("mask valid " + std::to_string(s.loggedLine("linearmaskbuffer is valid")) + ", process time " +
                       std::to_string(s.loggedMatching("process_time:[0-9]+")));
                s.note(std::string("face restore copy ") + (r->get()->hwBuffer33928 != nullptr ? "held" : "none"));
                std::string ends = "release output " + std::to_string(s.logged("release output buffer, nRet = 5")) +
                                   ", post-process start " + std::to_string(s.loggedLine("ARC_Turbo_HDR_PostProcess start"));
                // The times of the two ending steps are noted if post-processing started at all.
                // The rows that keep the engine therefore end after "post-process start 0", while
                // the failed row carries the longer text.
                if (s.loggedLine("ARC_Turbo_HDR_PostProcess start") != 0)
                    ends += ", time " + std::to_string(s.loggedMatching("ARC_Turbo_HDR_PostProcess process_time [0-9]+ ms")) +
                            ", uninit start " + std::to_string(s.loggedLine("ARC_Turbo_HDR_Uninit start")) + ", time " +
                            std::to_string(s.loggedMatching("ARC_Turbo_HDR_Uninit process_time [0-9]+ ms"));
                s.note(ends);
                // The output's file descriptor is read while the output sits in slot 0. The
                // correction's input must have a different one, which shows that it read the
                // backup and did not work in place on the image it was writing.
                const int outputFd = camDizBufferGetFd(r->get()->dizInputBuff[0].imageBuffer);
                for (const std::string& l : trtest::journal(trtest::kSdk, "correct input")) {
                    // Journal lines with a descriptor are cut before it, because the number
                    // changes from run to run. The number is compared with the output's and
                    // replaced by a word, which leaves a text that can be matched exactly.
                    const size_t fd = l.find(" fd=");
                    if (fd == std::string::npos) {
                        s.note(l);
                    } else {
                        // The backup's descriptor, not the output's (now in slot 0).
                        s.note(l.substr(0, fd) + (std::stoi(l.substr(fd + 4)) != outputFd ? ", backup's descriptor" : ", output's"));
                    }
                }
                r.reset();
                turboHdrUnregisterV1(&s.request());
            }
            s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// The rear spotlight image of a merged bokeh capture is cut to half size: on platform 2 for
// operation mode 0x8030, on platform 1 for 0x8030 with feature type 48 and
// the bokeh 2x binning switch; the full image is released. Either is left unlocked.
TEST(TurboHdrRunV1, HalfSizeSpotlightImage) {
    using namespace android;
    // One row describes the conditions for the half size and the size expected from them. The
    // operation mode is decimal text, as the request stores it: 32816 is 0x8030, that is 32768 +
    // 48.
    struct Case {
        const char* what;
        int platform;
        const char* operation;  // null: not set
        int feature;
        const char* binning;
        const char* expected;
    };
    // The rows come in pairs in which one condition is taken away: without the operation mode on
    // platform 2, or without the binning switch on platform 1, the image stays at 16x12. With the
    // conditions met both sides are halved to 8x6.
    const std::vector<Case> cases = {
        {"platform 2, 0x8030", 2, "32816", 0, "[0]", "8x6"},
        {"platform 2, no operation mode", 2, nullptr, 0, "[0]", "16x12"},
        {"platform 1, 0x8030, type 48, binning", 1, "32816", 48, "[1]", "8x6"},
        {"platform 1, 0x8030, type 48, no binning", 1, "32816", 48, "[0]", "16x12"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.json = {{"com.tavro.diz.spotlight.enable", "[1]"}, {"com.tavro.diz.support.bokeh2x.binning", c.binning}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(k.platform);
            tuning();
            {
                auto r = burst({0, 0, -6, 6});
                r->get()->capMode = DIZ_CAPMODE_REAR_BOKEH;
                if (k.operation != nullptr) r->params().setValue("operation_mode", k.operation);
                if (k.feature != 0) r->params().setValue("capture_feature_type", std::to_string(k.feature));
                turboHdrRegisterV1(r->get());
                s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
                DizBufferDesc d;
                // The image is read from the request after the step, so its size is that of the
                // image handed on. The count of outstanding buffers at the end then shows that the
                // full-size image did not stay behind when the half-size one took its place.
                camDizBufferDesc(r->get()->spotlightImgo, &d);
                s.note("spotlight " + std::to_string(d.width) + "x" + std::to_string(d.height) + ", locks " +
                       std::to_string(DizHostBuffers::lockCount(r->get()->spotlightImgo)));
                r.reset();
                turboHdrUnregisterV1(&s.request());
            }
            s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
        }, {"process 0", std::string("spotlight ") + c.expected + ", locks 0", "0 buffers outstanding"}});
    }
    gluetest::runRows(rows);
}

// The refusal exit: the error line, every frame unlocked again, the post-RAW boost written back into
// the base frame's metadata (0 when none was read).
TEST(TurboHdrRunV1, RefusalExitOfAShortBurst) {
    gluetest::runRows({{"three frames", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        auto r = burst({0, -6, 6});
        // Slot 1 is made the base so that the boost has to be written to that frame's metadata.
        // With base 0 a step that always wrote to slot 0 could not be told from one that follows
        // the index.
        r->get()->baseFrameIndex = 1;
        turboHdrRegisterV1(r->get());
        s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
        // The process call answers 0 for a refused burst, so the return value alone does not
        // reveal the refusal. The error line, with the frame count and format in it, is what
        // identifies this exit.
        s.note("lines " + std::to_string(s.loggedLine("inputNum: 3, format: 32 input params error! just Ignore it.",
                                                       ANDROID_LOG_ERROR)));
        std::string locks;
        for (int i = 0; i < 3; ++i)
            locks += (i ? "," : "") + std::to_string(DizHostBuffers::lockCount(r->get()->dizInputBuff[i].imageBuffer));
        s.note("locks " + locks);
        camera_metadata_entry_t e{};
        // A return value of 0 from find_camera_metadata_entry means the tag exists. The count must
        // be 1 before the first integer is read, so a missing tag and an entry of another length
        // both end as "no boost".
        const bool found =
            find_camera_metadata_entry(r->get()->logicMeta[1], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &e) == 0;
        s.note(found && e.count == 1 ? "boost " + std::to_string(e.data.i32[0]) : "no boost");
        r.reset();
        turboHdrUnregisterV1(&s.request());
    }, {"process 0", "lines 1", "locks 0,0,0", "boost 0"}}});
}

// The crop type by the host's type, the sensor's crop status and the self-portrait rule, and the
// crop stage by the type and, for type 1, the SDK's crop rectangle against the zoomed size.
TEST(TurboHdrRunV1, CropTypeAndStage) {
    using namespace android;
    // The optional fields stand behind the expected text, so the simple rows end there. A row that
    // needs the platform or the feature type has to give the capture mode and the operation mode
    // as well.
    struct Case {
        const char* what;
        int hostType;
        const char* cropStatus;  // TURBO_HDR_CROP_STATUS, null: none
        const char* zoom;
        const char* sdkCrop;     // the SDK's crop rectangle (left, top, right, bottom), null: the whole image
        bool rearSelf;
        const char* expected;    // crop_type/crop_stage
        int capMode = 0;
        const char* operationMode = nullptr;  // "operation_mode", null: none
        int platform = 2;
        int feature = 0;         // "capture_feature_type"
        bool frontZoom = false;  // "com.tavro.diz.upscale.frontzoomsupport"
    };
    // For type 1 the stage depends on size. At zoom 2 the zoomed size of the 16x12 image is 8x6:
    // the whole image is larger and gives stage 16, while an SDK crop of 8x6 fits and gives 1.
    // Crops of 8x12 and 16x6 exceed it in one direction each and give 16 too, so both sides have
    // to fit.
    const std::vector<Case> cases = {
        {"type 0", 0, nullptr, "1", nullptr, false, "0/0"},
        {"type 1 within the zoomed size", 1, nullptr, "1", nullptr, false, "1/1"},
        {"type 1 past the zoomed size", 1, nullptr, "2", nullptr, false, "1/16"},
        {"type 1 cropped to the zoomed size", 1, nullptr, "2", "[0, 0, 8, 6]", false, "1/1"},
        {"type 2", 2, nullptr, "1", nullptr, false, "2/1"},
        {"type 3", 3, nullptr, "1", nullptr, false, "3/16"},
        {"type 4", 4, nullptr, "1", nullptr, false, "4/16"},
        {"type 5", 5, nullptr, "1", nullptr, false, "5/256"},
        {"crop status 4 replaces the host's type", 5, "4", "1", nullptr, false, "4/16"},
        {"crop status 1 keeps the host's type", 5, "1", "1", nullptr, false, "5/256"},
        {"rear self-portrait", 0, nullptr, "1", nullptr, true, "3/16"},
        // Platform 2, operation mode 0x8030, no size override and no iZoom: type 2 in place of the host's.
        {"rear bokeh 0x8030 on platform 2", 5, nullptr, "1", nullptr, false, "2/1", 2, "32816"},
        {"crop status 3 keeps the host's type", 5, "3", "1", nullptr, false, "5/256"},
        {"front zoom crop on capture mode 1: crop status 1 replaces the host's type", 5, "1", "1", nullptr, false, "1/1",
         1, nullptr, 2, 0, true},
        {"rear bokeh 0x8030 on platform 1, feature 48", 5, nullptr, "1", nullptr, false, "2/1", 2, "32816", 1, 48},
        {"rear bokeh 0x8030 on platform 1, feature 0", 5, nullptr, "1", nullptr, false, "0/0", 2, "32816", 1, 0},
        {"rear bokeh, other operation mode", 5, nullptr, "1", nullptr, false, "0/0", 2, "32785"},
        {"type 1 taller than the zoomed size", 1, nullptr, "2", "[0, 0, 8, 12]", false, "1/16"},
        {"type 1 wider than the zoomed size", 1, nullptr, "2", "[0, 0, 16, 6]", false, "1/16"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        if (c.sdkCrop != nullptr) f.controls = {{trtest::kSdk, std::string(R"({"crop": )") + c.sdkCrop + "}"}};
        // The expected notes are put together for each row, because the rows with an SDK crop have
        // one more. It repeats the rectangle without brackets and blanks: "[0, 0, 8, 6]" becomes
        // "updateTurboHdrCropRegion(0,0,8,6 in -1x-1)".
        std::vector<std::string> expected = {"process 0", c.expected, "cropType lines 1"};
        if (c.sdkCrop != nullptr) {
            std::string rect = c.sdkCrop;
            // remove_if moves the kept characters to the front and returns the new end; erase then
            // cuts off the leftover tail. Without the erase the string would keep its old length.
            rect.erase(std::remove_if(rect.begin(), rect.end(), [](char ch) { return ch == '[' || ch == ']' || ch == ' '; }),
                       rect.end());
            expected.push_back("updateTurboHdrCropRegion(" + rect + " in -1x-1)");
        }
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(k.platform);
            tuning();
            // The front zoom switch and the sensor's crop status are set before register, so the
            // rows can show their interplay: status 1 keeps the host's type 5 by default and
            // replaces it with 1 when the switch is on in capture mode 1.
            if (k.frontZoom) DIZJsonParser::setJsonValue("com.tavro.diz.upscale.frontzoomsupport", "[1]");
            if (k.cropStatus != nullptr) trtest::sensorJson("imx766", {{"TURBO_HDR_CROP_STATUS", k.cropStatus}});
            auto r = burst({0, 0, -6, 6});
            r->params().setValue(kCropTypeKey, std::to_string(k.hostType));
            r->params().setValue("zoom_ratio", k.zoom);
            if (k.rearSelf) r->params().setValue("rearSelfMode", "1");
            if (k.capMode != 0) r->get()->capMode = static_cast<DIZCapMode>(k.capMode);
            if (k.operationMode != nullptr) r->params().setValue("operation_mode", k.operationMode);
            if (k.feature != 0) r->params().setValue("capture_feature_type", std::to_string(k.feature));
            turboHdrRegisterV1(r->get());
            // The crop journal is cleared between register and the step, so the rectangle found
            // below was passed on by the process step.
            DIZCropUtils::clearCropJournal();
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            s.note(r->params().getValue("crop_type") + "/" + r->params().getValue("crop_stage"));
            // The string is built from a pointer range, from the start of the expected text up to
            // its slash: "5/256" gives "5". The expected text of a row must contain a slash,
            // because strchr would otherwise return null as the end of the range.
            const std::string type(k.expected, std::strchr(k.expected, '/'));
            s.note("cropType lines " + std::to_string(s.loggedLine("cropType: " + type)));
            // The SDK's rectangle goes to the host as it is, without a size to clip it to.
            if (k.sdkCrop != nullptr)
                for (const std::string& l : DIZCropUtils::cropJournal())
                    if (l.rfind("updateTurboHdrCropRegion(", 0) == 0) s.note(l);
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, expected});
    }
    gluetest::runRows(rows);
}

// Each pre-sent frame: locked with usage 3 and unlocked after the SDK took it, the input mode set
// with it, its EV handed over, and its exposure product (shutter x sensor x ISP x DRC gain) with
// the largest product so far.
TEST(TurboHdrRunV1, PreSentFrameExposureAndLocks) {
    gluetest::runRows({{"three frames of 10, 20 and 5 ms", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        const std::vector<int> evs = {0, -6, 6, 0};
        // Each time is multiplied by gains of 2, 3 and 1.5, which is 9 in total. Frame 0 gives 10
        // x 9 = 90 and frame 1 gives 20 x 9 = 180. Frame 2 gives 5 x 9 = 45 but leaves the largest
        // product at 180, so a shorter frame does not lower it.
        const std::vector<int64_t> ms = {10, 20, 5, 10};
        // One metadata list for each frame, since the exposure time differs between them. The time
        // is stored in nanoseconds, hence the factor of 1000000 on the milliseconds above.
        std::vector<std::vector<trtest::Entry>> per;
        for (int64_t t : ms)
            per.push_back({trtest::standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {t * 1000000}),
                           trtest::floats("com.tavro.rawhdr.sensor.gain", {2.0f}),
                           trtest::floats("com.tavro.rawhdr.isp.digital.gain", {3.0f}),
                           trtest::floats("com.qti.stats_control.drc_gain", {1.5f})});
        // The request is built directly here so that each frame can carry its own metadata list.
        // The images and the EV list are therefore filled in separately on the lines that follow.
        auto r = std::make_unique<trtest::Request>(
            4, kW, kH,
            std::vector<trtest::Entry>{trtest::text("com.tavro.SensorName", "imx766"),
                                       trtest::ints("com.tavro.ainight.snapshot.size", {kW, kH})},
            std::vector<trtest::Entry>{}, per);
        for (size_t i = 0; i < evs.size(); ++i) render(r->get()->dizInputBuff[i].imageBuffer, evs[i]);
        r->params().setValue("input_ev_list:", evText(evs));
        turboHdrRegisterV1(r->get());
        // Three of the four frames are sent early and no process step follows. What is checked
        // below is thus the work of the pre-sends alone, and the largest product covers frames 0
        // to 2.
        s.note("pre-send " + preSend(*r, 3));
        std::string locks;
        for (int i = 0; i < 3; ++i) {
            void* b = r->get()->dizInputBuff[i].imageBuffer;
            // The last usage and the present lock count are written as a pair. 3/0 says that the
            // buffer was locked with usage 3 at some time and is free now; a count alone would be
            // 0 for a buffer that was never locked.
            locks += (i ? " " : "") + std::to_string(DizHostBuffers::lastLockUsage(b)) + "/" +
                     std::to_string(DizHostBuffers::lockCount(b));
        }
        s.note("usage/locks " + locks);
        s.note("input mode params " + std::to_string(trtest::journal(trtest::kSdk, "param 41 ").size()));
        std::string sent;
        for (const std::string& l : trtest::journal(trtest::kSdk, "input state="))
            sent += (sent.empty() ? "" : ",") + l.substr(l.find(" ev=") + 4);
        s.note("evs " + sent);
        // The log line is cut to the parts under test: the index up to the first closing bracket,
        // then the text from gMaxExposure up to the EV gain. The input mode and the record's gain
        // between them are left out, so their values do not matter here.
        for (const std::string& m : s.messagesMatching("\\[InputFrameIndex:.*")) {
            const size_t g = m.find("gMaxExposure: "), e = m.find(", g_SNRAWInfo.i32EV");
            s.note(m.substr(0, m.find(']') + 1) + " " + m.substr(g, e - g));
        }
        r.reset();
        turboHdrUnregisterV1(&s.request());
    }, {"pre-send 0,0,0", "usage/locks 3/0 3/0 3/0", "input mode params 3", "evs 0,-6,6",
        "[InputFrameIndex:0] gMaxExposure: 90.000000, gTurboHdrParam.fExposure[i]: 90.000000",
        "[InputFrameIndex:1] gMaxExposure: 180.000000, gTurboHdrParam.fExposure[i]: 180.000000",
        "[InputFrameIndex:2] gMaxExposure: 180.000000, gTurboHdrParam.fExposure[i]: 45.000000"}}});
}

// Checks the ways an early frame is turned away: before register, with a frame number below zero,
// with a slot outside the table, by the SDK itself, and by a library that lacks a needed function.
// In each row the frame must not count as taken.
TEST(TurboHdrRunV1, PreSendRefusals) {
    gluetest::runRows({{"pre-send refusals", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        auto r = burst({0, 0, -6, 6});
        s.note("before register " + preSend(*r, 1));
        // The list is emptied after the refused call, since the refusal checked further down
        // prints the list's size. With the single entry pushed below it reads "size: 1".
        r->get()->preSendFrameInfos.clear();
        turboHdrRegisterV1(r->get());
        // The number in the request counts from 1, so the text 0 leads to frame number -1, as the
        // error line shows. The entry pushed for this call already has slot 20, yet the slot
        // refusal is logged once in total: the frame number is checked before the slot.
        r->params().setValue(gluetest::processTypeKey(), "0");
        PreSendFrameInfo far;
        far.imagePtr = r->get()->dizInputBuff[0].imageBuffer;
        // 20 is the first slot past the permitted range 0 to 19, which tests the boundary itself.
        far.slotIndex = 20;
        r->get()->preSendFrameInfos.push_back(far);
        const int numberZero = turbohdrPreSendFrameV1(r->get());
        r->params().setValue(gluetest::processTypeKey(), "1");
        const int indexTwenty = turbohdrPreSendFrameV1(r->get());
        s.note("number 0 " + std::to_string(numberZero) + ", index 20 " + std::to_string(indexTwenty));
        // Process number 0 with the engine ready and one frame in the list.
        s.note("refusal lines " +
               std::to_string(s.loggedLine("init dependency: 1 fail or preSendFrameNum -1 is negative! size: 1",
                                           ANDROID_LOG_ERROR)) +
               "+" +
               std::to_string(s.logged("pre-sent frame index 20 outside 0..19, refused")));
        s.note("added " + added());
        r.reset();
        turboHdrUnregisterV1(&s.request());
    }, {"before register -1", "number 0 -1, index 20 -1", "refusal lines 1+1", "added "}},
        {"the SDK refuses the frame", [] {
             // The fixture is built by a lambda called on the spot, because a control has to be
             // assigned inside the row's initialiser. The SDK's code -3 comes back unchanged from
             // the pre-send, unlike the -1 given when the step refuses a frame on its own.
             Fixture f;
             f.controls = {{trtest::kSdk, R"({"status": {"ARC_Turbo_RAW_AddOneInputInfo": -3}})"}};
             return f;
         }(),
         [](Session& s) {
             using namespace android;
             setPlatform(2);
             tuning();
             auto r = burst({0, 0, -6, 6});
             turboHdrRegisterV1(r->get());
             // The first seven characters of the marks, "[0, 0, ", cover slots 0 and 1. A refused
             // frame must keep its 0 there, because the marks tell which frames were handed over
             // early.
             s.note("pre-send " + preSend(*r, 1) + ", " +
                    std::to_string(s.loggedLine("pre add inputInfo to turbo fail!", ANDROID_LOG_ERROR)) + " line, marked " +
                    r->params().getValue("is_preSendAlgo").substr(0, 7));
             r.reset();
             turboHdrUnregisterV1(&s.request());
         },
         {"pre-send -3, 1 line, marked [0, 0, "}},
        {"an SDK without SetParam", [] {
             Fixture f;
             f.variants = {{"turboraw-nosetparam", trtest::kSdkFile}};
             return f;
         }(),
         [](Session& s) {
             using namespace android;
             setPlatform(2);
             tuning();
             auto r = burst({0, 0, -6, 6});
             turboHdrRegisterV1(r->get());
             s.note("pre-send " + preSend(*r, 1) + ", " +
                    std::to_string(s.loggedMatching(
                        "param: .+ is null or addOneInputInfo:.+ is null or setParam:.+ is null!", ANDROID_LOG_ERROR)) +
                    " line, added " + added());
             r.reset();
             turboHdrUnregisterV1(&s.request());
         },
         {"pre-send -1, 1 line, added "}}});
}

// A finished run, merged or corrected, leaves its camera's engine to be checked again: without a
// new register the next capture's process step ends the engine and creates it anew.
TEST(TurboHdrRunV1, AFinishedRunLeavesTheEngineToBeCheckedAgain) {
    using namespace android;
    // The two rows use the same body and differ in how the first run ends, so the case needs
    // nothing but its control text and the lambda captures nothing.
    struct Case {
        const char* what;
        std::string control;
    };
    const Case cases[] = {{"merged run", "{}"},
                          {"corrected base frame", R"({"status": {"ARC_Turbo_RAW_Process": 3}})"}};
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.controls = {{trtest::kSdk, c.control}};
        rows.push_back({c.what, f, [](Session& s) {
            setPlatform(2);
            tuning();
            {
                // The first capture is registered and run but never unregistered, and its request
                // is gone at the end of the block. The engine it leaves behind is what the second
                // capture meets.
                auto first = burst({0, 0, -6, -12, 6, 0});
                turboHdrRegisterV1(first->get());
                s.note("first pre-send " + preSend(*first, 2) + ", process " +
                       std::to_string(turboHdrProcessV1(first->get())));
            }
            auto second = burst({0, 0, -6, -12, 6, 0});
            s.note("second process " + std::to_string(turboHdrProcessV1(second->get())));
            // The counts cover the whole session. One creation belongs to the first capture and
            // one to the second capture's process step; the single log line shows that the old
            // engine was ended in between and did not stay beside the new one.
            s.note("engine creations " + std::to_string(trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_InitV2(").size()) +
                   ", ended before a new one " + std::to_string(s.logged("switch to another sensor, need to unit first")));
            second.reset();
            turboHdrUnregisterV1(&s.request());
        }, {"first pre-send 0,0, process 0", "second process 0", "engine creations 2, ended before a new one 1"}});
    }
    gluetest::runRows(rows);
}

// Two captures at once, the first one with a frame handed over early: the second's pre-send is
// refused and its register and process wait for the first's process step (a short wait gives
// up); a cancel of the second does not stop the first's merge; only the last unregister ends the
// engine.
TEST(TurboHdrRunV1, OverlappingCapturesTakeTurns) {
    Fixture f;
    // The pause for each frame stretches the merge, which gives the other thread time to cancel
    // while the first capture is running.
    f.controls = {{trtest::kSdk, R"({"frame_sleep_ms": 20})"}};
    gluetest::runRows({{"two captures", f, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        turbohdr1::State& st = turbohdr1::state();
        auto first = burst({0, 0, 0, -6, -12, 6});
        auto second = burst({0, -6, 6, 0});
        // Slot 0 of the second capture is remembered from the start. It must be unchanged after
        // the attempts that give up and replaced after its real run, so the same pointer serves
        // both checks.
        void* secondOwn = second->get()->dizInputBuff[0].imageBuffer;
        s.note("register first " + std::to_string(turboHdrRegisterV1(first->get())) + ", its pre-send " +
               preSend(*first, 1));
        s.note("pre-send second " + preSend(*second, 1));
        second->get()->preSendFrameInfos.clear();
        // Both calls are made on the thread that will later run the first capture, so waiting
        // could never succeed here. The limit of 30 ms lets register and process give up with -1;
        // the two busy lines and the untouched four frames show that a failed wait changes nothing
        // in the request.
        st.owner.setWaitLimit(std::chrono::milliseconds(30));
        s.note("short waits " + std::to_string(turboHdrRegisterV1(second->get())) + "," +
               std::to_string(turboHdrProcessV1(second->get())) + ", busy lines " +
               std::to_string(s.logged("busy with capture")) + ", frames " + std::to_string(second->get()->frameNum) +
               ", slot 0 " + (second->get()->dizInputBuff[0].imageBuffer == secondOwn ? "own" : "new"));
        // The limit goes up again before the threads start. The second register is now meant to
        // wait until the first step is over, and a short limit would make it fail on a slow
        // machine.
        st.owner.setWaitLimit(std::chrono::seconds(30));
        std::string secondSaw;
        // The thread uses the captures, the state and the result string by reference, so it has to
        // be joined before they go out of scope and before the string is read.
        std::thread other([&] {
            // Cancels the second capture while the first one runs, then registers it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Spins until the state names the first capture as the running one, so the cancel
            // falls into its step and not before it. The deadline of 10 seconds ends the loop if
            // that never happens, so the test can fail and does not hang.
            while (st.owner.running() != first->get() && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            second->params().setValue("algo_cancel_status", "true");
            turboHdrCancelV1(second->get());
            const int reg = turboHdrRegisterV1(second->get());
            // Register returns once the first capture's step has let go, and by then the merge has
            // reduced that capture to 1 frame. A count that is still 6 would mean the second
            // capture was let in too early.
            secondSaw = "second registered " + std::to_string(reg) + " after the first's step: " +
                        (first->get()->frameNum == 1 ? "yes" : "no");
        });
        // The first capture must end without a correction. Had the other capture's cancel stopped
        // its merge, the fallback would have written the correction line and the count would be 1.
        s.note("process first " + std::to_string(turboHdrProcessV1(first->get())) + ", corrected " +
               std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")));
        other.join();
        s.note(secondSaw);
        // The cancel that left the first capture alone takes effect on the second: its own step
        // ends with the corrected base frame. The count of 1 belongs to it alone, because it was 0
        // after the first step.
        s.note("process second " + std::to_string(turboHdrProcessV1(second->get())) + ", corrected " +
               std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")) + ", slot 0 " +
               (second->get()->dizInputBuff[0].imageBuffer == secondOwn ? "own" : "new"));
        // The number of uninit calls is taken before the first unregister, so the difference shows
        // whether that call ended the engine. It must be 0 while the second capture is still
        // registered; the second unregister then ends the engine and unloads the library.
        const size_t ends = trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_UnInit(").size();
        s.note("unregister first " + std::to_string(turboHdrUnregisterV1(first->get())) + ", engine " +
               (st.engine != nullptr ? "kept" : "ended") + ", " + std::to_string(
               trtest::journal(trtest::kSdk, "ARC_Turbo_RAW_UnInit(").size() - ends) + " uninit");
        s.note("unregister second " + std::to_string(turboHdrUnregisterV1(second->get())) + ", engine " +
               (st.engine != nullptr ? "kept" : "ended") + ", library " + (gTurboHdrLib != nullptr ? "loaded" : "unloaded"));
        first.reset();
        second.reset();
        s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
    }, {"register first 0, its pre-send 0", "pre-send second -1", "short waits -1,-1, busy lines 2, frames 4, slot 0 own",
        "process first 0, corrected 0", "second registered 0 after the first's step: yes",
        "process second 0, corrected 1, slot 0 new", "unregister first 0, engine kept, 0 uninit",
        "unregister second 0, engine ended, library unloaded", "0 buffers outstanding"}}});
}

// With the dump on, the pre-sent frames' text goes to the capture's pre-send file and the process
// step's last frame merges it into the capture's file ahead of its own block: every frame once.
TEST(TurboHdrRunV1, ParameterTextOfAPreSentBurst) {
    Fixture f;
    f.propEnable = true;
    f.properties = {{"persist.vendor.tavro.turbohdr.dump", "1"}};
    gluetest::runRows({{"dump on", f, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        auto r = burst({0, 0, 0, -6, -12, 6});
        // The title becomes the start of the file name: "burst" and the frame size give
        // burst_turbohdr_16x12.txt, with _preSend added for the text of the early frames.
        r->params().setValue("picture_title", "burst");
        turboHdrRegisterV1(r->get());
        preSend(*r, 3);
        // The process step runs on another thread than the pre-sends: its own key is absent.
        r->params().setValue(gluetest::processTypeKey(), "0");
        s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
        // Reads a whole file in blocks until fread returns 0. A file that cannot be opened gives
        // "(none)", which is the answer wanted for the pre-send file once its text has been
        // merged.
        auto read = [](const char* path) {
            std::string out;
            FILE* file = dizfs::fopen(path, "r");
            if (file == nullptr) return std::string("(none)");
            char b[4096];
            for (size_t n; (n = std::fread(b, 1, sizeof(b), file)) > 0;) out.append(b, n);
            std::fclose(file);
            return out;
        };
        const std::string t = read("/data/vendor/camera_dump/turbohdr/burst_turbohdr_16x12.txt");
        std::string frames;
        // The search text has 17 characters, so the digit behind it is the frame index; one
        // character is enough for six frames. The order 340125 comes from the merge: the step
        // writes 3 and 4, then its last frame brings in 0, 1 and 2 ahead of its own block 5.
        for (size_t p = t.find("[InputFrameIndex:"); p != std::string::npos; p = t.find("[InputFrameIndex:", p + 1))
            frames += t.substr(p + 17, 1);
        s.note("frames " + frames + ", headers " + std::to_string(t.find("identity: ") != std::string::npos) +
               ", tail " + std::to_string(t.find("baseFrameIndex:") != std::string::npos) + ", pre-send file " +
               read("/data/vendor/camera_dump/turbohdr/burst_turbohdr_16x12_preSend.txt"));
        turboHdrUnregisterV1(r->get());
    }, {"process 0", "frames 340125, headers 1, tail 1, pre-send file (none)"}}});
}

// The output record the SDK receives: the output, then the linear mask or the front spotlight
// image, and the rear spotlight image in the next slot, each at its size.
TEST(TurboHdrRunV1, ImagesDescribedToTheSdk) {
    using namespace android;
    // The expected text starts with the image count, followed by the format and size of the images
    // that are set. Two rows end with one image under a count of 2: when the side image cannot be
    // allocated, the count stays and the slot is empty.
    struct Case {
        const char* what;
        int capMode;
        std::vector<std::pair<std::string, std::string>> json;
        bool tiltShift;
        const char* expected;
        std::string sizeLine;  // image 1's byte size (16-bit samples, unpadded rows), empty for none
        int failNth = 0;       // the n-th hardware buffer of the step fails to allocate (3: the side image)
    };
    // The count is the last used slot plus one, not the number of images. The rear spotlight has
    // the third slot, so without a mask the row reads "3:" with two images. The byte sizes follow
    // from two bytes for a sample: 8 x 6 x 2 = 96 and 16 x 12 x 2 = 384.
    const std::vector<Case> cases = {
        {"rear normal with local HDR", 0, {}, false, "2: 3842 16x12, 3747 8x6", "turbohdr, linearMaskBufferPlanes.size: 96"},
        {"front, full-size mask", 1, {}, false, "2: 3842 16x12, 3747 16x12", "turbohdr, linearMaskBufferPlanes.size: 384"},
        {"front, small mask", 1, {{"com.tavro.diz.localhdr.smallfrontsize.support", "[1]"}}, false,
         "2: 3842 16x12, 3747 8x6", "turbohdr, linearMaskBufferPlanes.size: 96"},
        {"no local HDR", 0, {}, true, "1: 3842 16x12", ""},
        {"rear bokeh spotlight without local HDR", 2, {{"com.tavro.diz.spotlight.enable", "[1]"}}, false,
         "3: 3842 16x12, 3713 16x12", ""},
        {"rear bokeh spotlight with local HDR", 2,
         {{"com.tavro.diz.spotlight.enable", "[1]"}, {"com.tavro.diz.bokeh.localhdr.enable", "[1]"}}, false,
         "3: 3842 16x12, 3747 8x6, 3713 16x12", "turbohdr, linearMaskBufferPlanes.size: 96"},
        {"front single-portrait spotlight", 3, {{"com.tavro.diz.singleportrait.spotlight.enable", "[1]"}}, false,
         "2: 3842 16x12, 3747 16x12", "turbohdr, spotlightImgPlanes.size: 384"},
        {"local HDR, mask not allocated: image 1 cleared", 0, {}, false, "2: 3842 16x12", "", 3},
        {"front spotlight not allocated: image 1 cleared", 3, {{"com.tavro.diz.singleportrait.spotlight.enable", "[1]"}},
         false, "2: 3842 16x12", "", 3},
        {"capture mode 5, full-size mask", 5, {{"com.tavro.diz.localhdr.enable", "[1, 1, 1, 1, 1, 1]"}}, false,
         "2: 3842 16x12, 3747 16x12", "turbohdr, linearMaskBufferPlanes.size: 384"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.json = c.json;
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            // The table for capture modes 0 to 3 is set first and the row's own values after it,
            // so a row can replace the table. The row for mode 5 does so, because its index lies
            // past these four entries.
            DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", "[1, 1, 1, 1]");
            for (const auto& [key, value] : k.json) DIZJsonParser::setJsonValue(key, value);
            auto r = burst({0, 0, -6, 6});
            r->get()->capMode = static_cast<DIZCapMode>(k.capMode);
            if (k.tiltShift) r->params().setValue("tilt_shift", "true");
            turboHdrRegisterV1(r->get());
            // Armed after register, so counting starts with the first buffer the step allocates. A
            // change in the order of the step's allocations would move the failure to another
            // buffer and needs another number in the rows.
            if (k.failNth != 0) DIZMemTrace::failNthAllocation(k.failNth, DIZMemTrace::Kind::HardwareBuff);
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            DIZMemTrace::clearFaults();
            std::string out;
            for (const std::string& l : trtest::journal(trtest::kSdk, "output ")) {
                // The record's own line starts the text anew with its count and a colon, and the
                // image lines that follow are appended. It has to come first, because the
                // separator is chosen by the last character: a blank after the colon, a comma and
                // a blank after an image.
                if (l.rfind("output state=", 0) == 0) {
                    out = l.substr(l.find("count=") + 6, l.find(' ', l.find("count=")) - l.find("count=") - 6) + ":";
                } else {
                    const size_t f0 = l.find("format=") + 7, s0 = l.find("size=") + 5;
                    out += std::string(out.back() == ':' ? " " : ", ") + l.substr(f0, l.find(' ', f0) - f0) + " " +
                           l.substr(s0, l.find(' ', s0) - s0);
                }
            }
            s.note(out);
            // The note contains the logged switches, so the expectation for this line is put
            // together from the row's capture mode and JSON values at the end of the row.
            for (const std::string& m : s.messagesMatching("spotlightImgEnable: .*", ANDROID_LOG_INFO)) s.note(m);
            // The run logs the count it hands over (the expectation's number before its colon).
            const std::string count(k.expected, std::strchr(k.expected, ':'));
            s.note("count lines " + std::to_string(s.logged("turbohdr, i32ImgNum: " + count, ANDROID_LOG_INFO)));
            // The size lines are joined without a separator, so one line gives exactly the row's
            // text. With no line the string stays empty and the note is just its heading, which
            // matches an empty sizeLine.
            std::string sizes;
            for (const std::string& m :
                 s.messagesMatching("turbohdr, (linearMaskBufferPlanes|spotlightImgPlanes)\\.size: .*", ANDROID_LOG_INFO))
                sizes += m;
            s.note("size line " + sizes);
            // The front spotlight image is unlocked again once described.
            if (k.failNth != 0)
                s.note("error lines " + std::to_string(s.loggedLine("linearMaskBuffer error, camDizBufferAllocate failed",
                                                                    ANDROID_LOG_ERROR)));
            if (k.capMode == 3 && k.failNth == 0)
                s.note("front spotlight locks " + std::to_string(DizHostBuffers::lockCount(r->get()->spotlightImgo)));
            // The spotlight image exists in the rows for capture modes 2 and 3 with a successful
            // allocation; elsewhere the pointer is null and the note is left out. The expectation
            // further down applies the same condition, so the two have to be changed together.
            if (r->get()->spotlightImgo != nullptr) {
                DizBufferDesc d;
                camDizBufferDesc(r->get()->spotlightImgo, &d);
                char text[64];
                std::snprintf(text, sizeof(text), "spotlight format 0x%x, usage 0x%llx", static_cast<unsigned>(d.format),
                              static_cast<unsigned long long>(d.usage));
                s.note(text);
            }
            r.reset();
            turboHdrUnregisterV1(&s.request());
            if (outstandingBuffers() != 0) s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
        }, [&c] {
            // Rear spotlight: capture mode 2 with its switch; front: capture mode 3 with its own.
            const auto on = [&c](int mode, const char* key) {
                // Tells whether a row switches a spotlight on: the mode has to fit and the key has
                // to be present with "[1]". The same key under another capture mode would count as
                // off.
                return c.capMode == mode && std::any_of(c.json.begin(), c.json.end(), [key](const auto& kv) {
                           return kv.first == key && kv.second == "[1]";
                       });
            };
            const std::string switches =
                std::string("spotlightImgEnable: ") + (on(2, "com.tavro.diz.spotlight.enable") ? "1" : "0") +
                ", frontSpotLightImageEnable: " + (on(3, "com.tavro.diz.singleportrait.spotlight.enable") ? "1" : "0");
            // The expected notes are built in the order of the body. A row with a failed
            // allocation returns after the error count, since its spotlight image does not exist
            // and the notes on locks and format are not written.
            std::vector<std::string> e = {"process 0", c.expected, switches, "count lines 1", "size line " + c.sizeLine};
            if (c.failNth != 0) {
                e.push_back("error lines 1");
                return e;
            }
            if (c.capMode == 3) e.push_back("front spotlight locks 0");
            if (c.capMode == 2 || c.capMode == 3) e.push_back("spotlight format 0x20363159, usage 0x20003");
            return e;
        }()});
    }
    gluetest::runRows(rows);
}

// Each frame, pre-sent or added by the step, is described at the sensor's single-camera size
// when that size is configured and not marked as differing, else at the snapshot's.
TEST(TurboHdrRunV1, FramesDescribedAtTheSingleCameraSize) {
    using namespace android;
    // The size entry is a list of width, height and an optional third value. The rows cover its
    // absence, a usable size, a third value of 1 that marks it as differing, and a height of 0
    // that makes it unusable.
    struct Case {
        const char* what;
        const char* single;  // the sensor's single-camera size entry, null for none
        const char* sizes;
    };
    const Case cases[] = {
        {"no single-camera size", nullptr, "16x12,16x12,16x12,16x12"},
        {"single-camera size 12 x 10", "[12, 10]", "12x10,12x10,12x10,12x10"},
        {"single-camera size marked as differing", "[12, 10, 1]", "16x12,16x12,16x12,16x12"},
        {"single-camera size without a height", "[12, 0]", "16x12,16x12,16x12,16x12"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            if (k.single != nullptr) trtest::sensorJson("imx766", {{"TURBO_HDR_RAW_SINGLE_50M_SENSOR_SIZE", k.single}});
            auto r = burst({0, 0, -6, 6});
            turboHdrRegisterV1(r->get());
            // Two of the four frames go early and two are added by the step, so the four sizes
            // below test both paths. A path that ignored the single-camera size would show 16x12
            // in its half of the list.
            s.note("pre-send " + preSend(*r, 2));
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            std::string sizes;
            // There is one such line for each frame described to the SDK, in the order of the
            // calls: the pre-sent frames first, then those of the step. The size is the text
            // between "size=" and the next blank.
            for (const std::string& l : trtest::journal(trtest::kSdk, "input image 0 ")) {
                const size_t at = l.find("size=") + 5;
                sizes += (sizes.empty() ? "" : ",") + l.substr(at, l.find(' ', at) - at);
            }
            s.note(sizes);
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, {"pre-send 0,0", "process 0", c.sizes}});
    }
    gluetest::runRows(rows);
}

// The debug drawing of the faces into the frames before the run (a three-frame burst is refused
// after it, so the frames keep what was drawn), each face clipped to the image.
TEST(TurboHdrRunV1, FaceRectanglesDrawnClippedToTheImage) {
    using namespace android;
    // The expected rows give the line number and the picture of that line, and lines without a
    // mark are left out. The last string is the number of log lines about a drawn face, one for
    // each of the three frames, or 0.
    struct Case {
        const char* what;
        std::array<int32_t, 4> face;  // x, y, width, height
        bool drawing;
        std::vector<std::string> expected;  // rows with a mark: '#' both bytes 255, '|' the low byte
    };
    const std::vector<Case> cases = {
        {"inside", {2, 2, 4, 3}, true,
         {"2 ..#####.........", "3 ..|...|.........", "4 ..|...|.........", "5 ..#####.........", "drawn 3"}},
        {"partly outside, left and below", {-3, 8, 6, 6}, true,
         {"8 ####............", "9 |..|............", "10 |..|............", "11 ####............", "drawn 3"}},
        {"over the whole image", {-5, -5, 100, 100}, true,
         {"0 ################", "1 |..............|", "2 |..............|", "3 |..............|", "4 |..............|",
          "5 |..............|", "6 |..............|", "7 |..............|", "8 |..............|", "9 |..............|",
          "10 |..............|", "11 ################", "drawn 3"}},
        {"partly outside, right: its left column stays", {15, 4, 5, 3}, true,
         {"4 ...............#", "5 ...............|", "6 ...............|", "7 ...............#", "drawn 3"}},
        {"wholly right of the image", {20, 2, 4, 4}, true, {"drawn 0"}},
        {"wholly above the image", {2, -10, 4, 5}, true, {"drawn 0"}},
        {"drawing switch off", {2, 2, 4, 3}, false, {"drawn 0"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.propEnable = true;
        if (c.drawing) f.properties = {{"vendor.tavro.tr.face.roi.drawing", "1"}};
        const Case k = c;
        std::vector<std::string> expected = {"process 0", "frames alike"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            auto r = burst({0, 0, -6}, 0.0,
                           {trtest::bytes("com.tavro.diz.capture.HalInputFaceROI",
                                          trtest::faceRoi(1, {}, 0, 0, 0, {k.face}))});
            AlgoProcessData* d = r->get();
            std::vector<std::vector<std::string>> frames;
            // The first plane is cleared over its full stride, not just its visible width. The
            // rendered samples would hide the marks, and the zeroed padding lets the check below
            // notice a write past the end of a row.
            for (int i = 0; i < 3; ++i) {
                DizBufferPlanes p;
                camDizBufferLockPlanes(d->dizInputBuff[i].imageBuffer, &p, 3, -1);
                std::memset(p.planes[0].data, 0, static_cast<size_t>(p.planes[0].rowStride) * p.height);
                camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
            }
            // No register precedes this step. A burst of three is refused but still answers 0, and
            // since the refusal keeps all three frames, the loop after it can look at each of
            // them.
            s.note("process " + std::to_string(turboHdrProcessV1(d)));
            for (int i = 0; i < d->frameNum; ++i) {
                DizBufferPlanes p;
                camDizBufferLockPlanes(d->dizInputBuff[i].imageBuffer, &p, 3, -1);
                std::vector<std::string> marked;
                for (uint32_t y = 0; y < p.height; ++y) {
                    const auto* row = static_cast<const uint8_t*>(p.planes[0].data) + static_cast<size_t>(y) * p.planes[0].rowStride;
                    std::string line;
                    // A sample is two bytes and both are examined, low byte first. The horizontal
                    // edges set both, the vertical edges the low one, and a pair with another
                    // content turns into a question mark that no row expects.
                    for (uint32_t x = 0; x < p.width; ++x)
                        line += row[2 * x] == 0 && row[2 * x + 1] == 0       ? '.'
                                : row[2 * x] == 255 && row[2 * x + 1] == 255 ? '#'
                                : row[2 * x] == 255 && row[2 * x + 1] == 0   ? '|'
                                                                             : '?';
                    // Bytes past the row's samples stay untouched.
                    for (uint32_t x = 2 * p.width; x < p.planes[0].rowStride; ++x) line += row[x] == 0 ? "" : "!";
                    if (line != std::string(p.width, '.')) marked.push_back(std::to_string(y) + " " + line);
                }
                camDizBufferUnlock(d->dizInputBuff[i].imageBuffer);
                frames.push_back(marked);
            }
            // The size is tested before the elements are compared, so a step that kept fewer
            // frames gives "frames differ" and no access past the end. Once the frames are alike,
            // printing the first one is enough.
            s.note(frames.size() == 3 && frames[1] == frames[0] && frames[2] == frames[0] ? "frames alike" : "frames differ");
            for (const std::string& l : frames.empty() ? std::vector<std::string>{} : frames[0]) s.note(l);
            s.note("drawn " + std::to_string(s.logged("Drawed Face Rect[0]")));
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, expected});
    }
    gluetest::runRows(rows);
}

// The camera state and the data zoom mode handed to the SDK's run: state 1 for scene 3, or scene 4
// with the daytime tripod switch (on when the table is missing), else 2; zoom mode 2 for the
// zoom feature types or iZoom binning, 1 for type 48, else 0.
TEST(TurboHdrRunV1, CameraStateAndZoomModeOfTheRun) {
    using namespace android;
    // Seventy entries, mode 0 on: only the first 64 are taken.
    static const std::string kLongTableText = [] {
        std::string s = "[1";
        for (int i = 1; i < 70; ++i) s += ", 7";
        return s + "]";
    }();
    const char* const kLongTripod = kLongTableText.c_str();
    struct Case {
        const char* what;
        int scene;
        const char* tripod;  // the daytime tripod table, null: missing
        int feature;
        int platform;
        const char* operation;  // "operation_mode", null: not set
        const char* expected;   // state/zoom
    };
    // The rows vary scene, table and feature type so that each value has a counterpart. Scene 4
    // gives state 1 with the tripod on and 2 with it off. Types 49 and 76 give zoom 2 and type 75
    // gives 0. Type 48 gives 1, but 2 with operation mode 0x8030 (32816) on platform 1.
    const std::vector<Case> cases = {
        {"scene 0, no zoom feature", 0, "[1]", 0, 2, nullptr, "2/0"},
        {"scene 3, tripod off", 3, "[0]", 49, 2, nullptr, "1/2"},
        {"scene 4, tripod on", 4, "[1]", 76, 2, nullptr, "1/2"},
        {"scene 4, tripod off", 4, "[0]", 48, 2, nullptr, "2/1"},
        {"scene 4, tripod table missing", 4, nullptr, 75, 2, nullptr, "1/0"},
        {"scene 4, a tripod table past its 64 entries", 4, kLongTripod, 75, 2, nullptr, "1/0"},
        {"type 48 with iZoom binning", 0, "[1]", 48, 1, "32816", "2/2"},
        {"type 48 on platform 1, other operation mode", 0, "[1]", 48, 1, "32785", "2/1"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.json = {{"com.tavro.diz.support.bokeh2x.binning", "[0]"}};
        // The table is added if the row has one. With a null pointer the key stays out of the
        // fixture, which is how the row for the missing table is formed.
        if (c.tripod != nullptr) f.json.push_back({"com.tavro.diz.daytime.tripod.enable", c.tripod});
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(k.platform);
            tuning();
            auto r = burst({0, 0, -6, 6});
            r->params().setValue("turbo_raw_sence", std::to_string(k.scene));
            r->params().setValue("capture_feature_type", std::to_string(k.feature));
            if (k.operation != nullptr) r->params().setValue("operation_mode", k.operation);
            turboHdrRegisterV1(r->get());
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            // The text stays "no run" if the SDK's process call was never made, so a refused
            // capture cannot pass as one with the right state. The state and the zoom mode are cut
            // from the journal line between their labels and the next blank.
            std::string got = "no run";
            for (const std::string& l : trtest::journal(trtest::kSdk, "process ")) {
                const size_t st = l.find(" state=") + 7, z = l.find(" zoom=") + 6;
                got = l.substr(st, l.find(' ', st) - st) + "/" + l.substr(z, l.find(' ', z) - z);
            }
            s.note(got);
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, {"process 0", c.expected}});
    }
    gluetest::runRows(rows);
}

// Local HDR by capture mode and scene: the mode table for the listed modes, the single keys of
// the night front and bokeh captures, off outside the system camera.
TEST(TurboHdrRunV1, LocalHdrByModeAndScene) {
    using namespace android;
    // The table and the single keys are separate fields, so a row can set them against each other
    // and the result shows which one was read.
    struct Case {
        const char* what;
        int capMode;
        int scene;
        const char* table;  // "com.tavro.diz.localhdr.enable", null: absent
        std::vector<std::pair<std::string, std::string>> json;
        bool systemCamera;
        int expected;
    };
    // The 1 stands at the very end, as the entry for capture mode 35. A lookup that stopped short
    // of the last entry would find a 0.
    const char* k36 = "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                      "0, 1]";
    // A value of 1 switches local HDR on, and a 2 counts as off in the table and in the front key.
    // For mode 1 at night a zero table with the key at 1 gives 1, while a table of ones with the
    // key at 2 gives 0. So the key decides there alone, and mode 35 keeps to the table.
    const std::vector<Case> cases = {
        {"table [0, 1, 1], mode 0", 0, 0, "[0, 1, 1]", {}, true, 0},
        {"table [0, 1, 1], mode 1", 1, 0, "[0, 1, 1]", {}, true, 1},
        {"table [0, 1, 1], mode 4: past the list", 4, 0, "[0, 1, 1]", {}, true, 0},
        {"table [0, 1, 1], mode 2 reads the bokeh key", 2, 0, "[0, 1, 1]", {{"com.tavro.diz.bokeh.localhdr.enable", "[1]"}},
         true, 1},
        {"no table", 0, 0, nullptr, {}, true, 0},
        {"one value 2", 0, 0, "[2]", {}, true, 0},
        {"table, mode 5", 5, 0, "[0, 0, 0, 0, 0, 1]", {}, true, 1},
        {"table, mode 35", 35, 0, k36, {}, true, 1},
        {"night, mode 35 uses the table", 35, 2, k36, {}, true, 1},
        {"night, mode 1 reads the front key", 1, 2, "[0, 0]", {{"com.tavro.diz.psn.localhdr.enable", "[1]"}}, true, 1},
        {"night, mode 5 reads the front key", 5, 3, "[0, 0, 0, 0, 0, 0]",
         {{"com.tavro.diz.psn.localhdr.enable", "[1]"}}, true, 1},
        {"night, front key 2", 1, 2, "[1, 1]", {{"com.tavro.diz.psn.localhdr.enable", "[2]"}}, true, 0},
        {"not from the system camera", 0, 0, "[1]", {}, false, 0},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            // For a row without a table the key is removed, not just left alone, so that a value
            // already present cannot answer in its place.
            if (k.table != nullptr) {
                DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.enable", k.table);
            } else {
                DIZJsonParser::removeJsonValue("com.tavro.diz.localhdr.enable");
            }
            for (const auto& [key, value] : k.json) DIZJsonParser::setJsonValue(key, value);
            // Three frames: refused after the choice is logged.
            auto r = burst({0, -6, 6});
            r->get()->capMode = static_cast<DIZCapMode>(k.capMode);
            r->params().setValue("turbo_raw_sence", std::to_string(k.scene));
            if (!k.systemCamera) r->params().setValue("is_from_system_camera", "false");
            turboHdrRegisterV1(r->get());
            turboHdrProcessV1(r->get());
            // The line goes on with further switches, so it is cut at the first comma and the rest
            // may change freely. Each matching line writes its own note, so a choice logged twice
            // would also fail the row.
            for (const std::string& m : s.messagesMatching("enableLocalHDR: [0-9]+, .*"))
                s.note(m.substr(0, m.find(',')));
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, {"enableLocalHDR: " + std::to_string(c.expected)}});
    }
    gluetest::runRows(rows);
}

// What the run writes into the request (IPE output format, crop and turbo-raw switches, master
// pipeline) and hands the SDK: the parameter ids of the run, the TMC settings, the reference index
// and the face curve.
TEST(TurboHdrRunV1, RequestSettingsAndSdkParametersOfTheRun) {
    using namespace android;
    // The request parameters and the sensor's values are given separately because they enter the
    // run by different ways: the first are set on the request after the burst is built, the second
    // are stored under the sensor's name before it.
    struct Case {
        const char* what;
        int capMode;
        gluetest::Pairs params;
        std::vector<std::pair<std::string, std::string>> sensor;  // the sensor's JSON values
        bool faceLut;                                              // the face LUT metadata, enabled
        std::vector<std::string> expected;
    };
    // The defaults row shows the least a run sends, parameters 5 and 35. The second row adds 9, 1
    // and 10 in the order of the calls. The rows with a reference frame show that an index in the
    // request wins over base 2, even when it is 0.
    const std::vector<Case> cases = {
        {"defaults", 0, {}, {}, false,
         {"first section turboHdrProcess, pipeline null lines 1",
          "ipe format 17, ipe_crop 1, turboraw_enable 1, master pipeline -1, to IPE 1", "run params 5,35", "tmc 0",
          "ref -2, curve null"}},
        {"10-bit, quick JPEG, GRF, IPE gamma, face CCM and TMC", 0,
         {{"10bits_enable", "1"}, {"quick_jpeg", "1"}, {"thdr_grf_info", "4660"}},
         {{"TR_SUPPORT_SET_IPEGAMMA_PARAMS", "[1]"}, {"TR_SUPPORT_SET_FACECCM_PARAMS", "[1]"},
          {"TURBO_RAW_TMC_PARAMETERS", "[1, 0, 0]"}},
         true,
         {"first section turboHdrProcess, pipeline null lines 1", "ipe format 2141391882, ipe_crop 1, turboraw_enable 1, master pipeline -1, to IPE 1", "run params 5,9,1,10,35",
          "grf 1, told 1", "tmc 1", "ref 2, curve set"}},
        {"rear bokeh, operation mode 0x8010, reference frame 0 over base 2", 2,
         {{"operation_mode", "32784"}, {"ref_frame_index", "0"}}, {}, false,
         {"first section turboHdrProcess, pipeline null lines 0",
          "ipe format 17, ipe_crop 1, turboraw_enable 1, master pipeline 2, to IPE 1", "run params 5,35", "tmc 0",
          "ref 0, curve null"}},
        {"rear bokeh, default operation mode, reference frame 1", 2, {{"ref_frame_index", "1"}}, {}, false,
         {"first section turboHdrProcess, pipeline null lines 0",
          "ipe format 17, ipe_crop 1, turboraw_enable 1, master pipeline 1, to IPE 1", "run params 5,35", "tmc 0",
          "ref 1, curve null"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            trtest::sensorJson("imx766", k.sensor);
            std::vector<trtest::Entry> extra;
            if (k.faceLut) {
                // The table has 258 integers, of which the first is the switch: 1 turns the curve
                // on. The remaining entries are all 512, and the test asks only whether a curve
                // reaches the SDK, not what it looks like.
                std::vector<int32_t> lut(258, 512);
                lut[0] = 1;
                extra.push_back(trtest::ints("com.tavro.face.1D.LUT", lut));
            }
            auto r = burst({0, 0, -6, 6}, 0.0, extra);
            r->get()->capMode = static_cast<DIZCapMode>(k.capMode);
            r->get()->baseFrameIndex = 2;
            for (const auto& [key, value] : k.params) r->params().setValue(key, value);
            // Set to 0 on purpose, so that the 1 noted after the step must have been written by
            // the step.
            r->get()->need2IPE = 0;
            turboHdrRegisterV1(r->get());
            // The length of the journal before the step marks where the loop below starts, which
            // leaves out the calls that register made.
            const size_t before = trtest::journal(trtest::kSdk).size();
            // The step runs inside this helper, which returns the names of the sections entered as
            // text with commas. The part up to the first comma is the outermost one of the step.
            const std::string sections = sectionsOf([&] { turboHdrProcessV1(r->get()); });
            s.note("first section " + sections.substr(0, sections.find(',')) + ", pipeline null lines " +
                   std::to_string(s.loggedLine("get master pipeline null")));
            const std::vector<std::string> lines = trtest::journal(trtest::kSdk);
            std::string ids, ref = "none", curve = "none";
            int grf = 0, tmc = 0;
            // One pass over the step's journal lines sorts them by their beginning. Parameter ids
            // are cut out after the six characters of "param " and joined in call order, so a
            // changed order fails the row just as a missing id does.
            for (size_t i = before; i < lines.size(); ++i) {
                const std::string& l = lines[i];
                // Id 41, the input mode, goes with each frame added.
                if (l.rfind("param ", 0) == 0 && l.rfind("param 41 ", 0) != 0) {
                    ids += (ids.empty() ? "" : ",") + l.substr(6, l.find(' ', 6) - 6);
                    grf += l == "param 9 value 4660";
                }
                if (l.rfind("ARC_Turbo_RAW_SetTMCStatus(", 0) == 0) ++tmc;
                if (l.rfind("process ", 0) == 0) {
                    const size_t at = l.find(" ref=") + 5, cv = l.find(" curve=") + 7;
                    ref = l.substr(at, l.find(' ', at) - at);
                    curve = l.substr(cv, l.find(' ', cv) - cv) == "null" ? "null" : "set";
                }
            }
            s.note("ipe format " + r->params().getValue("ipe_output_buffer_format") + ", ipe_crop " +
                   r->params().getValue("ipe_crop") + ", turboraw_enable " + r->params().getValue("turboraw_enable") +
                   ", master pipeline " + r->params().getValue("capture_master_pipeline") + ", to IPE " +
                   std::to_string(r->get()->need2IPE));
            s.note("run params " + ids);
            // The row with the GRF value is recognised by its three request parameters; the others
            // have two at most. A third parameter in another row would bring this note there as
            // well. The request holds 4660 in decimal and the log prints the same number as
            // 0x1234.
            if (k.params.size() > 2)
                s.note("grf " + std::to_string(grf) + ", told " + std::to_string(s.loggedLine("set grf info: 0x1234")));
            s.note("tmc " + std::to_string(tmc));
            s.note("ref " + ref + ", curve " + curve);
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// The SDK's run under a host timer of type 8 for the cancel time in whole seconds; a deferred job
// of trigger type 0 runs at priority 2 and hands it back afterwards.
TEST(TurboHdrRunV1, RunTimerAndThreadPriority) {
    using namespace android;
    struct Case {
        const char* what;
        const char* canceltime;
        bool deferred;
        std::vector<std::string> expected;
    };
    // The cancel time is given in milliseconds and divided down to whole seconds: 15000 and 15999
    // both start the timer with 15, and the nanosecond part stays 0. The second row also shows the
    // priority pair 2,0 of a deferred job.
    const std::vector<Case> cases = {
        {"15000 ms", "[15000]", false, {"start type=8 seconds=15 ns=0", "priority "}},
        {"15999 ms, deferred job", "[15999]", true, {"start type=8 seconds=15 ns=0", "priority 2,0"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            DIZJsonParser::setJsonValue("com.tavro.diz.turbohdr.process.canceltime", k.canceltime);
            auto r = burst({0, 0, -6, 6});
            if (k.deferred) r->params().setValue("defer_job_trigger_type", "0");
            turboHdrRegisterV1(r->get());
            // Both journals are emptied after register, so the timer and the priorities noted
            // below belong to the process step.
            DIZTimer::clearJournal();
            DIZCmdThread::clearJournal();
            turboHdrProcessV1(r->get());
            // Only the start lines are noted. Other timer calls of the step may vary without
            // touching the expectation, while a second start would add a note and fail the row.
            for (const std::string& l : DIZTimer::journal())
                if (l.rfind("start ", 0) == 0) s.note(l);
            std::string priorities;
            for (const std::string& l : DIZCmdThread::journal())
                if (l.rfind("setPriority(", 0) == 0) priorities += (priorities.empty() ? "" : ",") + l.substr(12, l.find(')') - 12);
            s.note("priority " + priorities);
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// A bind mask from the tuning: the step runs on those cores and hands the thread back to the
// cores it had at register.
TEST(TurboHdrRunV1, TheStepBindsItsThreadAndRestoresIt) {
    const int cores = android::DIZCmdThread::getCpuCores();
    // A mask with a single bit set gives 0 when combined with itself minus one: 4 & 3 is 0, but 6
    // & 5 is 4. With one core the bound mask and the restored one would be equal, and the test
    // could not tell whether anything happened, so it is skipped.
    if ((cores & (cores - 1)) == 0) GTEST_SKIP() << "needs a thread allowed on two cores";
    gluetest::runRows({{"bind to the lowest core", Fixture{}, [](Session& s) {
        using namespace android;
        setPlatform(2);
        tuning();
        const int before = DIZCmdThread::getCpuCores();
        // Combining a number with its negative keeps the lowest set bit: 12 & -12 is 4. The result
        // is a core the thread may use, so the binding can succeed, and it differs from the full
        // mask.
        const int lowest = before & -before;
        DIZJsonParser::setJsonValue("com.tavro.diz.turbohdr.bindCpuCores", "[" + std::to_string(lowest) + "]");
        char text[128];
        auto r = burst({0, 0, -6, -12, 6, 0});
        s.note("register " + std::to_string(turboHdrRegisterV1(r->get())));
        // The expected line is formatted at run time because the masks depend on the machine. The
        // buffer is used again for the later lines, so each text has to be checked before the next
        // one is written into it.
        std::snprintf(text, sizeof(text), "turbohdr lastCpuMask: 0x%x bindCpuMask : 0x%x", before, lowest);
        s.note("masks line " + std::to_string(s.loggedLine(text)));
        s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
        std::snprintf(text, sizeof(text), "turbomoon DIZ thread set cpu cores mask 0x%x", lowest);
        s.note("bind line " + std::to_string(s.loggedLine(text)));
        std::snprintf(text, sizeof(text), "turhdr DIZ thread restore cpu cores mask 0x%x", before);
        s.note("restore line " + std::to_string(s.loggedLine(text)));
        // The log line says that the cores were given back, and this reads the real mask of the
        // thread to confirm it. A thread left bound would also carry the narrow mask into the
        // tests that follow.
        s.note(std::string("cores afterwards ") + (DIZCmdThread::getCpuCores() == before ? "as before" : "changed"));
        r.reset();
        turboHdrUnregisterV1(&s.request());
    }, {"register 0", "masks line 1", "process 0", "bind line 1", "restore line 1", "cores afterwards as before"}}});
}

// Raw-to-raw output on platform 1 goes through the host's raw-to-YUV pass; crop stage 1 hands it
// the host's crop region and clears the crop type.
TEST(TurboHdrRunV1, RawToYuvOfARawOutput) {
    using namespace android;
    // The host's crop type selects the stage: type 1 at zoom 1 leads to stage 1, and type 5 to
    // stage 256.
    struct Case {
        const char* what;
        int hostType;
        std::vector<std::string> expected;
    };
    // The two rows differ in the crop line and in the type left behind. Stage 1 uses the region
    // and resets the type to 0, so the crop is not asked for again; stage 256 leaves the type at
    // 5.
    const std::vector<Case> cases = {
        {"crop stage 1", 1, {"process 0", "crop info lines 1", "crop_type 0, offline_isp_feature 0, tfe_need_y2y 0"}},
        {"crop stage 256", 5, {"process 0", "crop info lines 0", "crop_type 5, offline_isp_feature 0, tfe_need_y2y 0"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const int type = c.hostType;
        rows.push_back({c.what, Fixture{}, [type](Session& s) {
            setPlatform(1);
            tuning();
            DIZJsonParser::setJsonValue("com.tavro.diz.turbohdr.israw2raw", "[1]");
            auto r = burst({0, 0, -6, 6});
            r->params().setValue(kCropTypeKey, std::to_string(type));
            r->params().setValue("zoom_ratio", "1");
            // The region is set in both rows, so the missing crop line at stage 256 comes from the
            // stage and not from a missing region. The log prints the four numbers in the same
            // order, in round brackets.
            r->params().setValue(DIZCropUtils::kCropRegionKey, "[2, 1, 12, 10]");
            turboHdrRegisterV1(r->get());
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            s.note("crop info lines " + std::to_string(s.loggedLine("raw2yuv isp crop info: (2, 1, 12, 10)")));
            s.note("crop_type " + r->params().getValue("crop_type") + ", offline_isp_feature " +
                   r->params().getValue("offline_isp_feature") + ", tfe_need_y2y " + r->params().getValue("tfe_need_y2y"));
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, c.expected});
    }
    gluetest::runRows(rows);
}

// The host's data callback gets message 6 with a copy of the request's image list; with separate
// LPNR in a parallel capture mode the copy lacks the entries of slot 0's two buffers.
TEST(TurboHdrRunV1, CustomDataCallbackOfARun) {
    using namespace android;
    // The mode and the switch vary on their own, so the rows show that the shorter list needs
    // both: separate LPNR in mode 6 keeps the entry, and so does the parallel mode without the
    // switch.
    struct Case {
        const char* what;
        const char* lpnr;  // "com.tavro.turbohdr.support.separate.lpnr"; null: none
        int capMode;
        bool callback;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"separate LPNR, parallel mode", "[1]", DIZ_CAPMODE_REAR_NORMAL, true, "calls 1: message 6, records 1, list other"},
        {"separate LPNR, mode 6 not parallel", "[1]", 6, true, "calls 1: message 6, records 1, list tdata,other"},
        {"no separate LPNR, parallel mode", nullptr, DIZ_CAPMODE_REAR_NORMAL, true,
         "calls 1: message 6, records 1, list tdata,other"},
        {"no callback address", "[1]", DIZ_CAPMODE_REAR_NORMAL, false, "calls 0"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        if (c.lpnr != nullptr) f.json = {{"com.tavro.turbohdr.support.separate.lpnr", c.lpnr}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            // Declared outside the block because this buffer belongs to no slot of the request. It
            // has to outlive the request and is released by hand after it, before the buffers are
            // counted.
            void* other = nullptr;
            {
                auto r = burst({0, 0, -6, 6});
                AlgoProcessData* d = r->get();
                d->capMode = static_cast<DIZCapMode>(k.capMode);
                DIZMemTrace::HardwareBuff::allocate(8, 6, 32, &d->dizInputBuff[0].tdataBuffer, 0x20003, __FILE__, __LINE__);
                DIZMemTrace::HardwareBuff::allocate(8, 6, 32, &other, 0x20003, __FILE__, __LINE__);
                // The list gets two entries, one that points to the second buffer of slot 0 and
                // one to an image of its own. Leaving out slot 0's buffers must drop the first and
                // keep the second.
                d->imageInfoList.resize(2);
                d->imageInfoList[0].imageBuffer = d->dizInputBuff[0].tdataBuffer;
                d->imageInfoList[1].imageBuffer = other;
                if (k.callback) r->params().setValue("jni_custom_data_callback_ptr", DizHostCallbacks::dataCallbackAddress());
                // The pointer is remembered before the step because the slot may hold something
                // else afterwards. It is used just to name the entries of the copied list.
                const void* tdata = d->dizInputBuff[0].tdataBuffer;
                turboHdrRegisterV1(d);
                DizHostCallbacks::clearDataCalls();
                s.note("process " + std::to_string(turboHdrProcessV1(d)));
                const auto calls = DizHostCallbacks::dataCalls();
                std::string line = "calls " + std::to_string(calls.size());
                // Each call is written out with its message, its record count and the origin of
                // its images. A pointer that belongs to neither buffer becomes a question mark, so
                // a wrong list cannot look like a right one.
                for (const auto& call : calls) {
                    line += ": message " + std::to_string(call.code) + ", records " + std::to_string(call.records) + ", list";
                    for (size_t i = 0; i < call.imageBuffers.size(); ++i)
                        line += std::string(i == 0 ? " " : ",") +
                                (call.imageBuffers[i] == tdata ? "tdata" : call.imageBuffers[i] == other ? "other" : "?");
                }
                s.note(line);
                // The request's own list must still have both entries, in the row with the
                // shortened copy too. This shows that the entry was dropped from the copy and not
                // from the request.
                s.note(std::to_string(d->imageInfoList.size()) + " entries kept");
                r.reset();
                turboHdrUnregisterV1(&s.request());
            }
            DIZMemTrace::HardwareBuff::release(other, __FILE__, __LINE__);
            s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
        }, {"process 0", c.expected, "2 entries kept", "0 buffers outstanding"}});
    }
    gluetest::runRows(rows);
}

// The AEC's adjusted maximum EV of the base frame caps the app's exposure composition at six
// steps per EV.
TEST(TurboHdrRunV1, ExposureCompositionCappedByTheAec) {
    using namespace android;
    // The expected line carries the cap as it was read and the composition that results, so one
    // comparison covers both.
    struct Case {
        const char* what;
        float maxEv;
        const char* line;
    };
    // The app asks for 12 steps. A maximum of 1.5 EV allows 1.5 x 6 = 9 and lowers the value to 9.
    // With 2.5 EV the limit is 15, which lies above the request, so the 12 stays.
    const std::vector<Case> cases = {
        {"cap below the app's", 1.5f, "prepareParaInfo get preRealAdjMaxEV: 1.500000, exposureComposition: 9"},
        {"cap above the app's", 2.5f, "prepareParaInfo get preRealAdjMaxEV: 2.500000, exposureComposition: 12"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        const Case k = c;
        rows.push_back({c.what, Fixture{}, [k](Session& s) {
            setPlatform(2);
            tuning();
            // The maximum is added to the metadata the burst gives its frames, so the base frame
            // has it whichever slot that is. The app's value goes into the request as text on the
            // next line, before register.
            auto r = burst({0, 0, -6, -12, 6, 0}, 0.0, {trtest::floats("com.tavro.aec.preRealAdjMaxEV", {k.maxEv})});
            r->params().setValue("exposure_composition_from_app", "12");
            turboHdrRegisterV1(r->get());
            s.note("process " + std::to_string(turboHdrProcessV1(r->get())));
            s.note("cap lines " + std::to_string(s.loggedLine(k.line)));
            r.reset();
            turboHdrUnregisterV1(&s.request());
        }, {"process 0", "cap lines 1"}});
    }
    gluetest::runRows(rows);
}
