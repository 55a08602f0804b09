// Gallery-edit conversion through the three plain-name exports, and the debug offline path: the
// simulation parameter file, the offline image name and tables, and their hand-over to a request.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "DIZBufferAccess.h"
#include "DirFiles.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "FbHdrConvertFixture.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZRecordRelease.h"
#include "fbhdrconvert/FBHdrConvertOffline.h"
#include "fbhdrconvert/IpuHdrConvert.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace fbhctest {
namespace {

using namespace android;

std::string list(int n, int value) {
    std::string t = "[";
    for (int i = 0; i < n; ++i) t += (i ? "," : "") + std::to_string(value);
    return t + "]";
}

class GalleryEdit : public FbHdrConvertTest {
protected:
    void TearDown() override {
        ipuHdrConvertUnregister(holder);
        if (slot != nullptr) DIZMemTrace::HardwareBuff::release(slot, "test", __LINE__);
        FbHdrConvertTest::TearDown();
    }
    int process(int direction) {
        holder->setValue("ipu_hdrconvert_type", std::to_string(direction));
        return ipuHdrConvertProcess(holder, &slot);
    }
    std::shared_ptr<DIZParamsHolder> holder = std::make_shared<DIZParamsHolder>();
    void SetUp() override {
        FbHdrConvertTest::SetUp();
        slot = hdrtranstest::patternP010(32, 16);
    }
    void* slot = nullptr;
};

TEST_F(GalleryEdit, DirectionZeroThenOneHandsBackDirectionZerosTables) {
    EXPECT_EQ(process(0), -1);
    EXPECT_TRUE(logged("ipuHDRConvert or input buffer params is null!"));
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    EXPECT_NE(holder->get<long>("ipu_hdrconvert_struct", 0), 0);
    // A second register keeps the loaded object, and logs its entry and exit as the first did.
    const long object = holder->get<long>("ipu_hdrconvert_struct", 0);
    logs.take();
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    const std::vector<LogLine> again = logs.take();
    EXPECT_EQ(linesAt(again, "INFO", "ipuHdrConvertRegister E"), 1u);
    EXPECT_EQ(linesAt(again, "INFO", "ipuHdrConvertRegister X", false), 1u);
    EXPECT_EQ(holder->get<long>("ipu_hdrconvert_struct", 0), object);
    EXPECT_EQ(journalCount("init "), 1u);

    holder->setValue("ipu_hdrtransform_hlggamma_table", list(10, 40));
    holder->setValue("ipu_hdrtransform_srgbgamma_table", list(257, 8));
    holder->setValue("ipu_hdrtransform_image_coeff", "[1.5,2,3,4]");
    void* input = slot;
    ASSERT_EQ(process(0), 0);
    EXPECT_NE(slot, input);
    EXPECT_EQ(field("process ", "APIType"), "3");
    EXPECT_EQ(field("process ", "transTypeFlag"), "0");
    EXPECT_EQ(field("process ", "hlg256"), "0");  // ten items, the rest zero
    EXPECT_EQ(field("process ", "srgb256"), "8");
    EXPECT_EQ(field("process ", "coeff"), "0,0,0,0,0");  // four numbers are not five
    const std::string srgbOfZero = field("process ", "srgb");

    holder->setValue("ipu_hdrtransform_image_coeff", "[1.5,2,3,4,5]");
    ASSERT_EQ(process(1), 0);
    EXPECT_EQ(field("process ", "transTypeFlag", 1), "1");
    // The stand-in's HLG destination is its sRGB input: direction 1 gets it back as its HLG table.
    EXPECT_EQ(field("process ", "hlg", 1), srgbOfZero);
    EXPECT_EQ(field("process ", "coeff", 1), "1.5,2,3,4,5");

    holder->setValue("ipu_hdrtransform_hlggamma_table", list(258, 1));
    void* kept = slot;
    EXPECT_EQ(process(0), -1);
    EXPECT_TRUE(logged("gamma table error !"));
    EXPECT_EQ(slot, kept);

    EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
    EXPECT_EQ(holder->getValue("ipu_hdrconvert_struct"), "0");
    EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
}

// The gamma and sharpening switches of the request reach both the init and the process records.
TEST_F(GalleryEdit, GammaAndSharpeningSwitchesReachInitAndProcess) {
    for (const char* on : {"1", "0"}) {
        SCOPED_TRACE(on);
        holder->setValue("ipu_hdrtransform_gamma_enable", on);
        holder->setValue("ipu_hdrtransform_sharpen_enable", on);
        ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
        holder->setValue("ipu_hdrtransform_srgbgamma_table", list(257, 8));
        ASSERT_EQ(process(0), 0);
        EXPECT_EQ(field("init ", "GammaEnable"), on);
        EXPECT_EQ(field("init ", "SharpenEnable"), on);
        EXPECT_EQ(field("init ", "LutEnable"), "0");
        EXPECT_EQ(field("process ", "GammaEnable"), on);
        EXPECT_EQ(field("process ", "SharpenEnable"), on);
        EXPECT_EQ(field("process ", "LutEnable"), "0");
        EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
        standin_journal_clear(kPortraitLib);
    }
}

TEST_F(GalleryEdit, DumpTypeTwoWritesInputTextAndOutputThreeNothing) {
    const std::string dir = root.root() + "/gallery_dump/";
    ::mkdir(dir.c_str(), 0755);
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    holder->setValue("dump_path", dir);
    auto files = [&] { return testutil::dirFiles(dir); };
    holder->setValue("dump_type", "3");
    ASSERT_EQ(process(0), 0);
    EXPECT_TRUE(files().empty());
    holder->setValue("dump_type", "2");
    holder->setValue("ipu_hdrtransform_image_coeff", "[1.5,2,3,4,5]");
    holder->setValue("ipu_hdrtransform_luxindex", "77");
    ASSERT_EQ(process(0), 0);
    const std::vector<std::string> names = files();
    ASSERT_EQ(names.size(), 3u);
    auto named = [&](const std::string& head, const std::string& tail) {
        for (const std::string& n : names)
            if (n.rfind(head, 0) == 0 && n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
                return n;
        return std::string();
    };
    EXPECT_NE(named("hdrConvert_input_hlg_to_srgb_32x16_64x16_", ".p010"), "");
    EXPECT_NE(named("hdrConvert_output_hlg_to_srgb_32x16_", ".p010"), "");
    const std::string txt = named("hdrConvert_input_hlg_to_srgb_", ".txt");
    ASSERT_NE(txt, "");
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "save ipu parametes filename:" + dir + txt), 1u);
    std::ifstream in(dir + txt);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("transTypeFlag:0\nrenderMode:0\nAPIType:3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nimageCoeff:1.500000 ,2.000000 ,3.000000 ,4.000000 ,5.000000 \nhlgGammaTableLength:257\n"),
              std::string::npos)
        << text;
    const std::string summary = "\nHRCameraMode: 0\nZoomFactor: 1.000\nfaceNum: 0\nFaceLightRatio: 0.000\nLuxIndex: 77\n";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), summary.size())), summary) << text;
    for (const std::string& n : names) ::remove((dir + n).c_str());
    ::rmdir(dir.c_str());
}

