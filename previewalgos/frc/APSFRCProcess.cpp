// The frame-rate conversion node's frame step (queues, ring, markers) and the conversion at
// video stop: encoder writes at normal speed around a window interpolated four times over.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "APSFRCNode.h"
#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeUtils.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "FrcNodeParams.h"

namespace android {

namespace {

// Sorts incoming video frames into a front and a back queue and, on a separate thread, empties
// both into the encoder. Until motion is found the front queue is a ring that discards its oldest
// record; afterwards it is topped up and the back queue fills behind it. The conversion thins or
// passes the outer frames and interpolates those where the two queues meet. The queues have no
// lock: doProcess joins the conversion thread before touching them, while m_nodeLock covers the
// frame shared with the motion check. Clearing m_running makes the conversion loops stop early.
constexpr const char* kFrcProcessFile = "APSFRCProcess.cpp";
// Returned by the frame step when the node has kept or already disposed of the frame; 0 passes the
// frame on.
constexpr int kFrcTaken = -1024;
// Counted in frames, not records: with a batch of 4 the window is 32 / 4 = 8 records from each
// queue.
constexpr uint32_t kFrcWindowFrames = 32;

// a / b and a % b with a divisor of 0 giving 0 and the dividend.
uint64_t frcQuotient(uint64_t a, uint64_t b) { return b == 0 ? 0 : a / b; }
int64_t frcRemainder(int64_t a, int64_t b) { return b == 0 ? a : a % b; }

// The monotonic clock does not jump when the wall clock is set, so the stamps built on it keep
// rising.
int64_t frcMonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A null source gives a blank record, as markers and the last-frame record need. Each record made
// here is entered in the memory trace and has to go through frcDeleteRecord unless the host takes
// it over.
AlgoPreviewProcessData* frcNewRecord(const AlgoPreviewProcessData* from, int line) {
    auto* record = from != nullptr ? new AlgoPreviewProcessData(from) : new AlgoPreviewProcessData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(record, sizeof(AlgoPreviewProcessData), kFrcProcessFile, line));
    return record;
}

void frcDeleteRecord(AlgoPreviewProcessData* record, int line) {
    if (record == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(record, kFrcProcessFile, line));
    delete record;
}

// True while the motion check is working on the frame. Callers hold m_nodeLock, since the motion
// thread sets and clears the mark under it.
bool frcReserved(AlgoPreviewProcessData* frame) { return frcParamInt(frame, "intelligent_detected", 0) == 1; }

}  // namespace

uint32_t APSFRCNode::batchOf(AlgoPreviewProcessData* data) const {
    DizBufferDesc desc;
    void* buffer = frcFirstBuffer(data->extraImages);
    // A batch of 0 means unknown; frcQuotient then turns both queue limits into 0.
    if (buffer == nullptr || camDizBufferDesc(buffer, &desc) != 0) return 0;
    return desc.batchSize;
}

bool APSFRCNode::dumpEnabled() const {
    // The global flag is tested first, so the property is not read when dumping is off altogether.
    return g_PropEnableFlag && nodeProperty("persist.camera.frc.dumpEnable", 0) != 0;
}

void APSFRCNode::dumpArrayBuffer(AlgoPreviewProcessData* const* records, int count, int type) {
    DIZ_LOGI(ALGO_FRC, "dump bufferqueue");
    for (int i = 0; records != nullptr && i < count; ++i)
        if (records[i] != nullptr) DIZDump::dumpPreviewFrame(records[i], getNodeName(), type, true, i);
}

// ---- Frame step ----

