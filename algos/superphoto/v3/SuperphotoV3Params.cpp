// Tuning of the engine interface: the general block, the AISR list and the other register-time
// keys, the stored sets by faces, in-sensor zoom, bracket and capture mode, and the brightness
// noise-reduction sets.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "dizcommon/DIZSaturate.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "superphoto/v3/SuperphotoV3.h"

namespace android {
namespace superphotov3 {

namespace {

// Turns configured number lists into the strengths of one engine run. readRegisterKeys fills the
// shared State, which later calls read back. For a run, parseJsonParamsV3 picks a key from faces,
// capture mode and bracket, loads that set through readSet and storedSetFrom into a table of zoom
// blocks and ISO rows, and copies one row into the engine's process record;
// parseJsonBrightNRAdjustments does the same for the brightness values. Both take the bracket mode
// and the izoom flag from State, so these must be set before either is called.
constexpr const char* kGeneralKey = "com.tavro.diz.params.superphoto";
constexpr const char* kBaseKey = "com.tavro.diz.params.superphoto.noface.v3";
constexpr int kUltraHdMode = 14;
// Zoom bounds at the even places and the scale for the range between them at the odd ones: from
// 2.0 up to 2.8 the scale is 1.0, from 2.8 to 3.2 it is 1.4, from 3.2 to 5.1 it is 1.6.
const float kAisrDefaults[] = {2.0f, 1.0f, 2.8f, 1.4f, 3.2f, 1.6f, 5.1f};

// Keys whose missing set falls back to the no-face set.
constexpr const char* kVariantKeys[] = {
    "com.tavro.diz.params.superphoto.haveface.v3",      "com.tavro.diz.params.superphoto.noface.v3.izoom",
    "com.tavro.diz.params.superphoto.haveface.v3.izoom", "com.tavro.diz.params.ultraHighDefinition.noface.v3",
    "com.tavro.diz.params.ultraHighDefinition.haveface.v3", "com.tavro.diz.params.ultraHighDefinition.motion.v3",
    "com.tavro.diz.params.superphoto.havemotion.v3",
};

// Both key choosers test this before the face count, so a motion bracket wins over faces.
bool motionBracket(int bracketMode) { return bracketMode == 1 || bracketMode == 11; }

super_photo_param_t_bytype makeBuiltIn() {
    // The older interface's table, with the blending and pre-sharpen values of the used entries.
    const fusion::super_photo_param_t_bytype& old = fusion::superPhotoDefaults();
    // Zeroed first, because movingObjectNoiseRemoval has no source in the older table and must not
    // stay undefined.
    super_photo_param_t_bytype t{};
    for (int k = 0; k < kBlocks; ++k) {
        t.blocks[k].zoom = old.blocks[k].zoom;
        for (int r = 0; r < kRows; ++r) {
            const fusion::SuperPhotoIsoRow& o = old.blocks[k].rows[r];
            IsoEntry& e = t.blocks[k].rows[r];
            e.iso = o.iso;
            std::copy(std::begin(o.params.noiseReduction), std::end(o.params.noiseReduction), e.luminance);
            std::copy(std::begin(o.params.colorFilter), std::end(o.params.colorFilter), e.chroma);
            std::copy(std::begin(o.params.sharpen), std::end(o.params.sharpen), e.sharpen);
            e.contrastStretching = o.params.setting30;
            e.word32 = o.params.isoValue;
            e.word33 = o.params.gain;
            e.dynamicRangeBoost = o.params.settings[0];
            e.lowIntensityBoost = o.params.settings[1];
            e.colorBoost = o.params.settings[2];
            e.deghostingStrength = o.params.settings[3];
            e.effectiveFrames = o.params.settings[4];
            e.inputSharpnessThreshold = o.params.settings[5];
            // Rows from 10 on keep zero in these three fields.
            if (r < 10) {
                e.alphaBlendingWeight = 0.5f;
                e.alphaBlendingStep = 0.05f;
                e.preSharpenStrength = 2.0f;
            }
        }
    }
    return t;
}

// Success is judged by the count, not by the parser's return code: a count of 0 gives null even if
// a pointer was set. The pointer goes to the parser's own data, so callers copy from it and do not
// free it.
const void* lookup(const char* key, const char* sensor, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &v, count, sensor);
    return *count != 0 ? v : nullptr;
}

// The stored set of a key for the sensor, converted; false when not configured or not whole.
bool readSet(const char* key, const char* sensor, super_photo_param_t_bytype* table) {
    size_t n = 0;
    const void* v = lookup(key, sensor, &n);
    DIZ_LOGI(ALGO_SUPERPHOTO, "get supersensor json param %s , pData: %p, count: %d, sensorName: %s, s_isSupportIzoom is %d",
             key, v, static_cast<int>(n), sensor, state().isSupportIzoom ? 1 : 0);
    // A set of the wrong size counts as missing here, which sends parseJsonParamsV3 on to its
    // fallback.
    return v != nullptr && storedSetFrom(v, n, table);
}

}  // namespace

// On false, out is left untouched. Callers rely on that: they load the default into the variable
// first and may ignore the result.
bool jsonValue(const char* key, void* out, size_t bytes, const char* sensor) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, sensor) != 0 || v == nullptr || n == 0) return false;
    std::memcpy(out, v, bytes);
    return true;
}

