// Hybrid raw, second version: the second pass over the YUV frame the IPE pass left in slot 0, on
// a library instance of algorithm type 4 made for the call, into a new frame of the crop size
// that replaces slot 0 when the library succeeds; the library's AIGC flag becomes "aigc_flag".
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
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v2/VimoHybridRawV2Run.h"

namespace android {

using hybridraw2::gProcessParams;

namespace {

constexpr size_t kInstanceBytes = 456;

// The call's own library instance: loaded and initialised, then uninitialised, unloaded and
// deleted when it leaves scope.
struct PostInstance {
    // Stays null when loading fails; status then holds the loader's code, and the destructor has
    // nothing to undo.
    DIZAlgoBase_V2* object = nullptr;
    // Set only after initAlgo returns 0. It decides both whether the pass may use the object and
    // whether the destructor calls uninitAlgo.
    bool inited = false;
    int status = 0;
    PostInstance() {
        object = hybridraw::createLoaded<DIZAlgoBase_V2>(kInstanceBytes, &status);
        if (object == nullptr) return;
        HybridRawInitParams params{};
        params.algoType = 4;
        params.eventCallback = HRAlgoCallbackV2;
        params.processCallback = hybridProcessCallback;
        status = object->initAlgo(&params, hybridraw::kInitLogLevel);
        if (status != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "initAlgo failed: %d", status);
            return;
        }
        inited = true;
    }
    ~PostInstance() {
        if (object == nullptr) return;
        // An object that loaded but failed to initialise skips this step and is still destroyed
        // below. uninitAlgo needs the live object, so it comes before destroy.
        if (inited) object->uninitAlgo(nullptr);
        hybridraw::destroy(object);
    }
};

// Writes size bytes starting at plane 0's address. Callers pass the size from the buffer's lock
// record, so the buffer must still be locked here.
void dumpYuv(AlgoProcessData* data, const Image& image, uint32_t size, const char* suffix) {
    hybridraw::dumpYuv(hybridraw2::gDumpName, image.imageWidth, image.imageHeight, data->identity, suffix,
                       image.planes[0].data, size);
}

}  // namespace

