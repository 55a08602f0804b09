// Helpers of the shared records' member functions: tracked release of owned blocks, reading the
// parameters that name blocks, and the log line of a refused release. Compiled into the library
// and into the host alike, so everything here is inline and uses only the host's services.
#pragma once

#include <android/log.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZKeyValue.h"

// Source file name passed to the host's tracked allocator by the records' member functions.
#define DIZ_COMMON_FILE "DIZCommon"

namespace android {
namespace dizrec {

#define DIZREC_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, "DIZCommon", __VA_ARGS__)
#define DIZREC_LOGW(...) __android_log_print(ANDROID_LOG_WARN, "DIZCommon", __VA_ARGS__)

// Base-10 integer of a text; the default when the text is empty or starts with no digits.
// Out-of-range values are clamped (strtoll), nothing throws.
inline int64_t parseInt64(const std::string& text, int64_t defaultValue) {
    if (text.empty()) return defaultValue;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return defaultValue;
    return static_cast<int64_t>(v);
}

inline int64_t getInt64(const DIZParamsHolder* holder, const char* key, int64_t defaultValue) {
    if (holder == nullptr) return defaultValue;
    return parseInt64(holder->getValue(key), defaultValue);
}

inline int32_t getInt32(const DIZParamsHolder* holder, const char* key, int32_t defaultValue) {
    const int64_t v = getInt64(holder, key, defaultValue);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// "true" / "false", else a non-zero integer; empty or absent gives the default.
inline bool getBool(const DIZParamsHolder* holder, const char* key, bool defaultValue) {
    if (holder == nullptr) return defaultValue;
    const std::string text = holder->getValue(key);
    if (text.empty()) return defaultValue;
    if (text == "true") return true;
    if (text == "false") return false;
    return parseInt64(text, defaultValue ? 1 : 0) != 0;
}

// Parameter key under which a request lists the slots the library filled with buffers of its own
// (frame copies, group-photo copies, frames moved in): "[5, 6]". Whoever frees a listed slot takes
// it off the list; the record's destructor frees what is still listed. A slot that is not listed
// and lies at or beyond frameNum belongs to the host (its output and other frames).
constexpr const char* kLibrarySlotsKey = "copied_frame_slots";
constexpr int kSlotCount = 24;

// The slots of a list text as a bit set (bit i: slot i). Items outside 0..23 and pieces that are
// not numbers are ignored.
inline uint32_t parseSlotList(const std::string& text) {
    uint32_t slots = 0;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (*p == '-' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p) {
                ++p;
                continue;
            }
            if (v >= 0 && v < kSlotCount) slots |= 1u << v;
            p = end;
        } else {
            ++p;
        }
    }
    return slots;
}

// "[a, b, ...]" in slot order; "[]" for none.
inline std::string slotListText(uint32_t slots) {
    std::string text = "[";
    for (int i = 0; i < kSlotCount; ++i) {
        if ((slots & (1u << i)) == 0) continue;
        if (text.size() > 1) text += ", ";
        text += std::to_string(i);
    }
    return text + "]";
}

// The address a decimal text names, written signed or unsigned (tagged heap addresses have the
// top bit set), with blanks around it allowed. *valid tells whether the text is an address at
// all: an empty text and "0" name none and are valid; text with anything but a sign and digits,
// or a number outside 64 bits, is not an address and gives null.
inline void* parseAddress(const std::string& text, bool* valid = nullptr) {
    if (valid != nullptr) *valid = true;
    size_t b = 0;
    size_t e = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e) return nullptr;
    const bool negative = text[b] == '-';
    size_t digits = b + ((negative || text[b] == '+') ? 1 : 0);
    bool ok = digits < e;
    for (size_t i = digits; ok && i < e; ++i) ok = text[i] >= '0' && text[i] <= '9';
    uint64_t v = 0;
    if (ok) {
        const std::string number = text.substr(b, e - b);
        const int savedErrno = errno;
        errno = 0;
        char* end = nullptr;
        v = negative ? static_cast<uint64_t>(std::strtoll(number.c_str(), &end, 10))
                     : std::strtoull(number.c_str(), &end, 10);
        ok = errno != ERANGE && end == number.c_str() + number.size();
        errno = savedErrno;
    }
    if (!ok) {
        if (valid != nullptr) *valid = false;
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}

// The address under a parameter key (the one reader for every object, callback and block address
// a parameter names); null when absent or 0, and null with an error line when the value is not an
// address, so it is never dereferenced or called.
inline void* readAddress(const DIZParamsHolder* holder, const char* key) {
    if (holder == nullptr) return nullptr;
    const std::string text = holder->getValue(key);
    bool valid = true;
    void* address = parseAddress(text, &valid);
    if (!valid) DIZREC_LOGE("\"%s\" holds \"%s\", which is not an address: ignored", key, text.c_str());
    return address;
}

// The block a parameter names (decimal address), when the memory trace holds it as a live
// allocation of the kind. The key is removed either way, so a holder cloned from this one (which
// still names the block) cannot release it a second time, and a stale or foreign address is never
// handed to a release. Null when nothing is to be released.
inline void* takeKeyedBlock(DIZParamsHolder* holder, const char* key, DIZMemTrace::Kind kind) {
    if (holder == nullptr) return nullptr;
    void* block = readAddress(holder, key);
    if (block == nullptr) return nullptr;
    holder->removeValue(key);
    if (!DIZMemTrace::isAllocated(block, kind)) {
        DIZREC_LOGW("\"%s\" names %p, which is not a live tracked block: not released", key, block);
        return nullptr;
    }
    return block;
}

// Same for a key of a key/value list (first match); the entry's value becomes "0".
inline void* takeListedBlock(params_list_t& list, const char* key, DIZMemTrace::Kind kind) {
    for (params_key_value_t& kv : list) {
        if (kv.key != key) continue;
        bool valid = true;
        void* block = parseAddress(kv.value, &valid);
        if (!valid) DIZREC_LOGE("list key \"%s\" holds \"%s\", which is not an address: ignored", key, kv.value.c_str());
        if (block == nullptr) return nullptr;
        kv.value = "0";
        if (!DIZMemTrace::isAllocated(block, kind)) {
            DIZREC_LOGW("list key \"%s\" names %p, which is not a live tracked block: not released", key, block);
            return nullptr;
        }
        return block;
    }
    return nullptr;
}

// Native block: freed and the pointer cleared, when set.
template <typename T>
inline void freeNative(T*& ptr, int line) {
    if (ptr == nullptr) return;
    DIZMemTrace::Native::free(const_cast<void*>(static_cast<const void*>(ptr)), DIZ_COMMON_FILE, line);
    ptr = nullptr;
}

// Hardware buffer: one reference released and the pointer cleared, when set.
inline void releaseHardware(void*& buffer, int line) {
    if (buffer == nullptr) return;
    DIZMemTrace::HardwareBuff::release(buffer, DIZ_COMMON_FILE, line);
    buffer = nullptr;
}

// New hardware buffer of the host's tracked allocator; null when the allocation fails.
inline void* allocateHardware(uint32_t width, uint32_t height, uint32_t format, uint64_t usage, int line) {
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(width, height, format, &buffer, usage, DIZ_COMMON_FILE, line) != 0)
        return nullptr;
    return buffer;
}

