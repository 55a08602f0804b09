// AI night on the SuperIQ stand-in: the burst fused in place into the first frame, the records
// the engine is handed, skipped runs, the binding and the handler, get-info, dumps and drawing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AiNightFixture.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"

using namespace android;
using namespace aintest;

namespace {

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::set<std::string> files(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

TEST_F(AiNightTest, FifteenFramesFuseTwelveIntoTheFirst) {
    BurstSpec spec;
    spec.frames = std::vector<BurstFrame>(15);
    spec.evList = "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]";
    spec.sigma = 24;
    Burst b(spec);
    const Stats single = stats(b.samples(0));
    void* first = b.pd().dizInputBuff[0].imageBuffer;
    EXPECT_EQ(run(b), 0);
    EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(b.pd().frameNum, 15);
    const Stats fused = stats(b.samples(0));
    EXPECT_NEAR(fused.mean, 300, 3.0);
    EXPECT_NEAR(fused.sigma, single.sigma / std::sqrt(12.0), 0.15 * single.sigma / std::sqrt(12.0));
    EXPECT_TRUE(siqHas("process inputs=12"));
    EXPECT_FALSE(siqHas("input 12 "));
    // Frame 0's gains: ISO 800, no boost; gains (2.0, 1.0, 1.1, 1.5) kept (green not above 1).
    EXPECT_TRUE(siqHas("input 0 format=10 orientation=0 size=64x48 data=ptr bytes=6144 gamma=2.2 iso=800 sensor=8 isp=1 drc=0 "
                       "wb=2,1,1.5 black=64,64,64,64 lux=0 exposure=0.0333333 cct=0 faces=0 face_orientation=0 bayer=3,16"))
        << journalText(kSiqLib).substr(0, 800);
    EXPECT_TRUE(siqHas("output format=10 orientation=0 size=64x48 data=ptr bytes=6144 gamma=0 iso=0 sensor=0 isp=0 drc=0 "
                       "wb=0,0,0 black=0,0,0,0 lux=0 exposure=0 cct=0 faces=0 face_orientation=0 bayer=3,16"));
    EXPECT_TRUE(siqHas("process end"));
    expectUnlocked(b);
    // A single frame runs too.
    BurstSpec one;
    one.frames.resize(1);
    one.evList = "[0]";
    Burst c(one);
    EXPECT_EQ(run(c), 0);
    EXPECT_TRUE(siqHas("process inputs=1"));
}

// Each input record takes its own frame's values: frame 2 two stops down trades its sensor gain
// (8 / 4 = 2, ISO 200), and has a lux and a DRC gain of its own; the colour temperature is shared.
TEST_F(AiNightTest, InputRecordsTakeTheirFramesValues) {
    BurstSpec spec;
    spec.evList = "[0, 0, -12, 0, 0, 0]";
    spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {5000}});
    Burst b(spec);
    camera_metadata* m2 = b.pd().logicMeta[2];
    const float lux = 50.0f, drc = 2.5f;
    ASSERT_EQ(add_camera_metadata_entry(m2, DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT), &lux, 1), 0);
    ASSERT_EQ(add_camera_metadata_entry(m2, DIZVendorTags::registerTag("com.qti.stats_control.drc_gain", TYPE_FLOAT), &drc, 1), 0);
    hdrtest::vendorTagMap();  // the request's tag map takes the tags just registered
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(siqHas("input 2 format=10 orientation=0 size=64x48 data=ptr bytes=6144 gamma=2.2 iso=200 sensor=2 isp=1 drc=2.5 "
                       "wb=2,1,1.5 black=64,64,64,64 lux=50 exposure=0.0333333 cct=5000 faces=0 face_orientation=0 bayer=3,16"))
        << journalText(kSiqLib).substr(0, 2000);
    EXPECT_TRUE(siqHas("input 0 format=10 orientation=0 size=64x48 data=ptr bytes=6144 gamma=2.2 iso=800 sensor=8 isp=1 drc=0 "
                       "wb=2,1,1.5 black=64,64,64,64 lux=0 exposure=0.0333333 cct=5000 "));
}

