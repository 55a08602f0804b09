#include "FaceBeautyMeta.h"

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

// One value of a tag, read only when the tag holds at least its bytes.
template <class T>
bool tagValue(camera_metadata* meta, android::AlgoProcessData* r, const char* name, T* out) {
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    if (r->vendorTagMap == nullptr) return false;
    android::DIZMetadata::getMetadata(meta, *r->vendorTagMap, name, &data, &count, &elementSize);
    if (data == nullptr || count * elementSize < sizeof(T)) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

template <class T>
bool standardValue(camera_metadata* meta, int tag, T* out) {
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    android::DIZMetadata::getMetadata(meta, tag, &data, &count, &elementSize);
    if (data == nullptr || count * elementSize < sizeof(T)) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

void copyText(char* dst, size_t size, const char* src, size_t srcLen) {
    const size_t n = std::min(srcLen, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void readProperty(const char* key, char* dst) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, "");
    copyText(dst, 64, value, std::strlen(value));
}

int intParam(android::DIZParamsHolder* h, const char* key, int32_t def) {
    return h != nullptr ? h->get<int>(key, def) : def;
}

std::string textParam(android::DIZParamsHolder* h, const char* key) {
    return h != nullptr ? h->getValue(key) : std::string();
}

// The capture path's camera metadata; -2 without it.
int readCaptureTags(face_beauty_meta_t* m, android::AlgoProcessData* r) {
    camera_metadata* meta =
        r->metaIndex >= 0 && r->metaIndex < android::AlgoProcessData::kMaxBuffers ? r->logicMeta[r->metaIndex] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "metaAddr is NULL!");
        return -2;
    }
    if (!standardValue(meta, ANDROID_JPEG_ORIENTATION, &m->deviceOrientation))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_JPEG_ORIENTATION is NULL!");
    if (!tagValue(meta, r, "com.tavro.facebeauty.level", &m->faceBeautyLevel))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.facebeauty.level is NULL!");
    m->aiMakeupState = 0;
    if (!tagValue(meta, r, "com.tavro.makeup.state", &m->aiMakeupState))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.makeup.state is NULL!");
    DIZ_LOGI(ALGO_FACEBEAUTY, "aimakeup state:%d", m->aiMakeupState);
    int32_t sensitivity = 0;
    int32_t boost = 100;
    if (!standardValue(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    if (!standardValue(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
    m->iso = static_cast<int32_t>(static_cast<int64_t>(sensitivity) * boost / 100);
    void* name = nullptr;
    size_t nameBytes = 0;
    android::DIZMetadata::getMetadata(meta, r->vendorTagMap, "com.tavro.SensorName", &name, &nameBytes);
    if (name != nullptr)
        copyText(m->sensorName, sizeof(m->sensorName), static_cast<const char*>(name), nameBytes);
    else
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.SensorName is NULL!");
    DIZ_LOGI(ALGO_FACEBEAUTY, "sensorName: %s", m->sensorName);
    if (!tagValue(meta, r, "com.tavro.pf.colortemperature", &m->colorTemperature))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.pf.colortemperature is null");
    DIZ_LOGI(ALGO_FACEBEAUTY, "colortemperature: %d", m->colorTemperature);
    if (!tagValue(meta, r, "com.tavro.scenehdr.state", &m->hdrSceneState)) {
        m->hdrSceneState = 9;
        DIZ_LOGI(ALGO_FACEBEAUTY, "scenehdr.state is NULL! isHDRSceneState: %d", m->hdrSceneState);
    }
    if (!tagValue(meta, r, "com.tavro.aec.faceLumaRatio", &m->faceLumaRatio))
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLumaRatio is NULL!");
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceLumaRatio: %.2f", m->faceLumaRatio);
    float luma = 0.0f;
    if (tagValue(meta, r, "com.tavro.aec.faceLuma", &luma)) {
        // Truncated toward zero, held within int32.
        m->faceLuma[0] = dizcommon::saturatedInt32(luma);
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLuma is NULL!");
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "faceLuma: %d", m->faceLuma[0]);
    // The preview face count is the third word of the platform face record: a tag shorter than
    // three words is not read.
    int32_t words[3] = {};
    if (tagValue(meta, r, "com.tavro.PlatformFaceROIInfoDIZ", &words)) {
        m->previewFaceNum = words[2];
        DIZ_LOGI(ALGO_FACEBEAUTY, "PlatformFaceROIInfoDIZ previewFaceNum: %d, previewFaceNum set %d", words[2],
                 m->previewFaceNum);
    } else {
        m->previewFaceNum = -1;
        DIZ_LOGI(ALGO_FACEBEAUTY, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
    }
    return 0;
}

void readGalleryParams(face_beauty_meta_t* m, android::DIZParamsHolder* h) {
    using faceinfo::defaultInt;
    m->deviceOrientation = intParam(h, "jpeg_real_orientation", defaultInt("default_orientation"));
    m->faceBeautyLevel = intParam(h, "input_face_beauty_level", defaultInt("default_faceBeautyLevel"));
    m->aiMakeupState = intParam(h, "input_aimekeup_state", defaultInt("default_aimakeupState"));
    std::string sensor = textParam(h, "face_beauty_sensor_name");
    if (sensor.empty()) sensor = faceinfo::defaultText("default_sensorName");
    copyText(m->sensorName, sizeof(m->sensorName), sensor.c_str(), sensor.size());
    m->iso = intParam(h, "face_info_iso", defaultInt("default_iso"));
    m->colorTemperature = intParam(h, "face_info_color_temperature", defaultInt("default_cct"));
    const float ratio = faceinfo::defaultFloat("default_faceLumaRatio");
    m->faceLumaRatio = h != nullptr ? h->get<float>("face_info_face_luma_ratio", ratio) : ratio;
    const int32_t luma = intParam(h, "face_info_face_luma", defaultInt("default_faceLuma"));
    for (int32_t& l : m->faceLuma) l = luma;
    m->hdrSceneState = 9;
    m->previewFaceNum = -1;
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "deviceOrientation = %d, faceBeautyLevel = %d, aimakeupState=%d, sensorName = %s, iso = %d,  "
             "colorTemperature = %d, faceLumaRatio = %f, faceLuma:%d",
             m->deviceOrientation, m->faceBeautyLevel, m->aiMakeupState, m->sensorName, m->iso, m->colorTemperature,
             m->faceLumaRatio, m->faceLuma[0]);
}

}  // namespace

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
    if (isGallery != 1) {
        if (readCaptureTags(m, r) != 0) return -2;
    } else {
        readGalleryParams(m, h);
    }
    if (textParam(h, "face_data").size() >= 1001) {
        int32_t faceData[2] = {0, 0};
        h->getArray<int>("face_data", faceData, 2);
        if (faceData[1] > 0) m->previewFaceNum = faceData[1];
        m->previewFaceNum = std::min(m->previewFaceNum, 4);
        DIZ_LOGI(ALGO_FACEBEAUTY, "KEY_FACE_DATA previewFaceNum: %d, previewFaceNum set %d", faceData[1],
                 m->previewFaceNum);
    }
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
