// Process parameter fills of versions 1 and 2: a 4-frame request gives records equal byte for
// byte to records written from the field tables, and tables of the fills' rules (raw formats,
// overrides, scene codes, zoom modes, crop corrections, failures).
#include <gtest/gtest.h>

#include <memory>

#include <cutils/properties.h>

#include "DIZHostUtils.h"
#include "HybridRawBytes.h"
#include "HybridRawFourFrames.h"
#include "RowCases.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawParams.h"
#include "hybridraw/HybridRawPropRows.h"
#include "hybridraw/HybridRawSharedKeys.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

using namespace android;
using hrtest::Bytes;
using hrtest::put;
using hrtest::Request;

namespace {

using hrtest::fourFrames;
using hrtest::kDrc;
using hrtest::kEv;
using hrtest::kExposureNs;
using hrtest::kFrames;
using hrtest::kSensorGain;
using hrtest::kTuning;
using hrtest::lsc;
using hrtest::V2Records;
using hrtest::expectedV1;
using hrtest::expectedV2;

// Both versions are run on the same request. The second writes one record per frame through
// pointers in its global parameters, the first one global record for the whole request, and each
// result is compared with bytes written independently of the fill.
TEST(HybridRawParams, FourFrameRequestGivesTheExpectedRecordsOfBothVersions) {
    // Host answers set by another test could change the capture mode expected here.
    DizHostAnswers::reset();
    {
        auto r = fourFrames();
        // The records must exist before the call, since the fill writes through the global
        // parameters' pointers to them.
        V2Records v2(kFrames);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        // Base frame 1 and its AI scene 12; per frame ASD scene 16 (scene 4) and capture mode 1 (rear normal).
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", " crop rect baseIdx:1"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "get presetAiScene: 12"), 1u);
        // The second version logs the scene for each frame, the first version below once per
        // request.
        EXPECT_EQ(linesAt(all, "INFO", "asd_scene: 16, hr_scene: 4"), size_t{kFrames});
        EXPECT_EQ(linesAt(all, "INFO", "hybridrawGetCaptureMode:1"), size_t{kFrames});
        for (int i = 0; i < kFrames; ++i) {
            SCOPED_TRACE(i);
            const Bytes got = hrtest::bytesOf(v2.records[i]);
            const Bytes want = expectedV2(i);
            // Compares in steps of four bytes so that a failure names the offset of the differing
            // field; the whole-record check after the loop gives the verdict.
            for (size_t k = 0; k < got.size(); k += 4)
                if (std::memcmp(got.data() + k, want.data() + k, 4) != 0) ADD_FAILURE() << "v2 frame " << i << " byte " << k;
            EXPECT_TRUE(got == want);
        }
        EXPECT_EQ(hybridraw2::gProcessParams.presetAiScene, 12);
        EXPECT_EQ(hybridraw2::gProcessParams.bypass, 0);
    }
    {
        auto r = fourFrames();
        // The first version fills a process-wide record. It is zeroed first, or values left by
        // another test would enter the byte comparison.
        hybridraw1::gProcessParams = {};
        hybridraw1::gSensorInfo = {};
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(hybridRawSetProcessParam(r->get()), 0);
        // Base frame 1; ASD scene 16 is scene 4; every frame's red and blue gains.
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", " crop rect baseIdx:1"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "asd_scene: 16, hr_scene: 4"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "rgain:2.000000,bgain:1.500000"), size_t{kFrames});
        const Bytes got = hrtest::bytesOf(hybridraw1::gProcessParams);
        const Bytes want = expectedV1();
        // Limits the output to the first 19 differing words: the counter rises only on a
        // difference, and the twentieth no longer reports. The full comparison below fails all the
        // same.
        size_t wrong = 0;
        for (size_t k = 0; k < got.size(); k += 4)
            if (std::memcmp(got.data() + k, want.data() + k, 4) != 0 && ++wrong < 20) ADD_FAILURE() << "v1 byte " << k;
        EXPECT_TRUE(got == want);
        // The corrected rectangle is kept for the raw-to-YUV fallback.
        EXPECT_EQ(hybridraw1::gSensorInfo.cropRect[2], 48);
    }
}

TEST(HybridRawParams, RawFormatsAndSceneCodes) {
    // What a raw format code decides: bit depth, colour pattern, the black level used without
    // dynamic values, and the factor applied to dynamic ones.
    struct Format {
        int32_t code;
        int32_t depth, pattern;
        float level, scale;
    };
    // Level and scale are separate facts. At 10 and 12 bits the level is 64 times the scale (64
    // and 1, 256 and 4), but at 16 bits it is 1024 with a scale of 64, so neither can be derived
    // from the other. Codes 10, 26, 39 and 45 give the 16-bit row with pattern 0.
    for (const Format& f : {Format{11, 10, 0, 64, 1}, Format{14, 10, 3, 64, 1}, Format{27, 12, 0, 256, 4},
                            Format{33, 10, 2, 64, 1}, Format{38, 12, 3, 256, 4}, Format{45, 16, 0, 1024, 64},
                            Format{10, 16, 0, 1024, 64}, Format{30, 12, 3, 256, 4}, Format{31, 10, 0, 64, 1},
                            Format{34, 10, 3, 64, 1}, Format{35, 12, 0, 256, 4}, Format{26, 16, 0, 1024, 64},
                            Format{39, 16, 0, 1024, 64}}) {
        SCOPED_TRACE(f.code);
        const hybridraw::RawFormatInfo info = hybridraw::rawFormatInfo(f.code);
        EXPECT_EQ(info.bitDepth, f.depth);
        EXPECT_EQ(info.pattern, f.pattern);
        EXPECT_EQ(info.staticBlackLevel, f.level);
        float out[4];
        const float dyn[4] = {2, 2, 2, 2};
        {
            // The copied dynamic values and the pattern are logged unless the caller says otherwise.
            LogMasksOn masks;
            LogCapture log;
            hybridraw::fillBlackLevels(out, f.code, true, dyn, true);
            const std::vector<LogLine> lines = log.take();
            EXPECT_EQ(linesAt(lines, "INFO", "DynamicOb blacklevel[3]: 2.000000"), 1u);
            EXPECT_EQ(linesAt(lines, "INFO",
                              "rawFormat[" + std::to_string(f.code) + "], patternType:" + std::to_string(f.pattern)),
                      1u);
        }
        // The last argument of the earlier call asked for scaling: a dynamic 2 becomes 2 x 4 = 8
        // for code 27 and 2 x 64 = 128 for code 45.
        EXPECT_EQ(out[3], 2 * f.scale);
        // Without scaling the dynamic values are copied as they are, whatever the format.
        hybridraw::fillBlackLevels(out, f.code, true, dyn, false);
        EXPECT_EQ(out[3], 2.0f);
        // With dynamic values switched off, the static level is used even though the array is
        // passed and scaling is asked for.
        hybridraw::fillBlackLevels(out, f.code, false, dyn, true);
        EXPECT_EQ(out[0], f.level);
    }
    // Each entry is the ASD scene, a flag and the expected code. Scene 20 depends on the flag, 7
    // with it and 0 without, while scene 4 gives 7 with the flag off.
    const int32_t scenes[][3] = {{4, 0, 7}, {9, 1, 1}, {12, 0, 3}, {16, 1, 4}, {17, 0, 4}, {29, 0, 6},
                                 {20, 1, 7}, {20, 0, 0}, {0, 0, 0}};
    for (const auto& s : scenes) EXPECT_EQ(hybridraw::sceneCode(s[0], s[1] != 0), s[2]) << s[0] << " " << s[1];
}

// Each exposure value is judged by itself: the first frame's value replaces the frame's own when
// the own one is below the limit and the first frame's is not.
TEST(HybridRawParams, FirstFrameOverrides) {
    using hybridraw::FrameExposure;
    // The five values stand in the order ISO, shutter, sensor gain, ISP gain, DRC gain.
    struct Row {
        FrameExposure frame, first, want;
        std::vector<std::string> lines;  // the overrides' lines, in order
    };
    const std::vector<std::string> all = {"set iso to first frame", "set shutter to first frame",
                                          "set sensor gain to first frame", "set isp gain to first frame",
                                          "set drc gain to first frame"};
    // The limits are 100 for ISO, 1e-7 for the shutter and 1 for the gains. In row one all five
    // are replaced. In row two the first frame is below the limits too, so nothing changes. In row
    // three the frame stands exactly on the limits and keeps its values. In row four the first
    // frame stands on them and is accepted: ISO 99 becomes 100, but the ISP gain 1.5 is not low
    // and stays.
    const Row rows[] = {
        {{50, 0.0f, 0.5f, 0.5f, 0.5f}, {160, 0.03f, 1.2f, 1.2f, 1.2f}, {160, 0.03f, 1.2f, 1.2f, 1.2f}, all},
        {{50, 0.0f, 0.5f, 0.5f, 0.5f}, {90, 5e-8f, 0.9f, 0.9f, 0.9f}, {50, 0.0f, 0.5f, 0.5f, 0.5f}, {}},
        {{100, 1e-7f, 1.0f, 1.0f, 1.0f}, {400, 1.0f, 4.0f, 4.0f, 4.0f}, {100, 1e-7f, 1.0f, 1.0f, 1.0f}, {}},
        {{99, 0.0f, 0.99f, 1.5f, 0.1f}, {100, 1e-7f, 1.0f, 0.5f, 1.0f}, {100, 1e-7f, 1.0f, 1.5f, 1.0f},
         {"set iso to first frame", "set shutter to first frame", "set sensor gain to first frame",
          "set drc gain to first frame"}},
    };
    LogMasksOn masks;
    for (const Row& row : rows) {
        // The overrides work in place, so they get a copy of the row.
        FrameExposure e = row.frame;
        LogCapture log;
        hybridraw::applyFirstFrameOverrides(e, row.first);
        // Compares the whole list, so an extra line or another order fails as well.
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "set "), row.lines);
        // Values are copied, not computed, so exact comparison is right for the floats too.
        EXPECT_EQ(e.iso, row.want.iso);
        EXPECT_EQ(e.shutter, row.want.shutter);
        EXPECT_EQ(e.sensorGain, row.want.sensorGain);
        EXPECT_EQ(e.ispGain, row.want.ispGain);
        EXPECT_EQ(e.drcGain, row.want.drcGain);
    }
}

