// Records of the low-light HDR engine interface as the stand-in reads them (64-bit layout); the
// images are the HDR engines' offscreen records.
#ifndef STANDIN_LLHDR_H
#define STANDIN_LLHDR_H

#include <stdint.h>

#include "standin_hdr.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { STANDIN_LLHDR_IMAGES = 8 };

typedef struct StandinLlhdrInput {
    int32_t count;
    int32_t reserved;
    StandinHdrOffscreen* images[STANDIN_LLHDR_IMAGES];
    float ev[STANDIN_LLHDR_IMAGES];
} StandinLlhdrInput;

typedef struct StandinLlhdrParam {
    int32_t intensity, lightIntensity, saturation, sharpenIntensity, yReprocIntensity, uvReprocIntensity;
    int64_t enableFDInside;
    StandinHdrFaceInfo faces;  // orientations in degrees
} StandinLlhdrParam;

#ifdef __cplusplus
}
#endif

#endif
