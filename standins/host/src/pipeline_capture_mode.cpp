// Host capture mode manager and parallel-capture parameters.
#include "DIZCaptureModeManager.h"

#include "pipeline_log.h"

namespace android {

// ---- DIZParalParamMgr

DIZParalParamMgr::DIZParalParamMgr() = default;
DIZParalParamMgr::~DIZParalParamMgr() = default;

bool DIZParalParamMgr::useNewCopyMethod() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mUseNewCopyMethod;
}

// Returns the stored pointer without ownership. The lock protects the pointer and not the record
// behind it, and null is logged and returned when none was set.
AlgoProcessData* DIZParalParamMgr::getCopyProcData() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mCopyProcData) PIPE_LOGE("no copy record set");
    return mCopyProcData;
}

void DIZParalParamMgr::setCopyInfo(int srcFrameIndex) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCopyFrameIndex = srcFrameIndex;
    PIPE_LOGI("copy taken from slot %d", srcFrameIndex);
}

void DIZParalParamMgr::setUseNewCopyMethod(bool on) {
    std::lock_guard<std::mutex> lock(mMutex);
    mUseNewCopyMethod = on;
}

void DIZParalParamMgr::setCopyProcData(AlgoProcessData* copyRecord) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCopyProcData = copyRecord;
}

int DIZParalParamMgr::getCopyInfo() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCopyFrameIndex;
}

// ---- DIZCaptureModeManager

DIZCaptureModeManager::DIZCaptureModeManager() = default;
DIZCaptureModeManager::~DIZCaptureModeManager() = default;

// Returns null for a request that was not added. The pointer leads into a separately allocated
// entry, so adding or removing other captures does not move it; it ends when this request is
// removed or added again.
AlgoCaptureProcessDataInfo* DIZCaptureModeManager::getAlgoCaptureProcessDataInfo(AlgoProcessData* request) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mCaptures.find(request);
    if (it == mCaptures.end()) {
        PIPE_LOGE("request %p is not a registered capture", static_cast<void*>(request));
        return nullptr;
    }
    return &it->second->info;
}

AlgoCaptureProcessDataInfo* DIZCaptureModeManager::addCapture(AlgoProcessData* request,
                                                               std::vector<pipeline::ProcPipeline> pipelines) {
    auto entry = std::make_unique<Entry>();
    entry->paralParamMgr = std::make_unique<DIZParalParamMgr>();
    entry->info.pipelines = std::move(pipelines);
    entry->info.procData = request;
    // The info holds a plain pointer to the manager that the same entry owns, so both end
    // together.
    entry->info.paralParamMgr = entry->paralParamMgr.get();
    // Taken before the move below, which leaves the local pointer null while the entry itself
    // stays where it is.
    AlgoCaptureProcessDataInfo* info = &entry->info;
    std::lock_guard<std::mutex> lock(mMutex);
    // Adding a request again replaces its entry and destroys the old one, and info pointers handed
    // out earlier for it then dangle.
    mCaptures[request] = std::move(entry);
    return info;
}

// Removing an unknown request does nothing.
void DIZCaptureModeManager::removeCapture(AlgoProcessData* request) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCaptures.erase(request);
}

size_t DIZCaptureModeManager::captureCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCaptures.size();
}

// ---- parallel modes

namespace {

// Guards the set below, which isParallelMode reads and setParallelModes replaces.
std::mutex gModesMutex;
std::set<int>& parallelModes() {
    static std::set<int> modes;
    return modes;
}

const std::set<int>& defaultParallelModes() {
    static const std::set<int> modes = {
        DIZ_CAPMODE_REAR_NORMAL,   DIZ_CAPMODE_FRONT_NORMAL,   DIZ_CAPMODE_REAR_BOKEH,
        DIZ_CAPMODE_FRONT_BOKEH,   DIZ_CAPMODE_REAR_NIGHT,     DIZ_CAPMODE_FRONT_NIGHT,
        DIZ_CAPMODE_HIGH_PIC_SIZE, DIZ_CAPMODE_AI_HIGH_PIXEL,  DIZ_CAPMODE_MASTER,
        DIZ_CAPMODE_QPAN_PARALLEL, DIZ_CAPMODE_STREET_PARALLEL,
    };
    return modes;
}

}  // namespace

bool isParallelMode(DIZCapMode mode) {
    std::lock_guard<std::mutex> lock(gModesMutex);
    // An empty set stands for the defaults, so it cannot be used to turn all modes off.
    const std::set<int>& set = parallelModes().empty() ? defaultParallelModes() : parallelModes();
    return set.count(mode) != 0;
}

// Replaces the whole set instead of adding to it: passing one mode leaves that one alone parallel,
// and passing none brings the defaults back.
void setParallelModes(const std::set<int>& modes) {
    std::lock_guard<std::mutex> lock(gModesMutex);
    parallelModes() = modes;
}

}  // namespace android
