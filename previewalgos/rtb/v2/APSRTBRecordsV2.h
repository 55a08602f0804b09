// Records the preview dual-portrait library of generation 2 reads at fixed offsets: the process
// record (the generation-0 images and focus tail, then the f-number, objects, zoom crops and
// buffer handles), the per-call record of its process entry and the OIS hand-over block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "asd/APSASDTypes.h"
#include "dizcommon/DIZLayout.h"
#include "APSRTBRecords.h"

namespace android {
namespace rtb {

// Image formats of a generation-2 image record.
constexpr int32_t kRtbV2FormatOther = 0;
constexpr int32_t kRtbV2FormatYuv420 = 1;
constexpr int32_t kRtbV2FormatP010 = 7;

struct zoom_ratio_t {
    float ratio;
    int32_t left, top, width, height;
};
DIZ_CHECK_SIZE(zoom_ratio_t, 20);

struct rtb_process_params_v2_t {
    image_data_t master;
    image_data_t slave;
    image_data_t output;
    int32_t rtFocus[4];  // x, y, width, height of the master
    uint8_t flag1;       // tuning entry 1 non-zero
    uint8_t reserved929[3];
    int32_t value3;         // tuning entry 3
    int32_t blurIntensity;  // 1..100
    uint8_t reserved940[8];
    uint8_t flag2;  // tuning entry 2 non-zero
    uint8_t reserved949[3];
    float value5;  // tuning entry 5 / 10
    uint8_t reserved956[4];
    int32_t value4;  // tuning entry 4
    float fNumber;
    CommonMultiObjects multiObjects;
    rtb_camera_image_t cameraImageInfo[2];  // master, slave
    uint8_t reserved1384[8];
    int32_t portrait_mode;
    zoom_ratio_t zoom[2];  // master, slave
    float zoomRatio;       // request "zoom_ratio"
    int32_t skipSlave;
    uint8_t reserved1444[132];
    int64_t* identity;  // the frame step's copy of the frame identity
    void* masterBuffer;
    void* slaveBuffer;
    void* outputBuffer;
};
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, rtFocus, 912);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, flag1, 928);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, blurIntensity, 936);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, flag2, 948);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, value4, 960);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, fNumber, 964);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, multiObjects, 968);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, cameraImageInfo, 1304);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, portrait_mode, 1392);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, zoom, 1396);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, zoomRatio, 1436);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, skipSlave, 1440);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, identity, 1576);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, masterBuffer, 1584);
DIZ_CHECK_OFFSET(rtb_process_params_v2_t, outputBuffer, 1600);
DIZ_CHECK_SIZE(rtb_process_params_v2_t, 1608);

// Call types of the library's process entry.
enum rtb_call_type_t : uint32_t {
    RTB_CALL_DEPTH = 0,
    RTB_CALL_EFFECT = 1,
    RTB_CALL_REFERENCE = 2,
    RTB_CALL_OCCLUSION = 3,
};

struct rtb_call_params_t {
    uint32_t type;
    uint8_t reserved4[4];
    void* master;  // image record
    void* slave;
    uint32_t depthSize[2];  // 480, 320
    uint8_t reserved32[8];
    void* focus;  // the process record from rtFocus on, or a refocus block
    int32_t* confidence;
    int64_t* identity;
    uint32_t unfaceBlur;
    uint8_t reserved68[4];
    void* timestamp;
    void* depthInfo;
    zoom_ratio_t* zoom;  // two
    uint8_t updParams;
    uint8_t reserved97[7];
    void* calib;
    void* cameraImageInfo;
    uint8_t lowLight;
    uint8_t reserved121[263];
};
DIZ_CHECK_OFFSET(rtb_call_params_t, master, 8);
DIZ_CHECK_OFFSET(rtb_call_params_t, depthSize, 24);
DIZ_CHECK_OFFSET(rtb_call_params_t, focus, 40);
DIZ_CHECK_OFFSET(rtb_call_params_t, confidence, 48);
DIZ_CHECK_OFFSET(rtb_call_params_t, identity, 56);
DIZ_CHECK_OFFSET(rtb_call_params_t, unfaceBlur, 64);
DIZ_CHECK_OFFSET(rtb_call_params_t, timestamp, 72);
DIZ_CHECK_OFFSET(rtb_call_params_t, depthInfo, 80);
DIZ_CHECK_OFFSET(rtb_call_params_t, zoom, 88);
DIZ_CHECK_OFFSET(rtb_call_params_t, updParams, 96);
DIZ_CHECK_OFFSET(rtb_call_params_t, calib, 104);
DIZ_CHECK_OFFSET(rtb_call_params_t, cameraImageInfo, 112);
DIZ_CHECK_OFFSET(rtb_call_params_t, lowLight, 120);
DIZ_CHECK_SIZE(rtb_call_params_t, 384);

