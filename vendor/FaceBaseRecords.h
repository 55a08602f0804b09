// Records exchanged with the unify-skin library (fixed byte layouts) and the offline-replay command.
#pragma once

#include <cstddef>
#include <cstdint>

namespace facebase {

// Lays out the memory blocks exchanged with the unify-skin library, one tree for init and one for
// processing, plus the command that drives an offline replay. The init record points to the model
// lists and the configuration path; the process record points to the faces, mask, landmarks and
// extra settings of a call. The records hold raw pointers and have no destructors, so they free
// nothing they point to. Reserved fields spell out the gaps, and the checks at the end pin sizes
// and offsets for 64-bit pointers.
struct FaceBaseModel {
    const char* modelPath;
    void* modelData;
    uint64_t modelSize;
    uint64_t reserved24;
    const char* cachePath;
};

struct FaceBaseShadowModel {
    const char* modelPath;
    void* modelData;
    uint64_t modelSize;
    uint8_t loaded;
    // Fills the 7 bytes after the one-byte flag, so that the record ends at 32 and a following
    // array element starts aligned.
    uint8_t reserved25[7];
};

struct FaceBaseRetouchInitParam {
    FaceBaseModel* model;
    int32_t modelCount;      // 4 with a base model
    int32_t reserved12;
    const char* configPath;  // "/odm/etc/camera/AiFace.json" with a base model
    int32_t doSCEFlag;
    int32_t reserved28;
    FaceBaseShadowModel* shadowModel;
    int32_t flashType;
    uint8_t reserved44[20];
};

// Holds edges, not a size: right and bottom are coordinates, so a source that gives width and
// height must be converted first.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct FaceInfo {
    static constexpr int kMaxFaces = 4;
    // Has one slot more than kMaxFaces. The five slots take 80 bytes and place count at 84; sizing
    // the array by kMaxFaces would move count to 68.
    Rect faces[5];
    int32_t reserved80;
    int32_t count;
};

struct FaceBaseSkinMask {
    uint8_t* data;
    int32_t valid;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved28;
};

struct FaceBaseExtraParam {
    void* rgbaBuffer;
    float faceLumaRatio;
    int32_t reserved12;
    int32_t* hlgGamma;
    int32_t* srgbGamma;
    char* timeText;
    int32_t lightUpEnable;
    int32_t lightUpCapture;  // light-up on and capMode 2
    float luxIndex;
    // Pads from 52 to 568 bytes. A new field must be carved out of this array, with its length
    // reduced by the same amount.
    uint8_t reserved52[516];
};

// One landmark entry of the list handed to the library.
struct FaceBaseLandmark {
    int32_t x;
    int32_t y;
    int32_t visible;
};
// A full list takes 296 x 12 = 3552 bytes.
constexpr int kFaceBaseLandmarks = 296;

struct FaceBaseProcessParam {
    float scale0;
    int32_t reserved4;
    FaceInfo* faceInfo;
    uint64_t reserved16;
    FaceBaseSkinMask* skinMask;
    float scale1;
    int32_t reserved36;
    void* buffer;
    // Carries no length of its own; the size of the list has to be agreed outside this record.
    FaceBaseLandmark* landmarks;
    int32_t* genders;
    int32_t regionType;
    int32_t reserved68;
    FaceBaseExtraParam* extra;
    uint64_t reserved80;
};

constexpr int kGammaEntries = 257;
constexpr int kFbParamEntries = 45;

// The offline-replay command.
struct FbCommand {
    uint32_t fbdump;  // <2 no replay; >=2 dumps named after the replay file; 3 also replaces the input
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    uint32_t scanline;
    char name[128];
    // Preceded by 4 bytes of implicit padding on a 64-bit build: name ends at 148 and this pointer
    // starts at 152. No check below covers the layout of FbCommand.
    void* buffer;     // frame buffer of the last mode-3 replay (handed to the request)
    uint32_t params[kFbParamEntries];
};

static_assert(sizeof(FaceBaseModel) == 40, "FaceBaseModel");
static_assert(sizeof(FaceBaseShadowModel) == 32, "FaceBaseShadowModel");
static_assert(offsetof(FaceBaseShadowModel, loaded) == 24, "FaceBaseShadowModel loaded");
static_assert(sizeof(FaceBaseRetouchInitParam) == 64, "FaceBaseRetouchInitParam");
static_assert(offsetof(FaceBaseRetouchInitParam, doSCEFlag) == 24, "FaceBaseRetouchInitParam doSCEFlag");
static_assert(offsetof(FaceBaseRetouchInitParam, shadowModel) == 32, "FaceBaseRetouchInitParam shadowModel");
static_assert(offsetof(FaceBaseRetouchInitParam, flashType) == 40, "FaceBaseRetouchInitParam flashType");
static_assert(sizeof(FaceInfo) == 88, "FaceInfo");
static_assert(offsetof(FaceInfo, count) == 84, "FaceInfo count");
static_assert(sizeof(FaceBaseSkinMask) == 32, "FaceBaseSkinMask");
static_assert(sizeof(FaceBaseExtraParam) == 568, "FaceBaseExtraParam");
static_assert(offsetof(FaceBaseExtraParam, luxIndex) == 48, "FaceBaseExtraParam luxIndex");
static_assert(sizeof(FaceBaseLandmark) == 12, "FaceBaseLandmark");
static_assert(sizeof(FaceBaseProcessParam) == 88, "FaceBaseProcessParam");
static_assert(offsetof(FaceBaseProcessParam, buffer) == 40, "FaceBaseProcessParam buffer");
static_assert(offsetof(FaceBaseProcessParam, regionType) == 64, "FaceBaseProcessParam regionType");
static_assert(offsetof(FaceBaseProcessParam, extra) == 72, "FaceBaseProcessParam extra");

}  // namespace facebase
