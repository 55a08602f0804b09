// Reference (quick) path: converts the request's first frame between HLG and sRGB with the quick
// library, on the one worker "RefHdrTransform" of its pool (built at the first call); the entry points
// wait for their task. sRGB-in runs keep and publish the destination tables, HLG-in runs hand a
// gain map over and clear them.
#include <cstdio>
#include <cstring>
#include <exception>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/DIZThreadPoolA.h"
#include "hdrtransform/HdrTransformGainMap.h"
#include "hdrtransform/HdrTransformGamma.h"
#include "hdrtransform/HdrTransformRef.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/HdrTransformStage.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {

namespace {

// Runs the quick library on a single worker thread, so that one task at a time uses the reference
// object, its handle and its two gamma caches. An sRGB-in run opens the handle and, on success,
// stores its destination tables in the caches. The HLG-in run that follows works on that open
// handle, takes the cached tables as its source gamma, then clears the caches and closes the
// handle. The order sRGB-in, then HLG-in therefore matters, and the state between the two lives in
// the object and not in the request.
bool gRefHandle = false;  // the reference object's library handle exists (pool thread only)

constexpr const char* kRefHlgKey = "refHdrTransformHLGGamma";
constexpr const char* kRefSrgbKey = "refHdrTransformSRGBGamma";

// The flag falls together with the object, because a handle cannot outlive the object it belongs
// to.
void destroyRef() {
    hdrtrans::deleteTracked(pHDRTransformRef, __FILE__, __LINE__);
    gRefHandle = false;
}

// The tables an earlier run published under the two keys, released; both keys become 0.
void releasePublished(AlgoProcessData* request) {
    for (const char* key : {kRefHlgKey, kRefSrgbKey}) {
        auto* table = static_cast<int32_t*>(
            dizrec::takeKeyedBlock(request->pParamsHolder, key, DIZMemTrace::Kind::Object));
        hdrtrans::deleteTrackedArray(table, __FILE__, __LINE__);
        // Set to 0 so that no later reader of the key gets the address of a freed table.
        request->pParamsHolder->set<long>(key, 0);
    }
}

// Publishes a copy, because the cache is overwritten or cleared by later runs. The parameter holds
// the table's address as a number and owns the block until releasePublished takes it back. If the
// allocation fails the key keeps its value, which is 0 after a release.
void publish(AlgoProcessData* request, const char* key, const int32_t* cache) {
    int32_t* table = hdrtrans::newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    if (table == nullptr) return;
    std::memcpy(table, cache, sizeof(int32_t) * kHdrGammaTableSize);
    request->pParamsHolder->set<long>(key, static_cast<long>(reinterpret_cast<intptr_t>(table)));
}

camera_metadata* chosenMetadata(AlgoProcessData* request, bool srgbIn) {
    // Entry 1 is used only for an sRGB-in run with that algorithm enabled; every other run uses
    // entry 0.
    const int k = srgbIn && isAlgoEnabled(request, static_cast<AlgoType>(37)) ? 1 : 0;
    int32_t direct = 0;
    const bool b2yDirect = glue::jsonFirstInt("com.tavro.b2y.direct", &direct) && direct != 0;
    // The physical camera's metadata needs the JSON switch, rear bokeh mode and a non-null entry
    // together. If one is missing, the logical entry is returned, which may be null, so the caller
    // checks it.
    if (b2yDirect && request->capMode == DIZ_CAPMODE_REAR_BOKEH && request->physicMeta[k] != nullptr)
        return request->physicMeta[k];
    return request->logicMeta[k];
}

// With values set it reads entries up to 256 of both tables, so both must be allocated by then.
// Without it only the addresses are logged.
void logTables(const char* head, const HDRTransformProcess_OutputParams& out, bool values) {
    if (!values) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM,
                 "before process, outputParams: hlgDstGammaTable %p, srgbDstGammaTable %p, aitmGTMCurve %p, "
                 "outputNativeHandle %p",
                 static_cast<void*>(out.hlgDstGammaTable), static_cast<void*>(out.srgbDstGammaTable),
                 static_cast<void*>(out.aitmGTMCurve), out.outputNativeHandle);
        return;
    }
    const int32_t* h = out.hlgDstGammaTable;
    const int32_t* s = out.srgbDstGammaTable;
    DIZ_LOGI(ALGO_HDR_TRANSFORM,
             "%s, outputParams: hlgDstGammaTable %p, srgbDstGammaTable %p, aitmGTMCurve %p, outputNativeHandle %p, "
             "out hlg gam[0] = %d, gam[50] = %d, gam[100] = %d, gam[256] = %d, out srgb gam[0] = %d, gam[50] = %d, "
             "gam[100] = %d, gam[256] = %d",
             head, static_cast<const void*>(h), static_cast<const void*>(s), static_cast<void*>(out.aitmGTMCurve),
             out.outputNativeHandle, h[0], h[50], h[100], h[256], s[0], s[50], s[100], s[256]);
}

