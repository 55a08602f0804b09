// The generation-1 node's frame step: skip, the mono-portrait branch, the preview switches, the
// effect call with the background saturation, the bounded copy of an input into the output, the
// dumps and the hand-back of the frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "rtb/v1/APSRTBNodeV1.h"

namespace android {

namespace {

constexpr uint64_t kLockUsageV1 = 51;
// Sizes the plane and lock arrays in doProcess, which therefore refuses a frame with more inputs
// before it touches them.
constexpr int kMaxInputsV1 = 2;

// Plane 1 goes to pV and plane 2 to pU. Face data in the record is left alone, since
// getInputMetaData has already filled it. The pointers are usable only while the buffer stays
// locked.
void fillImageV1(rtb::image_data_t_v1* image, DizBufferPlanes& planes, int32_t format) {
    image->format = format;
    image->width = int32_t(planes.width);
    image->height = int32_t(planes.height);
    image->stride = int32_t(planes.planes[0].rowStride);
    image->scanline = int32_t(planes.planes[0].scanline);
    image->pY = static_cast<uint8_t*>(planes.planes[0].data);
    image->pU = static_cast<uint8_t*>(planes.planes[2].data);
    image->pV = static_cast<uint8_t*>(planes.planes[1].data);
}

// The generation-0 image record the shared dump writers read.
rtb::image_data_t dumpView(const rtb::image_data_t_v1& image) {
    // Starts zeroed, so anything not copied below reads as 0. The view shares the image's planes
    // and owns nothing.
    rtb::image_data_t v{};
    v.face_num = image.face_num;
    std::memcpy(v.faceROI, image.faceROI, sizeof(v.faceROI));
    v.width = image.width;
    v.height = image.height;
    v.stride = image.stride;
    v.scanline = image.scanline;
    v.pY = image.pY;
    v.pV = image.pV;
    return v;
}

}  // namespace

int APSRTBNodeV1::copyImage(rtb::image_data_t_v1* dst, rtb::image_data_t_v1* src) {
    // Null Y planes are refused as well: copying through them would crash.
    if (dst == nullptr || src == nullptr || dst->pY == nullptr || src->pY == nullptr) {
        DIZ_LOGE(ALGO_RTB, "addr is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_RTB, "pDst: %p, pSrc: %p, dst stridexscanline: %dx%d", dst->pY, src->pY, dst->stride, dst->scanline);
    rtbCopyNv(dst->pY, dst->stride, dst->scanline, src->pY, src->stride, src->scanline);
    return 0;
}

// Renders params->master into params->output. The return value is 0 even when the library reports
// an error; that code goes to the log, while m_confidence carries the library's verdict to the
// later steps.
int APSRTBNodeV1::doRTBProcess(rtb::rtb_process_params_t_v1* params) {
    DIZTraceScope trace("RTB doRTBProcess");
    RTBFuncTableV1* f = m_funcTable;
    if (f == nullptr || params == nullptr) return 0;
    // This default is 100, while configAlogProcessParams reads the same property with -1. With the
    // property unset, an intensity of 0 is thus replaced by 100.
    const int substitute = nodeDebugProperty("cam.diz.bokeh.blur_preview", 100);
    if (params->blurIntensity < 1 || params->blurIntensity > 100) {
        DIZ_LOGE(ALGO_RTB, "blurIntensity: %d is invalid, use default value: %d", params->blurIntensity, substitute);
        params->blurIntensity = substitute;
    }
    DIZ_LOGI(ALGO_RTB, "blurIntensity:%d", params->blurIntensity);
    rtb::rtb_depth_map_t depth{};
    void* depthArg = nullptr;
    // The Y8 slave's luma plane is passed on as a depth map. The depth record is on the stack, so
    // it must not be used after this call.
    if (m_slaveIsY8 != 0) depthArg = y8Depth(depth, params->slave.width, params->slave.height, params->slave.pY);
    int rc = 0;
    // Either pointer is null when its buffer is missing or could not be locked; the effect is then
    // left out and rc stays 0.
    if (params->master.pY != nullptr && params->output.pY != nullptr) {
        DIZ_LOGD(ALGO_RTB, "rtbdvAridoEffect process");
        const int saturation = nodeDebugProperty("vendor.camera.intensity", 0);
        // The table entry is optional, and a failure to set the saturation is logged without
        // stopping the effect.
        if (f->rtbSetBackgroundSaturation != nullptr) {
            if (const int r = f->rtbSetBackgroundSaturation(m_algoHandle, saturation); r != 0)
                DIZ_LOGE(ALGO_RTB, "rtbSetBackgroundSaturation failed, rc = %d", r);
        }
        rc = f->rtbdvAridoEffect(m_algoHandle, &params->master, &params->slave, depthArg, &params->output,
                                 params->rtFocus, &m_confidence);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "rtbdvAridoEffect failed, rc = %d", rc);
    }
    m_lastConfidence = m_confidence;
    DIZ_LOGI(ALGO_RTB, "doRTBProcess rc =%d m_confidence:%d", rc, m_confidence);
    return 0;
}

// Returns -22 for a null frame or too many inputs, -1024 for a skipped frame and 0 otherwise; the
// outcome for the user is in previewResult.result. The confidence is cleared first, so a frame
// that does not run the effect cannot show an older value.
int APSRTBNodeV1::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ RTBV1 doProcess");
    m_confidence = 0;
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL, should not happen!");
        return -22;
    }
    const size_t inputs = frame->inputImages.size();
    if (inputs > size_t(kMaxInputsV1)) {
        DIZ_LOGE(ALGO_RTB, "imput img number %lu exceed NUM_PHYSICAL_CAMERAS!", static_cast<unsigned long>(inputs));
        return -22;
    }
    frame->processDataResult.previewResult.result = 0;
    DIZ_LOGI(ALGO_RTB, "E frame number:%d", frame->frameNumber);
    auto meta = std::make_unique<BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(BokehMetaData));
    // Runs ahead of the skip test, so the members taken from the metadata move on even for skipped
    // frames.
    getInputMetaData(frame, meta.get());
    // Nothing is locked yet at this point, so the early return has nothing to unlock.
    if (skipFrame(frame)) {
        if (mPipeline != nullptr) mPipeline->dropParams(frame);
        return -1024;
    }
    DizBufferPlanes inPlanes[kMaxInputsV1];
    // Records which locks succeeded: planes are read and buffers unlocked only where the flag is
    // true.
    bool inLocked[kMaxInputsV1] = {};
    for (size_t i = 0; i < inputs; ++i)
        inLocked[i] = camDizBufferLockPlanes(frame->inputImages[i].imageBuffer, &inPlanes[i], kLockUsageV1, -1) == 0;
    void* outBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    DizBufferPlanes outPlanes;
    const bool outLocked = outBuffer != nullptr && camDizBufferLockPlanes(outBuffer, &outPlanes, kLockUsageV1, -1) == 0;

    bool handBack = false;
    m_currentMsg = 0;
    // With a Y8 slave the message is read from the frame, and configRTBMsg and fillBokehRetMsg are
    // both bypassed below.
    if (m_slaveIsY8 != 0 && inputs > 0) m_currentMsg = readBokehState(frame);
    rtb::rtb_process_params_t_v1& p = m_paramsV1;
    // Mono portrait renders nothing into the output; the frame is handed back with the master
    // index. The comparison needs two locked inputs without a Y8 slave, otherwise the message set
    // above stands.
    if (param<int>(frame, "mono_portrait", 0) != 0) {
        m_quickJpeg = param<bool>(frame, "quick_jpeg", false) ? 1 : 0;
        if (m_slaveIsY8 == 0 && inputs == size_t(kMaxInputsV1) && inLocked[0] && inLocked[1] && m_masterIndex < 2 &&
            m_slaveIndex < 2) {
            m_currentMsg = monoCompare(inPlanes, *meta, true);
        }
        handBack = true;
    } else {
        const int start = rtbClockMs();
        if (outLocked) {
            fillImageV1(&p.output, outPlanes, 0);
            DIZ_LOGI(ALGO_RTB, "frame number: %d, output format: %d, stride: %d, scanline: %d", frame->frameNumber,
                     int(outPlanes.format), p.output.stride, p.output.scanline);
        } else {
            // m_paramsV1 lives longer than the frame, so pointers left from an earlier frame would
            // refer to buffers that are already unlocked. The same holds for the input planes
            // below.
            p.output.pY = p.output.pU = p.output.pV = nullptr;
        }
        p.portrait_mode = 0;
        p.master.pY = p.master.pU = p.master.pV = nullptr;
        p.slave.pY = p.slave.pU = p.slave.pV = nullptr;
        // The index may stem from an earlier frame, so it is checked against the present input
        // count before it selects a plane.
        if (m_masterIndex < inputs && inLocked[m_masterIndex]) {
            fillImageV1(&p.master, inPlanes[m_masterIndex], 0);
            rtb::image_data_t view = dumpView(p.master);
            dumpFrameImage(&view, frame->frameNumber, "RTB_master", "master");
        }
        // The indices must differ, so one buffer never serves as both master and slave; with a
        // single input and a slave index of 1, the slave planes stay null.
        if (m_slaveIndex < inputs && m_slaveIndex != m_masterIndex && inLocked[m_slaveIndex]) {
            fillImageV1(&p.slave, inPlanes[m_slaveIndex], m_slaveIsY8 != 0 ? 3 : 0);
            rtb::image_data_t view = dumpView(p.slave);
            dumpFrameImage(&view, frame->frameNumber, "RTB_slave", "slave");
        }
        const int bufferSize = outLocked ? int(outPlanes.size) : 0;
        // The tests go from the strongest reason to the weakest: too few inputs, library not
        // initialized, debug switch, and only then the effect. Each copy is refused by copyImage
        // when a plane is null, for example with no output buffer.
        if (inputs < size_t(kMaxInputsV1)) {
            // Nothing to pair the master with: it stands for the output.
            DIZ_LOGE(ALGO_RTB, "imput img number %lu below NUM_PHYSICAL_CAMERAS, copy input to output",
                     static_cast<unsigned long>(inputs));
            copyImage(&p.output, &p.master);
        } else if (m_rtbInitialized == 0) {
            DIZ_LOGE(ALGO_RTB, "rtb not initialized, frame %d, copy input to output, bufferSize: %d",
                     frame->frameNumber, bufferSize);
            copyImage(&p.output, &p.master);
        } else if (m_previewSwitch == 1) {
            DIZ_LOGI(ALGO_RTB, "spreview switch, copy master to output, m_masterIndex:%d, bufferSize: %d",
                     m_masterIndex, bufferSize);
            copyImage(&p.output, &p.master);
        } else if (m_previewSwitch == 2) {
            DIZ_LOGI(ALGO_RTB, "spreview switch, copy slave to output, m_slaveIndex:%d, bufferSize: %d", m_slaveIndex,
                     bufferSize);
            copyImage(&p.output, &p.slave);
        } else {
            if (m_slaveIsY8 == 0) configRTBMsg(frame, &p, &m_currentMsg);
            // Stays -1 unless the effect runs below, which tells filterMsg to render by itself if
            // it holds an earlier message.
            int status = -1;
            // A covered camera still gets the effect while m_blockingSkipCnt is below 8, and
            // m_forceBokeh renders whatever the message says.
            if (m_currentMsg == rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS ||
                (m_currentMsg == rtb::CAM_RTB_MSG_CAMERA_COVERED && m_blockingSkipCnt < 8) || m_forceBokeh != 0) {
                doRTBProcess(&p);
                if (m_slaveIsY8 == 0) fillBokehRetMsg(&m_currentMsg, &p);
                status = 0;
            }
            // Must come after the confidence correction and before the test below, because it may
            // put the held message in place of the new one.
            filterMsg(status, &m_currentMsg, &p);
            if (m_currentMsg != rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS) {
                DIZ_LOGE(ALGO_RTB, "doRTBProcess failed, copy input to output, m_masterIndex: %d", m_masterIndex);
                // No copy is made here: deliverBuffer gets the master index instead. A forced
                // effect keeps its rendered output.
                handBack = m_forceBokeh == 0;
            }
        }
        if (m_dumpTextEnable || DIZDump::mDebugUIPreviewDumpOpen) dumpPreviewParamTxt(frame);
        // The dumps read through the plane pointers and so have to finish before the unlock loop.
        rtb::image_data_t view = dumpView(p.output);
        dumpFrameImage(&view, frame->frameNumber, "RTB_output", "output");
        DIZ_LOGI(ALGO_RTB, "rtb process time: %d ms, frame number:%d", rtbClockMs() - start, frame->frameNumber);
    }
    for (size_t i = 0; i < inputs; ++i)
        if (inLocked[i]) camDizBufferUnlock(frame->inputImages[i].imageBuffer, nullptr);
    if (outLocked) camDizBufferUnlock(outBuffer, nullptr);
    frame->processDataResult.previewResult.result = m_currentMsg;
    // Called only after the buffers are unlocked and the result is stored, so the frame is
    // complete when the pipeline gets it.
    if (handBack && mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, int(m_masterIndex));
    DIZ_LOGI(ALGO_RTB, "X frame number:%d", frame->frameNumber);
    return 0;
}

