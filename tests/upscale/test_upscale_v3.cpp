// Crop and upscale, third generation, with the stand-in maker's library.
#include "VimoUpscaleV3.h"
#include "upscale_fixture.h"

namespace {

using namespace android;

// The tuning and switches as the library left them at load, before a test wrote them.
struct Tuning {
    // Field lengths differ by block: 9 values for the default one, 10 for ultra-wide, 8 each for
    // front and tele. The side blocks begin with a camera id, so their estimate, thread count and
    // sizes sit one slot later than in params.
    std::vector<int32_t> params, wide, front, tele;
    std::vector<int64_t> scalars;  // front zoom, portrait ratio, estimate, last time
};
// Initialised at namespace scope, so the copies are taken before main runs a test. A copy made
// inside the test body would depend on which tests had run before it, because register and several
// tests write these globals. The end pointers repeat the array lengths and must change with them.
const Tuning kAtLoad = {{g_upscalev3_params, g_upscalev3_params + 9},
                        {g_upscalev3_ultrawide_params, g_upscalev3_ultrawide_params + 10},
                        {g_upscalev3_front_params, g_upscalev3_front_params + 8},
                        {g_upscalev3_tele_params, g_upscalev3_tele_params + 8},
                        {g_upscalev3_frontzoomsupport, g_upscalev3_portraitratiosupport, g_upscalev3_estimate_time,
                         g_upscalev3_last_time}};

TEST(UpscaleV3Load, TuningAndSwitchesStartAtTheDefaults) {
    // Front and tele share one set of defaults. Slot 0 is the camera id, and -1 there matches none
    // of the ids the tests use, so requests fall through to the default block.
    const std::vector<int32_t> side = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
    EXPECT_EQ(kAtLoad.params, (std::vector<int32_t>{250, 50, 4, 1600, 16777216, 8000, 6000, 1, 0}));
    EXPECT_EQ(kAtLoad.wide, (std::vector<int32_t>{-1, 250, 50, 4, 1600, 16777216, 8000, 6000, -1, -1}));
    EXPECT_EQ(kAtLoad.front, side);
    EXPECT_EQ(kAtLoad.tele, side);
    EXPECT_EQ(kAtLoad.scalars, (std::vector<int64_t>{0, 0, 250, 250}));
    // The first get-info, before any register, reports the load values too.
    EXPECT_EQ(infoAt12Mp(upScaleGetInfoFuncV3), (std::vector<int32_t>{250, 223}));
}

// Common ground for the tests that go through register and process. Only the four scalar globals
// are reset here; a test that writes one of the parameter arrays has to put the old values back
// itself, or the next test in the same process starts from them.
class UpscaleV3 : public UpscaleRequest {
public:
    // The scalars are process-wide and register can overwrite them from JSON, so they return to
    // their load values before each test. Both timing values are set because get-info uses the two
    // together.
    void SetUp() override {
        UpscaleRequest::SetUp();
        g_upscalev3_frontzoomsupport = 0;
        g_upscalev3_portraitratiosupport = 0;
        g_upscalev3_estimate_time = 250;
        g_upscalev3_last_time = 250;
    }
    void TearDown() override {
        // Runs while the base fixture still stands. Some tests have already unregistered by now,
        // and some never registered with success, so a repeated or early unregister with a null
        // argument has to be harmless.
        upScaleUnregisterV3(nullptr);
        UpscaleRequest::TearDown();
    }
    // Adds to the request's parameters and overwrites keys of the same name. Keys that are not
    // listed keep the value of an earlier call, which the zoom window test and the failed load
    // test rely on.
    void setAll(const std::vector<std::pair<const char*, const char*>>& kv) {
        for (const auto& [k, v] : kv) params().setValue(k, v);
    }
};

// One run of process: the frame, the parameters and capture mode that go in, then the status, the
// frame size, the library call and the log lines that must come out. Members with an initializer
// may be left off the end of a row, so frontZoom is 0 unless a row gives it.
struct Row {
    const char* what;
    uint32_t format;
    uint32_t w, h;
    std::vector<std::pair<const char*, const char*>> params;
    int capMode;
    int status;
    // The size is compared with the frame that replaces the input. A crop whose output has the
    // input's own size, such as 400x300, must still be written out here, because 0 means that the
    // buffer pointer itself stays the same.
    uint32_t outW, outH;   // 0: frame unchanged
    const char* journal;   // expected in the library's scale line ("" for no call)
    std::vector<std::string> lines = {};  // info lines, each printed once
    int32_t frontZoom = 0;
};

class UpscaleV3Rows : public UpscaleV3, public ::testing::WithParamInterface<Row> {};

TEST_P(UpscaleV3Rows, CropAndScaleAsTheRowSays) {
    const Row& r = GetParam();
    // Register comes before the switch is set, since it reads the front zoom switch from JSON and
    // could otherwise overwrite the row's value.
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    g_upscalev3_frontzoomsupport = r.frontZoom;
    makeFrame(r.format, r.w, r.h);
    request->capMode = DIZCapMode(r.capMode);
    // Every row gets the same request crop, and it differs from the windows that the ratio and
    // zoom rows expect, so a run that wrongly kept it would show. The log prints a rectangle as
    // left, right, top, bottom, here (20, 220, 10, 160), while the library's journal prints left,
    // top, right, bottom.
    request->cropRect = {20, 10, 220, 160, {}};
    setAll(r.params);
    // Drops what register and the setup logged, so the counts of exactly one below cover process
    // alone.
    log.take();
    EXPECT_EQ(upScaleProcessV3(request.get()), r.status);
    const std::vector<LogLine> seen = log.take();
    for (const std::string& line : r.lines) EXPECT_EQ(linesAt(seen, "INFO", line), 1u) << line;
    // The P010 path has neither the crop-stage summary nor the extension flags.
    if (r.format == DIZ_FMT_P010) {
        EXPECT_EQ(linesAt(seen, "INFO", "final crop stage ", false), 0u);
        EXPECT_EQ(linesAt(seen, "INFO", "KEY_OUTPUT_FORMAT ", false), 0u);
    }
    const auto size = frameSize();
    const std::vector<std::string> calls = journal("libUpScale", "scale ");
    // An unchanged frame means the very same buffer and no scale call, even where the status is 0,
    // as when nothing needs scaling or the format is not supported.
    if (r.outW == 0) {
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
        EXPECT_TRUE(calls.empty());
    } else {
        EXPECT_NE(request->dizInputBuff[0].imageBuffer, input);
        // Process owns the exchange of buffers: it puts the new one into the request and releases
        // the old one. From here on input is only an address to compare and must not be read
        // through.
        EXPECT_FALSE(DIZMemTrace::isAllocated(input));
        EXPECT_EQ(size, std::make_pair(r.outW, r.outH));
    }
    if (r.journal[0] != '\0') {
        // Fatal on purpose, because calls[0] is read next and would be out of range if the library
        // had not been called.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find(r.journal), std::string::npos) << calls[0];
    }
}

// Worked windows on 400x300: the ratios 0.25 to 0.75 give 100,75,300,225. Zoom 2 gives a 200x150
// window at 100,75, whose top is made even, so it is 100,74,300,224. Growing only the width leaves
// an ordinary frame alone (800x300), yet forces an upscale for a camera extension (600x300). The
// P010 stride of 400 is 200 samples of two bytes. The name of each row becomes the test name, so
// it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpscaleV3Rows,
    ::testing::Values(
        Row{"same_size_no_crop", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, 0, 0, 0, "",
            {"input img WxH: 400x300, Stride: 400 outputWidth 400 x outputHeight 300,cHDRCropEnable:0",
             "zoomRatio = 1.000000, cropStage = 1", "final crop stage 1",
             "KEY_OUTPUT_FORMAT -1, needDownScaleForExtension 0, forceExtensionUpscale 0, isFromExtension 0",
             "Process do not need upscale"}},
        Row{"one_dimension_larger", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "800"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, 0, 0, 0, ""},
        Row{"enlargement_8000x6000", DIZ_FMT_NV21, 4000, 3000,
            {{"output_width", "8000"}, {"output_height", "6000"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, 0, 8000,
            6000, "window 0,0,4000,3000 method 1 threads 4 sharpen 1",
            {"Upscale process img inputFormat: 8", "scaleRuntimeParam: Numthread 4,scaleMethod 1,sharpen 1"}},
        Row{"ratio_window", DIZ_FMT_NV21, 400, 300,
            {{"upscale_crop_left_ratio", "0.25"}, {"upscale_crop_top_ratio", "0.25"},
             {"upscale_crop_right_ratio", "0.75"}, {"upscale_crop_bottom_ratio", "0.75"}},
            0, 0, 400, 300, "window 100,75,300,225 method 1 threads 4 sharpen 0",
            {"zoomRatio = 1.000000, cropStage = 16", "final crop stage 16", "cropRect in upscale(20, 220, 10, 160)",
             "cropRect in upscale(100, 300, 75, 225) by ParamsHolder. "}},
        Row{"ratio_window_mode_1_without_front_zoom", DIZ_FMT_NV21, 400, 300,
            {{"upscale_crop_left_ratio", "0.25"}, {"upscale_crop_top_ratio", "0.25"},
             {"upscale_crop_right_ratio", "0.75"}, {"upscale_crop_bottom_ratio", "0.75"}},
            1, 0, 0, 0, "", {"unsupported crop stage", "final crop stage 0"}},
        // A ratio window without width leaves no window: the whole frame is scaled to the output.
        Row{"empty_ratio_window", DIZ_FMT_NV21, 400, 300,
            {{"upscale_crop_left_ratio", "0.5"}, {"upscale_crop_top_ratio", "0.25"},
             {"upscale_crop_right_ratio", "0.5"}, {"upscale_crop_bottom_ratio", "0.75"}, {"output_width", "800"},
             {"output_height", "600"}},
            0, 0, 800, 600, "out 800x600 stride 800 window 0,0,400,300",
            {"cropRect in upscale(200, 200, 75, 225) by ParamsHolder. "}},
        Row{"zoom_window", DIZ_FMT_NV21, 400, 300,
            {{"crop_stage", "16"}, {"crop_type", "1"}, {"zoom_ratio", "2.0"}}, 0, 0, 400, 300,
            "window 100,74,300,224",
            {"zoomRatio = 2.000000, cropStage = 16",
             "input: width_400, height_300. CropRegion: left_100, top_74, right_300, bottom_224. zoomRation:2.000000",
             "cropRect in upscale(100, 300, 74, 224)"}},
        // A crop with an output width of 0 takes the frame's size.
        Row{"zoom_window_output_width_0", DIZ_FMT_NV21, 400, 300,
            {{"crop_stage", "16"}, {"crop_type", "1"}, {"zoom_ratio", "2.0"}, {"output_width", "0"}, {"output_height", "600"}},
            0, 0, 400, 300,
            "window 100,74,300,224"},
        Row{"zoom_below_one_is_one", DIZ_FMT_NV21, 400, 300,
            {{"crop_stage", "16"}, {"crop_type", "1"}, {"zoom_ratio", "0.5"}}, 0, 0, 400, 300, "window 0,0,400,300"},
        Row{"extension_force_upscale", DIZ_FMT_NV21, 400, 300,
            {{"is_from_camera_extension", "1"}, {"crop_stage", "1"}, {"crop_type", "1"}, {"output_format", "35"},
             {"output_width", "600"}, {"output_height", "300"}},
            0, 0, 600, 300, "window 0,0,400,300",
            {"input img WxH: 400x300, Stride: 400 outputWidth 600 x outputHeight 300,cHDRCropEnable:0",
             "KEY_OUTPUT_FORMAT 35, needDownScaleForExtension 0, forceExtensionUpscale 1, isFromExtension 1",
             "extension force upscale"}},
        // Neither side larger than the input: no forced upscale.
        Row{"extension_same_size_not_forced", DIZ_FMT_NV21, 400, 300,
            {{"is_from_camera_extension", "1"}, {"crop_stage", "1"}, {"crop_type", "1"}, {"output_format", "35"},
             {"output_width", "400"}, {"output_height", "300"}},
            0, 0, 0, 0, "",
            {"KEY_OUTPUT_FORMAT 35, needDownScaleForExtension 0, forceExtensionUpscale 0, isFromExtension 1",
             "Process do not need upscale"}},
        Row{"bypass_crop_in_mode_2", DIZ_FMT_NV21, 400, 300,
            {{"is_capture_bypass_crop", "1"}, {"crop_stage", "16"}, {"crop_type", "1"}}, 2, 0, 0, 0, "",
            {"APP do not need crop", "final crop stage 0"}},
        Row{"p010", DIZ_FMT_P010, 200, 150,
            {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"},
             {"is_capture_bypass_crop", "1"}},
            0, 0, 400, 300, "format 18 depth 10 in 200x150 stride 400",
            {"input img WxH: 200x150, Stride: 400 outputWidth 400 x outputHeight 300",
             "zoomRatio = 1.000000, cropStage = 1", "origin inputBufferPlanes size[200,  150]",
             "scaleRuntimeParam: numThreads 4,scaleMethod 0,sharpen 0"}},
        Row{"p010_front_zoom_crops", DIZ_FMT_P010, 200, 150, {{"crop_stage", "2"}, {"crop_type", "1"}}, 1, 0, 200,
            150, "", {"front zoom enable", "crop stage in upscale", "final upscale crop rect(0, 0, 200, 150)"}, 1},
        Row{"p010_mode_1_stage_16_without_front_zoom", DIZ_FMT_P010, 200, 150,
            {{"crop_stage", "16"}, {"crop_type", "1"}}, 1, 0, 0, 0, "",
            {"unsupported crop stage", "Process do not need upscale"}},
        Row{"unsupported_format", DIZ_FMT_RAW16, 200, 150,
            {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, 0, 0, 0,
            "", {"Format not support: 32"}}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.what); });

// Checks the window arithmetic on its own first, then the same adjustment through process, where
// the crop_stage, crop_type and turbo raw key lead to it.
TEST_F(UpscaleV3, TurboRawEdgeCropRescalesTheRequestsCropAndUsesTwoThreads) {
    const struct {
        const char* what;
        int32_t crop[4];  // the request's cropRect: left, top, right, bottom
        int width, height;
        std::vector<int> window;
    } cases[] = {
        {"centred crop", {500, 375, 3500, 2625}, 2000, 1500, {250, 186, 1750, 1310}},
        {"reversed crop keeps an empty window", {300, 200, 100, 100}, 800, 600, {600, 400, 600, 400}},
        {"window past the frame is clipped", {-100, -50, 500, 350}, 400, 300, {0, 0, 400, 300}},
        {"empty spans on a negative size", {10, 10, 10, 10}, -5, -7, {0, 0, -5, -7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _Rect w{0, 0, 0, 0};
        _UpScaleRuntimeParams rp;
        // Starts at 4 so that the expected 2 can only come from the call, which writes the thread
        // count as well as the window.
        rp.numThreads = 4;
        request->cropRect = {c.crop[0], c.crop[1], c.crop[2], c.crop[3], {}};
        log.take();
        adjustCropRect(request.get(), c.width, c.height, w, rp);
        EXPECT_EQ((std::vector<int>{w.left, w.top, w.right, w.bottom}), c.window);
        EXPECT_EQ(rp.numThreads, 2);
    }
    // The centred crop is set again because the loop left its last case in the request. The
    // process run below uses it too.
    request->cropRect = {500, 375, 3500, 2625, {}};
    _Rect w{0, 0, 0, 0};
    _UpScaleRuntimeParams rp;
    adjustCropRect(request.get(), 2000, 1500, w, rp);
    EXPECT_EQ(linesAt(log.take(), "INFO", "original crop:(500 375 3500 2625 ) IMG Width:4000, Height:3000"), 1u);

    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    // The reference size 4000x3000 shrinks to 200x150, a factor of 0.05. Left 25 becomes 24, top
    // 18.75 becomes 18, the width is 150 and the height 112.5 becomes 112, which gives the window
    // 24,18,174,130.
    makeFrame(DIZ_FMT_NV21, 200, 150);
    setAll({{"crop_stage", "16"}, {"crop_type", "1"}, {DIZCropUtils::kTurboRawEdgeCropKey, "1"}});
    EXPECT_EQ(upScaleProcessV3(request.get()), 0);
    const std::vector<std::string> calls = journal("libUpScale", "scale ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("window 24,18,174,130 method 1 threads 2"), std::string::npos) << calls[0];
}

// The ratios select 100,75,300,225, which is 200x150 and so equal to the output size. With nothing
// to resample, every sample of the output has to equal the input sample at the window's offset.
TEST_F(UpscaleV3, AWindowOfTheOutputSizeIsCopiedExactly) {
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    makeFrame(DIZ_FMT_NV21, 400, 300);
    setAll({{"upscale_crop_left_ratio", "0.25"}, {"upscale_crop_top_ratio", "0.25"},
            {"upscale_crop_right_ratio", "0.75"}, {"upscale_crop_bottom_ratio", "0.75"},
            {"output_width", "200"}, {"output_height", "150"}});
    // A copy of the input to compare with: the step releases the original.
    DizHostBufferSpec spec{DIZ_FMT_NV21, 400, 300};
    // The test owns this second buffer and releases it at the end. It is made from the same format
    // and size as the frame, so the input's whole allocation can be copied over in one piece.
    void* copy = DizHostBuffers::create(spec, __FILE__, __LINE__);
    DizHostBufferLayout l;
    DizHostBuffers::layout(input, &l);
    std::memcpy(DizHostBuffers::data(copy), DizHostBuffers::data(input), l.allocSize);
    ASSERT_EQ(upScaleProcessV3(request.get()), 0);
    // The test set neither key. Process has to write both into the parameters when it takes the
    // window from the ratios.
    EXPECT_EQ(params().getValue("crop_type"), "4");
    EXPECT_EQ(params().getValue("crop_stage"), "16");
    void* out = request->dizInputBuff[0].imageBuffer;
    // Mismatches are counted rather than checked one by one, so a shifted window gives one failure
    // and not up to 45000.
    size_t bad = 0;
    for (uint32_t y = 0; y < 150; ++y) {
        for (uint32_t x = 0; x < 200; ++x) bad += sample(out, 0, y, x, false) != sample(copy, 0, y + 75, x + 100, false);
    }
    // Chroma has half the rows: 150 / 2 = 75, and the top offset 75 / 2 is cut to 37. The two
    // chroma values lie interleaved, so the horizontal offset stays 100 values, which is 50 pairs.
    for (uint32_t y = 0; y < 75; ++y) {
        for (uint32_t i = 0; i < 200; ++i) bad += sample(out, 1, y, i, false) != sample(copy, 1, y + 37, i + 100, false);
    }
    EXPECT_EQ(bad, 0u);
    DIZMemTrace::HardwareBuff::release(copy, __FILE__, __LINE__);
}

// The crop alone makes process call the library, so the failure comes from the scale call itself.
// The library's own status must reach the caller, and nothing that marks a finished crop may be
// left behind.
TEST_F(UpscaleV3, LibraryFailureReturnsItsStatusAndKeepsTheFrame) {
    root->writeControl("libUpScale", R"({"fail_process": -5})");
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    makeFrame(DIZ_FMT_NV21, 400, 300);
    DizHostBufferSpec spec{DIZ_FMT_NV21, 400, 300};
    source = DizHostBuffers::create(spec, __FILE__, __LINE__);
    android::DIZSourceImage src{source};
    // The request only borrows this pointer, and src lives on the stack of the test body.
    request->pSourceImage = &src;
    setAll({{"crop_stage", "16"}, {"crop_type", "1"}, {"zoom_ratio", "2"}});
    EXPECT_EQ(upScaleProcessV3(request.get()), -5);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    // The right edge stays at 0 and the upscale_cropped mark stays absent, because later steps
    // would otherwise take the uncropped frame for a cropped one.
    EXPECT_EQ(request->srcCropRect.right, 0);
    EXPECT_FALSE(params().hasValue("upscale_cropped"));
    EXPECT_TRUE(logged("Upscale failed !"));
    // Cleared before src goes out of scope. TearDown still works with the request after the body
    // returns and would find a dangling pointer.
    request->pSourceImage = nullptr;
}

// The crop is given in the turned 300x400 frame, and the record must be in the coordinates of the
// 400x300 source.
TEST_F(UpscaleV3, SourceCropRecordMapsTheWindowBackThroughTheTurn) {
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    makeFrame(DIZ_FMT_NV21, 300, 400);  // turned by the rotate step from 400 x 300
    DizHostBufferSpec spec{DIZ_FMT_NV21, 400, 300};
    source = DizHostBuffers::create(spec, __FILE__, __LINE__);
    android::DIZSourceImage src{source};
    request->pSourceImage = &src;
    request->enabledAlgoList = {DIZ_ALGO_FILTER};
    // Traced with a source height of 300: the 90 degree formula turns 10,20,110,170 into
    // 20,190,170,290. The vertical flip then replaces top and bottom by 300 - 290 = 10 and 300 -
    // 190 = 110.
    request->cropRect = {10, 20, 110, 170, {}};
    setAll({{"chdr_crop_enable", "1"}, {"crop_stage", "1"}, {"crop_type", "4"}, {"has_done_rotate_angle", "90"},
            {"has_done_mirror", "1"}});
    log.take();
    ASSERT_EQ(upScaleProcessV3(request.get()), 0);
    const std::vector<LogLine> seen = log.take();
    EXPECT_EQ(linesAt(seen, "INFO", "srcOri: 90, srcMirror: 1"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "src crop rect (20,170,10,110)"), 1u);
    const DIZSrcCropRect& s = request->srcCropRect;
    // 90: (t, sh - r, b, sh - l), then the vertical flip of a mirror.
    EXPECT_EQ((std::vector<int>{s.left, s.top, s.right, s.bottom}), (std::vector<int>{20, 10, 170, 110}));
    EXPECT_EQ(params().getValue("upscale_cropped"), "1");
    request->pSourceImage = nullptr;
}

// With the portrait ratio switch a scaled picture's size goes to the source crop record, the
// longer side first; a failed run leaves the record alone.
TEST_F(UpscaleV3, PortraitRatioSwitchRecordsTheScaledPictureSize) {
    // The scaled row asks for 300x400 and expects 400 by 300 in the record, which shows that the
    // sides are ordered by length and not copied as width and height.
    struct Case {
        const char* name;
        const char* control;  // library control, null: none
        int status;
        int32_t pictureWidth, pictureHeight;
    } cases[] = {
        {"scaled", nullptr, 0, 400, 300},
        {"library failure", R"({"fail_process": -5})", -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.control != nullptr) root->writeControl("libUpScale", c.control);
        ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
        // Set after register, which reads this switch from JSON as well.
        g_upscalev3_portraitratiosupport = 1;
        // Cleared for each row, so that the 400 by 300 of the scaled row cannot remain and be
        // mistaken for a record written by the failed run.
        request->srcCropRect = DIZSrcCropRect{};
        // The first row's run leaves its output in the slot. It is released before makeFrame puts
        // a new input there, or the buffer would leak.
        if (request->dizInputBuff[0].imageBuffer != nullptr) request->releaseInputBuffer(0);
        makeFrame(DIZ_FMT_NV21, 200, 150);
        setAll({{"output_width", "300"}, {"output_height", "400"}, {"crop_stage", "1"}, {"crop_type", "1"}});
        EXPECT_EQ(upScaleProcessV3(request.get()), c.status);
        EXPECT_EQ(request->srcCropRect.pictureWidth, c.pictureWidth);
        EXPECT_EQ(request->srcCropRect.pictureHeight, c.pictureHeight);
        // Lets the next row register anew, after its own library control has been written.
        upScaleUnregisterV3(nullptr);
        if (c.control != nullptr) root->removeControl("libUpScale");
    }
}

// A slogan bitmap with an ultra-wide output size crops a region of the input's aspect on either path.
TEST_F(UpscaleV3, UltraWidePictureSizeCropsOnEitherPath) {
    // The expected window keeps the full width of 400 and takes the height 400 x 360 / 640 = 225.
    // Top is (300 - 225) / 2 = 37 with the half cut off, and bottom is 37 + 225 = 262.
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    for (const uint32_t format : {DIZ_FMT_NV21, DIZ_FMT_P010}) {
        SCOPED_TRACE(format);
        // Both frames are padded to 416 samples a row, which is 416 bytes at 8 bits and 832 for
        // P010, and to 304 rows. The window must follow the 400x300 picture and not the padded
        // size.
        makeFrame(format, 400, 300, format == DIZ_FMT_P010 ? 832 : 416, 304);
        request->sloganInfo.slogans.assign(1, slogan_info_t());
        slogan_info_t& s = request->sloganInfo.slogans[0];
        s.refWidth = s.sloganHeight = s.sloganWidth = 1;
        // The text parses as a nonzero address, which is enough for a bitmap to count as present.
        // No bitmap lies behind it, so this path must not read through it.
        s.KV = {{"waterwarkbmpobj", "12"}};
        request->sloganInfo.bgWidth = 101;
        request->sloganInfo.bgHeight = 51;
        setAll({{DIZCropUtils::kUWOutputSizeKey, "[640, 360]"}, {"crop_stage", "1"}, {"crop_type", "1"}});
        log.take();
        EXPECT_EQ(upScaleProcessV3(request.get()), 0);
        EXPECT_EQ(frameSize(), std::make_pair(640u, 360u));
        // 8-bit only: (101 x 640 / 400 + 1) and (51 x 360 / 300 + 1), each with bit 0 cleared.
        const bool p010 = format == DIZ_FMT_P010;
        // On the 8-bit path 101 grows to 161, plus 1 is 162, already even, and 51 grows to 61,
        // plus 1 is 62. The P010 path leaves the background size as it came in.
        EXPECT_EQ(request->sloganInfo.bgWidth, p010 ? 101u : 162u);
        EXPECT_EQ(request->sloganInfo.bgHeight, p010 ? 51u : 62u);
        const std::vector<LogLine> seen = log.take();
        for (const char* line : {"uw output need upscale", "cropRect in upscale(0, 400, 37, 262)"}) {
            EXPECT_EQ(linesAt(seen, "INFO", line), 1u) << line;
        }
        // The parameters ask for stage 1. The 8-bit path moves to stage 16 once the ultra-wide
        // size calls for a crop, and it alone logs the summary.
        EXPECT_EQ(linesAt(seen, "INFO", "final crop stage 16"), format == DIZ_FMT_P010 ? 0u : 1u);
        const std::vector<std::string> calls = journal("libUpScale", "scale ");
        // The last entry is the one to check, since the journal may still hold the call of the
        // first format. The fatal check guards back(), which is undefined on an empty vector.
        ASSERT_FALSE(calls.empty());
        EXPECT_NE(calls.back().find("window 0,37,400,262"), std::string::npos) << calls.back();
        // Frees this pass's output before the next makeFrame fills slot 0 again.
        request->releaseInputBuffer(0);
    }
}

TEST_F(UpscaleV3, DebugSwitchDumpsBothImagesOnEitherPath) {
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    expectDebugDumps(upScaleProcessV3);
}

// The output is half the input on each side, a case in which the library is not called at all.
TEST_F(UpscaleV3, ExtensionDownscaleUsesTheHostConverter) {
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    // Padded to 448 by 320 on purpose: the logged region has to be the 400x300 picture and not the
    // allocated area.
    makeFrame(DIZ_FMT_NV21, 400, 300, 448, 320);
    setAll({{"is_from_camera_extension", "1"}, {"output_width", "200"}, {"output_height", "150"},
            {"crop_stage", "1"}, {"crop_type", "1"}});
    EXPECT_EQ(upScaleProcessV3(request.get()), 0);
    EXPECT_EQ(frameSize(), std::make_pair(200u, 150u));
    EXPECT_TRUE(journal("libUpScale", "scale ").empty());
    // The whole input is the window.
    EXPECT_TRUE(logged("downscale for extension, ret: 0, roi.left: 0, roi.top: 0, roi.width: 400, roi.height: 300"));
}

// Register succeeds first, so a failure seen here comes from the buffers and not from an absent
// library.
TEST_F(UpscaleV3, AllocationOrLockFailuresLeaveTheFrame) {
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    expectBufferFailuresLeaveTheFrame(upScaleProcessV3);
}

// Each pair names a library variant and the message its load must log; null goes with the message
// for a library that cannot be opened. The variant without the version function is covered by the
// retry test.
TEST_F(UpscaleV3, RecordLibraryAndEntryRefusals) {
    expectRegisterRefusals(upScaleRegisterV3, upScaleUnregisterV3, g_diz_upscalev3_lib, "libUpScale.so",
                           " g_diz_upscalev3_lib malloc fail!", "upscaleV3",
                           {{nullptr, "open libUpScale.so fail!"},
                            {"upscale-noscale", "loadlibrary: find UpScaleImage failed"},
                            {"upscale-noroi", "loadlibrary: find UpScaleImageFromROI failed"}});
}

// The parameter text of a debug run, line by line from the records handed over and the
// request's crop rectangle; the P010 path in its own trace section.
TEST_F(UpscaleV3, DebugRunWritesTheParameterTextInItsTraceSection) {
    // Registered before the values are tuned, because register may write the same array from JSON.
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    int32_t saved[9];
    std::copy(g_upscalev3_params, g_upscalev3_params + 9, saved);
    // The values are all distinguishable in the dump: 3 threads, method 2 for 8-bit and 5 for
    // P010. The output width of 400 equals one of the two sizes, so sharpen is on. Its expected
    // value 2 matches the whole thousands of 2600.
    const int32_t tuned[9] = {250, 50, 3, 2600, 16777216, 400, 6000, 2, 5};  // 400 wide: sharpen 2
    std::copy(tuned, tuned + 9, g_upscalev3_params);
    struct Case {
        uint32_t format, stride;
        const char* section;
        int method;
    };
    for (const Case& c : {Case{DIZ_FMT_NV21, 256, "upScaleProcess", 2}, Case{DIZ_FMT_P010, 512, "upScaleProcessP010", 5}}) {
        SCOPED_TRACE(c.section);
        request->cropRect = {3, 5, 120, 90, {}};
        // Hides the fixture's member of the same name and captures only this pass.
        LogCapture log;
        const DebugRun run = debugRun(upScaleProcessV3, c.format, c.stride, "_upscale_v3_para_output.txt");
        EXPECT_EQ(linesAt(log.take(), "ERROR", "parameter dump failed"), 0u);
        // rfind with position 0 is a test for a prefix. The comma matters: without it the 8-bit
        // name upScaleProcess would also match upScaleProcessP010.
        EXPECT_EQ(run.sections.rfind(std::string(c.section) + ",", 0), 0u) << run.sections;
        // The input strides are fixed by the case, but the output strides are read from the buffer
        // that was allocated, since the allocator picks them. The crop fields show the request's
        // rectangle 3,5,120,90 although the whole 200x150 frame is scaled.
        const std::string want = "UpScale:\nAlgo Ret:0,\nInputwidth:200,\nInputheight:150,\nInputyRowStride:" +
                                 std::to_string(c.stride) + ",\nInputyColumnStride:160,\nOutputwidth:400,\n"
                                 "Outputheight:300,\nOutputyRowStride:" + std::to_string(run.out.planes[0].rowStride) +
                                 ",\nOutputyColumnStride:" + std::to_string(run.out.planes[0].scanline) +
                                 ",\nnumThreads:3,\nscaleMethod:" + std::to_string(c.method) +
                                 ",\nsharpen:2,\ncHDRCropEnable:0,\ncropRectleft:3,\ncropRecttop:5,\n"
                                 "cropRectright:120,\ncropRectbottom:90,\n";
        EXPECT_EQ(run.text, want);
    }
    // SetUp does not reset the arrays, so the tuned values would carry over into later tests.
    std::copy(saved, saved + 9, g_upscalev3_params);
}

TEST_F(UpscaleV3, RegisterReadsTheArraysAndRetriesAFailedLoad) {
    // Three ways of taking an array: the short default one replaces its first three values and
    // leaves the fourth at 1600, the front one with seven values is refused whole, and the tele
    // one with eight is taken.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {100, 60, 3});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.front.upscale", {5, 1, 2, 3, 4, 5, 6});
    DIZJsonParser::setJsonInts("com.tavro.diz.params.tele.upscale", {7, 90, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    EXPECT_EQ(g_upscalev3_params[0], 100);
    EXPECT_EQ(g_upscalev3_params[2], 3);
    EXPECT_EQ(g_upscalev3_params[3], 1600);
    EXPECT_EQ(g_upscalev3_front_params[0], -1);
    EXPECT_EQ(g_upscalev3_tele_params[0], 7);
    // The default array offers 100 and the tele array 90; the tele value wins.
    EXPECT_EQ(g_upscalev3_estimate_time, 90);
    EXPECT_TRUE(logged("get com.tavro.diz.params.front.upscale failed"));
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    // The two timing values differ here to show how they combine: (1 + 250) / 2 is 125 in whole
    // numbers.
    g_upscalev3_last_time = 1;
    g_upscalev3_estimate_time = 250;
    upScaleGetInfoFuncV3(&info);
    EXPECT_EQ(info.processTimeEstimate, 125);
    EXPECT_EQ(info.runTimeMemSize, 223);
    // At 4096x4096 get-info leaves the memory size alone. It is set to 9 beforehand so that an
    // untouched field can be told from a written one.
    info.width = info.height = 4096;
    info.runTimeMemSize = 9;
    upScaleGetInfoFuncV3(&info);
    EXPECT_EQ(info.runTimeMemSize, 9);
    upScaleUnregisterV3(nullptr);
    // Only the default and tele arrays were changed above; the front array was refused and the
    // ultra-wide one was never given.
    for (size_t i = 0; i < 9; ++i) g_upscalev3_params[i] = std::vector<int32_t>{250, 50, 4, 1600, 16777216, 8000, 6000, 1, 0}[i];
    for (size_t i = 0; i < 8; ++i) g_upscalev3_tele_params[i] = std::vector<int32_t>{-1, 250, 50, 4, 1600, 16777216, 8000, 6000}[i];

    // A fresh root: the loader knows the staged library under the old path.
    root.reset();
    // The path layer is pointed at the new root before the variant is placed there, so the next
    // register looks for the library in the new place.
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    root->useVariant("upscale-noversion", "libUpScale.so");
    EXPECT_EQ(upScaleRegisterV3(request.get()), 1);
    EXPECT_TRUE(logged("loadlibrary: find UpScale_GetVersion failed"));
    // A failed load keeps the record but leaves its handle null. Process therefore has to look at
    // the handle as well as the record before it calls the library.
    ASSERT_NE(g_diz_upscalev3_lib, nullptr);
    EXPECT_EQ(g_diz_upscalev3_lib->handle, nullptr);
    makeFrame(DIZ_FMT_NV21, 200, 150);
    // An enlargement on both sides, so process gets as far as needing the library and then returns
    // 1 with the input still in place.
    setAll({{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}});
    EXPECT_EQ(upScaleProcessV3(request.get()), 1);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_TRUE(logged("g_diz_upscalev3_lib is NULL, cannot process upscale"));
    // The same with a crop window to scale from.
    log.take();
    // The output size set above stays in the parameters, so this run differs only by its crop.
    setAll({{"crop_stage", "16"}, {"crop_type", "4"}});
    EXPECT_EQ(upScaleProcessV3(request.get()), 1);
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_TRUE(logged("g_diz_upscalev3_lib is NULL, cannot process upscale"));
}

// Register's JSON arrays, one key at a time over the load-time defaults: how many values each
// array takes, which counts are refused, and which estimate seeds both timing values.
TEST_F(UpscaleV3, RegisterArrayCountsAndSwitches) {
    const std::vector<int32_t> base = {250, 50, 4, 1600, 16777216, 8000, 6000, 1, 0};
    const std::vector<int32_t> wide = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000, -1, -1};
    const std::vector<int32_t> side = {-1, 250, 50, 4, 1600, 16777216, 8000, 6000};
    // Each row sets a single JSON key and lists all four arrays afterwards, so a value that lands
    // in the wrong block fails as well.
    struct ArrayRow {
        const char* key;
        std::vector<int32_t> values;
        std::vector<int32_t> base, wide, front, tele;  // the four arrays after register
        int32_t estimate;
        bool refused;
    };
    // Longer than any of the blocks, to show that the surplus is dropped: the default block takes
    // 9 of these, and the ultra-wide one takes 10 of the twelve below.
    const std::vector<int32_t> eleven = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<int32_t> twelve = {5, 120, 60, 2, 2000, 1, 7000, 5000, 900, 800, 11, 12};
    // The default block accepts a short list and keeps its remaining values. Front and tele refuse
    // nine and seven values and take eight. The estimate is the first value of the default array
    // but the second of a side array, whose first is the camera id; a refused array leaves it at
    // 250.
    const ArrayRow rows[] = {
        {"com.tavro.diz.params.upscale", eleven, {1, 2, 3, 4, 5, 6, 7, 8, 9}, wide, side, side, 1, false},
        {"com.tavro.diz.params.upscale", {300, 70, 3}, {300, 70, 3, 1600, 16777216, 8000, 6000, 1, 0}, wide, side,
         side, 300, false},
        {"com.tavro.diz.params.ultrawide.upscale", twelve, base,
         {5, 120, 60, 2, 2000, 1, 7000, 5000, 900, 800}, side, side, 120, false},
        {"com.tavro.diz.params.front.upscale", {2, 140, 1, 2, 3, 4, 5, 6, 7}, base, wide, side, side, 250, true},
        {"com.tavro.diz.params.front.upscale", {2, 140, 1, 2, 3, 4, 5, 6}, base, wide, {2, 140, 1, 2, 3, 4, 5, 6},
         side, 140, false},
        {"com.tavro.diz.params.tele.upscale", {3, 90, 1, 2, 3, 4, 5}, base, wide, side, side, 250, true},
    };
    auto values = [](const int32_t* a, size_t n) { return std::vector<int32_t>(a, a + n); };
    // Register changes only the values that JSON gives it, so the defaults have to be written back
    // before each row.
    auto reset = [&] {
        std::copy(base.begin(), base.end(), g_upscalev3_params);
        std::copy(wide.begin(), wide.end(), g_upscalev3_ultrawide_params);
        std::copy(side.begin(), side.end(), g_upscalev3_front_params);
        std::copy(side.begin(), side.end(), g_upscalev3_tele_params);
        g_upscalev3_estimate_time = 250;
        g_upscalev3_last_time = 250;
    };
    for (const ArrayRow& row : rows) {
        reset();
        // Without this the keys of earlier rows would still be read, and their arrays would mix
        // into this row's result.
        DIZJsonParser::clearJsonValues();
        log.take();
        DIZJsonParser::setJsonInts(row.key, row.values);
        // Called for each row without an unregister in between, so register must read the arrays
        // again even when the library is already loaded.
        ASSERT_EQ(upScaleRegisterV3(request.get()), 0) << row.key;
        EXPECT_EQ(values(g_upscalev3_params, 9), row.base) << row.key;
        EXPECT_EQ(values(g_upscalev3_ultrawide_params, 10), row.wide) << row.key;
        EXPECT_EQ(values(g_upscalev3_front_params, 8), row.front) << row.key;
        EXPECT_EQ(values(g_upscalev3_tele_params, 8), row.tele) << row.key;
        EXPECT_EQ(g_upscalev3_estimate_time, row.estimate) << row.key;
        EXPECT_EQ(g_upscalev3_last_time, row.estimate) << row.key;
        EXPECT_EQ(logged(std::string("get ") + row.key + " failed"), row.refused) << row.key;
    }
    reset();
    DIZJsonParser::clearJsonValues();
    // Two values are given and the first one is used. The portrait switch below keeps the 3 as it
    // is, without reducing it to 1.
    DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {1, 0});
    DIZJsonParser::setJsonInts("com.tavro.portrait.frame.ratio.support", {3});
    ASSERT_EQ(upScaleRegisterV3(request.get()), 0);
    EXPECT_EQ(g_upscalev3_frontzoomsupport, 1);
    EXPECT_EQ(g_upscalev3_portraitratiosupport, 3);
    // The lines are joined with newlines so that the closing newline in each search text marks the
    // end of a line, and a value such as 10 cannot pass for 1.
    std::string lines;
    for (const LogLine& l : log.take()) lines += l.text + "\n";
    EXPECT_NE(lines.find("frontzoomsupport 1\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("portriatRatioSupport 3\n"), std::string::npos) << lines;
    // Puts the arrays back for the tests that follow.
    reset();
}

TEST_F(UpscaleV3, MappingsOfTheRows) {
    _Rect out;
    // The result holds an offset and a size, not four edges: 16:9 in 4000x3000 keeps the width,
    // takes the height 4000 x 9 / 16 = 2250 and centres it at (3000 - 2250) / 2 = 375.
    evaluateCropSize({0, 0, 4000, 3000}, {0, 0, 16, 9}, out);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}), (std::vector<int>{0, 375, 4000, 2250}));
    evaluateCropSize({0, 0, 4000, 3000}, {0, 0, 1, 1}, out);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}), (std::vector<int>{500, 0, 3000, 3000}));
    // Halves round away from zero, with the sign of the quotient.
    evaluateCropSize({0, 0, 3, 2}, {0, 0, 2, 1}, out);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}), (std::vector<int>{0, 0, 3, 2}));
    // The height is 3 x -1 / 2 = -1.5, which rounds to -2, and the offset is (2 - -2) / 2 = 2.
    // Rounding by adding a half and cutting off would give -1 instead.
    evaluateCropSize({0, 0, 3, 2}, {0, 0, 2, -1}, out);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}), (std::vector<int>{0, 2, 3, -2}));
    // Right and bottom may equal the frame's size, because they are exclusive edges. Each
    // rectangle in the list below breaks a single rule: past one edge, a negative offset, or no
    // width or height.
    EXPECT_TRUE(checkCropRectValid({0, 0, 4000, 3000}, 4000, 3000));
    for (const _Rect& bad : {_Rect{0, 0, 4001, 3000}, _Rect{10, 0, 10, 3000}, _Rect{-2, 0, 100, 100},
                             _Rect{0, -2, 100, 100}, _Rect{0, 10, 100, 10}, _Rect{0, 0, 4000, 3001}}) {
        EXPECT_FALSE(checkCropRectValid(bad, 4000, 3000)) << bad.left << " " << bad.top << " " << bad.right << " "
                                                           << bad.bottom;
    }
    auto v = [](const _Rect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    // At 90 degrees the source's vertical span comes from the horizontal one: 3000 - 1100 = 1900
    // and 3000 - 100 = 2900. The mirrored case below flips that span in the height again, which
    // gives 100 to 1100.
    EXPECT_EQ(v(rect2SrcRectV3(90, 0, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{200, 1900, 1700, 2900}));
    EXPECT_EQ(v(rect2SrcRectV3(90, 1, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{200, 100, 1700, 1100}));
    log.take();
    // Without a turn the mirror is horizontal: 4000 - 1100 = 2900 and 4000 - 100 = 3900. The
    // logged rectangle lists left and right before top and bottom, and the search texts repeat the
    // log's spelling letter for letter.
    EXPECT_EQ(v(rect2SrcRectV3(0, 1, {100, 0, 1100, 500}, 4000, 3000)), (std::vector<int>{2900, 0, 3900, 500}));
    std::vector<LogLine> seen = log.take();
    EXPECT_EQ(linesAt(seen, "INFO", "do not need rotate rect for src iamge"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "src crop rect (2900,3900,0,500)"), 1u);
    // An angle other than the four quarter turns is reported as an error, but the rectangle still
    // comes back as it was given.
    EXPECT_EQ(v(rect2SrcRectV3(45, 0, {1, 2, 3, 4}, 4000, 3000)), (std::vector<int>{1, 2, 3, 4}));
    seen = log.take();
    EXPECT_EQ(linesAt(seen, "ERROR", "invalid angle 45"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "do not need rotate rect for src iamge"), 0u);
    // 180 and 270, with the mirror horizontal at 180 and vertical for 270 and an unknown angle.
    EXPECT_EQ(v(rect2SrcRectV3(180, 0, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{2900, 1300, 3900, 2800}));
    EXPECT_EQ(v(rect2SrcRectV3(180, 1, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{100, 1300, 1100, 2800}));
    // For 270 degrees the horizontal span comes from the vertical one: 4000 - 1700 = 2300 and 4000
    // - 200 = 3800, while top and bottom are the old left and right.
    EXPECT_EQ(v(rect2SrcRectV3(270, 0, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{2300, 100, 3800, 1100}));
    EXPECT_EQ(v(rect2SrcRectV3(270, 1, {100, 200, 1100, 1700}, 4000, 3000)), (std::vector<int>{2300, 1900, 3800, 2900}));
    // The mirror is applied even though the angle was rejected: 3000 - 4 = 2996 and 3000 - 2 =
    // 2998.
    EXPECT_EQ(v(rect2SrcRectV3(45, 1, {1, 2, 3, 4}, 4000, 3000)), (std::vector<int>{1, 2996, 3, 2998}));
}

// The block of a request: ultra-wide by capture mode 14 for 8-bit frames and by its camera id for
// P010, then front and tele by camera id, else the default block; sharpen where the output width
// is one of the block's sizes (the ultra-wide's third and fourth only on the 8-bit path).
TEST_F(UpscaleV3, RuntimeParametersByCameraBlock) {
    // Ten columns hold the longest of the arrays; sizes tells how many of them each one really
    // uses.
    int32_t saved[4][10];
    int32_t* arrays[4] = {g_upscalev3_params, g_upscalev3_ultrawide_params, g_upscalev3_front_params,
                          g_upscalev3_tele_params};
    const size_t sizes[4] = {9, 10, 8, 8};
    for (int a = 0; a < 4; ++a) std::copy(arrays[a], arrays[a] + sizes[a], saved[a]);
    // Each block gets its own thread count, 2, 3 and 5 against 4 in the default one, so the
    // expected threads reveal which block was chosen. Slot 0 holds the camera ids 2, 1 and 7.
    const std::vector<int32_t> ultra = {2, 250, 50, 2, 2500, 16777216, 8000, 6000, 1920, -1};
    const std::vector<int32_t> front = {1, 250, 50, 3, 3000, 16777216, 4000, 3000};
    const std::vector<int32_t> tele = {7, 250, 50, 5, 1600, 16777216, 8000, 6000};
    std::copy(ultra.begin(), ultra.end(), g_upscalev3_ultrawide_params);
    std::copy(front.begin(), front.end(), g_upscalev3_front_params);
    std::copy(tele.begin(), tele.end(), g_upscalev3_tele_params);
    // The expected sharpen values match the whole thousands of the number after the thread count:
    // 1600 gives 1, 2500 gives 2 and 3000 gives 3. A width that is not among the block's sizes
    // gives 0. The method is 1 for 8-bit and 0 for P010 in all rows, as the default block's last
    // two values say.
    struct Case {
        const char* what;
        int capMode, camera, width;
        bool p010;
        int method, threads, sharpen;
    } cases[] = {
        {"8-bit, mode 14: ultra-wide, third size", 14, 0, 1920, false, 1, 2, 2},
        {"8-bit, ultra-wide id without mode 14: default", 0, 2, 8000, false, 1, 4, 1},
        {"P010, ultra-wide id", 0, 2, 8000, true, 0, 2, 2},
        {"P010, ultra-wide third size not used", 0, 2, 1920, true, 0, 2, 0},
        {"P010, mode 14 without the id: default", 14, 0, 4000, true, 0, 4, 0},
        {"front id", 0, 1, 3000, false, 1, 3, 3},
        {"tele id", 0, 7, 6000, false, 1, 5, 1},
        {"default, other width", 0, 0, 4000, false, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request->capMode = DIZCapMode(c.capMode);
        request->logicCameraId = c.camera;
        const _UpScaleRuntimeParams r = upScaleRuntimeParamsV3(request.get(), c.width, c.p010);
        EXPECT_EQ((std::vector<int>{r.scaleMethod, r.numThreads, r.sharpen}),
                  (std::vector<int>{c.method, c.threads, c.sharpen}));
    }
    // Only the ultra-wide block has a third size: the default block's next value (its P010 method)
    // is no sharpen width.
    g_upscalev3_params[8] = 4000;
    // The loop's last case already leaves these values, but the check depends on the default
    // block, so they are set here again.
    request->capMode = DIZCapMode(0);
    request->logicCameraId = 0;
    EXPECT_EQ(upScaleRuntimeParamsV3(request.get(), 4000, false).sharpen, 0);
    for (int a = 0; a < 4; ++a) std::copy(saved[a], saved[a] + sizes[a], arrays[a]);
}

// The steps build on each other: zoom_ratio stays at 3 after it is set, and each setAll changes
// only the keys it names.
TEST_F(UpscaleV3, ZoomWindowUnlessTheCropSizeHasAnotherAspect) {
    DizBufferPlanes planes;
    planes.width = 4000;
    planes.height = 3000;
    // The rectangle is unlike any zoom window below, so a result of 12,34,1012,1034 proves that
    // the request's crop was used.
    request->cropRect = {12, 34, 1012, 1034, {}};
    // Starts from an empty rectangle on every call, so a window left from the step before cannot
    // pass.
    auto window = [&]() {
        _Rect r{0, 0, 0, 0};
        getCropInfoV3(request.get(), planes, r);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    params().setValue("zoom_ratio", "2");
    log.take();
    EXPECT_EQ(window(), (std::vector<int>{1000, 750, 3000, 2250}));
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "input: width_4000, height_3000. CropRegion: left_1000, top_750, right_3000, bottom_2250. "
                      "zoomRation:2.000000"),
              1u);
    params().setValue("zoom_ratio", "3");
    // The width is 4000 / 3 cut to 1333, and the offset (4000 - 1333) / 2 = 1333 is made even,
    // 1332. The size keeps its odd value, so right is 1332 + 1333 = 2665.
    EXPECT_EQ(window(), (std::vector<int>{1332, 1000, 2665, 2000}));
    // 3000x4000 is the frame's own 4:3 once the longer side is put first, so this does not count
    // as another aspect and the zoom window stays.
    setAll({{"crop_width", "3000"}, {"crop_height", "4000"}});
    EXPECT_EQ(window(), (std::vector<int>{1332, 1000, 2665, 2000}));
    setAll({{"crop_width", "1000"}, {"crop_height", "1000"}});
    log.take();
    EXPECT_EQ(window(), (std::vector<int>{12, 34, 1012, 1034}));
    const std::vector<LogLine> seen = log.take();
    EXPECT_EQ(linesAt(seen, "INFO", "The ratio is different: 1.000000 to 1.333333, use crop size"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "input: width_", false), 0u);
    // A crop size needs both sides: without its height the zoom window stays.
    setAll({{"crop_height", "0"}});
    EXPECT_EQ(window(), (std::vector<int>{1332, 1000, 2665, 2000}));
    setAll({{"crop_width", "0"}, {"crop_height", "1000"}});
    EXPECT_EQ(window(), (std::vector<int>{1332, 1000, 2665, 2000}));
    // A rear selfie takes the host's region, its offsets made even and its size kept.
    setAll({{"crop_width", "0"}, {"rearSelfMode", "1"}, {DIZCropUtils::kCropRegionKey, "[101, 203, 500, 400]"}});
    EXPECT_EQ(window(), (std::vector<int>{100, 202, 600, 602}));
}

TEST_F(UpscaleV3, PictureSizeFollowsTheUltraWideOutputWhenASloganBitmapIsPresent) {
    request->sloganInfo.slogans.assign(1, slogan_info_t());
    request->sloganInfo.slogans[0].refWidth = 1;
    request->sloganInfo.slogans[0].sloganHeight = 1;
    request->sloganInfo.slogans[0].sloganWidth = 1;
    params().setValue(DIZCropUtils::kUWOutputSizeKey, "[4000, 2250]");
    DizBufferDesc desc;
    // The buffer is upright while the ultra-wide size is lying, so the sides must be exchanged:
    // 4000x2250 becomes 2250x4000. The region keeps the full height, and its left edge is (3000 -
    // 2250) / 2 = 375.
    desc.width = 3000;
    desc.height = 4000;
    PictureSize size{3000, 4000};
    _Rect roi;
    // Text that is no address, or address 0: no bitmap.
    for (const char* text : {"x12", "12abc", "0", ""}) {
        // The whole text has to be a number: 12abc is refused although it begins with one.
        request->sloganInfo.slogans[0].KV = {{"waterwarkbmpobj", text}};
        updatePictureSize(request.get(), desc, size, roi);
        EXPECT_EQ(size.width, 3000) << text;
    }
    // A tagged address written unsigned (above 2^63) is an address too.
    request->sloganInfo.slogans[0].KV = {{"waterwarkbmpobj", "12970367082113679360"}};
    updatePictureSize(request.get(), desc, size, roi);
    EXPECT_EQ(size.width, 2250);
    // Set back to the starting size, since the call before has already written 2250 and the next
    // check would pass without any work done.
    size = PictureSize{3000, 4000};
    request->sloganInfo.slogans[0].KV = {{"waterwarkbmpobj", "12"}};
    updatePictureSize(request.get(), desc, size, roi);
    EXPECT_EQ(size.width, 2250);
    EXPECT_EQ(size.height, 4000);
    EXPECT_EQ((std::vector<int>{roi.left, roi.top, roi.right, roi.bottom}), (std::vector<int>{375, 0, 2625, 4000}));
    // Removes the address text before TearDown gets the request, because there is no bitmap behind
    // it.
    request->sloganInfo.slogans[0].KV.clear();
}

}  // namespace
