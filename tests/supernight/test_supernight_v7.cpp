// Super night, seventh generation on the stand-in engine: the fused 10-bit output, the request
// afterwards, the time-out, the engine's life per camera, register and its settings, and the
// edge cases of the raw information.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <memory>
#include <thread>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "DIZTimer.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "RowCases.h"
#include "SnTestUtil.h"
#include "SnV7Fixture.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "supernight/v1/VimoSuperNightV1.h"
#include "supernight/v7/SuperNightV7SensorKeys.h"
#include "supernight/v7/VimoSuperNightV7.h"

using namespace android;
using namespace sntest;

namespace {

// Each case runs twice, first fused and then with the engine's process step failing, so one test
// holds both outcomes to the same contract: status 0, a new buffer in slot 0, one frame left, the
// same keys for the next stage and one callback. The two noise figures are compared after both
// runs.
TEST_F(SuperNightV7Test, EightFramesFuseIntoANewTenBitFrame) {
    struct Case {
        int platform;
        // The format the output buffer must have: 54 on platform 2 and 0x7FA30C0A on platform 0.
        // It is checked after the fall-back run too, so a corrected copy may not come back in the
        // input's raw format.
        uint32_t format;
        const char* tenBits;  // null: neither "10bits_enable" nor the exposure composition is set
        // 2141391882 is 0x7FA30C0A written in decimal. Platform 2 therefore allocates a buffer of
        // format 54 but announces the other code to the next stage, so the buffer format and the
        // announced format have to be checked apart. The third case shows that platform 0
        // announces 17 without the keys as well.
        const char* ipeFormat;
    } cases[] = {{2, 54, "true", "2141391882"}, {0, 0x7FA30C0A, "false", "17"}, {0, 0x7FA30C0A, nullptr, "17"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tenBits != nullptr ? k.tenBits : "no keys");
        setPlatform(k.platform);
        // Both figures outlive the inner loop because the check after it relates them. With a
        // fall-back sigma of 10 the fused sigma must lie near 10 / 2.83 = 3.54, give or take 20
        // percent, that is 0.71.
        double fusedSigma = 0, fallbackSigma = 0;
        for (bool fallback : {false, true}) {
            Burst b(eight());
            if (k.tenBits != nullptr) {
                b.param("10bits_enable", k.tenBits);
                b.param("exposure_composition_from_app", "3");
            }
            b.param("ref_frame_index", "2");
            // The callback travels through the parameter holder as text: the function's address in
            // decimal. The run has to turn the number back into a pointer, and the counters below
            // show that it called it.
            b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
            // The pointers are taken before the run, which replaces the buffer in slot 0 and moves
            // the metadata of the reference frame. Afterwards they are the means of telling a new
            // buffer from the old one and frame 2's metadata from frame 0's.
            camera_metadata* meta2 = b.pd().logicMeta[2];
            void* first = b.pd().dizInputBuff[0].imageBuffer;
            // The -5 makes the fusion step alone fail, so the run reaches the fall-back with its
            // inputs already added. The other control sets a crop whose four numbers are left,
            // top, right and bottom; 2 and 46 are looked for in the request's cropRect further
            // down.
            if (fallback) root.writeControl(kV7Lib, R"({"status": {"ARC_TFRSN_Process": -5}})");
            else root.writeControl(kV7Lib, R"({"crop": [2, 2, 62, 46]})");
            gCallbacks = 0;
            ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
            {
                LogMasksOn masks;
                LogCapture log;
                // The journal is not cleared between the rounds, so the count before the run is
                // subtracted from the one after it. An absolute count would include tear-downs
                // that earlier rounds have written.
                const size_t uninits = journalCount("ARC_TFRSN_Uninit(", kV7Lib);
                EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
                // The run ends with status 0, fused or corrected: the engine stays for the next capture.
                EXPECT_EQ(journalCount("ARC_TFRSN_Uninit(", kV7Lib) - uninits, 0u);
                const std::vector<LogLine> lines = log.take();
                EXPECT_EQ(linesAt(lines, "INFO", "SN_process in"), 1u);
                EXPECT_EQ(linesAt(lines, "INFO", "ARC_SN_AddOneInputInfo nRet:0"), 8u);
                // The engine's own result is found in this line alone: it ends in return=-5 for
                // the fall-back round although superNightProcessV7 answers 0. The composition is 3
                // when the key is given and 0 when it is absent.
                EXPECT_EQ(linesAt(lines, "INFO",
                                  std::string("SN::ARC_SN_Process end, i32RefIndex: 2, exposureComposition: ") +
                                      (k.tenBits != nullptr ? "3" : "0") + ", return=" + (fallback ? "-5" : "0")),
                          1u);
                EXPECT_EQ(linesAt(lines, "INFO", "clean init mask"), 0u);
            }
            EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
            EXPECT_EQ(format(b.pd().dizInputBuff[0].imageBuffer), k.format);
            EXPECT_EQ(b.pd().frameNum, 1);
            // One frame leaves the run, so the slots behind it must be empty. A pointer left there
            // would name an input buffer that the shortened request no longer counts.
            for (int i = 1; i < 8; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
            // Slot 0 now holds a picture aligned to reference frame 2, so the metadata of frame 2
            // has to lie at index 0 as well and metaIndex has to point there. The pointer itself
            // is moved, which is why comparing addresses is enough.
            EXPECT_EQ(b.pd().logicMeta[0], meta2);
            EXPECT_EQ(b.pd().metaIndex, 0);
            // The callback comes exactly once with code 6, whether the fusion worked or the
            // corrected copy took its place. The counter was set to 0 for this round.
            EXPECT_EQ(gCallbacks, 1);
            EXPECT_EQ(gLastCode, 6);
            DIZParamsHolder* h = b.pd().pParamsHolder;
            EXPECT_EQ(h->getValue("turboraw_enable"), "1");
            EXPECT_EQ(h->getValue("crop_type"), "2");
            EXPECT_EQ(h->getValue("ipe_output_buffer_format"), k.ipeFormat);
            EXPECT_EQ(h->getValue("ipe_crop"), "1");
            EXPECT_EQ(h->getValue("crop_stage"), "1");
            EXPECT_EQ(b.pd().reserved4352, 1);  // second IPE pass
            // The reference goes to a different variable per round, so one statement fills both.
            // The mean of the picture plays no part here; only the spread shows whether eight
            // frames or one went into it.
            const Stats st = stats(luma(b));
            (fallback ? fallbackSigma : fusedSigma) = st.sigma;
            if (!fallback) {
                EXPECT_EQ(b.pd().cropRect.left, 2);
                EXPECT_EQ(b.pd().cropRect.bottom, 46);
                EXPECT_TRUE(journalHas("process engine #", kV7Lib));
                EXPECT_TRUE(journalHas("ref=2", kV7Lib));
            } else {
                EXPECT_TRUE(journalHas("correct input", kV7Lib));
            }
            EXPECT_TRUE(journalHas("raw format=3337", kV7Lib)) << journalText(kV7Lib).substr(0, 600);
            // Unregister ends the round's engine before the next register, so each round starts
            // without a prepared engine. The control goes as well, otherwise the crop or the
            // failure would act on the following round.
            superNightUnregisterV7(nullptr);
            root.removeControl(kV7Lib);
        }
        // Luma of a 2x2 cell averages four samples; the fusion divides the noise by sqrt(8) more.
        EXPECT_NEAR(fusedSigma, fallbackSigma / std::sqrt(8.0), 0.2 * fallbackSigma / std::sqrt(8.0));
    }
}

// The image records of a run in camera state 1 with reference frame 3: each input with its index
// and EV, the 10-bit output, and on a failed fusion the copy of the reference frame with its EV.
TEST_F(SuperNightV7Test, ImageRecordsCarryTheRunState) {
    DIZJsonParser::setJsonInts("NIGHT_SCENE_CAMERA_STATE", {1}, kSnSensor);
    // The pitch of 128 is 64 pixels of two bytes each, and the null second plane says that the raw
    // image has a single plane. The trailing space matters, because the EV field is appended
    // directly to this text.
    const std::string geometry = " format=3337 size=64x48 planes=ptr,null pitch=128,0 ";
    double fusedMean = 0;
    // The fused round must come first: its mean is kept in fusedMean, and the failing round is
    // measured against it.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        root.writeControl(kV7Lib, fails ? R"({"status": {"ARC_TFRSN_Process": -5}})" : "{}");
        BurstSpec spec = eight();
        // The EVs differ at the places the test looks at: 6 at index 2, 0 at index 7 and 3 at the
        // reference index 3. A record that took its EV from a neighbouring frame would show the
        // wrong number.
        spec.evList = "[0, -6, 6, 3, 0, 0, 0, 0]";
        spec.frames[3].level = 600;  // the reference frame alone is twice as bright
        Burst b(spec);
        b.param("ref_frame_index", "3");
        ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
        // The journal is cleared after the register, so what follows belongs to this run. Without
        // it the failing round would still find the fused round's records, and the check for a
        // missing output record would fail.
        standin_journal_clear(kV7Lib);
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        const std::vector<std::string> lines = journalLines(kV7Lib);
        // A record has to match from its first to its last character. This keeps a search for an
        // input record from being met by a "correct input" record that holds the same fields.
        auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        EXPECT_TRUE(has("input state=1 index=2 count=8" + geometry + "ev=6 fd=ok")) << journalText(kV7Lib).substr(0, 600);
        EXPECT_TRUE(has("input state=1 index=7 count=8" + geometry + "ev=0 fd=ok"));
        // "correct output " contains "output ", so the head is accepted at position 0 of a record
        // alone. The head stops at the pitch, whose value the test leaves open, and the loop then
        // compares the last 11 characters, the length of " ev=0 fd=ok".
        for (const char* what : {"output ", "correct output "}) {
            const std::string head = std::string(what) + "state=1 index=0 count=1 format=3842 size=64x48 planes=ptr,ptr pitch=";
            // True for one of the two heads in each round: "output " when the fusion worked and
            // "correct output " when it failed. The other head must then be missing, so the engine
            // is never given both kinds of output in one run.
            const bool expected = fails == (std::string(what) == "correct output ");
            size_t found = 0;
            for (const std::string& l : lines)
                found += l.rfind(head, 0) == 0 && l.size() > 11 && l.compare(l.size() - 11, 11, " ev=0 fd=ok") == 0;
            EXPECT_EQ(found, expected ? 1u : 0u) << what;
        }
        // The fall-back passes the reference frame as a burst of its own, index 0 of 1, but with
        // its real EV of 3 from the burst's list. An EV of 0 here would mean that the frame was
        // taken from slot 0 or lost its exposure.
        EXPECT_EQ(has("correct input state=1 index=0 count=1" + geometry + "ev=3 fd=ok"), fails);
        // Above the black level of 64 the reference frame alone is about twice the burst's mean.
        const double mean = stats(luma(b)).mean;
        // The factor of 1.5 lies between the two possible results. A copy of an ordinary frame
        // would give about 1.0 times the fused mean, and the copy of frame 3 gives about 2.0.
        if (fails) {
            EXPECT_GT(mean, 1.5 * fusedMean);
        } else {
            fusedMean = mean;
        }
        superNightUnregisterV7(nullptr);
        root.removeControl(kV7Lib);
    }
}

// A run that lasts too long is stopped by the timer through the engine's progress callback, and
// the reference frame is then converted instead. The test bounds the elapsed time, checks the
// timer's start record and proves with a second capture that the engine survived the stop.
TEST_F(SuperNightV7Test, TimeOutEndsTheRunByTheFallBack) {
    DIZJsonParser::setJsonInts("com.tavro.diz.supernight.process.canceltime", {1000});
    // The engine is told to work for 3000 ms in 30 slices, which makes 100 ms a slice. With a
    // limit of 1000 ms the stop can come about one slice late, well inside the bound of 1.5
    // seconds below.
    root.writeControl(kV7Lib, R"({"process_ms": 3000, "slices": 30})");
    Burst b(eight());
    ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
    // The timer's journal is shared by the process, so it is emptied here. The first entry read
    // below is then the start of this run's timer.
    DIZTimer::clearJournal();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(seconds, 1.5);
    // The answer 6 is what processCancelCallback returns once the time-out flag is set; until then
    // it returns 0. Finding it in the engine's journal shows that the stop went through the
    // callback and not through a status of the engine's own.
    EXPECT_TRUE(journalHas("answer 6", kV7Lib));
    EXPECT_TRUE(journalHas("correct input", kV7Lib));
    // The corrected copy ends the run with status 0: the engine stays.
    EXPECT_NE(snv7::state().hHandle, nullptr);
    const std::vector<std::string> timer = DIZTimer::journal();
    ASSERT_FALSE(timer.empty());
    // The setting is in milliseconds and the timer takes seconds and nanoseconds, so 1000 becomes
    // one second and no remainder.
    EXPECT_EQ(timer[0], "start type=8 seconds=1 ns=0");
    EXPECT_EQ(b.pd().frameNum, 1);
    // The next capture runs on the kept engine.
    root.writeControl(kV7Lib, "{}");
    // The first capture's init and "correct input" records have to go before the second capture
    // starts. The zero count of inits then proves that the kept handle was used again.
    standin_journal_clear(kV7Lib);
    Burst next(eight());
    EXPECT_EQ(superNightProcessV7(&next.pd()), 0);
    EXPECT_EQ(journalCount("init mode=", kV7Lib), 0u);
    EXPECT_FALSE(journalHas("correct input", kV7Lib));
}

// The journal is never cleared in this test, so the counts grow from step to step: one preparation
// for two equal captures, another after a changed camera state and a third after a failed run.
TEST_F(SuperNightV7Test, EngineStaysPreparedPerCamera) {
    // The engine's log level is read only with debug properties on.
    dizandroid::setProperty("com.tavro.turbo.fusion.log", "3");
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    for (int i = 0; i < 2; ++i) {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    // The property asks for level 3, yet the engine is prepared with level 0, because
    // g_PropEnableFlag is still off. It is switched on below, ahead of the next preparation, which
    // then shows log=3.
    EXPECT_EQ(journalCount("init mode=4 state=2 size=64x48 log=0", kV7Lib), 1u);
    g_PropEnableFlag = true;
    // The engine kept prepared fuses each capture's own frames.
    EXPECT_EQ(journalCount("frames=8 scene=", kV7Lib), 2u);
    // A camera-state change prepares again.
    DIZJsonParser::setJsonInts("NIGHT_SCENE_CAMERA_STATE", {1});
    {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    EXPECT_EQ(journalCount("init mode=4 state=1 size=64x48 log=3", kV7Lib), 1u);
    g_PropEnableFlag = false;
    // A failed run (the fall-back conversion fails too) prepares again.
    root.writeControl(kV7Lib, R"({"status": {"ARC_TFRSN_Process": -5, "ARC_TFRSN_CorrectImage": -9}})");
    {
        // The process call still answers 0 when fusion and conversion both fail. The failure shows
        // in the null handle that follows, so a caller cannot learn of it from the return value.
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    EXPECT_EQ(snv7::state().hHandle, nullptr);
    root.writeControl(kV7Lib, "{}");
    {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    // Two preparations with camera state 1: the one after the state change and the one after the
    // failure. The text stops before the size and log fields because the property flag was turned
    // off between them, so the log levels differ.
    EXPECT_EQ(journalCount("init mode=4 state=1", kV7Lib), 2u);
}

// The run's final status decides the engine's life: a failed step whose fall-back conversion
// gives 0 keeps the engine (and its ready flag, when it had one) for the next capture; one whose
// conversion fails too destroys it and clears the flags.
TEST_F(SuperNightV7Test, FinalStatusDecidesTheEngineLife) {
    struct Case {
        const char* name;
        const char* control;
        bool prepared;       // an earlier capture prepared camera 2's engine
        bool converted;      // the fall-back conversion gives 0
        uint8_t ready;       // camera 2's ready flag after the run
        size_t nextPrepares; // preparations of the next capture on camera 2
    } cases[] = {
        {"preparation, converted", R"({"status": {"ARC_TFRSN_PreProcess": -5}})", false, true, 0, 1},
        {"preparation, not converted", R"({"status": {"ARC_TFRSN_PreProcess": -5, "ARC_TFRSN_CorrectImage": -9}})", false, false, 0, 1},
        {"add input, converted", R"({"status": {"ARC_TFRSN_AddOneInputInfo": -4}})", true, true, 1, 0},
        {"add input, not converted", R"({"status": {"ARC_TFRSN_AddOneInputInfo": -4, "ARC_TFRSN_CorrectImage": -9}})", true, false, 0, 1},
        {"process, converted", R"({"status": {"ARC_TFRSN_Process": -5}})", true, true, 1, 0},
        {"process, not converted", R"({"status": {"ARC_TFRSN_Process": -5, "ARC_TFRSN_CorrectImage": -9}})", true, false, 0, 1},
    };
    // Camera 2 is used so that the flag under test is not the first one. Flag 0 can then be set by
    // hand as a witness that a tear-down clears more than the failing camera's own flag.
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(superNightRegisterV7(nullptr), 0);
        // The two preparation cases skip this block. A camera that is already prepared would not
        // go through the pre-process again, and the status set for that step would never be met.
        if (k.prepared) {
            // A prepared engine for camera 2 (and camera 0's flag, which every teardown clears).
            snv7::state().engineReady[0] = 1;
            Burst first(eight(72, 40));
            EXPECT_EQ(superNightProcessV7(&first.pd()), 0);
            ASSERT_EQ(snv7::state().engineReady[2], 1);
        }
        root.writeControl(kV7Lib, k.control);
        // Clearing comes after the first capture and just before the run under test, so the
        // tear-down count below starts at zero and belongs to this run.
        standin_journal_clear(kV7Lib);
        Burst b(eight(72, 40));
        void* frame0 = b.pd().dizInputBuff[0].imageBuffer;
        {
            LogMasksOn masks;
            LogCapture log;
            EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
            const std::vector<LogLine> lines = log.take();
            // The failed step leads to exactly one conversion, and its result is logged at error
            // level even when it is 0. A log reader must therefore look at the number and not at
            // the level.
            EXPECT_EQ(linesAt(lines, "ERROR", "SN_EXIT correctImage nRet: " + std::string(k.converted ? "0" : "-9")), 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "clean init mask"), k.converted ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "ARC_SN_Uninit process_time ", false), k.converted ? 0u : 1u);
        }
        // The three checks belong together: a tear-down is in the journal exactly when the handle
        // is null afterwards, and that is exactly when the conversion failed.
        EXPECT_EQ(journalCount("ARC_TFRSN_Uninit(", kV7Lib), k.converted ? 0u : 1u);
        EXPECT_EQ(snv7::state().hHandle != nullptr, k.converted);
        // A kept engine is not the same as a prepared one. In the first case the handle stays, but
        // the flag was never set because the pre-process failed, so the next capture has to
        // prepare once more although the engine exists.
        EXPECT_EQ(snv7::state().engineReady[2], k.ready);
        // Flag 0 was set by hand in the prepared cases alone. It survives together with camera 2's
        // flag when the conversion works and is cleared with it when the engine is destroyed.
        EXPECT_EQ(snv7::state().engineReady[0], k.converted && k.ready == 1 ? 1 : 0);
        // The corrected copy replaces slot 0; otherwise slot 0 keeps frame 0.
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer != frame0, k.converted);
        root.writeControl(kV7Lib, "{}");
        standin_journal_clear(kV7Lib);
        {
            Burst next(eight(72, 40));
            EXPECT_EQ(superNightProcessV7(&next.pd()), 0);
        }
        // The count follows the ready flag and not the handle: flag 1 gives 0 preparations, flag 0
        // gives 1. After this capture camera 2 is ready in all six cases.
        EXPECT_EQ(journalCount("init mode=", kV7Lib), k.nextPrepares);
        EXPECT_FALSE(journalHas("correct input", kV7Lib));
        EXPECT_EQ(snv7::state().engineReady[2], 1);
        superNightUnregisterV7(nullptr);
        // The flags lie in the module's one shared state, which the cases have in common. The
        // hand-set flag 0 and camera 2's flag are wiped here so that the next case starts from
        // none.
        std::memset(snv7::state().engineReady, 0, sizeof(snv7::state().engineReady));
    }
}

// The module holds one engine handle but a ready flag per camera index. The test follows what that
// means: a failure on camera 1 costs camera 0 its preparation, and so does a successful
// preparation of camera 1.
TEST_F(SuperNightV7Test, AFailureOnAnotherCameraClearsEveryReadyFlag) {
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    EXPECT_EQ(snv7::state().engineReady[0], 1);
    // Camera 1 whose output cannot be allocated (the reference copy is the first allocation).
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {1});
    {
        Burst b(eight());
        // The failure is armed after the burst is built, so the burst's own buffers are not
        // counted. The second hardware buffer of the run is then its output, and the call with 0
        // after the run disarms the counter.
        DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        DIZMemTrace::failNthAllocation(0);
        EXPECT_EQ(b.pd().frameNum, 1);
    }
    // Camera 0 had been ready before camera 1 failed. Its flag has to fall too, because it vouches
    // for a handle that no longer exists; a flag left at 1 would send the next capture on camera 0
    // to a null engine.
    for (uint8_t flag : snv7::state().engineReady) EXPECT_EQ(flag, 0);
    EXPECT_EQ(snv7::state().hHandle, nullptr);
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {0});
    standin_journal_clear(kV7Lib);
    {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    EXPECT_EQ(journalCount("init mode=", kV7Lib), 1u);
    // Camera id 7 shares camera index 0 and its prepared engine.
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {7});
    {
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    // The count is still the 1 from the capture before, since the journal was not cleared. Had id
    // 7 been given a flag of its own, this would be 2.
    EXPECT_EQ(journalCount("init mode=", kV7Lib), 1u);
    EXPECT_EQ(snv7::state().engineReady[0], 1);
    // Preparing camera 1 replaces camera 0's engine, so camera 0 prepares again after it.
    for (int id : {1, 0}) {
        // Both rounds prepare: camera 1 because it is not ready, and camera 0 because camera 1
        // took over the handle. Together with the earlier preparation this makes the 3 expected
        // below.
        DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {id});
        Burst b(eight());
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    }
    EXPECT_EQ(journalCount("init mode=", kV7Lib), 3u);
    EXPECT_EQ(snv7::state().engineReady[1], 0);
}

