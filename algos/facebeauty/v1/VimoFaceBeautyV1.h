// The entry layer of the second face-beauty generation: the library adapter, the face-beauty
// handle (parameter container, adjustment, process factory, debug command) rebuilt when the
// capture mode or camera changes, the algorithm pre-initialisation, the mode choice and the
// request preparation the paths share. One mutex serialises the entries.
#pragma once

#include <cstdint>
#include <mutex>

#include "AiFaceBeauty/BeautyStrategiesV1.h"
#include "AiFaceBeauty/ParamAdjustV1.h"
#include "DIZExport.h"
#include "FaceBeautyMetaV1.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace fbv1 {

struct FaceBeautyHandle {
    ParamAdjustFactoryV1* paramAdjustFactory;
    ProcessFactoryV1* processFactory;
    FbCommand fbCommand;
    FaceBeautyParamV1* faceBeautyParam;
    int32_t mode;                 // the face-beauty mode of the build
};

struct EntryState {
    bool registered = false;
    bool algoInitDone = false;    // the current handle's stages are initialised
    int32_t fbinitversion = 0;
    int32_t lastCapMode = 37;
    int32_t lastCameraId = -1;
    int32_t lastInitWidth = -1, lastInitHeight = -1, lastInitStride = -1, lastInitScanline = -1;
    bool lastTenBit = false;
    int32_t debugLevel = 2;
    int64_t lastProcessTimeUs = 480;
    int32_t averageTimeMs = 480;
};
EntryState& entryState();
FaceBeautyHandle* beautyHandle();
std::recursive_mutex& entryMutex();
// Back to the state at load, with no handle (tests).
void resetEntryState();

// The inputs of the mode choice and the choice itself.
struct ModeInputs {
    bool isRear;
    int capMode;
    int faceBeautyLevel;
    int versionId;
    FlagData_t featureFlag;
    int countryRegion;
    int useAiDeblemishFlagIN;
    bool thirdParty;
    int beautyStage;
    bool tenBitWithoutUltraHdr;
};
int selectBeautyMode(const ModeInputs& in);

// Builds or keeps the handle: 0, or -3 when it cannot be allocated.
int faceBeauty_init_V1(android::AlgoProcessData* request, faceBeauty_processParam_t* param);
int faceBeauty_uninit_V1();
// Fills the handle's command from "fbparam.txt": 0, or -13 without the file.
int faceBeauty_debug_V1(FbCommand* command);
int facebeauty_algo_init_V1(android::AlgoProcessData* request);
int faceBeautyLoadlib_V1();
int faceBeautyUnLoadlib_V1();

// The geometry a preparation works with.
struct ImageFacts {
    int32_t width, height, stride, scanline;
    int32_t formatCode;           // the library's pixel code (3 NV21, 2 NV12, 11 / 10 ten-bit)
    uint32_t hostFormat;
    bool tenBit;
};

enum class PrepPath { PreInit, Own, OtherApp };

// What one preparation builds; the analyses live until release().
struct Prepared {
    FaceBeautyConfigParam_t cfg{};
    configParam_t log{};
    AppFaceBeautyParam_t app{};
    FaceInfoAnalyseV1* analyses = nullptr;
    int analysisCount = 0;
    faceBeautyParam_init_t init{};
    void release();
    ~Prepared() { release(); }
};
// Steps 2 and 3 of a preparation: the configuration.
void prepareConfig(PrepPath path, android::AlgoProcessData* r, faceBeauty_processParam_t* p, const ImageFacts& img,
                   Prepared* out);
// Steps 4 to 10: analyses, app levels, adjustment, init record and the strategy's init.
int prepareRest(PrepPath path, android::AlgoProcessData* r, faceBeauty_processParam_t* p, const ImageFacts& img,
                Prepared* out);
// The pointer checks of the paths and the pre-initialisation: 0 or the code of the first miss.
int checkParamPointers(const faceBeauty_processParam_t* p, const char* prefix);
// "vendor.tavro.facebeatuty.open" set to 0 under the property switch.
bool beautySwitchedOff();
long debugProperty(const char* key);

int faceBeauty_process_V1(android::AlgoProcessData* r, faceBeauty_processParam_t* p);
int faceBeauty_process3rd_V1(android::AlgoProcessData* r, faceBeauty_processParam_t* p);

}  // namespace fbv1

namespace android {
DIZ_EXPORT int faceBeautyCancelV1(AlgoProcessData* data);
// Hue, saturation and value of count faces' lips into hsv: 0, or -22 for null landmarks or hsv.
int calcuLipColor_V1(DizBufferPlanes& planes, void* landmarks, int count, int* hsv);
int printDebugInfo_V1(DizBufferPlanes& planes, void* config);
}  // namespace android
