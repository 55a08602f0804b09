// Blur strength of the dual-portrait capture bokeh: the per-sensor blur tables, the biggest face,
// the table lookup, the adjusted level, the curve value and the intensity for the library.
#pragma once

#include "DIZExport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace android {

// Whole rows of 28 ints (at most 13) over the block; the rest of the block left as it was.
DIZ_EXPORT void parseBlurParams(const void* rows, BokehBlurParam& block, unsigned long count);
DIZ_EXPORT void parseJsonParamForBlurParamParalV2(const void* rows, BokehBlurParam& block, unsigned long count);
DIZ_EXPORT const BokehBlurParam* getBlurParamParalV2(PortraitMode mode, const BokehLib* lib);
DIZ_EXPORT int findBiggestFaceWidthParalV2(tavrv::image_metadata_t* meta);
DIZ_EXPORT int getBlurIntensityParalV2(BokehSceneType scene, int faceWidth, int objectDistance,
                                       const BokehBlurParam* block);
DIZ_EXPORT int adjustBlurLevelParalV2(tavrv::image_metadata_t* meta, VimoAfFocusPos* afPos, PortraitMode mode,
                                      const BokehLib* lib);
DIZ_EXPORT float getCurveValueParalV2(char* sensorName, tavrv::image_metadata_t* meta, PortraitMode mode);
// The library's blur intensity for a user blur value: the level of the faces or the focus
// distance, scaled by the sensor's level table or fixed ratio.
DIZ_EXPORT int bokehGetBlurStrengthParalV2(int blurValue, tavrv::Tavrvarido* ctx);

namespace tavrv {
// Rebuilds the shared blur record from the master sensor's JSON values; the context points at it
// once it has an id and a path.
void loadBlurTables(Tavrvarido* ctx);
}  // namespace tavrv

}  // namespace android
