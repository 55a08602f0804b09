// The generation-0 node's refocus message: low light, the occlusion check, distance and face
// rules, the correction by the depth confidence and the hold-back of a change; the blur intensity
// from the face-size and distance tables; the per-mode Hall coefficients.
#include <algorithm>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

// Both results live outside the node, so all nodes of the process share them. configRTBMsg
// refreshes them on its check frames and reads them on the frames between, where a non-zero value
// for either camera counts as covered.
int32_t masterOcclusionRet = 0;
int32_t slaveOcclusionRet = 0;

namespace {

constexpr int32_t kNoDepthEffect = -50;  // OBJECT_CONFIDENCE_NO_DEPTH_EFFECT
constexpr int kRows = 13;
// One scene tag, then nine triples of face width, distance and intensity: 1 + 9 * 3 = 28 values.
constexpr int kRowLength = 28;
constexpr size_t kTableValues = size_t(kRows) * kRowLength;  // 364
using BlurTable = int32_t[kRows][kRowLength];

// Rows 0 (faces) and 1 (no face); the other rows stay zero.
constexpr BlurTable kBlurTable1 = {
    {0, 175, 0, 100, 145, 0, 95, 110, 0, 90, 100, 0, 78, 70, 0, 75, 50, 0, 74, 30, 0, 73, 10, 0, 72, 0, 0, 70},
    {1, 0, 40, 120, 0, 60, 110, 0, 80, 98, 0, 100, 96, 0, 120, 90, 0, 160, 85, 0, 240, 85, 0, 300, 80, 0, 500, 80},
};
constexpr BlurTable kBlurTable2 = {
    {0, 320, 20, 100, 265, 50, 100, 175, 80, 100, 155, 120, 100, 135, 160, 100, 110, 200, 100, 85, 300, 100, 80, 400,
     100, 0, 90000, 100},
    {1, 320, 20, 100, 265, 50, 100, 175, 80, 100, 155, 120, 100, 135, 160, 100, 110, 200, 100, 85, 300, 100, 80, 400,
     100, 0, 500, 100},
};
// An array can't be initialised from another array, but a struct that holds one can. The box lets
// the changeable store start as a copy of kBlurTable3 while the constant stays as it is.
struct BlurTableBox {
    BlurTable rows;
};
constexpr BlurTableBox kBlurTable3 = {{
    {0, 150, 0, 80, 100, 0, 60, 100, 0, 60, 68, 0, 40, 50, 0, 40, 40, 0, 40, 30, 0, 40, 20, 0, 40, 0, 0, 40},
    {1, 0, 40, 70, 0, 60, 70, 0, 120, 50, 0, 120, 50, 0, 150, 50, 0, 180, 50, 0, 210, 50, 0, 250, 50, 0, 300, 50},
}};
// Table 3; a table loaded from the tuning is copied over its front and replaces it for the process.
BlurTableBox g_blurTableBox = kBlurTable3;
auto& g_blurTableStore = g_blurTableBox.rows;

// Gate for confidenceMessage: in other modes the depth confidence leaves the message alone.
bool portraitShowsMessage(int32_t mode) { return mode == 0 || mode == 4 || mode == 7; }

// Inclusive overlap area of two rectangles (a negative extent counts as 0).
int64_t overlapArea(const rtb::bokeh_rect_t& a, const rtb::bokeh_rect_t& b) {
    // The last pixel inside is x + width - 1, hence the + 1 in the extents: spans 0..9 and 5..14
    // overlap by 9 - 5 + 1 = 5. The sums are made in 64 bits so that a large x plus width can't
    // overflow.
    const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int64_t right = std::min(int64_t(a.x) + a.width - 1, int64_t(b.x) + b.width - 1);
    const int64_t bottom = std::min(int64_t(a.y) + a.height - 1, int64_t(b.y) + b.height - 1);
    return std::max<int64_t>(0, right - left + 1) * std::max<int64_t>(0, bottom - top + 1);
}

rtb::bokeh_rect_t rectOf(const int32_t* v) { return {v[0], v[1], v[2], v[3]}; }

}  // namespace

