// The request-metadata readers both face-beauty generations share, over their own metadata
// records (the fields named here): capture tags of the request metadata, gallery parameters,
// system properties.
#pragma once

#include <cutils/properties.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZSaturate.h"
#include "facebeauty/v0/FaceBeautyMeta.h"
#include "faceinfo/FaceShared.h"

namespace facebeauty::metaread {

// Records with a beauty type (the second generation's) log it with the gallery values.
template <class M, class = void>
struct HasBeautyType : std::false_type {};
// Substitution of &M::faceBeautyType decides: a record with that member selects this true_type,
// and for one without it, such as face_beauty_meta_t, the specialisation drops out silently and
// false_type above stays.
template <class M>
struct HasBeautyType<M, std::void_t<decltype(&M::faceBeautyType)>> : std::true_type {};

// One value of a tag, read only when the tag holds at least its bytes.
template <class T>
inline bool tagValue(camera_metadata* meta, android::AlgoProcessData* r, const char* name, T* out) {
    // These start at null and zero so that a lookup that writes nothing counts as an absent tag.
    // On failure *out keeps its value, which lets a caller preload a fallback, as readCaptureTags
    // does with the boost of 100.
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    // The map is dereferenced in the lookup below, so a request without one has to leave here.
    if (r->vendorTagMap == nullptr) return false;
    android::DIZMetadata::getMetadata(meta, *r->vendorTagMap, name, &data, &count, &elementSize);
    // The test is in bytes, not elements: an int32_t[3] target needs 12, so a tag of two 4-byte
    // elements (8 bytes) is refused rather than read past its end.
    if (data == nullptr || count * elementSize < sizeof(T)) return false;
    // The bytes are copied without conversion, so T must match the stored type of the tag. A
    // longer tag yields its first sizeof(T) bytes.
    std::memcpy(out, data, sizeof(T));
    return true;
}

// Same contract as tagValue, for tags with a platform number. It needs no vendor tag map, so it
// still works when the request has none.
template <class T>
inline bool standardValue(camera_metadata* meta, int tag, T* out) {
    void* data = nullptr;
    size_t count = 0;
    size_t elementSize = 0;
    android::DIZMetadata::getMetadata(meta, tag, &data, &count, &elementSize);
    if (data == nullptr || count * elementSize < sizeof(T)) return false;
    std::memcpy(out, data, sizeof(T));
    return true;
}

// src need not be terminated, as srcLen bounds the read. size must be at least 1, because size - 1
// would wrap for 0; 70 bytes into a 64-byte field give 63 bytes and the terminator.
inline void copyText(char* dst, size_t size, const char* src, size_t srcLen) {
    const size_t n = std::min(srcLen, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

inline void readProperty(const char* key, char* dst) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, "");
    // dst must have room for 64 bytes: the size is fixed here and not passed in. Longer property
    // values are cut to 63 characters.
    copyText(dst, 64, value, std::strlen(value));
}

// A null holder yields def, so readGalleryParams can run for a request that carries no parameters.
inline int intParam(android::DIZParamsHolder* h, const char* key, int32_t def) {
    return h != nullptr ? h->get<int>(key, def) : def;
}

inline std::string textParam(android::DIZParamsHolder* h, const char* key) {
    return h != nullptr ? h->getValue(key) : std::string();
}

// The six levels after the first eight of "custom_beauty_param" (its 9th to 14th values) when
// it holds nine or more values, logged with line; else 0, 0, 0, 0, 0 and -1.
template <class Meta>
void readAdditionalLevels(Meta* m, const std::string& custom, const char* line) {
    // The values are counted as commas plus one, so eight commas pass. An empty text counts as one
    // value and takes the fallback.
    if (std::count(custom.begin(), custom.end(), ',') + 1 < 9) {
        m->narrowFace = m->fullTemple = m->squeezeZygoma = m->dragHairline = m->stretchFace = 0;
        m->skinWhiten = -1;
        DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty fail to get additional params");
        return;
    }
    // parseFBList leaves the slots it does not reach alone, so these are the fallbacks: a list of
    // nine values sets only items[8] of the extra six, the other levels stay 0 and skinWhiten
    // stays -1. Slots 0 to 7 are parsed just to get past them.
    int32_t items[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    parseFBList(items, custom.c_str(), 14);
    m->stretchFace = items[8];
    m->narrowFace = items[9];
    m->dragHairline = items[10];
    m->fullTemple = items[11];
    m->squeezeZygoma = items[12];
    m->skinWhiten = items[13];
    char text[256];
    // line serves as the format string, so it must take exactly six ints in this argument order.
    std::snprintf(text, sizeof text, line, m->stretchFace, m->narrowFace, m->dragHairline, m->fullTemple,
                  m->squeezeZygoma, m->skinWhiten);
    DIZ_LOGI(ALGO_FACEBEAUTY, "%s", text);
}

// The capture path's camera metadata; -2 without it.
// faceLumaInfo: a missing face luma is an info line (the second generation), else an error.
// valueLines: the capture generations log the values read; the reference path does not.
template <class Meta>
int readCaptureTags(Meta* m, android::AlgoProcessData* r, bool faceLumaInfo = false, bool valueLines = true) {
    // The index is checked against the array bounds before use, and one out of range is treated
    // like missing metadata.
    camera_metadata* meta =
        r->metaIndex >= 0 && r->metaIndex < android::AlgoProcessData::kMaxBuffers ? r->logicMeta[r->metaIndex] : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "metaAddr is NULL!");
        return -2;
    }
    // From here on a missing tag is logged but does not end the read: the function still returns
    // 0, and a field without its own fallback keeps what the record held before.
    if (!standardValue(meta, ANDROID_JPEG_ORIENTATION, &m->deviceOrientation))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_JPEG_ORIENTATION is NULL!");
    if (!tagValue(meta, r, "com.tavro.facebeauty.level", &m->faceBeautyLevel))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.facebeauty.level is NULL!");
    m->aiMakeupState = 0;
    if (!tagValue(meta, r, "com.tavro.makeup.state", &m->aiMakeupState))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.makeup.state is NULL!");
    DIZ_LOGI(ALGO_FACEBEAUTY, "aimakeup state:%d", m->aiMakeupState);
    // These preloads decide what a missing tag means: without a sensitivity iso becomes 0, and
    // without a boost the sensitivity passes unscaled.
    int32_t sensitivity = 0;
    int32_t boost = 100;
    if (!standardValue(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    if (!standardValue(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost))
        DIZ_LOGE(ALGO_FACEBEAUTY, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
    // Widened before the multiplication, since 1000000 x 3200 already exceeds int32. The division
    // truncates: sensitivity 125 with boost 150 gives 18750 / 100 = 187.
    m->iso = static_cast<int32_t>(static_cast<int64_t>(sensitivity) * boost / 100);
    void* name = nullptr;
    size_t nameBytes = 0;
    // The name has no fixed length, so it is taken by pointer and length instead of through
    // tagValue; copyText cuts and terminates it.
    android::DIZMetadata::getMetadata(meta, r->vendorTagMap, "com.tavro.SensorName", &name, &nameBytes);
    if (name != nullptr)
        copyText(m->sensorName, sizeof(m->sensorName), static_cast<const char*>(name), nameBytes);
    else
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.SensorName is NULL!");
    if (valueLines) DIZ_LOGI(ALGO_FACEBEAUTY, "sensorName: %s", m->sensorName);
    if (!tagValue(meta, r, "com.tavro.pf.colortemperature", &m->colorTemperature))
        DIZ_LOGE(ALGO_FACEBEAUTY, "com.tavro.pf.colortemperature is null");
    if (valueLines) DIZ_LOGI(ALGO_FACEBEAUTY, "colortemperature: %d", m->colorTemperature);
    if (!tagValue(meta, r, "com.tavro.scenehdr.state", &m->hdrSceneState)) {
        m->hdrSceneState = 9;
        DIZ_LOGI(ALGO_FACEBEAUTY, "scenehdr.state is NULL! isHDRSceneState: %d", m->hdrSceneState);
    }
    if (!tagValue(meta, r, "com.tavro.aec.faceLumaRatio", &m->faceLumaRatio))
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLumaRatio is NULL!");
    if (valueLines) DIZ_LOGI(ALGO_FACEBEAUTY, "faceLumaRatio: %.2f", m->faceLumaRatio);
    // The tag holds a float while the record keeps integers. Only slot 0 is written on this path,
    // whereas readGalleryParams fills all four.
    float luma = 0.0f;
    if (tagValue(meta, r, "com.tavro.aec.faceLuma", &luma)) {
        // Truncated toward zero, held within int32.
        m->faceLuma[0] = dizcommon::saturatedInt32(luma);
    } else if (faceLumaInfo) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "aec.faceLuma is NULL!");
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "aec.faceLuma is NULL!");
    }
    if (valueLines) DIZ_LOGI(ALGO_FACEBEAUTY, "faceLuma: %d", m->faceLuma[0]);
    // The preview face count is the third word of the platform face record: a tag shorter than
    // three words is not read.
    int32_t words[3] = {};
    if (tagValue(meta, r, "com.tavro.PlatformFaceROIInfoDIZ", &words)) {
        m->previewFaceNum = words[2];
        if (valueLines)
            DIZ_LOGI(ALGO_FACEBEAUTY, "PlatformFaceROIInfoDIZ previewFaceNum: %d, previewFaceNum set %d", words[2],
                     m->previewFaceNum);
    } else {
        // Not 0, which would be a real count of no faces and can make faceBeautyProcessV0 skip the
        // request.
        m->previewFaceNum = -1;
        DIZ_LOGI(ALGO_FACEBEAUTY, "com.tavro.PlatformFaceROIInfoDIZ is NULL!");
    }
    return 0;
}

