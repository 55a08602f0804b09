// Face rectify, staged generation: the remap step (the correction applied through the request's
// mesh) and the crop update that follows it.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerectify/v3/FaceRectifyV3Dump.h"
#include "facerectify/v3/FaceRectifyV3Util.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

namespace {

constexpr int32_t kRemapMeshBytes = 778752;
constexpr uint32_t kRemapRawFormat = 32;
constexpr int kRemapMaxFaces = 10;
constexpr int32_t kMeshScaleWord = 0x40000000;  // 2.0f
constexpr int32_t kMeshRatioWord = 0x3f600000;  // 0.875f

}  // namespace

bool VimoFaceRectifyV3::isCropRectVaild(const int32_t* region, int width, int height) {
    return region[0] >= 0 && region[1] >= 0 && region[2] >= 0 && region[2] <= width && region[3] >= 0 &&
           region[3] <= height;
}

void VimoFaceRectifyV3::updFdcProcCropInfo(AlgoProcessData* data, const int32_t* region, int width, int height) {
    if (data == nullptr || region == nullptr) return;
    rect_info_t& crop = data->cropRect;
    DIZ_LOGI(ALGO_RECTIFY, "fdcCropRegion(ltwh): %d, %d, %d, %d, Param CropRect(ltrb): %d, %d, %d, %d", region[0],
             region[1], region[2], region[3], crop.left, crop.top, crop.right, crop.bottom);
    int32_t candidate[4] = {0, 0, width, height};
    if (isCropRectVaild(region, width, height)) {
        // 64-bit sums: a region near the int limits cannot wrap.
        candidate[0] = region[0];
        candidate[1] = region[1];
        candidate[2] = static_cast<int32_t>(std::min<int64_t>(int64_t{region[0]} + region[2], INT32_MAX));
        candidate[3] = static_cast<int32_t>(std::min<int64_t>(int64_t{region[1]} + region[3], INT32_MAX));
    }
    if (crop.left == 0 && crop.top == 0 && crop.right == 0 && crop.bottom == 0) {
        crop.right = width;
        crop.bottom = height;
    }
    if (mFDCProcessParams.procType != 5) return;
    const int32_t next[4] = {std::max(crop.left, candidate[0]), std::max(crop.top, candidate[1]),
                             std::min(candidate[2], crop.right), std::min(candidate[3], crop.bottom)};
    DIZParamsHolder& params = *data->pParamsHolder;
    params.setValue("bokeh_crop_by_upscale", "1");
    if (params.get<bool>("fb_fdc_adjust_crop", false)) {
        DIZCropUtils::updateTurboHdrCropRegion(data, next, width, height);
    } else {
        crop.left = next[0];
        crop.top = next[1];
        crop.right = next[2];
        crop.bottom = next[3];
    }
    if (LocalHDRData* hdr = data->pLocalHDRMeta) {
        hdr->maskcrop.left = crop.left;
        hdr->maskcrop.top = crop.top;
        hdr->maskcrop.right = crop.right;
        hdr->maskcrop.bottom = crop.bottom;
        hdr->cropList = data->cropList;
    }
    if (int64_t{crop.right} - crop.left == width && int64_t{crop.bottom} - crop.top == height) {
        DIZ_LOGI(ALGO_RECTIFY, "fdc process no need to crop");
        params.setValue("bokeh_crop_by_upscale", "0");
        params.setValue("crop_stage", "0");
        params.setValue("crop_type", "0");
    } else {
        params.setValue("crop_type", "3");
        params.setValue("crop_stage", "16");
    }
    DIZ_LOGI(ALGO_RECTIFY, "Final Param CropRect(ltrb): %d, %d, %d, %d", crop.left, crop.top, crop.right,
             crop.bottom);
}