// The thresholds of types 1 and 2 are lower while the last accepted message is success, which
// keeps a value near the limit from flipping the message. A confidence of 23 passes 22 and keeps
// the effect, but fails 25 when the effect is not yet on. Type 0 is the face width rule, type 1
// the confidence, type 2 the face width in modes 3, 6 and 8.
uint32_t APSRTBNode::getRealTimeDistanceThreshold(int type) {
    const bool success = m_lastBokehMsg == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
    switch (type) {
        case 0:
            return uint32_t(success ? focusDistanceThresholdFallingFace : focusDistanceThresholdRisingFace);
        case 1: return success ? 22 : 25;
        case 2: return success ? 140 : 142;
        default: return 0;
    }
}

// The value passed in is a face width, not a distance: a face narrower than the threshold is taken
// as too far away. A width equal to the threshold still passes.
bool APSRTBNode::distanceTooFar(uint32_t value, int type) { return getRealTimeDistanceThreshold(type) > value; }

bool APSRTBNode::touchFaceArea(rtb::rtb_process_params_t params, int* index) {
    return faceInFocus(params.master, params.rtFocus, index);
}

bool APSRTBNode::faceInFocus(const rtb::image_data_t& master, const int32_t* rtFocus, int* index) {
    return faceInFocus(master.faceROI, master.face_num, rtFocus, index);
}

bool APSRTBNode::faceInFocus(const int32_t (*faceRois)[4], int count, const int32_t* rtFocus, int* index) {
    const rtb::bokeh_rect_t focus = rectOf(rtFocus);
    // The count comes from outside, so it is held to the size of the face array before the loop
    // indexes it.
    const int faces = std::clamp(count, 0, rtb::kRtbMaxFaces);
    for (int i = 0; i < faces; ++i) {
        const rtb::bokeh_rect_t face = rectOf(faceRois[i]);
        // The overlap is measured against the face, not the focus rectangle. A 60 x 60 focus
        // inside a 100 x 100 face gives 0.36 and counts; 50 x 50 gives 0.25 and does not. An empty
        // face is passed over before the division. The first face that qualifies wins, and index
        // stays untouched if none does.
        const float area = float(int64_t(face.width) * face.height);
        if (area > 0.0f && float(overlapArea(face, focus)) / area > 0.3f) {
            if (index != nullptr) *index = i;
            return true;
        }
    }
    return false;
}

// The divisor is the area of b alone, not of the union, so swapping the arguments changes the
// result. b must have a non-zero area.
float APSRTBNode::computeIOU(rtb::bokeh_rect_t a, rtb::bokeh_rect_t b) {
    return float(overlapArea(a, b)) / float(int64_t(b.width) * b.height);
}

// Lower bounds are exclusive and upper bounds inclusive: 45 gives 0, 135 gives 90 and 315 gives
// 270. Anything outside (45, 315] is 0.
int APSRTBNode::getFaceOri(float angle) {
    if (angle > 45.0f && angle <= 135.0f) return 90;
    if (angle > 135.0f && angle <= 225.0f) return 180;
    if (angle > 225.0f && angle <= 315.0f) return 270;
    return 0;
}

