// Records the preview dual-camera bokeh library of generation 0 reads at fixed offsets: one image
// with its per-frame description, and what one library call sees (three images, the focus and
// blur tail, camera image information, the frame's identity).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace rtb {

constexpr int kRtbMaxFaces = 10;

struct image_data_t {
    int32_t face_num;
    int32_t faceROI[kRtbMaxFaces][4];  // x, y, width, height
    int32_t faceAngles[kRtbMaxFaces];  // 0, 90, 180, 270
    int32_t rotation;                  // master only
    float fexp_time;                   // seconds
    float freal_gain;
    int32_t aec_status;
    uint32_t af_state;
    int32_t focusType;  // 2 touch focus
    uint8_t reserved228[20];
    int32_t object_distance;  // cm
    int32_t format;           // 0 YUV, 3 Y8 slave
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* pY;      // plane 0
    uint8_t* plane2;  // plane 2 of the buffer
    uint8_t* pV;      // plane 1, interleaved chroma
    int32_t fd;       // master and output only
    int32_t reserved300;
};
static_assert(offsetof(image_data_t, faceAngles) == 164, "layout");
static_assert(offsetof(image_data_t, rotation) == 204, "layout");
static_assert(offsetof(image_data_t, af_state) == 220, "layout");
static_assert(offsetof(image_data_t, focusType) == 224, "layout");
static_assert(offsetof(image_data_t, object_distance) == 248, "layout");
static_assert(offsetof(image_data_t, format) == 252, "layout");
static_assert(offsetof(image_data_t, stride) == 264, "layout");
static_assert(offsetof(image_data_t, pY) == 272, "layout");
static_assert(offsetof(image_data_t, pV) == 288, "layout");
static_assert(offsetof(image_data_t, fd) == 296, "layout");
static_assert(sizeof(image_data_t) == 304, "layout");

// Camera image information of one camera, in the library's order.
struct rtb_camera_image_t {
    int32_t calibOutWidth, calibOutHeight;
    int32_t sensorCropWidth, sensorCropHeight;
    int32_t sensorOutWidth, sensorOutHeight;
    int32_t ispOutWidth, ispOutHeight;
    int32_t tail[2];
};
static_assert(sizeof(rtb_camera_image_t) == 40, "layout");

struct rtb_process_params_t {
    image_data_t master;
    image_data_t slave;  // with a Y8 slave: the platform depth map
    image_data_t output;
    int32_t rtFocus[4];  // x, y, width, height
    uint8_t flag1;       // tuning entry 1 non-zero
    uint8_t reserved929[3];
    int32_t value3;  // tuning entry 3
    int32_t blurIntensity;  // 1..100
    uint8_t reserved940[8];
    uint8_t flag2;  // tuning entry 2 non-zero
    uint8_t reserved949[3];
    float value5;  // tuning entry 5 / 10
    uint8_t reserved956[4];
    int32_t value4;  // tuning entry 4
    rtb_camera_image_t cameraImageInfo[2];  // master, slave
    float previewLuxIndex;
    uint8_t reserved1048[4];
    int32_t portrait_mode;
    int64_t* identity;  // the frame's identity during the call
    float halZoomRatio;
    uint8_t reserved1068[4];
};
static_assert(offsetof(rtb_process_params_t, slave) == 304, "layout");
static_assert(offsetof(rtb_process_params_t, output) == 608, "layout");
static_assert(offsetof(rtb_process_params_t, rtFocus) == 912, "layout");
static_assert(offsetof(rtb_process_params_t, flag1) == 928, "layout");
static_assert(offsetof(rtb_process_params_t, value3) == 932, "layout");
static_assert(offsetof(rtb_process_params_t, blurIntensity) == 936, "layout");
static_assert(offsetof(rtb_process_params_t, flag2) == 948, "layout");
static_assert(offsetof(rtb_process_params_t, value5) == 952, "layout");
static_assert(offsetof(rtb_process_params_t, value4) == 960, "layout");
static_assert(offsetof(rtb_process_params_t, cameraImageInfo) == 964, "layout");
static_assert(offsetof(rtb_process_params_t, previewLuxIndex) == 1044, "layout");
static_assert(offsetof(rtb_process_params_t, portrait_mode) == 1052, "layout");
static_assert(offsetof(rtb_process_params_t, identity) == 1056, "layout");
static_assert(offsetof(rtb_process_params_t, halZoomRatio) == 1064, "layout");
static_assert(sizeof(rtb_process_params_t) == 1072, "layout");

// A rectangle of the message rules.
struct bokeh_rect_t {
    int32_t x, y, width, height;
};

// The stream record handed to the library's initialise entry.
struct rtb_stream_info_t {
    int32_t width, height, stride, scanline;
};

// The depth map handed to the effect when the slave is a Y8 depth image.
struct rtb_depth_map_t {
    int32_t width;
    int32_t height;
    int32_t size;
    int32_t reserved;
    uint8_t* buffer;
};
static_assert(offsetof(rtb_depth_map_t, buffer) == 16, "layout");

// Refocus messages published in the frame's message word.
enum cam_rtb_msg_type_t : int32_t {
    CAM_RTB_MSG_NONE_YET = -1,
    CAM_RTB_MSG_NONE = 0,
    CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS = 1,
    CAM_RTB_MSG_TOO_NEAR = 2,
    CAM_RTB_MSG_TOO_FAR = 3,
    CAM_RTB_MSG_LOW_LIGHT = 4,
    CAM_RTB_MSG_CAMERA_COVERED = 7,
    CAM_RTB_MSG_MULTI_FACES = 9,
};

}  // namespace rtb
}  // namespace android
