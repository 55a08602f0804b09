/*
 * Computes the values that go into a frame's metadata record: scene code, black levels, shading
 * tables, exposure, tuning fields, zoom mode and crop region. The functions keep no state between
 * calls and write to what the caller passes in. Both crop corrections take rect as left, top,
 * width and height, shift and align it, then write it back to rect and, as left, top, right and
 * bottom, to region. Exposure has an order to keep: the first frame's record must be filled before
 * later frames borrow from it.
 */
#include "hybridraw/HybridRawParams.h"

#include <algorithm>

#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {
namespace hybridraw {

int32_t sceneCode(int32_t asdScene, bool textScene) {
    // A scene with its own case wins over the text flag: scene 9 with text gives 1. The flag
    // counts in the default case, where it gives the same 7 as scene 4.
    switch (asdScene) {
        case 4: return 7;
        case 9: return 1;
        case 12: return 3;
        case 16:
        case 17: return 4;
        case 29: return 6;
        default: return textScene ? 7 : 0;
    }
}

int32_t asdSceneOf(AlgoProcessData* data) { return data->processDataResult.asdPipelineResult.sceneIcon; }

RawFormatInfo rawFormatInfo(int32_t f) {
    // Each group covers four consecutive codes, and the offset within it is the pattern, 0 to 3.
    // Code 29 falls in 27 to 30: 12 bits, pattern 2, static level 256, dynamic scale 4.
    if (f >= 11 && f <= 14) return {10, f - 11, 64.0f, 1.0f, "RAW10 "};
    if (f >= 27 && f <= 30) return {12, f - 27, 256.0f, 4.0f, "RAW12 "};
    if (f >= 31 && f <= 34) return {10, f - 31, 64.0f, 1.0f, "QUAD RAW10 "};
    if (f >= 35 && f <= 38) return {12, f - 35, 256.0f, 4.0f, "QUAD RAW12 "};
    return {16, 0, 1024.0f, 64.0f, ""};
}

void fillBlackLevels(float* out, int32_t rawFormat, bool dynamic, const float* dynamicLevels, bool scaled,
                     bool copiesLogged) {
    const RawFormatInfo info = rawFormatInfo(rawFormat);
    for (int i = 0; i < 4; ++i) {
        // Static levels depend on the format alone; dynamicLevels is not read and may be null in
        // this case.
        if (!dynamic) {
            out[i] = info.staticBlackLevel;
            DIZ_LOGI(ALGO_HYBRIDRAW, "%sstaticOb blacklevel[%d]: %f", info.word, i, static_cast<double>(out[i]));
            continue;
        }
        out[i] = dynamicLevels[i];
        if (copiesLogged) DIZ_LOGI(ALGO_HYBRIDRAW, "DynamicOb blacklevel[%d]: %f", i, static_cast<double>(out[i]));
        // A dynamic level of 64 becomes 256 for a 12-bit format and stays 64 for a 10-bit one,
        // whose factor is 1.
        if (scaled && info.dynamicScale != 1.0f) {
            out[i] *= info.dynamicScale;
            DIZ_LOGI(ALGO_HYBRIDRAW, "RAW12 staticOb blacklevel[%d]: %f", i, static_cast<double>(out[i]));
        }
    }
    if (copiesLogged) DIZ_LOGI(ALGO_HYBRIDRAW, "rawFormat[%d], patternType:%d", rawFormat, info.pattern);
}

int32_t fillShadingTables(float (*tables)[1024], const float* map, int32_t points) {
    // Each table holds 1024 points.
    const int32_t n = std::max(0, std::min(points, kHybridRawLscEntries));
    // The map interleaves four channels per point, while the output has one table per channel:
    // point 2 of channel 1 comes from map[9]. The map must hold 4 x n floats.
    for (int32_t p = 0; p < n; ++p)
        for (int c = 0; c < 4; ++c) tables[c][p] = map[4 * p + c];
    return n;
}

void applyFirstFrameOverrides(FrameExposure& frame, const FrameExposure& first) {
    // Each value is judged on its own and replaced when it is below its floor and the first
    // frame's is not: ISO 50 becomes 200 if the first frame has 200, but stays 50 if that one has
    // 80.
    if (first.iso >= 100.0f && frame.iso < 100.0f) {
        frame.iso = first.iso;
        DIZ_LOGI(ALGO_HYBRIDRAW, "set iso to first frame");
    }
    if (first.shutter >= 1e-7f && frame.shutter < 1e-7f) {
        frame.shutter = first.shutter;
        DIZ_LOGI(ALGO_HYBRIDRAW, "set shutter to first frame");
    }
    if (first.sensorGain >= 1.0f && frame.sensorGain < 1.0f) {
        frame.sensorGain = first.sensorGain;
        DIZ_LOGI(ALGO_HYBRIDRAW, "set sensor gain to first frame");
    }
    if (first.ispGain >= 1.0f && frame.ispGain < 1.0f) {
        frame.ispGain = first.ispGain;
        DIZ_LOGI(ALGO_HYBRIDRAW, "set isp gain to first frame");
    }
    if (first.drcGain >= 1.0f && frame.drcGain < 1.0f) {
        frame.drcGain = first.drcGain;
        DIZ_LOGI(ALGO_HYBRIDRAW, "set drc gain to first frame");
    }
}

namespace {

// Ratio, width and height of the crop at frame scale.
float scaleToFrame(uint32_t& W, uint32_t& H, int32_t w, int32_t h, int32_t cw, int32_t ch) {
    // Dividing both frame sides by this ratio keeps the crop's width, up to rounding, and gives it
    // the height of the frame's aspect: a 4000 x 3000 frame with a 2000 x 1000 crop gives ratio 2
    // and 2000 x 1500. A crop width of 0 gives ratio 1 and the whole frame. The ratio must be
    // taken before W is overwritten.
    const float ratio = W != 0 ? static_cast<float>(w) / static_cast<float>(W) : 1.0f;
    W = toUint32(static_cast<float>(w) / ratio);
    H = toUint32(static_cast<float>(h) / ratio);
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoomFactor %f, cropWidth%d x cropHeight%d dw%d*dh%d cw%dxch%d", static_cast<double>(ratio),
             cw, ch, w, h, W, H);
    return ratio;
}

// (a x b) / c in unsigned 32-bit arithmetic; 0 for c = 0.
uint32_t mulDiv(uint32_t a, int32_t b, int32_t c) { return c != 0 ? (a * uint32_t(b)) / uint32_t(c) : 0; }

// Corners down to multiples of 4, the size rounded up to the frame, then both held to 0..limit.
void alignAndLimit(uint32_t& L, uint32_t& T, uint32_t& W, uint32_t& H, float ratio, int32_t w, int32_t h, bool limitCorner) {
    L &= ~3u;
    T &= ~3u;
    // Conversion to integer cut the fraction, so a side that falls short of the frame at this
    // ratio gets one more pixel: at ratio 2.66489 a height of 3000 gave 1125, which scales back to
    // about 2998, so H becomes 1126.
    if (static_cast<float>(w) > static_cast<float>(W) * ratio) ++W;
    if (static_cast<float>(h) > static_cast<float>(H) * ratio) ++H;
    // The cast to int32_t turns a value wrapped below zero into a negative one, so it ends at 0
    // and not at the far edge.
    auto limit = [](uint32_t v, int32_t most) { return uint32_t(std::max(0, std::min(int32_t(v), most))); };
    W = limit(W, w);
    H = limit(H, h);
    if (limitCorner) {
        L = limit(L, w);
        T = limit(T, h);
    }
}

void toRegion(uint32_t L, uint32_t T, uint32_t W, uint32_t H, int32_t* region) {
    region[0] = int32_t(L);
    region[1] = int32_t(T);
    region[2] = int32_t(L + W);
    region[3] = int32_t(T + H);
}

}  // namespace