// A frame's tuning values: the request's HDR scope, fixed body and sky values, the sensor's modes,
// ids and TCM values, the whole IPE gamma table, and the face curves as signed points: x below
// the curve length, y below the y point count; the rest of both curves stays as it was (zero).
TEST(HybridRawParams, TuningFieldsTakeTheFaceCurvesUpToTheirCounts) {
    struct Row {
        int32_t xLength, yLength;
        int xFilled, yFilled;  // entries expected written
    };
    // Counts of 3 and 2, then 2 and 3, show that each curve follows its own count. Zero and
    // negative counts write nothing, and the last row goes far beyond the three hand-set points.
    const Row rows[] = {{3, 2, 3, 2}, {2, 3, 2, 3}, {0, 0, 0, 0}, {-1, -4, 0, 0}, {1024, 257, 1024, 257}};
    auto s = std::make_unique<HybridRawSensorInfo>();
    // Four different ids, so that two swapped fields would be noticed.
    s->cameraMode = 11;
    s->sensorIdMode = 22;
    s->modelIdMode = 33;
    s->inputMode = 44;
    s->faceCurveEnable = 1;
    // The filler differs between the curves, so taking a point from the wrong one shows beyond the
    // third entry too.
    for (uint16_t& v : s->faceCurveX) v = 7;
    for (uint16_t& v : s->faceCurveY) v = 9;
    // The curve entries are unsigned 16-bit storage read as signed: 0xFFFE is 65534 - 65536 = -2.
    // 0x8000 is the lowest value that can occur.
    s->faceCurveX[0] = 0xFFFE;  // -2
    s->faceCurveX[1] = 300;
    s->faceCurveX[2] = 0x8000;  // -32768
    s->faceCurveY[0] = 0xFFFF;  // -1
    s->faceCurveY[1] = 5;
    s->faceCurveY[2] = 0x8001;  // -32767
    static uint16_t gamma[2][kHybridRawGammaEntries];
    // Row 0 rises by 4 per entry and row 1 falls from 65535, so neither a swapped axis nor a
    // shifted index can go unnoticed. The values stay unsigned here, unlike those of the face
    // curves.
    for (int k = 0; k < kHybridRawGammaEntries; ++k) {
        gamma[0][k] = static_cast<uint16_t>(4 * k);
        gamma[1][k] = static_cast<uint16_t>(65535 - k);
    }
    const float xs[] = {-2.0f, 300.0f, -32768.0f};
    const float ys[] = {-1.0f, 5.0f, -32767.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.xLength) + " " + std::to_string(row.yLength));
        s->faceCurveXLength = row.xLength;
        s->faceCurveYLength = row.yLength;
        Request r(1);
        r->processDataResult.asdPipelineResult.hdrScope = 3;
        // make_unique value-initialises the record; the entries past each count are compared with
        // that zero.
        auto m = std::make_unique<HybridRawMetadata>();
        // These four start non-zero because the fill is expected to set them to 0; on a zeroed
        // record a field that was never written would pass.
        m->nFaceHighlightThres = 8.0f;
        m->camera_state = 6;
        m->bEnableBodyEV = 1;
        m->bEnableSkyEV = 1;
        hybridraw::fillTuningFields(r.get(), *m, *s, 1, 2, 0.75f, gamma);
        EXPECT_EQ(m->hdrScope, 3.0f);
        EXPECT_EQ(m->nFaceHighlightThres, 0.0f);
        EXPECT_EQ(m->inputMode, 44);
        EXPECT_EQ(m->camera_state, 0);
        EXPECT_EQ(m->camera_mode, 11);
        EXPECT_EQ(m->modelID, 33);
        EXPECT_EQ(m->sensorID, 22);
        EXPECT_EQ(m->bEnableBodyEV, 0);
        // The fixed body and sky values are written although both enable flags are 0.
        EXPECT_EQ(m->fBodyFixAE, -0.5f);
        EXPECT_EQ(m->bEnableSkyEV, 0);
        EXPECT_EQ(m->fSkyFixAE, -1.0f);
        // The next three are the call's arguments 1, 2 and 0.75, in that order.
        EXPECT_EQ(m->bTurnONTCM, 1);
        EXPECT_EQ(m->bTurnONTCMEV, 2.0f);
        EXPECT_EQ(m->EVFixAE, 0.75f);
        EXPECT_EQ(m->bEnableFaceCurve, 1);
        // The x length is stored as given, -1 included; only the copying of points is bounded.
        EXPECT_EQ(m->nFaceCurveLength, row.xLength);
        // The first entry of each curve that differs (-1: none).
        int wrongX = -1, wrongY = -1;
        // Running downwards leaves the lowest differing index in wrongX and wrongY, so one number
        // reports a whole curve.
        for (int j = kHybridRawCurveEntries - 1; j >= 0; --j) {
            // Past the count the value is 0, the first three come from the hand-set points, and
            // the rest are filler. For counts 3 and 2, y entry 2 must be 0 although the source
            // holds -32767 there.
            const float x = j >= row.xFilled ? 0.0f : j < 3 ? xs[j] : 7.0f;
            const float y = j >= row.yFilled ? 0.0f : j < 3 ? ys[j] : 9.0f;
            if (m->face_curve_x[j] != x) wrongX = j;
            if (m->face_curve_y[j] != y) wrongY = j;
        }
        EXPECT_EQ(wrongX, -1);
        EXPECT_EQ(wrongY, -1);
        EXPECT_EQ(m->ipe_gamma_table_x[1], 4.0f);
        // 4 x 256 = 1024, and two lines below 65535 - 256 = 65279: the entry at index 256 is part
        // of the table.
        EXPECT_EQ(m->ipe_gamma_table_x[256], 1024.0f);
        EXPECT_EQ(m->ipe_gamma_table_y[0], 65535.0f);
        EXPECT_EQ(m->ipe_gamma_table_y[256], 65279.0f);
        // Index 257 must stay zero: the copy ends with the table.
        EXPECT_EQ(m->ipe_gamma_table_x[257], 0.0f);
    }
}