// Gallery requests: the parameters, with the default table's values.
template <class Meta>
void readGalleryParams(Meta* m, android::DIZParamsHolder* h) {
    using faceinfo::defaultInt;
    m->deviceOrientation = intParam(h, "jpeg_real_orientation", defaultInt("default_orientation"));
    m->faceBeautyLevel = intParam(h, "input_face_beauty_level", defaultInt("default_faceBeautyLevel"));
    m->aiMakeupState = intParam(h, "input_aimekeup_state", defaultInt("default_aimakeupState"));
    std::string sensor = textParam(h, "face_beauty_sensor_name");
    // An empty text covers a null holder, a missing name and an empty one alike.
    if (sensor.empty()) sensor = faceinfo::defaultText("default_sensorName");
    copyText(m->sensorName, sizeof(m->sensorName), sensor.c_str(), sensor.size());
    m->iso = intParam(h, "face_info_iso", defaultInt("default_iso"));
    m->colorTemperature = intParam(h, "face_info_color_temperature", defaultInt("default_cct"));
    const float ratio = faceinfo::defaultFloat("default_faceLumaRatio");
    m->faceLumaRatio = h != nullptr ? h->get<float>("face_info_face_luma_ratio", ratio) : ratio;
    const int32_t luma = intParam(h, "face_info_face_luma", defaultInt("default_faceLuma"));
    for (int32_t& l : m->faceLuma) l = luma;
    // The gallery path reads no HDR state or preview count here, so both take their unknown
    // values; readSceneValues may still set the count from "face_data".
    m->hdrSceneState = 9;
    m->previewFaceNum = -1;
    // With if constexpr the branch not taken is not instantiated, so records without
    // faceBeautyType still compile.
    if constexpr (HasBeautyType<Meta>::value) {
        m->faceBeautyType = intParam(h, "face_beauty_type", 0);
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "deviceOrientation = %d, faceBeautyLevel = %d, aimakeupState=%d, sensorName = %s, iso = %d,  "
                 "beautyType = %d, colorTemperature = %d, faceLumaRatio = %f, faceLuma:%d",
                 m->deviceOrientation, m->faceBeautyLevel, m->aiMakeupState, m->sensorName, m->iso,
                 m->faceBeautyType, m->colorTemperature, m->faceLumaRatio, m->faceLuma[0]);
    } else {
        DIZ_LOGI(ALGO_FACEBEAUTY,
                 "deviceOrientation = %d, faceBeautyLevel = %d, aimakeupState=%d, sensorName = %s, iso = %d,  "
                 "colorTemperature = %d, faceLumaRatio = %f, faceLuma:%d",
                 m->deviceOrientation, m->faceBeautyLevel, m->aiMakeupState, m->sensorName, m->iso,
                 m->colorTemperature, m->faceLumaRatio, m->faceLuma[0]);
    }
}

