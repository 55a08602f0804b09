#include "TzFaceInfoV1.h"

#include "DIZMemTrace.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"
#include "faceinfo/v1/ffd/FaceDumpV1.h"

TzFaceInfoV1::TzFaceInfoV1(faceinfov1::FaceInfoParam_t* param) {
    if (param == nullptr) {
        FD_LOGE(LOG_LEVEL_ERROR, "TzFaceInfoV1 Create failed!!!");
        return;
    }
    modelPath = param->modelPath;
    logLevel = param->debugLevel;
    isGroupPhoto = param->isGroupPhoto != 0;
    isParallelMode = param->isParallel;
    mFaceInfoParamPtr = param;
    allocateResults();
}

TzFaceInfoV1::~TzFaceInfoV1() {
    if (mSimulateBuffer != nullptr) DIZMemTrace::Native::free(mSimulateBuffer, __FILE__, __LINE__);
}

void TzFaceInfoV1::updateImageDataAndParameter(faceinfov1::img_info* image, faceinfov1::FaceInfoParam_t* param,
                                               faceinfov1::FaceInfoDebug_t* debug) {
    if (image == nullptr || param == nullptr || debug == nullptr) {
        FD_LOGE(logLevel, "The faceInfoDebugPtr or imageData or faceInfoParamPtr is NULL,failed!!!");
        return;
    }
    mImageData = image;
    mFaceInfoParamPtr = param;
    mFaceInfoDebugPtr = debug;
    int mode = 0;
    if (debug->fbdumpMode == 1 || debug->dumpFlag == 1)
        mode = 1;
    else if (debug->fbdumpMode == 2)
        mode = 2;
    FD_LOGD(logLevel, "fbdump:%d, mFaceInfoParamPtr->stride:%d, mFaceInfoParamPtr->scanline:%d", mode, param->stride,
            param->scanline);
    if (mode == 1) faceinfo::dumpInputV1(this);
    if (mode == 2) faceinfo::simulateInputV1(this);
    FD_LOGD(logLevel, "X");
}
