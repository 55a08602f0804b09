// The super EIS node's life: creation, engine set-up (at once or on the init thread), the two
// libraries, uninitialisation, cancel and reset, and the enable test.
#include "DIZSuperEISNode.h"

#include <dlfcn.h>
#include <system/camera_metadata.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZSuperEISDump.h"
#include "DIZTimeCalculater.h"
#include "JSONUtils.h"
#include "common/DIZNodeUtils.h"

namespace android {

// Carries the node from creation to teardown and holds the geometry helpers for crops and faces.
// initialize sets defaults, then doInit or the init thread loads the libraries, builds the
// configuration and creates the engines; doUninit and the destructor undo this, with threads
// joined first and libraries closed after their engines. m_eisReady means that set-up has ended,
// not that it succeeded, so code using the engine tests its pointer as well. m_queueLock guards
// the frame queue, the processed count and the state resets. The flag below is shared by all
// nodes, since it describes the hyperlapse library.
std::atomic<bool> DIZSuperEISNode::sResetSupported{false};

namespace {

constexpr const char* kSuperEisFile = "DIZSuperEISNode.cpp";
// The smallest gap between two frame timestamps that makes getEnable reset the state: 300000 is
// still a continuous preview, 300001 is a pause.
constexpr uint64_t kEnablePause = 300001;

int64_t superEisMicros() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // The seconds are widened to 64 bits before the multiplication, which would overflow a 32-bit
    // type.
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

bool superEisJsonFirst(const char* key, const void** value) {
    size_t count = 0;
    *value = nullptr;
    // Success needs a found key, a value pointer and at least one element, so callers can copy
    // from the pointer without testing it again.
    return DIZJsonParser::getJsonMetadata(key, value, &count, "") == 0 && *value != nullptr && count > 0;
}

// The version of a library record against major.minor.patch.build, field by field.
bool superEisVersionAtLeast(const uint32_t* v, const uint32_t (&least)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (v[i] != least[i]) return v[i] > least[i];
    }
    return true;
}

}  // namespace

DIZAlgoNode* DIZSuperEISNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<DIZSuperEISNode>(info, kSuperEisFile, __LINE__,
                                              [](DIZSuperEISNode* node, DIZNodeCreateInfo* record) {
                                                  return node->initialize(record);
                                              });
}

// Also releases what an uninitialisation that never ran would have (threads first).
DIZSuperEISNode::~DIZSuperEISNode() {
    // The init thread writes the engine and library members released below, so it has to end
    // first.
    joinThreads();
    // The engine's functions live in the library, so the engine is destroyed before the library is
    // closed. The same order holds for hyperlapse.
    if (m_eisEngine != nullptr && m_eisEngine->ops->destroy != nullptr) m_eisEngine->ops->destroy(m_eisEngine);
    m_eisEngine = nullptr;
    if (m_hyperlapseEngine != nullptr && m_hyperlapseEngine->ops->destroy != nullptr)
        m_hyperlapseEngine->ops->destroy(m_hyperlapseEngine);
    m_hyperlapseEngine = nullptr;
    if (m_eisLibHandle != nullptr) dizfs::dlclose(m_eisLibHandle);
    if (m_hyperlapseLibHandle != nullptr) dizfs::dlclose(m_hyperlapseLibHandle);
    // The configuration is built during set-up, and doUninit clears the ready flag when it frees
    // it, so it is not freed a second time here.
    if (m_eisReady.load()) JsonUtils::freeConfiguration(&m_eisCfg);
    if (m_tmpbuffer != nullptr) DIZMemTrace::HardwareBuff::release(m_tmpbuffer, kSuperEisFile, __LINE__);
    releaseOwnRecord();
    releaseDump();
}

