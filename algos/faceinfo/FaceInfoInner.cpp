// The inner step of face information, both generations: re-initialisation on a camera or group
// switch, the frame record, the factory run and the face block.
#include <cstring>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "FaceGroupPhoto.h"
#include "FaceInfoBlock.h"
#include "FaceInfoCommon.h"
#include "FaceInfoEntries.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"

namespace faceinfo {

namespace {

int32_t groupPhotoValue(android::AlgoProcessData* R) {
    return R->pParamsHolder != nullptr ? R->pParamsHolder->get<int>("group_photo_on_off", 0) : 0;
}

bool galleryInput(android::AlgoProcessData* R) {
    const int32_t def = defaultInt("default_isGallry");
    return (R->pParamsHolder != nullptr ? R->pParamsHolder->get<int>("input_is_gallery", def) : def) != 0;
}

void stampDebug(FaceInfoDebug_t* debug) {
    android::getFormatTime(debug->currentTime, sizeof(debug->currentTime));
    debug->dumpTime = monotonicUs();
}

// Generation 0's gender test: version 2, matching counts, genders usable; in normal mode also the
// face luma and ISO thresholds (repaired when out of range, and kept repaired).
bool usePreviewGender(int32_t faces, int32_t n, const FaceInfoParam_t& p, bool normal) {
    BindingValues& v = bindingValues(0);
    if (normal) {
        DIZ_LOGI(ALGO_FACEINFO, "FaceInfoVersion: %d, g_GenderFaceLumaRatioThreshold: %.2f, g_GenderIsoThreshold: %.2f",
                 v.faceInfoVersion, static_cast<double>(v.genderFaceLumaRatioThreshold),
                 static_cast<double>(v.genderIsoThreshold));
        if (v.genderFaceLumaRatioThreshold < 0.0f || v.genderFaceLumaRatioThreshold > 1.0f) {
            v.genderFaceLumaRatioThreshold = 0.0f;
            DIZ_LOGE(ALGO_FACEINFO, "g_GenderFaceLumaRatioThreshold set error!!");
        }
        if (v.genderIsoThreshold < 1000.0f || v.genderIsoThreshold > 8000.0f) {
            v.genderIsoThreshold = 8000.0f;
            DIZ_LOGE(ALGO_FACEINFO, "g_GenderIsoThreshold set error!!");
        }
    }
    const bool counts = faces == p.preFaceNum || (n == 3 && p.preFaceNum >= 4);
    bool use = v.faceInfoVersion == 2 && counts && previewGenderAvailable(0) == 1;
    if (normal)
        use = use && p.faceLumaRatio > v.genderFaceLumaRatioThreshold &&
              v.genderIsoThreshold > static_cast<float>(p.iso);
    if (use) {
        DIZ_LOGI(ALGO_FACEINFO, "preview gender Available!!");
    } else if (normal) {
        DIZ_LOGI(ALGO_FACEINFO, "Use snap gender info: FaceInfoVersion: %d, snap facenum: %d, Prefacenum: %d",
                 v.faceInfoVersion, faces, p.preFaceNum);
    } else {
        DIZ_LOGI(ALGO_FACEINFO, "Use snap gender info: FaceInfoVersion: %d, snap facenum: %d, prefacenum: %d",
                 v.faceInfoVersion, faces, p.preFaceNum);
    }
    return use;
}

int32_t genderOf(int i, const FfdFace& face, const int32_t* attr, const FaceInfoParam_t& p, bool preview) {
    if (preview && face.ID >= 0 && i < 10 && p.preGender != nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "Use preview gender info! Gender[%d]: %d! (and snap gender is: %d)", i, p.preGender[i],
                 attr[kAttrGender]);
        return p.preGender[i];
    }
    DIZ_LOGI(ALGO_FACEINFO, "Use snap gender info! Gender[%d]: %d! ID = %d", i, attr[kAttrGender], face.ID);
    return attr[kAttrGender];
}

// The group view from the detections, then the main view from its largest faces (at most 3).
template <class Entry>
std::vector<std::pair<int, int>> fillGroupAndMain(SnapFaceInfo* block, int32_t count, Entry entry) {
    GroupSnapFaceFfdData& gf = *block->groupSnapFaceFFdData;
    GroupSnapFaceAttrData& ga = *block->groupSnapFaceAttrData;
    gf.faceNum = count;
    for (int i = 0; i < count; ++i) entry(gf, ga, i);
    std::vector<std::pair<int, int>> ranked = rankByArea(gf, count);
    std::memset(&block->snapFaceFFdData, 0, sizeof(block->snapFaceFFdData));
    std::memset(&block->snapFaceAttrData, 0, sizeof(block->snapFaceAttrData));
    const int32_t main = count < 3 ? count : 3;
    block->snapFaceFFdData.faceNum = main;
    for (int j = 0; j < main; ++j)
        copyEntry(gf, ga, ranked[j].first, block->snapFaceFFdData, block->snapFaceAttrData, j);
    return ranked;
}

int finishSkinMask(android::AlgoProcessData* R, SnapFaceInfo* block, const SkinMaskData* mask, const char* failText,
                   bool logAlways) {
    if (block->useHybridrawSkinMask != 0) {
        if (logAlways) DIZ_LOGI(ALGO_FACEINFO, "skinMaskData: %p", static_cast<void*>(block->skinMaskData));
        return 0;
    }
    const bool parallel = R->pParamsHolder != nullptr && R->pParamsHolder->get<bool>("is_diz_parallel_mode", false);
    DIZ_LOGI(ALGO_LAO, "parallel mode: %d", parallel ? 1 : 0);
    const int status = publishSkinMask(R, block, mask, parallel, failText);
    if (status != 0) return status;
    DIZ_LOGI(ALGO_FACEINFO, "skinMaskData: %p", static_cast<void*>(block->skinMaskData));
    return 0;
}

// Re-initialises on a camera or group-photo switch; false (logged) when no handle is left.
template <class Handle>
bool reinitIfSwitched(android::AlgoProcessData* R, ModuleStatics& s, Handle* (*handle)(), int (*uninit)(),
                      int (*init)(android::AlgoProcessData*), int (*debug)()) {
    DIZ_LOGI(ALGO_LAO, "faceinfo cameraId: %d, g_lastCameraId: %d", R->cameraId, s.lastCameraId);
    if (R->cameraId != s.lastCameraId) {
        uninit();
        init(R);
    }
    if (groupPhotoValue(R) != s.lastGroupPhoto) {
        uninit();
        init(R);
        debug();
    }
    if (handle() == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "mFaceInfoHandle is null");
        return false;
    }
    return true;
}