int APSFRCNode::doProcess(AlgoPreviewProcessData* data) {
    AutoTimeCalculater timer("APSFRCNode::doProcess");
    // A conversion still running owns the queues, so the caller blocks until it ends. The frame
    // that came in meanwhile is passed on without being queued.
    if (m_frcThread.joinable()) {
        m_frcThread.join();
        return 0;
    }
    if ((m_afrcVideoFrontDataQueue.size() + 1) % 12 == 0)
        DIZ_LOGI(ALGO_FRC, "m_afrcVideoFrontDataQueue.size() : %d", static_cast<int>(m_afrcVideoFrontDataQueue.size()));
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FRC, "input param is NULL");
        return -22;
    }
    // A buffer still attached to its queue is not the node's to keep, so the frame goes straight
    // on.
    if (!data->inputImages.empty() && data->inputImages[0].detachedFormBQ == 0) {
        DIZ_LOGI(ALGO_FRC, "detachedFormBQ: %d, should not take owner ship", data->inputImages[0].detachedFormBQ);
        return 0;
    }
    if (data->extraImages.empty() || data->inputImages.empty()) {
        DIZ_LOGE(ALGO_FRC, "frame %d lacks its image entries: passed on", data->frameNumber);
        return 0;
    }
    m_batch = batchOf(data);
    // The carry value moves from the record to the node, and the newest one leaves with the next
    // marker, dropped frame or returned frame. Kept records hold 0 meanwhile.
    m_carry = data->carryWord;
    data->carryWord = 0;
    const int fps = frcParamInt(data, "intelligent_fps_range", 240);
    // A rate of 240 gives 8, meaning one frame in 8 is kept where frames are thinned. Rates under
    // 30 give 0, which frcRemainder accepts.
    m_dropDivisor = fps / 30;
    if (!m_video) return kFrcTaken;

    // A negative rate gives a front limit of 0, not the unbounded one its unsigned value would.
    const int64_t front = int64_t(m_dropDivisor) * 30 + 30;
    m_frontLimit = front > 0 ? frcQuotient(uint64_t(front), m_batch) : 0;
    // At 240 frames per second a batch of 1 gives a front limit of 8 * 30 + 30 = 270 records and a
    // back limit of 2 * 30 = 60. A batch of 8 gives 270 / 8 = 33 and 9 * 30 / 8 = 33.
    m_backLimit = frcQuotient((uint64_t(m_batch) + 1) * 30, m_batch);
    ++m_frameCounter;
    const bool opened = frcParamInt(data, "intelligent_opened", 0) == 1;
    // The ring runs only while the feature is open and no motion has been found. Once the motion
    // check sets the flag, the same queue is topped up by processVideoFrame and no longer loses
    // its oldest frames.
    if (opened && !m_isMovingObj) return processRing(data);
    if (!opened) {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        // Lets the ring start over when a later frame arrives with the feature open.
        m_isMovingObj = false;
    }
    return processVideoFrame(data);
}

int APSFRCNode::processRing(AlgoPreviewProcessData* data) {
    AlgoPreviewProcessData* drop = nullptr;
    // An empty ring takes the frame even at a limit of 0: there is no oldest frame to drop.
    if (m_afrcVideoFrontDataQueue.size() < m_frontLimit || m_afrcVideoFrontDataQueue.empty()) {
        m_afrcVideoFrontDataQueue.push_back(data);
        std::lock_guard<std::mutex> lock(m_nodeLock);
        // A single entry means a new ring, so state 0 lets a motion thread start below.
        if (m_afrcVideoFrontDataQueue.size() == 1) {
            m_motionState = 0;
            m_detectFrame = data;
        } else if (m_detectFrame == nullptr || !frcReserved(m_detectFrame)) {
            // The watched frame follows the newest one until the motion check reserves it; from
            // then on it stays until that thread lets go.
            m_detectFrame = data;
        }
    } else {
        DIZ_LOGI(ALGO_FRC, "buffer circle");
        // One lock over the choice and the new detect frame: the motion check never sees a frame
        // that has already gone back to the host.
        std::lock_guard<std::mutex> lock(m_nodeLock);
        AlgoPreviewProcessData* oldest = m_afrcVideoFrontDataQueue.front();
        m_afrcVideoFrontDataQueue.pop_front();
        const bool reserved = m_detectFrame != nullptr && frcReserved(m_detectFrame);
        // The motion check is still reading this record, so it leaves the queue but is not
        // returned here. checkToDropDetectFrame sees the flag and returns it after the pass.
        if (reserved && m_detectFrame == oldest) {
            frcParamSet(oldest, "intelligent_delay_drop", "1");
            DIZ_LOGI(ALGO_FRC, "buffer circle, delay to drop");
        } else {
            drop = oldest;
        }
        m_afrcVideoFrontDataQueue.push_back(data);
        if (!reserved) m_detectFrame = data;
    }
    if (drop != nullptr) {
        // Done after the lock is released, so the motion thread is not held up by the pipeline.
        drop->carryWord = m_carry;
        if (mPipeline != nullptr) mPipeline->dropParams(drop);
    }
    if (!m_motionThread.joinable() && m_motionState == 0) motionDetectThreadCreate();
    return kFrcTaken;
}