// The capture tags (or a gallery request's parameters), then the preview face count of a
// "face_data" of 1001 characters or more (capped at 4): 0, or -2 without capture metadata.
template <class Meta>
int readSceneValues(Meta* m, android::AlgoProcessData* r, int isGallery, bool faceLumaInfo = false,
                    bool valueLines = true) {
    android::DIZParamsHolder* h = r->pParamsHolder;
    if (isGallery != 1) {
        if (readCaptureTags(m, r, faceLumaInfo, valueLines) != 0) return -2;
    } else {
        readGalleryParams(m, h);
    }
    // textParam gives an empty text for a null holder, so h is known to be non-null inside this
    // block.
    if (textParam(h, "face_data").size() >= 1001) {
        int32_t faceData[2] = {0, 0};
        h->getArray<int>("face_data", faceData, 2);
        // A count of 0 or less leaves the earlier one in place, and the cap then applies to
        // either: 6 here gives 4, 0 here after a tag count of 3 keeps 3, and an unknown -1 stays
        // -1.
        if (faceData[1] > 0) m->previewFaceNum = faceData[1];
        m->previewFaceNum = std::min(m->previewFaceNum, 4);
        DIZ_LOGI(ALGO_FACEBEAUTY, "KEY_FACE_DATA previewFaceNum: %d, previewFaceNum set %d", faceData[1],
                 m->previewFaceNum);
    }
    return 0;
}

}  // namespace facebeauty::metaread
