// Super sensor: the burst fused into frame 0 through the stand-in engine, the estimates, the
// library binding and the refusals.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>
#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "PointerText.h"
#include "StandinJournal.h"
#include "SupersensorFixture.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace {

constexpr const char* kLib = "libSuperSensorProcessorCWrapper";
constexpr int kW = 64, kH = 48;

uint8_t lumaOf(int frame, int x, int y) { return uint8_t(10 * frame + x + 2 * y); }
uint8_t chromaOf(int frame, int x, int y) { return uint8_t(100 + 5 * frame + x + y); }

class SupersensorTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_SUPERSENSOR.id;
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        using android::DIZVendorTags;
        DIZVendorTags::registerTag(sstest::kBlobTag, TYPE_BYTE);
        DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        DIZVendorTags::registerTag("com.tavro.diz.sat.snapshot.master.pipeline", TYPE_INT32);
        DIZVendorTags::registerTag("com.tavro.IZOOMsnapshot", TYPE_INT32);
        DIZVendorTags::registerTag("com.qti.stats_control.aec_face_num", TYPE_INT32);
        for (const char* g : {"com.qti.stats_control.drc_gain", "com.qti.stats_control.dark_boost_gain",
                              "com.qti.stats_control.aec_short_gain"})
            DIZVendorTags::registerTag(g, TYPE_FLOAT);
        DIZVendorTags::fillVendorTagMap(tags);
        DIZJsonParser::clearJsonValues();
        hwBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    }
    void TearDown() override {
        android::supersensorUnloadlib();
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hwBefore) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore) << DIZMemTrace::report();
        EXPECT_EQ(standin_handle_count(kLib), 0);
        EXPECT_EQ(standin_counter_get("libSuperSensor", "live_blocks"), 0);
        g_PropEnableFlag = false;
        DIZJsonParser::clearJsonValues();
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = saved;
    }
    // frames NV21 frames of kW x kH; frame 0's metadata holds the gains and the blob (rule S:
    // the middle half of the frame).
    void burst(int frames, bool withBlob = true) {
        request = std::make_unique<android::AlgoProcessData>();
        request->vendorTagMap = &tags;
        request->frameNum = frames;
        request->frameIndex = 3;
        for (int i = 0; i < frames; ++i) {
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_NV21, &request->dizInputBuff[i].imageBuffer,
                                                          0x20003),
                      0);
            fill(request->dizInputBuff[i].imageBuffer, i);
            camera_metadata* m = allocate_camera_metadata(32, 70000);
            request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
            free_camera_metadata(m);
        }
        camera_metadata* m0 = request->logicMeta[0];
        const int64_t exposure = 40000000;
        add_camera_metadata_entry(m0, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
        setTag("com.qti.stats_control.aec_short_gain", 1.0f);
        setTag("com.qti.stats_control.drc_gain", 2.0f);
        setTag("com.qti.stats_control.dark_boost_gain", 1.5f);
        setTag("com.tavro.diz.sat.snapshot.master.pipeline", int32_t(2));
        android::DIZMetadata::setMetadata(m0, tags, "com.tavro.SensorName", "imx766", 7);
        if (withBlob) setBlob(frames - 1, sstest::blob({{1, 1, 3, 0, {128, 96}, {32, 24, 64, 48}, {}}}));
    }
    template <typename T>
    void setTag(const char* name, T v) {
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[0], tags, name, &v, 1), 0);
    }
    void setBlob(int frame, const std::vector<uint8_t>& b) {
        ASSERT_EQ(android::DIZMetadata::setMetadata(request->logicMeta[frame], tags, sstest::kBlobTag, b.data(),
                                                    int(b.size())),
                  0);
    }
    static void fill(void* buffer, int frame) {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(buffer, v, 51, -1), 0);
        auto* y = static_cast<uint8_t*>(v.planes[0].data);
        const uint32_t stride = v.planes[0].rowStride, scan = v.planes[0].scanline;
        for (int r = 0; r < kH; ++r)
            for (int c = 0; c < kW; ++c) y[r * stride + c] = lumaOf(frame, c, r);
        for (int r = 0; r < kH / 2; ++r)
            for (int c = 0; c < kW; ++c) y[stride * scan + r * stride + c] = chromaOf(frame, c, r);
        camDizBufferUnlock(buffer, 0);
    }
    static std::vector<uint8_t> bytes(void* buffer) {
        DizBufferPlanes v;
        camDizBufferLockPlanes(buffer, v, 51, -1);
        const auto* y = static_cast<const uint8_t*>(v.planes[0].data);
        std::vector<uint8_t> out(y, y + size_t(v.planes[0].rowStride) * v.planes[0].scanline * 3 / 2);
        camDizBufferUnlock(buffer, 0);
        return out;
    }
    static std::vector<std::string> texts(LogCapture& log) {
        std::vector<std::string> out;
        for (const LogLine& l : log.take()) out.push_back(l.text);
        return out;
    }
    // The lines whose message is text.
    static size_t exactly(const std::vector<std::string>& lines, const std::string& text) {
        size_t n = 0;
        for (const std::string& l : lines) n += messageAt(l) == text ? 1 : 0;
        return n;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    android::DIZVendorTagMap tags;
    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    DIZInterfaceLogInfo saved;
    size_t hwBefore = 0;
    size_t nativeBefore = 0;
};

