// Zoom fusion, first generation: the process step (normal and multi-frame-denoise modes), the
// debug switches and views, and the image copies.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/FusionDumpFiles.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "fusion/qcom/VimoFusion.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"
#include "fusion/qcom/dualcamfusion/VimoDualFusion.h"
#include "fusion/qcom/md/VimoFusionMultiframeDenoise.h"
#include "fusion/qcom/superphoto/VimoFusionSuperphoto.h"
#include "rectify/VimoRectifyInterface.h"

namespace android {

using namespace fusion;

namespace fusion {

// Nonzero makes the normal mode dump its frames and parameters; the multi-frame-denoise mode
// ignores it.
int m_nDumpYUV = 0;
// 1 shows the master, 2 the auxiliary, 3 the master with a shrunken auxiliary in its corner; other
// values fuse.
int m_nViewCtrl = 0;

// Read again before a fusion is set up, so a changed property takes effect without a restart.
void CheckPersist() {
    m_nDumpYUV = stepinput::propertyInt("persist.arcsoft.camera.fusion.dumpyuv", 0);
    m_nViewCtrl = stepinput::propertyInt("vendor.camera.arcsoft.fusion.debugview", 0);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] (OUT) m_nViewCtrl=%d", m_nViewCtrl);
}

float fMappedFOVRatio[3] = {0.0f, 0.0f, 5.0f};

}  // namespace fusion

namespace {

constexpr uint64_t kInputLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
constexpr uint64_t kOutputLockUsage = 48;

// The output buffer of one call and its view.
struct Output {
    // Owned here until handOver moves it into the frame data; null means that nothing is left to
    // release.
    void* buffer = nullptr;
    DizBufferPlanes view;
    bool locked = false;

    // Makes a buffer with the size and format of the given view. A failed lock returns false with
    // the buffer still held, so release must run after a failure too.
    bool allocate(const DizBufferPlanes& like) {
        if (DIZMemTrace::HardwareBuff::allocate(like.width, like.height, like.format, &buffer, kOutputUsage,
                                                dizBaseName(__FILE__), __LINE__) != 0 ||
            buffer == nullptr)
            return false;
        locked = camDizBufferLockPlanes(buffer, &view, kOutputLockUsage, -1, stepinput::oneEmptyEntry()) == 0;
        return locked && view.planes[0].data != nullptr;
    }
    // Unlocks before giving the buffer back, then clears the fields, so a second call, or one
    // after handOver, does nothing.
    void release() {
        if (buffer == nullptr) return;
        if (locked) camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
        buffer = nullptr;
        locked = false;
        view = DizBufferPlanes();
    }
};

// Every input frame locked into views (a frame that does not lock keeps an empty view).
struct Inputs {
    AlgoProcessData* data;
    std::vector<DizBufferPlanes> views;
    std::vector<bool> locked;

