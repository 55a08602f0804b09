// Steps shared by the merge-HDR runs.
#include "mergehdr/MergeHdrRunParts.h"

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZJsonParser.h"
#include "hdr/VimoHdrDebug.h"

namespace android {

namespace {
// Takes one merge-HDR request from its input slots to a finished buffer in slot 0. The frame locks
// fill views, and geometry, plane addresses and the output buffer's size are read from there;
// buildInputs then turns them into the library's input and result records. Order matters: n and
// the parameter block come before lockFrames, lockFrames before every step that reads views, and
// buildInputs before useOutputView, which redirects the result. Locks are kept in one table, so a
// step can drop a lock early and the destructor gives back whatever remains.
constexpr uint64_t kLockUsage = 51;
constexpr uint64_t kOutputUsage = 0x20003;
}  // namespace

// Nothing is allocated or locked here. The reference and pointer are kept for the whole run, so
// both the owner and the request must outlive it.
MergeHdrRun::MergeHdrRun(HybridHDR& owner, AlgoProcessData* request) : hdr(owner), pd(request) {
    hint.request = request;
}

MergeHdrRun::~MergeHdrRun() {
    // Locks go before the releases below, because output may still be in the table and must not be
    // unlocked after it is gone. Entries already dropped by unlock are null and skipped.
    for (int i = 0; i < lockedCount; ++i) {
        if (locked[i] != nullptr) camDizBufferUnlock(locked[i], 0);
    }
    // Non-null only when the buffer never reached slot 0; outputIntoSlot0 clears the member when
    // the request takes it over.
    if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, dizBaseName(__FILE__), __LINE__);
    if (input.pInputImages != nullptr) DIZMemTrace::Native::free(input.pInputImages, dizBaseName(__FILE__), __LINE__);
    if (hdr.mMergeHdrEngine != nullptr && hdr.mMergeHdrEngine->hdrDenoiseParam != nullptr) {
        DIZMemTrace::Native::free(hdr.mMergeHdrEngine->hdrDenoiseParam, dizBaseName(__FILE__), __LINE__);
        // The block holds addresses of this run's records after linkRecords, so the engine must
        // not keep it past the run. Clearing the pointer also makes later null checks on the
        // engine see that no block exists.
        hdr.mMergeHdrEngine->hdrDenoiseParam = nullptr;
    }
    if (hdr.mParamPtr != nullptr) {
        DIZMemTrace::Native::free(hdr.mParamPtr, dizBaseName(__FILE__), __LINE__);
        hdr.mParamPtr = nullptr;
    }
    // The noise table is read by the library call only: its file contents go with the run.
    hdr.releaseNcf();
}

// Valid frames are 0..frameNum-1: with frameNum 5, copy 4 is kept and copy 5 is released. The
// request must not be null.
void MergeHdrRun::releaseCopySlot(AlgoProcessData* pd, int copy) {
    if (copy < pd->frameNum) {
        DIZ_LOGW(ALGO_HDR, "copy slot %d is one of the %d frames: kept", copy, pd->frameNum);
        return;
    }
    pd->releaseInputBuffer(copy);
}

// The later steps index views by frame without checking n themselves, and buildInputs reads frame
// n-1, so both ends of the range matter: 0 would give index -1, and 9 would run past the 8
// entries.
bool MergeHdrRun::frameCountFits(int frames, const char* who) {
    if (frames >= 1 && frames <= MERGE_HDR_MAX_FRAMES) return true;
    DIZ_LOGE(ALGO_HDR, "%s: frameNum %d outside 1..%d, request refused", who, frames, MERGE_HDR_MAX_FRAMES);
    return false;
}

// Overwrites mParamPtr without freeing what it held, so a second call within one run would lose
// the first block. The destructor frees it.
bool MergeHdrRun::allocateParam(const char* failLine) {
    hdr.mParamPtr = static_cast<MergeHdrParam*>(
        DIZMemTrace::Native::calloc(1, sizeof(MergeHdrParam), dizBaseName(__FILE__), __LINE__));
    if (hdr.mParamPtr == nullptr) {
        DIZ_LOGE(ALGO_HDR, "%s", failLine);
        return false;
    }
    return true;
}

bool MergeHdrRun::allocateBlock(const char* failLine) {
    MergeHdrEngine* engine = hdr.mMergeHdrEngine;
    // Without an engine there is nothing to attach a block to, and that counts as success.
    // linkRecords and logLibraryParams therefore test the engine and the block again.
    if (engine == nullptr) return true;
    engine->hdrDenoiseParam = static_cast<MergeHdrParamBlock*>(
        DIZMemTrace::Native::calloc(1, sizeof(MergeHdrParamBlock), dizBaseName(__FILE__), __LINE__));
    if (engine->hdrDenoiseParam == nullptr) {
        DIZ_LOGE(ALGO_HDR, "%s", failLine);
        return false;
    }
    return true;
}

