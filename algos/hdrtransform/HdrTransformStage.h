// What the capture stages and the reference path hold during a run: the input image list, the
// output and gain-mask buffers and a P010 copy, released at the end of the scope unless taken.
#pragma once

#include "DIZAlgoBase_V2.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZKeyValue.h"
#include "hdrtransform/inc/HDRTransformParam.h"

namespace android {
namespace hdrtrans {

struct StageBuffers {
    InputImage images{};
    void* output = nullptr;  // the converted image
    void* mask = nullptr;    // the gain mask
    void* copy = nullptr;    // untouched copy of the input
    StageBuffers() = default;
    StageBuffers(const StageBuffers&) = delete;
    StageBuffers& operator=(const StageBuffers&) = delete;
    ~StageBuffers();

    // A one-image input list over the buffer ("inputImages DIZ_NEW failed!" when it cannot be made).
    bool newInput(void* buffer);
    // The gain-mask image and buffer of width / 2 x height / 2 into the output record, attrs the
    // list of its lock, unlock and handle calls; 0, -1 or the status of its preparation, each
    // failure logged; logMask: the prepared mask logged too.
    int prepareGainMask(DIZAlgoBase_V2& adapter, AlgoProcessData* request, const HDRTransformProcess_InputParams& in,
                        HDRTransformProcess_OutputParams& out, DizBufferPlanes& view, const params_list_t& attrs,
                        bool logMask = true);
};

// The two destination tables and the tone curve from the native allocator, zero-filled.
bool allocateDestinationTables(HDRTransformProcess_OutputParams& out);

// The colour matrix (when wanted, tuned) and the two source gamma tables of the input record;
// false, logged, when one cannot be allocated.
bool allocateSourceTables(HDRTransformProcess_InputParams& in, bool colourMatrix);

// The identity replaced by "HDR_TRANSFORM_CCM" of the sensor, logged.
void tunedColourMatrix(float* matrix);

void logInputRecord(const HDRTransformProcess_InputParams& in);

// The one-entry attribute list ("unknown", "unknown") of the buffer-handle calls.
const params_list_t& unknownEntry();

}  // namespace hdrtrans
}  // namespace android
