// Zoom fusion, second generation: the master and auxiliary frames of a two-frame zoom capture
// fused by the ArcSoft fusion object into one frame in slot 0, or the master frame kept.
#pragma once

#include <memory>

#include "dizcommon/AlgoProcessData.h"
#include "fusion/VimoFusionInterface.h"
#include "ArcFusionObject.h"

namespace android {
namespace fusion {

// What a run of the camera parameter step leaves.
struct FusionV2Cameras {
    _tagFusionParam params[3];  // by camera index: ultra-wide, wide, tele
    int master = 0;             // m_MasterCamera
    int aux = 1;                // m_AuxCamera
    float currentZoom = 0;
};

// The camera index of a metadata camera id: tele 2, ultra-wide 0, wide (and any other) 1.
int cameraIndexOf(int32_t cameraId);
// True when the auxiliary frame's camera may take part: its focus settled and inside the
// sensor's distance window, or the check off or unconfigured.
bool isAuxFocusReady(AlgoProcessData* data, int auxIndex);
// The three records, master and auxiliary from input frame 0's optical-zoom block; false when
// the block is absent or the preview designated another master.
bool prepareCameras(AlgoProcessData* data, FusionV2Cameras* out);
// Keeps only the master frame in slot 0 (two frames or more), frame count 1.
void copyMasterImage(AlgoProcessData* data);

}  // namespace fusion
}  // namespace android
