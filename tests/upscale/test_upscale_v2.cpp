// Crop and upscale, second generation, with the stand-in Visidon library (newer interface).
#include "DIZTimeCalculater.h"
#include "VimoUpscaleV2.h"
#include "upscale_fixture.h"

namespace {

using namespace android;

// One list serves the load check, the fixture's reset and the register test, so a changed default
// needs a single edit here.
const std::vector<int32_t> kDefaults = {250, 50, 4, 1600, 16777216, 8000, 6000};
// The per-camera sets put a logical camera id in front of the same seven values. The default of -1
// keeps a set from matching camera ids such as 0 or 5, which the tests below use.
const std::vector<int32_t> kCameraDefaults = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};

// The tuning as the library left it at load, before a fixture wrote it.
struct Tuning {
    // The vectors are copies, so they keep the load values after a fixture has overwritten the
    // arrays.
    std::vector<int32_t> params, wide, front, tele;
    int32_t frontZoom, estimate;
    int64_t last;
};
// Each pair of pointers selects the range constructor of the vector. The lengths differ by set: 7
// for the general one, 10 for the ultra-wide one and 8 for the front and tele ones.
const Tuning kAtLoad = {{g_upscalev2_params, g_upscalev2_params + 7},
                        {g_upscalev2_ultrawide_params, g_upscalev2_ultrawide_params + 10},
                        {g_upscalev2_front_params, g_upscalev2_front_params + 8},
                        {g_upscalev2_tele_params, g_upscalev2_tele_params + 8},
                        g_upscalev2_frontzoomsupport,
                        g_upscalev2_estimate_time,
                        g_upscalev2_last_time};

TEST(UpscaleV2Load, TuningStartsAtTheDefaults) {
    EXPECT_EQ(kAtLoad.params, kDefaults);
    std::vector<int32_t> wide = kCameraDefaults;
    // The ultra-wide set has two further sharpen sizes at its end, and both start at -1.
    wide.insert(wide.end(), {-1, -1});
    EXPECT_EQ(kAtLoad.wide, wide);
    EXPECT_EQ(kAtLoad.front, kCameraDefaults);
    EXPECT_EQ(kAtLoad.tele, kCameraDefaults);
    EXPECT_EQ(kAtLoad.frontZoom, 0);
    EXPECT_EQ(kAtLoad.estimate, 250);
    EXPECT_EQ(kAtLoad.last, 250);
    // The first get-info, before any register, reports the load values too.
    EXPECT_EQ(infoAt12Mp(upScaleGetInfoFuncV2), (std::vector<int32_t>{250, 223}));
}

// As with the first generation, the tuning lives in globals shared by the whole process. Four
// parameter sets and the front zoom switch have to be restored here, or a test that registers its
// own sets would change the results of the next one.
class UpscaleV2 : public UpscaleRequest {
public:
    void SetUp() override {
        UpscaleRequest::SetUp();
        std::copy(kDefaults.begin(), kDefaults.end(), g_upscalev2_params);
        std::copy(kCameraDefaults.begin(), kCameraDefaults.end(), g_upscalev2_front_params);
        std::copy(kCameraDefaults.begin(), kCameraDefaults.end(), g_upscalev2_tele_params);
        // This copy fills the first eight of ten entries. The next line resets the remaining two,
        // which would otherwise keep the sizes of an earlier ultra-wide test.
        std::copy(kCameraDefaults.begin(), kCameraDefaults.end(), g_upscalev2_ultrawide_params);
        g_upscalev2_ultrawide_params[8] = g_upscalev2_ultrawide_params[9] = -1;
        g_upscalev2_frontzoomsupport = 0;
        g_upscalev2_estimate_time = 250;
        // The row test relies on this 250: a path that records no run time must leave exactly this
        // value.
        g_upscalev2_last_time = 250;
    }
    void TearDown() override {
        // The library is closed before the base fixture is taken down, and the record goes with
        // it, so each test's register does a full load.
        upScaleUnregisterV2(nullptr);
        UpscaleRequest::TearDown();
    }
};

// Rows are filled by position and the last three fields have defaults. A row that needs one of
// those fields must also spell out the ones before it, which is why many rows give a camera id of
// 0.
struct Row {
    const char* what;
    uint32_t format;
    std::vector<std::pair<const char*, const char*>> params;
    int capMode;
    int32_t frontZoom;
    uint32_t outW, outH;  // 0: frame unchanged
    // This is a part of the expected scale call. An empty text on a scaled row skips that check,
    // as for the extension row, where the host and not the library does the work.
    const char* journal;
    int cameraId = 0;
    std::vector<std::string> lines = {};  // info lines, each printed once
    bool copied = false;  // the whole frame onto its own size: every sample as it was
};

class UpscaleV2Rows : public UpscaleV2, public ::testing::WithParamInterface<Row> {};

