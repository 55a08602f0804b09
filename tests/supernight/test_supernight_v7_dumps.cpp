// Super night, seventh generation: the raw, output and text dumps under "turbonight/", and the
// frames' physical metadata read in place of the logical one when so configured.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "LogCapture.h"
#include "LogMasks.h"
#include "SnV7Fixture.h"

using namespace android;
using namespace sntest;

namespace {

class SuperNightV7DumpTest : public SuperNightV7Test {
protected:
    void TearDown() override {
        EXPECT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
        SuperNightV7Test::TearDown();
    }
    std::string folder() const { return root.root() + "/data/vendor/camera_dump/turbonight"; }
    void makeFolder() const { EXPECT_EQ(std::system(("mkdir -p '" + folder() + "'").c_str()), 0); }
    std::set<std::string> files() const {
        std::set<std::string> names;
        if (DIR* d = opendir(folder().c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            closedir(d);
        }
        return names;
    }
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    static size_t count(const std::string& text, const std::string& needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    static void dumpLevel(const char* level) {
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.vendor.tavro.turbonight.dump", level);
    }
};

TEST_F(SuperNightV7DumpTest, RawAndOutputDumpsFollowTheLevel) {
    struct Case {
        const char* level;
        int frames;
        size_t raws;
        bool text;
    } cases[] = {{"1", 22, 20, true}, {"2", 8, 8, false}, {"0", 8, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        makeFolder();
        BurstSpec spec = eight(16, 8);
        spec.frames.resize(static_cast<size_t>(k.frames), BurstFrame{300, 33333333});
        spec.evList = "[" + std::string(static_cast<size_t>(2 * k.frames - 1), '0') + "]";
        for (size_t i = 2; i + 1 < spec.evList.size(); i += 2) spec.evList[i] = ',';
        Burst b(spec);
        std::vector<std::vector<uint16_t>> before;
        for (int i = 0; i < k.frames; ++i) before.push_back(b.samples(i));
        dumpLevel(k.level);
        ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        EXPECT_EQ(journalCount("raw format=", kV7Lib), 20u * (k.frames > 20) + 8u * (k.frames <= 20));
        EXPECT_EQ(b.pd().frameNum, 1);
        for (int i = 1; i < k.frames; ++i) EXPECT_EQ(b.pd().dizInputBuff[i].imageBuffer, nullptr) << i;
        DizHostBufferLayout out;
        ASSERT_TRUE(DizHostBuffers::layout(b.pd().dizInputBuff[0].imageBuffer, &out));
        const size_t ySize = static_cast<size_t>(out.planes[0].rowStride) * out.planes[0].scanline;
        const std::string outputTail = "_turbonight_sn_" + std::to_string(out.planes[0].rowStride) + "x" +
                                       std::to_string(out.planes[0].scanline) + "_out_face.p010";
        size_t raws = 0, outputs = 0, texts = 0;
        for (const std::string& n : files()) {
            const std::string bytes = readFile(folder() + "/" + n);
            if (endsWith(n, outputTail)) {
                ++outputs;
                const size_t uvHeld = static_cast<size_t>(out.planes[1].rowStride) * out.planes[1].scanline;
                EXPECT_EQ(bytes.size(), ySize + std::min(ySize / 2, uvHeld));
            } else if (n.find("_turbonight_sn_16x8_") != std::string::npos && endsWith(n, ".raw")) {
                const int index = std::atoi(n.substr(n.size() - 6, 2).c_str());
                ASSERT_LT(index, 20) << n;
                ++raws;
                // Plane 0 of that frame, width x height x 2 bytes.
                ASSERT_EQ(bytes.size(), 16u * 8u * 2u) << n;
                EXPECT_EQ(std::memcmp(bytes.data(), before[static_cast<size_t>(index)].data(), 32), 0) << n;
            } else if (endsWith(n, "_16x8_SN.txt")) {
                ++texts;
            } else {
                ADD_FAILURE() << "unexpected dump " << n;
            }
        }
        EXPECT_EQ(raws, k.raws);
        EXPECT_EQ(outputs, k.raws > 0 ? 1u : 0u);
        EXPECT_EQ(texts, k.text ? 1u : 0u);
        superNightUnregisterV7(nullptr);
        EXPECT_EQ(std::system(("rm -rf '" + folder() + "'").c_str()), 0);
        standin_journal_clear(kV7Lib);
    }
}

TEST_F(SuperNightV7DumpTest, AMissingFolderOnlyLogs) {
    dumpLevel("1");
    Burst b(eight(16, 8));
    llhdrtest::Logged log;
    ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
    EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    EXPECT_TRUE(log.has("open file fail :"));
    EXPECT_TRUE(log.has("the filename = "));
    EXPECT_TRUE(journalHas("process engine #", kV7Lib));
    EXPECT_EQ(format(b.pd().dizInputBuff[0].imageBuffer), 0x7FA30C0Au);
}

TEST_F(SuperNightV7DumpTest, TextDumpWritesEveryFramesArguments) {
    DIZJsonParser::clearJsonValues();
    // BGGR: the gains are stored B first; the dump still names red and blue.
    DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 1,
        "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})");
    root.writeControl(kV7Lib, R"({"version": ")" + std::string(400, 'v') + R"("})");
    makeFolder();
    BurstSpec spec = eight(16, 8);
    spec.extra.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(4 * 17 * 13, 1.5f)});
    spec.extra.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {240.0f}});
    Burst b(spec);
    b.param("ref_frame_index", "2");
    dumpLevel("1");
    ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    // The text file named once per frame; the raw dump bracketed, with its time text.
    const std::vector<LogLine> lines = log.take();
    size_t named = 0;
    for (const LogLine& l : lines)
        named += l.text.find("()  saveParametes buf:/data/vendor/camera_dump/turbonight/") != std::string::npos &&
                 endsWith(l.text, "_16x8_SN.txt");
    EXPECT_EQ(named, 8u);
    EXPECT_EQ(linesAt(lines, "INFO", "saveParametes buf:/data/vendor/camera_dump/turbonight/", false), 8u);
    EXPECT_EQ(linesAt(lines, "INFO", "begin dump"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "m_formatTime:", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "end dump"), 1u);
    std::string text;
    for (const std::string& n : files())
        if (endsWith(n, "_16x8_SN.txt")) text = readFile(folder() + "/" + n);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("SN Version:" + std::string(200, 'v') + "\nArcsoftArgs SuperNight Algorithm\n", 0), 0u);
    EXPECT_EQ(count(text, "ArcsoftArgs SuperNight Algorithm\n"), 1u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(count(text, "\n[InputFrameIndex:" + std::to_string(i) + "]\n"), 1u) << i;
    EXPECT_EQ(count(text, "redGain:2.000000\nblueGain:1.500000\ntotalGain:8.000000\nsensorGain:8.000000\nispGain:1.000000\n"),
              8u);
    EXPECT_NE(text.find("EV[7]:0\nISO:800\nbFlashUsed:0\nCCM:"), std::string::npos);
    EXPECT_EQ(count(text, "shutter:33.333332\nluxIndex:240\nexpIndex:100\n"), 8u);
    EXPECT_EQ(count(text, "blackLevel[0]:1024\nblackLevel[1]:1024\nblackLevel[2]:1024\nblackLevel[3]:1024\n"), 8u);
    EXPECT_EQ(count(text, "scene_mode:3\ninput_mode:0\ncamera_state:2\ncamera_mode:4\nraw_format:3340\ndevice_orientation:0\n"
                          "face_cnt:0\nbEnableLSC:1\nnLscChannelLength:221\nlsc_width:17\nlsc_height:13\n\n"
                          " =======LSC Table R=======\n"),
              8u);
    std::string row;
    for (int c = 0; c < 17; ++c) row += "1.500000, ";
    EXPECT_EQ(count(text, row + "\n"), 8u * 4u * 13u);
    // The four tables in the order R, Gr, Gb, B, each under its heading with its thirteen rows.
    std::string tables;
    for (const char* channel : {"R", "Gr", "Gb", "B"}) {
        tables += std::string(" =======LSC Table ") + channel + "=======\n";
        for (int r = 0; r < 13; ++r) tables += row + "\n";
    }
    EXPECT_EQ(count(text, "lsc_height:13\n\n" + tables), 8u);
    // The last frame alone closes with the tables and the reference frame setting.
    EXPECT_EQ(count(text, "gamma_table_len:"), 1u);
    EXPECT_EQ(count(text, "ipe_gamma_table_x="), 1u);
    EXPECT_EQ(count(text, "ipe_gamma_table_y="), 1u);
    EXPECT_GT(text.find("gamma_table_len:"), text.find("[InputFrameIndex:7]"));
    EXPECT_TRUE(endsWith(text, "\nBaseFrameIndex:2\n")) << text.substr(text.size() - 40);
}

