// The processing parameters of a face-information capture from the request's metadata, its
// parameters and the host's JSON parameters: orientation, ISO, colour temperature, face luma
// ratio, zoom, and the faces the preview found (from "com.tavro.PlatformFaceROIInfoDIZ",
// "com.tavro.diz.capture.HalInputFaceROI" or "face_data") with a gender value per face.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "faceinfo/v0/ffd/VeridFaceTypes.h"
#include "faceinfo/v1/FaceInfoV1Types.h"

namespace android {

// Generation 0 (the caller zeroes it and supplies the two arrays of 10).
struct faceInfo_processParam_t {
    int32_t orientation;       // "ANDROID_JPEG_ORIENTATION", degrees
    int32_t isFrontCamera;
    int32_t faceBeautyLevel;   // "com.tavro.facebeauty.level"
    int32_t preFaceNum;
    cv_face_t* preFaceInfo;    // rectangle only
    int32_t* preGender;
    void* hardwareBuffer;
    int32_t iso;               // sensitivity x boost / 100
    int32_t colorTemperature;
    float faceLumaRatio;
    int32_t cameraId;
    int32_t zoomRatio;         // "zoom_ratio" x 100
};

}  // namespace android

namespace faceinfov1 {

// Generation 1.
struct faceInfo_processParam_t {
    int32_t orientation;
    int32_t isFrontCamera;
    int32_t faceBeautyLevel;
    int32_t preFaceNum;
    vega_face_t* preFaceInfo;
    int32_t* preGender;
    int32_t iso;
    int32_t colorTemperature;
    float faceLumaRatio;
    int32_t cameraId;
    int32_t zoomRatio;
    int32_t faceBeautyType;    // 0, 1 or 2
    void* hardwareBuffer;
};

}  // namespace faceinfov1

namespace faceinfo {

// The gender value of a preview face from its class and feature score (score compared unsigned).
int32_t previewGender(int32_t genderClass, int32_t score);
// Whether the preview genders of the last metadata step may be used (per generation).
uint8_t previewGenderAvailable(int generation);

}  // namespace faceinfo

namespace android {

// 0, or -2 without camera metadata. The planes give the analysed frame's size.
int getAlgoMetaData(faceInfo_processParam_t* param, AlgoProcessData* request, DizBufferPlanes* planes);
int getAlgoMetaDataV1(faceinfov1::faceInfo_processParam_t* param, AlgoProcessData* request, DizBufferPlanes* planes);

// Maps count rectangles into the zoomed (cropped) front image; 0.
int faceInfoFrontZoom(cv_face_t* faces, int count, float zoom, DizBufferPlanes* planes);
int faceInfoFrontZoomV1(faceinfov1::vega_face_t* faces, int count, float zoom, DizBufferPlanes* planes);

// value = (value - centre) / zoom + centre.
DIZ_EXPORT int& centerTransformValueForZoom(int& value, int centre, float zoom);
DIZ_EXPORT float& centerTransformValueForZoomV1(float& value, float centre, float zoom);

}  // namespace android
