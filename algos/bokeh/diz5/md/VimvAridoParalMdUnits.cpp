// Multi-frame denoise units of the parallel bokeh (process types 11, 12, 13), the output getters
// and the hand-over of the merged frame into the denoised camera's image (process type 7).
#include <pthread.h>

#include <algorithm>
#include <new>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"

namespace android {

// Denoises the master frames into one picture and lets other stages wait for it. The init unit
// creates the engine, locks the frames and marks the denoise pending; the process unit runs it and
// publishes success or failure; the uninit unit releases everything. One mutex guards the gate's
// state and condition, and the address getter sleeps on that condition while the state is pending.
// The merged buffer belongs to the engine, so it has to be copied out before the uninit.
multiframeDenoiseEngine* gMdEngine = nullptr;

namespace paral {

namespace {

constexpr uint64_t kLockUsage = 51;

// What the getters wait on: a denoise is pending from a good init until the process unit ends.
// The frames the init locked stay locked until the uninit (the library reads them).
enum MdState { kMdIdle, kMdPending, kMdDone, kMdFailed };
// The mutex guards the state and the list of locked frames. Code that ends the pending state must
// broadcast cond before letting go of the mutex, or waiting getters sleep on.
struct MdGate {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    MdState state = kMdIdle;
    void* locked[AlgoProcessData::kMaxBuffers] = {};
    int lockedCount = 0;
};
MdGate sGate;
// Made by the init, used up by the process unit and freed there or in releaseLocked; it is set to
// null each time so it is not freed twice.
BokehMdParam* sMdParam = nullptr;

// Holds the gate for a scope, early returns included. The mutex is not recursive, so functions
// that expect the gate held must not create another GateLock or call the public getters.
class GateLock {
public:
    GateLock() { pthread_mutex_lock(&sGate.mutex); }
    ~GateLock() { pthread_mutex_unlock(&sGate.mutex); }
    GateLock(const GateLock&) = delete;
    GateLock& operator=(const GateLock&) = delete;
};

// Waits (gate held) while a denoise is pending; true when it finished well.
bool waitLocked() {
    // A loop, since pthread_cond_wait can wake without a signal. The wait gives up the mutex while
    // sleeping, which lets the process unit take the gate and finish.
    while (sGate.state == kMdPending) {
        DIZ_LOGI(ALGO_BOKEH, "waiting for vd multiframe proc");
        pthread_cond_wait(&sGate.cond, &sGate.mutex);
    }
    if (sGate.state == kMdDone && gMdEngine != nullptr) return true;
    DIZ_LOGE(ALGO_BOKEH, "engine is not started");
    return false;
}

void unlockFramesLocked() {
    for (int i = 0; i < sGate.lockedCount; ++i) camDizBufferUnlock(sGate.locked[i]);
    sGate.lockedCount = 0;
}

// Engine, library, lock, parameter record and frame locks released; the gate in its new state.
// Called with the gate held.
void releaseLocked(MdState next) {
    // The library steps run in the order destroy, deinit, unload, while its code is still loaded.
    // The destructor is called by hand because the engine was built by placement new in a traced
    // block, which is then freed separately.
    multiframeDenoiseEngine* e = gMdEngine;
    if (e != nullptr) {
        if (isBokehMdLibraryLoadedParal(e)) {
            bokehMdDestoryEngineParal(e);
            bokehMdDeinitParal(e);
            bokehMdUnloadLibraryParal(e);
        }
        e->~multiframeDenoiseEngine();
        DIZMemTrace::Native::free(e, dizBaseName(__FILE__), __LINE__);
    }
    gMdEngine = nullptr;
    bokehMdFreeParamParal(sMdParam);
    sMdParam = nullptr;
    // The frames are unlocked after the engine is gone, since the library reads them. The new
    // state is set before the broadcast, so woken getters see it and return no frame.
    unlockFramesLocked();
    sGate.state = next;
    pthread_cond_broadcast(&sGate.cond);
}

// The master frames (input slots 0 .. n/2 - 1) locked for the CPU, in slot order.
void lockMasterFrames(AlgoProcessData* r, std::vector<DizBufferPlanes>& planes) {
    // Only the first half of the slots is taken: 8 frames lock slots 0 to 3, and 3 frames lock
    // slot 0.
    const int n = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    if (n < 2) return;
    for (int s = 0; s < n / 2; ++s) {
        void* buffer = r->dizInputBuff[s].imageBuffer;
        DizBufferPlanes p;
        if (buffer == nullptr || camDizBufferLockPlanes(buffer, &p, kLockUsage, -1) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "input %d could not be locked", s);
            // A slot that cannot be locked is skipped and the others still count, so planes may
            // hold fewer entries than there are slots.
            continue;
        }
        sGate.locked[sGate.lockedCount++] = buffer;
        planes.push_back(std::move(p));
    }
}

image_data_t imageOf(const BokehMdFrame& f) {
    image_data_t image{};
    image.imageFormat = f.imageFormat;
    image.width = f.width;
    image.height = f.height;
    image.stride = f.stride;
    image.scanline = f.scanline;
    image.Y = f.pY;
    // The chroma plane starts right after the luma plane, and U and V both point to its start:
    // stride 4096 and scanline 3072 give an offset of 12582912 bytes. The product is taken in 64
    // bits so a large frame cannot overflow an int.
    if (f.pY != nullptr) image.U = image.V = f.pY + static_cast<int64_t>(f.stride) * f.scanline;
    return image;
}

}  // namespace

bool isBokehMdLibraryLoadedParal(multiframeDenoiseEngine* e) { return isBokehMdLibraryLoaded(e); }

int bokehMdLoadLibraryParal(multiframeDenoiseEngine* e) {
    const int rc = bokehMdLoadLibrary(e);
    // Makes the merge run on the calling thread. doMdProcess depends on this, because it reports
    // the frame as done as soon as the call returns.
    if (rc == 0) e->inlineRun = true;
    return rc;
}

int bokehMdUnloadLibraryParal(multiframeDenoiseEngine* e) { return bokehMdUnloadLibrary(e); }
int bokehMdInitParal(multiframeDenoiseEngine* e) { return bokehMdInit(e); }
int bokehMdDeinitParal(multiframeDenoiseEngine* e) { return bokehMdDeinit(e); }
void bokehMdFreeParamParal(BokehMdParam* param) { bokehMdFreeParam(param); }
void bokehMdPrepareDebugParal(multiframeDenoiseEngine* e, int mode, uint64_t id) { bokehMdPrepareDebug(e, mode, id); }
void bokehMdDestroyDebugParal(multiframeDenoiseEngine* e) { bokehMdDestroyDebug(e); }
void bokehMdDestoryEngineParal(multiframeDenoiseEngine* e) { bokehMdDestoryEngine(e); }

// A null result is not caught in the init; the process unit then fails with -1 and releases the
// engine.
BokehMdParam* bokehMdAllocSetupParamParal(BokehParam* bokeh, AlgoProcessData* request, BokehMetaData*,
                                          std::vector<DizBufferPlanes>& frames, const BokehDenoiseRow& tuning) {
    if (bokeh == nullptr || request == nullptr) return nullptr;
    // Four master frames, or those present.
    if (frames.size() < 4) DIZ_LOGE(ALGO_BOKEH, "%zu master frames for the denoise of 4", frames.size());
    return bokehMdMakeParam(4, bokeh->iso_value, tuning, frames);
}

int bokehMdDoDenoiseParal(multiframeDenoiseEngine* e, BokehMdParam* param, BokehMetaData* meta,
                          AlgoProcessData* request) {
    if (e == nullptr || param == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input param is NULL  md_engine:%p param:%p metaData:%p, pParam: %p",
                 static_cast<void*>(e), static_cast<void*>(param), static_cast<void*>(meta),
                 static_cast<void*>(request));
        return -1;
    }
    Vbokeh* ctx = bokehMdContextParal(request);
    if (ctx != nullptr) bokehMdPrepareDebugParal(e, ctx->bokehParam.debugMode, static_cast<uint64_t>(ctx->dumpTimeStamp));
    DIZ_LOGI(ALGO_BOKEH, "frame_select: %d", e->refIndex);
    const int rc = bokehMdRunDenoise(e, param, &meta->faceRoi, request);
    if (rc != 0) return rc;
    const int mode = e->debugMode;
    if (mode == 1 || mode == 2 || mode == 5 || mode == 8) {
        // The reference index is held inside the frames present: index 5 with 4 frames dumps frame
        // 3.
        image_data_t base = imageOf(param->input[std::clamp(e->refIndex, 0, param->frame_count - 1)]);
        dumpAfterMultiframeDenoiseToFileParal(e->captureId, &base, e->refIndex, e->framesUsed);
    }
    return 0;
}

