// In-bokeh HDR units of the parallel bokeh (process types 14, 15, 16), the denoise-to-HDR
// hand-over (6), the HDR output hand-over (8) and the output getters. The pair's frames stay
// locked from the init to the uninit; a request without a pair, or whose libraries did not load,
// merges nothing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdr.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdrDump.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "dizcommon/DIZExifCallback.h"
#include "dizcommon/DIZRecordRelease.h"

namespace android {
namespace paral {

namespace {

// Merges two differently exposed input frames into one HDR frame and moves finished frames between
// stages. The init unit locks the input buffers, builds a two-slot record from their planes and
// raises sHdrReady; the process unit merges through the same engine, and the output getters hand
// out its buffer only while that flag is up. The hand-over of the denoised frame writes into input
// 0, so it has to come before the merge reads that buffer. The copy of the HDR result into the
// master image has to come before the uninit, which drops the flag and unlocks the buffers.
constexpr uint64_t kHdrLockUsage = 51;
constexpr const char* kHalFaceTag = "com.tavro.diz.capture.HalInputFaceROI";
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";

// Points into the registered context's own hdrEngine member, so it is not owned here. It stays set
// after the uninit; sHdrReady is what then keeps the getters from using it.
hdr_2frame_engine* sHdrEngine = nullptr;
// Lowered at the start of each init, by a failed merge and by the release. The getters test it
// too, so a failed merge yields a null address and length 0.
bool sHdrReady = false;  // the pair is set up: the process unit merges
// The pair's buffers stay locked from the init unit to the next init or the uninit, not only
// through the init: the process unit's merge reads and writes through the planes taken there.
void* sHdrLocked[AlgoProcessData::kMaxBuffers] = {};
// Number of valid entries in sHdrLocked. The init empties the list first and the EV index stays
// below kMaxBuffers, so the slots 0 .. ev fit in the array.
int sHdrLockedCount = 0;

// True when either of two algorithm types runs with the request. It affects which slot holds the
// EV frame, turns off the hand-over of the denoised frame and turns on the host callback after the
// merge.
bool mfllOrAinr(AlgoProcessData* r) {
    return isAlgoEnabled(r, static_cast<AlgoType>(23)) || isAlgoEnabled(r, static_cast<AlgoType>(29));
}

// Resetting the count lets the init, a failed lock and the release all call this without unlocking
// a buffer twice.
void unlockPair() {
    for (int i = 0; i < sHdrLockedCount; ++i) camDizBufferUnlock(sHdrLocked[i]);
    sHdrLockedCount = 0;
}

// The face block from the capture's own tag (image pixels) or the platform tag (squared); empty
// when neither has the record's size.
void readFaces(AlgoProcessData* r, hdr_2frame_engine* e, ::PlatformFaceROIInfo& faces) {
    const int frame = bokehMetaFrameParal(r);
    size_t n = 0;
    const void* hal = bokehGetFrameMetaParal(r, frame, kHalFaceTag, &n);
    // The size must match exactly, because the whole block is copied; a tag of another size counts
    // as absent and the next source is tried.
    if (hal != nullptr && n == sizeof(faces)) {
        std::memcpy(&faces, hal, sizeof(faces));
        e->halFaceRoi = true;
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "get meta %s fail, entryCount:%zu", kHalFaceTag, n);
    e->halFaceRoi = false;
    const void* platform = bokehGetFrameMetaParal(r, frame, kFaceTag, &n);
    if (platform != nullptr && n == sizeof(faces)) {
        std::memcpy(&faces, platform, sizeof(faces));
        bokehSquareFacesParal(faces);
        bokehDumpPlatformFaceROIInfoParal(&faces);
        return;
    }
    DIZ_LOGE(ALGO_BOKEH, "get meta %s fail, entryCount:%zu", kFaceTag, n);
    // The block lives in the context and outlasts the request, so it is cleared here; otherwise
    // the faces of an earlier request would be used again.
    std::memset(&faces, 0, sizeof(faces));
}

// Slots 0 .. ev locked in slot order; false (none left locked) when one cannot be.
bool lockPair(AlgoProcessData* r, int ev, std::vector<DizBufferPlanes>& planes) {
    // The bound is inclusive: ev 3 locks four buffers, although just slots 0 and 3 form the pair.
    // A failure ends the loop instead of skipping the slot, so planes[s] belongs to slot s, which
    // the init relies on when it indexes by ev.
    for (int s = 0; s <= ev; ++s) {
        void* buffer = r->dizInputBuff[s].imageBuffer;
        DizBufferPlanes p;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, &p, kHdrLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "master [%d/%d] could not be locked", s, ev + 1);
            unlockPair();
            return false;
        }
        sHdrLocked[sHdrLockedCount++] = buffer;
        DIZ_LOGI(ALGO_BOKEH,
                 "master [%d/%d], width x height: %d x %d,  role: %d , bufferPlanes: %p, imgbuffer : %p, tuningbuffer: %p",
                 s, ev + 1, static_cast<int>(p.planes[0].rowStride), static_cast<int>(p.planes[0].scanline),
                 static_cast<int>(r->dizInputBuff[s].role), static_cast<void*>(&p), buffer, r->dizInputBuff[s].tdataBuffer);
        planes.push_back(std::move(p));
    }
    return true;
}

// Calls the host through a function address carried in the request's parameters; without one
// nothing is reported. The record is given the address of the request's own image list, so the
// request has to outlive the call.
void callHost(AlgoProcessData* r) {
    void* address = dizrec::readAddress(r->pParamsHolder, "jni_custom_data_callback_ptr");
    if (address == nullptr) return;
    std::vector<callback_data_t> records(1);
    stepwords::setCallbackImageList(records[0], &r->imageInfoList);
    std::vector<params_key_value_t> results;
    reinterpret_cast<DIZDataCallback>(address)(6, records, nullptr, results);
    DIZ_LOGI(ALGO_BOKEH, "mfnr + bokehchdr close input images size %lu",
             static_cast<unsigned long>(r->imageInfoList.size()));
}

}  // namespace

