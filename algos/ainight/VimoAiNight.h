// AI night: a RAW16 burst of up to 12 frames fused in place into the first frame by the Megvii
// SuperIQ engine, reached straight from its algorithm-wrapper row (no glue, no cancel).
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "AiNightRecords.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

int aiNightRegister(AlgoProcessData* data);
int aiNightUnregister(AlgoProcessData* data);
int aiNightProcess(AlgoProcessData* data);
int aiNightGetInfoFunc(AlgoInfoData* info);

namespace ainight {

constexpr int kMaxFrames = 12;
constexpr int kMaxFaces = 4;

// The frame information of a capture.
struct AiNightParam {
    int32_t width, height, stride;
    int32_t cameraId;
    int32_t orientation;
    char timeText[128];
    int64_t exposureTime[kMaxFrames];  // ns
    float sensorGain[kMaxFrames];
    float ispGain[kMaxFrames];
    float lux[kMaxFrames];
    float drcGain[kMaxFrames];
    float wbGain[4];  // R, first green, second green, B
    float blackLevel[4];
    float ccm[9];
    int32_t totalIso[kMaxFrames];
    int32_t ev[kMaxFrames];
    int32_t frameNum;
    float colorTemperature;
    AIRECT faces[kMaxFaces];
    int32_t faceOrientation;
    int32_t faceNum;
    char sensorName[128];
    int32_t flipMirrorType;
};

// The selection values of the option tables.
struct trigger_data {
    float lux;
    float drcGain;
    int32_t faceNum;
    int32_t cameraCode;
    float colorTemperature;
    float zoomRatio;
};

// The library record: the loader handle, the handler and the engine's entries.
struct AiNightLib {
    void* dl;
    void* handler;
    SMegSIQApi api;
    uint8_t reserved[720];
};
static_assert(sizeof(AiNightLib) == 776, "layout");

struct State {
    AiNightLib* lib = nullptr;
    int32_t timeEstimate = 1940;
    int64_t lastProcessTime = 1940;
};
State& state();

int aiNightLoadlib();
int aiNightUnloadlib();
int initAINightAlgo();
int unInitAINightAlgo();

void getAiNightAlgoMetaData(AiNightParam* param, AlgoProcessData* data);
void dump_rawandparam(const std::vector<DizBufferPlanes>& frames, AlgoProcessData* data, AiNightParam param,
                      const SMegSdkOptions& options, const SMegSIQBayerInfo& bayer);

// The camera code of a camera id: 0 -> 1, 2 -> 2, 3 -> 4, else 1.
int32_t cameraCode(int32_t cameraId);
void defaultOptions(const trigger_data& t, SMegSdkOptions* options);
int getSensorJsonParams(const trigger_data& t, SMegSdkOptions* options, const char* sensor);
int getCommonJsonParams(const trigger_data& t, SMegSdkOptions* options);
float linear_interp(float x, float x0, float x1, float y0, float y1);

// A hollow rectangle of whole 2x2 blocks in a 16-bit image (left, top, right, bottom).
void drawRect(uint16_t* image, AIRECT rect, int stride, int height, int lineWidth, const int colour[3]);

}  // namespace ainight
}  // namespace android
