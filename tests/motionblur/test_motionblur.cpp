// Motion blur: the stand-in's blur outside the segmented person copied into the frame, the
// parameter record and tuning values, frames left alone, set-up failures and get-info.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <filesystem>

#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZHostFaults.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "PersonFrameFixture.h"
#include "TraceCounters.h"
#include "OwnProcess.h"
#include "heap_watch.h"
#include "motionblur/MotionBlur.h"
#include "standin_motionblur.h"
#include "standin_photo3d.h"

namespace {

using persontest::kH;
using persontest::kStride;
using persontest::kW;

constexpr const char* kMbLib = "libmotionblur";
constexpr const char* kSegLib = "libIxoSegBaseSdk";
constexpr const char* kParamsKey = "com.tavro.diz.params.motionblur";

class MotionBlurTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override { start(diztag::ALGO_MOTIONBLUR, 0); }
    void TearDown() override {
        android::motionBlurUnregister(nullptr);
        DIZJsonParser::removeJsonValue(kParamsKey);
        EXPECT_EQ(android::gMotionBlurLib, nullptr);
        EXPECT_FALSE(android::gIxoReady);
        EXPECT_EQ(standin_handle_count(kSegLib), 0);
        EXPECT_EQ(standin_handle_count(kMbLib), 0);
        finish();
    }
    // The frame the stand-in must give for the current one, blur radius r.
    persontest::Luma blurred(int r) {
        persontest::Luma l = frame();
        const std::vector<uint8_t> mask = personMask(l, standin_photo3d::kPersonLuma);
        std::vector<uint8_t> out(l.bytes.size());
        standin_motionblur::blur(l.bytes.data(), mask.data(), out.data(), int(kW), int(kH), int(l.stride), r);
        // Padding bytes past the width come back from the library's output as it left them.
        for (uint32_t y = 0; y < l.rows; ++y)
            for (uint32_t x = kW; x < l.stride; ++x) out[y * l.stride + x] = 0;
        l.bytes = out;
        return l;
    }
    static std::vector<uint8_t> visible(const persontest::Luma& l) {
        std::vector<uint8_t> v;
        for (uint32_t y = 0; y < kH; ++y) v.insert(v.end(), l.bytes.begin() + y * l.stride, l.bytes.begin() + y * l.stride + kW);
        return v;
    }
};

TEST_F(MotionBlurTest, BlursOnlyOutsideThePersonAndReusesTheEngine) {
    faces(1);
    orientation(270);
    ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
    const persontest::Luma before = frame();
    const persontest::Luma want = blurred(4);
    standintest::KeptLog log;
    heapwatch::start();
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    EXPECT_EQ(heapwatch::stop(), 0u) << "the mask and the output are freed";
    // The segmentation's time, as kept for the estimate.
    EXPECT_EQ(log.at("INFO", "segment image end! process_time:" + std::to_string(android::gSegmentTime)), 1u);
    EXPECT_EQ(log.at("INFO", "orientation: 270"), 1u);
    const persontest::Luma got = frame();
    EXPECT_EQ(visible(got), visible(want));
    EXPECT_EQ(got.chroma, before.chroma);
    EXPECT_NE(visible(got), visible(before));
    // The person's pixels are untouched.
    for (size_t i = 0; i < before.bytes.size(); ++i)
        if (before.bytes[i] >= standin_photo3d::kPersonLuma) ASSERT_EQ(got.bytes[i], before.bytes[i]) << i;
    EXPECT_TRUE(standintest::journalHas(kMbLib, "MbInitParam 0, 40 x 30, stride 48, scanline 30"));
    EXPECT_TRUE(standintest::journalHas(kMbLib, "gMbParam 45 0 45 0 4 0 3 7 0 orientation 270 10"));
    EXPECT_TRUE(standintest::journalHas(kMbLib, "input 40 x 30, stride 48, scanline 30, chroma shared; mask 48 x 30"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "segment 48 x 30, size 2160, faces 1, mode 1"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "40, 1, 0, 100)"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "config model /odm/etc/camera/motionblur/model.data, cache "
                                                 "/sdcard/Android/data/com.tavro.camera/files, libs "
                                                 "/odm/lib64/;/odm/lib/rfsa/adsp"));

    // A second capture of another size, without orientation: same engine, orientation 0.
    fresh(DIZ_FMT_NV21, 20, 10, 24);
    log.clear();
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    EXPECT_EQ(log.at("ERROR", "get meta data ANDROID_JPEG_ORIENTATION fail"), 1u);
    EXPECT_EQ(standin_handle_count(kMbLib), 1);
    size_t inits = 0;
    for (const std::string& l : standintest::journal(kMbLib)) inits += l.find("MbInitParam") != std::string::npos;
    EXPECT_EQ(inits, 1u);
    EXPECT_TRUE(standintest::journalHas(kMbLib, "orientation 0 10"));
    standin_journal_clear(kSegLib);
    EXPECT_EQ(android::motionBlurUnregister(nullptr), 0);
    EXPECT_EQ(standintest::journalCount(kSegLib, "dlclose"), 1u);
    EXPECT_EQ(standintest::journalCount(kMbLib, "dlclose"), 1u);
    EXPECT_TRUE(standintest::journalHas(kMbLib, "mbdeInitialize("));
}

