// The host's buffer calls, for stand-ins handed a host buffer handle. Stand-ins do not link the
// host: the calls are found in the process by name, under either standard library's spelling,
// and are null without a host. Needs the host's include folder (DIZBufferAccess.h).
#pragma once

#include <dlfcn.h>

#include "DIZBufferAccess.h"

namespace standin_host {

using LockFn = int (*)(void*, void**, unsigned long, int, const params_list_t*);
using UnlockFn = int (*)(void*, DizUnlockArg, const params_list_t*);
using DescFn = int (*)(void*, DizBufferDesc*, const params_list_t*);

template <typename Fn>
Fn call(const char* libcxx, const char* libstdcxx) {
    void* f = dlsym(RTLD_DEFAULT, libcxx);
    if (f == nullptr) f = dlsym(RTLD_DEFAULT, libstdcxx);
    return reinterpret_cast<Fn>(f);
}

inline LockFn lock() {
    static const auto f =
        call<LockFn>("_Z16camDizBufferLockPvPS_miPKNSt3__16vectorI18params_key_value_tNS1_9allocatorIS3_EEEE",
                     "_Z16camDizBufferLockPvPS_miPKSt6vectorI18params_key_value_tSaIS2_EE");
    return f;
}

inline UnlockFn unlock() {
    static const auto f =
        call<UnlockFn>("_Z18camDizBufferUnlockPv12DizUnlockArgPKNSt3__16vectorI18params_key_value_tNS1_9allocatorIS3_EEEE",
                       "_Z18camDizBufferUnlockPv12DizUnlockArgPKSt6vectorI18params_key_value_tSaIS2_EE");
    return f;
}

inline DescFn desc() {
    static const auto f = call<DescFn>(
        "_Z16camDizBufferDescPvP13DizBufferDescPKNSt3__16vectorI18params_key_value_tNS2_9allocatorIS4_EEEE",
        "_Z16camDizBufferDescPvP13DizBufferDescPKSt6vectorI18params_key_value_tSaIS3_EE");
    return f;
}

}  // namespace standin_host
