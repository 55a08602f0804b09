// The face attribute node's lifecycle: its engine (the face SDK, loaded on an init thread),
// the attribute thread and the enable and accept tests.
#include "APSFADNode.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstring>
#include <new>
#include <system_error>
#include <type_traits>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZPreviewHost.h"
#include "DIZTimeCalculater.h"
#include "APSFADShared.h"

namespace android {

namespace {

constexpr const char* kFile = "APSFADNode.cpp";
constexpr const char* kLibrary = "/odm/lib64/libcvface_api.so";
constexpr const char* kModel = "/odm/etc/fad/M_FaceAttribute_RGB_age_gender_1.7.1.model.hardcode";

// Counts constructed nodes. It guards the shared engine state, which belongs to the process and
// not to a node.
std::atomic<int> gLiveNodes{0};

}  // namespace

// The object is made on the first call, which C++ makes thread-safe, and then stays for the life
// of the process. Static methods such as fillFaceData can therefore reach the results without a
// node pointer.
FADShared& fadShared() {
    static FADShared shared;
    return shared;
}

APSFADNode* APSFADNode::create(DIZNodeCreateInfo* info) {
    if (gLiveNodes.load() > 0) {
        DIZ_LOGE(ALGO_FACEINFO, "a face attribute node exists already: no second one");
        return nullptr;
    }
    return createTrackedNode<APSFADNode>(info, kFile, __LINE__, [](APSFADNode* node, DIZNodeCreateInfo* record) {
        DIZ_LOGI(ALGO_FACEINFO, "create FAD node successed");
        return node->init(record);
    });
}

APSFADNode::APSFADNode() {
    // fetch_add returns the count before the addition, so only the first node sees 0 and resets
    // the shared state. A further node is still counted, which keeps the subtraction in the
    // destructor balanced.
    if (gLiveNodes.fetch_add(1) > 0) return;  // the engine of a living node stays untouched
    FADShared& s = fadShared();
    std::lock_guard<std::mutex> lock(s.queueLock);
    s.queue.clear();
    s.cachedNum = 1;
    s.libInfo = nullptr;
    s.detectInterval = 0;
}

APSFADNode::~APSFADNode() {
    // The init thread works on this object, so it has to end before the members go. Destroying a
    // std::thread that is still joinable would also terminate the process.
    if (m_initThread.joinable()) m_initThread.join();
    gLiveNodes.fetch_sub(1);
}

// The acquire load pairs with the release store at the end of doFADInit: once it reads true,
// everything the init thread wrote to the shared state is visible here.
bool APSFADNode::getEnable(AlgoPreviewProcessData* frame) {
    return DIZAlgoNode::getEnable(frame) && m_initDone.load(std::memory_order_acquire);
}

// Accepts a frame when the level tag is present and not zero and no skip is pending. A refused
// frame also ends the active state, so fillFaceData stops repeating the last result.
bool APSFADNode::tryProcess(AlgoPreviewProcessData* frame) {
    bool accept = false;
    if (frame != nullptr && !frame->inputImages.empty()) {
        auto* level = static_cast<int32_t*>(
            getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, "com.tavro.facebeauty.level"));
        accept = level != nullptr && *level != 0;
    }
    if (m_skipNextFrame.load(std::memory_order_acquire)) accept = false;
    FADShared& s = fadShared();
    // An accepted frame does not switch active on. That happens in fillFaceData, once a matching
    // result exists.
    if (s.active.load()) s.active.store(accept);
    // The skip lasts for one call only: doInit and doUninit set it, and the next call here uses it
    // up.
    m_skipNextFrame.store(false, std::memory_order_release);
    return accept;
}

// Returns before the engine is ready, since loading goes on in the init thread and getEnable holds
// frames back until it is done. A finished thread stays joinable until doUninit joins it, so a
// repeated call in between changes nothing.
int APSFADNode::doInit(AlgoPreviewProcessData* frame) {
    if (m_initDone.load(std::memory_order_acquire) || m_initThread.joinable()) return 0;
    if (frame != nullptr) {
        m_cameraId = uint32_t(frame->cameraId);
        m_previewWidth = uint32_t(frame->streamGeometry[0]);
        m_previewHeight = uint32_t(frame->streamGeometry[1]);
    }
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.fad", &data, &count, "");
    // A lag of two frames applies when the metadata holds no value.
    int32_t cached = 2;
    if (data != nullptr && count > 0) std::memcpy(&cached, data, sizeof(cached));
    DIZ_LOGI(ALGO_FACEINFO, "set FAD cached num %d", cached);
    FADShared& s = fadShared();
    {
        // fillFaceData and the queue queries use the lag and the queue together, so both change
        // under the one lock.
        std::lock_guard<std::mutex> lock(s.queueLock);
        s.cachedNum = cached;
        s.queue.clear();
    }
    s.active.store(false);
    // Set before the thread starts, so the first frame offered after the init is refused.
    m_skipNextFrame.store(true, std::memory_order_release);
    try {
        m_initThread = std::thread([this] { initThread(this); });
    } catch (const std::system_error&) {
        return -1;  // no init thread: the node stays off until the next init
    }
    return 0;
}

