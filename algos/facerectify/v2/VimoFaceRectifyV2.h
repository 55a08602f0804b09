// Face rectify on the correction library's first-generation algorithm API: one process-wide
// object corrects input frame 0 in place, or leaves it untouched when no face calls for it.
#pragma once

#include <cstdint>

#include "DIZAlgoBase.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "FaceRectifyV3Records.h"

namespace android {

class VimoFaceRectifyV2 : public DIZAlgoBase {
public:
    FDCInitParams* getFDCInitParam(AlgoProcessData* data);
    // Fills the process record and the bypass flag; null (bypassed) when metadata is missing.
    FDCProcessParams* getFDCProcessParams(AlgoProcessData* data);
    // Mode class 0, 1 or 3; stored in the init record, may update the physical id.
    int32_t getCapMode(AlgoProcessData* data);
    // Clears the bypass flag when a face of the record (a full-size copy) calls for correction.
    void setNeedToBypass(const uint8_t* faceRecord, AlgoProcessData* data);
    bool getNeedToBypass() const { return needToBypass; }

    FDCInitParams initParams{};
    FDCProcessParams processParams{};
    FDCReleaseParams releaseParams{};
    int32_t sensorPhysicalId = 0;
    bool needToBypass = false;
};

// The registered object, or null.
extern VimoFaceRectifyV2* sVimoFaceRectifyV2;

int faceRectifyRegisterV2(AlgoProcessData* data);
int faceRectifyUnregisterV2(AlgoProcessData* data);
int faceRectifyProcessV2(AlgoProcessData* data);
int faceRectifyGetInfoFuncV2(AlgoInfoData* info);
int faceRectifyCancelV2(AlgoProcessData* data);
void dumpFaceRectifyProcessParameters_v2(FDCProcessParams* params, int32_t orientation, int32_t result);

}  // namespace android