// The faces of the first frame (at most 4) reach every input record as (left, top, width, height),
// with the orientation; the colour matrix of the first frame goes in row by row.
TEST_F(AiNightTest, InputRecordsCarryTheFacesAndTheColourMatrix) {
    BurstSpec spec;
    spec.faceBlocks = {hdrtest::faceBlock({{4, 8, 10, 6, 0}, {20, 8, 4, 4, 0}, {30, 30, 8, 8, 0}, {40, 2, 6, 6, 0}, {1, 1, 2, 2, 0}},
                                          0, 0, 5)};
    spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, 180});
    const std::vector<float> ccm{1.5f, -0.25f, -0.25f, -0.5f, 1.75f, -0.25f, 0.125f, -0.625f, 1.5f};
    spec.extra.floats.push_back({"com.tavro.isp.ccm.gains", ccm});
    spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {60.0f, 61.0f, 62.0f, 63.0f}});
    Burst b(spec);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(run(b), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get CCM[0]: 1.500000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get CCM[7]: -0.625000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get blacklevel[0]: 60.000000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get blacklevel[3]: 63.000000"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "get CCM[", false), 9u);
    EXPECT_EQ(linesAt(lines, "INFO", "get blacklevel[", false), 4u);
    EXPECT_EQ(linesAt(lines, "INFO", "ai night face_num 4"), 1u);
    EXPECT_TRUE(siqHas(" black=60,61,62,63 "));
    for (const char* face : {"input 0 face 0 (4, 8, 10, 6)", "input 0 face 3 (40, 2, 6, 6)", "input 5 face 0 (4, 8, 10, 6)",
                             "input 5 face 3 (40, 2, 6, 6)"})
        EXPECT_TRUE(siqHas(face)) << face << journalText(kSiqLib).substr(0, 3000);
    EXPECT_FALSE(siqHas("face 4 ("));
    EXPECT_TRUE(siqHas("input 5 format=10 orientation=180 "));
    EXPECT_TRUE(siqHas(" faces=4 face_orientation=180 bayer=3,16"));
    // The matrix at byte 64 of the record.
    const std::string text = journalText(kSiqLib);
    const std::string head = "input 0 bytes ";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    std::string want;
    for (const float v : ccm) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
        want += hex;
    }
    EXPECT_EQ(text.substr(at + head.size() + 2 * 64, want.size()), want);
}

// A snapshot size of no width changes nothing: the buffer's size and stride stand.
TEST_F(AiNightTest, ASnapshotSizeOfNoWidthKeepsTheBuffers) {
    BurstSpec spec;
    spec.extra.ints.push_back({"com.tavro.ainight.snapshot.size", {0, 3000}});
    Burst b(spec);
    LogMasksOn masks;
    llhdrtest::Logged log;
    EXPECT_EQ(run(b), 0);
    EXPECT_TRUE(log.has("do not get right size"));
    EXPECT_TRUE(siqHas("output format=10 orientation=0 size=64x48 data=ptr bytes=6144 "));
    EXPECT_TRUE(siqHas("process end"));
}

// Without the sensor's bayer pattern the record says 0, with the warning.
TEST_F(AiNightTest, AMissingBayerPatternGivesZero) {
    DIZJsonParser::clearJsonValues();
    LogMasksOn masks;
    LogCapture log;
    Burst b(BurstSpec{});
    EXPECT_EQ(run(b), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "sensor IMX_NIGHT : bayer pattern not config !!!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "ai input num:6 , bayer pattern : 0 "), 1u);
    EXPECT_TRUE(siqHas("output format=10 orientation=0 size=64x48 data=ptr bytes=6144 gamma=0 iso=0 sensor=0 isp=0 drc=0 "
                       "wb=0,0,0 black=0,0,0,0 lux=0 exposure=0 cct=0 faces=0 face_orientation=0 bayer=0,16"));
}

// The measured time counts from the frame information to the engine's answer, on the monotonic
// clock; the process's scope timer logs its own.
TEST_F(AiNightTest, TheRunTimeIsMeasured) {
    root.writeControl(kSiqLib, R"({"process_sleep_ms": 40})");
    Burst b(BurstSpec{});
    ASSERT_EQ(aiNightRegister(&b.pd()), 0);
    LogMasksOn masks;
    LogCapture log;
    const int64_t before = monotonicMs();
    EXPECT_EQ(aiNightProcess(&b.pd()), 0);
    const int64_t took = monotonicMs() - before;
    const int64_t measured = ainight::state().lastProcessTime;
    EXPECT_GE(measured, 40);
    EXPECT_LE(measured, took);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "ainight finish  process image process_time " + std::to_string(measured) + " ms"), 1u);
    const std::vector<std::string> timer = bodiesAt(lines, "INFO", "run run aiNightProcess time is ");
    ASSERT_EQ(timer.size(), 1u);
    const long long whole = std::atoll(timer[0].c_str() + std::strlen("run run aiNightProcess time is "));
    EXPECT_GE(whole, measured);
    EXPECT_LE(whole, took);
    EXPECT_EQ(aiNightUnregister(&b.pd()), 0);
}