// Slot of the EV frame. With 8 frames it is 7 when MFLL or AINR runs together with type 2,
// otherwise 8 / 2 - 1 = 3. Small counts give 0 or -1 (2 frames in the second case give 0), which
// the init refuses as no pair.
int bokehHdrEvIndexParal(AlgoProcessData* r) {
    const int n = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    if (mfllOrAinr(r) && isAlgoEnabled(r, static_cast<AlgoType>(2))) return n - 1;
    return n / 2 - 1;
}

// Shrinks the longer side to the shorter one and keeps the face centred: left 100, width 300,
// height 200 becomes left 150, width 200. An odd difference rounds down. The count is capped at
// kMaxFaces, so a larger faceNum cannot lead past the array.
void bokehSquareFacesParal(::PlatformFaceROIInfo& f) {
    const int count = static_cast<int>(std::min<uint32_t>(f.faceNum, ::PlatformFaceROIInfo::kMaxFaces));
    for (int i = 0; i < count; ++i) {
        ::PlatformFaceROIInfo::Face& r = f.faces[i];
        if (r.width > r.height) {
            r.left += (r.width - r.height) / 2;
            r.width = r.height;
        } else if (r.height > r.width) {
            r.top += (r.height - r.width) / 2;
            r.height = r.width;
        }
    }
}

