#include "videoretention/VimoVideoRetentionInterface.h"

#include <cstring>

#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libIxoHumanRetain.so";
constexpr const char* kApiSymbol = "_ixo_human_effects_get_api_impl";
constexpr const char* kFirstGenerationText = "Ixo Retain 1.0.447";
constexpr size_t kApiTableBytes = 80;

using GetApi = int (*)(void* table, int size, int major, int minor, int patch);
using GetVersionText = int (*)(const char** text);

int32_t gVideoRetentionVersion = -1;

// Generation 2 when the library's table gives a version text other than the first
// generation's. The entry, the table slot and the text are each checked before use; nothing
// is logged.
int32_t probeVersion() {
    // RTLD_NODELETE alone names no binding mode, which dlopen refuses: lazy binding with it.
    glue::LibraryProbe probe(diztag::ALGO_VIDEOBLURCAPTURE, kLibrary, glue::kProbeLazyNoDelete, nullptr);
    if (!probe.isOpen()) return 1;
    auto getApi = reinterpret_cast<GetApi>(probe.symbol(kApiSymbol, true));
    if (getApi == nullptr) return 1;
    void* table[kApiTableBytes / sizeof(void*)] = {};
    getApi(table, static_cast<int>(kApiTableBytes), 1, 0, 404);
    auto getVersion = reinterpret_cast<GetVersionText>(table[1]);
    if (getVersion == nullptr) return 1;
    const char* text = nullptr;
    getVersion(&text);
    if (text == nullptr) return 1;
    return std::strcmp(text, kFirstGenerationText) != 0 ? 2 : 1;
}

bool v2() { return gVideoRetentionVersion == 2; }

}  // namespace

int videoRetentionCaptureRegister(AlgoProcessData* data) {
    glue::chooseVersion(gVideoRetentionVersion, glue::Choice::Once, probeVersion);
    return v2() ? videoRetentionCaptureRegisterV2(data) : videoRetentionCaptureRegisterV1();
}

int videoRetentionCaptureUnregister(AlgoProcessData* data) {
    return v2() ? videoRetentionCaptureUnregisterV2(data) : videoRetentionCaptureUnregisterV1(data);
}

int videoRetentionCaptureProcess(AlgoProcessData* data) {
    return v2() ? videoRetentionCaptureProcessV2(data) : videoRetentionCaptureProcessV1(data);
}

int videoRetentionCaptureGetInfoFunc(AlgoInfoData* info) {
    return v2() ? videoRetentionCaptureGetInfoFuncV2(info) : videoRetentionCaptureGetInfoFuncV1(info);
}

}  // namespace android
