// Low-light HDR, version 2: every input frame merged through the low-light HDR library
// (entries in hdr/VimoHdrInterface.h).
#include "DIZCommon.h"
#include "DIZExport.h"
#include "hdr/VimoHdrInterface.h"
#include "llhdr/LlhdrRun.h"

namespace android {

namespace {
LlhdrState gState{2};
}  // namespace

int llhdrLoadlib_v2() { return llhdrLoadLibrary(gState); }
int llhdrRegister_v2(AlgoProcessData* data) { return llhdrRegisterLibrary(gState, data); }
int llhdrUnregister_v2(AlgoProcessData* data) { return llhdrUnregisterLibrary(gState, data, false); }
DIZ_EXPORT int llhdrUnloadlib_v2() { return llhdrUnregisterLibrary(gState, nullptr, true); }
int llhdrGetInfoFunc_v2(AlgoInfoData* info) { return llhdrGetInfo(gState, info); }
int llhdrProcess_v2(AlgoProcessData* data) { return llhdrRun(gState, data); }
DIZ_EXPORT int isLLHDRSupportFormat(int format) { return llhdrSupportFormat(gState, format); }

}  // namespace android
