// Mask geometry and tone tune: crop in place, turns with their record, the 16-bit scaler's taps
// one sample either side, the two tone-curve generations and the scene/curve/headroom rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <system/camera_metadata.h>

#include <cstring>

#include <memory>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "maskrefine/Tonetune.h"
#include "maskrefine/VimoMaskRefine.h"

namespace {

using namespace android;

TEST(MaskGeometryTest, CropMovesTheRectangleToTheCornerInPlace) {
    std::vector<uint8_t> m = {1, 2, 3, 4,  //
                              5, 6, 7, 8,  //
                              9, 10, 11, 12};
    MaskCropRecord r{1, 1, 3, 3, 8, 4, 3, 4};
    EXPECT_EQ(crop(m.data(), m.data(), &r), 0);
    EXPECT_EQ(m[0], 6);
    EXPECT_EQ(m[1], 7);
    EXPECT_EQ(m[4], 10);
    EXPECT_EQ(m[5], 11);
    std::vector<uint16_t> w = {1, 2, 3, 4};
    MaskCropRecord empty{1, 0, 1, 1, 16, 4, 1, 4};
    EXPECT_EQ(crop(w.data(), w.data(), &empty), 0);
    EXPECT_EQ(w, (std::vector<uint16_t>{1, 2, 3, 4}));
}

TEST(MaskGeometryTest, TurnsWriteSamplesAndTheResultGeometry) {
    struct Case {
        int angle, mirror, flip;
        std::vector<uint8_t> out;  // 3 x 2 source [1 2 3 / 4 5 6]
        int w, h, stride;
    } cases[] = {
        {90, 0, 0, {4, 1, 5, 2, 6, 3}, 2, 3, 2},
        {180, 0, 0, {6, 5, 4, 3, 2, 1}, 3, 2, 3},
        {270, 0, 0, {3, 6, 2, 5, 1, 4}, 2, 3, 2},
        {0, 1, 0, {3, 2, 1, 6, 5, 4}, 3, 2, 3},
        {0, 0, 1, {4, 5, 6, 1, 2, 3}, 3, 2, 3},
        {90, 1, 1, {3, 6, 2, 5, 1, 4}, 2, 3, 2},  // both on the source, then the turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle * 10 + c.mirror * 2 + c.flip);
        std::vector<uint8_t> src = {1, 2, 3, 0, 4, 5, 6, 0};  // stride 4
        std::vector<uint8_t> dst(8, 0);
        MaskRotationRecord r{3, 2, 4, c.angle, c.mirror, c.flip, 8};
        EXPECT_EQ(rotation(src.data(), dst.data(), &r), 0);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        EXPECT_EQ(r.stride, c.stride);
        std::vector<uint8_t> got;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) got.push_back(dst[size_t(y) * r.stride + x]);
        EXPECT_EQ(got, c.out);
    }
    // A 16-bit mask kept upright is copied at its own stride; the record then says its width.
    std::vector<uint16_t> deep = {1, 2, 3, 0, 4, 5, 6, 0}, deepOut(8, 0);
    MaskRotationRecord upright{3, 2, 4, 0, 0, 0, 16};
    EXPECT_EQ(rotation(deep.data(), deepOut.data(), &upright), 0);
    EXPECT_EQ(upright.stride, 3);
    EXPECT_EQ(std::vector<uint16_t>(deepOut.begin() + 4, deepOut.begin() + 7), (std::vector<uint16_t>{4, 5, 6}));
    // A flip or mirror the host refuses (an empty row) is the turn's result.
    MaskRotationRecord refused{0, 2, 4, 0, 1, 0, 8};
    EXPECT_EQ(rotation(deep.data(), deepOut.data(), &refused), -1);
    MaskRotationRecord refusedFlip{0, 2, 4, 0, 0, 1, 8};
    EXPECT_EQ(rotation(deep.data(), deepOut.data(), &refusedFlip), -1);
    std::vector<uint8_t> big(100 * 50 * 2), out(100 * 120);
    MaskRotationRecord q{100, 50, 100, 90, 0, 0, 8};
    rotation(big.data(), out.data(), &q);
    EXPECT_EQ(q.width, 50);
    EXPECT_EQ(q.height, 100);
    EXPECT_EQ(q.stride, 50);
    MaskRotationRecord half{100, 50, 120, 180, 0, 0, 8};
    std::vector<uint8_t> wide(120 * 50);
    rotation(wide.data(), out.data(), &half);
    EXPECT_EQ(half.stride, 100);
}

TEST(MaskGeometryTest, SixteenBitScalerTapsOneSampleEitherSide) {
    std::vector<uint16_t> src(16);
    std::iota(src.begin(), src.end(), uint16_t(100));  // p(x, y) = 100 + 4y + x
    for (int depth : {9, 16}) {  // above 8 bits the library's own interpolation
        SCOPED_TRACE(depth);
        std::vector<uint16_t> dst(64, 0xFFFF);
        MaskScalerRecord r{4, 4, 4, 8, 8, depth};
        EXPECT_EQ(scaler(src.data(), dst.data(), &r), 0);
        EXPECT_EQ(dst[0], uint16_t((100 + 4 + 1) / 4));  // taps (-1, -1) .. (1, 1): p(1, 1) / 4
        EXPECT_EQ(dst[63], uint16_t((100 + 8 + 2) / 16));  // taps 2 and 4 (outside): a quarter of p(2, 2) / 4
    }
    // Same size: still the mean of the samples one before and one after.
    std::vector<uint16_t> same(16, 0);
    MaskScalerRecord s{4, 4, 4, 4, 4, 16};
    bilinearInterpolation(src.data(), same.data(), &s);
    EXPECT_EQ(same[5], uint16_t((100 + 0 + 0 + 100 + 2 + 100 + 8 + 100 + 10) / 4));  // p(0,0), p(2,0), p(0,2), p(2,2)
}

TEST(MaskGeometryTest, EightBitScalerGoesThroughTheHostResize) {
    std::vector<uint8_t> src = {40, 40, 40, 40}, dst(16, 0);
    MaskScalerRecord r{2, 2, 2, 4, 4, 8};
    EXPECT_EQ(scaler(src.data(), dst.data(), &r), 0);
    EXPECT_EQ(dst, std::vector<uint8_t>(16, 40));
}

TEST(MaskGeometryTest, EightBitScalerPacksTheOutputAtItsWidth) {
    // 3 x 2 at stride 4 to the same size: the host's resize copies, packed at the output width.
    std::vector<uint8_t> src = {1, 2, 3, 70, 4, 5, 6, 80}, dst(8, 0);
    MaskScalerRecord r{3, 2, 4, 3, 2, 8};
    EXPECT_EQ(scaler(src.data(), dst.data(), &r), 0);
    EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
}

