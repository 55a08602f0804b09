// Blur strength and refocus helpers of the generation-1 bokeh: faces into an image record,
// the focus rectangle from the focus region, the table intensity, the curve value, the light
// spots and the scene tests (six of them exported).
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/DIZGeometry.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"
#include "bokeh/v1/bokeh/VimvAridoRecordsV1.h"

namespace android {

// The capture faces scaled into frame; none when the face frame has no size. 0.
int bokehFillFaceInfoV1(BokehMetaData* meta, APSRECT* frame, bokehv1::image_metadata_t* image);
// The focus region in image pixels, shrunk about its centre by the scale property (2) when
// there is no face; all zero when the camera record's field of view has no size. 0.
int bokehFillAfInfoV1(CameraMetadataDIZ* camera, WeightedRegion* region, bokeh_rect_t* out, unsigned faceCount);

int getBlurIntensityV1(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table);
int adjustBlurLevelV1(bokehv1::image_metadata_t* image, VimoAfFocusPos* position, PortraitMode mode,
                      const BokehLib* lib);
float getCurveValueV1(const char* sensorName, bokehv1::image_metadata_t* image, PortraitMode mode);
// Strength of the fixed light-spot rules ("imx586", "imx689", "s5k3m5"; 64 on the last bound),
// else the sensor's JSON table, else 64.
int32_t bokehLightSpotStrengthV1(const char* sensorName, float lux, int iso);

DIZ_EXPORT int findBiggestFaceWidthV1(bokehv1::image_metadata_t* image);
DIZ_EXPORT const BokehBlurParam* getBlurParamV1(PortraitMode mode, const BokehLib* lib);
DIZ_EXPORT bool isOverlapV1(bokeh_rect_t a, bokeh_rect_t b);
DIZ_EXPORT bool isBokehHdrSceneV1(int hdrType);
DIZ_EXPORT bool isNightSceneTypeV1(char* sensorName, int iso);
DIZ_EXPORT int getCurrentSceneTypeV1(char* sensorName, int iso, int hdrType);

}  // namespace android
