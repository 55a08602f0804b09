/*
 * Turns the device's region and language texts into a class number that callers use to choose
 * between variants. readDeviceTexts fetches the texts from system properties, and countryRegion
 * does the classing for both exported functions, which differ only in the tag and name they log.
 */
#include "CountryRegion.h"

#include <android/log.h>
#include <cutils/properties.h>

#include <cstring>

#include "DIZInterfaceLog.h"

namespace faceinfo {

int32_t countryRegion(const char* tag, const char* function, const char* version, const char* region,
                      const char* language, const char* label) {
    if (region == nullptr || language == nullptr) {
        __android_log_print(ANDROID_LOG_ERROR, tag, "[%s][%d]: country region info is NULL!!!", function, 302);
        return 0;
    }
    static const char* const kEurope[] = {"RU", "ES", "FR", "IT", "PL", "NL", "TR",
                                          "KZ", "NZ", "GB", "AE", "SA", "US"};
    // Order decides here: IN counts only if the list did not match, and the language test comes
    // last and overrides both. Region "IN" with "ru-RU" therefore gives 2, and with "en-IN" gives
    // 1. Only the first two letters of the region are compared.
    int32_t cls = 0;
    for (const char* code : kEurope) {
        if (std::strncmp(region, code, 2) == 0) cls = 2;
    }
    if (cls == 0 && std::strncmp(region, "IN", 2) == 0) cls = 1;
    if (std::strncmp(language, "ru-RU", 5) == 0) cls = 2;
    __android_log_print(ANDROID_LOG_DEBUG, tag, "[%s][%d]: %sversion: %s, region: %s, language: %s, countryRegion: %d",
                        function, 318, label, version != nullptr ? version : "(null)", region, language, cls);
    return cls;
}

void readDeviceTexts(const char* versionProperty, bool logFailures, DeviceTexts* out) {
    // After this, a property that cannot be read leaves an empty text, never stale bytes.
    std::memset(out, 0, sizeof(*out));
    // property_get returns the length of the value, so with an empty default an unset property
    // gives 0 and counts as failed.
    const bool language = property_get("persist.sys.locale", out->language, "") > 0;
    const bool version = property_get(versionProperty, out->version, "") > 0;
    const bool region = property_get("persist.sys.tavro.region", out->region, "") > 0;
    if (!logFailures) return;
    if (!language) DIZ_LOGE(ALGO_FACEINFO, "get language failed!!!");
    if (!version) DIZ_LOGE(ALGO_FACEINFO, "get version failed!!!");
    if (!region) DIZ_LOGE(ALGO_FACEINFO, "get region failed!!!");
}

}  // namespace faceinfo

extern "C" {

int32_t getCountryRegionFD(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("debug_info", "getCountryRegionFD", version, region, language);
}

int32_t getCountryRegionFDV1(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("faceinfo_debug_info", "getCountryRegionFDV1", version, region, language);
}

}  // extern "C"
