// The 36 values of the local-HDR block in their order: name and member (float or int32).
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

struct LocalHdrField {
    const char* name;
    float LocalHDRData::*real;    // set for a float value
    int32_t LocalHDRData::*whole;  // set for an int32 value
};

#define LHF(m) {#m, &LocalHDRData::m, nullptr}
#define LHI(m) {#m, nullptr, &LocalHDRData::m}
inline constexpr LocalHdrField kLocalHdrFields[] = {
    LHF(version),        LHF(length),        LHF(metaSize),          LHF(offset),         LHF(drcGain),
    LHF(scene),          LHF(overExposureRatio), LHF(hdrDetected),   LHF(hdrEVMinus),     LHF(hdrEVPlus),
    LHF(hdrEVZero),      LHF(featureType),   LHF(bracketMode),       LHF(gyroSqrt),       LHF(gyroDataX),
    LHF(gyroDataY),      LHF(gyroDataZ),     LHF(exposureTime),      LHF(hdrInterval),    LHF(motionInterval),
    LHI(linearMaskWidth), LHI(linearMaskHeight), LHI(linearMaskBitDepth), LHF(faceNum),   LHF(faceLumaRatio),
    LHF(faceRoi00),      LHF(faceRoi01),     LHF(faceRoi10),         LHF(faceRoi11),      LHF(luxindex),
    LHI(CCT),            LHI(AIID),          LHF(maxRatio),          LHF(imForceScale),   LHI(physicCameraId),
    LHI(capMode),
};
#undef LHF
#undef LHI
static_assert(sizeof(kLocalHdrFields) / sizeof(kLocalHdrFields[0]) * 4 == 144, "36 four-byte values");

}  // namespace android
