// Records of the dual-camera capture bokeh library: per-image metadata, the image, the depth map
// and the refocus record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr int kBokehMaxFaces = 10;

// The per-image metadata the library reads: faces, lens shift and object distance.
struct image_metadata_t {
    int32_t face_num;
    int32_t faces[kBokehMaxFaces][4];  // left, top, width, height
    int32_t faceAngles[kBokehMaxFaces];
    float lens_shift_mm;
    int32_t reserved;
    int32_t object_distance;
};
static_assert(sizeof(image_metadata_t) == 216, "layout");

enum BokehImageFormat : int32_t {
    kBokehNV21 = 0,
    kBokehNV12 = 1,
    kBokehLutImage = 5,
    kBokehSpotLightImage = 6,
};

// An image handed to the vendor library; 264 bytes.
struct image_data_t {
    image_metadata_t meta;
    int32_t imageFormat;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t pad;
    uint8_t* Y;
    uint8_t* U;
    uint8_t* V;
};
static_assert(offsetof(image_data_t, imageFormat) == 216, "layout");
static_assert(offsetof(image_data_t, stride) == 228, "layout");
static_assert(offsetof(image_data_t, Y) == 240, "layout");
static_assert(offsetof(image_data_t, V) == 256, "layout");
static_assert(sizeof(image_data_t) == 264, "layout");

// The depth map the library computes; 24 bytes.
struct depth_map_data_t {
    int32_t width;
    int32_t height;
    int32_t bufferLen;
    int32_t pad;
    uint8_t* buffer;
};
static_assert(offsetof(depth_map_data_t, buffer) == 16, "layout");
static_assert(sizeof(depth_map_data_t) == 24, "layout");

// The refocus record handed to the library.
struct BokehRefocusParam {
    int32_t focus_rect[4];  // left, top, width, height
    uint8_t focus_rect_valid;
    int32_t scene;          // 0 normal, 1 HDR, 2 night or low light
    int32_t refocus_mode;
    int32_t blur_intensity;
};

// The generation-1 library's image metadata and image record (no lens shift, no object distance,
// no padding before the planes).
namespace bokehv1 {

struct image_metadata_t {
    int32_t face_num;
    int32_t faces[kBokehMaxFaces][4];  // left, top, width, height
    int32_t faceAngles[kBokehMaxFaces];
};
static_assert(offsetof(image_metadata_t, faceAngles) == 164, "layout");
static_assert(sizeof(image_metadata_t) == 204, "layout");

struct image_data_t {
    image_metadata_t meta;
    int32_t imageFormat;  // 0 NV21, 1 NV12
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* Y;
    uint8_t* U;
    uint8_t* V;
};
static_assert(offsetof(image_data_t, imageFormat) == 204, "layout");
static_assert(offsetof(image_data_t, scanline) == 220, "layout");
static_assert(offsetof(image_data_t, Y) == 224, "layout");
static_assert(sizeof(image_data_t) == 248, "layout");

}  // namespace bokehv1

}  // namespace android
