// Tuning rows of the generation-2 node: the row pair of the frame's mode, the face-size pair,
// the thresholds they give, and the per-frame test for re-reading them.
#include <algorithm>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

constexpr int kTuningSize = 326;
constexpr int32_t kMode2x = 32784;
constexpr int32_t kModeDefault = 32785;
constexpr int32_t kMode6x = 32817;

enum class RowsV2 { Mode2x, Front, IzoomMainMenu, IzoomOther, Mode6x, Default, Fallback6x };

// Starts of the 21-entry process row and the 11-entry override row in the tuning copy.
struct RowStartV2 {
    RowsV2 rows;
    int rtbStart;
    int overrideStart;
};
constexpr RowStartV2 kRowStartsV2[] = {
    {RowsV2::Mode2x, 42, 91},         {RowsV2::Front, 21, 80},   {RowsV2::IzoomMainMenu, 102, 123},
    {RowsV2::IzoomOther, 0, 69},      {RowsV2::Mode6x, 134, 155}, {RowsV2::Default, 0, 69},
    {RowsV2::Fallback6x, 262, 283},
};

void copyRowsV2(const int32_t (&tuning)[kTuningSize], RowsV2 rows) {
    for (const RowStartV2& r : kRowStartsV2) {
        if (r.rows != rows) continue;
        std::copy_n(tuning + r.rtbStart, 21, g_rtbParams);
        std::copy_n(tuning + r.overrideStart, 11, g_rtbImageOverride);
    }
}

}  // namespace

void APSRTBNodeV2::parseRtbParams(AlgoPreviewProcessData* frame) {
    m_isIzoomMode = 0;
    const bool iz = isPortrait2xIZOOM(frame);
    const bool mainMenu = param<bool>(frame, "is_from_main_menu_app", false);
    int32_t tuning[kTuningSize] = {};
    size_t count = 0;
    const void* v = rtbJsonValues("com.tavro.diz.params.rtb", &count);
    if (v != nullptr && count <= size_t(kTuningSize)) {
        std::memcpy(tuning, v, count * sizeof(int32_t));
    } else {
        DIZ_LOGE(ALGO_RTB, "rtb json para get failed !!!");
    }
    const int32_t mode = param<int>(frame, "operation_mode", kModeDefault);
    RowsV2 rows = RowsV2::Default;
    if (mode == kMode2x) {
        rows = RowsV2::Mode2x;
    } else if (frame->cameraId == 1) {
        rows = RowsV2::Front;
    } else if (iz) {
        m_isIzoomMode = 1;
        rows = mainMenu ? RowsV2::IzoomMainMenu : RowsV2::IzoomOther;
    } else if (mode == kMode6x) {
        rows = RowsV2::Mode6x;
    }
    copyRowsV2(tuning, rows);
    if (isPortrait6xFallback(frame->pParamsHolder)) copyRowsV2(tuning, RowsV2::Fallback6x);

    // Face-size pairs: 0 default, 1 izoom, 2 mode 2x, 3 mode 6x (4 unread).
    int32_t pairs[10] = {76, 80, 76, 80, 76, 80, 76, 80, 76, 80};
    if ((v = rtbJsonValues("com.tavro.rtb.facesize.distance.threshold", &count)) != nullptr && count <= 10) {
        std::memcpy(pairs, v, count * sizeof(int32_t));
        const int pair = mode == kMode2x ? 2 : iz ? 1 : mode == kMode6x ? 3 : 0;
        tuning[65] = pairs[2 * pair];
        tuning[66] = pairs[2 * pair + 1];
        DIZ_LOGD(ALGO_RTB, "focusDistanceThresholdFallingFace:%d. focusDistanceThresholdRisingFace:%d", tuning[65],
                 tuning[66]);
    } else {
        DIZ_LOGI(ALGO_RTB, "'com.tavro.rtb.facesize.distance.threshold' json para get failed !!!");
    }
    const int32_t* p = g_rtbParams;
    focusDistanceThresholdFallingFace = tuning[65];
    focusDistanceThresholdRisingFace = tuning[66];
    rtbDistanceThres[0] = p[6];
    rtbDistanceThres[1] = p[7];
    rtbLowLightTriggerIso[0] = p[8];
    rtbLowLightTriggerIso[1] = p[9];
    m_coveredLuxThresh = float(tuning[63]) / 100.0f;
    m_calibType = tuning[64];
    m_blurSlope = tuning[67];
    m_blurIntercept = tuning[68];
    m_initMode = p[0];
    m_paramsV2.flag1 = p[1] != 0;
    m_paramsV2.flag2 = p[2] != 0;
    m_paramsV2.value3 = p[3];
    m_paramsV2.value4 = p[4];
    m_paramsV2.value5 = float(p[5]) / 10.0f;
    DIZ_LOGD(ALGO_RTB, "rtbParams: %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", p[0], p[1],
             p[2], p[3], p[4], p[5], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20]);
    DIZ_LOGD(ALGO_RTB,
             "rtbDistanceThres: [%d, %d], rtbLowLightTriggerIso: [%d, %d], m_blurSlope: %d. m_blurIntercept: %d",
             rtbDistanceThres[0], rtbDistanceThres[1], rtbLowLightTriggerIso[0], rtbLowLightTriggerIso[1], m_blurSlope,
             m_blurIntercept);
    DIZ_LOGD(ALGO_RTB, "focusDistanceThresholdFallingFace:%d. focusDistanceThresholdRisingFace:%d, isMainMenuCamera:%d",
             focusDistanceThresholdFallingFace, focusDistanceThresholdRisingFace, mainMenu ? 1 : 0);
}

bool APSRTBNodeV2::isNeedUpdParams(AlgoPreviewProcessData* frame) {
    const int32_t mode = param<int>(frame, "operation_mode", kModeDefault);
    const uint8_t fb = isPortrait6xFallback(frame->pParamsHolder) ? 1 : 0;
    DIZ_LOGI(ALGO_RTB, "fallbackStatus[%d, %d], m_isIzoomMode: %d, bokehOperationMode: %d", fb, g_fallbackStatus,
             m_isIzoomMode, mode);
    const bool iz = isPortrait2xIZOOM(frame);
    bool reread = m_isIzoomMode != 0 ? mode == kModeDefault && !iz : iz;
    if (mode == kMode6x && fb != g_fallbackStatus) reread = true;
    return reread;
}

}  // namespace android
