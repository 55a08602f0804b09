// The super EIS node's frame step: the readiness checks, hyperlapse selection, the same-time
// bypass, the quick crop ramp, the stability tag, and the engine call in start-up, preview
// (one frame late) and video (frameCount frames late, by record exchange).
#include <sys/time.h>

#include <cmath>
#include <cstring>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZSuperEISDump.h"
#include "DIZSuperEISNode.h"
#include "DIZSurfaceBuffer.h"
#include "common/DIZNodeUtils.h"

namespace android {

namespace {

// Takes one frame from the readiness test to a finished or postponed result. doProcess reads the
// frame's metadata into members, then eisEngineProcess holds m_queueLock while it selects
// hyperlapse frames, describes the input to the engine, moves the crop and calls the engine. Early
// frames only feed the engine; later ones are rendered into the output of the oldest held record,
// whose contents are then exchanged with the incoming record. The incoming record therefore goes
// back to the host with older contents, while the held one returns to the queue with the new
// frame. The processed count is raised last, because the start-up test depends on it.
constexpr const char* kSuperEisStepFile = "DIZSuperEISProcess.cpp";
constexpr int kSuperEisRefused = -22;
// Returned when the frame yields no picture yet: during start-up and for the first steady preview
// frame. In video start-up the record itself also stays in the queue.
constexpr int kSuperEisTaken = -1024;
// One thirtieth of a second, so selected hyperlapse frames play at 30 frames a second however far
// apart they were captured.
constexpr uint64_t kHyperlapseSpacingNs = 33333333;

// The ring of per-frame gyro maxima of the stability test, shared by every node; guarded, since
// nodes on other command threads write it too.
std::mutex sGyroValuesLock;
// Zero counts as a still reading, so the stability test starts out, and starts again after a
// clear, reporting stable.
float sGyroValues[20] = {};
int32_t sGyroValuesIndex = 0;

// Wall-clock time, which can jump when the clock is set; use it for the logged durations and not
// for frame times. The cast comes before the multiplication so that a 32-bit time_t cannot
// overflow.
int64_t superEisStepMicros() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

void* superEisFirstBuffer(const std::vector<image_info_t>& images) {
    return images.empty() ? nullptr : images[0].imageBuffer;
}

}  // namespace

void DIZSuperEISNode::clearGyroRing() {
    std::lock_guard<std::mutex> lock(sGyroValuesLock);
    std::memset(sGyroValues, 0, sizeof(sGyroValues));
    sGyroValuesIndex = 0;
}

// Either setting is enough to choose the 10-bit format; a null record counts as 8-bit.
bool DIZSuperEISNode::tenBit(AlgoPreviewProcessData* data) const {
    if (data == nullptr) return false;
    return dizrec::getInt32(data->pParamsHolder, "video_3hdr_10bit", 0) == 1 ||
           dizrec::getBool(data->pParamsHolder, "ultra_hdr_enable", false);
}

// Returns the step's status, or a refusal when the node cannot work yet. A refused preview frame
// is delivered unstabilised so that the picture keeps moving, whereas a refused video frame is
// only skipped.
int DIZSuperEISNode::doProcess(AlgoPreviewProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "input param is NULL");
        return kSuperEisRefused;
    }
    // Read once: the frame that starts the init thread is handed on even if the thread is done
    // before the test below.
    const bool ready = m_eisReady.load();
    // A joinable thread means that initialisation has already been started, so later frames do not
    // start it again. Only a record of stream kind 0 can trigger it.
    if (!ready && !m_initThread.joinable() && data->streamKind == 0) startInitThread(data);
    if (!ready) {
        if (m_isVideo) {
            DIZ_LOGE(ALGO_SUPEREIS, "Node not enable,skip this frame");
        } else {
            if (mPipeline != nullptr) mPipeline->deliverBuffer(this, data, 0);
            DIZ_LOGE(ALGO_SUPEREIS, "Node not enable,deliver origin frame");
        }
        return kSuperEisRefused;
    }
    if (m_eisEngine == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "EIS Engine is NULL");
        return kSuperEisRefused;
    }
    DIZTraceScope trace("DIZ SuperEIS doProcess");
    // A hyperlapse frame not marked to be kept never reaches the engine or the queue. Its output
    // buffer is cleared and dropOutput set, and the call still counts as a success.
    if (m_isVideo && m_isHyperlapse && data->keepWord == 0) {
        if (!data->outputImages.empty()) data->outputImages[0].imageBuffer = nullptr;
        data->dropOutput = 1;
        return 0;
    }
    // Must come before the step, which takes the timestamp, exposure and camera index from members
    // and not from the record.
    getEISAlgoMetaData(data);
    const int status = eisEngineProcess(data);
    uint64_t processed = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Counted under the lock because the start-up test reads it there. It comes after the
        // step, so the first frame is judged with a count of 0.
        processed = ++m_processedFrame;
    }
    DIZ_LOGD(ALGO_SUPEREIS, "X m_processedFrame: %llu", static_cast<unsigned long long>(processed));
    return status;
}

