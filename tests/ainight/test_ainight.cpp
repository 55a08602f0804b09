// AI night on the SuperIQ stand-in: the burst fused in place into the first frame, the records
// the engine is handed, skipped runs, the binding and the handler, get-info, dumps and drawing.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AiNightFixture.h"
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
        llhdrtest::Logged log;
        EXPECT_EQ(run(b), 0);
        EXPECT_TRUE(log.has(k.line)) << k.line;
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
    } cases[] = {{"1", 6, true}, {"2", 0, false}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/night";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        g_PropEnableFlag = true;
        dizandroid::setProperty("vendor.tavro.night.dump", k.level);
        Burst b(BurstSpec{});
        EXPECT_EQ(run(b), 0);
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
