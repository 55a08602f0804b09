#include "edof/VimoEdof.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZCaptureSteps.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "singleblur/CaptureFaces.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

using edof::VDImage_s;
using edof::VDMacroFocusInitParameters;

constexpr const char* kEdofLibrary = "/odm/lib64/libvdmacrofocus.so";
constexpr uint64_t kInputUsage = 51, kOutputUsage = 48;

struct MacroFocusApi {
    const char* (*version)();
    VDMacroFocusInitParameters (*defaultInit)();
    int (*initialize)(VDMacroFocusInitParameters, void**);
    int (*release)(void**);
    int (*setImages)(void*, int, VDImage_s*, VDImage_s*);
    int (*setSharpening)(void*, float);
    int (*setNoiseReduction)(void*, float);
    int (*setIso)(void*, int);
    int (*setKeepFov)(void*, int);
    int (*process)(void*, int*);
};

void* gEdofLib = nullptr;
MacroFocusApi gApi{};
void* gEngine = nullptr;
int32_t gBypass = 0;
int32_t gDump = 0;

const params_list_t& edofAttrs() { return stepinput::oneEmptyEntry(); }

template <typename F>
bool bindSymbol(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dizfs::dlsym(lib, name));
    if (slot == nullptr) DIZ_LOGE(ALGO_EDOF, "find %s failed!!!. dlerror:%s", name, dlerror());
    return slot != nullptr;
}

bool ultraHdr(AlgoProcessData* data) {
    return data->pParamsHolder != nullptr && data->pParamsHolder->get<bool>("ultra_hdr_enable", false);
}

std::string title(AlgoProcessData* data) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("picture_title") : std::string();
}

void dumpFrame(void* buffer, int a, int b, const std::string& name) {
    DizBufferPlanes view;
    view.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, view, kInputUsage, -1, edofAttrs()) != 0) return;
    DIZDump::dumpImage(&view, a, b, name, "");
    camDizBufferUnlock(buffer, 0, edofAttrs());
}

void releaseEngine() {
    if (gEngine == nullptr || gApi.release == nullptr) return;
    if (gApi.release(&gEngine) != 0) DIZ_LOGE(ALGO_EDOF, "releaseEdof fail");
    gEngine = nullptr;
}

void releaseOtherFrames(AlgoProcessData* data) {
    for (int i = 1; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
}

const void* frameTag(AlgoProcessData* data, int slot, uint32_t tag) {
    void* value = nullptr;
    camera_metadata* meta = slot < AlgoProcessData::kMaxBuffers ? data->logicMeta[slot] : nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &value) != 0) return nullptr;
    return value;
}

void prepareParamsInfo(AlgoProcessData* data) {
    const float sharpening = 0.1f, noise = 0.15f;
    if (int r = gApi.setSharpening(gEngine, sharpening); r != 0)
        DIZ_LOGE(ALGO_EDOF, "setSharpeningStrength failed, ret=%d", r);
    DIZ_LOGI(ALGO_EDOF, "set Sharpening Strength %f", sharpening);
    if (int r = gApi.setNoiseReduction(gEngine, noise); r != 0)
        DIZ_LOGE(ALGO_EDOF, "setNoiseReductionStrength failed, ret=%d", r);
    DIZ_LOGI(ALGO_EDOF, "set Noise Reduction Strength %f", noise);
    int iso = 0;
    if (const void* v = frameTag(data, 0, ANDROID_SENSOR_SENSITIVITY)) iso = *static_cast<const int32_t*>(v);
    else DIZ_LOGE(ALGO_EDOF, "getMetadata ANDROID_SENSOR_SENSITIVITY is null");
    if (const void* v = frameTag(data, 0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        const float gain = float(*static_cast<const int32_t*>(v)) / 100.0f;
        iso = captureface::saturatingInt(gain * float(iso));
        DIZ_LOGI(ALGO_EDOF, "Total iso with ISP digital gain %d, ISP gain %f", iso, gain);
    } else {
        DIZ_LOGE(ALGO_EDOF, "getMetadata ISP digital gain is null");
    }
    if (int r = gApi.setIso(gEngine, iso); r != 0) DIZ_LOGE(ALGO_EDOF, "setISO failed, ret=%d", r);
}

void edofProcessExit(AlgoProcessData* data, EdofBufferInfo& buffers, const int& status) {
    for (size_t i = 0; i < buffers.inputs.size(); ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, edofAttrs());
    if (buffers.outputBuffer != nullptr) camDizBufferUnlock(buffers.outputBuffer, 0, edofAttrs());
    if (buffers.outputBuffer == nullptr) {
        DIZ_LOGE(ALGO_EDOF, "Algo outputBuffer is null");
    } else if (status == 0) {
        if (gDump != 0) dumpFrame(buffers.outputBuffer, 0, 0, "edofOutput_" + title(data));
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, dizBaseName(__FILE__), __LINE__);
        data->dizInputBuff[0].imageBuffer = buffers.outputBuffer;
        buffers.outputBuffer = nullptr;
    } else {
        DIZMemTrace::HardwareBuff::release(buffers.outputBuffer, dizBaseName(__FILE__), __LINE__);
        buffers.outputBuffer = nullptr;
    }
    releaseOtherFrames(data);
    releaseEngine();
}

