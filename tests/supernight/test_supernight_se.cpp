// Raw super night SE on the stand-in engine: the fused first slot, the engine kept between
// captures, the progress time-out, the fall-backs, the EV0 ZSL order, the offline hand-off and
// the library binding.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <sys/time.h>

#include <dirent.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZTimeCalculater.h"
#include "LogMasks.h"
#include "TraceCounters.h"
#include "SnRawFixture.h"
#include "supernight/SuperNightRaw.h"

using namespace android;
using namespace sntest;

namespace {

constexpr const char* kSeLib = "libarcsoft_super_night_se_raw";

// Binds the shared raw fixture to this generation through kSE and adds one duty of its own: the
// host clock replaced by some tests is put back before the base class tears down, also when an
// ASSERT ended the test early.
class SuperNightSETest : public SnRawTest {
protected:
    SuperNightSETest() : SnRawTest(kSE) {}
    void TearDown() override {
        setPresentTimeClock(nullptr);
        SnRawTest::TearDown();
    }
};

// Whether a line of the level and module tag carries the message (the text after the call site).
bool logged(const std::vector<LogLine>& lines, const char* level, const char* tag, const std::string& message) {
    // The head must open the line, and the message must directly follow the call site's "()  ".
    // The message may be just the start of the text, so "ARC_SN_Init process_time " matches
    // whatever duration comes after it.
    const std::string head = std::string("[") + level + "][ " + tag + " ] ";
    for (const LogLine& l : lines)
        if (l.text.rfind(head, 0) == 0 && l.text.find("()  " + message) != std::string::npos) return true;
    return false;
}

// The clock hook is given a plain function, which cannot capture anything, so the scripted time
// has to sit in a global. It is in milliseconds.
int64_t gClockMs = 0;
int64_t scriptedClock() { return gClockMs; }
// The host clock on the wall clock's base, as on the device.
int64_t wallClock() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

// Checks fusion by statistics. The frames share one level, but each has noise from its own seed,
// so averaging keeps the mean and shrinks the spread; the large frame keeps the measured spread
// steady.
TEST_F(SuperNightSETest, NoisyBurstFusesIntoSlotZero) {
    BurstSpec spec;
    spec.width = 640;
    spec.height = 480;
    Burst one(spec);
    // The noise of one unfused frame, measured rather than taken from the spec, because rounding
    // and clipping to 0..1023 can alter it slightly.
    const Stats single = stats(one.samples(0));
    Burst b(spec);
    // Kept to show below that the run puts another buffer into slot 0 instead of writing into the
    // one that was there.
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    control(R"({"crop": [8, 6, 632, 474]})");
    // The whole skeleton name reaches the engine.
    DIZJsonParser::setJsonText("com.tavro.diz.params.snse.skelname", std::string(300, 'k'));
    LogMasksOn masks;
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(log.has("skelname " + std::string(300, 'k') + " "));
    const Stats fused = stats(b.samples(0));
    EXPECT_NEAR(fused.mean, 300, 3.0);
    // Averaging six independent frames divides sigma by the square root of 6: about 24 / 2.45 =
    // 9.8, with 15 percent, or about 1.5, allowed either way.
    EXPECT_NEAR(fused.sigma, single.sigma / std::sqrt(6.0), 0.15 * single.sigma / std::sqrt(6.0));
    EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(bufferFormat(b.pd().dizInputBuff[0].imageBuffer), 32u);
    // The crop in the request is the rectangle the engine was told to report, not the full 640x480
    // frame.
    EXPECT_EQ((std::vector<int>{b.pd().cropRect.left, b.pd().cropRect.top, b.pd().cropRect.right, b.pd().cropRect.bottom}),
              (std::vector<int>{8, 6, 632, 474}));
    EXPECT_TRUE(journalHas("mode=4 state=3 size=640x480", kSeLib)) << journalText(kSeLib).substr(0, 400);
    EXPECT_TRUE(journalHas("preprocess name=\"" + std::string(300, 'k') + "\"", kSeLib));
    EXPECT_TRUE(journalHas("frames=6 scene=3 reserved=null progress=ptr user=null", kSeLib));
    EXPECT_TRUE(log.has("[ ALGO_SUPERNIGHT_SE ] SuperNightRawParams.cpp"));
    expectUnlocked(b);
}

// Counts engine starts in the journal to show who owns the engine between captures. With the
// switch on, two runs share one start and one pre-process, and unregister ends the engine; with it
// off, each run starts and ends its own.
TEST_F(SuperNightSETest, KeepSwitchKeepsTheEngineAcrossRuns) {
    for (int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {keep});
        ASSERT_EQ(SNSERegister(nullptr), 0);
        // Drops the journal lines of the previous pass, so that the counts below belong to this
        // value of the switch.
        standin_journal_clear(kSeLib);
        LogMasksOn masks;
        LogCapture log;
        for (int i = 0; i < 2; ++i) {
            Burst b(BurstSpec{});
            EXPECT_EQ(SNSEProcess(&b.pd()), 0);
        }
        // Without the switch each successful run post-processes its engine, timed.
        size_t post = 0;
        // Each matching line adds one. A kept engine gives 0 here, because its post-processing is
        // put off; two runs without the switch give 2.
        for (const LogLine& l : log.take()) post += l.text.find("()  ARC_SN_postProcess process_time ") != std::string::npos;
        EXPECT_EQ(post, keep ? 0u : 2u);
        EXPECT_EQ(journalCount(" mode=4 state=3 ", kSeLib), keep ? 1u : 2u);
        EXPECT_EQ(journalCount("preprocess name=null", kSeLib), keep ? 1u : 2u);
        // The fusion itself runs once per capture in both modes; only the start-up work around it
        // is saved.
        EXPECT_EQ(journalCount("process engine #", kSeLib), 2u);
        if (keep == 1) {
            // A second register keeps the engine but clears its ready flags: the next run starts it again.
            ASSERT_EQ(SNSERegister(nullptr), 0);
            Burst b(BurstSpec{});
            EXPECT_EQ(SNSEProcess(&b.pd()), 0);
            EXPECT_EQ(journalCount(" mode=4 state=3 ", kSeLib), 2u);
            EXPECT_EQ(journalCount("preprocess name=null", kSeLib), 2u);
        }
        // This is checked before unregister, which clears the handle in both modes and would hide
        // the difference.
        EXPECT_EQ(snse::state().hHandle != nullptr, keep == 1);
        EXPECT_EQ(SNSEUnregister(nullptr), 0);
        EXPECT_EQ(snse::state().hHandle, nullptr);
    }
    // The switch left out of the tuning is off again: the run destroys its engine.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {1});
    ASSERT_EQ(SNSERegister(nullptr), 0);
    {
        Burst b(BurstSpec{});
        EXPECT_EQ(SNSEProcess(&b.pd()), 0);
        EXPECT_NE(snse::state().hHandle, nullptr);
    }
    // There is no register between this and the next run, so the run itself has to read the switch
    // again. A value remembered from the run before would keep the engine alive.
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.isneeddelete");
    {
        Burst b(BurstSpec{});
        EXPECT_EQ(SNSEProcess(&b.pd()), 0);
        EXPECT_EQ(snse::state().hHandle, nullptr);
    }
    EXPECT_EQ(SNSEUnregister(nullptr), 0);
}

