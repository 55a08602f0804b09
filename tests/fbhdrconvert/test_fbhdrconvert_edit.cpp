// The debug offline path: the simulation parameter file, the offline image name and tables, and
// their hand-over to a request.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "FbHdrConvertFixture.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZRecordRelease.h"
#include "fbhdrconvert/FBHdrConvertOffline.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace fbhctest {
namespace {

using namespace android;

// The simulation parameter file: value k into word w as the file's map gives it.
TEST(FbParams, WordMapAndShortFiles) {
    struct Row {
        const char* name;
        int pairs;
        bool section;
    };
    for (const Row& row : {Row{"full", 45, true}, Row{"short", 3, true}, Row{"nosection", 45, false}}) {
        std::string text = "any\nlines\n";
        if (row.section) text += "FbParams:\n";
        for (int k = 0; k < row.pairs; ++k) text += "label\n" + std::to_string(100 + k) + "\n";
        FILE* f = fmemopen(text.data(), text.size(), "r");
        uint32_t values[kFbParamValues];
        readFbParams(f, values);
        std::fclose(f);
        FbCommand c;
        std::memset(&c, 0x11, sizeof c);
        applyFbParams(values, c);
        auto want = [&](int k) { return row.section && k < row.pairs ? 100u + k : 0u; };
        SCOPED_TRACE(row.name);
        // The value each of words 0 to 49 takes (-1: none, the word keeps its bytes).
        const int source[50] = {1,  2,  3,  10, 9,  -1, 4,  5,  6,  7,  11, 8,  12, 13, -1, -1, 14,
                                15, 17, 16, -1, -1, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, 28,
                                29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};
        for (int w = 0; w < 50; ++w)
            EXPECT_EQ(c.words[w], source[w] >= 0 ? want(source[w]) : 0x11111111u) << "word " << w;
        // Value 0 is read and stored nowhere in the record.
        if (row.section) {
            for (size_t at = 0; at + 4 <= sizeof c; at += 4) {
                uint32_t v = 0;
                std::memcpy(&v, reinterpret_cast<const char*>(&c) + at, 4);
                EXPECT_NE(v, 100u) << "offset " << at;
            }
        }
    }
}

TEST(FbParams, OfflineNameFields) {
    FbCommand c{};
    EXPECT_TRUE(parseOfflineName("scene_4000x3000_4032x3008_0-1-2_last.yuv", c));
    EXPECT_STREQ(c.simulationName, "scene");
    EXPECT_EQ(c.simulateWidth(), 4000u);
    EXPECT_EQ(c.simulateHeight(), 3000u);
    EXPECT_EQ(c.simulateStride(), 4032u);
    EXPECT_EQ(c.simulateScanline(), 3008u);
    // A sign is no digit: "-064" reads as 0, not as a huge unsigned size.
    EXPECT_TRUE(parseOfflineName("s_-064x0032_0064x0032_0_x.yuv", c));
    EXPECT_EQ(c.simulateWidth(), 0u);
    EXPECT_EQ(c.simulateHeight(), 32u);
    for (const char* bad : {"a_b_0064x0032_0064x0032_0_x.yuv", "a_0064x0032_0064x0032_x.yuv"}) {
        FbCommand d{};
        d.simulateWidth() = 7;
        EXPECT_FALSE(parseOfflineName(bad, d)) << bad;
        EXPECT_EQ(d.simulateWidth(), 7u);
    }
}

class Offline : public FbHdrConvertTest {
protected:
    void SetUp() override {
        FbHdrConvertTest::SetUp();
        dir = root.root() + "/data/fbdump/";
        ::mkdir((root.root() + "/data").c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
    }
    void TearDown() override {
        for (const std::string& f : files) ::remove((dir + f).c_str());
        gFbCommand = FbCommand{};
        FbHdrConvertTest::TearDown();
    }
    void write(const std::string& name, const std::string& body) {
        std::ofstream(dir + name, std::ios::binary) << body;
        files.push_back(name);
    }
    void gamma(const char* name, int count, int step) {
        std::string t;
        for (int i = 0; i < count; ++i) t += std::to_string(step * i) + " ";
        write(name, t);
    }
    // 16 x 8 luma of value 3 x row, chroma 200, rows of 20 bytes (the name's stride), 8 + 4 rows.
    void image() {
        std::string body;
        for (int y = 0; y < 8; ++y) body += std::string(20, static_cast<char>(3 * y));
        body += std::string(20 * 4, static_cast<char>(200));
        write("cap_0016x0008_0020x0008_0-0-0_x.yuv", body);
    }
    // Offline mode 4 with the 10-bit simulation switch on.
    void arm() {
        gFbCommand.simulationMode() = 4;
        g_PropEnableFlag = true;
        dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", "1");
    }
    std::string dir;
    std::vector<std::string> files;
};

// An odd height: the chroma plane takes its last, half-covered row as well.
TEST_F(Offline, AnOddHeightKeepsTheLastChromaRow) {
    std::string body;
    for (int y = 0; y < 8; ++y) body += std::string(20, static_cast<char>(3 * y));
    for (int y = 0; y < 4; ++y) body += std::string(20, static_cast<char>(200 + y));
    write("cap_0016x0007_0020x0008_0-0-0_x.yuv", body);
    gamma("gamma_hlg.txt", 257, 2);
    gamma("gamma_srgb.txt", 200, 3);
    arm();
    hdrtranstest::Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    ASSERT_EQ(run(r, 81), 0);
    void* offline = r.pd().dizInputBuff[0].imageBuffer;
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(offline, &l));
    EXPECT_EQ(DizHostBuffers::planeRow(offline, 0, 6)[0], 18);
    EXPECT_EQ(DizHostBuffers::planeRow(offline, 1, 3)[0], 203);
}

TEST_F(Offline, ReplacesTheImageAndTablesOfTheYuvToRgbStage) {
    image();
    gamma("gamma_hlg.txt", 257, 2);
    gamma("gamma_srgb.txt", 200, 3);
    arm();
    hdrtranstest::Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    void* capture = r.pd().dizInputBuff[0].imageBuffer;
    void* tables = dizrec::readAddress(r.pd().pParamsHolder, "hdrTransformHLGGamma");
    ASSERT_EQ(run(r, 81), 0);
    void* offline = r.pd().dizInputBuff[0].imageBuffer;
    EXPECT_NE(offline, capture);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(offline, &l));
    EXPECT_EQ(l.format, 0x7FA30C0Au);
    // Rows copied at the offline stride, each only as long as the image row.
    EXPECT_EQ(DizHostBuffers::planeRow(offline, 0, 5)[0], 15);
    EXPECT_EQ(DizHostBuffers::planeRow(offline, 1, 2)[0], 200);
    auto* hlg = static_cast<int32_t*>(dizrec::readAddress(r.pd().pParamsHolder, "hdrTransformHLGGamma"));
    auto* srgb = static_cast<int32_t*>(dizrec::readAddress(r.pd().pParamsHolder, "hdrTransformSRGBGamma"));
    ASSERT_NE(hlg, nullptr);
    ASSERT_NE(srgb, nullptr);
    EXPECT_EQ(hlg[256], 512);
    EXPECT_EQ(srgb[199], 597);
    EXPECT_EQ(srgb[200], 0);
    EXPECT_TRUE(logged("Unable to read value for simulationSrgbGamma at index 200"));
    // Entries 0, 100, 200 and 256 of each table as read.
    EXPECT_EQ(linesAt(seen, "INFO", "simulationhlgGamma: 0, 200, 400, 512"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "simulationSrgbGamma: 0, 300, 0, 0"), 1u);
    FBHdrConvert& f = *fbhc::objectOf(&r.pd())->gFbHdrConvert;
    EXPECT_EQ(f.mHlgGammaTable[256], 512);
    ASSERT_EQ(run(r, 82), 0);
}

