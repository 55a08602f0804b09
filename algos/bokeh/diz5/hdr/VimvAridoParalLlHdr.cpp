// The exported five-frame low-light HDR engine of the parallel bokeh. No unit drives it, so it runs
// the first generation's engine (its serial switch, log lines and frame checks) rather than a copy
// with this generation's own lines.
#include "bokeh/diz5/hdr/VimvAridoParalLlHdr.h"

#include <algorithm>

#include "DIZInterfaceLog.h"

namespace android {

namespace {
constexpr int kLlHdrMinFrames = 5;
}  // namespace

int bokehLLHdrLoadLibraryParal(hdr_5frame_engine* e) { return bokehLLHdrLoadLibrary(e); }
int bokehMpbaseLoadLibraryLLParal(hdr_5frame_engine* e) { return bokehMpbaseLoadLibraryLL(e); }
bool is_bokeh_llhdr_library_loadedParal(hdr_5frame_engine* e) { return is_bokeh_llhdr_library_loaded(e); }
int bokehLLHdrInitParal(hdr_5frame_engine* e) { return bokehLLHdrInit(e); }
int bokehLLHdrDeinitParal(hdr_5frame_engine* e) { return bokehLLHdrDeinit(e); }
void bokehLLHdrPrepareDebugParal(hdr_5frame_engine* e, int mode, uint64_t id) { bokehLLHdrPrepareDebug(e, mode, id); }
void bokehLLHdrDestroyDebugParal(hdr_5frame_engine* e) { bokehLLHdrDestroyDebug(e); }

void bokehLLHdrAllocSetupParamParal(hdr_5frame_engine* e, AlgoProcessData* request, paral::BokehMetaData* meta,
                                    std::vector<DizBufferPlanes>& planes) {
    if (e == nullptr || request == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "bokehLLHdrAllocSetupParam: no engine or request");
        return;
    }
    // Fewer frames than the merge reads (frames 2 and 4 among them): nothing is set up.
    if (request->frameNum < kLlHdrMinFrames || static_cast<int>(planes.size()) < kLlHdrMinFrames) {
        DIZ_LOGE(ALGO_BOKEH, "frameNum(should >=5):%d, param:%p error !!!", request->frameNum,
                 static_cast<void*>(request));
        e->inputCount = 0;
        return;
    }
    bokehLLHdrSetupFrames(e, request, meta != nullptr ? meta->orientation : 0, planes, request->frameNum);
}

void getBOKEHLLHdrAlgoMetaDataParal(llhdr_param_t* param, AlgoProcessData* request,
                                    std::vector<DizBufferPlanes>& planes) {
    getBOKEHLLHdrAlgoMetaData(param, nullptr, request, planes);
}

uint32_t formatVimoToLLHdrParal(uint32_t format) { return formatVimoToLLHdr(format); }
int bokehLLHdrProcessParal(hdr_5frame_engine* e) { return bokehLLHdrProcess(e); }
void* bokehLLHdrArcsfotRoutineParal(void* e) { return bokehLLHdrArcsfotRoutine(e); }
bool bokehLLHdrWaitForRoutineDoneParal(hdr_5frame_engine* e) { return bokehLLHdrWaitForRoutineDone(e); }
void bokehLLHdrDestoryEngineParal(hdr_5frame_engine* e) { bokehLLHdrDestoryEngine(e); }
int bokehLLHdrUnloadLibraryParal(hdr_5frame_engine* e) { return bokehLLHdrUnloadLibrary(e); }

}  // namespace android
