// The generation-0 bokeh capture: per-capture parameters, refocus, image records and engine
// start, the process core (depth and effect), the bypass and the entries.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoBuffers.h"
#include "dizcommon/DIZGeometry.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

struct DizBufferPlanes;

namespace android {

struct rect_t {
    int32_t left, top, width, height;
};

// Entries (algorithm wrapper).
int dvAridoProcess(AlgoProcessData* request);
int doFrontBokehProcess(AlgoProcessData* request);

int bokehDoProcess(Vbokeh* ctx, AlgoProcessData* request);
// End of denoise-then-HDR: the HDR result into the master image (destination 1) or the output.
void mdHdrEnd(Vbokeh* ctx, AlgoProcessData* request, int destination);
// Who finishes a two-frame HDR run: the process core, the bypass or the end of denoise-then-HDR
// (each logs its own line when the run did not finish).
enum class BokehHdrEnd { Core, Bypass, Combined };
// The two-frame HDR engine's run finished: its result into dest with the crop (in cropOf's size)
// into the request; the result and its parameter text dumped in their debug modes; the engine
// destroyed.
void bokehFinishHdr(Vbokeh* ctx, AlgoProcessData* request, const image_data_t& dest, const image_data_t& cropOf,
                    BokehHdrEnd end);
DIZ_EXPORT int bokehSimulate(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform);
// The replay of a simulate-mode capture: finishes the engines the capture started, loads the
// dumped bundles over the master and slave images (only files of the capture's geometry are
// taken) and leaves no engine flag set.
void bokehReplayCapture(Vbokeh* ctx);
// Finishes whatever engine a capture started, without using its result.
void bokehFinishEngines(Vbokeh* ctx);

// Copies a frame from src into dst's planes: at most dst's stride x scanline x 3 / 2 bytes and
// nothing onto itself.
void bokehCopyFrame(const image_data_t& dst, const uint8_t* src, int64_t srcBytes);

// The centred crop of a two-frame HDR result with the master's aspect ratio, into the request.
void bokehApplyHdrCrop(const int32_t validArea[4], const image_data_t& master, AlgoProcessData* request);

// Per capture parameters and refocus.
void bokehSetupParameters(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta);
// The face frame of a camera's crop (negative values count as 0).
APSRECT bokehCropFrame(const BokehRegion& crop);
int bokehFillAfInfo(const CameraMetadataDIZ* cam, const WeightedRegion* region, rect_t* out, unsigned faceCount);
void configRefocusParams(Vbokeh* ctx, BokehMetaData* meta);
void configSimulateModeRefocusParams(BokehParam* param);

// Image records, frame indexes and engine start. fillBokehImageInfo answers 0, or -1 when the
// frame list cannot hold the indexes (nothing is left running then).
int fillBokehImageInfo(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta,
                       std::vector<DizBufferPlanes>& frames);
void bokehConfigIndex(Vbokeh* ctx, AlgoProcessData* request, int& slaveOffset);
void bokehFillImageData(Vbokeh* ctx, AlgoProcessData* request, std::vector<DizBufferPlanes>& frames);
image_data_t* bokehInitImageData(image_data_t* image, DizBufferPlanes& planes);
int formatVimoTvArido(int format);
int getSlaveOffset(AlgoProcessData* request);
bool isSimulateMode(int debugMode);
int mdHdrProcess(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta, std::vector<DizBufferPlanes>& frames);
int bokehDebugProcess(Vbokeh* ctx, AlgoProcessData* request);

// The process core: depth map and effect into the output image.
int bokehAlgoProcess(Vbokeh* ctx, AlgoProcessData* request);

}  // namespace android
