// YUV super night's run on both sides through the stand-in engines: the fused frame swapped into
// slot 0, the fallback to the frame whose EV is nearest zero, refused bursts, the rear's
// cancel timer stopping a long run, and the debug dumps.
#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimer.h"
#include "DirFiles.h"
#include "StandinJournal.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "yuvnight/YuvNightLib.h"

namespace {

struct Side {
    const char* name;
    int (*reg)(android::AlgoProcessData*);
    int (*unreg)(android::AlgoProcessData*);
    int (*process)(android::AlgoProcessData*);
    const char* lib;
    const char* exitLine;
    android::YuvNightInputImages& held;
    const char* processEnd;    // after the engine's process call
    const char* paramsFailed;  // the parameter step refused the run
};
const Side kSides[] = {
    {"rear", android::rearYuvNightRegister, android::rearYuvNightUnregister, android::rearYuvNightProcess,
     "libarcsoft_supernight", "YN_EXIT copy input to output", android::g_rearYNInputImages,
     "g_rear_diz_yuv_night_lib->process end", "RearPrepareYNParaInfo failed"},
    {"front", android::frontYuvNightRegister, android::frontYuvNightUnregister, android::frontYuvNightProcess,
     "libarcsoft_portraitsupernight", "YN_EXIT copy input to output", android::g_frontYNInputImages,
     "g_portrait_diz_yuv_night_lib->process end", "frontYuvNightPrepareYNParaInfo failed"},
};

constexpr uint32_t kW = 16, kH = 8;

class YuvNightRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_REARYUVNIGHT.id | diztag::ALGO_PORTRAIYUVNIGHT.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        android::DIZVendorTags::fillVendorTagMap(tags);
        staticMeta = allocate_camera_metadata(1, 8);
        DIZJsonParser::clearJsonValues();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    }
    void TearDown() override {
        request.reset();
        for (const Side& s : kSides) s.unreg(nullptr);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore);
        free_camera_metadata(staticMeta);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        android::DIZTimer::setTimeScale(1);
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // Frames of luma 10 * (i + 1) and chroma 100 + i, with the given EVs.
    void fresh(const std::vector<float>& evs, uint32_t format = DIZ_FMT_NV21) {
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
        request->vendorTagMap = &tags;
        request->staticMetadata = staticMeta;
        request->frameNum = int(evs.size());
        request->pParamsHolder->setArray<float>("input_ev_list:", const_cast<float*>(evs.data()), int(evs.size()));
        for (size_t i = 0; i < evs.size(); ++i) {
            void*& b = request->dizInputBuff[i].imageBuffer;
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &b, 0x20003), 0);
            DizBufferPlanes p;
            ASSERT_EQ(camDizBufferLockPlanes(b, p, 51, -1), 0);
            for (uint32_t y = 0; y < kH; ++y)
                std::memset(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride, int(10 * (i + 1)), kW);
            if (p.planes[1].data != nullptr)
                for (uint32_t y = 0; y < kH / 2; ++y)
                    std::memset(static_cast<uint8_t*>(p.planes[1].data) + y * p.planes[1].rowStride, int(100 + i), kW);
            camDizBufferUnlock(b);
            camera_metadata* m = allocate_camera_metadata(4, 64);
            const int32_t iso = 640, boost = 150;
            add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
            add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
            slots.push_back(b);
        }
    }
    uint8_t pixel(void* buffer, int plane) {
        DizBufferPlanes p;
        EXPECT_EQ(camDizBufferLockPlanes(buffer, p, 51, -1), 0);
        const uint8_t v = static_cast<uint8_t*>(p.planes[plane].data)[0];
        camDizBufferUnlock(buffer);
        return v;
    }
    void expectUnlocked() {
        for (int i = 0; i < request->frameNum; ++i) EXPECT_EQ(DizHostBuffers::lockCount(request->dizInputBuff[i].imageBuffer), 0) << i;
    }

    std::unique_ptr<StandinRoot> root;
    DIZInterfaceLogInfo saved;
    android::DIZVendorTagMap tags;
    camera_metadata* staticMeta = nullptr;
    std::unique_ptr<android::AlgoProcessData> request;
    std::vector<void*> slots;  // the input buffers in slot order
    size_t hwBefore = 0;
};