// The library's raw format code from the sensor's Bayer pattern; out of the table GBRG.
TEST_F(SuperNightSETest, RawFormatFromTheBayerPattern) {
    // Each tuning text starts with a comma because it is appended after the camera mode inside the
    // same JSON object; the empty one leaves the pattern out. Patterns 9 and -1 lie outside the
    // table on either side and give the same code.
    const std::pair<const char*, const char*> rows[] = {
        {"", "raw format=3337 "}, {R"(, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 9)", "raw format=3339 "},
        {R"(, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": -1)", "raw format=3339 "},
        {R"(, "NIGHT_SCENE_SENSOR_BAYER_PATTERN": 5)", "raw format=3346 "}};
    for (const auto& [tuning, line] : rows) {
        SCOPED_TRACE(line);
        // Without this, values loaded for the row before could still be there when a row leaves a
        // key out.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE": 4)") + tuning +
                                      "}}}");
        Burst b(BurstSpec{});
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas(line, kSeLib)) << journalText(kSeLib).substr(0, 600);
    }
}

// The engine's calls and results under the SE tag with their duration lines, a run without a
// sensor name, a kept engine restarted for another camera, and the kept engine at unregister.
TEST_F(SuperNightSETest, EngineCallsLogTheirResultsAndDurations) {
    // Level, module tag and start of the message of one expected line, in the form logged()
    // compares.
    struct Row {
        const char* level;
        const char* tag;
        const char* message;
    };
    // Looks for each row anywhere in the lines, so the order of the rows is not checked. It also
    // rejects two wordings, " cost time " and "sensorName_const", in every captured line, whatever
    // its level or tag.
    auto expectRows = [](const std::vector<LogLine>& lines, std::initializer_list<Row> rows) {
        for (const Row& r : rows) EXPECT_TRUE(logged(lines, r.level, r.tag, r.message)) << r.level << " " << r.message;
        for (const LogLine& l : lines) {
            EXPECT_EQ(l.text.find(" cost time "), std::string::npos) << l.text;
            EXPECT_EQ(l.text.find("sensorName_const"), std::string::npos) << l.text;
        }
    };
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {1});
    BurstSpec spec;
    spec.sensor = "";  // no sensor name: "imx586" for the run, "imx766" for the black levels
    Burst first(spec);
    // The version text is the engine's answer to the version call, so finding it in the log shows
    // that the answer was passed on and not a fixed text.
    control(R"({"version": "SuperNightSE 4.2.7"})");
    ASSERT_EQ(SNSERegister(nullptr), 0);
    LogMasksOn masks;
    LogCapture capture;
    EXPECT_EQ(SNSEProcess(&first.pd()), 0);
    // take() also empties the capture, so each expectRows call sees only the lines written since
    // the one before.
    expectRows(capture.take(), {{"INFO", "ALGO_SUPERNIGHT_SE", "getAiNightAlgoMetaData SensorName is null"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "gIsNeedDelete 1 "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "sensor imx586 : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!"},
                                {"INFO", "ALGO_SUPER_NIGHT", "getAiNightAlgoMetaData SensorName is null"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_getVersion start"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_getVersion process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_GetVersion Version=SuperNightSE 4.2.7\n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_Init process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_init::nRet = 0 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_PreProcess::g_hHandle = 0x"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_preProcess start"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_preProcess process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_PreProcess::nRet = 0 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN::prepare rawInfo & add one input start"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_addOneInputInfo process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN::prepare rawInfo & add one input process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_Process process_time "}});
    // Another camera: the kept engine is post-processed and made again. The lens-shading switch
    // is reported at warning level in this generation.
    DIZJsonParser::loadJsonString(
        R"({"sensors": {"imx586": {"SENSOR_PHYSICAL_ID": 1, "NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})");
    // Built from the same spec, again without a sensor name, so the run looks up "imx586" and
    // finds the physical id just loaded. That new id is what makes the kept engine unfit for this
    // capture.
    Burst second(spec);
    EXPECT_EQ(SNSEProcess(&second.pd()), 0);
    expectRows(capture.take(), {{"WARN", "ALGO_SUPERNIGHT_SE", "sensor imx586 : use pure raw"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_PostProcess::nRet = 0 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_Uninit process_time "}});
    EXPECT_NE(snse::state().hHandle, nullptr);
    // A post-process that fails at unregister is logged with its status; the engine still ends.
    control(R"({"status": {"ARC_SNSE_PostProcess": -3}})");
    // The status -3 appears only in the log: unregister still returns 0 and must go on to the
    // uninit call, or the engine would outlive its library.
    EXPECT_EQ(SNSEUnregister(nullptr), 0);
    expectRows(capture.take(), {{"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_postProcess start"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_postProcess process_time "},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_PostProcess::nRet = -3 \n"},
                                {"ERROR", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_PostProcess::error::nRet = -3 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "ARC_SN_Uninit process_time "}});
    EXPECT_EQ(snse::state().hHandle, nullptr);
    // Takes the failing post-process away again, so that the next part fails only where it means
    // to, at adding a frame.
    control("{}");
    // A frame the engine refuses.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.isneeddelete", {0});
    control(R"({"status": {"ARC_SNSE_AddOneInputInfo": -5}})");
    Burst refused(spec);
    // The refusal at frame 0 still ends in a return of 0. What the caller gets is the input copied
    // to the output, which the last row confirms.
    EXPECT_EQ(run(refused), 0);
    expectRows(capture.take(), {{"ERROR", "ALGO_SUPERNIGHT_SE", "ARC_SN_AddOneInputInfo error::index = 0, nRet = -5 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN::ARC_SN_AddOneInputInfo::error::nRet = -5 \n"},
                                {"INFO", "ALGO_SUPERNIGHT_SE", "SN_EXIT copy input to output"}});
}

// Calls the callback directly with a scripted clock. It is passed no user pointer, so the start
// time and the limit have to come from the shared state.
TEST_F(SuperNightSETest, ProgressCallbackStopsPastTheLimit) {
    // The host clock on the wall clock's base: equal to the limit goes on, one past stops.
    snraw::State& s = snse::state();
    // The rows put the limit at 8000 ms: 1,008,000 is exactly 8000 after the start and goes on
    // with 0, 1,008,001 is one past it and stops with 6. At 999,000 the clock is behind the start,
    // and the negative elapsed time must not count as a time-out.
    s.processStart = 1'000'000;
    setPresentTimeClock(scriptedClock);
    struct Case {
        int64_t now;
        int answer;
    } cases[] = {{1'008'000, 0}, {1'008'001, 6}, {999'000, 0}};
    for (const Case& k : cases) {
        gClockMs = k.now;
        EXPECT_EQ(processTimeoutCallback(0, 0, nullptr), k.answer) << k.now;
    }
}

// Lets a real fusion of 3000 ms run against a limit of 1000 ms, so the engine is stopped part way
// and the output has to come from the first input frame.
TEST_F(SuperNightSETest, TimeOutStopsALongFusionByTheCorrectedCopy) {
    DIZJsonParser::setJsonInts("com.tavro.diz.supernightse.process.timeoutthreshold", {1000});
    control(R"({"process_ms": 3000, "slices": 30})");
    setPresentTimeClock(wallClock);
    Burst b(BurstSpec{});
    // Read before the run, because slot 0 holds the output afterwards.
    const std::vector<uint16_t> base = b.samples(0);
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(journalHas("answer 6", kSeLib));
    EXPECT_TRUE(log.has("SN::ARC_SN_Process fail 5"));
    EXPECT_TRUE(log.has("SN_EXIT copy input to output 0"));
    const std::vector<uint16_t> out = b.samples(0);
    // The copy is not a plain one: the part above the black level of 64 is multiplied by 1.5,
    // rounded and clamped to 10 bits. A sample of 300 becomes 64 + 236 * 1.5 = 418, and one of 704
    // would reach 1024 and is held at 1023.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], std::min(1023.0, std::max(0.0, std::round(64 + (base[i] - 64) * 1.5)))) << i;
    // The engine never finished, so no crop of its own may appear in the request.
    EXPECT_EQ(b.pd().cropRect.right, 0);
    EXPECT_EQ(snse::state().processTimeout, 1000);
}

// Covers the path where even the corrected copy is not available and one input frame has to serve
// as the output.
TEST_F(SuperNightSETest, WithoutACopyTheFallBackFrameIsChosenByEv) {
    // In each row the chosen frame is the one with the highest EV: 0 at index 2, then -6 at index
    // 0 where no frame has EV 0, then 4 at index 1, which shows that it is not the EV closest to
    // 0.
    struct Case {
        const char* evs;
        int chosen;
    } cases[] = {{"[-6, -12, 0, -18]", 2}, {"[-6, -12, -18, -24]", 0}, {"[2, 4, -2, 1]", 1}};
    LogMasksOn masks;
    for (const Case& k : cases) {
        LogCapture capture;
        expectFallbackFrame(k.evs, k.chosen, "ARC_SNSE_Process");
        // The message names the chosen index, so the log is checked against the same choice as the
        // request.
        EXPECT_TRUE(logged(capture.take(), "ERROR", "ALGO_SUPERNIGHT_SE",
                           "SN_EXIT copy input " + std::to_string(k.chosen) + " to output"));
    }
}

// First calls the reordering alone on a table of bursts, then goes through the process entry with
// the algorithm switched off, which shows that the reordering happens there as well.
TEST_F(SuperNightSETest, Ev0ZslBurstIsRotatedToTheEvOrder) {
    // order[i] is the old index of the frame that ends up in slot i. With n trailing frames that
    // share the last EV, slot i gets frame (i + n) mod the frame count: for [-6, -12, -18, 0, 0],
    // n is 2 and the order is 2, 3, 4, 0, 1. In an all EV0 burst n equals the frame count, so
    // nothing moves. A negative last EV, another feature type or a missing tag also leaves the
    // burst alone.
    struct Case {
        const char* name;
        int feature;  // 0: tag absent
        const char* evs;
        int frames;
        std::vector<int> order;
    } cases[] = {
        {"two trailing EV0", 40, "[-6, -12, -18, 0, 0]", 5, {2, 3, 4, 0, 1}},
        {"three trailing EV0", 40, "[-6, 0, 0, 0]", 4, {3, 0, 1, 2}},
        {"all EV0", 40, "[0, 0, 0, 0]", 4, {0, 1, 2, 3}},
        {"two trailing EV +6", 40, "[-6, -6, 6, 6]", 4, {2, 3, 0, 1}},
        {"last EV negative", 40, "[0, 0, 0, -2]", 4, {0, 1, 2, 3}},
        {"feature 12", 12, "[-6, 0, 0, 0]", 4, {0, 1, 2, 3}},
        {"no feature tag", 0, "[-6, 0, 0, 0]", 4, {0, 1, 2, 3}},
        // Only the first 20 EVs are read: frames 20 and 21 count as EV 0.
        {"22 frames", 40, "[-6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, -6, 6, 0, 6, 0]", 22,
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0, 1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        spec.evList = k.evs;
        if (k.feature != 0) spec.extra.ints.push_back({"com.tavro.diz.feature.type", {k.feature}});
        Burst b(spec);
        // The pointers before the call are the reference: buffers and metadata must move together,
        // or a frame would be processed with another frame's exposure.
        std::vector<void*> buffers;
        std::vector<camera_metadata*> metas;
        for (int i = 0; i < k.frames; ++i) {
            buffers.push_back(b.pd().dizInputBuff[i].imageBuffer);
            metas.push_back(b.pd().logicMeta[i]);
            b.pd().physicMeta[i] = metas.back();  // a per-frame block of its own, only compared
        }
        b.pd().metaIndex = 1;
        swapBuffersForEV0ZSL(&b.pd());
        for (int i = 0; i < k.frames; ++i) {
            EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, buffers[static_cast<size_t>(k.order[i])]) << i;
            EXPECT_EQ(b.pd().logicMeta[i], metas[static_cast<size_t>(k.order[i])]) << i;
            EXPECT_EQ(b.pd().physicMeta[i], metas[static_cast<size_t>(k.order[i])]) << i;
            // physicMeta only borrows the logicMeta pointer here. It is cleared before the request
            // goes away, so that the same block is not held twice when the request is torn down.
            b.pd().physicMeta[i] = nullptr;
        }
        // The index stays at 1 although the frames moved, so after a rotation it refers to a
        // different frame than before.
        EXPECT_EQ(b.pd().metaIndex, 1);
    }
    // The process entry reorders before anything else, so a bypassed run leaves the new order.
    g_PropEnableFlag = true;
    // Switches the algorithm off, so any change in the slots after the run can only come from the
    // reordering.
    dizandroid::setProperty("vendor.tavro.dizSN.algo.enable", "0");
    BurstSpec spec;
    spec.frames.resize(4);
    spec.evList = "[-6, 0, 0, 0]";
    spec.extra.ints.push_back({"com.tavro.diz.feature.type", {40}});
    Burst b(spec);
    std::vector<void*> buffers;
    std::vector<camera_metadata*> metas;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(b.pd().dizInputBuff[i].imageBuffer);
        metas.push_back(b.pd().logicMeta[i]);
    }
    ASSERT_EQ(SNSERegister(nullptr), 0);
    LogMasksOn masks;
    LogCapture capture;
    // The bypassed run still has to return 0 and trace exactly one section, with no section of any
    // later stage.
    EXPECT_EQ(sectionsOf([&] { EXPECT_EQ(SNSEProcess(&b.pd()), 0); }), "superNightProcessV3,)");
    const std::vector<LogLine> lines = capture.take();
    for (const char* line : {"SN_process in", "swap buffers for ev0 zsl", "bypass supernihgt return"})
        EXPECT_TRUE(logged(lines, "INFO", "ALGO_SUPERNIGHT_SE", line)) << line;
    // The same order as in the row with three trailing EV0 frames, since this burst has the same
    // EV list.
    const int order[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, buffers[static_cast<size_t>(order[i])]) << i;
        EXPECT_EQ(b.pd().logicMeta[i], metas[static_cast<size_t>(order[i])]) << i;
    }
    expectUnlocked(b);
    // No request: nothing is reordered or run.
    EXPECT_EQ(SNSEProcess(nullptr), 0);
    SNSEUnregister(nullptr);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
}

// When the conversion to YUV follows offline, the request must be reduced to the one output frame.
// The loop shows that this happens after a good fusion and after a failed one, where the output is
// the fall-back copy.
TEST_F(SuperNightSETest, OfflineHandOffLeavesOneFrame) {
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed);
        DIZJsonParser::setJsonInts("com.tavro.supernight.offline.support", {1});
        if (failed) control(R"({"status": {"ARC_SNSE_Process": -5}})");
        Burst b(BurstSpec{});
        // The hand-off is set up with both the tuning switch above and this entry in the request's
        // algorithm list.
        b.pd().enabledAlgoList.push_back(DIZ_ALGO_RAW2YUV);
        b.pd().metaIndex = 3;
        b.param("10bits_enable", "true");
        // Request parameters are text, so the callback's address travels as a decimal number.
        b.param("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&rawHostCallback)));
        // The metadata at metaIndex, here 3, has to end up in slot 0, and the index has to become
        // 0 to match, since only one frame remains.
        camera_metadata* base = b.pd().logicMeta[3];
        // Zeroed in each pass, so that the check for exactly one callback covers this run alone.
        gRawCallbacks = 0;
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(log.has("supernightse offlineR2y"));
        EXPECT_EQ(b.pd().pParamsHolder->getValue("ipe_output_buffer_format"), "2141391882");
        EXPECT_EQ(b.pd().pParamsHolder->getValue("ipe_crop"), "1");
        EXPECT_EQ(b.pd().frameNum, 1);
        EXPECT_EQ(b.pd().metaIndex, 0);
        EXPECT_EQ(b.pd().logicMeta[0], base);
        EXPECT_EQ(gRawCallbacks, 1);
        // The five input slots that are no longer needed have to be empty, because frameNum now
        // says 1 and nobody would look at them again.
        for (int i = 1; i < 6; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
        // Drops the offline switch along with everything else, so the base tuning has to be loaded
        // again for the next pass.
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE": 4,
            "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        control("{}");
    }
}

// Follows the black level from tuning, metadata and ISO to the four values the engine receives,
// and checks the log lines that explain them.
TEST_F(SuperNightSETest, BlackLevelsFollowTheIsoOffsets) {
    // Static levels are 64 for the narrow pattern and 256 for the wide one. Dynamic levels are
    // multiplied by 16 for the narrow pattern, 4.5 giving 72, and only truncated for the wide one,
    // 64.75 giving 64. The offset list holds pairs of ISO and offset: at ISO 4000 the pair for
    // 6400 is too high and the one for 3200 adds 4, so 256 becomes 260. A last number without a
    // partner changes nothing, and with no pair at or below the ISO the offset is 0.
    struct Case {
        const char* name;
        const char* tuning;
        int iso;
        const char* line;
        std::vector<float> dynamic = {};  // the frames' dynamic black level
        std::vector<std::string> logs = {};  // each logged once per frame
        bool named = true;  // false: no sensor name; the run's keys under "imx586", these under "imx766"
    } cases[] = {
        {"narrow static", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)", 800, "black=64,64,64,64",
         {},
         {"staticOb get blacklevel[0]: 64", "staticOb get blacklevel[1]: 64", "staticOb get blacklevel[2]: 64",
          "staticOb get blacklevel[3]: 64"}},
        {"wide static", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)", 800,
         "black=256,256,256,256", {},
         {"staticOb get blacklevel[0]: 256", "staticOb get blacklevel[3]: 256"}},
        {"narrow dynamic", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 1)", 800,
         "black=72,80,96,112", {4.5f, 5.0f, 6.0f, 7.0f},
         {"DynamicOb get blacklevel[0]: 72", "DynamicOb get blacklevel[1]: 80", "DynamicOb get blacklevel[2]: 96",
          "DynamicOb get blacklevel[3]: 112"}},
        {"wide dynamic", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 1)", 800,
         "black=64,65,66,67", {64.75f, 65.0f, 66.0f, 67.0f},
         {"DynamicOb get blacklevel[0]: 64", "DynamicOb get blacklevel[3]: 67"}},
        {"offset by ISO 4000", R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "SUPER_NIGHT_SE_OB_OFFSET": [6400, 8, 3200, 4, 0, 0])",
         4000, "black=260,260,260,260", {},
         {"isoSupernightSe: 4000, offset:4, staticOb get blacklevel[0]: 260",
          "isoSupernightSe: 4000, offset:4, staticOb get blacklevel[3]: 260"}},
        {"odd list", R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "SUPER_NIGHT_SE_OB_OFFSET": [6400, 8, 3200, 4, 100])", 4000,
         "black=260,260,260,260"},
        {"no pair below ISO", R"("SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "SUPER_NIGHT_SE_OB_OFFSET": [6400, 8])", 0,
         "black=256,256,256,256", {}, {"isoSupernightSe: 0, offset:0, staticOb get blacklevel[1]: 256"}},
        {"no sensor name: the offsets of imx766", R"("SUPER_NIGHT_SE_OB_OFFSET": [3200, 4])", 4000, "black=260,260,260,260", {},
         {"isoSupernightSe: 4000, offset:4, staticOb get blacklevel[0]: 260"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(
            k.named ? std::string(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE": 4, )") + k.tuning + "}}}"
                    : std::string(R"({"sensors": {"imx586": {"NIGHT_SCENE_CAMERA_MODE": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0},
                "imx766": {)") + k.tuning + "}}}");
        BurstSpec spec;
        // An ISO of 0 is still written as a tag; only a negative value would leave it out.
        spec.iso = k.iso;
        if (!k.named) spec.sensor = "";
        // Goes into the extra tags, so every frame of the burst carries the same dynamic level.
        if (!k.dynamic.empty()) spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, k.dynamic});
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas(k.line, kSeLib)) << journalText(kSeLib).substr(0, 600);
        const std::vector<LogLine> lines = log.take();
        // Six matches, because the levels are worked out again for each of the six frames; the
        // parameter line below belongs to the whole run and appears once.
        for (const std::string& l : k.logs) EXPECT_EQ(linesAt(lines, "INFO", l), 6u) << l;
        EXPECT_EQ(linesAt(lines, "INFO",
                          "setGlobalInputParams, input_num:6,src_w:64 src_h:48  camera_mode:4 camera_state:3 scene_mode:3"),
                  1u);
    }
}

