// The generation-0 node's frame step: skip and bypass choices, the library's depth and effect
// calls, the plain copy of an input into the output, and the hand-back of the frame.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

namespace {

constexpr uint64_t kLockUsage = 51;
// Sizes the plane and lock arrays in doProcess, which rejects frames with more inputs before it
// fills them.
constexpr int kMaxInputs = 2;
// Size requested for a computed depth map; a slave that already is a depth image brings its own
// size.
constexpr int kDepthW = 480;
constexpr int kDepthH = 320;

}  // namespace

int rtbClockMs() {
    int ms = 0;
    getClockTimeMs(ms);
    return ms;
}

// The second plane goes to pV and the third to plane2, so the order matters. The descriptor isn't
// set here; callers that need fd set it afterwards. The pointers are valid only while the buffer
// stays locked.
void rtbFillImage(rtb::image_data_t* image, DizBufferPlanes& planes, int32_t format) {
    image->width = int32_t(planes.width);
    image->height = int32_t(planes.height);
    image->stride = int32_t(planes.planes[0].rowStride);
    image->scanline = int32_t(planes.planes[0].scanline);
    image->pY = static_cast<uint8_t*>(planes.planes[0].data);
    image->plane2 = static_cast<uint8_t*>(planes.planes[2].data);
    image->pV = static_cast<uint8_t*>(planes.planes[1].data);
    image->format = format;
}

