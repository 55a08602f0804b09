/*
 * Carries out the steps that the ordinary and the professional capture runs share, from the
 * request's RAW frames to the fused P010 image and its linear mask. A CaptureRun holds what one
 * capture owns, while the record the library reads lives in shared globals, so two captures must
 * not overlap. The steps depend on each other: starting the capture, filling the record,
 * allocating outputs, preparing images and running the pass, each using what the earlier ones
 * left. Afterwards the P010 moves to slot 0 and the mask to the local-HDR record. Early returns
 * rely on the CaptureRun's destructor to free the records.
 */
#include "hybridraw/v2/VimoHybridRawV2Run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/HybridRawV2RunKeys.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {
namespace hybridraw2 {

using hybridraw::paramOf;

// Shared by both passes: fillRecord clears it for each capture, and the library's getParameters
// fills it after a pass.
HybridRawLibParameters gLibParameters{};

namespace {

constexpr int kMaxLibraryFrames = 19;  // per-frame records the library gets at most

// The empty parentheses value-initialise the records, so fields that prepareImage does not set do
// not hold leftover memory. The array is entered in the memory tracker and has to be given back
// through deleteImages.
Image* newImages(int n) {
    auto* images = new Image[static_cast<size_t>(n)]();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(images, sizeof(Image) * static_cast<size_t>(n), __FILE__, __LINE__));
    return images;
}

// Takes the pointer by reference and clears it, so a second call does nothing. The tracker entry
// is removed while the address still belongs to this array.
void deleteImages(Image*& images) {
    if (images == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(images, __FILE__, __LINE__));
    delete[] images;
    images = nullptr;
}

void setHandle(Image& image, void* buffer) { setImageBuffer(image, buffer); }

// File names are appended straight to this path, hence the closing slash.
std::string dumpDir() { return DIZDump::getDumpPath() + "hybridRawDump/"; }

// Can be called twice, as happens when fillRecord fails and the destructor follows, because each
// pointer is cleared once freed. recordsHeld keeps a run that allocated no records from freeing
// those in the shared process record. The loop visits every slot and skips nulls, since allocation
// may have stopped partway.
void freeRecords(CaptureRun& run) {
    if (run.recordsHeld) {
        for (int i = 0; i < kHybridRawMaxFrames; ++i) {
            if (gProcessParams.metaDatas[i] == nullptr) continue;
            DIZMemTrace::Native::free(gProcessParams.metaDatas[i], __FILE__, __LINE__);
            gProcessParams.metaDatas[i] = nullptr;
        }
        run.recordsHeld = false;
    }
    DIZMemTrace::Native::free(run.colorLux, __FILE__, __LINE__);
    run.colorLux = nullptr;
    // The process record holds a second copy of this pointer, which would otherwise dangle after
    // the free.
    gProcessParams.colorLux = nullptr;
}

}  // namespace

// On true the buffer is held, locked and has a usable plane 0 address; on false buffer is null and
// there is nothing to give back.
bool RunBuffer::allocate(uint32_t width, uint32_t height, uint32_t format, uint64_t usage, const char* name) {
    if (DIZMemTrace::HardwareBuff::allocate(width, height, format, &buffer, usage, name, __FILE__, __LINE__) != 0 ||
        buffer == nullptr) {
        buffer = nullptr;
        return false;
    }
    if (camDizBufferLockPlanes(buffer, &planes, 0x30, -1, stepinput::oneEmptyEntry()) != 0 ||
        planes.planes[0].data == nullptr) {
        release();
        return false;
    }
    locked = true;
    return true;
}

void RunBuffer::unlock() {
    if (!locked) return;
    camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
    locked = false;
}

void RunBuffer::release() {
    unlock();
    if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    buffer = nullptr;
}

// Hands the buffer to the caller, who must release it from now on; release() on this object then
// does nothing. The plane addresses must not be used afterwards, as the buffer is unlocked first.
void* RunBuffer::take() {
    unlock();
    void* b = buffer;
    buffer = nullptr;
    return b;
}

// Dereferences the request and its parameter holder, so callers check both through readyToRun
// beforehand. The frame count is kept within the slot array: -1 becomes 0, and a count above
// kMaxBuffers becomes kMaxBuffers.
CaptureRun::CaptureRun(AlgoProcessData* request) : data(request), p(*request->pParamsHolder) {
    count = std::min<int>(std::max(0, request->frameNum), AlgoProcessData::kMaxBuffers);
}

