// Automatic correction, generation 2 (algorithm type 27 through the glue): colour grading from
// look-up-table sets by the PerfectColor library; portrait captures add a person mask from the
// segmentation SDK and skin softening by the face-beauty library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "PfV2Records.h"
#include "photo3d/IxoSegBase.h"

namespace android {

// Adapters of the two first-generation libraries; the base's operations only.
class VimoPerfectColorV2 : public DIZAlgoBase {};
class VimoFaceBeautyV2 : public DIZAlgoBase {};

// Process-wide context of a registration.
struct PfV2Context {
    void* segLibrary;
    void* getFunctions;
    IxoSegBaseFuncs seg;
    void* segHandle;
    IxoSegBaseConfig segConfig;
    VimoFaceBeautyV2* faceBeauty;
    VimoPerfectColorV2* perfectColor;
    int32_t isSuppotPortrait;
    char lutFolder[200];
    char normalSet[200];
    char portraitSet[200];
    char colorMapSet[200];
    int32_t fbWidth, fbHeight, fbFormat;  // the face-beauty engine's last init; format 0 none
    float skinSoftenLevelSlope[3];
};

extern PfV2Context* gCamPf;

namespace pfv2 {
constexpr int kMaxFaces = PlatformFaceROIInfo::kMaxFaces;
// Dump switch of the registration.
int dumpOn();
// The face list (left, top, width, height) of at most ten faces of the record; the count.
int faceList(const PlatformFaceROIInfo& record, int32_t out[kMaxFaces][4]);
// The slope the master-pipeline value selects; 1.0 outside 0..2.
float slopeFor(const PfV2Context& c, int32_t masterPipeline);
// Back to the state of library load (tests).
void reset();
}  // namespace pfv2

int perfectlyClearRegisterV2(AlgoProcessData* data);
int perfectlyClearUnregisterV2(AlgoProcessData* data);
int perfectlyClearProcessV2(AlgoProcessData* data);
int perfectlyClearCancelV2(AlgoProcessData* data);
int perfectlyClearGetInfoFuncV2(AlgoInfoData* info);
int pfNormalProcess(AlgoProcessData* data);
int pfPortraitProcess(AlgoProcessData* data);
int pfDumpMaskV2(const uint8_t* mask, int width, int height, const char* path);

}  // namespace android
