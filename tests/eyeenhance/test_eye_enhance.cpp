// Eye enhancement on the stand-in library: the first four faces' visible landmarks handed on and
// brightened, a run without faces, the format flag, the bypass, a library that cannot be bound and
// the scheduler's figures.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "FaceToneTest.h"
#include "LogCapture.h"
#include "MallocFault.h"
#include "OwnProcess.h"
#include "eyeenhance/VimoEyeEnhance.h"

namespace {

using android::AlgoProcessData;

constexpr const char* kLib = "lib_tavro_eye_enhance_cap";

class EyeEnhanceTest : public facetonetest::FaceToneTest {
protected:
    EyeEnhanceTest()
        : FaceToneTest({kLib,
                        [] {
                            android::eyeenhance::timeEstimate() = 480;
                            android::eyeenhance::lastRunMs() = 480;
                            g_PropEnableFlag = false;
                            property_set("vendor.camera.eyeenhance.disabled", "");
                        },
                        android::eyeEnhanceUnregister}) {}
    void TearDown() override {
        if (faces_ != nullptr) {
            delete faces_;
            faces_ = nullptr;
        }
        if (burst_) burst_->pd().pSnapFaceInfo = nullptr;
        FaceToneTest::TearDown();
    }
    // count faces; face f has a visible landmark at (6 + 12 f, 10) (byte 7) and a hidden one at (30, 40).
    void giveFaces(AlgoProcessData& pd, int count) {
        faces_ = new SnapFaceInfo();
        std::memset(static_cast<void*>(faces_), 0, sizeof(SnapFaceInfo));
        faces_->snapFaceFFdData.faceNum = count;
        for (int f = 0; f < count && f < 10; ++f) {
            FaceLandmarks& l = faces_->snapFaceFFdData.landmarks[f];
            l.x[0] = 6 + 12 * f;
            l.y[0] = 10;
            l.flag[0] = 7;
            l.x[1] = 30;
            l.y[1] = 40;
        }
        pd.pSnapFaceInfo = faces_;
    }
    int luma(int x, int y) const { return burst_->read(0).y[size_t(y) * kW + x]; }

    SnapFaceInfo* faces_ = nullptr;
};

TEST_F(EyeEnhanceTest, FirstFourFacesVisibleLandmarksBrightened) {
    AlgoProcessData& pd = request({});
    giveFaces(pd, 5);
    LogCapture log;
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "new EyeEnhanceAlgo"), 1u);
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "EyeEnhanceAlgo::process E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "EyeEnhanceAlgo::process X"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "eyeEnhance snapshot process_time " + std::to_string(android::eyeenhance::lastRunMs()) + " ms"),
                  1u);
    }
    EXPECT_TRUE(has("process 64x48 stride 64 scanline 48 nv21 1 faces 4 chroma +3072 size 4608 model "
                    "/odm/etc/camera/fb_model/ pfb /odm/etc/camera/pfb_bin/"))
        << testing::PrintToString(journal());
    EXPECT_TRUE(has("lit 4 points of 4 faces"));
    // The lock ends with fence 0 and one empty attribute.
    EXPECT_EQ(DizHostBuffers::lastUnlockFence(pd.dizInputBuff[0].imageBuffer), 0);
    EXPECT_EQ(DizHostBuffers::lastUnlockAttributes(pd.dizInputBuff[0].imageBuffer), 1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(luma(6 + 12 * f, 10), 140) << f;
    EXPECT_EQ(luma(6 + 12 * 4, 10), 100);  // the fifth face
    EXPECT_EQ(luma(30, 40), 100);          // a hidden landmark
    // A second run reuses the library's handle.
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    EXPECT_EQ(calls("eyetune_algoInitHandle"), 1u);
    log.take();
    android::eyeEnhanceUnregister(&pd);
    EXPECT_EQ(bodiesAt(log.take(), "INFO", "EyeEnhanceAlgo::uninit"),
              (std::vector<std::string>{"EyeEnhanceAlgo::uninit E", "EyeEnhanceAlgo::uninit X"}));
}

TEST_F(EyeEnhanceTest, NoFacesStillRunsAndTheFormatGivesTheFlag) {
    struct Case {
        uint32_t format;
        const char* line;
    };
    for (const Case& c : {Case{17, "nv21 1 faces 0"}, Case{35, "nv21 0 faces 0"}}) {
        AlgoProcessData& pd = request({}, kW, kH, c.format);
        ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
        EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
        EXPECT_TRUE(has(c.line)) << testing::PrintToString(journal());
        EXPECT_TRUE(has("lit 0 points of 0 faces"));
        android::eyeEnhanceUnregister(&pd);
    }
}

TEST_F(EyeEnhanceTest, PaddedBufferGivesTheLumaPlanesStrideAndScanline) {
    AlgoProcessData& pd = request({});
    // Luma rows of 80 bytes, 52 of them; the chroma rows wider still.
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = kW;
    spec.height = kH;
    spec.rowStride = 80;
    spec.scanline = 52;
    spec.chromaRowStride = 96;
    void* padded = DizHostBuffers::create(spec, "test", __LINE__);
    ASSERT_NE(padded, nullptr);
    void* own = pd.dizInputBuff[0].imageBuffer;
    pd.dizInputBuff[0].imageBuffer = padded;
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    LogCapture log;
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    pd.dizInputBuff[0].imageBuffer = own;
    DIZMemTrace::HardwareBuff::release(padded, "test", __LINE__);
    EXPECT_TRUE(standintest::logged(
        log, "EyeTune params width: 64, height: 48, stride: 80, scanline: 52 format: 17, faceNum: 0"));
    EXPECT_TRUE(has("process 64x48 stride 80 scanline 52 nv21 1 faces 0")) << testing::PrintToString(journal());
}