// Prints the four edges as "left top right bottom", so one string comparison covers a region and
// shows all of it on failure.
std::string region(const int32_t* r) {
    return std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " + std::to_string(r[3]);
}

// The input rectangle is left, top, width, height; the result is left, top, right, bottom. For
// both versions the left and top edges are rounded down to a multiple of 4.
TEST(HybridRawParams, CropCorrections) {
    struct V1Row {
        const char* name;
        uint32_t rect[4];
        // The frame's size, then the crop size whose aspect the region is fitted to.
        int32_t w, h, cw, ch;
        std::string want;
        std::vector<std::string> lines = {};  // INFO lines, each logged once
    };
    // In the 16:9 row the height that fits is 64 x 36 / 64 = 36, so the top moves by (48 - 36) / 2
    // = 6 and is rounded down to 4, while the height stays 48: bottom 52. In the negative row the
    // left edge would move by (64 - 48 x 48 / 12) / 2 = -64, and the full frame is used. With crop
    // height 0 the missing quotient counts as 0: left 8 + 32 / 2 = 24, top 8 + 24 / 2 = 20.
    const V1Row v1[] = {
        {"width 0 keeps ratio 1", {16, 12, 0, 0}, 64, 48, 64, 48, "16 12 80 60"},
        {"4:3 into 16:9 moves the top", {0, 0, 64, 48}, 64, 48, 64, 36, "0 4 64 52",
         {"zoomFactor 1.000000, cropWidth64 x cropHeight36 dw64*dh48 cw64xch48",
          "correct cropRegion: left: 0, top: 4, width: 64, height: 48 "}},
        {"left ends negative: the full frame", {0, 0, 64, 48}, 64, 48, 48, 12, "0 0 64 48"},
        {"a frame of width 0: the full frame", {1, 2, 3, 4}, 0, 48, 0, 48, "0 0 0 48"},
        {"left aligned down to 4", {6, 0, 64, 48}, 64, 48, 64, 48, "4 0 68 48"},
        // The bottom edge past the int range reads below 1: the full frame.
        {"bottom edge past the int range", {0, 2147483600u, 64, 48}, 64, 48, 64, 48, "0 0 64 48"},
        // Ratio 2: W 32, H 24.
        {"crop height 0 divides nothing", {8, 8, 32, 24}, 64, 48, 32, 0, "24 20 56 44",
         {"zoomFactor 2.000000, cropWidth32 x cropHeight0 dw64*dh48 cw32xch24",
          "correct cropRegion: left: 24, top: 20, width: 32, height: 24 "}},
    };
    LogMasksOn masks;
    for (const V1Row& row : v1) {
        SCOPED_TRACE(row.name);
        uint32_t rect[4] = {row.rect[0], row.rect[1], row.rect[2], row.rect[3]};
        // Zeroed for each row, so an output the call leaves alone reads "0 0 0 0" and not as the
        // previous row's region.
        int32_t out[4] = {};
        LogCapture log;
        hybridraw::correctCropV1(rect, row.w, row.h, row.cw, row.ch, out);
        EXPECT_EQ(region(out), row.want);
        const std::vector<LogLine> all = log.take();
        for (const std::string& l : row.lines) EXPECT_EQ(linesAt(all, "INFO", l), 1u) << l;
    }
    struct V2Row {
        const char* name;
        uint32_t rect[4];
        int32_t w, h, cw, ch;
        // The feature and the capture mode decide whether the 1 % margin rule applies: feature 72,
        // or modes 7, 29 and 33 in these rows.
        int feature, capMode;
        int ret;
        std::string want;
        const char* shiftLog = nullptr;
        std::vector<std::string> lines = {};  // INFO lines, each logged once
        PictureSize dst = {0, 0};             // the destination size (0: the frame's)
    };
    // The plain qpan row: the scales are 128 / 48 = 2.67 and 72 / 36 = 2, and the larger one is
    // used, so the crop is 48 x 27. Centred in the frame it starts at 8 and 10, the 10 is rounded
    // down to 8, and the region keeps its 48 x 36: "8 8 56 44". In the last row the top moves by
    // (24 - 32 x 36 / 64) / 2 = 3 to the logged 9, which becomes 8 in the region; the log
    // therefore shows the edge before rounding.
    const V2Row v2[] = {
        {"as it is", {8, 6, 48, 36}, 64, 48, 64, 48, 0, 0, 0, "8 4 56 40"},
        {"zero crop width", {8, 6, 48, 36}, 64, 48, 0, 48, 0, 0, -1, "0 0 0 0"},
        // qpan: the crop size larger than the frame moves left and top, keeps the size.
        {"qpan", {8, 6, 48, 36}, 64, 48, 128, 72, 0, 0, 0, "8 8 56 44"},
        // Scales 4 and 3: the height of the crop 90 / 4, centred in the frame.
        {"qpan wider than high", {8, 6, 40, 30}, 64, 48, 160, 90, 0, 0, 0, "12 12 52 42", nullptr,
         {"qpan scaleX:4.000000, scaleY:3.000000", "qpan croprect width:40, height:22",
          "qpan croprect left:12, top:13 width:40, height:30",
          "correct index:0, cropRegion: left: 12, top: 12, width: 40, height: 30 "}},
        // Scales 3 and 4: the width of the crop 120 / 4, centred in the frame.
        {"qpan higher than wide", {8, 6, 40, 30}, 64, 48, 120, 120, 0, 0, 0, "16 8 56 38", nullptr,
         {"qpan scaleX:3.000000, scaleY:4.000000", "qpan croprect width:30, height:30",
          "qpan croprect left:17, top:9 width:40, height:30",
          "correct index:0, cropRegion: left: 16, top: 8, width: 40, height: 30 "}},
        // A region one row high: scale Y 90 / 1 wins, the width of the crop 160 / 90.
        {"qpan one row high", {8, 6, 40, 1}, 64, 48, 160, 90, 0, 0, 0, "28 20 68 22", nullptr,
         {"qpan scaleX:4.000000, scaleY:90.000000", "qpan croprect width:1, height:1"}},
        // A region of width 0: scale X counts as 0, so the width of the crop is 160 / 3; ratio 1.
        {"qpan region of width 0", {8, 6, 0, 30}, 64, 48, 160, 90, 0, 0, 0, "4 8 5 39", nullptr,
         {"qpan scaleX:0.000000, scaleY:3.000000", "qpan croprect width:53, height:30",
          "qpan croprect left:5, top:9 width:0, height:30",
          "correct index:0, cropRegion: left: 4, top: 8, width: 1, height: 31 "}},
        // Left 0 and top 0 inside the 1 % margin (4, 3): 98 % of the frame, then the ratio.
        {"master-mode margin", {0, 0, 400, 300}, 400, 300, 400, 300, 0, 7, 0, "4 0 397 295", nullptr,
         {"zoomFactor 1.000000, cropWidth400 x cropHeight300 dw400*dh300 cw400xch300",
          "correctWidth:400 correctHeight:300", "update before cropRegion: left: 0, top: 0, width: 400, height: 300 ",
          "update after cropRegion: left: 4, top: 3, width: 392, height: 294 ",
          "correct index:0, cropRegion: left: 4, top: 0, width: 393, height: 295 "}},
        // Only the left edge inside the margin: the width shrinks to 98 %, the height follows the ratio.
        {"master-mode margin, left only", {0, 10, 400, 300}, 400, 300, 400, 300, 0, 29, 0, "4 8 397 303"},
        // Only the top edge inside the margin: the height shrinks to 98 %, the width follows the ratio.
        {"master-mode margin, top only", {10, 2, 400, 300}, 400, 300, 400, 300, 0, 7, 0, "8 0 401 295", nullptr,
         {"update after cropRegion: left: 10, top: 3, width: 392, height: 294 "}},
        // Left and top on the margin itself are outside it: the size stays.
        {"master-mode margin, edges on it", {4, 3, 400, 300}, 400, 300, 400, 300, 0, 33, 0, "4 0 404 300", nullptr,
         {"update after cropRegion: left: 4, top: 3, width: 400, height: 300 "}},
        // Equal ratios (13 / 22 both ways): the height follows the width, 13 x 13 / 22 truncated to
        // 12; the final rounding gives it back.
        {"master-mode margin, equal ratios", {4, 4, 13, 13}, 22, 22, 22, 22, 0, 33, 0, "4 4 17 17", nullptr,
         {"update after cropRegion: left: 4, top: 4, width: 13, height: 12 "}},
        {"10X QBC inside the 1 % margin", {0, 0, 400, 300}, 400, 300, 400, 300, 72, 0, 0, "4 0 397 295"},
        {"frame of size 0", {8, 6, 48, 36}, 0, 0, 64, 48, 0, 33, 0, "0 0 0 0"},
        // Ratio 2: a crop narrower than the frame moves the left edge by half of W - H x cw / ch.
        {"narrower crop", {8, 6, 32, 24}, 64, 48, 48, 48, 0, 0, 0, "12 4 44 28", "correct width shift to 12",
         {"correctWidth:24 correctHeight:24"}},
        // The same crop with a destination as wide as it: no shift.
        {"crop of the destination's width", {8, 6, 32, 24}, 64, 48, 48, 48, 0, 0, 0, "8 4 40 28", nullptr, {}, {48, 48}},
        {"lower crop", {8, 6, 32, 24}, 64, 48, 64, 36, 0, 0, 0, "8 8 40 32", "correct height shift to 9",
         {"zoomFactor 2.000000, cropWidth64 x cropHeight36 dw64*dh48 cw32xch24", "correctWidth:32 correctHeight:18"}},
    };
    for (const V2Row& row : v2) {
        SCOPED_TRACE(row.name);
        uint32_t rect[4] = {row.rect[0], row.rect[1], row.rect[2], row.rect[3]};
        int32_t out[4] = {};
        LogCapture log;
        // Most rows leave the destination at 0 and get the frame's size; a row that sets it shows
        // that the shift depends on the destination, not on the frame.
        const PictureSize dst = row.dst.width != 0 ? row.dst : PictureSize{row.w, row.h};
        // The 0 after the rectangle is the frame index that appears as "correct index:0" in the
        // log.
        EXPECT_EQ(hybridraw::correctCropV2(rect, 0, row.w, row.h, row.cw, row.ch, dst, row.feature, row.capMode, out),
                  row.ret);
        EXPECT_EQ(region(out), row.want);
        const std::vector<LogLine> all = log.take();
        // A null text asks for nothing; it does not claim that no shift was logged.
        if (row.shiftLog != nullptr) EXPECT_EQ(linesAt(all, "INFO", row.shiftLog), 1u);
        for (const std::string& l : row.lines) EXPECT_EQ(linesAt(all, "INFO", l), 1u) << l;
    }
}

