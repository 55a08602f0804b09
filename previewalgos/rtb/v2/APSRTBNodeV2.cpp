// The generation-2 preview bokeh node: creation with the shared adapter, init and release under
// the class mutex, the library's worker threads, cancel and the enable test.
#include "rtb/v2/APSRTBNodeV2.h"

#include <algorithm>
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "dizcommon/DIZRecordRelease.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"

namespace android {

// Guards the shared adapter pointer, its share count and each node's m_holdsAdapter. The helpers
// deleteAdapter and dropAdapter expect it to be held, while bindAdapter takes it itself.
std::mutex APSRTBNodeV2::m_Mutex;
DIZAlgoBase_V2* APSRTBNodeV2::gBokehPreivew = nullptr;
// Number of nodes whose m_holdsAdapter is true. The adapter lives as long as this is above zero.
int32_t APSRTBNodeV2::gBokehPreivewRefs = 0;
// Process-wide, not per node: set by doInit and cleared by doUninit.
uint8_t g_fallbackStatus = 0;

namespace {

constexpr const char* kFile = "APSRTBNodeV2";
constexpr const char* kLib = "/odm/lib64/libTZAlgoCamPreviewDualPortrait.so";
constexpr const char* kAlgoName = "TAVRO_BOKEH_PREVIEW";

// The library's init record (312 bytes, read by the library at these offsets).
struct RTBInitRecordV2 {
    void* master;          // 0
    void* slave;           // 8
    void* output;          // 16
    int32_t calibType;     // 24
    // Spells out the gap after the 32-bit field so that the next pointer starts at 32; pad52 does
    // the same before offset 56.
    int32_t pad28;
    void* calib;           // 32
    void* imageInfo;       // 40
    int32_t mode;          // 48
    int32_t pad52;
    void* threads;         // 56
    uint8_t reserved[248];
};
// Stops the build if a field change moves the offsets: 56 + 8 + 248 = 312, which holds only with
// 8-byte pointers.
static_assert(offsetof(RTBInitRecordV2, threads) == 56 && sizeof(RTBInitRecordV2) == 312, "312-byte init record");

// Deletes the shared adapter (callers hold m_Mutex); unload first when it was loaded.
void deleteAdapter(bool unload) {
    DIZAlgoBase_V2* a = APSRTBNodeV2::gBokehPreivew;
    if (a == nullptr) return;
    // Unloading goes through the adapter object and so has to come before the delete. It is left
    // out when loading itself failed.
    if (unload) a->unLoadAlgoAPI();
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(a, kFile, __LINE__));
    delete a;
    APSRTBNodeV2::gBokehPreivew = nullptr;
    // Pointer and count are reset together, so the next bindAdapter creates and loads a new
    // adapter.
    APSRTBNodeV2::gBokehPreivewRefs = 0;
}

// Binds the shared adapter for a new node, or counts the node in when one is bound already.
void bindAdapter(APSRTBNodeV2* node) {
    std::lock_guard<std::mutex> lock(APSRTBNodeV2::m_Mutex);
    if (APSRTBNodeV2::gBokehPreivew == nullptr) {
        auto* a = new (std::nothrow) DIZAlgoBase_V2();
        // Without memory the node simply holds no share, and doRTBInit later finds that out
        // through m_holdsAdapter.
        if (a == nullptr) return;
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(a, sizeof(DIZAlgoBase_V2), kFile, __LINE__));
        APSRTBNodeV2::gBokehPreivew = a;
        const int rc = a->loadAlgoAPI(kLib, kAlgoName);
        // A failed load removes the adapter again, so the next node created makes a fresh attempt.
        if (rc != 0) {
            deleteAdapter(false);
            DIZ_LOGE(ALGO_RTB, "loadAlgoAPI failed: %d", rc);
            return;
        }
        DIZ_LOGI(ALGO_RTB, "loadAlgoAPI success!");
    }
    ++APSRTBNodeV2::gBokehPreivewRefs;
    node->m_holdsAdapter = true;
}

