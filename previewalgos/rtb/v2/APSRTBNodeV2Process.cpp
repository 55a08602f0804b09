// The generation-2 node's frame step: the image records from the locked buffers, the refocus
// message (low light, covered camera, distance and faces), the library's depth, effect and
// occlusion calls through the adapter's process entry, and the hand-back of the frame.
#include <algorithm>
#include <cstring>
#include <new>

#include "DIZAlgoBase_V2.h"
#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

constexpr const char* kV2File = "APSRTBNodeV2Process.cpp";
constexpr uint64_t kV2LockUsage = 51;
constexpr int kV2MaxInputs = 2;
constexpr uint32_t kV2DepthW = 480;
constexpr uint32_t kV2DepthH = 320;
constexpr int32_t kV2NoDepthEffect = -50;  // OBJECT_CONFIDENCE_NO_DEPTH_EFFECT
constexpr int kEffectCovered = 0x10005;

int64_t v2ClockMs() {
    int ms = 0;
    getClockTimeMs(ms);
    return ms;
}

bool v2ShowsMessage(int32_t mode) { return mode == 0 || mode == 4 || mode == 7; }

}  // namespace

int32_t rtbV2FormatCode(uint32_t hostFormat) {
    if (hostFormat == 54 || hostFormat == 0x7FA30C0A) return rtb::kRtbV2FormatP010;
    if (hostFormat == 35) return rtb::kRtbV2FormatYuv420;
    return rtb::kRtbV2FormatOther;
}

void APSRTBNodeV2::formatConvert(DizBufferPlanes& planes, rtb::image_data_t* image) {
    image->format = rtbV2FormatCode(uint32_t(planes.format));
}

void APSRTBNodeV2::fillImagedata(rtb::image_data_t& image, DizBufferPlanes& planes) {
    formatConvert(planes, &image);
    image.width = int32_t(planes.width);
    image.height = int32_t(planes.height);
    image.stride = int32_t(planes.planes[0].rowStride);
    image.scanline = int32_t(planes.planes[0].scanline);
    image.pY = static_cast<uint8_t*>(planes.planes[0].data);
    image.plane2 = static_cast<uint8_t*>(planes.planes[2].data);
    image.pV = static_cast<uint8_t*>(planes.planes[1].data);
}

int rtbV2PrepareImage(DizBufferPlanes* planes, Image* image) {
    if (planes == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_RTB, "bufferPlanes %p image %p", static_cast<void*>(planes), static_cast<void*>(image));
        return 1;
    }
    image->imageWidth = int32_t(planes->width);
    image->imageHeight = int32_t(planes->height);
    image->numPlane = 2;
    image->imageSize = image->imageWidth * image->imageHeight;
    image->imageBufferSize = 0;
    image->bufferType = 1;
    const uint32_t f = uint32_t(planes->format);
    if (f == 17) {
        image->format = IMAGE_FORMAT_TYPE_NV21;
    } else if (f == 35) {
        image->format = IMAGE_FORMAT_TYPE_NV12;
    } else if (f == 54 || f == 0x7FA30C0A) {
        image->format = IMAGE_FORMAT_TYPE_P010;
    } else {
        DIZ_LOGE(ALGO_RTB, "the format bufferPlanes->format %d not find", int(f));
        return 0;
    }
    const int32_t heights[2] = {image->imageHeight, image->imageHeight / 2};
    for (int p = 0; p < 2; ++p) {
        Image::Plane& out = image->planes[p];
        out.width = image->imageWidth;
        out.height = heights[p];
        out.stride = int32_t(planes->planes[p].rowStride);
        out.scanline = int32_t(planes->planes[p].scanline);
        out.plane_size = out.stride * out.scanline;
        out.fd = 0;
        out.data = static_cast<uint8_t*>(planes->planes[p].data);
        image->imageBufferSize += out.plane_size;
    }
    return 0;
}

