// Couple HDR runs on the stand-ins: slot order, the result in slot 0 (in place for generation 4,
// a new buffer for generation 2), the refused inputs, the tuning rows and the face regions.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include "CoupleHdrFixture.h"
#include "TraceCounters.h"
#include "couplehdr/CoupleHdrRun.h"

namespace {

TEST_F(CoupleHdrRun, GenerationFourOrdersByFrameIndexAndMergesInPlace) {
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    fresh({200, 100}, {12, 11}, {0, 0});
    // Remembered before the run, because ordering exchanges the slots. The frame with index 11
    // starts in slot 1 and must end in slot 0, where generation 4 writes its result into the
    // input's own buffer.
    void* second = request_->dizInputBuff[1].imageBuffer;
    EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
    // Slot 0 is the earlier frame's buffer, holding the fusion of both.
    EXPECT_EQ(second, request_->dizInputBuff[0].imageBuffer);
    EXPECT_EQ(11, request_->dizInputBuff[0].frameId);
    // Both inputs were locked for reading and writing, without a fence, and unlocked again.
    for (int i = 0; i < 2; ++i) {
        void* b = request_->dizInputBuff[i].imageBuffer;
        EXPECT_EQ(51u, DizHostBuffers::lastLockUsage(b)) << i;
        EXPECT_EQ(-1, DizHostBuffers::lastLockFence(b)) << i;
        EXPECT_EQ(0, DizHostBuffers::lockCount(b)) << i;
    }
    // The inputs are flat at 200 and 100. A value strictly between them shows that both took part;
    // slot 1 still reads 200, so the later frame was not written.
    const uint8_t fused = luma(0);
    EXPECT_GT(fused, 100);
    EXPECT_LT(fused, 200);
    EXPECT_EQ(200, luma(1));
    // The record survives the run but its handle does not: it is created and released within each
    // process call. The library's own count confirms that nothing stays open.
    EXPECT_EQ(nullptr, chdr4::engine()->handle);  // the engine lives for the run only
    EXPECT_EQ(0, standin_handle_count("libarcsoft_hdr_couple_api_v4"));
    // The run's time, kept for get-info, is logged in milliseconds.
    EXPECT_EQ(1u, logged("  process_time = " + std::to_string(chdr::lastRunTime(true)) + " ms"));
}

TEST_F(CoupleHdrRun, GenerationTwoOrderAndResultBuffer) {
    struct Case {
        std::vector<int64_t> evs;
        // Traced for EVs {0, -4, -2}: slots 1 and 2 trade, giving 0, -2, -4; slot 0 already has
        // the larger EV, so slot 1 ends with the third frame's buffer. For {-2, 0, 0} the trade
        // gives -2, 0, 0, then slots 0 and 1 change places and slot 1 holds the first frame's
        // buffer.
        bool swapped;  // the slots were exchanged: slot 1 holds the first frame's buffer
    };
    const int platform = getPlatform();
    setPlatform(0);
    // Three frames: slot 1's buffer trades with slot 2's first; then the larger EV goes first.
    for (const Case& c : {Case{{0, -4, -2}, false}, Case{{-2, 0, 0}, true}}) {
        SCOPED_TRACE(c.evs[0]);
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        fresh({10, 20, 30}, {1, 2, 3}, c.evs);
        // The buffer pointers identify the frames after the run, when the slots have been
        // reordered. Slot 2's is needed because its buffer moves to slot 1 in the first step.
        void* before0 = request_->dizInputBuff[0].imageBuffer;
        void* before2 = request_->dizInputBuff[2].imageBuffer;
        EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
        EXPECT_EQ(c.swapped ? before0 : before2, request_->dizInputBuff[1].imageBuffer);
        // Slot 0 is a new buffer with the fusion; the input it replaced was released.
        EXPECT_NE(before0, request_->dizInputBuff[0].imageBuffer);
        const uint8_t fused = luma(0);
        EXPECT_GT(fused, 10);
        EXPECT_LT(fused, 30);
        // Each frame locked, 8 x 4 NV21 of 48 bytes; no motion or extension; the state handed on.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(1u, logged("()  imgNum: " + std::to_string(i) +
                                 ", inputImg wxh: {8x4}, stride_scanline: {8x4}, inputBuffSize: 48"));
        EXPECT_EQ(1u, logged("()  motion: 0, extension:0"));
        EXPECT_EQ(1u, logged("()  hdrApiSetState process"));
        EXPECT_EQ(1u, logged("  process_time = " + std::to_string(chdr::lastRunTime(false)) + " ms"));
        // Cleared for each case, since the expected counts of 1 would otherwise become 2 in the
        // second one.
        lines_.clear();
        request_.reset();
        EXPECT_EQ(0, coupleHdrUnregister_v2(nullptr));
    }
    // Platform 1, rear camera, NV21: the result buffer is YCbCr 4:2:0.
    setPlatform(1);
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    fresh({10, 30}, {1, 2}, {0, 0});
    coupleHdrProcess_v2(request_.get());
    setPlatform(platform);
    // The answer of this run is not what matters here; the library's journal shows the format and
    // size that it was really handed.
    const std::vector<std::string> j = journalLines("libarcsoft_hdr_couple_api_V2");
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "process frames=2 format=0x801 size=8x4 pitch=8"));
}

