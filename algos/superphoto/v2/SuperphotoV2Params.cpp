// Tuning of the older interface: the general block and the other register-time keys, the stored
// sets by scene, in-sensor zoom and capture mode, and the engine record for a capture.
#include <cstring>
#include <memory>

#include "DIZCmdThread.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace android {
namespace superphotov2 {

namespace {

constexpr const char* kGeneralKey = "com.tavro.diz.params.superphoto";
constexpr const char* kNoFaceKey = "com.tavro.diz.params.superphoto.noface";
constexpr const char* kIzoomEnableKey = "com.tavro.diz.params.superphoto.izoomparam.enable";
// The ultra-high-definition capture mode.
constexpr int kUltraHdMode = 14;
// The stored block must have exactly this many values, so adding a field to GeneralBlock makes
// blocks of the former length be refused. The count assumes that the struct is made of 32-bit
// integers.
constexpr size_t kGeneralValues = sizeof(GeneralBlock) / sizeof(int32_t);

// The first stored value of a global key; false when absent.
template <typename T>
bool globalValue(const char* key, T* out) {
    const void* v = nullptr;
    size_t n = 0;
    // The bytes are copied without conversion, so T must match the type under which the key is
    // stored. Further values behind the first are ignored, unlike in singleGlobalInt.
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, "") != 0 || v == nullptr || n == 0) return false;
    std::memcpy(out, v, sizeof(T));
    return true;
}

// The stored set of a key for the sensor, converted; false when not configured or not whole.
bool readSet(const char* key, const char* sensor, super_photo_param_t_bytype* table) {
    const void* v = nullptr;
    size_t n = 0;
    // Success is judged by v and n, which start out as null and zero, and not by the return code.
    // An unconfigured sensor thus ends at the null test below.
    DIZJsonParser::getJsonMetadata(key, &v, &n, sensor);
    DIZ_LOGI(ALGO_SUPERPHOTO, "get supersensor json param %s , pData: %p, count: %d, sensorName: %s", key, v,
             static_cast<int>(n), sensor);
    if (v == nullptr || n == 0) return false;
    DIZ_LOGI(ALGO_SUPERPHOTO, "getJsonMetadata, pData: %p, count: %lu", v, static_cast<unsigned long>(n));
    return storedSetFrom(v, n, table);
}

}  // namespace

// One instance for the whole process, built on the first call. readRegisterKeys fills it,
// getAlgoMetaData adds the user zoom and the sat flag, superphotoProcessV2 reads those and stores
// its run time, and superphotoGetInfoFuncV2 turns that time into an estimate.
State& state() {
    static State s;
    return s;
}

bool singleGlobalInt(const char* key, int32_t* out) {
    const void* v = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key, &v, &n, "");
    // Exactly one value is required; a list is refused. On a false return *out is not written, so
    // a caller's initial 0 stays in force.
    if (v == nullptr || n != 1) return false;
    std::memcpy(out, v, sizeof(*out));
    return true;
}

bool generalBlockFrom(const void* values, size_t count, GeneralBlock* out) {
    // A block of the wrong length is refused as a whole, and *out keeps its earlier content.
    if (values == nullptr || out == nullptr || count != kGeneralValues) return false;
    std::memcpy(out, values, sizeof(*out));
    return true;
}

// Handed to the shared registration helper by superphotoRegisterV2. Each key is optional: one that
// is absent leaves the matching member of the state as it was.
void readRegisterKeys() {
    State& s = state();
    const void* v = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(kGeneralKey, &v, &n, "");
    if (generalBlockFrom(v, n, &s.general)) {
        const GeneralBlock& g = s.general;
        s.estimateMs = g.estimateTime;
        s.lastUs = g.estimateTime;
        DIZ_LOGI(ALGO_SUPERPHOTO,
                 "estimateTime: %d, (%d, %d), gainThreshold(%d, %d), Zoom Level Type0: %d, %d, %d, Type1: %d, %d, %d, "
                 "%d, useLegacyMode: %d",
                 g.estimateTime, g.memoryLimit[0], g.memoryLimit[1], g.gainThreshold[0], g.gainThreshold[1],
                 g.zoomType0[0], g.zoomType0[1], g.zoomType0[2], g.zoomType1[0], g.zoomType1[1], g.zoomType1[2],
                 g.zoomType1[3], g.useLegacyMode);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get %s failed", kGeneralKey);
    }
    if (globalValue("com.tavro.diz.superphoto.insensorzoombasic2x", &s.inSensorZoomBase))
        DIZ_LOGI(ALGO_SUPERPHOTO, "get com.tavro.diz.superphoto.insensorzoombasic2x= %d",
                 static_cast<int>(s.inSensorZoomBase));
    if (globalValue("com.tavro.diz.superphoto.thread.priority", &s.priority))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto thread priority: %d", s.priority);
    // The value 255, with its low eight bits set, is both the starting value and the stored value
    // that means no binding. Any other stored mask is applied.
    int32_t mask = 255;
    if (globalValue("com.tavro.diz.superphoto.bindCpuCores", &mask) && mask != 255) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "DIZ superphoto doProcess bindCpuMask: %d", mask);
        DIZCmdThread::bindCpuCores(mask);
    }
}

