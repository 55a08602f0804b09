/*
 * Allocates and prepares the buffers, image records and tables that a stage passes to the
 * transform library. Hardware buffers belong to StageBuffers, which releases whatever it still
 * holds at the end of its scope, so a run that gives one away must null the member. Tables and the
 * mask record go into the parameter records instead and are freed with those. For this reason the
 * functions return on failure without undoing their earlier steps.
 */
#include "hdrtransform/HdrTransformStage.h"

#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "hdrtransform/HdrTransformRun.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {
namespace hdrtrans {

// Members are not nulled, as the object ends here. A buffer is found only if the run neither
// handed it over nor released and cleared it.
StageBuffers::~StageBuffers() {
    deleteTrackedArray(images.image, __FILE__, __LINE__);
    for (void* b : {output, mask, copy})
        if (b != nullptr) DIZMemTrace::HardwareBuff::release(b, __FILE__, __LINE__);
}

// Call once per object: a second call would overwrite the image array without freeing the first.
bool StageBuffers::newInput(void* buffer) {
    images.image = newTrackedArray<Image>(1, __FILE__, __LINE__);
    if (images.image == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "inputImages DIZ_NEW failed!");
        return false;
    }
    images.imageNum = 1;
    // Copies the pointer value into the reserved bytes, so the image record refers to the buffer
    // without owning it.
    std::memcpy(images.image[0].reserved160, &buffer, sizeof(buffer));
    return true;
}

// Returns 0, -1 when an allocation fails, or the adapter's own code when it rejects the planes. On
// failure the mask record stays in out and the buffer in mask, each to be freed by its owner.
int StageBuffers::prepareGainMask(DIZAlgoBase_V2& adapter, AlgoProcessData* request, const HDRTransformProcess_InputParams& in,
                                  HDRTransformProcess_OutputParams& out, DizBufferPlanes& view,
                                  const params_list_t& attrs, bool logMask) {
    out.gainMask = newTracked<Image>(__FILE__, __LINE__);
    if (out.gainMask == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "outputParams.grayImage allocate failed!");
        return -1;
    }
    // The mask has half the size in each direction, rounded down: 4000 x 3000 gives 2000 x 1500,
    // and a width of 4001 also gives 2000. Sizes of zero or below become 0, because a negative
    // value cast to unsigned would turn into a huge one.
    const uint32_t w = in.width > 0 ? static_cast<uint32_t>(in.width / 2) : 0;
    const uint32_t h = in.height > 0 ? static_cast<uint32_t>(in.height / 2) : 0;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, 3, &mask, 0x20003, __FILE__, __LINE__) != 0 || mask == nullptr) {
        // Keeps the destructor from releasing a value that a failed allocation may have left
        // behind.
        mask = nullptr;
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "gainmaskBuffer alloc failed!");
        return -1;
    }
    view.reset();
    camDizBufferLockPlanes(mask, &view, 0x33, -1, attrs);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "gainmask stride: %d, scanline: %d", view.planes[0].rowStride,
             view.planes[0].scanline);
    // Set after the lock, to the same format the buffer was allocated with, so that prepareImage
    // gets this value whatever the lock wrote.
    view.format = 3;
    std::memcpy(out.gainMask->reserved160, &mask, sizeof(mask));
    camDizBufferUnlock(mask, nullptr, attrs);
    out.gainMaskNativeHandle = camDizBufferGetHandle(mask, attrs);
    if (int s = adapter.prepareImage(&view, out.gainMask, request, 0); s != 0) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "prepare output error, bufferPlanes: %p image: %p", static_cast<void*>(&view),
                 static_cast<void*>(out.gainMask));
        return s;
    }
    if (!logMask) return 0;
    DIZ_LOGI(ALGO_HDR_TRANSFORM,
             "outputParams.gainMask: %p, gainMask->hardwareBuffer: %p, gainMaskNativeHandle: %p, width:%d height:%d, "
             "stride:%d, scanline:%d",
             static_cast<void*>(out.gainMask), mask, out.gainMaskNativeHandle, out.gainMask->imageWidth,
             out.gainMask->imageHeight, out.gainMask->planes[0].stride, out.gainMask->planes[0].scanline);
    return 0;
}