// With a frame side of zero or less, region gets the frame size as passed and rect stays
// untouched.
void correctCropV1(uint32_t* rect, int32_t w, int32_t h, int32_t cw, int32_t ch, int32_t* region) {
    if (w <= 0 || h <= 0) {
        // Nothing to scale against: the whole frame.
        DIZ_LOGE(ALGO_HYBRIDRAW, "frame %dx%d: full-frame cropRegion", w, h);
        region[0] = region[1] = 0;
        region[2] = w;
        region[3] = h;
        return;
    }
    uint32_t L = rect[0];
    uint32_t T = rect[1];
    uint32_t W = rect[2];
    uint32_t H = rect[3];
    const float ratio = scaleToFrame(W, H, w, h, cw, ch);
    if (cw != w) {
        // The left corner moves by half the width that the cw:ch aspect leaves over; W itself
        // stays. For a 4000 x 3000 area and a square crop the fitted width is 3000, so the corner
        // moves by 500.
        L = L + ((W - mulDiv(H, cw, ch)) >> 1);
        DIZ_LOGI(ALGO_HYBRIDRAW, "correct width shift to %d", L);
    }
    if (ch != h) {
        T = T + ((H - mulDiv(W, ch, cw)) >> 1);
        DIZ_LOGI(ALGO_HYBRIDRAW, "correct height shift to %d", T);
    }
    alignAndLimit(L, T, W, H, ratio, w, h, false);
    rect[0] = L;
    rect[1] = T;
    rect[2] = W;
    rect[3] = H;
    DIZ_LOGI(ALGO_HYBRIDRAW, "correct cropRegion: left: %d, top: %d, width: %d, height: %d ", L, T, W, H);
    toRegion(L, T, W, H, region);
    // The corners were not limited above, so one that reads as negative is caught here. Region
    // then falls back to the whole frame, while rect keeps the values just written.
    if (region[0] < 0 || region[1] < 0 || region[2] < 1 || region[3] < 1) {
        region[0] = region[1] = 0;
        region[2] = w;
        region[3] = h;
    }
}