bool bokehMdWaitForRoutineDoneParal(multiframeDenoiseEngine* e) {
    GateLock lock;
    // The engine may have been replaced during the wait, so success counts only if e is still the
    // current one. e is compared, not dereferenced.
    return e != nullptr && waitLocked() && gMdEngine == e;
}

// Blocks while a denoise is pending, so it must not be called between init and process on the
// thread that is to run the process unit: nothing would wake it. The pointer is good until the
// engine is released, as the gate is dropped on return.
uint8_t* bokehMdOutputParal(AlgoProcessData* r) {
    Vbokeh* ctx = bokehMdContextParal(r);
    GateLock lock;
    const bool done = waitLocked();
    if (ctx != nullptr) ctx->mdDone = done ? 1 : 0;
    return done ? gMdEngine->outBuffer : nullptr;
}

int doMdInit(AlgoProcessData* r) {
    Vbokeh* ctx = bokehMdContextParal(r);
    if (r == nullptr || ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "doMdInit: no request or context");
        return -1;
    }
    // Held through the whole init, so a getter sees either the former state or a fully prepared
    // pending one.
    GateLock lock;
    if (gMdEngine != nullptr || sGate.lockedCount != 0) releaseLocked(kMdIdle);  // a request never uninited
    void* block = DIZMemTrace::Native::calloc(1, sizeof(multiframeDenoiseEngine), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc fail!");
        return -1;
    }
    multiframeDenoiseEngine* e = new (block) multiframeDenoiseEngine();
    gMdEngine = e;
    std::vector<DizBufferPlanes> planes;
    lockMasterFrames(r, planes);
    const int rc = bokehMdLoadLibraryParal(e);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehMdLoadLibrary fail, rc: %d", rc);
        // Also unlocks the frames taken just above, so a failed init leaves neither an engine nor
        // locked buffers behind.
        releaseLocked(kMdIdle);
        return rc;
    }
    bokehMdInitParal(e);
    const BokehParam& p = ctx->bokehParam;
    e->refIndex = p.masterInputBuffIndex;
    // Stays all zero when neither denoise flag is set; the parameter record is still built from
    // it.
    BokehDenoiseRow tuning{};
    if (p.mdEnable || p.mdhdrEnable) {
        DIZ_LOGI(ALGO_BOKEH, "debug.mode: %d, frame_select:%d", p.debugMode, e->refIndex);
        if (p.debugMode == 6) {
            bokehSetupDebugMultiframeParamParal(r, &tuning);
        } else {
            bokehSetupMultiframeParamParal(r, &tuning);
        }
    }
    sMdParam = bokehMdAllocSetupParamParal(&ctx->bokehParam, r, &ctx->bokehMetaData, planes, tuning);
    // Set last: from here the address getter waits until the process unit or a release changes the
    // state.
    sGate.state = kMdPending;
    return 0;
}