TEST_F(YuvNightRunTest, SixFramesFuseIntoANewSlotZeroBuffer) {
    const std::vector<float> evs = {0, -2, -4, 2, 1, -1};
    for (const Side& s : kSides) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.reg(nullptr), 0);
        slots.clear();
        fresh(evs);
        standin_journal_clear(s.lib);
        standintest::KeptLog log;
        EXPECT_EQ(s.process(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "ARC_YN_GetVersion Version=ArcSoft YUV super night stand-in 1.0.0\n"), 1u);
        EXPECT_EQ(log.at("INFO", "SN::ARC_YN_init::nRet = 0 \n"), 1u);
        // 6.4 x 1.5 of the last frame; the rest of the line is addresses.
        EXPECT_TRUE(log.has("()  g_hHandle = ", ", totalGain = 9.600000, g_InputImages= "));
        // Only the rear run has a timer to call back.
        EXPECT_EQ(log.at("INFO", "ARC_YUVSN_SetCallback end, return=0 \n"), s.name == std::string("rear") ? 1u : 0u);
        EXPECT_EQ(log.at("INFO", "free outputImageBuffer"), 1u);
        EXPECT_EQ(log.at("", s.processEnd), 1u);
        void* out = request->dizInputBuff[0].imageBuffer;
        EXPECT_NE(out, slots[0]);
        for (size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(request->dizInputBuff[i].imageBuffer, slots[i]);
        // Every buffer the run touched was locked for reading and writing without a fence.
        for (void* buffer : {out, slots[1], slots[5]}) {
            EXPECT_EQ(DizHostBuffers::lastLockUsage(buffer), 51u);
            EXPECT_EQ(DizHostBuffers::lastLockFence(buffer), -1);
        }
        DizBufferDesc d;
        camDizBufferDesc(out, d);
        EXPECT_EQ(std::vector<uint32_t>({d.width, d.height, d.format}), std::vector<uint32_t>({kW, kH, DIZ_FMT_NV21}));
        EXPECT_EQ(d.usage, 0x20003u);
        double y = 0, uv = 0, w = 0;
        for (size_t i = 0; i < evs.size(); ++i) {
            const double k = 1 / (1 + std::fabs(evs[i]));
            y += k * 10 * (i + 1), uv += k * (100 + i), w += k;
        }
        EXPECT_EQ(pixel(out, 0), uint8_t(std::lround(y / w)));
        EXPECT_EQ(pixel(out, 1), uint8_t(std::lround(uv / w)));
        expectUnlocked();
        // The replaced slot-0 buffer is gone: only the request's six buffers are left.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore + 6);
        EXPECT_TRUE(standintest::journalHas(s.lib, "yuvsn tuning 20,20,20 gain 9.6 sensor 6.4 isp 1.5"));
        EXPECT_TRUE(standintest::journalHas(s.lib, "yuvsn ev 2 -4"));
        EXPECT_TRUE(standintest::journalHas(s.lib, "yuvsn frames 6 16x8 format 0x802"));
        request.reset();
    }
    // The output is made like slot 0's buffer: slot 1 is NV12 underneath, its lock reads NV21.
    ASSERT_EQ(kSides[0].reg(nullptr), 0);
    slots.clear();
    fresh(evs);
    void* nv12 = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_YCBCR_420_888, &nv12, 0x20003), 0);
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[1].imageBuffer);
    request->dizInputBuff[1].imageBuffer = nv12;
    DizHostBuffers::misreportFormatOnNthLock(2, DIZ_FMT_NV21);
    EXPECT_EQ(kSides[0].process(request.get()), 0);
    DizHostBuffers::clearLockFaults();
    void* out = request->dizInputBuff[0].imageBuffer;
    EXPECT_NE(out, slots[0]);
    DizBufferDesc d;
    camDizBufferDesc(out, d);
    EXPECT_EQ(std::vector<uint32_t>({d.width, d.height, d.format}), std::vector<uint32_t>({kW, kH, DIZ_FMT_NV21}));
    expectUnlocked();
}