// This node's share of the adapter ends; the last share unloads and deletes it (under m_Mutex).
void dropAdapter(APSRTBNodeV2* node) {
    // The flag lets a node give up its share only once, even though doUninit and the destructor
    // may both get here.
    if (!node->m_holdsAdapter) return;
    node->m_holdsAdapter = false;
    // With two nodes the count goes from 2 to 1 and the adapter stays; from 1 to 0 the library is
    // uninitialized, then unloaded and deleted, in that order.
    if (APSRTBNodeV2::gBokehPreivew == nullptr || --APSRTBNodeV2::gBokehPreivewRefs > 0) return;
    APSRTBNodeV2::gBokehPreivew->uninitAlgo(nullptr);
    deleteAdapter(true);
}

}  // namespace

APSRTBNodeV2::~APSRTBNodeV2() {
    // Releases the share of a node that is destroyed without a prior doUninit. The mutex is not
    // recursive, so the destructor must not run while the same thread holds it.
    std::lock_guard<std::mutex> lock(m_Mutex);
    dropAdapter(this);
    freeCalibdata(&m_calib);
}

DIZAlgoNode* APSRTBNodeV2::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSRTBNodeV2>(info, kFile, __LINE__, [](APSRTBNodeV2* node, DIZNodeCreateInfo* record) {
        // The adapter is bound before init and takes the mutex only for that step. A failed bind
        // is logged but does not change the returned code.
        bindAdapter(node);
        const int rc = node->init(record);
        if (gBokehPreivew == nullptr) DIZ_LOGE(ALGO_RTB, "gBokehPreivew is null");
        return rc;
    });
}

int APSRTBNodeV2::initialize(DIZNodeCreateInfo* info) {
    // The temporary node never goes through bindAdapter, so this call adds no share to the
    // adapter.
    APSRTBNodeV2 probe;
    return probe.init(info);
}

bool APSRTBNodeV2::getEnable(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL");
        return true;
    }
    const int aiColor = param<int>(frame, "aicolor_enable", 0);
    // A missing rtb_enable reads as 0 here but as 1 in the return below: it does not request a
    // reset, yet it leaves the node enabled.
    const int rtb = param<int>(frame, "rtb_enable", 0);
    // Detects the change from aicolor to blur. A frame with aicolor_enable 1 sets the flag; a
    // later one with 0 and rtb_enable 1 requests a reset and clears the flag, so the request is
    // made once per change.
    if (aiColor != 0) {
        m_aiColorActive = 1;
    } else if (rtb != 0 && m_aiColorActive != 0) {
        DIZ_LOGD(ALGO_RTB, "from aicolor to blur, set rtbneedreset!");
        m_rtbNeedReset = 1;
        m_aiColorActive = 0;
    }
    return DIZAlgoNode::getEnable(frame) && param<int>(frame, "rtb_enable", 1) == 1;
}

int APSRTBNodeV2::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL");
        return -22;
    }
    DIZTimer timer(7, DIZTimer::thirdPartyAlgoTimerFunc);
    // The base class init runs before the mutex is taken; everything after it, including the
    // library's init, is serialized between nodes.
    DIZAlgoNode::doInit(frame);
    std::lock_guard<std::mutex> lock(m_Mutex);
    AutoMemCalculator mem("rtbNode");
    const int rc = doRTBInit(frame);
    DIZ_LOGI(ALGO_RTB, "rtb init rc = %d", rc);
    m_dualOis = nodeDebugProperty("cam.diz.bokeh.dualois.enable", 1);
    m_eisDump = nodeDebugProperty("cam.diz.rtb.eis.dump", 0);
    readInitTail(m_eisDump != 0, false);
    g_fallbackStatus = isPortrait6xFallback(frame->pParamsHolder) ? 1 : 0;
    return rc;
}

