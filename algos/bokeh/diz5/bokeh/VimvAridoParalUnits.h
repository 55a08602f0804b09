// Host entries and pipeline units of the parallel bokeh, as the glue and the unit tables reach
// them.
#pragma once

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

DIZ_EXPORT int dvAridoRegisterparal(AlgoProcessData* request);
DIZ_EXPORT int dvAridoUinit(AlgoProcessData* request);
DIZ_EXPORT int dvAridoCancel(AlgoProcessData* request);
DIZ_EXPORT int dvAridoGetInfoFunParal(AlgoInfoData* info);
DIZ_EXPORT int initBokehProcessParam(AlgoProcessData* request);     // unit 4
DIZ_EXPORT int dvAridoCalDepthMap(AlgoProcessData* request);        // unit 3
DIZ_EXPORT int dvAridoDoeffect(AlgoProcessData* request);           // unit 5
DIZ_EXPORT int bokehCopyInputBufferToOutput(AlgoProcessData* request);  // unit 9
DIZ_EXPORT int bokehCopyOutputBuffer(AlgoProcessData* request);         // unit 10

}  // namespace android