// Returns the library's status, or -1 when a buffer cannot be had. Both capture runs ignore this
// value and return the result of their own first pass, so a failure here does not turn a capture
// into a failed one. It relies on the process record and the crop region that the first pass left
// in the shared globals.
int hybridRawPostProcessV2(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL return");
        return -1;
    }
    DIZTraceScope trace("hybridRawPostProcess");
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess E");
    const int64_t start = getPresentTime();
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes inPlanes;
    if (input == nullptr || camDizBufferLockPlanes(input, &inPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0 ||
        inPlanes.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 input frame 0 cannot be locked");
        return -1;
    }
    // Declared outside the block because keepSecondPass needs it after the library instance is
    // gone; null there means that no output buffer was allocated.
    void* output = nullptr;
    int result = 0;
    {
        // The inner block ends the instance's life before the input is unlocked and before slot 0
        // may change, so the library is torn down while its input buffer is still mapped.
        PostInstance instance;
        result = instance.status;
        if (instance.inited) {
            hybridRawSetThreadPriorityV2();
            // The one image record lives on the stack for the call: nothing else ever sees it, so it
            // needs no memory-map entry and has no allocation to fail.
            Image inImage{};
            // Copies the buffer's pointer value, not its pixels, into the record; sizeof(input) is
            // the size of a pointer.
            std::memcpy(inImage.reserved160, &input, sizeof(input));
            result = instance.object->prepareImage(&inPlanes, &inImage, data, 0);
            DIZ_LOGI(ALGO_HYBRIDRAW, "input frame: format: %d, ptr: %p", inPlanes.format,
                     static_cast<void*>(inImage.planes[0].data));
            if (result != 0)
                DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p",
                         static_cast<void*>(&inPlanes), static_cast<void*>(&inImage));
            const bool dumps = hybridraw::debugProperty(hybridraw::Prop::RawDebug) != 0;
            if (result == 0 && dumps) dumpYuv(data, inImage, inPlanes.size, "in");
            DizBufferPlanes outPlanes;
            Image outImage{};
            if (result == 0) {
                DIZParamsHolder& p = *data->pParamsHolder;
                const int format = hybridraw::outputFormat(
                    hybridraw::tenBitWanted(data, hybridraw::sharedKey(hybridraw::SharedKey::TenBitsEnable)));
                // The fallback size has to be read here, because width and height in the process
                // record are overwritten with the P010 size further down.
                const int cropW = p.get<int>("crop_width", gProcessParams.width);
                const int cropH = p.get<int>("crop_height", gProcessParams.height);
                DIZ_LOGI(ALGO_HYBRIDRAW, " post process cropWidth %d, cropHeight: %d", cropW, cropH);
                // An empty crop asks the host for no buffer; either way the pass is refused.
                if (cropW <= 0 || cropH <= 0 ||
                    DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(cropW), static_cast<uint32_t>(cropH),
                                                        static_cast<uint32_t>(format), &output, 0x20003, __FILE__,
                                                        __LINE__) != 0) {
                    DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 output %dx%d not allocated", cropW, cropH);
                    // Clearing the pointer makes the unlock below skip and tells keepSecondPass
                    // that there is no buffer to keep.
                    output = nullptr;
                    result = -1;
                } else if (camDizBufferLockPlanes(output, &outPlanes, 48, -1, stepinput::oneEmptyEntry()) != 0 ||
                           outPlanes.planes[0].data == nullptr) {
                    DIZ_LOGE(ALGO_HYBRIDRAW, "pass2 output cannot be locked");
                    result = -1;
                } else {
                    std::memcpy(outImage.reserved160, &output, sizeof(output));
                    result = instance.object->prepareImage(&outPlanes, &outImage, data, 0);
                    if (result != 0)
                        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                                 static_cast<void*>(&outPlanes), static_cast<void*>(&outImage));
                }
            }
            if (result == 0) {
                // The first pass's record is used again, but its size now has to be that of the
                // P010 image the YUV frame was made from, and its crop region the one runPass
                // saved. For a 4000x3000 P010 the library is told 4000x3000, whatever the crop
                // size of the output. The new values stay in the record after the call, so code
                // that wants the RAW input size must read it before this pass.
                gProcessParams.width = hybridraw2::gP010Width;
                gProcessParams.height = hybridraw2::gP010Height;
                std::memcpy(gProcessParams.motionCropRegion, hybridraw2::gOutputCropRegion,
                            sizeof(gProcessParams.motionCropRegion));
                gProcessParams.processType = 1;
                InputImage in{&inImage, 1, 0};
                // The output stays locked while the library and the dump write and read it.
                result = instance.object->processImage(&in, &outImage, &gProcessParams, nullptr, nullptr,
                                                       TIME_PROCESS_POST);
                DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRaw post processImage %d", result);
                instance.object->getParameters(&hybridraw2::gLibParameters);
                if (hybridraw2::gLibParameters.aigcFlag != 0) data->pParamsHolder->setValue("aigc_flag", "2");
                if (dumps) dumpYuv(data, outImage, outPlanes.size, "out");
            }
            // A plane address stands for a successful lock, so a buffer that was not allocated is
            // left alone. The unlock comes before keepSecondPass, which may put this buffer into
            // slot 0.
            if (output != nullptr && outPlanes.planes[0].data != nullptr)
                camDizBufferUnlock(output, 0, stepinput::oneEmptyEntry());
            // Pairs with the raise above, on failed paths inside this block as well. The ordinary
            // capture run has dropped its own raise before calling this function.
            hybridRawReleaseThreadPriorityV2();
        }
    }
    camDizBufferUnlock(input, 0, stepinput::oneEmptyEntry());
    DIZ_LOGI(ALGO_HYBRIDRAW, "post_process_time: %lld", static_cast<long long>(getPresentTime() - start));
    // Called for failed passes too: the result decides what becomes of the two buffers, and both
    // are unlocked by now. After this line input may no longer be the buffer in slot 0, so it must
    // not be used again.
    hybridraw::keepSecondPass(data, input, output, result);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawPostProcess X");
    return result;
}

}  // namespace android