void b2YHdrProcessFailed(AlgoProcessData* data, APSRECT* crop) {
    if (data->frameNum >= 2) std::swap(data->dizInputBuff[0].imageBuffer, data->dizInputBuff[1].imageBuffer);
    releaseOtherFrames(data);
    if (b2yProcess(data, 0, 0, 0, false, crop, 1) != 0) DIZ_LOGE(ALGO_EDOF, "b2yProcess error");
    else if (gDump != 0) dumpFrame(data->dizInputBuff[0].imageBuffer, 0, 0, "edofB2YOutput_" + title(data));
    data->frameNum = 1;
    releaseEngine();
}

VDImage_s imageOf(const DizBufferPlanes& planes, int32_t code, int width, int height, int stride) {
    VDImage_s image{};
    const bool wide = code == edof::kVdP010;
    image.format = code;
    image.width = width;
    image.height = height;
    image.sampleStep[0] = wide ? 2 : 1;
    image.sampleStep[1] = image.sampleStep[2] = wide ? 4 : 2;
    image.rowStride[0] = image.rowStride[1] = image.rowStride[2] = stride;
    image.planes[0] = static_cast<uint8_t*>(planes.planes[0].data);
    image.planes[1] = static_cast<uint8_t*>(planes.planes[1].data);
    image.planes[2] = image.planes[1] != nullptr ? image.planes[1] + (wide ? 2 : 1) : nullptr;
    return image;
}

int runEngine(AlgoProcessData* data, EdofBufferInfo& buffers, const std::vector<std::pair<int, float>>& focus,
              int32_t code) {
    const uint64_t lockUsage = kInputUsage;
    for (int i = 0; i < std::min(data->frameNum, AlgoProcessData::kMaxBuffers); ++i) {
        buffers.inputs.emplace_back();
        buffers.inputs.back().reset();
        if (camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, buffers.inputs.back(), lockUsage, -1,
                                   edofAttrs()) != 0) {
            buffers.inputs.pop_back();
            DIZ_LOGE(ALGO_EDOF, "lock input buffer failed");
            return -1;
        }
    }
    if (buffers.inputs.empty()) return -1;
    const DizBufferPlanes& first = buffers.inputs[0];
    const int width = int(first.width), height = int(first.height), stride = int(first.planes[0].rowStride);
    std::vector<VDImage_s> images;
    for (size_t p = 0; p < focus.size(); ++p) {
        const int slot = focus[p].first;
        DIZ_LOGI(ALGO_EDOF, "add input frame index: %d, focusDist: %f", slot, focus[p].second);
        // A pair whose frame the conversion did not leave is not handed over.
        if (slot >= int(buffers.inputs.size())) continue;
        images.push_back(imageOf(buffers.inputs[size_t(slot)], code, width, height, stride));
        if (gDump != 0) {
            DIZ_LOGI(ALGO_EDOF, "edof YUV input format:0x%x", unsigned(buffers.inputs[size_t(slot)].format));
            DIZDump::dumpImage(&buffers.inputs[size_t(slot)], int(p), slot, "edofYuvInput_" + title(data), "");
        }
    }
    const uint32_t format = code == edof::kVdP010 ? 0x7FA30C0Au : uint32_t(DIZ_FMT_YCBCR_420_888);
    DizBufferPlanes out;
    out.reset();
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(width), uint32_t(height), format, &buffers.outputBuffer, 0x20003,
                                            "edof", dizBaseName(__FILE__), __LINE__) != 0 ||
        buffers.outputBuffer == nullptr || camDizBufferLockPlanes(buffers.outputBuffer, out, kOutputUsage, -1, edofAttrs()) != 0) {
        // Nothing to fuse into: slot 0 keeps the first converted frame.
        if (buffers.outputBuffer != nullptr) DIZMemTrace::HardwareBuff::release(buffers.outputBuffer, dizBaseName(__FILE__), __LINE__);
        buffers.outputBuffer = nullptr;
        return -1;
    }
    if (gBypass != 0) {
        DIZ_LOGE(ALGO_EDOF, "algo edof bypass");
        edofProcessExit(data, buffers, -1);
        return 0;
    }
    VDImage_s output = imageOf(out, code, width, height, stride);
    if (int r = gApi.setImages(gEngine, int(images.size()), images.data(), &output); r != 0) {
        DIZ_LOGE(ALGO_EDOF, "addImgInputInfo failed, ret = %d", r);
        return r;
    }
    if (int r = gApi.setKeepFov(gEngine, 0); r != 0) DIZ_LOGE(ALGO_EDOF, "setKeepFov fail, ret:%d", r);
    DIZ_LOGI(ALGO_EDOF, "%s start", "doEdofProcess");
    const int64_t start = getPresentTime();
    int used = 0;
    int r;
    {
        DIZTraceScope trace("edofAlgoProcess");
        r = gApi.process(gEngine, &used);
    }
    DIZ_LOGI(ALGO_EDOF, "%s process_time %ld ms", "doEdofProcess", long(getPresentTime() - start));
    DIZ_LOGI(ALGO_EDOF, "edof effective Used Input Frame Num:%d", used);
    if (r != 0) DIZ_LOGE(ALGO_EDOF, "process_images fail, ret=%d", r);
    return r;
}

}  // namespace

