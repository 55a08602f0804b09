// Colour filter of algorithm type 17 on the Meishe native filter library, capture (caller type
// 0) and reference (1) frames: one render core and look effect each; register and unregister
// under the wrapper's mutex, process without it.
#pragma once

#include <mutex>
#include <string>

#include "filter/FilterTuning.h"
#include "filter/VimoFilterInterface.h"
#include "MsEffectRecords.h"

struct camera_metadata;

namespace android {

struct MsEffectFilterAlgoWrapper {
    void* handle = nullptr;
    void* (*createRenderCore)() = nullptr;
    void (*destroyRenderCore)(void*) = nullptr;
    void* (*createLutEffect)(void*) = nullptr;
    void (*destroyEffect)(void*, void*) = nullptr;
    int (*render)(void*, void*, MsImageBuffer*, MsImageBuffer*, int, int, int, MsLutEffectParam*, int, int,
                  int) = nullptr;
    int (*renderHdrHostBuffer)(void*, void*, MsHdrImageBuffer*, int, MsHdrImageBuffer*, MsLutEffectParam*, void*,
                               int) = nullptr;
    void (*setGrainHighlight)(void*, float) = nullptr;
    void (*setGrainSize)(void*, float) = nullptr;
    void (*setLutIntpFactor)(void*, float) = nullptr;
    void (*setGrainRoughness)(void*, float) = nullptr;
    void (*setEffectBooleanValue)(void*, const char*, bool) = nullptr;
    void* core[2] = {};
    void* effect[2] = {};
    std::mutex mutex;

    // Entries and handle cleared; cores, effects and the mutex kept.
    void clearLibrary();
};

extern MsEffectFilterAlgoWrapper gMsEffectFilterAlgoWrapper;

int loadMsEffectLib();
int getOrientation(camera_metadata* meta);

int filterRegisterMeishe(AlgoProcessData* data);
int filterUnregisterMeishe(AlgoProcessData* data);
int filterProcessMeishe(AlgoProcessData* data);
int filterRefRegisterMeishe(AlgoProcessData* data);
int filterRefUnregisterMeishe(AlgoProcessData* data);
int filterRefProcessMeishe(AlgoProcessData* data);

namespace filtermeishe {
filtertuning::FilterJsonParams& tuning();
filtertuning::TimeReport& timeReport();
// The look path of a filter type: the look folder and the type, or each of two comma-joined
// names in the folder when an interpolation factor is given.
std::string lookPath(const std::string& type, bool interpolated);
}  // namespace filtermeishe

}  // namespace android