TEST_F(AiNightTest, SkippedRunsLeaveTheFirstFrame) {
    struct Case {
        const char* name;
        const char* line;
        const char* exit;  // the exit line's start, nullptr when the run ends before it
    } cases[] = {
        {"switched off", "do nothing, frameNum: 6, format: 32", nullptr},
        {"not RAW16", "do nothing, frameNum: 6, format: 17", nullptr},
        // No engine run: a failing status, never the 0 of a run that went well.
        {"a frame not RAW16", "frame 4 (format 17", "AI_EXIT status: -"},
        {"engine error", "process_images err:-7", "AI_EXIT status: -7"},
        {"no handler", "algo handle is null to init", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string name = k.name;
        BurstSpec spec;
        if (name == "not RAW16") spec.format = 17;
        Burst b(spec);
        if (name == "a frame not RAW16") {
            void* nv21 = nullptr;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(64, 48, 17, &nv21, 0x20003, "test", __LINE__), 0);
            DIZMemTrace::HardwareBuff::release(b.pd().dizInputBuff[4].imageBuffer, "test", __LINE__);
            b.pd().dizInputBuff[4].imageBuffer = nv21;
        }
        if (name == "switched off") {
            g_PropEnableFlag = true;
            dizandroid::setProperty("vendor.tavro.ainight.algo", "0");
        }
        if (name == "engine error") root.writeControl(kSiqLib, R"({"process_status": -7})");
        if (name == "no handler") root.writeControl(kSiqLib, R"({"null_handler": 1})");
        const std::vector<uint16_t> before = spec.format == 32 ? b.samples(0) : std::vector<uint16_t>();
        LogMasksOn masks;
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(log.has(k.line)) << k.line;
        EXPECT_EQ(log.has("AI_EXIT status: "), k.exit != nullptr);
        if (k.exit != nullptr) EXPECT_TRUE(log.has(k.exit)) << k.exit;
        if (name == "no handler") {
            EXPECT_EQ(linesAt(log.lines(), "INFO", "dlPtr or handle is null"), 1u);
            EXPECT_EQ(countMessages(log.lines(), "INFO", [](const std::string& m) { return m.rfind("dlPtr = ", 0) == 0; }), 1u);
        }
        if (spec.format == 32) EXPECT_EQ(b.samples(0), before);
        EXPECT_EQ(siqHas("process inputs="), name == "engine error");
        expectUnlocked(b);
        root.removeControl(kSiqLib);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
    }
}