int APSRTBNode::copyImage(rtb::image_data_t* dst, rtb::image_data_t* src) {
    // doProcess clears pY for an output it could not lock, so this check turns the copy into an
    // error return instead of a write to an old address.
    if (dst == nullptr || src == nullptr || dst->pY == nullptr || src->pY == nullptr) {
        DIZ_LOGE(ALGO_RTB, "addr is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_RTB, "pDst: %p, pSrc: %p, dst stride x scanline: %d x %d, src stride x scanline: %d x %d", dst->pY,
             src->pY, dst->stride, dst->scanline, src->stride, src->scanline);
    rtbCopyNv(dst->pY, dst->stride, dst->scanline, src->pY, src->stride, src->scanline);
    return 0;
}

// Both images must have their interleaved chroma directly behind stride x scanline bytes of luma,
// because the chroma address is computed from the luma pointer and no plane pointer is used.
void rtbCopyNv(uint8_t* dstY, int32_t dstStride, int32_t dstScanline, const uint8_t* srcY, int32_t srcStride,
               int32_t srcScanline) {
    const int64_t ds = std::max(0, dstStride), dl = std::max(0, dstScanline);
    const int64_t ss = std::max(0, srcStride), sl = std::max(0, srcScanline);
    // Source and destination compute their own offset, as their scanlines can differ even when the
    // strides match.
    uint8_t* dChroma = dstY + ds * dl;
    const uint8_t* sChroma = srcY + ss * sl;
    if (ds == ss) {
        // Never more than the destination holds (stride x scanline x 3/2), nor the source.
        const int64_t rows = std::min(dl, sl);
        // With stride 1920, source scanline 1080 and destination scanline 1088, this copies 1080 *
        // 1920 bytes of luma and then 540 * 1920 of chroma. The chroma is read at row 1080 but
        // written at row 1088.
        std::memcpy(dstY, srcY, size_t(rows * ds));
        std::memcpy(dChroma, sChroma, size_t(rows / 2 * ds));
        return;
    }
    // Rows clipped to the narrower stride and to the destination's rows.
    const size_t rowBytes = size_t(std::min(ss, ds));
    const int64_t rows = std::min(sl, dl);
    // Unequal strides need a copy per row. From stride 2048 to 1920 each row drops its last 128
    // bytes; in the other direction the extra bytes of the destination row stay unwritten.
    for (int64_t y = 0; y < rows; ++y) std::memcpy(dstY + y * ds, srcY + y * ss, rowBytes);
    if (sl >= 2) {
        for (int64_t y = 0; y < std::min(sl / 2, dl / 2); ++y) std::memcpy(dChroma + y * ds, sChroma + y * ss, rowBytes);
    }
}

// The same two-trigger rule as lowLightAndCountdowns, without its countdowns. It runs after
// monoCompare because it may overrule the covered message: in the dark an image comparison result
// gives way to low light.
void APSRTBNode::monoLowLight() {
    const float gain = m_params.master.freal_gain;
    int32_t state = 0;
    if (gain > float(rtbLowLightTriggerIso[0])) {
        state = 1;
        DIZ_LOGD(ALGO_RTB, "freal_gain > LOWLIGHT_TRIGGER_HIGH:%f", gain);
    } else if (gain > float(rtbLowLightTriggerIso[1])) {
        // Between the triggers the previous state persists, so m_preLowlightState may be
        // overwritten only after this line.
        state = m_preLowlightState == 1 ? 1 : 0;
        if (state == 1)
            DIZ_LOGD(ALGO_RTB, "freal_gain > LOWLIGHT_TRIGGER_LOW LOWLIGHT_STATE == m_preLowlightState :%f", gain);
        else
            DIZ_LOGD(ALGO_RTB, "LOWLIGHT_STATE ~= m_preLowlightState:%f", gain);
    } else {
        DIZ_LOGD(ALGO_RTB, "6000 > freal_gain > 5800:%f", gain);
    }
    m_lowLightState = state;
    m_preLowlightState = state;
    if (state != 1) return;
    if (m_currentMsg == rtb::CAM_RTB_MSG_CAMERA_COVERED) {
        m_currentMsg = rtb::CAM_RTB_MSG_LOW_LIGHT;
        DIZ_LOGI(ALGO_RTB, "dark use lowlight instead covered");
    }
    // With this setting darkness replaces whatever message there is, not just covered.
    if (m_lowLightFilterPortrait != 0) m_currentMsg = rtb::CAM_RTB_MSG_LOW_LIGHT;
}

std::atomic<int32_t> APSRTBNode::s_coveredCount{0};

// Fills the caller's struct and returns its address, so the struct must outlive the use of the
// result. The pixels are not copied, and the size assumes one byte per pixel without row padding.
void* APSRTBNode::y8Depth(rtb::rtb_depth_map_t& depth, int32_t width, int32_t height, uint8_t* y) {
    depth.width = width;
    depth.height = height;
    depth.size = width * height;
    depth.buffer = y;
    DIZ_LOGI(ALGO_RTB, "depthMap buffer: %p, width: %d, height: %d, size: %d", depth.buffer, depth.width, depth.height,
             depth.size);
    return &depth;
}

// Reads the first input, so the caller must make sure there is one. A missing tag gives 0.
// doProcess uses the value directly as the frame's message.
int32_t APSRTBNode::readBokehState(AlgoPreviewProcessData* frame) {
    int32_t value = 0;
    size_t count = 0;
    const void* state =
        getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, "com.tavro.portrait.bokeh.state", &count);
    if (state != nullptr && count >= 1) {
        std::memcpy(&value, state, sizeof(int32_t));
        DIZ_LOGI(ALGO_RTB, "get bokeh state: %d", value);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.portrait.bokeh.state");
    }
    return value;
}

bool APSRTBNode::yuvCmpWrapper(DizBufferPlanes* planes, uint32_t masterIndex, uint32_t slaveIndex) {
    return m_compare.wrapper(planes, masterIndex, slaveIndex, m_coveredLuxThresh, *m_coveredCount);
}

uint8_t APSRTBNode::yuvCmp(rtb::ImageYUV* master, rtb::ImageYUV* slave) {
    return m_compare.yuvCmp(master, slave, m_coveredLuxThresh);
}