template <typename T>
void expectOneLineInterpolation(int depth) {
    SCOPED_TRACE(depth);
    // One column of 3 rows at stride 2, then a row past the mask: pads and that row must read 0.
    std::vector<T> src = {10, 99, 20, 99, 30, 99, 77, 77};
    std::vector<T> dst(6, 0xFF);
    MaskScalerRecord r{1, 3, 2, 2, 3, depth};
    bilinearInterpolation(src.data(), dst.data(), &r);
    // Column taps -1 and 1 are outside at x = 0; at x = 1 they are 0 and 1 (half of p(0, row)).
    EXPECT_EQ(dst, (std::vector<T>{0, 5, 0, 10, 0, 5}));
    // The same mask laid as one row of 3 at stride 4, to 3 x 2.
    std::vector<T> row = {10, 20, 30, 99, 77, 77, 77, 77};
    std::vector<T> out(6, 0xFF);
    MaskScalerRecord w{3, 1, 4, 3, 2, depth};
    bilinearInterpolation(row.data(), out.data(), &w);
    EXPECT_EQ(out, (std::vector<T>{0, 0, 0, 5, 10, 5}));
}

TEST(MaskGeometryTest, InterpolationOfAOneColumnOrOneRowMaskAtEitherDepth) {
    expectOneLineInterpolation<uint8_t>(8);
    expectOneLineInterpolation<uint16_t>(16);
}

template <typename T>
void expectPlainLoopTurns(int depth) {
    SCOPED_TRACE(depth);
    const std::vector<T> src = {1, 2, 3, 7, 4, 5, 6, 8};  // 3 x 2 at stride 4: [1 2 3 / 4 5 6]
    MaskRotationRecord r{3, 2, 4, 0, 0, 0, depth};
    struct Case {
        const char* name;
        int (*turn)(void*, void*, void*);
        std::vector<T> out;
    } cases[] = {
        {"right90", RotationRight90, {4, 1, 5, 2, 6, 3, 0, 0}},
        {"left90", RotationLeft90, {1, 4, 2, 5, 3, 6, 0, 0}},
        {"down", RotationDown, {8, 6, 5, 7, 3, 2, 0, 0}},  // from sample H x S - 1 backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<T> in = src, out(8, 0);
        EXPECT_EQ(c.turn(in.data(), out.data(), &r), 0);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(in, src);
    }
    // In place: mirror swaps i x S + k with (i + 1) x S - 1 - k for i < W / 2, k < H; flip swaps rows.
    std::vector<T> m = src, f = src;
    mirror(m.data(), nullptr, &r);
    EXPECT_EQ(m, (std::vector<T>{7, 3, 2, 1, 4, 5, 6, 8}));
    flip(f.data(), nullptr, &r);
    EXPECT_EQ(f, (std::vector<T>{4, 5, 6, 7, 1, 2, 3, 8}));
}

TEST(MaskGeometryTest, PlainLoopTurnsAtEitherDepth) {
    expectPlainLoopTurns<uint8_t>(8);
    expectPlainLoopTurns<uint16_t>(9);
}

TEST(MaskToneTest, FirstGenerationMapsTheMaximumToFullScale) {
    std::vector<uint16_t> m = {0, 200, 400, 1023};
    ToneTune t{2, 2, 2, 16, 8, 0.1f, 0.6f, false};
    EXPECT_FLOAT_EQ(toneTune(m.data(), &t), 1.0f);
    const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2 + 1], 255);  // row 1 at byte offset 1 x stride
    EXPECT_LT(bytes[1], bytes[2]);
    std::vector<uint16_t> zeros(4, 0);
    toneTune(zeros.data(), &t);
    EXPECT_EQ(zeros, std::vector<uint16_t>(4, 0));
    // 8-bit samples of a padded 3 x 2 mask: full scale 255, mean 125, trunc(f(v / 255) x 255 / f(250 / 255)).
    // The row after the mask is neither measured nor mapped.
    std::vector<uint8_t> small = {0, 50, 100, 77, 150, 200, 250, 77, 50, 100, 150, 77};
    ToneTune t8{3, 2, 4, 8, 8, 0.1f, 0.6f, false};
    EXPECT_FLOAT_EQ(toneTune(small.data(), &t8), 250.0f / 1023.0f);
    EXPECT_EQ(small, (std::vector<uint8_t>{0, 53, 85, 77, 119, 160, 255, 77, 50, 100, 150, 77}));
    // No table or no mask: 0, the mask unchanged.
    std::vector<uint16_t> kept = {0, 200, 400, 1023};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(toneTune(kept.data(), &t), 0.0f);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(kept, (std::vector<uint16_t>{0, 200, 400, 1023}));
    EXPECT_EQ(toneTune(nullptr, &t), 0.0f);
}

