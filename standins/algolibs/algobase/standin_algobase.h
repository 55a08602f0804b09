// Records of the stand-in algorithm libraries bound through the two adapter tables
// (libdiz_standin_algo_v1.so: "get_algo_api"; libdiz_standin_algo_v2.so: "getAlgoAPI").
// Written from the wire formats the adapters hand over (little-endian, LP64), under the
// interface's own type names, so the entry and table functions have the types the adapters
// call them with.
#pragma once

#include <cstddef>
#include <cstdint>

struct StandinAlgoPlane {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t plane_size;
    int32_t fd;
    uint8_t* data;
};

#define STANDIN_ALGO_IMAGE_HEADER \
    int32_t imageWidth;           \
    int32_t imageHeight;          \
    int32_t numPlane;             \
    int32_t imageSize;            \
    int32_t imageBufferSize;      \
    int32_t bufferType;           \
    int32_t orientation;          \
    int32_t format;               \
    StandinAlgoPlane planes[4];

// First generation.
namespace algov1 {
enum IMAGE_FORMAT_TYPE : int32_t {};
struct Image {  // 160 bytes
    STANDIN_ALGO_IMAGE_HEADER
};
struct MultInputImage {
    Image images[20];
    int32_t imageNum;
    int32_t reserved;
};
struct AlgoApiTable {
    void* slots[16];
};
}  // namespace algov1

// Second generation.
struct Image {  // 168 bytes
    STANDIN_ALGO_IMAGE_HEADER
    uint8_t reserved[8];
};
struct InputImage {
    Image* image;
    uint32_t imageNum;
    uint32_t reserved;
};
struct AlgoApiTableV2 {
    void* slots[8];
};

// The parameter block both libraries take through setInitParameters.
struct StandinAlgoParams {
    float gain;  // output = round(input x gain), clamped
};

// Library status of a bad argument (null record, mismatched sizes, unknown format).
constexpr int STANDIN_ALGO_BAD_PARAM = -2;

static_assert(sizeof(StandinAlgoPlane) == 32, "plane slot");
static_assert(offsetof(algov1::Image, planes) == 32, "planes");
static_assert(sizeof(algov1::Image) == 160, "first-generation image");
static_assert(sizeof(Image) == 168, "second-generation image");
static_assert(offsetof(algov1::MultInputImage, imageNum) == 3200, "image count");
static_assert(sizeof(algov1::MultInputImage) == 3208, "multi-frame input");
static_assert(offsetof(InputImage, imageNum) == 8 && sizeof(InputImage) == 16, "input list");
static_assert(sizeof(algov1::AlgoApiTable) == 128 && sizeof(AlgoApiTableV2) == 64, "tables");