void* APSFADNode::initThread(void* node) {
    AutoMemCalculator memory("fadNode");
    static_cast<APSFADNode*>(node)->doFADInit();
    return nullptr;
}

// Runs on the init thread. It sets up the register, then the library record, then the library,
// then the handles, and each step relies on the one before. A failed load is only logged here,
// because setFADInitConfig finds the null library handle and returns -22.
int APSFADNode::doFADInit() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    AutoTimeCalculater timing("APSFADNode::doFADInit", 20, 0);
    DIZTraceScope trace("DIZ FAD doInit");
    FADShared& s = fadShared();
    // An existing register is reused. When the allocation fails, the early return leaves
    // m_initDone false, so the node stays disabled and doUninit has no engine to tear down.
    if (s.reg == nullptr) {
        s.reg = static_cast<FADRegister*>(DIZMemTrace::Native::malloc(sizeof(FADRegister), kFile, __LINE__));
        if (s.reg == nullptr) {
            DIZ_LOGE(ALGO_FACEINFO, "cv_fad_register malloc fail!");
            return -1;
        }
    }
    // Clears values left by an earlier session, the orientation among them, which doProcess
    // otherwise carries from frame to frame.
    std::memset(s.reg, 0, sizeof(FADRegister));
    s.reg->cameraId = m_cameraId;
    int stride = 0;
    int scanline = 0;
    getPreviewStrideAndScanline(int(m_previewWidth), int(m_previewHeight), &stride, &scanline);
    // Deliberate: the stride and scanline words carry the same values, as the frame information reads them.
    s.reg->width = s.reg->stride = uint32_t(stride);
    s.reg->height = s.reg->scanline = uint32_t(scanline);
    // The record holds a mutex, a condition variable and a thread, so raw memory is not enough and
    // the constructor is run in place. clearFADLibInfo mirrors this with an explicit destructor
    // call and a free.
    void* block = DIZMemTrace::Native::malloc(sizeof(FADLibInfo), kFile, __LINE__);
    s.libInfo = block != nullptr ? new (block) FADLibInfo() : nullptr;
    if (loadFADlib(s.libInfo) != 0) DIZ_LOGE(ALGO_FACEINFO, "Failed in creating SW FDEgnine handle, result: %d", -1);
    int config = 0;  // nothing of it is read
    const int rc = setFADInitConfig(&config);
    if (rc != 0) DIZ_LOGE(ALGO_FACEINFO, "Failed in setting SW FDEgnine config, result: %d", rc);
    // Means that the init has finished, not that it worked. It is set after a failure too, so that
    // doUninit releases whatever was created. doProcess and runFAD therefore test the library
    // handle and the tracker themselves.
    m_initDone.store(true, std::memory_order_release);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return rc;
}

