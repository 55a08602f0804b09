#include "landscaperectify/arc/VimoLandscapeRectify.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "DIZArcImage.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "faceinfo/FaceGroupPhoto.h"
#include "landscaperectify/arc/HlcLibrary.h"
#include "ArcRectifyRecords.h"

namespace android {

namespace {

constexpr uint64_t kLockUsage = 0x33;
constexpr int32_t kSensorType = 9;
constexpr int32_t kSensorCount = 4;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

std::string textParam(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->getValue(key) : std::string();
}

std::string dumpName(AlgoProcessData* data) {
    const std::string title = textParam(data, "picture_title");
    if (faceinfo::safeDumpName(title)) return title;
    char text[128] = {};
    getFormatTime(text, sizeof(text));
    return text;
}

void dumpResult(AlgoProcessData* data, const DizBufferPlanes& planes, const std::string& gravity,
                const archlc::Meta& meta) {
    DIZ_LOGI(ALGO_AI_RECTIFY, "RectifyDump");
    const std::string name = dumpName(data);
    const std::string folder = DIZDump::getDumpPath() + "processdump/";
    createDumpDirectory(folder);
    char path[512];
    std::snprintf(path, sizeof(path), "%s%s_%ux%u_%s_after_arcRectifyDump.yuv",
                  (DIZDump::getDumpPath() + "/processdump/").c_str(), name.c_str(), planes.planes[0].rowStride,
                  planes.planes[0].scanline, "input");
    DIZDump::dumpImage(path, planes.planes[0].data, planes.size);
    // The request's gravity text has no bound: it is written whole, ahead of the bounded fields.
    char fields[256];
    const int n = std::snprintf(fields, sizeof(fields),
                                ",  \nmFov:%f, \nmFrameID:%d,  \nCameraMode:%d, \nleft:%d, \ntop:%d, \nright:%d, \nbottom:%d",
                                double(meta.fFov), meta.i32FrameID, meta.i32CameraMode, meta.rectActive.left,
                                meta.rectActive.top, meta.rectActive.right, meta.rectActive.bottom);
    const std::string text = "gravity_angle:" + gravity + std::string(fields, size_t(std::clamp(n, 0, int(sizeof(fields)) - 1)));
    std::snprintf(path, sizeof(path), "%s%s_%s", folder.c_str(), name.c_str(), "arc_rectify.txt");
    DIZDump::dumpImage(path, text.data(), text.size());
}

}  // namespace

VimoLandscapeRectify::VimoLandscapeRectify() = default;
VimoLandscapeRectify::~VimoLandscapeRectify() = default;

int VimoLandscapeRectify::arcRectifyLoadLib() {
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyLoadLib E");
    if (arcRectifyLib == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "arcRectifyLib is null!");
        return -1;
    }
    // A missing symbol closes the library here: the record that register frees would leave it open.
    if (hlcLoadLibrary(*arcRectifyLib, "", true) != 0) return -1;
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyLoadLib X");
    return 0;
}

int VimoLandscapeRectify::arcRectifyRegister(AlgoProcessData*) {
    DIZTraceScope trace("aiRectifyRegister");
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyRegister E");
    if (arcRectifyLib == nullptr) {
        arcRectifyLib = static_cast<ArcHlcLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(ArcHlcLib), dizBaseName(__FILE__), __LINE__));
        if (arcRectifyLib == nullptr) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "arcRectifyLib is null.");
            return -1;
        }
        if (arcRectifyLoadLib() != 0) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "load Rectify lib failed.");
            DIZMemTrace::Native::free(arcRectifyLib, dizBaseName(__FILE__), __LINE__);
            arcRectifyLib = nullptr;
            return -1;
        }
    }
    // A second register replaces the engine; the old one is given back first.
    if (hEnhancer != nullptr) arcRectifyLib->uninit(&hEnhancer);
    hEnhancer = nullptr;
    const long r = arcRectifyLib->init(&hEnhancer, 0);
    if (r != 0) DIZ_LOGE(ALGO_AI_RECTIFY, "arc hlc init failed. result:%ld", r);
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyRegister X");
    return 0;
}

int VimoLandscapeRectify::arcRectifyUnregister(AlgoProcessData*) {
    DIZTraceScope trace("aiRectifyUnregister");
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyUnregister E!");
    if (arcRectifyLib != nullptr && arcRectifyLib->library != nullptr) {
        if (hEnhancer != nullptr) arcRectifyLib->uninit(&hEnhancer);
        hEnhancer = nullptr;
        dizfs::dlclose(arcRectifyLib->library);
        DIZMemTrace::Native::free(arcRectifyLib, dizBaseName(__FILE__), __LINE__);
        arcRectifyLib = nullptr;
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "aiRectifyUnregister X!");
    return 0;
}

int VimoLandscapeRectify::arcRectifyGetInfo(AlgoInfoData*) { return 0; }

