// Crop and upscale, first generation, with the stand-in Visidon library (older interface).
#include "VimoUpscale.h"
#include "upscale_fixture.h"

namespace {

using namespace android;

// The tuning and switches as the library left them at load, before a fixture wrote them.
const std::vector<int32_t> kAtLoad = {g_upscale_params[0], g_upscale_params[1], g_upscale_params[2],
                                      g_upscale_params[3], g_upscale_params[4], g_upscale_params[5],
                                      g_upscale_params[6], g_upscale_frontzoomsupport, g_upscale_preventdownscale,
                                      g_upscale_outputWidthHpic, g_upscale_estimate_time,
                                      int32_t(g_upscale_last_time)};

// The snapshot is a namespace-scope constant filled during static initialization, so no fixture
// has yet overwritten the globals it copies. The get-info check is different: it works on the live
// globals, so it relies on this test running ahead of the ones below, which leave other run times
// behind.
TEST(UpscaleV1Load, TuningAndSwitchesStartAtTheDefaults) {
    EXPECT_EQ(kAtLoad, (std::vector<int32_t>{250, 50, 4, 1600, 16777216, 8000, 6000, 0, 0, 0, 250, 250}));
    // The first get-info, before any register, reports the load values too.
    EXPECT_EQ(infoAt12Mp(upScaleGetInfoFuncV1), (std::vector<int32_t>{250, 572}));
}

// The tuning, switches and run times are process-wide globals, so a value set by one test would
// reach the next. This fixture puts them back before each test and drops the library record after
// it, which makes the order of the tests below irrelevant to their results.
class UpscaleV1 : public UpscaleRequest {
public:
    // The base has to go first because the next line already works through root. The variant is
    // placed under the file name that the register opens, so it must be in place before a test
    // calls upScaleRegisterV1.
    void SetUp() override {
        UpscaleRequest::SetUp();
        root->useVariant("vdupscale-v1", "libVDUpScale.so");
        // These are the same seven numbers that the load test expects, so a change to the
        // library's defaults has to be made in both places.
        const int32_t defaults[7] = {250, 50, 4, 1600, 16777216, 8000, 6000};
        std::copy(defaults, defaults + 7, g_upscale_params);
        g_upscale_frontzoomsupport = g_upscale_preventdownscale = g_upscale_outputWidthHpic = 0;
        // Get-info blends the estimate with the last run time. With both at 250 the result stays
        // 250 until a test changes one of them.
        g_upscale_estimate_time = 250;
        g_upscale_last_time = 250;
    }
    // The library is unregistered while the fixture's device root is still set up. Unregister
    // accepts null and clears g_diz_upscale_lib, so the next test's register allocates a new
    // record and opens the library again.
    void TearDown() override {
        upScaleUnregisterV1(nullptr);
        UpscaleRequest::TearDown();
    }
};

// The rows fill this aggregate by position, so a new field belongs at the end with a default
// value. Inserted elsewhere it would shift the meaning of every row.
struct Row {
    const char* what;
    uint32_t format;
    uint32_t w, h;
    std::vector<std::pair<const char*, const char*>> params;
    int capMode;
    // Each pair becomes a one-element JSON setting. They are written before the register, which is
    // the call that reads the settings into the globals.
    std::vector<std::pair<const char*, int32_t>> switches;
    // This is the expected return value. A skipped frame and a refused format both return 0, so
    // the status alone does not tell whether scaling took place; outW does.
    int status;
    uint32_t outW, outH;  // 0: frame unchanged
    // This is a fragment to find in the single recorded scale call. Left empty on a scaled row it
    // drops the check of the call; on an unchanged row the test still demands that there was no
    // call.
    const char* journal;
    std::vector<std::string> lines = {};  // info lines, each printed once
};

// Every row runs as a test of its own, with its own SetUp and TearDown, so parameters and frames
// from one row cannot carry over to another.
class UpscaleV1Rows : public UpscaleV1, public ::testing::WithParamInterface<Row> {};

TEST_P(UpscaleV1Rows, CropAndScaleAsTheRowSays) {
    const Row& r = GetParam();
    // The last two numbers are the output sizes that get sharpening, lowered from 8000 and 6000 so
    // that small frames can reach them. An 800x600 output then gets 1600 / 1000 = 1.60, and the
    // third number, 4, is the thread count seen in the journal.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {250, 50, 4, 1600, 16777216, 800, 600});
    for (const auto& [k, v] : r.switches) DIZJsonParser::setJsonInts(k, {v});
    // Without a loaded library the process call returns 1 for a frame that needs scaling, so a
    // failed register ends the row here.
    ASSERT_EQ(upScaleRegisterV1(request.get()), 0);
    makeFrame(r.format, r.w, r.h);
    request->capMode = DIZCapMode(r.capMode);
    // The rectangle is left 20, top 10, right 220, bottom 160. That is 200x150, the 4:3 shape of a
    // 400x300 frame but a different window from the whole frame or a zoom, so the journal shows
    // which source was used.
    request->cropRect = {20, 10, 220, 160, {}};
    for (const auto& [k, v] : r.params) params().setValue(k, v);
    // The register writes its own "E" and "X" lines. They are drained here, otherwise the exact
    // counts below would include them.
    log.take();
    EXPECT_EQ(upScaleProcessV1(request.get()), r.status);
    // Taking the log also empties it, so the lines are kept in one vector that all the following
    // checks share.
    const std::vector<LogLine> seen = log.take();
    for (const std::string& line : r.lines) EXPECT_EQ(linesAt(seen, "INFO", line), 1u) << line;
    // A scaled frame closes with the success and timing lines.
    const size_t scaled = r.outW != 0 ? 1u : 0u;
    EXPECT_EQ(linesAt(seen, "INFO", "upscale success"), scaled);
    EXPECT_EQ(countMessages(seen, "INFO",
                            [](const std::string& m) { return framedBy(m, "upScale process_time ", " ms"); }),
              scaled);
    // The process call writes its closing "X" on the scaling route alone. A bypass and a refused
    // format return without it.
    EXPECT_EQ(linesAt(seen, "INFO", "X"), scaled);
    const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
    // An unchanged frame means the very same buffer is still in slot 0, not merely one of equal
    // size.
    if (r.outW == 0) {
        EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
        EXPECT_TRUE(calls.empty());
    } else {
        EXPECT_EQ(frameSize(), std::make_pair(r.outW, r.outH));
    }
    // The size is asserted before calls[0] is read, since an empty vector has no first element.
    // The search is for a part of the text, so a row can name just the fields it cares about.
    if (r.journal[0] != '\0') {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(calls[0].find(r.journal), std::string::npos) << calls[0];
    }
}

// The zoom window is centred with an even left and top: at ratio 2, 400x300 gives 200x150, the top
// (300 - 150) / 2 = 75 becomes 74, and the bottom is 74 + 150 = 224. Ratio windows are plain
// products, such as 0.25 x 400 = 100. With preventdownscale on, both sides must grow, so 800x300
// is skipped. Sharpening also applies when the output width equals outputWidthHpic: 720 matches,
// 1000 does not. Row names become test names, so they must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpscaleV1Rows,
    ::testing::Values(
        Row{"no_op", DIZ_FMT_NV21, 400, 300, {{"crop_stage", "1"}, {"crop_type", "1"}}, 0, {}, 0, 0, 0, "",
            {"input img WxH: 400x300, Stride: 400 outputWidth 400 x outputHeight 300",
             "Process do not need upscale"}},
        Row{"enlargement_sharpened", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "800"}, {"output_height", "600"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, {}, 0,
            800, 600, "window 0,0,400,300 sharpen 1.60 threads 4",
            {"input img WxH: 400x300, Stride: 400 outputWidth 800 x outputHeight 600",
             "Upscale process img inputFormat: 8",
             "scaleRuntimeParam: noiseReductionStrength 0.000000,colorNoiseReductionStrength 0.000000,sharpen 1.60,"
             "numberOfProcessingThreads 4,activeCPUMask -1"}},
        Row{"third_output_width_sharpened", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "720"}, {"output_height", "540"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.outputWidthHpic", 720}}, 0, 720, 540, "window 0,0,400,300 sharpen 1.60 threads 4"},
        Row{"other_output_width_not_sharpened", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "720"}, {"output_height", "540"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.outputWidthHpic", 1000}}, 0, 720, 540, "window 0,0,400,300 sharpen 0.00 threads 4"},
        Row{"chdr_crop_to_input_size", DIZ_FMT_NV21, 400, 300,
            {{"chdr_crop_enable", "1"}, {"output_width", "0"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, {}, 0, 400,
            300, "window 20,10,220,160", {"cropRect in upscale(20, 220, 10, 160)"}},
        Row{"output_width_0_without_crop", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "0"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, {}, 0, 0, 0, ""},
        Row{"front_zoom", DIZ_FMT_NV21, 400, 300, {{"crop_stage", "2"}, {"crop_type", "1"}, {"zoom_ratio", "2"}}, 1,
            {{"com.tavro.diz.upscale.frontzoomsupport", 1}}, 0, 400, 300, "window 100,74,300,224",
            {"front zoom enable"}},
        Row{"prevent_downscale_smaller", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "300"}, {"output_height", "200"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.preventdownscale", 1}}, 0, 0, 0, ""},
        Row{"prevent_downscale_larger_in_both_scaled", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "800"}, {"output_height", "600"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.preventdownscale", 1}}, 0, 800, 600, "window 0,0,400,300"},
        Row{"prevent_downscale_larger_in_one_skips", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "800"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.preventdownscale", 1}}, 0, 0, 0, "", {"Process do not need upscale"}},
        Row{"prevent_downscale_same_width_skips", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "400"}, {"output_height", "600"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0,
            {{"com.tavro.diz.upscale.preventdownscale", 1}}, 0, 0, 0, "", {"Process do not need upscale"}},
        Row{"smaller_output_scaled", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "300"}, {"output_height", "200"}, {"crop_stage", "1"}, {"crop_type", "1"}}, 0, {}, 0,
            300, 200, "window 0,0,400,300"},
        Row{"aspect_flip_needs_crop", DIZ_FMT_NV21, 300, 400,
            {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "16"}, {"crop_type", "1"}}, 1, {}, 0,
            400, 300, "window 0,0,300,400", {"unsupported crop stage", "ratio is different, need crop"}},
        Row{"bypass_crop_at_stage_16", DIZ_FMT_NV21, 400, 300,
            {{"crop_stage", "16"}, {"crop_type", "1"}, {"is_capture_bypass_crop", "1"}}, 0, {}, 0, 0, 0, "",
            {"do not need crop", "Process do not need upscale"}},
        Row{"stage_16_crops_even_at_input_size", DIZ_FMT_NV21, 400, 300, {{"crop_stage", "16"}, {"crop_type", "1"}},
            0, {}, 0, 400, 300, "window 0,0,400,300"},
        Row{"extension_turns_front_zoom_off", DIZ_FMT_NV21, 400, 300,
            {{"is_from_camera_extension", "1"}, {"crop_stage", "2"}, {"crop_type", "1"}}, 1,
            {{"com.tavro.diz.upscale.frontzoomsupport", 1}}, 0, 0, 0, ""},
        Row{"same_aspect_no_crop", DIZ_FMT_NV21, 400, 300,
            {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "16"}, {"crop_type", "1"}}, 1, {}, 0, 0,
            0, "", {"unsupported crop stage", "Process do not need upscale"}},
        Row{"ratio_window", DIZ_FMT_YCBCR_420_888, 400, 300,
            {{"upscale_crop_left_ratio", "0.25"}, {"upscale_crop_top_ratio", "0.25"},
             {"upscale_crop_right_ratio", "0.75"}, {"upscale_crop_bottom_ratio", "0.75"}},
            0, {}, 0, 400, 300, "format 9 in 400x300 stride 400 out 400x300 stride 400 window 100,75,300,225",
            {"Upscale process img inputFormat: 9", "cropRect in upscale(20, 220, 10, 160)",
             "cropRect in upscale(100, 300, 75, 225) by ParamsHolder. "}},
        Row{"p010", DIZ_FMT_P010, 200, 150, {{"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"},
                                              {"crop_type", "1"}},
            0, {}, 0, 400, 300, "format 17 in 200x150 stride 400 out 400x300 stride 800",
            {"Upscale process img inputFormat: 17"}},
        Row{"unsupported_format", DIZ_FMT_RAW16, 200, 150, {{"output_width", "400"}, {"output_height", "300"}}, 0, {},
            0, 0, 0, "", {"Format not support: 32"}}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.what); });

// Capture mode 1 from the camera extension: crop stage 1 and no front zoom, so a smaller output
// is the host converter's scale of the whole frame, not the library's.
TEST_F(UpscaleV1, CameraExtensionScalesDownThroughTheHostConverter) {
    // The front zoom is switched on so that the test proves the extension flag overrides it; with
    // the switch off, the first half would show nothing about that.
    DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {1});
    ASSERT_EQ(upScaleRegisterV1(request.get()), 0);
    // Stride 448 and scanline 320 exceed the 400x300 picture, so a window or region computed from
    // the padded size would show up in the checks below.
    makeFrame(DIZ_FMT_NV21, 400, 300, 448, 320);
    request->capMode = DIZCapMode(1);
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"is_from_camera_extension", "1"}, {"output_width", "300"}, {"output_height", "200"},
             {"crop_stage", "16"}, {"crop_type", "1"}}) {
        params().setValue(k, v);
    }
    log.take();
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);
    const std::vector<LogLine> seen = log.take();
    EXPECT_EQ(linesAt(seen, "INFO", "input img WxH: 400x300, Stride: 448 outputWidth 300 x outputHeight 200"), 1u);
    EXPECT_EQ(frameSize(), std::make_pair(300u, 200u));
    // The new frame size could come from either scaler. The empty journal is what proves the
    // library had no part in it.
    EXPECT_TRUE(journal("libVDUpScale", "scale ").empty());
    EXPECT_EQ(linesAt(seen, "INFO",
                      "downscale for extension, ret: 0, roi.left: 0, roi.top: 0, roi.width: 400, roi.height: 300"),
              1u);

    // Without the extension the same request is a front-zoom crop by the library.
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    // The first run left its 300x200 output in the slot, so a full-size frame is needed before the
    // same request can be repeated.
    makeFrame(DIZ_FMT_NV21, 400, 300, 448, 320);
    // The output size, stage and type set above are still in the parameters; just the extension
    // flag and the zoom ratio change.
    params().setValue("is_from_camera_extension", "0");
    params().setValue("zoom_ratio", "2");
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);
    const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
    // The journal keeps growing within a test, so one entry here also confirms that the extension
    // run added none.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("window 100,74,300,224"), std::string::npos) << calls[0];
}