TEST(MaskToneTest, SecondGenerationStatisticsAndTable) {
    std::vector<uint8_t> eight = {1, 2, 3, 4};
    ToneTune t8{2, 2, 2, 8, 8, 0.1f, 0.6f, false};
    LocalHDRData data;
    MaskTune tune;
    EXPECT_EQ(toneTuneV2(eight.data(), &t8, &data, &tune), 0.0f);
    EXPECT_EQ(tune.headroom, 1.0f);
    EXPECT_EQ(eight, (std::vector<uint8_t>{1, 2, 3, 4}));

    std::vector<uint16_t> m = {16, 300, 700, 1023};
    ToneTune t{2, 2, 2, 16, 8, 0.1f, 0.6f, false};
    data.luxindex = 100;
    EXPECT_FLOAT_EQ(toneTuneV2(m.data(), &t, &data, &tune), 1.0f);
    EXPECT_EQ(tune.minGain, 16);
    EXPECT_EQ(tune.maxGain, 1023);
    EXPECT_DOUBLE_EQ(tune.maxStop, 10.0);
    EXPECT_EQ(tune.sceneType, 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
    EXPECT_LT(bytes[0], bytes[1]);  // 16, 300, 700, 1023 in row order, 8-bit now
    EXPECT_LT(bytes[1], bytes[2]);
    EXPECT_LT(bytes[2], bytes[3]);
    // No table: 0 and the mask unchanged; no mask: the empty statistics and 0.
    std::vector<uint16_t> kept = {16, 300, 700, 1023};
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(toneTuneV2(kept.data(), &t, &data, &tune), 0.0f);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(kept, (std::vector<uint16_t>{16, 300, 700, 1023}));
    EXPECT_EQ(toneTuneV2(nullptr, &t, &data, &tune), 0.0f);
    EXPECT_EQ(tune.minGain, 65535);
    EXPECT_EQ(tune.maxGain, 0);
    // A single sample is measured; no column is not.
    for (int width : {1, 0}) {
        SCOPED_TRACE(width);
        std::vector<uint16_t> one = {300, 700};
        ToneTune t1{width, 1, 2, 16, 16, 0.1f, 0.6f, false};
        toneTuneV2(one.data(), &t1, &data, &tune);
        EXPECT_EQ(tune.minGain, width > 0 ? 300 : 65535);
        EXPECT_EQ(tune.maxGain, width > 0 ? 300 : 0);
    }
}

// Every sample of a padded 3 x 2 mask (stride 4) goes through the table: kept 16-bit when the
// wanted depth is above 8, else written as bytes at y x stride + x. Padding stays as it was.
TEST(MaskToneTest, BothGenerationsMapEverySampleAtEitherOutputDepth) {
    const std::vector<uint16_t> src = {0, 1000, 30000, 7777, 5000, 60000, 45000, 7777};
    struct Case {
        bool second;
        int outBitDepth;
        std::vector<int> out;  // samples (x, y) in row order
        bool heif = false;
        int bitDepth = 16;
    } cases[] = {
        // trunc(f(v / 65535) x 65535 / fMax) >> (bitDepth - outBitDepth), k from the mean, f(60000) = full scale
        {false, 10, {0, 57, 501, 152, 1023, 709}},
        {false, 8, {0, 14, 125, 38, 255, 177}},
        // 9 bits already count as 16-bit samples of full scale 65535, here with no shift.
        {false, 9, {0, 3672, 32118, 9787, 65535, 45404}, false, 9},
        // lux 400: scene 5, curve 2, no boost, headroom 3.3629; floor(log2(gain) / log2(headroom) x 255)
        {true, 16, {0, 85, 238, 167, 253, 247}},
        {true, 8, {0, 85, 238, 167, 253, 247}},
        // with HEIF: t = g x gain^(1/2.2) - g over 1 - g, g = (1 / headroom)^(1/2.2); floor(t^(1/2.2 x 1.6) x 255)
        {true, 8, {0, 99, 239, 174, 253, 247}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.second) + " " + std::to_string(c.outBitDepth) + " " + std::to_string(c.heif) +
                     " " + std::to_string(c.bitDepth));
        std::vector<uint16_t> m = src;
        ToneTune t{3, 2, 4, c.bitDepth, c.outBitDepth, 0.1f, 0.6f, c.heif};
        LocalHDRData data;
        data.luxindex = 400;
        MaskTune tune;
        const float ratio = c.second ? toneTuneV2(m.data(), &t, &data, &tune) : toneTune(m.data(), &t);
        EXPECT_FLOAT_EQ(ratio, 60000.0f / 1023.0f);
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        std::vector<int> got;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) got.push_back(c.outBitDepth > 8 ? m[y * 4 + x] : bytes[y * 4 + x]);
        EXPECT_EQ(got, c.out);
        if (c.second) {
            EXPECT_NEAR(data.imForceScale, c.heif ? 3.3629 : 0.0, 1e-4);
            EXPECT_NEAR(tune.meanGain, 141000.0 / 6, 1e-2);  // the six samples, not the padding
            EXPECT_DOUBLE_EQ(tune.referenceMaxGray, 65535.0);
        }
        if (c.outBitDepth > 8) EXPECT_EQ(m[3], 7777);
        EXPECT_EQ(m[7], 7777);
    }
}

TEST(MaskToneTest, SceneCurveAndHeadroomRules) {
    struct Case {
        float lux;
        uint16_t minGain, maxGain;
        int camera;
        float faces;
        int scene, curve;
        bool low;
        float evMinus;
        double headroom, boost;  // from the scene formulas, limited
    } cases[] = {
        {259.9f, 0, 40000, 0, 0, 1, 1, false, -60, 6.5558, 0.1363},  // maxStop above 14.6
        {259.9f, 0, 20000, 0, 0, 2, 1, false, -60, 6.2375, 0.1667},  // 14.6 or less
        {260.0f, 0, 20000, 0, 0, 3, 2, false, -6, 5.4570, 0.2377},
        {379.0f, 0, 20000, 0, 1, 4, 4, false, -6, 4.2963, 0.2377},
        {400.0f, 16, 255, 3, 0, 5, 3, true, 0, 2.0001, 0.0},   // halved
        {400.0f, 16, 255, 4, 0, 5, 3, true, 0, 2.0001, 0.0},   // the other camera of the rule
        {400.0f, 16, 255, 3, 1, 5, 4, false, 0, 4.0002, 0.0},  // a face: not low dynamic
        {400.0f, 3, 255, 3, 0, 5, 2, false, 0, 4.0002, 0.0},   // a span of exactly 6 stops is not low
        {400.0f, 16, 255, 0, 0, 5, 2, false, 0, 4.0002, 0.0},
        {0.0f, 0, 20000, 0, 2, 1, 0, false, -6, 8.0, 0.0},     // lux 1, the upper limit; a negative boost is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lux + c.maxGain + c.camera);
        LocalHDRData d;
        d.luxindex = c.lux;
        d.physicCameraId = c.camera;
        d.faceNum = c.faces;
        d.hdrEVMinus = c.evMinus;
        MaskTune t;
        t.minGain = c.minGain;
        t.maxGain = c.maxGain;
        t.maxStop = std::log2(double(c.maxGain) + 1);
        t.referenceMaxGray = 65535;
        calculateMaskParams(&t, &d);
        EXPECT_EQ(t.sceneType, c.scene);
        EXPECT_EQ(getSceneType(&t, &d), c.scene);
        EXPECT_EQ(t.curve, c.curve);
        EXPECT_EQ(t.isLowDynamic, c.low);
        EXPECT_NEAR(t.headroom, c.headroom, 1e-3);
        EXPECT_NEAR(t.boost, c.boost, 1e-3);
        if (c.low) EXPECT_DOUBLE_EQ(t.referenceMaxGray, 255.0);
    }
}

