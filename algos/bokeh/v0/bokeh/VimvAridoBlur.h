// Blur strength of a portrait capture: the biggest face, the blur-table lookup, the capture's
// blur level, the curve value, the night and HDR scene tests, and the JSON blur rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

// The focused object's distance is the second field; the others stay 0.
struct VimoAfFocusPos {
    int32_t reserved0;
    int32_t objectDistance;
    int32_t reserved2;
    int32_t reserved3;
};

// A value truncated toward zero and held to the int32 range (NaN gives 0).
int32_t bokehTruncInt(double value);

// A focus distance in cm as the blur level reads it, truncated to unsigned; NaN, negative or
// past the int range counts 0.
int32_t bokehFocusDistance(float cm);

// Width of the biggest of the first min(count, 10) faces (wider or taller than the best so far
// replaces it); 0 without faces, face 0's width for a negative count.
int bokehBiggestFaceWidth(int32_t count, const int32_t (*faces)[4]);

// The first row of the type (row 0 when none); type 0 takes the first point whose face width is
// at most faceWidth, type 1 the first whose distance is at least objectDistance; point 0 when
// none does or for another type.
int bokehTableIntensity(int type, int faceWidth, int objectDistance, const BokehBlurParam* table);

// The library record's table of the capture with the faces of the image (count, rectangles).
int bokehBlurLevel(int32_t count, const int32_t (*faces)[4], int objectDistance, PortraitMode mode,
                   const BokehLib* lib);

// Rows of 28 values (scene type, nine points) from an integer array of count values: at most 13
// rows, a partial row ignored, rows beyond those given left as they were. sceneInLog adds the
// row's scene type to each point's debug line.
void bokehParseBlurRows(const int32_t* values, size_t count, BokehBlurParam& out, bool sceneInLog = false);

DIZ_EXPORT int findBiggestFaceWidth(image_metadata_t* meta);
DIZ_EXPORT float getCurveValue(char* sensorName, image_metadata_t* meta, PortraitMode mode);
DIZ_EXPORT const BokehBlurParam* getBlurParam(PortraitMode mode, const BokehLib* lib);
DIZ_EXPORT int getBlurIntensity(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table);
DIZ_EXPORT int adjustBlurLevel(image_metadata_t* meta, VimoAfFocusPos* af, PortraitMode mode, const BokehLib* lib);
DIZ_EXPORT bool isBokehHdrScene(int hdrType);
DIZ_EXPORT bool isNightSceneType(char* sensorName, int iso);
DIZ_EXPORT int getCurrentSceneType(char* sensorName, int iso, int hdrType);
DIZ_EXPORT void ParseJsonParamForBlurParam(const void* data, BokehBlurParam& out, size_t count);

}  // namespace android