// The fall-back follows a failed engine or the bypass; a refused output ends the run without it.
TEST_F(SuperNightV7Test, FallBackLinesFollowTheBuffers) {
    struct Case {
        const char* name;
        const char* control;
        // Counts hardware buffers from the point where the failure is armed; 0 leaves allocation
        // alone.
        int failAllocation;  // 1: the reference copy, 2: the output
        bool bypass;
        // How often three lines must appear in the run: entering the fall-back, finding no saved
        // reference copy, and a refused pre-process. The refused pre-process shows twice in a
        // capture, while a direct call of superNightPrepare logs it once.
        size_t exits, noCopy, preProcess;
        // The texts show the status a run ends with inside: -1 for the output, -5 passed on from
        // the engine and 1 for the bypass. None of them reaches the caller, who gets 0 in all four
        // cases.
        const char* status;  // the run's status line; null: the corrected copy ends the run with 0
    } cases[] = {
        {"output refused", "{}", 2, false, 0, 0, 0, "error nRet -1"},
        {"no reference copy", R"({"status": {"ARC_TFRSN_Process": -5}})", 1, false, 1, 1, 0, "error nRet -5"},
        {"bypass", "{}", 0, true, 1, 1, 0, "error nRet 1"},
        {"preparation refused", R"({"status": {"ARC_TFRSN_PreProcess": -5}})", 0, false, 1, 0, 2, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        root.writeControl(kV7Lib, k.control);
        // The bypass property counts only with debug properties on, so both are set, and this
        // happens before the register below.
        if (k.bypass) {
            g_PropEnableFlag = true;
            dizandroid::setProperty("persist.vendor.tavro.turbonight.bypass", "1");
        }
        Burst b(eight());
        ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
        // Arming comes after the register and after the burst, so the allocations of neither are
        // counted and the number names a buffer of the run itself.
        if (k.failAllocation != 0) DIZMemTrace::failNthAllocation(k.failAllocation, DIZMemTrace::Kind::HardwareBuff);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        // The failure is disarmed before anything else allocates. A case whose run stops early
        // could otherwise leave it waiting for the next case.
        DIZMemTrace::failNthAllocation(0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "outputBuffer error, camDizBufferAllocate failed"), k.failAllocation == 2 ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "SN_EXIT copy input to output"), k.exits);
        EXPECT_EQ(linesAt(lines, "ERROR", "SN_EXIT saveBuffer is null"), k.noCopy);
        EXPECT_EQ(linesAt(lines, "ERROR", "SN::ARC_SN_PreProcess::error::nRet = -5 \n"), k.preProcess);
        if (k.status != nullptr) {
            EXPECT_EQ(linesAt(lines, "INFO", k.status), 1u);
        } else {
            // The text is just the beginning of the status lines listed above, so it covers any
            // number behind it. A run that ends with the corrected copy has status 0 and must not
            // write such a line at all.
            EXPECT_EQ(linesAt(lines, "INFO", "error nRet", false), 0u);
        }
        EXPECT_EQ(b.pd().frameNum, 1);
        superNightUnregisterV7(nullptr);
        // Properties and the debug flag belong to the whole process. Left in place after the
        // bypass case, they would make the next case skip the engine.
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        root.removeControl(kV7Lib);
    }
}