TEST_P(UpscaleV2Rows, CropAndScaleAsTheRowSays) {
    const Row& r = GetParam();
    // Sharpen sizes of 800 and 600 stand for the device's 8000 and 6000.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {250, 50, 4, 1600, 16777216, 800, 600});
    // The switch is written for every row, including 0, so the value the register reads is the
    // row's own.
    DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {r.frontZoom});
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    makeFrame(r.format, 400, 300);
    request->capMode = DIZCapMode(r.capMode);
    // The camera id matters for capture mode 9, where camera 1 gets the front zoom and camera 0
    // does not.
    request->cameraId = r.cameraId;
    request->cropRect = {20, 10, 220, 160, {}};
    for (const auto& [k, v] : r.params) params().setValue(k, v);
    // Register output is discarded here, since the lines below are counted exactly.
    log.take();
    // The two clock readings enclose the call, so their difference is an upper bound for the run
    // time that the call itself records.
    const int64_t before = getPresentTime();
    EXPECT_EQ(upScaleProcessV2(request.get()), 0);
    const int64_t took = getPresentTime() - before;
    const std::vector<LogLine> seen = log.take();
    for (const std::string& line : r.lines) EXPECT_EQ(linesAt(seen, "INFO", line), 1u) << line;
    // A bypass of the 8-bit path counts as a 1 ms run; the P010 path and a refused format leave it.
    const bool bypass = linesAt(seen, "INFO", "Process do not need upscale") == 1;
    // The 250 comes from SetUp. An 8-bit bypass overwrites it with 1, which pulls later estimates
    // down, while a P010 bypass or a refused format leaves it.
    if (r.outW == 0) EXPECT_EQ(g_upscalev2_last_time, bypass && r.format != DIZ_FMT_P010 ? 1 : 250);
    // A run keeps the milliseconds it took, which lie within the call.
    if (r.outW != 0) {
        EXPECT_GE(g_upscalev2_last_time, 0);
        EXPECT_LE(g_upscalev2_last_time, took);
    }
    // The P010 path has no crop-stage rules of its own to report.
    if (r.format == DIZ_FMT_P010) EXPECT_EQ(linesAt(seen, "INFO", "final crop stage ", false), 0u);
    const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
    if (r.outW == 0) {
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
        EXPECT_TRUE(calls.empty());
    } else {
        EXPECT_EQ(frameSize(), std::make_pair(r.outW, r.outH));
        // On success the process call takes the input buffer over: it puts the output in the slot
        // and frees the old buffer. Code that kept the old pointer must not use it after this
        // point.
        EXPECT_FALSE(DIZMemTrace::isAllocated(input));
    }
    if (r.journal[0] != '\0') {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find(r.journal), std::string::npos) << calls[0];
    }
    if (r.copied) {
        // Luma x + 7y and chroma pairs (x, y) of the fixture's frame, in both planes of the output.
        void* out = request->dizInputBuff[0].imageBuffer;
        // P010 samples carry 10 bits and the other formats 8, so the pattern wraps at 1024 or 256.
        // The last luma sample is 399 + 7 x 299 = 2492, which is 444 in 10 bits and 188 in 8.
        const bool wide = r.format == DIZ_FMT_P010;
        const uint32_t mask = wide ? 1023 : 255;
        size_t bad = 0;
        // Mismatches are added up and checked once. An expectation for each of the 120000 luma
        // samples could flood the output after a single wrong stride.
        for (uint32_t y = 0; y < 300; ++y)
            for (uint32_t x = 0; x < 400; ++x) bad += sample(out, 0, y, x, wide) != ((x + 7 * y) & mask);
        // Chroma has half the size in each direction: 150 rows of 200 pairs. The first sample of a
        // pair holds its column and the second its row, so swapped samples are noticed too.
        for (uint32_t y = 0; y < 150; ++y)
            for (uint32_t k = 0; k < 200; ++k)
                bad += sample(out, 1, y, 2 * k, wide) != (k & mask) || sample(out, 1, y, 2 * k + 1, wide) != (y & mask);
        EXPECT_EQ(bad, 0u);
    }
}

