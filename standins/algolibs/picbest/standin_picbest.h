// Records of the best-picture stand-in (the library's own layouts).
#pragma once

#include <cstddef>
#include <cstdint>

#include "AsvlOffscreen.h"

using StandinOffscreen = ASVLOffscreen;

struct StandinBestFace {
    int32_t left, top, right, bottom;
    int32_t lFaceOrient;
};
struct StandinBestFrameFaces {
    int32_t faceNum;
    StandinBestFace faces[10];
};
struct StandinBestFaces {
    int32_t faceFrameNum;
    StandinBestFrameFaces frames[10];
};

struct StandinBestParam {
    int32_t frameNum;
    StandinOffscreen* inputImg[10];
    StandinBestFaces faces;
    StandinOffscreen* outputImg;
    int32_t fusionBaseIndex;
};

struct StandinBestVersion {
    int32_t lCodebase, lMajor, lMinor, lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
};

static_assert(offsetof(StandinBestParam, faces) == 88, "face part");
static_assert(offsetof(StandinBestParam, outputImg) == 2136, "output");
static_assert(sizeof(StandinBestParam) == 2152, "parameter record");
