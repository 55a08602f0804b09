/*
 * Sets up the tables, image buffers and records that the bokeh hand-off of a staged raw run needs,
 * and copies the run's results into the request's HybridRawGlobalObject. hybridrawSetBokehParam
 * comes first: it decides whether an EV-24 image takes part, fills the record and lends its tables
 * to out.bokehHandOff. hybridrawPrepareBokehImage then locks the warped-image buffers made there
 * and attaches image records. Once the library has filled the hand-off, hybridrawSetOutInfoTvArido
 * copies frame indices, exposure and crop and writes the dumps. The depth table lives in a locked
 * hardware buffer, the other tables on the heap, so their release differs.
 */
#include "hybridraw/v3/HybridRawV3Bokeh.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>
#include <limits>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v3/HybridRawV3StageKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw3::StageKey;
using hybridraw3::stageKey;

namespace {

// 819 (0x333) goes into the allocation of the depth table's buffer and 48 (0x30) into its lock.
// hybridrawPrepareBokehImage passes 48 as a literal of its own, so a change here does not reach
// the warped images.
constexpr uint64_t kTableUsage = 819;
constexpr uint64_t kTableLockUsage = 48;

// Works for both record types because each has bufferSize, srcWidth, srcHeight and table. The
// table is zeroed heap memory owned by the record. When the size is refused, only bufferSize
// changes: the old table and its source sizes stay. When the allocation fails, the new sizes are
// already set and table is null.
template <class Table>
int mallocTable(Table* info, int width, int height, int bytes) {
    if (info == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "remapTable is nullptr");
        return -1;
    }
    // The product is formed in 64 bits because int could overflow: 40000 x 30000 x 4 is
    // 4,800,000,000, past the int32 limit of 2,147,483,647, so bufferSize becomes 0 and the call
    // returns -1.
    const int64_t size = static_cast<int64_t>(width) * height * bytes;
    if (size < 1 || size > std::numeric_limits<int32_t>::max()) {
        // A size below 1 stays as computed; one past int32 has no int32 value and is 0.
        info->bufferSize = size < 1 ? static_cast<int32_t>(std::max<int64_t>(size, std::numeric_limits<int32_t>::min())) : 0;
        DIZ_LOGE(ALGO_HYBRIDRAW, "remapTable bufferSize  <= 0");
        return -1;
    }
    info->bufferSize = static_cast<int32_t>(size);
    info->srcWidth = width;
    info->srcHeight = height;
    // A table the record already holds is freed before the new one: overwritten, it would leak.
    DIZMemTrace::Native::free(info->table, __FILE__, __LINE__);
    // calloc gives a zeroed table, so elements that nobody writes read as 0 rather than as
    // leftovers of an earlier request.
    info->table = DIZMemTrace::Native::calloc(1, static_cast<size_t>(size), __FILE__, __LINE__);
    if (info->table == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "tableInfo is nullptr");
        return -1;
    }
    return 0;
}

}  // namespace

int mallocRemapTable(RemapTableInfo* info, int width, int height, int bytes) {
    return mallocTable(info, width, height, bytes);
}

int mallocRemapTable(MotionRemapTableInfo* info, int width, int height, int bytes) {
    return mallocTable(info, width, height, bytes);
}