// The two paths skip by different rules. On the 8-bit path both sides must grow, so 400x600,
// 800x300 and 300x200 outputs of a 400x300 frame are bypassed. The P010 path scales when either
// side differs, smaller ones included. A crop at stage 16 is scaled even to the input's own size.
// Ratio windows are products, 0.1 x 400 = 40 and 0.9 x 300 = 270. The zoom window has an even top:
// (300 - 150) / 2 = 75 becomes 74.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpscaleV2Rows,
    ::testing::Values(
        Row{"enlargement", DIZ_FMT_NV21, {{"output_width", "800"}, {"output_height", "600"}, {"crop_stage", "1"},
                                          {"crop_type", "1"}},
            0, 0, 800, 600, "format 8 in 400x300 stride 400 out 800x600 stride 800 window 0,0,400,300 sharpen 1.60 threads 4",
            0,
            {"input img WxH: 400x300, Stride: 400 outputWidth 800 x outputHeight 600",
             "zoomRatio = 1.000000, cropStage = 1", "final crop stage 1", "Upscale process img inputFormat: 8",
             "scaleRuntimeParam: noiseReductionStrength 0.000000,colorNoiseReductionStrength 0.000000,sharpen 1.60,"
             "numberOfProcessingThreads 4"}},
        Row{"same_width_taller", DIZ_FMT_NV21, {{"output_width", "400"}, {"output_height", "600"}, {"crop_stage", "1"},
                                                {"crop_type", "1"}},
            0, 0, 0, 0, "", 0, {"final crop stage 1", "Process do not need upscale"}},
        Row{"wider_same_height", DIZ_FMT_NV21, {{"output_width", "800"}, {"output_height", "300"}, {"crop_stage", "1"},
                                                {"crop_type", "1"}},
            0, 0, 0, 0, "", 0, {"Process do not need upscale"}},
        // The cHDR crop takes the request's crop rectangle; a zero output width means the input size.
        Row{"chdr_crop_rect", DIZ_FMT_NV21, {{"chdr_crop_enable", "1"}, {"output_width", "0"}, {"crop_stage", "1"},
                                             {"crop_type", "1"}},
            0, 0, 400, 300, "out 400x300 stride 400 window 20,10,220,160", 0,
            {"final crop stage 1", "cropRect in upscale(20, 220, 10, 160)"}},
        Row{"zero_width_bypass_p010", DIZ_FMT_P010, {{"output_width", "0"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            0, 0, 0, "", 0, {"Process do not need upscale"}},
        Row{"zero_width_bypass_extension", DIZ_FMT_NV21,
            {{"is_from_camera_extension", "1"}, {"output_width", "0"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, 0, 0,
            0, "", 0, {"Process do not need upscale"}},
        Row{"smaller_output_8bit", DIZ_FMT_NV21, {{"output_width", "300"}, {"output_height", "200"}, {"crop_stage", "1"},
                                                  {"crop_type", "1"}},
            0, 0, 0, 0, "", 0, {"final crop stage 1", "Process do not need upscale"}},
        Row{"smaller_output_p010", DIZ_FMT_P010, {{"output_width", "300"}, {"output_height", "200"}, {"crop_stage", "1"},
                                                  {"crop_type", "1"}},
            0, 0, 300, 200, "format 17 in 400x300 stride 800 out 300x200 stride 600", 0,
            {"input img WxH: 400x300, Stride: 800 outputWidth 300 x outputHeight 200",
             "zoomRatio = 1.000000, cropStage = 1"}},
        Row{"one_side_differs_p010", DIZ_FMT_P010, {{"output_width", "400"}, {"output_height", "200"},
                                                    {"crop_stage", "1"}, {"crop_type", "1"}},
            0, 0, 400, 200, "format 17 in 400x300 stride 800 out 400x200 stride 800"},
        // The camera extension scales down through the host when one side shrinks.
        Row{"extension_one_side_shrinks", DIZ_FMT_NV21,
            {{"is_from_camera_extension", "1"}, {"output_width", "400"}, {"output_height", "200"}, {"crop_stage", "1"},
             {"crop_type", "1"}},
            0, 0, 400, 200, "", 0,
            {"downscale for extension, ret: 0, roi.left: 0, roi.top: 0, roi.width: 400, roi.height: 300"}},
        Row{"ratio_window", DIZ_FMT_NV21, {{"upscale_crop_left_ratio", "0.1"}, {"upscale_crop_top_ratio", "0.1"},
                                           {"upscale_crop_right_ratio", "0.9"}, {"upscale_crop_bottom_ratio", "0.9"}},
            0, 0, 400, 300, "window 40,30,360,270", 0,
            {"zoomRatio = 1.000000, cropStage = 16", "final crop stage 16", "cropRect in upscale(20, 220, 10, 160)",
             "cropRect in upscale(40, 360, 30, 270) by ParamsHolder. "}},
        Row{"zoom_window", DIZ_FMT_NV21, {{"crop_stage", "16"}, {"crop_type", "1"}, {"zoom_ratio", "2.0"}}, 0, 0, 400,
            300, "window 100,74,300,224", 0,
            {"zoomRatio = 2.000000, cropStage = 16",
             "input: width_400, height_300. CropRegion: left_100, top_74, right_300, bottom_224. zoomRation:2.000000"}},
        Row{"bypass_crop", DIZ_FMT_NV21, {{"crop_stage", "16"}, {"crop_type", "1"}, {"is_capture_bypass_crop", "1"}}, 0,
            0, 0, 0, "", 0, {"APP do not need crop", "final crop stage 0", "Process do not need upscale"}},
        Row{"front_zoom_mode_1", DIZ_FMT_NV21, {{"crop_type", "1"}}, 1, 1, 400, 300, "window 0,0,400,300", 0,
            {"front zoom enable", "final crop stage 16"}, true},
        // A crop type of 0 has the host record its stage for the request, which replaces the 16 given.
        Row{"host_stage_for_a_missing_type", DIZ_FMT_NV21, {{"crop_stage", "16"}, {"host_crop_stage", "1"}}, 0, 0, 0, 0,
            "", 0, {"zoomRatio = 1.000000, cropStage = 1", "final crop stage 1", "Process do not need upscale"}},
        Row{"front_zoom_keeps_stage_1", DIZ_FMT_NV21, {{"crop_stage", "1"}, {"crop_type", "1"}}, 1, 1, 0, 0, "", 0,
            {"front zoom enable", "final crop stage 1", "Process do not need upscale"}},
        // A camera-extension request in mode 1 keeps stage 1 and drops the front zoom: no crop.
        Row{"extension_mode_1_without_front_zoom", DIZ_FMT_NV21,
            {{"is_from_camera_extension", "1"}, {"crop_stage", "2"}, {"crop_type", "1"}}, 1, 1, 0, 0, "", 0,
            {"final crop stage 1", "Process do not need upscale"}},
        Row{"mode_1_without_front_zoom", DIZ_FMT_NV21, {{"crop_stage", "16"}, {"crop_type", "1"}}, 1, 0, 0, 0, "", 0,
            {"unsupported crop stage", "final crop stage 0"}},
        // Mode 9 turns the front zoom on for camera 1 only: a P010 output of the input's size is then
        // still processed, and skipped for camera 0.
        Row{"front_zoom_mode_9_front_camera", DIZ_FMT_P010,
            {{"crop_type", "1"}, {"output_width", "400"}, {"output_height", "300"}}, 9, 1, 400, 300, "", 1, {}, true},
        Row{"mode_9_rear_camera_without_front_zoom", DIZ_FMT_P010,
            {{"crop_type", "1"}, {"output_width", "400"}, {"output_height", "300"}}, 9, 1, 0, 0, "", 0},
        Row{"unsupported_format", DIZ_FMT_RAW16, {{"output_width", "800"}, {"output_height", "600"}}, 0, 0, 0, 0, "", 0,
            {"Format not support: 32"}}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.what); });

// Two runs share one request. The first shrinks the frame through the host converter, and its
// 300x200 output is then the input of the second, in which the library is made to fail.
TEST_F(UpscaleV2, ExtensionDownscaleAndLibraryFailure) {
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    makeFrame(DIZ_FMT_NV21, 400, 300);
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"is_from_camera_extension", "1"}, {"output_width", "300"}, {"output_height", "200"},
             {"crop_stage", "1"}, {"crop_type", "1"}}) {
        params().setValue(k, v);
    }
    EXPECT_EQ(upScaleProcessV2(request.get()), 0);
    EXPECT_EQ(frameSize(), std::make_pair(300u, 200u));
    // The size alone could have come from either scaler; the empty journal shows the library was
    // not called.
    EXPECT_TRUE(journal("libVDUpScale", "scale ").empty());

    root->writeControl("libVDUpScale", R"({"fail_process": 7})");
    params().setValue("is_from_camera_extension", "0");
    // The frame is 300x200 by now, so 600x400 grows on both sides. That is needed to get past the
    // 8-bit bypass and reach the failing library.
    params().setValue("output_width", "600");
    params().setValue("output_height", "400");
    void* before = request->dizInputBuff[0].imageBuffer;
    // The library's code is passed to the caller unchanged, and the input stays in the slot, so a
    // failed run still leaves a usable frame.
    EXPECT_EQ(upScaleProcessV2(request.get()), 7);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, before);
    // The frame was locked for reading and writing, without a fence, and is unlocked again.
    EXPECT_EQ(DizHostBuffers::lastLockUsage(before), 0x33u);
    EXPECT_EQ(DizHostBuffers::lastLockFence(before), -1);
    // A zero count means that the failure route gives back the lock as well; a buffer left locked
    // could not be handed on properly.
    EXPECT_EQ(DizHostBuffers::lockCount(before), 0);
}

