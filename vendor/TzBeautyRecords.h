// Records of the in-house beauty library (algorithm "RiveDezoduZur"), handed to it through the
// second-generation adapter: little-endian, 64-bit pointers, every unnamed byte zero.
#pragma once

#include <cstddef>
#include <cstdint>

// Library initialisation (initAlgo).
struct tz_init_data_t {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved16;
    int32_t versionId;
    int32_t region;
    int32_t reserved28;
    int64_t reserved32;
    const char* path;            // model folder
    uint32_t featureFlag;
    int32_t skinsoftenType;
    int32_t reserved56;
    int32_t skinwhitenType;
    const char* shaderPath;
    int32_t imageFormat;         // 5 NV21, 6 NV12, 9 P010
    int32_t reserved76;
    int32_t reserved80;
    int32_t aiDeblemishFunctionFlag;
    int32_t morphType;
    int32_t is10BitImage;
    int32_t morphRefineType;
    uint8_t reserved100[52];
};

// The frame of a run.
struct tz_image_data_t {
    uint8_t* pBufferY;
    uint8_t* pBufferUV;
    int32_t yuvType;             // 1 NV21, 0 NV12
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved36;
};

// A mask (setParameters, or hung in the run parameters).
struct tz_AIMask_data_t {
    uint8_t* pBuffer;            // one byte per pixel
    int32_t maskFlag;            // 1
    int32_t maskWidth;
    int32_t maskHeight;
    int32_t maskStride;
    int32_t maskScanline;
    int32_t maskType;            // 0 skin, 1 AI soften (the parallel stage: 1 skin, 2 depth of field)
};

// The 27 levels of one face.
struct FbFaceParams {
    int32_t SkinSoften, SkinWhiten, HigherNose, NarrowNose, EnlargeEyes, SlimFace, SmallFace, CheekBone, DragChin,
        Shadow, Makeup, EyeBrown, LipsPink, TeethWhite, Deblemish, Depouch, EyeBright, SoftenSharp, eyeSharpen,
        Defolds, PupilBright, ProtectTilak, BeardSharp, UnifyColor, AIMakeupLevel, reserved100, NeckSoften;
};

struct FbFaceShapeParams {
    int32_t NarrowFace, FullTemple, SqueezeZygoma, DragHairline, StretchFace;
    int32_t fbDiffFlag;
    void* fbDiffBuf;
    void* rgbaInfo;              // first face only: a 520-byte block starting with the RGBA buffer
    uint8_t reserved40[112];
};

struct FbFaceAttr {
    int32_t* age;
    float* yaw;
    float* pitch;
};

// A depth-of-field or segmentation map (stride = width, scanline = height).
struct FbBokehData {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t* ImgData;
    int32_t type;                // 5
    int32_t reserved28;
};

// One landmark as the library reads it.
struct TzFacePoint {
    int32_t x;
    int32_t y;
    int32_t visible;             // 1 or 0
};
constexpr int kTzFacePoints = 296;

// The region-ratio block of one face.
struct TzRegionRatio {
    uint8_t bytes[32];
};
constexpr int kTzMaxRegionFaces = 30;
constexpr int kTzParallelRegionFaces = 4;  // the parallel stage's table

// The per-run parameters (processImage).
struct tz_param_data_t {
    int32_t countryRegion;
    int32_t face_num;
    int32_t* gender;
    int32_t* race;
    const char* modelPath;
    TzFacePoint* ffd_points;     // kTzFacePoints per face
    FbFaceParams* param;
    int32_t hdr_flag;
    int32_t cct_value;
    int32_t iso_value;
    uint8_t video_flag;
    uint8_t reserved61;
    uint8_t withoutSoftenFlag;
    uint8_t reserved63;
    int32_t skinLutType;
    uint8_t contourOptiFlag;
    uint8_t reserved69[3];
    int32_t reserved72;
    int32_t AIMakeUpType;
    TzRegionRatio* regionRatio;  // kTzMaxRegionFaces entries
    void* hwBuffer;
    uint32_t featureFlag;
    float faceLumaRatio;
    void* triangles;
    FbBokehData* bokehDOFData;
    FbBokehData* bokehSEGData;
    tz_AIMask_data_t* AIsoftenMask;
    void* AIfaceWarpData;
    FbFaceAttr* faceAttr;
    FbFaceShapeParams* shapeParams;
    int32_t isGroupPhoto;
    int32_t beautyType;
};

// The face-warp block handed through the AI deblemish stage: three elements.
struct tz_AIfaceWarp_data_t {
    uint8_t* pBuffer;            // 704 x 448 x 2 bytes, zeroed
    uint8_t reserved8[36];
    int32_t width;               // 704
    int32_t height;              // 448
    int32_t reserved52;
};
constexpr int kFaceWarpElements = 3;
constexpr int kFaceWarpWidth = 704;
constexpr int kFaceWarpHeight = 448;

