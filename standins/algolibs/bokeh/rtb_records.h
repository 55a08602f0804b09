// Records of the preview (rtb*) entries of the dual-camera bokeh stand-in, in the byte layout the
// library reads: the 304-byte image record and the 1072-byte process record.
#pragma once

#include <cstdint>

namespace rtbstandin {

struct Image {
    int32_t face_num;
    int32_t faceROI[10][4];
    int32_t faceAngles[10];
    int32_t rotation;
    float fexp_time;
    float freal_gain;
    int32_t aec_status;
    uint32_t af_state;
    int32_t focusType;
    uint8_t reserved228[20];
    int32_t object_distance;
    int32_t format;  // 0 YUV, 3 Y8
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* pY;
    uint8_t* plane2;
    uint8_t* pV;
    int32_t fd;
    int32_t reserved300;
};
static_assert(sizeof(Image) == 304, "image record");

// The tail the effect reads, from the focus rectangle on (process record offset 912).
struct FocusAndBlur {
    int32_t rtFocus[4];  // x, y, width, height
    uint8_t flag0;
    uint8_t pad[3];
    int32_t value0;
    int32_t blurIntensity;
};

struct Process {
    Image master;
    Image slave;
    Image output;
    FocusAndBlur tail;
    uint8_t rest[1072 - 912 - sizeof(FocusAndBlur)];
};
static_assert(sizeof(Process) == 1072, "process record");

// The older edition's 248-byte image record (exposure figures live in its process record).
struct ImageV1 {
    int32_t face_num;
    int32_t faceROI[10][4];
    int32_t faceAngles[10];
    int32_t format;  // 0 YUV, 3 Y8
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* pY;
    uint8_t* pU;
    uint8_t* pV;
};
static_assert(sizeof(ImageV1) == 248, "older image record");

struct DepthDescriptor {
    int32_t width;
    int32_t height;
    int32_t size;
    int32_t pad;
    uint8_t* buffer;
};

struct Stream {
    int32_t width, height, stride, scanline;
};

}  // namespace rtbstandin