TEST_F(CoupleHdrRun, GenerationTwoQuickJpegDimsTheShortFramesImageRows) {
    // Luma rows padded to 8 and rows to 16 bytes: the dimming covers stride x height bytes, the
    // padding rows never.
    const DizHostLayoutConfig saved = DizHostBuffers::defaultLayout();
    DizHostLayoutConfig padded = saved;
    padded.scanlineAlign = 8;
    padded.strideAlign = 16;
    DizHostBuffers::setDefaultLayout(padded);
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    fresh({255, 255}, {1, 2}, {0, -2});
    // The padded layout is meant for the two input frames only, so the default returns as soon as
    // they exist.
    DizHostBuffers::setDefaultLayout(saved);
    request_->pParamsHolder->setValue("quick_jpeg_b2y", "1");
    request_->enabledAlgoList.push_back(DIZ_ALGO_BASIC_TONE_LMT_ODT);
    void* shortFrame = request_->dizInputBuff[1].imageBuffer;
    EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
    // The pointer must be unchanged, for the rows below are read through it. Frame 0 has the
    // larger EV, so no exchange takes place and slot 1 keeps the short frame.
    ASSERT_EQ(shortFrame, request_->dizInputBuff[1].imageBuffer);
    DizBufferPlanes v;
    ASSERT_EQ(camDizBufferLockPlanes(shortFrame, v, 51, -1), 0);
    ASSERT_EQ(v.planes[0].scanline, 8u);
    const auto* y = static_cast<const uint8_t*>(v.planes[0].data);
    const size_t stride = v.planes[0].rowStride;
    ASSERT_EQ(stride, 16u);
    // With a stride of 16 and 4 image rows, the dimmed area is 64 bytes. Index 3 x 16 + 7 is the
    // last pixel of the last row, 3 x 16 + 15 its last padding byte, and 4 x 16 = 64 the first
    // byte outside.
    EXPECT_EQ(y[3 * stride + kW - 1], 204);     // 255 x 0.8, truncated
    EXPECT_EQ(y[3 * stride + stride - 1], 204);  // the row's padding bytes too
    EXPECT_EQ(y[4 * stride], 255);              // the first padding row
    camDizBufferUnlock(shortFrame, 0);
    // Frame 0 (EV 0) is not dimmed: the fusion is brighter than the dimmed frame.
    EXPECT_GT(luma(0), 204);
}

TEST_F(CoupleHdrRun, RefusedInputsLeaveSlotZero) {
    struct Case {
        const char* name;
        bool v4;
        int frames;
        // Format of the second frame; the first one stays NV21. That makes the two geometries
        // differ without touching slot 0.
        uint32_t format1;
        int answer;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"one frame, v4", true, 1, DIZ_FMT_NV21, -1, "couple HDR needs two frames and a bound library: 1 frames"},
        {"one frame, v2", false, 1, DIZ_FMT_NV21, -1, "couple HDR needs two frames and a bound library: 1 frames"},
        {"RAW16 second frame, v4", true, 2, DIZ_FMT_RAW16, -1, "inputs 0 and 1 are not both locked with one geometry"},
        {"RAW16 second frame, v2", false, 2, DIZ_FMT_RAW16, -1, "inputs 0 and 1 are not both locked with one geometry"},
    };
    const int platform = getPlatform();
    setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, c.v4 ? coupleHdrRegister_v4(nullptr) : coupleHdrRegister_v2(nullptr));
        std::vector<uint8_t> values(size_t(c.frames), 50);
        // Slot 0 gets 40 and the others 50, so the luma check below can tell an untouched slot 0
        // from one that was exchanged or merged.
        values[0] = 40;
        fresh(values, std::vector<int64_t>(size_t(c.frames), 1), std::vector<int64_t>(size_t(c.frames), 0), c.format1);
        void* before = request_->dizInputBuff[0].imageBuffer;
        EXPECT_EQ(c.answer, c.v4 ? coupleHdrProcess_v4(request_.get()) : coupleHdrProcess_v2(request_.get()));
        EXPECT_EQ(1u, logged(c.line));
        EXPECT_EQ(before, request_->dizInputBuff[0].imageBuffer);
        EXPECT_EQ(40, luma(0));
        request_.reset();
        if (c.v4) coupleHdrUnregister_v4(nullptr); else coupleHdrUnregister_v2(nullptr);
        lines_.clear();
    }
    // No engine record at all.
    EXPECT_EQ(-1, coupleHdrProcess_v4(nullptr));
    EXPECT_EQ(1u, logged("error, pParam: (nil), gCoupleHdrParam: (nil), gEngine: (nil)"));
}

TEST_F(CoupleHdrRun, FailedMergeKeepsInputZero) {
    // Makes the library's process entry return 3. The run must pass that number on to its caller,
    // drop the output buffer and leave slot 0 with the input, while the engine is released as
    // usual.
    root_.writeControl("libarcsoft_hdr_couple_api_V2", R"({"status": {"hdrApiProcess": 3}})");
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    fresh({90, 60}, {1, 2}, {0, -2});
    void* before = request_->dizInputBuff[0].imageBuffer;
    EXPECT_EQ(3, coupleHdrProcess_v2(request_.get()));
    EXPECT_EQ(1u, logged("hdrApiProcess error 3, use input 0"));
    EXPECT_EQ(before, request_->dizInputBuff[0].imageBuffer);
    EXPECT_EQ(90, luma(0));
    EXPECT_EQ(0u, logged("hdrApiUninit failed!"));
}

// An engine that refuses its release: the run's result stands and the refusal is logged, run
// after run.
TEST_F(CoupleHdrRun, RefusedEngineReleaseIsLogged) {
    root_.writeControl("libarcsoft_hdr_couple_api_v4", R"({"status": {"hdrApiUninit": 7}})");
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        fresh({90, 60}, {1, 2}, {0, -2});
        EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
        // lines_ is not cleared between the two runs, so the expected count grows by one with
        // each.
        EXPECT_EQ(size_t(run + 1), logged("hdrApiUninit failed! error:7"));
        size_t errors = 0;
        // Checks the level and the tag as well: the refusal has to appear as an error under the
        // module's own tag, once for each run.
        for (const std::string& l : lines_)
            errors += l.rfind("[ERROR][ ALGO_COUPLEHDR ]", 0) == 0 && l.find("()  hdrApiUninit failed! error:7") != std::string::npos;
        EXPECT_EQ(size_t(run + 1), errors);
    }
    // Each refused release leaves its handle with the library.
    EXPECT_EQ(2, standin_handles_release("libarcsoft_hdr_couple_api_v4"));
}

TEST(CoupleHdrTuning, RowsOfTheBuiltInTable) {
    const chdr::SensorTuning& t = chdr::builtinTuning();
    struct Case {
        int32_t iso;
        float lux;
        int isoRow, luxRow;
    };
    // A higher ISO picks a lower row: 7000 gives row 0, 1200 row 5 and 100 row 9. The lux lookup
    // works on the same rows but lands in row 0 for both 0 and 600, and in row 5 for 320.
    for (const Case& c : {Case{1200, 320.0f, 5, 5}, Case{100, 0.0f, 9, 0}, Case{7000, 600.0f, 0, 0}}) {
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(c.isoRow, chdr::isoRow(t, chdr::kTuningRows, c.iso));
        EXPECT_EQ(c.luxRow, chdr::luxRow(t, chdr::kTuningRows, c.lux));
    }
    EXPECT_EQ(2u, t.rows[5].scene);
    EXPECT_EQ(25, t.rows[5].tone);
    // A table without rows gives index 0 and not a negative number, so callers need no check for a
    // missing match.
    EXPECT_EQ(0, chdr::isoRow(t, 0, 1200));
}