int APSRTBNodeV2::configRTBMsg(AlgoPreviewProcessData* frame, rtb::rtb_process_params_v2_t* params, int32_t* message,
                               DizBufferPlanes* images) {
    (void)frame;
    DIZTraceScope trace("DIZ RTB configRTBMsg");
    if (params == nullptr || message == nullptr) {
        DIZ_LOGE(ALGO_RTB, "invalid input data");
        return -22;
    }
    const rtb::image_data_t& m = params->master;
    const float gain = m.freal_gain;
    int32_t msg = lowLightAndCountdowns(gain);

    // Every third frame with a slave image; the results stand until the next check.
    if (params->slave.pY != nullptr) ++m_occlusionFrames;
    if (m.pY != nullptr && params->slave.pY != nullptr && m_occlusionFrames % 3 == 0)
        occlusionDetect(params, images, &masterOcclusionRet, &slaveOcclusionRet, msg == rtb::CAM_RTB_MSG_LOW_LIGHT);

    const int32_t d = m.object_distance;
    if (m_lowLightState == 1) {
        msg = rtb::CAM_RTB_MSG_LOW_LIGHT;
    } else if (masterOcclusionRet != 0 || slaveOcclusionRet != 0) {
        msg = rtb::CAM_RTB_MSG_CAMERA_COVERED;
        m_normalSkipCnt = m_lowLightSkipCnt = 0;
        m_blockingSkipCnt = 8;
    } else if (m.face_num <= 0) {
        if (d > rtbDistanceThres[0] && (m_lowLightRtbMsgThresh == 0 || gain < float(m_lowLightRtbMsgThresh)))
            msg = rtb::CAM_RTB_MSG_TOO_FAR;
        else if (d < rtbDistanceThres[1])
            msg = rtb::CAM_RTB_MSG_TOO_NEAR;
    } else {
        int index = 0;
        if (faceInFocus(m, params->rtFocus, &index) && distanceTooFar(uint32_t(m.faceROI[index][2]), 0))
            msg = rtb::CAM_RTB_MSG_TOO_FAR;
        else if (d < rtbDistanceThres[1])
            msg = rtb::CAM_RTB_MSG_TOO_NEAR;
    }
    *message = msg;
    DIZ_LOGI(ALGO_RTB,
             "m_lastBokehMsg: %d, object_distance_cm: %d, face_widh: %d, freal_gain:%f, MsgType: %d,portrait_mode: %d, "
             "rtbOcclusionDetect, masterOcclusionRet: %d, slaveOcclusionRet: %d, m_ocurationType: %d",
             m_lastBokehMsg, d, m.faceROI[0][2], gain, msg, params->portrait_mode, masterOcclusionRet, slaveOcclusionRet,
             m_ocurationType);
    return 0;
}

int APSRTBNodeV2::fillBokehRetMsg(int32_t* message, rtb::rtb_process_params_v2_t* params) {
    if (message == nullptr || params == nullptr) return 0;
    const int32_t conf = m_confidence;
    const rtb::image_data_t& m = params->master;
    const bool a = (m.focusType == 2 && conf >= 1) || (m.focusType != 2 && m.face_num <= 0 && conf > 0);
    if (!v2ShowsMessage(params->portrait_mode)) return 0;
    if (a) {
        DIZ_LOGI(ALGO_RTB, "m_lastBokehMsg: %d, m_confidence:%d", m_lastBokehMsg, conf);
        if (int64_t(getRealTimeDistanceThreshold(1)) > conf) {
            *message = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGI(ALGO_RTB, "%d ,%d, %d", conf, 1, *message);
        }
    } else if (conf < 0) {
        if (conf == kV2NoDepthEffect) {
            *message = rtb::CAM_RTB_MSG_NONE;
            DIZ_LOGD(ALGO_RTB, "m_confidence == OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,%d, %d", conf, *message);
        } else {
            *message = m_lastBokehMsg;
            DIZ_LOGD(ALGO_RTB, "m_confidence != OBJECT_CONFIDENCE_NO_DEPTH_EFFECT ,%d, %d", conf, *message);
        }
    }
    return 0;
}

