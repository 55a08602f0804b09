// Process-wide values of the rule-based preview decision, shared by every decision object:
// the global JSON settings read by init, the per-sensor tuning, what the metadata parse keeps
// between frames, and the state the rules carry from frame to frame. Each starts with its
// built-in value; resetDizPreviewStatics (tests) puts every one back.
#pragma once

#include <cstdint>
#include <vector>

// Per-sensor tuning (the two key tables of the tuning loader).
struct DizPreviewTuning {
    // First table.
    int sNormalRawHdrOutdoorFaceIso = 260;
    int sNormalRawHdrIndoorFaceIso = 460;
    int sRearLowLightYuvHdrIso = 810;
    int sRearLowlightMfnrIso = 4000;
    int sNightSceneLuxIndexNightMin = 400;
    int sNightSceneLuxIndexIndoor = 340;
    int sNightSceneLuxIndexNightMax = 450;
    int sNormalScenePSNightTrigger[2] = {345, 400};
    int sNightSceneLuxIndexNightDark = 513;
    int sRawSRSceneLuxIndexTrigger = 350;
    int sNormalSceneIsoAinrTrrigger = 1600;
    bool sEnableCFRSupport = false;
    int DELAY_SHOW_OR_HIND_HDR_ICON = 5;
    int sFrontAutoHdrOutDoorLuxHighEv[3] = {0, -12, -24};
    int sFrontAutoHdrOutDoorLuxLowEv[3] = {0, -12, -24};
    int sFrontAutoHdrOutDoorLuxOtherEv[3] = {0, -15, -24};
    int sFrontOpenHdrOutDoorLuxHighEv[3] = {0, -12, -24};
    int sFrontOpenHdrOutDoorLuxLowEv[3] = {0, -15, -24};
    int sFrontOpenHdrOutDoorLuxOtherEv[3] = {0, -15, -24};
    int sCoupleHdrTrigger[9] = {6, -12, -20, 350, 3, -10, -20, 9, 6};
    int NIGHT_HAND_EV_LIST_TH[8] = {-32, -16, 0, 0, 0, 0, 0, 0};
    int sNormalNightLuxIndexStart = 340;
    int sNormalNightLuxIndexEnd = 350;
    int sIsPortraitModeTurboNightEnable = 0;
    int g_fusionTriggerThreshInt[5] = {};
    float g_fusionTriggerThreshFloat[3] = {};
    int LLHDR_ALL_TH[9] = {260, 2000, 210, 2000, 1, 1000, 8, 0, 0};
    int sTurboRawFwkDrcIso = 800;
    float sTurboRawSubLowExpEVThresh = -30.0f;
    float sTurboRawMotionLowExpEVThresh = -42.0f;
    float sIsTurboRawMotionLowExpEVThreshEnable = 0.0f;
    int sTurboRawLightSceneLuxIndexTrigger = 200;
    int HDREVvalue[2] = {8, 4};
    int sEnableLlHdrAdrc = 0;
    int TELE_SUPERPHOTO_ISO_TH = 1600;
    int sMotionBracketIso = 200;
    int sTriggerQuadcfaIso = 110;
    int sTriggerQuadcfaIsoNoface = 300;
    int sEnableCoupleHDR = 0;
    int sEnableLowlightHDR = 0;
    int sEnableAheadHDR = 0;
    int sHdrScopeThres = 6;
    int sHdrScopeDefTh = 0;
    bool sSupportedFrontHDR = false;
    bool sSupportedFrontLLS = false;
    bool sIsEnableBracketStaticMode = true;
    int sCfrIsoTrrigger = 400;
    int sCfrHdrScopeTrrigger = 150;
    bool sIsInsensorZoom[4] = {};
    float sIZoomTriggerRatioRange[8] = {2, 3, 2, 3, 2, 3, 2, 3};
    bool sIsSIDSupport = false;
    bool sIsSupportMFNR = false;
    int sIsTHDRSupportMotionScene[3] = {1, 1, 1};
    bool sTRSupportAutoNightTripodMode = false;
    int sIsTHDRNightSupportMotionScene = 1;
    int sIsTHDRSupportPSLDrcGain = 0;
    bool sRectifySuperphotoEnable = false;
    int sLuxOffset = 0;
    int swmf_framenum_table[48] = {3, 3, 4, 4, 4, 4, 5, 6, 3, 3, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6,
                                   3, 4, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6};
    int swmf_framenum_table_face[48] = {3, 3, 4, 4, 4, 4, 5, 6, 3, 3, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6,
                                        3, 4, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6, 3, 4, 4, 4, 4, 4, 5, 6};
    int sn_cnt_table_default[30] = {5, 5, 6, 7, 8, 8, 6, 6, 6, 7, 8, 8, 6, 6, 7, 7, 8, 8,
                                    6, 7, 7, 8, 8, 8, 7, 7, 8, 8, 8, 8};
    bool sIsSupportAecHdrDecision = false;
    int sMDHdrParse[6] = {0, 400, 3, 6, 4, 2};
    int HDR_ULTRA_EVMINUS_VALUE_RANGE[2] = {-36, -13};
    int HDR_ULTRA_EV_STEP = 6;
    bool sMFNRHDRSupport = false;
    float sCfrDrcGainTrrigger = 1.5f;
    bool sHdrDetectedUsed = true;
    float sSuperphotoZoomRatioThd = 1.5f;
    bool sHDRIconDecision = true;
    // Second table.
    int sFwkDrcTrrigger = 100;
    int InsensorZoomTrigger[4] = {1600, 350, 1300, 320};
    int sPortraitRepairEnable[5] = {0, 3200, 12800, 1, 3};
    bool sForceCHDRmode = false;
    bool sChdrForNeonEnable = false;
    float sAISParameters[16] = {6, 5, 6, 1, 0, 0, 0.333333f, 0, 99, 150, 0.45f, 2000000000.0f, 350, 150, 3.3f, 60};
    bool sChdrIconSupport = false;
    bool sChdrForAIPortraitEnable = false;
    bool sIsFlashSnapshot = true;
    bool sSupportedMotionBracket = true;
    int sLowlightBypassHdrIso = 4000;
    bool sFrontBokehMFNRSupport = false;
    bool sMergeHdrSupport = false;
    int sHdrVersion = 0;
    // Read with the tables: the sensor's in-sensor zoom ratio, and the global remap levels.
    float sInsensorZoomRatio = 2.0f;
    bool sInsensorZoomRatioSet = false;
    int sRemapLowTempLevel = 4;
    int sRemapHighTempLevel = 20;
    bool sRemapLevelSet = false;
};