// Fills m_bezier with ten eased weights. For each k it walks the curve until the distance from x
// to k/11 stops shrinking, then stores y of the closest point. Here x = 0.3t² + 0.7t³ and y = 3t²
// - 2t³: for k = 1 the target is 0.0909, the nearest sample is t = 0.40 with x = 0.0928, and the
// stored weight is about 0.352. The last weight is about 0.997.
float DIZSuperEISNode::bezier() {
    auto curve = [](float t, float a1, float a2) {
        const float u = 1.0f - t;
        return 3.0f * u * u * t * a1 + 3.0f * u * t * t * a2 + t * t * t;
    };
    int k = 1;
    float best = 1.0f;
    float kept = 0.0f;
    // The test on k stops the loop once the tenth entry is stored; without it the next store would
    // write past the table.
    for (float t = 0.0f; t < 1.0f && k <= 10; t = float(double(t) + 0.01)) {
        const float x = curve(t, 0.0f, 0.1f);
        const float y = curve(t, 0.0f, 1.0f);
        const float d = (x - float(k) / 11.0f) * (x - float(k) / 11.0f);
        if (d < best) {
            best = d;
            kept = y;
        } else {
            // The distance has just grown, so the previous sample was the closest. This sample is
            // spent on noticing that, and the search for the next target starts at the one after
            // it.
            m_bezier[k - 1] = kept;
            ++k;
            best = 1.0f;
        }
    }
    // A constant; the result of the call is the filled table.
    return 1.0f;
}

// A null out feeds the engine without asking for a picture, as start-up does. The third argument
// is ignored.
int DIZSuperEISNode::processFrame(EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out, uint64_t) {
    // No status is defined for a missing engine or operation; -1 reports it as a failure.
    if (m_eisEngine == nullptr || m_eisEngine->ops->processFrame == nullptr) return -1;
    return m_eisEngine->ops->processFrame(m_eisEngine, in, out);
}

int DIZSuperEISNode::addSelectedFrames(uint32_t* ids, uint32_t count) {
    if (m_eisEngine == nullptr || m_eisEngine->ops->addSelectedFrames == nullptr) return -1;
    return m_eisEngine->ops->addSelectedFrames(m_eisEngine, ids, count);
}

int DIZSuperEISNode::doHyperlapseProcess(hyperlapse_engine_t_*, hyperlapse_image_frame_t_* frame,
                                         hyperlapse_to_eis_t_* result) {
    // A missing hyperlapse engine leaves the selection empty.
    if (m_hyperlapseEngine == nullptr || m_hyperlapseEngine->ops->process == nullptr) return -1;
    const int status = m_hyperlapseEngine->ops->process(m_hyperlapseEngine, frame, result);
    // A library's id count beyond the 30 ids the record holds is cut to them.
    if (result != nullptr && result->id_num > kHyperlapseMaxIds) result->id_num = kHyperlapseMaxIds;
    return status;
}

