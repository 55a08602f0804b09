// The super sensor profile from any 67 values (NaN, infinities, huge): the text fits its
// 1024-byte buffer and starts with deepFilter, or it is refused.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "supersensor/VimoSupersensor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::JsonParamsupersensor json{};
    for (float& v : json.values) v = in.take<float>();
    auto* text = static_cast<char*>(std::malloc(android::kSupersensorProfileBytes));
    std::memset(text, 0x5A, android::kSupersensorProfileBytes);
    int id = 0;
    if (android::populateJsonToDIZData(json, &id, text) == 0 &&
        (std::strncmp(text, "deepFilter=", 11) != 0 ||
         std::memchr(text, '\0', android::kSupersensorProfileBytes) == nullptr))
        std::abort();
    std::free(text);
    return 0;
}
