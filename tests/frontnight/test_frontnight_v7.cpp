// Front night, seventh generation on the stand-in turbo fusion portrait engine: the P010 merge
// into a new first buffer, the kept engine, the time-out with its correct-image fall-back, the
// failure that destroys the engine, the rejected bursts and the register-time settings.
#include <dlfcn.h>

#include "FrontNightRecordFault.h"
#include "FrontNightV7Fixture.h"

using namespace android;
using namespace sntest;
using namespace fnv7test;

namespace {

TEST_F(FrontNightV7Test, BurstFusedIntoP010AndTheEngineKept) {
    // The four numbers are left, top, right and bottom: 2 and 44 come back in cropRect.left and
    // cropRect.bottom after each capture.
    root.writeControl(kLib, R"({"crop": [2, 4, 60, 44]})");
    // The engine's log level, read only with debug properties on.
    g_PropEnableFlag = true;
    // The value 3 reappears as log=3 in the init line of the library's journal, checked after both
    // captures.
    dizandroid::setProperty("persist.vendor.tavro.turbo.fusion.log", "3");
    {
        llhdrtest::Logged log;
        ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
        EXPECT_EQ(linesAt(log.lines(), "INFO",
                          "ARC_TFRPSN_GetVersion Version=ArcSoft turbo fusion raw portrait super night stand-in 7.2.0\n"),
                  1u);
        EXPECT_TRUE(log.has("mem: frontNightV7 ")) << "register's memory scope";
    }
    // The second capture on platform 2, whose P010 is format 54.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        setPlatform(run == 0 ? 0 : 2);
        Burst b(spec(8));
        // The callback's address travels as decimal text in a request parameter. It is called once
        // a capture, which gives the count of 2 after the loop.
        b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        // Frame 5 is the reference. The same number has to show up in the end line and in the
        // library's ref=5, and that frame's metadata has to move to slot 0.
        b.pd().metaIndex = 5;
        camera_metadata* meta5 = b.pd().logicMeta[5];
        std::vector<std::vector<uint16_t>> planes;
        // The samples are copied before the call: afterwards slot 0 holds a new buffer and the
        // burst counts a single frame, so the expected merge could no longer be worked out from
        // it.
        for (int i = 0; i < 8; ++i) planes.push_back(b.samples(i));
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        const std::vector<LogLine>& lines = log.lines();
        EXPECT_EQ(linesAt(lines, "INFO", "PSN::ARC_PSN_Process end, i32RefIndex: 5, exposureComposition: 0, return=0"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "end, process_time: ", false), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "com.tavro.diz.params.sn.skelname not config"), 1u);
        // The engine is prepared by the first capture only; every capture hands its frames.
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN_preProcess start"), run == 0 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "PSN::ARC_PSN_PreProcess::error::nRet = ", false), 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN::prepare rawInfo & add one input start"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_PSN::prepare rawInfo & add one input process_time ", false), 1u);
        // A merged result lives in a newly allocated buffer, so the handle in slot 0 has to
        // differ. An unchanged handle is the sign of a failed or bypassed capture.
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
        expectP010Of(b, planes, run == 0 ? 0x7FA30C0Au : 54u);
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_EQ(frontNightCancelV7(&b.pd()), 0) << "nothing to cancel";
        // With one frame left, index 5 would point past the burst, so the index returns to 0
        // together with the metadata pointer moved there.
        EXPECT_EQ(b.pd().metaIndex, 0);
        EXPECT_EQ(b.pd().logicMeta[0], meta5) << "the reference frame's metadata in slot 0";
        EXPECT_EQ(b.pd().cropRect.left, 2);
        EXPECT_EQ(b.pd().cropRect.bottom, 44);
        EXPECT_EQ(b.pd().pParamsHolder->getValue("turboraw_enable"), "1");
        EXPECT_EQ(b.pd().pParamsHolder->getValue("ipe_output_buffer_format"), "17");
        EXPECT_EQ(stepwords::secondIpePass(b.pd()), 1);
    }
    EXPECT_EQ(gCallbacks, 2);
    g_PropEnableFlag = false;
    // One engine for both captures; the library receives the request's reference index.
    EXPECT_EQ(journalCount("init mode=4 state=2 size=64x48 log=3", kLib), 1u) << journalText(kLib);
    // Two captures hand over frames twice while the init line above appears once, which shows that
    // the second capture reused the first one's engine.
    EXPECT_EQ(journalCount("frames=8 scene=3 reserved=null composition=0 orientation=0 ref=5", kLib), 2u);
    EXPECT_NE(fnv7::state().hHandle, nullptr);
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightUnregisterV7(nullptr), 0);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "PSN::ARC_PSN_PostProcess::nRet = 0 \n"), 1u) << "the kept engine ends";
    EXPECT_EQ(linesAt(log.lines(), "", "PSN::ARC_PSN_PostProcess::error::nRet = ", false), 0u) << "status 0 is no error";
    EXPECT_EQ(linesAt(log.lines(), "INFO", "ARC_PSN_postProcess start"), 1u);
}