int doMdProcess(AlgoProcessData* r) {
    Vbokeh* ctx = bokehMdContextParal(r);
    multiframeDenoiseEngine* e = gMdEngine;  // written only by the units, which the host runs in turn
    DIZ_LOGI(ALGO_BOKEH, "doMdProcess start");
    DIZ_LOGI(ALGO_BOKEH, "md_engine:%p param:%p pBokeh:%p", static_cast<void*>(e), static_cast<void*>(sMdParam),
             static_cast<void*>(ctx));
    // Runs without the gate, so getters can reach their wait during the long merge. The gate is
    // taken afterwards just to publish the result. A missing engine or record makes this return
    // -1.
    const int rc = bokehMdDoDenoiseParal(e, sMdParam, ctx != nullptr ? &ctx->bokehMetaData : nullptr, r);
    GateLock lock;
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "bokehMdDoDenoiseParal failed: %d", rc);
        // Library and lock go with the record: with no engine left the uninit could not release them.
        releaseLocked(kMdFailed);
        return rc;
    }
    // Only the parameter record goes now; the engine keeps the merged buffer for the getters, and
    // the frames stay locked until the uninit.
    bokehMdFreeParamParal(sMdParam);
    sMdParam = nullptr;
    sGate.state = kMdDone;
    pthread_cond_broadcast(&sGate.cond);
    DIZ_LOGI(ALGO_BOKEH, "doMdProcess END");
    return 0;
}

