// Turbo moon's engine life between captures, register and its settings, the library binding,
// get-info, cancel, the time-out timer and the progress callback.
#include <gtest/gtest.h>

#include <functional>

#include "TurboMoonFixture.h"

using namespace android;
using namespace moontest;

namespace {

// Runs register, captures, get-info, cancel and unregister against an engine library steered by
// JSON control text, then checks the process-wide tmoon::state() record and the journal of calls
// that library writes. The state outlives a capture, so in several tables a row starts from what
// the row before it left and cannot be moved freely. A capture needs the library that register
// loaded; without it the capture still returns 0 with a single frame. Settings arrive through
// DIZJsonParser values, properties and burst parameters. Log lines are matched where state and
// journal do not show the path taken.
TEST_F(TurboMoonTest, EngineLivesAcrossCapturesByTheStateTable) {
    tmoon::State& s = tmoon::state();
    // The same two checks hold in the failing rows below: an engine error is absorbed, the caller
    // still gets 0, and eight frames come back as one.
    auto capture = [] {
        Burst b(eight());
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        EXPECT_EQ(b.pd().frameNum, 1);
    };
    auto control = [this](const char* text) { root.writeControl(kLib, text); };
    // The three counts cover one row's action alone, while the three booleans describe the state
    // left after it. That state is the starting point of the next row, so inserting or moving a
    // row changes the counts expected after it.
    struct Row {
        const char* what;
        std::function<void()> act;
        size_t inits, postProcesses, uninits;
        bool handle, flag0, loaded;
    } rows[] = {
        {"register loads, no engine", [] { EXPECT_EQ(turboMoonRegister(nullptr), 0); }, 0, 0, 0, false, false, true},
        {"first capture prepares", capture, 1, 0, 0, true, true, true},
        {"same camera and state: no preparation", capture, 0, 0, 0, true, true, true},
        {"register clears the flags, keeps the engine", [] { EXPECT_EQ(turboMoonRegister(nullptr), 0); }, 0, 0, 0, true,
         false, true},
        {"next capture tears down and prepares", capture, 1, 1, 1, true, true, true},
        {"fusion fails, correct-image succeeds: stays prepared",
         [&control, &capture] {
             // With only the fusion call failing, the corrected reference image still gives a
             // result, so the capture counts as good and the engine keeps its handle and flag for
             // the next one.
             control(R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5}})");
             capture();
         },
         0, 0, 0, true, true, true},
        {"both fail: uninitialised without post-process",
         [&control, &capture] {
             // No image comes out of either call, so the capture itself destroys the engine. The
             // handle is null afterwards, which is why the next row counts an init without an
             // uninit.
             control(R"({"status": {"ARC_Turbo_Fusion_MoonLight_Process": -5, "ARC_Turbo_Fusion_MoonLight_CorrectImage": -4}})");
             capture();
         },
         0, 0, 1, false, false, true},
        {"failed pre-process: initialised, flag clear",
         [&control, &capture] {
             // The row starts without an engine, so the one post-process counted here belongs to
             // the capture that failed. The new engine keeps its handle while flag 0 stays false,
             // the mark of an engine that exists but must not be reused.
             control(R"({"status": {"ARC_Turbo_Fusion_MoonLight_PreProcess": 3}})");
             capture();
         },
         1, 1, 0, true, false, true},
        {"next capture tears that engine down first",
         [&control, &capture] {
             // The empty object lifts the forced pre-process failure. A handle with a clear flag
             // makes the preparation run post-process and uninit before the new init, hence one of
             // each.
             control("{}");
             capture();
         },
         1, 1, 1, true, true, true},
        {"a new camera state prepares again",
         [&capture] {
             // State 1 replaces the default of 2 that was in force until now. The value stays set
             // for the rows below, so they see no further change of camera state.
             DIZJsonParser::setJsonInts("TURBO_MOON_CAMERA_STATE", {1}, kSensor);
             capture();
         },
         1, 1, 1, true, true, true},
        {"camera id 7 is camera 0",
         [&capture] {
             // Id 7 shares slot 0 with camera 0, so the prepared engine still matches and no
             // engine call is repeated. A slot of its own would show up as an init here.
             DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {7}, kSensor);
             capture();
         },
         0, 0, 0, true, true, true},
        {"unregister tears down and unloads", [] { EXPECT_EQ(turboMoonUnregister(nullptr), 0); }, 0, 1, 1, false, false,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Clearing before the action is what makes the counts per row; without it the inits of
        // earlier rows would add up.
        standin_journal_clear(kLib);
        r.act();
        EXPECT_EQ(journalCount("init mode="), r.inits);
        EXPECT_EQ(journalCount("postprocess engine #"), r.postProcesses);
        EXPECT_EQ(journalCount("ARC_Turbo_Fusion_MoonLight_Uninit("), r.uninits);
        EXPECT_EQ(s.handle != nullptr, r.handle);
        EXPECT_EQ(s.initMask[0], r.flag0);
        // The other camera slots must stay clear in each row, including the one with id 7, which
        // would otherwise mark a second slot.
        for (int i = 1; i < tmoon::kCameras; ++i) EXPECT_FALSE(s.initMask[i]) << i;
        EXPECT_EQ(s.lib != nullptr, r.loaded);
        // An engine kept prepared fuses the capture's own frames only.
        if (journalHas("reserved=null scene=")) EXPECT_TRUE(journalHas(" frames=8 reserved="));
    }
    // Unregister drops the engine and the library but not this value: the 1 set by the
    // camera-state row is still there after the last row.
    EXPECT_EQ(s.lastCameraState, 1);
}