void dumpBuffer(const DizBufferPlanes& view, const std::string& name, int64_t frameId, const char* what,
                const char* tail) {
    char path[512];
    // The size in the file name is the row stride and scanline of the first plane, so it describes
    // the memory layout and may be larger than the picture.
    std::snprintf(path, sizeof(path), "%shdrTransformDump/%s_rawdump_%dx%d_%lld_hdrtrans_ref_%s_%s.yuv",
                  DIZDump::getDumpPath().c_str(), name.c_str(), view.planes[0].rowStride, view.planes[0].scanline,
                  static_cast<long long>(frameId), what, tail);
    DIZDump::dumpImage(path, view.planes[0].data, view.size);
}

// Does one conversion in either direction. Buffers and tables gather in b, in and out as the run
// proceeds, and both the fail helper and the normal end hand them to releaseProcessResources, so a
// new early return has to go through fail. The caller must have a loaded reference object.
int runReference(AlgoProcessData* request, hdrtrans::RunRecords& rec, hdrtrans::StageBuffers& b, bool srgbIn) {
    HDRTransformProcess_InputParams& in = rec.in;
    HDRTransformProcess_OutputParams& out = rec.out;
    auto fail = [&](int status) {
        releaseProcessResources(status, request, b.output, b.images, b.mask, in, out);
        // Cleared after the release so that b no longer points at the output and mask buffers.
        b.output = b.mask = nullptr;
        return status;
    };
    const std::string name = hdrtrans::dumpName(request);
    void* input = request->dizInputBuff[0].imageBuffer;
    DizBufferPlanes inView, outView, maskView;
    hdrtrans::lockedView(input, inView, 0x30);
    // Both directions need P010 input and the Ultra HDR parameter; an HLG-in run is no exception,
    // although its output is NV21.
    if (!glue::param<bool>(request, "ultra_hdr_enable", false) ||
        (inView.format != DIZ_FMT_P010 && inView.format != DIZ_FMT_P010_QC)) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "input buffer is not P010,return error!");
        return fail(-1);
    }
    if (!b.newInput(input)) return fail(-1);
    if (pHDRTransformRef->prepareImage(&inView, &b.images.image[0], request, 0) != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepareImage failed!");
        return fail(-1);
    }
    pHDRTransformRef->printfImage(&b.images.image[0]);
    camera_metadata* meta = chosenMetadata(request, srgbIn);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "metaAddr is Null!!");
        return fail(-1);
    }
    UltraHDRInfo* info = request->pUltraHDRInfo;
    // Without the request's Ultra HDR record there is nowhere to hand the gain map: the run is refused.
    if (!srgbIn && info == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pUltraHDRInfo is null!");
        return fail(-1);
    }
    const char* direction = srgbIn ? "srgb_to_hlg_p010" : "hlg_to_srgb_nv21";
    const bool dump = hdrtrans::debugProperty("persist.camera.hdrtrans.debug") != 0;
    if (dump) dumpBuffer(inView, name, request->dizInputBuff[0].frameId, srgbIn ? "srgb_to_hlg" : "hlg_to_srgb", "p010_in");
    // The record takes a writable char pointer, so the name is copied with its terminator. The
    // vector must live until processing and the parameter dump are over, as the record holds only
    // its address.
    std::vector<char> stamp(name.begin(), name.end());
    stamp.push_back('\0');
    const bool master = hdrtrans::masterMode(request);
    in.FrameNum = 1;
    in.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    in.kernelSize = 3;
    in.sigma = 3.0f;
    in.scale = 2;
    in.width = static_cast<int32_t>(inView.width);
    in.height = static_cast<int32_t>(inView.height);
    in.inputNativeHandle = camDizBufferGetHandle(input, stepinput::oneEmptyEntry());
    in.timeStamp = stamp.data();
    // Outside the master modes both directions use gamma alone. In a master mode, sRGB-in uses
    // gamma alone, while HLG-in uses the LUT and sharpening without gamma.
    in.GammaEnable = master ? (srgbIn ? 1 : 0) : 1;
    in.LutEnable = master ? (srgbIn ? 0 : 1) : 0;
    in.SharpenEnable = in.LutEnable;
    // Has to run before sensorName, which returns the stored name used to look up the two
    // sharpening values.
    hdrtrans::readSensorName(request, meta);
    const std::string sensor = hdrtrans::sensorName();
    // The defaults 3 and 3.0 set above remain when the configuration has no entry for this sensor.
    hdrtrans::jsonFirst("MASTER_MODE_SHARPENING_KERNEL_SIZE", sensor, &in.kernelSize);
    hdrtrans::jsonFirst("MASTER_MODE_SHARPENING_SIGMA", sensor, &in.sigma);
    // The colour matrix is requested only for HLG-in runs; an sRGB-in run allocates its source
    // tables without it.
    if (!hdrtrans::allocateSourceTables(in, !srgbIn && hdrtrans::wantsColourMatrix(request))) return fail(-1);
    hdrtrans::Summary summary;
    // Zeroed memory matters here, because getHDRMetadata leaves some fields untouched when their
    // tag is absent.
    summary.record = static_cast<HdrTransformMetadataHDR*>(
        DIZMemTrace::Native::calloc(1, sizeof(HdrTransformMetadataHDR), __FILE__, __LINE__));
    if (summary.record == nullptr) return fail(-1);
    summary.own = true;
    // The summary is read from logical metadata 0, whichever entry chosenMetadata returned for the
    // gamma.
    getHDRMetadata(request, 0, summary.record);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "getHDRMetadata not from HR!");
    if (dump) printHdrTransformMetadataHDR(*summary.record);
    in.Metadatas[0] = summary.record;
    hdrtrans::logInputRecord(in);
    const uint32_t format = srgbIn ? DIZ_FMT_P010 : DIZ_FMT_NV21;
    Image outImage{};
    // The chain stops at the first failure, so a buffer that was not allocated is neither locked
    // nor prepared. The comma expression stores the buffer pointer in the image before
    // prepareImage sees it.
    if (DIZMemTrace::HardwareBuff::allocate(inView.width, inView.height, format, &b.output, 0x20003, __FILE__,
                                            __LINE__) != 0 ||
        b.output == nullptr || !hdrtrans::lockedView(b.output, outView, 0x30) ||
        (std::memcpy(outImage.reserved160, &b.output, sizeof(b.output)),
         pHDRTransformRef->prepareImage(&outView, &outImage, request, 0) != 0)) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&outView),
                 static_cast<void*>(&outImage));
        return fail(-1);
    }
    // Only HLG-in runs produce a gain map, so only they need a mask buffer.
    if (!srgbIn && b.prepareGainMask(*pHDRTransformRef, request, in, out, maskView, stepinput::oneEmptyEntry(), false) != 0) return fail(-1);
    // Both destination tables must exist before processing, since the log and the copy into the
    // caches read them afterwards.
    if (!hdrtrans::allocateDestinationTables(out)) return fail(-1);
    out.outputNativeHandle = camDizBufferGetHandle(b.output, stepinput::oneEmptyEntry());
    VimoHdrTransform& ref = *pHDRTransformRef;
    hdrtrans::GammaRules rules;
    // Published tables are not consulted here; the object's caches carry the gamma from one run to
    // the next. When entry 256 of either is 0, the gamma code goes on to its other sources.
    rules.usePublished = false;
    rules.cachedHlg = ref.mFirstGammaCache;
    rules.cachedSrgb = ref.mSecondGammaCache;
    rules.toneCurveCheck = "GammaCheck_hlg from ANDROID_TONEMAP_CURVE_GREEN";
    rules.hlgMode = 4;
    rules.srgbMode = 5;
    // Mode 6 is used only for an sRGB-in run in a master mode; otherwise the value equals
    // srgbMode.
    rules.srgbModeWithMetaHlg = srgbIn && master ? 6 : 5;
    hdrtrans::fillGammaTables(request, meta, *summary.record, rules, in.hlgGammaTable, in.srgbGammaTable);
    logTables("before process", out, false);
    const int r = ref.processImage(&b.images, &outImage, &in, &out, nullptr, TIME_PROCESS_NONE);
    logTables("after process", out, true);
    summary.release();
    // The summary has just been released, but the record is still read by the dump and the final
    // release, so its pointer must not stay.
    in.Metadatas[0] = nullptr;
    // Dumping comes before releaseProcessResources, while the output buffer and the tables still
    // exist.
    if (dump) {
        dumpBuffer(outView, name, request->dizInputBuff[0].frameId, direction, "out");
        hdrTransformSaveParametes(request, &in, &out, CALLER_REFERENCE, direction, "hdrTransformDump");
    }
    if (r == 0) {
        const int32_t* h = out.hlgDstGammaTable;
        const int32_t* s = out.srgbDstGammaTable;
        DIZ_LOGI(ALGO_HDR_TRANSFORM,
                 "copy dst gamma, outputParams.hlg gam[0]: %d, gam[100]: %d, gam[256]: %d outputParams.srgb gam[0]: "
                 "%d, gam[100]: %d, gam[256]: %d",
                 h[0], h[100], h[256], s[0], s[100], s[256]);
        // The tables cross over: the first cache takes the sRGB destination table and the second
        // the HLG one. The gamma rules above and the publishing below use the first cache in the
        // HLG role and the second in the sRGB role, so all three places must change together.
        std::memcpy(ref.mFirstGammaCache, s, sizeof(ref.mFirstGammaCache));
        std::memcpy(ref.mSecondGammaCache, h, sizeof(ref.mSecondGammaCache));
        if (srgbIn) {
            releasePublished(request);  // an earlier sRGB-in run's tables
            publish(request, kRefHlgKey, ref.mFirstGammaCache);
            publish(request, kRefSrgbKey, ref.mSecondGammaCache);
        } else {
            // The info pointer was checked for HLG-in runs near the top, so it can be dereferenced
            // here.
            hdrtrans::handOverGainMap(*info, *out.gainMask, true, dump, name, "quick");
        }
    }
    // An HLG-in run ends the pair even when processing failed. Zeroing makes entry 256 of both
    // caches 0, so the next run does not take old tables, and the published copies go as well.
    if (!srgbIn) {
        std::memset(ref.mFirstGammaCache, 0, sizeof(ref.mFirstGammaCache));
        std::memset(ref.mSecondGammaCache, 0, sizeof(ref.mSecondGammaCache));
        releasePublished(request);
    }
    // The flag counts for one run: a further call with the same request is treated as HLG-in
    // unless the flag is set again.
    request->pParamsHolder->set<bool>("hdr_trans_srgb_in", false);
    releaseProcessResources(r, request, b.output, b.images, b.mask, in, out);
    b.output = b.mask = nullptr;
    if (!srgbIn) {
        // Closes the handle that the sRGB-in run opened, after the buffers and tables have been
        // released. An sRGB-in run skips this and leaves the handle open for its partner.
        hdrTransformUninit(CALLER_REFERENCE);
        gRefHandle = false;
    }
    return r;
}

}  // namespace