// Creates the record when the caller's pointer is null and otherwise reuses it with the hardware
// buffer it holds. The reference parameter hands a new record back even when a later step returns
// -1, so the caller still has it to release.
int hybridrawInitRemapTableInfo(RemapTableInfo*& info, int width, int height, int bytes) {
    if (info == nullptr) {
        info = new (std::nothrow) RemapTableInfo{};
        if (info == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "RemapTableInfo ptr:%p is nullptr", static_cast<void*>(info));
            return -1;
        }
        // Pairs with untrackObject in hybridrawReleaseRemapTableInfo; a record deleted elsewhere
        // has to be untracked there too.
        hybridraw::trackObject(info, sizeof(RemapTableInfo), __FILE__, __LINE__);
    }
    const int64_t rowBytes = static_cast<int64_t>(width) * bytes;
    void* buffer = nullptr;
    // The buffer is allocated as plain bytes, one Y8 pixel per byte, so its width is the row
    // length in bytes: 2000 elements of 8 bytes give a 16000-wide buffer. With a size out of range
    // or a buffer already held, nothing is allocated and the held pointer, possibly null, goes on
    // to the check below.
    if (rowBytes >= 1 && rowBytes <= UINT32_MAX && height >= 1 && info->hardwareBuffer == nullptr) {
        DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(rowBytes), static_cast<uint32_t>(height), DIZ_FMT_Y8,
                                            &buffer, kTableUsage, __FILE__, __LINE__);
    } else {
        buffer = info->hardwareBuffer;
    }
    if (buffer == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hardwareBuffer:%p is nullptr", buffer);
        return -1;
    }
    info->hardwareBuffer = buffer;
    info->srcWidth = width;
    info->srcHeight = height;
    // The host's buffers carry their own handle.
    info->nativeHandle = buffer;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hardwareBuffer:%p, nativeHandle:%p", buffer, info->nativeHandle);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(buffer, &planes, kTableLockUsage, -1, stepinput::oneEmptyEntry()) != 0 ||
        planes.planeCount < 1) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hardwareBuffer:%p is nullptr", buffer);
        return -1;
    }
    // Here table is an address inside the locked buffer, not heap memory. It must not reach
    // mallocRemapTable, which would pass it to Native::free, and it is not to be used after
    // hybridrawReleaseRemapTableInfo has unlocked the buffer.
    info->table = planes.planes[0].data;
    return 0;
}

// Undoes hybridrawInitRemapTableInfo: the buffer is unlocked before it is released, and the record
// is untracked while its address is still valid. Setting the caller's pointer to null makes a
// second call do nothing and lets the next init create a fresh record.
void hybridrawReleaseRemapTableInfo(RemapTableInfo*& info) {
    if (info == nullptr) return;
    if (info->hardwareBuffer != nullptr) {
        camDizBufferUnlock(info->hardwareBuffer, 0, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(info->hardwareBuffer, __FILE__, __LINE__);
    }
    hybridraw::untrackObject(info, __FILE__, __LINE__);
    delete info;
    info = nullptr;
}

}  // namespace android

namespace android {

namespace {

// Returns a value-initialised, tracked record, or null when memory is short; nothing is thrown, so
// callers have to test the pointer.
template <class Record>
Record* makeRecord() {
    auto* record = new (std::nothrow) Record{};
    if (record != nullptr) hybridraw::trackObject(record, sizeof(Record), __FILE__, __LINE__);
    return record;
}

WarpNegImageInfo* makeWarpInfo() {
    WarpNegImageInfo* info = makeRecord<WarpNegImageInfo>();
    // 0 is a real frame index, so a fresh record starts at -1 instead of naming the first frame.
    if (info != nullptr) info->frameIdx = -1;
    return info;
}

// Makes an NV21 buffer of half the output size in each direction: 4000x3000 gives 2000x1500. A
// buffer already present is kept without comparing its size. An output side below 2 halves to 0
// and gives false.
bool makeImageBuffer(void*& buffer, const PictureSize& out) {
    if (buffer != nullptr) return true;
    const int w = out.width / 2, h = out.height / 2;
    if (w < 1 || h < 1) return false;
    return DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(w), static_cast<uint32_t>(h), DIZ_FMT_NV21,
                                               &buffer, 0x20003, __FILE__, __LINE__) == 0 &&
           buffer != nullptr;
}

// A burst index of the library clamped into 0 .. frames - 1. No frames gives 0, not frames - 1:
// -1 would name the record before the first.
int32_t clampFrame(int32_t index, int32_t frames) {
    // With 6 frames, index 9 becomes 5, index 5 stays and index -1 becomes 0.
    if (index < 0 || frames < 1) return 0;
    return index < frames ? index : frames - 1;
}

void copyExposure(WarpNegImageInfo& info, const HybridRawMetadata* meta) {
    // Without metadata the record keeps the exposure values it had.
    if (meta == nullptr) return;
    info.evValue = meta->EV;
    info.sensorGain = meta->sensorGain;
    info.shutter = meta->shutter;
    info.adrcGain = meta->adrc_gain;
    info.ispGain = meta->ispGain;
}

// The library's warped record into the hand-off copy; the lines name the image ("warpNegEv12ImageInfo"
// with its "warpNegEv12ImageInfo" exposure line, or the EV-24 names).
void publishWarp(const WarpNegImageInfo* lib, WarpNegImageInfo* copy, int32_t frames,
                 HybridRawMetadata* const* metaDatas, const char* exposureName, const char* stateName) {
    if (lib == nullptr || copy == nullptr) return;
    // A disabled image clears only the flag; frame index, gain and exposure keep their former
    // values, so readers have to check isEnable first.
    if (lib->isEnable == 0) {
        copy->isEnable = 0;
    } else {
        copy->isEnable = 1;
        copy->frameIdx = clampFrame(lib->frameIdx, frames);
        copy->warpGain = lib->warpGain;
        // clampFrame limits the index by the frame count alone; this test also holds it below
        // kHybridRawMaxFrames before metaDatas is read.
        if (copy->frameIdx < kHybridRawMaxFrames) copyExposure(*copy, metaDatas[copy->frameIdx]);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s ev value :%d sensor gain:%f, shutter:%f ispgain:%f,adrc gain:%f", exposureName,
                 copy->evValue, static_cast<double>(copy->sensorGain), static_cast<double>(copy->shutter),
                 static_cast<double>(copy->ispGain), static_cast<double>(copy->adrcGain));
    }
    // Logs the library's own index, before clamping, so it can differ from the frameIdx stored in
    // the copy.
    DIZ_LOGI(ALGO_HYBRIDRAW, "%s %p isEnable: %d, frameIdx:%d", stateName, static_cast<const void*>(lib), lib->isEnable,
             lib->frameIdx);
}

}  // namespace