// The three blocks are requested before the single check. If one fails, the others stay in out,
// where releaseOutputParamsMem finds them.
bool allocateDestinationTables(HDRTransformProcess_OutputParams& out) {
    const size_t table = sizeof(int32_t) * kHdrGammaTableSize;
    out.hlgDstGammaTable = static_cast<int32_t*>(DIZMemTrace::Native::malloc(table, __FILE__, __LINE__));
    out.srgbDstGammaTable = static_cast<int32_t*>(DIZMemTrace::Native::malloc(table, __FILE__, __LINE__));
    out.aitmGTMCurve =
        static_cast<float*>(DIZMemTrace::Native::malloc(sizeof(float) * kHdrToneCurveSize, __FILE__, __LINE__));
    if (out.hlgDstGammaTable == nullptr || out.srgbDstGammaTable == nullptr || out.aitmGTMCurve == nullptr)
        return false;
    // Native malloc leaves the contents undefined, hence the zeroing. It has to follow the check,
    // since memset on a null pointer is undefined.
    std::memset(out.hlgDstGammaTable, 0, table);
    std::memset(out.srgbDstGammaTable, 0, table);
    std::memset(out.aitmGTMCurve, 0, sizeof(float) * kHdrToneCurveSize);
    return true;
}

// Without colourMatrix, ccmData is left as it was. The gamma tables are only allocated here;
// fillGammaTables writes their values later in the run. After a failure, what was allocated stays
// in the record for its destructor.
bool allocateSourceTables(HDRTransformProcess_InputParams& in, bool colourMatrix) {
    if (colourMatrix) {
        in.ccmData = newTrackedArray<float>(kHdrCcmSize, __FILE__, __LINE__);
        if (in.ccmData == nullptr) {
            DIZ_LOGE(ALGO_HDR_TRANSFORM, "allocate ccmData failed!");
            return false;
        }
        tunedColourMatrix(in.ccmData);
    }
    in.hlgGammaTable = newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    in.srgbGammaTable = newTrackedArray<int32_t>(kHdrGammaTableSize, __FILE__, __LINE__);
    if (in.hlgGammaTable == nullptr || in.srgbGammaTable == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "allocate hlgGammaTable or srgbGammaTable failed!");
        return false;
    }
    return true;
}

// Needs room for nine floats, all of which are written and then logged. The result depends on the
// shared sensor name at the time of the call.
void tunedColourMatrix(float* m) {
    colourMatrix("HDR_TRANSFORM_CCM", sensorName(), m);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "HDR_TRANSFORM_CCM: [%f, %f, %f, %f, %f, %f, %f, %f, %f]",
             static_cast<double>(m[0]), static_cast<double>(m[1]), static_cast<double>(m[2]),
             static_cast<double>(m[3]), static_cast<double>(m[4]), static_cast<double>(m[5]),
             static_cast<double>(m[6]), static_cast<double>(m[7]), static_cast<double>(m[8]));
}

// Shows the record as it stands, so it belongs after the flags, the input handle and Metadatas[0]
// are set. The summary appears only as an address.
void logInputRecord(const HDRTransformProcess_InputParams& in) {
    DIZ_LOGI(ALGO_HDR_TRANSFORM,
             "inputParams: tmcModeFlag %d, renderMode %d APIType %d, transTypeFlag: %d, inputNativeHandle %p, "
             "GammaEnable %d, LutEnable %d, SharpenEnable %d, lightUpEnable %d, HDRTransformFlag: %d, Metadatas[0]: %p",
             in.tmcModeFlag, in.renderMode, in.APIType, in.transTypeFlag, in.inputNativeHandle, in.GammaEnable,
             in.LutEnable, in.SharpenEnable, in.lightUpEnable, in.HDRTransformFlag,
             static_cast<void*>(in.Metadatas[0]));
}

const params_list_t& unknownEntry() {
    // Built on the first call, once even if several threads arrive together, and kept until the
    // program ends, so callers may hold the reference.
    static const params_list_t list = {params_key_value_t{"unknown", "unknown"}};
    return list;
}

}  // namespace hdrtrans
}  // namespace android