CaptureRun::~CaptureRun() {
    deleteImages(images);
    deleteImages(grayImage);
    freeRecords(*this);
    releaseRunHint(data);
}

void startCapture(CaptureRun& run) {
    run.dumps = hybridraw::debugProperty(hybridraw::Prop::RawDebug) != 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "pictureTitle:%s", run.p.getValue("picture_title").c_str());
    run.start = getPresentTime();
    gDumpName = hybridraw::dumpName(run.data);
    if (run.dumps) createDumpDirectory(dumpDir());
    const bool tenBit = hybridraw::tenBitWanted(run.data, hybridraw::sharedKey(hybridraw::SharedKey::TenBitsEnable));
    // The first value is 0x7FA30C0A in decimal, the number allocateOutputs uses for the P010
    // buffer on platforms other than 2.
    run.p.setValue("ipe_output_buffer_format", tenBit ? "2141391882" : "17");
    run.p.setValue("ipe_crop", "0");
    run.p.setValue("crop_type", "5");
    run.p.setValue("crop_stage", "256");
}

// Rebuilds the shared process record for this capture and fills one metadata record per library
// frame. The clearing drops the old record pointers without freeing them, so the previous run must
// have been destroyed first; anything a caller adds, such as the face mask, has to be set after
// this call. On -1 the records are already freed.
int fillRecord(CaptureRun& run, bool professional) {
    HybridRawProcess_InputParamsV2& r = gProcessParams;
    std::memset(&r, 0, sizeof(r));
    std::memset(&gSensorInfo, 0, sizeof(gSensorInfo));
    std::memset(&gLibParameters, 0, sizeof(gLibParameters));
    run.colorLux = static_cast<float*>(DIZMemTrace::Native::calloc(kHybridRawMaxFrames, sizeof(float), __FILE__, __LINE__));
    r.colorLux = run.colorLux;
    r.colorLuxCount = run.count;
    r.thermalLevel = paramOf<int>(run.p, runKey(RunKey::CaptureThermalLevel));
    run.bracket = paramOf<int>(run.p, runKey(RunKey::DecisionBracketMode));
    if (professional) {
        gSensorInfo.inputMode = hybridRawGetBracketModeProf(run.data, run.bracket);
        DIZ_LOGI(ALGO_HYBRIDRAW, "inputMode: %d, thermal level: %d", gSensorInfo.inputMode, r.thermalLevel);
    } else {
        r.IsOpenSD = paramOf<int>(run.p, runKey(RunKey::AiHdSdsrEnable));
        r.switchSDToGanEnable = hyrbidrawGetSwitchSDToGANInfo(run.data, r.IsOpenSD);
        gSensorInfo.inputMode = hybridRawGetBracketMode(run.bracket);
    }
    const int ref = paramOf<int>(run.p, runKey(RunKey::RefFrameIndex));
    // The library gets -1 for a reference outside the burst: with 6 frames, 4 stays 4 and 6
    // becomes -1. baseSlot below is kept apart from this value because it is used as an array
    // index.
    r.baseFrameIndex = ref >= 0 && ref < run.count ? ref : -1;
    if (professional)
        DIZ_LOGI(ALGO_HYBRIDRAW, "base frame:%d", r.baseFrameIndex);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, "base frame:%d, thermal level: %d, isOpenSD: %d switchSDToGanEnable:%d",
                 r.baseFrameIndex, r.thermalLevel, r.IsOpenSD, r.switchSDToGanEnable);
    run.p.getArray<float>("sharpness_value", r.sharpness, std::min(run.count, kHybridRawMaxFrames));
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "frameNum:%d, Sharpness:[%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f]",
             run.count, r.sharpness[0], r.sharpness[1], r.sharpness[2], r.sharpness[3], r.sharpness[4],
             r.sharpness[5], r.sharpness[6], r.sharpness[7], r.sharpness[8], r.sharpness[9], r.sharpness[10],
             r.sharpness[11]);
    r.reserved = -1;
    run.baseSlot = hybridraw::keptFrame(ref, run.count);
    DizBufferDesc desc;
    camDizBufferDesc(run.data->dizInputBuff[run.baseSlot].imageBuffer, &desc);
    // Only the library's share is capped. With 20 input frames it gets 19 records and 19 images,
    // while run.count stays 20 so that locking and releasing still cover each input.
    r.frameNum = std::min(run.count, kMaxLibraryFrames);
    r.bypass = 0;
    r.width = static_cast<int32_t>(desc.width);
    r.height = static_cast<int32_t>(desc.height);
    // The P010 takes the input buffer's size unless the feature 72 configuration changes it. This
    // must be settled before hybridRawSetProcessParamV2, which uses it as the crop's destination
    // size for that feature.
    gP010Width = r.width;
    gP010Height = r.height;
    if (!professional && paramOf<int>(run.p, runKey(RunKey::CaptureFeatureType)) == 72)
        hybridrawGet10XQBCConfig(run.data, gP010Width, gP010Height);
    if (!professional)
        DIZ_LOGI(ALGO_HYBRIDRAW, " process desc width:%d, height:%d, outputWidthP010 %d, outputHeightP010: %d", r.width,
                 r.height, gP010Width, gP010Height);
    // Set before the first allocation, so that freeRecords also frees a set that was only partly
    // allocated.
    run.recordsHeld = true;
    // The colorLux allocation is checked here, together with the records, so both failures leave
    // through the same exit.
    bool records = run.colorLux != nullptr;
    for (int i = 0; i < r.frameNum && records; ++i) {
        r.metaDatas[i] = static_cast<HybridRawMetadata*>(
            DIZMemTrace::Native::calloc(1, sizeof(HybridRawMetadata), __FILE__, __LINE__));
        records = r.metaDatas[i] != nullptr;
    }
    if (!records || hybridRawSetProcessParamV2(run.data) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV2 failed!");
        freeRecords(run);
        return -1;
    }
    return 0;
}