// Also wakes getters still waiting on a denoise that was never processed; they then return null.
int doMdUinit(AlgoProcessData*) {
    GateLock lock;
    releaseLocked(kMdIdle);
    return 0;
}

int bokehcopyMdOutputBuffer(AlgoProcessData* r) {
    Vbokeh* ctx = bokehMdContextParal(r);
    if (ctx == nullptr) return 0;
    DIZ_LOGI(ALGO_BOKEH, "pParam: %p, pBokeh: %p, pBokehImage: %p, pBokehParam: %p", static_cast<void*>(r),
             static_cast<void*>(ctx), static_cast<void*>(&ctx->masterImage), static_cast<void*>(&ctx->bokehParam));
    // Copies the merged frame into the image of the camera that was denoised: the master image if
    // masterType matches the value for 0, else the slave image. With no merged frame that image is
    // left as it is.
    image_data_t& target =
        ctx->bokehParam.masterType == masterTypeVimoTvAridoParal(0) ? ctx->masterImage : ctx->slaveImage;
    const uint8_t* merged = getMdOutputbufferAddr(r);
    if (merged == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "no denoised frame, image kept");
        return 0;
    }
    bokehCopyFrameInto(target, merged, getMdOutputbufferLen(r));
    if (isDumpModeParal(ctx->bokehParam.debugMode))
        dumpAfterMultiframeDenoiseToFileParal(static_cast<uint64_t>(ctx->dumpTimeStamp), &target, 0, 0);
    return 0;
}

}  // namespace paral

uint8_t* getMdOutputbufferAddr(AlgoProcessData* r) { return paral::bokehMdOutputParal(r); }

// Does not wait or look at the state, so the length is meaningful once getMdOutputbufferAddr has
// returned a frame; without an engine it is 0.
int32_t getMdOutputbufferLen(AlgoProcessData*) {
    paral::GateLock lock;
    return gMdEngine != nullptr ? gMdEngine->outSize : 0;
}

// Returns the buffer without waiting, so its content may be unfinished while a denoise is pending.
uint8_t* getMdOutputbufferAddrDebug() {
    paral::GateLock lock;
    return gMdEngine != nullptr ? gMdEngine->outBuffer : nullptr;
}

int doMdInit(AlgoProcessData* r) { return paral::doMdInit(r); }
int doMdProcess(AlgoProcessData* r) { return paral::doMdProcess(r); }
int doMdUinit(AlgoProcessData* r) { return paral::doMdUinit(r); }
int bokehcopyMdOutputBuffer(AlgoProcessData* r) { return paral::bokehcopyMdOutputBuffer(r); }

}  // namespace android
