// Records of the in-house AI retouch libraries (deblemish and eye retouch) and the steps both
// stages share: the model cache copy, whole-file model reads, the library's image record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase_V2.h"
#include "FbRecordsV1.h"

namespace fbv1 {

struct RetouchModel_t {
    const char* path;
    uint8_t* data;
    uint64_t size;
};

struct RetouchModelConfig_t {
    RetouchModel_t model;
    const char* libDir;
    const char* cachePath;
    int32_t softenType;
    int32_t reserved44;
    RetouchModel_t aiSoften;
    RetouchModel_t faceWarp;
    uint8_t DoFaceWarpInit;
    uint8_t reserved97[7];
    RetouchModel_t faceShadow;
    uint8_t DoFaceShadowInit;
    uint8_t reserved129[7];
};

struct RetouchInitParam_t {
    RetouchModelConfig_t* config;
    int32_t four;
    int32_t reserved12;
    const char* jsonPath;
    int32_t versionId;
    uint8_t reserved28[36];
};

struct RetouchBox_t {
    int32_t left, top, right, bottom;
};

struct RetouchEyeInfo_t {
    RetouchBox_t boxes[10];
    int32_t reserved160;
    int32_t eyeNum;
};

struct EyeRetouchProcessParam_t {
    float level;
    uint8_t reserved4[28];
    float one;
    uint8_t reserved36[4];
    RetouchEyeInfo_t* eyeInfo;
    uint8_t reserved48[48];
};

static_assert(sizeof(RetouchModelConfig_t) == 136 && offsetof(RetouchModelConfig_t, cachePath) == 32 &&
                  offsetof(RetouchModelConfig_t, softenType) == 40 && offsetof(RetouchModelConfig_t, aiSoften) == 48 &&
                  offsetof(RetouchModelConfig_t, faceWarp) == 72 &&
                  offsetof(RetouchModelConfig_t, DoFaceWarpInit) == 96 &&
                  offsetof(RetouchModelConfig_t, faceShadow) == 104 &&
                  offsetof(RetouchModelConfig_t, DoFaceShadowInit) == 128,
              "model configuration");
static_assert(sizeof(RetouchInitParam_t) == 64 && offsetof(RetouchInitParam_t, four) == 8 &&
                  offsetof(RetouchInitParam_t, jsonPath) == 16 && offsetof(RetouchInitParam_t, versionId) == 24,
              "init record");
static_assert(sizeof(RetouchEyeInfo_t) == 168 && offsetof(RetouchEyeInfo_t, eyeNum) == 164, "eye record");
static_assert(sizeof(EyeRetouchProcessParam_t) == 96 && offsetof(EyeRetouchProcessParam_t, one) == 32 &&
                  offsetof(EyeRetouchProcessParam_t, eyeInfo) == 40,
              "eye process record");

constexpr const char* kRetouchCachePath = "/data/data/com.tavro.camera/fb_cache/faceretouch-cn";
constexpr const char* kRetouchJsonPath = "/odm/etc/camera/AiFace.json";

// Copies the vendor's model cache folder into the application's one when only the first exists.
void copyRetouchModelCache();

// The texts a failed model read logs (each a format with the path or the size).
struct ModelReadTexts {
    const char* tooSmall;  // path, size
    const char* noMemory;  // size
    const char* readError; // length
};
// The whole file at path in a zeroed tracked block, or null (logged) when it cannot be opened, is
// empty or no block is left. A short read is logged; with shortReadFails the block is released and
// null returned, else the block is kept as read.
uint8_t* readRetouchModel(const char* path, const ModelReadTexts& texts, uint64_t* size, const char* tag,
                          bool shortReadFails);
void releaseRetouchModel(uint8_t*& block);

// The library's log level: 1, or the property's decimal value when properties may be read.
int retouchLogLevel(const char* property);
// Whether the drawing property reads as a number above 0.
bool retouchDrawing(const char* property);

// The library's image over pImgOut's geometry with plane 0 on the luma plane (orientation 270).
::Image retouchImage(const FbImageData& img);

// A new adapter entered in the memory trace, or null.
android::DIZAlgoBase_V2* newRetouchAdapter();
// Unloads the library and deletes the adapter; null afterwards.
void releaseRetouchAdapter(android::DIZAlgoBase_V2*& handle);
// Loads the library and creates its handle with init (errors logged under tag); the adapter stays
// whatever the library answers; true when the handle was created. With a scene prefix the init
// and model records go to the stages' scene dump, kept as "initFailed" only when the init fails.
bool startRetouchLibrary(android::DIZAlgoBase_V2* handle, const char* library, const char* algo,
                         RetouchInitParam_t* init, const char* logProperty, const char* tag,
                         const char* scenePrefix = nullptr);
// The blur-edit pass: the library once more on the locked source image (plane 0 only); skipped,
// logged, when the source image cannot be locked.
void retouchBlurEditPass(android::DIZAlgoBase_V2* handle, void* srcImg, void* record, int32_t format,
                         const char* tag);

// The stage's input ("in") or output ("out") dump under tag when the stage dump switch is on.
void retouchDump(snapshotProcessParam_t* p, const char* tag, const char* tail);

// Truncated toward zero and held within 0 .. hi.
int32_t retouchClamp(double v, int32_t hi);

}  // namespace fbv1