// Sets modes, JSON overrides and defaults. The engine and buffer pointers are overwritten without
// a release, so this has to run before any set-up. The status returned is that of the base class,
// and the remaining defaults are set even when it reports a failure.
int DIZSuperEISNode::initialize(DIZNodeCreateInfo* info) {
    m_eisReady = false;
    m_isVideo = false;
    if (info != nullptr && info->streamKind == 2) {
        m_isVideo = true;
        DIZ_LOGI(ALGO_SUPEREIS, "DIZSuperEISNode initialize video ");
    } else {
        DIZ_LOGI(ALGO_SUPEREIS, "DIZSuperEISNode initialize preivew");
    }
    // Masking the lowest bit accepts modes 4 and 5 together: 5 becomes 4, while 6 stays 6 and is
    // refused.
    if (info != nullptr && (info->eisMode & ~1u) == 4) {
        m_isHyperlapse = true;
        DIZ_LOGI(ALGO_SUPEREIS, "DIZSuperEISNode initialize HyperlapseMode");
    } else {
        m_isHyperlapse = false;
        DIZ_LOGI(ALGO_SUPEREIS, "DIZSuperEISNode initialize SuperEISMode");
    }
    const int status = DIZAlgoNode::init(info);
    m_outputFrameCount = 0;
    const void* value = nullptr;
    // The default is stored before the lookup, so a missing key leaves a usable value. The record
    // count below follows the same pattern.
    m_cropValue = 1.0f;
    if (superEisJsonFirst("com.diz.params.supereis.cropvalue", &value)) {
        std::memcpy(&m_cropValue, value, sizeof(float));
        DIZ_LOGI(ALGO_SUPEREIS, "cropValue %f", m_cropValue);
    }
    m_camCfgCount = 3;
    if (superEisJsonFirst("com.diz.params.supereis.camCfgCount", &value)) {
        std::memcpy(&m_camCfgCount, value, sizeof(uint32_t));
        DIZ_LOGI(ALGO_SUPEREIS, "camCfgCount %d", m_camCfgCount);
    }
    // The camera record walks and the loader's position table hold at most 8 records.
    if (m_camCfgCount < 1 || m_camCfgCount > kEisMaxCameraRecords) {
        const uint32_t clamped = m_camCfgCount < 1 ? 1 : kEisMaxCameraRecords;
        DIZ_LOGW(ALGO_SUPEREIS, "camCfgCount %u outside 1-8: %u", m_camCfgCount, clamped);
        m_camCfgCount = clamped;
    }
    isSupportHyperlapseV2 = false;
    if (superEisJsonFirst("com.tavro.hyperlapse.video.version", &value)) {
        int32_t version = 0;
        std::memcpy(&version, value, sizeof(version));
        // Only version 2 exactly turns the second hyperlapse version on. doInit then skips loading
        // the separate hyperlapse library.
        isSupportHyperlapseV2 = version == 2;
        DIZ_LOGI(ALGO_SUPEREIS, "get json data isSupportHyperlapseV2: %d", isSupportHyperlapseV2 ? 1 : 0);
    } else {
        DIZ_LOGD(ALGO_SUPEREIS, "get 'com.tavro.hyperlapse.v2.support' is null, use default isSupportHyperlapseV2: %d",
                 isSupportHyperlapseV2 ? 1 : 0);
    }
    m_videoDump = false;
    m_tmpbuffer = nullptr;
    m_eisEngine = nullptr;
    m_hyperlapseEngine = nullptr;
    m_frameTimestamp = 0;
    m_lastFrameTimestamp = 0;
    m_lastEnableTimestamp = 0;
    std::memset(&m_hyp2eis, 0, sizeof(m_hyp2eis));
    // This output size stands until something else sets it, and adjustRectangle divides by the
    // scale derived from it.
    m_streamWidth = 1920;
    m_streamHeight = 1080;
    return status;
}

// Performs the set-up on the calling thread. A null record gives -22, the Linux invalid-argument
// code. A failed engine set-up still returns 0: the node then runs without an engine.
int DIZSuperEISNode::doInit(AlgoPreviewProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "input param is NULL");
        return -22;
    }
    DIZTraceScope trace("DIZ SuperEIS doInit");
    // Stored for every stream kind, because adjustRectangle needs the input size even when the
    // set-up itself is skipped here.
    m_appInputWidth = uint32_t(data->streamGeometry[0]);
    m_appInputHeight = uint32_t(data->streamGeometry[1]);
    DIZ_LOGI(ALGO_SUPEREIS, "App Pass input w:%d,h:%d", m_appInputWidth, m_appInputHeight);
    // Set up once: a second doInit on a ready node (or one whose init thread runs) would open the
    // library again and lose the engine it holds.
    if (data->streamKind != 0 && !m_eisReady.load() && !m_initThread.joinable()) {
        doEISInit(data);
        if (m_isVideo && !isSupportHyperlapseV2) {
            doLoadHyperlib();
            // Set whatever the load returned. A load that fails after the library was opened
            // leaves its handle open, and doUninit closes that handle only under this flag.
            m_hyperlapseLibLoaded = true;
        }
    }
    DIZ_LOGI(ALGO_SUPEREIS, "X");
    return 0;
}