static_assert(offsetof(tz_init_data_t, height) == 4, "layout");
static_assert(offsetof(tz_init_data_t, stride) == 8, "layout");
static_assert(offsetof(tz_init_data_t, scanline) == 12, "layout");
static_assert(offsetof(tz_init_data_t, versionId) == 20, "layout");
static_assert(offsetof(tz_init_data_t, region) == 24, "layout");
static_assert(offsetof(tz_init_data_t, path) == 40, "layout");
static_assert(offsetof(tz_init_data_t, featureFlag) == 48, "layout");
static_assert(offsetof(tz_init_data_t, skinsoftenType) == 52, "layout");
static_assert(offsetof(tz_init_data_t, skinwhitenType) == 60, "layout");
static_assert(offsetof(tz_init_data_t, shaderPath) == 64, "layout");
static_assert(offsetof(tz_init_data_t, imageFormat) == 72, "layout");
static_assert(offsetof(tz_init_data_t, aiDeblemishFunctionFlag) == 84, "layout");
static_assert(offsetof(tz_init_data_t, morphType) == 88, "layout");
static_assert(offsetof(tz_init_data_t, is10BitImage) == 92, "layout");
static_assert(offsetof(tz_init_data_t, morphRefineType) == 96, "layout");
static_assert(offsetof(tz_init_data_t, reserved100) == 100, "layout");
static_assert(sizeof(tz_init_data_t) == 152, "layout");
static_assert(offsetof(tz_image_data_t, pBufferUV) == 8, "layout");
static_assert(offsetof(tz_image_data_t, yuvType) == 16, "layout");
static_assert(offsetof(tz_image_data_t, width) == 20, "layout");
static_assert(offsetof(tz_image_data_t, height) == 24, "layout");
static_assert(offsetof(tz_image_data_t, stride) == 28, "layout");
static_assert(offsetof(tz_image_data_t, scanline) == 32, "layout");
static_assert(sizeof(tz_image_data_t) == 40, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskFlag) == 8, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskWidth) == 12, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskHeight) == 16, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskStride) == 20, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskScanline) == 24, "layout");
static_assert(offsetof(tz_AIMask_data_t, maskType) == 28, "layout");
static_assert(sizeof(tz_AIMask_data_t) == 32, "layout");
static_assert(offsetof(FbFaceParams, SkinWhiten) == 4, "layout");
static_assert(offsetof(FbFaceParams, Deblemish) == 56, "layout");
static_assert(offsetof(FbFaceParams, AIMakeupLevel) == 96, "layout");
static_assert(offsetof(FbFaceParams, NeckSoften) == 104, "layout");
static_assert(sizeof(FbFaceParams) == 108, "layout");
static_assert(offsetof(FbFaceShapeParams, StretchFace) == 16, "layout");
static_assert(offsetof(FbFaceShapeParams, fbDiffFlag) == 20, "layout");
static_assert(offsetof(FbFaceShapeParams, fbDiffBuf) == 24, "layout");
static_assert(offsetof(FbFaceShapeParams, rgbaInfo) == 32, "layout");
static_assert(sizeof(FbFaceShapeParams) == 152, "layout");
static_assert(offsetof(FbFaceAttr, yaw) == 8, "layout");
static_assert(offsetof(FbFaceAttr, pitch) == 16, "layout");
static_assert(sizeof(FbFaceAttr) == 24, "layout");
static_assert(offsetof(FbBokehData, stride) == 8, "layout");
static_assert(offsetof(FbBokehData, scanline) == 12, "layout");
static_assert(offsetof(FbBokehData, ImgData) == 16, "layout");
static_assert(offsetof(FbBokehData, type) == 24, "layout");
static_assert(sizeof(FbBokehData) == 32, "layout");
static_assert(sizeof(TzFacePoint) == 12, "layout");
static_assert(sizeof(TzRegionRatio) == 32, "layout");
static_assert(offsetof(tz_param_data_t, face_num) == 4, "layout");
static_assert(offsetof(tz_param_data_t, gender) == 8, "layout");
static_assert(offsetof(tz_param_data_t, race) == 16, "layout");
static_assert(offsetof(tz_param_data_t, modelPath) == 24, "layout");
static_assert(offsetof(tz_param_data_t, ffd_points) == 32, "layout");
static_assert(offsetof(tz_param_data_t, param) == 40, "layout");
static_assert(offsetof(tz_param_data_t, hdr_flag) == 48, "layout");
static_assert(offsetof(tz_param_data_t, cct_value) == 52, "layout");
static_assert(offsetof(tz_param_data_t, iso_value) == 56, "layout");
static_assert(offsetof(tz_param_data_t, video_flag) == 60, "layout");
static_assert(offsetof(tz_param_data_t, withoutSoftenFlag) == 62, "layout");
static_assert(offsetof(tz_param_data_t, skinLutType) == 64, "layout");
static_assert(offsetof(tz_param_data_t, contourOptiFlag) == 68, "layout");
static_assert(offsetof(tz_param_data_t, AIMakeUpType) == 76, "layout");
static_assert(offsetof(tz_param_data_t, regionRatio) == 80, "layout");
static_assert(offsetof(tz_param_data_t, hwBuffer) == 88, "layout");
static_assert(offsetof(tz_param_data_t, featureFlag) == 96, "layout");
static_assert(offsetof(tz_param_data_t, faceLumaRatio) == 100, "layout");
static_assert(offsetof(tz_param_data_t, triangles) == 104, "layout");
static_assert(offsetof(tz_param_data_t, bokehDOFData) == 112, "layout");
static_assert(offsetof(tz_param_data_t, bokehSEGData) == 120, "layout");
static_assert(offsetof(tz_param_data_t, AIsoftenMask) == 128, "layout");
static_assert(offsetof(tz_param_data_t, AIfaceWarpData) == 136, "layout");
static_assert(offsetof(tz_param_data_t, faceAttr) == 144, "layout");
static_assert(offsetof(tz_param_data_t, shapeParams) == 152, "layout");
static_assert(offsetof(tz_param_data_t, isGroupPhoto) == 160, "layout");
static_assert(offsetof(tz_param_data_t, beautyType) == 164, "layout");
static_assert(sizeof(tz_param_data_t) == 168, "layout");
static_assert(offsetof(tz_AIfaceWarp_data_t, width) == 44, "layout");
static_assert(offsetof(tz_AIfaceWarp_data_t, height) == 48, "layout");
static_assert(sizeof(tz_AIfaceWarp_data_t) == 56, "layout");
static_assert(sizeof(tz_AIfaceWarp_data_t) * kFaceWarpElements == 168, "face-warp block must be 168 bytes");