// Makes the time-out fire while the engine is still working. The engine then answers 6 and the
// step, instead of failing, writes a corrected copy of one frame as P010 and still returns 0.
TEST_F(FrontNightV7Test, TimeOutEndsInTheCorrectedReferenceCopy) {
    // The time-out is in milliseconds but the timer is armed in whole seconds: 1500 / 1000 gives
    // seconds=1 with ns=0 in the timer journal, while the log line still shows 1500.
    DIZJsonParser::setJsonInts("com.tavro.diz.supernight.process.canceltime", {1500});
    root.writeControl(kLib, R"({"process_ms": 400, "slices": 40})");
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    // Scaled by 1e-6 the armed second lasts about a microsecond, against 400 ms of engine work, so
    // the time-out lands long before the engine could finish.
    DIZTimer::setTimeScale(1e-6);  // the armed second passes at once
    // Emptied here so that entry 0 of the journal is this capture's start.
    DIZTimer::clearJournal();
    Burst b(spec(8));
    const std::vector<uint16_t> chosen = b.samples(2);  // the first EV-0 frame
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
    EXPECT_TRUE(journalHas("answer 6", kLib));
    EXPECT_TRUE(log.has("SN_EXIT correctImage nRet: 0"));
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "SuperNightV7 process Callback, flag: 1, timeout: 1500 "), 1u);
    EXPECT_GE(linesAt(log.lines(), "ERROR", "SuperNightV7 lProgress ", false), 1u);
    EXPECT_EQ(DIZTimer::journal().at(0), "start type=8 seconds=1 ns=0");
    // One set of samples is passed instead of eight: the output has to match the chosen frame
    // alone, not a merge.
    expectP010Of(b, {chosen});
    EXPECT_EQ(b.pd().frameNum, 1);
    EXPECT_NE(fnv7::state().hHandle, nullptr) << "a corrected capture keeps the engine";
}

