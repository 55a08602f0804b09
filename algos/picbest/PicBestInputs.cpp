// The best-picture library's inputs (images and faces), its output copied into frame 0, and the
// frame list handed to blurless.
#include <algorithm>
#include <cstring>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZSaturate.h"
#include "picbest/VimoPicBest.h"

namespace android {

namespace {

uint32_t arcFormat(uint32_t format) {
    switch (format) {
        case DIZ_FMT_NV21: return 0x802;
        case DIZ_FMT_YCBCR_420_888: return 0x801;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: return 0xF02;
        default: DIZ_LOGE(ALGO_PICBEST, "invalid format: %d, set to default nv21", int(format)); return 0x802;
    }
}

int32_t sat(float v) { return dizcommon::saturatedInt32(v); }

int frameCount(const AlgoProcessData* data) {
    if (data->frameNum > PicBestParam::kMaxFrames)
        DIZ_LOGE(ALGO_PICBEST, "%d frames, the library takes %d", data->frameNum, PicBestParam::kMaxFrames);
    return std::max(0, std::min(data->frameNum, PicBestParam::kMaxFrames));
}

}  // namespace

int convertToArcsoftOrientation(float roll) {
    const int degrees = sat(roll);
    if (degrees >= 46 && degrees <= 135) return 2;
    if (degrees >= 136 && degrees <= 225) return 4;
    if (degrees >= 226 && degrees <= 315) return 3;
    return 1;
}

void fillInputImgInfo(std::vector<DizBufferPlanes>& planes, AlgoProcessData* data, PicBestParam& param) {
    param.frameNum = frameCount(data);
    planes.clear();
    for (int i = 0; i < param.frameNum; ++i) {
        DizBufferPlanes p;
        p.reset();
        void* buffer = data->dizInputBuff[i].imageBuffer;
        if (buffer != nullptr && camDizBufferLockPlanes(buffer, p, 51, -1, stepinput::oneEmptyEntry()) != 0) p.reset();
        planes.push_back(p);
    }
    const uint32_t planeCount = planes.empty() ? 0 : std::min<uint32_t>(planes[0].planeCount, 4);
    for (int i = 0; i < param.frameNum; ++i) {
        auto* img = static_cast<__tag_ASVL_OFFSCREEN*>(
            DIZMemTrace::Native::malloc(sizeof(__tag_ASVL_OFFSCREEN), dizBaseName(__FILE__), __LINE__));
        if (img == nullptr) continue;
        std::memset(img, 0, sizeof(*img));
        img->u32PixelArrayFormat = arcFormat(planes[i].format);
        img->i32Width = int32_t(planes[i].width);
        img->i32Height = int32_t(planes[i].height);
        for (uint32_t p = 0; p < planeCount; ++p) {
            img->pi32Pitch[p] = int32_t(planes[i].planes[p].rowStride);
            img->ppu8Plane[p] = static_cast<uint8_t*>(planes[i].planes[p].data);
        }
        param.inputImg[i] = img;
    }
}

void fillInputFaceInfo(AlgoProcessData* data, PicBestParam& param) {
    const float w = param.inputImg[0] != nullptr ? float(param.inputImg[0]->i32Width) : 0.0f;
    const float h = param.inputImg[0] != nullptr ? float(param.inputImg[0]->i32Height) : 0.0f;
    param.faces.faceFrameNum = param.frameNum;
    for (int i = 0; i < param.frameNum; ++i) {
        void* value = nullptr;
        size_t count = 0;
        if (DIZMetadata::getMetadata(data->logicMeta[i], data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &value,
                                     &count) != 0 ||
            value == nullptr || count < sizeof(PlatformFaceROIInfo)) {
            DIZ_LOGE(ALGO_PICBEST, "get face from meta data fail");
            continue;
        }
        PlatformFaceROIInfo info;
        std::memcpy(&info, value, sizeof(info));
        const int faces = int(std::min<uint32_t>(info.faceNum, PicBestParam::kMaxFaces));
        PicBestParam::FrameFaces& out = param.faces.frames[i];
        out.faceNum = faces;
        float s = 1.0f;
        if (info.fdDimensionW != 0 && info.fdDimensionH != 0)
            s = std::max(w / float(info.fdDimensionW), h / float(info.fdDimensionH));
        for (int f = 0; f < faces; ++f) {
            const PlatformFaceROIInfo::Face& r = info.faces[f];
            PicBestParam::Face& o = out.faces[f];
            o.left = std::max(0, sat(float(r.left) * s));
            o.top = std::max(0, sat(float(r.top) * s));
            o.right = sat(float(r.left) * s + float(r.width) * s);
            o.bottom = sat(float(r.top) * s + float(r.height) * s);
            if (float(o.right) >= w) o.right = int(w) - 1;
            if (float(o.bottom) >= h) o.bottom = int(h) - 1;
            o.lFaceOrient = convertToArcsoftOrientation(info.roll[f]);
        }
    }
}

void fillOutputImgInfo(std::vector<DizBufferPlanes>& planes, AlgoProcessData*, PicBestParam& param) {
    const __tag_ASVL_OFFSCREEN* out = param.outputImg;
    if (out == nullptr || out->ppu8Plane[0] == nullptr || planes.empty()) {
        DIZ_LOGE(ALGO_PICBEST, "imagebuffer is null!");
        return;
    }
    const DizBufferPlanes& frame0 = planes[0];
    const size_t rowBytes = size_t(std::max(out->pi32Pitch[0], 0));
    for (uint32_t p = 0; p < std::min<uint32_t>(frame0.planeCount, 4); ++p) {
        const uint8_t* src = out->ppu8Plane[p];
        auto* dst = static_cast<uint8_t*>(frame0.planes[p].data);
        if (src == nullptr || dst == nullptr || src == dst) continue;
        const size_t n = std::min<size_t>(rowBytes, frame0.planes[p].rowStride);
        for (uint32_t row = 0; row < frame0.planes[p].scanline; ++row)
            std::memmove(dst + size_t(row) * frame0.planes[p].rowStride, src + size_t(row) * rowBytes, n);
    }
}

void setSelectedInputFrameToBlurless(int index, AlgoProcessData* data) {
    PicBestProcResult* r = data->pPicBestProcResult;
    if (r == nullptr) return;
    int select = data->capMode == DIZCapMode(1) ? 4 : data->frameNum - 1;
    // Bounded by the record's list; a burst without frames lists none (never a negative count).
    select = std::max(0, std::min(select, PicBestProcResult::kMaxSelected));
    r->selectNum = select;
    r->picBestProcessFlag = index == -1 ? 2 : 1;
    r->selectedFrames[0] = 0;
    for (int e = 0; e + 1 < select; ++e) {
        if (index <= 0)
            r->selectedFrames[e + 1] = e + 1;
        else
            r->selectedFrames[e + 1] = index - 1 - e > 0 ? index - 1 - e : e + 2;
    }
    DIZ_LOGI(ALGO_PICBEST, "selectNum: %d", select);
}

}  // namespace android
