#include "superphoto/VimoSuperphotoInterface.h"

#include <cctype>

#include "DIZInterfaceLog.h"
#include "glue/DIZGlueCommon.h"

int32_t gVersion = -1;

// The digits right after the 'v', however many: "v10.2" is code base 10 (V3), not an unread 0.
int getVersionValue(std::string text) {
    int value = 0;
    const size_t v = text.find('v');
    if (v == std::string::npos) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "No match was found for 'V', and the result returned is:%d", -1);
        DIZ_LOGE(ALGO_SUPERPHOTO, "No match was found for '.', and the result returned is:%d", -1);
    } else if (v + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[v + 1]))) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "Version number acquisition exception, Version length is:%d", 0);
    } else {
        for (size_t i = v + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000;
             ++i)
            value = value * 10 + (text[i] - '0');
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
    glue::LibraryProbe probe(diztag::ALGO_SUPERPHOTO, kLibrary, glue::kProbeLazy);
    if (!probe.isOpen()) return 1;
    auto version = probe.function<const char* (*)()>(kVersionSymbol);
    if (version == nullptr) return 1;
    const char* text = version();
    if (text == nullptr) return 1;
    DIZ_LOGI(ALGO_SUPERPHOTO, "getVersion: %s", text);
    const char* again = version();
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