int correctCropV2(uint32_t* rect, int frameIndex, int32_t w, int32_t h, int32_t cw, int32_t ch, PictureSize dst,
                  int feature, int capMode, int32_t* region) {
    // On this return rect and region are untouched, so the caller must test the result before it
    // uses region.
    if (cw == 0 || ch == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "cropWidth: %d, cropHeight: %d", cw, ch);
        return -1;
    }
    uint32_t L = rect[0];
    uint32_t T = rect[1];
    uint32_t W = rect[2];
    uint32_t H = rect[3];
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "correct index:%d cropRegion: left: %d, top: %d, width: %d, height: %dcropWidth:%d, cropHeight:%d",
             frameIndex, L, T, W, H, cw, ch);
    // The size fitted to the cw:ch aspect. It sets the shifts and is handed on for feature 72; W
    // and H are not replaced by it.
    uint32_t cwc = W;
    uint32_t chc = H;
    float ratio = 1.0f;
    if (cw > w || ch > h) {
        // The side with the larger scale keeps the other in proportion. For an 8000 x 6000 crop
        // and a 4000 x 2000 rect, sx is 2 and sy is 3, so the height stays 2000 and the width
        // becomes 2666; in a 4000 x 3000 frame the centred corner is then 667, 500.
        const float sx = W != 0 ? static_cast<float>(cw) / static_cast<float>(W) : 0.0f;
        const float sy = H != 0 ? static_cast<float>(ch) / static_cast<float>(H) : 0.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "qpan scaleX:%f, scaleY:%f", static_cast<double>(sx), static_cast<double>(sy));
        if (sx > sy)
            chc = toUint32(static_cast<float>(ch) / sx);
        else if (sy != 0.0f)
            cwc = toUint32(static_cast<float>(cw) / sy);
        DIZ_LOGI(ALGO_HYBRIDRAW, "qpan croprect width:%d, height:%d", cwc, chc);
        // The difference is taken in 64 bits because cwc may exceed w, which would wrap in 32.
        L = uint32_t(toInt32(static_cast<double>((int64_t(w) - int64_t(cwc)) / 2)));
        T = uint32_t(toInt32(static_cast<double>((int64_t(h) - int64_t(chc)) / 2)));
        ratio = W != 0 ? static_cast<float>(w) / static_cast<float>(W) : 1.0f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "qpan croprect left:%d, top:%d width:%d, height:%d", L, T, W, H);
    } else {
        ratio = scaleToFrame(W, H, w, h, cw, ch);
        // The test is against the destination size, where correctCropV1 compares with the frame.
        if (cw != dst.width) {
            cwc = mulDiv(H, cw, ch);
            L = L + ((W - cwc) >> 1);
            DIZ_LOGI(ALGO_HYBRIDRAW, "correct width shift to %d", L);
        }
        if (ch != dst.height) {
            chc = mulDiv(W, ch, cw);
            T = T + ((H - chc) >> 1);
            DIZ_LOGI(ALGO_HYBRIDRAW, "correct height shift to %d", T);
        }
        DIZ_LOGI(ALGO_HYBRIDRAW, "correctWidth:%d correctHeight:%d", cwc, chc);
    }
    if (feature == 72) {
        // The four values are read back after the call, so what it leaves in crop replaces L, T, W
        // and H.
        APSRECT crop{L, T, W, H};
        PictureSize correct{int32_t(cwc), int32_t(chc)};
        PictureSize src{w, h};
        PictureSize param{cw, ch};
        updateCropRegionWithShift(crop, correct, src, param, dst);
        L = crop.left;
        T = crop.top;
        W = crop.width;
        H = crop.height;
    }
    if (capMode == 7 || capMode == 29 || capMode == 33) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "update before cropRegion: left: %d, top: %d, width: %d, height: %d ", L, T, W, H);
        const uint32_t minL = uint32_t(w) / 100;
        const uint32_t minT = uint32_t(h) / 100;
        // Keeps a margin of a hundredth: at width 4000 a left of 0 becomes 40 and W becomes 3920,
        // ending 40 short of the right edge. The test must come before L is raised, or it would
        // never hold.
        if (L < minL) W = uint32_t(w) * 98 / 100;
        if (T < minT) H = uint32_t(h) * 98 / 100;
        L = std::max(L, minL);
        T = std::max(T, minT);
        const float rx = w != 0 ? static_cast<float>(W) / static_cast<float>(w) : 0.0f;
        const float ry = h != 0 ? static_cast<float>(H) / static_cast<float>(h) : 0.0f;
        // The smaller fraction is applied to both sides to restore the frame's aspect: 0.98 and
        // 1.0 give about 98 percent of each.
        if (rx > ry)
            W = toUint32(ry * static_cast<float>(w));
        else
            H = toUint32(rx * static_cast<float>(h));
        DIZ_LOGI(ALGO_HYBRIDRAW, "update after cropRegion: left: %d, top: %d, width: %d, height: %d ", L, T, W, H);
    }
    alignAndLimit(L, T, W, H, ratio, w, h, true);
    rect[0] = L;
    rect[1] = T;
    rect[2] = W;
    rect[3] = H;
    DIZ_LOGI(ALGO_HYBRIDRAW, "correct index:%d, cropRegion: left: %d, top: %d, width: %d, height: %d ", frameIndex, L, T,
             W, H);
    toRegion(L, T, W, H, region);
    return 0;
}

