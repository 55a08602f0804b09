// Hybrid raw, first version: the capture run. Pass one fuses the locked RAW frames into a P010
// buffer (the library hands the inputs back through its event callback while the run waits a
// bounded time), the host's IPE pass turns it into the YUV frame of slot 0, and the second pass
// runs on that frame; a failed pass one converts the base frame instead. The run holds the
// version lock; the callback reaches the request only through the version's pass state.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/v1/HybridRawV1FlowKeys.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using hybridraw::debugProperty;
using hybridraw::paramOf;
using hybridraw::passStateV1;
using hybridraw1::FlowKey;
using hybridraw1::flowKey;
using hybridraw1::gHybridRawObj;
using hybridraw1::gProcessParams;

namespace {

// The second version's bracket codes, without its code 9 for bracket mode 34 (logged all the same).
int inputModeOf(int bracket) {
    const int mode = hybridRawGetBracketMode(bracket);
    return bracket == 34 ? 2 : mode;
}

int zoomModeOf(DIZParamsHolder& p, int bracket) {
    const int sensorMode = paramOf<int>(p, flowKey(FlowKey::PreviewdecisionSensorMode));
    int32_t list[8] = {};
    p.getArray<int32_t>("previewdecision_sensor_mode_list", list, 8);
    const int master = paramOf<int>(p, flowKey(FlowKey::CaptureMasterPipeline));
    static const int kPhysical[4] = {2, 0, 3, 4};
    const int physical = master >= 0 && master <= 3 ? kPhysical[master] : -1;
    const bool listed = physical >= 0 && physical < 8 && list[physical] == 1;
    const int zoom = bracket == 12 || sensorMode == 1 || listed ? 2 : 1;
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i ? "," : "") + std::to_string(list[i]);
    DIZ_LOGI(ALGO_HYBRIDRAW, "sensorMode: %d, sensorModeList: %s, masterPipeline: %d, physicalId: %d, zoomMode: %d",
             sensorMode, text.c_str(), master, physical, zoom);
    return zoom;
}

// The IPE pass on the fused P010, which the request owns from here.
void hardwarePass(AlgoProcessData* data, void* fused) {
    if (data->dizInputBuff[0].imageBuffer != nullptr && data->dizInputBuff[0].imageBuffer != fused)
        DIZMemTrace::HardwareBuff::release(data->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    data->dizInputBuff[0].imageBuffer = fused;
    hybridraw::ipeWithCropCleared(data, gProcessParams.width, gProcessParams.height);
}

void dumpInputs(AlgoProcessData* data, const Image* images, int count) {
    const std::string dir = DIZDump::getDumpPath() + "hybridRawDump/";
    for (int i = 0; i < count; ++i) {
        const Image& im = images[i];
        char name[512];
        std::snprintf(name, sizeof(name), "%s%s_rawdump_%ux%u_%02u.raw", dir.c_str(), hybridraw1::gDumpName.c_str(),
                      static_cast<unsigned>(im.imageWidth), static_cast<unsigned>(im.imageHeight),
                      static_cast<unsigned>(i));
        hybridRawDumpRaw(reinterpret_cast<const char*>(im.planes[0].data), name, im.planes[0].stride,
                         im.planes[0].scanline);
        hybridRawSaveParametesV1(data, static_cast<int>(i));
    }
}

}  // namespace

void HRAlgoCallback(int type, void* /*user*/) {
    if (type != 1 && type != 2) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "No return type in callback!");
        return;
    }
    const bool done = passStateV1().complete([type](AlgoProcessData* request) {
        for (int i = 0; i < hybridraw::callbackSlots(request); ++i) {
            void* buffer = request->dizInputBuff[i].imageBuffer;
            if (buffer == nullptr) continue;
            camDizBufferUnlock(buffer, 0, stepinput::oneEmptyEntry());
            if (type == 1) {
                DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
                request->dizInputBuff[i].imageBuffer = nullptr;
            }
        }
        if (type == 1) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "Release input imageBuffer in callback!");
        } else {
            DIZ_LOGE(ALGO_HYBRIDRAW, "HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!");
        }
    });
    if (!done) DIZ_LOGE(ALGO_HYBRIDRAW, "callback type %d without a waiting run: ignored", type);
}

int hybridRawCancel(AlgoProcessData* data) { return data == nullptr ? 0 : -1; }