TEST_F(AiNightTest, RegisterBindsTheEngineTable) {
    struct Case {
        const char* variant;  // nullptr: the library is absent
        const char* control;
        const char* line;
        size_t closes;  // an opened library is closed again
    } cases[] = {
        {nullptr, nullptr, "loadlibrary: /odm/lib64/libmegvii_superiq.so load fileed reason = ", 0},
        {"superiq-noapi", nullptr, "loadlibrary: find pFunc failed!", 1},
        {"", R"({"fail_table": 5})", "loadlibrary: find ainight api failed! status = 5", 1},
        // A table with an empty entry is refused like a failed one (its call would crash).
        {"", R"({"null_entry": 1})", "loadlibrary: find ainight api failed! status = 0", 1},
        {"", R"({"null_entry": 4})", "loadlibrary: find ainight api failed! status = 0", 1},
        {"", R"({"null_entry": 5})", "loadlibrary: find ainight api failed! status = 0", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (k.variant == nullptr) {
            ::remove(own.lib64("libmegvii_superiq.so").c_str());
        } else if (k.variant[0] != '\0') {
            own.useVariant(k.variant, "libmegvii_superiq.so");
        }
        if (k.control != nullptr) {
            standin_rt_reset(own.root().c_str());
            own.writeControl(kSiqLib, k.control);
        }
        Burst b(BurstSpec{});
        llhdrtest::Logged log;
        const size_t closes = journalCount("dlclose", kSiqLib);
        EXPECT_EQ(aiNightRegister(&b.pd()), -1);
        EXPECT_EQ(journalCount("dlclose", kSiqLib) - closes, k.closes);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("ainight_loadlib fail"));
        EXPECT_EQ(ainight::state().lib, nullptr);
        const std::vector<uint16_t> before = b.samples(0);
        EXPECT_EQ(aiNightProcess(&b.pd()), 0);
        EXPECT_EQ(b.samples(0), before);
    }
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    {
        LogCapture log;
        EXPECT_EQ(aiNightRegister(nullptr), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "param = ", false), 1u);
    }
    EXPECT_EQ(ainight::state().lib, nullptr);
    // A handler the register could not create is created by the next process call.
    {
        root.writeControl(kSiqLib, R"({"null_handler": 1})");
        Burst d(BurstSpec{});
        ASSERT_EQ(aiNightRegister(&d.pd()), 0);
        root.removeControl(kSiqLib);
        standin_journal_clear(kSiqLib);
        EXPECT_EQ(aiNightProcess(&d.pd()), 0);
        EXPECT_TRUE(siqHas("process end"));
        EXPECT_EQ(aiNightUnregister(&d.pd()), 0);
    }
    standin_journal_clear(kSiqLib);
    // One handler for many captures, released by unregister.
    Burst b(BurstSpec{});
    ASSERT_EQ(aiNightRegister(&b.pd()), 0);
    for (int i = 0; i < 2; ++i) {
        Burst c(BurstSpec{});
        EXPECT_EQ(aiNightProcess(&c.pd()), 0);
    }
    EXPECT_EQ(journalCount("create config=0,3 dir=/odm/etc/camera/megvii/", kSiqLib), 1u);
    EXPECT_TRUE(siqHas("setup 0"));
    EXPECT_EQ(journalCount("process end", kSiqLib), 2u);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(aiNightUnregister(nullptr), 0);
    EXPECT_TRUE(siqHas("release"));
    EXPECT_EQ(journalCount("dlclose", kSiqLib), 1u);
    EXPECT_EQ(linesAt(log.take(), "INFO", "ainight_un loadlib out"), 1u);
    // Opened not to be unloaded: the library stays after its close.
    void* kept = dlopen(root.lib64("libmegvii_superiq.so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(kept, nullptr);
    if (kept != nullptr) dlclose(kept);
}

// The messages at any level, with the measured times replaced by "#".
std::vector<std::string> timedBodies(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    const std::regex time("(run time |process_time )[0-9]+ ms");
    for (const std::string& m : bodiesAt(lines, "")) out.push_back(std::regex_replace(m, time, "$1# ms"));
    return out;
}

// Whether want appears in got in its order (other lines between).
bool inOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    size_t k = 0;
    for (const std::string& g : got) k += k < want.size() && g == want[k] ? 1 : 0;
    return k == want.size();
}

