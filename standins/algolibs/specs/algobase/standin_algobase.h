// Records of the stand-in algorithm libraries bound through the two adapter tables
// (libdiz_standin_algo_v1.so: "get_algo_api"; libdiz_standin_algo_v2.so: "getAlgoAPI").
// Written from the wire formats the adapters hand over; little-endian, LP64.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct StandinAlgoPlane {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t plane_size;
    int32_t fd;
    uint8_t* data;
} StandinAlgoPlane;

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

// First generation: 160 bytes.
typedef struct StandinAlgoImageV1 {
    STANDIN_ALGO_IMAGE_HEADER
} StandinAlgoImageV1;

// Second generation: 168 bytes.
typedef struct StandinAlgoImageV2 {
    STANDIN_ALGO_IMAGE_HEADER
    uint8_t reserved[8];
} StandinAlgoImageV2;

typedef struct StandinAlgoMultInputV1 {
    StandinAlgoImageV1 images[20];
    int32_t imageNum;
    int32_t reserved;
} StandinAlgoMultInputV1;

typedef struct StandinAlgoInputV2 {
    StandinAlgoImageV2* images;
    uint32_t imageNum;
    uint32_t reserved;
} StandinAlgoInputV2;

// Tables are filled slot by slot by the generated entry symbols.
typedef struct StandinAlgoApiV1 {
    void* slots[16];
} StandinAlgoApiV1;
typedef struct StandinAlgoApiV2 {
    void* slots[8];
} StandinAlgoApiV2;

// The parameter block both libraries take through setInitParameters.
typedef struct StandinAlgoParams {
    float gain;  // output = round(input x gain), clamped
} StandinAlgoParams;

// Library status of a bad argument (null record, mismatched sizes, unknown format).
#define STANDIN_ALGO_BAD_PARAM (-2)

#ifdef __cplusplus
}

static_assert(sizeof(StandinAlgoPlane) == 32, "plane slot");
static_assert(offsetof(StandinAlgoImageV1, planes) == 32, "planes");
static_assert(sizeof(StandinAlgoImageV1) == 160, "first-generation image");
static_assert(sizeof(StandinAlgoImageV2) == 168, "second-generation image");
static_assert(offsetof(StandinAlgoMultInputV1, imageNum) == 3200, "image count");
static_assert(sizeof(StandinAlgoMultInputV1) == 3208, "multi-frame input");
static_assert(offsetof(StandinAlgoInputV2, imageNum) == 8, "image count");
static_assert(sizeof(StandinAlgoApiV1) == 128 && sizeof(StandinAlgoApiV2) == 64, "tables");
#endif
