// Steps of the reference-frame face beauty's entries: the simulation file, the library's init
// record, the per-face library values, the landmark and texture dumps.
#pragma once

#include <cstdint>

#include "FbRefEntryRecords.h"
#include "faceinfo/v0/utils/FaceDebugLog.h"

class FaceInfoAnalyseRef;

namespace fbref {

// Level of every line of the reference entries ("tavro.camera.facebeautyref.logLevel", the
// simulation file); 2 until one of them sets another.
extern int32_t g_refLogLevel;
constexpr const char* kRefLogTag = "RIZO_DO_VID";
constexpr const char* kRefDumpDir = "/sdcard/Android/data/com.tavro.camera/files/spdebug/fbdump/";

#define FBREF_LOG(level, fmt, ...)                                                                      \
    do {                                                                                                \
        if (::fbref::g_refLogLevel >= (level))                                                          \
            cameraLogRef::logPrint(::fbref::kRefLogTag, static_cast<log_level_t>(level), "[%s][%d]: " fmt, \
                                   __func__, __LINE__, ##__VA_ARGS__);                                  \
    } while (0)

// "/odm/etc/camera/config/pfb_param.txt" into the module's command record and pfbEnable; *trace
// gets its traceEnable. False without the file (pfbEnable 1, the command left alone).
bool readSimulationFile(FbRefModule* module, bool* trace);

// The parameter files' sensor-file capture mode of a request's capture-mode word.
int refCapModeType(int capMode);

// "/mnt/wexa/shader/fb_binary/" when that folder holds more than two entries not beginning with
// ".", else "/odm/etc/camera/pfb_bin/" (into out, 256 characters).
void chooseShaderDir(char* out, int size);

struct InitInputs {
    int width, height, versionId, platformId, countryRegion, format, makeUpType;
    bool front;
    const char* modelDir;
    const char* shaderDir;
};
void fillInitRecord(SlenderInitRecord* record, const FaceBeautyParamSet_t* set, const InitInputs& in);

// The preview side's gender g and feature score f of a face as one score.
int refGenderScore(int g, int f);

// The library's per-face values of a frame (zero-filled by the caller).
struct FaceValues {
    int32_t genderScore[kRefMaxFaces];
    int32_t genderFlag[kRefMaxFaces];
    int32_t faceId[kRefMaxFaces];
    int32_t isFrontal[kRefMaxFaces];
    int32_t age[kRefMaxFaces];
    int32_t beautyParam[kRefMaxFaces][kRefLevels];
    float regionRatio[kRefMaxFaces][8];
    uint8_t faceShapeParam[kRefMaxFaces][kRefShapeBytes];
    int32_t zeros[4];
};

// Levels, pose, age, region ratios and shapes of faceNum faces from the holder's per-face records
// and the analyses; the AI deblemish level is returned.
float setFaceParameters(FaceValues* values, const FaceBeautyParamRef* holder, const FaceBeautyParamSet_t* set,
                        FaceInfoAnalyseRef* analyses, int faceNum);

// The texture's pixels as a 24-bit bottom-up BMP at path (a device path).
void saveTexture(uint32_t texture, int width, int height, const char* path);

}  // namespace fbref
