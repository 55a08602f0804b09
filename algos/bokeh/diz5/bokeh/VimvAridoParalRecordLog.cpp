#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"

#include <time.h>

#include <algorithm>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"

namespace android {

namespace {

constexpr int kCameraEntries = 8;

void region(const char* label, const BokehRegion& r) {
    DIZ_LOGD(ALGO_BOKEH, "%s:[%d, %d, %d, %d]", label, r.left, r.top, r.width, r.height);
}

}  // namespace

void bokehDumpQInputMetadataParal(InputMetadataBokehDIZ* meta) {
    if (meta == nullptr) return;
    for (int i = 0; i < kCameraEntries; ++i) {
        const CameraMetadataDIZ& c = meta->cameraMetadata[i];
        if (c.isValid == 0) continue;
        DIZ_LOGD(ALGO_BOKEH, "i                  :%d", i);
        DIZ_LOGD(ALGO_BOKEH, "isValid            :%d", c.isValid);
        region("userCropRegion     ", c.userCropRegion);
        region("pipelineCropRegion ", c.pipelineCropRegion);
        region("fovRectIFE         ", c.fovRectIFE);
        region("ifeAppliedCrop     ", c.ifeAppliedCrop);
        DIZ_LOGD(ALGO_BOKEH, "afFocusROI         :[%d, %d, %d, %d] -- weight:%d", c.afFocusROI.left, c.afFocusROI.top,
                 c.afFocusROI.width, c.afFocusROI.height, c.afFocusWeight);
        region("activeArraySize     ", c.activeArraySize);
        DIZ_LOGD(ALGO_BOKEH, "lux                 :%f", static_cast<double>(c.lux));
        DIZ_LOGD(ALGO_BOKEH, "focusDistCm         :%f", static_cast<double>(c.focusDistCm));
        DIZ_LOGD(ALGO_BOKEH, "afState             :%u", c.afState);
        DIZ_LOGD(ALGO_BOKEH, "isoSensitivity      :%d", c.isoSensitivity);
        DIZ_LOGD(ALGO_BOKEH, "exposureTime        :%llu", static_cast<unsigned long long>(c.exposureTime));
    }
}

void bokehDumpQFocusRoiInfoParal(QFocusRoiInfo* roi) {
    if (roi == nullptr) return;
    DIZ_LOGD(ALGO_BOKEH, "roiType            :%d", roi->roiType);
    DIZ_LOGD(ALGO_BOKEH, "weightedRegion     :[%d, %d, %d, %d], weight=%d", roi->region.xmin, roi->region.ymin,
             roi->region.xmax, roi->region.ymax, roi->region.weight);
}

void bokehDumpPlatformFaceROIInfoParal(PlatformFaceROIInfo* f) {
    if (f == nullptr) return;
    DIZ_LOGD(ALGO_BOKEH, "------------------------");
    DIZ_LOGD(ALGO_BOKEH, "requestId            :%llu", static_cast<unsigned long long>(f->requestId));
    DIZ_LOGD(ALGO_BOKEH, "ROICount             :%d", static_cast<int>(f->faceNum));
    DIZ_LOGD(ALGO_BOKEH, "previewScaleRatioW   :%f", static_cast<double>(f->previewScaleRatioW));
    DIZ_LOGD(ALGO_BOKEH, "previewScaleRatioH   :%f", static_cast<double>(f->previewScaleRatioH));
    DIZ_LOGD(ALGO_BOKEH, "fdDimensionW         :%d", f->fdDimensionW);
    DIZ_LOGD(ALGO_BOKEH, "fdDimensionH         :%d", f->fdDimensionH);
}

void dumpVendorTagParal(DIZVendorTagMap& tags) {
    for (const auto& [name, id] : tags) DIZ_LOGD(ALGO_BOKEH, "%s -- %d", name.c_str(), static_cast<int>(id));
}

void dumpImageDataParal(image_data_t* image, const char* label) {
    if (image == nullptr) return;
    if (label != nullptr) DIZ_LOGD(ALGO_BOKEH, "%s", label);
    DIZ_LOGD(ALGO_BOKEH, "width x height:[%d, %d]", image->width, image->height);
    DIZ_LOGD(ALGO_BOKEH, "stride x scanline:[%d, %d]", image->stride, image->scanline);
    DIZ_LOGD(ALGO_BOKEH, "imageFormat:%d", image->imageFormat);
    DIZ_LOGD(ALGO_BOKEH, "YUV:%p, %p, %p", static_cast<void*>(image->Y), static_cast<void*>(image->U),
             static_cast<void*>(image->V));
}

void bokehDumpAlgoProcessDataParal(AlgoProcessData* r, const char* indent) {
    if (r == nullptr) return;
    const char* in = indent != nullptr ? indent : "";
    const std::string nested = std::string(in) + "\t";
    DIZ_LOGD(ALGO_BOKEH, "%sAlgoProcessData dump: %p", in, static_cast<void*>(r));
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
    DIZ_LOGD(ALGO_BOKEH, "%scapMode        :%d", in, static_cast<int>(r->capMode));
    DIZ_LOGD(ALGO_BOKEH, "%sframeIndex     :%d", in, r->frameIndex);
    DIZ_LOGD(ALGO_BOKEH, "%sframeNum       :%d", in, r->frameNum);
    DIZ_LOGD(ALGO_BOKEH, "%sidentity       :%llu", in, static_cast<unsigned long long>(r->identity));
    const int frames = std::clamp(r->frameNum, 0, static_cast<int>(AlgoProcessData::kMaxBuffers));
    for (int i = 0; i < frames; ++i) bokehDumpDIZBufferInfoParal(&r->dizInputBuff[i], nested.c_str());
    DIZ_LOGD(ALGO_BOKEH, "%sapsOutputBuff", in);
    bokehDumpDIZBufferInfoParal(&r->dizInputBuff[0], nested.c_str());
    DIZ_LOGD(ALGO_BOKEH, "%sapsMetaInfo", in);
    for (int i = 0; i < frames; ++i) bokehDumpDIZMetaInfoParal(r->logicMeta[i], nested.c_str());
}

void bokehDumpDIZBufferInfoParal(DIZBufferInfo* b, const char* indent) {
    if (b == nullptr) return;
    const char* in = indent != nullptr ? indent : "";
    DizBufferDesc desc;
    if (b->imageBuffer != nullptr) camDizBufferDesc(b->imageBuffer, &desc, nullptr);
    DIZ_LOGD(ALGO_BOKEH, "%sbokehDumpDIZBufferInfoParal dump: %p", in, static_cast<void*>(b));
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
    DIZ_LOGD(ALGO_BOKEH, "%sformat          :%d", in, static_cast<int>(desc.format));
    DIZ_LOGD(ALGO_BOKEH, "%srole            :%d", in, b->role);
    DIZ_LOGD(ALGO_BOKEH, "%swidth           :%d", in, static_cast<int>(desc.width));
    DIZ_LOGD(ALGO_BOKEH, "%sheight          :%d", in, static_cast<int>(desc.height));
    DIZ_LOGD(ALGO_BOKEH, "%sstride          :%d", in, static_cast<int>(desc.rowStride));
    DIZ_LOGD(ALGO_BOKEH, "%sinputBuffSize   :%d", in, static_cast<int>(desc.allocSize));
}

void bokehDumpDIZMetaInfoParal(void* meta, const char* indent) {
    const char* in = indent != nullptr ? indent : "";
    DIZ_LOGD(ALGO_BOKEH, "%sbokehDumpDIZMetaInfoParal dump: %p", in, meta);
    DIZ_LOGD(ALGO_BOKEH, "%s----------------------------------", in);
}

uint64_t bokehGetCurrentTimeParal() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000 + static_cast<uint64_t>(t.tv_nsec) / 1000;
}

}  // namespace android