// Each frame's text lists the run's faces after their count, each as its five lines in order.
TEST_F(SuperNightV7DumpTest, TextDumpListsEveryFace) {
    makeFolder();
    BurstSpec spec = eight();
    spec.evList = "[0, -6, 6, 6, 0, 0, 0, 0]";
    spec.faceBlocks.resize(8);
    spec.faceBlocks[2] = hdrtest::faceBlock({{1, 2, 3, 4, 0}, {5, 1, 2, 1, 0}}, 32, 12);
    Burst b(spec);
    dumpLevel("1");
    ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
    EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
    std::string text;
    for (const std::string& n : files())
        if (endsWith(n, "_64x48_SN.txt")) text = readFile(folder() + "/" + n);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(count(text, "face_cnt:2\nleft:2\ntop:8\nright:8\nbottom:24\nrotation:0\n"
                          "left:10\ntop:4\nright:14\nbottom:8\nrotation:0\nbEnableLSC:"),
              8u)
        << text.substr(0, 1200);
}

// "com.tavro.diz.sn.v7.use.physical.meta" at register: the frames' physical metadata when 1,
// the logical when 0, the last choice kept when absent. The shading map is read from the
// physical metadata whenever the logical lacks it.
TEST_F(SuperNightV7Test, PhysicalMetadataWhenConfigured) {
    struct Step {
        int option;  // -1: key absent
        const char* sensorGain;
    } steps[] = {{-1, "sensor=8 "}, {1, "sensor=16 "}, {-1, "sensor=16 "}, {0, "sensor=8 "}};
    for (const Step& k : steps) {
        SCOPED_TRACE(k.option);
        Burst b(eight());
        for (int i = 0; i < 8; ++i) {
            hdrtest::Meta m;
            m.bytes.push_back({"com.tavro.SensorName", std::vector<uint8_t>(kSnSensor, kSnSensor + std::strlen(kSnSensor) + 1)});
            m.standard.push_back({ANDROID_SENSOR_SENSITIVITY, 1600});
            m.standardInt64.push_back({ANDROID_SENSOR_EXPOSURE_TIME, 33333333});
            m.standardFloats.push_back({ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.1f, 1.5f}});
            m.standardFloats.push_back({ANDROID_STATISTICS_LENS_SHADING_MAP, std::vector<float>(4 * 17 * 3, 1.25f)});
            b.pd().physicMeta[i] = hdrtest::buildMetadata(m);
        }
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_CAMERA_MODE_V7": 4,
            "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})");
        if (k.option >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.sn.v7.use.physical.meta", {k.option});
        ASSERT_EQ(superNightRegisterV7(&b.pd()), 0);
        standin_journal_clear(kV7Lib);
        EXPECT_EQ(superNightProcessV7(&b.pd()), 0);
        EXPECT_EQ(journalCount(k.sensorGain, kV7Lib), 8u) << journalText(kV7Lib).substr(0, 400);
        EXPECT_EQ(journalCount("lsc=1 length=51,51,51,51", kV7Lib), 8u);
        EXPECT_TRUE(journalHas("process engine #", kV7Lib));
        superNightUnregisterV7(nullptr);
    }
}

}  // namespace