// Allocates the mask first and the P010 second, and gives the mask back when the P010 fails. The
// mask is half the crop in each direction, rounded down: a 4001x3001 crop gives 2000x1500. A crop
// side below 2 would give a zero side, so it is refused.
int allocateOutputs(CaptureRun& run, int cropW, int cropH, bool professional) {
    const uint32_t p010Format = getPlatform() == 2 ? 54u : 0x7FA30C0Au;
    const uint64_t grayUsage = getPlatform() == 2 && !professional ? 0x33 : 0x333;
    // The library writes the mask the local-HDR record takes: without it the run stops.
    if (cropW < 2 || cropH < 2 ||
        !run.gray.allocate(static_cast<uint32_t>(cropW / 2), static_cast<uint32_t>(cropH / 2), 0x20, grayUsage,
                           "hybridRawLinearMask")) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "linear mask %dx%d not allocated", cropW / 2, cropH / 2);
        return -1;
    }
    if (gP010Width <= 0 || gP010Height <= 0 ||
        !run.p010.allocate(static_cast<uint32_t>(gP010Width), static_cast<uint32_t>(gP010Height), p010Format, 0x333,
                           "hybridRawP010")) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "outputBuffer error, camDizBufferAllocate failed");
        run.gray.release();
        return -1;
    }
    return 0;
}