// The scene by lux and maxStop at every bound, and the curve by scene, faces and low dynamic.
TEST(MaskToneTest, SceneBoundsAndCurveChoice) {
    struct SceneCase {
        float lux;
        double maxStop;
        int scene;
    } scenes[] = {{209.9f, 20, 1}, {210, 14.6, 2},  {210, 14.61, 1}, {259.9f, 14.6, 2}, {260, 20, 3},
                  {339.9f, 20, 3}, {340, 20, 4},    {379.9f, 20, 4}, {380, 20, 5}};
    for (const SceneCase& c : scenes) {
        LocalHDRData d;
        d.luxindex = c.lux;
        MaskTune t;
        t.maxStop = c.maxStop;
        EXPECT_EQ(getSceneType(&t, &d), c.scene) << c.lux << " " << c.maxStop;
    }
    EXPECT_EQ(int(getSceneType(nullptr, nullptr)), 0);
    {
        // Either record missing: no scene, nothing set.
        LocalHDRData d;
        d.luxindex = 300;
        MaskTune t;
        t.maxGain = 1023;
        EXPECT_EQ(int(getSceneType(&t, nullptr)), 0);
        EXPECT_EQ(int(getSceneType(nullptr, &d)), 0);
        calculateMaskParams(&t, nullptr);
        calculateMaskParams(nullptr, &d);
        EXPECT_EQ(t.sceneType, 0);
        EXPECT_EQ(t.headroom, 0.0f);
    }
    struct CurveCase {
        int scene;
        float faces;
        bool low;
        int curve;
    } curves[] = {{0, 0, false, 2}, {1, 0, false, 1}, {1, 0, true, 3}, {2, 0, true, 3}, {2, 1, true, 0},
                  {3, 0, false, 2}, {3, 0, true, 3}, {4, 1, false, 4}, {5, 0, true, 3}};  // 0: as 3 to 5
    for (const CurveCase& c : curves) {
        LocalHDRData d;
        d.faceNum = c.faces;
        MaskTune t;
        t.isLowDynamic = c.low;
        EXPECT_EQ(chooseCurve(&t, &d, SceneType(c.scene)), c.curve) << c.scene << " " << c.faces << " " << c.low;
    }
    // The low-dynamic rule alone halves the headroom without the lower limit.
    for (int camera : {3, 0}) {
        SCOPED_TRACE(camera);
        LocalHDRData d;
        d.physicCameraId = camera;
        MaskTune t;
        t.minGain = 16;
        t.maxStop = 7.5;
        t.headroom = 3.0f;
        t.referenceMaxGray = 65535;
        checkReferenceMaxGray(&t, &d);
        EXPECT_EQ(t.isLowDynamic, camera == 3);
        EXPECT_FLOAT_EQ(t.headroom, camera == 3 ? 1.5f : 3.0f);
        EXPECT_DOUBLE_EQ(t.referenceMaxGray, camera == 3 ? 255.0 : 65535.0);
    }
}

TEST(MaskToneTest, StoredBoostStaysBelowOne) {
    // A huge under-exposure gives a table boost above 1, which would flatten the lift.
    LocalHDRData d;
    d.luxindex = 100;
    d.hdrEVMinus = -1e6f;
    MaskTune t;
    t.maxGain = 1023;
    t.maxStop = 10;
    calculateMaskParams(&t, &d);
    EXPECT_GT(t.boost, 0.5);
    EXPECT_LT(t.boost, 1.0);
    EXPECT_LT(curveBoost(0.0, 0.0, t.boost), curveBoost(1.0, 0.0, t.boost));
}

TEST(MaskToneTest, CurveRowsEnds) {
    for (uint8_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(int(row));
        EXPECT_NEAR(toneCurveTune(1.0, row), 1.0, 1e-5);
        EXPECT_EQ(toneCurveTune(-0.1, row), 0.0);
        EXPECT_EQ(toneCurveTune(1.2, row), 1.0);
        EXPECT_EQ(toneCurveTune(std::nan(""), row), 0.0);
    }
    // Both branches give the knee value at the knee; row 3 is the pure power curve.
    const double knee[5] = {0.25, 0.125, 0.1, 1.0, 0.2}, atKnee[5] = {0.65, 0.65, 0.6, 1.0, 0.75};
    for (uint8_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(int(row));
        EXPECT_NEAR(toneCurveTune(knee[row], row), atKnee[row], 1e-4);
        if (row != 3) EXPECT_NEAR(toneCurveTune(knee[row] + 1e-9, row), atKnee[row], 1e-4);
    }
    EXPECT_NEAR(toneCurveTune(0.5, 3), std::pow(0.5, 0.833333), 1e-9);
    EXPECT_EQ(curveBoost(0.3, 0.5, 0.4), 0.3);  // no lift where the boost is not above the low end
}

// The AIDL snapshot source: the ISP rectangle in mask pixels (halved for a rear camera) fitted
// to the crop's aspect about its centre; refused while the mask status holds a failure.
TEST(MaskCropTest, AidlSnapshotFitsTheIspRectangleToTheCrop) {
    LogMasksOn masks;
    DIZVendorTagMap tags;
    DIZVendorTags::registerTag("com.tavro.isAIDLsnapshot", TYPE_INT32);
    DIZVendorTags::fillVendorTagMap(tags);
    struct Case {
        const char* name;
        int32_t isp[4];  // left, top, right, bottom of the snapshot
        int32_t status;
        int result;
        std::vector<int32_t> rect;
        const char* before;  // the rectangle and the fitted size ahead of the fit
        const char* after;
        const char* aspects;
        const char* size;
        int camera = 0;
    } cases[] = {
        // (20, 10)-(320, 110) is wider than 2:1: 200 of its 300 columns, centred.
        {"wider than the crop", {40, 20, 640, 220}, 0, 0, {70, 10, 270, 110},
         "before adjust Crop left/top - right/bottom: (20/10,320/110), adjWidth: 200",
         "after adjust Crop left/top - right/bottom: (70/10,270/110), adjWidth: 200",
         "aspectRatio:2.000000, cropAspectRatio: 3.000000, out width/height: 200/100",
         "crop size: (70/10,270/110), originalRatio: 2"},
        // (20, 10)-(220, 210) is taller: 100 of its 200 rows, centred.
        {"taller than the crop", {40, 20, 440, 420}, 0, 0, {20, 60, 220, 160},
         "before adjust Crop left/top - right/bottom: (20/10,220/210), adjHeight: 100",
         "after adjust Crop left/top - right/bottom: (20/60,220/160), adjHeight: 100",
         "aspectRatio:2.000000, cropAspectRatio: 1.000000, out width/height: 200/100",
         "crop size: (20/60,220/160), originalRatio: 2"},
        // Exactly 2:1: the width branch, nothing moves.
        {"as wide as the crop", {40, 20, 440, 220}, 0, 0, {20, 10, 220, 110},
         "before adjust Crop left/top - right/bottom: (20/10,220/110), adjWidth: 200",
         "after adjust Crop left/top - right/bottom: (20/10,220/110), adjWidth: 200",
         "aspectRatio:2.000000, cropAspectRatio: 2.000000, out width/height: 200/100",
         "crop size: (20/10,220/110), originalRatio: 2"},
        // Front: the snapshot's own pixels, the corner rounded down to even.
        {"front camera", {41, 21, 641, 221}, 0, 0, {140, 20, 540, 221},
         "before adjust Crop left/top - right/bottom: (41/21,641/221), adjWidth: 400",
         "after adjust Crop left/top - right/bottom: (140/20,540/221), adjWidth: 400",
         "aspectRatio:2.000000, cropAspectRatio: 3.000000, out width/height: 400/201",
         "crop size: (140/20,540/221), originalRatio: 1", 1},
        {"a failed mask", {40, 20, 640, 220}, 2, 22, {}, nullptr, nullptr, nullptr, nullptr},
        {"a mask failed with status 1", {40, 20, 640, 220}, 1, 22, {}, nullptr, nullptr, nullptr, nullptr},
    };
    android::setPlatform(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = std::make_unique<AlgoProcessData>();
        r->vendorTagMap = &tags;
        r->cameraId = c.camera;
        r->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
        auto* h = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
        r->pLocalHDRMeta = h;
        h->ispCropLeft = c.isp[0];
        h->ispCropTop = c.isp[1];
        h->ispCropRight = c.isp[2];
        h->ispCropBottom = c.isp[3];
        h->maskStatus = c.status;
        camera_metadata* m = allocate_camera_metadata(4, 256);
        const int32_t aidl = 1;
        DIZMetadata::setMetadata(m, tags, "com.tavro.isAIDLsnapshot", &aidl, 1);
        r->logicMeta[0] = DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        r->frameNum = 1;
        MaskInfo info;
        MaskCropInputs in;
        in.cropWidth = 400;
        in.cropHeight = 200;
        LogCapture log;
        EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), c.result);
        if (c.result == 0) {
            EXPECT_EQ(info.downScale, c.camera == 1 ? 1 : 2);
            EXPECT_EQ(std::vector<int32_t>({info.left, info.top, info.right, info.bottom}), c.rect);
            const std::vector<LogLine> lines = log.take();
            for (const char* line : {c.before, c.after, c.aspects, c.size})
                EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
        }
    }
}