// Opens the engine library and finds its entry function. On failure no handle stays behind, so the
// teardown has nothing to close.
int DIZSuperEISNode::doLoadlib() {
    m_eisLibHandle = dizfs::dlopen(kEisLibPath, RTLD_LAZY);
    if (m_eisLibHandle == nullptr) {
        // dlerror may return null, which must not reach a %s format.
        const char* error = dlerror();
        DIZ_LOGE(ALGO_SUPEREIS, "eiseis dlopen libEIS.so failed %s", error != nullptr ? error : "");
        return -1;
    }
    m_eisLibGet = reinterpret_cast<PFN_EISLibGet>(dizfs::dlsym(m_eisLibHandle, kEisLibEntry));
    if (m_eisLibGet == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_SUPEREIS, "eiseis EISLibGet failed: %s", error != nullptr ? error : "");
        dizfs::dlclose(m_eisLibHandle);
        m_eisLibHandle = nullptr;
        return -1;
    }
    return 0;
}

// Loads the library, fills the configuration and creates the engine. It can run on the init
// thread, so other threads must wait for m_eisReady before they use the results.
int DIZSuperEISNode::doEISInit(AlgoPreviewProcessData* data) {
    AutoMemCalculator memory("superEisNode");
    const int64_t start = superEisMicros();
    int result = doLoadlib();
    // Without the library there is no table to call: the node becomes ready without an engine.
    mEISlib = result == 0 ? m_eisLibGet() : nullptr;
    // Whole microseconds elapsed (a one-second-boundary difference would be wrong past a second).
    DIZ_LOGI(ALGO_SUPEREIS, "load lib time: %d", int(superEisMicros() - start));
    // Comes before the creation because both the record count and the engine read the
    // configuration filled here.
    cfgInitialize(data);
    if (mEISlib != nullptr && mEISlib->create != nullptr) {
        const uint32_t count = m_eisCfg.camCfgCount < kEisMaxCameraRecords ? m_eisCfg.camCfgCount : kEisMaxCameraRecords;
        // Holds four floats, 16 bytes, for each camera record. If the allocation fails, both loops
        // are skipped and the coefficients simply stay in place.
        float* lags = static_cast<float*>(DIZMemTrace::Native::calloc(count == 0 ? 1 : count, 16, kSuperEisFile, __LINE__));
        for (uint32_t i = 0; i < count && lags != nullptr; ++i) {
            EIS_CAM_CFG_HEAD* head = m_eisCfg.camCfg != nullptr ? &m_eisCfg.camCfg[i].head
                                     : m_eisCfg.camNewCfg != nullptr ? &m_eisCfg.camNewCfg[i].head
                                                                     : nullptr;
            if (head == nullptr) break;
            // The lag coefficients are set aside and zeroed so that the engine is created without
            // them. They are put back right after, because correctTimeStamp applies the lag in the
            // node itself.
            std::memcpy(lags + 4 * i, head->lagCoeffs, 16);
            std::memset(head->lagCoeffs, 0, 16);
        }
        const int status = mEISlib->create(nullptr, &m_eisCfg, &m_eisEngine);
        // The restore comes before the status is looked at, so the coefficients return even when
        // the creation failed.
        for (uint32_t i = 0; i < count && lags != nullptr; ++i) {
            EIS_CAM_CFG_HEAD* head = m_eisCfg.camCfg != nullptr ? &m_eisCfg.camCfg[i].head
                                     : m_eisCfg.camNewCfg != nullptr ? &m_eisCfg.camNewCfg[i].head
                                                                     : nullptr;
            if (head == nullptr) break;
            std::memcpy(head->lagCoeffs, lags + 4 * i, 16);
        }
        DIZMemTrace::Native::free(lags, kSuperEisFile, __LINE__);
        DIZ_LOGI(ALGO_SUPEREIS, "createEngTime time: %d", int(superEisMicros() - start));
        if (status != 0) {
            DIZ_LOGE(ALGO_SUPEREIS, "eiseis Failed to create lib: %d", status);
            // A null engine is what the rest of the node tests for, so whatever a failed creation
            // left in the pointer is dropped.
            m_eisEngine = nullptr;
            result = -1;
        }
        const EisLibInfo* info = mEISlib->information != nullptr ? mEISlib->information() : nullptr;
        if (info != nullptr) {
            DIZ_LOGI(ALGO_SUPEREIS, "mEISlib libInfo: version %d-%d-%d-%d, build date: %s", info->version[0],
                     info->version[1], info->version[2], info->version[3],
                     info->buildDate != nullptr ? info->buildDate : "");
        }
    } else {
        result = -1;
    }
    m_previewStarted = false;
    // Set last, and on failure too: a frame that sees the flag finds the set-up finished, and the
    // teardown knows that there is a configuration to free.
    m_eisReady = true;
    return result;
}

