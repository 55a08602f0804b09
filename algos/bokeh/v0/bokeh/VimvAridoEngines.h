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

int bokehDepthIxoSegLoadLibraryAndInit(depth_ixo_seg_engine* engine);
int bokehDepthIxoSegUnloadLibraryAndUninit(depth_ixo_seg_engine* engine);
// Segments engine->input into engine->mask (640 x 480, one byte a pixel); 0, or -1.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* engine);

// Segmentation of the main image into the engine's mask; 0 on success.
int bokehDepthIxoSegProcess(depth_ixo_seg_engine* engine);

}  // namespace android
