// Refocus parameters of the dual-portrait capture bokeh.
#pragma once

#include "DIZExport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {

// The auto-focus region as a rectangle (left, top, width, height), narrowed about its centre by
// the focus scale (property, default 2) when there is no face; 0.
int bokehFillAfInfoParalV2(CameraMetadataDIZ* metadata, WeightedRegion* region, tavrv::rect_t* rect,
                           unsigned int faceCount);
// The focus rectangle: the auto-focus rectangle without faces, a single face without a touch
// focus, else the largest face overlapping it (every face in capture mode 3), else a square at
// its corner; an all-zero rectangle is not valid.
int tavroUpdRefocusParamsV2(tavrv::BokehParam* param, tavrv::image_metadata_t* meta, tavrv::rect_t& af,
                           int faceCount);

// The capture metadata's faces (at most ten) scaled to the crop, down-scaled in operation mode
// 0x8010 when allowed, or mapped through the scaler crop when the face-coordinate key is set,
// into the image record; 0. The parallel bokeh's rule on this generation's records.
DIZ_EXPORT int bokehFillFaceInfoParalV2(tavrv::BokehMetaData* metadata, APSRECT* crop, tavrv::image_data_t* image,
                                        bool allowDownScale, int operationMode, AlgoProcessData* request);

namespace tavrv {
// The refocus block and its neighbours for the request: focus rectangle, blur tables, night
// scene, light spots, curve value and blur intensity.
void configRefocusParamsParal(Tavrvarido* ctx, BokehMetaData* meta);
}  // namespace tavrv

}  // namespace android