// A preparation makes the engine, logs the handle before the pre-process and sets the camera's
// ready flag (none for an index past the flags); a refused or handle-less init stops before the
// pre-process, a refused pre-process leaves the flag clear. Each answers the failing status.
TEST_F(SuperNightV7Test, PreparationLinesAndTheReadyFlag) {
    const struct {
        const char* name;
        const char* control;
        // kCameras is the first index without a flag. That case shows that the preparation still
        // runs and succeeds, and that the bounds check keeps the write out of the memory behind
        // the array.
        int camera;
        long init, preProcess;  // the calls' statuses; preProcess -1: not called
        // The handle-less init answers 0, the status the engine gave, although nothing was
        // prepared. The return value alone therefore does not tell that the camera is ready; the
        // flag and the handle do.
        int64_t status;
        bool ready;
    } cases[] = {
        {"prepared", "{}", 2, 0, 0, 0, true},
        {"camera index past the flags", "{}", snv7::kCameras, 0, 0, 0, false},
        {"init refused", R"({"status": {"ARC_TFRSN_Init": -5}})", 2, -5, -1, -5, false},
        {"init without a handle", R"({"null_handle": 1})", 2, 0, -1, 0, false},
        {"pre-process refused", R"({"status": {"ARC_TFRSN_PreProcess": -4}})", 2, 0, -4, -4, false},
    };
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        root.writeControl(kV7Lib, k.control);
        snv7::State& s = snv7::state();
        // Each case begins without an engine, so a null handle afterwards comes from this case's
        // init. The journal is cleared after that, which leaves a tear-down of the previous case's
        // engine out of the checks.
        snv7::destroyEngine();
        standin_journal_clear(kV7Lib);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(snv7::superNightPrepare(k.camera), k.status);
        const std::vector<LogLine> lines = log.take();
        const std::string init = std::to_string(k.init), pre = std::to_string(k.preProcess);
        // Init counts as failed on either sign, a status other than 0 or a null handle. The handle
        // is read after the preparation, so the case with status 0 and no handle is taken as a
        // failure too.
        const bool initFailed = k.init != 0 || s.hHandle == nullptr;
        EXPECT_EQ(linesAt(lines, "INFO", "do camera id " + std::to_string(k.camera) + " prepare"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "SN::ARC_SN_init::nRet = " + init + " \n"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "ARC_SN_Init fail, return=" + init + "\n"), initFailed ? 1u : 0u);
        char handle[96];
        // The expected text is printed with %p here as well, because the form of a printed pointer
        // is left to the C library. With a failed init the handle is null and the line is expected
        // zero times.
        std::snprintf(handle, sizeof handle, "SN::ARC_SN_PreProcess::g_hHandle = %p \n", s.hHandle);
        const size_t preProcessed = k.preProcess != -1 ? 1u : 0u;
        EXPECT_EQ(linesAt(lines, "INFO", handle), preProcessed) << handle;
        EXPECT_EQ(journalHas("ARC_TFRSN_PreProcess", kV7Lib), preProcessed == 1u) << journalText(kV7Lib);
        EXPECT_EQ(linesAt(lines, "INFO", "SN::ARC_SN_PreProcess::nRet = " + pre + " \n"), preProcessed);
        // Three outcomes have to be told apart: -1 means the step was never called, 0 that it
        // worked, and anything else that the engine refused it. Only the last one asks for the
        // error line and the post-process.
        const bool refused = k.preProcess != -1 && k.preProcess != 0;
        EXPECT_EQ(linesAt(lines, "ERROR", "SN::ARC_SN_PreProcess::error::nRet = " + pre + " \n"), refused ? 1u : 0u);
        // A refused pre-process is answered by a post-process of the engine, which stays.
        EXPECT_EQ(journalHas("ARC_TFRSN_PostProcess", kV7Lib), refused) << journalText(kV7Lib);
        if (refused) EXPECT_NE(s.hHandle, nullptr);
        // Each flag is checked and not just the camera's own. For the index past the flags, i
        // never equals the camera, so all of them must be 0.
        for (int i = 0; i < snv7::kCameras; ++i) EXPECT_EQ(s.engineReady[i], k.ready && i == k.camera ? 1 : 0) << i;
    }
    superNightUnregisterV7(nullptr);
}

// Register, get-info and unregister bracket their work with their lines; the library's version
// and the metadata choice are logged at register.
TEST_F(SuperNightV7Test, LifecycleLines) {
    // The version text is set in the control before the register, because the register asks the
    // library for it and logs it with a trailing line break.
    root.writeControl(kV7Lib, R"({"version": "TurboNight 7.1.0"})");
    LogMasksOn masks;
    {
        LogCapture log;
        ASSERT_EQ(superNightRegisterV7(nullptr), 0);
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {"superNightRegisterV7  in", "supernight_loadlib E", "super_night_loadlib out",
                                 "ARC_SN_GetVersion Version=TurboNight 7.1.0\n", "superNightRegisterV7 out"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) { return l.text.rfind("mem: superNightV7 ", 0) == 0; }))
            << "register's memory scope";
        EXPECT_EQ(linesAt(lines, "DEBUG", "sn use logicmeta"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "sn use physicmeta"), 0u);
    }
    {
        // Register alone prepared nothing here, so the first capture does it. That is why the
        // preparation's lines are looked for in this block and not in the one above.
        Burst b(eight());
        LogCapture log;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "do camera id 0 prepare"), 1u);
        // No skeleton name configured: the engine gets none.
        EXPECT_TRUE(journalHas("preprocess name=null", kV7Lib)) << journalText(kV7Lib).substr(0, 400);
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_SN_preProcess start"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "ARC_SN_preProcess process_time ", false), 1u);
    }
    {
        AlgoInfoData info{};
        LogCapture log;
        EXPECT_EQ(superNightGetInfoV7(&info), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "superNightGetInfoV7 in"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "superNightGetInfoV7 out"), 1u);
    }
    // The kept engine is post-processed at unregister, whatever it answers.
    root.writeControl(kV7Lib, R"({"status": {"ARC_TFRSN_PostProcess": -7}})");
    {
        LogCapture log;
        // The engine refuses its post-process with -7, but unregister still answers 0 and writes
        // its closing lines. The error line is the sole trace of the refusal.
        EXPECT_EQ(superNightUnregisterV7(nullptr), 0);
        const std::vector<LogLine> lines = log.take();
        for (const char* line : {"superNightUnregisterV7 in", "supernight unloadlib in", "supernight unloadlib out",
                                 "superNightUnregisterV7 out"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "ERROR", "SN::ARC_SN_PostProcess::error::nRet = -7 \n"), 1u);
    }
    // Without the library record there is nothing to prepare.
    {
        LogCapture log;
        // Unregister has just dropped the library record, so this call meets a null record. It has
        // to stop there with -1, because the engine's functions are reached through that record.
        EXPECT_EQ(snv7::superNightPrepare(1), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_super_night_lib is null, return"), 1u);
    }
    // An early preparation the engine refuses fails the register.
    root.writeControl(kV7Lib, R"({"status": {"ARC_TFRSN_PreProcess": -5}})");
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 6, 0, 0, 128, 96, 0, 0, 0, 0});
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.use.physical.meta", {0});
    {
        LogCapture log;
        // With an early preparation configured the register takes over its status, here the -5 of
        // the pre-process. The unregister after this block is still needed, since the library was
        // loaded before the preparation failed.
        EXPECT_EQ(superNightRegisterV7(nullptr), -5);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "superNightPrepare failed"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "sn use physicmeta"), 1u);
    }
    superNightUnregisterV7(nullptr);
    // The library record comes from the tracked allocator.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        LogCapture log;
        EXPECT_EQ(superNightRegisterV7(nullptr), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_super_night_lib malloc fail!"), 1u);
    }
    // Disarms the allocation failure, so that it cannot hit an allocation of this test's remaining
    // part or of a later test.
    DIZMemTrace::failNthAllocation(0);
    // The progress callback: each call logged; after the time-out the stop with the time-out.
    snv7::state().processTimeout = 12000;
    {
        LogCapture log;
        // The callback is called directly, without an engine, because it needs nothing but the
        // module's state. With the flag at 0 it answers 0, which lets the engine go on; with the
        // flag at 1 it answers 6.
        EXPECT_EQ(snv7::processCancelCallback(40, 3, nullptr), 0);
        snv7::state().timeout.store(1);
        EXPECT_EQ(snv7::processCancelCallback(60, 0, nullptr), 6);
        // The flag lives in the shared state, so it is put back. Left at 1 it would stop the next
        // engine call at its first progress report.
        snv7::state().timeout.store(0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "SuperNightV7 lProgress 40 lStatus 3 "), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "SuperNightV7 lProgress 60 lStatus 0 "), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "SuperNightV7 process Callback, flag:1 timeout:12000 "), 1u);
    }
}