TEST(CoupleHdrTuning, JsonRowsAreHeldToTheTable) {
    DIZJsonParser::clearJsonValues();
    // 40 zones in 200 values: 15 rows, from the first 153 values only.
    std::vector<float> values(200, 7.0f);
    values[0] = 0;
    // The three header values come first: needNcf, the number of rows and the denoise switch. The
    // claimed 40 rows exceed the 15 the table can hold, so the count is cut and 3 + 15 x 10 = 153
    // values are used. Everything after the header is 7, hence the sevens below.
    values[1] = 40;
    values[2] = 1;
    ASSERT_EQ(0, DIZJsonParser::setJsonFloats("diz.params.snapshot.couplehdr", values, "imx1"));
    chdr::CoupleHdrParam p{};
    std::strcpy(p.sensorName, "imx1");
    // A face makes the reader try the key with ".face" first. Only the plain key is set, so the
    // values read prove the step back to it.
    p.faceRoi.ROICount = 1;  // the ".face" key is missing: the plain one is used
    int rows = 0;
    const chdr::SensorTuning t = chdr::readTuning(p, rows);
    EXPECT_EQ(15, rows);
    EXPECT_EQ(0, t.needNcf);
    EXPECT_EQ(1, t.denoiseEnable);
    EXPECT_EQ(7, t.rows[0].iso);
    EXPECT_FLOAT_EQ(7.0f, t.rows[0].lux);
    EXPECT_EQ(7, t.rows[14].iso);
    EXPECT_EQ(7u, t.rows[14].scene);
    // The JSON values are process-wide; left in place, they would replace the built-in table in
    // later tests.
    DIZJsonParser::clearJsonValues();
}

TEST(CoupleHdrFaces, ScaledBoundedAndOriented) {
    PlatformFaceROIInfo roi{};
    roi.fdDimensionW = 2000;
    roi.fdDimensionH = 1500;
    roi.ROICount = 12;  // more than the library's ten
    // Every entry gets the same rectangle at x 100, y 50, 200 wide and 100 high. The image is
    // twice the detection size both ways, so the edges become left 200, top 100, right (100 + 200)
    // x 2 = 600 and bottom (50 + 100) x 2 = 300.
    for (auto& f : roi.faces) f = {0, 0, 100, 50, 200, 100};
    // Each bucket's upper end is in it: (45, 135] gives 2, (135, 225] 4, (225, 315] 3, the rest 1.
    const float rolls[10] = {90.0f, 350.0f, 180.0f, 300.0f, 45.0f, 45.5f, 135.0f, 135.5f, 225.5f, 315.5f};
    std::copy(std::begin(rolls), std::end(rolls), roi.roll);
    int32_t n = 0, rects[10][4], orient[10];
    chdr::convertFaces(roi, 4000, 3000, n, rects, orient);
    EXPECT_EQ(10, n);
    EXPECT_EQ((std::vector<int32_t>{200, 100, 600, 300}), std::vector<int32_t>(rects[0], rects[0] + 4));
    EXPECT_EQ((std::vector<int32_t>{2, 1, 4, 3, 1, 2, 2, 4, 3, 1}), std::vector<int32_t>(orient, orient + 10));
    // Zero would be the divisor of the scale, so the conversion must stop before it. It also has
    // to clear the old output: rects[0][2] held 600 from the call above and reads 0 afterwards.
    roi.fdDimensionW = 0;  // no detection size: no faces
    chdr::convertFaces(roi, 4000, 3000, n, rects, orient);
    EXPECT_EQ(0, n);
    EXPECT_EQ(0, rects[0][2]);
}

}  // namespace

namespace {

TEST_F(CoupleHdrRun, GenerationTwoRunWithoutRegistrationBindsForItselfOnly) {
    const int platform = getPlatform();
    setPlatform(0);
    fresh({10, 30}, {1, 2}, {0, 0});
    // With no registration held, the run binds the library, merges and lets go of it again. The
    // record is null and the count 0 afterwards, so a register that follows starts from nothing.
    EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
    setPlatform(platform);
    EXPECT_EQ(nullptr, chdr2::engine());
    EXPECT_EQ(0, chdr2::initCount());
}

}  // namespace

namespace {

TEST_F(CoupleHdrRun, TheTuningLinesNameEachLevelOnceInOrder) {
    // After the sensor line, one info line for each level, in this order.
    const std::vector<std::string> common = {"i32LuminDenoiseLevel", "i32ColorDenoiseLevel", "i32SharpLevel",
                                             "i32RingNoiseLevel", "needNcf"};
    struct Case {
        int generation;
        std::vector<std::string> rest;
    } const cases[] = {
        {2, {"i32ToneLength", "i32Brightness", "i32Saturation", "i32SceneType", "nFace"}},
        {4, {"i32Contrast", "i32Brightness", "i32Saturation", "i32SceneType", "nFace", "i32MFNRIndex", "i32NorFrameNum"}},
    };
    const int platform = getPlatform();
    setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        ASSERT_EQ(0, c.generation == 2 ? coupleHdrRegister_v2(nullptr) : coupleHdrRegister_v4(nullptr));
        fresh({100, 200}, {1, 2}, {0, 0});
        // Drops what the registration and the frames logged, so that the lines examined come from
        // the process call alone.
        log_.take();
        EXPECT_EQ(0, c.generation == 2 ? coupleHdrProcess_v2(request_.get()) : coupleHdrProcess_v4(request_.get()));
        std::vector<std::string> bodies;
        for (const LogLine& l : log_.take()) {
            // A line's text starts after the function's "()" and two spaces, four characters in
            // all. Lines of another level or without this mark are left out.
            const size_t body = l.text.find("()  ");
            if (l.text.rfind("[INFO]", 0) == 0 && body != std::string::npos) bodies.push_back(l.text.substr(body + 4));
        }
        // The character after the name must not be a letter or digit, so a name is not found
        // inside a longer one that begins alike. The size test comes first, as it guarantees that
        // this character exists; the cast keeps isalnum defined for bytes above 127.
        const auto named = [](const std::string& line, const std::string& name) {
            return line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
                   !std::isalnum(static_cast<unsigned char>(line[name.size()]));
        };
        auto at = std::find_if(bodies.begin(), bodies.end(),
                               [](const std::string& b) { return b.rfind("sensorName:", 0) == 0; });
        ASSERT_NE(bodies.end(), at);
        std::vector<std::string> names = common;
        names.insert(names.end(), c.rest.begin(), c.rest.end());
        for (const std::string& name : names) {
            // Two separate checks: the name occurs once among all lines, and it occurs after the
            // line found for the previous name.
            EXPECT_EQ(1, std::count_if(bodies.begin(), bodies.end(), [&](const std::string& b) { return named(b, name); }))
                << name;
            const auto next = std::find_if(at, bodies.end(), [&](const std::string& b) { return named(b, name); });
            EXPECT_NE(bodies.end(), next) << name << " after the line before it";
            // Moves on only when the name was found. A missing level is thus reported once and
            // does not make the ones after it fail too.
            if (next != bodies.end()) at = next;
        }
        request_.reset();
        if (c.generation == 2) coupleHdrUnregister_v2(nullptr);
        else coupleHdrUnregister_v4(nullptr);
    }
    setPlatform(platform);
}

