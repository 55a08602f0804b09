// Portrait segmentation: the capture entries, the manager of the shared node and the node's
// library initialisation, re-initialisation and release.
#include "segment/VimoTavroSegment.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueObjects.h"

namespace android {

int32_t getInitModeByCapmode(int32_t capMode) { return capMode == DIZ_CAPMODE_REAR_BOKEH ? 128 : 256; }

bool tavroSegBypass() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get("persist.camera.tavro.segment.bypass", value, "") <= 0) return false;
    return std::atoi(value) != 0;
}

// ---- node ----

VimoTavroSegment::VimoTavroSegment() {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("ro.sanitize.hwaddress", value, "false");
    mMaxPreResTime = std::strcmp(value, "true") == 0 ? 30000 : 5000;
}

VimoTavroSegment::~VimoTavroSegment() = default;

void VimoTavroSegment::SetInitState(AlgoInitStatus state) {
    {
        std::lock_guard<std::mutex> lock(mInitMutex);
        mInitState = state;
    }
    mInitCond.notify_all();
}

AlgoInitStatus VimoTavroSegment::GetInitState() {
    std::lock_guard<std::mutex> lock(mInitMutex);
    return mInitState;
}

void VimoTavroSegment::waitForInitDone() {
    DIZTraceScope trace("tavroSegmentWaitForInitDone");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    std::unique_lock<std::mutex> lock(mInitMutex);
    mInitCond.wait(lock, [this] { return mInitState == ALGO_INIT_DONE; });
    lock.unlock();
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
}

int VimoTavroSegment::tavroSegPrepareInitParam(AlgoProcessData* data, TavroSeg_InitParams& params) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    params.mode = mInitMode = getInitModeByCapmode(data->capMode);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "mode: %d", params.mode);
    return 0;
}

int VimoTavroSegment::init(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "Input param is null!");
        return 22;
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    int result = 0;
    if (int rc = loadAlgoAPI(kTavroSegmentLib, "TavroSeg"); rc != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "loadAlgoAPI failed! ret = %d", rc);
        result = -1;
    } else {
        TavroSeg_InitParams params;
        tavroSegPrepareInitParam(data, params);
        if (int rc2 = initAlgo(&params, 31); rc2 != 0) {
            DIZ_LOGE(ALGO_TAVRO_SEGMENT, "initAlgo failed! ret = %d", rc2);
            unLoadAlgoAPI();
            result = -1;
        }
    }
    const void* block = nullptr;
    size_t count = 0;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.segment", &block, &count, &bytes, "");
    // A block shorter than the two words is not read past its end: the defaults stay.
    if (block != nullptr && bytes >= 2 * sizeof(int32_t)) {
        int32_t words[2];
        std::memcpy(words, block, sizeof(words));
        mEstimateTime = static_cast<uint32_t>(words[0]);
        mRunTimeMemSize = static_cast<uint32_t>(words[1]);
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "estimateTime: %d, runTimeMemSize: %d", words[0], words[1]);
    }
    SetInitState(ALGO_INIT_DONE);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::tavroSegmentReInit(AlgoProcessData* data) {
    const int32_t mode = getInitModeByCapmode(data->capMode);
    if (mode == mInitMode) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "Same initialization mode %d, no need to reinit!", mode);
        return 0;
    }
    std::unique_lock<std::shared_mutex> handle(mHandleMutex);
    SetInitState(ALGO_INIT_RUNNING);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E, initmode: %d, current mode: %d", mInitMode, mode);
    AutoTimeCalculater timer("tavroSegmentReInit");
    int result = uninitAlgo(nullptr);
    if (result != 0) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "tavroSegmentUnInit failed! ret = %d", result);
    } else {
        TavroSeg_InitParams params;
        tavroSegPrepareInitParam(data, params);
        result = initAlgo(&params, 31);
        if (result != 0) DIZ_LOGE(ALGO_TAVRO_SEGMENT, "tavroSegmentInit failed! ret = %d", result);
    }
    SetInitState(ALGO_INIT_DONE);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentReInit timecost: %dms", static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::unInit(AlgoProcessData* /*data*/) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (GetInitState() != ALGO_INIT_DONE) waitForInitDone();
    const int result = uninitAlgo(nullptr);
    if (result != 0) DIZ_LOGE(ALGO_TAVRO_SEGMENT, "uninitAlgo failed! ret = %d", result);
    unLoadAlgoAPI();
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

int VimoTavroSegment::tavroSegmentGetInfoFunc(AlgoInfoData* info) {
    DIZTraceScope trace("tavroSegmentGetInfoFunc");
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    if (info != nullptr) {
        info->processTimeEstimate = static_cast<int32_t>(mEstimateTime);
        info->runTimeMemSize = static_cast<int32_t>(mRunTimeMemSize);
    }
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return 0;
}

// ---- manager ----

VimoTavroSegmentManager* VimoTavroSegmentManager::getInstance() {
    static VimoTavroSegmentManager instance;
    return &instance;
}

VimoTavroSegment* VimoTavroSegmentManager::getVimoSegmentNode(const AlgoProcessData* data) {
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    const int32_t capMode = data != nullptr ? static_cast<int32_t>(data->capMode) : -1;
    for (const auto& [key, node] : mVimoSegmentNodeMap) {
        if (!key.matchAnyMode && (data == nullptr || key.capMode != capMode)) continue;
        if (node == nullptr) break;
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "pSegmentNode:%p, pProcData:%p, capMode:%d", static_cast<void*>(node),
                 static_cast<const void*>(data), capMode);
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
        return node;
    }
    DIZ_LOGE(ALGO_TAVRO_SEGMENT, "not found pSegmentNode, capMode:%d", capMode);
    return nullptr;
}

