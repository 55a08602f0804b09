// "fbparam.txt" of the second generation: any text is read (0) and leaves the fields the file
// does not feed at their defaults; the time text stays terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/v1/VimoFaceBeautyV1.h"

namespace {
std::string gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_fbv1_debug", {"/odm/etc/camera/config"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gRoot + "/odm/etc/camera/config/fbparam.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fbv1::FbCommand c;
    std::memset(&c, 0x5a, sizeof c);
    if (fbv1::faceBeauty_debug_V1(&c) != 0) std::abort();
    if (c.processStarted != 0 || c.reserved32 != 0 || c.iso != 0 || c.simStride != 0) std::abort();
    if (std::memchr(c.currentTime, '\0', sizeof c.currentTime) == nullptr) std::abort();
    return 0;
}
