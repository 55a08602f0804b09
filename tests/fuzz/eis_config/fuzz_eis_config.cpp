// The EIS configuration file: its version and the configuration of a mode, output, camera and
// calibration mode (from the first input byte) into either record layout. The count loaded stays
// within the capacity, and every table is freed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "MemoryFile.h"
#include "supereis/JSONUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("eis_camera.vcfg");
    if (size < 1) return 0;
    const uint8_t knobs = data[0];
    const std::string& path = file.hold(data + 1, size - 1);
    char version[16] = {};
    const bool newLayout = android::JsonUtils::loadConfigurationVersion(path, version);
    if (std::strlen(version) >= 8) std::abort();
    static const char* const kMods[] = {"Normal", "Realt", "Defer", "Hyperlapse_Defer"};
    const uint32_t capacity = 1 + (knobs >> 5);  // 1 to 8
    android::EIS_CFG cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.camCfgCount = capacity;
    if (newLayout) {
        cfg.camNewCfg = static_cast<android::EIS_CAM_NEW_CFG*>(
            DIZMemTrace::Native::calloc(capacity, sizeof(android::EIS_CAM_NEW_CFG), __FILE__, __LINE__));
    } else {
        cfg.camCfg = static_cast<android::EIS_CAM_CFG*>(
            DIZMemTrace::Native::calloc(capacity, sizeof(android::EIS_CAM_CFG), __FILE__, __LINE__));
    }
    const auto mode = static_cast<android::EISMode>(knobs % 3);
    const auto output = static_cast<android::EISOutput>((knobs >> 2) % 4);
    android::JsonUtils::loadConfiguration(path, mode, output, android::kEisCameraPositions[knobs % 8],
                                          kMods[(knobs >> 3) % 4], &cfg);
    if (cfg.camCfgCount > capacity) std::abort();
    android::JsonUtils::freeConfiguration(&cfg);
    if (cfg.camCfg != nullptr || cfg.camNewCfg != nullptr) std::abort();
    return 0;
}
