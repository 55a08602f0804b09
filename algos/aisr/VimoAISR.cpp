/*
 * Enlarges or refines a photo with a super-resolution library, driven through one global object.
 * Registering creates the object and loads the library, while the engine itself is initialised by
 * the first request that gets that far. A request reads the sensor name and lux from the metadata,
 * takes its strengths from a lux table, locks the input buffers and runs the engine on the first
 * of them, with an optional grey mask as second image. The result goes to a separate output that
 * is committed only when the run succeeds. The mask belongs to a single request and is freed after
 * it, and unregistering takes everything down in reverse order.
 */
#include "aisr/VimoAISR.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DIZAlgoGrayImage.h"
#include "DIZBufferAccess.h"
#include "DIZSlotZeroOutput.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

VimoAISR* gAISRObj = nullptr;

namespace {

constexpr const char* kLibrary = "/odm/lib64/libaisr.so";

// Kept apart from gAISRObj because loading and initialising happen at different times:
// aisrRegister loads, the first processRun initialises. It must go back to false with the object,
// or a new object would be used uninitialised.
bool gInitialised = false;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// Writes one block to a file named after prefix, size, lux and tag, and returns the bytes written,
// or 0 if opening or writing fails. The mask flag only picks the error text.
int dumpBlock(const char* ext, bool mask, void* data, int width, int height, int lux, const char* prefix,
              const char* tag, size_t bytes) {
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%s/srdump/%s_%dx%d_lux_%d_%s.%s", DIZDump::getDumpPath().c_str(), prefix,
                  width, height, lux, tag, ext);
    const int fd = dizfs::open(path, O_RDWR | O_CREAT, 0777);
    if (fd < 0) {
        if (mask)
            DIZ_LOGE(ALGO_AI_SR, "failed to write mask, length: %d ", 0);
        else
            DIZ_LOGE(ALGO_AI_SR, "failed to write dump, length:%d ", 0);
        return 0;
    }
    const ssize_t written = data != nullptr && bytes > 0 ? ::write(fd, data, bytes) : 0;
    ::close(fd);
    return written < 0 ? 0 : int(written);
}

// Clearing the pointer along with the sizes makes a second call harmless and tells the next run
// that there is no mask. The buffer must come from the matching DIZMemTrace allocator.
void freeMask(VimoAISR* obj) {
    if (obj->maskBuffer != nullptr) DIZMemTrace::Native::free(obj->maskBuffer, dizBaseName(__FILE__), __LINE__);
    obj->maskBuffer = nullptr;
    obj->maskWidth = 0;
    obj->maskHeight = 0;
}

// The sensor's JSON entry sets need2IPE first and the property has the last word, so JSON 1 with
// property 0 ends as 0. If neither gives a value, the request keeps what it came with.
void decide2Ipe(AlgoProcessData* data, const char* sensor) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("ENABLE_SUPERPHOTO_2IPE", &value, &count, sensor) == 0 && value != nullptr &&
        count >= 1) {
        int32_t v = 0;
        std::memcpy(&v, value, sizeof(v));
        data->need2IPE = v == 1 ? 1 : 0;
        DIZ_LOGI(ALGO_AI_SR, "aisr+2ipe is %d", data->need2IPE);
    }
    const int over = stepinput::propertyInt("persist.vendor.camera.need2ipe", -1);
    // Only 0 and 1 override; the default of -1 means "not set" and changes nothing.
    if (over == 0 || over == 1) data->need2IPE = over;
}

// Without a table all three strengths are 0.5. With one, pickStrengths finds the lux row: {4, 0,
// 0.2, 0.3, 0.4, 100, 0.5, 0.6, 0.7} has rows of four starting at lux 0 and 100, so lux 50 gives
// 0.2, 0.3 and 0.4.
void strengths(float lux, aisrParam_t& p) {
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.aisr.postprocessparams", &value, &count, "") != 0 ||
        value == nullptr) {
        DIZ_LOGI(ALGO_AI_SR, "get postprocess params error, use default params");
        p.deltaXStrength = p.AITextureStrength = p.laplaceTextureStrength = 0.5f;
        return;
    }
    // Zeros remain if no row matches, for example at a lux below the first row's start; the 0.5
    // defaults apply only when the table is missing.
    float s[3] = {0.0f, 0.0f, 0.0f};
    aisr::pickStrengths(static_cast<const float*>(value), count, lux, s);
    p.deltaXStrength = s[0];
    p.AITextureStrength = s[1];
    p.laplaceTextureStrength = s[2];
}

