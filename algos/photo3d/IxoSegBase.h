// Binding to the portrait segmentation library: its function table, records and one instance,
// shared by the 3D photo and motion-blur effects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

struct IxoSegBaseConfig {
    uint64_t reserved0;
    uint64_t reserved8;
    const char* modelPath;
    const char* cacheDir;
    const char* libraryPaths;  // separated by ';'
};
static_assert(sizeof(IxoSegBaseConfig) == 40, "segmentation configuration");

struct IxoSegImage {
    int32_t rows;
    int32_t cols;
    uint8_t reserved8[8];
    uint32_t chromaOrder;  // input: 0 NV21, 1 NV12
    uint32_t reserved20;
    void* data;
    uint64_t size;
    uint8_t reserved40[32];
};
static_assert(sizeof(IxoSegImage) == 72 && offsetof(IxoSegImage, data) == 24, "segmentation image");

// Records pass as untyped pointers, as the library declares them.
struct IxoSegBaseFuncs {
    int32_t (*create)(void* config, void** instance);
    int32_t (*release)(void* instance);
    const char* (*version)();
    void (*setLogLevel)(int32_t level);
    int32_t (*segment)(void* instance, void* input, const int32_t* faces, int32_t faceCount, void* output,
                       int32_t mode);
};
static_assert(sizeof(IxoSegBaseFuncs) == 40, "segmentation table");

struct IxoSegLib {
    void* library;  // set only when loading fully succeeded
    int32_t (*getFunctions)(void* table, int32_t size, int32_t major, int32_t minor, int32_t patch);
    IxoSegBaseFuncs funcs;
    void* instance;
};

namespace ixoseg {

// Allocates *lib (zero-filled) and loads, binds and creates the instance; failures are logged
// under tag and leave the record without a library handle (or *lib null when allocation fails).
void load(const DIZLogModule& tag, IxoSegLib** lib);
// Releases the instance, closes the library and frees the record.
void unload(IxoSegLib** lib);
// The process-wide version triple passed to the table getter (1, 0, 104 until JSON replaces it).
void versionTriple(int32_t out[3]);
// Rectangles a face record can carry to the segmentation.
constexpr int kMaxFaceRects = 11;
// The face rectangles of input frame 0's face record (four 32-bit words each, in face order,
// at most kMaxFaceRects); logs "faceNum: %u" or the missing record; the count taken.
int32_t faceRects(const DIZLogModule& tag, AlgoProcessData* data, int32_t rects[4 * kMaxFaceRects]);
// Segments rows x cols image bytes (the descriptors' size: size) into mask, mode 1; the
// library's status (-1 for an unbound table).
int32_t run(const IxoSegBaseFuncs& funcs, void* instance, const int32_t* rects, int32_t faces, void* image,
            void* mask, int32_t rows, int32_t cols, uint64_t size);
// Segments plane 0 of the locked frame into mask (planes.size bytes) with the face record of
// input frame 0, logging a failed segmentation; false when the table is unbound (mask untouched).
bool segment(const DIZLogModule& tag, const IxoSegLib* lib, AlgoProcessData* data, const DizBufferPlanes& planes,
             void* mask);

}  // namespace ixoseg
}  // namespace android