// The one State shared by the register-time reading and the process calls, built on the first
// call. Its fields carry no lock of their own.
State& state() {
    static State s;
    return s;
}

// A false result leaves the block as it was.
bool generalBlockFrom(const int32_t* values, size_t count, GeneralBlock* out) {
    if (values == nullptr || count == 0 || out == nullptr) return false;
    // Extra values are dropped, and a list shorter than kGeneralValues overwrites just the front,
    // so the tail keeps its earlier contents.
    std::copy(values, values + std::min<size_t>(count, kGeneralValues), out->v);
    return true;
}

// Reads a switch, a count of zoom bounds, one skipped value, then bounds and scales in tenths by
// turns. Null or empty input changes nothing, not even the entries.
void aisrListFrom(const int32_t* values, size_t count, AisrList* out) {
    if (values == nullptr || count == 0 || out == nullptr) return;
    out->header[0] = values[0];
    if (count >= 2) out->header[1] = values[1];
    // Widened to 64 bits so that 2 * n + 2 cannot overflow for a huge configured count.
    const int64_t n = out->header[1];
    // With n bounds there are n - 1 scales between them, so 2n - 1 entries follow three leading
    // values. For n = 4 the list must hold 10 values and gives 7 entries, as many as the defaults.
    if (count >= 2 && n >= 1 && static_cast<int64_t>(count) == 2 * n + 2) {
        out->entries.clear();
        // Index 2 is passed over. A stored 28 becomes 2.8.
        for (size_t i = 3; i < count; ++i) out->entries.push_back(static_cast<float>(values[i]) / 10.0f);
        return;
    }
    // The header has already been taken over at this point, so the switch in header[0] still holds
    // with the default entries, while header[1] may not match them. aisrOutputSize therefore also
    // checks the entry count.
    DIZ_LOGE(ALGO_SUPERPHOTO, "aisr params count error, use default params");
    out->entries.assign(std::begin(kAisrDefaults), std::end(kAisrDefaults));
}

