// Debug overlays of the parallel bokeh: its entries over the bokeh overlays' drawing core
// (VimvAridoDebug.h), reading this generation's records.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoDebug.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {

DIZ_EXPORT void initDebugImageParal(DebugImage* img, int width, int height, unsigned char* pixels);
DIZ_EXPORT void* bokehFillDebugImageParal(image_data_t* src, DebugImage* dst);
DIZ_EXPORT void debugDrawCharParal(DebugImage* img, int x, int y, const unsigned char* glyph);
DIZ_EXPORT void debugDrawStringParal(DebugImage* img, int x, int y, const char* text, int length);
DIZ_EXPORT void drawDebugInfoParal(DebugImage* img, paral::Vbokeh* ctx, paral::BokehParam* param, bool denoise,
                                   int result);
DIZ_EXPORT void drawDebugAfRoiParal(DebugImage* img, const bokeh_rect_t* focus, unsigned char value);
DIZ_EXPORT void drawDebugRectParal(DebugImage* img, const rect_t* rect, unsigned char value);
// At most ten faces are drawn.
DIZ_EXPORT void drawDebugFaceRoiParal(DebugImage* img, image_metadata_t* faces, unsigned char value);

}  // namespace android