// Above the high trigger the frame is dark; between the two triggers the state of the previous
// frame decides, so noise around one value doesn't toggle it. The counters are loaded here first
// and counted down below in the same call, so a fresh 6 already reads 5 on return if its branch is
// taken.
int32_t APSRTBNode::lowLightAndCountdowns(float gain) {
    int32_t msg = rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
    const float high = float(rtbLowLightTriggerIso[0]), low = float(rtbLowLightTriggerIso[1]);
    if (gain > high || (gain > low && m_preLowlightState == 1)) {
        m_lowLightState = 1;
        m_lowLightSkipCnt = 6;
        msg = rtb::CAM_RTB_MSG_LOW_LIGHT;
        if (gain > high)
            DIZ_LOGD(ALGO_RTB, "freal_gain > LOWLIGHT_TRIGGER_HIGH:%f ,%d", gain, msg);
        else
            DIZ_LOGD(ALGO_RTB, "freal_gain > LOWLIGHT_TRIGGER_LOW LOWLIGHT_STATE == m_preLowlightState :%f ,%d", gain, msg);
    } else {
        m_lowLightState = 0;
        m_normalSkipCnt = 5;
        if (gain > low)
            DIZ_LOGD(ALGO_RTB, "LOWLIGHT_STATE ~= m_preLowlightState:%f ,%d", gain, msg);
        else
            DIZ_LOGD(ALGO_RTB, "6000 > freal_gain > 5800:%f ,%d", gain, msg);
    }
    // Must follow the decision above, which still needs the previous frame's state.
    m_preLowlightState = m_lowLightState;

    // Countdowns of an earlier low-light or covered message.
    if ((m_lastBokehMsg == 0 || m_lastBokehMsg == 1) && m_normalSkipCnt >= 1) {
        --m_normalSkipCnt;
        m_lowLightSkipCnt = m_blockingSkipCnt = 0;
        DIZ_LOGD(ALGO_RTB, "m_normalSkipCnt:%d ,m_lowLightSkipCnt%d", m_normalSkipCnt, m_lowLightSkipCnt);
    } else if (m_blockingSkipCnt >= 1) {
        // faceMessage loads 8 after this step, so the countdown starts on the next frame. If
        // occlusion has ended and the last message is neither 0 nor 1, seven frames (7 to 1) still
        // report covered and the eighth reports none.
        --m_blockingSkipCnt;
        m_lowLightSkipCnt = m_normalSkipCnt = 0;
        if (m_blockingSkipCnt > 0) {
            msg = rtb::CAM_RTB_MSG_CAMERA_COVERED;
            DIZ_LOGD(ALGO_RTB, "m_blockingSkipCnt ~= 0 ,%d", m_blockingSkipCnt);
        } else {
            msg = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGD(ALGO_RTB, "m_blockingSkipCnt == 0 ,%d", m_blockingSkipCnt);
        }
    } else if (m_lowLightSkipCnt >= 1) {
        --m_lowLightSkipCnt;
        if (m_lowLightSkipCnt > 0) {
            msg = rtb::CAM_RTB_MSG_LOW_LIGHT;
            DIZ_LOGD(ALGO_RTB, "m_lowLightSkipCnt ~= 0 ,%d", m_lowLightSkipCnt);
        } else {
            msg = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGD(ALGO_RTB, "m_lowLightSkipCnt == 0 ,%d", m_lowLightSkipCnt);
        }
    }
    return msg;
}

// The rules run by priority: low light, covered, then faces. False means that none of them applied
// and the caller must judge by object distance. True doesn't mean the message changed: when no
// limit is broken, it keeps the value from lowLightAndCountdowns.
bool APSRTBNode::faceMessage(int32_t* message, int faces, const int32_t (*faceRois)[4], const int32_t* rtFocus,
                             int32_t mode, uint32_t focusType, bool occluded) {
    int32_t& msg = *message;
    const uint32_t selected = std::min<uint32_t>(m_faceIndex, rtb::kRtbMaxFaces - 1);
    if (m_lowLightState == 1) {
        msg = rtb::CAM_RTB_MSG_LOW_LIGHT;
    } else if (occluded) {
        msg = rtb::CAM_RTB_MSG_CAMERA_COVERED;
        m_blockingSkipCnt = 8;
        m_lowLightSkipCnt = m_normalSkipCnt = 0;
    } else if (mode == 3 || mode == 6 || mode == 8) {
        if (faces <= 0) {
            msg = rtb::CAM_RTB_MSG_NONE;
        } else if (faces == 1) {
            const uint32_t threshold = getRealTimeDistanceThreshold(2);
            DIZ_LOGD(ALGO_RTB, "distance threshold:%d", int(threshold));
            // Compared in 64 bits because the width is signed; as unsigned, a negative width would
            // turn into a huge one and pass.
            if (int64_t(threshold) > faceRois[selected][2]) msg = rtb::CAM_RTB_MSG_TOO_FAR;
        } else {
            msg = rtb::CAM_RTB_MSG_MULTI_FACES;
        }
    } else if (faces >= 1) {
        // In mode 0 or with focus type 2 the focus must lie on a face, and that face replaces the
        // preselected one. If it lies on none, the message stays and the distance rule is still
        // skipped.
        int index = int(selected);
        bool touched = true;
        if (mode == 0 || focusType == 2) touched = faceInFocus(faceRois, faces, rtFocus, &index);
        if (touched && distanceTooFar(uint32_t(faceRois[index][2]), 0)) msg = rtb::CAM_RTB_MSG_TOO_FAR;
    } else {
        return false;
    }
    return true;
}

