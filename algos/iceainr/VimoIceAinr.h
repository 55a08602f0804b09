// ICE AI noise reduction (algorithm type 55): denoises input frame 0 through the first-generation
// adapter and puts the result in its place. The blurless step hands over a filtering-weight mask
// and may initialise the library first (iceAinrInit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"

namespace android {

constexpr const char* kIceAinrLibPath = "/odm/lib64/libiceainr.so";
constexpr const char* kIceAinrModelPath = "/odm/etc/camera/libiceainr_model.dlc";

class VimoIceAinr : public DIZAlgoBase {
public:
    VimoIceAinr() = default;
    // Frees the mask.
    ~VimoIceAinr() override;

    // Frees the mask (DIZMemTrace::Native) and clears the three mask fields.
    void clearMask();

    int32_t mRuntimeMemSize = 800;  // MB at mMinMemory GB of device memory
    int32_t mProcessTime = 1000;    // ms
    int32_t mMinMemory = 8;         // GB
    bool mInited = false;
    int64_t mTotalMemory = 0;       // bytes, the request's "total_memory"
    // The burst's filtering-weight mask: maskWidth x maskHeight bytes, owned (DIZMemTrace::Native).
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    uint8_t* maskBuffer = nullptr;
};

// Null while the algorithm is not registered.
extern VimoIceAinr* gIceAinrObj;

// The library's initialisation record: the model path, then 160 zero bytes.
struct IceAinrInitParam {
    const char* modelPath;
    uint8_t reserved[160];
};
DIZ_CHECK_SIZE(IceAinrInitParam, 168);

// The per-run record.
struct yuvAINRParameters {
    int32_t sensor;       // always 0
    float noiseBack;      // "com.tavro.ice.ainr.noiseback", 0 when missing
    IceAinrInitParam init;
    int32_t exif_iso;
    int32_t reserved180;
    int64_t exposureTime;  // ns, frame 0's ANDROID_SENSOR_EXPOSURE_TIME
};
DIZ_CHECK_OFFSET(yuvAINRParameters, init, 8);
DIZ_CHECK_OFFSET(yuvAINRParameters, exif_iso, 176);
DIZ_CHECK_OFFSET(yuvAINRParameters, exposureTime, 184);
DIZ_CHECK_SIZE(yuvAINRParameters, 192);

int iceAinrRegister(AlgoProcessData* data);
// Initialises gIceAinrObj once: 0 and "initAlgo success."; on failure the object is destroyed,
// gIceAinrObj cleared, "initAlgo failed: %d" logged and the status returned; -1 when there is no
// object or it is initialised already.
int iceAinrInit();
void iceAinrUninit();
int iceAinrUnregister(AlgoProcessData* data);
int iceAinrGetInfo(AlgoInfoData* info);
int iceAinrGetProcessInfo(AlgoProcessData* data, yuvAINRParameters* params);
int iceAinrProcess(AlgoProcessData* data);
int iceAinrCancel(AlgoProcessData* data);

}  // namespace android