void APSFRCNode::sendMarker(bool queued) {
    AlgoPreviewProcessData* marker = frcNewRecord(nullptr, __LINE__);
    marker->carryWord = m_carry;
    if (queued) {
        marker->queuedFrameMarker = 1;
    } else {
        marker->passedFrameMarker = 1;
    }
    // The host owns the marker from here; one it refuses stays ours and is freed.
    if (mPipeline == nullptr || mPipeline->dataCallBack(marker, 1, false) != 0) frcDeleteRecord(marker, __LINE__);
}

int APSFRCNode::processVideoFrame(AlgoPreviewProcessData* data) {
    // Motion may be found before the ring is full, so the front queue is filled up first, without
    // markers. A ring that was already full sends the frame on to the back queue.
    if (m_afrcVideoFrontDataQueue.size() < m_frontLimit) {
        m_afrcVideoFrontDataQueue.push_back(data);
        return kFrcTaken;
    }
    if (m_backQueue.size() < m_backLimit) {
        sendMarker(true);
        // The first 32 back frames are kept at full rate because the window interpolates them.
        // Behind them, with a batch of 1, a frame stays only when the counter is a multiple of the
        // divisor. At 240 frames per second the back limit of 60 thus means 32 consecutive frames
        // and 28 taken one in 8.
        if (m_batch <= 1 && m_backQueue.size() >= frcQuotient(kFrcWindowFrames, m_batch) &&
            frcRemainder(m_frameCounter, m_dropDivisor) != 0) {
            data->carryWord = m_carry;
            if (mPipeline != nullptr) mPipeline->dropParams(data);
            return kFrcTaken;
        }
        m_backQueue.push_back(data);
        return kFrcTaken;
    }
    // Both queues are full: the frame goes on with its carry value restored, and the marker
    // reports it as passed.
    sendMarker(false);
    data->carryWord = m_carry;
    return 0;
}

// ---- Conversion ----

void APSFRCNode::raisePriority() {
    const int policy = sched_getscheduler(0);
    // Raising the priority is optional: each failure is logged and the conversion goes on as it
    // was.
    if (policy < 0) {
        DIZ_LOGE(ALGO_FRC, "getschdu error");
        return;
    }
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) DIZ_LOGE(ALGO_FRC, "setschdu error");
}

void APSFRCNode::dropRecord(AlgoPreviewProcessData* record, bool withCarry) {
    if (record == nullptr) return;
    record->carryWord = withCarry ? m_carry : 0;
    if (mPipeline != nullptr) mPipeline->dropParams(record);
}

void APSFRCNode::sendLastFrame() {
    // Sent at the end of each conversion, whether it succeeded, was cut short or failed for lack
    // of frames.
    AlgoPreviewProcessData* last = frcNewRecord(nullptr, __LINE__);
    last->isVideoLastFrame = 1;
    // The host owns the record from here; one it refuses stays ours and is freed.
    if (mPipeline == nullptr || mPipeline->notifyNodeFinish(last, getNodeName(), 0) != 0)
        frcDeleteRecord(last, __LINE__);
}

