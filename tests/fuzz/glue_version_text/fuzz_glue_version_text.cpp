// The version texts that vendor libraries hand the interface glue: blurless (major.minor),
// superphoto (the code base between 'v' and '.') and face restore (the first digit).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "blurless/VimoBlurlessInterface.h"
#include "facerestore/VimoFaceRestoreInterface.h"
#include "superphoto/VimoSuperphotoInterface.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float blurless = android::blurless::versionValue(text);
    if (!(blurless >= 0.0f) || std::isinf(blurless)) std::abort();
    (void)getVersionValue(text);  // any int: a negative code base reads as V2
    const int major = android::facerestore::majorVersion(text.c_str());
    if (major < -1) std::abort();
    return 0;
}