TEST_F(CoupleHdrRun, SimulationOverridesOfDebugBitOne) {
    struct Case {
        const char* iso;
        const char* orient;
        std::vector<std::string> lines;
    };
    // The first row has values that are not taken: ISO 80 leaves 1200 in place and orientation
    // 10000 yields no face. The second is taken in full, so the ISO row changes from 5 to 4 and,
    // because there is now a face, the ".face" key is tried before the plain one.
    const std::vector<Case> cases = {
        {"80", "10000",
         {"sensorName:, iso:1200, iso index:5", "chdr simulation input, ISO:1200",
          "get json param diz.params.snapshot.couplehdr failed, use default params",
          "get diz.params.snapshot.couplehdr failed, use default param, paramArraySize: 15"}},
        {"1600", "2",
         {"sensorName:, iso:1600, iso index:4", "get json param diz.params.snapshot.couplehdr.face failed, try to get no face params",
          "get json param diz.params.snapshot.couplehdr failed, use default params",
          "get diz.params.snapshot.couplehdr.face failed, use default param, paramArraySize: 15",
          "chdr simulation input, ISO:1600, ev:[-3,5], fLux:300.500000"}},
    };
    // The switch for reading properties. Without it the simulated values set below would have no
    // effect on the run.
    g_PropEnableFlag = true;
    const int platform = getPlatform();
    setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        property_set("persist.camera.aschdr.debug", "2");
        property_set("persist.camera.chdr.iso", c.iso);
        property_set("persist.camera.chdr.faceorient", c.orient);
        property_set("persist.camera.chdr.faceleft", "100");
        // Taken only with the face: EVs, lux and the other three edges.
        const bool oneFace = std::string(c.orient) == "2";
        for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
                 {"persist.camera.chdr.ev0", "-3"}, {"persist.camera.chdr.ev1", "5"}, {"persist.camera.chdr.lux", "300.5"},
                 {"persist.camera.chdr.facetop", "7"}, {"persist.camera.chdr.faceright", "141"},
                 {"persist.camera.chdr.facebottom", "33"}})
            property_set(name, oneFace ? value : "");
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        fresh({100, 200}, {1, 2}, {0, 0});
        EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
        for (const std::string& l : c.lines) EXPECT_EQ(1u, logged(l)) << l;
        const std::vector<std::string> j = journalLines("libarcsoft_hdr_couple_api_V2");
        // Left, top, right and bottom in the order the library receives them. The equality works
        // both ways: the line must be there with a simulated face and must be absent without one.
        EXPECT_EQ(oneFace, j.end() != std::find(j.begin(), j.end(), "face 0 100 7 141 33 orientation=2"));
        request_.reset();
        coupleHdrUnregister_v2(nullptr);
        lines_.clear();
    }
    // This fixture has no step here that clears the table, so each property is emptied by name
    // before the switch goes off.
    for (const char* p : {"persist.camera.aschdr.debug", "persist.camera.chdr.iso", "persist.camera.chdr.faceorient",
                          "persist.camera.chdr.faceleft", "persist.camera.chdr.ev0", "persist.camera.chdr.ev1",
                          "persist.camera.chdr.lux", "persist.camera.chdr.facetop", "persist.camera.chdr.faceright",
                          "persist.camera.chdr.facebottom"})
        property_set(p, "");
    setPlatform(platform);
    g_PropEnableFlag = false;
}

}  // namespace

namespace {

TEST_F(CoupleHdrRun, GenerationFourBypassOnBlurKeepsInputZero) {
    struct Case {
        const char* name;
        // Four values: average sharpness, variance, chosen frame and number of frames. A variance
        // of 0.4 is above 0.35 and bypasses the merge; at 0.1 the sharpness does not decide and
        // the gyro values are looked at.
        std::vector<float> sharpness;
        const char* enable;  // COUPLEHDR_BYPASS_ENABLE, null: absent
        bool merged;
        // One frame above the threshold is enough: {0.1, 0.3} bypasses although the first frame is
        // steady, and {0.2, 0.1} merges because 0.2 is not above 0.2.
        std::vector<float> gyro = {};  // "com.tavro.gyroSqrCutom" of each frame, empty: none
    };
    const std::vector<Case> cases = {
        {"variance above the default 0.35", {0.5f, 0.4f, 2.0f, 3.0f}, nullptr, false},
        {"bypass switched off", {0.5f, 0.4f, 2.0f, 3.0f}, "0", true},
        {"steady frames", {0.5f, 0.1f, 2.0f, 3.0f}, nullptr, true},
        // The gyro decides against the default threshold 0.2.
        {"gyro above the threshold", {0.0005f, 0.1f, 2.0f, 3.0f}, nullptr, false, {0.1f, 0.3f}},
        {"gyro at the threshold", {0.0005f, 0.1f, 2.0f, 3.0f}, nullptr, true, {0.2f, 0.1f}},
    };
    const uint32_t gyroTag = DIZVendorTags::registerTag("com.tavro.gyroSqrCutom", TYPE_FLOAT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.enable != nullptr) DIZJsonParser::setJsonValue("COUPLEHDR_BYPASS_ENABLE", c.enable);
        ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
        extraMeta_ = [&c, gyroTag](size_t i, camera_metadata* m) {
            if (i < c.gyro.size()) add_camera_metadata_entry(m, gyroTag, &c.gyro[i], 1);
        };
        fresh({100, 200}, {1, 2}, {0, 0}, DIZ_FMT_NV21, c.sharpness);
        // The metadata is complete once fresh() returns, so the lambda with its reference to c is
        // dropped at once.
        extraMeta_ = nullptr;
        EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
        EXPECT_EQ(c.merged ? 0u : 1u, logged("bypass couplehdr, use input 0"));
        // An absent switch is logged as 1: the bypass is on unless the JSON value turns it off.
        EXPECT_EQ(1u, logged(std::string("()  enable bypass: ") + (c.enable != nullptr ? c.enable : "1")));
        // Input 0 is flat at 100. A bypass still answers 0, so the luma is what tells a merged
        // result from the untouched input.
        EXPECT_EQ(c.merged, luma(0) != 100);
        request_.reset();
        coupleHdrUnregister_v4(nullptr);
        lines_.clear();
    }
}

}  // namespace