// The debug switch dumps the output after scaling, named by its stride and scanline.
TEST_F(UpscaleV1, AllocationOrLockFailuresLeaveTheFrame) {
    // The library is loaded before faults are injected, so that the failures come from the frame
    // buffers and not from the register.
    ASSERT_EQ(upScaleRegisterV1(request.get()), 0);
    expectBufferFailuresLeaveTheFrame(upScaleProcessV1);
}

TEST_F(UpscaleV1, DebugSwitchDumpsTheOutput) {
    ASSERT_EQ(upScaleRegisterV1(request.get()), 0);
    // The helper leaves a frame in slot 0. It is released after this call, before makeFrame puts
    // another one there.
    expectNoDumpWithoutTheSwitch(upScaleProcessV1);
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    makeFrame(DIZ_FMT_NV21, 200, 150, 256, 160);
    askEnlargement();
    g_PropEnableFlag = true;
    property_set("persist.camera.swmf.debug", "1");
    createDumpDirectory(DIZDump::getDumpPath());
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);
    // The property is cleared before the first assertion that can leave the test early. Otherwise
    // a failure would keep dumping switched on for later tests.
    property_set("persist.camera.swmf.debug", "");
    DizHostBufferLayout out;
    // The allocator may pad the output, so the stride and scanline are read from the buffer itself
    // and not assumed to be 400 and 300.
    DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &out);
    const std::vector<std::string> names = dumpNames();
    ASSERT_EQ(names.size(), 1u);
    // Local time to the second, the output's stride and scanline, the milliseconds.
    const std::string size = std::to_string(out.planes[0].rowStride) + "x" + std::to_string(out.planes[0].scanline);
    // The fourteen digits are year, month, day, hour, minute and second. The milliseconds are not
    // padded with zeros, hence one to three digits.
    EXPECT_TRUE(std::regex_match(names[0], std::regex("IMG[0-9]{14}_" + size + "_[0-9]{1,3}_upscale_after\\.yuv")))
        << names[0];
    // The dump holds whole rows with their padding: a full luma plane and a half-size interleaved
    // chroma plane, 3/2 of stride times scanline. A stride of 400 with 300 rows would give 180000
    // bytes.
    EXPECT_EQ(dumpBytes(names[0]), size_t(out.planes[0].rowStride) * out.planes[0].scanline * 3 / 2);
    // The switch off again: the next capture writes no dump.
    DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    makeFrame(DIZ_FMT_NV21, 200, 150, 256, 160);
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);
    // The earlier dump is still in the directory, so a count that stays at one means the second
    // run wrote nothing.
    EXPECT_EQ(dumpNames().size(), 1u);
}

