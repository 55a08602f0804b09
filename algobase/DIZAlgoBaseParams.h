// Records shared by both algorithm-library adapters: the common capture parameters handed to
// a library (ImageAlgoBaseParameters), the face information the host writes into the metadata,
// and the statistics flags.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

// Per-frame facts of a burst (1872 bytes). Fields not listed are the calling algorithm's.
struct ImageAlgoBaseFrameParam {
    int32_t totalGain = 0;           // sensor gain x ISP gain, truncated
    int32_t ev = 0;                  // exposure compensation after the host's EV adjustment
    uint8_t reserved8[1768] = {};    // the calling algorithm's
    float exposureTime = 0.0f;       // milliseconds
    float sensorGain = 0.0f;         // sensitivity / 100
    float ispGain = 0.0f;            // post-raw boost / 100, at least 1.0
    float fLuxIndex = 0.0f;          // AEC lux index
    float fDRCGain = 0.0f;           // DRC gain
    float colorTemperature = 0.0f;   // kelvin
    float wbGain[4] = {};            // white-balance gains, normalised to the green gain
    float blackLevel[4] = {};        // per channel
    float ccm[9] = {};               // colour-correction matrix, row by row
    uint8_t reserved1868[4] = {};
};

// Faces of the request in image pixels.
struct ImageAlgoBaseFaceParam {
    static constexpr int kMaxFaces = 5;
    int32_t faceRect[kMaxFaces][4] = {};  // left, top, right, bottom
    int32_t orientation = 0;              // orientation of the face data
    int32_t face_num = 0;                 // valid entries of faceRect
};

// The common capture parameters (wire format with the libraries). The caller owns the record;
// the adapters never clear it, so a field whose source is missing keeps the caller's value.
struct ImageAlgoBaseParameters {
    static constexpr int kMaxFrames = 20;
    int32_t frameNum = 0;                       // the request's frame count
    uint8_t reserved4[8] = {};                  // the calling algorithm's
    ImageAlgoBaseFrameParam frames[kMaxFrames]; // frames 0 .. min(frameNum, 20) - 1
    ImageAlgoBaseFaceParam faces;
};

DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, ev, 4);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, exposureTime, 1776);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, fLuxIndex, 1788);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, colorTemperature, 1796);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, wbGain, 1800);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, blackLevel, 1816);
DIZ_CHECK_OFFSET(ImageAlgoBaseFrameParam, ccm, 1832);
DIZ_CHECK_SIZE(ImageAlgoBaseFrameParam, 1872);
DIZ_CHECK_OFFSET(ImageAlgoBaseParameters, frames, 12);
DIZ_CHECK_OFFSET(ImageAlgoBaseParameters, frames[1], 12 + 1872);
DIZ_CHECK_OFFSET(ImageAlgoBaseParameters, faces, 37452);
DIZ_CHECK_OFFSET(ImageAlgoBaseParameters, faces.orientation, 37532);
DIZ_CHECK_OFFSET(ImageAlgoBaseParameters, faces.face_num, 37536);
DIZ_CHECK_SIZE(ImageAlgoBaseParameters, 37540);

// The preview faces the host's camera stack writes under "com.tavro.PlatformFaceROIInfoDIZ" (and,
// for the capture frame, "com.tavro.diz.capture.HalInputFaceROI"); 12072 bytes. Read by the
// adapters, bokeh and face information. Rectangles are left, top, width, height.
struct PlatformFaceROIInfo {
    struct Face {
        uint32_t left;
        uint32_t top;
        uint32_t width;
        uint32_t height;
        uint8_t reserved16[8];
    };
    static constexpr int kFaceSlots = 11;     // platform-tag slots at faces
    static constexpr int kMaxFaces = 10;      // faces the readers take

    int64_t requestId;
    uint32_t faceNum;                         // ROICount: faces detected
    uint8_t reserved12[248];
    Face captureFaces[kMaxFaces];             // capture tag: in pixels of the analysed frame
    uint8_t reserved500[10952];
    float previewScaleRatioW;
    float previewScaleRatioH;
    uint8_t reserved11460[8];
    Face faces[kFaceSlots];                   // platform tag: in the face-detection frame
    uint8_t reserved11732[8];
    int32_t fdDimensionW;                     // face-detection frame width
    int32_t fdDimensionH;                     // face-detection frame height
    int32_t age[kMaxFaces];
    int32_t genderClass[kMaxFaces];
    uint8_t reserved11828[80];
    int32_t orientation;
    float yaw[kMaxFaces];                     // degrees
    float roll[kMaxFaces];                    // degrees
    float pitch[kMaxFaces];                   // degrees
    int32_t genderScore[kMaxFaces];           // gender feature score
};

DIZ_CHECK_OFFSET(PlatformFaceROIInfo, faceNum, 8);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, captureFaces, 260);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, captureFaces[1], 260 + 24);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, previewScaleRatioW, 11452);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, previewScaleRatioH, 11456);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, faces, 11468);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, faces[1], 11468 + 24);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, fdDimensionW, 11740);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, fdDimensionH, 11744);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, age, 11748);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, genderClass, 11788);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, orientation, 11908);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, roll, 11952);
DIZ_CHECK_OFFSET(PlatformFaceROIInfo, genderScore, 12032);
DIZ_CHECK_SIZE(PlatformFaceROIInfo, 12072);

namespace android {

// Which statistics a time sample joins.
enum TimeFlag : int32_t {
    TIME_FLAG_INIT = 0,
    TIME_FLAG_UNINIT = 1,
    TIME_FLAG_PROCESS = 2,
};

// Labels a processing time in the statistics line. First generation: 1 "Process",
// 2 "PostProcess". Second generation: 1 "PreProcess", 2 "PostProcess", 3 "ProfProcess",
// 4 "Process". Any other value has no label.
enum TimeProcessFlag : int32_t {
    TIME_PROCESS_NONE = 0,
    TIME_PROCESS_1 = 1,
    TIME_PROCESS_POST = 2,
    TIME_PROCESS_PROF = 3,
    TIME_PROCESS_4 = 4,
};

}  // namespace android
