// Records of the preview (rtb*) entries of the dual-camera bokeh stand-in: the library's own
// (vendor/APSRTBRecords.h, vendor/APSRTBRecordsV1.h) and its view of the focus-and-blur tail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "APSRTBRecordsV1.h"

namespace rtbstandin {

using Image = android::rtb::image_data_t;

// The tail the effect reads, from the focus rectangle on (process record offset 912).
struct FocusAndBlur {
    int32_t rtFocus[4];  // x, y, width, height
    uint8_t flag0;
    uint8_t pad[3];
    int32_t value0;
    int32_t blurIntensity;
};
static_assert(offsetof(android::rtb::rtb_process_params_t, blurIntensity) - offsetof(android::rtb::rtb_process_params_t, rtFocus) ==
                  offsetof(FocusAndBlur, blurIntensity),
              "focus-and-blur tail");

// The older edition's 248-byte image record (exposure figures live in its process record).
using ImageV1 = android::rtb::image_data_t_v1;

using DepthDescriptor = android::rtb::rtb_depth_map_t;

using Stream = android::rtb::rtb_stream_info_t;

}  // namespace rtbstandin