TEST_F(AiNightTest, EntriesAndTheRunLogTheirSteps) {
    LogMasksOn masks;
    LogCapture log;
    Burst b(BurstSpec{});
    b.pd().capMode = DIZ_CAPMODE_REAR_BOKEH;
    EXPECT_EQ(aiNightProcess(&b.pd()), 0);
    EXPECT_TRUE(inOrder(timedBodies(log.take()), {"aiNightProcess in", "g_diz_ainight_lib is null", "dlPtr or handle is null"}))
        << "not registered";
    EXPECT_EQ(ainight::aiNightLoadlib(), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_ainight_lib ainight not register."), 1u);

    ASSERT_EQ(aiNightRegister(&b.pd()), 0);
    const std::vector<LogLine> registered = log.take();
    std::vector<std::string> got = timedBodies(registered);
    EXPECT_TRUE(std::any_of(registered.begin(), registered.end(),
                            [](const LogLine& l) { return l.text.rfind("mem: aiNight ", 0) == 0; }))
        << "register's memory scope";
    EXPECT_TRUE(inOrder(got, {"ainight_register in capMode = 2", "ainight_loadlib E", "ainight_loadlib out",
                              "ainight start get_version",
                              "ainight end get_version major :1 minor:4 patch:2 run time # ms",
                              "ainight start init handler", "ainight finish init handler status = 0 run time # ms",
                              "ainight_register out"}))
        << testing::PrintToString(got);
    ASSERT_EQ(aiNightRegister(&b.pd()), 0);
    EXPECT_TRUE(inOrder(timedBodies(log.take()), {"ainight_register in capMode = 2", "ainight_register out"}));

    // No tuning for the sensor nor a common table: the defaults stand.
    EXPECT_EQ(aiNightProcess(&b.pd()), 0);
    const std::vector<LogLine> run = log.take();
    got = timedBodies(run);
    EXPECT_TRUE(inOrder(got, {"aiNightProcess in", "ainight params width = 64 , height = 48", "can't get the json file",
                              "ainight finish set params , and start process image vInputImage size = 6",
                              "ainight finish  process image process_time # ms", "ok", "AI_EXIT status: 0"}))
        << testing::PrintToString(got);
    EXPECT_EQ(linesAt(run, "INFO", "[m_fBlackLevel set 64.000000 ,64.000000 ,64.000000 ,64.000000]"), 6u);
    EXPECT_EQ(linesAt(run, "ERROR", "can't get the json file"), 1u);

    EXPECT_EQ(aiNightUnregister(&b.pd()), 0);
    got = timedBodies(log.take());
    EXPECT_TRUE(inOrder(got, {"ainight_unregister in", "ainight start release handler",
                              "ainight finish release status = 0 run time # ms", "ainight_un loadlib in",
                              "ainight_un loadlib out", "ainight_unregister out"}))
        << testing::PrintToString(got);

    // The table cannot be taken: nothing is loaded.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(aiNightRegister(&b.pd()), -1);
    DIZMemTrace::clearFaults();
    got = timedBodies(log.take());
    EXPECT_TRUE(inOrder(got, {"ainight_register in capMode = 2", "g_diz_ainight_lib malloc fail!"}));
    EXPECT_FALSE(inOrder(got, {"ainight_loadlib E"}));
}

// Which option table the run takes: the sensor's, else the common one.
TEST_F(AiNightTest, TheRunNamesTheOptionTableItTakes) {
    struct Case {
        const char* name;
        bool sensorTable, commonTable;
        const char* level;
        const char* line;
    } cases[] = {
        {"sensor table", true, true, "INFO", "use the sensor json file"},
        {"common table", false, true, "INFO", "use the common json file"},
    };
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.sensorTable) DIZJsonParser::setJsonFloats("diz.params.snapshot.ainight", std::vector<float>(82, 0.0f), kSnSensor);
        if (k.commonTable) DIZJsonParser::setJsonRawWords("com.tavro.diz.params.ainight", std::vector<int32_t>(24, 0));
        Burst b(BurstSpec{});
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, k.level, k.line), 1u);
        size_t named = 0;
        for (const char* l : {"use the sensor json file", "use the common json file"}) named += linesAt(lines, "INFO", l);
        EXPECT_EQ(named, 1u);
        DIZJsonParser::removeJsonValue("diz.params.snapshot.ainight", kSnSensor);
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.ainight");
    }
}

TEST_F(AiNightTest, GetInfoReportsTheMeanAndTheMemory) {
    struct Case {
        int width, height, count;
        int32_t memory;  // -5: left as set
    } cases[] = {{4000, 3000, 8, 441}, {4096, 4096, 8, -5}, {64, 48, 6, 350}, {4095, 4097, 1, 15 + 350}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        ainight::state().timeEstimate = 1940;
        ainight::state().lastProcessTime = 2100;
        AlgoInfoData info{};
        info.width = k.width;
        info.height = k.height;
        info.count = k.count;
        info.runTimeMemSize = -5;
        EXPECT_EQ(aiNightGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 2020);
        EXPECT_EQ(info.runTimeMemSize, k.memory);
    }
    EXPECT_EQ(aiNightGetInfoFunc(nullptr), 0);
    // Both figures start at 1940 ms.
    ainight::state() = ainight::State{};
    EXPECT_EQ(ainight::state().timeEstimate, 1940);
    EXPECT_EQ(ainight::state().lastProcessTime, 1940);
}

