// Records between the preview face beauty node, its library adapter and the preview beauty
// library (little-endian, LP64; unlisted library bytes are zero).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// Strength slots of fb_process_param_t, in the order of the outside-app feature groups.
enum PfbFeature : int {
    kPfbDepouch = 0,
    kPfbSkinSoften,
    kPfbSkinWhiten,
    kPfbNarrowNose,
    kPfbEnlargeEyes,
    kPfbSlimFace,
    kPfbSmallFace,
    kPfbCheekBone,
    kPfbDragChin,
    kPfbShadow,
    kPfbMakeUp,
    // Counts the entries above it, 11 with kPfbDepouch at 0, and sizes
    // fb_process_param_t::strength. A new feature goes before it, which lengthens that array and
    // moves every field after it.
    kPfbFeatures
};

// Both paths are bare pointers, so copying the record does not copy the strings.
struct fb_init_param_t {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t versionId;
    int32_t countryRegion;
    const char* modelPath;
    const char* dataPath;
    bool frontCamera;
    bool videoMode;
    int32_t wechatPlatform;
    int32_t platformId;
};

// Holds much the same data as PfbLibImage in another order: the type comes first here but sits at
// byte 16 there, after the two plane pointers. Convert field by field; a cast would misread it.
struct fb_image_data_t {
    int32_t imageType;  // 0 NV12 order, 1 NV21 order
    uint8_t* yBuffer;
    uint8_t* uvBuffer;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t fd;
};

// Stores a size, not a far corner: a box spanning 100 to 300 across has left 100 and width 200.
struct face_rect_t {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// One landmark of the outside-app faces.
struct pfb_point_t {
    int32_t x;
    int32_t y;
    int32_t flag;
};

struct fb_process_param_t {
    int32_t faceNum;  // at most 4
    int32_t softenSharpness;
    // Indexed by PfbFeature, not PfbLibSlot. Soften is 1 here but 0 in the library's array, and
    // whiten is 2 against 1, while slim face (5) and small face (6) agree.
    int32_t strength[kPfbFeatures];
    int32_t skinLutType;
    int32_t* faceWords;
    // Room for 548 points of 12 bytes, 6576 bytes in all, matching the limit of four faces.
    pfb_point_t* landmarks;  // 4 x 137
    face_rect_t* rects;
    int32_t* faceIds;
    int32_t rectMode;
    void* inputHandle;
};

// Argument of tz_pfb_init.
struct PfbLibInit {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint8_t reserved16[8];
    int32_t region;
    // A reserved field's number is its byte offset: this one covers 28 to 39, which puts modelPath
    // at 40.
    uint8_t reserved28[12];
    const char* modelPath;
    int32_t featureFlag;
    int32_t skinsoftenType;
    int32_t skinsoftenType2;
    int32_t skinwhitenType;
    const char* dataPath;
    int32_t reserved72;
    int32_t pfbPlatform;
    int32_t isCacheFrame;
    uint8_t reserved84[68];
};
static_assert(sizeof(PfbLibInit) == 152, "PfbLibInit");
static_assert(offsetof(PfbLibInit, region) == 24, "region");
static_assert(offsetof(PfbLibInit, modelPath) == 40, "modelPath");
static_assert(offsetof(PfbLibInit, featureFlag) == 48, "featureFlag");
static_assert(offsetof(PfbLibInit, dataPath) == 64, "dataPath");
static_assert(offsetof(PfbLibInit, pfbPlatform) == 76, "pfbPlatform");
static_assert(offsetof(PfbLibInit, isCacheFrame) == 80, "isCacheFrame");

// Second argument of tz_pfb_process.
struct PfbLibImage {
    uint8_t* luma;
    uint8_t* chroma;
    int32_t imageType;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved36;
};
static_assert(sizeof(PfbLibImage) == 40, "PfbLibImage");

// Index of the strengths array the library reads (m_beautyParam).
enum PfbLibSlot : int { kPfbLibSoften = 0, kPfbLibWhiten = 1, kPfbLibSlimFace = 5, kPfbLibSmallFace = 6, kPfbLibSharp = 17 };
// Leaves room past the highest named slot, 17; the array takes 128 bytes.
constexpr int kPfbLibParams = 32;

// Third argument of tz_pfb_process.
struct PfbLibParam {
    int32_t reserved0;
    int32_t faceNum;
    int32_t* faceWords;
    const uint8_t* zeros;  // 16 bytes
    const char* modelPath;
    pfb_point_t* landmarks;
    int32_t* beautyParam;  // kPfbLibParams entries
    uint8_t reserved48[16];
    int32_t skinLutType;
    int32_t reserved68;
    int32_t fd;
    uint8_t reserved76[12];
    void* inputHandle;
    uint8_t reserved96[8];
    face_rect_t* rects;
    int32_t* faceIds;
    int32_t rectMode;
    // Fills bytes 124 to 151, bringing the record to 152.
    uint8_t reserved124[28];
};
// PfbLibInit is also 152 bytes, so the offset checks below are what tie this layout down.
static_assert(sizeof(PfbLibParam) == 152, "PfbLibParam");
static_assert(offsetof(PfbLibParam, faceWords) == 8, "faceWords");
static_assert(offsetof(PfbLibParam, landmarks) == 32, "landmarks");
static_assert(offsetof(PfbLibParam, beautyParam) == 40, "beautyParam");
static_assert(offsetof(PfbLibParam, skinLutType) == 64, "skinLutType");
static_assert(offsetof(PfbLibParam, fd) == 72, "fd");
static_assert(offsetof(PfbLibParam, inputHandle) == 88, "inputHandle");
static_assert(offsetof(PfbLibParam, rects) == 104, "rects");
static_assert(offsetof(PfbLibParam, faceIds) == 112, "faceIds");
static_assert(offsetof(PfbLibParam, rectMode) == 120, "rectMode");

}  // namespace android
