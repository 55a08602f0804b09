// Couple HDR of the per-stage single portrait: the records exchanged with the couple-HDR library,
// the per-run state next to the bound engine, and the operations behind the three units.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZLayout.h"
#include "hdr/VimoHdrRecords.h"
#include "singleportrait/v2/hdr/VimoSinglePortraitHdr.h"

namespace android {

struct SinglePortraitV3;

// The image, face rectangle and face records are those of the HDR engines.
using ArcOffscreen = HdrOffscreen;
using ArcRect = HdrFaceRect;
using ArcHdrFaceInfo = HdrFaceInfo;

// What one merge uses besides the bound engine; cleared at the end of every run.
struct CHdrRunV3 {
    static constexpr int kMaxFaces = 10;
    static constexpr int kMaxEvs = 24;
    static constexpr int kJsonValues = 153;

    int32_t cameraMode = 0;
    bool bDenoiseEnabled = false;
    int32_t evList[kMaxEvs] = {};
    char sensorName[32] = {};
    ArcHdrInputInfo inputInfo;
    ArcOffscreen outputImage;
    ArcHdrParams* pHDRParams = nullptr;
    uint8_t reserved[8] = {};
    int32_t lockedFrames = 0;  // input slots locked by the setup, from slot 0
};

// The couple-HDR library: the same binding as the dependency-driven form's.
int singlePortraitCHdrLoadLibrary_V3(CHdrEngine* engine);
bool isSinglePortraitCHdrLibraryLoaded_V3(CHdrEngine* engine);
int singlePortraitCHdrUnloadLibrary_V3(CHdrEngine* engine);

int singlePortraitCHdrAllocSetupParam_V3(SinglePortraitV3* context, AlgoProcessData* data);
int singlePortraitCHdrSetupDenoiseParam_V3(SinglePortraitV3* context);
int singlePortraitCHdrParseJsonParam_V3(SinglePortraitV3* context);
void* singlePortraitCHdrRoutine_V3(void* context);
void singlePortraitCHdrDestoryEngine_V3(SinglePortraitV3* context);
void singlePortraitCHdrDumpTxt_V3(SinglePortraitV3* context);

// The units' engine record (the context points at it while registered).
CHdrEngine* singlePortraitChdrEngineV3();
// Frees what a run holds (parameter and face records, image array, output) and clears its state.
void singlePortraitCHdrReleaseRun_V3();
// The run state (tests).
CHdrRunV3& singlePortraitCHdrRunV3();

}  // namespace android