// Takes the step through failures at successive stages: the engine call together with its
// fall-back, the hand-over of the first frame, and the preparation. Process returns 0 and leaves
// one frame in each case, so only the log, the journal and the state tell them apart.
TEST_F(FrontNightV7Test, AFailedCaptureDestroysTheEngine) {
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    {
        // A good capture comes first so that an engine exists for the next one to lose.
        Burst b(spec(8));
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
    }
    // The engine's uninit leaves its freed address in the handle: the step clears it itself.
    root.writeControl(kLib, R"({"stale_handle": 1, "status": {"ARC_TFRPSN_Process": -5, "ARC_TFRPSN_CorrectImage": -4}})");
    Burst failed(spec(8));
    const std::vector<uint16_t> frame0 = failed.samples(0);
    void* first = failed.pd().dizInputBuff[0].imageBuffer;
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightProcessV7(&failed.pd()), 0);
    // Both calls fail here, the process call with -5 and the correction with -4. The status
    // reported is that of the correction, the last one tried.
    EXPECT_TRUE(log.has("error nRet -4"));
    // Without a corrected image there is nothing to put in slot 0, so the original buffer stays
    // with its samples untouched, although the burst is still cut to one frame.
    EXPECT_EQ(failed.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(failed.samples(0), frame0);
    EXPECT_EQ(failed.pd().frameNum, 1);
    // The engine is uninitialised once.
    EXPECT_EQ(linesAt(log.lines(), "INFO", "ARC_PSN_Uninit start"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "ARC_PSN_Uninit process_time ", false), 1u);
    // The journal covers the whole test, so a count of 1 also shows that the good capture before
    // did not end the engine.
    EXPECT_EQ(journalCount("ARC_TFRPSN_Uninit(", kLib), 1u);
    EXPECT_EQ(fnv7::state().hHandle, nullptr);
    // A flag left at 1 would let the next capture skip preparation and work without an engine.
    EXPECT_EQ(fnv7::state().prepared, 0);
    // An empty control text takes back the forced statuses, so the next capture can succeed.
    root.writeControl(kLib, "{}");
    Burst next(spec(8));
    EXPECT_EQ(frontNightProcessV7(&next.pd()), 0);
    // One init belongs to the first capture and one to this one. The failed capture in between ran
    // on the first engine and added none.
    EXPECT_EQ(journalCount("init mode=", kLib), 2u);
    // The first frame refused: both error lines, then the fallback.
    root.writeControl(kLib, R"({"status": {"ARC_TFRPSN_AddOneInputInfo": -4}})");
    Burst refused(spec(8));
    llhdrtest::Logged added;
    EXPECT_EQ(frontNightProcessV7(&refused.pd()), 0);
    EXPECT_EQ(linesAt(added.lines(), "ERROR", "ARC_PSN_AddOneInputInfo error::index = 0, nRet = -4 \n"), 1u);
    EXPECT_EQ(linesAt(added.lines(), "ERROR", "PSN::ARC_PSN_AddOneInputInfo::error::nRet = -4 \n"), 1u);
    EXPECT_EQ(refused.pd().frameNum, 1);
    // A new engine's preparation refused: its status goes to the corrected reference copy.
    EXPECT_EQ(frontNightUnregisterV7(nullptr), 0);
    // Registering afresh means the next capture has to prepare an engine, the only point at which
    // the refused status can appear.
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    root.writeControl(kLib, R"({"status": {"ARC_TFRPSN_PreProcess": -5}})");
    Burst unprepared(spec(8));
    llhdrtest::Logged prepared;
    EXPECT_EQ(frontNightProcessV7(&unprepared.pd()), 0);
    EXPECT_EQ(linesAt(prepared.lines(), "ERROR", "PSN::ARC_PSN_PreProcess::nRet = -5 \n"), 1u);
    EXPECT_EQ(linesAt(prepared.lines(), "ERROR", "PSN::ARC_PSN_PreProcess::error::nRet = -5 \n"), 1u);
    EXPECT_EQ(linesAt(prepared.lines(), "ERROR", "SN_EXIT correctImage nRet: 0"), 1u);
    // A refused preparation skips the hand-over of frames altogether and goes straight to the
    // correction.
    EXPECT_EQ(linesAt(prepared.lines(), "INFO", "ARC_PSN::prepare rawInfo & add one input start"), 0u);
    EXPECT_EQ(unprepared.pd().frameNum, 1);
}