// Decides whether this frame is selected and tells the engine which frame ids belong to the
// selection. The caller holds m_queueLock and has checked that there is an input image.
void DIZSuperEISNode::hyperlapseSelect(AlgoPreviewProcessData* data, hyperlapse_to_eis_t_* result) {
    const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
    hyperlapse_image_frame_t_ frame = {};
    frame.frameId = uint32_t(data->inputImages[0].frameId);
    frame.timeStamp = m_frameTimestamp;
    frame.exposureTime = uint32_t(m_exposureTime);
    frame.readout = active != nullptr ? uint32_t(active->readout) : 0;
    frame.zoom = 1.0f;
    // Cleared first so that a missing hyperlapse engine leaves the frame unselected with no ids,
    // and not with leftover data.
    std::memset(result, 0, sizeof(*result));
    if (isSupportHyperlapseV2) {
        int32_t speed = dizrec::getInt32(data->pParamsHolder, "fast_video_speed", 15);
        DIZ_LOGD(ALGO_SUPEREIS, "fast_video_speed: %d", speed);
        // Only negative speeds are replaced by the default of 15; zero is passed on as it is.
        if (speed < 0) {
            DIZ_LOGE(ALGO_SUPEREIS, "fast_video_speed is error: %d", speed);
            speed = 15;
        }
        markFrameIdToEis(&frame, &m_hyp2eis, speed);
        *result = m_hyp2eis;
    } else {
        doHyperlapseProcess(m_hyperlapseEngine, &frame, result);
    }
    // The V2 path does not go through the cut in doHyperlapseProcess, so the count is limited here
    // before the engine reads that many ids.
    if (result->id_num > kHyperlapseMaxIds) result->id_num = kHyperlapseMaxIds;
    addSelectedFrames(result->ids, result->id_num);
    DIZ_LOGI(ALGO_SUPEREIS, "doHyperlapseProcess is_selected:%d, is_end:%d, hyp2eis.id_num:%u", result->is_selected,
             result->is_end, result->id_num);
}

// Eases the crop from m_cropValue to the configured factors while quick_video_eis is 1 and a
// request is open, and back again when it drops to 0. One step is taken for each frame that
// reaches here, so the ramp's duration follows the frame rate.
void DIZSuperEISNode::moveCrop(AlgoPreviewProcessData* data) {
    const int32_t q = dizrec::getInt32(data->pParamsHolder, "quick_video_eis", 0);
    const float v = m_cropValue;
    const float H = m_eisCfg.cropFactor[0];
    const float V = m_eisCfg.cropFactor[1];
    // If the engine lacks the operation the crop stays put, but the steps are still counted, so
    // the ramp ends as usual.
    auto setCrop = [this](float h, float w) {
        if (m_eisEngine->ops->setCropFactor != nullptr) m_eisEngine->ops->setCropFactor(m_eisEngine, h, w);
    };
    if (q == 1 && m_quickEisRequest) {
        // After ten eased steps the exact target is set, because the last weight falls just short
        // of 1.
        if (m_quickEisStep > 9) {
            setCrop(H, V);
            m_quickEisRequest = false;
        } else {
            // With v = 1.0 and H = 1.2, step 0 has weight 0.352 and gives about 1.07; step 9 has
            // 0.997 and gives about 1.199.
            const float b = m_bezier[m_quickEisStep < 0 ? 0 : m_quickEisStep];
            setCrop(v + b * (H - v), v + b * (V - v));
            ++m_quickEisStep;
        }
        m_quickEisActive = true;
    }
    // The stability tag is written only for stream kind 0 and not while the ramp in is still open.
    data->teleEisWord = data->streamKind == 0 && !m_quickEisRequest ? 1 : 0;
    if (q == 0 && m_quickEisActive) {
        // A step outside 1-10 (none on the ramp's own path) is clamped: the table has ten entries.
        const int32_t s = m_quickEisStep < 0 ? 0 : (m_quickEisStep > 10 ? 10 : m_quickEisStep);
        // The way out reads the table from the start as the step falls. From step 10 with H = 1.2
        // and v = 1.0, entry 0 gives about 1.13; at step 1, entry 9 brings the crop almost to 1.0.
        // The upper clamp covers step 0, which would otherwise ask for entry 10.
        const float b = m_bezier[10 - s > 9 ? 9 : 10 - s];
        setCrop(H - b * (H - v), V - b * (V - v));
        m_quickEisStep = s - 1;
        // Reaching zero ends the way out: this frame gets no stability tag, and the active flag is
        // cleared so that later frames leave the crop alone.
        if (m_quickEisStep <= 0) {
            m_quickEisStep = 0;
            m_quickEisActive = false;
            data->teleEisWord = 0;
            m_quickEisDone = true;
        }
    }
}

