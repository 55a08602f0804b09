#include "FaceBeautyMeta.h"
#include "FaceBeautyMetaRead.h"

#include <cutils/properties.h>
#include <json.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "faceinfo/FaceShared.h"
#include "dizcommon/DIZSaturate.h"

namespace {

constexpr int kFbParamCount = 9;

}  // namespace

using namespace facebeauty::metaread;

namespace android {

int getAlgoMetaData(face_beauty_meta_t* m, AlgoProcessData* r) {
    if (m == nullptr || r == nullptr) return -2;
    DIZParamsHolder* h = r->pParamsHolder;
    m->faceBeautyVersion = intParam(h, "face_beauty_version", 0);
    parseFBList(m->customBeautyParam, textParam(h, "custom_beauty_param").c_str(), 8);
    const int32_t* c = m->customBeautyParam;
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "facebeauty get version: %d, params soften(smooth) %d slimface %d smallface %d dragchin %d enlargeeyes "
             "%d narrownose %d touchup(buzhuang) %d, modelling(liti) %d",
             m->faceBeautyVersion, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    const std::string portrait = textParam(h, "portrait_beauty_param");
    m->portraitParamEnable = !portrait.empty() && portrait != "-1" ? 1 : 0;
    if (m->portraitParamEnable) parseFBList(m->portraitBeautyParam, portrait.c_str(), 5);
    DIZ_LOGI(ALGO_FACEBEAUTY, "portraitParaEnable:%d, data: %s", m->portraitParamEnable, portrait.c_str());
    m->faceBeautyEnable = intParam(h, "face_beauty_enable", 0);
    m->makeupValue = intParam(h, "makeup_value", 0);
    if (h != nullptr && h->hasValue("support_makeup")) {
        m->supportMakeup = h->get<bool>("support_makeup", false) ? 1 : 0;
    } else {
        m->supportMakeup = 0;
        DIZ_LOGE(ALGO_FACEBEAUTY, "don't have support_makeup");
    }
    parseMakeUpParam(textParam(h, "makeup_type").c_str(), &m->makeupType);
    DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty faceBeauty_enable:%d, makeup_type: %d, makeup_value: %d",
             m->faceBeautyEnable, m->makeupType, m->makeupValue);
    const int32_t isGallery = intParam(h, "input_is_gallery", faceinfo::defaultInt("default_isGallry"));
    const int32_t processType = intParam(h, "algo_process_type", faceinfo::defaultInt("default_algo_processType"));
    DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty isGallery:%d, algoProcessType:%d", isGallery, processType);
    if (readSceneValues(m, r, isGallery) != 0) return -2;
    readProperty("persist.sys.locale", m->locale);
    readProperty("ro.tavro.version", m->systemVersion);
    readProperty("persist.sys.tavro.region", m->region);
    r->faceBeautyVersion = m->faceBeautyVersion;
    return 0;
}

}  // namespace android

extern "C" {

int parseFBList(int* out, const char* text, int maxCount) {
    if (out == nullptr || text == nullptr || maxCount < 1 || text[0] == '\0') return 0;
    int stored = 0;
    const char* p = text;
    while (*p != '\0' && stored < maxCount) {
        if (*p != '-' && (*p < '0' || *p > '9')) {
            ++p;
            continue;
        }
        const char* start = p;
        const bool negative = *p == '-';
        const char* d = negative ? p + 1 : p;
        int64_t value = 0;
        for (; *d >= '0' && *d <= '9'; ++d) value = std::min<int64_t>(value * 10 + (*d - '0'), int64_t{1} << 32);
        if (negative) value = -value;
        out[stored++] = static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max()));
        // Scanning resumes after the whole run of '-' and digits that began the number.
        for (p = start; *p == '-' || (*p >= '0' && *p <= '9'); ++p) {
        }
    }
    return stored;
}

void parseMakeUpParam(const char* text, int* type) {
    if (text == nullptr || type == nullptr) return;
    static const char* const kStyles[] = {"reset",     "rosy_nude",     "unique_eyes",    "orange_crush", "peach_pink",
                                          "red_velvet", "first_love",   "midnight",       "sparkling_sea",
                                          "violet_shimmer", "smokey",   "groomed",        "dream",        "snow",
                                          "new_year"};
    *type = 0;
    for (int i = 0; i < static_cast<int>(sizeof(kStyles) / sizeof(kStyles[0])); ++i) {
        if (std::strncmp(text, kStyles[i], std::strlen(kStyles[i])) == 0) {
            *type = i + 1;
            return;
        }
    }
}

}  // extern "C"

void parseFbParam(const char* jsonText, bool& isOpen, int* params) {
    json_object* root = jsonText != nullptr ? json_tokener_parse(jsonText) : nullptr;
    if (root == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "jsonObjectPtr is null!");
        return;
    }
    json_object* v = nullptr;
    if (json_object_object_get_ex(root, "isOpen", &v)) {
        isOpen = json_object_get_int(v) != 0;
        DIZ_LOGI(ALGO_FACEBEAUTY, "isFbOpen: %d", isOpen ? 1 : 0);
    }
    if (json_object_object_get_ex(root, "fbParam", &v) && params != nullptr) {
        const char* text = json_object_get_string(v);
        std::string copy = text != nullptr ? text : "";
        DIZ_LOGI(ALGO_FACEBEAUTY, "paramStr: %s", copy.c_str());
        char* save = nullptr;
        int i = 0;
        for (char* piece = strtok_r(copy.data(), ",", &save); piece != nullptr && i < kFbParamCount;
             piece = strtok_r(nullptr, ",", &save)) {
            const long long n = std::strtoll(piece, nullptr, 10);
            params[i++] = static_cast<int>(std::clamp<long long>(n, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
        }
    }
    json_object_put(root);
}