void fillTuningFields(AlgoProcessData* data, HybridRawMetadata& m, const HybridRawSensorInfo& s, int32_t turnONTMC,
                      int32_t turnONTMCEV, float eVFixAE, const uint16_t (*ipeGamma)[kHybridRawGammaEntries]) {
    m.hdrScope = static_cast<float>(data->processDataResult.asdPipelineResult.hdrScope);
    m.nFaceHighlightThres = 0.0f;
    m.inputMode = s.inputMode;
    m.camera_state = 0;
    m.camera_mode = s.cameraMode;
    m.modelID = s.modelIdMode;
    m.sensorID = s.sensorIdMode;
    m.bEnableBodyEV = 0;
    m.fBodyFixAE = -0.5f;
    m.bEnableSkyEV = 0;
    m.fSkyFixAE = -1.0f;
    m.bTurnONTCM = turnONTMC;
    m.bTurnONTCMEV = static_cast<float>(turnONTMCEV);
    m.EVFixAE = eVFixAE;
    m.bEnableFaceCurve = s.faceCurveEnable;
    // Stored without a limit, unlike the copies below; code that reads the curves by this length
    // must bound it, as writeCaptureBlock does.
    m.nFaceCurveLength = s.faceCurveXLength;
    // Held to the curve tables.
    const int32_t xn = s.faceCurveXLength < 0 ? 0 : (s.faceCurveXLength > kHybridRawCurveEntries ? kHybridRawCurveEntries : s.faceCurveXLength);
    const int32_t yn = s.faceCurveYLength < 0 ? 0 : (s.faceCurveYLength > kHybridRawGammaEntries ? kHybridRawGammaEntries : s.faceCurveYLength);
    // Going through int16_t makes a stored 65535 read as -1. Entries from xn on keep what they
    // held.
    for (int32_t j = 0; j < xn; ++j) m.face_curve_x[j] = static_cast<float>(static_cast<int16_t>(s.faceCurveX[j]));
    for (int32_t j = 0; j < yn; ++j) m.face_curve_y[j] = static_cast<float>(static_cast<int16_t>(s.faceCurveY[j]));
    for (int k = 0; k < kHybridRawGammaEntries; ++k) {
        m.ipe_gamma_table_x[k] = static_cast<float>(ipeGamma[0][k]);
        m.ipe_gamma_table_y[k] = static_cast<float>(ipeGamma[1][k]);
    }
}