// Each block builds its own request and records, while one log capture serves them all. That is
// why several blocks take the log just before the call: it drops the lines gathered so far, and
// the counts then belong to that call.
TEST(HybridRawParams, SecondVersionRulesAndFailures) {
    DizHostAnswers::reset();
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(hybridRawSetProcessParamV2(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "hybridRawSetProcessParamV2 param is nullptr!"), 1u);
    EXPECT_EQ(hybridRawSetProcessParam(nullptr), -1);
    {
        // Base frame without metadata.
        auto r = fourFrames();
        // Frame 1 is the base frame of this request, so its missing metadata fails the whole call.
        free_camera_metadata((*r)->logicMeta[1]);
        (*r)->logicMeta[1] = nullptr;
        V2Records v2(kFrames);
        EXPECT_EQ(hybridRawSetProcessParamV2(r->get()), -1);
    }
    {
        // No sensor name on frame 0.
        Request r(2);
        free_camera_metadata(r->logicMeta[0]);
        // An empty block in place of the old one: frame 0 has metadata but no tags. Both the AI
        // scene and the sensor name are then missing, and both errors are logged, so the first of
        // them does not end the call.
        r->logicMeta[0] = allocate_camera_metadata(4, 64);
        V2Records v2(2);
        log.take();
        EXPECT_EQ(hybridRawSetProcessParamV2(r.get()), -1);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "ERROR", "get presetAiScene null"), 1u);
        EXPECT_EQ(linesAt(all, "ERROR", "getSensorName failed!"), 1u);
    }
    {
        // No static metadata: the tuning is not read, which is only logged.
        auto r = fourFrames();
        r->dropStatic();
        V2Records v2(kFrames);
        log.take();
        hybridRawSetProcessParamV2(r->get());
        EXPECT_EQ(linesAt(log.take(), "ERROR", "hybridRawGetSensorJsonDataV2 failed!"), 1u);
    }
    {
        // A zero crop height fails; frames after the failing one stay unfilled.
        auto r = fourFrames();
        // The size is read for each frame, so the call already fails at frame 0.
        r->params().setValue("crop_height", "0");
        V2Records v2(kFrames);
        EXPECT_EQ(hybridRawSetProcessParamV2(r->get()), -1);
        // Record 1 still holds its initial zeros, which shows that the loop ended at the failure.
        EXPECT_EQ(v2.records[1].InputFrameIndex, 0);
        EXPECT_EQ(v2.records[1].expIndex, 0);
    }
    {
        // The record's frame count, not the request's; an empty slot is skipped.
        auto r = fourFrames();
        V2Records v2(kFrames);
        // Set after the records are made, over the count and the pointers that the fill will use.
        hybridraw2::gProcessParams.frameNum = 3;
        hybridraw2::gProcessParams.metaDatas[1] = nullptr;
        EXPECT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        // An expIndex of 100 marks a filled record and 0 an untouched one. Frame 1 is skipped for
        // its empty slot without ending the loop, and frame 3 lies beyond the count of 3.
        EXPECT_EQ(v2.records[0].expIndex, 100);
        EXPECT_EQ(v2.records[1].expIndex, 0);
        EXPECT_EQ(v2.records[2].expIndex, 100);
        EXPECT_EQ(v2.records[3].expIndex, 0);
    }
    {
        // The EV list of the last request is cleared before the next one's is read.
        auto r = fourFrames();
        V2Records v2(kFrames);
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        // The colon is part of the key. The new list has one value for four frames.
        r->params().setValue("input_ev_list:", "[3]");
        V2Records again(kFrames);
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        EXPECT_EQ(again.records[0].EV, 3);
        // Frame 3 has no entry in the new list and gets 0; without the clearing it would find the
        // entry of the first request.
        EXPECT_EQ(again.records[3].EV, 0);
    }
    {
        // Feature 72 corrects against the P010 output size (128 x 96), not the 64 x 48 frame: the
        // 10X QBC crop (500, 375, 3000, 2250) of the 4000 x 3000 array is shifted by
        // (3000 - 2250 x 64 / 48) / 2 and (2250 - 3000 x 48 / 64) / 2, both 0.
        auto r = fourFrames();
        r->params().setValue("capture_feature_type", "72");
        V2Records v2(kFrames);
        // The output size is global, so it is put back to 0 right after the call; the rows further
        // down run with feature 72 as well.
        hybridraw2::gP010Width = 128;
        hybridraw2::gP010Height = 96;
        log.take();
        EXPECT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        hybridraw2::gP010Width = hybridraw2::gP010Height = 0;
        const std::vector<LogLine> all = log.take();
        // A shift of 0 is still logged, because the 64 x 48 crop is smaller than the 128 x 96
        // destination in both directions. The line appears once per frame, as each frame's region
        // is corrected.
        EXPECT_EQ(linesAt(all, "INFO", "correct width shift to 500"), size_t{kFrames});
        EXPECT_EQ(linesAt(all, "INFO", "correct height shift to 375"), size_t{kFrames});
    }
    {
        // "vendor.camera.hybridraw.bypass" under the debug switch.
        auto r = fourFrames();
        V2Records v2(kFrames);
        // Switch and property are both restored directly after the call, before the check, so that
        // the rows below run without the bypass.
        const bool saved = g_PropEnableFlag;
        property_set("vendor.camera.hybridraw.bypass", "1");
        g_PropEnableFlag = true;
        EXPECT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        g_PropEnableFlag = saved;
        property_set("vendor.camera.hybridraw.bypass", "");
        EXPECT_EQ(hybridraw2::gProcessParams.bypass, 1);
    }
    // One request variation with the expected fields of frame 0 joined into a string.
    struct Row {
        const char* name;
        // Added to the common tuning, not used in its place.
        hrtest::Json extraJson;
        hrtest::Json params;
        std::string want;  // raw format, Gr entry 0, zoom mode, izoom, zoom factor
        bool withoutZoomRatio = false;
    };
    // Swapped Gr and Gb show as 1.50, kept ones as 1.25: formats 14, 30, 34 and 38 keep them, 13,
    // 29 and 37 do not. Features 56, 60, 64 and 72 reach zoom mode 3 only with
    // SENSOR_BAYER_PATTERN_TYPE [1], and of these 56 and 64 also set the izoom flag. Features 52
    // and 62 give mode 2 without it. Feature 63 needs both sensor mode 1 and live photo, where 2
    // counts like 1. In modes 2 and 3 the factor is 1.00 instead of 2.00.
    const Row rows[] = {
        {"raw 14 keeps Gr and Gb", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[1]"}}, {}, "14 1.25 1 0 2.00"},
        {"no zoom ratio: 1.0 over the first base ratio", {}, {}, "29 1.50 1 0 1.00", true},
        {"raw 30 keeps Gr and Gb", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[7]"}}, {}, "30 1.25 1 0 2.00"},
        {"raw 13 swaps them", {{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[2]"}}, {}, "13 1.50 1 0 2.00"},
        {"quad raw 34 keeps Gr and Gb",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}, {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[1]"}},
         {{"capture_feature_type", "60"}},
         "34 1.25 3 0 1.00"},
        {"quad raw 38 keeps Gr and Gb",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}, {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[7]"}},
         {{"capture_feature_type", "60"}},
         "38 1.25 3 0 1.00"},
        {"feature 52: zoom mode 2 on the second base ratio", {}, {{"capture_feature_type", "52"}}, "29 1.50 2 1 1.00"},
        {"feature 56 without the switch", {}, {{"capture_feature_type", "56"}}, "29 1.50 1 0 2.00"},
        {"feature 56 under the night condition",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}},
         {{"capture_feature_type", "56"}},
         "37 1.50 3 1 1.00"},
        {"feature 60 under the night condition",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}},
         {{"capture_feature_type", "60"}},
         "37 1.50 3 0 1.00"},
        {"feature 63 live photo", {}, {{"capture_feature_type", "63"}, {"previewdecision_sensor_mode", "1"},
                                       {"livephoto_enable", "1"}}, "29 1.50 2 1 1.00"},
        {"feature 63, sensor mode 1 without live photo", {},
         {{"capture_feature_type", "63"}, {"previewdecision_sensor_mode", "1"}}, "29 1.50 1 0 2.00"},
        {"feature 62: zoom mode 2", {}, {{"capture_feature_type", "62"}}, "29 1.50 2 1 1.00"},
        {"feature 64 under the night condition",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}},
         {{"capture_feature_type", "64"}},
         "37 1.50 3 1 1.00"},
        {"feature 72 under the night condition",
         {{"SENSOR_BAYER_PATTERN_TYPE", "[1]"}},
         {{"capture_feature_type", "72"}},
         "37 1.50 3 0 1.00"},
        {"feature 60 without the switch", {}, {{"capture_feature_type", "60"}}, "29 1.50 1 0 2.00"},
        {"feature 63, live photo 2", {},
         {{"capture_feature_type", "63"}, {"previewdecision_sensor_mode", "1"}, {"livephoto_enable", "2"}},
         "29 1.50 2 1 1.00"},
        {"feature 63, sensor mode 2 with live photo", {},
         {{"capture_feature_type", "63"}, {"previewdecision_sensor_mode", "2"}, {"livephoto_enable", "1"}},
         "29 1.50 1 0 2.00"},
        {"feature 63, live photo without a sensor mode", {},
         {{"capture_feature_type", "63"}, {"livephoto_enable", "1"}}, "29 1.50 1 0 2.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = fourFrames();
        // A copy, so one row's extra keys do not reach the next.
        hrtest::Json json = kTuning;
        for (const auto& kv : row.extraJson) json.push_back(kv);
        hrtest::sensorJson(json);
        for (const auto& [k, v] : row.params) r->params().setValue(k, v);
        // Removed, not set to 1, so that the default for a missing key is what gets tested.
        if (row.withoutZoomRatio) r->params().removeValue("zoom_ratio");
        // One record is enough, as only frame 0 is compared.
        V2Records v2(1);
        ASSERT_EQ(hybridRawSetProcessParamV2(r->get()), 0);
        const HybridRawMetadata& m = v2.records[0];
        char text[96];
        // Two decimals are enough to tell 1.25 from 1.50 and 1.00 from 2.00, and a single text
        // shows all five values when a row fails.
        std::snprintf(text, sizeof(text), "%d %.2f %d %d %.2f", m.raw_format, static_cast<double>(m.lscTable[1][0]),
                      m.data_zoom_mode, m.isIZoomMode, static_cast<double>(m.zoomFactor));
        EXPECT_EQ(text, row.want);
    }
}