// A burst the step cannot use has to come back exactly as it was: same frame count, same handles,
// no extra buffer and no lock left behind. The call still returns 0, so the log line is the only
// sign of the rejection.
TEST_F(FrontNightV7Test, UnusableBurstsKeepEveryFrame) {
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    // Each case breaks one condition: 7 frames are one too few in the right format 32 (RAW16), and
    // 8 frames are enough but in format 35 (YUV 4:2:0).
    struct Case {
        int frames;
        uint32_t format;
    } cases[] = {{7, 32}, {8, 35}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frames);
        BurstSpec s = spec(k.frames);
        s.format = k.format;
        Burst b(s);
        std::vector<void*> handles;
        for (int i = 0; i < k.frames; ++i) handles.push_back(b.pd().dizInputBuff[i].imageBuffer);
        // Counted before the call, so that an output buffer allocated and then forgotten on the
        // rejection path would show as a difference.
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        EXPECT_TRUE(log.has("input params error! just Ignore it."));
        EXPECT_EQ(b.pd().frameNum, k.frames);
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, handles[size_t(i)]);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
        for (int i = 0; i < k.frames; ++i) EXPECT_EQ(DizHostBuffers::lockCount(handles[size_t(i)]), 0);
    }
    // The checks run before the engine is created, so neither case leaves an init in the journal.
    EXPECT_FALSE(journalHas("init mode=", kLib));
}

// The reference copy is given back before the end line: by then the host holds only what it
// keeps after the call.
TEST_F(FrontNightV7Test, ReferenceCopyIsReleasedBeforeTheEndLine) {
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    // Static because the logger below is a lambda without captures, turned into a plain function
    // pointer, and cannot reach a local of the test.
    static long atEnd;
    // No buffer count can be negative, so -1 stands for an end line that has not been seen.
    atEnd = -1;
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success);
        if (!success) root.writeControl(kLib, R"({"status": {"ARC_TFRPSN_Process": -4}})");
        Burst b(spec(8));
        // The end line is logged at INFO, so the minimum priority has to let that level through to
        // the logger.
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        // Runs inside the process call at the moment the end line is written and takes the buffer
        // count there. For example, a copy released only after that line would make this count one
        // higher than the count after the return.
        __android_log_set_logger([](const __android_logger_data*, const char* message) {
            if (message != nullptr && std::strstr(message, "end, process_time: ") != nullptr)
                atEnd = long(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count);
        });
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        // The standard logger is put back before the comparison, so later messages no longer go
        // through the lambda.
        __android_log_set_logger(__android_log_stderr_logger);
        EXPECT_EQ(atEnd, long(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count));
        root.writeControl(kLib, "{}");
    }
}

