// Records of the stand-in Vega common library (libvega_common.so), as the callers hand them over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "VegaCommonRecords.h"

using VegaDetectConfig = vega::DetectConfig;
using VegaImage = vega::Image;
using VegaAttribute = vega::Attribute;
using VegaPoints = vega::Points;

struct VegaPreviewFace {  // 64 bytes
    uint32_t word0;
    float rect[4];
    float age;
    int32_t gender;
    float genderProbability;
    uint8_t reserved32[32];
};

static_assert(sizeof(VegaPreviewFace) == 64, "preview face");