void APSFRCNode::writeFrame(AlgoPreviewProcessData* record, int index, int64_t start, int64_t step) {
    // A frame that could not be filled does not count, so the stamps have no gap. With a step of
    // 4166666 ns the third frame written, at m_emitted 2, gets start + 8333332.
    if (!fillEncodeBuffer(record, index)) return;
    const int64_t stamp = start + int64_t(m_emitted) * step;
    record->identity = stamp;
    record->outputTimeStamp = stamp;
    ++m_emitted;
    if (m_running && mPipeline != nullptr) mPipeline->returnSurfaceOutBuffer(record, true, getNodeName());
}

void APSFRCNode::stopFailed() {
    DIZ_LOGE(ALGO_FRC, "buff number error");
    DIZ_LOGE(ALGO_FRC, "release buff E");
    // The records go back unconverted. The motion thread has been joined by the caller, so no one
    // else is using them.
    for (auto* queue : {&m_afrcVideoFrontDataQueue, &m_backQueue}) {
        while (!queue->empty()) {
            AlgoPreviewProcessData* record = queue->front();
            queue->pop_front();
            if (record != nullptr && mPipeline != nullptr) mPipeline->dropParams(record);
        }
    }
    DIZ_LOGE(ALGO_FRC, "release buff X");
    sendLastFrame();
    m_isMovingObj = false;
    m_running = false;
    m_frameCounter = 0;
    {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        m_detectFrame = nullptr;
    }
    m_emitted = 0;
    // The motion check may have left its engine running when it was stopped before finding motion.
    endEngine();
    DIZ_LOGI(ALGO_FRC, "doVideoStop error X");
}