// What lands in slot 0 when the run does not fuse.
struct FallbackCase {
    const char* name;
    std::vector<float> evs;
    const char* enable;      // "vendor.tavro.dizSN.algo.enable", null: unset
    const char* control;     // stand-in control text, null: none
    uint32_t format;
    bool oddFrame2;          // frame 2 replaced by a buffer of another size
    int chosen;              // input slot in slot 0 after the run; -1: slot 0 unchanged, no fallback
    const char* line;
    bool whole = false;      // line is a whole message, not a part of one
};

TEST_F(YuvNightRunTest, UnfusedRunsLeaveTheFrameNearestEvZero) {
    const FallbackCase cases[] = {
        {"switched off, EV 0 first", {0, -2, -4, 2}, "0", nullptr, DIZ_FMT_NV21, false, 0, "YN_else copy input to output"},
        {"switched off, EV 0 last", {-2, 1, -1, 0}, "0", nullptr, DIZ_FMT_NV21, false, 3, "YN_else copy input to output"},
        {"ties keep the earlier frame", {-2, 1, -1, 3}, "0", nullptr, DIZ_FMT_NV21, false, 1,
         "do process error, copy param->dizInputBuff[1].imageBuffer as outputbuf"},
        {"three frames", {-2, 0, 1}, nullptr, nullptr, DIZ_FMT_NV21, false, -1, nullptr},
        {"switched off, two frames", {-2, 1}, "0", nullptr, DIZ_FMT_NV21, false, 1, "YN_else copy input to output"},
        {"engine fails", {-2, 1, -1, 0}, nullptr, R"({"fail_process": 1})", DIZ_FMT_NV21, false, 3,
         "ARC_YN_Process end, return="},
        {"engine init fails", {-2, 1, -1, 0}, nullptr, R"({"fail_init": -3})", DIZ_FMT_NV21, false, 3,
         "ARC_YN_Init fail, return=-3\n", true},
        {"engine init gives no handle", {-2, 1, -1, 0}, nullptr, R"({"status": {"ARC_YUVSN_Init": 0, "ARC_SN_Init": 0}})",
         DIZ_FMT_NV21, false, -1, "ARC_YN_Init fail, return=0\n", true},
        {"P010 frames", {-2, 1, 0, -1}, nullptr, nullptr, DIZ_FMT_P010, false, 2, nullptr},
        {"frame 2 of another size", {-2, 0, 1, 2}, nullptr, nullptr, DIZ_FMT_NV21, true, -1,
         "frame 2 is not locked with frame 0's format, size and stride, not run"},
    };
    g_PropEnableFlag = true;
    for (const Side& s : kSides) {
        ASSERT_EQ(s.reg(nullptr), 0);
        for (const FallbackCase& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.name);
            dizandroid::clearProperties();
            if (c.enable != nullptr) property_set("vendor.tavro.dizSN.algo.enable", c.enable);
            if (c.control != nullptr) root->writeControl(s.lib, c.control);
            slots.clear();
            fresh(c.evs, c.format);
            // Runs that stop before the input step choose by the EVs an earlier run left.
            std::copy(c.evs.begin(), c.evs.end(), s.held.InputImagesEV);
            if (c.oddFrame2) {
                void*& b = request->dizInputBuff[2].imageBuffer;
                DIZMemTrace::HardwareBuff::release(b);
                ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW * 2, kH, DIZ_FMT_NV21, &b, 0x20003), 0);
                slots[2] = b;
            }
            standintest::KeptLog log;
            EXPECT_EQ(s.process(request.get()), 0);
            const int chosen = c.chosen < 0 ? 0 : c.chosen;
            EXPECT_EQ(request->dizInputBuff[0].imageBuffer, slots[size_t(chosen)]);
            EXPECT_EQ(request->dizInputBuff[chosen].imageBuffer, slots[0]);
            EXPECT_EQ(log.has(s.exitLine) || log.has("YN_else copy input to output"), c.chosen >= 0);
            if (c.line != nullptr) EXPECT_TRUE(c.whole ? log.at("", c.line) == 1u : log.has(c.line)) << c.line;
            // P010 is refused by the parameter step.
            EXPECT_EQ(log.at("", s.paramsFailed), c.format == DIZ_FMT_P010 ? 1u : 0u);
            expectUnlocked();
            EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore + c.evs.size());
            EXPECT_EQ(s.name == std::string("rear") ? android::g_rearYNHandle : android::g_frontYNHandle, nullptr);
            if (c.control != nullptr) root->removeControl(s.lib);
            request.reset();
        }
        // No frames at all: refused before anything is locked.
        slots.clear();
        fresh({});
        standintest::KeptLog log;
        EXPECT_EQ(s.process(request.get()), 0);
        EXPECT_TRUE(log.has(std::string("inputNum: 0, format: 0 input params error!") +
                            (s.name == std::string("rear") ? "just" : " just") + " Ignore it."));
        request.reset();
    }
}

