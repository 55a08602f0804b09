// Hybrid raw, staged version: what the post pass publishes for the stages after it: the output
// size, the face-restoration crop block, the cropRegion metadata, the reference-library crop of
// the request's crop rectangle and the faces and objects moved onto the output.
#include <algorithm>
#include <new>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZRecordRelease.h"
#include "hybridraw/HybridRawFaceWriteback.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3PostCrop.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;
namespace hybridraw3 {

namespace {

// Takes edges, not sizes: the last two values are right and bottom. A whole frame of 4096x3072 is
// (0, 0, 4096, 3072).
void setCropRect(AlgoProcessData* data, int32_t l, int32_t t, int32_t r, int32_t b) {
    data->cropRect.left = l;
    data->cropRect.top = t;
    data->cropRect.right = r;
    data->cropRect.bottom = b;
}

// Hands the P010 rectangle on as a heap block whose address is stored as text under a key. The
// next call takes that block out again and frees it, so at most one is alive per key. "0" is
// stored when there is no block, so a reader must test for it before using the value as an
// address.
void faceRestoreBlock(AlgoProcessData* data, const HybridRawProcess_OutputParamsV3& out) {
    DIZParamsHolder& p = *data->pParamsHolder;
    // A block of an earlier pass would be lost under the new address.
    if (void* old = dizrec::takeKeyedBlock(&p, "face_restore_crop_rect", DIZMemTrace::Kind::Object)) {
        // Taken off the tracker before the delete, while the address still belongs to this block.
        hybridraw::untrackObject(old, __FILE__, __LINE__);
        delete static_cast<FaceRestoreCropRect*>(old);
    }
    // No block is made without hwBuffer33928. The nothrow form turns a failed allocation into the
    // same null, so both cases end in the "0" below.
    FaceRestoreCropRect* block = data->hwBuffer33928 != nullptr ? new (std::nothrow) FaceRestoreCropRect : nullptr;
    if (block == nullptr) {
        p.setValue("face_restore_crop_rect", "0");
        return;
    }
    hybridraw::trackObject(block, sizeof(FaceRestoreCropRect), __FILE__, __LINE__);
    // The library gives edges, the block wants sizes: {100, 50, 1100, 800} is stored as 100, 50,
    // 1000, 750.
    const int32_t* r = out.p010CropRect;
    *block = FaceRestoreCropRect{r[0], r[1], r[2] - r[0], r[3] - r[1]};
    DIZ_LOGI(ALGO_HYBRIDRAW, "P010 croprect width/height:%d/%d, left/top:%d/%d", block->width, block->height,
             block->left, block->top);
    // The address travels as decimal text, and with it the duty to free the block.
    p.setValue("face_restore_crop_rect", std::to_string(reinterpret_cast<uintptr_t>(block)));
}

// Trims the crop region to the output's aspect ratio, keeping left and top. The scale that is
// larger stays and the other side is cut: with a 4000x3000 region and a 1920x1080 output, sW is
// 0.48 and sH 0.36, so the height becomes 1080 / 0.48 = 2250 and the region 4000x2250.
void cropRegionTag(AlgoProcessData* data, const HybridRawRequestState& state, int ow, int oh) {
    camera_metadata* meta = hybridraw::frameMeta(data, 0);
    // Only the tag's presence matters here. The values written come from the request's cropRect,
    // and a frame without the tag gets none added.
    const hybridraw::TagValue tag = hybridraw::standardTag(meta, ANDROID_SCALER_CROP_REGION);
    if (!tag) return;
    // Left, top, width, height, as the Android tag has it, and not edges as in data->cropRect.
    int32_t v[4] = {state.cropRect[0], state.cropRect[1], state.cropRect[2], state.cropRect[3]};
    DIZ_LOGI(ALGO_HYBRIDRAW, "metadata.croprect width/height:%d/%d, left/top:%d/%d", v[2], v[3], v[0], v[1]);
    // A zero width or height gives a scale of 0 instead of a division by zero, and the branches
    // below treat 0 as "no scale".
    const float sW = v[2] != 0 ? static_cast<float>(ow) / static_cast<float>(v[2]) : 0.0f;
    const float sH = v[3] != 0 ? static_cast<float>(oh) / static_cast<float>(v[3]) : 0.0f;
    // An empty rectangle has no scale: the tag stays as it is.
    if (sW > sH && sW != 0.0f)
        v[3] = hybridraw::toInt32(static_cast<float>(oh) / sW);
    else if (sH != 0.0f)
        v[2] = hybridraw::toInt32(static_cast<float>(ow) / sH);
    else
        return;
    DIZ_LOGI(ALGO_HYBRIDRAW, "RT croprect width/height:%d/%d, left/top:%d/%d", v[2], v[3], v[0], v[1]);
    DIZMetadata::setMetadata(meta, ANDROID_SCALER_CROP_REGION, v, 4);
}

// Settles data->cropRect for capture modes 1 and 2 when a reference crop was given. In other
// modes, without the parameter, or when mode 1 rejects the crop, the whole-frame rectangle from
// startPostCrop stays.
void referenceCrop(AlgoProcessData* data, const HybridRawRequestState& state, int ow, int oh) {
    DIZParamsHolder& p = *data->pParamsHolder;
    if (!p.hasValue("ref_frame_crop_info")) return;
    int32_t v[4] = {};
    hybridraw::paramInts(data, "ref_frame_crop_info", v, 4);
    DIZ_LOGI(ALGO_HYBRIDRAW, "at post process stage cropRect by RefLib: [%d %d %d %d]", v[0], v[1], v[2], v[3]);
    const int mode = static_cast<int>(data->capMode);
    const int32_t* base = state.baseCropRegion;
    if (mode == 1) {
        DizBufferDesc desc;
        // By now a successful pass has replaced slot 0, so this is the size of the post output,
        // not of the frame the pass read.
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
        double zoom = hybridraw::paramOf<double>(p, stageKey(StageKey::ZoomRatio));
        // A zoom of 0 (or no number) means none.
        if (!(zoom > 0.0)) zoom = 1.0;
        const int32_t zoomW = hybridraw::toInt32(desc.width / zoom);
        const int32_t zoomH = hybridraw::toInt32(desc.height / zoom);
        DIZ_LOGI(ALGO_HYBRIDRAW, "zoom size [%d, %d]", zoomW, zoomH);
        // The crop must fit the zoomed view in both directions; an equal size still fits. At zoom
        // 2 a 4096x3072 frame leaves 2048x1536, so a crop 2100 wide is refused with "0" and
        // cropRect is not touched.
        if (v[2] - v[0] > zoomW || v[3] - v[1] > zoomH) {
            p.setValue("use_crop_from_hr_ref_lib", "0");
        } else {
            p.setValue("use_crop_from_hr_ref_lib", "1");
            // Moves the rectangle to the base region's origin: {600, 500, 1600, 1250} with a base
            // starting at (100, 200) becomes {500, 300, 1500, 1050}.
            setCropRect(data, v[0] - base[0], v[1] - base[1], v[2] - base[0], v[3] - base[1]);
        }
    } else if (mode == 2) {
        p.setValue("bokeh_crop_by_upscale", "1");
        // Replaces the crop_type and crop_stage that an earlier stage set; the professional raw
        // align, for one, writes 5 and 256.
        p.setValue("crop_type", "3");
        p.setValue("crop_stage", "16");
        const int32_t* adj = state.adjustedCropRegion;
        DIZ_LOGI(ALGO_HYBRIDRAW,
                 "Base CropRegion cropRect [%d, %d, %d, %d] ,AdjustedCropRegion cropRect [%d, %d, %d, %d]", base[0],
                 base[1], base[2], base[3], adj[0], adj[1], adj[2], adj[3]);
        // Entries 2 and 3 are width and height here. The adjusted region must be smaller than the
        // base in both directions; otherwise there is nothing to cut and the whole output is used.
        if (base[2] > adj[2] && base[3] > adj[3]) {
            const float sx = static_cast<float>(ow) / static_cast<float>(base[2]);
            const float sy = static_cast<float>(oh) / static_cast<float>(base[3]);
            // An adjusted region that starts left of or above the base is held at the output's
            // edge.
            const int32_t dx = std::max(0, adj[0] - base[0]);
            const int32_t dy = std::max(0, adj[1] - base[1]);
            const int32_t l = hybridraw::toInt32(sx * static_cast<float>(dx));
            const int32_t t = hybridraw::toInt32(sy * static_cast<float>(dy));
            // With base {0, 0, 4000, 3000}, adjusted {400, 300, 3200, 2400} and a 2000x1500
            // output, both scales are 0.5 and the result is (200, 150, 1800, 1350). The caps keep
            // right and bottom inside the output.
            setCropRect(data, l, t, std::min(ow, l + hybridraw::toInt32(sx * static_cast<float>(adj[2]))),
                        std::min(oh, t + hybridraw::toInt32(sy * static_cast<float>(adj[3]))));
        } else {
            setCropRect(data, 0, 0, ow, oh);
        }
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "after update cropRect [%d, %d, %d, %d]", data->cropRect.left, data->cropRect.top,
             data->cropRect.right, data->cropRect.bottom);
}

}  // namespace

// Each side starts from the P010 size, or from the record's size if that is 0. crop_width and
// crop_height can then only shrink it: from 4096, a crop_width of 4000 gives 4000 and one of 5000
// still gives 4096. A missing key defaults to the size itself and changes nothing.
void postOutputSize(AlgoProcessData* data, const HybridRawRequestState& state, int* w, int* h) {
    const HybridRawProcess_InputParamsV3& params = *state.params;
    *w = state.p010Size[0] > 0 ? state.p010Size[0] : params.width;
    *h = state.p010Size[1] > 0 ? state.p010Size[1] : params.height;
    DIZCropUtils::getImageCropWidth(data, *w, *h);
    *w = std::min(*w, data->pParamsHolder->get<int>("crop_width", *w));
    *h = std::min(*h, data->pParamsHolder->get<int>("crop_height", *h));
    DIZ_LOGI(ALGO_HYBRIDRAW, " post process outputWidth %d, outputHeight: %d", *w, *h);
}

// Has to run before the post pass, while slot 0 still holds that pass's input. The sizes begin at
// 0, so the rectangle is empty if none is filled in.
void startPostCrop(AlgoProcessData* data) {
    uint32_t w = 0;
    uint32_t h = 0;
    hybridraw::inputSize(data, 0, &w, &h);
    setCropRect(data, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
}

// The crop block, the metadata tag and the reference crop are published for a failed pass too, so
// the next stages find values of this request and not of an earlier one. cropRect must already
// hold the whole frame from startPostCrop.
void publishPostCrop(AlgoProcessData* data, const HybridRawRequestState& state, const HybridRawProcess_OutputParamsV3& out,
                     int ow, int oh, int result) {
    faceRestoreBlock(data, out);
    cropRegionTag(data, state, ow, oh);
    referenceCrop(data, state, ow, oh);
    // After a failed pass slot 0 still holds the old frame, so faces and objects must keep their
    // old coordinates.
    if (result != 0) return;
    const int32_t* b = state.baseCropRegion;
    hybridRawUpdateMutliObject(data, APSRECT{uint32_t(b[0]), uint32_t(b[1]), uint32_t(b[2]), uint32_t(b[3])});
}

}  // namespace hybridraw3
}  // namespace android