// Each key is read on its own: a missing one leaves its part of State alone and does not stop the
// others.
void readRegisterKeys() {
    State& s = state();
    size_t n = 0;
    const auto* g = static_cast<const int32_t*>(lookup(kGeneralKey, "", &n));
    if (generalBlockFrom(g, n, &s.general)) {
        const int32_t* v = s.general.v;
        DIZ_LOGI(ALGO_SUPERPHOTO,
                 "estimateTime: %d, (%d, %d), gainThreshold(%d, %d), Zoom Level Type0: %d, %d, %d, Type1: %d, %d, %d, "
                 "%d, EstimateRuntimeMem: %d",
                 v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[22]);
        DIZ_LOGI(ALGO_SUPERPHOTO,
                 "AISR override luminanceNoiseReduction: %d, sharpen: %d, movingObjectNoiseRemoval: %d, "
                 "preSharpenStrength: %d, effectiveFrames: %d, baseFrame: %d, numberOfNLMNeighbors: %d, "
                 "inputSharpnessThreshold: %d, saveMotionFilteringMask: %d ",
                 v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21]);
        s.estimateMs = v[kEstimateTime];
        s.lastUs = v[kEstimateTime];
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get %s failed", kGeneralKey);
    }
    const auto* crop = static_cast<const int32_t*>(lookup("com.tavro.diz.OffIzoomCropRegion", "", &n));
    if (crop != nullptr) {
        // Any nonzero value switches it on; without the key the earlier value stays.
        s.izoomCropRegion = *crop != 0;
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto diz IzoomCropRegion:%d", s.izoomCropRegion ? 1 : 0);
    }
    aisrListFrom(static_cast<const int32_t*>(lookup("com.tavro.params.aisr", "", &n)), n, &s.aisr);
}

// Count is in floats, not bytes. On false the table has not been touched, so the caller can still
// fill it from another set.
bool storedSetFrom(const void* values, size_t count, super_photo_param_t_bytype* table) {
    if (values == nullptr || table == nullptr) return false;
    // Only a whole set is read; a shorter or longer one leaves the built-in table.
    if (count != static_cast<size_t>(kSetValues)) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "superphoto json set holds %zu of %d values, not taken", count, kSetValues);
        return false;
    }
    // Copied to the heap because populateJsonToDIZDataV3 takes a whole record by reference, and
    // such a set is large for a stack.
    auto json = std::make_unique<JsonParamSuperphoto>();
    std::memcpy(json->values, values, sizeof(json->values));
    populateJsonToDIZDataV3(*json, table);
    return true;
}

// Built on first use and then shared as const; users copy it before changing anything.
const super_photo_param_t_bytype& builtInTable() {
    static const super_photo_param_t_bytype kTable = makeBuiltIn();
    return kTable;
}

// Order of precedence: zoom HDR, motion bracket, faces, then no face. Within the last three, ultra
// HD comes before izoom. Two faces, bracket mode 11 and capture mode 14 give the ultra HD motion
// key, whatever the izoom flag says.
const char* setKey(int faceCount, int captureMode, bool izoom, int bracketMode, int featureType) {
    // These two keys are absent from kVariantKeys, so a missing zoom HDR set goes straight to the
    // built-in table and not to the no-face set.
    if (featureType == kZoomHdr)
        return faceCount < 1 ? "com.tavro.diz.params.superphoto.zoomhdr.noface.v3"
                             : "com.tavro.diz.params.superphoto.zoomhdr.haveface.v3";
    const bool uhd = captureMode == kUltraHdMode;
    // Motion has no izoom set of its own and shares the no-face izoom one.
    if (motionBracket(bracketMode))
        return uhd ? "com.tavro.diz.params.ultraHighDefinition.motion.v3"
                   : izoom ? "com.tavro.diz.params.superphoto.noface.v3.izoom"
                           : "com.tavro.diz.params.superphoto.havemotion.v3";
    if (faceCount > 0)
        return uhd ? "com.tavro.diz.params.ultraHighDefinition.haveface.v3"
                   : izoom ? "com.tavro.diz.params.superphoto.haveface.v3.izoom"
                           : "com.tavro.diz.params.superphoto.haveface.v3";
    return uhd ? "com.tavro.diz.params.ultraHighDefinition.noface.v3"
               : izoom ? "com.tavro.diz.params.superphoto.noface.v3.izoom" : kBaseKey;
}

