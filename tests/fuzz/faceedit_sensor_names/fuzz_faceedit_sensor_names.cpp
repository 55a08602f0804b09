// The gallery face edit's sensor-name table from "tavro_camera_diz_config": any file content
// gives at most 32 names, each terminated inside its 128-byte slot, and nothing past them.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZFileSystem.h"
#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "FuzzDeviceRoot.h"
#include "facebeauty/ipu/FaceEditState.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    const std::string root = fuzz::tempDeviceRoot("faceedit-names", {"/odm/etc/camera/config"});
    setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    gFile = root + "/odm/etc/camera/config/tavro_camera_diz_config.json";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(gFile.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    DIZJsonParser::clearJsonValues();
    android::faceedit::SensorNameTable table;
    std::memset(&table, 0x5a, sizeof table);
    android::faceedit::readSensorNameTable(&table);
    if (table.count > android::faceedit::SensorNameTable::kSlots) std::abort();
    for (const auto& name : table.names)
        if (std::memchr(name, '\0', sizeof name) == nullptr) std::abort();
    if (table.count == 0)
        for (const auto& name : table.names)
            for (char c : name)
                if (c != '\0') std::abort();  // no names: the table is zero
    return 0;
}