bool storedSetFrom(const void* values, size_t count, super_photo_param_t_bytype* table) {
    if (values == nullptr || table == nullptr) return false;
    // Only a whole set is read; a shorter or longer one leaves the built-in table.
    if (count != static_cast<size_t>(fusion::kSuperPhotoJsonValues)) {
        // The refusal's wording is this module's own; no reader depends on it.
        DIZ_LOGE(ALGO_SUPERPHOTO, "superphoto json set holds %zu of %d values, not taken", count,
                 fusion::kSuperPhotoJsonValues);
        return false;
    }
    auto json = std::make_unique<JsonParamSuperphoto>();
    // The copy length comes from the destination array, so it is the count test above that
    // guarantees enough source values. Neither step touches the table when a set is refused.
    std::memcpy(json->values, values, sizeof(json->values));
    populateJsonToDIZData(*json, table);
    return true;
}

int populateJsonToDIZData(JsonParamSuperphoto& json, super_photo_param_t_bytype* table) {
    return populateJsonToDIZSuperPhotoData(json, table);
}

// Chooses the stored set by fixed precedence. With the switch off, the face decides alone; with it
// on, an izoom snapshot goes before the capture mode. For example, switch on, izoomSnapshot 1,
// mode 14 and no face give the izoom.noface key.
const char* setKey(bool izoomSwitch, superphoto_params_select_scene scene, int captureMode, int izoomSnapshot) {
    const bool face = scene == fusion::SUPERPHOTO_SCENE_HAVEFACE;
    if (!izoomSwitch) return face ? "com.tavro.diz.params.superphoto.haveface" : kNoFaceKey;
    if (izoomSnapshot == 1)
        return face ? "com.tavro.diz.params.superphoto.izoom.haveface" : "com.tavro.diz.params.superphoto.izoom.noface";
    if (captureMode == kUltraHdMode)
        return face ? "com.tavro.diz.params.superphoto.ultrahd.haveface" : "com.tavro.diz.params.superphoto.ultrahd.noface";
    return face ? "com.tavro.diz.params.superphoto.haveface" : kNoFaceKey;
}

}  // namespace superphotov2

// Finds the tuning table for the sensor and scene, narrows it by zoom and then by ISO, and copies
// one row's parameters to the caller. The params pointer must have room for a
// SuperPhotoV2ProcessParams; it is not written when it or the sensor name is null. The highRes and
// maskZoom flags are logged and do not affect the choice.
void APSsuperZoomConfigPara(char* sensorName, float zoomRatio, bool highRes, bool maskZoom, int iso, void* params,
                            int /*unused*/, superphotov2::superphoto_params_select_scene scene, DIZCapMode captureMode,
                            int izoomSnapshot) {
    using namespace superphotov2;
    if (sensorName == nullptr || params == nullptr) return;
    DIZ_LOGI(ALGO_SUPERPHOTO, "mask_zoom: %d, is_high_Res: %d, setting_type: %d, usr_zoom: %f", maskZoom ? 1 : 0,
             highRes ? 1 : 0, static_cast<int>(scene), static_cast<double>(zoomRatio));
    // Stays 0 when the key is missing, which setKey treats like a switch that is off.
    int32_t enable = 0;
    if (singleGlobalInt(kIzoomEnableKey, &enable)) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "izoom_enable: %d", enable);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get %s failed", kIzoomEnableKey);
    }
    auto table = std::make_unique<super_photo_param_t_bytype>();
    const char* key = setKey(enable == 1, scene, captureMode, izoomSnapshot);
    // Three steps of fallback: the set for this scene, then the plain no-face set of the same
    // sensor, then the built-in defaults. The second read happens only if the first failed, and it
    // repeats the same key when that key was already the no-face one.
    if (!readSet(key, sensorName, table.get()) && !readSet(kNoFaceKey, sensorName, table.get())) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get supersensor json param  failed, use default param");
        *table = fusion::superPhotoDefaults();
    }
    // The order matters: the ISO row is searched inside the block that the zoom selected, so the
    // same ISO can lead to different parameters at another zoom.
    const int k = fusion::superPhotoZoomBlock(*table, zoomRatio);
    const int r = fusion::superPhotoIsoRow(table->blocks[k], iso);
    // This reference points into the table, which is freed on return, so the parameters have to be
    // copied out.
    const SuperPhotoV2ProcessParams& p = table->blocks[k].rows[r].params;
    std::memcpy(params, &p, sizeof(p));
    DIZ_LOGI(ALGO_SUPERPHOTO,
             "VDSuperPhotoSelectsensor:%s,VDSuperPhotoSelectzoomtype:%d, VDSuperPhotoSelectisopara:%d, usr_zoom:%f, "
             "iso_value:%d",
             sensorName, k, r, static_cast<double>(zoomRatio), iso);
    DIZ_LOGI(ALGO_SUPERPHOTO,
             "super photo iso:%d,noiseRe:%f,colorFilter:%f,sharpen:%f, rparams.isoValue %d ,rparams.gain %f", iso,
             static_cast<double>(p.noiseReduction[0]), static_cast<double>(p.colorFilter[0]),
             static_cast<double>(p.sharpen[0]), p.isoValue, static_cast<double>(p.gain));
}

}  // namespace android
