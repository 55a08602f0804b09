/*
 * Runs an AI noise reduction library on input frame 0 of a request, through one global object that
 * lives from register to unregister. Register loads the library and, on devices with enough
 * memory, initialises it as well; otherwise the first process call does so. Process locks the
 * frame, gets an output buffer, lets run build the image and parameter records, and commits the
 * output only on status 0. A mask found on the object joins the run as a second image and is freed
 * afterwards. A failed iceAinrInit deletes the object, so gIceAinrObj has to be read again after
 * that call.
 */
#include "iceainr/VimoIceAinr.h"

#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstring>
#include <string>

#include "DIZAlgoGrayImage.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZSlotZeroOutput.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

VimoIceAinr* gIceAinrObj = nullptr;

namespace {

// Filled by iceAinrInit and copied into the parameters of later runs by iceAinrGetProcessInfo, so
// it has to outlive the init call.
IceAinrInitParam gIceAinrInitParam{};

// In bytes and compared with a strict greater-than: a device reporting 12000000000 initialises
// during register, one reporting 8000000000 waits for a later iceAinrInit call.
constexpr int64_t kInitAtRegisterMemory = 10000000000LL;

// Deletes the object, whose destructor also frees a remaining mask. The library is neither
// uninitialised nor unloaded here, so a caller that has loaded it must do that first.
void destroyObject() {
    VimoIceAinr* obj = gIceAinrObj;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj, dizBaseName(__FILE__), __LINE__));
    delete obj;
    gIceAinrObj = nullptr;
}

// Takes exactly three integers: memory in MB, time in ms, reference memory in GB. With a missing
// entry or another count the fields keep their present values, which are 800, 1000 and 8 on a new
// object.
void readSetInfo(VimoIceAinr& obj) {
    size_t count = 0;
    const int32_t* v = stepinput::jsonInts("com.tavro.ice.ainr.set.info", &count);
    if (v == nullptr || count != 3) {
        DIZ_LOGI(ALGO_ICE_AINR, "com.tavro.ice.ainr.set.info is null");
        return;
    }
    obj.mRuntimeMemSize = v[0];
    obj.mProcessTime = v[1];
    obj.mMinMemory = v[2];
    DIZ_LOGI(ALGO_ICE_AINR, "get runtime memory size %dM, process time %dms, minMemory %dG", v[0], v[1], v[2]);
}

// Copies sizeof(T) bytes from the tag's data, so T has to match the type stored under the tag.
// Null metadata or a missing tag gives zero.
template <typename T>
T metaValue(camera_metadata* meta, uint32_t tag) {
    void* value = nullptr;
    T v{};
    if (meta != nullptr && DIZMetadata::getMetadata(meta, int(tag), &value) == 0 && value != nullptr)
        std::memcpy(&v, value, sizeof(v));
    return v;
}