int edofLoadLib() {
    if (gEdofLib != nullptr) {
        DIZ_LOGI(ALGO_EDOF, "no need to load lib again");
        return 0;
    }
    DIZ_LOGI(ALGO_EDOF, "start");
    gEdofLib = dizfs::dlopen(kEdofLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (gEdofLib == nullptr) {
        DIZ_LOGE(ALGO_EDOF, "%s dlopen failed!!! dlerror:%s", kEdofLibrary, dlerror());
        return -1;
    }
    const bool bound = bindSymbol(gEdofLib, "VDMacroFocus_Version", gApi.version) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_DefaultInitParameters", gApi.defaultInit) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_Initialize", gApi.initialize) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_Release", gApi.release) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_SetImages", gApi.setImages) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_SetSharpeningStrength", gApi.setSharpening) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_SetNoiseReductionStrength", gApi.setNoiseReduction) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_SetISO", gApi.setIso) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_SetKeepFov", gApi.setKeepFov) &&
                       bindSymbol(gEdofLib, "VDMacroFocus_Process", gApi.process);
    if (!bound) {
        dizfs::dlclose(gEdofLib);
        gEdofLib = nullptr;
        DIZ_LOGE(ALGO_EDOF, "failed");
        return -1;
    }
    DIZ_LOGI(ALGO_EDOF, "successfully end");
    return 0;
}

int edofUnloadLib() {
    if (gEdofLib == nullptr) {
        DIZ_LOGI(ALGO_EDOF, "no need to unload lib again");
        return 0;
    }
    DIZ_LOGI(ALGO_EDOF, "unload lib start");
    dizfs::dlclose(gEdofLib);
    gEdofLib = nullptr;
    DIZ_LOGI(ALGO_EDOF, "unload lib end");
    return 0;
}

int edofRegister(AlgoProcessData*) {
    DIZTraceScope trace("edofRegister");
    DIZ_LOGI(ALGO_EDOF, "register start");
    gBypass = stepinput::propertyInt("persist.vendor.tavro.edof.bypass", 0);
    gDump = stepinput::propertyInt("persist.vendor.tavro.edof.dump", 0);
    if (edofLoadLib() != 0) {
        DIZ_LOGE(ALGO_EDOF, "edofLoadLib failed");
        return -1;
    }
    DIZ_LOGI(ALGO_EDOF, "get edof lib version : %s\n", gApi.version());
    return 0;
}

int edofUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_EDOF, "start");
    edofUnloadLib();
    gEdofLib = nullptr;
    gEngine = nullptr;
    DIZ_LOGI(ALGO_EDOF, "Unregister end");
    return 0;
}

