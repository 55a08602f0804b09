// The SDK's per-frame metadata record filled from frame metadata, request parameters and sensor
// tuning, by both generations (the first as free functions over its file-level records, the
// second as engine methods).
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "TurboHdrRecords.h"

struct camera_metadata;

namespace android {

using TRMetaInfo = _tag_ARC_Turbo_RAW_MetaInfo;

// First generation, over g_SNRAWInfo's EV list and gTurboHdrParam.
void getEv0RawInfoMetaData(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* logicMeta,
                           camera_metadata* physicMeta);
void getRawInfoMetaData(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* meta);
void getTurboShadingTable(AlgoProcessData* data, TRMetaInfo* record, int frameIndex, camera_metadata* logicMeta,
                          camera_metadata* physicMeta);

// The first generation's record handed to the SDK, its post-RAW boost of the base frame and the
// largest two-exposure EV of each frame.
extern TRMetaInfo g_SNRAWInfo;
extern int32_t gTurboHdrPostRawBoost;
extern float gTurboHdrLargestEv[kEvEntries];

namespace turbohdr {

// What the fills read besides the request; each generation fills one from its own state.
struct RawInfoSource {
    int generation = 1;
    int32_t rawType = 0;
    int32_t cct = 0;                    // first generation
    const char* sensorName = "imx586";  // second generation
    int32_t* evList = nullptr;          // the burst's EV list (20)
    int32_t* metaEv = nullptr;          // MetaEV (20), written
    bool dynamicOb = false;             // dynamic black level on
    bool dynamicOff = false;            // set when a frame lacked its four values (the switch goes off)
    bool evBlackLevelSupport = false;
    int32_t lsc = 0;                    // shading switch (first generation: the JSON integer)
    bool is2Dol = false;
    TRShadingFixNum fixNum;             // first generation
    int32_t zslLastFrameIndex = 0;
    int32_t faceCount = 0;
    int32_t inputMode = 0;              // second generation
    float* largestEv = nullptr;         // first generation (20)
    int32_t* postRawBoost = nullptr;    // first generation
};

void fillEv0(const RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int frameIndex, camera_metadata* logic,
             camera_metadata* physic);
void fillFrame(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int frameIndex, camera_metadata* meta);
void fillShading(RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, int frameIndex, camera_metadata* logic,
                 camera_metadata* physic);
// The static black level of the ISO table over r's gains; true when a pair applied.
bool staticBlackLevel(const RawInfoSource& s, AlgoProcessData* data, TRMetaInfo& r, camera_metadata* meta);

// White-balance gains g (R, G-even, G-odd, B) in the pixel order of a raw code.
void wbInPixelOrder(int32_t rawType, const float g[4], float out[4]);
// The shading map's source frame by the fix-number rule (frames: the burst length).
int shadingSourceFrame(const TRShadingFixNum& fix, int generation, int frameIndex, int32_t ev, int baseIndex,
                       int zslLastFrameIndex, int frames);

}  // namespace turbohdr
}  // namespace android