void APSFRCNode::doFRCVideoStop() {
    DIZ_LOGI(ALGO_FRC, "doVideoStop E ");
    // Comes first because the motion check may hold a queued record, which must not be written or
    // dropped under it.
    requestDetectThreadExit();
    m_emitted = 0;
    raisePriority();
    // Both queues have to be full, since the window takes records from either side of the point
    // where they meet. With limits of 270 and 60, a back queue of 59 already takes the failure
    // path.
    if (m_backQueue.size() < m_backLimit || m_afrcVideoFrontDataQueue.size() < m_frontLimit) {
        stopFailed();
        return;
    }
    const int64_t hint =
        DIZTunelo::apply(m_tunelo, static_cast<TuneloAction>(m_actionLevel != 0 ? 4 : 0), 18000);
    // Ends the engine the motion check set up from an input image; the next lines start one from
    // an extra image of the first back record.
    endEngine();
    AlgoPreviewProcessData* first = m_backQueue.empty() ? nullptr : m_backQueue.front();
    if (first != nullptr && !m_engineInit && m_running) initEngine(first, false);
    const int fps = frcParamInt(first, "intelligent_fps_range", 240);
    const int64_t start = frcMonotonicNs();
    // Guards the division against a rate of 0. A rate of 240 gives 4166666 ns, the fraction being
    // cut off.
    const int64_t step = fps == 0 || !m_running ? 0 : int64_t(1000000000 / fps);
    DIZ_LOGI(ALGO_FRC, "Start timeStamp is %lld, timeadd is %lld",
             static_cast<long long>(first != nullptr ? first->identity : 0), static_cast<long long>(step));
    const bool dump = dumpEnabled() && m_batch > 0;
    // Captures by reference, so the name is built from the current m_emitted and matches the stamp
    // the next written frame will get.
    const auto dumpSource = [&](AlgoPreviewProcessData* record) {
        if (!dump) return;
        const std::string name = std::to_string(start + int64_t(m_emitted) * step);
        for (uint32_t i = 0; i < m_batch; ++i) DIZDump::dumpPreviewFrame(record, name, 3, true, int(i));
    };
    const uint64_t window = frcQuotient(kFrcWindowFrames, m_batch);

    // Normal speed before the window.
    while (m_afrcVideoFrontDataQueue.size() > window && m_running) {
        AlgoPreviewProcessData* record = m_afrcVideoFrontDataQueue.front();
        m_afrcVideoFrontDataQueue.pop_front();
        // Counts what is left after the pop, so thinning lines up with the window. From 270
        // records with a divisor of 8, the records leaving 264, 256 and so on down to 32 are
        // written, 30 of 238. With a larger batch each record is used, but just its frame 0.
        if (m_batch <= 1 && frcRemainder(int64_t(m_afrcVideoFrontDataQueue.size()), m_dropDivisor) != 0) {
            dropRecord(record, false);
            continue;
        }
        if (record == nullptr) continue;
        dumpSource(record);
        writeFrame(record, 0, start, step);
        dropRecord(record, false);
    }

    // The window, four times over.
    AlgoPreviewProcessData* outputs[kFrcOutputFrames] = {};
    bool allocated = false;
    bool windowEnded = false;
    // Leaves the tail of the back queue for the last loop: a limit of 60 and a window of 32 keep
    // 28, so 32 back records are interpolated.
    const uint64_t backKeep = m_backLimit > window ? m_backLimit - window : 0;
    while (m_running) {
        AlgoPreviewProcessData* record = nullptr;
        // The front queue is emptied before the back queue is touched, which keeps the frames in
        // capture order.
        if (!m_afrcVideoFrontDataQueue.empty()) {
            record = m_afrcVideoFrontDataQueue.front();
            m_afrcVideoFrontDataQueue.pop_front();
        } else if (!m_backQueue.empty() && m_backQueue.size() > backKeep) {
            record = m_backQueue.front();
            m_backQueue.pop_front();
        } else {
            break;
        }
        if (record == nullptr) {
            DIZ_LOGE(ALGO_FRC, "frame %llu in backbuffer is NULL ",
                     static_cast<unsigned long long>(m_frontLimit - m_afrcVideoFrontDataQueue.size()));
            continue;
        }
        DIZ_LOGD(ALGO_FRC, "frameIndex is %d", static_cast<int>(window - m_afrcVideoFrontDataQueue.size()));
        if (!allocated) {
            // Set before trying, so a failed allocation is not repeated for each record. The three
            // output records are reused for the whole window.
            allocated = true;
            for (auto& out : outputs) {
                out = doFRCAllocateFrame(record);
                if (out == nullptr) windowEnded = true;
            }
            if (windowEnded) DIZ_LOGE(ALGO_FRC, "no interpolation frames: the window goes at normal speed");
        }
        // The record has already left its queue, so it must be dropped here; doUninit would no
        // longer find it.
        if (m_batch == 0 || !m_running) {
            dropRecord(record, false);
            continue;
        }
        dumpSource(record);
        if (windowEnded) {
            writeFrame(record, 0, start, step);
            dropRecord(record, false);
            continue;
        }
        // The first frame has no predecessor to interpolate from. It still goes through the
        // library, but is written alone. With a window of 32 this is the record that leaves 31 in
        // the front queue.
        const bool firstOfWindow = int64_t(m_afrcVideoFrontDataQueue.size()) == int64_t(window) - 1;
        for (uint32_t i = 0; i < m_batch && m_running; ++i) {
            for (AlgoPreviewProcessData* out : outputs) out->extraImages.clear();
            AlgoPreviewProcessData* const records[4] = {record, outputs[0], outputs[1], outputs[2]};
            doFRCProcess(records, int(i));
            if (i == 0 && firstOfWindow) {
                writeFrame(record, 0, start, step);
                continue;
            }
            // The three new frames lie between the previous frame and this one, so they are
            // written first. Each later frame gives 4 writes: 64 records with a batch of 1 make 1
            // + 63 * 4 = 253.
            for (AlgoPreviewProcessData* out : outputs) writeFrame(out, 0, start, step);
            writeFrame(record, int(i), start, step);
        }
        // Held until all its batch frames are written, since each write reads from its buffer.
        dropRecord(record, false);
    }
    for (AlgoPreviewProcessData* out : outputs) {
        if (out == nullptr) continue;
        // These buffers came from doFRCAllocateFrame and belong to the conversion, so they are
        // released here before their records. If one of the three allocations failed, the others
        // still are.
        if (!out->inputImages.empty()) DIZMemTrace::HardwareBuff::release(out->inputImages[0].imageBuffer);
        frcDeleteRecord(out, __LINE__);
    }

    // Normal speed after the window.
    while (!m_backQueue.empty() && m_running) {
        AlgoPreviewProcessData* record = m_backQueue.front();
        m_backQueue.pop_front();
        if (record == nullptr) continue;
        dumpSource(record);
        writeFrame(record, 0, start, step);
        dropRecord(record, false);
    }

    sendLastFrame();
    DIZ_LOGI(ALGO_FRC, "send last frame");
    m_emitted = 0;
    m_frameCounter = 0;
    m_isMovingObj = false;
    endEngine();
    DIZTunelo::release(m_tunelo, hint);
    // Cleared once the work is over; until then mayHoldInput answers false.
    m_running = false;
    {
        std::lock_guard<std::mutex> lock(m_nodeLock);
        m_detectFrame = nullptr;
    }
    DIZ_LOGI(ALGO_FRC, "doVideoStop X");
}