// Removes an object made with new from the memory trace; returns nothing, the size goes to
// nativeMemDec as the host expects.
inline void untrack(const void* object, int line) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(const_cast<void*>(object), DIZ_COMMON_FILE, line));
}

// Tracked object of a known type: untracked, deleted, pointer cleared.
template <typename T>
inline void deleteTracked(T*& object, int line) {
    if (object == nullptr) return;
    untrack(object, line);
    delete object;
    object = nullptr;
}

// Tracked object whose type belongs to another subsystem (a plain record made with new):
// its storage is returned to operator delete.
inline void deleteTrackedRaw(void*& object, int line) {
    if (object == nullptr) return;
    untrack(object, line);
    ::operator delete(object);
    object = nullptr;
}

// Lock and unlock of a host buffer for RawImage. The host's calls are declared by
// DIZBufferAccess.h, which includes the common header itself and so may come after these
// records; the calls depend on the list type and are found by argument when instantiated.
template <typename List>
inline int lockBuffer(void* buffer, void** addr, const List& attrs) {
    return camDizBufferLock(buffer, addr, 51, -1, attrs);
}

template <typename List>
inline int unlockBuffer(void* buffer, const List& attrs) {
    return camDizBufferUnlock(buffer, 0, attrs);
}

}  // namespace dizrec
}  // namespace android