void fillFrameExposure(HybridRawMetadata& m, const HybridRawMetadata* first) {
    if (first != nullptr && first != &m) {
        FrameExposure e{m.ISO, m.shutter, m.sensorGain, m.ispGain, m.adrc_gain};
        applyFirstFrameOverrides(e, FrameExposure{first->ISO, first->shutter, first->sensorGain, first->ispGain,
                                                  first->adrc_gain});
        m.ISO = e.iso;
        m.shutter = e.shutter;
        m.sensorGain = e.sensorGain;
        m.ispGain = e.ispGain;
        m.adrc_gain = e.drcGain;
    }
    // Must follow the overrides so that it uses borrowed gains: an ISP gain of 0 replaced by 2,
    // with a sensor gain of 4, gives 8.
    m.totalGain = m.ispGain * m.sensorGain;
}


// data_zoom_mode and isIZoomMode by the zoom switch and the feature type.
void zoomMode(AlgoProcessData* data, int feature, bool zoomSwitch, bool staged, HybridRawMetadata& m) {
    // Features not matched below keep these defaults, as do the switched ones while zoomSwitch is
    // off.
    m.isIZoomMode = 0;
    m.data_zoom_mode = 1;
    if (feature == 63) {
        const bool live = paramInt(data, sharedKey(SharedKey::PreviewdecisionSensorMode)) == 1 &&
                          paramInt(data, sharedKey(SharedKey::LivephotoEnable)) != 0;
        m.data_zoom_mode = live ? 2 : 1;
        m.isIZoomMode = live ? 1 : 0;
    } else if (feature == 52 || feature == 62) {
        m.data_zoom_mode = 2;
        m.isIZoomMode = 1;
    } else if (zoomSwitch && (feature == 56 || feature == 64 || (staged && feature == 78))) {
        m.data_zoom_mode = 3;
        m.isIZoomMode = 1;
    } else if (zoomSwitch && (feature == 60 || feature == 72)) {
        // isIZoomMode stays 0 here, unlike the group above that shares mode 3.
        m.data_zoom_mode = 3;
    }
}


void fillSceneClasses(AlgoProcessData* data, HybridRawMetadata& m) {
    const AiSceneOut& scene = data->processDataResult.asdPipelineResult.sceneOut;
    // clsOut must hold at least two entries; they are copied whatever their precision.
    for (int k = 0; k < 2; ++k) {
        m.cls[k] = scene.clsOut[k].cls;
        m.precision[k] = scene.clsOut[k].precision;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "cls[0]:%d, precision[0]:%f, cls[1]:%d, precision[1]:%f", m.cls[0],
             static_cast<double>(m.precision[0]), m.cls[1], static_cast<double>(m.precision[1]));
}

}  // namespace hybridraw
}  // namespace android
