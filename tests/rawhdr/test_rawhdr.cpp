// Raw Bayer HDR: the capture record from the frames' metadata, the engine parameters the run
// sets over the engine's defaults, the parameter dump, and runs on the stand-in engine (the merge
// delivered in a new first-slot buffer with the crop rectangle, and every failure path).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HdrTestUtil.h"
#include "LlhdrTestUtil.h"
#include "LogMasks.h"
#include "OwnProcess.h"
#include "PointerText.h"
#include "dizandroid/PropertyTable.h"
#include "rawhdr/VimoRawHdr.h"
#include "rawhdr/VimoRawHdrParams.h"
#include "StandinJournal.h"
#include "standin_root.h"
#include "standin_rt.h"
#include "system/camera_metadata_tags.h"

using namespace android;
using namespace hdrtest;
using llhdrtest::Logged;

namespace {

constexpr const char* kLib = "libVDBayerHDR";
constexpr const char* kFile = "libVDBayerHDR.so";
constexpr int kW = 64, kH = 48;
constexpr int kWhite = 1023;

// Scene radiance of a cell at EV 0: a ramp across the width, shaded by the RGGB mosaic.
double scene(int x, int y) {
    static const double cfa[4] = {1.0, 0.8, 0.8, 0.5};
    return (4.0 + 1000.0 * x / (kW - 1)) * cfa[(y % 2) * 2 + (x % 2)];
}

struct Frame {
    double ev = 0;
    int64_t exposure = 10000000;  // ns; -1: no tag
    int32_t sensitivity = 100;    // -1: no tag
    int32_t boost = -1;           // -1: no tag
};

// A RAW16 request of 10-bit mosaics, each frame with its own metadata; camera id 0.
class RawCapture {
public:
    explicit RawCapture(const std::vector<Frame>& frames, Meta common = Meta(), uint32_t format = DIZ_FMT_RAW16)
        : pd_(std::make_unique<AlgoProcessData>()) {
        AlgoProcessData& pd = *pd_;
        pd.frameNum = static_cast<int32_t>(frames.size());
        pd.pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd.pParamsHolder, sizeof(DIZParamsHolder), "test", __LINE__));
        std::string evs = "[";
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            void* buffer = nullptr;
            EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &buffer, 0x20003, "test", __LINE__), 0);
            if (format == DIZ_FMT_RAW16) {
                for (int y = 0; y < kH; ++y) {
                    auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y)));
                    for (int x = 0; x < kW; ++x) {
                        const double v = std::round(scene(x, y) * std::pow(2.0, f.ev));
                        row[x] = static_cast<uint16_t>(v > kWhite ? kWhite : v);
                    }
                }
            }
            Meta m = common;
            if (f.sensitivity >= 0) m.standard.push_back({ANDROID_SENSOR_SENSITIVITY, f.sensitivity});
            if (f.boost >= 0) m.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, f.boost});
            if (f.exposure >= 0) m.standardInt64.push_back({ANDROID_SENSOR_EXPOSURE_TIME, f.exposure});
            pd.dizInputBuff[i].imageBuffer = buffer;
            pd.dizInputBuff[i].frameId = 20 + static_cast<int64_t>(i);
            pd.logicMeta[i] = buildMetadata(m);
            evs += (i != 0 ? ", " : "") + std::to_string(static_cast<int>(f.ev));
        }
        pd.vendorTagMap = &vendorTagMap();
        pd.pParamsHolder->setValue("input_ev_list:", evs + "]");
    }
    AlgoProcessData& pd() { return *pd_; }
    std::vector<uint16_t> cells(int slot) const {
        std::vector<uint16_t> out;
        for (int y = 0; y < kH; ++y) {
            const auto* row =
                reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(pd_->dizInputBuff[slot].imageBuffer, 0, static_cast<uint32_t>(y)));
            out.insert(out.end(), row, row + kW);
        }
        return out;
    }

private:
    std::unique_ptr<AlgoProcessData> pd_;
};

int clippedCells(const std::vector<uint16_t>& c) {
    int n = 0;
    for (uint16_t v : c) n += v >= kWhite;
    return n;
}

// Ratio of the brightest to the darkest scene radiance held in codes 8 .. white - 1.
double dynamicRange(const std::vector<uint16_t>& c) {
    double lo = 1e9, hi = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint16_t v = c[static_cast<size_t>(y * kW + x)];
            if (v < 8 || v >= kWhite) continue;
            lo = std::min(lo, scene(x, y));
            hi = std::max(hi, scene(x, y));
        }
    }
    return hi > 0 ? hi / lo : 0;
}

