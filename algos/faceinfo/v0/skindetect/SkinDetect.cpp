#include "SkinDetect.h"

#include "DIZInterfaceLog.h"
#include "SkinDetectCommon.h"
#include "v2/DIZAlgoBase_V2.h"

int32_t gSkinDetectVersion = 1;

namespace android {

int skinDetectRegister(FaceHandleInfo_t* info) {
    gSkinDetectVersion = 1;
    if (DIZAlgoBase_V2::isSupportAlgoAPI(faceinfo::kSkinLibraryV2, "getAlgoAPI")) {
        gSkinDetectVersion = 2;
        DIZ_LOGI(ALGO_FACEINFO, "DIZ SkinDetect V2");
    } else {
        DIZ_LOGI(ALGO_FACEINFO, "DIZ SkinDetect V1");
    }
    return gSkinDetectVersion == 2 ? skinDetectRegisterV2(info) : skinDetectRegisterV1(info);
}

int skinDetectUnregister() { return gSkinDetectVersion == 2 ? skinDetectUnregisterV2() : skinDetectUnregisterV1(); }

int skinDetectProcess(TzFaceInfo* faceInfo) {
    return gSkinDetectVersion == 2 ? skinDetectProcessV2(faceInfo) : skinDetectProcessV1(faceInfo);
}

}  // namespace android
