// Exported helpers of the dual-portrait capture bokeh.
#pragma once

#include "DIZExport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {

// Strict overlap of two rectangles (left, top, width, height); a wider and taller than b.
DIZ_EXPORT bool isOverlapParalV2(const bokeh_rect_t& a, const bokeh_rect_t& b);
DIZ_EXPORT bool isMaxlapParalV2(const bokeh_rect_t& a, const bokeh_rect_t& b);
// True on the second platform.
DIZ_EXPORT bool isNeedResetFocusParalV2();
// True for the HDR scenes 1 to 4.
DIZ_EXPORT bool isBokehHdrSceneParalV2(int scene);
// The frame's input metadata record when the tag holds exactly its size, else null.
DIZ_EXPORT InputMetadataBokehDIZ* bokehGetInputMetaDataParalV2(camera_metadata* frameMetadata, DIZVendorTagMap* tagMap);
// The named vendor tag's data in the frame metadata, or null; the count form also gives its entries.
DIZ_EXPORT void* parseBokehMetaData(void* frameMetadata, DIZVendorTagMap* tagMap, const char* name);
DIZ_EXPORT void* parseBokehMetaData(void* frameMetadata, DIZVendorTagMap* tagMap, const char* name, unsigned long* count);
// Whether value exceeds the sensor's night threshold.
DIZ_EXPORT bool isNightSceneTypeParalV2(char* sensorName, int value);
// "4:3", "1:1", "16:9" or "full" for the image's width and height.
DIZ_EXPORT const char* bokehAspectRatio(const tavrv::image_data_t* image);

}  // namespace android