// The ultra-wide set (capture mode 14 on the 8-bit path, its logical camera id on either path)
// sharpens at its four sizes; the P010 path looks at the first two only.
TEST_F(UpscaleV2, UltraWideSetSharpensAtItsSizes) {
    // The first value is the logical camera id, 5. The fourth gives 3 threads and the fifth a
    // strength of 2000 / 1000 = 2.00. The last four are the sharpen sizes. Both the thread count
    // and the strength differ from the general set's 4 and 1.60, so the journal shows which set
    // was used.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.ultrawide.upscale", {5, 250, 50, 3, 2000, 16777216, 8000, 6000, 800, 600});
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    struct Case {
        uint32_t format;
        int capMode, logicCameraId;
        const char *outW, *outH, *expected;
    };
    // The thread count tells the chosen set and the strength tells whether a size matched. Capture
    // mode 14 does not select the set on the P010 path, hence 4 threads. Camera id 5 does, hence 3
    // threads, but 600 is the fourth size, beyond the two that this path compares, so the strength
    // stays 0.00.
    for (const Case& c : {Case{DIZ_FMT_NV21, 14, 0, "600", "450", "sharpen 2.00 threads 3"},
                          Case{DIZ_FMT_NV21, 14, 0, "800", "600", "sharpen 2.00 threads 3"},
                          Case{DIZ_FMT_NV21, 0, 5, "600", "450", "sharpen 2.00 threads 3"},
                          Case{DIZ_FMT_P010, 14, 0, "600", "450", "sharpen 0.00 threads 4"},
                          Case{DIZ_FMT_P010, 0, 5, "600", "450", "sharpen 0.00 threads 3"}}) {
        SCOPED_TRACE(std::string(c.outW) + " mode " + std::to_string(c.capMode));
        // From the second case on, the slot holds the previous case's output, which has to be
        // released before makeFrame fills the slot again.
        if (request->dizInputBuff[0].imageBuffer != nullptr) {
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        }
        // Strides are in bytes, and a P010 sample takes two of them, so 832 is the same 416
        // samples per row as in the 8-bit frames.
        makeFrame(c.format, 400, 300, c.format == DIZ_FMT_P010 ? 832 : 416, 304);
        request->capMode = DIZCapMode(c.capMode);
        request->logicCameraId = c.logicCameraId;
        for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
                 {"output_width", c.outW}, {"output_height", c.outH}, {"crop_stage", "1"}, {"crop_type", "1"}}) {
            params().setValue(k, v);
        }
        EXPECT_EQ(upScaleProcessV2(request.get()), 0);
        const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
        // The journal collects the calls of all cases so far, so the current one is the last
        // entry. The check must come first because back() on an empty vector is undefined.
        ASSERT_FALSE(calls.empty());
        EXPECT_NE(calls.back().find(c.expected), std::string::npos) << calls.back();
    }
}