TEST_F(AiNightTest, DumpLevelsWriteTheInputsAndTheOutput) {
    struct Case {
        const char* level;
        size_t inputs;  // raw input files
        bool text;
        bool blocked;  // a file where the folder goes
        bool host = false;  // the host's dump switch instead of the property
    } cases[] = {{"1", 6, true, false}, {"2", 0, false, false}, {"1", 0, false, true}, {"", 6, true, false, true}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/night";
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.level) + (k.blocked ? " blocked" : "") + (k.host ? "host switch" : ""));
        g_PropEnableFlag = !k.host;
        DIZDump::mDumpEnable = k.host;
        if (!k.host) dizandroid::setProperty("vendor.tavro.night.dump", k.level);
        if (k.blocked) {
            StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump");
            std::ofstream(folder) << "x";
        }
        Burst b(BurstSpec{});
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        // Level 1 dumps the inputs: a metadata block per frame into the text file, when it opens.
        const std::vector<LogLine> lines = log.take();
        const bool inputDump = std::string(k.level) == "1" || k.host;
        EXPECT_EQ(linesAt(lines, "INFO", "ainight begin dump raw file "), inputDump ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "ainight start dump metadata file "), k.text ? 6u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "ainight end dump metadata file "), k.text ? 6u : 0u);
        EXPECT_EQ(countMessages(lines, "ERROR",
                                [](const std::string& m) {
                                    return framedBy(m, "not find file: /data/vendor/camera_dump/night/",
                                                    "_night_metadata_w[64]_h[48]_in_face.txt");
                                }),
                  k.blocked ? 6u : 0u);
        EXPECT_EQ(linesAt(lines, "ERROR", "createDumpDirectory: /data/vendor/camera_dump/night/ failed !!"), k.blocked ? 1u : 0u);
        EXPECT_EQ(countMessages(lines, "ERROR",
                                [](const std::string& m) {
                                    return framedBy(m, "the filename = /data/vendor/camera_dump/night/", "_in_face.raw is not exist");
                                }),
                  k.blocked ? 6u : 0u);
        EXPECT_EQ(countMessages(lines, "ERROR",
                                [](const std::string& m) {
                                    return framedBy(m, "the filename = /data/vendor/camera_dump/night/",
                                                    "_night_dump_w[64]_h[48]_out_face.raw is not exist");
                                }),
                  k.blocked ? 1u : 0u);
        if (k.blocked) {
            EXPECT_EQ(std::remove(folder.c_str()), 0);
            dizandroid::clearProperties();
            continue;
        }
        size_t inputs = 0, outputs = 0;
        bool text = false;
        std::string textBody;
        for (const std::string& n : files(folder)) {
            if (n.find("_in_face.raw") != std::string::npos) ++inputs;
            if (n.find("_night_dump_w[64]_h[48]_out_face.raw") != std::string::npos) {
                ++outputs;
                // Rows of the stride (128 bytes), 48 of them: the fused first frame.
                EXPECT_EQ(fileSize(folder + "/" + n), 128 * 48);
                const std::vector<uint16_t> fused = b.samples(0);
                EXPECT_EQ(readFile(folder + "/" + n), std::string(reinterpret_cast<const char*>(fused.data()), fused.size() * 2));
            }
            if (n.find("_night_metadata_w[64]_h[48]_in_face.txt") != std::string::npos) {
                text = true;
                textBody = readFile(folder + "/" + n);
            }
        }
        EXPECT_EQ(inputs, k.inputs);
        EXPECT_EQ(outputs, 1u);
        EXPECT_EQ(text, k.text);
        if (k.text) {
            EXPECT_NE(textBody.find("Id:5\nNumOfFrames:6\nWbGain:2.000000 1.000000 1.500000\n"), std::string::npos) << textBody;
            EXPECT_NE(textBody.find("pattern:3\norientation:0\n"), std::string::npos);
            EXPECT_NE(textBody.find("faceNum:0\tface_noritation:0\ncamera_id:1\ndenoise_strength:0.900000\n"), std::string::npos);
        }
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        dizandroid::clearProperties();
        DIZDump::mDumpEnable = false;
    }
}

