// Blur helpers of the parallel bokeh over the shared blur rules.
#include "bokeh/diz5/bokeh/VimvAridoParalBlur.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"

namespace android {
namespace paral {

int findBiggestFaceWidthParal(image_metadata_t* meta) { return findBiggestFaceWidth(meta); }

const BokehBlurParam* getBlurParamParal(PortraitMode mode, const BokehLib* lib) { return getBlurParam(mode, lib); }

int getBlurIntensityParal(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table) {
    return bokehTableIntensity(type, faceWidth, objectDistance, table);
}

int adjustBlurLevelParal(image_metadata_t* meta, VimoAfFocusPos* af, PortraitMode mode, const BokehLib* lib) {
    return adjustBlurLevel(meta, af, mode, lib);
}

void ParseJsonParamForBlurParamParal(const void* data, BokehBlurParam& out, size_t count) {
    bokehParseBlurRows(static_cast<const int32_t*>(data), count, out, true);
}

float getCurveValueParal(char* sensorName, image_metadata_t* meta, PortraitMode mode) {
    const int width = findBiggestFaceWidthParal(meta);
    DIZ_LOGI(ALGO_BOKEH, "face_width: %d", width);
    // strcmp needs a non-null string, so a null sensor name is replaced before the comparisons.
    const char* sensor = sensorName != nullptr ? sensorName : "";
    // For a large face the mode has no influence, and "s5k3m5" gets the common 1.5 because its own
    // test comes only further down.
    if (width >= 150) {
        if (std::strcmp(sensor, "imx362") == 0) return 1.8f;
        if (std::strcmp(sensor, "imx586") == 0) return 1.2f;
        return 1.5f;
    }
    // Tested before the mode, so this sensor keeps 1.8 in half portrait too. Another sensor with a
    // face of 149 gets 1.5 there and 1.1 in the other modes.
    if (std::strcmp(sensor, "s5k3m5") == 0) return 1.8f;
    return mode == kHalfPortrait ? 1.5f : 1.1f;
}

bool isBokehHdrSceneParal(int hdrType) { return isBokehHdrScene(hdrType); }

int getCurrentSceneTypeParal(char* sensorName, int iso, float luxIndex, int hdrType) {
    // Night wins over HDR: a night scene with hdrType 2 gives 2, and the same hdrType outside
    // night gives 1.
    if (isNightSceneTypeParal(sensorName, iso, luxIndex)) return 2;
    return isBokehHdrSceneParal(hdrType) ? 1 : 0;
}

}  // namespace paral
}  // namespace android