// The first half covers a preparation made at register from a configured list, the second the
// processor mask, which has to be restored on each way out of a run.
TEST_F(SuperNightV7Test, RegisterPreparesEarlyAndBindsTheCoresDuringARun) {
    // The journal below shows where the values go: the second, 6, becomes the init mode, and the
    // fifth and sixth become the size 128x96. The state of 2 is the module's default and not part
    // of this list.
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 6, 0, 0, 128, 96, 0, 0, 0, 0});
    snv7::state().global = snv7::GlobalParams{};  // as before any run
    EXPECT_EQ(superNightRegisterV7(nullptr), 0);
    EXPECT_TRUE(journalHas("init mode=6 state=2 size=128x96", kV7Lib));
    EXPECT_TRUE(journalHas("preprocess name=\"\"", kV7Lib));
    EXPECT_EQ(snv7::state().engineReady[0], 1);
    // A second register loads nothing and prepares anew.
    EXPECT_EQ(superNightRegisterV7(nullptr), 0);
    // The count includes the first register's preparation, so 2 means that the second register
    // prepared once more even though the camera was already ready.
    EXPECT_EQ(journalCount("init mode=6 state=2 size=128x96", kV7Lib), 2u);
    EXPECT_EQ(snv7::state().engineReady[0], 1);
    superNightUnregisterV7(nullptr);
    // A short list prepares nothing; bypass prepares nothing.
    standin_journal_clear(kV7Lib);
    // Five values end before the height, so there is no complete size to prepare with. The
    // register still answers 0: a short list is ignored and not treated as an error.
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 6, 0, 0, 128});
    EXPECT_EQ(superNightRegisterV7(nullptr), 0);
    superNightUnregisterV7(nullptr);
    DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.early.preprocess", {1, 6, 0, 0, 128, 96});
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.vendor.tavro.turbonight.bypass", "1");
    EXPECT_EQ(superNightRegisterV7(nullptr), 0);
    // The journal was last cleared before the short list, so this single check covers both
    // registers, the short one and the bypassed one.
    EXPECT_FALSE(journalHas("init mode=", kV7Lib));
    superNightUnregisterV7(nullptr);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;

    // The bind mask during the run, the old one after it, an early return too.
    DIZJsonParser::clearJsonValues();
    // Clearing the settings also removed those of the test sensor, so the sensor's camera mode is
    // loaded again before the runs below.
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE_V7": 4}}})");
    DIZJsonParser::setJsonInts("com.tavro.diz.supernight.bind.cores", {0x1});
    // The mask to come back to is read from the thread before any run. A fixed value would tie the
    // test to the machine it runs on.
    const int before = DIZCmdThread::getCpuCores();
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    // Eight frames go through the whole run, and three are refused early. The mask is bound before
    // that refusal, so the short request checks that the early way out restores it too.
    for (int frames : {8, 3}) {
        DIZCmdThread::clearJournal();
        BurstSpec spec = eight();
        spec.frames.resize(static_cast<size_t>(frames));
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "supernight DIZ thread set cpu cores mask 0x1"), 1u) << frames;
        if (frames == 8) {
            char restore[64];
            std::snprintf(restore, sizeof(restore), "supernight DIZ thread restore cpu cores mask 0x%x", before);
            EXPECT_EQ(linesAt(lines, "INFO", restore), 1u);
        }
        const std::vector<std::string> calls = DIZCmdThread::journal();
        // One call binds and at least one restores. The mask read from the thread below then
        // confirms that the last call was a restoring one.
        ASSERT_GE(calls.size(), 2u) << frames;
        EXPECT_EQ(calls.front().rfind("bindCpuCores(0x1)", 0), 0u) << calls.front();
        EXPECT_EQ(DIZCmdThread::getCpuCores(), before);
        if (frames == 3) EXPECT_EQ(b.pd().frameNum, 3);
    }
}

// The engine library must offer each of its functions, and the configured QNN library must load.
// If one is missing, the register fails with -1, leaves no library record and closes again what it
// had opened.
TEST_F(SuperNightV7Test, RegisterNeedsEveryLibrary) {
    struct Case {
        const char* variant;  // "": the engine library absent; nullptr: the QNN case
        const char* qnn;
        const char* line;
    } cases[] = {
        {"", nullptr, "loadlibrary: /odm/lib64/libarcsoft_turbo_fusion_raw_super_night.so load failed reason = "},
        {"tfrsn-noinit", nullptr, "loadlibrary: find ARC_TFRSN_Init failed!"},
        {"tfrsn-nouninit", nullptr, "loadlibrary: find ARC_TFRSN_Uninit failed!"},
        {"tfrsn-nopreprocess", nullptr, "loadlibrary: find ARC_TFRSN_PreProcess failed!"},
        {"tfrsn-noaddinput", nullptr, "loadlibrary: find ARC_TFRSN_AddOneInputInfo failed!"},
        {"tfrsn-noprocess", nullptr, "loadlibrary: find ARC_TFRSN_Process failed!"},
        {"tfrsn-nopostprocess", nullptr, "loadlibrary: find ARC_TFRSN_PostProcess failed!"},
        {"tfrsn-noloadbin", nullptr, "loadlibrary: find ARC_TFRSN_LoadBin failed!"},
        {"tfrsn-nocorrect", nullptr, "loadlibrary: find ARC_TFRSN_CorrectImage failed!"},
        {"tfrsn-nobaseframe", nullptr, "loadlibrary: find ARC_TFRSN_GetBaseFrameIndex failed!"},
        {"tfrsn-noversion", nullptr, "loadlibrary: find ARC_TFRSN_GetVersion failed!"},
        {nullptr, "libqnn_missing.so", "loadlibrary: /odm/lib64/libqnn_missing.so load failed reason = "},
        {nullptr, "../lib64/libqnn_runtime.so", "refused: not a library file name"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // Each case gets a device root of its own, so a removed or exchanged library cannot reach
        // the next case. The root vanishes at the end of the round, which is why the fixture's
        // root is set up again after the loop.
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant != nullptr && k.variant[0] != '\0') own.useVariant(k.variant, kV7File);
        if (k.variant != nullptr && k.variant[0] == '\0') ::remove(own.lib64(kV7File).c_str());
        // The two cases differ in where they stop. A plain file name that does not exist is tried
        // and fails in the loader, while a name with a path in it is refused before any load, so
        // it cannot lead out of the library directory.
        if (k.qnn != nullptr) DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", k.qnn);
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV7(nullptr), -1);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("superNightLoadlib fail"));
        EXPECT_EQ(snv7::state().lib, nullptr);
        // A failed binding closes the engine library again.
        void* still = dlopen(own.lib64(kV7File).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        // RTLD_NOLOAD opens nothing: it gives a handle only if the library is still in the
        // process. Null therefore proves that it was closed. A handle that does come back counts
        // as one more reference, which is why it is closed below.
        EXPECT_EQ(still, nullptr);
        if (still != nullptr) dlclose(still);
        DIZJsonParser::clearJsonValues();
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
    DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "libqnn_runtime.so");
    EXPECT_EQ(superNightRegisterV7(nullptr), 0);
    EXPECT_NE(snv7::state().lib->qnn, nullptr);
    EXPECT_EQ(superNightUnregisterV7(nullptr), 0);
    void* still = dlopen(root.lib64(kV7File).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "unregister leaves the engine library open";
    if (still != nullptr) dlclose(still);
}

TEST_F(SuperNightV7Test, RegisterSettingsAndEstimates) {
    // The rows pair a setting with the values on both sides of its limit. Above 14000000000 bytes
    // the second memory value is taken, below 10000000000 the low-memory list, and a thermal level
    // of 11 gives 40 seconds where 10 does not.
    struct Case {
        const char* total;
        // The list holds the value for ordinary and for large memory. With one entry it serves
        // both, so 16000000000 bytes give 700; a third entry is ignored, so {600, 800, 900} gives
        // 800.
        std::vector<int32_t> memory, low;
        const char* thermal;
        int32_t runTimeMem;
        int64_t timeout;
        // Replaces the start value of 15000 ms. The last two rows show the order of strength:
        // 20000 holds at thermal level 10, but at 11 the 40000 wins over it.
        std::vector<int32_t> cancel = {};  // "com.tavro.diz.supernight.process.canceltime"
    } cases[] = {
        {"14000000000", {600, 800}, {}, "-1", 600, 15000},
        {"14000000001", {600, 800}, {}, "10", 800, 15000},
        {"9999999999", {600, 800}, {300}, "11", 300, 40000},
        {"10000000000", {600, 800}, {300}, "-1", 600, 15000},
        {"16000000000", {700}, {}, "-1", 700, 15000},
        {"16000000000", {600, 800, 900}, {}, "-1", 800, 15000},
        {"16000000000", {700}, {}, "10", 700, 20000, {20000}},
        {"16000000000", {700}, {}, "11", 700, 40000, {20000}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.total) + " " + k.thermal);
        DIZJsonParser::setJsonInts("com.tavro.diz.supernight.runtime.memsize.v7", k.memory);
        if (!k.low.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.supernight.runtime.memsize.v7.lowmemory", k.low);
        if (!k.cancel.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.supernight.process.canceltime", k.cancel);
        Burst b(eight());
        b.param("total_memory", k.total);
        b.param("thermal_level", k.thermal);
        // The state outlives the cases, and a register without a cancel time leaves the time-out
        // as it is. Without this line the 40000 of the third case would still stand in the fourth,
        // which expects 15000.
        snv7::state().processTimeout = 15000;
        ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
        AlgoInfoData info{};
        // Both terms of the mean are set to 2500, so the estimate stays 2500 whatever the case.
        // Asking for the information updates the estimate, so it has to be set again each time.
        snv7::state().timeEstimate = 2500;
        snv7::state().lastProcessTime = 2500;
        EXPECT_EQ(superNightGetInfoV7(&info), 0);
        EXPECT_EQ(info.runTimeMemSize, k.runTimeMem);
        EXPECT_EQ(info.processTimeEstimate, 2500);
        EXPECT_EQ(snv7::state().processTimeout, k.timeout);
        superNightUnregisterV7(nullptr);
        DIZJsonParser::clearJsonValues();
    }
    // The mean takes the low 32 bits of the last process time.
    AlgoInfoData info{};
    snv7::state().timeEstimate = 2500;
    // The value is 2^32 + 1500, whose low 32 bits are 1500. The mean with the earlier estimate is
    // (2500 + 1500) / 2 = 2000; with the full 64 bits it would be far larger.
    snv7::state().lastProcessTime = (int64_t{1} << 32) + 1500;
    EXPECT_EQ(superNightGetInfoV7(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2000);
    // A null request must not count as an update. Had it been folded in, the estimate would have
    // moved on to (2000 + 1500) / 2 = 1750, and the check below would not find 2000.
    EXPECT_EQ(superNightGetInfoV7(nullptr), 0);
    EXPECT_EQ(snv7::state().timeEstimate, 2000);
    EXPECT_EQ(superNightCancelV7(nullptr), 0);
}

// Settings no key or property names keep their start values: 500 MB, 15 s, all cores, 2500 ms.
TEST_F(SuperNightV7Test, AbsentSettingsKeepTheStartValues) {
    // The setting names are made up so that no lookup succeeds. The last two entries are the words
    // that open the two log lines, one in capitals and one in small letters.
    const tfusion::SettingKeys keys = {"persist.vendor.tavro.turbonight.bypass", "memsize.absent", "lowmemory.absent",
                                       "canceltime.absent", "bindcores.absent", "SN", "sn"};
    Burst b(eight());
    tfusion::Settings s;
    LogMasksOn masks;
    LogCapture log;
    tfusion::readSettings(diztag::ALGO_SUPER_NIGHT, keys, b.pd().pParamsHolder, s);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "SN runTimeMemSize: 500, canceltime: 15000"), 1u);
    char cores[96];
    // The first mask is the thread's present one and depends on the machine, so it is read at run
    // time. The second is the start value 0xff.
    std::snprintf(cores, sizeof cores, "sn lastCpuMask: 0x%x bindCpuMask : 0xff", DIZCmdThread::getCpuCores());
    EXPECT_EQ(linesAt(lines, "INFO", cores), 1u);
    EXPECT_EQ(s.bypass, 0);
    // The mean is (2500 + 1) / 2, and the integer division drops the half: 1250.
    s.lastProcessTime = 1;  // a run of 1 ms: the estimate is the mean of its start value and it
    AlgoInfoData info{};
    tfusion::reportEstimate(s, &info);
    EXPECT_EQ(info.runTimeMemSize, 500);
    EXPECT_EQ(info.processTimeEstimate, 1250);
}

