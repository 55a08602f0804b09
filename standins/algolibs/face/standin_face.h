// Records and shared helpers of the stand-in face libraries (the SenseTime face SDK, the Vega
// library and the body-detection libraries), written from the wire formats the callers hand over.
//
// The scene rule every face stand-in follows: a face is a 4-connected region of pixels whose luma
// is kMarkerLuma or kOccluderLuma and that holds at least one kMarkerLuma pixel, in the plane as
// handed (stride x scanline samples); its rectangle is the region's bounding box, right and bottom
// exclusive. Regions narrower or lower than the minimum size are dropped. Faces come in scan order
// of their first pixel. The body-detection mask samples luma nearest-neighbour: 1 on the marker,
// 2 on kBodyLuma, else 0.
//
// Landmark grid of a face (l, t, r, b), W = r - l, H = b - t, integer division:
//   SDK point k (0..284):      x = l + (k % 17 + 1) * W / 18, y = t + (k / 17 + 1) * H / 18
//   attribute point k (0..105): x = l + (k % 11 + 1) * W / 12, y = t + (k / 11 + 1) * H / 12
// Point 18 lies just beyond the side the orientation code names: code 1 (cx, b + H / 10),
// 2 (r + W / 10, cy), 4 (cx, t - H / 10), 8 (l - W / 10, cy), with cx = (l + r) / 2,
// cy = (t + b) / 2; code 15 keeps it on the grid. A point is not visible when its pixel (inside the
// plane) has kOccluderLuma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "StFaceSdkRecords.h"

namespace standin_face {

constexpr uint8_t kMarkerLuma = 201;
constexpr uint8_t kOccluderLuma = 40;
constexpr uint8_t kBodyLuma = 120;
constexpr int kLandmarks = 285;
constexpr int kAttrPoints = 106;

struct Box {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
};

// A luma plane: bytesPerSample 1 (8-bit) or 2 (16-bit little-endian, the value's high byte is the
// 8-bit luma, as P010 keeps 10 bits in the high bits).
struct LumaPlane {
    const uint8_t* data;
    int width;
    int height;
    int stride;          // bytes
    int bytesPerSample;
    uint8_t at(int x, int y) const {
        const uint8_t* p = data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * bytesPerSample;
        return bytesPerSample == 2 ? p[1] : p[0];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The faces of a plane by the scene rule.
std::vector<Box> findFaces(const LumaPlane& plane, int minSize);

// Grid points of a face (x, y pairs), by the rule above.
void sdkLandmark(const Box& face, int k, int orientationCode, float* x, float* y);
void attrPoint(const Box& face, int k, float* x, float* y);
// 0 when the point's pixel is an occluder, else 1.
uint8_t visibility(const LumaPlane& plane, float x, float y);

// Name of the calling thread ("" when unknown).
const char* threadName(char* buf, size_t len);

}  // namespace standin_face