class RawHdrTest : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        DIZJsonParser::clearJsonValues();
        clearJournal(kLib);
        rawhdrCaptureRecord() = rawhdr_param_t();
        bayerpattern = 1;
    }
    void TearDown() override {
        rawhdrUnregister(nullptr);
        DIZJsonParser::clearJsonValues();
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        g_PropEnableFlag = false;
        root.removeControl(kLib);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        EXPECT_EQ(std::system(("rm -rf '" + root.root() + "/data/vendor/camera_dump'").c_str()), 0);
    }
    static int run(RawCapture& c) {
        EXPECT_EQ(rawhdrRegister(&c.pd()), 0);
        const int status = rawhdrProcess(&c.pd());
        EXPECT_EQ(rawhdrUnregister(&c.pd()), 0);
        return status;
    }
    static void expectUnlocked(RawCapture& c) {
        for (int i = 0; i < c.pd().frameNum; ++i) EXPECT_EQ(DizHostBuffers::lockCount(c.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    LogMasksOn masks;
    const StandinRoot& root = hdrRoot();
};

// As the library loads, before any run has read a pattern: 1.
TEST(RawHdrLoad, ThePatternStartsAtOne) {
    expectInOwnProcess([] { return android::bayerpattern == 1; });
}

TEST_F(RawHdrTest, TwoExposuresMergeIntoANewFirstBufferWithTheCropRectangle) {
    RawCapture c({{0, 10000000}, {2, 40000000}});
    void* old = c.pd().dizInputBuff[0].imageBuffer;
    const auto shortFrame = c.cells(0), longFrame = c.cells(1);
    Logged log;
    EXPECT_EQ(run(c), 0);
    void* now = c.pd().dizInputBuff[0].imageBuffer;
    ASSERT_NE(now, old);
    EXPECT_FALSE(DIZMemTrace::isAllocated(old));
    const auto fused = c.cells(0);
    EXPECT_GT(clippedCells(longFrame), 0);
    EXPECT_LT(clippedCells(fused), clippedCells(longFrame));
    EXPECT_GT(dynamicRange(fused), dynamicRange(shortFrame));
    EXPECT_GT(dynamicRange(fused), dynamicRange(longFrame));
    const rect_info_t& crop = c.pd().cropRect;
    EXPECT_EQ((std::vector<int>{crop.left, crop.top, crop.right, crop.bottom}), (std::vector<int>{4, 4, 60, 44}));
    EXPECT_TRUE(log.has("cropRect: <4, 4, 60, 44>"));
    // 64 x 48 RAW16: rows of 128 bytes, 48 of them; two frames.
    for (const char* line : {"rawhdrLoadlib E", "hdr_loadlib out", "start", "input image info[64-48-128-48-2]",
                             "enableDumpFlag = 0", "hdr_unregister in", "hdr_unregister out"})
        EXPECT_EQ(linesAt(log.lines(), "INFO", line), 1u) << line;
    expectUnlocked(c);
    EXPECT_EQ(DizHostBuffers::lockCount(now), 0);

    // The values the run sets over the engine's defaults; the frames' gains, exposures and EVs.
    EXPECT_TRUE(journalHas("params pattern=1 cols=64 rows=48 extraPadCols=16 reserved10=23130 totalFrames=2 "
                           "impulseNoiseRemoval=0 useFullRGBWarping=1 faceMode=0 localContrastStretching=0 hilightBoost=0 "
                           "shadowBoost=0 brightening=50 targetBrightness=50 saturationPenalty=20 aeTarget=0 "
                           "noiseRemoval=15 cropBorders=0 face_cnt=0 processingMode=0",
                           kLib));
    EXPECT_TRUE(journalHas("ccm 1.345703 -0.333984 -0.011719 -0.271484 1.306641 -0.035156 0.035156 -0.763672 1.728516", kLib));
    EXPECT_TRUE(journalHas("frame 0 levels=0x0fff0000 gain=1 exposure=10000000 ev=0", kLib));
    EXPECT_TRUE(journalHas("frame 1 levels=0x0fff0000 gain=1 exposure=40000000 ev=2", kLib));
}

TEST_F(RawHdrTest, FrameCountsAddTheFirstTwoFramesAndLockEveryFrame) {
    struct Case {
        int frames, added;
    } cases[] = {{1, 1}, {5, 2}, {7, 2}, {AlgoProcessData::kMaxBuffers, 2}};  // every slot of the request
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frames);
        clearJournal(kLib);
        std::vector<Frame> frames;
        for (int i = 0; i < k.frames; ++i) frames.push_back({static_cast<double>(i % 3), 10000000LL << (i % 3), 100 + i, 100});
        RawCapture c(frames);
        EXPECT_EQ(run(c), 0);
        int added = 0;
        for (const std::string& l : journal(kLib)) added += l.rfind("frame ", 0) == 0;
        EXPECT_EQ(added, k.added);
        EXPECT_TRUE(journalHas("totalFrames=" + std::to_string(k.frames) + " ", kLib));
        for (int i = 0; i < k.frames; ++i) {
            EXPECT_EQ(DizHostBuffers::totalLocks(c.pd().dizInputBuff[i].imageBuffer), 1) << i;
            // Slot 0 now holds the output, locked the same way as the inputs.
            EXPECT_EQ(DizHostBuffers::lastLockUsage(c.pd().dizInputBuff[i].imageBuffer), 51u) << i;
        }
        expectUnlocked(c);
        // The per-frame values stay within the record's five frames.
        const int last = std::min(k.frames, 5) - 1;
        EXPECT_FLOAT_EQ(rawhdrCaptureRecord().fSensorGain[last], static_cast<float>(100 + last) / 100.0f);
    }
}