// A slogan bitmap with an ultra-wide output size: the picture takes that size from a region of
// the input's aspect, and the slogan background follows, rounded up and down to even.
TEST_F(UpscaleV2, UltraWidePictureSizeAndTheSloganBackground) {
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    // Front zoom outside capture mode 1 takes the ultra-wide size the same way.
    for (const bool front : {false, true}) {
        SCOPED_TRACE(front);
        makeFrame(DIZ_FMT_NV21, 400, 300, 416, 304);
        // The global is set directly because the register, which reads the setting, has already
        // run before the loop.
        g_upscalev2_frontzoomsupport = front ? 1 : 0;
        // Mode 9 with camera 1 is the other way to turn the front zoom on, besides mode 1.
        request->capMode = DIZCapMode(front ? 9 : 0);
        request->cameraId = front ? 1 : 0;
        request->sloganInfo.slogans.assign(1, slogan_info_t());
        slogan_info_t& s = request->sloganInfo.slogans[0];
        s.refWidth = s.sloganHeight = s.sloganWidth = 1;
        s.KV = {{"waterwarkbmpobj", "12"}};
        // Odd sizes in the first pass and even ones in the second exercise both outcomes of the
        // rounding checked at the end of the loop.
        request->sloganInfo.bgWidth = front ? 100 : 101;
        request->sloganInfo.bgHeight = front ? 50 : 51;
        params().setValue(DIZCropUtils::kUWOutputSizeKey, "[640, 360]");
        // The given stage differs between the passes, yet both must end at stage 16: the
        // ultra-wide size forces a crop.
        params().setValue("crop_stage", front ? "2" : "1");
        params().setValue("crop_type", "1");
        log.take();
        EXPECT_EQ(upScaleProcessV2(request.get()), 0);
        EXPECT_EQ(frameSize(), std::make_pair(640u, 360u));
        const std::vector<LogLine> seen = log.take();
        // The region keeps the full width of 400 and takes the 16:9 shape of 640x360, so it is 400
        // x 360 / 640 = 225 high. Its top is (300 - 225) / 2 = 37 without the fraction and its
        // bottom 37 + 225 = 262. The first line prints left, top, right, bottom; the last prints
        // left, right, top, bottom.
        for (const char* line : {"input WxH: 400 x 300, output WxH: 640 x 360 Roi(0 37 400 262)",
                                 "uw output need upscale", "final crop stage 16", "cropRect in upscale(0, 400, 37, 262)"}) {
            EXPECT_EQ(linesAt(seen, "INFO", line), 1u) << line;
        }
        // Both library records, NV21 chroma interleaved with cb one byte after cr.
        DizHostBufferLayout out;
        DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &out);
        // The chroma stride comes from the real output layout, since the allocator is free to pad
        // rows beyond 640 bytes.
        const std::string chroma = std::to_string(out.planes[1].rowStride);
        const std::string outRecord = "out(w 640 *h 360 yPixelStride 1 yRowStride " +
                                      std::to_string(out.planes[0].rowStride) + " yColumnStride " +
                                      std::to_string(out.planes[0].scanline) + " cbPixelStride 2 cbRowStride " + chroma +
                                      " crPixelStride 2 crRowStride " + chroma + "  y ";
        const std::vector<std::string> records = bodiesAt(seen, "INFO", "in(");
        ASSERT_EQ(records.size(), 1u);
        std::smatch m;
        // Groups 1 and 2 are the input's cb and cr addresses, group 3 is the output record up to
        // its cb, and groups 4 and 5 are the output's cb and cr. The addresses change from run to
        // run, so they are captured and compared with each other.
        ASSERT_TRUE(std::regex_match(records[0], m,
                                     std::regex(R"(in\(w 400 \*h 300 yPixelStride 1 yRowStride 416 yColumnStride 304 )"
                                                R"(cbPixelStride 2 cbRowStride 416 crPixelStride 2 crRowStride 416 )"
                                                R"(y 0x[0-9a-f]+, cb 0x([0-9a-f]+) cr 0x([0-9a-f]+)\)(out.*), )"
                                                R"(cb 0x([0-9a-f]+) cr 0x([0-9a-f]+)\))")))
            << records[0];
        // NV21 stores cr first in each pair, so cb lies one byte higher. Equal or reversed
        // addresses would mean swapped colours.
        EXPECT_EQ(std::stoull(m[1], nullptr, 16), std::stoull(m[2], nullptr, 16) + 1);
        EXPECT_EQ(std::stoull(m[4], nullptr, 16), std::stoull(m[5], nullptr, 16) + 1);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; the luma address after the prefix is not compared.
        EXPECT_EQ(m[3].str().rfind(outRecord, 0), 0u) << m[3].str();
        const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
        // The journal is not emptied between passes, so the second pass sees two calls.
        ASSERT_EQ(calls.size(), front ? 2u : 1u);
        EXPECT_NE(calls.back().find("window 0,37,400,262"), std::string::npos) << calls.back();
        // (101 x 640 / 400 + 1) and (51 x 360 / 300 + 1), each with bit 0 cleared: 162 x 62; from
        // 100 x 50 the even 160 and 60 stay.
        EXPECT_EQ(request->sloganInfo.bgWidth, front ? 160u : 162u);
        EXPECT_EQ(request->sloganInfo.bgHeight, front ? 60u : 62u);
        EXPECT_EQ(linesAt(seen, "INFO", "front zoom enable"), front ? 1u : 0u);
        DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        // The pointer is cleared after the release so that the slot does not go on naming a freed
        // buffer when the loop repeats or the test ends.
        request->dizInputBuff[0].imageBuffer = nullptr;
    }
}

