// Staged hybrid raw's segmentation step: the portrait, hair and pet masks of the request's
// segmentation result handed to the library as images (the request keeps owning them), with the
// crop flag of the staged segmentation's first stage.
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

// Fills the three images that params already points to and takes over the crop flag. Without a
// segmentation result, or with one image pointer missing, it logs and returns early, leaving the
// images and params.doCrop as the caller set them.
void hybridRawGetSegResult(AlgoProcessData* data, HybridRawProcess_InputParamsV3& params, int dump) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "E");
    const SegResultInfo* seg = data != nullptr ? data->pSegResult : nullptr;
    if (seg == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pSegResult is nullptr!");
        return;
    }
    struct Mask {
        const SegMask& mask;
        void* image;
        const char* name;
        const char* file;
    };
    const Mask masks[] = {{seg->portraitSeg, params.portraitSeg, "portraitSeg", "_in_portraitseg.gray"},
                          {seg->hairSeg, params.hairSeg, "hairSeg", "_in_hairmask.gray"},
                          {seg->petSeg, params.petSeg, "petSeg", "_in_petmask.gray"}};
    // Checked in a pass of its own, so that a missing image is found before the first one is
    // written.
    for (const Mask& m : masks) {
        if (m.image == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "%s is nullptr!", m.name);
            return;
        }
    }
    for (const Mask& m : masks) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "convert SegResult %s", m.name);
        ::Image& image = *static_cast<::Image*>(m.image);
        image.imageWidth = image.planes[0].width = static_cast<int32_t>(m.mask.width);
        image.imageHeight = image.planes[0].height = static_cast<int32_t>(m.mask.height);
        image.planes[0].stride = static_cast<int32_t>(m.mask.stride);
        image.planes[0].scanline = static_cast<int32_t>(m.mask.scanline);
        // The plane points straight at the request's mask with no copy, so the mask has to stay
        // allocated until the library has finished reading it.
        image.planes[0].data = static_cast<uint8_t*>(m.mask.data);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s: %p", m.name, m.mask.data);
        if (dump != 0) hybridraw3::dumpImage(image, m.file);
    }
    params.doCrop = seg->bokehSeg[0].doCrop;
    DIZ_LOGI(ALGO_HYBRIDRAW, "SegResult cropInfo: doCrop: %d", params.doCrop);
    DIZ_LOGI(ALGO_HYBRIDRAW, "X");
}

namespace hybridraw3 {

void prepareSegmentation(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawProcess_InputParamsV3& params,
                         int dump) {
    // The images live in the object, so they are blanked first: when the call below returns early,
    // no plane address of an earlier call is left in them. The pointers in params are set before
    // that call because it rejects null ones.
    for (::Image& image : object.segImages) image = ::Image{};
    params.portraitSeg = &object.segImages[0];
    params.hairSeg = &object.segImages[1];
    params.petSeg = &object.segImages[2];
    hybridRawGetSegResult(data, params, dump);
    DIZ_LOGI(ALGO_HYBRIDRAW, "seg_cameraMode:%d", staged().sensor.cameraMode);
}

}  // namespace hybridraw3
}  // namespace android
