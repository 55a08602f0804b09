// Records of the HDR-and-denoise engine libraries (the couple, denoise and version-4 engines):
// images, input, faces, tuning and denoise records, the parameter block. Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// Engine pixel formats.
constexpr uint32_t ASVL_PAF_NV12 = 2049;
constexpr uint32_t ASVL_PAF_NV21 = 2050;
constexpr uint32_t ASVL_PAF_P010_LSB = 3842;

constexpr int kHdrMaxFaces = 10;         // faces the engine records hold
constexpr int kHdrPerFrameValues = 5;    // per-frame values of the version-1 input record
constexpr int kHdrNcfTableBytes = 4096;  // one noise-calibration table

struct HdrOffscreen {
    uint32_t u32PixelArrayFormat = 0;
    int32_t i32Width = 0;
    int32_t i32Height = 0;
    int32_t reserved12 = 0;
    uint8_t* ppu8Plane[4] = {};
    int32_t pi32Pitch[4] = {};
};

struct HdrEngineInput {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pInputImages = nullptr;
    int32_t perFrame[kHdrPerFrameValues] = {};
    int32_t extra = 0;
};

struct HdrFaceRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct HdrFaceInfo {
    int32_t nFace = 0;
    int32_t reserved4 = 0;
    HdrFaceRect* rcFace = nullptr;  // kHdrMaxFaces entries
    int32_t* lFaceOrient = nullptr; // kHdrMaxFaces entries: 1 up, 2 left, 3 right, 4 down
};

struct HdrEngineParam {
    int32_t i32ToneLength = 0;
    int32_t i32Brightness = 0;
    int32_t i32Saturation = 0;
    int32_t i32EnableFD = 0;
    HdrFaceInfo* pFaceInfo = nullptr;
    int32_t i32SceneType = 0;
    int32_t i32SceneRatio = 0;
    int32_t i32Contrast = 0;
    int32_t reserved36 = 0;
};

struct HdrDenoiseParam {
    int32_t i32RingNoiseLevel = 0;
    int32_t i32SharpLevel = 0;
    int32_t i32ColorDenoiseLevel = 0;
    int32_t i32LuminDenoiseLevel = 0;
    int32_t DenoiserType = 0;
    int32_t reserved20 = 0;
    int64_t needNcf = 0;
    const uint8_t* pNcfTable = nullptr;
};

// The parameter block: the engine's version record (its text is the word at offset 32), the
// tuning and the denoise records. The engine's process call takes the address of the second slot.
struct HdrApiParams {
    const void* version = nullptr;
    HdrEngineParam* engine = nullptr;
    HdrDenoiseParam* denoise = nullptr;
};

static_assert(sizeof(HdrOffscreen) == 64, "layout");
static_assert(offsetof(HdrOffscreen, ppu8Plane) == 16, "layout");
static_assert(offsetof(HdrOffscreen, pi32Pitch) == 48, "layout");
static_assert(sizeof(HdrEngineInput) == 40, "layout");
static_assert(offsetof(HdrEngineInput, pInputImages) == 8, "layout");
static_assert(offsetof(HdrEngineInput, perFrame) == 16, "layout");
static_assert(offsetof(HdrEngineInput, extra) == 36, "layout");
static_assert(offsetof(HdrFaceInfo, rcFace) == 8, "layout");
static_assert(offsetof(HdrFaceInfo, lFaceOrient) == 16, "layout");
static_assert(offsetof(HdrEngineParam, pFaceInfo) == 16, "layout");
static_assert(offsetof(HdrEngineParam, i32SceneType) == 24, "layout");
static_assert(offsetof(HdrEngineParam, i32Contrast) == 32, "layout");
static_assert(offsetof(HdrDenoiseParam, DenoiserType) == 16, "layout");
static_assert(offsetof(HdrDenoiseParam, needNcf) == 24, "layout");
static_assert(offsetof(HdrDenoiseParam, pNcfTable) == 32, "layout");
static_assert(sizeof(HdrApiParams) == 24, "layout");

constexpr int kHdrV4Frames = 4;  // frames the version-4 input record describes

// The version-4 tuning record: the chosen row's ISO threshold in front.
struct HdrEngineParamV4 {
    int32_t reserved0 = 0;
    int32_t i32IsoThreshold = 0;
    int32_t i32ToneLength = 0;
    int32_t i32Brightness = 0;
    int32_t i32Saturation = 0;
    int32_t i32EnableFD = 0;
    HdrFaceInfo* pFaceInfo = nullptr;
    int32_t i32SceneType = 0;
    int32_t i32SceneRatio = 0;
    int32_t i32Contrast = 0;
    int32_t reserved44 = 0;
};

// The version-4 input record: the frames with their exposure values and buffer descriptors, and
// the output buffer's descriptor.
struct HdrEngineInputV4 {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pInputImages = nullptr;
    float fEV[kHdrV4Frames] = {};
    int32_t i32InputFd[kHdrV4Frames] = {};
    int32_t i32OutputFd = 0;
    int32_t reserved52 = 0;
};

static_assert(offsetof(HdrEngineParamV4, i32IsoThreshold) == 4, "layout");
static_assert(offsetof(HdrEngineParamV4, i32ToneLength) == 8, "layout");
static_assert(offsetof(HdrEngineParamV4, i32Brightness) == 12, "layout");
static_assert(offsetof(HdrEngineParamV4, i32Saturation) == 16, "layout");
static_assert(offsetof(HdrEngineParamV4, i32EnableFD) == 20, "layout");
static_assert(offsetof(HdrEngineParamV4, pFaceInfo) == 24, "layout");
static_assert(offsetof(HdrEngineParamV4, i32SceneType) == 32, "layout");
static_assert(offsetof(HdrEngineParamV4, i32SceneRatio) == 36, "layout");
static_assert(offsetof(HdrEngineParamV4, i32Contrast) == 40, "layout");
static_assert(offsetof(HdrEngineInputV4, pInputImages) == 8, "layout");
static_assert(offsetof(HdrEngineInputV4, fEV) == 16, "layout");
static_assert(offsetof(HdrEngineInputV4, i32InputFd) == 32, "layout");
static_assert(offsetof(HdrEngineInputV4, i32OutputFd) == 48, "layout");

}  // namespace android