int VimoLandscapeRectify::arcRectifyProcess(AlgoProcessData* data, int) {
    DIZTraceScope trace("RectifyProcess");
    DIZ_LOGI(ALGO_AI_RECTIFY, "E");
    const int64_t start = getPresentTime();
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "param : %p is nullptr.", static_cast<void*>(data));
        return -1;
    }
    if (hEnhancer == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "hEnhancer is null.");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (buffer != nullptr) camDizBufferDesc(buffer, desc, attrs());
    DIZ_LOGI(ALGO_AI_RECTIFY, "image width:%u, image height:%u, rowStride:%u", desc.width, desc.height, desc.rowStride);
    DizBufferPlanes planes;
    planes.reset();
    // Without a locked view there is nothing to hand the library: the run fails.
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "lock input buffer failed");
        return -1;
    }
    DIZ_LOGI(ALGO_AI_RECTIFY, "param->dizInputBuff[0].imageBuffer:%p,  inputBufferPlanes.planes[1].data:%p, width:%u, height:%u",
             buffer, planes.planes[1].data, planes.width, planes.height);
    if ((mWidth != 0 && mWidth != planes.width) || (mHeight != 0 && mHeight != planes.height)) {
        arcRectifyUnregister(data);
        if (arcRectifyRegister(data) != 0) {
            camDizBufferUnlock(buffer, 0, attrs());
            return -1;
        }
    }
    mWidth = planes.width;
    mHeight = planes.height;
    const bool dumps = stepinput::propertyInt("persist.camera.arc.rectify.dump", 0) != 0;
    if (dumps) {
        DIZ_LOGI(ALGO_AI_RECTIFY, "RectifyDump");
        // The host's locked-image dump takes a name suffix, not a folder: "processdump/" would name no file.
        DIZDump::dumpImage(&planes, data->frameIndex, data->frameIndex, "before_rectify", "");
    }
    archlc::SensorData sensor{};
    sensor.type = kSensorType;
    sensor.timestamp = getPresentTime();
    sensor.count = kSensorCount;
    std::string gravity = textParam(data, "ai_gravity_value");
    DIZ_LOGI(ALGO_AI_RECTIFY, "gradientAngleStr:%s", gravity.c_str());
    landscape::parseGravity(gravity, sensor.fData);
    DIZ_LOGI(ALGO_AI_RECTIFY, "sensordata fData[0]:%f, fData[1]:%f, fData[2]:%f, fData[3]:%f", sensor.fData[0],
             sensor.fData[1], sensor.fData[2], sensor.fData[3]);
    archlc::Meta meta{};
    long ret = arcRectifyLib->setSensorData(hEnhancer, &sensor);
    if (ret != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "mArcHlcSetSensorData failed. ret:%ld", ret);
    } else {
        archlc::Offscreen srcImg = semiPlanarOffscreen<archlc::Offscreen>(planes, getBufferFormat(int(planes.format)));
        DIZ_LOGI(ALGO_AI_RECTIFY,
                 "srcImg.i32Width = %d, srcImg.i32Height = %d, srcImg.u32PixelArrayFormat = %d, srcImg.pi32Pitch[0] = %d, "
                 "srcImg.pi32Pitch[1] = %d, planes[0].rowStride:%d,  planes[1].rowStride:%d.",
                 srcImg.i32Width, srcImg.i32Height, int(srcImg.u32PixelArrayFormat), srcImg.pi32Pitch[0],
                 srcImg.pi32Pitch[1], int(planes.planes[0].rowStride), int(planes.planes[1].rowStride));
        meta.i32FrameID = data->frameIndex;
        meta.i32CameraMode = 0;
        meta.i32DeviceOrientation = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("orientation", 0) : 0;
        meta.fFov = landscape::fieldOfView(data->physicCameraId);
        meta.rectActive = {0, 0, int32_t(planes.width), int32_t(planes.height)};
        meta.rectSecond = meta.rectActive;
        DIZ_LOGI(ALGO_AI_RECTIFY,
                 "meta i32DeviceOrientation:%d, fFov:%f, i32CameraMode:%d, i32FrameID:%d, rectActive left:%d, top:%d, "
                 "right:%d, bottom:%d",
                 meta.i32DeviceOrientation, double(meta.fFov), meta.i32CameraMode, meta.i32FrameID,
                 meta.rectActive.left, meta.rectActive.top, meta.rectActive.right, meta.rectActive.bottom);
        archlc::Result result{};
        ret = arcRectifyLib->process(hEnhancer, &srcImg, &meta, &srcImg, &result);
        DIZ_LOGI(ALGO_AI_RECTIFY, "mArcHlcProcess result:%ld", ret);
    }
    if (dumps) dumpResult(data, planes, gravity, meta);
    camDizBufferUnlock(buffer, 0, attrs());
    DIZ_LOGI(ALGO_AI_RECTIFY, "RectifyProcess X  cost time:%lld", static_cast<long long>(getPresentTime() - start));
    if (ret != 0) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "rectify process failed, ret:%ld", ret);
        return -1;
    }
    return 0;
}

}  // namespace android