int32_t APSRTBNode::monoCompare(DizBufferPlanes* planes, const BokehMetaData& meta, bool quickJpegText) {
    // Entries 0 and 1 by position: entry 0 gives the slave's lux and the ratio's numerator.
    const CameraMetadataDIZ* e = meta.inputMeta.cameraMetadata;
    // The ratio is computed for the log only, and the common divisor cancels out. Exposure
    // 20000000 at ISO 200 against 10000000 at ISO 100 gives 400 / 100 = 4.0. A zero denominator
    // yields 0.
    const double a = double(e[0].exposureTime) / 1e7 * e[0].isoSensitivity;
    const double b = double(e[1].exposureTime) / 1e7 * e[1].isoSensitivity;
    const double exposureRatio = b != 0.0 ? a / b : 0.0;
    // Set on the warm-up calls too, ahead of the comparison that follows.
    m_compare.setLux(e[1].lux, e[0].lux);
    int32_t msg = 0;
    // The first ten calls report 0 without comparing; the eleventh is the first that can report
    // covered. The caller has to check that both indices are below 2, since planes holds two
    // entries.
    if (m_monoCompareCount < 10)
        ++m_monoCompareCount;
    else
        msg = yuvCmpWrapper(planes, m_masterIndex, m_slaveIndex) ? 0 : rtb::CAM_RTB_MSG_CAMERA_COVERED;
    const rtb::RtbFrameCompare& c = m_compare;
    if (quickJpegText)
        DIZ_LOGI(ALGO_RTB,
                 "skipYuvCmp [%d:%d], YUVCmp Diff: %.1f, %.1f, %.1f, m_hash: %d, m_hist: %.1f, m_meanGray: %.1f, "
                 "m_masterMean: %.1f, m_slaveMean: %.1f, msg_w: %d, expratio: %.1f, luxratio: %.2f %.2f, m_quickJpeg: %d",
                 m_monoCompareCount, 10, c.m_masterMaxGrad, c.m_slaveMaxGrad, c.m_smoothDiffRatio, c.m_hash, c.m_hist,
                 c.m_meanGray, c.m_masterMean, c.m_slaveMean, msg, exposureRatio, c.m_luxRatio, c.m_smoothLuxRatio,
                 m_quickJpeg);
    else
        DIZ_LOGI(ALGO_RTB,
                 "skipYuvCmp [%d:%d], YUVCmp Diff: %.1f, %.1f, %.1f, m_hash: %d, m_hist: %.1f, m_meanGray: %.1f, "
                 "m_masterMean: %.1f, m_slaveMean: %.1f, msg_w: %d, expratio: %.1f, luxratio: %.2f %.2f",
                 m_monoCompareCount, 10, c.m_masterMaxGrad, c.m_slaveMaxGrad, c.m_smoothDiffRatio, c.m_hash, c.m_hist,
                 c.m_meanGray, c.m_masterMean, c.m_slaveMean, msg, exposureRatio, c.m_luxRatio, c.m_smoothLuxRatio);
    return msg;
}

