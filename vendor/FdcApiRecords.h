// Records of the plain-entry face distortion correction libraries (the full library's FDC_API*
// entries and the light build), in the layout the libraries read: little-endian, natural
// alignment, 64-bit pointers. Shared with the stand-ins.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace fdcapi {

constexpr uint32_t kFormatNv21 = 256;  // "FDC_IMAGE_FORMAT_YUV_NV21"
constexpr uint32_t kFormatNv12 = 257;  // "FDC_IMAGE_FORMAT_YUV_NV12"
constexpr uint32_t kFormatP010 = 9;
constexpr int kMaxFaces = 5;
constexpr int kReservedSlots = 20;

struct FdcInit {
    const char* settingsPath;  // "/odm/etc/camera/"
    uint64_t extraSize;        // 16
    void* extra;               // FdcLiteExtra, or null
};

struct FdcLiteExtra {
    uint32_t zero0;
    uint32_t imageFormat;  // 6, or 9 for 10-bit input
    uint8_t zero8[8];
};

struct FdcImage {
    uint32_t width;
    uint32_t height;
    uint8_t* planes[4];
    uint32_t strides[4];
    uint32_t scanlines[4];
    uint32_t format;
    int32_t orientation;
};

struct FdcRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct FdcReservedData {
    const char* reseverdDataTag[kReservedSlots];
    void* reseverdData[kReservedSlots];
    uint32_t reseverdDataSize[kReservedSlots];
};

struct FdcFaceInfo {
    float faceCount;
    int32_t orientation;
    uint32_t zero8[kMaxFaces];
    uint8_t zero28[kMaxFaces][848];
    float ones[kMaxFaces];  // 1.0 per face
    float tens[kMaxFaces];  // 10.0 per face
    uint32_t rects[kMaxFaces][4];  // left, top, width, height in image pixels
};

struct FdcSceneInfo {
    uint8_t zero0[8];
    float lux;  // light build; 0 in the full library
    uint8_t zero12[28];
    FdcFaceInfo* faceInfo;
    FdcReservedData* reserved;
};

struct FdcMetadata {
    FdcRect* cropRegion;
    int32_t zero8;
    int32_t mode;
    int32_t faceCount;
    int32_t microMode;
    int32_t sensorCrop[4];  // centred sensor crop: x, y, width, height
    FdcSceneInfo* scene;
};

static_assert(sizeof(FdcInit) == 24 && offsetof(FdcInit, extra) == 16, "init record layout");
static_assert(sizeof(FdcLiteExtra) == 16 && offsetof(FdcLiteExtra, imageFormat) == 4, "init extra layout");
static_assert(sizeof(FdcImage) == 80 && offsetof(FdcImage, strides) == 40 && offsetof(FdcImage, scanlines) == 56 &&
                  offsetof(FdcImage, format) == 72 && offsetof(FdcImage, orientation) == 76,
              "image record layout");
static_assert(sizeof(FdcRect) == 16, "rectangle layout");
static_assert(sizeof(FdcMetadata) == 48 && offsetof(FdcMetadata, mode) == 12 && offsetof(FdcMetadata, faceCount) == 16 &&
                  offsetof(FdcMetadata, microMode) == 20 && offsetof(FdcMetadata, sensorCrop) == 24 &&
                  offsetof(FdcMetadata, scene) == 40,
              "metadata record layout");
static_assert(sizeof(FdcSceneInfo) == 56 && offsetof(FdcSceneInfo, lux) == 8 && offsetof(FdcSceneInfo, faceInfo) == 40 &&
                  offsetof(FdcSceneInfo, reserved) == 48,
              "scene record layout");
static_assert(sizeof(FdcFaceInfo) == 4388 && offsetof(FdcFaceInfo, zero28) == 28 && offsetof(FdcFaceInfo, ones) == 4268 &&
                  offsetof(FdcFaceInfo, tens) == 4288 && offsetof(FdcFaceInfo, rects) == 4308,
              "face information layout");
static_assert(sizeof(FdcReservedData) == 400 && offsetof(FdcReservedData, reseverdData) == 160 &&
                  offsetof(FdcReservedData, reseverdDataSize) == 320,
              "reserved-data table layout");

// Entry points, bound by name.
using GetVersionFn = const char* (*)();
using InitFn = int32_t (*)(void** handle, FdcInit* init, int32_t flag);
using ProcessFn = int32_t (*)(void* handle, FdcImage* in, FdcImage* out, FdcMetadata* meta);
using UninitFn = void (*)(void** handle);
using UnusedFn = void (*)();

}  // namespace fdcapi
}  // namespace android
