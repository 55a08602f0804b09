// The CFR tuning file reader: any sensor name (paths included) and any file content and size. A
// loaded file is held whole and byte for byte; empty or oversized files and names that would
// leave the tuning folder are never read.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "FuzzDeviceRoot.h"
#include "cfr/CfrEngine.h"

namespace {
std::string gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("cfr-tuning", {"/odm/etc/camera/cfr_bin"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string sensor = in.text(31);
    const bool wholeName = sensor.find('\0') == std::string::npos;
    const std::string content = in.rest();
    const std::string dir = gRoot + "/odm/etc/camera/cfr_bin/";
    const bool safe = sensor.find('/') == std::string::npos && sensor.find("..") == std::string::npos;
    const std::string file = dir + "CFR_" + sensor.c_str() + ".bin";
    if (safe && wholeName) {
        FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr) return 0;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    android::VcfrEngine engine{};
    android::cfr::selectLib(&engine);
    std::memcpy(engine.sensorName, sensor.c_str(), std::strlen(sensor.c_str()));
    const int status = android::cfr::loadTuningFile(&engine);
    if (safe && wholeName) {
        const bool fits = !content.empty() && content.size() <= android::cfr::kMaxTuningBytes;
        if (status != (fits ? 0 : -2)) std::abort();
        if (fits && std::memcmp(engine.pCFRTuningData, content.data(), content.size()) != 0) std::abort();
        ::unlink(file.c_str());
    } else if (status != -1) {
        std::abort();  // no default file in this root
    }
    if (engine.pCFRTuningData != nullptr) DIZMemTrace::Native::free(engine.pCFRTuningData, "fuzz", 0);
    return 0;
}