// Returns 0 on every path; whether a merge can follow is told by sHdrReady alone.
int dvAridoHdrInit(AlgoProcessData* r) {
    Vbokeh* ctx = g_pBokeh;
    if (r == nullptr || ctx == nullptr) return 0;
    hdr_2frame_engine* e = &ctx->hdrEngine;
    // Buffers still held from an earlier init are let go before the list is filled again, and the
    // flag falls first so that every early return below leaves the merge off.
    unlockPair();
    sHdrReady = false;
    // The libraries are kept if already loaded. A failed load is just logged here; the check at
    // the end of the init is what keeps the merge off.
    if (!is_bokeh_hdr_library_loaded(e)) {
        const int rc = bokehHdrLoadLibrary(e);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehHdrLoadLibraryParal fail, rc: %d", rc);
    }
    if (e->mpbaseHandle == nullptr) {
        const int rc = bokehMpbaseLoadLibrary(e);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehMpbaseLoadLibraryParal fail, rc: %d", rc);
    }
    bokehHdrInit(e);
    e->inlineRun = true;
    e->tuningKey = rearSelfMode == 1 ? kHdrRearSelfTuningKey : kHdrTuningKey;
    // Set ahead of the early returns, so the process unit still finds an engine, logs that it is
    // not set up and goes on to its dumps and the host callback.
    sHdrEngine = e;
    const int ev = bokehHdrEvIndexParal(r);
    if (mfllOrAinr(r) && isAlgoEnabled(r, static_cast<AlgoType>(2))) DIZ_LOGI(ALGO_BOKEH, "MFLL + chdr evnIndex:%d", ev);
    ::PlatformFaceROIInfo& faces = ctx->bokehMetaData.faceRoi;
    readFaces(r, e, faces);
    BokehParam& p = ctx->bokehParam;
    if (r->pParamsHolder != nullptr) r->pParamsHolder->getArray<int>("input_ev_list:", p.inputEvList, 24);
    // Below 1 the EV frame would be slot 0 itself or a negative index, so there are no two
    // distinct frames to merge.
    if (ev < 1) {
        DIZ_LOGE(ALGO_BOKEH, "EV index %d of %d inputs: no HDR pair", ev, r->frameNum);
        return 0;
    }
    std::vector<DizBufferPlanes> planes;
    if (!lockPair(r, ev, planes)) return 0;
    // Brings the EV frame to index 1, next to the base frame: with ev 3 the order 0, 1, 2, 3
    // becomes 0, 3, 2, 1. The EV list is swapped the same way so its values stay with their
    // frames. From here on planes[ev] is no longer the EV frame, unless ev is 1.
    std::swap(planes[1], planes[static_cast<size_t>(ev)]);
    std::swap(p.inputEvList[1], p.inputEvList[ev]);
    // This record is freed when the init returns, while the pixel buffers its slots describe stay
    // locked for the merge.
    std::unique_ptr<p_buffer_construct_t> buffers(new p_buffer_construct_t());
    buffers->frameCount = 2;
    bokehFillBufferSlot(buffers->slots[0], planes[0], planes[static_cast<size_t>(ev)]);
    bokehFillBufferSlot(buffers->slots[1], planes[1], planes[static_cast<size_t>(ev)]);
    if (isDumpModeParal(p.debugMode)) dumpHdrInputToFileParal(static_cast<uint64_t>(ctx->dumpTimeStamp), buffers.get());
    // This generation's init flags: 256 for camera 1, 0 for any other camera (no low-byte rule).
    bokeh_hdr_init_arcsoft_param(e, buffers.get(), &faces, r->cameraId == 1 ? 1 : 0);
    // All three conditions are needed; if one fails, the process unit merges nothing and the
    // getters return no frame.
    sHdrReady = is_bokeh_hdr_library_loaded(e) && e->mpbaseHandle != nullptr && !e->incomplete;
    // Stores the EV slot as text. bokehcopyHdrOutputBuffer sets it back to 0 once the merged frame
    // is in the master image.
    if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("face_beauty_index", std::to_string(ev));
    return 0;
}

int dvAridoHdrProcess(AlgoProcessData* r) {
    Vbokeh* ctx = g_pBokeh;
    hdr_2frame_engine* e = sHdrEngine;
    if (r == nullptr || ctx == nullptr || e == nullptr) return 0;
    if (!sHdrReady) {
        DIZ_LOGE(ALGO_BOKEH, "hdr engine not set up: no merge");
    } else if (bokehHdrProcess(e) != 0) {
        // Makes the dump below and the getters treat the output buffer as holding no result.
        sHdrReady = false;
    }
    const int mode = ctx->bokehParam.debugMode;
    // The parameter text is written in these modes even when the merge failed, the picture just
    // when there is one.
    if (mode == 2 || mode == 8 || mode == 9) {
        if (sHdrReady)
            dumpHdrOutputToFileParal(static_cast<uint64_t>(ctx->dumpTimeStamp), e->outBuffer,
                                     static_cast<unsigned int>(e->outSize), mode);
        dumpHdrParamTxtParal(ctx, r);
    }
    // Comes after the merge, which still reads the input buffers, and also runs when the merge
    // failed or was skipped, so the host gets its notice either way.
    if (mfllOrAinr(r)) callHost(r);
    return 0;
}

namespace {

// The engine is destroyed and the library deinitialised before the library is unloaded, since both
// may still need its code. The buffers are unlocked last because the engine works through their
// planes.
void releaseHdr(hdr_2frame_engine* e) {
    bokeh_hdr_destory_engine(e);
    if (is_bokeh_hdr_library_loaded(e)) {
        bokeh_hdr_deinit(e);
        bokeh_hdr_unload_library(e);
    }
    unlockPair();
    sHdrReady = false;
}

}  // namespace

int dvAridoHdrUinit(AlgoProcessData*) {
    // The context is read under the lock and used while it is held. The engine is taken from that
    // context, not from the pointer left by the init.
    std::lock_guard<std::mutex> hold(gBokehContextLock);
    Vbokeh* ctx = g_pBokeh;
    if (ctx == nullptr) return 0;
    sHdrEngine = &ctx->hdrEngine;
    releaseHdr(sHdrEngine);
    return 0;
}

