// The generation-0 face-information records passed between the layers (parameters of a capture,
// debug switches) and TzFaceInfo, the image-and-parameter object that carries the frame of a
// capture and owns every result buffer (face records, attributes, EXIF block, skin mask).
#pragma once

#include <cstdint>

#include "FaceResultBuffers.h"
#include "VeridFaceTypes.h"
#include "dizcommon/DIZFaceRecords.h"

// Face-information parameters: the construction copy (registration) and the per-capture copy
// (process, zeroed first).
struct FaceInfoParam_t {
    uint8_t isFrontCamera;     // per capture
    const char* modelPath;     // construction: "/odm/etc/camera/"
    int32_t width;             // per capture: frame size and luma layout
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t faceInfoMode;      // construction: the strategy's function mask
    int32_t debugLevel;        // construction
    int32_t preFaceNum;        // per capture: preview faces (at most 10)
    cv_face_t* preFaceArray;   // per capture: 10 preview faces, rectangle only
    uint8_t isParallel;        // construction
    int32_t* preGender;        // per capture: 10 preview genders
    void* hardwareBuffer;      // per capture: the frame's host buffer
    int32_t iso;               // per capture
    int32_t colorTemperature;
    float faceLumaRatio;
    int32_t cameraId;
    int32_t zoomRatio;         // zoom x 100
    uint8_t isGroupPhoto;      // construction and per capture
    int32_t isGallery;         // construction
};

// Debug switches (304 bytes), kept in the face-information handle.
struct FaceInfoDebug_t {
    int32_t fbdumpMode;        // 1 dump the input, 2 replace it by a file of "/data/fbdump/"
    int32_t dumpFlag;
    int32_t drawRectFlag;
    int32_t drawAttrFlag;
    int32_t snapOutFlag;
    int32_t unused5;
    int32_t unused6;
    int32_t deviceOrientation; // used in simulation
    int32_t detectExMode;      // -1, 0, 1 or 2
    uint8_t reserved36[4];
    uint64_t dumpTime;         // monotonic microseconds of the capture
    char currentTime[128];
    char simulationName[128];
};

class TzFaceInfo : public FaceResultBuffers {
public:
    // Allocates the result buffers (tracked, zeroed): 30 face records, 30 attribute records, the
    // EXIF block and the 640 x 480 skin mask. A null argument creates nothing (valid() is false).
    explicit TzFaceInfo(FaceInfoParam_t* param);
    virtual void updateImageDataAndParameter(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug);
    virtual void doProcess();
    virtual ~TzFaceInfo();
    TzFaceInfo(const TzFaceInfo&) = delete;
    TzFaceInfo& operator=(const TzFaceInfo&) = delete;

    int32_t mDebugLevel = 0;
    FaceInfoDebug_t* mFaceInfoDebugPtr = nullptr;
    FaceInfoParam_t* mFaceInfoParamPtr = nullptr;
    img_info* mImageData = nullptr;
    uint8_t mIsGroupPhoto = 0;
    int32_t mIsGallery = 0;
    uint8_t* fbSimulateBuffer = nullptr;
    uint8_t mIsParallel = 0;
};

DIZ_CHECK_OFFSET(FaceInfoDebug_t, detectExMode, 32);
DIZ_CHECK_OFFSET(FaceInfoDebug_t, dumpTime, 40);
DIZ_CHECK_OFFSET(FaceInfoDebug_t, currentTime, 48);
DIZ_CHECK_OFFSET(FaceInfoDebug_t, simulationName, 176);
DIZ_CHECK_SIZE(FaceInfoDebug_t, 304);