TEST_F(UpscaleV1, FacesTakeTheFaceSharpenStrength) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {250, 50, 4, 1600, 16777216, 800, 600});
    // The value is in thousandths, so 2500 becomes 2.5. The 800x600 output would otherwise get
    // 1.60, which makes the two strengths easy to tell apart.
    DIZJsonParser::setJsonInts("com.tavro.diz.upscale.facesharpen", {2500});
    ASSERT_EQ(upScaleRegisterV1(request.get()), 0);
    makeFrame(DIZ_FMT_NV21, 400, 300);
    const uint32_t tag = DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
    ASSERT_NE(tag, 0u);
    DIZVendorTags::fillVendorTagMap(tags);
    request->vendorTagMap = &tags;
    // There is room for two entries and 64 data bytes. A 16-byte value does not fit inside an
    // entry itself, so it needs the data area.
    camera_metadata_t* plain = allocate_camera_metadata(2, 64);
    uint8_t blob[16] = {};
    blob[8] = 2;  // two faces
    add_camera_metadata_entry(plain, tag, blob, sizeof(blob));
    // The request gets a copy, which lets the plain block be freed on the next line.
    request->logicMeta[0] = DIZMetadata::copyMetadata(plain);
    free_camera_metadata(plain);
    params().setValue("output_width", "800");
    params().setValue("output_height", "600");
    // This local capture hides the fixture's log for the rest of the test.
    LogCapture log;
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "facesharpen 2.500000"), 1u);
    const std::vector<std::string> calls = journal("libVDUpScale", "scale ");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("sharpen 2.50"), std::string::npos) << calls[0];
    EXPECT_EQ(journal("libVDUpScale", "runtime cpu mask -1").size(), 1u);
}