// The upscale crop in bokeh mode 2 at crop stage 16: the crop's aspect centred on the whole
// mask (160 x 120 for a 400 x 200 crop: rows 20 to 100). In another mode the platform's source
// serves, here refused without its offline-buffer data.
TEST(MaskCropTest, BokehCropByUpscaleOnlyInModeTwo) {
    LogMasksOn masks;
    android::setPlatform(1);
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        auto r = std::make_unique<AlgoProcessData>();
        r->capMode = DIZCapMode(mode);
        r->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
        r->pParamsHolder->set<int>("crop_stage", 16);
        r->pParamsHolder->set<bool>("bokeh_crop_by_upscale", true);
        auto* h = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
        r->pLocalHDRMeta = h;
        MaskInfo info;
        info.right = info.width = 160;  // the whole mask, as the caller leaves it
        info.bottom = info.height = 120;
        MaskCropInputs in;
        in.cropWidth = 400;
        in.cropHeight = 200;
        LogCapture log;
        const int result = deriveMaskCrop(r.get(), &info, in);
        if (mode == 2) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(std::vector<int32_t>({info.top, info.bottom}), std::vector<int32_t>({20, 100}));
            EXPECT_EQ(linesAt(log.take(), "INFO",
                              "crop by upscale, skip first crop for turboraw. Current region: [0, 20, 160, 100]"),
                      1u);
        } else {
            EXPECT_EQ(result, 22);
        }
    }
}

// The ISP crop source (platform 2) without a crop size: no fit to it, the ISP rectangle halved.
// The ISP crop source (platform 2) for the ISP rectangle (40, 20) 600 x 200 on a 400 x 150 mask:
// fitted to the crop's aspect and centred, sides rounded down to even, divided by the mask ratio
// (2; 1 for the front camera unless mode 3 with the small-front switch); rear cameras take the
// ultra-wide output size and, in size mode 0, trim rows for it.
TEST(MaskCropTest, IspCropSourceRows) {
    LogMasksOn masks;
    android::setPlatform(2);
    struct Case {
        const char* name;
        int cropW, cropH, camera, mode;
        bool smallFront;
        const char* uwSize;  // the host's ultra-wide output size, null: none
        const char* evaluated;  // null: not evaluated
        const char* result;
        const char* trim = nullptr;
    } cases[] = {
        {"no crop width", 0, 200, 0, 0, false, nullptr, nullptr,
         "cropWidth: 0, cropHeight: 200, outWidth: 0, outHeight: 0, left: 20, top: 10, right: 320, bottom: 110, downScale: 2"},
        {"wider crop: rows trimmed", 600, 100, 0, 0, false, nullptr, "(40, 70)(600 x 100)",
         "cropWidth: 600, cropHeight: 100, outWidth: 0, outHeight: 0, left: 20, top: 35, right: 320, bottom: 85, downScale: 2"},
        {"taller crop: columns trimmed", 200, 200, 0, 0, false, nullptr, "(240, 20)(200 x 200)",
         "cropWidth: 200, cropHeight: 200, outWidth: 0, outHeight: 0, left: 120, top: 10, right: 220, bottom: 110, downScale: 2"},
        {"199.67 rows rounded", 601, 200, 0, 0, false, nullptr, "(40, 20)(600 x 200)",
         "cropWidth: 601, cropHeight: 200, outWidth: 0, outHeight: 0, left: 20, top: 10, right: 320, bottom: 110, downScale: 2"},
        {"199 rows down to even", 603, 200, 0, 0, false, nullptr, "(40, 20)(600 x 198)",
         "cropWidth: 603, cropHeight: 200, outWidth: 0, outHeight: 0, left: 20, top: 10, right: 320, bottom: 109, downScale: 2"},
        {"front camera", 600, 200, 1, 0, true, nullptr, "(40, 20)(600 x 200)",
         "cropWidth: 600, cropHeight: 200, outWidth: 0, outHeight: 0, left: 40, top: 20, right: 640, bottom: 220, downScale: 1"},
        {"front bokeh", 600, 200, 1, 3, false, nullptr, "(40, 20)(600 x 200)",
         "cropWidth: 600, cropHeight: 200, outWidth: 0, outHeight: 0, left: 40, top: 20, right: 640, bottom: 220, downScale: 1"},
        {"front bokeh, small front", 600, 200, 1, 3, true, nullptr, "(40, 20)(600 x 200)",
         "cropWidth: 600, cropHeight: 200, outWidth: 0, outHeight: 0, left: 20, top: 10, right: 320, bottom: 110, downScale: 2"},
        // cropTop = trunc((200 - 200 / (300 / 200)) x 0.5) = 33 over the scale 200 / 100: 17.
        {"ultra-wide output, size mode 0", 200, 200, 0, 0, false, "[300, 200]", "(240, 20)(200 x 200)",
         "cropWidth: 200, cropHeight: 200, outWidth: 150, outHeight: 100, left: 120, top: 27, right: 220, bottom: 93, downScale: 2",
         "updatePictureSize: Adjust cropregion for upscale, cropTop: 33, scaledCropTop: 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.smallFront) DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.smallfrontsize.support", "1", "");
        auto r = std::make_unique<AlgoProcessData>();
        r->cameraId = c.camera;
        r->capMode = DIZCapMode(c.mode);
        r->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
        if (c.uwSize != nullptr) {
            r->pParamsHolder->setValue(DIZCropUtils::kUWOutputSizeKey, c.uwSize);
            r->pParamsHolder->set<int>("size_mode", 0);
        }
        auto* h = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
        r->pLocalHDRMeta = h;
        h->ispCropLeft = 40, h->ispCropTop = 20, h->ispCropRight = 640, h->ispCropBottom = 220;
        MaskInfo info;
        info.right = info.width = 400;
        info.bottom = info.height = 150;
        info.downScale = 2;
        MaskCropInputs in;
        in.cropWidth = c.cropW;
        in.cropHeight = c.cropH;
        LogCapture log;
        EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "unexpected cropWidth: 0, cropHeight: 200"), c.cropW == 0 ? 1u : 0u);
        if (c.evaluated != nullptr)
            EXPECT_EQ(linesAt(lines, "INFO", std::string("ispCropEvaluate: evaluated srcCrop: ") + c.evaluated), 1u);
        else
            EXPECT_EQ(linesAt(lines, "INFO", "ispCropEvaluate", false), 0u);
        EXPECT_EQ(linesAt(lines, "INFO", c.result), 1u) << c.result;
        EXPECT_EQ(linesAt(lines, "INFO", "updatePictureSize: ", false), c.trim != nullptr ? 1u : 0u);
        if (c.trim != nullptr) EXPECT_EQ(linesAt(lines, "INFO", c.trim), 1u);
    }
    DIZJsonParser::clearJsonValues();
    android::setPlatform(1);
}

