// Gallery-edit conversion through the three plain-name exports: register, process in both
// directions, the records and dumps of a call, the refused steps and unregister.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "AllocFault.h"
#include "DIZBufferAccess.h"
#include "DirFiles.h"
#include "DIZHostUtils.h"
#include "DIZParamsHolder.h"
#include "FbHdrConvertFixture.h"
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
    // The items are decimal: ten of 40 map Y8 = 40 >> 2 = 10 for samples below 10, zero beyond.
    std::vector<uint8_t> y8;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) y8.push_back(hdrtranstest::lumaAt(x, y) < 10 ? 10 : 0);
    EXPECT_EQ(hdrtranstest::plane8(slot, 0, 32, 16), y8);
    const std::string hlgOfZero = field("process ", "hlg");
    const std::string srgbOfZero = field("process ", "srgb");

    holder->setValue("ipu_hdrtransform_image_coeff", "[1.5,2,3,4,5]");
    ASSERT_EQ(process(1), 0);
    EXPECT_EQ(field("process ", "transTypeFlag", 1), "1");
    // The stand-in hands the source tables back swapped: direction 1 gets direction 0's sRGB input
    // as its HLG table and the HLG input as its sRGB table.
    EXPECT_EQ(field("process ", "hlg", 1), srgbOfZero);
    EXPECT_EQ(field("process ", "srgb", 1), hlgOfZero);
    EXPECT_EQ(field("process ", "coeff", 1), "1.5,2,3,4,5");

    holder->setValue("ipu_hdrtransform_hlggamma_table", list(258, 1));
    void* kept = slot;
    EXPECT_EQ(process(0), -1);
    EXPECT_TRUE(logged("gamma table error !"));
    EXPECT_EQ(slot, kept);

    EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
    EXPECT_EQ(holder->getValue("ipu_hdrconvert_struct"), "0");
    EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
    // A stale copy of the address names no object any more: refused, nothing converted.
    holder->setValue("ipu_hdrconvert_struct", std::to_string(object));
    logs.take();
    kept = slot;
    EXPECT_EQ(process(0), -1);
    EXPECT_EQ(slot, kept);
    char refused[160];
    std::snprintf(refused, sizeof refused, "ipu_hdrconvert_struct names %p, which is no object of this library: ignored",
                  reinterpret_cast<void*>(object));
    const std::vector<LogLine> stale = logs.take();
    EXPECT_EQ(linesAt(stale, "ERROR", refused), 1u);
    EXPECT_EQ(linesAt(stale, "ERROR", "ipuHDRConvert or input buffer params is null!"), 1u);
    holder->setValue("ipu_hdrconvert_struct", "0");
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
        EXPECT_EQ(field("init ", "hdrTransformFlag"), "0");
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
    standin_journal_clear(kPortraitLib);
    ASSERT_EQ(process(0), 0);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(slot), 51u);  // the output's dump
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
    // The call's time stamp names the dumps and goes to the library in the input record.
    const std::string stamp = txt.substr(29, txt.size() - 29 - 4);
    EXPECT_EQ(journalCount("timeStamp=" + stamp + " "), 1u) << journal();
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "save ipu parametes filename:" + dir + txt), 1u);
    std::ifstream in(dir + txt);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("transTypeFlag:0\nrenderMode:0\nAPIType:3\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nimageCoeff:1.500000 ,2.000000 ,3.000000 ,4.000000 ,5.000000 \nhlgGammaTableLength:257\n"),
              std::string::npos)
        << text;
    std::string zeros = "0 ";
    for (int i = 1; i < 257; ++i) zeros += ",0 ";
    EXPECT_NE(text.find("\nsrgbGammaTableLength:257\nhlgGammaTable:" + zeros + "\nsrgbGammaTable:" + zeros + "\n"),
              std::string::npos)
        << text;
    const std::string summary = "\nHRCameraMode: 0\nZoomFactor: 1.000\nfaceNum: 0\nFaceLightRatio: 0.000\nLuxIndex: 77\n";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), summary.size())), summary) << text;
    for (const std::string& n : names) ::remove((dir + n).c_str());
    // A folder that cannot be written: the text is refused by name, the conversion still succeeds.
    holder->setValue("dump_path", dir + "missing/");
    logs.take();
    ASSERT_EQ(process(0), 0);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "open file fail :" + dir + "missing/hdrConvert_input_hlg_to_srgb_", false), 1u);
    for (const std::string& n : files()) ::remove((dir + n).c_str());
    ::rmdir(dir.c_str());
}