// Writes 1 to the tag for a steady camera and 0 for a moving one, judged over the last 20 readings
// in the ring and not on this frame alone.
void DIZSuperEISNode::stabilityTag(AlgoPreviewProcessData* data) {
    camera_metadata* meta = data->inputImages[0].metadata;
    void* value = nullptr;
    size_t count = 0;
    // A frame without gyro data keeps 1.0, far above the threshold, so missing data counts as
    // motion.
    float g = 1.0f;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.gyro.data", &value, &count) == 0 &&
        value != nullptr && count >= 3) {
        const float* f = static_cast<const float*>(value);
        g = std::max(std::fabs(f[0]), std::max(std::fabs(f[1]), std::fabs(f[2])));
        DIZ_LOGD(ALGO_SUPEREIS, "maxGyro: %f", g);
    } else {
        DIZ_LOGW(ALGO_SUPEREIS, "com.tavro.gyro.data is null");
    }
    int above = 0;
    {
        std::lock_guard<std::mutex> lock(sGyroValuesLock);
        // The new reading replaces the oldest before the count, so this frame takes part in its
        // own verdict. Since the ring is shared, frames of other nodes fill it too.
        sGyroValues[sGyroValuesIndex] = g;
        for (float s : sGyroValues) above += s > 0.01f ? 1 : 0;
        sGyroValuesIndex = (sGyroValuesIndex + 1) % 20;
    }
    // Motion needs at least 16 of 20 readings above 0.01: with 15 above, the camera still counts
    // as stable, so a few shakes do not flip the tag.
    const uint8_t isStable = above >= 16 ? 0 : 1;
    DIZMetadata::setMetadata(meta, data->vendorTagMap, "com.tavro.tele.eis.active", &isStable, 1);
    DIZ_LOGD(ALGO_SUPEREIS, "isStable: %d", isStable);
}

// Describes the output by handle only; its plane addresses stay zero. A null buffer gives a null
// handle, which the preview step later replaces with the held record's.
void DIZSuperEISNode::fillOutputFrame(EIS_IMAGE_FRAME* frame, EIS_IMAGE* image, int64_t frameId, void* buffer,
                                      uint32_t format) {
    std::memset(frame, 0, sizeof(*frame));
    std::memset(image, 0, sizeof(*image));
    image->format = format;
    image->width = m_streamWidth;
    image->height = m_streamHeight;
    image->stride = m_streamWidth;
    image->scanline = m_streamHeight;
    void* handle = buffer != nullptr ? camDizBufferGetHandle(buffer, params_list_t(1)) : nullptr;
    image->handle = reinterpret_cast<uint64_t>(handle);
    frame->image = image;
    frame->handle = handle;
    frame->frameId = frameId;
}

// Describes the incoming picture from the metadata members and the active camera record. Frame and
// image are cleared first, so whatever cannot be filled in reads as zero.
void DIZSuperEISNode::buildInputImage(AlgoPreviewProcessData* data, EIS_IMAGE* image, EIS_IMAGE_FRAME* frame,
                                      uint32_t format) {
    std::memset(image, 0, sizeof(*image));
    std::memset(frame, 0, sizeof(*frame));
    void* buffer = data->inputImages[0].imageBuffer;
    {
        NodeBufferLock lock(buffer, 2);
        // If the buffer cannot be locked, the strides and plane addresses stay zero and the handle
        // is still passed on.
        if (lock.ok()) {
            const DizBufferPlanes& p = lock.planes();
            image->stride = p.planes[0].rowStride;
            image->scanline = p.planes[1].colStride;
            image->plane0 = reinterpret_cast<uint64_t>(p.planes[0].data);
            image->plane1 = reinterpret_cast<uint64_t>(p.planes[1].data);
        }
    }
    image->format = format;
    image->width = m_eisCfg.frameSize[0];
    image->height = m_eisCfg.frameSize[1];
    const EIS_CAM_CFG_HEAD* active = cameraRecord(m_cameraIndex);
    frame->image = image;
    frame->handle = buffer != nullptr ? camDizBufferGetHandle(buffer, params_list_t(1)) : nullptr;
    frame->timeStamp = m_frameTimestamp;
    frame->exposureTime = uint32_t(m_exposureTime);
    // The measured rolling shutter time comes first, except for multi-exposure frames; then the
    // camera record's readout, and 0 if there is no record.
    frame->readoutTime = m_rollingShutterTime != 0 && !mVhdrMultiExp ? m_rollingShutterTime
                         : active != nullptr                         ? uint32_t(active->readout)
                                                                     : 0;
    frame->zoomFactor = 1.0f;
    calcISPCrop(0, active != nullptr ? int(active->fullFrameSize[0]) : 0,
                active != nullptr ? int(active->fullFrameSize[1]) : 0, &frame->ispCrop);
    frame->frameId = data->inputImages[0].frameId;
}

