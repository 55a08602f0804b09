// Blur strength: face rule, table lookup, capture level, curve value, scene tests, JSON rows.
#include "bokeh/v0/bokeh/VimvAridoBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"

namespace android {

namespace {

constexpr int kBlurPoints = 9;
// One scene type followed by nine points of three values: 1 + 9 * 3 = 28.
constexpr size_t kRowValues = 28;

bool sameName(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// A per-sensor JSON value: its first element, when found.
template <typename T>
bool sensorFirst(const char* key, const char* sensor, T* out) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, &count, sensor != nullptr ? sensor : "") != 0 ||
        value == nullptr || count == 0) {
        return false;
    }
    // T must match the stored element type, as the bytes are copied without conversion. When
    // nothing is found, out keeps its value, so callers choose their default after a false return.
    std::memcpy(out, value, sizeof(T));
    return true;
}

}  // namespace

// Converting an out-of-range double to int is undefined, hence the clamp first; NaN would pass
// through the clamp and is caught before it. 3e9 gives 2147483647 and -1.9 gives -1.
int32_t bokehTruncInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Drops the fraction, so 12.9 gives 12. Negative, non-finite and too large values all become 0; as
// a float the upper limit rounds to 2147483648, so every accepted value fits int32_t.
int32_t bokehFocusDistance(float cm) {
    if (!std::isfinite(cm) || cm < 0.0f || cm >= 2147483647.0f) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(cm));
}

int bokehBiggestFaceWidth(int32_t count, const int32_t (*faces)[4]) {
    if (count == 0) return 0;
    // A negative count still reads the first record, so faces must hold at least one row.
    if (count < 0) return faces[0][2];
    const int n = std::min<int32_t>(count, kBokehMaxFaces);
    int best = 0;
    for (int k = 1; k < n; ++k) {
        // Being larger in either field is enough to replace the best, so the result need not be
        // the greatest width: 100 x 100 followed by 90 x 120 returns 90.
        if (faces[k][2] > faces[best][2] || faces[k][3] > faces[best][3]) best = k;
    }
    return faces[best][2];
}

int bokehTableIntensity(int type, int faceWidth, int objectDistance, const BokehBlurParam* table) {
    if (table == nullptr) return 0;
    // Stays 0 when no row has this scene type, which makes the first row the fallback.
    size_t row = 0;
    for (size_t r = 0; r < kBokehBlurRows; ++r) {
        if ((*table)[r].sceneType == type) {
            row = r;
            break;
        }
    }
    const BokehBlurPoint* points = (*table)[row].param;
    size_t point = 0;
    // The first hit wins, so point order matters: object distances are expected to ascend and face
    // widths to descend. With object limits 50, 100, 200, a distance of 80 picks point 1. Without
    // a hit, or for another scene type, point 0 is used.
    for (size_t k = 0; k < kBlurPoints && (type == kBokehFaceScene || type == kBokehObjectScene); ++k) {
        const bool hit = type == kBokehObjectScene ? points[k].objectDistance >= objectDistance
                                                   : points[k].faceWidth <= faceWidth;
        if (hit) {
            point = k;
            break;
        }
    }
    const int intensity = points[point].blurIntensity;
    DIZ_LOGI(ALGO_BOKEH, "blur_scene_index:%lu, blur_param_index:%lu, blur_intensity:%d, face_width:%d, object_distance:%d",
             static_cast<unsigned long>(row), static_cast<unsigned long>(point), intensity, faceWidth, objectDistance);
    return intensity;
}

int bokehBlurLevel(int32_t count, const int32_t (*faces)[4], int objectDistance, PortraitMode mode,
                   const BokehLib* lib) {
    const BokehBlurParam* table = getBlurParam(mode, lib);
    // Stands only for a negative count, where no table is consulted. For other counts a null table
    // gives 0.
    int level = 30;
    if (count == 0) {
        level = bokehTableIntensity(kBokehObjectScene, 0, objectDistance, table);
    } else if (count > 0) {
        const int width = bokehBiggestFaceWidth(count, faces);
        DIZ_LOGI(ALGO_BOKEH, "face_width: %d", width);
        level = bokehTableIntensity(kBokehFaceScene, width, 0, table);
    }
    DIZ_LOGI(ALGO_BOKEH, "adjusted blur level for capture:%d", level);
    return level;
}