TEST_F(TurboMoonTest, AHandleLeftByUninitIsOnlyForgotten) {
    // The engine's uninit owns its handle: what it leaves there never reaches the host's tracked
    // release, on the preparation's teardown, a failed capture's and unregister's.
    tmoon::State& s = tmoon::state();
    // With this control the engine's uninit returns with the host's handle still set, so the host
    // has to null the handle itself without releasing it.
    root.writeControl(kLib, R"({"leave_handle": 1})");
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    auto capture = [] {
        Burst b(eight());
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    };
    capture();
    DIZJsonParser::setJsonInts("TURBO_MOON_CAMERA_STATE", {1}, kSensor);
    capture();
    // The journal is not cleared in this test, so counts add up: one init for the first capture,
    // one for the change of camera state.
    EXPECT_EQ(journalCount("init mode="), 2u);
    // The control text is replaced as a whole, so leave_handle is repeated next to the two failing
    // statuses.
    root.writeControl(kLib, R"({"leave_handle": 1, "status": {"ARC_Turbo_Fusion_MoonLight_Process": -5,
        "ARC_Turbo_Fusion_MoonLight_CorrectImage": -4}})");
    capture();
    EXPECT_EQ(s.handle, nullptr);
    root.writeControl(kLib, R"({"leave_handle": 1})");
    // The failed capture left no engine. This one creates another, so that unregister has a live
    // handle to tear down.
    capture();
    EXPECT_NE(s.handle, nullptr);
    EXPECT_EQ(turboMoonUnregister(nullptr), 0);
    EXPECT_EQ(s.handle, nullptr);
    // One uninit for the change of camera state, one for the capture where both calls failed and
    // one for unregister.
    EXPECT_EQ(journalCount("ARC_Turbo_Fusion_MoonLight_Uninit("), 3u);
    EXPECT_EQ(DIZMemTrace::errorCount(), errorsBefore);
}

