// Gallery-edit HDR conversion: exports with plain names taking the edit's parameter holder (valid
// only with the host's C++ library), and the steps they run.
#pragma once

#include <memory>

#include "DIZExport.h"
#include "DIZParamsHolder.h"
#include "fbhdrconvert/VimoFBHdrConvert.h"

extern "C" {
// C linkage drops the name mangling only. A caller that looks this symbol up by name gets no type
// check, and must pass the shared_ptr by value, which shares ownership for the call.
DIZ_EXPORT int ipuHdrConvertRegister(std::shared_ptr<android::DIZParamsHolder> holder);
DIZ_EXPORT int ipuHdrConvertProcess(std::shared_ptr<android::DIZParamsHolder> holder, void** buffer);
DIZ_EXPORT int ipuHdrConvertUnregister(std::shared_ptr<android::DIZParamsHolder> holder);
}

namespace android {

// The holder is only borrowed here, so the caller's shared_ptr must stay alive until the step
// returns.
DIZ_EXPORT int ipuHdrConvertInit(const std::shared_ptr<DIZParamsHolder>& holder, FBHdrConvert* object);
DIZ_EXPORT int ipuHdrConvertUninit(FBHdrConvert* object);
// Both records belong to the caller and come by non-const reference, so this step can write them;
// ipuHdrConvertReleaseParam takes the same pair.
DIZ_EXPORT int ipuHdrConvertPreparedParams(const std::shared_ptr<DIZParamsHolder>& holder, FBHdrConvert* object,
                                           HDRTransformProcess_InputParams& in, HDRTransformProcess_OutputParams& out);
DIZ_EXPORT void ipuHdrConvertReleaseParam(HDRTransformProcess_InputParams& in, HDRTransformProcess_OutputParams& out);
DIZ_EXPORT void ipuHdrConvertDump(const std::shared_ptr<DIZParamsHolder>& holder, void* buffer, const char* stamp,
                                  const char* label);
DIZ_EXPORT void ipuHdrConvertDumpTxt(const std::shared_ptr<DIZParamsHolder>& holder,
                                     const HDRTransformProcess_InputParams& in, const char* stamp, const char* label);

}  // namespace android
