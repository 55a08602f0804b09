#include "TzFaceInfo.h"

#include <cstring>

#include "DIZMemTrace.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v0/utils/FaceDumpV0.h"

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
    if (mode == 1) faceinfo::dumpInputV0(this);
    if (mode == 2) faceinfo::simulateInputV0(this);
}

void TzFaceInfo::doProcess() {}