// Register, process and unregister each in their trace section. With debug properties on, the
// segmentation gets the log level property and the dump switch writes the input, the mask and
// the output under the dump folder, named by stride, scan lines and frame id.
TEST_F(MotionBlurTest, DebugSwitchesAndTraceSections) {
    const std::string folder = dizfs::devicePath("/sdcard/Android/data/com.tavro.camera/files/spdebug/motionblurdump/");
    std::filesystem::create_directories(folder);
    faces(1);
    request->dizInputBuff[0].frameId = 77;
    g_PropEnableFlag = true;
    property_set("cam.diz.motionblur.ixolog", "3");
    property_set("cam.diz.motionblur.dump", "1");
    std::string sections;
    standintest::KeptLog log;
    {
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::motionBlurRegister(nullptr), 0);
        EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
        EXPECT_EQ(android::motionBlurUnregister(nullptr), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    property_set("cam.diz.motionblur.ixolog", "");
    for (const char* stage : {"input", "gray", "output"}) {
        const std::string file = folder + "mb_" + stage + "_48x30_77.yuv";
        EXPECT_TRUE(std::filesystem::exists(file)) << stage;
        if (std::filesystem::exists(file)) EXPECT_EQ(std::filesystem::file_size(file), 2160u) << stage;
    }
    // Without the folder no dump file opens: each write reports 0 bytes.
    std::filesystem::remove_all(folder);
    EXPECT_EQ(android::motionBlurRegister(nullptr), 0);
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    EXPECT_EQ(android::motionBlurUnregister(nullptr), 0);
    EXPECT_EQ(log.at("ERROR", "failed to write dump, length:0 "), 3u);
    property_set("cam.diz.motionblur.dump", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(sections.rfind("mbRegister,", 0), 0u) << sections;
    const size_t process = sections.find(",mbProcess,");
    const size_t unregister = sections.find(",mbUnregister,");
    EXPECT_NE(process, std::string::npos) << sections;
    EXPECT_NE(unregister, std::string::npos) << sections;
    EXPECT_LT(process, unregister) << sections;
    EXPECT_TRUE(standintest::journalHas(kSegLib, "segbase_set_log_level(3)"));
    // Each dump holds stride x scanline x 3 / 2 bytes and names its device path and length.
    for (const char* stage : {"input", "gray", "output"}) {
        const std::string name = std::string("mb_") + stage + "_48x30_77.yuv";
        EXPECT_EQ(log.at("INFO", "write dump fileName:/sdcard/Android/data/com.tavro.camera/files/spdebug/"
                                 "motionblurdump/" + name + ",length:2160 "), 1u) << stage;
    }
}

TEST_F(MotionBlurTest, TuningValuesNeedExactlyThirteen) {
    struct Case {
        const char* json;  // null: absent
        const char* param;
        const char* getter;
    };
    const Case cases[] = {
        {nullptr, "gMbParam 45 0 45 0 4 0 3 7 0 orientation 0 10", "40, 1, 0, 100)"},
        {"[1,2,3,4,5,6,7,8,9,10,11,12]", "gMbParam 45 0 45 0 4 0 3 7 0 orientation 0 10", "40, 1, 0, 100)"},
        {"[1,250,3,4,2,6,7,8,9,50,2,3,4]", "gMbParam 1 2.5 3 4 2 6 7 8 9 orientation 0 0.5", "40, 2, 3, 4)"},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14]", "gMbParam 1 2.5 3 4 2 6 7 8 9 orientation 0 0.5", "40, 2, 3, 4)"},
        {"[45,0,45,0,4,0,3,7,0,1000,1,0,100]", "gMbParam 45 0 45 0 4 0 3 7 0 orientation 0 10", "40, 1, 0, 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json != nullptr ? c.json : "absent");
        if (c.json != nullptr) ASSERT_EQ(DIZJsonParser::setJsonValue(kParamsKey, c.json), 0);
        standin_journal_clear(kMbLib);
        standin_journal_clear(kSegLib);
        fresh(DIZ_FMT_NV21);
        ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
        EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kMbLib, c.param));
        EXPECT_TRUE(standintest::journalHas(kSegLib, c.getter));
    }
}

