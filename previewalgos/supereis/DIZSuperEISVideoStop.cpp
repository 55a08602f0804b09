// The super EIS node's video stop: every held record goes back to the pipeline, letting the
// engine emit its delayed frames within a time budget; and the engine's own hyperlapse selection.
#include <time.h>

#include <cstring>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZSuperEISDump.h"
#include "DIZSuperEISNode.h"
#include "DIZSurfaceBuffer.h"

namespace android {

namespace {

constexpr const char* kSuperEisStopFile = "DIZSuperEISVideoStop.cpp";
// Microseconds, compared with the time since the stop began. The check follows the engine call, so
// one slow call can run past 600000 before the loop reacts.
constexpr int64_t kVideoStopBudgetUs = 600000;
constexpr uint64_t kStopHyperlapseSpacingNs = 33333333;

// The budget is measured on the monotonic clock over the whole difference: a wall-clock
// difference counting one second boundary at most is wrong past a second or after a clock step.
int64_t superEisMonotonicMicros() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Both parts become whole microseconds: 12 s and 345678901 ns give 12345678.
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

// Passes the selection through the engine's own state type and back. A null frame asks for a
// decision without new input, as the stop does. When the engine lacks the hook, the selection
// comes back unchanged apart from the cap on id_num.
void DIZSuperEISNode::markFrameIdToEis(hyperlapse_image_frame_t_* frame, hyperlapse_to_eis_t_* selection, int speed) {
    HyperlapseV2State state = {};
    state.is_selected = selection->is_selected;
    state.is_end = selection->is_end;
    std::memcpy(state.ids, selection->ids, sizeof(state.ids));
    state.id_num = selection->id_num;
    const bool engine = m_eisEngine != nullptr && m_eisEngine->ops->hyperlapseV2 != nullptr;
    if (frame != nullptr) {
        HyperlapseV2Input input = {};
        input.timeStamp = frame->timeStamp;
        input.exposureTime = frame->exposureTime;
        input.zero = frame->zero;
        input.readout = frame->readout;
        input.zoom = frame->zoom;
        input.frameId = frame->frameId;
        if (engine) {
            m_eisEngine->ops->hyperlapseV2(m_eisEngine, &input, uint32_t(speed), &state);
            // The engine may rewrite the input, so its values return to the caller's frame;
            // frameId is not copied back.
            frame->timeStamp = input.timeStamp;
            frame->exposureTime = input.exposureTime;
            frame->zero = input.zero;
            frame->readout = input.readout;
            frame->zoom = input.zoom;
        }
    } else if (engine) {
        m_eisEngine->ops->hyperlapseV2(m_eisEngine, nullptr, uint32_t(speed), &state);
    }
    selection->is_selected = state.is_selected != 0;
    selection->is_end = state.is_end != 0;
    std::memcpy(selection->ids, state.ids, sizeof(selection->ids));
    // An id count beyond the 30 ids the record holds is cut to them.
    selection->id_num = state.id_num > kHyperlapseMaxIds ? kHyperlapseMaxIds : state.id_num;
}

// Builds a record that has no frame behind it and just carries the end mark. The caller hands it
// on to notifyNodeFinish.
AlgoPreviewProcessData* DIZSuperEISNode::newLastFrameRecord() {
    auto* record = new AlgoPreviewProcessData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(record, sizeof(AlgoPreviewProcessData), kSuperEisStopFile, __LINE__));
    record->isVideoLastFrame = 1;
    record->carryWord = 0;
    return record;
}

int DIZSuperEISNode::doProcessVideoStop() {
    // Held until return, so the pipeline calls and resetState below run under it. Code they reach
    // on this thread must not take m_queueLock again.
    std::lock_guard<std::mutex> lock(m_queueLock);
    int status = 0;
    bool dropping = false;
    bool final = false;
    const int64_t start = superEisMonotonicMicros();
    int64_t elapsed = 0;
    // With nothing queued the loop below sends nothing, so the end mark needs a record of its own.
    if (m_frameQueue.empty()) {
        if (mPipeline != nullptr) mPipeline->notifyNodeFinish(newLastFrameRecord(), getNodeName(), 0);
    }
    // A video needs more than this many output frames. With frameCount 30 the limit is 3: a count
    // of 3 drops the queue, 4 lets it through.
    const uint32_t tenth = m_eisCfg.frameCount / 10;
    while (!m_frameQueue.empty()) {
        AlgoPreviewProcessData* R = m_frameQueue.front();
        const size_t sizeWithR = m_frameQueue.size();
        m_frameQueue.pop_front();
        // Every path below may write outputImages[0], so the slot must exist first.
        if (R->outputImages.empty()) R->outputImages.resize(1);
        // A break leaves this one-pass block for the shared tail, so each popped record is still
        // handed to the pipeline.
        do {
            if (m_isVideo && m_outputFrameCount <= tenth && !dropping) {
                DIZ_LOGE(ALGO_SUPEREIS, "video mode size: %d and [%d/%d] not enough, so we drop all frame",
                         int(sizeWithR), m_outputFrameCount, tenth + 1);
                dropping = true;
                R->isVideoLastFrame = 1;
                break;
            }
            // Records behind the one marked last go back without a picture. They skip the engine
            // and leave elapsed as it was.
            if (dropping) {
                R->outputImages[0].imageBuffer = nullptr;
                R->dropOutput = 1;
                break;
            }
            hyperlapse_to_eis_t_ selection = {};
            if (isSupportHyperlapseV2) {
                // m_hyp2eis is passed in and out, so this path carries its selection from one
                // record to the next; the other path starts from zero each time.
                markFrameIdToEis(nullptr, &m_hyp2eis, 1);
                selection = m_hyp2eis;
            } else {
                doHyperlapseProcess(m_hyperlapseEngine, nullptr, &selection);
            }
            if (selection.id_num > kHyperlapseMaxIds) selection.id_num = kHyperlapseMaxIds;
            addSelectedFrames(selection.ids, selection.id_num);
            DIZ_LOGI(ALGO_SUPEREIS, "videoStop doHyperlapseProcess is_selected:%d, is_end:%d, hyp2eis.id_num:%d",
                     selection.is_selected, selection.is_end, int(selection.id_num));
            const bool tenBitFrame = dizrec::getInt32(R->pParamsHolder, "video_3hdr_10bit", 0) == 1;
            if (selection.is_selected) {
                if (R->keepWord == 1 && R->outputBufferSupplier != nullptr) {
                    auto supply = reinterpret_cast<DIZSurfaceBufFunc>(R->outputBufferSupplier);
                    // The buffer is read from outputImages[0] just below, so the supplier has to
                    // set it before it returns.
                    supply(mPipeline, this, R, 1, tenBitFrame);
                    R->outputTimeStamp = R->identity;
                } else {
                    R->outputImages[0].imageBuffer = m_tmpbuffer;
                }
            } else if (selection.is_end) {
                DIZ_LOGE(ALGO_SUPEREIS, "selectFlag: %d endFlag: %d, so we drop frame", selection.is_selected,
                         selection.is_end);
                dropping = true;
                R->isVideoLastFrame = 1;
                break;
            } else {
                // An unselected frame is still rendered, into the scratch buffer, so the engine
                // moves on; the result is discarded further down.
                R->outputImages[0].imageBuffer = m_tmpbuffer;
            }
            void* buffer = R->outputImages[0].imageBuffer;
            if (buffer == nullptr) DIZ_LOGE(ALGO_SUPEREIS, "[videoEIS] get buffer fail");
            EIS_IMAGE outImage;
            EIS_IMAGE_FRAME outFrame;
            const int64_t frameId = R->inputImages.empty() ? 0 : R->inputImages[0].frameId;
            fillOutputFrame(&outFrame, &outImage, frameId, buffer, tenBitFrame ? kEisFormat10Bit : kEisFormat8Bit);
            if (m_videoDump) {
                status = m_dump != nullptr ? m_dump->processFrameDump(R) : 0;
            } else {
                // The null input means no new frame is fed, and the engine fills outFrame from
                // what it already holds.
                status = processFrame(nullptr, &outFrame, 0);
            }
            elapsed = superEisMonotonicMicros() - start;
            if (status != 0)
                DIZ_LOGE(ALGO_SUPEREIS, "Failed in fotonation processFrame, result: %d, size:%d frameNum: %lu", status,
                         int(m_frameQueue.size()), (unsigned long)frameId);
            // R is already popped, so an empty queue means R is the last record. After is_end
            // within budget the loop goes on and returns the rest as dropped; over budget it stops
            // and the drain below takes them.
            if (m_frameQueue.empty() || elapsed > kVideoStopBudgetUs || selection.is_end) {
                dropping = true;
                R->isVideoLastFrame = 1;
                DIZ_LOGI(ALGO_SUPEREIS, "doProcessVideoStop send isVideoLastFrame diff:%lu", (unsigned long)elapsed);
            } else {
                DIZ_LOGI(ALGO_SUPEREIS, "doProcessVideoStop queue size:%d ,diff:%lu", int(m_frameQueue.size()),
                         (unsigned long)elapsed);
            }
            // This record shows no picture. If it also carries the end mark, final asks for a
            // separate record to deliver that mark after the drain.
            if ((!selection.is_selected && !selection.is_end) || R->keepWord == 0) {
                R->outputImages[0].imageBuffer = nullptr;
                R->dropOutput = 1;
                if (R->isVideoLastFrame != 0) final = true;
            } else if (m_isHyperlapse) {
                // Zero means no timestamp has been given yet. From an identity of 1000000000 the
                // outputs get 1000000000, 1033333333, 1066666666, evenly spaced whatever the
                // capture times were.
                m_hyperlapseTimestamp = m_hyperlapseTimestamp == 0 ? uint64_t(R->identity)
                                                                   : m_hyperlapseTimestamp + kStopHyperlapseSpacingNs;
                R->outputTimeStamp = int64_t(m_hyperlapseTimestamp);
                DIZ_LOGI(ALGO_SUPEREIS, "m_hyperlapseTimestamp: %lld", (long long)m_hyperlapseTimestamp);
            } else {
                DIZ_LOGI(ALGO_SUPEREIS, "surfaceBufferOps.timestamp: %lld", (long long)R->outputTimeStamp);
            }
        } while (false);
        R->carryWord = 0;
        // A record that skipped the engine is sent with the status of the latest engine or dump
        // call, or 0 if there was none.
        if (mPipeline != nullptr) mPipeline->notifyNodeFinish(R, getNodeName(), status);
        if (elapsed > kVideoStopBudgetUs && !m_frameQueue.empty()) break;
    }
    // Records left after the budget ran out go to dropParams instead of being announced as
    // finished.
    while (!m_frameQueue.empty()) {
        AlgoPreviewProcessData* record = m_frameQueue.front();
        record->carryWord = 0;
        if (mPipeline != nullptr) mPipeline->dropParams(record);
        m_frameQueue.pop_front();
        DIZ_LOGI(ALGO_SUPEREIS, "drop process data, size: %d", int(m_frameQueue.size()));
    }
    if (final && mPipeline != nullptr) mPipeline->notifyNodeFinish(newLastFrameRecord(), getNodeName(), status);
    DIZ_LOGI(ALGO_SUPEREIS, "doProcessVideoStop start X");
    // Comes last, once the queue is empty and the end mark is out, because the code above still
    // uses the counters and the hyperlapse timestamp.
    resetState();
    return status;
}

}  // namespace android