// The checks every inner step starts with, then the re-initialisation; 0 to go on, else its status.
template <class Handle>
int enterInner(android::AlgoProcessData* R, const void* p, ModuleStatics& s, Handle* (*handle)(), int (*uninit)(),
               int (*init)(android::AlgoProcessData*), int (*debug)(), const char* nullParamText) {
    if (handle() == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_faceInfoHandle is null, return");
        return -2;
    }
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (R == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        return -4;
    }
    if (p == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "%s", nullParamText);
        return -4;
    }
    if (!reinitIfSwitched(R, s, handle, uninit, init, debug)) return -1;
    if (R->pSnapFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "request has no face block: not processed");
        return -1;
    }
    return 0;
}

// The per-capture parameters both generations copy from the processing record.
template <class FaceParam, class ProcessParam>
void fillCaptureParam(FaceParam& param, const ProcessParam* p, const DizBufferPlanes& planes, int32_t group) {
    param.isFrontCamera = p->isFrontCamera != 0 ? 1 : 0;
    param.width = static_cast<int32_t>(planes.width);
    param.height = static_cast<int32_t>(planes.height);
    param.stride = static_cast<int32_t>(planes.planes[0].rowStride);
    param.scanline = static_cast<int32_t>(planes.planes[0].scanline);
    param.preFaceNum = p->preFaceNum;
    param.preFaceArray = p->preFaceInfo;
    param.preGender = p->preGender;
    param.hardwareBuffer = p->hardwareBuffer;
    param.iso = p->iso;
    param.colorTemperature = p->colorTemperature;
    param.faceLumaRatio = p->faceLumaRatio;
    param.cameraId = p->cameraId;
    param.zoomRatio = p->zoomRatio;
    param.isGroupPhoto = group != 0 ? 1 : 0;
}

}  // namespace

}  // namespace faceinfo

