// Process-type dispatch of the staged bokeh and face-rectify steps, and the Ultra HDR source
// steps (P010 source copy, source codecs).
#include "DIZStepDispatch.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"

namespace android {

namespace {

using StageFn = int (*)(AlgoProcessData*);

// Pairs a process type with the function that serves it. A dispatcher reads the calling thread's
// type, looks it up with findStage and hands the row to runStage, so supporting another type means
// adding one row to the right table.
struct Stage {
    int32_t processType;
    StageFn fn;
};

constexpr int32_t kP010 = 54;
constexpr int32_t kP010Qc = 0x7FA30C0A;
constexpr uint32_t kTagJpegOrientation = 0x70003;  // ANDROID_JPEG_ORIENTATION

// The thread id keeps stages on different threads apart within one params holder: thread 4321
// reads process_type4321. The lookup must therefore run on the thread the type was stored for,
// since another thread builds a different key.
std::string processTypeKey() { return "process_type" + std::to_string(gettid()); }

// A missing request or holder reads every key as absent.
template <typename T>
T readParam(AlgoProcessData* data, const std::string& key, T defaultValue) {
    // Dispatchers can take a null request because of this check: their default of 0 matches no
    // table row, as the lowest listed type is 1.
    if (data == nullptr || data->pParamsHolder == nullptr) return defaultValue;
    return data->pParamsHolder->get<T>(key, defaultValue);
}

std::string holderText(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return std::string();
    return data->pParamsHolder->dumpValues();
}

// Linear search that returns the first match, so a second row with the same type would be
// unreachable. The result points into the table itself; null means the type is not handled.
const Stage* findStage(const Stage* table, size_t count, int32_t type) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].processType == type) return &table[i];
    }
    return nullptr;
}

// The stage's status is neither the step's result nor logged.
void runStage(const Stage& stage, AlgoProcessData* data) { (void)stage.fn(data); }

template <size_t N>
int dispatchBokeh(const char* step, const Stage (&table)[N], AlgoProcessData* data) {
    AutoTimeCalculater timer(step, 20, 0);
    const std::string key = processTypeKey();
    // An absent key gives 0, which no table lists, so it ends in the -1 branch below.
    const int32_t type = readParam<int32_t>(data, key, 0);
    DIZ_LOGI(LOGIC, "get processType: %s, %d", key.c_str(), type);
    const Stage* stage = findStage(table, N, type);
    if (stage == nullptr) {
        DIZ_LOGE(LOGIC, "get processType: %s, %d, paramholder: %s", key.c_str(), type, holderText(data).c_str());
        return -1;
    }
    runStage(*stage, data);
    return 0;
}

// These three adapt a two-argument call to StageFn by fixing the stage number: type 88, for
// example, ends in doTavrvAridoSetSegResult(data, 2).
int segResultStage1(AlgoProcessData* data) { return doTavrvAridoSetSegResult(data, 1); }
int segResultStage2(AlgoProcessData* data) { return doTavrvAridoSetSegResult(data, 2); }
int segResultStage3(AlgoProcessData* data) { return doTavrvAridoSetSegResult(data, 3); }

#define DIZ_STAGE(type, fn) {type, fn}

// The numbers are labels, not a run order: row 1005 of the sub-algorithm table orders these as 4,
// then 3, then 5.
const Stage kParallelBokehStages[] = {
    DIZ_STAGE(3, dvAridoCalDepthMap),         DIZ_STAGE(4, initBokehProcessParam),
    DIZ_STAGE(5, dvAridoDoeffect),            DIZ_STAGE(6, hdrCopyMdOutputBuffer),
    DIZ_STAGE(7, bokehcopyMdOutputBuffer),    DIZ_STAGE(8, bokehcopyHdrOutputBuffer),
    DIZ_STAGE(9, bokehCopyInputBufferToOutput), DIZ_STAGE(10, bokehCopyOutputBuffer),
};

const Stage kMdStages[] = {DIZ_STAGE(11, doMdInit), DIZ_STAGE(12, doMdProcess), DIZ_STAGE(13, doMdUinit)};

