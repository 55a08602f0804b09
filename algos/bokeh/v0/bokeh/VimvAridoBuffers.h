// Host records of a bokeh capture handed to the engines and to the replay: the buffer set and
// the platform parameter record, and the file lists of the replays.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

// One image slot of a buffer set: the frame's luma plane (its chroma follows at stride x
// scanline) and its geometry.
struct BokehBufferSlot {
    uint8_t* addr;
    int64_t size;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t index;
    uint8_t reserved[4640 - 36];
};
DIZ_CHECK_SIZE(BokehBufferSlot, 4640);

struct p_buffer_construct_t {
    static constexpr int kSlots = 8;
    BokehBufferSlot slots[kSlots];
    int32_t frameCount;
    int32_t frameCount2;
};

// The platform parameter record of a replayed capture (byte positions are the host's).
struct bokeh_platform_param_t {
    uint8_t bytes[11436];
};
constexpr size_t kBokehPlatformRelightOffset = 60;

// File lists of the replays.
struct BokehBundleInfo {
    char folder[256];
};
struct BokehYuvFile {
    BokehBundleInfo entries[100];
    int32_t count;
};
struct bokeh_hdr_yuv_file {
    char names[4][256];
    int32_t count;
};
struct PortraitYuvFile {
    char names[100][256];
    int32_t count;
};

}  // namespace android
