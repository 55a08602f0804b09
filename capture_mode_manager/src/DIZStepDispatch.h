// Pipeline steps of the capture units that dispatch on the process type the host stores for
// the calling thread ("process_type" + tid), and the Ultra HDR source steps.
#pragma once

#include "DIZCommon.h"

namespace android {

// Staged bokeh dispatchers: call the stage of the thread's process type and return 0 (a
// failing stage is not passed on); an unhandled process type gives -1.
int dvAridoProcessItf(AlgoProcessData* data);       // parallel bokeh, 3..10
int doMdProcessItf(AlgoProcessData* data);          // bokeh multi-frame denoise, 11..13
int dvAridoHdrProcessItf(AlgoProcessData* data);    // bokeh HDR, 14..16
int doTRBokehProcessItf(AlgoProcessData* data);     // turbo-raw bokeh, 34..42
int doTavrvAridoProcessItf(AlgoProcessData* data);  // dual-portrait bokeh, 45..53 and 87..89

// Face distortion correction stages 1, 2, 69 and 70; always 0.
int doFaceRectifyProcessItf(AlgoProcessData* data);

// Keeps a copy of the P010 source frame in the request's source Ultra HDR record.
// -1 when Ultra HDR is off, the input is not P010, or the copy fails; else 0.
int doCopyUltraHDRInfoP010(AlgoProcessData* data);

// Source codecs of the host: their status when they run, else 0.
int doJpegrSrcCodecProcessItf(AlgoProcessData* data);
int doJpegSrcCodecProcessItf(AlgoProcessData* data);

}  // namespace android