// Loads the hyperlapse library and creates its engine. A failure leaves the engine null but the
// library open; doUninit or the destructor closes it.
int DIZSuperEISNode::doLoadHyperlib() {
    AutoMemCalculator memory("superEisHyperNode");
    m_hyperlapseLibHandle = dizfs::dlopen(kHyperlapseLibPath, RTLD_LAZY);
    if (m_hyperlapseLibHandle == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_SUPEREIS, "dlopen libhyperlapse.so failed %s", error != nullptr ? error : "");
        return -1;
    }
    m_hyperlapseLibGet = reinterpret_cast<PFN_HyperlapseLibGet>(dizfs::dlsym(m_hyperlapseLibHandle, kHyperlapseLibEntry));
    if (m_hyperlapseLibGet == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_SUPEREIS, "HYPERLAPSELibGet failed %s", error != nullptr ? error : "");
        return -1;
    }
    m_hyperlapseLib = m_hyperlapseLibGet();
    // The speed is part of the configuration given to the engine's creation, so it has to be
    // chosen before that call.
    m_hyperlapseCfg.speed = m_isHyperlapse ? 10 : 1;
    DIZ_LOGI(ALGO_SUPEREIS, "m_hyperlapseCfg.speed set to : %d", m_hyperlapseCfg.speed);
    const int status = m_hyperlapseLib != nullptr && m_hyperlapseLib->create_engine != nullptr
                           ? m_hyperlapseLib->create_engine(&m_hyperlapseCfg, &m_hyperlapseEngine)
                           : -1;
    if (status != 0) {
        DIZ_LOGE(ALGO_SUPEREIS, "m_hyperlapseLib Failed to create_engine: %d", status);
        m_hyperlapseEngine = nullptr;
        return -1;
    }
    // A status of 0 is only possible with a non-null library table, so the table can be read here
    // without another test.
    const EisLibInfo* version = m_hyperlapseLib->version != nullptr ? m_hyperlapseLib->version() : nullptr;
    if (version != nullptr) {
        sResetSupported = superEisVersionAtLeast(version->version, {2, 0, 1, 10});
        DIZ_LOGI(ALGO_SUPEREIS, "m_hyperlapseLib version: %d-%d-%d-%d, sResetSupported: %d", version->version[0],
                 version->version[1], version->version[2], version->version[3], sResetSupported.load() ? 1 : 0);
    }
    return 0;
}

// Runs the set-up in the background on a record of its own, since the caller's may be gone before
// the thread reads it. m_initThread must not be joinable at this point: assigning over a running
// std::thread ends the process.
void DIZSuperEISNode::startInitThread(AlgoPreviewProcessData* data) {
    m_initData = new AlgoPreviewProcessData(data);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(m_initData, sizeof(AlgoPreviewProcessData), kSuperEisFile, __LINE__));
    // The easing table is filled before the node turns ready, so no frame reads it meanwhile.
    m_initThread = std::thread([this] {
        bezier();
        doEISInit(m_initData);
    });
}

// Waits for both threads and then frees the init record, which the init thread reads until its
// end. Later calls find nothing to do, so doUninit and the destructor can both use it. It must not
// be called from either of the two threads.
void DIZSuperEISNode::joinThreads() {
    if (m_deferThread.joinable()) m_deferThread.join();
    if (m_initThread.joinable()) m_initThread.join();
    if (m_initData != nullptr) {
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_initData, kSuperEisFile, __LINE__));
        delete m_initData;
        m_initData = nullptr;
    }
}