namespace {

// Registrations, runs and unregistrations of generation 2 from several threads share one engine.
TEST_F(CoupleHdrRun, GenerationTwoUnderThreads) {
    const int platform = getPlatform();
    setPlatform(0);
    // Holds the count at 1 or more while the threads come and go, so their unregisters never drop
    // the last registration and the runs keep sharing this engine record.
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));  // held across the loop
    std::vector<std::unique_ptr<AlgoProcessData>> requests;
    // Each thread gets a request of its own, made before the threads start. The shared part under
    // test is the engine, not the frames.
    for (int t = 0; t < 4; ++t) requests.push_back(make({10, 30}, {1, 2}, {0, 0}));
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, because the loop variable changes and ends while the threads
        // run. Each thread writes its own element of failures, so no lock is needed for the sum.
        threads.emplace_back([&, t] {
            for (int k = 0; k < 10; ++k) {
                coupleHdrRegister_v2(nullptr);
                failures[t] += coupleHdrProcess_v2(requests[t].get()) != 0;
                coupleHdrUnregister_v2(nullptr);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    setPlatform(platform);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), failures);
    // The threads' calls cancel out, 40 registers against 40 unregisters, and the registration
    // made before the loop remains.
    EXPECT_EQ(1, chdr2::initCount());
    requests.clear();
}

}  // namespace

namespace {

// The metadata lines of a generation 4 run: the bypass control and sharpness values, the gyro of
// each frame when the sharpness has not decided, the EV list (entry 1 taken from the last frame)
// and the tags that are missing; the red-board flag of the frame the gyro loop read last.
TEST_F(CoupleHdrRun, GenerationFourMetadataLines) {
    struct Case {
        const char* name;
        // Three values: the highest valid variance, the base frame bias and the gyro threshold.
        // With {0.6, 1.0, 0.5} the variance of 0.4 is no longer too high, so the gyro is read, and
        // the chosen frame is logged as 2 - 1 = 1.
        std::vector<float> control;    // COUPLEHDR_BYPASS_CONTROL, empty: absent
        std::vector<float> sharpness;  // empty: no tag
        int frames;
        bool noIso;                    // frame 0 without its sensitivity
        std::vector<std::string> lines;  // in order, among the lines below
        // The flag's value names the frame it was read from. It is 1 when the sharpness ended the
        // search at frame 0, and 2 or 3 when the gyro loop went on to the last frame.
        int32_t redboard;              // reported; frame i carries i + 1
    };
    const std::string noSharpness = "getHDRAlgoMetaData mfnrInfo sharpnessVal is null",
                      noGyro = "com.tavro.gyroSqrCutom is null";
    const std::vector<Case> cases = {
        {"blurred: the sharpness decides", {}, {0.5f, 0.4f, 2.0f, 3.0f}, 2, false,
         {"pMetaData->evList[0]: 3", "pMetaData->evList[1]: -3",
          "getHDRAlgoMetaData mfnrInfo sharpnessVal avgSharpness:0.500000 varSharpness:0.400000 seletcFrmIdx:2 "
          "totalFrmno:3"},
         1},
        {"own control: the gyro of each frame is read", {0.6f, 1.0f, 0.5f}, {0.5f, 0.4f, 2.0f, 3.0f}, 2, false,
         {"pMetaData->evList[0]: 3", "pMetaData->evList[1]: -3",
          "COUPLEHDR_BYPASS_CONTROL, maxValidVirance: 0.600000, mfnrBaseFrameBias: 1.000000, gyroMotionThd: 0.500000",
          "getHDRAlgoMetaData mfnrInfo sharpnessVal avgSharpness:0.500000 varSharpness:0.400000 seletcFrmIdx:1 "
          "totalFrmno:3",
          noGyro, noGyro},
         2},
        {"no sharpness, three frames, no ISO", {}, {}, 3, true,
         {"getHDRAlgoMetaData iso is null", "pMetaData->evList[0]: 3", "pMetaData->evList[1]: 9",
          "pMetaData->evList[2]: -3", noSharpness, noGyro, noGyro, noGyro},
         3},
    };
    const uint32_t boardTag = DIZVendorTags::registerTag("com.tavro.control.ae.redboard.detected", TYPE_INT32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (!c.control.empty()) DIZJsonParser::setJsonFloats("COUPLEHDR_BYPASS_CONTROL", c.control);
        extraMeta_ = [&c, boardTag](size_t i, camera_metadata* m) {
            // Removes the first entry of the block, which is the sensitivity the fixture wrote. It
            // has to happen before the red-board entry is added, while the positions are still
            // those of the fixture.
            if (i == 0 && c.noIso) delete_camera_metadata_entry(m, 0);
            const int32_t board = int32_t(i) + 1;
            add_camera_metadata_entry(m, boardTag, &board, 1);
        };
        ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
        std::vector<uint8_t> values(size_t(c.frames), 100);
        std::vector<int64_t> ids, evs(size_t(c.frames), 0);
        for (int i = 0; i < c.frames; ++i) ids.push_back(i + 1);
        fresh(values, ids, evs, DIZ_FMT_NV21, c.sharpness);
        extraMeta_ = nullptr;
        // With three frames the list [3, -3, 9] comes out as 3, 9, -3: the last entry moves to
        // position 1 and the second to the end. With two frames position 1 is the last one already
        // and nothing changes.
        request_->pParamsHolder->setValue("input_ev_list:", c.frames == 3 ? "[3, -3, 9]" : "[3, -3]");
        lines_.clear();
        log_.take();
        EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
        // Fetches the run's log into lines_ without looking for anything, so that the loop below
        // can go through it in order.
        logged("");
        std::vector<std::string> seen;
        for (const std::string& l : lines_) {
            const std::optional<std::string> m = messageAt(l);
            if (!m) continue;
            // Picks out the lines whose order matters and ignores the rest. The comparison
            // afterwards thus finds a missing, an extra and a misplaced line alike.
            for (const char* head : {"COUPLEHDR_BYPASS_CONTROL, ", "getHDRAlgoMetaData mfnrInfo ", "com.tavro.gyroSqrCutom",
                                     "pMetaData->evList[", "getHDRAlgoMetaData iso is null"})
                if (m->rfind(head, 0) == 0) seen.push_back(*m);
        }
        EXPECT_EQ(seen, c.lines);
        EXPECT_EQ(1u, logged(", redboardDetected:" + std::to_string(c.redboard)));
        // Every frame lacks the ISP boost; frame 0 the JPEG orientation.
        EXPECT_EQ(1u, logged("()  getHDRAlgoMetaData preview_isp_dgain is null"));
        EXPECT_EQ(1u, logged("()  getHDRAlgoMetaData ANDROID_JPEG_ORIENTATION is null"));
        EXPECT_EQ(1u, logged("com.tavro.PlatformFaceROIInfoDIZ is null")) << "frames without a face record";
        request_.reset();
        coupleHdrUnregister_v4(nullptr);
    }
}

}  // namespace

