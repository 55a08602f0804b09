// The generation-0 preview bokeh node: creation, the library's entry table (bound in slot order,
// required entries fail the load), node init and release under the class mutex, cancel,
// priority, the enable test and the capture side's reference render.
#include "rtb/v0/APSRTBNode.h"
#include "rtb/v0/APSRTBLibTable.h"

#include <dlfcn.h>

#include <cstring>
#include <new>
#include <string>

#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeParams.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"
#include "DIZTimer.h"

namespace android {

RTBFuncTable* APSRTBNode::m_funcRTBHandle = nullptr;
void* APSRTBNode::m_algoHandle = nullptr;
std::mutex APSRTBNode::m_Mutex;

namespace {

constexpr const char* kFile = "APSRTBNode.cpp";
constexpr const char* kRearLib = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFrontLib = "/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";

enum class Need { Required, Optional, EffectPair };

struct EntryRow {
    size_t slot;
    const char* name;
    Need need;
    const char* missing;  // the line logged when the entry is absent
};

// Lookup order: slot 5 before 4, 15 before 14; slot 20 is never bound.
constexpr EntryRow kEntries[] = {
    {1, "rtbInitialize", Need::Required, "loadlibrary: find rtbInitialize error"},
    {2, "rtbGetVersion", Need::Required, "loadlibrary: find rtbGetVersion error"},
    {3, "rtbSetLogLevel", Need::Required, "loadlibrary: find rtbSetLogLevel error"},
    {5, "rtbSetCalibDataType", Need::Required, "loadlibrary: find rtbSetCalibDataType error"},
    {4, "rtbSetCalibData", Need::Required, "loadlibrary: find rtbSetCalibData error"},
    {6, "rtbSetCameraImageInfo", Need::Required, "loadlibrary: find rtbSetCameraImageInfo error"},
    {7, "rtbSetInputRotation", Need::Required, "loadlibrary: find rtbSetInputRotation error"},
    {8, "rtbSetInputRotationDegree", Need::Optional, "loadlibrary: find rtbSetInputRotationDegree error"},
    {9, "rtbAllocSDKMem", Need::Required, "loadlibrary: find rtbAllocSDKMem error"},
    {10, "rtbSetDepthMapSize", Need::Required, "loadlibrary: find rtbSetDepthMapSize error"},
    {11, "rtbCalcDepthMap", Need::Required, "loadlibrary: find rtbCalcDepthMap error"},
    {12, "rtbGetDepthMapBufLen", Need::Required, "loadlibrary: find rtbGetDepthMapBufLen error"},
    {13, "rtbGetDepthData", Need::Required, "loadlibrary: find rtbGetDepthData error"},
    {15, "rtbdvAridoEffectTimeStamp", Need::Optional, nullptr},
    {14, "rtbdvAridoEffect", Need::EffectPair, "loadlibrary: find rtbdvAridoEffect error"},
    {16, "rtbsetBackGroundBright", Need::Required, "loadlibrary: find rtbsetBackGroundBright error"},
    {17, "rtbsetForeGroundBright", Need::Required, "loadlibrary: find rtbsetForeGroundBright error"},
    {18, "rtbdoblurBesidesFace", Need::Required, "loadlibrary: find rtbdoblurBesidesFace error"},
    {19, "rtbdeInitialize", Need::Required, "loadlibrary: find rtbdeInitialize error"},
    {21, "rtbOcclusionDetect", Need::Required, "loadlibrary: find rtbOcclusionDetect error"},
    {22, "rtbGetCalibData", Need::Optional, "loadlibrary:  can't find rtbGetCalibData"},
    {23, "rtbSetOISValue", Need::Optional, "loadlibrary:  can't find rtbSetOISValue"},
    {24, "rtbSetOISMultiValue", Need::Optional, "loadlibrary:  can't find rtbSetOISMultiValue"},
    {25, "rtbQuickProcess", Need::Optional, "loadlibrary:  can't find rtbQuickProcess"},
    {26, "rtbSetFrameRatio", Need::Optional, "loadlibrary:  can't find rtbSetFrameRatio"},
};

// Releases an instance left by an earlier init (a failed later step or another node's init).
void releaseHeldInstance() {
    if (APSRTBNode::m_algoHandle == nullptr) return;
    if (APSRTBNode::m_funcRTBHandle != nullptr && APSRTBNode::m_funcRTBHandle->rtbdeInitialize != nullptr)
        APSRTBNode::m_funcRTBHandle->rtbdeInitialize(&APSRTBNode::m_algoHandle);
    APSRTBNode::m_algoHandle = nullptr;
}

}  // namespace

const void* rtbJsonValues(const char* key, size_t* count) {
    const void* values = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &values, count, "");
    return values;
}