TEST_F(UpscaleV2, AllocationOrLockFailuresLeaveTheFrame) {
    // Registering first keeps the library out of the picture: the injected faults then strike the
    // output buffer's allocation and the locks.
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    expectBufferFailuresLeaveTheFrame(upScaleProcessV2);
}

// The library records of each format as the run logs them, from the locked planes: NV21 chroma
// from plane 1 with cb one byte after cr, YCbCr 4:2:0 cb and cr from planes 1 and 2, P010 strides
// in 16-bit samples with pixel strides 2 and 4 and cr two bytes after cb.
TEST_F(UpscaleV2, LibraryRecordsOfEachFormat) {
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    // The expected record is built from a separate lock of the same buffer. It comes back in two
    // parts, sizes and addresses, because the logged output record has one more blank between them
    // than the input record.
    auto record = [](const DizBufferPlanes& p, uint32_t format) {
        auto* c = static_cast<uint8_t*>(p.planes[1].data);
        char text[320];
        if (format == DIZ_FMT_P010) {
            // Plane strides are in bytes while P010 records count 16-bit samples, so they are
            // halved: a luma stride of 416 bytes is logged as 208 and a chroma stride of 448 as
            // 224. The scanline counts rows and is not halved.
            std::snprintf(text, sizeof(text),
                          "(w %d *h %d yPixelStride 2 yRowStride %d yColumnStride %d cbPixelStride 4 cbRowStride %d "
                          "crPixelStride 4 crRowStride %d",
                          int(p.width), int(p.height), int(p.planes[0].rowStride / 2), int(p.planes[0].scanline),
                          int(p.planes[1].rowStride / 2), int(p.planes[2].rowStride / 2));
        } else {
            std::snprintf(text, sizeof(text),
                          "(w %d *h %d yPixelStride %d yRowStride %d yColumnStride %d cbPixelStride %d cbRowStride %d "
                          "crPixelStride %d crRowStride %d",
                          int(p.width), int(p.height), int(p.planes[0].colStride), int(p.planes[0].rowStride),
                          int(p.planes[0].scanline), int(p.planes[1].colStride), int(p.planes[1].rowStride),
                          int(p.planes[2].colStride), int(p.planes[2].rowStride));
        }
        void* cb = format == DIZ_FMT_NV21 ? c + 1 : c;
        void* cr = format == DIZ_FMT_NV21 ? c : format == DIZ_FMT_P010 ? c + 2 : p.planes[2].data;
        char addresses[96];
        std::snprintf(addresses, sizeof(addresses), " y %p, cb %p cr %p)", p.planes[0].data, cb, cr);
        // Both texts are copied into strings, as the character arrays end with the lambda.
        return std::make_pair(std::string(text), std::string(addresses));
    };
    for (const uint32_t format : {uint32_t(DIZ_FMT_NV21), uint32_t(DIZ_FMT_YCBCR_420_888), uint32_t(DIZ_FMT_P010)}) {
        SCOPED_TRACE(format);
        // Chroma rows longer than the luma's: each stride from its own plane.
        makeFrame(format, 200, 150, format == DIZ_FMT_P010 ? 416 : 224, 160, format == DIZ_FMT_P010 ? 448 : 240);
        askEnlargement();
        DizBufferPlanes in, out;
        // The input is described before the run because a successful run frees it. The lock is
        // given back at once, and the comparison relies on the run's own lock returning the same
        // addresses.
        ASSERT_EQ(camDizBufferLockPlanes(input, in, 51, -1), 0);
        camDizBufferUnlock(input, 0);
        log.take();
        EXPECT_EQ(upScaleProcessV2(request.get()), 0);
        const std::vector<std::string> records = bodiesAt(log.take(), "INFO", "in(");
        // The slot holds the output now; the input pointer is no longer valid to describe.
        void* output = request->dizInputBuff[0].imageBuffer;
        // The output: a hardware buffer of usage 0x20003, locked for writing without a fence.
        DizHostBufferLayout layout;
        ASSERT_TRUE(DizHostBuffers::layout(output, &layout));
        EXPECT_EQ(layout.usage, 0x20003u);
        // The output needs write access alone, whereas the input was locked for reading and
        // writing.
        EXPECT_EQ(DizHostBuffers::lastLockUsage(output), 0x30u);
        EXPECT_EQ(DizHostBuffers::lastLockFence(output), -1);
        EXPECT_EQ(DizHostBuffers::lockCount(output), 0);
        ASSERT_EQ(camDizBufferLockPlanes(output, out, 51, -1), 0);
        camDizBufferUnlock(output, 0);
        const auto i = record(in, format), o = record(out, format);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], "in" + i.first + i.second + "out" + o.first + " " + o.second);
        // The output is released through the request, leaving the slot free for the next format's
        // frame.
        request->releaseInputBuffer(0);
    }
}