namespace {

// The extension debug property holds the motion flag at 0, so a camera-extension capture with a
// moving object is merged; without the property switch it is bypassed.
TEST_F(CoupleHdrRun, ExtensionDebugPropertyHoldsTheMotionFlag) {
    const int platform = getPlatform();
    setPlatform(0);
    property_set("vendor.camera.extension.debug", "1");
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        // The property stays set in both rounds; this switch decides whether the run sees it. Off,
        // the moving object gives motion 1, and together with the extension flag that leads to the
        // bypass.
        g_PropEnableFlag = allowed;
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        fresh({90, 60}, {1, 2}, {0, -2});
        request_->pParamsHolder->setValue("is_from_camera_extension", "1");
        request_->pParamsHolder->setValue("asd_moving_object", "1");
        lines_.clear();
        log_.take();
        EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
        EXPECT_EQ(1u, logged(allowed ? "()  motion: 0, extension:1" : "()  motion: 1, extension:1"));
        EXPECT_EQ(allowed ? 0u : 1u, logged("()  coupleHdrProcess bypass"));
        request_.reset();
        coupleHdrUnregister_v2(nullptr);
    }
    property_set("vendor.camera.extension.debug", "");
    g_PropEnableFlag = false;
    setPlatform(platform);
}

// The first generation-2 register binds the library in the "coupleHdrInit" scope and section;
// generation 4's register has its own memory scope.
TEST_F(CoupleHdrRun, RegistersOpenTheirMemoryScopesAndTraceSections) {
    std::string sections;
    lines_.clear();
    log_.take();
    {
        // Tracing is switched on around the register alone, and the sections are copied out before
        // the recorder goes out of scope.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    coupleHdrUnregister_v2(nullptr);
    // The comma, like the space in the memory lines below, marks the end of the name, so a longer
    // name that starts the same way does not count.
    EXPECT_NE(sections.find("coupleHdrInit,"), std::string::npos) << sections;
    EXPECT_EQ(1u, logged("mem: coupleHdrInit "));
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    coupleHdrUnregister_v4(nullptr);
    EXPECT_EQ(1u, logged("mem: couplehdrV4 "));
}

// Generation 2 runs that end early keep input 0 and say why.
TEST_F(CoupleHdrRun, GenerationTwoEarlyEnds) {
    struct Case {
        const char* name;
        // A std::function and not a function pointer, because some rows capture the fixture to
        // write a control file for the library.
        std::function<void(AlgoProcessData&)> prepare;
        int answer;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"camera extension with motion",
         [](AlgoProcessData& d) {
             d.pParamsHolder->setValue("is_from_camera_extension", "1");
             d.pParamsHolder->setValue("asd_moving_object", "1");
         },
         0, "()  coupleHdrProcess bypass"},
        {"no output buffer", [](AlgoProcessData&) { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff); },
         0, "()  camDizBufferAllocate fail, exit"},
        {"engine refused", [this](AlgoProcessData&) {
             root_.writeControl("libarcsoft_hdr_couple_api_V2", R"({"status": {"hdrApiInit": 6}})");
         },
         6, "()  hdrApiInit error:6"},
        {"an engine without a handle", [this](AlgoProcessData&) {
             root_.writeControl("libarcsoft_hdr_couple_api_V2", R"({"null_handle": 1})");
         },
         0, "()  hdrApiSetState process"},
        {"no version", [this](AlgoProcessData&) {
             root_.writeControl("libarcsoft_hdr_couple_api_V2", R"({"status": {"hdrApiGetHDRVersion": 4}})");
         },
         4, "()  hdrApiGetHDRVersion error: 4"},
        {"no parameter block", [](AlgoProcessData&) { DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native); },
         -1, "()  memalloc failed!"},
        {"switched off by the property", [](AlgoProcessData&) {
             g_PropEnableFlag = true;
             property_set("vendor.camera.chdr.process.bypass", "1");
         },
         0, "[ ALGO_HYBRIDRAW ] VimoCoupleHdr_v2.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        fresh({90, 60}, {1, 2}, {0, -2});
        void* before = request_->dizInputBuff[0].imageBuffer;
        lines_.clear();
        log_.take();
        // Comes after the register and fresh(), so a failure armed for allocation 1 hits the first
        // one of the run itself and not one made while the case is set up.
        c.prepare(*request_);
        EXPECT_EQ(c.answer, coupleHdrProcess_v2(request_.get()));
        // Every kind of fault is undone after every case, whichever one was used, so that none
        // reaches the unregister or the next row.
        DIZMemTrace::clearFaults();
        g_PropEnableFlag = false;
        property_set("vendor.camera.chdr.process.bypass", "");
        root_.removeControl("libarcsoft_hdr_couple_api_V2");
        EXPECT_EQ(1u, logged(c.line));
        EXPECT_EQ(before, request_->dizInputBuff[0].imageBuffer);
        EXPECT_EQ(90, luma(0));
        request_.reset();
        coupleHdrUnregister_v2(nullptr);
    }
    // The last row's lines are still in lines_, so this concerns the run switched off by the
    // property: it logs the same bypass line as the extension case, next to the one the table
    // looks for.
    EXPECT_EQ(1u, logged("()  coupleHdrProcess bypass"));

    // A run without a library to bind.
    {
        // A root with neither the V2 file nor the plain one. With no registration held, the run
        // tries to bind for itself, finds nothing and ends with -1.
        StandinRoot bare;
        ::remove(bare.lib64("libarcsoft_hdr_couple_api_V2.so").c_str());
        ::remove(bare.lib64("libarcsoft_hdr_couple_api.so").c_str());
        dizfs::setDeviceRoot(bare.root());
        fresh({90, 60}, {1, 2}, {0, -2});
        lines_.clear();
        EXPECT_EQ(-1, coupleHdrProcess_v2(request_.get()));
        EXPECT_EQ(1u, logged("[ERROR][ LOGIC ] VimoCoupleHdr_v2.cpp"));
        EXPECT_EQ(1u, logged("()  gEngine is null"));
        request_.reset();
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));  // takes over the record the run left
        ASSERT_EQ(0, coupleHdrUnregister_v2(nullptr));
    }
    // The bare root is destroyed at the end of the block, so the device has to point to the
    // fixture's root again before the next register.
    dizfs::setDeviceRoot(root_.root());
    // A register without the engine record answers 0 all the same.
    lines_.clear();
    // The first allocation of the register is its engine record. Without it the call logs the
    // failure and leaves the pointer null, and the unregister that follows must cope with that.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(0, coupleHdrRegister_v2(nullptr));
    DIZMemTrace::clearFaults();
    EXPECT_EQ(1u, logged("()  memalloc failed!"));
    EXPECT_EQ(nullptr, chdr2::engine());
    EXPECT_EQ(0, coupleHdrUnregister_v2(nullptr));
}

}  // namespace

