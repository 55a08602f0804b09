#include "DIZGlesCalls.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace android {
namespace dizgles {

bool Calls::complete() const {
    return genTextures && bindTexture && texParameteri && texImage2D && deleteTextures && genFramebuffers &&
           bindFramebuffer && framebufferTexture2D && pixelStorei && readPixels && deleteFramebuffers;
}

const Calls* calls() {
    static std::mutex lock;
    static Calls table;
    std::lock_guard<std::mutex> hold(lock);
    if (table.complete()) return &table;
    void* lib = nullptr;
    for (const char* name : {"libGLESv2.so.2", "libGLESv2.so"})
        if (lib == nullptr) lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    auto bind = [lib](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    };
    bind(table.genTextures, "glGenTextures");
    bind(table.bindTexture, "glBindTexture");
    bind(table.texParameteri, "glTexParameteri");
    bind(table.texImage2D, "glTexImage2D");
    bind(table.deleteTextures, "glDeleteTextures");
    bind(table.genFramebuffers, "glGenFramebuffers");
    bind(table.bindFramebuffer, "glBindFramebuffer");
    bind(table.framebufferTexture2D, "glFramebufferTexture2D");
    bind(table.pixelStorei, "glPixelStorei");
    bind(table.readPixels, "glReadPixels");
    bind(table.deleteFramebuffers, "glDeleteFramebuffers");
    // The process keeps the library loaded: the reference taken here is given back.
    dlclose(lib);
    return table.complete() ? &table : nullptr;
}

}  // namespace dizgles
}  // namespace android