// Library failures are logged, not returned: the result is 0 in all cases. What callers can use
// are m_confidence and, for one return code, m_currentMsg. The calls go from depth size through
// depth map to face blur and effect, all on the same algorithm handle.
int APSRTBNode::doRTBProcess(rtb::rtb_process_params_t* params) {
    DIZTraceScope trace("RTB doRTBProcess");
    RTBFuncTable* f = m_funcRTBHandle;
    if (f == nullptr || params == nullptr) return 0;
    const int unfaceBlur = nodeProperty("persist.camera.bokeh.Unfaceblur", 0);
    const int defaultIntensity = nodeDebugProperty("cam.diz.bokeh.blur_preview", 100);
    // Accepted range is 1 to 100. An intensity of 120, which kBlurTable1 can give, is replaced by
    // the property value, or by 100 if that isn't set.
    if (params->blurIntensity < 1 || params->blurIntensity > 100) {
        DIZ_LOGI(ALGO_RTB, "blurIntensity: %d is invalid, use default value: %d", params->blurIntensity, defaultIntensity);
        params->blurIntensity = defaultIntensity;
    }
    DIZ_LOGI(ALGO_RTB, "blurIntensity:%d", params->blurIntensity);
    // Declared outside the branch because depthArg may point to it until the effect call below.
    rtb::rtb_depth_map_t depth{};
    void* depthArg = nullptr;
    if (m_slaveIsY8 != 0) {
        depthArg = y8Depth(depth, params->slave.width, params->slave.height, params->slave.pY);
    } else {
        int rc = f->rtbSetDepthMapSize(m_algoHandle, kDepthW, kDepthH);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbSetDepthMapSize failed, rc = %d", rc);
        if ((rc = f->rtbCalcDepthMap(m_algoHandle, &params->master, &params->slave)) != 0)
            DIZ_LOGE(ALGO_RTB, "rtbCalcDepthMap failed, rc = %d", rc);
        int length = 0;  // only logged: a library that fails without writing it shows this start value
        rc = f->rtbGetDepthMapBufLen(m_algoHandle, &length);
        DIZ_LOGI(ALGO_RTB, "dpmBufLen = %d", length);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbGetDepthMapBufLen failed, rc = %d", rc);
    }
    int rc = f->rtbdoblurBesidesFace(m_algoHandle, &params->output, unfaceBlur);
    if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbdoblurBesidesFace failed, rc = %d", rc);
    // The depth steps ran regardless, but the effect needs both images mapped. If one is missing,
    // m_confidence keeps the 0 set at the start of doProcess.
    if (params->master.pY != nullptr && params->output.pY != nullptr) {
        DIZ_LOGD(ALGO_RTB, "rtbdvAridoEffect process");
        void* tail = params->rtFocus;
        // The timestamp entry may be absent from the function table; then the plain variant does
        // the same step without the identity.
        if (f->rtbdvAridoEffectTimeStamp != nullptr) {
            const long long id = params->identity != nullptr ? *params->identity : 0;
            DIZ_LOGD(ALGO_RTB, "before rtbdvAridoEffect, identity: %lld", id);
            // The identity goes in by pointer to a local of doProcess, so a value written through
            // it reaches handOn. The log line after the call prints the copy taken before.
            rc = f->rtbdvAridoEffectTimeStamp(m_algoHandle, &params->master, &params->output, depthArg, tail,
                                              &m_confidence, params->identity);
            DIZ_LOGD(ALGO_RTB, "after rtbdvAridoEffect, identity: %lld", id);
        } else {
            rc = f->rtbdvAridoEffect(m_algoHandle, &params->master, &params->output, depthArg, tail, &m_confidence);
        }
        if (rc != 0) {
            // This code becomes the covered message; other failures leave the message alone.
            if (rc == 65541) m_currentMsg = rtb::CAM_RTB_MSG_CAMERA_COVERED;
            DIZ_LOGE(ALGO_RTB, "rtbdvAridoEffect failed, rc = %d", rc);
        }
    }
    m_lastConfidence = m_confidence;
    DIZ_LOGI(ALGO_RTB, "doRTBProcess rc =%d m_confidence:%d", rc, m_confidence);
    return 0;
}

int APSRTBNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ RTB doProcess");
    // Cleared before any exit, so that a frame without the effect doesn't carry the previous
    // frame's confidence.
    m_confidence = 0;
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL, should not happen!");
        return -22;
    }
    const int inputs = int(frame->inputImages.size());
    if (inputs > kMaxInputs) {
        DIZ_LOGE(ALGO_RTB, "imput img number %d exceed NUM_PHYSICAL_CAMERAS!", inputs);
        return -22;
    }
    frame->processDataResult.previewResult.result = 0;
    int64_t identity = frame->identity;
    const bool fallback = isPortrait3xFallback(frame->pParamsHolder);
    DIZ_LOGI(ALGO_RTB, "E frame number:%d, identity: %lld fallbackStatus[%d,%d]", frame->frameNumber,
             static_cast<long long>(identity), fallback ? 1 : 0, g_rtbFallbackChanged);
    // g_rtbFallbackChanged holds the fallback state of the last completed frame, not a change
    // flag. A difference rebuilds the library state, in operation mode 32784 and only after a
    // first initialisation. The lock covers both halves, so a holder of the same mutex can't see
    // the node between them.
    if (m_rtbInitialized != 0 && (g_rtbFallbackChanged != 0) != fallback && param<int>(frame, "operation_mode", 32785) == 32784) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        doRTBDeInit();
        doRTBInit(frame);
    }
    // Points to a local variable, so both exits below must reset it before the function returns.
    m_params.identity = &identity;
    auto meta = std::make_unique<BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(BokehMetaData));
    getInputMetaData(frame, meta.get());
    // Decided before any buffer is locked, so this exit has nothing to unlock.
    if (skipFrame(frame)) {
        if (mPipeline != nullptr) mPipeline->dropParams(frame);
        m_params.identity = nullptr;
        return -1024;
    }
    // Lock the inputs and the output.
    DizBufferPlanes inPlanes[kMaxInputs];
    // Records which locks succeeded, so that only those planes are used and only those buffers are
    // unlocked at the end.
    bool inLocked[kMaxInputs] = {};
    for (int i = 0; i < inputs; ++i) {
        DIZ_LOGI(ALGO_RTB, "inputImages[%d].timeStamp: %lld", i, static_cast<long long>(frame->inputImages[i].frameId));
        inLocked[i] = camDizBufferLockPlanes(frame->inputImages[i].imageBuffer, &inPlanes[i], kLockUsage, -1) == 0;
    }
    void* outBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    DizBufferPlanes outPlanes;
    const bool outLocked = outBuffer != nullptr && camDizBufferLockPlanes(outBuffer, &outPlanes, kLockUsage, -1) == 0;

    bool handBack = false;
    m_currentMsg = 0;
    if (m_slaveIsY8 != 0 && inputs > 0) m_currentMsg = readBokehState(frame);
    if (param<int>(frame, "mono_portrait", 0) != 0) {
        // Mono portrait: the slave only tells whether it is covered; the master goes on.
        if (m_slaveIsY8 == 0 && inputs >= kMaxInputs && inLocked[0] && inLocked[1] && m_masterIndex < 2 &&
            m_slaveIndex < 2) {
            m_currentMsg = monoCompare(inPlanes, *meta, false);
        }
        monoLowLight();
        // Mono portrait draws nothing into the output; the hand-back delivers the master input
        // instead.
        handBack = true;
    } else {
        const int64_t start = rtbClockMs();
        rtb::image_data_t& out = m_params.output;
        if (outLocked) {
            rtbFillImage(&out, outPlanes, 0);
            out.fd = camDizBufferGetFd(outBuffer);
            DIZ_LOGI(ALGO_RTB, "frame number: %d, output format: %d, stride: %d, scanline: %d", frame->frameNumber,
                     int(outPlanes.format), out.stride, out.scanline);
        } else {
            // m_params outlives the frame, so old addresses would remain here; null makes the copy
            // and the effect skip the output.
            out.pY = out.plane2 = out.pV = nullptr;
        }
        // The slave is cleared whole, so a frame without one shows a null pY. The master isn't,
        // because its gain, faces and object distance are still read below.
        std::memset(&m_params.slave, 0, sizeof(m_params.slave));
        for (int i = 0; i < inputs; ++i) {
            if (!inLocked[i]) continue;
            if (uint32_t(i) == m_masterIndex) {
                rtbFillImage(&m_params.master, inPlanes[i], 0);
                m_params.master.fd = camDizBufferGetFd(frame->inputImages[i].imageBuffer);
                dumpFrameImage(&m_params.master, frame->frameNumber, "RTB_master", "master");
            } else if (uint32_t(i) == m_slaveIndex) {
                rtbFillImage(&m_params.slave, inPlanes[i], m_slaveIsY8 != 0 ? 3 : 0);
                m_params.slave.object_distance = rtbToInt(meta->inputMeta.cameraMetadata[i].focusDistCm);
                dumpFrameImage(&m_params.slave, frame->frameNumber, "RTB_slave", "slave");
            }
        }
        // The test for zero inputs comes first, as inputs - 1 would otherwise wrap to a huge
        // index.
        if (inputs == 0 || !inLocked[std::min<uint32_t>(m_masterIndex, uint32_t(inputs - 1))])
            m_params.master.pY = m_params.master.plane2 = m_params.master.pV = nullptr;
        // configRTBMsg therefore sees mode 0 on this path: a face is judged only if the focus lies
        // on it, and confidence may change the message.
        m_params.portrait_mode = 0;
        const int bufferSize = outLocked ? int(outPlanes.size) : 0;
        // Bit 8 of the mask turns the effect off. The motion test stands last in that condition,
        // so its counters don't advance on frames already settled by an earlier choice.
        const int thermal = param<int>(frame, "thermal_algo_mask", 0);
        if (m_rtbInitialized == 0 || frame->frameNumber < m_frameNeedToSkip) {
            DIZ_LOGE(ALGO_RTB, "rtb not initialized, frame %d, copy input to output, bufferSize: %d", frame->frameNumber,
                     bufferSize);
            copyImage(&out, &m_params.master);
        } else if (m_previewSwitch == 2 && m_params.slave.pY != nullptr) {
            DIZ_LOGI(ALGO_RTB, "spreview switch, copy slave to output, m_slaveIndex:%d, bufferSize: %d", m_slaveIndex,
                     bufferSize);
            copyImage(&out, &m_params.slave);
        } else if ((thermal & 8) != 0 || m_previewSwitch == 1 || skipProcessInMoving(frame)) {
            DIZ_LOGI(ALGO_RTB, "switch for thermal disable mask: %d", thermal);
            DIZ_LOGI(ALGO_RTB, "spreview switch, copy master to output, m_masterIndex:%d, bufferSize: %d", m_masterIndex,
                     bufferSize);
            copyImage(&out, &m_params.master);
        } else {
            if (m_slaveIsY8 == 0) configRTBMsg(frame, &m_params, &m_currentMsg);
            // Tells filterMsg that the effect wasn't drawn, so that it can draw it itself on a
            // held frame.
            int rc = -1;
            if (m_currentMsg == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS ||
                (m_currentMsg == rtb::CAM_RTB_MSG_CAMERA_COVERED && m_blockingSkipCnt < 8) || m_forceBokeh != 0) {
                // Covered with a counter below 8 is the tail of the countdown, where the effect
                // may already be tried again. At 8 faceMessage has just reported occlusion, and
                // the effect is left out unless it is forced.
                doRTBProcess(&m_params);
                if (m_slaveIsY8 == 0) fillBokehRetMsg(&m_currentMsg, &m_params);
                rc = 0;
            }
            // Comes after the confidence correction so that the hold applies to the final message;
            // the test below then sees the filtered one.
            filterMsg(rc, &m_currentMsg, &m_params);
            if (m_currentMsg != rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS) {
                DIZ_LOGW(ALGO_RTB, "doRTBProcess failed, copy input to output, m_masterIndex: %d", m_masterIndex);
                handBack = m_forceBokeh == 0;
            }
        }
        if (m_dumpTextEnable || DIZDump::mDebugUIPreviewDumpOpen || (m_dumpAnimaEnable && m_zoomChanged != 0))
            dumpPreviewParamTxt(frame);
        dumpFrameImage(&out, frame->frameNumber, "RTB_output", "output");
        DIZ_LOGI(ALGO_RTB, "rtb process time: %d ms, frame number:%d", int(rtbClockMs() - start), frame->frameNumber);
    }
    // Unlocking precedes handOn, which may pass a buffer to the pipeline.
    for (int i = 0; i < inputs; ++i)
        if (inLocked[i]) camDizBufferUnlock(frame->inputImages[i].imageBuffer, nullptr);
    if (outLocked) camDizBufferUnlock(outBuffer, nullptr);
    frame->processDataResult.previewResult.result = m_currentMsg;
    // Stored for the comparison on the next frame. The skip exit above doesn't reach this, so a
    // skipped frame leaves the old state.
    g_rtbFallbackChanged = fallback ? 1 : 0;
    handOn(frame, handBack, identity);
    m_params.identity = nullptr;
    return 0;
}