// Closing comes before the delete so that the writer can finish its files. The null test allows a
// call from both doUninit and the destructor.
void DIZSuperEISNode::releaseDump() {
    if (m_dump == nullptr) return;
    m_dump->closeDumpFiles();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_dump, kSuperEisFile, __LINE__));
    delete m_dump;
    m_dump = nullptr;
}

// Takes the node down in dependency order: threads, dump writer, engine, library, configuration,
// queue. The part below the ready test runs once per set-up, so a second call does little more
// than the base class work.
int DIZSuperEISNode::doUninit(AlgoPreviewProcessData* data) {
    DIZTraceScope trace("DIZ SuperEIS doUninit");
    DIZAlgoNode::doUninit(data);
    // heldCount takes the queue lock itself, so it cannot be called from a block that already
    // holds it.
    DIZ_LOGI(ALGO_SUPEREIS, "Queue size%d", int(heldCount()));
    // The init and video-stop threads end before the engine, the configuration and the queue go.
    joinThreads();
    // The dump writer goes after the joins, not before them: a video stop still running after a
    // cancel writes its frames through it (freed first, the stop used a freed writer).
    releaseDump();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_processedFrame = 0;
    }
    if (m_eisEngine != nullptr && m_eisEngine->ops->destroy != nullptr) m_eisEngine->ops->destroy(m_eisEngine);
    m_eisEngine = nullptr;
    // A pause between the engine's destroy and the close of its library.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (m_eisReady.load()) {
        m_eisReady = false;
        if (m_eisLibHandle != nullptr) dizfs::dlclose(m_eisLibHandle);
        m_eisLibHandle = nullptr;
        mEISlib = nullptr;
        JsonUtils::freeConfiguration(&m_eisCfg);
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            while (!m_frameQueue.empty()) {
                AlgoPreviewProcessData* record = m_frameQueue.front();
                m_frameQueue.pop_front();
                // Records still waiting belong to the pipeline and are handed back to it, each one
                // after it has left the queue.
                if (mPipeline != nullptr) mPipeline->dropParams(record);
            }
            releaseOwnRecord();
        }
        DIZ_LOGI(ALGO_SUPEREIS, "X");
        // The hyperlapse part exists only for video nodes whose doInit tried to load it. As above,
        // the engine goes before its library.
        if (m_isVideo && m_hyperlapseLibLoaded) {
            if (m_hyperlapseEngine != nullptr && m_hyperlapseEngine->ops->destroy != nullptr)
                m_hyperlapseEngine->ops->destroy(m_hyperlapseEngine);
            m_hyperlapseEngine = nullptr;
            if (m_hyperlapseLibHandle != nullptr) dizfs::dlclose(m_hyperlapseLibHandle);
            m_hyperlapseLibHandle = nullptr;
            m_hyperlapseLib = nullptr;
            m_hyperlapseLibLoaded = false;
        }
        m_previewStarted = false;
        if (m_tmpbuffer != nullptr) DIZMemTrace::HardwareBuff::release(m_tmpbuffer, kSuperEisFile, __LINE__);
        m_tmpbuffer = nullptr;
    }
    return 0;
}

// Ends a recording without waiting for the stop it starts: the closing work of a video node runs
// on a thread of its own.
int DIZSuperEISNode::doCancel(AlgoPreviewProcessData*) {
    uint64_t processed = 0;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Copied under the lock so that the log line can be written without holding it.
        processed = m_processedFrame;
    }
    DIZ_LOGI(ALGO_SUPEREIS, "m_processedFrame:%llu", static_cast<unsigned long long>(processed));
    // Called before the lock is taken, because it may join an earlier stop, and joining with the
    // lock held would block for good if that stop needed the lock.
    if (m_isVideo) eisEngineDeferThreadCreate();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_processedFrame = 0;
    return 0;
}

int DIZSuperEISNode::eisEngineDeferThreadCreate() {
    // A stop still running ends before the next one starts.
    if (m_deferThread.joinable()) m_deferThread.join();
    // The join above also matters for the assignment itself, since replacing a joinable
    // std::thread terminates the process.
    m_deferThread = std::thread([this] { doProcessVideoStop(); });
    return 0;
}

