// What every second-generation face-beauty call gathers from the request first: the beauty
// metadata record and the per-request record with the faces (tracked blocks the caller frees),
// and the text parsers of beauty requests.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facebeauty/v1/AiFaceBeauty/FbRecordsV1.h"

namespace fbv1 {

struct face_beauty_meta_t {
    int32_t deviceOrientation;
    int32_t faceBeautyLevel;
    int32_t appBeautyParam[8];   // soften, slim face, small face, drag chin, enlarge eyes, narrow nose,
                                 // touch-up, modelling
    int32_t iso;
    char sensorName[64];
    char language[64];
    char version[64];
    char region[64];
    int32_t faceBeautyVersion;
    int32_t colorTemperature;
    int32_t hdrSceneState;       // 9 when the tag is missing
    int32_t previewFaceNum;      // -1 when the tag is missing
    float faceLumaRatio;
    int32_t faceLuma[kMaxFaces];
    int32_t lipHSV[kMaxFaces][3];
    int32_t makeupType;
    int32_t makeupValue;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace, skinWhiten;
    int32_t faceBeautyEnable;
    int32_t aiMakeupState;
    int32_t portraitBeautyParam[5];
    bool portraitParamEnable;
    bool supportMakeup;
    int32_t faceBeautyType;
};

struct faceBeauty_processParam_t {
    int32_t frontCameraFlag;
    int32_t orientation;
    int32_t faceBeautyLevel;
    int32_t iso;
    int32_t videoMode;
    int32_t flashState;
    int32_t alwaysZero;
    int32_t snapshotFlag;        // always 1
    int32_t faceBeautyVersion;
    int32_t stickerMode;
    int32_t portraitMode;
    int32_t nightMode;
    int32_t idPhotoMode;
    int32_t appBeautyParamNum;
    int32_t* appBeautyParam;
    const char* modelPath;
    const char* sensorName;
    const char* language;
    const char* version;
    const char* region;
    const char* spare[2];
    int32_t counter;
    int32_t faceNum;
    FfdFace* landmarks;          // faceNum blocks (tracked, the caller frees)
    FaceAttrResult* attributes;  // faceNum blocks (tracked, the caller frees)
    int32_t colorTemperature;
    float faceLumaRatio;
    int32_t faceLuma[kMaxFaces];
    int32_t lipHSV[kMaxFaces][3];
    int32_t thirdParty;
    int32_t thirdPartyParam[9];
    int32_t makeupType, makeupValue, faceBeautyEnable, aiMakeupState;
    int32_t portraitParamNum;
    int32_t* portraitParam;
    bool isFrontLogic;
    bool is10BitImage;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace, skinWhiten;
    int32_t groupPhoto;
    int32_t fbInitVersion;
    int32_t faceBeautyType;
    int32_t hdrSceneState;
};

// Fills *meta (zeroed by the caller) and the request's face-beauty version: 0, or -2 when a
// capture request has no metadata.
int getAlgoMetaData_V1(face_beauty_meta_t* meta, android::AlgoProcessData* request);
// The faces to beautify (0..4, group photo 0..30) into param's blocks: 0, also without faces
// (no blocks), or -3 when a block cannot be allocated (nothing left allocated). A debug level in
// command lifts the cap to the view's own count within the slots.
int getFaceData(android::AlgoProcessData* request, face_beauty_meta_t& meta, faceBeauty_processParam_t* param,
                int& faceNum, const FbCommand* command);
// Frees param's blocks (attributes, then landmarks) and clears them.
void freeFaceData(faceBeauty_processParam_t* param);
// The request record: the fields as tabled from meta and the request (the caller's rule for "no
// need to process" first). isFrontLogic: "rearSelfMode" 1 or the front camera.
void fillProcessParam(android::AlgoProcessData* request, face_beauty_meta_t& meta, faceBeauty_processParam_t* p);
bool isFrontLogic(android::AlgoProcessData* request);

}  // namespace fbv1

extern "C" {
DIZ_EXPORT int parseFBList_V1(int* out, const char* text, int max);
DIZ_EXPORT void parseMakeUpParamV1(const char* name, int* type);
// Up to max decimal integers of the comma-separated text into out; the count stored.
DIZ_EXPORT int str2nums_V1(char* text, int* out, int max);
// The integer that begins the text (optional "-", then digits); 0 for none.
DIZ_EXPORT uint32_t atoui32_t_V1(const char* text);
}
DIZ_EXPORT void parseFbParam_V1(const char* json, bool& isOpen, int* levels);
// Commas of the text plus one (1 for an empty text).
DIZ_EXPORT int getCustomParamNum(std::string text);
