#include "facebeauty/VimoFaceBeautyInterface.h"

#include "DIZAlgoBase.h"
#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

int32_t gFaceBeautyVersion = -1;

namespace android {

namespace {

constexpr const char* kBeautyLibrary = "/odm/lib64/libTZAlgoCamRiveDezoduZur.so";

void getVersion() {
    gFaceBeautyVersion = 0;
    if (DIZAlgoBase::isSupportAlgoAPI(kBeautyLibrary, DIZAlgoBase::kEntrySymbol)) {
        gFaceBeautyVersion = 1;
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ RiveDezoduZur V1");
        return;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ RiveDezoduZur V0");
}

bool useV1() { return gFaceBeautyVersion == 1; }

}  // namespace

int faceBeautyRegister(AlgoProcessData* data) {
    getVersion();
    return useV1() ? faceBeautyRegisterV1(data) : faceBeautyRegisterV0(data);
}

int faceBeautyUnregister(AlgoProcessData* data) {
    return useV1() ? faceBeautyUnregisterV1(data) : faceBeautyUnregisterV0(data);
}

int faceBeautyProcess(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    glue::boostIfAsked(data);
    return useV1() ? faceBeautyProcessV1(data) : faceBeautyProcessV0(data);
}

int faceBeautyGetInfoFunc(AlgoInfoData* info) {
    return useV1() ? faceBeautyGetInfoFuncV1(info) : faceBeautyGetInfoFuncV0(info);
}

int faceBeautyPreprocess(AlgoProcessData* data) {
    if (useV1()) return faceBeautyPreprocessV1(data);
    DIZ_LOGI(ALGO_FACEBEAUTY, "FaceBeautyV0 not support preprocess!");
    return 0;
}

int faceBeautyCancel(AlgoProcessData*) { return 0; }

bool hasRegistered() { return useV1() ? hasRegisteredV1() : hasRegisteredV0(); }

int ipuFaceBeautyGetVersion() { return gFaceBeautyVersion; }

}  // namespace android