int edofProcess(AlgoProcessData* data) {
    DIZTraceScope trace("edofProcess");
    DIZ_LOGI(ALGO_EDOF, "edof process start");
    // Without a loaded library there are no entry points to call.
    if (data == nullptr || gEdofLib == nullptr) {
        DIZ_LOGE(ALGO_EDOF, "init Edof failed");
        return -1;
    }
    const int32_t code = ultraHdr(data) ? edof::kVdP010 : edof::kVdNv12;
    VDMacroFocusInitParameters init = gApi.defaultInit();
    init.imageFormat = code;
    if (gApi.initialize(init, &gEngine) != 0 || gEngine == nullptr) {
        gEngine = nullptr;
        DIZ_LOGE(ALGO_EDOF, "init Edof failed");
        return -1;
    }
    DIZ_LOGI(ALGO_EDOF, "register successfully end, process image format:%d", code);
    APSRECT crop{};
    const int ref = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ref_frame_index", 0) : 0;
    DIZCropUtils::getCropRegion(data, crop, ref, true);
    DIZ_LOGI(ALGO_EDOF, "offline cropRegion edof (l: %u, t: %u, w: %u, h: %u), refindex:%d", crop.left, crop.top,
             crop.width, crop.height, ref);
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (gDump != 0)
        for (int i = 0; i < frames; ++i) {
            DIZ_LOGD(ALGO_EDOF, "edof RAW input format:%d", data->dizInputBuff[i].format);
            dumpFrame(data->dizInputBuff[i].imageBuffer, i, i, "edofRawInput_" + title(data));
        }
    std::vector<std::pair<int, float>> focus;
    for (int k = 0; k < frames / 2; ++k) {
        float distance = 0.0f;
        if (const void* v = frameTag(data, 2 * k + 1, ANDROID_LENS_FOCUS_DISTANCE)) distance = *static_cast<const float*>(v);
        else DIZ_LOGE(ALGO_EDOF, "ANDROID_LENS_FOCUS_DISTANCE is null");
        focus.emplace_back(k, distance);
    }
    std::sort(focus.begin(), focus.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (int r = b2yHdrProcess(data, &crop, false); r != 0) {
        DIZ_LOGE(ALGO_EDOF, "b2yHdrProcess failed, ret:%d", r);
        b2YHdrProcessFailed(data, &crop);
        return r;
    }
    prepareParamsInfo(data);
    if (void* callback = dizrec::readAddress(data->pParamsHolder, "jni_custom_data_callback_ptr")) {
        std::vector<callback_data_t> records(1);
        // The application's input images (appInputImagebuff) are the record's imageInfoList.
        stepwords::setCallbackImageList(records[0], &data->imageInfoList);
        std::vector<params_key_value_t> results;
        reinterpret_cast<DIZDataCallback>(callback)(6, records, nullptr, results);
    }
    EdofBufferInfo buffers;
    const int status = runEngine(data, buffers, focus, code);
    if (gEngine == nullptr) return status;  // the bypass has already finished the step
    edofProcessExit(data, buffers, status);
    if (status == 0) DIZ_LOGI(ALGO_EDOF, "edof process end");
    return status;
}

edof::VDImage_s getVDImageStruct(int format, int width, int height, int stride, int chromaStride, unsigned char* y,
                                 unsigned char* uv) {
    VDImage_s image{};
    image.width = width;
    image.height = height;
    image.rowStride[0] = stride;
    image.rowStride[1] = image.rowStride[2] = chromaStride;
    int32_t code = 0, step = 0;
    unsigned char *u = nullptr, *v = nullptr;
    if (format == DIZ_FMT_NV21) code = edof::kVdNv21, step = 1, u = uv != nullptr ? uv + 1 : nullptr, v = uv;
    else if (format == DIZ_FMT_YCBCR_420_888) code = edof::kVdNv12, step = 1, u = uv, v = uv != nullptr ? uv + 1 : nullptr;
    else if (format == int(0x7FA30C0A)) code = edof::kVdP010, step = 2, u = uv, v = uv != nullptr ? uv + 2 : nullptr;
    image.format = code;
    if (code != 0) {
        image.sampleStep[0] = step;
        image.sampleStep[1] = image.sampleStep[2] = 2 * step;
        image.planes[0] = y;
        image.planes[1] = u;
        image.planes[2] = v;
    }
    return image;
}

}  // namespace android
