/*
 * Turns the loosely typed parameters of a capture request into the fixed records the beauty stages
 * read. The metadata record is filled first, because the face lookup uses its preview face count
 * and fillProcessParam copies from it. The face blocks are allocated here and handed over through
 * the process record, which freeFaceData empties again. The remaining functions parse
 * comma-separated or JSON level texts.
 */
#include "FaceBeautyMetaV1.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZMemTrace.h"
#include "facebeauty/v0/FaceBeautyFaces.h"
#include "facebeauty/v0/FaceBeautyMeta.h"
#include "facebeauty/v0/FaceBeautyMetaRead.h"

using namespace facebeauty::metaread;

namespace fbv1 {

int getAlgoMetaData_V1(face_beauty_meta_t* m, android::AlgoProcessData* r) {
    if (m == nullptr || r == nullptr) return -2;
    android::DIZParamsHolder* h = r->pParamsHolder;
    m->faceBeautyVersion = intParam(h, "face_beauty_version", 0);
    const std::string custom = textParam(h, "custom_beauty_param");
    parseFBList_V1(m->appBeautyParam, custom.c_str(), 8);
    const int32_t* c = m->appBeautyParam;
    DIZ_LOGI(ALGO_FACEBEAUTY,
             "facebeauty get version: %d, params soften(smooth) %d slimface %d smallface %d dragchin %d enlargeeyes "
             "%d narrownose %d touchup(buzhuang) %d, modelling(liti) %d",
             m->faceBeautyVersion, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    readAdditionalLevels(m, custom,
                         "facebeauty additional params stretchFace %d narrowFace %d dragHairline %d fullTemple %d "
                         "squeezeZygoma %d skinWhiten %d");
    const std::string portrait = textParam(h, "portrait_beauty_param");
    // An empty text and "-1" both mean that no portrait levels were sent. The flag matters later:
    // fillProcessParam passes a null pointer and a count of 0 when it is false.
    m->portraitParamEnable = !portrait.empty() && portrait != "-1";
    if (m->portraitParamEnable) parseFBList_V1(m->portraitBeautyParam, portrait.c_str(), 5);
    DIZ_LOGI(ALGO_FACEBEAUTY, "portraitParaEnable:%d, data: %s", m->portraitParamEnable ? 1 : 0, portrait.c_str());
    m->faceBeautyEnable = intParam(h, "face_beauty_enable", 0);
    m->makeupValue = intParam(h, "makeup_value", 0);
    // Presence is tested apart from the value, so that a missing key can be logged and not just
    // read as false.
    if (h != nullptr && h->hasValue("support_makeup")) {
        m->supportMakeup = h->get<bool>("support_makeup", false);
    } else {
        m->supportMakeup = false;
        DIZ_LOGE(ALGO_FACEBEAUTY, "don't have support_makeup");
    }
    parseMakeUpParamV1(textParam(h, "makeup_type").c_str(), &m->makeupType);
    DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty faceBeauty_enable:%d, makeup_type: %d, makeup_value: %d, support_makeup: %d",
             m->faceBeautyEnable, m->makeupType, m->makeupValue, m->supportMakeup ? 1 : 0);
    const int32_t isGallery = intParam(h, "input_is_gallery", 0);
    const int32_t processType = intParam(h, "algo_process_type", 0);
    DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty isGallery:%d, algoProcessType:%d", isGallery, processType);
    // A failure here ends the call early: the beauty type, the locale texts and the request's own
    // faceBeautyVersion are then left unset.
    if (readSceneValues(m, r, isGallery, true) != 0) return -2;
    const int type = intParam(h, "face_beauty_type", 0);
    // Only types 1 and 2 are passed on; any other number falls back to 0.
    m->faceBeautyType = type == 1 || type == 2 ? type : 0;
    const char* keys[3] = {"persist.sys.locale", "ro.tavro.version", "persist.sys.tavro.region"};
    char* texts[3] = {m->language, m->version, m->region};
    for (int i = 0; i < 3; ++i) {
        // Cleared for each property, so a failed read copies an empty text and not the previous
        // property's value.
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get(keys[i], value, "") <= 0) DIZ_LOGE(ALGO_FACEBEAUTY, "get prop %s fail", keys[i]);
        copyText(texts[i], 64, value, std::strlen(value));
    }
    r->faceBeautyVersion = m->faceBeautyVersion;
    return 0;
}

