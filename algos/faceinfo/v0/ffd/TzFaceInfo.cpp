#include "TzFaceInfo.h"

#include <cstring>

#include "DIZMemTrace.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

TzFaceInfo::TzFaceInfo(FaceInfoParam_t* param) {
    if (param == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "TzFaceInfo Create failed!!!");
        return;
    }
    mDebugLevel = param->debugLevel;
    mFaceInfoParamPtr = param;
    allocateResults();
    mIsGroupPhoto = param->isGroupPhoto;
    mIsGallery = param->isGallery;
    mIsParallel = param->isParallel;
}

TzFaceInfo::~TzFaceInfo() {
    if (fbSimulateBuffer != nullptr) DIZMemTrace::Native::free(fbSimulateBuffer, __FILE__, __LINE__);
}

void TzFaceInfo::updateImageDataAndParameter(img_info* image, FaceInfoParam_t* param, FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr) {
        FD_LOGE(mDebugLevel, "The faceInfoDebugPtr or imageData or faceInfoParamPtr is NULL,failed!!!");
        return;
    }
    mImageData = image;
    mFaceInfoParamPtr = param;
    mFaceInfoDebugPtr = debug;
    int mode = 0;
    if (debug->fbdumpMode == 1 || debug->dumpFlag == 1) mode = 1;
    else if (debug->fbdumpMode == 2) mode = 2;
    FD_LOGD(mDebugLevel, "fbdump:%d, mFaceInfoParamPtr->stride:%d, mFaceInfoParamPtr->scanline:%d", mode,
            param->stride, param->scanline);
    // The input dump (1) and the simulation input (2) are debug tools this build does not carry.
    if (mode != 0) FD_LOGI(mDebugLevel, "fbdump mode %d: no input dump or simulation input in this build", mode);
}

void TzFaceInfo::doProcess() {}