// Second record of a depth call: where the library reports the depth length.
struct rtb_depth_len_t {
    int32_t* length;
    uint8_t reserved8[24];
};
DIZ_CHECK_SIZE(rtb_depth_len_t, 32);

// Second record of an occlusion check: non-zero results mean that camera is covered.
struct rtb_occlusion_ret_t {
    uint64_t zero;
    int32_t* master;
    int32_t* slave;
};
DIZ_CHECK_SIZE(rtb_occlusion_ret_t, 24);

// One camera's half of the OIS hand-over: its Hall samples (up to 100), coefficients and the
// start-of-frame time; the master's half carries the nearest gyro sample, the slave's zeros.
struct rtb_ois_half_t {
    int32_t count;
    uint8_t reserved4[4];
    float* x;
    float* y;
    float coeff[3];
    float gyro[3];
    uint64_t* ts;
    uint64_t sof;
};
DIZ_CHECK_OFFSET(rtb_ois_half_t, x, 8);
DIZ_CHECK_OFFSET(rtb_ois_half_t, coeff, 24);
DIZ_CHECK_OFFSET(rtb_ois_half_t, gyro, 36);
DIZ_CHECK_OFFSET(rtb_ois_half_t, ts, 48);
DIZ_CHECK_SIZE(rtb_ois_half_t, 64);

// The OIS hand-over of a frame, zeroed every frame.
struct rtb_ois_block_v2_t {
    int32_t zero;
    int32_t slaveValid;  // the slave half was filled this frame
    rtb_ois_half_t master;
    rtb_ois_half_t slave;
};
DIZ_CHECK_OFFSET(rtb_ois_block_v2_t, master, 8);
DIZ_CHECK_OFFSET(rtb_ois_block_v2_t, slave, 72);
DIZ_CHECK_SIZE(rtb_ois_block_v2_t, 136);

// The record of the library's parameter entry: the dual-OIS flag and the OIS block.
struct rtb_set_params_t {
    int32_t dualOis;
    uint8_t reserved4[12];
    rtb_ois_block_v2_t* ois;
    uint8_t reserved24[264];
};
DIZ_CHECK_OFFSET(rtb_set_params_t, ois, 16);
DIZ_CHECK_SIZE(rtb_set_params_t, 288);

}  // namespace rtb
}  // namespace android

namespace android {
namespace rtb {

// The library's depth information (zero-filled before use).
struct rtb_depth_info_t {
    float quantScale;
    float quantOffset;
    float baseLine;
    float focalLength;
    float rectifyScaleX;
    int32_t zoomType;
    int32_t width;  // from here the library's depth_map_data_t
    int32_t height;
    int32_t length;
    uint8_t reserved36[4];
    uint8_t* buffer;
};
DIZ_CHECK_OFFSET(rtb_depth_info_t, width, 24);
DIZ_CHECK_OFFSET(rtb_depth_info_t, buffer, 40);
DIZ_CHECK_SIZE(rtb_depth_info_t, 48);

// The depth request of getParameters: mode 0 asks the size, mode 1 the map.
struct rtb_depth_request_t {
    uint32_t mode;
    uint8_t reserved4[4];
    rtb_depth_info_t* info;
    uint8_t reserved16[48];
};
DIZ_CHECK_SIZE(rtb_depth_request_t, 64);

}  // namespace rtb
}  // namespace android