VimoTavroSegment* VimoTavroSegmentManager::getVimoSegmentNodeLocked(const AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(mSegMutex);
    return getVimoSegmentNode(data);
}

void VimoTavroSegmentManager::addSegmentNodeRef(VimoTavroSegment* node) {
    if (node == nullptr) return;
    const int count = node->addNodeRef();
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "add pSegmentNode:%p, refCount:%d", static_cast<void*>(node), count);
}

void VimoTavroSegmentManager::removeSegmentNodeRef(VimoTavroSegment* node) {
    if (node == nullptr) return;
    const int count = node->removeNodeRef();
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "remove pSegmentNode:%p, refCount:%d", static_cast<void*>(node), count);
}

int VimoTavroSegmentManager::getSegmentNodeRef(VimoTavroSegment* node) {
    if (node == nullptr) return -1;
    const int count = node->getNodeRef();
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "get pSegmentNode:%p, refCount:%d", static_cast<void*>(node), count);
    return count;
}

size_t VimoTavroSegmentManager::nodeCount() {
    std::lock_guard<std::mutex> lock(mSegMutex);
    return mVimoSegmentNodeMap.size();
}

int VimoTavroSegmentManager::addSegmentNode(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(mSegMutex);
    const int32_t capMode = data != nullptr ? static_cast<int32_t>(data->capMode) : -1;
    if (VimoTavroSegment* node = getVimoSegmentNode(data); node != nullptr) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "capMode:%d already registed pSegmentNode:%p", capMode, static_cast<void*>(node));
        addSegmentNodeRef(node);
        return 0;
    }
    auto* node = glue::newTracked<VimoTavroSegment>(__FILE__, __LINE__);
    if (node == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "DIZ_NEW failed!");
        return -1;
    }
    addSegmentNodeRef(node);
    const int result = node->init(data);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "add pSegmentNode:%p, capMode:%d to mVimoSegmentNodeMap", static_cast<void*>(node),
             capMode);
    mVimoSegmentNodeMap[Key{capMode, true}] = node;
    return result;
}

int VimoTavroSegmentManager::removeSegmentNode(AlgoProcessData* data) {
    std::lock_guard<std::mutex> lock(mSegMutex);
    VimoTavroSegment* node = getVimoSegmentNode(data);
    if (node == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pSegmentNode is nullptr!");
        return -1;
    }
    removeSegmentNodeRef(node);
    if (getSegmentNodeRef(node) != 0) return 0;
    for (auto it = mVimoSegmentNodeMap.begin(); it != mVimoSegmentNodeMap.end(); ++it) {
        if (it->second != node) continue;
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "remove pSegmentNode:%p, capMode:%d from mVimoSegmentNodeMap size %zu",
                 static_cast<void*>(node), it->first.capMode, mVimoSegmentNodeMap.size());
        mVimoSegmentNodeMap.erase(it);
        break;
    }
    const int result = node->unInit(data);
    glue::deleteTracked(node, __FILE__, __LINE__);
    return result;
}

// ---- entries ----

namespace {

// Register and unregister: trace, timer and the "E"/"X" lines around the manager's operation.
int timedEntry(const char* name, AlgoProcessData* data, int (VimoTavroSegmentManager::*op)(AlgoProcessData*)) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "%s bypass", name);
        return 0;
    }
    DIZTraceScope trace(name);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "E");
    AutoTimeCalculater timer(name);
    const int result = (VimoTavroSegmentManager::getInstance()->*op)(data);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "%s timecost: %dms", name, static_cast<int>(timer.getAlgoProcTime()));
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "X");
    return result;
}

// Pre-process and process: the node serving the request, looked up under the manager's lock.
VimoTavroSegment* servingNode(AlgoProcessData* data) {
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(data);
    DIZ_LOGI(ALGO_TAVRO_SEGMENT, "pSegmentNode:%p, identity:%lld", static_cast<void*>(node),
             static_cast<long long>(data != nullptr ? data->identity : 0));
    if (node == nullptr) DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pSegmentNode is nullptr!");
    return node;
}

}  // namespace

int tavroSegmentRegister(AlgoProcessData* data) {
    return timedEntry("tavroSegmentRegister", data, &VimoTavroSegmentManager::addSegmentNode);
}

int tavroSegmentUnRegister(AlgoProcessData* data) {
    return timedEntry("tavroSegmentUnRegister", data, &VimoTavroSegmentManager::removeSegmentNode);
}

int tavroSegmentGetInfoFunc(AlgoInfoData* info) {
    // The host's info record carries no request: the lookup has none (every entry serves any mode).
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(nullptr);
    DIZ_LOGD(ALGO_TAVRO_SEGMENT, "pSegmentNode:%p, pProcData->capMode:%d", static_cast<void*>(node), -1);
    if (node == nullptr) {
        DIZ_LOGE(ALGO_TAVRO_SEGMENT, "pSegmentNode is nullptr!");
        return -1;
    }
    return node->tavroSegmentGetInfoFunc(info);
}

int tavroSegmentPreProcess(AlgoProcessData* data) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentPreProcess bypass");
        return 0;
    }
    VimoTavroSegment* node = servingNode(data);
    return node != nullptr ? node->tavroSegmentPreProcess(data) : -1;
}

int tavroSegmentProcess(AlgoProcessData* data) {
    if (tavroSegBypass()) {
        DIZ_LOGI(ALGO_TAVRO_SEGMENT, "tavroSegmentProcess bypass");
        return 0;
    }
    VimoTavroSegment* node = servingNode(data);
    return node != nullptr ? node->tavroSegmentProcess(data) : -1;
}

}  // namespace android
