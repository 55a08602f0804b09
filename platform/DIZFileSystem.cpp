#include "DIZFileSystem.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <json-c/json.h>

namespace dizfs {
namespace {

std::mutex gRootMutex;
std::string* gRoot = nullptr;

const char* const kMappedDirs[] = {"/odm", "/vendor", "/mnt", "/data", "/sdcard", "/storage", "/system"};
const char* const kMappedFiles[] = {"/proc/fuseid", "/sys/kernel/debug/tracing/trace_marker"};

bool underDir(const char* path, const char* dir) {
    size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

}  // namespace

const std::string& deviceRoot() {
    std::lock_guard<std::mutex> lock(gRootMutex);
    if (gRoot == nullptr) {
        const char* env = getenv("QUORVEL_DEVICE_ROOT");
        gRoot = new std::string(env != nullptr ? env : "");
        while (gRoot->size() > 1 && gRoot->back() == '/') gRoot->pop_back();
    }
    return *gRoot;
}

void setDeviceRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(gRootMutex);
    if (gRoot == nullptr) gRoot = new std::string();
    *gRoot = root;
    while (gRoot->size() > 1 && gRoot->back() == '/') gRoot->pop_back();
}

std::string devicePath(const char* path) {
    if (path == nullptr) return std::string();
    const std::string& root = deviceRoot();
    if (root.empty()) return path;
    if (strncmp(path, "odm/", 4) == 0) return root + "/" + path;
    if (path[0] != '/') return path;
    for (const char* dir : kMappedDirs) {
        if (underDir(path, dir)) return root + path;
    }
    for (const char* file : kMappedFiles) {
        if (strcmp(path, file) == 0) return root + path;
    }
    return path;
}

int open(const char* path, int flags, mode_t mode) { return ::open(devicePath(path).c_str(), flags, mode); }
FILE* fopen(const char* path, const char* mode) { return ::fopen(devicePath(path).c_str(), mode); }
int access(const char* path, int mode) { return ::access(devicePath(path).c_str(), mode); }
int stat(const char* path, struct ::stat* st) { return ::stat(devicePath(path).c_str(), st); }
DIR* opendir(const char* path) { return ::opendir(devicePath(path).c_str()); }
int mkdir(const char* path, mode_t mode) { return ::mkdir(devicePath(path).c_str(), mode); }
int rename(const char* from, const char* to) {
    return ::rename(devicePath(from).c_str(), devicePath(to).c_str());
}
int remove(const char* path) { return ::remove(devicePath(path).c_str()); }

json_object* jsonFromFile(const char* path) { return json_object_from_file(devicePath(path).c_str()); }
int jsonToFile(const char* path, json_object* obj, int flags) {
    return json_object_to_file_ext(devicePath(path).c_str(), obj, flags);
}

bool readFile(const char* path, std::string* out) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out->append(buf, n);
    bool ok = ferror(f) == 0;
    fclose(f);
    return ok;
}

namespace {

// A stand-in library that journals how it is loaded exports these hooks; vendor libraries do not,
// and on a device (no device root) they are never looked up.
constexpr const char* kOpenedHook = "standin_loader_opened";
constexpr const char* kLookupHook = "standin_loader_lookup";
constexpr const char* kClosedHook = "standin_loader_closed";

void* noteOpened(void* handle, int mode) {
    if (handle != nullptr && !deviceRoot().empty()) {
        using Hook = void (*)(int);
        if (auto hook = reinterpret_cast<Hook>(::dlsym(handle, kOpenedHook))) hook(mode);
    }
    return handle;
}

}  // namespace

void* dlopen(const char* path, int mode) {
    if ((mode & (RTLD_LAZY | RTLD_NOW)) == 0) mode |= RTLD_NOW;
    if (path == nullptr) return ::dlopen(nullptr, mode);
    if (strchr(path, '/') == nullptr && !deviceRoot().empty()) {
        std::string inOdm = devicePath((std::string("/odm/lib64/") + path).c_str());
        if (::access(inOdm.c_str(), F_OK) == 0) return noteOpened(::dlopen(inOdm.c_str(), mode), mode);
    }
    return noteOpened(::dlopen(devicePath(path).c_str(), mode), mode);
}

void* dlsym(void* handle, const char* name) {
    using Hook = void (*)(const char*, int);
    // The hook is looked up first, so that dlerror() still tells about the symbol itself.
    Hook hook = handle != nullptr && name != nullptr && !deviceRoot().empty()
                    ? reinterpret_cast<Hook>(::dlsym(handle, kLookupHook))
                    : nullptr;
    void* symbol = ::dlsym(handle, name);
    if (hook != nullptr) hook(name, symbol != nullptr ? 1 : 0);
    return symbol;
}

int dlclose(void* handle) {
    if (handle != nullptr && !deviceRoot().empty()) {
        using Hook = void (*)();
        if (auto hook = reinterpret_cast<Hook>(::dlsym(handle, kClosedHook))) hook();
    }
    return ::dlclose(handle);
}

}  // namespace dizfs