// Frame 0 and, with a mask, the mask image; the output image. 0 or the first failing status.
int run(AlgoProcessData* data, VimoIceAinr& obj, DizBufferPlanes& in, DizBufferPlanes& outPlanes) {
    static yuvAINRParameters params;
    // The static record still holds the previous run's values. noiseBack depends on this clearing,
    // because iceAinrGetProcessInfo writes it only when its key is found.
    std::memset(&params, 0, sizeof(params));
    iceAinrGetProcessInfo(data, &params);
    DIZ_LOGI(ALGO_ICE_AINR,
             "inWxH: %dx%d, inDovuvScan: %dx%d, inFormat: %d, inPtr: %p, outWxoutH: %dx%d, outDovuvScan: %dx%d, "
             "outFormat: %d, outPtr:%p",
             int(in.width), int(in.height), int(in.planes[0].rowStride), int(in.planes[1].rowStride), int(in.format),
             in.planes[0].data, int(outPlanes.width), int(outPlanes.height), int(outPlanes.planes[0].rowStride),
             int(outPlanes.planes[1].rowStride), int(outPlanes.format), outPlanes.planes[0].data);
    static DIZAlgoBase::MultInputImage input;
    std::memset(&input, 0, sizeof(input));
    int status = obj.prepareImage(&in, &input.images[0], 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_ICE_AINR, "prepare input error, bufferPlanes: %p image: %p", static_cast<void*>(&in),
                 static_cast<void*>(&input.images[0]));
        return status;
    }
    input.imageNum = 1;
    // Without a mask imageNum stays 1, and the debug dump below uses the same count to decide
    // whether images[1] holds a picture.
    if (obj.maskBuffer != nullptr) {
        fillGrayImage(input.images[1], obj.maskBuffer, obj.maskWidth, obj.maskHeight);
        input.imageNum = 2;
        DIZ_LOGI(ALGO_ICE_AINR, "mask image buffer: %p", static_cast<void*>(obj.maskBuffer));
    }
    DIZAlgoBase::Image output{};
    status = obj.prepareImage(&outPlanes, &output, 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_ICE_AINR, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&outPlanes),
                 static_cast<void*>(&output));
        return status;
    }
    const int64_t start = getPresentTime();
    status = obj.multiProcess(&input, &output, &params, nullptr, 1);
    DIZ_LOGI(ALGO_ICE_AINR, "AINR processImage %d", status);
    DIZ_LOGI(ALGO_ICE_AINR, "process_time: %llu", static_cast<unsigned long long>(getPresentTime() - start));
    // The dumps come after the timing was logged, so writing them does not inflate process_time.
    if (stepinput::propertyInt("persist.camera.iceainr.debug", 0) != 0) {
        const std::string dir = DIZDump::getDumpPath() + "iceAinrdump/";
        obj.dumpAlgoImage(dir.c_str(), &input.images[0], 0, 0);
        obj.dumpAlgoImage(dir.c_str(), &output, 1, 0);
        if (input.imageNum == 2) obj.dumpAlgoImage(dir.c_str(), &input.images[1], 0, 1);
    }
    return status;
}

}  // namespace

VimoIceAinr::~VimoIceAinr() { clearMask(); }

// Can be called repeatedly: the pointer is reset after the free, so the calls from process,
// unregister and the destructor do not free one block twice.
void VimoIceAinr::clearMask() {
    if (maskBuffer != nullptr) DIZMemTrace::Native::free(maskBuffer, dizBaseName(__FILE__), __LINE__);
    maskBuffer = nullptr;
    maskWidth = 0;
    maskHeight = 0;
}

int iceAinrRegister(AlgoProcessData* data) {
    DIZTraceScope trace("iceAinrRegister");
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrRegister E");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_ICE_AINR, "pParam is null");
        return -1;
    }
    AutoMemCalculator meter("aiNr");
    int status = 0;
    // A second register returns -1 but keeps the existing object, and still goes on to read the
    // set info into it again.
    if (gIceAinrObj != nullptr) {
        DIZ_LOGE(ALGO_ICE_AINR, "gIceAinrObj is not null %p", static_cast<void*>(gIceAinrObj));
        status = -1;
    } else {
        gIceAinrObj = new VimoIceAinr();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(gIceAinrObj, sizeof(VimoIceAinr), dizBaseName(__FILE__), __LINE__));
        const int loaded = gIceAinrObj->loadAlgoAPI(kIceAinrLibPath, "ICE_AINR");
        if (loaded != 0) {
            destroyObject();
            DIZ_LOGE(ALGO_ICE_AINR, "loadAlgoAPI failed: %d", loaded);
            return loaded;
        }
        // A missing holder or entry gives 0, which is below the threshold for early initialisation
        // and makes iceAinrGetInfo scale by 1.
        gIceAinrObj->mTotalMemory =
            data->pParamsHolder != nullptr ? data->pParamsHolder->get<long long>("total_memory", 0) : 0;
        DIZ_LOGI(ALGO_ICE_AINR, "totalMemory: %lld", static_cast<long long>(gIceAinrObj->mTotalMemory));
        if (gIceAinrObj->mTotalMemory > kInitAtRegisterMemory) {
            status = iceAinrInit();
            // iceAinrInit has already deleted the object on failure, so going on to readSetInfo
            // would dereference a null pointer.
            if (status != 0) return status;
        }
    }
    readSetInfo(*gIceAinrObj);
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrRegister X");
    return status;
}