// Same precedence as setKey but without the feature type, so a zoom HDR run takes the ordinary
// brightness sets. The izoom keys spell BrightnessNR with a capital B; the strings must match the
// configured keys exactly.
const char* brightKey(int faceCount, int captureMode, bool izoom, int bracketMode) {
    const bool uhd = captureMode == kUltraHdMode;
    if (motionBracket(bracketMode))
        return uhd ? "com.tavro.diz.params.ultraHighDefinition.motion.brightnessNR"
                   : izoom ? "com.tavro.diz.params.superphoto.noface.BrightnessNR.izoom"
                           : "com.tavro.diz.params.superphoto.havemotion.brightnessNR";
    if (faceCount >= 1)
        return uhd ? "com.tavro.diz.params.ultraHighDefinition.haveface.brightnessNR"
                   : izoom ? "com.tavro.diz.params.superphoto.haveface.BrightnessNR.izoom"
                           : "com.tavro.diz.params.superphoto.haveface.brightnessNR";
    return uhd ? "com.tavro.diz.params.ultraHighDefinition.noface.brightnessNR"
               : izoom ? "com.tavro.diz.params.superphoto.noface.BrightnessNR.izoom"
                       : "com.tavro.diz.params.superphoto.noface.brightnessNR";
}

}  // namespace superphotov3

// Unpacks the flat list: one row count, then kBlocks blocks of kBlockValues floats, each a zoom
// value followed by rows of kRowValues floats. It returns 0 in every case, also for a null table,
// so the result tells nothing.
int populateJsonToDIZDataV3(superphotov3::JsonParamSuperphoto& json, superphotov3::super_photo_param_t_bytype* table) {
    using namespace superphotov3;
    if (table == nullptr) return 0;
    // Rows past the stored row count are not written below and stay zero.
    std::memset(table, 0, sizeof(*table));
    const float* v = json.values;
    auto word = [](float f) { return dizcommon::saturatedInt32(f); };
    // The count comes from configuration and bounds the writes into out.rows, so it is held to the
    // array: 100 becomes kRows and -3 becomes 0.
    const int rows = std::clamp(word(v[0]), 0, kRows);
    for (int k = 0; k < kBlocks; ++k) {
        // The stride is fixed and does not depend on rows; a set with fewer used rows still
        // carries full-sized blocks.
        const float* block = v + 1 + k * kBlockValues;
        ZoomBlock& out = table->blocks[k];
        out.zoom = block[0];
        for (int r = 0; r < rows; ++r) {
            // Within a row, 0 is the ISO, 1 to 30 are three groups of ten strengths, and 31 to 43
            // are single settings.
            const float* w = block + 1 + r * kRowValues;
            IsoEntry& e = out.rows[r];
            e.iso = word(w[0]);
            std::copy(w + 1, w + 11, e.luminance);
            std::copy(w + 11, w + 21, e.chroma);
            std::copy(w + 21, w + 31, e.sharpen);
            e.contrastStretching = word(w[31]);
            e.word32 = word(w[32]);
            e.word33 = w[33];
            // The order of this list is the order of w[34] to w[39]; swapping two names would
            // silently swap two settings.
            int32_t* ints[] = {&e.dynamicRangeBoost, &e.lowIntensityBoost,  &e.colorBoost,
                               &e.deghostingStrength, &e.effectiveFrames, &e.inputSharpnessThreshold};
            for (int i = 0; i < 6; ++i) *ints[i] = word(w[34 + i]);
            e.alphaBlendingWeight = w[40];
            e.alphaBlendingStep = w[41];
            e.preSharpenStrength = w[42];
            e.movingObjectNoiseRemoval = word(w[43]);
        }
    }
    return 0;
}