// The remap's two thermal levels from the host's global value (init and every tuning load).
void dizPreviewLoadRemapLevels();

// Global JSON settings read by init, and the flags it derives.
struct DizPreviewSettings {
    int sSupportedForceColorMap[2] = {};
    int sSuperNightVersion = -1;
    bool g_IsSupportTurboRawTripod = true;
    int sNightThermalLevelUpperLimit = 20;
    int sTurboHdrMovingObjectTrigger[2] = {50, 80};
    int sForceYuvNight = 0;
    int sTurboShutterWaitTime = 0;
    bool sIsAISRSupport = false;
    int sAISRLuxTrigger = 300;
    float sAISRRatioRange[2] = {};
    int sBurstThermalThreshold[22] = {15, 15, 15, 15, 15, 15, 15, 15, 9, 9, 9, 6, 3, -1, -1, -1, -1, -1, -1, -1, -1, 0};
    std::vector<int> mDefaultSensorMode;
    int sAvailMemSizeTrigger[2] = {4403, 2560};
    bool sIsOfflineMFNRSupport = false;
    int64_t sTotalMemory = 0;
    float g_sensorScaleRatio = 1.333f;
    bool g_isSupportAIMoon = false;
    bool sIsSupportTurboRaw = false;
    int g_turboRawCntCounterReset = 0;
    int g_debugPreviewDecisionMode = 0;
    bool g_sIsSupportbokehfronthdr = false;
};

// What the metadata parse keeps between frames.
struct DizPreviewParseState {
    char preSensorName[32] = {};
    int sNightTripodModeTotalExpTime = 500;
    int sNightModeTotalExpTime = 500;
    int sExposureCompensation = 0;
    bool sIsTorchMode = false;
    int g_DolIsStaggerState = 0;
    int g_isSensorPrivacyEnabled = 0;
    float g_focusLenth35mm = 0.0f;
    float sGyroValues[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int sGyroValuesIndex = 0;
    int sLastMasterPipeline = 0;
    int sLastPipelineIndex = -1;
    int sLastSensorMask[3] = {};
    int sFwkDrc = 0;
    int sFwkDrcIso = 0;
    int sFwkLuxIdx = 0;
    int sFwkShortIso = 0;
    bool sTurboRawNightLimiter = false;
    bool sIsIZoomDrcISOTrigger = false;
    bool sIsIZoomLuxIdxTrigger = false;
};

// State the rules carry from frame to frame.
struct DizPreviewRuleState {
    float gyroWindow[10] = {};         // getGyroValueAvg
    int sNumberofKeepHdrScene = 1;     // frames in a row with an HDR-type decision
    int BOKEH_MDHDR_EV_LIST[5] = {-12, 0, 0, 0, 0};  // entry 0 rewritten on every use
    int sIsTurboRawHDRScene = 0;
    bool sIsNeedPicBest = false;
    bool sIsAISRScene = false;
};

struct DizPreviewStatics {
    DizPreviewTuning tuning;
    DizPreviewSettings settings;
    DizPreviewParseState parse;
    DizPreviewRuleState rules;
};

extern DizPreviewStatics gDizPd;

// Puts every process-wide value of the preview decision back to its built-in value, counters
// included (tests, before each case).
void resetDizPreviewStatics();