bool APSFRCNode::fillEncodeBuffer(AlgoPreviewProcessData* record, int index) {
    if (record == nullptr || !m_running) {
        DIZ_LOGE(ALGO_FRC, "pParams is NULL or not running");
        return false;
    }
    // The supplier is expected to place an encoder buffer in the record's outputImages, which is
    // locked below. Its failure ends the whole conversion through m_running, while a failed lock
    // costs one frame.
    auto supply = reinterpret_cast<DIZSurfaceBufFunc>(record->outputBufferSupplier);
    if (supply == nullptr || !supply(mPipeline, this, record, 1, 1)) {
        DIZ_LOGE(ALGO_FRC, "get video encodec buffer failed");
        m_running = false;
        return false;
    }
    NodeBufferLock input(frcFirstBuffer(record->inputImages), 0x33);
    NodeBufferLock output(frcFirstBuffer(record->outputImages), 0x33);
    // A failed lock gives no planes to copy from or into: copying anyway would write through
    // an unlocked buffer, so the frame is not written.
    if (!input.ok() || !output.ok()) {
        DIZ_LOGE(ALGO_FRC, "lock mem error");
        return false;
    }
    FrcOffscreen source;
    createFrcFrame(input.planes(), &source, index);
    const DizBufferPlane& out = output.planes().planes[0];
    // The copy stays inside both buffers: an encoder buffer smaller than the frame takes its part.
    const uint32_t width = std::min(input.planes().width, output.planes().width);
    const uint32_t height = std::min(input.planes().height, output.planes().height);
    if (source.planes[0] == nullptr || out.data == nullptr || width > out.rowStride) {
        DIZ_LOGE(ALGO_FRC, "frame %d of the input has no planes the encoder buffer can take", index);
        return false;
    }
    const uint32_t inPitch = uint32_t(source.pitch[0]);
    // Rows allocated for the first plane, which may exceed the picture height; the chroma offset
    // depends on it.
    const uint32_t inScan = (index == 0 ? input.planes().planes[0] : input.planes().extraPlanes[index * 4]).scanline;
    auto* dst = static_cast<uint8_t*>(out.data);
    // Copied row by row because the two buffers may have different strides.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(dst + size_t(y) * out.rowStride, source.planes[0] + size_t(y) * inPitch, width);
    if (height >= 2) {
        // The chroma is reached from the first plane rather than through its own pointer. With a
        // stride of 1920 and a scanline of 1088 it starts at byte 2088960, even if the picture has
        // 1080 rows. It has half as many rows, each as many bytes wide as the luma.
        const uint8_t* srcChroma = source.planes[0] + size_t(inPitch) * inScan;
        uint8_t* dstChroma = dst + size_t(out.rowStride) * out.scanline;
        for (uint32_t y = 0; y < height / 2; ++y)
            std::memcpy(dstChroma + size_t(y) * out.rowStride, srcChroma + size_t(y) * inPitch, width);
    }
    return true;
}

