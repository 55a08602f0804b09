// A device root of the fuzz target's own under /tmp.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

#include "DIZFileSystem.h"

namespace fuzz {

inline std::string& deviceRootPath() {
    static std::string path;
    return path;
}

// Makes /tmp/<name>_XXXXXX with the given device directories below it, maps the device paths
// there and removes the whole tree at exit. Returns the root's path.
inline std::string tempDeviceRoot(const char* name, std::initializer_list<std::string> dirs) {
    std::string tmpl = "/tmp/" + std::string(name) + "_XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    deviceRootPath() = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(deviceRootPath(), ec);
    });
    for (const std::string& d : dirs) std::filesystem::create_directories(tmpl + d);
    dizfs::setDeviceRoot(tmpl);
    return tmpl;
}

}  // namespace fuzz