// Checks which frame's face record is used, how its rectangles are converted and how a bad count
// or record is handled.
TEST_F(SuperNightSETest, FacesOfTheBrightestFrameReachTheEngine) {
    // Records hold left, top, width and height, while the engine gets corners. With a 32x24
    // detection size and a 64x48 image the scale is 2, so {4, 6, 8, 10} becomes left 8, top 12,
    // right (4 + 8) * 2 = 24 and bottom (6 + 10) * 2 = 32. A detection size of 0 must not be
    // divided by and means scale 1. Counts above ten are cut to ten.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;  // of frame 1, the brightest
        std::vector<std::string> lines;
    } cases[] = {
        {"scaled to the image", hdrtest::faceBlock({{4, 6, 8, 10, 0}}, 32, 24), {"faces count=1 ", "face 0 (8, 12, 24, 32)"}},
        {"zero detection size: scale 1", hdrtest::faceBlock({{4, 6, 8, 10, 0}, {1, 2, 3, 4, 0}}, 0, 0),
         {"faces count=2 ", "face 0 (4, 6, 12, 16)", "face 1 (1, 2, 4, 6)"}},
        {"twelve counted: ten", hdrtest::faceBlock(std::vector<hdrtest::Face>(10, hdrtest::Face{1, 1, 2, 2, 0}), 64, 48, 12),
         {"faces count=10 "}},
        {"short record: none", std::vector<uint8_t>(12071, 1), {"faces count=0 "}},
        // The count is read signed: one with its top bit set is no face.
        {"negative count: none", hdrtest::faceBlock(std::vector<hdrtest::Face>(10, hdrtest::Face{1, 1, 2, 2, 0}), 64, 48, -1),
         {"faces count=0 "}},
        {"no record: none, told", {}, {"faces count=0 "}},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BurstSpec spec;
        // Frames 1 and 2 share the highest EV, 0, and the first of them is the one used.
        spec.evList = "[-12, 0, 0, -6, -6, -6]";
        // Frame 0 has a valid face as a decoy. In the rows that expect no faces, a fall back to
        // frame 0 would show up as a count of 1.
        spec.faceBlocks = {hdrtest::faceBlock({{0, 0, 1, 1, 0}}, 64, 48), k.block};
        Burst b(spec);
        LogCapture capture;
        EXPECT_EQ(run(b), 0);
        // The message is expected only when the record is missing. The record of 12071 bytes, one
        // short of the full 12072, is left out of this check; for it only the count of 0 is
        // tested.
        if (k.block.empty() || k.block.size() == 12072)
            EXPECT_EQ(logged(capture.take(), "ERROR", "ALGO_SUPERNIGHT_SE", "com.tavro.PlatformFaceROIInfoDIZ is null"),
                      k.block.empty());
        for (const std::string& line : k.lines) EXPECT_TRUE(journalHas(line, kSeLib)) << line;
        // The state outlives the run, so it must not keep a pointer to the rectangles of a
        // finished capture.
        EXPECT_EQ(snse::state().faceInfo.pFaceRects, nullptr);
    }
}