namespace {

// At namespace scope because the callback is a plain function that cannot carry state. It is reset
// to 0 before the run it is meant to count.
int gChdrCallbacks = 0;
void chdrHostCallback(int, std::vector<callback_data_t>&, void*, std::vector<params_key_value_t>&) { ++gChdrCallbacks; }

// With multi-frame noise reduction on, the application hears that the input images are closed;
// the line counts the request's held images.
TEST_F(CoupleHdrRun, MfllRunTellsTheApplication) {
    ASSERT_EQ(0, coupleHdrRegister_v4(nullptr));
    fresh({90, 60}, {1, 2}, {0, -2});
    request_->enabledAlgoList.push_back(DIZ_ALGO_MFLL);
    request_->imageInfoList.resize(3);
    // The address travels as decimal text and is turned back into a function pointer by the
    // receiver. The compiler cannot check the signature across that step, so chdrHostCallback has
    // to match what the caller expects.
    request_->pParamsHolder->setValue("jni_custom_data_callback_ptr",
                                      std::to_string(reinterpret_cast<uintptr_t>(&chdrHostCallback)));
    gChdrCallbacks = 0;
    lines_.clear();
    EXPECT_EQ(0, coupleHdrProcess_v4(request_.get()));
    EXPECT_EQ(1, gChdrCallbacks);
    EXPECT_EQ(1u, logged("()  mfll + chdr close input images size 3"));
    request_->imageInfoList.clear();
}

}  // namespace

namespace {

// The run's library records come from the ArcSoft allocator, in order (the two image records,
// then the HDR, denoise and face records and the face arrays), and all go back to it. A record
// that cannot be made ends the run before the engine; input 0 stays.
TEST_F(CoupleHdrRun, LibraryRecordsComeFromTheArcSoftAllocator) {
    constexpr const char* kMpbase = "libmpbase";
    struct Case {
        const char* name;
        bool v4;
        const char* control;
        // The first 128 bytes hold both image records. Then come the HDR record, 32 bytes in
        // generation 2 and 72 in generation 4, denoise with 40 and face with 24. The arrays are
        // sized for ten faces: 10 x 4 x 4 = 160 bytes of edges and 10 x 4 = 40 of orientations.
        std::vector<std::string> allocs;  // sizes asked of MMemAlloc, in order
        // In the third case requests of 150 bytes or more fail. 128 passes and 160 does not, so
        // five are asked for but four freed. The answer is 0 even then, and the luma shows that
        // input 0 was kept.
        size_t frees;
        const char* line;  // logged once, or null
    };
    const Case cases[] = {
        {"generation 2", false, R"({"journal": true})", {"128", "32", "40", "24", "160", "40"}, 6, nullptr},
        {"generation 4", true, R"({"journal": true})", {"128", "72", "40", "24", "160", "40"}, 6, nullptr},
        {"no rectangle array", true, R"({"journal": true, "fail_alloc_min": 150})", {"128", "72", "40", "24", "160"}, 4,
         "()  coupleHdrSetupDenoiseParam fail, exit"},
    };
    const int platform = getPlatform();
    setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, c.v4 ? coupleHdrRegister_v4(nullptr) : coupleHdrRegister_v2(nullptr));
        fresh({90, 60}, {1, 2}, {0, -2});
        root_.writeControl(kMpbase, c.control);
        // The library reads its control file again here, after the frames are made, and its
        // journal is emptied next, so that the sizes recorded are those of the run.
        standin_control_reload(kMpbase);
        standin_journal_clear(kMpbase);
        lines_.clear();
        EXPECT_EQ(0, c.v4 ? coupleHdrProcess_v4(request_.get()) : coupleHdrProcess_v2(request_.get()));
        std::vector<std::string> allocs;
        size_t frees = 0;
        for (const std::string& l : standintest::journal(kMpbase)) {
            // The text before the size is 16 characters long and one bracket follows it, hence
            // size - 17. "MMemAlloc(null, 128)" has 20 characters and leaves the 3 of "128".
            if (l.rfind("MMemAlloc(null, ", 0) == 0) allocs.push_back(l.substr(16, l.size() - 17));
            frees += l == "MMemFree(null, ptr)";
        }
        EXPECT_EQ(allocs, c.allocs);
        EXPECT_EQ(frees, c.frees);
        EXPECT_EQ(0, standin_counter_get(kMpbase, "live_blocks"));
        if (c.line != nullptr) {
            EXPECT_EQ(1u, logged(c.line));
            EXPECT_EQ(90, luma(0));
        }
        // Takes back the journal and the failure limit before the next case registers, and after
        // the last one for the tests that follow.
        root_.writeControl(kMpbase, "{}");
        standin_control_reload(kMpbase);
        request_.reset();
        ASSERT_EQ(0, c.v4 ? coupleHdrUnregister_v4(nullptr) : coupleHdrUnregister_v2(nullptr));
    }
    setPlatform(platform);
}

}  // namespace