// Covers registration from failure to success: a library that is absent or lacks an entry point,
// then the time-out and early preparation taken from settings, then a refused preparation, and
// last the clean-up by unregister.
TEST_F(FrontNightV7Test, RegisterSettingsLibraryAndEarlyPreparation) {
    // Pairs a library variant with the log line its loading has to produce. An empty variant means
    // that the library file itself is removed.
    struct Case {
        const char* variant;
        const char* line;
    } missing[] = {
        {"", "loadlibrary: /odm/lib64/libarcsoft_turbo_fusion_raw_portrait_super_night.so load failed reason = "},
        {"tfrpsn-noinit", "loadlibrary: find ARC_TFRPSN_Init failed!"},
        {"tfrpsn-nouninit", "loadlibrary: find ARC_TFRPSN_Uninit failed!"},
        {"tfrpsn-nopreprocess", "loadlibrary: find ARC_TFRPSN_PreProcess failed!"},
        {"tfrpsn-noaddinput", "loadlibrary: find ARC_TFRPSN_AddOneInputInfo failed!"},
        {"tfrpsn-noprocess", "loadlibrary: find ARC_TFRPSN_Process failed!"},
        {"tfrpsn-nopostprocess", "loadlibrary: find ARC_TFRPSN_PostProcess failed!"},
        {"tfrpsn-noloadbin", "loadlibrary: find ARC_TFRPSN_LoadBin failed!"},
        {"tfrpsn-nocorrect", "loadlibrary: find ARC_TFRPSN_CorrectImage failed!"},
        {"tfrpsn-nobaseframe", "loadlibrary: find ARC_TFRPSN_GetBaseFrameIndex failed!"},
        {"tfrpsn-noversion", "loadlibrary: find ARC_TFRPSN_GetVersion failed!"},
    };
    for (const Case& k : missing) {
        SCOPED_TRACE(k.line);
        // Each case gets a root of its own, so removing or swapping the library leaves the
        // fixture's root intact for the second half of the test.
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant[0] != '\0') own.useVariant(k.variant, kFile);
        else ::remove(own.lib64(kFile).c_str());
        llhdrtest::Logged log;
        // Counts live allocations of the size of the binding record. The operand of sizeof is not
        // evaluated, so a null lib pointer is harmless here and below.
        mallocfault::watchSize(sizeof(*fnv7::state().lib));
        EXPECT_EQ(frontNightRegisterV7(nullptr), -1);
        // Read before watching is switched off. A record allocated for the failed load and not
        // freed would be counted here.
        const size_t kept = mallocfault::liveWatched();
        mallocfault::watchSize(0);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("frontNightLoadlib fail"));
        EXPECT_EQ(fnv7::state().lib, nullptr);
        if (mallocfault::available()) EXPECT_EQ(kept, 0u) << "the record is freed";
    }
    frontnighttest::registerWithoutRecord(frontNightRegisterV7, fnv7::state());
    // The per-case roots are gone by now, so the device root has to point at the fixture's again
    // before the next registration.
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    // Thermal level 11 sets 40 s; the early list prepares camera 0's mode and size.
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 9, 6, 0, 0, 0, 4000, 3000});
    Burst b(spec(8));
    b.param("thermal_level", "11");
    // The request is passed this time because the thermal level is read from its parameters. The
    // 40 s it selects are stored as 40000 ms.
    ASSERT_EQ(frontNightRegisterV7(&b.pd()), 0);
    EXPECT_EQ(fnv7::state().processTimeout, 40000);
    // Mode and size come from the list above: the third value is 6, and the last two are 4000 and
    // 3000. The burst's own 64x48 plays no part.
    EXPECT_TRUE(journalHas("init mode=6 state=2 size=4000x3000", kLib)) << journalText(kLib);
    EXPECT_TRUE(journalHas("preprocess name=\"\"", kLib) || journalHas("preprocess name=null", kLib));
    // The engine is ready before any capture has run.
    EXPECT_EQ(fnv7::state().prepared, 1);
    // Get-info: the mean of the estimate and the last time.
    fnv7::state().timeEstimate = 2500;
    fnv7::state().lastProcessTime = 3001;
    AlgoInfoData info{};
    EXPECT_EQ(frontNightGetInfoV7(&info), 0);
    // (2500 + 3001) / 2 = 2750.5, cut to 2750 by integer division. The result is also stored as
    // the new estimate, so asking again would average from 2750.
    EXPECT_EQ(info.processTimeEstimate, 2750);
    EXPECT_EQ(fnv7::state().timeEstimate, 2750);
    // A refused preparation: registration still succeeds.
    EXPECT_EQ(frontNightUnregisterV7(nullptr), 0);
    root.writeControl(kLib, R"({"status": {"ARC_TFRPSN_PreProcess": -5}})");
    llhdrtest::Logged log;
    // Watching starts after the earlier record was freed, so the count covers just the one made by
    // the registration below.
    mallocfault::watchSize(sizeof(*fnv7::state().lib));
    EXPECT_EQ(frontNightRegisterV7(&b.pd()), 0);
    const size_t made = mallocfault::liveWatched();
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "PSN::ARC_PSN_PreProcess::nRet = -5 \n"), 1u);
    // The refusal is logged, but registration returns 0, so the library stays loaded for captures
    // to come.
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "frontNightPrepare failed"), 1u);
    root.removeControl(kLib);
    // Unregister ends the engine, closes the library and frees the binding record.
    EXPECT_EQ(frontNightUnregisterV7(nullptr), 0);
    // Taken after unregister to pair with the count after registration: 1 record made, 0 left.
    const size_t kept = mallocfault::liveWatched();
    mallocfault::watchSize(0);
    if (mallocfault::available()) {
        EXPECT_EQ(made, 1u);
        EXPECT_EQ(kept, 0u) << "the binding record is freed";
    }
    EXPECT_EQ(fnv7::state().lib, nullptr);
    EXPECT_EQ(fnv7::state().hHandle, nullptr);
    // With RTLD_NOLOAD dlopen loads nothing and returns a handle only if the library is still in
    // the process. Such a handle adds a reference, hence the dlclose below.
    void* still = dlopen(root.lib64(kFile).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "unregister leaves the engine library open";
    if (still != nullptr) dlclose(still);
}

}  // namespace