// Picks the group or the normal face list, limits the count, then copies the faces into two zeroed
// blocks owned by param. faceNum and the blocks are set only at the end, so an early return leaves
// the count at 0 and hands over no blocks.
int getFaceData(android::AlgoProcessData* r, face_beauty_meta_t& meta, faceBeauty_processParam_t* param, int& faceNum,
                const FbCommand* command) {
    faceNum = 0;
    if (r == nullptr || param == nullptr) return 0;
    android::DIZParamsHolder* h = r->pParamsHolder;
    const bool group = intParam(h, "group_photo_on_off", 0) != 0;
    param->groupPhoto = group ? 1 : 0;
    const SnapFaceInfo* block = r->pSnapFaceInfo;
    if (block == nullptr) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "getFaceData return faceNum is 0!");
        return 0;
    }
    // Both group records are needed. If one is missing the normal list is used, although
    // param->groupPhoto stays 1.
    const bool useGroup = group && block->groupSnapFaceFFdData != nullptr && block->groupSnapFaceAttrData != nullptr;
    const int raw = useGroup ? block->groupSnapFaceFFdData->faceNum : block->snapFaceFFdData.faceNum;
    const int slots = useGroup ? kMaxFaces : kMaxNormalFaces;
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    int count = clamp(raw, slots);
    // The preview count can only lower the number of faces, and -1 (tag missing) leaves it alone.
    // With 4 slots, 6 detected faces become 4, and a preview count of 2 makes that 2; a non-zero
    // fbdump brings it back to 4.
    if (!useGroup && meta.previewFaceNum >= 0 && meta.previewFaceNum < count) count = meta.previewFaceNum;
    if (command != nullptr && command->fbdump != 0) count = clamp(raw, slots);
    if (count == 0) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "getFaceData return faceNum is 0!");
        return 0;
    }
    // Sized by slots and not by count, so the records behind the last copied face exist and are
    // zero.
    auto* attrs = static_cast<FaceAttrResult*>(
        DIZMemTrace::Native::calloc(slots, sizeof(FaceAttrResult), __FILE__, __LINE__));
    auto* faces = attrs != nullptr ? static_cast<FfdFace*>(
                                         DIZMemTrace::Native::calloc(slots, sizeof(FfdFace), __FILE__, __LINE__))
                                   : nullptr;
    // The second block is requested only after the first succeeded, so this one test covers both
    // failures; attrs may itself be null here.
    if (faces == nullptr) {
        DIZMemTrace::Native::free(attrs, __FILE__, __LINE__);
        DIZ_LOGE(ALGO_FACEBEAUTY, "face blocks malloc fail!");
        return -3;
    }
    if (useGroup)
        facebeauty::copyFaces(*block->groupSnapFaceFFdData, *block->groupSnapFaceAttrData, count, faces, attrs);
    else
        facebeauty::copyFaces(block->snapFaceFFdData, block->snapFaceAttrData, count, faces, attrs);
    for (int i = 0; i < count; ++i)
        DIZ_LOGI(ALGO_FACEBEAUTY, "%s ffdResult left: %d, top: %d, right: %d, bottom: %d",
                 useGroup ? "group" : "fb normal", faces[i].left, faces[i].top, faces[i].right, faces[i].bottom);
    param->landmarks = faces;
    param->attributes = attrs;
    faceNum = count;
    return 0;
}

// Clearing the pointers keeps a later call from freeing the same blocks twice. faceNum is not
// reset, so readers have to look at landmarks first.
void freeFaceData(faceBeauty_processParam_t* p) {
    if (p == nullptr) return;
    DIZMemTrace::Native::free(p->attributes, __FILE__, __LINE__);
    DIZMemTrace::Native::free(p->landmarks, __FILE__, __LINE__);
    p->attributes = nullptr;
    p->landmarks = nullptr;
}

// A rear camera in self-portrait mode counts as front here, while frontCameraFlag in
// fillProcessParam looks at the camera id alone. The request must not be null.
bool isFrontLogic(android::AlgoProcessData* r) {
    return intParam(r->pParamsHolder, "rearSelfMode", 0) == 1 || r->cameraId == 1;
}