int APSRTBNodeV1::dumpPreviewParamTxt(AlgoPreviewProcessData* frame) {
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    char file[256];
    std::snprintf(file, sizeof(file), "%sBokeh_PreviewParams_frameID%d_%s.txt", DIZDump::getPreviewDumpPath().c_str(),
                  frame != nullptr ? frame->frameNumber : 0, timeText);
    // The dump is optional: if the file cannot be opened, the function returns 0 and the frame
    // goes on.
    FILE* f = dizfs::fopen(file, "w");
    if (f == nullptr) return 0;
    DIZ_LOGD(ALGO_RTB, "dump APSRTBNode output:%s", file);
    const rtb::rtb_process_params_t_v1& p = m_paramsV1;
    int size = 0;
    paramTextHead(f, size, dumpView(p.master), p.output.height, p.rtFocus, p.blurIntensity, p.master.faceAngles);
    rtbTextLine(f, size, "--Crop info\n");
    rtbTextLine(f, size, "  image_metadata_t:cropsize[0 0 %d %d]\n", p.cameraImageInfo[0], p.cameraImageInfo[1]);
    rtbTextLine(f, size, "PARAMS: end\n");
    DIZ_LOGD(ALGO_RTB, "dumped file: %s size: %d", file, size);
    return std::fclose(f);
}

void APSRTBNodeV1::dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine) {
    if (m_dumpCount == 0) return;
    DIZ_LOGI(ALGO_RTB, "%s pY: %p, pV: %p", pointerLine, image->pY, image->pV);
    // Deliberate: a Y8 slave's file holds its luma only, as in the other generations; its buffer has no chroma.
    dumpRtb(image, m_dumpCount, frameNumber, name);
    // Only the output image lowers the counter, so one count covers a frame's master, slave and
    // output together. A count of 2 dumps two such frames.
    if (std::strcmp(name, "RTB_output") == 0) --m_dumpCount;
}

}  // namespace android
