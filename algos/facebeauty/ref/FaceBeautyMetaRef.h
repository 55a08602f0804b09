// What the reference-frame face beauty gathers from a request at register and on every frame:
// the application's beauty values, make-up and portrait settings, the capture tags and the
// device's locale, version and region.
#pragma once

#include <cstdint>
#include <string>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

struct face_beauty_meta_t {
    int32_t jpegOrientation;
    int32_t faceBeautyLevel;
    int32_t customParams[8];
    int32_t iso;
    char sensorName[64];
    char locale[64];
    char version[64];
    char region[64];
    int32_t faceBeautyVersion;
    int32_t colorTemperature;
    int32_t hdrSceneState;   // 9 when the tag is missing
    int32_t previewFaceNum;  // -1 when no preview face count is given
    float faceLumaRatio;
    int32_t faceLuma;
    int32_t makeUpType, makeUpValue;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace, skinWhiten;
    int32_t faceBeautyEnable, makeUpState;
    int32_t portraitParams[5];
    bool portraitParaEnable;
    int32_t supportMakeUp;
    int32_t faceBeautyType;  // 0, 1 or 2
};

// Fills *meta (zero-filled by the caller) from the request; missing sources keep their defaults.
void getAlgoMetaData_Ref(face_beauty_meta_t* meta, AlgoProcessData* request);
// Up to max integers of text; any character other than "-" and digits separates them.
void parseFBList_Ref(int* out, const char* text, int max);
// The commas of text plus one.
DIZ_EXPORT int getCustomParamCount(std::string text);

}  // namespace android
