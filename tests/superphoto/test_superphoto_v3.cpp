// The engine interface of SuperPhoto on its stand-in: the burst merged into frame 0 with the
// capture's region and strengths, the effective frames from the gyro values, the AISR sizing and
// mask hand-off, the zoom-HDR reorder, the binding, and the failures that keep frame 0 and hold
// nothing.
#include <gtest/gtest.h>

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "ImageRecordCheck.h"
#include "SceneDump.h"
#include "FrameDumpCheck.h"
#include "FusionTestSupport.h"
#include "aisr/VimoAISR.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "superphoto/v3/SuperphotoV3Library.h"
#include <cutils/properties.h>

namespace {

using android::AlgoProcessData;
using android::DIZCmdThread;
using blurlesstest::Entry;
using blurlesstest::Pixels;
using namespace fusiontest;
namespace sp3 = android::superphotov3;

// The test library is known by this name in its journal, its records and its control file; kFile
// is the file name that the variants replace.
constexpr const char* kLib = "libVDSuperPhotoAPI";
constexpr const char* kFile = "libVDSuperPhotoAPI.so";

// Left, top, width, height in active-array pixels. request makes the array twice the frame, so {0,
// 0, 2w, 2h} is the full view at zoom 1, and every other region halves to frame pixels.
Entry scalerCrop(int x, int y, int w, int h) { return rectifytest::stdInts(ANDROID_SCALER_CROP_REGION, {x, y, w, h}); }

// Besides the request, a run depends on state shared by the process: the library record,
// sp3::state(), the platform number, the AI SR object and a system property. SetUp and TearDown
// bring these back to known values, so tests do not depend on their order.
class SuperphotoV3 : public EngineTest {
protected:
    SuperphotoV3() : EngineTest(kLib, kPaddedLayout) {}
    void SetUp() override {
        EngineTest::SetUp();
        sp3::state() = sp3::State{};
        // Most tests run on platform 2. The AISR test sets 1 itself, because the output format it
        // checks belongs to that platform, and TearDown goes back to 1.
        android::setPlatform(2);
    }
    void TearDown() override {
        // Reached with an object when a test stopped at an ASSERT or left it to the fixture. The
        // mask is freed first, since its only pointer goes with the object.
        if (android::gAISRObj != nullptr) {
            DIZMemTrace::Native::free(android::gAISRObj->maskBuffer, "test", __LINE__);
            delete android::gAISRObj;
            android::gAISRObj = nullptr;
        }
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = nullptr;
        EngineTest::TearDown();
        sp3::state() = sp3::State{};
        android::setPlatform(1);
        property_set("vendor.tavro.superphoto.open", "");
    }
    // Unregisters with an empty request. Tests that loop over cases call it at the end of each
    // round, so that the next round registers and binds anew.
    void unload() override {
        AlgoProcessData any;
        android::superphotoUnregisterV3(&any);
    }
    // n textured frames of w x h with the common entries, frame i's gyro value gyro[i], and the
    // active array 2w x 2h.
    AlgoProcessData& request(int n, std::vector<Entry> common, std::vector<float> gyro = {}, int w = kW, int h = kH,
                             uint32_t format = 17) {
        // The frames stay in frames_ as the reference that results are compared with, since the
        // merge puts another buffer in slot 0.
        frames_ = blurlesstest::texturedFrames(n, w, h, format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC, -1);
        std::vector<blurlesstest::FrameSpec> specs;
        for (int i = 0; i < n; ++i) {
            specs.push_back({frames_[i], 1, 0, {}});
            // A gyro list shorter than the burst leaves the later frames without the entry; with
            // no list at all, no frame has one.
            if (size_t(i) < gyro.size()) specs.back().meta.push_back(blurlesstest::vendorFloat("com.tavro.gyroSqrCutom", gyro[i]));
        }
        common.push_back(blurlesstest::sensorName(sensor_));
        burst_ = std::make_unique<blurlesstest::Burst>(std::move(specs), format, std::move(common));
        // The old burst was replaced one line earlier, so no request still points to the earlier
        // block when it is freed.
        if (static_ != nullptr) DIZMemTrace::Native::free(static_, "test", __LINE__);
        static_ = blurlesstest::metadataOf({rectifytest::stdInts(ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, {0, 0, 2 * w, 2 * h})});
        burst_->pd().staticMetadata = static_;
        // The reference points into burst_, so the next call of request ends its life. A test that
        // needs two requests must finish with the first one before it asks for the second.
        return burst_->pd();
    }
    // A zoom-HDR request of frames frames whose burst is the first mfnr, registered.
    AlgoProcessData& zoomHdr(int frames, int mfnr) {
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        AlgoProcessData& pd = request(frames, meta);
        burst_->param("capture_feature_type", "57");
        // Says how many of the leading frames are merged; the rest are the HDR frames. zoomHdr(7,
        // 4) merges frames 0 to 3 and leaves 4 to 6 to be moved up.
        burst_->param("capture_mfnr_num", std::to_string(mfnr));
        EXPECT_EQ(android::superphotoRegisterV3(&pd), 0);
        return pd;
    }
    template <typename T>
    T last(const char* name) {
        // The record is plain bytes read back as T, so the type and the name given by the caller
        // must belong together.
        return blurlesstest::recordAs<T>(rectifytest::lastRecord(kLib, name));
    }
    // Width and height of a slot's buffer.
    static std::pair<uint32_t, uint32_t> sizeOf(void* buffer) {
        DizBufferPlanes v;
        // A refused lock returns at once with {0, 0} and without an unlock, as an unlock with no
        // lock would count as an error in the tests that watch for it.
        if (camDizBufferLockPlanes(buffer, v, 51, -1) != 0) return {0, 0};
        camDizBufferUnlock(buffer);
        return {v.width, v.height};
    }
    // Owned by the fixture; the request only holds the pointer. request frees the previous block
    // and TearDown the last one.
    camera_metadata* static_ = nullptr;
};

TEST_F(SuperphotoV3, BurstMergesIntoFrameZeroWithTheCaptureStrengths) {
    std::vector<Entry> meta = isoEntries(1.0f, 1.0f, 1.0f);  // ISO 100
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    // ISO 100 keeps the gyro threshold at 1.0: two of the four frames shook.
    AlgoProcessData& pd = request(4, meta, {0.2f, 1.5f, 0.9f, 2.0f});
    burst_->param("ref_frame_index", "2");
    // The scope is passed on as the engine's low-intensity boost, which is checked below as 1.
    pd.processDataResult.asdPipelineResult.hdrScope = 1;
    // Raises the priority of the calling thread by 3 for the merge only. The value read on the
    // next line is the base for both expected log lines and for the check that it was put back.
    DIZJsonParser::setJsonInts("com.tavro.diz.superphoto.priority", {3});
    const int priority = DIZCmdThread::getPriority();
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    void* before = pd.dizInputBuff[0].imageBuffer;
    std::vector<framecheck::Geometry> luma, chroma;
    for (int i = 0; i < 4; ++i) {
        // Taken before the run, because the buffer of frame 0 is no longer in its slot afterwards.
        luma.push_back(framecheck::of(pd.dizInputBuff[i].imageBuffer, 0));
        chroma.push_back(framecheck::of(pd.dizInputBuff[i].imageBuffer, 1));
    }

    DizHostBuffers::resetErrorCount();
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    EXPECT_EQ(DizHostBuffers::errorCount(), 0u) << "every unlock matched a lock";
    // From here on slot 0 holds the result, so the loops over four slots check the result and
    // frames 1 to 3. What is known of the old frame 0 comes from the geometry taken above.
    EXPECT_NE(pd.dizInputBuff[0].imageBuffer, before);
    // The frames and the result locked with usage 51; the result made with usage 0x20003.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DizHostBuffers::lastLockUsage(pd.dizInputBuff[i].imageBuffer), 51u) << i;
    DizBufferDesc desc;
    ASSERT_EQ(camDizBufferDesc(pd.dizInputBuff[0].imageBuffer, desc), 0);
    EXPECT_EQ(desc.usage, 0x20003u);
    // Each image record: the frame's width and height, the Y row stride and the U and V row
    // strides of the chroma plane.
    const std::vector<uint8_t> bytes = rectifytest::lastRecord(kLib, "VDImage_s_inputs");
    // The size must be right before the copy: the next lines read four whole records out of these
    // bytes.
    ASSERT_EQ(bytes.size(), 4 * sizeof(sp3::VDImage_s));
    std::vector<sp3::VDImage_s> in(4);
    std::memcpy(in.data(), bytes.data(), bytes.size());
    const auto outImage = last<sp3::VDImage_s>("VDImage_s");
    const framecheck::Geometry outLuma = framecheck::of(pd.dizInputBuff[0].imageBuffer, 0);
    const framecheck::Geometry outChroma = framecheck::of(pd.dizInputBuff[0].imageBuffer, 1);
    // Index 4 stands for the output, so the four inputs and the result go through the same checks.
    for (int i = 0; i <= 4; ++i) {
        const sp3::VDImage_s& im = i < 4 ? in[size_t(i)] : outImage;
        const std::string what = i < 4 ? "input " + std::to_string(i) : "output";
        framecheck::expectGeometry({im.width, im.height, im.rowStrides[0], -1}, i < 4 ? luma[size_t(i)] : outLuma,
                                   what.c_str());
        const int64_t chromaStride = (i < 4 ? chroma[size_t(i)] : outChroma).stride;
        // U and V have the same stride because they share one interleaved plane.
        EXPECT_EQ(std::vector<int64_t>({im.rowStrides[1], im.rowStrides[2]}), std::vector<int64_t>(2, chromaStride)) << what;
    }
    // The test library averages all four frames although only two count as effective. The
    // effective number reaches it as a parameter and does not change which frames are handed over.
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 4)), 0u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(blurlesstest::distance(burst_->read(i), frames_[i]), 0u) << i;
    EXPECT_EQ(pd.frameNum, 4);
    EXPECT_EQ(pd.pParamsHolder->getValue("need_roi_crop"), "1");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[i].imageBuffer), 0) << i;

    const auto init = last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s");
    EXPECT_EQ(init.format, 10);
    EXPECT_EQ(init.cores, 8);
    EXPECT_EQ(init.hvx, 1);
    EXPECT_EQ(init.defaults[0], 7);  // the engine's own defaults kept
    EXPECT_FLOAT_EQ(init.zoomFactor, 1.0f);
    // Left, top, right, bottom in frame pixels: the full array at zoom 1 gives the whole frame.
    EXPECT_EQ(std::vector<int>({init.ROIxmin, init.ROIymin, init.ROIxmax, init.ROIymax}), std::vector<int>({0, 0, kW, kH}));
    EXPECT_FLOAT_EQ(init.blurLength, 1.0f);
    EXPECT_EQ(init.processMode, 0);
    const auto pr = last<sp3::VDSuperPhotoProcessParameters_s>("VDSuperPhotoProcessParameters_s");
    EXPECT_EQ(pr.isoValue, 100);
    EXPECT_EQ(pr.effectiveFrames, 2);
    // Outside zoom HDR the requested base frame is passed on as given, here 2 with an effective
    // count of 2. In zoom HDR it is held below the count, as
    // ZoomHdrMovesTheHdrFramesBehindTheResult shows.
    EXPECT_EQ(pr.baseFrame, 2);
    EXPECT_FLOAT_EQ(pr.movingPixelRatioRejectionThreshold, 0.15f);
    EXPECT_FLOAT_EQ(pr.lanczosFilterBlurSize, 1.5f);
    EXPECT_FLOAT_EQ(pr.faceNoiseReductionStrength, 0.5f);  // engine default kept
    // ISO 100 at zoom 1: block 0, the threshold-0 entry of the built-in table.
    EXPECT_FLOAT_EQ(pr.luminanceNoiseReduction[9], 1.0f);
    EXPECT_FLOAT_EQ(pr.alphaBlendingWeight, 0.5f);
    EXPECT_EQ(pr.deghostingStrength, 60);
    EXPECT_EQ(pr.inputSharpnessThreshold, 15);
    EXPECT_EQ(pr.movingObjectNoiseRemoval, 0);
    EXPECT_EQ(pr.numberOfNLMNeighbors, 25);
    // One engine was made and one released. The next line checks that the mask is not asked for
    // when AISR mode is off.
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhotoEngine_Release"), 1u);
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhotoEngine_GetMotionFilteringMask"), 0u);
    EXPECT_EQ(pr.lowIntensityBoost, 1);
    EXPECT_EQ(log_.exact("hdrscope:1, lowIntensityBoostByhdrscope:1\n"), 1u);
    EXPECT_EQ(log_.exact("fomat 10 format 17 frameNum 4"), 1u);
    EXPECT_EQ(log_.exact("VDSuperPhotoEngine_Release"), 1u);
    // The merge's time: elapsed, so below the clock itself.
    const int64_t took = sp3::state().lastUs;
    EXPECT_GE(took, 0);
    EXPECT_LT(took, android::fusion::monotonicUs());
    EXPECT_EQ(log_.exact("process_time = " + std::to_string(took)), 1u);
    EXPECT_EQ(log_.exact("Superphoto Algo thread priority: " + std::to_string(priority + 3)), 1u);
    EXPECT_EQ(log_.exact("Superphoto end, set algo thread priority back to " + std::to_string(priority)), 1u);
    EXPECT_EQ(DIZCmdThread::getPriority(), priority);
    EXPECT_EQ(log_.exact("not SAT Mode, use zoomRatio instead of crop region"), 1u);
    EXPECT_EQ(log_.count("In IzoomMode"), 0u);
    // Each frame's gyro value: once gathered, once counted.
    const char* gyro[] = {"0.200000", "1.500000", "0.900000", "2.000000"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(log_.exact("com.tavro.gyroSqrCutom index:" + std::to_string(i) + ", : " + gyro[i]), 2u) << i;
    EXPECT_EQ(log_.exact("superphoto effectNum:2"), 1u);
    EXPECT_EQ(log_.count("zoom hdr superphoto selected baseFrame"), 0u);

    android::AlgoInfoData info;
    info.width = info.height = 100;
    info.count = 4;
    // 77 is no result of any size used here, so it tells a figure that was written, even a 0, from
    // one that was left alone.
    info.runTimeMemSize = 77;
    EXPECT_EQ(android::superphotoGetInfoFuncV3(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 0);  // (45000 + 20000) >> 20
    // Only below the built-in 4096 x 4096: a frame of exactly that area leaves the figure alone.
    info.width = info.height = 4096;
    info.runTimeMemSize = 77;
    EXPECT_EQ(android::superphotoGetInfoFuncV3(&info), 0);
    EXPECT_EQ(info.runTimeMemSize, 77);
    // One column less brings the area under the bound again. The sum is 109,025,280 bytes or about
    // 103.97 MB, and the shift drops the fraction.
    info.width = 4095;
    EXPECT_EQ(android::superphotoGetInfoFuncV3(&info), 0);
    // (4095 x 4096 x 4.5 + 4 x 4095 x 4096 / 2) >> 20 = 103
    EXPECT_EQ(info.runTimeMemSize, 103);
}

// The global keys that override the init and process defaults; the HDR-scope boost switched off.
TEST_F(SuperphotoV3, GlobalKeysOverrideInitAndProcessDefaults) {
    std::vector<Entry> meta = isoEntries(1.0f, 1.0f, 1.0f);
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    AlgoProcessData& pd = request(2, meta);
    // A scope above 0 would turn the boost on, but the switch key set to 0 below wins: the engine
    // gets 0 while the log still names scope 2.
    pd.processDataResult.asdPipelineResult.hdrScope = 2;
    // These keys are stored without a sensor name. Each replaces one value the previous test sees
    // as a default: hvx 1, blur length 1, process mode 0 and 25 neighbours.
    DIZJsonParser::setJsonInts("com.tavro.hvx", {0});
    DIZJsonParser::setJsonInts("com.tavro.superphoto.blurLength", {3});
    DIZJsonParser::setJsonInts("com.tavro.superphoto.processmode", {2});
    DIZJsonParser::setJsonInts("com.tavro.superphoto.lowIntensityBoost.by.hdrscope", {0});
    DIZJsonParser::setJsonInts("com.tavro.superphoto.numberOfNLMNeighbors", {7});
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    const auto init = last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s");
    EXPECT_EQ(init.hvx, 0);
    EXPECT_FLOAT_EQ(init.blurLength, 3.0f);
    EXPECT_EQ(init.processMode, 2);
    EXPECT_EQ(log_.exact("processMode: 2"), 1u);
    const auto pr = last<sp3::VDSuperPhotoProcessParameters_s>("VDSuperPhotoProcessParameters_s");
    EXPECT_EQ(pr.lowIntensityBoost, 0);
    EXPECT_EQ(log_.exact("hdrscope:2, lowIntensityBoostByhdrscope:0\n"), 1u);
    EXPECT_EQ(pr.numberOfNLMNeighbors, 7);
    EXPECT_EQ(pr.baseFrame, -1);  // no "ref_frame_index"
}

TEST_F(SuperphotoV3, AisrShrinksTheOutputAndHandsTheMaskOver) {
    // The list is the switch, a count, one more header value, then thresholds and scales in turn,
    // in tenths, ending with the last threshold. Here 10, 5, 40 become 1.0, 0.5, 4.0, and a count
    // of 2 needs 2 x 2 + 2 = 6 values.
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 2, 0, 10, 5, 40});  // 1.0 <= z < 4.0: scale 0.5
    std::vector<Entry> meta = isoEntries();
    meta.push_back(scalerCrop(0, 0, 512, 384));
    AlgoProcessData& pd = request(3, meta, {}, 256, 192);
    pd.enabledAlgoList.push_back(DIZ_ALGO_AI_SR);
    // Set to 1 so that the 0 expected after the run must have been written by it.
    pd.need2IPE = 1;
    android::setPlatform(1);
    burst_->param("zoom_ratio", "2.0");
    android::gAISRObj = new android::VimoAISR();
    // An earlier mask from the traced allocator. The object owns it, so the run has to free it
    // before it stores the new one, or it would be held at the end.
    android::gAISRObj->maskBuffer = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(9, "test", __LINE__));
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);

    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    // The 256 x 192 region times 0.5 is 128 x 96, and each side is rounded down to a multiple of
    // 64: 128 stays and 96 becomes 64.
    EXPECT_EQ(sizeOf(pd.dizInputBuff[0].imageBuffer), std::make_pair(128u, 64u));
    const auto init = last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s");
    EXPECT_EQ(init.processMode, 10);
    // NV21 on platform 1: an NV12 output, V one byte after U.
    EXPECT_EQ(init.format, 11);
    const auto out = last<sp3::VDImage_s>("VDImage_s");
    EXPECT_EQ(out.format, 11);
    EXPECT_EQ(out.planes[2], out.planes[1] + 1);
    // These two parameters carry the size of the input, not the 128 x 64 of the result.
    EXPECT_EQ(pd.pParamsHolder->getValue("output_width"), "256");
    EXPECT_EQ(pd.pParamsHolder->getValue("output_height"), "192");
    EXPECT_EQ(pd.need2IPE, 0);
    EXPECT_EQ(log_.exact("zoomratio 2.000000, output_width 128, output_height 64"), 1u);
    // The general block's AISR overrides.
    const auto pr = last<sp3::VDSuperPhotoProcessParameters_s>("VDSuperPhotoProcessParameters_s");
    EXPECT_FLOAT_EQ(pr.luminanceNoiseReduction[3], 0.0f);
    EXPECT_FLOAT_EQ(pr.sharpen[3], 0.0f);
    EXPECT_EQ(pr.movingObjectNoiseRemoval, 2);
    EXPECT_EQ(pr.baseFrame, -1);
    EXPECT_EQ(pr.inputSharpnessThreshold, 20);
    EXPECT_EQ(pr.saveMotionFilteringMask, 1);
    // No frame here has a gyro value, so none is left out and all three count.
    EXPECT_EQ(pr.effectiveFrames, 3);
    // The earlier mask was freed (the ownership check at the end); the new one is the frame count.
    const android::VimoAISR& obj = *android::gAISRObj;
    // The mask is an eighth of the input on each side, 256 / 8 and 192 / 8, and does not follow
    // the smaller output. The sizes and the pointer are asserted first, because the comparison
    // below reads 32 x 24 bytes through it.
    ASSERT_EQ(obj.maskWidth, 32);
    ASSERT_EQ(obj.maskHeight, 24);
    ASSERT_NE(obj.maskBuffer, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(obj.maskBuffer, obj.maskBuffer + 32 * 24), std::vector<uint8_t>(32 * 24, 3));
    EXPECT_EQ(log_.count("()  getMask, mapWidth: 32, mapHeight: 24, buffer: 0x"), 1u);
}

