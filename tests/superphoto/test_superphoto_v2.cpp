// The older SuperPhoto interface on its stand-in: the burst merged into frame 0, the frames the
// sensors mask leaves, the crop handed to the engine, the base frame, get-info, and the failures
// that keep the frames.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "FrameDumpCheck.h"
#include "ImageRecordCheck.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "SuperphotoV2Test.h"
#include <cutils/properties.h>

namespace {

using android::AlgoProcessData;
using android::DIZCmdThread;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace fusiontest;
using namespace sptest;
using android::superphotov2::SuperPhotoV2InitParams;
using android::superphotov2::SuperPhotoV2ProcessParams;

Entry scalerCrop(int x, int y, int w, int h) { return rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {x, y, w, h}); }


class SuperphotoV2 : public SuperphotoV2Test {
protected:
    template <typename T>
    T last(const char* name) {
        return blurlesstest::recordAs<T>(rectifytest::lastRecord(kLib, name));
    }
};

TEST_F(SuperphotoV2, SensorMaskHalvesTheBurstAndTheMeanTakesFrameZero) {
    std::vector<Entry> meta = isoEntries();
    meta.push_back(rectifytest::vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", {1, 1}));
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    AlgoProcessData& pd = request(8, meta);
    burst_->param("ref_frame_index", "2");
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    android::AlgoInfoData info;
    EXPECT_EQ(android::superphotoGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 225);  // (450 + 450 us / 1000) / 2
    void* before = pd.dizInputBuff[0].imageBuffer;
    const framecheck::Geometry frame = framecheck::of(before);

    root_.writeControl(kLib, R"({"version": "SP2-7.1"})");
    const int64_t called = android::fusion::monotonicUs();
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    const int64_t returned = android::fusion::monotonicUs();
    root_.removeControl(kLib);
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, before);
    DizBufferDesc output;
    ASSERT_EQ(camDizBufferDesc(pd.dizInputBuff[0].imageBuffer, &output), 0);
    EXPECT_EQ(output.usage, 0x20003u);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 4)), 0u);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(blurlesstest::distance(burst_->read(i), frames_[i]), 0u) << i;
    EXPECT_EQ(pd.pParamsHolder->getValue("need_roi_crop"), "1");
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_AddFramePlanar"), 4u);
    EXPECT_TRUE(log_.count("superphoto: captureCount=4, sensorNum=2") == 1);
    EXPECT_TRUE(log_.count("VDSuperPhoto_SetBaseFrameIndex index: 2, ret: 0") == 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(log_.count("()  [" + std::to_string(i) + " 4] inputYBuffers: 0x"), 1u) << i;
    EXPECT_EQ(log_.count(", inputUVBuffers: 0x"), 4u);
    // The engine's lines in the order of the run, the elapsed time last.
    const std::vector<std::string> heads = {"noiseReductionStrength ",
                                            "rparams.isoValue:-1,rparams.gain:-1.000000 input:",
                                            "iparams.zoom:1.000000,totalFrames:4 useLegacyMode:1,need_malloc_output:1",
                                            "VDInitializeSuperPhotoWithCores (0)...version:",
                                            "engine0x",
                                            "Engine:0x",
                                            "VDSuperPhoto_SetBaseFrameIndex index: 2, ret: 0",
                                            "VDSuperPhoto_Process ret: 0 ",
                                            "VDReleaseSuperPhoto (0)...",
                                            "process_time = "};
    const std::vector<std::string> lines = log_.starting("");
    size_t at = 0;
    for (const std::string& head : heads) {
        while (at < lines.size() && lines[at].rfind(head, 0) != 0) ++at;
        ASSERT_LT(at, lines.size()) << head;
    }
    const std::string elapsed = lines[at].substr(heads.back().size());
    EXPECT_TRUE(!elapsed.empty() && elapsed.find_first_not_of("0123456789") == std::string::npos) << lines[at];
    EXPECT_EQ(log_.starting("process_time = ").size(), 1u);
    // The time measured lies within the call.
    EXPECT_LE(std::stoll(elapsed), returned - called);
    EXPECT_EQ(log_.count("VDInitializeSuperPhotoWithCores (0)...version:SP2-7.1"), 1u);
    EXPECT_EQ(log_.around("engine0x", ": frameNum:4"), 1u);
    EXPECT_EQ(log_.around("Engine:0x", " VDSuperPhoto_AddOutputBuffer ret:0 "), 1u);

    const auto init = last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams");
    EXPECT_EQ(init.frames, 4);
    EXPECT_EQ(init.cores, 8);
    // The padding as stride minus width and scan lines minus height; the output the input's.
    framecheck::expectGeometry({init.width, init.height, init.width + init.extraBytes, init.height + init.extraRows},
                               frame, "input");
    framecheck::expectGeometry({init.outputWidth, init.outputHeight, init.outputStride, init.outputScanline}, frame,
                               "output");
    EXPECT_FLOAT_EQ(init.zoom, 1.0f);
    EXPECT_EQ(init.word36, -1);
    EXPECT_EQ(init.word40, -1);
    EXPECT_EQ(std::vector<int>({init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}),
              std::vector<int>({0, 0, kW, kH}));
    EXPECT_EQ(init.useLegacyMode, 1);
    EXPECT_EQ(init.imx319, 0);
    // ISO 800 at zoom 1: block 0, the 800 entry of the built-in table.
    const auto rt = last<SuperPhotoV2ProcessParams>("SuperPhotoV2ProcessParams");
    EXPECT_FLOAT_EQ(rt.noiseReduction[0], 2.0f);
    EXPECT_FLOAT_EQ(rt.colorFilter[9], 1.0f);
    EXPECT_EQ(rt.isoValue, -1);
    EXPECT_FLOAT_EQ(rt.gain, -1.0f);
    EXPECT_EQ(std::vector<int>(rt.settings, rt.settings + 6), std::vector<int>({0, 0, 0, 60, 8, 15}));

    info.width = 100;
    info.height = 100;
    info.count = 4;
    EXPECT_EQ(android::superphotoGetInfoFuncV2(&info), 0);
    // The run's measured microseconds, in milliseconds, averaged into the estimate.
    EXPECT_EQ(info.processTimeEstimate, static_cast<int>((225 + std::stoull(elapsed) / 1000) / 2));
    EXPECT_EQ(info.runTimeMemSize, 0);  // (45000 + 20000) >> 20
    info.width = 2000;
    info.height = 1000;
    info.count = 6;
    EXPECT_EQ(android::superphotoGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 14);  // (9000000 + 6000000) >> 20
    info.width = info.height = 4096;     // not below the limit: left alone
    info.runTimeMemSize = 77;
    EXPECT_EQ(android::superphotoGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 77);
    EXPECT_EQ(android::superphotoGetInfoFuncV2(nullptr), 0);  // answers 0 whatever it is given
}

