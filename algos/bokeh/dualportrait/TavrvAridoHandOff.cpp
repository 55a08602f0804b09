// Dual-portrait capture bokeh: hybrid raw's first-stage result (remap tables, negative-EV images,
// the P010 image, the light-up tables) translated for the library, and the stage that hands it on.
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

namespace tavrv {

namespace {

constexpr uint64_t kEvLockUsage = 48;
constexpr uint32_t kCommandHandOff = 9;
constexpr size_t kHandOffInfoAt = 56;
constexpr size_t kHandOffRefocusAt = 88;
constexpr size_t kHandOffCommandAt = 104;

// The request's hand-off record: only one of hybrid raw's pooled records counts.
const HybridRawGlobalObject* handOffOf(AlgoProcessData* data, long* address) {
    *address = data->pParamsHolder != nullptr ? data->pParamsHolder->get<long>("hr_to_bokeh_buffer_ptr", 0L) : 0L;
    const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(*address));
    return p != nullptr && hybridraw3::pool().owns(p) ? static_cast<const HybridRawGlobalObject*>(p) : nullptr;
}

}  // namespace

void fillRemapTableinfo(RemapTableMotionInfo* dst, const RemapTableInfo* src) {
    if (src == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "inputRemapInfo is nullptr");
        return;
    }
    DIZ_LOGE(ALGO_BOKEH, "pDepthRemapTableInfo:%p, srcWidth:%d %d useWidth:%d %d", src->table, src->srcWidth,
             src->srcHeight, src->useWidth, src->useHeight);
    if (dst == nullptr) return;
    if (src->table != nullptr && src->useWidth >= 1 && src->useHeight >= 1) {
        dst->flag = src->flag;
        dst->table = src->table;
        dst->bufferSize = src->bufferSize;
        dst->srcWidth = src->srcWidth;
        dst->srcHeight = src->srcHeight;
        dst->useWidth = src->useWidth;
        dst->useHeight = src->useHeight;
        std::memcpy(dst->crop, src->crop, sizeof(dst->crop));
        DIZ_LOGI(ALGO_BOKEH, "output pDepthRemapTableInfo:%p, w h:%d %d bufferLen:%d, crop: %d %d %d %d", dst->table,
                 dst->useWidth, dst->useHeight, dst->bufferSize, dst->crop[0], dst->crop[1], dst->crop[2], dst->crop[3]);
    } else {
        std::memset(static_cast<void*>(dst), 0, sizeof(*dst));
        DIZ_LOGI(ALGO_BOKEH, "fillRemapTableinfo fail, tableInfo %p, usewidth %d, useheight %d", src->table,
                 src->useWidth, src->useHeight);
    }
}

void fillEvImageInfo(HROutputImageInfo* dst, const WarpNegImageInfo* src) {
    if (dst == nullptr || src == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "input/ouput imgainfo is null");
        return;
    }
    dst->isEnable = src->isEnable;
    dst->frameIdx = static_cast<uint32_t>(src->frameIdx);
    dst->evValue = src->evValue;
    dst->sensorGain = src->sensorGain;
    dst->shutter = src->shutter;
    dst->adrcGain = src->adrcGain;
    dst->ispGain = src->ispGain;
    dst->warpGain = src->warpGain;
    DIZ_LOGI(ALGO_BOKEH,
             "input pImgInfo:isEnable%d, frameIdx:%d evValue:%d sensorGain:%f shutter:%f adrcGain:%f ispGain:%f "
             "warpGain:%f",
             dst->isEnable, src->frameIdx, dst->evValue, static_cast<double>(dst->sensorGain),
             static_cast<double>(dst->shutter), static_cast<double>(dst->adrcGain), static_cast<double>(dst->ispGain),
             static_cast<double>(dst->warpGain));
}