// Steps refused after the output buffer: the step's error line, -1 and the caller's image kept.
TEST_F(GalleryEdit, RefusedStepsKeepTheSlot) {
    struct Row {
        const char* what;
        const char* control;
        bool noBuffer;
        int hlgItems;
        const char* line;
    };
    const Row rows[] = {
        {"no output buffer", "{}", true, 10, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !"},
        {"gamma list too long", "{}", false, 258, "ipuHdrConvertPreparedParams failed !"},
        {"library refuses", R"({"fail_process": -5})", false, 10, "processImage failed !"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root.writeControl(kPortraitLib, row.control);
        ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
        holder->setValue("ipu_hdrtransform_hlggamma_table", list(row.hlgItems, 1));
        void* kept = slot;
        if (row.noBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        logs.take();
        EXPECT_EQ(process(0), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(linesAt(logs.take(), "ERROR", row.line), 1u);
        EXPECT_EQ(slot, kept);
        ipuHdrConvertUnregister(holder);
    }
}

// Each step refuses a missing object with the same line.
TEST_F(GalleryEdit, NoObjectAtEachStep) {
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    logs.take();
    EXPECT_EQ(ipuHdrConvertInit(holder, nullptr), -1);
    EXPECT_EQ(ipuHdrConvertUninit(nullptr), -1);
    EXPECT_EQ(ipuHdrConvertPreparedParams(holder, nullptr, in, out), -1);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "ipuHDRConvert is null!"), 3u);
}

// The initialisation line gives the holder's TMC and camera modes and the P010 flag; the records'
// summary the switches, the direction, the tables and the time stamp; a refused metadata block
// ends the preparation.
TEST_F(GalleryEdit, InitAndRecordSummaryLines) {
    holder->setValue("ipu_hdrtransform_tmc_mode", "2");
    holder->setValue("ipu_hdrtransform_camera_mode", "5");
    holder->setValue("process_in_p010", "true");
    logs.take();
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "APIType: 0, tmcModeFlag: 2, HRCameraMode: 5, hdrTransformFlag: 1"), 1u);
    auto* object = reinterpret_cast<FBHdrConvert*>(holder->get<long>("ipu_hdrconvert_struct", 0));
    ASSERT_NE(object, nullptr);
    holder->setValue("ipu_hdrconvert_type", "1");
    holder->setValue("ipu_hdrtransform_lut_enable", "1");
    holder->setValue("ipu_hdrtransform_lightup_enable", "3");
    holder->setValue("ipu_hdrtransform_luxindex", "310");
    holder->setValue("ipu_hdrtransform_face_num", "2");
    holder->setValue("ipu_hdrtransform_facelumaratio", "0.75");
    HDRTransformProcess_InputParams in{};
    HDRTransformProcess_OutputParams out{};
    char stamp[] = "20270101";
    in.timeStamp = stamp;
    ASSERT_EQ(ipuHdrConvertPreparedParams(holder, object, in, out), 0);
    char summary[512];
    std::snprintf(summary, sizeof(summary),
                  "APIType: 3, transTypeFlag: 1, tmcModeFlag: 2, lightUpEnable:1, LutEnable:1, SharpenEnable:0, "
                  "hlgGammaTable: %p, srgbGammaTable: %p, hardWareBuffer: %p, hdrTransformFlag: 1, timeStamp: 20270101",
                  static_cast<void*>(in.hlgGammaTable), static_cast<void*>(in.srgbGammaTable), object->mRgba16fBuffer);
    EXPECT_EQ(linesAt(logs.take(), "INFO", summary), 1u);
    // The summary from the holder; the zoom factor's default is 1.
    ASSERT_NE(in.Metadatas[0], nullptr);
    const HdrTransformMetadataHDR& m = *in.Metadatas[0];
    EXPECT_EQ(m.HRCameraMode, 5);
    EXPECT_EQ(m.LuxIndex, 310);
    EXPECT_EQ(m.FaceInfos.faceNum, 2);
    EXPECT_FLOAT_EQ(m.FaceLightRatio, 0.75f);
    EXPECT_FLOAT_EQ(m.ZoomFactor, 1.0f);
    ipuHdrConvertReleaseParam(in, out);

    HDRTransformProcess_InputParams refused{};
    HDRTransformProcess_OutputParams none{};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(ipuHdrConvertPreparedParams(holder, object, refused, none), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "DIZ_MEM_MALLOC metadata failed!"), 1u);
    ipuHdrConvertReleaseParam(refused, none);
}

