// The EIS node: the engine library, the preview and video frame steps, the record exchange and
// the flush of the held frames.
#include "APSEISNode.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZSurfaceBuffer.h"
#include "DIZTimeCalculater.h"
#include "common/DIZNodeUtils.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

namespace {

constexpr const char* kEisFile = "APSEISNode.cpp";
constexpr const char* kEisLibrary = "/odm/lib64/libarc_sateis.so";
constexpr uint64_t kEisVideoQueueCount = 30;
constexpr int kEisRefused = -22;
constexpr int kEisTaken = -1024;

// The image entry's context word: the 64-bit word before its buffer handle.
void clearContextWord(std::vector<image_info_t>& images) {
    if (!images.empty()) images[0].bufferPtr[2] = nullptr;
}

void* firstBuffer(const std::vector<image_info_t>& images) {
    return images.empty() ? nullptr : images[0].imageBuffer;
}

// One buffer locked for the engine for the scope of one call. Every such lock is undone after the
// call, in video and flush too, not only the preview output's: a lock left taken stays on the
// host's buffer.
class EisBufferLock {
public:
    explicit EisBufferLock(void* buffer) : mBuffer(buffer) {
        if (mBuffer == nullptr) return;
        DizBufferPlanes planes;
        params_list_t attrs;
        if (camDizBufferLockPlanes(mBuffer, &planes, 0x33, -1, attrs) != 0) {
            DIZ_LOGE(ALGO_EIS, "lock buffer %p fail", mBuffer);
            mBuffer = nullptr;
            return;
        }
        desc.format = planes.format;
        desc.width = planes.width;
        desc.height = planes.height;
        desc.size = planes.size;
        desc.planeCount = planes.planeCount;
        for (int i = 0; i < 4; ++i) {
            desc.planes[i].data = planes.planes[i].data;
            desc.planes[i].scanline = planes.planes[i].scanline;
            desc.planes[i].rowStride = planes.planes[i].rowStride;
            desc.planes[i].colStride = planes.planes[i].colStride;
            for (const params_key_value_t& kv : planes.planes[i].params) {
                desc.planes[i].params.push_back({kv.key, kv.value});
            }
        }
        desc.fd = camDizBufferGetFd(mBuffer, attrs);
    }
    ~EisBufferLock() {
        if (mBuffer != nullptr) camDizBufferUnlock(mBuffer, nullptr, params_list_t());
    }
    EisBufferLock(const EisBufferLock&) = delete;
    EisBufferLock& operator=(const EisBufferLock&) = delete;

    bool locked() const { return mBuffer != nullptr; }
    DizSatBufferPlanes desc;

private:
    void* mBuffer;
};

SatEisItem eisItemOf(const image_info_t& entry, DizSatBufferPlanes* desc, void* side) {
    SatEisItem item;
    item.frameId = entry.frameId;
    item.timeStamp = entry.timeStamp;
    item.role = entry.role;
    item.streamWord = entry.streamWord;
    item.image = desc;
    item.side = side;
    return item;
}

}  // namespace

APSEISNode* APSEISNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSEISNode>(
        info, kEisFile, __LINE__, [](APSEISNode* node, DIZNodeCreateInfo* record) { return node->initialize(record); });
}

APSEISNode::~APSEISNode() {
    if (m_flushThread.joinable()) m_flushThread.join();
    releaseLibrary();
}

int APSEISNode::initialize(DIZNodeCreateInfo* info) {
    if (info != nullptr && info->streamKind == 2) {
        m_video = true;
        m_queueCount = kEisVideoQueueCount;
        DIZ_LOGI(ALGO_EIS, "APSEISNode initialize video *********************");
    } else {
        m_video = false;
        m_queueCount = 0;
        DIZ_LOGI(ALGO_EIS, "APSEISNode initialize preivew********************");
    }
    return DIZAlgoNode::init(info);
}

void APSEISNode::releaseLibrary() {
    // The engine's code lives in the library: release it first.
    m_engine.reset();
    if (m_libHandle != nullptr) {
        dizfs::dlclose(m_libHandle);
        m_libHandle = nullptr;
    }
}

int APSEISNode::loadLibrary() {
    releaseLibrary();
    m_libHandle = dizfs::dlopen(kEisLibrary, RTLD_NOW);
    if (m_libHandle == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_EIS, "%s", error != nullptr ? error : "dlopen failed");
    } else {
        auto getter = reinterpret_cast<PFN_GetFunctionPointerOfGetArcEis>(dizfs::dlsym(m_libHandle, kSatEisEntry));
        PFN_GetArcEis getArcEis = getter != nullptr ? getter() : nullptr;
        if (getArcEis != nullptr) m_engine = getArcEis();
    }
    if (m_engine == nullptr) {
        DIZ_LOGE(ALGO_EIS, "PFN_GetArcEis is NULL !!!");
        return -1;
    }
    DIZ_LOGI(ALGO_EIS, "%s:%d: (OUT)", __func__, __LINE__);
    return 0;
}