// Locks the inputs and describes inputs, P010 and mask to the library. When it fails the buffers
// stay with the run: the callers unlock the inputs, and the image arrays go with the CaptureRun.
int prepareImages(CaptureRun& run, bool checkMask) {
    // Every input frame is locked, as the completion unlocks them all; the library gets at most
    // the frames it has records for.
    if (!run.inputs.lock(run.data, run.count)) return -1;
    const DizBufferPlanes& base = run.inputs.planes[std::min<size_t>(run.baseSlot, run.inputs.planes.size() - 1)];
    const DizBufferPlanes& out = run.p010.planes;
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "inWxH: %dx%d, inDovuvScan: %dx%d, inFormat: %d,outWxoutH: %dx%d, outDovuvScan: %dx%d, outFormat: %d, "
             "outPtr:%p",
             base.width, base.height, base.planes[0].rowStride, base.planes[0].scanline, base.format, out.width,
             out.height, out.planes[0].rowStride, out.planes[0].scanline, out.format, out.planes[0].data);
    // Taken from the process record and not from run.count, so that image i has a metadata record
    // i.
    run.imageNum = gProcessParams.frameNum;
    run.images = newImages(run.imageNum);
    run.grayImage = newImages(1);
    // The output record only borrows this pointer; the CaptureRun deletes the image. The
    // professional run resets run.out, so that reset has to come before this step.
    run.out.grayImage = run.grayImage;
    VimoHybridRaw2& obj = *gHybridRawObj;
    for (int i = 0; i < run.imageNum; ++i) {
        Image& im = run.images[i];
        setHandle(im, run.inputs.buffers[i]);
        const int status = obj.prepareImage(&run.inputs.planes[i], &im, run.data, 0);
        if (status != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p",
                     static_cast<void*>(&run.inputs.planes[i]), static_cast<void*>(&im));
            return status;
        }
        // Assigned after prepareImage so that the format derived from the sensor's raw type is the
        // one the library sees.
        im.format = hybridRawGetImgFormat(gSensorInfo.rawType);
        DIZ_LOGI(ALGO_HYBRIDRAW, "in frame [%d]: format: %d, ptr: %p", i, run.inputs.planes[i].format,
                 static_cast<void*>(im.planes[0].data));
    }
    setHandle(run.p010Image, run.p010.buffer);
    int status = obj.prepareImage(&run.p010.planes, &run.p010Image, run.data, 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&run.p010.planes), static_cast<void*>(&run.p010Image));
        return status;
    }
    setHandle(*run.grayImage, run.gray.buffer);
    status = obj.prepareImage(&run.gray.planes, run.grayImage, run.data, 0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "outputParams grayImage data: %p,  wxh:%dx%d",
             static_cast<void*>(run.grayImage->planes[0].data), run.grayImage->imageWidth, run.grayImage->imageHeight);
    // The professional run passes false for checkMask, so there a mask that cannot be prepared
    // does not stop the capture.
    if (status != 0 && checkMask) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&run.gray.planes), static_cast<void*>(run.grayImage));
        return status;
    }
    return 0;
}

// Returns 0 only if the library reports success and its completion callback also came. On any
// other result the callers unlock the inputs and convert the base frame instead.
int runPass(CaptureRun& run, TimeProcessFlag flag) {
    if (run.dumps) {
        for (int i = 0; i < run.imageNum; ++i) {
            const Image& im = run.images[i];
            char name[512];
            std::snprintf(name, sizeof(name), "%s%s_rawdump_%ux%u_%02u.raw", dumpDir().c_str(), gDumpName.c_str(),
                          static_cast<unsigned>(im.imageWidth), static_cast<unsigned>(im.imageHeight),
                          static_cast<unsigned>(i));
            hybridRawDumpRawV2(reinterpret_cast<const char*>(im.planes[0].data), name, im.planes[0].stride,
                               im.planes[0].scanline);
            hybridRawSaveParametes(run.data, i, &run.out);
        }
    }
    // Cleared before the pass so that a failed one leaves zeros, and not an earlier capture's
    // region, for the second pass.
    std::memset(gOutputCropRegion, 0, sizeof(gOutputCropRegion));
    gProcessParams.processType = 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "process img frame num:%d  w h:%d %d, processType:%d, idx:%d bypass:%d!",
             gProcessParams.frameNum, gProcessParams.width, gProcessParams.height, gProcessParams.processType,
             gProcessParams.baseFrameIndex, gProcessParams.bypass);
    InputImage in{run.images, static_cast<uint32_t>(run.imageNum), 0};
    int status;
    {
        // The pass is opened before processImage, because the callback can arrive while that call
        // is still running and finds the request through this state.
        hybridraw::PassScope pass(hybridraw::passStateV2(), run.data);
        status = gHybridRawObj->processImage(&in, &run.p010Image, &gProcessParams, &run.out, nullptr, flag);
        const int32_t* m = run.out.motionCropRegion;
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw processImage %d rect: left:%d, top:%d, right:%d,bottom:%d", status, m[0],
                 m[1], m[2], m[3]);
        // The wait is bounded, so a library that sends no completion cannot hold the capture, and
        // the version lock with it, for ever.
        hybridraw::passStateV2().wait(hybridraw::passTimeoutMs());
        // Ending the pass tells whether a completion came, even one racing the end of the wait.
        run.inputs.handedBack = pass.finish();
    }
    // Overrides a status of 0: without the completion the output cannot be taken as finished.
    if (!run.inputs.handedBack) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "no callback from the library in %d ms: pass failed", hybridraw::passTimeoutMs());
        return -1;
    }
    if (status == 0) std::memcpy(gOutputCropRegion, run.out.motionCropRegion, sizeof(gOutputCropRegion));
    return status;
}

