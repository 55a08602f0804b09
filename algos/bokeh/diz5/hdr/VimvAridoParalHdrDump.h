// Debug dumps of the parallel bokeh's HDR: the two-frame pair as the engine takes it, the
// five-frame low-light inputs, and the text of the two-frame merge's parameters. None fails its
// caller.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"

struct DizBufferPlanes;

namespace android {

struct llhdr_param_t;

// "%sbokehdump/IMG<ts>_<stride>x<scanline>_idx<index>_Master_HDR+.yuv" for the first slot and
// "..._Master_HDR-.yuv" for the second, each its own byte size.
DIZ_EXPORT void dumpHdrInputToFileParal(uint64_t ts, p_buffer_construct_t* frames);
// Five frames "IMG<ts>_llhdrinput_<k>_<w>x<h>_ev_<ev k>.nv21", width x height x 3 / 2 bytes of
// each (at most the buffer's size).
DIZ_EXPORT void dumpLLHdrInputToFileParal(uint64_t ts, DizBufferPlanes* frames, llhdr_param_t* param);
// "IMG<ts>_idx_params_HDR.txt": faces and parameters of the context's two-frame merge, after
// the scene values are read from the request.
DIZ_EXPORT void dumpHdrParamTxtParal(paral::Vbokeh* ctx, AlgoProcessData* request);

}  // namespace android
