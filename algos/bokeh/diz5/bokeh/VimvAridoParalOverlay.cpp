// The parallel bokeh's debug overlays.
#include "bokeh/diz5/bokeh/VimvAridoParalOverlay.h"

#include "DIZInterfaceLog.h"

namespace android {

void initDebugImageParal(DebugImage* img, int width, int height, unsigned char* pixels) {
    initDebugImage(img, width, height, pixels);
}

// Hands the luma plane of src to the shared fill with its stride and scanline. The return value is
// src itself whether or not anything was filled, so it does not tell a caller that dst was null.
void* bokehFillDebugImageParal(image_data_t* src, DebugImage* dst) {
    if (src != nullptr && dst != nullptr) bokehdebug::fillFromPlane(dst, src->Y, src->stride, src->scanline);
    return src;
}

void debugDrawCharParal(DebugImage* img, int x, int y, const unsigned char* glyph) {
    bokehdebug::drawChar(img, x, y, glyph);
}

void debugDrawStringParal(DebugImage* img, int x, int y, const char* text, int length) {
    bokehdebug::drawString(img, x, y, text, length);
}

// Needs both the context and the parameter block; when either is null nothing is drawn. That early
// return logs an error just when the image is unusable too, so a good image with a null context is
// skipped silently.
void drawDebugInfoParal(DebugImage* img, paral::Vbokeh* ctx, paral::BokehParam* param, bool denoise, int result) {
    if (ctx == nullptr || param == nullptr) {
        if (img == nullptr || img->data == nullptr || img->width == 0 || img->height == 0)
            DIZ_LOGE(ALGO_BOKEH, "invalid debug image");
        return;
    }
    // libPath stays null until a library row is selected. The master flag compares masterType with
    // the mapping of 0, the same mapping bokehSetupParametersParal applies to the SetMaster
    // property.
    const bokehdebug::DebugInfo info{bokehdebug::debugModeName(TAVRO_BOKEH_DEBUG_MAP, param->debugMode),
                                     ctx->bokehLibRow != nullptr ? ctx->bokehLibRow->libPath : nullptr,
                                     ctx->libVersionInfo,
                                     param->masterType == paral::masterTypeVimoTvAridoParal(0),
                                     result,
                                     denoise,
                                     param->masterInputBuffIndex};
    bokehdebug::drawInfo(img, info);
}

void drawDebugAfRoiParal(DebugImage* img, const bokeh_rect_t* focus, unsigned char value) {
    // focus is read for the log after drawFocusMark returns true, not before.
    if (bokehdebug::drawFocusMark(img, focus, value))
        DIZ_LOGI(ALGO_BOKEH, "draw_rect pRect->width = %d, pRect->height = %d", focus->width, focus->height);
}

void drawDebugRectParal(DebugImage* img, const rect_t* rect, unsigned char value) { drawDebugRect(img, rect, value); }

// At most ten faces.
void drawDebugFaceRoiParal(DebugImage* img, image_metadata_t* faces, unsigned char value) {
    drawDebugFaceRoi(img, faces, value);
}

}  // namespace android
