// What single blur and AI colour share over their capture-blur libraries: the binding of the
// entries, the model choice, the faces of the host's face record, the face angle, the blur
// strength and the time estimate. Each step logs with its own module tag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "singleblur/CaptureFaces.h"

namespace android {
namespace captureblur {

constexpr const char* kEstimateKey = "com.tavro.diz.params.singleblur";
constexpr int kLibraryOpenMode = 0x1001;  // lazy binding, no unloading on close

// One library entry: its name and where its address goes.
struct Entry {
    const char* name;
    void** slot;
};

// Opens path (kLibraryOpenMode) into *library and binds the entries in order: 0; -1 when it
// does not open; -2 at the first missing entry (the library is then closed, the entries bound
// before it stay).
int loadLibrary(const DIZLogModule& tag, const char* path, void** library, const Entry* entries, size_t count);
// Closes *library when open and clears it.
void closeLibrary(void** library);

// A step's library and its algorithm handle, with the entries register and unregister call.
struct Library {
    void* library = nullptr;
    void* handle = nullptr;
};
using InitFn = int (*)(void** handle, const char* model);
using VersionFn = const char* (*)();
using ReleaseFn = int (*)(void* handle);
// Register's work: load() binds the entries when the library is not open (0, -1 or -2), then
// the version is logged and the handle created with the model of chooseModel. 0; -1 when not
// loaded; -3 when the model init fails. A handle already held is kept.
int initLibrary(const DIZLogModule& tag, Library& lib, int (*load)(), const InitFn& init, const VersionFn& version);
// Unregister's work: the handle released, the library closed.
void releaseLibrary(Library& lib, ReleaseFn release);

// The model path the library is initialised with (large, else small, else null: built in) and
// the line logged after a successful init.
const char* chooseModel(const char** line);

// The first count faces (at most the record's capacity) scaled into width x height as the four
// arrays; the fifth zeroed.
void scaleFaces(const PlatformFaceROIInfo& record, uint32_t count, uint32_t width, uint32_t height, int32_t* lefts,
                int32_t* tops, int32_t* widths, int32_t* heights, int32_t* fifth);
// 0, 90, 180 or 270 from a roll in degrees.
int faceAngle(float roll);
// "blur_value" (or the debug property "persist.camera.bokeh.blur_level" from 1 to 100) / 100.
float blurStrength(AlgoProcessData* data);

// The time and memory figures of one step.
struct Estimate {
    int32_t estimateTime = 240;
    int32_t runTimeMemSize = 50;
    int32_t timeEstimate = 240;
    int64_t lastMs = 240;
};
// Register's reading of key (default kEstimateKey): exactly two values set the pair, the estimate and the
// last measured time; else "get %s failed" and the figures stay.
void readEstimate(const DIZLogModule& tag, Estimate& estimate, const char* key = kEstimateKey);
// Get-info: the mean of the estimate and the last measured time, and the memory of the pair.
int getInfo(Estimate& estimate, AlgoInfoData* info);

}  // namespace captureblur
}  // namespace android