TEST_F(YuvNightRunTest, RearTimerStopsALongRunAndTheFallbackTakesOver) {
    DIZJsonParser::setJsonInts("com.tavro.diz.yuvnight.process.canceltime", {1500}, "");
    ASSERT_EQ(android::rearYuvNightRegister(nullptr), 0);
    root->writeControl("libarcsoft_supernight", R"({"process_ms": 3000, "slices": 30})");
    android::DIZTimer::setTimeScale(0.2);
    android::DIZTimer::clearJournal();
    fresh({-2, 1, -1, 0, 2, -3});
    standintest::KeptLog log;
    EXPECT_EQ(android::rearYuvNightProcess(request.get()), 0);
    const std::vector<std::string> timer = android::DIZTimer::journal();
    ASSERT_FALSE(timer.empty());
    EXPECT_EQ(timer[0], "start type=8 seconds=1 ns=0");
    EXPECT_TRUE(standintest::journalHas("libarcsoft_supernight", "yuvsn stopped after slice"));
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, slots[3]);
    EXPECT_TRUE(log.has("ARC_YN_Process end, return=5 \n"));
    expectUnlocked();
    EXPECT_GE(android::g_rearYNLastTime, 150);
    EXPECT_LT(android::g_rearYNLastTime, 2500);
}


bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(YuvNightRunTest, DumpsWriteTheFramesTheParametersAndTheFusedFrame) {
    const struct {
        const Side& side;
        const char* folder;
    } cases[] = {{kSides[0], "/sdcard/Android/data/com.tavro.camera/files/spdebug/yuvnight/rear/"},
                 {kSides[1], "/sdcard/Android/data/com.tavro.camera/files/spdebug/yuvnight/portrait/"}};
    g_PropEnableFlag = true;
    property_set("vendor.tavro.rearyuvnight.dump", "1");
    property_set("vendor.tavro.portraityuvnight.dump", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side.name);
        ASSERT_EQ(c.side.reg(nullptr), 0);
        const std::string dir = dizfs::devicePath(c.folder);
        // Without the folder every file is logged and skipped; the run still fuses.
        slots.clear();
        fresh({0, 0, -2, -4, 2});
        standintest::KeptLog log;
        EXPECT_EQ(c.side.process(request.get()), 0);
        EXPECT_NE(request->dizInputBuff[0].imageBuffer, slots[0]);
        EXPECT_TRUE(log.has("the filename = "));
        EXPECT_TRUE(log.has("_YUVNightParams.txt open failed!"));
        request.reset();

        ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
        slots.clear();
        fresh({0, 0, -2, -4, 2});
        DizBufferPlanes p;
        ASSERT_EQ(camDizBufferLockPlanes(slots[0], p, 51, -1), 0);
        const uint32_t stride = p.planes[0].rowStride, scan = p.planes[0].scanline;
        camDizBufferUnlock(slots[0]);
        standintest::KeptLog dumpLog;
        EXPECT_EQ(c.side.process(request.get()), 0);
        EXPECT_EQ(dumpLog.at("", "begin dump"), 1u);
        EXPECT_EQ(dumpLog.at("", "end dump"), 1u);
        const uint8_t fused = pixel(request->dizInputBuff[0].imageBuffer, 0);
        const std::vector<std::string> files = testutil::dirFiles(dir);
        ASSERT_EQ(files.size(), 7u);
        const std::string geometry = std::to_string(stride) + "x" + std::to_string(scan);
        const char* evs[] = {"0.000000", "0.000000", "-2.000000", "-4.000000", "2.000000"};
        std::string params;
        int inputs = 0, outputs = 0;
        for (const std::string& f : files) {
            struct stat st {};
            ASSERT_EQ(stat((dir + f).c_str(), &st), 0);
            if (endsWith(f, "_YUVNightParams.txt")) {
                std::ifstream in(dir + f);
                std::stringstream ss;
                ss << in.rdbuf();
                params = ss.str();
                continue;
            }
            EXPECT_EQ(size_t(st.st_size), size_t(stride) * scan * 3 / 2) << f;
            // Each file starts with its own frame's luma.
            const int first = std::ifstream(dir + f, std::ios::binary).get();
            for (int i = 0; i < 5; ++i)
                if (endsWith(f, "_0" + std::to_string(i) + "_" + geometry + "_ev_" + evs[i] + ".nv21")) {
                    ++inputs;
                    EXPECT_EQ(first, 10 * (i + 1)) << f;
                }
            if (endsWith(f, "_05_" + geometry + "_output_totalgain_9.60.nv21")) {
                ++outputs;
                EXPECT_EQ(first, fused) << f;
            }
        }
        EXPECT_EQ(inputs, 5);
        EXPECT_EQ(outputs, 1);
        EXPECT_EQ(params,
                  "PARAMS: start\nYUVNightlibVersion: ArcSoft YUV super night stand-in 1.0.0\nCurveBrightness = 20\n"
                  "CurveContrast = 20\nSharpness = 20\nInput Buffer Info start:\nwidth = 16, height = 8, stride = " +
                      std::to_string(stride) +
                      "\nformat = 0x802\ninput num = 5\nEVlist = {0.000000, 0.000000, -2.000000, -4.000000, "
                      "2.000000}\nPARAMS: end\n");
        request.reset();

        // A failed Process still writes the inputs and the parameter text, but no output; 4:2:0
        // flexible frames are named nv12.
        ASSERT_EQ(std::system(("rm -f '" + dir + "'*").c_str()), 0);
        root->writeControl(c.side.lib, R"({"fail_process": 1})");
        slots.clear();
        fresh({0, -2, 2, -4}, DIZ_FMT_YCBCR_420_888);
        EXPECT_EQ(c.side.process(request.get()), 0);
        root->removeControl(c.side.lib);
        const std::vector<std::string> failed = testutil::dirFiles(dir);
        EXPECT_EQ(failed.size(), 5u);
        int nv12 = 0;
        for (const std::string& f : failed) {
            EXPECT_EQ(f.find("output"), std::string::npos) << f;
            if (endsWith(f, ".nv12")) ++nv12;
            if (endsWith(f, "_YUVNightParams.txt")) {
                std::ifstream in(dir + f);
                std::stringstream ss;
                ss << in.rdbuf();
                EXPECT_NE(ss.str().find("\nformat = 0x801\ninput num = 4\n"
                                        "EVlist = {0.000000, -2.000000, 2.000000, -4.000000}\n"),
                          std::string::npos);
            }
        }
        EXPECT_EQ(nv12, 4);
        request.reset();
    }
}

}  // namespace
