#include "facerestore/VimoFaceRestoreInterface.h"

#include <cctype>

#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libTZAlgoCamFaceRestore.so";
constexpr int kFirstMajorOfV2 = 3;

// True selects version 1; version 2 before any register.
bool gIsFaceRestoreV1 = false;

// Register lines name the function "getVersion".
bool getVersion() {
    const char* text = DIZAlgoBase_V2::getVersion(kLibrary);
    DIZ_LOGI(ALGO_FACERESTORE, "getVersion  charVersion : %s", text != nullptr ? text : "nullptr");
    if (facerestore::majorVersion(text) >= kFirstMajorOfV2) {
        DIZ_LOGI(ALGO_FACERESTORE, "FaceRestore V2");
        return false;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "FaceRestore V1");
    return true;
}

}  // namespace

namespace facerestore {

// The first character alone: "10.x" reads as 1.
int majorVersion(const char* text) {
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0]))) return -1;
    return text[0] - '0';
}

}  // namespace facerestore

int faceRestoreRegister(AlgoProcessData* data) {
    gIsFaceRestoreV1 = true;
    gIsFaceRestoreV1 = getVersion();
    return gIsFaceRestoreV1 ? facerestorev1::faceRestoreRegisterV1(data) : facerestorev2::faceRestoreRegisterV2(data);
}

int faceRestoreUnregister(AlgoProcessData* data) {
    return gIsFaceRestoreV1 ? facerestorev1::faceRestoreUnregisterV1(data)
                            : facerestorev2::faceRestoreUnregisterV2(data);
}

int faceRestoreProcess(AlgoProcessData* data) {
    if (data != nullptr) glue::boostIfAsked(data);
    return gIsFaceRestoreV1 ? facerestorev1::faceRestoreProcessV1(data) : facerestorev2::faceRestoreProcessV2(data);
}

int faceRestoreGetInfoFunc(AlgoInfoData* info) {
    if (gIsFaceRestoreV1) return facerestorev1::faceRestoreGetInfoFuncV1(info);
    return 0;  // version 2 has no estimate: the record is left as it came
}

int faceRestorePreProcess(AlgoProcessData* data) {
    if (!gIsFaceRestoreV1) return facerestorev2::faceRestorePreProcess(data);
    DIZ_LOGI(ALGO_FACERESTORE, "FaceRestoreV1 not support preprocess!");
    return 0;
}

}  // namespace android
