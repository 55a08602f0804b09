// Records of the older, 14-entry edition of the preview dual-camera bokeh library, read at fixed
// offsets: one image (faces, format, geometry, planes) and what one effect call sees (three
// images, the focus and blur tail, camera image information, both cameras' exposure figures).
#pragma once

#include <cstddef>
#include <cstdint>

#include "APSRTBRecords.h"

namespace android {
namespace rtb {

struct image_data_t_v1 {
    int32_t face_num;                  // at most 10
    int32_t faceROI[kRtbMaxFaces][4];  // x, y, width, height
    int32_t faceAngles[kRtbMaxFaces];  // 0, 90, 180, 270
    int32_t format;                    // 0 YUV, 3 Y8 depth image
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* pY;  // plane 0
    uint8_t* pU;  // plane 2
    uint8_t* pV;  // plane 1, interleaved chroma
};
static_assert(offsetof(image_data_t_v1, faceAngles) == 164, "layout");
static_assert(offsetof(image_data_t_v1, format) == 204, "layout");
static_assert(offsetof(image_data_t_v1, stride) == 216, "layout");
static_assert(offsetof(image_data_t_v1, pY) == 224, "layout");
static_assert(offsetof(image_data_t_v1, pV) == 240, "layout");
static_assert(sizeof(image_data_t_v1) == 248, "layout");

struct rtb_process_params_t_v1 {
    image_data_t_v1 master;
    image_data_t_v1 slave;
    image_data_t_v1 output;
    int32_t rtFocus[4];  // x, y, width, height
    uint8_t flagA;       // tuning entry 1 non-zero
    uint8_t reserved761[3];
    int32_t valueA;         // tuning entry 3
    int32_t blurIntensity;  // 1..100
    uint8_t flagB;          // tuning entry 2 non-zero
    uint8_t reserved773[3];
    int32_t valueB;             // tuning entry 4
    int32_t cameraImageInfo[4];  // master width, height, slave width, height
    uint8_t reserved796[8];
    int32_t portrait_mode;
    float masterExpTime;  // seconds
    float masterGain;
    int32_t masterAfState;
    int32_t masterDistance;  // cm
    float slaveExpTime;
    float slaveGain;
    int32_t slaveAfState;
    int32_t slaveDistance;
};
static_assert(offsetof(rtb_process_params_t_v1, slave) == 248, "layout");
static_assert(offsetof(rtb_process_params_t_v1, output) == 496, "layout");
static_assert(offsetof(rtb_process_params_t_v1, rtFocus) == 744, "layout");
static_assert(offsetof(rtb_process_params_t_v1, flagA) == 760, "layout");
static_assert(offsetof(rtb_process_params_t_v1, valueA) == 764, "layout");
static_assert(offsetof(rtb_process_params_t_v1, blurIntensity) == 768, "layout");
static_assert(offsetof(rtb_process_params_t_v1, flagB) == 772, "layout");
static_assert(offsetof(rtb_process_params_t_v1, valueB) == 776, "layout");
static_assert(offsetof(rtb_process_params_t_v1, cameraImageInfo) == 780, "layout");
static_assert(offsetof(rtb_process_params_t_v1, portrait_mode) == 804, "layout");
static_assert(offsetof(rtb_process_params_t_v1, masterGain) == 812, "layout");
static_assert(offsetof(rtb_process_params_t_v1, masterDistance) == 820, "layout");
static_assert(offsetof(rtb_process_params_t_v1, slaveDistance) == 836, "layout");
static_assert(sizeof(rtb_process_params_t_v1) == 840, "layout");

}  // namespace rtb
}  // namespace android
