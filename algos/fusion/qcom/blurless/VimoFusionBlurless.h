// Burst merge of zoom fusion, first generation, over the Visidon blurless library: the sharpest
// frame of the master burst, and the merge of that burst into its base frame.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZExport.h"
#include "DIZDateTime.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "FusionRecords.h"
#include "FusionBlurlessRecords.h"

namespace android {
namespace fusion {

// What the merge reads of input frame 0 (geometry from its locked view).
struct vd_blurless_param_t {
    int32_t inputWidth = 0, inputHeight = 0;
    int32_t stride = 0, scanline = 0;
    int32_t outputWidth = 0, outputHeight = 0;
    int32_t iso_value = 0;
    float drc_gain = 0, dark_boost_gain = 0, aec_short_gain = 0;
    int32_t facecount = 0;
    float aec_3hdr_ratio = 0, roiAdjustRatio = 0;
    int32_t mask = 0;
    int32_t openId = 0;
    char sensorName[64] = {};
    // Per frame: face count, then id, left, top, width, height, yaw, angle of up to 10 faces.
    struct FaceBlock {
        int32_t count = 0;
        int32_t faces[10][7] = {};
    } faces[kBlurlessMaxFrames];
};

// The library's entries, bound when `loaded`.
struct FusionBlurlessLib {
    void* handle = nullptr;
    bool loaded = false;
    int (*VDInitializeBlurlessWithCores)(void* config, int cores, int* useDsp, void** engine) = nullptr;
    int (*VDBlurless_ProcessFront_YUVPlanar)(unsigned char** luma, unsigned char** chroma, unsigned char* outLuma,
                                             unsigned char* outChroma, void* params, void* reserved, int zero,
                                             void* engine) = nullptr;
    int (*VDBlurless_ProcessRear_YUVPlanar)(unsigned char** luma, unsigned char** chroma, unsigned char* outLuma,
                                            unsigned char* outChroma, void* params, void* reserved, int zero,
                                            void* engine) = nullptr;
    int (*VDReleaseBlurless)(void** engine) = nullptr;
    float (*VDBlurless_GetSharpness)(unsigned char* luma, int index, int* out, void* reserved, int zero,
                                     void* engine, float level) = nullptr;
    const char* (*VDBlurless_GetVersion)() = nullptr;
};

// The converted ISO table of the last merge.
extern BlurlessIsoTable g_diz_fusion_blurless_iso_params;

// The built-in JSON form (8 rows).
const JsonParamsBlurlessISO& blurlessIsoDefaults();
// Copies count JSON integers over json from its row count on, held to 321 values; the row count
// is then held to 0..16.
void copyBlurlessIsoValues(JsonParamsBlurlessISO& json, const int32_t* values, size_t count);
// Converts json's rows into table (strengths / 100); the row count.
int fusionParseJsonParamsIso(const JsonParamsBlurlessISO& json, BlurlessIsoTable& table);
// The row taken for iso: from the last down, the first whose threshold is below it; else 0.
int blurlessIsoRow(const BlurlessIsoTable& table, int iso);
// The JSON key of a sensor ("com.tavro.diz.params.blurless.iso.<sensor>.face[.fusion]").
std::string fusionBlurlessIsoKey(const char* sensorName, bool face, bool fusion);

}  // namespace fusion

DIZ_EXPORT int fusionBlurlessRegister(AlgoProcessData* data);
DIZ_EXPORT int fusionBlurlessUnregister(AlgoProcessData* data);
DIZ_EXPORT int fusionBlurlessCancel(AlgoProcessData* data);
DIZ_EXPORT int getBlurlessSharpness(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);
DIZ_EXPORT int fusionBlurlessProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int baseFrame,
                                     int enableFusion, fusion::Fusion_Result fusionResult, DateTime* dateTime);
// Reads the ISO table for the record's sensor and selects the row for iso; the row index (also
// through index), cfg pointing at that row's tuning part.
DIZ_EXPORT int dizFusionBlurlessProcessRear(fusion::vd_blurless_param_t* param, fusion::engine_cfg_t** cfg,
                                            fusion::blurless_params_framecnt* rows, int iso, int unused, int* index,
                                            int enableFusion, fusion::Fusion_Result fusionResult);
// Writes the burst's description to "<dump path><group>group_info.txt" (stream handed back through
// file, left open) and each frame's planes to its own file.
DIZ_EXPORT void fusionBlurlessdumpInput(int group, FILE** file, fusion::vd_blurless_param_t* param, int frameCount,
                                        unsigned char** luma, unsigned char** chroma);

}  // namespace android