// The level arrays and texts are passed as pointers into m, so m must outlive p. landmarks,
// attributes, faceNum, groupPhoto and fbInitVersion are not touched, since they are filled
// elsewhere.
void fillProcessParam(android::AlgoProcessData* r, face_beauty_meta_t& m, faceBeauty_processParam_t* p) {
    android::DIZParamsHolder* h = r->pParamsHolder;
    const int capMode = static_cast<int>(r->capMode);
    p->frontCameraFlag = r->cameraId == 1 ? 1 : 0;
    p->orientation = m.deviceOrientation;
    p->faceBeautyLevel = m.faceBeautyLevel;
    p->iso = m.iso;
    p->videoMode = capMode == 9;
    p->flashState = intParam(h, "flash_status", 0);
    p->alwaysZero = 0;
    p->snapshotFlag = 1;
    p->faceBeautyVersion = m.faceBeautyVersion;
    p->stickerMode = capMode == 8;
    p->portraitMode = capMode == 2 || capMode == 3;
    p->nightMode = capMode == 4 || capMode == 5;
    p->idPhotoMode = capMode == 24;
    p->appBeautyParamNum = 8;
    p->appBeautyParam = m.appBeautyParam;
    p->modelPath = "/odm/etc/camera/";
    p->sensorName = m.sensorName;
    p->language = m.language;
    p->version = m.version;
    p->region = m.region;
    p->spare[0] = p->spare[1] = "";
    p->counter = 0;
    p->colorTemperature = m.colorTemperature;
    p->hdrSceneState = m.hdrSceneState;
    p->faceLumaRatio = m.faceLumaRatio;
    std::memcpy(p->faceLuma, m.faceLuma, sizeof(p->faceLuma));
    std::memcpy(p->lipHSV, m.lipHSV, sizeof(p->lipHSV));
    p->makeupType = m.makeupType;
    p->makeupValue = m.makeupValue;
    p->faceBeautyEnable = m.faceBeautyEnable;
    p->aiMakeupState = m.aiMakeupState;
    p->portraitParamNum = m.portraitParamEnable ? 5 : 0;
    p->portraitParam = m.portraitParamEnable ? m.portraitBeautyParam : nullptr;
    p->isFrontLogic = isFrontLogic(r);
    p->narrowFace = m.narrowFace;
    p->fullTemple = m.fullTemple;
    p->squeezeZygoma = m.squeezeZygoma;
    p->dragHairline = m.dragHairline;
    p->stretchFace = m.stretchFace;
    p->skinWhiten = m.skinWhiten;
    p->faceBeautyType = m.faceBeautyType;
    const std::string other = textParam(h, "diz_facebeauty_params");
    if (!other.empty()) {
        // The parser gets the present state as its starting value, and the resulting flag decides
        // which process path faceBeautyProcessV1 takes.
        bool open = p->thirdParty != 0;
        parseFbParam_V1(other.c_str(), open, p->thirdPartyParam);
        p->thirdParty = open ? 1 : 0;
    }
}

}  // namespace fbv1

extern "C" {

int parseFBList_V1(int* out, const char* text, int max) { return parseFBList(out, text, max); }

void parseMakeUpParamV1(const char* name, int* type) {
    if (name == nullptr || type == nullptr) return;
    parseMakeUpParam(name, type);
    DIZ_LOGI(ALGO_FACEBEAUTY, "makeUpTypeStr: %s, type: %d", name, *type);
}

// Each field goes through strtol, which stops at the comma, so an empty or non-numeric field
// stores 0: "10,,x,7" gives 10, 0, 0, 7 and returns 4. An empty text still stores one 0 and
// returns 1.
int str2nums_V1(char* text, int* out, int max) {
    if (text == nullptr || out == nullptr || max < 1) return 0;
    int n = 0;
    for (const char* p = text; n < max;) {
        out[n++] = static_cast<int>(std::strtol(p, nullptr, 10));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
    }
    return n;
}

uint32_t atoui32_t_V1(const char* text) {
    if (text == nullptr || (text[0] != '-' && !std::isdigit(static_cast<unsigned char>(text[0])))) return 0;
    int v = 0;
    parseFBList(&v, text, 1);
    // A negative number wraps in the cast, so -1 becomes 4294967295.
    return static_cast<uint32_t>(v);
}

}  // extern "C"

void parseFbParam_V1(const char* json, bool& isOpen, int* levels) { parseFbParam(json, isOpen, levels); }

int getCustomParamNum(std::string text) {
    int commas = 0;
    // Empty fields count as well: "1,2," gives 3.
    for (char ch : text) commas += ch == ',';
    return commas + 1;
}
