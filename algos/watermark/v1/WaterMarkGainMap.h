// The Ultra HDR gain map or local-HDR mask kept in step with a picture that the watermark put
// on a larger canvas: the map is extended the same way (the photo's part at the matching offset,
// zero elsewhere), and for Ultra HDR the first overlapping slogan is drawn into it.
#pragma once

#include "DIZCommon.h"
#include "VimoWaterMark.h"

namespace android {

// The map or mask of the request, extended to the canvas of a picOutW x picOutH picture.
void watermarkMaskProcess(AlgoProcessData* data, VimoWaterMark* adapter, int picOutW, int picOutH, int callerType);

// Scale of the Ultra HDR map against the picture, taken before any extension.
struct GainMapScale {
    float sx = 0.0f;
    float sy = 0.0f;
};

// Extends the request's gain map (a new zero-filled record replaces it) and describes it in
// out (format 7, 3 bytes a pixel). 0, or -1 when the map cannot be described or extended.
int getUHDRGainmapInfo(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& out, int picOutW, int picOutH,
                       int callerType, GainMapScale* scale = nullptr);
// Draws the first overlapping slogan with composite information into the described map, placed
// with the map's scale from before the extension.
void doWatermarkMaskProcess(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& gainmap, int picOutW,
                            int picOutH, int callerType, const GainMapScale& scale);
// True when a w x h map, placed at (ox, oy), grows to mw x mh and fits there.
bool wmGainMapExtends(int64_t mw, int64_t mh, int64_t ox, int64_t oy, int64_t w, int64_t h);
// Fills a packed mw x mh map of bpp-byte pixels: the w x h rows of src (srcStride bytes apart) at
// (ox, oy), every other pixel the bpp bytes of fill (left as they are when fill is null). The rows
// must fit (wmGainMapExtends).
void wmPlaceMapRows(uint8_t* dst, uint32_t mw, uint32_t mh, const uint8_t* src, uint64_t srcStride, uint32_t w,
                    uint32_t h, uint32_t ox, uint32_t oy, uint32_t bpp, const uint8_t* fill);

// Extends the local-HDR mask into a new zero-filled "BgGainMap" buffer. Returns 0.
int getGainmapInfo(AlgoProcessData* data, VimoWaterMark* adapter, WaterMarkImage& out, int picOutW, int picOutH);

}  // namespace android