int APSRTBNode::configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_t* params, int32_t* message) {
    DIZTraceScope trace("DIZ RTB configRTBMsg");
    if (params == nullptr || message == nullptr) {
        DIZ_LOGE(ALGO_RTB, "invalid input data");
        return -22;
    }
    rtb::image_data_t& m = params->master;
    // Either the lux index or the sensor gain is tested against the same triggers, so the trigger
    // values must suit the chosen source.
    const float gain = m_supportMsgLuxTrigger != 0 ? params->previewLuxIndex : m.freal_gain;
    int32_t msg = lowLightAndCountdowns(gain);

    // Occlusion on every ninth frame; the results stand until the next check.
    const int32_t number = frame != nullptr ? frame->frameNumber : 1;
    if (number % 9 == 0 && m.pY != nullptr && params->slave.pY != nullptr && m_funcRTBHandle != nullptr &&
        m_funcRTBHandle->rtbOcclusionDetect != nullptr) {
        DIZ_LOGD(ALGO_RTB, "rtbOcclusionDetect process");
        // The low-light hint uses the message from the step above, so the countdowns must run
        // before the detection.
        const int lowLight = (m_ocurationType == 4 || msg == rtb::CAM_RTB_MSG_LOW_LIGHT) ? 1 : 0;
        m_ocurationType = m_funcRTBHandle->rtbOcclusionDetect(m_algoHandle, &m, &params->slave, &masterOcclusionRet,
                                                              &slaveOcclusionRet, lowLight);
    }

    const int32_t mode = params->portrait_mode;
    if (!faceMessage(&msg, m.face_num, m.faceROI, params->rtFocus, mode, uint32_t(m.focusType),
                     masterOcclusionRet != 0 || slaveOcclusionRet != 0)) {
        const int32_t d = m.object_distance;
        // A zero m_lowLightRtbMsgThresh switches the gain condition off; otherwise a gain at or
        // above it suppresses the too-far message.
        if (d > rtbDistanceThres[0] && (m_lowLightRtbMsgThresh == 0 || gain < float(m_lowLightRtbMsgThresh))) {
            msg = rtb::CAM_RTB_MSG_TOO_FAR;
            if (params->slave.object_distance < rtbDistanceThres[1] && g_rtbParams[20] != 0) {
                msg = rtb::CAM_RTB_MSG_TOO_NEAR;
                DIZ_LOGD(ALGO_RTB, "master objectdistance  %d error ! slave distance %d", d, params->slave.object_distance);
            }
        } else if (d < rtbDistanceThres[1]) {
            msg = rtb::CAM_RTB_MSG_TOO_NEAR;
        }
    }
    *message = msg;
    DIZ_LOGI(ALGO_RTB,
             "m_lastBokehMsg: %d, object_distance_cm: %d, face_widh: %d, freal_gain:%f, MsgType: %d,portrait_mode: %d, "
             "rtbOcclusionDetect, masterOcclusionRet: %d, slaveOcclusionRet: %d, m_ocurationType: %d",
             m_lastBokehMsg, m.object_distance, m.faceROI[0][2], gain, msg, mode, masterOcclusionRet, slaveOcclusionRet,
             m_ocurationType);
    return 0;
}

int APSRTBNode::fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_t* params) {
    if (message == nullptr || params == nullptr) return 0;
    confidenceMessage(message, params->portrait_mode, params->master.focusType == 2 || params->master.face_num <= 0);
    return 0;
}

