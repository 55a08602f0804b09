// Single-camera bokeh (algorithm type 43): blurs the background around the faces of input
// frame 0 through one of the single-camera bokeh libraries and copies the result back.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"
#include "ArcBeautyRecords.h"
#include "SingleBokehRecords.h"

// A host pixel format code (17 NV21, 35 flexible YUV 4:2:0, ...).
enum DizImageFormat : uint32_t {};

namespace android {

struct DIZSingleBokehLib {
    void* libHandle;
    void* engine;
    const void* (*ARC_SCBHI_GetVersion)();
    int (*ARC_SCBHI_Init)(void** engine, int, int);
    int (*ARC_SCBHI_Uninit)(void** engine);
    // The records (__tag_ASVL_OFFSCREEN, SingleBokehFaceParam) go through untyped pointers.
    int (*ARC_SCBHI_Process)(void* engine, void* in, void* faces, int32_t* level, void* out);
};

extern DIZSingleBokehLib* gDIZSingleBokehLib;

int singleBokehRegister(AlgoProcessData* data);
int singleBokehUnregister(AlgoProcessData* data);
int singleBokehProcess(AlgoProcessData* data);
int singleBokehGetInfoFunc(AlgoInfoData* info);
int singleBokehLoadLib(int cameraId);
uint32_t getSingleBokenFormat(DizImageFormat format);
int getFaceAngle(int degrees);
int singleBokehDump(const char* data, int width, int height, char* name);

namespace singlebokeh {
constexpr int kMaxFaces = 10;
// The blur level from "blur_value" b, the JSON scale and offset.
int32_t blurLevel(int32_t b, int32_t scale, int32_t offset);
int32_t& timeEstimate();
int64_t& lastRunMs();
}  // namespace singlebokeh

}  // namespace android
