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
// Where a replay puts a dumped capture's faces: the words from 100 are cleared first; the count
// at 11428; left, top, width and height arrays at 140, 180, 220, 260 and the angles at 380 (10
// entries each). An HDR replay sets 2 at 40.
constexpr size_t kPlatformModeOffset = 40;  // i32
constexpr size_t kPlatformClearOffset = 100;
constexpr size_t kPlatformClearBytes = 11336;
constexpr size_t kPlatformFaceNumOffset = 11428;
constexpr size_t kPlatformFacesOffset = 140;
constexpr size_t kPlatformAnglesOffset = 380;

// File lists of the replays: up to 100 bundles of a dump folder, then the count used. A bundle
// is its group (the leading number of its names), its bare file names and whether it is complete.
constexpr int kBokehReplayBundles = 100;
constexpr size_t kBokehReplayName = 256;
struct BokehBundleInfo {
    int32_t group;
    char names[4][kBokehReplayName];  // master, slave, params, after-denoise
    uint8_t complete;
};
enum BokehBundleRole { kBundleMaster = 0, kBundleSlave = 1, kBundleParams = 2, kBundleAfterDenoise = 3 };
struct BokehYuvFile {
    BokehBundleInfo entries[kBokehReplayBundles];
    int32_t count;
};
DIZ_CHECK_OFFSET(BokehBundleInfo, names, 4);
DIZ_CHECK_OFFSET(BokehBundleInfo, complete, 1028);
// A burst of four frames before denoise (VD0 to VD3) of one group.
struct DenoiseBundleInfo {
    int32_t group;
    char names[4][kBokehReplayName];
    uint8_t complete;
};
struct DenoiseYuvFile {
    DenoiseBundleInfo entries[kBokehReplayBundles];
    int32_t count;
};
DIZ_CHECK_OFFSET(DenoiseBundleInfo, complete, 1028);
// An in-bokeh HDR group: master dark, master bright, slave dark, slave bright and parameter
// names; the group is the master-bright name's leading number.
enum BokehHdrRole { kHdrMasterDark = 0, kHdrMasterBright = 1, kHdrSlaveDark = 2, kHdrSlaveBright = 3, kHdrParams = 4 };
struct bokeh_hdr_simulate_info {
    int32_t group;
    char names[5][kBokehReplayName];
    uint8_t complete;
};
DIZ_CHECK_OFFSET(bokeh_hdr_simulate_info, complete, 1284);
struct bokeh_hdr_yuv_file {
    bokeh_hdr_simulate_info entries[kBokehReplayBundles];
    int32_t count;
};
// A relight bundle of one group: input, depth map and parameter names.
struct PortraitBundleInfo {
    int32_t group;
    char names[3][kBokehReplayName];
    uint8_t complete;
};
struct PortraitYuvFile {
    PortraitBundleInfo entries[kBokehReplayBundles];
    int32_t count;
};
DIZ_CHECK_OFFSET(PortraitBundleInfo, complete, 772);

}  // namespace android