// Runs after doRTBProcess, which sets m_confidence. Zero changes nothing, and a positive value
// counts only for touch focus or without a face. Among negative values, -50 removes the effect
// message and the others repeat the last accepted message.
void APSRTBNode::confidenceMessage(int32_t* message, int32_t mode, bool touchOrNoFace) {
    const int32_t conf = m_confidence;
    if (conf >= 1 && touchOrNoFace) {
        if (!portraitShowsMessage(mode)) return;
        DIZ_LOGI(ALGO_RTB, "m_lastBokehMsg: %d, m_confidence:%d", m_lastBokehMsg, conf);
        const uint32_t threshold = getRealTimeDistanceThreshold(1);
        DIZ_LOGD(ALGO_RTB, "confidence threshold:%d", int(threshold));
        if (int64_t(conf) < int64_t(threshold)) {
            *message = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGI(ALGO_RTB, "%d ,%d, %d", conf, 1, *message);
        }
    } else if (conf < 0 && portraitShowsMessage(mode)) {
        if (conf == kNoDepthEffect) {
            *message = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGD(ALGO_RTB, "m_confidence == OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,%d, %d", conf, *message);
        } else {
            *message = m_lastBokehMsg;
            DIZ_LOGD(ALGO_RTB, "m_confidence != OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,%d, %d", conf, *message);
        }
    }
}

// A differing message must outlast a hold before it replaces m_lastBokehMsg. The counter counts
// frames that differ from the last message, even if they differ among themselves, and one matching
// frame clears it. The first success after start has its own limit, g_maxframenumber: with 3, four
// frames are held and the fifth is accepted.
int APSRTBNode::filterMsg(int rc, int32_t* message, rtb::rtb_process_params_t* params) {
    if (message == nullptr) return 0;
    uint32_t& held = m_filterMeteDataFrameNumber;
    if (*message == m_lastBokehMsg) {
        held = 0;
        return 0;
    }
    const bool firstSuccess = m_lastBokehMsg == rtb::CAM_RTB_MSG_NONE_YET && rc == 0 &&
                              *message == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
    if (firstSuccess && held > uint32_t(g_maxframenumber)) {
        m_lastBokehMsg = rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
        held = 0;
        return 0;
    }
    // Values 0 to 10 hold eleven frames, and the twelfth differing one gets through.
    if (held <= 10) {
        ++held;
        if (firstSuccess) {
            *message = rtb::CAM_RTB_MSG_NONE_YET;
        } else {
            if (rc != 0) {
                // The held frame still gets the effect.
                DIZ_LOGW(ALGO_RTB, "doRTBProcess again when process failed, rc = %d", rc);
                doRTBProcess(params);
            }
            *message = m_lastBokehMsg;
        }
        DIZ_LOGW(ALGO_RTB, "m_filterMeteDataFrameNumber: %d, rtbMsg: %d", int(held), *message);
        return 0;
    }
    // Accepted; while the exposure moves only low light and covered are kept.
    if (params != nullptr && params->master.aec_status != 0 && *message != rtb::CAM_RTB_MSG_CAMERA_COVERED &&
        *message != rtb::CAM_RTB_MSG_LOW_LIGHT)
        return 0;
    // Reached only once the change is accepted. The early return above lets the message out
    // without storing it, so the next differing frame passes without a new hold.
    m_lastBokehMsg = *message;
    held = 0;
    DIZ_LOGD(ALGO_RTB, "masterMetadata.aec_status ||CAM_RTB_MSG_LOW_LIGHT||CAM_RTB_MSG_CAMERA_COVERED,%d, %d",
             params != nullptr ? params->master.aec_status : 0, *message);
    return 0;
}

int APSRTBNode::configAlogProcessParams(rtb::rtb_process_params_t* params) {
    const int configured = nodeDebugProperty("cam.diz.bokeh.blur_preview", -1);
    // -1 means that no override is set; any other property value replaces the computed intensity.
    const int intensity = configured != -1 ? configured : adjustBlurLevelDynamic(params);
    params->blurIntensity = intensity;
    DIZ_LOGD(ALGO_RTB, "blurIntensity:%d", intensity);
    return intensity;
}