void bokehParseBlurRows(const int32_t* values, size_t count, BokehBlurParam& out, bool sceneInLog) {
    if (values == nullptr) return;
    int32_t work[kBokehBlurRows * kRowValues] = {};
    const size_t taken = std::min(count, kBokehBlurRows * kRowValues);
    std::memcpy(work, values, taken * sizeof(int32_t));
    // Only whole rows are used: 60 values make two rows and the last four are ignored. Rows of out
    // beyond those keep their contents.
    const size_t rows = taken / kRowValues;
    for (size_t r = 0; r < rows; ++r) {
        const int32_t* v = work + r * kRowValues;
        out[r].sceneType = static_cast<BokehSceneType>(v[0]);
        // Point k starts at value 1 + 3k, so the last one, k = 8, takes values 25 to 27.
        for (int k = 0; k < kBlurPoints; ++k) {
            BokehBlurPoint& p = out[r].param[k];
            p.faceWidth = v[1 + k * 3];
            p.objectDistance = v[2 + k * 3];
            p.blurIntensity = v[3 + k * 3];
            if (sceneInLog) {
                DIZ_LOGD(ALGO_BOKEH, "scene_type:%d, face:%d, objectdistance:%d, blur intensity:%d", v[0], p.faceWidth,
                         p.objectDistance, p.blurIntensity);
            } else {
                DIZ_LOGD(ALGO_BOKEH, "face:%d, objectdistance:%d, blur intensity:%d", p.faceWidth, p.objectDistance,
                         p.blurIntensity);
            }
        }
    }
}

int findBiggestFaceWidth(image_metadata_t* meta) {
    return meta != nullptr ? bokehBiggestFaceWidth(meta->face_num, meta->faces) : 0;
}

float getCurveValue(char* sensorName, image_metadata_t* meta, PortraitMode mode) {
    (void)mode;
    // The face width is only logged. The curve depends on the sensor alone: the JSON value when
    // there is one, otherwise a default by name.
    DIZ_LOGI(ALGO_BOKEH, "face_width: %d", findBiggestFaceWidth(meta));
    const char* sensor = sensorName != nullptr ? sensorName : "";
    float curve = 0.0f;
    if (sensorFirst("diz.params.bokeh.curve_val", sensor, &curve)) {
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh curve_val is %f ", sensor, static_cast<double>(curve));
        return curve;
    }
    DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh curve_val use defalut !!!", sensor);
    if (sameName(sensor, "imx362")) return 1.8f;
    if (sameName(sensor, "imx586")) return 1.2f;
    return 1.5f;
}

// Every mode other than kHalfPortrait gets the full-portrait table. The pointer refers into lib
// and is valid only as long as lib is.
const BokehBlurParam* getBlurParam(PortraitMode mode, const BokehLib* lib) {
    if (lib == nullptr) return nullptr;
    return mode == kHalfPortrait ? &lib->halfPortraitBlur : &lib->fullPortraitBlur;
}

int getBlurIntensity(BokehSceneType type, int faceWidth, int objectDistance, const BokehBlurParam* table) {
    return bokehTableIntensity(type, faceWidth, objectDistance, table);
}

// Null metadata counts as no faces, so the level comes from the object-distance row; a null af
// makes that distance 0. kNoFaces merely gives the call a valid array.
int adjustBlurLevel(image_metadata_t* meta, VimoAfFocusPos* af, PortraitMode mode, const BokehLib* lib) {
    static const int32_t kNoFaces[kBokehMaxFaces][4] = {};
    return bokehBlurLevel(meta != nullptr ? meta->face_num : 0, meta != nullptr ? meta->faces : kNoFaces,
                          af != nullptr ? af->objectDistance : 0, mode, lib);
}

bool isBokehHdrScene(int hdrType) { return hdrType >= 1 && hdrType <= 4; }

bool isNightSceneType(char* sensorName, int iso) {
    const char* sensor = sensorName != nullptr ? sensorName : "";
    int32_t threshold = 0;
    if (sensorFirst("diz.params.bokeh.night.scene.threshold", sensor, &threshold)) {
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh night scene threshold is %d ", sensor, threshold);
    } else {
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh night scene threshold use defalut !!!", sensor);
        if (sameName(sensor, "imx362")) {
            threshold = 800;
        } else if (sameName(sensor, "imx586") || sameName(sensor, "imx689") || sameName(sensor, "ov64b")) {
            threshold = 600;
        } else {
            threshold = 1600;
        }
    }
    // Strictly greater: with the default of 800 for imx362, ISO 800 is not night and 801 is.
    return iso > threshold;
}

// Night is tested first and wins over HDR: a night ISO with hdrType 2 returns 2, not 1.
int getCurrentSceneType(char* sensorName, int iso, int hdrType) {
    if (isNightSceneType(sensorName, iso)) return 2;
    return isBokehHdrScene(hdrType) ? 1 : 0;
}

// count is the number of int32_t values in data, not bytes or rows.
void ParseJsonParamForBlurParam(const void* data, BokehBlurParam& out, size_t count) {
    bokehParseBlurRows(static_cast<const int32_t*>(data), count, out);
}

}  // namespace android
