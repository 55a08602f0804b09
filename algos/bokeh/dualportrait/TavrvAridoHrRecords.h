// The hybrid-raw first-stage result as the dual-portrait library takes it, and the per-face
// landmark record of the effect stages. Library formats: the offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoImageV2.h"
#include "hybridraw/v3/HybridRawV3Records.h"

namespace android {
namespace tavrv {

// A remap table: the first 56 bytes of hybrid raw's table record.
using RemapTableMotionInfo = ::android::MotionRemapTableInfo;

// Exposure of one warped image: the first 32 bytes of hybrid raw's image record.
struct HROutputImageInfo {
    uint8_t isEnable;
    uint8_t reserved1[3];
    uint32_t frameIdx;
    int32_t evValue;
    float sensorGain, shutter, adrcGain, ispGain, warpGain;
};

// Up to two negative-EV images with their exposure and their two remap tables each.
struct imageEvn2_t {
    int32_t count;
    int32_t evValue[2];
    uint8_t reserved12[4];
    ::Image image[2];
    HROutputImageInfo info[2];
    RemapTableMotionInfo first[2];
    RemapTableMotionInfo second[2];
};

struct HROutputInfo {
    uint32_t fusionFrameNum;
    uint32_t fusionFrameStatus;
    uint8_t valid;
    uint8_t flags[4];
    uint8_t reserved13[3];
    uint32_t words[2];
    RemapTableMotionInfo depthRemap;
    uint8_t reserved80[56];
    HROutputImageInfo evInfo;
    imageEvn2_t evn;
    int32_t rect[4];
    ::Image* p010;
    uint8_t lightUp;
    uint8_t reserved833[7];
    const void* hlgGamma;
    const void* srgbGamma;
    uint8_t pattern[8];
    float lightUpCoeff;
    uint8_t reserved868[140];
};

constexpr int kLandmarkFaces = 10;
// One face's landmark block: key points, the second point set, per-point values.
struct FaceLandmarkBlock {
    uint8_t keyPoints[1184];
    uint8_t inter[1184];
    uint8_t values[296];
};
struct face_landmarks_t {
    int32_t count;
    FaceLandmarkBlock faces[kLandmarkFaces];
};

static_assert(sizeof(RemapTableMotionInfo) == 56 && offsetof(RemapTableMotionInfo, crop) == 36, "remap table");
static_assert(sizeof(HROutputImageInfo) == 32 && offsetof(HROutputImageInfo, warpGain) == 28, "HROutputImageInfo");
static_assert(offsetof(imageEvn2_t, image) == 16 && offsetof(imageEvn2_t, image[1]) == 184 &&
                  offsetof(imageEvn2_t, info) == 352 && offsetof(imageEvn2_t, first) == 416 &&
                  offsetof(imageEvn2_t, second) == 528 && sizeof(imageEvn2_t) == 640,
              "imageEvn2_t");
static_assert(offsetof(HROutputInfo, words) == 16 && offsetof(HROutputInfo, depthRemap) == 24 &&
                  offsetof(HROutputInfo, evInfo) == 136 && offsetof(HROutputInfo, evn) == 168 &&
                  offsetof(HROutputInfo, rect) == 808 && offsetof(HROutputInfo, p010) == 824 &&
                  offsetof(HROutputInfo, lightUp) == 832 && offsetof(HROutputInfo, hlgGamma) == 840 &&
                  offsetof(HROutputInfo, srgbGamma) == 848 && offsetof(HROutputInfo, pattern) == 856 &&
                  offsetof(HROutputInfo, lightUpCoeff) == 864 && sizeof(HROutputInfo) == 1008,
              "HROutputInfo");
static_assert(sizeof(FaceLandmarkBlock) == 2664 && sizeof(face_landmarks_t) == 26644, "face_landmarks_t");

}  // namespace tavrv
}  // namespace android