TEST_F(SupersensorTest, BurstFusedIntoFrameZero) {
    burst(4);
    {
        LogCapture log;
        ASSERT_EQ(android::supersensorRegister(request.get()), 0);
        const std::vector<std::string> lines = texts(log);
        for (const char* line : {"supersensorRegister start.",
                                 "loadlibrary: find supersensor_AlmaShotHolder_init_with_adsp_path success!",
                                 "supersensorLoadlib end.", "supersensorLoadBaseApi end.",
                                 "supersensor_setLogLevel on, loglevel: 0.", "log_switch:1. supersensor_setLogLevel on.",
                                 "supersensorRegister end."})
            EXPECT_EQ(exactly(lines, line), 1u) << line;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("mem: superSensor ", 0) == 0; }))
            << "register's memory scope";
    }
    EXPECT_TRUE(standintest::journalHas(kLib, "supersensor_setLogLevel(0)"));
    const std::vector<uint8_t> frame1 = bytes(request->dizInputBuff[1].imageBuffer);
    unsetenv("ADSP_LIBRARY_PATH");
    LogCapture log;
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    const std::vector<std::string> lines = texts(log);
    const std::string dsp = ";/odm/lib/rfsa/adsp;/system/vendor/lib/rfsa/adsp;/system/lib/rfsa/adsp;/dsp;/vendor/dsp";
    for (const std::string& line :
         {std::string("supersensorProcess start."), std::string("debugtype:0"), "current ADSP_LIBRARY_PATH: " + dsp,
          "supersensor_AlmaShotHolder_init with adsp path: " + dsp + ".",
          std::string("use AlmaShot_MemAlloc: output_stride_64, output_scanline_48."),
          std::string("camera_index:1208, sensor_width:64, sensor_height:48, output_width:64, output_height:48, "
                      "output_stride:64, output_scanline:48"),
          std::string("aiso:300, aexposureTime:40"),
          std::string("output_width:64, output_height:48, output_stride:64, output_scanline:48"),
          // The parameters of frame 0 (request frame index 3) and the crop of rule S.
          std::string("supersensorGetAlgoMetaData start."), std::string("supersensor:ANDROID_SENSOR_EXPOSURE_TIME 40 ms"),
          std::string("supersensor:aec_short_gain _3_1.000000"), std::string("supersensor:adrc_gain _3_2.00"),
          std::string("supersensor:dark_boost_gain _3_1.50"), std::string("facecount vendorTAG is null!"),
          std::string("supersensor:_3_pipeline:2"), std::string("supersensor state_izoom_snapshot vendorTAG is null"),
          std::string("fResolutionRatio: 1.333333, snapshotcropregion(l: 16, t: 12, w: 32, h: 24)"),
          std::string("Adapt to imx766_bin. input: width_64, height_48. modify snapshotCropRegion or "
                      "pipelineCropRegion: left_16, top_12, right_32, bottom_24."),
          std::string("Adapt to imx766_bin. input: width_64, height_48. rectify snapshotCropRegion or "
                      "pipelineCropRegion: left_16, top_12, right_32, bottom_24."),
          std::string("zoom.ratio:2.000000, preview_iso:300"), std::string("supersensorGetAlgoMetaData end."),
          std::string("supersensorGetAlgoParas start."), std::string("supersensorGetAlgoParas end."),
          std::string("supersensor_crop2padding start."),
          std::string("supersensor_crop2padding end.")})
        EXPECT_EQ(exactly(lines, line), 1u) << line;
    EXPECT_GE(exactly(lines, "suffixTag: imx766_bin."), 1u);  // the crop step's, and the dump names'
    for (int i = 0; i < 4; ++i) {
        size_t n = 0;
        for (const std::string& l : lines)
            n += messageAt(l).value_or("").rfind("[" + std::to_string(i) + " 4] inputBuffers:0x", 0) == 0;
        EXPECT_EQ(n, 1u) << i;
    }

    // Rule S on an active 128 x 96: the crop (16, 12, 32, 24), zoom 2, scaled back to 64 x 48.
    const std::vector<uint8_t> got = bytes(request->dizInputBuff[0].imageBuffer);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int sum = 0;
            for (int i = 0; i < 4; ++i) sum += lumaOf(i, 16 + x / 2, 12 + y / 2);
            ASSERT_EQ(got[size_t(y) * kW + x], (sum + 2) / 4) << x << "," << y;
        }
    for (int y = 0; y < kH / 2; ++y)
        for (int x = 0; x < kW; ++x) {
            int sum = 0;
            for (int i = 0; i < 4; ++i) sum += chromaOf(i, ((16 + (x & ~1) / 2) & ~1) + (x & 1), (12 + y) / 2);
            ASSERT_EQ(got[size_t(kW) * kH + size_t(y) * kW + x], (sum + 2) / 4) << x << "," << y;
        }
    EXPECT_EQ(bytes(request->dizInputBuff[1].imageBuffer), frame1);
    EXPECT_EQ(request->frameNum, 4);
    EXPECT_EQ(request->need2IPE, 1);
    ASSERT_NE(getenv("ADSP_LIBRARY_PATH"), nullptr);
    EXPECT_STREQ(getenv("ADSP_LIBRARY_PATH"), android::kHostAdspPath);
    EXPECT_TRUE(standintest::journalHas(
        kLib, "supersensor_AlmaShotHolder_init_with_adsp_path(\";/odm/lib/rfsa/adsp;/system/vendor/lib/rfsa/adsp;"
              "/system/lib/rfsa/adsp;/dsp;/vendor/dsp\")"));
    EXPECT_TRUE(standintest::journalHas(kLib, std::string("supersensor profile 1208 \"") +
                                                  android::profileStrDefault + "\""));
    EXPECT_TRUE(standintest::journalHas(kLib, "supersensor_SuperSensorProcessor_custom_bordered_init(1208, 64, 48, "
                                              "64, 48, 64, 48, 4, ptr, 64)"));
    // ISO 1.5 * (1.0 * 2.0) * 100 = 300; 40 ms.
    EXPECT_TRUE(standintest::journalHas(kLib, "supersensor rect 16,12,32,24 count 4 out 64x48 stride 64 scanline 48 "
                                              "iso 300 exp 40"));
    EXPECT_TRUE(has(lines, "outImagesUsed = 4.00\n (don't use)"));
    EXPECT_TRUE(has(lines, "supersensor SensorName: imx766"));
    EXPECT_TRUE(has(lines, std::string("profileStr:") + android::profileStrDefault + "."));
    EXPECT_TRUE(has(lines, "images_count:4, rec: left_16, top_12, right_32, bottom_24."));
    EXPECT_TRUE(has(lines, "pData: 0x"));
    EXPECT_TRUE(has(lines, "dataVaild: 1, index: 3"));
    EXPECT_TRUE(has(lines, "supersensorProcess end."));

    // A second run from the JSON profile: the text handed over, then freed (the trace balances).
    std::string profile = "[5, 1";
    for (int i = 2; i < android::JsonParamsupersensor::kValues; ++i) profile += i == 6 ? ", 1.5" : ", -1";
    DIZJsonParser::loadJsonString(R"({"sensors": {"imx766": {"com.tavro.diz.params.supersensor": )" + profile +
                                  "]}}}");
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "supersensor profile 5 \"deepFilter=1;sharpen=1.50\""));
    EXPECT_EQ(exactly(texts(log), "profilestrID:5,profilestr:deepFilter=1;sharpen=1.50"), 1u);
}