int APSEISNode::doInit(AlgoPreviewProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_EIS, "input param is NULL");
        return kEisRefused;
    }
    if (m_flushThread.joinable()) m_flushThread.join();
    AutoMemCalculator memory("eisNode");
    DIZTraceScope trace("DIZ EIS doInit");
    DIZ_LOGI(ALGO_EIS, "E");
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (loadLibrary() == 0) {
        m_engine->initialise(m_video);
        if (m_video) {
            m_queueCount = m_engine->getEisQueueCount();
            DIZ_LOGI(ALGO_EIS, "getEisQueueCount is %llu", static_cast<unsigned long long>(m_queueCount));
        } else {
            m_queueCount = 0;
        }
        m_processedFrame = 0;
    }
    DIZ_LOGI(ALGO_EIS, "X");
    return 0;
}

int APSEISNode::doProcess(AlgoPreviewProcessData* data) {
    if (data == nullptr || m_engine == nullptr) {
        DIZ_LOGE(ALGO_EIS, "input param is NULL");
        return kEisRefused;
    }
    DIZTraceScope trace("DIZ EIS doProcess");
    DIZ_LOGI(ALGO_EIS, "E frameIdx: %d", data->frameNumber);
    const int status = frameStep(data);
    uint64_t processed = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        processed = ++m_processedFrame;
    }
    DIZ_LOGI(ALGO_EIS, "X m_processedFrame: %llu", static_cast<unsigned long long>(processed));
    return status;
}

void APSEISNode::engineProcess(const image_info_t* input, int64_t inputFrameId, const image_info_t* output,
                               int64_t frameNumber, bool recording) {
    EisBufferLock in(input != nullptr ? input->imageBuffer : nullptr);
    EisBufferLock out(output != nullptr ? output->imageBuffer : nullptr);
    std::memset(m_inputSide, 0, sizeof(m_inputSide));
    std::memset(m_outputSide, 0, sizeof(m_outputSide));
    m_record.reserved0 = 0;
    m_record.frameNumber = frameNumber;
    m_record.inputs.clear();
    if (input != nullptr) {
        m_record.inputs.push_back(eisItemOf(*input, &in.desc, m_inputSide));
        m_record.inputs.back().frameId = inputFrameId;
    } else {
        m_record.inputs.push_back(SatEisItem());
    }
    m_record.output = output != nullptr ? eisItemOf(*output, &out.desc, m_outputSide) : SatEisItem();
    m_record.recording = recording ? 1 : 0;
    m_engine->process(&m_record);
}

bool APSEISNode::askOutputBuffer(AlgoPreviewProcessData* held) {
    if (held->outputBufferSupplier == nullptr) return false;
    auto supply = reinterpret_cast<DIZSurfaceBufFunc>(held->outputBufferSupplier);
    return supply(mPipeline, this, held, 1, 0);
}

int APSEISNode::frameStep(AlgoPreviewProcessData* data) {
    if (data->inputImages.empty()) {
        DIZ_LOGE(ALGO_EIS, "frame %d has no input image", data->frameNumber);
        return kEisRefused;
    }
    const image_info_t& input = data->inputImages[0];
    std::lock_guard<std::mutex> lock(m_queueLock);
    const image_info_t* ownOutput = data->outputImages.empty() ? nullptr : &data->outputImages[0];
    // A steady state without a held record (start-up frames skipped) holds like start-up.
    const bool startUp = m_processedFrame < m_queueCount;
    if (startUp || (m_video && m_held.empty())) {
        if (startUp && data->videoProcessFlag == 0) {
            DIZ_LOGI(ALGO_EIS, "eisEngineProcess skip video process %lld", static_cast<long long>(input.frameId));
            if (mPipeline != nullptr) mPipeline->dropParams(data);
            return kEisTaken;
        }
        engineProcess(&input, input.frameId, ownOutput, data->frameNumber, true);
        m_held.push_back(data);
        return kEisTaken;
    }
    if (!m_video) {
        engineProcess(&input, input.frameId, ownOutput, data->frameNumber, true);
        clearContextWord(data->outputImages);
        return 0;
    }
    AlgoPreviewProcessData* held = m_held.front();
    m_held.pop_front();
    const bool supplied = askOutputBuffer(held);
    if (firstBuffer(held->outputImages) == nullptr) {
        DIZ_LOGE(ALGO_EIS, "[videoEIS] get buffer fail");
    } else {
        engineProcess(&input, input.frameId, &held->outputImages[0], data->frameNumber, true);
    }
    swapAlgoPreviewProcessData(data, held, supplied);
    clearContextWord(data->outputImages);
    m_held.push_back(held);
    return 0;
}

