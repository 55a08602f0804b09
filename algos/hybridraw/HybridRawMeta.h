// Reading the frames' metadata and the request's parameters for hybrid raw: tag values with
// their byte size checked, blocks taken only at their own size, the reference frame and the
// input buffers' sizes, and float-to-integer conversions that stay defined for any value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DIZCommon.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawPropRows.h"
#include "hybridraw/HybridRawSharedKeys.h"

struct camera_metadata;

namespace android {
namespace hybridraw {

// A tag's value as the metadata holds it; empty when absent.
struct TagValue {
    const uint8_t* data = nullptr;
    size_t count = 0;  // values
    size_t bytes = 0;  // count x element size

    explicit operator bool() const { return data != nullptr; }
    // Value i of T when the entry holds it, else def.
    template <class T>
    T at(size_t i, T def = T()) const {
        if (data == nullptr || (i + 1) * sizeof(T) > bytes) return def;
        T v;
        std::memcpy(&v, data + i * sizeof(T), sizeof(T));
        return v;
    }
    // The T at a byte offset when the entry holds it, else 0.
    template <class T>
    T atByte(size_t offset) const {
        if (data == nullptr || offset > bytes || bytes - offset < sizeof(T)) return T();
        T v;
        std::memcpy(&v, data + offset, sizeof(T));
        return v;
    }
    // Values of T the entry holds whole.
    template <class T>
    size_t countOf() const {
        return data == nullptr ? 0 : bytes / sizeof(T);
    }
};

TagValue vendorTag(AlgoProcessData* data, camera_metadata* meta, const char* name);
TagValue standardTag(camera_metadata* meta, int tag);

// First value of T when the tag holds one.
template <class T>
bool firstValue(const TagValue& v, T* out) {
    if (v.countOf<T>() == 0) return false;
    *out = v.at<T>(0);
    return true;
}

// A value that must hold exactly `count` values of `elementBytes` each: anything else is
// treated as absent, with an error line naming the tag.
TagValue exactTag(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t count, size_t elementBytes);

// The metadata of a frame; null for an index outside the request's slots.
camera_metadata* frameMeta(AlgoProcessData* data, int frameIndex);
// Width and height of a slot's input buffer (0 and 0 without one).
void inputSize(AlgoProcessData* data, int slot, uint32_t* width, uint32_t* height);

int paramInt(AlgoProcessData* data, const char* key, int def);
double paramDouble(AlgoProcessData* data, const char* key, double def);
// The same reads of a row of a key table, with the row's default.
inline int paramInt(AlgoProcessData* data, const KeyRow& row) {
    return paramInt(data, row.key, static_cast<int>(row.def));
}
inline double paramDouble(AlgoProcessData* data, const KeyRow& row) { return paramDouble(data, row.key, row.def); }
bool paramBool(AlgoProcessData* data, const KeyRow& row);
using android::paramOf;
// Up to max integers of an array parameter into out; the count read.
int paramInts(AlgoProcessData* data, const char* key, int32_t* out, int max);

// "ref_frame_index" (default -1): below 0 becomes 0, at or past the frame count the last frame.
int refFrameClamped(AlgoProcessData* data);
// "ref_frame_index" replaced by 0 when negative or not below the frame count.
int baseFrameOrZero(AlgoProcessData* data);

// A debug system property as an integer, read only while the host's property switch is on;
// def otherwise or when unset.
int debugProperty(const char* key, int def);
// The same read of a row of kPropRows, with the row's default.
inline int debugProperty(Prop p) { return debugProperty(propRow(p).key, propRow(p).def); }

// Truncation toward zero into integers; NaN gives 0, values outside the range the nearest end.
int32_t toInt32(double v);
uint32_t toUint32(double v);

}  // namespace hybridraw
}  // namespace android
