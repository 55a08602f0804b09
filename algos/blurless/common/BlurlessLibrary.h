// What the blurless versions share around their library: opening and binding libVDBlurless.so,
// the get-info estimate, the JSON start-up values, and the calling thread's core binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZLogTag.h"
#include "blurless/common/BlurlessRecords.h"

// A log line under a module tag chosen at run time.
#define BLURLESS_LOG(tag, level, word, fmt, ...) DIZ_LOG_TAG_AT(tag, level, level, word, fmt, ##__VA_ARGS__)

namespace android {
namespace blurless {

constexpr const char* kLibraryPath = "/odm/lib64/libVDBlurless.so";

// One entry point to bind: its symbol, the context slot, the name written into the "find"
// line (the symbol when null), and whether a missing symbol is tolerated.
struct Binding {
    const char* symbol;
    void** slot;
    const char* shownName = nullptr;
    bool optional = false;
};

template <typename F>
Binding bind(const char* symbol, F& slot, const char* shownName = nullptr, bool optional = false) {
    return Binding{symbol, reinterpret_cast<void**>(&slot), shownName, optional};
}

// Opens the library with mode and binds the entries in order. A failed open logs
// "loadlibrary: %s load failed reason = %s"; the first missing required symbol logs
// "loadlibrary: find %s failed". On either the library is closed, *handle and every slot are
// cleared and -1 returned; 0 on success.
int loadLibrary(int mode, const Binding* bindings, size_t count, void** handle);

// Closes the library handle when set.
void closeLibrary(void** handle);

// Get-info: halves the estimate and reports it; reports the memory of a width x height request
// with its count word, (3p + n p / 2) >> 20 MB, for p = w h up to 16,777,215 (every p when
// anySize). A null record returns 0 untouched.
int reportInfo(AlgoInfoData* info, uint32_t& estimate, bool anySize);
// The memory formula alone (exact in 128 bits, held to 32; the shift is arithmetic).
int32_t memoryMegabytes(int32_t width, int32_t height, int32_t count);

// Copies the integers of the global JSON key into fields[0..], at most maxFields; the count
// copied, or -1 when the key has no value.
int readJsonInts(const char* key, int32_t* fields, int maxFields);

// The JSON key "com.tavro.diz.params.blurless.engine": its integers replace the fields in order
// (six, or eight for version 6); fields beyond its count keep their values. A key without a value
// is logged as "get Blurless json param %s failed, use default param".
void readEngineParams(BlurlessEngineParams& params);
void readEngineSettings(BlurlessEngineSettings& settings);

// The low byte of the first value of a global JSON key, 0 when it has none; logged under tag
// as "get json param %s get value %d" or "get json param %s failed json count %lu".
uint8_t readJsonFlag(const DIZLogModule& tag, const char* key);

// The first 32-bit value of a JSON key for a sensor; false when absent.
bool jsonFirst(const char* key, const char* sensor, int32_t* value);
bool jsonFirst(const char* key, const char* sensor, float* value);

// Binds the calling thread to `wanted` for the scope when it differs from `last` (logging
// bindLine with the set then in force, `last` and `wanted`), and binds it back to `last` at
// the end (logging restoreLine with the set then in force).
class CoreBinding {
public:
    CoreBinding(uint32_t wanted, uint32_t last, const char* bindLine, const char* restoreLine);
    ~CoreBinding();
    CoreBinding(const CoreBinding&) = delete;
    CoreBinding& operator=(const CoreBinding&) = delete;
    bool changed() const { return mChanged; }
    // Binds back now (the destructor does nothing afterwards).
    void restore();

private:
    uint32_t mLast;
    const char* mRestoreLine;
    bool mChanged;
};

// Reads an integer or floating-point system property while the host allows debug properties;
// def otherwise, or when unset or not a number.
int32_t propertyInt(const char* name, int32_t def);
float propertyFloat(const char* name, float def);
// The same without the host's switch (the debug word of versions 4 to 6).
int32_t propertyIntUngated(const char* name, int32_t def);

// Microseconds of the monotonic clock.
uint64_t monotonicUs();

}  // namespace blurless
}  // namespace android
