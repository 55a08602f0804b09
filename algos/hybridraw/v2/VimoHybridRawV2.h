// Hybrid raw, second version: the process-wide algorithm object with the inner-scheduling base,
// registration, initialisation by the capture's algorithm type, the model-switch check, the
// estimates, the thread priority and the SD-to-GAN decision. One mutex (hybridRawLockV2) guards
// the object, its flags, gLastInitAlgoType and the SD-to-GAN counters; register, unregister, the
// model-switch check, init and uninit take it, and so must the pre-process and every run.
// Cancel and the library's callbacks never take it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "DIZAlgoBase_V2.h"
#include "DIZAlgoBaseParams.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/VimoHybridRawInterface.h"

namespace android {

// The inner-scheduling hooks of the second and staged algorithm objects.
class InnerSchedInterface {
public:
    virtual int applyInnerSchedQMV(void* param, int event) = 0;
    virtual int cancelInnerSchedQMV(void* param, int event) = 0;
    virtual ~InnerSchedInterface() = default;
};

class VimoHybridRaw2 : public DIZAlgoBase_V2, public InnerSchedInterface {
public:
    ~VimoHybridRaw2() override = default;
    // Scheduling hints: apply adds the hint of the int32 event param points to, cancel releases
    // the current request's hint; neither acts for a deferred job of levels 1 to 4.
    int applyInnerSchedQMV(void* param, int event) override;
    int cancelInnerSchedQMV(void* param, int event) override;

    hybridraw::ObjectConfig config;
    int32_t isInnerTuneloEnable = 0;  // scheduling hints off
    int32_t durTuneloTimeout = 1000;  // ms handed with each hint
    int32_t threadPriority = 0;
};

namespace hybridraw2 {
constexpr size_t kObjectBytes = 504;
extern VimoHybridRaw2* gHybridRawObj;
extern int32_t gLastInitAlgoType;  // type of the last initialisation attempt; kept over unregister
extern int32_t gLastL0TimeMs;
extern int32_t gL0L1Count;
// The run's process record, capture values, tone-mapping words (turnONTMC, turnONTMCEV,
// eVFixAE), IPE gamma (input side, then output side) and face block; one capture at a time.
extern HybridRawProcess_InputParamsV2 gProcessParams;
extern HybridRawSensorInfo gSensorInfo;
extern int32_t gTurnONTMC;
extern int32_t gTurnONTMCEV;
extern float gEVFixAE;
extern uint16_t gIpeGamma[2][kHybridRawGammaEntries];
extern PlatformFaceROIInfo gFaceBlock;
// Capture-wide values beside the record: the 2-DOL flag (set by the capture flow), the
// "input_ev_list:" values, the lens-shading row count and the 10X QBC P010 output size (set by
// the capture flow for feature type 72).
extern int32_t gIsHR2Dol;
extern int32_t gInputEV[kHybridRawMaxFrames];
extern int32_t gLscRows;
extern int32_t gP010Width;
extern int32_t gP010Height;
// The output rectangle copy of the last run (set by the capture flow) and the capture's dump
// name (set by the capture flow; the text writer takes the request's when empty).
extern int32_t gOutputCropRegion[4];
extern std::string gDumpName;
}  // namespace hybridraw2

std::recursive_mutex& hybridRawLockV2();

int hybridRawInitV2(AlgoProcessData* data);
int hybridRawUninitV2();
int hybridrawParseConfig(AlgoProcessData* data);
int hybridrawGetInitType(AlgoProcessData* data);
// "HYBRIDRAW_RAW_ALGORITHM_TYPE_..." of a type; every unknown value is PICK_FRAME.
const char* hybridRawAlgoTypeName(int type);
int hyrbidrawGetSwitchSDToGANInfo(AlgoProcessData* data, int isOpenSD);
int hybridRawSetThreadPriorityV2();
int hybridRawReleaseThreadPriorityV2();

// The current sensor name from frame 0's "com.tavro.SensorName" (also into the capture values,
// at most 31 characters); 0, or -1 when frame 0 has none.
int getSensorName(AlgoProcessData* data);
// The sensor's tuning for a capture into the capture values, the tone-mapping words and the IPE
// gamma. -1 without request or static metadata.
int hybridRawGetSensorJsonDataV2(AlgoProcessData* data);

// Gathers frame frameIndex's values into record (cleared first); 0, or -1 without request,
// record, frame metadata or static metadata (the record keeps what was gathered).
int hybridRawGetMetadataV2(AlgoProcessData* data, int frameIndex, HybridRawMetadata* record);
// Fills the process record and every frame's record before a run; 0, or -1 without request,
// base frame metadata or sensor name, or for a zero crop size.
int hybridRawSetProcessParamV2(AlgoProcessData* data);

// Appends frame frameIndex's record to the capture's parameter text file (the header with frame
// 0, the capture-wide values with the last frame); out may be null.
void hybridRawSaveParametes(AlgoProcessData* data, int frameIndex, HybridRawProcess_OutputParams* out);
void hybridRawDumpRawV2(const char* data, const char* path, int width, int height);
void hybridRawDumpOutImageV2(const char* plane0, const void* plane1, const char* path, int width, int height);

// The capture runs: the normal one (professional modes 7, 29 and 33 go to the professional run
// and give 0), the professional one and the second pass on a library instance of its own.
int hybridRawProcessProfV2(AlgoProcessData* data);
int hybridRawPostProcessV2(AlgoProcessData* data);

// The library's event callback: 1 inputs consumed (all but the kept frame back to the pool),
// 2 error (inputs unlocked), 204..211 a scheduling hint. Completions act once, and only while a
// run waits.
void HRAlgoCallbackV2(int type, void* user);
// 1 (stop) while the cancel flag is set, else 0.
int hybridProcessCallback(void* user);
// Hints of the current request ("hybridraw_qmv"); 0, or -1 without a current request or its
// parameter holder.
int addHybridRawVrms(int32_t event);
int releaseHybridRawVrms();
// The end of a run: the hint its request holds is released (the run's request is no longer the
// current one), except for deferred jobs of levels 1 to 4.
int releaseRunHint(AlgoProcessData* request);
// True for "capture_job_type" 1 with "job_level" 1 to 4.
bool isBypassInnerQmvWhenDeferJob(AlgoProcessData* request);

}  // namespace android

namespace android {

// Capture mode code of the library for a request (0 without one).
int hybridrawGetCaptureMode(AlgoProcessData* data);
// Bracket code of a decision bracket mode ("decision_bracket_mode").
int hybridRawGetBracketMode(int decisionBracketMode);
// Bracket code of professional RAW captures.
int hybridRawGetBracketModeProf(AlgoProcessData* data, int bracketMode);
// Raw format code the library supports: 11 to 14 and 27 to 38 as they are, any other 11.
int hybridRawGetImgFormat(int rawFormat);
// The sensor's 10X QBC P010 output size ("HYBRID_RAW_10X_QBC_DEFAULT_ASPECT_SIZE", at least two
// values) into width and height; 0 when frame 0 names its sensor (the sizes untouched without
// the JSON value), -1 for a null request or no sensor name.
int hybridrawGet10XQBCConfig(AlgoProcessData* data, int& width, int& height);

}  // namespace android