int APSFADNode::loadFADlib(void* libInfo) {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    auto* info = static_cast<FADLibInfo*>(libInfo);
    if (info == nullptr) return -1;
    const int64_t start = getPresentTime();
    // Drops any older error text, so that the message read after a failed open belongs to this
    // open.
    dlerror();
    info->libHandle = dizfs::dlopen(kLibrary, RTLD_NOW);
    if (info->libHandle == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_FACEINFO, "Error opening %s, %s", kLibrary, e != nullptr ? e : "");
        return -1;
    }
    bool failed = false;
    // Looks up one symbol and casts it to the type of the field it fills. A missing optional
    // symbol is logged and leaves a null pointer. A missing required one sets failed, which turns
    // the remaining calls into no-ops.
    auto bind = [&](const char* name, auto& fn, bool required) {
        if (failed) return;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(info->libHandle, name));
        if (fn != nullptr) return;
        DIZ_LOGE(ALGO_FACEINFO, "dlsym %s failed", name);
        failed = required;
    };
    // Entries bound with false may be null after a successful load, so test them before calling
    // them.
    bind("cv_face_algorithm_info", info->cv_face_algorithm_info, false);
    bind("cv_face_get_version", info->cv_face_get_version, true);
    bind("cv_face_detect_get_threshold", info->cv_face_detect_get_threshold, false);
    bind("cv_face_detect_set_threshold", info->cv_face_detect_set_threshold, false);
    bind("cv_face_destroy_detector", info->cv_face_destroy_detector, false);
    bind("cv_face_detect", info->cv_face_detect, false);
    bind("cv_face_release_detector_result", info->cv_face_release_detector_result, false);
    bind("cv_face_create_tracker", info->cv_face_create_tracker, true);
    bind("cv_face_destroy_tracker", info->cv_face_destroy_tracker, true);
    bind("cv_face_track", info->cv_face_track, true);
    bind("cv_face_reset_tracker", info->cv_face_reset_tracker, false);
    bind("cv_face_release_tracker_result", info->cv_face_release_tracker_result, true);
    bind("cv_face_track_set_detect_face_cnt_limit", info->cv_face_track_set_detect_face_cnt_limit, true);
    bind("cv_face_track_set_detect_interval", info->cv_face_track_set_detect_interval, true);
    bind("cv_face_track_set_alignment_threshold", info->cv_face_track_set_alignment_threshold, false);
    bind("cv_face_create_attribute_detector", info->cv_face_create_attribute_detector, false);
    bind("cv_face_attribute_detector_detect", info->cv_face_attribute_detector_detect, false);
    bind("cv_face_destroy_attribute_detector", info->cv_face_destroy_attribute_detector, false);
    bind("cv_face_open_log", info->cv_face_open_log, true);
    bind("cv_face_create_matrix_attribute_detector", info->cv_face_create_matrix_attribute_detector, true);
    bind("cv_face_matrix_attribute_detect", info->cv_face_matrix_attribute_detect, true);
    bind("cv_face_destroy_matrix_attribute_detector", info->cv_face_destroy_matrix_attribute_detector, true);
    // The null handle is the mark of a failed load that later steps test. Pointers bound before
    // the failure are not reset and must not be called once the library is closed.
    if (failed) {
        dizfs::dlclose(info->libHandle);
        info->libHandle = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_FACEINFO, "X (Spend: %d ms)", int(getPresentTime() - start));
    return 0;
}

// Creates the tracker first and the attribute detector second. If the detector fails, the tracker
// is already in use, so faces are still tracked but no attribute thread is started.
int APSFADNode::setFADInitConfig(void* config) {
    FADShared& s = fadShared();
    FADLibInfo* info = s.libInfo;
    if (config == nullptr || info == nullptr || info->libHandle == nullptr) return -22;
    m_faceFrameCnt = 0;
    s.detectInterval = 0;
    const char* version = info->cv_face_get_version();
    DIZ_LOGI(ALGO_FACEINFO, "fad version: %s", version != nullptr ? version : "");
    info->cv_face_open_log(g_PropEnableFlag && nodeProperty("tavro.camera.pfdLog.enable") != 0);
    int64_t start = getPresentTime();
    if (info->tracker == nullptr) {
        const int rc = info->cv_face_create_tracker(&info->tracker, nullptr, 0x202);
        if (rc != 0 || info->tracker == nullptr) {
            // A handle the library handed back with its error stays, for the teardown to destroy.
            DIZ_LOGE(ALGO_FACEINFO, "FRONT: cv_face_create_tracker error: %d!", rc);
            return rc != 0 ? rc : -1;  // a null handle with a zero result still fails
        }
        DIZ_LOGE(ALGO_FACEINFO, "Create front camera tracker spends %d ms", int(getPresentTime() - start));
    }
    // Set only after a successful creation, and this is the handle runFAD tests. The plain tracker
    // field may also hold a handle that came with an error, which is kept just to be destroyed.
    info->trackerInUse = info->tracker;
    start = getPresentTime();
    if (info->attrDetector == nullptr) {
        const int rc = info->cv_face_create_matrix_attribute_detector(&info->attrDetector, kModel, 8);
        if (rc != 0 || info->attrDetector == nullptr) {
            DIZ_LOGE(ALGO_FACEINFO, "cv_face_create_matrix_attribute_detector error: %d!", rc);
            return rc != 0 ? rc : -1;  // as for the tracker
        }
        DIZ_LOGE(ALGO_FACEINFO, "Create attribute detector spends %d ms", int(getPresentTime() - start));
    }
    info->attrDetectorInUse = info->attrDetector;
    int previous = -1;
    // Four matches the four result slots used throughout. A failure here is only logged, since
    // runFAD limits its loops to four faces as well.
    const int limit = info->cv_face_track_set_detect_face_cnt_limit(info->trackerInUse, 4, &previous);
    if (limit != 0) DIZ_LOGE(ALGO_FACEINFO, "cv_face_track_set_detect_face_cnt_limit error: %d", limit);
    info->attrResults = DIZMemTrace::Native::calloc(4, 16, kFile, __LINE__);
    // The attribute thread is on by default. It is left out only when g_PropEnableFlag is set and
    // the property reads zero or less.
    if (!(g_PropEnableFlag && nodeProperty("vendor.tavro.camera.attri.enable", 1) <= 0)) {
        // Set before the thread exists and kept if its creation fails, so doUninit also checks
        // that the thread is joinable.
        info->attrThreadEnabled = 1;
        try {
            info->attrThread = std::thread([] { face_attr_thread_loop(nullptr); });
            // Thread names hold 15 characters: the full loop name would be refused.
            pthread_setname_np(info->attrThread.native_handle(), "face_attr_loop");
            DIZ_LOGI(ALGO_FACEINFO, "Succeed to create the face_attr_thread_loop thread");
        } catch (const std::system_error&) {
            DIZ_LOGW(ALGO_FACEINFO, "Failed to create face_attr_thread_loop thread");
        }
    }
    DIZ_LOGI(ALGO_FACEINFO, "initFADalgo X");
    return 0;
}