// Each frame handed over carries its sensor gain times its ISP gain (1.0 without the boost tag).
TEST_F(RawHdrTest, FramesCarrySensorTimesIspGain) {
    RawCapture c({{0, 10000000, 200, 150}, {2, 40000000, 400, -1}});
    EXPECT_EQ(run(c), 0);
    EXPECT_TRUE(journalHas("frame 0 levels=0x0fff0000 gain=3 exposure=10000000 ev=0", kLib));
    EXPECT_TRUE(journalHas("frame 1 levels=0x0fff0000 gain=4 exposure=40000000 ev=2", kLib));
}

TEST_F(RawHdrTest, FailuresKeepTheFirstBufferAndUndoEverything) {
    struct Case {
        const char* name;
        const char* control;  // stand-in control file
        int allocFault, lockFault;
        int status;
        bool crop;  // the crop rectangle is written (zeros from a failed engine)
        const char* line;
        const char* frameLine = nullptr;  // the refused frame's own error line
    } cases[] = {
        {"init fails", R"({"fail_init": -3})", 0, 0, -1, false, "raw_hdr_init failed"},
        {"frame refused", R"({"status": {"VDBayerHDRAddFrame": 3}})", 0, 0, -1, false, "rawhdr_addframe failed",
         "raw_hdr_addframe 0 failed"},
        {"engine fails", R"({"fail_process": -5})", 0, 0, -5, true, "process done, outputBuffer: "},
        {"no output buffer", "", 1, 0, -1, false, "output buffer 64x48 cannot be allocated"},
        {"input lock fails", "", 0, 2, -1, false, "input frame 1 ("},
        {"output lock fails", "", 0, 3, -1, false, "output buffer 0 ("},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearJournal(kLib);
        if (*k.control != '\0') root.writeControl(kLib, k.control);
        RawCapture c({{0, 10000000}, {2, 40000000}});
        c.pd().cropRect.left = 77;
        void* first = c.pd().dizInputBuff[0].imageBuffer;
        const auto pixels = c.cells(0);
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        Logged log;
        ASSERT_EQ(rawhdrRegister(&c.pd()), 0);
        if (k.allocFault != 0) DIZMemTrace::failNthAllocation(k.allocFault, DIZMemTrace::Kind::HardwareBuff);
        if (k.lockFault != 0) DizHostBuffers::failNthLock(k.lockFault);
        EXPECT_EQ(rawhdrProcess(&c.pd()), k.status);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(rawhdrUnregister(&c.pd()), 0);
        root.removeControl(kLib);
        EXPECT_TRUE(log.has(k.line));
        if (k.frameLine != nullptr) EXPECT_EQ(linesAt(log.lines(), "ERROR", k.frameLine), 1u);
        EXPECT_EQ(c.pd().dizInputBuff[0].imageBuffer, first);
        EXPECT_EQ(c.cells(0), pixels);
        EXPECT_EQ(c.pd().cropRect.left, k.crop ? 0 : 77);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, buffers);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        expectUnlocked(c);
    }
}