// Runs one frame with the lock held throughout, so the video stop cannot empty the queue or reset
// the selection between taking a record and putting one back.
int DIZSuperEISNode::eisEngineProcess(AlgoPreviewProcessData* data) {
    const int64_t start = superEisStepMicros();
    if (data->inputImages.empty()) {
        DIZ_LOGE(ALGO_SUPEREIS, "frame %d has no input image", data->frameNumber);
        return kSuperEisRefused;
    }
    const uint32_t format = tenBit(data) ? kEisFormat10Bit : kEisFormat8Bit;
    // The selection state, the crop ramp and the queue meet the video stop's thread: all under
    // the queue lock.
    std::lock_guard<std::mutex> lock(m_queueLock);
    hyperlapse_to_eis_t_ result = {};
    if (m_isVideo) {
        hyperlapseSelect(data, &result);
        // Tried again on each video frame until an allocation succeeds. The format is taken from
        // the input image at that moment.
        if (m_tmpbuffer == nullptr) {
            DizBufferDesc desc;
            camDizBufferDesc(data->inputImages[0].imageBuffer, &desc, params_list_t(1));
            const int rc = DIZMemTrace::HardwareBuff::allocate(1920, 1080, desc.format, &m_tmpbuffer, 0x20003,
                                                               kSuperEisStepFile, __LINE__);
            if (rc != 0) DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] get tmp_buffer %p ifget %d", m_tmpbuffer, rc);
        }
        if (!m_videoDump) data->outputTimeStamp = data->identity;
        // Ordinary video keeps every frame; in hyperlapse the mark set before this call is left as
        // it is, and unmarked frames were turned away in doProcess.
        if (!m_isHyperlapse) data->keepWord = 1;
    }
    EIS_IMAGE inImage;
    EIS_IMAGE_FRAME inFrame;
    buildInputImage(data, &inImage, &inFrame, format);
    if (m_frameTimestamp == m_lastFrameTimestamp) {
        // A repeated timestamp skips the ramp, the engine and the queue. Swapping the images makes
        // the untouched input the output, so this frame is not held back like the others.
        if (!data->outputImages.empty()) std::swap(data->inputImages[0], data->outputImages[0]);
        DIZ_LOGE(ALGO_SUPEREIS, "The timestamp of the two frames is same %lld, superEIS bypass",
                 (long long)m_frameTimestamp);
        return 0;
    }
    moveCrop(data);
    if (data->teleEisWord != 0) stabilityTag(data);
    m_lastFrameTimestamp = m_frameTimestamp;
    if (m_isVideo) {
            DIZ_LOGI(ALGO_SUPEREIS, "[videoEIS]inFrame.timeStamp:%lld exposureTime:%d  frameId:%lld",
             (long long)inFrame.timeStamp, inFrame.exposureTime, (long long)inFrame.frameId);
        } else {
            DIZ_LOGI(ALGO_SUPEREIS, "[previewEIS]inFrame.timeStamp:%lld exposureTime:%d  frameId:%lld",
             (long long)inFrame.timeStamp, inFrame.exposureTime, (long long)inFrame.frameId);
        }
    if (m_videoDump && m_dump != nullptr) m_dump->dumpFrameSample(&inFrame, uint32_t(inFrame.frameId));
    // The preview step gives the input frame the held record's id.
    const long long inId = (long long)inFrame.frameId;

    // Start-up; in video a steady state with nothing held holds as start-up too.
    if (m_processedFrame < m_eisCfg.frameCount || (m_isVideo && m_frameQueue.empty())) {
        if (!m_videoDump) {
            // The engine takes in the frame without returning a picture, which builds up the
            // frames it looks ahead over. A failure is only logged and the record is still held.
            const int rc = processFrame(&inFrame, nullptr, 0);
            if (rc != 0)
                DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] process fail frameIdx: %lld, %d", (long long)inFrame.frameId, rc);
        }
        // With a frameCount of 30, and none bypassed, frames 0 to 29 are queued here and the next
        // one is the first to take a record out. Preview queues nothing yet.
        if (m_isVideo) m_frameQueue.push_back(data);
        return kSuperEisTaken;
    }
    EIS_IMAGE outImage;
    EIS_IMAGE_FRAME outFrame;
    int64_t engineUs = 0;
    int status = 0;
    if (m_isVideo) {
        status = videoSteadyStep(data, &inFrame, &outFrame, &outImage, result, engineUs);
    } else {
        // The buffer is null because the preview step does not know its target until it has found
        // or made the held record.
        fillOutputFrame(&outFrame, &outImage, data->inputImages[0].frameId, nullptr, format);
        status = previewSteadyStep(data, &inFrame, &outFrame, engineUs);
        // The first steady preview frame leaves here, before the logging of status and times.
        if (status == kSuperEisTaken) return status;
    }
    if (status != 0 && m_isVideo) {
        DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] process Failed, result: %d, frameNum: %lu", status,
                 (unsigned long)outFrame.frameId);
    } else if (status != 0) {
        DIZ_LOGE(ALGO_SUPEREIS, "[previewEIS] process Failed, result: %d, frameNum: %lu", status,
                 (unsigned long)outFrame.frameId);
    }
    const int total = int(superEisStepMicros() - start);
    if (m_isVideo) {
        DIZ_LOGI(ALGO_SUPEREIS, "videoEIS Deque,index:%lld     algoProcessTime:   %d    totalTime:    %d", inId,
                 int(engineUs), total);
        DIZ_LOGI(ALGO_SUPEREIS, "videoEIS Deque, param:%p windowbuff %p, input idx:%lld, output idx:%lld**",
                 static_cast<void*>(data), data->windowBuff, (long long)data->inputImages[0].frameId,
                 (long long)outFrame.frameId);
    } else {
        DIZ_LOGI(ALGO_SUPEREIS, "previewEIS Deque,index:%lld    algoProcessTime:   %d    totalTime:    %d", inId,
                 int(engineUs), total);
        DIZ_LOGI(ALGO_SUPEREIS, "previewEIS Deque, input idx:%lld, output idx:%lld***********",
                 (long long)data->inputImages[0].frameId, (long long)outFrame.frameId);
    }
    return status;
}

