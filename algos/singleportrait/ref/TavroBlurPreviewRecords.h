// Records handed to the preview segmentation library and the reference face record.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"

namespace android {

constexpr int kBlurPreviewMaxFaces = 10;

struct seg_param_init_ {
    const char* modelPath = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    const char* configPath = nullptr;
    int32_t* maskSize = nullptr;  // the caller's mask side, read again after the call
};

struct SegFaceBlock {
    int32_t marker[kBlurPreviewMaxFaces];
    int32_t left[kBlurPreviewMaxFaces];
    int32_t top[kBlurPreviewMaxFaces];
    int32_t width[kBlurPreviewMaxFaces];
    int32_t height[kBlurPreviewMaxFaces];
    int32_t count;
};

struct seg_param_process_ {
    void* data = nullptr;
    int32_t format = 0;  // 0 NV21, 1 RGBA
    int32_t snapshot_width = 0;
    int32_t snapshot_height = 0;
    int32_t faceOrientation = 0;
    int32_t switchMode = 0;
    int32_t reserved = 0;
    SegFaceBlock* faces = nullptr;
    void* maskData = nullptr;
};

struct TZ_BLUR_PREVIEW_FACEINFO {
    uint32_t faceNum;
    uint32_t faceRects[kBlurPreviewMaxFaces][4];  // left, top, width, height
    int32_t orientation;
};

DIZ_CHECK_SIZE(seg_param_init_, 32);
DIZ_CHECK_OFFSET(seg_param_init_, configPath, 16);
DIZ_CHECK_OFFSET(seg_param_init_, maskSize, 24);
DIZ_CHECK_SIZE(SegFaceBlock, 204);
DIZ_CHECK_OFFSET(SegFaceBlock, count, 200);
DIZ_CHECK_SIZE(seg_param_process_, 48);
DIZ_CHECK_OFFSET(seg_param_process_, faces, 32);
DIZ_CHECK_OFFSET(seg_param_process_, maskData, 40);
DIZ_CHECK_SIZE(TZ_BLUR_PREVIEW_FACEINFO, 168);

}  // namespace android