// Handles one handed-over frame per turn. The lock is held from the end of the wait until the
// results are stored, so runFAD cannot change the luma copy or the face list during a detection,
// and waits at its own lock meanwhile.
void* APSFADNode::face_attr_thread_loop(void*) {
    // The pointer stays valid for the whole loop because doUninit joins this thread before
    // clearFADLibInfo destroys the record.
    FADLibInfo* info = fadShared().libInfo;
    {
        std::lock_guard<std::mutex> lock(info->lock);
        // Allocated under the lock because runFAD tests the same pointer under it.
        info->tz_face_attr = static_cast<FADAttrResult*>(DIZMemTrace::Native::calloc(4, sizeof(FADAttrResult), kFile, __LINE__));
    }
    if (info->tz_face_attr == nullptr) DIZ_LOGW(ALGO_FACEINFO, "Unable to malloc tz_face_attr");
    while (info->tz_face_attr != nullptr) {
        std::unique_lock<std::mutex> lock(info->lock);
        // Waits only while neither a frame nor the exit request is there: neither is missed.
        info->cond.wait(lock, [info] { return info->frameReady || info->exitRequest; });
        // The exit request wins over a waiting frame. Faces handed over but not yet examined are
        // released here, as runFAD gave up their ownership.
        if (info->exitRequest) {
            info->busy = false;
            if (info->attrFaces != nullptr) {
                info->cv_face_release_tracker_result(info->attrFaces, info->attrFaceCount);
                info->attrFaces = nullptr;
            }
            break;
        }
        info->busy = true;
        if (info->attrFaceCount >= 1 && info->attrResults != nullptr) {
            // attrWidth holds the row stride, which is why it is passed both as the width and as
            // the stride.
            if (info->cv_face_matrix_attribute_detect(info->attrDetectorInUse, info->attr_Buff, 0, info->attrWidth,
                                                      info->attrHeight, info->attrWidth, info->attrFaces,
                                                      info->attrFaceCount, &info->attrResults,
                                                      info->attrFaceCount) == 0) {
                const auto* results = static_cast<const uint8_t*>(info->attrResults);
                for (int i = 0; i < info->attrFaceCount && i < 4; ++i) {
                    int32_t gender = 0;
                    float age = 0.0f;
                    // Each result takes 16 bytes, with an integer at offset 0 and a float at
                    // offset 4. For face 2 these are bytes 32 and 36. memcpy avoids any demand on
                    // alignment or type.
                    std::memcpy(&gender, results + 16 * i, sizeof(gender));
                    std::memcpy(&age, results + 16 * i + 4, sizeof(age));
                    // Class 1 is stored as 100, and an age of 27.8 as 27.
                    info->tz_face_attr[i].gender = gender * 100;
                    info->tz_face_attr[i].age = int32_t(age);
                }
            }
        }
        // The list is released with the same count that came with it. Clearing the pointer keeps
        // the exit branch from releasing it a second time.
        if (info->attrFaces != nullptr) {
            info->cv_face_release_tracker_result(info->attrFaces, info->attrFaceCount);
            info->attrFaces = nullptr;
        }
        info->busy = false;
        // Only from here on may runFAD put a new frame into the buffer.
        info->frameReady = false;
    }
    std::lock_guard<std::mutex> lock(info->lock);
    DIZMemTrace::Native::free(info->attr_Buff, kFile, __LINE__);
    DIZMemTrace::Native::free(info->tz_face_attr, kFile, __LINE__);
    // Cleared after the free, so that clearFADLibInfo does not free the luma copy again.
    info->attr_Buff = nullptr;
    info->attrBuffSize = 0;
    info->tz_face_attr = nullptr;
    DIZ_LOGI(ALGO_FACEINFO, "face_attr_thread_loop exit");
    return nullptr;
}

