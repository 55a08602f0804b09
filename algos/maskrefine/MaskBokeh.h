// The bokeh and portrait replays on the mask: the dispatch between the two dual-camera bokeh
// libraries, each library's run on the gray mask, and the single portrait's.
#pragma once

#include "DIZAlgoImageV2.h"
#include "DIZCommon.h"

namespace android {

// Dispatch: version 0 (the JSON switch absent or 0) the dual-camera bokeh, else the maker's.
int bokehRegister();
int bokehUnregister();
int bokehProcess(void* data, void* image);
int fillBokehImageData(void* data, void* image);
// Test side: the version is read again at the next dispatch call.
void resetBokehVersion();

// The dual-camera bokeh library.
int arcBokehRegister();
int arcBokehUnregister();
int bokehLoadLibrary();
int bokehInit(void* data);
int bokehUninit();
int fillBokehImgData(void* data, void* image);
int arcBokehProcess(void* data, void* image);

// The maker's dual-portrait library.
int tavrvAridoRegister();
int tavrvAridoUnregister();
int tavrvAridoLoadLibrary();
int tavrvAridoUnLoadLibrary();
int tavrvAridoInit(void* data);
int tavrvAridoUninit();
int fillTavrvAridoImgData(void* data, void* image);
void fillMaskImageParams(void* image, Image* out);
int tavrvAridoProcess(void* data, void* image);

// The single-portrait library.
int singlePortraitProcess(AlgoProcessData* data, InputImage* input, Image* output);
int singlePortraitRegister();
int singlePortraitUnRegister();
int singlePortraitLoadLibrary();
int singlePortraitInit(AlgoProcessData* data, int width, int height);
int singlePortraitUninit();
int singlePortraitBeforeProcess(AlgoProcessData* data, int width, int height);
int setAIResultToMask(AlgoProcessData* data);

}  // namespace android
