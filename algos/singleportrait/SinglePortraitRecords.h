// Records the single portrait library is handed (both library forms), the face block readers
// and the library adapter.
#pragma once

#include <cstdint>
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZSaturate.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

constexpr const char* kSinglePortraitLibPath = "/odm/lib64/libTZAlgoCamSinglePortrait.so";
constexpr const char* kSinglePortraitAlgoName = "gSinglePortraitBokehProc";
constexpr const char* kPortraitLutPath = "/odm/etc/camera/singleblur/singlut_portrait.png";
constexpr const char* kBackgroundLutPath = "/odm/etc/camera/singleblur/singlut_background.png";
constexpr const char* kFaceRoiTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr int kPortraitMaxFaces = PlatformFaceROIInfo::kMaxFaces;

// The library adapter; adds no virtual operation to the base.
class VimoSinglePortraitBokeh : public DIZAlgoBase_V2 {
public:
    bool hasHandle() const { return mAlgoHandle != nullptr; }
};

// Library stage init record (initType 1 common, 2 segment, 3 depth, 4 matting).
struct SinglePortraitInitParam {
    uint8_t reserved0[16] = {};
    const char* libPath = kSinglePortraitLibPath;
    int32_t initType = 0;
    uint8_t reserved28[996] = {};
};

// The effect group, copied as a unit into the process parameters.
struct SinglePortraitEffect {
    int32_t effectMode = 0;
    float lightStrength = 0.0f;
    float blurStrength = 0.0f;
    uint32_t reserved12 = 0;
    const char* portraitLutPath = nullptr;
    const char* backgroundLutPath = nullptr;
};

// The library's process parameters (1024 bytes).
struct BokehProcessParam {
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthPadding = 0;
    int32_t heightPadding = 0;
    int32_t rotation = 0;
    int32_t faceCount = 0;
    int32_t reserved28 = 0;
    int32_t* faceLeft = nullptr;
    int32_t* faceTop = nullptr;
    int32_t* faceWidth = nullptr;
    int32_t* faceHeight = nullptr;
    int32_t* faceYaw = nullptr;
    SinglePortraitEffect effect;
    int32_t iso = 0;
    int32_t luxIndex = 0;
    int32_t procType = 0;  // 0/6/7 segmentation, 2 blur map, 3 mask, 4 render, 5 refine
    int32_t reserved116 = 0;
    int (*processCallback)(void*) = nullptr;
    uint8_t reserved128[896] = {};
};

enum SinglePortraitProcType : int32_t {
    kProcSegment = 0,
    kProcBlurmap = 2,
    kProcDofmask = 3,
    kProcRender = 4,
    kProcRefine = 5,
    kProcSegmentEv = 6,
    kProcSegmentSpotlight = 7,
};

DIZ_CHECK_OFFSET(SinglePortraitInitParam, libPath, 16);
DIZ_CHECK_OFFSET(SinglePortraitInitParam, initType, 24);
DIZ_CHECK_SIZE(SinglePortraitInitParam, 1024);
DIZ_CHECK_OFFSET(SinglePortraitEffect, portraitLutPath, 16);
DIZ_CHECK_SIZE(SinglePortraitEffect, 32);
DIZ_CHECK_OFFSET(BokehProcessParam, rotation, 20);
DIZ_CHECK_OFFSET(BokehProcessParam, faceCount, 24);
DIZ_CHECK_OFFSET(BokehProcessParam, faceLeft, 32);
DIZ_CHECK_OFFSET(BokehProcessParam, faceYaw, 64);
DIZ_CHECK_OFFSET(BokehProcessParam, effect, 72);
DIZ_CHECK_OFFSET(BokehProcessParam, effect.blurStrength, 80);
DIZ_CHECK_OFFSET(BokehProcessParam, effect.portraitLutPath, 88);
DIZ_CHECK_OFFSET(BokehProcessParam, effect.backgroundLutPath, 96);
DIZ_CHECK_OFFSET(BokehProcessParam, iso, 104);
DIZ_CHECK_OFFSET(BokehProcessParam, luxIndex, 108);
DIZ_CHECK_OFFSET(BokehProcessParam, procType, 112);
DIZ_CHECK_OFFSET(BokehProcessParam, processCallback, 120);
DIZ_CHECK_SIZE(BokehProcessParam, 1024);
DIZ_CHECK_OFFSET(Image, format, 28);
DIZ_CHECK_OFFSET(Image, planes, 32);
DIZ_CHECK_OFFSET(Image, planes[1], 64);
DIZ_CHECK_OFFSET(Image::Plane, data, 24);
DIZ_CHECK_SIZE(Image::Plane, 32);
DIZ_CHECK_SIZE(Image, 168);
DIZ_CHECK_OFFSET(InputImage, imageNum, 8);
DIZ_CHECK_SIZE(InputImage, 16);

namespace portrait {

// The face count of the block, held to the 10 entries it has; a negative count is no face (the
// segmentation then runs without faces rather than failing its face arrays).
inline int faceCount(const PlatformFaceROIInfo& info) {
    const int32_t n = static_cast<int32_t>(info.ROICount);
    return n < 0 ? 0 : (n > kPortraitMaxFaces ? kPortraitMaxFaces : n);
}

// The library's rotation for a roll angle (degrees, truncated).
inline int32_t rotationOfRoll(float roll) {
    const int32_t r = dizcommon::saturatedInt32(roll);
    if (r >= 46 && r < 136) return 90;
    if (r >= 136 && r < 226) return 180;
    if (r >= 226 && r < 316) return 270;
    return 0;
}

// Effect mode for "single_portrait_effect_mode".
inline int32_t effectModeOf(int value, int faces) {
    switch (value) {
        case 2: return 5;
        case 1: return faces != 0 ? 4 : 3;
        default: return 0;
    }
}

// Describes a two-plane 4:2:0 view of w x h (the view's own row strides, scanlines and plane
// addresses): the record the library reads an input or writes an output through.
// Strides, scanlines and plane addresses are the view's, not the width and a packed plane 1: a
// frame with padded rows would otherwise be read sheared.
inline void describeView(Image& image, int32_t format, const DizBufferPlanes& view, uint32_t w, uint32_t h) {
    image = Image();
    image.imageWidth = static_cast<int32_t>(w);
    image.imageHeight = static_cast<int32_t>(h);
    image.format = format;
    image.imageSize = static_cast<int32_t>(w * h * 3 / 2);
    image.numPlane = 2;
    const uint32_t rows[2] = {h, h / 2};
    for (int p = 0; p < 2; ++p) {
        const DizBufferPlane& v = view.planes[p];
        Image::Plane& out = image.planes[p];
        out.width = static_cast<int32_t>(w);
        out.height = static_cast<int32_t>(rows[p]);
        out.stride = static_cast<int32_t>(v.rowStride);
        out.scanline = static_cast<int32_t>(v.scanline);
        out.plane_size = static_cast<int32_t>(v.rowStride * v.scanline);
        out.data = static_cast<uint8_t*>(v.data);
    }
}

}  // namespace portrait
}  // namespace android