// The replacement needs both the 10-bit simulation switch and simulation mode 4.
TEST_F(Offline, TheReplacementNeedsTheSwitchAndModeFour) {
    image();
    gamma("gamma_hlg.txt", 257, 2);
    gamma("gamma_srgb.txt", 257, 3);
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn);
        arm();
        if (switchOn) {
            gFbCommand.simulationMode() = 3;
        } else {
            dizandroid::setProperty("persist.camera.faceinfo.simu_10bit", "0");
        }
        hdrtranstest::Request r(16, 8, ispRampMeta());
        ASSERT_EQ(run(r, 78), 0);
        void* capture = r.pd().dizInputBuff[0].imageBuffer;
        ASSERT_EQ(run(r, 81), 0);
        EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, capture);
        ASSERT_EQ(run(r, 82), 0);
    }
}

// The parameter file read at library initialisation, and its absence (the command kept).
TEST_F(Offline, ParameterFileOnTheDevice) {
    gFbCommand.simulationMode() = 9;
    logs.take();
    EXPECT_EQ(FBHdrConvertDebug(), -13);
    EXPECT_EQ(linesAt(logs.take(), "DEBUG", "fb simulation file is not exited, not do simulation!!!"), 1u);
    EXPECT_EQ(gFbCommand.simulationMode(), 9u);
    const std::string config = root.root() + "/odm/etc/camera/config";
    ::mkdir((root.root() + "/odm/etc").c_str(), 0755);
    ::mkdir((root.root() + "/odm/etc/camera").c_str(), 0755);
    ::mkdir(config.c_str(), 0755);
    std::string text = "FbParams:\n";
    for (int k = 0; k < 45; ++k) text += "label\n" + std::to_string(k == 1 ? 4 : 50 + k) + "\n";
    std::ofstream(config + "/fbparam.txt") << text;
    EXPECT_EQ(FBHdrConvertDebug(), 0);
    ::remove((config + "/fbparam.txt").c_str());
    EXPECT_EQ(gFbCommand.simulationMode(), 4u);
    EXPECT_EQ(gFbCommand.simulateWidth(), 62u);
}