int iceAinrInit() {
    VimoIceAinr* obj = gIceAinrObj;
    if (obj == nullptr || obj->mInited) return -1;
    std::memset(&gIceAinrInitParam, 0, sizeof(gIceAinrInitParam));
    gIceAinrInitParam.modelPath = kIceAinrModelPath;
    const int status = obj->initAlgo(&gIceAinrInitParam, 31);
    if (status != 0) {
        // Unloading is a call on the object, so it has to come before the delete. From here on,
        // the local obj is no longer valid.
        obj->unLoadAlgoApi();
        destroyObject();
        DIZ_LOGE(ALGO_ICE_AINR, "initAlgo failed: %d", status);
        return status;
    }
    obj->mInited = true;
    DIZ_LOGI(ALGO_ICE_AINR, "initAlgo success.");
    return 0;
}

// Ends only the initialised state. The object and the loaded library stay, and with mInited false
// a later iceAinrInit can run again.
void iceAinrUninit() {
    VimoIceAinr* obj = gIceAinrObj;
    if (obj == nullptr || !obj->mInited) return;
    obj->uninitAlog(nullptr);
    obj->mInited = false;
}

int iceAinrUnregister(AlgoProcessData*) {
    DIZTraceScope trace("iceAinrUnregister");
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrUnregister E");
    if (gIceAinrObj != nullptr) {
        // The order matters: uninitialising comes before the library is unloaded, and both steps
        // need the object, which is therefore deleted last.
        gIceAinrObj->clearMask();
        iceAinrUninit();
        gIceAinrObj->unLoadAlgoApi();
        destroyObject();
    }
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrUnregister X");
    return 0;
}

int iceAinrGetInfo(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    const VimoIceAinr* obj = gIceAinrObj;
    if (obj != nullptr) {
        // A reference memory of 0 GB (from the parameter file) scales by 1.
        double factor = 1.0;
        // Memory need grows in proportion to device memory: 12000000000 bytes against a reference
        // of 8 GB gives 1.5, so 800 MB becomes 1200 MB. The time estimate is not scaled.
        if (obj->mTotalMemory >= 1 && obj->mMinMemory > 0)
            factor = double(obj->mTotalMemory) / (double(obj->mMinMemory) * 1000000000.0);
        info->processTimeEstimate = obj->mProcessTime;
        info->runTimeMemSize = dizcommon::saturatedInt32(std::trunc(factor * obj->mRuntimeMemSize));
    } else {
        info->processTimeEstimate = 1000;
        info->runTimeMemSize = 800;
    }
    DIZ_LOGI(ALGO_ICE_AINR, "set runTimeMemSize: %dM, processTimeEstimate: %dms", int(info->runTimeMemSize),
             int(info->processTimeEstimate));
    return 0;
}

int iceAinrGetProcessInfo(AlgoProcessData* data, yuvAINRParameters* params) {
    if (data == nullptr || params == nullptr) return 0;
    camera_metadata* meta = data->logicMeta[0];
    const int32_t sensitivity = metaValue<int32_t>(meta, ANDROID_SENSOR_SENSITIVITY);
    const int32_t boost = metaValue<int32_t>(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST);
    // 64-bit: sensitivity x boost can pass 32 bits.
    const int64_t product = int64_t(sensitivity) * boost;
    const int mode = int(data->capMode);
    // These modes round to the nearest hundred, the others just divide by 100. With sensitivity
    // 1250 and boost 100 the product is 125000: here 12.5 + 0.5 truncates to 13 and gives 1300, in
    // the other branch the result is 1250.
    if (mode == 7 || mode == 13 || mode == 33)
        params->exif_iso = dizcommon::saturatedInt32(std::trunc(double(float(product) / 10000.0f) + 0.5) * 100.0);
    else
        params->exif_iso = dizcommon::saturatedInt32(double(product / 100));
    params->exposureTime = metaValue<int64_t>(meta, ANDROID_SENSOR_EXPOSURE_TIME);
    const void* noise = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.ice.ainr.noiseback", &noise, &count, "") == 0 && noise != nullptr &&
        count >= 1)
        std::memcpy(&params->noiseBack, noise, sizeof(float));
    params->sensor = 0;
    params->init = gIceAinrInitParam;
    DIZ_LOGD(ALGO_ICE_AINR, "sensitivity: %d, boost: %d, exif_iso: %d, noiseBack: %f, sensor: %d, exposureTime: %lld",
             sensitivity, boost, params->exif_iso, double(params->noiseBack), params->sensor,
             static_cast<long long>(params->exposureTime));
    return 0;
}

