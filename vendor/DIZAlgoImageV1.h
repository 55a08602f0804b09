// Records of the first-generation algorithm-library interface (entry symbol "get_algo_api").
// Wire formats with the libraries; little-endian. They live in algov1 because the second
// generation's image record has the same name; DIZAlgoBase brings them into its scope.
#pragma once

#include <cstddef>
#include <cstdint>

namespace algov1 {

// Library image formats.
enum IMAGE_FORMAT_TYPE : int32_t {
    IMAGE_FORMAT_GRAY = 1,
    IMAGE_FORMAT_YV12 = 3,
    IMAGE_FORMAT_NV21 = 5,
    IMAGE_FORMAT_NV12 = 6,
    IMAGE_FORMAT_P010 = 9,
    IMAGE_FORMAT_RAW_FIRST = 11,
    IMAGE_FORMAT_RAW16_P0 = 16,  // Bayer pattern 0 (and 3)
    IMAGE_FORMAT_RAW16_PX = 17,  // any other pattern
    IMAGE_FORMAT_RAW16_P2 = 18,  // Bayer pattern 2
    IMAGE_FORMAT_RAW16_P1 = 19,  // Bayer pattern 1
    IMAGE_FORMAT_RAW_LAST = 20,
};

// JPEG orientation in degrees (0, 90, 180, 270).
typedef int32_t IMAGE_ORIENTATION;

// An image handed to a library: header and up to four planes in host-locked memory (160 bytes).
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
    int32_t format = 0;           // IMAGE_FORMAT_TYPE
    Plane planes[kMaxPlanes];
};

// Up to twenty images of a multi-frame call (3208 bytes); the caller fills it.
struct MultInputImage {
    static constexpr int kMaxImages = 20;
    Image images[kMaxImages];
    int32_t imageNum = 0;  // valid records
    int32_t reserved3204 = 0;
};

// The library's function table, filled by "get_algo_api"; h is the algorithm handle.
struct AlgoApiTable {
    const char* (*get_version)();
    void (*setLogStatus)(int level);
    int (*algoInitHandle)(void** handle, void* param);
    int (*debug_mode)(void* h, int mode);
    int (*isSupportFormat)(void* h, IMAGE_FORMAT_TYPE format);
    int (*start_process)(void* h, void* arg);
    int (*stopProcess)(void* h, void* arg);
    int (*getProcessImageResult)(void* h, Image* image, void* arg);
    int (*setInitParameters)(void* h, void* params, int value);
    int (*singleProcessImage)(void* h, Image* image, void* extra1, void* extra2);
    int (*processImage)(void* h, Image* in, Image* out, void* extra1, void* extra2);
    int (*multiProcessImage)(void* h, MultInputImage* in, Image* out, void* extra1, void* extra2, int n);
    int (*fatalErrorStatus)(void* h, void* arg);
    int (*releaseHandle)(void* h, void* param);
    int (*dumpImage)(void* h, const char* path, int value);
    void* reserved15;
};

// The entry symbol: 0 when it filled the table.
typedef int (*GetAlgoApiFunc)(AlgoApiTable* table);

static_assert(offsetof(Image::Plane, plane_size) == 16, "layout");
static_assert(offsetof(Image::Plane, fd) == 20, "layout");
static_assert(offsetof(Image::Plane, data) == 24, "layout");
static_assert(sizeof(Image::Plane) == 32, "layout");
static_assert(offsetof(Image, imageBufferSize) == 16, "layout");
static_assert(offsetof(Image, bufferType) == 20, "layout");
static_assert(offsetof(Image, orientation) == 24, "layout");
static_assert(offsetof(Image, format) == 28, "layout");
static_assert(offsetof(Image, planes) == 32, "layout");
static_assert(offsetof(Image, planes[3]) == 128, "layout");
static_assert(sizeof(Image) == 160, "layout");
static_assert(offsetof(MultInputImage, images[1]) == 160, "layout");
static_assert(offsetof(MultInputImage, imageNum) == 3200, "layout");
static_assert(sizeof(MultInputImage) == 3208, "layout");
static_assert(offsetof(AlgoApiTable, algoInitHandle) == 16, "layout");
static_assert(offsetof(AlgoApiTable, processImage) == 80, "layout");
static_assert(offsetof(AlgoApiTable, releaseHandle) == 104, "layout");
static_assert(offsetof(AlgoApiTable, dumpImage) == 112, "layout");
static_assert(sizeof(AlgoApiTable) == 128, "layout");

}  // namespace algov1