// An HLG text shorter than its table: the read error names the first missing index.
TEST_F(Offline, AShortHlgTextNamesItsFirstMissingIndex) {
    gamma("gamma_hlg.txt", 150, 2);
    gamma("gamma_srgb.txt", 257, 3);
    FbCommand c{};
    replaceOfflineData(&c, true);
    EXPECT_TRUE(logged("Unable to read value for simulationHlgGamma at index 150"));
    EXPECT_EQ(linesAt(seen, "INFO", "simulationhlgGamma: 0, 200, 0, 0"), 1u);
    hdrtrans::deleteTrackedArray(c.simulationHlgGamma, __FILE__, __LINE__);
    hdrtrans::deleteTrackedArray(c.simulationSrgbGamma, __FILE__, __LINE__);
}

// An image name of stride 0 has no size: the load ends at the image, the gamma files stay unread.
TEST_F(Offline, AnImageWithoutSizeEndsTheLoad) {
    write("cap_0016x0008_0000x0008_0-0-0_x.yuv", std::string(64, 'a'));
    gamma("gamma_hlg.txt", 257, 2);
    gamma("gamma_srgb.txt", 257, 3);
    FbCommand c{};
    replaceOfflineData(&c, true);
    EXPECT_TRUE(logged("*simualtionY is null! DIZ_MEM_MALLOC failed!"));
    EXPECT_EQ(c.simulationBuffer, nullptr);
    EXPECT_EQ(c.simulationHlgGamma, nullptr);
    EXPECT_EQ(c.simulationSrgbGamma, nullptr);
}

TEST_F(Offline, IncompleteDataKeepsTheCapture) {
    image();
    gamma("gamma_hlg.txt", 257, 2);
    arm();
    hdrtranstest::Request r(16, 8, ispRampMeta());
    ASSERT_EQ(run(r, 78), 0);
    void* capture = r.pd().dizInputBuff[0].imageBuffer;
    void* tables = dizrec::readAddress(r.pd().pParamsHolder, "hdrTransformHLGGamma");
    ASSERT_EQ(run(r, 81), 0);
    EXPECT_TRUE(logged("NO such file, InputYuv: 1 InputSrgb: 0, InputHlg: 1"));
    EXPECT_TRUE(logged("offline data incomplete"));
    EXPECT_EQ(r.pd().dizInputBuff[0].imageBuffer, capture);
    EXPECT_EQ(dizrec::readAddress(r.pd().pParamsHolder, "hdrTransformHLGGamma"), tables);
    ASSERT_EQ(run(r, 82), 0);
}

// The lines of a load by case: each listed entry, the image read (48 bytes of a 6 x 4 image at
// stride 8) and its buffer by depth or refused; a listed image that does not open.
TEST_F(Offline, LoadLinesByDepthAndFailure) {
    struct Case {
        const char* name;
        bool tenBit;
        bool openable;
        bool refuseBuffer;
        const char* level;
        const char* result;
    };
    const Case cases[] = {
        {"10 bit", true, true, false, "INFO", "set hardwareBuffer is 10bit"},
        {"8 bit", false, true, false, "INFO", "set hardwareBuffer is 8bit"},
        {"refused buffer", true, true, true, "ERROR", "simulation is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!"},
        {"unopenable image", true, false, false, "ERROR", "fileFd open fail"}};
    const std::string name = "off_0006x0004_0008x0004_0-0-0_in.yuv";
    gamma("gamma_hlg.txt", 257, 2);
    gamma("gamma_srgb.txt", 257, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::remove((dir + name).c_str());
        if (c.openable) {
            write(name, std::string(8 * 4 * 3 / 2, '\x21'));
        } else {
            ASSERT_EQ(::symlink((dir + "missing.bin").c_str(), (dir + name).c_str()), 0);
            files.push_back(name);
        }
        if (c.refuseBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        FbCommand command{};
        logs.take();
        replaceOfflineData(&command, c.tenBit);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> lines = logs.take();
        for (const std::string& entry : {std::string("."), std::string(".."), std::string("gamma_hlg.txt"),
                                         std::string("gamma_srgb.txt"), name})
            EXPECT_EQ(linesAt(lines, "INFO", "d_name:" + entry), 1u) << entry;
        EXPECT_EQ(linesAt(lines, c.level, c.result), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "read dump:/data/fbdump/" + name + ", lengthyuv:48, simulateStride:8, simulateScanline:4"),
                  c.openable ? 1u : 0u);
        if (command.simulationBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(command.simulationBuffer, __FILE__, __LINE__);
        hdrtrans::deleteTrackedArray(command.simulationHlgGamma, __FILE__, __LINE__);
        hdrtrans::deleteTrackedArray(command.simulationSrgbGamma, __FILE__, __LINE__);
    }
}

}  // namespace
}  // namespace fbhctest