namespace {

// The two ways an EV-24 image can come into the run. They exclude each other, since they ask for
// different capture feature types.
struct NegEvSwitches {
    bool dol = false;      // is2DolEV24Enable
    bool binning = false;  // isBinningEV24Enable
    bool any() const { return dol || binning; }
};

// Reads the three request parameters anew at each call and keeps no state. Both data and its
// pParamsHolder must be non-null, as neither is tested here.
NegEvSwitches negEvSwitches(AlgoProcessData* data) {
    DIZParamsHolder& p = *data->pParamsHolder;
    const int feature = hybridraw::paramOf<int>(p, stageKey(StageKey::CaptureFeatureType));
    const int bracket = hybridraw::paramOf<int>(p, stageKey(StageKey::DecisionBracketMode));
    const int ais = hybridraw::paramOf<int>(p, stageKey(StageKey::AisState));
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType:%d bracketMode:%d aisState:%d", feature, bracket, ais);
    NegEvSwitches s;
    // Feature 61 or 78 needs bracket mode 25, or mode 37 together with ais state 7. Feature 78
    // with mode 37 and state 7 sets dol; the same with state 3 sets nothing.
    s.dol = (feature == 61 || feature == 78) && (bracket == 25 || (bracket == 37 && ais == 7));
    s.binning = feature == 63 && bracket == 28;
    return s;
}

}  // namespace

bool negEv24Enabled(AlgoProcessData* data) { return negEvSwitches(data).any(); }

int hybridrawSetSpotlightImgInfo(AlgoProcessData* data, const PictureSize& input) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawSetSpotImgInfo pParam is nullptr");
        return -1;
    }
    // A buffer the request already holds is kept as it is, so repeated calls allocate once.
    if (data->spotlightImgo != nullptr) return 0;
    int w = input.width;
    int h = input.height;
    DIZCropUtils::getImageCropWidth(data, w, h);
    const int cw = hybridraw::paramInt(data, "crop_width", input.width);
    const int ch = hybridraw::paramInt(data, "crop_height", input.height);
    // Half of the smaller of the two crop results, per direction: if w is 4000 and crop_width is
    // 3840, sw is 1920. A side that ends at 0 skips the allocation, and the null test below then
    // returns -1.
    const int sw = std::min(w, cw) / 2;
    const int sh = std::min(h, ch) / 2;
    if (sw > 0 && sh > 0)
        DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(sw), static_cast<uint32_t>(sh), DIZ_FMT_RAW16,
                                            &data->spotlightImgo, 0x20003, __FILE__, __LINE__);
    if (data->spotlightImgo == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "spotlightImgo:%p", data->spotlightImgo);
        return -1;
    }
    return 0;
}