TEST_F(SupersensorTest, EstimatesOfGetInfo) {
    android::supersensor::timeEstimate() = 450;
    android::supersensor::lastProcessMs() = 0;
    android::AlgoInfoData info;
    info.width = 4096;
    info.height = 3072;
    info.count = 8;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(android::supersensorGetInfoFunc(&info), 0);
        seen.push_back(info.processTimeEstimate);
    }
    EXPECT_EQ(seen, std::vector<int>({225, 112, 56}));
    EXPECT_EQ(info.runTimeMemSize, 102);
    android::supersensor::lastProcessMs() = 300;
    info.width = 5000;
    info.height = 4000;
    info.runTimeMemSize = 77;
    android::supersensorGetInfoFunc(&info);
    EXPECT_EQ(info.processTimeEstimate, 178);
    EXPECT_EQ(info.runTimeMemSize, 77);
    EXPECT_EQ(android::supersensorGetInfoFunc(nullptr), 0);
    android::supersensor::timeEstimate() = 450;
    android::supersensor::lastProcessMs() = 0;
}

TEST_F(SupersensorTest, LibraryBindingFailures) {
    burst(2);
    struct Case {
        const char* variant;
        const char* file;
        const char* line;
    } cases[] = {
        {"supersensor-noprocess", "libSuperSensorProcessorCWrapper.so",
         "loadlibrary: find supersensor_SuperSensorProcessor_process failed!"},
        {"supersensor-noholderinit", "libSuperSensorProcessorCWrapper.so",
         "loadlibrary: find supersensor_AlmaShotHolder_init failed!"},
        {"supersensor-norect", "libSuperSensorProcessorCWrapper.so", "loadlibrary: find supersensor_Rect_init failed!"},
        {"supersensor-nomemfree", "libSuperSensor.so", "loadlibrary: find AlmaShot_MemFree failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        StandinRoot variant;
        variant.useVariant(c.variant, c.file);
        dizfs::setDeviceRoot(variant.root());
        LogCapture log;
        EXPECT_EQ(android::supersensorRegister(request.get()), -1);
        const std::vector<std::string> lines = texts(log);
        EXPECT_TRUE(has(lines, c.line));
        EXPECT_TRUE(has(lines, std::string(std::strstr(c.file, "Wrapper") ? "supersensorLoadlib fail!"
                                                                            : "supersensorLoadBaseApi fail!")));
        // No record is left: process refuses, a later register starts over.
        EXPECT_EQ(android::supersensorProcess(request.get()), -1);
    }
    // A library that does not open fails its load and the register.
    for (const char* file : {"libSuperSensorProcessorCWrapper.so", "libSuperSensor.so"}) {
        SCOPED_TRACE(file);
        StandinRoot missing;
        ASSERT_EQ(unlink(missing.lib64(file).c_str()), 0);
        dizfs::setDeviceRoot(missing.root());
        LogCapture log;
        EXPECT_EQ(android::supersensorRegister(request.get()), -1);
        const std::vector<std::string> lines = texts(log);
        EXPECT_TRUE(has(lines, "loadlibrary: /odm/lib64/" + std::string(file) + " load failed reason = "));
        EXPECT_TRUE(has(lines, std::string(std::strstr(file, "Wrapper") ? "supersensorLoadlib fail!"
                                                                          : "supersensorLoadBaseApi fail!")));
        EXPECT_EQ(android::supersensorProcess(request.get()), -1);
    }
    dizfs::setDeviceRoot(root->root());
    LogCapture log;
    EXPECT_EQ(android::supersensorRegister(nullptr), -1);
    EXPECT_EQ(android::supersensorProcess(nullptr), -1);
    // No record: neither load runs; a record not allocated fails the register.
    EXPECT_EQ(android::supersensorLoadlib(), -1);
    EXPECT_EQ(android::supersensorLoadBaseApi(), -1);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::supersensorRegister(request.get()), -1);
    DIZMemTrace::clearFaults();
    const std::vector<std::string> lines = texts(log);
    EXPECT_EQ(exactly(lines, "g_diz_supersensor_lib  not register!"), 1u);
    EXPECT_EQ(exactly(lines, "g_diz_supersensor_lib not register!"), 1u);
    EXPECT_EQ(exactly(lines, "g_diz_supersensor_lib malloc fail!"), 1u);
    EXPECT_EQ(android::supersensorCancel(request.get()), 0);
}

