// Tuning of the fusion's super-resolution merge: the JSON set by scene and in-sensor zoom, the
// built-in set, and the row by zoom and ISO.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

using fusion::FusionSuperPhotoRuntimeParams;
using fusion::JsonParamSuperphoto;
using fusion::super_photo_param_t_bytype;
using fusion::SuperPhotoIsoRow;
using fusion::SuperPhotoZoomBlock;

namespace {

// JSON values arrive as floats even where the field is an integer; the row count and each integer
// field of a row pass through here, so they share one conversion rule.
int32_t truncatedWord(float v) {
    return dizcommon::saturatedInt32(v);
}

// Gives each zoom block the same ten rows, so with the built-in set only the ISO changes the
// result. ISO 1500, for example, passes 8000 down to 2000 and stops at 1200: noise reduction 2,
// colour filter 1, sharpening 1.
super_photo_param_t_bytype makeDefaults() {
    // Exclusive upper bounds, ascending because superPhotoZoomBlock takes the first one above the
    // zoom.
    static const float kZoom[fusion::kSuperPhotoBlocks] = {1.5f, 3.0f, 4.0f, 10.0f, 100.0f};
    // Columns are ISO threshold, noise reduction, colour filter and sharpening. The ISO column
    // must descend, and the closing 0 gives every non-negative ISO a row.
    static const float kRows[10][4] = {{8000, 4, 2, 2}, {7000, 4, 2, 2}, {5000, 3, 1, 1}, {3200, 3, 1, 1},
                                       {2000, 3, 1, 1}, {1200, 2, 1, 1}, {800, 2, 1, 1},  {400, 1, 1, 1},
                                       {200, 1, 1, 1},  {0, 1, 1, 1}};
    super_photo_param_t_bytype t;
    for (int k = 0; k < fusion::kSuperPhotoBlocks; ++k) {
        SuperPhotoZoomBlock& b = t.blocks[k];
        b.zoom = kZoom[k];
        for (int r = 0; r < 10; ++r) {
            SuperPhotoIsoRow& row = b.rows[r];
            row.iso = static_cast<int32_t>(kRows[r][0]);
            std::fill(std::begin(row.params.noiseReduction), std::end(row.params.noiseReduction), kRows[r][1]);
            std::fill(std::begin(row.params.colorFilter), std::end(row.params.colorFilter), kRows[r][2]);
            std::fill(std::begin(row.params.sharpen), std::end(row.params.sharpen), kRows[r][3]);
            row.params.isoValue = -1;
            row.params.gain = -1.0f;
            const int32_t settings[6] = {0, 0, 0, 60, 8, 15};
            std::copy(settings, settings + 6, row.params.settings);
        }
    }
    return t;
}

// Only an exact 1 counts as in-sensor zoom here: a face with izoom 2 meets none of the tests and
// gets the plain no-face key.
const char* sceneKey(fusion::superphoto_params_select_scene scene, int izoom) {
    if (scene == 1 && izoom == 1) return "com.tavro.diz.params.fusion.superphoto.izoom.haveface";
    if (scene == 1 && izoom == 0) return "com.tavro.diz.params.fusion.superphoto.haveface";
    if (scene == 0 && izoom == 1) return "com.tavro.diz.params.fusion.superphoto.izoom.noface";
    return "com.tavro.diz.params.fusion.superphoto.noface";
}

constexpr const char* kNoFaceKey = "com.tavro.diz.params.fusion.superphoto.noface";

// A JSON set when the key holds all of one; logged (the fall-back read in a line of its own).
bool readSet(const char* key, const char* sensor, bool fallback, super_photo_param_t_bytype& table) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor);
    if (fallback) {
        DIZ_LOGI(ALGO_FUSION,
                 "get supersensor json param com.tavro.diz.params.supersensor.noface, pData: %p, count: %d, sensorName: %s",
                 value, static_cast<int>(count), sensor);
    } else {
        DIZ_LOGI(ALGO_FUSION, "get supersensor json param %s , pData: %p, count: %d, sensorName: %s", key, value,
                 static_cast<int>(count), sensor);
    }
    if (value == nullptr || count == 0) return false;
    // The copy below has a fixed size, so a shorter set is refused before it could be read past
    // its end. A longer one is taken and its tail ignored. On either refusal the table keeps what
    // the caller put in it.
    if (count < static_cast<size_t>(fusion::kSuperPhotoJsonValues)) {
        DIZ_LOGE(ALGO_FUSION, "supersensor json param %s holds %zu of %d values, not taken", key, count,
                 fusion::kSuperPhotoJsonValues);
        return false;
    }
    DIZ_LOGI(ALGO_FUSION, "getJsonMetadata, pData: %p, count: %lu", value, static_cast<unsigned long>(count));
    auto json = std::make_unique<JsonParamSuperphoto>();
    std::memcpy(json->values, value, sizeof(json->values));
    populateJsonToDIZSuperPhotoData(*json, &table);
    return true;
}

}  // namespace

