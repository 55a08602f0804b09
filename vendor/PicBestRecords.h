// Records of the best-picture library: the parameter record of "ARC_BESTF_GetResult" (ten
// frames, their faces, the output) and its version record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AsvlOffscreen.h"

namespace android {

struct PicBestParam {
    static constexpr int kMaxFrames = 10;
    static constexpr int kMaxFaces = 10;
    struct Face {
        int32_t left, top, right, bottom;  // rcFace
        int32_t lFaceOrient;
    };
    struct FrameFaces {
        int32_t faceNum;
        Face faces[kMaxFaces];
    };
    struct FaceInfo {
        int32_t faceFrameNum;
        FrameFaces frames[kMaxFrames];
    };
    int32_t frameNum;
    int32_t reserved4;
    ASVLOffscreen* inputImg[kMaxFrames];
    FaceInfo faces;
    ASVLOffscreen* outputImg;
    int32_t fusionBaseIndex;
    int32_t reserved2148;
};
static_assert(offsetof(PicBestParam, inputImg) == 8, "layout");
static_assert(offsetof(PicBestParam, faces) == 88, "layout");
static_assert(offsetof(PicBestParam, outputImg) == 2136, "layout");
static_assert(offsetof(PicBestParam, fusionBaseIndex) == 2144, "layout");
static_assert(sizeof(PicBestParam) == 2152, "layout");
static_assert(sizeof(PicBestParam::FrameFaces) == 204, "face frame entry");

struct PicBestVersion {
    int32_t lCodebase, lMajor, lMinor, lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
};

}  // namespace android
