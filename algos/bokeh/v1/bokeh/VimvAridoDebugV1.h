// Debug overlay of the generation-1 bokeh over the shared drawing core.
#pragma once

#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoDebug.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

DIZ_EXPORT void initDebugImageV1(DebugImage* image, int width, int height, unsigned char* data);
DIZ_EXPORT void bokehFillDebugImageV1(image_data_t* source, DebugImage* image);
DIZ_EXPORT void debugDrawCharV1(DebugImage* image, int x, int y, const unsigned char* glyph);
DIZ_EXPORT void debugDrawStringV1(DebugImage* image, int x, int y, const char* text, int length);
DIZ_EXPORT void drawDebugRectV1(DebugImage* image, const rect_t* rect, unsigned char value);
DIZ_EXPORT void drawDebugAfRoiV1(DebugImage* image, const bokeh_rect_t* rect, unsigned char value);
DIZ_EXPORT void drawDebugFaceRoiV1(DebugImage* image, image_metadata_t* faces, unsigned char value);
DIZ_EXPORT void drawDebugInfoV1(DebugImage* image, Vbokeh* context, BokehParam* param, bool denoiseEnabled,
                                int processResult);

// The output of debug modes 2 and 8: the overlay on the context's output image, then its dump.
void bokehDebugOutputV1(Vbokeh* context);

}  // namespace bokehv1
}  // namespace android