TEST_F(RawHdrTest, RefusedRequestsLeaveTheRequestUntouched) {
    Logged log;
    EXPECT_EQ(rawhdrProcess(nullptr), -1);
    EXPECT_TRUE(log.has("rawhdrProcess: param NULL error!"));
    RawCapture c({{0}, {2}});
    EXPECT_EQ(rawhdrProcess(&c.pd()), -1);  // never registered
    EXPECT_TRUE(log.has("rawhdrProcess: library not loaded"));
    RawCapture yuv({{0}, {2}}, Meta(), DIZ_FMT_NV21);
    void* first = yuv.pd().dizInputBuff[0].imageBuffer;
    EXPECT_EQ(run(yuv), -1);
    EXPECT_TRUE(log.has("rawhdrProcess: input format is not RAW, error!"));
    EXPECT_EQ(yuv.pd().dizInputBuff[0].imageBuffer, first);
    EXPECT_EQ(DizHostBuffers::totalLocks(first), 0);
    EXPECT_FALSE(journalHas("engine #", kLib));
    // Without the library record nothing is loaded.
    const size_t loads = linesAt(log.lines(), "INFO", "rawhdrLoadlib E");
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(rawhdrRegister(&c.pd()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.lines(), "ERROR", "g_raw_hdr_lib malloc fail!"), 1u);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "rawhdrLoadlib E"), loads);
    EXPECT_EQ(rawhdrLoadlib(), -1);  // no record to load into
    // No frame to hand over: the engine is not called.
    c.pd().frameNum = 0;
    EXPECT_EQ(rawhdr_addframe(&c.pd(), nullptr, {nullptr}), 0);
    c.pd().frameNum = 2;
    // The silent unload frees a loaded record.
    ASSERT_EQ(rawhdrRegister(&c.pd()), 0);
    EXPECT_EQ(rawhdrUnloadlib(), 0);
    EXPECT_EQ(rawhdrLoadlib(), -1);
}

TEST_F(RawHdrTest, MissingLibraryOrSymbolFailsRegisterAndTheNextRegisterLoadsAgain) {
    RawCapture c({{0}, {2}});
    Logged log;
    {
        StandinRoot absent;
        dizfs::setDeviceRoot(absent.root());
        const std::string lib = absent.lib64(kFile);
        ::remove(lib.c_str());
        EXPECT_EQ(rawhdrRegister(&c.pd()), -1);
        EXPECT_TRUE(log.has("RAW hdr dlopen failed"));
        EXPECT_TRUE(log.has("raw_hdr_loadlib fail"));
        EXPECT_EQ(rawhdrProcess(&c.pd()), -1);
        ASSERT_EQ(0, symlink((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + kFile).c_str(), lib.c_str()));
        EXPECT_EQ(rawhdrRegister(&c.pd()), 0);
        EXPECT_TRUE(log.has("rawhdrRegister verInfo=VDBayerHDR stand-in 2.4.0"));
        EXPECT_EQ(rawhdrRegister(&c.pd()), 0);  // loaded: nothing reloads
        EXPECT_EQ(linesAt(log.lines(), "INFO", "rawhdrRegister in param=" + pointerText(&c.pd())), 3u);
        standin_journal_clear(kLib);
        EXPECT_EQ(rawhdrUnregister(&c.pd()), 0);
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u);
    }
    const struct {
        const char* variant;
        const char* symbol;
    } variants[] = {{"rawhdr-noversion", "VDBayerHDRVersion"},   {"rawhdr-nodefaults", "VDBayerHDRGetDefaultParameters"},
                    {"rawhdr-noinit", "VDBayerHDRInitialize"},   {"rawhdr-noaddframe", "VDBayerHDRAddFrame"},
                    {"rawhdr-noprocess", "VDBayerHDRProcess"},   {"rawhdr-norelease", "VDBayerHDRRelease"}};
    for (const auto& v : variants) {
        StandinRoot variant;
        dizfs::setDeviceRoot(variant.root());
        variant.useVariant(v.variant, kFile);
        standin_journal_clear(kLib);
        EXPECT_EQ(rawhdrRegister(&c.pd()), -1) << v.variant;
        EXPECT_EQ(standintest::journalCount(kLib, "dlclose"), 1u) << v.variant;
        EXPECT_TRUE(log.has(std::string("raw loadlibrary: find ") + v.symbol + " failed!")) << v.variant;
        EXPECT_EQ(rawhdrProcess(&c.pd()), -1) << v.variant;
    }
    setenv("QUORVEL_DEVICE_ROOT", root.root().c_str(), 1);
    standin_rt_reset(root.root().c_str());
    dizfs::setDeviceRoot(root.root());
}

TEST_F(RawHdrTest, TimeEstimateHalvesOnEveryCall) {
    AlgoInfoData info;
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rawhdrGetInfoFunc(&info), 0);
        seen.push_back(info.processTimeEstimate);
        EXPECT_EQ(info.runTimeMemSize, 160);
    }
    EXPECT_EQ(seen, (std::vector<int>{235, 117, 58, 29, 14, 7, 3, 1, 0, 0}));
    EXPECT_EQ(rawhdrGetInfoFunc(nullptr), 0);
}