int APSRTBNodeV2::filterMsg(int rc, int32_t* message) {
    if (message == nullptr) return 0;
    uint32_t& held = m_filterMeteDataFrameNumber;
    if (*message == m_lastBokehMsg) {
        held = 0;
    } else if (rc == 0 && *message == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS && held > uint32_t(g_maxframenumber)) {
        held = 0;
        m_lastBokehMsg = rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
    } else if (held >= 4) {
        m_lastBokehMsg = *message;
        held = 0;
    } else {
        ++held;
        *message = m_lastBokehMsg;
        DIZ_LOGW(ALGO_RTB, "m_filterMeteDataFrameNumber: %d, rtbMsg: %d", int(held), *message);
    }
    return 0;
}

void APSRTBNodeV2::occlusionDetect(rtb::rtb_process_params_v2_t* params, DizBufferPlanes* images, int32_t* masterResult,
                                   int32_t* slaveResult, bool lowLight) {
    if (params == nullptr || masterResult == nullptr || slaveResult == nullptr || images == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input params unvalid");
        return;
    }
    m_occlusionFrames = 0;
    Image pair[2];
    if (rtbV2PrepareImage(&images[0], &pair[0]) != 0 || rtbV2PrepareImage(&images[1], &pair[1]) != 0) {
        DIZ_LOGE(ALGO_RTB, "OcclusionRet prepare input error");
        return;
    }
    rtb::rtb_call_params_t call{};
    call.type = rtb::RTB_CALL_OCCLUSION;
    call.zoom = params->zoom;
    call.lowLight = lowLight ? 1 : 0;
    rtb::rtb_occlusion_ret_t result{0, masterResult, slaveResult};
    InputImage in{pair, 2, 0};
    if (gBokehPreivew != nullptr) gBokehPreivew->processImage(&in, nullptr, &call, &result, nullptr);
    DIZ_LOGD(ALGO_RTB, "rtbOcclusionDetect process");
}