// Returns -1 for a null argument, with nothing written, and also when the built-in table had to be
// used, with the process record filled all the same. A -1 therefore does not mean that the record
// is unusable.
int parseJsonParamsV3(char* sensorName, float zoomRatio, int iso, int faceCount, void* process, int captureMode,
                      int featureType) {
    using namespace superphotov3;
    if (sensorName == nullptr || process == nullptr) return -1;
    const State& s = state();
    auto table = std::make_unique<super_photo_param_t_bytype>();
    const char* key = setKey(faceCount, captureMode, s.isSupportIzoom, s.bracketMode, featureType);
    int result = 0;
    if (!readSet(key, sensorName, table.get())) {
        // The no-face key itself is not in the list, as looking it up again would fail the same
        // way.
        const bool variant = std::any_of(std::begin(kVariantKeys), std::end(kVariantKeys),
                                         [key](const char* k) { return std::strcmp(k, key) == 0; });
        bool found = false;
        if (variant) {
            DIZ_LOGI(ALGO_SUPERPHOTO,
                     "TagBaseIzoom, TagFace, TagMotion, TagFaceIzoom or UltraHighDefinitionParams is NULL, use "
                     "SuperphotoParamsTagBase param");
            found = readSet(kBaseKey, sensorName, table.get());
        }
        if (!found) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "get supersensor json param  failed, use default param");
            *table = builtInTable();
            result = -1;
        }
    }
    // Zoom chooses the block first, then ISO chooses a row within that block.
    const int k = zoomBlockOf(table->blocks, zoomRatio);
    const int r = isoEntryOf(table->blocks[k], iso);
    const IsoEntry& e = table->blocks[k].rows[r];
    auto* p = static_cast<VDSuperPhotoProcessParameters_s*>(process);
    // Overwrites what the caller had preset in these fields; fields not named here, such as
    // numberOfNLMNeighbors and baseFrame, keep their values.
    std::copy(std::begin(e.luminance), std::end(e.luminance), p->luminanceNoiseReduction);
    std::copy(std::begin(e.chroma), std::end(e.chroma), p->chromaNoiseReduction);
    std::copy(std::begin(e.sharpen), std::end(e.sharpen), p->sharpen);
    p->contrastStretching = e.contrastStretching;
    p->dynamicRangeBoost = e.dynamicRangeBoost;
    p->lowIntensityBoost = e.lowIntensityBoost;
    p->colorBoost = e.colorBoost;
    p->deghostingStrength = e.deghostingStrength;
    p->effectiveFrames = e.effectiveFrames;
    p->inputSharpnessThreshold = e.inputSharpnessThreshold;
    p->alphaBlendingWeight = e.alphaBlendingWeight;
    p->alphaBlendingStep = e.alphaBlendingStep;
    p->preSharpenStrength = e.preSharpenStrength;
    // The built-in table holds 0 here, so on that path the caller's preset of 2 becomes 0.
    p->movingObjectNoiseRemoval = e.movingObjectNoiseRemoval;
    DIZ_LOGI(ALGO_SUPERPHOTO,
             "VDSuperPhotoSelectsensor:%s,selectZoomIndex:%d, selectISOIndex:%d, currZoom:%f, iso_value:%d", sensorName,
             k, r, static_cast<double>(zoomRatio), iso);
    const float* l = p->luminanceNoiseReduction;
    const float* c = p->chromaNoiseReduction;
    const float* h = p->sharpen;
    DIZ_LOGI(ALGO_SUPERPHOTO,
             "SuperPhotoV3 param iso:%d nf:%.1f %.1f %.1f %.1f %.1f %.1f, cf:%.1f %.1f %.1f %.1f %.1f %.1f, sh:%.1f "
             "%.1f %.1f %.1f %.1f %.1f, dg:%d st:%d mo:%d",
             iso, double(l[0]), double(l[1]), double(l[2]), double(l[3]), double(l[4]), double(l[5]), double(c[0]),
             double(c[1]), double(c[2]), double(c[3]), double(c[4]), double(c[5]), double(h[0]), double(h[1]),
             double(h[2]), double(h[3]), double(h[4]), double(h[5]), p->deghostingStrength, p->inputSharpnessThreshold,
             p->movingObjectNoiseRemoval);
    return result;
}

