// Gives the process its own device root before the host first maps a path.
#include "host_core_env.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Root {
    Root() {
        char tmpl[] = "/tmp/host_core_XXXXXX";
        const char* dir = mkdtemp(tmpl);
        path = dir != nullptr ? dir : "";
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(path + "/odm/etc/camera", ec);
        std::filesystem::create_directories(path + "/data/vendor/camera_dump", ec);
        setenv("QUORVEL_DEVICE_ROOT", path.c_str(), 1);
    }
    ~Root() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

Root& root() {
    static Root r;
    return r;
}

// Set before any test runs, so the host's file-system layer reads this root.
[[maybe_unused]] const bool kRootReady = !root().path.empty();

}  // namespace

const std::string& testDeviceRoot() { return root().path; }
