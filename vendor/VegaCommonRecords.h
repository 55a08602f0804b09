// Records and entries of the Vega common face library (libvega_common.so): detector
// configuration, image, attribute and points records, the entry indexes and types.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vega {

// The library's detector configuration (784 bytes).
struct DetectConfig {
    uint32_t size;          // 784
    uint32_t reserved4;
    const char* detectModel;
    const char* trackModel;
    const char* alignModel;
    const char* attributeModel;
    uint8_t reserved40[736];
    uint32_t version;       // 0x00020207
    uint32_t reserved780;
};

// The library's image record (56 bytes).
struct Image {
    uint32_t size;          // 56
    uint32_t reserved4;
    uint32_t format;        // 3 NV21, 2 NV12
    uint32_t reserved12;
    const uint8_t* data;    // luma, chroma right after it
    int32_t width;
    int32_t height;         // the frame's scanline
    int32_t stride;
    int32_t orientation;    // 0..3 for 0, 90, 180, 270 degrees; 4 other
    int32_t word40;         // 999
    int32_t reserved44;
    int32_t word48;         // 998
    int32_t reserved52;
};

// Attribute query (44 bytes).
struct Attribute {
    float age;
    int32_t genderLabel;
    float genderScore;
    struct Race {
        int32_t label;
        float score;
    } race[4];              // yellow, black, white, brown
};

// Points query (24 bytes).
struct Points {
    int32_t count;
    float* buf;             // (x, y) pairs
    int32_t bufSize;        // bytes
};

// Entries of g_vega_common_detect_lib (indexes into its entries, as bound by name).
enum Entry : int {
    kGetVersion = 0,
    kSetDebug = 1,
    kReleasePermanentResources = 3,
    kReleaseResult = 4,
    kCreateDetector = 5,
    kDestroyDetector = 6,
    kDetect = 7,
    kSetThreshold = 8,
    kCreateAttributeHandle = 9,
    kDestroyAttributeHandle = 10,
    kAttributeDetect = 11,
    kRetGetFlag = 14,
    kRetGetObjectsCnt = 15,
    kRetGetObjectAt = 16,
    kRetGetObjectRect = 17,
    kRetGetObjectEvaluation = 18,
    kRetGetObjectPointsCnt = 19,
    kRetGetObjectPointsBufSize = 20,
    kRetGetObjectPoints = 21,
    kRetGetObjectOcclusions = 22,
    kRetGetFaceEulerAngle = 23,
    kRetGetFaceEyeDist = 24,
    kRetGetFaceAttribute = 25,
    kFaceToCommonResult = 27,
};

// The entries as the library defines them: records pass as untyped addresses.
extern "C" {
typedef const char* (*get_version_fn)();
typedef int (*release_permanent_resources_fn)(int release);
typedef int (*release_result_fn)(void* result);
typedef int (*create_fn)(const void* config, void** handle);
typedef int (*destroy_fn)(void* handle);
typedef int (*detect_fn)(void* handle, const void* image, void** result);
typedef int (*set_threshold_fn)(void* handle, int type, float threshold);
typedef int (*attribute_detect_fn)(void* handle, const void* image, void* result);
typedef int (*ret_get_int_fn)(void* result, int* value);
typedef int (*ret_get_object_at_fn)(void* result, int index, void** object);
typedef int (*ret_get_object_rect_fn)(void* object, uint32_t* id, int32_t* type, float* score, float* rect);
typedef int (*ret_get_float_fn)(void* object, float* value);
typedef int (*ret_get_points_fn)(void* object, void* points);
typedef int (*ret_get_occlusions_fn)(void* object, uint8_t* occlusions);
typedef int (*ret_get_attribute_fn)(void* object, void* attribute);
typedef int (*face_to_common_result_fn)(const void* faces, int count, void** result);
}
}  // namespace vega

static_assert(offsetof(vega::DetectConfig, detectModel) == 8, "layout");
static_assert(offsetof(vega::DetectConfig, trackModel) == 16, "layout");
static_assert(offsetof(vega::DetectConfig, alignModel) == 24, "layout");
static_assert(offsetof(vega::DetectConfig, attributeModel) == 32, "layout");
static_assert(offsetof(vega::DetectConfig, version) == 776, "layout");
static_assert(sizeof(vega::DetectConfig) == 784, "layout");
static_assert(offsetof(vega::Image, format) == 8, "layout");
static_assert(offsetof(vega::Image, data) == 16, "layout");
static_assert(offsetof(vega::Image, width) == 24, "layout");
static_assert(offsetof(vega::Image, height) == 28, "layout");
static_assert(offsetof(vega::Image, stride) == 32, "layout");
static_assert(offsetof(vega::Image, orientation) == 36, "layout");
static_assert(offsetof(vega::Image, word40) == 40, "layout");
static_assert(offsetof(vega::Image, word48) == 48, "layout");
static_assert(sizeof(vega::Image) == 56, "layout");
static_assert(offsetof(vega::Attribute, genderLabel) == 4, "layout");
static_assert(offsetof(vega::Attribute, genderScore) == 8, "layout");
static_assert(offsetof(vega::Attribute, race) == 12, "layout");
static_assert(sizeof(vega::Attribute) == 44, "layout");
static_assert(offsetof(vega::Points, buf) == 8, "layout");
static_assert(offsetof(vega::Points, bufSize) == 16, "layout");
static_assert(sizeof(vega::Points) == 24, "layout");