// Must come before the P010 and the mask are handed on, because the dumps read both through their
// locked planes.
void finishPass(CaptureRun& run) {
    if (run.dumps) {
        const DizBufferPlanes& o = run.p010.planes;
        char name[512];
        std::snprintf(name, sizeof(name), "%s%s_rawdump_%ux%u_out.p010", dumpDir().c_str(), gDumpName.c_str(),
                      static_cast<unsigned>(o.planes[0].rowStride), static_cast<unsigned>(o.planes[0].scanline));
        hybridRawDumpOutImageV2(static_cast<const char*>(o.planes[0].data), o.planes[1].data, name,
                                static_cast<int>(o.planes[0].rowStride), static_cast<int>(o.planes[0].scanline));
        if (run.gray.locked && run.out.grayImage != nullptr) {
            const Image& g = *run.out.grayImage;
            std::snprintf(name, sizeof(name), "%s%s_rawdump_%ux%u_out_gray.gray", dumpDir().c_str(),
                          gDumpName.c_str(), static_cast<unsigned>(g.imageWidth), static_cast<unsigned>(g.imageHeight));
            hybridRawDumpRawV2(reinterpret_cast<const char*>(g.planes[0].data), name, g.planes[0].stride,
                               g.planes[0].scanline);
        }
    }
    // Counts from startCapture, so it includes allocation, the wait for the callback and the
    // writing of dumps.
    gHybridRawObj->config.processTime = static_cast<int32_t>(getPresentTime() - run.start);
    DIZ_LOGI(ALGO_HYBRIDRAW, "process_time: %d", gHybridRawObj->config.processTime);
}

// Moves ownership of the P010 to the request. In the ordinary run slot 0 has already been emptied,
// so nothing is released here; in the professional run this is where the old input buffer goes.
void fusedIntoSlotZero(CaptureRun& run) {
    AlgoProcessData* d = run.data;
    void* fused = run.p010.take();
    DIZBufferInfo& slot0 = d->dizInputBuff[0];
    if (slot0.imageBuffer != nullptr && slot0.imageBuffer != fused)
        DIZMemTrace::HardwareBuff::release(slot0.imageBuffer, __FILE__, __LINE__);
    slot0.imageBuffer = fused;
    // Slot 0 gets its own copy of the base frame's extra buffer when it has none, because the base
    // slot may be released afterwards. With baseSlot 0 both names mean the same pointer and
    // nothing is copied.
    void* second = d->dizInputBuff[run.baseSlot].tdataBuffer;
    if (slot0.tdataBuffer == nullptr && second != nullptr)
        slot0.tdataBuffer = DIZUtils::copyHardwareBuffer(second, nullptr, true);
}

// Without a local-HDR record the mask has no taker and is released; otherwise that record owns it
// from here on.
void maskToLocalHdr(CaptureRun& run) {
    if (run.gray.buffer == nullptr) return;
    LocalHDRData* hdr = run.data->pLocalHDRMeta;
    if (hdr == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "no local-HDR record: linear mask released");
        run.gray.release();
        return;
    }
    // A mask already held goes first.
    if (hdr->hwBuffer72 != nullptr) DIZMemTrace::HardwareBuff::release(hdr->hwBuffer72, __FILE__, __LINE__);
    // Reads the mask through its planes, so it has to run before take() unlocks the buffer.
    fillHrLocalHDRData(run.data, nullptr, &run.gray.planes);
    const int w = run.gray.planes.width, h = run.gray.planes.height;
    hdr->hwBuffer72 = run.gray.take();
    DIZ_LOGI(ALGO_HYBRIDRAW, "linearmaskbuffer is valid: %p, width * height: (%d %d)", hdr->hwBuffer72, w, h);
}

// Reads the bracket mode from the request, so it needs no CaptureRun. The ordinary run must call
// it before handOver swaps frame 0's metadata.
void copyZslExif(AlgoProcessData* data) {
    hybridraw::copyZslExif(data, paramOf<int>(*data->pParamsHolder, runKey(RunKey::DecisionBracketMode)),
                           false);
}

}  // namespace hybridraw2
}  // namespace android
