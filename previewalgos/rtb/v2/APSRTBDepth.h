// The capture side's records of the preview depth map and the reference render with the preview
// library instance of generation 2.
#pragma once

#include <cstdint>

#include "dizcommon/DIZKeyValue.h"

struct DizBufferPlanes;

namespace android {

class DIZParamsHolder;
namespace rtb {
struct image_data_t;
}

// The capture's depth map: one byte per pixel, its parameters as decimal texts.
struct depth_map_data {
    int32_t width = 0;
    int32_t height = 0;
    int32_t length = 0;        // width x height
    uint8_t* buffer = nullptr;  // tracked native memory, owned by the record's holder
    params_list_t params;
};

struct quickProcessInputParam {
    DizBufferPlanes* master = nullptr;
    DizBufferPlanes* output = nullptr;
    const void* refocus = nullptr;  // 52 bytes of the capture side's refocus block
    int64_t timestamp = 0;
    DIZParamsHolder* params = nullptr;
    rtb::image_data_t* image = nullptr;
    depth_map_data* depth = nullptr;
};

}  // namespace android