void fillEvImage(imageEvn2_t* dst, const WarpNegImageInfo* info, void* buffer, const RemapTableInfo* first,
                 const RemapTableInfo* second, const char* name, AlgoProcessData* data) {
    if (info == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "%s info is nullptr ", name);
        return;
    }
    if (buffer == nullptr || info->isEnable == 0) {
        DIZ_LOGI(ALGO_BOKEH, "%s buffer is nullptr ", name);
        return;
    }
    const int n = dst->count;
    if (n < 0 || n >= 2) return;  // both places taken
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, kEvLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "%s buffer is nullptr ", name);
        return;
    }
    initImage(&dst->image[n], planes, data);
    dst->evValue[n] = info->evValue;
    DIZ_LOGE(ALGO_BOKEH, "pImageEvn evValue:%d ", dst->evValue[n]);
    fillEvImageInfo(&dst->info[n], info);
    fillRemapTableinfo(&dst->first[n], first);
    fillRemapTableinfo(&dst->second[n], second);
    const BokehGlobalObject* obj = objectOf(data);
    if (obj != nullptr && obj->g_pTavrvArido != nullptr && dumpsOn(obj->g_pTavrvArido->param)) {
        image_data_t image{};
        initImageData(&image, planes);
        dumpImgDataToFile(obj->g_pTavrvArido->pictureTitle, &image, name);
    }
    DIZ_LOGI(ALGO_BOKEH, "bokehNegEvImgPlanes: %p width:%d height:%d", buffer, static_cast<int>(planes.width),
             static_cast<int>(planes.height));
    dst->count = n + 1;
    camDizBufferUnlock(buffer);
}

void getHROutputInfo(AlgoProcessData* data, HROutputInfo* out, bool clearOnFailure) {
    if (out == nullptr || data == nullptr || !isAlgoEnabled(data, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGI(ALGO_BOKEH, "not hybridraw or input is null %p", static_cast<void*>(out));
        if (out != nullptr) out->lightUp = 0;
        return;
    }
    long address = 0;
    const HybridRawGlobalObject* hr = handOffOf(data, &address);
    if (hr == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "KEY_HR_TO_BOKEH_BUFFER_PTR is nullptr %p", reinterpret_cast<void*>(address));
        return;
    }
    if (hr->pDepthRemapTableInfo == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "KEY_HR_TO_BOKEH_BUFFER_PTR pDepthRemapTableInfo is nullptr %p", static_cast<const void*>(hr));
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "hybridrawProcessResult %d, hybridrawOutputTvArido:%p p010:%p", hr->hybridrawProcessResult,
             static_cast<const void*>(hr), static_cast<void*>(hr->hrStageOneOutImageP010));
    if (hr->hybridrawProcessResult == 0) {
        DIZ_LOGE(ALGO_BOKEH, "hr process failed %d", hr->hybridrawProcessResult);
        if (clearOnFailure) std::memset(static_cast<void*>(out), 0, sizeof(*out));
        out->valid = 0;
        return;
    }
    out->valid = 1;
    out->fusionFrameNum = static_cast<uint32_t>(hr->fusionFrameNum);
    out->fusionFrameStatus = static_cast<uint32_t>(hr->fusionFrameStatus);
    std::memcpy(out->flags, hr->reserved9, sizeof(out->flags));
    out->words[0] = static_cast<uint32_t>(hr->hrFinalOutImgWidth);
    out->words[1] = static_cast<uint32_t>(hr->hrFinalOutImgHeight);
    std::memcpy(out->rect, hr->crop, sizeof(out->rect));
    out->p010 = hr->hrStageOneOutImageP010;
    DIZParamsHolder& p = *data->pParamsHolder;
    out->lightUp = p.get<bool>("hdrtransform_lightup", false) ? 1 : 0;
    out->hlgGamma = reinterpret_cast<const void*>(static_cast<uintptr_t>(p.get<long>("hdrTransformHLGGamma", 0L)));
    out->srgbGamma = reinterpret_cast<const void*>(static_cast<uintptr_t>(p.get<long>("hdrTransformSRGBGamma", 0L)));
    const uint8_t pattern[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    std::memcpy(out->pattern, pattern, sizeof(pattern));
    float coeff[5] = {};
    p.getArray<float>("light_up_coeff", coeff, 5);
    out->lightUpCoeff = coeff[0];
    DIZ_LOGI(ALGO_BOKEH, "hlgGamTable: %p, srgbGamTable: %p, imageCoeff {%f, %f, %f, %f, %f}", out->hlgGamma,
             out->srgbGamma, static_cast<double>(coeff[0]), static_cast<double>(coeff[1]), static_cast<double>(coeff[2]),
             static_cast<double>(coeff[3]), static_cast<double>(coeff[4]));
    DIZ_LOGI(ALGO_BOKEH,
             "pHROutputInfo:frame fusionFrameNum %d fusionFrameStatus %drect (%d %d %d %d), hrStageOneOutImageP010:%p",
             out->fusionFrameNum, out->fusionFrameStatus, out->rect[0], out->rect[1], out->rect[2], out->rect[3],
             static_cast<void*>(out->p010));
    fillRemapTableinfo(&out->depthRemap, hr->pDepthRemapTableInfo);
    fillEvImageInfo(&out->evInfo, hr->pBokehEv0ImgInfo);
    out->evn.count = 0;
    fillEvImage(&out->evn, hr->pBokehNegEv12ImgInfo, hr->pBokehNegEv12ImgPtr, hr->pEv12FlowXInfo, hr->pEv12FlowYInfo,
                "evn0", data);
    fillEvImage(&out->evn, hr->pBokehNegEv24ImgInfo, hr->pBokehNegEv24ImgPtr, hr->pEv24FlowXInfo, hr->pEv24FlowYInfo,
                "evn1", data);
}

