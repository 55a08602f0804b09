/*
 * Turns metadata entries, request parameters and debug properties into checked values. Both tag
 * readers pass their result through one helper, so a failed lookup and a missing tag look the
 * same: an empty TagValue. A filled one points at the storage the metadata call handed back and
 * must be used while that storage is valid. The parameter readers fall back to a default, or to a
 * count of 0, without a request or a parameter holder, and the two reference-frame readers build
 * on them.
 */
#include "hybridraw/HybridRawMeta.h"

#include <cutils/properties.h>

#include <cmath>
#include <cstdlib>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"

namespace android {
namespace hybridraw {

namespace {

TagValue entryOf(int rc, void* value, size_t count, size_t elementSize) {
    TagValue v;
    if (rc != 0 || value == nullptr) return v;
    v.data = static_cast<const uint8_t*>(value);
    v.count = count;
    v.bytes = count * elementSize;
    return v;
}

}  // namespace

TagValue vendorTag(AlgoProcessData* data, camera_metadata* meta, const char* name) {
    if (data == nullptr || meta == nullptr || data->vendorTagMap == nullptr) return TagValue();
    void* value = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    const int rc = DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &value, &count, &elementSize);
    return entryOf(rc, value, count, elementSize);
}

TagValue standardTag(camera_metadata* meta, int tag) {
    if (meta == nullptr) return TagValue();
    void* value = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    const int rc = DIZMetadata::getMetadata(meta, tag, &value, &count, &elementSize);
    return entryOf(rc, value, count, elementSize);
}

TagValue exactTag(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t count, size_t elementBytes) {
    TagValue v = vendorTag(data, meta, name);
    // The total is compared, so 9 values of 4 bytes and 18 values of 2 bytes both pass as 36. An
    // absent tag returns empty without a log line.
    if (v && v.bytes != count * elementBytes) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "%s holds %zu bytes, not %zu: ignored", name, v.bytes, count * elementBytes);
        return TagValue();
    }
    return v;
}

camera_metadata* frameMeta(AlgoProcessData* data, int frameIndex) {
    if (data == nullptr || frameIndex < 0 || frameIndex >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[frameIndex];
}

void inputSize(AlgoProcessData* data, int slot, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    if (data == nullptr || slot < 0 || slot >= AlgoProcessData::kMaxBuffers) return;
    void* buffer = data->dizInputBuff[slot].imageBuffer;
    if (buffer == nullptr) return;
    DizBufferDesc desc;
    if (camDizBufferDesc(buffer, &desc) != 0) return;
    *width = desc.width;
    *height = desc.height;
}

int paramInt(AlgoProcessData* data, const char* key, int def) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, def) : def;
}

double paramDouble(AlgoProcessData* data, const char* key, double def) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<double>(key, def) : def;
}

bool paramBool(AlgoProcessData* data, const KeyRow& row) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<bool>(row.key, row.def != 0)
                                                             : row.def != 0;
}

int paramInts(AlgoProcessData* data, const char* key, int32_t* out, int max) {
    if (data == nullptr || data->pParamsHolder == nullptr) return 0;
    const int n = data->pParamsHolder->getArray<int>(key, out, max);
    // An error code becomes 0 and a count above max is cut, so the result can bound a loop over
    // out.
    return n < 0 ? 0 : (n > max ? max : n);
}

int refFrameClamped(AlgoProcessData* data) {
    int ref = paramInt(data, sharedKey(SharedKey::RefFrameIndex));
    const int frames = data != nullptr ? data->frameNum : 0;
    if (ref < 0) ref = 0;
    // With 5 frames an index of 9 becomes 4. With no frames 0 becomes -1 here, which is why the
    // negative test is repeated.
    if (ref >= frames) ref = frames - 1;
    if (ref < 0) ref = 0;
    return ref < AlgoProcessData::kMaxBuffers ? ref : AlgoProcessData::kMaxBuffers - 1;
}

int baseFrameOrZero(AlgoProcessData* data) {
    const int base = paramInt(data, sharedKey(SharedKey::RefFrameIndex));
    const int frames = data != nullptr ? data->frameNum : 0;
    // Unlike refFrameClamped, an index too high falls to the first frame: with 5 frames 9 gives 0,
    // not 4.
    return base < 0 || base >= frames || base >= AlgoProcessData::kMaxBuffers ? 0 : base;
}

int32_t toInt32(double v) {
    // Casting NaN or an out-of-range double to an integer is undefined, so these cases are
    // answered before the cast; -2.9 then gives -2.
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

uint32_t toUint32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

int debugProperty(const char* key, int def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, "");
    // An empty value gives def, but text without leading digits is read by strtol as 0.
    if (value[0] == '\0') return def;
    return static_cast<int>(std::strtol(value, nullptr, 10));
}

}  // namespace hybridraw
}  // namespace android