int APSRTBNodeV2::doRTBProcess(rtb::rtb_process_params_v2_t* params, DizBufferPlanes* images, int count) {
    DIZTraceScope trace("RTB doRTBProcess");
    const uint32_t unfaceBlur = uint32_t(nodeProperty("persist.camera.bokeh.Unfaceblur", 0));
    const int debugDraw = nodeProperty("persist.camera.bokeh.debugcap", 0);
    void* block = DIZMemTrace::Native::calloc(size_t(count), sizeof(Image), kV2File, __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_RTB, "DIZ_NEW inputImages failed!");
        return -1;
    }
    auto* inputs = static_cast<Image*>(block);
    for (int i = 0; i < count; ++i) new (&inputs[i]) Image();
    Image output;
    for (int i = 0; i < count; ++i) {
        Image* target = i + 1 < count ? &inputs[i] : &output;
        if (rtbV2PrepareImage(&images[i], target) != 0) {
            DIZ_LOGE(ALGO_RTB, "prepare input error, bufferPlanes: %p image: %p", static_cast<void*>(&images[i]),
                     static_cast<void*>(target));
            DIZMemTrace::Native::free(block, kV2File, __LINE__);
            DIZ_LOGE(ALGO_RTB, "process_fail, rc:%d", 1);
            return 0;
        }
        DIZ_LOGI(ALGO_RTB, "in frame [%d]: format: %d, ptr: %p %p", i, target->format,
                 static_cast<void*>(target->planes[0].data), static_cast<void*>(target->planes[1].data));
    }
    DIZ_LOGI(ALGO_RTB, "hardwareBuffer master:%p slave:%p output:%p", params->masterBuffer, params->slaveBuffer,
             params->outputBuffer);
    if (params->blurIntensity < 1 || params->blurIntensity > 100) {
        const int fallback = nodeDebugProperty("cam.diz.bokeh.blur_preview", 100);
        DIZ_LOGI(ALGO_RTB, "blurIntensity: %d is invalid, use default value: %d", params->blurIntensity, fallback);
        params->blurIntensity = fallback;
    }
    DIZ_LOGI(ALGO_RTB, "blurIntensity:%d", params->blurIntensity);

    InputImage in{inputs, uint32_t(count), 0};
    rtb::rtb_call_params_t call{};
    call.type = rtb::RTB_CALL_DEPTH;
    call.master = &params->master;
    call.slave = &params->slave;
    call.depthSize[0] = kV2DepthW;
    call.depthSize[1] = kV2DepthH;
    call.zoom = params->zoom;
    call.updParams = m_isUpdParams;
    call.calib = &m_calib;
    call.cameraImageInfo = params->cameraImageInfo;
    int32_t depthLength = 0;
    rtb::rtb_depth_len_t depth{&depthLength, {}};
    gBokehPreivew->processImage(&in, nullptr, &call, &depth, nullptr);
    DIZ_LOGI(ALGO_RTB, "dpmBufLen = %d", depthLength);

    int rc = 0;
    if (params->master.pY != nullptr && params->output.pY != nullptr) {
        const long long id = params->identity != nullptr ? *params->identity : 0;
        DIZ_LOGD(ALGO_RTB, "rtbdvAridoEffect process");
        DIZ_LOGI(ALGO_RTB, "before rtbdvAridoEffect, identity: %lld", id);
        DIZ_LOGI(ALGO_RTB, "rtbdvAridoEffect, fnum: %f", double(params->fNumber));
        call.type = rtb::RTB_CALL_EFFECT;
        call.focus = params->rtFocus;
        call.confidence = &m_confidence;
        call.identity = params->identity;
        call.unfaceBlur = unfaceBlur;
        rc = gBokehPreivew->processImage(&in, &output, &call, nullptr, nullptr);
        DIZ_LOGD(ALGO_RTB, "after rtbdvAridoEffect, identity: %lld", id);
        if (rc != 0) {
            if (rc == kEffectCovered) m_currentMsg = rtb::CAM_RTB_MSG_CAMERA_COVERED;
            DIZ_LOGE(ALGO_RTB, "rtbdvAridoEffect failed, rc = %d", rc);
        }
        if (debugDraw == 12)
            drawMultiObjInfo(&params->multiObjects, params->output.pY, params->output.width, params->output.height,
                             params->output.stride, params->output.format);
    }
    DIZ_LOGI(ALGO_RTB, "doRTBProcess rc =%d m_confidence:%d", rc, m_confidence);
    DIZMemTrace::Native::free(block, kV2File, __LINE__);
    return 0;
}