// Safe to repeat for one record in the sense that existing records and image buffers are reused,
// while the heap tables are freed and allocated again. On an error nothing is rolled back: what
// was made so far stays in the record. isNegEv24Enable is written once the null checks have
// passed, and the caller hands it on to hybridrawPrepareBokehImage.
int hybridrawSetBokehParam(AlgoProcessData* data, HybridRawProcess_OutputParamsV3& out, bool& isNegEv24Enable,
                           const PictureSize& in, const PictureSize& outSize) {
    HybridRawGlobalObject* record = hybridraw3::recordOf(data);
    if (data == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawSetBokehParam pParam is nullptr");
        return -1;
    }
    const NegEvSwitches negEv = negEvSwitches(data);
    isNegEv24Enable = negEv.any();
    int w = in.width, h = in.height;
    DIZCropUtils::getImageCropWidth(data, w, h);
    DIZParamsHolder& p = *data->pParamsHolder;
    // The final size never exceeds w and h as they stand after getImageCropWidth; a larger
    // crop_width or crop_height is cut to them, and a missing one falls back to them.
    record->hrFinalOutImgWidth = std::min(w, p.get<int>("crop_width", w));
    record->hrFinalOutImgHeight = std::min(h, p.get<int>("crop_height", h));
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "is2DolEV24Enable:%d, isBinningEV24Enable:%d, isNegEv24Enable:%d, hrFinalOutImgWidth:%d, "
             "hrFinalOutImgHeight:%d",
             negEv.dol ? 1 : 0, negEv.binning ? 1 : 0, isNegEv24Enable ? 1 : 0, record->hrFinalOutImgWidth,
             record->hrFinalOutImgHeight);
    const int halfW = in.width / 2, halfH = in.height / 2, quarterW = in.width / 4, quarterH = in.height / 4;
    // The depth table has 8 bytes per element at half the input size: 4000x3000 gives 2000x1500
    // elements, or 24,000,000 bytes.
    if (hybridrawInitRemapTableInfo(record->pDepthRemapTableInfo, halfW, halfH, 8) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridrawOutputTvArido.pDepthRemapTableInfo alloc error!");
        return -1;
    }
    const RemapTableInfo* depth = record->pDepthRemapTableInfo;
    DIZ_LOGI(ALGO_HYBRIDRAW, "pDepthRemapTableInfo tableInfo:%p srcWidth:%d srcHeight:%d hardwareBuffer:%p nativeHandle:%p",
             depth->table, depth->srcWidth, depth->srcHeight, depth->hardwareBuffer, depth->nativeHandle);
    // A reference into out, so the assignments below are what the library sees. The hand-off only
    // borrows these pointers: the record holds the same ones, and hybridrawSetOutInfoTvArido reads
    // the tables through the record.
    HybridRawBokehHandOff& lib = out.bokehHandOff;
    lib.pDepthRemapTableInfo = record->pDepthRemapTableInfo;
    if (record->pMotionMask == nullptr) record->pMotionMask = makeRecord<MotionRemapTableInfo>();
    if (record->pBaseTag == nullptr) record->pBaseTag = makeRecord<RemapTableInfo>();
    if (record->pBokehEv0ImgInfo == nullptr) record->pBokehEv0ImgInfo = makeWarpInfo();
    if (record->pBokehNegEv12ImgInfo == nullptr) record->pBokehNegEv12ImgInfo = makeWarpInfo();
    if (record->pMotionMask == nullptr || record->pBaseTag == nullptr || record->pBokehEv0ImgInfo == nullptr ||
        record->pBokehNegEv12ImgInfo == nullptr || !makeImageBuffer(record->pBokehNegEv12ImgPtr, outSize)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, " motionMask:%p, baseTag:%p, ev0 info:%p, ev12 info:%p,bokeh neg img:%p",
                 static_cast<void*>(record->pMotionMask), static_cast<void*>(record->pBaseTag),
                 static_cast<void*>(record->pBokehEv0ImgInfo), static_cast<void*>(record->pBokehNegEv12ImgInfo),
                 record->pBokehNegEv12ImgPtr);
        return -1;
    }
    // Loops over the addresses of the fields, so that a new record is stored in the global record
    // and not in a local copy.
    for (RemapTableInfo** flow : {&record->pEv12FlowXInfo, &record->pEv12FlowYInfo}) {
        if (*flow == nullptr) *flow = makeRecord<RemapTableInfo>();
    }
    if (record->pEv12FlowXInfo == nullptr || record->pEv12FlowYInfo == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pEv12FlowXInfo:%p, pEv12FlowYInfo:%p", static_cast<void*>(record->pEv12FlowXInfo),
                 static_cast<void*>(record->pEv12FlowYInfo));
        return -1;
    }
    // The EV-24 image and its records are made just for runs that use them; in other runs their
    // absence is no error.
    if (isNegEv24Enable) {
        makeImageBuffer(record->pBokehNegEv24ImgPtr, outSize);
        if (record->pBokehNegEv24ImgInfo == nullptr) record->pBokehNegEv24ImgInfo = makeWarpInfo();
        for (RemapTableInfo** flow : {&record->pEv24FlowXInfo, &record->pEv24FlowYInfo}) {
            if (*flow == nullptr) *flow = makeRecord<RemapTableInfo>();
        }
        if (record->pBokehNegEv24ImgPtr == nullptr || record->pBokehNegEv24ImgInfo == nullptr ||
            record->pEv24FlowYInfo == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "pBokehNegEv24Img:%p pBokehNegEv24ImgInfo:%p", record->pBokehNegEv24ImgPtr,
                     static_cast<void*>(record->pBokehNegEv24ImgInfo));
            return -1;
        }
    }
    MotionRemapTableInfo* motion = record->pMotionMask;
    // One byte per element at half size, so 4000x3000 gives 2000 x 1500 = 3,000,000 bytes. The
    // former table is freed here, so a pointer to it kept from an earlier call is no longer valid.
    mallocRemapTable(motion, halfW, halfH, 1);
    DIZ_LOGI(ALGO_HYBRIDRAW, "pMotionMask tableInfo:%p srcWidth:%d srcHeight:%d", motion->table, motion->srcWidth,
             motion->srcHeight);
    lib.pMotionMask = motion;
    RemapTableInfo* base = record->pBaseTag;
    mallocRemapTable(base, halfW, halfH, 1);
    DIZ_LOGE(ALGO_HYBRIDRAW, "pBaseTag tableInfo:%p srcWidth:%d srcHeight:%d", base->table, base->srcWidth,
             base->srcHeight);
    lib.pBaseTag = base;
    RemapTableInfo* flow = record->pEv12FlowXInfo;
    // The flow tables hold 4 bytes per element at a quarter of the input size: 1000 x 750 x 4 =
    // 3,000,000 bytes for a 4000x3000 input.
    mallocRemapTable(flow, quarterW, quarterH, 4);
    DIZ_LOGE(ALGO_HYBRIDRAW, " pEv12FlowXInfo tableInfo:%p bufferSize:%d, srcWidth:%d srcHeight:%d", flow->table,
             flow->bufferSize, flow->srcWidth, flow->srcHeight);
    lib.pEv12FlowXInfo = flow;
    flow = record->pEv12FlowYInfo;
    mallocRemapTable(flow, quarterW, quarterH, 4);
    DIZ_LOGE(ALGO_HYBRIDRAW, " pEv12FlowYInfo tableInfo:%p bufferSize:%d,srcWidth:%d srcHeight:%d", flow->table,
             flow->bufferSize, flow->srcWidth, flow->srcHeight);
    lib.pEv12FlowYInfo = flow;
    // The test is on the record, not on isNegEv24Enable: whenever the EV-24 flow record exists, it
    // gets a new table and goes into the hand-off.
    if ((flow = record->pEv24FlowXInfo) != nullptr) {
        mallocRemapTable(flow, quarterW, quarterH, 4);
        DIZ_LOGE(ALGO_HYBRIDRAW, " pEv24FlowXInfo tableInfo:%p, bufferSize:%d, srcWidth:%d srcHeight:%d", flow->table,
                 flow->bufferSize, flow->srcWidth, flow->srcHeight);
        lib.pEv24FlowXInfo = flow;
    }
    if ((flow = record->pEv24FlowYInfo) != nullptr) {
        mallocRemapTable(flow, quarterW, quarterH, 4);
        DIZ_LOGE(ALGO_HYBRIDRAW, " pEv24FlowYInfo tableInfo:%p, bufferSize:%d,srcWidth:%d srcHeight:%d", flow->table,
                 flow->bufferSize, flow->srcWidth, flow->srcHeight);
        lib.pEv24FlowYInfo = flow;
    }
    // Only the Image record is created; no pixel memory is attached to it here.
    if (record->hrStageOneOutImageP010 == nullptr) record->hrStageOneOutImageP010 = makeRecord<::Image>();
    if (record->hrStageOneOutImageP010 == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hrStageOneOutImageP010:%p", static_cast<void*>(record->hrStageOneOutImageP010));
        return -1;
    }
    return 0;
}

