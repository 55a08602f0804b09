// Face rectify, staged generation: the request object, its binding through the pool, the
// register and unregister units and the per-request release.
#include "facerectify/v3/VimoFaceRectifyV3.h"
#include "facerectify/v3/FaceRectifyV3Util.h"

#include <cutils/properties.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

constexpr const char* kObjectKey = "face_rectify_object";
constexpr const char* kFdcLibPath = "/odm/lib64/libFaceDistortionCorrection.so";
constexpr const char* kSettingsPath = "/odm/etc/camera/";
constexpr const char* kResourceSavingKey = "com.tavro.diz.params.facerectify.resource.saving";

using fdcv3::debugProperty;
using fdcv3::jsonFirstInt;
using fdcv3::bypassed;

int64_t boundAddress(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    return data->pParamsHolder->get<int64_t>(kObjectKey, 0);
}

void returnToPool(AlgoProcessData* request) {
    auto* own = reinterpret_cast<VimoFaceRectifyV3*>(static_cast<uintptr_t>(boundAddress(request)));
    DIZ_LOGE(LOGIC, "cache obj=%p", static_cast<void*>(own));
    if (own != nullptr) faceRectifyV3Pool().cache(own);
}

}  // namespace

namespace fdcv3 {

int debugProperty(const char* name, int fallback) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0 || value[0] == '\0') return fallback;
    return std::atoi(value);
}

bool bypassed() {
    if (debugProperty("persist.camera.fdc.bypass", 0) == 0) return false;
    DIZ_LOGI(ALGO_RECTIFY, "FDC node bypass");
    return true;
}

int jsonFirstInt(const char* key, const char* sensor, bool* found) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor);
    *found = value != nullptr && count > 0;
    if (!*found) return 0;
    int32_t first = 0;
    std::memcpy(&first, value, sizeof(first));
    return first;
}

camera_metadata* frameMeta(AlgoProcessData* data) {
    const int index = data->metaIndex >= 0 && data->metaIndex < AlgoProcessData::kMaxBuffers ? data->metaIndex : 0;
    return data->logicMeta[index];
}

void clearScene(FDCSceneInfo& scene) {
    DIZMemTrace::Native::free(scene.maskData, __FILE__, __LINE__);
    scene.maskData = nullptr;
    scene.headBoxStr.clear();
    scene.confidencesStr.clear();
    scene.landmarksStr.clear();
    scene.lineData.clear();
}

void appendFaceTexts(std::string& boxes, std::string& confidences, std::string& landmarks, const int32_t box[4],
                     float score, float second, const float* xs, const float* ys, int points) {
    for (int i = 0; i < 4; ++i) {
        const std::string v = std::to_string(box[i]) + " ";
        boxes += v;
        landmarks += v;
    }
    confidences += std::to_string(score) + " " + std::to_string(second) + " ";
    for (int i = 0; i < points; ++i) landmarks += std::to_string(xs[i]) + " " + std::to_string(ys[i]) + " ";
}

void logNoHandle(AlgoProcessData* data) {
    DIZ_LOGE(ALGO_RECTIFY, "handle is nullptr!, pParam=%p, captureSequenceId=%lld", static_cast<void*>(data),
             static_cast<long long>(data != nullptr ? data->captureSequenceId : -1));
}

}  // namespace fdcv3

AlgoObjectManager<VimoFaceRectifyV3>& faceRectifyV3Pool() {
    // Lives as long as the process: requests destroyed late still give their objects back.
    static auto* instance = new AlgoObjectManager<VimoFaceRectifyV3>("FaceRectifyV3");
    return *instance;
}

VimoFaceRectifyV3* faceRectifyV3BoundObject(AlgoProcessData* data) {
    return reinterpret_cast<VimoFaceRectifyV3*>(static_cast<uintptr_t>(boundAddress(data)));
}

VimoFaceRectifyV3* faceRectifyV3HandleObject(AlgoProcessData* data) {
    static std::mutex lookupLock;
    std::lock_guard<std::mutex> lock(lookupLock);
    if (data == nullptr || data->pParamsHolder == nullptr) return nullptr;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        self = faceRectifyV3Pool().allocate();
        if (self != nullptr) {
            data->pParamsHolder->setValue(kObjectKey,
                                          std::to_string(static_cast<int64_t>(reinterpret_cast<uintptr_t>(self))));
            DIZ_LOGI(LOGIC, "set faceRectifyV3=%p to pParam=%p, captureSqId=%lld", static_cast<void*>(self),
                     static_cast<void*>(data), static_cast<long long>(data->captureSequenceId));
            data->addReleaseCallback(returnToPool);
        }
    }
    DIZ_LOGI(ALGO_RECTIFY, "handle=%p, pParam=%p", static_cast<void*>(self), static_cast<void*>(data));
    if (self == nullptr)
        fdcv3::logNoHandle(data);
    return self;
}