// Renders into the oldest held record and exchanges it with the incoming one. One record is taken
// out and one put back, so the delay stays constant, except when no output buffer can be found.
int DIZSuperEISNode::videoSteadyStep(AlgoPreviewProcessData* data, EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out,
                                     EIS_IMAGE* outImage, const hyperlapse_to_eis_t_& result, int64_t& engineUs) {
    const uint32_t format = in->image->format;
    AlgoPreviewProcessData* R = m_frameQueue.front();
    m_frameQueue.pop_front();
    if (R->outputImages.empty()) R->outputImages.resize(1);
    bool ok = false;
    // The selection belongs to the incoming frame, while the keep mark and the output buffer
    // belong to the held one. A surface buffer is requested only when both agree and the record
    // has none yet, so frames that will not be shown do not use one up.
    if (result.is_selected && R->keepWord == 1) {
        if (R->outputImages[0].imageBuffer == nullptr && R->outputBufferSupplier != nullptr) {
            auto supply = reinterpret_cast<DIZSurfaceBufFunc>(R->outputBufferSupplier);
            ok = supply(mPipeline, this, R, 1, dizrec::getInt32(R->pParamsHolder, "video_3hdr_10bit", 0) == 1);
        }
    } else {
        // The engine must still process an unselected frame to keep its sequence going, so the
        // picture goes to the scratch buffer.
        R->outputImages[0].imageBuffer = m_tmpbuffer;
        DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] use m_tmpbuffer %p", m_tmpbuffer);
    }
    fillOutputFrame(out, outImage, data->inputImages[0].frameId, R->outputImages[0].imageBuffer, format);
    // Covers both a failed supply and a scratch buffer that could not be allocated. Nothing is put
    // back, so the queue is one shorter; once it is empty, the next video frame is held as in
    // start-up.
    if (R->outputImages[0].imageBuffer == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] get buffer fail. getSurfaceBufFunc: %p", R->outputBufferSupplier);
        // Not lost: the host discards it.
        if (mPipeline != nullptr) mPipeline->dropParams(R);
        return 0;
    }
    int status = 0;
    if (m_videoDump) {
        if (m_dump != nullptr) m_dump->processFrameDump(R);
    } else {
        const int64_t t0 = superEisStepMicros();
        status = processFrame(in, out, 0);
        engineUs = superEisStepMicros() - t0;
    }
    ++m_outputFrameCount;
    if (result.is_selected && R->keepWord != 0) {
        if (m_isHyperlapse) {
            // The first selected frame keeps its own time and each later one adds the fixed
            // spacing: 1000000000 is followed by 1033333333. Unselected frames do not advance it.
            m_hyperlapseTimestamp =
                m_hyperlapseTimestamp == 0 ? uint64_t(R->identity) : m_hyperlapseTimestamp + kHyperlapseSpacingNs;
            R->outputTimeStamp = int64_t(m_hyperlapseTimestamp);
            DIZ_LOGI(ALGO_SUPEREIS, "m_hyperlapseTimestamp: %lld", (long long)m_hyperlapseTimestamp);
        } else {
            if (!m_videoDump) R->outputTimeStamp = R->identity;
            DIZ_LOGI(ALGO_SUPEREIS, "surfaceBufferOps.timestamp: %lld", (long long)R->outputTimeStamp);
        }
    } else if (!result.is_selected) {
        // Clears the pointer to the scratch buffer before the exchange, because the node reuses
        // that buffer for later frames and it must not leave with a record.
        R->outputImages[0].imageBuffer = nullptr;
        data->dropOutput = 1;
    }
    // Must follow the engine call and the stamping, which still work on the held record. ok says
    // whether a buffer was supplied in this call, and so whether the output is exchanged too.
    swapAlgoPreviewProcessData(data, R, ok);
    m_frameQueue.push_back(R);
    return status;
}