    // The clamp keeps an odd frame count from indexing past dizInputBuff. A frame that fails to
    // lock keeps its position, so views[i] still belongs to slot i.
    explicit Inputs(AlgoProcessData* d) : data(d) {
        const int n = std::clamp(d->frameNum, 0, AlgoProcessData::kMaxBuffers);
        views.resize(static_cast<size_t>(n));
        locked.assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            void* b = d->dizInputBuff[i].imageBuffer;
            locked[static_cast<size_t>(i)] =
                b != nullptr &&
                camDizBufferLockPlanes(b, &views[static_cast<size_t>(i)], kInputLockUsage, -1, stepinput::oneEmptyEntry()) == 0;
            if (!locked[static_cast<size_t>(i)]) views[static_cast<size_t>(i)] = DizBufferPlanes();
        }
    }
    // Finds the buffers through their current slots, so it must run before finish swaps two of
    // them; the cleared flags prevent a second unlock.
    void unlockAll() {
        for (size_t i = 0; i < locked.size(); ++i)
            if (locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
        std::fill(locked.begin(), locked.end(), false);
    }
    // Also false for an index out of range, so callers can test a frame before they index views.
    bool ready(int i) const {
        return i >= 0 && static_cast<size_t>(i) < views.size() && views[static_cast<size_t>(i)].planes[0].data != nullptr;
    }
};

// The output takes the base slot: its buffer released, the view replaced.
void handOver(Inputs& in, Output& out, int base) {
    void*& slot = in.data->dizInputBuff[base].imageBuffer;
    // The old base frame is unlocked before its release. Descriptors built from its view are stale
    // from here on, so fuse returns without using them again.
    if (in.locked[static_cast<size_t>(base)]) camDizBufferUnlock(slot, 0, stepinput::oneEmptyEntry());
    DIZMemTrace::HardwareBuff::release(slot, dizBaseName(__FILE__), __LINE__);
    // The frame data now owns the output. Its view and lock state move along, so unlockAll later
    // unlocks the new buffer and the merge step is given the view of the fused picture.
    slot = out.buffer;
    in.views[static_cast<size_t>(base)] = std::move(out.view);
    in.locked[static_cast<size_t>(base)] = out.locked;
    // Emptied so that the caller's release does not free the buffer now held by the slot.
    out.buffer = nullptr;
    out.locked = false;
    out.view = DizBufferPlanes();
}

void rectifyMaster(AlgoProcessData* data, const ARC_TCIOZ_RATIOPARAM& ratio) {
    if (m_FusionMasterCamera != kIndexUltraWide) return;
    // A view that starts at the origin takes the plain rectification. Otherwise the ultra-wide
    // rectangle is passed on, already corrected by the shift in prepareFromRecord.
    if (ratio.CameraViewRect.left == 0 && ratio.CameraViewRect.top == 0) {
        DIZ_LOGI(ALGO_FUSION, "rectify for ultra wide in normal mode");
        FusionRectifyProcess(data);
        return;
    }
    FusionRectifyProcessShift(data, rectInfoOf(ratio.pCameraImageRect[kIndexUltraWide]));
    DIZ_LOGI(ALGO_FUSION, "rectify for ultra wide in fusion mode");
}

// One fusion of master and aux into the output: status and result code; the output replaces the
// base frame on success or a debug view.
struct Fusion {
    int status = 0;
    Fusion_Result result = FUSION_RESULT_OK;
};

// normal: the normal mode, which dumps with the run's date and time `t` when the dump mode is set.
Fusion fuse(AlgoProcessData* data, Inputs& in, Output& out, int base, ASVLOffscreen& master, ASVLOffscreen& aux,
            int inSensorZoom, bool normal, DateTime* t) {
    DateTime* dumps = normal && m_nDumpYUV != 0 ? t : nullptr;
    Fusion f;
    ARC_TCIOZ_CAMERAIMAGEINFO info;
    ARC_TCIOZ_RATIOPARAM ratio;
    ARC_TCIOZ_CAMERAPARAM camera;
    ImageShiftDataDIZ shift;
    // Must come first: it sets the master and auxiliary indexes that rectifyMaster and the image
    // table below depend on.
    if (PrepareParams(data, info, ratio, camera, shift, 0, 0, inSensorZoom) != 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]:PrepareParams failed with return value:%d", -1);
        return {-1, FUSION_RESULT_PREPARE};
    }
    rectifyMaster(data, ratio);
    ASVLOffscreen output;
    PrepareImage(out.view, output);
    // Failures of the engine calls checked from here on return before handOver, so the base slot
    // keeps its own buffer.
    f.status = fusion_handle.SetImageSize(m_hEngine, &info, 3);
    if (f.status != 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]:fusion_setImageSize failed with return value:%d", f.status);
        return {f.status, FUSION_RESULT_IMAGE_SIZE};
    }
    // This engine entry is optional. Its failure is logged and does not stop the fusion.
    if (fusion_handle.SetMappedFOVRatio != nullptr) {
        f.status = fusion_handle.SetMappedFOVRatio(m_hEngine, fMappedFOVRatio);
        DIZ_LOGI(ALGO_FUSION, "fusion_setMappedFovRatio ret:%d", f.status);
    }
    if (m_nViewCtrl >= 1 && m_nViewCtrl <= 3) {
        static const char* const kViews[] = {"[ARC_TCF]:SHOW_MASTER_ONLY", "[ARC_TCF]:SHOW_AUX_ONLY",
                                             "[ARC_TCF]:SHOW_HALF_HALF"};
        DIZ_LOGI(ALGO_FUSION, "%s", kViews[m_nViewCtrl - 1]);
        // View 2 copies the auxiliary; 1 and 3 start from the master. View 3 then writes one
        // auxiliary pixel in two over the top left, an inset of half the width and height.
        CopyImage(m_nViewCtrl == 2 ? &aux : &master, &output);
        if (m_nViewCtrl == 3) MergeImage(&output, &aux, 2);
        handOver(in, out, base);
        f.result = FUSION_RESULT_OK;
        return f;
    }
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:DO ACTUAL FUSION");
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:m_MasterCamera(%d), m_AuxCamera(%d)", m_FusionMasterCamera, m_FusionAuxCamera);
    // Slots follow the camera index; the camera outside the pair stays null.
    void* images[3] = {};
    images[m_FusionMasterCamera] = &master;
    images[m_FusionAuxCamera] = &aux;
    ARC_TCIOZ_CROPTABLE used, other;
    f.status = fusion_handle.GetInputCropROI(m_hEngine, &ratio, images, m_FusionMasterCamera, shift.horizontal,
                                             shift.vertical, &used, &other);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:fusion_getInputCropROI with return value:%d", f.status);
    if (f.status != 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]:fusion_getInputCropROI failed with return value:%d", f.status);
        return {f.status, FUSION_RESULT_CROP_ROI};
    }
    // A null entry leaves that camera's crop at the default PrepareParams gave it.
    for (int i = 0; i < 3; ++i)
        if (used.rect[i] != nullptr) camera.inputCrop[i] = *used.rect[i];
    if (!normal) {
        const ArcRect& v = ratio.CameraViewRect;
        DIZ_LOGI(ALGO_FUSION, "view (%d, %d, %d, %d), zooms %f %f %f, focus %f %f %f", v.left, v.top, v.right, v.bottom,
                 static_cast<double>(ratio.currzoom[0]), static_cast<double>(ratio.currzoom[1]),
                 static_cast<double>(ratio.currzoom[2]), static_cast<double>(camera.camera[0].focusDistance),
                 static_cast<double>(camera.camera[1].focusDistance), static_cast<double>(camera.camera[2].focusDistance));
    }
    // This dump runs before the engine writes its result, the second one after it. Both use the
    // same index, so the files of one run belong together.
    if (dumps != nullptr) {
        DumpBufferIfNeeded(master, aux, output, dumps, m_nDumpIndex, ratio, false);
        char path[512];
        dumpfiles::parameterName(path, sizeof(path), *dumps, m_nDumpIndex);
        DumpFusionParameters(path, info, ratio, camera, master, aux, dumps);
    }
    f.status = fusion_handle.Process(m_hEngine, images, &ratio, &camera, &output, nullptr, nullptr);
    if (dumps != nullptr) {
        // Set before the second dump so that it receives the engine's status.
        ratio.result = f.status;
        DumpBufferIfNeeded(master, aux, output, dumps, m_nDumpIndex, ratio, true);
        m_nDumpIndex = dumpfiles::nextIndex(m_nDumpIndex);
    }
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:fusion_process with return value:%d", f.status);
    if (f.status != 0) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]:fusion_process failed with return value:%d", f.status);
        return {f.status, FUSION_RESULT_PROCESS};
    }
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:baseFrame:%d", base);
    handOver(in, out, base);
    return f;
}

