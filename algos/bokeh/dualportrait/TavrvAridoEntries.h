// Entries of the dual-portrait capture bokeh that the sub-algorithm table and the stage
// dispatcher reach.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {
namespace tavrv {
struct image_params_ext_t;
}
}  // namespace android

namespace android {

int doTavrvAridoRegisterparal(AlgoProcessData* data);
int doTavrvAridoUinit(AlgoProcessData* data);
int doTavrvAridoCancel(AlgoProcessData* data);
int doTavrvAridoReleaseResource(AlgoProcessData* data);
int checkInitProcess(AlgoProcessData* data);
int tavrvAridoCopyBeforeFBBuffer(AlgoProcessData* data);
// Stage 47: the capture metadata, faces and per-request parameters into the context.
int initTavrvAridoProcessParam(AlgoProcessData* data);
// Stage 49: the master frame, its OIS samples and segmentation mask to the library.
int doTavrvAridoCalDepthMapSetMaster(AlgoProcessData* data);
// Stage 52: the auxiliary frame to the library.
int doTavrvAridoCalDepthMapSetSlave(AlgoProcessData* data);
// Stages 87 to 89: segmentation stage 1 to 3's masks to the library.
int doTavrvAridoSetSegResult(AlgoProcessData* data, uint32_t stage);
// Stage 45: the depth map from everything handed over before.
int doTavrvAridoCalDepthMap(AlgoProcessData* data);
// Stage 53: hybrid raw's first-stage result to the library.
int doTavrvAridoSetHRStageOneResult(AlgoProcessData* data);
// Stage 48: the effect before face beauty on the copy of input frame 0.
int doTavrvAridoDoeffect(AlgoProcessData* data);
// Stage 50: the final image with hair refinement in place of input frame 0.
int doTavrvAridoDoHairRefine(AlgoProcessData* data);
// The reference frame of a quick-JPEG capture: register, unregister and pre-process do nothing;
// process renders it through the preview libraries in place of input frame 0; all return 0.
DIZ_EXPORT int bokehRefRegister(AlgoProcessData* data);
DIZ_EXPORT int bokehRefUnregister(AlgoProcessData* data);
DIZ_EXPORT int bokehRefPreProcess(AlgoProcessData* data);
DIZ_EXPORT int bokehRefProcess(AlgoProcessData* data);
int bokehIxoSegInit(AlgoProcessData* data);
int bokehIxoSegUninit(AlgoProcessData* data);
// The request's preview depth map into out; 1 when it was handed over, else 0.
int getPreviewDepth(AlgoProcessData* data, tavrv::image_params_ext_t* out);

}  // namespace android
