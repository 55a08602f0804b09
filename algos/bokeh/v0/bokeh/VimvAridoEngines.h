// The in-bokeh engines of a bokeh context: multi-frame denoise, two-frame and five-frame HDR
// (each in a file of its own) and depth segmentation.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "bokeh/v0/bokeh/VimvAridoMdEngine.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "bokeh/v0/hdr/VimvAridoLlHdr.h"

struct DizBufferPlanes;

#include "bokeh/v0/bokeh/VimvAridoSegRecords.h"

namespace android {

struct image_data_t;

struct depth_ixo_seg_engine {
    void* libHandle;  // non-null while loaded
    void* getFunctions;
    IxoSegFuncs funcs;
    void* sdkHandle;
    IxoSegConfig config;
    image_data_t* input;  // the frame to segment, set by the caller
    image_data_t* mask;   // the last mask record; its plane belongs to the caller
    int32_t orientation;  // degrees
};

// How a bokeh generation calls the SDK: the getter's table size and patch number, the input's
// byte size (stride x scanline, or width x height) and whether the debug bypass applies.
struct IxoSegCalls {
    int tableBytes;
    int patch;
    bool imageBytesOfSize;
    bool bypassable;
};
inline constexpr IxoSegCalls kIxoSegFirstCalls{48, 243, false, false};
inline constexpr IxoSegCalls kIxoSegParallelCalls{56, 368, true, true};

int bokehDepthIxoSegLoadLibraryAndInit(depth_ixo_seg_engine* engine, const IxoSegCalls& calls = kIxoSegFirstCalls);
int bokehDepthIxoSegUnloadLibraryAndUninit(depth_ixo_seg_engine* engine);
// Segments engine->input into engine->mask (640 x 480, one byte a pixel); 0, or -1. Under the
// bypass an empty mask record (format 3, no size, no plane) and 0.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* engine, const IxoSegCalls& calls = kIxoSegFirstCalls);

}  // namespace android