// lockedCount is the number of entries used so far, not of locks still held: unlock clears an
// entry but leaves the count as it is.
void MergeHdrRun::track(void* buffer) {
    if (lockedCount < static_cast<int>(sizeof(locked) / sizeof(locked[0]))) locked[lockedCount++] = buffer;
}

// Drops one entry per call, so a buffer that was locked for two slots needs two calls. A null
// buffer, or one that is not in the table, changes nothing. Clearing the entry keeps the
// destructor from unlocking it a second time.
void MergeHdrRun::unlock(void* buffer) {
    for (int i = 0; i < lockedCount; ++i) {
        if (locked[i] == buffer && buffer != nullptr) {
            camDizBufferUnlock(buffer, 0);
            locked[i] = nullptr;
            return;
        }
    }
}

// Needs n set and the parameter block allocated. On success the table holds one lock for each
// frame.
bool MergeHdrRun::lockFrames() {
    MergeHdrParam& p = *hdr.mParamPtr;
    for (int i = 0; i < n; ++i) {
        void* buffer = pd->dizInputBuff[i].imageBuffer;
        DizBufferPlanes& view = views[i];
        view.reset();
        const bool ok = buffer != nullptr && camDizBufferLockPlanes(buffer, &view, kLockUsage, -1) == 0;
        // Recorded before the comparison, so a frame that locks but differs from frame 0 is undone
        // together with the others.
        if (ok) track(buffer);
        const DizBufferPlanes& first = views[0];
        // buildInputs describes every frame with frame 0's size, format and stride; a frame laid
        // out differently would be read at wrong row offsets. Frame 0 has nothing to be compared
        // with and only has to lock.
        const bool same = ok && (i == 0 || (view.format == first.format && view.width == first.width &&
                                            view.height == first.height &&
                                            view.planes[0].rowStride == first.planes[0].rowStride &&
                                            view.planes[0].scanline == first.planes[0].scanline &&
                                            view.planes[1].rowStride == first.planes[1].rowStride));
        if (!same) {
            DIZ_LOGE(ALGO_HDR, "input frame %d (%p) %s frame 0's format, size and stride", i, buffer,
                     ok ? "does not have" : "cannot be locked with");
            for (int k = 0; k < lockedCount; ++k) unlock(locked[k]);
            // The entries are null by now; resetting the count lets the table be filled again from
            // its start.
            lockedCount = 0;
            return false;
        }
        p.inputFd[i] = camDizBufferGetFd(buffer);
    }
    return true;
}

// Frame 0 can speak for the whole run because lockFrames has refused any frame that differs. The
// format is converted here once, and buildInputs copies the converted value into each record.
void MergeHdrRun::fillGeometry() {
    MergeHdrParam& p = *hdr.mParamPtr;
    const DizBufferPlanes& v = views[0];
    p.Width = static_cast<int32_t>(v.width);
    p.Height = static_cast<int32_t>(v.height);
    p.stride = static_cast<int32_t>(v.planes[0].rowStride);
    p.scanline = static_cast<int32_t>(v.planes[0].scanline);
    p.format = HybridHDR::convertHDRFormat(static_cast<int>(v.format));
    p.outWidth = p.Width;
    p.outHeight = p.Height;
}

bool MergeHdrRun::collectPlanes() {
    for (int i = 0; i < n; ++i) {
        frames.frame_idx[i] = static_cast<int32_t>(pd->dizInputBuff[i].frameId);
        frames.inputYBuffers[i] = static_cast<uint8_t*>(views[i].planes[0].data);
        frames.inputUVBuffers[i] = static_cast<uint8_t*>(views[i].planes[1].data);
        DIZ_LOGI(ALGO_HDR, "[%d %d] inputYBuffers:%p_inputUVBuffers_%p,frame_idx %d", i, n,
                 static_cast<void*>(frames.inputYBuffers[i]), static_cast<void*>(frames.inputUVBuffers[i]),
                 frames.frame_idx[i]);
        // A buffer can lock and still lack one of the two planes. The locks stay held on this
        // exit; the destructor drops them.
        if (frames.inputYBuffers[i] == nullptr || frames.inputUVBuffers[i] == nullptr) {
            DIZ_LOGE(ALGO_HDR, "input buff is null_%d", i);
            return false;
        }
    }
    const MergeHdrParam& p = *hdr.mParamPtr;
    DIZ_LOGI(ALGO_HDR, "HDR imgNum:%d inputImg wxh{%dx%d} stride_scanline{%dx%d} inputBuffSize:%d", n, p.Width, p.Height,
             p.stride, p.scanline, static_cast<int>(views[0].size));
    return true;
}

