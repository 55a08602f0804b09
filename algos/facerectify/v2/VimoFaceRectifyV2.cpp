// Face rectify on the correction library's first-generation algorithm API.
#include "facerectify/v2/VimoFaceRectifyV2.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "DIZValueText.h"
#include "dizcommon/DIZFaceCount.h"
#include "dizcommon/DIZSaturate.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/common/FdcMetaReaders.h"

namespace android {

// Corrects faces in place through one global object that wraps the loaded algorithm library.
// Register creates the object, loads the library and initialises it; process locks the input
// buffer, lets the object build its parameters and judge whether the faces need correcting, then
// runs the library or skips it; unregister takes all of this down again. The parameter records,
// the sensor id and the bypass flag are members of that object and are rewritten while a request
// is prepared, so two requests must not run on it at the same time.
VimoFaceRectifyV2* sVimoFaceRectifyV2 = nullptr;

namespace {

constexpr const char* kFdcLibrary = "/odm/lib64/libFaceDistortionCorrection.so";
constexpr const char* kSettingsPath = "/odm/etc/camera/";
constexpr uint64_t kV2LockUsage = 0x33;
constexpr uint32_t kRaw16 = 32;
constexpr int kLensFacing = 0x80005;
constexpr int32_t kV2TimeMs = 50;
constexpr int32_t kV2MemoryMb = 210;

// An integer property, read only while the host's property switch is on; fallback otherwise.
int switchValue(const char* name, int fallback, bool* set = nullptr) {
    char value[PROPERTY_VALUE_MAX] = {};
    const bool present = g_PropEnableFlag && property_get(name, value, "") > 0 && value[0] != '\0';
    // Reports whether the property was really there, which lets a caller tell an explicit 0 from a
    // fallback.
    if (set != nullptr) *set = present;
    // atoi gives 0 for text that is not a number, so such a value counts as an explicit 0 and not
    // as the fallback.
    return present ? std::atoi(value) : fallback;
}

// A face edge as an unsigned pixel (negative and NaN as 0, held to the range).
uint32_t toUnsigned(float v) {
    if (!(v > 0)) return 0;
    return v >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(v);
}

}  // namespace

// Besides returning the mode, this refreshes sensorPhysicalId and initParams.nMode, and other
// methods read the sensor id only after calling it. Capture mode 0 gives 1 on physical id 2 and 0
// on other sensors; capture mode 1 gives 3 on any sensor; the rest give 0. The argument must not
// be null.
int32_t VimoFaceRectifyV2::getCapMode(AlgoProcessData* data) {
    initParams.nMode = 0;
    fdcmeta::sensorPhysicalId(data, sensorPhysicalId);
    const int capMode = static_cast<int>(data->capMode);
    int32_t mode = 0;
    if (capMode == 0 && sensorPhysicalId == 2)
        mode = 1;
    else if (capMode == 1)
        mode = 3;
    initParams.nMode = mode;
    DIZ_LOGI(ALGO_RECTIFY, "nMode %d logicCameraId %d capMode %d cameraid = %d", mode, data->logicCameraId, capMode,
             data->cameraId);
    return mode;
}

// The result points at a member, so the caller must not free it, and the next call overwrites it.
// Null means that the request or its parameter holder is missing, and the record is then left
// unchanged.
FDCInitParams* VimoFaceRectifyV2::getFDCInitParam(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "PFDCInitParams %p param %p", static_cast<void*>(&initParams), static_cast<void*>(data));
        return nullptr;
    }
    initParams.imageformat = data->pParamsHolder->get<int>("10bits_enable", 0) != 0 ? 9 : 6;
    initParams.settingsPath = kSettingsPath;
    initParams.nMode = getCapMode(data);
    DIZ_LOGI(ALGO_RECTIFY, "capMode %d imageformat %d path %s", initParams.nMode, initParams.imageformat,
             initParams.settingsPath);
    return &initParams;
}