namespace {

// Four unusual situations in turn: a reference index out of range, one frame of another format, an
// early list that is too short, and the bypass. Settings are read at registration, so the step is
// unregistered between those that change them.
TEST_F(FrontNightV7Test, OddRequestsGetTheSoundForm) {
    // A reference index outside the frames keeps the request's own, for the library too.
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    {
        Burst b(spec(8));
        b.pd().metaIndex = 3;
        // Valid indices for 8 frames are 0 to 7. The value 30 is ignored and metaIndex 3 goes to
        // the library instead.
        b.param("ref_frame_index", "30");
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        EXPECT_TRUE(log.has("ref_frame_index 30 outside the 8 frames: metaIndex 3 kept"));
        EXPECT_TRUE(journalHas("ref=3", kLib)) << journalText(kLib);
        EXPECT_EQ(b.pd().frameNum, 1);
    }
    // A frame past the first that is not RAW16 leaves the burst alone.
    {
        Burst b(spec(8));
        void* yuv = nullptr;
        ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 35, &yuv, 0x20003, "test", __LINE__), 0);
        // The frame's original buffer is released before its slot is overwritten, since its handle
        // would be lost otherwise.
        DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[3].imageBuffer, "test", __LINE__);
        b.pd().dizInputBuff[3].imageBuffer = yuv;
        llhdrtest::Logged log;
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        EXPECT_TRUE(log.has("input params error! just Ignore it."));
        EXPECT_EQ(b.pd().frameNum, 8);
        // Frame 0 passes the format check before frame 3 fails it, so a lock taken on it along the
        // way has to be undone.
        EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[0].imageBuffer), 0);
    }
    frontNightUnregisterV7(nullptr);
    // An early list too short for the mode and the size prepares nothing.
    standin_journal_clear(kLib);
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 9, 6, 0, 0});
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightRegisterV7(nullptr), 0);
    // Mode and size reach up to the eighth value, so a list of 5 is refused as a whole rather than
    // read in part.
    EXPECT_TRUE(log.has("com.tavro.diz.sn.v7.early.preprocess holds 5 values, 8 needed: no preparation"));
    EXPECT_FALSE(journalHas("init mode=", kLib));
    frontNightUnregisterV7(nullptr);
    // With the bypass property read at registration a full early list prepares nothing either.
    standin_journal_clear(kLib);
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 9, 6, 0, 0, 0, 4000, 3000});
    g_PropEnableFlag = true;
    property_set("persist.vendor.tavro.turbonight.bypass", "1");
    EXPECT_EQ(frontNightRegisterV7(nullptr), 0);
    // Cleared straight after registration: the capture below is still bypassed because it goes by
    // the value kept in the state, not by the property.
    property_set("persist.vendor.tavro.turbonight.bypass", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(fnv7::state().bypass, 1);
    EXPECT_FALSE(journalHas("init mode=", kLib));
    EXPECT_EQ(fnv7::state().prepared, 0);
    // A bypassed capture keeps frame 0 as it is and has no engine to uninitialise.
    Burst b(spec(8));
    b.pd().metaIndex = 4;
    camera_metadata* meta4 = b.pd().logicMeta[4];
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    const std::vector<uint16_t> frame0 = b.samples(0);
    llhdrtest::Logged bypassed;
    EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
    EXPECT_EQ(linesAt(bypassed.lines(), "ERROR", "SN_EXIT saveBuffer is null"), 1u);
    // Status 1 is logged at INFO, and as no engine was ever made the uninit step is left out,
    // unlike after an engine failure.
    EXPECT_EQ(linesAt(bypassed.lines(), "INFO", "error nRet 1"), 1u);
    EXPECT_EQ(linesAt(bypassed.lines(), "INFO", "ARC_PSN_Uninit start"), 0u);
    EXPECT_FALSE(journalHas("ARC_TFRPSN_Uninit(", kLib)) << journalText(kLib);
    EXPECT_FALSE(journalHas("init mode=", kLib));
    EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(b.samples(0), frame0);
    EXPECT_EQ(b.pd().frameNum, 1);
    EXPECT_EQ(b.pd().metaIndex, 0);
    // Even a bypassed capture ends like the others, with one frame and the reference frame's
    // metadata, here from index 4, in slot 0.
    EXPECT_EQ(b.pd().logicMeta[0], meta4);
    EXPECT_EQ(fnv7::state().hHandle, nullptr);
}

}  // namespace

