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
DIZ_EXPORT int bokehcopyMdOutputBuffer(AlgoProcessData* request);       // unit 7
DIZ_EXPORT int doMdInit(AlgoProcessData* request);                      // unit 11
DIZ_EXPORT int doMdProcess(AlgoProcessData* request);                   // unit 12
DIZ_EXPORT int doMdUinit(AlgoProcessData* request);                     // unit 13
DIZ_EXPORT int hdrCopyMdOutputBuffer(AlgoProcessData* request);         // unit 6
DIZ_EXPORT int bokehcopyHdrOutputBuffer(AlgoProcessData* request);      // unit 8
DIZ_EXPORT int dvAridoHdrInit(AlgoProcessData* request);                // unit 14
DIZ_EXPORT int dvAridoHdrProcess(AlgoProcessData* request);             // unit 15
DIZ_EXPORT int dvAridoHdrUinit(AlgoProcessData* request);               // unit 16

}  // namespace android