// Frees the node's own preview record and its entry in the memory tracer. The pointer is cleared,
// so a repeated call has no effect.
void DIZSuperEISNode::releaseOwnRecord() {
    if (m_previewCopy == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(m_previewCopy, kSuperEisFile, __LINE__));
    delete m_previewCopy;
    m_previewCopy = nullptr;
}

// The caller must hold m_queueLock, as reset, getEnable and the camera change do. Both engines
// drop their history, and the timestamps, the quick EIS mark and the output count start again with
// them.
void DIZSuperEISNode::resetState() {
    if (m_eisEngine != nullptr && m_eisEngine->ops->reset != nullptr) m_eisEngine->ops->reset(m_eisEngine);
    if (m_hyperlapseEngine != nullptr && sResetSupported.load() && m_hyperlapseEngine->ops->reset != nullptr)
        m_hyperlapseEngine->ops->reset(m_hyperlapseEngine);
    m_hyperlapseTimestamp = 0;
    m_quickEisDone = false;
    std::memset(&m_hyp2eis, 0, sizeof(m_hyp2eis));
    m_outputFrameCount = 0;
}

// The entry for callers without the lock. The mutex is not recursive, so code that already holds
// it calls resetState directly.
void DIZSuperEISNode::reset() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    resetState();
}

size_t DIZSuperEISNode::heldCount() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_frameQueue.size();
}

uint64_t DIZSuperEISNode::processedFrames() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_processedFrame;
}

// The queue lock covers the whole test: its engine resets must not meet the video stop's.
bool DIZSuperEISNode::getEnable(AlgoPreviewProcessData* record) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    // These stream kinds do not use the quick EIS states, which are cleared, and the answer is
    // left to the base class.
    if (record != nullptr && (record->streamKind == 9 || record->streamKind == 10)) {
        m_quickEisRequest = false;
        m_quickEisActive = false;
        // The difference is read as signed, so a timestamp that steps backwards is negative and
        // does not count as a pause. From 1000000, a frame at 1300001 resets and one at 1300000
        // does not. Video nodes are left out, so a gap does not break a recording.
        if (int64_t(m_frameTimestamp - m_lastEnableTimestamp) >= int64_t(kEnablePause) && !m_isVideo) resetState();
        m_lastEnableTimestamp = m_frameTimestamp;
        return DIZAlgoNode::getEnable(record);
    }
    const int32_t quick = record != nullptr ? dizrec::getInt32(record->pParamsHolder, "quick_video_eis", 0) : 0;
    if (quick == 0 && !m_quickEisActive && !m_quickEisRequest) {
        // Setting the flag makes this branch run once. It detaches the metadata pointer of the
        // oldest waiting frame when there is one.
        m_quickEisRequest = true;
        if (m_eisReady.load() && !m_frameQueue.empty() && !m_frameQueue.front()->inputImages.empty())
            m_frameQueue.front()->inputImages[0].metadata = nullptr;
    }
    // resetState clears the done mark as well, so a finished quick session leads to a single
    // reset.
    if (m_quickEisDone) resetState();
    if (!DIZAlgoNode::getEnable(record)) return false;
    // A direct request enables the node at once. Without one, it stays enabled while a quick
    // session is active.
    if (quick == 1) return true;
    return m_quickEisActive;
}

