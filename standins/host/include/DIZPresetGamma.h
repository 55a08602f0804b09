// The host's preset-gamma interpolator and the records it shares with the library's own one.
// The stand-in fills table[i] = 4 x i + processMode and keeps a journal of its requests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizcommon/DIZLayout.h"

// Request of one preset-gamma table (20 bytes).
struct PresetGammaInputParams {
    int32_t faceNum;
    int32_t lux;
    float faceLightRatio;
    int32_t cameraMode;   // 1 main, 2 ultra-wide, 4 tele, 8 ultra-tele, 16 front
    int32_t processMode;  // which tuning file: 1 HLG and 0 sRGB on the capture path
};

// Result of one preset-gamma table (24 bytes): the caller's int32[257] table.
struct PresetGammaOutputParams {
    void* reserved0;
    void* reserved8;
    int32_t* gammaTable;
};

DIZ_CHECK_OFFSET(PresetGammaInputParams, lux, 4);
DIZ_CHECK_OFFSET(PresetGammaInputParams, faceLightRatio, 8);
DIZ_CHECK_OFFSET(PresetGammaInputParams, cameraMode, 12);
DIZ_CHECK_OFFSET(PresetGammaInputParams, processMode, 16);
DIZ_CHECK_SIZE(PresetGammaInputParams, 20);
DIZ_CHECK_OFFSET(PresetGammaOutputParams, gammaTable, 16);
DIZ_CHECK_SIZE(PresetGammaOutputParams, 24);

class GetPresetGammaFP32 {
public:
    GetPresetGammaFP32();
    ~GetPresetGammaFP32();
    GetPresetGammaFP32(const GetPresetGammaFP32&) = delete;
    GetPresetGammaFP32& operator=(const GetPresetGammaFP32&) = delete;

    // Fills the 257 entries of output->gammaTable; 0, or -1 for a null record or table.
    int process(PresetGammaOutputParams* output, PresetGammaInputParams* input);

    // Test side: with writesNothing set, process answers 0 and leaves the table as it was (a
    // scene outside every tuned range).
    static void setWritesNothing(bool writesNothing);
    // Test side: "faceNum=1 lux=250 faceLightRatio=0.5 cameraMode=1 processMode=0" per call.
    static std::vector<std::string> journal();
    static void clearJournal();
};
