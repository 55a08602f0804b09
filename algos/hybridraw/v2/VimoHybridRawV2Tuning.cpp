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

int getSensorName(AlgoProcessData* data) {
    return takeSensorName(data, data != nullptr ? data->logicMeta[0] : nullptr, gSensorInfo.sensorName) ? 0 : -1;
}

int hybridRawGetSensorJsonDataV2(AlgoProcessData* data) {
    static const int kNightFeatures[] = {56, 60, 64, 72};
    if (readSensorTuning(data, kNightFeatures, 4, gSensorInfo) != 0) return -1;
    readToneMapping(data, gTurnONTMC, gTurnONTMCEV, gEVFixAE);
    readIpeGamma(data, gIpeGamma, gFaceBlock.faceNum != 0);
    return 0;
}

}  // namespace android