// Expects hybridrawSetBokehParam to have made the EV-12 buffer and returns -1 without it. The
// locks taken here are not undone on return: ev12 and ev24 receive the plane layouts, whose sizes
// the dumps in hybridrawSetOutInfoTvArido use later.
int hybridrawPrepareBokehImage(AlgoProcessData* data, DIZAlgoBase_V2& object, HybridRawProcess_OutputParamsV3& out,
                               bool isNegEv24Enable, DizBufferPlanes& ev12, DizBufferPlanes& ev24) {
    HybridRawGlobalObject* record = hybridraw3::recordOf(data);
    if (record == nullptr || record->pBokehNegEv12ImgPtr == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pBokehNegEv12Img:%p", record != nullptr ? record->pBokehNegEv12ImgPtr : nullptr);
        return -1;
    }
    // Describes one warped image so that both go through the same steps. info and planes are
    // references, so a record created in the loop lands in the hand-off and the lock fills the
    // caller's planes.
    struct Warp {
        void* buffer;
        void*& info;
        DizBufferPlanes& planes;
        const char* recordName;  // the names in the lines of a missing record and of a failed preparation
        const char* imageName;
        const char* planesName;
    };
    Warp warps[2] = {{record->pBokehNegEv12ImgPtr, out.bokehHandOff.warpNegEv12ImageInfo, ev12, "warpNegEv12ImageInfo",
                      "pBokehNegEv12Img", "bokehNegEv12ImgPlanes"},
                     {isNegEv24Enable ? record->pBokehNegEv24ImgPtr : nullptr, out.bokehHandOff.warpNegEv24ImageInfo,
                      ev24, "warpNegEv24ImageInfo", "bokehNegEv24ImgPlanes", "bokehNegEv24ImgPlanes"}};
    const WarpNegImageInfo* prepared[2] = {};
    for (int k = 0; k < 2; ++k) {
        Warp& w = warps[k];
        // With the EV-24 image switched off its buffer is null here, so no record is made, nothing
        // is locked and ev24 stays untouched.
        if (w.buffer == nullptr) continue;
        if (w.info == nullptr) w.info = makeWarpInfo();
        auto* info = static_cast<WarpNegImageInfo*>(w.info);
        if (info == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "%s:%p", w.recordName, w.info);
            return -1;
        }
        if (camDizBufferLockPlanes(w.buffer, &w.planes, 48, -1, stepinput::oneEmptyEntry()) != 0) return -1;
        setImageBuffer(info->image, w.buffer);
        if (object.prepareImage(&w.planes, &info->image, data, 0) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare %s failed %s:%p, warpImage:%p!", w.imageName, w.planesName,
                     static_cast<void*>(&w.planes), static_cast<void*>(&info->image));
            return -1;
        }
        // Noted only after every step for this image succeeded, so the lines below print no image
        // that was skipped.
        prepared[k] = info;
    }
    // The EV-24 image's line (info), then the EV-12 image's (error level).
    if (const WarpNegImageInfo* i = prepared[1])
        DIZ_LOGI(ALGO_HYBRIDRAW, "pBokehNegEv24Img data:%p, width:%d height:%d, stride:%d, scanline:%d",
                 static_cast<void*>(i->image.planes[0].data), i->image.imageWidth, i->image.imageHeight,
                 i->image.planes[0].stride, i->image.planes[0].scanline);
    if (const WarpNegImageInfo* i = prepared[0])
        DIZ_LOGE(ALGO_HYBRIDRAW, "pBokehNegEv12Img data:%p, width:%d height:%d, stride:%d, scanline:%d",
                 static_cast<void*>(i->image.planes[0].data), i->image.imageWidth, i->image.imageHeight,
                 i->image.planes[0].stride, i->image.planes[0].scanline);
    return 0;
}