// Computes a centred crop with the input's aspect ratio and the user's zoom. The full frame is
// written first and stays as the answer whenever no sensible crop can be derived.
int DIZSuperEISNode::calcISPCrop(unsigned, int fullWidth, int fullHeight, GT_RECT* crop) {
    if (crop == nullptr) return 0;
    *crop = GT_RECT{0, 0, fullWidth, fullHeight};
    int32_t ife[4];
    int32_t ipe[4];
    // Copied into integers because the two crops are kept as raw bytes. Their scales serve the log
    // only; the result uses the user crop.
    std::memcpy(ife, m_ifeCrop, sizeof(ife));
    std::memcpy(ipe, m_ipeCrop, sizeof(ipe));
    auto scaleOf = [](const int32_t* r) {
        // The crop is taken as centred, so its width plus twice its left margin is the full width.
        // A margin of 1000 and a width of 2000 give 4000 and a scale of 0.5.
        const int32_t span = r[2] + 2 * r[0];
        return span != 0 ? float(r[2]) / float(span) : 1.0f;
    };
    DIZ_LOGD(ALGO_SUPEREIS, "m_ifeCrop: [%d, %d, %d, %d], ifeAppliedScaling: %f", ife[0], ife[1], ife[2], ife[3],
             scaleOf(ife));
    DIZ_LOGD(ALGO_SUPEREIS, "m_ipeCrop: [%d, %d, %d, %d], ipeAppliedScaling: %f", ipe[0], ipe[1], ipe[2], ipe[3],
             scaleOf(ipe));
    const float scale = scaleOf(m_userCrop);
    DIZ_LOGD(ALGO_SUPEREIS, "m_userCrop: [%d, %d, %d, %d], scale: %f", m_userCrop[0], m_userCrop[1], m_userCrop[2],
             m_userCrop[3], scale);
    const float inputWidth = float(m_eisCfg.frameSize[0]);
    const float inputHeight = float(m_eisCfg.frameSize[1]);
    // Zero widths or heights leave the full frame; so does a user crop without a span (no zoom
    // to take from it: its scale has no value).
    const bool noScale = m_userCrop[2] + 2 * m_userCrop[0] == 0;
    if (fullWidth <= 0 || fullHeight <= 0 || inputWidth <= 0 || inputHeight <= 0 || noScale) {
        DIZ_LOGI(ALGO_SUPEREIS, "updated cropRegion: [%d, %d, %d, %d], inputw: %d, inputh: %d", crop->x, crop->y,
                 crop->width, crop->height, int(inputWidth), int(inputHeight));
        return 0;
    }
    // Dividing the input by the larger ratio gives the biggest rectangle of its shape inside the
    // full frame. For a full size of 4000x3000 and an input of 2000x1000 the ratio is 0.5 and the
    // rectangle 4000x2000. A scale of 0.5 halves it to 2000x1000, placed at 1000, 1000.
    const float r = std::max(inputWidth / float(fullWidth), inputHeight / float(fullHeight));
    crop->x = std::max(0, int((float(fullWidth) - scale * (inputWidth / r)) * 0.5f + 0.5f));
    crop->y = std::max(0, int((float(fullHeight) - scale * (inputHeight / r)) * 0.5f + 0.5f));
    // Taking the margin from both sides keeps the crop centred, and the clamps keep sizes from
    // going negative.
    crop->width = std::max(0, fullWidth - 2 * crop->x);
    crop->height = std::max(0, fullHeight - 2 * crop->y);
    DIZ_LOGI(ALGO_SUPEREIS, "updated cropRegion: [%d, %d, %d, %d], inputw: %d, inputh: %d", crop->x, crop->y,
             crop->width, crop->height, int(inputWidth), int(inputHeight));
    return 0;
}

// Compares the first rectangle with the active array and drops all faces when it lies beyond it.
// Count and pointer are cleared together so that later code sees a frame without faces.
void DIZSuperEISNode::checkFaceRect() {
    if (m_faceRect == nullptr || m_faceNum < 1 || m_activeArray == nullptr) return;
    const int32_t w = m_activeArray[2];
    const int32_t h = m_activeArray[3];
    if (m_faceRect[0] > w || m_faceRect[2] > w || m_faceRect[1] > h || m_faceRect[3] > h) {
        m_faceNum = 0;
        m_faceRect = nullptr;
        DIZ_LOGW(ALGO_SUPEREIS, "m_faceRect error, clear!");
    }
}

// Returns -1 without an engine and leaves the output rectangle as the caller set it.
int DIZSuperEISNode::getAdjustedRectangle(GT_RECT* in, GT_RECT* out) {
    if (m_eisEngine == nullptr || m_eisEngine->ops->adjustedRectangle == nullptr) return -1;
    return m_eisEngine->ops->adjustedRectangle(m_eisEngine, in, 0, out);
}