int APSRTBNodeV2::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ RTB doProcess");
    m_confidence = 0;
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL, should not happen!");
        return -22;
    }
    const int inputs = int(frame->inputImages.size());
    if (inputs > kV2MaxInputs) {
        DIZ_LOGE(ALGO_RTB, "imput img number %d exceed NUM_PHYSICAL_CAMERAS!", inputs);
        return -22;
    }
    m_isFromCameraExtension = param<bool>(frame, "is_from_camera_extension", false) ? 1 : 0;
    int64_t identity = frame->identity;
    frame->processDataResult.previewResult.result = 0;
    m_paramsV2.identity = &identity;
    m_isUpdParams = isNeedUpdParams(frame) ? 1 : 0;
    DIZ_LOGI(ALGO_RTB, "E frame number:%d, identity: %lld m_isUpdParams:%d", frame->frameNumber,
             static_cast<long long>(identity), m_isUpdParams);
    // The new calibration reaches the library with this frame's calls.
    if (m_isUpdParams != 0) updInitializeParams(frame);
    std::memset(&m_frameMeta, 0, sizeof(m_frameMeta));
    getInputMetaData(frame, &m_frameMeta);
    const int64_t start = v2ClockMs();
    m_currentMsg = 0;

    // Inputs locked in place; the output is the master's memory.
    DizBufferPlanes locked[kV2MaxInputs + 1];
    bool isLocked[kV2MaxInputs] = {};
    DizBufferPlanes none;
    for (int i = 0; i < inputs; ++i) {
        isLocked[i] = camDizBufferLockPlanes(frame->inputImages[i].imageBuffer, &locked[i], kV2LockUsage, -1) == 0;
        DIZ_LOGI(ALGO_RTB, "inputImages[%d].timeStamp: %lld", i, static_cast<long long>(frame->inputImages[i].frameId));
    }
    auto lockedAt = [&](uint32_t index) -> DizBufferPlanes& {
        return index < uint32_t(inputs) && isLocked[index] ? locked[index] : none;
    };
    m_paramsV2.masterBuffer = m_masterIndex < uint32_t(inputs) ? frame->inputImages[m_masterIndex].imageBuffer : nullptr;
    m_paramsV2.slaveBuffer = m_slaveIndex < uint32_t(inputs) ? frame->inputImages[m_slaveIndex].imageBuffer : nullptr;
    m_paramsV2.outputBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    DizBufferPlanes ordered[3] = {lockedAt(m_masterIndex), lockedAt(m_slaveIndex), lockedAt(m_masterIndex)};
    fillImagedata(m_paramsV2.master, ordered[0]);
    fillImagedata(m_paramsV2.slave, ordered[1]);
    fillImagedata(m_paramsV2.output, ordered[2]);
    DIZ_LOGI(ALGO_RTB, "frame number: %d, output format: %d, stride: %d, scanline: %d", frame->frameNumber,
             m_paramsV2.output.format, m_paramsV2.output.stride, m_paramsV2.output.scanline);
    dumpFrameImage(&m_paramsV2.master, frame->frameNumber, "RTB_master", "master");
    dumpFrameImage(&m_paramsV2.slave, frame->frameNumber, "RTB_slave", "slave");
    m_paramsV2.portrait_mode = 0;

    const int previewSwitch = nodeDebugProperty("cam.diz.preview_switch", 0);
    const int thermal = param<int>(frame, "thermal_algo_mask", 0);
    bool processing = false;
    if (m_rtbEngineInitialized != 0 && frame->frameNumber >= m_frameNeedToSkip && previewSwitch == 0) {
        const bool moving = skipProcessInMoving(frame);
        processing = (thermal & 8) == 0 && !moving;
    }
    bool handBack = false;
    if (processing) {
        configRTBMsg(frame, &m_paramsV2, &m_currentMsg, ordered);
        int rc = -1;
        if (m_currentMsg == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS ||
            (m_currentMsg == rtb::CAM_RTB_MSG_CAMERA_COVERED && m_blockingSkipCnt < 8)) {
            rc = doRTBProcess(&m_paramsV2, ordered, 3);
            fillBokehRetMsg(&m_currentMsg, &m_paramsV2);
        }
        filterMsg(rc, &m_currentMsg);
        if (m_currentMsg != rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS)
            DIZ_LOGW(ALGO_RTB, "doRTBProcess failed, copy input to output, m_masterIndex: %d", m_masterIndex);
        handBack = m_currentMsg != rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS;
    } else {
        DIZ_LOGI(ALGO_RTB, "m_rtbEngineInitialized :%d, spreview switch: %d, thermalDisableMask: %d, copy input to output",
                 m_rtbEngineInitialized, previewSwitch, thermal);
        const bool slave = m_paramsV2.slave.pY != nullptr && previewSwitch == 2;
        // The master shares the output's memory: nothing to copy.
        if (slave) copyImage(&m_paramsV2.output, &m_paramsV2.slave);
    }
    if (m_dumpTextEnable) dumpPreviewParamTxt(frame);
    dumpFrameImage(&m_paramsV2.output, frame->frameNumber, "RTB_output", "output");
    DIZ_LOGI(ALGO_RTB, "rtb process time: %d ms, frame number:%d", int(v2ClockMs() - start), frame->frameNumber);

    // A re-read calibration stays with the node: the next re-read or the uninit releases it.
    for (int i = 0; i < inputs; ++i)
        if (isLocked[i]) camDizBufferUnlock(frame->inputImages[i].imageBuffer, nullptr);
    frame->processDataResult.previewResult.result = m_currentMsg;
    g_fallbackStatus = isPortrait6xFallback(frame->pParamsHolder) ? 1 : 0;
    handOn(frame, handBack, identity);
    m_paramsV2.identity = nullptr;
    return 0;
}

}  // namespace android