TEST_F(RawHdrTest, DumpSwitchSixteenWritesTheParameterText) {
    const struct {
        bool allowed;
        const char* value;
        bool written;
        const char* flagLine;
        std::string version = "VDBayerHDR stand-in 2.4.0";  // the library's; as written
        std::string cut = version;
    } cases[] = {{true, "16", true, "enableDumpFlag = 16"},
                 {true, "15", false, "enableDumpFlag = 15"},
                 {false, "16", false, "enableDumpFlag = 0"},
                 // A piece is cut to 199 characters.
                 {true, "16", true, "enableDumpFlag = 16", std::string(300, 'v'), std::string(184, 'v')}};
    const std::string folder = root.root() + "/data/vendor/camera_dump/";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        root.writeControl(kLib, "{\"version\": \"" + k.version + "\"}");
        StandinRoot::mkdirs(folder);  // the host's dump folder
        g_PropEnableFlag = k.allowed;
        dizandroid::setProperty("vendor.tavro.enable.dump.flag", k.value);
        Meta m;
        m.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {321.5f}});
        m.ints.push_back({"com.tavro.rawhdr.hdr.scope", {6}});
        m.standardFloats.push_back({ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.1f, 1.5f}});
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", faceBlock({{10, 4, 6, 8, 0}}, 64, 48)});
        RawCapture c({{0, 10000000, 200}, {2, 40000000, 300, 150}}, m);
        Logged log;
        EXPECT_EQ(run(c), 0);
        EXPECT_EQ(linesAt(log.lines(), "INFO", k.flagLine), 1u);
        std::string text;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.rfind("IMG", 0) == 0 && n.find("_hdr_VD_all_softArgs.txt") != std::string::npos) {
                    std::ifstream in(folder + n);
                    text.assign(std::istreambuf_iterator<char>(in), {});
                }
            }
            closedir(d);
        }
        EXPECT_EQ(!text.empty(), k.written);
        if (!k.written) continue;
        EXPECT_EQ(text.rfind("rawhdr version:" + k.cut +
                                 "RAW HDR Algorithm\ninputFrameNum:2\nhdr_scope:6\nCurrent_ISO:100\n",
                             0),
                  0u)
            << text;
        for (const char* line : {"LuxIndex:321.500000\n", "fISPGain[0]:1.000000\nfISPGain[1]:1.500000\n",
                                 "fSensorGain[0]:2.000000\nfSensorGain[1]:3.000000\n",
                                 "fShutter[0]:10000000\nfShutter[1]:40000000\n", "EV[0]:0\nEV[1]:2\n",
                                 "m_fWbGain[0]:2.000000\nm_fWbGain[1]:1.000000\nm_fWbGain[2]:1.100000\nm_fWbGain[3]:1.500000\n"
                                 "CCMGain[0]:1.406250\nCCMGain[1]:-0.367188\nCCMGain[2]:-0.039062\nCCMGain[3]:-0.546875\n"
                                 "CCMGain[4]:1.507812\nCCMGain[5]:0.039062\nCCMGain[6]:-0.382812\nCCMGain[7]:-0.265625\n"
                                 "CCMGain[8]:1.648438\nBlackLevel[0]:0\n",
                                 "BlackLevel[3]:0\ni32BrightLevel:4095\naeTarget:0\nbrightening:50\ncropBorders:0\n"
                                 "extraPadCols:16\nface_cnt:1\nleft:10\ntop:4\nright:16\nbottom:12\nrotation:2\nfaceMode:0\n"
                                 "hilightBoost:0\nimpulseNoiseRemoval:0\nlocalContrastStretching:0\nnoiseRemoval:",
                                 "\npattern:1\nsaturationPenalty:20\nshadowBoost:0\ntargetBrightness:50\n",
                                 "totalFrames:2\nuseFullRGBWarping:1\nprocessingMode:0\nrows:48\ncols:64\n"}) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }
    root.removeControl(kLib);
    // Without the dump folder the parameter text cannot be written.
    EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    g_PropEnableFlag = true;
    dizandroid::setProperty("vendor.tavro.enable.dump.flag", "16");
    RawCapture c({{0}, {2}});
    Logged log;
    EXPECT_EQ(run(c), 0);
    EXPECT_EQ(countMessages(log.lines(), "ERROR",
                            [](const std::string& m) {
                                return framedBy(m, "not find file: " + DIZDump::getDumpPath() + "IMG",
                                                "_hdr_VD_all_softArgs.txt");
                            }),
              1u);
    dizandroid::setProperty("vendor.tavro.enable.dump.flag", "");
}