const Stage kBokehHdrStages[] = {
    DIZ_STAGE(14, dvAridoHdrInit), DIZ_STAGE(15, dvAridoHdrProcess), DIZ_STAGE(16, dvAridoHdrUinit)};

const Stage kTRBokehStages[] = {
    DIZ_STAGE(34, checkAndInitTRBokeh), DIZ_STAGE(35, dvAridoTRProcess),
    DIZ_STAGE(36, calcTRBokehDepthMap), DIZ_STAGE(37, getBokehDepthMap),
    DIZ_STAGE(38, doTRBokehMatting),    DIZ_STAGE(39, doTRBokehEffect),
    DIZ_STAGE(40, initTRBokehProcessParam), DIZ_STAGE(41, doTRBokehReset),
    DIZ_STAGE(42, doTRBokehSpotLightImageParal),
};

// Keep these types in step with kListedSlots of the sub-algorithm table: its row 1086 uses 45 to
// 50 and 52, and each of those needs a row here to be dispatched.
const Stage kTavrvAridoStages[] = {
    DIZ_STAGE(45, doTavrvAridoCalDepthMap),
    DIZ_STAGE(46, checkInitProcess),
    DIZ_STAGE(47, initTavrvAridoProcessParam),
    DIZ_STAGE(48, doTavrvAridoDoeffect),
    DIZ_STAGE(49, doTavrvAridoCalDepthMapSetMaster),
    DIZ_STAGE(50, doTavrvAridoDoHairRefine),
    DIZ_STAGE(51, tavrvAridoCopyBeforeFBBuffer),
    DIZ_STAGE(52, doTavrvAridoCalDepthMapSetSlave),
    DIZ_STAGE(53, doTavrvAridoSetHRStageOneResult),
    {87, segResultStage1},
    {88, segResultStage2},
    {89, segResultStage3},
};

const Stage kFaceRectifyStages[] = {
    DIZ_STAGE(1, faceRectifyLineDetectProcessV3),
    DIZ_STAGE(2, faceRectifyProcessV3),
    DIZ_STAGE(69, faceRectifyProcessDiffV3),
    DIZ_STAGE(70, faceRectifyProcessRemapV3),
};

#undef DIZ_STAGE

}  // namespace

int dvAridoProcessItf(AlgoProcessData* data) {
    return dispatchBokeh("dvAridoProcessItf", kParallelBokehStages, data);
}

int doMdProcessItf(AlgoProcessData* data) { return dispatchBokeh("doMdProcessItf", kMdStages, data); }

int dvAridoHdrProcessItf(AlgoProcessData* data) {
    return dispatchBokeh("dvAridoHdrProcessItf", kBokehHdrStages, data);
}

int doTRBokehProcessItf(AlgoProcessData* data) {
    return dispatchBokeh("doTRBokehProcessItf", kTRBokehStages, data);
}

int doTavrvAridoProcessItf(AlgoProcessData* data) {
    return dispatchBokeh("doTavrvAridoProcessItf", kTavrvAridoStages, data);
}

// Unlike in dispatchBokeh, an unlisted type is not an error: a null request or type 5 just passes
// between the E and X log lines and gives 0.
int doFaceRectifyProcessItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doFaceRectifyProcessItf", 0, 0);
    DIZ_LOGI(LOGIC, "E");
    const int32_t type = readParam<int32_t>(data, processTypeKey(), 0);
    const size_t count = sizeof(kFaceRectifyStages) / sizeof(kFaceRectifyStages[0]);
    if (const Stage* stage = findStage(kFaceRectifyStages, count, type)) runStage(*stage, data);
    DIZ_LOGI(LOGIC, "X");
    return 0;
}

