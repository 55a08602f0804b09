// RAW super resolution: register, the merge of six RAW16 frames into frame 0 and the DNG steps.
#include "superraw/VimoSuperRaw.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "raw2yuv/qcom/VimoRtoY.h"

namespace android {

VimoSuperRaw* gSuperRaw = nullptr;

namespace {

constexpr const char* kLib = "/odm/lib64/libSuperRaw.so";
constexpr const char* kAlgoName = "SuperRAW";
constexpr const char* kDebugFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/superRaw";
constexpr int kFrames = 6;
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kDumpLockUsage = 48;
constexpr int32_t kMaxValue = 1023;
constexpr int32_t kTimeMs = 160;
constexpr int32_t kMemoryMb = 160;

// DNG Bayer pattern type by image format type, from 12 on; any other type gives 0.
constexpr int kFirstPatternFormat = 12;
constexpr int kPatternRows[] = {1, 2, 3, 0, 0, 1, 2, 3, 0, 0, 1, 2, 3};

void deleteObject(VimoSuperRaw* obj) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj, dizBaseName(__FILE__), __LINE__));
    delete obj;
}

void unlockFrames(AlgoProcessData* data, int count) {
    for (int i = 0; i < count; ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0);
}

void dumpYuv(void* buffer, const char* stamp) {
    DizBufferPlanes v;
    if (camDizBufferLockPlanes(buffer, v, kDumpLockUsage, -1) != 0) return;
    DIZ_LOGI(ALGO_SUPERRAW, "yuvOutputBufPlanes [%p]: rowStride: %u, colStride: %u, w:%u, h:%u", v.planes[0].data,
             v.planes[0].rowStride, v.planes[0].scanline, v.width, v.height);
    char path[256];
    std::snprintf(path, sizeof(path), "%ssuperRawDump/%s_superraw_%ux%u_out.yuv", DIZDump::getDumpPath().c_str(),
                  stamp, v.planes[0].rowStride, v.planes[0].scanline);
    DIZDump::dumpImage(path, v.planes[0].data, v.size);
    camDizBufferUnlock(buffer, 0);
}

// Steps after the merge of a DNG capture: the scaled raw output and the YUV frame of slot 0.
void dngOutputs(AlgoProcessData* data, const DIZAlgoBase::Image& merged, int patternFormat, bool debug,
                const char* stamp) {
    DIZParamsHolder& params = *data->pParamsHolder;
    if (isSATMode(data)) {
        const int pattern = getRawPatternType(DIZAlgoBase::IMAGE_FORMAT_TYPE(patternFormat));
        params.set<int>("dng_bayer_pattern_type", pattern);
        DIZ_LOGI(ALGO_SUPERRAW, "set DNG bayer pattern type %d", pattern);
    }
    const uint32_t outW = params.get<unsigned int>("output_width", uint32_t(merged.imageWidth));
    const uint32_t outH = params.get<unsigned int>("output_height", uint32_t(merged.imageHeight));

    APSRECT adjusted{};
    APSRECT crop = rtoy::dngCrop(data, &adjusted);
    const uint32_t width = uint32_t(merged.imageWidth), height = uint32_t(merged.imageHeight);
    rtoy::scaleToRawOutput(data, width, height, outW, outH, superraw::inputCrop(data, adjusted, width, height));
    if (debug && data->pOutputRawImage != nullptr) {
        RawImage* raw = data->pOutputRawImage;
        if (void* addr = raw->getAddr()) {
            char path[256];
            std::snprintf(path, sizeof(path), "%ssuperRawDump/%s_rawdump_%ux%u_outputBayer.raw",
                          DIZDump::getDumpPath().c_str(), stamp, uint32_t(raw->width), uint32_t(raw->height));
            DIZDump::dumpImage(path, addr, size_t(uint32_t(raw->width)) * uint32_t(raw->height) * 2);
        }
    }

    void* yuv = nullptr;
    // A status 0 that hands back no buffer counts as a failure: slot 0 keeps the merged raw.
    if (b2yProcess(data, data->dizInputBuff[0], &yuv, nullptr, int(outW), int(outH), 0, &crop, false) == 0 &&
        yuv != nullptr) {
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = yuv;
        DIZ_LOGI(ALGO_SUPERRAW, "b2yProcess success, buffer size: %dx%d", int(outW), int(outH));
    } else {
        DIZ_LOGE(ALGO_SUPERRAW, "b2yProcess failed");
    }
    if (debug) dumpYuv(data->dizInputBuff[0].imageBuffer, stamp);
}

}  // namespace