// The first version's tone tables, zoom mode and bypass: gamma entry 256 is 1023 from 257 points
// on; the tone curve over 4096 with its last value repeated; "vendor.camera.gtm.debug" (default 1)
// and "vendor.camera.hybridraw.bypass" (default 0) only under the debug switch; no tone map on
// platform 2; zoom mode 3 for feature 56 with the switch, and modes 2 and 3 on the second base ratio;
// the shading fields only under the shading switch.
TEST(HybridRawParams, FirstVersionToneTablesZoomAndBypass) {
    // One setup of tuning, properties, platform and zoom, with the expected results joined into a
    // string.
    struct Row {
        const char* name;
        int gammaPoints;
        bool debugSwitch;
        const char* gtmProp;
        const char* bypassProp;
        int platform;
        const char* feature;
        bool zoomSwitch;
        // The zoom mode standing in the global record before the fill, which is an input as well
        // as an output.
        int flowZoomMode;
        bool shading;
        std::string want;  // gamma len, gamma x/y[256], gtm enable, gtm x[0] y[1] x/y[256], bypass, zoom mode, factor
    };
    // The tone values are 1024 / 4096 = 0.25, 2048 / 4096 = 0.50 and 3072 / 4096 = 0.75, and entry
    // 256 repeats entry 255. With 256 gamma points, entry 256 stays 0 instead of 1023. The
    // properties "10" and "12" come through as numbers, not as on or off. Platform 2 turns the
    // tone map off although its property is 1 and the switch is on. Feature 56 changes the zoom
    // mode only in the row with the zoom switch.
    const Row rows[] = {
        {"257 points, switch off", 257, false, "0", "1", 1, "0", false, 0, true,
         "257 1023 1023 1 0.25 0.50 0.75 0.75 0 0 2.00"},
        {"256 points, both properties", 256, true, "0", "1", 1, "0", false, 0, true,
         "256 0 0 0 0.25 0.50 0.75 0.75 1 0 2.00"},
        {"platform 2", 257, true, "1", "0", 2, "0", false, 0, true, "257 1023 1023 0 0.25 0.50 0.75 0.75 0 0 2.00"},
        {"properties read as decimal integers", 257, true, "10", "12", 1, "0", false, 0, true,
         "257 1023 1023 10 0.25 0.50 0.75 0.75 12 0 2.00"},
        {"shading off", 257, false, "", "", 1, "0", false, 0, false, "257 1023 1023 1 0.25 0.50 0.75 0.75 0 0 2.00"},
        {"properties unset", 257, true, "", "", 1, "56", false, 0, true,
         "257 1023 1023 1 0.25 0.50 0.75 0.75 0 0 2.00"},
        {"feature 56 with the switch", 2, false, "", "", 1, "56", true, 0, true,
         "2 0 0 1 0.25 0.50 0.75 0.75 0 3 1.00"},
        {"flow's zoom mode 2", 2, false, "", "", 1, "0", false, 2, true, "2 0 0 1 0.25 0.50 0.75 0.75 0 2 1.00"},
    };
    // Switch and platform are process-wide; they are saved here and put back after the last row.
    const bool savedSwitch = g_PropEnableFlag;
    const int savedPlatform = getPlatform();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = fourFrames();
        hrtest::Json json;
        // To turn shading off, its key is left out of the tuning altogether; the other keys stay.
        for (const auto& kv : kTuning)
            if (row.shading || kv.first != "NIGHT_AI_PURERAW_ENABLE_LSC") json.push_back(kv);
        std::string xs = "[";
        // Builds "[0, 1, 2, ...]" with as many points as the row asks for; the count becomes
        // gamma_table_len.
        for (int k = 0; k < row.gammaPoints; ++k) xs += (k ? ", " : "") + std::to_string(k);
        json.push_back({"HYBRIDRAW_SR_GAMMA_X", xs + "]"});
        if (row.zoomSwitch) json.push_back({"SENSOR_BAYER_PATTERN_TYPE", "[1]"});
        hrtest::sensorJson(json);
        // The tag holds 256 values, all 7, so a 1023 at entry 256 cannot come from it.
        r->vendor(0, "com.tavro.gamma.info", std::vector<int32_t>(256, 7));
        std::vector<int32_t> gtm(256, 2048);
        // Only the two ends differ from 2048. This tells entry 0, an inner entry and the repeated
        // last one apart.
        gtm[0] = 1024;
        gtm[255] = 3072;
        r->vendor(0, "com.tavro.gtmcurve.info", gtm);
        r->params().setValue("capture_feature_type", row.feature);
        property_set("vendor.camera.gtm.debug", row.gtmProp);
        property_set("vendor.camera.hybridraw.bypass", row.bypassProp);
        g_PropEnableFlag = row.debugSwitch;
        setPlatform(row.platform);
        // Both globals are zeroed for each row, since tables and flags from the previous one would
        // otherwise remain where this row writes none.
        hybridraw1::gProcessParams = {};
        hybridraw1::gSensorInfo = {};
        // Must come after the zeroing, which would wipe it. Mode 2 set here is kept by the fill,
        // while feature 56 with the switch turns a 0 into 3.
        hybridraw1::gProcessParams.data_zoom_mode = row.flowZoomMode;
        ASSERT_EQ(hybridRawSetProcessParam(r->get()), 0);
        const HybridRawProcess_InputParams& p = hybridraw1::gProcessParams;
        char text[160];
        std::snprintf(text, sizeof(text), "%d %.0f %.0f %d %.2f %.2f %.2f %.2f %d %d %.2f", p.gamma_table_len,
                      static_cast<double>(p.gamma_table_x[256]), static_cast<double>(p.gamma_table_y[256]),
                      p.gtm_enable, static_cast<double>(p.gtm_table_x[0]), static_cast<double>(p.gtm_table_y[1]),
                      static_cast<double>(p.gtm_table_x[256]), static_cast<double>(p.gtm_table_y[256]), p.bypassEnable,
                      p.data_zoom_mode, static_cast<double>(p.zoomFactor));
        EXPECT_EQ(text, row.want);
        // 256 tag values and the repeated last one.
        EXPECT_EQ(p.gtm_table_len, 257);
        // Holds in the rows with just 2 gamma points too: the y values are copied from the tag
        // without regard to the x count.
        EXPECT_EQ(p.gamma_table_y[255], 7.0f);
        // Shading tables only under the switch: 34 points of 17 columns in 2 rows.
        EXPECT_EQ(p.bEnableLSC, row.shading ? 1 : 0);
        // 17 x 2 = 34 points. Channel 3 is the last one, so a fill that stopped early would show
        // here.
        EXPECT_EQ(p.nLscChannelLength[3], row.shading ? 34 : 0);
        EXPECT_EQ(p.lsc_width[3], row.shading ? 17 : 0);
        EXPECT_EQ(p.lsc_height[3], row.shading ? 2 : 0);
    }
    // The properties are process-wide as well and must not reach later tests.
    property_set("vendor.camera.gtm.debug", "");
    property_set("vendor.camera.hybridraw.bypass", "");
    g_PropEnableFlag = savedSwitch;
    setPlatform(savedPlatform);
}

