/*
 * Finds GLES functions in a library the process has already loaded and keeps them in one static
 * table. calls() fills the table under its lock through symbol(), which asks loadedEntry() for
 * each name, and hands it out only when complete() finds every pointer set. A failed attempt is
 * repeated on the next call.
 */
#include "DIZGlesCalls.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

#include "DIZFileSystem.h"

namespace android {
namespace dizgles {

bool Calls::complete() const {
    return genTextures && bindTexture && texParameteri && texImage2D && deleteTextures && genFramebuffers &&
           bindFramebuffer && framebufferTexture2D && pixelStorei && readPixels && deleteFramebuffers;
}

void* symbol(const char* name) { return loadedEntry({"libGLESv2.so.2", "libGLESv2.so"}, name); }

void* loadedEntry(std::initializer_list<const char*> files, const char* name) {
    void* lib = nullptr;
    // RTLD_NOLOAD yields a handle only for a library already in the process, so nothing is loaded
    // here. The first name that matches wins and later ones are skipped.
    for (const char* file : files)
        if (lib == nullptr) lib = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return nullptr;
    void* entry = dlsym(lib, name);
    // The process keeps the library loaded: the reference taken here is given back.
    dizfs::dlclose(lib);
    return entry;
}

const Calls* calls() {
    static std::mutex lock;
    static Calls table;
    std::lock_guard<std::mutex> hold(lock);
    // Once complete, the table is not written again, so callers may use the returned pointer after
    // the lock is released.
    if (table.complete()) return &table;
    auto bind = [](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(symbol(name));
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
    return table.complete() ? &table : nullptr;
}

}  // namespace dizgles
}  // namespace android