// Takes no lock itself, unlike dvAridoHdrUinit, whose std::mutex cannot be locked twice by one
// thread. The shared pointer is cleared if it points into this context, so it cannot dangle once
// the context is gone.
void bokehHdrReleaseWithContextParal(Vbokeh* ctx) {
    if (ctx == nullptr) return;
    hdr_2frame_engine* e = &ctx->hdrEngine;
    releaseHdr(e);
    if (sHdrEngine == e) sHdrEngine = nullptr;
}

// Overwrites input 0 with the denoised frame, so the HDR pair starts from it. It must run before
// doMdUinit, after which the getter returns null and frame 0 keeps its content.
int hdrCopyMdOutputBuffer(AlgoProcessData* r) {
    Vbokeh* ctx = g_pBokeh;
    if (r == nullptr || ctx == nullptr) return 0;
    const BokehParam& p = ctx->bokehParam;
    const bool mfll = mfllOrAinr(r);
    DIZ_LOGI(ALGO_BOKEH, "mdEnable: %d, mdhdrEnable: %d, isSupportMfllOrAinr: %d", p.mdEnable, p.mdhdrEnable, mfll);
    if (mfll || !(p.mdEnable || p.mdhdrEnable)) return 0;
    void* buffer = r->frameNum > 0 ? r->dizInputBuff[0].imageBuffer : nullptr;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &planes, kHdrLockUsage, -1) != 0) return 0;
    image_data_t first{};
    bokehInitImageDataParal(&first, planes);
    // May block until the denoise has finished; frame 0 stays locked by this function meanwhile
    // and is unlocked on both outcomes.
    const uint8_t* merged = getMdOutputbufferAddr(r);
    if (merged != nullptr) {
        bokehCopyFrameInto(first, merged, getMdOutputbufferLen(r));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "no denoised frame, frame 0 kept");
    }
    camDizBufferUnlock(buffer);
    return 0;
}

int bokehcopyHdrOutputBuffer(AlgoProcessData* r) {
    Vbokeh* ctx = g_pBokeh;
    if (r == nullptr || ctx == nullptr) return 0;
    // The frame is added unless the request says otherwise; a request without a parameter holder
    // counts as yes.
    const bool add = r->pParamsHolder == nullptr || r->pParamsHolder->get<bool>("need_call_add_frame", true);
    const BokehParam& p = ctx->bokehParam;
    DIZ_LOGI(ALGO_LAO, "hdrEnable: %d, mdhdrEnable: %d, isNeedAddFrame: %d", p.hdrEnable, p.mdhdrEnable, add);
    if (!add || !(p.hdrEnable || p.mdhdrEnable)) return 0;
    DizBufferPlanes first;
    if (!bokehFramePlanes(r, 0, first)) return 0;
    // The master image is pointed at frame 0 before the merged frame is looked up, so it describes
    // valid planes even when there is no HDR result.
    bokehInitImageDataParal(&ctx->masterImage, first);
    const uint8_t* merged = getHdrOutputbufferAddr();
    if (merged == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "no HDR frame, master image kept");
        return 0;
    }
    bokehCopyFrameInto(ctx->masterImage, merged, getHdrOutputbufferLen());
    if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("face_beauty_index", "0");
    return 0;
}

// Does not wait: it gives null before a successful init, after a failed merge and after the
// release.
uint8_t* bokehHdrOutputParal() {
    DIZ_LOGI(ALGO_BOKEH, "getHdrOutputbufferAddr start");
    uint8_t* out = sHdrEngine != nullptr && sHdrReady ? sHdrEngine->outBuffer : nullptr;
    DIZ_LOGI(ALGO_BOKEH, "getHdrOutputbufferAddr end");
    return out;
}

// Uses the same condition as the address getter, so length 0 goes with a null address.
int32_t bokehHdrOutputLenParal() {
    DIZ_LOGI(ALGO_BOKEH, "getHdrOutputbufferLen start");
    return sHdrEngine != nullptr && sHdrReady ? sHdrEngine->outSize : 0;
}

}  // namespace paral

uint8_t* getHdrOutputbufferAddr() { return paral::bokehHdrOutputParal(); }
int32_t getHdrOutputbufferLen() { return paral::bokehHdrOutputLenParal(); }
int dvAridoHdrInit(AlgoProcessData* r) { return paral::dvAridoHdrInit(r); }
int dvAridoHdrProcess(AlgoProcessData* r) { return paral::dvAridoHdrProcess(r); }
int dvAridoHdrUinit(AlgoProcessData* r) { return paral::dvAridoHdrUinit(r); }
int hdrCopyMdOutputBuffer(AlgoProcessData* r) { return paral::hdrCopyMdOutputBuffer(r); }
int bokehcopyHdrOutputBuffer(AlgoProcessData* r) { return paral::bokehcopyHdrOutputBuffer(r); }

}  // namespace android