// The order carries the teardown: the init thread ends first, then the attribute thread, then the
// results go, and the engine is destroyed last.
int APSFADNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    DIZTraceScope trace("DIZ FAD doUninit");
    // Must precede the test of m_initDone, because the init thread sets that flag and also creates
    // the attribute thread stopped below.
    if (m_initThread.joinable()) m_initThread.join();
    if (m_initDone.load(std::memory_order_acquire)) {
        FADShared& s = fadShared();
        FADLibInfo* info = s.libInfo;
        if (info != nullptr && info->attrThreadEnabled != 0) {
            // The wait line comes before the signal, so it precedes the thread's exit line.
            const bool running = info->attrThread.joinable();
            if (running) DIZ_LOGI(ALGO_FACEINFO, "Wait for attr thread thread_join");
            {
                // Setting the flag under the lock means it cannot slip in between the loop's test
                // and its sleep, where the signal would be lost.
                std::lock_guard<std::mutex> lock(info->lock);
                info->exitRequest = true;
                info->cond.notify_all();
            }
            if (running) {
                info->attrThread.join();
                DIZ_LOGI(ALGO_FACEINFO, "attr thread thread_join done");
            }
        }
        {
            std::lock_guard<std::mutex> lock(s.queueLock);
            s.queue.clear();
        }
        // Lets a fillFaceData call that is waiting for results give up at its next check.
        s.active.store(false);
        m_skipNextFrame.store(true, std::memory_order_release);
        // Needs the attribute thread to be gone, since that loop uses the mutex, the luma copy and
        // functions of the library being closed.
        clearFADLibInfo(frame);
        m_initDone.store(false, std::memory_order_release);
    }
    DIZAlgoNode::doUninit(frame);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

// Handles are destroyed before the library is closed, because the destroy functions are code
// inside it. The record itself goes after that.
int APSFADNode::clearFADLibInfo(AlgoPreviewProcessData*) {
    FADShared& s = fadShared();
    FADLibInfo* info = s.libInfo;
    if (info != nullptr) {
        DIZMemTrace::Native::free(info->attrResults, kFile, __LINE__);
        info->attrResults = nullptr;
        // A luma copy no attribute thread freed (none was made, or it ended early) goes here.
        DIZMemTrace::Native::free(info->attr_Buff, kFile, __LINE__);
        info->attr_Buff = nullptr;
        info->attrBuffSize = 0;
        if (info->tracker != nullptr) info->cv_face_destroy_tracker(info->tracker);
        if (info->attrDetector != nullptr) info->cv_face_destroy_matrix_attribute_detector(info->attrDetector);
        info->tracker = info->attrDetector = nullptr;
        if (info->libHandle != nullptr) dizfs::dlclose(info->libHandle);
        info->libHandle = nullptr;
        // Counterpart of the placement new in doFADInit. The thread member must already be joined,
        // or never started, when its destructor runs.
        info->~FADLibInfo();
        DIZMemTrace::Native::free(info, kFile, __LINE__);
        s.libInfo = nullptr;
    }
    m_faceFrameCnt = 0;
    DIZMemTrace::Native::free(s.reg, kFile, __LINE__);
    s.reg = nullptr;
    return 0;
}

}  // namespace android