int hybridRawProcess(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawProcess");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess E");
    if (debugProperty(hybridraw::Prop::ProcessBypass) != 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess bypass");
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(hybridRawLock());
    hybridRawInit();
    if (!hybridraw::readyToRun(data, gHybridRawObj, gHybridRawObj != nullptr && gHybridRawObj->config.isInited, true))
        return -1;
    const int frames = std::min<int>(data->frameNum, AlgoProcessData::kMaxBuffers);
    hybridRawSetThreadPriority();
    DIZParamsHolder& p = *data->pParamsHolder;
    const bool dumps = debugProperty(hybridraw::Prop::RawDebug) != 0;
    const int64_t start = getPresentTime();
    hybridraw1::gDumpName = hybridraw::dumpName(data);
    if (dumps) createDumpDirectory(DIZDump::getDumpPath() + "hybridRawDump/");
    p.setValue("ipe_output_buffer_format", paramOf<bool>(p, flowKey(FlowKey::TenBitsEnable)) ? "2141391882" : "17");
    p.setValue("ipe_crop", "0");
    p.setValue("crop_type", "5");
    p.setValue("crop_stage", "256");
    p.setValue("need_roi_crop", "1");
    std::memset(&gProcessParams, 0, sizeof(gProcessParams));
    std::memset(&hybridraw1::gSensorInfo, 0, sizeof(hybridraw1::gSensorInfo));
    const int bracket = paramOf<int>(p, flowKey(FlowKey::DecisionBracketMode));
    gProcessParams.inputMode = inputModeOf(bracket);
    gProcessParams.data_zoom_mode = zoomModeOf(p, bracket);
    int base = paramOf<int>(p, flowKey(FlowKey::RefFrameIndex));
    if (base < 0 || base >= data->frameNum) base = -1;
    gProcessParams.baseFrame = base;
    DIZ_LOGI(ALGO_HYBRIDRAW, "base frame:%d", base);

    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc);
    void* fused = nullptr;
    const uint32_t fusedFormat = getPlatform() == 2 ? 54u : 0x7FA30C0Au;
    if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, fusedFormat, &fused, 0x333, __FILE__, __LINE__) !=
            0 ||
        fused == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "outputBuffer error, camDizBufferAllocate failed");
        hybridRawReleaseThreadPriority();
        return -1;
    }
    DizBufferPlanes outPlanes;
    bool outLocked = camDizBufferLockPlanes(fused, &outPlanes, 0x30, -1, stepinput::oneEmptyEntry()) == 0 &&
        outPlanes.planes[0].data != nullptr;

    int result = 0;
    Image* images = nullptr;
    Image outImage{};
    bool passRan = false;
    {
        hybridraw::InputLocks inputs;
        if (!inputs.lock(data, frames)) result = -1;
        if (result == 0 && !outLocked) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "outputBuffer lock failed");
            result = -1;
        }
        if (result == 0) {
            hybridRawSetProcessParam(data);
            DIZ_LOGI(ALGO_HYBRIDRAW, "frameNum: %d, raw_format: %d, zoomMode: %d, zoomFactor: %f, baseFrame: %d",
                     gProcessParams.frameNum, gProcessParams.raw_format, gProcessParams.data_zoom_mode,
                     static_cast<double>(gProcessParams.zoomFactor), gProcessParams.baseFrame);
            images = hybridraw::nativeImages(std::max(frames, 1));
            if (images == nullptr) {
                DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
                result = -1;
            }
            for (int i = 0; i < frames && result == 0; ++i) {
                const int status = gHybridRawObj->prepareImage(&inputs.planes[i], &images[i], data, 0);
                if (status != 0) {
                    DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p",
                             static_cast<void*>(&inputs.planes[i]), static_cast<void*>(&images[i]));
                    result = status;
                    break;
                }
                images[i].format = hybridRawGetImgFormat(gProcessParams.raw_format);
                DIZ_LOGI(ALGO_HYBRIDRAW, "in frame [%d]: format: %d, ptr: %p", i, images[i].format,
                         static_cast<void*>(images[i].planes[0].data));
            }
        }
        if (result == 0) {
            const int status = gHybridRawObj->prepareImage(&outPlanes, &outImage, data, 0);
            if (status != 0) {
                DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                         static_cast<void*>(&outPlanes), static_cast<void*>(&outImage));
                result = status;
            }
        }
        if (result == 0) {
            if (dumps) dumpInputs(data, images, frames);
            InputImage in{images, static_cast<uint32_t>(frames), 0};
            hybridraw::PassScope pass(passStateV1(), data);
            const int status =
                gHybridRawObj->processImage(&in, &outImage, &gProcessParams, nullptr, nullptr, TIME_PROCESS_4);
            DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw processImage %d", status);
            passStateV1().wait(hybridraw::passTimeoutMs());
            // Ending the pass tells whether a completion came, even one racing the time-out.
            inputs.handedBack = pass.finish();
            if (!inputs.handedBack) {
                DIZ_LOGE(ALGO_HYBRIDRAW, "no callback from the library in %d ms: pass failed",
                         hybridraw::passTimeoutMs());
            }
            passRan = true;
            result = status == 0 && inputs.handedBack ? 0 : -1;
        }
    }
    if (passRan && result == 0) {
        if (dumps) {
            const std::string name = DIZDump::getDumpPath() + "hybridRawDump/" + hybridraw1::gDumpName + "_rawdump_" +
                                     std::to_string(outPlanes.planes[0].rowStride) + "x" +
                                     std::to_string(outPlanes.planes[0].scanline) + "_out.p010";
            hybridRawDumpOutImage(static_cast<const char*>(outPlanes.planes[0].data), outPlanes.planes[1].data,
                                  name.c_str(), static_cast<int>(outPlanes.planes[0].rowStride),
                                  static_cast<int>(outPlanes.planes[0].scanline));
        }
        gHybridRawObj->config.processTime = static_cast<int32_t>(getPresentTime() - start);
        DIZ_LOGI(ALGO_HYBRIDRAW, "process_time: %d", gHybridRawObj->config.processTime);
    }
    if (passRan && result != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "process img failed, raw to yuv!");
        if (outLocked) camDizBufferUnlock(fused, 0, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(fused, __FILE__, __LINE__);
        hybridRawFailProcess(data);
        hybridraw::freeNativeImages(images);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
        hybridRawReleaseThreadPriority();
        return -1;
    }
    hybridRawReleaseThreadPriority();
    if (outLocked) camDizBufferUnlock(fused, 0, stepinput::oneEmptyEntry());
    if (result == 0) {
        hardwarePass(data, fused);
    } else {
        DIZMemTrace::HardwareBuff::release(fused, __FILE__, __LINE__);
    }
    hybridRawPostProcess(data);
    hybridraw::freeNativeImages(images);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess X");
    return result;
}

}  // namespace android
