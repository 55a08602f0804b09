// What first-generation face beauty gathers about a request before a run (face_beauty_meta_t):
// the beauty levels of the application, make-up choices, exposure facts, the sensor, the faces the
// preview saw and the device's locale, version and region, from the request's parameter holder,
// its camera metadata (gallery requests: parameters with the default table's values) and system
// properties; and the three small text parsers of beauty requests.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"

struct face_beauty_meta_t {
    int32_t deviceOrientation;     // JPEG orientation in degrees
    int32_t faceBeautyLevel;
    int32_t customBeautyParam[8];  // soften, slim face, small face, drag chin, enlarge eyes,
                                   // narrow nose, touch-up, modelling
    int32_t iso;                   // sensitivity x post-RAW boost / 100
    char sensorName[64];
    char locale[64];
    char systemVersion[64];
    char region[64];
    int32_t faceBeautyVersion;     // requested by the application (0 when absent)
    int32_t colorTemperature;      // kelvin
    int32_t hdrSceneState;         // 9 when unknown
    int32_t previewFaceNum;        // -1 when unknown
    float faceLumaRatio;
    int32_t faceLuma[4];
    int32_t lipHSV[4][3];          // filled by the driver
    int32_t makeupType;            // make-up style id (parseMakeUpParam)
    int32_t makeupValue;
    int32_t faceBeautyEnable;
    int32_t aiMakeupState;
    int32_t portraitBeautyParam[5];
    uint8_t portraitParamEnable;
    uint8_t supportMakeup;
};

namespace android {

// Fills *meta (zeroed by the caller) and writes faceBeautyVersion into the request: 0, or -2 at
// once when a capture request has no camera metadata (the fields read before stay).
int getAlgoMetaData(face_beauty_meta_t* meta, AlgoProcessData* request);

}  // namespace android

extern "C" {
// Up to maxCount integers of text into out (an optional '-' and digits; any other character
// separates); slots not reached keep their values. The count stored; 0 for maxCount < 1 or an
// empty or null text. Values are held within int32.
DIZ_EXPORT int parseFBList(int* out, const char* text, int maxCount);
// The make-up style id of a name ("reset" 1 .. "new_year" 15, matched as prefixes in table
// order; 0 for none); a null text leaves *type untouched.
DIZ_EXPORT void parseMakeUpParam(const char* text, int* type);
}

// The beauty request of another application's camera: {"isOpen": n, "fbParam": "a,b,..."}; isOpen
// := n != 0, params[0..8] := the comma-separated integers. Text that is not JSON leaves both.
DIZ_EXPORT void parseFbParam(const char* jsonText, bool& isOpen, int* params);