TEST_F(UpscaleV2, DebugSwitchDumpsBothImagesOnEitherPath) {
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    expectDebugDumps(upScaleProcessV2);
}

// The parameter text of a debug run, line by line from the records handed over and the
// request's crop rectangle; the P010 path in its own trace section.
TEST_F(UpscaleV2, DebugRunWritesTheParameterTextInItsTraceSection) {
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    // The sixth value is a sharpen size. It matches the output width of 400, so the strength 2500
    // / 1000 = 2.5 appears in the text instead of 0.
    const int32_t tuned[7] = {250, 50, 3, 2500, 16777216, 400, 6000};  // 400 wide: sharpen 2.5
    // The copy comes after the register, which loads the parameter sets and could otherwise
    // replace these values.
    std::copy(tuned, tuned + 7, g_upscalev2_params);
    struct Case {
        uint32_t format, stride;
        const char* section;
        int shift;  // the P010 records count 16-bit samples
    };
    // The byte strides 256 and 512 describe the same row of 256 samples, so after the shift both
    // cases expect an input stride of 256 in the text.
    for (const Case& c : {Case{DIZ_FMT_NV21, 256, "upScaleProcess", 0}, Case{DIZ_FMT_P010, 512, "upScaleProcessP010", 1}}) {
        SCOPED_TRACE(c.section);
        // No crop is requested, so the rectangle has no effect on the scaling. The text prints it
        // all the same, next to a crop flag of 0.
        request->cropRect = {3, 5, 120, 90, {}};
        const DebugRun run = debugRun(upScaleProcessV2, c.format, c.stride, "_upscale_v2_para_output.txt");
        // The path shows itself in the trace: the section name has to come first, and the comma
        // after it keeps "upScaleProcess" from also matching "upScaleProcessP010".
        EXPECT_EQ(run.sections.rfind(std::string(c.section) + ",", 0), 0u) << run.sections;
        const std::string want = "VDUpScale:\nAlgo Ret:0,\nInputwidth:200,\nInputheight:150,\nInputyRowStride:" +
                                 std::to_string(c.stride >> c.shift) + ",\nInputyColumnStride:160,\nOutputwidth:400,\n"
                                 "Outputheight:300,\nOutputyRowStride:" +
                                 std::to_string(run.out.planes[0].rowStride >> c.shift) + ",\nOutputyColumnStride:" +
                                 std::to_string(run.out.planes[0].scanline) +
                                 ",\nnoiseReductionStrength:0,\ncolorNoiseReductionStrength:0,\nsharpen:2.5,\n"
                                 "cHDRCropEnable:0,\ncropRectleft:3,\ncropRecttop:5,\ncropRectright:120,\n"
                                 "cropRectbottom:90,\n";
        EXPECT_EQ(run.text, want);
    }
}

TEST_F(UpscaleV2, RecordLibraryAndEntryRefusals) {
    // The table pairs a library variant with the error it must log; the null entry stands for no
    // library file at all. The record is passed along too, so the helper can look at it after each
    // refusal.
    expectRegisterRefusals(upScaleRegisterV2, upScaleUnregisterV2, g_diz_upscalev2_lib, "libVDUpScale.so",
                           "g_diz_upscalev2_lib malloc fail!", "upscaleV2",
                           {{nullptr, "open libVDUpScale.so fail!"},
                            {"vdupscale-noscale", "loadlibrary: find VDUpScale_ScaleImage failed"},
                            {"vdupscale-noroi", "loadlibrary: find UpScale_ScaleImageFromROI failed"}});
}

