// The generation-2 node's blur intensity and f-number: the application's blur level through the
// tuning slope and intercept, or the blur table of the scene (face width or subject distance).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

// Turns the frame's blur request into m_paramsV2.blurIntensity and, where the level is listed,
// m_paramsV2.fNumber. The frame overload reads the level tag from input 0 and puts it through the
// slope and intercept, either alone or multiplied by a table value. When the tag is missing or the
// linear result falls out of range, the table value is used by itself. That value comes from the
// master image's faces or object distance, so these have to be in m_paramsV2 beforehand.
constexpr const char* kBokehLevelTag = "com.tavro.bokeh.level";

struct LevelFnum {
    int32_t level;
    float fnum;
};
constexpr LevelFnum kLevelFnums[22] = {{3, 16.0f},  {5, 14.0f},  {7, 13.0f},  {12, 11.0f}, {14, 10.0f}, {16, 9.0f},
                                       {18, 8.0f},  {20, 7.1f},  {22, 6.3f},  {24, 5.6f},  {27, 5.0f},  {32, 4.5f},
                                       {38, 4.0f},  {45, 3.5f},  {51, 3.2f},  {60, 2.8f},  {69, 2.5f},  {78, 2.2f},
                                       {84, 2.0f},  {91, 1.8f},  {96, 1.6f},  {100, 1.4f}};

}  // namespace

// The tunable table of every generation-2 node; a tuning array is copied over its front.
int32_t g_rtbV2BlurTable[13][28] = {
    {0, 150, 0, 80, 100, 0, 60, 100, 0, 60, 68, 0, 40, 50, 0, 40, 40, 0, 40, 30, 0, 40, 20, 0, 40, 0, 0, 40},
    {1, 0, 40, 70, 0, 60, 70, 0, 120, 50, 0, 120, 50, 0, 150, 50, 0, 180, 50, 0, 210, 50, 0, 250, 50, 0, 300, 50},
};

// Only exact levels count: 100 gives 1.4, while 50 has no row and leaves fNumber as the last match
// set it.
void APSRTBNodeV2::getFnum(int level) {
    for (const LevelFnum& p : kLevelFnums)
        if (float(p.level) == float(level)) m_paramsV2.fNumber = p.fnum;
}

int APSRTBNodeV2::getBlurIntensity(int scene, int width, int distance) {
    const char* key = m_isIzoomMode != 0 ? "diz.params.rtb.blus.param.izoom" : "diz.params.rtb.blus.param";
    const void* v = nullptr;
    size_t count = 0;
    const int32_t(*table)[28] = rtbDefaultBlurTable();
    // The tuning array lands in the table all nodes share and stays there. One shorter than 13 *
    // 28 = 364 values replaces just the front and keeps the rest.
    if (DIZJsonParser::getJsonMetadata(key, &v, &count, m_sensorName) == 0) {
        // A longer array is cut to the table; an empty one copies nothing but still selects it.
        if (v != nullptr && count > 0)
            std::memcpy(g_rtbV2BlurTable, v,
                        std::min(count, sizeof(g_rtbV2BlurTable) / sizeof(int32_t)) * sizeof(int32_t));
        table = g_rtbV2BlurTable;
    }
    return rtbBlurTableIntensity(table, scene, width, distance);
}

int APSRTBNodeV2::adjustBlurLevelDynamic(rtb::rtb_process_params_v2_t* params) {
    DIZ_LOGD(ALGO_RTB, "adjustBlurLevelDynamic");
    const rtb::image_data_t& m = params->master;
    // Scene 0 looks up by face width (ROI element 2), scene 1 by distance. The index is clamped so
    // that it stays inside faceROI, and a negative face count gives 0.
    if (m.face_num > 0) return getBlurIntensity(0, m.faceROI[std::min<uint32_t>(m_faceIndex, rtb::kRtbMaxFaces - 1)][2], 0);
    if (m.face_num == 0) return getBlurIntensity(1, 0, m.object_distance);
    return 0;
}

void APSRTBNodeV2::getBlurIntensity(AlgoPreviewProcessData* frame) {
    float level = 0.0f;
    // -1 marks a missing level and sends the code below to the table.
    int bokehLevel = -1;
    const void* tag = nullptr;
    if (!frame->inputImages.empty()) {
        size_t count = 0;
        tag = getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, kBokehLevelTag, &count);
        if (count < 1) tag = nullptr;
    }
    if (tag != nullptr) {
        std::memcpy(&level, tag, sizeof(level));
        // The tag is a fraction: 1.0 becomes level 100.
        bokehLevel = rtbToInt(level * 100.0f);
        getFnum(bokehLevel);
        DIZ_LOGI(ALGO_RTB, "get meta data [%s], bokehLevel: %d", kBokehLevelTag, bokehLevel);
    } else {
        DIZ_LOGI(ALGO_RTB, "get meta data [%s] fail", kBokehLevelTag);
    }
    bool dynamic = false;
    const void* v = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata("com.diz.params.rtb.enableDynamicblurIntensity", &v, &count, m_sensorName) == 0 &&
        v != nullptr && count > 0) {
        dynamic = *static_cast<const int32_t*>(v) != 0;
    } else {
        DIZ_LOGI(ALGO_RTB, "sensor %s : enableDynamicblurIntensity not config !!!", m_sensorName);
    }
    int32_t& out = m_paramsV2.blurIntensity;
    if (bokehLevel == -1) {
        DIZ_LOGE(ALGO_RTB, "get pBlurlevel NULL");
        out = adjustBlurLevelDynamic(&m_paramsV2);
        return;
    }
    if (dynamic) {
        const int temp = adjustBlurLevelDynamic(&m_paramsV2);
        // Here the level scales the table value: level 0.5, table value 60, slope 100 and
        // intercept 0 give 30 + 1 = 31. This result has no range check.
        out = rtbToInt(level * float(temp) * float(m_blurSlope) / 100.0f + float(m_blurIntercept) + 1.0f);
        DIZ_LOGI(ALGO_RTB, "tempbokehLevel:%d, appBokehLevel:%f,m_blurSlope:%d,m_blurIntercept:%d,bokehLevel: %d", temp,
                 double(level), m_blurSlope, m_blurIntercept, out);
        return;
    }
    // Subtracting 1 before the division and adding it back after keeps the result in 1 to 100.
    // With slope 100 and intercept 0, level 60 gives 5999 / 100 = 59, then 60. Level 100 gives 99,
    // then 100, and level 0 gives 0, then 1. The 64-bit product cannot overflow.
    const int64_t value = (int64_t(m_blurSlope) * bokehLevel - 1) / 100 + m_blurIntercept;
    out = value >= 0 && value <= 99 ? int32_t(value + 1) : adjustBlurLevelDynamic(&m_paramsV2);
}

}  // namespace android
