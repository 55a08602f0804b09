// Gallery-edit face edit: face information and face beauty of a stored photo on one private
// request record, reached through the gallery-edit wrapper row of face beauty. Register
// normalises the caller's holder and registers the services, process runs one of them,
// unregister releases both. The three entries are serialised by one mutex.
#pragma once

#include <memory>

#include "DIZExport.h"

namespace android {

class DIZParamsHolder;

DIZ_EXPORT int ipuFaceEditRegister(std::shared_ptr<DIZParamsHolder> holder);
DIZ_EXPORT int ipuFaceEditUnregister(std::shared_ptr<DIZParamsHolder> holder);
DIZ_EXPORT int ipuFaceEditProcess(std::shared_ptr<DIZParamsHolder> holder);

// 0, 769 (no live input image), 1 (a block cannot be allocated).
int initAlgoProcessData(int isVimoOr3rd, std::shared_ptr<DIZParamsHolder> holder);
int freeAlgoProcessData();
// Records the calling thread's current EGL environment: 0 or the EGL error.
int creatSharedContext();
int doIpuFaceInfoRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuFaceInfoUnregister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuFaceBeautyRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIpuFaceBeautyUnregister(std::shared_ptr<DIZParamsHolder> holder);

int doIpuFaceInfoProcess(std::shared_ptr<DIZParamsHolder> holder);
int doIpuFaceBeautyProcess(std::shared_ptr<DIZParamsHolder> holder);
void dumpHwBuffer(void* buffer, char* path);

}  // namespace android