// The up-scale source centres the crop's aspect on the whole mask (400 x 150 unless given).
TEST(MaskCropTest, UpscaleSourceCentresTheCropAspect) {
    LogMasksOn masks;
    struct Case {
        int cropW, cropH;
        const char* region;
        int maskW = 400;
    } cases[] = {{200, 200, "[125, 0, 275, 150]"},
                 {800, 200, "[0, 25, 400, 125]"},
                 // Equal aspects take the width side: an empty mask keeps its height.
                 {0, 150, "[0, 0, 0, 150]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        auto r = std::make_unique<AlgoProcessData>();
        r->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
        r->pParamsHolder->set<int>("rearSelfMode", 1);
        auto* h = new LocalHDRData();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
        r->pLocalHDRMeta = h;
        MaskInfo info;
        info.right = info.width = c.maskW;
        info.bottom = info.height = 150;
        MaskCropInputs in;
        in.cropWidth = c.cropW;
        in.cropHeight = c.cropH;
        LogCapture log;
        EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          std::string("crop by upscale, skip first crop for turboraw. Current region: ") + c.region),
                  1u);
    }
}

using MetaValues = std::vector<std::pair<const char*, std::vector<int32_t>>>;

// The offline IPE source's metadata for a platform-1 rear capture: input stride 1696, IPE
// output 600 x 400 (stride 672), snapshot 360 x 280, crop regions (100, 80) 900 x 700, output
// shift (-120, 6), reference window 1720 x 1320. Entries in drop are left out; extra adds more.
MetaValues offlineMeta(std::vector<std::string> drop = {}, MetaValues extra = {}) {
    std::vector<int32_t> regions(16);
    regions[4] = 100, regions[5] = 80, regions[6] = 900, regions[7] = 700;
    MetaValues all = {{"com.tavro.offline.buffer.infos", {0, 0, 0, 1696, 0, 0, 600, 400, 672}},
                      {"com.tavro.ainight.snapshot.size", {360, 280}},
                      {"com.qti.cropregions.crop_regions", regions},
                      {"com.tavro.snapshot.outputshift", {-120, 6}},
                      {"org.quic.camera2.ref.cropsize.RefCropSize", {1720, 1320}}};
    MetaValues out;
    for (auto& e : all)
        if (std::find(drop.begin(), drop.end(), e.first) == drop.end()) out.push_back(e);
    for (auto& e : extra) out.push_back(e);
    return out;
}

// ISP crop (10, 8)-(350, 270) on a 200 x 150 mask.
// A sensor name, when given, goes into frame 0's "com.tavro.SensorName".
std::unique_ptr<AlgoProcessData> offlineCapture(DIZVendorTagMap& tags, const MetaValues& meta, int ipeWidth,
                                                const char* sensor = nullptr) {
    for (const auto& e : meta) DIZVendorTags::registerTag(e.first, TYPE_INT32);
    const uint32_t sensorTag = sensor != nullptr ? DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE) : 0;
    DIZVendorTags::fillVendorTagMap(tags);
    auto r = std::make_unique<AlgoProcessData>();
    r->vendorTagMap = &tags;
    r->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
    r->pParamsHolder->set<int>("ipe_input_width", ipeWidth);
    auto* h = new LocalHDRData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(LocalHDRData)));
    r->pLocalHDRMeta = h;
    h->ispCropLeft = 10, h->ispCropTop = 8, h->ispCropRight = 350, h->ispCropBottom = 270;
    camera_metadata* m = allocate_camera_metadata(8, 512);
    for (const auto& e : meta) DIZMetadata::setMetadata(m, tags, e.first, e.second.data(), int(e.second.size()));
    if (sensor != nullptr) add_camera_metadata_entry(m, sensorTag, sensor, std::strlen(sensor) + 1);
    r->logicMeta[0] = DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    r->frameNum = 1;
    return r;
}

// The offline IPE source (platform 1, rear camera): the crop regions moved by the output shift,
// shrunk by the largest ISP margin, scaled from the reference window to the IPE input, halved and
// fitted to the IPE output's aspect.
TEST(MaskCropTest, OfflineIpeMarginsScaleAndFit) {
    LogMasksOn masks;
    DIZVendorTagMap tags;
    android::setPlatform(1);
    auto r = offlineCapture(tags, offlineMeta(), 800);
    LocalHDRData* h = r->pLocalHDRMeta;
    MaskInfo info;
    info.right = info.width = 200;
    info.bottom = info.height = 150;
    info.outWidth = 120;
    info.outHeight = 60;
    MaskCropInputs in;
    in.cropWidth = 800;
    in.cropHeight = 400;
    LogCapture log;
    EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), 0);
    EXPECT_EQ(std::vector<int32_t>({info.left, info.top, info.right, info.bottom}),
              std::vector<int32_t>({48, 12, 198, 87}));
    const std::vector<LogLine> lines = log.take();
    // Snapshot 360 x 280 within 2W x 2H; margins 20, 16, 20, 20 (q = 2), the largest 20.
    for (const char* line :
         {"snapshotSize: 360x280", "crop_regions Crop left/top - width/height: (100/80,900/700)", "outputshift: -120, 6",
          "Margin:20 Crop left/top - right/bottom: (20/106,880/766), width/height: (860/660)",
          "inputStride: 1696, fullInputWidth: 800, fullInputHeight: 300, RefCropWindowSize: [1720, 1320], cropWindow: "
          "[9, 24, 409, 174], width/height: (400/150)",
          "shrink crop region at half [4, 12, 200, 75]",
          "before adjust Crop left/top - right/bottom: (4/12,204/87), adjWidth: 112",
          "after adjust Crop left/top - right/bottom: (48/12,198/87)",
          "aspectRatio:2.000000, cropAspectRatio: 2.666667, out width/height: 120/60, IPE IPEOutAspectRatio: 1.500000, "
          "stride/width/height: 672/600/400"})
        EXPECT_EQ(linesAt(lines, "INFO", line), 1u) << line;
    EXPECT_EQ(h->maskStatus, 0);
}