namespace hdrtrans {

// Blocks until the worker has finished the task and returns its result. It must not be called from
// a task on the same pool: the only worker would wait for a task that cannot start.
int awaitTask(DIZThreadPoolA& pool, int (*task)(AlgoProcessData*), AlgoProcessData* request) {
    // A broken promise (stopped pool) must not escape into the host: answered -1.
    try {
        // get() also rethrows an exception raised inside the task, so a failed task ends as -1
        // too.
        return pool.commit(task, request).get();
    } catch (const std::exception& e) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "reference task did not complete: %s", e.what());
        return -1;
    }
}

// Built at the first reference call rather than at load, so a process without reference work
// (and a child forked from it) has no worker thread.
DIZThreadPoolA& referencePool() {
    // Initialisation of a local static is thread-safe, so simultaneous first calls still build one
    // pool. The count of 1 makes tasks run in turn, which lets them use the reference object and
    // its flag without a lock; a larger count would need one.
    static DIZThreadPoolA pool(1, false, "RefHdrTransform");
    return pool;
}

}  // namespace hdrtrans

// Runs on the pool's worker. A second registration keeps the existing object and answers 0. If the
// library does not load, the new object is deleted again, so the next call starts afresh.
int doHdrTransformRefRegister(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("doHdrTransformRefRegister");
    AutoTimeCalculater timer("doHdrTransformRefRegister", 20, 0);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "doHdrTransformRefRegister E");
    if (pHDRTransformRef != nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "pHDRTransformRef is not null!");
        return 0;
    }
    pHDRTransformRef = hdrtrans::newTracked<VimoHdrTransform>(__FILE__, __LINE__);
    if (pHDRTransformRef == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "construct pHDRTransformRef failed!");
        return -1;
    }
    const int ret = pHDRTransformRef->loadAlgoAPI(kHdrTransformQuickLib, kHdrTransformAlgoName);
    if (ret != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "loadAlgoAPI failed! ret = %d", ret);
        destroyRef();
        return -1;
    }
    std::memset(&gHdrTransformRefInitParams, 0, sizeof(gHdrTransformRefInitParams));
    hdrTransformInitParam(request, gHdrTransformRefInitParams);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "X");
    return 0;
}

