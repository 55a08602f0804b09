// Dual-portrait capture bokeh: the per-sensor blur tables of the request and the blur intensity
// and curve value handed to the library.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalBlur.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/dualportrait/TavrvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

namespace android {

namespace {

// Shared by every request; rebuilt by each refocus configuration.
BokehLib gDualPortraitBlurLib;
char gDualPortraitBlurPath[128];

// The library's image metadata starts with the engines' face record.
static_assert(offsetof(tavrv::image_metadata_t, faceRect) == offsetof(image_metadata_t, faces) &&
                  offsetof(tavrv::image_metadata_t, faceAngle) == offsetof(image_metadata_t, faceAngles) &&
                  offsetof(tavrv::image_metadata_t, object_distance) == offsetof(image_metadata_t, object_distance),
              "face records");
image_metadata_t* engineMeta(tavrv::image_metadata_t* meta) { return reinterpret_cast<image_metadata_t*>(meta); }

void loadRows(const char* key, const char* sensor, BokehBlurParam& block) {
    const paral::JsonEntry e = paral::jsonEntry(key, sensor);
    if (e.found()) bokehParseBlurRows(e.ints(), e.count, block, true);
}

}  // namespace

void parseBlurParams(const void* rows, BokehBlurParam& block, unsigned long count) {
    bokehParseBlurRows(static_cast<const int32_t*>(rows), count, block, true);
}
void parseJsonParamForBlurParamParalV2(const void* rows, BokehBlurParam& block, unsigned long count) {
    bokehParseBlurRows(static_cast<const int32_t*>(rows), count, block, true);
}
const BokehBlurParam* getBlurParamParalV2(PortraitMode mode, const BokehLib* lib) { return getBlurParam(mode, lib); }
int findBiggestFaceWidthParalV2(tavrv::image_metadata_t* meta) {
    return meta != nullptr ? bokehBiggestFaceWidth(meta->face_num, meta->faceRect) : 0;
}
int getBlurIntensityParalV2(BokehSceneType scene, int faceWidth, int objectDistance, const BokehBlurParam* block) {
    return bokehTableIntensity(scene, faceWidth, objectDistance, block);
}
int adjustBlurLevelParalV2(tavrv::image_metadata_t* meta, VimoAfFocusPos* afPos, PortraitMode mode, const BokehLib* lib) {
    return adjustBlurLevel(engineMeta(meta), afPos, mode, lib);
}
float getCurveValueParalV2(char* sensorName, tavrv::image_metadata_t* meta, PortraitMode mode) {
    return paral::getCurveValueParal(sensorName, engineMeta(meta), mode);
}

int bokehGetBlurStrengthParalV2(int blurValue, tavrv::Tavrvarido* ctx) {
    if (ctx == nullptr) return 0;
    tavrv::BokehParam& p = ctx->param;
    const tavrv::BokehMetaData& meta = ctx->meta;
    // Without an id and path the request's pointer stays null; the blocks loaded are still the
    // only tables there are.
    const BokehLib* lib = ctx->blurTable != nullptr ? ctx->blurTable : &gDualPortraitBlurLib;
    paral::BlurStrengthInputs in{p.masterSensorName,
                                 p.portraitMode,
                                 p.isAppSetBlurintensity,
                                 p.isIzoomMode != 0,
                                 0,
                                 0,
                                 engineMeta(&ctx->masterImage.mData),
                                 bokehFocusDistance(meta.inputMeta.cameraMetadata[meta.masterIndex == 1 ? 1 : 0].focusDistCm),
                                 lib,
                                 false,  // the level table is pairs only
                                 true};  // the ratio product in single precision
    return paral::bokehBlurStrengthOf(in, blurValue);
}

namespace tavrv {

void loadBlurTables(Tavrvarido* ctx) {
    BokehParam& p = ctx->param;
    const char* sensor = p.masterSensorName;
    std::memset(&gDualPortraitBlurLib, 0, sizeof(gDualPortraitBlurLib));
    std::memset(gDualPortraitBlurPath, 0, sizeof(gDualPortraitBlurPath));
    if (const paral::JsonEntry id = paral::jsonEntry("diz.params.bokeh.blus.param.id", sensor); id.found())
        gDualPortraitBlurLib.id = id.ints()[0];
    if (const paral::JsonEntry path = paral::jsonEntry("diz.params.bokeh.blus.param.path", sensor); path.found()) {
        // An empty last entry counts as no path, as in the other generations.
        if (bokehLastListEntry(path.data, path.count, gDualPortraitBlurPath) && gDualPortraitBlurPath[0] != '\0')
            gDualPortraitBlurLib.libPath = gDualPortraitBlurPath;
    }
    loadRows(p.isIzoomMode != 0 ? "diz.params.bokeh.blus.param.fullportrait.izoom" : "diz.params.bokeh.blus.param.fullportrait",
             sensor, gDualPortraitBlurLib.fullPortraitBlur);
    loadRows(p.isRearSelf != 0 ? "diz.params.bokeh.blus.param.rearself.halfportrait" : "diz.params.bokeh.blus.param.halfportrait",
             sensor, gDualPortraitBlurLib.halfPortraitBlur);
    if (gDualPortraitBlurLib.id != 0 && gDualPortraitBlurLib.libPath != nullptr) ctx->blurTable = &gDualPortraitBlurLib;
}

}  // namespace tavrv
}  // namespace android
