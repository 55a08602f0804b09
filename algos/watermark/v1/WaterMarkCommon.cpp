/*
 * Turns property and key/value text into numbers and addresses, and keeps host buffers locked only
 * as long as they are in use. Integer text goes through one parser, so debug properties and list
 * entries share its rules, and list readers find their text with the same first-match search.
 * WmBuffer tracks ownership and lock separately: reset undoes whichever of the two is set, while
 * disown and handOver clear the ownership first so that the buffer outlives the object.
 */
#include "WaterMarkCommon.h"

#include <cutils/properties.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

int wmDebugProperty(const char* name) {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(name, value, "0");
    int64_t v = 0;
    if (!wmParseInt64(value, &v)) return 0;
    // Clamped before the cast, so a property of "3000000000" reads as 2147483647 instead of
    // wrapping to a negative level.
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

int wmDebugLevel() { return wmDebugProperty("vendor.tavro.debug.watermark"); }

bool wmParseInt64(const std::string& text, int64_t* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int saved = errno;
    const long long v = std::strtoll(begin, &end, 10);
    // strtoll sets errno on overflow; restoring it keeps the caller's value intact. Text after the
    // digits is ignored, so "12px" yields 12.
    errno = saved;
    if (end == begin) return false;
    *out = v;
    return true;
}

bool wmParseFloat(const std::string& text, float* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int saved = errno;
    const float v = std::strtof(begin, &end);
    errno = saved;
    if (end == begin) return false;
    *out = v;
    return true;
}

const std::string* wmFind(const params_list_t& list, const char* key) {
    // With duplicate keys the first one wins. The result points into the list, so it must not be
    // used after the list is changed or destroyed.
    for (const params_key_value_t& kv : list)
        if (kv.key == key) return &kv.value;
    return nullptr;
}

int64_t wmListInt(const params_list_t& list, const char* key, int64_t def) {
    const std::string* text = wmFind(list, key);
    int64_t v = def;
    if (text == nullptr || !wmParseInt64(*text, &v)) return def;
    return v;
}

void* wmListAddress(const params_list_t& list, const char* key) {
    const std::string* text = wmFind(list, key);
    if (text == nullptr) return nullptr;
    bool valid = true;
    void* address = dizrec::parseAddress(*text, &valid);
    if (!valid) DIZ_LOGE(ALGO_WATERMARK, "%s holds \"%s\", which is not an address: ignored", key, text->c_str());
    return address;
}

bool wmSloganEmpty(const slogan_info_t& s) { return s.refWidth == 0 || s.sloganHeight == 0 || s.sloganWidth == 0; }

bool wmSloganUsable(const slogan_info_t& s) {
    if (wmSloganEmpty(s)) return false;
    return wmListAddress(s.KV, "waterwarkbmpobj") != nullptr || s.sloganAddr != 0;
}

buffer_info_t* wmGainMap(AlgoProcessData* data) {
    if (data == nullptr || data->pUltraHDRInfo == nullptr || data->pUltraHDRInfo->pGainMap == nullptr) return nullptr;
    buffer_info_t* map = data->pUltraHDRInfo->pGainMap->pGainMapImage;
    return map != nullptr && map->data != nullptr ? map : nullptr;
}

std::string wmDumpName(const char* format, ...) {
    const std::string dir = DIZDump::getDumpPath() + "watermark/";
    DIZDump::createDumpDirectory(dir);
    char rest[256];
    va_list args;
    va_start(args, format);
    vsnprintf(rest, sizeof(rest), format, args);
    // Only the formatted part is bounded: vsnprintf cuts it at 255 characters, while the folder
    // keeps its full length.
    va_end(args);
    return dir + rest;
}

void wmDump(const std::string& name, const void* data, size_t size) { DIZDump::dumpImage(name.c_str(), data, size); }

std::string wmTimeStamp() {
    char stamp[128] = {};
    getFormatTime(stamp, sizeof(stamp));
    return stamp;
}

void wmFillRows16(uint8_t* base, uint64_t stride, uint32_t rows, uint32_t samples, const uint16_t* pattern,
                  uint32_t period) {
    if (base == nullptr || rows == 0 || samples == 0 || period == 0) return;
    // The stride counts bytes and samples are 2 bytes each, hence 2 * i. With period 2, samples 0,
    // 2, 4 take pattern[0] and 1, 3, 5 take pattern[1].
    for (uint32_t i = 0; i < samples; ++i) std::memcpy(base + 2 * i, &pattern[i % period], 2);
    for (uint32_t r = 1; r < rows; ++r) std::memcpy(base + r * stride, base, size_t(samples) * 2);
}

bool wmChromaFollowsLuma(const DizBufferPlanes& p) {
    // The stride is widened to 64 bits before multiplying, so a large plane cannot wrap the
    // offset. A stride of 4096 and 3072 scanlines put chroma 12582912 bytes after luma.
    const bool ok = static_cast<const uint8_t*>(p.planes[1].data) ==
                    static_cast<const uint8_t*>(p.planes[0].data) + uint64_t{p.planes[0].rowStride} * p.planes[0].scanline;
    if (!ok)
        DIZ_LOGE(ALGO_WATERMARK, "chroma plane of %ux%u format 0x%x does not follow its luma", p.width, p.height, p.format);
    return ok;
}

int WmBuffer::allocate(uint32_t width, uint32_t height, uint32_t format, uint64_t usage, const char* name,
                       uint64_t lockUsage) {
    reset();
    void* h = nullptr;
    const int status = DIZMemTrace::HardwareBuff::allocate(width, height, format, &h, usage, name, __FILE__, __LINE__);
    if (status != 0 || h == nullptr) {
        DIZ_LOGE(ALGO_WATERMARK, "allocate %s %ux%u format 0x%x failed, ret %d", name, width, height, format, status);
        return status != 0 ? status : -1;
    }
    handle_ = h;
    // Ownership is recorded before locking, so that the reset after a failed lock releases the new
    // buffer without unlocking it.
    owned_ = true;
    if (camDizBufferLockPlanes(h, &planes_, lockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "lock %s failed", name);
        reset();
        return -1;
    }
    locked_ = true;
    return 0;
}

int WmBuffer::lock(void* handle, uint64_t lockUsage) {
    reset();
    if (handle == nullptr || camDizBufferLockPlanes(handle, &planes_, lockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_WATERMARK, "lock buffer %p failed", handle);
        return -1;
    }
    handle_ = handle;
    locked_ = true;
    return 0;
}

void WmBuffer::reset() {
    if (handle_ == nullptr) return;
    if (locked_) camDizBufferUnlock(handle_, nullptr);
    if (owned_) DIZMemTrace::HardwareBuff::release(handle_, __FILE__, __LINE__);
    handle_ = nullptr;
    owned_ = locked_ = false;
}

void* WmBuffer::disown() {
    // The handle and lock flag stay set, so a later reset still unlocks but no longer releases.
    owned_ = false;
    return handle_;
}

void* WmBuffer::handOver() {
    void* h = handle_;
    if (locked_) camDizBufferUnlock(handle_, nullptr);
    handle_ = nullptr;
    owned_ = locked_ = false;
    return h;
}

}  // namespace android