// The module's start values: 500 MB (pair 500, 500), 15 s, all cores, no total memory, no bypass,
// logical metadata, no reference frame setting, 2500 ms, camera state 2.
TEST(SuperNightV7Start, ModuleSettingsStartValues) {
    // A State built here is used instead of snv7::state(), because other tests in the same process
    // change that one. The values checked are then those of the member initialisers.
    const auto fresh = std::make_unique<snv7::State>();
    const snv7::State& s = *fresh;
    EXPECT_EQ(s.runTimeMem, 500);
    EXPECT_EQ(s.memPair[0], 500);
    EXPECT_EQ(s.memPair[1], 500);
    EXPECT_EQ(s.processTimeout, 15000);
    EXPECT_EQ(s.prevCpuMask, 0xFF);
    EXPECT_EQ(s.bindCpuMask, 0xFF);
    EXPECT_EQ(s.totalMemory, 0);
    EXPECT_EQ(s.bypass, 0);
    EXPECT_EQ(s.usePhysicalMeta, 0);
    EXPECT_EQ(s.refFrameSetting, -1);
    EXPECT_EQ(s.lastProcessTime, 2500);
    EXPECT_EQ(s.timeEstimate, 2500);
    EXPECT_EQ(s.lastCameraState, 2);
    EXPECT_EQ(s.hHandle, nullptr);
    for (uint8_t flag : s.engineReady) EXPECT_EQ(flag, 0);
}

// Each sensor key of the run parameters and the value it takes while the sensor lacks it.
TEST(SuperNightV7Start, SensorKeyDefaults) {
    using snv7::SensorKey;
    // The defaults keep a sensor without any tuning usable: camera mode 0, scene mode 3, camera
    // state 2 and the dynamic black level switched on. The parameter test below meets the same
    // numbers in its run with absent keys.
    testutil::expectRows(snv7::sensorKeyRow, &supernight::KeyRow::key, {
        {SensorKey::CameraMode, "NIGHT_SCENE_CAMERA_MODE_V7", 0},
        {SensorKey::PureRawLsc, "NIGHT_AI_PURERAW_ENABLE_LSC", 0},
        {SensorKey::DynamicBlackLevel, "SENSOR_BLACK_LEVEL_ISDYNAMIC", 1},
        {SensorKey::BayerPattern, "NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
        {SensorKey::PhysicalId, "SENSOR_PHYSICAL_ID", 0},
        {SensorKey::SceneMode, "NIGHT_SCENE_SCENE_MODE", 3},
        {SensorKey::CameraState, "NIGHT_SCENE_CAMERA_STATE", 2},
    });
}

// A request without a parameter holder: the reference frame is the request's, no exposure
// composition.
TEST_F(SuperNightV7Test, ARequestWithoutParametersTakesTheDefaults) {
    Burst b(eight());
    // With no holder there is no ref_frame_index to read, so this index must become the reference
    // frame. A value other than 0 shows that it was really taken over.
    b.pd().metaIndex = 3;
    DIZParamsHolder* holder = b.pd().pParamsHolder;
    b.pd().pParamsHolder = nullptr;
    ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
    {
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", "SN::ARC_SN_Process end, i32RefIndex: 3, exposureComposition: 0, return=0"), 1u);
    }
    // The holder is put back before the burst goes out of scope, since this local variable is the
    // only other place the pointer is kept.
    b.pd().pParamsHolder = holder;
    EXPECT_TRUE(journalHas("ref=3", kV7Lib)) << journalText(kV7Lib).substr(0, 600);
}

// The run parameters' lines follow the frame's tags and the sensor's keys.
TEST_F(SuperNightV7Test, ParameterLinesFollowTheTagsAndKeys) {
    // A count of 0 is as useful as 1: it says that a line must be missing, for example the warning
    // about a camera mode that has been configured.
    struct Line {
        const char* level;
        const char* text;
        size_t count;
    };
    struct Case {
        const char* name;
        const char* tuning;
        bool tags;  // dynamic black level, colour matrix, colour temperature, orientation
        std::vector<Line> lines;
        bool named;  // false: no sensor name tag, the tuning under "imx586"
        // The level of 64 from the tag and the fixed level both come out as 1024, so the number
        // does not tell them apart. The words in front of it, DynamicOb or staticOb, show which
        // source was used.
        const char* black;  // the first black level the EV0 raw information then takes
        int32_t orientation;
    } cases[] = {
        {"keys and tags given",
         R"("NIGHT_SCENE_CAMERA_MODE_V7": 4, "NIGHT_AI_PURERAW_ENABLE_LSC": 1, "SENSOR_PHYSICAL_ID": 2,
            "SUPER_NIGHT_CCM": [0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.25], "NIGHT_SCENE_SCENE_MODE": 5)",
         true,
         {{"ERROR", "getHDRAlgoMetaData supernight.snapshot.size is null, use the size of input image", 1},
          {"INFO", "sensorName_const = IMX_NIGHT", 1},
          {"WARN", "sensor IMX_NIGHT : camera mode not config !!!", 0},
          {"INFO", "sensor IMX_NIGHT : use pure raw", 1},
          {"INFO", "sensor IMX_NIGHT : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", 1},
          {"INFO", "superNight dynamicBlackLevel is 64.000000, 64.500000, 65.000000, 66.000000, count is 4, gDynamicObEnable is 1",
           1},
          {"INFO", "sensor IMX_NIGHT :   physical id :2", 1},
          {"WARN", "sensor IMX_NIGHT : scene mode not config,use default !!!", 0},
          {"INFO", "setGlobalInputParams, input_num:8,src_w:64 src_h:48  camera_mode:4 camera_state:2 scene_mode:5", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[1]: -6", 1},
          {"INFO", "get g_SNRAWInfo.i32EV[2]: 6", 1},
          {"DEBUG", "get CCM[0]: 1.500000", 1},
          {"DEBUG", "get CCM[8]: 1.250000", 1},
          {"DEBUG", "get CCM[0]: 0.500000 from json config", 1},
          {"DEBUG", "get CCM[8]: 0.250000 from json config", 1},
          {"INFO", "get cct: 5000", 1},
          {"ERROR", "get com.tavro.pf.colortemperature is null", 0},
          {"INFO", "get device  orientation:90 ", 1},
          {"ERROR", "fail to get gamma from vendor tag!", 1},
          {"ERROR", "getRawSRAlgoMetaData ccm is null", 0}},
         true, "DynamicOb get blacklevel[0]: 1024", 90},
        {"keys and tags absent", R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)", false,
         {{"WARN", "sensor IMX_NIGHT : camera mode not config !!!", 1},
          {"WARN", "sensor IMX_NIGHT : scene mode not config,use default !!!", 1},
          {"INFO", "setGlobalInputParams, input_num:8,src_w:64 src_h:48  camera_mode:0 camera_state:2 scene_mode:3", 1},
          {"INFO", "camera id : 0, camera mode : 0, src format : 3337", 1},
          {"INFO", "superNight ob is fixed by json", 1},
          {"ERROR", "getRawSRAlgoMetaData ccm is null", 1},
          {"ERROR", "TAG SUPER_NIGHT_CCM is null", 1},
          {"ERROR", "get com.tavro.pf.colortemperature is null", 1},
          {"INFO", "get cct: 0", 0},
          {"ERROR", "get device  orientation is null!", 1}},
         true, "staticOb get blacklevel[0]: 1024", 0},
        {"another switch value with the tag", R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 2)", true,
         {{"INFO", "superNight ob is fixed by json", 1}}, true, "staticOb get blacklevel[0]: 1024", 90},
        {"dynamic level without the tag", R"("NIGHT_SCENE_CAMERA_MODE_V7": 4)", false,
         {{"ERROR", "superNight get android.sensor.dynamicBlackLevel error", 1},
          {"INFO", "superNight ob is fixed by json", 0}},
         true, "staticOb get blacklevel[0]: 1024", 0},
        {"no sensor name", R"("NIGHT_SCENE_CAMERA_MODE_V7": 6)", false,
         {{"ERROR", "getAiNightAlgoMetaData SensorName is null", 1},
          {"INFO", "sensorName_const = imx586", 1},
          {"INFO", "setGlobalInputParams, input_num:8,src_w:64 src_h:48  camera_mode:6 camera_state:2 scene_mode:3", 1}},
         false, "staticOb get blacklevel[0]: 1024", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Settings add up between the cases, so they are wiped first. Otherwise the keys of the
        // first case would hide the warnings that the second expects for absent ones.
        DIZJsonParser::clearJsonValues();
        // The tuning goes under the name the run will look up. Without a sensor name tag that is
        // imx586, so a camera mode of 6 in the log shows that the fall-back name was really used
        // for the lookup.
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {")") + (k.named ? "IMX_NIGHT" : "imx586") +
                                      R"(": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, )" + k.tuning + "}}}");
        BurstSpec spec = eight();
        spec.evList = "[0, -6, 6, 0, 0, 0, 0, 0]";
        if (!k.named) spec.sensor = "";
        if (k.tags) {
            // Three cases decide between dynamic and fixed: tag and switch 1 give the dynamic
            // level, the tag with switch 2 gives the fixed one, and switch 1 without the tag logs
            // an error and then uses the fixed one.
            spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64.0f, 64.5f, 65.0f, 66.0f}});
            spec.extra.floats.push_back({"com.tavro.custom.ccm.sync.result", {1.5f, 0, 0, 0, 1.5f, 0, 0, 0, 1.25f}});
            spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {5000}});
            spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, 90});
        }
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        // The parameters are prepared directly, without register or engine. getEv0RawInfoMetaData
        // comes after it because it works on the switch, the levels and the format that this call
        // leaves in the module's state.
        snv7::prepareParaInfo(&b.pd());
        const std::vector<LogLine> lines = log.take();
        for (const Line& l : k.lines) EXPECT_EQ(linesAt(lines, l.level, l.text), l.count) << l.text;
        EXPECT_EQ(snv7::state().global.orientation, k.orientation);
        snv7::getEv0RawInfoMetaData(&b.pd());
        EXPECT_EQ(linesAt(log.take(), "INFO", k.black), 1u) << k.black;
        // prepareParaInfo may leave face rectangles in the module's state, so each direct call in
        // these tests is paired with this release.
        snv7::releaseFaces();
    }
}