int iceAinrProcess(AlgoProcessData* data) {
    DIZTraceScope trace("iceAinrProcess");
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrProcess E");
    // The result is ignored because -1 is the normal answer once the library is initialised. A
    // real failure shows up as a null gIceAinrObj, which is why the pointer is read only after
    // this call.
    iceAinrInit();
    VimoIceAinr* obj = gIceAinrObj;
    if (data == nullptr || obj == nullptr) {
        DIZ_LOGE(ALGO_ICE_AINR, "param: %p, gIceAinrObj: %p; param or gIceAinrObj is NULL return",
                 static_cast<void*>(data), static_cast<void*>(obj));
        return -1;
    }
    if (!obj->mInited) {
        DIZ_LOGE(ALGO_ICE_AINR, "iceainr is not inited, return");
        return -1;
    }
    void* frame0 = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    uint32_t format = 0;
    if (frame0 != nullptr && camDizBufferDesc(frame0, desc, stepinput::oneEmptyEntry()) == 0) {
        const void* force = nullptr;
        size_t count = 0;
        // Only the presence of the key counts, its value is not read. It affects NV21 input alone;
        // other formats are passed on unchanged.
        const bool forceNv12 =
            DIZJsonParser::getJsonMetadata("com.tavro.diz.params.iceainr.forceNV12", &force, &count, "") == 0;
        format = forceNv12 && desc.format == DIZ_FMT_NV21 ? uint32_t(DIZ_FMT_YCBCR_420_888) : uint32_t(desc.format);
    }
    int status = -1;
    {
        // The output lives in its own scope, so it is gone before the mask is cleared. Without
        // commit, the result of a failed run is not put in place.
        SlotZeroOutput out(data, format);
        if (!out.ok()) {
            DIZ_LOGE(ALGO_ICE_AINR, "outputBuffer error, camDizBufferAllocate failed");
            return -1;
        }
        DizBufferPlanes in;
        in.reset();
        const bool locked = camDizBufferLockPlanes(frame0, in, 51, -1, stepinput::oneEmptyEntry()) == 0;
        DIZ_LOGI(ALGO_ICE_AINR, "inputYBuffers: %p, inputUVBuffers: %p", in.planes[0].data, in.planes[1].data);
        // The plane pointers decide whether run is called, while the lock result decides only
        // about the unlock. With a null plane, status keeps its initial -1.
        if (in.planes[0].data == nullptr || in.planes[1].data == nullptr)
            DIZ_LOGE(ALGO_ICE_AINR, "input buff is null");
        else
            status = run(data, *obj, in, out.planes());
        if (locked) camDizBufferUnlock(frame0, 0, stepinput::oneEmptyEntry());
        if (status == 0) {
            out.commit();
            data->need2IPE = 1;
        }
    }
    // A mask serves one run: it is freed here whether run returned 0 or an error, so the next
    // request does not reuse it.
    obj->clearMask();
    DIZ_LOGI(ALGO_ICE_AINR, "iceAinrProcess X");
    return status;
}

int iceAinrCancel(AlgoProcessData* data) { return data != nullptr ? -1 : 0; }

}  // namespace android
