// EXIF description of an image and the record handed to the application's data callback.
// Both own their strings and lists only.
#pragma once

#include <cstdint>
#include <string>

#include "dizcommon/DIZKeyValue.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZResultRecords.h"

// An annotated EXIF value: 8 bytes of plain data and its attributes (the shape of classOutput).
using DIZExifAnnotatedValue = classOutput;

// EXIF data of an image; the host and the application read it.
struct DIZExifData {
    uint8_t values[410] = {};                  // plain EXIF values
    uint8_t reserved410[6] = {};
    DIZExifAnnotatedValue annotated[15];
    rect_info_t rects[3];
    uint8_t values1016[40] = {};
    DIZExifAnnotatedValue annotated1056[2];
    uint8_t values1120[16] = {};
    DIZExifAnnotatedValue annotated1136[3];
    uint8_t values1232[544] = {};
    params_list_t params;
};

// One finished image handed to the application's callback (address under
// "jni_custom_data_callback_ptr"); filled from the request: slot 0 image, identity, cropRect.
struct callback_data_t {
    image_info_t imageInfo;             // delivered image: frameId, role, imageBuffer
    int64_t identity = 0;               // the request's identity
    int64_t reserved120 = 0;
    int32_t reserved128 = 0;
    int32_t reserved132 = 90;
    rect_info_t cropRect;               // copy of the request's cropRect
    rect_info_t rect176;
    int64_t reserved216 = 0;
    ProcessDataResultOld processDataResult;  // scene and preview results, older layout
    int32_t reserved1136 = 0;
    std::string text1144;
    uint8_t reserved1168[16] = {};
    DIZExifData exifData;
    int32_t reserved2984 = -1;
    int64_t reserved2992 = 0;
    int32_t reserved3000 = 0;
    int64_t reserved3008 = 0;
    int32_t reserved3016 = 0;
    params_list_t params3024;
    int32_t reserved3048 = 0;
    int64_t reserved3056 = -1;
    int64_t reserved3064 = -1;
    rect_info_t rect3072;
    std::string text3112;
    int64_t reserved3136 = 0;
    params_list_t params;               // last list of the record (status pairs go here)
    uint8_t flag = 1;
};

DIZ_CHECK_OFFSET(DIZExifData, annotated, 416);
DIZ_CHECK_OFFSET(DIZExifData, rects, 896);
DIZ_CHECK_OFFSET(DIZExifData, rects[1], 936);
DIZ_CHECK_OFFSET(DIZExifData, rects[2], 976);
DIZ_CHECK_OFFSET(DIZExifData, values1016, 1016);
DIZ_CHECK_OFFSET(DIZExifData, annotated1056, 1056);
DIZ_CHECK_OFFSET(DIZExifData, annotated1056[1], 1088);
DIZ_CHECK_OFFSET(DIZExifData, values1120, 1120);
DIZ_CHECK_OFFSET(DIZExifData, annotated1136, 1136);
DIZ_CHECK_OFFSET(DIZExifData, annotated1136[2], 1200);
DIZ_CHECK_OFFSET(DIZExifData, values1232, 1232);
DIZ_CHECK_OFFSET(DIZExifData, params, 1776);
DIZ_CHECK_SIZE(DIZExifData, 1800);

DIZ_CHECK_OFFSET(callback_data_t, identity, 112);
DIZ_CHECK_OFFSET(callback_data_t, reserved132, 132);
DIZ_CHECK_OFFSET(callback_data_t, cropRect, 136);
DIZ_CHECK_OFFSET(callback_data_t, rect176, 176);
DIZ_CHECK_OFFSET(callback_data_t, reserved216, 216);
DIZ_CHECK_OFFSET(callback_data_t, processDataResult, 224);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved1136, 1136);
DIZ_CHECK_HOST_OFFSET(callback_data_t, text1144, 1144);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved1168, 1168);
DIZ_CHECK_HOST_OFFSET(callback_data_t, exifData, 1184);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved2984, 2984);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved2992, 2992);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3000, 3000);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3008, 3008);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3016, 3016);
DIZ_CHECK_HOST_OFFSET(callback_data_t, params3024, 3024);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3048, 3048);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3056, 3056);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3064, 3064);
DIZ_CHECK_HOST_OFFSET(callback_data_t, rect3072, 3072);
DIZ_CHECK_HOST_OFFSET(callback_data_t, text3112, 3112);
DIZ_CHECK_HOST_OFFSET(callback_data_t, reserved3136, 3136);
DIZ_CHECK_HOST_OFFSET(callback_data_t, params, 3144);
DIZ_CHECK_HOST_OFFSET(callback_data_t, flag, 3168);
DIZ_CHECK_HOST_SIZE(callback_data_t, 3176);