// Two host threads converting for one holder at once take turns on its object.
TEST_F(GalleryEdit, TwoCallsForOneHolderTakeTurns) {
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    void* other = hdrtranstest::patternP010(32, 16);
    int results[2] = {-9, -9};
    std::thread a([&] { results[0] = ipuHdrConvertProcess(holder, &slot); });
    std::thread b([&] { results[1] = ipuHdrConvertProcess(holder, &other); });
    a.join();
    b.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(journalCount("process "), 2u);
    DIZMemTrace::HardwareBuff::release(other, "test", __LINE__);
}

TEST_F(GalleryEdit, FailedInitStillRegistersAndProcessRefuses) {
    root.writeControl(kPortraitLib, R"({"fail_init": -3})");
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    EXPECT_TRUE(logged("initAlgo failed !"));
    void* kept = slot;
    EXPECT_EQ(process(0), -1);
    EXPECT_EQ(slot, kept);
    root.writeControl(kPortraitLib, R"({"status": {"getAlgoAPI": 1}})");
    auto other = std::make_shared<DIZParamsHolder>();
    EXPECT_EQ(ipuHdrConvertRegister(other), -1);
    EXPECT_EQ(other->getValue("ipu_hdrconvert_struct"), "0");
    // An address this library did not make is never used.
    other->setValue("ipu_hdrconvert_struct", "4096");
    EXPECT_EQ(ipuHdrConvertProcess(other, &slot), -1);
    EXPECT_EQ(ipuHdrConvertUnregister(other), 0);
}

// The library's release result decides the object's state: a refused release keeps it marked
// initialised and says so; unregister still deletes the object either way.
TEST_F(GalleryEdit, ReleaseResultDecidesTheInitialisedFlag) {
    struct Row {
        const char* what;
        const char* control;
        int result;
        bool initialised;
        size_t errorLines;
    };
    const Row rows[] = {
        {"released", "{}", 0, false, 0},
        {"refused", R"({"status": {"releaseHandle": -2}})", -1, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root.writeControl(kPortraitLib, row.control);
        auto h = std::make_shared<DIZParamsHolder>();
        ASSERT_EQ(ipuHdrConvertRegister(h), 0);
        auto* object = reinterpret_cast<FBHdrConvert*>(h->get<long>("ipu_hdrconvert_struct", 0));
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->mIsAlgoInit);
        logs.take();
        EXPECT_EQ(ipuHdrConvertUninit(object), row.result);
        EXPECT_EQ(object->mIsAlgoInit, row.initialised);
        EXPECT_EQ(linesAt(logs.take(), "ERROR", "uninitAlgo failed !"), row.errorLines);
        EXPECT_EQ(ipuHdrConvertUnregister(h), 0);
        EXPECT_EQ(h->getValue("ipu_hdrconvert_struct"), "0");
    }
    // The refused release left its handle with the library.
    EXPECT_EQ(1, standin_handles_release(kPortraitLib));
}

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
        // Rows of the map: (word, value).
        for (auto [w, k] : {std::pair{0, 1}, {2, 3}, {3, 10}, {4, 9}, {6, 4}, {10, 11}, {11, 8}, {12, 12},
                            {16, 14}, {18, 17}, {19, 16}, {22, 18}, {31, 27}, {33, 28}, {49, 44}})
            EXPECT_EQ(c.words[w], want(k)) << "word " << w;
        for (int w : {5, 14, 15, 20, 21, 32}) EXPECT_EQ(c.words[w], 0x11111111u) << "word " << w;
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
