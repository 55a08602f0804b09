#include "superphoto/VimoSuperphotoInterface.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

int32_t gVersion = -1;

// The number between the 'v' and the next '.', the text first cut to start two characters
// before its first '.' (so "v10.2" loses its 'v' and reads 0).
int getVersionValue(std::string text) {
    const size_t dot = text.find('.');
    if (dot != std::string::npos && dot >= 2) text.erase(0, dot - 2);
    int value = 0;
    const size_t v = text.find('v');
    const size_t end = v == std::string::npos ? std::string::npos : text.find('.', v);
    if (v == std::string::npos) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "No match was found for 'V', and the result returned is:%d", -1);
        DIZ_LOGE(ALGO_SUPERPHOTO, "No match was found for '.', and the result returned is:%d", -1);
    } else if (end == std::string::npos) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "No match was found for '.', and the result returned is:%d", -1);
    } else if (end == v + 1) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "Version number acquisition exception, Version length is:%d", 0);
    } else {
        // atoi's reading, clamped to int where its result would be undefined.
        const long n = std::strtol(text.substr(v + 1, end - v - 1).c_str(), nullptr, 10);
        value = static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "the superphoto version lCodebase is : %d", value);
    return value;
}

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libVDSuperPhotoAPI.so";
constexpr const char* kVersionSymbol = "VDSuperPhoto_GetVersion";

// Lines of the choice name the function "getVersion".
int32_t getVersion() {
    glue::LibraryProbe probe(diztag::ALGO_SUPERPHOTO, kLibrary, glue::kProbeLazy, glue::LibraryProbe::kLoadFailed,
                             __func__);
    if (!probe.isOpen()) return 1;
    auto version = probe.function<const char* (*)()>(kVersionSymbol);
    if (version == nullptr) return 1;
    const char* text = version();
    if (text == nullptr) return 1;
    DIZ_LOGI(ALGO_SUPERPHOTO, "getVersion: %s", text);
    const char* again = version();  // a null second text reads the first (a null would crash the copy)
    return getVersionValue(again != nullptr ? again : text);
}

bool v3() { return gVersion >= 3; }

}  // namespace

int superphotoRegister(AlgoProcessData* data) {
    glue::chooseVersion(gVersion, glue::Choice::Once, getVersion);
    return v3() ? superphotoRegisterV3(data) : superphotoRegisterV2(data);
}

int superphotoUnregister(AlgoProcessData* data) {
    return v3() ? superphotoUnregisterV3(data) : superphotoUnregisterV2(data);
}

int superphotoProcess(AlgoProcessData* data) { return v3() ? superphotoProcessV3(data) : superphotoProcessV2(data); }

int superphotoGetInfoFunc(AlgoInfoData* info) {
    return v3() ? superphotoGetInfoFuncV3(info) : superphotoGetInfoFuncV2(info);
}

int superphotoCancel(AlgoProcessData*) { return 0; }

}  // namespace android