// Only ever clears needToBypass, so the caller must set it to true first. With no faces to walk it
// stays true. The sizes come from the first input buffer, and the rectangles are scaled from the
// frame size in the record to that buffer.
void VimoFaceRectifyV2::setNeedToBypass(const uint8_t* record, AlgoProcessData* data) {
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    const uint32_t W = desc.width, H = desc.height;
    const uint32_t frameW = fdcmeta::word(record, fdcmeta::kFaceFrameWidthAt);
    const uint32_t frameH = fdcmeta::word(record, fdcmeta::kFaceFrameHeightAt);
    float sx = 1.0f, sy = 1.0f;
    if (frameW != 0 && frameH != 0) {
        sx = static_cast<float>(W) / static_cast<float>(frameW);
        sy = static_cast<float>(H) / static_cast<float>(frameH);
    }
    DIZ_LOGI(ALGO_RECTIFY, " scale_x: %f, scale_y: %f", static_cast<double>(sx), static_cast<double>(sy));
    const int count = dizcommon::heldFaceCount(fdcmeta::word(record, fdcmeta::kFaceCountAt), fdcmeta::kFaceRecordFaces);
    const auto inside = [](uint32_t v, uint32_t low, uint32_t high) { return v > low && v < high; };
    for (int i = 0; i < count; ++i) {
        const size_t at = fdcmeta::kFaceRectsAt + fdcmeta::kFaceRectStride * i;
        const float left = sx * static_cast<float>(fdcmeta::word(record, at));
        const float top = sy * static_cast<float>(fdcmeta::word(record, at + 4));
        const uint32_t x0 = toUnsigned(left);
        const uint32_t y0 = toUnsigned(top);
        // The far edge is added up in floating point before it is cut to a pixel. With a near edge
        // of 10.6 and a scaled width of 5.6, x0 is 10 and x1 is 16, not the 15 that adding to the
        // cut edge would give.
        const uint32_t x1 = toUnsigned(left + sx * static_cast<float>(fdcmeta::word(record, at + 8)));
        const uint32_t y1 = toUnsigned(top + sy * static_cast<float>(fdcmeta::word(record, at + 12)));
        const int32_t mode = getCapMode(data);
        // In mode 1 a single face anywhere is enough to ask for a correction. In modes 0 and 3 a
        // face counts only if an edge reaches or passes the central three fifths: for W 1000, an x
        // of 200 or 800 is already outside.
        if (mode == 1) {
            needToBypass = false;
        } else if (mode == 0 || mode == 3) {
            const bool central = inside(x0, W / 5, 4 * W / 5) && inside(x1, W / 5, 4 * W / 5) &&
                                 inside(y0, H / 5, 4 * H / 5) && inside(y1, H / 5, 4 * H / 5);
            if (!central) needToBypass = false;
        }
        DIZ_LOGI(ALGO_RECTIFY, "FaceRectify face[%d], faceRect:[%d, %d, %d, %d], needToBypass is %d", i, x0, y0, x1, y1,
                 needToBypass);
    }
}

