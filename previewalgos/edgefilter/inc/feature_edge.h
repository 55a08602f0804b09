// The Sobel edge overlay of the edge filter node: a 3x3 Sobel gradient of the luma plane on the
// even rows, and the chroma pair of every 2x2 block whose gradient exceeds the threshold replaced
// by the marking colour. Plain kernels for 8- and 16-bit samples, and NEON ones (SIMDe off ARM).
#pragma once

#include <cstdint>

namespace android {

// One plane of a frame.
struct tz_camera_plane_t {
    void* data = nullptr;
    int32_t reserved = 0;
    int32_t stride = 0;    // bytes per row
    int32_t scanline = 0;  // rows
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;
};

// A luma plane and an interleaved chroma plane of one buffer.
struct tz_camera_frame_yvu420_t {
    tz_camera_plane_t luma;
    tz_camera_plane_t chroma;
    void* base = nullptr;
    int32_t bufferSize = 0;
    int32_t reserved = 0;
    int32_t formatCode = 0;  // 0: 8-bit NV21 (format 17), 1: 8-bit format 35, 2: 16-bit samples
};

struct preview_edge_module_param_t {
    tz_camera_frame_yvu420_t* frame = nullptr;
    int32_t strength = 0;  // 0: the strength property applies
};

// Gradient G = (|Gx| + |Gy|) >> 3 at the even rows y = 2, 4, ... < rows - 1 and the columns
// 2 .. cols - 2; gradient rows have the luma's stride in bytes. Nothing is written when rows or
// cols is below 4.
template <typename T>
void sobel_C(T* gradient, const T* luma, int width, int height, int stride);
void sobel_Neon_16(uint16_t* gradient, const uint16_t* luma, int width, int height, int stride);
// The 8-bit NEON kernel treats the whole scanline x stride area as the image.
void sobel_Neon_8(uint8_t* gradient, const uint8_t* luma, int scanline, int stride);

class feature_Edge {
public:
    feature_Edge();
    ~feature_Edge();
    feature_Edge(const feature_Edge&) = delete;
    feature_Edge& operator=(const feature_Edge&) = delete;

    // The marking colour (8-bit values; scaled for 16-bit frames of the cached format).
    void setColor(int u, int v);
    // Marks the frame's edges in place; always 0.
    int process_EDGE(preview_edge_module_param_t* param);

    int32_t threshold() const { return mThreshold; }
    int32_t colorU() const { return mColorU; }
    int32_t colorV() const { return mColorV; }
    uint32_t frameCount() const { return mFrameCount; }
    bool hasGradient() const { return mGradient != nullptr; }

private:
    void configure(const tz_camera_frame_yvu420_t& frame, int32_t strength);
    void gradient(const tz_camera_frame_yvu420_t& frame);
    template <typename T>
    void overlay(const tz_camera_frame_yvu420_t& frame);

    int32_t mStride = 0;
    int32_t mScanline = 0;
    int32_t mFormat = -1;
    int32_t mThreshold = 0;
    int32_t mColorU = 0;
    int32_t mColorV = 0;
    int32_t mNeon = 1;
    uint8_t* mGradient = nullptr;
    int32_t mTiming = 1;
    uint32_t mT0 = 0;
    uint32_t mT1 = 0;
    uint32_t mT2 = 0;
    uint32_t mTotalTime = 0;
    uint32_t mFrameCount = 0;
};

}  // namespace android