// The block receives addresses of members of this run, which is why it must not outlive the run.
// Call it after allocateBlock and before HybridHDR::setupArcParam, which returns without filling
// anything while these pointers are null.
void MergeHdrRun::linkRecords() {
    MergeHdrEngine* engine = hdr.mMergeHdrEngine;
    if (engine == nullptr || engine->hdrDenoiseParam == nullptr) return;
    records.faces.rcFace = records.rects;
    records.faces.lFaceOrient = records.orients;
    records.other.faces = &records.faces;
    engine->hdrDenoiseParam->hdrParam = &records.tone;
    engine->hdrDenoiseParam->otherInfo = &records.other;
    engine->hdrDenoiseParam->denoiseParam = &records.denoise;
}

bool MergeHdrRun::buildInputs(bool reverse, const char* failLine) {
    const MergeHdrParam& p = *hdr.mParamPtr;
    input.imgNum = n;
    // A run of no frames yields a null array and so leaves through the same failure exit as a
    // failed allocation.
    input.pInputImages = n > 0 ? static_cast<MergeHdrOffscreen*>(DIZMemTrace::Native::calloc(
                                     static_cast<size_t>(n), sizeof(MergeHdrOffscreen), dizBaseName(__FILE__), __LINE__))
                               : nullptr;
    if (input.pInputImages == nullptr) {
        DIZ_LOGE(ALGO_HDR, "%s", failLine);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // Planes, exposure value and descriptor all move with k, so each record stays consistent.
        // Reversed with n = 3, record 0 takes frame 2, record 1 frame 1 and record 2 frame 0.
        const int k = reverse ? n - 1 - i : i;
        MergeHdrOffscreen& img = input.pInputImages[i];
        img.u32PixelArrayFormat = static_cast<uint32_t>(p.format);
        img.i32Width = p.Width;
        img.i32Height = p.Height;
        img.pi32Pitch[0] = p.stride;
        img.pi32Pitch[1] = p.stride;
        img.ppu8Plane[0] = frames.inputYBuffers[k];
        img.ppu8Plane[1] = frames.inputUVBuffers[k];
        input.ev[i] = static_cast<float>(p.ev[k]);
        input.fd[i] = p.inputFd[k];
    }
    const MergeHdrOffscreen& first = input.pInputImages[0];
    result.u32PixelArrayFormat = first.u32PixelArrayFormat;
    result.i32Width = first.i32Width;
    result.i32Height = first.i32Height;
    result.pi32Pitch[0] = first.pi32Pitch[0];
    result.pi32Pitch[1] = first.pi32Pitch[1];
    // Until useOutputView is called the result points at the planes of frame n-1, whether or not
    // the order was reversed.
    result.ppu8Plane[0] = frames.inputYBuffers[n - 1];
    result.ppu8Plane[1] = frames.inputUVBuffers[n - 1];
    return true;
}

bool MergeHdrRun::allocateOutput() {
    const DizBufferPlanes& v = views[0];
    if (DIZMemTrace::HardwareBuff::allocate(v.width, v.height, v.format, &output, kOutputUsage, dizBaseName(__FILE__),
                                            __LINE__) != 0 ||
        output == nullptr) {
        // Covers a failed call that still wrote to the pointer: the destructor would otherwise
        // release a buffer that was not allocated.
        output = nullptr;
        DIZ_LOGE(ALGO_HDR, "outputBuffer error, DIZ_MEM_HARDWARE_ALLOCATE failed");
        return false;
    }
    outputView.reset();
    // Only a successful lock enters the table, so neither unlock nor the destructor touches a lock
    // that was not obtained.
    if (camDizBufferLockPlanes(output, &outputView, kLockUsage, -1) == 0) track(output);
    return true;
}

// Only the presence of the entry decides; its content is not read. Since value starts as null, a
// lookup that writes nothing reads as absent, and so does an entry of length 0.
bool MergeHdrRun::alignOutput() {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.align.mergehdr", &value, &count, "");
    return value != nullptr && count != 0;
}

