// Dual-camera optical-zoom fusion (ultra-wide master, wide auxiliary) over the ArcSoft
// dual-camera engine, then couple HDR on four-frame captures and the ultra-wide correction.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZDateTime.h"
#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "DualFusionRecords.h"

namespace android {
namespace fusion {

// What one dump step of a run is given.
struct DualDumpImages {
    const ASVLOffscreen* master = nullptr;
    const ASVLOffscreen* aux = nullptr;
    const ASVLOffscreen* output = nullptr;
};

// The dump index of the next dumped run, and the step after a dumped run (0 past 19999).
int dualDumpIndex();
void dualSetDumpIndex(int index);
void dualAdvanceDumpIndex();
// The build number of the engine's version record (0 without one), for output dump names.
extern long gDualFusionBuild;

// Writes the images of one stage for dump mode `mode` (1 master, 2 auxiliary, 3 both inputs,
// 4 output, 5 inputs and output): the inputs before the engine, the output after it.
void DualDumpBufferIfNeeded(int mode, const DualDumpImages& images, const DateTime& t, int index, bool afterEngine,
                            bool engineFailed);
// Plane 0 (height x pitch 0) then plane 1 (height / 2 x pitch 0) of a descriptor.
void dualDumpYUVData(const ASVLOffscreen* image, const char* fileName);
// The engine's parameter text.
void DualDumpFusionParameters(const char* fileName, const ARC_DCIOZ_INITPARAM& init, const JsonParamsFusion& json,
                              const ARC_DCIOZ_CAMERAIMAGEINFO& info, const ARC_DCIOZ_RATIOPARAM& ratio,
                              const ARC_DCIOZ_CAMERAPARAM& camera, const ASVLOffscreen& master,
                              const ASVLOffscreen& aux, const DateTime& t, int index);
// The parameter text's name: "<dump path>fusionblurless/IMG_<date>_<index>_parameter_data.txt".
void dualParameterFileName(char* out, size_t size, const DateTime& t, int index);

// A locked NV21 (0x802) or NV12 (0x801) buffer as a descriptor; false (descriptor cleared) for
// other formats.
bool dualOffscreenOf(const DizBufferPlanes& planes, ASVLOffscreen* image);

}  // namespace fusion

DIZ_EXPORT int dualFusionRegister(AlgoProcessData* data);
DIZ_EXPORT int dualFusionUnregister(AlgoProcessData* data);
DIZ_EXPORT int dualFusionGetInfoFunc(AlgoInfoData* info);
DIZ_EXPORT int dualFusionProcess(AlgoProcessData* data);
// One fusion of frame master with frame aux into frame master; the engine's last status.
DIZ_EXPORT int doFusionProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int master, int aux);

}  // namespace android
