/*
 * Fills a face_beauty_meta_t in two passes: first the application's values from the request's
 * parameter holder, then the capture tags, the beauty type and three system properties.
 * getAlgoMetaData_Ref drives both, holderValues does the first pass, and the parsing is left to
 * the shared readers. The first pass runs before the tag reader's result is checked, so a request
 * without frame metadata still delivers the application's settings. Nothing is kept between calls;
 * the caller's record holds every result.
 */
#include "FaceBeautyMetaRef.h"

#include "facebeauty/v0/FaceBeautyMeta.h"
#include "facebeauty/v0/FaceBeautyMetaRead.h"
#include "facebeauty/v1/FaceBeautyMetaV1.h"

namespace android {

using namespace facebeauty::metaread;

namespace {

// The shared capture-tag reader's record, copied into the reference record.
struct SceneValues {
    int32_t deviceOrientation = 0;
    int32_t faceBeautyLevel = 0;
    int32_t aiMakeupState = 0;
    int32_t iso = 0;
    char sensorName[64] = {};
    int32_t colorTemperature = 0;
    int32_t hdrSceneState = 0;
    int32_t previewFaceNum = 0;
    float faceLumaRatio = 0.0f;
    int32_t faceLuma[1] = {};
};

void holderValues(face_beauty_meta_t* m, DIZParamsHolder* h) {
    m->faceBeautyVersion = intParam(h, "face_beauty_version", 0);
    const std::string custom = textParam(h, "custom_beauty_param");
    parseFBList_Ref(m->customParams, custom.c_str(), 8);
    readAdditionalLevels(m, custom,
                         "facebeauty get additional paramsstretchFace %d narrowFace %d dragHairline %d fullTemple %d "
                         "squeezeZygoma %d skinWhiten %d");
    const std::string portrait = textParam(h, "portrait_beauty_param");
    // An empty text or "-1" means no portrait settings; portraitParams is then not parsed and
    // keeps what the caller left in it.
    m->portraitParaEnable = !portrait.empty() && portrait != "-1";
    DIZ_LOGI(ALGO_FACEBEAUTY, "portraitParaEnable:%d, data: %s", m->portraitParaEnable ? 1 : 0, portrait.c_str());
    if (m->portraitParaEnable) parseFBList_Ref(m->portraitParams, portrait.c_str(), 5);
    m->faceBeautyEnable = intParam(h, "face_beauty_enable", 0);
    m->makeUpValue = intParam(h, "makeup_value", 0);
    if (h != nullptr && h->hasValue("support_makeup")) {
        m->supportMakeUp = h->get<bool>("support_makeup", false) ? 1 : 0;
    } else {
        m->supportMakeUp = 0;
        DIZ_LOGI(ALGO_FACEBEAUTY, "don't have support_makeup");
    }
    const std::string style = textParam(h, "makeup_type");
    parseMakeUpParam(style.c_str(), &m->makeUpType);
    DIZ_LOGI(ALGO_FACEBEAUTY, "makeUpTypeStr: %s, type: %d", style.c_str(), m->makeUpType);
    DIZ_LOGI(ALGO_FACEBEAUTY, "facebeauty faceBeauty_enable:%d, makeup_type: %d, makeup_value: %d, support_makeup: %d",
             m->faceBeautyEnable, m->makeUpType, m->makeUpValue, m->supportMakeUp);
}

}  // namespace

void parseFBList_Ref(int* out, const char* text, int max) { parseFBList(out, text, max); }

int getCustomParamCount(std::string text) { return getCustomParamNum(std::move(text)); }

void getAlgoMetaData_Ref(face_beauty_meta_t* m, AlgoProcessData* r) {
    if (m == nullptr || r == nullptr) return;
    DIZParamsHolder* h = r->pParamsHolder;
    holderValues(m, h);
    SceneValues s;
    // Seeded with the record's own count because s.previewFaceNum is copied back below: if the
    // reader leaves the field alone, the earlier count survives instead of turning into 0.
    s.previewFaceNum = m->previewFaceNum;
    // The beauty type and the property texts are read after this return as well, so without frame
    // metadata they too stay as the caller set them.
    if (readSceneValues(&s, r, 0, false, false) != 0) return;  // no frame metadata: logged, the rest stays
    m->jpegOrientation = s.deviceOrientation;
    m->faceBeautyLevel = s.faceBeautyLevel;
    m->makeUpState = s.aiMakeupState;
    m->iso = s.iso;
    copyText(m->sensorName, sizeof m->sensorName, s.sensorName, std::strlen(s.sensorName));
    m->colorTemperature = s.colorTemperature;
    m->hdrSceneState = s.hdrSceneState;
    m->previewFaceNum = s.previewFaceNum;
    m->faceLumaRatio = s.faceLumaRatio;
    m->faceLuma = s.faceLuma[0];
    const int type = intParam(h, "face_beauty_type", 0);
    // Values other than 1 and 2 fall back to 0, so a request for 3 gives 0.
    m->faceBeautyType = type == 1 || type == 2 ? type : 0;
    const char* keys[3] = {"persist.sys.locale", "ro.tavro.version", "persist.sys.tavro.region"};
    char* texts[3] = {m->locale, m->version, m->region};
    for (int i = 0; i < 3; ++i) {
        char value[PROPERTY_VALUE_MAX] = {};
        if (property_get(keys[i], value, "") <= 0) DIZ_LOGI(ALGO_FACEBEAUTY, "get prop %s fail", keys[i]);
        // 64 is the size of locale, version and region and must change with them; sizeof texts[i]
        // would give the size of a pointer. A property that can't be read leaves value empty, and
        // that empty text is still handed on.
        copyText(texts[i], 64, value, std::strlen(value));
    }
}

}  // namespace android