// Returns 0 whether or not anything was applied. There is no fallback set: with a missing key or a
// wrong count the adjustments already in the record stay.
int parseJsonBrightNRAdjustments(char* sensorName, float zoomRatio, int iso, int faceCount, void* process,
                                 int captureMode) {
    using namespace superphotov3;
    if (sensorName == nullptr || process == nullptr) return 0;
    const State& s = state();
    const char* key = brightKey(faceCount, captureMode, s.isSupportIzoom, s.bracketMode);
    size_t n = 0;
    const void* v = lookup(key, sensorName, &n);
    if (v == nullptr) return 0;
    DIZ_LOGI(ALGO_SUPERPHOTO, "getJsonMetadata, param: %s, count: %lu", key, static_cast<unsigned long>(n));
    // Only a whole set is read.
    if (n != static_cast<size_t>(kBrightSetValues)) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "brightnessNR set holds %zu of %d values, not taken", n, kBrightSetValues);
        return 0;
    }
    auto set = std::make_unique<BrightSet>();
    std::memcpy(set.get(), v, sizeof(BrightSet));
    // Brightness sets carry their own zoom and ISO bounds, so the block and row may differ from
    // those chosen in parseJsonParamsV3.
    const int k = zoomBlockOf(set->blocks, zoomRatio);
    const int r = isoEntryOf(set->blocks[k], static_cast<float>(iso));
    auto* p = static_cast<VDSuperPhotoProcessParameters_s*>(process);
    const float* src = set->blocks[k].rows[r].values;
    std::copy(src, src + kBrightValues, p->brightnessNoiseReductionAdjustments);
    DIZ_LOGI(ALGO_SUPERPHOTO, "brightnessNR: %0.4f %0.4f %0.4f %0.4f", double(src[0]), double(src[1]), double(src[2]),
             double(src[3]));
    return 0;
}

// Logs the raw list with the same offsets as populateJsonToDIZDataV3; a change of the layout has
// to be made in both.
void printJsonDataV3(superphotov3::JsonParamSuperphoto& json) {
    using namespace superphotov3;
    const float* v = json.values;
    DIZ_LOGI(ALGO_SUPERPHOTO, "isoZoneNumber: %d", dizcommon::saturatedInt32(v[0]));
    for (int k = 0; k < kBlocks; ++k) {
        const float* block = v + 1 + k * kBlockValues;
        DIZ_LOGI(ALGO_SUPERPHOTO, "max_zoom: %.2f", double(block[0]));
        // Goes through all rows, including those past the count in v[0] that the conversion
        // ignores.
        for (int r = 0; r < kRows; ++r) {
            const float* w = block + 1 + r * kRowValues;
            DIZ_LOGI(ALGO_SUPERPHOTO, "index[%d][%d], iso: %.2f", k, r, double(w[0]));
            const char* names[] = {"noiseReductionStrength", "colorFilterStrength", "sharpen"};
            for (int g = 0; g < 3; ++g) {
                // Group g starts at w[1], w[11] or w[21].
                const float* x = w + 1 + 10 * g;
                DIZ_LOGI(ALGO_SUPERPHOTO, "%s: %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f", names[g],
                         double(x[0]), double(x[1]), double(x[2]), double(x[3]), double(x[4]), double(x[5]),
                         double(x[6]), double(x[7]), double(x[8]), double(x[9]));
            }
            // Covers w[31] to w[42]; w[43], the moving-object value, is not logged.
            const float* i = w + 31;
            DIZ_LOGI(ALGO_SUPERPHOTO, "ISP:  %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f, %.2f",
                     double(i[0]), double(i[1]), double(i[2]), double(i[3]), double(i[4]), double(i[5]), double(i[6]),
                     double(i[7]), double(i[8]), double(i[9]), double(i[10]), double(i[11]));
        }
    }
}

}  // namespace android
