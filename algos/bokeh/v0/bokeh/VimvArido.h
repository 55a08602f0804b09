// Generation-0 dual-camera bokeh: the rear and front contexts, their registration, the vendor
// library, the init parameters and the shared lookup-table hold.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

extern Vbokeh* g_pBokeh;
extern Vbokeh* g_pFrontBokeh;
extern int64_t gTotalMemory;
extern int64_t gLargeMemorySize;
extern uint32_t gBokehTimeEstimate;
extern uint32_t gFrontBokehTimeEstimate;

// The six library rows; null for an index outside them.
constexpr int kBokehLibRows = 6;
const BokehLib* bokehLibRow(int index);
constexpr int kBokehFrontLibRow = 5;

// Registration (algorithm-wrapper entries).
int dvAridoRegister(AlgoProcessData* request);
int dvAridoUnregister(AlgoProcessData* request);
int dvAridoGetInfoFunc(AlgoInfoData* info);
int doFrontBokehRegister(AlgoProcessData* request);
int doFrontBokehUnregister(AlgoProcessData* request);
int doFrontBokehGetInfoFunc(AlgoInfoData* info);

int bokehLoadAndInitLib(Vbokeh* ctx, AlgoProcessData* request);
int bokehInit(Vbokeh* ctx, AlgoProcessData* request);
int bokehRelightRegister(Vbokeh* ctx);
unsigned char* getDepthmapDataBuffer(Vbokeh* ctx, int size);
void freeDepthmapDataBuffer(Vbokeh* ctx);

// Vendor library.
int bokehLoadLibrary(Vbokeh* ctx, const char* libPath);
bool isBokehLibraryLoaded(Vbokeh* ctx);
int bokehUnloadLibrary(Vbokeh* ctx);

// Init parameters and calibration paths.
int bokehSetupInitParameters(Vbokeh* ctx, AlgoProcessData* request);
DIZ_EXPORT int getDIZCalibdataPath(char* path);
DIZ_EXPORT int getCalibdataPath(char* path);

// The lookup tables shared by both contexts: a context takes one hold at its vendor
// initialisation and gives it back at unregister or a failed initialisation.
extern int32_t gLUTableCount;
int bokehTakeLutHold(Vbokeh* ctx);
void bokehReleaseLutHold(Vbokeh* ctx);
extern unsigned char* g_fgBuffer;
extern unsigned char* g_bgBuffer;
extern image_data_t* g_foreground;
extern image_data_t* g_background;

}  // namespace android
