// Low-light HDR, version 1: five frames merged through the low-light HDR library (entries in
// hdr/VimoHdrInterface.h).
#include "DIZCommon.h"
#include "DIZExport.h"
#include "hdr/VimoHdrInterface.h"
#include "llhdr/LlhdrRun.h"

namespace android {

namespace {
LlhdrState gState{1};
}  // namespace

int llhdrLoadlib_v1() { return llhdrLoadLibrary(gState); }
int llhdrRegister_v1(AlgoProcessData* data) { return llhdrRegisterLibrary(gState, data); }
int llhdrUnregister_v1(AlgoProcessData* data) { return llhdrUnregisterLibrary(gState, data, false); }
DIZ_EXPORT int llhdrUnloadlib_v1() { return llhdrUnregisterLibrary(gState, nullptr, true); }
int llhdrGetInfoFunc_v1(AlgoInfoData* info) { return llhdrGetInfo(gState, info); }
int llhdrProcess_v1(AlgoProcessData* data) { return llhdrRun(gState, data); }

}  // namespace android