// A sensor's own four-cell factor replaces 2 in the ISP margins (10, 8, 10, 10 at factor 1).
TEST(MaskCropTest, OfflineIpeFactorOfTheSensor) {
    LogMasksOn masks;
    DIZVendorTagMap tags;
    android::setPlatform(1);
    DIZJsonParser::setJsonInts("com.tavro.qcfafactor.override", {1}, "imx_mask");
    auto r = offlineCapture(tags, offlineMeta(), 800, "imx_mask");
    MaskInfo info;
    info.right = info.width = 200;
    info.bottom = info.height = 150;
    MaskCropInputs in;
    in.cropWidth = 800;
    in.cropHeight = 400;
    LogCapture log;
    EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), 0);
    DIZJsonParser::clearJsonValues();
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "sensorName_const: imx_mask, qcfaFactor: 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "Margin:10 Crop left/top - right/bottom: ", false), 1u);
}

// A locked 200 x 150 8-bit linear mask of the capture, rows of 256 bytes.
struct MaskPlane {
    explicit MaskPlane(AlgoProcessData* r) : mask(256 * 150) {
        LocalHDRData* h = r->pLocalHDRMeta;
        h->linearMaskWidth = 200, h->linearMaskHeight = 150, h->linearMaskBitDepth = 8;
        planes.reset();
        planes.planes[0].data = mask.data();
        planes.planes[0].rowStride = 256;
        planes.planes[0].scanline = 150;
        planes.size = mask.size();
    }
    std::vector<uint8_t> mask;
    DizBufferPlanes planes;
};

// Qpan captures (modes 29 and 34) size the output mask from the frame's crop, less the watermark.
TEST(MaskCropTest, QpanCropSizesTheOutput) {
    LogMasksOn masks;
    android::setPlatform(1);
    for (const int mode : {29, 34, 0}) {
        SCOPED_TRACE(mode);
        DIZVendorTagMap tags;
        auto r = offlineCapture(tags, {{"com.tavro.tzx.CropInfo", {10, 20, 300, 250}}}, 800);
        r->capMode = DIZCapMode(mode);
        r->pParamsHolder->set<int>("qpan_qswatermark_height", 50);
        MaskPlane plane(r.get());
        DizBufferPlanes& planes = plane.planes;
        MaskInfo info;
        LogCapture log;
        getMaskBasicParams(r.get(), &info, &planes);
        const bool qpan = mode != 0;
        EXPECT_EQ(linesAt(log.take(), "INFO", "Qpan cropInfo: left: 10, top: 20, width: 300, height: 250"), qpan ? 1u : 0u);
        // Rear camera: half the crop's width and of its height above the watermark.
        if (qpan) {
            EXPECT_EQ(info.outWidth, 150);
            EXPECT_EQ(info.outHeight, 100);
        }
    }
}

// A crop size with either side 0 (or absent) is the mask's size; the front camera's output mask
// falls back to it when the output sides overflow the mask plane (no crop source on platform 0).
TEST(MaskCropTest, CropSizeWithASideMissingIsTheMasks) {
    struct Case {
        int cropW, cropH;  // -1: not set
        int32_t outW, outH;
    } cases[] = {
        {600, 300, 600, 300},
        {0, 300, 200, 150},
        {600, 0, 200, 150},
        {-1, -1, 200, 150},
    };
    android::setPlatform(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cropW) + "x" + std::to_string(c.cropH));
        DIZVendorTagMap tags;
        auto r = offlineCapture(tags, {}, 800);
        r->cameraId = 1;
        r->pParamsHolder->set<int>("output_width", 4000);
        r->pParamsHolder->set<int>("output_height", 3000);
        if (c.cropW >= 0) r->pParamsHolder->set<int>("crop_width", c.cropW);
        if (c.cropH >= 0) r->pParamsHolder->set<int>("crop_height", c.cropH);
        MaskPlane plane(r.get());
        DizBufferPlanes& planes = plane.planes;
        MaskInfo info;
        EXPECT_EQ(getMaskBasicParams(r.get(), &info, &planes), 0);
        EXPECT_EQ(info.outWidth, c.outW);
        EXPECT_EQ(info.outHeight, c.outH);
    }
    android::setPlatform(1);
}

// The Qpan rectangle without its watermark band, at half scale, for each rotation: crop 400 x 300,
// Qpan (20, 40) 200 x 160 with a 40-row watermark (band 120), on a 200 x 150 mask.
TEST(MaskCropTest, QpanWatermarkBandByRotation) {
    struct Case {
        int32_t rotation;
        std::vector<int32_t> rect;  // left, top, right, bottom
    } cases[] = {
        {0, {10, 20, 110, 80}},
        {90, {20, 40, 80, 140}},
        {180, {90, 70, 190, 130}},
        {270, {120, 10, 180, 110}},
        {45, {1, 2, 3, 4}},  // another rotation leaves the rectangle
    };
    DIZVendorTagMap tags;
    auto r = offlineCapture(tags, {}, 800);
    r->capMode = DIZCapMode(29);
    MaskCropInputs in;
    in.cropWidth = 400, in.cropHeight = 300;
    in.qpan[0] = 20, in.qpan[1] = 40, in.qpan[2] = 200, in.qpan[3] = 160;
    in.qpanWatermark = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        MaskInfo info;
        info.width = 200, info.height = 150, info.rotation = c.rotation;
        info.left = 1, info.top = 2, info.right = 3, info.bottom = 4;
        qpanWatermarkCrop(r.get(), &info, in);
        EXPECT_EQ((std::vector<int32_t>{info.left, info.top, info.right, info.bottom}), c.rect);
    }
}