int VimoFaceRectifyV3::processRemap(AlgoProcessData* data) {
    AutoTimeCalculater timer("faceRectifyProcessRemap");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, " pParam %p", static_cast<void*>(data));
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    void* rgba = data->rgbaHardwareBuffer;
    void* input = rgba != nullptr ? rgba : data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    // A buffer that cannot be locked has no descriptor to hand on; the rule gives none for it.
    const int fd = fdcv3::lockedView(input, planes) ? camDizBufferGetFd(input) : 0;
    const int width = static_cast<int>(planes.width), height = static_cast<int>(planes.height);
    int32_t region[4] = {0, 0, width, height};
    const int faces =
        data->pSnapFaceInfo != nullptr ? std::clamp(data->pSnapFaceInfo->snapFaceFFdData.faceNum, 0, kRemapMaxFaces) : 0;
    FDCProcessParams& p = mFDCProcessParams;
    const int capMode = static_cast<int>(data->capMode);
    p.procType = 4;
    if (capMode == 2 && !isAlgoEnabled(data, DIZ_ALGO_MFNR) && !isAlgoEnabled(data, DIZ_ALGO_MFLL)) p.procType = 5;
    DIZ_LOGI(ALGO_RECTIFY, "procType: %d", p.procType);
    LocalHDRData* hdr = data->pLocalHDRMeta;
    void* output = nullptr;
    int result = 0;
    bool cleanUp = true;
    const auto remapDump = [&](bool in, const char* format, const Image& image, const DizBufferPlanes& view) {
        const std::string path = fdcv3::folder() + fdcv3::imageFileName(format, mDumpPrefix, image);
        if (in) DIZ_LOGI(ALGO_RECTIFY, "YUV fdc remap in dump %s", path.c_str());
        else DIZ_LOGI(ALGO_RECTIFY, "YUV fdc remap out dump %s", path.c_str());
        if (view.planes[0].data != nullptr) fdcv3::dumpPixels(path, view.planes[0].data, view.size);
    };
    [&] {
        if (mPreProcessStatus != 0 && data->meshCoordData == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "preprocess not complete, status: %d", mPreProcessStatus);
            return;
        }
        doScreenTypeFlip(data);
        DIZTraceScope trace("faceRectifyProcessV3");
        Image inImage{}, outImage{};
        DizBufferPlanes outPlanes;
        if (rgba == nullptr) {
            result = prepareImage(&planes, &inImage, data, fd);
            if (result != 0) {
                DIZ_LOGE(ALGO_RECTIFY, "prepareImage srcImg err: %d", result);
                return;
            }
            DIZ_LOGI(ALGO_RECTIFY, "fdcRemap inputBufferPlanes format %d", static_cast<int>(planes.format));
            if (planes.format == kRemapRawFormat) {
                DIZ_LOGE(ALGO_RECTIFY, "raw format %d nor support, return", static_cast<int>(planes.format));
                cleanUp = false;
                return;
            }
            if (DIZMemTrace::HardwareBuff::allocate(planes.width, planes.height, planes.format, &output,
                                                    fdcv3::kOutputUsage, __FILE__, __LINE__) != 0 ||
                output == nullptr) {
                DIZ_LOGE(ALGO_RECTIFY, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed");
                output = nullptr;
                result = -1;
                return;
            }
            const int outFd = fdcv3::lockedView(output, outPlanes) ? camDizBufferGetFd(output) : 0;
            result = prepareImage(&outPlanes, &outImage, data, outFd);
            if (result != 0) {
                DIZ_LOGE(ALGO_RECTIFY, "prepareImage dstImg err: %d", result);
                return;
            }
        } else {
            inImage.planes[0].fd = fd;
        }
        for (int slot : {1, 10}) fdcv3::clearSlot(p, slot);
        fdcv3::setSlot(p, 2, "getFDCBokehCrop", region, 4);
        if (data->meshCoordData == nullptr && (capMode == 2 || capMode == 3)) {
            data->meshCoordData = DIZMemTrace::Native::malloc(kRemapMeshBytes, __FILE__, __LINE__);
            if (data->meshCoordData != nullptr) {
                std::memset(data->meshCoordData, 0, kRemapMeshBytes);
                data->meshCoordSize = kRemapMeshBytes;
            }
        }
        if (data->meshCoordData != nullptr) {
            fdcv3::setSlot(p, 11, "fb_diff_buffer", data->meshCoordData, data->meshCoordSize);
        } else {
            fdcv3::clearSlot(p, 11);
            DIZ_LOGI(ALGO_RECTIFY, "pParam->meshCoordInfo.meshCoord.pData is nullptr");
        }
        InputImage in{};
        in.image = &inImage;
        in.imageNum = 1;
        const bool dumpYuv = mDumpEnable != 0 && rgba == nullptr;
        if (dumpYuv) remapDump(true, "%s_fdcdump_remap_src_%ux%u_%ux%u.NV21", inImage, planes);
        result = processImage(&in, &outImage, &p, nullptr, nullptr);
        if (dumpYuv && result == 0)
            remapDump(false, "%s_fdcdump_remap_dst_%ux%u_%ux%u.NV21", outImage, outPlanes);
        fdcv3::clearSlot(p, 2);  // the region lives on this stack
        if (result != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "fdc remap process fail! err: %d", result);
            return;
        }
        if (data->meshCoordData != nullptr) {
            const int32_t words[4] = {kMeshScaleWord, faces, 1, kMeshRatioWord};
            std::memcpy(data->meshCoordResult, words, sizeof(words));
        } else {
            DIZ_LOGE(ALGO_RECTIFY, "pParam->meshCoordInfo.meshCoord.pData is nullptr");
        }
        if (hdr != nullptr) {
            if (hdr->valid != 0) {
                hdr->fdcMode = p.nMode;
                hdr->fdcPictureWidth = width;
                hdr->fdcPictureHeight = height;
            } else {
                DIZMemTrace::Native::free(hdr->faceGrid, __FILE__, __LINE__);
                hdr->faceGrid = nullptr;
            }
            // Freed as well as cleared, as in fdcv3::freeLocalHdrMesh: nothing else holds the block.
            DIZMemTrace::Native::free(hdr->fdcCropSensor, __FILE__, __LINE__);
            hdr->fdcCropSensor = nullptr;
        }
        if (rgba == nullptr) {
            DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
            data->dizInputBuff[0].imageBuffer = output;
            output = nullptr;
        } else {
            DIZ_LOGI(ALGO_RECTIFY, "use rgba hardWareBuffer: %p. yuv hardwareBuffer %p not used.", rgba,
                     data->dizInputBuff[0].imageBuffer);
        }
        result = 0;
        cleanUp = false;
    }();
    if (cleanUp) {
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        if (hdr != nullptr && hdr->faceGrid != nullptr) fdcv3::freeLocalHdrMesh(hdr);
    }
    updFdcProcCropInfo(data, region, width, height);
    releaseResource(data);
    DIZ_LOGI(ALGO_RECTIFY, "estoc-timecost: %lld",
             static_cast<long long>(
                 std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    if (mResourceSaving != 0) {
        DIZ_LOGI(ALGO_RECTIFY, "mResourceSaving = %d", mResourceSaving);
        result = uninitAlgo(&mFDCReleaseParams);
        DIZ_LOGI(ALGO_RECTIFY, "uninitAlgo ret: %d", result);
    }
    return result;
}

}  // namespace android
