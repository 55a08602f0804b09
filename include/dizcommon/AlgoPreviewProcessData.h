// The record of one preview or video frame as the preview decisions and nodes see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZResultRecords.h"

namespace android {

class DIZParamsHolder;

// Owns its containers and the parameter holder; owns sloganBuffer only when the holder's
// "slogan_buffer_is_copied" is true.
struct AlgoPreviewProcessData {
    int32_t frameNumber = -1;                 // the frame's number
    int32_t reserved4 = 0;
    int64_t identity = 0;                     // the frame's identity
    int32_t streamKind = 0;                   // stream kind as the host sets it
    int32_t cameraId = 0;                     // 1 selects the front-camera library variant
    int32_t logicCameraId = 0;
    int32_t physicCameraId = 0;
    std::vector<image_info_t> extraImages;    // further images of the frame
    std::vector<image_info_t> inputImages;    // one per physical camera
    std::vector<image_info_t> outputImages = std::vector<image_info_t>(1);  // one zeroed entry
    camera_metadata* metadata = nullptr;      // the frame's camera metadata; host
    DIZVendorTagMap* vendorTagMap = nullptr;  // host
    int64_t reserved120 = 0;
    std::vector<int64_t> values128;           // not copied by the copying constructor
    uint8_t reserved152[16] = {};
    void* sloganBuffer = nullptr;             // watermark slogan buffer of the frame
    params_list_t params176;
    int64_t reserved200 = 0;
    void* outputBufferSupplier = nullptr;     // host function that supplies the video/surface buffer
    uint8_t reserved216[24] = {};
    int32_t streamGeometry[2] = {};           // stream geometry words
    int32_t reserved248[2] = {4, 4};
    int32_t faceBeautyFlag = 0;               // set by face beauty
    int32_t reserved260 = 0;
    int64_t reserved264[2] = {};
    int32_t reserved280[2] = {0, 1};
    int64_t reserved288 = 0;
    ProcessDataResult processDataResult;      // scene-detection and preview pipeline results
    int32_t reserved872 = 1;
    DIZParamsHolder* pParamsHolder = nullptr; // the frame's parameters; owned
    int64_t reserved888 = 0;
    std::vector<std::string> strings896;
    params_list_t params920;
};

DIZ_CHECK_OFFSET(AlgoPreviewProcessData, identity, 8);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, streamKind, 16);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, cameraId, 20);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, logicCameraId, 24);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, physicCameraId, 28);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, extraImages, 32);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, inputImages, 56);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, outputImages, 80);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, metadata, 104);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, vendorTagMap, 112);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved120, 120);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, values128, 128);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved152, 152);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, sloganBuffer, 168);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, params176, 176);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved200, 200);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, outputBufferSupplier, 208);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, streamGeometry, 240);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved248, 248);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, faceBeautyFlag, 256);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved264, 264);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved280, 280);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, reserved288, 288);
DIZ_CHECK_OFFSET(AlgoPreviewProcessData, processDataResult, 296);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, reserved872, 872);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, pParamsHolder, 880);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, reserved888, 888);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, strings896, 896);
DIZ_CHECK_HOST_OFFSET(AlgoPreviewProcessData, params920, 920);
DIZ_CHECK_HOST_SIZE(AlgoPreviewProcessData, 944);

}  // namespace android