DIZAlgoNode* APSRTBNode::create(DIZNodeCreateInfo* info) {
    return createTrackedNode<APSRTBNode>(info, kFile, __LINE__);
}

int APSRTBNode::initialize(DIZNodeCreateInfo* info) {
    APSRTBNode probe;
    return probe.init(info);
}

int APSRTBNode::getPriority() {
    return DIZJsonParser::getJsonValue<int>(std::string("com.tavro.diz.priority.") + getNodeName(), -2);
}

bool APSRTBNode::getEnable(AlgoPreviewProcessData* frame) {
    const int aiColor = param<int>(frame, "aicolor_enable", 0);
    const int rtb = param<int>(frame, "rtb_enable", 0);
    if (aiColor != 0) {
        m_aiColorActive = 1;
    } else if (rtb != 0 && m_aiColorActive != 0 && m_funcRTBHandle != nullptr &&
               m_funcRTBHandle->rtbdvAridoEffectTimeStamp != nullptr) {
        DIZ_LOGD(ALGO_RTB, "from aicolor to blur, set rtbneedreset!");
        m_rtbNeedReset = 1;
        m_aiColorActive = 0;
    }
    return DIZAlgoNode::getEnable(frame) && param<int>(frame, "rtb_enable", 1) == 1;
}

int APSRTBNode::doLoadLibrary(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("doLoadLibrary");
    DIZ_LOGI(ALGO_RTB, "E");
    const int select = nodeDebugProperty("persist.camera.bokeh.selectp", -1);
    if (select != -1) m_bokehSelect = uint32_t(select);
    m_forceBokeh = uint32_t(nodeDebugProperty("persist.camera.force.bokeh", 0));
    const char* path = frame->cameraId != 0 ? kFrontLib : kRearLib;
    DIZ_LOGI(ALGO_RTB, "DIZ RTB select: %s, m_bokehSelect:%d", path, int(m_bokehSelect));
    // A table another node left behind is released first.
    doUnloadLibrary();
    if (!rtbOpenTable(m_funcRTBHandle, path, kFile, __LINE__)) return -22;
    RTBFuncTable* table = m_funcRTBHandle;
    if (table->libHandle == nullptr) {
        const char* err = dlerror();
        DIZ_LOGE(ALGO_RTB, "dlopen %s failed!!! dlerror:%s", path, err != nullptr ? err : "");
        doUnloadLibrary();
        return -22;
    }
    const bool bound = rtbBindEntries(table, kEntries, [](const EntryRow& row, void** slots) {
        const bool required = row.need == Need::Required || (row.need == Need::EffectPair && slots[15] == nullptr);
        if (required || row.slot == 8) {
            DIZ_LOGE(ALGO_RTB, "%s", row.missing);
        } else if (row.missing != nullptr) {
            DIZ_LOGI(ALGO_RTB, "%s", row.missing);
        }
        return !required;
    });
    if (!bound) {
        // Nothing of a half-bound library stays: the table goes with it.
        doUnloadLibrary();
        return -22;
    }
    DIZ_LOGI(ALGO_RTB, "X");
    return 0;
}

int APSRTBNode::doUnloadLibrary() {
    DIZTraceScope trace("doUnloadLibrary");
    rtbCloseTable(m_funcRTBHandle, kFile, __LINE__);
    return 0;
}

