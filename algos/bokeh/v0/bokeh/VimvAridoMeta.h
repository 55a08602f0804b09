// The capture metadata of a dual-camera portrait capture: the host's input metadata with the two
// camera records, the focus region, the preview faces, orientation, names, ISO and lux.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "dizcommon/DIZLayout.h"

namespace android {

struct BokehRegion {
    int32_t left, top, width, height;
};

// One camera's record of the host's input metadata (13896 bytes).
struct CameraMetadataDIZ {
    int32_t isValid;
    int32_t cameraId;
    int32_t masterCameraId;
    BokehRegion userCropRegion;
    BokehRegion pipelineCropRegion;
    uint8_t reserved44[16];
    BokehRegion fovRectIFE;
    uint8_t reserved76[16];
    BokehRegion ifeAppliedCrop;
    uint8_t reserved108[32];
    BokehRegion afFocusROI;
    int32_t afFocusWeight;
    BokehRegion activeArraySize;
    float lux;
    float focusDistCm;
    uint32_t afState;
    int32_t isoSensitivity;
    uint64_t exposureTime;
    uint8_t reserved200[13896 - 200];
};
DIZ_CHECK_OFFSET(CameraMetadataDIZ, userCropRegion, 12);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, pipelineCropRegion, 28);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, fovRectIFE, 60);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, ifeAppliedCrop, 92);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, afFocusROI, 140);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, activeArraySize, 160);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, lux, 176);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, focusDistCm, 180);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, afState, 184);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, exposureTime, 192);
DIZ_CHECK_OFFSET(CameraMetadataDIZ, isoSensitivity, 188);
DIZ_CHECK_SIZE(CameraMetadataDIZ, 13896);

// The tag "com.tavro.InputMetadataBokehDIZ" (111192 bytes).
struct InputMetadataBokehDIZ {
    uint8_t head[16];
    CameraMetadataDIZ cameraMetadata[8];
    uint8_t tail[8];
};
DIZ_CHECK_OFFSET(InputMetadataBokehDIZ, cameraMetadata, 16);
DIZ_CHECK_SIZE(InputMetadataBokehDIZ, 111192);

struct WeightedRegion {
    int32_t xmin, ymin, xmax, ymax, weight;
};

struct QFocusRoiInfo {
    int32_t roiType;
    WeightedRegion region;
};
DIZ_CHECK_SIZE(QFocusRoiInfo, 24);

struct BokehMetaData {
    char sensorName[33];
    char chromatixName[33];
    int32_t orientation;
    int32_t iso;
    int32_t masterIndex;
    int32_t slaveIndex;
    float lux;
    ::PlatformFaceROIInfo faceInfo;  // the capture layout, whatever the includer sees
    InputMetadataBokehDIZ inputMeta;
    QFocusRoiInfo focusRoi;
    int32_t halfProcess;  // 1 selects the half denoise tables
};

// The vendor tag's data through the request's tag map, or null; count gets its entries.
void* bokehGetMetaData(AlgoProcessData* request, const char* name, size_t* count = nullptr);

// Fills meta (zeroed first) from the request; 0, or -1 when the input metadata or every focus
// region source is missing.
int bokehInitMetaData(AlgoProcessData* request, BokehMetaData* meta);

}  // namespace android
