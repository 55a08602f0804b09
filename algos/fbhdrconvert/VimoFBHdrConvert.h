// Portrait HDR conversion: the chain of conversion stages around the face steps of an HDR capture
// (HLG to SDR, YUV to RGBA half-float and back, SDR to HLG) on the portrait HDR transform library,
// and the gallery-edit conversion in either direction. A capture request reaches its algorithm
// object through a per-request object taken from a process-wide pool; the pool gets it back when
// the request is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "AlgoObjectManager.h"
#include "DIZAlgoBase_V2.h"
#include "DIZAlgoEntries.h"
#include "DIZExport.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdrtransform/inc/HDRTransformParam.h"

namespace android {

constexpr const char* kPortraitHdrTransformLib = "/odm/lib64/libTZAlgoCamPortraitHDRTransform.so";
constexpr const char* kPortraitHdrTransformAlgo = "FBHC";
constexpr const char* kFbHdrConvertObjectKey = "fb_hdr_convert_global_object";

enum FbHdrConvertProcessType : int32_t {
    PROCESS_FB_HDR_CONVERT_HDR2SDR = 78,
    PROCESS_FB_HDR_CONVERT_SDR2HDR = 79,
    PROCESS_FB_HDR_CONVERT_SDR2HDR_COPY_ULTRAHDR = 80,
    PROCESS_FB_HDR_CONVERT_YUV2RGB = 81,
    PROCESS_FB_HDR_CONVERT_RGB2YUV = 82,
};

// Direction of a conversion, stored unchanged as transTypeFlag.
enum HdrTransformType : int32_t {
    HDR_TO_SDR = 0,
    SDR_TO_HDR = 1,
    YUV_TO_RGBA = 2,
    RGBA_TO_YUV = 3,
};

class FBHdrConvert : public DIZAlgoBase_V2 {
public:
    FBHdrConvert();
    ~FBHdrConvert() override;

    int32_t hdrTransformFlag = 0;     // given at init, passed again at release and in every record
    void* mRgba16fBuffer = nullptr;   // RGBA half-float image of the YUV-to-RGB stage; owned
    void* mRgba16fHandle = nullptr;
    int32_t mHlgGammaTable[kHdrGammaTableSize];   // of the last HDR-to-SDR run
    int32_t mSrgbGammaTable[kHdrGammaTableSize];
    bool mIsAlgoInit = false;
};

struct FBHdrConvertGlobalObject {
    FBHdrConvert* gFbHdrConvert = nullptr;  // owned
};

DIZ_EXPORT AlgoObjectManager<FBHdrConvertGlobalObject>& fbHdrConvertPool();

// Stage entries (wrapper row 87, the sub-algorithm row and the pipeline units).
DIZ_EXPORT int fbHdrConvertRegister(AlgoProcessData* request);
DIZ_EXPORT int fbHdrConvertUnregister(AlgoProcessData* request);
DIZ_EXPORT int fbHdrConvertProcessItf(AlgoProcessData* request);
DIZ_EXPORT int fbHdrConvertGetInfoFunc(AlgoInfoData* info);
DIZ_EXPORT int fbHdrConvertReleaseResource(AlgoProcessData* request);

DIZ_EXPORT FBHdrConvertGlobalObject* getFbHdrConvertObj(AlgoProcessData* request);
DIZ_EXPORT int fbHdrConvertInit(AlgoProcessData* request);
DIZ_EXPORT int fbHdrConvertUninit(AlgoProcessData* request);
DIZ_EXPORT int frGetLogLevel();

// Input and output records of a stage.
DIZ_EXPORT int fbHdrConvertPrepareInputParam(AlgoProcessData* request, HDRTransformProcess_InputParams& record,
                                             HdrTransformType direction, const char* name);
DIZ_EXPORT int fbHdrConvertPrepareOutputParam(HDRTransformProcess_OutputParams& record);
DIZ_EXPORT void fbHdrConvertReleaseInputParam(AlgoProcessData* request, HDRTransformProcess_InputParams& record);
DIZ_EXPORT void fbHdrConvertReleaseOutputParam(HDRTransformProcess_OutputParams& record);
DIZ_EXPORT int getGammaTable(AlgoProcessData* request, int* hlgTable, int* srgbTable);

DIZ_EXPORT int fbHdrConvertProcessSDR2HDR(AlgoProcessData* request, bool copyUltraHDR);

// Debug: the face-beauty simulation parameter file and the offline data of "/data/fbdump/".
DIZ_EXPORT int FBHdrConvertDebug();

namespace fbhc {

// The request's object: the address under the key when this library's pool made it, else null
// (a foreign or stale address is logged and never dereferenced).
FBHdrConvertGlobalObject* objectOf(AlgoProcessData* request);
// Takes an object from the pool for the request: stores it under the key and appends the release
// callback that returns this very object to the pool. Null when the pool gives none.
FBHdrConvertGlobalObject* bindObject(AlgoProcessData* request);
// The request's instance; null with the line for a missing object, or "gFbHdrConvert is null!".
FBHdrConvert* instanceOf(AlgoProcessData* request, const char* noObjectLine);
// Releases what the object's instance still owns, then unloads and destroys it, when set.
void destroyInstance(FBHdrConvertGlobalObject* object, AlgoProcessData* request = nullptr);
// The portrait switches ("persist.camera.tavro.fbhc.*"), read only while the property switch is on.
bool bypass();
bool dumpOn();
// Releases the instance's RGBA buffer and clears the request's RGBA slot, when set.
void releaseRgba(AlgoProcessData* request, FBHdrConvert& instance);

// The portrait conversion's camera mode: the HDR transform's mapping, logged with this
// algorithm's own lines (getInitCameraMode logs the HDR transform's, which read otherwise).
int initCameraMode(AlgoProcessData* request);

int stageHdrToSdr(AlgoProcessData* request);
int stageYuvToRgb(AlgoProcessData* request);
int stageRgbToYuv(AlgoProcessData* request);

}  // namespace fbhc
}  // namespace android