TEST_F(MotionBlurTest, FramesLeftAsTheyWere) {
    struct Case {
        const char* name;
        const char* control;
        const char* lib;
        const char* line;
    };
    const Case cases[] = {
        {"init fails", R"({"fail_init": -6})", kMbLib, "mbInitialize failed, rc: -6"},
        {"init fails after making its engine", R"({"init_status": -5})", kMbLib, "mbInitialize failed, rc: -5"},
        {"blur fails", R"({"fail_process": -7})", kMbLib, "doMotionBlur failed, rc: -7"},
        {"segment fails", R"({"fail_process": -8})", kSegLib, "ixo segment image failed! rc: -8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reroot("", "");
        fresh(DIZ_FMT_NV21);
        if (c.control != nullptr) root->writeControl(c.lib, c.control);
        ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
        const persontest::Luma before = frame();
        standintest::KeptLog log;
        EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(frame().bytes, before.bytes);
        android::motionBlurUnregister(nullptr);
        EXPECT_EQ(standin_handle_count(kMbLib), 0);  // an engine handed back is deinitialised by unregister
    }
    // A frame whose row stride times scan lines is below 1 or past 32 bits is refused.
    for (uint32_t scanline : {0u, 50000000u}) {
        SCOPED_TRACE(scanline);
        reroot("", "");
        fresh(DIZ_FMT_NV21);
        ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
        const persontest::Luma before = frame();
        standin_journal_clear(kMbLib);
        dizhost_misreport_scanline_on_nth_lock(1, scanline);
        standintest::KeptLog log;
        EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(log.at("ERROR", "output_buffer is NULL"), 1u);
        EXPECT_FALSE(standintest::journalHas(kMbLib, "MbInitParam"));
        EXPECT_EQ(frame().bytes, before.bytes);
        android::motionBlurUnregister(nullptr);
    }
    // Another YUV layout is only logged.
    reroot("", "");
    fresh(DIZ_FMT_YCBCR_420_888);
    ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
    const persontest::Luma flexible = frame();
    standintest::KeptLog log;
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    EXPECT_TRUE(log.has("format is 0x23"));
    EXPECT_NE(frame().bytes, flexible.bytes);
    android::motionBlurUnregister(nullptr);
    // No record at all: nothing touched.
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    EXPECT_EQ(android::motionBlurUnregister(request.get()), 0);
}

TEST_F(MotionBlurTest, RegisterFailuresCloseTheLibrariesAndStartOver) {
    struct Case {
        const char* file;
        const char* variant;  // null: missing
        const char* control;
        const char* line;
        bool ixoReady;
    };
    const Case cases[] = {
        {"libIxoSegBaseSdk.so", nullptr, nullptr, "load IxoSegBase failed! reason = ", false},
        {"libIxoSegBaseSdk.so", "segbase-nogetter", nullptr, "ixo_segbase_sdk_get_funcstions not found!", false},
        {"libIxoSegBaseSdk.so", "", R"({"status": {"_ixo_segbase_sdk_get_funcstions": 2}})",
         "ixoGetFunctions failed! rc: 2, real version doesn't match config's version", false},
        {"libIxoSegBaseSdk.so", "", R"({"fail_init": -4})", "ixoGetFunctions failed! rc: -4", false},
        {"libmotionblur.so", nullptr, nullptr, "load MotionBlur failed! reason = ", true},
        {"libmotionblur.so", "motionblur-noinit", nullptr, "mbInitialize not found!", true},
        {"libmotionblur.so", "motionblur-noversion", nullptr, "mbGetVersion not found!", true},
        {"libmotionblur.so", "motionblur-noblur", nullptr, "mbDoMotionBlur not found!", true},
        {"libmotionblur.so", "motionblur-nodeinit", nullptr, "mbdeInitialize not found!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.variant != nullptr ? c.variant : "missing"));
        reroot(c.file, c.variant);
        if (c.control != nullptr) root->writeControl(kSegLib, c.control);
        fresh(DIZ_FMT_NV21);
        standintest::KeptLog log;
        standin_journal_clear(kSegLib);
        standin_journal_clear(kMbLib);
        EXPECT_EQ(android::motionBlurRegister(nullptr), -1);
        EXPECT_TRUE(log.has(c.line));
        // What was opened is closed again.
        const bool segFailed = std::string(c.file) == "libIxoSegBaseSdk.so";
        EXPECT_EQ(standintest::journalCount(kSegLib, "dlclose"), segFailed && c.variant == nullptr ? 0u : 1u);
        EXPECT_EQ(standintest::journalCount(kMbLib, "dlclose"), segFailed || c.variant == nullptr ? 0u : 1u);
        ASSERT_NE(android::gMotionBlurLib, nullptr);
        EXPECT_EQ(android::gMotionBlurLib->segLibrary, nullptr);
        EXPECT_EQ(android::gMotionBlurLib->mbLibrary, nullptr);
        EXPECT_EQ(android::gIxoReady, c.ixoReady);
        // A capture after the failure keeps the frame and calls nothing.
        const persontest::Luma before = frame();
        EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
        EXPECT_EQ(frame().bytes, before.bytes);
        // Register again over the failed record: the earlier instance is released first.
        reroot("", "");
        ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
        EXPECT_EQ(standin_handle_count(kSegLib), 1);
        EXPECT_TRUE(log.has("motionBlur version :StandinMotionBlur 2.1.0, model 7, build 2026"));
        android::motionBlurUnregister(nullptr);
    }
}

// The cache folder is made by the first register of a root, found by the next, and its failure
// does not stop the register.
TEST_F(MotionBlurTest, CacheFolderMadeFoundOrRefused) {
    const std::string files = "ixo sgement base's cache folder ";
    struct Step {
        bool dropParent;  // the folder above it is gone
        const char* level;
        std::string line;
    };
    const Step steps[] = {
        {false, "INFO", files + "create success"},
        {false, "INFO", files + "already exist"},
        {true, "ERROR", files + "create failed :No such file or directory"},
    };
    const std::string app = root->root() + "/sdcard/Android/data/com.tavro.camera";
    ASSERT_EQ(std::system(("mkdir -p " + app).c_str()), 0);
    for (const Step& st : steps) {
        SCOPED_TRACE(st.line);
        if (st.dropParent)
            ASSERT_EQ(std::system(("rm -rf " + app).c_str()), 0);
        standintest::KeptLog log;
        ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
        EXPECT_EQ(log.at(st.level, st.line), 1u);
        EXPECT_EQ(log.at("", files, false), 1u);
        android::motionBlurUnregister(nullptr);
    }
}

// Refused releases at unregister are logged, and the record goes all the same.
TEST_F(MotionBlurTest, RefusedReleasesAreLoggedAtUnregister) {
    ASSERT_EQ(android::motionBlurRegister(nullptr), 0);
    EXPECT_EQ(android::motionBlurProcess(request.get()), 0);
    root->writeControl(kSegLib, R"({"status": {"segbase_release": 3}})");
    root->writeControl(kMbLib, R"({"status": {"mbdeInitialize": 4}})");
    standintest::KeptLog log;
    EXPECT_EQ(android::motionBlurUnregister(nullptr), 0);
    EXPECT_EQ(log.at("ERROR", "ixo release handle failed! rc: 3"), 1u);
    EXPECT_EQ(log.at("ERROR", "mbdeInitialize failed! rc: 4"), 1u);
    EXPECT_EQ(android::gMotionBlurLib, nullptr);
    EXPECT_FALSE(android::gIxoReady);
    root->removeControl(kSegLib);
    root->removeControl(kMbLib);
    standin_handles_release(kSegLib);
    standin_handles_release(kMbLib);
}

TEST_F(MotionBlurTest, GetInfoEstimateAndMemory) {
    android::gSegmentTime = 500;
    android::gMotionBlurEstimate = 500;
    struct Case {
        int32_t w, h, before, estimate, memory;
    };
    const Case cases[] = {
        {4000, 3000, 7, 250, 188},
        {5000, 4000, 7, 125, 7},
        {0, 0, 7, 62, 40},
        {4095, 4097, 7, 31, 247},  // 16777215 pixels, the last size reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        android::AlgoInfoData info;
        info.width = c.w;
        info.height = c.h;
        info.runTimeMemSize = c.before;
        EXPECT_EQ(android::motionBlurGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, c.estimate);
        EXPECT_EQ(info.runTimeMemSize, c.memory);
    }
    EXPECT_EQ(android::motionBlurGetInfoFunc(nullptr), 0);
    android::gMotionBlurEstimate = 500;
}

// The estimate the library loads with: a first segmentation of 1 ms halves toward it.
TEST(MotionBlurLoad, EstimateAtLoad) {
    expectInOwnProcess([] {
        android::gSegmentTime = 1000;
        android::AlgoInfoData info;
        android::motionBlurGetInfoFunc(&info);
        return info.processTimeEstimate == (500 + 1) / 2;
    });
}

}  // namespace
