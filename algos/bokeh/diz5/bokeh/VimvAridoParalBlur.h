// Blur helpers of the parallel bokeh: the biggest face, the blur-table lookup and capture level,
// the JSON blur rows, the curve value by face size and sensor, and the scene type.
#pragma once

#include <cstddef>

#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace android {
namespace paral {

int findBiggestFaceWidthParal(image_metadata_t* meta);
const BokehBlurParam* getBlurParamParal(PortraitMode mode, const BokehLib* lib);
int getBlurIntensityParal(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table);
int adjustBlurLevelParal(image_metadata_t* meta, VimoAfFocusPos* af, PortraitMode mode, const BokehLib* lib);
// Rows of 28 integers (count / 28 of them, at most 13) over the first rows of out.
void ParseJsonParamForBlurParamParal(const void* data, BokehBlurParam& out, size_t count);
// 1.8 / 1.2 / 1.5 for a face of 150 or more ("imx362", "imx586", others); below: 1.8 for
// "s5k3m5", 1.5 in half portrait, else 1.1.
float getCurveValueParal(char* sensorName, image_metadata_t* meta, PortraitMode mode);
bool isBokehHdrSceneParal(int hdrType);
// 2 night, 1 HDR (types 1 to 4), 0 normal.
int getCurrentSceneTypeParal(char* sensorName, int iso, float luxIndex, int hdrType);

}  // namespace paral
}  // namespace android