void faceRectifyV3UninitAllHandleObjects(AlgoProcessData* data) {
    static std::mutex teardownLock;
    std::lock_guard<std::mutex> lock(teardownLock);
    faceRectifyV3Pool().forEach([data](VimoFaceRectifyV3* self) {
        if (self->mAlgoInited) self->unInit(data);
        if (self->mSegInited) self->segmentDeinit(data);
        if (self->mFaceDetectInited) self->faceDetectDeinit();
    });
    faceRectifyV3Pool().release();
}

VimoFaceRectifyV3::VimoFaceRectifyV3() {
    mInputImages = static_cast<InputImage*>(DIZMemTrace::Native::malloc(sizeof(InputImage), __FILE__, __LINE__));
    if (mInputImages != nullptr) std::memset(mInputImages, 0, sizeof(InputImage));
    mDumpEnable = debugProperty("vendor.tavro.facerectify.debug.dump", 0);
    mZeroCopy = debugProperty("vendor.tavro.facerectify.debug.zerocopy", 1);
    bool found = false;
    mResourceSaving = jsonFirstInt(kResourceSavingKey, "", &found);
    if (!found) DIZ_LOGI(ALGO_RECTIFY, "get json data %s failed, count:%d", kResourceSavingKey, 0);
    DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
}

VimoFaceRectifyV3::~VimoFaceRectifyV3() { DIZMemTrace::Native::free(mInputImages, __FILE__, __LINE__); }

VimoFaceRectifyV3* VimoFaceRectifyV3::getInstance() {
    static VimoFaceRectifyV3 instance;
    return &instance;
}

int VimoFaceRectifyV3::getCapMode(AlgoProcessData* data) {
    camera_metadata* logical = fdcv3::frameMeta(data);
    DIZ_LOGI(ALGO_RECTIFY, "logical metadata: %p", static_cast<void*>(logical));
    void* sensor = nullptr;
    size_t count = 0;
    if (logical == nullptr ||
        DIZMetadata::getMetadata(logical, data->vendorTagMap, "com.tavro.SensorName", &sensor, &count) != 0 ||
        sensor == nullptr || count == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "getMetaData SensorName is null");
    } else {
        const std::string name(static_cast<const char*>(sensor), strnlen(static_cast<const char*>(sensor), count));
        DIZ_LOGI(ALGO_RECTIFY, "sensorName_const = %s", name.c_str());
        bool found = false;
        const int id = jsonFirstInt("SENSOR_PHYSICAL_ID", name.c_str(), &found);
        if (found)
            mPhyCameraId = id;
        else
            DIZ_LOGW(ALGO_RECTIFY, "sensor %s : physical id not config !!!", name.c_str());
    }
    const int capMode = static_cast<int>(data->capMode);
    int mode = 0;
    if (capMode == 1 || capMode == 3 || capMode == 5)
        mode = 3;
    else if (mPhyCameraId == 2 && (capMode == 0 || capMode == 4 || capMode == 28))
        mode = 1;
    DIZ_LOGI(ALGO_RECTIFY, "nMode %d logicCameraId %d mPhyCameraId %d, capMode %d cameraid = %d", mode,
             data->logicCameraId, mPhyCameraId, capMode, data->cameraId);
    return mode;
}

int VimoFaceRectifyV3::getFDCInitParam(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pParam %p", static_cast<void*>(data));
        return -1;
    }
    DIZParamsHolder& params = *data->pParamsHolder;
    const bool tenBits = params.get<int>("10bits_enable", 0) != 0 || params.get<int>("ultra_hdr_enable", 0) != 0;
    mFDCInitParams.imageformat = tenBits ? 9 : 6;
    mFDCInitParams.settingsPath = kSettingsPath;
    mFDCInitParams.nMode = getCapMode(data);
    DIZ_LOGI(ALGO_RECTIFY, "capMode %d imageformat %d path %s", mFDCInitParams.nMode, mFDCInitParams.imageformat,
             mFDCInitParams.settingsPath);
    return 0;
}