// The run's size: the snapshot size tag with a width of at least 1 (pitch two bytes a pixel),
// else the input buffer's size and row stride.
TEST_F(SuperNightV7Test, RunSizeFromTheSnapshotTagOrTheBuffer) {
    struct Case {
        std::vector<int32_t> tag;  // empty: no tag
        int32_t width, height, pitch;  // pitch 0: the buffer's row stride
        const char* level;
        const char* line;
    } cases[] = {
        {{40, 30}, 40, 30, 80, "INFO", "iWidth = 40 iHeight = 30"},
        {{1, 30}, 1, 30, 2, "INFO", "iWidth = 1 iHeight = 30"},
        {{0, 30}, 72, 40, 0, "ERROR", "do not get right size, use the size of input image"},
        {{}, 72, 40, 0, "ERROR", "getHDRAlgoMetaData supernight.snapshot.size is null, use the size of input image"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // The input is 72x40 and thus differs from each size in the tags. A result of 72 can come
        // from the buffer alone and one of 40 in the width from the tag alone.
        BurstSpec spec = eight(72, 40);
        if (!k.tag.empty()) spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", k.tag});
        Burst b(spec);
        DizBufferDesc desc;
        ASSERT_EQ(camDizBufferDesc(b.pd().dizInputBuff[0].imageBuffer, &desc), 0);
        LogMasksOn masks;
        LogCapture log;
        snv7::prepareParaInfo(&b.pd());
        const snv7::GlobalParams& g = snv7::state().global;
        EXPECT_EQ(g.width, k.width);
        EXPECT_EQ(g.height, k.height);
        // From the tag the pitch is calculated: 40 pixels of two bytes are 80, one pixel is 2.
        // From the buffer it is the real row stride, which may be wider than 72 pixels need and so
        // is asked of the buffer and not computed.
        EXPECT_EQ(g.pitch, k.pitch != 0 ? k.pitch : static_cast<int32_t>(desc.rowStride));
        EXPECT_EQ(linesAt(log.take(), k.level, k.line), 1u);
        snv7::releaseFaces();
    }
}

// The face frame: the first of the largest EV, or the last frame in camera state 1; its faces
// scaled per axis into the run's size. The status says whether a present blob gave faces.
TEST_F(SuperNightV7Test, FacesComeFromTheFaceFrame) {
    struct Case {
        const char* name;
        int state;  // 0: not configured (2)
        bool emptyBlob;
        // A missing face record gives 0 and a record with no faces in it gives -1, so the status
        // must not be read as the number of faces. In both cases the list is null and the count 0.
        int status, count;
        // A face is given as left, top, width and height on a 32x12 grid and comes out as edges in
        // 64x48, so x doubles and y is multiplied by 4. For {1, 2, 3, 4}: left 2, top 8, right (1
        // + 3) * 2 = 8, bottom (2 + 4) * 4 = 24.
        std::vector<int32_t> rect;
        std::vector<std::string> lines;  // each once, at info level
        bool absent = false;  // the face frame has no face record
        std::vector<std::string> errors = {};  // each once, at error level
    } cases[] = {
        {"largest EV", 0, false, 0, 1, {2, 8, 8, 24},
         {"maxEvIndex:2", "super night face_num _1",
          "super night faceInfo.resultROI[0].faceRect.left=2 top=8 right=8 bottom=24 fdDimensionW=32 fdDimensionH=12 oritation=0"}},
        {"camera state 1", 1, false, 0, 1, {4, 4, 6, 12}, {"maxEvIndex:7"}},
        {"a blob without faces", 0, true, -1, 0, {}, {"super night face_num _0", "pFaceRects is NULL"}},
        {"no face record on the face frame", 0, false, 0, 0, {}, {"maxEvIndex:2"}, true,
         {"com.tavro.PlatformFaceROIInfoDIZ is null"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.state != 0) DIZJsonParser::setJsonInts("NIGHT_SCENE_CAMERA_STATE", {k.state}, kSnSensor);
        BurstSpec spec = eight();
        // Frames 2 and 3 share the largest EV of 6. Frame 3 carries a face at {9, 9, 9, 9}, so
        // picking the last of the equals would give a clearly different rectangle.
        spec.evList = "[0, -6, 6, 6, 0, 0, 0, 0]";
        spec.faceBlocks.resize(8);
        // Leaving the block out, not making it empty, is what separates the last case from the
        // third. The other frames keep their faces, so the test also shows that no other frame is
        // searched instead.
        if (!k.absent)
            spec.faceBlocks[2] = k.emptyBlob ? hdrtest::faceBlock({}, 32, 12) : hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 32, 12);
        spec.faceBlocks[3] = hdrtest::faceBlock({{9, 9, 9, 9, 0}}, 32, 12);
        spec.faceBlocks[7] = hdrtest::faceBlock({{2, 1, 1, 2, 0}}, 32, 12);
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(snv7::prepareParaInfo(&b.pd()), k.status);
        const std::vector<LogLine> lines = log.take();
        for (const std::string& l : k.lines) EXPECT_EQ(linesAt(lines, "INFO", l), 1u) << l;
        for (const std::string& l : k.errors) EXPECT_EQ(linesAt(lines, "ERROR", l), 1u) << l;
        const SNFaceInfo& f = snv7::state().faceInfo;
        EXPECT_EQ(f.i32FaceNum, k.count);
        if (k.count > 0) {
            ASSERT_NE(f.pFaceRects, nullptr);
            const SNFaceRect& r = f.pFaceRects[0];
            EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), k.rect);
        } else {
            EXPECT_EQ(f.pFaceRects, nullptr);
        }
        snv7::releaseFaces();
        // The camera state was set for the sensor and would stay there. The cases that rely on the
        // default of 2 would then take the last frame as the face frame.
        DIZJsonParser::removeJsonValue("NIGHT_SCENE_CAMERA_STATE", kSnSensor);
    }
}

// Without frame 0's metadata the preparation reads nothing more and says so in its status.
TEST_F(SuperNightV7Test, WithoutFirstFrameMetadataNothingIsRead) {
    Burst b(eight());
    camera_metadata* kept = b.pd().logicMeta[0];
    b.pd().logicMeta[0] = nullptr;
    snv7::state().usePhysicalMeta = 0;
    // 123 is a width that no burst here has. Finding it unchanged at the end shows that the call
    // returned before it wrote the run's size.
    snv7::state().global.width = 123;
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(snv7::prepareParaInfo(&b.pd()), -1);
    const std::vector<LogLine> lines = log.take();
    // The count of all lines is checked as well as the one message. A single line means that no
    // later reader ran and complained about its own missing tag.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(countMessages(lines, "ERROR",
                            [](const std::string& m) { return framedBy(m, "metaAddr _", ", meta is NULL, return"); }),
              1u);
    EXPECT_EQ(snv7::state().global.width, 123);
    EXPECT_EQ(snv7::state().faceInfo.pFaceRects, nullptr);
    // The metadata goes back into its slot before the burst ends, as the request no longer holds
    // the pointer in the meantime.
    b.pd().logicMeta[0] = kept;
}

// The IPE gamma tables of the text dump: X from the sensor's list, Y from the last frame's tag,
// replaced by the portrait list when the capture has faces, else by the plain list; truncated.
TEST_F(SuperNightV7Test, IpeGammaTablesFollowTheFaces) {
    struct Case {
        const char* name;
        bool faces, plainY, tag;  // tag: on the last frame; without it no X list either
        std::vector<uint16_t> y;
    } cases[] = {
        {"faces: the portrait list", true, true, true, {9, 10, 0}},
        {"no faces: the plain list", false, true, true, {7, 8, 0}},
        {"no faces, no plain list: the last frame's tag", false, false, true, {5, 6, 0}},
        {"no sources: both cleared after the run before", false, false, false, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.tag)
            DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAX", {1.9f, 2.5f, 300.7f}, kSnSensor);
        else
            DIZJsonParser::removeJsonValue("TURBO_RAW_IPE_GAMMAX", kSnSensor);
        // The portrait list is there in all four cases. The three without faces therefore prove
        // that it stays unused, and the last one that even with no other source it does not step
        // in.
        DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAY_PORTRAIT", {9.0f, 10.6f}, kSnSensor);
        if (k.plainY) DIZJsonParser::setJsonFloats("TURBO_RAW_IPE_GAMMAY", {7.2f, 8.0f}, kSnSensor);
        BurstSpec spec = eight();
        // All frames first get a table of ones, and the last frame's is then replaced by 5.9 and
        // 6.0. A reader that took another frame would give 1, 1 and not the expected 5, 6.
        if (k.tag) spec.extra.floats.push_back({"com.tavro.ipe.gamma.info", std::vector<float>(257, 1.0f)});
        if (k.faces) spec.faceBlocks = {hdrtest::faceBlock({{1, 2, 3, 4, 0}}, 0, 0)};
        Burst b(spec);
        const std::vector<float> last = {5.9f, 6.0f};
        if (k.tag)
            ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[7], *b.pd().vendorTagMap, "com.tavro.ipe.gamma.info",
                                               last.data(), 2),
                      0);
        snv7::prepareParaInfo(&b.pd());
        const snv7::State& st = snv7::state();
        // Values are cut and not rounded: 1.9 gives 1 and 300.7 gives 300. The fourth entry checks
        // that the table is zero behind the list, so nothing of a longer earlier table shows
        // through.
        EXPECT_EQ(std::vector<uint16_t>(st.ipeGammaX, st.ipeGammaX + 4),
                  k.tag ? (std::vector<uint16_t>{1, 2, 300, 0}) : (std::vector<uint16_t>{0, 0, 0, 0}));
        EXPECT_EQ(std::vector<uint16_t>(st.ipeGammaY, st.ipeGammaY + 3), k.y);
        snv7::releaseFaces();
        DIZJsonParser::removeJsonValue("TURBO_RAW_IPE_GAMMAY", kSnSensor);
    }
}

// A frame's gains and lux index by their sources: the maker's tags first, then the standard
// sensitivity and boost over 100, the platform lux rounded; no lux tag leaves the value.
TEST_F(SuperNightV7Test, FrameGainsAndLuxBySource) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<float>>> floats;
        int32_t boost;  // ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 0: none
        // A sensor gain of 8.0 is the burst's standard sensitivity over 100, and an isp gain of
        // 1.5 is the boost of 150 over 100. Where the maker's tags are present the same boost is
        // passed over and 1.25 is used.
        float sensor, isp;
        int32_t lux;
    } cases[] = {
        {"the lux index tag, truncated", {{"com.tavro.rawhdr.isp.luxindex", {240.7f}}}, 0, 8.0f, 1.0f, 240},
        {"the platform lux rounded up", {{"com.qti.chi.statsaec.AecLux", {240.5f}}}, 0, 8.0f, 1.0f, 241},
        {"the platform lux rounded down", {{"com.qti.chi.statsaec.AecLux", {240.4f}}}, 0, 8.0f, 1.0f, 240},
        {"the lux index before the platform lux",
         {{"com.tavro.rawhdr.isp.luxindex", {100.9f}}, {"com.qti.chi.statsaec.AecLux", {500.0f}}}, 0, 8.0f, 1.0f, 100},
        {"the maker's gains",
         {{"com.tavro.rawhdr.sensor.gain", {3.5f}}, {"com.tavro.rawhdr.isp.digital.gain", {1.25f}}}, 150, 3.5f, 1.25f, -7},
        {"the boost over 100", {}, 150, 8.0f, 1.5f, -7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec = eight();
        for (const auto& f : k.floats) spec.extra.floats.push_back(f);
        if (k.boost != 0) spec.extra.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, k.boost});
        Burst b(spec);
        _tag_ARC_TFRSN_RawInfo raw{};
        // -7 marks a value that was not written. It has to be still there when neither lux tag
        // exists, so a caller keeps the lux index it had before.
        raw.i32LuxIndex = -7;
        snv7::getRawInfoMetaData(&b.pd(), &raw, 0);
        EXPECT_FLOAT_EQ(raw.fSensorGain, k.sensor);
        EXPECT_FLOAT_EQ(raw.fISPGain, k.isp);
        EXPECT_EQ(raw.i32LuxIndex, k.lux);
    }
}

