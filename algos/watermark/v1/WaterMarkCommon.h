// Small pieces every watermark step uses: gated debug properties, text readers that never
// throw, slogan checks, and buffers that unlock and release themselves.
#pragma once

#include <cstdint>
#include <string>

#include "DIZCommon.h"

namespace android {

// Integer value of a debug system property, read only while the host's property switch is on;
// 0 otherwise, and for an absent or non-numeric value.
int wmDebugProperty(const char* name);
// "vendor.tavro.debug.watermark": 1 prints images, 2 writes dumps.
int wmDebugLevel();

// Base-10 integer at the start of a text (leading blanks and a sign allowed); false, with out
// untouched, when the text starts with no digit. Out-of-range values are clamped.
bool wmParseInt64(const std::string& text, int64_t* out);
// Floating-point text; false when the text starts with no number.
bool wmParseFloat(const std::string& text, float* out);

// First value of a key in a key/value list ("" when absent).
const std::string* wmFind(const params_list_t& list, const char* key);
// The key's integer value, def when absent or not a number.
int64_t wmListInt(const params_list_t& list, const char* key, int64_t def = 0);
// The address the key's value names (decimal, signed or unsigned); null when absent or 0, and null
// with an error line when the value is not an address.
void* wmListAddress(const params_list_t& list, const char* key);

// A slogan entry that every reader skips: a zero reference width or size.
bool wmSloganEmpty(const slogan_info_t& s);
// A slogan with pixels to draw: a non-zero "waterwarkbmpobj", else a non-zero sloganAddr.
bool wmSloganUsable(const slogan_info_t& s);

// The request's Ultra HDR gain map (RGB, 3 bytes a pixel), or null when it has none.
buffer_info_t* wmGainMap(AlgoProcessData* data);

// A slogan's "watermark_border_x" and "watermark_border_Y".
inline int32_t wmBorderX(const slogan_info_t& s) { return static_cast<int32_t>(wmListInt(s.KV, "watermark_border_x")); }
inline int32_t wmBorderY(const slogan_info_t& s) { return static_cast<int32_t>(wmListInt(s.KV, "watermark_border_Y")); }

// Dump file name under "<dump path>watermark/" (the folder is made when missing).
std::string wmDumpName(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes bytes to a dump file name.
void wmDump(const std::string& name, const void* data, size_t size);
// The host time stamp of dump names.
std::string wmTimeStamp();

// Fills rows of 16-bit samples with a repeating pattern of `period` samples (1 for a luma
// value, 2 for a chroma pair): the first row sample by sample, the others copied from it.
void wmFillRows16(uint8_t* base, uint64_t stride, uint32_t rows, uint32_t samples, const uint16_t* pattern,
                  uint32_t period);

inline bool wmIsP010(uint32_t format) { return format == 54 || format == 0x7FA30C0A; }
inline bool wmIs8bit(uint32_t format) { return format == 17 || format == 35; }

// The converters that take one address per image need the chroma plane right after the luma
// rows; false (with an error line) otherwise.
bool wmChromaFollowsLuma(const DizBufferPlanes& p);

// A host buffer locked for this code: either one it allocated (released at the end unless
// handed over) or one it only locks (unlocked at the end).
class WmBuffer {
public:
    WmBuffer() = default;
    ~WmBuffer() { reset(); }
    WmBuffer(const WmBuffer&) = delete;
    WmBuffer& operator=(const WmBuffer&) = delete;

    // Allocates w x h of the format (tracked, with the name) and locks it. 0, else non-zero
    // with nothing held.
    int allocate(uint32_t width, uint32_t height, uint32_t format, uint64_t usage, const char* name,
                 uint64_t lockUsage = 0x33);
    // Locks a buffer owned elsewhere. 0, else -1 with nothing held.
    int lock(void* handle, uint64_t lockUsage = 0x33);
    // Unlocks; releases the buffer when this object allocated it.
    void reset();
    // Unlocks and gives the allocated buffer to the caller.
    void* handOver();
    // Gives the allocated buffer to the caller but keeps it locked until reset.
    void* disown();

    DizBufferPlanes& planes() { return planes_; }
    void* handle() const { return handle_; }
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
    bool owned_ = false;
    bool locked_ = false;
    DizBufferPlanes planes_;
};

}  // namespace android
