// The generation-1 node's refocus message (low light, occlusion every ninth frame, face and
// distance rules), its correction by the confidence, the 11-frame hold of a change, and the blur
// intensity from the built-in tables.
#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v1/APSRTBNodeV1.h"

namespace android {

// Both results outlive the call because detection runs on every ninth frame only; the frames
// between reuse them. Being globals, they are shared by all nodes of this class.
int32_t g_masterOcclusionRetV1 = 0;
int32_t g_slaveOcclusionRetV1 = 0;

// Builds the message in stages, where a later stage may replace an earlier one: low light, then
// occlusion and face rules, then distance. Null params or message gives -22 and writes nothing.
int APSRTBNodeV1::configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_t_v1* params,
                               int32_t* message) {
    DIZTraceScope trace("DIZ RTB configRTBMsg");
    if (params == nullptr || message == nullptr) {
        DIZ_LOGE(ALGO_RTB, "invalid input data");
        return -22;
    }
    rtb::image_data_t_v1& m = params->master;
    const float gain = params->masterGain;
    int32_t msg = lowLightAndCountdowns(gain);
    // A missing frame counts as number 1, and 1 % 9 is not 0, so no detection runs; frames 0, 9
    // and 18 qualify.
    const int32_t number = frame != nullptr ? frame->frameNumber : 1;
    if (number % 9 == 0 && m.pY != nullptr && params->slave.pY != nullptr && m_funcTable != nullptr) {
        DIZ_LOGD(ALGO_RTB, "rtbOcclusionDetect process");
        // An earlier result of 4 keeps the low light hint set for the next detection, even when
        // the current message is no longer low light.
        const int lowLight = (m_ocurationType == 4 || msg == rtb::CAM_RTB_MSG_LOW_LIGHT) ? 1 : 0;
        m_ocurationType = m_funcTable->rtbOcclusionDetect(m_algoHandle, &m, &params->slave, &g_masterOcclusionRetV1,
                                                          &g_slaveOcclusionRetV1, lowLight);
    }
    const int32_t mode = params->portrait_mode;
    // The distance decides only when faceMessage returns false. A distance equal to either
    // threshold leaves the message as it is.
    if (!faceMessage(&msg, m.face_num, m.faceROI, params->rtFocus, mode, m_focusType,
                     g_masterOcclusionRetV1 != 0 || g_slaveOcclusionRetV1 != 0)) {
        if (params->masterDistance > rtbDistanceThres[0])
            msg = rtb::CAM_RTB_MSG_TOO_FAR;
        else if (params->masterDistance < rtbDistanceThres[1])
            msg = rtb::CAM_RTB_MSG_TOO_NEAR;
    }
    *message = msg;
    DIZ_LOGI(ALGO_RTB,
             "m_lastBokehMsg:%d, object_distance_cm:%d, face_widh:%d, freal_gain:%f, MsgType:%d,mode_%d, "
             "rtbOcclusionDetect, masterOcclusionRet:%d, slaveOcclusionRet:%d, m_ocurationType:%d",
             m_lastBokehMsg, params->masterDistance, m.faceROI[0][2], double(gain), msg, mode, g_masterOcclusionRetV1,
             g_slaveOcclusionRetV1, m_ocurationType);
    return 0;
}

// Has to follow doRTBProcess, which refreshes m_confidence. The last argument is true for focus
// type 2 or when the master has no face.
int APSRTBNodeV1::fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_t_v1* params) {
    if (message == nullptr || params == nullptr) return 0;
    confidenceMessage(message, params->portrait_mode, m_focusType == 2 || params->master.face_num <= 0);
    return 0;
}

// Delays a changed message so that short flickers are not reported. An rc other than 0 means the
// effect has not been run for this frame yet.
int APSRTBNodeV1::filterMsg(int rc, int32_t* message, rtb::rtb_process_params_t_v1* params) {
    if (message == nullptr) return 0;
    uint32_t& held = m_filterMeteDataFrameNumber;
    if (*message == m_lastBokehMsg) {
        held = 0;
        return 0;
    }
    // The first success is accepted without a hold, but only if the effect really ran.
    if (m_lastBokehMsg == rtb::CAM_RTB_MSG_NONE_YET && rc == 0 && *message == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS) {
        m_lastBokehMsg = rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
        held = 0;
        return 0;
    }
    // If success is held and every frame now says too far, the first 11 frames still report
    // success and the twelfth reports too far. The counter then stays at 11, so further changes
    // pass at once until the message matches the held one again.
    if (held < 11) {
        ++held;
        // The held message may be success, for which doProcess keeps the output buffer, so the
        // effect is rendered now to give that buffer an image.
        if (rc != 0) {
            DIZ_LOGE(ALGO_RTB, "doRTBProcess again when process failed, rc = %d", rc);
            doRTBProcess(params);
        }
        *message = m_lastBokehMsg;
        DIZ_LOGI(ALGO_RTB, "m_filterMeteDataFrameNumber: %d, rtbMsg: %d", int(held), *message);
        return 0;
    }
    // Only low light and covered are taken over; any other change passes this frame alone.
    if (*message == rtb::CAM_RTB_MSG_CAMERA_COVERED || *message == rtb::CAM_RTB_MSG_LOW_LIGHT) {
        m_lastBokehMsg = *message;
        held = 0;
        DIZ_LOGD(ALGO_RTB, "CAM_RTB_MSG_LOW_LIGHT||CAM_RTB_MSG_CAMERA_COVERED,%d, %d", m_lastBokehMsg, *message);
    }
    return 0;
}

// A debug property other than -1 wins. Otherwise the width of the chosen face selects the blur, or
// the master distance when the face count is 0; a negative count gives 0. The result is both
// stored in params and returned.
int APSRTBNodeV1::configAlogProcessParams(rtb::rtb_process_params_t_v1* params) {
    int intensity = nodeDebugProperty("cam.diz.bokeh.blur_preview", -1);
    if (intensity == -1) {
        const rtb::image_data_t_v1& m = params->master;
        if (m.face_num >= 1)
            intensity = getBlurIntensity(0, m.faceROI[std::min<uint32_t>(m_faceIndex, rtb::kRtbMaxFaces - 1)][2], 0);
        else if (m.face_num == 0)
            intensity = getBlurIntensity(1, 0, params->masterDistance);
        else
            intensity = 0;
    }
    params->blurIntensity = intensity;
    DIZ_LOGD(ALGO_RTB, "blurIntensity:%d", intensity);
    return intensity;
}

int APSRTBNodeV1::getBlurIntensity(int scene, int width, int distance) {
    return rtbBlurTableIntensity(rtbBuiltInBlurTable(m_bokehSelect), scene, width, distance);
}

}  // namespace android
