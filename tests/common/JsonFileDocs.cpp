// The binary's own json_object_from_fd, which hands every call on to the JSON library's and
// marks each document it returns so that its release is counted.
#include "JsonFileDocs.h"

#include <dlfcn.h>
#include <json.h>

#include <atomic>

namespace {
std::atomic<int> gParsed{0};
std::atomic<int> gReleased{0};
}  // namespace

extern "C" json_object* json_object_from_fd(int fd) {
    using Reader = json_object* (*)(int);
    static const Reader real = reinterpret_cast<Reader>(dlsym(RTLD_NEXT, "json_object_from_fd"));
    json_object* doc = real(fd);
    if (doc != nullptr) {
        ++gParsed;
        json_object_set_userdata(doc, nullptr, [](json_object*, void*) { ++gReleased; });
    }
    return doc;
}

namespace jsonfiledocs {
Counts counts() { return {gParsed.load(), gReleased.load()}; }
}  // namespace jsonfiledocs
