// One buffer slot of a capture request (input frame, output or private JPEG copy).
#pragma once

#include <cstdint>
#include <cstring>

#include "dizcommon/DIZLayout.h"

namespace android {

// 152-byte slot. Buffers and handles are the host's hardware buffers; once in a request slot they
// are the request's to release. Words marked host-filled are copied with the slot as they stand.
// Slots are moved as whole records (copy, swap, reorder) together with their metadata pointers.
struct DIZBufferInfo {
    int32_t role = 0;              // frame's role in a multi-camera capture (0 wide, 2 ultra-wide, 3 tele)
    int32_t reserved4 = 0;
    void* imageBuffer = nullptr;   // frame's image buffer handle; null = empty slot
    void* tdataBuffer = nullptr;   // frame's second (tuning data) buffer handle; may be null
    void* auxBuffer = nullptr;     // third handle (an auxiliary image, e.g. a secondary camera's)
    int32_t reserved32 = 0;        // host-filled
    int32_t format = 0;            // the slot's pixel-format word (32 once a RAW16 frame replaced it)
    int64_t reserved40 = 0;        // host-filled
    int32_t reserved48 = 0;        // host-filled
    int32_t reserved52 = 0;
    int64_t frameId = 0;           // frame id
    int64_t timestamp = 0;         // frame timestamp
    // The motion samples take the 24 host-filled bytes after the timestamp (the slot's layout
    // leaves them unnamed; the YUV super resolution reads them per frame).
    float accelerometer[3] = {};   // host-filled: the frame's accelerometer sample (x, y, z)
    float magnetometer[3] = {};    // host-filled: the frame's magnetometer sample (x, y, z)
    int32_t sizeOverride = 0;      // host-filled: non-zero when the two words after it give the
    int32_t overrideWidth = 0;     // frame's size (first slot of a turbo HDR burst)
    int32_t overrideHeight = 0;
    float sharpness = 0.0f;        // host-filled: the frame's sharpness
    uint8_t extValueValid = 0;     // non-zero: extValue() holds a value
    uint8_t reserved113[15] = {};  // host-filled
    int32_t reserved128 = 0;       // host-filled
    // A double stored at a 4-byte aligned place (slot offset 132): kept as bytes, read via memcpy.
    uint8_t extValueBytes[8] = {};
    int32_t qbcMode = -1;          // quad-Bayer mode (the frame kind), 6 = QBC (resolution-enhance) frame
    int32_t hdrType = -1;          // HDR type (the exposure kind: 0 long, 2 short of a two-exposure
                                   // burst); 2 is passed over by the copy-group step
    int32_t reserved148 = 0;

    double extValue() const {
        double v;
        std::memcpy(&v, extValueBytes, sizeof(v));
        return v;
    }
    void setExtValue(double v) { std::memcpy(extValueBytes, &v, sizeof(v)); }

    // A slot with every word zero (qbcMode and hdrType included), as input slots are after reset.
    static DIZBufferInfo zeroed() {
        DIZBufferInfo slot;
        slot.qbcMode = 0;
        slot.hdrType = 0;
        return slot;
    }
};

DIZ_CHECK_OFFSET(DIZBufferInfo, imageBuffer, 8);
DIZ_CHECK_OFFSET(DIZBufferInfo, tdataBuffer, 16);
DIZ_CHECK_OFFSET(DIZBufferInfo, auxBuffer, 24);
DIZ_CHECK_OFFSET(DIZBufferInfo, reserved32, 32);
DIZ_CHECK_OFFSET(DIZBufferInfo, format, 36);
DIZ_CHECK_OFFSET(DIZBufferInfo, reserved40, 40);
DIZ_CHECK_OFFSET(DIZBufferInfo, reserved48, 48);
DIZ_CHECK_OFFSET(DIZBufferInfo, frameId, 56);
DIZ_CHECK_OFFSET(DIZBufferInfo, timestamp, 64);
DIZ_CHECK_OFFSET(DIZBufferInfo, accelerometer, 72);
DIZ_CHECK_OFFSET(DIZBufferInfo, magnetometer, 84);
DIZ_CHECK_OFFSET(DIZBufferInfo, sizeOverride, 96);
DIZ_CHECK_OFFSET(DIZBufferInfo, overrideWidth, 100);
DIZ_CHECK_OFFSET(DIZBufferInfo, overrideHeight, 104);
DIZ_CHECK_OFFSET(DIZBufferInfo, sharpness, 108);
DIZ_CHECK_OFFSET(DIZBufferInfo, extValueValid, 112);
DIZ_CHECK_OFFSET(DIZBufferInfo, reserved128, 128);
DIZ_CHECK_OFFSET(DIZBufferInfo, extValueBytes, 132);
DIZ_CHECK_OFFSET(DIZBufferInfo, qbcMode, 140);
DIZ_CHECK_OFFSET(DIZBufferInfo, hdrType, 144);
DIZ_CHECK_SIZE(DIZBufferInfo, 152);

}  // namespace android
