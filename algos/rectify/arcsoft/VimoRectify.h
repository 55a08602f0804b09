// Ultra-wide distortion correction with the ArcSoft engine: the engine layer binds the ArcSoft
// library and the in-house library's calibration functions, prepares a distortion map (or the
// ArcSoft calibration blob) and creates the engine; the capture correction runs on one chosen
// slot, the fusion-mode correction on every ultra-wide frame with the shifted view's factor.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "dizcommon/DIZKeyValue.h"
#include "FusionRecords.h"
#include "rectify/RectifyConfig.h"
#include "ArcDCRecords.h"
#include "DCShotRecords.h"

struct DizBufferPlanes;
struct camera_metadata;

namespace android {

struct AlgoProcessData;
struct AlgoInfoData;

// The prepared parameters (tracked native block, zeroed).
struct RectifyParam {
    uint8_t mapReady;
    float* workMapX;  // while the maps are computed
    float* workMapY;
    void* hRectifySDK;
    arcdc::ArcDCRect crop;
    int32_t mapWidth, mapHeight;
    float* mapX;  // owned until the engine has them
    float* mapY;
    uint64_t* secondRecord;  // three zeroed words
    int32_t* cropMeta;       // 0, 0, map width, map height
    void* arcCalibration;    // copy of the ArcSoft calibration tag
    int32_t arcCalibrationLength;
};

// Both libraries and the parameters (tracked native block, zeroed). Records go by untyped
// address, as the libraries' C functions take them.
struct DizRectifyLibHandle {
    void* arcHandle;
    const void* (*ARC_DC_GetVersion)();                                // ArcDCVersion
    int (*ARC_DC_Init)(void** instance, int mode);
    int (*ARC_DC_SET_MapInfo)(void* instance, void* map);              // ArcDCMapInfo
    int (*m_asSetCalib)(void* instance, void* data, int length);
    int (*ARC_DC_SET_CropSize)(void* instance, arcdc::ArcDCRect rect);
    int (*ARC_DC_Process)(void* instance, void* in, void* out, void* param, float value);  // ASVLOffscreen, ArcDCProcessParam
    int (*ARC_DC_Reset)(void* instance);
    int (*m_asUnit)(void** instance);
    RectifyParam* m_param;
    void* ownHandle;
    int (*getWideSingleCalibrationData)(void* in, void* out);          // WideCalibInput, WideCalibResult
    int (*WideAngleDistortionProcessFast)(void* in, int a1, int a2, void* a3, void* maps);
    int32_t calibrationSource;  // 0 own map, 1 ArcSoft blob
};

int RectifyLoadLib(DizRectifyLibHandle* lib);
int RectifyPrepareParam(AlgoProcessData* data, DizRectifyLibHandle* lib, const RectifyConfig& config);
int RectifyPrepareArcsoftParam(AlgoProcessData* data, DizRectifyLibHandle* lib, const RectifyConfig& config);
int RectifyInitArc(AlgoProcessData* data, DizRectifyLibHandle* lib);
int RectifyDestroyParam(RectifyParam* param);

// The register-time copy of the request: static metadata, vendor-tag map and camera words only,
// so that ending it releases nothing. Null before the first register.
AlgoProcessData* rectifyRegisterCopy();

class VimoRectify {
public:
    VimoRectify() = default;
    virtual ~VimoRectify();
    VimoRectify(const VimoRectify&) = delete;
    VimoRectify& operator=(const VimoRectify&) = delete;

    int arcRectifyRegister(AlgoProcessData* data);
    int arcRectifyInit(AlgoProcessData* data);
    int arcRectifyProcess(AlgoProcessData* data);
    int arcFusionRectifyProcess(AlgoProcessData* data) { return arcRectifyProcess(data); }
    int arcFusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect);
    int arcRectifyUnregister(AlgoProcessData* data);
    int arcRectifyGetInfoFunc(AlgoInfoData* info);

    void RectifyPrepareJsonParam(AlgoProcessData* data);
    void RectifyPrepareImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen* image);
    void dumpRectifyProcessParameters(const RectifyParam* param, float sensorWidth, float sensorHeight, float cropWidth,
                                      float cropHeight, int status);
    static void RectifyChiRect2ArcRect(const fusion::APSRECT& in, fusion::ArcRect* out);

    // Inspection (tests).
    const DizRectifyLibHandle* libHandle() const { return mRectifyLibHandle; }
    int32_t initStatus() const { return mInitStatus; }
    const RectifyConfig& config() const { return mRectifyConfig; }

private:
    int setupEngine();
    // The configuration and the ArcSoft calibration come from the request; the own calibration
    // path reads the calibration request (the request, or the register-time copy in fusion mode).
    int prepareEngine(AlgoProcessData* request, AlgoProcessData* calibration);
    // Resets the engine when the image size changed since the last correction.
    void resetOnSizeChange(int width, int height);
    void releaseAll();

    DizRectifyLibHandle* mRectifyLibHandle = nullptr;
    int32_t mInitStatus = -1;
    int32_t mLastWidth = 4000;
    int32_t mLastHeight = 3000;
    int32_t mSecondPass = 0;
    int32_t mEstimateTime = 50;
    int64_t mLastProcessTime = 50;
    RectifyConfig mRectifyConfig;
};

}  // namespace android
