// The low-light HDR library and run both versions share, on a version's own state: version 1
// merges five frames with the tuning's camera type, version 2 every frame (up to eight) with the
// 2-IPE switch, a switch-off property and the application's dump folder.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"
#include "llhdr/LlhdrEngine.h"

namespace android {

// Allocates the record and loads the library when there is none; 0, or -1 (the record is given
// back, so the next register loads again).
int llhdrRegisterLibrary(LlhdrState& state, AlgoProcessData* data);
// Opens the library and binds its functions into the record; 0 or -1.
int llhdrLoadLibrary(LlhdrState& state);
// Closes the library and frees the record; log and trace unless quiet. Always 0.
int llhdrUnregisterLibrary(LlhdrState& state, AlgoProcessData* data, bool quiet);
// Time estimate (the previous one and the last run, averaged) and 260 MB; 0.
int llhdrGetInfo(LlhdrState& state, AlgoInfoData* info);
// One merge into the first input frame: the engine's status, or -1 when nothing was merged.
int llhdrRun(LlhdrState& state, AlgoProcessData* pd);
// The library's format test: 0 while it is not bound (the load never binds it).
int llhdrSupportFormat(const LlhdrState& state, int format);

// Each version's loader and quiet release (the glue calls the register, unregister, process and
// get-info entries of hdr/VimoHdrInterface.h), and the second version's format test.
int llhdrLoadlib_v1();
int llhdrLoadlib_v2();
DIZ_EXPORT int llhdrUnloadlib_v1();
DIZ_EXPORT int llhdrUnloadlib_v2();
DIZ_EXPORT int isLLHDRSupportFormat(int format);

}  // namespace android