int APSFRCNode::doFRCProcess(AlgoPreviewProcessData* const records[4], int index) {
    AutoTimeCalculater timer("APSFRCNode::doFRCProcess");
    DIZTraceScope trace("DIZ FRC doProcess");
    NodeBufferLock source(frcFirstBuffer(records[0]->inputImages), 0x33);
    FrcOffscreen sourceImage;
    createFrcFrame(source.planes(), &sourceImage, index);
    NodeBufferLock out0(frcFirstBuffer(records[1]->inputImages), 0x33);
    NodeBufferLock out1(frcFirstBuffer(records[2]->inputImages), 0x33);
    NodeBufferLock out2(frcFirstBuffer(records[3]->inputImages), 0x33);
    FrcOffscreen images[kFrcOutputFrames];
    createFrcFrame(out0.planes(), &images[0], 0);
    createFrcFrame(out1.planes(), &images[1], 0);
    createFrcFrame(out2.planes(), &images[2], 0);
    FrcOffscreen* outputs[kFrcOutputFrames] = {&images[0], &images[1], &images[2]};
    DIZ_LOGI(ALGO_FRC, "afrc processing %lld frame ", static_cast<long long>(m_emitted));
    const auto started = std::chrono::system_clock::now();
    int result = 0;
    // Only over locked buffers: an image without planes would hand the library null addresses.
    if (m_library != nullptr && source.ok() && out0.ok() && out1.ok() && out2.ok()) {
        // Source and target are the same image, so the frame is changed in place. The caller
        // writes that frame to the encoder afterwards and so sends the deflickered picture.
        m_library->deflicker(m_algoHandle, &sourceImage, &sourceImage);
        result = m_library->interpolation(m_algoHandle, &sourceImage, outputs, 0);
    }
    // Unlocked before returning because the caller locks the same buffers again in
    // fillEncodeBuffer.
    source.unlock();
    out0.unlock();
    out1.unlock();
    out2.unlock();
    if (result != 0) DIZ_LOGE(ALGO_FRC, "interpolation error %d", result);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - started).count();
    DIZ_LOGI(ALGO_FRC, "insert frame algo takes %llu ms", static_cast<unsigned long long>(elapsed));
    return result;
}

AlgoPreviewProcessData* APSFRCNode::doFRCAllocateFrame(AlgoPreviewProcessData* record) {
    DizBufferDesc desc;
    void* buffer = frcFirstBuffer(record->inputImages);
    if (buffer == nullptr || camDizBufferDesc(buffer, &desc) != 0) {
        DIZ_LOGE(ALGO_FRC, "frame %d has no input buffer to copy", record->frameNumber);
        return nullptr;
    }
    AlgoPreviewProcessData* copy = frcNewRecord(record, __LINE__);
    // An unexpected format is just logged; the allocation is still tried with it.
    if (desc.format != 17 && desc.format != 35 && desc.format != 0x32315659)
        DIZ_LOGE(ALGO_FRC, " allocate frame type is wrong %d buffersize is %d x %d expend %d", desc.format,
                 desc.width, desc.height, desc.rowStride);
    void* fresh = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(desc.width, desc.height, desc.format, &fresh, desc.usage, kFrcProcessFile,
                                            __LINE__) != 0 ||
        fresh == nullptr) {
        DIZ_LOGE(ALGO_FRC, "allocate frame %ux%u failed", desc.width, desc.height);
        frcDeleteRecord(copy, __LINE__);
        return nullptr;
    }
    // The caller now owns both the record and its buffer and has to release the two separately.
    copy->inputImages[0].imageBuffer = fresh;
    return copy;
}

}  // namespace android
