/*
 * Draws debug marks for a generation-1 capture by forwarding to the shared drawing helpers, and
 * joins them in one closing step that marks and dumps the output image. A DebugImage is the common
 * target: it has to be set up from a size and buffer or from an image's Y plane before anything is
 * drawn on it. The capture flow enters through bokehDebugOutputV1 after processing, when the debug
 * mode is in the output set of the dump table. The text panel of drawDebugInfoV1 is not part of
 * that step.
 */
#include "bokeh/v1/bokeh/VimvAridoDebugV1.h"

#include "DIZInterfaceLog.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

namespace android {
namespace bokehv1 {

void initDebugImageV1(DebugImage* image, int width, int height, unsigned char* data) {
    initDebugImage(image, width, height, data);
}

void bokehFillDebugImageV1(image_data_t* source, DebugImage* image) {
    if (source == nullptr || image == nullptr) return;
    bokehdebug::fillFromPlane(image, source->Y, source->stride, source->scanline);
}

void debugDrawCharV1(DebugImage* image, int x, int y, const unsigned char* glyph) {
    bokehdebug::drawChar(image, x, y, glyph);
}

void debugDrawStringV1(DebugImage* image, int x, int y, const char* text, int length) {
    bokehdebug::drawString(image, x, y, text, length);
}

void drawDebugRectV1(DebugImage* image, const rect_t* rect, unsigned char value) { drawDebugRect(image, rect, value); }

void drawDebugAfRoiV1(DebugImage* image, const bokeh_rect_t* rect, unsigned char value) {
    bokehdebug::drawFocus(image, rect, value);
}

void drawDebugFaceRoiV1(DebugImage* image, image_metadata_t* faces, unsigned char value) {
    bokehdebug::drawFaces(image, faces != nullptr ? faces->face_num : 0, faces != nullptr ? faces->faces : nullptr,
                          value);
}

void drawDebugInfoV1(DebugImage* image, Vbokeh* context, BokehParam* param, bool denoiseEnabled, int processResult) {
    if (context == nullptr || param == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid debug info");
        return;
    }
    // The initializer is positional, so these values must stay in the field order of DebugInfo.
    // Without a loaded library record the path is passed as null.
    const bokehdebug::DebugInfo info{bokehdebug::debugModeName(TAVRO_BOKEH_DEBUG_MAP_V1, param->debugMode),
                                     context->bokehLib != nullptr ? context->bokehLib->libPath : nullptr,
                                     context->versionInfo + kVersionTextOffset,
                                     param->masterType == 1,
                                     processResult,
                                     denoiseEnabled,
                                     context->mdEngine.framesUsed};
    bokehdebug::drawInfo(image, info);
}

void bokehDebugOutputV1(Vbokeh* context) {
    DebugImage image{};
    bokehFillDebugImageV1(&context->output, &image);
    const BokehParam& p = context->param;
    // Marks go in before the dump so that the file shows them. The focus area is drawn at luma 255
    // and faces at 0, which keeps the two apart.
    if (p.drawAf) drawDebugAfRoiV1(&image, &p.refocusParam.focus_rect, 255);
    if (p.drawFace) drawDebugFaceRoiV1(&image, &context->master.meta, 0);
    dumpOutputToFileV1(context->dumpId, &context->output, 0, 0);
}

}  // namespace bokehv1
}  // namespace android