// Moves the face rectangles through the stabilisation: from active array to input coordinates,
// through the engine, and back by way of the output size into the frame's metadata. It relies on
// the members that getEISAlgoMetaData filled for the same frame.
int DIZSuperEISNode::adjustRectangle(AlgoPreviewProcessData* record) {
    if (m_activeArray == nullptr) {
        DIZ_LOGE(ALGO_SUPEREIS, "Unable to get meta data for ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE");
        return -1;
    }
    if (m_faceRect == nullptr) {
        DIZ_LOGI(ALGO_SUPEREIS, "Unable to get meta data for ANDROID_STATISTICS_FACE_RECTANGLES");
        return -1;
    }
    const int32_t W = m_activeArray[2];
    const int32_t H = m_activeArray[3];
    if (W == 0 || H == 0) {
        DIZ_LOGE(ALGO_SUPEREIS, "active Array Size is 0!");
        return -1;
    }
    // Ten faces of four values fill the local array exactly.
    const uint32_t n = m_faceNum > 10 ? 10 : m_faceNum;
    if (n < 1) return 0;
    const float sIn = float(m_appInputWidth) / float(W);
    const float sOut = float(m_streamWidth) / float(W);
    // Widths are matched by the scale, and the surplus height is cut equally at top and bottom. An
    // active array of 4000x3000 and an input of 2000x1000 give a scale of 0.5, a scaled height of
    // 1500 and an offset of 250.
    const int32_t hIn = int32_t(sIn * float(H) - float(m_appInputHeight)) / 2;
    const int32_t hOut = int32_t(sOut * float(H) - float(m_streamHeight)) / 2;
    int32_t faces[40];
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t* f = m_faceRect + 4 * i;
        // With those numbers the face 400, 1000, 800, 1400 becomes 200, 250, 400, 450. Corners are
        // inclusive, so the width and height passed on are 201.
        const int32_t x0 = int32_t(sIn * float(f[0]));
        const int32_t y0 = int32_t(sIn * float(f[1]) - float(hIn));
        const int32_t x1 = int32_t(sIn * float(f[2]));
        const int32_t y1 = int32_t(sIn * float(f[3]) - float(hIn));
        GT_RECT in{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        GT_RECT out{0, 0, 0, 0};
        getAdjustedRectangle(&in, &out);
        // Reverses the steps with the output scale and offset, taking off the 1 that was added for
        // inclusive corners. If the engine changes nothing and the output is 2000x1000 too, the
        // face returns to 400, 1000, 800, 1400.
        faces[4 * i] = int32_t(float(out.x) / sOut);
        faces[4 * i + 1] = int32_t(float(out.y + hOut) / sOut);
        faces[4 * i + 2] = int32_t(float(out.x + out.width - 1) / sOut);
        faces[4 * i + 3] = int32_t(float(hOut - 1 + out.y + out.height) / sOut);
    }
    if (record == nullptr || record->inputImages.empty()) return -1;
    return DIZMetadata::setMetadata(record->inputImages[0].metadata, ANDROID_STATISTICS_FACE_RECTANGLES, faces,
                                    int(4 * n));
}

// Exchanges the frame contents of two records while each record object stays where it is. Both
// need an input image, and extra images must be present in both or in neither; otherwise nothing
// is touched and the result is false.
bool DIZSuperEISNode::swapAlgoPreviewProcessData(AlgoPreviewProcessData* current, AlgoPreviewProcessData* held,
                                                 bool swapOutput) {
    if (current == nullptr || held == nullptr || current->inputImages.empty() || held->inputImages.empty() ||
        current->extraImages.empty() != held->extraImages.empty()) {
        DIZ_LOGE(ALGO_SUPEREIS, "swap refused: a record without the image entries the exchange needs");
        return false;
    }
    if (swapOutput && (current->outputImages.empty() || held->outputImages.empty())) {
        DIZ_LOGE(ALGO_SUPEREIS, "swap of the output images refused: a record without an output image");
        // Missing output images cancel only their own part. The rest is still exchanged and the
        // call returns true.
        swapOutput = false;
    }
    // Exchanged in place, member by member: no temporary record is needed.
    swapFrameContentWords(*current, *held);
    // All four words after identity and the whole surface block travel here.
    std::swap(current->physicCameraId, held->physicCameraId);
    std::swap(current->reserved200, held->reserved200);
    // Testing one record is enough, as the check at the top made sure that both agree.
    if (!current->extraImages.empty()) std::swap(current->extraImages[0], held->extraImages[0]);
    std::swap(current->inputImages[0], held->inputImages[0]);
    if (swapOutput) std::swap(current->outputImages[0], held->outputImages[0]);
    return true;
}

}  // namespace android
