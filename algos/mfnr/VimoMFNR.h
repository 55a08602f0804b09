// The MFNR step: the host merges the raw burst; this side picks the path, publishes the burst's
// faces in frame 0 and lets the host release the merged frames.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

constexpr const char* kMfnrFaceTag = "com.tavro.diz.capture.HalInputFaceROI";

DIZ_EXPORT int mfnrRegister(AlgoProcessData* data);
DIZ_EXPORT int mfnrUnregister(AlgoProcessData* data);
DIZ_EXPORT int mfnrProcess(AlgoProcessData* data);
DIZ_EXPORT int mfnrGetInfo(AlgoInfoData* info);
// Copies the face rectangles of the face frame (metaIndex, or the next frame on the first
// platform) into frame 0's metadata.
DIZ_EXPORT void setFaceInfo(AlgoProcessData* data);

}  // namespace android
