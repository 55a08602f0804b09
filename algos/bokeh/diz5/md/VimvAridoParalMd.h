// Multi-frame denoise of the parallel bokeh: the engine of the bokeh contexts (merge on the
// calling thread), its tuning row by faces and ISO, the frames it keeps locked from init to
// uninit, and the gate the output getters wait on.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoMdEngine.h"

namespace android {

// The engine of the request between the init and uninit units (null outside).
extern multiframeDenoiseEngine* gMdEngine;

// The merged frame once the routine has finished (waits while a denoise is pending); null
// when no denoise succeeded. The wait's result goes to the context's mdDone.
DIZ_EXPORT uint8_t* getMdOutputbufferAddr(AlgoProcessData* request);
DIZ_EXPORT int32_t getMdOutputbufferLen(AlgoProcessData* request);
DIZ_EXPORT uint8_t* getMdOutputbufferAddrDebug();

namespace paral {

// The context the setup unit stored in the request, else the registered one.
Vbokeh* bokehMdContextParal(AlgoProcessData* request);
// getMdOutputbufferAddr's work.
uint8_t* bokehMdOutputParal(AlgoProcessData* request);

// The per-request tuning (built-in table of 20 rows per block, the per-sensor JSON of 804 numbers).
constexpr const char* kMdTuningKey = "diz.params.bokeh.proc.blurless";
int bokehMdParseJsonParamsParal(const char* key, const char* sensorName, blurlessParams* out);
void bokehMdPopulateJsonToDIZDataParal(JsonParamsBokehBlurless& json, blurlessParams* out);
// The row of the full pair for the metadata's faces and ISO.
void bokehSetupMultiframeParamParal(AlgoProcessData* request, BokehDenoiseRow* tuning);
// The debug-property row (debug mode 6).
void bokehSetupDebugMultiframeParamParal(AlgoProcessData* request, BokehDenoiseRow* tuning);
// The ISO the row is chosen by: the positive debug property, else the master camera block's on
// platform 2, else the metadata's.
int bokehMdIsoParal(const BokehMetaData& meta);

// Engine operations.
bool isBokehMdLibraryLoadedParal(multiframeDenoiseEngine* engine);
int bokehMdLoadLibraryParal(multiframeDenoiseEngine* engine);
int bokehMdUnloadLibraryParal(multiframeDenoiseEngine* engine);
int bokehMdInitParal(multiframeDenoiseEngine* engine);
int bokehMdDeinitParal(multiframeDenoiseEngine* engine);
BokehMdParam* bokehMdAllocSetupParamParal(BokehParam* bokeh, AlgoProcessData* request, BokehMetaData* meta,
                                          std::vector<DizBufferPlanes>& frames, const BokehDenoiseRow& tuning);
void bokehMdFreeParamParal(BokehMdParam* param);
void bokehMdPrepareDebugParal(multiframeDenoiseEngine* engine, int debugMode, uint64_t dumpId);
void bokehMdDestroyDebugParal(multiframeDenoiseEngine* engine);
int bokehMdDoDenoiseParal(multiframeDenoiseEngine* engine, BokehMdParam* param, BokehMetaData* meta,
                          AlgoProcessData* request);
// True once the denoise of the engine finished well; false without a started engine or after a
// failed denoise.
bool bokehMdWaitForRoutineDoneParal(multiframeDenoiseEngine* engine);
void bokehMdDestoryEngineParal(multiframeDenoiseEngine* engine);

}  // namespace paral
}  // namespace android