TEST_F(SupersensorTest, UnregisterUnloadsAndResetsTheLogLevel) {
    burst(2);
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    EXPECT_EQ(android::supersensorUnregister(nullptr), 0);  // leaves the libraries loaded
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    {
        LogCapture log;
        EXPECT_EQ(android::supersensorUnregister(request.get()), 0);
        const std::vector<std::string> lines = texts(log);
        EXPECT_EQ(exactly(lines, "supersensorUnregister E param:" + pointerText(request.get())), 1u);
        EXPECT_EQ(exactly(lines, "supersensorUnregister X"), 1u);
        EXPECT_EQ(exactly(lines, "supersensorUnregister end."), 1u);
    }
    EXPECT_EQ(android::supersensorProcess(request.get()), -1);
    g_PropEnableFlag = true;
    property_set("diz.algo.supersensor.debug.loglevel", "3");
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    property_set("diz.algo.supersensor.debug.loglevel", "");
    std::vector<std::string> levels;
    for (const std::string& l : standintest::journal(kLib))
        if (l.find("supersensor_setLogLevel(") != std::string::npos) levels.push_back(l);
    EXPECT_EQ(levels, std::vector<std::string>({"supersensor_setLogLevel(0)", "supersensor_setLogLevel(3)"}));
}

TEST_F(SupersensorTest, RefusedFramesKeepTheBurst) {
    struct Case {
        const char* name;
        void (*spoil)(android::AlgoProcessData&);
        int status;
        const char* line;
    } cases[] = {
        {"a frame without a buffer",
         [](android::AlgoProcessData& r) {
             DIZMemTrace::HardwareBuff::release(r.dizInputBuff[2].imageBuffer);
             r.dizInputBuff[2].imageBuffer = nullptr;
         },
         -1, "input buff is null_2!"},
        {"a frame of another format",
         [](android::AlgoProcessData& r) {
             DIZMemTrace::HardwareBuff::release(r.dizInputBuff[1].imageBuffer);
             DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW16, &r.dizInputBuff[1].imageBuffer, 0x20003);
         },
         -1, "input frame 1 format 32"},
        {"a frame too small for the first frame's geometry",
         [](android::AlgoProcessData& r) {
             DIZMemTrace::HardwareBuff::release(r.dizInputBuff[2].imageBuffer);
             DIZMemTrace::HardwareBuff::allocate(kW, kH / 2, DIZ_FMT_NV21, &r.dizInputBuff[2].imageBuffer, 0x20003);
         },
         -1, "input frame 2 format 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        burst(3);
        ASSERT_EQ(android::supersensorRegister(request.get()), 0);
        c.spoil(*request);
        const std::vector<uint8_t> frame0 = bytes(request->dizInputBuff[0].imageBuffer);
        LogCapture log;
        EXPECT_EQ(android::supersensorProcess(request.get()), c.status);
        EXPECT_TRUE(has(texts(log), c.line));
        EXPECT_EQ(bytes(request->dizInputBuff[0].imageBuffer), frame0);
        // Every frame was unlocked: a write lock succeeds again.
        for (int i = 0; i < 3; ++i) {
            void* b = request->dizInputBuff[i].imageBuffer;
            if (b == nullptr) continue;
            DizBufferPlanes v;
            EXPECT_EQ(camDizBufferLockPlanes(b, v, 48, -1), 0);
            camDizBufferUnlock(b, 0);
        }
        EXPECT_FALSE(standintest::journalHas(kLib, "supersensor rect"));
        android::supersensorUnloadlib();
        standin_journal_clear(kLib);
    }
}

