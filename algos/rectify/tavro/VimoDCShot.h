// Ultra-wide distortion correction with the in-house rectify library (lib_rectify.so): the map
// is prepared from the camera's calibration at register, held wrapped by one library instance,
// and applied to one input frame per process, in place or into a new output buffer.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "rectify/RectifyConfig.h"
#include "DCShotRecords.h"

struct DizBufferPlanes;

namespace android {

struct AlgoProcessData;
struct AlgoInfoData;

// The bound library (tracked native block, zeroed). Records go by untyped address, as the
// library's C functions take them.
struct DCShotLibHandle {
    void* handle;
    const char* (*DC_APIGetVersion)();
    int (*DC_APIInit)(void** instance, int mapMode);
    int (*DC_APISET_MapInfo)(void* instance, void* map);                      // DCMapInfo
    int (*DC_APISET_CropSize)(void* instance, dcshot::DCRect rect);
    int (*DC_APIProcess)(void* instance, void* in, void* out, void* rect);    // WDCImage, WDCImage, DCRect
    int (*DC_APIReset)(void* instance);
    int (*DC_APIUninit)(void** instance);
    int (*DC_APIWrapMap)(void* source, void* map);                            // DCMapSource, DCMapInfo
    int (*DC_APIGetMapBytes)(int* bytes, int width, int height);
    int (*getWideSingleCalibrationData)(void* in, void* out);                 // WideCalibInput, WideCalibResult
    int (*WideAngleDistortionProcessFast)(void* in, int a1, int a2, void* a3, void* maps);  // ..., DistortionMapXY
    int (*DC_APISET_SensorSize)(void* instance, int width, int height);     // optional
};

// The prepared map and the library instance (tracked native block, zeroed).
struct DCShotParam {
    uint8_t bMapInit;
    float* mapX;  // only during preparation
    float* mapY;
    void* hRectifySDK;
    dcshot::DCMapInfo mapInfo;  // width and height are the map size; the wrapped map is owned
    int32_t stZoomCropRegion[4];
};

class VimoDCShot {
public:
    VimoDCShot() = default;
    virtual ~VimoDCShot();
    VimoDCShot(const VimoDCShot&) = delete;
    VimoDCShot& operator=(const VimoDCShot&) = delete;

    int tavroRectifyRegister(AlgoProcessData* data);
    int tavroRectifyProcess(AlgoProcessData* data);
    int tavroRectifyUnregister(AlgoProcessData* data);
    int tavroRectifyGetInfoFunc(AlgoInfoData* info);

    int rectifyLoadLib();
    int rectifyPrepareParam(AlgoProcessData* data);
    int rectifyInitTavro();
    void rectifyPrepareImage(const DizBufferPlanes& planes, dcshot::WDCImage* image);

    // Inspection (tests).
    const DCShotLibHandle* libHandle() const { return mDCShotLibHandle; }
    const DCShotParam* param() const { return mDCShotParam; }
    int32_t mapMode() const { return mMapMode; }
    const RectifyConfig& config() const { return mRectifyConfig; }

private:
    void releaseAll();

    DCShotLibHandle* mDCShotLibHandle = nullptr;
    DCShotParam* mDCShotParam = nullptr;
    int32_t mEstimateTime = 50;
    int64_t mLastProcessTime = 50;
    RectifyConfig mRectifyConfig;
    int32_t mMapMode = 0;
    int32_t mExtensionCameraId = -1;
};

int tavroFusionRectifyProcess(AlgoProcessData* data);
int tavroFusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect);

}  // namespace android
