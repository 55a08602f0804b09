// Colour filter of algorithm type 17 on the Polarr filter wrapper library, capture (caller type
// 0) and reference (1) frames, one renderer each, all calls under one mutex.
#pragma once

#include "filter/FilterTuning.h"
#include "filter/VimoFilterInterface.h"

class PolarrRender;

namespace android {

struct FilterAlgoWrapper {
    void* handle;
    void* (*polarrRender)();
    int (*init)(void*, int);
    int (*setOptimizationLevel)(void*, int);
    int (*setStaticLutPath)(void*, const char*);
    int (*setYuvSize)(void*, int, int, int, int, int);
    int (*initWithVignette)(void*, const char*, float, float, float, float, float, float);
    int (*initByStrId)(void*, const char*, int);
    int (*setGlitchSeed)(void*, const char*);
    int (*loadPacManResource)(void*);
    int (*setPacmanSeed)(void*, const char*);
    int (*setOrientation)(void*, int);
    int (*setGrainAmount)(void*, float);
    int (*applyFilter)(void*, void*, int);
    PolarrRender* render[2];
};

extern FilterAlgoWrapper gFilterAlgoWrapper;

int filterWrapperLoadLib();
void filterWrapperUnloadLib();
void filterParseJsonParams();
void filterJsonParamsDebugPrint();
int filterP010Process(AlgoProcessData* data, PolarrRender* render);

int filterRegisterPolarr(AlgoProcessData* data);
int filterUnregisterPolarr(AlgoProcessData* data);
int filterProcessPolarr(AlgoProcessData* data);
int filterRefRegisterPolarr(AlgoProcessData* data);
int filterRefUnregisterPolarr(AlgoProcessData* data);
int filterRefProcessPolarr(AlgoProcessData* data);

namespace filterpolarr {
filtertuning::FilterJsonParams& tuning();
filtertuning::TimeReport& timeReport();
// Orientation code of a JPEG orientation in degrees.
int orientationCode(int32_t degrees);
}  // namespace filterpolarr

}  // namespace android
