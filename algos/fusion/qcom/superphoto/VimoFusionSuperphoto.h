// Super-resolution merge of the master burst of zoom fusion, first generation, over the Visidon
// SuperPhoto library's dual-camera entry, tuned by zoom and ISO.
#pragma once

#include <vector>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FusionRecords.h"
#include "SuperphotoRecords.h"

namespace android {
namespace fusion {

// What the merge reads of input frame 0 and the optical-zoom record.
struct fusion_vd_superphoto_param_t {
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    int32_t outputWidth = 0, outputHeight = 0, outputStride = 0, outputScanline = 0;
    int32_t frameCount = 0;
    int32_t previewIso = 0;
    float drc_gain = 0, dark_boost_gain = 0, aec_short_gain = 0;
    int32_t IZOOMsnapshot = 0;
    int32_t facecount = 0;
    float zoomRatio = 1.0f;
    char sensorName[64] = {};
    int32_t crop[4] = {};  // left, top, right, bottom
};

// The zoom ratio and crop region of a frame of width x height from the record's first camera
// entry with a known (camera, master) pair; a zero divisor makes an entry no match.
void superphotoZoomAndCrop(const InputMetadataOpticalZoom& record, int izoom, fusion_vd_superphoto_param_t* p);

// The built-in table; the block for a zoom (first threshold above it, else 0) and the row for an
// ISO (first threshold at most it, else 0).
const super_photo_param_t_bytype& superPhotoDefaults();
int superPhotoZoomBlock(const super_photo_param_t_bytype& table, float userZoom);
int superPhotoIsoRow(const SuperPhotoZoomBlock& block, int iso);

}  // namespace fusion

DIZ_EXPORT int fusionsuperphotoRegister(AlgoProcessData* data);
DIZ_EXPORT int fusionsuperphotoUnregister(AlgoProcessData* data);
DIZ_EXPORT int fusionsuperphotoCancel(AlgoProcessData* data);
DIZ_EXPORT int fusionsuperphotoProcess(AlgoProcessData* data, int& baseFrame, std::vector<DizBufferPlanes>& planes,
                                       DizBufferPlanes& output, int& isInsensorZoom, int copyTarget);
DIZ_EXPORT void fusioncrop2padding(unsigned char* src, unsigned char* dst, int width, int height, int dstStride,
                                   int dstScanline);
// The runtime record for the scene, sensor, zoom and ISO (JSON set, else the built-in one).
DIZ_EXPORT void fusionAPSsuperZoomConfigPara(char* sensorName, float userZoom, bool isHighRes, bool maskZoom, int iso,
                                             void* runtimeParams, int unused, fusion::superphoto_params_select_scene scene,
                                             int izoom);
// Converts a JSON set into five zoom blocks (row count held to 0..12); always 0.
DIZ_EXPORT int populateJsonToDIZSuperPhotoData(fusion::JsonParamSuperphoto& json, fusion::super_photo_param_t_bytype* table);

}  // namespace android
