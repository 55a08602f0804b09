// Hybrid raw, first version: the second pass over the YUV frame the IPE pass left in slot 0,
// into a new frame of the crop size that replaces it when the library succeeds.
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/v1/HybridRawV1FlowKeys.h"
#include "hybridraw/v1/VimoHybridRaw.h"

namespace android {

using hybridraw1::FlowKey;
using hybridraw1::flowKey;
using hybridraw1::gHybridRawObj;
using hybridraw1::gProcessParams;

namespace {

void dumpImage(const Image& image, const DizBufferPlanes& planes, AlgoProcessData* data, const char* suffix) {
    hybridraw::dumpYuv(hybridraw1::gDumpName, image.imageWidth, image.imageHeight, data->identity, suffix,
                       image.planes[0].data, planes.size);
}

}  // namespace

int hybridRawPostProcess(AlgoProcessData* data) {
    DIZTraceScope trace("hybridRawPostProcess");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess E");
    if (data == nullptr || gHybridRawObj == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL return", static_cast<void*>(data),
                 static_cast<void*>(gHybridRawObj));
        return -1;
    }
    const bool dumps = hybridraw::debugProperty(hybridraw::Prop::RawDebug) != 0;
    const int64_t start = getPresentTime();
    Image* record = hybridraw::nativeImages(1);
    if (record == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
        return -1;
    }
    hybridRawSetThreadPriority();
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes inPlanes;
    Image& inImage = *record;
    int result = -1;
    if (input == nullptr || camDizBufferLockPlanes(input, &inPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0 ||
        inPlanes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 input frame 0 cannot be locked");
        hybridraw::freeNativeImages(record);
        hybridRawReleaseThreadPriority();
        return -1;
    }
    setImageBuffer(inImage, input);
    result = gHybridRawObj->prepareImage(&inPlanes, &inImage, data, 0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "pass2 in frame: format: %d, ptr: %p", inPlanes.format,
             static_cast<void*>(inImage.planes[0].data));
    if (result != 0) {
        // A failed preparation ends the pass here: the library would get an image with no planes.
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p", static_cast<void*>(&inPlanes),
                 static_cast<void*>(&inImage));
    } else if (dumps) {
        dumpImage(inImage, inPlanes, data, "in");
    }
    void* output = nullptr;
    DizBufferPlanes outPlanes;
    Image outImage{};
    bool outLocked = false;
    if (result == 0) {
        DIZParamsHolder& p = *data->pParamsHolder;
        const int format = hybridraw::outputFormat(hybridraw::paramOf<bool>(p, flowKey(FlowKey::TenBitsEnable)));
        const int cropW = p.get<int>("crop_width", gProcessParams.width);
        const int cropH = p.get<int>("crop_height", gProcessParams.height);
        if (cropW <= 0 || cropH <= 0 ||
            DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(cropW), static_cast<uint32_t>(cropH),
                                                static_cast<uint32_t>(format), &output, 0x20003, __FILE__,
                                                __LINE__) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 output %dx%d not allocated", cropW, cropH);
            result = -1;
        } else if (camDizBufferLockPlanes(output, &outPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0 ||
            outPlanes.planes[0].data == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 output cannot be locked");
            result = -1;
        } else {
            outLocked = true;
            setImageBuffer(outImage, output);
            result = gHybridRawObj->prepareImage(&outPlanes, &outImage, data, 0);
            if (result != 0)
                DIZ_LOGE(ALGO_HYBRIDRAW, "prepare pass2 output error, bufferPlanes: %p image: %p",
                         static_cast<void*>(&outPlanes), static_cast<void*>(&outImage));
        }
    }
    if (result == 0) {
        gProcessParams.isSecondPass = 1;
        InputImage in{&inImage, 1, 0};
        // The output stays locked while the library and the dump write and read it.
        result = gHybridRawObj->processImage(&in, &outImage, &gProcessParams, nullptr, nullptr, TIME_PROCESS_POST);
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw pass2 processImage %d", result);
        if (dumps) dumpImage(outImage, outPlanes, data, "out");
    }
    if (outLocked) camDizBufferUnlock(output, 0, stepinput::oneEmptyEntry());
    camDizBufferUnlock(input, 0, stepinput::oneEmptyEntry());
    gHybridRawObj->config.processTime = static_cast<int32_t>(getPresentTime() - start);
    DIZ_LOGI(ALGO_HYBRIDRAW, "post_process_time: %d", gHybridRawObj->config.processTime);
    hybridraw::keepSecondPass(data, input, output, result);
    hybridraw::freeNativeImages(record);
    hybridRawReleaseThreadPriority();
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess X");
    return result;
}

}  // namespace android
