// The own rectify library's entry points when it runs the correction itself.
#pragma once

#include "DCShotRecords.h"

namespace android {

struct DizRectifyTavroLib {
    void* handle;
    const char* (*DC_APIGetVersion)();
    int (*DC_APIInit)(void** engine, int mapMode);
    int (*DC_APISET_MapInfo)(void* engine, void* mapInfo);
    int (*DC_APISET_CropSize)(void* engine, dcshot::DCRect rect);  // (left, top), (right, bottom)
    int (*DC_APIProcess)(void* engine, void* input, void* output, void* param);
    int (*DC_APIReset)(void* engine);
    int (*DC_APIUninit)(void** engine);
    int (*DC_APIWrapMap)(void* source, void* info);
    int (*DC_APIGetMapBytes)(int* bytes, int width, int height);
    int (*getWideSingleCalibrationData)(void* input, void* result);
    int (*WideAngleDistortionProcessFast)(void* input, int a1, int dcRatio, void* a3, void* maps);
};

}  // namespace android