int APSRTBNodeV2::doRTBInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_RTB, "E");
    // Both blocks are cleared first because the steps below fill them again before the library
    // gets pointers into them.
    std::memset(&m_params, 0, sizeof(m_params));
    std::memset(&m_paramsV2, 0, sizeof(m_paramsV2));
    size_t count = 0;
    if (const void* v = rtbJsonValues("com.tavro.diz.rtb.bindCpuCores", &count); v != nullptr && count > 0) {
        const int mask = *static_cast<const int32_t*>(v);
        // A mask of 255 means no binding, so the call is left out.
        if (mask != 255) DIZCmdThread::bindCpuCores(mask);
        DIZ_LOGD(LOGIC, "DIZ RTB doProcess bindCpuMask: %d", mask);
    }
    if (const void* v = rtbJsonValues("com.tavro.diz.rtb.moving.acce.threshold", &count); v != nullptr && count > 0) {
        m_acceThreshold = *static_cast<const int32_t*>(v);
        DIZ_LOGI(ALGO_RTB, "DIZ RTB acce threshold: %d", m_acceThreshold);
    }
    setDumpInfo();
    m_logLevel = rtbLibraryLogLevel();
    const void* v = rtbJsonValues("com.tavro.diz.params.rtb.lowlight.filter.portrait", &count);
    if (v != nullptr && count == 1) {
        m_lowLightFilterPortrait = *static_cast<const int32_t*>(v);
    } else {
        DIZ_LOGW(ALGO_RTB, "lowlight.filter.portrait get failed !!!");
    }
    if ((v = rtbJsonValues("com.tavro.diz.params.rtb.lowlight.rtbmsg.thresh", &count)) != nullptr && count >= 8) {
        const auto* t = static_cast<const int32_t*>(v);
        const int32_t mode = param<int>(frame, "operation_mode", 32785);
        // The mode is tested before the camera: mode 32784 takes entry 2 even for camera 1,
        // otherwise camera 1 takes entry 1 and the rest entry 0. A missing mode reads as 32785.
        m_lowLightRtbMsgThresh = mode == 32784 ? t[2] : frame->cameraId == 1 ? t[1] : t[0];
        DIZ_LOGI(ALGO_RTB, "m_lowLightRtbMsgThresh: %d", m_lowLightRtbMsgThresh);
    } else {
        DIZ_LOGW(ALGO_RTB, "lowlight.rtbmsg.thresh get failed !!!");
    }
    v = rtbJsonValues("com.tavro.diz.params.bokeh.izoom", &count);
    // Falls back to 0 when the value is absent, unlike the two low light settings above, which
    // then keep what they had.
    m_izoomSupport = v != nullptr && count > 0 ? *static_cast<const uint8_t*>(v) : 0;
    // Needed by setRtbWorkerThreadUx after a successful init; if it is null, the threads just keep
    // their priority.
    m_dataCallback = dizrec::readAddress(frame->pParamsHolder, "jni_custom_data_callback_ptr");

    // The three records are dropped on return; the call is made for the stream geometry that the
    // init record points to.
    rtb::image_data_t scratch[3];
    getCameraStreamInfo(frame, &scratch[0], &scratch[1], &scratch[2]);
    // Loads the calibration and the camera image sizes, so it has to precede the init record that
    // refers to them.
    updInitializeParams(frame);

    int rc = 0;
    if (gBokehPreivew == nullptr || !m_holdsAdapter) {
        DIZ_LOGE(ALGO_RTB, "gBokehPreivew is null");
    } else {
        // Value-initialized, so the padding fields and the reserved bytes reach the library as
        // zeros.
        RTBInitRecordV2 record{};
        record.master = &m_streamInfo[0];
        record.slave = &m_streamInfo[1];
        record.output = &m_streamInfo[2];
        record.calibType = m_calibType;
        record.calib = &m_calib;
        record.imageInfo = &m_paramsV2.cameraImageInfo;
        record.mode = m_initMode;
        // Cleared for each init, so no earlier init's thread ids stand in for ones the library leaves out.
        std::memset(&m_workerThreads, 0, sizeof(m_workerThreads));
        record.threads = &m_workerThreads;
        rc = gBokehPreivew->initAlgo(&record, m_logLevel);
        if (rc != 0) {
            // Another node's share keeps the adapter; the last one goes with its library.
            if (--gBokehPreivewRefs <= 0) deleteAdapter(true);
            // The share was already given back by the decrement above; clearing the flag keeps the
            // destructor from counting it down a second time.
            m_holdsAdapter = false;
            DIZ_LOGE(ALGO_RTB, "initAlgo failed: %d", rc);
        } else {
            // doUninit calls doRTBDeInit only when this is set.
            m_rtbEngineInitialized = 1;
            DIZ_LOGI(ALGO_RTB, "initAlgo success.");
            // Possible only after initAlgo, which is what fills in the thread ids.
            setRtbWorkerThreadUx(true);
        }
    }
    // The calibration is needed during initAlgo only and is freed on success and failure alike.
    freeCalibdata(&m_calib);
    DIZ_LOGI(ALGO_RTB, "X");
    return rc;
}