// The order is handle, library, object: each step needs the one after it to be still in place.
// Without an object there is nothing to do and the answer is still 0.
int doHdrTransformRefUnregister(AlgoProcessData*) {
    DIZTraceScope trace("doHdrTransformRefUnregister");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "doHdrTransformRefUnregister E");
    if (pHDRTransformRef != nullptr) {
        // Unloading would leak a handle an sRGB-in run left (its HLG-in run never came): released first.
        if (gRefHandle) hdrTransformUninit(CALLER_REFERENCE);
        pHDRTransformRef->unLoadAlgoAPI();
        destroyRef();
    }
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "doHdrTransformRefUnregister X");
    return 0;
}

// Reads the direction from the request, opens the handle if the run is sRGB-in, and leaves the
// rest to runReference. It answers -1 when no object is registered.
int doHdrTransformRefProcess(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "Input param is null!");
        return 22;
    }
    if (pHDRTransformRef == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pHDRTransformRef is null!");
        return -1;
    }
    DIZTraceScope trace("doHdrTransformRefProcess");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "doHdrTransformRefProcess E");
    // Refilled on each call, though only an sRGB-in run passes it to the library.
    hdrTransformInitParam(request, gHdrTransformRefInitParams);
    hdrtrans::RunRecords rec;
    hdrtrans::StageBuffers buffers;
    const bool srgbIn = glue::param<bool>(request, "hdr_trans_srgb_in", false);
    rec.in.transTypeFlag = srgbIn ? HDR_TRANS_SRGB_TO_HLG : HDR_TRANS_HLG_TO_SRGB;
    // Every sRGB-in run initialises; the adapter releases a handle an earlier one left.
    if (srgbIn) {
        if (hdrTransformInit(pHDRTransformRef, gHdrTransformRefInitParams) != 0) {
            // The failed init has already deleted the object, so the pointer is cleared and the
            // next registration builds a new one.
            pHDRTransformRef = nullptr;
            return -1;
        }
        // Remembered so that unregistering can close the handle if no HLG-in run does.
        gRefHandle = true;
    }
    const int r = runReference(request, rec, buffers, srgbIn);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "doHdrTransformRefProcess X");
    return r;
}

// The timer starts before the task is queued, so its time includes waiting for earlier tasks on
// the worker.
int hdrTransformRefRegister(AlgoProcessData* request) {
    AutoTimeCalculater timer("hdrTransformRefRegister", 20, 0);
    return hdrtrans::awaitTask(hdrtrans::referencePool(), doHdrTransformRefRegister, request);
}

int hdrTransformRefUnregister(AlgoProcessData* request) {
    AutoTimeCalculater timer("hdrTransformRefUnregister", 20, 0);
    return hdrtrans::awaitTask(hdrtrans::referencePool(), doHdrTransformRefUnregister, request);
}

int hdrTransformRefProcess(AlgoProcessData* request) {
    AutoTimeCalculater timer("hdrTransformRefProcess", 20, 0);
    return hdrtrans::awaitTask(hdrtrans::referencePool(), doHdrTransformRefProcess, request);
}

}  // namespace android