// Covers the failures with nothing to put into slot 0: unlike a failed fusion, these runs make no
// fall-back copy and have to leave the request as they found it.
TEST_F(SuperNightSETest, RunsWithoutAnOutputLeaveTheSlots) {
    // In the first case init itself reports 0 but hands back no handle, so the status alone is not
    // enough to tell that the engine started.
    struct Case {
        const char* name;
        bool nullHandle;
        int failAllocation;  // 0: none; 2: the output buffer
        const char* line;
    } cases[] = {
        {"engine without a handle", true, 0, "ARC_SN_Init fail, return=0"},
        {"no output buffer", false, 2, "outputBuffer error, camDizBufferAllocate failed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        control(k.nullHandle ? R"({"null_handle": 1})" : "{}");
        Burst b(BurstSpec{});
        std::vector<void*> buffers;
        for (int i = 0; i < 6; ++i) buffers.push_back(b.pd().dizInputBuff[i].imageBuffer);
        const std::vector<uint16_t> before = b.samples(0);
        ASSERT_EQ(SNSERegister(nullptr), 0);
        // Armed only after the burst is built and the library registered, so the burst's own
        // buffers are not counted and the second hardware buffer from here on is the output.
        if (k.failAllocation != 0) DIZMemTrace::failNthAllocation(k.failAllocation, DIZMemTrace::Kind::HardwareBuff);
        llhdrtest::Logged log;
        EXPECT_EQ(SNSEProcess(&b.pd()), 0);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_FALSE(log.has("SN_EXIT copy input"));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, buffers[static_cast<size_t>(i)]) << i;
        // The same pointers could still hold changed samples, so the content of slot 0 is compared
        // as well.
        EXPECT_EQ(b.samples(0), before);
        expectUnlocked(b);
        EXPECT_EQ(SNSEUnregister(nullptr), 0);
        // Disarms the fault before the next case builds its burst.
        DIZMemTrace::clearFaults();
    }
}