TEST_F(UpscaleV1, GetInfoRegisterAndAMissingLibrary) {
    AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    upScaleGetInfoFuncV1(&info);
    EXPECT_EQ(info.runTimeMemSize, 572);
    info.width = 8000;
    info.height = 6000;
    // The 3 is a marker. At 8000x6000 the function leaves the memory field alone, so a caller
    // keeps whatever it had stored there.
    info.runTimeMemSize = 3;
    upScaleGetInfoFuncV1(&info);
    EXPECT_EQ(info.runTimeMemSize, 3);

    // A null request: "E" and -1 at once; a register that loads the library: "E", the load's "X"
    // and its own.
    log.take();
    EXPECT_EQ(upScaleRegisterV1(nullptr), -1);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "X"), 0u);
    }
    // Six numbers are one short of the set. The register still succeeds, but it takes none of
    // them: the first value stays 250 instead of becoming 1.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.upscale", {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(upScaleRegisterV1(request.get()), 0);
    {
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "E"), 1u);
        EXPECT_EQ(linesAt(lines, "INFO", "X"), 2u);
        EXPECT_NE(linesAt(lines, "", "get com.tavro.diz.params.upscale failed", false), 0u);
    }
    EXPECT_EQ(g_upscale_params[0], 250);
    makeFrame(DIZ_FMT_NV21, 200, 150);
    EXPECT_EQ(upScaleProcessV1(request.get()), 0);  // nothing to do
    // The estimate is set to a known start, while the last run time stays as the skipped frame
    // left it. The results fit a halved sum with a last run of 1 ms: (250 + 1) / 2 = 125 without
    // the fraction, then (125 + 1) / 2 = 63.
    g_upscale_estimate_time = 250;
    upScaleGetInfoFuncV1(&info);
    EXPECT_EQ(info.processTimeEstimate, 125);
    upScaleGetInfoFuncV1(&info);
    EXPECT_EQ(info.processTimeEstimate, 63);
    log.take();
    EXPECT_EQ(upScaleUnregisterV1(nullptr), 0);
    EXPECT_EQ(bodiesAt(log.take(), "INFO"), (std::vector<std::string>{"E", "X"}));  // around the unload
    EXPECT_EQ(g_diz_upscale_lib, nullptr);
    log.take();
    // The load works on the record that the register allocates. With no record it logs an error
    // and creates nothing, yet returns 0, so the return value does not show that a library is
    // present.
    EXPECT_EQ(upScaleLoadlibV1(), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "g_diz_upscale_lib is null !"), 1u);
    EXPECT_EQ(g_diz_upscale_lib, nullptr);

    // The record refused, then the library missing.
    upScaleUnregisterV1(nullptr);
    // The fault hits the next native allocation, which is the library record. It is cleared right
    // after the call so that later registers can allocate.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(upScaleRegisterV1(request.get()), 1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", " g_diz_upscale_lib malloc fail!"), 1u);
    EXPECT_EQ(g_diz_upscale_lib, nullptr);
    // Resetting first destroys the old tree before the new one is built; plain assignment would
    // construct the new one while the old one still existed.
    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    ::remove(root->lib64("libVDUpScale.so").c_str());
    EXPECT_EQ(upScaleRegisterV1(request.get()), 1);
    const std::vector<LogLine> missing = log.take();
    EXPECT_EQ(linesAt(missing, "ERROR", "open libVDUpScale.so fail!"), 1u);
    EXPECT_EQ(linesAt(missing, "ERROR", "upScaleRegister fail!"), 1u);
    // A failed load leaves its record behind. Unregistering removes it, so the next case starts
    // from a fresh allocation.
    upScaleUnregisterV1(nullptr);

    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    root->useVariant("vdupscale-v1-noscale", "libVDUpScale.so");
    EXPECT_EQ(upScaleRegisterV1(request.get()), 1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "loadlibrary: find VDUpScale_ScaleImage failed"), 1u);
    upScaleUnregisterV1(nullptr);

    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    root->useVariant("vdupscale-v1-noroi", "libVDUpScale.so");
    // This time no unregister follows. The record without a usable library is what the process
    // call and the later registers below work on.
    EXPECT_EQ(upScaleRegisterV1(request.get()), 1);
    const std::vector<LogLine> failed = log.take();
    EXPECT_EQ(linesAt(failed, "", "loadlibrary: find UpScale_ScaleImageFromROI failed"), 1u);
    EXPECT_EQ(linesAt(failed, "ERROR", "upScaleRegister fail!"), 1u);
    // The 200x150 frame from above is still in the slot. Asking for 400x300 makes scaling
    // necessary, so the call cannot return early as a bypass and has to report the library.
    params().setValue("output_width", "400");
    params().setValue("output_height", "300");
    // Nothing was scaled, so the debug switch dumps nothing.
    g_PropEnableFlag = true;
    property_set("persist.camera.swmf.debug", "1");
    createDumpDirectory(DIZDump::getDumpPath());
    EXPECT_EQ(upScaleProcessV1(request.get()), 1);
    property_set("persist.camera.swmf.debug", "");
    EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
    EXPECT_TRUE(logged("g_diz_upscale_lib is NULL, cannot process upscale"));
    EXPECT_TRUE(dumpNames().empty()) << ::testing::PrintToString(dumpNames());

    // A record left without a library is loaded again by the next register, which fails again
    // while the library stays incomplete and binds it once it is whole.
    EXPECT_EQ(upScaleRegisterV1(request.get()), 1);
    root.reset();
    root = std::make_unique<StandinRoot>();
    dizfs::setDeviceRoot(root->root());
    root->useVariant("vdupscale-v1", "libVDUpScale.so");
    EXPECT_EQ(upScaleRegisterV1(request.get()), 0);
    // The record is asserted first because the next line reads its handle.
    ASSERT_NE(g_diz_upscale_lib, nullptr);
    EXPECT_NE(g_diz_upscale_lib->handle, nullptr);
}