// The ISO from the AEC short gain, the DRC gain and the dark boost: their product x 100, rounded,
// only when both the short gain and the dark boost are above 0.9; else 100.
TEST_F(SupersensorTest, IsoFromTheGainsOnlyAboveTheirFloor) {
    struct Case {
        float shortGain, drc, dark;
        int32_t iso;
    } cases[] = {{1.0f, 2.0f, 1.5f, 300}, {0.9f, 2.0f, 1.5f, 100}, {1.0f, 2.0f, 0.9f, 100}, {1.25f, 1.0f, 1.0f, 125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortGain);
        SCOPED_TRACE(c.dark);
        burst(2);
        setTag("com.qti.stats_control.aec_short_gain", c.shortGain);
        setTag("com.qti.stats_control.drc_gain", c.drc);
        setTag("com.qti.stats_control.dark_boost_gain", c.dark);
        android::vimo_supersensor_param_t p{};
        android::supersensorGetAlgoMetaData(&p, request.get());
        EXPECT_EQ(p.iso, c.iso);
    }
}

// Each tag the parameters read is named when frame 0 lacks it; the face count and the in-sensor
// zoom flag are logged with their values when present.
TEST_F(SupersensorTest, TagsNamedWhenAbsentAndLoggedWhenPresent) {
    burst(2, false);
    std::swap(request->logicMeta[0], request->logicMeta[1]);  // frame 0 bare
    {
        LogCapture log;
        android::vimo_supersensor_param_t p{};
        android::supersensorGetAlgoMetaData(&p, request.get());
        EXPECT_EQ(p.iso, 100);
        const std::vector<std::string> lines = texts(log);
        for (const char* line : {"ANDROID_SENSOR_EXPOSURE_TIME vendorTAG is null!", "aec_short_gain vendorTAG is null!",
                                 "adrc_gain vendorTAG is null!", "dark_boost_gain vendorTAG is null!",
                                 "facecount vendorTAG is null!", "supersensor SensorName is null",
                                 "supersensor state_pipeline vendorTAG is null"})
            EXPECT_EQ(exactly(lines, line), 1u) << line;
    }
    burst(2);
    setTag("com.qti.stats_control.aec_face_num", int32_t(2));
    setTag("com.tavro.IZOOMsnapshot", int32_t(1));
    LogCapture log;
    android::vimo_supersensor_param_t p{};
    android::supersensorGetAlgoMetaData(&p, request.get());
    const std::vector<std::string> lines = texts(log);
    EXPECT_EQ(exactly(lines, "supersensor:facecount:2"), 1u);
    EXPECT_EQ(exactly(lines, "supersensor:_3_IZOOMsnapshot:1"), 1u);

    // A snapshot crop wider than the active array gives a zoom below 1: the run takes 1.
    burst(2, false);
    setBlob(1, sstest::blob({{1, 1, 3, 0, {128, 96}, {0, 0, 256, 192}, {}}}));
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    LogCapture run;
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    EXPECT_EQ(exactly(texts(run), "The value of zoom is illegal. set zoom to 1.00 in order to avoid crashes and let "
                                  "monkey tests go on"),
              1u);
}