// The output buffer is made in the first frame's format, in the output size, and takes frame 0's
// slot; the buffer it replaces is released.
TEST_F(SuperphotoV2, TheOutputTakesTheFirstFramesFormat) {
    std::vector<Entry> meta = isoEntries();
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    AlgoProcessData& pd = request(2, meta);
    void* nv21 = pd.dizInputBuff[0].imageBuffer;
    void* first = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_YCBCR_420_888, &first, 0x33, "test", __LINE__), 0);
    pd.dizInputBuff[0].imageBuffer = first;
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;

    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    DizBufferDesc output;
    ASSERT_EQ(camDizBufferDesc(pd.dizInputBuff[0].imageBuffer, &output), 0);
    EXPECT_EQ(output.format, uint32_t(DIZ_FMT_YCBCR_420_888));
    EXPECT_EQ(std::vector<uint32_t>({output.width, output.height}), std::vector<uint32_t>({uint32_t(kW), uint32_t(kH)}));
    DizBufferDesc second;
    ASSERT_EQ(camDizBufferDesc(pd.dizInputBuff[1].imageBuffer, &second), 0);
    EXPECT_EQ(second.format, uint32_t(DIZ_FMT_NV21));
    // The first frame's buffer went, the output came: the count stands.
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before);
    DIZMemTrace::HardwareBuff::release(nv21, "test", __LINE__);
}