FDCProcessParams* VimoFaceRectifyV2::getFDCProcessParams(AlgoProcessData* data) {
    // Must come before the null returns below. They leave the flag true, so a request whose
    // metadata or crop region is missing ends as a bypass in process, and the older contents of
    // processParams do not reach the library.
    needToBypass = true;
    camera_metadata* meta = fdcmeta::frameMeta(data);
    if (data->staticMetadata == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "pStaticMeta %p pMetaAddr %p", static_cast<void*>(data->staticMetadata),
                 static_cast<void*>(meta));
        return nullptr;
    }
    FDCProcessParams& p = processParams;
    // Also refreshes sensorPhysicalId, which the next test and the micro mode test read.
    p.nMode = getCapMode(data);
    if (sensorPhysicalId == 2) {
        int32_t crop[4];
        if (!fdcmeta::cropRegion(data, crop)) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.scaler.cropRegion' failed");
            return nullptr;
        }
        const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
        // Turns left, top, width, height into four edges: 100, 50, 2000, 1500 becomes 100, 50,
        // 2100, 1550. The sums are unsigned, so extreme values wrap around and do not cause
        // undefined signed overflow.
        p.stZoomCropRegion = {u(crop[0]), u(crop[1]), u(crop[0]) + u(crop[2]), u(crop[1]) + u(crop[3])};
    }
    void* facing = nullptr;
    if (DIZMetadata::getMetadata(data->staticMetadata, kLensFacing, &facing) == 0 && facing != nullptr)
        DIZ_LOGI(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING]: %d", *static_cast<uint8_t*>(facing));
    else
        DIZ_LOGE(ALGO_RECTIFY, "get meta data [ANDROID_LENS_FACING] fail");
    std::vector<uint8_t> record;
    if (fdcmeta::faceRecord(data, record)) {
        p.faceCnt = static_cast<int32_t>(fdcmeta::word(record.data(), fdcmeta::kFaceCountAt));
        setNeedToBypass(record.data(), data);
        DIZ_LOGI(ALGO_RECTIFY, "FaceRectify previewFaceNum: %d", p.faceCnt);
    } else {
        // Without a face record the flag keeps its initial true, so the request is bypassed.
        p.faceCnt = 0;
    }
    const auto zoom = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
    DIZ_LOGI(ALGO_RECTIFY, "facerectify zoom ration: %f", static_cast<double>(zoom));
    // Mode 1 already implies physical id 2. Micro mode further needs a zoom that converts to the
    // integer 1 and a logical camera that maps to another physical sensor.
    p.isMicroMode = p.nMode == 1 && dizcommon::saturatedInt32(zoom) == 1 &&
                            sensorPhysicalId != logic2Physic(data->logicCameraId)
                        ? 1
                        : 0;
    if (p.isMicroMode == 1) DIZ_LOGI(ALGO_RECTIFY, "facerectify isMicroMode = 1");
    const double z = zoom;
    // Mode 3 becomes 4 only in this record, at a zoom within 0.0001 of 1 and with gMultiAngleParam
    // set. It has to follow the bypass decision and the micro mode test, which work with the modes
    // from getCapMode; initParams.nMode stays 3.
    if (z >= 0.9999 && z <= 1.0001 && p.nMode == 3 && gMultiAngleParam != 0) p.nMode = 4;
    DIZ_LOGI(ALGO_RECTIFY, "facerectify nMode = %d", p.nMode);
    float sizes[4];
    fdcmeta::opticalZoomSizes(data, sizes);
    const int32_t sensorW = dizcommon::saturatedInt32(sizes[0]), sensorH = dizcommon::saturatedInt32(sizes[1]);
    const int32_t cropW = dizcommon::saturatedInt32(sizes[2]), cropH = dizcommon::saturatedInt32(sizes[3]);
    const int32_t left = (sensorW - cropW) / 2, top = (sensorH - cropH) / 2;
    // Unlike the zoom crop, this rectangle is computed from sizes and centred, then stored as
    // edges. A sensor of 4000 by 3000 with a crop of 2000 by 1500 gives 1000, 750, 3000, 2250.
    p.microModeRect = {static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(left + cropW),
                       static_cast<uint32_t>(top + cropH)};
    DIZ_LOGI(ALGO_RECTIFY, "frame number %d, crop region(%d, %d, %d, %d)", 0, left, top, left + cropW, top + cropH);
    p.envLux = fdcmeta::sceneLux(data);
    return &p;
}

// Collects the algorithm's result, the parameters and the orientation as named lines in one string
// and hands it to the dump helper in a single call. Null parameters write nothing.
void dumpFaceRectifyProcessParameters_v2(FDCProcessParams* params, int32_t orientation, int32_t result) {
    if (params == nullptr) return;
    std::string t = "FaceRectify:\n";
    const FDCProcessParams& p = *params;
    DIZDump::printfParams(t, "Algo Ret", &result, 1);
    DIZDump::printfParams(t, "stZoomCropRegionleft", &p.stZoomCropRegion.left, 1);
    DIZDump::printfParams(t, "stZoomCropRegiontop", &p.stZoomCropRegion.top, 1);
    DIZDump::printfParams(t, "stZoomCropRegionright", &p.stZoomCropRegion.right, 1);
    DIZDump::printfParams(t, "stZoomCropRegionbottom", &p.stZoomCropRegion.bottom, 1);
    DIZDump::printfParams(t, "envLux", &p.envLux, 1);
    DIZDump::printfParams(t, "nMode", &p.nMode, 1);
    DIZDump::printfParams(t, "faceCnt", &p.faceCnt, 1);
    DIZDump::printfParams(t, "isMicroMode", &p.isMicroMode, 1);
    DIZDump::printfParams(t, "microModeRectleft", &p.microModeRect.left, 1);
    DIZDump::printfParams(t, "microModeRecttop", &p.microModeRect.top, 1);
    DIZDump::printfParams(t, "microModeRectright", &p.microModeRect.right, 1);
    DIZDump::printfParams(t, "microModeRectbottom", &p.microModeRect.bottom, 1);
    DIZDump::printfParams(t, "orientation", &orientation, 1);
    DIZDump::dumpParam("_facerectify_v2_para_output.txt", t, "");
}

