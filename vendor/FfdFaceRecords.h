// The face record of a detection as the face libraries hand it on: face information writes it,
// the beauty libraries read it unchanged (little-endian, natural alignment).
#pragma once

#include <cstddef>
#include <cstdint>

// Landmark slots of a face record: 0..295 contour and feature points in the library's order (the
// slots the face block keeps), 406..511 the 106 points the attribute detector consumes; the slots
// between carry no point.
constexpr int kFfdPointSlots = 512;
constexpr int kFaceLandmarkSlots = 296;
constexpr int kFfdAttrPointFirst = 406;
constexpr int kFfdAttrPoints = 106;

struct FfdPoint {
    int32_t x;
    int32_t y;
    uint8_t flag;         // 1 = occluded
    uint8_t reserved[3];
};

// One detected face (6188 bytes). Written by the detection functions of face information (both
// generations); face beauty rebuilds it from the face block.
struct FfdFace {
    int32_t left;         // adjusted rectangle
    int32_t top;
    int32_t right;
    int32_t bottom;
    float score;
    float yaw;
    float pitch;
    float roll;
    int32_t eye_dist;
    int32_t ID;           // tracking id (face beauty overwrites it with the face index)
    int32_t veridOrien;   // detector orientation code: 1, 2, 4, 8 or 15
    FfdPoint points[kFfdPointSlots];
};

// The face record as the face-beauty code names it.
using FaceFfdResult = FfdFace;

// The result holder of a detection: count and the caller's array of face records.
struct FfdResultWithFaceNum {
    int32_t faceNum;
    int32_t reserved4;
    FfdFace* faces;
};

static_assert(offsetof(FfdPoint, flag) == 8, "layout");
static_assert(sizeof(FfdPoint) == 12, "layout");
static_assert(offsetof(FfdFace, top) == 4, "layout");
static_assert(offsetof(FfdFace, right) == 8, "layout");
static_assert(offsetof(FfdFace, bottom) == 12, "layout");
static_assert(offsetof(FfdFace, score) == 16, "layout");
static_assert(offsetof(FfdFace, yaw) == 20, "layout");
static_assert(offsetof(FfdFace, pitch) == 24, "layout");
static_assert(offsetof(FfdFace, roll) == 28, "layout");
static_assert(offsetof(FfdFace, eye_dist) == 32, "layout");
static_assert(offsetof(FfdFace, ID) == 36, "layout");
static_assert(offsetof(FfdFace, veridOrien) == 40, "layout");
static_assert(offsetof(FfdFace, points) == 44, "layout");
static_assert(offsetof(FfdFace, points[kFfdAttrPointFirst]) == 44 + 406 * 12, "layout");
static_assert(sizeof(FfdFace) == 6188, "layout");
static_assert(offsetof(FfdResultWithFaceNum, faces) == 8, "layout");
static_assert(sizeof(FfdResultWithFaceNum) == 16, "layout");
