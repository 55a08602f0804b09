// AI dehaze on the gallery-edit path: one file-level copy of the dehaze library, images named by
// buffer handles in the parameter holder, the result written into a separate output image.
#pragma once

#include <memory>
#include <string>

#include "DIZExport.h"
#include "DIZParamsHolder.h"
#include "aidehazy/arc/ArcDehazeLib.h"

namespace android {

DIZ_EXPORT extern ArcDehazeLib* gDIZDehazeIPULib;
DIZ_EXPORT extern std::string ipuDumpPath;
DIZ_EXPORT extern arcdehaze::Offscreen dstImgBuffer;

uint32_t getIPUDehazeFormat(int format);
int ipuAiDeHazyLoadLib();
int doIPUArcDeHazyRegister(std::shared_ptr<DIZParamsHolder> holder);
int doIPUArcDeHazyUnregister(std::shared_ptr<DIZParamsHolder> holder);
// 0, also when the library fails; -1 for an input that is not NV21 or YUV 4:2:0, a handle the
// buffer manager does not know, or a path that is not registered.
int doIPUArcDeHazyProcess(std::shared_ptr<DIZParamsHolder> holder);

}  // namespace android
