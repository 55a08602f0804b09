// Blurless request metadata: what each version reads from the frames' camera metadata into its
// request record and the faces it prepares for the library; the second-IPE decision.
#pragma once

#include "DIZCommon.h"
#include "blurless/common/BlurlessRecords.h"

namespace android {

// Versions 1 and 2 (version 2 reads no bracketing mode and no EV list).
void getAlgoMetaData(vd_blurless_param_t* param, AlgoProcessData* request);
void getAlgoMetaData_v2(vd_blurless_param_t* param, AlgoProcessData* request);

// Versions 4 and 5: also the faces of the first frame, scaled into the input image and clipped to
// it, into faces (the version's context; at most 5). Version 5 reads the lens shading map, the
// base frame chosen upstream (from the metadata of slot lastSlot, the last frame handed over) and
// the sensor ISO. Both need inputWidth and inputHeight set.
void getAlgoMetaData_v4(vd_blurless_param_t* param, AlgoProcessData* request, BlurlessFaces& faces);
int getAlgoMetaData_v5(vd_blurless_param_t* param, AlgoProcessData* request, int frameCount, BlurlessFaces& faces,
                       int lastSlot);

// Version 6: faces per collected frame (slots[i], or position i without a list) into the ten
// blocks, which are cleared first; more than ten frames read the request's tags and ten frames'
// faces.
void getAlgoMetaData_v6(vd_blurless_param_t* param, AlgoProcessData* request, int n,
                        BlurlessFrameFaces (&blocks)[kBlurlessFaceFrames], const int* slots = nullptr);

// The request's "2IPEBlurlessEn" from the capture mode, the master-pipeline tag value (-1 when
// missing), the logical camera, the JSON switch and, in versions 5 and 6, the AIS state.
void set2IPEenable_v4(vd_blurless_param_t* param, AlgoProcessData* request, int masterPipeline);
void set2IPEenable_v5(vd_blurless_param_t* param, AlgoProcessData* request, int masterPipeline);
void set2IPEenable_v6(vd_blurless_param_t* param, AlgoProcessData* request, int masterPipeline);

// The value kept for the version-5 and version-6 parameter dumps: rows of the last lens
// shading map (its channel length / 17).
extern int32_t lsc_height;
extern int32_t gLscRows_v6;

}  // namespace android
