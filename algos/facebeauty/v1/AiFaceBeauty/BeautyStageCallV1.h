// The per-call blocks of the full and parallel stages (one process call).
#pragma once

#include <cstddef>

#include "DIZMemTrace.h"
#include "ProcessDecratorV1.h"

namespace fbv1 {

constexpr int kRgbaBlockBytes = 520;

// The steps the full, parallel and reduced stages share.
// The request checks before a run, each failure logged: true when the stage may go on.
bool stageRequestUsable(const android::DIZAlgoBase_V2* handle, const snapshotProcessParam_t* p);
// The faces of a run (at most 30): false (logged) without landmarks unless a bokeh capture
// without beauty level asks for a run on the whole frame (0 faces).
bool stageFaceCount(const snapshotProcessParam_t& p, int32_t* faceNum);
// The landmarks of a face as the library reads them.
void stageLandmarks(const FfdFace& face, TzFacePoint* out);
// The library's init record: the init's geometry, version, region and image format with the model
// folder, feature bits and soften and whiten kinds; every other field 0.
tz_init_data_t stageInitRecord(const snapshotInitParam_t& p, const char* model, uint32_t featureFlag, int32_t soften,
                               int32_t whiten);
// Releases the shared library state for every stage (null handle: nothing).
void releaseStageLibrary(android::DIZAlgoBase_V2*& handle);
// A blur-edit pass's image dump "<dump time>_<sizes>_270_<tag>-<name>.yuv" in the dump folder, when
// the command's dumpEnable asks for the stages' dumps.
void stageBlurEditDump(const snapshotProcessParam_t& p, const tz_image_data_t& image, const char* tag, const char* name);

template <typename T>
T* zeroed(size_t count) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(count, sizeof(T), __FILE__, __LINE__));
}

template <typename T>
void release(T*& p) {
    DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    p = nullptr;
}

struct DIZBeautyAllProcessV1::PerCall {
    TzFacePoint* points = nullptr;
    int32_t* gender = nullptr;
    int32_t* age = nullptr;
    float* yaw = nullptr;
    float* pitch = nullptr;
    int32_t* race = nullptr;
    FbFaceAttr* attr = nullptr;
    tz_AIMask_data_t* softenMask = nullptr;
    FbBokehData* dof = nullptr;
    FbBokehData* seg = nullptr;
    FbBokehData dofMap{}, segMap{};  // the run's depth maps
    TzRegionRatio regionRatio[kTzMaxRegionFaces] = {};
    uint8_t rgba[kRgbaBlockBytes] = {};

    bool allocate(int n) {
        points = zeroed<TzFacePoint>(static_cast<size_t>(n) * kTzFacePoints);
        gender = zeroed<int32_t>(n);
        age = zeroed<int32_t>(n);
        yaw = zeroed<float>(n);
        pitch = zeroed<float>(n);
        race = zeroed<int32_t>(n);
        attr = zeroed<FbFaceAttr>(1);
        softenMask = zeroed<tz_AIMask_data_t>(1);
        return points != nullptr && gender != nullptr && age != nullptr && yaw != nullptr && pitch != nullptr &&
               race != nullptr && attr != nullptr && softenMask != nullptr;
    }
    ~PerCall() {
        release(dof);
        release(seg);
        release(points);
        release(gender);
        release(age);
        release(yaw);
        release(pitch);
        release(race);
        release(attr);
        release(softenMask);
    }
};

}  // namespace fbv1
