// Debug overlay of the dual-camera bokeh: outlines, a focus cross and status text with the host's
// 8 x 16 font, drawn into one 8-bit plane the caller owns. Every write is clipped to the plane.
// The drawing core serves both generations; each has its named entries over its own records.
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {

// The drawing target; the plane is not owned. width is also the row pitch.
struct DebugImage {
    unsigned char* data;
    int32_t height;
    int32_t width;
    int32_t foreground;  // low 8 bits written for a set glyph bit
    int32_t background;  // and for a clear one
};
DIZ_CHECK_OFFSET(DebugImage, height, 8);
DIZ_CHECK_OFFSET(DebugImage, background, 20);
DIZ_CHECK_SIZE(DebugImage, 24);

namespace bokehdebug {

constexpr int kInfoX = 50;
constexpr int kInfoY = 100;
constexpr int kInfoLineStep = 16;

// The status block's values, whichever generation they come from.
struct DebugInfo {
    const char* modeName;
    const char* libPath;
    const char* version;
    bool fromMaster;
    int processResult;
    bool denoise;
    int framesUsed;
};

// The name of a debug mode in a ten-name table; "invalid" outside it.
const char* debugModeName(const char* const (&table)[10], int mode);
void fillFromPlane(DebugImage* image, unsigned char* luma, int32_t stride, int32_t scanline);
void drawChar(const DebugImage* image, int x, int y, const unsigned char* glyph);
void drawString(const DebugImage* image, int x, int y, const char* text, int length);
void drawOutline(const DebugImage* image, int32_t left, int32_t top, int32_t width, int32_t height,
                 unsigned char value);
void drawFocus(const DebugImage* image, const bokeh_rect_t* rect, unsigned char value);
// The outline and its 7 x 7 centre cross without the size line; false (logged) when nothing can be drawn.
bool drawFocusMark(const DebugImage* image, const bokeh_rect_t* rect, unsigned char value);
// faceCount faces of faces (at most kBokehMaxFaces); null faces is a missing list.
void drawFaces(const DebugImage* image, int32_t faceCount, const int32_t (*faces)[4], unsigned char value);
void drawInfo(const DebugImage* image, const DebugInfo& info);

}  // namespace bokehdebug

// Generation 0.
DIZ_EXPORT void initDebugImage(DebugImage* image, int width, int height, unsigned char* data);
DIZ_EXPORT void bokehFillDebugImage(image_data_t* source, DebugImage* image);
DIZ_EXPORT void debugDrawChar(DebugImage* image, int x, int y, const unsigned char* glyph);
DIZ_EXPORT void debugDrawString(DebugImage* image, int x, int y, const char* text, int length);
DIZ_EXPORT void drawDebugInfo(DebugImage* image, Vbokeh* context, BokehParam* param, bool denoiseEnabled,
                              int processResult);
DIZ_EXPORT void drawDebugAfRoi(DebugImage* image, const bokeh_rect_t* rect, unsigned char value);
DIZ_EXPORT void drawDebugRect(DebugImage* image, const rect_t* rect, unsigned char value);
DIZ_EXPORT void drawDebugFaceRoi(DebugImage* image, image_metadata_t* faces, unsigned char value);

// The output of debug modes 2 and 8: the focus rectangle (255) when drawAf is set and the
// master's faces (0) when drawFace is set drawn on the context's output image, then its dump.
void bokehDebugOutput(Vbokeh* context);

}  // namespace android
