#include "ParamAdjustV1.h"

#include "BeautyParamsParseV1.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace fbv1 {

namespace {

template <typename T>
T* block(size_t count) {
    return static_cast<T*>(DIZMemTrace::Native::calloc(count, sizeof(T), __FILE__, __LINE__));
}

template <typename T>
void drop(T*& p) {
    DIZMemTrace::Native::free(p, __FILE__, __LINE__);
    p = nullptr;
}

}  // namespace

FaceBeautyParamV1::FaceBeautyParamV1(const configParam_t* config) {
    if (config == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  configParam is NULL!!!", "", __FILE__, __LINE__, __func__);
        return;
    }
    logConfig = *config;
    mClassicSet = block<FaceBeautyParamSet_t>(1);
    mOriginalSet = block<FaceBeautyParamSet_t>(1);
    mSet3rd = block<FaceBeautyParamSet3rd>(1);
    mSubsets = block<FaceBeautyParamSubset_t>(kMaxFaces);
    mFaceParams = block<FaceBeautyParam_t>(kMaxFaces);
}

FaceBeautyParamV1::~FaceBeautyParamV1() {
    drop(mClassicSet);
    drop(mOriginalSet);
    drop(mSet3rd);
    drop(mSubsets);
    drop(mFaceParams);
    setsToRead = set3rdToRead = true;
}

ParamAdjustFactoryV1::ParamAdjustFactoryV1(const FaceBeautyConfigParam_t* config) {
    if (config != nullptr) mLog = config->logConfig;
}

int ParamAdjustFactoryV1::getClassicAndOriginalModeParamFromFile(FaceBeautyParamV1* param, fileParseInfo_t* info) {
    if (param == nullptr || info == nullptr || param->mClassicSet == nullptr || param->mOriginalSet == nullptr)
        return -1;
    if (!param->setsToRead) return 0;
    param->setsToRead = false;
    BeautyParamsParseV1* parser = new BeautyParamsParseV1(info, &mLog);
    int ret = parser->getFacebeautyParam(param->mClassicSet);
    const int original = parser->getFacebeautyOriginModeParam(param->mOriginalSet);
    delete parser;
    if (ret == 0) ret = original;
    return ret;
}

int ParamAdjustFactoryV1::getParamFromFile3rd(FaceBeautyParamV1* param, fileParseInfo_t*) {
    if (param == nullptr) return -1;
    param->set3rdToRead = false;
    return 0;
}

void ParamAdjustFactoryV1::updateOriginParam(FaceBeautyParamV1* param, AppFaceBeautyParam_t*, FaceInfoAnalyseV1*,
                                             FaceBeautyConfigParam_t*) {
    if (param == nullptr || param->mFaceParams == nullptr || param->mClassicSet == nullptr) return;
    for (int i = 0; i < kMaxFaces; ++i) {
        param->mFaceParams[i] = param->beautyEnabled != 0 ? param->mClassicSet->originFbParam : FaceBeautyParam_t{};
        if (param->mSubsets != nullptr) param->mSubsets[i].levels = param->mFaceParams[i];
    }
}

void ParamAdjustFactoryV1::adjustParameters(FaceBeautyParamV1*, FaceInfoAnalyseV1*, FaceBeautyConfigParam_t*) {}


}  // namespace fbv1