void APSRTBNode::handOn(AlgoPreviewProcessData* frame, bool handBack, int64_t identity) {
    // A pending reset forces one hand-back and is then cleared; the following frames go by
    // handBack alone.
    if (m_rtbNeedReset != 0 || handBack) {
        m_rtbNeedReset = 0;
        if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, int(m_masterIndex));
    } else if (getStreamKind() <= 1) {
        // Writes the identity to the frame and its inputs, including a value changed during the
        // effect call.
        frame->identity = identity;
        for (size_t i = 0; i < frame->inputImages.size(); ++i) {
            frame->inputImages[i].frameId = identity;
            DIZ_LOGI(ALGO_RTB, "inputImages[%d].timeStamp: %lld", int(i), static_cast<long long>(identity));
        }
    }
    DIZ_LOGI(ALGO_RTB, "X frame number:%d, identity: %lld", frame->frameNumber, static_cast<long long>(identity));
}

// Skips still captures in bracket modes 2, 3, 4 and 13. A quick JPEG without exposure compensation
// is kept even then. Missing metadata counts as not still, so the frame is processed.
bool APSRTBNode::skipFrame(AlgoPreviewProcessData* frame) {
    if (m_masterIndex >= frame->inputImages.size()) return false;
    camera_metadata* meta = frame->inputImages[m_masterIndex].metadata;
    void* data = nullptr;
    bool still = false;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_CONTROL_CAPTURE_INTENT, &data) != 0 || data == nullptr) {
        DIZ_LOGE(ALGO_RTB, "get capture intent fail");
    } else {
        still = *static_cast<const uint8_t*>(data) == ANDROID_CONTROL_CAPTURE_INTENT_STILL_CAPTURE;
    }
    bool evSet = false;
    data = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, &data) != 0 ||
        data == nullptr) {
        DIZ_LOGE(ALGO_RTB, "get ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION fail");
    } else {
        const float ev = adjustEvValue(float(*static_cast<const int32_t*>(data)));
        // Rounded to the nearest integer: an adjusted value of 0.4 counts as no compensation, 0.5
        // as set.
        evSet = std::lround(ev) != 0;
    }
    if (!still) return false;
    if (m_quickJpeg != 0 && !evSet) return false;
    const int b = m_bracketmode;
    if (b != 2 && b != 3 && b != 4 && b != 13) return false;
    DIZ_LOGI(ALGO_RTB, "captureIntent %d m_bracketmode %d", 2, b);
    return true;
}