// Each debug property hybrid raw reads and the value it takes while unset.
TEST(HybridRawParams, PropertyDefaultRows) {
    using hybridraw::Prop;
    // Each row pairs an identifier with its property name and default, and the member pointer
    // names the field that holds the name. The tone map and the linear mask default to 1, so they
    // are on until a property turns them off; the others default to 0.
    testutil::expectRows(hybridraw::propRow, &hybridraw::PropRow::key, {
        {Prop::RawDebug, "vendor.camera.hybrid.raw.debug", 0},
        {Prop::InitBypass, "vendor.camera.hybridraw.init.bypass", 0},
        {Prop::ProcessBypass, "vendor.camera.hybridraw.process.bypass", 0},
        {Prop::Bypass, "vendor.camera.hybridraw.bypass", 0},
        {Prop::SwRaw2P010, "vendor.camera.hybridraw.sw.raw2p010", 0},
        {Prop::GtmDebug, "vendor.camera.gtm.debug", 1},
        {Prop::LinearMask, "persist.diz.hybridraw.linearmask.enable", 1},
        {Prop::LocalHdrDebug, "tavro.diz.debug.localhdr", 0},
    });
}


// Each request parameter the parts shared by the versions read and the value it takes while
// missing.
TEST(HybridRawParams, SharedKeyDefaultRows) {
    using hybridraw::SharedKey;
    // A default of -1 marks a missing key where 0 is a meaningful value: a dng_fd of 0 counts as a
    // written DNG in the local-HDR test, so 0 could not stand for "absent". The composition crop
    // and over-exposure ratios default to a floating 0.0. The job level is the one key whose
    // default is neither 0 nor -1.
    testutil::expectRows(hybridraw::sharedKey, &hybridraw::KeyRow::key, {
        {SharedKey::RefFrameIndex, "ref_frame_index", -1},
        {SharedKey::CaptureFeatureType, "capture_feature_type", 0},
        {SharedKey::CompositionCropLeftRatio, "composition_crop_left_ratio", 0.0},
        {SharedKey::CompositionCropTopRatio, "composition_crop_top_ratio", 0.0},
        {SharedKey::CompositionCropRightRatio, "composition_crop_right_ratio", 0.0},
        {SharedKey::CompositionCropBottomRatio, "composition_crop_bottom_ratio", 0.0},
        {SharedKey::OcrTextDetected, "ocr_text_detected", 0},
        {SharedKey::DngFd, "dng_fd", -1},
        {SharedKey::RearSelfMode, "rearSelfMode", 0},
        {SharedKey::MirrorEnable, "mirror_enable", 0},
        {SharedKey::SkipRotate, "skip_rotate", 0},
        {SharedKey::AsdSceneValue, "asd_scene_value", -1},
        {SharedKey::AsdOverExposureRatio, "asd_over_exposure_ratio", 0.0},
        {SharedKey::PreviewdecisionSensorMode, "previewdecision_sensor_mode", 0},
        {SharedKey::LivephotoEnable, "livephoto_enable", 0},
        {SharedKey::ExposureCompositionFromApp, "exposure_composition_from_app", 0},
        {SharedKey::TurboRawSence, "turbo_raw_sence", 0},
        {SharedKey::HybridrawRemoveFramesNum, "hybridraw_remove_frames_num", -1},
        {SharedKey::AlgoCancelStatus, "algo_cancel_status", 0},
        {SharedKey::TenBitsEnable, "10bits_enable", 0},
        {SharedKey::UltraHdrEnable, "ultra_hdr_enable", 0},
        {SharedKey::TotalMemory, "total_memory", 0},
        {SharedKey::CaptureJobType, "capture_job_type", -1},
        {SharedKey::JobLevel, "job_level", 5},
    });
}

}  // namespace
