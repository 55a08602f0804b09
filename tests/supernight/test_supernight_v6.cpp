// Super night, sixth generation on the stand-in engine: the time-out before, during and after
// the fusion, the offline hand-off, the engine orientation, the black-level rules and the faces.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DIZTimer.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "SnRawFixture.h"

using namespace android;
using namespace sntest;

namespace {

class SuperNightV6Test : public SnRawTest {
protected:
    SuperNightV6Test() : SnRawTest(kV6) {}
    static std::string orientationLine(int v) { return "reserved2=0 orientation=" + std::to_string(v); }
};

// The engine is set to run 3000 ms in 30 slices, about 100 ms each, so the callback is asked often
// enough to stop it soon after the timer fires. The stop is not an error for the caller: process
// still returns 0 and slot 0 holds a brightened copy of the input.
TEST_F(SuperNightV6Test, TimeOutStopsALongFusionByTheCorrectedCopy) {
    DIZJsonParser::setJsonInts("com.tavro.diz.supernightV6.process.canceltime", {1500});
    control(R"({"process_ms": 3000, "slices": 30})");
    Burst b(BurstSpec{});
    // Read before processing, because the failure path writes its result over slot 0.
    const std::vector<uint16_t> base = b.samples(0);
    ASSERT_EQ(superNightRegisterV6(nullptr), 0);
    // Drops whatever was journalled up to here, so that entry 0 below is the start made by
    // process.
    DIZTimer::clearJournal();
    LogMasksOn masks;
    llhdrtest::Logged log;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(superNightProcessV6(&b.pd()), 0);
    // A run to the end would take 3 s. The 1500 ms threshold is journalled as a timer of whole
    // seconds, 1 s and 0 ns, so the stop has to come before the 1.5 s the threshold names.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.5);
    const std::vector<std::string> timer = DIZTimer::journal();
    ASSERT_FALSE(timer.empty());
    EXPECT_EQ(timer[0], "start type=8 seconds=1 ns=0");
    EXPECT_TRUE(journalHas("answer 6"));
    EXPECT_TRUE(log.has("SuperNightV6 process Callback, flag:1 timeout:1500 "));
    EXPECT_TRUE(log.has("SN::ARC_SN_Process end, return=5 \n"));
    EXPECT_TRUE(log.has("SN::ARC_SN_Process fail 5"));
    EXPECT_TRUE(log.has("SN_EXIT copy input to output 0"));
    const std::vector<uint16_t> out = b.samples(0);
    // The expected sample scales the distance from black level 64 by 1.5, rounds it and clamps it
    // to 0..1023. For example 100 gives 64 + 36 * 1.5 = 118, 800 gives 1168 and is cut to 1023,
    // and 10 gives -17 and is raised to 0.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], std::min(1023.0, std::max(0.0, std::round(64 + (base[i] - 64) * 1.5)))) << i;
    // The engine handle belongs to a single process call; it must be gone after a stopped run too,
    // while the library stays registered.
    EXPECT_EQ(snv6::state().hHandle, nullptr);
    // The time-out stays for later registers without the key.
    EXPECT_EQ(superNightUnregisterV6(nullptr), 0);
    DIZJsonParser::clearJsonValues();
    EXPECT_EQ(superNightRegisterV6(nullptr), 0);
    EXPECT_EQ(snv6::state().processTimeout, 1500);
    // A register of the bound library reads the key again.
    DIZJsonParser::setJsonInts("com.tavro.diz.supernightV6.process.canceltime", {2500});
    {
        llhdrtest::Logged again;
        EXPECT_EQ(superNightRegisterV6(nullptr), 0);
        EXPECT_TRUE(again.has("set process timeout threshold to 2500"));
    }
    EXPECT_EQ(snv6::state().processTimeout, 2500);
    // Every progress report is logged; before the time-out the engine goes on.
    snv6::state().timeout.store(0);
    LogCapture progress;
    // With the flag at 0 the callback answers 0, which lets the engine continue.
    EXPECT_EQ(snv6::processCancelCallback(40, 3, nullptr), 0);
    EXPECT_EQ(linesAt(progress.take(), "ERROR", "SuperNightV6 lProgress 40 lStatus 3 "), 1u);
    // The timer's expiry raises the flag and logs the signal value with it.
    union sigval fired;
    // An arbitrary value; it only has to come back in the log line, which shows that the function
    // reads the int member of the union.
    fired.sival_int = 37;
    snv6::superNightTimerFunc(fired);
    EXPECT_EQ(snv6::state().timeout.load(), 1);
    EXPECT_EQ(linesAt(progress.take(), "ERROR", "timeout, sigval: 37, superNight algo flag: 1 error!!!"), 1u);
    // The flag is shared state, so the raised value is not left behind for a later callback.
    snv6::state().timeout.store(0);
}

// Runs many times under the thread sanitizer: the timer fires before the engine's first
// callback, during the fusion, or not before its end; a cancel from another thread changes
// nothing.
TEST_F(SuperNightV6Test, TimeOutBeforeDuringAndAfterTheEngine) {
    // The rows differ in how the time-out compares with the engine's run. "during" has slices of
    // about 100 ms and a 1000 ms time-out, so several reports pass before the stop; "after"
    // finishes in 40 ms, long before the timer. The flag stopped picks which of the two outcomes
    // is expected.
    struct Case {
        const char* name;
        int cancelMs;
        const char* engine;
        bool stopped;
        int repeat;
    } cases[] = {
        {"before", 500, R"({"process_ms": 2000, "slices": 4})", true, 2},
        {"during", 1000, R"({"process_ms": 1600, "slices": 16})", true, 1},
        {"after", 1000, R"({"process_ms": 40, "slices": 4})", false, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DIZJsonParser::setJsonInts("com.tavro.diz.supernightV6.process.canceltime", {k.cancelMs});
        control(k.engine);
        ASSERT_EQ(superNightRegisterV6(nullptr), 0);
        for (int r = 0; r < k.repeat; ++r) {
            // A new burst for each repeat, since a run overwrites slot 0 and the next one needs
            // untouched input.
            Burst b(BurstSpec{});
            // Cleared per repeat, otherwise records of an earlier run would satisfy the checks or
            // spoil the count of progress reports.
            standin_journal_clear(kSnLib);
            std::atomic<bool> done{false};
            // Calls cancel in a loop for the whole length of process. It captures b and done by
            // reference, so it has to be joined before they leave the scope.
            std::thread canceller([&] {
                while (!done.load()) {
                    EXPECT_EQ(superNightCancelV6(&b.pd()), 0);
                    std::this_thread::yield();
                }
            });
            // EXPECT rather than ASSERT: an early return here would destroy a joinable thread,
            // which terminates the program.
            EXPECT_EQ(superNightProcessV6(&b.pd()), 0);
            // Must come before the join, because the loop ends only when it sees this flag.
            done.store(true);
            canceller.join();
            // The two ways out exclude each other: a stopped run journals the answer 6 and the
            // correction, a finished one journals the crop of the full 64x48 frame.
            EXPECT_EQ(journalHas("answer 6"), k.stopped);
            EXPECT_EQ(journalHas("correct factor"), k.stopped);
            EXPECT_EQ(journalHas("crop 0 0 64 48"), !k.stopped);
            // One report means the flag was already up at the engine's first callback, which ended
            // the run at once.
            if (std::string(k.name) == "before") EXPECT_EQ(journalCount("progress "), 1u);
            EXPECT_EQ(snv6::state().hHandle, nullptr);
            expectUnlocked(b);
        }
        EXPECT_EQ(superNightUnregisterV6(nullptr), 0);
    }
}

// With offline support set and RAW2YUV enabled, the run writes the output format and crop
// parameters, and a burst of six is then reduced to one frame. The "three frames" row shows the
// two steps are separate: the parameters are written, yet all three frames stay and no callback is
// made.
TEST_F(SuperNightV6Test, OfflineHandOffLeavesOneFrame) {
    struct Case {
        const char* name;
        bool support;
        const char* tenBits;  // nullptr: not set
        int frames;
        const char* ipeFormat;  // nullptr: not written
        bool handOff;
        bool address = true;  // the callback parameter holds the callback's address
    } cases[] = {
        {"8 bits", true, "false", 6, "17", true},
        {"10 bits", true, "true", 6, "2141391882", true},
        {"10 bits not set", true, nullptr, 6, "17", true},
        {"no support", false, "true", 6, nullptr, false},
        {"three frames", true, "false", 3, "17", false},
        {"callback not an address", true, "false", 6, "17", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.support) DIZJsonParser::setJsonInts("com.tavro.supernight.offline.support", {1});
        BurstSpec spec;
        spec.frames.resize(static_cast<size_t>(k.frames));
        Burst b(spec);
        b.pd().enabledAlgoList.push_back(DIZ_ALGO_RAW2YUV);
        // A non-zero index, so that the later move of the base metadata to slot 0 can be told from
        // metadata that never moved.
        b.pd().metaIndex = k.frames > 3 ? 3 : 1;
        if (k.tenBits != nullptr) b.param("10bits_enable", k.tenBits);
        // The address travels as decimal text. The row with the word "callback" checks that text
        // which is no number is not called, while the hand-off itself still happens.
        b.param("jni_custom_data_callback_ptr",
                k.address ? std::to_string(reinterpret_cast<uintptr_t>(&rawHostCallback)) : std::string("callback"));
        // Saved before the run, since the hand-off resets metaIndex to 0 and the original slot
        // could no longer be looked up.
        camera_metadata* base = b.pd().logicMeta[b.pd().metaIndex];
        gRawCallbacks = 0;
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_EQ(log.has("supernight offlineR2y"), k.support);
        DIZParamsHolder* h = b.pd().pParamsHolder;
        // A parameter that was not written reads back as an empty string, which is what the row
        // without support expects.
        EXPECT_EQ(h->getValue("ipe_output_buffer_format"), k.ipeFormat != nullptr ? k.ipeFormat : "");
        EXPECT_EQ(h->getValue("ipe_crop"), k.ipeFormat != nullptr ? "1" : "");
        EXPECT_EQ(b.pd().frameNum, k.handOff ? 1 : k.frames);
        EXPECT_EQ(gRawCallbacks, k.handOff && k.address ? 1 : 0);
        if (k.handOff) {
            if (k.address) EXPECT_EQ(gRawLastCode, 6);
            EXPECT_EQ(b.pd().logicMeta[0], base);
            EXPECT_EQ(b.pd().metaIndex, 0);
            // The buffers of all frames but the first must be given up, leaving no pointer to them
            // in the burst.
            for (int i = 1; i < k.frames; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
            EXPECT_NE(b.pd().dizInputBuff[0].imageBuffer, nullptr);
        }
        // Removes the support key, which a row sets but never unsets; "no support" relies on this.
        DIZJsonParser::clearJsonValues();
        // Gives the rows that follow the clear a sensor entry with the dynamic black level
        // switched off.
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
    }
}

// 90 and 270 pass through unchanged and 180 becomes 0. Everything else ends at 180: a tag of 0, an
// odd angle such as 45 and a missing tag. Only the missing tag is logged.
TEST_F(SuperNightV6Test, EngineGetsTheDeviceOrientation) {
    struct Case {
        int tag;  // -1: no tag
        int engine;
    } cases[] = {{90, 90}, {270, 270}, {180, 0}, {0, 180}, {45, 180}, {-1, 180}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        BurstSpec spec;
        // 0 is a real tag value, so a negative number marks the row without a tag.
        if (k.tag >= 0) spec.extra.ints.push_back({"com.tavro.preview.orientation", {k.tag}});
        Burst b(spec);
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(journalHas(orientationLine(k.engine))) << journalText().substr(0, 300);
        EXPECT_EQ(log.has("get com.tavro.preview.orientation null"), k.tag < 0);
    }
    // The tag is the face frame's, the frame of the largest EV: frame 0 says 90, frame 2 says 270.
    BurstSpec spec;
    // Makes frame 2 the one with the largest EV, 4 against 0 for the others.
    spec.evList = "[0, 0, 4, 0, 0, 0]";
    spec.extra.ints.push_back({"com.tavro.preview.orientation", {90}});
    Burst b(spec);
    // Overwrites the tag in frame 2 alone, after the burst has given 90 to the frames; an engine
    // value of 270 can then only come from that frame.
    const int32_t faceFrame = 270;
    ASSERT_EQ(DIZMetadata::setMetadata(b.pd().logicMeta[2], *b.pd().vendorTagMap, "com.tavro.preview.orientation",
                                       &faceFrame, 1),
              0);
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(journalHas(orientationLine(270))) << journalText().substr(0, 300);
}

// Each frame's text gives the engine's orientation right after the raw format, before the faces.
TEST_F(SuperNightV6Test, TextDumpCarriesTheDeviceOrientation) {
    DIZDump::mDumpEnable = true;
    BurstSpec spec;
    spec.extra.ints.push_back({"com.tavro.preview.orientation", {90}});
    Burst b(spec);
    EXPECT_EQ(run(b), 0);
    const Dumps dumps = takeDumps();
    // The three lines are matched as one string, so their order and adjacency are checked too; 6
    // is one match per frame of the burst.
    EXPECT_EQ(dumps.count("\nraw_format:3337\ndevice_orientation:90\nface_cnt:0\n"), 6u) << dumps.text.substr(0, 900);
}

// The first rows vary the raw code and the source of the level. A dynamic level of 64.0 reaches
// the engine as 1024 for code 3338, that is times 16, but as 64 for 3346. With the dynamic level
// off, 3338 gets 64, while 3345 gets the configured base, or 256 when no key is set.
TEST_F(SuperNightV6Test, BlackLevelFollowsTheCodeAndTheIso) {
    struct Case {
        const char* name;
        const char* tuning;
        bool dynamic64;  // the frames carry a dynamic black level of 64.0
        int iso;
        const char* black;
        std::vector<std::pair<const char*, std::string>> lines = {};  // each logged once per frame
    } cases[] = {
        {"3338 dynamic", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2)", true, 800, "1024,1024,1024,1024",
         {{"INFO", "DynamicOb get blacklevel[0]: 1024"}, {"INFO", "DynamicOb get blacklevel[1]: 1024"},
          {"INFO", "DynamicOb get blacklevel[2]: 1024"}, {"INFO", "DynamicOb get blacklevel[3]: 1024"}}},
        {"3346 dynamic", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 5)", true, 800, "64,64,64,64"},
        {"3338 fixed", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 2, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)", true, 800, "64,64,64,64",
         {{"INFO", "staticOb get blacklevel[0]: 64"}, {"INFO", "staticOb get blacklevel[1]: 64"},
          {"INFO", "staticOb get blacklevel[2]: 64"}, {"INFO", "staticOb get blacklevel[3]: 64"}}},
        {"3345 base only",
         R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "com.tavro.diz.params.supernight.blacklevel": 200)",
         false, 800, "200,200,200,200", {{"INFO", "SupernightBlackLevel 200 "}}},
        {"3345 no keys", R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0)", false, 800,
         "256,256,256,256", {{"ERROR", "com.tavro.diz.params.supernight.BlackLevel not config"}}},
    };
    // The list holds pairs of ISO and offset, highest ISO first. ISO 900 passes 800 and gets 256 +
    // 10 = 266; ISO 600 passes only 400 and gets 256 + 20 = 276; ISO 300 passes neither and gets
    // 256. The offsets go on top of 256, not on the configured 200, which is used as it stands at
    // ISO 0.
    const char* pairs = R"("NIGHT_SCENE_SENSOR_BAYER_PATTERN": 6, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0,
        "com.tavro.diz.params.supernight.blacklevel": 200, "SUPER_NIGHT_OB_OFFSET_V6": [800, 10, 400, 20])";
    std::vector<Case> rows(std::begin(cases), std::end(cases));
    rows.push_back({"ISO 900", pairs, false, 900, "266,266,266,266",
                    {{"INFO", "ev0iso: 900, staticOb get blacklevel[0]: 266"},
                     {"INFO", "ev0iso: 900, staticOb get blacklevel[3]: 266"}}});
    rows.push_back({"ISO 600", pairs, false, 600, "276,276,276,276",
                    {{"INFO", "ev0iso: 600, staticOb get blacklevel[1]: 276"},
                     {"INFO", "ev0iso: 600, staticOb get blacklevel[2]: 276"}}});
    rows.push_back({"ISO 300", pairs, false, 300, "256,256,256,256"});
    rows.push_back({"ISO 0", pairs, false, 0, "200,200,200,200"});
    for (const Case& k : rows) {
        SCOPED_TRACE(k.name);
        // Without this a key from an earlier row would survive; "3345 no keys" follows a row that
        // sets the base level.
        DIZJsonParser::clearJsonValues();
        const std::string sensor = std::string("{") + k.tuning + "}";
        // The same tuning goes under both sensor names, so the result does not depend on which one
        // is looked up.
        DIZJsonParser::loadJsonString("{\"sensors\": {\"IMX_NIGHT\": " + sensor + ", \"imx766\": " + sensor + "}}");
        BurstSpec spec;
        spec.iso = k.iso;
        if (k.dynamic64) spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {64, 64, 64, 64}});
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        // The engine journals the level once per frame, so all six frames must carry the same four
        // values.
        EXPECT_EQ(journalCount(std::string("black=") + k.black), 6u) << journalText().substr(0, 500);
        const std::vector<LogLine> lines = log.take();
        for (const auto& l : k.lines) EXPECT_EQ(linesAt(lines, l.first, l.second), 6u) << l.second;
    }
}

