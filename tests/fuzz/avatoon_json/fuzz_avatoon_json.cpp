// The avatar JSON text of a request: any text under "avatar_json_info" lands in the effect's
// 8192-byte copy, cut to its size, and an empty text leaves the copy as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "avatoon/VimoAvatoon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    android::DIZParamsHolder params;
    params.setValue("avatar_json_info", text);
    std::memset(android::mJsonInfoc, 0x5a, sizeof(android::mJsonInfoc));
    android::avatoon::copyJson(&params);
    const size_t kept = size < android::kAvatoonJsonBytes ? size : android::kAvatoonJsonBytes;
    if (std::memcmp(android::mJsonInfoc, data, kept) != 0) std::abort();
    for (size_t i = kept; i < android::kAvatoonJsonBytes; ++i)
        if (android::mJsonInfoc[i] != 0x5a) std::abort();  // bytes past the text stay
    android::avatoon::copyJson(nullptr);
    return 0;
}