// The frames the engine gets: the request's count over the sensors mask's sum, the mask's values
// summed as unsigned 32-bit words; a single frame is still merged into frame 0.
TEST_F(SuperphotoV2, FrameCountOverTheSensorsMask) {
    struct Case {
        const char* name;
        std::vector<int32_t> mask;
        int frames;
        const char* line;
        size_t added;
    } cases[] = {
        {"one frame per sensor", {1, 1}, 2, "superphoto: captureCount=1, sensorNum=2", 1},
        {"-1 + 2 wraps to one sensor", {-1, 2}, 3, "superphoto: captureCount=3, sensorNum=1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::vector<Entry> meta = isoEntries();
        meta.push_back(rectifytest::vendorInts("com.tavro.diz.sat.snapshot.sensors.mask", c.mask));
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        AlgoProcessData& pd = request(c.frames, meta);
        void* before = pd.dizInputBuff[0].imageBuffer;
        const size_t added = rectifytest::calls(kLib, "VDSuperPhoto_AddFramePlanar");
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
        EXPECT_NE(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(log_.exact(c.line), 1u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_AddFramePlanar") - added, c.added);
        unload();
    }
}

// The crop and zoom the engine is given: no zoom (up to 1.01) the whole frame; a zoom without
// the multi-camera record -1s and the zoom; once a record was seen, the summary's crop and zoom 1.
TEST_F(SuperphotoV2, EngineCropFollowsZoomAndSatMode) {
    struct Case {
        const char* name;
        std::vector<int> scaler;  // on a 128 x 96 active array
        bool sat;
        std::vector<int> crop;
        float zoom;
        const char* summary;  // the summary's crop on the 64 x 48 frame and its zoom
        const char* userZoom;  // the tuning's zoom: the scaler region's, before any in-sensor widening
        bool inSensorZoom = false;
    } cases[] = {
        {"whole frame", {0, 0, 128, 96}, false, {0, 0, kW, kH}, 1.0f,
         "left_0, top_0, right_64, bottom_48. zoomRation:1.000000", "1.000000"},
        {"zoom 2 without SAT", {32, 24, 64, 48}, false, {-1, -1, -1, -1}, 2.0f,
         "left_16, top_12, right_48, bottom_36. zoomRation:2.000000", "2.000000"},
        {"zoom 2 after SAT", {32, 24, 64, 48}, true, {16, 12, 48, 36}, 1.0f,
         "left_16, top_12, right_48, bottom_36. zoomRation:2.000000", "2.000000"},
        // In-sensor zoom doubles the region (24, 18)-(40, 30) about its centre; zoom 2 x (64 / 32) / 2.
        {"in-sensor zoom 4", {48, 36, 32, 24}, false, {-1, -1, -1, -1}, 2.0f,
         "left_16, top_12, right_48, bottom_36. zoomRation:2.000000", "4.000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        android::superphotov2::state() = android::superphotov2::State{};
        android::superphotov2::state().sat = c.sat;
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(c.scaler[0], c.scaler[1], c.scaler[2], c.scaler[3]));
        if (c.inSensorZoom) meta.push_back(blurlesstest::vendorInt("com.mediatek.control.capture.inSensorZoom.mode", 1));
        AlgoProcessData& pd = request(2, meta);
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
        const auto init = last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams");
        EXPECT_EQ(std::vector<int>({init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}), c.crop);
        EXPECT_EQ(log_.exact("reset insensor zoom crop region"), c.inSensorZoom ? 1u : 0u);
        EXPECT_EQ(log_.exact("superphoto: inSensorZoomEnable=1"), c.inSensorZoom ? 1u : 0u);
        EXPECT_FLOAT_EQ(init.zoom, c.zoom);
        EXPECT_EQ(log_.exact(std::string("input: width_64, height_48. rectify snapshotCropRegion or "
                                         "pipelineCropRegion: ") + c.summary), 1u);
        EXPECT_EQ(log_.exact("com.mediatek.control.capture.inSensorZoom.mode vendorTAG is null"), c.inSensorZoom ? 0u : 1u);
        EXPECT_EQ(log_.exact("supersensor state_pipeline vendorTAG is null"), 1u);
        EXPECT_EQ(log_.exact("aecShotGainThreshold: 0.900000, darkBoostGainThreshold: 0.900000"), 1u);
        EXPECT_EQ(log_.exact("not SAT Mode, use zoomRatio instead of crop region"), c.crop[0] == -1 ? 1u : 0u);
        // The output is the input's size: no high-resolution output.
        EXPECT_EQ(log_.exact(std::string("mask_zoom: 0, is_high_Res: 0, setting_type: 0, usr_zoom: ") + c.userZoom), 1u);
        if (c.crop[0] == -1) {
            // The stand-in's centre crop of 1 / 2 of the frame, scaled back: (x, y) from (16 + x/2, 12 + y/2).
            const Pixels out = burst_->read(0);
            const Pixels want = meanOf(frames_, 2);
            EXPECT_EQ(out.y[0], want.y[12 * kW + 16]);
            EXPECT_EQ(out.y[10 * kW + 20], want.y[(12 + 5) * kW + 16 + 10]);
        }
        unload();
    }
    // A zoom of exactly 1.01 (active width 101 over a snapshot width of 100) is no zoom.
    std::vector<uint8_t> record(20 + sizeof(android::fusion::OpticalZoomCamera), 0);
    const int32_t words[] = {3, 3};
    std::memcpy(record.data() + 20, words, sizeof(words));
    const uint32_t active[] = {101, 96};
    std::memcpy(record.data() + 20 + 164, active, sizeof(active));
    const uint32_t snapshot[] = {0, 0, 100, 96};
    std::memcpy(record.data() + 20 + 376, snapshot, sizeof(snapshot));
    std::vector<Entry> meta = isoEntries();
    meta.push_back(blurlesstest::vendorBytes(android::fusion::kOpticalZoomTag, record));
    AlgoProcessData& pd = request(2, meta);
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
    const auto init = last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams");
    EXPECT_EQ(std::vector<int>({init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}),
              std::vector<int>({0, 0, kW, kH}));
    EXPECT_FLOAT_EQ(init.zoom, 1.0f);
    EXPECT_TRUE(android::superphotov2::state().sat);
}

// The multi-camera record of the first frame decides the crop: tele on tele, the snapshot
// region (32, 24, 64, 48) of a 128 x 96 array is (16, 12, 48, 36) on the frame, zoom 2 with SAT.
TEST_F(SuperphotoV2, TheZoomRecordCropsTheBurst) {
    std::vector<uint8_t> record(20 + sizeof(android::fusion::OpticalZoomCamera), 0);
    const int32_t words[] = {3, 3};
    std::memcpy(record.data() + 20, words, sizeof(words));
    const uint32_t active[] = {128, 96};
    std::memcpy(record.data() + 20 + 164, active, sizeof(active));
    const uint32_t snapshot[] = {32, 24, 64, 48};
    std::memcpy(record.data() + 20 + 376, snapshot, sizeof(snapshot));
    std::vector<Entry> meta = isoEntries();
    meta.push_back(blurlesstest::vendorBytes(android::fusion::kOpticalZoomTag, record));
    AlgoProcessData& pd = request(2, meta);
    ASSERT_FALSE(android::superphotov2::state().sat);
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
    const auto init = last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams");
    EXPECT_EQ(std::vector<int>({init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}),
              std::vector<int>({16, 12, 48, 36}));
    EXPECT_FLOAT_EQ(init.zoom, 1.0f);
    EXPECT_TRUE(android::superphotov2::state().sat);
    // The entry examined is logged.
    EXPECT_EQ(log_.around("i:0, cameraId:3 role:", ", masterCameraId:3, activeArraySize:128x96"), 1u);
}

TEST_F(SuperphotoV2, FailuresKeepTheFramesAndReleaseTheOutput) {
    struct Case {
        const char* name;
        const char* control;
        int status;
        const char* line;
    } cases[] = {
        {"no engine", R"({"null_handle": 1})", -1, "superphoto engine not initialised (0), frames kept"},
        {"init refused", R"({"fail_init": -4})", -1, "superphoto engine not initialised (-4), frames kept"},
        // A refusal that still hands an engine out: the engine is released unused.
        {"init refused, engine given", R"({"init_status": -3})", -1, "superphoto engine not initialised (-3), frames kept"},
        {"release status", R"({"release_status": 3})", 3, "VDReleaseSuperPhoto (3)..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgoProcessData& pd = request(3, isoEntries());
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        root_.writeControl(kLib, c.control);
        void* before = pd.dizInputBuff[0].imageBuffer;
        log_.clear();
        EXPECT_EQ(android::superphotoProcessV2(&pd), c.status);
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        EXPECT_EQ(standin_handle_count(kLib), 0);
        root_.removeControl(kLib);
        unload();
    }
    // A failed merge with a release status of 0 still hands the output over.
    AlgoProcessData& pd = request(2, isoEntries());
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    root_.writeControl(kLib, R"({"status": {"VDSuperPhoto_Process": -9}})");
    void* before = pd.dizInputBuff[0].imageBuffer;
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, before);
    EXPECT_EQ(log_.count("VDSuperPhoto_Process ret: -9 "), 1u);
    root_.removeControl(kLib);

    // No output buffer: -1, frames as they were.
    before = pd.dizInputBuff[0].imageBuffer;
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
    EXPECT_EQ(log_.count("alloc output buffer 64x48 failed, frames kept"), 1u);

    // A frame whose view has no luma or no chroma: -1 before the engine, frames kept, inputs unlocked.
    struct Plane {
        void (*fault)(int);
        int lock;
        const char* line;
    } const planes[] = {
        {DizHostBuffers::dropLumaOnNthLock, 2, "input buff is null_1"},
        {DizHostBuffers::dropChromaOnNthLock, 1, "input buff is null_0"},
    };
    for (const Plane& c : planes) {
        SCOPED_TRACE(c.line);
        before = pd.dizInputBuff[0].imageBuffer;
        const size_t inits = rectifytest::calls(kLib, "VDInitializeSuperPhotoWithCores");
        log_.clear();
        c.fault(c.lock);
        EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(log_.count(c.line), 1u);
        EXPECT_EQ(rectifytest::calls(kLib, "VDInitializeSuperPhotoWithCores"), inits);
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[i].imageBuffer), 0) << i;
    }

    // A request of no frames locks none of its buffers.
    const int locks = DizHostBuffers::totalLocks(pd.dizInputBuff[0].imageBuffer);
    pd.frameNum = 0;
    android::superphotoProcessV2(&pd);
    pd.frameNum = 2;
    EXPECT_EQ(DizHostBuffers::totalLocks(pd.dizInputBuff[0].imageBuffer), locks);
}

// A frame without the sensor name tag gets the error line; the run goes on.
TEST_F(SuperphotoV2, AMissingSensorNameIsLogged) {
    for (const char* sensor : {"IMX_FUS", ""}) {
        SCOPED_TRACE(sensor);
        sensor_ = sensor;
        AlgoProcessData& pd = request(2, isoEntries());
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        log_.clear();
        EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
        EXPECT_EQ(log_.count("()  sensorName vendorTAG is null "), *sensor == '\0' ? 1u : 0u);
        unload();
    }
}

// A first frame without the gain, face, sensors, izoom and scaler tags: each missing tag's line,
// the run still merging; register's and unregister's own lines; a request without static metadata.
TEST_F(SuperphotoV2, MissingTagsAndEntryLines) {
    log_.clear();
    AlgoProcessData& pd = request(2, {});
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    for (const char* line :
         {"superphotoRegisterV2 start!", "superphotoRegisterV2 finished!", "aec_short_gain vendorTAG is null",
          "adrc_gain vendorTAG is null", "dark_boost_gain vendorTAG is null", "facecount vendorTAG is null",
          "state_izoom_snapshot vendorTAG is null", "diz.sat.snapshot.sensors.mask vendorTAG is null",
          "com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null",
          "GetMetaData 'android.scaler.cropRegion' failed"})
        EXPECT_EQ(log_.exact(line), 1u) << line;
    pd.staticMetadata = nullptr;
    log_.clear();
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    EXPECT_EQ(log_.exact("staticMetadata is NULL!!!"), 1u);
    EXPECT_EQ(log_.exact("aec_short_gain vendorTAG is null"), 0u) << "the gathering stopped";
    // The gathering stopped early: the zoom is the request's "zoom_ratio", 1.0 without it (or
    // without request parameters); above 1.01 and without SAT the crop is left to the engine.
    auto* holder = pd.pParamsHolder;
    for (const char* zoom : {"", "3", "none"}) {
        SCOPED_TRACE(zoom);
        if (std::string(zoom) == "3") burst_->param("zoom_ratio", zoom);
        if (std::string(zoom) == "none") pd.pParamsHolder = nullptr;
        ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
        pd.pParamsHolder = holder;
        const auto init = last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams");
        const bool zoomed = std::string(zoom) == "3";
        EXPECT_FLOAT_EQ(init.zoom, zoomed ? 3.0f : 1.0f);
        EXPECT_EQ(std::vector<int>({init.cropXmin, init.cropYmin, init.cropXmax, init.cropYmax}),
                  zoomed ? std::vector<int>({-1, -1, -1, -1}) : std::vector<int>({0, 0, kW, kH}));
    }
    char entry[64];
    std::snprintf(entry, sizeof(entry), "superphotoUnregisterV2 E param:%p", static_cast<void*>(&pd));
    log_.clear();
    standin_journal_clear(kLib);
    EXPECT_EQ(android::superphotoUnregisterV2(&pd), 0);
    EXPECT_EQ(closes(), 1u) << "unregister closes the library";
    EXPECT_EQ(log_.exact(entry), 1u);
    EXPECT_EQ(log_.exact("superphotoUnregisterV2 X"), 1u);
}

// On an izoom snapshot one non-zero low-resolution value names the sensor "<name>LowResinsensor"
// for the tuning lookup; zero, another count or no izoom snapshot keeps the plain name.
TEST_F(SuperphotoV2, LowResolutionInSensorZoomRenamesTheTuningSensor) {
    const char* lowRes = "com.tavro.diz.params.superphoto.izoomparam.lowResInSensor";
    std::vector<float> set(2406, 0.0f);  // every block and entry: noise reduction 4321
    set[0] = 12;
    for (int k = 0; k < 5; ++k) {
        set[1 + k * 481] = 100.0f;
        for (int r = 0; r < 12; ++r) set[1 + k * 481 + 1 + r * 40 + 1] = 4321.0f;
    }
    struct Case {
        const char* name;
        int izoom;
        std::vector<int32_t> value;  // empty: absent
        bool renamed;
        bool notUsed;
    } cases[] = {
        {"izoom, low resolution", 1, {1}, true, false},
        {"izoom, value 0", 1, {0}, false, false},
        {"izoom, two values", 1, {1, 1}, false, true},
        {"izoom, absent", 1, {}, false, true},
        {"no izoom snapshot", 0, {1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface", set, sensor_ + "LowResinsensor");
        if (!c.value.empty()) DIZJsonParser::setJsonInts(lowRes, c.value);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", c.izoom));
        AlgoProcessData& pd = request(2, meta);
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        log_.clear();
        ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
        const float nr = last<SuperPhotoV2ProcessParams>("SuperPhotoV2ProcessParams").noiseReduction[0];
        if (c.renamed)
            EXPECT_FLOAT_EQ(nr, 4321.0f);
        else
            EXPECT_NE(nr, 4321.0f);
        EXPECT_EQ(log_.exact(std::string("tag:") + lowRes + " not used"), c.notUsed ? 1u : 0u);
        unload();
    }
    // The renamed sensor keeps at most 63 characters: 60 + "Low".
    sensor_ = std::string(60, 'S');
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface", set, sensor_ + "Low");
    DIZJsonParser::setJsonInts(lowRes, {1});
    std::vector<Entry> meta = isoEntries();
    meta.push_back(blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", 1));
    AlgoProcessData& pd = request(2, meta);
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
    EXPECT_FLOAT_EQ(last<SuperPhotoV2ProcessParams>("SuperPhotoV2ProcessParams").noiseReduction[0], 4321.0f);
    DIZJsonParser::clearJsonValues();
}

TEST_F(SuperphotoV2, BindingAndRequestRefusals) {
    AlgoProcessData& pd = request(2, isoEntries());
    EXPECT_EQ(android::superphotoRegisterV2(nullptr), -1);
    EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
    EXPECT_EQ(log_.count("g_diz_superphoto_lib:(nil);param is NULL return"), 1u);
    EXPECT_EQ(android::superphotoLoadlib(), -1);
    EXPECT_EQ(log_.count("g_diz_superphoto_lib  not register"), 1u);

    // A missing required entry: -1, and no later call reaches the unbound record.
    root_.useVariant("superphoto-v2-norelease", kFile);
    standin_journal_clear(kLib);
    EXPECT_EQ(android::superphotoRegisterV2(&pd), -1);
    EXPECT_EQ(closes(), 1u) << "the library is closed again";
    EXPECT_EQ(log_.count("loadlibrary: find VDReleaseSuperPhoto failed"), 1u);
    EXPECT_EQ(log_.count("superphotoRegisterV2 fail!"), 1u);
    EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
    EXPECT_EQ(rectifytest::calls(kLib, "VDInitializeSuperPhotoWithCores"), 0u);
}

// Unloading gives back all the register bound: the library closed, the record and its scratch
// freed, and the process refusing until the next register; with no record it does nothing.
TEST_F(SuperphotoV2, UnloadReleasesTheLibraryRecord) {
    AlgoProcessData& pd = request(2, isoEntries());
    const size_t held = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held + 2) << "record and scratch";
    standin_journal_clear(kLib);
    EXPECT_EQ(android::superphotoUnloadlib(), 0);
    EXPECT_EQ(closes(), 1u);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, held);
    log_.clear();
    EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
    EXPECT_EQ(log_.count("g_diz_superphoto_lib:(nil);param is NULL return"), 1u);
    EXPECT_EQ(android::superphotoUnloadlib(), 0);
    EXPECT_EQ(closes(), 1u);
}

// Each required entry missing: its own line, -1, and the library is not used.
TEST_F(SuperphotoV2, EachMissingRequiredEntryIsRefusedByName) {
    const struct {
        const char* variant;
        const char* line;
    } cases[] = {
        {"superphoto-v2-noinit", "loadlibrary: find VDInitializeSuperPhotoWithCores failed"},
        {"superphoto-v2-noaddframe", "loadlibrary: find VDSuperPhoto_AddFrame failed"},
        {"superphoto-v2-noaddplanar", "loadlibrary: find VDSuperPhoto_AddFramePlanar failed"},
        {"superphoto-v2-nooutplanes", "loadlibrary: find VDSuperPhoto_AddOutputBufferPlanes failed"},
        {"superphoto-v2-nooutbuffer", "loadlibrary: find VDSuperPhoto_AddOutputBuffer failed"},
        {"superphoto-v2-noprocess", "loadlibrary: find VDSuperPhoto_Process failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        inVariantRoot(c.variant, kFile, [&] {
            AlgoProcessData& pd = request(2, isoEntries());
            log_.clear();
            EXPECT_EQ(android::superphotoRegisterV2(&pd), -1);
            EXPECT_EQ(log_.exact(c.line), 1u);
            EXPECT_EQ(log_.count("loadlibrary: find "), 1u);
            EXPECT_EQ(android::superphotoProcessV2(&pd), -1);
            EXPECT_EQ(rectifytest::calls(kLib, "VDInitializeSuperPhotoWithCores"), 0u);
        });
    }
}

// Without the base-frame entry the choice is only skipped.
TEST_F(SuperphotoV2, MissingBaseFrameEntryOnlySkipsTheChoice) {
    root_.useVariant("superphoto-v2-nobase", kFile);
    AlgoProcessData& pd = request(2, isoEntries());
    burst_->param("ref_frame_index", "1");
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    EXPECT_EQ(log_.count("loadlibrary: find VDSuperPhoto_SetBaseFrameIndex failed"), 1u);
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    EXPECT_EQ(log_.count("VDSuperPhoto_SetBaseFrameIndex index"), 0u);
    EXPECT_EQ(android::superphotoCancelV2(&pd), 0);
    EXPECT_EQ(android::superphotoUnregisterV2(nullptr), 0);
}

// Without "ref_frame_index" (or without request parameters at all) the engine's base frame is
// left to it.
TEST_F(SuperphotoV2, WithoutAReferenceIndexNoBaseFrameIsChosen) {
    for (const bool parameters : {true, false}) {
        SCOPED_TRACE(parameters ? "no ref_frame_index" : "no request parameters");
        log_.clear();
        AlgoProcessData& pd = request(2, isoEntries());
        auto* holder = pd.pParamsHolder;
        if (!parameters) pd.pParamsHolder = nullptr;
        const size_t chosen = rectifytest::calls(kLib, "VDSuperPhoto_SetBaseFrameIndex");
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
        pd.pParamsHolder = holder;
        EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_SetBaseFrameIndex") - chosen, 0u);
        EXPECT_EQ(log_.count("VDSuperPhoto_SetBaseFrameIndex index"), 0u);
        unload();
    }
}

TEST_F(SuperphotoV2, RegisterKeysSetTheEstimateThreadAndCores) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.superphoto", {800, 100, 100, 90, 90, 1, 2, 3, 4, 5, 6, 7, 0});
    DIZJsonParser::setJsonInts("com.tavro.diz.superphoto.bindCpuCores", {0x100});
    DIZJsonParser::setJsonInts("com.tavro.diz.superphoto.thread.priority", {5});
    DIZJsonParser::setJsonFloats("com.tavro.diz.superphoto.insensorzoombasic2x", {3.0f});
    DIZCmdThread::clearJournal();
    const int mask = DIZCmdThread::getCpuCores();
    AlgoProcessData& pd = request(2, isoEntries());
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    EXPECT_EQ(log_.count("estimateTime: 800, (100, 100), gainThreshold(90, 90), Zoom Level Type0: 1, 2, 3, Type1: 4, 5, "
                         "6, 7, useLegacyMode: 0"),
              1u);
    EXPECT_EQ(log_.count("DIZ superphoto doProcess bindCpuMask: 256"), 1u);
    EXPECT_EQ(log_.exact("get com.tavro.diz.superphoto.insensorzoombasic2x= 3"), 1u);
    EXPECT_EQ(log_.exact("superphoto thread priority: 5"), 1u);
    android::AlgoInfoData info;
    info.width = info.height = 100;  // not below 100 x 100
    EXPECT_EQ(android::superphotoGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 400);  // (800 + 800 / 1000) / 2
    EXPECT_EQ(info.runTimeMemSize, 0);
    EXPECT_EQ(android::superphotoProcessV2(&pd), 0);
    EXPECT_EQ(last<SuperPhotoV2InitParams>("FusionSuperPhotoInitParams").useLegacyMode, 0);
    const std::vector<std::string> calls = DIZCmdThread::journal();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("bindCpuCores(0x100)", 0), 0u);
    EXPECT_EQ(calls[1].rfind("setPriority(5)", 0), 0u);
    EXPECT_EQ(calls[2].rfind("setPriority(0)", 0), 0u);
    DIZCmdThread::bindCpuCores(mask);

    // Twelve values are refused: the block and its estimate stay.
    DIZJsonParser::removeJsonValue("com.tavro.diz.superphoto.bindCpuCores");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.superphoto", {900, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
    EXPECT_EQ(log_.count("get com.tavro.diz.params.superphoto failed"), 1u);
    EXPECT_EQ(android::superphotov2::state().general.estimateTime, 800);
}

