// In-bokeh HDR of the parallel bokeh: frame 0 and the EV frame of the master burst merged by the
// context's two-frame engine on the calling thread, written over the EV frame.
// The engine is the first generation's (bokeh/v0/hdr) under its own names: no "...Paral" copies,
// and none of the entries no unit calls (wait, visidon routine, debug fields, deinit, alloc-setup).
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"

namespace android {

DIZ_EXPORT uint8_t* getHdrOutputbufferAddr();
DIZ_EXPORT int32_t getHdrOutputbufferLen();

namespace paral {

constexpr const char* kHdrTuningKey = "com.tavro.diz.params.thr.bokehhdr";
constexpr const char* kHdrRearSelfTuningKey = "com.tavro.diz.params.thr.rearself.bokehhdr";

// The EV frame: the last input with the multi-frame low-light or AI noise reduction beside
// bokeh, else the last master frame; below 1 there is no pair.
int bokehHdrEvIndexParal(AlgoProcessData* request);
// Reference-frame face rectangles cut square about their centre (origin moved by half the
// difference, rounded down).
void bokehSquareFacesParal(::PlatformFaceROIInfo& faces);
// The HDR engine of a context about to be freed, with its library and the pair's locks, in case
// its uninit unit has not run yet (nothing is left to release when it has); the caller holds
// gBokehContextLock.
void bokehHdrReleaseWithContextParal(Vbokeh* ctx);
// The getters' work: the merged frame (null when no merge was set up) and its length.
uint8_t* bokehHdrOutputParal();
int32_t bokehHdrOutputLenParal();

}  // namespace paral
}  // namespace android
