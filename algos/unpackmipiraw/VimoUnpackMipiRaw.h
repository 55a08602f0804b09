// MIPI RAW10 unpack of a request's input frames: the whole unpack (frames unpacked on arrival taken
// over, the base frame's motion map copied, the application told the images) and the unpack of one
// pre-sent frame.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

// Process type 0: the whole unpack; n >= 1: pre-sent entry n - 1; negative: -1.
DIZ_EXPORT int unpackMipiRawProcessItf(AlgoProcessData* data);
// 0, or the raw-to-raw pass's non-zero status.
DIZ_EXPORT int unpackMipiRawProcess(AlgoProcessData* data);
// 0 (a failed conversion included), or -1 for an index outside the pre-sent entries.
DIZ_EXPORT int unpackMipiRawPreSendProcess(AlgoProcessData* data, int index);
DIZ_EXPORT int unpackMipiRawGetInfo(AlgoInfoData* info);

}  // namespace android
