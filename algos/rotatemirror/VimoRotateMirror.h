// The output rotate/mirror step (algorithm type 16): turns and mirrors a capture's first input
// frame in software and records what it did for later stages.
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace android {

// Rotation code of the step: 0 none, 1 a quarter turn clockwise (orientation 90), 2 a half turn,
// 3 a quarter turn counter-clockwise (orientation 270).
enum RotationAngle : int32_t {
    ROTATE_NONE = 0,
    ROTATE_90 = 1,
    ROTATE_180 = 2,
    ROTATE_270 = 3,
};

struct RotateMirrorParams {
    int32_t estimateTime;    // ms
    int32_t runTimeMemSize;  // MB
};

// The six values of "com.tavro.diz.params.rotatemirror.bypass", in their JSON order.
struct RotateMirrorBypassRule {
    int32_t bypassEnable;
    int32_t superTextKeep;
    int32_t noSecondBufferKeep;
    int32_t mirrorKeep;
    int32_t sizeRuleEnable;
    int32_t sizeThreshold;
};

// Process-wide state (no lock: the host runs one request of the step at a time).
extern RotateMirrorParams gRotateMirrorParams;          // 42, 0
extern RotateMirrorBypassRule gRotateMirrorBypassRule;  // all 0
extern int32_t gRotateMirrorEstimateTime;               // 42
extern int64_t gRotateMirrorLastTime;                   // 42
extern int32_t gRotateMirrorCpuMask;                    // 255: no mask applied

DIZ_EXPORT int rotateMirrorRegister(AlgoProcessData* data);
DIZ_EXPORT int rotateMirrorUnregister(AlgoProcessData* data);
DIZ_EXPORT int rotateMirrorGetInfoFunc(AlgoInfoData* info);
// 0 in every case but the property switch "vendor.tavro.rotate.open" = 0 (-1).
DIZ_EXPORT int rotateMirrorProcess(AlgoProcessData* data);

// Mirrors the locked image in place so that the upright picture ends up mirrored left to
// right: top to bottom when a quarter turn follows (codes 1 and 3), else left to right.
DIZ_EXPORT void doMirror(DizBufferPlanes& planes, AlgoProcessData* data, RotationAngle code);
DIZ_EXPORT void dumpRotateMirrorProcessParameters(RotationAngle code, int mirror, int frame);
// Capture mode 21 with the watermark last: hands the first input frame to the application.
DIZ_EXPORT void addImageBufferToApp(AlgoProcessData* data);

// Reference-frame path: a turn through the host's converter, a plain mirror through the kernels.
DIZ_EXPORT int rotateMirrorRefRegister(AlgoProcessData* data);
DIZ_EXPORT int rotateMirrorRefUnregister(AlgoProcessData* data);
DIZ_EXPORT int rotateMirrorRefProcess(AlgoProcessData* data);

}  // namespace android