// ISO: dark-boost x short x ADRC x 100 rounded, only when the short and the dark-boost gain are
// both above their 0.9 thresholds; otherwise 100.
TEST_F(SuperphotoV2, IsoFromTheGainsAboveTheirThresholds) {
    struct Case {
        const char* name;
        float shortGain, dark, drc;
        int iso;
    } cases[] = {
        {"both above", 1.5f, 1.25f, 3.0f, 563},  // 562.5 rounds up
        {"short at its threshold", 0.9f, 2.0f, 2.0f, 100},
        {"dark boost at its threshold", 2.0f, 0.9f, 2.0f, 100},
        {"ADRC below 0.9 still counts", 2.0f, 2.0f, 0.5f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::vector<Entry> meta = isoEntries(c.shortGain, c.dark, c.drc);
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        AlgoProcessData& pd = request(2, meta);
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
        EXPECT_EQ(log_.exact("com.tavro.zoom.ratio 1.000000, preview_iso:" + std::to_string(c.iso)), 1u);
        EXPECT_EQ(log_.count("super photo iso:" + std::to_string(c.iso) + ",noiseRe:"), 1u);
        unload();
    }
}

// The frame dump: its name, Y then UV, and an existing file overwritten from its start only.
// With the debug switch each frame and the result are dumped, named and sized by the input's
// row stride and scan lines (80 x 60 for the 64 x 48 frames); the result as index 15. Without the
// property nothing is dumped.
TEST_F(SuperphotoV2, DebugSwitchDumpsTheFramesAndTheResult) {
    // Every entry: noise reduction 10, 11, ..., colour filter 20, 21, ..., sharpen 40, 41, ...: the
    // eighth 17, 27 and 47.
    std::vector<float> set(2406, 0.0f);
    set[0] = 12;
    for (int k = 0; k < 5; ++k) {
        set[1 + k * 481] = 100.0f;
        for (int r = 0; r < 12; ++r)
            for (int i = 0; i < 10; ++i) {
                float* row = &set[1 + k * 481 + 1 + r * 40];
                row[1 + i] = float(10 + i);
                row[11 + i] = float(20 + i);
                row[21 + i] = float(40 + i);
            }
    }
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface", set, sensor_);
    std::vector<Entry> meta = isoEntries(1.0f, 1.0f, 1.0f);  // ISO 100
    // On the 128 x 96 array: crop (8, 4, 56, 44) of the 64 x 48 frame, zoom 64 / 48.
    meta.push_back(scalerCrop(16, 8, 96, 80));
    g_PropEnableFlag = true;
    android::createDumpDirectory(android::DIZDump::getDumpPath() + "superphoto/");
    std::vector<std::string> names;
    for (const char* debug : {"", "1"}) {
        SCOPED_TRACE(debug);
        AlgoProcessData& pd = request(2, meta);
        property_set("persist.camera.super.debug", debug);
        ASSERT_EQ(android::superphotoRegisterV2(&pd), 0);
        log_.clear();
        ASSERT_EQ(android::superphotoProcessV2(&pd), 0);
        EXPECT_EQ(log_.exact("noiseReductionStrength 17.00 colorFilter 27.00 sharpen 47.00 cores 8"), 1u);
        property_set("persist.camera.super.debug", "");
        names.clear();
        if (DIR* d = opendir(dizfs::devicePath(android::DIZDump::getDumpPath() + "superphoto/").c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        if (*debug == '\0') EXPECT_TRUE(names.empty());
        unload();
    }
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (const std::string& name : names) n += name.find(part) != std::string::npos;
        return n;
    };
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(count("_group0_id0_80x60_SP_in0_iso100_drc1.00_ratio1.33_L8_T4_R56_B44.NV21"), 1u);
    EXPECT_EQ(count("_group0_id1_80x60_SP_in1_iso100_drc1.00_ratio1.33_L8_T4_R56_B44.NV21"), 1u);
    EXPECT_EQ(count("_group0_id15_80x60_SP_out_" + sensor_ + "_iso_100_ratio_1.33_Nr_17.00_Cr_27.00_Sp_47.00.NV21"), 1u);
    DIZJsonParser::clearJsonValues();
}

TEST_F(SuperphotoV2, FrameDumpOverwritesWithoutShortening) {
    const std::string folder = android::DIZDump::getDumpPath() + "superphoto/";
    android::createDumpDirectory(folder);
    const std::string path = dizfs::devicePath(folder + "IMG20261229220509_group7_id3_8x4_SP_in3.NV21");
    primeFile(path);
    EXPECT_EQ(dumpFrame(android::diz_superphoto_dump, "SP_in3"), 48);
    const std::string bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 33), std::string(32, '\1') + '\2');
    EXPECT_EQ(bytes[48], 'z');
    EXPECT_EQ(log_.count("success write dump to :"), 1u);
}

}  // namespace
