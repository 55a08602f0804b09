// What both versions' process parameter fills share: the scene code, the raw format's bit depth,
// pattern and black levels, the lens-shading tables, the first-frame overrides and the crop
// corrections.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {
namespace hybridraw {

// Scene code of the library from the request's scene result, with the text-scene answer for
// any scene without its own code.
int32_t sceneCode(int32_t asdScene, bool textScene);
// The request's scene detection result.
int32_t asdSceneOf(AlgoProcessData* data);

struct RawFormatInfo {
    int32_t bitDepth;
    int32_t pattern;
    float staticBlackLevel;
    float dynamicScale;    // the dynamic black levels' scale to the bit depth
    const char* word;      // log word of the static level ("" for 16-bit)
};
RawFormatInfo rawFormatInfo(int32_t rawFormat);

// Black levels by the raw format: the dynamic values (scaled to the bit depth when scaled) while
// dynamic is on, else the static level; logged. With copiesLogged false the caller has logged the
// dynamic copies and the pattern: only the static and the scaled values are.
void fillBlackLevels(float* out, int32_t rawFormat, bool dynamic, const float* dynamicLevels, bool scaled,
                     bool copiesLogged = true);

// The four shading tables from interleaved points (R, Gr, Gb, B): at most the tables' 1024
// entries each; the points used.
int32_t fillShadingTables(float (*tables)[1024], const float* map, int32_t points);

// The first-frame overrides of one frame's values against frame 0's.
struct FrameExposure {
    float iso;
    float shutter;
    float sensorGain;
    float ispGain;
    float drcGain;
};
// ISO 100 or more, shutter 1e-7 or more and gains 1.0 or more of frame 0 replace smaller values
// (integer ISOs compare the same way).
void applyFirstFrameOverrides(FrameExposure& frame, const FrameExposure& first);

// Crop corrections over a left, top, width, height rectangle (unsigned 32-bit, rewritten in
// place) for a w x h frame; region is left, top, right, bottom.
void correctCropV1(uint32_t* rect, int32_t w, int32_t h, int32_t cw, int32_t ch, int32_t* region);
// 0, or -1 for a zero crop size.
int correctCropV2(uint32_t* rect, int frameIndex, int32_t w, int32_t h, int32_t cw, int32_t ch, PictureSize dst,
                  int feature, int capMode, int32_t* region);

// Frame values from the sensor tuning: scope, modes and ids, body and sky, tone mapping, face
// curves and IPE gamma (the capture mode is the caller's).
void fillTuningFields(AlgoProcessData* data, HybridRawMetadata& m, const HybridRawSensorInfo& s, int32_t turnONTMC,
                      int32_t turnONTMCEV, float eVFixAE, const uint16_t (*ipeGamma)[kHybridRawGammaEntries]);
// data_zoom_mode and isIZoomMode by the zoom switch and the feature type (the staged version
// adds 78 to 56 and 64).
void zoomMode(AlgoProcessData* data, int feature, bool zoomSwitch, bool staged, HybridRawMetadata& m);
// The two scene classes and precisions of the request's scene result.
void fillSceneClasses(AlgoProcessData* data, HybridRawMetadata& m);
// The first-frame overrides against first (when another record) and the total gain.
void fillFrameExposure(HybridRawMetadata& m, const HybridRawMetadata* first);

}  // namespace hybridraw
}  // namespace android
