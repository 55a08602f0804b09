// The updatable local-HDR settings text: any text gives a table or none, and a match answers
// -1, 0 or 1 whatever the lines held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "maskrefine/LocalHdrUlx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // the file is read as one zero-terminated text
    android::LocalHdrUlx ulx;
    ulx.createUlxConfiguration(text.data());
    if (ulx.settingCnt() < 0) std::abort();
    android::LocalHDRData d;
    d.version = 2.5f;
    d.physicCameraId = 1;
    d.capMode = 1;
    d.linearMaskWidth = 4000;
    d.linearMaskHeight = 3000;
    const int32_t r = ulx.matchUlxStructInfo(&d);
    if (r < -1 || r > 1) std::abort();
    if ((ulx.settings() == nullptr) != (r == -1)) std::abort();
    char raw[144] = {};
    std::memcpy(raw, data, size < sizeof(raw) ? size : sizeof(raw));
    const int32_t m = ulx.matchUlxInfo(raw, int(size < sizeof(raw) ? size : sizeof(raw)));
    if (m < -1 || m > 1) std::abort();
    return 0;
}
