// Records of the second-generation algorithm-library interface (entry symbol "getAlgoAPI").
// Wire formats with the libraries; little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// Library image formats.
enum ImageFormatType : int32_t {
    IMAGE_FORMAT_TYPE_GRAY = 1,
    IMAGE_FORMAT_TYPE_YV12 = 3,
    IMAGE_FORMAT_TYPE_NV21 = 5,
    IMAGE_FORMAT_TYPE_NV12 = 6,
    IMAGE_FORMAT_TYPE_RGB888 = 8,  // three bytes per pixel
    IMAGE_FORMAT_TYPE_P010 = 9,
    IMAGE_FORMAT_TYPE_RAW_FIRST = 11,
    IMAGE_FORMAT_TYPE_RAW16_P0 = 16,  // Bayer pattern 0 (and 3)
    IMAGE_FORMAT_TYPE_RAW16_PX = 17,  // any other pattern
    IMAGE_FORMAT_TYPE_RAW16_P2 = 18,  // Bayer pattern 2
    IMAGE_FORMAT_TYPE_RAW16_P1 = 19,  // Bayer pattern 1
    IMAGE_FORMAT_TYPE_RAW_LAST = 20,
    IMAGE_FORMAT_TYPE_Y16 = 39,
};

// JPEG orientation in degrees (0, 90, 180, 270).
typedef int32_t ImageOrientation;

// An image handed to a library (168 bytes): as the first generation's, plus 8 bytes the
// adapters never touch.
struct Image {
    struct Plane {
        int32_t width = 0;       // pixels
        int32_t height = 0;      // rows
        int32_t stride = 0;      // bytes per row
        int32_t scanline = 0;    // rows allocated
        int32_t plane_size = 0;  // stride x scanline
        int32_t fd = 0;
        uint8_t* data = nullptr; // first byte of the plane
    };
    static constexpr int kMaxPlanes = 4;

    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t numPlane = 0;         // valid plane slots
    int32_t imageSize = 0;        // width x height
    int32_t imageBufferSize = 0;  // bytes of all planes
    int32_t bufferType = 0;       // 1, or 3 for three-channel 8-bit RGB
    int32_t orientation = 0;      // degrees
    int32_t format = 0;           // ImageFormatType
    Plane planes[kMaxPlanes];
    uint8_t reserved160[8] = {};
};

// The input list of a processing call: consecutive Image records.
struct InputImage {
    Image* image = nullptr;
    uint32_t imageNum = 0;
    uint32_t reserved12 = 0;
};

// The library's function table, filled by "getAlgoAPI"; h is the algorithm handle.
struct AlgoApiTableV2 {
    const char* (*get_version)();
    void (*setLogStatus)(int level);
    const char* (*statusToString)(int status);
    int (*algoInitHandle)(void** handle, void* param);
    int (*setInitParameters)(void* h, void* params);
    int (*getParameters)(void* h, void* params);
    int (*processImage)(void* h, InputImage* in, Image* out, void* extra1, void* extra2);
    int (*releaseHandle)(void* h, void* param);
};

// The entry symbol: 0 when it filled the table.
typedef int (*GetAlgoApiV2Func)(AlgoApiTableV2* table);

static_assert(offsetof(Image::Plane, data) == 24, "layout");
static_assert(sizeof(Image::Plane) == 32, "layout");
static_assert(offsetof(Image, format) == 28, "layout");
static_assert(offsetof(Image, planes) == 32, "layout");
static_assert(offsetof(Image, reserved160) == 160, "layout");
static_assert(sizeof(Image) == 168, "layout");
static_assert(offsetof(InputImage, imageNum) == 8, "layout");
static_assert(sizeof(InputImage) == 16, "layout");
static_assert(offsetof(AlgoApiTableV2, algoInitHandle) == 24, "layout");
static_assert(offsetof(AlgoApiTableV2, processImage) == 48, "layout");
static_assert(offsetof(AlgoApiTableV2, releaseHandle) == 56, "layout");
static_assert(sizeof(AlgoApiTableV2) == 64, "layout");
