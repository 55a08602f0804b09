// Extended depth of field (algorithm type 85): the host converts each focus-bracketed raw pair to
// YUV; the macro-focus library fuses the converted frames, nearest focus first, into a new frame 0
// and the other frames are released.
#pragma once

#include <vector>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "EdofRecords.h"

namespace android {

struct EdofBufferInfo {
    void* outputBuffer = nullptr;
    std::vector<DizBufferPlanes> inputs;  // locked converted frames, in slot order
};

int edofRegister(AlgoProcessData* data);
int edofUnregister(AlgoProcessData* data);
int edofProcess(AlgoProcessData* data);
int edofLoadLib();
int edofUnloadLib();

// The library record of an image of an Android format (17, 35 or 0x7FA30C0A; others: code 0).
DIZ_EXPORT edof::VDImage_s getVDImageStruct(int format, int width, int height, int stride, int chromaStride,
                                            unsigned char* y, unsigned char* uv);

}  // namespace android