// Faces select by width, no faces by object distance. A negative face count gives 0, which
// doRTBProcess later replaces by its default.
int APSRTBNode::adjustBlurLevelDynamic(rtb::rtb_process_params_t* params) {
    DIZ_LOGD(ALGO_RTB, "adjustBlurLevelDynamic");
    const rtb::image_data_t& m = params->master;
    if (m.face_num > 0) return getBlurIntensity(0, m.faceROI[std::min<uint32_t>(m_faceIndex, rtb::kRtbMaxFaces - 1)][2], 0);
    if (m.face_num == 0) return getBlurIntensity(1, 0, m.object_distance);
    return 0;
}

int APSRTBNode::getBlurIntensity(int scene, int faceWidth, int distance) {
    const char* keys[2] = {nullptr, "diz.params.rtb.blus.param"};
    if (m_izoomBlurTable != 0)
        keys[0] = "diz.params.rtb.blus.param.izoom";
    else if (m_zoomFocalLength == 85)
        keys[0] = "diz.params.rtb.blus.param.85mm";
    else if (m_zoomFocalLength == 35)
        keys[0] = "diz.params.rtb.blus.param.35mm";
    // Used if neither key yields a table. Selections other than 0 and 1 read the store, so they
    // see values loaded by an earlier call.
    const int32_t(*table)[kRowLength] = m_bokehSelect == 0 ? kBlurTable1 : m_bokehSelect == 1 ? kBlurTable2 : g_blurTableStore;
    // The special key is tried before the general one, and the first hit ends the search. A table
    // shorter than 364 values leaves the rest of the store as it was.
    for (const char* key : keys) {
        const void* v = nullptr;
        size_t count = 0;
        if (key == nullptr || DIZJsonParser::getJsonMetadata(key, &v, &count, m_sensorName) != 0 || v == nullptr ||
            count == 0)
            continue;
        // A longer table is cut to the storage.
        std::memcpy(g_blurTableStore, v, std::min(count, kTableValues) * sizeof(int32_t));
        table = g_blurTableStore;
        break;
    }
    return rtbBlurTableIntensity(table, scene, faceWidth, distance);
}

const int32_t (*rtbDefaultBlurTable())[28] { return kBlurTable1; }

const int32_t (*rtbBuiltInBlurTable(uint32_t select))[28] {
    // Selection 2 and above returns the constant, not the store, so loaded tuning doesn't show
    // here.
    return select == 0 ? kBlurTable1 : select == 1 ? kBlurTable2 : kBlurTable3.rows;
}

// The first matching triple wins, so widths must fall and distances must rise along a row. In
// kBlurTable1 width 120 fails 175 and 145, meets 110 and gives 90; distance 90 stops at 100 and
// gives 96. With no match, as for distance 600, the first triple applies and gives 120. An unknown
// scene uses the first triple of row 0.
int rtbBlurTableIntensity(const int32_t (*table)[28], int scene, int width, int distance) {
    int row = 0;
    for (int r = 0; r < kRows; ++r) {
        if (table[r][0] == scene) {
            row = r;
            break;
        }
    }
    int triple = 0;
    for (int t = 0; t < 9 && (scene == 0 || scene == 1); ++t) {
        const int32_t* v = &table[row][1 + 3 * t];
        if ((scene == 0 && v[0] <= width) || (scene == 1 && v[1] >= distance)) {
            triple = t;
            break;
        }
    }
    return table[row][1 + 3 * triple + 2];
}

void APSRTBNode::getConfigHalCoeffData(AlgoPreviewProcessData* frame, paral::ConfigHalCoeff& coefficients,
                                       std::string key) {
    // The 1.5x test takes precedence: the 3.7x test runs only if it fails, so both flags can't be
    // set together.
    const bool rear1_5x = DIZUtils::isRearBokeh_1_5X(nullptr, frame);
    coefficients = paral::pickHalCoeff(
        key.c_str(), {param<int>(frame, "operation_mode", 32785), isPortrait2xIZOOM(frame), rear1_5x,
                      !rear1_5x && DIZUtils::isRearBokeh_3_7X(nullptr, frame), isPortrait3xFallback(frame->pParamsHolder), 4});
}

}  // namespace android
