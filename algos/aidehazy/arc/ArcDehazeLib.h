// The dehaze library record shared by the capture objects and the gallery-edit path: loading,
// engine set-up and release, the format table and the image descriptor of a locked view.
#pragma once

#include <cstdint>

#include "ArcDehazeRecords.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

using ArcDehazeGetVersionFn = const arcdehaze::Version* (*)();
using ArcDehazeInitFn = long (*)(void** handle, int mode);
using ArcDehazeUninitFn = long (*)(void** handle);
using ArcDehazeProcessFn = long (*)(void* handle, int orientation, arcdehaze::Offscreen* src,
                                    arcdehaze::Offscreen* dst);

struct ArcDehazeLib {
    void* library;
    void* engine;
    ArcDehazeGetVersionFn getVersion;
    ArcDehazeInitFn init;
    ArcDehazeUninitFn uninit;
    ArcDehazeProcessFn process;
};

namespace dehaze {

constexpr const char* kLibrary = "/odm/lib64/libarcsoft_dehaze.so";

// Opens the library and binds its four entries into lib; 0, or -1 (logged, library closed).
// nullText is logged when lib is null.
int loadLibrary(ArcDehazeLib* lib, const char* nullText);
// Makes lib (allocated zeroed, loaded, engine initialised) unless it exists; 0 or -1 (logged,
// nothing left). allocText is logged when the allocation fails.
int registerLibrary(ArcDehazeLib*& lib, const char* allocText);
// Uninitialises the engine (when there is one), closes the library and frees lib.
void releaseLibrary(ArcDehazeLib*& lib);
// The library's pixel format of a host format: 17 NV21, 35 NV12, anything else NV21 (logged).
uint32_t libraryFormat(int format);
// The descriptor of a locked view: planes 0 and 1 with their strides, 2 and 3 zero.
arcdehaze::Offscreen describe(const DizBufferPlanes& planes);

}  // namespace dehaze
}  // namespace android