TEST_F(SupersensorTest, BlobZoomAndFrameCountRows) {
    // No blob in any frame: zoom 1, no sizes, the burst is left as it is.
    burst(2, false);
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    const std::vector<uint8_t> frame0 = bytes(request->dizInputBuff[0].imageBuffer);
    {
        LogCapture log;
        EXPECT_EQ(android::supersensorProcess(request.get()), 0);
        const auto lines = texts(log);
        EXPECT_TRUE(has(lines, "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoomDIZ' failed!"));
        EXPECT_TRUE(has(lines, "no image size or crop"));
    }
    EXPECT_EQ(bytes(request->dizInputBuff[0].imageBuffer), frame0);

    // Rule Z of zoom 0.5 runs as 1.0.
    burst(2, false);
    setTag("com.tavro.diz.sat.snapshot.master.pipeline", int32_t(1));
    setTag("com.tavro.IZOOMsnapshot", int32_t(1));
    setBlob(0, sstest::blob({{0, 1, 0, 0, {64, 48}, {16, 12, 64, 48}, {}}}));
    {
        LogCapture log;
        EXPECT_EQ(android::supersensorProcess(request.get()), 0);
        EXPECT_TRUE(has(texts(log), "The value of zoom is illegal. set zoom to 1.00 in order to avoid crashes and "
                                    "let monkey tests go on"));
    }
    // 22 frames: the engine gets 20.
    burst(22);
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "count 20 out 64x48"));
}