bool APSRTBNode::skipProcessInMoving(AlgoPreviewProcessData* frame) {
    float accel[3] = {};
    // Without three values the answer is false, and the counters and the stored sample stay as
    // they were.
    if (frame->pParamsHolder == nullptr || frame->pParamsHolder->getArray<float>("accelerometer_data", accel, 3) < 3)
        return false;
    uint32_t sample[3];
    bool moving = false;
    for (int i = 0; i < 3; ++i) {
        // Held to the unsigned range before the conversion.
        sample[i] = uint32_t(std::clamp(double(accel[i]) * 100.0, 0.0, 4294967295.0));
        // Samples are in hundredths: a step from 0.5 to 1.2 is |120 - 50| = 70 against the
        // threshold. One axis above it is enough. Negative readings were held to 0, so changes
        // below zero don't show. Signed 64-bit values keep the unsigned difference from wrapping.
        const int64_t diff = std::llabs(int64_t(sample[i]) - int64_t(m_prevAccel[i]));
        moving = moving || diff > m_acceThreshold;
    }
    int32_t& counter = moving ? m_movingCount : m_stillCount;
    (moving ? m_stillCount : m_movingCount) = 0;
    // The opposite counter was just cleared, so the state changes on the fourth frame in a row
    // with the same finding (0, 1, 2, then 3); one contrary frame starts the run again.
    if (counter == 3) {
        counter = 0;
        m_moving = moving ? 1 : 0;
    } else {
        ++counter;
    }
    DIZ_LOGD(ALGO_RTB, "acc offset abs_x(%d), abs_y(%d), abs_z(%d)\n", int(std::llabs(int64_t(sample[0]) - m_prevAccel[0])),
             int(std::llabs(int64_t(sample[1]) - m_prevAccel[1])), int(std::llabs(int64_t(sample[2]) - m_prevAccel[2])));
    // Must come after the log line, which still compares with the previous sample.
    std::copy_n(sample, 3, m_prevAccel);
    // Returns the settled state, which can differ from this frame's own finding for up to three
    // frames.
    return m_moving != 0;
}

}  // namespace android
