// The capturing sensor's tuning as versions 1 and 2 read it once per capture: the per-sensor
// JSON switches and ratios, and the raw type chosen from the sensor's Bayer pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZCommon.h"
#include "hybridraw/HybridRawRecords.h"

struct camera_metadata;

namespace android {
namespace hybridraw {

struct SensorTuning {
    int32_t lscEnable = 0;
    int32_t cameraMode = 0;
    int32_t sensorIdMode = 0;
    int32_t modelIdMode = 0;
    int32_t blackLevelIsDynamic = 1;
    int32_t sensorInfo = 2;  // role type
    int32_t ocrTextAreaRatio = 30;
    float baseRatio[2] = {2.7f, 5.4f};
    int32_t rawType = 14;
    int32_t nightBayerPattern = 0;  // only ever set
};

// The process-wide name per-sensor JSON look-ups use ("none" until a frame names its sensor);
// an owned copy, so it outlives the metadata it came from. Versions 1 and 2 share one; the
// staged version has its own, used by the calling thread while a StagedSensorName lives.
const std::string& currentSensorName();
class StagedSensorName {
public:
    StagedSensorName();
    ~StagedSensorName();
    StagedSensorName(const StagedSensorName&) = delete;
    StagedSensorName& operator=(const StagedSensorName&) = delete;
};
void setCurrentSensorName(const char* name, size_t maxBytes);

// A frame's "com.tavro.SensorName" as the current sensor name and into out (at most 31
// characters, terminated); false (logged) when the frame has none.
bool takeSensorName(AlgoProcessData* data, camera_metadata* meta, char* out);

// The first count values of a per-sensor JSON key (count 0 when absent): 32-bit words.
const void* sensorJson(const char* key, size_t* count);

// Lens shading, black-level switch, role type, text-area ratio and base ratios; with modes
// also the camera, sensor-id and model-id modes.
void readSensorSwitches(SensorTuning& tuning, bool modes);

// The raw type of the capture: the pattern index through the ordinary or, under the night
// condition ("SENSOR_BAYER_PATTERN_TYPE" 1 and a night feature type), the night table, then
// the static metadata's colour filter arrangement when "USE_ANDROID_SENSOR_COLOR_FILTER" is 1.
// The first version keeps 14 for index 1 (the same code).
void chooseRawType(AlgoProcessData* data, const int* nightFeatures, size_t nightCount, SensorTuning& tuning);

// Versions 2 and 3: switches, modes, ratios and (with rawType) the raw type into the version's
// sensor record; -1 (logged) for a null request or one without static metadata.
int readSensorTuning(AlgoProcessData* data, const int* nightFeatures, size_t nightCount, HybridRawSensorInfo& info,
                     bool rawType = true);
// Tone-mapping words from "TURBO_RAW_TMC_PARAMETERS" and the request's composition and scene
// (all 0 when the value is absent).
void readToneMapping(AlgoProcessData* data, int32_t& turnONTMC, int32_t& turnONTMCEV, float& eVFixAE);
// IPE gamma tables (input side, then output side, 257 entries each): the JSON x points, the last
// input frame's "com.tavro.ipe.gamma.info" and the portrait or plain JSON y points.
void readIpeGamma(AlgoProcessData* data, uint16_t (*gamma)[257], bool faces);

}  // namespace hybridraw
}  // namespace android