int faceRectifyRegisterV2(AlgoProcessData* data) {
    DIZTraceScope trace("faceRectifyRegisterV2");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyRegister E");
    AutoMemCalculator memory("faceRectifyV2");
    int result = 0;
    // A repeated register keeps the object and does not load the library again, but still goes on
    // to initialise it with parameters built from the new request.
    if (sVimoFaceRectifyV2 != nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "sVimoFaceRectifyV2 is not null %p", static_cast<void*>(sVimoFaceRectifyV2));
    } else {
        sVimoFaceRectifyV2 = new VimoFaceRectifyV2();
        result = sVimoFaceRectifyV2->loadAlgoAPI(kFdcLibrary, "FaceRectify");
    }
    FDCInitParams* init = sVimoFaceRectifyV2->getFDCInitParam(data);
    if (init != nullptr)
        result = sVimoFaceRectifyV2->initAlgo(init, 1);
    else
        DIZ_LOGE(ALGO_RECTIFY, "FDCInitParams is null");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyRegister X");
    return result;
}

int faceRectifyUnregisterV2(AlgoProcessData*) {
    DIZTraceScope trace("faceRectifyUnregisterV2");
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyUnregister E");
    if (sVimoFaceRectifyV2 == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "sVimoFaceRectifyV2 is null");
        return 0;
    }
    // The order matters: the engine is released while its library is still loaded, the library is
    // unloaded through the object, and only then is the object deleted. Clearing the pointer makes
    // a later process call return -1 and lets the next register build a new object.
    sVimoFaceRectifyV2->uninitAlog(&sVimoFaceRectifyV2->releaseParams);
    const int result = sVimoFaceRectifyV2->unLoadAlgoApi();
    delete sVimoFaceRectifyV2;
    sVimoFaceRectifyV2 = nullptr;
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyUnregister X");
    return result;
}

int faceRectifyProcessV2(AlgoProcessData* data) {
    VimoFaceRectifyV2* self = sVimoFaceRectifyV2;
    if (data == nullptr || self == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "sVimoFaceRectifyV2 %p param %p", static_cast<void*>(self), static_cast<void*>(data));
        return -1;
    }
    AutoTimeCalculater time("faceRectifyProcess");
    bool openSet = false;
    const int open = switchValue("vendor.tavro.facerectify.open", 1, &openSet);
    // Only a property that is present and reads as 0 turns the correction off; an absent one
    // leaves it on. The return comes before the lock, so no unlock is needed.
    if (openSet && open == 0) {
        DIZ_LOGE(ALGO_RECTIFY, "tets no to facerectify");
        return -1;
    }
    const int dumpLevel = switchValue("persist.camera.facerectify.debug", 0);
    DIZ_LOGI(ALGO_RECTIFY, "faceRectifyProcess E, cameraId %d", data->logicCameraId);
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    camDizBufferLockPlanes(buffer, &planes, kV2LockUsage, -1);
    // A raw buffer is left untouched and reported as success, after the lock is given back.
    if (planes.format == kRaw16) {
        DIZ_LOGI(ALGO_RECTIFY, "format is error!");
        camDizBufferUnlock(buffer, 0);
        return 0;
    }
    DIZTraceScope trace("faceRectifyProcessV2");
    FDCProcessParams* params = self->getFDCProcessParams(data);
    // Keeps the pointer valid when the parameters could not be built. The bypass flag is true in
    // that case, so the record is not passed on to processImage.
    if (params == nullptr) params = &self->processParams;
    DIZAlgoBase::Image image{};
    DIZAlgoBase::IMAGE_ORIENTATION orientation = 0;
    self->getOrientation(data, orientation);
    image.orientation = orientation;
    int result = self->prepareImage(&planes, &image, 0);
    if (result != 0) {
        DIZ_LOGE(ALGO_RECTIFY, "prepareImage err:%d", result);
    } else if (self->getNeedToBypass()) {
        DIZ_LOGI(ALGO_RECTIFY, "bypass face rectify for face in center");
        result = 0;
    } else {
        // The same image is input and output, so the buffer itself is changed. Its planes belong
        // to the locked buffer, which is why the unlock comes after this call.
        result = self->processImage(&image, &image, params, nullptr);
        // The dump needs a debug level of exactly 1 and is written only for requests that reached
        // the library, whether or not it succeeded.
        if (dumpLevel == 1) dumpFaceRectifyProcessParameters_v2(params, image.orientation, result);
    }
    camDizBufferUnlock(buffer, 0);
    return result;
}

// Reports fixed figures, so the estimate does not follow the measured duration of earlier
// requests. A null record is ignored and still gives 0.
int faceRectifyGetInfoFuncV2(AlgoInfoData* info) {
    if (info != nullptr) {
        info->processTimeEstimate = kV2TimeMs;
        info->runTimeMemSize = kV2MemoryMb;
    }
    return 0;
}

int faceRectifyCancelV2(AlgoProcessData*) { return 0; }

}  // namespace android
