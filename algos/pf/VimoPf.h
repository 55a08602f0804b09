// Single-frame automatic correction, generation 0 (algorithm type 7): the engine's records, the
// tuning and sensor-name records, the scene preset, the image statistics and the entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZExport.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "dizcommon/DIZResultRecords.h"
#include "PfRecords.h"

namespace android {

// Tuning record ("com.tavro.diz.params.pf", 2908 words).
struct JsonParamsPF {
    int32_t ParamCfgNum;
    int32_t autoSet[kPfRowWords];
    int32_t defaultSet[kPfRowWords];
    int32_t PFParams[kPfConfigs][kPfPresets][kPfRowWords];
    int32_t inputStrideMax;
    int32_t inputScanlineMax;
    int32_t EstimateTime;
};
DIZ_CHECK_SIZE(JsonParamsPF, 2908 * 4);

// Sensor-name record ("com.tavro.diz.params.pf.sensorname"): name i selects configuration i.
struct JsonParamsPFSensorName {
    int32_t count;
    char names[32][128];
};
DIZ_CHECK_SIZE(JsonParamsPFSensorName, 4100);

// The request's inputs of one run.
struct scenetype_param_t {
    int32_t width = 0;
    int32_t height = 0;
    AiSceneOut sceneOut;
    int32_t hdrScope = 0;
    float luxIndex = 0.0f;
    PlatformFaceROIInfo faces;  // as the platform sent them
    int32_t pi_enable = 0;
    int32_t aeCompensation = 0;
    int32_t colorTemperature = 0;
    char sensorName[32] = {};
};

namespace pf {

// Limits of the preset choice that differ between generations.
struct SceneLimits {
    int32_t colorTemperature;
    float brightLux;
};
constexpr SceneLimits kV0Limits{2500, 200.0f};
constexpr SceneLimits kV1Limits{4500, 300.0f};

int32_t sceneDetect(int32_t scene, int32_t faceArea, int32_t hdrScope, float lux, int32_t cct,
                    const SceneLimits& limits);
const char* presetName(int32_t preset);

// Statistics of one image.
struct Stats {
    int32_t delta = 0;  // p90 - p10 of luma
    int32_t dark = 0;   // p5 of luma
    float percentu = 0.0f;
};
void lumaSpread(const PFCIMAGE& image, int32_t* delta, int32_t* dark);
float neutralChroma(const PFCIMAGE& image);

// Automatic strength: eligibility, and the three values the spread gives.
bool autoEligible(int32_t preset, const Stats& s);
struct AutoValues {
    int32_t vibrancy, strength, colorVibrancy;
};
AutoValues autoValues(int32_t delta);
// The avoid rule; true when the correction is to be switched off.
bool avoid(int32_t preset, float lux, const Stats& s);
// The border of a rectangle in the luma plane (stride w).
void drawBorder(uint8_t* luma, int w, int h, const PFCRECT& r, int thickness, uint8_t color);

// Process-wide state of generation 0.
struct State {
    JsonParamsPF tuning;
    JsonParamsPFSensorName sensors;
    int32_t estimate;
    int64_t lastTimeUs;
};
State& state();
// Back to the state of library load (library closed, built-in records).
void reset();
// Generation 1's library closed and its time estimate back to the start.
void resetV1();
// The tuning row of a preset for a sensor name or capture size; the default set when none.
const int32_t* tuningRow(const char* sensorName, int width, int height, int32_t preset);
// Copies a tuning row into the parameters' fields of the same names.
void applyRow(pf_param_t& p, const int32_t* row);

// The request's metadata and its faces scaled to the capture, logged under the given tags
// (getAlgoMetaData and scaleFaceData2SnapshotSize log under the first generation's).
void readMeta(scenetype_param_t* record, AlgoProcessData* data, const DIZLogModule& tag, const DIZLogModule& lao);
int scaleFaces(int width, int height, const PlatformFaceROIInfo* src, PlatformFaceROIInfo* dst,
               const DIZLogModule& tag);
// The scaled faces into the parameters' face list; the largest area, -1 when out of memory.
int32_t faceList(pf_param_t& params, const scenetype_param_t& record, const DIZLogModule& tag,
                 const DIZLogModule& lao);
// "vendor.tavro.camera.debug.pi.debug_on" with the host's property switch, and the fields its
// properties give.
bool debugOn();
void debugParams(pf_param_t& p, const scenetype_param_t& r);

// Copies the JSON values over the records when they fit (tuning: exactly 2908 words; names:
// at most the record, the rest cleared).
void readTuning(const void* tuning, size_t words, const void* names, size_t nameBytes);

}  // namespace pf

// Engine entries, bound at register.
extern DIZ_EXPORT void* set;
extern DIZ_EXPORT void* preset;
extern DIZ_EXPORT int (*corr)(PFCIMAGE*, void*, pf_param_t*);

DIZ_EXPORT int pfRegister(AlgoProcessData* data);
DIZ_EXPORT int pfUnregister(AlgoProcessData* data);
DIZ_EXPORT int pfProcess(AlgoProcessData* data);
DIZ_EXPORT int pfGetInfoFunc(AlgoInfoData* info);

DIZ_EXPORT void getAlgoMetaData(scenetype_param_t* record, AlgoProcessData* data);
DIZ_EXPORT int scaleFaceData2SnapshotSize(int width, int height, const PlatformFaceROIInfo* src,
                                          PlatformFaceROIInfo* dst);
DIZ_EXPORT int getAlgoParamsLocal(pf_param_t* params, scenetype_param_t* record);
DIZ_EXPORT void pfJsonParamsDebugPrint();

}  // namespace android

DIZ_EXPORT int pf_scene_detect(int scene, int faceArea, int hdrScope, float lux, int cct);
DIZ_EXPORT int detectPureScene(android::PFCIMAGE* image, int* delta, int* dark);
DIZ_EXPORT void detectColor(android::PFCIMAGE* image, float* percentu);
DIZ_EXPORT void drawRect(unsigned char* nv21, int width, int height, android::PFCRECT rect, int thickness, int* color);
