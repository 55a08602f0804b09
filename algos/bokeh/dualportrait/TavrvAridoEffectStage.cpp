// Dual-portrait capture bokeh: the effect stage before face beauty, on the copy of input frame 0
// with the spot-light image and the capture faces' landmarks; the library keeps the result.
#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"
#include "dizcommon/DIZFaceRecords.h"

namespace android {

namespace {

// Runs the library's effect on the copy of the input frame before face beauty.
// doTavrvAridoDoeffect fills the landmarks and refocus parameters in the shared context, locks the
// spot-light buffer and the frame copy, turns each into an Image, and calls processImage with the
// stage parameters. EffectRun records what has been locked and allocated, and endEffectRun gives
// it back on every path after the stage object is found. The frame copy in the context outlives
// the stage only on success; a bypass or a failure releases it and sets the pointer to null.
constexpr uint32_t kCommandBeforeBeauty = 1;
// Byte offsets into the stage parameters' raw byte array, used through putEffect. They have to
// match the layout the library reads, and the compiler can't check that.
constexpr size_t kEffectCountAt = 0;
constexpr size_t kEffectHrAt = 56;
constexpr size_t kEffectRefocusAt = 88;
constexpr size_t kEffectCommandAt = 104;
constexpr size_t kEffectZeroAt = 112;
constexpr uint64_t kEffectLockUsage = 51;
constexpr uint32_t kFormatY16 = 0x20363159;

// copyCaptureLandmarks copies one type over the other byte for byte, which needs equal sizes. This
// checks the size only; the order of the fields must be kept equal by hand.
static_assert(sizeof(FaceLandmarks) == sizeof(tavrv::FaceLandmarkBlock), "one face's landmark block");

// The type of value decides how many bytes are written, so callers must pass the exact width: the
// count and command as uint32_t, the cleared field as uint64_t, the rest as pointers. Nothing
// checks that at + sizeof(T) stays inside the array.
template <typename T>
void putEffect(tavrv::DualPortraitStageParams& params, size_t at, T value) {
    std::memcpy(params.bytes + at, &value, sizeof(value));
}

// The capture faces' landmark blocks into the request's own record (at most ten faces).
void copyCaptureLandmarks(AlgoProcessData* data, tavrv::face_landmarks_t* landmarks) {
    const SnapFaceInfo* faces = data->pSnapFaceInfo;
    const int count = faces != nullptr ? std::clamp(faces->snapFaceFFdData.faceNum, 0, tavrv::kLandmarkFaces) : 0;
    DIZ_LOGI(ALGO_BOKEH, "capture faceNum: %d", count);
    DIZ_LOGI(ALGO_BOKEH, "estoc-face_landmarks_t size = %lu", static_cast<unsigned long>(sizeof(*landmarks)));
    // Set before the early return, so a request without faces still leaves a valid count of 0. A
    // missing face record or a negative faceNum ends up here as 0 too.
    landmarks->count = count;
    if (count == 0) {
        DIZ_LOGI(ALGO_BOKEH, "capture faceNum = 0, just return!");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const FaceLandmarks& f = faces->snapFaceFFdData.landmarks[i];
        std::memcpy(&landmarks->faces[i], &f, sizeof(f));
        DIZ_LOGI(ALGO_BOKEH, "face[%d/%d] keypoint[0](%d, %d) inter[0]:%d", i, count, f.x[0], f.y[0], f.flag[0]);
    }
}

// What the stage holds until it returns.
struct EffectRun {
    void* spot = nullptr;
    bool spotLocked = false;
    bool copyLocked = false;
    Image* images = nullptr;
};

// Gives back what the run holds; the frame copy too unless keepCopy.
void endEffectRun(EffectRun& run, tavrv::Tavrvarido* context, bool keepCopy) {
    if (run.spotLocked) camDizBufferUnlock(run.spot);
    if (run.copyLocked) camDizBufferUnlock(context->frameCopy);
    if (!keepCopy && context->frameCopy != nullptr) {
        DIZMemTrace::HardwareBuff::release(context->frameCopy, __FILE__, __LINE__);
        context->frameCopy = nullptr;
    }
    DIZMemTrace::Native::free(run.images, __FILE__, __LINE__);
    run = EffectRun{};
}

// One image of the call from a locked buffer view: filled, the buffer put into it, logged.
int prepareEffectImage(tavrv::VimoTavrvArido* adapter, DizBufferPlanes& planes, void* buffer, Image* image,
                       AlgoProcessData* data) {
    const int rc = adapter->prepareImage(&planes, image, data, 0);
    // Stores the buffer handle itself, not the pixels it refers to, in the image's reserved bytes.
    std::memcpy(image->reserved160, &buffer, sizeof(buffer));
    adapter->printfImage(image);
    return rc;
}

}  // namespace

// Returns -1 without a stage object, otherwise 0 or the first error code kept in rc. Steps after a
// failure are skipped by testing rc, so the cleanup at the end is shared.
int doTavrvAridoDoeffect(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoDoeffect E");
    DIZTraceScope trace("doTavrvAridoDoeffect");
    tavrv::BokehGlobalObject* obj = tavrv::stageObject(data);
    if (obj == nullptr) return -1;
    tavrv::Tavrvarido* context = obj->g_pTavrvArido;
    tavrv::BokehParam& p = context->param;
    EffectRun run;
    int rc = 0;
    // A bypass counts as success and returns 0, yet it gives up the frame copy, so a later stage
    // finds context->frameCopy null.
    if (p.debugMode == 5 || obj->rtbOutputMsg != 1) {
        DIZ_LOGI(ALGO_BOKEH, "bypass bokeh effect %d %d", obj->rtbOutputMsg, p.debugMode);
        endEffectRun(run, context, false);
        DIZ_LOGI(ALGO_BOKEH, "process_fail, rc:%d", rc);
        return rc;
    }
    // Only the blocks of faces found now are copied in below, so clearing first keeps earlier
    // landmarks out of the remaining ones. The refocus parameters then point into this same
    // context, and that pointer holds only as long as the context does.
    std::memset(static_cast<void*>(&p.faceLandmarks), 0, sizeof(p.faceLandmarks));
    p.refocus_param.faceLandmarks = &p.faceLandmarks;
    // Local HDR produced: the local-HDR rule, as for the depth stage's hand-off (the record has no flag byte).
    p.refocus_param.localHdr = paral::isSupportLocalHdr(data) ? 1 : 0;
    tavrv::getHROutputInfo(data, &context->hrInfo, false);
    copyCaptureLandmarks(data, &p.faceLandmarks);
    tavrv::configRefocusParamsParal(context, &context->meta);
    if (tavrv::dumpsOn(p)) tavrv::dumpCaptureFaceKeyPoints(context->pictureTitle, &p.faceLandmarks, &p.faceRoiInfo);

    // Slot 0 is for the spot-light image and slot 1 for the frame copy; calloc leaves both zeroed
    // until they are filled.
    run.images = static_cast<Image*>(DIZMemTrace::Native::calloc(2, sizeof(Image), __FILE__, __LINE__));
    if (run.images == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "inputImages.imageNum DIZ_NEW failed!");
        rc = -1;
    }
    uint32_t count = 0;
    int spotRc = 0, masterRc = 0;
    if (rc == 0) {
        run.spot = data->spotlightImgo;
        DizBufferPlanes spot;
        // The spot-light image is optional: a null buffer or a failed lock is logged and the stage
        // goes on, whereas the same for the frame copy below ends it with -1.
        run.spotLocked = run.spot != nullptr && camDizBufferLockPlanes(run.spot, &spot, kEffectLockUsage, -1) == 0;
        if (run.spotLocked) {
            // Overrides the format from the lock, so that prepareImage and the dump view are given
            // the buffer as Y16.
            spot.format = kFormatY16;
            spotRc = prepareEffectImage(obj->gTavrvAridoObj, spot, run.spot, &run.images[0], data);
            ++count;
            if (tavrv::dumpsOn(p)) {
                tavrv::image_data_t spotImage{};
                tavrv::initImageData(&spotImage, spot);
                tavrv::dumpSpotlightImageToFile(context->pictureTitle, &spotImage);
            }
        } else {
            DIZ_LOGI(ALGO_BOKEH, "spotlightImg is null");
        }
        DizBufferPlanes master;
        run.copyLocked = context->frameCopy != nullptr &&
                         camDizBufferLockPlanes(context->frameCopy, &master, kEffectLockUsage, -1) == 0;
        if (!run.copyLocked) {
            DIZ_LOGE(ALGO_BOKEH, "input buffer is null");
            DIZ_LOGE(ALGO_BOKEH, "prepare input error");
            rc = -1;
        } else {
            masterRc = prepareEffectImage(obj->gTavrvAridoObj, master, context->frameCopy, &run.images[1], data);
            ++count;
            if (tavrv::dumpsOn(p)) {
                tavrv::initImageData(&context->masterImage, master);
                tavrv::dumpImgDataToFile(context->pictureTitle, &context->masterImage, "beforebeauty_dvAridoEffect");
            }
            // Both results are looked at only now, after both images were prepared and logged. The
            // spot-light code wins if both failed; with spotRc 0 and masterRc -2, rc becomes -2.
            if (spotRc != 0 || masterRc != 0) {
                DIZ_LOGE(ALGO_BOKEH, "prepare input error");
                rc = spotRc != 0 ? spotRc : masterRc;
            }
        }
    }
    if (rc == 0) {
        DIZ_LOGI(ALGO_BOKEH, "bokehDvAridoEffect enter");
        // The parameter block lives in the stage object, so bytes not written here keep their
        // former content; that is why the field at kEffectZeroAt is cleared explicitly. The two
        // pointers stored refer to the context, which outlasts the call.
        tavrv::DualPortraitStageParams& params = obj->stageParams;
        putEffect(params, kEffectRefocusAt, static_cast<const void*>(&p.refocus_param));
        putEffect(params, kEffectCountAt, count);
        putEffect(params, kEffectZeroAt, uint64_t{0});
        putEffect(params, kEffectHrAt, static_cast<const void*>(&context->hrInfo));
        putEffect(params, kEffectCommandAt, kCommandBeforeBeauty);
        InputImage input{run.images, count, 0};
        rc = obj->gTavrvAridoObj->processImage(&input, nullptr, &params, nullptr, nullptr);
        if (rc == 0) {
            DIZ_LOGI(ALGO_BOKEH, "bokehDvAridoEffect sucessfully");
            endEffectRun(run, context, true);  // the copy stays for the stage after beauty
            return 0;
        }
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
    }
    // Reached on any failure after the bypass check. The copy is released too, since no usable
    // result was produced for it.
    endEffectRun(run, context, false);
    DIZ_LOGI(ALGO_BOKEH, "process_fail, rc:%d", rc);
    return rc;
}

}  // namespace android