TEST_F(UpscaleV1, ZoomWindowAndCropSizes) {
    AlgoProcessData data;
    data.pParamsHolder = new DIZParamsHolder();
    // These four numbers are markers that no zoom of a 4000x3000 frame below produces, so they
    // reveal when the request's own rectangle was used.
    data.cropRect = {1, 2, 3, 4, {}};
    DizBufferPlanes planes;
    planes.width = 4000;
    planes.height = 3000;
    _VDRect r;
    data.pParamsHolder->setValue("zoom_ratio", "3.0");
    log.take();
    getCropInfo(&data, planes, r);
    // At ratio 3 the window is 4000 / 3 = 1333 wide. The left edge (4000 - 1333) / 2 = 1333 is
    // lowered to the even 1332, and the right edge is 1332 + 1333 = 2665. The height of 1000
    // divides evenly, from 1000 to 2000.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{1332, 1000, 2665, 2000}));
    EXPECT_EQ(linesAt(log.take(), "INFO",
                      "input: width_4000, height_3000. CropRegion: left_1332, top_1000, right_2665, bottom_2000. "
                      "zoomRation:3.000000"),
              1u);
    // A 3000x3000 crop has ratio 1.0 against 1.333 for the frame. The mismatch makes the request's
    // rectangle win, although zoom_ratio is still 3.0.
    data.pParamsHolder->setValue("crop_width", "3000");
    data.pParamsHolder->setValue("crop_height", "3000");
    getCropInfo(&data, planes, r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{1, 2, 3, 4}));
    const std::vector<LogLine> seen = log.take();
    EXPECT_EQ(linesAt(seen, "INFO", "The ratio is different: 1.000000 to 1.333333, use crop size"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "input: width_", false), 0u);
    // A 3000x4000 crop is the frame's shape turned on its side and counts as the same aspect, so
    // the zoom applies again; ratio 1.0 gives the whole frame.
    data.pParamsHolder->setValue("crop_height", "4000");
    data.pParamsHolder->setValue("zoom_ratio", "1.0");
    getCropInfo(&data, planes, r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 4000, 3000}));
    delete data.pParamsHolder;
    data.pParamsHolder = nullptr;
}

}  // namespace