namespace {

// "<dump path>hybridRawDump/<dump name><tail>" in a 256-byte name (a longer one is cut).
std::string handOffPath(const char* tailFormat, unsigned a, unsigned b) {
    char tail[96];
    std::snprintf(tail, sizeof(tail), tailFormat, a, b);
    char path[256];
    std::snprintf(path, sizeof(path), "%shybridRawDump/%s%s", DIZDump::getDumpPath().c_str(),
                  hybridraw3::gDumpName.c_str(), tail);
    return path;
}

// Names the file after stride and scanline, the layout in memory, rather than the visible size; a
// reader needs these to find the rows. Stride 2048, scanline 1500, identity 17 and kind "negev"
// give "_rawdump_2048x1500_17_negev.yuv". The length comes from the locked buffer's planes.
void dumpWarped(AlgoProcessData* data, const WarpNegImageInfo* lib, const DizBufferPlanes& planes, const char* kind) {
    if (lib == nullptr || lib->image.planes[0].data == nullptr) return;
    char tail[96];
    std::snprintf(tail, sizeof(tail), "_rawdump_%dx%d_%lld_%s.yuv", lib->image.planes[0].stride,
                  lib->image.planes[0].scanline, static_cast<long long>(data->identity), kind);
    char path[256];
    std::snprintf(path, sizeof(path), "%shybridRawDump/%s%s", DIZDump::getDumpPath().c_str(),
                  hybridraw3::gDumpName.c_str(), tail);
    DIZDump::dumpImage(path, lib->image.planes[0].data, planes.size);
}

// One table's log line and, with dump, its file: the depth table as useWidth x useHeight
// elements of 8 bytes, the others as bufferSize bytes.
template <class Table>
void reportTable(const char* name, const Table* t, const char* tailFormat, bool depth, int dump) {
    if (t == nullptr) return;
    DIZ_LOGI(ALGO_HYBRIDRAW, "%s:%p, srcWidth:%d %d useWidth:%d %d bufferSize:%d", name, t->table, t->srcWidth,
             t->srcHeight, t->useWidth, t->useHeight, t->bufferSize);
    if (dump == 0 || t->table == nullptr) return;
    // hybridrawInitRemapTableInfo sets no bufferSize, so the depth length is computed from the
    // used size, in 64 bits against overflow: 2000 x 1500 x 8 = 24,000,000. For the other tables a
    // refused size left bufferSize at 0 or below, and the next test then writes no file.
    const int64_t bytes = depth ? static_cast<int64_t>(t->useWidth) * t->useHeight * 8 : t->bufferSize;
    if (bytes < 1 || bytes > INT32_MAX) return;
    const std::string path = handOffPath(tailFormat, static_cast<unsigned>(t->useWidth), static_cast<unsigned>(t->useHeight));
    hybridRawDumpDataV3(static_cast<const char*>(t->table), path.c_str(), static_cast<int>(bytes));
}

}  // namespace