// A chain of checks on the readers that fill the engine's raw information. They share the module's
// state, so the order of the blocks counts: several checks look at values that an earlier call
// left behind.
TEST_F(SuperNightV7Test, RawInformationEdgeCases) {
    BurstSpec spec = eight();
    // 12 faces declared, ten read; 4 x 17 x 13 shading values.
    spec.faceBlocks = {hdrtest::faceBlock(std::vector<hdrtest::Face>(10, hdrtest::Face{1, 1, 2, 2, 0}), 0, 0, 12)};
    // 4 x 17 x 13 is 884 values. Split over four channels that makes 221 each, and 221 / 17 gives
    // the 13 rows checked below.
    spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(4 * 17 * 13, 1.5f)});
    Burst b(spec);
    DIZJsonParser::setJsonInts("NIGHT_AI_PURERAW_ENABLE_LSC", {1});
    snv7::state().usePhysicalMeta = 0;
    snv7::prepareParaInfo(&b.pd());
    // The record claims twelve faces but carries ten. The count has to stop at ten, so that
    // nothing behind the stored entries is read as a face.
    EXPECT_EQ(snv7::state().faceInfo.i32FaceNum, 10);
    {
        LogMasksOn masks;
        LogCapture log;
        snv7::getSuperNightShadingTable(&b.pd(), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "bEnableLSC:1, frameIndex: 0"), 1u);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
            return l.text.find("[DEBUG][ ALGO_BLOCK ] ") != std::string::npos && l.text.find("()  bEnableLSC:1, frameIndex: 0") != std::string::npos;
        }));
        EXPECT_EQ(linesAt(lines, "INFO", "ANDROID_STATISTICS_LENS_SHADING_MAP count: 884"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "i32LSChannelLength: [221 221 221 221]"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "the length of each row is not integral multiple of column!"), 0u);
    }
    EXPECT_EQ(snv7::state().rawInfo.i32LSChannelLength[0], 221);
    EXPECT_EQ(snv7::state().lscRows, 13);
    // A map in the physical metadata only, then in neither.
    {
        BurstSpec plain = eight();
        Burst p(plain);
        hdrtest::Meta physical;
        physical.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(4 * 17 * 2, 1.25f)});
        // Frame 1 gets a small map in the physical metadata alone: 4 x 17 x 2 = 136 values, 34 for
        // a channel. This is what the reader should fall back to when the logical metadata has
        // none.
        p.pd().physicMeta[1] = hdrtest::buildMetadata(physical);
        // 20 values per channel: one whole row of 17 and a remainder.
        hdrtest::Meta ragged;
        ragged.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(4 * 20, 1.0f)});
        p.pd().physicMeta[3] = hdrtest::buildMetadata(ragged);
        LogMasksOn masks;
        LogCapture log;
        // Frame 3 carries 80 values, 20 for a channel. That is one row of 17 with 3 values left
        // over, so the error line is written and the row count becomes 1.
        snv7::getSuperNightShadingTable(&p.pd(), 3);
        {
            const std::vector<LogLine> first = log.take();
            EXPECT_EQ(linesAt(first, "INFO", "i32LSChannelLength: [20 20 20 20]"), 1u);
            EXPECT_EQ(linesAt(first, "ERROR", "the length of each row is not integral multiple of column!"), 1u);
            EXPECT_EQ(snv7::state().lscRows, 1);
        }
        snv7::getSuperNightShadingTable(&p.pd(), 1);
        // Frame 2 has no map in either metadata. The reader logs one error and leaves the shared
        // table alone, so the channel length of 34 from frame 1 is still there afterwards.
        snv7::getSuperNightShadingTable(&p.pd(), 2);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "ANDROID_STATISTICS_LENS_SHADING_MAP count: 136, logicMeta lack the tags, use physicMeta"),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO", "i32LSChannelLength: [34 34 34 34]"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP get error"), 1u);
        EXPECT_EQ(snv7::state().rawInfo.i32LSChannelLength[0], 34);
    }
    _tag_ARC_TFRSN_RawInfo raw{};
    {
        LogMasksOn masks;
        LogCapture log;
        snv7::getRawInfoMetaData(&b.pd(), &raw, 0);
        const std::vector<LogLine> lines = log.take();
        // 33333333 ns as a float over 1000000, in milliseconds.
        EXPECT_EQ(linesAt(lines, "INFO", "get iShutter: 33.333332"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get sensor gain: 8.000000"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "get fISPGain: 1.000000"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.tavro.rawhdr.isp.luxindex is NULL"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "com.qti.chi.statsaec.AecLux is NULL"), 1u);
    }
    // Without a sensitivity the sensor gain stays.
    {
        BurstSpec none = eight();
        none.iso = -1;
        Burst n(none);
        LogMasksOn masks;
        LogCapture log;
        // The same raw structure is passed on from the block above. Its sensor gain of 8.0 has to
        // survive a frame without sensitivity; a fresh structure would hold 0 and prove nothing.
        snv7::getRawInfoMetaData(&n.pd(), &raw, 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "getRawInfoMetaData  ANDROID_SENSOR_SENSITIVITY null"), 1u);
        EXPECT_FLOAT_EQ(raw.fSensorGain, 8.0f);
    }
    EXPECT_FLOAT_EQ(raw.iShutter, 33.333332f);
    EXPECT_FLOAT_EQ(raw.fSensorGain, 8.0f);
    snv7::releaseFaces();
    // No shading switch configured: shading off.
    DIZJsonParser::removeJsonValue("NIGHT_AI_PURERAW_ENABLE_LSC");
    snv7::prepareParaInfo(&b.pd());
    EXPECT_EQ(snv7::state().lscEnable, 0);
    snv7::releaseFaces();

    // Black level by ISO: ISO 3200, 800, 7000 with the list [6400, 20, 1600, 10] and an odd list;
    // a threshold equal to the ISO is not below it.
    struct Ob {
        // Pairs of threshold and offset on a base of 1024. ISO 3200 is above 1600 but not above
        // 6400 and gives 1034; 7000 is above both and gives 1044; 1600 equals its threshold and
        // gives 1024. The odd fifth value has no partner and is ignored.
        int iso;
        std::vector<int32_t> list;
        int32_t black;
        float ispGain = 0;  // non-zero: no sensitivity (sensor gain 1.0), this ISP gain tag
    } obs[] = {{3200, {6400, 20, 1600, 10}, 1034}, {800, {6400, 20, 1600, 10}, 1024},
               {7000, {6400, 20, 1600, 10}, 1044}, {3200, {6400, 20, 1600, 10, 100}, 1034},
               {1600, {6400, 20, 1600, 10}, 1024}, {4000, {6400, 20, 1600, 10}, 1034, 40.0f}};
    for (const Ob& o : obs) {
        SCOPED_TRACE(o.iso);
        BurstSpec one = eight();
        // With an ISP gain given, the sensitivity is left out and the sensor gain counts as 1.0.
        // The ISO is then made from the gains, 1.0 x 40.0 x 100 = 4000, which lies above 1600 and
        // adds 10.
        one.iso = o.ispGain > 0 ? -1 : o.iso;
        if (o.ispGain > 0) one.extra.floats.push_back({"com.tavro.rawhdr.isp.digital.gain", {o.ispGain}});
        Burst c(one);
        DIZJsonParser::setJsonInts("SUPER_NIGHT_OB_OFFSET", o.list, kSnSensor);
        _tag_ARC_TFRSN_RawInfo r{};
        r.i32RawFormat = 3337;
        LogMasksOn masks;
        LogCapture log;
        snv7::getBlackLevelByIso(&c.pd(), &r, 0);
        EXPECT_EQ(r.i32BlackLevel[0], o.black);
        EXPECT_EQ(r.i32BlackLevel[3], o.black);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "sensorNameConst = IMX_NIGHT"), 1u);
        for (int k = 0; k < 4; ++k) {
            const std::string line = "ev0iso: " + std::to_string(o.iso) + ", staticOb get blacklevel[" + std::to_string(k) +
                                     "]: " + std::to_string(o.black);
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        }
    }
    // No sensor name: the list of "imx766", and a line saying the name is missing.
    {
        BurstSpec one = eight();
        one.iso = 3200;
        one.sensor = "";
        Burst c(one);
        // This reader falls back to the list of imx766, whereas prepareParaInfo uses imx586 when
        // the name is missing. The two fall-back names must not be merged without changing the
        // result: here it is 1024 + 30 = 1054.
        DIZJsonParser::setJsonInts("SUPER_NIGHT_OB_OFFSET", {1600, 30}, "imx766");
        _tag_ARC_TFRSN_RawInfo r{};
        r.i32RawFormat = 3337;
        LogMasksOn masks;
        LogCapture log;
        snv7::getBlackLevelByIso(&c.pd(), &r, 0);
        EXPECT_EQ(r.i32BlackLevel[0], 1054);
        size_t missing = 0;
        for (const LogLine& l : log.take())
            missing += l.text.size() > 45 && l.text.compare(l.text.size() - 45, 45, "()  getAiNightAlgoMetaData SensorName is null") == 0;
        EXPECT_EQ(missing, 1u);
        DIZJsonParser::removeJsonValue("SUPER_NIGHT_OB_OFFSET", "imx766");
    }
    // No OB list: 1024 for the codes 3337 to 3340, 256 for the others.
    DIZJsonParser::removeJsonValue("SUPER_NIGHT_OB_OFFSET", kSnSensor);
    // The codes 3337 and 3340 stand at both ends of the range that takes 1024, and 3345 is one of
    // the codes outside it.
    for (const auto& [code, black] : std::vector<std::pair<int32_t, int32_t>>{{3337, 1024}, {3340, 1024}, {3345, 256}}) {
        SCOPED_TRACE(code);
        Burst c(eight());
        _tag_ARC_TFRSN_RawInfo r{};
        r.i32RawFormat = code;
        LogMasksOn masks;
        LogCapture log;
        snv7::getBlackLevelByIso(&c.pd(), &r, 0);
        EXPECT_EQ(r.i32BlackLevel[0], black);
        EXPECT_EQ(r.i32BlackLevel[3], black);
        const std::vector<LogLine> lines = log.take();
        for (int k = 0; k < 4; ++k) {
            const std::string line = "staticOb get blacklevel[" + std::to_string(k) + "]: " + std::to_string(black);
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        }
    }
    // EV0 values: a dynamic black level of 64.0 is 1024 on code 3337 and 64 on 3345; exposure
    // index 100, DRC gain 1.0; the gains of the last frame of the run's count (one frame: frame 0).
    const struct {
        // The level from the tag is 64.0 in each row. Code 3337 multiplies it by 16 and gets 1024,
        // while code 3345 takes it as it is.
        int32_t code, black;
        int frames;
    } ev0s[] = {{3337, 1024, 8}, {3345, 64, 8}, {3337, 1024, 1}};
    for (const auto& [code, black, frames] : ev0s) {
        SCOPED_TRACE(std::to_string(code) + "/" + std::to_string(frames));
        Burst c(eight());
        const float lastGains[4] = {2.5f, 1.0f, 1.25f, 1.75f};
        // The gains are written to the last frame of the run's count. The burst holds eight frames
        // in each row, so the row with a count of 1 shows that the count in the state decides and
        // not the size of the request.
        ASSERT_EQ(DIZMetadata::setMetadata(c.pd().logicMeta[frames - 1], ANDROID_COLOR_CORRECTION_GAINS, lastGains, 4), 0);
        snv7::State& st = snv7::state();
        st.global.frameNum = frames;
        st.global.rawFormat = code;
        st.dynamicObEnable = 1;
        for (float& v : st.dynamicBlack) v = 64.0f;
        // The fields are set to zero first, so the 100, the 1.0 and the four gains checked below
        // must have been written by this call and not by the row before.
        st.rawInfo.i32ExpIndex = 0;
        st.rawInfo.fADRCGain = 0.0f;
        for (float& g : st.rawInfo.fWBGain) g = 0.0f;
        LogMasksOn masks;
        LogCapture log;
        snv7::getEv0RawInfoMetaData(&c.pd());
        // The last frame's gains in the order of R G / G B, one line each.
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(std::vector<float>(st.rawInfo.fWBGain, st.rawInfo.fWBGain + 4),
                  (std::vector<float>{2.5f, 1.0f, 1.25f, 1.75f}));
        for (const char* line : {"get EV 0 WBGain[0]: 2.500000", "get EV 0 WBGain[1]: 1.000000",
                                 "get EV 0 WBGain[2]: 1.250000", "get EV 0 WBGain[3]: 1.750000", "get EV 0 fADRCGain: 1.000000"})
            EXPECT_EQ(linesAt(lines, "DEBUG", line), 1u) << line;
        const std::string white = code == 3337 ? "1023" : "4095";
        for (int k = 0; k < 4; ++k) {
            const std::string bright = "get i32BrightLevel[" + std::to_string(k) + "]: " + white;
            EXPECT_EQ(linesAt(lines, "DEBUG", bright), 1u) << bright;
            const std::string dynamic = "DynamicOb get blacklevel[" + std::to_string(k) + "]: " + std::to_string(black);
            EXPECT_EQ(linesAt(lines, "INFO", dynamic), 1u) << dynamic;
        }
        EXPECT_EQ(st.rawInfo.i32BlackLevel[0], black);
        EXPECT_EQ(st.rawInfo.i32BlackLevel[3], black);
        EXPECT_EQ(st.rawInfo.i32ExpIndex, 100);
        EXPECT_FLOAT_EQ(st.rawInfo.fADRCGain, 1.0f);
    }
    // The loop left the switch on in the shared state. It is turned off so that later users of the
    // state do not pick up the black level written there.
    snv7::state().dynamicObEnable = 0;
    struct Bayer {
        // An absent value and a negative one both give 3337, the code of pattern 0. A value past
        // the table, 8, gives 3339, so the two ends do not fall back to the same code.
        bool present;
        int32_t value, code;
    } bayers[] = {{false, 0, 3337}, {true, -1, 3337}, {true, 0, 3337}, {true, 1, 3340}, {true, 2, 3338}, {true, 3, 3339},
                  {true, 4, 3347},  {true, 5, 3346},  {true, 6, 3345}, {true, 7, 3348}, {true, 8, 3339}};
    for (const Bayer& k : bayers) EXPECT_EQ(snv7::bayerCode(k.present, k.value), k.code) << k.value;
    const float g[4] = {2.0f, 1.0f, 1.0f, 1.5f};
    float out[4];
    // With code 3338 the first two gains and the last two change places: the 2.0 moves from first
    // to second and the 1.5 from fourth to third. The engine expects them in the order of the
    // sensor's pattern.
    snv7::orderGains(3338, g, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1.0f, 2.0f, 1.5f, 1.0f}));
}

