// Exported helpers of the dual-portrait capture bokeh.
#pragma once

#include "DIZExport.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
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

// The focus-distance range (0 to 4) of block s of the range parameters for the request's master
// camera; 0 without the input metadata or a matching range.
DIZ_EXPORT int updMultiCalibParamsRange(AlgoProcessData* data, paral::MultiCalibrationParams* params, int s,
                                        int defaultRange);
DIZ_EXPORT unsigned checkCaliDataHeaderSum(PacketHeader* header);
DIZ_EXPORT bool checkCalibDataValid(calibData_t* calib);
DIZ_EXPORT void printCalibData(calibData_t* calib, const char* tag);
DIZ_EXPORT void freeCalibData(calibData_t* calib);
// A calibration file path into a buffer of at least 256 bytes.
DIZ_EXPORT void getDIZCalibdataPathParalV2(char* path);
DIZ_EXPORT void getCalibdataPathParalV2(char* path);
// Index of the time stamp nearest to target in ascending samples (a tie takes the later one);
// all bits set for an empty list.
DIZ_EXPORT uint32_t getSimilarSamplesV2(uint32_t count, const uint64_t* samples, uint64_t target);
DIZ_EXPORT int32_t convertComplement2OriginalV2(uint32_t v);

}  // namespace android
