// Second version's sensor name and tuning of a capture: the switches and raw type, the tone
// mapping words and the IPE gamma tables.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using namespace hybridraw;

namespace hybridraw2 {
HybridRawProcess_InputParamsV2 gProcessParams{};
HybridRawSensorInfo gSensorInfo{};
int32_t gTurnONTMC = 0;
int32_t gTurnONTMCEV = 0;
float gEVFixAE = 0.0f;
uint16_t gIpeGamma[2][kHybridRawGammaEntries] = {};
PlatformFaceROIInfo gFaceBlock{};
}  // namespace hybridraw2

using namespace hybridraw2;

namespace {

int requestInt(AlgoProcessData* data, const char* key, int def) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, def) : def;
}

void readToneMapping(AlgoProcessData* data) {
    size_t count = 0;
    const void* values = sensorJson("TURBO_RAW_TMC_PARAMETERS", &count);
    if (values == nullptr || count == 0) {
        gTurnONTMC = gTurnONTMCEV = 0;
        gEVFixAE = 0.0f;
        DIZ_LOGW(ALGO_HYBRIDRAW, "TURBO_RAW_TMC_PARAMETERS is null");
        return;
    }
    const int composition = requestInt(data, "exposure_composition_from_app", 0);
    const int scene = requestInt(data, "turbo_raw_sence", 0);
    int32_t words[3] = {gTurnONTMC, gTurnONTMCEV, 0};
    std::memcpy(&words[2], &gEVFixAE, sizeof(float));
    std::memcpy(words, values, (count < 3 ? count : 3) * sizeof(int32_t));
    gTurnONTMC = words[0];
    const bool sceneEv = scene == 2 || scene == 3;
    gTurnONTMCEV = !sceneEv && composition != 0 ? 1 : 0;
    gEVFixAE = sceneEv ? static_cast<float>(composition) : static_cast<float>(composition / 6.0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "turnONTMC:%d, turnONTMCEV:%d, eVFixAE:%f", gTurnONTMC, gTurnONTMCEV, gEVFixAE);
}

// Up to 257 floats truncated into 16 bits.
void takeGamma(const void* values, size_t count, uint16_t* side) {
    const size_t n = count < static_cast<size_t>(kHybridRawGammaEntries) ? count : kHybridRawGammaEntries;
    const auto* f = static_cast<const float*>(values);
    for (size_t i = 0; i < n; ++i) {
        // Toward zero, then the low 16 bits; values without an integer (NaN, huge) give 0.
        const float v = f[i];
        side[i] = v > -9.0e18f && v < 9.0e18f ? static_cast<uint16_t>(static_cast<int64_t>(v)) : 0;
    }
}

void readIpeGamma(AlgoProcessData* data) {
    std::memset(gIpeGamma, 0, sizeof(gIpeGamma));
    size_t count = 0;
    if (const void* x = sensorJson("TURBO_RAW_IPE_GAMMAX", &count)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG TURBO_RAW_IPE_GAMMAX is OK jsonCount: %lu", static_cast<unsigned long>(count));
        takeGamma(x, count, gIpeGamma[0]);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG TURBO_RAW_IPE_GAMMAX is null");
    }
    const int last = data->frameNum > 0 ? (data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers) - 1 : 0;
    void* tag = nullptr;
    size_t tagCount = 0;
    DIZMetadata::getMetadata(data->logicMeta[last], data->vendorTagMap, "com.tavro.ipe.gamma.info", &tag, &tagCount);
    // Only a full table: a shorter value has no entry for every slot.
    if (tag != nullptr && tagCount == static_cast<size_t>(kHybridRawGammaEntries)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "prepareParaInfo get gamma: %f", static_cast<double>(static_cast<float*>(tag)[50]));
        takeGamma(tag, tagCount, gIpeGamma[1]);
    } else if (tag != nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.ipe.gamma.info holds %lu values, not %d", static_cast<unsigned long>(tagCount),
                 kHybridRawGammaEntries);
    }
    const char* key = gFaceBlock.faceNum != 0 ? "TURBO_RAW_IPE_GAMMAY_PORTRAIT" : "TURBO_RAW_IPE_GAMMAY";
    if (const void* y = sensorJson(key, &count))
        takeGamma(y, count, gIpeGamma[1]);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG HYBRID_RAW_IPE_GAMMAY is null");
}

}  // namespace

int getSensorName(AlgoProcessData* data) {
    return takeSensorName(data, data != nullptr ? data->logicMeta[0] : nullptr, gSensorInfo.sensorName) ? 0 : -1;
}

int hybridRawGetSensorJsonDataV2(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL, return!");
        return -1;
    }
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "staticMetadata:%p, meta is NULL, return", static_cast<void*>(data->staticMetadata));
        return -1;
    }
    SensorTuning t;
    t.nightBayerPattern = gSensorInfo.nightBayerPattern;
    readSensorSwitches(t, true);
    static const int kNightFeatures[] = {56, 60, 64, 72};
    chooseRawType(data, kNightFeatures, 4, t);
    gSensorInfo.lscEnable = t.lscEnable;
    gSensorInfo.cameraMode = t.cameraMode;
    gSensorInfo.sensorIdMode = t.sensorIdMode;
    gSensorInfo.modelIdMode = t.modelIdMode;
    gSensorInfo.blackLevelIsDynamic = t.blackLevelIsDynamic;
    gSensorInfo.sensorInfo = t.sensorInfo;
    gSensorInfo.ocrTextAreaRatio = t.ocrTextAreaRatio;
    gSensorInfo.baseRatio[0] = t.baseRatio[0];
    gSensorInfo.baseRatio[1] = t.baseRatio[1];
    gSensorInfo.rawType = t.rawType;
    gSensorInfo.nightBayerPattern = t.nightBayerPattern;
    readToneMapping(data);
    readIpeGamma(data);
    return 0;
}

}  // namespace android