namespace {

// Time-outs that fire before, during and after the engine call (ThreadSanitizer): the capture
// always ends with one frame, the timer never outlives the call.
TEST_F(FrontNightV7Test, TimeOutsRaceNothing) {
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Written straight into the state, over the value set by registration. With i % 3 equal to
        // 0 the timer and the engine both finish at once, with 1 the timer fires during 6 ms of
        // work, and with 2 a full second is armed against those 6 ms.
        fnv7::state().processTimeout = i % 3 == 2 ? 1000 : 0;  // 0 s fires at once
        root.writeControl(kLib, "{\"process_ms\": " + std::to_string(i % 3 == 0 ? 0 : 6) + ", \"slices\": 3}");
        BurstSpec s = spec(8);
        s.width = 16;
        s.height = 8;
        Burst b(s);
        // Cleared for each run, so that the two entries counted below belong to this capture
        // alone.
        DIZTimer::clearJournal();
        EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, nullptr);
        const std::vector<std::string> timer = DIZTimer::journal();
        ASSERT_FALSE(timer.empty());
        // A lone start entry would mean that the timer was still armed when the call returned.
        EXPECT_EQ(timer.size(), 2u) << "started, then fired or cancelled";
    }
}

}  // namespace

namespace {

// The dumps of a capture: eight raw frames, the P010 output and the parameter text with the red
// and blue gains of a GRBG pattern.
TEST_F(FrontNightV7Test, DumpsAndParameterText) {
    // Earlier settings are dropped first, so the values loaded next are the only ones in force.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2,
        "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "TURBO_RAW_IPE_GAMMAX": [1.9, 70000.0, -3.0, 1.0],
        "TURBO_RAW_IPE_GAMMAY": [5.0, 6.0], "TURBO_RAW_IPE_GAMMAY_PORTRAIT": [9.0, 9.0]}}})");
    const std::string folder = root.root() + "/data/vendor/camera_dump/turbonight";
    // The folder is emptied and created before the capture, because the counts below take in
    // whatever file has a matching name.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.tavro.turbonight.dump", "1");
    ASSERT_EQ(frontNightRegisterV7(nullptr), 0);
    BurstSpec s = spec(8);
    // The first gain is printed as redGain 2.0 and the last as blueGain 1.5. The two differ, so
    // swapping them would show in the text.
    s.wbGains = {2.0f, 1.0f, 1.0f, 1.5f};
    Burst b(s);
    llhdrtest::Logged log;
    EXPECT_EQ(frontNightProcessV7(&b.pd()), 0);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "begin dump"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "end dump"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "saveParametes to file:", false), 8u) << "one per frame";
    size_t frames = 0, outputs = 0;
    std::string text;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.find("_turbonight_psn_64x48_0") != std::string::npos) ++frames;
            if (n.find("_out_face.p010") != std::string::npos) ++outputs;
            // Directory order is arbitrary, so matching texts are simply joined. A second
            // parameter file would push the section count past 8.
            if (n.find("_64x48_PSN.txt") != std::string::npos) text += readFile(folder + "/" + n);
        }
        closedir(d);
    }
    EXPECT_EQ(frames, 8u);
    EXPECT_EQ(outputs, 1u);
    // The output's dump is named by its plane-0 row stride and rows.
    DizHostBufferLayout out{};
    // The stride is in bytes and P010 takes two a sample, so a row of 64 pixels needs at least
    // 128. The file name therefore differs from the 64x48 of the raw dumps.
    ASSERT_TRUE(DizHostBuffers::layout(b.pd().dizInputBuff[0].imageBuffer, &out));
    const std::string outName = "_turbonight_psn_" + std::to_string(out.planes[0].rowStride) + "x" +
                                std::to_string(out.planes[0].scanline) + "_out_face.p010";
    std::string outFile;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(outName) != std::string::npos) outFile = folder + "/" + e->d_name;
        closedir(d);
    }
    ASSERT_FALSE(outFile.empty()) << outName;
    // Its bytes: stride x rows of plane 0, then half as many of plane 1.
    void* image = b.pd().dizInputBuff[0].imageBuffer;
    // With a stride of 128 and 48 rows, for example, plane 0 has 6144 bytes and the interleaved
    // chroma plane 3072, 9216 in all.
    const size_t lumaBytes = size_t(out.planes[0].rowStride) * out.planes[0].scanline;
    std::string dumped(lumaBytes + lumaBytes / 2, '\0');
    ASSERT_TRUE(DizHostBuffers::read(image, out.planes[0].offset, dumped.data(), lumaBytes));
    // Plane 1 is read from its own offset but placed directly after plane 0, so a gap between the
    // planes in memory must not appear in the file.
    ASSERT_TRUE(DizHostBuffers::read(image, out.planes[1].offset, dumped.data() + lumaBytes, lumaBytes / 2));
    // Compared as a bool, so a mismatch does not print thousands of binary bytes.
    EXPECT_TRUE(readFile(outFile) == dumped);
    // Calling rfind with position 0 tries the start of the text only, which makes this a test of
    // the prefix.
    EXPECT_EQ(text.rfind("PSN Version:ArcSoft turbo fusion raw portrait super night stand-in 7.2.0\n"
                         "ArcsoftArgs PortraitSuperNight Algorithm\n\n[InputFrameIndex:0]\nredGain:2.000000\n"
                         "blueGain:1.500000\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("raw_format:3338\ninput_mode:0\ndevice_orientation:0\nface_cnt:0\n"), std::string::npos);
    // IPE gamma truncated into 16 bits, held to the range.
    EXPECT_NE(text.find("\nipe_gamma_table_x=1 ,65535 ,0 ,1 ,0 ,"), std::string::npos);
    // No face tag: the plain IPE gamma Y over the first entries, not the portrait one.
    EXPECT_NE(text.find("\nipe_gamma_table_y=5 ,6 ,0 ,0 ,"), std::string::npos);
    EXPECT_NE(text.find("\nCCT:0\nBaseFrameIndex:0\n"), std::string::npos);
    // The gamma tables, CCT and base frame close the last frame's section only.
    EXPECT_EQ(text.find("gamma_table_len:"), text.rfind("gamma_table_len:"));
    EXPECT_GT(text.find("gamma_table_len:"), text.find("[InputFrameIndex:7]"));
    size_t sections = 0;
    for (size_t at = text.find("[InputFrameIndex:"); at != std::string::npos; at = text.find("[InputFrameIndex:", at + 1))
        ++sections;
    EXPECT_EQ(sections, 8u) << "one section a frame";
}

}  // namespace