// An output buffer refused takes the failure path: the corrected copy goes to slot 0.
TEST_F(SuperNightV6Test, RefusedOutputBufferTakesTheFailurePath) {
    control(R"({"correct_factor": 1.5})");
    Burst b(BurstSpec{});
    const std::vector<uint16_t> base = b.samples(0);
    ASSERT_EQ(superNightRegisterV6(nullptr), 0);
    // Armed only now, after the burst and the register, so that the count starts with the
    // allocations made by process.
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::HardwareBuff);  // the copy, then the output
    llhdrtest::Logged log;
    // As with a time-out, the caller sees success, because slot 0 still gets a usable picture.
    EXPECT_EQ(superNightProcessV6(&b.pd()), 0);
    EXPECT_TRUE(log.has("outputBuffer error, DIZ_MEM_HARDWARE_RELEASE failed"));
    EXPECT_TRUE(log.has("SN_EXIT copy input to output 0"));
    EXPECT_FALSE(journalHas("crop 0 0 64 48"));
    const std::vector<uint16_t> out = b.samples(0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], std::min(1023.0, std::max(0.0, std::round(64 + (base[i] - 64) * 1.5)))) << i;
    // The failure path leaves early and must still release every buffer lock it took.
    expectUnlocked(b);
}

// Without the size tag the input's own size is used; without the sensor name, "imx586".
TEST_F(SuperNightV6Test, SizeAndSensorFallBacksAreLogged) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named);
        BurstSpec spec;
        // An empty name stands for a burst without the sensor name; the raw-size key is then set
        // under the fall-back name, so it would be found if it were used.
        if (!named) spec.sensor.clear();
        // No raw-size override in this generation.
        DIZJsonParser::setJsonInts("SENSOR_RAW_SIZE", {40, 30}, named ? kSnSensor : "imx586");
        Burst b(spec);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "reconfig by SENSOR_RAW_SIZE w 40 h 30"), 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get ainight.snapshot.size is null, use the size of input image"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "get SensorName is null"), named ? 0u : 1u);
        // The burst's own 64x48, not the configured 40x30, in both rows.
        EXPECT_TRUE(journalHas("size=64x48"));
    }
}

