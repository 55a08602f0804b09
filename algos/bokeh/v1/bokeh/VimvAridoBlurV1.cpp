// Generation-1 blur strength and refocus helpers.
#include "bokeh/v1/bokeh/VimvAridoBlurV1.h"

#include <cstdio>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

namespace android {

namespace {

// A null first argument matches no name, which lets callers pass an unknown sensor. The second
// argument is not tested and must be a real string.
bool is(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

}  // namespace

int bokehFillFaceInfoV1(BokehMetaData* meta, APSRECT* frame, bokehv1::image_metadata_t* image) {
    // The count, rectangles and angles are filled together by the shared scaler; a null image is
    // skipped and still returns 0.
    if (image != nullptr) bokehScaleFaces(meta, frame, &image->face_num, image->faces, image->faceAngles);
    return 0;
}

int bokehFillAfInfoV1(CameraMetadataDIZ* camera, WeightedRegion* region, bokeh_rect_t* out, unsigned faceCount) {
    if (camera == nullptr || region == nullptr || out == nullptr) return 0;
    const int scale = bokehPropInt(BokehProp::FocusScale);
    *out = {0, 0, 0, 0};
    // Both sizes are divisors below. The rectangle was zeroed just before, so this exit hands back
    // an empty one.
    if (camera->fovRectIFE.width == 0 || camera->fovRectIFE.height == 0) {
        DIZ_LOGE(ALGO_BOKEH, "fovRectIFE %dx%d: no focus rectangle", camera->fovRectIFE.width,
                 camera->fovRectIFE.height);
        return 0;
    }
    // These ratios take the region from field-of-view units to the applied crop: a crop 4000 wide
    // over a field 2000 wide gives 2.0, so an xmin of 500 lands at 1000.
    const float wr = static_cast<float>(camera->ifeAppliedCrop.width) / static_cast<float>(camera->fovRectIFE.width);
    const float hr = static_cast<float>(camera->ifeAppliedCrop.height) / static_cast<float>(camera->fovRectIFE.height);
    DIZ_LOGI(ALGO_BOKEH, "widthRatio:%f, heightRatio:%f", static_cast<double>(wr), static_cast<double>(hr));
    const int32_t x = bokehTruncInt(static_cast<double>(wr) * region->xmin);
    const int32_t y = bokehTruncInt(static_cast<double>(hr) * region->ymin);
    // The difference is formed in double, so extreme region bounds cannot overflow as an integer
    // subtraction could.
    const int32_t w = bokehTruncInt(static_cast<double>(wr) * (static_cast<double>(region->xmax) - region->xmin));
    const int32_t h = bokehTruncInt(static_cast<double>(hr) * (static_cast<double>(region->ymax) - region->ymin));
    // Any detected face, or a property of 1 or less, leaves the size alone; the divisor is thus at
    // least 1.
    const int32_t d = faceCount == 0 && scale > 1 ? scale : 1;
    out->width = w / d;
    out->height = h / d;
    // Adding half the old size and taking off half the new one keeps the centre. With x 1000, w
    // 400 and d 2 the width is 200 and left is 1000 + 200 - 100 = 1100, so the centre stays at
    // 1200.
    out->left = bokehTruncInt(static_cast<double>(x) + w / 2 - out->width / 2);
    out->top = bokehTruncInt(static_cast<double>(y) + h / 2 - out->height / 2);
    return 0;
}

int getBlurIntensityV1(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table) {
    return bokehTableIntensity(type, faceWidth, objectDistance, table);
}

int adjustBlurLevelV1(bokehv1::image_metadata_t* image, VimoAfFocusPos* position, PortraitMode mode,
                      const BokehLib* lib) {
    // Stands in for the face array of a null image, so the shared function gets a real array along
    // with the count 0.
    static const int32_t kNoFaces[kBokehMaxFaces][4] = {};
    return bokehBlurLevel(image != nullptr ? image->face_num : 0, image != nullptr ? image->faces : kNoFaces,
                          position != nullptr ? position->objectDistance : 0, mode, lib);
}

float getCurveValueV1(const char* sensorName, bokehv1::image_metadata_t* image, PortraitMode mode) {
    const int width = findBiggestFaceWidthV1(image);
    DIZ_LOGI(ALGO_BOKEH, "face_width: %d", width);
    // From a width of 150 up the sensor alone decides and the portrait mode is ignored. An
    // "imx586" gives 1.2 at width 200, but 1.5 at width 100 in kHalfPortrait.
    if (width >= 150) {
        if (is(sensorName, "imx362")) return 1.8f;
        if (is(sensorName, "imx586")) return 1.2f;
        return 1.5f;
    }
    if (is(sensorName, "s5k3m5")) return 1.8f;
    return mode == kHalfPortrait ? 1.5f : 1.1f;
}

int32_t bokehLightSpotStrengthV1(const char* sensorName, float lux, int iso) {
    // The buffer holds 32 characters and the terminator; a longer name is cut and a null one
    // becomes empty. It also supplies the writable char* that isNightSceneTypeV1 takes.
    char name[33] = {};
    std::snprintf(name, sizeof(name), "%s", sensorName != nullptr ? sensorName : "");
    int32_t strength = 64;
    if (bokehFixedLightSpot(name, lux, isNightSceneTypeV1(name, iso), 64, &strength)) return strength;
    const void* value = nullptr;
    size_t count = 0;
    // The table is read only if the lookup returned 0. When the table yields no strength, control
    // falls through to the literal 64, whatever strength holds by then.
    if (DIZJsonParser::getJsonMetadata("diz.params.bokeh.lightspotstrength", &value, &count, name) == 0 &&
        bokehLightSpotFromTable(lux, static_cast<const float*>(value), count, &strength)) {
        return strength;
    }
    DIZ_LOGI(ALGO_BOKEH, "getJsonMetadata lightspotstrength Null");
    return 64;
}

int findBiggestFaceWidthV1(bokehv1::image_metadata_t* image) {
    // A null image counts as width 0, which sends getCurveValueV1 to its small-face values.
    return image != nullptr ? bokehBiggestFaceWidth(image->face_num, image->faces) : 0;
}

const BokehBlurParam* getBlurParamV1(PortraitMode mode, const BokehLib* lib) { return getBlurParam(mode, lib); }

bool isOverlapV1(bokeh_rect_t a, bokeh_rect_t b) { return isOverlap(a, b); }

bool isBokehHdrSceneV1(int hdrType) { return isBokehHdrScene(hdrType); }

bool isNightSceneTypeV1(char* sensorName, int iso) {
    int threshold = 1600;
    if (is(sensorName, "imx362")) {
        threshold = 800;
    } else if (is(sensorName, "imx586") || is(sensorName, "imx689")) {
        threshold = 600;
    }
    // The bound itself is not night: on "imx362" ISO 800 is false and 801 is true. A null or
    // unlisted sensor uses 1600.
    return iso > threshold;
}

int getCurrentSceneTypeV1(char* sensorName, int iso, int hdrType) {
    // Night is tested first and wins over HDR, so a night capture with an HDR type still returns
    // 2.
    if (isNightSceneTypeV1(sensorName, iso)) return 2;
    return isBokehHdrSceneV1(hdrType) ? 1 : 0;
}

}  // namespace android