// Must follow buildInputs, which would point the result back at the last frame. Without align the
// pitches stay those of the input: with input stride 4096 and output stride 4160 the result keeps
// 4096, with align it gets 4160.
void MergeHdrRun::useOutputView(bool align) {
    if (align) {
        result.pi32Pitch[0] = static_cast<int32_t>(outputView.planes[0].rowStride);
        result.pi32Pitch[1] = static_cast<int32_t>(outputView.planes[1].rowStride);
        DIZ_LOGD(ALGO_HDR, "stride0 = %d, stride1 = %d", result.pi32Pitch[0], result.pi32Pitch[1]);
    }
    result.ppu8Plane[0] = static_cast<uint8_t*>(outputView.planes[0].data);
    result.ppu8Plane[1] = static_cast<uint8_t*>(outputView.planes[1].data);
    input.i32OutputFd = camDizBufferGetFd(output);
}

void MergeHdrRun::copyFrame0ToOutput() {
    const MergeHdrParam& p = *hdr.mParamPtr;
    uint8_t* sources[2] = {frames.inputYBuffers[0], frames.inputUVBuffers[0]};
    for (int plane = 0; plane < 2; ++plane) {
        const DizBufferPlane& to = outputView.planes[plane];
        const DizBufferPlane& from = views[0].planes[plane];
        // Skips a plane that has no rows or no address on either side, so an output view without
        // addresses leads to no write.
        if (to.scanline == 0 || to.data == nullptr || sources[plane] == nullptr) continue;
        const uint32_t rows = std::min(to.scanline, from.scanline);
        // The smaller of the two strides keeps each row inside both buffers. From stride 4096 into
        // stride 4032, 4032 bytes are copied per row while the source still advances by 4096; one
        // block copy would shift every row after the first.
        const size_t bytes = std::min<size_t>(static_cast<size_t>(p.stride), to.rowStride);
        for (uint32_t r = 0; r < rows; ++r) {
            std::memcpy(static_cast<uint8_t*>(to.data) + static_cast<size_t>(r) * to.rowStride,
                        sources[plane] + static_cast<size_t>(r) * static_cast<size_t>(p.stride), bytes);
        }
    }
}

// Without an output buffer slot 0 keeps its frame. Otherwise that frame's buffer is gone
// afterwards, and views[0] and the plane addresses of frame 0 with it, so copyFrame0ToOutput has
// to run before this.
void MergeHdrRun::outputIntoSlot0() {
    if (output == nullptr) return;
    void* old = pd->dizInputBuff[0].imageBuffer;
    unlock(old);
    if (old != nullptr) DIZMemTrace::HardwareBuff::release(old, dizBaseName(__FILE__), __LINE__);
    pd->dizInputBuff[0].imageBuffer = output;
    output = nullptr;  // the request's now; still locked until the run ends
}

void MergeHdrRun::releaseOtherSlots() {
    // Slot 0 holds the result and is left alone: frameNum 5 releases slots 1 to 4, frameNum 1
    // releases none. The upper bound keeps the index within the slots.
    const int frameNum = std::min(pd->frameNum, kMergeHdrSlots);
    for (int i = 1; i < frameNum; ++i) {
        void* buffer = pd->dizInputBuff[i].imageBuffer;
        // The lock is dropped while the buffer still exists, and its table entry is cleared so
        // that the destructor does not unlock a released buffer.
        unlock(buffer);
        pd->releaseInputBuffer(i);
        DIZ_LOGI(ALGO_HDR, "release frame: %d, addr: %p", i, buffer);
    }
}

void MergeHdrRun::logLibraryParams() const {
    const MergeHdrEngine* e = hdr.mMergeHdrEngine;
    if (e == nullptr || e->hdrDenoiseParam == nullptr || e->hdrDenoiseParam->hdrParam == nullptr ||
        e->hdrDenoiseParam->denoiseParam == nullptr) {
        DIZ_LOGE(ALGO_HDR, "mMergeHdrEngine->hdrDenoiseParam, DIZ_MEM_HARDWARE_ALLOCATE failed");
        return;
    }
    const MergeHdrDenoiseParam& d = *e->hdrDenoiseParam->denoiseParam;
    const MergeHdrToneParam& t = *e->hdrDenoiseParam->hdrParam;
    // otherInfo is the one record allowed to be missing here; the scene is then logged as 0.
    const int scene = e->hdrDenoiseParam->otherInfo != nullptr ? e->hdrDenoiseParam->otherInfo->i32SceneType : 0;
    hdrLogLevels({d.i32LuminDenoiseLevel, d.i32ColorDenoiseLevel, d.i32SharpLevel, d.i32RingNoiseLevel,
                  static_cast<long>(d.needNcf), t.i32ToneLength, t.i32Brightness, t.i32Saturation, scene});
}

}  // namespace android