// AISR mode needs both the list's switch and the AI super resolution in the request; a zoom
// outside the list keeps the input size but still hands the sizes on; no AI SR object, no mask.
TEST_F(SuperphotoV3, AisrModeNeedsTheSwitchAndTheAlgorithm) {
    struct Case {
        const char* name;
        // The first value of the list. The ranges after it are the same in all rows, so only this
        // switch, the request and the zoom differ.
        int32_t aisrSwitch;
        bool enabled;  // AI SR in the request's list
        bool object;   // the AI SR object exists
        // nullptr leaves the "zoom_ratio" parameter out of the request.
        const char* zoom;
        bool mode;     // AISR mode
        uint32_t w, h;
        // The value is 10 only when a range of the list gave the output size. Zoom 0.5 lies below
        // the first threshold 1.0, so that row is in AISR mode and fetches a mask, yet keeps
        // process mode 0.
        int processMode;
        size_t masks;  // mask fetches
    } cases[] = {
        {"switch on, AI SR not in the request", 1, false, true, "2.0", false, 256, 192, 0, 0},
        {"AI SR in the request, switch off", 0, true, true, "2.0", false, 256, 192, 0, 0},
        {"zoom below the list", 1, true, true, "0.5", true, 256, 192, 0, 1},
        {"no AI SR object: no mask", 1, true, false, "2.0", true, 128, 64, 10, 0},
        // Without "zoom_ratio" the zoom is 1.0, inside the list's first range [1.0, 4.0).
        {"no zoom ratio", 1, true, false, nullptr, true, 128, 64, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::setJsonInts("com.tavro.params.aisr", {c.aisrSwitch, 2, 0, 10, 5, 40});
        DIZJsonParser::setJsonInts("ENABLE_SUPERPHOTO_2IPE", {1}, sensor_);  // the summary turns two-pass on
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(0, 0, 512, 384));
        AlgoProcessData& pd = request(3, meta, {}, 256, 192);
        if (c.enabled) pd.enabledAlgoList.push_back(DIZ_ALGO_AI_SR);
        if (c.zoom != nullptr) burst_->param("zoom_ratio", c.zoom);
        if (c.object) android::gAISRObj = new android::VimoAISR();
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        // Drops what register logged, so that the counts below belong to the process call.
        log_.clear();
        // The journal is not cleared between rows, so the calls of this row are the difference
        // from this number.
        const size_t masks = rectifytest::calls(kLib, "VDSuperPhotoEngine_GetMotionFilteringMask");
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        EXPECT_EQ(sizeOf(pd.dizInputBuff[0].imageBuffer), std::make_pair(c.w, c.h));
        EXPECT_EQ(last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s").processMode, c.processMode);
        EXPECT_EQ(pd.pParamsHolder->getValue("output_width"), c.mode ? "256" : "");
        EXPECT_EQ(pd.pParamsHolder->getValue("output_height"), c.mode ? "192" : "");
        // Two-pass processing was turned on by the key above. AISR mode switches it off again, and
        // a run outside that mode leaves it at 1.
        EXPECT_EQ(pd.need2IPE, c.mode ? 0 : 1);
        EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhotoEngine_GetMotionFilteringMask") - masks, c.masks);
        EXPECT_EQ(log_.count("zoomratio "), c.mode ? 1u : 0u);
        if (c.mode) {
            char line[96];
            std::snprintf(line, sizeof(line), "zoomratio %f, output_width %u, output_height %u",
                          c.zoom != nullptr ? std::stod(c.zoom) : 1.0, c.w, c.h);
            EXPECT_EQ(log_.exact(line), 1u);
        }
        // The object's mask is freed by hand, then the object goes, so that the next row starts
        // without one; the row without an object depends on this.
        if (android::gAISRObj != nullptr) DIZMemTrace::Native::free(android::gAISRObj->maskBuffer, "test", __LINE__);
        delete android::gAISRObj;
        android::gAISRObj = nullptr;
        unload();
    }
}

// The engine's region: with the SAT flag the crop above zoom 1.01 and the whole frame up to it,
// the zoom factor left at 1; without it the crop with the zoom as the factor.
TEST_F(SuperphotoV3, RegionOfInterestBySatFlagAndZoom) {
    struct Case {
        const char* name;
        bool sat;
        // Left, top, width, height, halved to frame pixels: {8, 4, 504, 378} becomes {4, 2, 252,
        // 189}, with its right edge at 256 and its bottom at 191.
        std::vector<int> scaler;  // on the 512 x 384 array of the 256 x 192 frames
        std::vector<int> roi;
        // With the flag set the engine gets the factor 1 in both rows, although the zoom in the
        // log is above 1. Without it the factor is the zoom itself.
        float factor;
        const char* zoomLine;
    } cases[] = {
        {"SAT, zoom 256 / 254 up to 1.01: the whole frame", true, {8, 4, 508, 380}, {0, 0, 256, 192}, 1.0f,
         "zoomFactor 1.000000 zoomRatio 1.007874"},
        {"SAT, zoom 256 / 252 above 1.01: the crop", true, {8, 4, 504, 378}, {4, 2, 256, 191}, 1.0f,
         "zoomFactor 1.000000 zoomRatio 1.015873"},
        {"not SAT: the crop, the zoom as factor", false, {8, 4, 504, 378}, {4, 2, 256, 191}, 256.0f / 252.0f,
         "zoomFactor 1.015873 zoomRatio 1.015873"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(c.scaler[0], c.scaler[1], c.scaler[2], c.scaler[3]));
        AlgoProcessData& pd = request(2, meta, {}, 256, 192);
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        // The flag lives in the shared state and not in the request. It is set after register and
        // just before the run, and the run leaves it as it is, since these requests carry only a
        // scaler region.
        sp3::state().sat = c.sat;
        log_.clear();
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        const auto init = last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s");
        EXPECT_EQ(std::vector<int>({init.ROIxmin, init.ROIymin, init.ROIxmax, init.ROIymax}), c.roi);
        EXPECT_FLOAT_EQ(init.zoomFactor, c.factor);
        EXPECT_EQ(log_.exact("not SAT Mode, use zoomRatio instead of crop region"), c.sat ? 0u : 1u);
        EXPECT_EQ(log_.exact("xmin " + std::to_string(c.roi[0]) + " ymin " + std::to_string(c.roi[1]) + " mmax " +
                             std::to_string(c.roi[2]) + " yman " + std::to_string(c.roi[3])),
                  1u);
        EXPECT_EQ(log_.exact(c.zoomLine), 1u);
        unload();
    }
}

// A refused mask leaves the earlier one; an empty mask leaves none.
TEST_F(SuperphotoV3, MaskRefusedOrEmpty) {
    struct Case {
        // Control text for the test library: the first makes the mask call answer -8, the second
        // makes it succeed with nothing in it.
        const char* control;
        bool kept;
        std::vector<std::string> lines;  // their beginnings
    } cases[] = {
        {R"({"status": {"VDSuperPhotoEngine_GetMotionFilteringMask": -8}})", true,
         {"get motion filter mask error: -8"}},
        {R"({"empty_mask": 1})", false, {"maksImagebuffer is NULL", "getMask, mapWidth: 0, mapHeight: 0, buffer: "}},
    };
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 2, 0, 10, 5, 40});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(0, 0, 512, 384));
        AlgoProcessData& pd = request(3, meta, {}, 256, 192);
        pd.enabledAlgoList.push_back(DIZ_ALGO_AI_SR);
        burst_->param("zoom_ratio", "2.0");
        root_.writeControl(kLib, c.control);
        android::gAISRObj = new android::VimoAISR();
        // Kept in a local too, so that the pointer in the object can be compared with it after the
        // run.
        uint8_t* earlier = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(9, "test", __LINE__));
        android::gAISRObj->maskBuffer = earlier;
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        log_.clear();
        // Neither case fails the run. The mask is an extra, and the merge counts as done without
        // it.
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        // A refused call must not touch the earlier mask. An empty answer must free it and leave
        // null: the test frees only what the object still points to, so an earlier block dropped
        // here would stay held.
        EXPECT_EQ(android::gAISRObj->maskBuffer, c.kept ? earlier : nullptr);
        for (const std::string& l : c.lines) EXPECT_EQ(log_.count("()  " + l), 1u) << l;
        EXPECT_EQ(log_.count("()  getMask, mapWidth: "), c.kept ? 0u : 1u);
        DIZMemTrace::Native::free(android::gAISRObj->maskBuffer, "test", __LINE__);
        delete android::gAISRObj;
        android::gAISRObj = nullptr;
        unload();
    }
}

