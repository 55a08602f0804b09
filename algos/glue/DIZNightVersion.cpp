#include "glue/DIZNightVersion.h"

#include <cstdio>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace glue {

namespace {

constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";
constexpr size_t kCodeBaseOffset = 0;
constexpr size_t kTextOffset = 32;

using VersionFn = const void* (*)();

// The lines of the choice name the function "getVersion".
int64_t getVersion(const char* library, const char* symbol) {
    LibraryProbe probe(diztag::ALGO_SUPER_NIGHT, library, kProbeLazy, LibraryProbe::kLoadFailed, __func__);
    if (!probe.isOpen()) return 1;
    auto version = probe.function<VersionFn>(symbol);
    if (version == nullptr) return 1;
    const auto* record = static_cast<const uint8_t*>(version());
    if (record == nullptr) return 1;
    int64_t codeBase = 0;
    const char* text = nullptr;
    std::memcpy(&codeBase, record + kCodeBaseOffset, sizeof(codeBase));
    std::memcpy(&text, record + kTextOffset, sizeof(text));
    DIZ_LOGI(ALGO_SUPER_NIGHT, "getVersion: %s, code base: %ld", text != nullptr ? text : "(null)",
             static_cast<long>(codeBase));
    return codeBase;
}

void getVersion() {
    char name[128];
    if (!jsonText(kQnnKey, name, sizeof(name))) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "'com.tavro.diz.params.qnn.libpath' not config, load default libs");
        return;
    }
    char path[128];
    std::snprintf(path, sizeof(path), "/odm/lib64/%s", name);
    DIZ_LOGI(ALGO_SUPER_NIGHT, "QNNPath %s ", path);
    LibraryProbe qnn(diztag::ALGO_SUPER_NIGHT, path, kProbeLazyNoDelete, LibraryProbe::kLoadFailed, __func__);
}

void getVersion(const char* key, int32_t* value) {
    if (!jsonFirstInt(key, value)) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "'%s' not config, use default api", key);
        return;
    }
    DIZ_LOGI(ALGO_SUPER_NIGHT, "gDizSupernightVersion %d ", *value);
}

}  // namespace

void preloadNightQnn() { getVersion(); }

int64_t arcCodeBase(const char* library, const char* symbol) { return getVersion(library, symbol); }

void readNightVersion(const char* key, int32_t* value) { getVersion(key, value); }

}  // namespace glue
}  // namespace android
