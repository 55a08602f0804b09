// Debug overlays of the parallel bokeh burnt into one 8-bit plane: text in the host's 8 x 16
// glyphs, the focus region with its centre cross, face rectangles. Every pixel is clipped to the
// plane; nothing is allocated.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {

struct DebugImage {
    uint8_t* pixels;
    int32_t height;
    int32_t width;  // row length and pitch
    int32_t foreground;
    int32_t background;
};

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