// Callers fuse just for the value 1, which is also the default when the property is unset.
int fusionSwitch() { return stepinput::propertyInt("vendor.arcsoft.camera.fusion.enable", 1); }

// Unlock, the base frame to slot 0, the measured time.
void finish(AlgoProcessData* data, Inputs& in, int base, int64_t start) {
    in.unlockAll();
    // Brings the chosen or fused frame to slot 0; with base 0 it is there already.
    if (base > 0 && base < AlgoProcessData::kMaxBuffers)
        std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[base].imageBuffer);
    gFusionV1LastTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_FUSION, "fusion process_time %lld ms", static_cast<long long>(gFusionV1LastTime));
}

}  // namespace

// Relies on fusionProcessV1 having checked the data and the engine. Runs the super photo step,
// then the blurless step, then one fusion. With the switch off, fewer than three frames or an
// unreadable first frame it just rectifies.
int BlurlessProcessAndfusion(AlgoProcessData* data) {
    DIZTraceScope trace("fusionProcessV1");
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV1 E ");
    const int enable = fusionSwitch();
    DateTime t;
    getDateTime(&t);
    const int64_t start = getPresentTime();
    Inputs in(data);
    int base = 0;
    const int n = static_cast<int>(in.views.size());
    int status = 0;
    Fusion_Result result = FUSION_RESULT_OK;
    if (enable == 1 && n >= 3 && in.ready(0)) {
        CheckPersist();
        Output super;
        int inSensorZoom = 0;
        // Without this buffer the step is skipped, inSensorZoom stays 0 and frame 0 serves as
        // master.
        if (super.allocate(in.views[0])) {
            fusionsuperphotoProcess(data, base, in.views, super.view, inSensorZoom, 0);
            DIZ_LOGI(ALGO_FUSION, "baseFrame %d isInsensorZoom %d", base, inSensorZoom);
        }
        ASVLOffscreen master, aux;
        // The descriptor points into the planes of the chosen view, so super must not be released
        // before fuse is done.
        const bool masterOk = PrepareImage(inSensorZoom != 0 && super.locked ? super.view : in.views[0], master);
        // The auxiliary frame lies half the frame count behind the base: with 6 frames half is 3,
        // and base 1 pairs with frame 4.
        const int half = n / 2;
        dualCameraBlurlessProcess(data, in.views, base, t, half);
        // half is at least 1 because n is at least 3, so the range is valid; a base of -1 becomes
        // 0.
        base = std::clamp(base, 0, half - 1);
        DIZ_LOGI(ALGO_FUSION, "baseFrame %d index %d nSpan %d", base, base + half, half);
        const bool auxOk = in.ready(base + half) && PrepareImage(in.views[static_cast<size_t>(base + half)], aux);
        Output out;
        if (!masterOk || !auxOk || !out.allocate(in.views[0])) {
            DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]: frames or output not ready, no fusion");
            status = -1;
            result = FUSION_RESULT_PREPARE;
        } else {
            const Fusion f = fuse(data, in, out, base, master, aux, inSensorZoom, false, nullptr);
            status = f.status;
            result = f.result;
        }
        // Does nothing after a hand-over; otherwise it frees the unused output.
        out.release();
        super.release();
    } else {
        FusionRectifyProcess(data);
    }
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:baseFrame: %d,frameNum:%d,enableFusion:%d,fusionResult:%d ", base, data->frameNum,
             enable, result);
    finish(data, in, base, start);
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV1 X");
    return status;
}

