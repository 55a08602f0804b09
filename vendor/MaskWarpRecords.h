// Records the mask's face warps hand to the face-rectify and morph-warp libraries (through their
// getAlgoAPI tables), shared by the caller and the stand-ins. Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maskwarp {

// One named parameter: the name, the value's address and its size in bytes.
struct NamedParam {
    const char* name = nullptr;
    const void* value = nullptr;
    int32_t size = 0;
    int32_t reserved20 = 0;
};
static_assert(offsetof(NamedParam, size) == 16 && sizeof(NamedParam) == 24, "layout");

constexpr int kFdcEntries = 8;
constexpr int kFdcMeshBytes = 66360;     // 105 x 79 points of two floats
constexpr int kFdcDiffBytes = 16590;
constexpr int kFdcCropSensorBytes = 8;

// Face-rectify init: the value 1, the configuration folder and a table of named parameters.
struct FdcInit {
    int32_t one = 1;
    int32_t reserved4 = 0;
    const char* configPath = nullptr;
    const NamedParam* named = nullptr;
    int32_t namedCount = 0;
    int32_t reserved28 = 0;
};
static_assert(offsetof(FdcInit, named) == 16 && sizeof(FdcInit) == 32, "layout");

// Face-rectify process parameters: entry 0 "HDRWARP", 1 "setFDCResultMesh", 2 "setFDCropSensor",
// 7 "fdc_diff_buffer"; the others empty.
struct FdcProcess {
    int32_t mode = 0;
    int32_t faceCount = 0;
    int32_t procType = 0;
    int32_t reserved12 = 0;
    NamedParam entries[kFdcEntries];
};
static_assert(offsetof(FdcProcess, entries) == 16 && sizeof(FdcProcess) == 208, "layout");

// Morph-warp init: grid rows 16, columns (gridCount + 2) x 3.
struct MorphInit {
    int32_t one = 1;
    int32_t width = 0, height = 0, stride = 0, scanline = 0;
    int32_t gridRows = 0, gridCols = 0;
    int32_t last = 1;
};
static_assert(sizeof(MorphInit) == 32, "layout");

struct MorphProcess {
    const void* mesh = nullptr;
    int32_t faceNum = 0;
    int32_t reserved12 = 0;
};
static_assert(sizeof(MorphProcess) == 16, "layout");

}  // namespace maskwarp
