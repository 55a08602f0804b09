// The generation-1 bokeh capture: the entries, process or bypass, the image records and engine
// start, and the process core (depth map, engine result, effect) with its failure reports.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

struct DizBufferPlanes;

namespace android {

int dvAridoProcessV1(AlgoProcessData* request);
int doFrontBokehProcessV1(AlgoProcessData* request);

namespace bokehv1 {

// Process or bypass; -1 with fewer than two frames. Stores the run's time in gProcessTimeUs.
int bokehDoProcessV1(Vbokeh* ctx, AlgoProcessData* request);

// Image records, frame indexes and engine start; 0, or -1 (every started engine finished) when
// the frame select and slave offset do not name locked frames.
int fillBokehImageInfoV1(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta,
                         std::vector<DizBufferPlanes>& frames);
void bokehConfigIndexV1(Vbokeh* ctx, AlgoProcessData* request, int& slaveOffset);
void bokehFillImageDataV1(Vbokeh* ctx, AlgoProcessData* request, std::vector<DizBufferPlanes>& frames);
image_data_t* bokehInitImageDataV1(image_data_t* image, DizBufferPlanes& planes);
int formatVimoTvAridoV1(int format);
int getSlaveOffsetV1(AlgoProcessData* request);
bool isSimulateModeV1(int debugMode);

// Depth map, engine result, effect into the output image.
int bokehAlgoProcessV1(Vbokeh* ctx, AlgoProcessData* request);
int bokehDebugProcessV1(Vbokeh* ctx, AlgoProcessData* request);

// The failure reports of a capture on ctx with the images the process core chose.
void bokehDepthFailureReportV1(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                               const image_data_t& aux, int status);
void bokehEffectFailureReportV1(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& main,
                                const image_data_t& output, int status);

// Waits for and destroys every engine the capture enables (used on every exit that renders no
// effect, so no worker outlives the locked inputs).
void bokehFinishEnginesV1(Vbokeh* ctx);

}  // namespace bokehv1
}  // namespace android