int fusionProcessV1(AlgoProcessData* data) {
    if (isDualCameraFusion) return dualFusionProcess(data);
    // Guards the multi-frame-denoise mode as well, which uses both without a test of its own.
    if (m_hEngine == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "fusion init fail!! do nothing ");
        return -1;
    }
    if (gFusionV1JsonParams.enableMultiFrameDenoise != 0) {
        BlurlessProcessAndfusion(data);
        return 0;
    }
    DIZTraceScope trace("fusionProcessV1");
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV1 E ");
    DateTime t;
    getDateTime(&t);
    const int enable = fusionSwitch();
    const int64_t start = getPresentTime();
    Inputs in(data);
    const int n = static_cast<int>(in.views.size());
    int base = n > 2 ? getBlurlessSharpness(data, in.views) : 0;
    int status = 0;
    Fusion_Result result = FUSION_RESULT_OK;
    const int half = n / 2;
    // The base must lie in the first half so that base + half stays below n. With 5 frames half is
    // 2: base 1 pairs with 3, and a base of 2 becomes -1. The max keeps base 0 valid when half is
    // 0.
    if (base < -1 || base >= std::max(half, 1)) base = -1;
    if (base == -1 || enable != 1 || n < 3) {
        FusionRectifyProcess(data);
    } else {
        CheckPersist();
        Output out;
        ASVLOffscreen master, aux;
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:fusion process begin");
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]: frame[%d, %d] are selected to be fused", base, base + half);
        if (!out.allocate(in.views[0])) {
            DIZ_LOGE(ALGO_FUSION, "[ARC_TCF]: fusion output not ready, frames kept");
            status = -1;
            result = FUSION_RESULT_PREPARE;
        } else if (!in.ready(base) || !in.ready(base + half) ||
                   !PrepareImage(in.views[static_cast<size_t>(base)], master) ||
                   !PrepareImage(in.views[static_cast<size_t>(base + half)], aux)) {
            // No engine call with an empty descriptor.
            status = -1;
            result = FUSION_RESULT_PREPARE;
        } else {
            const Fusion f = fuse(data, in, out, base, master, aux, 0, true, &t);
            status = f.status;
            result = f.result;
        }
        out.release();
    }
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]:baseFrame: %d,frameNum:%d,enableFusion:%d,fusionResult:%d ", base, data->frameNum,
             enable, result);
    // The merge is told when no frame was the sharpest (-1): its outdoor skip needs a base frame.
    if (n >= 4) fusionBlurlessProcess(data, in.views, base, enable, result, &t);
    // A base of -1 becomes 0, so finish swaps nothing.
    finish(data, in, base < 0 ? 0 : base, start);
    DIZ_LOGI(ALGO_FUSION, "fusionProcessV1 X");
    return status;
}