// The capture record from metadata and tuning.
TEST_F(RawHdrTest, CaptureRecordDefaultsAndPersistentValues) {
    DizBufferDesc desc;
    desc.width = kW;
    desc.height = kH;
    rawhdr_param_t& r = rawhdrCaptureRecord();
    Logged log;
    {
        RawCapture bare({{0}, {2}});  // nothing but the per-frame sensitivity and exposure
        getRawHDRAlgoMetaData(&r, &bare.pd(), desc);
        const std::vector<LogLine>& lines = log.lines();
        for (const char* line : {"android.colorCorrection.transform NULL!", "RAWHDR_BAYER_PATTERN not config, use default",
                                 "com.tavro.PlatformFaceROIInfoDIZ is null", "getHDRAlgoMetaData aec_3hdr_ratio is null",
                                 "getHDRAlgoMetaData aec_long_gain is null", "getHDRAlgoMetaData luxindex is null",
                                 "getHDRAlgoMetaData hdrscope is null", "getHDRAlgoMetaData SensorName is null",
                                 "ANDROID_COLOR_CORRECTION_GAINS is null"})
            EXPECT_EQ(linesAt(lines, "ERROR", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "ERROR", "fISPGain is null"), 2u);
        EXPECT_EQ(linesAt(lines, "INFO", "getHDRAlgoMetaData preview_iso: ", false), 0u);
        EXPECT_EQ(r.preview_iso, 100);
        EXPECT_FLOAT_EQ(r.fISPGain[0], 1.0f);
        EXPECT_FLOAT_EQ(r.fISPGain[1], 1.0f);
        EXPECT_EQ(bayerpattern, 1);
        EXPECT_FLOAT_EQ(r.CCMGain[0], 1.40625f);
        EXPECT_FLOAT_EQ(r.CCMGain[8], 1.648438f);
        EXPECT_EQ(r.ccmCount, 0);
    }
    struct Gain {
        float gain;
        int iso;
    } gains[] = {{2.0f, 200}, {1.235f, 124}, {0.999f, 100}};
    for (const Gain& g : gains) {
        Meta m;
        m.floats.push_back({"com.qti.stats_control.aec_long_gain", {g.gain}});
        RawCapture c({{0}}, m);
        const size_t before = linesAt(log.lines(), "INFO", "getHDRAlgoMetaData preview_iso: " + std::to_string(g.iso));
        getRawHDRAlgoMetaData(&r, &c.pd(), desc);
        EXPECT_EQ(r.preview_iso, g.iso) << g.gain;
        EXPECT_EQ(linesAt(log.lines(), "INFO", "getHDRAlgoMetaData preview_iso: " + std::to_string(g.iso)), before + 1);
    }
    // A nine-entry transform, then a run without one: matrix A, the count stays.
    Meta withMatrix;
    std::vector<int32_t> rationals;  // 1/2, 2/2, ... 11/2: more than the matrix holds
    for (int i = 1; i <= 11; ++i) rationals.insert(rationals.end(), {i, 2});
    withMatrix.standardRationals.push_back({ANDROID_COLOR_CORRECTION_TRANSFORM, rationals});
    withMatrix.standardFloats.push_back({ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.1f, 1.5f}});
    withMatrix.ints.push_back({"com.tavro.rawhdr.hdr.scope", {6}});
    withMatrix.floats.push_back({"com.qti.stats_control.aec_3hdr_ratio", {3.25f}});
    withMatrix.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {321.5f}});
    const std::string sensor(70, 's');  // longer than the record keeps
    withMatrix.bytes.push_back({"com.tavro.SensorName", std::vector<uint8_t>(sensor.begin(), sensor.end() + 1)});
    // The last frame carries neither sensitivity nor exposure time.
    RawCapture m1({{-2, 10000000, 250}, {0, 20000000, 100, 150}, {2, -1, -1}}, withMatrix);
    m1.pd().processDataResult.asdPipelineResult.hdrScope = 3;  // the tag's value wins
    r.m_EV[3] = 33;
    r.m_EV[4] = 44;
    Logged matrixLog;
    getRawHDRAlgoMetaData(&r, &m1.pd(), desc);
    {
        const std::vector<LogLine>& lines = matrixLog.lines();
        for (const char* line : {"getHDRAlgoMetaData aec_3hdr_ratio: 3.2500", "getHDRAlgoMetaData preview_lux_index 321.500000",
                                 "ANDROID_COLOR_awb: [2.000000,1.000000,1.100000,1.500000], count: 4", "fShutter is null",
                                 "hdr.scope from previewResultData: 3", "getHDRAlgoMetaData hdrscope:6",
                                 "android.colorCorrection.transform: [0.500000,1.000000,1.500000 ;2.000000,2.500000,"
                                 "3.000000;3.500000,4.000000,4.500000]",
                                 "get frm:0 tavro sensor gain: 2.500000", "get frm:1 tavro fISPGain: 1.500000",
                                 "get frm:1 tavro iShutter: 20000000"})
            EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        EXPECT_EQ(linesAt(lines, "INFO", "getHDRAlgoMetaData sensorName: " + sensor.substr(0, 63)), 1u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "ptrParam->m_EV["),
                  (std::vector<std::string>{"ptrParam->m_EV[0]: -2", "ptrParam->m_EV[1]: 0", "ptrParam->m_EV[2]: 2"}));
        EXPECT_EQ(linesAt(lines, "ERROR", "fSensorGain is null"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "android.colorCorrection.transform NULL!"), 0u);
    }
    EXPECT_EQ(r.ccmCount, 9);  // no more than the matrix holds
    EXPECT_FLOAT_EQ(r.CCMGain[8], 4.5f);
    EXPECT_EQ((std::vector<int32_t>(r.m_EV, r.m_EV + 5)), (std::vector<int32_t>{-2, 0, 2, 33, 44}));
    EXPECT_EQ(r.hdr_scope, 6);
    VDBayerHDRParameters_s p{};
    getrawhdrVDParam(p, kW, kH, 0);
    EXPECT_EQ((std::vector<float>(p.wbGain, p.wbGain + 3)), (std::vector<float>{2.0f, 1.0f, 1.5f}));
    EXPECT_FLOAT_EQ(p.ccm[0], 0.5f);
    RawCapture m2({{0}});
    getRawHDRAlgoMetaData(&r, &m2.pd(), desc);
    EXPECT_EQ(r.ccmCount, 9);
    EXPECT_FLOAT_EQ(r.CCMGain[0], 1.40625f);
    EXPECT_FLOAT_EQ(r.m_fWbGain[3], 1.5f);  // kept from the last run that had it

    DIZJsonParser::setJsonInts("RAWHDR_BAYER_PATTERN", {5});
    getRawHDRAlgoMetaData(&r, &m2.pd(), desc);
    EXPECT_EQ(bayerpattern, 5);
    EXPECT_EQ(linesAt(log.lines(), "INFO", "bayer pattern: 5"), 1u);
    getrawhdrVDParam(p, kW, kH, 0);
    EXPECT_EQ(p.pattern, 0);  // only 1, 2 and 3 reach the engine
    for (const auto& [pattern, engine] : {std::pair<int, int>{0, 0}, {1, 1}, {3, 3}, {4, 0}}) {
        bayerpattern = pattern;
        getrawhdrVDParam(p, kW, kH, 0);
        EXPECT_EQ(p.pattern, engine) << pattern;
    }
    bayerpattern = 1;
    // One matrix entry read is enough to take the read matrix; none gives matrix B.
    r.ccmCount = 1;
    r.CCMGain[0] = 0.25f;
    getrawhdrVDParam(p, kW, kH, 0);
    EXPECT_FLOAT_EQ(p.ccm[0], 0.25f);
    r.ccmCount = 0;
    getrawhdrVDParam(p, kW, kH, 0);
    EXPECT_FLOAT_EQ(p.ccm[0], 1.345703f);
    // A face starting left of the image starts at 0.
    r.face_num = 1;
    const int32_t left = -5;
    std::memcpy(&r.faceRect[0][0], &left, sizeof(left));
    r.faceRect[0][1] = 2;
    r.faceRect[0][2] = 10;
    r.faceRect[0][3] = 10;
    getrawhdrVDParam(p, kW, kH, 0);
    EXPECT_EQ(p.faces[0].left, 0);
    EXPECT_EQ(p.faces[0].right, 5);
    // A frame without metadata ends the per-frame values: the frames after it keep theirs.
    RawCapture gap({{0, 10000000, 300}, {0}, {0, 10000000, 500}});
    r.fSensorGain[2] = 7.0f;
    auto* second = gap.pd().logicMeta[1];
    gap.pd().logicMeta[1] = nullptr;
    Logged gapLog;
    getRawHDRAlgoMetaData(&r, &gap.pd(), desc);
    gap.pd().logicMeta[1] = second;
    EXPECT_EQ(linesAt(gapLog.lines(), "ERROR", "metaAddr is null"), 1u);
    EXPECT_FLOAT_EQ(r.fSensorGain[0], 3.0f);
    EXPECT_FLOAT_EQ(r.fSensorGain[2], 7.0f);
    // Five frames fill every per-frame slot the record has, with nothing to warn about.
    RawCapture five({{0, 10000000, 100}, {0, 10000000, 200}, {0, 10000000, 300}, {0, 10000000, 400}, {0, 10000000, 500}});
    Logged fiveLog;
    getRawHDRAlgoMetaData(&r, &five.pd(), desc);
    EXPECT_FLOAT_EQ(r.fSensorGain[4], 5.0f);
    EXPECT_EQ(countMessages(fiveLog.lines(), "WARN", [](const std::string&) { return true; }), 0u);
    // A sixth frame has no slot: the first five are kept, with one warning.
    RawCapture six({{0, 10000000, 100}, {0, 10000000, 200}, {0, 10000000, 300}, {0, 10000000, 400}, {0, 10000000, 450},
                    {0, 10000000, 600}});
    Logged sixLog;
    getRawHDRAlgoMetaData(&r, &six.pd(), desc);
    EXPECT_FLOAT_EQ(r.fSensorGain[4], 4.5f);
    EXPECT_EQ(linesAt(sixLog.lines(), "WARN", "6 input frames, the values of the first 5 are kept"), 1u);
    EXPECT_EQ(linesAt(sixLog.lines(), "INFO", "get frm:5 ", false), 0u);
    r = rawhdr_param_t();
}