// The library's log level: 4, or "vendor.camera.EyeTune.loglevel" while debug properties are read.
TEST_F(EyeEnhanceTest, LibraryLogLevelFromItsDebugProperty) {
    property_set("vendor.camera.EyeTune.loglevel", "6");
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        AlgoProcessData& pd = request({});
        ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
        standin_journal_clear(kLib);
        g_PropEnableFlag = flag;
        EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
        g_PropEnableFlag = false;
        EXPECT_TRUE(has(flag ? "eyetune_setLogStatus(6)" : "eyetune_setLogStatus(4)")) << testing::PrintToString(journal());
        android::eyeEnhanceUnregister(&pd);
    }
    property_set("vendor.camera.EyeTune.loglevel", "");
}

// "vendor.camera.eyeenhance.dump" writes the image before and after the run into "eedumpCap/" of
// the dump folder.
TEST_F(EyeEnhanceTest, DumpPropertyWritesTheInputAndOutput) {
    const std::string folder = dizfs::devicePath(android::DIZDump::getDumpPath() + "eedumpCap");
    std::filesystem::create_directories(folder);
    AlgoProcessData& pd = request({});
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    g_PropEnableFlag = true;
    property_set("vendor.camera.eyeenhance.dump", "1");
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    property_set("vendor.camera.eyeenhance.dump", "");
    g_PropEnableFlag = false;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0].find("_64x48_64x48_0_in"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find("_64x48_64x48_0_out"), std::string::npos) << names[1];
    std::filesystem::remove_all(folder);
}

TEST_F(EyeEnhanceTest, BypassAndNoEngineLeaveTheImage) {
    AlgoProcessData& pd = request({});
    giveFaces(pd, 1);
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);  // never registered
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    g_PropEnableFlag = true;
    property_set("vendor.camera.eyeenhance.disabled", "1");
    LogCapture log;
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    EXPECT_TRUE(standintest::logged(log, "skip eye enhance process"));
    EXPECT_EQ(android::eyeenhance::lastRunMs(), 480);
    EXPECT_EQ(luma(6, 10), 100);
    EXPECT_EQ(calls("eyetune_processImage"), 0u);
}

TEST_F(EyeEnhanceTest, UnboundLibraryLeavesTheImage) {
    // A build is never unloaded once open: a test process of its own.
    root_->useVariant("eyetune-notable", "lib_tavro_eye_enhance_cap.so");
    AlgoProcessData& pd = request({});
    giveFaces(pd, 1);
    LogCapture log;
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    EXPECT_TRUE(standintest::logged(log, "loadAlgoAPI failed! ret = 1"));
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    EXPECT_TRUE(standintest::logged(log, "EyeEnhanceAlgo runProcess failed!"));
    EXPECT_EQ(luma(6, 10), 100);
    // The object's own start reports the failed load.
    android::EyeEnhanceAlgo own;
    own.uninit();
    EXPECT_EQ(own.init(), -1);
}

TEST_F(EyeEnhanceTest, PointListThatCannotBeHadFailsTheRunAndLeavesTheImage) {
    if (!mallocfault::available()) GTEST_SKIP() << "the sanitizer's runtime owns the allocator";
    AlgoProcessData& pd = request({});
    giveFaces(pd, 2);
    ASSERT_EQ(android::eyeEnhanceRegister(&pd), 0);
    LogCapture log;
    mallocfault::failNextOfSize(2 * 3552);
    EXPECT_EQ(android::eyeEnhanceProcess(&pd), 0);
    EXPECT_FALSE(mallocfault::armed());
    mallocfault::failNextOfSize(0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "ffd_points malloc failed!!!"), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "EyeEnhanceAlgo runProcess failed!"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "EyeEnhanceAlgo::process X"), 0u);
    EXPECT_EQ(calls("eyetune_processImage"), 0u);
    EXPECT_EQ(luma(6, 10), 100);
    EXPECT_EQ(luma(18, 10), 100);
}

TEST_F(EyeEnhanceTest, GetInfoHalvesTowardTheLastRunAndSizesTheMemory) {
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    EXPECT_EQ(android::eyeEnhanceGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 480);
    EXPECT_EQ(info.runTimeMemSize, 44);
    android::eyeenhance::lastRunMs() = 120;
    android::eyeEnhanceGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 300);
    info.width = 5000;
    info.height = 4000;
    info.runTimeMemSize = 9;
    android::eyeEnhanceGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 210);
    EXPECT_EQ(info.runTimeMemSize, 9);
    info.width = 4095;  // 0xFFFFFF pixels: still sized, (16777215 x 3 >> 20) + 10
    info.height = 4097;
    android::eyeEnhanceGetInfoFunc(&info);
    EXPECT_EQ(info.runTimeMemSize, 57);
    EXPECT_EQ(android::eyeEnhanceGetInfoFunc(nullptr), 0);
}

// The estimate the library loads with: a first run of odd length halves toward it.
TEST(EyeEnhanceLoad, EstimateAtLoad) {
    expectInOwnProcess([] {
        android::eyeenhance::lastRunMs() = 121;
        android::AlgoInfoData info;
        android::eyeEnhanceGetInfoFunc(&info);
        return info.processTimeEstimate == (480 + 121) / 2;
    });
}

}  // namespace