bool APSEISNode::swapAlgoPreviewProcessData(AlgoPreviewProcessData* current, AlgoPreviewProcessData* held,
                                            bool swapOutput) {
    if (current == nullptr || held == nullptr || current->inputImages.empty() || held->inputImages.empty()) {
        DIZ_LOGE(ALGO_EIS, "swap refused: a record without an input image");
        return false;
    }
    if (swapOutput && (current->outputImages.empty() || held->outputImages.empty())) {
        DIZ_LOGE(ALGO_EIS, "swap of the output images refused: a record without an output image");
        swapOutput = false;
    }
    // Exchanged in place, member by member: no temporary record (and no tracked copy) is needed.
    // The surface block's first word and the camera word stay with their records.
    swapFrameContentWords(*current, *held);
    std::swap(current->inputImages[0], held->inputImages[0]);
    if (swapOutput) std::swap(current->outputImages[0], held->outputImages[0]);
    return true;
}

int APSEISNode::doCancel(AlgoPreviewProcessData* data) {
    if (data != nullptr) return 0;
    bool flush = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        DIZ_LOGI(ALGO_EIS, "m_processedFrame:%llu", static_cast<unsigned long long>(m_processedFrame));
        flush = m_processedFrame != 0 && !m_held.empty();
        m_processedFrame = 0;
    }
    if (flush) startFlush();
    return 0;
}

void APSEISNode::eisEngineDeferThreadCreate() {
    bool flush = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        flush = !m_held.empty();
    }
    if (flush) startFlush();
}

// The flush takes the queue lock before this returns, so the frames that follow wait for it.
void APSEISNode::startFlush() {
    if (m_flushThread.joinable()) m_flushThread.join();
    {
        std::lock_guard<std::mutex> lock(m_flushStartLock);
        m_flushHasLock = false;
    }
    m_flushThread = std::thread([this] { doProcessVideoStop(); });
    std::unique_lock<std::mutex> lock(m_flushStartLock);
    m_flushStarted.wait(lock, [this] { return m_flushHasLock; });
}

void APSEISNode::doProcessVideoStop() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    {
        std::lock_guard<std::mutex> started(m_flushStartLock);
        m_flushHasLock = true;
    }
    m_flushStarted.notify_all();
    DIZ_LOGD(ALGO_EIS, "doProcessVideoStop start queue size %d", static_cast<int>(m_held.size()));
    while (!m_held.empty()) {
        AlgoPreviewProcessData* record = m_held.front();
        m_held.pop_front();
        askOutputBuffer(record);
        if (firstBuffer(record->outputImages) == nullptr) {
            DIZ_LOGE(ALGO_EIS, "[videoEIS] get buffer fail");
        } else if (m_engine != nullptr) {
            const bool recording = !m_held.empty();
            if (!recording) DIZ_LOGE(ALGO_EIS, "[videoEIS] last frame set recording false");
            const image_info_t* input = record->inputImages.empty() ? nullptr : &record->inputImages[0];
            engineProcess(input, -1, &record->outputImages[0], record->frameNumber, recording);
        }
        clearContextWord(record->outputImages);
        record->carryWord = 0;
        if (m_held.empty()) {
            record->isVideoLastFrame = 1;
            DIZ_LOGI(ALGO_EIS, "doProcessVideoStop send isVideoLastFrame ***");
        } else {
            DIZ_LOGI(ALGO_EIS, "doProcessVideoStop queue size:%lu", static_cast<unsigned long>(m_held.size()));
        }
        if (mPipeline != nullptr) mPipeline->notifyNodeFinish(record, getNodeName(), 1);
    }
    DIZ_LOGI(ALGO_EIS, "doProcessVideoStop start X");
}

int APSEISNode::doUninit(AlgoPreviewProcessData* data) {
    DIZAlgoNode::doUninit(data);
    DIZTraceScope trace("DIZ EIS doUninit");
    DIZ_LOGI(ALGO_EIS, "E");
    if (data == nullptr) DIZ_LOGE(ALGO_EIS, "input param is NULL");
    // A started flush ends before the engine goes.
    if (m_flushThread.joinable()) m_flushThread.join();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_processedFrame = 0;
    releaseLibrary();
    m_held.clear();
    DIZ_LOGI(ALGO_EIS, "X");
    return 0;
}

}  // namespace android