// The offline IPE source's refusals and its other shift and margin rules, each with its line.
TEST(MaskCropTest, OfflineIpeRows) {
    LogMasksOn masks;
    android::setPlatform(1);
    std::vector<int32_t> sensorRegions(16);
    sensorRegions[4] = 100, sensorRegions[5] = 80, sensorRegions[6] = 900, sensorRegions[7] = 700;
    sensorRegions[14] = 820, sensorRegions[15] = 620;  // sensor 820 x 620 at (0, 0)
    struct Case {
        const char* name;
        std::vector<std::string> drop;
        MetaValues extra;
        int ipeWidth, adjustCrop;
        int result, status;
        const char* level;
        const char* line;
        int32_t qcfa = 0;  // the sensor's "com.tavro.qcfafactor.override" (0: none)
        int mode = 0;
        bool invalidParam = true;  // a refusal also tells "invalid param"
    } cases[] = {
        // Refused before anything is read or measured.
        {"no offline buffer infos", {"com.tavro.offline.buffer.infos"}, {}, 800, 0, 22, 1, "ERROR",
         "offlineIPEUpscaleCropMargin: meta com.tavro.offline.buffer.infos is invalid!", 0, 0, false},
        {"snapshot narrower than the ISP crop", {"com.tavro.ainight.snapshot.size"},
         {{"com.tavro.ainight.snapshot.size", {300, 280}}}, 800, 0, 22, 3, "ERROR", "no need to crop!"},
        {"no crop regions", {"com.qti.cropregions.crop_regions"}, {}, 800, 0, 22, 2, "ERROR",
         "cropregions.crop_regions is invalid!"},
        {"no shift on a rear camera", {"com.tavro.snapshot.outputshift"}, {}, 800, 0, 0, 0, "ERROR",
         "shift info not found!"},
        {"multi-camera shift", {"com.tavro.snapshot.outputshift"},
         {{"com.tavro.InputMetadataOpticalZoomDIZ", {0, 0, -50, 30}}}, 800, 0, 0, 0, "INFO",
         "isMulticamera, shift: -50, 30"},
        {"no IPE input width", {}, {}, 0, 0, 22, 0, "ERROR", "invalid input width!"},
        // Without the snapshot size: twice the 200 x 150 mask, or the mask's size in modes 1 and 5.
        {"snapshot of twice the mask", {"com.tavro.ainight.snapshot.size"}, {}, 800, 0, 0, 0, "INFO", "snapshotSize: 400x300"},
        {"snapshot of the mask in mode 5", {"com.tavro.ainight.snapshot.size"}, {}, 800, 0, 22, 3, "ERROR",
         "no need to crop!", 0, 5},
        // Shifted to (130, 86)-(1030, 786); the sensor centres 720 x 560 at (50, 30).
        {"margins against the sensor", {"com.tavro.snapshot.outputshift", "com.qti.cropregions.crop_regions"},
         {{"com.tavro.snapshot.outputshift", {30, 6}}, {"com.qti.cropregions.crop_regions", sensorRegions}}, 800, 1,
         0, 0, "INFO", "ZoomToSensorMargin: [80, 56, 0, 0], cropMargin: [20, 16, 20, 20]"},
        // The sensor's factor 1: the 360 x 280 snapshot spans 360 x 280 of the sensor, centred at
        // (230, 170), inside the crop on every side; the ISP margins count once.
        {"margins with the sensor's own factor", {"com.tavro.snapshot.outputshift", "com.qti.cropregions.crop_regions"},
         {{"com.tavro.snapshot.outputshift", {30, 6}}, {"com.qti.cropregions.crop_regions", sensorRegions}}, 800, 1,
         0, 0, "INFO", "ZoomToSensorMargin: [0, 0, 0, 0], cropMargin: [10, 8, 10, 10]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZVendorTagMap tags;
        DIZJsonParser::clearJsonValues();
        if (c.qcfa != 0) DIZJsonParser::setJsonInts("com.tavro.qcfafactor.override", {c.qcfa}, "IMX_QCFA");
        auto r = offlineCapture(tags, offlineMeta(c.drop, c.extra), c.ipeWidth, "IMX_QCFA");
        r->capMode = DIZCapMode(c.mode);
        MaskInfo info;
        info.right = info.width = 200;
        info.bottom = info.height = 150;
        MaskCropInputs in;
        in.cropWidth = 800;
        in.cropHeight = 400;
        in.adjustCrop = c.adjustCrop;
        LogCapture log;
        EXPECT_EQ(deriveMaskCrop(r.get(), &info, in), c.result);
        EXPECT_EQ(r->pLocalHDRMeta->maskStatus, c.status);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, c.level, c.line), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "invalid param"), c.result == 22 && c.invalidParam ? 1u : 0u);
        if (c.qcfa != 0) EXPECT_EQ(linesAt(lines, "INFO", "sensorName_const: IMX_QCFA, qcfaFactor: 1"), 1u);
    }
    DIZJsonParser::clearJsonValues();
}

// Whether the upscale step crops the mask: the rear-self mode always; the small front size in
// mode 5; else crop stage 16 with the upscale flag (front zoom in mode 1, or mode 9 on the front
// camera, the bokeh switch in mode 2, else the host's turbo-raw edge crop).
TEST(MaskCropTest, CropByUpscaleRows) {
    struct Case {
        const char* what;
        int mode, camera, stage;
        std::vector<std::pair<const char*, const char*>> params;
        const char* frontZoom;  // JSON value, null: absent
        bool smallFront;
        bool expected;
    } cases[] = {
        {"rear-self mode, any stage", 0, 0, 3, {{"rearSelfMode", "1"}}, nullptr, false, true},
        {"mode 1 front zoom at stage 16", 1, 0, 16, {}, "[1]", false, true},
        {"mode 1 front zoom at stage 15", 1, 0, 15, {}, "[1]", false, false},
        {"mode 1 without the front zoom", 1, 0, 16, {}, nullptr, false, false},
        {"mode 9 on the front camera", 9, 1, 16, {}, "[1]", false, true},
        {"mode 9 on a rear camera", 9, 0, 16, {}, "[1]", false, false},
        {"mode 2 with the bokeh switch", 2, 0, 16, {{"bokeh_crop_by_upscale", "true"}}, nullptr, false, true},
        {"mode 2 with the bokeh switch at stage 15", 2, 0, 15, {{"bokeh_crop_by_upscale", "true"}}, nullptr, false,
         false},
        {"the host's edge crop", 0, 0, 16, {{DIZCropUtils::kTurboRawEdgeCropKey, "1"}}, nullptr, false, true},
        {"small front size in mode 5", 5, 1, 15, {}, nullptr, true, true},
        {"small front size outside mode 5", 4, 1, 15, {}, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::clearJsonValues();
        if (c.frontZoom != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.upscale.frontzoomsupport", c.frontZoom, "");
        if (c.smallFront) DIZJsonParser::setJsonValue("com.tavro.diz.localhdr.smallfrontsize.support", "1", "");
        auto r = std::make_unique<AlgoProcessData>();
        r->capMode = DIZCapMode(c.mode);
        r->cameraId = c.camera;
        r->pParamsHolder = new DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(DIZParamsHolder)));
        r->pParamsHolder->set<int>("crop_stage", c.stage);
        for (const auto& [k, v] : c.params) r->pParamsHolder->setValue(k, v);
        EXPECT_EQ(needCropByUpscale(r.get()), c.expected);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace
