// Parameter preparation of the dual-camera (ultra-wide master, wide auxiliary) optical-zoom
// fusion from the capture's optical-zoom record, zoom ratio and the module's tuning record.
#pragma once

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "DualFusionRecords.h"

namespace android {
namespace fusion {

// The dual fusion module's tuning copy and camera roles.
extern JsonParamsFusion gDualFusionJsonParams;
extern int m_MasterCamera;
extern int m_AuxCamera;

// The preparation on a record already read (the current zooms are written into it); zoomRatio
// null when the frame has none. 0 when the capture may be fused, -1 when the preview's master is
// the wide camera or a width it divides by is zero.
int dualPrepareFromRecord(InputMetadataOpticalZoom& record, const float* zoomRatio, const JsonParamsFusion& json,
                          ARC_DCIOZ_CAMERAIMAGEINFO& info, ARC_DCIOZ_RATIOPARAM& ratio, ARC_DCIOZ_CAMERAPARAM& camera,
                          ImageShiftDataDIZ& shift);

}  // namespace fusion

// Reads input frame 0's optical-zoom record and zoom ratio and prepares the engine's records;
// the current zooms go back into the frame's record.
DIZ_EXPORT int DualPrepareParams(AlgoProcessData* data, fusion::ARC_DCIOZ_CAMERAIMAGEINFO& info,
                                 fusion::ARC_DCIOZ_RATIOPARAM& ratio, fusion::ARC_DCIOZ_CAMERAPARAM& camera,
                                 fusion::ImageShiftDataDIZ& shift);

}  // namespace android
