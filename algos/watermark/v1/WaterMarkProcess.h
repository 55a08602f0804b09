// The capture watermark's process: the canvas with its frame, the slogans blended by the
// library one by one, the edit information, and the gain map or mask kept in step; or, for an
// AI-master rebuild, the composition by the application. And the pre-process that asks the
// application for slogans of a new output size.
#pragma once

#include "DIZCommon.h"
#include "VimoWaterMark.h"

namespace android {

// 0, -1, a failed canvas drawing's status, or the status of the first failing slogan (every
// slogan is still drawn).
int doWatermarkProcess(AlgoProcessData* data, int callerType, VimoWaterMark* adapter);
// The application composes the picture; 0 when its answer was applied, -1 without callback, a
// usable answer within 10 s, or a final buffer that fits the output.
int doWatermarkProcessInAPP(AlgoProcessData* data, int callerType);
DIZ_EXPORT int watermarkPreProcess(AlgoProcessData* data);

// How long the composition and the pre-process wait for the application.
constexpr int kAppAnswerTimeoutMs = 10000;
constexpr int kPreProcessTimeoutMs = 200;

}  // namespace android
