// Library loader: one dlopen per device path, kept for the process.
#include "DIZLibUtils.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "HostCoreLog.h"

namespace android {

namespace {

std::mutex gLibMutex;
std::map<std::string, void*>& openLibs() {
    static auto* libs = new std::map<std::string, void*>();
    return *libs;
}

// A device path under the device root the stand-ins share (QUORVEL_DEVICE_ROOT, read at each
// open: tests move it between cases).
std::string mapped(const std::string& path) {
    const char* root = getenv("QUORVEL_DEVICE_ROOT");
    if (root == nullptr || root[0] == '\0' || path.empty() || path[0] != '/') return path;
    return std::string(root) + path;
}

}  // namespace

DIZLibUtils* DIZLibUtils::getInstance() {
    static DIZLibUtils instance;
    return &instance;
}

void* DIZLibUtils::getLibFunc(const std::string& path, const std::string& name, const std::string& caller, int mode) {
    std::lock_guard<std::mutex> lock(gLibMutex);
    auto& libs = openLibs();
    auto it = libs.find(path);
    if (it == libs.end()) {
        void* handle = dlopen(mapped(path).c_str(), mode == 0 ? RTLD_NOW : mode);
        if (handle == nullptr) {
            HOST_LOGE("%s: cannot open %s: %s", caller.c_str(), path.c_str(), dlerror());
            return nullptr;
        }
        it = libs.emplace(path, handle).first;
    }
    return dlsym(it->second, name.c_str());
}

bool DIZLibUtils::isLibHandleExist(const std::string& path) {
    std::lock_guard<std::mutex> lock(gLibMutex);
    return openLibs().count(path) != 0;
}

}  // namespace android