int doCopyUltraHDRInfoP010(AlgoProcessData* data) {
    AutoTimeCalculater timer("doCopyUltraHDRInfoP010", 20, 0);
    // Passing this check proves that data and its params holder are not null, because readParam
    // would otherwise have returned false. The dereferences below rely on that, so it must stay
    // first.
    if (!readParam<bool>(data, "ultra_hdr_enable", false)) {
        DIZ_LOGE(LOGIC, "ultra hdr is not enable!");
        return -1;
    }
    // Returns success without touching the record, so whatever it held before stays.
    if ((data->capMode == 0 || data->capMode == 1) && readParam<bool>(data, "livephoto_enable", false)) {
        DIZ_LOGI(LOGIC, "filter restoration is not supported for livephoto, do not need to copy P010 for srcImage.");
        return 0;
    }
    void* source = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    params_list_t attrs(1);
    // An empty slot is not handed to the host (it has no format to describe): not P010.
    const int descRet = source != nullptr ? camDizBufferDesc(source, &desc, attrs) : -1;
    const int32_t format = static_cast<int32_t>(desc.format);
    if (descRet != 0 || (format != kP010 && format != kP010Qc)) {
        DIZ_LOGE(LOGIC, "input buffer format is not P010");
        return -1;
    }
    // Having nowhere to keep the copy counts as success. Testing this before copying means no
    // buffer is made that would have no owner.
    UltraHDRInfo* info = data->pSrcUltraHDRInfo;
    if (info == nullptr) {
        DIZ_LOGE(LOGIC, "pProcData->pSrcUltraHDRInfo is NULL!");
        return 0;
    }
    void* value = nullptr;
    size_t count = 0;
    // Orientation is optional: without the tag the parameter is left as it was and the copy still
    // goes ahead. It is stored before the copy, so it stays set even when the copy fails.
    if (data->logicMeta[0] != nullptr &&
        DIZMetadata::getMetadata(data->logicMeta[0], kTagJpegOrientation, &value, &count) == 0 && value != nullptr &&
        count > 0) {
        const int32_t orientation = *static_cast<const int32_t*>(value);
        data->pParamsHolder->set<int32_t>("jpegr_src_image_orientation", orientation);
        DIZ_LOGI(LOGIC, " orientation: %d", orientation);
    }
    // Copied before the old buffers are released, so a failure leaves the record as it was.
    void* copy = DIZUtils::copyHardwareBuffer(source, nullptr, false);
    // A failed copy is reported rather than answered with success and an empty record.
    if (copy == nullptr) {
        DIZ_LOGE(LOGIC, "copy of the P010 source failed");
        return -1;
    }
    // Both fields own their buffers: a copy from an earlier run and a stale NV21 image go back.
    if (info->p010Image != nullptr) DIZMemTrace::HardwareBuff::release(info->p010Image, dizBaseName(__FILE__), __LINE__);
    info->p010Image = copy;
    if (info->hwBuffer0 != nullptr) DIZMemTrace::HardwareBuff::release(info->hwBuffer0, dizBaseName(__FILE__), __LINE__);
    // With hwBuffer0 null, both codec steps below return 0 until an image is put there again.
    info->hwBuffer0 = nullptr;
    return 0;
}

int doJpegrSrcCodecProcessItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doJpegrSrcCodecProcessItf", 20, 0);
    if (data == nullptr) return 0;
    const UltraHDRInfo* info = data->pSrcUltraHDRInfo;
    if (info != nullptr && info->p010Image != nullptr && info->hwBuffer0 != nullptr) {
        return DIZUltraHdr::jpegrSrcCodec(data);
    }
    return 0;
}

int doJpegSrcCodecProcessItf(AlgoProcessData* data) {
    AutoTimeCalculater timer("doJpegSrcCodecProcessItf", 20, 0);
    // The default of -1 also turns away a null request, which is what allows data to be
    // dereferenced below.
    if (readParam<int32_t>(data, "capture_job_type", -1) != 1) return 0;
    if (readParam<bool>(data, "ultra_hdr_enable", false)) return 0;
    const UltraHDRInfo* info = data->pSrcUltraHDRInfo;
    if (info != nullptr && info->hwBuffer0 != nullptr) return jpegSrcCodec(data);
    return 0;
}

}  // namespace android
