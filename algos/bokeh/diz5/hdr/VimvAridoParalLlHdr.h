// The five-frame low-light HDR engine as the parallel bokeh exports it: the bokeh contexts'
// engine over the whole burst (five to eight frames), the merge on a worker of its own. No unit
// drives it.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"

namespace android {

DIZ_EXPORT int bokehLLHdrLoadLibraryParal(hdr_5frame_engine* engine);
DIZ_EXPORT int bokehMpbaseLoadLibraryLLParal(hdr_5frame_engine* engine);
DIZ_EXPORT bool is_bokeh_llhdr_library_loadedParal(hdr_5frame_engine* engine);
DIZ_EXPORT int bokehLLHdrInitParal(hdr_5frame_engine* engine);
DIZ_EXPORT int bokehLLHdrDeinitParal(hdr_5frame_engine* engine);
DIZ_EXPORT void bokehLLHdrPrepareDebugParal(hdr_5frame_engine* engine, int debugMode, uint64_t dumpId);
DIZ_EXPORT void bokehLLHdrDestroyDebugParal(hdr_5frame_engine* engine);
// One merge's records from the request; a request of fewer than five frames is refused (the
// merge then does not start).
DIZ_EXPORT void bokehLLHdrAllocSetupParamParal(hdr_5frame_engine* engine, AlgoProcessData* request,
                                               paral::BokehMetaData* meta, std::vector<DizBufferPlanes>& planes);
DIZ_EXPORT void getBOKEHLLHdrAlgoMetaDataParal(llhdr_param_t* param, AlgoProcessData* request,
                                               std::vector<DizBufferPlanes>& planes);
DIZ_EXPORT uint32_t formatVimoToLLHdrParal(uint32_t format);
DIZ_EXPORT int bokehLLHdrProcessParal(hdr_5frame_engine* engine);
DIZ_EXPORT void* bokehLLHdrArcsfotRoutineParal(void* engine);
// True once the worker has signalled; false when none was started.
DIZ_EXPORT bool bokehLLHdrWaitForRoutineDoneParal(hdr_5frame_engine* engine);
DIZ_EXPORT void bokehLLHdrDestoryEngineParal(hdr_5frame_engine* engine);
DIZ_EXPORT int bokehLLHdrUnloadLibraryParal(hdr_5frame_engine* engine);

}  // namespace android
