// The offline simulation file's name: any name is refused or gives sizes of four digits each, a
// terminated first part and scene values only when the fourth part held three numbers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "facebeauty/v1/Utils/FbOfflineV1.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    fbv1::OfflineName n;
    std::memset(&n, 0x5a, sizeof n);
    if (!fbv1::parseOfflineName(name.c_str(), &n)) return 0;
    for (int v : {n.width, n.height, n.stride, n.scanline})
        if (v < 0 || v > 9999) std::abort();
    if (std::memchr(n.name, '\0', sizeof n.name) == nullptr) std::abort();
    if (!n.haveScene && (n.iso != 0 || n.colorTemperature != 0)) std::abort();
    return 0;
}
