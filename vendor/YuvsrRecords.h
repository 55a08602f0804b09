// Records the SR library takes (shared with its stand-in): the module info, the image, and the
// parameter blocks it reads through the pointers it is handed. 64-bit little-endian layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace yuvsr {

struct YuvsrModuleInfo {
    int32_t id = 0;
    int32_t zero4 = 0;
    const char* name = nullptr;
    int64_t zero16 = 0;
};
static_assert(sizeof(YuvsrModuleInfo) == 24, "layout");

struct YuvsrImage {
    void* luma = nullptr;
    void* chroma = nullptr;
    void* chromaPlusOne = nullptr;
    int64_t zero24 = 0;
    int32_t format = 0;  // 770 P010, 2 otherwise
    int32_t width = 0, height = 0;
    int32_t stride = 0;  // luma row stride in bytes; the width for P010
    uint8_t zero48[24] = {};
};
static_assert(sizeof(YuvsrImage) == 72, "layout");
static_assert(offsetof(YuvsrImage, format) == 32, "layout");

constexpr int kFormatP010 = 770;
constexpr int kFormatOther = 2;
constexpr int kLscPoints = 221;
constexpr int kGammaPoints = 65;

struct YuvsrFaceInfo {
    int32_t (*rects)[4] = nullptr;
    int32_t faceNum = 0;
    int32_t faceAngle = 0;
};
static_assert(sizeof(YuvsrFaceInfo) == 16, "layout");

// From the crop rectangle on; offsets as the library reads them.
struct YuvsrParamBlocks {
    int32_t cropRect[4] = {};  // x, y, width, height
    YuvsrFaceInfo face;
    int32_t iso = 0;
    float fAdrcGain = 0;
    uint8_t reserved40[152] = {};
    int32_t blackLevel[3] = {};
    float awbGains[3] = {};
    float ccm[9] = {};
    float R_lscm[kLscPoints] = {};
    float Gr_lscm[kLscPoints] = {};
    float Gb_lscm[kLscPoints] = {};
    float B_lscm[kLscPoints] = {};
    float rgb_curve[kGammaPoints] = {};
    float g_curve[kGammaPoints] = {};
    float b_curve[kGammaPoints] = {};
};
static_assert(offsetof(YuvsrParamBlocks, iso) == 32, "layout");
static_assert(offsetof(YuvsrParamBlocks, blackLevel) == 192, "layout");
static_assert(offsetof(YuvsrParamBlocks, ccm) == 216, "layout");
static_assert(offsetof(YuvsrParamBlocks, R_lscm) == 252, "layout");
static_assert(offsetof(YuvsrParamBlocks, Gb_lscm) == 2020, "layout");
static_assert(offsetof(YuvsrParamBlocks, rgb_curve) == 3788, "layout");
static_assert(offsetof(YuvsrParamBlocks, b_curve) == 4308, "layout");
static_assert(sizeof(YuvsrParamBlocks) == 4568, "layout");

struct YuvsrOcrInfo {
    int32_t rects[10][4] = {};
    int32_t count = 0;
    int32_t zero = 0;
};
static_assert(sizeof(YuvsrOcrInfo) == 168, "layout");

struct YuvsrImuInfo {
    int32_t words[11] = {};
    float acc[11][3] = {};
    float gyro[11][3] = {};
    float mag[11][3] = {};
};
static_assert(sizeof(YuvsrImuInfo) == 440, "layout");

}  // namespace yuvsr
}  // namespace android
