// Records of the 2D slender library: the init record (152 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fbref {

struct SlenderInitRecord {  // 152 bytes
    int32_t width, height;
    int32_t width2, height2;
    int32_t unused16;
    int32_t versionId;
    int32_t countryRegion;
    int32_t unused28[3];
    const char* modelDir;
    int32_t featureFlag;
    int32_t skinSoftenType;
    int32_t unused56;
    int32_t skinWhitenType;
    const char* shaderDir;
    int32_t format;
    int32_t unused76[2];
    int32_t faceMorphType;
    int32_t netWidth;
    int32_t netHeight;
    uint8_t unused96[56];
};
static_assert(sizeof(SlenderInitRecord) == 152, "init record");
static_assert(offsetof(SlenderInitRecord, versionId) == 20 && offsetof(SlenderInitRecord, modelDir) == 40, "20, 40");
static_assert(offsetof(SlenderInitRecord, featureFlag) == 48 && offsetof(SlenderInitRecord, skinWhitenType) == 60,
              "48, 60");
static_assert(offsetof(SlenderInitRecord, shaderDir) == 64 && offsetof(SlenderInitRecord, format) == 72, "64, 72");
static_assert(offsetof(SlenderInitRecord, faceMorphType) == 84 && offsetof(SlenderInitRecord, netHeight) == 92,
              "84, 92");

}  // namespace fbref
