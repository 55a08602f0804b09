// The frames of a burst that were not pre-sent, measured, described and added to the SDK one by
// one at the start of the process step, by both generations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "DIZCommon.h"
#include "turbohdr/TurboHdrRawInfo.h"
#include "turbohdr/TurboRawLib.h"

namespace android {

// First generation over its file-level records; 0, or the first failing AddOneInputInfo result.
int prepareTurboHdrInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& buffers);
extern float gMaxExposure;

namespace turbohdr {

struct InputInfoSource {
    RawInfoSource raw;        // the fills' inputs; raw.evList is the burst EV list
    int32_t cameraState = 0;
    int32_t width = 0;        // the input record's size and pitch
    int32_t height = 0;
    int32_t stride = 0;
    int32_t refFrame = 0;     // second generation: the frame whose lux index every frame gets
    bool adrcForced = false;
    int32_t inputMode = 0;    // first generation: SetParam 41 before each frame
    void* handle = nullptr;
    TRAddOneInputInfoFn add = nullptr;
    TRSetParamFn setParam = nullptr;
    // The parameter text of a frame, right before it is added (none when the dump is off).
    std::function<void(int frameIndex, TRMetaInfo& record)> dump;
    // Results: the per-frame measurements and the largest exposure product.
    float exposure[kEvEntries] = {};
    float drc[kEvEntries] = {};
    float maxExposure = 0.0f;
};

// The DRC gain handed over for a frame of EV ev: 2^(ev/6) x (largest / own product) x own gain
// (in float for EV 0), 1.0 below 1.0, with the ADRC switch, or when the product is zero or not
// finite.
float frameDrcGain(int32_t ev, float maxExposure, float exposure, float drc, bool adrcForced);

// R is the record handed to the SDK (zeroed here in the second generation), in the input record.
// Pre-send: the record the calling thread's number ("process_type<tid>") names, when that number
// is 1 or more, inside the list and the record holds an image; null otherwise. number gets the
// number read (0 when absent).
const PreSendFrameInfo* preSentRecord(AlgoProcessData* data, int& number);
// A pre-sent frame index inside the EV list; logged and false otherwise.
bool preSentIndexOk(int index);
// The camera state of a burst: 1 for "turbo_raw_sence" 3 or 4, else 2.
int32_t preSendCameraState(AlgoProcessData* data);
// Whether the locked planes of frame index hold the record's width x height at its row stride;
// logged at error with both sizes and strides when they do not (the SDK would read past the buffer).
bool frameFitsRecord(const DizBufferPlanes& planes, int index, int32_t width, int32_t height, int32_t stride);
// Marks frame index i in "is_preSendAlgo" (24 entries), keeping the others.
void markPreSent(AlgoProcessData* data, int index);

int prepareInputInfo(InputInfoSource& s, AlgoProcessData* data, std::vector<DizBufferPlanes>& buffers, TRMetaInfo& R,
                     TRImgInputInfo& in);

}  // namespace turbohdr
}  // namespace android
