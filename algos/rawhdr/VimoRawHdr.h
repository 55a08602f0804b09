// Raw Bayer HDR (algorithm type 6): an EV-bracketed RAW16 burst merged by the raw Bayer HDR
// engine into a new RAW16 buffer that replaces input frame 0, with the engine's crop rectangle.
// Row 6 of the wrapper table calls register, unregister, process and get-info.
#pragma once

#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

DIZ_EXPORT int rawhdrRegister(AlgoProcessData* data);
DIZ_EXPORT int rawhdrUnregister(AlgoProcessData* data);
DIZ_EXPORT int rawhdrProcess(AlgoProcessData* data);
DIZ_EXPORT int rawhdrGetInfoFunc(AlgoInfoData* info);
int rawhdrLoadlib();
DIZ_EXPORT int rawhdrUnloadlib();
// Hands frames 0 and 1 (of those the request has) to the engine: 0 or the engine's status.
int rawhdr_addframe(AlgoProcessData* data, void* engine, std::vector<void*> addresses);

}  // namespace android