TEST_F(UpscaleV2, RegisterTakesTheParameterSetsAndGetInfoFollows) {
    // This set is one value short of seven and is refused as a whole, so the general defaults stay
    // and a warning is logged.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {1, 2, 3, 4, 5, 6});
    // The ultra-wide set may be shorter than its ten entries: the three given values replace the
    // first three, and the fourth keeps its default of 4.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.ultrawide.upscale", {3, 100, 20});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.front.upscale", {5, 120, 1, 2, 3, 4, 5, 6});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.tele.upscale", {6, 140, 1, 2, 3, 4, 5, 6});
    root->writeControl("libVDUpScale", R"({"version": "VDUpScale 2.7.1"})");
    log.take();
    // A null request: "E", then -1.
    EXPECT_EQ(upScaleRegisterV2(nullptr), -1);
    {
        const std::vector<LogLine> refused = log.take();
        EXPECT_EQ(linesAt(refused, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(refused, "INFO", "X"), 0u);
    }
    ASSERT_EQ(upScaleRegisterV2(request.get()), 0);
    const std::vector<LogLine> seen = log.take();
    // The register's "E" and "X" around the load's.
    EXPECT_EQ(linesAt(seen, "INFO", "E"), 2u);
    EXPECT_EQ(linesAt(seen, "INFO", "X"), 2u);
    // Opened once, with lazy binding and no delete.
    EXPECT_EQ(journal("libVDUpScale", "dlopen(").size(), 1u);
    // In the Linux loader flags, 4097 is 0x1001: 0x1000 for no delete plus 1 for lazy binding.
    EXPECT_EQ(journal("libVDUpScale", "dlopen(mode=4097)").size(), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "UpScale_GetVersion:VDUpScale 2.7.1"), 1u);
    EXPECT_EQ(std::vector<int32_t>(g_upscalev2_params, g_upscalev2_params + 7), kDefaults);
    EXPECT_EQ(g_upscalev2_ultrawide_params[0], 3);
    EXPECT_EQ(g_upscalev2_ultrawide_params[2], 20);
    EXPECT_EQ(g_upscalev2_ultrawide_params[3], 4);
    // The estimate is the second value of the tele set. It replaces the 250 from SetUp, and
    // neither the ultra-wide set's 100 nor the front set's 120 remains.
    EXPECT_EQ(g_upscalev2_estimate_time, 140);
    EXPECT_EQ(linesAt(seen, "WARN", "get com.tavro.diz.params.upscale failed"), 1u);
    g_upscalev2_estimate_time = 250;
    // The new estimate is the halved sum without its fraction: (250 + 91) / 2 = 170.
    g_upscalev2_last_time = 91;
    AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    upScaleGetInfoFuncV2(&info);
    EXPECT_EQ(info.processTimeEstimate, 170);
    EXPECT_EQ(info.runTimeMemSize, 223);
    info.width = info.height = 4096;
    // The 5 is a marker: at 4096x4096 the memory field is left as the caller set it, unlike the
    // 223 reported for 4000x3000.
    info.runTimeMemSize = 5;
    upScaleGetInfoFuncV2(&info);
    EXPECT_EQ(info.runTimeMemSize, 5);
    upScaleUnregisterV2(nullptr);
    EXPECT_EQ(journal("libVDUpScale", "dlclose").size(), 1u) << "unregister closes the library";

    // The old tree is destroyed before its successor is built, and the device root is then pointed
    // at the new one. The record was already dropped by the unregister above, so the next register
    // has to open the variant.
    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    root->useVariant("vdupscale-noversion", "libVDUpScale.so");
    // The version function is required like the scaling entries: without it the register fails,
    // even though the version is merely logged.
    EXPECT_EQ(upScaleRegisterV2(request.get()), 1);
    EXPECT_TRUE(logged("loadlibrary: find VDUpScale_GetVersion failed"));
    makeFrame(DIZ_FMT_NV21, 200, 150);
    // The request doubles the 200x150 frame, so a bypass is ruled out and the return value of 1
    // comes from the unusable library.
    params().setValue("output_width", "400");
    params().setValue("output_height", "300");
    EXPECT_EQ(upScaleProcessV2(request.get()), 1);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
}

TEST_F(UpscaleV2, ZoomWindowAndAspectFit) {
    AlgoProcessData data;
    data.pParamsHolder = new DIZParamsHolder();
    DizBufferPlanes planes;
    planes.width = 4000;
    planes.height = 3000;
    _VDRect r;
    // The window is the frame divided by the ratio and centred, with the left edge lowered to an
    // even number. At 3.0 the width is 1333, the left edge 1333 becomes 1332, and the right edge
    // is 1332 + 1333 = 2665.
    for (auto [zoom, want] : {std::pair{"1.0", std::vector<int>{0, 0, 4000, 3000}},
                              std::pair{"2.0", std::vector<int>{1000, 750, 3000, 2250}},
                              std::pair{"3.0", std::vector<int>{1332, 1000, 2665, 2000}}}) {
        data.pParamsHolder->setValue("zoom_ratio", zoom);
        getCropInfoV2(&data, planes, r);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), want) << zoom;
    }
    // Only the third and fourth fields are sizes; the quotients round half away from zero.
    struct Fit {
        _VDRect source, target;
        std::vector<int> want;
    };
    // The result is left, top, width and height, although it is stored in fields called right and
    // bottom. For 647x480 into 16:9 the height is 647 x 9 / 16 = 363.9, rounded to 364, and the
    // top (480 - 364) / 2 = 58. For 3000x4000 the height 1687.5 rounds up to 1688. When the source
    // is too wide, as with 641x481 into 3:4, the width shrinks instead: 481 x 3 / 4 = 360.75 gives
    // 361, with a left edge of 140.
    for (const Fit& f : {Fit{{0, 0, 4000, 3000}, {0, 0, 16, 9}, {0, 375, 4000, 2250}},
                         Fit{{5, 7, 647, 480}, {3, 1, 16, 9}, {0, 58, 647, 364}},
                         Fit{{0, 0, 3000, 4000}, {0, 0, 16, 9}, {0, 1156, 3000, 1688}},
                         Fit{{9, 3, 641, 481}, {1, 2, 3, 4}, {140, 0, 361, 481}},
                         Fit{{0, 0, 4000, 3000}, {0, 0, 1, 1}, {500, 0, 3000, 3000}},
                         Fit{{0, 0, 4000, 3000}, {0, 0, 4, 3}, {0, 0, 4000, 3000}}}) {
        // The same r is reused for all the cases, so each call has to write all four fields; a
        // leftover from the case before would fail the comparison.
        evaluateCropSize(f.source, f.target, r);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), f.want)
            << f.source.right << "x" << f.source.bottom << " into " << f.target.right << ":" << f.target.bottom;
    }
    // The test allocated the holder, so it deletes it here and clears the pointer before data goes
    // out of scope.
    delete data.pParamsHolder;
    data.pParamsHolder = nullptr;
}

}  // namespace
