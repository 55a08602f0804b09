// AI night on the SuperIQ stand-in: the burst fused in place into the first frame, the records
// the engine is handed, skipped runs, the binding and the handler, get-info, dumps and drawing.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AiNightFixture.h"
#include "LogCapture.h"
#include "LogMasks.h"

using namespace android;
using namespace aintest;

namespace {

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
}

TEST_F(AiNightTest, SkippedRunsLeaveTheFirstFrame) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"switched off", "do nothing, frameNum: 6, format: 32"},
        {"not RAW16", "do nothing, frameNum: 6, format: 17"},
        {"a frame not RAW16", "frame 4 (format 17"},
        {"engine error", "process_images err:-7"},
        {"no handler", "algo handle is null to init"},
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
        if (name == "no handler") EXPECT_EQ(linesAt(log.lines(), "INFO", "dlPtr or handle is null"), 1u);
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
    } cases[] = {
        {nullptr, nullptr, "loadlibrary: /odm/lib64/libmegvii_superiq.so load fileed reason = "},
        {"superiq-noapi", nullptr, "loadlibrary: find pFunc failed!"},
        {"", R"({"fail_table": 5})", "loadlibrary: find ainight api failed! status = 5"},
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
        EXPECT_EQ(aiNightRegister(&b.pd()), -1);
        EXPECT_TRUE(log.has(k.line));
        EXPECT_TRUE(log.has("ainight_loadlib fail"));
        EXPECT_EQ(ainight::state().lib, nullptr);
        const std::vector<uint16_t> before = b.samples(0);
        EXPECT_EQ(aiNightProcess(&b.pd()), 0);
        EXPECT_EQ(b.samples(0), before);
    }
    dizfs::setDeviceRoot(root.root());
    standin_rt_reset(root.root().c_str());
    EXPECT_EQ(aiNightRegister(nullptr), 0);
    EXPECT_EQ(ainight::state().lib, nullptr);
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
    EXPECT_EQ(linesAt(log.take(), "INFO", "ainight_un loadlib out"), 1u);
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
    std::vector<std::string> got = timedBodies(log.take());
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
    } cases[] = {{4000, 3000, 8, 441}, {4096, 4096, 8, -5}, {64, 48, 6, 350}};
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
}

TEST_F(AiNightTest, DumpLevelsWriteTheInputsAndTheOutput) {
    struct Case {
        const char* level;
        size_t inputs;  // raw input files
        bool text;
        bool blocked;  // a file where the folder goes
    } cases[] = {{"1", 6, true, false}, {"2", 0, false, false}, {"1", 0, false, true}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/night";
    LogMasksOn masks;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.level) + (k.blocked ? " blocked" : ""));
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.night.dump", k.level);
        if (k.blocked) {
            StandinRoot::mkdirs(root.root() + "/data/vendor/camera_dump");
            std::ofstream(folder) << "x";
        }
        Burst b(BurstSpec{});
        LogCapture log;
        EXPECT_EQ(run(b), 0);
        // Level 1 dumps the inputs: a metadata block per frame into the text file, when it opens.
        const std::vector<LogLine> lines = log.take();
        const bool inputDump = std::string(k.level) == "1";
        EXPECT_EQ(linesAt(lines, "INFO", "ainight begin dump raw file "), inputDump ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "ainight start dump metadata file "), k.text ? 6u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "ainight end dump metadata file "), k.text ? 6u : 0u);
        EXPECT_EQ(countMessages(lines, "ERROR",
                                [](const std::string& m) {
                                    return framedBy(m, "not find file: /data/vendor/camera_dump/night/",
                                                    "_night_metadata_w[64]_h[48]_in_face.txt");
                                }),
                  k.blocked ? 6u : 0u);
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
            if (n.find("_night_dump_w[64]_h[48]_out_face.raw") != std::string::npos) ++outputs;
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
    }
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
        if (k.drawn) {
            EXPECT_EQ(image[1 * 16 + 1], 9);
            EXPECT_EQ(image[6 * 16 + 6], 7);    // inside the border
            EXPECT_EQ(image[15 * 16 + 15], 9);  // the last 2x2 block of the aligned rectangle
        }
    }
}

}  // namespace