namespace fusion {

const super_photo_param_t_bytype& superPhotoDefaults() {
    static const super_photo_param_t_bytype kDefaults = makeDefaults();
    return kDefaults;
}

int superPhotoZoomBlock(const super_photo_param_t_bytype& table, float userZoom) {
    for (int k = 0; k < kSuperPhotoBlocks; ++k) {
        if (table.blocks[k].zoom > userZoom) return k;
    }
    return 0;
}

// The first match wins, so rows must be sorted by falling ISO. An ISO below every threshold gets
// row 0, the same row as the highest ISO.
int superPhotoIsoRow(const SuperPhotoZoomBlock& block, int iso) {
    for (int r = 0; r < kSuperPhotoRows; ++r) {
        if (block.rows[r].iso <= iso) return r;
    }
    return 0;
}

}  // namespace fusion

// The set is one row count, then equally long blocks of a zoom threshold followed by its rows. The
// table is cleared first, so rows past the count hold no leftovers of the built-in set. The result
// is 0 even for a null table and tells the caller nothing.
int populateJsonToDIZSuperPhotoData(JsonParamSuperphoto& json, super_photo_param_t_bytype* table) {
    if (table == nullptr) return 0;
    *table = super_photo_param_t_bytype();
    const float* v = json.values;
    const int rows = std::clamp(truncatedWord(v[0]), 0, fusion::kSuperPhotoRows);
    // How a count past the table is answered is this code's choice; the line is its own.
    if (truncatedWord(v[0]) != rows)
        DIZ_LOGE(ALGO_FUSION, "superphoto json row count %f held to %d", static_cast<double>(v[0]), rows);
    for (int k = 0; k < fusion::kSuperPhotoBlocks; ++k) {
        const float* block = v + 1 + k * fusion::kSuperPhotoBlockValues;
        SuperPhotoZoomBlock& out = table->blocks[k];
        // A whole unsigned number: 1.5 -> 1.0, negative -> 0.0.
        const float z = block[0];
        // Flooring shifts the block limits: a JSON 1.5 is stored as 1.0, so a zoom of 1.2 passes
        // over that block, although the built-in 1.5 would take it. NaN fails the first comparison
        // and becomes 0.0, which no zoom of 1 or more can match.
        out.zoom = z >= 1.0f ? (z < 4294967296.0f ? std::floor(z) : 4294967296.0f) : 0.0f;
        for (int r = 0; r < rows; ++r) {
            const float* w = block + 1 + r * fusion::kSuperPhotoRowValues;
            SuperPhotoIsoRow& row = out.rows[r];
            row.iso = truncatedWord(w[0]);
            // Word 0 is the ISO threshold, 1 to 30 are three groups of ten strengths, and 31 to 39
            // are the single settings, with only the gain kept as a float.
            std::copy(w + 1, w + 11, row.params.noiseReduction);
            std::copy(w + 11, w + 21, row.params.colorFilter);
            std::copy(w + 21, w + 31, row.params.sharpen);
            row.params.setting30 = truncatedWord(w[31]);
            row.params.isoValue = truncatedWord(w[32]);
            row.params.gain = w[33];
            for (int i = 0; i < 6; ++i) row.params.settings[i] = truncatedWord(w[34 + i]);
        }
    }
    return 0;
}

// The caller's buffer must hold a whole FusionSuperPhotoRuntimeParams; with a null name or buffer
// it stays unwritten. The high-resolution and mask-zoom flags are only logged and do not affect
// the choice.
void fusionAPSsuperZoomConfigPara(char* sensorName, float userZoom, bool isHighRes, bool maskZoom, int iso,
                                  void* runtimeParams, int /*unused*/, fusion::superphoto_params_select_scene scene,
                                  int izoom) {
    if (sensorName == nullptr || runtimeParams == nullptr) return;
    DIZ_LOGI(ALGO_FUSION, "mask_zoom: %d, is_high_Res: %d, setting_type: %d, usr_zoom: %f", maskZoom ? 1 : 0,
             isHighRes ? 1 : 0, 0, static_cast<double>(userZoom));
    auto table = std::make_unique<super_photo_param_t_bytype>(fusion::superPhotoDefaults());
    const char* key = sceneKey(scene, izoom);
    if (!readSet(key, sensorName, false, *table) && !readSet(kNoFaceKey, sensorName, true, *table)) {
        DIZ_LOGE(ALGO_FUSION, "get supersensor json param  failed, use default param");
        *table = fusion::superPhotoDefaults();
    }
    const int k = fusion::superPhotoZoomBlock(*table, userZoom);
    const int r = fusion::superPhotoIsoRow(table->blocks[k], iso);
    const FusionSuperPhotoRuntimeParams& p = table->blocks[k].rows[r].params;
    std::memcpy(runtimeParams, &p, sizeof(p));
    DIZ_LOGI(ALGO_FUSION,
             "VDSuperPhotoSelectsensor:%s,VDSuperPhotoSelectzoomtype:%d, VDSuperPhotoSelectisopara:%d, usr_zoom:%f, "
             "iso_value:%d",
             sensorName, k, r, static_cast<double>(userZoom), iso);
    DIZ_LOGI(ALGO_FUSION, "super photo iso:%d,noiseRe:%f,colorFilter:%f,sharpen:%f, rparams.isoValue %d ,rparams.gain %f",
             iso, static_cast<double>(p.noiseReduction[0]), static_cast<double>(p.colorFilter[0]),
             static_cast<double>(p.sharpen[0]), p.isoValue, static_cast<double>(p.gain));
}

}  // namespace android