// The input dump: one raw file per frame named by its index, its EV and frame 0's total ISO, each
// stride x height bytes; the text gives each frame's shutter in milliseconds, the orientation and
// the faces as (left, top, width, height).
TEST_F(AiNightTest, InputDumpNamesAndText) {
    const std::string folder = root.root() + "/data/vendor/camera_dump/night";
    BurstSpec spec;
    spec.evList = "[0, -6, -6, 0, 0, 0]";  // frame 1 of another ISO than frame 0
    spec.extra.standard.push_back({ANDROID_JPEG_ORIENTATION, 90});
    spec.faceBlocks = {hdrtest::faceBlock({{4, 8, 10, 6, 0}}, 0, 0, 1)};
    spec.extra.standardFloats.push_back({ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {60.0f, 61.0f, 62.0f, 63.0f}});
    spec.extra.floats.push_back({"com.qti.chi.statsaec.AecLux", {12.5f}});
    spec.extra.floats.push_back({"com.qti.stats_control.drc_gain", {1.75f}});
    spec.extra.ints.push_back({"com.tavro.pf.colortemperature", {5000}});
    Burst b(spec);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.night.dump", "1");
    EXPECT_EQ(run(b), 0);
    size_t raws = 0;
    bool third = false;
    std::string text;
    for (const std::string& n : files(folder)) {
        if (n.find("_in_face.raw") != std::string::npos) {
            ++raws;
            EXPECT_EQ(fileSize(folder + "/" + n), 128 * 48) << n;
            third = third || n.find("_night_dump_w[64]_h[48]_[2]_[-6]_[800]_in_face.raw") != std::string::npos;
        }
        if (n.find("_in_face.txt") != std::string::npos) text = readFile(folder + "/" + n);
    }
    EXPECT_EQ(raws, 6u);
    EXPECT_TRUE(third);
    // Frame 2, one stop down: sensor gain 8 / 2, ISP gain 1, the default matrix.
    EXPECT_NE(text.find("Id:2\nNumOfFrames:6\nWbGain:2.000000 1.000000 1.500000\n"
                        "CCM:1.406250 -0.367188 -0.039062 -0.546875 1.507812 0.039062 -0.382812 -0.265625 1.648438\n"
                        "BlackLevel:60.000000 61.000000 62.000000 63.000000\nISO:400 \nShutter:33.333333 ms \n"
                        "SensorGain:4.000000 \nDigitalGain:1.000000 \nDRCGain:1.750000 \nEV:-6 \nLuxIndex: 12.500000 \n"
                        "pattern:3\norientation:90\nColorTemperature:5000.000000\nId:3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("faceNum:1\tface_noritation:90\nleft:4\ttop:8\twidth:10\theight:6\t\n"), std::string::npos);
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

// A parameter stride of 0 or below writes empty raw files (stride x height bytes), however
// much the locked plane holds.
TEST_F(AiNightTest, InputDumpOfNoStrideIsEmpty) {
    const std::string folder = root.root() + "/data/vendor/camera_dump/night";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::vector<uint8_t> pixels(128 * 56, 7);
    DizBufferPlanes frame;
    frame.planes[0].data = pixels.data();
    frame.planes[0].rowStride = 128;
    frame.planes[0].scanline = 56;
    for (int stride : {0, -128}) {
        SCOPED_TRACE(stride);
        ainight::AiNightParam p{};
        p.width = 64, p.height = 48, p.stride = stride, p.frameNum = 1;
        std::snprintf(p.timeText, sizeof(p.timeText), "t%d", -stride);
        ainight::dump_rawandparam({frame}, nullptr, p, SMegSdkOptions{}, SMegSIQBayerInfo{});
        const std::string raw = "t" + std::to_string(-stride) + "_night_dump_w[64]_h[48]_[0]_[0]_[0]_in_face.raw";
        EXPECT_EQ(fileSize(folder + "/" + raw), 0) << raw;
    }
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST_F(AiNightTest, DrawingMarksTheFacesOrASquare) {
    // A square of side 100 at a quarter of the width and height, border 8, in whole 2x2 blocks.
    BurstSpec spec;
    spec.width = 256;
    spec.height = 192;
    spec.frames.resize(4);
    spec.evList = "[0, 0, 0, 0]";
    Burst b(spec);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.ainight.drawrect", "1");
    EXPECT_EQ(run(b), 0);
    const std::vector<uint16_t> s = b.samples(0);
    auto at = [&](int x, int y) { return s[static_cast<size_t>(y) * 256 + static_cast<size_t>(x)]; };
    // Aligned: (64, 48) to (164, 148); left border x 64..71, inside from 72.
    EXPECT_EQ(at(64, 48), 255);
    EXPECT_EQ(at(71, 100), 255);
    EXPECT_NE(at(80, 100), 255);
    EXPECT_EQ(at(163, 147), 255);
    EXPECT_NE(at(63, 47), 255);
    EXPECT_NE(at(166, 150), 255);
    EXPECT_NE(at(72, 100), 255);  // the border is 8 wide
    EXPECT_EQ(at(100, 55), 255);
    EXPECT_NE(at(100, 56), 255);

    // A face (64, 48, 100, 100) is drawn the same way.
    {
        BurstSpec faced = spec;
        faced.faceBlocks = {hdrtest::faceBlock({{64, 48, 100, 100, 0}}, 0, 0, 1)};
        Burst c(faced);
        EXPECT_EQ(run(c), 0);
        const std::vector<uint16_t> f = c.samples(0);
        EXPECT_EQ(f[100 * 256 + 71], 255);
        EXPECT_NE(f[100 * 256 + 72], 255);
        EXPECT_EQ(f[147 * 256 + 163], 255);
    }
    // The drawing needs the property at 1.
    {
        Burst c(spec);
        dizandroid::setProperty("vendor.tavro.ainight.drawrect", "2");
        EXPECT_EQ(run(c), 0);
        EXPECT_NE(c.samples(0)[48 * 256 + 64], 255);
        dizandroid::setProperty("vendor.tavro.ainight.drawrect", "1");
    }
    // The side is 100 before the alignment: at width 268 the square runs from 67 (64) to 167 (164).
    {
        BurstSpec wide = spec;
        wide.width = 268;
        Burst c(wide);
        EXPECT_EQ(run(c), 0);
        const std::vector<uint16_t> w = c.samples(0);
        EXPECT_EQ(w[100 * 268 + 162], 255);
        EXPECT_NE(w[100 * 268 + 164], 255);
        EXPECT_NE(w[100 * 268 + 166], 255);
    }

    // drawRect alone: out of the image refused, the alignment and the border.
    struct Case {
        AIRECT rect;
        bool drawn;
    } cases[] = {{{0, 0, 17, 16}, false}, {{0, 0, 16, 16}, true}, {{-1, 0, 8, 8}, false}, {{0, 0, 8, 17}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rect.right);
        std::vector<uint16_t> image(16 * 16, 7);
        const int colour[3] = {9, 0, 0};
        llhdrtest::Logged log;
        ainight::drawRect(image.data(), k.rect, 32, 16, 4, colour);
        EXPECT_EQ(image[0] == 9, k.drawn);
        EXPECT_EQ(log.has("rect out of image!"), !k.drawn);
        const std::string where = "rect.top = " + std::to_string(k.rect.top) + ", rect.bottom = " + std::to_string(k.rect.bottom) +
                                  ", rect.left = " + std::to_string(k.rect.left) + ", rect.right = " + std::to_string(k.rect.right) +
                                  ", stride = 32, scanline = 16";
        EXPECT_EQ(linesAt(log.lines(), "ERROR", where), k.drawn ? 0u : 1u);
        if (k.drawn) {
            EXPECT_EQ(image[1 * 16 + 1], 9);
            EXPECT_EQ(image[6 * 16 + 6], 7);    // inside the border
            EXPECT_EQ(image[15 * 16 + 15], 9);  // the last 2x2 block of the aligned rectangle
            // Border blocks: y < 4 or y > 12 or x < 4 or x > 12; the blocks at 4 and 12 are inside.
            for (const int x : {2, 14}) EXPECT_EQ(image[6 * 16 + x], 9) << x;
            for (const int x : {4, 12}) EXPECT_EQ(image[6 * 16 + x], 7) << x;
            for (const int y : {2, 14}) EXPECT_EQ(image[y * 16 + 6], 9) << y;
            for (const int y : {4, 12}) EXPECT_EQ(image[y * 16 + 6], 7) << y;
        }
    }
}

}  // namespace