void hybridRawDumpDataV3(const char* data, const char* path, int bytes) { hybridraw::dumpRaw(data, path, bytes, 1); }

// To be called after the library's pass, since it reads what that pass left in out. The pixels are
// not copied: the record already holds the image buffers, so only the describing values move.
int hybridrawSetOutInfoTvArido(AlgoProcessData* data, const HybridRawProcess_OutputParamsV3& out,
                               const HybridRawProcess_InputParamsV3& params, const DizBufferPlanes& ev12,
                               const DizBufferPlanes& ev24, int dump) {
    HybridRawGlobalObject* record = hybridraw3::recordOf(data);
    if (data == nullptr || record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawSetBokehNegImage pParam is nullptr");
        return -1;
    }
    record->fusionFrameNum = out.bokehHandOff.fusionFrameNum;
    record->fusionFrameStatus = out.bokehHandOff.fusionFrameStatus;
    // The length is that of the record's array, so the hand-off's crop must be at least as large.
    std::memcpy(record->crop, out.bokehHandOff.crop, sizeof(record->crop));
    DIZ_LOGE(ALGO_HYBRIDRAW, "fusionFrameNum:%d fusionFrameStatus:%d, crop %d %d %d %d", record->fusionFrameNum,
             record->fusionFrameStatus, record->crop[0], record->crop[1], record->crop[2], record->crop[3]);
    if (WarpNegImageInfo* ev0 = record->pBokehEv0ImgInfo) {
        ev0->isEnable = 1;
        // The EV-0 index comes from the request's reference frame, not from a library record, and
        // is clamped into the frames of this pass; a negative value selects frame 0.
        ev0->frameIdx = clampFrame(hybridraw::paramOf<int>(*data->pParamsHolder, stageKey(StageKey::RefFrameIndex)),
                                   params.frameNum);
        if (ev0->frameIdx < kHybridRawMaxFrames) copyExposure(*ev0, params.metaDatas[ev0->frameIdx]);
    }
    const auto* ev12Lib = static_cast<const WarpNegImageInfo*>(out.bokehHandOff.warpNegEv12ImageInfo);
    const auto* ev24Lib = static_cast<const WarpNegImageInfo*>(out.bokehHandOff.warpNegEv24ImageInfo);
    // Without an EV-12 buffer there is neither a dump nor a change to the copy. The dump comes
    // from the library's own record, so it is written even when isEnable is 0.
    if (record->pBokehNegEv12ImgPtr != nullptr) {
        if (dump != 0) dumpWarped(data, ev12Lib, ev12, "negev");
        publishWarp(ev12Lib, record->pBokehNegEv12ImgInfo, params.frameNum, params.metaDatas, "warpNegEv12ImageInfo",
                    "warpNegEv12ImageInfo");
    }
    // The EV-24 frame's index is held to the request's frames.
    if (record->pBokehNegEv24ImgPtr != nullptr) {
        if (dump != 0) dumpWarped(data, ev24Lib, ev24, "negevpsl");
        publishWarp(ev24Lib, record->pBokehNegEv24ImgInfo, data->frameNum, params.metaDatas, "warpNeg24EvImageInfo",
                    "warpNegNeg24EvImageInfo");
    }
    reportTable("pDepthRemapTableInfo", record->pDepthRemapTableInfo, "_remaptable_%ux%u_out.data", true, dump);
    reportTable("pMotionMask", record->pMotionMask, "_motionmask_%ux%u.data", false, dump);
    reportTable("pBaseTag", record->pBaseTag, "_basetag_%ux%u.data", false, dump);
    reportTable("pEv12FlowXInfo", record->pEv12FlowXInfo, "_ev12flowx_%ux%u.data", false, dump);
    reportTable("pEv12FlowYInfo", record->pEv12FlowYInfo, "_ev12flowy_%ux%u.data", false, dump);
    reportTable("pEv24FlowXInfo", record->pEv24FlowXInfo, "_ev24flowx_%ux%u.data", false, dump);
    reportTable("pEv24FlowYInfo", record->pEv24FlowYInfo, "_ev24flowy_%ux%u.data", false, dump);
    return 0;
}

}  // namespace android