// The run on the locked buffers; the library status, or -1.
int run(AlgoProcessData* data, VimoAISR& obj, std::vector<DizBufferPlanes>& inputs, DizBufferPlanes& outPlanes,
        camera_metadata* meta) {
    aisrParam_t param{};
    param.zoomRatio = float(data->pParamsHolder != nullptr ? data->pParamsHolder->get<double>("zoom_ratio", 1.0) : 1.0);
    void* luxValue = nullptr;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.qti.chi.statsaec.AecLux", &luxValue) == 0 &&
        luxValue != nullptr) {
        std::memcpy(&param.aecLux, luxValue, sizeof(float));
    } else {
        // A missing lux doesn't stop the run; param keeps its initial value, which then also
        // selects the table row.
        DIZ_LOGE(ALGO_AI_SR, "Fail to get aecLux!!!");
    }
    strengths(param.aecLux, param);
    const int debug = stepinput::propertyInt("persist.camera.aisr.debug", 0);
    const int64_t start = getPresentTime();

    static DIZAlgoBase::MultInputImage input;
    // The static record outlives the call, so the last run's images, a mask among them, must be
    // wiped. It also means that two runs must not overlap.
    std::memset(&input, 0, sizeof(input));
    // Only the first input is used, though the caller locks them all. An empty list gives status 1
    // and ends the run here.
    int status = inputs.empty() ? 1 : obj.prepareImage(&inputs[0], &input.images[0], 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_AI_SR, "failed to prepare Input buff");
        return status;
    }
    input.imageNum = 1;
    if (obj.maskBuffer != nullptr) {
        // The record points at the mask's memory, which therefore has to last until multiProcess
        // returns; aisrProcess frees it only after the run.
        fillGrayImage(input.images[1], obj.maskBuffer, obj.maskWidth, obj.maskHeight);
        input.imageNum = 2;
        DIZ_LOGI(ALGO_AI_SR, "mask image buffer: %p", static_cast<void*>(obj.maskBuffer));
    }
    // One stamp and one lux value for all the dumps, so the mask, input and output of a run can be
    // matched by file name.
    const std::string prefix = stepinput::dumpStamp(true);
    const int lux = int(param.aecLux);
    if (debug != 0) {
        vimoDumpMask(obj.maskBuffer, obj.maskWidth, obj.maskHeight, lux, prefix.c_str(), "mask");
        vimoDumpAISR(inputs[0].planes[0].data, int(inputs[0].planes[0].rowStride), int(inputs[0].planes[0].scanline),
                     lux, prefix.c_str(), "input");
    }
    DIZAlgoBase::Image output{};
    status = obj.prepareImage(&outPlanes, &output, 0);
    if (status != 0) {
        DIZ_LOGE(ALGO_AI_SR, "failed to prepare Output buff");
        return status;
    }
    status = obj.multiProcess(&input, &output, &param, nullptr, 1);
    if (status != 0) DIZ_LOGE(ALGO_AI_SR, "sr processImage error: %d", status);
    // Taken for failed runs too. It includes the mask and input dumps when debugging is on, but
    // not the output dump below.
    aisr::lastRunMs() = uint32_t(getPresentTime() - start);
    DIZ_LOGI(ALGO_AI_SR, "process_time = %lld", static_cast<long long>(aisr::lastRunMs()));
    if (debug != 0)
        vimoDumpAISR(outPlanes.planes[0].data, int(outPlanes.planes[0].rowStride), int(outPlanes.planes[0].scanline),
                     lux, prefix.c_str(), "output");
    return status;
}

}  // namespace

RunFigures& aisr::runFigures() {
    static RunFigures figures{510};
    return figures;
}

// NV21 takes one and a half bytes per pixel, so 4000 x 3000 writes 18,000,000 bytes. They are read
// in one piece from data, so the chroma must follow the luma directly; run passes stride and
// scanline to cover the padding.
int vimoDumpAISR(void* data, int width, int height, int lux, const char* prefix, const char* tag) {
    return dumpBlock("NV21", false, data, width, height, lux, prefix, tag,
                     size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 3 / 2);
}

// One byte per pixel; a negative width or height counts as zero, so nothing is written.
int vimoDumpMask(void* data, int width, int height, int lux, const char* prefix, const char* tag) {
    return dumpBlock("gray", true, data, width, height, lux, prefix, tag,
                     size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0));
}

