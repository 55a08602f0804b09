/*
 * Checks whether a beauty run may start, turns the request's faces and geometry into the library's
 * records, and handles the dump and teardown that the stages share. The request checks have to
 * pass before the faces are counted, because the count dereferences the config pointer untested.
 * The teardown takes the library handle by reference, so the caller's own pointer is cleared.
 */
#include "BeautyStageCallV1.h"

#include <cstdio>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v1/Utils/FbDumpV1.h"

namespace fbv1 {

// Order matters: the command is read only once the request is known to be non-null. A disabled
// command is an ordinary refusal, logged at debug level, while the null cases are errors.
// Landmarks are left to stageFaceCount.
bool stageRequestUsable(const android::DIZAlgoBase_V2* handle, const snapshotProcessParam_t* p) {
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "mDIZHandle is NULL!!!");
        return false;
    }
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "snapshotProcessParam is NULL!!!");
        return false;
    }
    if (p->fbCommand == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "fbCommand is NULL!!!");
        return false;
    }
    if (p->fbCommand->DIZFbEnable == 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "DIZFbEnable is 0, return!");
        return false;
    }
    // Names just the first null pointer in the chain: with both pImgOut and fbConfigParam null,
    // the log shows pImgOut.
    const char* missing = p->pImgOut == nullptr ? "pImgOut" : p->beautyParams == nullptr ? "beautyParams"
                          : p->faceInfoAnalyse == nullptr                              ? "faceInfoAnalyse"
                          : p->fbConfigParam == nullptr                                ? "fbConfigParam"
                                                                                       : nullptr;
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s is NULL!!!", missing);
        return false;
    }
    return true;
}

bool stageFaceCount(const snapshotProcessParam_t& p, int32_t* faceNum) {
    const FaceBeautyConfigParam_t& cfg = *p.fbConfigParam;
    if (p.ffdResult != nullptr) {
        int32_t n = p.ffdResult->faceNum;
        // The region-ratio table and the callers' per-face records hold 30 faces.
        if (n > kTzMaxRegionFaces) n = kTzMaxRegionFaces;
        // A negative count or an absent face array becomes 0 and still succeeds, so a loop up to
        // the count never touches a null array.
        if (n < 0 || p.ffdResult->faces == nullptr) n = 0;
        *faceNum = n;
        return true;
    }
    if (cfg.isBokehMode != 0 && cfg.isSelfieMode == 0 && cfg.faceBeautyLevel == 0) {
        *faceNum = 0;
        return true;
    }
    DIZ_LOGE(ALGO_FACEBEAUTY, "ffdResult is NULL!!!");
    return false;
}

// Writes kTzFacePoints entries, so out needs that much room for each face; a nonzero flag becomes
// 1.
void stageLandmarks(const FfdFace& face, TzFacePoint* out) {
    for (int k = 0; k < kTzFacePoints; ++k)
        out[k] = TzFacePoint{face.points[k].x, face.points[k].y, face.points[k].flag != 0 ? 1 : 0};
}

tz_init_data_t stageInitRecord(const snapshotInitParam_t& p, const char* model, uint32_t featureFlag, int32_t soften,
                               int32_t whiten) {
    tz_init_data_t init{};
    init.width = p.width;
    init.height = p.height;
    init.stride = p.stride;
    init.scanline = p.scanline;
    init.versionId = p.versionId;
    init.region = p.region;
    init.path = model;
    init.featureFlag = featureFlag;
    init.skinsoftenType = soften;
    init.skinwhitenType = whiten;
    init.imageFormat = p.imageFormat;
    return init;
}

void stageBlurEditDump(const snapshotProcessParam_t& p, const tz_image_data_t& image, const char* tag, const char* name) {
    if (p.fbCommand == nullptr || p.fbCommand->dumpEnable < 1) return;
    char pattern[256];
    // The doubled percents survive as placeholders for fbdumpV2; only the folder and the name are
    // filled now. Name "x" ends the pattern in "_270_%s-x.yuv".
    std::snprintf(pattern, sizeof(pattern), "%sfbdump/%%lld_%%dx%%d_%%dx%%d_270_%%s-%s.yuv",
                  android::DIZDump::getDumpPath().c_str(), name);
    fbdumpV2(image, p.fbCommand, tag, pattern);
}

void releaseStageLibrary(android::DIZAlgoBase_V2*& handle) {
    if (handle == nullptr) return;
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbAlgoDestroy");
    const int ret = handle->uninitAlgo(nullptr);
    // Cleared whatever uninitAlgo returned, so a second call stops at the null test.
    handle = nullptr;
    if (ret != 0)
        DIZ_LOGE(ALGO_FACEBEAUTY, "3dFB uninit Slender3D_destory failed!!!\n");
    else
        DIZ_LOGD(ALGO_FACEBEAUTY, "3dFB uninit Slender3D_destory success");
}

}  // namespace fbv1