// Copies the area common to both images from the top left, row by row because the pitches can
// differ; nothing is scaled.
void CopyImage(ASVLOffscreen* source, ASVLOffscreen* destination) {
    if (source == nullptr || destination == nullptr || destination->i32Height < 1) return;
    const ASVLOffscreen &s = *source, &d = *destination;
    const int h = std::min(s.i32Height, d.i32Height);
    // The pitches limit the width too, so a row copy cannot run into the next row.
    const int w = std::min({s.i32Width, d.i32Width, s.pi32Pitch[0], d.pi32Pitch[0]});
    if (h < 1 || w < 1 || s.ppu8Plane[0] == nullptr || d.ppu8Plane[0] == nullptr) return;
    for (int r = 0; r < h; ++r)
        std::memcpy(d.ppu8Plane[0] + static_cast<size_t>(r) * d.pi32Pitch[0],
                    s.ppu8Plane[0] + static_cast<size_t>(r) * s.pi32Pitch[0], static_cast<size_t>(w));
    // The second plane has half the rows but as many bytes per row as the first, as in formats
    // with interleaved chroma. A height of 5 copies 2 such rows.
    const int w1 = std::min({w, s.pi32Pitch[1], d.pi32Pitch[1]});
    if (h < 2 || w1 < 1 || s.ppu8Plane[1] == nullptr || d.ppu8Plane[1] == nullptr) return;
    for (int r = 0; r < h / 2; ++r)
        std::memcpy(d.ppu8Plane[1] + static_cast<size_t>(r) * d.pi32Pitch[1],
                    s.ppu8Plane[1] + static_cast<size_t>(r) * s.pi32Pitch[1], static_cast<size_t>(w1));
}

// Shrinks by taking one pixel in factor both ways, without averaging, and overwrites the top left
// of the destination; the rest keeps its content.
void MergeImage(ASVLOffscreen* destination, ASVLOffscreen* source, int factor) {
    if (destination == nullptr || source == nullptr || factor < 1 || source->i32Height < 1) return;
    const ASVLOffscreen &d = *destination, &s = *source;
    if (d.ppu8Plane[0] == nullptr || s.ppu8Plane[0] == nullptr) return;
    // Rounded up, yet the last read stays inside: height 5 and factor 2 give 3 rows, read from 0,
    // 2 and 4.
    const int rows = std::min((s.i32Height + factor - 1) / factor, d.i32Height);
    const int cols = std::min((s.i32Width + factor - 1) / factor, d.i32Width);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            d.ppu8Plane[0][static_cast<size_t>(r) * d.pi32Pitch[0] + c] =
                s.ppu8Plane[0][static_cast<size_t>(r) * factor * s.pi32Pitch[0] + static_cast<size_t>(c) * factor];
    if (d.ppu8Plane[1] == nullptr || s.ppu8Plane[1] == nullptr) return;
    const int crows = std::min((s.i32Height / 2 + factor - 1) / factor, d.i32Height / 2);
    // Counted in chroma pairs, whose two bytes move together so that the components are not mixed.
    // Width 8 has 4 pairs; factor 2 takes pairs 0 and 2, which are bytes 0 to 1 and 4 to 5.
    const int pairs = std::min((s.i32Width / 2 + factor - 1) / factor, d.i32Width / 2);
    for (int r = 0; r < crows; ++r)
        for (int p = 0; p < pairs; ++p)
            for (int k = 0; k < 2; ++k)
                d.ppu8Plane[1][static_cast<size_t>(r) * d.pi32Pitch[1] + 2 * p + k] =
                    s.ppu8Plane[1][static_cast<size_t>(r) * factor * s.pi32Pitch[1] + 2 * static_cast<size_t>(p) * factor + k];
}

}  // namespace android
