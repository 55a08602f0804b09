// The country-region class of the face algorithms from the device's region and language texts:
// 2 for a region beginning with RU, ES, FR, IT, PL, NL, TR, KZ, NZ, GB, AE, SA or US, or the
// language "ru-RU..."; 1 for a region beginning with IN; else 0 (also for a null text, with an
// error line). The version text is only logged. Each name logs under its own tag.
#pragma once

#include <cstdint>

#include "DIZExport.h"

extern "C" {
DIZ_EXPORT int32_t getCountryRegionFD(const char* version, const char* region, const char* language);
DIZ_EXPORT int32_t getCountryRegionFDV1(const char* version, const char* region, const char* language);
}

namespace faceinfo {
// label starts the result line's text after the "[function][line]: " prefix.
int32_t countryRegion(const char* tag, const char* function, const char* version, const char* region,
                      const char* language, const char* label = "");
// The three device texts ("ro.tavro.version" or the given version property, "persist.sys.tavro.region",
// "persist.sys.locale") read into buffers of the platform's property size; logFailures logs
// "get language failed!!!", "get version failed!!!", "get region failed!!!" under ALGO_FACEINFO.
struct DeviceTexts {
    char language[92];
    char version[92];
    char region[92];
};
void readDeviceTexts(const char* versionProperty, bool logFailures, DeviceTexts* out);
}  // namespace faceinfo