// With the debug switch the frames, the result and the parameter text are dumped.
TEST_F(SuperphotoV3, DebugSwitchDumpsFramesResultAndParameters) {
    std::vector<Entry> meta = isoEntries(1.0f, 1.0f, 1.0f);
    meta.push_back(scalerCrop(8, 4, 112, 88));
    // Lists the entries of a folder except those starting with a dot. A folder that cannot be
    // opened gives an empty list, which is what the run without dumps is checked for.
    auto names = [](const std::string& folder) {
        std::vector<std::string> out;
        if (DIR* d = opendir(dizfs::devicePath(folder).c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    };
    const char* folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/superphoto/";
    // Brightness adjustments 0, 1, 2, ... in every row of every block: the eighth is 7.
    std::vector<float> bright(sp3::kBrightSetValues, 0.0f);
    for (int k = 0; k < sp3::kBlocks; ++k) {
        float* block = bright.data() + 1 + k * sp3::kBrightBlockValues;
        // The same limit in every block and the same values in every row, with the row thresholds
        // left at 0: whichever block and row the zoom and ISO choose, the numbers in the file name
        // are known.
        block[0] = 100.0f;
        for (int r = 0; r < sp3::kRows; ++r)
            for (int i = 0; i < sp3::kBrightValues; ++i) block[1 + r * (1 + sp3::kBrightValues) + 1 + i] = float(i);
    }
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.brightnessNR", bright, sensor_);
    // One tuning entry per block: luminance 20, 21, ... and sharpen 40, 41, ...: the eighth 27 and 47.
    std::vector<float> tuning(sp3::kSetValues, 0.0f);
    // One entry in use per block. Its threshold stays 0, which ISO 100 reaches.
    tuning[0] = 1;
    for (int k = 0; k < sp3::kBlocks; ++k) {
        // The pointer is at the block, so index 0 is the zoom limit and index 1 the entry's
        // threshold. Luminance values fill 2 to 11 and sharpen values 22 to 31.
        float* row = tuning.data() + 1 + k * sp3::kBlockValues;
        row[0] = 100.0f;
        for (int i = 0; i < 10; ++i) {
            row[1 + 1 + i] = float(20 + i);
            row[1 + 21 + i] = float(40 + i);
        }
    }
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.v3", tuning, sensor_);
    // Makes the folder for the parameter text, which is searched for below by the end of its name.
    android::createDumpDirectory(android::DIZDump::getDumpPath());
    property_set("persist.camera.super.debug", "1");
    // Without the host's property switch the property is not read: no dumps.
    AlgoProcessData& closed = request(2, meta);
    ASSERT_EQ(android::superphotoRegisterV3(&closed), 0);
    ASSERT_EQ(android::superphotoProcessV3(&closed), 0);
    EXPECT_TRUE(names(folder).empty());
    AlgoProcessData& pd = request(2, meta);
    // Now the property set above is read. The first run had the same property and left the folder
    // empty, so the files found later come from this run alone.
    g_PropEnableFlag = true;
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    property_set("persist.camera.super.debug", "");
    const auto frames = names(folder);
    // Two input frames and one result.
    ASSERT_EQ(frames.size(), 3u);
    size_t in = 0, out = 0;
    // Named by row stride and scan lines (80 x 60 for the 64 x 48 frames) and the crop (4, 2)..(60, 46)
    // of zoom 64 / 56.
    for (const std::string& n : frames) {
        // This is what a zeroed C time structure prints: year 1900, month 0 + 1, day 0. Seeing it
        // would mean the clock was never read.
        EXPECT_NE(n.substr(0, 11), "IMG19000100") << n << ": stamped with the run's date, not a zero one";
        in += n.find("_group0_id1_80x60_SP_in1_iso100_drc1.00_ratio1.14_L4_T2_R60_B46.NV12") != std::string::npos;
        // The three numbers are the eighth values of three tables: Nr from the brightness
        // adjustments (7), Cr from luminance (27) and Sp from sharpen (47).
        out += n.find("_group0_id15_80x60_SP_out_" + sensor_ + "_iso_100_ratio_1.14_Nr_7.00_Cr_27.00_Sp_47.00.NV12") !=
               std::string::npos;
    }
    EXPECT_EQ(in, 1u);
    EXPECT_EQ(out, 1u);
    // Each file: stride x scan lines of Y, then half that of chroma.
    for (const std::string& n : frames) {
        std::ifstream f(dizfs::devicePath("/sdcard/Android/data/com.tavro.camera/files/spdebug/superphoto/" + n),
                        std::ios::binary | std::ios::ate);
        // The file is opened at its end, so the position is its size: 80 x 60 luma bytes plus half
        // as many for chroma, 7200. The padding of the buffer is written too, as the 64 x 48 frame
        // alone would give 4608.
        EXPECT_EQ(size_t(f.tellg()), size_t(80 * 60 * 3 / 2)) << n;
    }
    std::string text;
    // The beginning of the name changes with the run, so the file is found by its last 30
    // characters. The length is checked before the subtraction, which would wrap for a shorter
    // name.
    for (const std::string& n : names(android::DIZDump::getDumpPath()))
        if (n.size() > 30 && n.compare(n.size() - 30, 30, "_superphoto_v3_para_output.txt") == 0) {
            std::ifstream f(dizfs::devicePath(android::DIZDump::getDumpPath() + n));
            text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    const std::string head = "VDSuperPhoto_GetVersion:VDSuperPhoto_v3.1.0\nAlgo Ret:0,\nUse Frame:0,\n"
                             "luminanceNoiseReduction:20 21 22 23 24 25 26 27 28 29,\nbrightness";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("\neffectiveFrames:2,\n"), std::string::npos);
    EXPECT_NE(text.find("\nzoomFactor:1.14286,\nblurLength:1,\nROIxmin:4,\nROIymin:2,\nROIxmax:60,\nROIymax:46,\n"),
              std::string::npos);
    // Every item by its name, in order, after the version line.
    std::vector<std::string> items;
    std::istringstream lines(text);
    // Takes off the version line and overwrites text with it, so the checks that search the whole
    // text have to come before. The stream works on its own copy.
    std::getline(lines, text);
    for (std::string line; std::getline(lines, line);) items.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(items, std::vector<std::string>({"Algo Ret", "Use Frame", "luminanceNoiseReduction",
                                               "brightnessNoiseReductionAdjustments", "chromaNoiseReduction", "sharpen",
                                               "contrastStretching", "isoValue", "dynamicRangeBoost", "lowIntensityBoost",
                                               "numBezierLuminancePoints", "bezierInputLuminancePoints",
                                               "bezierOutputLuminancePoints", "colorBoost", "deghostingStrength",
                                               "movingPixelRatioRejectionThreshold", "movingObjectNoiseRemoval",
                                               "effectiveFrames", "inputSharpnessThreshold", "faceNoiseReductionStrength",
                                               "skinNoiseReductionStrength", "faceSharpeningStrength", "baseFrame",
                                               "enableUVSectorScaling", "alphaBlendingWeight", "alphaBlendingStep",
                                               "numberOfNLMNeighbors", "preSharpenStrength", "lanczosFilterBlurSize",
                                               "postProcessAddNoiseSigma", "zoomFactor", "blurLength", "ROIxmin",
                                               "ROIymin", "ROIxmax", "ROIymax"}));
}

// The AISR size rule: intervals of the list, the scale, multiples of 64, the input bound.
TEST_F(SuperphotoV3, AisrOutputSizeRows) {
    sp3::AisrList builtIn;
    sp3::aisrListFrom(std::vector<int32_t>{1, 4, 0}.data(), 3, &builtIn);  // count 3 is not 2 x 4 + 2
    // Thresholds and scales in turn: from 2.0 scale 1.0, from 2.8 scale 1.4, from 3.2 scale 1.6,
    // and 5.1 ends the last range. Seven values go with a count of 4.
    ASSERT_EQ(builtIn.entries, std::vector<float>({2.0f, 1.0f, 2.8f, 1.4f, 3.2f, 1.6f, 5.1f}));
    EXPECT_EQ(builtIn.header[1], 4);
    struct Case {
        const char* name;
        float z;
        // The region is what gets scaled, while the input only sets the upper bound. At zoom 3.0,
        // 2000 x 1.4 = 2800 is rounded down to 2752 and 1500 x 1.4 = 2100 to 2048; 40 x 1.4 = 56
        // is rounded down to 0 and both sides fall back to the input size.
        int32_t roiW, roiH;
        uint32_t inW, inH;
        // False means that the zoom is in no range and the sizes are left alone. A size that falls
        // back to the input still counts as true.
        bool mode;
        uint32_t w, h;
    } cases[] = {
        {"2.8 <= 3 < 3.2: scale 1.4", 3.0f, 2000, 1500, 4000, 3000, true, 2752, 2048},
        {"bounded by the input", 3.0f, 2000, 1500, 2000, 1500, true, 2000, 1500},
        {"below the first threshold", 1.5f, 2000, 1500, 4000, 3000, false, 4000, 3000},
        {"past the last interval", 6.0f, 2000, 1500, 4000, 3000, false, 4000, 3000},
        {"rounded to nothing: input size", 3.0f, 40, 40, 4000, 3000, true, 4000, 3000},
        {"one side rounded to nothing: input size", 3.0f, 40, 1500, 4000, 3000, true, 4000, 3000},
        {"at the interval's lower bound", 2.8f, 2000, 1500, 4000, 3000, true, 2752, 2048},
        {"at the next bound: the next interval, scale 1.6", 3.2f, 2000, 1500, 4000, 3000, true, 3200, 2368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both go in as the input size and come out as the output size, so they are set anew for
        // each row.
        uint32_t w = c.inW, h = c.inH;
        EXPECT_EQ(sp3::aisrOutputSize(builtIn, c.z, c.roiW, c.roiH, &w, &h), c.mode);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // A list count past the entries stored reads no further than them.
    builtIn.header[1] = 1000;
    // Zoom 9.0 is above every stored threshold, so the search has to run to its end, where a
    // trusted count of 1000 would go far beyond the seven values.
    uint32_t w = 4000, h = 3000;
    EXPECT_FALSE(sp3::aisrOutputSize(builtIn, 9.0f, 2000, 1500, &w, &h));
}

// The gyro threshold by ISO: 0.5 from 1601 to 3999, 0.1 above 4000, 1.0 otherwise (1600 and 4000
// included); frames whose gyro value is above it do not count.
TEST_F(SuperphotoV3, EffectiveFramesFollowTheGyroThresholdOfTheIso) {
    struct Case {
        float shortGain;  // ISO = dark 2 x short x DRC 1 x 100
        int iso;
        int effective;
    };
    // A frame counts when its value is not above the threshold, so a value equal to it stays in.
    // Of 0.1, 0.5, 0.7 and 1.0, the threshold 1.0 keeps all four, 0.5 keeps two and 0.1 keeps one.
    // The gains sit on both sides of each edge: 8.005 x 2 x 100 = 1601.
    const Case cases[] = {{8.0f, 1600, 4}, {8.005f, 1601, 2}, {19.995f, 3999, 2}, {20.0f, 4000, 4}, {20.005f, 4001, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        std::vector<Entry> meta = isoEntries(c.shortGain, 2.0f, 1.0f);
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        // Each threshold's own value does not count.
        AlgoProcessData& pd = request(4, meta, {0.1f, 0.5f, 0.7f, 1.0f});
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        const auto pr = last<sp3::VDSuperPhotoProcessParameters_s>("VDSuperPhotoProcessParameters_s");
        EXPECT_EQ(pr.effectiveFrames, c.effective);
        unload();
    }
}

// A P010 capture below zoom 2.0 starts the engine on 4 cores; from 2.0 on it keeps the 8.
TEST_F(SuperphotoV3, P010BelowZoomTwoInitialisesFourCores) {
    struct Case {
        std::vector<int> scaler;  // on the 128 x 96 array
        // The second row lies exactly on the bound: 64 / (64 x 64 / 128) = 2.0 is no longer below
        // it and keeps 8 cores.
        int cores;
        uint32_t format;
    } cases[] = {{{24, 18, 80, 60}, 4, DIZ_FMT_P010}, {{32, 24, 64, 48}, 8, DIZ_FMT_P010},
                 {{24, 18, 80, 60}, 4, DIZ_FMT_P010_QC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores, format " + std::to_string(c.format));
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(c.scaler[0], c.scaler[1], c.scaler[2], c.scaler[3]));
        AlgoProcessData& pd = request(3, meta, {}, kW, kH, c.format);
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        const auto init = last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s");
        // Both P010 variants are handed to the engine as the same format number.
        EXPECT_EQ(init.format, 18);
        EXPECT_EQ(init.cores, c.cores);
        // 64 / (64 x 80 / 128) = 1.6
        EXPECT_EQ(log_.exact("zoomRatio = 1.600000, init engine with 4 cores"), c.cores == 4 ? 1u : 0u);
        // Counts the line with any zoom, so the row with 8 cores may not log a reduction at all.
        EXPECT_EQ(log_.count("init engine with 4 cores"), c.cores == 4 ? 1u : 0u);
        log_.clear();
        unload();
    }
}

TEST_F(SuperphotoV3, ZoomHdrMovesTheHdrFramesBehindTheResult) {
    AlgoProcessData& pd = zoomHdr(7, 4);
    burst_->param("ref_frame_index", "4");
    // Each exposure value belongs to the frame in the same slot: 0 for the four burst frames, then
    // -6, -12 and 6 for the HDR frames. The values must move with their frames, or later steps
    // would pair them wrongly.
    pd.pParamsHolder->setArray<int>("input_ev_list:", std::vector<int>({0, 0, 0, 0, -6, -12, 6}).data(), 7);

    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    // Seven frames become four: the result in slot 0 and the three HDR frames behind it.
    ASSERT_EQ(pd.frameNum, 4);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 4)), 0u);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(blurlesstest::distance(burst_->read(j), frames_[3 + j]), 0u) << j;
    // The burst frames that were merged are gone from the request, and their slots must be null,
    // so that nobody takes them for frames still in use.
    for (int j = 4; j < 7; ++j) EXPECT_EQ(pd.dizInputBuff[j].imageBuffer, nullptr) << j;
    // Room for one more value than expected, so that a list longer than 20 would be noticed.
    int evs[21] = {};  // written back with 20 values
    ASSERT_EQ(pd.pParamsHolder->getArray<int>("input_ev_list:", evs, 21), 20);
    // Slots 1 to 3 and 4 to 6 have traded their values, so the burst's zeros now stand behind the
    // HDR frames, and the rest is filled with 0.
    EXPECT_EQ(std::vector<int>(evs, evs + 7), std::vector<int>({0, -6, -12, 6, 0, 0, 0}));
    const auto pr = last<sp3::VDSuperPhotoProcessParameters_s>("VDSuperPhotoProcessParameters_s");
    EXPECT_EQ(pr.effectiveFrames, 4);
    EXPECT_EQ(pr.baseFrame, 3);  // 4 is not below the 4 effective frames
    EXPECT_EQ(log_.exact("zoom hdr superphoto selected baseFrame:3"), 1u);
    EXPECT_EQ(log_.exact("superphoto effectNum:4"), 1u);
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhotoEngine_SetImages"), 1u);
}

// Zoom HDR with no frame behind the burst: the result alone stays, the burst's other frames go.
TEST_F(SuperphotoV3, ZoomHdrWithoutHdrFramesKeepsTheResultAlone) {
    AlgoProcessData& pd = zoomHdr(3, 3);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    // Without this rule the request would still count frames that are already part of the result.
    ASSERT_EQ(pd.frameNum, 1);
    EXPECT_EQ(blurlesstest::distance(burst_->read(0), meanOf(frames_, 3)), 0u);
    for (int j = 1; j < 3; ++j) EXPECT_EQ(pd.dizInputBuff[j].imageBuffer, nullptr) << j;
}

// Exposure values exist for the first 20 slots only: an exchange with a slot past them moves
// the frames and leaves the list alone.
TEST_F(SuperphotoV3, ZoomHdrExposureValuesOnlyBelowTwenty) {
    // Frames 19, 20 and 21 go to slots 1, 2 and 3. Only the first exchange, 1 with 19, stays
    // inside the 20 values.
    AlgoProcessData& pd = zoomHdr(22, 19);
    std::vector<int> evs(20);
    // All values differ, so any exchange in the list can be seen: after the run slot 1 has 119 and
    // slot 19 has 101.
    for (int i = 0; i < 20; ++i) evs[size_t(i)] = 100 + i;
    pd.pParamsHolder->setArray<int>("input_ev_list:", evs.data(), 20);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    ASSERT_EQ(pd.frameNum, 4);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(blurlesstest::distance(burst_->read(j), frames_[18 + j]), 0u) << j;
    std::vector<int> want = evs;
    std::swap(want[1], want[19]);  // slots 20 and 21 have none
    int got[20] = {};
    ASSERT_EQ(pd.pParamsHolder->getArray<int>("input_ev_list:", got, 20), 20);
    EXPECT_EQ(std::vector<int>(got, got + 20), want);
}

// An izoom snapshot hands the engine half the request's zoom (1.0 without "zoom_ratio").
TEST_F(SuperphotoV3, IzoomSnapshotHalvesTheZoom) {
    // The cast gives both items the same type, which the loop's list needs.
    for (const char* zoom : {"3.0", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(zoom != nullptr ? zoom : "no zoom ratio");
        log_.clear();
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        meta.push_back(blurlesstest::vendorInt("com.tavro.IZOOMsnapshot", 1));
        AlgoProcessData& pd = request(2, meta);
        if (zoom != nullptr) burst_->param("zoom_ratio", zoom);
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
        // The halving has no lower bound at 1: with no zoom in the request, 1.0 becomes 0.5 and is
        // handed over like that.
        EXPECT_FLOAT_EQ(last<sp3::VDSuperPhotoInitParameters_s>("VDSuperPhotoInitParameters_s").zoomFactor,
                        zoom != nullptr ? 1.5f : 0.5f);
        EXPECT_EQ(log_.exact("In IzoomMode, zoomRatio need to be half to fix sensor crop"), 1u);
        unload();
    }
}

// Frame 0's bracket mode is kept for the tuning choice; a frame without it keeps the last one.
TEST_F(SuperphotoV3, TheBracketModeOfFrameZeroIsKept) {
    std::vector<Entry> meta = isoEntries();
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    meta.push_back(blurlesstest::vendorInt("com.tavro.BracketMode", 11));
    AlgoProcessData& pd = request(2, meta);
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    // The mode is written to the shared state, which outlives both the request and the unregister
    // below.
    EXPECT_EQ(sp3::state().bracketMode, 11);
    EXPECT_EQ(log_.exact("com.tavro.bracketMode is null"), 0u);
    unload();
    std::vector<Entry> without = isoEntries();
    without.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    AlgoProcessData& again = request(2, without);
    ASSERT_EQ(android::superphotoRegisterV3(&again), 0);
    ASSERT_EQ(android::superphotoProcessV3(&again), 0);
    // The second request has no such entry, so 11 is left from the first. Because of this
    // carry-over, SetUp has to reset the state before each test.
    EXPECT_EQ(sp3::state().bracketMode, 11);
    EXPECT_EQ(log_.exact("com.tavro.bracketMode is null"), 1u);
}

// Every failure returns -1 with frame 0 as it was, nothing locked and (the check at the end)
// nothing held.
TEST_F(SuperphotoV3, FailuresKeepFrameZeroAndHoldNothing) {
    struct Case {
        const char* name;
        const char* control;
        bool closed;
        bool noOutput;
        // The log line that names the step that failed. Every row expects it once.
        const char* line;
        // Null in most rows: only a failed start, failed process defaults and a failed merge keep
        // a scene dump.
        const char* kept;  // the scene dump kept under the failure's name, or none
        bool noBurst = false;  // a request that counts no frame
        // Locks are counted from the start of the process call. The three frames take locks 1 to 3
        // and the output is the fourth, so 2 is frame 1 and 4 is the output.
        int refusedLock = 0;   // the nth lock refused, none at 0
    } cases[] = {
        {"switch property at 0", nullptr, true, false, "tets no to superphotoProcessV3", nullptr},
        {"init defaults", R"({"status": {"VDSuperPhoto_GetDefaultInitParameters": -4}})", false, false,
         "getDefaultInitParameters: -4", nullptr},
        {"engine init", R"({"fail_init": -3})", false, false, "initSuperPhoto: -3",
         "__[initSuperPhoto]__[initSuperPhotoFailed]"},
        {"no engine handle", R"({"null_handle": 1})", false, false, "initSuperPhoto: -1", nullptr},
        {"process defaults", R"({"status": {"VDSuperPhotoEngine_GetDefaultProcessParametersForRearCamera": -6}})",
         false, false, "getDefaultProcessParametersForRearCamera: -6",
         "__[getDefaultProcessParametersForRearCamera]__[getDefaultProcessParametersForRearCameraFailed]"},
        {"set images", R"({"status": {"VDSuperPhotoEngine_SetImages": -7}})", false, false, "setImages: -7", nullptr},
        {"merge", R"({"fail_process": -5})", false, false, "VDSuperPhotoEngine_Process: -5",
         "__[VDSuperPhotoEngine_Process]__[VDSuperPhotoEngine_ProcessFailed]"},
        {"no output buffer", nullptr, false, true, "alloc output buffer 64x48 failed, frames kept", nullptr},
        {"no frame counted", nullptr, false, false, "input buff is null_0", nullptr, true},
        {"frame 0 not locked", nullptr, false, false, "input buff is null_0", nullptr, false, 1},
        {"frame 1 not locked", nullptr, false, false, "input buff is null_1", nullptr, false, 2},
        {"output not locked", nullptr, false, false, "lock output buffer ", nullptr, false, 4},
    };
    const std::string folder = "/data/spd";  // short: the composed names are cut to 127 characters
    StandinRoot::mkdirs(root_.root() + folder);
    SceneDump& dump = sp3::sceneDump();
    // The dump object is shared by the process, so its level and path are saved here and put back
    // at the end. The path is copied into a string because the array itself is changed below.
    const int32_t level = dump.mDumpLevel;
    const std::string path = dump.mDumpPath;
    dump.mDumpLevel = 1;
    dump.resetDumpPath(folder.c_str());
    auto files = [&]() {
        std::vector<std::string> names;
        if (DIR* d = dizfs::opendir(folder.c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier row kept, so that the count below is for this row alone.
        for (const std::string& f : files()) dizfs::remove((folder + "/" + f).c_str());
        std::vector<Entry> meta = isoEntries();
        meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
        AlgoProcessData& pd = request(3, meta);
        if (c.control != nullptr) root_.writeControl(kLib, c.control);
        else root_.removeControl(kLib);
        // The property is read only while this flag is on, so the row for the switch needs both
        // the flag and the value "0".
        g_PropEnableFlag = c.closed;
        property_set("vendor.tavro.superphoto.open", c.closed ? "0" : "");
        ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
        if (c.noBurst) pd.frameNum = 0;
        // Faults are set only after register, so they hit the process call and not the binding of
        // the library.
        if (c.noOutput) DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
        if (c.refusedLock != 0) DizHostBuffers::failNthLock(c.refusedLock);
        void* before = pd.dizInputBuff[0].imageBuffer;
        log_.clear();
        DizHostBuffers::resetErrorCount();
        EXPECT_EQ(android::superphotoProcessV3(&pd), -1);
        EXPECT_EQ(DizHostBuffers::errorCount(), 0u) << "every unlock matched a lock";
        // Undoes the row that set it to 0, before the frames are read back.
        pd.frameNum = 3;
        // The faults are removed before the checks, which use the buffers themselves and must not
        // be refused.
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(log_.count(c.line), 1u);
        // The same buffer and, on the next line, the same pixels: a run that fails after the
        // engine has worked must throw its output away and not store it in slot 0.
        EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
        EXPECT_EQ(blurlesstest::distance(burst_->read(0), frames_[0]), 0u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(DizHostBuffers::lockCount(pd.dizInputBuff[i].imageBuffer), 0) << i;
        // Engines made by the test library and not yet released. A failure after the start has to
        // release the engine on its way out.
        EXPECT_EQ(standin_handle_count(kLib), 0);
        g_PropEnableFlag = false;
        const std::vector<std::string> names = files();
        EXPECT_EQ(names.size(), c.kept != nullptr ? 1u : 0u);
        if (c.kept != nullptr && names.size() == 1) {
            const std::string tail = c.kept;
            EXPECT_GT(names[0].size(), tail.size());
            // std::min keeps the start position from wrapping when the name is shorter than the
            // ending, as the EXPECT above does not stop the test.
            EXPECT_EQ(names[0].substr(names[0].size() - std::min(names[0].size(), tail.size())), tail);
        }
    }
    // A run that succeeds keeps none of its scene dumps.
    for (const std::string& f : files()) dizfs::remove((folder + "/" + f).c_str());
    // The control for the loop: the same request without a fault, with dumping still on, leaves
    // the folder empty.
    std::vector<Entry> meta = isoEntries();
    meta.push_back(scalerCrop(0, 0, 2 * kW, 2 * kH));
    AlgoProcessData& pd = request(3, meta);
    root_.removeControl(kLib);
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    ASSERT_EQ(android::superphotoProcessV3(&pd), 0);
    EXPECT_TRUE(files().empty());
    // Clears the dump object before its level and path are put back, so nothing of this test stays
    // in it.
    dump.eraseDump();
    dump.mDumpLevel = level;
    std::snprintf(dump.mDumpPath, sizeof(dump.mDumpPath), "%s", path.c_str());
}

// No request, or no metadata of frame 0: -1 with frame 0 untouched.
TEST_F(SuperphotoV3, RefusedWithoutRequestOrFrameMetadata) {
    EXPECT_EQ(android::superphotoProcessV3(nullptr), -1);
    EXPECT_EQ(log_.exact("param is null"), 1u);
    AlgoProcessData& pd = request(2, isoEntries());
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    void* before = pd.dizInputBuff[0].imageBuffer;
    camera_metadata* meta = pd.logicMeta[0];
    // Takes the pointer out for one call only. It is put back right after, because the block still
    // belongs to the burst.
    pd.logicMeta[0] = nullptr;
    EXPECT_EQ(android::superphotoProcessV3(&pd), -1);
    pd.logicMeta[0] = meta;
    EXPECT_EQ(log_.count("  ,meta is NULL,return"), 1u);
    EXPECT_EQ(pd.dizInputBuff[0].imageBuffer, before);
    // Both refusals come before the engine is touched.
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_Initialize"), 0u);
}

// The optional entries may be missing (the library stays loaded once opened: a variant per test).
TEST_F(SuperphotoV3, MissingOptionalEntriesStillBindAndMerge) {
    root_.useVariant("superphoto-v3-nomask", kFile);
    AlgoProcessData& pd = request(2, isoEntries());
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    // The next lines read through the record, so the test stops here if there is none.
    ASSERT_NE(android::g_diz_superphoto_lib_v3, nullptr);
    // An optional function that was not found stays null in the record while register succeeds.
    // Code that calls one has to test it first, as the AISR run below shows.
    EXPECT_EQ(android::g_diz_superphoto_lib_v3->VDSuperPhotoEngine_GetOutputImage, nullptr);
    EXPECT_EQ(android::g_diz_superphoto_lib_v3->VDSuperPhotoEngine_GetMotionFilteringMask, nullptr);
    EXPECT_EQ(log_.count("loadlibrary: find getMotionFilteringMask failed, not support AISR"), 1u);
    EXPECT_EQ(log_.count("loadlibrary: find getOutputImage failed, not support AISR"), 1u);
    // AISR without the mask entry still merges.
    DIZJsonParser::setJsonInts("com.tavro.params.aisr", {1, 2, 0, 10, 5, 40});
    // A second register on a record that is already bound; the run after it must still work.
    android::superphotoRegisterV3(&pd);
    pd.enabledAlgoList.push_back(DIZ_ALGO_AI_SR);
    android::gAISRObj = new android::VimoAISR();
    EXPECT_EQ(android::superphotoProcessV3(&pd), 0);
    // The new object has no mask, and without the mask function the run leaves it so.
    EXPECT_EQ(android::gAISRObj->maskBuffer, nullptr);
    // Empties the journal, so that the close counted below can only come from the unregister.
    standin_journal_clear(kLib);
    EXPECT_EQ(android::superphotoUnregisterV3(&pd), 0);
    EXPECT_EQ(closes(), 1u) << "unregister closes the library";
}

// A missing required entry fails every register and leaves the process refusing, never calling
// an unbound function.
TEST_F(SuperphotoV3, MissingRequiredEntryFailsEveryRegister) {
    // The next line needs the state before any register, so a record left by another test would
    // make it meaningless.
    ASSERT_EQ(android::g_diz_superphoto_lib_v3, nullptr);
    EXPECT_EQ(android::superphotoLoadlibV3(), -1);  // no record to bind into
    EXPECT_EQ(log_.exact("g_diz_superphoto_lib_v3  not register"), 1u);
    root_.useVariant("superphoto-v3-nofaces", kFile);
    AlgoProcessData& again = request(2, isoEntries());
    standin_journal_clear(kLib);
    // Two rounds, because the record outlives the first failure: the second register starts from a
    // record that exists but is not bound, and must try the binding again and fail the same way.
    for (int round = 0; round < 2; ++round) {
        log_.clear();
        EXPECT_EQ(android::superphotoRegisterV3(&again), -1);
        EXPECT_EQ(log_.count("loadlibrary: find setImageFaces failed"), 1u);
        EXPECT_EQ(log_.count("superphotoRegisterV3 fail!"), 1u);
    }
    // After a failed bind the record stays with a null handle. This is what the process call has
    // to refuse, as the function pointers in it may not be used.
    EXPECT_EQ(android::g_diz_superphoto_lib_v3->handle, nullptr);
    EXPECT_EQ(closes(), 2u) << "each failed bind closes the library";
    log_.clear();
    EXPECT_EQ(android::superphotoProcessV3(&again), -1);
    EXPECT_EQ(log_.count(";param is NULL return "), 1u);
    EXPECT_EQ(rectifytest::calls(kLib, "VDSuperPhoto_Initialize"), 0u);
}

// Each required entry missing: its own line and -1 (a root per variant, as the library stays
// loaded under its path).
TEST_F(SuperphotoV3, EachMissingRequiredEntryIsRefusedByName) {
    // One row for each required function except the face call, which the test above covers. The
    // line must name the function that was not found.
    const struct {
        const char* variant;
        const char* line;
    } cases[] = {
        {"superphoto-v3-noinit", "loadlibrary: find initSuperPhoto failed"},
        {"superphoto-v3-nodefaultinit", "loadlibrary: find H_VDSuperPhoto_GetDefaultInitParameters failed"},
        {"superphoto-v3-nofront", "loadlibrary: find getDefaultProcessParametersForFrontCamera failed"},
        {"superphoto-v3-norear", "loadlibrary: find getDefaultProcessParametersForRearCamera failed"},
        {"superphoto-v3-noimages", "loadlibrary: find setImages failed"},
        {"superphoto-v3-noprocess", "loadlibrary: find process failed"},
        {"superphoto-v3-nocancel", "loadlibrary: find cancelRequest failed"},
        {"superphoto-v3-noreference", "loadlibrary: find getReferenceFrameIndex failed"},
        {"superphoto-v3-norelease", "loadlibrary: find Release failed"},
        {"superphoto-v3-noerrorstring", "loadlibrary: find errorString failed"},
        {"superphoto-v3-noversion", "loadlibrary: find getVersion failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        inVariantRoot(c.variant, kFile, [&] {
            AlgoProcessData& pd = request(2, isoEntries());
            log_.clear();
            EXPECT_EQ(android::superphotoRegisterV3(&pd), -1);
            EXPECT_EQ(log_.exact(c.line), 1u);
            // Exactly one such line: binding stops at the first function it cannot find.
            EXPECT_EQ(log_.count("loadlibrary: find "), 1u);
            EXPECT_EQ(log_.exact("superphotoRegisterV3 fail!"), 1u);
            ASSERT_NE(android::g_diz_superphoto_lib_v3, nullptr);
            EXPECT_EQ(android::g_diz_superphoto_lib_v3->handle, nullptr);
            EXPECT_EQ(android::superphotoProcessV3(&pd), -1);
        });
    }
}

// A frame dump overwrites an existing file from its start without shortening it and answers the
// bytes written; a file that cannot be opened answers 0.
TEST_F(SuperphotoV3, FrameDumpOverwritesWithoutShortening) {
    const std::string folder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/superphoto/";
    android::createDumpDirectory(folder);
    // The name that dumpFrame will build for this date, group, id and size. The file is put there
    // beforehand, so that the dump meets an existing one.
    const std::string name = folder + "IMG20261229220509_group7_id3_8x4_SP_in3.NV12";
    const std::string path = dizfs::devicePath(name);
    sptest::primeFile(path);
    // An 8 x 4 frame is 32 luma bytes and 16 chroma bytes, 48 in all.
    EXPECT_EQ(sptest::dumpFrame(android::diz_superphoto_dump_v3, "SP_in3"), 48);
    const std::string bytes = sptest::fileBytes(path);
    ASSERT_EQ(bytes.size(), 100u);
    // One byte more than was written: the 'z' of the old content directly after the dump shows
    // that the rest of the 100 bytes was kept.
    EXPECT_EQ(bytes.substr(0, 49), std::string(32, '\1') + std::string(16, '\2') + 'z');
    EXPECT_EQ(log_.exact("success write dump to :" + name + ", length:48 "), 1u);
    // Nothing to write is still a dump written.
    EXPECT_EQ(sptest::dumpFrame(android::diz_superphoto_dump_v3, "SP_in3", 0, 4), 0);
    EXPECT_EQ(log_.exact("success write dump to :" + folder + "IMG20261229220509_group7_id3_0x4_SP_in3.NV12, length:0 "),
              1u);

    // The slash in the tag turns part of the name into a folder that does not exist, so the file
    // cannot be opened. The answer is 0, as for an empty dump, and only the log line tells the two
    // apart.
    const std::string lost = folder + "IMG20261229220509_group7_id3_8x4_none/SP_in3.NV12";
    EXPECT_EQ(sptest::dumpFrame(android::diz_superphoto_dump_v3, "none/SP_in3"), 0);
    EXPECT_EQ(log_.exact("failed to write dump to :" + lost + ", length:0 "), 1u);
}

// The record or its scratch block refused: the line, -1 and no record; the register runs in the
// "superPhotoV3" memory meter.
TEST_F(SuperphotoV3, RecordAllocationFailureAndTheMemoryMeter) {
    AlgoProcessData& pd = request(2, isoEntries());
    // The first allocation is the record and the second its scratch block. When the second is
    // refused, the record already obtained has to be given back, and the pointer is null in both
    // rounds.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        log_.clear();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::superphotoRegisterV3(&pd), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(log_.exact("g_diz_superphoto_lib_v3 DIZ_MEM_MALLOC fail!"), 1u);
        EXPECT_EQ(android::g_diz_superphoto_lib_v3, nullptr);
    }
    log_.clear();
    // With the faults gone, the same request registers normally, so the earlier refusals left
    // nothing behind that blocks it.
    ASSERT_EQ(android::superphotoRegisterV3(&pd), 0);
    EXPECT_EQ(log_.count("mem: superPhotoV3 "), 1u);
}

}  // namespace
