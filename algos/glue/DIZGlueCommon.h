// Shared pieces of the interface glue: version statics, forwarding to the chosen version,
// and the probes that choose a version (library symbol, file, JSON value).
//
// A glue file keeps one plain version static per family (no lock, no atomic: only register
// entries write it, and the host never registers one family from two threads at once).
// Register entries call chooseVersion(); every other entry forwards with forward(), whose
// chain ends in the family's default version, so an unset static reaches the default.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"

namespace android {
namespace glue {

// Value of a version static before the first choice (-1, -1.0).
template <typename V>
constexpr V kVersionUnset = static_cast<V>(-1);

// Opening modes. Probes that only decide a version close the library again.
constexpr int kProbeLazy = RTLD_LAZY;                         // ArcSoft version probes, superphoto
constexpr int kProbeLazyNoDelete = RTLD_LAZY | RTLD_NODELETE;  // blurless, CFR, bokeh, QNN preload
constexpr int kAdapterOpenMode = RTLD_NOW | RTLD_NODELETE;    // the two algorithm-library adapters
static_assert(kProbeLazy == 1 && kProbeLazyNoDelete == 0x1001 && kAdapterOpenMode == 0x1002,
              "opening modes must keep the device's values");

enum class Choice {
    Once,           // the rule runs only while the static is unset
    EveryRegister,  // the rule runs at every register
};

// Register steps 1 and 2: applies the rule unless a once-family has already chosen. The rule
// never fails the register: it returns the default or previous version on its own failures.
template <typename V, typename Rule>
V chooseVersion(V& version, Choice choice, Rule&& rule) {
    if (choice == Choice::Once && version != kVersionUnset<V>) return version;
    version = static_cast<V>(rule());
    return version;
}

// An entry's target: the same argument as the entry, a signed 32-bit status.
template <typename Arg>
using Op = int32_t (*)(Arg);

enum class Cmp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// One comparison of a dispatch chain. A null op means the version has no such operation.
template <typename V, typename Arg>
struct Branch {
    V value;
    Op<Arg> op;
    Cmp cmp = Cmp::Equal;
};

template <typename V>
constexpr bool matches(Cmp cmp, V version, V value) {
    switch (cmp) {
        case Cmp::Equal: return version == value;
        case Cmp::NotEqual: return version != value;
        case Cmp::Less: return version < value;
        case Cmp::LessEqual: return version <= value;
        case Cmp::Greater: return version > value;
        case Cmp::GreaterEqual: return version >= value;
    }
    return false;
}

template <typename T>
struct NoDeduce {
    using type = T;
};

// Forwarding entry: the first branch that matches the version, else the default version's
// op; calls it with arg and returns its status unchanged. Where the chosen version has no
// such operation nothing is called and `missing` is returned (0 unless the family says so).
template <typename V, typename Arg>
int32_t forward(V version, std::initializer_list<Branch<V, Arg>> chain,
                typename NoDeduce<Op<Arg>>::type defaultOp, Arg arg, int32_t missing = 0) {
    Op<Arg> op = defaultOp;
    for (const Branch<V, Arg>& b : chain) {
        if (matches(b.cmp, version, b.value)) {
            op = b.op;
            break;
        }
    }
    return op != nullptr ? op(arg) : missing;
}

// A library opened to decide a version (mode kProbeLazy or kProbeLazyNoDelete), through the
// file-system layer; closed when the probe ends. Failures are logged with the family's tag:
// "loadlibrary: %s load failed reason = %s" and "loadlibrary: find %s failed".
class LibraryProbe {
public:
    static constexpr const char* kLoadFailed = "loadlibrary: %s load failed reason = %s";

    // loadFailed: the error line of a failed open, with the path and dlerror() (two %s); null
    // logs nothing. function: the function field of the probe's lines (the probe's own when null).
    LibraryProbe(const DIZLogModule& tag, const char* path, int mode, const char* loadFailed = kLoadFailed,
                 const char* function = nullptr);
    ~LibraryProbe();
    LibraryProbe(const LibraryProbe&) = delete;
    LibraryProbe& operator=(const LibraryProbe&) = delete;

    bool isOpen() const { return mHandle != nullptr; }
    void* handle() const { return mHandle; }
    // The symbol's address, or null (logged unless quiet). Valid only while the probe is open,
    // unless the library was opened with RTLD_NODELETE.
    void* symbol(const char* name, bool quiet = false) const;
    template <typename F>
    F function(const char* name) const {
        return reinterpret_cast<F>(symbol(name));
    }
    // Closes now (the destructor does it otherwise).
    void close();

private:
    // The function field of a line logged in own.
    const char* in(const char* own) const { return mFunction != nullptr ? mFunction : own; }

    const DIZLogModule& mTag;
    const char* mFunction;
    void* mHandle = nullptr;
};

// Symbol-present rule: opens the library, looks the symbol up, closes it. Logs the result at
// info level and failures at error level.
bool hasSymbol(const DIZLogModule& tag, const char* path, const char* symbol, int mode);

// File-present rule: access(path, F_OK) on a device path.
bool fileExists(const char* path);

// JSON rule: the first 32-bit element of a global key. False (value untouched) when the key
// is absent or has no element.
bool jsonFirstInt(const char* key, int32_t* value);

// Fills a get-info record with a family's default estimate (for versions that report none).
int fillEstimate(AlgoInfoData* info, int32_t timeMs, int32_t memoryMb);

// A request parameter, or the default when the request or its holder is missing.
template <typename T>
T param(AlgoProcessData* data, const std::string& key, T defaultValue) {
    if (data == nullptr || data->pParamsHolder == nullptr) return defaultValue;
    return data->pParamsHolder->get<T>(key, defaultValue);
}

// "job_l1_boost": the calling thread moves into the camera background group (controller 2).
void boostIfAsked(AlgoProcessData* data);

// The key under which the host stores a step's process type for the calling thread.
std::string processTypeKey();
// The step's process type (default 0).
int32_t processType(AlgoProcessData* data);
// The holder's text form, for error lines ("" without a holder).
std::string holderText(AlgoProcessData* data);

// The JSON value of a global key as its first 32-bit element and element count. False (both
// untouched) when the key is absent.
bool jsonFirstIntCount(const char* key, int32_t* value, size_t* count);

// A text JSON value (the host stores its length first, the text from byte 4). False when the
// key is absent or empty; the text is cut to fit out.
bool jsonText(const char* key, char* out, size_t outSize);

}  // namespace glue
}  // namespace android
