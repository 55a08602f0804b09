// Small rules of the generation-0 bokeh: the debug-mode names, the master type as the library
// counts it, and the rectangle predicates of the refocus step.
#pragma once

#include <cstdint>

#include "DIZExport.h"

namespace android {

struct bokeh_rect_t {
    int32_t left, top, width, height;
};

// Names of debug modes 0..9 ("persist.camera.bokeh.debugcap").
extern DIZ_EXPORT const char* const TAVRO_BOKEH_DEBUG_MAP[10];

// (type != 0) exclusive-or (platform != 2).
int masterTypeVimoTvArido(int type);

DIZ_EXPORT bool isOverlap(const bokeh_rect_t& a, const bokeh_rect_t& b);
DIZ_EXPORT bool isMaxlap(const bokeh_rect_t& a, const bokeh_rect_t& b);
DIZ_EXPORT bool isNeedResetFocus();

}  // namespace android