int APSRTBNode::doInit(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL");
        return -22;
    }
    DIZTimer timer(7, DIZTimer::thirdPartyAlgoTimerFunc);
    DIZAlgoNode::doInit(frame);
    std::lock_guard<std::mutex> lock(m_Mutex);
    AutoMemCalculator mem("rtbNode");
    // What an earlier node left (instance and table) is released before this node binds its own.
    releaseHeldInstance();
    m_rtbInitialized = 0;
    int rc = doLoadLibrary(frame);
    if (rc != 0) {
        DIZ_LOGE(ALGO_RTB, "LoadLibrary failed, result = %d", rc);
        return rc;
    }
    rtb::image_data_t scratch[3];
    getCameraStreamInfo(frame, &scratch[0], &scratch[1], &scratch[2]);
    rc = doRTBInit(frame);
    DIZ_LOGI(ALGO_RTB, "rtb init rc = %d", rc);
    setDumpInfo();
    m_dualOis = nodeDebugProperty("cam.diz.bokeh.dualois.enable", 1);
    m_previewSwitch = nodeDebugProperty("cam.diz.preview_switch", 0);
    m_eisDump = nodeDebugProperty("cam.diz.rtb.eis.dump", 0);
    readInitTail(m_eisDump != 0 || DIZDump::mDebugUIPreviewDumpOpen, true);
    g_rtbFallbackChanged = 0;
    return rc;
}

void APSRTBNode::readInitTail(bool sampleFiles, bool priorityUnderRectify) {
    if (sampleFiles) {
        DIZ_LOGI(ALGO_RTB, "rtb eis dump open");
        char timeText[128] = {};
        getFormatTime(timeText, sizeof(timeText));
        m_sampleFiles.initDumpFiles(DIZDump::getPreviewDumpPath().c_str(), timeText);
    }
    size_t count = 0;
    if (const void* v = rtbJsonValues("com.tavro.diz.rtb.priority", &count); v != nullptr && count > 0) {
        const int priority = *static_cast<const int32_t*>(v);
        DIZCmdThread::setPriority(priority);
        if (priorityUnderRectify) {
            DIZ_LOGI(ALGO_RECTIFY, "rtb thread priority: %d", priority);
        } else {
            DIZ_LOGI(ALGO_RTB, "rtb thread priority: %d", priority);
        }
    }
    m_frameNeedToSkip = 0;
    if (const void* v = rtbJsonValues("com.tavro.diz.params.rtb.skipFrameNum", &count); v != nullptr && count > 0) {
        m_frameNeedToSkip = *static_cast<const int32_t*>(v);
        DIZ_LOGI(ALGO_RTB, "Need to skip frame, m_frameNeedToSkip is %d", m_frameNeedToSkip);
    }
}

int APSRTBNode::doRTBDeInit() {
    DIZTraceScope trace("DIZ RTB doUninit");
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit E");
    int rc = 0;
    if (m_funcRTBHandle != nullptr && m_funcRTBHandle->rtbdeInitialize != nullptr && m_algoHandle != nullptr) {
        rc = m_funcRTBHandle->rtbdeInitialize(&m_algoHandle);
        if (rc != 0) DIZ_LOGE(ALGO_RTB, "RTB algo init failed!! rc = %d", rc);
    }
    m_algoHandle = nullptr;
    m_rtbInitialized = 0;
    DIZ_LOGI(ALGO_RTB, "DIZ RTB DeInit X");
    return rc;
}

int APSRTBNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGI(ALGO_RTB, "E");
    if (frame == nullptr) DIZ_LOGE(ALGO_RTB, "input param is NULL");
    DIZTimer timer(7, DIZTimer::thirdPartyAlgoTimerFunc);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An instance whose later init step failed is released too.
    if (m_rtbInitialized != 0 || m_algoHandle != nullptr) doRTBDeInit();
    doUnloadLibrary();
    // A recording (motion dump on at init) is written now.
    m_sampleFiles.closeDumpFiles();
    g_rtbFallbackChanged = 0;
    DIZ_LOGI(ALGO_RTB, "X");
    return 0;
}

int APSRTBNode::doCancel(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_RTB, "input param is NULL");
        return -1;
    }
    return 0;
}

int APSRTBNode::rtbQuickProcess(void* master, void* refocusParameters, long long timestamp, void* output) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_funcRTBHandle == nullptr || m_funcRTBHandle->rtbQuickProcess == nullptr || m_algoHandle == nullptr)
        return -1;
    return m_funcRTBHandle->rtbQuickProcess(m_algoHandle, master, refocusParameters, timestamp, output);
}

}  // namespace android