int VimoFaceRectifyV3::getFDCReleaseParams(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "PFDCReleaseParams %p", static_cast<void*>(data));
        return -1;
    }
    return 0;
}

int VimoFaceRectifyV3::init(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifyRegisterV3");
    AutoTimeCalculater timer("VimoFaceRectifyV3::init");
    const int loaded = loadAlgoAPI(kFdcLibPath, "FaceRectify");
    if (loaded != 0) DIZ_LOGE(ALGO_RECTIFY, "loadAlgoAPI error: %d", loaded);
    const int ret = getFDCInitParam(data);
    if (ret != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "FDCInitParams is null, ret = %d", -1);
        return -1;
    }
    if (mResourceSaving != 0) return 0;
    DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
    return initAlgo(&mFDCInitParams, 16);
}

int VimoFaceRectifyV3::unInit(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifyUnregisterV3");
    DIZ_LOGI(ALGO_RECTIFY, "getFDCReleaseParams ret: %d", getFDCReleaseParams(data));
    if (mResourceSaving == 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        DIZ_LOGI(ALGO_RECTIFY, "uninitAlgo ret: %d", uninitAlgo(&mFDCReleaseParams));
    }
    const int ret = unLoadAlgoAPI();
    DIZ_LOGI(ALGO_RECTIFY, "unLoadAlgoAPI ret: %d", ret);
    return ret;
}

int VimoFaceRectifyV3::releaseResource(AlgoProcessData* data) {
    DIZTraceScope trace("releaseResourceV3");
    if (mResourceSaving != 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        DIZ_LOGI(ALGO_RECTIFY, "uninitAlgo ret: %d", uninitAlgo(&mFDCReleaseParams));
    }
    if (mInputImages != nullptr && mInputImages->image != nullptr) {
        Image* images = mInputImages->image;
        const uint32_t count = mInputImages->imageNum;
        if (count > 1 && images[1].planes[0].data != nullptr && mLineImgBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(mLineImgBuffer, __FILE__, __LINE__);
        if (count > 2 && images[2].planes[0].data != nullptr && mMaskImgBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(mMaskImgBuffer, __FILE__, __LINE__);
        mLineImgBuffer = nullptr;
        mMaskImgBuffer = nullptr;
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(images, __FILE__, __LINE__));
        delete[] images;
        mInputImages->image = nullptr;
        mInputImages->imageNum = 0;
        DIZ_LOGE(ALGO_RECTIFY, "releaseResource-->mInputImages=%p, image=%p, identity=%lld",
                 static_cast<void*>(mInputImages), static_cast<void*>(images),
                 static_cast<long long>(data != nullptr ? data->identity : 0));
    }
    if (mFDCProcessParams.pSceneInfo != nullptr) {
        fdcv3::clearScene(mSceneInfo);
        mFDCProcessParams.pSceneInfo = nullptr;
    }
    return 0;
}

int VimoFaceRectifyV3::getInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    mProcessTimeEstimate = (mProcessTimeEstimate + mLastProcessTime) / 2;
    info->processTimeEstimate = mProcessTimeEstimate;
    info->runTimeMemSize = 210;
    return 0;
}

int faceRectifyRegisterV3(AlgoProcessData* data) {
    if (bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3HandleObject(data);
    if (self == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "handle is nullptr!, param=%p, captureSequenceId=%lld", static_cast<void*>(data),
                 static_cast<long long>(data != nullptr ? data->captureSequenceId : -1));
        return -1;
    }
    const int ret = self->init(data);
    self->mAlgoInited = true;
    return ret;
}

int faceRectifyUnRegisterV3(AlgoProcessData* data) {
    if (bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self != nullptr) return self->unInit(data);
    faceRectifyV3UninitAllHandleObjects(data);
    return 0;
}

int faceRectifyReleaseResourceV3(AlgoProcessData* data) {
    if (bypassed()) return 0;
    VimoFaceRectifyV3* self = faceRectifyV3BoundObject(data);
    if (self == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "handle is nullptr!, param=%p, captureSequenceId=%lld", static_cast<void*>(data),
                 static_cast<long long>(data != nullptr ? data->captureSequenceId : -1));
        return -1;
    }
    return self->releaseResource(data);
}

int faceRectifyGetInfoFuncV3(AlgoInfoData* info) {
    (void)info;
    return 0;
}

int faceRectifyCancelV3(AlgoProcessData* data) {
    (void)data;
    return 0;
}

}  // namespace android
