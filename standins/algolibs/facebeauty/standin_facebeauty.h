// Records the beauty library stand-ins read (the libraries' own layouts: little-endian, 64-bit
// pointers): the capture image, face selections and face records, and the 3D engine's records.
#pragma once

#include <stdint.h>

#include "ArcBeautyRecords.h"

struct StandinFbImage {          // 80 bytes
    uint32_t format;             // 3 NV21, 2 NV12
    uint32_t reserved4;
    uint8_t* planes[4];
    int32_t pitches[4];
    int32_t width, height, stride, scanline;
    void* buffer;
};

struct StandinFbPoint {
    int32_t x, y;
    uint8_t flag, pad[3];
};

struct StandinFbFace {           // 6188 bytes
    int32_t left, top, right, bottom;
    float score, yaw, pitch, roll;
    int32_t eyeDist, id, orientation;
    StandinFbPoint points[512];
};

struct StandinFbSelection {      // a face selection, or a face result holder of `count` faces
    int32_t count;
    int32_t reserved4;
    StandinFbFace* faces;
};

using StandinOffscreen = ASVLOffscreen;
using Standin3DInit = Slender3DInitParam;
using Standin3DImage = Slender3DImage;
using Standin3DPoint = Slender3DFacePoint;
using Standin3DProcess = Slender3DProcessParam;
using Standin3DMask = Slender3DMask;
using Standin3DDepth = Slender3DDepth;
// The in-house beauty library's run parameters (168 bytes) and the records hung in them.
struct StandinTzBokeh {
    int32_t width, height, stride, scanline;
    uint8_t* data;
    int32_t type, reserved28;
};

struct StandinTzShape {
    int32_t levels[5];
    int32_t fbDiffFlag;
    void* fbDiffBuf;
    void** rgbaInfo;             // first field: the RGBA buffer
    uint8_t reserved40[112];
};

struct StandinTzAttr {
    int32_t* age;
    float* yaw;
    float* pitch;
};

struct StandinTzParam {
    int32_t countryRegion, faceNum;
    int32_t* gender;
    int32_t* race;
    const char* path;
    Standin3DPoint* points;      // 296 per face
    int32_t* levels;             // 27 per face
    int32_t hdr, cct, iso;
    uint8_t video, reserved61, withoutSoften, reserved63;
    int32_t skinLutType;
    uint8_t contour, reserved69[7];
    int32_t makeupType;
    uint8_t* regionRatio;        // 32 bytes per face
    void* hwBuffer;
    uint32_t featureFlag;
    float faceLumaRatio;
    void* triangles;
    StandinTzBokeh* dof;
    StandinTzBokeh* seg;
    Standin3DMask* softenMask;
    void* faceWarp;
    StandinTzAttr* attr;
    StandinTzShape* shape;
    int32_t groupPhoto, beautyType;
};

struct StandinTzInit {
    Standin3DInit base;          // the first generation's fields at the same offsets
};

#ifdef __cplusplus
static_assert(sizeof(StandinTzParam) == 168 && sizeof(StandinTzShape) == 152 && sizeof(StandinTzBokeh) == 32,
              "in-house beauty records");
static_assert(sizeof(StandinFbImage) == 80, "image record");
static_assert(sizeof(StandinFbFace) == 6188, "face record");
#endif
