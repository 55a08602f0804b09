// The ArcSoft fusion object of the second zoom fusion generation and the records it takes,
// shared by the library and the stand-in. Fixed layouts, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FusionRecords.h"

namespace android {
namespace fusion {

// One camera at initialisation.
struct FusionInitParam {
    uint8_t reserved0[8];
    float Fov;          // degrees
    int32_t nCameraId;  // metadata camera id
    const void* calibration;
    int32_t calibrationSize;
    int32_t reserved28;
    ArcRect activeArray;
    ArcRect fetchWindowBasedOnCalRect;
    uint8_t reserved64[8];
};
static_assert(offsetof(FusionInitParam, Fov) == 8, "layout");
static_assert(offsetof(FusionInitParam, calibration) == 16, "layout");
static_assert(offsetof(FusionInitParam, calibrationSize) == 24, "layout");
static_assert(offsetof(FusionInitParam, activeArray) == 32, "layout");
static_assert(offsetof(FusionInitParam, fetchWindowBasedOnCalRect) == 48, "layout");
static_assert(sizeof(FusionInitParam) == 72, "layout");

struct FusionListItem {
    int32_t values[5];
};

// One camera of a fusion run.
struct _tagFusionParam {
    int32_t cameraId;
    int32_t masterCameraId;
    int32_t ISO;
    uint8_t reserved12[36];
    ArcRect focusRect;
    int32_t focusFlag;
    float focusDistance;  // cm
    std::vector<FusionListItem> list;
    ArcRect imageRect;
    ArcRect viewRect;
    ArcRect fetchWindow;
    ArcRect activeArray;
};
static_assert(sizeof(std::vector<FusionListItem>) == 24, "layout");
static_assert(sizeof(_tagFusionParam) == 160, "layout");

// The fusion object: two leading slots (the destructor), then its four operations.
class IArcFusion {
public:
    virtual ~IArcFusion() = default;
    virtual int init(const std::vector<FusionInitParam>& cameras) = 0;
    virtual int process(int frames, ASVLOffscreen* master, ASVLOffscreen* aux, ASVLOffscreen* output,
                        std::vector<_tagFusionParam*> params) = 0;
    virtual void setSensorLayoutFirst(int value) = 0;
    virtual void setSensorLayoutSecond(int value) = 0;
};

// The factory: a new object's shared owner, empty when it fails.
typedef std::shared_ptr<IArcFusion> (*GetArcFusionFn)();
// The library's entry "getFpOfGetArcFusion": the factory.
typedef GetArcFusionFn (*GetFpOfGetArcFusionFn)();

}  // namespace fusion
}  // namespace android
