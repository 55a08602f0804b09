// Blurless tuning: the built-in tables, the JSON tuning tables and custom keys, and the choice of
// one zone's settings per capture (rear: the largest zone ISO not above the capture's, front:
// the first such zone).
#pragma once

#include <string>

#include "DIZCommon.h"
#include "blurless/common/BlurlessRecords.h"

namespace android {

constexpr const char* kBlurlessTuningKey = "com.tavro.diz.params.blurless";

// Built-in rear tables: 10 rows for versions 1 and 2, 11 rows for versions 4, 5 and 6.
constexpr int kBlurlessBuiltinRows_v1 = 10;
constexpr int kBlurlessBuiltinRows_v4 = 11;
const blurless_params_framecnt* blurlessBuiltinTable();      // versions 1 and 2
const blurless_params_framecnt_v4* blurlessBuiltinTable_v4();
const blurless_params_framecnt_v5* blurlessBuiltinTable_v5();
const blurless_params_framecnt_v6* blurlessBuiltinTable_v6();

// Built-in front settings of each layout.
const engine_cfg_t& blurlessFrontDefault();
const engine_cfg_v4_t& blurlessFrontDefault_v4();
const engine_cfg_v5_t& blurlessFrontDefault_v5();
const engine_cfg_v6_t& blurlessFrontDefault_v6();

// Reads a tuning key for a sensor into room for 15 rows; count gets the rows read (the row
// count of the value, truncated and held to 0..15). 0 when the key had values, -1 otherwise
// (rows untouched). At most the image's 691 (version 6: 856) values are taken.
int parseJsonParams(std::string key, std::string sensorName, blurless_params_framecnt* rows, int& count);
int parseJsonParams_v2(std::string key, std::string sensorName, blurless_params_framecnt* rows, int& count);
int parseJsonParams_v4(std::string key, std::string sensorName, blurless_params_framecnt_v4* rows, int& count);
int parseJsonParams_v5(std::string key, std::string sensorName, blurless_params_framecnt_v5* rows, int& count);
int parseJsonParams_v6(std::string key, std::string sensorName, blurless_params_framecnt_v6* zones, int* zoneCount);

// Converts a JSON image's rows: integer fields truncated toward zero (held to the 32-bit range,
// NaN as 0), scene as unsigned (negative values 0), floats as they are. Always 0.
int populateJsonToDIZData(JsonParamsBlurless& json, blurless_params_framecnt* rows);
int populateJsonToDIZData_v2(JsonParamsBlurless& json, blurless_params_framecnt* rows);
int populateJsonToDIZData_v4(JsonParamsBlurless& json, blurless_params_framecnt_v4* rows);
int populateJsonToDIZData_v5(JsonParamsBlurless& json, blurless_params_framecnt_v5* rows);
int populateJsonToDIZData_v6(JsonParamsBlurless_v6& json, blurless_params_framecnt_v6* zones);

// The per-sensor custom keys ("ENABLE_BLURLESS_2IPE", "MODIFY_BLURLESS_SIMULATE",
// "IS_NEWBLURLESSLIB_SUPPORTKEEPFOV"; version 6 also the moving-pixel threshold, the local
// contrast pair and "VD_SUPPORT_IZOOM_PARAM") into the record.
void getCustomJasonPara(vd_blurless_param_t* param);
void getCustomJasonPara_v5(vd_blurless_param_t* param);
void getCustomJasonPara_v6(vd_blurless_param_t* param);

// The rear and front zone choice of each version. The settings are written only when a zone is
// chosen; the index enters as the caller's start (0) and leaves as the zone taken. A table read
// without rows, and a front capture that finds no zone, take the built-in settings.
void dizBlurlessProcessRear(vd_blurless_param_t* param, engine_cfg_t& cfg, const blurless_params_framecnt* builtin,
                            int iso, int builtinRows, int frames, int* index);
void dizBlurlessProcessRear_v2(vd_blurless_param_t* param, engine_cfg_t& cfg, const blurless_params_framecnt* builtin,
                               int iso, int builtinRows, int frames, int* index);
void dizBlurlessProcessRear_v4(vd_blurless_param_t* param, engine_cfg_v4_t& cfg,
                               const blurless_params_framecnt_v4* builtin, int iso, int builtinRows, int frames,
                               int* index, int motion);
void dizBlurlessProcessRear_v5(vd_blurless_param_t* param, engine_cfg_v5_t& cfg,
                               const blurless_params_framecnt_v5* builtin, int iso, int builtinRows, int frames,
                               int* index, int motion);
void dizBlurlessProcessRear_v6(vd_blurless_param_t* param, engine_cfg_v6_t& cfg,
                               const blurless_params_framecnt_v6* builtin, int iso, int builtinRows, int frames,
                               int* index, int twoIpeFlag);
void dizBlurlessProcessFrontCamera(const char* sensorName, unsigned char flashMode, engine_cfg_t& cfg, int iso,
                                   float unused1, float unused2, int* index);
void dizBlurlessProcessFrontCamera_v2(const char* sensorName, unsigned char flashMode, engine_cfg_t& cfg, int iso,
                                      float unused1, float unused2, int* index);
void dizBlurlessProcessFrontCamera_v4(vd_blurless_param_t* param, engine_cfg_v4_t& cfg, int iso, float unused1,
                                      float unused2, int* index, int motion);
void dizBlurlessProcessFrontCamera_v5(vd_blurless_param_t* param, engine_cfg_v5_t& cfg, int iso, float unused1,
                                      float unused2, int* index, int motion);
void dizBlurlessProcessFrontCamera_v6(vd_blurless_param_t* param, engine_cfg_v6_t& cfg, int iso, float unused1,
                                      float unused2, int* index, int twoIpeFlag);

// Version 6: the "VD_SUPPORT_IZOOM_PARAM" choice of the current request.
extern uint8_t gVdSupportIzoom_v6;

}  // namespace android