int initImage(Image* image, const DizBufferPlanes& planes, AlgoProcessData* data) {
    BokehGlobalObject* obj = objectOf(data);
    if (obj == nullptr || obj->gTavrvAridoObj == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "obj->gTavrvAridoObj is null or pImage is null");
        return -1;
    }
    ImageFormatType format = static_cast<ImageFormatType>(image->format);
    obj->gTavrvAridoObj->covertDIZFormat2ImageFormat(planes.format, format);
    image->format = format;
    image->imageWidth = image->planes[0].width = static_cast<int32_t>(planes.width);
    image->imageHeight = image->planes[0].height = static_cast<int32_t>(planes.height);
    image->planes[0].stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image->planes[0].scanline = static_cast<int32_t>(planes.planes[0].scanline);
    for (int i = 0; i < 3; ++i) image->planes[i].data = static_cast<uint8_t*>(planes.planes[i].data);
    return 0;
}

}  // namespace tavrv

int doTavrvAridoSetHRStageOneResult(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoSetHRStageOneResult E");
    DIZTraceScope trace("doTavrvAridoSetHRStageOneResult");
    tavrv::BokehGlobalObject* obj = tavrv::objectOf(data);
    if (obj == nullptr || obj->gTavrvAridoObj == nullptr || obj->g_pTavrvArido == nullptr ||
        !isAlgoEnabled(data, DIZ_ALGO_HYBRIDRAW)) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL or no hr+bokeh");
        return -1;
    }
    if (obj->rtbOutputMsg != 1) {
        DIZ_LOGE(ALGO_BOKEH, "no depth scene");
        return 0;
    }
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    tavrv::DualPortraitStageParams params{};
    std::memcpy(params.bytes + tavrv::kHandOffCommandAt, &tavrv::kCommandHandOff, sizeof(uint32_t));
    const void* refocus = &context->param.refocus_param;
    std::memcpy(params.bytes + tavrv::kHandOffRefocusAt, &refocus, sizeof(refocus));
    tavrv::getHROutputInfo(data, &context->hrInfo, true);
    const void* info = &context->hrInfo;
    std::memcpy(params.bytes + tavrv::kHandOffInfoAt, &info, sizeof(info));
    const int rc = obj->gTavrvAridoObj->processImage(nullptr, nullptr, &params, nullptr, nullptr);
    uint32_t command = 0;
    std::memcpy(&command, params.bytes + tavrv::kHandOffCommandAt, sizeof(command));
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoSetHRStageOneResult proc done %d", command);
    return rc;
}

}  // namespace android
