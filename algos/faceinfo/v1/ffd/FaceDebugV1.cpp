/*
 * Thin C-linkage wrappers that hand drawing, text and frame-dump requests to shared helper
 * routines. The rectangle and point calls first turn the view into a drawing target and return
 * quietly on a null view, while the text and dump calls pass their arguments straight on. The
 * rectangle, point and dump calls also hand over the log tag kTag.
 */
#include "FaceDebugV1.h"

#include <android/log.h>

#include "faceinfo/v0/utils/FaceDebugDraw.h"
#include "faceinfo/v0/utils/FaceDebugDump.h"

namespace {

constexpr const char* kTag = "faceinfo_debug_info";

}  // namespace

extern "C" {

void drawRectFD(DebugImageView* view, DebugRect rect, int32_t lineWidth, DebugColor c) {
    if (view == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(view);
    faceinfo::drawRectAt({"drawRectFD", 120, 121, kTag}, &t, {rect.left, rect.top, rect.right, rect.bottom},
                         lineWidth, c.y, c.c0, c.c1);
}

void drawPointFD(DebugImageView* view, DebugPoint point, int32_t size, DebugColor c) {
    if (view == nullptr) return;
    fd_image_t t = faceinfo::drawTargetOf(view);
    faceinfo::drawPointAt({"drawPointFD", 156, 156, kTag, true}, &t, {point.x, point.y}, size, c.y, c.c0, c.c1);
}

void saveDumpDataFD(const void* data, const char* name, int32_t stride, int32_t scanline) {
    // Here __func__ yields "saveDumpDataFD", the name that the face dump code passes by hand to
    // dumpPlanesAt, so renaming this function would make the two differ.
    faceinfo::saveFrameAt(__func__, ANDROID_LOG_DEBUG, data, name, stride, scanline, kTag);
}

void showCharFD(uint8_t ink, uint8_t background, uint8_t* plane, const uint8_t* glyph, int32_t x, int32_t y,
                int32_t stride, int32_t height) {
    show_char_FD(ink, background, plane, glyph, x, y, stride, height);
}

void printStringFD(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                   int32_t stride, int32_t height) {
    printString_FD(text, ink, background, plane, x, y, stride, height);
}

void printStringMirrorFD(const char* text, uint8_t ink, uint8_t background, uint8_t* plane, int32_t x, int32_t y,
                         int32_t stride, int32_t height) {
    printStringMirror_FD(text, ink, background, plane, x, y, stride, height);
}

}  // extern "C"