int getRawPatternType(DIZAlgoBase::IMAGE_FORMAT_TYPE type) {
    const int row = int(type) - kFirstPatternFormat;
    if (row < 0 || row >= int(sizeof(kPatternRows) / sizeof(kPatternRows[0]))) return 0;
    return kPatternRows[row];
}

namespace superraw {

APSRECT inputCrop(AlgoProcessData* data, const APSRECT& adjusted, uint32_t width, uint32_t height) {
    if (!isQcomPlatform()) {
        APSRECT refined = adjusted;
        DIZCropUtils::refineMTKCropRegion(data, refined);
        return rtoy::inputCrop(refined, 1, width, height);
    }
    const int factor = getQCFAFactor(data, 0);
    // A factor of 0 names no crop: the whole frame.
    if (factor <= 0) return APSRECT{0, 0, width, height};
    return rtoy::inputCrop(adjusted, uint32_t(factor), width, height);
}

}  // namespace superraw

int superRawRegister(AlgoProcessData* data) {
    DIZTraceScope trace("superRawRegister");
    DIZ_LOGI(ALGO_SUPERRAW, "in");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPERRAW, "param is NULL");
        return -1;
    }
    AutoMemCalculator meter("superRaw");
    if (gSuperRaw != nullptr) {
        DIZ_LOGE(ALGO_SUPERRAW, "gSuperRaw is not null %p", static_cast<void*>(gSuperRaw));
        return -1;
    }
    gSuperRaw = new VimoSuperRaw();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(gSuperRaw, sizeof(VimoSuperRaw), dizBaseName(__FILE__), __LINE__));
    const int ret = gSuperRaw->loadAlgoAPI(kLib, kAlgoName);
    if (ret != 0) {
        DIZ_LOGE(ALGO_SUPERRAW, "gSuperRaw loadAlgoAPI ERROR ret = %d", ret);
        return ret;
    }
    DIZ_LOGI(ALGO_SUPERRAW, "finished!");
    return 0;
}

int superRawUnregister(AlgoProcessData*) {
    DIZTraceScope trace("superRawUnregister");
    DIZ_LOGI(ALGO_SUPERRAW, "in");
    int ret = 0;
    if (gSuperRaw != nullptr) {
        ret = gSuperRaw->unLoadAlgoApi();
        if (ret != 0) DIZ_LOGE(ALGO_SUPERRAW, "gSuperRaw unLoadAlgoApi ERROR ret = %d", ret);
        deleteObject(gSuperRaw);
        gSuperRaw = nullptr;
    } else {
        DIZ_LOGE(ALGO_SUPERRAW, "gSuperRaw is null");
    }
    DIZ_LOGI(ALGO_SUPERRAW, "out");
    return ret;
}

int superRawCancel(AlgoProcessData*) { return 0; }

int superRawGetInfoFunc(AlgoInfoData* info) {
    if (info != nullptr) {
        info->processTimeEstimate = kTimeMs;
        info->runTimeMemSize = kMemoryMb;
    }
    return 0;
}

