// Pixel routines of the watermark: JPEG texture decode, colour text to YUV, solid fill, the
// texture and blurred backgrounds, colour-card colour conversions and a bilinear NV21 resize.
// No state; every temporary comes from the host's tracked allocators and goes back within the
// call. Image formats: 17 NV21, 35 NV12 order, 54 and 0x7FA30C0A P010 (10 bits in the low bits).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "DIZCommon.h"

struct jpeg_common_struct;

// Image record of ResizeImage (48 bytes): one row stride shared by both planes.
struct GT_IMAGE {
    int32_t reserved0;
    int32_t width;
    int32_t height;
    int32_t reserved12;
    int32_t stride;      // bytes
    int32_t reserved20;
    uint8_t* luma;
    void* reserved32;
    uint8_t* chroma;     // interleaved pairs
};
DIZ_CHECK_OFFSET(GT_IMAGE, stride, 16);
DIZ_CHECK_OFFSET(GT_IMAGE, luma, 24);
DIZ_CHECK_OFFSET(GT_IMAGE, chroma, 40);
DIZ_CHECK_SIZE(GT_IMAGE, 48);

// Bilinear luma, nearest chroma pairs. 1 done, -1 refused (a missing plane, a destination
// below 4 x 4). Exported; the library does not call it.
DIZ_EXPORT int ResizeImage(GT_IMAGE src, GT_IMAGE dst);

namespace android {

// RGB-to-YUV matrix of a colour text: 1 BT.601, 3 BT.709, 5 BT.2020 (full range); any other
// value BT.601 limited range (with a warning unless 0).
enum DizColorSpace : int {
    DIZ_COLOR_SPACE_BT601_LIMITED = 0,
    DIZ_COLOR_SPACE_BT601_FULL = 1,
    DIZ_COLOR_SPACE_BT709_FULL = 3,
    DIZ_COLOR_SPACE_BT2020_FULL = 5,
};

using YuvColor = std::tuple<int, int, int>;

// "#RRGGBB" to (Y, U, V), each rounded half away from zero and limited to 0..255. Any other
// text (wrong length, a pair without a hexadecimal digit) gives white (255, 128, 128) and an
// error line.
YuvColor convertRGBString2YUV(std::string text, DizColorSpace space);

// Fills the whole viewed image with one colour (components limited to 0..255). 8-bit: the
// luma plane with Y, chroma pairs U,V (35) or V,U (other 8-bit formats). P010: luma
// trunc(Y x 1023 / 255), chroma U x 4 and V x 4, the chroma in plane 1.
void fillYUVBufferColor(DizBufferPlanes planes, YuvColor color);

// Decodes a JPEG held in memory into a new NV21 hardware buffer (usage 0x20003), stored
// through out. Only three-component YCbCr JPEGs with 2x2-subsampled chroma are decoded, up to
// kMaxTextureSide pixels a side; anything else, and every decoder error, leaves out untouched.
constexpr uint32_t kMaxTextureSide = 8192;
constexpr int kMaxTextureBytes = 64 << 20;
void swJpegToNv21(unsigned char* jpeg, int size, void** out);
// The decoder's fatal-error handler: logs the error and abandons the decode (never returns).
void custom_error_exit(jpeg_common_struct* info);

// Fills dst with the JPEG texture at path (a device path of a regular file under the camera
// application's data folder), centre-cropped to dst's aspect ratio and scaled. 0, or -1 / the
// scaler's status.
int waterMarkBackgroundTextureProcess(DizBufferPlanes& dst, std::string path);
// The folder a texture must lie in.
constexpr const char* kWaterMarkTextureFolder = "/sdcard/Android/data/com.tavro.camera/";

// Small size of the blurred background: the long side 100 pixels, the short side at least 26.
void gaussianSmallSize(uint32_t w, uint32_t h, uint32_t* sw, uint32_t* sh);
// Upscale crop of the small blurred image onto a W x H destination.
APSRECT gaussianUpscaleCrop(uint32_t sw, uint32_t sh, uint32_t W, uint32_t H);
// The photo downscaled, blurred (host Gaussian, 10.0) and scaled up onto dst (8-bit formats).
void gaussianFilterProcess(DizBufferPlanes& src, DizBufferPlanes& dst, bool downscaleInRgb);

// Colour-card colours (R, G, B, L floats) to integers (Y, U, V, trunc(L)): 8-bit limited range,
// or 10-bit full range for P010. Components outside the sample range (and NaN) are limited first.
void rgbColor2yuv(float (*colors)[4], int (*yuv)[4], int count);
void rgbColor2P010yuv(float (*colors)[4], int (*yuv)[4], int count);
// Stable bubble sort of count entries by L, descending.
void sortByLightness(float (*colors)[4], int count);
// Chroma byte of an interleaved plane at an even or odd byte offset: 35 U,V; 17 V,U; else 0.
int choseUVbyFormat(unsigned int format, int u, int v, bool even);
// '0'..'9', 'A'..'F' for 0..15.
char rgbToChar(int digit);

}  // namespace android