// No cap of ten here: every face slot of the record (eleven, before its detection size) counts.
TEST_F(SuperNightV6Test, EveryFaceOfTheRecordReachesTheEngine) {
    // The count in the record and the faces filled in are set apart on purpose. The engine gets
    // the count, but at most the eleven slots the record has: 7 stays 7, while 15 and 40 both
    // become 11.
    struct Case {
        int faces;
        int32_t count;  // the record's count
        int engine;
    } cases[] = {{7, 7, 7}, {11, 15, 11}, {11, 40, 11}, {0, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        BurstSpec spec;
        spec.faceBlocks = {hdrtest::faceBlock(std::vector<hdrtest::Face>(static_cast<size_t>(k.faces), hdrtest::Face{1, 1, 2, 2, 0}),
                                              0, 0, k.count)};
        Burst b(spec);
        EXPECT_EQ(run(b), 0);
        // The space after the number keeps a count of 1 from matching the text for 11.
        EXPECT_TRUE(journalHas("faces count=" + std::to_string(k.engine) + " ")) << journalText().substr(0, 300);
    }
}

// Walks through two failing registers, one for a missing symbol and one for a refused allocation,
// and then a good one, which shows that neither failure blocks a later attempt.
TEST_F(SuperNightV6Test, RegisterFailuresAndGetInfo) {
    StandinRoot own;
    dizfs::setDeviceRoot(own.root());
    // This variant lacks ARC_SN_CorrectImage. The symbol is required, so register fails as a whole
    // and leaves no library record in the state.
    own.useVariant("supernight-nocorrect", "libarcsoft_super_night_raw.so");
    {
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV6(nullptr), -1);
        EXPECT_TRUE(log.has("loadlibrary: find ARC_SN_CorrectImage failed!"));
        EXPECT_EQ(snv6::state().lib, nullptr);
    }
    // Back to the fixture's root, where the library is complete, so the next failure can only come
    // from the allocation.
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    expectRegisterMemScope();
    // The memory trace sees the library record; a failed allocation fails the register.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    {
        llhdrtest::Logged log;
        EXPECT_EQ(superNightRegisterV6(nullptr), -1);
        EXPECT_TRUE(log.has("g_diz_super_night_lib DIZ_MEM_MALLOC fail!"));
    }
    ASSERT_EQ(superNightRegisterV6(nullptr), 0);
    // Exactly one native block above the starting count: the library record of the good register.
    // The failed ones left nothing allocated.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore + 1);
    AlgoInfoData info{};
    // Sets the last measured time by hand, so the estimate can be checked without a run: 1500 has
    // to give 2000.
    snv6::state().lastProcessTime = 1500;
    EXPECT_EQ(superNightGetInfoV6(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 2000);
    EXPECT_EQ(info.runTimeMemSize, 600);
    // The third generation's state is its own.
    EXPECT_EQ(snv3::state().lib, nullptr);
}

}  // namespace