int aisrRegister(AlgoProcessData* data) {
    DIZTraceScope trace("srRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_SR, "pParam is null");
        return -1;
    }
    AutoMemCalculator meter("aiSr");
    if (gAISRObj != nullptr) {
        DIZ_LOGI(ALGO_AI_SR, "gAISRObj is not null %p", static_cast<void*>(gAISRObj));
        return 0;
    }
    VimoAISR* obj = new VimoAISR();
    // Plain new bypasses the memory tracer, so the object is entered by hand; aisrUnregister takes
    // it out again before the delete.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(obj, sizeof(VimoAISR), dizBaseName(__FILE__), __LINE__));
    gAISRObj = obj;
    const int status = obj->loadAlgoAPI(kLibrary, "AISR");
    if (status != 0) DIZ_LOGE(ALGO_AI_SR, "loadAlgoAPI failed: %d", status);
    return status;
}

// The engine is shut down while its library is still loaded, and only then are the library and the
// object dropped. Without an object this does nothing and returns 0.
int aisrUnregister(AlgoProcessData*) {
    DIZTraceScope trace("srUnregister");
    if (VimoAISR* obj = gAISRObj) {
        obj->uninitAlog(nullptr);
        obj->unLoadAlgoApi();
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(obj, dizBaseName(__FILE__), __LINE__));
        delete obj;
        gAISRObj = nullptr;
        gInitialised = false;
    }
    return 0;
}

int aisrCancel(AlgoProcessData* data) { return data != nullptr ? -1 : 0; }

int aisrGetInfo(AlgoInfoData* info) { return fillRunInfo(info, aisr::runFigures()); }

namespace {

// Expects both pointers to be non-null, which aisrProcess has checked. The "aisr" mark is set
// before any other check, so it stays on requests that fail later.
int processRun(AlgoProcessData* data, VimoAISR* obj) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue("aisr", std::to_string(1));
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_AI_SR, "meta is NULL, return");
        return -1;
    }
    void* name = nullptr;
    size_t nameCount = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &name, &nameCount) != 0 ||
        name == nullptr || nameCount == 0) {
        DIZ_LOGE(ALGO_AI_SR, "sensorName vendorTAG is null");
        return -1;
    }
    // The length is bounded by the tag's own count, because the metadata need not end in a zero
    // byte.
    const std::string sensor(static_cast<const char*>(name), strnlen(static_cast<const char*>(name), nameCount));
    decide2Ipe(data, sensor.c_str());
    // Done once per registration; after a failure the flag stays false.
    if (!gInitialised) {
        const int status = obj->initAlgo(nullptr, 31);
        if (status != 0) {
            obj->unLoadAlgoApi();
            DIZ_LOGE(ALGO_AI_SR, "initAlgo failed: %d", status);
            return status;
        }
        gInitialised = true;
        DIZ_LOGI(ALGO_AI_SR, "initAlgo success: %d", status);
    } else {
        DIZ_LOGI(ALGO_AI_SR, "initAlgo is already done");
    }

    SlotZeroOutput out(data);
    if (!out.ok()) {
        DIZ_LOGE(ALGO_AI_SR, "outputBuffer error, camDizBufferAllocate failed");
        return -1;
    }

    int status = 0;
    std::vector<DizBufferPlanes> inputs;
    std::vector<void*> locked;
    // Limits the loop to the buffer array's size. A frame count of zero or less locks nothing, and
    // run then refuses the empty list.
    const int frames = data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers;
    for (int i = 0; i < frames; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        DizBufferPlanes planes;
        planes.reset();
        // A buffer is noted as soon as its lock succeeds, before its planes are checked, so one
        // that turns out to lack a plane is still unlocked below.
        if (buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 51, -1, attrs()) == 0) locked.push_back(buffer);
        if (planes.planes[0].data == nullptr || planes.planes[1].data == nullptr) {
            DIZ_LOGE(ALGO_AI_SR, "input buff is null_%d", i);
            status = -1;
            break;
        }
        inputs.push_back(planes);
    }
    if (status == 0) status = run(data, *obj, inputs, out.planes(), meta);
    // Runs on success and failure alike, and only for buffers that were really locked.
    for (void* buffer : locked) camDizBufferUnlock(buffer, 0, attrs());
    // A failed run is not committed, so its output isn't handed on as a result.
    if (status == 0) out.commit();
    return status;
}

}  // namespace

int aisrProcess(AlgoProcessData* data) {
    DIZTraceScope trace("srProcess");
    VimoAISR* obj = gAISRObj;
    if (data == nullptr || obj == nullptr) {
        DIZ_LOGE(ALGO_AI_SR, "param: %p, gAISRObj: %p; param is NULL return", static_cast<void*>(data),
                 static_cast<void*>(obj));
        return -1;
    }
    // The mask is this run's to free, whatever the run's outcome, also on the exits before the
    // output buffer: a mask kept past a failed run would reach a later request's frame.
    const int status = processRun(data, obj);
    freeMask(obj);
    return status;
}

}  // namespace android