namespace {

// Generation 2 has no library format for RAW16 inputs: the run ends before the engine.
TEST_F(CoupleHdrRun, GenerationTwoRefusesInputsWithoutALibraryFormat) {
    ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
    fresh({90, 60}, {1, 2}, {0, -2}, DIZ_FMT_RAW16);
    DIZBufferInfo& first = request_->dizInputBuff[0];
    // The format given to fresh() applies to the second frame, so slot 0 is exchanged by hand to
    // make both RAW16. Otherwise the run would end earlier, at the check for one common geometry.
    // The pointer is nulled between release and allocation so that a failure there leaves no stale
    // handle.
    DIZMemTrace::HardwareBuff::release(first.imageBuffer);
    first.imageBuffer = nullptr;
    ASSERT_EQ(0, DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW16, &first.imageBuffer, 0x20003));
    void* before = first.imageBuffer;
    lines_.clear();
    EXPECT_EQ(-1, coupleHdrProcess_v2(request_.get()));
    EXPECT_EQ(1u, logged("()  coupleHdrSetupArcParam fail, exit"));
    EXPECT_EQ(before, request_->dizInputBuff[0].imageBuffer);
    const std::vector<std::string> j = journalLines("libarcsoft_hdr_couple_api_V2");
    // No init call in the library's journal: the refusal comes while the parameters are set up,
    // before an engine exists that would need a release.
    EXPECT_EQ(j.end(), std::find_if(j.begin(), j.end(), [](const std::string& l) { return l.rfind("hdrApiInit(", 0) == 0; }));
}

}  // namespace

namespace {

// On platform 2 the motion flag is the first frame's AI-shutter motion tag alone; the carried
// moving-object value is not read there.
TEST_F(CoupleHdrRun, PlatformTwoTakesTheFirstFramesMotionTag) {
    const uint32_t tag = DIZVendorTags::registerTag("com.mediatek.3afeature.aishutExistMotion", TYPE_INT32);
    struct Case {
        const char* name;
        // In the last row the tag sits on frame 1 and the outcome is the same as without a tag, so
        // the second frame is not consulted. On frame 0 a value of 2 counts as motion like any
        // other non-zero flag would be expected to read in a yes-or-no field.
        int frame;  // the frame that carries the tag; -1: none
        int32_t value;
        const char* motion;
        size_t nullLines;  // the parameter fill and the motion flag each tell a missing tag
    };
    const Case cases[] = {
        {"no tag", -1, 0, "()  motion: 0, extension:0", 2},
        {"tag 0", 0, 0, "()  motion: 0, extension:0", 0},
        {"tag 2", 0, 2, "()  motion: 1, extension:0", 0},
        {"tag on the second frame only", 1, 2, "()  motion: 0, extension:0", 2},
    };
    const int platform = getPlatform();
    setPlatform(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        extraMeta_ = [&](size_t i, camera_metadata* m) {
            if (int(i) == c.frame) add_camera_metadata_entry(m, tag, &c.value, 1);
        };
        ASSERT_EQ(0, coupleHdrRegister_v2(nullptr));
        fresh({90, 60}, {1, 2}, {0, -2});
        // Set in every case although no motion line depends on it. If the value were read on this
        // platform, the rows without a tag would show motion 1.
        request_->pParamsHolder->setValue("asd_moving_object", "1");
        lines_.clear();
        log_.take();
        EXPECT_EQ(0, coupleHdrProcess_v2(request_.get()));
        EXPECT_EQ(1u, logged(c.motion));
        EXPECT_EQ(c.nullLines, logged("com.mediatek.3afeature.aishutExistMotion is null"));
        request_.reset();
        coupleHdrUnregister_v2(nullptr);
    }
    // The lambda refers to the loop's c, so it must not outlive the loop.
    extraMeta_ = nullptr;
    setPlatform(platform);
}

}  // namespace

namespace {

// The engine is created for the request's camera: mode 0 for the rear camera, 256 (generation 2)
// or 512 (generation 4, which also passes its input mode 4) for the front one.
TEST_F(CoupleHdrRun, EngineModeFollowsTheCamera) {
    struct Case {
        bool v4;
        int camera, mode, inputMode;  // inputMode -1: not passed
    };
    for (const Case& c : {Case{false, 0, 0, -1}, Case{false, 1, 256, -1}, Case{true, 0, 0, 4}, Case{true, 1, 512, 4}}) {
        SCOPED_TRACE(std::to_string(c.v4) + " " + std::to_string(c.camera));
        const char* lib = c.v4 ? "libarcsoft_hdr_couple_api_v4" : "libarcsoft_hdr_couple_api_V2";
        ASSERT_EQ(0, c.v4 ? coupleHdrRegister_v4(nullptr) : coupleHdrRegister_v2(nullptr));
        fresh({90, 60}, {1, 2}, {0, -2});
        request_->cameraId = c.camera;
        // Emptied after the register, so the journal holds this run alone and exactly one init is
        // expected.
        standin_journal_clear(lib);
        c.v4 ? coupleHdrProcess_v4(request_.get()) : coupleHdrProcess_v2(request_.get());
        std::vector<std::string> inits;
        for (const std::string& l : journalLines(lib))
            if (l.rfind("hdrApiInit(", 0) == 0) inits.push_back(l);
        // An ASSERT, because inits[0] is read right below and would not exist in an empty list.
        ASSERT_EQ(inits.size(), 1u);
        int mode = -1, inputMode = -1;  // hdrApiInit(handle, denoise switch, camera mode, ...)
        // The denoise switch is skipped by %*d. In generation 2 no number follows the camera mode,
        // so the scan stops there and inputMode keeps its -1, which is what the table expects for
        // a value that is not passed.
        std::sscanf(inits[0].c_str(), "hdrApiInit(ptr, %*d, %d, %d", &mode, &inputMode);
        EXPECT_EQ(mode, c.mode) << inits[0];
        EXPECT_EQ(inputMode, c.inputMode) << inits[0];
        request_.reset();
        EXPECT_EQ(0, c.v4 ? coupleHdrUnregister_v4(nullptr) : coupleHdrUnregister_v2(nullptr));
    }
}

}  // namespace