TEST_F(SupersensorTest, DebugDumpsSixInputsAndTheOutput) {
    burst(6);
    ASSERT_EQ(android::supersensorRegister(request.get()), 0);
    g_PropEnableFlag = true;
    property_set("persist.camera.supersensor.debug", "1");
    LogCapture log;
    EXPECT_EQ(android::supersensorProcess(request.get()), 0);
    property_set("persist.camera.supersensor.debug", "");
    const std::vector<std::string> lines = texts(log);
    EXPECT_EQ(exactly(lines, "debugtype:1"), 1u);
    EXPECT_EQ(exactly(lines, "supersensorDump start."), 7u);
    EXPECT_EQ(exactly(lines, "supersensorDump end."), 7u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return messageAt(l).value_or("").rfind("success write dump to :", 0) == 0;
                            }),
              7);
    const std::string folder = root->root() + android::DIZDump::getDumpPath() + "supersensor";
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    ASSERT_EQ(names.size(), 7u);
    int outputs = 0;
    for (const std::string& n : names) {
        // Each file is named with its device path and the descriptor it opened with.
        const std::string head = "file_name:" + android::DIZDump::getDumpPath() + "supersensor/" + n + ", file_fd:";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    const std::string m = messageAt(l).value_or("");
                                    return m.size() > head.size() && m.rfind(head, 0) == 0 &&
                                           m.find_first_not_of("0123456789", head.size()) == std::string::npos;
                                }),
                  1)
            << n;
        EXPECT_NE(n.find("_group3_id"), std::string::npos) << n;
        EXPECT_NE(n.find("_64x48_SP_"), std::string::npos) << n;
        if (n.find("_id15_64x48_SP_out15_iso300_drc2.00_ev40_ratio2.00_L16_T12_R32_B24_imx766_bin.NV21") !=
            std::string::npos)
            ++outputs;
    }
    EXPECT_EQ(outputs, 1);
}

}  // namespace