namespace android {

using namespace faceinfo;

int faceInfo_process(AlgoProcessData* R, faceInfo_processParam_t* p, DizBufferPlanes& planes) {
    ModuleStatics& s = statics(0);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    const int entry = enterInner(R, p, s, &handleV0, &faceInfo_uninit, &faceInfo_init, &faceInfo_debug,
                                 "faceinfo_processParam_ptr is null, return");
    if (entry != 0) return entry;
    SnapFaceInfo* block = R->pSnapFaceInfo;
    FaceInfoHandle* handle = handleV0();
    img_info image{};
    switch (planes.format) {
        case 35: image.pixel_format = VERID_PIX_FMT_NV12; DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_NV12"); break;
        case 17: image.pixel_format = VERID_PIX_FMT_NV21; DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_NV21"); break;
        case 0x7FA30C0A: image.pixel_format = VERID_PIX_FMT_P010; DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_P010"); break;
        case 54: image.pixel_format = VERID_PIX_FMT_P010YCBCR; DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_P010YCBCR"); break;
        default: break;
    }
    image.planes[0] = static_cast<uint8_t*>(planes.planes[0].data);
    image.planes[1] = static_cast<uint8_t*>(planes.planes[1].data);
    image.pitches[0] = image.pitches[1] = static_cast<int32_t>(planes.planes[0].rowStride);
    image.width = static_cast<int32_t>(planes.width);
    image.height = static_cast<int32_t>(planes.height);
    image.stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image.scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image.orientation = &p->orientation;
    const int32_t group = groupPhotoValue(R);
    FaceInfoParam_t param{};
    fillCaptureParam(param, p, planes, group);
    FaceInfoFactory* factory = handle->faceInfoFactoryPtr;
    DIZ_LOGI(ALGO_FACEINFO, "useHybridrawSkinMask %d", block->useHybridrawSkinMask);
    factory->setSkinMaskFlag(block->useHybridrawSkinMask != 0);
    stampDebug(&handle->faceInfoDebug);
    DIZ_LOGI(ALGO_FACEINFO, "mFaceInfoHandle:%p, mFaceInfoHandle->faceInfoFactoryPtr: %p, dumpTime: %lld, currentTime: %s",
             static_cast<void*>(handle), static_cast<void*>(factory),
             static_cast<long long>(handle->faceInfoDebug.dumpTime), handle->faceInfoDebug.currentTime);
    {
        DIZTraceScope trace("faceInfoFactoryProcess");
        factory->doProcess(&image, &param, &handle->faceInfoDebug);
    }
    if (handle->faceInfoDebug.fbdumpMode == 2) p->hardwareBuffer = param.hardwareBuffer;
    const int32_t n = factory->getFaceNum();
    DIZ_LOGI(ALGO_FACEINFO, "ffd faceNum: %d", n);
    const FfdFace* faces = factory->getFfdResult();
    int32_t* attrs = factory->getAttrResult();
    if (faces == nullptr || attrs == nullptr) return -6;
    if (group == 0) {
        std::memset(&block->snapFaceFFdData, 0, sizeof(block->snapFaceFFdData));
        std::memset(&block->snapFaceAttrData, 0, sizeof(block->snapFaceAttrData));
        const int32_t count = n < SnapFaceFfdData::kCapacity ? (n < 0 ? 0 : n) : SnapFaceFfdData::kCapacity;
        block->snapFaceFFdData.faceNum = count;
        DIZ_LOGI(ALGO_FACEINFO, "snapFaceFFdData faceNum: %d", count);
        const bool preview = n >= 1 && usePreviewGender(count, n, param, true);
        for (int i = 0; i < count; ++i) {
            const int32_t* a = attrs + i * kFaceAttrSlots;
            const int32_t gender = genderOf(i, faces[i], a, param, preview);
            putAttributes(block->snapFaceAttrData, i, a, a[kAttrAge], gender);
            putFace(block->snapFaceFFdData, i, faces[i], true);
            DIZ_LOGI(ALGO_FACEINFO, "score: %f, pitch:%f, yaw:%f, roll:%f, age: %d, gender: %d",
                     static_cast<double>(faces[i].score), static_cast<double>(faces[i].pitch),
                     static_cast<double>(faces[i].yaw), static_cast<double>(faces[i].roll), a[kAttrAge], gender);
        }
        DIZ_LOGI(ALGO_FACEINFO, "snapFaceFFdData: %p, snapFaceAttrData: %p", static_cast<void*>(&block->snapFaceFFdData),
                 static_cast<void*>(&block->snapFaceAttrData));
    } else {
        if (!prepareGroupView(block)) {
            DIZ_LOGE(ALGO_FACEINFO, "group records cannot be made");
            // No status is given for this failure: the interface's allocation code is used.
            return -3;
        }
        const int32_t limit = s.groupFaceNum;
        const int32_t count = n < limit ? (n < 0 ? 0 : n) : limit;
        const bool preview = usePreviewGender(count, count, param, false);
        std::vector<std::pair<int, int>> ranked = fillGroupAndMain(
            block, count, [&](GroupSnapFaceFfdData& gf, GroupSnapFaceAttrData& ga, int i) {
                const int32_t* a = attrs + i * kFaceAttrSlots;
                putAttributes(ga, i, a, a[kAttrAge], genderOf(i, faces[i], a, param, preview));
                putFace(gf, i, faces[i], true);
            });
        if (!galleryInput(R))
            fillGroupPhotoInfo(R, const_cast<FfdFace*>(faces), attrs, ranked, image.width, image.height, count, p);
        DIZ_LOGI(ALGO_FACEINFO,
                 "snapFaceFFdData: %p, snapFaceAttrData: %p, groupSnapFaceFFdData: %p, groupSnapFaceAttrData: %p",
                 static_cast<void*>(&block->snapFaceFFdData), static_cast<void*>(&block->snapFaceAttrData),
                 static_cast<void*>(block->groupSnapFaceFFdData), static_cast<void*>(block->groupSnapFaceAttrData));
    }
    const int status = finishSkinMask(R, block, factory->getSkinMask(), "skinMaskData->Y alloc fail!", false);
    if (status != 0) return status;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoProcessV1(AlgoProcessData* R, faceinfov1::faceInfo_processParam_t* p, DizBufferPlanes& planes) {
    ModuleStatics& s = statics(1);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    const int entry = enterInner(R, p, s, &handleV1, &faceInfoUninitV1, &faceInfoInitV1, &faceInfoDebugV1,
                                 "faceinfoProcessParamPtr is null, return");
    if (entry != 0) return entry;
    SnapFaceInfo* block = R->pSnapFaceInfo;
    FaceInfoHandleV1* handle = handleV1();
    faceinfov1::img_info image{};
    if (planes.format == 35) {
        image.pixelFormat = VERID_PIX_FMT_NV12;
        DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_NV12");
    } else if (planes.format == 17) {
        image.pixelFormat = VERID_PIX_FMT_NV21;
        DIZ_LOGI(ALGO_FACEINFO, "inImageData.pixel_format is VERID_PIX_FMT_NV21");
    } else {
        DIZ_LOGE(ALGO_FACEINFO, "inImageData.pixel_format is NOT SUPPORT!!!");
    }
    image.planeY = static_cast<uint8_t*>(planes.planes[0].data);
    image.planeUV = static_cast<uint8_t*>(planes.planes[1].data);
    image.pitchY = image.pitchUV = static_cast<int32_t>(planes.planes[0].rowStride);
    image.width = static_cast<int32_t>(planes.width);
    image.height = static_cast<int32_t>(planes.height);
    image.stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image.scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image.orientationPtr = &p->orientation;
    const int32_t group = groupPhotoValue(R);
    const bool gallery = galleryInput(R);
    faceinfov1::FaceInfoParam_t param{};
    fillCaptureParam(param, p, planes, group);
    param.faceBeautyType = p->faceBeautyType;
    param.detectIndependent = -1;
    // The forced detection belongs to this request: a copy of the debug switches carries it, so
    // later capture requests are not forced.
    FaceInfoDebug_t debug = handle->faceInfoDebug;
    if (gallery || bindingValues(1).faceInfoVersion == 0) debug.detectExMode = 2;
    FaceInfoFactoryV1* factory = handle->faceInfoFactoryPtr;
    DIZ_LOGI(ALGO_FACEINFO, "useHybridrawSkinMask %d", block->useHybridrawSkinMask);
    factory->setSkinMaskFlag(block->useHybridrawSkinMask != 0);
    stampDebug(&handle->faceInfoDebug);
    debug.dumpTime = handle->faceInfoDebug.dumpTime;
    std::memcpy(debug.currentTime, handle->faceInfoDebug.currentTime, sizeof(debug.currentTime));
    DIZ_LOGI(ALGO_FACEINFO, "mFaceInfoHandle:%p, mFaceInfoHandle->faceInfoFactoryPtr: %p, dumpTime: %lld, currentTime: %s",
             static_cast<void*>(handle), static_cast<void*>(factory), static_cast<long long>(debug.dumpTime),
             debug.currentTime);
    {
        DIZTraceScope trace("faceInfoFactoryProcess");
        factory->doProcess(&image, &param, &debug);
    }
    if (debug.fbdumpMode == 2) p->hardwareBuffer = param.hardwareBuffer;
    const int32_t n = factory->getFaceNum();
    DIZ_LOGI(ALGO_FACEINFO, "ffd faceNum: %d", n);
    const FfdFace* faces = factory->getFfdResult();
    int32_t* attrs = factory->getAttrResult();
    if (faces == nullptr || attrs == nullptr) return -6;
    if (!prepareGroupView(block)) {
        DIZ_LOGE(ALGO_FACEINFO, "group records cannot be made");
        // No status is given for this failure: the interface's allocation code is used.
        return -3;
    }
    const int32_t limit = s.groupFaceNum;
    const int32_t count = n < limit ? (n < 0 ? 0 : n) : limit;
    const int32_t version = bindingValues(1).faceInfoVersion;
    const bool preview = version == 2 && count == param.preFaceNum && previewGenderAvailable(1) == 1 &&
                         param.detectIndependent == 0 && group == 0 && count <= 3;
    if (preview)
        DIZ_LOGI(ALGO_FACEINFO,
                 "use use pre attribute: FaceInfoVersion: %d, snap facenum: %d, prefacenum: %d, preGenderAvailable: %d, "
                 "isGroupPhoto: %d, detectIndependent: %d",
                 version, count, param.preFaceNum, previewGenderAvailable(1), group, param.detectIndependent);
    else
        DIZ_LOGI(ALGO_FACEINFO,
                 "use use snap attribute: FaceInfoVersion: %d, snap facenum: %d, prefacenum: %d, preGenderAvailable: %d, "
                 "isGroupPhoto: %d, detectIndependent: %d",
                 version, count, param.preFaceNum, previewGenderAvailable(1), group, param.detectIndependent);
    std::vector<std::pair<int, int>> ranked =
        fillGroupAndMain(block, count, [&](GroupSnapFaceFfdData& gf, GroupSnapFaceAttrData& ga, int i) {
            const int32_t* a = attrs + i * kFaceAttrSlots;
            int32_t age = a[kAttrAge];
            int32_t gender = a[kAttrGender];
            if (preview && i < 10 && param.preFaceArray != nullptr) {
                const faceinfov1::vega_face_t& pre = param.preFaceArray[i];
                if (debug.fbdumpMode == 2) {
                    gender = param.preGender != nullptr ? param.preGender[i] : gender;
                } else {
                    age = static_cast<int32_t>(pre.age);
                    gender = static_cast<int32_t>(pre.genderProbability * 100);
                }
                DIZ_LOGI(ALGO_FACEINFO, "Use preview attribute info! face[%d]: age: %d gender: %d! and snap age: %d gender: %d",
                         i, age, gender, a[kAttrAge], a[kAttrGender]);
            } else {
                DIZ_LOGI(ALGO_FACEINFO, "Use snap attribute info! face[%d]: age: %d gender: %d", i, age, gender);
            }
            putAttributes(ga, i, a, age, gender);
            putFace(gf, i, faces[i], true);
            DIZ_LOGI(ALGO_FACEINFO, "face[%d], score:%.2f, yaw %.2f, pitch %.2f, roll %.2f, rect[%d, %d, %d, %d]", i,
                     static_cast<double>(faces[i].score), static_cast<double>(faces[i].yaw),
                     static_cast<double>(faces[i].pitch), static_cast<double>(faces[i].roll), faces[i].left,
                     faces[i].top, faces[i].right, faces[i].bottom);
        });
    if (!gallery)
        fillGroupPhotoInfoV1(R, const_cast<FfdFace*>(faces), attrs, ranked, image.width, image.height, count, p);
    DIZ_LOGI(ALGO_FACEINFO,
             "snapFaceFFdData: %p, snapFaceAttrData: %p, groupSnapFaceFFdData: %p, groupSnapFaceAttrData: %p",
             static_cast<void*>(&block->snapFaceFFdData), static_cast<void*>(&block->snapFaceAttrData),
             static_cast<void*>(block->groupSnapFaceFFdData), static_cast<void*>(block->groupSnapFaceAttrData));
    const int status = finishSkinMask(R, block, factory->getSkinMask(), "skinMaskData->Y ALLOC fail!", true);
    if (status != 0) return status;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace android
