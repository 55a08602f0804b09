// The HDR-and-denoise engines' records (vendor/HdrEngineRecords.h) under the stand-in's names,
// and the version record the engines hand back.
#ifndef STANDIN_HDR_H
#define STANDIN_HDR_H

#include <stddef.h>
#include <stdint.h>

#include "HdrEngineRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    STANDIN_HDR_NV12 = android::ASVL_PAF_NV12,
    STANDIN_HDR_NV21 = android::ASVL_PAF_NV21,
    STANDIN_HDR_P010 = android::ASVL_PAF_P010_LSB
};
enum { STANDIN_HDR_V4_FRAMES = android::kHdrV4Frames };

typedef android::HdrOffscreen StandinHdrOffscreen;
typedef android::HdrEngineInput StandinHdrInput;
typedef android::HdrFaceRect StandinHdrRect;
typedef android::HdrFaceInfo StandinHdrFaceInfo;
typedef android::HdrEngineParam StandinHdrEngineParam;
typedef android::HdrDenoiseParam StandinHdrDenoiseParam;
typedef android::HdrEngineParamV4 StandinHdrV4EngineParam;
typedef android::HdrEngineInputV4 StandinHdrV4Input;

// The version record hdrApiGetHDRVersion hands back: its text at offset 32.
typedef struct StandinHdrVersion {
    int32_t major, minor, build, reserved[5];
    const char* text;
} StandinHdrVersion;

#ifdef __cplusplus
}
#endif

#endif