// The gamma curves: X from the tuning, Y from the tuning, else the frame's tag, else a copy of X;
// the length the shorter of the two, with the warning text of the source Y came from.
TEST_F(SuperNightV7Test, GammaCurvesAndTheirLength) {
    // The start value marks the source of a curve: X begins at 1, the tuned Y at 2 and the frame's
    // tag at 3. The first Y value therefore tells which source won.
    auto ramp = [](size_t n, float first) {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = first + static_cast<float>(i);
        return v;
    };
    struct Case {
        const char* what;
        size_t x, y, tag;  // counts, 0: absent
        int32_t length;
        float y0;          // first Y value
        // The two texts differ in the blanks behind the colons: the tuned Y is reported without
        // them and the tag's Y with them. This lets the expected text check the branch as well as
        // the counts.
        const char* line;  // the warning, null: none
    } cases[] = {
        {"tuning Y shorter", 257, 256, 0, 256, 2.0f, "The size of gamma table is different, X:257, Y:256"},
        {"tag Y longer", 256, 0, 257, 256, 3.0f, "The size of gamma table is different, X: 256, Y: 257"},
        {"one tuning Y value beside a tag", 3, 1, 5, 1, 2.0f, "The size of gamma table is different, X:3, Y:1"},
        {"tag Y without X", 0, 0, 60, 0, 3.0f, nullptr},
        {"Y copied from X", 40, 0, 0, 40, 1.0f, nullptr},
        {"one X value copied to Y", 1, 0, 0, 1, 1.0f, nullptr},
    };
    // A tuned Y of a single value still wins over a tag of five and cuts the curve to length 1. A
    // tag without any X gives length 0 without a warning, but the Y pointer is set all the same.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.x > 0) DIZJsonParser::setJsonFloats("SUPER_NIGHT_GAMMA", ramp(k.x, 1.0f), kSnSensor);
        if (k.y > 0) DIZJsonParser::setJsonFloats("SUPER_NIGHT_GAMMA_Y", ramp(k.y, 2.0f), kSnSensor);
        BurstSpec spec = eight();
        if (k.tag > 0) spec.extra.floats.push_back({"com.tavro.gamma.info", ramp(k.tag, 3.0f)});
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        snv7::prepareParaInfo(&b.pd());
        const snv7::State& st = snv7::state();
        // The length is the shorter of the two counts, so 257 and 256 give 256 whichever side is
        // longer. The engine can then read both curves up to that length.
        EXPECT_EQ(st.para.i32GammaLen, k.length);
        ASSERT_NE(st.para.pGammaY, nullptr);
        EXPECT_FLOAT_EQ(st.para.pGammaY[0], k.y0);
        int warnings = 0;
        for (const LogLine& l : log.take()) {
            if (l.text.find("The size of gamma table is different") == std::string::npos) continue;
            ++warnings;
            if (k.line != nullptr) EXPECT_NE(l.text.find(k.line), std::string::npos) << l.text;
        }
        EXPECT_EQ(warnings, k.line != nullptr ? 1 : 0);
        snv7::releaseFaces();
        DIZJsonParser::removeJsonValue("SUPER_NIGHT_GAMMA", kSnSensor);
        DIZJsonParser::removeJsonValue("SUPER_NIGHT_GAMMA_Y", kSnSensor);
    }
}

TEST_F(SuperNightV7Test, RefusedRequestsKeepEveryFrame) {
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    // Three frames of the right format and four frames of format 17 are both refused. The caller
    // gets 0 either way and must look at frameNum, which is still the number it passed in.
    for (int frames : {3, 4}) {
        BurstSpec spec = eight();
        spec.frames.resize(static_cast<size_t>(frames));
        if (frames == 4) spec.format = 17;
        Burst b(spec);
        void* first = b.pd().dizInputBuff[0].imageBuffer;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        EXPECT_EQ(b.pd().frameNum, frames);
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
        // A refused request must not keep a buffer locked. A count above 0 would mean that the run
        // mapped the frame and left without giving it back.
        for (int i = 0; i < frames; ++i) EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0);
    }
    // An index outside the eight frames is refused: the request's own index is kept.
    for (const char* index : {"8", "9"}) {
        SCOPED_TRACE(index);
        Burst b(eight());
        b.param("ref_frame_index", index);
        // The request's own index is 1, which differs from both the default of 0 and the refused
        // values. Metadata 1 in slot 0 then shows that the run went on with it and fused as usual.
        b.pd().metaIndex = 1;
        camera_metadata* meta1 = b.pd().logicMeta[1];
        llhdrtest::Logged log;
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        EXPECT_TRUE(log.has(std::string("ref_frame_index ") + index + " outside the 8 frames: metaIndex 1 kept"));
        EXPECT_EQ(b.pd().logicMeta[0], meta1);
        EXPECT_EQ(b.pd().frameNum, 1);
    }
}

// Runs whose time-out fires before, during and after the engine call (ThreadSanitizer).
TEST_F(SuperNightV7Test, TimeOutsRaceNothing) {
    ASSERT_EQ(superNightRegisterV7(nullptr), 0);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // A remainder of 0 sets an instant time-out against an engine with no delay, 1 sets it
        // against 6 ms of work, and 2 gives the engine a full second, so the timer is taken down
        // unfired.
        snv7::state().processTimeout = i % 3 == 2 ? 1000 : 0;  // 0 s fires at once
        // The 6 ms are split into 3 slices, which gives a late time-out some points in the middle
        // of the work at which it can be seen.
        root.writeControl(kV7Lib, "{\"process_ms\": " + std::to_string(i % 3 == 0 ? 0 : 6) + ", \"slices\": 3}");
        Burst b(eight(16, 8));
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        // Which side wins the race is left open. What must hold either way is that one frame with
        // a buffer comes back, fused or corrected.
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, nullptr);
    }
}

}  // namespace

namespace {

// Atomic because the timer may call countFire on a thread other than the test's own.
std::atomic<int> gFired{0};
// Adds the number handed to the timer instead of 1. With the payload 3 a single call gives 3 and a
// double one 6, and with the payload 5 a wrong call of the second timer would show as 8.
void countFire(union sigval v) { gFired += v.sival_int; }

TEST(DIZTimerTest, FiresOnceUnlessDestroyedFirst) {
    android::DIZTimer::clearJournal();
    gFired = 0;
    {
        android::DIZTimer t(8, countFire, 0, 1000000, 3);  // 1 ms
        // Waits in steps of 1 ms and gives up after 2000 of them, so a timer that never fires
        // fails the check below and does not hang the test.
        for (int i = 0; i < 2000 && !t.fired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(t.fired());
    }
    // Read after the timer has been destroyed, so a second call made up to that point would be
    // included in the sum.
    EXPECT_EQ(gFired.load(), 3);
    { android::DIZTimer t(8, countFire, 30, 0, 5); }  // destroyed long before it fires
    EXPECT_EQ(gFired.load(), 3);
    // The first timer has fired, so its end leaves no entry. The second is destroyed while still
    // waiting and is the one that writes a cancel line. The nanoseconds are logged as given,
    // 1000000 for 1 ms.
    EXPECT_EQ(android::DIZTimer::journal(),
              (std::vector<std::string>{"start type=8 seconds=0 ns=1000000", "fired type=8", "start type=8 seconds=30 ns=0",
                                        "cancel type=8"}));
}

}  // namespace