void APSRTBNodeV2::updInitializeParams(AlgoPreviewProcessData* frame) {
    parseRtbParams(frame);
    // Frees data from an earlier load before m_calib is filled again. If loading fails, this is
    // logged and the init goes on.
    freeCalibdata(&m_calib);
    if (getCalibData(frame, &m_calib, m_calibType) == 0) {
        printCalibdata(&m_calib, "default");
    } else {
        DIZ_LOGE(ALGO_RTB, "getCalibData failed, rc = %d", -1);
    }
    getCameraImageInfoV2();
}

void APSRTBNodeV2::setRtbWorkerThreadUx(bool on) {
    if (m_dataCallback == nullptr) {
        DIZ_LOGW(ALGO_RTB, "set rtb workerThread ux failed! dataCallback nullptr");
        return;
    }
    // The count comes from the library; the clamp turns -1 into 0 and 70 into 64, which bounds the
    // loop over the ids.
    const int32_t n = std::clamp(m_workerThreads.count, 0, 64);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t tid = m_workerThreads.tids[i];
        if (on) {
            DIZCmdThread::setUxthread(tid, m_workerThreads.uxValue, m_dataCallback);
            DIZ_LOGD(ALGO_RTB, "rtb report ux tid: %d, ux prop: %d", tid, m_workerThreads.uxValue);
        } else {
            DIZCmdThread::setUxthread(tid, 0, m_dataCallback);
            DIZ_LOGD(ALGO_RTB, "rtb release ux tid: %d", tid);
        }
    }
}

// The caller must hold m_Mutex, because dropAdapter changes the shared count. The thread settings
// are withdrawn first, since dropping the last share unloads the library that owns those threads.
int APSRTBNodeV2::doRTBDeInit() {
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit E");
    setRtbWorkerThreadUx(false);
    dropAdapter(this);
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit X");
    return 0;
}

int APSRTBNodeV2::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGI(ALGO_RTB, "E");
    // A null frame is only logged; the clean-up below does not need it.
    if (frame == nullptr) DIZ_LOGE(ALGO_RTB, "input param is NULL");
    DIZTimer timer(7, DIZTimer::thirdPartyAlgoTimerFunc);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The flag is cleared right after, so a second doUninit does not release the library again.
    if (m_rtbEngineInitialized != 0) doRTBDeInit();
    m_rtbEngineInitialized = 0;
    freeCalibdata(&m_calib);
    // The files are closed only if dumping was enabled when doInit read the property.
    if (m_eisDump != 0) m_sampleFiles.closeDumpFiles();
    m_isIzoomMode = 0;
    g_fallbackStatus = 0;
    DIZ_LOGI(ALGO_RTB, "X");
    return 0;
}

}  // namespace android
