// What the first generation's burst engines share: symbol binding, a fixed-size vendor tag value,
// the sensor name, the ISO estimate from the capture gains, and the dump writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DIZDateTime.h"
#include "DIZLogTag.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {
namespace fusion {

// One library entry: its symbol, the function pointer it fills, the line logged when it is missing.
struct EntrySlot {
    const char* name;
    void* slot;  // address of a function pointer
    const char* missing;
};
// Binds the entries in order; the first one missing, or null when all were found (the slots of
// the entries before it are filled).
const EntrySlot* bindEntries(void* dl, const EntrySlot* entries, size_t count);
// Opens path with the dlopen flags; null after the failure line is logged under tag.
void* openLibrary(const DIZLogModule& tag, const char* path, int flags);

// The first value of a vendor tag of the request's map; false when absent or too short.
template <typename T>
bool tagValue(AlgoProcessData* data, camera_metadata* meta, const char* name, T* out) {
    void* value = nullptr;
    size_t count = 0;
    size_t element = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &value, &count, &element) != 0 ||
        value == nullptr || count == 0 || count * element < sizeof(T))
        return false;
    std::memcpy(out, value, sizeof(T));
    return true;
}

// "com.tavro.SensorName" into out, at most maxChars characters and a NUL; false when absent.
bool sensorNameOf(AlgoProcessData* data, camera_metadata* meta, char* out, size_t maxChars);

// dark boost x (short x drc) x 100 in single precision, + 0.5, truncated, when the short and dark
// boost gains both exceed 0.9; 100 otherwise. Held to the int range.
int isoFromGains(float shortGain, float drcGain, float darkBoostGain);
// A double truncated toward zero, held to the int range (NaN: 0).
int truncatedIso(double value);

// Bytes of a locked view (its image size, else its allocation).
inline size_t bytesOf(const DizBufferPlanes& v) { return v.size != 0 ? v.size : v.allocSize; }
// Microseconds of the monotonic clock.
int64_t monotonicUs();

// Bytes of a locked plane (rows x stride).
inline size_t planeBytes(const DizBufferPlane& p) { return static_cast<size_t>(p.rowStride) * p.scanline; }

// Writes w x h luma bytes then w x h / 2 chroma bytes (each held to what its plane holds) to a
// file created with mode 0660; the bytes written, -1 on failure.
long writeYuvDump(const char* path, const void* luma, size_t lumaBytes, const void* chroma, size_t chromaBytes, int w,
                  int h);

// "<dump path><folder>IMG_<date and time>_<word><group>_<w>x<h>_<tag>.NV21" through writeYuvDump,
// logged under the fusion's tag.
void dumpFrame(const char* folder, const char* word, int group, const DateTime& t, const void* luma, size_t lumaBytes,
               const void* chroma, size_t chromaBytes, int w, int h, const char* tag);

}  // namespace fusion
}  // namespace android