// Counts the dump files and text sections that a run writes at each level.
TEST_F(SuperNightSETest, DumpsFollowTheLevel) {
    struct Case {
        const char* name;
        bool dumpProp;     // the host's dump switch (level 1)
        const char* level; // "persist.vendor.tavro.rawhdr.dump", nullptr: unset
        int frames;
        // raws counts the dumped inputs plus the one output: 6 + 1 = 7 for a six-frame burst. Only
        // the first twenty inputs are written, so 24 frames give 20 + 1 = 21. At level 2 the
        // output stands alone, which gives 1 raw file and no frame sections.
        size_t raws, indexes, shading;
    } cases[] = {
        {"level 2: the output only", false, "2", 6, 1, 0, 0},
        {"24 frames: twenty inputs, no shading section", true, nullptr, 24, 21, 20, 0},
        {"6 frames: one shading section", true, nullptr, 6, 7, 6, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZDump::mDumpEnable = k.dumpProp;
        g_PropEnableFlag = k.level != nullptr;
        if (k.level != nullptr) dizandroid::setProperty("persist.vendor.tavro.rawhdr.dump", k.level);
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        // Shorter than the burst on purpose: the same list serves 6 and 24 frames, and frames
        // without an entry count as EV 0.
        spec.evList = "[0]";
        Burst b(spec);
        EXPECT_EQ(run(b), 0);
        const Dumps dumps = takeDumps();
        EXPECT_EQ(dumps.raws, k.raws);
        auto count = [&](const std::string& needle) { return dumps.count(needle); };
        EXPECT_EQ(count("[InputFrameIndex:"), k.indexes);
        EXPECT_EQ(count(" =======LSC Table R=======\n"), k.shading);
        // The version line opens frame 0's file on a line of its own.
        size_t opened = 0;
        // Finding the text at position 0 means that the file starts with it, so a version line
        // further down would not be counted. With inputs dumped, exactly one file may open this
        // way.
        for (const std::string& f : dumps.files) opened += f.rfind("\nSN Version:", 0) == 0 ? 1 : 0;
        EXPECT_EQ(opened, k.indexes > 0 ? 1u : 0u);
        // Cleared in each pass, because the level property of the first row would otherwise still
        // be set for the rows that leave it unset.
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        DIZDump::mDumpEnable = false;
    }
}

// Goes through the ways a register can fail, then the pairing of register and unregister, and last
// the figures reported to the host.
TEST_F(SuperNightSETest, RegisterFailuresAndGetInfo) {
    // Each variant of the library lacks one entry point, and the log line has to name that one, so
    // a missing symbol is found at register and not at the first call.
    struct Case {
        const char* variant;  // nullptr: the library is absent
        const char* line;
    } cases[] = {
        {nullptr, "loadlibrary: /odm/lib64/libarcsoft_super_night_se_raw.so load failed reason = "},
        {"supernightse-noinit", "loadlibrary: find ARC_SN_Init failed!"},
        {"supernightse-nouninit", "loadlibrary: find ARC_SN_Uninit failed!"},
        {"supernightse-nopreprocess", "loadlibrary: find ARC_SN_PreProcess failed!"},
        {"supernightse-noaddoneinputinfo", "loadlibrary: find ARC_SN_AddOneInputInfo failed!"},
        {"supernightse-noprocess", "loadlibrary: find ARC_SN_Process failed!"},
        {"supernightse-nopostprocess", "loadlibrary: find ARC_SN_PostProcess failed!"},
        {"supernightse-nocorrectimage", "loadlibrary: find ARC_SN_CorrectImage failed!"},
        {"supernightse-nogetversion", "loadlibrary: find ARC_SN_GetVersion failed!"},
    };
    for (const Case& k : cases) expectRegisterFails(k.variant, "libarcsoft_super_night_se_raw.so", k.line, "SNSELoadlib fail");
    // The loop above worked with library variants; this brings back the fixture's own root before
    // the register calls that have to find the full library.
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    expectRegisterMemScope();
    {
        // The tuning may give a file name only. This text has a directory part, so it is refused
        // and the register returns -1; the value is cleared afterwards because it would make the
        // later registers fail too.
        DIZJsonParser::setJsonText("com.tavro.diz.params.qnn.libpath", "../evil.so");
        llhdrtest::Logged log;
        EXPECT_EQ(SNSERegister(nullptr), -1);
        EXPECT_TRUE(log.has("QNNPath /odm/lib64/../evil.so refused: not a library file name"));
        DIZJsonParser::clearJsonValues();
    }
    // The memory trace sees the library record; a failed allocation fails the register.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        llhdrtest::Logged log;
        EXPECT_EQ(SNSERegister(nullptr), -1);
        EXPECT_TRUE(log.has("g_diz_super_night_lib malloc fail!"));
        // A failed register must leave no half-made record, since a later register keeps a binding
        // it finds in the state.
        EXPECT_EQ(snse::state().lib, nullptr);
    }
    DIZMemTrace::clearFaults();
    // Register twice keeps one binding; unregister without register touches nothing. Each entry
    // point is framed by its in and out lines.
    LogMasksOn masks;
    LogCapture entries;
    // Each call empties the capture, so every comparison covers just the entries called since the
    // last one and also fails on an extra line.
    auto entryLines = [&entries] { return bodiesAt(entries.take(), "INFO", "superNight"); };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SNSEUnregister(nullptr), 0);
    EXPECT_EQ(entryLines(), (Lines{"superNightUnregisterV3 in", "superNightUnregisterV3 out"}));
    ASSERT_EQ(SNSERegister(nullptr), 0);
    EXPECT_EQ(entryLines(), (Lines{"superNightRegisterV3  in", "superNightRegisterV3 out"}));
    snraw::Lib* lib = snse::state().lib;
    ASSERT_EQ(SNSERegister(nullptr), 0);
    // The same pointer shows that the second register reused the binding instead of loading the
    // library again.
    EXPECT_EQ(snse::state().lib, lib);
    // One unregister undoes both registers: the binding is not counted per call.
    EXPECT_EQ(SNSEUnregister(nullptr), 0);
    EXPECT_EQ(snse::state().lib, nullptr);

    AlgoInfoData info{};
    // The reported time is the mean of the estimate and the last run: (2500 + 3500) / 2 = 3000.
    snse::state().timeEstimate = 2500;
    snse::state().lastProcessTime = 3500;
    // Throws away the lines of the register and unregister calls above, so that only the get-info
    // lines are compared below.
    entries.take();
    EXPECT_EQ(SNSEGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 3000);
    EXPECT_EQ(info.runTimeMemSize, 600);
    // A null info is accepted with 0 and still logs its in and out lines, which is why the pair
    // appears twice in the next check.
    EXPECT_EQ(SNSEGetInfo(nullptr), 0);
    EXPECT_EQ(entryLines(), (Lines{"superNightGetInfoV3 in", "superNightGetInfoV3 out", "superNightGetInfoV3 in",
                                   "superNightGetInfoV3 out"}));
    EXPECT_EQ(SNSECancel(nullptr), 0);
}

}  // namespace