// The records of each direction: the TMC mode also heads the output record, only direction 0 gets
// destination tables, any other direction than 0 and 1 hands zero tables; the flag saved at
// initialisation goes back to the library's release. Each export logs its entry and exit.
TEST_F(GalleryEdit, RecordsByDirectionAndTheSavedFlagAtRelease) {
    holder->setValue("ipu_hdrtransform_tmc_mode", "2");
    holder->setValue("ipu_hdrtransform_lut_enable", "1");
    holder->setValue("process_in_p010", "true");
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    EXPECT_EQ(field("init ", "LutEnable"), "1");
    holder->setValue("ipu_hdrtransform_hlggamma_table", list(10, 40));
    holder->setValue("ipu_hdrtransform_srgbgamma_table", list(257, 8));
    ASSERT_EQ(process(1), 0);  // a fresh object: zero tables
    const std::string zero = field("process ", "hlg");
    DizHostBufferLayout input;
    ASSERT_TRUE(DizHostBuffers::layout(slot, &input));
    logs.take();
    ASSERT_EQ(process(0), 0);
    const std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(linesAt(lines, "INFO", "ipuHdrConvertProcess E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "ipuHdrConvertProcess X, ret = 0"), 1u);
    // The converted image: the input's size and format, the conversion's usage, locked for reading.
    DizHostBufferLayout output;
    ASSERT_TRUE(DizHostBuffers::layout(slot, &output));
    EXPECT_EQ(std::to_string(output.width) + "x" + std::to_string(output.height) + " " + std::to_string(output.format),
              std::to_string(input.width) + "x" + std::to_string(input.height) + " " + std::to_string(input.format));
    EXPECT_EQ(output.usage, 0x20003u);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(slot), 51u);
    process(2);
    struct Row {
        const char* what;
        const char* hlgDst;
        bool zeroTables;
    };
    const Row rows[] = {{"direction 1", "null", true}, {"direction 0", "ptr", false}, {"direction 2", "null", true}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(rows[k].what);
        EXPECT_EQ(field("output ", "tmcModeFlag", k), "2");
        EXPECT_EQ(field("process ", "tmcModeFlag", k), "2");
        EXPECT_EQ(field("process ", "FrameNum", k), "0");
        EXPECT_EQ(field("process ", "inputHandle", k), "ptr");
        EXPECT_EQ(field("output ", "hlgDst", k), rows[k].hlgDst);
        EXPECT_EQ(field("output ", "srgbDst", k), rows[k].hlgDst);
        EXPECT_EQ(field("process ", "hlg", k) == zero, rows[k].zeroTables);
        EXPECT_EQ(field("process ", "srgb", k) == zero, rows[k].zeroTables);
    }
    logs.take();
    EXPECT_EQ(ipuHdrConvertUnregister(holder), 0);
    const std::vector<LogLine> end = logs.take();
    EXPECT_EQ(linesAt(end, "INFO", "ipuHdrConvertUnregister E"), 1u);
    EXPECT_EQ(linesAt(end, "INFO", "ipuHdrConvertUnregister X"), 1u);
    EXPECT_EQ(field("release ", "hdrTransformFlag"), "1");
}

// Refused steps: the step's error line, -1, the caller's image kept and left unlocked. A lock whose
// view has a format the adapter cannot describe refuses the input (lock 1) or the output (lock 2).
TEST_F(GalleryEdit, RefusedStepsKeepTheSlot) {
    struct Row {
        const char* what;
        const char* control;
        bool noBuffer;
        int undescribedLock;
        int hlgItems;
        const char* line;
    };
    const Row rows[] = {
        {"input not describable", "{}", false, 1, 10, "prepareImage failed!"},
        {"no output buffer", "{}", true, 0, 10, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed !"},
        {"output not describable", "{}", false, 2, 10, "prepareImage failed!"},
        {"gamma list too long", "{}", false, 0, 258, "ipuHdrConvertPreparedParams failed !"},
        {"library refuses", R"({"fail_process": -5})", false, 0, 10, "processImage failed !"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root.writeControl(kPortraitLib, row.control);
        ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
        holder->setValue("ipu_hdrtransform_hlggamma_table", list(row.hlgItems, 1));
        void* kept = slot;
        if (row.noBuffer) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        if (row.undescribedLock != 0) DizHostBuffers::misreportFormatOnNthLock(row.undescribedLock, 0x7777);
        logs.take();
        EXPECT_EQ(process(0), -1);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(linesAt(logs.take(), "ERROR", row.line), 1u);
        EXPECT_EQ(slot, kept);
        EXPECT_EQ(DizHostBuffers::lockCount(kept), 0);
        EXPECT_EQ(DizHostBuffers::lastLockUsage(kept), 51u);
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
    if (!allocfault::available()) return;
    HDRTransformProcess_InputParams noCoefficients{};
    allocfault::atSize(sizeof(float) * 5, [] { throw std::bad_alloc(); });  // the five light-up coefficients
    EXPECT_EQ(ipuHdrConvertPreparedParams(holder, object, noCoefficients, none), -1);
    allocfault::atSize(0, nullptr);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "DIZ_NEW imageCoeff failed!"), 1u);
    ipuHdrConvertReleaseParam(noCoefficients, none);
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
    // Registering again initialises the kept object, and it converts.
    root.writeControl(kPortraitLib, "{}");
    ASSERT_EQ(ipuHdrConvertRegister(holder), 0);
    EXPECT_EQ(process(0), 0);
    EXPECT_NE(slot, kept);
    root.writeControl(kPortraitLib, R"({"status": {"getAlgoAPI": 1}})");
    auto other = std::make_shared<DIZParamsHolder>();
    logs.take();
    EXPECT_EQ(ipuHdrConvertRegister(other), -1);
    // The refusals, too, log their entry points' exits.
    std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "loadAlgoAPI failed! ret = ", false), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "ipuHdrConvertRegister X"), 1u);
    EXPECT_EQ(other->getValue("ipu_hdrconvert_struct"), "0");
    EXPECT_EQ(ipuHdrConvertRegister(nullptr), -1);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "ipuHdrConvertRegister X"), 1u);
    // An address this library did not make is never used.
    other->setValue("ipu_hdrconvert_struct", "4096");
    EXPECT_EQ(ipuHdrConvertProcess(other, &slot), -1);
    EXPECT_EQ(linesAt(logs.take(), "INFO", "ipuHdrConvertProcess X, ret = -1"), 1u);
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

}  // namespace
}  // namespace fbhctest
