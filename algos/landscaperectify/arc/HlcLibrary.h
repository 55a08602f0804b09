// The horizon-line correction library's entries as the landscape rectify and the mask refinement
// bind them, and the loader both use.
#pragma once

#include "ArcRectifyRecords.h"

namespace android {

using HlcInitFn = long (*)(void**, int);
using HlcSensorFn = long (*)(void*, archlc::SensorData*);
using HlcProcessFn = long (*)(void*, archlc::Offscreen*, archlc::Meta*, archlc::Offscreen*, archlc::Result*);
using HlcUninitFn = long (*)(void**);

struct ArcHlcLib {
    void* library;
    HlcInitFn init;
    HlcSensorFn setSensorData;
    HlcProcessFn process;
    HlcUninitFn uninit;
};

constexpr const char* kHlcLibrary = "/odm/lib64/libhorizonlinecorrection.arcsoft.so";

// Opens the library into lib.library and binds the four entries; -1 when it does not open or an
// entry is missing. The loader's error text is noError when it has none. closeOnMissing: a missing
// entry closes the library and clears the handle; otherwise the handle stays for the caller.
int hlcLoadLibrary(ArcHlcLib& lib, const char* noError, bool closeOnMissing);

}  // namespace android
