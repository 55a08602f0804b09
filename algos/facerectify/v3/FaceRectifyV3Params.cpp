// Face rectify, staged generation: the library's process record filled from the request's
// metadata, parameters and JSON values, and the execution-mode slot.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/common/FdcMetaReaders.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

namespace {

constexpr int kCropRegionTag = 0xd0000;
constexpr int kLensFacingTag = 0x80005;
constexpr size_t kFaceTagBytes = 12072;
constexpr size_t kZoomEntryBase = 20;
constexpr size_t kZoomEntryBytes = 13896;
constexpr int kZoomEntries = 4;
constexpr int32_t kExecModeValue = 4;

using fdcmeta::vendorTag;
using fdcmeta::word;

int32_t previewFaceCount(AlgoProcessData* data) {
    const uint8_t* bytes = nullptr;
    size_t size = 0, count = 0;
    // The count word is at 8: a shorter record carries no count.
    if (vendorTag(data, "com.tavro.PlatformFaceROIInfoDIZ", &bytes, &size, &count) && count <= kFaceTagBytes &&
        size >= 12) {
        const auto faces = static_cast<int32_t>(word(bytes, 8));
        DIZ_LOGI(ALGO_RECTIFY, "FaceRectify previewFaceNum: %d", faces);
        return faces;
    }
    DIZ_LOGE(ALGO_RECTIFY, "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: %zu fail", count);
    return 0;
}

// The optical-zoom crop centred in the sensor; (0, 0, 1, 1) without a role-2 entry.
FDCRect microModeRect(AlgoProcessData* data) {
    float sensorW = 1, sensorH = 1, cropW = 1, cropH = 1;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!vendorTag(data, "com.tavro.InputMetadataOpticalZoomDIZ", &bytes, &size, nullptr)) {
        DIZ_LOGW(ALGO_RECTIFY, "GetMetaData 'InputMetadataOpticalZoom' failed");
    } else {
        for (int i = kZoomEntries - 1; i >= 0; --i) {
            const size_t entry = kZoomEntryBase + kZoomEntryBytes * static_cast<size_t>(i);
            if (entry + 392 > size || word(bytes, entry) != 2) continue;
            sensorW = static_cast<float>(word(bytes, entry + 164));
            sensorH = static_cast<float>(word(bytes, entry + 168));
            cropW = static_cast<float>(word(bytes, entry + 384));
            cropH = static_cast<float>(word(bytes, entry + 388));
        }
        DIZ_LOGI(ALGO_RECTIFY, "sensorWidth %f, sensorHeight %f, cropWidth %f, cropHeight %f)",
                 static_cast<double>(sensorW), static_cast<double>(sensorH), static_cast<double>(cropW),
                 static_cast<double>(cropH));
    }
    FDCRect r;
    const int32_t left = dizcommon::saturatedInt32((sensorW - cropW) / 2);
    const int32_t top = dizcommon::saturatedInt32((sensorH - cropH) / 2);
    r.left = static_cast<uint32_t>(left);
    r.top = static_cast<uint32_t>(top);
    r.right = static_cast<uint32_t>(left) + static_cast<uint32_t>(dizcommon::saturatedInt32(cropW));
    r.bottom = static_cast<uint32_t>(top) + static_cast<uint32_t>(dizcommon::saturatedInt32(cropH));
    DIZ_LOGI(ALGO_RECTIFY, "crop region(%d, %d, %d, %d)", left, top, static_cast<int32_t>(r.right),
             static_cast<int32_t>(r.bottom));
    return r;
}

}  // namespace

int VimoFaceRectifyV3::prepareFDCProcessParams(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pParam %p", static_cast<void*>(data));
        return -1;
    }
    FDCProcessParams& p = mFDCProcessParams;
    p.pSceneInfo = &mSceneInfo;
    fdcv3::clearScene(mSceneInfo);
    camera_metadata* meta = fdcv3::frameMeta(data);
    if (data->staticMetadata == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pStaticMeta: %p pMetaAddr: %p", static_cast<void*>(data->staticMetadata),
                 static_cast<void*>(meta));
        p.pSceneInfo = nullptr;
        return -1;
    }
    p.nMode = getCapMode(data);
    if (mPhyCameraId == 2) {
        void* value = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(meta, kCropRegionTag, &value, &count) != 0 || value == nullptr || count < 4) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.scaler.cropRegion' failed");
            p.pSceneInfo = nullptr;
            return -1;
        }
        int32_t crop[4];
        std::memcpy(crop, value, 4 * sizeof(int32_t));  // the four values checked above
        const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
        p.stZoomCropRegion = {u(crop[0]), u(crop[1]), u(crop[0]) + u(crop[2]), u(crop[1]) + u(crop[3])};
    }
    void* facing = nullptr;
    if (DIZMetadata::getMetadata(data->staticMetadata, kLensFacingTag, &facing) == 0 && facing != nullptr)
        DIZ_LOGI(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING]: %d", *static_cast<uint8_t*>(facing));
    else
        DIZ_LOGE(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING] fail");
    p.faceCnt = previewFaceCount(data);

    const auto zoom = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
    p.isMicroMode = p.nMode == 1 && dizcommon::saturatedInt32(zoom) == 1 && mPhyCameraId != logic2Physic(data->logicCameraId);
    bool found = false;
    const int frontZoom = fdcv3::jsonFirstInt("com.tavro.diz.upscale.frontzoomsupport", "", &found);
    DIZ_LOGI(ALGO_RECTIFY, "frontzoomsupport %d", frontZoom);
    const int multiAngle = fdcv3::jsonFirstInt("com.tavro.params.facerectify", "", &found);
    if (found) gMultiAngleParam = multiAngle;
    if (p.nMode == 3 && (frontZoom != 0 || (gMultiAngleParam != 0 && zoom >= 0.9999f && zoom <= 1.0001f))) p.nMode = 4;
    DIZ_LOGI(ALGO_RECTIFY, "facerectify zoom ration: %f, isMicroMode: %d, nMode: %d", static_cast<double>(zoom),
             p.isMicroMode, p.nMode);
    p.microModeRect = microModeRect(data);
    p.envLux = fdcmeta::sceneLux(data);
    return 0;
}

void VimoFaceRectifyV3::doScreenTypeFlip(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p", static_cast<void*>(data));
        return;
    }
    static const int32_t kExecMode = kExecModeValue;
    bool found = false;
    const int wide = fdcv3::jsonFirstInt("com.tavro.diz.facerectify.supportWideExecMode", "", &found);
    const int rearSelf = data->pParamsHolder->get<int>("rearSelfMode", 0);
    const int screenType = data->pParamsHolder->get<int>("screen_mode_type", -1);
    FDCProcessParams& p = mFDCProcessParams;
    if (rearSelf == 1 || screenType == 1) {
        const int mode = getCapMode(data);
        if (mode == 0 || (mode == 1 && wide != 0)) {
            p.reseverdDataTag[0] = "ExecMode";
            p.reseverdData[0] = const_cast<int32_t*>(&kExecMode);
            p.reseverdDataSize[0] = 1;
            DIZ_LOGI(ALGO_RECTIFY, "rearSelfMode:%d, or sreenModeType:%d", rearSelf, screenType);
            return;
        }
    }
    p.reseverdDataTag[0] = nullptr;
    p.reseverdData[0] = nullptr;
    p.reseverdDataSize[0] = 0;
    DIZ_LOGI(ALGO_RECTIFY, "not need to flip type");
}

}  // namespace android
