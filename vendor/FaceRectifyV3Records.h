// Records the staged face-rectify generation hands to the correction library, in the layout the
// library reads (libc++ containers, 64-bit pointers).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace android {

struct FDCRect {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;
};

// One detected line: seven floats, as the library writes them.
using FDCLineEntry = std::array<float, 7>;

// Scene information the analysis units fill and the correction reads.
struct FDCSceneInfo {
    std::vector<FDCLineEntry> lineData;
    std::string headBoxStr;      // per face "left top width height "
    std::string confidencesStr;  // per face "score "
    std::string landmarksStr;    // per face its points "x y "
    uint8_t* maskData = nullptr; // 640 x 480 person mask
};

constexpr int kFDCReservedSlots = 20;

struct FDCProcessParams {
    FDCRect stZoomCropRegion;
    float envLux;
    int32_t nMode;
    int32_t faceCnt;
    int32_t isMicroMode;
    FDCRect microModeRect;
    int32_t procType;  // 0 pre-process, 1 lines, 2 correction, 3 difference, 4/5 remap
    float zoomRatio;
    uint8_t reserved56[8];
    FDCSceneInfo* pSceneInfo;
    const char* reseverdDataTag[kFDCReservedSlots];
    void* reseverdData[kFDCReservedSlots];
    int32_t reseverdDataSize[kFDCReservedSlots];
};

struct FDCInitParams {
    int32_t nMode;
    int32_t imageformat;
    const char* settingsPath;
    uint8_t reserved16[400];
};

struct FDCReleaseParams {
    uint8_t reserved[400];
};

// The face SDK's face record (4712 bytes) and its landmark points (x, y and a value not read).
struct StfdPoint {
    float x;
    float y;
    float value;
};
constexpr int kStfdLandmarks = 106;

struct StfdFace {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    float confidence;
    float yaw;
    float pitch;
    float roll;
    float eyeDistance;
    int32_t id;
    StfdPoint* landmarks;  // kStfdLandmarks points
    uint8_t reserved48[16];
    float secondScore;
    uint8_t reserved68[4644];
};
static_assert(sizeof(StfdPoint) == 12, "face point layout");
static_assert(offsetof(StfdFace, confidence) == 16, "face record layout");
static_assert(offsetof(StfdFace, yaw) == 20, "face record layout");
static_assert(offsetof(StfdFace, eyeDistance) == 32, "face record layout");
static_assert(offsetof(StfdFace, id) == 36, "face record layout");
static_assert(offsetof(StfdFace, landmarks) == 40, "face record layout");
static_assert(offsetof(StfdFace, secondScore) == 64, "face record layout");
static_assert(sizeof(StfdFace) == 4712, "face record layout");

// Person-segmentation SDK records: the init record (48 bytes) and an image of a process call
// (72 bytes).
struct IxoSegInit {
    const void* modelData;
    uint64_t modelSize;
    uint64_t zero16;
    const char* modelFolder;
    uint64_t zero32;
    int32_t zero40;
    int32_t perfLevel;
};
struct IxoSegImage {
    int32_t height;
    int32_t width;
    uint8_t zero8[8];
    int32_t imageType;
    int32_t orientation;
    uint8_t* pixels;
    uint64_t bytes;
    uint8_t zero40[32];
};
static_assert(offsetof(IxoSegInit, modelFolder) == 24 && offsetof(IxoSegInit, perfLevel) == 44 &&
                  sizeof(IxoSegInit) == 48,
              "segmentation init layout");
static_assert(offsetof(IxoSegImage, imageType) == 16 && offsetof(IxoSegImage, pixels) == 24 &&
                  offsetof(IxoSegImage, bytes) == 32 && sizeof(IxoSegImage) == 72,
              "segmentation image layout");

// The library is built against libc++ (as the device is); another standard library's containers
// have other sizes, so the layout is checked where the tree uses libc++.
#if defined(_LIBCPP_VERSION)
static_assert(sizeof(FDCSceneInfo) == 104, "scene information layout");
static_assert(offsetof(FDCSceneInfo, headBoxStr) == 24, "scene information layout");
static_assert(offsetof(FDCSceneInfo, confidencesStr) == 48, "scene information layout");
static_assert(offsetof(FDCSceneInfo, landmarksStr) == 72, "scene information layout");
static_assert(offsetof(FDCSceneInfo, maskData) == 96, "scene information layout");
#endif

static_assert(sizeof(FDCProcessParams) == 472, "process record layout");
static_assert(offsetof(FDCProcessParams, envLux) == 16, "process record layout");
static_assert(offsetof(FDCProcessParams, nMode) == 20, "process record layout");
static_assert(offsetof(FDCProcessParams, faceCnt) == 24, "process record layout");
static_assert(offsetof(FDCProcessParams, isMicroMode) == 28, "process record layout");
static_assert(offsetof(FDCProcessParams, microModeRect) == 32, "process record layout");
static_assert(offsetof(FDCProcessParams, procType) == 48, "process record layout");
static_assert(offsetof(FDCProcessParams, zoomRatio) == 52, "process record layout");
static_assert(offsetof(FDCProcessParams, pSceneInfo) == 64, "process record layout");
static_assert(offsetof(FDCProcessParams, reseverdDataTag) == 72, "process record layout");
static_assert(offsetof(FDCProcessParams, reseverdData) == 232, "process record layout");
static_assert(offsetof(FDCProcessParams, reseverdDataSize) == 392, "process record layout");

static_assert(sizeof(FDCInitParams) == 416, "init record layout");
static_assert(offsetof(FDCInitParams, imageformat) == 4, "init record layout");
static_assert(offsetof(FDCInitParams, settingsPath) == 8, "init record layout");
static_assert(sizeof(FDCReleaseParams) == 400, "release record layout");

}  // namespace android