TEST_F(RawHdrTest, FacesScaledClampedAndRotatedByCamera) {
    struct Case {
        const char* name;
        int refW, refH;
        int32_t count;
        int cameraId;
        int32_t orientation;
        int faces;
        std::vector<int32_t> first;  // left, top, right, bottom of face 0
        int rotation, faceMode, noise;
        const char* scaleLine = nullptr;
        const char* faceLine = nullptr;  // face 0 as read
    } cases[] = {
        {"scaled, camera 0", 32, 24, kFacesGiven, 0, 2, 2, {20, 8, 32, 24}, 2, 0, 15,
         "hdr face_num: 2, scaleW: 2.0000 scaleH: 2.0000", "getHDRAlgoMetaData faceInfo.resultROI[0].faceRect: <20, 8, 12, 16>"},
        {"unscaled, camera 1", 0, 24, kFacesGiven, 1, 2, 2, {10, 4, 16, 12}, 8, 2, 0,
         "hdr face_num: 2, scaleW: 1.0000 scaleH: 1.0000", "getHDRAlgoMetaData faceInfo.resultROI[0].faceRect: <10, 4, 6, 8>"},
        {"clamped past the image", 8, 8, kFacesGiven, 0, 8, 2, {63, 24, 63, 47}, 8, 0, 15},
        {"eleven faces", 64, 48, 11, 1, 3, 10, {10, 4, 16, 12}, 2, 2, 0},
        {"one face, camera 1", 64, 48, 1, 1, 4, 1, {10, 4, 16, 12}, 4, 2, 0},
        {"no faces, camera 1", 64, 48, 0, 1, 1, 0, {}, 0, 0, 0},
    };
    DizBufferDesc desc;
    desc.width = kW;
    desc.height = kH;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rawhdrCaptureRecord() = rawhdr_param_t();
        std::vector<uint8_t> block = faceBlock({{10, 4, 6, 8, 0}, {50, 40, 30, 30, 0}}, k.refW, k.refH, k.count);
        std::memcpy(&block[11908], &k.orientation, 4);
        Meta m;
        m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", block});
        RawCapture c({{0}}, m);
        c.pd().cameraId = k.cameraId;
        rawhdr_mOpenid = k.cameraId;
        Logged log;
        getRawHDRAlgoMetaData(&rawhdrCaptureRecord(), &c.pd(), desc);
        VDBayerHDRParameters_s p{};
        p.noiseRemoval = 15;
        p.faceMode = 5;
        getrawhdrVDParam(p, kW, kH, k.cameraId);
        EXPECT_EQ(linesAt(log.lines(), "INFO", " rawhdr_mOpenid:" + std::to_string(k.cameraId)), 1u);
        if (k.scaleLine != nullptr) {
            EXPECT_EQ(linesAt(log.lines(), "INFO", k.scaleLine), 1u);
            EXPECT_EQ(linesAt(log.lines(), "INFO", k.faceLine), 1u);
        }
        EXPECT_EQ(p.face_cnt, k.faces);
        EXPECT_EQ(p.faceMode, k.faceMode);
        EXPECT_EQ(p.noiseRemoval, k.noise);
        if (k.faces == 0) continue;
        EXPECT_EQ((std::vector<int32_t>{p.faces[0].left, p.faces[0].top, p.faces[0].right, p.faces[0].bottom}), k.first);
        EXPECT_EQ(p.rotation[0], k.rotation);
        EXPECT_EQ(p.rotation[k.faces - 1], k.rotation);
    }
}

}  // namespace