// Register picks the memory figure from the device's total: above 14000000000 the second list
// entry, otherwise the first, so one byte more turns 600 into 800. The low-memory list takes
// precedence at 8000000000 when it is present. A list of one entry serves large devices too, and a
// third entry is not used.
TEST_F(TurboMoonTest, RegisterSettingsAndEstimates) {
    struct Case {
        const char* total;
        std::vector<int32_t> memory, low;
        const char* thermal;
        std::vector<int32_t> cancel;
        int32_t runTimeMem;
        // 15000 holds until a cancel time is configured. Thermal level 11 gives 40000 even though
        // the key says 2000 in the same case.
        int64_t timeout;
    } cases[] = {
        {"14000000001", {600, 800}, {}, "-1", {}, 800, 15000},
        {"14000000000", {600, 800}, {}, "-1", {}, 600, 15000},
        {"12000000000", {600, 800}, {}, "-1", {}, 600, 15000},
        {"8000000000", {600, 800}, {400}, "-1", {}, 400, 15000},
        {"8000000000", {600, 800}, {}, "-1", {}, 600, 15000},
        {"16000000000", {600, 800, 900}, {}, "-1", {2000}, 800, 2000},
        {"16000000000", {}, {}, "11", {2000}, 800, 40000},  // absent key: the last register's value
        {"16000000000", {700}, {}, "-1", {}, 700, 40000},   // the thermal time-out persists
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.total) + " thermal " + k.thermal);
        // An empty list means the key is not set at all, which differs from a key set with no
        // values.
        if (!k.memory.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.runtime.memsize", k.memory);
        if (!k.low.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.runtime.memsize.lowmemory", k.low);
        if (!k.cancel.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.process.canceltime", k.cancel);
        Burst b(eight());
        b.param("total_memory", k.total);
        b.param("thermal_level", k.thermal);
        ASSERT_EQ(turboMoonRegister(&b.pd()), 0);
        AlgoInfoData info{};
        EXPECT_EQ(turboMoonGetInfo(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, k.runTimeMem);
        EXPECT_EQ(tmoon::state().processTimeout, k.timeout);
        // Only the configured keys are dropped here; the state keeps its values, and the last two
        // cases depend on that.
        DIZJsonParser::clearJsonValues();
    }
    tmoon::State& s = tmoon::state();
    // The new estimate is the mean of the old one and the last run, cut to a whole number: (2500 +
    // 3501) / 2 = 3000.5 gives 3000.
    s.timeEstimate = 2500;
    s.lastProcessTime = 3501;
    AlgoInfoData info{};
    EXPECT_EQ(turboMoonGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 3000);
    // A null record is accepted and leaves the estimate alone. Averaging again would have moved it
    // to (3000 + 3501) / 2 = 3250.
    EXPECT_EQ(turboMoonGetInfo(nullptr), 0);
    EXPECT_EQ(s.timeEstimate, 3000);
    s.timeout.store(true);
    // Cancel reports success but does not touch the time-out flag; the flag is then reset by hand
    // because the state is shared with later tests.
    EXPECT_EQ(turboMoonCancel(nullptr), 0);
    EXPECT_TRUE(s.timeout.load());
    s.timeout.store(false);
}

TEST_F(TurboMoonTest, RegisterPreparesEarlyOnlyWhenAsked) {
    struct Case {
        const char* what;
        // Entry 0 is the switch, entry 1 the mode and entries 4 and 5 the size: 1, 6, .., 128, 96
        // ends in an init with mode=6 size=128x96. Six entries are needed, so a list of five
        // prepares nothing and is not an error.
        std::vector<int32_t> list;
        const char* bypass;
        const char* control;
        // Register passes on the engine's own status, 9 or -3. When init returns 0 but yields no
        // handle there is no status to pass on, and the result is -1.
        int result;
        size_t inits;
        const char* line;
    } cases[] = {
        {"camera 0's mode and size", {1, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "0", "{}", 0, 1, "ARC_TFM_Init::nRet = 0"},
        {"switch off", {0, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "0", "{}", 0, 0, nullptr},
        {"bypass", {1, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "1", "{}", 0, 0, nullptr},
        {"five values", {1, 6, 7, 0, 128}, "0", "{}", 0, 0,
         "com.tavro.diz.turbomoon.early.preprocess holds 5 values, 6 needed: no preparation"},
        {"failing pre-process", {1, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "0",
         R"({"status": {"ARC_Turbo_Fusion_MoonLight_PreProcess": 9}})", 9, 1, "turboMoonPrepare failed"},
        {"failing init", {1, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "0", R"({"fail_init": -3})", -3, 1,
         "ARC_TFM_Init fail, return=-3"},
        {"no handle", {1, 6, 7, 0, 128, 96, 256, 192, 0, 0}, "0", R"({"null_handle": 1})", -1, 1,
         "ARC_TFM_Init fail, return=0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DIZJsonParser::setJsonInts("com.tavro.diz.turbomoon.early.preprocess", k.list);
        property("persist.vendor.tavro.turbomoon.bypass", k.bypass);
        property("com.tavro.turbo.moon.log", "3");
        root.writeControl(kLib, k.control);
        standin_journal_clear(kLib);
        llhdrtest::Logged log;
        EXPECT_EQ(turboMoonRegister(nullptr), k.result);
        // This matches the call itself, so an init that fails is counted as well.
        EXPECT_EQ(journalCount("ARC_Turbo_Fusion_MoonLight_Init("), k.inits);
        if (&k == &cases[0]) EXPECT_TRUE(journalHas("init mode=6 size=128x96 reserved=null log=3"));
        // The flag needs both an init and a success: the switched-off and bypassed cases return 0
        // too, yet must leave it clear.
        EXPECT_EQ(tmoon::state().initMask[0], k.result == 0 && k.inits == 1);
        if (k.line != nullptr) EXPECT_TRUE(log.has(k.line));
        // The engine's pre-process is timed under its label.
        if (&k == &cases[0])
            for (const char* line : {"ARC_TFM_preProcess start", "ARC_TFM_preProcess process_time "})
                EXPECT_TRUE(log.has(line)) << line;
        // Unregister succeeds after a failed preparation as well and gives the next case a fresh
        // start. With result 9 an engine exists and has to be destroyed; with -3 and -1 there is
        // none.
        EXPECT_EQ(turboMoonUnregister(nullptr), 0);
        // An engine that was created is destroyed under its timed label.
        if (k.inits == 1 && k.result != -3 && k.result != -1)
            for (const char* line : {"ARC_TFM_Uninit start", "ARC_TFM_Uninit process_time "})
                EXPECT_TRUE(log.has(line)) << line;
    }
}

TEST_F(TurboMoonTest, RegisterNeedsEveryLibraryAndSymbol) {
    struct Case {
        const char* variant;  // "": the engine library absent; nullptr: a QNN case
        const char* qnn;
        const char* line;
    } cases[] = {
        {"", nullptr, "loadlibrary: /odm/lib64/libarcsoft_tfm.so load failed reason = "},
        {"tfm-noinit", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_Init failed!"},
        {"tfm-nouninit", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_Uninit failed!"},
        {"tfm-nopreprocess", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_PreProcess failed!"},
        {"tfm-noaddinput", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_AddOneInputInfo failed!"},
        {"tfm-noprocess", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_Process failed!"},
        {"tfm-nopostprocess", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_PostProcess failed!"},
        {"tfm-nocorrect", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_CorrectImage failed!"},
        {"tfm-nosetparam", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_SetParam failed!"},
        {"tfm-noversion", nullptr, "loadlibrary: find ARC_Turbo_Fusion_MoonLight_GetVersion failed!"},
        {nullptr, "libqnn_missing.so", "loadlibrary: /odm/lib64/libqnn_missing.so load failed reason = "},
        {nullptr, "../lib64/libQnnTurboStub.so", "QNNPath /odm/lib64/../lib64/libQnnTurboStub.so refused: not a library file name"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // A root per case lets a library be swapped or removed without changing the fixture's own
        // tree.
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant != nullptr && k.variant[0] != '\0') own.useVariant(k.variant, kFile);
        if (k.variant != nullptr && k.variant[0] == '\0') ::remove(own.lib64(kFile).c_str());
        // The configured value must be a bare file name. The path with ../ is refused although it
        // would lead back to the same directory.
        if (k.qnn != nullptr) DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", k.qnn);
        llhdrtest::Logged log;
        EXPECT_EQ(turboMoonRegister(nullptr), -1);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("turboMoonLoadlib fail"));
        // A library that opened but lacks one symbol is not kept: the binding is complete or
        // absent, so later code can test this one pointer.
        EXPECT_EQ(tmoon::state().lib, nullptr);
        // A later capture finds no library: frame 0 stays, as the only frame.
        Burst b(eight());
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_TRUE(log.has("gTurboMoonLib is null, return"));
        DIZJsonParser::clearJsonValues();
    }
    // The roots of the cases are gone by now, so the environment variable, the library's runtime
    // and the file layer are set to the fixture's root before the next load.
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
    // The QNN runtime first, then the engine; a version record logged, none without it.
    DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "libQnnTurboStub.so");
    {
        llhdrtest::Logged log;
        EXPECT_EQ(turboMoonRegister(nullptr), 0);
        EXPECT_NE(tmoon::state().lib->qnn, nullptr);
        EXPECT_TRUE(log.has("QNNPath /odm/lib64/libQnnTurboStub.so "));
        EXPECT_TRUE(log.has("ARC_TFM_GetVersion Version=ArcSoft turbo fusion moonlight stand-in 1.3.0"));
        EXPECT_EQ(turboMoonUnregister(nullptr), 0);
    }
    // The engine now returns no version record. That costs the log line only; register still
    // succeeds.
    root.writeControl(kLib, R"({"null_record": 1})");
    llhdrtest::Logged log;
    EXPECT_EQ(turboMoonRegister(nullptr), 0);
    EXPECT_FALSE(log.has("ARC_TFM_GetVersion"));
    {
        // Registering again does not load again.
        llhdrtest::Logged again;
        EXPECT_EQ(turboMoonRegister(nullptr), 0);
        EXPECT_FALSE(again.has("turboMoon loadlib E"));
    }
    // The library record cannot be allocated.
    EXPECT_EQ(turboMoonUnregister(nullptr), 0);
    // One unregister was enough after two registers, so registering is not counted. It is also
    // needed: with the library still loaded, register would not reach the allocation that is made
    // to fail next.
    llhdrtest::Logged failed;
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::Native);
    EXPECT_EQ(turboMoonRegister(nullptr), -1);
    // Allocation is restored before the test ends, or the teardown and later tests would run with
    // it failing.
    DIZMemTrace::failAllAllocations(false, DIZMemTrace::Kind::Native);
    EXPECT_TRUE(failed.has("gTurboMoonLib DIZ_MEM_MALLOC fail!"));
}

TEST_F(TurboMoonTest, ProgressCallbackStopsOnlyOnceTheTimerFired) {
    tmoon::State& s = tmoon::state();
    s.timeout.store(false);
    EXPECT_EQ(tmoon::processCancelCallback(10, 0, nullptr), 0);
    llhdrtest::Logged log;
    // The timer function is called directly with a hand-made value, so the test need not wait for
    // a real timer; the 4 comes back in the log line.
    union sigval v;
    v.sival_int = 4;
    tmoon::turboMoonTimerFunc(v);
    EXPECT_TRUE(log.has("timeout, sigval: 4, turboraw algo flag: 1 error!!!"));
    EXPECT_EQ(tmoon::processCancelCallback(20, 0, nullptr), SN_PROGRESS_STOP);
    // Asking twice shows that the callback reads the flag without consuming it, so the engine is
    // told to stop at each later progress step too.
    EXPECT_EQ(tmoon::processCancelCallback(30, 0, nullptr), SN_PROGRESS_STOP);
    EXPECT_TRUE(log.has("TurboMoon lProgress 30 lStatus 0"));
    EXPECT_TRUE(log.has("TurboMoon process Callback, flag:1 timeout:15000"));
    // The next capture clears the flag.
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    Burst b(eight());
    EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    EXPECT_FALSE(s.timeout.load());
    EXPECT_FALSE(journalHas("answer 6"));
}

}  // namespace

namespace {

// The lines of a register, captures, a get-info and an unregister, with the engine's statuses.
TEST_F(TurboMoonTest, LinesOfALifecycle) {
    LogCapture log;
    auto capture = [] {
        Burst b(eight());
        EXPECT_EQ(turboMoonProcess(&b.pd()), 0);
    };
    // Taking the log empties it, so each call returns the lines since the previous one and must be
    // made once per step.
    auto messages = [&log] { return bodiesAt(log.take(), "INFO"); };
    // Whole bodies are compared, not parts of them, so a trailing " \n" in an expected text
    // matters.
    auto count = [](const std::vector<std::string>& all, const std::string& text) {
        return size_t(std::count(all.begin(), all.end(), text));
    };
    ASSERT_EQ(turboMoonRegister(nullptr), 0);
    std::vector<std::string> m = messages();
    EXPECT_EQ(count(m, "turboMoonRegister in"), 1u);
    EXPECT_EQ(count(m, "turboMoonRegister out"), 1u);

    // The first capture prepares the engine for camera 0 and adds its eight frames.
    capture();
    m = messages();
    EXPECT_EQ(count(m, "TM_process in"), 1u);
    // The handle's address differs from run to run, so only the text before and after it is
    // compared.
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                            [](const std::string& s) { return framedBy(s, "ARC_TFM_PreProcess::gMHandle = 0x", " \n"); }),
              1);
    EXPECT_EQ(count(m, "ARC_TFM_addOneInputInfo nRet:0"), 8u);
    EXPECT_EQ(std::count_if(m.begin(), m.end(),
                            [](const std::string& s) {
                                return framedBy(s, "TM::ARC_TFM_Process end, i32RefIndex: 0, exposureComposition: ",
                                                ", return=0");
                            }),
              1);

    // A frame the engine refuses: the reference frame is corrected instead.
    root.writeControl(kLib, R"({"status": {"ARC_Turbo_Fusion_MoonLight_AddOneInputInfo": 3}})");
    capture();
    // The lines are kept in a variable first because a second take would come back without them.
    std::vector<LogLine> lines = log.take();
    m = bodiesAt(lines, "INFO");
    // One refusal logged out of eight frames: adding stops at the first frame the engine turns
    // down.
    EXPECT_EQ(count(m, "ARC_TFM_addOneInputInfo nRet:3"), 1u);
    EXPECT_EQ(count(m, "ARC_TFM_AddOneInputInfo::error::nRet = 3 \n"), 1u);
    EXPECT_EQ(count(m, "TM_EXIT copy input to output"), 1u);

    // A preparation that fails: the step reports it after the preparation did.
    root.writeControl(kLib, R"({"status": {"ARC_Turbo_Fusion_MoonLight_PreProcess": 3}})");
    // Without a changed camera state the capture would reuse the prepared engine and never reach
    // the failing pre-process.
    DIZJsonParser::setJsonInts("TURBO_MOON_CAMERA_STATE", {1}, kSensor);
    capture();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "ARC_TFM_PreProcess::error::nRet = 3 \n"), 2u);

    android::AlgoInfoData info;
    EXPECT_EQ(turboMoonGetInfo(&info), 0);
    m = messages();
    // The whole list is compared here, so an extra INFO line from get-info would fail the test.
    EXPECT_EQ(m, (std::vector<std::string>{"turboMoonGetInfo in", "turboMoonGetInfo out"}));

    // Unregister: the engine's post-process status, then the unload.
    root.writeControl(kLib, R"({"status": {"ARC_Turbo_Fusion_MoonLight_PostProcess": 5}})");
    // The failed preparation left its engine in place, so unregister still has one to
    // post-process. The status 5 is logged but does not change unregister's result.
    EXPECT_EQ(turboMoonUnregister(nullptr), 0);
    lines = log.take();
    std::vector<std::string> order;
    for (const std::string& s : bodiesAt(lines, "INFO"))
        if (s.rfind("turboMoonUn", 0) == 0 || s.rfind("ARC_TFM_postProcess::", 0) == 0) order.push_back(s);
    // Post-process has to come before the unload, since its code lives in the library being
    // unloaded.
    EXPECT_EQ(order, (std::vector<std::string>{"turboMoonUnregister in", "ARC_TFM_postProcess::nRet = 5 \n",
                                               "turboMoonUnloadlib in", "turboMoonUnloadlib out",
                                               "turboMoonUnregister out"}));
    EXPECT_EQ(linesAt(lines, "ERROR", "ARC_TFM_postProcess::error::nRet = 5 \n"), 1u);
}

}  // namespace