int superRawProcess(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPERRAW, "param is NULL");
        return -1;
    }
    VimoSuperRaw* algo = gSuperRaw;
    if (algo == nullptr) {
        DIZ_LOGE(ALGO_SUPERRAW, "err: gSuperRaw is null");
        return -1;
    }
    char stamp[128] = {0};
    getFormatTime(stamp, sizeof(stamp));
    DizBufferDesc desc;
    if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc) != 0) desc.reset();
    if (desc.format != DIZ_FMT_RAW16 || data->frameNum != kFrames) {
        DIZ_LOGE(ALGO_SUPERRAW, "format: %d not support width %d stride %d height %d %d", int(desc.format),
                 int(desc.width), int(desc.rowStride), int(desc.height), data->frameNum);
        return -1;
    }
    const int64_t start = getPresentTime();
    DIZTraceScope trace("superRawProcess");
    DIZ_LOGI(ALGO_SUPERRAW, "E");

    auto* in = new SuperRawInputParams{};
    auto* multi = new DIZAlgoBase::MultInputImage{};
    struct Owned {
        SuperRawInputParams* in;
        DIZAlgoBase::MultInputImage* multi;
        ~Owned() {
            delete in;
            delete multi;
        }
    } owned{in, multi};
    const int got = algo->getAlgoBaseParameters(data, &in->baseParams);
    if (got != 0) {
        DIZ_LOGE(ALGO_SUPERRAW, "getAlgoBaseParameters error ret = %d", got);
        return got;
    }
    // The gathered count is the request's; only frames the request holds are locked.
    const int count = in->baseParams.frameNum < kFrames ? in->baseParams.frameNum : kFrames;
    DizBufferPlanes planes[kFrames];
    for (int i = 0; i < count; ++i) {
        if (camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, planes[i], kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_SUPERRAW, "lock frame %d failed", i);
            unlockFrames(data, i);
            return -1;
        }
    }
    const bool debug = stepinput::propertyInt("vendor.camera.superRaw.debug", 0) != 0;
    DIZAlgoBase::IMAGE_ORIENTATION orientation{};
    algo->getOrientation(data, orientation);
    for (int i = 0; i < count; ++i) {
        DIZAlgoBase::Image& image = multi->images[i];
        algo->prepareImage(&planes[i], &image, 0);
        image.orientation = int32_t(orientation);
        if (debug) algo->dumpAlgoImage(kDebugFolder, &image, 0, i);
        DIZ_LOGD(ALGO_SUPERRAW, "dump ev[%d] = %d, %f", i, in->baseParams.frames[i].ev,
                 double(in->baseParams.frames[i].ev));
    }
    multi->imageNum = count;

    const DIZAlgoBase::Image& first = multi->images[0];
    const DizBufferPlane& p0 = planes[0].planes[0];
    in->width = int32_t(planes[0].width);
    in->height = int32_t(planes[0].height);
    in->stride = int32_t(p0.rowStride);
    in->scanline = int32_t(p0.scanline);
    in->format = first.format;
    in->frameNum = in->baseParams.frameNum;
    in->maxValue = kMaxValue;
    DIZAlgoBase::Image out{};
    out.imageWidth = in->width;
    out.imageHeight = in->height;
    out.numPlane = 1;
    out.imageSize = in->width * in->height;
    out.imageBufferSize = 2 * in->width * in->height;
    out.format = first.format;
    out.planes[0].width = in->width;
    out.planes[0].height = in->height;
    out.planes[0].stride = in->stride;
    out.planes[0].scanline = in->scanline;
    out.planes[0].plane_size = in->stride * in->scanline;
    out.planes[0].data = static_cast<uint8_t*>(p0.data);

    const int logLevel = stepinput::propertyInt("vendor.camera.superRaw.loglevel", 2);
    const int init = algo->initAlgo(nullptr, logLevel);
    if (init != 0) {
        DIZ_LOGE(ALGO_SUPERRAW, "init fail ret = %d x", init);
    } else {
        const int merged = algo->multiProcess(multi, &out, in, nullptr, 1);
        if (debug) {
            algo->dumpImageFromAlgo(kDebugFolder, 1);
            algo->dumpAlgoImage(kDebugFolder, &out, 1, 0);
        }
        if (merged != 0) DIZ_LOGE(ALGO_SUPERRAW, "multiProcess fail ret = %d x", merged);
    }
    algo->uninitAlog(nullptr);
    unlockFrames(data, count);

    const int dngFd = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("dng_fd", -1) : -1;
    if (dngFd != -1) dngOutputs(data, out, first.format, debug, stamp);

    DIZ_LOGI(ALGO_SUPERRAW, "X,process_time = %llu", static_cast<unsigned long long>(getPresentTime() - start));
    return 0;
}

}  // namespace android