// Stabilises the frame held from the previous call and keeps the incoming one for the next. On the
// first call nothing is held, so the node makes its own record from the incoming frame.
int DIZSuperEISNode::previewSteadyStep(AlgoPreviewProcessData* data, EIS_IMAGE_FRAME* in, EIS_IMAGE_FRAME* out,
                                       int64_t& engineUs) {
    AlgoPreviewProcessData* R = nullptr;
    if (m_frameQueue.empty()) {
        R = new AlgoPreviewProcessData(data);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(R, sizeof(AlgoPreviewProcessData), kSuperEisStepFile, __LINE__));
        // An earlier own record is freed before the member is overwritten; the other way round,
        // its last pointer would be lost and the new record freed.
        releaseOwnRecord();
        m_previewCopy = R;
        m_heldTimestamp = m_frameTimestamp;
    } else {
        R = m_frameQueue.front();
        m_frameQueue.pop_front();
    }
    if (!R->inputImages.empty()) {
        void* inBuffer = R->inputImages[0].imageBuffer;
        // The input was described from the incoming frame, so its handle and id are replaced with
        // those of the held picture, which is the one rendered now.
        in->handle = inBuffer != nullptr ? camDizBufferGetHandle(inBuffer, params_list_t(1)) : nullptr;
        in->frameId = R->inputImages[0].frameId;
    }
    // Read before the member is updated below; swapping the two would pair the held picture with
    // the newer frame's time.
    in->timeStamp = m_heldTimestamp;
    void* outBuffer = superEisFirstBuffer(R->outputImages);
    out->handle = outBuffer != nullptr ? camDizBufferGetHandle(outBuffer, params_list_t(1)) : nullptr;
    // The image keeps its own copy of the handle, still null from fillOutputFrame, so both have to
    // be set.
    out->image->handle = reinterpret_cast<uint64_t>(out->handle);
    int status = 0;
    if (m_videoDump) {
        if (m_dump != nullptr) m_dump->previewFrameDump(R);
    } else {
        const int64_t t0 = superEisStepMicros();
        status = processFrame(in, out, 0);
        engineUs = superEisStepMicros() - t0;
    }
    adjustRectangle(R);
    swapAlgoPreviewProcessData(data, R, true);
    m_frameQueue.push_back(R);
    // The held record now stands for this frame, so its time is kept for the next call.
    m_heldTimestamp = m_frameTimestamp;
    // In the first round the held record was made from this same frame, so there is no earlier
    // picture to show. The host is told that the frame was taken, whatever the engine returned.
    if (!m_previewStarted) {
        m_previewStarted = true;
        return kSuperEisTaken;
    }
    return status;
}

}  // namespace android
